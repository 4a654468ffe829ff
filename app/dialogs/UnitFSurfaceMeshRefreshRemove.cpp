/*
 * Binds each refresh and remove button to one operation on the current boundary problem. A click
 * goes through RunOnBoundaryProblem, which looks the problem up, runs the operation, recounts if
 * asked and updates the view. The label with the number of selected surfaces is also rewritten
 * when the dialog is shown and when data changes.
 */
#include "UnitFSurfaceMeshRefreshRemove.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

#include "UnitGraphObject.h"
#include "Veltra.Prompts.h"
#include "UnitToolFormParts.h"

namespace veltra {

TFSurfaceMeshRefreshRemove::TFSurfaceMeshRefreshRemove(TFormOwner owner) : TFBoundary(owner) {
  setObjectName("FSurfaceMeshRefreshRemove");
  setWindowTitle("Surface Mesh Refresh/Remove");
  setFixedSize(250, 400);
  auto* layout = new QVBoxLayout(this);
  std::tie(LabelSelected, LabelNumber) = AddCountRow("LabelSelected", "Selected : ", "LabelNumber", this, layout);
  ButtonSelect = CreatePlainButton("Select Surfaces", "ButtonSelect", this);
  layout->addWidget(ButtonSelect);

  // Constructing the layout with the box as parent installs it there; the button helper below
  // depends on that, since box->layout() would otherwise be null.
  auto group = [this, layout](const char* name, const char* caption) {
    auto* box = new QGroupBox(caption, this);
    box->setObjectName(name);
    new QVBoxLayout(box);
    layout->addWidget(box);
    return box;
  };
  // The click handler takes copies of operation and recount, because these parameters are gone by
  // the time the button is pressed.
  auto button = [this](QGroupBox* box, const char* name, const char* caption,
                       std::function<void(TBoundaryProblem&)> operation, bool recount) {
    QPushButton* b = CreatePlainButton(caption, name, box);
    box->layout()->addWidget(b);
    connect(b, &QPushButton::clicked, this,
            Guarded([this, operation, recount] { RunOnBoundaryProblem(operation, recount); }));
    return b;
  };
  GroupBoxRefresh = group("GroupBoxRefresh", "Refresh");
  // Refreshing runs inside RunMeshing, while the remove buttons call the problem directly. The
  // flag chooses the range: false for the selected surfaces, true for all. The inner lambda holds
  // p by reference, so it must have run before this handler returns.
  ButtonRefreshSelected = button(GroupBoxRefresh, "ButtonRefreshSelected", "Refresh for Selected",
                                 [this](TBoundaryProblem& p) { RunMeshing([&p] { return p.RefreshSurfaceMesh(false); }); }, true);
  ButtonRefreshAll = button(GroupBoxRefresh, "ButtonRefreshAll", "Refresh for All",
                            [this](TBoundaryProblem& p) { RunMeshing([&p] { return p.RefreshSurfaceMesh(true); }); }, true);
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
  return ShowSelectedGeometryCount(LabelNumber, TGeomBasic::gbSurface);
}

// The label is not written here; it follows through DataChanged, the next show or an operation
// that recounts.
void TFSurfaceMeshRefreshRemove::ButtonSelectClick() {
  if (SelectGeometryObjects(TGeomBasic::gbSurface)) UpdateVisualState();
}

void TFSurfaceMeshRefreshRemove::RunOnBoundaryProblem(const std::function<void(TBoundaryProblem&)>& operation,
                                                      bool recount) {
  // Looked up at each click instead of being stored, so the dialog keeps no pointer that could
  // outlive the problem.
  TBoundaryProblem* problem = CurrentBoundaryProblem();
  if (!problem) {
    close();
    return;
  }
  // An operation that throws skips both the recount and the view update below.
  operation(*problem);
  if (recount) RefreshObjectsSelected();
  UpdateVisualState();
}

}  // namespace veltra
