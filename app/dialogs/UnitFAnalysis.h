#pragma once
// The "Problem Analysis" dialog: changes the analysis of the current problem.

#include "UnitFVeltra.h"

class QComboBox;

namespace veltra {

class TFrameApply;

class TFAnalysis : public TFVeltra {
  Q_OBJECT
 public:
  explicit TFAnalysis(TFormOwner owner = TFormOwner::Application());

  QComboBox* ComboBoxAnalysis;
  TFrameApply* FrameApply1;

  void FormCreate() override;
  void FrameApply1ButtonApplyClick();

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace veltra
