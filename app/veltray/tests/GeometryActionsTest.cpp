// The geometry, boundary and measuring commands of the main form, driven
// through their actions on small gamma problems; picks are simulated through
// the main screen's move and click handlers.
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QPlainTextEdit>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>
#include <thread>

#include "CoordinateSystems.h"
#include "Geometry.ObjectWatch.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Selection.h"
#include "Graphix.OGLHost.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Multithreading.h"
#include "QtWindowHooks.h"
#include "UnitFDeleteGeometry.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitFTextEditor.h"
#include "UnitFUniformSurfaceMesh.h"
#include "UnitWaitForm.h"
#include "Veltray.WorkerTask.h"
#include "UnitFrameCreate.h"
#include "UnitFrameInspector.h"
#include "UnitInspector.h"
#include "VeltrayTestSupport.h"

namespace veltra::testing {
namespace {

// Most tests below start from PointsAndSurfaces. The argument decides what the commands find: with
// 0 the geometry is the two points alone, so commands for lines, surfaces or solids have nothing
// to work on, while 1 already brings a surface with its edges and corners.
class GeometryActions : public MainFormTest {
 protected:
  // Points P1 (0, 0, 0) and P2 (5, 5, 5) and the planes S1 .. Sn at z = 0 ..
  // n-1 with the edges and corners they generate; no solid.
  TGammaProblem* PointsAndSurfaces(int surfaces) {
    TGammaProblem* problem = MakeProblem(TLevel::EmptyGeometry);
    // EXPECT and not ASSERT throughout this helper: a GoogleTest ASSERT returns without a value,
    // which does not compile in a function that returns the problem.
    EXPECT_TRUE(problem->CreatePoint("P1", "0", "0", "0", ""));
    EXPECT_TRUE(problem->CreatePoint("P2", "5", "5", "5", ""));
    for (int i = 1; i <= surfaces; ++i)
      EXPECT_TRUE(problem->CreateParametric3DSurface("S" + std::to_string(i), "L[1]", "L[2]", std::to_string(i - 1),
                                                     "Cartesian", {}, {}));
    // Only surfaces are counted here. The edges and corners that come with the planes count under
    // other kinds, so tests that need a total ask the problem for gbBase instead of computing it
    // from the argument.
    EXPECT_EQ(problem->GetGeometryBasicNumber(TGeomBasic::gbSurface), surfaces);
    return problem;
  }
};

const std::string MeshElements = "Constant (1 node)";

// The visible tool windows: every visible form but the main form, the inspector
// and the screens.
std::vector<QWidget*> VisibleToolWindows(const TMainMenuY& form) {
  std::vector<QWidget*> found;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w == &form || w == TMainMenuVeltra::MainInspector()) continue;
    if (qobject_cast<TFOGLScreenWindow*>(w)) continue;
    // Qt also lists menus and other popups as top-level widgets. Counting TForm descendants alone
    // lets the tests demand an exact number of open dialogs.
    if (qobject_cast<TForm*>(w)) found.push_back(w);
  }
  return found;
}

// Called between steps that count text windows by caption: one left open by an earlier step would
// be counted again in the next.
void CloseTextWindows() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TFTextEditor*>(w) && w->isVisible()) w->close();
}

// The name is looked up in the model at each call, so the result is nullptr once the object is
// deleted or renamed. Tests use that to prove a deletion; those that dereference the result at
// once rely on the name being there.
TGeomObject* Object(TGammaProblem& problem, const std::string& name) {
  return AsClass<TGeomObject>(problem.GeometryModel()->FindObjectByName(name));
}

// Needs a main form that has made its inspector, since the pointer is dereferenced at once.
TFInspector& Inspector() { return *TMainMenuVeltra::MainInspector(); }
TGeomSelection& Picking() { return GeometrySelection(); }

// A pick ray straight down through (x, y) and a click: the candidate nearest to
// the ray is acted on.
void PickAt(TFloat x, TFloat y) {
  TOGLScreen& screen = TMainMenuVeltra::MainScreenWindow()->Screen();
  // A failed ASSERT leaves PickAt only, not the test that called it: the failure is recorded and
  // the test goes on without the click.
  ASSERT_TRUE(screen.MoveHandler) << "no pick is running";
  // The ray starts at z = 100, above the points and planes the tests build (P2 is the highest at z
  // = 5). PickAt(5, 5) passes exactly through P2 (5, 5, 5), while P1 at the origin is about 7.07
  // away from the ray, so P2 wins between the two.
  TVector base{x, y, 100}, direction{0, 0, -1};
  // The move has to come first: it settles which candidate lies under the ray. The click acts on
  // that candidate, which is why its own coordinates can stay 0, 0.
  screen.MoveHandler(base, direction);
  ASSERT_TRUE(screen.ClickHandler);
  screen.ClickHandler(0, 0);
}

// Dialog is compared with the class name from Qt's meta-object, so it has to carry the namespace,
// as in "veltra::TFPoint".
struct TDialogEntry {
  const char* Action;
  const char* Dialog;
};

// Each entry in turn, with the inspector shown before: its one dialog opens
// non-modally, alone.
void ExpectEachOpensItsDialog(TMainMenuY& form, const std::vector<TDialogEntry>& entries) {
  // The dialog of one entry is left open when the next entry is triggered. The demand for exactly
  // one window therefore also covers the closing of the previous dialog, and the order of the
  // entries decides which dialog replaces which.
  for (const TDialogEntry& c : entries) {
    SCOPED_TRACE(c.Action);
    // Shown anew for each entry, because the entry before has hidden it. Without this the check
    // that the command hides the inspector would pass even if the command did nothing.
    Inspector().show();
    form.Action(c.Action)->trigger();
    const auto windows = VisibleToolWindows(form);
    ASSERT_EQ(windows.size(), 1u) << "the dialog of the entry before was closed";
    EXPECT_STREQ(windows[0]->metaObject()->className(), c.Dialog);
    EXPECT_FALSE(windows[0]->isModal());
    EXPECT_FALSE(Inspector().isVisible());
    // The same entry again keeps the one dialog.
    form.Action(c.Action)->trigger();
    // This compares widget pointers, so a second dialog beside the first fails, and so does a
    // different one in its place.
    EXPECT_EQ(VisibleToolWindows(form), windows);
  }
}

