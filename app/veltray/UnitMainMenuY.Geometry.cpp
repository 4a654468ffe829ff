// The main form's geometry, boundary and measuring commands. The work itself belongs to the
// current problem, which logs its outcome and notifies the forms; a handler only prepares the
// stage, opens the dialog or hands objects to the inspector or the picking tools. A guard that
// fails, or an empty list of objects, ends a handler without a word.
//
// The pick entries are reachable by their shortcuts while their submenu is disabled, so every one
// of them tests its own guard.
#include <QAction>

#include <string>
#include <type_traits>

#include "BVP.Problem.h"
#include "Geometry.Selection.h"
#include "Measuring.h"
#include "Multithreading.h"
#include "Selection.h"
#include "UnitCurve.h"
#include "UnitExtrudedSurface.h"
#include "UnitFBoundary.h"
#include "UnitFCreateCustomParametricSolid.h"
#include "UnitFCreateParametricSolid.h"
#include "UnitFDeleteGeometry.h"
#include "UnitFIncreaseBoundaryMesh.h"
#include "UnitFFourLineSurface.h"
#include "UnitFLineOnSurface.h"
#include "UnitFMeasuringCreateDetectors.h"
#include "UnitFMeasuringCreateSources.h"
#include "UnitFMeasuringDeleteDetectors.h"
#include "UnitFMeasuringDeleteSources.h"
#include "UnitFMultipleSurfaceMesh.h"
#include "UnitFPoint.h"
#include "UnitFPointAtLine.h"
#include "UnitFSingleSurfaceMesh.h"
#include "UnitFSolid.h"
#include "UnitFStraightLine.h"
#include "UnitFSurfaceMeshRefreshRemove.h"
#include "UnitFTwoLineSurface.h"
#include "UnitFTextEditor.h"
#include "UnitFUniformSolidSurfaceMesh.h"
#include "UnitFUniformSurfaceMesh.h"
#include "UnitFZeroCurvatureSolidSurfaceMesh.h"
#include "UnitFZeroCurvatureSurfaceMesh.h"
#include "UnitMainMenuVeltra.h"
#include "UnitInspector.h"
#include "UnitMainMenuY.h"
#include "UnitSurface.h"
#include "Veltray.ProblemLink.h"
#include "Veltray.WorkerTask.h"
#include "Veltra.Prompts.h"
#include "Viziv.Problem.h"

