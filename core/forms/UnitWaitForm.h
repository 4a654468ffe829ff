#pragma once
// The small always-on-top window shown while a task runs on a worker thread.

#include <QWidget>

class QLabel;

namespace veltra {

class TFWait : public QWidget {
  Q_OBJECT
 public:
  explicit TFWait(QWidget* parent = nullptr);
  QLabel* LabelWait;
};

// Places a window of the given size at the centre of the main window, or of the screen when
// there is no main window.
void CentreOnMainWindow(QWidget* window);

}  // namespace veltra
