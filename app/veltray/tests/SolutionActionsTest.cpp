// The solve, total solution, test and result commands of the main window, run as a user would:
// through the actions, with the worker tasks' wait windows and the message windows observed.

#include <QCheckBox>
#include <QApplication>
#include <QPointer>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QRect>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>
#include <ostream>
#include <string>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "SolutionTestSupport.h"
#include "GammaTestSupport.h"
#include "StoredSourceValues.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitFOGLVeltraScreenWindow.h"
#include "UnitFTotalGamma.h"
#include "UnitFrameApply.h"
#include "UnitFrameInspector.h"
#include "UnitInspector.h"
#include "Geometry.Elemented.h"
#include "Measuring.Sources.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Reflection.h"
#include "Results.h"
#include "Graphix.OGLHost.h"
#include "UnitFMessage.h"
#include "Veltray.TestsLink.h"
#include "Veltray.WorkerTask.h"
#include "Viziv.Test.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

// Holds a worker's solve until the GUI thread lets it go. The limit only keeps a broken test from
// hanging: the test then fails on what the GUI side saw.
class TSolveHold {
 public:
  bool Wait() {
    std::unique_lock lock(fLock);
    return fReleased.wait_for(lock, std::chrono::minutes(2), [this] { return fLetGo; });
  }
  void LetGo() {
    {
      std::lock_guard lock(fLock);
      fLetGo = true;
    }
    fReleased.notify_all();
  }
  bool LetGoDone() {
    std::lock_guard lock(fLock);
    return fLetGo;
  }

 private:
  std::mutex fLock;
  std::condition_variable fReleased;
  bool fLetGo = false;
};

class SolutionActionsTest : public SolutionTest {
 protected:
  void ExpectOneTaskWithMainWindowsDisabled(const std::string& title) {
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].Title, title);
    EXPECT_FALSE(waits[0].FormEnabled);
    EXPECT_FALSE(waits[0].ScreenEnabled);
    EXPECT_FALSE(waits[0].InspectorEnabled);
    ExpectMainWindowsEnabled();
  }
  void ExpectMainWindowsEnabled() {
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(TMainMenuVeltra::MainScreenWindow()->isEnabled());
    EXPECT_TRUE(TMainMenuVeltra::MainInspector()->isEnabled());
    EXPECT_FALSE(form->MainWindowsDisabled());
  }
  TFTotalSolution* OpenTotalSolution() {
    Trigger("ActionTotalSolution");
    auto* dialog = FindTopLevel<TFTotalSolution>("FTotalSolution");
    EXPECT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog && dialog->isVisible());
    return dialog;
  }
  // Shows the main screen and waits until it can draw.
  void ShowMainScreen() {
    TFOGLScreenWindow* screen = TMainMenuVeltra::MainScreenWindow();
    screen->show();
    ASSERT_TRUE(WaitUntil([screen] { return screen->Host->isValid(); }));
    ServePostedEvents();
  }
};

TEST_F(SolutionActionsTest, SolveOfAProblemThatCannotBeSolvedSaysFailedInRedAndGivesTheWindowsBack) {
  MakeEmptyProblem();
  Trigger("ActionSolve");
  ExpectOneTaskWithMainWindowsDisabled("Problem solution");
  const TShownMessage m = OnlyMessage();
  EXPECT_EQ(m.Caption, "Solution");
  EXPECT_EQ(m.Text, "Solution failed\nNo Solid in model") << "the first reason";
  EXPECT_FALSE(m.Success);
  EXPECT_NE(LogText().find("...SOLUTION FAILED."), std::string::npos) << "the reasons are in the log";
}

