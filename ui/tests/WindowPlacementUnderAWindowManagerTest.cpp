// Where windows go that open over a window kept on top, under a real window manager. Only a window
// manager gives windows a frame (the title bar above the client area) and stacks them, so these
// tests run on an X server and a window manager of their own (WindowManagerTestKit.h).

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestApplication.h"
#include "Platform.Forms.h"
#include "Platform.WindowPlacement.h"
#include "UnitFLogDrawer.h"
#include "UnitFrameApply.h"
#include "UnitFMessage.h"
#include "UnitInspector.h"
#include "UnitObjectManager.h"
#include "UnitSelectionManager.h"
#include "WindowManagerTestKit.h"

namespace veltra {
namespace {

// Shows a top-level window of that size asked for at corner, and waits until the window manager
// framed it. The frames are the server's: what the window manager did, whatever Qt has heard of it.
std::unique_ptr<QWidget> ShowFramed(const char* name, const QPoint& corner, const QSize& size) {
  auto w = std::make_unique<QWidget>();
  w->setObjectName(name);
  w->setWindowTitle(name);
  w->resize(size);
  w->move(corner);
  w->show();
  EXPECT_TRUE(testing::FramedAndSettled(*w));
  return w;
}

void ExpectOnTheScreen(const QWidget& w, const QRect& screen) {
  const QRect frame = testing::FrameFromTheServer(w);
  EXPECT_TRUE(screen.contains(frame)) << w.objectName().toStdString() << ": frame (" << frame.x() << ", "
                                      << frame.y() << ", " << frame.width() << " x " << frame.height()
                                      << ") beyond the screen; " << testing::ServerStateOf(w);
  EXPECT_GT(w.mapToGlobal(QPoint(0, 0)).y(), frame.top()) << "the title bar above the client area";
}

TEST(WindowPlacementUnderAWindowManager, FramesStayOnTheScreenAndBesideTheWindowOnTop) {
  if (!testing::UnderOwnWindowManager()) GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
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
  ASSERT_TRUE(testing::FramedAndSettled(*inspector));

  // Asked for at the screen's top over the inspector: beside it, its title bar on the screen.
  const auto top = ShowFramed("AtTheTop", QPoint(screen.left() + 450, screen.top()), QSize(300, 200));
  ExpectOnTheScreen(*top, screen);
  EXPECT_FALSE(testing::FrameFromTheServer(*top).intersects(testing::FrameFromTheServer(*inspector)))
      << testing::ServerStateOf(*top) << "; the inspector's " << testing::ServerStateOf(*inspector);

  // Wider than either side: left where the window manager put it, not pushed off the screen.
  const auto wide = ShowFramed("Wide", QPoint(screen.left() + 300, screen.top() + 150), QSize(770, 500));
  ExpectOnTheScreen(*wide, screen);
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
  EXPECT_TRUE(testing::FramedAndSettled(*main));
  return main;
}

// Every kind of window the programs open, asked for (or placing itself) partly beyond the screen:
// each time it is shown, its whole frame is on the screen, as the server has it.
TEST(WindowPlacementUnderAWindowManager, EveryKindOfWindowHasItsFrameOnTheScreenEachTimeItOpens) {
  if (!testing::UnderOwnWindowManager()) GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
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
            frame = testing::FrameFromTheServer(*w);
            if (frame.size() == w->size() || !screen.contains(frame)) return false;  // not yet framed
            if (k.asked == QPoint(-1, -1)) return true;
            // Moved onto the screen as little as possible: where the frame asked for lands once
            // moved onto the screen, give or take the frame's own margins.
            const QPoint least = OnScreenPosition(QRect(k.asked, frame.size()), screen);
            return std::abs(frame.x() - least.x()) <= 30 && std::abs(frame.y() - least.y()) <= 30;
          },
          30000);
      EXPECT_TRUE(placed) << "frame (" << frame.x() << ", " << frame.y() << ", " << frame.width() << " x "
                          << frame.height() << ") beyond the screen or moved further than onto it; "
                          << testing::ServerStateOf(*w);
      w->hide();
      EXPECT_TRUE(testing::WaitUntil([&] { return testing::WithdrawnOnTheServer(*w); }, 30000)) << "still framed";
    }
  }
  SetApplicationMainForm(nullptr);
}

