#pragma once
// The base of the tool windows that add sources and detectors to the selected solids and delete
// chosen ones. They only pass the user's choice to one operation of the current gamma problem,
// which logs the outcome, and re-plot. Showing and closing cancel a running geometry pick.

#include "Veltra.Forms.h"

namespace veltra {

class TGammaProblem;

// The colour of the measuring dialogs ($00A0A0D0).
inline constexpr TColor MeasuringFormColor = 0x00A0A0D0;

// The current problem when it is a gamma problem; nil otherwise.
TGammaProblem* CurrentGammaProblem();

class TFMeasuring : public TGeometryDependantForm {
  Q_OBJECT
 public:
  explicit TFMeasuring(TFormOwner owner = TFormOwner::Application());

  void FormCreate() override;
  virtual void FormShow();
  virtual void SetDoubleBuffered(bool db) = 0;

 protected:
  void FormClose(TCloseAction& action) override;
  void showEvent(QShowEvent* event) override;
};

}  // namespace veltra
