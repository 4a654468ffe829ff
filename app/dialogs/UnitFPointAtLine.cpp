/*
 * Makes a point on a line that is picked or chosen from a list, at the position typed. Both ways
 * of selecting lead to TryCreateObject, which previews once a line is held, and CreateObject sends
 * the final values to the problem. The line is passed on by name, not by pointer.
 */
#include "UnitFPointAtLine.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "ClassUtils.h"
#include "UnitFrameGetObject.h"

namespace veltra {

TFPointAtLine::TFPointAtLine(TFormOwner owner) : TFGeom(owner) {
  setObjectName("FPointAtLine");
  setWindowTitle("Point At Line");
  setMinimumSize(222, 250);
  setMaximumHeight(253);
  resize(222, 250);
  LabeledEditName = AddNameEdit("");
  FrameGetTargetLine = AddPicker("FrameGetTargetLine", "Target Line");
  LabeledEditPosition = AddLabeledEdit("LabeledEditPosition", "Line Position=", "0", ClientArea, ClientLayout);
}

void TFPointAtLine::FormCreate() {
  TFGeom::FormCreate();
  FrameGetTargetLine->OnSelectObject = [this](TObject*& value) { return SelectingLine(value); };
  FrameGetTargetLine->AfterSelect = [this] { return TryCreateObject(); };
  FrameGetTargetLine->OnPickObject = GeometryPickOf(TGeomBasic::gbLine);
  FrameGetTargetLine->OnNextPick = [this] { return AfterPickLine(); };
  BindCreateKeys(LabeledEditName);
  BindCreateKeys(LabeledEditPosition);
  PreviewOnChange(LabeledEditPosition);
  LabeledEditName->setText(GeomBasicNames[static_cast<int>(TGeomBasic::gbPoint)]);
  RenumberNameEdit(LabeledEditName);
}

void TFPointAtLine::FormShow() {
  TFGeom::FormShow();
  // Drops the line of the previous show, which may be gone by now, so a preview waits until one is
  // selected again.
  FrameGetTargetLine->SetTheObject(nullptr);
  RenumberNameEdit(LabeledEditName);
}

bool TFPointAtLine::SelectingLine(TObject*& value) {
  const bool chosen = ChooseFromList(TGeomBasic::gbBase, TGeomBasic::gbLine, "Select Line", fTempObjects, value);
  if (chosen) TryCreateObject();
  return chosen;
}

bool TFPointAtLine::AfterPickLine() { return TryCreateObject(); }

bool TFPointAtLine::TryCreateObject() {
  TPhysicalProblem* problem = CurrentProblem();
  // Without a line there is nothing to preview, and the check below also keeps a null pointer from
  // GetObjectName.
  TObject* line = FrameGetTargetLine->TheObject();
  return problem && line &&
         problem->TryCreatePointAtLine(LabeledEditName->text().toStdString(), GetObjectName(line),
                                       LabeledEditPosition->text().toStdString());
}

bool TFPointAtLine::CreateObject(TObject*&) {
  TPhysicalProblem* problem = CurrentProblem();
  TObject* line = FrameGetTargetLine->TheObject();
  // Unlike TryCreateObject, this does not stop at a missing line: PickedName is called even when
  // the pointer is null.
  return problem && problem->CreatePointAtLine(LabeledEditName->text().toStdString(), PickedName(line),
                                               LabeledEditPosition->text().toStdString());
}

bool TFPointAtLine::StoreObject(TObject*) {
  RenumberNameEdit(LabeledEditName);
  return true;
}

void TFPointAtLine::SetDoubleBuffered(bool db) { FrameGetTargetLine->SetDoubleBuffred(db); }

}  // namespace veltra
