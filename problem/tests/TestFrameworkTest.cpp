// The built-in test framework: the report the user sees, the choice through the selection
// dialog, and what happens to failing and throwing tests in both ways of running.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "HeadlessProgress.h"
#include "Selection.h"
#include "Test.h"
#include "WindowHooks.h"

namespace veltra::testing {
namespace {

// The dialog stand-in: records what it was asked and answers with a fixed choice, or cancels.
struct TScriptedChoice {
  bool cancel = false;
  // Copied over the caller's mask as a whole, so a test must set one entry per added test, in the
  // order the tests were added.
  TBoolArray choice;
  std::vector<std::string> offered;
  TSelection rule;

  TSelectionHooks Hooks() {
    TSelectionHooks hooks;
    // The hook captures this, so the struct must stay alive and in place while the hooks are
    // installed. The request is recorded before the cancel check, so a cancelled dialog still
    // leaves its rule and offered names behind.
    hooks.ApplySelection = [this](const TObjectArray& objects, const TSelection& selection, TBoolArray& mask,
                                  int&, int&, const TVisualizeProcedure&, const TBeginPickMethod&) {
      rule = selection;
      offered.clear();
      for (TObject* o : objects) offered.push_back(static_cast<TTest*>(o)->Name());
      // Leaves before the mask is written, so the caller gets its own mask back unchanged.
      if (cancel) return false;
      mask = choice;
      return true;
    };
    return hooks;
  }
};

// The message boxes and wait windows the manager shows.
struct TShownWindows {
  std::vector<std::string> messages;
  std::vector<std::string> waitWindows;
  int closed = 0;

  TWindowHooks Hooks() {
    TWindowHooks hooks = test::HooksWithoutProgressDelay();
    hooks.ShowMessage = [this](const std::string& text) { messages.push_back(text); };
    hooks.ShowWaitWindow = [this](const std::string& title) {
      waitWindows.push_back(title);
      // The returned function is what closes the window, so closed falls short of the number of
      // waitWindows if one is left open.
      return std::function<void()>([this] { ++closed; });
    };
    hooks.ProcessMessages = [] {};
    return hooks;
  }
};

bool Passes() { return true; }
bool Fails() { return false; }
bool Throws() { throw std::runtime_error("broken test"); }

class TestManager : public ::testing::Test {
 protected:
  // The hooks point into fChoice and fShown, which therefore have to be declared before the scoped
  // hooks: members are built in order of declaration and destroyed in reverse.
  TestManager() : fSelection(fChoice.Hooks()), fWindows(fShown.Hooks()) { fManager->SetName("Suite"); }
  // Runs before any member is destroyed, so the manager is freed while the hooks are still
  // installed.
  ~TestManager() override { Free(fManager); }

