/*
 * Compares the Harmonex Bessel exports with Boost over a grid of orders and positive arguments,
 * then checks by hand-written expectations what the grid leaves out: negative arguments, both
 * zeros and NaN. Most tests walk a table of function pointers, so a new export is usually covered
 * by adding a row. ExpectMatches judges the grid comparisons, and Fixed lets exports without an
 * order parameter pass through it too.
 */
#include "Harmonex.h"
#include "ReferencePolicy.h"

#include <gtest/gtest.h>

#include <boost/math/special_functions/bessel.hpp>
#include <boost/math/special_functions/bessel_prime.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace veltra {
namespace {

using testing::AbsoluteScale;
using testing::ReferencePolicy;

using testing::Inf;
using testing::NaN;

// Orders 0 and 1 are needed for the special branch of dBJnu and dBInu and for the fixed-order
// exports; the fractional ones exercise truly real orders.
const double Orders[] = {0.0, 0.5, 1.0, 1.3, 2.5, 10.0, 40.7};
// The last argument lies beyond the range of I: e^1000 is about 1e434, while a double ends near
// 1.8e308. ExpectMatches has a branch for that.
const double Arguments[] = {1e-3, 0.1, 1.0, 2.7, 10.0, 37.5, 100.0, 1000.0};

enum class TTolerance { Absolute, Relative };

// The tolerance is a factor, not a bound: kind selects the scale it is multiplied by.
struct TBesselCase {
  const char* name;
  double (*ours)(double, double);
  double (*reference)(double, double);
  TTolerance kind;
  double tolerance;
};

double RefJ(double nu, double x) { return boost::math::cyl_bessel_j(nu, x, ReferencePolicy()); }
double RefY(double nu, double x) { return boost::math::cyl_neumann(nu, x, ReferencePolicy()); }
double RefI(double nu, double x) { return boost::math::cyl_bessel_i(nu, x, ReferencePolicy()); }
double RefK(double nu, double x) { return boost::math::cyl_bessel_k(nu, x, ReferencePolicy()); }
double RefdJ(double nu, double x) { return boost::math::cyl_bessel_j_prime(nu, x, ReferencePolicy()); }
double RefdY(double nu, double x) { return boost::math::cyl_neumann_prime(nu, x, ReferencePolicy()); }
double RefdI(double nu, double x) { return boost::math::cyl_bessel_i_prime(nu, x, ReferencePolicy()); }
double RefdK(double nu, double x) { return boost::math::cyl_bessel_k_prime(nu, x, ReferencePolicy()); }

// The exports of fixed order, seen as functions of (nu, x) for the table below.
template <double (*F)(double)>
double Fixed(double, double x) {
  // The order is dropped here but still reaches the reference, so a table row must name the order
  // that F really has.
  return F(x);
}

void ExpectMatches(const TBesselCase& c, double nu, double x) {
  const double ref = c.reference(nu, x);
  const double got = c.ours(nu, x);
  // Covers an infinite or NaN reference; the export may then return either, since Quadrel reports
  // overflow as NaN. Returning early also keeps a non-finite scale out of the comparison below.
  if (!std::isfinite(ref)) {
    // Beyond the range of a double; AMOS refuses these as well.
    EXPECT_FALSE(std::isfinite(got)) << c.name << "(" << nu << ", " << x << ") = " << got;
    return;
  }
  // With Relative, a reference of 1e-20 and a tolerance of 1e-13 allow an error of 1e-33, and a
  // reference of exactly 0 demands exactly 0.
  const double scale = c.kind == TTolerance::Absolute ? AbsoluteScale(ref) : std::fabs(ref);
  EXPECT_NEAR(got, ref, c.tolerance * scale) << c.name << "(" << nu << ", " << x << ")";
}

TEST(HarmonexBessel, ValuesOfRealOrderMatchBoost) {
  const TBesselCase cases[] = {
      {"BesJnu", BesJnu, RefJ, TTolerance::Absolute, 1e-13},
      {"BesYnu", BesYnu, RefY, TTolerance::Absolute, 1e-13},
      {"BesInu", BesInu, RefI, TTolerance::Relative, 1e-13},
      {"BesKnu", BesKnu, RefK, TTolerance::Relative, 1e-13},
      {"dBJnu", dBJnu, RefdJ, TTolerance::Absolute, 1e-12},
      {"dBYnu", dBYnu, RefdY, TTolerance::Absolute, 1e-12},
      {"dBInu", dBInu, RefdI, TTolerance::Absolute, 1e-12},
      {"dBKnu", dBKnu, RefdK, TTolerance::Absolute, 1e-12},
  };
  for (const TBesselCase& c : cases)
    for (double nu : Orders)
      for (double x : Arguments) ExpectMatches(c, nu, x);
}

TEST(HarmonexBessel, ValuesOfOrderZeroAndOneMatchBoost) {
  struct TFixedCase {
    TBesselCase c;
    double nu;
  };
  // Only derivatives stand here; the values of order 0 and 1 are tied to the real-order exports
  // below, which the previous test compares with Boost.
  const TFixedCase cases[] = {
      {{"dBJ0", Fixed<dBJ0>, RefdJ, TTolerance::Absolute, 1e-12}, 0.0},
      {{"dBJ1", Fixed<dBJ1>, RefdJ, TTolerance::Absolute, 1e-12}, 1.0},
      {{"dBY0", Fixed<dBY0>, RefdY, TTolerance::Absolute, 1e-12}, 0.0},
      {{"dBY1", Fixed<dBY1>, RefdY, TTolerance::Absolute, 1e-12}, 1.0},
      {{"dBI0", Fixed<dBI0>, RefdI, TTolerance::Absolute, 1e-12}, 0.0},
      {{"dBI1", Fixed<dBI1>, RefdI, TTolerance::Absolute, 1e-12}, 1.0},
      {{"dBK0", Fixed<dBK0>, RefdK, TTolerance::Absolute, 1e-12}, 0.0},
      {{"dBK1", Fixed<dBK1>, RefdK, TTolerance::Absolute, 1e-12}, 1.0},
  };
  for (const TFixedCase& f : cases)
    for (double x : Arguments) ExpectMatches(f.c, f.nu, x);

  // The fixed orders are the same Quadrel call as the real-order exports, bit for bit (NaN included,
  // where AMOS refuses an I that overflows).
  const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
  // Comparing bit patterns lets two equal NaNs match, which == on doubles would not, and also
  // tells +0 from -0.
  for (double x : Arguments) {
    EXPECT_EQ(bits(BesJ0(x)), bits(BesJnu(0.0, x))) << x;
    EXPECT_EQ(bits(BesJ1(x)), bits(BesJnu(1.0, x))) << x;
    EXPECT_EQ(bits(BesY0(x)), bits(BesYnu(0.0, x))) << x;
    EXPECT_EQ(bits(BesY1(x)), bits(BesYnu(1.0, x))) << x;
    EXPECT_EQ(bits(BesI0(x)), bits(BesInu(0.0, x))) << x;
    EXPECT_EQ(bits(BesI1(x)), bits(BesInu(1.0, x))) << x;
    EXPECT_EQ(bits(BesK0(x)), bits(BesKnu(0.0, x))) << x;
    EXPECT_EQ(bits(BesK1(x)), bits(BesKnu(1.0, x))) << x;
  }
}

TEST(HarmonexBessel, DerivativesOfOrderZeroAreTheOrderOneValues) {
  // Exact equality holds because both sides make the same Quadrel call. At 0 the two calls with
  // order 0 depend on their early return, without which they would give NaN.
  for (double x : {-3.0, 0.0, 1e-3, 0.7, 2.7, 50.0}) {
    EXPECT_EQ(dBJ0(x), -BesJ1(x)) << x;
    EXPECT_EQ(dBI0(x), BesI1(x)) << x;
    EXPECT_EQ(dBJnu(0.0, x), -BesJ1(x)) << x;
    EXPECT_EQ(dBInu(0.0, x), BesI1(x)) << x;
  }
}

// A negative argument gives the real part of the continuation from above the cut:
// cos(pi nu) Z_nu(|x|) for each of J, Y, I and K.
TEST(HarmonexBessel, NegativeArgumentGivesTheRealPartOfTheContinuation) {
  struct TCase {
    const char* name;
    double (*ours)(double, double);
    double (*reference)(double, double);
  };
  const TCase cases[] = {{"J", BesJnu, RefJ}, {"Y", BesYnu, RefY}, {"I", BesInu, RefI}, {"K", BesKnu, RefK}};
  for (const TCase& c : cases) {
    for (double nu : {0.0, 0.5, 1.0, 1.3, 2.5}) {
      for (double x : {0.5, 2.7, 10.0}) {
        // The real part is rounded relative to the whole complex value, whose modulus is |Z_nu(|x|)|.
        const double modulus = std::fabs(c.reference(nu, x));
        // For nu = 1.3 the factor is cos(1.3 pi), about -0.588. For Y and K the continuation has a
        // further term, but it is purely imaginary at a real argument and drops out.
        const double expected = std::cos(std::numbers::pi * nu) * c.reference(nu, x);
        // At half-integer orders the expected value is almost 0, so the bound is scaled by the
        // modulus instead.
        EXPECT_NEAR(c.ours(nu, -x), expected, 1e-14 * AbsoluteScale(modulus))
            << c.name << "(" << nu << ", " << -x << ")";
      }
    }
  }
  // cos(pi) = -1 turns the sign at order 1, and cos(pi/2) = 0 removes the real part at order 0.5.
  EXPECT_NEAR(BesJnu(1.0, -2.0), -RefJ(1.0, 2.0), 1e-15);
  EXPECT_NEAR(BesJnu(0.5, -2.0), 0.0, 1e-15);
}

TEST(HarmonexBessel, QuotientsTakeTheirLimitsAtZero) {
  struct TCase {
    double nu, x, v, expected;
  };
  // The 123.0 shows that v plays no part at x = 0. Away from zero the order plays none: 8 / 2 = 4
  // at order 3, and 3 / -2 = -1.5 at order 0.5.
  const TCase cases[] = {
      {1.0, 0.0, 123.0, 0.5},  {1.0, -0.0, 123.0, 0.5}, {2.0, 0.0, 123.0, 0.0},
      {1.5, -0.0, 1.0, 0.0},   {0.5, 0.0, 0.0, Inf},    {0.0, 0.0, 1.0, Inf},
      {-1.0, 0.0, 1.0, Inf},   {NaN, 0.0, 1.0, Inf},    {3.0, 2.0, 8.0, 4.0},
      {0.5, -2.0, 3.0, -1.5},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(BJnudx(c.nu, c.x, c.v), c.expected) << "nu = " << c.nu << ", x = " << c.x;
    EXPECT_EQ(BInudx(c.nu, c.x, c.v), c.expected) << "nu = " << c.nu << ", x = " << c.x;
  }
  for (double zero : {0.0, -0.0}) {
    EXPECT_EQ(BJ1dx(zero, 7.0), 0.5);
    EXPECT_EQ(BI1dx(zero, 7.0), 0.5);
  }
  EXPECT_EQ(BJ1dx(4.0, 2.0), 0.5 * 1.0);
  // A NaN argument does not equal 0, so it takes the division and propagates.
  EXPECT_TRUE(std::isnan(BJ1dx(NaN, 1.0)));
}

// At x = +0 and -0 the exports either return their special value without a Quadrel call or follow
// their formula through IEEE arithmetic.
TEST(HarmonexBessel, ValuesAndDerivativesAtBothZeros) {
  struct TCase {
    const char* name;
    double (*f)(double);
    double atPlusZero;
    double atMinusZero;
  };
  // The infinite terms of dBY1 and dBK1 cancel to NaN at opposite zeros: -Inf - (-Inf / +0) for
  // dBY1 and -Inf - (Inf / -0) for dBK1. At the other zero they add up to -Inf.
  const TCase cases[] = {
      {"BesJ0", BesJ0, 1.0, 1.0},       {"BesJ1", BesJ1, 0.0, 0.0},
      {"BesY0", BesY0, -Inf, -Inf},     {"BesY1", BesY1, -Inf, -Inf},
      {"BesI0", BesI0, 1.0, 1.0},       {"BesI1", BesI1, 0.0, 0.0},
      {"BesK0", BesK0, Inf, Inf},       {"BesK1", BesK1, Inf, Inf},
      {"dBJ0", dBJ0, 0.0, 0.0},         {"dBJ1", dBJ1, 0.5, 0.5},
      {"dBI0", dBI0, 0.0, 0.0},         {"dBI1", dBI1, 0.5, 0.5},
      {"dBY0", dBY0, Inf, Inf},         {"dBY1", dBY1, NaN, -Inf},
      {"dBK0", dBK0, -Inf, -Inf},       {"dBK1", dBK1, -Inf, NaN},
  };
  // NaN equals nothing, itself included, so it needs its own check. EXPECT_EQ treats -0 as 0,
  // which lets dBJ0 return -0 at zero.
  const auto check = [](const char* name, double got, double expected, double x) {
    if (std::isnan(expected))
      EXPECT_TRUE(std::isnan(got)) << name << "(" << x << ") = " << got;
    else
      EXPECT_EQ(got, expected) << name << "(" << x << ")";
  };
  for (const TCase& c : cases) {
    check(c.name, c.f(0.0), c.atPlusZero, 0.0);
    check(c.name, c.f(-0.0), c.atMinusZero, -0.0);
  }

  struct TOrderCase {
    const char* name;
    double (*f)(double, double);
    double nu;
    double expected;  // at both zeros
  };
  // The dBJnu rows follow nu * quotient - next: 0.5 * Inf - 0 = Inf, 1 * 0.5 - 0 = 0.5 and 3 * 0 -
  // 0 = 0. BesYnu at order -1 gives -Inf because the zero test comes before Quadrel, which has no
  // value for a negative order.
  const TOrderCase orderCases[] = {
      {"BesJnu", BesJnu, 0.0, 1.0},   {"BesJnu", BesJnu, 2.5, 0.0},  {"BesYnu", BesYnu, 0.0, -Inf},
      {"BesYnu", BesYnu, 2.5, -Inf},  {"BesYnu", BesYnu, -1.0, -Inf}, {"BesInu", BesInu, 0.0, 1.0},
      {"BesInu", BesInu, 1.3, 0.0},   {"BesKnu", BesKnu, 0.0, Inf},  {"BesKnu", BesKnu, 7.0, Inf},
      {"dBJnu", dBJnu, 0.5, Inf},     {"dBJnu", dBJnu, 1.0, 0.5},    {"dBJnu", dBJnu, 3.0, 0.0},
      {"dBInu", dBInu, 1.0, 0.5},     {"dBInu", dBInu, 2.0, 0.0},    {"dBYnu", dBYnu, 0.0, NaN},
      {"dBYnu", dBYnu, 2.5, NaN},     {"dBKnu", dBKnu, 0.0, NaN},    {"dBKnu", dBKnu, 2.5, NaN},
  };
  for (const TOrderCase& c : orderCases) {
    for (double zero : {0.0, -0.0}) {
      // At +0, dBYnu of order 2.5 is Inf * -Inf + Inf, NaN; at -0 the first product becomes +Inf
      // and so does the result. The rows expecting NaN therefore describe +0 only.
      if (std::isnan(c.expected) && std::signbit(zero)) continue;  // the sign of nu/x turns there
      const double got = c.f(c.nu, zero);
      if (std::isnan(c.expected))
        EXPECT_TRUE(std::isnan(got)) << c.name << "(" << c.nu << ", " << zero << ") = " << got;
      else
        EXPECT_EQ(got, c.expected) << c.name << "(" << c.nu << ", " << zero << ")";
    }
  }
}

TEST(HarmonexBessel, NaNArgumentsGiveNaN) {
  double (*const ofX[])(double) = {BesJ0, BesY0, BesI0, BesK1, dBJ1, dBY1, dBI1, dBK1};
  for (auto f : ofX) EXPECT_TRUE(std::isnan(f(NaN)));
  double (*const ofNuX[])(double, double) = {BesJnu, BesYnu, BesInu, BesKnu, dBJnu, dBYnu, dBInu, dBKnu};
  for (auto f : ofNuX) {
    // The argument must not be 0 here: BesYnu and BesKnu return an infinity there even for a NaN
    // order.
    EXPECT_TRUE(std::isnan(f(NaN, 1.0)));
    EXPECT_TRUE(std::isnan(f(1.0, NaN)));
  }
}

}  // namespace
}  // namespace veltra
