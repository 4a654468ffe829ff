/*
 * Adds a radiation type list and an energy field to the base window and passes both as text to the
 * current gamma problem's CreateSources. The result goes through Created, which refreshes the
 * window and shows a refusal.
 */
#include "UnitFMeasuringCreateSources.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "GridRoutines.h"
#include "Measuring.Sources.h"
#include "Viziv.Problem.h"

namespace veltra {

TFMeasuringCreateSources::TFMeasuringCreateSources(TFormOwner owner) : TFMeasuringCreate(owner) {
  setObjectName("FMeasuringCreateSources");
  setWindowTitle("Create Sources");
  // Builds one captioned line of the form; the label comes back through the reference, so the
  // member passed in is set here. The control must exist before the call, as it becomes the
  // label's buddy.
  auto row = [this](QLabel*& label, const char* labelName, const char* caption, QWidget* control) {
    label = new QLabel(caption, ClientArea);
    label->setObjectName(labelName);
    label->setBuddy(control);
    auto* line = new QHBoxLayout;
    line->addWidget(label);
    line->addWidget(control, 1);
    ClientLayout->addLayout(line);
  };
  ComboBoxSourceType = new QComboBox(ClientArea);
  ComboBoxSourceType->setObjectName("ComboBoxSourceType");
  ComboBoxSourceType->setEditable(false);
  row(LabelSourceType, "LabelSourceType", "Radiation Type: ", ComboBoxSourceType);
  EditEnergy = new QLineEdit("662000", ClientArea);
  EditEnergy->setObjectName("EditEnergy");
  row(LabelEnergy, "LabelEnergy", "Energy (eV): ", EditEnergy);
  ClientLayout->addStretch(1);
}

void TFMeasuringCreateSources::FormCreate() {
  TFMeasuringCreate::FormCreate();
  // The captions are filled only while the list is empty, so a later dialog reuses them; this must
  // come before FillStrings reads them.
  if (RadiationTypeCaptions().empty()) FillRadiationTypeCaptions();
  FillStrings(RadiationTypeCaptions(), true, ComboBoxSourceType);
  ComboBoxSourceType->setCurrentIndex(0);
}

bool TFMeasuringCreateSources::CreateObjectives(TObject*&) {
  TGammaProblem* problem = CurrentGammaProblem();
  if (!problem) return false;
  // The type is passed as its caption, not as an index, so the captions shown must be ones the
  // problem recognises.
  return Created(*problem, problem->CreateSources(ComboBoxSourceType->currentText().toStdString(),
                                                  EditEnergy->text().toStdString()));
}

}  // namespace veltra
