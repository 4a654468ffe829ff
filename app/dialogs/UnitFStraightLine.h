#pragma once
// A straight line between two existing points. Picking on the screen alternates between the two
// pickers, so the user can click pairs of points and press Enter in between; after each stored
// line the candidates are collected again, so the picks follow the model's current points.

#include "UnitGraphObject.h"

namespace veltra {

class TFrameGetObject;

class TFStraightLine : public TFGeom {
  Q_OBJECT
 public:
  explicit TFStraightLine(TFormOwner owner = TFormOwner::Application());

  QLineEdit* LabeledEditName;
  TFrameGetObject* FrameGetBegin;
  TFrameGetObject* FrameGetEnd;
  QLabel* LabelSystem;
  QComboBox* ComboBoxSystem;

  void FormCreate() override;
  void FormShow() override;
  TGeomBasic SlaveGeomBasic() const override { return TGeomBasic::gbPoint; }
  bool TryCreateObject() override;
  bool CreateObject(TObject*& value) override;
  bool StoreObject(TObject* value) override;
  void SetDoubleBuffered(bool db) override;

  // kind 1: begin point, 2: end point.
  bool SelectPoint(int kind, TObject*& point);
  bool SelectBeginPoint(TObject*& point);
  bool SelectEndPoint(TObject*& point);
  bool PickNextBegin();
  bool PickNextEnd();

 private:
  bool Build(bool trial);
};

}  // namespace veltra
