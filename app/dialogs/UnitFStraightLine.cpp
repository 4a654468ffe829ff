/*
 * Creates a straight line between two points, showing a trial as soon as both are known. Each
 * picker can get its point from a list or from the screen, and a choice or a change of the system
 * leads to TryCreateObject. The trial and the final creation share Build, which reads the controls
 * at the time of the call, so both use the same input. On the screen, the two OnNextPick handlers
 * pass the picking back and forth between the pickers.
 */
#include "UnitFStraightLine.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ClassUtils.h"
#include "UnitFrameGetObject.h"
#include "Veltra.Prompts.h"

namespace veltra {

TFStraightLine::TFStraightLine(TFormOwner owner) : TFGeom(owner) {
  setObjectName("FStraightLine");
  setWindowTitle("Straight Line");
  setMinimumSize(250, 285);
  setMaximumHeight(293);
  resize(250, 285);
  LabeledEditName = AddNameEdit("");
  FrameGetBegin = AddPicker("FrameGetBegin", "Begin Point");
  FrameGetEnd = AddPicker("FrameGetEnd", "End Point");
  ComboBoxSystem = AddSystemList(LabelSystem);
}

void TFStraightLine::FormCreate() {
  TFGeom::FormCreate();
  FillSystemTypeList(ComboBoxSystem);
  FrameGetBegin->OnSelectObject = [this](TObject*& point) { return SelectBeginPoint(point); };
  FrameGetEnd->OnSelectObject = [this](TObject*& point) { return SelectEndPoint(point); };
  for (TFrameGetObject* frame : {FrameGetBegin, FrameGetEnd}) {
    // Set on both pickers, so either point can complete the pair and start the trial.
    frame->AfterSelect = [this] { return TryCreateObject(); };
    frame->OnPickObject = GeometryPickOf(TGeomBasic::gbPoint);
  }
  FrameGetBegin->OnNextPick = [this] { return PickNextBegin(); };
  FrameGetEnd->OnNextPick = [this] { return PickNextEnd(); };
  // Connected after the list has been filled, so filling it does not set off trials.
  connect(ComboBoxSystem, &QComboBox::currentIndexChanged, this, Guarded([this] { TryCreateObject(); }));
  BindCreateKeys(LabeledEditName);
  LabeledEditName->setText(GeomBasicNames[static_cast<int>(TGeomBasic::gbLine)]);
  RenumberNameEdit(LabeledEditName);
}

void TFStraightLine::FormShow() {
  TFGeom::FormShow();
  // Points of an earlier show are dropped, so no trial is made until both have been chosen again.
  FrameGetBegin->SetTheObject(nullptr);
  FrameGetEnd->SetTheObject(nullptr);
  RenumberNameEdit(LabeledEditName);
}

// Any kind other than 1 is titled as the end point; the kind changes the title only, not the
// candidates.
bool TFStraightLine::SelectPoint(int kind, TObject*& point) {
  return ChooseFromList(TGeomBasic::gbBase, TGeomBasic::gbPoint, kind == 1 ? "Select Begin Point" : "Select End Point",
                        fTempObjects, point);
}

// The trial runs even if the user chose nothing, and its outcome is ignored: the result tells only
// whether a point was chosen.
bool TFStraightLine::SelectBeginPoint(TObject*& point) {
  const bool chosen = SelectPoint(1, point);
  TryCreateObject();
  return chosen;
}

bool TFStraightLine::SelectEndPoint(TObject*& point) {
  const bool chosen = SelectPoint(2, point);
  TryCreateObject();
  return chosen;
}

// Called when the begin picker asks for the next pick, and starts the end picker; PickNextEnd does
// the reverse. So clicks fill begin, end, begin, end in turn. The result is that of the trial, not
// of the pick.
bool TFStraightLine::PickNextBegin() {
  FrameGetEnd->PickObject();
  return TryCreateObject();
}

bool TFStraightLine::PickNextEnd() {
  FrameGetBegin->PickObject();
  return TryCreateObject();
}

// Only a trial demands both points here. With a begin point and no end point, a trial returns
// false without calling the problem, while a creation goes on to CreateStraightLine and leaves the
// decision to it.
bool TFStraightLine::Build(bool trial) {
  TPhysicalProblem* problem = CurrentProblem();
  TObject* begin = FrameGetBegin->TheObject();
  TObject* end = FrameGetEnd->TheObject();
  if (!problem || (trial && (!begin || !end))) return false;
  const std::string name = LabeledEditName->text().toStdString();
  const std::string system = ComboBoxSystem->currentText().toStdString();
  return trial ? problem->TryCreateStraightLine(name, PickedName(begin), PickedName(end), system)
               : problem->CreateStraightLine(name, PickedName(begin), PickedName(end), system);
}

bool TFStraightLine::TryCreateObject() { return Build(true); }

bool TFStraightLine::CreateObject(TObject*&) { return Build(false); }

// The points stay in the pickers; only the name is renumbered and the geometry creation updated
// for the next line.
bool TFStraightLine::StoreObject(TObject*) {
  RenumberNameEdit(LabeledEditName);
  UpdateGeometryCreation();
  return true;
}

void TFStraightLine::SetDoubleBuffered(bool db) {
  FrameGetBegin->SetDoubleBuffred(db);
  FrameGetEnd->SetDoubleBuffred(db);
}

}  // namespace veltra
