// The editor window bases, the window-based property editor with its write-back, the editor
// registrations, the dynamic array editor and the name and description editor.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cmath>
#include <limits>
#include <string>

#include "BaseWrappers.h"
#include "CoordinateSystems.h"
#include "DialogTestKit.h"
#include "Geometry.Assembly.h"
#include "Geometry.Points.h"
#include "PropertyEditorUI.h"
#include "PropertyEditorsRegistered.h"
#include "RunTimeErrors.h"
#include "NumberParsing.h"
#include "StringGrid.h"
#include "UnitFDynArrayEditor.h"
#include "UnitFEditor.h"
#include "UnitFNameAndDescriptionEditor.h"
#include "UnitFTEditor.h"
#include "UnitFrameApply.h"
#include "Veltra.GeometryEditors.h"

namespace veltra {

// A vector wrapper that counts its live instances, so that a test sees every one freed.
class TCountedVector : public TVectorWrapper {
  VELTRA_CLASS(TCountedVector, TVectorWrapper)
 public:
  // Static and never reset, so an instance leaked in one test also fails any later test of the
  // same process that expects 0.
  static inline int Live = 0;
  TCountedVector() { ++Live; }
  ~TCountedVector() override { --Live; }
};
VELTRA_BEGIN_CLASS(TCountedVector)
VELTRA_END_CLASS

// An owner whose "LocalPosition" getter makes a new wrapper per read (the reader frees it) and
// whose setter copies the value; "Arrays" of each editable kind and one that is not.
class TVectorOwner : public TPersistent {
  VELTRA_CLASS(TVectorOwner, TPersistent)
 public:
  TVector Position{0, 0, 0};
  TArray Doubles;
  TIntArray Ints;
  TStringArray Texts;
  TBoolArray Flags;
  // Each read raises TCountedVector::Live by one, and it falls again only when the reader frees
  // the wrapper, as the CallerFreesValue mark on the property below demands.
  TVectorWrapper* LocalPosition() const {
    auto* w = new TCountedVector;
    w->Create(Position);
    return w;
  }
  // Takes the value and not the wrapper, which stays the caller's to free. With null the old
  // Position is kept.
  void SetLocalPosition(TVectorWrapper* w) {
    if (w) Position = w->Value();
  }
};
VELTRA_BEGIN_CLASS(TVectorOwner)
    .Property("LocalPosition", &TVectorOwner::LocalPosition, &TVectorOwner::SetLocalPosition).CallerFreesValue()
    .Property("Doubles", &TVectorOwner::Doubles)
    .Property("Ints", &TVectorOwner::Ints)
    .Property("Texts", &TVectorOwner::Texts)
    .Property("Flags", &TVectorOwner::Flags)
VELTRA_END_CLASS

namespace {

using testing::TModalRun;
using testing::TModalScript;
using testing::TScriptedAnswer;
using testing::TScriptedPrompts;

// An editor window with one edit "EditX1" for the first component; it can make a new result
// object (as the system editor does) or fail while writing.
class TFTestVectorEditor : public TFEditor {
 public:
  using TFEditor::TFEditor;
  // Base members are built before this initializer runs, so ClientPanel already exists; as the
  // edit's Qt parent it also deletes it.
  QLineEdit* EditX1 = new QLineEdit(ClientPanel);
  bool MakeNew = false;
  // Gives the edit the object name by which the scripts find it, then shows component 0. If
  // fObject is not a vector wrapper, the text is left as it was.
  void ShowObjectValue() override {
    EditX1->setObjectName("EditX1");
    if (auto* w = dynamic_cast<TVectorWrapper*>(fObject)) EditX1->setText(QString::number(w->Value()[0]));
  }
  // Parses the text before it touches fObject, so a text such as "nine" raises while the object
  // still holds its old value. For another kind of object it answers false and writes nothing.
  bool SetObjectValue() override {
    auto* w = dynamic_cast<TVectorWrapper*>(fObject);
    if (!w) return false;
    TVector v = w->Value();
    v[0] = StrToFloat(EditX1->text().toStdString());  // raises for a text that is not a number
    if (MakeNew) {
      // Only the pointer in fObject changes; the wrapper it held before is not freed here. The
      // tests expect no live wrapper afterwards, so the code that ran the window has both to free.
      auto* fresh = new TCountedVector;
      fresh->Create(v);
      fObject = fresh;
    } else {
      w->SetValue(v);
    }
    return true;
  }
};

// The smallest editor that can be created on TFTEditor: neither override touches any state, so a
// test sees just what the base sets up.
class TFTestTEditor : public TFTEditor {
 public:
  using TFTEditor::TFTEditor;
  bool SetObjectValue() override { return true; }
  void ShowObjectValue() override {}
};

class TTestVectorEditor : public TPropertyEditorUI {
 public:
  // When false, EditorFormClass returns an empty factory, the case of a property editor that has
  // no window to open.
  bool WithWindow = true;
  bool MakeNew = false;
  TEditorFormClass EditorFormClass() const override {
    if (!WithWindow) return {};
    // Copied into a local so that the lambda holds the flag's value and not a pointer to this
    // editor; a later change of MakeNew does not reach a factory already handed out.
    const bool makeNew = MakeNew;
    return [makeNew](TFormOwner owner) {
      auto* f = CreateForm<TFTestVectorEditor>(owner);
      f->MakeNew = makeNew;
      return f;
    };
  }
};

// Three owners with an editor bound to A alone. B and C take part only when a test names them in
// the list it gives to Edit.
struct TOwners {
  TVectorOwner A, B, C;
  TTestVectorEditor Editor;
  TOwners() {
    // The editor is made for the declared pointer type, TVectorWrapper*, although the getter
    // really returns the derived TCountedVector.
    Editor.Create(TypeInfo<TVectorWrapper*>());
    Editor.SetInstance(&A);
    Editor.SetPropertyName("LocalPosition");
  }
};

// Runs once with the value written into the wrapper and once with fObject replaced by a new one.
// The null in the middle of the list must be passed over without stopping the write to B and C
// behind it.
TEST(PropertyEditorUI, AppliedValueReachesEveryEditedObjectAndNoObjectIsLeft) {
  for (bool makeNew : {false, true}) {
    TOwners o;
    o.Editor.MakeNew = makeNew;
    TModalScript script;
    // The step is queued before Edit, because Edit returns only when its window has closed and the
    // test could not act in between.
    script.Next([](TModalRun& run) {
      // The caption is made from the property name, "LocalPosition", with a space between its
      // words.
      EXPECT_EQ(run.Form().windowTitle(), "Local Position");
      run.Fill("EditX1", "7.5").Press("ButtonApply");
    });
    ASSERT_TRUE(o.Editor.Edit({&o.A, nullptr, &o.B, &o.C}));
    for (TVectorOwner* owner : {&o.A, &o.B, &o.C}) EXPECT_EQ(owner->Position[0], 7.5) << makeNew;
    EXPECT_EQ(TCountedVector::Live, 0) << "the getter's temporary and a new result are freed";
  }
}

TEST(PropertyEditorUI, CancelFailureAndMissingWindowWriteNothing) {
  TOwners o;
  o.A.Position = {1, 2, 3};
  TModalScript script;
  script.Next([](TModalRun& run) { run.Fill("EditX1", "9").Press("ButtonCancel"); });
  // The empty list still opens a window, on the instance set in TOwners: the first queued step
  // runs here and presses Cancel.
  EXPECT_FALSE(o.Editor.Edit({}));
  // A refused value is told while the window shows again as typed; cancelled then, nothing is written.
  TScriptedPrompts prompts;
  script.Next([](TModalRun& run) { run.Fill("EditX1", "nine").Press("ButtonApply"); });
  std::string typed;
  // This step serves the second showing after the refused value. It stores the text for a check
  // after Edit has returned, then cancels to end the repetition.
  script.Next([&typed](TModalRun& run) {
    typed = run.Form().findChild<QLineEdit*>("EditX1")->text().toStdString();
    run.Press("ButtonCancel");
  });
  EXPECT_FALSE(o.Editor.Edit({&o.A, &o.B}));
  EXPECT_EQ(typed, "nine");
  ASSERT_EQ(prompts.Records().size(), 1u);
  EXPECT_NE(prompts.Records()[0].Text.find("'nine'"), std::string::npos) << prompts.Records()[0].Text;
  EXPECT_EQ(o.A.Position, (TVector{1, 2, 3}));
  EXPECT_EQ(o.B.Position, (TVector{0, 0, 0}));
  o.Editor.WithWindow = false;
  EXPECT_FALSE(o.Editor.Edit({&o.A}));
  // The three windows are the cancelled one, the refused "nine" and its second showing; the editor
  // without a window adds none.
  EXPECT_EQ(script.Runs(), 3);
  EXPECT_EQ(TCountedVector::Live, 0);
}

TEST(EditorForms, TranslatorEditorOwnsItsTranslator) {
  // Made without an owner, so the unique_ptr alone deletes the form.
  std::unique_ptr<TFTEditor> form(CreateForm<TFTestTEditor>());
  ASSERT_NE(form->Translator(), nullptr);
  EXPECT_FALSE(form->ExternalTranslator());
  EXPECT_EQ(form->NewObject(), nullptr);
  EXPECT_FALSE(form->Yes());
}

TEST(EditorRegistrations, TableOrderExactNamesAndNoInheritance) {
  const std::vector<TUIEditorEntry>& table = UIEditorTable();
  // The size is asserted, not just expected, because the lines below index up to entry 12 and the
  // table must have 13 entries for that.
  ASSERT_EQ(table.size(), 13u);
  EXPECT_STREQ(table[4].EditorClass, "TSystemEditor");
  EXPECT_STREQ(table[4].TypeName, "TBaseSystem");
  EXPECT_STREQ(table[12].TypeName, "TBaseSolid");

  // The registrations are shared by the whole process, so they are emptied first; otherwise the
  // count below could include those left by another test.
  ClearPropertyEditorRegistrations();
  RegisterGeometryClasses();
  RegisterUIEditors();
  RegisterUIEditors();  // a second run changes nothing
  ASSERT_EQ(PropertyEditorRegistrations().size(), table.size());
  // Registrations are compared with the table index by index, so their order counts as well as
  // their names.
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(PropertyEditorRegistrations()[i].EditorClass->ClassName, table[i].EditorClass);
    EXPECT_EQ(PropertyEditorRegistrations()[i].TypeInfo->Name, table[i].TypeName);
  }

