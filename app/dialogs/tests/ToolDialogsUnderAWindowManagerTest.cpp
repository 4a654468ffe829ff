// The tool windows of the geometry, mesh and measuring commands stay on top of the program's other
// windows. Their selection buttons open the modal "Selection" window and, for a choice by hand,
// the "Select Objects" window: under a real window manager both open above the tool window, so
// that a click on their buttons reaches them, wherever the window manager puts them.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QRect>
#include <QScreen>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogProblemSupport.h"
#include "GuiTestApplication.h"
#include "Geometry.ParametricSolids.h"
#include "Models.Geometry.h"
#include "Selection.UI.h"
#include "UnitFDeleteGeometry.h"
#include "UnitFIncreaseBoundaryMesh.h"
#include "UnitFMeasuringCreateDetectors.h"
#include "UnitFMeasuringCreateSources.h"
#include "UnitFMultipleSurfaceMesh.h"
#include "UnitFSolid.h"
#include "UnitFSurfaceMeshRefreshRemove.h"
#include "UnitFUniformSolidSurfaceMesh.h"
#include "UnitFUniformSurfaceMesh.h"
#include "UnitFZeroCurvatureSolidSurfaceMesh.h"
#include "UnitFZeroCurvatureSurfaceMesh.h"
#include "UnitFrameApply.h"
#include "Viziv.Problem.h"
#include "WindowManagerTestKit.h"

namespace veltra::testing {
namespace {

class ToolDialogsUnderAWindowManager : public DialogProblemTest<TGammaProblem> {
 protected:
  void SetUp() override {
    if (!UnderOwnWindowManager()) return;
    DialogProblemTest::SetUp();
    ASSERT_TRUE(problem->LoadGeometryModel());
    auto* box = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"1", "1", "1"});
    box->SetName("BOX1");
    ASSERT_TRUE(problem->AddExternalGeometryObject(box));
    ASSERT_TRUE(problem->CreateParametric3DSurface("S1", "L[1]", "L[2]", "0", "Cartesian", {}, {}));
    ASSERT_TRUE(problem->LoadBoundaryModel());
    ASSERT_TRUE(problem->CreateSurfaceMesh("S1", "Constant (1 node)", "Quad", "2", "2", "2", "2", "1", "1", "1", "1"));
    ASSERT_TRUE(problem->LoadMeasuringModel());
  }
  void TearDown() override {
    if (UnderOwnWindowManager()) DialogProblemTest::TearDown();
  }
};

TEST_F(ToolDialogsUnderAWindowManager, EverySelectionWindowOpensAboveTheToolWindowThatOpensIt) {
  if (!UnderOwnWindowManager()) GTEST_SKIP() << "runs on the X server and window manager its parent test starts";
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  InstallSelectionDialogs();
  const struct {
    const char* dialog;
    std::function<TForm*()> make;
  } dialogs[] = {
      {"Increase/Decrease Boundary Mesh", [] { return CreateForm<TFIncreaseBoundaryMesh>(TFormOwner::Application()); }},
      {"Multiple Surface Mesh", [] { return CreateForm<TFMultipleSurfaceMesh>(TFormOwner::Application()); }},
      {"Uniform Surface Mesh", [] { return CreateForm<TFUniformSurfaceMesh>(TFormOwner::Application()); }},
      {"Zero Curvature Surface Mesh", [] { return CreateForm<TFZeroCurvatureSurfaceMesh>(TFormOwner::Application()); }},
      {"Refresh/Remove Surface Mesh", [] { return CreateForm<TFSurfaceMeshRefreshRemove>(TFormOwner::Application()); }},
      {"Uniform Surface Mesh for Solid",
       [] { return CreateForm<TFUniformSolidSurfaceMesh>(TFormOwner::Application()); }},
      {"Zero Curvature Surface Mesh for Solid",
       [] { return CreateForm<TFZeroCurvatureSolidSurfaceMesh>(TFormOwner::Application()); }},
      {"Create Sources", [] { return CreateForm<TFMeasuringCreateSources>(TFormOwner::Application()); }},
      {"Create Detectors", [] { return CreateForm<TFMeasuringCreateDetectors>(TFormOwner::Application()); }},
      {"Delete Geometry Objects", [] { return CreateForm<TFDeleteGeometry>(TFormOwner::Application()); }},
      {"Solid from surfaces", [] { return CreateForm<TFSolid>(TFormOwner::Application()); }},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.dialog);
    std::unique_ptr<TForm> tool(d.make());
    // At the screen's left under the main window, where the selection window lands over it.
    tool->move(screen.left(), screen.top() + 65);
    tool->show();
    ASSERT_TRUE(FramedAndSettled(*tool));
    tool->activateWindow();
    WaitUntil([&] { return tool->isActiveWindow(); }, 3000);
    auto* select = tool->findChild<QPushButton*>("ButtonSelect");
    ASSERT_NE(select, nullptr);

    std::vector<std::string> opened;
    const TModalHook previous = SetModalHook([&](TForm& shown) {
      opened.push_back(shown.windowTitle().toStdString());
      SCOPED_TRACE(opened.back());
      EXPECT_TRUE(FramedAndSettled(shown));
      EXPECT_FALSE(PositionAskedByTheProgram(shown)) << "placed by the program, not by the window manager";
      const QRect frame = FrameFromTheServer(shown);
      EXPECT_TRUE(screen.contains(frame)) << "frame (" << frame.x() << ", " << frame.y() << ") beyond the screen";
      auto* apply = shown.findChild<TFrameApply*>();
      ASSERT_NE(apply, nullptr);
      EXPECT_TRUE(ButtonsReachable(shown, {apply->ButtonApply, apply->ButtonCancel}));
      // The Selection window goes on to the choice by hand; that window is left with Cancel.
      (opened.size() == 1 ? apply->ButtonApply : apply->ButtonCancel)->click();
    });
    select->click();
    SetModalHook(previous);
    EXPECT_EQ(opened, (std::vector<std::string>{"Selection", "Select Objects"}));
    tool->hide();
  }
}

// The parent: an X server and a window manager of its own, and this program run once more there.
TEST(ToolDialogsUnderAWindowManagerRun, RunsOnAServerWithAWindowManagerOfItsOwn) {
  if (UnderOwnWindowManager()) GTEST_SKIP() << "the run under the window manager";
  if (!WindowManagerAvailable()) GTEST_SKIP() << "needs Xvfb and openbox (scripts/install-deps.sh)";
  EXPECT_TRUE(RunUnderOwnWindowManager("ToolDialogsUnderAWindowManager", 1));
}

}  // namespace
}  // namespace veltra::testing
