#include "UnitFDeleteGeometry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "UnitFrameCreate.h"
#include "UnitGraphObject.h"
#include "Veltra.Prompts.h"

namespace veltra {

namespace {
std::string KindWord(TGeomBasic basic) { return GeomBasicNames[static_cast<std::size_t>(basic)]; }
}  // namespace

TFDeleteGeometry::TFDeleteGeometry(TFormOwner owner) : TGeometryForm(owner) {
  setObjectName("FDeleteGeometry");
  setWindowTitle("Delete Geometry Objects");
  setMinimumSize(300, 250);
  setMaximumWidth(400);
  resize(300, 250);
  auto* area = new QWidget(this);
  auto* client = new QVBoxLayout(area);
  ButtonSelect = CreatePlainButton("Select", "ButtonSelect", area);
  LabelSelectedCaption = new QLabel("Selected objects:", area);
  LabelSelectedCaption->setObjectName("LabelSelectedCaption");
  LabelSelectedCount = new QLabel("0", area);
  LabelSelectedCount->setObjectName("LabelSelectedCount");
  LabelSelectedCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  CheckBoxDeleteGenerated = new QCheckBox("Delete Generated Objects", area);
  CheckBoxDeleteGenerated->setObjectName("CheckBoxDeleteGenerated");
  CheckBoxDeleteGenerated->setLayoutDirection(Qt::RightToLeft);  // the text stands left of the box
  CheckBoxDeleteGenerated->setChecked(true);
  client->addWidget(ButtonSelect);
  auto* count = new QHBoxLayout;
  count->addWidget(LabelSelectedCaption, 1);
  count->addWidget(LabelSelectedCount);
  client->addLayout(count);
  client->addWidget(CheckBoxDeleteGenerated);
  client->addStretch(1);
  CreateFrame1 = new TCreateFrame(this);
  CreateFrame1->ButtonCreate->setText("Delete");
  CreateFrame1->ButtonCreatePlus->setText("Delete+");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area, 1);
  layout->addWidget(CreateFrame1);

  connect(ButtonSelect, &QPushButton::clicked, this, Guarded([this] { ButtonSelectClick(); }));
  // The frame's own create buttons run first, then the deletion steps of this dialog.
  CreateFrame1->ButtonCreatePlus->disconnect(CreateFrame1);
  CreateFrame1->ButtonCreate->disconnect(CreateFrame1);
  connect(CreateFrame1->ButtonCreatePlus, &QPushButton::clicked, this,
          Guarded([this] { CreateFrame1ButtonCreatePlusClick(); }));
  connect(CreateFrame1->ButtonCreate, &QPushButton::clicked, this,
          Guarded([this] { CreateFrame1ButtonCreateClick(); }));
}

void TFDeleteGeometry::FormCreate() {
  SetGeometryToolFormStyle(this);
  SetBasic(TGeomBasic::gbBase);
  fCloseOnInvalidate = true;
}

void TFDeleteGeometry::showEvent(QShowEvent* event) {
  TGeometryForm::showEvent(event);
  if (!event->spontaneous()) fCloseOnInvalidate = true;
}

void TFDeleteGeometry::SetBasic(TGeomBasic value) {
  fBasic = value;
  UpdateCaptions();
  DataChanged();
}

void TFDeleteGeometry::UpdateCaptions() {
  ButtonSelect->setText(QString::fromStdString("Select objects (" + KindWord(fBasic) + ")"));
  LabelSelectedCaption->setText(QString::fromStdString("Selected objects (" + KindWord(fBasic) + ")"));
}

void TFDeleteGeometry::DataChanged() {
  TGeometryForm::DataChanged();
  ShowSelectedCount();
}

void TFDeleteGeometry::ShowSelectedCount() {
  TPhysicalProblem* problem = CurrentProblem();
  LabelSelectedCount->setText(QString::number(problem ? problem->SelectedGeometryBasicNumber(fBasic) : 0));
}

void TFDeleteGeometry::DataInvalidated() {
  if (fCloseOnInvalidate)
    TGeometryForm::DataInvalidated();
  else
    fCloseOnInvalidate = true;
}

void TFDeleteGeometry::ButtonSelectClick() {
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem || problem->GetGeometryBasicNumber(fBasic) <= 0) return;
  problem->SelectingGeometryObjects(fBasic);
  UpdateVisualState();
}

void TFDeleteGeometry::CreateFrame1ButtonCreatePlusClick() {
  CreateFrame1->ButtonCreatePlusClick();
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem) return;
  fCloseOnInvalidate = false;
  problem->DeleteSelectedGeometryBasics(fBasic, CheckBoxDeleteGenerated->isChecked());
  // The deletion's own notification has been handled by now (notifications are synchronous); a
  // deletion that removed nothing sent none, and must not leave the dialog deaf to the next one.
  fCloseOnInvalidate = true;
  UpdateVisualState();
  // What stayed (nothing selected, or objects that others are built on) is told in a box, and
  // "Delete" brings the dialog back with the kind, the choice and the selection as they were.
  if (const std::string refusal = problem->DeletionRefusal(); !refusal.empty()) {
    if (!isVisible()) show();
    Prompts().ShowError(refusal);
  }
}

void TFDeleteGeometry::CreateFrame1ButtonCreateClick() {
  CreateFrame1->ButtonCreateClick();
  fCloseOnInvalidate = true;
}

}  // namespace veltra
