#pragma once
// The program's built-in self tests: a test is a named object whose Execute answers True when it
// succeeded, and a test manager holds a named list of them. On request the manager lets the user
// choose some tests in the object selection dialog, runs each chosen one in turn (in the calling
// thread or on a worker thread behind the "Test Execution" wait window) and shows one message
// that lists every chosen test as succeeded or failed.
//
// A test that throws on a worker thread counts as failed and the next one still runs; in the
// calling thread the exception leaves ExecutingTests and no report is shown.

#include <functional>
#include <string>
#include <vector>

#include "BaseTypes.h"
#include "Reflection.h"

namespace veltra {

// A plain function and a method of an object (a callable bound to its object).
using TTestFunction = bool (*)();
using TTestMethod = std::function<bool()>;

class TTest : public TPersistent {
  VELTRA_CLASS(TTest, TPersistent)

  void Create() override;
  virtual bool Execute() = 0;

  const std::string& Name() const { return fName; }
  void SetName(const std::string& value) { fName = value; }

 protected:
  std::string fName;
};

class TFunctionTest : public TTest {
  VELTRA_CLASS(TFunctionTest, TTest)

  // False without calling anything when no function is set.
  bool Execute() override;
  TTestFunction Test() const { return fTest; }
  void SetTest(TTestFunction value) { fTest = value; }

 private:
  TTestFunction fTest = nullptr;
};

class TMethodTest : public TTest {
  VELTRA_CLASS(TMethodTest, TTest)

  // False without calling anything when no method is set.
  bool Execute() override;
  const TTestMethod& Test() const { return fTest; }
  void SetTest(TTestMethod value) { fTest = std::move(value); }

 private:
  TTestMethod fTest;
};

using TTests = std::vector<TTest*>;

// The texts of the report, one line per chosen test after the manager's name.
inline constexpr const char* TestReportSeparator = " : ";
inline constexpr const char* TestSucceededText = "Test succeeded : ";
inline constexpr const char* TestFailedText = "Test FAILED : ";
inline constexpr const char* TestExecutionCaption = "Test Execution";

// Owns its tests.
class TTestManager : public TPersistent {
  VELTRA_CLASS(TTestManager, TPersistent)

  ~TTestManager() override;

  const std::string& Name() const { return fName; }
  void SetName(const std::string& value) { fName = value; }
  const TTests& Tests() const { return fTests; }
  int TestNumber() const { return int(fTests.size()); }

  // The manager takes the test over; the same test is never listed twice.
  void AddTest(TTest* test);
  void AddFunctionTest(const std::string& aName, TTestFunction test);
  void AddMethodTest(const std::string& aName, TTestMethod test);

  // Lets the user choose tests, runs them in list order and shows the report. Nothing at all
  // happens when the choice is cancelled.
  void ExecutingTests(bool InMainThread);

 private:
  // The report, or false when the choice was cancelled.
  bool RunChosenTests(bool InMainThread, std::string& report);

  std::string fName;
  TTests fTests;
};

}  // namespace veltra
