/*
 * Collects two lines, a name and a system type, and asks the current problem for the surface
 * between the lines. The two pickers hold the lines; selecting, picking, exchanging or changing
 * the system type leads to TryCreateObject, a trial, while CreateObject makes the real surface
 * through the same Build. StoreObject then renumbers the name for the next surface. The parametric
 * text is a separate path that reads the pickers and creates nothing.
 */
#include "UnitFTwoLineSurface.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ClassUtils.h"
#include "Geometry.Lines.h"
#include "Geometry.ParametricLibraries.h"
#include "Geometry.ParametricSurfaces.h"
#include "UnitFTextEditor.h"
#include "UnitFrameGetObject.h"
#include "Veltra.Prompts.h"

namespace veltra {

TFTwoLineSurface::TFTwoLineSurface(TFormOwner owner) : TFGeom(owner) {
  setObjectName("FTwoLineSurface");
  setWindowTitle("Two Line Surface");
  setMinimumWidth(250);
  setFixedHeight(370);
  resize(250, 370);
  LabeledEditName = AddNameEdit("Surface0");
  FrameGetBegin = AddPicker("FrameGetBegin", "First Line");
  FrameGetEnd = AddPicker("FrameGetEnd", "Second Line");
  ComboBoxSystem = AddSystemList(LabelSystem);
  ButtonExchange = CreatePlainButton("Exchange Lines", "ButtonExchange", ClientArea);
  ButtonParametric = CreatePlainButton("Generate Parametric Surface", "ButtonParametric", ClientArea);
  ClientLayout->addWidget(ButtonExchange);
  ClientLayout->addWidget(ButtonParametric);
  connect(ButtonExchange, &QPushButton::clicked, this, Guarded([this] { ButtonExchangeClick(); }));
  connect(ButtonParametric, &QPushButton::clicked, this, Guarded([this] { ButtonParametricClick(); }));
}

void TFTwoLineSurface::FormCreate() {
  TFGeom::FormCreate();
  FrameGetBegin->OnSelectObject = [this](TObject*& line) { return SelectFirstLine(line); };
  FrameGetEnd->OnSelectObject = [this](TObject*& line) { return SelectSecondLine(line); };
  for (TFrameGetObject* frame : {FrameGetBegin, FrameGetEnd}) {
    // The picker stores a line only after OnSelectObject has returned, so the trial inside
    // SelectFirstLine or SelectSecondLine still sees the earlier line. This one runs with the new
    // line in place.
    frame->AfterSelect = [this] { return TryCreateObject(); };
    frame->OnPickObject = GeometryPickOf(TGeomBasic::gbLine);
  }
  // A finished pick in one frame starts a pick in the other, so picking alternates between first
  // and second line.
  FrameGetBegin->OnNextPick = [this] { return PickNextFirst(); };
  FrameGetEnd->OnNextPick = [this] { return PickNextSecond(); };
  BindCreateKeys(LabeledEditName);
  LabeledEditName->setText("TWOLINESURFACE");
  RenumberNameEdit(LabeledEditName);
  FillSystemTypeList(ComboBoxSystem);
  // Connected after the list is filled, so that filling it does not set off a trial.
  connect(ComboBoxSystem, &QComboBox::currentIndexChanged, this, Guarded([this] { TryCreateObject(); }));
}

// The pickers do not own their lines, so pointers left from an earlier showing are dropped before
// they can be used again.
void TFTwoLineSurface::FormShow() {
  TFGeom::FormShow();
  FrameGetBegin->SetTheObject(nullptr);
  FrameGetEnd->SetTheObject(nullptr);
  RenumberNameEdit(LabeledEditName);
}

// The number affects just the title of the list: 1 gives "First Line", any other value "Second
// Line".
bool TFTwoLineSurface::SelectLine(int number, TObject*& line) {
  return ChooseFromList(TGeomBasic::gbBase, TGeomBasic::gbLine, number == 1 ? "First Line" : "Second Line",
                        fTempObjects, line);
}

bool TFTwoLineSurface::SelectFirstLine(TObject*& line) {
  const bool chosen = SelectLine(1, line);
  TryCreateObject();
  return chosen;
}

bool TFTwoLineSurface::SelectSecondLine(TObject*& line) {
  const bool chosen = SelectLine(2, line);
  TryCreateObject();
  return chosen;
}

bool TFTwoLineSurface::PickNextFirst() {
  FrameGetEnd->PickObject();
  return TryCreateObject();
}

bool TFTwoLineSurface::PickNextSecond() {
  FrameGetBegin->PickObject();
  return TryCreateObject();
}

// An empty picker ends a trial quietly. A real creation goes on even then, with whatever
// PickedName gives for null, and leaves the verdict to the problem. Without a problem both return
// false.
bool TFTwoLineSurface::Build(bool trial) {
  TPhysicalProblem* problem = CurrentProblem();
  TObject* first = FrameGetBegin->TheObject();
  TObject* second = FrameGetEnd->TheObject();
  if (!problem || (trial && (!first || !second))) return false;
  const std::string name = LabeledEditName->text().toStdString();
  const std::string system = ComboBoxSystem->currentText().toStdString();
  return trial ? problem->TryCreateTwoLineSurface(name, PickedName(first), PickedName(second), system)
               : problem->CreateTwoLineSurface(name, PickedName(first), PickedName(second), system);
}

bool TFTwoLineSurface::TryCreateObject() { return Build(true); }
// The reference argument is left as it was; the returned flag alone tells whether the surface was
// created.
bool TFTwoLineSurface::CreateObject(TObject*&) { return Build(false); }

bool TFTwoLineSurface::StoreObject(TObject*) {
  RenumberNameEdit(LabeledEditName);
  UpdateGeometryCreation();
  return true;
}

void TFTwoLineSurface::SetDoubleBuffered(bool db) {
  FrameGetBegin->SetDoubleBuffred(db);
  FrameGetEnd->SetDoubleBuffred(db);
}

// The first line is saved before its picker is overwritten, otherwise both would end up with the
// second. The trial waits until both pickers are set, so it does not run with one line in both.
void TFTwoLineSurface::ButtonExchangeClick() {
  TObject* first = FrameGetBegin->TheObject();
  FrameGetBegin->SetTheObject(FrameGetEnd->TheObject());
  FrameGetEnd->SetTheObject(first);
  TryCreateObject();
}

bool TFTwoLineSurface::ParametricSurfaceText(std::string& text) const {
  text.clear();
  auto* first = AsClass<TBaseLine>(FrameGetBegin->TheObject());
  auto* second = AsClass<TBaseLine>(FrameGetEnd->TheObject());
  if (!first || !second) return false;
  std::string system, message;
  TStringArray names, values;
  TStringVector functions;
  if (!TCustomParametric3DSurface::GenerateSurfaceFunctions(first, second, system, names, values, functions,
                                                            message)) {
    // Returning true makes ButtonParametricClick show the message in the window meant for the
    // definition.
    text = message;
    return true;
  }
  // The block name is the library prefix followed by both line names: lines L1 and L2 give a name
  // ending in L1L2.
  text = GetParametricDefinitionText(std::string(SurfaceLibraries.BlockPrefix) + first->Name() + second->Name(),
                                     system, functions[0], functions[1], functions[2], names, values);
  // A successful generation can carry a message too; it is put below the definition.
  if (!message.empty()) text += "\r\r" + message;
  return true;
}

void TFTwoLineSurface::ButtonParametricClick() {
  std::string text;
  if (ParametricSurfaceText(text)) ShowTextWindow("Parametric Generation", text);
}

}  // namespace veltra
