// The boundary problem: the boundary model's life beside the geometry model, the mesh commands
// of the mesh dialogs, picking and selecting boundary objects, and drawing them.

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Analytics.h"
#include "BVP.Problem.h"
#include "BVP.Utils.h"
#include "ClassUtils.h"
#include "Geometry.Selection.h"
#include "Log.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "TextBlockFiles.h"
#include "Boundary.Watertight.h"
#include "Geometry.Solids.h"
#include "Veltra.Messages.h"

namespace veltra {

namespace {

// Mesh messages name what was meshed, not what the mesh is made of.
const std::string SurfaceKind = GeomBasicNames[static_cast<std::size_t>(TGeomBasic::gbSurface)];

std::string BoundaryKind(TBoundaryBasic basic) {
  return static_cast<std::size_t>(basic) < BoundaryBasicNames.size() ? BoundaryBasicNames[basic] : "";
}

// The formulas as the failure lines of the general mesh commands show them.
std::string MeshFormulas(const std::string& MeshUnit, const std::string& sd1, const std::string& sd2,
                         const std::string& sr1, const std::string& sr2, const std::string& sr3,
                         const std::string& sr4) {
  return " by " + MeshUnit + " " + sd1 + " " + sd2 + " " + sr1 + " " + sr2 + " " + sr3 + " " + sr4;
}

}  // namespace

TGeomSelection& BoundarySelection() {
  static TGeomSelection selection;
  return selection;
}

VELTRA_BEGIN_CLASS(TBoundaryProblem)
VELTRA_END_CLASS

TBoundaryProblem::~TBoundaryProblem() {
  // The picking tool outlives every problem; it must not keep this problem's objects on offer.
  if (BoundarySelection().Objects() == &fTempBoundaryObjects) {
    BoundarySelection().CancelSelection();
    BoundarySelection().SetObjects(nullptr);
  }
  // Free has destroyed it already; a problem deleted without Free must not leak it.
  if (fBoundaryModel) DestroyBoundaryModel();
}

// ---------------------------------------------------------------------------------------------
// Boundary model lifecycle

bool TBoundaryProblem::CheckBoundaryModel() {
  if (fBoundaryModel) return true;
  Error(BoundaryModelNotLoaded);
  return false;
}

void TBoundaryProblem::BindBoundaryModel() {
  if (!fBoundaryModel) return;
  fBoundaryModel->SetTranslator(fTranslator);
  fBoundaryModel->AssignGeometry(fGeometryModel);
}

bool TBoundaryProblem::LoadBoundaryModel() {
  const TModelLoadScope load(*this);
  if (!LoadModelLogged(GetModelFileName(TBoundaryModel::StaticClass()), false, fBoundaryModel)) return false;
  AfterBoundaryModelLoad();
  return true;
}

bool TBoundaryProblem::LoadBoundaryModelFrom(const std::string& filename) {
  const TModelLoadScope load(*this);
  if (!LoadModelLogged(filename, true, fBoundaryModel)) return false;
  AfterBoundaryModelLoad();
  return true;
}

void TBoundaryProblem::AfterBoundaryModelLoad() {
  BindBoundaryModel();
  // A geometry loaded later completes what cannot be found now.
  RestoreModelConnectionsLogged(true, fBoundaryModel);
  NotifyForms(WM_BOUNDARYLOADED);
  TProblemPlotObjects p = fPlotParameters->PlotObjects();
  if (NothingToPlot()) {
    p.Include(ppoBoundary);
  } else if (!fBoundaryModel->Boundaries().empty()) {
    p = p * TProblemPlotObjects{ppoGlobalSystem, ppoWorkingSpace, ppoBoundaryConditions};
    p.Include(ppoBoundary);
  }
  fPlotParameters->SetPlotObjects(p);
}

bool TBoundaryProblem::SaveBoundaryModelAs(const std::string& filename) {
  return CheckBoundaryModel() && SaveModelLogged(fBoundaryModel, filename);
}

bool TBoundaryProblem::SaveBoundaryModel() {
  return EnsureWorkingDirectory() && SaveBoundaryModelAs(GetModelFileName(TBoundaryModel::StaticClass()));
}

bool TBoundaryProblem::UnLoadBoundaryModel() {
  const bool ok = UnLoadModelLogged(GetModelFileName(TBoundaryModel::StaticClass()), fBoundaryModel);
  NotifyForms(WM_BOUNDARYUNLOADED);
  return ok;
}

bool TBoundaryProblem::DestroyBoundaryModel() {
  const bool ok = DestroyModelLogged(fBoundaryModel);
  NotifyForms(WM_BOUNDARYDESTROYED);
  return ok;
}

bool TBoundaryProblem::DestroyModels() {
  // A running pick focuses and unfocuses the objects it offers: it ends before they go.
  if (BoundarySelection().Objects() == &fTempBoundaryObjects) {
    BoundarySelection().CancelSelection();
    BoundarySelection().SetObjects(nullptr);
  }
  const bool base = TPhysicalProblem::DestroyModels();
  const bool boundary = DestroyBoundaryModel();
  return base && boundary;
}

Cardinal TBoundaryProblem::ModelChangedMessage(const TBaseModel* model) const {
  if (model == fBoundaryModel) return WM_BOUNDARYOBJECTCHANGED;
  return TPhysicalProblem::ModelChangedMessage(model);
}

std::vector<TBaseModel*> TBoundaryProblem::LoadedModels() const {
  std::vector<TBaseModel*> models = TPhysicalProblem::LoadedModels();
  if (fBoundaryModel) models.push_back(fBoundaryModel);
  return models;
}

bool TBoundaryProblem::ConnectDependentModels() {
  const bool result = TPhysicalProblem::ConnectDependentModels();
  if (fGeometryModel && fBoundaryModel) {
    fBoundaryModel->AssignGeometry(fGeometryModel);
    RestoreModelConnectionsLogged(true, fBoundaryModel);
  }
  return result;
}

bool TBoundaryProblem::DisconnectDependentModels() {
  const bool result = TPhysicalProblem::DisconnectDependentModels();
  if (fGeometryModel && fBoundaryModel) MergeModelConnectionsLogged(fBoundaryModel);
  return result;
}

bool TBoundaryProblem::LoadDependentModelFiles(std::vector<TBaseModel*>& loaded) {
  if (!TPhysicalProblem::LoadDependentModelFiles(loaded)) return false;
  if (fBoundaryModel || !FileExists(GetModelFileName(TBoundaryModel::StaticClass()))) return true;
  if (!LoadBoundaryModel()) return false;
  loaded.push_back(fBoundaryModel);
  return true;
}

void TBoundaryProblem::GeometryObjectsRemoving(const TGeomObjectArray& objects) {
  TPhysicalProblem::GeometryObjectsRemoving(objects);
  fMeshesOfRemoving.clear();
  if (!fBoundaryModel) return;
  // Read while the solids still exist: which meshes are theirs, on their faces or naming them. A
  // face that bounds a solid that stays keeps its mesh: that solid is traced through it. The faces of
  // the staying solids are gathered once, so that Destroy All costs a look-up per mesh, not a pass
  // over every pair of solids.
  const std::unordered_set<const TGeomObject*> removing(objects.begin(), objects.end());
  std::unordered_set<const TGeomObject*> facesOfStaying;
  TGeomObjectArray solids;
  if (fGeometryModel) fGeometryModel->GetBasicObjects(TGeomBasic::gbSolid, solids);
  for (TGeomObject* o : solids)
    if (const auto* other = AsClass<TBaseSolid>(o); other && !removing.count(o))
      for (int i = 0; i < other->SurfaceNumber(); ++i) facesOfStaying.insert(other->GetSurfaces(i));
  for (TGeomObject* o : objects)
    if (const auto* solid = AsClass<TBaseSolid>(o)) {
      TBoundaryArray sets;
      fBoundaryModel->GetBoundariesForSolid(solid, sets);
      for (TBaseBoundaryElements* b : sets)
        if (!b->Target() || !facesOfStaying.count(b->Target()))
          fMeshesOfRemoving.emplace_back(o, b);
        else
          fMeshesKeptOfRemoving.push_back(b);
    }
}

void TBoundaryProblem::GeometryObjectsRemoved(const TGeomObjectArray& objects) {
  TPhysicalProblem::GeometryObjectsRemoved(objects);
  std::vector<std::pair<const TGeomObject*, TBaseBoundaryElements*>> ofRemoving;
  ofRemoving.swap(fMeshesOfRemoving);
  TBoundaryArray kept;
  kept.swap(fMeshesKeptOfRemoving);
  if (!fBoundaryModel) return;
  // A kept mesh named the solid that went as its own: it names the one it bounds now.
  for (TBaseBoundaryElements* b : kept)
    if (std::find(fBoundaryModel->Boundaries().begin(), fBoundaryModel->Boundaries().end(), b) !=
        fBoundaryModel->Boundaries().end())
      b->LocateTargetSolid();
  // A mesh goes with the surface it lies on and with its solid, as sources and detectors go with
  // theirs: left behind it would be drawn, counted and saved covering nothing. The objects'
  // addresses are only compared: they may be freed already.
  TBoundaryArray gone = fBoundaryModel->BoundariesOn(objects);
  const std::unordered_set<const TGeomObject*> removed(objects.begin(), objects.end());
  std::unordered_set<const TBaseBoundaryElements*> listed(gone.begin(), gone.end());
  for (const auto& [object, set] : ofRemoving)
    if (removed.count(object) && listed.insert(set).second) gone.push_back(set);
  const int n = fBoundaryModel->RemoveBoundaries(gone);
  if (n <= 0) return;
  Information("Mesh for " + std::to_string(n) + " object(s) (" + SurfaceKind + ") deleted with the geometry object(s).");
  NotifyForms(WM_BOUNDARYOBJECTDELETED);
}

bool TBoundaryProblem::SaveAll() {
  const TWholeSave save(*this);
  bool ok = TPhysicalProblem::SaveAll();
  if (fBoundaryModel) ok = SaveBoundaryModel() && ok;
  return ok;
}

std::vector<TModelClass> TBoundaryProblem::ModelClasses() const {
  std::vector<TModelClass> classes = TPhysicalProblem::ModelClasses();
  classes.push_back(TBoundaryModel::StaticClass());
  return classes;
}

bool TBoundaryProblem::SaveModelsAs(const std::string& formerFile) {
  const bool inherited = TPhysicalProblem::SaveModelsAs(formerFile);
  const bool boundary = SaveOrCopyModel(TBoundaryModel::StaticClass(), fBoundaryModel != nullptr,
                                        [this] { return SaveBoundaryModel(); }, formerFile);
  return inherited && boundary;
}

// ---------------------------------------------------------------------------------------------
// Mesh commands

namespace {

// Adds a line to a text of lines; an empty line adds nothing.
void AppendTextLine(std::string& text, const std::string& line) {
  if (line.empty()) return;
  if (!text.empty()) text += "\r";
  text += line;
}

}  // namespace

void TBoundaryProblem::AfterMeshCreated() {
  TProblemPlotObjects p = fPlotParameters->PlotObjects();
  p.Exclude(ppoGeometry);
  p.Include(ppoBoundary);
  fPlotParameters->SetPlotObjects(p);
  NotifyForms(WM_BOUNDARYADDED);
}

bool TBoundaryProblem::MeshCountLogged(int n, const std::string& errors, const std::string& success,
                                       const std::string& warningHead, const std::string& failure, bool created) {
  if (n > 0) {
    if (created) AfterMeshCreated();
    Information(success);
    if (!errors.empty()) Warning(warningHead + errors);
    return true;
  }
  Error(WithErrors(failure, errors));
  return false;
}

bool TBoundaryProblem::CreateSurfaceMesh(const std::string& TargetName, const std::string& ElementType,
                                         const std::string& MeshUnit, const std::string& sd1, const std::string& sd2,
                                         const std::string& sd3, const std::string& sd4, const std::string& sr1,
                                         const std::string& sr2, const std::string& sr3, const std::string& sr4) {
  const TFirstErrorRecord record(*this, fMeshRefusal);
  if (!CheckBoundaryModel()) return false;
  std::string errors;
  TBaseSurfaceBoundaryElements* object = fBoundaryModel->CreateSurfaceMesh(TargetName, ElementType, MeshUnit, sd1, sd2,
                                                                           sd3, sd4, sr1, sr2, sr3, sr4, errors);
  if (!object) {
    Error(WithErrors("Could not create mesh for (" + SurfaceKind + ") \"" + TargetName + "\"" +
                         MeshFormulas(MeshUnit, sd1, sd2, sr1, sr2, sr3, sr4),
                     errors));
    return false;
  }
  AfterMeshCreated();
  Information("Mesh for (" + SurfaceKind + ") \"" + TargetName + "\" created:" + GetObjectDisplayTitle(object, true) +
              "\r" + object->Information());
  if (!errors.empty()) Warning("But error(s) occured:\r" + errors);
  return true;
}

bool TBoundaryProblem::SelectedMeshLogged(const std::string& title, const std::string& noun, const std::string& by,
                                          const std::function<int(TBoundaryModel&, std::string&)>& mesh,
                                          bool solids) {
  const TFirstErrorRecord record(*this, fMeshRefusal);
  if (!CheckBoundaryModel()) return false;
  // The mesh commands deselect what they meshed: the solids asked for are known only before.
  std::vector<const TBaseSolid*> asked;
  if (solids && fGeometryModel) {
    TGeomObjectArray all;
    fGeometryModel->GetBasicObjects(TGeomBasic::gbSolid, all);
    for (TGeomObject* o : all)
      if (o->Selected()) asked.push_back(static_cast<const TBaseSolid*>(o));
  }
  std::string errors;
  const int n = mesh(*fBoundaryModel, errors);
  const bool made =
      MeshCountLogged(n, errors, title + " for " + std::to_string(n) + " object(s) (" + SurfaceKind + ") created.",
                      "But error(s) occured during mesh :\r",
                      "Could not create " + noun + " for selected objects (" + SurfaceKind + ")" + by, true);
  if (!made) return false;
  // What was meshed is kept; what was not, or does not close its solid, is named.
  std::string unmeshed;
  for (const std::string& line : fBoundaryModel->Unmeshed()) AppendTextLine(unmeshed, "(" + SurfaceKind + ") " + line);
  for (const TBaseSolid* solid : asked) {
    TBoundaryArray sets;
    fBoundaryModel->GetBoundariesForSolid(solid, sets);
    AppendTextLine(unmeshed, SolidBoundaryFault(*solid, sets));
  }
  if (!unmeshed.empty()) Error("Could not give every object asked for a mesh that covers it:\r" + unmeshed);
  return true;
}

bool TBoundaryProblem::CreateSelectedSurfaceMesh(const std::string& ElementType, const std::string& MeshUnit,
                                                 const std::string& sd1, const std::string& sd2,
                                                 const std::string& sd3, const std::string& sd4,
                                                 const std::string& sr1, const std::string& sr2,
                                                 const std::string& sr3, const std::string& sr4) {
  return SelectedMeshLogged("Mesh", "mesh", MeshFormulas(MeshUnit, sd1, sd2, sr1, sr2, sr3, sr4),
                            [&](TBoundaryModel& model, std::string& errors) {
                              return model.CreateSelectedSurfaceMesh(ElementType, MeshUnit, sd1, sd2, sd3, sd4, sr1,
                                                                     sr2, sr3, sr4, errors);
                            });
}

bool TBoundaryProblem::CreateSelectedSolidsSurfaceMesh(const std::string& ElementType, const std::string& MeshUnit,
                                                       const std::string& sd1, const std::string& sd2,
                                                       const std::string& sd3, const std::string& sd4,
                                                       const std::string& sr1, const std::string& sr2,
                                                       const std::string& sr3, const std::string& sr4) {
  return SelectedMeshLogged("Mesh", "mesh", MeshFormulas(MeshUnit, sd1, sd2, sr1, sr2, sr3, sr4),
                            [&](TBoundaryModel& model, std::string& errors) {
                              return model.CreateSelectedSolidsSurfaceMesh(ElementType, MeshUnit, sd1, sd2, sd3, sd4,
                                                                           sr1, sr2, sr3, sr4, errors);
                            },
                            true);
}

bool TBoundaryProblem::CreateSelectedSurfaceUniformMesh(const std::string& ElementType, const std::string& MeshUnit,
                                                        const std::string& totalelementcount) {
  return SelectedMeshLogged("Uniform Mesh", "uniform mesh", " by " + totalelementcount + " " + MeshUnit,
                            [&](TBoundaryModel& model, std::string& errors) {
                              return model.CreateSelectedSurfaceUniformMesh(ElementType, MeshUnit, totalelementcount,
                                                                            errors);
                            });
}

bool TBoundaryProblem::CreateSelectedSolidsUniformSurfaceMesh(const std::string& ElementType,
                                                              const std::string& MeshUnit,
                                                              const std::string& totalelementcount) {
  return SelectedMeshLogged("Uniform Mesh", "uniform mesh", " by " + totalelementcount + " " + MeshUnit,
                            [&](TBoundaryModel& model, std::string& errors) {
                              return model.CreateSelectedSolidsUniformSurfaceMesh(ElementType, MeshUnit,
                                                                                  totalelementcount, errors);
                            },
                            true);
}

bool TBoundaryProblem::CreateSelectedSurfaceZeroCurvatureMesh(const std::string& ElementType,
                                                              const std::string& MeshUnit,
                                                              const std::string& curveelementcount) {
  return SelectedMeshLogged("Zero curvature Mesh", "zero curvature mesh", " by " + curveelementcount + " " + MeshUnit,
                            [&](TBoundaryModel& model, std::string& errors) {
                              return model.CreateSelectedSurfaceZeroCurvatureMesh(ElementType, MeshUnit,
                                                                                  curveelementcount, errors);
                            });
}

bool TBoundaryProblem::CreateSelectedSolidsZeroCurvatureSurfaceMesh(const std::string& ElementType,
                                                                    const std::string& MeshUnit,
                                                                    const std::string& curveelementcount) {
  return SelectedMeshLogged("Zero curvature Mesh", "zero curvature mesh", " by " + curveelementcount + " " + MeshUnit,
                            [&](TBoundaryModel& model, std::string& errors) {
                              return model.CreateSelectedSolidsZeroCurvatureSurfaceMesh(ElementType, MeshUnit,
                                                                                        curveelementcount, errors);
                            },
                            true);
}

bool TBoundaryProblem::RefreshSurfaceMesh(bool forall) {
  if (!CheckBoundaryModel()) return false;
  std::string errors;
  const int n =
      forall ? fBoundaryModel->RefreshAllSurfaceMesh(errors) : fBoundaryModel->RefreshSelectedSurfaceMesh(errors);
  // A refresh changes nothing the forms show of the model's contents: no notification.
  return MeshCountLogged(n, errors, "Mesh for " + std::to_string(n) + " object(s) (" + SurfaceKind + ") refreshed.",
                         "But error(s) occured during refreshing :\r",
                         "Could not refresh mesh for selected objects (" + SurfaceKind + ")" + ".", false);
}

bool TBoundaryProblem::RemovedLogged(int n, const std::string& errors) {
  if (n > 0) NotifyForms(WM_BOUNDARYOBJECTDELETED);
  return MeshCountLogged(n, errors, "Mesh for " + std::to_string(n) + " object(s) (" + SurfaceKind + ") removed.",
                         "But error(s) occured during removing :\r",
                         "Could not remove mesh for selected objects (" + SurfaceKind + ")" + ".", false);
}

bool TBoundaryProblem::RemoveSurfaceMesh(bool forall) {
  if (!CheckBoundaryModel()) return false;
  std::string errors;
  const int n =
      forall ? fBoundaryModel->RemoveAllSurfaceMesh(errors) : fBoundaryModel->RemoveSelectedSurfaceMesh(errors);
  return RemovedLogged(n, errors);
}

bool TBoundaryProblem::RemoveDisconnectedSurfaceMesh() {
  if (!CheckBoundaryModel()) return false;
  std::string errors;
  return RemovedLogged(fBoundaryModel->RemoveDisconnectedSurfaceMesh(errors), errors);
}

bool TBoundaryProblem::IncreaseSelectedSurfaceMesh(const std::string& ratio) {
  const TFirstErrorRecord record(*this, fMeshRefusal);
  if (!CheckBoundaryModel()) return false;
  const std::string failure = "Could not increase mesh for selected objects.";
  std::string description;
  if (fTranslator->FindError(ratio, description)) {
    Error(description);
    return false;
  }
  TFloat value = 0;
  try {
    value = fTranslator->CalculateValue(ratio);
  } catch (const std::exception& e) {
    // An arithmetic fault of the evaluation is a faulty ratio like any other.
    Error(e.what());
    return false;
  }
  // Refused before any mesh is touched, so that every selected mesh stays as it was.
  if (!(std::isfinite(value) && value > 0)) {
    Error(failure + "\rThe ratio must be a finite number above 0.");
    return false;
  }
  std::string errors;
  const int n = fBoundaryModel->IncreaseSelectedSurfaceMesh(value, errors);
  if (n > 0) {
    NotifyForms(WM_BOUNDARYOBJECTCHANGED);
    const std::string success = "Mesh for " + std::to_string(n) + " object(s) increased by " + ratio + ".";
    Information(success);
    if (!errors.empty()) {
      const std::string warning = "But error(s) occured during increasing :\r" + errors;
      Warning(warning);
      // The meshes kept are told where the ratio was typed, since the log may be hidden.
      fMeshRefusal = success + "\r" + warning;
    }
    return true;
  }
  Error(failure + "\r" + errors);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Picking and selection

int TBoundaryProblem::GetBoundaryObjects(TBoundaryBasic basic, TBoundaryArray& items,
                                         TVisualizeProcedure& visualize) const {
  items.clear();
  visualize = nullptr;
  if (!fBoundaryModel) return 0;
  visualize = fBoundaryModel->GetBasicObjectVisualization();
  return fBoundaryModel->GetBasicObjects(basic, items);
}

int TBoundaryProblem::GetBoundaryBasicNumber(TBoundaryBasic basic) const {
  TBoundaryArray items;
  TVisualizeProcedure visualize;
  return GetBoundaryObjects(basic, items, visualize);
}

bool TBoundaryProblem::CancelBoundarySelection() {
  if (!fBoundaryModel) return false;
  BoundarySelection().CancelSelection();
  return true;
}

template <class Begin>
bool TBoundaryProblem::BeginBoundaryPick(TBoundaryBasic basic, Begin begin) {
  TBoundaryArray items;
  TVisualizeProcedure visualize;
  GetBoundaryObjects(basic, items, visualize);
  fTempBoundaryObjects.assign(items.begin(), items.end());
  if (!fTempBoundaryObjects.empty()) {
    BoundarySelection().SetObjects(&fTempBoundaryObjects);
    begin(BoundarySelection());
  }
  return false;
}

bool TBoundaryProblem::BeginBoundaryBasicInfoPick(TBoundaryBasic basic) {
  return BeginBoundaryPick(basic, [](TGeomSelection& s) { s.BeginBasicInfoPick(TGeomBasic::gbBase); });
}

bool TBoundaryProblem::BeginBoundaryBasicSelection(TBoundaryBasic basic, bool selectvalue) {
  return BeginBoundaryPick(basic, [this, selectvalue](TGeomSelection& s) {
    s.BeginBasicSelectPick(TGeomBasic::gbBase, selectvalue,
                           [this](bool value, TObject*& object) { return BoundaryPickSelect(value, object); });
  });
}

bool TBoundaryProblem::BeginBoundaryBasicUserPick(TBoundaryBasic basic, std::function<bool(TObject*)> method) {
  return BeginBoundaryPick(basic, [&method](TGeomSelection& s) {
    s.BeginBasicUserPick(TGeomBasic::gbBase, std::move(method));
  });
}

TBeginPickMethod TBoundaryProblem::GetBoundaryPickFuncion(TBoundaryBasic basic) {
  switch (basic) {
    case bbBase:
      return [this](bool selectvalue) { return BeginPickBoundaryObjects(selectvalue); };
    case bbLineBoundary:
      return [this](bool selectvalue) { return BeginPickLineBoundaries(selectvalue); };
    case bbSurfaceBoundary:
      return [this](bool selectvalue) { return BeginPickSurfaceBoundaries(selectvalue); };
    default:
      return {};
  }
}

bool TBoundaryProblem::BoundaryPickSelect(bool selectvalue, TObject* object) {
  if (!CheckBoundaryModel()) return false;
  auto* geom = AsClass<TGeomObject>(object);
  TBoundaryBasic basic = bbBase;
  if (!geom || !fBoundaryModel->FindObject(geom, basic)) {
    Error("Could not " + SelectedText(selectvalue) + "boundary object." + "\r" + "Object not found " +
          GetObjectTitle(object));
    return false;
  }
  if (geom->Selected() == selectvalue) return false;
  geom->SetSelected(selectvalue);
  Information("One boundary object (" + BoundaryKind(basic) + ") " + "(" + GetObjectName(object) + ") " +
              SelectedText(selectvalue) + ".");
  NotifyForms(WM_BOUNDARYSELECTED);
  return true;
}

int TBoundaryProblem::SelectingBoundaries(TBoundaryBasic basic) {
  if (!CheckBoundaryModel()) return -1;
  int done = 0, undone = 0;
  const int count = fBoundaryModel->SelectingObjects(basic, done, undone, GetBoundaryPickFuncion(basic));
  if (count >= 0) {
    Information("(" + BoundaryKind(basic) + ") boundary object(s): " + std::to_string(done) + "-selected, " +
                std::to_string(undone) + "-unselected, " + std::to_string(count) + "-remain selected.");
    NotifyForms(WM_BOUNDARYSELECTED);
  }
  return count;
}

int TBoundaryProblem::BoundariesDialogLogged(TBoundaryBasic basic, bool remove) {
  if (!CheckBoundaryModel()) return -1;
  int done = 0, undone = 0;
  const int selected = fBoundaryModel->SelectingObjects(basic, done, undone, TBeginPickMethod());
  if (selected < 0) return selected;
  std::string errors;
  const int count =
      remove ? fBoundaryModel->RemoveSelectedBoundaries(errors) : fBoundaryModel->RefreshSelectedBoundaries(errors);
  const std::string what = " Boundary object(s) (" + BoundaryKind(basic) + ")";
  if (count != 0) {
    NotifyForms(remove ? WM_BOUNDARYOBJECTDELETED : WM_BOUNDARYOBJECTCHANGED);
    Information(std::to_string(count) + what + (remove ? " removed." : " refreshed."));
    if (!errors.empty()) Warning("But errors occured \r" + errors);
  } else {
    Error(remove ? "Could not remove Boundary object(s) (" + BoundaryKind(basic) + ")"
                 : "Could not refresh Boundary objects (" + BoundaryKind(basic) + ")");
    if (!errors.empty()) Error(errors);
  }
  return count;
}

int TBoundaryProblem::RefreshingBoundaries(TBoundaryBasic basic) { return BoundariesDialogLogged(basic, false); }

int TBoundaryProblem::RemovingBoundaries(TBoundaryBasic basic) { return BoundariesDialogLogged(basic, true); }

int TBoundaryProblem::SelectedBoundaryNumber() const {
  return fBoundaryModel ? fBoundaryModel->SelectedObjectsNumber(bbBase) : 0;
}

TStringArray TBoundaryProblem::SelectedBoundaryDetails() const {
  if (!fBoundaryModel || fBoundaryModel->Boundaries().empty()) return {};
  const TBoundaryArray& all = fBoundaryModel->Boundaries();
  return GetSelectedObjectsDetails(TGeomObjectArray(all.begin(), all.end()));
}

TBoundaryArray TBoundaryProblem::GetSolidBoundaries(const TBaseSolid* solid) {
  TBoundaryArray boundaries;
  if (CheckBoundaryModel()) fBoundaryModel->GetBoundariesForSolid(solid, boundaries);
  return boundaries;
}

std::string TBoundaryProblem::GetBoundaryModelStatistics() {
  return CheckBoundaryModel() ? fBoundaryModel->Statistics() : std::string();
}

void TBoundaryProblem::SetBoundaryDescription(const std::string& BoundaryName, const std::string& BoundaryDscrs) {
  SetModelDescription("Boundary", BoundaryName, BoundaryDscrs, fBoundaryModel);
}

bool TBoundaryProblem::SetBoundaryModelBasicObjectProperty(const std::string& ObjectName,
                                                           const std::string& PropertyName,
                                                           const std::string& PropertyValue) {
  return CheckBoundaryModel() && SetModelObjectProperty(fBoundaryModel, ObjectName, PropertyName, PropertyValue);
}

// ---------------------------------------------------------------------------------------------
// Drawing

bool TBoundaryProblem::NothingToPlot() {
  if (!TPhysicalProblem::NothingToPlot()) return false;
  const TProblemPlotObjects p = fPlotParameters->PlotObjects();
  return !(p.Contains(ppoBoundary) || p.Contains(ppoBoundaryConditions)) || !fBoundaryModel ||
         fBoundaryModel->Boundaries().empty();
}

void TBoundaryProblem::PlotModels(TProblemPlotParameters* parameters) {
  TPhysicalProblem::PlotModels(parameters);
  if (!fBoundaryModel || !parameters) return;
  const TProblemPlotObjects p = parameters->PlotObjects();
  if (p.Contains(ppoBoundary)) fBoundaryModel->Plot();
  if (p.Contains(ppoBoundaryConditions)) fBoundaryModel->PlotConditions();
}

void TBoundaryProblem::PlotModelsAfterAll() {
  TPhysicalProblem::PlotModelsAfterAll();
  if (fBoundaryModel) fBoundaryModel->PlotAfterAll();
}

TBoundingBox TBoundaryProblem::GetAABB(TProblemPlotParameters* parameters) const {
  TBoundingBox box = TPhysicalProblem::GetAABB(parameters);
  const TProblemPlotObjects p = parameters ? parameters->PlotObjects() : TProblemPlotObjects{};
  const bool geometryCounts = fGeometryModel && p.Contains(ppoGeometry);
  if (!geometryCounts && fBoundaryModel && (p.Contains(ppoBoundary) || p.Contains(ppoBoundaryConditions)))
    box = UniteBoundingBoxes(box, fBoundaryModel->CalculateBoundingBox());
  return box;
}

}  // namespace veltra
