// The editor windows of compound properties, each opened from an inspector row through the
// registered editor, with the owners' usual getters (a new wrapper per read) and copying setters.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QListWidget>

#include <cmath>
#include <memory>
#include <numbers>

#include "Analytics.Wrappers.h"
#include "BaseWrappers.h"
#include "Boundary.h"
#include "ClassTypes.h"
#include "Conversions.h"
#include "CoordinateSystems.h"
#include "CoordinateSystems.Registry.h"
#include "DialogTestKit.h"
#include "FCR.Wrappers.h"
#include "ObjectInspector.h"
#include "PropertyEditorsRegistered.h"
#include "RunTimeErrors.h"
#include "StringGrid.h"
#include "UnitFBasisEditor.h"
#include "UnitFLCSEditor.h"
#include "UnitFParameterEditor.h"
#include "UnitFParametricVectorEditor.h"
#include "UnitFParametricVectorsEditor.h"
#include "UnitFRGBEditor.h"
#include "UnitFVectorEditor.h"
#include "UnitFrameApply.h"
#include "UnitFrameRGBColor.h"
#include "UnitFrameVector.h"
#include "UnitFrameVectorFunctions.h"

namespace veltra {

// A cylindrical system that counts its live instances, so a test sees every new system freed.
class TCountedSystem : public TCylindricalSystem {
  VELTRA_CLASS(TCountedSystem, TCylindricalSystem)
 public:
  // Goes up in the default constructor and down in the destructor, so an instance has to be made
  // through the default constructor for the balance to hold. A test expects 0 before it starts and
  // after it has replaced the owner's system.
  static inline int Live = 0;
  TCountedSystem() { ++Live; }
  ~TCountedSystem() override { --Live; }
  // The name by which the system window's type list offers this class and by which a test chooses
  // it.
  std::string TypeName() const override { return "Counted"; }
};
VELTRA_BEGIN_CLASS(TCountedSystem)
VELTRA_END_CLASS

// An owner of every kind of compound property the windows edit.
class TEditedThing : public TPersistent {
  VELTRA_CLASS(TEditedThing, TPersistent)
 public:
  // Frees the objects the thing holds by pointer. The getters of Direction, System and Mesh return
  // these same objects, so whoever reads those properties must not free them.
  ~TEditedThing() override {
    Free(Direction);
    Free(System);
    Free(Mesh);
    Free(fTranslator);
  }

  TRGB Colour{0.25f, 0.5f, 1};
  TVectorWrapper* Direction = nullptr;  // nil: the property holds no object
  TStringVector Formulas{"t", "2*t", "0"};
  TStringVectorArray Functions{{"a", "b", "c"}};
  TStringArray BasisNames{"J0(r)", "J1(r)", "J2(r)"};
  TIntArray BasisNumbers{0, 1, 2};
  TBoolArray BasisSelected{true, false, true};
  std::string ParameterText;
  // Counts the setter's calls, so a test can tell a refused edit from one that wrote the same text
  // again.
  int ParameterWrites = 0;
  TBaseSystem* System = NewObject<TCartesianSystem>();
  TBoundaryMeshParameters* Mesh = nullptr;
  // The first and last variable of the translator to show, both included. The initial 0 and -1
  // make an empty range.
  int Index1 = 0, Index2 = -1;

  // Makes the translator on first use. GetParameters passes the bare pointer, so a test that wants
  // parameters calls this before it opens the window.
  TTranslator* Translator() {
    if (!fTranslator) fTranslator = NewObject<TTranslator>();
    return fTranslator;
  }

