// The inspector data on reflected fixture classes, and the inspector frame and window.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BaseWrappers.h"
#include "DialogTestKit.h"
#include "ObjectInspector.h"
#include "PropertyEditorUI.h"
#include "RunTimeErrors.h"
#include "ScalarMath.h"
#include "UnitFEditor.h"
#include "UnitFTypeKindEditor.h"
#include "UnitFrameInspector.h"
#include "UnitInspector.h"

namespace veltra {

struct TBoxRecord {
  int A = 0;
};
VELTRA_TYPE_INFO(TBoxRecord, tkRecord, "TBoxRecord", void);

// A second class that shares some properties.
class TOtherInspected : public TPersistent {
  VELTRA_CLASS(TOtherInspected, TPersistent)
 public:
  std::string Name = "other";
  int gamma = 3;
  std::string Beta = "not a double";
};
VELTRA_BEGIN_CLASS(TOtherInspected)
    .Property("Name", &TOtherInspected::Name)
    .Property("gamma", &TOtherInspected::gamma)
    .Property("Beta", &TOtherInspected::Beta)
VELTRA_END_CLASS

// Every row kind of the inspector, declared out of name order, with the three hooks counted in
// the order they ran.
class TInspected : public TPersistent {
  VELTRA_CLASS(TInspected, TPersistent)
 public:
  std::string Name = "first";
  int gamma = 3;
  double Beta = 2.5;
  std::string alpha = "a";
  bool Flag = true;
  TSubobjectEditMode Mode = soemRegisteredEdit;
  float Ratio = 0.1f;
  TArray Values{1, 2, 3};
  TBoxRecord Box;
  TVectorWrapper* Child = nullptr;
  TVectorWrapper* Wrapped = nullptr;
  TOtherInspected* Sub = nullptr;
  TSpecialProperty Special = "special";
  int Fixed = 7;
  std::vector<std::string> Log;
  TObjectArray EditingArgs;
  int EditingCalls = 0;

