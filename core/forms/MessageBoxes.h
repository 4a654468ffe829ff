#pragma once
// Every box of the programs (an error, a message, a question) is run here, whichever layer asks:
// over the window that asks, and within the screen whatever the length of its text.
//
// The box belongs, for the window manager, to the window the question speaks for (DialogParent): a
// box that belonged to another window would be stacked with that one, and might open under the
// window the user is looking at. It is no window's child, so that it stays up, and keeps its
// answer, whichever window goes meanwhile. While a wait window stands over the program the box
// stays on top too.
//
// A text longer than the screen holds (the names of a thousand repaired materials) would make the
// box taller than the screen, its buttons beyond its bottom edge: the box then keeps its width
// and the screen's height, and its text scrolls. A word no blank breaks (a long name) wider than
// the text Qt lays out would be cut at the box's edge: the text then scrolls sideways to it. Other
// boxes are Qt's own, unchanged.

#include <QMessageBox>
#include <QString>

class QScrollArea;

namespace veltra {

class TScreenFittedBox : public QMessageBox {
  Q_OBJECT
 public:
  TScreenFittedBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                   QWidget* parent);
  // Whether the text was put into a scrolling area to keep the box within the screen.
  bool TextScrolls() const { return fScroll != nullptr; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void FitIntoTheScreen();
  QScrollArea* fScroll = nullptr;
};

// Shows a box over the window that asks and returns the button pressed.
QMessageBox::StandardButton ExecuteMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

}  // namespace veltra
