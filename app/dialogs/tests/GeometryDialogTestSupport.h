#pragma once
// What the geometry dialog tests share: a concrete problem with a geometry model in a temporary
// folder, made the dialogs' current problem, writing its information log into a file the tests
// read back; the class families the problem and its models need; and dialogs that are freed
// before the problem.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BVP.Problem.h"
#include "DialogTestKit.h"
#include "Log.h"
#include "UnitGraphObject.h"

namespace veltra::testing {

class TDialogProblem : public TPhysicalProblem {
  VELTRA_CLASS(TDialogProblem, TPhysicalProblem)
  TSolverClass SolverClass() const override;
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

class GeometryDialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The points P1 (0,0,0), P2 (1,0,0) and the straight line L1 between them.
  void AddPointsAndLine();
  // Log entries ("Level : text") written since the last Mark().
  std::vector<std::string> Entries() const;
  std::string LastEntry() const;
  void Mark();
  TGeomObject* Find(const std::string& name) const;
  int ObjectCount() const;

  // A dialog made as the main form makes it, freed before the problem.
  template <class T>
  T* Make() {
    T* form = CreateForm<T>();
    fForms.emplace_back(form);
    return form;
  }

  TScriptedPrompts prompts;
  std::filesystem::path dir;
  std::string logPath;
  TLog log;
  TDialogProblem* problem = nullptr;

 private:
  std::vector<std::unique_ptr<QWidget>> fForms;
  TCurrentProblemSource fPreviousSource;
  std::size_t fMark = 0;
};

}  // namespace veltra::testing
