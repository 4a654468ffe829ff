// The surface-mesh dialogs over a boundary problem of three planes: every button hands the texts
// unchanged to its problem operation (seen in the problem's log lines, which quote them), the
// dialogs close or stay as their buttons say, and without a boundary problem the surface dialogs
// close while the solid dialogs stay. Also the lists the dialogs offer, the mesh-parameters editor
// and the closing on a new problem.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Boundary.Assembly.h"
#include "Boundary.Surface.h"
#include "Boundary.h"
#include "BoundaryConditions.Assembly.h"
#include "DialogProblemSupport.h"
#include "DialogTestKit.h"
#include "Geometry.Assembly.h"
#include "Geometry.ParametricSolids.h"
#include "Measuring.Sources.h"
#include "Models.Assembly.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Physics.Materials.Assembly.h"
#include "Selection.h"
#include "UnitFIncreaseBoundaryMesh.h"
#include "UnitFMeasuringCreateSources.h"
#include "UnitFMultipleSurfaceMesh.h"
#include "UnitFSingleSurfaceMesh.h"
#include "UnitFSurfaceMeshParametersEditor.h"
#include "UnitFSurfaceMeshRefreshRemove.h"
#include "UnitFUniformSolidSurfaceMesh.h"
#include "UnitFUniformSurfaceMesh.h"
#include "UnitFZeroCurvatureSolidSurfaceMesh.h"
#include "UnitFZeroCurvatureSurfaceMesh.h"
#include "UnitFrameGetObject.h"
#include "UnitFrameSurfaceMeshParameters.h"
#include "UnitObjectManager.h"
#include "Viziv.Assembly.h"