  TRGBWrapper* GetColor() const { return Made<TRGBWrapper>(Colour); }
  // Copies the value out of the wrapper and keeps no pointer to it, so the wrapper can be freed
  // right after the call.
  void SetColor(TRGBWrapper* w) { Colour = w->Value(); }
  TVectorWrapper* GetDirection() const { return Direction; }
  void SetDirection(TVectorWrapper* w) {
    // Writes into the object the thing already has. With no object on either side, or with its own
    // object handed back, nothing happens, so a null Direction stays null.
    if (w && Direction && w != Direction) Direction->SetValue(w->Value());
  }
  TParametricVectorWrapper* GetFormulas() const {
    auto* w = NewObject<TParametricVectorWrapper>();
    w->SetValue(Formulas);
    return w;
  }
  void SetFormulas(TParametricVectorWrapper* w) { Formulas = w->Value(); }
  // The wrapper works on the thing's own translator and takes the range as it stands at this read,
  // so a changed Index2 counts from the next opening of the window.
  TParameterWrapper* GetParameters() const {
    auto* w = NewObject<TParameterWrapper>();
    w->Create(fTranslator, Index1, Index2);
    return w;
  }
  // Records the assigned text and does not pass it on to the translator, so the variables keep
  // their first values from one edit to the next.
  void SetParameters(TParameterWrapper* w) {
    ++ParameterWrites;
    ParameterText = w->AssignedParameterString();
  }
  // The wrapper gets the address of Functions and not a copy, so what the window writes lands in
  // the thing directly. The cast is needed because the getter is const.
  TStringVectorArrayWrapper* GetFunctions() const {
    return Made<TStringVectorArrayWrapper>(&const_cast<TEditedThing*>(this)->Functions);
  }
  // Empty because the wrapper has changed Functions already by the time the setter is called.
  void SetFunctions(TStringVectorArrayWrapper*) {}
  TFCRBasisWrapper* GetBasis() const {
    auto* self = const_cast<TEditedThing*>(this);
    auto* w = NewObject<TFCRBasisWrapper>();
    // The three arrays run in parallel, one entry for a function of the basis, and are given by
    // address. A changed check mark therefore reaches BasisSelected without the setter.
    w->Create(&self->BasisNames, &self->BasisNumbers, &self->BasisSelected);
    return w;
  }
  void SetBasis(TFCRBasisWrapper*) {}
  TBaseSystem* GetLocalSystem() const { return System; }
  // The thing keeps its own copy of s. When the kind changes, System is another object afterwards,
  // so a pointer taken before the edit must not be used after it.
  void SetLocalSystem(TBaseSystem* s) { TBaseSystem::CopySystem(s, System); }
  TBoundaryMeshParameters* GetMeshParameters() const { return Mesh; }
  void SetMeshParameters(TBoundaryMeshParameters*) {}

