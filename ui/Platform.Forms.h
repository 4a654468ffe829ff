#pragma once
// What the windows of the system expect of a form, built on Qt widgets: an owner (the application,
// another window, or nobody), a close action chosen by the form each time it is asked to close,
// a two-phase creation (the form's creation handler runs once the object is complete), a modal
// run that tests can script, the list of live forms, the application's main form, the window
// colours given as $00BBGGRR values, and the Enter/Escape keys of edit controls.
//
// Owners. A form owned by the application is a top-level window that receives the model
// notifications; a form owned by another window is freed with that window and receives nothing;
// a form without owner belongs to whoever made it (a modal query that lives for one call).
//
// Closing. close() asks the form: FormClose and then OnClose may change the action from caHide to
// caFree (the form is deleted once the current event has been handled, never inside it) or to
// caNone (the form stays). Qt runs the close path for a hidden form too; callers that must not
// close a hidden form check isVisible() first.

#include <QFrame>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "Reflection.h"

class QEventLoop;
class QPushButton;

namespace veltra {

// A window colour as the design gives it: blue in the high, red in the low byte.
using TColor = std::uint32_t;
inline constexpr TColor clRed = 0x000000FF;
inline constexpr TColor clSkyBlue = 0x00F0CAA6;
// The one conversion of design colours to Qt colours.
QColor ColorToQColor(TColor color);
// Fills the window's background with the colour.
void SetWidgetColor(QWidget* widget, TColor color);

enum class TCloseAction { caNone, caHide, caFree };

// Who owns a form; converts from a window pointer (nullptr means no owner).
class TFormOwner {
 public:
  static TFormOwner Application() { return TFormOwner(true, nullptr); }
  static TFormOwner None() { return TFormOwner(false, nullptr); }
  TFormOwner(QWidget* window) : fApplication(false), fWindow(window) {}  // NOLINT: implicit
  bool IsApplication() const { return fApplication; }
  QWidget* Window() const { return fWindow; }

 private:
  TFormOwner(bool application, QWidget* window) : fApplication(application), fWindow(window) {}
  bool fApplication;
  QWidget* fWindow;
};

// Modal results of ShowModal.
inline constexpr int mrNone = 0, mrOk = 1, mrCancel = 2;

class TForm : public QWidget, public TObject {
  Q_OBJECT
 public:
  explicit TForm(TFormOwner owner = TFormOwner::Application());
  ~TForm() override;

  bool OwnedByApplication() const { return fOwnedByApplication; }

  // The creation handler of the design; CreateForm runs it once the whole object exists.
  virtual void FormCreate() {}

  // Shows the form modally and returns when it is hidden or freed; the result is ModalResult.
  int ShowModal();
  int ModalResult() const { return fModalResult; }
  void SetModalResult(int value) { fModalResult = value; }

  // Runs after FormClose and may change the action.
  std::function<void(TCloseAction& action)> OnClose;

  // Every live form in creation order (the screen's form list).
  static std::vector<TForm*> ScreenForms();

 protected:
  virtual void FormClose(TCloseAction& /*action*/) {}
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool fOwnedByApplication;
  int fModalResult = mrNone;
  QEventLoop* fModalLoop = nullptr;
};

// Makes a form and runs its creation handler: the two phases of a form's construction.
template <class T, class... Args>
T* CreateForm(Args&&... args) {
  T* form = new T(std::forward<Args>(args)...);
  form->FormCreate();
  return form;
}

// The application's main form: windows are placed relative to it. nullptr until a program sets it.
QWidget* ApplicationMainForm();
void SetApplicationMainForm(QWidget* form);

// Called with every form that starts a modal run, once it is shown and its modal loop is running;
// tests fill its controls and press its buttons from here. Returns the previous hook.
using TModalHook = std::function<void(TForm& form)>;
TModalHook SetModalHook(TModalHook hook);

// Hands the key presses of control to handler as Windows key codes (Enter 13, Escape 27, ...);
// the control still gets the key afterwards unless the handler set it to 0.
using TKeyPressHandler = std::function<void(QObject* sender, std::uint16_t& key)>;
void AttachKeyPressHandler(QWidget* control, TKeyPressHandler handler);

// The sunken line across the top of a button frame, named "Bevel1".
QFrame* CreateBevel(QWidget* parent);

// A push button that never acts as a dialog's default button: Enter belongs to the frames.
QPushButton* CreatePlainButton(const QString& caption, const QString& objectName,
                                     QWidget* parent);

}  // namespace veltra
