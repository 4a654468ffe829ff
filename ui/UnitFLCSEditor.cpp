#include "UnitFLCSEditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

#include "ClassUtils.h"
#include "CoordinateSystems.h"
#include "CoordinateSystems.Registry.h"
#include "UnitFVectorEditor.h"
#include "UnitFrameVector.h"

namespace veltra {

TFLCSEditor::TFLCSEditor(TFormOwner owner) : TFTEditor(owner) {
  setObjectName("FLCSEditor");
  setWindowTitle("Coordinate Sytem");
  setMinimumWidth(210);
  resize(230, 560);
  FrameVectorT = AddVectorFrame(ClientPanel, "FrameVectorT", "Translation Vector", "X0=", "Y0=", "Z0=");
  FrameVectorA = AddVectorFrame(ClientPanel, "FrameVectorA", "Rotation Vector", "AX=", "AY=", "AZ=");
  FrameVectorS = AddVectorFrame(ClientPanel, "FrameVectorS", "Scale Vector", "SX=", "SY=", "SZ=");
  auto* boxes = new QWidget(ClientPanel);
  auto* grid = new QGridLayout(boxes);
  LabelUnits = new QLabel("Angle Units", boxes);
  LabelUnits->setObjectName("LabelUnits");
  ComboBoxUnits = new QComboBox(boxes);
  ComboBoxUnits->setObjectName("ComboBoxUnits");
  LabelSys = new QLabel("System Type", boxes);
  LabelSys->setObjectName("LabelSys");
  ComboBoxSys = new QComboBox(boxes);
  ComboBoxSys->setObjectName("ComboBoxSys");
  grid->addWidget(LabelUnits, 0, 0);
  grid->addWidget(ComboBoxUnits, 0, 1);
  grid->addWidget(LabelSys, 1, 0);
  grid->addWidget(ComboBoxSys, 1, 1);
  ClientPanel->layout()->addWidget(boxes);
}

void TFLCSEditor::FormCreate() {
  TFTEditor::FormCreate();
  BindApplyKeys({FrameVectorT->LabeledEditX1, FrameVectorT->LabeledEditX2, FrameVectorT->LabeledEditX3,
                 FrameVectorA->LabeledEditX1, FrameVectorA->LabeledEditX2, FrameVectorA->LabeledEditX3,
                 FrameVectorS->LabeledEditX1, FrameVectorS->LabeledEditX2, FrameVectorS->LabeledEditX3});
  ComboBoxUnits->clear();
  for (const std::string& caption : AngleUnitCaptions()) ComboBoxUnits->addItem(QString::fromStdString(caption));
  TStringArray names;
  GetSystemTypeNames(names);
  ComboBoxSys->clear();
  for (const std::string& name : names) ComboBoxSys->addItem(QString::fromStdString(name));
}

void TFLCSEditor::ShowObjectValue() {
  auto* system = dynamic_cast<TBaseSystem*>(fObject);
  if (!system) {
    FrameVectorT->SetSVector({"", "", ""});
    FrameVectorA->SetSVector({"", "", ""});
    ComboBoxUnits->setCurrentIndex(-1);
    ComboBoxSys->setCurrentIndex(-1);
    return;
  }
  FrameVectorT->SetVector(system->Translation());
  FrameVectorA->SetVector(system->EulerAngles());
  FrameVectorS->SetVector(system->Scale());
  ComboBoxUnits->setCurrentIndex(static_cast<int>(system->Units()));
  ComboBoxSys->setCurrentIndex(ComboBoxSys->findText(QString::fromStdString(system->TypeName())));
}

bool TFLCSEditor::SetObjectValue() {
  auto* shown = dynamic_cast<TBaseSystem*>(fObject);
  if (!shown) return false;

  // Another kind of system: a new one with the old one's parameters. It is held here until the
  // write succeeds, so a failed write (or an exception) frees it and the property never sees it.
  std::unique_ptr<TBaseSystem, void (*)(TBaseSystem*)> fresh(nullptr, [](TBaseSystem* s) { Free(s); });
  TBaseSystem* system = shown;
  const TClass chosen = FindSystemClass(ComboBoxSys->currentText().toStdString());
  if (chosen && chosen != shown->ClassType()) {
    TBaseSystem* made = nullptr;
    if (CreateSystemOfClass(chosen, made)) {
      fresh.reset(made);
      shown->CopyParameters(*made);
      system = made;
    }
  }

  const int units = ComboBoxUnits->currentIndex();
  if (units >= 0 && static_cast<TAngleUnit>(units) != system->Units()) system->SetUnits(static_cast<TAngleUnit>(units));

  const TStringVector translation = FrameVectorT->SVector(), angles = FrameVectorA->SVector(),
                      scale = FrameVectorS->SVector();
  for (const TStringVector* formulas : {&translation, &angles, &scale})
    if (fTranslator->ControlFormulaError(*formulas)) return false;

  const TVector t = fTranslator->CalculateValue(translation);
  const TVector a = fTranslator->CalculateValue(angles);
  const TVector s = fTranslator->CalculateValue(scale);
  system->SetTranslation(t);
  system->SetEulerAngles(a);
  system->SetScale(s);
  fObject = fresh ? fresh.release() : shown;
  return true;
}

}  // namespace veltra
