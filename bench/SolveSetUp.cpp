// The set-up of a solve (from Solve to the first history) on large meshes: a box meshed with 10^5,
// 4·10^5 and 10^6 quads in all, and an air ball of radius 6 000 holding the source, wider than the
// engine's search reach, its faces meshed 400 × 400; and on many small solids: 125 to 1 000 cubes of
// 1 cm, each face meshed 4 × 4. Each solve runs one history, so the set-up is what is measured; its
// cost should grow as the mesh does, not by a fixed price a solid.
//
// Figures of the scenes of cubes, s of processor time a set-up. Measured elsewhere before a solid
// kept its self-coverage verdict: 216 cubes 0.66, 512 cubes 2.13, 1 000 cubes 9.25 for the release
// before that judgement came in; 2.26, 5.45 and 13.2-20.3 with it judged at every set-up. Measured
// on one shared machine (125 / 216 / 512 / 1 000 cubes), judged at every set-up: after the meshing
// 1.25 / 2.37 / 6.48 / 14.4, after a refresh of every solid 1.92 / 3.42 / 11.7 / 23.2, again 1.45 /
// 2.75 / 7.04 / 15.6; with the verdict kept and convex flat bodies judged by one point: 0.27 /
// 0.53 / 1.62 / 6.83, 1.82 / 3.42 / 7.95 / 14.4 (the faces' measures taken afresh on their maps
// are most of that), 0.22 / 0.41 / 1.33 / 4.01.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "Boundary.Assembly.h"
#include "BoundaryConditions.Assembly.h"
#include "CoordinateSystems.h"
#include "Geometry.Assembly.h"
#include "Geometry.ParametricSolids.h"
#include "Log.h"
#include "Models.Assembly.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Physics.Materials.Assembly.h"
#include "Physics.Materials.h"
#include "Viziv.Assembly.h"
#include "Viziv.Problem.h"

#include "BenchProblem.h"

namespace veltra {
namespace {

// A NaI box 20 across with a small NaI detector, or an air ball about the origin, and a point
// source in a small cube of gas at source (the source's own solid, no body of the transport); the
// box or the ball meshed by mesh (given the boundary model, with it selected).
class TScene {
 public:
  template <class Mesh>
  TScene(const std::string& radius, const std::string& material, const TVector& source, Mesh mesh) {
    Open();
    TBaseSolid* emitter = bench::AddSolid<TParametricParallelepiped, TCartesianSystem>(*problem,
        "Emitter", "Gas", {source[0] - 0.5, source[1] - 0.5, source[2] - 0.5}, {"1", "1", "1"});
    TBaseSolid* ball =
        radius.empty()
            ? bench::AddSolid<TParametricParallelepiped, TCartesianSystem>(*problem, "Box", material, {-10, -10, -10}, {"20", "20", "20"})
            : bench::AddSolid<TNativeSphericalSector, TSphericalSystem>(*problem, "Ball", material, {0, 0, 0},
                                                              {"0", radius, "0", "2*Pi", "0", "Pi"});
    // A body inside the ball would reach into it, and one outside lie beyond the reach of its far
    // side: the ball is its own detector there.
    TBaseSolid* crystal = radius.empty() ? bench::AddSolid<TParametricParallelepiped, TCartesianSystem>(*problem,
                                               "Crystal", "NaI", {source[0] - 0.5, source[1] - 0.5, source[2] + 1},
                                               {"1", "1", "1"})
                                         : ball;
    problem->LoadBoundaryModel();
    emitter->SetSelected(true);
    if (crystal != ball) crystal->SetSelected(true);
    problem->CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", "12");
    ball->SetSelected(true);
    meshed = mesh(*problem->BoundaryModel());
    Finish(*emitter, *crystal);
  }
  // cubes NaI cubes of 1 cm, 2 cm apart on a grid as near a cube as their number allows, each face
  // meshed 4 × 4, the source in the gas cube beside the grid and the first of them the detector.
  explicit TScene(int cubes) {
    Open();
    const int side = int(std::ceil(std::cbrt(double(cubes)) - 1e-9));
    TBaseSolid* emitter = bench::AddSolid<TParametricParallelepiped, TCartesianSystem>(*problem, "Emitter", "Gas",
                                                                                       {-3, 0, 0}, {"1", "1", "1"});
    TSolids solids{emitter};
    for (int k = 0; k < cubes; ++k)
      solids.push_back(bench::AddSolid<TParametricParallelepiped, TCartesianSystem>(
          *problem, "Cube" + std::to_string(k), "NaI",
          {2.0 * (k % side), 2.0 * (k / side % side), 2.0 * (k / (side * side))}, {"1", "1", "1"}));
    problem->LoadBoundaryModel();
    for (TBaseSolid* solid : solids) solid->SetSelected(true);
    meshed = problem->CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", "4");
    Finish(*emitter, *solids[1]);
  }
  ~TScene() {
    Free(problem);
    std::error_code ec;
    std::filesystem::remove_all(fFolder, ec);
  }
  TScene(const TScene&) = delete;
  TScene& operator=(const TScene&) = delete;

  TGammaProblem* problem = nullptr;
  bool meshed = false;

