#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <vector>

#include "Multithreading.h"
#include "GuiTestApplication.h"
#include "QtWindowHooks.h"
#include "UnitWaitForm.h"

namespace veltra {
namespace {

using veltra::testing::AnswerNextMessageBox;
using veltra::testing::FindTopLevel;

class QtHooksTest : public ::testing::Test {
 protected:
  TScopedWindowHooks fHooks{QtWindowHooks()};
};

TEST_F(QtHooksTest, TheWaitWindowShowsTheTitleWhileOtherWindowsKeepWorking) {
  std::atomic<bool> timerFired{false};
  QTimer::singleShot(20, [&] { timerFired = true; });  // served only if the caller pumps events
  QString caption, label;
  bool visible = false, onTop = false;
  const bool result = TSimplestThread::DoTaskWithThreadAndWaitForm("Problem solution", [&] {
    WindowHooks().RunOnGuiThread([&] {
      if (TFWait* w = FindTopLevel<TFWait>("FWait")) {
        caption = w->windowTitle();
        label = w->findChild<QLabel*>("LabelWait")->text();
        visible = w->isVisible();
        onTop = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      }
    });
    for (int i = 0; i < 300 && !timerFired; ++i) QThread::msleep(10);
    return timerFired.load();
  });
  EXPECT_TRUE(result);
  EXPECT_EQ(caption, "Problem solution");
  EXPECT_EQ(label, "Process in progress. Please Wait...");
  EXPECT_TRUE(visible);
  EXPECT_TRUE(onTop);
  EXPECT_EQ(FindTopLevel<TFWait>("FWait"), nullptr);  // closed and freed
}

// The wait window has no border icons, and a close asked while the task runs (the window manager's,
// a key) leaves it standing: the windows the task disabled are told about by it until the task ends,
// and then it goes whatever the task did.
TEST_F(QtHooksTest, TheWaitWindowCannotBeClosedAwayWhileTheTaskRuns) {
  for (const bool throws : {false, true}) {
    SCOPED_TRACE(throws);
    bool refused = false, standing = false, noCloseButton = false;
    try {
      TSimplestThread::DoTaskWithThreadAndWaitForm("Problem solution", [&] {
        WindowHooks().RunOnGuiThread([&] {
          if (TFWait* w = FindTopLevel<TFWait>("FWait")) {
            noCloseButton = !w->windowFlags().testFlag(Qt::WindowCloseButtonHint) &&
                            w->windowFlags().testFlag(Qt::CustomizeWindowHint);
            refused = !w->close();
            standing = w->isVisible();
          }
        });
        if (throws) throw std::runtime_error("the task broke");
        return true;
      });
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(noCloseButton);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(standing);
    EXPECT_EQ(FindTopLevel<TFWait>("FWait"), nullptr) << "gone once the task ended";
  }
}

// A box a task shows while the wait window stands over the program (a load telling what it left out)
// opens above the wait window, which stays on top of every other window: the box stays on top too.
// Without a wait window a box is an ordinary window over the one it speaks for.
TEST_F(QtHooksTest, ABoxShownUnderTheWaitWindowStandsAboveIt) {
  // Closes the next box as soon as it shows, noting whether it stays on top.
  const auto watchNextBox = [](bool& seen, bool& onTop) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&seen, &onTop, poll] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        seen = true;
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->done(QMessageBox::Ok);
        poll->stop();
        poll->deleteLater();
        return;
      }
    });
    poll->start();
  };
  for (const auto& show : std::vector<std::function<void()>>{[] { WindowHooks().ShowMessage("Left out"); },
                                                             [] { WindowHooks().ShowError("Could not load"); },
                                                             [] { WindowHooks().AskYesNo("Go on?"); }}) {
    bool seen = false, onTop = false;
    watchNextBox(seen, onTop);
    EXPECT_TRUE(TSimplestThread::DoTaskWithThreadAndWaitForm("Loading", [&] {
      show();
      return true;
    }));
    EXPECT_TRUE(seen);
    EXPECT_TRUE(onTop) << "shown under the wait window";
    seen = false;
    watchNextBox(seen, onTop);
    show();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(onTop) << "no wait window";
  }
}

