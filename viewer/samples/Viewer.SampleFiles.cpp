/*
 * Builds small models in memory and writes each to a file in the given folder, returning the path.
 * The writers end in Save, and they do not touch a model again after handing it over.
 * TSampleGeometry keeps a geometry together with its translator, so both are released on normal
 * and failing exits alike. The fictitious writer needs that geometry alive until its regions are
 * saved, since they are attached to its solid.
 */
#include "Viewer.SampleFiles.h"

#include <stdexcept>
#include <utility>

#include "Analytics.h"
#include "Models.Fictitious.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Result.h"
#include "Physics.Materials.h"
#include "Results.Base.h"

namespace veltra::samples {
namespace {

// On failure the model is destroyed here before the throw. The text of that cleanup goes into a
// separate string, so the exception carries the reason the save failed.
std::string Save(TBaseModel* model, const std::filesystem::path& file) {
  std::string error;
  if (!TBaseModel::UnLoadModel(true, true, file.string(), model, error)) {
    std::string ignored;
    TBaseModel::DestroyModel(model, ignored);
    throw std::runtime_error(error);
  }
  return file.string();
}

// The geometry of the samples, with the translator it was made with (the model does not own it).
struct TSampleGeometry {
  TTranslator* Translator = NewObject<TTranslator>();
  TGeometryModel* Model = nullptr;

  explicit TSampleGeometry(bool withSolid) {
    Model = new TGeometryModel;
    Model->Create(Translator);
    Model->SetName("Parts");
    std::string error;
    // The second point is tried only if the first was made, so error belongs to the step that
    // failed.
    const bool made = withSolid ? Model->CreateCustomParametricSolid("Box1", "TParametricParallelepiped", "Steel",
                                                                     {"1", "1", "1"}, error) != nullptr
                                : Model->CreatePoint("P1", "0", "0", "0", "Cartesian", error) != nullptr &&
                                      Model->CreatePoint("P2", "1", "2", "3", "Cartesian", error) != nullptr;
    if (!made) {
      // A constructor that throws gets no destructor call, so the model and translator must be
      // released by hand.
      Release();
      throw std::runtime_error(error);
    }
  }
  ~TSampleGeometry() { Release(); }
  void Release() {
    // Model is already null when WriteGeometryModelFile has taken it; then only the translator is
    // left to free. The model goes first because it was made with that translator.
    if (Model) {
      TBaseModel* m = Model;
      std::string ignored;
      TBaseModel::DestroyModel(m, ignored);
      Model = nullptr;
    }
    Free(Translator);
    Translator = nullptr;
  }
};

}  // namespace

std::string WriteGeometryModelFile(const std::filesystem::path& folder, bool withSolid) {
  TSampleGeometry geometry(withSolid);
  // Takes the model out of the holder, so that Save alone deals with it and the holder's
  // destructor does not destroy it again.
  TGeometryModel* model = std::exchange(geometry.Model, nullptr);
  return Save(model, folder / (withSolid ? "Parts.gmdl" : "Points.gmdl"));
}

std::string WriteMaterialModelFile(const std::filesystem::path& folder) {
  auto* materials = new TMaterialModel;
  materials->Create(nullptr);
  materials->SetName("Metals");
  for (const char* name : {"Steel", "Copper"}) {
    auto* solid = NewObject<TIsotropicSolid>();
    solid->SetName(name);
    std::string error;
    materials->AddMaterial(solid, error);
  }
  return Save(materials, folder / "Metals.mmdl");
}

std::string WriteResultModelFile(const std::filesystem::path& folder) {
  auto* results = new TResultModel;
  results->Create(nullptr);
  results->SetName("Runs");
  auto* result = NewObject<TResult>();
  result->SetName("R1");
  result->SetActive(false);
  results->AddResult(result);
  return Save(results, folder / "Runs.rmdl");
}

std::string WriteFictitiousModelFile(const std::filesystem::path& folder) {
  TSampleGeometry geometry(true);
  auto* regions = NewObject<TFictitiousModel>();
  regions->SetName("Regions");
  // CreateFCR looks up "Box1" in this geometry, so it must be set before the loop.
  regions->SetGeometry(geometry.Model);
  const TStringVector centre{"0.5", "0.5", "0.5"}, rotation{"0", "0", "0"};
  for (auto [cls, name] : {std::pair{"GeneralSphere", "Sphere1"}, std::pair{"LongCylinder", "Cylinder1"},
                           std::pair{"Layer", "Layer1"}, std::pair{"Torus", "Torus1"}}) {
    std::string error;
    // The regions are destroyed before the throw, while the geometry they point to still exists;
    // unwinding releases it afterwards.
    if (!regions->CreateFCR("Box1", cls, name, centre, rotation, error)) {
      TBaseModel* m = regions;
      std::string ignored;
      TBaseModel::DestroyModel(m, ignored);
      throw std::runtime_error(error);
    }
  }
  // Save finishes before the local geometry is destroyed, so the targets are still valid while the
  // regions are written.
  return Save(regions, folder / "Regions.fmdl");
}

}  // namespace veltra::samples
