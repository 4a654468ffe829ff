#pragma once
// The coloured message window in which the main window reports how a long operation ended: sky
// blue after success, red after failure. Each report gets its own window under the right end of
// the main form; it stays on top until the user closes it, and frees itself then.

#include <string>

#include "Platform.Forms.h"

class QLabel;
class QPushButton;

namespace veltra {

inline constexpr TColor MessageSuccessColor = clSkyBlue;
inline constexpr TColor MessageFailureColor = clRed;

class TFMessage : public TForm {
  Q_OBJECT
 public:
  explicit TFMessage(TFormOwner owner = TFormOwner::Application());

  QLabel* LabelMessageText;
  QPushButton* ButtonClose;

  void ButtonCloseClick();

 protected:
  void FormClose(TCloseAction& action) override;
};

// Lines of text are joined by carriage returns. Returns the new window, already shown.
TFMessage* ShowMessageWindow(const std::string& caption, const std::string& text, bool success);

}  // namespace veltra
