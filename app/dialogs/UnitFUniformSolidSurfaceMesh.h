#pragma once
// A uniform mesh on the surfaces of the selected solids. Unlike the surface dialogs it does not
// read the solid count on show: the count shows its last value until "Select Solids", a creation
// or a data-changed notification refreshes it. Without a boundary problem it stays open.

#include "UnitFBoundary.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veltra {

class TCreateFrame;

class TFUniformSolidSurfaceMesh : public TFBoundary {
  Q_OBJECT
 public:
  explicit TFUniformSolidSurfaceMesh(TFormOwner owner = TFormOwner::Application());

  QLabel* LabelSolids;
  QLabel* LabelSelected;
  QPushButton* ButtonSelect;
  QLineEdit* LabeledEditCount;
  QComboBox* ComboBoxMeshUnit;
  QComboBox* ComboBoxType;
  TCreateFrame* CreateFrame1;

  void FormCreate() override;
  void FormShow() override;
  void DataChanged() override;
  void SetDoubleBuffered(bool) override {}

  virtual bool CreateMesh(TObject*& value);
  bool StoreMesh(TObject*) { return true; }
  void RefreshSolidsSelected();
  void ButtonSelectClick();

 protected:
  virtual bool MeshSelectedSolids(TBoundaryProblem& problem);
};

}  // namespace veltra
