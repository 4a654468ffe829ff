// Where windows go that open over a window kept on top, under a real window manager. Only a window
// manager gives windows a frame (the title bar above the client area), so these tests run on an X
// server and a window manager of their own: the test program starts Xvfb and openbox and runs
// itself once more there. Without both programs the test skips.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "GuiTestApplication.h"
#include "Platform.Forms.h"
#include "Platform.WindowPlacement.h"
#include "UnitFLogDrawer.h"
#include "UnitFrameApply.h"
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

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The frame of a client window as the X server has it: the window manager's frame window that
// holds the client window, in root coordinates.
QRect FrameFromTheServer(xcb_window_t client) {
  xcb_connection_t* c = Connection();
  if (!c) return {};
  const xcb_window_t root = RootWindow(c);
  xcb_window_t frame = client;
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

QRect FrameFromTheServer(const QWidget& w) { return FrameFromTheServer(static_cast<xcb_window_t>(w.winId())); }

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::strlen(name), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(reply);
  return atom;
}

// The client windows the window manager manages, from the bottom of the stack to the top, as it
// tells them on the root window.
std::vector<xcb_window_t> StackingFromTheServer() {
  std::vector<xcb_window_t> clients;
  xcb_connection_t* c = Connection();
  if (!c) return clients;
  const xcb_atom_t stacking = Atom(c, "_NET_CLIENT_LIST_STACKING");
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, RootWindow(c), stacking, XCB_ATOM_WINDOW, 0, 4096), nullptr);
  if (reply) {
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    clients.assign(ids, ids + xcb_get_property_value_length(reply) / sizeof(xcb_window_t));
  }
  free(reply);
  return clients;
}

bool MappedOnTheServer(xcb_window_t window) {
  xcb_connection_t* c = Connection();
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  free(attributes);
  return mapped;
}

// The client window a click at point (root coordinates) reaches: the topmost managed window whose
// frame holds the point.
xcb_window_t TopmostClientAt(const QPoint& point) {
  const std::vector<xcb_window_t> clients = StackingFromTheServer();
  for (auto it = clients.rbegin(); it != clients.rend(); ++it)
    if (MappedOnTheServer(*it) && FrameFromTheServer(*it).contains(point)) return *it;
  return XCB_WINDOW_NONE;
}

// Whether the program asked for the window's position itself (user or program specified position
// in its WM_NORMAL_HINTS), which the window manager obeys instead of placing the window.
bool PositionAskedByTheProgram(const QWidget& w) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, static_cast<xcb_window_t>(w.winId()), XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_ANY, 0, 18),
      nullptr);
  bool asked = false;
  if (reply && xcb_get_property_value_length(reply) >= int(sizeof(std::uint32_t))) {
    constexpr std::uint32_t UserPosition = 1, ProgramPosition = 4;  // ICCCM's USPosition and PPosition
    asked = (*static_cast<const std::uint32_t*>(xcb_get_property_value(reply)) & (UserPosition | ProgramPosition)) != 0;
  }
  free(reply);
  return asked;
}

// Whether the window manager has let the hidden window go: the server has it unmapped and back
// on the root window. While the window manager takes its frame apart the server's answers change
// from one request to the next; a request that fails answers no.
bool WithdrawnOnTheServer(const QWidget& w) {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const auto window = static_cast<xcb_window_t>(w.winId());
  const xcb_window_t root = RootWindow(c);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
  const bool withdrawn =
      attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED && tree && tree->parent == root;
  free(attributes);
  free(tree);
  return withdrawn;
}

// Shows the program's main form along the screen's top, as the modelling program has it, and
// waits until the window manager framed it.
std::unique_ptr<TForm> ShowMainForm(const QRect& screen) {
  auto main = std::make_unique<TForm>();
  main->setObjectName("MainForm");
  main->setWindowTitle("MainForm");
  main->resize(screen.width() - 20, 60);
  main->move(screen.topLeft());
  SetApplicationMainForm(main.get());
  main->show();
  EXPECT_TRUE(testing::WaitUntil([&] { return main->frameGeometry() != main->geometry(); }, 30000));
  return main;
}

// Waits until the server has the window framed and the window manager's moves have settled.
bool FramedAndSettled(const QWidget& w) {
  const bool framed = testing::WaitUntil(
      [&] {
        const QRect frame = FrameFromTheServer(w);
        return w.isVisible() && frame.isValid() && frame.size() != w.size();
      },
      30000);
  testing::WaitUntil([] { return false; }, 400);
  return framed;
}

