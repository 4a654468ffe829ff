/*
 * Checks the progress window on its own, then as a progress thread drives it from a polled getter.
 * The thread tests install the Qt hooks first and keep serving events through WaitUntil while the
 * thread object lives.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include "GuiTestApplication.h"
#include "QtWindowHooks.h"
#include "Threads.h"
#include "UnitProgressForm.h"

namespace veltra {
namespace {

using veltra::testing::FindTopLevel;
using veltra::testing::WaitUntil;

TEST(ProgressForm, TheBarAndThePercentageLabelFollowTheJob) {
  TFProgress form;
  form.show();
  EXPECT_EQ(form.LabelWait->text(), "Process in progress. Please Wait...");
  EXPECT_EQ(form.ProgressBarProgress->minimum(), 0);
  EXPECT_EQ(form.ProgressBarProgress->maximum(), 100);
  form.ShowProgress(45, "(45% done)");
  EXPECT_EQ(form.ProgressBarProgress->value(), 45);
  EXPECT_EQ(form.LabelPercent->text(), "(45% done)");
  // QRect::right() is left + width - 1, so adding 1 gives the label's true right edge.
  EXPECT_EQ(form.LabelPercent->geometry().right() + 1, 473);
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(ProgressForm, TheProgressThreadOpensItForASlowJobAndClosesItAtTheEnd) {
  TScopedWindowHooks hooks(QtWindowHooks());
  TProgressObject progress;
  // Declared outside the block to outlive the thread; QPointer turns null when the form is
  // destroyed.
  QPointer<TFProgress> form;
  {
    TProgressThread thread(true);
    thread.SetShowDelay(50);
    thread.SetTitle("Saving Objects");
    thread.SetGetProgressMethod([&] { return progress.GetProgress(); });
    thread.Start();
    // The job runs on this thread and lets it process messages after each step.
    ASSERT_TRUE(WaitUntil([&] { return (form = FindTopLevel<TFProgress>("FProgress")) != nullptr; }));
    EXPECT_EQ(form->windowTitle(), "Saving Objects");
    progress.SetProgress(45);
    EXPECT_TRUE(WaitUntil([&] { return form->LabelPercent->text() == "(45% done)"; }));
    // Read without another wait: the bar must already hold 45 once the label shows it.
    EXPECT_EQ(form->ProgressBarProgress->value(), 45);
    thread.SetTitle("Reading Objects");
    EXPECT_EQ(form->windowTitle(), "Reading Objects");
  }
  // No events are served after the block, so the form must be gone when the thread's destructor
  // returns.
  EXPECT_TRUE(form.isNull());
}

TEST(ProgressForm, AFastJobNeverGetsAWindow) {
  TScopedWindowHooks hooks(QtWindowHooks());
  {
    TProgressThread thread(true);
    thread.SetShowDelay(20);
    thread.SetGetProgressMethod([] { return 34; });
    thread.Start();
    // The condition never holds, so this just serves events for 80 ms.
    WaitUntil([] { return false; }, 80);
  }
  EXPECT_EQ(FindTopLevel<TFProgress>("FProgress"), nullptr);
}

}  // namespace
}  // namespace veltra
