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

bool TFMeasuringDeleteSources::DeleteObjectives(const TStringArray& names) {
  TGammaProblem* problem = CurrentGammaProblem();
  return problem && problem->DeleteSources(names);
}

}  // namespace veltra
