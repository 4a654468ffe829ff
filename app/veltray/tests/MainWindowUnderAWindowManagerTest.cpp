// The main window's dialogs under a real window manager: only a window manager frames windows
// (the title bar above the client area) and maps and unmaps them, so these tests run on an X
// server and a window manager of their own (WindowManagerTestKit.h) and read the frames and the
// mapped state from the X server.
//
// Every dialog the main window makes once and hides on closing opens again where it was; the main
// inspector, which gives its place to a tool dialog while that is up, comes back when it closes.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRect>
#include <QWidget>

#include <string>
#include <vector>

#include "DialogTestKit.h"
#include "GuiTestApplication.h"
#include "Platform.Forms.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitInspector.h"
#include "UnitMainMenuVeltra.h"
#include "VeltrayTestSupport.h"
#include "WindowManagerTestKit.h"

namespace veltra::testing {
namespace {

// The main form, made only in the run under the window manager. Each suite runs there in a
// process of its own.
class MainFormUnderAWindowManager : public MainFormTest {
 protected:
  void SetUp() override {
    if (UnderOwnWindowManager()) MainFormTest::SetUp();
  }
  void TearDown() override {
    if (UnderOwnWindowManager()) MainFormTest::TearDown();
  }
};
class DialogPlacesUnderAWindowManager : public MainFormUnderAWindowManager {};
class InspectorReturnUnderAWindowManager : public MainFormUnderAWindowManager {};

// The frame the server holds for the window once the window manager framed it and its moves
// ended (the same frame for a while); empty when it was never framed.
QRect SettledFrameOnTheServer(const QWidget& w) {
  QRect last;
  QElapsedTimer unchanged;
  const bool settled = WaitUntil(
      [&] {
        const QRect frame = FrameFromTheServer(w);
        const bool framed = w.isVisible() && frame.isValid() && frame.size() != w.size();
        if (!framed || frame != last || !unchanged.isValid()) {
          last = framed ? frame : QRect();
          unchanged.start();
          return false;
        }
        return unchanged.elapsed() >= 300;
      },
      30000);
  return settled ? last : QRect();
}

// The dialog a main window entry opened and left up: the one visible form that is none of the
// main window's own.
TForm* OpenToolWindow(const TMainMenuVeltra& form) {
  TForm* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w == &form || w == TMainMenuVeltra::MainInspector() ||
        w == TMainMenuVeltra::MainScreenWindow())
      continue;
    if (auto* f = qobject_cast<TForm*>(w)) found = f;
  }
  return found;
}

struct TRememberingDialog {
  const char* Action;
  bool Modal;
};

// Every entry of the main window whose dialog is made once and only hidden when it closes.
const TRememberingDialog RememberingDialogs[] = {
    {"ActionNewProblem", true},
    {"ActionOptions", true},
    {"ActionAnalysis", true},
    {"ActionMaterialModelManager", true},
    {"ActionAbout", true},
    {"ActionCreatePoint", false},
    {"ActionCreatePointAtLine", false},
    {"ActionCreateStraightLine", false},
    {"ActionCreateParametricCurve", false},
    {"ActionLineOnSurface", false},
    {"ActionCreateParametricSurface", false},
    {"ActionCreateTwoLineSurface", false},
    {"ActionCreateExtrudedSurafce", false},
    {"ActionCreateSolid", false},
    {"ActionCreateCustomParametricSolid", false},
    {"ActionCreateParametricSolid", false},
    {"ActionDeleteGeometryObjects", false},
    {"ActionSingleSurfaceMesh", false},
    {"ActionMultipleSurfaceMesh", false},
    {"ActionBoundaryUniformSurfaceMesh", false},
    {"ActionCreateSolidSurfaceMesh", false},
    {"ActionZeroCurvatureSurfaceMesh", false},
    {"ActionZeroCurvatureSolidSurfaceMesh", false},
    {"ActionBoundaryIncreaseMesh", false},
    {"ActionRemoveRefreshSurfaceMesh", false},
    {"ActionMeasuringSourcesAdd", false},
    {"ActionMeasuringDetectorsAdd", false},
    {"ActionMeasuringSourcesDelete", false},
    {"ActionMeasuringDetectorsDelete", false},
    {"ActionTotalSolution", false},
    {"ActionAnalyseTrajectories", false},
    {"ActionPlotResults", true},
    {"ActionPrintResults", false},
    {"ActionDeleteResults", true},
};

