#pragma once
// The small colour dialog of the screen windows: red, green, blue and alpha with the standard
// colour list. EditRGBColor is the one call the colour menu items make.

#include <string>

#include "BaseTypes.h"
#include "Platform.Forms.h"

namespace veltra {

class TFrameApply;
class TFrameRGBColor;

class TFSimpleRGBEditor : public TForm {
  Q_OBJECT
 public:
  explicit TFSimpleRGBEditor(TFormOwner owner = TFormOwner::None());

  TFrameRGBColor* FrameRGBColor1;
  TFrameApply* FrameApply1;

  void FormCreate() override;
  bool Execute(const std::string& acaption, const TRGB& c, float a);
};

// Runs the dialog on colour and alpha; True and both written back when confirmed. A field that is
// not a number raises the conversion error after the dialog is gone; colour and alpha stay.
bool EditRGBColor(TRGB& colour, float& alpha);

}  // namespace veltra
