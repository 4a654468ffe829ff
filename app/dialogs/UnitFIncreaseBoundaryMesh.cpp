/*
 * Offers a list of mesh ratios that can also be overtyped, and hands the chosen text to the
 * current boundary problem for the selected surfaces. FormCreate fills the list, and the
 * "Increase+" click does the work: it runs the meshing, brings the window back on a refusal, then
 * refreshes the selection, the views and the message.
 */
#include "UnitFIncreaseBoundaryMesh.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "BVP.Problem.h"
#include "GridRoutines.h"
#include "UnitFBoundary.h"
#include "UnitFrameCreate.h"
#include "Veltra.Prompts.h"

namespace veltra {

TStringArray IncreaseRatioTexts() {
  TStringArray texts;
  // Nine fractions come first, at indexes 0 to 8, so the whole ratios start at index 9; the preset
  // in FormCreate counts on this.
  for (int n = 10; n >= 2; --n) texts.push_back("1/" + std::to_string(n));
  for (int n = 2; n <= 10; ++n) texts.push_back(std::to_string(n));
  return texts;
}

TFIncreaseBoundaryMesh::TFIncreaseBoundaryMesh(TFormOwner owner) : TFBoundaryObjects(owner) {
  setObjectName("FIncreaseBoundaryMesh");
  setWindowTitle("Increase/Decrease Boundary Mesh");
  setMaximumHeight(250);
  resize(242, 220);
  LabelRatio = new QLabel("Ratio = ", ClientArea);
  LabelRatio->setObjectName("LabelRatio");
  ComboBoxRatio = new QComboBox(ClientArea);
  ComboBoxRatio->setObjectName("ComboBoxRatio");
  ComboBoxRatio->setEditable(true);  // a ratio formula may be typed
  ComboBoxRatio->setInsertPolicy(QComboBox::NoInsert);
  LabelRatio->setBuddy(ComboBoxRatio);
  auto* row = new QHBoxLayout;
  row->addWidget(LabelRatio);
  row->addWidget(ComboBoxRatio, 1);
  ClientLayout->addLayout(row);
  ClientLayout->addStretch(1);
  CreateFrame1->ButtonCreate->setText("Increase");
  CreateFrame1->ButtonCreatePlus->setText("Increase+");
  // "Increase+" is this dialog's own; "Increase" closes and clicks it through the frame.
  CreateFrame1->ButtonCreatePlus->disconnect(CreateFrame1);
  connect(CreateFrame1->ButtonCreatePlus, &QPushButton::clicked, this,
          Guarded([this] { CreateFrame1ButtonCreatePlusClick(); }));
}

void TFIncreaseBoundaryMesh::FormCreate() {
  TFBoundaryObjects::FormCreate();
  FillStrings(IncreaseRatioTexts(), true, ComboBoxRatio);
  // Index 9 is "2", the first entry after the nine fractions.
  ComboBoxRatio->setCurrentIndex(9);
}

void TFIncreaseBoundaryMesh::CreateFrame1ButtonCreatePlusClick() {
  TBoundaryProblem* problem = CurrentBoundaryProblem();
  if (!problem) {
    close();
    return;
  }
  // The text is copied once, before the meshing starts, and the lambda refers to this copy, which
  // lives until the method ends.
  const std::string ratio = ComboBoxRatio->currentText().toStdString();
  const bool ok = RunMeshing([problem, &ratio] { return problem->IncreaseSelectedSurfaceMesh(ratio); });
  // "Increase" hid the dialog before it asked: a refusal brings it back with the ratio typed.
  if (!ok && !problem->MeshRefusal().empty() && !isVisible()) show();
  // Count and views are brought up to date before the refusal is shown, whether or not the meshing
  // succeeded.
  RefreshBoundariesSelected();
  UpdateVisualState();
  ShowMeshRefusal(*problem);
}

}  // namespace veltra
