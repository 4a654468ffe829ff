#pragma once
// A folder of its own per test and a log file the test reads back, for the gamma problem and the
// problem manager tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "BaseTypes.h"
#include "Log.h"
#include "LogTestSupport.h"

namespace veltra::testing {

class TGammaFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("veltra_gprob_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    logPath = dir.string() + ".log";
    std::filesystem::remove(logPath);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::remove(logPath, ec);
  }
  // Points a log at the test's log file.
  void Capture(TLog& log) const {
    log.SetWriteIntoDrawer(false);
    log.SetFileName(logPath);
    log.SetWriteIntoFile(true);
  }
  std::string Path(const std::string& file) const { return (dir / file).string(); }
  // Entries as "Level : text", from the one with index from on.
  std::vector<std::string> Entries(std::size_t from = 0) const {
    const std::vector<std::string> all = ReadLogEntries(logPath);
    if (from >= all.size()) return {};
    return std::vector<std::string>(all.begin() + std::ptrdiff_t(from), all.end());
  }
  std::size_t Mark() const { return ReadLogEntries(logPath).size(); }
  using TFileBytes = std::vector<char>;
  static TFileBytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return TFileBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  std::filesystem::path dir;
  std::string logPath;
};

}  // namespace veltra::testing
