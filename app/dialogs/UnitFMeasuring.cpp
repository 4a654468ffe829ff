/*
 * Gives the measuring windows their common look, placement and colour, and cancels a geometry
 * selection of the current problem both when they are shown and when they close. A descendant's
 * FormShow runs through showEvent and should call this one first, as the cancelling happens here.
 */
#include "UnitFMeasuring.h"

#include <QShowEvent>

#include "UnitFVeltra.h"
#include "UnitGraphObject.h"
#include "Veltra.Prompts.h"
#include "Viziv.Problem.h"
#include "UnitToolFormParts.h"

namespace veltra {

TGammaProblem* CurrentGammaProblem() { return AsClass<TGammaProblem>(CurrentProblem()); }

TFMeasuring::TFMeasuring(TFormOwner owner) : TGeometryDependantForm(owner) {
  setObjectName("FMeasuring");
  SetCourierToolWindow(this);
}

void TFMeasuring::FormCreate() {
  PlaceToolForm(this);
  SetWidgetColor(this, MeasuringFormColor);
  SetDoubleBuffered(true);
}

void TFMeasuring::showEvent(QShowEvent* event) {
  TGeometryDependantForm::showEvent(event);
  RunOnNewShow(event, [this] { FormShow(); });
}

void TFMeasuring::FormShow() {
  if (TPhysicalProblem* problem = CurrentProblem()) problem->CancelGeometrySelection();
}

void TFMeasuring::FormClose(TCloseAction& action) {
  TGeometryDependantForm::FormClose(action);
  if (TPhysicalProblem* problem = CurrentProblem()) problem->CancelGeometrySelection();
}

}  // namespace veltra
