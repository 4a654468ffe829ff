#include "Screenshots.Geometry.h"

#include <QLineEdit>
#include <QTimer>

#include "Geometry.Assembly.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include <QCheckBox>
#include <QComboBox>

#include "StringGrid.h"
#include "UnitCurve.h"
#include "UnitExtrudedSurface.h"
#include "UnitFCreateCustomParametricSolid.h"
#include "UnitFCreateParametricSolid.h"
#include "UnitFSolid.h"
#include "UnitFrameParameters.h"
#include "UnitFrameVectorFunctions.h"
#include "UnitFDeleteGeometry.h"
#include "UnitFFourLineSurface.h"
#include "UnitFLineOnSurface.h"
#include "UnitFTwoLineSurface.h"
#include "UnitFrameVector.h"
#include "UnitSurface.h"
#include "UnitFPoint.h"
#include "UnitFPointAtLine.h"
#include "UnitFStraightLine.h"
#include "UnitFrameGetObject.h"

namespace veltra {

namespace {

// Two points and the line between them, freed with the window that shows them.
struct TSampleGeometry {
  TLocalPoint* Begin;
  TLocalPoint* End;
  TStraightLine* Line;
};

TSampleGeometry MakeSampleGeometry(QWidget* owner) {
  RegisterGeometryClasses();
  TSampleGeometry g;
  g.Begin = NewGeomObject<TLocalPoint>(TVector{0, 0, 0});
  g.Begin->SetName("POINT1");
  g.End = NewGeomObject<TLocalPoint>(TVector{1, 0, 0});
  g.End->SetName("POINT2");
  g.Line = NewGeomObject<TStraightLine>(g.Begin, g.End, nullptr);
  g.Line->SetName("LINE3");
  QObject::connect(owner, &QObject::destroyed, [g] {
    Free(g.Line);
    Free(g.End);
    Free(g.Begin);
  });
  return g;
}

template <class T>
T* MakeGeometryDialog() {
  return CreateForm<T>(TFormOwner::None());
}

}  // namespace

QWidget* SamplePointDialog() {
  RegisterGeometryClasses();
  return MakeGeometryDialog<TFPoint>();
}

QWidget* SamplePointAtLineDialog() {
  auto* form = MakeGeometryDialog<TFPointAtLine>();
  const TSampleGeometry g = MakeSampleGeometry(form);
  form->LabeledEditPosition->setText("0.5");
  // Showing a dialog empties its pickers: fill them once it stands.
  QTimer::singleShot(0, form, [form, g] { form->FrameGetTargetLine->SetTheObject(g.Line); });
  return form;
}

QWidget* SampleStraightLineDialog() {
  auto* form = MakeGeometryDialog<TFStraightLine>();
  const TSampleGeometry g = MakeSampleGeometry(form);
  QTimer::singleShot(0, form, [form, g] {
    form->FrameGetBegin->SetTheObject(g.Begin);
    form->FrameGetEnd->SetTheObject(g.End);
  });
  return form;
}

QWidget* SampleDeleteGeometryDialog() {
  auto* form = CreateForm<TFDeleteGeometry>(TFormOwner::None());
  form->SetBasic(TGeomBasic::gbSolid);
  return form;
}

// A helix with its radius and pitch as parameters.
QWidget* SampleCurveDialog() {
  RegisterGeometryClasses();
  auto* form = MakeGeometryDialog<TFCurve>();
  form->FrameVector1->SetSX(1, "R*cos(l*2*pi*N)");
  form->FrameVector1->SetSX(2, "R*sin(l*2*pi*N)");
  form->FrameVector1->SetSX(3, "H*l");
  form->SetParameters({"R", "N", "H"}, {"1", "5", "2"});
  return form;
}

QWidget* SampleSurfaceDialog() {
  RegisterGeometryClasses();
  auto* form = MakeGeometryDialog<TFSurface>();
  form->FrameVector1->SetSX(1, "L[1]");
  form->FrameVector1->SetSX(2, "L[2]");
  form->FrameVector1->SetSX(3, "A*L[1]*L[2]");
  form->SetParameters({"A"}, {"0.5"});
  return form;
}

QWidget* SampleTwoLineSurfaceDialog() {
  auto* form = MakeGeometryDialog<TFTwoLineSurface>();
  const TSampleGeometry g = MakeSampleGeometry(form);
  QTimer::singleShot(0, form, [form, g] { form->FrameGetBegin->SetTheObject(g.Line); });
  return form;
}

QWidget* SampleFourLineSurfaceDialog() {
  auto* form = MakeGeometryDialog<TFLineSurface>();
  const TSampleGeometry g = MakeSampleGeometry(form);
  QTimer::singleShot(0, form, [form, g] { form->FrameGet1->SetTheObject(g.Line); });
  return form;
}

QWidget* SampleExtrudedSurfaceDialog() {
  auto* form = MakeGeometryDialog<TFExtrudedSurface>();
  const TSampleGeometry g = MakeSampleGeometry(form);
  QTimer::singleShot(0, form, [form, g] { form->FrameGetExtruded->SetTheObject(g.Line); });
  return form;
}

QWidget* SampleLineOnSurfaceDialog() {
  RegisterGeometryClasses();
  return MakeGeometryDialog<TFLineOnSurface>();
}

QWidget* SampleSolidDialog() {
  RegisterGeometryClasses();
  return MakeGeometryDialog<TFSolid>();
}

QWidget* SampleCustomParametricSolidDialog() {
  RegisterGeometryClasses();
  return MakeGeometryDialog<TFCreateCustomParametricSolid>();
}

// A drum: a cylindrical mantle between two discs, its radius and height as parameters.
QWidget* SampleParametricSolidDialog() {
  RegisterGeometryClasses();
  auto* form = MakeGeometryDialog<TFCreateParametricSolid>();
  form->ComboBoxSys->setCurrentText("Cylindrical");
  form->FrameParameters1->SetParameters({"R", "H"}, {"1", "2"});
  form->FrameVectorFunctions1->SetFunctions(
      {{"R", "2*Pi*L[1]", "H*L[2]"}, {"R*L[2]", "2*Pi*L[1]", "0"}, {"R*L[2]", "2*Pi*L[1]", "H"}});
  return form;
}

}  // namespace veltra
