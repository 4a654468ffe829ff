#include "Platform.WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QHash>
#include <QTimerEvent>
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

QPoint OnScreenPosition(const QRect& frame, const QRect& screen) {
  const int x = std::max(screen.left(), std::min(frame.left(), screen.right() + 1 - frame.width()));
  const int y = std::max(screen.top(), std::min(frame.top(), screen.bottom() + 1 - frame.height()));
  return {x, y};
}

namespace {

// The windows a window opens as its own parts (menus, drop-down lists, tool tips) stay put.
bool PlacedByTheProgram(const QWidget& widget) {
  const Qt::WindowType type = widget.windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

QWidget* WidgetOf(const QWindow& native) {
  const QWidgetList windows = QApplication::topLevelWidgets();
  const auto found = std::find_if(windows.begin(), windows.end(),
                                  [&native](const QWidget* w) { return w->windowHandle() == &native; });
  return found == windows.end() ? nullptr : *found;
}

// The frame as the window system has it now. A widget keeps its own copy of its frame, renewed only
// when the window moves or is resized: a window placed by its client area (setGeometry) whose place
// Qt heard before the window manager framed it is framed where it stands, and its widget then tells
// no frame for as long as it stays there. On a loaded machine the window manager frames late.
QMargins MarginsOf(const QWidget& framed) {
  const QWindow* native = framed.windowHandle();
  return native ? native->frameMargins() : QMargins();
}

bool Framed(const QWidget& widget) { return !MarginsOf(widget).isNull(); }


// The frame around a window's client area. A window that was never mapped has no frame yet; it
// will get one like the other windows of the program have.
QMargins ExpectedFrameMargins(const QWidget& widget) {
  if (Framed(widget)) return MarginsOf(widget);
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != &widget && other->isVisible() && PlacedByTheProgram(*other) && Framed(*other))
      return MarginsOf(*other);
  return {};
}

// Each time a window is shown at a position of its own its frame is put on the screen, by the frame
// expected before the window manager framed it; once the window manager has framed it (or moved
// it, or the window grew), the frame it really has is put on the screen once more, and only moved
// where it lies beyond the screen. While it frames a window the window
// manager reports passing positions (the client window inside a frame not yet placed, at the
// screen's corner): the frame is judged only when the reports have settled, so that a passing
// report never moves the window. A window framed where it stands reports no move at all: the frame
// is looked for at every tick until it comes.
class TOnScreenPlacement : public QObject {
 public:
  explicit TOnScreenPlacement(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::Show && !event->spontaneous()) {
      if (auto* native = qobject_cast<QWindow*>(watched))
        if (QWidget* widget = WidgetOf(*native); widget && PlacedByTheProgram(*widget)) {
          Forget(widget);
          fUnsettled.insert(widget, TUnsettled{widget, startTimer(SettleMilliseconds), 0});
          Place(*widget, widget->testAttribute(Qt::WA_Moved));
        }
    } else if ((type == QEvent::Move || type == QEvent::Resize) && watched->isWidgetType()) {
      // The moves after a show: the window manager's frame, or its own placement.
      auto* widget = static_cast<QWidget*>(watched);
      const auto pending = fUnsettled.find(widget);
      if (pending != fUnsettled.end() && widget->isVisible()) {
        killTimer(pending->Timer);
        pending->Timer = startTimer(SettleMilliseconds);
      }
    } else if (type == QEvent::Hide) {
      if (watched->isWidgetType()) Forget(static_cast<QWidget*>(watched));
    }
    return false;
  }

  // A tick with no report since the last: once the window is framed, its frame has settled.
  void timerEvent(QTimerEvent* event) override {
    const auto settled = std::find_if(fUnsettled.begin(), fUnsettled.end(),
                                      [event](const TUnsettled& u) { return u.Timer == event->timerId(); });
    if (settled == fUnsettled.end()) {
      killTimer(event->timerId());
      return;
    }
    const QPointer<QWidget> widget = settled->Widget;
    const bool framed = widget && widget->isVisible() && Framed(*widget);
    // A window the window manager leaves without a frame (none runs, or the window asked for none)
    // keeps the place it was given when shown.
    if (!framed && widget && widget->isVisible() && ++settled->Ticks < FrameAwaitedTicks) return;
    killTimer(event->timerId());
    fUnsettled.erase(settled);
    if (framed) Place(*widget, true);
  }

