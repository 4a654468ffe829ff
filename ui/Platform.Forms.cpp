#include "Platform.Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include "AskingWindow.h"
#include "GridRoutines.h"
#include "Platform.WindowPlacement.h"

namespace veltra {

QColor ColorToQColor(TColor color) {
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

void SetWidgetColor(QWidget* widget, TColor color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ColorToQColor(color));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

namespace {

std::vector<TForm*>& LiveForms() {
  static std::vector<TForm*> forms;
  return forms;
}

QPointer<QWidget>& MainForm() {
  static QPointer<QWidget> form;
  return form;
}

// The window a modal form is opened from: the window that asks, as for a question, else the
// program's main form.
QWidget* Opener(const QWidget& form) {
  QWidget* asking = DialogParent();
  if (asking && asking != &form && asking->isVisible()) return asking->window();
  QWidget* main = ApplicationMainForm();
  return main && main != &form && main->isVisible() ? main : nullptr;
}

// By its own flags, or for the length of a modal run (set on its native window, below).
bool StaysOnTop(const QWidget& window) {
  if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return true;
  const QWindow* native = window.windowHandle();
  return native && native->flags().testFlag(Qt::WindowStaysOnTopHint);
}

// Keeps a form on top of the others, or lets it go, on its native window. The widget's own flag
// would make the native window anew and move the form there by a position that the new window
// takes for its client area's: a form opened again came up higher by its title bar each time.
void SetStaysOnTop(QWidget& form, bool onTop) {
  form.winId();
  if (QWindow* native = form.windowHandle()) native->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

// A modal form blocks every other window of the program, so none of them may cover its buttons:
// while one of them stays on top of the others (an inspector, a tool window) the modal form stays
// on top too. It belongs, for the window manager, to the window it is opened from (unless a
// window owns it, which Qt names itself): it is stacked above that window and placed over it.
// Returns whether the form was made to stay on top, to be undone when its run ends.
bool StackOverOpener(QWidget& form) {
  const QWidgetList windows = QApplication::topLevelWidgets();
  const bool onTop = !StaysOnTop(form) && std::any_of(windows.begin(), windows.end(), [&form](const QWidget* w) {
    return w != &form && w->isVisible() && StaysOnTop(*w);
  });
  if (onTop) SetStaysOnTop(form, true);
  if (!form.parentWidget()) StackOver(form, Opener(form));
  return onTop;
}

TModalHook& ModalHook() {
  static TModalHook hook;
  return hook;
}

class TKeyPressFilter : public QObject {
 public:
  TKeyPressFilter(QObject* parent, TKeyPressHandler handler)
      : QObject(parent), fHandler(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    std::uint16_t key = WindowsKeyCode(static_cast<QKeyEvent*>(event)->key());
    if (key == 0) return false;
    fHandler(watched, key);
    return key == 0;
  }

 private:
  TKeyPressHandler fHandler;
};

}  // namespace

TForm::TForm(TFormOwner owner) : fOwnedByApplication(owner.IsApplication()) {
  // Every program makes forms: the first one keeps all of the program's windows on the screen.
  KeepWindowsOnTheScreen();
  FollowActiveWindows();
  // A form owned by a window is freed with it but stays a window of its own.
  if (owner.Window()) setParent(owner.Window(), Qt::Window);
  LiveForms().push_back(this);
}

TForm::~TForm() {
  std::erase(LiveForms(), this);
  if (fModalLoop) fModalLoop->quit();
}

std::vector<TForm*> TForm::ScreenForms() { return LiveForms(); }

void TForm::closeEvent(QCloseEvent* event) {
  TCloseAction action = TCloseAction::caHide;
  FormClose(action);
  if (OnClose) OnClose(action);
  if (action == TCloseAction::caNone) {
    event->ignore();
    return;
  }
  event->accept();
  if (action == TCloseAction::caFree) deleteLater();
}

void TForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Minimising is no end of a modal run; hiding by the program is.
  if (fModalLoop && !event->spontaneous()) fModalLoop->quit();
}

int TForm::ShowModal() {
  fModalResult = mrNone;
  QPointer<TForm> self(this);
  setWindowModality(Qt::ApplicationModal);
  const bool madeToStayOnTop = StackOverOpener(*this);
  show();
  QEventLoop loop;
  fModalLoop = &loop;
  if (ModalHook()) {
    // The hook acts from inside the loop, as a person would once the window is up.
    QTimer::singleShot(0, this, [this] {
      if (TModalHook hook = ModalHook(); hook && isVisible()) hook(*this);
    });
  }
  if (isVisible()) loop.exec();
  if (!self) return mrCancel;
  fModalLoop = nullptr;
  setWindowModality(Qt::NonModal);
  if (madeToStayOnTop && !isVisible()) SetStaysOnTop(*this, false);
  if (fModalResult == mrNone) fModalResult = mrCancel;
  return fModalResult;
}

QWidget* ApplicationMainForm() { return MainForm().data(); }
void SetApplicationMainForm(QWidget* form) { MainForm() = form; }

TModalHook SetModalHook(TModalHook hook) { return std::exchange(ModalHook(), std::move(hook)); }

void AttachKeyPressHandler(QWidget* control, TKeyPressHandler handler) {
  control->installEventFilter(new TKeyPressFilter(control, std::move(handler)));
}

QFrame* CreateBevel(QWidget* parent) {
  auto* bevel = new QFrame(parent);
  bevel->setObjectName("Bevel1");
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  return bevel;
}

QPushButton* CreatePlainButton(const QString& caption, const QString& objectName, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(objectName);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

}  // namespace veltra
