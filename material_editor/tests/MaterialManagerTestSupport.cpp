/*
 * Builds small geometry and material models in memory, saves them into a folder the caller
 * supplies, and returns the path of the file. A save that reports failure throws its error text,
 * so a test gets a path only after a reported success.
 */
#include "MaterialManagerTestSupport.h"

#include "Models.Geometry.h"

namespace veltra::testing {

std::string WriteGeometryModelFile(const std::filesystem::path& folder) {
  auto* geometry = new TGeometryModel;
  geometry->Create(nullptr);
  geometry->SetName("Parts");
  TBaseModel* model = geometry;
  std::string error;
  const std::string file = (folder / "Parts.gmdl").string();
  if (!TBaseModel::UnLoadModel(true, true, file, model, error)) throw std::runtime_error(error);
  return file;
}

std::string WriteMaterialModelFile(const std::filesystem::path& folder) {
  return WriteMaterialModelFile(folder, "Metals", {{"Steel", 7.8}, {"Copper", 8.9}});
}

std::string WriteMaterialModelFile(const std::filesystem::path& folder, const std::string& modelName,
                                   const std::vector<std::pair<std::string, double>>& contents) {
  auto* materials = new TMaterialModel;
  materials->Create(nullptr);
  materials->SetName(modelName);
  // Solids are added in list order; an empty list skips the loop and still goes on to the save.
  for (const auto& [name, density] : contents) {
    auto* solid = NewObject<TIsotropicSolid>();
    solid->SetName(name);
    solid->SetDensity(density);
    std::string error;
    materials->AddMaterial(solid, error);
  }
  TBaseModel* model = materials;
  std::string error;
  // The model name doubles as the file stem, so "Metals" gives Metals.mmdl and must be valid in a
  // file name.
  const std::string file = (folder / (modelName + ".mmdl")).string();
  if (!TBaseModel::UnLoadModel(true, true, file, model, error)) throw std::runtime_error(error);
  return file;
}

}  // namespace veltra::testing
