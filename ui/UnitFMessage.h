#pragma once
// The coloured message window in which the main window reports how a long operation ended: sky
// blue after success, red after failure. Each report gets its own window under the right end of
// the main form; it stays on top until the user closes it, and frees itself then. A long report
// makes the window taller, up to the screen's height; what does not fit then scrolls inside.

#include <QString>

#include <functional>
#include <string>

#include "Platform.Forms.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace veltra {

inline constexpr TColor MessageSuccessColor = clSkyBlue;
inline constexpr TColor MessageFailureColor = clRed;

class TFMessage : public TForm {
  Q_OBJECT
 public:
  explicit TFMessage(TFormOwner owner = TFormOwner::Application());

  QScrollArea* ScrollBoxMessage;
  QLabel* LabelMessageText;  // inside ScrollBoxMessage
  QPushButton* ButtonClose;

  void ButtonCloseClick();

 protected:
  void FormClose(TCloseAction& action) override;
};

// The text's lines broken where they would be wider than width: at the last blank that fits, or
// where the width ends when none does (a long file name), so that a reason is read whole. Each
// character is measured once by advance, so a long text takes one pass.
QString WrapToWidth(const QString& text, const std::function<int(QChar)>& advance, int width);

// Lines of text are joined by carriage returns. Returns the new window, already shown.
TFMessage* ShowMessageWindow(const std::string& caption, const std::string& text, bool success);

}  // namespace veltra
