/*
 * Keeps a list of named self tests and runs the ones the user picks. The Add methods wrap a
 * function or callable in a new test object and hand it to AddTest, after which the manager owns
 * it. ExecutingTests asks for a choice, runs the chosen tests in list order, gathers one text and
 * shows it once at the end. The class registrations beside the methods publish names and the test
 * count as properties.
 */
#include "Test.h"

#include <algorithm>

#include "ArrayUtils.h"
#include "ClassUtils.h"
#include "Multithreading.h"
#include "Selection.h"
#include "WindowHooks.h"

namespace veltra {

void TTest::Create() {
  inherited::Create();
  fName = "Unknown test";
}

VELTRA_BEGIN_CLASS(TTest)
    .Property("Name", &TTest::fName)
VELTRA_END_CLASS

bool TFunctionTest::Execute() { return fTest != nullptr && fTest(); }

VELTRA_BEGIN_CLASS(TFunctionTest)
VELTRA_END_CLASS

bool TMethodTest::Execute() { return fTest && fTest(); }

VELTRA_BEGIN_CLASS(TMethodTest)
VELTRA_END_CLASS

TTestManager::~TTestManager() {
  // The list is emptied before its tests are freed, so fTests never holds a pointer to a freed
  // one.
  TObjectArray objects(fTests.begin(), fTests.end());
  fTests.clear();
  std::string errors;  // a test that fails to go is of no further interest
  FreeObjectArray(objects, errors);
}

void TTestManager::AddTest(TTest* test) {
  if (test == nullptr || std::find(fTests.begin(), fTests.end(), test) != fTests.end()) return;
  fTests.push_back(test);
}

void TTestManager::AddFunctionTest(const std::string& aName, TTestFunction test) {
  // A test made here cannot be in the list yet, so the duplicate check in AddTest does not turn it
  // away.
  TFunctionTest* t = NewObject<TFunctionTest>();
  t->SetTest(test);
  t->SetName(aName);
  AddTest(t);
}

void TTestManager::AddMethodTest(const std::string& aName, TTestMethod test) {
  TMethodTest* t = NewObject<TMethodTest>();
  t->SetTest(std::move(test));
  t->SetName(aName);
  AddTest(t);
}

bool TTestManager::RunChosenTests(bool InMainThread, std::string& report) {
  const TObjectArray objects(fTests.begin(), fTests.end());
  TSelection selection;
  selection.Typ = TSelectionType::stUser;
  selection.Mode = TSelectionMode::smFromAll;
  TBoolArray mask;
  int newlySelected = 0;
  int unselected = 0;
  // A cancelled choice leaves before report is written, so the caller's text stays as it was.
  if (!ApplySelection(objects, selection, mask, newlySelected, unselected, nullptr, nullptr)) return false;

  report = fName + TestReportSeparator;
  for (std::size_t i = 0; i < fTests.size(); ++i) {
    // Where the mask is shorter than the list, the tests past its end count as not chosen.
    if (i >= mask.size() || !mask[i]) continue;
    TTest* test = fTests[i];
    const bool ok = InMainThread
                        ? test->Execute()
                        : TSimplestThread::DoTaskWithThreadAndWaitForm(TestExecutionCaption,
                                                                        [test] { return test->Execute(); });
    report += "\r";
    report += (ok ? TestSucceededText : TestFailedText) + test->Name();
  }
  return true;
}

void TTestManager::ExecutingTests(bool InMainThread) {
  std::string report;
  if (RunChosenTests(InMainThread, report)) WindowHooks().ShowMessage(report);
}

VELTRA_BEGIN_CLASS(TTestManager)
    .Property("Name", &TTestManager::fName)
    .Property("TestNumber", &TTestManager::TestNumber)
VELTRA_END_CLASS

}  // namespace veltra
