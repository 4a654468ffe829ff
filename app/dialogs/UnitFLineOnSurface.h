#pragma once
// A line lying on an existing surface, given by two formulas of the line parameter for the two
// surface coordinates. Its candidates stay as they are after a store.

#include "UnitGraphObject.h"

namespace veltra {

class TFLineOnSurface : public TFGeom {
  Q_OBJECT
 public:
  explicit TFLineOnSurface(TFormOwner owner = TFormOwner::Application());

  QLineEdit* LabeledEditName;
  TFrameGetObject* FrameGetTargetSurface;
  QLineEdit* LabeledEditL1;
  QLineEdit* LabeledEditL2;

  void FormCreate() override;
  void FormShow() override;
  TGeomBasic SlaveGeomBasic() const override { return TGeomBasic::gbSurface; }
  bool TryCreateObject() override;
  bool CreateObject(TObject*& value) override;
  bool StoreObject(TObject* value) override;
  void SetDoubleBuffered(bool db) override;

  bool SelectSurface(TObject*& surface);
  bool AfterPickSurface();

 private:
  bool Build(bool trial);
  TGeomObjectArray fListObjects;  // the list choice's own candidates
};

}  // namespace veltra
