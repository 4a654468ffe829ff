// The yardstick for whole histories: a bare analog loop over the sphere scene of EngineScene.h with
// the engine's own physics, tables, streams and callbacks, and the same geometry questions (the
// exit distance in a body, the containment search, the entry distances from outside), but with a
// flat list of bodies and no objectives, detectors or trajectory. The engine's histories are
// measured against it in one binary.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "EngineScene.h"
#include "Nembo.Physics.h"
#include "Nembo.Random.h"
#include "photrak.h"

using namespace veltra::Nembo;
using namespace engine_bench;

namespace {

struct TAnalogBody {
  std::int32_t ID;
  InsideCallback Inside;
  DistanceCallback Distance;
  MaterialRecord Material;
};

struct TAnalogPhoton {
  std::array<double, 3> P, D;
  std::int32_t E;
  int Body;  // index into the bodies, -1 outside every body
  void Move(double t) {
    for (int i = 0; i < 3; ++i) P[i] += t * D[i];
  }
};

constexpr double Eps = 1e-6;

// One free flight; false when the photon leaves every body.
bool Flight(const std::vector<TAnalogBody>& bodies, TAnalogPhoton& ph, TCrossSections& xs) {
  double tau = -std::log(Uniform(rsFlight));
  const int n = static_cast<int>(bodies.size());
  for (;;) {
    if (ph.Body >= 0) {
      const TAnalogBody& b = bodies[ph.Body];
      double d = b.Distance(b.ID, -1, ph.P[0], ph.P[1], ph.P[2], ph.D[0], ph.D[1], ph.D[2]);
      const int excluded = d < 0 ? ph.Body : -1;
      if (d < 0) d = Eps;
      xs = CrossSections(ph.E, b.Material, 1);
      const double mu = Attenuation(xs, b.Material);
      if (mu * d > tau) {
        ph.Move(tau / mu);
        return true;
      }
      tau -= mu * d;
      ph.Move(d + Eps);
      ph.Body = -1;
      for (int k = n - 1; k >= 0; --k)
        if (k != excluded && bodies[k].Inside(bodies[k].ID, ph.P[0], ph.P[1], ph.P[2])) {
          ph.Body = k;
          break;
        }
    } else {
      double best = 10000.0;
      int candidate = -1;
      for (int k = n - 1; k >= 0; --k) {
        const TAnalogBody& b = bodies[k];
        const double d = b.Distance(b.ID, +1, ph.P[0], ph.P[1], ph.P[2], ph.D[0], ph.D[1], ph.D[2]);
        if (d >= 0 && d < best) best = d, candidate = k;
      }
      if (candidate < 0) return false;
      ph.Move(best + Eps);
      ph.Body = candidate;
    }
  }
}

// One history from the centre of the sphere until the photon is absorbed or leaves; returns the
// interactions it had. Draws the streams in the engine's order.
long AnalogHistory(const std::vector<TAnalogBody>& bodies) {
  Uniform(rsSourceAndBlur);  // the source choice
  const double phi = 2.0 * std::numbers::pi * Uniform(rsEmissionAzimuth);
  const double c = 1.0 - 2.0 * Uniform(rsEmissionPolar);
  Uniform(rsLine);
  const double s = std::sqrt(1.0 - c * c);
  TAnalogPhoton ph{{0.0, 0.0, 0.0}, {s * std::cos(phi), s * std::sin(phi), c}, SphereEnergy, 0};
  TCrossSections xs;
  long interactions = 0;
  while (Flight(bodies, ph, xs)) {
    ++interactions;
    switch (ChooseInteraction(xs, Uniform(rsFlight))) {
      case inPhoto: return interactions;
      case inCompton:
        ComptonScatter(ph.E, ph.D);
        if (ph.E == 0) return interactions;
        break;
      case inPair: ph.E = ElectronRestEnergyInt; break;  // not reached at 662 keV
    }
  }
  return interactions;
}

void BM_AnalogSphere(benchmark::State& state, TSphereMaterial material) {
  BuildSphereScene(material);  // the tables and streams the engine uses
  std::vector<TAnalogBody> bodies{
      {1, &SphereInside, &SphereDistance,
       MakeMaterialRecord(1, material.Z, material.density, material.ZA)}};
  benchmark::DoNotOptimize(bodies.data());
  constexpr long PerIteration = 10000;
  long histories = 0, interactions = 0;
  for (auto _ : state) {
    for (long i = 0; i < PerIteration; ++i) interactions += AnalogHistory(bodies);
    histories += PerIteration;
  }
  state.SetItemsProcessed(histories);
  state.counters["interactions_per_history"] = interactions / std::max(1.0, double(histories));
  ENDSESSION();
}
BENCHMARK_CAPTURE(BM_AnalogSphere, water, SphereWater)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalogSphere, lead, SphereLead)->Unit(benchmark::kMillisecond);

}  // namespace
