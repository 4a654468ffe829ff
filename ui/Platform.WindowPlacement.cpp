#include "Platform.WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace veltra {

QPoint BesidePosition(const QRect& frame, const QRect& taken, const QRect& screen) {
  if (!frame.intersects(taken)) return frame.topLeft();
  const QPoint right(taken.right() + 1, frame.top());
  const QPoint left(taken.left() - frame.width(), frame.top());
  const bool fitsRight = right.x() + frame.width() - 1 <= screen.right();
  const bool fitsLeft = left.x() >= screen.left();
  return !fitsRight && fitsLeft ? left : right;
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
    const QRect frame = widget.frameGeometry();
    const QScreen* screen = fOnTop->screen();
    const QRect area = screen ? screen->availableGeometry() : frame.united(fOnTop->frameGeometry());
    const QPoint corner = BesidePosition(frame, fOnTop->frameGeometry(), area);
    if (corner != frame.topLeft()) widget.move(corner);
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