TEST_F(DialogPlacesUnderAWindowManager, EveryDialogOpenedAgainOpensWhereItWas) {
  if (!UnderOwnWindowManager()) GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
  ASSERT_NE(MakeProblem(TLevel::Results), nullptr);
  ASSERT_TRUE(FramedAndSettled(*form));
  TScriptedPrompts prompts;
  for (const TRememberingDialog& entry : RememberingDialogs) {
    SCOPED_TRACE(entry.Action);
    std::vector<QRect> frames;
    for (int time = 1; time <= 3; ++time) {
      SCOPED_TRACE("opened time " + std::to_string(time));
      // New Problem first asks whether to save the problem's changes: not now.
      prompts.Clear();
      prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
      TForm* dialog = nullptr;
      QRect frame;
      if (entry.Modal) {
        TModalScript script;
        script.Next([&](TModalRun& run) {
          dialog = &run.Form();
          frame = SettledFrameOnTheServer(run.Form());
          run.Form().close();
        });
        Action(entry.Action)->trigger();
        ASSERT_EQ(script.Runs(), 1) << "the dialog did not open";
      } else {
        Action(entry.Action)->trigger();
        dialog = OpenToolWindow(*form);
        ASSERT_NE(dialog, nullptr) << "the dialog did not open";
        frame = SettledFrameOnTheServer(*dialog);
        dialog->close();
      }
      ASSERT_TRUE(frame.isValid()) << "never framed";
      ASSERT_TRUE(WaitUntil([&] { return WithdrawnOnTheServer(*dialog); }, 30000)) << "still framed";
      frames.push_back(frame);
    }
    for (int time = 2; time <= 3; ++time)
      EXPECT_EQ(frames[time - 1].topLeft(), frames[0].topLeft())
          << "opened time " << time << " at (" << frames[time - 1].x() << ", " << frames[time - 1].y()
          << "), first at (" << frames[0].x() << ", " << frames[0].y() << ")";
  }
}

// How a tool dialog is closed: its two buttons (Apply or Create, Cancel) and the window manager's
// close button.
enum class TClosing { Apply, Cancel, WindowManager };

QPushButton* DialogButton(const TForm& dialog, const std::vector<QString>& names) {
  for (const QString& name : names)
    if (auto* button = dialog.findChild<QPushButton*>(name)) return button;
  return nullptr;
}

void CloseToolDialog(TForm& dialog, TClosing closing) {
  if (closing == TClosing::WindowManager) {
    ASSERT_TRUE(SendWindowManagerClose(dialog));
    return;
  }
  QPushButton* button = closing == TClosing::Apply ? DialogButton(dialog, {"ButtonApply", "ButtonCreate"})
                                                   : DialogButton(dialog, {"ButtonCancel"});
  ASSERT_NE(button, nullptr);
  button->click();
}

