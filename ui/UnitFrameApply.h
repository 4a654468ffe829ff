#pragma once
// The button frame at the bottom of every editor and chooser dialog: "Apply" confirms and runs the
// apply handler, "Cancel" discards. Yes tells the dialog's Execute whether the user confirmed. The
// frame acts on the window it sits in; Apply hides that window before the handler runs, so a long
// handler does not leave the dialog on the screen.

#include <QFrame>

#include <cstdint>
#include <functional>

class QPushButton;

namespace veltra {

// Called with the owning form.
using TApplyHandler = std::function<void(QWidget* Sender)>;

class TFrameApply : public QFrame {
  Q_OBJECT
 public:
  explicit TFrameApply(QWidget* owningForm);

  QFrame* Bevel1;
  QPushButton* ButtonApply;
  QPushButton* ButtonCancel;

  bool Yes() const { return fYes; }
  void SetYes(bool value) { fYes = value; }

  void AssignApply(TApplyHandler handler) { FApply = std::move(handler); }
  virtual void DoApplyHandler();

  void ButtonApplyClick();
  void ButtonCancelClick();
  // Enter presses "Apply", Escape "Cancel"; the key is left as it was.
  void DefaultKeyPressHandler(QObject* sender, std::uint16_t& key);

 private:
  bool fYes = false;
  TApplyHandler FApply;
};

// Lays the form out as an editor: a client area (returned) above an Apply frame at the bottom.
QWidget* LayOutEditorForm(QWidget* form, TFrameApply*& frame);

}  // namespace veltra