// A source whose activity is below 0, as a measuring file may hold it, is refused by the set-up:
// the end window gives that reason, where the engine would have failed every photon with none to
// read.
TEST_F(SolutionActionsTest, ASourceWhoseActivityIsNegativeIsRefusedWithItsReasonInTheEndWindow) {
  MakeSolvableProblem();
  ASSERT_TRUE(problem->MeasuringModelLoaded());
  ASSERT_FALSE(problem->MeasuringModel()->Sources().empty());
  TSource* source = problem->MeasuringModel()->Sources().front();
  StoreSourceValue(*source, "Activity", -0.5);
  Trigger("ActionSolve");
  const TShownMessage m = OnlyMessage();
  EXPECT_FALSE(m.Success);
  // The window breaks long lines at blanks.
  std::string text = m.Text;
  std::replace(text.begin(), text.end(), '\n', ' ');
  EXPECT_EQ(text, "Solution failed Activity INVALID for " + source->Name() + " : -0.5 (a number of 0 or more is needed)");
  EXPECT_EQ(LogText().find("Runs FAILED"), std::string::npos) << "no photon was run";
}

TEST_F(SolutionActionsTest, SolveOfASmallSceneSaysSucceededInSkyBlueAndStoresTrajectories) {
  MakeSolvableProblem();
  Trigger("ActionSolve");
  ExpectOneTaskWithMainWindowsDisabled("Problem solution");
  const TShownMessage m = OnlyMessage();
  EXPECT_EQ(m.Text, "Solution succeeded");
  EXPECT_TRUE(m.Success);
  EXPECT_EQ(problem->ResultsNumber(), 1);
}

TEST_F(SolutionActionsTest, WhileTheWorkerSolvesPlotsWaitAndNoSecondTaskStarts) {
  MakeEmptyProblem();
  ShowMainScreen();
  TSolveHold hold;
  problem->OnSolve = [&hold] { return hold.Wait(); };
  struct TDuring {
    bool Disabled = false, Running = false;
    int PlotsBefore = -1, PlotsAfterRequest = -1;
    std::size_t Waits = 0;
  } during;
  QTimer::singleShot(0, form, [&] {
    during.Disabled = !form->isEnabled() && !TMainMenuVeltra::MainScreenWindow()->isEnabled();
    during.Running = WorkerTaskRunning();
    during.PlotsBefore = problem->Plots;
    form->RePlotAll();
    TMainMenuVeltra::MainScreenWindow()->resize(333, 333);
    ServePostedEvents();
    during.PlotsAfterRequest = problem->Plots;
    // A shortcut reaching the solve command meanwhile must not start a second task.
    Trigger("ActionSolve");
    during.Waits = waits.size();
    hold.LetGo();
  });
  Trigger("ActionSolve");
  EXPECT_TRUE(hold.LetGoDone()) << "the GUI thread kept pumping while the worker ran";
  EXPECT_TRUE(during.Disabled);
  EXPECT_TRUE(during.Running);
  EXPECT_EQ(during.PlotsAfterRequest, during.PlotsBefore) << "nothing is drawn while the worker runs";
  EXPECT_EQ(during.Waits, 1u);
  EXPECT_EQ(OnlyMessage().Text, "Solution succeeded");
  EXPECT_EQ(problem->Plots, during.PlotsBefore + 1) << "the owed plots are drawn once afterwards";
  ExpectMainWindowsEnabled();

  // Without plot requests meanwhile a solve leaves the screens as they are.
  problem->OnSolve = [] { return false; };
  const int plots = problem->Plots;
  Trigger("ActionSolve");
  EXPECT_EQ(problem->Plots, plots);
}

// An extra screen window shares the main form's shortcuts (Ctrl+S, Ctrl+A ...): while the worker
// uses the problem it is disabled with the main windows, and given back afterwards.
TEST_F(SolutionActionsTest, ExtraScreenWindowsAreDisabledWhileTheWorkerSolves) {
  MakeEmptyProblem();
  Trigger("ActionNewScreen");
  Trigger("ActionNewScreen");
  std::vector<QPointer<TFOGLVeltraScreenWindow>> extra;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* screen = qobject_cast<TFOGLVeltraScreenWindow*>(w); screen && screen->isVisible()) extra.emplace_back(screen);
  ASSERT_EQ(extra.size(), 2u);
  extra[1]->setEnabled(false);  // one that was off before stays off
  TSolveHold hold;
  problem->OnSolve = [&hold] { return hold.Wait(); };
  bool enabledDuring = true;
  QTimer::singleShot(0, form, [&] {
    enabledDuring = extra[0]->isEnabled();
    hold.LetGo();
  });
  Trigger("ActionSolve");
  EXPECT_TRUE(hold.LetGoDone());
  EXPECT_FALSE(enabledDuring);
  EXPECT_TRUE(extra[0]->isEnabled());
  EXPECT_FALSE(extra[1]->isEnabled());
  ExpectMainWindowsEnabled();
  for (auto& w : extra) delete w.data();
}

