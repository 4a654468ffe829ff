/*
 * Enters the material classes in the shared class registry, removes them again and answers lookups
 * from it. Registration, removal and the search by name all take their roots from one list, so a
 * new root belongs there.
 */
#include "Physics.Materials.Assembly.h"

#include "ClassTypes.h"
#include "ClassUtils.h"
#include "Models.Assembly.h"
#include "Models.Material.h"

namespace veltra {

namespace {

// The roots in the order their hierarchies are begun; the order of GetMaterialNames follows it.
TClassArray MaterialRoots() {
  return {TVacuum::StaticClass(), TGasMaterial::StaticClass(), TLiquidMaterial::StaticClass(),
          TSolidMaterial::StaticClass(), TPlasmaMaterial::StaticClass()};
}

}  // namespace

void RegisterMaterialClasses() {
  TClassAssembly& assembly = ClassAssembly();
  // A root already begun is skipped, so a repeated call does not begin its hierarchy twice.
  for (TClass root : MaterialRoots())
    if (assembly.IndexOfRoot(root) < 0) assembly.BeginClassHierarchy(root);
  assembly.RegisterClasses(
      {TIsotropicSolid::StaticClass(), TIdealGas::StaticClass(), TIdealLiquid::StaticClass()});
  // The material model is registered among the models, so their classes come first.
  RegisterModelClasses();
  assembly.RegisterClass(TMaterialModel::StaticClass());
}

void UnregisterMaterialClasses() {
  TClassAssembly& assembly = ClassAssembly();
  // Without a factory for the models there is nothing to unregister, and only the hierarchies are
  // removed.
  if (TClassFactory* models = assembly.FindFactory(TBaseModel::StaticClass()))
    models->UnRegisterClass(TMaterialModel::StaticClass());
  assembly.RemoveClassHierarchies(MaterialRoots());
}

TStringArray TMaterialLibrary::GetMaterialNames() {
  TStringArray names;
  GetClassNames(ClassAssembly().GetDescendants(TBaseMaterial::StaticClass()), names, true);
  return names;
}

TMaterialClass TMaterialLibrary::GetMaterialClass(const std::string& Name) {
  const TClass found = ClassAssembly().FindClass(MaterialRoots(), Name);
  return found && found->InheritsFrom(TBaseMaterial::StaticClass()) ? found : nullptr;
}

TMaterialClass FindMaterialClass(const std::string& name) {
  if (TMaterialClass found = TMaterialLibrary::GetMaterialClass(name)) return found;
  // Reached only when the registry has no such name; answered without asking it, so registration
  // is not needed here.
  if (name == "TIsotropicMaterial") return TIsotropicSolid::StaticClass();
  return nullptr;
}

}  // namespace veltra