// One plane is enough for all the entries: its corners and edges serve the commands that need
// points or lines, and the plane itself those that need a surface.
TEST_F(GeometryActions, CreationEntriesClearTheStageAndOpenTheirOneDialogNonModally) {
  PointsAndSurfaces(1);
  ExpectEachOpensItsDialog(*form, {
                                      {"ActionCreatePoint", "veltra::TFPoint"},
                                      {"ActionCreatePointAtLine", "veltra::TFPointAtLine"},
                                      {"ActionCreateStraightLine", "veltra::TFStraightLine"},
                                      {"ActionCreateParametricCurve", "veltra::TFCurve"},
                                      {"ActionLineOnSurface", "veltra::TFLineOnSurface"},
                                      {"ActionCreateParametricSurface", "veltra::TFSurface"},
                                      {"ActionCreateTwoLineSurface", "veltra::TFTwoLineSurface"},
                                      {"ActionCreateExtrudedSurafce", "veltra::TFExtrudedSurface"},
                                      {"ActionCreateSolid", "veltra::TFSolid"},
                                      {"ActionCreateCustomParametricSolid", "veltra::TFCreateCustomParametricSolid"},
                                      {"ActionCreateParametricSolid", "veltra::TFCreateParametricSolid"},
                                  });
}

// The test itself loads no boundary or measuring model, so these dialogs have to open on a
// geometry alone. The edit commands differ: without boundary or measuring objects they end
// silently, as the test of the failed guards shows.
TEST_F(GeometryActions, MeshAndMeasuringEntriesClearTheStageAndOpenTheirOneDialogNonModally) {
  PointsAndSurfaces(1);
  ExpectEachOpensItsDialog(*form,
                           {
                               {"ActionSingleSurfaceMesh", "veltra::TFSingleSurfaceMesh"},
                               {"ActionMultipleSurfaceMesh", "veltra::TFMultipleSurfaceMesh"},
                               {"ActionBoundaryUniformSurfaceMesh", "veltra::TFUniformSurfaceMesh"},
                               {"ActionCreateSolidSurfaceMesh", "veltra::TFUniformSolidSurfaceMesh"},
                               {"ActionZeroCurvatureSurfaceMesh", "veltra::TFZeroCurvatureSurfaceMesh"},
                               {"ActionZeroCurvatureSolidSurfaceMesh", "veltra::TFZeroCurvatureSolidSurfaceMesh"},
                               {"ActionRemoveRefreshSurfaceMesh", "veltra::TFSurfaceMeshRefreshRemove"},
                               {"ActionMeasuringSourcesAdd", "veltra::TFMeasuringCreateSources"},
                               {"ActionMeasuringDetectorsAdd", "veltra::TFMeasuringCreateDetectors"},
                               {"ActionMeasuringSourcesDelete", "veltra::TFMeasuringDeleteSources"},
                               {"ActionMeasuringDetectorsDelete", "veltra::TFMeasuringDeleteDetectors"},
                           });
}

// A mesh command may take minutes: it runs behind the program's wait window with the main windows
// and its dialog held, and the window goes once the mesh is made. The look is taken while the
// command runs (the GUI thread keeps serving events then) and after it.
TEST_F(GeometryActions, AMeshCommandRunsBehindTheWaitWindowWhichGoesOnceTheMeshIsMade) {
  TScopedWindowHooks hooks(QtWindowHooks());  // as the program runs: the wait serves the GUI's events
  TGammaProblem* problem = PointsAndSurfaces(1);
  // The mesh goes into the boundary model, and meshes() reads its count from there, so the model
  // has to be loaded before the command runs.
  ASSERT_TRUE(problem->LoadBoundaryModel());
  // S1 is the only surface and the only one selected, hence the single mesh expected at the end.
  Object(*problem, "S1")->SetSelected(true);
  Action("ActionBoundaryUniformSurfaceMesh")->trigger();
  auto* dialog = qobject_cast<TFUniformSurfaceMesh*>(VisibleToolWindows(*form).at(0));
  ASSERT_NE(dialog, nullptr);
  dialog->LabeledEditCount->setText("20000");
  // Titles are returned instead of a number, so one comparison with {"Meshing"} checks both that a
  // single wait window is up and that it has the right caption.
  const auto waitWindows = [] {
    std::vector<std::string> titles;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TFWait*>(w) && w->isVisible()) titles.push_back(w->windowTitle().toStdString());
    return titles;
  };
  const auto meshes = [problem] {
    TBoundaryArray sets;
    return problem->BoundaryModel()->GetSurfaceElements(sets);
  };
  // The defaults are values that fail the checks further down: the enabled flags start as true,
  // the list of waits is empty and Meshes is -1. A field that the look does not fill cannot pass
  // by accident.
  struct TDuring {
    bool Looked = false, FormEnabled = true, DialogEnabled = true;
    std::vector<std::string> Waits;
    int Meshes = -1;
  } during;
  // Queued before the click, the zero timer fires as soon as events are served, which is inside
  // the wait that the click starts. It only records what it sees; the judging is done after the
  // command has returned.
  QTimer::singleShot(0, form, [&] {
    during.Looked = true;
    during.Waits = waitWindows();
    during.FormEnabled = form->isEnabled();
    during.DialogEnabled = dialog->isEnabled();
    during.Meshes = meshes();
  });
  dialog->CreateFrame1->ButtonCreatePlus->click();
  // Had the command blocked without serving events, the timer would fire only here, after the mesh
  // was made. Meshes would then be 1 instead of 0 and the check below would fail, so a late look
  // is not mistaken for a good one.
  QCoreApplication::processEvents();
  ASSERT_TRUE(during.Looked);
  EXPECT_EQ(during.Waits, std::vector<std::string>{"Meshing"});
  EXPECT_EQ(during.Meshes, 0) << "the look was taken while the command ran";
  EXPECT_FALSE(during.FormEnabled);
  EXPECT_FALSE(during.DialogEnabled);

  // What the command left posted is served first, so the checks that follow see the settled state
  // of the windows.
  ServePostedEvents();
  EXPECT_TRUE(waitWindows().empty());
  EXPECT_EQ(meshes(), 1);
  EXPECT_TRUE(form->isEnabled());
  EXPECT_TRUE(dialog->isEnabled());
  EXPECT_TRUE(dialog->isVisible());
  // RunWorkerTask refuses a new task while this is true, and plots are deferred. A flag left set
  // after the mesh would block later long commands and keep the screens from being redrawn.
  EXPECT_FALSE(WorkerTaskRunning());
}