  void Create() override {
    Child = NewObject<TVectorWrapper>();
    Wrapped = NewObject<TVectorWrapper>();
    Sub = NewObject<TOtherInspected>();
  }
  ~TInspected() override {
    Free(Child);
    Free(Wrapped);
    Free(Sub);
  }
  void HideOldInstance() { Log.push_back("hide"); }
  void ReFreshBeforeEditing() { Log.push_back("before"); }
  void ReFreshAfterEditing() { Log.push_back("after"); }
  bool EditingSpecial(TObjectArray objects) {
    ++EditingCalls;
    EditingArgs = objects;
    return true;
  }
  int GetFixed() const { return Fixed; }
  TVectorWrapper* GetChild() const { return Child; }
  void SetChild(TVectorWrapper* w) {
    if (w && w != Child) Child->SetValue(w->Value());
  }
  TVectorWrapper* GetWrapped() const { return Wrapped; }
  void SetWrapped(TVectorWrapper* w) {
    if (w && w != Wrapped) Wrapped->SetValue(w->Value());
  }
};
VELTRA_BEGIN_CLASS(TInspected)
    .Property("Name", &TInspected::Name)
    .Property("gamma", &TInspected::gamma)
    .Property("Beta", &TInspected::Beta)
    .Property("alpha", &TInspected::alpha)
    .Property("Flag", &TInspected::Flag)
    .Property("Mode", &TInspected::Mode)
    .Property("Ratio", &TInspected::Ratio)
    .Property("Values", &TInspected::Values)
    .Property("Box", &TInspected::Box)
    .Property("Child", &TInspected::GetChild, &TInspected::SetChild)
    .Property("Wrapped", &TInspected::GetWrapped, &TInspected::SetWrapped)
    .Property("Sub", &TInspected::Sub)
    .Property("Special", &TInspected::Special)
    .Property("Fixed", &TInspected::GetFixed)
    .Method("HideOldInstance", &TInspected::HideOldInstance)
    .Method("ReFreshBeforeEditing", &TInspected::ReFreshBeforeEditing)
    .Method("ReFreshAfterEditing", &TInspected::ReFreshAfterEditing)
    .Method("EditingSpecial", &TInspected::EditingSpecial)
VELTRA_END_CLASS

namespace {

using testing::TModalRun;
using testing::TModalScript;
using testing::TPromptKind;
using testing::TScriptedPrompts;

// The registered editor of the "Wrapped" rows: a window that sets X1 to 9.
class TFNineEditor : public TFEditor {
 public:
  using TFEditor::TFEditor;
  void ShowObjectValue() override {}
  bool SetObjectValue() override {
    if (auto* w = dynamic_cast<TVectorWrapper*>(fObject)) w->SetComponent(1, 9);
    return fObject != nullptr;
  }
};
class TNineEditor : public TPropertyEditorUI {
  VELTRA_CLASS(TNineEditor, TPropertyEditorUI)
  TEditorFormClass EditorFormClass() const override {
    return [](TFormOwner owner) { return CreateForm<TFNineEditor>(owner); };
  }
};

}  // namespace
VELTRA_BEGIN_CLASS(TNineEditor)
VELTRA_END_CLASS
namespace {

// The registry with or without the editor of vector wrappers (both "Child" and "Wrapped" rows);
// tests that need a class row without an editor run without it.
struct TRegistry {
  explicit TRegistry(bool withEditor) {
    ClearPropertyEditorRegistrations();
    if (withEditor) RegisterClassEditor(TNineEditor::StaticClass(), TVectorWrapper::StaticClass());
  }
  ~TRegistry() { ClearPropertyEditorRegistrations(); }
};

TInspected* MakeInspected() { return NewObject<TInspected>(); }

std::vector<std::string> Names(const TCustomObjectData& d) {
  std::vector<std::string> r;
  for (int i = 0; i < d.GetPropertiesNumber(); ++i) r.push_back(d.GetPropertyName(i));
  return r;
}

int RowOf(const TCustomObjectData& d, const std::string& name) {
  for (int i = 0; i < d.GetPropertiesNumber(); ++i)
    if (d.Properties()[i]->Name == name) return i;
  return -1;
}

TEST(InspectorData, SortingAndKindsChooseTheRows) {
  TRegistry registry(false);
  std::unique_ptr<TInspected> o(MakeInspected());
  TObjectData d;
  TObjectDataOptions options = DefaultObjectDataOptions();
  options.AdvancedProperties = false;
  options.PropertyKinds = {tkInteger, tkFloat, tkUString};
  d.SetOptions(options);
  d.SetSource(o.get());
  EXPECT_EQ(Names(d), (std::vector<std::string>{"alpha", "Beta", "Fixed", "gamma", "Name", "Ratio", "Special"}));
  d.SetSort(false);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"Name", "gamma", "Beta", "alpha", "Ratio", "Special", "Fixed"}));
  d.SetPropertyKinds({});
  EXPECT_EQ(d.GetPropertiesNumber(), 0);
  EXPECT_EQ(d.GetPropertyName(0), "");
  EXPECT_EQ(d.GetPropertyValue(-1), "");
}

TEST(InspectorData, ValueTextsAndRowStylesFollowTheKinds) {
  TRegistry registry(true);
  std::unique_ptr<TInspected> o(MakeInspected());
  TObjectData d;
  d.SetSource(o.get());
  struct TCase {
    const char* Property;
    const char* Text;
    TEditStyle Style;
    bool ReadOnly;
  };
  for (const TCase& c : {
           TCase{"Flag", "True", TEditStyle::esPickList, false},
           TCase{"Mode", "Registered Edit", TEditStyle::esPickList, false},
           TCase{"Ratio", "0.1", TEditStyle::esSimple, false},
           TCase{"Beta", "2.5", TEditStyle::esSimple, false},
           TCase{"Values", "Length=3 (Double)", TEditStyle::esEllipsis, true},
           TCase{"Box", "Unsupported property type", TEditStyle::esEllipsis, false},
           TCase{"Child", "[ 0.0000E+000: 0.0000E+000: 0.0000E+000]", TEditStyle::esEllipsis, false},
           TCase{"Special", "special", TEditStyle::esEllipsis, false},
           TCase{"Fixed", "7", TEditStyle::esSimple, true},
       }) {
    const int i = RowOf(d, c.Property);
    ASSERT_GE(i, 0) << c.Property;
    TItemProp prop;
    d.GetPropertyEditor(i, prop);
    EXPECT_EQ(prop.EditStyle, c.Style) << c.Property;
    EXPECT_EQ(prop.ReadOnly, c.ReadOnly) << c.Property;
    if (std::string(c.Property) != "Child") {
      EXPECT_EQ(d.GetPropertyValue(i), c.Text) << c.Property;
    }
  }
  TItemProp flag;
  d.GetPropertyEditor(RowOf(d, "Flag"), flag);
  EXPECT_EQ(flag.PickList, (TStringArray{"False", "True"}));
  d.SetAdvancedEnumValues(false);
  EXPECT_EQ(d.GetPropertyValue(RowOf(d, "Mode")), "soemRegisteredEdit");
  // Rule R for a registered editor: typing only when the editor allows it and there is a setter.
  EXPECT_NE(d.Editors()[RowOf(d, "Wrapped")], nullptr);
  EXPECT_EQ(d.GetPropertyName(RowOf(d, "Wrapped")), "Wrapped");
}

