#pragma once
// The button frame at the bottom of every editor and chooser dialog: "Apply" confirms and runs the
// apply handler, "Cancel" discards. Yes tells the dialog's Execute whether the user confirmed. The
// frame acts on the window it sits in; Apply hides that window before the handler runs, so a long
// handler does not leave the dialog on the screen.
//
// Refusals. Before the window hides, Apply runs the dialog's check, which reads what was typed and
// raises where it refuses it (ERefusedField names the field). A refusal is told in an error box
// and the dialog stays open with every field as typed, the refused field focused; nothing is
// applied. The same rule serves every dialog that applies on its confirming button.

#include <QFrame>

#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

class QPushButton;

namespace veltra {

// Called with the owning form.
using TApplyHandler = std::function<void(QWidget* Sender)>;
// Raises when the dialog refuses what was typed; called with the owning form.
using TCheckHandler = std::function<void(QWidget* Sender)>;

// What was typed in a field, refused for the reason given.
class ERefusedField : public std::runtime_error {
 public:
  ERefusedField(QWidget* field, const std::string& reason) : std::runtime_error(reason), fField(field) {}
  QWidget* Field() const { return fField; }

 private:
  QWidget* fField;
};

// Runs read and turns anything it raises into a refusal of field, with the same reason.
template <class F>
auto ReadField(QWidget* field, F read) {
  try {
    return read();
  } catch (const ERefusedField&) {
    throw;
  } catch (const std::exception& e) {
    throw ERefusedField(field, e.what());
  }
}

// Tells a refusal of what was typed in form in an error box and gives the refused field, when the
// refusal names one, the focus, its text selected; form stays as it is.
void ShowRefusal(QWidget* form, std::exception_ptr refusal);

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
  void AssignCheck(TCheckHandler handler) { FCheck = std::move(handler); }
  virtual void DoApplyHandler();

  void ButtonApplyClick();
  void ButtonCancelClick();
  // Enter presses "Apply", Escape "Cancel"; the key is left as it was.
  void DefaultKeyPressHandler(QObject* sender, std::uint16_t& key);

 private:
  bool fYes = false;
  TApplyHandler FApply;
  TCheckHandler FCheck;
};

// Lays the form out as an editor: a client area (returned) above an Apply frame at the bottom.
QWidget* LayOutEditorForm(QWidget* form, TFrameApply*& frame);

}  // namespace veltra
