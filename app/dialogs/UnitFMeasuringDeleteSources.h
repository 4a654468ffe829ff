#pragma once
// Deletes chosen sources of the current gamma problem.

#include "UnitFMeasuringDelete.h"

namespace veltra {

class TFMeasuringDeleteSources : public TFMeasuringDelete {
  Q_OBJECT
 public:
  explicit TFMeasuringDeleteSources(TFormOwner owner = TFormOwner::Application());

  void GetObjectives(TObjectives& objectives) override;
  bool DeleteObjectives(const TObjectives& chosen) override;
};

}  // namespace veltra
