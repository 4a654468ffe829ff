#pragma once
// The one-line text query: a small tool window with a labelled edit and Apply/Cancel. Enter in the
// edit applies, Escape cancels.

#include <string>

#include "UnitFVeltra.h"

class QLabel;
class QLineEdit;

namespace veltra {

class TFrameApply;

class TFTextQuery : public TFVeltra {
  Q_OBJECT
 public:
  explicit TFTextQuery(TFormOwner owner = TFormOwner::Application());
  void FormCreate() override;

  QLineEdit* LabeledEditText;
  QLabel* LabeledEditTextLabel;
  TFrameApply* FrameApply1;
};

// A query window without owner, ready to be shown: caption, the edit's label and its text.
TFTextQuery* CreateTextQuery(const std::string& caption, const std::string& prompt,
                             const std::string& text);

// Shows a TFTextQuery modally (caption, the edit's label, its text); True when applied, and then
// text holds the edited text; the window is freed in every case. Windows use QueryText of the
// prompt service, which runs this.
bool ExecuteTextQuery(const std::string& caption, const std::string& prompt, std::string& text);

}  // namespace veltra
