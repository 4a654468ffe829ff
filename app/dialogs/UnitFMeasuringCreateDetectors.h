#pragma once
// A detector on every selected solid.

#include "UnitFMeasuringCreate.h"

namespace veltra {

class TFMeasuringCreateDetectors : public TFMeasuringCreate {
  Q_OBJECT
 public:
  explicit TFMeasuringCreateDetectors(TFormOwner owner = TFormOwner::Application());

  bool CreateObjectives(TObject*& value) override;
};

}  // namespace veltra
