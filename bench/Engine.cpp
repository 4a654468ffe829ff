// Engine speed: interaction look-ups, Compton sampling and whole photon histories with analytic
// geometry callbacks (the engine's own cost; the callbacks of a meshed model come on top).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "Nembo.Physics.h"
#include "Nembo.Random.h"
#include "photrak.h"

using namespace veltra::Nembo;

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

// Scene "water slab 10 cm + NaI box detector" answered by analytic boxes.
struct TBox {
  double lo[3], hi[3];
};
const TBox Boxes[2] = {{{-50, -50, 0}, {50, 50, 10}}, {{-5, -5, 12}, {5, 5, 22}}};
long InsideCalls = 0, DistanceCalls = 0;

std::int32_t BoxInside(std::int32_t id, double x, double y, double z) {
  ++InsideCalls;
  const TBox& b = Boxes[id - 1];
  return x >= b.lo[0] && x <= b.hi[0] && y >= b.lo[1] && y <= b.hi[1] && z >= b.lo[2] && z <= b.hi[2];
}

double BoxDistance(std::int32_t id, std::int32_t side, double x, double y, double z, double dx,
                   double dy, double dz) {
  ++DistanceCalls;
  const TBox& b = Boxes[id - 1];
  const double p[3] = {x, y, z}, d[3] = {dx, dy, dz};
  double t0 = -1e300, t1 = 1e300;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) {
      if (p[i] < b.lo[i] || p[i] > b.hi[i]) return -1;
      continue;
    }
    const double inv = 1.0 / d[i];
    double a = (b.lo[i] - p[i]) * inv, c = (b.hi[i] - p[i]) * inv;
    if (a > c) std::swap(a, c);
    t0 = std::max(t0, a);
    t1 = std::min(t1, c);
  }
  if (t0 > t1) return -1;
  if (side > 0) return t0 >= 0 ? t0 : -1;
  return t1 >= 0 ? t1 : -1;
}

void BM_Histories(benchmark::State& state) {
  constexpr std::int32_t PerRun = 10000;
  BEGINSESSION();
  SETGLOBALVALUES(0, 1e-6);
  ADDMATERIAL(1, 7.42, 1.0, 0.5551);
  ADDMATERIAL(2, 49.9, 3.667, 0.4270);
  ADDGEOMETRY(1, 1, &BoxInside, &BoxDistance);
  ADDGEOMETRY(2, 2, &BoxInside, &BoxDistance);
  ADDSUBSTANCE(1, 1);
  ADDDETECTOR(2, 2);
  ADDSOURCE(1, -1, 0, 0, -5, 662000, 100, 1);
  INITGAMMARUN(PerRun);
  InsideCalls = DistanceCalls = 0;
  long nodes = 0, histories = 0;
  for (auto _ : state) {
    histories += RUNGAMMA(PerRun);
    state.PauseTiming();
    for (std::int32_t i = 0; i < PerRun; ++i) {
      std::int32_t n = 0;
      GETTRAJECTORYSTATE(i, &n, nullptr);
      nodes += n;
    }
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

}  // namespace
