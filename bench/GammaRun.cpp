// The gamma solver's run: histories per second of the water slab + NaI box scene (662 keV) and of
// a 662 keV source inside a 10 cm water sphere, solved through meshed solids answered by the
// ray-tracing boundary, side by side with the same scenes on their analytic callbacks, with the
// callbacks each history costs; and the reading of 10^5 history slots after a run, keeping only
// the detected trajectories against keeping all.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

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

// Solves of 10^4 histories, each in a session that open() builds; inside and distance count the
// geometry callbacks.
template <class Open>
void SolveSessions(benchmark::State& state, TSolverAndResults& s, Open open, const long& inside, const long& distance) {
  long histories = 0;
  for (auto _ : state) {
    open();
    SolveSession(state, *s.solver, *s.results);
    ENDSESSION();
    histories += 10000;
  }
  state.SetItemsProcessed(histories);
  state.counters["callbacks_per_history"] = double(inside + distance) / double(std::max(1L, histories));
}

void BM_SlabSceneAnalytic(benchmark::State& state) {
  TSolverAndResults s;
  engine_bench::InsideCalls = engine_bench::DistanceCalls = 0;
  SolveSessions(state, s, [] { engine_bench::BuildSlabAndDetectorScene(); }, engine_bench::InsideCalls,
                engine_bench::DistanceCalls);
}
BENCHMARK(BM_SlabSceneAnalytic)->Unit(benchmark::kMillisecond);

TGammaGeometry* MeshedGeometry(int id, const char* name, const TSetsHolder& sets) {
  auto* g = NewObject<TGammaGeometry>();
  g->Create(id, id, name, 0, 0, std::make_unique<TRayTracingGammaBoundary>(NewBoundary<TRayTracingBoundary>(sets.Sets)),
            nullptr);
  return g;
}

// Solves of the scene that open() builds on the meshed geometries.
template <class Open>
void SolveMeshedSessions(benchmark::State& state, TSolverAndResults& s, std::vector<TGammaGeometry*> geometries, Open open) {
  TGammaData data;
  data.Create(TMaterials(geometries.size(), nullptr), geometries);
  GammaCallbackState().CurrentGammaData = &data;
  MeshedInside = MeshedDistance = 0;
  SolveSessions(state, s, open, MeshedInside, MeshedDistance);
  GammaCallbackState().CurrentGammaData = nullptr;
}

void BM_SlabSceneMeshed(benchmark::State& state) {
  TSolverAndResults s;
  const int n = int(state.range(0));
  TSetsHolder slab, detector;
  slab.Add(MeshedBox(engine_bench::Boxes[0].lo, engine_bench::Boxes[0].hi, n), TSurfaceMeshUnit::smuTriangle);
  detector.Add(MeshedBox(engine_bench::Boxes[1].lo, engine_bench::Boxes[1].hi, n), TSurfaceMeshUnit::smuTriangle);
  SolveMeshedSessions(state, s, {MeshedGeometry(1, "Slab", slab), MeshedGeometry(2, "Detector", detector)},
                      [] { engine_bench::BuildSlabAndDetectorScene(&CountedInside, &CountedDistance); });
  state.counters["triangles_per_box"] = double(12 * n * n);
}
BENCHMARK(BM_SlabSceneMeshed)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

// A 662 keV source in the centre of a 10 cm water sphere, on its analytic callbacks and meshed
// with 2 000, 20 000 and 200 000 triangles.
void BM_SphereSceneAnalytic(benchmark::State& state) {
  TSolverAndResults s;
  engine_bench::InsideCalls = engine_bench::DistanceCalls = 0;
  SolveSessions(state, s, [] { engine_bench::BuildSphereScene(engine_bench::SphereWater); }, engine_bench::InsideCalls,
                engine_bench::DistanceCalls);
}
BENCHMARK(BM_SphereSceneAnalytic)->Unit(benchmark::kMillisecond);

void BM_SphereSceneMeshed(benchmark::State& state) {
  TSolverAndResults s;
  const int nu = int(state.range(0)), nv = int(state.range(1));
  TSetsHolder sphere;
  sphere.Add(testing::UVSphere(nu, nv, engine_bench::SphereRadius), TSurfaceMeshUnit::smuTriangle);
  SolveMeshedSessions(state, s, {MeshedGeometry(1, "Sphere", sphere)}, [] {
    engine_bench::BuildSphereScene(engine_bench::SphereWater, &CountedInside, &CountedDistance);
  });
  state.counters["triangles"] = double(2 * nu * (nv - 1));
}
BENCHMARK(BM_SphereSceneMeshed)->Args({40, 26})->Args({125, 81})->Args({400, 251})->Unit(benchmark::kMillisecond);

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
