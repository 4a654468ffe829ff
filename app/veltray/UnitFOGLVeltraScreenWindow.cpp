/*
 * Draws the current problem in extra screen windows, each with plot parameters it owns. FormCreate
 * makes the parameters and then installs the drawing callbacks and menus, so a derived window's
 * menu can rely on them.
 */
#include "UnitFOGLVeltraScreenWindow.h"

#include "BVP.Problem.h"
#include "UnitMainMenuVeltra.h"
#include "Veltray.ProblemLink.h"

namespace veltra {

TFOGLVeltraScreenWindow::TFOGLVeltraScreenWindow(TFormOwner owner) : TFOGLScreenWindow(owner) {}

TFOGLVeltraScreenWindow::~TFOGLVeltraScreenWindow() { Free(fPlotParameters); }

void TFOGLVeltraScreenWindow::FormCreate() {
  TFOGLScreenWindow::FormCreate();
  setWindowTitle("Veltra Screen Window");
  fPlotParameters = NewObject<TProblemPlotParameters>();
  fPlotParameters->SetPlotObjects(TProblemPlotObjects{ppoGeometry});
  // Must come after the parameters are set; the menu hook it ends with is virtual and so not
  // called from the constructor.
  AssignProblemPlot();
}

void TFOGLVeltraScreenWindow::AssignProblemPlot() {
  TOGLScreen& screen = Screen();
  // The callback captures the window and reads its parameters at each drawing, so changed flags
  // show at the next plot.
  screen.SetPlotProcedure([this, &screen] { PlotCurrentProblem(screen, fPlotParameters); });
  screen.SetAABBMethod([] { return CurrentProblemBox(); });
  AssignScreenMenus();
}

void TFOGLVeltraYScreenWindow::AssignScreenMenus() {
  // Each item replaces the window's own flags (global system and working space go too).
  auto show = [this](TProblemPlotObjects objects) -> TItemAction {
    return [this, objects] {
      // Without a problem the flags stay as they are and nothing is redrawn.
      if (!ProblemManagerLink().ProblemExists()) return false;
      fPlotParameters->SetPlotObjects(objects);
      Screen().Plot();
      return true;
    };
  };
  AssignSpeedMenu1("Plot", {"Geometry", "Boundary", "Geometry/Measuring", "Active results"},
                   {show({ppoGeometry}), show({ppoBoundary}), show({ppoGeometry, ppoMeasuring}),
                    show({ppoResult})});
}

}  // namespace veltra
