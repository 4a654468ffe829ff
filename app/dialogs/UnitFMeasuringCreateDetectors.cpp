/*
 * Adds no controls of its own: it asks the current gamma problem for detectors and passes the
 * result to Created, which does the refreshing and reporting.
 */
#include "UnitFMeasuringCreateDetectors.h"

#include <QVBoxLayout>

#include "Viziv.Problem.h"

namespace veltra {

TFMeasuringCreateDetectors::TFMeasuringCreateDetectors(TFormOwner owner) : TFMeasuringCreate(owner) {
  setObjectName("FMeasuringCreateDetectors");
  setWindowTitle("Create Detectors");
  ClientLayout->addStretch(1);
}

bool TFMeasuringCreateDetectors::CreateObjectives(TObject*&) {
  TGammaProblem* problem = CurrentGammaProblem();
  if (!problem) return false;
  return Created(*problem, problem->CreateDetectors());
}

}  // namespace veltra