TEST_F(SolutionActionsTest, AThrowingSolveIsReportedAsFailed) {
  MakeEmptyProblem();
  problem->OnSolve = []() -> bool { throw std::runtime_error("engine gone"); };
  Trigger("ActionSolve");
  EXPECT_EQ(OnlyMessage().Text, "Solution failed");
  ExpectMainWindowsEnabled();
}

TEST_F(SolutionActionsTest, TotalSolutionWindowStartsWithItsDefaultsAndKeepsTheUsersChoices) {
  MakeEmptyProblem();
  TFTotalSolution* dialog = OpenTotalSolution();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Total Solution");
  EXPECT_FALSE(dialog->CheckBoxSaveAll->isChecked());
  EXPECT_TRUE(dialog->CheckBoxLogFile->isChecked());
  EXPECT_FALSE(dialog->CheckBoxShutdown->isChecked());
  dialog->CheckBoxSaveAll->setChecked(true);
  dialog->CheckBoxLogFile->setChecked(false);
  dialog->FrameApply1->ButtonCancel->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(waits.empty()) << "Cancel runs nothing";

  EXPECT_EQ(OpenTotalSolution(), dialog) << "one window serves every use";
  EXPECT_TRUE(dialog->CheckBoxSaveAll->isChecked());
  EXPECT_FALSE(dialog->CheckBoxLogFile->isChecked());
}

struct TTotalCase {
  const char* name;
  bool solvable, save, shutdown, saveBlocked;
  const char* text;
};

void PrintTo(const TTotalCase& c, std::ostream* os) { *os << c.name; }

class TotalSolutionTest : public SolutionActionsTest, public ::testing::WithParamInterface<TTotalCase> {};

