#pragma once
// A source of the chosen radiation type and energy on every selected solid.

#include "UnitFMeasuringCreate.h"

class QComboBox;
class QLineEdit;

namespace veltra {

class TFMeasuringCreateSources : public TFMeasuringCreate {
  Q_OBJECT
 public:
  explicit TFMeasuringCreateSources(TFormOwner owner = TFormOwner::Application());

  QLabel* LabelSourceType;
  QComboBox* ComboBoxSourceType;
  QLabel* LabelEnergy;
  QLineEdit* EditEnergy;

  void FormCreate() override;
  bool CreateObjectives(TObject*& value) override;
};

}  // namespace veltra