 private:
  // TWrapper is named by the caller and TValueType is deduced, so Made<TRGBWrapper>(Colour) is
  // enough. The result is new at every call and belongs to the caller.
  template <class TWrapper, class TValueType>
  static TWrapper* Made(const TValueType& value) {
    auto* w = NewObject<TWrapper>();
    w->Create(value);
    return w;
  }
  TTranslator* fTranslator = nullptr;
};
// CallerFreesValue stands on the properties whose getter makes a new wrapper. Direction,
// LocalSystem and MeshParameters return objects the thing keeps, so the mark there would have them
// freed twice, and leaving it off the others would leak a wrapper at every read.
VELTRA_BEGIN_CLASS(TEditedThing)
    .Property("Color", &TEditedThing::GetColor, &TEditedThing::SetColor).CallerFreesValue()
    .Property("Direction", &TEditedThing::GetDirection, &TEditedThing::SetDirection)
    .Property("Formulas", &TEditedThing::GetFormulas, &TEditedThing::SetFormulas).CallerFreesValue()
    .Property("Parameters", &TEditedThing::GetParameters, &TEditedThing::SetParameters).CallerFreesValue()
    .Property("Functions", &TEditedThing::GetFunctions, &TEditedThing::SetFunctions).CallerFreesValue()
    .Property("Basis", &TEditedThing::GetBasis, &TEditedThing::SetBasis).CallerFreesValue()
    .Property("LocalSystem", &TEditedThing::GetLocalSystem, &TEditedThing::SetLocalSystem)
    .Property("MeshParameters", &TEditedThing::GetMeshParameters, &TEditedThing::SetMeshParameters)
VELTRA_END_CLASS

namespace {

using testing::TModalRun;
using testing::TModalScript;
using testing::TScriptedPrompts;

// The layer's editors registered as at start-up, the systems with the counted one after them.
struct TEditorsAndSystemsRegistered {
  // Registrations left by earlier tests are cleared first. The counted system comes after the
  // usual ones, so the system window can offer it.
  TEditorsAndSystemsRegistered() {
    ClearPropertyEditorRegistrations();
    RegisterUIEditors();
    RegisterCoordinateSystems();
    ClassAssembly().RegisterClasses({TCountedSystem::StaticClass()});
  }
  // Registers the coordinate systems again after taking them out, so the tests that run later in
  // the same program still find them.
  ~TEditorsAndSystemsRegistered() {
    ClearPropertyEditorRegistrations();
    UnregisterCoordinateSystems();
    RegisterCoordinateSystems();
  }
};

// Each test opens a window the way the inspector does. It queues steps in fScript, calls EditRow,
// which returns once the window is closed, and then reads what reached fThing. A step has to be
// queued before the edit that opens its window.
class EditorWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    fThing.reset(NewObject<TEditedThing>());
    fData.SetSource(fThing.get());
    fData.SetSubobjectEditMode(soemRegisteredEdit);
  }
  // What the ellipsis of the row does.
  bool EditRow(const std::string& name) {
    // The row is looked up by name because its number depends on the order of the registered
    // properties. The result is true when the window's value was applied and false when it was
    // cancelled.
    for (int i = 0; i < fData.GetPropertiesNumber(); ++i)
      if (fData.Properties()[i]->Name == name) return fData.EditComplexProperty(i);
    // A wrong name is reported as a failure of its own, because the false returned next would
    // satisfy a test that expects a cancelled edit.
    ADD_FAILURE() << "no row " << name;
    return false;
  }
  // A value the window cannot take: told in a box, and the window shows again with the fields as
  // typed (field is read there); cancelled then, nothing is applied. The box's text.
  std::string RefusedInTheWindow(const std::string& row, const char* field = nullptr,
                                 std::string* typed = nullptr) {
    // A recorder for this call alone, so the single box expected below cannot be mixed up with one
    // from an earlier edit.
    TScriptedPrompts prompts;
    bool again = false;
    // This is the second step. The caller has queued the first one already, which fills the fields
    // and presses Apply; this one runs when the window comes back after the refusal. Without it
    // nothing would close the window again.
    fScript.Next([&](TModalRun& run) {
      again = run.Form().isVisible();
      // Read before Cancel, while the window still holds what was typed.
      if (field && typed) *typed = run.Form().findChild<QLineEdit*>(field)->text().toStdString();
      run.Press("ButtonCancel");
    });
    EXPECT_FALSE(EditRow(row));
    EXPECT_TRUE(again) << "the window shows again";
    const auto records = prompts.Records();
    EXPECT_EQ(records.size(), 1u);
    return records.empty() ? std::string() : records[0].Text;
  }
  template <class TWindow>
  static TWindow& Window(TModalRun& run) {
    // Throws because an ASSERT returns nothing and cannot be used in a function that returns a
    // reference. The message names the window that did open.
    auto* w = dynamic_cast<TWindow*>(&run.Form());
    if (!w) throw std::runtime_error("another window: " + run.Form().objectName().toStdString());
    return *w;
  }

  // The order of these members matters. The editors are registered before the inspector data
  // exists and cleared after it is gone, and fData is destroyed before fThing, the object it
  // points to.
  TEditorsAndSystemsRegistered fRegistered;
  std::unique_ptr<TEditedThing> fThing;
  TObjectData fData;
  TModalScript fScript;
  TScriptedPrompts fPrompts;
};

std::string Text(const QLineEdit* e) { return e->text().toStdString(); }