namespace veltra::testing {

// Drives the mesh dialogs as a user would, by typing into edits and clicking buttons found by
// object name, and reads the outcome back from three places: the problem's log entries, the
// recorded message boxes and the boundary model. The class families are registered before the
// first test, and each test then starts from a problem with its geometry, its boundary model and a
// fresh log mark, in that order. The dialogs work on the problem in `current`, while the tests
// keep `problem` for their own checks, so clearing `current` plays the absence of a problem
// without destroying what is inspected afterwards. Selection state is shared between the models
// and the dialogs, and a successful creation or increase uses it up, which is why many loops
// select again on each round.
VELTRA_BEGIN_CLASS(TMeshProblem)
VELTRA_END_CLASS

namespace {

// The class families the dialogs' problems read and make.
class DialogProblemEnvironment : public ::testing::Environment {
 public:
  // GoogleTest calls this before the first test's fixture is set up, so the classes are known by
  // the time a fixture loads its geometry and boundary models.
  void SetUp() override {
    RegisterGeometryClasses();
    RegisterModelClasses();
    RegisterGeometryModelClasses();
    RegisterMeasuringModelClasses();
    RegisterGammaSolverClasses();
    RegisterMaterialClasses();
    RegisterConditionsClasses();
    RegisterBoundaryClasses();
    RegisterBoundaryModelClasses();
  }
  // Runs after the last test has finished and its fixture is destroyed, so no test is still using
  // a problem when the class families go.
  void TearDown() override {
    UnregisterBoundaryModelClasses();
    UnregisterBoundaryClasses();
    UnregisterConditionsClasses();
    UnregisterMaterialClasses();
    UnregisterGammaSolverClasses();
    UnregisterMeasuringModelClasses();
    UnregisterModelClasses();
    UnregisterGeometryClasses();
  }
};
// The call has to happen before RUN_ALL_TESTS, and the initializer of a namespace-scope variable
// does that without a main of its own. GoogleTest takes ownership of the environment and deletes
// it, so nothing here may. The variable is not read again, hence the attribute.
[[maybe_unused]] ::testing::Environment* const meshDialogsEnvironment =
    ::testing::AddGlobalTestEnvironment(new DialogProblemEnvironment);

// findChild searches the whole tree below the form, so an edit inside an embedded parameters frame
// is reached through the dialog itself. A failed ASSERT leaves just this helper: the failure is
// recorded, but the calling test goes on.
void SetText(QWidget& form, const char* name, const std::string& text) {
  auto* edit = form.findChild<QLineEdit*>(name);
  ASSERT_NE(edit, nullptr) << name;
  edit->setText(QString::fromStdString(text));
}

// click() runs the connected slots before it returns, so callers can check log, boxes and
// visibility on the next line. For a button that opens a modal form, the script that answers the
// form must be queued before this call.
void Press(QWidget& form, const char* name) {
  auto* button = form.findChild<QPushButton*>(name);
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

// Keeps the list's own order, so a comparison with an expected QStringList also fails when the
// right entries stand in the wrong order.
QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

// GoogleTest constructs a new fixture object for every test, so meshes, selections and recorded
// boxes do not carry over from one test to the next. The box recorder is a member and therefore
// exists before SetUp runs.
class MeshDialogsTest : public DialogProblemTest<TMeshProblem> {
 protected:
  // A fatal failure in here makes GoogleTest skip the test body, so the tests can use the problem
  // and its models without checking them again.
  void SetUp() override {
    DialogProblemTest::SetUp();
    ASSERT_TRUE(problem->LoadGeometryModel());
    // The third coordinate comes from the digit in the name, by character arithmetic: for "S2",
    // n[1] is '2' and '2' - 1 is '1'. S1, S2 and S3 thus lie at 0, 1 and 2, three parallel planes
    // that do not touch. This works for one-digit names from 1 to 9.
    for (const char* n : {"S1", "S2", "S3"})
      ASSERT_TRUE(
          problem->CreateParametric3DSurface(n, "L[1]", "L[2]", std::string(1, n[1] - 1), "Cartesian", {}, {}));
    ASSERT_TRUE(problem->LoadBoundaryModel());
    // Moves the log mark past whatever loading and creating wrote, so Entries() in a test starts
    // with the test's own actions.
    Mark();
  }
  // Asks the model by name on each call instead of keeping pointers. The result is compared by
  // identity with a mesh's Target(), so it has to be the model's own object.
  TGeomObject* Surface(const std::string& name) const {
    return AsClass<TGeomObject>(problem->GeometryModel()->FindObjectByName(name));
  }
  // Two divisions on each of the four sides and all ratios 1 give 2 x 2 = 4 quads per surface, the
  // count that later tests compare with to show a mesh is untouched. Changing the divisions here
  // means changing those fours as well.
  void MeshAll() {
    for (const char* n : {"S1", "S2", "S3"})
      ASSERT_TRUE(problem->CreateSurfaceMesh(n, "Constant (1 node)", "Quad", "2", "2", "2", "2", "1", "1", "1", "1"));
    // Hides the three creation lines from Entries(), so tests that expect an empty log or a
    // certain first line can call this helper first.
    Mark();
  }
  // Counts boundary sets, not elements: after MeshAll it is 3, one per surface, although the sets
  // hold 12 elements together.
  std::size_t Meshes() const { return problem->BoundaryModel()->Boundaries().size(); }
  // The error boxes of what a mesh command could not mesh land here.
  TScriptedPrompts prompts;
};

// Divisions that make no element are refused in a box naming the surface, and the good mesh the
// surface had stays.
TEST_F(MeshDialogsTest, DivisionsThatMakeNoElementAreRefusedInABoxAndTheGoodMeshStays) {
  MeshAll();
  // Finds the sets by their target surface, because a mesh that is made anew need not be the same
  // object or stand at the same place in the list.
  const auto elements = [this](const char* name) {
    TBoundaryArray sets;
    for (TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries())
      if (b->Target() == Surface(name)) sets.push_back(b);
    // -1 stands for no set or more than one on the surface. A refusal that dropped the old mesh,
    // or put a second one beside it, therefore fails the comparison with 4 just as a changed
    // element count does.
    return sets.size() == 1 ? sets[0]->ElementsCount() : -1;
  };
  ASSERT_EQ(elements("S2"), 4);
  for (const char* division : {"-1", "0"}) {
    SCOPED_TRACE(division);
    auto dialog = Make<TFSingleSurfaceMesh>();
    dialog->show();
    // The target must be set before the button is pressed; without one the dialog asks for no
    // mesh, and the refusal tested here would not come up.
    dialog->FrameGetSurface->SetTheObject(Surface("S2"));
    for (const char* e : {"LabeledEditDiv1", "LabeledEditDiv2", "LabeledEditDiv3", "LabeledEditDiv4"})
      SetText(*dialog, e, division);
    // Empties the recorder so that the single box expected below can come from this press and from
    // no earlier round.
    prompts.Clear();
    Press(*dialog, "ButtonCreatePlus");
    const auto records = prompts.Records();
    ASSERT_EQ(records.size(), 1u) << "the refusal is told";
    EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
    EXPECT_NE(records[0].Text.find("\"S2\""), std::string::npos) << records[0].Text;
    EXPECT_NE(records[0].Text.find("make no element"), std::string::npos) << records[0].Text;
    EXPECT_EQ(elements("S2"), 4) << "the good mesh stays";
  }
}

TEST_F(MeshDialogsTest, ParameterFrameAndListsStartAsTheUserExpects) {
  auto multiple = Make<TFMultipleSurfaceMesh>();
  multiple->show();
  const auto texts = multiple->FSurfaceMeshParameters1->Texts();
  EXPECT_EQ(texts, (std::array<std::string, 8>{"10", "10", "10", "10", "1", "1", "1", "1"}));
  EXPECT_EQ(multiple->FSurfaceMeshParameters1->GroupBox1->title(), "Surface Mesh Parameters");
  EXPECT_EQ(Items(multiple->ComboBoxType), QStringList{"Constant (1 node)"});
  EXPECT_EQ(multiple->ComboBoxType->currentIndex(), 0);

  // These dialogs are read without being shown, so their lists, current entries and default counts
  // have to be in place as soon as Make returns.
  auto single = Make<TFSingleSurfaceMesh>();
  auto uniform = Make<TFUniformSurfaceMesh>();
  auto zero = Make<TFZeroCurvatureSurfaceMesh>();
  auto solids = Make<TFZeroCurvatureSolidSurfaceMesh>();
  auto editor = Make<TFSurfaceMeshParametersEditor>();
  const std::vector<std::pair<const char*, QComboBox*>> units = {
      {"multiple", multiple->FSurfaceMeshParameters1->ComboBoxUnit},
      {"single", single->FSurfaceMeshParameters1->ComboBoxUnit},
      {"uniform", uniform->ComboBoxMeshUnit},
      {"zero curvature", zero->ComboBoxMeshUnit},
      {"solids", solids->ComboBoxMeshUnit},
      {"editor", editor->FSurfaceMeshParameters1->ComboBoxUnit},
  };
  for (const auto& [what, list] : units) {
    SCOPED_TRACE(what);
    EXPECT_EQ(Items(list), (QStringList{"Triangle", "Quad"}));
    EXPECT_EQ(list->currentText(), "Quad");
  }
  EXPECT_EQ(uniform->LabeledEditCount->text(), "1000");
  EXPECT_EQ(zero->LabeledEditCount->text(), "6");
  EXPECT_EQ(solids->LabeledEditCount->text(), "5");
  // The solids dialog for zero curvature derives from the uniform one, whose count starts at 1000
  // as the creation table further down shows. The count of 5 and this caption check that the
  // derived dialog brings its own. The label is found by the edit's name with "Label" added.
  EXPECT_EQ(solids->findChild<QLabel*>("LabeledEditCountLabel")->text(), "Curve Element Count =");
}

// Every list of the six creation dialogs shows its longest entry whole ("Constant (1 node)", not
// a cut "Constant (1") at the dialog's own size.
TEST_F(MeshDialogsTest, EveryListShowsItsLongestEntryWhole) {
  // Holds factories instead of dialogs, so each dialog is built, shown, measured and closed before
  // the next one exists.
  const std::vector<std::pair<const char*, std::function<std::unique_ptr<TFBoundary>()>>> dialogs = {
      {"multiple", [] { return std::unique_ptr<TFBoundary>(Make<TFMultipleSurfaceMesh>()); }},
      {"single", [] { return std::unique_ptr<TFBoundary>(Make<TFSingleSurfaceMesh>()); }},
      {"uniform", [] { return std::unique_ptr<TFBoundary>(Make<TFUniformSurfaceMesh>()); }},
      {"uniform solids", [] { return std::unique_ptr<TFBoundary>(Make<TFUniformSolidSurfaceMesh>()); }},
      {"zero curvature", [] { return std::unique_ptr<TFBoundary>(Make<TFZeroCurvatureSurfaceMesh>()); }},
      {"zero curvature solids",
       [] { return std::unique_ptr<TFBoundary>(Make<TFZeroCurvatureSolidSurfaceMesh>()); }},
  };
  for (const auto& [what, make] : dialogs) {
    SCOPED_TRACE(what);
    const std::unique_ptr<TFBoundary> dialog = make();
    dialog->show();
    // Layouts and resizes caused by show() may still wait in the event queue; the widths below
    // mean something once they have been handled.
    QCoreApplication::processEvents();
    const auto lists = dialog->findChildren<QComboBox*>();
    ASSERT_FALSE(lists.empty());
    for (const QComboBox* list : lists) {
      // A hidden list is given no place by the layout, so its width says nothing about what the
      // user sees.
      if (!list->isVisible()) continue;
      // Measured with each list's own font, so the test holds for whatever font the platform
      // picks.
      int longest = 0;
      for (int i = 0; i < list->count(); ++i)
        longest = std::max(longest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
      // The 20 px on top leave room for the frame and the drop-down arrow, which take their part
      // of the widget's width. An entry 110 px long, for example, needs a list of at least 130 px.
      EXPECT_GE(list->width(), longest + 20) << list->objectName().toStdString() << ": " << list->width()
                                              << " px for " << longest << " px of text";
    }
    dialog->close();
  }
}

TEST_F(MeshDialogsTest, EveryCreateHandsItsTextsToItsOperation) {
  // One row is one press: make the dialog, fill it, take the problem away if the row says so,
  // press, then compare the first log line and whether the dialog is still open.
  struct Case {
    const char* what;
    std::function<std::unique_ptr<TFBoundary>()> make;
    std::function<void(TFBoundary&)> fill;
    const char* button;
    // When false, the current problem is taken away between filling and pressing, so the dialog
    // opens on a live problem and finds none when its button runs.
    bool boundaryProblem;
    std::string entry;  // the problem's first log line, up to the model's errors; empty: nothing logged
    bool visible;
  };
  const auto none = [](TFBoundary&) {};
  // The formula "2*1" tells a text from a number: the log must quote "2*1", not 2. The expected
  // "2*1 3 1 1.5 1 1" is Div1, Div2 and the four ratios, with Ratio2 as typed and the others at
  // their default of 1; the third and fourth divisions do not appear in that line.
  const auto parameters = [](TFBoundary& f) {
    SetText(f, "LabeledEditDiv1", "2*1");
    SetText(f, "LabeledEditDiv2", "3");
    SetText(f, "LabeledEditDiv3", "4");
    SetText(f, "LabeledEditRatio2", "1.5");
  };
  const auto multiple = [] { return std::unique_ptr<TFBoundary>(Make<TFMultipleSurfaceMesh>()); };
  const auto uniform = [] { return std::unique_ptr<TFBoundary>(Make<TFUniformSurfaceMesh>()); };
  const auto zero = [] { return std::unique_ptr<TFBoundary>(Make<TFZeroCurvatureSurfaceMesh>()); };
  const auto single = [] { return std::unique_ptr<TFBoundary>(Make<TFSingleSurfaceMesh>()); };
  const auto solids = [] { return std::unique_ptr<TFBoundary>(Make<TFUniformSolidSurfaceMesh>()); };
  const auto zeroSolids = [] { return std::unique_ptr<TFBoundary>(Make<TFZeroCurvatureSolidSurfaceMesh>()); };
  // No row selects a surface or a solid, so the operations on selected objects end in "Could not
  // create", and that line still quotes the texts they were given. The rows also pin what a
  // failure does to the dialog: Create closes the multiple-surface dialog but leaves the solids
  // dialog open.
  const std::vector<Case> cases = {
      {"multiple, Create+", multiple, parameters, "ButtonCreatePlus", true,
       "Error : Could not create mesh for selected objects (SURFACE) by Quad 2*1 3 1 1.5 1 1", true},
      {"multiple, Create", multiple, parameters, "ButtonCreate", true,
       "Error : Could not create mesh for selected objects (SURFACE) by Quad 2*1 3 1 1.5 1 1", false},
      {"uniform",
       uniform,
       [](TFBoundary& f) {
         SetText(f, "LabeledEditCount", "4*10");
         f.findChild<QComboBox*>("ComboBoxMeshUnit")->setCurrentText("Triangle");
       },
       "ButtonCreatePlus", true,
       "Error : Could not create uniform mesh for selected objects (SURFACE) by 4*10 Triangle", true},
      {"zero curvature", zero, none, "ButtonCreatePlus", true,
       "Error : Could not create zero curvature mesh for selected objects (SURFACE) by 6 Quad", true},
      {"solids uniform", solids, none, "ButtonCreatePlus", true,
       "Error : Could not create uniform mesh for selected objects (SURFACE) by 1000 Quad", true},
      {"solids zero curvature", zeroSolids, none, "ButtonCreate", true,
       "Error : Could not create zero curvature mesh for selected objects (SURFACE) by 5 Quad", true},
      {"single surface", single,
       [this](TFBoundary& f) {
         // Sets the target directly, without opening the list of surfaces. The cast holds because
         // this row's factory makes exactly this dialog type.
         static_cast<TFSingleSurfaceMesh&>(f).FrameGetSurface->SetTheObject(Surface("S2"));
         for (const char* e : {"LabeledEditDiv1", "LabeledEditDiv2", "LabeledEditDiv3", "LabeledEditDiv4"})
           SetText(f, e, "1");
       },
       "ButtonCreatePlus", true, "Information : Mesh for (SURFACE) \"S2\" created:", true},
      {"single surface, no target", single, none, "ButtonCreate", true, "", false},
      {"no problem: multiple closes", multiple, none, "ButtonCreatePlus", false, "", false},
      {"no problem: uniform closes", uniform, none, "ButtonCreatePlus", false, "", false},
      {"no problem: zero curvature closes", zero, none, "ButtonCreatePlus", false, "", false},
      {"no problem: single closes", single,
       [this](TFBoundary& f) { static_cast<TFSingleSurfaceMesh&>(f).FrameGetSurface->SetTheObject(Surface("S1")); },
       "ButtonCreatePlus", false, "", false},
      {"no problem: solids stay", solids, none, "ButtonCreatePlus", false, "", true},
      {"no problem: zero curvature solids stay", zeroSolids, none, "ButtonCreatePlus", false, "", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // An earlier row may have cleared it, and each dialog is to be opened with the problem
    // present.
    current = problem;
    auto dialog = k.make();
    dialog->show();
    k.fill(*dialog);
    // Surface() reads `problem`, not `current`, so the fill step works in these rows too; clearing
    // afterwards touches nothing but what the dialog sees.
    if (!k.boundaryProblem) current = nullptr;
    // Placed after show and fill, so that the first entry below was written by the press.
    Mark();
    Press(*dialog, k.button);
    const auto e = Entries();
    if (k.entry.empty()) {
      // The streamed e.front() is evaluated only when the expectation fails, that is when there is
      // an entry, so it is not called on an empty list.
      EXPECT_TRUE(e.empty()) << e.front();
    } else {
      ASSERT_FALSE(e.empty());
      // The log line goes on with the model's error texts, so it is cut to the length of the
      // expected part. A line shorter than that is taken whole and then fails the comparison.
      EXPECT_EQ(e.front().substr(0, k.entry.size()), k.entry);
    }
    EXPECT_EQ(dialog->isVisible(), k.visible);
  }
  // Taken over all rows together: the failing rows, the row without a target and the rows without
  // a problem must have left nothing behind in the model.
  EXPECT_EQ(Meshes(), 1u) << "only the single-surface mesh was made";
}

TEST_F(MeshDialogsTest, UniformDialogMeshesEverySelectedSurface) {
  for (const char* button : {"ButtonCreate", "ButtonCreatePlus"}) {
    SCOPED_TRACE(button);
    // Without this the second round would start with the meshes of the first, and the count of 3
    // would not show that the second button made any.
    problem->RemoveSurfaceMesh(true);
    for (const char* n : {"S1", "S2", "S3"}) Surface(n)->SetSelected(true);
    auto dialog = Make<TFUniformSurfaceMesh>();
    dialog->show();
    EXPECT_EQ(dialog->LabelNumber->text(), "3");
    dialog->LabeledEditCount->setText("12");
    Press(*dialog, button);
    EXPECT_EQ(Meshes(), 3u);
    EXPECT_EQ(dialog->isVisible(), std::string(button) == "ButtonCreatePlus");
    // Compared with the problem's own number instead of a fixed one, so what is checked is that
    // the label was refreshed after the creation.
    EXPECT_EQ(dialog->LabelNumber->text(), QString::number(problem->SelectedSurfaceNumber())) << "refreshed";
  }
}

// The tests that send keys or make a window active run alone: the input focus belongs to the whole
// display, and a window of a test beside them may take it.
class MeshDialogsTestInputFocus : public MeshDialogsTest {};

TEST_F(MeshDialogsTestInputFocus, EnterInAnInputActsAsCreatePlusAndEscapeCancels) {
  auto multiple = Make<TFMultipleSurfaceMesh>();
  auto solids = Make<TFUniformSolidSurfaceMesh>();
  // One edit sits inside the embedded parameters frame and the other belongs to the dialog
  // directly, so the keys are checked on both routes.
  const std::vector<std::pair<TFBoundary*, QLineEdit*>> inputs = {
      {multiple.get(), multiple->FSurfaceMeshParameters1->LabeledEditRatio4},
      {solids.get(), solids->LabeledEditCount},
  };
  for (const auto& [dialog, edit] : inputs) {
    SCOPED_TRACE(edit->objectName().toStdString());
    dialog->show();
    Mark();
    QTest::keyClick(edit, Qt::Key_Return);
    // Exactly one entry: an Enter handled by the edit and once more by a default button would ask
    // for the mesh twice and log two lines. Nothing is selected, so that entry is all the key
    // leaves behind.
    EXPECT_EQ(Entries().size(), 1u) << "the mesh was asked for";
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // The mark is not moved before Escape, so the count staying at 1 shows that cancelling asked
    // for no further mesh.
    EXPECT_EQ(Entries().size(), 1u);
  }
}

TEST_F(MeshDialogsTest, ParameterEditorShowsAppliesAndRefuses) {
  // The test owns this object for its whole length and frees it at the end; the editor is handed
  // the pointer to show its values.
  auto* parameters = NewObject<TSurfaceMeshParameters>();
  const std::array<int, 4> divisions{10, 10, 4, 4};
  const std::array<TFloat, 4> ratios{1, 1, 1.5, 1};
  for (int i = 1; i <= 4; ++i) {
    // The parameter object counts its sides from 1 to 4 and the arrays from 0, hence the i - 1.
    parameters->SetDiv(i, divisions[std::size_t(i - 1)]);
    parameters->SetRatio(i, ratios[std::size_t(i - 1)]);
  }
  parameters->AssignMeshUnit(smuQuad);

  struct Case {
    const char* what;
    const char* edit;
    const char* text;
    bool applied;
  };
  // "2*5+0.9" is 10.9, which tells truncation from rounding: cut off it gives 10, rounded it would
  // give 11. "1.5*(" has an open bracket and cannot be evaluated.
  for (const Case& k : std::vector<Case>{{"formula", "LabeledEditDiv1", "2*5+0.9", true},
                                         {"faulty formula", "LabeledEditRatio3", "1.5*(", false}}) {
    SCOPED_TRACE(k.what);
    TScriptedPrompts prompts;
    TModalScript script;
    std::array<std::string, 8> shown;
    // Has to be queued before Execute, which does not return until the modal form is closed. The
    // lambda notes the texts before it changes one, and its references to `shown` and `k` stay
    // valid because it runs inside Execute.
    script.Next([&](TModalRun& run) {
      shown = static_cast<TFSurfaceMeshParametersEditor&>(run.Form()).FSurfaceMeshParameters1->Texts();
      run.Fill(k.edit, k.text).Press("ButtonApply");
    });
    auto editor = Make<TFSurfaceMeshParametersEditor>();
    EXPECT_EQ(editor->Execute(parameters, "Mesh parameters"), k.applied);
    EXPECT_TRUE(script.Failures().empty());
    EXPECT_EQ(shown, (std::array<std::string, 8>{"10", "10", "4", "4", "1", "1", "1.5", "1"}));
    EXPECT_EQ(parameters->GetDiv(1), 10) << "the edited object stays as it was";
    if (k.applied) {
      // An applied edit yields a new object that the test must free. After a refusal NewObject()
      // is the object passed in, which is freed once after the loop; freeing it in the other
      // branch as well would free it twice.
      auto* made = AsClass<TSurfaceMeshParameters>(editor->NewObject());
      ASSERT_NE(made, nullptr);
      ASSERT_NE(made, parameters);
      EXPECT_EQ(made->GetDiv(1), 10) << "divisions are truncated";
      EXPECT_EQ(made->GetRatio(3), 1.5);
      EXPECT_EQ(made->MeshUnit(), smuQuad);
      Free(made);
      EXPECT_TRUE(prompts.Records().empty());
    } else {
      EXPECT_EQ(editor->NewObject(), parameters);
      // The expected wording is taken from the formula translator itself, so the test checks that
      // the parser's own reason reaches the box and does not depend on its exact text.
      TTranslator translator;
      std::string description;
      ASSERT_TRUE(translator.FindError(k.text, description));
      const auto records = prompts.Records();
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
      EXPECT_NE(records[0].Text.find(description), std::string::npos) << records[0].Text;
    }
  }
  Free(parameters);
}

TEST_F(MeshDialogsTest, RefreshAndRemoveButtonsCallTheirOperations) {
  MeshAll();
  // Gives the first row of the table its single selected surface; the label read after show() must
  // already count it.
  Surface("S1")->SetSelected(true);
  auto dialog = Make<TFSurfaceMeshRefreshRemove>();
  dialog->show();
  EXPECT_EQ(dialog->LabelNumber->text(), "1");
  struct Case {
    const char* button;
    std::string entry;
  };
  // The rows share one dialog and one model, so their order matters. Both removals by selection or
  // missing connection fail and leave all three meshes, which is why the last row can still report
  // 3; removing everything earlier would leave the refreshes nothing to work on.
  for (const Case& k : std::vector<Case>{
           {"ButtonRefreshSelected", "Information : Mesh for 1 object(s) (SURFACE) refreshed."},
           {"ButtonRefreshAll", "Information : Mesh for 3 object(s) (SURFACE) refreshed."},
           {"ButtonRemoveSelected", "Error : Could not remove mesh for selected objects (SURFACE)."},
           {"ButtonRemoveDisconnected", "Error : Could not remove mesh for selected objects (SURFACE)."},
           {"ButtonRemoveAll", "Information : Mesh for 3 object(s) (SURFACE) removed."}}) {
    SCOPED_TRACE(k.button);
    Mark();
    Press(*dialog, k.button);
    const auto e = Entries();
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.front(), k.entry);
  }
  EXPECT_EQ(Meshes(), 0u);
  EXPECT_EQ(dialog->LabelNumber->text(), "0");
}

TEST_F(MeshDialogsTest, SelectAndChooseButtonsRunTheSelectionDialogOfTheirKind) {
  MeshAll();
  // The selection dialog chooses everything it is offered.
  TSelectionHooks hooks;
  // Takes the place of the interactive selection and reports the number chosen both through `done`
  // and as its result. Boundary sets arrive here as well as surfaces, and both go through the same
  // cast to TGeomObject.
  hooks.SelectObjectsWithManager = [](const TObjectArray& objects, int& done, int&, const TVisualizeProcedure&,
                                      const TBeginPickMethod&) {
    for (TObject* o : objects) AsClass<TGeomObject>(o)->SetSelected(true);
    done = int(objects.size());
    return done;
  };
  // Must be in place before the first press, because the buttons reach the hook from inside their
  // click handlers.
  TScopedSelectionHooks scoped(hooks);
  auto refresh = Make<TFSurfaceMeshRefreshRemove>();
  auto increase = Make<TFIncreaseBoundaryMesh>();
  auto multiple = Make<TFMultipleSurfaceMesh>();
  struct Case {
    TForm* dialog;
    const char* button;
    std::string entry;
    QLabel* count;  // the count the selection notification refreshes, or nil
  };
  // Select buttons change the selection and refresh a count, while Refresh and Remove let the user
  // choose and then act on the choice at once. Remove comes last because it leaves no mesh for
  // another row.
  const std::vector<Case> cases = {
      {multiple.get(), "ButtonSelect",
       "Information : (SURFACE) geometry object(s): 3-selected, 0-unselected, 3-remain selected.",
       multiple->LabelNumber},
      {refresh.get(), "ButtonSelect",
       "Information : (SURFACE) geometry object(s): 3-selected, 0-unselected, 3-remain selected.", refresh->LabelNumber},
      {increase.get(), "ButtonSelect",
       "Information : (BASE) boundary object(s): 3-selected, 0-unselected, 3-remain selected.",
       increase->LabelSelected},
      {refresh.get(), "ButtonRefresh", "Information : 3 Boundary object(s) (SURFACEBOUNDARY) refreshed.", nullptr},
      {refresh.get(), "ButtonRemove", "Information : 3 Boundary object(s) (SURFACEBOUNDARY) removed.", nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dialog->objectName().toStdString() + " " + k.button);
    // Clears both models' selections, so the "3-selected" in each log line comes from this row's
    // press and not from objects still selected by the row before.
    problem->GeometryModel()->SelectAllBasics(TGeomBasic::gbBase, false);
    problem->BoundaryModel()->SelectAllBasics(bbBase, false);
    k.dialog->show();
    Mark();
    Press(*k.dialog, k.button);
    const auto e = Entries();
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.front(), k.entry);
    if (k.count) {
      EXPECT_EQ(k.count->text(), "3");
    }
  }
  EXPECT_EQ(Meshes(), 0u);
}

TEST_F(MeshDialogsTest, TargetSurfaceChosenFromTheListIsTheOneMeshed) {
  auto dialog = Make<TFSingleSurfaceMesh>();
  dialog->show();
  // With more than one surface in the model, the script has to pick the right row, and taking
  // whichever comes first would not be enough.
  const int surfaces = problem->GetGeometryBasicNumber(TGeomBasic::gbSurface);
  ASSERT_GT(surfaces, 1);
  TModalScript script;
  // Queued before the click below, since the click does not return until the modal list has been
  // answered.
  script.Next([surfaces](TModalRun& run) {
    auto& list = *static_cast<TFObjectManager&>(run.Form()).ListBoxObjects;
    EXPECT_EQ(list.count(), surfaces) << "surfaces only";
    for (int row = 0; row < list.count(); ++row)
      if (list.item(row)->text().startsWith("S2 : ")) list.setCurrentRow(row);
    run.Press("ButtonApply");
  });
  dialog->FrameGetSurface->ButtonSel->click();
  // Also catches a list without a row starting with "S2 : ", in which case the script leaves the
  // current row as it was and still presses Apply.
  ASSERT_EQ(dialog->FrameGetSurface->TheObject(), Surface("S2"));
  // Compares addresses: the selection must point at this dialog's own candidate list again after
  // the object list has closed, not at a copy or at the other form's list.
  EXPECT_EQ(GeometrySelection().Objects(), &dialog->TempObjects()) << "picking still offers the surfaces";

  Press(*dialog, "ButtonCreatePlus");
  // An ASSERT, because front() on the next line needs at least one boundary.
  ASSERT_EQ(Meshes(), 1u);
  EXPECT_EQ(problem->BoundaryModel()->Boundaries().front()->Target(), Surface("S2"));

  // Cancelling the list leaves the picker empty, so a second create meshes nothing.
  script.Next([](TModalRun& run) { run.Press("ButtonCancel"); });
  dialog->FrameGetSurface->ButtonSel->click();
  // S2 was the target before, so an empty picker shows that Cancel clears the earlier choice
  // instead of restoring it.
  EXPECT_EQ(dialog->FrameGetSurface->TheObject(), nullptr);
  Press(*dialog, "ButtonCreatePlus");
  EXPECT_EQ(Meshes(), 1u);
  // Both scripted answers must have been used; a button that opened no list would leave one
  // waiting, and the checks inside it would not have run.
  EXPECT_EQ(script.Runs(), 2);
  EXPECT_TRUE(script.Failures().empty());
}

TEST_F(MeshDialogsTest, SelectSolidsOffersSolidsOnlyAndTheirFacesAreMeshed) {
  auto* box = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"1", "1", "1"});
  box->SetName("BOX1");
  ASSERT_TRUE(problem->AddExternalGeometryObject(box));
  // The selection dialog chooses everything it is offered and remembers what that was.
  std::vector<std::string> offered;
  TSelectionHooks hooks;
  // Keeps a reference to `offered`, which is declared before the hooks so that it outlives them.
  hooks.SelectObjectsWithManager = [&offered](const TObjectArray& objects, int& done, int&,
                                              const TVisualizeProcedure&, const TBeginPickMethod&) {
    for (TObject* o : objects) {
      offered.push_back(GetObjectName(o));
      AsClass<TGeomObject>(o)->SetSelected(true);
    }
    done = int(objects.size());
    return done;
  };
  TScopedSelectionHooks scoped(hooks);
  // The zero-curvature dialog derives from the uniform one, so both go through the same steps by
  // the base type and its labels.
  const std::vector<std::function<std::unique_ptr<TFUniformSolidSurfaceMesh>()>> dialogs = {
      [] { return Make<TFUniformSolidSurfaceMesh>(); },
      [] { return std::unique_ptr<TFUniformSolidSurfaceMesh>(Make<TFZeroCurvatureSolidSurfaceMesh>()); },
  };
  for (const auto& make : dialogs) {
    auto dialog = make();
    SCOPED_TRACE(dialog->objectName().toStdString());
    problem->GeometryModel()->SelectAllBasics(TGeomBasic::gbBase, false);
    std::string error;
    // Takes the first boundary anew each time, because every removal changes the list. A removal
    // that fails ends the test through the ASSERT, so the loop cannot run on without progress.
    while (!problem->BoundaryModel()->Boundaries().empty())
      ASSERT_TRUE(problem->BoundaryModel()->RemoveBoundary(problem->BoundaryModel()->Boundaries().front(), error))
          << error;
    // Forgets what the previous dialog was offered; the comparison below is with the whole list,
    // so an old entry would break it.
    offered.clear();
    dialog->show();
    EXPECT_EQ(dialog->LabelSelected->text(), "0");
    Mark();
    Press(*dialog, "ButtonSelect");
    EXPECT_EQ(offered, std::vector<std::string>{"BOX1"}) << "the three surfaces are not offered";
    EXPECT_EQ(dialog->LabelSelected->text(), "1");
    const auto e = Entries();
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.front(), "Information : (SOLID) geometry object(s): 1-selected, 0-unselected, 1-remain selected.");

