#include "Screenshots.Registry.h"

#include <QTimer>
#include <QWidget>

#include "Geometry.Assembly.h"
#include "Geometry.Simples.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitFSimpleRGBEditor.h"
#include "UnitFrameRGBColor.h"

#include "UnitFMessage.h"
#include "UnitFTextQuery.h"
#include "UnitFVeltra.h"

namespace veltra {
namespace {

// A screen window drawing a part of a sphere, fitted, with both panels shown and a speed menu.
QWidget* SampleScreenWindow() {
  RegisterGeometryClasses();
  auto* window = CreateForm<TFOGLScreenWindow>(TFormOwner::None());
  window->SetCloseAction(TCloseAction::caFree);
  TSphericalSurface* sphere = NewGeomObject<TSphericalSurface>(nullptr, 1.0, 0.0, 90.0, -60.0, 60.0);
  QObject::connect(window, &QObject::destroyed, [sphere] { Free(sphere); });
  sphere->ReFreshGeometry();
  TOGLScreen& screen = window->Screen();
  screen.SetPlotProcedure([sphere] { sphere->Plot(); });
  screen.SetAABBMethod([sphere] { return sphere->CalculateBoundingBox(); });
  // Fitting needs the window's final size: once it is shown.
  QTimer::singleShot(0, window, [window] {
    window->Screen().Set3DView(T3DView::v3dIso1);
    window->Screen().Fit();
    window->Screen().Plot();
  });
  window->AssignSpeedMenu1("Geometry", {"Points", "Lines"}, {[] { return true; }, [] { return true; }});
  window->PanelVec->show();
  window->ScalePanel1->setChecked(true);
  window->ScalePanel1Click();
  return window;
}

QWidget* SampleRGBEditor() {
  auto* form = CreateForm<TFSimpleRGBEditor>(TFormOwner::None());
  form->FrameRGBColor1->SetRGBColor({0.5f, 0.4f, 0.4f});
  form->FrameRGBColor1->SetAlpha(1);
  return form;
}

}  // namespace

const std::vector<TScreenshot>& RegisteredScreenshots() {
  static const std::vector<TScreenshot> table = {
      {"FVeltra",
       [] {
         auto* form = CreateForm<TFVeltra>();
         PlaceToolForm(form);
         return form;
       }},
      {"FTextQuery", [] { return CreateTextQuery("Rename Object", "New name:", "BOX1"); }},
      {"FMessage-success", [] { return ShowMessageWindow("Solution", "Problem solved", true); }},
      {"FMessage-failure",
       [] {
         return ShowMessageWindow("Solution", "Problem not solved\rSee the information log", false);
       }},
      {"FOGLScreenWindow", SampleScreenWindow},
      {"FSimpleRGBEditor", SampleRGBEditor},
  };
  return table;
}

}  // namespace veltra
