/*
 * Holds what the surface mesh dialogs share: access to the current boundary problem, the filling
 * of their lists, and the running of a mesh operation. RunMeshing works in place, or through
 * OnLongTask with the dialog disabled, and gives the caller the same result or exception either
 * way. Each new show runs FormShow, which ends selections still in progress.
 */
#include "UnitFBoundary.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QShowEvent>

#include <exception>

#include "Boundary.ClassLibrary.h"
#include "GridRoutines.h"
#include "Mesh.h"
#include "UnitFVeltra.h"
#include "UnitGraphObject.h"
#include "Veltra.Prompts.h"
#include "UnitToolFormParts.h"

namespace veltra {

TBoundaryProblem* CurrentBoundaryProblem() { return AsClass<TBoundaryProblem>(CurrentProblem()); }

void ShowMeshRefusal(const TBoundaryProblem& problem) {
  if (!problem.MeshRefusal().empty()) Prompts().ShowError(problem.MeshRefusal());
}

void FillMeshUnitList(QComboBox* list) {
  FillStrings(SurfaceMeshUnitCaptions(), true, list);
  // The enumeration value serves as the row number, so the captions must keep the order of the
  // enumeration.
  list->setCurrentIndex(static_cast<int>(smuQuad));
}

void FillSurfaceElementTypeList(QComboBox* list) {
  FillStrings(BoundaryLibrary().GetBoundaryTypeNames(bbSurfaceBoundary), true, list);
  list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

std::string ComboText(const QComboBox* list) { return list->currentText().toStdString(); }

QComboBox* AddLabeledCombo(const char* name, const char* label, const char* caption, QWidget* parent,
                           QVBoxLayout* layout) {
  auto* text = new QLabel(caption, parent);
  text->setObjectName(label);
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->setEditable(false);
  text->setBuddy(list);
  // The caption stands above its list: beside it, it left the list too narrow for its entries.
  layout->addWidget(text);
  layout->addWidget(list);
  return list;
}

TFBoundary::TFBoundary(TFormOwner owner) : TBoundaryForm(owner) {
  setObjectName("FBoundary");
  SetCourierToolWindow(this);
}

void TFBoundary::FormCreate() {
  PlaceToolForm(this);
  SetWidgetColor(this, BoundaryFormColor);
  SetDoubleBuffered(true);
}

void TFBoundary::showEvent(QShowEvent* event) {
  TBoundaryForm::showEvent(event);
  RunOnNewShow(event, [this] { FormShow(); });
}

bool TFBoundary::RunMeshing(const std::function<bool()>& meshing) {
  if (!OnLongTask) return meshing();
  // The dialog takes no second command while the worker changes the model.
  struct TDisabledWhileMeshing {
    QWidget& dialog;
    bool was;
    ~TDisabledWhileMeshing() { dialog.setEnabled(was); }
  } disabled{*this, isEnabled()};
  // The guard above has already noted the former state and restores it on every way out, a
  // rethrown exception included.
  setEnabled(false);
  bool ok = false;
  std::exception_ptr failure;
  // The task writes to locals of this method through references, so the runner must not return
  // before the task has ended.
  const bool ran = OnLongTask("Meshing", [&] {
    try {
      ok = meshing();
    } catch (...) {
      // An exception must not leave the worker thread; it is kept here and thrown again below, on
      // the calling thread.
      failure = std::current_exception();
    }
    return true;
  });
  if (failure) std::rethrow_exception(failure);
  // The task itself returns true even if meshing failed, so both values are needed: ran for the
  // start, ok for the outcome.
  return ran && ok;
}

void TFBoundary::FormShow() {
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem) return;
  if (auto* boundary = AsClass<TBoundaryProblem>(problem)) boundary->CancelBoundarySelection();
  problem->CancelGeometrySelection();
}

}  // namespace veltra