    SetText(*dialog, "LabeledEditCount", "24");
    Press(*dialog, "ButtonCreatePlus");
    // One box has six faces and each face carries its own boundary set. The planes S1 to S3 are
    // not selected and must not add to the number.
    EXPECT_EQ(Meshes(), 6u) << "one mesh per face of the box";
    EXPECT_TRUE(dialog->isVisible());
  }
}

// An element count that makes no element, or too many, is told in a box with its cause; the
// solids stay selected and the dialog stays for another count, which then meshes them.
TEST_F(MeshDialogsTest, AnElementCountThatMakesNoElementIsToldAndKeepsTheSelection) {
  auto* box = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"1", "1", "1"});
  box->SetName("BOX1");
  ASSERT_TRUE(problem->AddExternalGeometryObject(box));
  for (const char* count : {"-5", "0", "1e30"})
    for (const char* button : {"ButtonCreate", "ButtonCreatePlus"}) {
      SCOPED_TRACE(std::string(count) + ", " + button);
      // Selected again for every pair of count and button, so that a round in which the selection
      // was lost does not make the following ones fail too.
      box->SetSelected(true);
      auto dialog = Make<TFUniformSolidSurfaceMesh>();
      dialog->show();
      SetText(*dialog, "LabeledEditCount", count);
      prompts.Clear();
      Press(*dialog, button);
      const auto records = prompts.Records();
      ASSERT_EQ(records.size(), 1u) << "the refusal is told";
      EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
      EXPECT_EQ(Meshes(), 0u);
      EXPECT_TRUE(box->Selected()) << "the solid stays selected";
      EXPECT_EQ(dialog->LabelSelected->text(), "1");
      EXPECT_TRUE(dialog->isVisible()) << "the dialog stays for another count";
      EXPECT_EQ(dialog->LabeledEditCount->text().toStdString(), count);
      // The limit is the cause checked by its text for 1e30 alone; for -5 and 0 the test asks for
      // an error box without fixing its wording.
      if (std::string(count) == "1e30") {
        EXPECT_NE(records[0].Text.find(SurfaceMeshLimitError()), std::string::npos) << records[0].Text;
      }
      // The box measures 1 x 1 x 1, so its faces do have an area, and blaming a zero area would
      // send the user looking in the wrong place.
      EXPECT_EQ(records[0].Text.find("Zero surface area."), std::string::npos) << records[0].Text;
    }
  // The selection kept is the one a sane count meshes.
  auto dialog = Make<TFUniformSolidSurfaceMesh>();
  // Nothing is selected again here: the six meshes have to come from the selection that the last
  // refusal left.
  dialog->show();
  SetText(*dialog, "LabeledEditCount", "24");
  prompts.Clear();
  Press(*dialog, "ButtonCreatePlus");
  EXPECT_TRUE(prompts.Records().empty());
  EXPECT_EQ(Meshes(), 6u);
  // A creation that succeeds uses up the selection, in contrast to the refusals above, which keep
  // it at 1.
  EXPECT_EQ(dialog->LabelSelected->text(), "0");
}

