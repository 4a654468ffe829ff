#pragma once
// The problems the mesh and measuring dialogs work on: a boundary problem (or a gamma problem) in
// a fresh folder of its own, made the dialogs' current problem, writing into a log file the test
// reads back.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "BVP.Problem.h"
#include "Log.h"
#include "LogTestSupport.h"
#include "MeshProblemTestSupport.h"
#include "Platform.Forms.h"
#include "UnitGraphObject.h"

namespace veltra::testing {

// A dialog owned by the application, as the main form makes it.
template <class T>
std::unique_ptr<T> Make() {
  return std::unique_ptr<T>(CreateForm<T>(TFormOwner::Application()));
}

template <class Problem>
class DialogProblemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("veltra_dlg_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    logPath = dir.string() + ".log";
    std::filesystem::remove(logPath);
    log.SetWriteIntoDrawer(false);
    log.SetFileName(logPath);
    problem = new Problem;
    problem->Create("Box", dir.string());
    problem->SetInformationLog(&log);
    previous = SetCurrentProblemSource([this] { return current; });
    current = problem;
  }
  void TearDown() override {
    SetCurrentProblemSource(previous);
    FreeAndNil(problem);
    log.SetWriteIntoFile(false);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::remove(logPath, ec);
  }
  void Mark() { mark = ReadLogEntries(logPath).size(); }
  // Log entries written since the mark.
  std::vector<std::string> Entries() const {
    const auto all = ReadLogEntries(logPath);
    return std::vector<std::string>(all.begin() + std::ptrdiff_t(std::min(mark, all.size())), all.end());
  }

  std::filesystem::path dir;
  std::string logPath;
  TLog log;
  Problem* problem = nullptr;
  // What the dialogs see as the current problem; nil for "no problem".
  TPhysicalProblem* current = nullptr;
  TCurrentProblemSource previous;
  std::size_t mark = 0;
};

}  // namespace veltra::testing