TEST(InspectorData, TypedValuesRunTheHooksInOrderAndBadNumbersChangeNothing) {
  TRegistry registry(false);
  std::unique_ptr<TInspected> o(MakeInspected());
  TObjectData d;
  d.SetSource(o.get());
  d.SetPropertyValue(RowOf(d, "gamma"), "12");
  EXPECT_EQ(o->gamma, 12);
  EXPECT_EQ(o->Log, (std::vector<std::string>{"hide", "after"}));
  EXPECT_EQ(d.GetPropertyValue(RowOf(d, "gamma")), "12") << "values refreshed";
  for (const char* typed : {"Registered Edit", "RegisteredEdit", "Pick"}) {
    d.SetPropertyValue(RowOf(d, "Mode"), typed);
    EXPECT_EQ(o->Mode, std::string(typed) == "Pick" ? soemPick : soemRegisteredEdit) << typed;
  }
  o->Log.clear();
  EXPECT_THROW(d.SetPropertyValue(RowOf(d, "Beta"), "two"), EConvertError);
  EXPECT_EQ(o->Beta, 2.5);
  EXPECT_EQ(o->Log, (std::vector<std::string>{"hide"})) << "no after-hook";
  d.SetPropertyValue(99, "1");
  EXPECT_EQ(o->Log.size(), 1u) << "an index outside the list changes nothing";
}

TEST(InspectorData, ClassRowsTakeNameValueOrStringValueElseOpenTheNestedInspector) {
  TRegistry registry(false);
  std::unique_ptr<TInspected> o(MakeInspected());
  TObjectData d;
  d.SetSource(o.get());
  d.SetPropertyValue(RowOf(d, "Child"), "X2=4");
  EXPECT_EQ(o->Child->Value()[1], 4);
  d.SetPropertyValue(RowOf(d, "Child"), "[1:2:3]");
  EXPECT_EQ(o->Child->Value(), (TVector{1, 2, 3}));

  TModalScript script;
  script.Next([](TModalRun& run) {
    EXPECT_EQ(run.Form().windowTitle(), "Object Inspector");
    run.Form().close();
  });
  // A subobject without StringValue: name=value, or else its compound editor; closed without a
  // change, the text was not taken, which is told naming the row and the object.
  d.SetPropertyValue(RowOf(d, "Sub"), "gamma=5");
  EXPECT_EQ(o->Sub->gamma, 5);
  o->Log.clear();
  std::string refusal;
  try {
    d.SetPropertyValue(RowOf(d, "Sub"), "neither");
  } catch (const ERangeError& e) {
    refusal = e.what();
  }
  EXPECT_EQ(script.Runs(), 1) << "the compound editor opens";
  EXPECT_EQ(o->Log, (std::vector<std::string>{"hide"}));
  EXPECT_EQ(refusal, "\"Sub\" of \"first\" does not take \"neither\".");
}

