#include "Screenshots.Geometry.h"

#include <QLineEdit>
#include <QTimer>

#include "Geometry.Assembly.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "UnitFDeleteGeometry.h"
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

}  // namespace veltra
