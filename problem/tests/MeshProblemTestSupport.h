#pragma once
// A concrete boundary problem with nothing of its own, for the tests of the boundary problem and
// of the windows that work on one. Each test program that uses it registers it once
// (VELTRA_BEGIN_CLASS(TMeshProblem) in one of its sources). Beside it, the element type that the
// meshing tests mesh with.

#include <string>

#include "BVP.Problem.h"
#include "Viziv.Solver.h"

namespace veltra::testing {

// The boundary element type of one node an element (the cheapest to mesh), as the mesh commands
// name it.
inline const std::string ConstantType = "Constant (1 node)";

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