 private:
  void Open() {
    bench::RegisterProblemClassesOnce();
    fFolder = std::filesystem::temp_directory_path() / ("veltra_bench_set_up_" + std::to_string(::getpid()));
    std::filesystem::create_directories(fFolder);
    fLog.SetWriteIntoDrawer(false);
    problem = new TGammaProblem;
    problem->Create("Scene", fFolder.string());
    problem->SetInformationLog(&fLog);
    bench::AddMaterial(*problem, "Gas", 7, 1e-20, 0.5);
    bench::AddMaterial(*problem, "NaI", 49.9, 3.67, 0.427);
    bench::AddMaterial(*problem, "Air", 7.3, 1.205e-3, 0.499);
    problem->LoadGeometryModel();
  }
  void Finish(TBaseSolid& emitter, TBaseSolid& crystal) {
    problem->LoadMeasuringModel();
    emitter.SetSelected(true);
    problem->CreateSources("Point", "662000");
    crystal.SetSelected(true);
    problem->CreateDetectors();
    problem->SetUpdateBoundary(false);
    problem->SetTotalGammaCount(1);
    problem->SetStepGammaCount(1);
    problem->SetRandomizing(false);
  }

  std::filesystem::path fFolder;
  TLog fLog;
};

// Solves of one history each; refusal is the set-up's last verdict where the scene is refused after
// every other check (empty: none).
void Solves(benchmark::State& state, TScene& scene, const std::string& refusal = "") {
  if (!scene.meshed) state.SkipWithError("the body was not meshed");
  for (auto _ : state) {
    if (scene.problem->Solve() != refusal.empty() || scene.problem->SolutionRefusal().rfind(refusal, 0) != 0) {
      state.SkipWithError(scene.problem->SolutionRefusal().c_str());
      break;
    }
    state.PauseTiming();
    scene.problem->DeleteAllResults();
    state.ResumeTiming();
  }
}

// A NaI box 20 across, each face meshed n × n, with about range(0) quads in all; the source 20 from
// its centre.
void BM_SetUpOfMeshedBox(benchmark::State& state) {
  const int n = int(std::lround(std::sqrt(double(state.range(0)) / 6)));
  const std::string divisions = std::to_string(n);
  TScene scene("", "NaI", {20, 0, 0}, [&](TBoundaryModel& model) {
    std::string error;
    return model.CreateSelectedSolidsSurfaceMesh("Constant (1 node)", "Quad", divisions, divisions, divisions,
                                                 divisions, "1", "1", "1", "1", error) > 0;
  });
  Solves(state, scene);
  state.counters["quads"] = 6.0 * n * n;
}
BENCHMARK(BM_SetUpOfMeshedBox)->Arg(100000)->Arg(400000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// An air ball of radius 6 000 about the source, each face meshed 400 × 400: no photon comes back
// into it once out, so the reach takes it although it is wider; the set-up runs every check, and
// the last refuses a source inside a detector.
void BM_SetUpOfBallWiderThanTheReach(benchmark::State& state) {
  TScene scene("6000", "Air", {0, 0, 0}, [](TBoundaryModel& model) {
    std::string error;
    return model.CreateSelectedSolidsSurfaceMesh("Constant (1 node)", "Quad", "400", "400", "400", "400", "1", "1", "1",
                                                 "1", error) > 0;
  });
  Solves(state, scene, "Source Source0 lies inside the DETECTOR solid Ball");
}
BENCHMARK(BM_SetUpOfBallWiderThanTheReach)->Unit(benchmark::kMillisecond)->Iterations(1);

// range(0) cubes of 1 cm: the first set-up after the meshing (which judged every solid's shape), the
// first one after every solid was refreshed (as read from a file, never judged), and the ones after
// them, which find the solids as they were.
void FirstSetUpOfCubes(benchmark::State& state, bool refreshed) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      TScene scene(int(state.range(0)));
      if (!scene.meshed) state.SkipWithError("the cubes were not meshed");
      if (refreshed)
        for (TGeomObject* o : scene.problem->GeometryModel()->Objects())
          if (auto* solid = AsClass<TBaseSolid>(o)) solid->ReFreshGeometry();
      state.ResumeTiming();
      if (!scene.problem->Solve()) state.SkipWithError(scene.problem->SolutionRefusal().c_str());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
void BM_FirstSetUpOfCubes(benchmark::State& state) { FirstSetUpOfCubes(state, false); }
void BM_FirstSetUpOfRefreshedCubes(benchmark::State& state) { FirstSetUpOfCubes(state, true); }
BENCHMARK(BM_FirstSetUpOfCubes)->Arg(125)->Arg(216)->Arg(512)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->Iterations(1);
BENCHMARK(BM_FirstSetUpOfRefreshedCubes)->Arg(125)->Arg(216)->Arg(512)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->Iterations(1);

void BM_SetUpOfCubes(benchmark::State& state) {
  TScene scene(int(state.range(0)));
  Solves(state, scene);
}
BENCHMARK(BM_SetUpOfCubes)->Arg(125)->Arg(216)->Arg(512)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()->Iterations(2);

}  // namespace
}  // namespace veltra
