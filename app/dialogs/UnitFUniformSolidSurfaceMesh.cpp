/*
 * Meshes the surfaces of the selected solids with the count, unit and element type set in the
 * dialog. The create frame calls CreateMesh, which runs MeshSelectedSolids inside RunMeshing and
 * then brings the dialog, the solid count and the view up to date. MeshSelectedSolids is virtual,
 * so a derived dialog can change the kind of mesh and keep everything around it.
 */
#include "UnitFUniformSolidSurfaceMesh.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

#include "UnitFrameCreate.h"
#include "UnitGraphObject.h"
#include "Veltra.Prompts.h"
#include "UnitToolFormParts.h"

namespace veltra {

TFUniformSolidSurfaceMesh::TFUniformSolidSurfaceMesh(TFormOwner owner) : TFBoundary(owner) {
  setObjectName("FUniformSolidSurfaceMesh");
  setWindowTitle("Uniform Solid Surface Mesh");
  const TClientAndFrame parts = LayOutAboveCreateFrame(this);
  QWidget* area = parts.Area;
  QVBoxLayout* client = parts.Layout;
  CreateFrame1 = parts.Frame;
  std::tie(LabelSolids, LabelSelected) =
      AddCountRow("LabelSolids", "Selected Solids : ", "LabelSelected", area, client);
  ButtonSelect = CreatePlainButton("Select Solids", "ButtonSelect", area);
  client->addWidget(ButtonSelect);
  LabeledEditCount = AddLabeledEdit("LabeledEditCount", "Element Count =", "1000", area, client);
  ComboBoxMeshUnit = AddLabeledCombo("ComboBoxMeshUnit", "LabelMeshUnit", "Mesh Unit = ", area, client);
  ComboBoxType = AddLabeledCombo("ComboBoxType", "LabelType", "Surface Element Type", area, client);
  client->addStretch(1);
  connect(ButtonSelect, &QPushButton::clicked, this, Guarded([this] { ButtonSelectClick(); }));
}

void TFUniformSolidSurfaceMesh::FormCreate() {
  TFBoundary::FormCreate();
  FillMeshUnitList(ComboBoxMeshUnit);
  BindCreateFrameKeys(CreateFrame1, LabeledEditCount);
  CreateFrame1->OnCreateObject = [this](TObject*& value) { return CreateMesh(value); };
  CreateFrame1->OnStoreObject = [this](TObject* value) { return StoreMesh(value); };
}

void TFUniformSolidSurfaceMesh::FormShow() {
  TFBoundary::FormShow();
  // Filled at each show, whereas the unit list is filled once at creation.
  FillSurfaceElementTypeList(ComboBoxType);
}

void TFUniformSolidSurfaceMesh::DataChanged() {
  TFBoundary::DataChanged();
  RefreshSolidsSelected();
}

void TFUniformSolidSurfaceMesh::RefreshSolidsSelected() {
  ShowSelectedGeometryCount(LabelSelected, TGeomBasic::gbSolid);
}

void TFUniformSolidSurfaceMesh::ButtonSelectClick() {
  if (!SelectGeometryObjects(TGeomBasic::gbSolid)) return;
  RefreshSolidsSelected();
  UpdateVisualState();
}

// No object is handed back through the argument: the returned flag is the whole result, which is
// why StoreMesh has nothing to do but return true.
bool TFUniformSolidSurfaceMesh::CreateMesh(TObject*&) {
  TBoundaryProblem* problem = CurrentBoundaryProblem();
  if (!problem) return false;
  // A false result comes in two forms: with a refusal text a hidden dialog is shown again, without
  // one it stays as it is.
  const bool ok = RunMeshing([this, problem] { return MeshSelectedSolids(*problem); });
  // Create hid the dialog before it asked: a refusal brings it back as it was left.
  if (!ok && !problem->MeshRefusal().empty() && !isVisible()) show();
  RefreshSolidsSelected();
  UpdateVisualState();
  // Comes last, so the dialog is back and its count is current when the refusal is reported.
  ShowMeshRefusal(*problem);
  return ok;
}

// The count is passed on as typed; no number is parsed here, so an empty or faulty text reaches
// the problem unchanged.
bool TFUniformSolidSurfaceMesh::MeshSelectedSolids(TBoundaryProblem& problem) {
  return problem.CreateSelectedSolidsUniformSurfaceMesh(ComboText(ComboBoxType), ComboText(ComboBoxMeshUnit),
                                                        LabeledEditCount->text().toStdString());
}

}  // namespace veltra