 private:
  // The window manager's reports of one framing come within a few milliseconds of each other.
  static constexpr int SettleMilliseconds = 150;
  // A loaded machine has been seen to keep the window manager from framing for many seconds.
  static constexpr int FrameAwaitedTicks = 30000 / SettleMilliseconds;

  struct TUnsettled {
    QPointer<QWidget> Widget;  // a window freed before it settled is not placed
    int Timer;
    int Ticks;  // with no frame yet
  };

  void Forget(QWidget* widget) {
    const auto found = fUnsettled.find(widget);
    if (found == fUnsettled.end()) return;
    killTimer(found->Timer);
    fUnsettled.erase(found);
  }

  // A window that has no position of its own (never moved by the program) is the window manager's
  // to place: before it is framed only its size is fitted to the screen. Its position is unknown
  // until then (Qt reports the screen's corner), and a position set now would be asked of the
  // window manager as the user's own, pinning the window there and over whatever opened it.
  static void Place(QWidget& widget, bool move) {
    const QScreen* screen = widget.screen();
    // A maximised or full-screen window is the window manager's to fit.
    if (!screen || widget.isMaximized() || widget.isFullScreen()) return;
    const QRect area = screen->availableGeometry();
    const QMargins margins = ExpectedFrameMargins(widget);
    // Larger than the screen: as small as the screen where the window allows it.
    const QSize room(area.width() - margins.left() - margins.right(), area.height() - margins.top() - margins.bottom());
    const QSize size = widget.size().boundedTo(room).expandedTo(widget.minimumSize());
    if (size != widget.size()) widget.resize(size);
    if (!move) return;
    const QRect frame = widget.geometry().marginsAdded(margins);
    const QPoint corner = OnScreenPosition(frame, area);
    // The client area goes inside the frame, so that the title bar is where the frame was placed.
    if (corner != frame.topLeft())
      widget.setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), widget.size()));
  }

  // The windows shown whose frame has not yet been judged. The key of a window freed while in it
  // is only ever compared, never read through.
  QHash<QWidget*, TUnsettled> fUnsettled;
};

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
  void Place(QWidget& widget) const {
    if (!fOnTop || &widget == fOnTop || !fOnTop->isVisible() || fOnTop->isMinimized()) return;
    if (!PlacedByTheProgram(widget)) return;
    if (std::any_of(fPeers.begin(), fPeers.end(), [&widget](const QPointer<QWidget>& p) { return p == &widget; }))
      return;
    // A window never mapped has no frame yet; it will get one like the program's other windows have,
    // and so will the window on top where the window manager has not framed it yet.
    const QMargins margins = ExpectedFrameMargins(widget);
    const QRect frame = widget.geometry().marginsAdded(margins);
    const QScreen* screen = fOnTop->screen();
    const QRect taken = fOnTop->geometry().marginsAdded(ExpectedFrameMargins(*fOnTop));
    const QRect area = screen ? screen->availableGeometry() : frame.united(taken);
    const QPoint corner = BesidePosition(frame, taken, area);
    // The corner is the frame's; the client area goes inside it, so that the title bar is where
    // the frame was placed, not above it.
    if (corner != frame.topLeft())
      widget.setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), widget.size()));
  }

  QPointer<QWidget> fOnTop;
  std::vector<QPointer<QWidget>> fPeers;
};

}  // namespace

void KeepWindowsOnTheScreen() {
  static QPointer<TOnScreenPlacement> placement;
  if (!placement && qApp) placement = new TOnScreenPlacement(qApp);
}

void KeepAboveWhileTheProgramIsActive(QWidget& window) {
  const auto follow = [&window](Qt::ApplicationState state) {
    const bool onTop = state == Qt::ApplicationActive;
    // On the native window where there is one: the widget's own flag would make the window anew.
    if (QWindow* native = window.windowHandle())
      native->setFlag(Qt::WindowStaysOnTopHint, onTop);
    else
      window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  };
  follow(QGuiApplication::applicationState());
  QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &window, follow);
}

void KeepAboveOtherWindows(QWidget& window, const std::vector<QWidget*>& peers) {
  KeepAboveWhileTheProgramIsActive(window);
  new TBesidePlacement(window, peers);
}

}  // namespace veltra
