// Array operations of the vector library and point conversions of a coordinate system, each
// against a hand-written loop doing the same arithmetic: the difference is the price of the
// library's calls, length checks and output handling (each output must be allocated once).

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "CoordinateSystems.h"
#include "ScalarMath.h"
#include "VectorMath.h"

namespace veltra {
namespace {

// Times three operations in pairs, a library version and a hand loop, over a million elements
// each. The inputs come from generators with fixed seeds and are built before the timed loop, so
// both halves of a pair work on identical numbers. The tensor pairs create their outputs inside
// the loop and so pay for allocation, while the toroidal pair writes into one array allocated
// beforehand. A change to the inputs or constants of one half must be made in the other as well.
constexpr std::size_t Count = 1'000'000;

TTenzorArray RandomSymmetricTensors(std::size_t n) {
  std::mt19937 rng(1);
  std::uniform_real_distribution<TFloat> u(-1, 1);
  TTenzorArray t(n);
  for (TTenzor& x : t) {
    // Separate declarators are evaluated in order, so the same seed gives the same tensors in each
    // benchmark that asks for them.
    const TFloat a = u(rng), b = u(rng), c = u(rng), d = u(rng), e = u(rng), f = u(rng);
    // The nine entries are stored by rows, with a, b, c on the diagonal and d, e, f each placed
    // twice, which makes the tensor symmetric.
    x = {a, d, e, d, b, f, e, f, c};
  }
  return t;
}

TVectorArray RandomVectors(std::size_t n, TFloat lo, TFloat hi) {
  // A seed other than that of the tensors keeps the vectors from repeating their random sequence.
  std::mt19937 rng(2);
  std::uniform_real_distribution<TFloat> u(lo, hi);
  TVectorArray v(n);
  // Braces fix the order of the three draws from left to right; as function arguments their order
  // would be unspecified.
  for (TVector& x : v) x = {u(rng), u(rng), u(rng)};
  return v;
}

void TenzorVectorProductArrayLibrary(benchmark::State& state) {
  const TTenzorArray t = RandomSymmetricTensors(Count);
  const TVectorArray v = RandomVectors(Count, -1, 1);
  for (auto _ : state) {
    // The result starts empty in each iteration, so the library has to allocate it every time, as
    // the hand loop does.
    TVectorArray r;
    benchmark::DoNotOptimize(TenzorVectorProductArray(t, v, r));
    benchmark::DoNotOptimize(r.data());
  }
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(TenzorVectorProductArrayLibrary)->Unit(benchmark::kMillisecond);

void TenzorVectorProductArrayHandLoop(benchmark::State& state) {
  const TTenzorArray t = RandomSymmetricTensors(Count);
  const TVectorArray v = RandomVectors(Count, -1, 1);
  for (auto _ : state) {
    TVectorArray r(Count);
    for (std::size_t i = 0; i < Count; ++i) {
      const TTenzor& a = t[i];
      const TVector& b = v[i];
      // Each component is one row of the tensor times the vector: entries 0 to 2, 3 to 5 and 6 to
      // 8.
      r[i] = {a[0] * b[0] + a[1] * b[1] + a[2] * b[2], a[3] * b[0] + a[4] * b[1] + a[5] * b[2],
              a[6] * b[0] + a[7] * b[1] + a[8] * b[2]};
    }
    benchmark::DoNotOptimize(r.data());
  }
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(TenzorVectorProductArrayHandLoop)->Unit(benchmark::kMillisecond);

void PrincipalTenzorArrayValuesLibrary(benchmark::State& state) {
  const TTenzorArray t = RandomSymmetricTensors(Count);
  for (auto _ : state) {
    TTenzorArray p;
    TVectorArray d1, d2, d3, d12, d13, d23;
    benchmark::DoNotOptimize(PrincipalTenzorArrayValues(t, 1E-12, p, d1, d2, d3, d12, d13, d23));
    benchmark::DoNotOptimize(p.data());
  }
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(PrincipalTenzorArrayValuesLibrary)->Unit(benchmark::kMillisecond);

void PrincipalTenzorArrayValuesHandLoop(benchmark::State& state) {
  const TTenzorArray t = RandomSymmetricTensors(Count);
  for (auto _ : state) {
    TTenzorArray p(Count);
    // With p these make seven output arrays, allocated anew in each iteration to match the empty
    // ones handed to the library version.
    TVectorArray d1(Count), d2(Count), d3(Count), d12(Count), d13(Count), d23(Count);
    for (std::size_t i = 0; i < Count; ++i)
      PrincipalTenzorValues(t[i], 1E-12, p[i], d1[i], d2[i], d3[i], d12[i], d13[i], d23[i]);
    benchmark::DoNotOptimize(p.data());
  }
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(PrincipalTenzorArrayValuesHandLoop)->Unit(benchmark::kMillisecond);

// The lower bound of 0.1 keeps the toroidal denominator cosh(p[0]) - cos(p[2]) above zero:
// cosh(0.1) is about 1.005, so the difference is at least 0.005.
TVectorArray ToroidalPoints() { return RandomVectors(Count, 0.1, 2.5); }

void ToroidalLocalToGlobalLibrary(benchmark::State& state) {
  std::unique_ptr<TToroidalSystem> sys(NewObject<TToroidalSystem>());
  sys->SetAlpha(2);
  sys->SetTranslation({1, 2, 3});
  sys->SetEulerAngles({10, 20, 30});
  const TVectorArray points = ToroidalPoints();
  TVectorArray out(Count);
  for (auto _ : state) {
    for (std::size_t i = 0; i < Count; ++i) out[i] = sys->LocalToGlobal(points[i]);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(ToroidalLocalToGlobalLibrary)->Unit(benchmark::kMillisecond);

void ToroidalLocalToGlobalHandInlined(benchmark::State& state) {
  std::unique_ptr<TToroidalSystem> sys(NewObject<TToroidalSystem>());
  // Only the rotation is read from this system. The translation and the scale are the constants T
  // and a below, which must equal the values set in the library version.
  sys->SetEulerAngles({10, 20, 30});
  const TTenzor R = sys->Rotation();
  const TVector T{1, 2, 3};
  const TFloat a = 2;
  const TVectorArray points = ToroidalPoints();
  TVectorArray out(Count);
  for (auto _ : state) {
    for (std::size_t i = 0; i < Count; ++i) {
      const TVector& p = points[i];
      // One exponential supplies both hyperbolic functions: for p[0] = 1, e = 2.718 and r = 0.368
      // give sh = 1.175 and ch = 1.543.
      const TFloat e = std::exp(p[0]), r = 1 / e;
      const TFloat sh = (e - r) * 0.5, ch = (e + r) * 0.5;
      // For p = (1, 0, pi/2) the cosine is 0, so h = 2 / 1.543 = 1.296, and the local point is
      // about (1.523, 0, 1.296).
      const TFloat h = a / (ch - std::cos(p[2]));
      const TFloat x = h * sh * std::cos(p[1]), y = h * sh * std::sin(p[1]), z = h * std::sin(p[2]);
      // The local point is rotated first, with R stored by rows, and then translated.
      out[i] = {T[0] + R[0] * x + R[1] * y + R[2] * z, T[1] + R[3] * x + R[4] * y + R[5] * z,
                T[2] + R[6] * x + R[7] * y + R[8] * z};
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(ToroidalLocalToGlobalHandInlined)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra
