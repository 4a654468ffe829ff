#include "UnitFMeasuringCreate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

#include "UnitFrameCreate.h"
#include "UnitGraphObject.h"
#include "Veltra.Prompts.h"
#include "UnitToolFormParts.h"

namespace veltra {

TFMeasuringCreate::TFMeasuringCreate(TFormOwner owner) : TFMeasuring(owner) {
  setObjectName("FMeasuringCreate");
  setWindowTitle("Measuring Create");
  setMinimumSize(300, 300);
  resize(300, 300);
  ClientArea = new QWidget(this);
  ClientLayout = new QVBoxLayout(ClientArea);
  ClientLayout->setContentsMargins(6, 6, 6, 0);
  std::tie(LabelSelected, LabelNumber) =
      AddCountRow("LabelSelected", "Selected : ", "LabelNumber", ClientArea, ClientLayout);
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
  return ShowSelectedGeometryCount(LabelNumber, TGeomBasic::gbSolid);
}

void TFMeasuringCreate::ButtonSelectClick() {
  if (!SelectGeometryObjects(TGeomBasic::gbSolid)) return;
  RefreshObjectsSelected();
  UpdateVisualState();
}

}  // namespace veltra
