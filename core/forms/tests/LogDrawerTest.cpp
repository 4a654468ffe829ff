/*
 * Drives a TLog and looks at the window that the Qt drawer factory makes for it. The fixture
 * installs that factory, and Drawers finds the windows as children of the manager. Calls from the
 * GUI thread with an empty queue act at once and are checked directly; where work may be queued or
 * deletion put off, the tests use WaitUntil.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QMenuBar>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <thread>

#include "Log.h"
#include "GuiTestApplication.h"
#include "UnitFLogDrawer.h"

namespace veltra {
namespace {

using veltra::testing::GlyphsAdvanceAlike;
using veltra::testing::WaitUntil;
using veltra::testing::ServePostedEvents;

// Every drawer window alive now.
QList<TFLogDrawer*> Drawers() { return TLogDrawerManager::Instance()->findChildren<TFLogDrawer*>(); }

// Leftover drawers are deleted before and after each test, so Drawers().first() is the window of
// that test's own log. The previous factory is put back for tests that follow.
class LogDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fPrevious = SetLogDrawerFactory(CreateQtLogDrawer);
    for (TFLogDrawer* d : Drawers()) delete d;
  }
  void TearDown() override {
    SetLogDrawerFactory(fPrevious);
    for (TFLogDrawer* d : Drawers()) delete d;
  }
  TLogDrawerFactory fPrevious;
};

TEST_F(LogDrawerTest, TheDrawerShowsColouredLinesUnderItsCaption) {
  TLog log;
  log.SetMessageMode(lmmSimple);
  log.SetName("Solver");
  // No events need serving first: the sink makes the window at once on the GUI thread, and it
  // stays hidden until asked for.
  ASSERT_EQ(Drawers().size(), 1);
  TFLogDrawer* drawer = Drawers().first();
  EXPECT_FALSE(drawer->isVisible());
  log.SetShowDrawer(true);
  EXPECT_TRUE(drawer->isVisible());
  EXPECT_EQ(drawer->windowTitle(), "Log : Solver");
  EXPECT_TRUE(drawer->Memo->isReadOnly());
  EXPECT_EQ(drawer->Memo->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_TRUE(GlyphsAdvanceAlike(drawer->Memo->font()));
  log.WriteHint("hint");
  log.WriteError("error");
  ASSERT_EQ(drawer->LineCount(), 2);
  EXPECT_EQ(drawer->LineText(0), "hint");
  EXPECT_EQ(drawer->LineColour(0), QColor(0, 128, 128));
  EXPECT_EQ(drawer->LineColour(1), QColor(255, 0, 0));
  // Lowering the limit trims lines already shown, oldest first, so "hint" goes.
  log.SetMaxDrawerLine(1);
  EXPECT_EQ(drawer->LineCount(), 1);
  EXPECT_EQ(drawer->LineText(0), "error");
}

TEST_F(LogDrawerTest, LinesFromWorkerThreadsArriveWholeAndInOrder) {
  TLog log;
  log.SetMessageMode(lmmSimple);
  log.Write("first, from the GUI thread");
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) log.Write("w" + std::to_string(i));
  });
  // Joining serves no events, so the worker's 100 lines are still queued when the next line is
  // written.
  worker.join();
  log.Write("last, from the GUI thread");  // must queue behind the worker's lines
  TFLogDrawer* drawer = Drawers().first();
  // 1 + 100 + 1 lines. Index 0 is the first GUI line, so "w0" is at 1 and "w99" at 100.
  ASSERT_TRUE(WaitUntil([&] { return drawer->LineCount() == 102; }));
  EXPECT_EQ(drawer->LineText(1), "w0");
  EXPECT_EQ(drawer->LineText(100), "w99");
  EXPECT_EQ(drawer->LineText(101), "last, from the GUI thread");
}

TEST_F(LogDrawerTest, ALiveLogsDrawerIgnoresCloseAndAFinishedOneIsFreedByIt) {
  QPointer<TFLogDrawer> drawer;
  {
    TLog log;
    log.SetName("Solution");
    log.SetShowDrawer(true);
    drawer = Drawers().first();
    drawer->close();
    ServePostedEvents();
    ASSERT_FALSE(drawer.isNull());
    EXPECT_TRUE(drawer->isVisible());
    // The log now leaves its window behind when it ends. It is hidden as well, to show that the
    // end of the log brings it back into view.
    log.SetDestroyDrawer(false);
    log.SetShowDrawer(false);
  }
  ASSERT_FALSE(drawer.isNull());
  EXPECT_TRUE(drawer->isVisible());
  EXPECT_EQ(drawer->windowTitle(), "Log : Solution (Finished)");
  // The same call that was refused above now frees the window.
  drawer->close();
  EXPECT_TRUE(WaitUntil([&] { return drawer.isNull(); }));
}

TEST_F(LogDrawerTest, ALiveLogsDrawerDoesNotHoldUpTheEndOfTheProgram) {
  TLog log;
  log.SetShowDrawer(true);
  // Runs once exec() has started, as a quit before that would have no effect.
  QTimer::singleShot(20, qApp, &QCoreApplication::quit);
  // The check for a refused quit goes with the test: left to fire in a later test of the same
  // process, its exit would end every event loop that test runs, a box's among them, from then on.
  QTimer refused;
  refused.setSingleShot(true);
  QObject::connect(&refused, &QTimer::timeout, [] { QCoreApplication::exit(7); });
  refused.start(3000);
  // A refused quit would end with 7 after three seconds instead of hanging. Leaving the loop also
  // deletes the manager and its drawers while the log is alive; the sink's QPointer is then null
  // and later calls do nothing.
  EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST_F(LogDrawerTest, DestroyingTheLogFreesItsDrawerByDefault) {
  { TLog log; }
  EXPECT_TRUE(WaitUntil([] { return Drawers().isEmpty(); }));
}

TEST_F(LogDrawerTest, SaveTextWritesEveryLineWithCrLf) {
  TLog log;
  log.SetMessageMode(lmmSimple);
  log.Write("one");
  log.Write("two");
  QTemporaryDir dir;
  const QString path = dir.filePath("saved.txt");
  ASSERT_TRUE(Drawers().first()->SaveTextToFile(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The last line has its line end too.
  EXPECT_EQ(file.readAll(), QByteArray("one\r\ntwo\r\n"));
  EXPECT_EQ(Drawers().first()->menuBar()->actions().first()->text(), "File");
  EXPECT_EQ(Drawers().first()->ActionSaveText->text(), "Save Text");

  // Set up before SaveText, which blocks in the dialog's own event loop. The timer fires inside
  // that loop, checks the dialog and rejects it, so SaveText gives False.
  QTimer::singleShot(50, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
        EXPECT_EQ(dialog->nameFilters(), QStringList{"TextFile (*.txt)"});
        EXPECT_EQ(dialog->defaultSuffix(), "txt");
        dialog->reject();
      }
  });
  EXPECT_FALSE(Drawers().first()->SaveText());
}

}  // namespace
}  // namespace veltra
