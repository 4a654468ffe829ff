/*
 * Finds the window a dialog should belong to and ties the dialog to it through the native
 * transient parent. An event filter on the application records top-level windows as they are
 * activated. DialogParent asks Qt for the modal window, then the active one, and turns to that
 * record only when Qt names neither.
 */
#include "AskingWindow.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "UnitFHint.h"
#include "UnitWaitForm.h"

namespace veltra {

namespace {

bool MayParentADialog(const QWidget* window) {
  return window && window->isVisible() && !qobject_cast<const TFormHint*>(window) &&
         !qobject_cast<const TFWait*>(window);
}

// The top-level windows in the order they were last made active, the latest last.
class TActiveWindows : public QObject {
 public:
  explicit TActiveWindows(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

  // Hidden windows are skipped but stay in the list, so one shown again can be picked.
  QWidget* LatestShown() const {
    for (auto it = fWindows.rbegin(); it != fWindows.rend(); ++it)
      if (MayParentADialog(*it)) return *it;
    return nullptr;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
      auto* window = static_cast<QWidget*>(watched);
      if (window->isWindow()) Note(window);
    }
    return false;
  }

 private:
  static constexpr std::size_t Kept = 16;

  void Note(QWidget* window) {
    // Dropping the window's old entry first keeps it listed once; entries of freed windows, now
    // null, go too.
    std::erase_if(fWindows, [window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
    // With 16 windows listed, a 17th pushes out the one activated longest ago.
    if (fWindows.size() >= Kept) fWindows.erase(fWindows.begin());
    fWindows.emplace_back(window);
  }

  std::vector<QPointer<QWidget>> fWindows;
};

QPointer<TActiveWindows>& Followed() {
  static QPointer<TActiveWindows> windows;
  return windows;
}

}  // namespace

void FollowActiveWindows() {
  // The application owns the filter; once it is freed the QPointer reads null, and a later
  // application gets a new one.
  if (!Followed() && qApp) Followed() = new TActiveWindows(qApp);
}

QWidget* DialogParent() {
  FollowActiveWindows();
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
    return MayParentADialog(modal) ? modal : nullptr;
  if (QWidget* active = QApplication::activeWindow()) return MayParentADialog(active) ? active : nullptr;
  return Followed() ? Followed()->LatestShown() : nullptr;
}

void StackOver(QWidget& dialog, const QWidget* window) {
  dialog.winId();  // the native window, to name its transient parent
  // A window without a native handle yet gives null here, which leaves the dialog with no
  // transient parent.
  if (QWindow* native = dialog.windowHandle())
    native->setTransientParent(window && window != &dialog ? window->window()->windowHandle() : nullptr);
}

void StackOverAskingWindow(QWidget& dialog) { StackOver(dialog, DialogParent()); }

}  // namespace veltra