// A ratio that leaves no usable mesh (no element, too many, none above 0, no formula) is told in
// a box naming the mesh kept; every mesh stays as it was and the dialog stays for another ratio.
TEST_F(MeshDialogsTest, ARefusedRatioIsToldInABoxAndEveryMeshStays) {
  MeshAll();
  // Fetched once and used through all rounds, which works because a refused ratio leaves the set
  // itself in place. Its name is part of the expected text.
  TBaseBoundaryElements* set = problem->BoundaryModel()->Boundaries()[0];
  auto dialog = Make<TFIncreaseBoundaryMesh>();
  struct Case {
    const char* ratio;
    std::string told;
  };
  const std::string kept = "Mesh \"" + set->Name() + "\" is kept: ";
  // The meshes have 2 divisions a side. 0.001 brings them below one, hence the four zeros, and 1e6
  // takes them past the limit. -2 and 0 are turned down as ratios before any mesh is named, and
  // for "abc" the box must quote the text.
  const std::vector<Case> cases = {{"0.001", kept + "Divisions 0, 0, 0, 0 make no element."},
                                   {"1e6", kept + SurfaceMeshLimitError()},
                                   {"-2", "The ratio must be a finite number above 0."},
                                   {"0", "The ratio must be a finite number above 0."},
                                   {"abc", "\"abc\""}};
  for (const Case& k : cases)
    for (const char* button : {"ButtonCreate", "ButtonCreatePlus"}) {
      SCOPED_TRACE(std::string(k.ratio) + ", " + button);
      // Clears the other sets first, so that exactly one mesh is asked to change and the box can
      // name just that one.
      problem->BoundaryModel()->SelectAllBasics(bbBase, false);
      set->SetSelected(true);
      dialog->show();
      dialog->ComboBoxRatio->setCurrentText(k.ratio);
      prompts.Clear();
      Press(*dialog, button);
      const auto records = prompts.Records();
      ASSERT_EQ(records.size(), 1u) << "the refusal is told";
      EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
      EXPECT_NE(records[0].Text.find(k.told), std::string::npos) << records[0].Text;
      EXPECT_TRUE(dialog->isVisible()) << "back for another ratio";
      EXPECT_EQ(dialog->ComboBoxRatio->currentText().toStdString(), k.ratio);
      EXPECT_EQ(Meshes(), 3u);
      // Looks at all three meshes, since a refusal must not have touched the ones that were not
      // selected either.
      for (TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries()) EXPECT_EQ(b->ElementsCount(), 4);
    }
}