  // A registered type is paired with a class derived from it, as TVectorWrapper with
  // TCountedVector. The derived one must find no editor, which shows that the lookup compares the
  // exact type.
  struct TCase {
    PTypeInfo Type;
    TClass Editor;  // nullptr: none
  };
  for (const TCase& c : {TCase{TypeInfo<TBaseSystem*>(), TSystemEditor::StaticClass()},
                         TCase{TypeInfo<TCartesianSystem*>(), nullptr},
                         TCase{TypeInfo<TVectorWrapper*>(), TVectorEditor::StaticClass()},
                         TCase{TypeInfo<TCountedVector*>(), nullptr},
                         TCase{TypeInfo<TBasePoint*>(), TPointEditor::StaticClass()},
                         TCase{TypeInfo<TGlobalPoint*>(), nullptr}}) {
    // Starts as null so that the class check below is skipped for a type without an editor.
    TPropertyEditor* editor = nullptr;
    const bool found = CreateRegisteredEditor(c.Type, editor);
    EXPECT_EQ(found, c.Editor != nullptr) << c.Type->Name;
    if (editor) {
      EXPECT_EQ(editor->ClassType(), c.Editor) << c.Type->Name;
    }
    Free(editor);
  }
  // Leaves the shared list empty, so that later tests do not depend on this one having run.
  ClearPropertyEditorRegistrations();
}

// The getters that make a new wrapper per read are marked, so generic readers can free it.
TEST(EditorRegistrations, GettersThatMakeObjectsAreMarked) {
  RegisterGeometryClasses();
  struct TCase {
    TClass Class;
    const char* Property;
    bool CallerFrees;
  };
  // The unmarked "Name" is the counter-example: a mark set on every property would fail here.
  for (const TCase& c : {TCase{TBasePoint::StaticClass(), "PointColor", true},
                         TCase{TLocalPoint::StaticClass(), "PositionLocal", true},
                         TCase{TBasePoint::StaticClass(), "Name", false}}) {
    PPropInfo p = GetPropInfo(c.Class, c.Property);
    ASSERT_NE(p, nullptr) << c.Property;
    EXPECT_EQ(p->CallerFrees, c.CallerFrees) << c.Property;
  }
}

// ---- the dynamic array editor

TEST(DynArrayEditor, ShowsEachKindAndWritesBackWhatWasApplied) {
  TVectorOwner owner;
  owner.Doubles = {1.5, -2, 0};
  TModalScript script;
  script.Next([](TModalRun& run) {
    auto& f = static_cast<TFDynArrayEditor&>(run.Form());
    TStringGrid* g = f.StringGridData;
    EXPECT_EQ(run.Form().windowTitle(), "Dynamic Array Editor");
    // Row 0 holds the headings and element i stands in row i + 1, so three values give four rows
    // and Data[2] is in row 3. Cells takes the column first.
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->Cells(0, 0), "Data");
    EXPECT_EQ(g->Cells(1, 0), "Value");
    EXPECT_EQ(g->Cells(0, 3), "Data[2]");
    // A number that is not negative gets a space where the minus sign would stand, so 1.5 is shown
    // as " 1.5" beside "-2".
    EXPECT_EQ(g->Cells(1, 1), " 1.5");
    EXPECT_EQ(g->Cells(1, 2), "-2");
    EXPECT_EQ(g->Cells(1, 3), " 0");
    EXPECT_EQ(g->columnWidth(0), 80);
    EXPECT_EQ(g->columnWidth(1), 200);
    run.Press("ButtonApply");
  });
  EXPECT_TRUE(EditDynArrayProperty(&owner, GetPropInfo(&owner, "Doubles")));
  EXPECT_EQ(owner.Doubles, (TArray{1.5, -2, 0}));

