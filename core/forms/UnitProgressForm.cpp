#include "UnitProgressForm.h"

#include <QLabel>
#include <QProgressBar>

#include "UnitWaitForm.h"

namespace veltra {

TFProgress::TFProgress(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
  setObjectName("FProgress");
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
  LabelWait->adjustSize();
  // Right-aligned with its right edge at x = 473, as the percentage grows to the left.
  LabelPercent = new QLabel(this);
  LabelPercent->setObjectName("LabelPercent");
  LabelPercent->setAlignment(Qt::AlignRight | Qt::AlignTop);
  LabelPercent->setGeometry(473 - 150, 8, 150, 16);
  ProgressBarProgress = new QProgressBar(this);
  ProgressBarProgress->setObjectName("ProgressBarProgress");
  ProgressBarProgress->setGeometry(25, 40, 450, 20);
  ProgressBarProgress->setRange(0, 100);
  ProgressBarProgress->setValue(0);
  ProgressBarProgress->setTextVisible(false);
  CentreOnMainWindow(this);
}

void TFProgress::ShowProgress(int Value) {
  ProgressBarProgress->setValue(std::clamp(Value, 0, 100));
  ProgressBarProgress->repaint();
  LabelPercent->setText(QString("(%1% done)").arg(Value));
  repaint();
}

}  // namespace veltra
