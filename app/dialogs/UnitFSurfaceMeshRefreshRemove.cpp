#include "UnitFSurfaceMeshRefreshRemove.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "UnitGraphObject.h"
#include "Veltra.Prompts.h"

namespace veltra {

TFSurfaceMeshRefreshRemove::TFSurfaceMeshRefreshRemove(TFormOwner owner) : TFBoundary(owner) {
  setObjectName("FSurfaceMeshRefreshRemove");
  setWindowTitle("Surface Mesh Refresh/Remove");
  setFixedSize(250, 400);
  auto* layout = new QVBoxLayout(this);
  LabelSelected = new QLabel("Selected : ", this);
  LabelSelected->setObjectName("LabelSelected");
  LabelNumber = new QLabel("0", this);
  LabelNumber->setObjectName("LabelNumber");
  auto* count = new QHBoxLayout;
  count->addWidget(LabelSelected);
  count->addWidget(LabelNumber, 1);
  layout->addLayout(count);
  ButtonSelect = CreatePlainButton("Select Surfaces", "ButtonSelect", this);
  layout->addWidget(ButtonSelect);

  auto group = [this, layout](const char* name, const char* caption) {
    auto* box = new QGroupBox(caption, this);
    box->setObjectName(name);
    new QVBoxLayout(box);
    layout->addWidget(box);
    return box;
  };
  auto button = [this](QGroupBox* box, const char* name, const char* caption,
                       std::function<void(TBoundaryProblem&)> operation, bool recount) {
    QPushButton* b = CreatePlainButton(caption, name, box);
    box->layout()->addWidget(b);
    connect(b, &QPushButton::clicked, this,
            Guarded([this, operation, recount] { RunOnBoundaryProblem(operation, recount); }));
    return b;
  };
  GroupBoxRefresh = group("GroupBoxRefresh", "Refresh");
  ButtonRefreshSelected = button(GroupBoxRefresh, "ButtonRefreshSelected", "Refresh for Selected",
                                 [](TBoundaryProblem& p) { p.RefreshSurfaceMesh(false); }, true);
  ButtonRefreshAll = button(GroupBoxRefresh, "ButtonRefreshAll", "Refresh for All",
                            [](TBoundaryProblem& p) { p.RefreshSurfaceMesh(true); }, true);
  ButtonRefresh = button(GroupBoxRefresh, "ButtonRefresh", "Refresh (choose)",
                         [](TBoundaryProblem& p) { p.RefreshingBoundaries(bbSurfaceBoundary); }, false);
  GroupBoxRemove = group("GroupBoxRemove", "Remove");
  ButtonRemoveSelected = button(GroupBoxRemove, "ButtonRemoveSelected", "Remove for Selected",
                                [](TBoundaryProblem& p) { p.RemoveSurfaceMesh(false); }, true);
  ButtonRemoveAll = button(GroupBoxRemove, "ButtonRemoveAll", "Remove for All",
                           [](TBoundaryProblem& p) { p.RemoveSurfaceMesh(true); }, true);
  ButtonRemove = button(GroupBoxRemove, "ButtonRemove", "Remove (choose)",
                        [](TBoundaryProblem& p) { p.RemovingBoundaries(bbSurfaceBoundary); }, false);
  ButtonRemoveDisconnected = button(GroupBoxRemove, "ButtonRemoveDisconnected", "Remove disconnected",
                                    [](TBoundaryProblem& p) { p.RemoveDisconnectedSurfaceMesh(); }, true);
  layout->addStretch(1);
  connect(ButtonSelect, &QPushButton::clicked, this, Guarded([this] { ButtonSelectClick(); }));
}

void TFSurfaceMeshRefreshRemove::FormShow() {
  TFBoundary::FormShow();
  RefreshObjectsSelected();
}

void TFSurfaceMeshRefreshRemove::DataChanged() {
  TFBoundary::DataChanged();
  RefreshObjectsSelected();
}

int TFSurfaceMeshRefreshRemove::RefreshObjectsSelected() {
  TPhysicalProblem* problem = CurrentProblem();
  const int n = problem ? problem->SelectedSurfaceNumber() : 0;
  LabelNumber->setText(QString::number(n));
  return n;
}

void TFSurfaceMeshRefreshRemove::ButtonSelectClick() {
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem) return;
  problem->SelectingGeometryObjects(TGeomBasic::gbSurface);
  UpdateVisualState();
}

void TFSurfaceMeshRefreshRemove::RunOnBoundaryProblem(const std::function<void(TBoundaryProblem&)>& operation,
                                                      bool recount) {
  TBoundaryProblem* problem = CurrentBoundaryProblem();
  if (!problem) {
    close();
    return;
  }
  operation(*problem);
  if (recount) RefreshObjectsSelected();
  UpdateVisualState();
}

}  // namespace veltra
