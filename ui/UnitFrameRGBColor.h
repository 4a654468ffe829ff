#pragma once
// Red, green, blue and alpha fields with a list of standard colours. Like the vector frame it
// keeps nothing of its own: the properties read and write the field texts. Typed components are
// handed on as typed (the colour's setter judges them); every colour of the list lies in 0..1.

#include <QFrame>

#include <array>
#include <string>

#include "BaseTypes.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace veltra {

using TRGBString = std::array<std::string, 3>;

class TFrameRGBColor : public QFrame {
  Q_OBJECT
 public:
  explicit TFrameRGBColor(QWidget* parent = nullptr);

  QTabWidget* PageControlRGBColor;
  QWidget* TabSheetRGBColor;
  QLineEdit* LabeledEditR;
  QLineEdit* LabeledEditG;
  QLineEdit* LabeledEditB;
  QLineEdit* LabeledEditA;
  QComboBox* ComboBox1;

  // Index 1..4 = red, green, blue, alpha; another index reads an empty text or zero and writes
  // nothing. Numbers are written by SingleToStr.
  float Component(int index) const;
  void SetComponent(int index, float value);
  std::string SComponent(int index) const;
  void SetSComponent(int index, const std::string& value);

  float Red() const { return Component(1); }
  void SetRed(float v) { SetComponent(1, v); }
  float Green() const { return Component(2); }
  void SetGreen(float v) { SetComponent(2, v); }
  float Blue() const { return Component(3); }
  void SetBlue(float v) { SetComponent(3, v); }
  float Alpha() const { return Component(4); }
  void SetAlpha(float v) { SetComponent(4, v); }

  TRGBString SRGBColor() const;
  void SetSRGBColor(const TRGBString& value);
  TRGB RGBColor() const;
  void SetRGBColor(const TRGB& value);

  // Appends the entries "0".."27" of the standard colours; the host calls it once.
  void SetupStandardColors();
  // What choosing an entry of the list does: the colour fields take the entry, alpha stays.
  void ComboBox1Select(int index);

 private:
  QLineEdit* Field(int index) const;
};

}  // namespace veltra