// A window the program opens without a position of its own is placed by the window manager, and a
// modal window opened from a tool window that stays on top opens above it: a click on its buttons
// reaches them, wherever the window manager put it.
TEST(WindowPlacementUnderAWindowManager, AModalWindowFromAToolWindowOnTopIsAboveItWhereTheWindowManagerPutsIt) {
  if (!testing::UnderOwnWindowManager()) GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const std::unique_ptr<TForm> main = ShowMainForm(screen);

  // A window shown without a position: the window manager's to place, on the screen.
  {
    TForm plain;
    plain.setWindowTitle("Plain");
    plain.resize(300, 200);
    plain.show();
    ASSERT_TRUE(testing::FramedAndSettled(plain));
    EXPECT_FALSE(testing::PositionAskedByTheProgram(plain)) << "a window without a position of its own was placed";
    EXPECT_TRUE(screen.contains(testing::FrameFromTheServer(plain)));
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
  ASSERT_TRUE(testing::FramedAndSettled(tool));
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
        EXPECT_TRUE(testing::FramedAndSettled(shown));
        if (!asked) {
          EXPECT_FALSE(testing::PositionAskedByTheProgram(shown)) << "placed by the program, not by the window manager";
        }
        const QRect frame = testing::FrameFromTheServer(shown);
        EXPECT_TRUE(screen.contains(frame)) << "frame (" << frame.x() << ", " << frame.y() << ") beyond the screen";
        if (asked) {
          EXPECT_TRUE(frame.intersects(testing::FrameFromTheServer(tool))) << "not over the tool window";
        }
        const auto* apply = shown.findChild<TFrameApply*>();
        ASSERT_NE(apply, nullptr);
        EXPECT_TRUE(testing::ButtonsReachable(shown, {apply->ButtonApply, apply->ButtonCancel}));
        apply->ButtonCancel->click();
      });
      kinds[kind].run(*form);
      SetModalHook(previous);
      EXPECT_TRUE(checked) << "the window did not open";
    }
  }
  SetApplicationMainForm(nullptr);
}

// A window the program placed by its client area, whose place Qt heard before the window manager
// framed it, is framed where it stands and reports no move: on a loaded machine, where the window
// manager frames late, that is how windows open. Its frame still ends on the screen once it comes.
TEST(WindowPlacementUnderAWindowManager, AWindowFramedWhereItStandsHasItsFrameOnTheScreen) {
  if (!testing::UnderOwnWindowManager()) GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The only window of the program: no other frame tells what this one's will be.
  TForm late;
  late.setObjectName("FramedWhereItStands");
  late.setWindowTitle("FramedWhereItStands");
  late.resize(300, 200);
  late.winId();
  testing::WaitUntil([] { return false; }, 300);
  // Its client area in the screen's corner: only the frame, once it comes, lies beyond the screen.
  const QRect corner(screen.right() + 1 - 300, screen.bottom() + 1 - 200, 300, 200);
  late.setGeometry(corner);
  testing::WaitUntil([] { return false; }, 500);  // the window system's report of that place is heard
  late.show();
  ASSERT_TRUE(testing::FramedAndSettled(late));
  QRect frame;
  EXPECT_TRUE(testing::WaitUntil(
      [&] {
        frame = testing::FrameFromTheServer(late);
        return screen.contains(frame);
      },
      10000))
      << "frame (" << frame.x() << ", " << frame.y() << ", " << frame.width() << " x " << frame.height()
      << ") beyond the screen; " << testing::ServerStateOf(late);
}

// The parent: an X server and a window manager of its own, and this program run once more there.
TEST(WindowPlacementUnderAWindowManager, RunsOnAServerWithAWindowManagerOfItsOwn) {
  if (testing::UnderOwnWindowManager()) GTEST_SKIP() << "the run under the window manager";
  if (!testing::WindowManagerAvailable()) GTEST_SKIP() << "needs Xvfb and openbox (scripts/install-deps.sh)";
  EXPECT_TRUE(testing::RunUnderOwnWindowManager("WindowPlacementUnderAWindowManager", 4));
}

}  // namespace
}  // namespace veltra
