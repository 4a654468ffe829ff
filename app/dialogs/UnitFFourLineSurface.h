#pragma once
// A surface bounded by four lines; one screen pick cycles through the four pickers.

#include <array>

#include "UnitGraphObject.h"

namespace veltra {

class TFLineSurface : public TFGeom {
  Q_OBJECT
 public:
  explicit TFLineSurface(TFormOwner owner = TFormOwner::Application());

  QLineEdit* LabeledEditName;
  TFrameGetObject* FrameGet1;
  TFrameGetObject* FrameGet2;
  TFrameGetObject* FrameGet3;
  TFrameGetObject* FrameGet4;

  void FormCreate() override;
  void FormShow() override;
  TGeomBasic SlaveGeomBasic() const override { return TGeomBasic::gbLine; }
  bool TryCreateObject() override;
  bool CreateObject(TObject*& value) override;
  bool StoreObject(TObject* value) override;
  void SetDoubleBuffered(bool db) override;

  // number 1..4.
  bool SelectLine(int number, TObject*& line);
  // After a pick in picker number, picking goes on in the next one (the fourth is followed by the
  // first), then a preview.
  bool PickNext(int number);

 private:
  std::array<TFrameGetObject*, 4> Pickers() const { return {FrameGet1, FrameGet2, FrameGet3, FrameGet4}; }
  bool Build(bool trial);
};

}  // namespace veltra
