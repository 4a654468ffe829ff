#include "UnitFMeasuringCreate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "UnitFrameCreate.h"
#include "UnitGraphObject.h"
#include "Veltra.Prompts.h"

namespace veltra {

TFMeasuringCreate::TFMeasuringCreate(TFormOwner owner) : TFMeasuring(owner) {
  setObjectName("FMeasuringCreate");
  setWindowTitle("Measuring Create");
  setMinimumSize(300, 300);
  resize(300, 300);
  ClientArea = new QWidget(this);
  ClientLayout = new QVBoxLayout(ClientArea);
  ClientLayout->setContentsMargins(6, 6, 6, 0);
  LabelSelected = new QLabel("Selected : ", ClientArea);
  LabelSelected->setObjectName("LabelSelected");
  LabelNumber = new QLabel("0", ClientArea);
  LabelNumber->setObjectName("LabelNumber");
  auto* count = new QHBoxLayout;
  count->addWidget(LabelSelected);
  count->addWidget(LabelNumber, 1);
  ClientLayout->addLayout(count);
  ButtonSelect = CreatePlainButton("Select Solids", "ButtonSelect", ClientArea);
  ClientLayout->addWidget(ButtonSelect);
  CreateFrame1 = new TCreateFrame(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ClientArea, 1);
  layout->addWidget(CreateFrame1);
  connect(ButtonSelect, &QPushButton::clicked, this, Guarded([this] { ButtonSelectClick(); }));
}

void TFMeasuringCreate::FormCreate() {
  TFMeasuring::FormCreate();
  CreateFrame1->OnCreateObject = [this](TObject*& value) { return CreateObjectives(value); };
  CreateFrame1->OnStoreObject = [this](TObject* value) { return StoreObjectives(value); };
}

void TFMeasuringCreate::FormShow() {
  TFMeasuring::FormShow();
  RefreshObjectsSelected();
}

void TFMeasuringCreate::DataChanged() {
  TFMeasuring::DataChanged();
  RefreshObjectsSelected();
}

int TFMeasuringCreate::RefreshObjectsSelected() {
  TPhysicalProblem* problem = CurrentProblem();
  const int n = problem ? problem->SelectedSolidsNumber() : 0;
  LabelNumber->setText(QString::number(n));
  return n;
}

void TFMeasuringCreate::ButtonSelectClick() {
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem) return;
  problem->SelectingGeometryObjects(TGeomBasic::gbSolid);
  RefreshObjectsSelected();
  UpdateVisualState();
}

}  // namespace veltra
