// A solve of 100 000 photons run as the main window runs it (on a worker thread behind the wait
// window, the GUI thread pumping messages every 5 ms) against the same solve called directly.
// The pumping loop should cost no more than the noise of the solve itself.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <filesystem>

#include "CoordinateSystems.h"
#include "Geometry.ParametricSolids.h"
#include "Log.h"
#include "Models.Geometry.h"
#include "Physics.Materials.h"
#include "WindowHooks.h"
#include "Veltray.Startup.h"
#include "Veltray.WorkerTask.h"
#include "Viziv.Problem.h"

#include "BenchProblem.h"

namespace veltra {
namespace {

// A point source in an aluminium cylinder before a sodium iodide detector, meshed.
class TScene {
 public:
  TScene() {
    fFolder = std::filesystem::temp_directory_path() / "veltra_bench_worker_solve";
    std::filesystem::create_directories(fFolder);
    fLog.SetWriteIntoDrawer(false);
    problem = new TGammaProblem;
    problem->Create("Scene", fFolder.string());
    problem->SetInformationLog(&fLog);
    bench::AddMaterial(*problem, "Al", 13, 2.699, 0.48181);
    bench::AddMaterial(*problem, "NaI", 49.9, 3.67, 0.427);
    problem->LoadGeometryModel();
    TBaseSolid* source = bench::AddSolid<TParametricCylinder, TCylindricalSystem>(*problem, "Source", "Al", {0, 0, -0.5},
                                                                        {"0.05", "0.5", "1"});
    TBaseSolid* detector = bench::AddSolid<TParametricParallelepiped, TCartesianSystem>(*problem, "Detector", "NaI", {-2, -2, 1.5},
                                                                              {"4", "4", "2"});
    problem->LoadBoundaryModel();
    source->SetSelected(true);
    detector->SetSelected(true);
    problem->CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", "400");
    problem->LoadMeasuringModel();
    source->SetSelected(true);
    problem->CreateSources("Point", "662000");
    detector->SetSelected(true);
    problem->CreateDetectors();
    problem->SetTotalGammaCount(100000);
    problem->SetStepGammaCount(100000);
    problem->SetRandomizing(false);
  }
  ~TScene() {
    Free(problem);
    std::error_code ec;
    std::filesystem::remove_all(fFolder, ec);
  }
  TGammaProblem* problem = nullptr;

 private:
  std::filesystem::path fFolder;
  TLog fLog;
};

TScene& Scene() {
  static TScene scene;
  return scene;
}

// Solves the scene once per iteration through run, dropping the trajectories kept.
template <class Run>
void Solves(benchmark::State& state, Run run) {
  TGammaProblem* problem = Scene().problem;
  for (auto _ : state) {
    if (!run([problem] { return problem->Solve(); })) state.SkipWithError("the solve failed");
    problem->DeleteAllResults();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}

bool Behind(const TSimplestThreadMethod& solve) { return RunWorkerTask("Problem solution", solve); }

void BM_SolveDirect(benchmark::State& state) {
  Solves(state, [](const TSimplestThreadMethod& solve) { return solve(); });
}

// The worker and the 5 ms pumping loop alone: no wait window is made.
void BM_SolveOnWorkerPumping(benchmark::State& state) {
  TWindowHooks hooks = WindowHooks();
  hooks.ShowWaitWindow = [](const std::string&) { return std::function<void()>(); };
  TScopedWindowHooks scoped(hooks);
  Solves(state, Behind);
}

void BM_SolveBehindWaitWindow(benchmark::State& state) { Solves(state, Behind); }

BENCHMARK(BM_SolveDirect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolveOnWorkerPumping)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolveBehindWaitWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace veltra

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  veltra::InitializeVeltray(1, argv);
  veltra::RegisterGammaProblemClasses();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
