/*
 * Builds the window of choices around a long solve and reads them back as one record. The check
 * boxes themselves hold the state: nothing is copied until GetCalculationData is called, so it
 * returns what is ticked at that moment.
 */
#include "UnitFTotalGamma.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "UnitFrameApply.h"

namespace veltra {

namespace {

// The caption stands left of the box, as in the rest of the program's option windows.
QCheckBox* NewCheckBox(const char* caption, const char* name, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  // Right-to-left layout puts the box at the right end, and the underscores in the captions fill
  // the space up to it.
  box->setLayoutDirection(Qt::RightToLeft);
  box->setChecked(checked);
  return box;
}

}  // namespace

TFTotalSolution::TFTotalSolution(TFormOwner owner) : TFVeltra(owner) {
  setObjectName("FTotalSolution");
  setWindowTitle("Total Solution");
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  resize(394, 276);
  CheckBoxSaveAll = NewCheckBox("Save all after solution ________________________", "CheckBoxSaveAll", false, this);
  // The only option ticked at first; saving and shutting down have to be chosen.
  CheckBoxLogFile = NewCheckBox("Enforce Log File _______________________________", "CheckBoxLogFile", true, this);
  Bevel1 = CreateBevel(this);
  CheckBoxShutdown =
      NewCheckBox("Shutdown after solution ________________________", "CheckBoxShutdown", false, this);
  FrameApply1 = new TFrameApply(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 0);
  layout->setSpacing(12);
  layout->addWidget(CheckBoxSaveAll);
  layout->addWidget(CheckBoxLogFile);
  layout->addWidget(Bevel1);
  layout->addWidget(CheckBoxShutdown);
  // The stretch pushes the apply frame down to the lower edge, where the layout has no margin.
  layout->addStretch(1);
  layout->addWidget(FrameApply1);
}

// Shutdown stands beside Options and not in it, so a caller has to handle it separately.
TTotalSolutionData TFTotalSolution::GetCalculationData() const {
  TTotalSolutionData data;
  data.Options.SaveAfter = CheckBoxSaveAll->isChecked();
  data.Options.EnforceLogFile = CheckBoxLogFile->isChecked();
  data.Shutdown = CheckBoxShutdown->isChecked();
  return data;
}

}  // namespace veltra
