#include "MessageBoxes.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStringList>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "AskingWindow.h"
#include "UnitWaitForm.h"

namespace veltra {

namespace {

// The window manager's frame (title bar and borders) around a window not framed yet: as large as
// the frame of a framed window of the program, else the title bar's height and some borders.
int ExpectedFrameHeight(const QWidget& box) {
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != &box && w->isVisible() && w->frameGeometry().height() > w->geometry().height())
      return w->frameGeometry().height() - w->geometry().height();
  return box.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
}

const QScreen* ScreenOf(const QWidget& box) {
  const QWindow* native = box.windowHandle();
  if (const QWindow* asking = native ? native->transientParent() : nullptr; asking && asking->screen())
    return asking->screen();
  return box.screen() ? box.screen() : QGuiApplication::primaryScreen();
}

// The label that carries the box's text (the other label of the box shows the icon).
QLabel* TextLabel(const QMessageBox& box) {
  for (QLabel* label : box.findChildren<QLabel*>())
    if (!box.text().isEmpty() && label->text() == box.text()) return label;
  return nullptr;
}

// The width of the longest run of the text that no blank or line break splits: a word wrap cannot
// make the text narrower than it.
int WidestUnbrokenRun(const QLabel& label) {
  const QFontMetrics metrics = label.fontMetrics();
  int widest = 0;
  for (const QString& run : label.text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
    widest = std::max(widest, metrics.horizontalAdvance(run));
  return widest;
}

}  // namespace

TScreenFittedBox::TScreenFittedBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                                   QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent) {}

void TScreenFittedBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);  // Qt sizes the box to its text here
  if (!fScroll) FitIntoTheScreen();
}

bool TScreenFittedBox::event(QEvent* event) {
  // Qt's own sizing would make the box as tall as its text again.
  if (fScroll && event->type() == QEvent::LayoutRequest) return QDialog::event(event);
  return QMessageBox::event(event);
}

void TScreenFittedBox::FitIntoTheScreen() {
  const QScreen* screen = ScreenOf(*this);
  if (!screen) return;
  const int room = screen->availableGeometry().height() - ExpectedFrameHeight(*this);
  QLabel* label = TextLabel(*this);
  if (!label || !layout()) return;
  const int widest = WidestUnbrokenRun(*label);
  const bool tooTall = height() > room;
  const bool tooWide = widest > label->contentsRect().width();
  if (!tooTall && !tooWide) return;
  layout()->activate();  // the text's width as Qt laid the box out
  const int labelWidth = label->width();
  fScroll = new QScrollArea(this);
  fScroll->setObjectName("ScrollingText");
  fScroll->setFrameShape(QFrame::NoFrame);
  fScroll->setWidgetResizable(true);
  fScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  fScroll->setVerticalScrollBarPolicy(tooTall ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  delete layout()->replaceWidget(label, fScroll);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A word no blank breaks (a long name) keeps its whole width, which the text scrolls to.
  if (tooWide) label->setMinimumWidth(widest + label->width() - label->contentsRect().width());
  fScroll->setWidget(label);
  // The text keeps the width it had; the scroll bar comes beside it, and below it a text too wide.
  const int barWidth = tooTall ? fScroll->verticalScrollBar()->sizeHint().width() : 0;
  const int barHeight = tooWide ? fScroll->horizontalScrollBar()->sizeHint().height() : 0;
  // A bar that would push the box past the screen's edge takes its width from the text's instead.
  const int overflow = std::max(0, width() + barWidth - screen->availableGeometry().width());
  fScroll->setMinimumWidth(labelWidth + barWidth - overflow);
  const int newWidth = width() + barWidth - overflow;
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (tooTall) {
    setFixedSize(newWidth, room);
    return;
  }
  // The text wraps less at the width of its longest word: as tall as before is tall enough.
  fScroll->setMinimumHeight(label->heightForWidth(label->minimumWidth()) + barHeight);
  setFixedSize(newWidth, std::min(room, height() + barHeight));
}

QMessageBox::StandardButton ExecuteMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) {
  TScreenFittedBox box(icon, title, text, buttons, nullptr);
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  // A box a task shows while its wait window stands over the program (a load that tells what it
  // left out) speaks for the window under the wait window; the wait window stays on top of every
  // window, so the box does too, or it would open under it. The box is not made the wait window's
  // own: that one goes when the task ends, maybe while the box is still up.
  const QWidgetList windows = QApplication::topLevelWidgets();
  if (std::any_of(windows.begin(), windows.end(),
                  [](QWidget* w) { return qobject_cast<TFWait*>(w) && w->isVisible(); }))
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
  StackOverAskingWindow(box);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace veltra
