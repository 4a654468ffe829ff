#pragma once
// A geometry dialog that makes solids: a name and a material chosen (or typed) from the current
// problem's materials. The list keeps its position, not the name, when it is refilled.

#include "UnitFCreateGeomObject.h"

class QComboBox;

namespace veltra {

// Refills list with the distinct names of the current problem's materials in order of first
// appearance, keeping the previous position when it is still valid (else the first entry).
void RefreshMaterialList(QComboBox* list);

class TFCreateSolid : public TFCreateGeomObject {
  Q_OBJECT
 public:
  explicit TFCreateSolid(TFormOwner owner = TFormOwner::Application());

  QLabel* LabelMaterial;
  QComboBox* ComboBoxMaterial;

  void RefreshLists() override;
  virtual void RefreshMaterials();
  std::string DefaultName() const override { return "SOLID"; }
  std::string MaterialText() const;
};

}  // namespace veltra
