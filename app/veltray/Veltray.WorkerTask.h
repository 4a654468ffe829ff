#pragma once
// The long tasks of the main window (solve, total solution, duplicated-trajectory analysis) run on
// a worker thread behind a wait window while the GUI thread keeps pumping messages. The screen
// windows stay alive meanwhile: uncovered they show the picture they hold, but a resize or a
// notification would draw the problem that the worker is changing. So while a task runs, plots of
// the problem are not drawn but remembered, and the caller plots once after the task.

#include <string>

#include "Multithreading.h"

namespace veltra {

// Runs task behind a wait window captioned title (any exception in it gives False). Tasks do not
// nest: a second one while one runs is refused with False and never started.
bool RunWorkerTask(const std::string& title, const TSimplestThreadMethod& task);
bool WorkerTaskRunning();

// The same guard for a run that starts worker threads of its own (the built-in tests): while it
// lives no other task starts and plots are owed. Acquired() is False when a task ran already;
// such a scope holds nothing and the run must not start.
class TWorkerTaskScope {
 public:
  TWorkerTaskScope();
  ~TWorkerTaskScope();
  TWorkerTaskScope(const TWorkerTaskScope&) = delete;
  TWorkerTaskScope& operator=(const TWorkerTaskScope&) = delete;
  bool Acquired() const { return fAcquired; }

 private:
  bool fAcquired;
};

// For the problem's plot procedures: True while a task runs (the plot is then owed and must not
// be drawn), False when drawing may go ahead.
bool DeferPlotWhileWorking();
// True once for plots owed since the last call.
bool TakeDeferredPlot();

}  // namespace veltra
