#pragma once
// Refines or coarsens the selected surface meshes by a ratio formula, chosen from the list or
// typed. The problem evaluates the ratio and rounds the new divisions; the dialog passes the text
// exactly as shown. "Increase" closes the dialog and applies; "Increase+" applies and stays open.
// A ratio refused for a mesh (no element, too many, not above 0) is shown in a box naming the
// mesh kept, with the dialog open again.

#include "UnitFBoundaryObjects.h"

class QComboBox;

namespace veltra {

class TFIncreaseBoundaryMesh : public TFBoundaryObjects {
  Q_OBJECT
 public:
  explicit TFIncreaseBoundaryMesh(TFormOwner owner = TFormOwner::Application());

  QLabel* LabelRatio;
  QComboBox* ComboBoxRatio;

  void FormCreate() override;
  void CreateFrame1ButtonCreatePlusClick();
};

// "1/10" .. "1/2", then "2" .. "10".
TStringArray IncreaseRatioTexts();

}  // namespace veltra
