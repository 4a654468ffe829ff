#pragma once
// Deletes chosen detectors of the current gamma problem.

#include "UnitFMeasuringDelete.h"

namespace veltra {

class TFMeasuringDeleteDetectors : public TFMeasuringDelete {
  Q_OBJECT
 public:
  explicit TFMeasuringDeleteDetectors(TFormOwner owner = TFormOwner::Application());

  void GetObjectives(TObjectives& objectives) override;
  bool DeleteObjectives(const TObjectives& chosen) override;
};

}  // namespace veltra
