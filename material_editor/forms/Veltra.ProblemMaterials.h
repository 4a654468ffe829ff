#pragma once
// The current problem's material operations as the problem's material manager window asks for
// them: a thin adapter over the problem manager's current problem, which logs every outcome in
// its information log.

#include <string>

#include "UnitFVeltraMaterialManager.h"

namespace veltra {

class TPhysicalProblem;

class TProblemMaterialOperations : public TProblemMaterials {
 public:
  explicit TProblemMaterialOperations(TPhysicalProblem& problem) : fProblem(&problem) {}
  void SetProblem(TPhysicalProblem& problem) { fProblem = &problem; }
  TPhysicalProblem& Problem() const { return *fProblem; }

  TMaterials GetMaterials() override;
  bool AddMaterial(TBaseMaterial* material) override;
  bool SaveMaterialModel() override;
  bool ClearMaterialModel() override;
  TStringArray SolidsUsingMaterials() override;
  TStringArray SolidsMadeOf(const TBaseMaterial& material) override;
  void MaterialEdited() override;
  TStringArray MaterialReadRepairs() override;
  bool DeleteMaterial(const TBaseMaterial* material) override;
  // The problem reports a missing model itself: both are True.
  bool GetMaterialModelDescription(std::string& aName, std::string& aDescription) override;
  bool SetMaterialModelDescription(const std::string& aName, const std::string& aDescription) override;
  bool SaveMaterialModelAs(const std::string& FileName) override;
  bool LoadMaterialModelFrom(const std::string& FileName, const TMaterialReplacementQuestion& mayReplace) override;
  std::string SaveRefusal() const override;
  std::string TakeReadNotes() override;

 private:
  TPhysicalProblem* fProblem;  // not owned
};

// Makes the material manager window work on the problem manager's current problem (none while
// there is no manager or no problem). The modelling program calls it once at start-up; returns
// the source that was installed before.
TCurrentProblemMaterials InstallProblemMaterialOperations();

}  // namespace veltra
