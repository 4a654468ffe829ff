#pragma once
// A ruled surface spanned by two lines in a local system of a chosen type. The two lines can be
// exchanged, and the parametric formulas of the surface between them can be written out as a
// surface library definition for the parametric surface dialog.

#include "UnitGraphObject.h"

class QPushButton;

namespace veltra {

class TFTwoLineSurface : public TFGeom {
  Q_OBJECT
 public:
  explicit TFTwoLineSurface(TFormOwner owner = TFormOwner::Application());

  QLineEdit* LabeledEditName;
  TFrameGetObject* FrameGetBegin;
  TFrameGetObject* FrameGetEnd;
  QLabel* LabelSystem;
  QComboBox* ComboBoxSystem;
  QPushButton* ButtonExchange;
  QPushButton* ButtonParametric;

  void FormCreate() override;
  void FormShow() override;
  TGeomBasic SlaveGeomBasic() const override { return TGeomBasic::gbLine; }
  bool TryCreateObject() override;
  bool CreateObject(TObject*& value) override;
  bool StoreObject(TObject* value) override;
  void SetDoubleBuffered(bool db) override;

  bool SelectLine(int number, TObject*& line);
  bool SelectFirstLine(TObject*& line);
  bool SelectSecondLine(TObject*& line);
  bool PickNextFirst();
  bool PickNextSecond();
  void ButtonExchangeClick();
  // The text shown by "Generate Parametric Surface"; False (and no text) unless both pickers hold
  // lines. On a failure of the generation the text is its message.
  bool ParametricSurfaceText(std::string& text) const;
  void ButtonParametricClick();

 private:
  bool Build(bool trial);
};

}  // namespace veltra