// Every kind of window the programs open, asked for (or placing itself) partly beyond the screen:
// each time it is shown, its whole frame is on the screen, as the server has it.
TEST(WindowPlacementUnderAWindowManager, EveryKindOfWindowHasItsFrameOnTheScreenEachTimeItOpens) {
  if (qEnvironmentVariable(ChildVariable) != QLatin1String("1")) {
    GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
  }
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const std::unique_ptr<TForm> main = ShowMainForm(screen);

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

// A window the program opens without a position of its own is placed by the window manager, and a
// modal window opened from a tool window that stays on top opens above it: a click on its buttons
// reaches them, wherever the window manager put it.
TEST(WindowPlacementUnderAWindowManager, AModalWindowFromAToolWindowOnTopIsAboveItWhereTheWindowManagerPutsIt) {
  if (qEnvironmentVariable(ChildVariable) != QLatin1String("1")) {
    GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
  }
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const std::unique_ptr<TForm> main = ShowMainForm(screen);

  // A window shown without a position: the window manager's to place, on the screen.
  {
    TForm plain;
    plain.setWindowTitle("Plain");
    plain.resize(300, 200);
    plain.show();
    ASSERT_TRUE(FramedAndSettled(plain));
    EXPECT_FALSE(PositionAskedByTheProgram(plain)) << "a window without a position of its own was placed";
    EXPECT_TRUE(screen.contains(FrameFromTheServer(plain)));
  }

  // The tool windows of the geometry and mesh commands: small, on top, at the screen's left under
  // the main form.
  TForm tool;
  tool.setObjectName("ToolForm");
  tool.setWindowTitle("Tool");
  tool.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  tool.resize(242, 374);
  tool.move(screen.left(), screen.top() + 65);
  tool.show();
  ASSERT_TRUE(FramedAndSettled(tool));
  tool.activateWindow();
  testing::WaitUntil([&] { return tool.isActiveWindow(); }, 3000);

  // Each window is opened where the window manager puts it, and once more asked for right over the
  // tool window: above it either way.
  const QPoint overTheTool = tool.geometry().topLeft();
  const struct {
    const char* kind;
    std::function<void(TForm& form)> run;  // opens the window modally; returns when it closed
  } kinds[] = {
      {"Selection",
       [](TForm& form) { static_cast<TFSelectionManager&>(form).Execute("Selection", {"Solid"}, {"Shield"}, {}); }},
      {"Select Objects", [](TForm& form) { static_cast<TFObjectManager&>(form).Execute("Select Objects", true); }},
      {"a form of the program's own kind of window", [](TForm& form) { form.ShowModal(); }},
  };
  const auto make = [](int kind) -> std::unique_ptr<TForm> {
    if (kind == 0) return std::unique_ptr<TForm>(CreateForm<TFSelectionManager>(TFormOwner::None()));
    if (kind == 1) return std::unique_ptr<TForm>(CreateForm<TFObjectManager>(TFormOwner::Application()));
    auto form = std::make_unique<TForm>();
    form->setWindowTitle("Form");
    form->resize(260, 160);
    auto* layout = new QVBoxLayout(form.get());
    layout->addStretch(1);
    layout->addWidget(new TFrameApply(form.get()));
    return form;
  };
  for (int kind = 0; kind < 3; ++kind) {
    for (const bool asked : {false, true}) {
      SCOPED_TRACE(std::string(kinds[kind].kind) + (asked ? ", asked for over the tool window" : ", placed by the window manager"));
      std::unique_ptr<TForm> form = make(kind);
      if (asked) form->move(overTheTool);
      bool checked = false;
      const TModalHook previous = SetModalHook([&](TForm& shown) {
        checked = true;
        EXPECT_TRUE(FramedAndSettled(shown));
        if (!asked) {
          EXPECT_FALSE(PositionAskedByTheProgram(shown)) << "placed by the program, not by the window manager";
        }
        const QRect frame = FrameFromTheServer(shown);
        EXPECT_TRUE(screen.contains(frame)) << "frame (" << frame.x() << ", " << frame.y() << ") beyond the screen";
        if (asked) {
          EXPECT_TRUE(frame.intersects(FrameFromTheServer(tool))) << "not over the tool window";
        }
        const auto* apply = shown.findChild<TFrameApply*>();
        ASSERT_NE(apply, nullptr);
        for (const QPushButton* button : {apply->ButtonApply, apply->ButtonCancel}) {
          const QPoint centre = button->mapToGlobal(button->rect().center());
          EXPECT_EQ(TopmostClientAt(centre), static_cast<xcb_window_t>(shown.winId()))
              << button->text().toStdString() << " at (" << centre.x() << ", " << centre.y()
              << ") is covered by another window";
        }
        apply->ButtonCancel->click();
      });
      kinds[kind].run(*form);
      SetModalHook(previous);
      EXPECT_TRUE(checked) << "the window did not open";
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
        {"--gtest_filter=WindowPlacementUnderAWindowManager.*:"
         "-WindowPlacementUnderAWindowManager.RunsOnAServerWithAWindowManagerOfItsOwn"});
    ASSERT_TRUE(child.Process.waitForStarted(5000));
    ASSERT_TRUE(testing::WaitUntil([&] { return child.Process.state() == QProcess::NotRunning; }, 150000));
    const QString output = QString::fromLocal8Bit(child.Process.readAll());
    outputs += output;
    passed = child.Process.exitStatus() == QProcess::NormalExit && child.Process.exitCode() == 0 &&
             output.contains("[  PASSED  ] 3 tests");
  }
  EXPECT_TRUE(passed) << outputs.toStdString();
}

}  // namespace
}  // namespace veltra