TEST(InspectorData, EllipsisGoesToRoutineEditorNestedInspectorOrArrayEditorByMode) {
  TRegistry registry(true);
  std::unique_ptr<TInspected> o(MakeInspected());
  TObjectData d;
  d.SetSource(o.get());
  // "Editing" + name with an empty array.
  EXPECT_TRUE(d.EditComplexProperty(RowOf(d, "Special")));
  EXPECT_EQ(o->EditingCalls, 1);
  EXPECT_TRUE(o->EditingArgs.empty());
  EXPECT_EQ(o->Log, (std::vector<std::string>{"before", "after"}));

  TModalScript script;
  struct TCase {
    TSubobjectEditMode Mode;
    const char* Window;  // nullptr: nothing opens
    bool Result;
  };
  for (const TCase& c : {TCase{soemRegisteredEdit, "FEditor", true}, TCase{soemProperties, "FInspector", false},
                         TCase{soemChoose, nullptr, false}, TCase{soemPick, nullptr, false}}) {
    d.SetSubobjectEditMode(c.Mode);
    const int runs = script.Runs();
    if (c.Window)
      script.Next([c](TModalRun& run) {
        EXPECT_EQ(run.Form().objectName().toStdString(), c.Window);
        if (std::string(c.Window) == "FEditor") run.Press("ButtonApply");
        else run.Form().close();
      });
    EXPECT_EQ(d.EditComplexProperty(RowOf(d, "Wrapped")), c.Result) << int(c.Mode);
    EXPECT_EQ(script.Runs(), runs + (c.Window ? 1 : 0)) << int(c.Mode);
  }
  EXPECT_EQ(o->Wrapped->Value()[0], 9);
  EXPECT_FALSE(d.EditComplexProperty(RowOf(d, "Box"))) << "a record's ellipsis does nothing";

  // A dynamic array with a setter opens the array editor.
  script.Next([](TModalRun& run) {
    EXPECT_EQ(run.Form().objectName(), "FDynArrayEditor");
    run.Press("ButtonUnit").Press("ButtonApply");
  });
  EXPECT_TRUE(d.EditComplexProperty(RowOf(d, "Values")));
  EXPECT_EQ(o->Values, (TArray{1, 1, 1}));
  EXPECT_TRUE(script.Failures().empty());
}

TEST(InspectorData, SeveralObjectsShareRowsAndMarkDifferences) {
  TRegistry registry(false);
  std::unique_ptr<TInspected> a(MakeInspected()), b(MakeInspected());
  std::unique_ptr<TOtherInspected> c(NewObject<TOtherInspected>());
  b->Name = "second";
  b->gamma = 4;
  TMultiObjectData m;
  EXPECT_EQ(m.GetObjectName(), "NONE");
  EXPECT_EQ(m.GetObjectType(), "Unknown");
  m.SetSources({a.get(), b.get()});
  EXPECT_EQ(m.GetObjectName(), "Multiple Objects");
  EXPECT_EQ(m.GetObjectType(), "Inspected");
  EXPECT_EQ(m.GetPropertyValue(RowOf(m, "gamma")), "Multiple Values");
  EXPECT_EQ(m.GetPropertyValue(RowOf(m, "Beta")), "2.5");

  m.AddSource(c.get());
  EXPECT_EQ(m.GetObjectType(), "Multiple Types");
  EXPECT_EQ(Names(m), (std::vector<std::string>{"gamma", "Name"})) << "Beta differs in type";

  // A typed value goes to the selected sources only.
  m.SetSelected({true, false, true});
  m.SetPropertyValue(RowOf(m, "gamma"), "8");
  EXPECT_EQ(a->gamma, 8);
  EXPECT_EQ(b->gamma, 4);
  EXPECT_EQ(c->gamma, 8);
  EXPECT_EQ(a->Log, (std::vector<std::string>{"hide", "after"}));
  EXPECT_EQ(m.GetPropertyValue(RowOf(m, "gamma")), "8");

  // "Editing" + name on the first selected source with all selected sources.
  m.SetSelected({true, true, false});
  EXPECT_TRUE(m.EditComplexProperty(RowOf(m, "Special")));
  EXPECT_EQ(a->EditingArgs, (TObjectArray{a.get(), b.get()}));
  EXPECT_EQ(b->EditingCalls, 0);
}

// ---- the frame

// An owner of formula triples shown through a wrapper whose text cannot be written.
class TVectorsOwner : public TPersistent {
  VELTRA_CLASS(TVectorsOwner, TPersistent)
 public:
  TStringVectorArray Functions{{"t", "0", "0"}};
  TStringVectorArrayWrapper* Wrapper = nullptr;
  void Create() override {
    Wrapper = new TStringVectorArrayWrapper;
    Wrapper->Create(&Functions);
  }
  ~TVectorsOwner() override { Free(Wrapper); }
  TStringVectorArrayWrapper* GetWrapper() const { return Wrapper; }
  void SetWrapper(TStringVectorArrayWrapper*) {}
};

}  // namespace
VELTRA_BEGIN_CLASS(TVectorsOwner)
    .Property("Functions", &TVectorsOwner::GetWrapper, &TVectorsOwner::SetWrapper)
