#include "Platform.WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace veltra {

QPoint BesidePosition(const QRect& frame, const QRect& taken, const QRect& screen) {
  if (!frame.intersects(taken)) return frame.topLeft();
  int x = 0;
  if (taken.right() + frame.width() <= screen.right())
    x = taken.right() + 1;
  else if (taken.left() - frame.width() >= screen.left())
    x = taken.left() - frame.width();
  else
    return frame.topLeft();  // no side holds it: where the window manager puts it
  // The title bar is the frame's top: it stays on the screen, and so does the bottom where the
  // whole frame fits in the screen's height.
  const int lowest = screen.bottom() + 1 - frame.height();
  return {x, std::max(screen.top(), std::min(frame.top(), lowest))};
}

namespace {

// The windows a window opens as its own parts (menus, drop-down lists, tool tips) stay put.
bool PlacedByTheProgram(const QWidget& widget) {
  const Qt::WindowType type = widget.windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

class TBesidePlacement : public QObject {
 public:
  TBesidePlacement(QWidget& onTop, const std::vector<QWidget*>& peers) : QObject(&onTop), fOnTop(&onTop) {
    for (QWidget* peer : peers) fPeers.emplace_back(peer);
    qApp->installEventFilter(this);
  }

 protected:
  // The native window's show comes after the widget has placed itself (a dialog centres on its
  // parent in its own show handler) and before the window is mapped, so the window never appears
  // under the one on top.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || event->spontaneous()) return false;
    auto* native = qobject_cast<QWindow*>(watched);
    if (!native) return false;
    if (QWidget* widget = WidgetOf(*native)) Place(*widget);
    return false;
  }

 private:
  static QWidget* WidgetOf(const QWindow& native) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [&native](const QWidget* w) { return w->windowHandle() == &native; });
    return found == windows.end() ? nullptr : *found;
  }

  void Place(QWidget& widget) const {
    if (!fOnTop || &widget == fOnTop || !fOnTop->isVisible() || fOnTop->isMinimized()) return;
    if (!PlacedByTheProgram(widget)) return;
    if (std::any_of(fPeers.begin(), fPeers.end(), [&widget](const QPointer<QWidget>& p) { return p == &widget; }))
      return;
    const QMargins margins = ExpectedFrameMargins(widget);
    const QRect frame = widget.geometry().marginsAdded(margins);
    const QScreen* screen = fOnTop->screen();
    const QRect area = screen ? screen->availableGeometry() : frame.united(fOnTop->frameGeometry());
    const QPoint corner = BesidePosition(frame, fOnTop->frameGeometry(), area);
    // The corner is the frame's; the client area goes inside it, so that the title bar is where
    // the frame was placed, not above it.
    if (corner != frame.topLeft())
      widget.setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), widget.size()));
  }

  // The frame around a window's client area. A window that was never mapped has no frame yet;
  // it will get one like the window on top has.
  QMargins ExpectedFrameMargins(const QWidget& widget) const {
    const QWidget& framed = widget.frameGeometry() != widget.geometry() ? widget : *fOnTop;
    const QRect frame = framed.frameGeometry(), client = framed.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
  }

  QPointer<QWidget> fOnTop;
  std::vector<QPointer<QWidget>> fPeers;
};

}  // namespace

void KeepAboveOtherWindows(QWidget& window, const std::vector<QWidget*>& peers) {
  window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  new TBesidePlacement(window, peers);
}

}  // namespace veltra
