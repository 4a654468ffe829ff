#include "UnitFVeltraMaterialManager.h"

namespace veltra {

namespace {

constexpr TColor GeometryDialogColor = 0x00C09090;

TCurrentProblemMaterials& Source() {
  static TCurrentProblemMaterials source;
  return source;
}

}  // namespace

TCurrentProblemMaterials SetCurrentProblemMaterials(TCurrentProblemMaterials source) {
  TCurrentProblemMaterials previous = std::move(Source());
  Source() = std::move(source);
  return previous;
}

TProblemMaterials* CurrentProblemMaterials() { return Source() ? Source()() : nullptr; }

TFVeltraMaterialManager::TFVeltraMaterialManager(TFormOwner owner) : TFMaterialModelManager(owner) {
  setObjectName("FVeltraMaterialManager");
  setWindowTitle("Veltra Material Model Manager");
}

void TFVeltraMaterialManager::FormCreate() {
  TFMaterialModelManager::FormCreate();
  SetWidgetColor(this, GeometryDialogColor);
}

bool TFVeltraMaterialManager::ModelExists() { return CurrentProblemMaterials() != nullptr; }

std::string TFVeltraMaterialManager::NoModelMessage() { return "No problem exists."; }

void TFVeltraMaterialManager::GetModelMaterials(TMaterials& materials) {
  TProblemMaterials* problem = CurrentProblemMaterials();
  materials = problem ? problem->GetMaterials() : TMaterials{};
}

bool TFVeltraMaterialManager::AddCreatedMaterial() {
  TProblemMaterials* problem = CurrentProblemMaterials();
  return problem && problem->AddMaterial(fCreated);
}

bool TFVeltraMaterialManager::SaveModel() {
  TProblemMaterials* problem = CurrentProblemMaterials();
  return problem && problem->SaveMaterialModel();
}

bool TFVeltraMaterialManager::ClearModel() {
  TProblemMaterials* problem = CurrentProblemMaterials();
  return problem && problem->ClearMaterialModel();
}

bool TFVeltraMaterialManager::DeleteModelMaterial(TBaseMaterial* material) {
  TProblemMaterials* problem = CurrentProblemMaterials();
  return problem && problem->DeleteMaterial(material);
}

bool TFVeltraMaterialManager::GetModelDescription(std::string& aName, std::string& aDescription) {
  TProblemMaterials* problem = CurrentProblemMaterials();
  return problem && problem->GetMaterialModelDescription(aName, aDescription);
}

bool TFVeltraMaterialManager::SetModelDescription(const std::string& aName, const std::string& aDescription) {
  TProblemMaterials* problem = CurrentProblemMaterials();
  return problem && problem->SetMaterialModelDescription(aName, aDescription);
}

bool TFVeltraMaterialManager::SaveMaterialsAs(const std::string& FileName) {
  TProblemMaterials* problem = CurrentProblemMaterials();
  return problem && problem->SaveMaterialModelAs(FileName);
}

std::string TFVeltraMaterialManager::SaveFailure() {
  TProblemMaterials* problem = CurrentProblemMaterials();
  return problem ? problem->SaveRefusal() : std::string();
}

bool TFVeltraMaterialManager::ReadMaterialsFrom(const std::string& FileName) {
  TProblemMaterials* problem = CurrentProblemMaterials();
  return problem && problem->LoadMaterialModelFrom(FileName);
}

}  // namespace veltra
