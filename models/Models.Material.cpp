#include "Models.Material.h"

#include "ClassUtils.h"
#include "IO.Untyped.h"
#include "Physics.Materials.Assembly.h"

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
    if (o) fMaterials.push_back(static_cast<TBaseMaterial*>(o));
  return ok;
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
  if (FindMaterialIndex(m->Name(), fMaterials) >= 0) {
    error = "Material already exists \"" + m->Name() + "\".";
    return false;
  }
  fMaterials.push_back(m);
  return true;
}

bool TMaterialModel::DeleteMaterial(const std::string& aName, std::string& error) {
  error.clear();
  const int i = FindMaterialIndex(aName, fMaterials);
  if (i < 0) {
    error = "Material not found \"" + aName + "\".";
    return false;
  }
  TBaseMaterial* m = fMaterials[std::size_t(i)];
  fMaterials.erase(fMaterials.begin() + i);
  Free(m);
  return true;
}

void TMaterialModel::CreateUnitMaterial() {
  TIsotropicSolid unitKind;
  fMaterials.push_back(unitKind.GetUnitMaterial());
}

TBaseMaterial* TMaterialModel::GetMaterials(const std::string& aName) const {
  const int i = FindMaterialIndex(aName, fMaterials);
  return i < 0 ? nullptr : fMaterials[std::size_t(i)];
}

VELTRA_BEGIN_CLASS(TMaterialModel)
VELTRA_END_CLASS

}  // namespace veltra
