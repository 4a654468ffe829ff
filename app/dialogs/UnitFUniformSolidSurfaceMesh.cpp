#include "UnitFUniformSolidSurfaceMesh.h"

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

TFUniformSolidSurfaceMesh::TFUniformSolidSurfaceMesh(TFormOwner owner) : TFBoundary(owner) {
  setObjectName("FUniformSolidSurfaceMesh");
  setWindowTitle("Uniform Solid Surface Mesh");
  auto* area = new QWidget(this);
  auto* client = new QVBoxLayout(area);
  client->setContentsMargins(6, 6, 6, 0);
  LabelSolids = new QLabel("Selected Solids : ", area);
  LabelSolids->setObjectName("LabelSolids");
  LabelSelected = new QLabel("0", area);
  LabelSelected->setObjectName("LabelSelected");
  auto* count = new QHBoxLayout;
  count->addWidget(LabelSolids);
  count->addWidget(LabelSelected, 1);
  client->addLayout(count);
  ButtonSelect = CreatePlainButton("Select Solids", "ButtonSelect", area);
  client->addWidget(ButtonSelect);
  LabeledEditCount = AddLabeledEdit("LabeledEditCount", "Element Count =", "1000", area, client);
  ComboBoxMeshUnit = AddLabeledCombo("ComboBoxMeshUnit", "LabelMeshUnit", "Mesh Unit = ", area, client);
  ComboBoxType = AddLabeledCombo("ComboBoxType", "LabelType", "Surface Element Type", area, client);
  client->addStretch(1);
  CreateFrame1 = new TCreateFrame(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area, 1);
  layout->addWidget(CreateFrame1);
  connect(ButtonSelect, &QPushButton::clicked, this, Guarded([this] { ButtonSelectClick(); }));
}

void TFUniformSolidSurfaceMesh::FormCreate() {
  TFBoundary::FormCreate();
  FillMeshUnitList(ComboBoxMeshUnit);
  AttachKeyPressHandler(LabeledEditCount, [this](QObject* sender, std::uint16_t& key) {
    CreateFrame1->DefaultKeyPressHandler(sender, key);
  });
  CreateFrame1->OnCreateObject = [this](TObject*& value) { return CreateMesh(value); };
  CreateFrame1->OnStoreObject = [this](TObject* value) { return StoreMesh(value); };
}

void TFUniformSolidSurfaceMesh::FormShow() {
  TFBoundary::FormShow();
  FillSurfaceElementTypeList(ComboBoxType);
}

void TFUniformSolidSurfaceMesh::DataChanged() {
  TFBoundary::DataChanged();
  RefreshSolidsSelected();
}

void TFUniformSolidSurfaceMesh::RefreshSolidsSelected() {
  TPhysicalProblem* problem = CurrentProblem();
  LabelSelected->setText(QString::number(problem ? problem->SelectedSolidsNumber() : 0));
}

void TFUniformSolidSurfaceMesh::ButtonSelectClick() {
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem) return;
  problem->SelectingGeometryObjects(TGeomBasic::gbSolid);
  RefreshSolidsSelected();
  UpdateVisualState();
}

bool TFUniformSolidSurfaceMesh::CreateMesh(TObject*&) {
  TBoundaryProblem* problem = CurrentBoundaryProblem();
  if (!problem) return false;
  const bool ok = MeshSelectedSolids(*problem);
  RefreshSolidsSelected();
  UpdateVisualState();
  return ok;
}

bool TFUniformSolidSurfaceMesh::MeshSelectedSolids(TBoundaryProblem& problem) {
  return problem.CreateSelectedSolidsUniformSurfaceMesh(ComboText(ComboBoxType), ComboText(ComboBoxMeshUnit),
                                                        LabeledEditCount->text().toStdString());
}

}  // namespace veltra
