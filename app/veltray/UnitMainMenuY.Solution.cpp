// The main form's solution, result and test commands. The long ones (solve, total solution,
// duplicated-trajectory analysis, tests) run the problem's work on a worker thread; meanwhile the
// main form, the main screen and the main inspector are disabled so that no command reaches the
// problem the worker is using, and afterwards a coloured message window says how it ended. Why it
// failed is in the logs the problem wrote.
#include <QPointer>

#include <cstddef>
#include <string>

#include "BVP.Problem.h"
#include "Projects.Manager.h"
#include "TextBlockFiles.h"
#include "UnitFDeleteResults.h"
#include "UnitFMessage.h"
#include "UnitFPlotResult.h"
#include "UnitFPrintResults.h"
#include "UnitFTotalGamma.h"
#include "UnitFTrajectoryAnalysis.h"
#include "UnitFrameApply.h"
#include "UnitInspector.h"
#include "UnitMainMenuY.h"
#include "Veltray.ProblemLink.h"
#include "Veltray.TestsLink.h"
#include "Veltray.UnsavedWork.h"
#include "Veltray.WorkerTask.h"
#include "Viziv.Problem.h"

namespace veltra {

namespace {

// The dialogs of these menus are made once for the whole run; the guard notices one that was
// freed (at the end of a test, or of the program) so that it is made again.
QPointer<TFTotalSolution> FormTotalSolution;
QPointer<TFTrajectoryAnalysis> FormTrajectoryAnalysis;
QPointer<TFPlotResult> FormPlotResult;
QPointer<TFPrintResults> FormPrintResults;
QPointer<TFDeleteResults> FormDeleteResults;

template <class T>
T* Prepared(TMainMenuVeltra& main, QPointer<T>& slot) {
  T* form = slot.data();
  main.PrepareForm(form);
  slot = form;
  return form;
}

// A result dialog works on whatever problem is current when it acts.
template <class T>
T* PreparedResultForm(TMainMenuVeltra& main, QPointer<T>& slot) {
  static TProblemResultOperations operations;
  T* form = Prepared(main, slot);
  form->SetOperations(&operations);
  return form;
}

// The problem manager's style preferences as they are now; nullptr without a manager.
const TResultStylePreferences* CurrentStylePreferences() {
  static TResultStylePreferences preferences;
  return ProblemManagerStylePreferences(preferences) ? &preferences : nullptr;
}

// Clearing the stage: the other tool windows and the inspector close (the inspector keeps what it
// shows).
void CloseToolWindows(TMainMenuVeltra& main, QWidget* exceptForm) { main.CloseSecondaryForms(exceptForm, true, false); }

// The main windows are enabled again however the task ended; plots asked for meanwhile are drawn
// once, when the caller does not re-plot anyway.
class TMainWindowsTask {
 public:
  explicit TMainWindowsTask(TMainMenuVeltra& main) : fMain(main) { fMain.DisableMainWindows(); }
  ~TMainWindowsTask() { fMain.EnableMainWindows(); }
  TMainWindowsTask(const TMainWindowsTask&) = delete;
  TMainWindowsTask& operator=(const TMainWindowsTask&) = delete;

 private:
  TMainMenuVeltra& fMain;
};

void PlotOwedPlots(TMainMenuVeltra& main) {
  if (TakeDeferredPlot()) main.RePlotAll();
}


// The end window's text of a solve: its outcome; why the set-up refused the run; how many
// histories the engine gave up; and when the solver warned, how many warnings and where they are.
// The information log is hidden by default, and a run that succeeded may still have counted
// nothing or less than it ran (a detector on a source's solid, a line above the detectors'
// spectra, histories given up).
std::string SolutionOutcome(const std::string& outcome, TPhysicalProblem* problem) {
  const auto* gamma = dynamic_cast<TGammaProblem*>(problem);
  std::string text = outcome;
  if (gamma && !gamma->SolutionRefusal().empty()) text += "\r" + gamma->SolutionRefusal();
  // Histories the engine gave up count in no detector: the spectra of a run that succeeded lack them.
  if (gamma && !gamma->SolutionFailedHistories().empty()) text += "\r" + gamma->SolutionFailedHistories();
  const std::size_t warnings = gamma ? gamma->SolutionWarnings().size() : 0;
  if (warnings == 0) return text;
  return text + "\r" + "With " + std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") +
         ", written in the information log:" + "\r" + "System > Log > Show Information Log Window";
}

}  // namespace

void TMainMenuY::ActionSolveExecute() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem || WorkerTaskRunning()) return;
  TidySecondaryForms(*this);
  bool ok = false;
  {
    TMainWindowsTask task(*this);
    ok = RunWorkerTask("Problem solution", [problem] { return problem->Solve(); });
  }
  ShowMessageWindow("Solution", SolutionOutcome(ok ? "Solution succeeded" : "Solution failed", problem), ok);
  PlotOwedPlots(*this);
}

void TMainMenuY::ActionTotalSolutionExecute() {
  TFTotalSolution* form = Prepared(*this, FormTotalSolution);
  TidySecondaryForms(*this, form);
  form->FrameApply1->AssignApply([this](QWidget* sender) { TotalSolutionApply(sender); });
  ShowPreparedForm(form, false);
}

