#include "UnitFSurfaceMesh.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UnitFrameCreate.h"
#include "UnitGraphObject.h"
#include "Veltra.Prompts.h"

namespace veltra {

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
  ClientArea = new QWidget(this);
  auto* client = new QVBoxLayout(ClientArea);
  client->setContentsMargins(6, 6, 6, 0);
  LabelSelected = new QLabel("Selected : ", ClientArea);
  LabelSelected->setObjectName("LabelSelected");
  LabelNumber = new QLabel("0", ClientArea);
  LabelNumber->setObjectName("LabelNumber");
  auto* count = new QHBoxLayout;
  count->addWidget(LabelSelected);
  count->addWidget(LabelNumber, 1);
  client->addLayout(count);
  ButtonSelect = CreatePlainButton("Select Surfaces", "ButtonSelect", ClientArea);
  client->addWidget(ButtonSelect);
  ParametersLayout = new QVBoxLayout;
  ParametersLayout->setContentsMargins(0, 0, 0, 0);
  client->addLayout(ParametersLayout);
  ComboBoxType = AddLabeledCombo("ComboBoxType", "LabelType", "Surface Element Type", ClientArea, client);
  client->addStretch(1);
  CreateFrame1 = new TCreateFrame(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ClientArea, 1);
  layout->addWidget(CreateFrame1);
  connect(ButtonSelect, &QPushButton::clicked, this, Guarded([this] { ButtonSelectClick(); }));
}

void TFSurfaceMesh::FormCreate() {
  TFBoundary::FormCreate();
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

int TFSurfaceMesh::RefreshObjectsSelected() {
  TPhysicalProblem* problem = CurrentProblem();
  const int n = problem ? problem->SelectedSurfaceNumber() : 0;
  LabelNumber->setText(QString::number(n));
  return n;
}

void TFSurfaceMesh::ButtonSelectClick() {
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem) return;
  problem->SelectingGeometryObjects(TGeomBasic::gbSurface);
  RefreshObjectsSelected();
  UpdateVisualState();
}

bool TFSurfaceMesh::CreateMesh(TObject*&) {
  TBoundaryProblem* problem = CurrentBoundaryProblem();
  if (!problem) {
    close();
    return false;
  }
  const bool ok = MeshSelected(*problem);
  RefreshObjectsSelected();
  UpdateVisualState();
  return ok;
}

void TFSurfaceMesh::BindCreateKeys(QWidget* edit) {
  AttachKeyPressHandler(edit, [this](QObject* sender, std::uint16_t& key) {
    CreateFrame1->DefaultKeyPressHandler(sender, key);
  });
}

}  // namespace veltra
