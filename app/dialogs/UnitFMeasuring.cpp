#include "UnitFMeasuring.h"

#include <QShowEvent>

#include "UnitFVeltra.h"
#include "UnitGraphObject.h"
#include "Veltra.Prompts.h"
#include "Viziv.Problem.h"

namespace veltra {

TGammaProblem* CurrentGammaProblem() { return AsClass<TGammaProblem>(CurrentProblem()); }

TFMeasuring::TFMeasuring(TFormOwner owner) : TGeometryDependantForm(owner) {
  setObjectName("FMeasuring");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  QFont font("Courier New");
  font.setPixelSize(11);
  font.setBold(true);
  setFont(font);
  resize(242, 374);
}

void TFMeasuring::FormCreate() {
  PlaceToolForm(this);
  SetWidgetColor(this, MeasuringFormColor);
  SetDoubleBuffered(true);
}

void TFMeasuring::showEvent(QShowEvent* event) {
  TGeometryDependantForm::showEvent(event);
  if (event->spontaneous()) return;  // a window restored by the system is no new show
  try {
    FormShow();
  } catch (...) {
    ReportCurrentException();
  }
}

void TFMeasuring::FormShow() {
  if (TPhysicalProblem* problem = CurrentProblem()) problem->CancelGeometrySelection();
}

void TFMeasuring::FormClose(TCloseAction& action) {
  TGeometryDependantForm::FormClose(action);
  if (TPhysicalProblem* problem = CurrentProblem()) problem->CancelGeometrySelection();
}

}  // namespace veltra
