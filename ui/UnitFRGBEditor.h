#pragma once
// Edits a colour wrapper: red, green and blue with the standard colour list. The alpha field of
// the frame stays as it is: the wrapper has no alpha.

#include "UnitFEditor.h"

namespace veltra {

class TFrameRGBColor;

class TFRGBEditor : public TFEditor {
  Q_OBJECT
 public:
  explicit TFRGBEditor(TFormOwner owner = TFormOwner::Application());
  TFrameRGBColor* FrameRGBColor1;

  void FormCreate() override;
  void ShowObjectValue() override;
  // A component that is not a number raises the conversion error; the colour stays.
  bool SetObjectValue() override;
};

}  // namespace veltra