TEST_P(TotalSolutionTest, ReportsSolveAndSaveTogetherAndShutsDownWhenAskedWhateverTheOutcome) {
  const TTotalCase& c = GetParam();
  c.solvable ? MakeSolvableProblem() : MakeEmptyProblem();
  const fs::path problemFile = problem->GetFileName();
  // A folder where the problem file should go makes every save of it fail.
  if (c.saveBlocked) fs::create_directory(problemFile);
  TFTotalSolution* dialog = OpenTotalSolution();
  ASSERT_NE(dialog, nullptr);
  dialog->CheckBoxSaveAll->setChecked(c.save);
  dialog->CheckBoxLogFile->setChecked(true);
  dialog->CheckBoxShutdown->setChecked(c.shutdown);
  dialog->FrameApply1->ButtonApply->click();

  EXPECT_FALSE(dialog->isVisible());
  ExpectOneTaskWithMainWindowsDisabled("Total Solution");
  const TShownMessage m = OnlyMessage();
  EXPECT_EQ(m.Caption, "Solution");
  EXPECT_EQ(m.Text.substr(0, std::string(c.text).size()), c.text);
  EXPECT_EQ(m.Success, std::string(c.text) == "Total Solution succeeded");
  // A save that failed names the file and the reason.
  EXPECT_EQ(m.Text.find(problemFile.string()) != std::string::npos, c.save && c.saveBlocked) << m.Text;
  EXPECT_EQ(m.Text.find("Is a directory") != std::string::npos, c.save && c.saveBlocked) << m.Text;
  EXPECT_EQ(problem->TotalSolutionOptions().SaveAfter, c.save);
  EXPECT_TRUE(problem->TotalSolutionOptions().EnforceLogFile);
  EXPECT_EQ(fs::is_regular_file(problemFile), c.save && !c.saveBlocked);
  EXPECT_EQ(!shutdownCommands.empty(), c.shutdown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TotalSolutionTest,
    ::testing::Values(TTotalCase{"UnsolvableWithShutdown", false, false, true, false,
                                 "Total Solution failed\nNo Solid in model"},
                      TTotalCase{"SolvedAndSaved", true, true, false, false, "Total Solution succeeded"},
                      TTotalCase{"SolvedButTheSaveFails", true, true, false, true, "Total Solution failed"},
                      TTotalCase{"SolvedWithShutdown", true, false, true, false, "Total Solution succeeded"}),
    [](const ::testing::TestParamInfo<TTotalCase>& info) { return std::string(info.param.name); });

// What the set-up warned of reaches the end window, with where to read it; the information log
// that holds the warnings is hidden by default. A detector on the source's solid detects nothing,
// and a line above 1 MeV is in no detector's spectra: neither run is a plain success.
struct TWarnedCase {
  const char* name;
  bool lineAbove1MeV, detectorOnTheSource, total;
  const char* text;
};

void PrintTo(const TWarnedCase& c, std::ostream* os) { *os << c.name; }

class WarnedSolutionTest : public SolutionActionsTest, public ::testing::WithParamInterface<TWarnedCase> {};

TEST_P(WarnedSolutionTest, TheEndWindowSaysThatTheRunWarnedAndWhereTheWarningsAre) {
  const TWarnedCase& c = GetParam();
  MakeSolvableProblem();
  if (c.lineAbove1MeV)
    for (TSource* s : problem->MeasuringModel()->Sources()) s->SetEnergy(1332500);
  if (c.detectorOnTheSource) {
    TGeomObjectArray solids;
    problem->GeometryModel()->GetBasicObjects(TGeomBasic::gbSolid, solids);
    for (TGeomObject* solid : solids) solid->SetSelected(solid->Name() == "Source");
    ASSERT_TRUE(problem->CreateDetectors());
  }
  if (c.total) {
    TFTotalSolution* dialog = OpenTotalSolution();
    ASSERT_NE(dialog, nullptr);
    dialog->CheckBoxSaveAll->setChecked(false);
    dialog->CheckBoxShutdown->setChecked(false);
    dialog->FrameApply1->ButtonApply->click();
  } else {
    Trigger("ActionSolve");
  }
  EXPECT_EQ(OnlyMessage().Text, c.text);
  EXPECT_EQ(problem->ResultsNumber(), 1);
  // The three lines are read in full, above the window's button.
  for (TFMessage* shown : Messages()) {
    const QRect text = shown->LabelMessageText->geometry();
    EXPECT_LE(text.right(), shown->width());
    EXPECT_LE(text.bottom(), shown->ButtonClose->y());
  }

  // The next solve, refused before its set-up, does not show the warnings of this one.
  for (TFMessage* shown : Messages()) delete shown;
  problem->SetTotalGammaCount(0);
  Trigger("ActionSolve");
  EXPECT_EQ(OnlyMessage().Text, "Solution failed\nTotal Viziv count must be at least 1 (it is 0).");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WarnedSolutionTest,
    ::testing::Values(TWarnedCase{"LineAboveTheSpectraSolved", true, false, false,
                                  "Solution succeeded\nWith 1 warning, written in the information log:\n"
                                  "System > Log > Show Information Log Window"},
                      TWarnedCase{"DetectorOnTheSourceSolved", false, true, false,
                                  "Solution succeeded\nWith 1 warning, written in the information log:\n"
                                  "System > Log > Show Information Log Window"},
                      TWarnedCase{"BothInATotalSolution", true, true, true,
                                  "Total Solution succeeded\nWith 2 warnings, written in the information log:\n"
                                  "System > Log > Show Information Log Window"}),
    [](const ::testing::TestParamInfo<TWarnedCase>& info) { return std::string(info.param.name); });

// Histories the engine gave up count in no detector: the end window names how many beside the
// outcome. The problem's own solver runs the scene with one body more, which never lets a photon
// out.
TEST_F(SolutionActionsTest, TheEndWindowNamesHowManyHistoriesTheEngineGaveUp) {
  MakeSolvableProblem();
  AddCubeTo(*problem->GeometryModel(), "Endless", "Vacuum");
  problem->OnSolve = [this] {
    if (!problem->BeforeSolution() || !problem->LoadResultModel()) return false;
    TGammaSolver* solver = problem->Solver();
    const TEndlessSurfaces surfaces;
    TGammaSolveOptions options;
    options.GammaCount = 2;
    options.Step = 2;
    options.SpaceStep = 1e-6;
    options.ResultTrajectories = rtNoTrajectories;
    TParticleTrajectoryStatistic statistic{};
    return solver->PreSolve(problem->GeometryModel(), problem->MaterialModel(), &surfaces, problem->MeasuringModel()) &&
           solver->Solve(options, problem->GeometryModel(), nullptr, problem->ResultModel(), statistic) &&
           solver->PostSolve(statistic, true);
  };
  Trigger("ActionSolve");
  // The window wraps the long line: its breaks are read as the blanks they stand for.
  std::string shown = OnlyMessage().Text;
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  EXPECT_EQ(shown,
            "Solution succeeded "
            "2 of 2 histories FAILED: the engine gave up their photons, which crossed faces without end (a space step "
            "the coordinates do not resolve, or a surface the ray tracer answers wrongly); they count in no detector. "
            "With 1 warning, written in the information log: System > Log > Show Information Log Window");
  EXPECT_NE(LogText().find("2 of 2 histories FAILED"), std::string::npos);
}

// A solve the set-up refuses names the first reason in its end window: the information log that
// holds it is hidden by default.
struct TRefusedCase {
  const char* name;
  std::function<void(SolutionTest&, TProbeProblem*&)> make;
  const char* text;
};

void PrintTo(const TRefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedSolutionTest : public SolutionActionsTest, public ::testing::WithParamInterface<TRefusedCase> {
 public:
  TProbeProblem* Solvable() { return MakeSolvableProblem(); }
  TProbeProblem* Empty() { return MakeEmptyProblem(); }
};

TEST_P(RefusedSolutionTest, TheEndWindowNamesTheFirstReason) {
  const TRefusedCase& c = GetParam();
  c.make(*this, problem);
  Trigger("ActionSolve");
  const TShownMessage m = OnlyMessage();
  EXPECT_EQ(m.Text, c.text);
  EXPECT_FALSE(m.Success);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSolutionTest,
    ::testing::Values(
        TRefusedCase{"NoPhoton",
                     [](SolutionTest& t, TProbeProblem*& p) {
                       p = static_cast<RefusedSolutionTest&>(t).Solvable();
                       p->SetTotalGammaCount(0);
                     },
                     "Solution failed\nTotal Viziv count must be at least 1 (it is 0)."},
        TRefusedCase{"NoSolid",
                     [](SolutionTest& t, TProbeProblem*& p) { p = static_cast<RefusedSolutionTest&>(t).Empty(); },
                     "Solution failed\nNo Solid in model"},
        TRefusedCase{"NoMesh",
                     [](SolutionTest& t, TProbeProblem*& p) {
                       p = static_cast<RefusedSolutionTest&>(t).Solvable();
                       ASSERT_TRUE(p->RemoveSurfaceMesh(true));
                     },
                     "Solution failed\nNo Boundary elements for solid Source"}),
    [](const ::testing::TestParamInfo<TRefusedCase>& info) { return std::string(info.param.name); });

// A total solution that saved the problem leaves nothing to ask about: the close after it asks
// nothing. One that did not save asks as before.
struct TSavedCase {
  const char* name;
  bool save;
  Int64 photons;  // 0: the solve is refused, the save still happens
  bool asked;
};

void PrintTo(const TSavedCase& c, std::ostream* os) { *os << c.name; }

class TotalSolutionSaveTest : public SolutionActionsTest, public ::testing::WithParamInterface<TSavedCase> {};

TEST_P(TotalSolutionSaveTest, TheCloseAfterItAsksOnlyWhenTheRunDidNotSave) {
  const TSavedCase& c = GetParam();
  MakeSolvableProblem();  // made after the main form: the problem counts as changed
  problem->SetTotalGammaCount(c.photons);
  TFTotalSolution* dialog = OpenTotalSolution();
  ASSERT_NE(dialog, nullptr);
  dialog->CheckBoxSaveAll->setChecked(c.save);
  dialog->CheckBoxShutdown->setChecked(false);
  dialog->FrameApply1->ButtonApply->click();
  ASSERT_EQ(waits.size(), 1u);

  prompts->Clear();
  prompts->Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
  EXPECT_TRUE(form->QuerySaveChanges());
  const auto records = prompts->Records();
  EXPECT_EQ(!records.empty(), c.asked);
  if (!records.empty()) {
    EXPECT_EQ(records[0].Text, "Save changes to problem \"Scene\"?");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TotalSolutionSaveTest,
                         ::testing::Values(TSavedCase{"SolvedAndSaved", true, 500, false},
                                           TSavedCase{"FailedAndSaved", true, 0, false},
                                           TSavedCase{"SolvedNotSaved", false, 500, true}),
                         [](const ::testing::TestParamInfo<TSavedCase>& info) { return std::string(info.param.name); });

// A test manager that records how the windows stood while it ran.
class TRecordingTests : public TTestManagerLink {
 public:
  TRecordingTests(int count, TMainMenuY* form, bool throws) : fCount(count), fForm(form), fThrows(throws) {}
  int TestNumber() const override { return fCount; }
  void ExecutingTests(bool InMainThread) override {
    Runs.push_back(InMainThread);
    DisabledDuringRun = !fForm->isEnabled() && !TMainMenuVeltra::MainInspector()->isEnabled();
    // The solve's guard holds: no second task starts, and plots are owed rather than drawn.
    GuardedDuringRun = WorkerTaskRunning() && !RunWorkerTask("second", [] { return true; }) &&
                       DeferPlotWhileWorking();
    if (fThrows) throw std::runtime_error("test broke");
  }
  std::vector<bool> Runs;
  bool DisabledDuringRun = false;
  bool GuardedDuringRun = false;

 private:
  int fCount;
  TMainMenuY* fForm;
  bool fThrows;
};

TEST_F(SolutionActionsTest, ExecuteTestsWithoutTestsSaysSoAndRunsNothing) {
  ASSERT_NE(TestManagerLink(), nullptr) << "the built-in tests are the program's by default";
  for (int tests : {-1, 0}) {  // -1: no test manager at all
    SCOPED_TRACE(tests);
    prompts->Clear();
    if (tests < 0) UnregisterGammaTests();
    TRecordingTests* manager = nullptr;
    if (tests >= 0) {
      auto owned = std::make_unique<TRecordingTests>(tests, form, false);
      manager = owned.get();
      InstallTestManagerLink(std::move(owned));
    }
    Trigger("ActionTestExecute");
    const auto records = prompts->Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Kind, TPromptKind::pkMessageBox);
    EXPECT_EQ(records[0].Text, "No test found.");
    EXPECT_EQ(records[0].Icon, TPromptIcon::piInformation);
    if (manager) {
      EXPECT_TRUE(manager->Runs.empty());
    }
    ExpectMainWindowsEnabled();
    RegisterGammaTests();
  }
}

TEST_F(SolutionActionsTest, ExecuteTestsRunsOffTheMainThreadAndGivesTheWindowsBackEvenAfterAnException) {
  for (bool throws : {false, true}) {
    SCOPED_TRACE(throws);
    prompts->Clear();
    auto owned = std::make_unique<TRecordingTests>(2, form, throws);
    TRecordingTests* manager = owned.get();
    InstallTestManagerLink(std::move(owned));
    Trigger("ActionTestExecute");
    EXPECT_EQ(manager->Runs, std::vector<bool>{false});
    EXPECT_TRUE(manager->DisabledDuringRun);
    EXPECT_TRUE(manager->GuardedDuringRun);
    EXPECT_FALSE(WorkerTaskRunning());
    ExpectMainWindowsEnabled();
    const auto records = prompts->Records();
    if (throws) {
      ASSERT_EQ(records.size(), 1u);
      EXPECT_NE(records[0].Text.find("test broke"), std::string::npos) << "the error report shows it";
    } else {
      EXPECT_TRUE(records.empty());
    }
  }
}

TEST_F(SolutionActionsTest, EditResultsHandsEveryResultToTheInspectorAndPlotResultsLeavesItAlone) {
  MakeResultProblem({{"A", {{{psSimple}}}}, {"A", {{{psDetected}}}}, {"B", {{{psSimple}}}}});
  TFInspector* inspector = TMainMenuVeltra::MainInspector();
  Trigger("ActionEditResults");
  EXPECT_TRUE(inspector->isVisible());
  EXPECT_EQ(inspector->FrameInspector->ObjectsNumber(), 3) << "results that share a name are all given";

  TModalScript modal;
  QStringList styles;
  QString chosen;
  modal.Next([&](TModalRun& run) {
    auto* list = run.Form().findChild<QComboBox*>("ComboBoxPlotStyle");
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); ++i) styles << list->itemText(i);
    chosen = list->currentText();
    run.Press("ButtonCancel");
  });
  Trigger("ActionPlotResults");
  EXPECT_EQ(modal.Runs(), 1);
  EXPECT_TRUE(modal.Failures().empty());
  EXPECT_EQ(inspector->FrameInspector->ObjectsNumber(), 3);
  EXPECT_TRUE(inspector->isVisible());
  // A gamma problem's results are trajectories: their styles are offered, Color Track first chosen.
  QStringList trajectoryStyles;
  for (const std::string& s : TrajectoryPlotStyleNames()) trajectoryStyles << QString::fromStdString(s);
  EXPECT_EQ(styles, trajectoryStyles);
  EXPECT_EQ(chosen.toStdString(), "Color Track");
}