TEST_F(GeometryActions, FailedGuardsEndSilentlyAndLeaveTheStageAsItWas) {
  struct Case {
    bool WithProblem;
    const char* Action;
  };
  // No problem; or a geometry of two points only: no objects of the entry's
  // kind, no boundary or measuring objects, nothing selected.
  const Case cases[] = {
      {false, "ActionCreateCustomParametricSolid"},
      {false, "ActionCreateParametricSolid"},
      {false, "ActionPickGeometryObjects"},
      {false, "ActionSelectByPickObjects"},
      {false, "ActionGeometryStatistics"},
      {false, "ActionMeasuringSourcesAdd"},
      {false, "ActionGeometryPickEdit"},
      {false, "ActionDestroyGeometry"},
      {true, "ActionEditLines"},
      {true, "ActionDeleteSurfaces"},
      {true, "ActionPickSolids"},
      {true, "ActionSelectByPickLines"},
      {true, "ActionEditSurfaceMesh"},
      {true, "ActionBoundaryIncreaseMesh"},
      {true, "ActionMeasuringSourcesEdit"},
      {true, "ActionMeasuringDetectorsEdit"},
      {true, "ActionSelectedGeometryDetails"},
      {true, "ActionBoundaryStatistics"},
  };
  // Installed for the whole loop, so a box shown by one of the entries is recorded and caught by
  // the check on empty records at the end.
  TScriptedPrompts prompts;
  // The entries without a problem come first; the others share one problem,
  // which none changes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Action);
    if (c.WithProblem && !ProblemManager()->ProblemExists()) PointsAndSurfaces(0);
    // A command that passes its guard may clear the stage and hide the inspector. With the
    // inspector visible beforehand, its staying visible shows that the command stopped early.
    Inspector().show();
    Action(c.Action)->trigger();
    EXPECT_TRUE(Inspector().isVisible());
    EXPECT_TRUE(VisibleToolWindows(*form).empty());
    EXPECT_FALSE(Picking().Selecting());
    // Qt flips a checkable action before its handler runs. A pick command that gives up therefore
    // has to take the check back itself, or the switch would claim a pick that was not started.
    EXPECT_FALSE(Action("ActionPickGeometryObjects")->isChecked());
    EXPECT_FALSE(Action("ActionSelectByPickObjects")->isChecked());
    if (c.WithProblem) {
      // The geometry holds P1 and P2 and nothing else, so 2 shows that the command neither added
      // nor removed an object.
      EXPECT_EQ(ProblemManager()->Problem()->GetGeometryBasicNumber(TGeomBasic::gbBase), 2);
    }
  }
  EXPECT_TRUE(prompts.Records().empty());
}

