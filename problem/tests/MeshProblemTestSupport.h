#pragma once
// A concrete boundary problem with nothing of its own, for the tests of the boundary problem and
// of the windows that work on one. Each test program that uses it registers it once
// (VELTRA_BEGIN_CLASS(TMeshProblem) in one of its sources).

#include <string>

#include "BVP.Problem.h"
#include "Viziv.Solver.h"

namespace veltra::testing {

class TMeshProblem : public TBoundaryProblem {
  VELTRA_CLASS(TMeshProblem, TBoundaryProblem)
  TSolverClass SolverClass() const override { return TGammaSolver::StaticClass(); }
  std::string ProblemFileExtension() const override { return "gprm"; }
  std::string GetAnalysisName() const override { return "Test"; }
  bool IsAnalysisQuantity(TPhysicalQuantity q) const override { return q == pqRadiation; }
  TPhysicalQuantity AnalysisMainQuantity() const override { return pqRadiation; }
  bool IsValidAnalysis(const std::string& name) const override { return name == "Test"; }
  bool AnalysisRealized(const std::string& name) const override { return IsValidAnalysis(name); }
  void SelectAnalysis(const std::string&) override {}
  bool Solve() override { return false; }
  std::string DefaultAnalysis() const override { return "Test"; }
};

}  // namespace veltra::testing
