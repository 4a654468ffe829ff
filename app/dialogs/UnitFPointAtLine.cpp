#include "UnitFPointAtLine.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "ClassUtils.h"
#include "Geometry.Utils.UI.h"
#include "UnitFrameGetObject.h"

namespace veltra {

TFPointAtLine::TFPointAtLine(TFormOwner owner) : TFGeom(owner) {
  setObjectName("FPointAtLine");
  setWindowTitle("Point At Line");
  setMinimumSize(222, 250);
  setMaximumHeight(253);
  resize(222, 250);
  LabeledEditName = AddLabeledEdit("LabeledEditName", "Name =", "", ClientArea, ClientLayout);
  FrameGetTargetLine = new TFrameGetObject(ClientArea, "FrameGetTargetLine", "Target Line");
  ClientLayout->addWidget(FrameGetTargetLine);
  LabeledEditPosition = AddLabeledEdit("LabeledEditPosition", "Line Position=", "0", ClientArea, ClientLayout);
}

void TFPointAtLine::FormCreate() {
  TFGeom::FormCreate();
  FrameGetTargetLine->OnSelectObject = [this](TObject*& value) { return SelectingLine(value); };
  FrameGetTargetLine->AfterSelect = [this] { return TryCreateObject(); };
  FrameGetTargetLine->OnPickObject = [](TAfterPickMethod after) {
    return GeometrySelection().PickLine(std::move(after));
  };
  FrameGetTargetLine->OnNextPick = [this] { return AfterPickLine(); };
  BindCreateKeys(LabeledEditName);
  BindCreateKeys(LabeledEditPosition);
  PreviewOnChange(LabeledEditPosition);
  LabeledEditName->setText(GeomBasicNames[static_cast<int>(TGeomBasic::gbPoint)]);
  RenumberNameEdit(LabeledEditName);
}

void TFPointAtLine::FormShow() {
  TFGeom::FormShow();
  FrameGetTargetLine->SetTheObject(nullptr);
  RenumberNameEdit(LabeledEditName);
}

bool TFPointAtLine::SelectingLine(TObject*& value) {
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem) return false;
  problem->CancelGeometrySelection();
  TVisualizeProcedure visualize;
  if (problem->GetGeometryObjects(TGeomBasic::gbBase, fTempObjects, visualize) == 0) return false;
  TObject* line = nullptr;
  if (SelectLineObject("Select Line", fTempObjects, line) && line) value = line;
  TryCreateObject();
  return line != nullptr;
}

bool TFPointAtLine::AfterPickLine() { return TryCreateObject(); }

bool TFPointAtLine::TryCreateObject() {
  TPhysicalProblem* problem = CurrentProblem();
  TObject* line = FrameGetTargetLine->TheObject();
  return problem && line &&
         problem->TryCreatePointAtLine(LabeledEditName->text().toStdString(), GetObjectName(line),
                                       LabeledEditPosition->text().toStdString());
}

bool TFPointAtLine::CreateObject(TObject*&) {
  TPhysicalProblem* problem = CurrentProblem();
  TObject* line = FrameGetTargetLine->TheObject();
  return problem && line &&
         problem->CreatePointAtLine(LabeledEditName->text().toStdString(), GetObjectName(line),
                                    LabeledEditPosition->text().toStdString());
}

bool TFPointAtLine::StoreObject(TObject*) {
  RenumberNameEdit(LabeledEditName);
  return true;
}

void TFPointAtLine::SetDoubleBuffered(bool db) { FrameGetTargetLine->SetDoubleBuffred(db); }

}  // namespace veltra