// A refused ratio leaves the boundaries selected as they were, so the next ratio goes to them;
// with none selected the box says so instead of a failure without a cause.
TEST_F(MeshDialogsTest, ARefusedRatioKeepsTheSelectionAndNoSelectionIsToldByName) {
  MeshAll();
  // Takes the list as it stands before any ratio is tried; the element counts after the successful
  // increase are read through the same pointers.
  const TBoundaryArray sets = problem->BoundaryModel()->Boundaries();
  ASSERT_EQ(sets.size(), 3u);
  auto dialog = Make<TFIncreaseBoundaryMesh>();
  problem->BoundaryModel()->SelectAllBasics(bbBase, false);
  // Leaves out the middle set on purpose: a selection that was cleared or widened to everything
  // would show in one of the three checks below.
  sets[0]->SetSelected(true);
  sets[2]->SetSelected(true);
  dialog->show();
  // Create is tried as well as Create+, because it is the button that closes the dialog on success
  // and must not do so after a refusal.
  for (const char* button : {"ButtonCreatePlus", "ButtonCreate"}) {
    SCOPED_TRACE(button);
    dialog->ComboBoxRatio->setCurrentText("0.001");
    prompts.Clear();
    Press(*dialog, button);
    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->LabelSelected->text(), "2");
    EXPECT_TRUE(sets[0]->Selected());
    EXPECT_FALSE(sets[1]->Selected());
    EXPECT_TRUE(sets[2]->Selected());
  }
  // The next ratio goes to the same two.
  dialog->ComboBoxRatio->setCurrentText("2");
  prompts.Clear();
  Press(*dialog, "ButtonCreatePlus");
  EXPECT_TRUE(prompts.Records().empty());
  // The selected first and third sets must grow alike, while the second keeps its 4 elements.
  EXPECT_GT(sets[0]->ElementsCount(), 4);
  EXPECT_EQ(sets[1]->ElementsCount(), 4);
  EXPECT_EQ(sets[2]->ElementsCount(), sets[0]->ElementsCount());
  // The successful increase has used up the selection, and that is what makes the next press meet
  // an empty one.
  EXPECT_EQ(dialog->LabelSelected->text(), "0");

  prompts.Clear();
  Press(*dialog, "ButtonCreatePlus");
  const auto records = prompts.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
  EXPECT_EQ(records[0].Text, "Could not increase mesh for selected objects.\rNo boundary selected.");
}