TEST_F(EditorWindows, ColourShowsTheComponentsAndWritesRGBButNotAlpha) {
  fScript.Next([](TModalRun& run) {
    auto& w = Window<TFRGBEditor>(run);
    EXPECT_EQ(w.windowTitle(), "Color");
    EXPECT_EQ(w.size(), QSize(210, 250));
    TFrameRGBColor* f = w.FrameRGBColor1;
    // The expected text is made by the same kind of conversion as single-precision components
    // need, so the check does not depend on how a number is written.
    EXPECT_EQ(Text(f->LabeledEditR), SingleToStr(0.25f));
    EXPECT_EQ(Text(f->LabeledEditG), SingleToStr(0.5f));
    EXPECT_EQ(Text(f->LabeledEditB), SingleToStr(1.0f));
    EXPECT_EQ(f->ComboBox1->count(), 28);
    // This text is no number, yet Apply goes through below, which shows that the alpha field is
    // not read.
    f->LabeledEditA->setText("not read");
    // Choosing a standard colour fills the component fields, and Apply then reads them: entry 16
    // gives 1, 0.33333 and 0.
    f->ComboBox1Select(16);
    run.Press("ButtonApply");
  });
  EXPECT_TRUE(EditRow("Color"));
  EXPECT_EQ(fThing->Colour, (TRGB{1, 0.33333f, 0})) << "a standard colour lies in 0..1, as the setters take it";

  // The first test value is still in place, so the colour checked at the end shows that a bad
  // green component keeps red and blue from being written as well.
  fScript.Next([](TModalRun& run) { run.Fill("LabeledEditG", "x").Press("ButtonApply"); });
  std::string typed;
  EXPECT_NE(RefusedInTheWindow("Color", "LabeledEditG", &typed).find("'x'"), std::string::npos);
  EXPECT_EQ(typed, "x");
  EXPECT_EQ(fThing->Colour, (TRGB{1, 0.33333f, 0}));
  EXPECT_TRUE(fScript.Failures().empty());
}

TEST_F(EditorWindows, VectorWindowParsesNumbersAndShowsNADWithoutAnObject) {
  // Without an object the window opens all the same and shows a marker in the three fields.
  // Applying it unchanged is refused, as the marker is not a number, and no object is made.
  fScript.Next([](TModalRun& run) {
    auto& w = Window<TFVectorEditor>(run);
    for (QLineEdit* e : {w.FrameVector1->LabeledEditX1, w.FrameVector1->LabeledEditX2, w.FrameVector1->LabeledEditX3})
      EXPECT_EQ(Text(e), "_NAD_");
    run.Press("ButtonApply");
  });
  EXPECT_NE(RefusedInTheWindow("Direction"), "") << "\"_NAD_\" is no number";
  EXPECT_EQ(fThing->Direction, nullptr);

  // From here on the setter has an object to copy into; with a null Direction even a valid vector
  // would be lost.
  fThing->Direction = NewObject<TVectorWrapper>();
  fThing->Direction->Create(TVector{1, 2, 3});
  // Direction is not reset between the cases, so their order counts. The first writes 1.5, -2, 0
  // and the two refused ones expect that same vector. In the second, "4" is a valid number but
  // must not be written, because "Pi" beside it is refused.
  const struct {
    const char *X1, *X2, *X3;
    bool Throws;
    TVector Expected;
  } cases[] = {
      {"1.5", "-2", "0", false, {1.5, -2, 0}},
      {"4", "Pi", "0", true, {1.5, -2, 0}},  // a formula is not a number here
      {"1e-3", "2", "", true, {1.5, -2, 0}},
  };
  for (const auto& c : cases) {
    fScript.Next([&](TModalRun& run) {
      run.Fill("LabeledEditX1", c.X1).Fill("LabeledEditX2", c.X2).Fill("LabeledEditX3", c.X3).Press("ButtonApply");
    });
    // A refused case needs the helper, which closes the window that shows again; a plain EditRow
    // would be left with an open window and no step for it.
    if (c.Throws)
      EXPECT_NE(RefusedInTheWindow("Direction"), "") << c.X2;
    else
      EXPECT_TRUE(EditRow("Direction"));
    EXPECT_EQ(fThing->Direction->Value(), c.Expected) << c.X1 << " " << c.X2 << " " << c.X3;
  }
  EXPECT_TRUE(fScript.Failures().empty());
}

// The window does not check formulas: "sin(t" lacks its bracket and "unknown*2" uses an undefined
// name, and both are stored. The second field is not touched and keeps "2*t".
TEST_F(EditorWindows, ParametricVectorStoresTheTextsAsTyped) {
  fScript.Next([](TModalRun& run) {
    auto& w = Window<TFParametricVectorEditor>(run);
    EXPECT_EQ(w.FrameVector1->SVector(), (TStringVector{"t", "2*t", "0"}));
    EXPECT_EQ(w.FrameVector1->LabeledEditX2Label->text(), "F2=");
    run.Fill("LabeledEditX1", "sin(t").Fill("LabeledEditX3", "unknown*2").Press("ButtonApply");
  });
  EXPECT_TRUE(EditRow("Formulas"));
  EXPECT_EQ(fThing->Formulas, (TStringVector{"sin(t", "2*t", "unknown*2"}));
}