// A display number typed into the inspector as NaN or an infinity is refused in an error box naming
// the property and the result; the result and the row keep the old value.
TEST_F(SolutionActionsTest, EditResultsShowsTheRefusalOfANonFiniteNumberAndTheResultKeepsItsValue) {
  MakeResultProblem({{"A", {{{psSimple}}}}});
  TParticleTrajectories* result = Result("A");
  ASSERT_NE(result, nullptr);
  Trigger("ActionEditResults");
  TFrameInspector& frame = *TMainMenuVeltra::MainInspector()->FrameInspector;
  frame.SetMultiMode(false);
  ASSERT_EQ(frame.ObjectsNumber(), 1);
  frame.ShowProperties(0);
  QTableWidget* grid = frame.ValueListEditor1;
  const struct {
    const char* property;
    const char* typed;
  } cases[] = {{"LimitMin", "nan"}, {"VectorScaleValue", "inf"}, {"LimitMax", "-inf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.property);
    int row = -1;
    for (int i = 0; i < grid->rowCount(); ++i)
      if (grid->item(i, 0)->text().remove(' ').toStdString() == c.property) row = i;
    ASSERT_GE(row, 0);
    PPropInfo info = GetPropInfo(result, c.property);
    const std::string value = GetPropText(result, info);
    const QString shown = grid->item(row, 1)->text();
    prompts->Clear();
    grid->item(row, 1)->setText(c.typed);
    const auto records = prompts->Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Kind, TPromptKind::pkMessageBox);
    EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
    EXPECT_NE(records[0].Text.find("\"" + std::string(c.property) + "\" of \"A\" is not a finite number."),
              std::string::npos)
        << records[0].Text;
    EXPECT_EQ(GetPropText(result, info), value) << "the result keeps its value";
    EXPECT_EQ(grid->item(row, 1)->text(), shown) << "the row shows it again";
  }
}

TEST_F(SolutionActionsTest, EditResultsWithoutResultsLeavesTheInspectorAsItWas) {
  MakeEmptyProblem();
  TFInspector* inspector = TMainMenuVeltra::MainInspector();
  ASSERT_TRUE(form->ShowInInspector(problem->WorkingSpace()));
  Trigger("ActionEditResults");
  EXPECT_EQ(inspector->FrameInspector->ObjectsNumber(), 1);
}

}  // namespace
}  // namespace veltra::testing