TEST_F(MeshDialogsTest, WithoutABoundaryProblemTheMaintenanceButtonsOnlyClose) {
  MeshAll();
  // Hides the problem from the dialogs while `problem` stays alive, so the untouched meshes can
  // still be counted at the end.
  current = nullptr;
  for (const char* button : {"ButtonRefreshSelected", "ButtonRefreshAll", "ButtonRefresh", "ButtonRemoveSelected",
                             "ButtonRemoveAll", "ButtonRemove", "ButtonRemoveDisconnected"}) {
    SCOPED_TRACE(button);
    // A new dialog for each button, because each press is expected to close the one it belongs to.
    auto dialog = Make<TFSurfaceMeshRefreshRemove>();
    dialog->show();
    Press(*dialog, button);
    EXPECT_FALSE(dialog->isVisible());
  }
  auto increase = Make<TFIncreaseBoundaryMesh>();
  increase->show();
  Press(*increase, "ButtonCreatePlus");
  EXPECT_FALSE(increase->isVisible());
  // MeshAll moved the mark, so this covers all the presses above: none of them may have written a
  // line.
  EXPECT_TRUE(Entries().empty());
  EXPECT_EQ(Meshes(), 3u);
}

TEST_F(MeshDialogsTest, RatioListAndIncrease) {
  auto dialog = Make<TFIncreaseBoundaryMesh>();
  QStringList expected;
  // Builds 1/10 up to 1/2 and then 2 up to 10, 18 entries in rising order. The ratio 1 is not
  // among them, as it would leave a mesh as it is.
  for (int n = 10; n >= 2; --n) expected << QString("1/%1").arg(n);
  for (int n = 2; n <= 10; ++n) expected << QString::number(n);
  EXPECT_EQ(Items(dialog->ComboBoxRatio), expected);
  EXPECT_EQ(dialog->ComboBoxRatio->currentText(), "2");
  EXPECT_TRUE(dialog->ComboBoxRatio->isEditable());

  MeshAll();
  problem->BoundaryModel()->SelectAllBasics(bbBase, true);
  dialog->show();
  EXPECT_EQ(dialog->LabelSelected->text(), "3");
  struct Case {
    const char* button;
    const char* ratio;
    bool visible;
  };
  // A formula and a fraction, both quoted in the log as typed and not as 3 or 0.5. The second row
  // works on the meshes the first one made finer, so swapping the rows would change what each
  // ratio starts from.
  for (const Case& k : std::vector<Case>{{"ButtonCreatePlus", "3*1", true}, {"ButtonCreate", "1/2", false}}) {
    SCOPED_TRACE(k.button);
    // The increase in the row before emptied the selection, and the log line must again speak of 3
    // objects.
    problem->BoundaryModel()->SelectAllBasics(bbBase, true);
    dialog->show();
    dialog->ComboBoxRatio->setCurrentText(k.ratio);
    Mark();
    Press(*dialog, k.button);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Information : Mesh for 3 object(s) increased by " +
                                                   std::string(k.ratio) + "."}));
    EXPECT_EQ(dialog->isVisible(), k.visible);
  }
}