TEST_F(EditorWindows, ParameterWindowShowsExactlyTheRangeAndAppliesWhatCanBeComputed) {
  // Called first so that the translator exists when the getter hands its pointer to the wrapper.
  TTranslator* t = fThing->Translator();
  // A new translator may hold variables of its own, so the range is counted from here and not from
  // 0.
  const int first = t->GetVariablesNumber();
  for (auto [name, value] : {std::pair{"a", "1"}, {"b", "2.5"}, {"c", "Pi/2"}, {"d", "-4"}, {"e", "5"}})
    ASSERT_TRUE(t->AddVariable(name, value));
  // With a at first, the range from first + 1 to first + 3 covers b, c and d. There is a variable
  // on either side, a and e, so a range that is off by one at either end shows up.
  fThing->Index1 = first + 1;
  fThing->Index2 = first + 3;
  fScript.Next([](TModalRun& run) {
    TStringGrid* grid = Window<TFParameterEditor>(run).ValueListEditor1;
    EXPECT_EQ(grid->Cells(0, 0), "Parameter");
    EXPECT_EQ(grid->Cells(1, 0), "Value");
    ASSERT_EQ(grid->RowCount(), 4) << "a title row and three parameters";
    const char* expected[][2] = {{"b", "2.5"}, {"c", "Pi/2"}, {"d", "-4"}};
    for (int r = 0; r < 3; ++r) {
      // Row 0 is the title, so the parameter r stands in row r + 1.
      EXPECT_EQ(grid->Cells(0, r + 1), expected[r][0]);
      EXPECT_EQ(grid->Cells(1, r + 1), expected[r][1]);
    }
    // Row 3 is d, the last of the range, and its value goes from -4 to 7.
    grid->SetCells(1, 3, "7");
    run.Press("ButtonApply");
  });
  EXPECT_TRUE(EditRow("Parameters"));
  EXPECT_EQ(fThing->ParameterWrites, 1);
  EXPECT_NE(fThing->ParameterText.find('7'), std::string::npos) << fThing->ParameterText;

  // A value the translator cannot compute would drop out of the list unseen: it is refused naming the
  // parameter, and nothing is applied.
  fScript.Next([](TModalRun& run) {
    // Row 1 is b, the parameter the refusal has to name.
    Window<TFParameterEditor>(run).ValueListEditor1->SetCells(1, 1, "1+");
    run.Press("ButtonApply");
  });
  const std::string refusal = RefusedInTheWindow("Parameters");
  // rfind from position 0 asks whether the text starts this way. The reason in the brackets is
  // left open, as its wording belongs to the translator.
  EXPECT_EQ(refusal.rfind("\"Parameters\" of \"TEditedThing\": Parameter b: \"1+\" cannot be computed (", 0), 0u) << refusal;
  EXPECT_EQ(fThing->ParameterWrites, 1);

  // Index2 below Index1: no rows.
  fThing->Index2 = fThing->Index1 - 1;
  fScript.Next([](TModalRun& run) {
    // The title row alone is left, and the window still opens on an empty range.
    EXPECT_EQ(Window<TFParameterEditor>(run).ValueListEditor1->RowCount(), 1);
    run.Press("ButtonCancel");
  });
  EXPECT_FALSE(EditRow("Parameters"));
  EXPECT_TRUE(fScript.Failures().empty());
}

TEST_F(EditorWindows, FormulaGridAndBasisChecksRoundTrip) {
  fScript.Next([](TModalRun& run) {
    auto& w = Window<TFParametricVectorsEditor>(run);
    TStringVectorArray shown;
    w.FrameVectorFunctions1->GetFunctions(shown);
    EXPECT_EQ(shown, (TStringVectorArray{{"a", "b", "c"}}));
    // One row becomes two, so the window has to take over the new number of rows as well as the
    // texts.
    w.FrameVectorFunctions1->SetFunctions({{"x", "y", "z"}, {"1", "2", "3"}});
    run.Press("ButtonApply");
  });
  EXPECT_TRUE(EditRow("Functions"));
  EXPECT_EQ(fThing->Functions, (TStringVectorArray{{"x", "y", "z"}, {"1", "2", "3"}}));

  // The checks start as true, false, true. The first two are turned over and the third is left
  // alone, which gives false, true, true and shows both directions as well as an unchanged entry.
  fScript.Next([](TModalRun& run) {
    QListWidget* list = Window<TFBasisEditor>(run).CheckListBoxFunctions;
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), "J1(r)");
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(0)->sizeHint().height(), 14);
    list->item(0)->setCheckState(Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Checked);
    run.Press("ButtonApply");
  });
  EXPECT_TRUE(EditRow("Basis"));
  EXPECT_EQ(fThing->BasisSelected, (TBoolArray{false, true, true}));
  EXPECT_TRUE(fScript.Failures().empty());
}