namespace veltra {

namespace {

TBoundaryProblem* LinkedBoundaryProblem() { return dynamic_cast<TBoundaryProblem*>(LinkedProblem()); }

// The dialogs of these menus are made once for the whole run.
TFPoint* FormPoint = nullptr;
TFPointAtLine* FormPointAtLine = nullptr;
TFStraightLine* FormStraightLine = nullptr;
TFCurve* FormCurve = nullptr;
TFLineOnSurface* FormLineOnSurface = nullptr;
TFSurface* FormSurface = nullptr;
TFTwoLineSurface* FormTwoLineSurface = nullptr;
TFLineSurface* FormLineSurface = nullptr;
TFExtrudedSurface* FormExtrudedSurface = nullptr;
TFSolid* FormSolid = nullptr;
TFCreateCustomParametricSolid* FormCreateCustomParametricSolid = nullptr;
TFCreateParametricSolid* FormCreateParametricSolid = nullptr;
TFDeleteGeometry* FormDeleteGeometry = nullptr;
TFSingleSurfaceMesh* FormSingleSurfaceMesh = nullptr;
TFMultipleSurfaceMesh* FormMultipleSurfaceMesh = nullptr;
TFUniformSurfaceMesh* FormUniformSurfaceMesh = nullptr;
TFUniformSolidSurfaceMesh* FormUniformSolidSurfaceMesh = nullptr;
TFZeroCurvatureSurfaceMesh* FormZeroCurvatureSurfaceMesh = nullptr;
TFZeroCurvatureSolidSurfaceMesh* FormZeroCurvatureSolidSurfaceMesh = nullptr;
TFIncreaseBoundaryMesh* FormIncreaseBoundaryMesh = nullptr;
TFSurfaceMeshRefreshRemove* FormSurfaceMeshRefreshRemove = nullptr;
TFMeasuringCreateSources* FormMeasuringCreateSources = nullptr;
TFMeasuringCreateDetectors* FormMeasuringCreateDetectors = nullptr;
TFMeasuringDeleteSources* FormMeasuringDeleteSources = nullptr;
TFMeasuringDeleteDetectors* FormMeasuringDeleteDetectors = nullptr;

// Clearing the stage: every other tool window and the inspector close (a hidden inspector is emptied).
void ClearStage(TMainMenuY& form, QWidget* exceptForm = nullptr) { form.CloseSecondaryForms(exceptForm, true, true); }

// Clears the stage for the dialog (or, when it is not spared, closes it too) and shows it beside
// the main window.
template <class T>
T* OpenToolDialog(TMainMenuY& form, T*& dialog, bool spareDialog = true) {
  form.PrepareForm(dialog);
  // The dialog outlives a main form that is made again (as tests do): it re-plots through this one.
  dialog->OnUpdateVisualState = [&form] { form.RePlotAll(); };
  // Meshing runs as a solve does: behind the wait window, the main windows held, plots owed.
  if constexpr (std::is_base_of_v<TFBoundary, T>)
    dialog->OnLongTask = [&form](const std::string& title, const TSimplestThreadMethod& task) {
      const bool ran = form.RunMainWindowsTask(title, task);
      if (TakeDeferredPlot()) form.RePlotAll();
      return ran;
    };
  ClearStage(form, spareDialog ? dialog : nullptr);
  form.ShowPreparedForm(dialog, false);
  return dialog;
}

// Hands the objects to the main inspector: the selected ones among them in multi-object mode when
// there are any, otherwise all of them with the mode as it was.
void InspectSelectedOrAll(TMainMenuY& form, const TObjectArray& objects, const TVisualizeProcedure& visualize) {
  TFInspector* inspector = TMainMenuVeltra::MainInspector();
  if (!inspector) return;
  TObjectArray selected;
  const bool anySelected = CollectSelectedObjects(objects, selected) > 0;
  if (anySelected) inspector->SetMultiMode(true);
  inspector->SetObjects(anySelected ? selected : objects, [&form] { form.RePlotAll(); }, nullptr, visualize);
  inspector->show();
}

void InspectAll(TMainMenuY& form, const TObjectArray& objects, const TVisualizeProcedure& visualize) {
  TFInspector* inspector = TMainMenuVeltra::MainInspector();
  if (!inspector) return;
  inspector->SetObjects(objects, [&form] { form.RePlotAll(); }, nullptr, visualize);
  inspector->show();
}

template <class Array>
TObjectArray AsObjects(const Array& items) {
  return TObjectArray(items.begin(), items.end());
}

// Sources or detectors: all of them go into the inspector; none, or no gamma problem, ends silently.
void InspectMeasuringObjects(TMainMenuY& form,
                             int (TGammaProblem::*get)(TObjectives&, TVisualizeProcedure&) const) {
  TGammaProblem* problem = LinkedGammaProblem();
  if (!problem) return;
  TObjectives objects;
  TVisualizeProcedure visualize;
  if ((problem->*get)(objects, visualize) <= 0 || objects.empty()) return;
  TidySecondaryForms(form);
  InspectAll(form, AsObjects(objects), visualize);
}

// A switch entry carries a check mark that only its handler sets; Qt has already toggled it when
// the handler runs, so the handler first puts back the state the user saw.
void UndoAutoToggle(QAction* sender, QAction* switchAction) {
  if (sender && sender == switchAction && switchAction->isCheckable())
    switchAction->setChecked(!switchAction->isChecked());
}

// The shared tail of the pick and select-by-pick entries: a single kind always starts its mode
// anew and checks the switch; the switch itself ends a running mode.
template <class Begin, class Cancel>
void ToggleOrRestartPick(QAction* switchAction, bool allKinds, Begin begin, Cancel cancel) {
  if (!allKinds || !switchAction->isChecked()) {
    begin();
    switchAction->setChecked(true);
  } else {
    cancel();
    switchAction->setChecked(false);
  }
}

TGeomBasic GeomBasicOfTag(int tag) {
  return tag >= 0 && tag <= static_cast<int>(TGeomBasic::gbSolid) ? static_cast<TGeomBasic>(tag) : TGeomBasic::gbBase;
}

TBoundaryBasic BoundaryBasicOfTag(int tag) {
  return tag >= 0 && tag <= static_cast<int>(bbSurfaceBoundary) ? static_cast<TBoundaryBasic>(tag) : bbBase;
}

}  // namespace

// ---- Geometry: creation ----

void TMainMenuY::ActionCreatePointExecute() { OpenToolDialog(*this, FormPoint); }
void TMainMenuY::ActionCreatePointAtLineExecute() { OpenToolDialog(*this, FormPointAtLine); }
void TMainMenuY::ActionCreateStraightLineExecute() { OpenToolDialog(*this, FormStraightLine); }
void TMainMenuY::ActionCreateParametricCurveExecute() { OpenToolDialog(*this, FormCurve); }
void TMainMenuY::ActionLineOnSurfaceExecute() { OpenToolDialog(*this, FormLineOnSurface); }
void TMainMenuY::ActionCreateParametricSurfaceExecute() { OpenToolDialog(*this, FormSurface); }
void TMainMenuY::ActionCreateTwoLineSurfaceExecute() { OpenToolDialog(*this, FormTwoLineSurface); }
void TMainMenuY::ActionCreateFourLineSurfaceExecute() { OpenToolDialog(*this, FormLineSurface); }
void TMainMenuY::ActionCreateExtrudedSurafceExecute() { OpenToolDialog(*this, FormExtrudedSurface); }
void TMainMenuY::ActionCreateSolidExecute() { OpenToolDialog(*this, FormSolid); }

void TMainMenuY::ActionCreateCustomParametricSolidExecute() {
  if (!LinkedProblem()) return;
  OpenToolDialog(*this, FormCreateCustomParametricSolid);
}

void TMainMenuY::ActionCreateParametricSolidExecute() {
  if (!LinkedProblem()) return;
  OpenToolDialog(*this, FormCreateParametricSolid);
}

void TMainMenuY::ActionAddGeometryExecute() {
  if (!LinkedProblem()) return;
  std::string file;
  if (!Prompts().OpenFileName(OpenDialogGeomModel, file)) return;
  // The dialog runs its own event loop: the problem may have gone meanwhile.
  TPhysicalProblem* problem = LinkedProblem();
  // A solid of a material the problem lacks would keep it from solving: the user hears of it before
  // anything is added.
  bool declined = false;
  const auto admit = [&declined, &file](const TStringArray& refusals) {
    std::string text = "The model file " + file + " holds solids of materials the problem lacks:";
    for (const std::string& r : refusals) text += "\r" + r;
    declined = Prompts().MessageBox("Confirm", text + "\rAdd the model all the same?", TPromptIcon::piQuestion,
                                    TPromptButtons::pbYesNo) != TPromptAnswer::paYes;
    return !declined;
  };
  if (problem && problem->AddGeometryFromModelFile(file, admit)) {
    RePlotAll();
    TellReadNotes(*problem);
  } else if (!declined)
    ShowCommandFailure("Could not add model from file.");
}

// ---- Geometry: editing, copying, selecting, deleting ----

void TMainMenuY::EditClassObjectsClick() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  TGeomObjectArray items;
  TVisualizeProcedure visualize;
  if (problem->GetGeometryObjects(GeomBasicOfTag(SenderTag()), items, visualize) <= 0 || items.empty()) return;
  TidySecondaryForms(*this);
  InspectSelectedOrAll(*this, AsObjects(items), visualize);
}

