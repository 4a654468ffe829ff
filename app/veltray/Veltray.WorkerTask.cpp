#include "Veltray.WorkerTask.h"

namespace veltra {
namespace {

// Touched on the GUI thread only: the task runner and the plot procedures live there.
struct TWorkerTaskState {
  bool Running = false;
  bool PlotOwed = false;
};

TWorkerTaskState& State() {
  static TWorkerTaskState state;
  return state;
}

}  // namespace

TWorkerTaskScope::TWorkerTaskScope() : fAcquired(!State().Running) { State().Running = true; }

TWorkerTaskScope::~TWorkerTaskScope() {
  if (fAcquired) State().Running = false;
}

bool RunWorkerTask(const std::string& title, const TSimplestThreadMethod& task) {
  // The wait window is not modal: a window the main form did not disable could try to start a
  // second task while the first uses the problem.
  const TWorkerTaskScope scope;
  if (!scope.Acquired()) return false;
  return TSimplestThread::DoTaskWithThreadAndWaitForm(title, task);
}

bool WorkerTaskRunning() { return State().Running; }

bool DeferPlotWhileWorking() {
  TWorkerTaskState& state = State();
  if (!state.Running) return false;
  state.PlotOwed = true;
  return true;
}

bool TakeDeferredPlot() {
  TWorkerTaskState& state = State();
  const bool owed = state.PlotOwed;
  state.PlotOwed = false;
  return owed;
}

}  // namespace veltra