  TScriptedChoice fChoice;
  TShownWindows fShown;
  TScopedSelectionHooks fSelection;
  TScopedWindowHooks fWindows;
  TTestManager* fManager = NewObject<TTestManager>();
};

// Every case runs the tests in the calling thread and on worker threads.
class TestManagerTest : public TestManager, public ::testing::WithParamInterface<bool> {};

TEST_P(TestManagerTest, ReportsEveryChosenTestInListOrder) {
  fManager->AddFunctionTest("A", &Passes);
  // A test that fails if run: ignoring the mask would add a FAILED line to the report.
  fManager->AddFunctionTest("Skipped", &Fails);
  fManager->AddFunctionTest("B", &Fails);
  fChoice.choice = {true, false, true};

  fManager->ExecutingTests(GetParam());

  ASSERT_EQ(fShown.messages.size(), 1u);
  EXPECT_EQ(fShown.messages[0], "Suite : \rTest succeeded : A\rTest FAILED : B");
  EXPECT_EQ(fChoice.offered, (std::vector<std::string>{"A", "Skipped", "B"}));
  EXPECT_EQ(fChoice.rule.Typ, TSelectionType::stUser);
  EXPECT_EQ(fChoice.rule.Mode, TSelectionMode::smFromAll);
}

TEST_P(TestManagerTest, AnEmptyChoiceShowsOnlyTheManagersName) {
  fManager->AddFunctionTest("A", &Passes);
  // The dialog is accepted with nothing chosen, which unlike a cancelled one still produces a
  // report.
  fChoice.choice = {false};

  fManager->ExecutingTests(GetParam());

  EXPECT_EQ(fShown.messages, (std::vector<std::string>{"Suite : "}));
  EXPECT_TRUE(fShown.waitWindows.empty());
}

TEST_P(TestManagerTest, ACancelledChoiceRunsAndShowsNothing) {
  int calls = 0;
  fManager->AddMethodTest("A", [&calls] { return ++calls > 0; });
  fChoice.cancel = true;
  // The test is chosen as well, so only the false result of the dialog keeps it from running.
  fChoice.choice = {true};

  fManager->ExecutingTests(GetParam());

  EXPECT_TRUE(fShown.messages.empty());
  EXPECT_EQ(calls, 0);
}

TEST_P(TestManagerTest, TestsWithNothingToCallFailWithoutCallingAnything) {
  fManager->AddFunctionTest("no function", nullptr);
  // An empty method must be noticed before the call: in the main thread an exception would leave
  // ExecutingTests and there would be no report to compare.
  fManager->AddMethodTest("no method", TTestMethod());
  fChoice.choice = {true, true};

  fManager->ExecutingTests(GetParam());

  ASSERT_EQ(fShown.messages.size(), 1u);
  EXPECT_EQ(fShown.messages[0], "Suite : \rTest FAILED : no function\rTest FAILED : no method");
}

INSTANTIATE_TEST_SUITE_P(BothWaysOfRunning, TestManagerTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "InMainThread" : "OnWorkerThread");
                         });

TEST_F(TestManager, AThrowingTestOnAWorkerFailsAndTheNextOneStillRuns) {
  fManager->AddFunctionTest("Throws", &Throws);
  fManager->AddFunctionTest("Passes", &Passes);
  fChoice.choice = {true, true};

  fManager->ExecutingTests(false);

  ASSERT_EQ(fShown.messages.size(), 1u);
  EXPECT_EQ(fShown.messages[0], "Suite : \rTest FAILED : Throws\rTest succeeded : Passes");
  // Each test ran behind a wait window of its own, and every one was closed again.
  EXPECT_EQ(fShown.waitWindows, (std::vector<std::string>{"Test Execution", "Test Execution"}));
  // The count includes the throwing test's window, so closing does not depend on a test returning
  // normally.
  EXPECT_EQ(fShown.closed, 2);
}

TEST_F(TestManager, AThrowingTestInTheMainThreadLeavesWithoutAReport) {
  fManager->AddFunctionTest("Throws", &Throws);
  fChoice.choice = {true};

  // The exception reaches the caller before the report is shown; the fixture still frees the
  // manager afterwards.
  EXPECT_THROW(fManager->ExecutingTests(true), std::runtime_error);
  EXPECT_TRUE(fShown.messages.empty());
}

// Counts its own destruction, so the manager's ownership can be seen.
class TCountedTest : public TTest {
 public:
  // Shared by all instances and kept between tests, so it is set to zero before use.
  static inline int destroyed = 0;
  ~TCountedTest() override { ++destroyed; }
  bool Execute() override { return true; }
  TClass ClassType() const override { return TTest::StaticClass(); }
};

TEST(TestManagerOwnership, TheManagerListsATestOnceAndFreesEveryTest) {
  TCountedTest::destroyed = 0;
  TTestManager* manager = NewObject<TTestManager>();
  auto* test = new TCountedTest();
  test->Create();
  EXPECT_EQ(test->Name(), "Unknown test");
  manager->AddTest(test);
  // The same pointer again must not make a second entry, or the manager would free one object
  // twice. With the next test added the list holds 2 entries for 3 calls.
  manager->AddTest(test);
  manager->AddTest(new TCountedTest());
  EXPECT_EQ(manager->TestNumber(), 2);
  Free(manager);
  EXPECT_EQ(TCountedTest::destroyed, 2);
}

}  // namespace
}  // namespace veltra::testing
