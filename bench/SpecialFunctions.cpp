// Harmonex per call against Boost.Math and the C++ standard library's special functions.
#include "Harmonex.h"

#include <benchmark/benchmark.h>

#include <boost/math/special_functions/bessel.hpp>

#include <cmath>

namespace {

// A spread of arguments so that no single branch of any implementation is measured alone.
constexpr double Arguments[] = {0.05, 0.7, 1.9, 3.3, 6.1, 12.5, 27.0, 80.0};
constexpr int ArgumentCount = sizeof(Arguments) / sizeof(Arguments[0]);

// Takes the order in tenths, because benchmark arguments are integers: 107 becomes 10.7. The
// callable is evaluated at one argument per iteration, going round the table, so the reported time
// is an average over small and large arguments.
template <typename F>
void RunBessel(benchmark::State& state, F f) {
  const double nu = static_cast<double>(state.range(0)) / 10.0;
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(nu, Arguments[i]));
    i = (i + 1) % ArgumentCount;
  }
}

void BM_BesJnu_Harmonex(benchmark::State& s) { RunBessel(s, BesJnu); }
// The lambda gives the library's function, which is a template or an overload set, one plain
// signature that RunBessel can deduce; the Harmonex functions are passed directly.
void BM_BesJnu_Boost(benchmark::State& s) { RunBessel(s, [](double nu, double x) { return boost::math::cyl_bessel_j(nu, x); }); }
void BM_BesJnu_Std(benchmark::State& s) { RunBessel(s, [](double nu, double x) { return std::cyl_bessel_j(nu, x); }); }
void BM_BesYnu_Harmonex(benchmark::State& s) { RunBessel(s, BesYnu); }
void BM_BesYnu_Boost(benchmark::State& s) { RunBessel(s, [](double nu, double x) { return boost::math::cyl_neumann(nu, x); }); }
void BM_BesYnu_Std(benchmark::State& s) { RunBessel(s, [](double nu, double x) { return std::cyl_neumann(nu, x); }); }
void BM_BesKnu_Harmonex(benchmark::State& s) { RunBessel(s, BesKnu); }
void BM_BesKnu_Boost(benchmark::State& s) { RunBessel(s, [](double nu, double x) { return boost::math::cyl_bessel_k(nu, x); }); }
void BM_BesKnu_Std(benchmark::State& s) { RunBessel(s, [](double nu, double x) { return std::cyl_bessel_k(nu, x); }); }

// Orders 0, 1.3 and 10.7 (the argument is tenths).
#define BESSEL_ORDERS Arg(0)->Arg(13)->Arg(107)
// The macro expands to the rest of the call chain, so the three implementations of each function
// are run at identical orders.
BENCHMARK(BM_BesJnu_Harmonex)->BESSEL_ORDERS;
BENCHMARK(BM_BesJnu_Boost)->BESSEL_ORDERS;
BENCHMARK(BM_BesJnu_Std)->BESSEL_ORDERS;
BENCHMARK(BM_BesYnu_Harmonex)->BESSEL_ORDERS;
BENCHMARK(BM_BesYnu_Boost)->BESSEL_ORDERS;
BENCHMARK(BM_BesYnu_Std)->BESSEL_ORDERS;
BENCHMARK(BM_BesKnu_Harmonex)->BESSEL_ORDERS;
BENCHMARK(BM_BesKnu_Boost)->BESSEL_ORDERS;
BENCHMARK(BM_BesKnu_Std)->BESSEL_ORDERS;

// All strictly between -1 and 1, with both signs and values near zero and near the upper end.
constexpr double Cosines[] = {-0.93, -0.41, 0.02, 0.37, 0.66, 0.88, 0.99};
constexpr int CosineCount = sizeof(Cosines) / sizeof(Cosines[0]);

// Order and cosine advance together, m through 0 to l and i through the 7 cosines. As 7 shares no
// factor with l + 1 = 11, 41 or 101, each order meets each cosine, after 77 steps for l = 10. A
// degree such as 13 would break this: with 14 orders, each m would meet a single cosine.
template <typename F>
void RunAssociated(benchmark::State& state, F f) {
  const unsigned l = static_cast<unsigned>(state.range(0));
  int i = 0;
  unsigned m = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f(l, m, Cosines[i]));
    i = (i + 1) % CosineCount;
    m = (m + 1) % (l + 1);
  }
}

void BM_LegPnm_Harmonex(benchmark::State& s) {
  RunAssociated(s, [](unsigned l, unsigned m, double x) { return LegPnm(int32_t(l), int32_t(m), x); });
}
void BM_LegPnm_Std(benchmark::State& s) {
  RunAssociated(s, [](unsigned l, unsigned m, double x) { return std::assoc_legendre(l, m, x); });
}
BENCHMARK(BM_LegPnm_Harmonex)->Arg(10)->Arg(40)->Arg(100);
BENCHMARK(BM_LegPnm_Std)->Arg(10)->Arg(40)->Arg(100);

// One pass carries P, P' and P'' together, so both derivatives grow linearly with the degree.
template <double (*F)(int32_t, double)>
void BM_LegendreDerivative(benchmark::State& state) {
  // The degree stays fixed during a run while the cosine changes. It is also the N given to the
  // complexity fit below, which rests on two sizes, 50 and 200.
  const int32_t n = static_cast<int32_t>(state.range(0));
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(F(n, Cosines[i]));
    i = (i + 1) % CosineCount;
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_LegendreDerivative<dLegPn>)->Arg(50)->Arg(200)->Complexity();
BENCHMARK(BM_LegendreDerivative<d2LegPn>)->Arg(50)->Arg(200)->Complexity();
// The standard library offers no Legendre derivatives, so this times the polynomial's value alone,
// at the same degrees and cosines, as a yardstick for the derivative benchmarks.
void BM_LegPn_Std(benchmark::State& state) {
  const unsigned n = static_cast<unsigned>(state.range(0));
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::legendre(n, Cosines[i]));
    i = (i + 1) % CosineCount;
  }
}
BENCHMARK(BM_LegPn_Std)->Arg(50)->Arg(200);

}  // namespace
