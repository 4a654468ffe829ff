#pragma once
// The material model: the materials of a problem, in the order they were added. Solids refer to
// their material by name, so names are looked up exactly (case counts) and follow the one rule of
// ObjectNames.h: adding, creating the unit material and renaming refuse an empty name, one with a
// blank at either end and a taken one ('Material already exists "X".'). A file an older release
// wrote with such names opens: the first material of a sound name keeps it, the others get the
// nearest free name ("NaI (2)"), and each repair is noted for the open to show.
//
// Its file is a model file (Models.h) of class "TMaterialModel" whose "Objects" is one object
// array of the materials by class name. Materials have no IDs, so the ID counters are left alone.

#include <string>
#include <utility>
#include <vector>

#include "Models.h"
#include "Physics.Materials.h"

namespace veltra {

class TMaterialModel : public TBaseModel {
  VELTRA_CLASS(TMaterialModel, TBaseModel)

  // Frees what Free's destruction prelude did not (a model deleted directly).
  ~TMaterialModel() override;
  void ResetIDCounters() override {}
  void UpdateIDCounters() override {}
  bool ReadObjects(TUntypedDataIO& untyped) override;
  bool WriteObjects(TUntypedDataIO& untyped) override;
  TObjectArray GetBasicModelObjects() override;
  // Frees every material even when one fails; the failures are appended to error, each after a
  // carriage return.
  bool DestroyAllObjects(std::string& error) override;
  PObject FindObjectByName(const std::string& aName) override;
  std::string DefaultExtension() const override { return "mmdl"; }

  // Materials are neither selected, merged nor linked; these answer that nothing was done.
  void SelectAllBasicObjects(bool) override {}
  bool JustDeleteObjects() override { return false; }
  bool AddObjectsFromModelFile(const std::string&, std::string&, std::string&) override { return false; }
  bool CompressObjectIDs() override { return false; }
  bool MergeAndRemoveConnections(std::string&) override { return false; }
  bool NeedRestoreConnections() override { return false; }
  bool RestoreConnections(bool, std::string&) override { return false; }

  // Takes ownership on success; a nil material, a name the rule refuses or one already present
  // gives False and the caller keeps the material.
  bool AddMaterial(TBaseMaterial* m, std::string& error);
  bool DeleteMaterial(const std::string& aName, std::string& error);
  // Deletes that very material (the one chosen in a list), not another of its name.
  bool DeleteMaterial(const TBaseMaterial* m, std::string& error);
  // Appends a new unit isotropic solid; False, with AddMaterial's error, when its name is taken.
  bool CreateUnitMaterial(std::string& error);
  TBaseMaterial* GetMaterials(const std::string& aName) const;
  TBaseMaterial* Materials(const std::string& aName) const { return GetMaterials(aName); }
  const TMaterials& MaterialList() const { return fMaterials; }
  // The names the last read gave in place of stored ones that solids could find the material by (the
  // first material of a stored name), as (stored name, name given): solids naming the first must take
  // the second to keep their material.
  const std::vector<std::pair<std::string, std::string>>& StoredNamesRepaired() const { return fStoredNamesRepaired; }

 private:
  // Gives every material read whose name the rule refuses, or an earlier one has, a free name.
  void RepairStoredNames(TUntypedDataIO& untyped);
  // Appends the material, which from now on keeps clear of the names of the others.
  void Take(TBaseMaterial* m);
  bool DeleteMaterial(const TBaseMaterial* m, const std::string& aName, std::string& error);

  TMaterials fMaterials;
  std::vector<std::pair<std::string, std::string>> fStoredNamesRepaired;
};

// The index of the first material named exactly name; -1 when none.
int FindMaterialIndex(const std::string& name, const TMaterials& materials);

}  // namespace veltra
