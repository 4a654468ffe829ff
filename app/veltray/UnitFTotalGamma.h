#pragma once
// The Total Solution window: what to do around a solve that may run unattended for hours (write
// the log into its file, save everything afterwards, switch the computer off). One window serves
// every use, so the choices stay as the user left them.

#include "UnitFVeltra.h"
#include "Viziv.Problem.h"

class QCheckBox;

namespace veltra {

class TFrameApply;

struct TTotalSolutionData {
  TTotalSolutionOptions Options;
  bool Shutdown = false;
};

class TFTotalSolution : public TFVeltra {
  Q_OBJECT
 public:
  explicit TFTotalSolution(TFormOwner owner = TFormOwner::Application());

  QCheckBox* CheckBoxSaveAll;
  QCheckBox* CheckBoxLogFile;
  QFrame* Bevel1;
  QCheckBox* CheckBoxShutdown;
  TFrameApply* FrameApply1;

  TTotalSolutionData GetCalculationData() const;
};

}  // namespace veltra