  // 0.1 in 18 digits reads back as the same double.
  owner.Doubles = {0.1};
  script.Next([](TModalRun& run) {
    EXPECT_EQ(static_cast<TFDynArrayEditor&>(run.Form()).StringGridData->Cells(1, 1), " 0.100000000000000006");
    run.Press("ButtonApply");
  });
  EXPECT_TRUE(EditDynArrayProperty(&owner, GetPropInfo(&owner, "Doubles")));
  EXPECT_EQ(owner.Doubles, (TArray{0.1}));

  struct TCase {
    const char* Property;
    const char* Button;
    const char* Cell;  // every value cell afterwards
  };
  // The cases below run in order on the same owner and each overwrites its property. Ints goes
  // from {4, -5} to {0, 0} and then to {1, 1}, so the checks at the end see the last button of
  // each property.
  owner.Ints = {4, -5};
  owner.Texts = {"a", "b", "c"};
  for (const TCase& c : {TCase{"Ints", "ButtonNull", "0"}, TCase{"Ints", "ButtonUnit", "1"},
                         TCase{"Texts", "ButtonNull", ""}, TCase{"Texts", "ButtonUnit", "1"},
                         TCase{"Doubles", "ButtonNull", "0"}}) {
    script.Next([c](TModalRun& run) {
      run.Press(c.Button);
      auto& f = static_cast<TFDynArrayEditor&>(run.Form());
      // Starts at 1 to leave out the heading row. The buttons write a bare "0" or "1", without the
      // leading space of a formatted number.
      for (int row = 1; row < f.StringGridData->RowCount(); ++row)
        EXPECT_EQ(f.StringGridData->Cells(1, row), c.Cell) << c.Property << " " << c.Button;
      run.Press("ButtonApply");
    });
    EXPECT_TRUE(EditDynArrayProperty(&owner, GetPropInfo(&owner, c.Property)));
  }
  EXPECT_EQ(owner.Ints, (TIntArray{1, 1}));
  EXPECT_EQ(owner.Texts, (TStringArray{"1", "1", "1"}));
  EXPECT_EQ(owner.Doubles, (TArray{0}));
  EXPECT_TRUE(script.Failures().empty());
}

