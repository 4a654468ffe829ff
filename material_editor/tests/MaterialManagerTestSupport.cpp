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
  auto* materials = new TMaterialModel;
  materials->Create(nullptr);
  materials->SetName("Metals");
  for (auto [name, density] : {std::pair{"Steel", 7.8}, std::pair{"Copper", 8.9}}) {
    auto* solid = NewObject<TIsotropicSolid>();
    solid->SetName(name);
    solid->SetDensity(density);
    std::string error;
    materials->AddMaterial(solid, error);
  }
  TBaseModel* model = materials;
  std::string error;
  const std::string file = (folder / "Metals.mmdl").string();
  if (!TBaseModel::UnLoadModel(true, true, file, model, error)) throw std::runtime_error(error);
  return file;
}

}  // namespace veltra::testing