TEST_F(GeometryActions, AddModelFromFileAddsTheObjectsOrSaysItCouldNot) {
  TGammaProblem* problem = PointsAndSurfaces(1);
  const auto dir = std::filesystem::path(folder->Path());
  const std::string saved = (dir / "Parts.gmdl").string();
  // Taken before the save, edges and corners included; it is the number that adding the file later
  // has to bring back.
  const int objects = problem->GetGeometryBasicNumber(TGeomBasic::gbBase);
  ASSERT_TRUE(problem->SaveGeometryModelAs(saved));
  const std::string junk = (dir / "junk.gmdl").string();
  // The stream is a temporary and is closed at the end of this statement, so the text is in the
  // file before the command reads it.
  std::ofstream(junk) << "not a model";
  // The model is emptied so that later counts come from the added file alone: 0 after the
  // unreadable file and the cancelled dialog, then the full number after the good one.
  ASSERT_TRUE(problem->DestroyAllGeometryObjects());

  TScriptedPrompts prompts;
  prompts.Answer(TScriptedAnswer::Enter(junk));
  Action("ActionAddGeometry")->trigger();
  auto records = prompts.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Kind, TPromptKind::pkOpenFile);
  EXPECT_EQ(records[1].Kind, TPromptKind::pkMessageBox);
  EXPECT_EQ(records[1].Text, "Could not add model from file.");
  EXPECT_EQ(records[1].Icon, TPromptIcon::piInformation);
  EXPECT_EQ(problem->GetGeometryBasicNumber(TGeomBasic::gbBase), 0);

  // Earlier records are dropped, so each part counts only the boxes of its own command.
  prompts.Clear();
  prompts.Answer(TScriptedAnswer::Cancel());
  Action("ActionAddGeometry")->trigger();
  EXPECT_EQ(prompts.Records().size(), 1u) << "a cancelled dialog changes nothing";

  prompts.Clear();
  prompts.Answer(TScriptedAnswer::Enter(saved));
  Action("ActionAddGeometry")->trigger();
  // The file dialog is the only record: in the emptied model no name is taken, so no rename has to
  // be told.
  EXPECT_EQ(prompts.Records().size(), 1u);
  EXPECT_EQ(problem->GetGeometryBasicNumber(TGeomBasic::gbBase), objects);
  EXPECT_NE(Object(*problem, "S1"), nullptr);

  // Added again beside themselves, the objects are renamed, and the box the command shows names
  // each rename, as an open's box does.
  prompts.Clear();
  prompts.Answer(TScriptedAnswer::Enter(saved));
  Action("ActionAddGeometry")->trigger();
  records = prompts.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].Kind, TPromptKind::pkMessageBox);
  EXPECT_NE(records[1].Text.find("\"Name\" of \"S1 (2)\": \"S1\" read, \"S1 (2)\" used."), std::string::npos)
      << records[1].Text;
  // Exactly twice the first count: the renamed objects stand beside the old ones, and none was
  // replaced, merged or left out.
  EXPECT_EQ(problem->GetGeometryBasicNumber(TGeomBasic::gbBase), 2 * objects);
  EXPECT_NE(Object(*problem, "S1 (2)"), nullptr);
}

// A file whose solid is made of a material the problem lacks: the command names the solid and the
// material before it adds anything, and adds nothing unless told to.
TEST_F(GeometryActions, AddModelFromFileAsksFirstOfASolidWhoseMaterialTheProblemLacks) {
  TGammaProblem* problem = PointsAndSurfaces(0);
  ASSERT_TRUE(problem->LoadMaterialModel());
  auto* box = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"1", "1", "1"});
  box->SetName("Crate");
  box->SetMaterialName("Unobtainium");
  // From here on the test leaves the box to the problem. It goes with the other objects in
  // DestroyAllGeometryObjects, after the file has been written.
  ASSERT_TRUE(problem->AddExternalGeometryObject(box));
  const std::string saved = (std::filesystem::path(folder->Path()) / "Parts.gmdl").string();
  ASSERT_TRUE(problem->SaveGeometryModelAs(saved));
  ASSERT_TRUE(problem->DestroyAllGeometryObjects());

  // No has to come before Yes. Declining leaves the model empty, so the count of 0 holds and
  // "Crate" is still a free name when Yes adds it.
  for (const TPromptAnswer answer : {TPromptAnswer::paNo, TPromptAnswer::paYes}) {
    SCOPED_TRACE(answer == TPromptAnswer::paYes ? "Yes" : "No");
    TScriptedPrompts prompts;
    prompts.Answer(TScriptedAnswer::Enter(saved));
    prompts.Answer(TScriptedAnswer::Press(answer));
    Action("ActionAddGeometry")->trigger();
    const auto records = prompts.Records();
    // A lower bound only: the file dialog and the question are certain in both rounds, while after
    // Yes the command may show further boxes. After No exactly two are demanded below.
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[1].Kind, TPromptKind::pkMessageBox);
    EXPECT_EQ(records[1].Icon, TPromptIcon::piQuestion);
    EXPECT_NE(records[1].Text.find("\"Crate\""), std::string::npos) << records[1].Text;
    EXPECT_NE(records[1].Text.find("Unobtainium"), std::string::npos) << records[1].Text;
    if (answer == TPromptAnswer::paNo) {
      EXPECT_EQ(records.size(), 2u) << "declined, the command shows nothing more";
      EXPECT_EQ(problem->GetGeometryBasicNumber(TGeomBasic::gbBase), 0);
    } else {
      EXPECT_NE(Object(*problem, "Crate"), nullptr);
    }
  }
}

TEST_F(GeometryActions, EditGivesTheSelectedObjectsInMultiModeOrAllOfTheKind) {
  TGammaProblem* problem = PointsAndSurfaces(5);
  TFrameInspector& frame = *Inspector().FrameInspector;

  // Starting outside multi mode makes it visible whether a command switches the mode. With nothing
  // selected the first edit gives all five surfaces and leaves it off; with S2 and S4 selected the
  // second gives those two and turns it on.
  frame.SetMultiMode(false);
  Action("ActionEditSurfaces")->trigger();
  EXPECT_EQ(Inspector().ObjectsNumber(), 5);
  EXPECT_FALSE(frame.MultiMode()) << "the mode is left as it was";
  EXPECT_TRUE(Inspector().isVisible());

  Object(*problem, "S2")->SetSelected(true);
  Object(*problem, "S4")->SetSelected(true);
  Action("ActionEditSurfaces")->trigger();
  EXPECT_EQ(Inspector().ObjectsNumber(), 2);
  EXPECT_TRUE(frame.MultiMode());

  // All kinds, none of them selected now.
  Object(*problem, "S2")->SetSelected(false);
  Object(*problem, "S4")->SetSelected(false);
  Action("ActionEditGeometryObjects")->trigger();
  // The total over all kinds, so points, edges and corners are inspected together with the
  // surfaces. Multi mode is still on from the step before.
  EXPECT_EQ(Inspector().ObjectsNumber(), problem->GetGeometryBasicNumber(TGeomBasic::gbBase));
  EXPECT_TRUE(frame.MultiMode()) << "the mode is left as it was";
}

