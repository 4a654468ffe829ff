// The gamma solver's run: histories per second of the water slab + NaI box scene (662 keV) solved
// through meshed solids answered by the ray-tracing boundary, side by side with the same scene on
// its analytic callbacks, with the callbacks each history costs; and the reading of 10^5 history
// slots after a run, keeping only the detected trajectories against keeping all.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "Boundary.Boundaries.h"
#include "EngineScene.h"
#include "Models.Result.h"
#include "RayTracingTestSupport.h"
#include "Results.Assembly.h"
#include "Viziv.Engine.h"
#include "Viziv.Solver.h"
#include "Viziv.Surfaces.h"

namespace veltra {
namespace {

using testing::TSetsHolder;
using testing::TTestMesh;

// The box between lo and hi with each face split into n × n squares of two triangles, outward.
TTestMesh MeshedBox(const double lo[3], const double hi[3], int n) {
  return testing::SplitIntoTriangles(testing::GridBox({lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}, n));
}

long MeshedInside = 0, MeshedDistance = 0;

std::int32_t CountedInside(std::int32_t id, double x, double y, double z) {
  ++MeshedInside;
  return GammaPointInside(id, x, y, z);
}

double CountedDistance(std::int32_t id, std::int32_t side, double x, double y, double z, double dx, double dy,
                       double dz) {
  ++MeshedDistance;
  return GammaDistance(id, side, x, y, z, dx, dy, dz);
}

// The solve of the open session: 10^4 histories in one step, no trajectories kept.
void SolveSession(benchmark::State& state, TGammaSolver& solver, TResultModel& results) {
  TGammaSolveOptions options;
  options.GammaCount = 10000;
  options.Step = 10000;
  options.ThreadCount = 1;
  options.SpaceStep = 1e-6;  // the scene's own step past a crossing
  options.ResultTrajectories = rtNoTrajectories;
  TParticleTrajectoryStatistic statistic{};
  if (!solver.Solve(options, nullptr, nullptr, &results, statistic)) state.SkipWithError("solve failed");
  for (TBaseResult* r : results.ReleaseResults()) Free(r);
}

struct TSolverAndResults {
  TSolverAndResults() {
    RegisterResultModelClass();
    RegisterResultClasses();
    solver.reset(NewObject<TGammaSolver>());
    results.reset(static_cast<TResultModel*>(NewModel(TResultModel::StaticClass(), nullptr)));
  }
  struct TFree {
    void operator()(TObject* o) const { Free(o); }
  };
  std::unique_ptr<TGammaSolver, TFree> solver;
  std::unique_ptr<TResultModel, TFree> results;
};

void BM_SlabSceneAnalytic(benchmark::State& state) {
  TSolverAndResults s;
  engine_bench::InsideCalls = engine_bench::DistanceCalls = 0;
  long histories = 0;
  for (auto _ : state) {
    engine_bench::BuildSlabAndDetectorScene();
    SolveSession(state, *s.solver, *s.results);
    ENDSESSION();
    histories += 10000;
  }
  state.SetItemsProcessed(histories);
  state.counters["callbacks_per_history"] =
      double(engine_bench::InsideCalls + engine_bench::DistanceCalls) / double(std::max(1L, histories));
}
BENCHMARK(BM_SlabSceneAnalytic)->Unit(benchmark::kMillisecond);

void BM_SlabSceneMeshed(benchmark::State& state) {
  TSolverAndResults s;
  const int n = int(state.range(0));
  TSetsHolder slab, detector;
  slab.Add(MeshedBox(engine_bench::Boxes[0].lo, engine_bench::Boxes[0].hi, n), TSurfaceMeshUnit::smuTriangle);
  detector.Add(MeshedBox(engine_bench::Boxes[1].lo, engine_bench::Boxes[1].hi, n), TSurfaceMeshUnit::smuTriangle);
  auto* g1 = NewObject<TGammaGeometry>();
  g1->Create(1, 1, "Slab", 0, 0,
             std::make_unique<TRayTracingGammaBoundary>(NewBoundary<TRayTracingBoundary>(slab.Sets)), nullptr);
  auto* g2 = NewObject<TGammaGeometry>();
  g2->Create(2, 2, "Detector", 0, 0,
             std::make_unique<TRayTracingGammaBoundary>(NewBoundary<TRayTracingBoundary>(detector.Sets)), nullptr);
  {
    TGammaData data;
    data.Create({nullptr, nullptr}, {g1, g2});
    GammaCallbackState().CurrentGammaData = &data;
    MeshedInside = MeshedDistance = 0;
    long histories = 0;
    for (auto _ : state) {
      engine_bench::BuildSlabAndDetectorScene(&CountedInside, &CountedDistance);
      SolveSession(state, *s.solver, *s.results);
      ENDSESSION();
      histories += 10000;
    }
    GammaCallbackState().CurrentGammaData = nullptr;
    state.SetItemsProcessed(histories);
    state.counters["callbacks_per_history"] = double(MeshedInside + MeshedDistance) / double(std::max(1L, histories));
    state.counters["triangles_per_box"] = double(12 * n * n);
  }
}
BENCHMARK(BM_SlabSceneMeshed)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

// A scripted engine: one slot in ten detected, six nodes each.
TPhotrakCalls ScriptedSlots() {
  TPhotrakCalls t;
  t.SETGLOBALVALUES = [](uint8_t, double) {};
  t.SETUTILSUBROUTINES = [](RotateCallback) {};
  t.SETSOLUTIONVALUES = [](int32_t, int32_t) {};
  t.INITGAMMARUN = [](int32_t) {};
  t.FREEGAMMARUN = [] {};
  t.RUNGAMMA = [](int32_t n) { return n; };
  t.GETTRAJECTORYSTATE = [](int32_t j, int32_t* nodes, int32_t* flags) {
    *nodes = 6;
    *flags = j % 10 == 0 ? 1 | 2 | 16 : 1 | 2;
    return j;
  };
  t.GETTRAJECTORY = [](int32_t j, int32_t* e, double* x, double* y, double* z, double* dx, double* dy, double* dz,
                       int32_t* f) {
    for (int i = 0; i < 6; ++i) {
      e[i] = 662000 - 50000 * i;
      x[i] = j, y[i] = i, z[i] = 0;
      dx[i] = 1, dy[i] = 0, dz[i] = 0;
      f[i] = 2;
    }
  };
  return t;
}

void BM_ReadStepTrajectories(benchmark::State& state) {
  TSolverAndResults s;
  TScopedPhotrakCalls scripted(ScriptedSlots());
  TGammaSolveOptions options;
  options.GammaCount = 100000;
  options.Step = 100000;
  options.ResultTrajectories = TResultTrajectories(state.range(0));
  for (auto _ : state) {
    TParticleTrajectoryStatistic statistic{};
    if (!s.solver->Solve(options, nullptr, nullptr, s.results.get(), statistic)) state.SkipWithError("solve failed");
    state.PauseTiming();
    for (TBaseResult* r : s.results->ReleaseResults()) Free(r);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ReadStepTrajectories)->Arg(rtDetectedOnly)->Arg(rtAllTrajectories)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra
