// Where windows go that open over a window kept on top, under a real window manager. Only a window
// manager gives windows a frame (the title bar above the client area), so these tests run on an X
// server and a window manager of their own: the test program starts Xvfb and openbox and runs
// itself once more there. Without both programs the test skips.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <xcb/xcb.h>

#include "GuiTestApplication.h"
#include "Platform.Forms.h"
#include "Platform.WindowPlacement.h"
#include "UnitFLogDrawer.h"
#include "UnitFMessage.h"
#include "UnitInspector.h"
#include "UnitObjectManager.h"
#include "UnitSelectionManager.h"

namespace veltra {
namespace {

constexpr const char* ChildVariable = "VELTRA_PLACEMENT_UNDER_WM";

// A process stopped and awaited when the test ends, whatever way it ends.
struct TOwnProcess {
  QProcess Process;
  ~TOwnProcess() {
    if (Process.state() == QProcess::NotRunning) return;
    Process.terminate();
    if (!Process.waitForFinished(3000)) {
      Process.kill();
      Process.waitForFinished(3000);
    }
  }
};

// Shows a top-level window of that size asked for at corner, and waits until the window manager
// framed it.
std::unique_ptr<QWidget> ShowFramed(const char* name, const QPoint& corner, const QSize& size) {
  auto w = std::make_unique<QWidget>();
  w->setObjectName(name);
  w->setWindowTitle(name);
  w->resize(size);
  w->move(corner);
  w->show();
  EXPECT_TRUE(testing::WaitUntil([&] { return w->isVisible() && w->frameGeometry() != w->geometry(); }, 30000))
      << name << " got no frame";
  testing::WaitUntil([] { return false; }, 300);  // the window manager's last moves
  return w;
}

void ExpectOnTheScreen(const QWidget& w, const QRect& screen) {
  const QRect frame = w.frameGeometry();
  EXPECT_TRUE(screen.contains(frame)) << w.objectName().toStdString() << ": frame (" << frame.x() << ", "
                                      << frame.y() << ", " << frame.width() << " x " << frame.height()
                                      << ") beyond the screen";
  EXPECT_GT(w.geometry().top(), frame.top()) << "the title bar above the client area";
}

TEST(WindowPlacementUnderAWindowManager, FramesStayOnTheScreenAndBesideTheWindowOnTop) {
  if (qEnvironmentVariable(ChildVariable) != QLatin1String("1")) {
    GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
  }
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_GE(screen.width(), 1200);

  // The inspector in the middle: 400 pixels free on its left, 480 on its right.
  auto inspector = std::make_unique<QWidget>();
  inspector->setObjectName("Inspector");
  inspector->setWindowFlag(Qt::Tool);
  KeepAboveOtherWindows(*inspector);
  inspector->resize(392, 700);
  inspector->move(screen.left() + 400, screen.top() + 100);
  inspector->show();
  ASSERT_TRUE(testing::WaitUntil([&] { return inspector->frameGeometry() != inspector->geometry(); }, 30000));
  testing::WaitUntil([] { return false; }, 300);

  // Asked for at the screen's top over the inspector: beside it, its title bar on the screen.
  const auto top = ShowFramed("AtTheTop", QPoint(screen.left() + 450, screen.top()), QSize(300, 200));
  ExpectOnTheScreen(*top, screen);
  EXPECT_FALSE(top->frameGeometry().intersects(inspector->frameGeometry()));

  // Wider than either side: left where the window manager put it, not pushed off the screen.
  const auto wide = ShowFramed("Wide", QPoint(screen.left() + 300, screen.top() + 150), QSize(770, 500));
  ExpectOnTheScreen(*wide, screen);
}

// The frame of a window as the X server has it: the window manager's frame window that holds the
// client window, in root coordinates.
QRect FrameFromTheServer(const QWidget& w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return {};
  xcb_connection_t* c = x11->connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_window_t frame = static_cast<xcb_window_t>(w.winId());
  for (;;) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr);
    if (!tree) return {};
    const xcb_window_t parent = tree->parent;
    free(tree);
    if (parent == root || parent == XCB_WINDOW_NONE) break;
    frame = parent;
  }
  xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr);
  xcb_translate_coordinates_reply_t* at =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, frame, root, 0, 0), nullptr);
  QRect result;
  if (size && at)
    result = QRect(at->dst_x, at->dst_y, size->width + 2 * size->border_width, size->height + 2 * size->border_width);
  free(size);
  free(at);
  return result;
}

// Whether the window manager has let the hidden window go: the server has it unmapped and back
// on the root window. While the window manager takes its frame apart the server's answers change
// from one request to the next; a request that fails answers no.
bool WithdrawnOnTheServer(const QWidget& w) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  xcb_connection_t* c = x11->connection();
  const auto window = static_cast<xcb_window_t>(w.winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
  const bool withdrawn =
      attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED && tree && tree->parent == root;
  free(attributes);
  free(tree);
  return withdrawn;
}

