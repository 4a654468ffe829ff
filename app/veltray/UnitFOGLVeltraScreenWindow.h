#pragma once
// Extra screen windows that draw the current problem with plot settings of their own (geometry
// only at first), so that one view can show the boundary while another shows the geometry.
// TFOGLVeltraYScreenWindow adds a "Plot" menu that switches what its own view shows; the main
// screen's "Plot" menu changes the problem's own flags instead.

#include "UnitFOGLScreenWindow.h"

namespace veltra {

class TProblemPlotParameters;

class TFOGLVeltraScreenWindow : public TFOGLScreenWindow {
  Q_OBJECT
 public:
  explicit TFOGLVeltraScreenWindow(TFormOwner owner = TFormOwner::Application());
  ~TFOGLVeltraScreenWindow() override;

  void FormCreate() override;
  TProblemPlotParameters* PlotParameters() const { return fPlotParameters; }

 protected:
  virtual void AssignProblemPlot();
  virtual void AssignScreenMenus() {}

  TProblemPlotParameters* fPlotParameters = nullptr;  // owned
};

class TFOGLVeltraYScreenWindow : public TFOGLVeltraScreenWindow {
  Q_OBJECT
 public:
  using TFOGLVeltraScreenWindow::TFOGLVeltraScreenWindow;

 protected:
  void AssignScreenMenus() override;
};

}  // namespace veltra