// What the main screen shows, as its framebuffer holds it (not drawn anew for the reading).
QImage MainScreenPicture() {
  // Plots that wait in the event queue are served first; otherwise the picture could be older than
  // the last change.
  ServePostedEvents();
  return TMainMenuVeltra::MainScreenWindow()->Host->grabFramebuffer();
}

TEST_F(GeometryActions, AValueSomeOfSeveralSolidsRefuseLeavesTheScreenDrawnAsTheModelIs) {
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  auto* system = NewObject<TCartesianSystem>();
  system->SetTranslation({2, 0, 0});
  auto* second = NewGeomObject<TParametricParallelepiped>(system, TStringArray{"1", "1", "1"});
  Free(system);
  second->SetName("BOX2");
  ASSERT_TRUE(problem->AddExternalGeometryObject(second));
  Object(*problem, "BOX1")->SetSelected(true);
  second->SetSelected(true);
  Action("ActionEditSolids")->trigger();
  TFrameInspector& frame = *Inspector().FrameInspector;
  ASSERT_TRUE(frame.MultiMode());
  ASSERT_EQ(Inspector().ObjectsNumber(), 2);
  // The same fit is repeated before the last picture. Pictures can be compared pixel by pixel only
  // if both were drawn with the same view.
  form->FitAndPlotAll();
  const QImage before = MainScreenPicture();
  // Two null images compare as equal, so without this check the comparisons below would pass with
  // nothing drawn at all.
  ASSERT_FALSE(before.isNull());

  // BOX1 takes the name, BOX2 cannot take the name BOX1 now holds: both are given back.
  const TMultiObjectData& data = *frame.MultiData();
  // The row is searched by property name, so the test does not depend on the order of the rows. If
  // there is no such property, row ends equal to the number of properties and the assertion stops
  // the test before the row is used.
  int row = 0;
  while (row < data.GetPropertiesNumber() && data.Properties()[row]->Name != "Name") ++row;
  ASSERT_LT(row, data.GetPropertiesNumber());
  TScriptedPrompts prompts;
  frame.ApplyValue(row, "BOX9");
  ASSERT_EQ(prompts.Records().size(), 1u) << "the refusal is told";
  // BOX1 had already become BOX9 when BOX2 was refused. Finding it under its old name shows that
  // the accepted part of the edit was undone too.
  EXPECT_NE(Object(*problem, "BOX1"), nullptr);
  EXPECT_NE(Object(*problem, "BOX2"), nullptr);

  // This first picture is taken without a plot asked for by the test, so it shows what the refused
  // edit left on the screen. The second follows a fresh plot and shows the model. If only the
  // first differs, the screen is stale; if the second differs, the model was changed.
  const QImage after = MainScreenPicture();
  EXPECT_TRUE(after == before) << "the screen does not show the solids as they are";
  form->FitAndPlotAll();
  EXPECT_TRUE(MainScreenPicture() == before) << "the model is not as it was";
}

TEST_F(GeometryActions, PickObjectsSwitchesTheInformationPickOnAndOff) {
  TGammaProblem* problem = PointsAndSurfaces(2);
  QAction* all = Action("ActionPickGeometryObjects");

  const auto count = [problem](TGeomBasic basic) {
    return static_cast<std::size_t>(problem->GetGeometryBasicNumber(basic));
  };
  all->trigger();
  EXPECT_TRUE(Picking().Selecting());
  EXPECT_EQ(Picking().Candidates().size(), count(TGeomBasic::gbBase));
  EXPECT_TRUE(all->isChecked());

  all->trigger();
  EXPECT_FALSE(Picking().Selecting());
  EXPECT_FALSE(all->isChecked());

  // A kind restarts the pick for that kind and leaves the switch checked,
  // whatever it was.
  all->trigger();
  Action("ActionPickSurfaces")->trigger();
  EXPECT_TRUE(Picking().Selecting());
  EXPECT_EQ(Picking().Candidates().size(), 2u);
  EXPECT_TRUE(all->isChecked());
  Action("ActionPickPoints")->trigger();
  EXPECT_EQ(Picking().Candidates().size(), count(TGeomBasic::gbPoint));
  EXPECT_TRUE(all->isChecked());

  // No solids: the running pick is only cancelled.
  Action("ActionPickSolids")->trigger();
  // The fixture has no solids, so the command cancels the surface or point pick that was running
  // and starts no other.
  EXPECT_FALSE(Picking().Selecting());
  EXPECT_TRUE(all->isChecked());

  // A click during an information pick describes the object under the cursor.
  Action("ActionPickPoints")->trigger();
  TScriptedPrompts prompts;
  PickAt(5, 5);
  const auto records = prompts.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Kind, TPromptKind::pkHint);
  EXPECT_NE(records[0].Text.find("P2"), std::string::npos) << records[0].Text;
  EXPECT_FALSE(Object(*problem, "P2")->Selected()) << "an information pick selects nothing";

  // The problem goes while its pick runs: the pick ends with it.
  ProblemManager()->DestroyProblem();
  EXPECT_FALSE(Picking().Selecting());
}

TEST_F(GeometryActions, PickingToolsForgetTheMainScreenWhenItGoes) {
  PointsAndSurfaces(1);
  Action("ActionPickPoints")->trigger();
  // The window is deleted while a pick runs on it. Both selections have to drop their pointer to
  // its screen at that moment, because the next command cancels the pick through them.
  delete TMainMenuVeltra::MainScreenWindow();
  EXPECT_EQ(GeometrySelection().Screen(), nullptr);
  EXPECT_EQ(BoundarySelection().Screen(), nullptr);
  // The mesh dialogs cancel the running pick when they show: the gone screen is
  // not reached.
  Action("ActionSingleSurfaceMesh")->trigger();
  EXPECT_EQ(VisibleToolWindows(*form).size(), 1u);
}