// The fields of the system window, written as a user would and then applied.
struct TSystemInput {
  // Texts and not numbers, because the window computes them as formulas: "Pi/2" is a valid entry.
  TStringVector Translation, Angles, Scale;
  const char* Units;
  const char* Type;
};

void FillSystem(TModalRun& run, const TSystemInput& in) {
  // The cast to a reference throws when another window has opened, so the fields of a wrong window
  // are never touched.
  auto& w = dynamic_cast<TFLCSEditor&>(run.Form());
  w.FrameVectorT->SetSVector(in.Translation);
  w.FrameVectorA->SetSVector(in.Angles);
  w.FrameVectorS->SetSVector(in.Scale);
  // Ends by pressing Apply. For input that is refused the window shows again, so such a call has
  // to be paired with RefusedInTheWindow.
  run.Fill("ComboBoxUnits", in.Units).Fill("ComboBoxSys", in.Type).Press("ButtonApply");
}

TEST_F(EditorWindows, SystemWindowShowsTheSystemAndItsChoices) {
  fThing->System->SetTranslation({1, 2, 3});
  fThing->System->SetEulerAngles({90, 0, 45});
  fScript.Next([](TModalRun& run) {
    auto& w = Window<TFLCSEditor>(run);
    EXPECT_EQ(w.windowTitle(), "Coordinate Sytem");
    TStringArray types;
    GetSystemTypeNames(types);
    // An ASSERT, because the loop below uses the line number as an index into types.
    ASSERT_EQ(w.ComboBoxSys->count(), static_cast<int>(types.size()));
    for (int i = 0; i < w.ComboBoxSys->count(); ++i) EXPECT_EQ(w.ComboBoxSys->itemText(i).toStdString(), types[i]);
    EXPECT_EQ(w.ComboBoxSys->currentText(), "Cartesian");
    ASSERT_EQ(w.ComboBoxUnits->count(), 2);
    EXPECT_EQ(w.ComboBoxUnits->itemText(0), "Radian");
    EXPECT_EQ(w.ComboBoxUnits->itemText(1), "Degree");
    EXPECT_EQ(w.ComboBoxUnits->currentText(), "Degree");
    // The angles are shown in the units of the system, so the 90 and 45 set above come back as
    // they are and not as radians.
    EXPECT_EQ(w.FrameVectorA->Vector(), (TVector{90, 0, 45}));
    EXPECT_EQ(w.FrameVectorT->SVector(), (TStringVector{FloatToStr(1), FloatToStr(2), FloatToStr(3)}));
    EXPECT_EQ(w.FrameVectorS->PageControlVector->tabText(0), "Scale Vector");
    run.Press("ButtonCancel");
  });
  EXPECT_FALSE(EditRow("LocalSystem"));
  EXPECT_TRUE(fScript.Failures().empty());
}

