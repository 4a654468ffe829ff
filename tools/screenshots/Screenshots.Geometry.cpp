/*
 * Builds the geometry dialogs over the sample problem and gives them example input. One template
 * creates each form; text, expressions and parameter lists are set at once, while object pickers
 * are filled by a zero-delay timer that fires once control is back in the event loop. Those timers
 * look their objects up by name in whatever problem is current then, so the sample problem has to
 * stay current until they have run.
 */
#include "Screenshots.Geometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <stdexcept>
#include <string>

#include "BVP.Problem.h"
#include "ClassUtils.h"
#include "Models.Geometry.h"
#include "Screenshots.Registry.h"
#include "StringGrid.h"
#include "UnitCurve.h"
#include "UnitExtrudedSurface.h"
#include "UnitFCreateCustomParametricSolid.h"
#include "UnitFCreateParametricSolid.h"
#include "UnitFDeleteGeometry.h"
#include "UnitFFourLineSurface.h"
#include "UnitFLineOnSurface.h"
#include "UnitFPoint.h"
#include "UnitFPointAtLine.h"
#include "UnitFSolid.h"
#include "UnitFStraightLine.h"
#include "UnitFTwoLineSurface.h"
#include "UnitFrameGetObject.h"
#include "UnitFrameParameters.h"
#include "UnitFrameVector.h"
#include "UnitFrameVectorFunctions.h"
#include "UnitGraphObject.h"
#include "UnitSurface.h"

namespace veltra {

namespace {

using testing::TFixtureLevel;

// The geometry dialogs open on the sample problem's geometry: the points P1 (0,0,0) and
// P2 (1,1,1), the line L1 between them and the solid BOX1.
template <class T>
T* MakeGeometryDialog() {
  return CreateOnSampleProblem<T>(TFixtureLevel::flGeometry);
}

// Looks the object up afresh at each call and keeps no pointer. Having no current problem and
// having no object of that name end in the same exception. The pickers call this from their
// timers, so a wrong name shows up only after the function that made the dialog has returned.
TGeomObject* SampleObject(const char* name) {
  TPhysicalProblem* problem = CurrentProblem();
  TObject* found = problem ? problem->GeometryModel()->FindObjectByName(name) : nullptr;
  if (!found) throw std::runtime_error(std::string("the sample problem has no ") + name);
  return AsClass<TGeomObject>(found);
}

}  // namespace

QWidget* SamplePointDialog() { return MakeGeometryDialog<TFPoint>(); }

QWidget* SamplePointAtLineDialog() {
  auto* form = MakeGeometryDialog<TFPointAtLine>();
  form->LabeledEditPosition->setText("0.5");
  // Showing a dialog empties its pickers: fill them once it stands.
  QTimer::singleShot(0, form, [form] { form->FrameGetTargetLine->SetTheObject(SampleObject("L1")); });
  return form;
}

QWidget* SampleStraightLineDialog() {
  auto* form = MakeGeometryDialog<TFStraightLine>();
  // The form is also the timer's context object: if it is destroyed first, Qt drops the callback
  // and the captured pointer is not used.
  QTimer::singleShot(0, form, [form] {
    form->FrameGetBegin->SetTheObject(SampleObject("P1"));
    form->FrameGetEnd->SetTheObject(SampleObject("P2"));
  });
  return form;
}

QWidget* SampleDeleteGeometryDialog() {
  auto* form = MakeGeometryDialog<TFDeleteGeometry>();
  form->SetBasic(TGeomBasic::gbSolid);
  return form;
}

// A helix with its radius and pitch as parameters.
QWidget* SampleCurveDialog() {
  auto* form = MakeGeometryDialog<TFCurve>();
  // Components are numbered from 1. As l goes from 0 to 1 the angle makes N = 5 turns and the
  // third component climbs to H = 2, so H is the whole rise and one turn climbs H/N = 0.4.
  form->FrameVector1->SetSX(1, "R*cos(l*2*pi*N)");
  form->FrameVector1->SetSX(2, "R*sin(l*2*pi*N)");
  form->FrameVector1->SetSX(3, "H*l");
  form->SetParameters({"R", "N", "H"}, {"1", "5", "2"});
  return form;
}

QWidget* SampleSurfaceDialog() {
  auto* form = MakeGeometryDialog<TFSurface>();
  form->FrameVector1->SetSX(1, "L[1]");
  form->FrameVector1->SetSX(2, "L[2]");
  // A saddle: zero wherever L[1] or L[2] is zero, and 0.5 at L[1] = L[2] = 1 with A = 0.5.
  form->FrameVector1->SetSX(3, "A*L[1]*L[2]");
  form->SetParameters({"A"}, {"0.5"});
  return form;
}

QWidget* SampleTwoLineSurfaceDialog() {
  auto* form = MakeGeometryDialog<TFTwoLineSurface>();
  // L1 is the one line of the sample geometry, so only the first picker is given an object.
  QTimer::singleShot(0, form, [form] { form->FrameGetBegin->SetTheObject(SampleObject("L1")); });
  return form;
}

QWidget* SampleFourLineSurfaceDialog() {
  auto* form = MakeGeometryDialog<TFLineSurface>();
  QTimer::singleShot(0, form, [form] { form->FrameGet1->SetTheObject(SampleObject("L1")); });
  return form;
}

QWidget* SampleExtrudedSurfaceDialog() {
  auto* form = MakeGeometryDialog<TFExtrudedSurface>();
  QTimer::singleShot(0, form, [form] { form->FrameGetExtruded->SetTheObject(SampleObject("L1")); });
  return form;
}

QWidget* SampleLineOnSurfaceDialog() { return MakeGeometryDialog<TFLineOnSurface>(); }

QWidget* SampleSolidDialog() { return MakeGeometryDialog<TFSolid>(); }

QWidget* SampleCustomParametricSolidDialog() { return MakeGeometryDialog<TFCreateCustomParametricSolid>(); }

// A drum: a cylindrical mantle between two discs, its radius and height as parameters.
QWidget* SampleParametricSolidDialog() {
  auto* form = MakeGeometryDialog<TFCreateParametricSolid>();
  form->ComboBoxSys->setCurrentText("Cylindrical");
  form->FrameParameters1->SetParameters({"R", "H"}, {"1", "2"});
  // Each row is one surface, given as radius, angle and height. With L[1] and L[2] from 0 to 1,
  // the mantle keeps radius R = 1 and rises to H = 2, while the discs run from the axis out to R
  // at heights 0 and 2, so their rims meet the mantle's edges.
  form->FrameVectorFunctions1->SetFunctions(
      {{"R", "2*Pi*L[1]", "H*L[2]"}, {"R*L[2]", "2*Pi*L[1]", "0"}, {"R*L[2]", "2*Pi*L[1]", "H"}});
  return form;
}

}  // namespace veltra
