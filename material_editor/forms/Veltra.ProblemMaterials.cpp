/*
 * Passes the material window's operations on to the physical problem the adapter points at, and
 * installs that adapter as the window's source of the current problem. Arguments and results go
 * through unchanged except where the two sides differ: solids are looked up by a material's name,
 * and the description calls, which give no result here, are answered with True. The installed
 * function finds the problem again at each request.
 */
#include "Veltra.ProblemMaterials.h"

#include "BVP.Manager.h"
#include "BVP.Problem.h"
#include "Models.Material.h"

namespace veltra {

TMaterials TProblemMaterialOperations::GetMaterials() { return fProblem->GetMaterials(); }

bool TProblemMaterialOperations::AddMaterial(TBaseMaterial* material) { return fProblem->AddMaterial(material); }

bool TProblemMaterialOperations::SaveMaterialModel() { return fProblem->SaveMaterialModel(); }

std::string TProblemMaterialOperations::SaveRefusal() const { return fProblem->SaveRefusal(); }

bool TProblemMaterialOperations::ClearMaterialModel() { return fProblem->ClearMaterialModel(); }

TStringArray TProblemMaterialOperations::SolidsUsingMaterials() { return fProblem->SolidsWithMaterial(); }

TStringArray TProblemMaterialOperations::SolidsMadeOf(const TBaseMaterial& material) {
  return fProblem->SolidsMadeOf(material.Name());
}

void TProblemMaterialOperations::MaterialEdited() { fProblem->MaterialModelEdited(); }

TStringArray TProblemMaterialOperations::MaterialReadRepairs() {
  // The problem may have no material model; that counts as nothing repaired.
  const TMaterialModel* model = fProblem->MaterialModel();
  return model ? model->ReadRepairs() : TStringArray();
}

bool TProblemMaterialOperations::DeleteMaterial(const TBaseMaterial* material) {
  return fProblem->DeleteMaterial(material);
}

bool TProblemMaterialOperations::GetMaterialModelDescription(std::string& aName, std::string& aDescription) {
  fProblem->GetMaterialModelDescription(aName, aDescription);
  return true;
}

bool TProblemMaterialOperations::SetMaterialModelDescription(const std::string& aName,
                                                             const std::string& aDescription) {
  fProblem->SetMaterialModelDescription(aName, aDescription);
  return true;
}

bool TProblemMaterialOperations::SaveMaterialModelAs(const std::string& FileName) {
  return fProblem->SaveMaterialModelAs(FileName);
}

bool TProblemMaterialOperations::LoadMaterialModelFrom(const std::string& FileName,
                                                       const TMaterialReplacementQuestion& mayReplace) {
  return fProblem->LoadMaterialModelFrom(FileName, mayReplace);
}

std::string TProblemMaterialOperations::TakeReadNotes() { return fProblem->TakeReadNotes(); }

TCurrentProblemMaterials InstallProblemMaterialOperations() {
  return SetCurrentProblemMaterials([]() -> TProblemMaterials* {
    // Looked up at each request, not at installation, so installing before there is a manager or a
    // problem is allowed; a missing link gives nullptr.
    TProblemManager* manager = ProblemManager();
    TPhysicalProblem* problem = manager ? manager->Problem() : nullptr;
    if (!problem) return nullptr;
    // One adapter serves whichever problem is current at the moment of the call; the window
    // asks again for every operation, so a replaced problem is never reached through it.
    static TProblemMaterialOperations operations(*problem);
    // The static is constructed with the first problem only. Without this call the adapter would
    // go on pointing at that one after another problem became current.
    operations.SetProblem(*problem);
    return &operations;
  });
}

}  // namespace veltra
