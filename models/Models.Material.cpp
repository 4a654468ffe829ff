#include "Models.Material.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ClassUtils.h"
#include "IO.Untyped.h"
#include "ObjectNames.h"
#include "Physics.Materials.Assembly.h"
#include "TextUtils.h"

namespace veltra {

int FindMaterialIndex(const std::string& name, const TMaterials& materials) {
  for (std::size_t i = 0; i < materials.size(); ++i)
    if (materials[i] && materials[i]->Name() == name) return int(i);
  return -1;
}

TMaterialModel::~TMaterialModel() {
  for (TBaseMaterial* m : fMaterials) delete m;
}

bool TMaterialModel::ReadObjects(TUntypedDataIO& untyped) {
  TObjectArray objects;
  const bool ok = TUntypedDataIO::TryReadObjectsByClass(untyped, FindMaterialClass, false, objects);
  // The lookup answers material classes only; what was read before a failure is kept so that
  // the model frees it.
  for (TObject* o : objects)
    if (o) Take(static_cast<TBaseMaterial*>(o));
  if (!ok) return false;
  RepairStoredNames(untyped);
  return true;
}

void TMaterialModel::RepairStoredNames(TUntypedDataIO& untyped) {
  // Solids name their material, so of two materials of one name the second could never be
  // reached: an older release let a material take an empty name, another's name or one padded with
  // blanks. The first material of a sound name keeps it; every other gets the nearest free one
  // ("NaI (2)"), and the open names the repair.
  // The names that stand are gathered first, in one pass, so that thousands of one name repair in
  // linear time.
  // A solid found its material by the exact stored name, the first material of it: a repair of that
  // one is kept for the solids to follow.
  TObjectNameRepair names;
  std::vector<std::string> stored(fMaterials.size());
  for (std::size_t i = 0; i < fMaterials.size(); ++i) stored[i] = fMaterials[i]->Name();
  const std::vector<std::string> given = RepairReadNames(
      untyped, names, std::vector<const TObject*>(fMaterials.begin(), fMaterials.end()), stored, [&](std::size_t i) {
        std::unique_ptr<TObject> made(fMaterials[i]->ClassType()->Create());
        return static_cast<TBaseMaterial&>(*made).Name();
      });
  std::unordered_set<std::string> found;
  fStoredNamesRepaired.clear();
  for (std::size_t i = 0; i < fMaterials.size(); ++i) {
    const bool first = found.insert(stored[i]).second;
    if (given[i] == stored[i]) continue;
    if (first) fStoredNamesRepaired.emplace_back(stored[i], given[i]);
    fMaterials[i]->SetStoredName(given[i]);
  }
}

void TMaterialModel::Take(TBaseMaterial* m) {
  m->SetModelMaterials(&fMaterials);
  fMaterials.push_back(m);
}

bool TMaterialModel::WriteObjects(TUntypedDataIO& untyped) {
  return TUntypedDataIO::TryLoadObjectsByClass(untyped, GetBasicModelObjects(), false, nullptr);
}

TObjectArray TMaterialModel::GetBasicModelObjects() { return TObjectArray(fMaterials.begin(), fMaterials.end()); }

bool TMaterialModel::DestroyAllObjects(std::string& error) {
  TObjectArray objects = GetBasicModelObjects();
  fMaterials.clear();
  return FreeObjectArray(objects, error);
}

PObject TMaterialModel::FindObjectByName(const std::string& aName) {
  const int i = FindMaterialIndex(aName, fMaterials);
  return i < 0 ? nullptr : fMaterials[std::size_t(i)];
}

bool TMaterialModel::AddMaterial(TBaseMaterial* m, std::string& error) {
  error.clear();
  if (!m) return false;
  error = RefusedMaterialName(m->Name());
  if (!error.empty()) return false;
  if (FindMaterialIndex(m->Name(), fMaterials) >= 0) {
    error = MaterialExistsText(m->Name());
    return false;
  }
  Take(m);
  return true;
}

bool TMaterialModel::DeleteMaterial(const std::string& aName, std::string& error) {
  const int i = FindMaterialIndex(aName, fMaterials);
  return DeleteMaterial(i < 0 ? nullptr : fMaterials[std::size_t(i)], aName, error);
}

bool TMaterialModel::DeleteMaterial(const TBaseMaterial* m, std::string& error) {
  return DeleteMaterial(m, m ? m->Name() : std::string(), error);
}

bool TMaterialModel::DeleteMaterial(const TBaseMaterial* m, const std::string& aName, std::string& error) {
  error.clear();
  const auto found = std::find(fMaterials.begin(), fMaterials.end(), m);
  if (!m || found == fMaterials.end()) {
    error = "Material not found " + Quoted(aName) + ".";
    return false;
  }
  fMaterials.erase(found);
  Free(const_cast<TBaseMaterial*>(m));
  return true;
}

bool TMaterialModel::CreateUnitMaterial(std::string& error) {
  TIsotropicSolid unitKind;
  TBaseMaterial* unit = unitKind.GetUnitMaterial();
  if (AddMaterial(unit, error)) return true;
  Free(unit);
  return false;
}

TBaseMaterial* TMaterialModel::GetMaterials(const std::string& aName) const {
  const int i = FindMaterialIndex(aName, fMaterials);
  return i < 0 ? nullptr : fMaterials[std::size_t(i)];
}

VELTRA_BEGIN_CLASS(TMaterialModel)
VELTRA_END_CLASS

}  // namespace veltra