VELTRA_END_CLASS
namespace {

struct TInspectorWindow {
  TFInspector* Window = CreateForm<TFInspector>(TFormOwner::None());
  TFrameInspector& Frame() { return *Window->FrameInspector; }
  ~TInspectorWindow() { delete Window; }
};

TEST(InspectorFrame, AddingSettingAndClosing) {
  TRegistry registry(false);
  std::unique_ptr<TInspected> a(MakeInspected()), b(MakeInspected()), c(MakeInspected());
  b->Name = "second";
  c->Name = "third";
  TInspectorWindow w;
  int refreshes = 0;
  EXPECT_TRUE(w.Frame().AddObject(a.get(), [&] { ++refreshes; }, nullptr, nullptr));
  EXPECT_FALSE(w.Frame().AddObject(a.get(), nullptr, nullptr, nullptr));
  EXPECT_EQ(w.Frame().ComboBox1->count(), 1);
  EXPECT_EQ(w.Frame().ObjectBoxText(), "first : Inspected");

  w.Frame().SetObjects({a.get(), b.get(), c.get()}, [&] { ++refreshes; }, nullptr, nullptr);
  EXPECT_EQ(w.Frame().ComboBox1->currentIndex(), 2);
  EXPECT_EQ(w.Frame().ObjectBoxText(), "third : Inspected");
  QTableWidget* grid = w.Frame().ValueListEditor1;
  EXPECT_EQ(grid->rowCount(), w.Frame().ObjectsData()[2]->GetPropertiesNumber());
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Property");

  // A typed value: applied, the owner refreshed, the row rewritten.
  const int gamma = RowOf(*w.Frame().ObjectsData()[2], "gamma");
  grid->item(gamma, 1)->setText("21");
  EXPECT_EQ(c->gamma, 21);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(w.Frame().PropertyChanged());

  // A non-number: one error report, the old value shown again; the object was hidden for the
  // change, so the owner draws its screens anew, though nothing changed.
  {
    TScriptedPrompts prompts;
    const int beta = RowOf(*w.Frame().ObjectsData()[2], "Beta");
    grid->item(beta, 1)->setText("x");
    EXPECT_EQ(grid->item(beta, 1)->text(), "2.5");
    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(prompts.Records()[0].Icon, TPromptIcon::piError);
    EXPECT_EQ(c->Log.back(), "hide");
    EXPECT_EQ(refreshes, 2);
  }

  // AddObjectAnalized on a new object replaces the list and leaves multi mode.
  w.Frame().SetMultiMode(true);
  std::unique_ptr<TInspected> d(MakeInspected());
  w.Frame().AddObjectAnalized(d.get(), nullptr, nullptr, nullptr);
  EXPECT_FALSE(w.Frame().MultiMode());
  EXPECT_EQ(w.Frame().ObjectsNumber(), 1);

  w.Window->show();
  w.Window->close();
  EXPECT_EQ(w.Frame().ObjectsNumber(), 0) << "closing forgets the objects";
  EXPECT_EQ(grid->rowCount(), 0);
}

TEST(InspectorFrame, TypingIntoAFormulaListRowReportsTheErrorAndKeepsTheValue) {
  TRegistry registry(false);
  std::unique_ptr<TVectorsOwner> o(NewObject<TVectorsOwner>());
  TInspectorWindow w;
  w.Frame().AddObject(o.get(), nullptr, nullptr, nullptr);
  TScriptedPrompts prompts;
  QTableWidgetItem* item = w.Frame().ValueListEditor1->item(0, 1);
  ASSERT_EQ(item->text(), "Parametric Vectors");
  item->setText("[x:y:z]");
  EXPECT_EQ(item->text(), "Parametric Vectors");
  ASSERT_EQ(prompts.Records().size(), 1u);
  EXPECT_EQ(prompts.Records()[0].Icon, TPromptIcon::piError);
  EXPECT_EQ(o->Functions, (TStringVectorArray{{"t", "0", "0"}}));
  EXPECT_FALSE(w.Frame().PropertyChanged());
}

// Setters that refuse what they cannot hold, as the model classes' setters do: a limit and a
// placement that must be finite, the placement handed out as a new wrapper on every read.
class TRefusing : public TPersistent {
  VELTRA_CLASS(TRefusing, TPersistent)
 public:
  std::string Name = "R1";
  TFloat Limit = 1;
  TVector Place{1, 2, 3};
  void SetLimit(TFloat v) {
    RequireFinite(v, "Limit", "R1");
    Limit = v;
  }
  TVectorWrapper* GetPlace() const {
    auto* w = NewObject<TVectorWrapper>();
    w->SetValue(Place);
    return w;
  }
  void SetPlace(TVectorWrapper* w) {
    RequireFinite(w->Value(), "Place", "R1");
    Place = w->Value();
  }
};

}  // namespace
VELTRA_BEGIN_CLASS(TRefusing)
    .Property("Name", &TRefusing::Name)
    .Property("Limit", [](TRefusing& r) { return r.Limit; }, &TRefusing::SetLimit)
    .Property("Place", &TRefusing::GetPlace, &TRefusing::SetPlace).CallerFreesValue()
