/*
 * Keeps a wait window open until Finish is called, and centres it with a helper that the progress
 * window shares.
 */
#include "UnitWaitForm.h"

#include "FormStyles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace veltra {

TFWait::TFWait(QWidget* parent) : QWidget(parent) {
  setObjectName("FWait");
  LabelWait = SetupWaitWindowLook(this);
  CentreOnMainWindow(this);
}

void TFWait::Finish() {
  // Must be set before close(), which runs closeEvent at once and would be refused.
  fFinished = true;
  close();
}

void TFWait::closeEvent(QCloseEvent* event) {
  if (fFinished)
    event->accept();
  else
    event->ignore();
}

void CentreOnMainWindow(QWidget* window) {
  QWidget* main = QApplication::activeWindow();
  QRect area;
  // A window that is itself active cannot serve as its own reference.
  if (main && main != window) {
    area = main->frameGeometry();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  } else {
    return;
  }
  window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace veltra