TEST_F(InspectorReturnUnderAWindowManager, TheInspectorComesBackWhenAToolDialogCloses) {
  if (!UnderOwnWindowManager()) GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
  ASSERT_NE(MakeProblem(TLevel::Results), nullptr);
  TFInspector* inspector = TMainMenuVeltra::MainInspector();
  ASSERT_NE(inspector, nullptr);
  TScriptedPrompts prompts;  // a refused Apply is told, not waited on
  const struct {
    const char* action;
    TClosing closing;
  } cases[] = {
      {"ActionCreatePoint", TClosing::Apply},
      {"ActionCreatePoint", TClosing::Cancel},
      {"ActionCreatePoint", TClosing::WindowManager},
      {"ActionCreateParametricSolid", TClosing::Cancel},
      {"ActionBoundaryUniformSurfaceMesh", TClosing::Cancel},
      {"ActionMeasuringSourcesAdd", TClosing::Cancel},
      {"ActionAnalyseTrajectories", TClosing::WindowManager},
      {"ActionPrintResults", TClosing::WindowManager},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action) + ", closed by " +
                 (c.closing == TClosing::Apply    ? "Apply"
                  : c.closing == TClosing::Cancel ? "Cancel"
                                                  : "the window manager"));
    inspector->show();
    ASSERT_TRUE(SettledFrameOnTheServer(*inspector).isValid());
    Action(c.action)->trigger();
    TForm* dialog = OpenToolWindow(*form);
    ASSERT_NE(dialog, nullptr) << "the dialog did not open";
    ASSERT_TRUE(SettledFrameOnTheServer(*dialog).isValid());
    EXPECT_TRUE(WaitUntil([&] { return WithdrawnOnTheServer(*inspector); }, 30000))
        << "the inspector stays up over the dialog";
    CloseToolDialog(*dialog, c.closing);
    EXPECT_TRUE(WaitUntil([&] { return !dialog->isVisible() && MappedOnTheServer(*inspector); }, 30000))
        << "the inspector did not come back";
    EXPECT_TRUE(inspector->isVisible());
  }

  // A dialog that takes the place of another: the inspector comes back when the last one closes,
  // and not in between.
  inspector->show();
  ASSERT_TRUE(SettledFrameOnTheServer(*inspector).isValid());
  Action("ActionCreatePoint")->trigger();
  Action("ActionCreateStraightLine")->trigger();
  TForm* line = OpenToolWindow(*form);
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(SettledFrameOnTheServer(*line).isValid());
  EXPECT_FALSE(inspector->isVisible()) << "back while a dialog is up";
  EXPECT_TRUE(WithdrawnOnTheServer(*inspector));
  CloseToolDialog(*line, TClosing::Cancel);
  EXPECT_TRUE(WaitUntil([&] { return MappedOnTheServer(*inspector); }, 30000)) << "the inspector did not come back";

  // An inspector that was closed before the dialog opened stays closed.
  inspector->close();
  ASSERT_TRUE(WaitUntil([&] { return WithdrawnOnTheServer(*inspector); }, 30000));
  Action("ActionCreatePoint")->trigger();
  TForm* point = OpenToolWindow(*form);
  ASSERT_NE(point, nullptr);
  ASSERT_TRUE(SettledFrameOnTheServer(*point).isValid());
  CloseToolDialog(*point, TClosing::Cancel);
  WaitUntil([] { return false; }, 500);
  EXPECT_FALSE(inspector->isVisible());
  EXPECT_TRUE(WithdrawnOnTheServer(*inspector));
}

// The main inspector stays above the program's own windows, raised or not, while the program is in use.
TEST_F(InspectorReturnUnderAWindowManager, TheInspectorStaysAboveTheProgramsOwnWindowsAsOneOfThem) {
  if (!UnderOwnWindowManager()) GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
  TFInspector* inspector = TMainMenuVeltra::MainInspector();
  TFOGLScreenWindow* screen = TMainMenuVeltra::MainScreenWindow();
  ASSERT_TRUE(inspector && screen);
  screen->show();
  inspector->show();
  ASSERT_TRUE(SettledFrameOnTheServer(*screen).isValid());
  ASSERT_TRUE(SettledFrameOnTheServer(*inspector).isValid());
  for (QWidget* raised : {static_cast<QWidget*>(form), static_cast<QWidget*>(screen)}) {
    SCOPED_TRACE(raised->windowTitle().toStdString());
    raised->raise();
    raised->activateWindow();
    EXPECT_TRUE(WaitUntil([&] { return StackedAbove(*inspector, *raised); }, 30000));
  }
}

// The parents: an X server and a window manager of their own, and this program run once more there.
TEST(DialogPlacesUnderAWindowManagerRun, RunsOnAServerWithAWindowManagerOfItsOwn) {
  if (UnderOwnWindowManager()) GTEST_SKIP() << "the run under the window manager";
  if (!WindowManagerAvailable()) GTEST_SKIP() << "needs Xvfb and openbox (scripts/install-deps.sh)";
  EXPECT_TRUE(RunUnderOwnWindowManager("DialogPlacesUnderAWindowManager", 1));
}

TEST(InspectorReturnUnderAWindowManagerRun, RunsOnAServerWithAWindowManagerOfItsOwn) {
  if (UnderOwnWindowManager()) GTEST_SKIP() << "the run under the window manager";
  if (!WindowManagerAvailable()) GTEST_SKIP() << "needs Xvfb and openbox (scripts/install-deps.sh)";
  EXPECT_TRUE(RunUnderOwnWindowManager("InspectorReturnUnderAWindowManager", 2));
}

}  // namespace
}  // namespace veltra::testing
