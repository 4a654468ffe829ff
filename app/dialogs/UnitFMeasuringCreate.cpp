/*
 * Lays out the count of selected solids, a select button and the create frame, and routes the
 * frame's callbacks to the descendant. CreateObjectives does the descendant's own work and ends in
 * Created, which refreshes the window and reports a refusal. The count is read from the geometry
 * selection each time.
 */
#include "UnitFMeasuringCreate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

#include "BVP.Problem.h"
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
  const TClientAndFrame parts = LayOutAboveCreateFrame(this);
  ClientArea = parts.Area;
  ClientLayout = parts.Layout;
  CreateFrame1 = parts.Frame;
  std::tie(LabelSelected, LabelNumber) =
      AddCountRow("LabelSelected", "Selected : ", "LabelNumber", ClientArea, ClientLayout);
  ButtonSelect = CreatePlainButton("Select Solids", "ButtonSelect", ClientArea);
  ClientLayout->addWidget(ButtonSelect);
  connect(ButtonSelect, &QPushButton::clicked, this, Guarded([this] { ButtonSelectClick(); }));
}

void TFMeasuringCreate::FormCreate() {
  TFMeasuring::FormCreate();
  // The lambda calls a virtual method, so the frame reaches whichever descendant's
  // CreateObjectives applies without knowing its type.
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

bool TFMeasuringCreate::Created(const TPhysicalProblem& problem, bool ok) {
  UpdateVisualState();
  RefreshObjectsSelected();
  // A failure with no refusal text ends quietly with false; only one that has a text opens the
  // box.
  if (ok || problem.CreationRefusal().empty()) return ok;
  if (!isVisible()) show();
  Prompts().ShowError(problem.CreationRefusal());
  return false;
}

void TFMeasuringCreate::ButtonSelectClick() {
  // A selection that returns false leaves count and views as they were.
  if (!SelectGeometryObjects(TGeomBasic::gbSolid)) return;
  RefreshObjectsSelected();
  UpdateVisualState();
}

}  // namespace veltra
