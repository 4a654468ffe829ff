// Destroy All on a problem of n meshed boxes (six meshes each), which asks for every mesh of every
// solid whether a solid that stays is bounded by its face; and the repair at an open of the names of
// n materials that all have one name, which gives "X (2)" … "X (n)".
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "Boundary.Assembly.h"
#include "BoundaryConditions.Assembly.h"
#include "CoordinateSystems.h"
#include "Geometry.Assembly.h"
#include "Geometry.ParametricSolids.h"
#include "Models.Assembly.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Measuring.h"
#include "Physics.Materials.Assembly.h"
#include "Physics.Materials.h"
#include "Viziv.Assembly.h"
#include "Viziv.Problem.h"

#include "BenchProblem.h"

namespace veltra {
namespace {

std::filesystem::path BenchFolder(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("veltra_bench_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// n boxes in a row, each meshed with a few quads per face.
void AddMeshedBoxes(TGammaProblem& problem, int n) {
  for (int i = 0; i < n; ++i) {
    auto* system = NewObject<TCartesianSystem>();
    system->SetTranslation({3.0 * i, 0, 0});
    auto* box = NewGeomObject<TParametricParallelepiped>(system, TStringArray{"1", "1", "1"});
    Free(system);
    box->SetName("Box" + std::to_string(i));
    box->SetMaterialName("Lead");
    problem.GeometryModel()->AddObject(box);
    box->SetSelected(true);
  }
  problem.CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", "4");
}

void BM_DestroyAllOfMeshedBoxes(benchmark::State& state) {
  bench::RegisterProblemClassesOnce();
  const auto dir = BenchFolder("destroy");
  auto* problem = new TGammaProblem;
  problem->Create("Boxes", dir.string());
  problem->LoadGeometryModel();
  problem->LoadBoundaryModel();
  const int n = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    AddMeshedBoxes(*problem, n);
    if (int(problem->BoundaryModel()->Boundaries().size()) != 6 * n) state.SkipWithError("the boxes were not meshed");
    state.ResumeTiming();
    if (!problem->DestroyAllGeometryObjects()) state.SkipWithError("Destroy All failed");
  }
  state.SetComplexityN(n);
  Free(problem);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DestroyAllOfMeshedBoxes)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();

void BM_OpenMaterialsOfOneName(benchmark::State& state) {
  bench::RegisterProblemClassesOnce();
  const auto dir = BenchFolder("materials");
  const std::string path = (dir / "one-name.smdl").string();
  const int n = int(state.range(0));
  {
    auto* model = static_cast<TMaterialModel*>(NewModel(TMaterialModel::StaticClass(), nullptr));
    std::string error;
    for (int i = 0; i < n; ++i) {
      auto* m = NewObject<TIsotropicSolid>();
      m->SetName("M" + std::to_string(i));
      model->AddMaterial(m, error);
      m->SetStoredName("NaI");  // as an older release let them be named
    }
    TBaseModel* saved = model;
    if (!TBaseModel::UnLoadModel(true, true, path, saved, error)) state.SkipWithError(error.c_str());
  }
  for (auto _ : state) {
    TBaseModel* read = nullptr;
    std::string error;
    if (!TBaseModel::LoadModelFromFile(path, read, error)) state.SkipWithError(error.c_str());
    state.PauseTiming();
    Free(read);
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenMaterialsOfOneName)->Arg(400)->Arg(800)->Arg(1600)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace veltra
