#pragma once
// The progress window of long jobs: a bar and a percentage under the wait text.

#include <QWidget>

class QLabel;
class QProgressBar;

namespace veltra {

class TFProgress : public QWidget {
  Q_OBJECT
 public:
  explicit TFProgress(QWidget* parent = nullptr);
  // Sets the bar to the percentage and the percentage label to Label, e.g. "(45% done)", and
  // repaints both.
  void ShowProgress(int Value, const QString& Label);

  QLabel* LabelWait;
  QLabel* LabelPercent;
  QProgressBar* ProgressBarProgress;
};

}  // namespace veltra
