#pragma once
// The base of every problem's solver. The problem hands it its information log right after
// creating it, so every solver message lands in the one log of the problem manager.

#include "Reflection.h"

namespace veltra {

class TLog;

class TPhysicalSolver : public TPersistent {
  VELTRA_CLASS(TPhysicalSolver, TPersistent)

  // A class function, asked of a bare instance.
  virtual bool SupportParallel() const = 0;

  TLog* SolutionLog() const { return fSolutionLog; }
  void SetSolutionLog(TLog* value) { fSolutionLog = value; }

 protected:
  TLog* fSolutionLog = nullptr;  // not owned
};

// A problem creates its solver from this class reference.
using TSolverClass = TClass;

}  // namespace veltra