// A handler of the waiting loop may be inside a modal window (a question asked of the user)
// when the task ends; the loop goes on only once that closes. The wait window must not stay up
// meanwhile: the task is done.
TEST_F(QtHooksTest, TheWaitWindowGoesWhenTheTaskEndsWhileAQuestionHoldsTheWaitingLoop) {
  std::atomic<bool> asked{false}, taskEnded{false};
  bool goneWhileAsked = false;
  const auto ask = [&] {
    QMessageBox box(QMessageBox::Question, "VELTRAY", "Save changes?", QMessageBox::Yes | QMessageBox::No);
    QTimer poll;
    QElapsedTimer limit;
    limit.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
      asked = true;
      goneWhileAsked = taskEnded && FindTopLevel<TFWait>("FWait") == nullptr;
      // The answer comes once the wait window has gone (or, failing that, after a long while).
      if (goneWhileAsked || limit.elapsed() > 20000) box.done(QMessageBox::No);
    });
    poll.start(5);
    box.exec();
  };
  const bool result = TSimplestThread::DoTaskWithThreadAndWaitForm("Problem solution", [&] {
    WindowHooks().RunOnGuiThread([&] { QTimer::singleShot(0, qApp, ask); });
    for (int i = 0; i < 20000 && !asked; ++i) QThread::msleep(1);
    taskEnded = true;
    return asked.load();
  });
  EXPECT_TRUE(result);
  EXPECT_TRUE(goneWhileAsked) << "the wait window stayed up after the task had ended";
  EXPECT_EQ(FindTopLevel<TFWait>("FWait"), nullptr);
}

TEST_F(QtHooksTest, AThrowingTaskClosesTheWaitWindowAndShowsNothing) {
  EXPECT_FALSE(TSimplestThread::DoTaskWithThreadAndWaitForm(
      "Test Execution", []() -> bool { throw std::runtime_error("failed"); }));
  EXPECT_EQ(FindTopLevel<TFWait>("FWait"), nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QtHooksTest, RunOnGuiThreadRunsOnTheGuiThreadAndCarriesExceptionsBack) {
  QThread* gui = QThread::currentThread();
  QThread* ranOn = nullptr;
  bool rethrown = false;
  EXPECT_TRUE(TSimplestThread::DoTaskWithThreadAndWait([&] {
    WindowHooks().RunOnGuiThread([&] { ranOn = QThread::currentThread(); });
    try {
      WindowHooks().RunOnGuiThread([] { throw std::runtime_error("in the GUI"); });
    } catch (const std::runtime_error&) {
      rethrown = true;
    }
    return true;
  }));
  EXPECT_EQ(ranOn, gui);
  EXPECT_TRUE(rethrown);
}

TEST_F(QtHooksTest, QuestionsAreAnsweredThroughAMessageBoxFromAnyThread) {
  QString text;
  AnswerNextMessageBox(QMessageBox::Yes, &text);
  EXPECT_TRUE(WindowHooks().AskYesNo("Delete the objects?"));
  EXPECT_EQ(text, "Delete the objects?");

  AnswerNextMessageBox(QMessageBox::No);
  bool answer = true;
  EXPECT_TRUE(TSimplestThread::DoTaskWithThreadAndWait([&] {
    answer = WindowHooks().AskYesNo("From a worker?");
    return true;
  }));
  EXPECT_FALSE(answer);
}

TEST_F(QtHooksTest, ErrorAndMessageBoxesShowTheirText) {
  QString error, message;
  AnswerNextMessageBox(QMessageBox::Ok, &error);
  WindowHooks().ShowError("Solution failed");
  AnswerNextMessageBox(QMessageBox::Ok, &message);
  WindowHooks().ShowMessage("Solution done");
  EXPECT_EQ(error, "Solution failed");
  EXPECT_EQ(message, "Solution done");
}

}  // namespace
}  // namespace veltra
