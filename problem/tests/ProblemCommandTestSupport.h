#pragma once
// A concrete problem with nothing of its own and a fixture that gives each test a fresh one in its
// own folder, writing into a log file the test reads back.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "BVP.Problem.h"
#include "Log.h"
#include "LogTestSupport.h"
#include "Physics.Materials.h"
#include "Viziv.Solver.h"

namespace veltra::testing {

class TCommandProblem : public TPhysicalProblem {
  VELTRA_CLASS(TCommandProblem, TPhysicalProblem)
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
  void GeometryObjectsRemoved(const TGeomObjectArray& objects) override { removed = objects; }
  TGeomObjectArray removed;
};

// An isotropic solid of the name among the problem's materials: a solid is made only of one of them.
inline void AddIsotropicMaterial(TPhysicalProblem& problem, const std::string& name) {
  auto* m = NewObject<TIsotropicSolid>();
  m->SetName(name);
  if (!problem.AddMaterial(m)) {
    Free(m);
    ADD_FAILURE() << "the material " << name;
  }
}

class ProblemCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("veltra_pcmd_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    logPath = dir.string() + ".log";
    std::filesystem::remove(logPath);
    log.SetWriteIntoDrawer(false);
    log.SetFileName(logPath);
    problem = new TCommandProblem;
    problem->Create("Box", dir.string());
    problem->SetInformationLog(&log);
  }
  void TearDown() override {
    Free(problem);
    log.SetWriteIntoFile(false);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::remove(logPath, ec);
  }
  // Log entries written since the mark.
  std::vector<std::string> Entries() const {
    const auto all = ReadLogEntries(logPath);
    return std::vector<std::string>(all.begin() + std::ptrdiff_t(std::min(mark, all.size())), all.end());
  }
  void AddMaterial(const std::string& name) { AddIsotropicMaterial(*problem, name); }
  std::string Last() const {
    const auto e = ReadLogEntries(logPath);
    return e.empty() ? std::string() : e.back();
  }

  std::filesystem::path dir;
  std::string logPath;
  TLog log;
  TCommandProblem* problem = nullptr;
  std::size_t mark = 0;
};

}  // namespace veltra::testing
