// The gamma problem's measuring model: its place in the problem's model lifecycle, the source
// and detector commands of the windows, and its drawing with the problem.

#include <vector>

#include "Log.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "PlanesLinesBoxes.h"
#include "TextBlockFiles.h"
#include "Viziv.Problem.h"

namespace veltra {

// --- measuring model ---

bool TGammaProblem::CheckMeasuringModel() {
  // Used by the commands that can't run without the model, and it logs the reason. Plain queries
  // such as GetSources and SourceCount test the pointer themselves, so asking them without a model
  // logs nothing.
  if (fMeasuringModel) return true;
  Error(MeasuringModelNotLoaded);
  return false;
}

void TGammaProblem::BindMeasuringModel() {
  // The geometry is handed over as it stands, so it may still be null here. ConnectDependentModels
  // sets it again once both models are loaded.
  if (!fMeasuringModel) return;
  fMeasuringModel->SetTranslator(fTranslator);
  fMeasuringModel->SetGeometry(fGeometryModel);
}

void TGammaProblem::AfterMeasuringModelLoad() {
  // Both load commands end here. The geometry is bound before the connections are restored, the
  // same order that ConnectDependentModels keeps.
  BindMeasuringModel();
  RestoreModelConnectionsLogged(true, fMeasuringModel);
  // With nothing else to draw, measuring is only added to the flags already set. Otherwise a model
  // that holds objects switches the view to geometry and measuring, which drops the boundary and
  // result flags; an empty model leaves the view alone.
  if (NothingToPlot()) {
    TProblemPlotObjects p = fPlotParameters->PlotObjects();
    p.Include(ppoMeasuring);
    fPlotParameters->SetPlotObjects(p);
  } else if (!fMeasuringModel->BasicModelObjects().empty()) {
    SetPlotGeometryAndMeasuring();
  }
}

bool TGammaProblem::LoadMeasuringModel() {
  // The scope object lives until the function returns, so it spans the binding and the change of
  // plot flags as well as the reading of the file.
  const TModelLoadScope load(*this);
  if (!LoadModelLogged(GetModelFileName(TMeasuringModel::StaticClass()), false, fMeasuringModel)) return false;
  AfterMeasuringModelLoad();
  return true;
}

bool TGammaProblem::LoadMeasuringModelFrom(const std::string& filename) {
  const TModelLoadScope load(*this);
  if (!LoadModelLogged(filename, true, fMeasuringModel)) return false;
  AfterMeasuringModelLoad();
  return true;
}

bool TGammaProblem::SaveMeasuringModel() {
  // The directory is ensured first, and a failure there ends the save before any file name is
  // asked for. A model that is not loaded is reported by SaveMeasuringModelAs.
  return EnsureWorkingDirectory() && SaveMeasuringModelAs(GetModelFileName(TMeasuringModel::StaticClass()));
}

bool TGammaProblem::SaveMeasuringModelAs(const std::string& filename) {
  return CheckMeasuringModel() && SaveModelLogged(fMeasuringModel, filename);
}

bool TGammaProblem::UnLoadMeasuringModel() {
  return UnLoadModelLogged(GetModelFileName(TMeasuringModel::StaticClass()), fMeasuringModel);
}

bool TGammaProblem::DestroyMeasuringModel() { return DestroyModelLogged(fMeasuringModel); }

bool TGammaProblem::ConnectDependentModels() {
  // The base class connects its models first. The result is the base class's alone; the measuring
  // model joins only when the geometry is loaded too.
  const bool ok = TBoundaryProblem::ConnectDependentModels();
  if (fGeometryModel && fMeasuringModel) {
    fMeasuringModel->SetGeometry(fGeometryModel);
    RestoreModelConnectionsLogged(true, fMeasuringModel);
  }
  return ok;
}

bool TGammaProblem::LoadDependentModelFiles(std::vector<TBaseModel*>& loaded) {
  // Taken before the base class runs, since that call may load the boundary model. Only a boundary
  // model loaded by this very call may be undone below.
  const bool boundaryWasLoaded = fBoundaryModel != nullptr;
  if (!TBoundaryProblem::LoadDependentModelFiles(loaded)) return false;
  // A model already loaded, or one without a file, counts as success and is not added to the list,
  // so the list names only what this call brought in.
  if (fMeasuringModel || !FileExists(GetModelFileName(TMeasuringModel::StaticClass()))) return true;
  if (LoadMeasuringModel()) {
    loaded.push_back(fMeasuringModel);
    return true;
  }
  // The caller then changes nothing: the boundary model loaded here goes, unsaved, its file as it was.
  if (!boundaryWasLoaded) {
    // The entry is erased while the pointer still identifies it. Destroying the model first would
    // leave the caller's list with a pointer to a destroyed object.
    std::erase(loaded, fBoundaryModel);
    DestroyBoundaryModel();
  }
  return false;
}

bool TGammaProblem::DisconnectDependentModels() {
  const bool ok = TBoundaryProblem::DisconnectDependentModels();
  // Counterpart of the restore in ConnectDependentModels, under the same condition that both
  // models are loaded.
  if (fGeometryModel && fMeasuringModel) MergeModelConnectionsLogged(fMeasuringModel);
  return ok;
}

void TGammaProblem::GeometryObjectsRemoved(const TGeomObjectArray& objects) {
  TBoundaryProblem::GeometryObjectsRemoved(objects);
  if (!fMeasuringModel) return;
  TStringArray sources, detectors;
  // The names come back as strings, so the messages below need nothing from the deleted objects. A
  // count of 0 means the model did not change, and no notification is sent.
  if (fMeasuringModel->DeleteObjectivesOf(objects, sources, detectors) == 0) return;
  for (const std::string& name : sources) Information("Source \"" + name + "\" deleted with its solid.");
  for (const std::string& name : detectors) Information("Detector \"" + name + "\" deleted with its solid.");
  NotifyModelChanged(fMeasuringModel);
}

Cardinal TGammaProblem::ModelChangedMessage(const TBaseModel* model) const {
  if (model == fMeasuringModel) return WM_MEASURINGCHANGED;
  return TBoundaryProblem::ModelChangedMessage(model);
}

std::vector<TBaseModel*> TGammaProblem::LoadedModels() const {
  std::vector<TBaseModel*> models = TBoundaryProblem::LoadedModels();
  if (fMeasuringModel) models.push_back(fMeasuringModel);
  return models;
}

bool TGammaProblem::DestroyModels() {
  const bool inherited = TBoundaryProblem::DestroyModels();
  // Each part runs into its own variable before the results are joined. Written as one &&
  // expression, a failure in the base class would skip the measuring model. SaveAll and
  // SaveModelsAs follow the same pattern.
  const bool measuring = DestroyMeasuringModel();
  return inherited && measuring;
}

bool TGammaProblem::SaveAll() {
  const TWholeSave save(*this);
  const bool inherited = TBoundaryProblem::SaveAll();
  // No measuring model means nothing to save, which counts as success. Calling SaveMeasuringModel
  // regardless would log an error and fail the whole save.
  const bool measuring = fMeasuringModel ? SaveMeasuringModel() : true;
  return inherited && measuring;
}

std::vector<TModelClass> TGammaProblem::ModelClasses() const {
  std::vector<TModelClass> classes = TBoundaryProblem::ModelClasses();
  classes.push_back(TMeasuringModel::StaticClass());
  return classes;
}

bool TGammaProblem::SaveModelsAs(const std::string& formerFile) {
  const bool inherited = TBoundaryProblem::SaveModelsAs(formerFile);
  const bool measuring = SaveOrCopyModel(TMeasuringModel::StaticClass(), fMeasuringModel != nullptr,
                                         [this] { return SaveMeasuringModel(); }, formerFile);
  return inherited && measuring;
}

// --- sources and detectors ---

bool TGammaProblem::ReportMeasuringCount(int n, const std::string& errors, const std::string& failure,
                                         const std::string& success) {
  // A negative n is a failure and 0 means nothing was done, which is a warning if there is a text
  // and silent if not. Only a positive n gives true: 3 logs "Sources created: 3", while 0 with an
  // empty text logs nothing and returns false.
  if (n < 0) {
    Error(failure + "\r" + errors);
  } else if (n > 0) {
    Information(success + std::to_string(n));
  } else if (!errors.empty()) {
    Warning(errors);
  }
  return n > 0;
}

bool TGammaProblem::CreateSources(const std::string& SourceType, const std::string& Energy) {
  // Cleared before the model check, so a refusal left by an earlier command is not shown for this
  // one. A missing model therefore leaves it empty and is told only in the log.
  fCreationRefusal.clear();
  if (!CheckMeasuringModel()) return false;
  std::string errors;
  const int n = fMeasuringModel->CreateSourcesForSelectedSolids(SourceType, Energy, errors);
  const bool ok = ReportMeasuringCount(n, errors, "Could not create Sources.", "Sources created: ");
  // What made no source (a refused type or energy, no solid chosen) is told where it was asked
  // for, since the log may be hidden.
  if (!ok && !errors.empty()) fCreationRefusal = "Could not create Sources.\r" + errors;
  // The flags are set before the notification, so whoever answers it by reading them finds
  // measuring switched on.
  if (ok) SetPlotGeometryAndMeasuring();
  if (ok) NotifyModelChanged(fMeasuringModel);
  return ok;
}

bool TGammaProblem::CreateDetectors() {
  // The refusal text is shared with CreateSources, so each creation command replaces what the
  // other left.
  fCreationRefusal.clear();
  if (!CheckMeasuringModel()) return false;
  std::string errors;
  const int n = fMeasuringModel->CreateDetectorsForSelectedSolids(errors);
  const bool ok = ReportMeasuringCount(n, errors, "Could not create Detectors.", "Detectors created: ");
  if (!ok && !errors.empty()) fCreationRefusal = "Could not create Detectors.\r" + errors;
  if (ok) SetPlotGeometryAndMeasuring();
  if (ok) NotifyModelChanged(fMeasuringModel);
  return ok;
}

bool TGammaProblem::DeleteSources(const TStringArray& SourceNames) {
  if (!CheckMeasuringModel()) return false;
  std::string errors;
  const int n = fMeasuringModel->DeleteSources(SourceNames, errors);
  const bool ok = ReportMeasuringCount(n, errors, "Could not delete Sources.", "Sources deleted: ");
  // Deleting, unlike creating, leaves the plot flags and the refusal text as they are.
  if (ok) NotifyModelChanged(fMeasuringModel);
  return ok;
}

bool TGammaProblem::DeleteDetectors(const TStringArray& DetectorNames) {
  if (!CheckMeasuringModel()) return false;
  std::string errors;
  const int n = fMeasuringModel->DeleteDetectors(DetectorNames, errors);
  const bool ok = ReportMeasuringCount(n, errors, "Could not delete Detectors.", "Detectors deleted: ");
  if (ok) NotifyModelChanged(fMeasuringModel);
  return ok;
}

bool TGammaProblem::DeleteChosenSources(const TObjectives& chosen) {
  if (!CheckMeasuringModel()) return false;
  std::string errors;
  // Takes the objects themselves, in the list type that GetSources fills, instead of names.
  // Counting and reporting are the same as in DeleteSources.
  const int n = fMeasuringModel->DeleteChosenSources(chosen, errors);
  const bool ok = ReportMeasuringCount(n, errors, "Could not delete Sources.", "Sources deleted: ");
  if (ok) NotifyModelChanged(fMeasuringModel);
  return ok;
}

bool TGammaProblem::DeleteChosenDetectors(const TObjectives& chosen) {
  if (!CheckMeasuringModel()) return false;
  std::string errors;
  const int n = fMeasuringModel->DeleteChosenDetectors(chosen, errors);
  const bool ok = ReportMeasuringCount(n, errors, "Could not delete Detectors.", "Detectors deleted: ");
  if (ok) NotifyModelChanged(fMeasuringModel);
  return ok;
}

bool TGammaProblem::RefreshMeasuringModel() {
  if (!CheckMeasuringModel()) return false;
  const int n = fMeasuringModel->RefreshAll();
  // Here a count of 0 is an error, whereas ReportMeasuringCount would warn or stay silent.
  // PreSolve also calls this method, after keeping the stored forms of the sources and detectors
  // so that a refused set-up can undo the refresh.
  if (n <= 0) {
    Error("Could not refresh measuring objects.");
    return false;
  }
  Information("Measuring object(s) refreshed: " + std::to_string(n));
  NotifyModelChanged(fMeasuringModel);
  return true;
}

int TGammaProblem::GetSources(TObjectives& sources, TVisualizeProcedure& visualize) const {
  // Both outputs are reset before the model is looked at, so without one the caller gets an empty
  // list, a null procedure and 0, never leftovers from an earlier call.
  sources.clear();
  visualize = nullptr;
  if (!fMeasuringModel) return 0;
  sources.assign(fMeasuringModel->Sources().begin(), fMeasuringModel->Sources().end());
  visualize = fMeasuringModel->GetBasicObjectVisualization();
  return int(sources.size());
}

int TGammaProblem::GetDetectors(TObjectives& detectors, TVisualizeProcedure& visualize) const {
  detectors.clear();
  visualize = nullptr;
  if (!fMeasuringModel) return 0;
  detectors.assign(fMeasuringModel->Detectors().begin(), fMeasuringModel->Detectors().end());
  visualize = fMeasuringModel->GetBasicObjectVisualization();
  return int(detectors.size());
}

int TGammaProblem::SourceCount() const { return fMeasuringModel ? fMeasuringModel->SourceCount() : 0; }
int TGammaProblem::DetectorCount() const { return fMeasuringModel ? fMeasuringModel->DetectorCount() : 0; }

std::string TGammaProblem::GetMeasuringModelStatistics() {
  return fMeasuringModel ? fMeasuringModel->Statistics() : std::string();
}

bool TGammaProblem::SetMeasuringModelBasicObjectProperty(const std::string& ObjectName,
                                                         const std::string& PropertyName,
                                                         const std::string& PropertyValue) {
  return CheckMeasuringModel() && SetModelObjectProperty(fMeasuringModel, ObjectName, PropertyName, PropertyValue);
}

// --- drawing ---

bool TGammaProblem::NothingToPlot() {
  // Anything the base class can draw settles the answer. Otherwise the measuring model counts only
  // if its flag is on, it is loaded and it holds objects; the null test must stay ahead of the
  // last condition.
  if (!TBoundaryProblem::NothingToPlot()) return false;
  return !fPlotParameters->PlotObjects().Contains(ppoMeasuring) || !fMeasuringModel ||
         fMeasuringModel->BasicModelObjects().empty();
}

void TGammaProblem::PlotModels(TProblemPlotParameters* parameters) {
  // Measuring objects are drawn before the base class's models here, but after them in
  // PlotModelsAfterAll.
  if (fMeasuringModel && parameters && parameters->PlotObjects().Contains(ppoMeasuring)) fMeasuringModel->Plot();
  TBoundaryProblem::PlotModels(parameters);
}

void TGammaProblem::PlotModelsAfterAll() {
  TBoundaryProblem::PlotModelsAfterAll();
  if (fMeasuringModel && fPlotParameters->PlotObjects().Contains(ppoMeasuring)) fMeasuringModel->PlotAfterAll();
}

TBoundingBox TGammaProblem::GetAABB(TProblemPlotParameters* parameters) const {
  TBoundingBox box = TBoundaryProblem::GetAABB(parameters);
  // The box grows by the measuring objects only when they are drawn, so hidden ones do not widen
  // it. Null parameters add nothing here.
  if (fMeasuringModel && parameters && parameters->PlotObjects().Contains(ppoMeasuring))
    box = UniteBoundingBoxes(box, fMeasuringModel->CalculateBoundingBox());
  return box;
}

void TGammaProblem::SetPlotKept(TProblemPlotObjects flags) {
  // The product keeps the flags common to both sets. From global system, boundary and result, a
  // call with geometry and measuring keeps only the global system and ends with global system,
  // geometry and measuring.
  const TProblemPlotObjects kept = fPlotParameters->PlotObjects() * TProblemPlotObjects{ppoGlobalSystem, ppoWorkingSpace};
  fPlotParameters->SetPlotObjects(kept + flags);
}

void TGammaProblem::SetPlotGeometryAndBoundary() { SetPlotKept({ppoGeometry, ppoBoundary}); }
void TGammaProblem::SetPlotGeometryAndMeasuring() { SetPlotKept({ppoGeometry, ppoMeasuring}); }

void TGammaProblem::GetPlotObjects(bool& Geometry, bool& Boundary, bool& Measuring, bool& System, bool& WSpace,
                                   bool& Result) const {
  const TProblemPlotObjects p = fPlotParameters->PlotObjects();
  Geometry = p.Contains(ppoGeometry);
  Boundary = p.Contains(ppoBoundary);
  Measuring = p.Contains(ppoMeasuring);
  System = p.Contains(ppoGlobalSystem);
  WSpace = p.Contains(ppoWorkingSpace);
  Result = p.Contains(ppoResult);
}

void TGammaProblem::SetPlotObjects(bool Geometry, bool Boundary, bool Measuring, bool System, bool WSpace,
                                   bool Result) {
  // The set is built from nothing, so a flag passed as false is switched off, not left as it was.
  // This is the inverse of GetPlotObjects.
  TProblemPlotObjects p;
  if (Geometry) p.Include(ppoGeometry);
  if (Boundary) p.Include(ppoBoundary);
  if (Measuring) p.Include(ppoMeasuring);
  if (System) p.Include(ppoGlobalSystem);
  if (WSpace) p.Include(ppoWorkingSpace);
  if (Result) p.Include(ppoResult);
  // Writing back the values GetPlotObjects gave ends here when they match the current set, so an
  // unchanged choice sends no notification.
  if (p == fPlotParameters->PlotObjects()) return;
  fPlotParameters->SetPlotObjects(p);
  NotifyPropertiesChanged();
}

}  // namespace veltra
