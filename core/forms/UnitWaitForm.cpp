#include "UnitWaitForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace veltra {

TFWait::TFWait(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
  setObjectName("FWait");
  setFixedSize(494, 73);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(240, 0, 160));
  setPalette(pal);
  setAutoFillBackground(true);
  QFont f("Tahoma");
  f.setPixelSize(13);
  f.setBold(true);
  setFont(f);
  LabelWait = new QLabel("Process in progress. Please Wait...", this);
  LabelWait->setObjectName("LabelWait");
  LabelWait->setGeometry(24, 8, 224, 16);
  LabelWait->adjustSize();  // the font may be wider than the original's: never cut the text
  CentreOnMainWindow(this);
}

void CentreOnMainWindow(QWidget* window) {
  QWidget* main = QApplication::activeWindow();
  QRect area;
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