TEST_F(MeshDialogsTest, ANewProblemClosesEveryOpenMeshAndMeasuringDialog) {
  // Held by their common base TForm, because the dialogs have different types and the message
  // treats them alike.
  std::vector<std::unique_ptr<TForm>> dialogs;
  dialogs.emplace_back(Make<TFSingleSurfaceMesh>());
  dialogs.emplace_back(Make<TFMultipleSurfaceMesh>());
  dialogs.emplace_back(Make<TFUniformSolidSurfaceMesh>());
  dialogs.emplace_back(Make<TFSurfaceMeshRefreshRemove>());
  dialogs.emplace_back(Make<TFIncreaseBoundaryMesh>());
  dialogs.emplace_back(Make<TFMeasuringCreateSources>());
  // All are open together, so the single message further down has to reach every one of them and
  // not just the window that is active.
  for (auto& d : dialogs) d->show();
  FormMessanger().SendSimpleMessageToAllForms(WM_NEWPROBLEM);
  for (auto& d : dialogs) EXPECT_FALSE(d->isVisible()) << d->objectName().toStdString();
  // The selection holds a pointer to the dialog's own candidate list. If it were still set after
  // closing, it would dangle once the dialog is destroyed at the end of this test.
  EXPECT_EQ(GeometrySelection().Objects(), nullptr) << "the single-surface dialog let go of its candidates";
}

}  // namespace
}  // namespace veltra::testing