TEST_F(GeometryActions, AProblemThatGoesUnderAnOpenCreationDialogLeavesNoObjectsOnOffer) {
  PointsAndSurfaces(1);
  Action("ActionCreateStraightLine")->trigger();
  ASSERT_FALSE(Picking().Candidates().empty()) << "the dialog offers the points to pick from";
  // The dialog is still open here, so the candidates have to be withdrawn by the end of the
  // problem and not by the closing of the dialog.
  ProblemManager()->DestroyProblem();
  EXPECT_TRUE(Picking().Candidates().empty());
}

// Deletes the selected points through the delete dialog's "Delete+", as the user does while a pick
// runs on the main screen.
void DeleteSelectedPointsWithTheDialog(TMainMenuY& form) {
  form.Action("ActionDeletePoints")->trigger();
  const auto windows = VisibleToolWindows(form);
  ASSERT_EQ(windows.size(), 1u);
  auto* dialog = qobject_cast<TFDeleteGeometry*>(windows[0]);
  ASSERT_NE(dialog, nullptr);
  dialog->CreateFrame1->ButtonCreatePlus->click();
  // Closed so that the next call again finds exactly one tool window.
  dialog->close();
}

// Only addresses are compared and the object itself is not read, so this may be asked about a
// point that has already been freed.
bool OnOffer(const TGeomSelection& selection, const TGeomObject* object) {
  const TGeomObjectArray& offered = selection.Candidates();
  return std::find(offered.begin(), offered.end(), object) != offered.end();
}

TEST_F(GeometryActions, ObjectsDeletedUnderARunningPickLeaveIt) {
  TGammaProblem* problem = PointsAndSurfaces(1);
  TScriptedPrompts prompts;  // the information pick's hints
  // The picks share one candidate list: select by pick, the information pick, edit by pick.
  for (const char* pick : {"ActionSelectByPickPoints", "ActionPickPoints", "ActionGeometryPickEdit"}) {
    SCOPED_TRACE(pick);
    // Each round deletes P2, so the later rounds need it made again at the same place, where
    // PickAt(5, 5) will aim.
    if (!Object(*problem, "P2")) {
      ASSERT_TRUE(problem->CreatePoint("P2", "5", "5", "5", ""));
    }
    Action(pick)->trigger();
    TGeomObject* p2 = Object(*problem, "P2");
    ASSERT_TRUE(OnOffer(Picking(), p2));
    p2->SetSelected(true);
    DeleteSelectedPointsWithTheDialog(*form);
    // After this p2 serves only as an address to search for; it must not be dereferenced any more.
    ASSERT_EQ(Object(*problem, "P2"), nullptr);
    EXPECT_FALSE(OnOffer(Picking(), p2)) << "the freed point is no candidate any more";
    EXPECT_TRUE(Picking().Selecting()) << "the other objects stay on offer";
    // If the freed point were still listed, it would lie at distance 0 from this ray and be the
    // candidate that the click reaches.
    PickAt(5, 5);  // the cursor over where the point was
    // Ends the pick that is still running, so the next round starts its own from a clean state.
    Picking().CancelSelection();
  }
}

