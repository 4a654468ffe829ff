#pragma once
// The main inspector and the tool dialogs open at the same place, at the screen's left edge under
// the main form, and the inspector stays on top of the program's other windows: while a tool
// dialog is up the inspector is closed, and it comes back when that dialog closes, however it
// closes (its buttons, the window manager's close button, a notification that closes it). A
// dialog that takes the place of another keeps the inspector away until it closes in turn; an
// inspector that was closed before the dialog opened stays closed. A command that keeps the
// inspector up (a tidy stage) brings it back at once, before its own window opens.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace veltra {

class TInspectorReturn : public QObject {
 public:
  explicit TInspectorReturn(QObject* owner) : QObject(owner) {}

  // The stage is being cleared: a dialog the inspector is away for closes now without calling it
  // back; the inspector stays away for the window the stage is cleared for.
  void Hold();
  // Closes the inspector for a dialog when it is up; it comes back with that dialog's closing.
  void MakeWay(QWidget& inspector);
  // Brings the inspector back at once when it is away.
  void Return();
  // The dialog is about to show: while the inspector is away for it, the dialog's closing brings
  // it back.
  void Showing(QWidget& dialog);

  bool Away() const { return fInspector != nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch(QWidget* dialog);

  QPointer<QWidget> fInspector;  // away while set
  QPointer<QWidget> fDialog;     // the dialog whose closing brings it back
};

}  // namespace veltra
