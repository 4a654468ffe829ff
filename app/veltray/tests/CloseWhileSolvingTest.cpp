// Closing the main window while a solve runs on the worker: the program neither asks about the
// changes nor ends until the worker is done; then it asks, and what it saves holds the run.
#include <QDialog>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include "SolutionTestSupport.h"
#include "VeltrayTestSupport.h"
#include "Veltray.WorkerTask.h"

namespace veltra::testing {
namespace {

using CloseWhileSolving = SolutionTest;

TEST_F(CloseWhileSolving, TheCloseWaitsForTheSolveThenAsksAndSavesTheRun) {
  MakeSolvableProblem();  // made after the main form: the problem counts as changed
  std::atomic<bool> release{false}, solved{false};
  problem->OnSolve = [this, &release, &solved] {
    // A long solve: it goes on only once the close has been asked for.
    for (int i = 0; i < 60000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool ok = problem->TGammaProblem::Solve();
    solved = true;
    return ok;
  };
  struct TDuring {
    bool Running = false, Visible = false, Asked = true, Solved = true;
  } during;
  QTimer::singleShot(0, form, [&] {
    // The window manager's close of the main window, while the worker has the problem.
    form->close();
    during.Running = WorkerTaskRunning();
    during.Visible = form->isVisible();
    during.Asked = !prompts->Records().empty();
    during.Solved = solved;
    release = true;
  });
  prompts->Answer(TScriptedAnswer::Press(TPromptAnswer::paYes));
  Trigger("ActionSolve");

  EXPECT_TRUE(during.Running);
  EXPECT_FALSE(during.Solved);
  EXPECT_TRUE(during.Visible) << "the program must not end under the worker";
  EXPECT_FALSE(during.Asked) << "no save question while the worker uses the problem";
  EXPECT_TRUE(solved);
  EXPECT_EQ(OnlyMessage().Text, "Solution succeeded");
  ASSERT_EQ(problem->ResultsNumber(), 1);

  // Back in the event loop the close goes on: the question, the save, the end.
  ASSERT_TRUE(WaitUntil([this] { return !form->isVisible(); }, 20000));
  const auto records = prompts->Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Text, "Save changes to problem \"Scene\"?");
  // What was saved holds the run's result.
  auto* saved = new TGammaProblem;
  saved->Create("Scene", folder->Path());
  EXPECT_TRUE(saved->LoadResultModel());
  EXPECT_EQ(saved->ResultsNumber(), 1);
  Free(saved);
}

// The window manager's close of the main window while a modal window is up during the solve (the
// log window's Save Text dialog, the built-in tests' choice): Qt drops such a close for a window
// behind a modal window. It is kept all the same, and redone once the window and the run ended.
TEST_F(CloseWhileSolving, ACloseSentWhileAModalWindowIsUpIsKeptAndAskedAfterTheRun) {
  MakeSolvableProblem();
  std::atomic<bool> release{false};
  problem->OnSolve = [this, &release] {
    for (int i = 0; i < 60000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return problem->TGammaProblem::Solve();
  };
  struct TDuring {
    bool Sent = false, Asked = true, VisibleAfterTheModalWindow = false;
  } during;
  QTimer::singleShot(0, form, [&] {
    QDialog modal;
    QTimer::singleShot(0, &modal, [&] {
      during.Sent = SendWindowManagerClose(*form);
      during.Asked = !prompts->Records().empty();
      modal.reject();
    });
    modal.exec();
    during.VisibleAfterTheModalWindow = form->isVisible();
    release = true;
  });
  prompts->Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
  Trigger("ActionSolve");

  ASSERT_TRUE(during.Sent) << "the close request did not come through the X server";
  EXPECT_FALSE(during.Asked);
  EXPECT_TRUE(during.VisibleAfterTheModalWindow) << "the program must not end under the worker";
  EXPECT_EQ(OnlyMessage().Text, "Solution succeeded");
  ASSERT_TRUE(WaitUntil([this] { return !form->isVisible(); }, 20000)) << "the close was dropped";
  const auto records = prompts->Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Text, "Save changes to problem \"Scene\"?");
}

}  // namespace
}  // namespace veltra::testing