// Every kind of window the programs open, asked for (or placing itself) partly beyond the screen:
// each time it is shown, its whole frame is on the screen, as the server has it.
TEST(WindowPlacementUnderAWindowManager, EveryKindOfWindowHasItsFrameOnTheScreenEachTimeItOpens) {
  if (qEnvironmentVariable(ChildVariable) != QLatin1String("1")) {
    GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
  }
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The program's main form, along the screen's top, as the modelling program has it.
  auto main = std::make_unique<TForm>();
  main->setObjectName("MainForm");
  main->setWindowTitle("MainForm");
  main->resize(screen.width() - 20, 60);
  main->move(screen.topLeft());
  SetApplicationMainForm(main.get());
  main->show();
  ASSERT_TRUE(testing::WaitUntil([&] { return main->frameGeometry() != main->geometry(); }, 30000));

  std::string report;
  for (int i = 0; i < 120; ++i) report += "Solid S" + std::to_string(i) + " has no mesh\r";
  const struct {
    const char* kind;
    std::function<QWidget*()> make;
    QPoint asked;  // where it is moved before it shows; (-1, -1): where it puts itself
  } kinds[] = {
      {"information log", [] { return new TFLogDrawer(); }, {-1, -1}},
      {"end window", [&report] { return ShowMessageWindow("Solution", report, false); }, {-1, -1}},
      {"inspector", [] { return CreateForm<TFInspector>(TFormOwner::Application()); },
       {screen.right() - 200, screen.bottom() - 300}},
      {"Select Objects", [] { return CreateForm<TFObjectManager>(TFormOwner::Application()); },
       {screen.left() + 300, screen.bottom() - 100}},
      {"Selection", [] { return CreateForm<TFSelectionManager>(TFormOwner::None()); },
       {screen.right() - 100, screen.top() + 400}},
      {"form above the top", [] { return new TForm(); }, {screen.left() - 50, screen.top() - 40}},
      {"message box", [] { return new QMessageBox(QMessageBox::Information, "Box", "A box"); },
       {screen.left() + 500, screen.bottom() - 20}},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    std::unique_ptr<QWidget> w(k.make());
    for (int time = 1; time <= 2; ++time) {
      SCOPED_TRACE("shown time " + std::to_string(time));
      if (k.asked != QPoint(-1, -1)) w->move(k.asked);
      w->show();
      // A loaded machine has been seen to keep the window manager from framing for many seconds,
      // and to report the frame's last move long after: the frame the server has is awaited.
      QRect frame;
      const bool placed = testing::WaitUntil(
          [&] {
            frame = FrameFromTheServer(*w);
            if (frame.size() == w->size() || !screen.contains(frame)) return false;  // not yet framed
            if (k.asked == QPoint(-1, -1)) return true;
            // Moved onto the screen as little as possible: where the frame asked for lands once
            // moved onto the screen, give or take the frame's own margins.
            const QPoint least = OnScreenPosition(QRect(k.asked, frame.size()), screen);
            return std::abs(frame.x() - least.x()) <= 30 && std::abs(frame.y() - least.y()) <= 30;
          },
          30000);
      EXPECT_TRUE(placed) << "frame (" << frame.x() << ", " << frame.y() << ", " << frame.width() << " x "
                          << frame.height() << ") beyond the screen or moved further than onto it";
      w->hide();
      EXPECT_TRUE(testing::WaitUntil([&] { return WithdrawnOnTheServer(*w); }, 30000)) << "still framed";
    }
  }
  SetApplicationMainForm(nullptr);
}

// The parent: an X server and a window manager of its own, and this program run once more there.
TEST(WindowPlacementUnderAWindowManager, RunsOnAServerWithAWindowManagerOfItsOwn) {
  if (qEnvironmentVariable(ChildVariable) == QLatin1String("1")) GTEST_SKIP() << "the run under the window manager";
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  const QString openbox = QStandardPaths::findExecutable("openbox");
  if (xvfb.isEmpty() || openbox.isEmpty()) GTEST_SKIP() << "needs Xvfb and openbox (scripts/install-deps.sh)";

  TOwnProcess server;
  // The server picks a free display and tells its number on its output.
  server.Process.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
  ASSERT_TRUE(server.Process.waitForStarted(5000));
  QByteArray number;
  ASSERT_TRUE(testing::WaitUntil(
      [&] {
        number += server.Process.readAllStandardOutput();
        return number.contains('\n');
      },
      10000))
      << "Xvfb told no display";
  const QString display = ":" + QString::fromLatin1(number.trimmed());

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  TOwnProcess manager;
  manager.Process.setProcessEnvironment(env);
  manager.Process.start(openbox, {});
  ASSERT_TRUE(manager.Process.waitForStarted(5000));
  testing::WaitUntil([] { return false; }, 1500);  // openbox takes over the screen

  env.insert(ChildVariable, "1");
  // On a machine loaded by many parallel tests the window manager was once seen to leave a window
  // unframed for over 10 s: the run is given a second chance, and a placement fault fails both.
  QString outputs;
  bool passed = false;
  for (int attempt = 0; attempt < 2 && !passed; ++attempt) {
    TOwnProcess child;
    child.Process.setProcessEnvironment(env);
    child.Process.setProcessChannelMode(QProcess::MergedChannels);
    child.Process.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=WindowPlacementUnderAWindowManager.FramesStayOnTheScreenAndBesideTheWindowOnTop:"
         "WindowPlacementUnderAWindowManager.EveryKindOfWindowHasItsFrameOnTheScreenEachTimeItOpens"});
    ASSERT_TRUE(child.Process.waitForStarted(5000));
    ASSERT_TRUE(testing::WaitUntil([&] { return child.Process.state() == QProcess::NotRunning; }, 150000));
    const QString output = QString::fromLocal8Bit(child.Process.readAll());
    outputs += output;
    passed = child.Process.exitStatus() == QProcess::NormalExit && child.Process.exitCode() == 0 &&
             output.contains("[  PASSED  ] 2 tests");
  }
  EXPECT_TRUE(passed) << outputs.toStdString();
}

}  // namespace
}  // namespace veltra
