#pragma once
// A point given by three coordinate formulas in a local coordinate system of a chosen type.

#include "UnitGraphObject.h"

namespace veltra {

class TFrameVector;

class TFPoint : public TFGeom {
  Q_OBJECT
 public:
  explicit TFPoint(TFormOwner owner = TFormOwner::Application());

  QLineEdit* LabeledEditName;
  TFrameVector* FrameVector1;
  QLabel* LabelSystem;
  QComboBox* ComboBoxSystem;

  void FormCreate() override;
  void FormShow() override;
  bool TryCreateObject() override;
  bool CreateObject(TObject*& value) override;
  bool StoreObject(TObject* value) override;
  void SetDoubleBuffered(bool db) override;
};

}  // namespace veltra
