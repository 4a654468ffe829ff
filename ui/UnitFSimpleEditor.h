#pragma once
// A modal dialog without an edited object: Execute shows it and tells whether the user applied.

#include <string>

#include "Platform.Forms.h"

namespace veltra {

class TFrameApply;

class TFSimpleEditor : public TForm {
  Q_OBJECT
 public:
  explicit TFSimpleEditor(TFormOwner owner = TFormOwner::Application());

  TFrameApply* FrameApply1;
  // The area above the button frame where descendants put their controls.
  QWidget* ClientPanel;

  bool Yes() const;
  virtual bool Execute(const std::string& aCaption);
};

}  // namespace veltra
