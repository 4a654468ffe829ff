/*
 * Adds a percentage label and a bar to the shared wait look. ShowProgress repaints at once instead
 * of waiting for the event loop.
 */
#include "UnitProgressForm.h"

#include <QLabel>
#include <QProgressBar>

#include "FormStyles.h"
#include "UnitWaitForm.h"

namespace veltra {

TFProgress::TFProgress(QWidget* parent) : QWidget(parent) {
  setObjectName("FProgress");
  LabelWait = SetupWaitWindowLook(this);
  // Right-aligned with its right edge at x = 473, as the percentage grows to the left.
  LabelPercent = new QLabel(this);
  LabelPercent->setObjectName("LabelPercent");
  LabelPercent->setAlignment(Qt::AlignRight | Qt::AlignTop);
  // Left edge 473 - 150 = 323.
  LabelPercent->setGeometry(473 - 150, 8, 150, 16);
  ProgressBarProgress = new QProgressBar(this);
  ProgressBarProgress->setObjectName("ProgressBarProgress");
  ProgressBarProgress->setGeometry(25, 40, 450, 20);
  ProgressBarProgress->setRange(0, 100);
  ProgressBarProgress->setValue(0);
  ProgressBarProgress->setTextVisible(false);
  CentreOnMainWindow(this);
}

void TFProgress::ShowProgress(int Value, const QString& Label) {
  // QProgressBar ignores a value outside its range, so 120 must become 100 here or the bar would
  // stay where it was.
  ProgressBarProgress->setValue(std::clamp(Value, 0, 100));
  ProgressBarProgress->repaint();
  LabelPercent->setText(Label);
  repaint();
}

}  // namespace veltra
