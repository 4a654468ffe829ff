#include "UnitFMaterialManager.h"

#include <filesystem>

#include "Analytics.h"
#include "IO.ReadNotes.h"
#include "IO.Untyped.h"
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
  fModel->MarkUnchanged();
}

bool TFMaterialManager::Changed() const { return fModel && fModel->Changed(); }

bool TFMaterialManager::QuerySaveChanges() {
  if (!Changed()) return true;
  const std::string subject = fModel->Name().empty() ? "" : " \"" + fModel->Name() + "\"";
  switch (Prompts().MessageBox("Confirm", "Save changes to material model" + subject + "?", TPromptIcon::piQuestion,
                               TPromptButtons::pbYesNoCancel)) {
    case TPromptAnswer::paYes:
      // A model made in this window has no file yet: the user names one, or the close is off.
      if (SaveModel()) return true;
      if (!fSaveDeclined) ShowSaveFailure();
      return false;
    case TPromptAnswer::paNo:
      return true;
    default:
      return false;
  }
}

void TFMaterialManager::FormClose(TCloseAction& action) {
  if (!QuerySaveChanges()) {
    action = TCloseAction::caNone;
    return;
  }
  TFMaterialModelManager::FormClose(action);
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
  std::string fileName = fFileName;
  fSaveDeclined = fileName.empty() && !Prompts().SaveFileName(MaterialFileRequest(), fileName);
  return !fSaveDeclined && SaveMaterialsAs(fileName);
}

std::string TFMaterialManager::ModelSavedText() { return "Material model saved to \"" + fFileName + "\"."; }

bool TFMaterialManager::ClearModel() {
  std::string error;  // the stand-alone manager does not report what could not be freed
  return fModel->DestroyAllObjects(error);
}

bool TFMaterialManager::DeleteModelMaterial(TBaseMaterial* material) {
  std::string error;
  const bool deleted = fModel->DeleteMaterial(material, error);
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
  fSaveFailure = saved ? std::string() : error.empty() ? "\"" + FileName + "\" could not be written." : error;
  if (saved) fFileName = std::filesystem::absolute(FileName).string();
  return saved;
}

bool TFMaterialManager::ReadMaterialsFrom(const std::string& FileName) {
  // The read replaces the window's model: changes to it are asked about first, as on a close.
  if (!QuerySaveChanges()) return false;
  std::string error;
  TBaseModel* model = nullptr;
  const bool read = TBaseModel::LoadModel(TMaterialModel::StaticClass(), FileName, model, error, false);
  if (!read) {
    // Told by the file's name and the store's first error in its own words; a missing file
    // (nothing to tell) shows nothing.
    if (!error.empty()) ShowModelError("The model file \"" + FileName + "\" does not read:\r" + FirstReadError(error));
    return false;
  }
  if (!model) return read;
  auto* materials = dynamic_cast<TMaterialModel*>(model);
  if (!materials) {
    ShowModelError("Model " + model->NameAndType() + " is not a material one.");
    std::string ignored;
    TBaseModel::DestroyModel(model, ignored);
    return read;
  }
  TBaseModel* old = fModel;
  fModel = materials;
  fModel->SetTranslator(fTranslator);
  Free(old);
  fFileName = std::filesystem::absolute(FileName).string();
  // The window's translator is no change of the file's materials.
  fModel->MarkUnchanged();
  // What the read told without refusing, the values its reader repaired and the store's warnings,
  // in one box; nothing is written until the user saves. The box speaks of the materials read, so it
  // stands over their list, not over the one they replaced.
  const std::string notes = ReadNotesText(FileName, error, fModel->ReadRepairs());
  RefreshMaterials();
  if (!notes.empty()) Prompts().MessageBox("", notes, TPromptIcon::piWarning, TPromptButtons::pbOk);
  return read;
}

}  // namespace veltra