VELTRA_END_CLASS
namespace {

TEST(InspectorFrame, ARefusedValueIsNamedInABoxAndTheRowKeepsTheStoredValue) {
  const struct {
    const char* property;
    const char* typed;
    const char* reason;  // the part of the box after the property's name
  } cases[] = {
      // A reader that names neither the row nor the object is told with both.
      {"Limit", "x", "\"Limit\" of \"R1\": 'x' is not a valid floating point value"},
      {"Limit", "nan", "\"Limit\" of \"R1\" is not a finite number."},
      {"Place", "[nan:0:0]", "\"Place\" of \"R1\" is not a finite number."},
      {"Place", "[abc]", "\"Place\" of \"R1\": '[abc]' is not a valid vector: type [x:y:z]"},
      {"Place", "[1:2]", "\"Place\" of \"R1\": '[1:2]' is not a valid vector: type [x:y:z]"},
      {"Place", "7", "\"Place\" of \"R1\": '7' is not a valid vector: type [x:y:z]"},
      {"Place", "", "\"Place\" of \"R1\": '' is not a valid vector: type [x:y:z]"},
  };
  // The typed text reaches a vector row through its registered editor or, without one, as the
  // subobject's text: both ways refuse alike.
  for (const bool withEditor : {false, true}) {
    TRegistry registry(withEditor);
    std::unique_ptr<TRefusing> o(NewObject<TRefusing>());
    TInspectorWindow w;
    int refreshes = 0;
    w.Frame().AddObject(o.get(), [&] { ++refreshes; }, nullptr, nullptr);
    QTableWidget* grid = w.Frame().ValueListEditor1;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.property) + " typed as \"" + c.typed + "\"" + (withEditor ? ", editor" : ""));
      const int row = RowOf(*w.Frame().ObjectsData()[0], c.property);
      ASSERT_GE(row, 0);
      const QString shown = grid->item(row, 1)->text();
      TScriptedPrompts prompts;
      grid->item(row, 1)->setText(c.typed);
      EXPECT_EQ(grid->item(row, 1)->text(), shown);
      EXPECT_EQ(o->Limit, 1);
      EXPECT_EQ(o->Place, (TVector{1, 2, 3}));
      ASSERT_EQ(prompts.Records().size(), 1u);
      EXPECT_EQ(prompts.Records()[0].Icon, TPromptIcon::piError);
      EXPECT_EQ(prompts.Records()[0].Text, std::string("\"") + c.property + "\" keeps its value.\r" + c.reason);
    }
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(w.Frame().PropertyChanged());
    // What the rows accept still goes through, also by a component's name.
    const int place = RowOf(*w.Frame().ObjectsData()[0], "Place");
    grid->item(place, 1)->setText("[4:5:6]");
    grid->item(place, 1)->setText("X2=7");
    EXPECT_EQ(o->Place, (TVector{4, 7, 6}));
    EXPECT_EQ(refreshes, 2);
  }
}

