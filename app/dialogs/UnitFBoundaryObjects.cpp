/*
 * Adds a count of selected boundaries and a button for selecting them to the mesh dialog base. The
 * button only starts the selection in the problem; the count is read back from the problem on each
 * show and each data change, so no copy of it is kept here.
 */
#include "UnitFBoundaryObjects.h"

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

TFBoundaryObjects::TFBoundaryObjects(TFormOwner owner) : TFBoundary(owner) {
  setObjectName("FBoundaryObjects");
  setWindowTitle("Boundary Objects");
  const TClientAndFrame parts = LayOutAboveCreateFrame(this);
  ClientArea = parts.Area;
  ClientLayout = parts.Layout;
  CreateFrame1 = parts.Frame;
  std::tie(LabelBoundaries, LabelSelected) =
      AddCountRow("LabelBoundaries", "Selected Boundaries :", "LabelSelected", ClientArea, ClientLayout);
  ButtonSelect = CreatePlainButton("Select Boundaries", "ButtonSelect", ClientArea);
  ClientLayout->addWidget(ButtonSelect);
  connect(ButtonSelect, &QPushButton::clicked, this, Guarded([this] { ButtonSelectClick(); }));
}

void TFBoundaryObjects::FormShow() {
  TFBoundary::FormShow();
  RefreshBoundariesSelected();
}

void TFBoundaryObjects::DataChanged() {
  TFBoundary::DataChanged();
  RefreshBoundariesSelected();
}

void TFBoundaryObjects::RefreshBoundariesSelected() {
  // Without a problem the label keeps its last text. With a problem that is not a boundary problem
  // it shows 0.
  if (!CurrentProblem()) return;
  TBoundaryProblem* problem = CurrentBoundaryProblem();
  LabelSelected->setText(QString::number(problem ? problem->SelectedBoundaryNumber() : 0));
}

void TFBoundaryObjects::ButtonSelectClick() {
  TBoundaryProblem* problem = CurrentBoundaryProblem();
  if (!problem) return;
  // The label is not touched here, since nothing has been picked yet.
  problem->SelectingBoundaries(bbBase);
  UpdateVisualState();
}

}  // namespace veltra
