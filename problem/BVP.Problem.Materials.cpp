// The problem's material list, the names and descriptions of its models, and setting one property
// of one named model object from its text. Nothing here notifies the forms: the dialogs that call
// these refresh themselves.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BVP.Problem.h"
#include "ClassUtils.h"
#include "Log.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Result.h"
#include "Physics.Materials.h"
#include "Geometry.Solids.h"
#include "TextBlockFiles.h"
#include "TextUtils.h"

namespace veltra {

namespace {

// Stands for "no value" in model names and descriptions.
constexpr const char* NoValue = "_NAD_";

using TMaterialRenames = std::vector<std::pair<std::string, std::string>>;

// Gives every solid of the geometry that names a renamed material the new name, renames followed in
// order; one line per solid that took one.
TStringArray RenameSolidMaterials(const TGeometryModel& geometry, const TMaterialRenames& renames) {
  // The cast below is unchecked, so it relies on the gbSolid list holding nothing but TBaseSolid
  // objects.
  TGeomObjectArray solids;
  geometry.GetBasicObjects(TGeomBasic::gbSolid, solids);
  TStringArray lines;
  // The renames form the outer loop so that they chain: with A to B followed by B to C, a solid of
  // A becomes B in the first round and C in the second, and adds a line for each step. With the
  // loops or the order of the pairs turned round, a chain could stop halfway.
  for (const auto& [from, to] : renames)
    for (TGeomObject* o : solids) {
      auto* solid = static_cast<TBaseSolid*>(o);
      if (solid->MaterialName() != from) continue;
      solid->FollowMaterialRename(to);
      lines.push_back("Solid " + Quoted(solid->Name()) + " takes the new name " + Quoted(to) + " of its material " +
                      Quoted(from) + ".");
    }
  return lines;
}

// The names of the solids of the geometry whose material name passes the test.
TStringArray SolidNamesWhere(const TGeometryModel& geometry, const std::function<bool(const std::string&)>& test) {
  // Names come back in the order of the model's list, and two solids that share a name both
  // appear.
  TGeomObjectArray solids;
  geometry.GetBasicObjects(TGeomBasic::gbSolid, solids);
  TStringArray names;
  for (TGeomObject* o : solids)
    if (test(static_cast<TBaseSolid*>(o)->MaterialName())) names.push_back(o->Name());
  return names;
}

}  // namespace

// A null material takes the same error path as one the model refuses, so the log tells of both.
// This method does not free m when it fails.
bool TPhysicalProblem::AddMaterial(TBaseMaterial* m) {
  if (!EnsureMaterialModel()) return false;
  std::string errors;
  bool ok = false;
  if (!m)
    errors = "Material not Assigned.";
  else
    ok = fMaterialModel->AddMaterial(m, errors);
  if (!ok) {
    Error("Could not Add Material: \r" + errors);
    return false;
  }
  Information("Material created : " + GetObjectTitle(m) + "\r" + m->Information());
  // The model can accept the material and still fill the error text, so the text alone does not
  // mean failure.
  if (!errors.empty()) Warning("But error(s) occured : \r" + errors);
  // The stored names must take in the new material now. If it were missing from them, a later
  // rename of it would go unnoticed and its solids would keep the former name.
  RememberMaterialNames();
  NotifyModelChanged(fMaterialModel);
  return true;
}

// The vector is the caller's own copy, but its pointers lead to the model's materials and dangle
// once a material is deleted.
std::vector<TBaseMaterial*> TPhysicalProblem::GetMaterials() {
  if (!EnsureMaterialModel()) return {};
  return fMaterialModel->MaterialList();
}

bool TPhysicalProblem::DeleteMaterial(const std::string& aName) {
  if (!EnsureMaterialModel()) return false;
  return DeleteMaterialLogged(aName, [&](std::string& errors) { return fMaterialModel->DeleteMaterial(aName, errors); });
}

// A null pointer is passed on to the model with an empty name for the log; the model decides what
// to answer.
bool TPhysicalProblem::DeleteMaterial(const TBaseMaterial* m) {
  if (!EnsureMaterialModel()) return false;
  // A copy: the deletion frees the material before the log names it.
  const std::string name = m ? m->Name() : std::string();
  return DeleteMaterialLogged(name, [&](std::string& errors) { return fMaterialModel->DeleteMaterial(m, errors); });
}

// Both DeleteMaterial overloads end here, differing just in the call wrapped in remove. The name
// is read after remove has run, so it must not refer to text held inside the material being freed.
bool TPhysicalProblem::DeleteMaterialLogged(const std::string& aName,
                                            const std::function<bool(std::string& errors)>& remove) {
  std::string errors;
  if (!remove(errors)) {
    Error("Could not delete material \"" + aName + "\"" + "\r" + errors);
    return false;
  }
  Information("Material deleted \"" + aName + "\".");
  if (!errors.empty()) Warning("But error(s) occured :\r" + errors);
  // Dropping the freed address matters: a material created later could get the same address, and
  // FollowEditedMaterialNames would then take it for the deleted one under a new name.
  RememberMaterialNames();
  NotifyModelChanged(fMaterialModel);
  return true;
}

bool TPhysicalProblem::ClearMaterialModel() {
  if (!EnsureMaterialModel()) return false;
  std::string errors;
  if (fMaterialModel->DestroyAllObjects(errors)) {
    Information("Material model cleared.");
    if (!errors.empty()) Warning("But error(s) occured :\r" + errors);
  } else {
    Error("Could not clear Material model.\r" + errors);
  }
  // The stored names are rebuilt and the forms told on both branches, so neither goes on with the
  // former list after a clear that failed.
  RememberMaterialNames();
  NotifyModelChanged(fMaterialModel);
  return true;
}

// The solids take the new names before the material notification goes out, so a form that redraws
// on it finds both models in agreement.
void TPhysicalProblem::MaterialModelEdited() {
  FollowEditedMaterialNames();
  if (fMaterialModel) NotifyModelChanged(fMaterialModel);
}

// Each address is paired with the name its material has now, which is what
// FollowEditedMaterialNames later compares with. The pairs own nothing and go stale whenever the
// list changes, so adding, deleting, clearing and loading end with this call.
void TPhysicalProblem::RememberMaterialNames() {
  fMaterialNames.clear();
  if (!fMaterialModel) return;
  for (const TBaseMaterial* m : fMaterialModel->MaterialList())
    if (m) fMaterialNames.emplace_back(m, m->Name());
}

void TPhysicalProblem::FollowEditedMaterialNames() {
  // Edits are found by comparison, not reported by the editor: a material stored as "Steel" that
  // now answers "Iron" gives the pair Steel, Iron. The search must stand before the call of Name,
  // because a stored address may belong to a material already freed.
  std::vector<std::pair<std::string, std::string>> renames;
  if (fMaterialModel) {
    const TMaterials& now = fMaterialModel->MaterialList();
    // Only addresses of materials that are still in the model are followed to their names.
    for (const auto& [m, old] : fMaterialNames)
      if (std::find(now.begin(), now.end(), m) != now.end() && m->Name() != old) renames.emplace_back(old, m->Name());
  }
  // The false marks these renames as edits, so their lines go to the log but not into the notes
  // about reading.
  FollowMaterialRenames(renames, false);
  RememberMaterialNames();
}

// The model must already be set, as it is used here without a test. The names stored before the
// load belong to the former list, so they are replaced and not compared; the renames come from the
// repairs the model made to its stored names.
void TPhysicalProblem::AfterMaterialModelLoad() {
  BindMaterialModel();
  FollowMaterialRenames(fMaterialModel->StoredNamesRepaired(), true);
  RememberMaterialNames();
}

void TPhysicalProblem::FollowMaterialRenames(const std::vector<std::pair<std::string, std::string>>& renames,
                                             bool read) {
  if (renames.empty()) return;
  // Without a loaded geometry the pairs are queued at the end, which keeps chains in order. The
  // read mark sticks: one batch that came from reading marks the whole queue, even if edits are
  // added later.
  if (!fGeometryModel) {
    fPendingMaterialRenames.insert(fPendingMaterialRenames.end(), renames.begin(), renames.end());
    fPendingRenamesRead = fPendingRenamesRead || read;
    return;
  }
  std::string lines;
  for (const std::string& line : RenameSolidMaterials(*fGeometryModel, renames)) {
    Information(line);
    lines += (lines.empty() ? "" : "\r") + line;
  }
  // If no solid used a renamed material the geometry has not changed, so no notification is sent.
  if (lines.empty()) return;
  if (read) fReadNotes += (fReadNotes.empty() ? "" : "\r") + lines;
  NotifyModelChanged(fGeometryModel);
}

// Lends the geometry of the file to the callback as a temporary model, without touching the loaded
// one. A missing file gives true although the callback did not run, so callers must start from a
// sensible empty result. The callback must neither keep the reference nor destroy the model, since
// it is destroyed here afterwards.
bool TPhysicalProblem::WithStoredGeometry(const std::function<bool(TGeometryModel& geometry)>& use,
                                          std::string& errors) const {
  const std::string file = GetModelFileName(TGeometryModel::StaticClass());
  if (!FileExists(file)) return true;
  TBaseModel* model = nullptr;
  if (!TBaseModel::LoadModelFromFile(file, model, errors) || !model) return false;
  bool ok = false;
  if (auto* geometry = AsClass<TGeometryModel>(model)) {
    geometry->SetWorkingSpace(fWorkingSpace);
    geometry->SetTranslator(fTranslator);
    // A link that does not restore stays as it was read, as at an ordinary load.
    std::string unrestored;
    if (geometry->NeedRestoreConnections()) geometry->RestoreConnections(false, unrestored);
    ok = use(*geometry);
  } else {
    errors += (errors.empty() ? "" : "\r") + std::string("The file holds no geometry model.");
  }
  // Text from the destruction is kept apart, so the caller's errors tell of the load and the
  // callback alone.
  std::string ignored;
  TBaseModel::DestroyModel(model, ignored);
  return ok;
}

// True also covers the cases with nothing to do here: a loaded geometry, an empty queue or no
// file. In the last case the queue is kept.
bool TPhysicalProblem::FollowPendingRenamesInGeometryFile() {
  if (fGeometryModel || fPendingMaterialRenames.empty()) return true;
  const std::string file = GetModelFileName(TGeometryModel::StaticClass());
  // No stored geometry names a material: the renames wait for whatever geometry is loaded next.
  if (!FileExists(file)) return true;
  TStringArray lines;
  std::string errors;
  const bool ok = WithStoredGeometry(
      [&](TGeometryModel& geometry) {
        lines = RenameSolidMaterials(geometry, fPendingMaterialRenames);
        // When no solid of the file took a new name, the file is left unwritten, yet this counts
        // as success and the queue is emptied below.
        if (lines.empty()) return true;
        TBaseModel* model = &geometry;
        return TBaseModel::UnLoadModel(true, false, file, model, errors);
      },
      errors);
  // The queue survives a failure, so a later call can try again. The collected lines are dropped,
  // as they would report names the file did not get.
  if (!ok) {
    StoreListError("Could not give the solids of the geometry file " + Quoted(file) +
                       " the new names of their materials; the geometry keeps the former names until it is loaded.",
                   errors);
    return false;
  }
  for (const std::string& line : lines) Information(line + " (" + file + ")");
  fPendingMaterialRenames.clear();
  fPendingRenamesRead = false;
  return true;
}

TStringArray TPhysicalProblem::SolidsWhoseMaterial(const std::function<bool(const std::string&)>& test) const {
  // The geometry in memory wins over the file, which may be older than the edits made since.
  if (fGeometryModel) return SolidNamesWhere(*fGeometryModel, test);
  // A geometry that does not read names no solid here; its load tells why.
  TStringArray names;
  std::string errors;
  WithStoredGeometry(
      [&](TGeometryModel& geometry) {
        // A solid of the file is made of the material under the name it takes once the renames
        // waiting for the geometry are followed.
        RenameSolidMaterials(geometry, fPendingMaterialRenames);
        // With Steel to Iron still waiting, a solid stored under "Steel" is found by a test for
        // "Iron" and not by one for "Steel". The renames touch the temporary model alone: neither
        // the file nor the queue changes.
        names = SolidNamesWhere(geometry, test);
        return true;
      },
      errors);
  return names;
}

TStringArray TPhysicalProblem::SolidsMadeOf(const std::string& material) const {
  return SolidsWhoseMaterial([&material](const std::string& name) { return name == material; });
}

void TPhysicalProblem::GetMaterialModelDescription(std::string& name, std::string& dscrs) {
  // Both outputs are set before the model is asked for, so a caller without one gets the marker
  // that SetModelDescription recognises.
  name = NoValue;
  dscrs = NoValue;
  if (!EnsureMaterialModel()) return;
  name = fMaterialModel->Name();
  dscrs = fMaterialModel->Description();
}

void TPhysicalProblem::SetMaterialModelDescription(const std::string& name, const std::string& dscrs) {
  // The answer is ignored on purpose of the next call, which deals with a null model itself.
  EnsureMaterialModel();
  SetModelDescription("Material", name, dscrs, fMaterialModel);
}

void TPhysicalProblem::SetGeometryDescription(const std::string& GeometryName, const std::string& GeometryDscrs) {
  SetModelDescription("Geometry", GeometryName, GeometryDscrs, fGeometryModel);
}

void TPhysicalProblem::SetResultDescription(const std::string& ResultName, const std::string& ResultDscrs) {
  SetModelDescription("Result", ResultName, ResultDscrs, fResultModel);
}

void TPhysicalProblem::SetModelDescription(const std::string& kind, const std::string& name,
                                           const std::string& description, TBaseModel* model) {
  if (!model) {
    // A name equal to the marker is what a dialog gets back when there was no model, so returning
    // it unchanged stays silent. Another name, say "Plates", draws the warning because the user's
    // text is lost.
    if (name != NoValue) Warning(kind + " Model not assigned " + "\r" + "Could not set model description.");
    return;
  }
  if (model->Name() == name && model->Description() == description) return;
  // The former name is taken before SetName, or the log line would show the new name on both
  // sides.
  const std::string old = model->NameAndType();
  model->SetName(name);
  model->SetDescription(description);
  Information("Model " + old + " renamed as \"" + name + "\"." + "\r" + description);
  NotifyModelChanged(model);
}

bool TPhysicalProblem::SetModelObjectProperty(TBaseModel* model, const std::string& ObjectName,
                                              const std::string& PropertyName, const std::string& PropertyValue) {
  // A null model fails without a log line; a refused value is logged with the model, object,
  // property and text.
  if (!model) return false;
  const std::string desc = "Model=" + model->NameAndType() + " Object=" + ObjectName + " Property=" + PropertyName +
                           " Value=" + PropertyValue;
  std::string errors;
  if (!model->SetBasicObjectProperty(ObjectName, PropertyName, PropertyValue, errors)) {
    Error("Could not set Model basic object property:\r" + desc + "\r" + errors);
    return false;
  }
  Information("Model basic object property set:\r" + desc);
  if (!errors.empty()) Warning("But error(s) occured: " + errors);
  NotifyModelChanged(model);
  return true;
}

bool TPhysicalProblem::SetMaterialModelBasicObjectProperty(const std::string& ObjectName,
                                                           const std::string& PropertyName,
                                                           const std::string& PropertyValue) {
  if (!EnsureMaterialModel() || !SetModelObjectProperty(fMaterialModel, ObjectName, PropertyName, PropertyValue))
    return false;
  // The property set may have been a material's name, so the solids must follow it. The material
  // notification has already gone out by now; the geometry sends its own if a solid took a new
  // name.
  FollowEditedMaterialNames();
  return true;
}

bool TPhysicalProblem::SetGeometryModelBasicObjectProperty(const std::string& ObjectName,
                                                           const std::string& PropertyName,
                                                           const std::string& PropertyValue) {
  // The check stands first so that a missing geometry model ends the call before the pointer is
  // used.
  return CheckGeometryModel() && SetModelObjectProperty(fGeometryModel, ObjectName, PropertyName, PropertyValue);
}

bool TPhysicalProblem::SetResultModelBasicObjectProperty(const std::string& ObjectName,
                                                         const std::string& PropertyName,
                                                         const std::string& PropertyValue) {
  return CheckResultModel() && SetModelObjectProperty(fResultModel, ObjectName, PropertyName, PropertyValue);
}

}  // namespace veltra