TEST(DynArrayEditor, ConstCancelWrongKindsAndBadNumbersChangeNothing) {
  TVectorOwner owner;
  owner.Ints = {4, -5};
  TScriptedPrompts prompts;
  TModalScript script;
  // An empty answer changes nothing; 2.5 cannot be an integer: the error leaves the property.
  prompts.Answer(TScriptedAnswer::Enter("")).Answer(TScriptedAnswer::Enter("2.5"));
  // The prompts are answered in the order queued: the first press gets the empty text and keeps
  // -5, the second puts "2.5" in the cell. The grid takes any text; it is converted only after
  // Apply.
  script.Next([](TModalRun& run) {
    auto& f = static_cast<TFDynArrayEditor&>(run.Form());
    run.Press("ButtonConst");
    EXPECT_EQ(f.StringGridData->Cells(1, 2), "-5");
    run.Press("ButtonConst");
    EXPECT_EQ(f.StringGridData->Cells(1, 2), "2.5");
    run.Press("ButtonApply");
  });
  // Unlike the refused text in the vector editor, this error reaches the caller, and no further
  // prompt records it: the two counted below are both from ButtonConst.
  EXPECT_THROW(EditDynArrayProperty(&owner, GetPropInfo(&owner, "Ints")), EConvertError);
  EXPECT_EQ(owner.Ints, (TIntArray{4, -5}));
  ASSERT_EQ(prompts.Records().size(), 2u);
  EXPECT_EQ(prompts.Records()[0].Caption, "Constant value");
  EXPECT_EQ(prompts.Records()[0].Text, "Input new value");

  script.Next([](TModalRun& run) { run.Press("ButtonCancel"); });
  EXPECT_FALSE(EditDynArrayProperty(&owner, GetPropInfo(&owner, "Ints")));
  // Flags gets an element so that its refusal comes from the kind and not from an empty array,
  // which is the next case.
  owner.Flags = {true};
  owner.Texts.clear();
  EXPECT_FALSE(EditDynArrayProperty(&owner, GetPropInfo(&owner, "Flags"))) << "Booleans are not editable";
  EXPECT_FALSE(EditDynArrayProperty(&owner, GetPropInfo(&owner, "Texts"))) << "an empty array opens nothing";
  // The two windows are the one with the bad number and the cancelled one; the Flags and Texts
  // calls opened none.
  EXPECT_EQ(script.Runs(), 2);

  TFDynArrayEditor form;
  // Filled beforehand, so that the empty value afterwards shows GetData cleared it and did not
  // just leave it alone.
  std::any data = 1;
  EXPECT_FALSE(form.GetData(data)) << "nothing set yet";
  EXPECT_FALSE(data.has_value());
}