// Objects edited together, each with a name no other holds: the second refuses what the first took.
class TUniquelyNamed : public TPersistent {
  VELTRA_CLASS(TUniquelyNamed, TPersistent)
 public:
  static std::vector<TUniquelyNamed*>& All() {
    static std::vector<TUniquelyNamed*> all;
    return all;
  }
  TUniquelyNamed() { All().push_back(this); }
  ~TUniquelyNamed() override { std::erase(All(), this); }
  std::string Name;
  TVector Place{1, 2, 3};
  std::vector<std::string> Log;
  void SetName(const std::string& v) {
    for (const TUniquelyNamed* other : All())
      if (other != this && other->Name == v) throw EConvertError("Another object is named \"" + v + "\" already.");
    Name = v;
  }
  TVectorWrapper* GetPlace() const {
    auto* w = NewObject<TVectorWrapper>();
    w->SetValue(Place);
    return w;
  }
  // The last object refuses a placement below the floor.
  void SetPlace(TVectorWrapper* w) {
    if (this == All().back() && w->Value()[2] < 0) throw EConvertError("\"Place\" lies below the floor.");
    Place = w->Value();
  }
  void HideOldInstance() { Log.push_back("hide"); }
  void ReFreshAfterEditing() { Log.push_back("after"); }
};

}  // namespace
VELTRA_BEGIN_CLASS(TUniquelyNamed)
    .Property("Name", [](TUniquelyNamed& o) { return o.Name; }, &TUniquelyNamed::SetName)
    .Property("Place", &TUniquelyNamed::GetPlace, &TUniquelyNamed::SetPlace).CallerFreesValue()
    .Method("HideOldInstance", &TUniquelyNamed::HideOldInstance)
    .Method("ReFreshAfterEditing", &TUniquelyNamed::ReFreshAfterEditing)
VELTRA_END_CLASS
namespace {

// A value one of the objects edited together refuses changes none of them, and the box that says
// the property keeps its value tells the truth, naming the object that refused; what all take goes
// to all.
TEST(InspectorFrame, AValueOneOfSeveralObjectsRefusesChangesNoneOfThem) {
  const struct {
    const char* property;
    const char* typed;
    const char* reason;
  } cases[] = {
      {"Name", "Zed", "\"Name\" of \"Bob\": Another object is named \"Zed\" already."},
      {"Place", "[4:5:-6]", "\"Place\" of \"Bob\": \"Place\" lies below the floor."},
  };
  for (const bool withEditor : {false, true}) {
    TRegistry registry(withEditor);
    std::unique_ptr<TUniquelyNamed> a(NewObject<TUniquelyNamed>()), b(NewObject<TUniquelyNamed>());
    a->Name = "Ann";
    b->Name = "Bob";
    TInspectorWindow w;
    int refreshes = 0;
    w.Frame().SetObjects({a.get(), b.get()}, [&] { ++refreshes; }, nullptr, nullptr);
    w.Frame().SetMultiMode(true);
    ASSERT_TRUE(w.Frame().MultiMode());
    QTableWidget* grid = w.Frame().ValueListEditor1;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.property) + (withEditor ? ", editor" : ""));
      const int row = RowOf(*w.Frame().MultiData(), c.property);
      ASSERT_GE(row, 0);
      const QString shown = grid->item(row, 1)->text();
      a->Log.clear();
      TScriptedPrompts prompts;
      grid->item(row, 1)->setText(c.typed);
      EXPECT_EQ(a->Name, "Ann");
      EXPECT_EQ(b->Name, "Bob");
      EXPECT_EQ(a->Place, (TVector{1, 2, 3}));
      EXPECT_EQ(b->Place, (TVector{1, 2, 3}));
      EXPECT_EQ(grid->item(row, 1)->text(), shown);
      ASSERT_EQ(prompts.Records().size(), 1u);
      EXPECT_EQ(prompts.Records()[0].Text, std::string("\"") + c.property + "\" keeps its value.\r" + c.reason);
      // The instance hidden for the change is drawn again, over the others: the owner is asked to
      // draw its screens anew, as the model is, though nothing changed.
      ASSERT_FALSE(a->Log.empty());
      EXPECT_EQ(a->Log.back(), "after");
    }
    const int refused = static_cast<int>(std::size(cases));
    EXPECT_EQ(refreshes, refused);
    EXPECT_FALSE(w.Frame().PropertyChanged());
    const int place = RowOf(*w.Frame().MultiData(), "Place");
    grid->item(place, 1)->setText("[4:5:6]");
    EXPECT_EQ(a->Place, (TVector{4, 5, 6}));
    EXPECT_EQ(b->Place, (TVector{4, 5, 6}));
    EXPECT_EQ(refreshes, refused + 1);
  }
}

