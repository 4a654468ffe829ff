#pragma once
// A solid body bounded by the surfaces selected in the geometry model, with a material. The dialog
// shows how many surfaces are selected (following the selection notifications) and makes no
// preview; the problem unselects the surfaces it used.

#include "UnitGraphObject.h"

class QPushButton;

namespace veltra {

class TFSolid : public TFGeom {
  Q_OBJECT
 public:
  explicit TFSolid(TFormOwner owner = TFormOwner::Application());

  QLabel* LabelSurfaces;
  QLabel* LabelSelected;
  QPushButton* ButtonSelect;
  QLineEdit* LabeledEditName;
  QLabel* LabelMaterial;
  QComboBox* ComboBoxMaterial;

  void FormCreate() override;
  void FormShow() override;
  void DataChanged() override;
  TGeomBasic SlaveGeomBasic() const override { return TGeomBasic::gbSurface; }
  bool TryCreateObject() override { return true; }
  bool CreateObject(TObject*& value) override;
  bool StoreObject(TObject* value) override;
  void SetDoubleBuffered(bool db) override;

  void ShowSelectedCount();
  void ButtonSelectClick();
};

}  // namespace veltra
