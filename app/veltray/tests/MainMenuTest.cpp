// The main form's menu bar and the idle rules that enable and check its entries.
#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <map>
#include <set>

#include "Log.h"
#include "UnitFOGL3DViewer.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitInspector.h"
#include "VeltrayTestSupport.h"

namespace veltra::testing {
namespace {

using MainMenu = MainFormTest;

// Access-key marks stay in the result, so the expected captions below carry their '&' as well.
std::string Text(QAction* action) { return action->text().toStdString(); }

// Whole vectors are compared, so an entry that is added, dropped, renamed or moved in the bar or
// in the File menu fails the test.
TEST_F(MainMenu, BarHoldsTheMenusInOrderWithTheirSeparators) {
  std::vector<std::string> top;
  for (QAction* a : form->ActionMainMenuBar->actions()) top.push_back(Text(a));
  EXPECT_EQ(top, (std::vector<std::string>{"&File", "S&ystem", "&Problem", "G&eometry Model", "&Boundary Model",
                                           "&Measuring Model", "&Solution", "&Result Model", "&Help", "&Tools"}));
  // The File menu in full, separators as "-".
  std::vector<std::string> file;
  for (QAction* a : Action("ActionFile")->menu()->actions()) file.push_back(a->isSeparator() ? "-" : Text(a));
  EXPECT_EQ(file, (std::vector<std::string>{"&Open problem ...", "&Save problem", "S&ave problem as ...", "-", "&Exit"}));
  // The number of separators in each menu and submenu that has them.
  const std::map<std::string, int> separators = {
      {"ActionProblem", 6}, {"ActionGeometryCreate", 4}, {"ActionGeometryEdit", 2}, {"ActionGeometrySelect", 1},
      {"ActionGeometryDelete", 1}, {"ActionGeometryInformation", 1}, {"ActionGeometry", 1},
      {"ActionBoundaryCreate", 2}, {"ActionBoundaryEdit", 2}, {"ActionBoundarySelect", 1}, {"ActionBoundary", 1},
      {"ActionSolution", 1}, {"ActionResults", 2}, {"ActionHelp", 1}, {"ActionGraphics", 1}, {"ActionMeasuring", 0}};
  // A menu absent from the table is not checked. ActionMeasuring is listed with 0, so a separator
  // added there fails too.
  for (const auto& [menu, count] : separators) {
    int found = 0;
    // isSeparator() gives a bool, which adds 1 for a separator and 0 for an ordinary entry.
    for (QAction* a : Action(menu.c_str())->menu()->actions()) found += a->isSeparator();
    EXPECT_EQ(found, count) << menu;
  }
  EXPECT_EQ(Text(Action("ActionLogFile")), "&Brose Information Log File ...");
  EXPECT_NE(Action("ActionCreateExtrudedSurafce"), nullptr);
  // The form must be the QObject parent of its actions: the shortcut test below finds them through
  // form->findChildren.
  EXPECT_EQ(Action("ActionCreateExtrudedSurafce")->parent(), form);
}

TEST_F(MainMenu, ShortcutsAndTagsAsDesigned) {
  // The table is checked both ways. An action with a shortcut must be listed here with the same
  // key, and the count at the end must equal the table's 17 entries, so a listed action that lost
  // its shortcut fails as well. A new shortcut needs a new entry.
  const std::map<std::string, std::string> shortcuts = {
      {"ActionSave", "Ctrl+S"}, {"ActionGeometryPickEdit", "Ctrl+P"}, {"ActionSelectUnselect", "Ctrl+Z"},
      {"ActionSelectByPickObjects", "Ctrl+Q"}, {"ActionSelectSolidsByPick", "Ctrl+W"},
      {"ActionSelectByPickSurfaces", "Ctrl+E"}, {"ActionSelectByPickLines", "Ctrl+R"},
      {"ActionSelectByPickPoints", "Ctrl+T"}, {"ActionPickGeometryObjects", "Ctrl+A"},
      {"ActionPickSolids", "Ctrl+Alt+S"}, {"ActionPickSurfaces", "Ctrl+D"}, {"ActionPickLines", "Ctrl+F"},
      {"ActionPickPoints", "Ctrl+G"}, {"ActionBoundaryPickEdit", "Ctrl+L"}, {"ActionBoundarySelectUnselect", "Ctrl+X"},
      {"ActionBoundarySelectByPick", "Ctrl+B"}, {"ActionBoundaryPick", "Ctrl+V"}};
  int withShortcut = 0;
  for (QAction* a : form->findChildren<QAction*>()) {
    if (a->shortcut().isEmpty()) continue;
    ++withShortcut;
    const auto expected = shortcuts.find(a->objectName().toStdString());
    // This has to be an ASSERT, because the lines after it dereference the iterator.
    ASSERT_NE(expected, shortcuts.end()) << a->objectName().toStdString();
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromStdString(expected->second))) << expected->first;
    // With the window context a shortcut belongs to its window and not to the whole application.
    // That lets the 3D viewer have a Ctrl+S of its own, as a later test shows.
    EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut) << expected->first;
  }
  EXPECT_EQ(withShortcut, static_cast<int>(shortcuts.size()));
  // The tag is kept in the action's data(). An action without data also reads as 0, so the entry
  // that expects 0 passes whether the tag was set to 0 or not set at all.
  const std::map<std::string, int> tags = {{"ActionEditSolids", 4},     {"ActionCopyLines", 2},
                                           {"ActionSelectPoints", 1},   {"ActionDeleteSurfaces", 3},
                                           {"ActionPickSolids", 4},     {"ActionSelectSolidsByPick", 4},
                                           {"ActionGeometryStatistics", 1}, {"ActionBoundaryStatistics", 2},
                                           {"ActionMeasuringStatistics", 3}, {"ActionEditGeometryObjects", 0}};
  for (const auto& [name, tag] : tags) EXPECT_EQ(Action(name.c_str())->data().toInt(), tag) << name;

  QAction* fourLine = Action("ActionCreateFourLineSurface");
  EXPECT_FALSE(fourLine->isVisible());
  EXPECT_FALSE(fourLine->isEnabled());
  // Both toggles must start checked. The first trigger clears the mark and the second one restores
  // it, so the loop leaves them as it found them.
  for (const char* name : {"ActionSelectUnselect", "ActionBoundarySelectUnselect"}) {
    QAction* a = Action(name);
    EXPECT_TRUE(a->isCheckable() && a->isChecked()) << name;
    a->trigger();
    EXPECT_FALSE(a->isChecked()) << name;
    a->trigger();
    EXPECT_TRUE(a->isChecked()) << name;
  }
}