TEST_F(EditorWindows, SystemWindowWritesInItsOrderAndRefusesAFormulaErrorWritingNothing) {
  using std::numbers::pi;
  // The expected angles are in radians whatever the units were. In the first case "90" with
  // "Degree" gives pi / 2. In the second "90" with "Radian" stays 90, which holds only if the
  // chosen units are set before the angles are written. In the third the error sits in the scale,
  // the last vector, and the sevens before it must not be written either.
  const struct {
    const char* Case;
    TSystemInput In;
    bool Applied;
    std::string Type;
    TVector Translation, AnglesInRadians, Scale;
  } cases[] = {
      {"another kind keeps the parameters",
       {{"1", "2", "3"}, {"0", "0", "90"}, {"1", "1", "2"}, "Degree", "Cylindrical"},
       true, "Cylindrical", {1, 2, 3}, {0, 0, pi / 2}, {1, 1, 2}},
      {"angles in the units just chosen",
       {{"Pi/2", "0", "0"}, {"90", "0", "0"}, {"1", "1", "1"}, "Radian", "Cartesian"},
       true, "Cartesian", {pi / 2, 0, 0}, {90, 0, 0}, {1, 1, 1}},
      {"a formula error in the scale writes nothing",
       {{"7", "7", "7"}, {"7", "7", "7"}, {"1", "1+", "1"}, "Degree", "Spherical"},
       false, "Cartesian", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
      {"the window's translator knows no variables",
       {{"a", "0", "0"}, {"0", "0", "0"}, {"1", "1", "1"}, "Degree", "Cartesian"},
       false, "Cartesian", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    // Each case starts from a new Cartesian system, so a refused one expects its initial values:
    // zero translation and angles, and a scale of 1.
    Free(fThing->System);
    fThing->System = NewObject<TCartesianSystem>();
    fScript.Next([&](TModalRun& run) { FillSystem(run, c.In); });
    if (c.Applied) {
      EXPECT_TRUE(EditRow("LocalSystem")) << c.Case;
    } else {
      EXPECT_NE(RefusedInTheWindow("LocalSystem"), "") << c.Case;
    }
    // Read after the edit, because a change of kind puts another object in its place.
    TBaseSystem* s = fThing->System;
    EXPECT_EQ(s->TypeName(), c.Type) << c.Case;
    // The tolerance allows for the rounding in computed formulas and in the change from degrees to
    // radians.
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(s->Translation()[i], c.Translation[i], 1e-12) << c.Case;
      EXPECT_NEAR(s->EulerAnglesInRadians()[i], c.AnglesInRadians[i], 1e-12) << c.Case;
      EXPECT_NEAR(s->Scale()[i], c.Scale[i], 1e-12) << c.Case;
    }
  }
  EXPECT_TRUE(fScript.Failures().empty());
}

TEST_F(EditorWindows, SystemWindowRefusesAFieldByNameAndChangesNothing) {
  // Each case breaks another field. In the first the scale "0" is wrong too, but the refusal names
  // X0, so the translation is checked before the scale. In the second 1e308*10 is a proper formula
  // whose result is too large for a double, which is why it has a reason of its own.
  const struct {
    TSystemInput In;
    const char* Reason;
  } cases[] = {
      {{{"nan", "0", "0"}, {"0", "0", "0"}, {"0", "1", "1"}, "Radian", "Cylindrical"},
       "\"X0\": \"nan\" is not a formula that can be computed."},
      {{{"1", "2", "3"}, {"0", "1e308*10", "0"}, {"1", "1", "1"}, "Radian", "Cylindrical"},
       "\"AY\" is not a finite number (Floating point overflow)."},
      {{{"1", "2", "3"}, {"0", "0", "0"}, {"1", "1+", "1"}, "Radian", "Cylindrical"},
       "\"SY\": \"1+\" is not a formula that can be computed."},
      {{{"1", "2", "3"}, {"0", "0", "0"}, {"1", "1", "0"}, "Radian", "Cylindrical"}, "\"SZ\" must not be 0."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Reason);
    Free(fThing->System);
    fThing->System = NewObject<TCartesianSystem>();
    // Units, translation and kind all differ from what the cases type in, so a write that stopped
    // halfway would show in one of the checks below.
    fThing->System->SetUnits(auDegree);
    fThing->System->SetTranslation({4, 5, 6});
    fScript.Next([&](TModalRun& run) { FillSystem(run, c.In); });
    // The window's refusal names the row and its object as well.
    EXPECT_EQ(RefusedInTheWindow("LocalSystem"), std::string("\"LocalSystem\" of \"TEditedThing\": ") + c.Reason);
    EXPECT_EQ(fThing->System->TypeName(), "Cartesian");
    EXPECT_EQ(fThing->System->Units(), auDegree);
    EXPECT_EQ(fThing->System->Translation(), (TVector{4, 5, 6}));
    EXPECT_EQ(fThing->System->Scale(), (TVector{1, 1, 1}));
  }
  EXPECT_TRUE(fScript.Failures().empty());
}

// The system made for another kind is freed whether the write fails or succeeds (the owner keeps a
// copy), and one made by a window that never applies as well.
TEST_F(EditorWindows, SystemOfAnotherKindIsNeverLeft) {
  // The two inputs differ in one scale text, "(" against "1", so the failed and the successful
  // write go the same way up to that formula.
  const TSystemInput bad{{"1", "2", "3"}, {"0", "0", "0"}, {"1", "(", "1"}, "Degree", "Counted"};
  const TSystemInput good{{"1", "2", "3"}, {"0", "0", "0"}, {"1", "1", "1"}, "Degree", "Counted"};
  // The counter is shared by the whole program; a system left by an earlier test would spoil the
  // numbers below.
  ASSERT_EQ(TCountedSystem::Live, 0);
  fScript.Next([&](TModalRun& run) { FillSystem(run, bad); });
  EXPECT_NE(RefusedInTheWindow("LocalSystem"), "");
  // Nothing was applied, so the owner has no copy and the system made for the window has to be
  // gone too.
  EXPECT_EQ(TCountedSystem::Live, 0);
  EXPECT_EQ(fThing->System->TypeName(), "Cartesian");

  fScript.Next([&](TModalRun& run) { FillSystem(run, good); });
  EXPECT_TRUE(EditRow("LocalSystem"));
  EXPECT_EQ(fThing->System->TypeName(), "Counted");
  EXPECT_EQ(TCountedSystem::Live, 1) << "only the owner's copy";
  EXPECT_EQ(fThing->System->Translation(), (TVector{1, 2, 3}));
  // Freeing the owner's copy brings the counter back to 0. A new system takes its place at once,
  // since the thing's destructor frees System again.
  Free(fThing->System);
  fThing->System = NewObject<TCartesianSystem>();
  EXPECT_EQ(TCountedSystem::Live, 0);
  EXPECT_TRUE(fScript.Failures().empty());
}

TEST_F(EditorWindows, MeshParametersOpenTheSurfaceWindowOnly) {
  int opened = 0;
  std::string caption;
  // The function given here makes the window for surface meshes and counts how often it is asked
  // to. It refers to a local variable, so it must be taken out again before the test ends.
  SetSurfaceMeshParametersEditorClass([&](TFormOwner owner) -> TFEditor* {
    ++opened;
    return CreateForm<TFVectorEditor>(owner);  // stands for the program's surface window
  });
  // One step is enough for five edits: the first four open no window, and the step waits for the
  // last.
  fScript.Next([&](TModalRun& run) {
    caption = run.Form().windowTitle().toStdString();
    run.Press("ButtonCancel");
  });
  // The return types are written out so that the lambdas, which capture nothing, convert to the
  // one pointer type of Make though they create different classes. A null mesh, the base class, a
  // point mesh and a line mesh open nothing.
  const struct {
    TBoundaryMeshParameters* (*Make)();
    bool Opens;
  } cases[] = {
      {[]() -> TBoundaryMeshParameters* { return nullptr; }, false},
      {[]() -> TBoundaryMeshParameters* { return NewObject<TBoundaryMeshParameters>(); }, false},
      {[]() -> TBoundaryMeshParameters* { return NewObject<TPointMeshParameters>(); }, false},
      {[]() -> TBoundaryMeshParameters* { return NewObject<TLineMeshParameters>(); }, false},
      {[]() -> TBoundaryMeshParameters* { return NewObject<TSurfaceMeshParameters>(); }, true},
  };
  for (const auto& c : cases) {
    // Frees the mesh of the case before. The last one stays and is freed with the thing.
    Free(fThing->Mesh);
    fThing->Mesh = c.Make();
    const int before = opened;
    // False in every case, either because no window opened or because it was cancelled, so the
    // counter is what tells the cases apart.
    EXPECT_FALSE(EditRow("MeshParameters"));
    EXPECT_EQ(opened - before, c.Opens ? 1 : 0) << (fThing->Mesh ? fThing->Mesh->ClassType()->ClassName : std::string("nil"));
  }
  // Set inside the step, so this also proves that the step ran in the window of the surface case.
  EXPECT_EQ(caption, "Mesh parameters");
  // Takes the function out again: it would otherwise refer to the counter after this test has
  // returned.
  SetSurfaceMeshParametersEditorClass({});
  EXPECT_TRUE(fScript.Failures().empty());
}

}  // namespace
}  // namespace veltra
