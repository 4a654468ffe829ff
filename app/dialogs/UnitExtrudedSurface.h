#pragma once
// A surface swept by one line (extruded) along another (directive); screen picks alternate
// between the two.

#include "UnitGraphObject.h"

namespace veltra {

class TFExtrudedSurface : public TFGeom {
  Q_OBJECT
 public:
  explicit TFExtrudedSurface(TFormOwner owner = TFormOwner::Application());

  QLineEdit* LabeledEditName;
  TFrameGetObject* FrameGetExtruded;
  TFrameGetObject* FrameGetDirective;

  void FormCreate() override;
  void FormShow() override;
  TGeomBasic SlaveGeomBasic() const override { return TGeomBasic::gbLine; }
  bool TryCreateObject() override;
  bool CreateObject(TObject*& value) override;
  bool StoreObject(TObject* value) override;
  void SetDoubleBuffered(bool db) override;

  // number 1: extruded, 2: directive.
  bool SelectLine(int number, TObject*& line);
  bool PickNextExtruded();
  bool PickNextDirective();
  void ShowCurrentLines();

 private:
  bool Build(bool trial);
  TGeomObjectArray fListObjects;  // the list choice's own candidates
};

}  // namespace veltra