// Enabled entries after an idle pass, per level of the problem; entries not listed are disabled.
struct TIdleCase {
  // The level is handed to MakeProblem and also selects the case in CheckLevels.
  TLevel Level;
  // Object names of actions. Only names that are also in CheckLevels' governed list are compared,
  // so a name put here alone has no effect.
  std::set<std::string> Enabled;
};

// One table of cases serves three tests, which between them run each of its seven levels once.
class IdleRules : public MainFormTest {
 protected:
  // Runs the cases whose level is in the set. A level without a case in the table is passed over
  // silently, so a new level needs a case there as well as a test that names it.
  void CheckLevels(const std::set<TLevel>& levels);
};

// For each chosen level a fresh problem is built, one idle pass is run by a direct call, and each
// governed action is compared with the expected set. An action that is enabled but not expected
// fails just as one that is expected but disabled.
void IdleRules::CheckLevels(const std::set<TLevel>& levels) {
  // The 48 actions whose state is compared at each level. An entry that gets an idle rule must be
  // added here, or its state goes unchecked.
  const std::vector<std::string> governed = {
      "ActionSave", "ActionSaveAs", "ActionOptions", "ActionAnalysis", "ActionEditWorkingSpace",
      "ActionMaterialModelManager", "ActionLoadGeometryFrom", "ActionLoadBoundaryFrom", "ActionLoadMeasuringFrom",
      "ActionLoadResultFrom", "ActionLoadGeometry", "ActionUnloadGeometry", "ActionSaveGeometryAs",
      "ActionSaveGeometry", "ActionLoadBoundary", "ActionUnloadBoundary", "ActionSaveBoundaryAs",
      "ActionSaveBoundary", "ActionLoadMeasuring", "ActionUnloadMeasuring", "ActionSaveMeasuringAs",
      "ActionSaveMeasuring", "ActionLoadResult", "ActionUnloadResult", "ActionSaveResultAs", "ActionSaveResult",
      "ActionGeometryCreate", "ActionGeometryEdit", "ActionGeometrySelect", "ActionGeometryDelete",
      "ActionGeometryInformation", "ActionBoundaryCreate", "ActionBoundaryEdit", "ActionRemoveRefreshMesh",
      "ActionBoundarySelect", "ActionBoundaryInformation", "ActionMeasuringSources", "ActionMeasuringDetectors",
      "ActionMeasuringRefresh", "ActionMeasuringInformation", "ActionSolve", "ActionTotalSolution",
      "ActionCalculateResults", "ActionPlotResults", "ActionEditResults", "ActionPrintResults",
      "ActionDeleteResults", "ActionResultAdd"};
  // The 14 entries common to the levels that have a problem. Two of them, ActionLoadBoundary and
  // ActionLoadResult, are taken out again for the levels where that model is already loaded.
  const std::set<std::string> withProblem = {
      "ActionSave", "ActionSaveAs", "ActionOptions", "ActionAnalysis", "ActionEditWorkingSpace",
      "ActionMaterialModelManager", "ActionLoadGeometryFrom", "ActionLoadBoundaryFrom", "ActionLoadMeasuringFrom",
      "ActionLoadResultFrom", "ActionLoadBoundary", "ActionLoadResult", "ActionSolve", "ActionTotalSolution"};
  // The set is taken by value, so the named sets passed in stay unchanged for the next case.
  auto with = [&](std::set<std::string> extra) {
    extra.insert(withProblem.begin(), withProblem.end());
    return extra;
  };
  // ActionLoadMeasuring is part of this set, so it does not fit a level that already has a
  // measuring model; the Measuring and Results cases spell out their names instead.
  const std::set<std::string> geometryLoaded = {"ActionUnloadGeometry", "ActionSaveGeometryAs", "ActionSaveGeometry",
                                                "ActionGeometryCreate", "ActionLoadMeasuring"};
  // This must be applied outside with(), as the cases do: with() inserts the common entries, so a
  // name erased before it would come back. Erasing a name that is not in the set does nothing.
  auto without = [](std::set<std::string> a, const std::string& b) {
    a.erase(b);
    return a;
  };
  auto plus = [](std::set<std::string> a, const std::set<std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  // Geometry, for example, expects the 14 common entries, the 5 of geometryLoaded and 4 more: 23
  // enabled and the other 25 governed ones disabled. Results expects 44, which leaves only the
  // four plain load entries for geometry, boundary, measuring and result disabled.
  const std::vector<TIdleCase> cases = {
      {TLevel::None, {}},
      {TLevel::Empty, with({"ActionLoadGeometry", "ActionLoadMeasuring"})},
      {TLevel::EmptyGeometry, with(geometryLoaded)},
      {TLevel::Geometry, with(plus(geometryLoaded, {"ActionGeometryEdit", "ActionGeometrySelect",
                                                    "ActionGeometryDelete", "ActionGeometryInformation"}))},
      {TLevel::Boundary,
       without(with({"ActionUnloadGeometry", "ActionSaveGeometryAs", "ActionSaveGeometry", "ActionGeometryCreate",
             "ActionGeometryEdit", "ActionGeometrySelect", "ActionGeometryDelete", "ActionGeometryInformation",
             "ActionLoadMeasuring", "ActionUnloadBoundary", "ActionSaveBoundaryAs", "ActionSaveBoundary",
             "ActionBoundaryCreate", "ActionBoundaryEdit", "ActionRemoveRefreshMesh", "ActionBoundarySelect",
             "ActionBoundaryInformation"}),
               "ActionLoadBoundary")},
      {TLevel::Measuring,
       with({"ActionUnloadGeometry", "ActionSaveGeometryAs", "ActionSaveGeometry", "ActionGeometryCreate",
             "ActionGeometryEdit", "ActionGeometrySelect", "ActionGeometryDelete", "ActionGeometryInformation",
             "ActionUnloadMeasuring", "ActionSaveMeasuringAs", "ActionSaveMeasuring", "ActionMeasuringSources",
             "ActionMeasuringDetectors", "ActionMeasuringRefresh", "ActionMeasuringInformation"})},
      {TLevel::Results,
       without(without(with({"ActionUnloadGeometry", "ActionSaveGeometryAs", "ActionSaveGeometry",
                             "ActionGeometryCreate", "ActionGeometryEdit", "ActionGeometrySelect",
                             "ActionGeometryDelete", "ActionGeometryInformation", "ActionUnloadBoundary",
                             "ActionSaveBoundaryAs", "ActionSaveBoundary", "ActionBoundaryCreate", "ActionBoundaryEdit",
                             "ActionRemoveRefreshMesh", "ActionBoundarySelect", "ActionBoundaryInformation",
                             "ActionUnloadMeasuring", "ActionSaveMeasuringAs", "ActionSaveMeasuring",
                             "ActionMeasuringSources", "ActionMeasuringDetectors", "ActionMeasuringRefresh",
                             "ActionMeasuringInformation", "ActionUnloadResult", "ActionSaveResultAs",
                             "ActionSaveResult", "ActionCalculateResults", "ActionPlotResults", "ActionEditResults",
                             "ActionPrintResults", "ActionDeleteResults", "ActionResultAdd"}),
                       "ActionLoadBoundary"),
               "ActionLoadResult")},
  };
  for (const TIdleCase& c : cases) {
    if (levels.count(c.Level) == 0) continue;
    // The messages below give only the action's name; the trace adds the level, as a number.
    SCOPED_TRACE(static_cast<int>(c.Level));
    // The problem of the case before must go first, so that no model of it can affect this one.
    // The idle pass comes last, because it sets the states from the problem that exists when it
    // runs.
    ProblemManager()->DestroyProblem();
    MakeProblem(c.Level);
    form->ApplicationEvents1Idle();
    for (const std::string& name : governed)
      EXPECT_EQ(Action(name.c_str())->isEnabled(), c.Enabled.count(name) == 1) << name;
    // Entries without a rule stay enabled whatever the problem.
    for (const char* name : {"ActionOpen", "ActionNewProblem", "ActionLogShow", "ActionModelViewer", "ActionAbout",
                             "ActionExit", "ActionNewScreen", "ActionFile", "ActionGeometry"})
      EXPECT_TRUE(Action(name)->isEnabled()) << name;
  }
}

// At level None no governed entry may be enabled, not even the loading ones: these need a problem
// to load into.
TEST_F(IdleRules, WithoutObjectsOnlyLoadingAndCreatingAreOffered) {
  CheckLevels({TLevel::None, TLevel::Empty, TLevel::EmptyGeometry});
}

// The Boundary case has no measuring model and the Measuring case no boundary model, so each menu
// is shown to depend on its own model.
TEST_F(IdleRules, ObjectsOfAModelEnableItsEntries) {
  CheckLevels({TLevel::Geometry, TLevel::Boundary, TLevel::Measuring});
}

TEST_F(IdleRules, ResultsOfASolveEnableTheResultEntries) { CheckLevels({TLevel::Results}); }

// The idle pass enables the six add, edit and delete entries when a measuring model is there, but
// does not disable them when it goes. Only the parent entry is greyed then, and isEnabled() of a
// sub-entry does not reflect its parent.
TEST_F(MainMenu, MeasuringEntriesKeepTheirStatesBehindADisabledCategory) {
  const std::vector<std::string> measuringEntries = {
      "ActionMeasuringSourcesAdd", "ActionMeasuringSourcesEdit", "ActionMeasuringSourcesDelete",
      "ActionMeasuringDetectorsAdd", "ActionMeasuringDetectorsEdit", "ActionMeasuringDetectorsDelete"};
  // Switched off by hand first, so that finding them enabled afterwards proves that the idle pass
  // did it.
  for (const std::string& name : measuringEntries) Action(name.c_str())->setEnabled(false);
  TGammaProblem* problem = MakeProblem(TLevel::Measuring);
  form->ApplicationEvents1Idle();
  for (const std::string& name : measuringEntries) EXPECT_TRUE(Action(name.c_str())->isEnabled()) << name;
  ASSERT_TRUE(problem->UnLoadMeasuringModel());
  form->ApplicationEvents1Idle();
  EXPECT_FALSE(Action("ActionMeasuringSources")->isEnabled());
  for (const std::string& name : measuringEntries) EXPECT_TRUE(Action(name.c_str())->isEnabled()) << name;
}

// Runs the event loop as the program does, so that it waits and the idle pass runs.
void RunLoop(int milliseconds) {
  QEventLoop loop;
  // The loop is the timer's context object, so quit() is called on it when the time is up. Until
  // then exec() blocks whenever no event is pending, while a plain processEvents() would return
  // without waiting.
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// ActionSave serves as the probe. It is disabled by hand, and since the idle rules enable it for
// an Empty problem, it comes back only if an idle pass has run in the meantime.
TEST_F(MainMenu, IdlePassRunsWhenTheLoopWaitsButNotDuringAWorkerTask) {
  MakeProblem(TLevel::Empty);
  Action("ActionSave")->setEnabled(false);
  RunLoop(50);
  EXPECT_TRUE(Action("ActionSave")->isEnabled());
  // From here until EnableMainWindows the idle pass must leave the actions alone, so the probe
  // stays disabled through a full 50 ms of waiting.
  form->DisableMainWindows();
  Action("ActionSave")->setEnabled(false);
  RunLoop(50);
  EXPECT_FALSE(Action("ActionSave")->isEnabled());
  form->EnableMainWindows();
  RunLoop(50);
  EXPECT_TRUE(Action("ActionSave")->isEnabled());
}

// State goes both ways: the idle pass copies the log's setting to the check mark, and triggering
// the entry changes the log.
TEST_F(MainMenu, LogEntriesFollowTheLogAndSetIt) {
  TLog* log = ProblemManager()->InformationLog();
  // A known starting state, so that the trigger below has to turn writing on.
  log->SetWriteIntoFile(false);
  form->ApplicationEvents1Idle();
  EXPECT_FALSE(Action("ActionLogWriteFile")->isChecked());
  Action("ActionLogWriteFile")->trigger();
  EXPECT_TRUE(log->WriteIntoFile());
  form->ApplicationEvents1Idle();
  EXPECT_TRUE(Action("ActionLogWriteFile")->isChecked());
  // Nothing sets the drawer beforehand, so this relies on the log starting with it hidden. The
  // second trigger hides it again.
  Action("ActionLogShow")->trigger();
  EXPECT_TRUE(log->ShowDrawer());
  Action("ActionLogShow")->trigger();
  EXPECT_FALSE(log->ShowDrawer());
}

// Shortcuts follow the active window, which is the display's: these cases run alone.
class MainMenuInputFocus : public MainMenu {};

// Two windows each have an action on Ctrl+S. Qt triggers neither when a shortcut is ambiguous, so
// a count of exactly one on the right side shows that the key was resolved to a single action.
TEST_F(MainMenuInputFocus, TheViewersOwnCtrlSIsTheOnlyOneThatFires) {
  MakeProblem(TLevel::Empty);
  form->ApplicationEvents1Idle();
  int problemSaves = 0;
  QObject::connect(Action("ActionSave"), &QAction::triggered, [&] { ++problemSaves; });
  Action("ActionModelViewer")->trigger();
  TFOGL3DViewer* viewer = nullptr;
  for (TForm* f : TForm::ScreenForms())
    if (auto* v = qobject_cast<TFOGL3DViewer*>(f)) viewer = v;
  ASSERT_NE(viewer, nullptr);
  int viewerSaves = 0;
  QObject::connect(viewer->ActionSaveModel, &QAction::triggered, [&] { ++viewerSaves; });
  viewer->activateWindow();
  // Window shortcuts are matched against the active window, and activation is granted
  // asynchronously, so the key may be sent only after this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
  TScriptedPrompts prompts;  // the viewer's hint that it has no model
  QTest::keyClick(viewer, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(viewerSaves, 1);
  EXPECT_EQ(problemSaves, 0);

  TFOGLScreenWindow* screen = TMainMenuVeltra::MainScreenWindow();
  screen->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
  QTest::keyClick(screen, Qt::Key_S, Qt::ControlModifier);
  // The counters run on from the first half: the problem's goes from 0 to 1 here, while the
  // viewer's must stay at 1.
  EXPECT_EQ(problemSaves, 1) << "from the main screen Ctrl+S saves the problem";
  EXPECT_EQ(viewerSaves, 1);
  // Deleting the viewer also removes the connection whose lambda refers to the local viewerSaves.
  delete viewer;
}

TEST_F(MainMenuInputFocus, ShortcutsReachTheMainFormFromTheScreenButNotFromAnEdit) {
  // Set to a known state, so that one Ctrl+Z must leave it unchecked.
  Action("ActionSelectUnselect")->setChecked(true);
  TFOGLScreenWindow* screen = TMainMenuVeltra::MainScreenWindow();
  screen->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
  QTest::keyClick(screen, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(Action("ActionSelectUnselect")->isChecked()) << "Ctrl+Z from the main screen";

  // An edit with the focus keeps its own editing keys.
  auto* edit = new QLineEdit(TMainMenuVeltra::MainInspector());
  edit->setText("abc");
  edit->show();
  TMainMenuVeltra::MainInspector()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(TMainMenuVeltra::MainInspector()));
  // Focus is given after the window has become active, so that the keys below go to the edit.
  edit->setFocus();
  // All three keys are also shortcuts of the main form: Ctrl+A is ActionPickGeometryObjects,
  // Ctrl+X ActionBoundarySelectUnselect and Ctrl+Z ActionSelectUnselect. In the edit they must
  // select "abc", cut it to "" and bring "abc" back. setText clears the undo history, so the cut
  // is the one step to undo.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit->selectedText().toStdString(), "abc");
  QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(edit->text().toStdString(), "");
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit->text().toStdString(), "abc");
  // Had Ctrl+Z or Ctrl+X also reached the main form, its toggle would have flipped: this one would
  // be checked again and the boundary one unchecked.
  EXPECT_FALSE(Action("ActionSelectUnselect")->isChecked());
  EXPECT_TRUE(Action("ActionBoundarySelectUnselect")->isChecked());
  // The inspector is the edit's parent and would otherwise keep it; deleting a child takes it out
  // of its parent.
  delete edit;
}

}  // namespace
}  // namespace veltra::testing