void TMainMenuY::ActionGeometryPickEditExecute() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  problem->BeginGeometryBasicUserPick(TGeomBasic::gbBase, [this](TObject* picked) { return ShowInInspector(picked); });
}

void TMainMenuY::CopyObjects1Click() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  problem->CopyingGeometryObjects(GeomBasicOfTag(SenderTag()));
  RePlotAll();
}

void TMainMenuY::SelectObjects1Click() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  problem->SelectingGeometryObjects(GeomBasicOfTag(SenderTag()));
  RePlotAll();
}

void TMainMenuY::ActionSelectUnselectExecute() {
  GeometrySelection().Setselectvalue(Action("ActionSelectUnselect")->isChecked());
}

void TMainMenuY::ActionSelectByPickObjectsExecute() {
  QAction* switchAction = Action("ActionSelectByPickObjects");
  UndoAutoToggle(Sender(), switchAction);
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  const TGeomBasic basic = GeomBasicOfTag(SenderTag());
  const bool selectvalue = Action("ActionSelectUnselect")->isChecked();
  GeometrySelection().Setselectvalue(selectvalue);
  problem->CancelGeometrySelection();
  if (problem->GetGeometryBasicNumber(basic) <= 0) return;
  ToggleOrRestartPick(
      switchAction, basic == TGeomBasic::gbBase,
      [&] { problem->BeginGeometryBasicSelection(basic, selectvalue); },
      [&] { problem->CancelGeometrySelection(); });
}