TEST(InspectorFrame, MultiModeTextsAndSelectButton) {
  TRegistry registry(false);
  std::unique_ptr<TInspected> a(MakeInspected()), b(MakeInspected());
  std::unique_ptr<TOtherInspected> c(NewObject<TOtherInspected>());
  b->Name = "second";
  TInspectorWindow w;
  w.Frame().SetObjects({a.get(), b.get(), c.get()}, nullptr, nullptr, nullptr);
  EXPECT_FALSE(w.Frame().ToolButton10->isEnabled());
  w.Frame().ToolButton9->click();
  EXPECT_TRUE(w.Frame().MultiMode());
  EXPECT_TRUE(w.Frame().ToolButton10->isEnabled());
  EXPECT_EQ(w.Frame().ObjectBoxText(), "Multiple Objects (3) : Multiple Types");
  w.Frame().MultiData()->SetSelected({false, false, false});
  w.Frame().ShowProperties(0);
  w.Frame().AddObjectAnalized(a.get(), nullptr, nullptr, nullptr);
  EXPECT_EQ(w.Frame().MultiData()->SelectedNumber(), 1);

  // A new object in multi mode: the box text without blanks before the colon.
  w.Frame().MultiData()->SetSelected({true, true, true});
  std::unique_ptr<TInspected> d(MakeInspected());
  w.Frame().AddObject(d.get(), nullptr, nullptr, nullptr);
  EXPECT_EQ(w.Frame().ObjectBoxText(), "Multiple Objects (4):Multiple Types");

  // "?" shows the selected objects' information in a hint.
  TScriptedPrompts prompts;
  w.Frame().SpeedButtonInfo->click();
  ASSERT_EQ(prompts.Records().size(), 1u);
  EXPECT_EQ(prompts.Records()[0].Kind, TPromptKind::pkHint);

  w.Frame().ToolButton9->click();
  EXPECT_FALSE(w.Frame().ToolButton10->isEnabled());
  EXPECT_EQ(w.Frame().ComboBox1->currentIndex(), 3);
}

TEST(InspectorFrame, DefaultButtonAndPropertyKindsDialog) {
  TRegistry registry(false);
  std::unique_ptr<TInspected> a(MakeInspected());
  TInspectorWindow w;
  w.Frame().AddObject(a.get(), nullptr, nullptr, nullptr);
  EXPECT_TRUE(w.Frame().ToolButton1->isChecked());
  w.Frame().ToolButton3->click();
  EXPECT_FALSE(w.Frame().ToolButton1->isChecked()) << "sorting off differs from the default";
  EXPECT_FALSE(w.Frame().ObjectsData()[0]->Sort());
  w.Frame().ToolButton1->click();
  EXPECT_TRUE(w.Frame().ToolButton1->isChecked());
  EXPECT_TRUE(w.Frame().ToolButton3->isChecked());
  EXPECT_TRUE(w.Frame().ObjectsData()[0]->Sort());
  w.Frame().ToolButton1->click();
  EXPECT_TRUE(w.Frame().ToolButton1->isChecked()) << "pressing it while down keeps it down";

  TModalScript script;
  // Only tkInt64 among the kinds shows "Integer" checked; confirming adds tkInteger.
  w.Frame().ObjectsData()[0]->SetPropertyKinds({tkInt64});
  auto value = std::make_unique<TTypeKindClass>();
  value->SetKinds({tkInt64});
  script.Next([](TModalRun& run) {
    EXPECT_EQ(run.Form().windowTitle(), "Property Kinds");
    EXPECT_TRUE(run.Form().findChild<QCheckBox*>("CheckBoxInt")->isChecked());
    EXPECT_FALSE(run.Form().findChild<QCheckBox*>("CheckBoxFloat")->isChecked());
    run.Press("ButtonApply");
  });
  ASSERT_TRUE(w.Frame().KindEditor()->Execute(value.get(), "Property Kinds"));
  EXPECT_TRUE(value->Kinds().Contains(tkInteger));

  // Unchecking everything gives empty grids.
  script.Next([](TModalRun& run) {
    for (const TTypeKindGroup& g : TypeKindGroups()) run.Fill(g.Name, "False");
    run.Press("ButtonApply");
  });
  w.Frame().ToolButton7->click();
  EXPECT_EQ(w.Frame().ValueListEditor1->rowCount(), 0);
  EXPECT_FALSE(w.Frame().ToolButton1->isChecked());
  EXPECT_TRUE(script.Failures().empty());
}

}  // namespace
}  // namespace veltra
