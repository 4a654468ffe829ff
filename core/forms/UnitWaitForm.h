#pragma once
// The small always-on-top window shown while a task runs on a worker thread. It has no border
// icons and cannot be closed away while the task runs: the windows the task disabled would stay
// disabled with nothing saying why. It goes when the task has ended (Finish).

#include <QWidget>

class QCloseEvent;
class QLabel;

namespace veltra {

class TFWait : public QWidget {
  Q_OBJECT
 public:
  explicit TFWait(QWidget* parent = nullptr);
  QLabel* LabelWait;

  // The task has ended: the window closes and may be closed from now on.
  void Finish();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool fFinished = false;
};

// Places a window of the given size at the centre of the main window, or of the screen when
// there is no main window.
void CentreOnMainWindow(QWidget* window);

}  // namespace veltra
