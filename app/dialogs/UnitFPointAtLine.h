/*
 * Extends the geometry dialog with a line picker and a position edit, from which a point is
 * previewed and created.
 */
#pragma once
// A point on an existing line at a line-coordinate formula.

#include "UnitGraphObject.h"

namespace veltra {

class TFrameGetObject;

class TFPointAtLine : public TFGeom {
  Q_OBJECT
 public:
  explicit TFPointAtLine(TFormOwner owner = TFormOwner::Application());

  QLineEdit* LabeledEditName;
  TFrameGetObject* FrameGetTargetLine;
  QLineEdit* LabeledEditPosition;

  void FormCreate() override;
  void FormShow() override;
  TGeomBasic SlaveGeomBasic() const override { return TGeomBasic::gbLine; }
  bool TryCreateObject() override;
  bool CreateObject(TObject*& value) override;
  bool StoreObject(TObject* value) override;
  void SetDoubleBuffered(bool db) override;
  // Runs through OnNextPick after a line is picked; being virtual, it lets a derived dialog change
  // that step.
  virtual bool AfterPickLine();

  bool SelectingLine(TObject*& value);
};

}  // namespace veltra
