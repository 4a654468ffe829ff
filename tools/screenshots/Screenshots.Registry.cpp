#include "Screenshots.Registry.h"

#include <QComboBox>
#include <QTimer>
#include <QWidget>

#include "Geometry.Assembly.h"
#include "Geometry.Simples.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitGeomObjectManager.h"
#include "UnitSelectionManager.h"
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

// Sample geometry objects for the list dialogs: two points and a line, freed with the window.
TObjectArray SampleObjects(QWidget* window) {
  RegisterGeometryClasses();
  TObjectArray objects;
  const char* names[] = {"POINT1", "POINT2", "LINE3"};
  for (int i = 0; i < 3; ++i) {
    TGeomObject* o = i < 2 ? static_cast<TGeomObject*>(NewGeomObject<TGlobalPoint>())
                           : static_cast<TGeomObject*>(NewGeomObject<TStraightLine>());
    o->SetName(names[i]);
    objects.push_back(o);
  }
  QObject::connect(window, &QObject::destroyed, [objects] {
    for (TObject* o : objects) Free(o);
  });
  return objects;
}

QWidget* SampleObjectManager() {
  auto* form = CreateForm<TFGeomObjectManager>(TFormOwner::None());
  form->SetObjects(SampleObjects(form));
  form->setWindowTitle("Select Objects");
  form->SetSelection({true, false, true});
  return form;
}

QWidget* SampleSelectionManager() {
  auto* form = CreateForm<TFSelectionManager>(TFormOwner::None());
  // The lists reach the dialog through its modal run only: choose "By Name" in it and end it.
  TModalHook previous = SetModalHook([](TForm& f) {
    auto& manager = static_cast<TFSelectionManager&>(f);
    manager.ComboBoxType->setCurrentIndex(static_cast<int>(TSelectionType::stByName));
    manager.ComboBoxTypeSelect();
    manager.hide();
  });
  form->Execute("Selection", {}, {"POINT1", "POINT2", "LINE3"}, {});
  SetModalHook(std::move(previous));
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
      {"FGeomObjectManager", SampleObjectManager},
      {"FSelectionManager", SampleSelectionManager},
  };
  return table;
}

}  // namespace veltra