void TMainMenuY::TotalSolutionApply(QWidget*) {
  TGammaProblem* problem = LinkedGammaProblem();
  if (!problem || !FormTotalSolution || WorkerTaskRunning()) return;
  const TTotalSolutionData data = FormTotalSolution->GetCalculationData();
  problem->SetTotalSolutionOptions(data.Options);
  bool ok = false;
  {
    TMainWindowsTask task(*this);
    ok = RunWorkerTask("Total Solution", [problem] { return problem->TotalSolution(); });
  }
  // A failed save is told in the end window, not in a box of its own: a box would wait for an
  // answer and keep the machine from switching off when the user asked for that.
  std::string outcome = SolutionOutcome(ok ? "Total Solution succeeded" : "Total Solution failed", problem);
  if (data.Options.SaveAfter && !problem->TotalSolutionSaved()) outcome += "\r" + FailedSaveText(*problem);
  ShowMessageWindow("Solution", outcome, ok);
  PlotOwedPlots(*this);
  // The user asked for it before leaving the machine alone: a failed solution still switches off.
  if (data.Shutdown) TApplicationManager::ShutDown();
}

void TMainMenuY::ActionAnalyseTrajectoriesExecute() {
  TFTrajectoryAnalysis* form = Prepared(*this, FormTrajectoryAnalysis);
  CloseToolWindows(*this, form);
  form->AssignAnalyse([this](QWidget* sender) { AnalyseDuplicatedTrajectories(sender); });
  ShowPreparedForm(form, false);
}

void TMainMenuY::AnalyseDuplicatedTrajectories(QWidget* Sender) {
  auto* dialog = qobject_cast<TFTrajectoryAnalysis*>(Sender);
  if (!dialog || WorkerTaskRunning()) return;
  FAnalyseData = dialog->GetAnalyseData();
  const std::string text = "Duplicated Trajectory Analysis ";
  TGammaProblem* problem = LinkedGammaProblem();
  bool ok = false;
  {
    TMainWindowsTask task(*this);
    dialog->setEnabled(false);
    // The worker reads its own copy: the field belongs to the GUI thread.
    const TAnalyseTrajectoryData data = FAnalyseData;
    ok = RunWorkerTask(text, [problem, data] {
      return problem && problem->AnalyseDuplicatedTrajectrories(data.ResultNames, data.WeakComparison, data.Mark,
                                                                 data.AnalyseState, data.MarkState);
    });
    dialog->setEnabled(true);
  }
  ShowMessageWindow("Trajectory Analysis", Outcome(text, ok), ok);
  TakeDeferredPlot();
  RePlotAll();
}

void TMainMenuY::ActionPlotResultsExecute() {
  CloseSecondaryForms(MainInspector(), false, false);
  TFPlotResult* form = PreparedResultForm(*this, FormPlotResult);
  form->SetStylePreferences(CurrentStylePreferences());
  ShowPreparedForm(form, true);
}

void TMainMenuY::ActionEditResultsExecute() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  TResultArray results;
  if (problem->GetResults(results) < 1) return;
  TidySecondaryForms(*this);
  TFInspector* inspector = MainInspector();
  if (!inspector) return;
  inspector->SetObjects(TObjectArray(results.begin(), results.end()), [this] { RePlotAll(); }, nullptr, nullptr);
  inspector->show();
}

bool TMainMenuY::RunMainWindowsTask(const std::string& title, const TSimplestThreadMethod& task) {
  if (WorkerTaskRunning()) return false;
  TMainWindowsTask windows(*this);
  return RunWorkerTask(title, task);
}

void TMainMenuY::ActionPrintResultsExecute() {
  if (!LinkedProblem()) return;
  TFPrintResults* form = PreparedResultForm(*this, FormPrintResults);
  form->AssignTaskRunner(
      [this](const std::string& title, const TSimplestThreadMethod& task) { return RunMainWindowsTask(title, task); });
  CloseToolWindows(*this, form);
  ShowPreparedForm(form, false);
}

void TMainMenuY::ActionDeleteResultsExecute() {
  if (!LinkedProblem()) return;
  TFDeleteResults* form = PreparedResultForm(*this, FormDeleteResults);
  CloseToolWindows(*this, form);
  ShowPreparedForm(form, true);
}

void TMainMenuY::ActionTestExecuteExecute() {
  if (WorkerTaskRunning()) return;
  TTestManagerLink* tests = TestManagerLink();
  if (!tests || tests->TestNumber() < 1) {
    Prompts().MessageBox("Information", "No test found.", TPromptIcon::piInformation, TPromptButtons::pbOk);
    return;
  }
  // The tests make problems of their own in place of the current one: asked about first, it comes back
  // afterwards as its files hold it, or none is open when it had no file.
  if (!QuerySaveChanges()) return;
  const TPhysicalProblem* had = LinkedProblem();
  const std::string file = had && FileExists(had->GetFileName()) ? had->GetFileName() : std::string();
  TidySecondaryForms(*this);
  // The tests' workers change the problem as a solve does: they run under the solve's guard, the
  // windows disabled and plots owed until the run ends. The windows come back also when a test
  // run ends in an exception; the exception then goes on to the command's error report.
  const auto after = [this, &file] {
    TProblemManagerLink& link = ProblemManagerLink();
    if (file.empty() || !link.OpenFileAnalized(file)) link.CloseProblem();
    TakeDeferredPlot();
    UpdateCaption();
    RePlotAll();
  };
  try {
    TMainWindowsTask task(*this);
    const TWorkerTaskScope guard;
    if (guard.Acquired()) tests->ExecutingTests(false);
  } catch (...) {
    after();
    throw;
  }
  after();
}

}  // namespace veltra
