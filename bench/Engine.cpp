// Engine speed: interaction look-ups, Compton sampling and whole photon histories with analytic
// geometry callbacks (the engine's own cost; the callbacks of a meshed model come on top).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include <malloc.h>

#include "Nembo.Physics.h"
#include "EngineScene.h"
#include "Nembo.Histories.h"
#include "Nembo.Random.h"
#include "photrak.h"

using namespace veltra::Nembo;
using namespace engine_bench;

namespace {

void BM_CrossSections(benchmark::State& state) {
  BEGINSESSION();
  const MaterialRecord nai = MakeMaterialRecord(1, 49.9, 3.667, 0.4270);
  std::array<std::int32_t, 1024> energies;
  for (std::size_t i = 0; i < energies.size(); ++i) energies[i] = 10000 + Draw(5) % 3000000;
  std::size_t i = 0;
  double sink = 0;
  for (auto _ : state) {
    const TCrossSections xs = CrossSections(energies[i++ & 1023], nai, 1);
    sink += xs.Total();
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations());
  ENDSESSION();
}
BENCHMARK(BM_CrossSections);

void BM_ComptonScatter(benchmark::State& state) {
  const std::int32_t E = static_cast<std::int32_t>(state.range(0));
  SETGLOBALVALUES(0, 1e-6);
  long attempts = 0;
  double sink = 0;
  for (auto _ : state) {
    const TKahnSample s = SampleKahn(E, &attempts);
    std::array<double, 3> d{0.6, 0.0, 0.8};
    RotateDirection(d, s.CosTheta, 2.0 * 3.141592653589793 * Uniform(rsComptonAzimuth));
    sink += d[2] + s.Eta;
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(state.iterations());
  state.counters["attempts_per_sample"] =
      benchmark::Counter(static_cast<double>(attempts) / std::max<double>(1, state.iterations()));
}
BENCHMARK(BM_ComptonScatter)->Arg(100000)->Arg(662000)->Arg(5000000);

// Nodes of the trajectories in slots 0..n-1.
long NodesOfRun(std::int32_t n) {
  long nodes = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t count = 0;
    GETTRAJECTORYSTATE(i, &count, nullptr);
    nodes += count;
  }
  return nodes;
}

void BM_Histories(benchmark::State& state) {
  constexpr std::int32_t PerRun = 10000;
  BuildSlabAndDetectorScene();
  INITGAMMARUN(PerRun);
  InsideCalls = DistanceCalls = 0;
  long nodes = 0, histories = 0;
  for (auto _ : state) {
    histories += RUNGAMMA(PerRun);
    state.PauseTiming();
    nodes += NodesOfRun(PerRun);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(histories);
  const double h = std::max<double>(1, histories);
  state.counters["nodes_per_history"] = nodes / h;
  state.counters["distance_calls_per_history"] = DistanceCalls / h;
  state.counters["inside_calls_per_history"] = InsideCalls / h;
  FREEGAMMARUN();
  ENDSESSION();
}
BENCHMARK(BM_Histories)->Unit(benchmark::kMillisecond);

// Histories of the sphere scene through RUNGAMMA. first: every iteration runs fresh slots (a
// FREEGAMMARUN, the heap trimmed and INITGAMMARUN, outside the timing), as the first run of a solve
// does; later: the slots of earlier runs are reused. BM_AnalogSphere in EngineAnalog.cpp is the yardstick.
// The argument is the number of histories per run; the counters give the bytes of trajectory nodes
// written per node and per history.
void BM_SphereHistories(benchmark::State& state, TSphereMaterial material, bool first) {
  const auto PerRun = static_cast<std::int32_t>(state.range(0));
  BuildSphereScene(material);
  INITGAMMARUN(PerRun);
  if (!first) RUNGAMMA(PerRun);
  long histories = 0, nodes = 0;
  for (auto _ : state) {
    if (first) {
      state.PauseTiming();
      FREEGAMMARUN();
      malloc_trim(0);  // hand freed memory back, as a fresh process would not have it at hand
      INITGAMMARUN(PerRun);
      state.ResumeTiming();
    }
    histories += RUNGAMMA(PerRun);
    state.PauseTiming();
    nodes += NodesOfRun(PerRun);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(histories);
  state.counters["nodes_per_history"] = nodes / std::max(1.0, double(histories));
  state.counters["bytes_per_node"] = double(sizeof(HistoryNode));
  state.counters["bytes_per_history"] = double(sizeof(HistoryNode)) * nodes / std::max(1.0, double(histories));
  FREEGAMMARUN();
  ENDSESSION();
}
BENCHMARK_CAPTURE(BM_SphereHistories, water_first, SphereWater, true)->Arg(10000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SphereHistories, water_later, SphereWater, false)->Arg(10000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SphereHistories, lead_first, SphereLead, true)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SphereHistories, lead_later, SphereLead, false)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