// ---- name and description

TEST(NameAndDescriptionInputFocus, ApplyReturnsBothWithTheirLineBreaksAndCancelKeepsThem) {
  // The strings hold their line breaks as "\r", while the text widget shows "\n". Apply has to
  // turn them back, or the description would change each time the window is used.
  std::string name = "Model1", description = "first\rsecond\rthird";
  TModalScript script;
  script.Next([](TModalRun& run) {
    EXPECT_EQ(run.Form().windowTitle(), "Model Name and Description");
    auto* text = run.Form().findChild<QPlainTextEdit*>("RichEditDescription");
    EXPECT_EQ(text->toPlainText(), "first\nsecond\nthird");
    // Moves the cursor to the end of the text, so that the new line follows "third".
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_TRUE(run.Form().isVisible()) << "Enter in the description is a line break";
    QTest::keyClicks(text, "fourth");
    run.Fill("LabeledEditName", "Model2");
    // The same key that broke the line in the description applies the window when pressed in the
    // name edit, so no button is needed here.
    QTest::keyClick(run.Form().findChild<QLineEdit*>("LabeledEditName"), Qt::Key_Return);
  });
  ASSERT_TRUE(EditModelNameAndDescription(name, description));
  EXPECT_EQ(name, "Model2");
  EXPECT_EQ(description, "first\rsecond\rthird\rfourth");

  script.Next([](TModalRun& run) { run.Fill("LabeledEditName", "Other").Press("ButtonCancel"); });
  EXPECT_FALSE(EditModelNameAndDescription(name, description));
  EXPECT_EQ(name, "Model2");
  EXPECT_EQ(description, "first\rsecond\rthird\rfourth");
}

}  // namespace
}  // namespace veltra
