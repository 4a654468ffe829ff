#pragma once
// A small window that pops up at the mouse cursor with a text, and goes away (freeing itself) as
// soon as it loses the focus.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <string>

class QPlainTextEdit;

namespace veltra {

class TFormHint : public QWidget {
  Q_OBJECT
 public:
  explicit TFormHint(QWidget* parent = nullptr);
  void ShowHint(const std::string& hint);
  QPlainTextEdit* Memo;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  bool fWasActive = false;
};

// Where a window of the given size goes when asked for at cursor: its top-left corner at the
// cursor, moved left or up just enough to keep the whole window on the screen.
QPoint HintPosition(QPoint cursor, QSize window, QRect screen);

// Opens a new hint window with the text at the mouse cursor and returns at once.
TFormHint* ShowHintAtCursor(const std::string& hint);

}  // namespace veltra