// Edit by Pick keeps running while the delete dialog is open and refills the inspector, which the
// dialog emptied when it opened.
TEST_F(GeometryActions, TheInspectorLetsGoOfObjectsDeletedOrUnloadedUnderIt) {
  struct Case {
    const char* How;
    bool DialogFirst;
    std::function<void(TGammaProblem&, TMainMenuY&)> Go;
  };
  const Case cases[] = {
      {"deleted", true,
       [](TGammaProblem& p, TMainMenuY& f) {
         Object(p, "P2")->SetSelected(true);
         const auto windows = VisibleToolWindows(f);
         ASSERT_EQ(windows.size(), 1u);
         qobject_cast<TFDeleteGeometry*>(windows[0])->CreateFrame1->ButtonCreatePlus->click();
       }},
      {"unloaded", false, [](TGammaProblem& p, TMainMenuY&) { ASSERT_TRUE(p.UnLoadGeometryModel()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.How);
    TGammaProblem* problem = PointsAndSurfaces(1);
    // The dialog has to be open before the pick. Opened afterwards, it would empty the inspector
    // by itself, and the test would prove nothing about the deletion.
    if (c.DialogFirst) Action("ActionDeletePoints")->trigger();
    Action("ActionGeometryPickEdit")->trigger();
    PickAt(5, 5);
    ASSERT_EQ(Inspector().ObjectsNumber(), 1) << "the picked point is inspected";
    c.Go(*problem, *form);
    EXPECT_TRUE(WaitUntil([] { return Inspector().ObjectsNumber() == 0; }, 10000)) << "emptied from the event loop";
    Inspector().show();
    // Showing the properties makes the frame go back to what it inspects, so an object it still
    // held after the release would be reached here.
    Inspector().FrameInspector->ShowProperties(0);
    // The delete dialog is closed so that the next case starts without tool windows.
    for (QWidget* w : VisibleToolWindows(*form)) w->close();
  }
}

// The built-in tests and a solve free objects on their worker while the GUI thread serves its
// events: the pick and the inspector holding such an object hear of it on the GUI thread only.
TEST_F(GeometryActions, AnObjectFreedOnAWorkerLeavesThePickAndTheInspectorOnTheGuiThread) {
  TScopedWindowHooks hooks(QtWindowHooks());  // as the program runs: the wait serves the GUI's events
  TGammaProblem* problem = PointsAndSurfaces(1);
  Action("ActionGeometryPickEdit")->trigger();
  PickAt(5, 5);
  ASSERT_EQ(Inspector().ObjectsNumber(), 1) << "the picked point is inspected";
  TGeomObject* p2 = Object(*problem, "P2");
  ASSERT_TRUE(OnOffer(Picking(), p2));
  const std::thread::id gui = std::this_thread::get_id();
  std::vector<std::thread::id> toldOn;
  // A watch of the test's own notes the thread on which each notice of a freed object arrives.
  TGeomObjectWatch probe([&](const TGeomObject*) { toldOn.push_back(std::this_thread::get_id()); });
  p2->SetSelected(true);
  // The task succeeds only if exactly one point, the selected P2, was deleted. The object is freed
  // on the worker while this thread waits and serves events.
  EXPECT_TRUE(TSimplestThread::DoTaskWithThreadAndWait(
      [&] { return problem->DeleteSelectedGeometryBasics(TGeomBasic::gbPoint, true) == 1; }));
  // The notices may reach the GUI thread later than the end of the task, so both holders are
  // polled for up to ten seconds. OnOffer needs no more than the old address.
  EXPECT_TRUE(WaitUntil([&] { return !OnOffer(Picking(), p2) && Inspector().ObjectsNumber() == 0; }, 10000));
  // Without a single notice the loop below would have nothing to check and the test would pass
  // emptily.
  ASSERT_FALSE(toldOn.empty());
  for (std::thread::id told : toldOn) EXPECT_EQ(told, gui);
  EXPECT_TRUE(Picking().Selecting()) << "the other objects stay on offer";
  PickAt(5, 5);  // the cursor over where the point was
  Picking().CancelSelection();
}

TEST_F(GeometryActions, UnloadingAModelEndsThePicksThatOfferItsObjects) {
  MakeProblem(TLevel::Boundary);
  QAction* pick = Action("ActionBoundaryPick");
  pick->trigger();
  ASSERT_TRUE(BoundarySelection().Selecting());
  ASSERT_FALSE(BoundarySelection().Candidates().empty());
  Action("ActionUnloadBoundary")->trigger();
  EXPECT_FALSE(BoundarySelection().Selecting());
  EXPECT_TRUE(BoundarySelection().Candidates().empty());
  // The idle handler brings the switch in line with the pick. It is called directly, so the test
  // need not wait for the event loop to become idle.
  form->ApplicationEvents1Idle();
  EXPECT_FALSE(pick->isChecked()) << "checked only while its pick runs";
  // A new problem unfocuses what the pick offered: nothing freed is left to reach.
  ProblemManager()->DestroyProblem();
}

TEST_F(GeometryActions, APickSwitchIsUncheckedWhenSomethingElseEndsItsPick) {
  PointsAndSurfaces(1);
  struct Case {
    const char* Switch;
    TGeomPickMode Mode;
  };
  for (const Case& c : {Case{"ActionPickGeometryObjects", TGeomPickMode::gpmInfo},
                        Case{"ActionSelectByPickObjects", TGeomPickMode::gpmSelect}}) {
    SCOPED_TRACE(c.Switch);
    QAction* toggle = Action(c.Switch);
    toggle->trigger();
    ASSERT_TRUE(toggle->isChecked());
    // The first idle call must leave a switch alone whose pick is running; the second, after the
    // dialog has ended the pick, must clear it.
    form->ApplicationEvents1Idle();
    EXPECT_TRUE(toggle->isChecked()) << "its pick runs";
    Action("ActionCreatePoint")->trigger();  // a creation dialog ends the pick
    form->ApplicationEvents1Idle();
    EXPECT_FALSE(toggle->isChecked());
    // A switch still checked would be turned off by this press and start nothing. Only because the
    // idle handler cleared it does a single press bring the pick back in its own mode.
    toggle->trigger();
    EXPECT_EQ(Picking().PickMode(), c.Mode) << "one press starts the pick again";
    EXPECT_TRUE(toggle->isChecked());
    // Ends the pick again, so the next switch is tested with none running.
    toggle->trigger();
    for (QWidget* w : VisibleToolWindows(*form)) w->close();
  }
}

TEST_F(GeometryActions, SelectByPickSelectsOrUnselectsAsSelectUnselectIsChecked) {
  TGammaProblem* problem = PointsAndSurfaces(1);
  TGeomObject* p1 = Object(*problem, "P1");
  TGeomObject* p2 = Object(*problem, "P2");
  QAction* selectUnselect = Action("ActionSelectUnselect");
  ASSERT_TRUE(selectUnselect->isChecked());

  Action("ActionSelectByPickPoints")->trigger();
  EXPECT_TRUE(Action("ActionSelectByPickObjects")->isChecked());
  PickAt(5, 5);
  EXPECT_TRUE(p2->Selected());
  EXPECT_FALSE(p1->Selected());

  // Changed while the pick for points is still running: selectvalue follows at once, without a
  // restart of the pick.
  selectUnselect->trigger();
  EXPECT_FALSE(selectUnselect->isChecked());
  EXPECT_FALSE(Picking().selectvalue());
  Action("ActionSelectByPickPoints")->trigger();
  // The same click as before, now on a P2 that is already selected, so a pick that still selected
  // would leave it as it is and be noticed.
  PickAt(5, 5);
  EXPECT_FALSE(p2->Selected()) << "the pick unselects while Select/Unselect is unchecked";

  // The kind entry checked the switch: the switch now ends the mode, then
  // starts it for all kinds.
  QAction* all = Action("ActionSelectByPickObjects");
  all->trigger();
  EXPECT_FALSE(Picking().Selecting());
  EXPECT_FALSE(all->isChecked());
  all->trigger();
  EXPECT_TRUE(Picking().Selecting());
  EXPECT_EQ(Picking().Candidates().size(),
            static_cast<std::size_t>(problem->GetGeometryBasicNumber(TGeomBasic::gbBase)));
  EXPECT_TRUE(all->isChecked());
  all->trigger();
  EXPECT_FALSE(Picking().Selecting());
  EXPECT_FALSE(all->isChecked());
}

TEST_F(GeometryActions, DeleteOpensTheDialogForTheKindAndDestroyAllAsksNothing) {
  TGammaProblem* problem = PointsAndSurfaces(1);
  Action("ActionDeletePoints")->trigger();
  const auto windows = VisibleToolWindows(*form);
  ASSERT_EQ(windows.size(), 1u);
  auto* dialog = qobject_cast<TFDeleteGeometry*>(windows[0]);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Basic(), TGeomBasic::gbPoint);
  // The open dialog is kept and only switched to the new kind, so the pointer taken above stays
  // valid and reports gbSurface.
  Action("ActionDeleteSurfaces")->trigger();
  EXPECT_EQ(dialog->Basic(), TGeomBasic::gbSurface);
  EXPECT_EQ(VisibleToolWindows(*form).size(), 1u);

  TScriptedPrompts prompts;
  // Started so that destroying the geometry has a running pick to end.
  Action("ActionPickGeometryObjects")->trigger();
  Action("ActionDestroyGeometry")->trigger();
  EXPECT_EQ(problem->GetGeometryBasicNumber(TGeomBasic::gbBase), 0);
  EXPECT_FALSE(Picking().Selecting());
  EXPECT_TRUE(prompts.Records().empty());
}

TEST_F(GeometryActions, DetailsAndStatisticsGoIntoTextWindows) {
  TGammaProblem* problem = MakeProblem(TLevel::Measuring);
  // The details command works on selected objects and opens nothing without a selection, so P2 is
  // selected first and its name is expected in the text.
  Object(*problem, "P2")->SetSelected(true);
  Action("ActionSelectedGeometryDetails")->trigger();
  auto details = TextWindows("Geom Object Details");
  ASSERT_EQ(details.size(), 1u);
  EXPECT_NE(details[0]->RichEdit->toPlainText().toStdString().find("P2"), std::string::npos);
  CloseTextWindows();

  // The Tag names the model: 1 geometry, 3 measuring; no boundary model here,
  // so no window.
  struct Case {
    const char* Action;
    bool Shown;
  };
  for (const Case& c : {Case{"ActionGeometryStatistics", true}, Case{"ActionMeasuringStatistics", true},
                        Case{"ActionBoundaryStatistics", false}}) {
    SCOPED_TRACE(c.Action);
    Action(c.Action)->trigger();
    EXPECT_EQ(TextWindows("Statistics").size(), c.Shown ? 1u : 0u);
    CloseTextWindows();
  }
}

TEST_F(GeometryActions, SourcesAndDetectorsGoIntoTheInspector) {
  MakeProblem(TLevel::Measuring);
  for (const char* action : {"ActionMeasuringSourcesEdit", "ActionMeasuringDetectorsEdit"}) {
    SCOPED_TRACE(action);
    // Hidden before each command, so its being visible afterwards is the work of that command and
    // not of the one before.
    Inspector().hide();
    Action(action)->trigger();
    EXPECT_TRUE(Inspector().isVisible());
    // The problem holds one object of each sort; a command that gave sources and detectors
    // together would show 2.
    ASSERT_EQ(Inspector().ObjectsNumber(), 1);
  }
}

TEST_F(GeometryActions, SurfaceMeshesAreEditedAndPickedLikeGeometry) {
  TGammaProblem* problem = PointsAndSurfaces(3);
  ASSERT_TRUE(problem->LoadBoundaryModel());
  // S2 gets no mesh on purpose. The inspector must then hold 2 objects, which tells the meshes
  // apart from the 3 surfaces they lie on.
  for (const char* name : {"S1", "S3"})
    ASSERT_TRUE(problem->CreateSurfaceMesh(name, MeshElements, "Quad", "2", "2", "2", "2", "1", "1", "1", "1"));

  Action("ActionEditSurfaceMesh")->trigger();
  EXPECT_EQ(Inspector().ObjectsNumber(), 2);
  EXPECT_TRUE(Inspector().isVisible());

  Action("ActionBoundaryIncreaseMesh")->trigger();
  const auto windows = VisibleToolWindows(*form);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_STREQ(windows[0]->metaObject()->className(), "veltra::TFIncreaseBoundaryMesh");
  EXPECT_FALSE(Inspector().isVisible());
  windows[0]->close();

  QAction* pick = Action("ActionBoundaryPick");
  pick->trigger();
  EXPECT_TRUE(BoundarySelection().Selecting());
  EXPECT_TRUE(pick->isChecked());
  pick->trigger();
  EXPECT_FALSE(BoundarySelection().Selecting());
  EXPECT_FALSE(pick->isChecked());

  Action("ActionBoundarySelectUnselect")->trigger();
  EXPECT_FALSE(BoundarySelection().selectvalue());
  // Starting the pick must keep the value chosen by the switch: it was set to unselect just before
  // and still has to be so afterwards.
  Action("ActionBoundarySelectByPick")->trigger();
  EXPECT_TRUE(BoundarySelection().Selecting());
  EXPECT_FALSE(BoundarySelection().selectvalue());
  Action("ActionBoundarySelectUnselect")->trigger();

  // Here a boundary model with meshes is loaded, so the command that opened nothing in the test of
  // the text windows now opens its one window.
  Action("ActionBoundaryStatistics")->trigger();
  EXPECT_EQ(TextWindows("Statistics").size(), 1u);
  CloseTextWindows();
}

}  // namespace
}  // namespace veltra::testing
