/*
 * Connects the base delete dialog to the sources of the current gamma problem, which is looked up
 * afresh on each call.
 */
#include "UnitFMeasuringDeleteSources.h"

namespace veltra {

TFMeasuringDeleteSources::TFMeasuringDeleteSources(TFormOwner owner) : TFMeasuringDelete(owner) {
  setObjectName("FMeasuringDeleteSources");
  setWindowTitle("Delete Sources");
}

void TFMeasuringDeleteSources::GetObjectives(TObjectives& objectives) {
  objectives.clear();
  TVisualizeProcedure visualize;
  if (TGammaProblem* problem = CurrentGammaProblem()) problem->GetSources(objectives, visualize);
}

bool TFMeasuringDeleteSources::DeleteObjectives(const TObjectives& chosen) {
  TGammaProblem* problem = CurrentGammaProblem();
  // Without a gamma problem nothing is deleted and the result is false.
  return problem && problem->DeleteChosenSources(chosen);
}

}  // namespace veltra
