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
  // Sets the bar to the percentage and the label to "(<value>% done)", and repaints both.
  void ShowProgress(int Value);

  QLabel* LabelWait;
  QLabel* LabelPercent;
  QProgressBar* ProgressBarProgress;
};

}  // namespace veltra
