#include "UnitFLCSEditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <cstddef>
#include <exception>
#include <memory>
#include <string>

#include "ClassUtils.h"
#include "CoordinateSystems.h"
#include "CoordinateSystems.Registry.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"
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
  fShownScale = FrameVectorS->SVector();
  fShownScaleValue = system->Scale();
  ComboBoxUnits->setCurrentIndex(static_cast<int>(system->Units()));
  ComboBoxSys->setCurrentIndex(ComboBoxSys->findText(QString::fromStdString(system->TypeName())));
}

namespace {

// The fields by the names the system publishes them under.
constexpr const char* SystemFieldNames[3][3] = {{"X0", "Y0", "Z0"}, {"AX", "AY", "AZ"}, {"SX", "SY", "SZ"}};

}  // namespace

TVector TFLCSEditor::FieldValues(int frame, const TStringVector& formulas) const {
  // A field that the translator cannot compute, that gives no number (nan, 1/0) or a scale of 0
  // would leave a system that maps points to nothing usable: it is refused by name, before
  // anything is written, and the user learns which field it was.
  TVector values{};
  for (int i = 0; i < 3; ++i) {
    const std::string& text = formulas[std::size_t(i)];
    const std::string name = Quoted(SystemFieldNames[frame][i]);
    if (fTranslator->ControlFormulaError(text))
      throw EConvertError(name + ": " + Quoted(text) + " is not a formula that can be computed.");
    TFloat v = 0;
    try {
      v = fTranslator->CalculateValue(text);
    } catch (const std::exception& e) {
      throw EConvertError(name + " is not a finite number (" + e.what() + ").");
    }
    if (!std::isfinite(v)) throw EConvertError(name + " is not a finite number.");
    if (frame == 2 && v == 0) throw EConvertError(name + " must not be 0.");
    values[std::size_t(i)] = v;
  }
  return values;
}

bool TFLCSEditor::SetObjectValue() {
  auto* shown = dynamic_cast<TBaseSystem*>(fObject);
  if (!shown) return false;
  const TVector translation = FieldValues(0, FrameVectorT->SVector());
  const TVector angles = FieldValues(1, FrameVectorA->SVector());
  // Scale fields left as shown keep the scale shown to the bit: its digits need not give it back,
  // and a row that takes no other scale would refuse the difference. The scale shown, not the
  // system's now: a refused Apply leaves its scale in the system this window edits.
  const bool scaleTyped = FrameVectorS->SVector() != fShownScale;
  const TVector scale = scaleTyped ? FieldValues(2, FrameVectorS->SVector()) : fShownScaleValue;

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

  system->SetTranslation(translation);
  system->SetEulerAngles(angles);  // taken in the units just set
  system->SetScale(scale);
  fObject = fresh ? fresh.release() : shown;
  return true;
}

}  // namespace veltra
