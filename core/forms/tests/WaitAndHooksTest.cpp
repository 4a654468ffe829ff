#include <gtest/gtest.h>

#include <QLabel>
#include <QThread>
#include <atomic>
#include <stdexcept>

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
