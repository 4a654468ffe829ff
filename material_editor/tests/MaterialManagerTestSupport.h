#pragma once
// Shared pieces of the material manager tests: boxes as (icon, text) pairs, a manager holding
// named isotropic solids, a scoped current directory and sample files.
#include <QListWidget>
#include <QTextEdit>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DialogTestKit.h"
#include "Models.Material.h"
#include "UnitFMaterialManager.h"

namespace veltra::testing {

struct TBox {
  TPromptIcon Icon;
  std::string Text;
  bool operator==(const TBox&) const = default;
};

inline std::vector<TBox> Boxes(const TScriptedPrompts& prompts) {
  std::vector<TBox> boxes;
  for (const TPromptRecord& r : prompts.Records())
    if (r.Kind == TPromptKind::pkMessageBox) boxes.push_back({r.Icon, r.Text});
  return boxes;
}

inline TBox Info(const std::string& text) { return {TPromptIcon::piInformation, text}; }
inline TBox Error(const std::string& text) { return {TPromptIcon::piError, text}; }

inline std::vector<std::string> ListEntries(const QListWidget& list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list.count(); ++i) entries.push_back(list.item(i)->text().toStdString());
  return entries;
}

struct TFormDeleter {
  void operator()(TFMaterialModelManager* form) const { delete form; }
};
template <class T>
using TFormPtr = std::unique_ptr<T, TFormDeleter>;

// A stand-alone manager whose model holds isotropic solids of the given names, listed, unchanged.
inline TFormPtr<TFMaterialManager> ManagerWith(const std::vector<std::string>& names) {
  TFormPtr<TFMaterialManager> form(CreateForm<TFMaterialManager>(TFormOwner::None()));
  for (const std::string& name : names) {
    auto* solid = NewObject<TIsotropicSolid>();
    solid->SetName(name);
    std::string error;
    form->Model()->AddMaterial(solid, error);
  }
  // As a model read from a file holds them: nothing unsaved to ask about.
  form->Model()->MarkUnchanged();
  form->RefreshMaterials();
  return form;
}

// Runs the test inside a fresh temporary current directory and goes back afterwards.
class TScopedCurrentDirectory {
 public:
  TScopedCurrentDirectory() : fPrevious(std::filesystem::current_path()) {
    std::filesystem::current_path(fFolder.Path());
  }
  ~TScopedCurrentDirectory() { std::filesystem::current_path(fPrevious); }
  std::filesystem::path Path() const { return fFolder.Path(); }

 private:
  TFixtureFolder fFolder;
  std::filesystem::path fPrevious;
};

// The paths directly inside a folder.
inline std::set<std::filesystem::path> Entries(const std::filesystem::path& folder) {
  std::set<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) entries.insert(entry.path());
  return entries;
}

// A geometry model file named "Parts".
std::string WriteGeometryModelFile(const std::filesystem::path& folder);
// A material model file "Metals.mmdl" of "Steel" (density 7.8) and "Copper" (density 8.9).
std::string WriteMaterialModelFile(const std::filesystem::path& folder);
// A material model file MODEL.mmdl of isotropic solids of the names and densities.
std::string WriteMaterialModelFile(const std::filesystem::path& folder, const std::string& model,
                                   const std::vector<std::pair<std::string, double>>& materials);

// A material model file MODEL.mmdl as an older release wrote it, whose materials may repeat a
// name or have none: isotropic solids of the names, in order.
inline std::string WriteOlderMaterialModelFile(const std::filesystem::path& folder, const std::string& model,
                                               const std::vector<std::string>& names) {
  TBaseModel* m = NewModel(TMaterialModel::StaticClass(), nullptr);
  m->SetName(model);
  std::string error;
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto* solid = NewObject<TIsotropicSolid>();
    solid->SetName("M" + std::to_string(i));
    static_cast<TMaterialModel*>(m)->AddMaterial(solid, error);
    solid->SetStoredName(names[i]);  // what the older setters let a name become
  }
  const std::string file = (folder / (model + ".mmdl")).string();
  TBaseModel::UnLoadModel(true, true, file, m, error);
  return file;
}

}  // namespace veltra::testing
