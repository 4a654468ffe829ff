/*
 * Feeds the base delete dialog with the current gamma problem's detectors and passes the chosen
 * ones back to it for deletion.
 */
#include "UnitFMeasuringDeleteDetectors.h"

namespace veltra {

TFMeasuringDeleteDetectors::TFMeasuringDeleteDetectors(TFormOwner owner) : TFMeasuringDelete(owner) {
  setObjectName("FMeasuringDeleteDetectors");
  setWindowTitle("Delete Detectors");
}

void TFMeasuringDeleteDetectors::GetObjectives(TObjectives& objectives) {
  // Cleared first, so without a gamma problem the list ends up empty.
  objectives.clear();
  TVisualizeProcedure visualize;
  if (TGammaProblem* problem = CurrentGammaProblem()) problem->GetDetectors(objectives, visualize);
}

bool TFMeasuringDeleteDetectors::DeleteObjectives(const TObjectives& chosen) {
  TGammaProblem* problem = CurrentGammaProblem();
  return problem && problem->DeleteChosenDetectors(chosen);
}

}  // namespace veltra