void TMainMenuY::DeleteObjects1Click() {
  TPhysicalProblem* problem = LinkedProblem();
  const TGeomBasic basic = GeomBasicOfTag(SenderTag());
  if (!problem || problem->GetGeometryBasicNumber(basic) <= 0) return;
  OpenToolDialog(*this, FormDeleteGeometry, false)->SetBasic(basic);
}

void TMainMenuY::DestroyAll1Click() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  problem->CancelGeometrySelection();
  TidySecondaryForms(*this);
  problem->DestroyAllGeometryObjects();
  RePlotAll();
}

// ---- Geometry: information ----

void TMainMenuY::PickObjects1Click() {
  QAction* switchAction = Action("ActionPickGeometryObjects");
  UndoAutoToggle(Sender(), switchAction);
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  const TGeomBasic basic = GeomBasicOfTag(SenderTag());
  problem->CancelGeometrySelection();
  RePlotAll();
  if (problem->GetGeometryBasicNumber(basic) <= 0) return;
  ToggleOrRestartPick(
      switchAction, basic == TGeomBasic::gbBase, [&] { problem->BeginGeometryBasicInfoPick(basic); },
      [&] { problem->CancelGeometrySelection(); });
}

void TMainMenuY::ActionSelectedGeometryDetailsExecute() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  const TStringArray lines = problem->SelectedGeometryDetails();
  if (lines.empty()) return;
  ShowTextLinesWindow("Geom Object Details", lines);
  RePlotAll();
}

void TMainMenuY::ActionStatisticsExecute() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  // The Tag names a model here, not an object kind.
  std::string text;
  switch (SenderTag()) {
    case 1:
      text = problem->GetGeometryModelStatistics();
      break;
    case 2:
      if (TBoundaryProblem* boundary = LinkedBoundaryProblem()) text = boundary->GetBoundaryModelStatistics();
      break;
    case 3:
      if (TGammaProblem* gamma = LinkedGammaProblem()) text = gamma->GetMeasuringModelStatistics();
      break;
    case 4:
      text = problem->GetResultModelStatistics();
      break;
    default:
      break;
  }
  if (!text.empty()) ShowTextWindow("Statistics", text);
}

// ---- Boundary ----

void TMainMenuY::ActionSingleSurfaceMeshExecute() { OpenToolDialog(*this, FormSingleSurfaceMesh); }
void TMainMenuY::ActionMultipleSurfaceMeshExecute() { OpenToolDialog(*this, FormMultipleSurfaceMesh); }
void TMainMenuY::ActionBoundaryUniformSurfaceMeshExecute() { OpenToolDialog(*this, FormUniformSurfaceMesh); }
void TMainMenuY::ActionCreateSolidSurfaceMeshExecute() { OpenToolDialog(*this, FormUniformSolidSurfaceMesh); }
void TMainMenuY::ActionZeroCurvatureSurfaceMeshExecute() { OpenToolDialog(*this, FormZeroCurvatureSurfaceMesh); }
void TMainMenuY::ActionZeroCurvatureSolidSurfaceMeshExecute() {
  OpenToolDialog(*this, FormZeroCurvatureSolidSurfaceMesh);
}

void TMainMenuY::ActionEditSurfaceMeshExecute() {
  TBoundaryProblem* problem = LinkedBoundaryProblem();
  if (!problem) return;
  TBoundaryArray items;
  TVisualizeProcedure visualize;
  if (problem->GetBoundaryObjects(bbSurfaceBoundary, items, visualize) <= 0 || items.empty()) return;
  TidySecondaryForms(*this);
  InspectSelectedOrAll(*this, AsObjects(items), visualize);
}

void TMainMenuY::ActionBoundaryPickEditExecute() {
  TBoundaryProblem* problem = LinkedBoundaryProblem();
  if (!problem) return;
  problem->BeginBoundaryBasicUserPick(bbBase, [this](TObject* picked) { return ShowInInspector(picked); });
}

