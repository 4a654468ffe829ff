/*
 * Pops up a read-only text window at the mouse cursor that lives until it loses the focus.
 * ShowHintAtCursor places the window before ShowHint shows and activates it. From then on
 * changeEvent decides its end, and closing deletes it, so it must be created with new.
 */
#include "UnitFHint.h"

#include "FormStyles.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <QTimer>

namespace veltra {

TFormHint::TFormHint(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("FormHint");
  setWindowTitle("Hint");
  setAttribute(Qt::WA_DeleteOnClose);
  resize(325, 196);
  Memo = CreateMonospaceView(this, "Memo", true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo);
}

void TFormHint::ShowHint(const std::string& hint) {
  show();
  activateWindow();
  QString text = QString::fromStdString(hint);
  // Pairs are replaced first; otherwise "\r\n" would become two line breaks.
  text.replace("\r\n", "\n").replace('\r', '\n');
  Memo->setPlainText(text);
}

void TFormHint::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  // Only a window that had the focus can lose it; it then closes and frees itself.
  if (isActiveWindow())
    fWasActive = true;
  else if (fWasActive)
    QTimer::singleShot(0, this, &QWidget::close);
}

QPoint HintPosition(QPoint cursor, QSize window, QRect screen) {
  int left = cursor.x(), top = cursor.y();
  // QRect::right() is left + width - 1, hence the + 1. On a screen 1920 wide from 0, a window 325
  // wide asked for at 1800 moves to 1595.
  if (left + window.width() > screen.right() + 1) left = screen.right() + 1 - window.width();
  if (top + window.height() > screen.bottom() + 1) top = screen.bottom() + 1 - window.height();
  return {left, top};
}

TFormHint* ShowHintAtCursor(const std::string& hint) {
  auto* form = new TFormHint();
  const QPoint cursor = QCursor::pos();
  QScreen* screen = QGuiApplication::screenAt(cursor);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) form->move(HintPosition(cursor, form->frameGeometry().size(), screen->geometry()));
  form->ShowHint(hint);
  return form;
}

}  // namespace veltra
