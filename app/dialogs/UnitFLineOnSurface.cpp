/*
 * Collects a name, a target surface and two formulas, and has the current problem either try out
 * or create a line from them. Picking a surface, by list or in the view, leads to TryCreateObject,
 * while CreateObject makes the final call; both go through Build, so they send the same values.
 * After a store only the name is renumbered.
 */
#include "UnitFLineOnSurface.h"

#include <QLineEdit>

#include "ClassUtils.h"
#include "CoordinateSystems.Registry.h"
#include "UnitFrameGetObject.h"

namespace veltra {

TFLineOnSurface::TFLineOnSurface(TFormOwner owner) : TFGeom(owner) {
  setObjectName("FLineOnSurface");
  setWindowTitle("Line on Surface");
  setMinimumSize(250, 260);
  setMaximumHeight(263);
  resize(250, 260);
  LabeledEditName = AddNameEdit("");
  FrameGetTargetSurface = AddPicker("FrameGetTargetSurface", "Target Surface");
  LabeledEditL1 = AddLabeledEdit("LabeledEditL1", "L1 function =", "l", ClientArea, ClientLayout);
  LabeledEditL2 = AddLabeledEdit("LabeledEditL2", "L2 function =", "5e-1", ClientArea, ClientLayout);
}

void TFLineOnSurface::FormCreate() {
  TFGeom::FormCreate();
  // The frame has two ways to a surface: SelectSurface opens the list, and the pick callbacks
  // below take one from the geometry.
  FrameGetTargetSurface->OnSelectObject = [this](TObject*& surface) { return SelectSurface(surface); };
  FrameGetTargetSurface->AfterSelect = [this] { return TryCreateObject(); };
  FrameGetTargetSurface->OnPickObject = GeometryPickOf(TGeomBasic::gbSurface);
  FrameGetTargetSurface->OnNextPick = [this] { return AfterPickSurface(); };
  for (QLineEdit* e : {LabeledEditName, LabeledEditL1, LabeledEditL2}) BindCreateKeys(e);
  PreviewOnChange(LabeledEditL1);
  PreviewOnChange(LabeledEditL2);
  LabeledEditName->setText("LINEONSURFACE");
  RenumberNameEdit(LabeledEditName);
}

void TFLineOnSurface::FormShow() {
  TFGeom::FormShow();
  // Each show starts without a target surface, so one chosen earlier must be picked again; the
  // formulas keep their text.
  FrameGetTargetSurface->SetTheObject(nullptr);
  RenumberNameEdit(LabeledEditName);
}

bool TFLineOnSurface::SelectSurface(TObject*& surface) {
  const bool chosen =
      ChooseFromList(TGeomBasic::gbBase, TGeomBasic::gbSurface, "Select Surface", fListObjects, surface);
  // The result of the trial is dropped on purpose of the return value: the caller learns whether a
  // surface was chosen, not whether the line could be built from it.
  if (chosen) TryCreateObject();
  return chosen;
}

bool TFLineOnSurface::AfterPickSurface() { return TryCreateObject(); }

bool TFLineOnSurface::Build(bool trial) {
  TPhysicalProblem* problem = CurrentProblem();
  TObject* surface = FrameGetTargetSurface->TheObject();
  // Only a trial stops here without a surface; a real creation still reaches the problem, whose
  // result becomes the answer.
  if (!problem || (trial && !surface)) return false;
  const std::string name = LabeledEditName->text().toStdString();
  const std::string system = SystemClassTypeName(DefaultSystemClass());
  // Both formulas go on as typed, such as "l" and "5e-1" from the constructor; nothing is parsed
  // here.
  const std::string l1 = LabeledEditL1->text().toStdString();
  const std::string l2 = LabeledEditL2->text().toStdString();
  return trial ? problem->TryCreateLineOnSurface(name, PickedName(surface), l1, l2, system, {}, {})
               : problem->CreateLineOnSurface(name, PickedName(surface), l1, l2, system, {}, {});
}

bool TFLineOnSurface::TryCreateObject() { return Build(true); }
bool TFLineOnSurface::CreateObject(TObject*&) { return Build(false); }

bool TFLineOnSurface::StoreObject(TObject*) {
  RenumberNameEdit(LabeledEditName);
  return true;
}

void TFLineOnSurface::SetDoubleBuffered(bool db) { FrameGetTargetSurface->SetDoubleBuffred(db); }

}  // namespace veltra
