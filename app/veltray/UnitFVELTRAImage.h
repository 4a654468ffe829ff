#pragma once
// The start-up splash: the program's picture in a frameless 400 x 400 window in the middle of the
// desktop, on top of everything, for about three seconds after the message loop starts (31 ticks
// of a 100 ms timer). It frees itself when it closes.

#include "Platform.Forms.h"

class QLabel;
class QTimer;

namespace veltra {

class TFVELTRAImage : public TForm {
  Q_OBJECT
 public:
  explicit TFVELTRAImage(TFormOwner owner = TFormOwner::Application());

  QLabel* ImageVELTRA;
  QTimer* TimerImage;
  // The ticks counted so far (the timer's Tag).
  int Tag = 0;

  // Shows the picture of the file; False when it cannot be read.
  bool LoadPicture(const std::string& fileName);
  void TimerImageTimer();

 protected:
  void FormClose(TCloseAction& action) override;
};

// The splash of the start-up when the picture lies in the current directory, shown at once;
// nullptr (and nothing shown) when it does not.
TFVELTRAImage* ShowSplash(const std::string& fileName);

}  // namespace veltra