void TMainMenuY::ActionBoundaryIncreaseMeshExecute() {
  TBoundaryProblem* problem = LinkedBoundaryProblem();
  if (!problem || problem->GetBoundaryBasicNumber(bbSurfaceBoundary) <= 0) return;
  OpenToolDialog(*this, FormIncreaseBoundaryMesh);
}

void TMainMenuY::ActionRemoveRefreshSurfaceMeshExecute() {
  OpenToolDialog(*this, FormSurfaceMeshRefreshRemove, false);
}

void TMainMenuY::ActionBoundarySelectObjectsExecute() {
  TBoundaryProblem* problem = LinkedBoundaryProblem();
  if (!problem) return;
  problem->SelectingBoundaries(bbBase);
  RePlotAll();
}

void TMainMenuY::ActionBoundarySelectUnselectExecute() {
  BoundarySelection().Setselectvalue(Action("ActionBoundarySelectUnselect")->isChecked());
}

void TMainMenuY::ActionBoundarySelectByPickExecute() {
  QAction* switchAction = Action("ActionBoundarySelectByPick");
  UndoAutoToggle(Sender(), switchAction);
  TBoundaryProblem* problem = LinkedBoundaryProblem();
  if (!problem) return;
  const TBoundaryBasic basic = BoundaryBasicOfTag(SenderTag());
  const bool selectvalue = Action("ActionBoundarySelectUnselect")->isChecked();
  BoundarySelection().Setselectvalue(selectvalue);
  problem->CancelBoundarySelection();
  RePlotAll();
  if (problem->GetBoundaryBasicNumber(basic) <= 0) return;
  ToggleOrRestartPick(
      switchAction, basic == bbBase, [&] { problem->BeginBoundaryBasicSelection(basic, selectvalue); },
      [&] { problem->CancelBoundarySelection(); });
}

void TMainMenuY::ActionBoundaryPickExecute() {
  QAction* switchAction = Action("ActionBoundaryPick");
  UndoAutoToggle(Sender(), switchAction);
  TBoundaryProblem* problem = LinkedBoundaryProblem();
  if (!problem) return;
  const TBoundaryBasic basic = BoundaryBasicOfTag(SenderTag());
  problem->CancelBoundarySelection();
  RePlotAll();
  if (problem->GetBoundaryBasicNumber(basic) <= 0) return;
  ToggleOrRestartPick(
      switchAction, basic == bbBase, [&] { problem->BeginBoundaryBasicInfoPick(basic); },
      [&] { problem->CancelBoundarySelection(); });
}

void TMainMenuY::ActionBoundarySelectedDetailsExecute() {
  TBoundaryProblem* problem = LinkedBoundaryProblem();
  if (!problem) return;
  const TStringArray lines = problem->SelectedBoundaryDetails();
  if (lines.empty()) return;
  ShowTextLinesWindow("Boundary Object Details", lines);
  RePlotAll();
}

// ---- Measuring ----

void TMainMenuY::ActionMeasuringSourcesAddExecute() {
  if (!LinkedProblem()) return;
  OpenToolDialog(*this, FormMeasuringCreateSources);
}

void TMainMenuY::ActionMeasuringDetectorsAddExecute() {
  if (!LinkedProblem()) return;
  OpenToolDialog(*this, FormMeasuringCreateDetectors);
}

void TMainMenuY::ActionMeasuringSourcesDeleteExecute() {
  if (!LinkedProblem()) return;
  OpenToolDialog(*this, FormMeasuringDeleteSources);
}

void TMainMenuY::ActionMeasuringDetectorsDeleteExecute() {
  if (!LinkedProblem()) return;
  OpenToolDialog(*this, FormMeasuringDeleteDetectors);
}

void TMainMenuY::ActionMeasuringSourcesEditExecute() { InspectMeasuringObjects(*this, &TGammaProblem::GetSources); }

void TMainMenuY::ActionMeasuringDetectorsEditExecute() {
  InspectMeasuringObjects(*this, &TGammaProblem::GetDetectors);
}

void TMainMenuY::ActionMeasuringRefreshExecute() {
  TGammaProblem* problem = LinkedGammaProblem();
  if (!problem) return;
  TidySecondaryForms(*this);
  problem->RefreshMeasuringModel();
  RePlotAll();
}

}  // namespace veltra
