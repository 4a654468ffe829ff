/*
 * Lets the user choose two lines and builds an extruded surface from them. FormCreate wires both
 * pickers so that every choice, from the list or on the screen, ends in a preview, and so that a
 * pick in one picker hands over to the other. Preview and creation share Build, which passes
 * object names, not pointers, to the current problem. FormShow empties both pickers, so each
 * showing starts without lines.
 */
#include "UnitExtrudedSurface.h"

#include <QLineEdit>

#include "ClassUtils.h"
#include "UnitFrameGetObject.h"

namespace veltra {

TFExtrudedSurface::TFExtrudedSurface(TFormOwner owner) : TFGeom(owner) {
  setObjectName("FExtrudedSurface");
  setWindowTitle("Extruded Surface");
  setMinimumSize(300, 250);
  setMaximumHeight(255);
  resize(300, 250);
  LabeledEditName = AddNameEdit("Surface0");
  FrameGetExtruded = AddPicker("FrameGetExtruded", "Extruded Line");
  FrameGetDirective = AddPicker("FrameGetDirective", "Directive Line");
}

void TFExtrudedSurface::FormCreate() {
  TFGeom::FormCreate();
  FrameGetExtruded->OnSelectObject = [this](TObject*& line) { return SelectLine(1, line); };
  FrameGetDirective->OnSelectObject = [this](TObject*& line) { return SelectLine(2, line); };
  // What both pickers share is set in one loop; the list titles and the hand-over to the other
  // picker differ and are set apart.
  for (TFrameGetObject* frame : {FrameGetExtruded, FrameGetDirective}) {
    frame->AfterSelect = [this] { return TryCreateObject(); };
    frame->OnPickObject = GeometryPickOf(TGeomBasic::gbLine);
  }
  FrameGetExtruded->OnNextPick = [this] { return PickNextExtruded(); };
  FrameGetDirective->OnNextPick = [this] { return PickNextDirective(); };
  BindCreateKeys(LabeledEditName);
  LabeledEditName->setText("EXTRUDEDSURFACE");
  RenumberNameEdit(LabeledEditName);
}

void TFExtrudedSurface::FormShow() {
  TFGeom::FormShow();
  // The lines must be dropped before ShowCurrentLines, or the pickers would display the choice of
  // the previous showing.
  FrameGetExtruded->SetTheObject(nullptr);
  FrameGetDirective->SetTheObject(nullptr);
  ShowCurrentLines();
  RenumberNameEdit(LabeledEditName);
}

void TFExtrudedSurface::ShowCurrentLines() {
  FrameGetExtruded->ShowObject();
  FrameGetDirective->ShowObject();
}

bool TFExtrudedSurface::SelectLine(int number, TObject*& line) {
  // Any number other than 1 gets the directive title. A cancelled choice returns false and starts
  // no preview.
  const bool chosen =
      ChooseFromList(TGeomBasic::gbBase, TGeomBasic::gbLine,
                     number == 1 ? "Select Extruded Line" : "Select Directive Line", fListObjects, line);
  if (chosen) TryCreateObject();
  return chosen;
}

bool TFExtrudedSurface::PickNextExtruded() {
  FrameGetDirective->PickObject();
  return TryCreateObject();
}

bool TFExtrudedSurface::PickNextDirective() {
  FrameGetExtruded->PickObject();
  return TryCreateObject();
}

bool TFExtrudedSurface::Build(bool trial) {
  TPhysicalProblem* problem = CurrentProblem();
  TObject* extruded = FrameGetExtruded->TheObject();
  TObject* directive = FrameGetDirective->TheObject();
  // A preview needs both lines and quietly returns false until then, as after the first of two
  // picks. Creation skips that test and leaves the answer to the problem.
  if (!problem || (trial && (!extruded || !directive))) return false;
  const std::string name = LabeledEditName->text().toStdString();
  return trial ? problem->TryCreateExtrudedSurface(name, PickedName(extruded), PickedName(directive))
               : problem->CreateExtrudedSurface(name, PickedName(extruded), PickedName(directive));
}

bool TFExtrudedSurface::TryCreateObject() { return Build(true); }
bool TFExtrudedSurface::CreateObject(TObject*&) { return Build(false); }

bool TFExtrudedSurface::StoreObject(TObject*) {
  // The name is renumbered after each stored surface, so the next creation starts from a new name.
  RenumberNameEdit(LabeledEditName);
  UpdateGeometryCreation();
  return true;
}

void TFExtrudedSurface::SetDoubleBuffered(bool db) {
  FrameGetExtruded->SetDoubleBuffred(db);
  FrameGetDirective->SetDoubleBuffred(db);
}

}  // namespace veltra
