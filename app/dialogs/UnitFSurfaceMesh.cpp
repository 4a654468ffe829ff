/*
 * Carries the common part of the dialogs that mesh all selected surfaces: the selection count, the
 * select button, the element type and the create frame. A descendant adds its controls to
 * ParametersLayout and implements MeshSelected; CreateMesh here runs that operation and then
 * brings the count, the view and any refusal message up to date. The selection belongs to the
 * problem, so the count is read back rather than tracked.
 */
#include "UnitFSurfaceMesh.h"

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

// The object names are fixed, so a second call under the same parent would make lookups by object
// name ambiguous.
TCountAndUnit AddCountAndUnit(const char* countCaption, const char* countText, QWidget* parent,
                              QVBoxLayout* layout) {
  TCountAndUnit controls;
  controls.LabeledEditCount = AddLabeledEdit("LabeledEditCount", countCaption, countText, parent, layout);
  controls.ComboBoxMeshUnit = AddLabeledCombo("ComboBoxMeshUnit", "LabelMeshUnit", "Mesh Unit = ", parent, layout);
  return controls;
}

TFSurfaceMesh::TFSurfaceMesh(TFormOwner owner) : TFBoundary(owner) {
  setObjectName("FSurfaceMesh");
  setWindowTitle("Surface Mesh");
  const TClientAndFrame parts = LayOutAboveCreateFrame(this);
  ClientArea = parts.Area;
  QVBoxLayout* client = parts.Layout;
  CreateFrame1 = parts.Frame;
  std::tie(LabelSelected, LabelNumber) = AddCountRow("LabelSelected", "Selected : ", "LabelNumber", ClientArea, client);
  ButtonSelect = CreatePlainButton("Select Surfaces", "ButtonSelect", ClientArea);
  client->addWidget(ButtonSelect);
  // Stays empty here. Its place in the column is settled now, so controls that a descendant adds
  // later still appear above the element type.
  ParametersLayout = new QVBoxLayout;
  ParametersLayout->setContentsMargins(0, 0, 0, 0);
  client->addLayout(ParametersLayout);
  ComboBoxType = AddLabeledCombo("ComboBoxType", "LabelType", "Surface Element Type", ClientArea, client);
  client->addStretch(1);
  connect(ButtonSelect, &QPushButton::clicked, this, Guarded([this] { ButtonSelectClick(); }));
}

void TFSurfaceMesh::FormCreate() {
  TFBoundary::FormCreate();
  // CreateMesh is virtual, so the frame runs a descendant's override if there is one.
  CreateFrame1->OnCreateObject = [this](TObject*& value) { return CreateMesh(value); };
  CreateFrame1->OnStoreObject = [this](TObject* value) { return StoreMesh(value); };
}

void TFSurfaceMesh::FormShow() {
  TFBoundary::FormShow();
  RefreshObjectsSelected();
  FillSurfaceElementTypeList(ComboBoxType);
}

void TFSurfaceMesh::DataChanged() {
  TFBoundary::DataChanged();
  RefreshObjectsSelected();
}

int TFSurfaceMesh::RefreshObjectsSelected() { return ShowSelectedGeometryCount(LabelNumber, TGeomBasic::gbSurface); }

// If the selection is refused, neither the count nor the view is touched.
void TFSurfaceMesh::ButtonSelectClick() {
  if (!SelectGeometryObjects(TGeomBasic::gbSurface)) return;
  RefreshObjectsSelected();
  UpdateVisualState();
}

// Returns what MeshSelected reported through RunMeshing. The steps after the run are taken on
// failure too, so the dialog shows the selection as the run left it. The refusal comes last, when
// count and view are already current. The problem is used again after the run, so it must still
// exist then.
bool TFSurfaceMesh::CreateMesh(TObject*&) {
  TBoundaryProblem* problem = CurrentBoundaryProblem();
  if (!problem) {
    close();
    return false;
  }
  const bool ok = RunMeshing([this, problem] { return MeshSelected(*problem); });
  RefreshObjectsSelected();
  UpdateVisualState();
  ShowMeshRefusal(*problem);
  return ok;
}

// For the descendants, whose edits are created outside this class and so cannot be bound in
// FormCreate here.
void TFSurfaceMesh::BindCreateKeys(QWidget* edit) { BindCreateFrameKeys(CreateFrame1, edit); }

}  // namespace veltra
