#include "UnitFMaterialManager.h"

#include "Analytics.h"
#include "Models.Material.h"
#include "Veltra.Prompts.h"

namespace veltra {

namespace {
constexpr TColor MaterialManagerColor = 0x00C09090;
}

TFMaterialManager* ShowStandAloneMaterialManager() {
  auto* form = CreateForm<TFMaterialManager>(TFormOwner::Application());
  form->SetFreeOnClose(true);
  form->show();
  return form;
}

bool IsBareModelFileName(const std::string& name) {
  return name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

TFMaterialManager::TFMaterialManager(TFormOwner owner) : TFMaterialModelManager(owner) {
  setObjectName("FMaterialManager");
}

TFMaterialManager::~TFMaterialManager() {
  TBaseModel* model = fModel;
  fModel = nullptr;
  Free(model);
  FreeAndNil(fTranslator);
}

void TFMaterialManager::FormCreate() {
  TFMaterialModelManager::FormCreate();
  SetWidgetColor(this, MaterialManagerColor);
  fTranslator = NewObject<TTranslator>();
  fModel = new TMaterialModel;
  fModel->Create(fTranslator);
}

bool TFMaterialManager::ModelExists() { return fModel != nullptr; }

std::string TFMaterialManager::NoModelMessage() { return "No model exists"; }

void TFMaterialManager::GetModelMaterials(TMaterials& materials) {
  materials = fModel ? fModel->MaterialList() : TMaterials{};
}

void TFMaterialManager::ShowModelError(const std::string& text) {
  if (!text.empty()) Prompts().ShowError(text);
}

bool TFMaterialManager::AddCreatedMaterial() {
  std::string error;
  const bool added = fModel->AddMaterial(fCreated, error);
  ShowModelError(error);
  return added;
}

bool TFMaterialManager::SaveModel() {
  if (!IsBareModelFileName(fModel->Name())) return false;
  return SaveMaterialsAs(fModel->Name() + "." + MaterialModelExtension);
}

bool TFMaterialManager::ClearModel() {
  std::string error;  // the stand-alone manager does not report what could not be freed
  return fModel->DestroyAllObjects(error);
}

bool TFMaterialManager::DeleteMaterialByName(const std::string& aName) {
  std::string error;
  const bool deleted = fModel->DeleteMaterial(aName, error);
  ShowModelError(error);
  return deleted;
}

bool TFMaterialManager::GetModelDescription(std::string& aName, std::string& aDescription) {
  aName = fModel->Name();
  aDescription = fModel->Description();
  return true;
}

bool TFMaterialManager::SetModelDescription(const std::string& aName, const std::string& aDescription) {
  fModel->SetName(aName);
  fModel->SetDescription(aDescription);
  return true;
}

bool TFMaterialManager::SaveMaterialsAs(const std::string& FileName) {
  std::string error;
  TBaseModel* model = fModel;
  const bool saved = TBaseModel::UnLoadModel(true, false, FileName, model, error);
  ShowModelError(error);
  return saved;
}

bool TFMaterialManager::ReadMaterialsFrom(const std::string& FileName) {
  std::string error;
  TBaseModel* model = nullptr;
  const bool read = TBaseModel::LoadModel(TMaterialModel::StaticClass(), FileName, model, error, false);
  if (read && model) {
    if (auto* materials = dynamic_cast<TMaterialModel*>(model)) {
      TBaseModel* old = fModel;
      fModel = materials;
      fModel->SetTranslator(fTranslator);
      Free(old);
    } else {
      if (!error.empty()) error += "\r";
      error += "Model " + model->NameAndType() + " is not a material one.";
      std::string ignored;
      TBaseModel::DestroyModel(model, ignored);
    }
  }
  ShowModelError(error);
  return read;
}

}  // namespace veltra
