#include "Harmonex.h"
#include "ReferencePolicy.h"

#include <gtest/gtest.h>

#include <boost/math/special_functions/legendre.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace veltra {
namespace {

using testing::ReferencePolicy;

using testing::Inf;
using testing::NaN;
constexpr int MaxDegree = 100;

// x on [-1, 1] including both ends, zero and points near the ends.
std::vector<double> Grid() {
  std::vector<double> xs;
  for (int i = -40; i <= 40; ++i) xs.push_back(i / 40.0);
  for (double x : {0.3, 0.999, -0.9999, 0.123456789}) xs.push_back(x);
  return xs;
}

struct TEdgeCase {
  const char* what;
  double got;
  double expected;
  double tolerance;
};

TEST(HarmonexLegendre, SmallDegreesHaveTheirClosedForms) {
  const TEdgeCase cases[] = {
      {"LegPn(0, 0.7)", LegPn(0, 0.7), 1.0, 0.0},
      {"LegPn(2, 0.5)", LegPn(2, 0.5), -0.125, 0.0},
      {"dLegPn(2, 0.3)", dLegPn(2, 0.3), 3 * 0.3, 0.0},
      {"d2LegPn(3, -0.4)", d2LegPn(3, -0.4), 15 * -0.4, 0.0},
      {"d2LegPn(2, 0.4)", d2LegPn(2, 0.4), 3.0, 0.0},
      {"LegPnm(1, 1, 0.6)", LegPnm(1, 1, 0.6), 0.8, 1.2e-16},
      {"LegPnm(2, 1, 0.3)", LegPnm(2, 1, 0.3), 3 * 0.3 * std::sqrt(1 - 0.09), 1e-15},
      {"LegPnm(2, 1, -0.8)", LegPnm(2, 1, -0.8), 3 * -0.8 * 0.6, 1e-15},
      {"LegPnm(2, 2, 0.5)", LegPnm(2, 2, 0.5), 3 * 0.75, 1e-15},
      {"LegPnm(0, 0, 0.4)", LegPnm(0, 0, 0.4), 1.0, 0.0},
      {"dLegPnm(0, 0, 0.4)", dLegPnm(0, 0, 0.4), 0.0, 0.0},
      {"LegPnmDSqrtX(0, 0, 0.6)", LegPnmDSqrtX(0, 0, 0.6), 1.25, 1e-15},
  };
  for (const TEdgeCase& c : cases) EXPECT_NEAR(c.got, c.expected, c.tolerance) << c.what;
}

// At |x| = 1 the quotients and the derivative of order 1 are infinite, with the sign of the limit.
TEST(HarmonexLegendre, InfiniteLimitsAtThePolesCarryTheirSigns) {
  const TEdgeCase cases[] = {
      {"dLegPnm(2, 1, 1)", dLegPnm(2, 1, 1.0), -Inf, 0},
      {"dLegPnm(3, 1, -1)", dLegPnm(3, 1, -1.0), Inf, 0},
      {"dLegPnm(3, 1, 1)", dLegPnm(3, 1, 1.0), -Inf, 0},
      {"LegPnmDSqrtX(3, 0, -1)", LegPnmDSqrtX(3, 0, -1.0), -Inf, 0},
      {"LegPnmDSqrtX(2, 0, -1)", LegPnmDSqrtX(2, 0, -1.0), Inf, 0},
      {"LegPnmDSqrtX(3, 0, 1)", LegPnmDSqrtX(3, 0, 1.0), Inf, 0},
      {"LegPnmDSqrtX(0, 0, -1)", LegPnmDSqrtX(0, 0, -1.0), Inf, 0},
  };
  for (const TEdgeCase& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

  double p = NaN, pds = NaN, pds2 = NaN;
  LegPnmDSqrtX2(1, 1, -1.0, 0.0, &p, &pds, &pds2);
  EXPECT_EQ(pds2, Inf);
  EXPECT_EQ(pds, 1.0);
  EXPECT_EQ(p, 0.0);

  LegPnmDSqrtX2(2, 1, -1.0, 0.0, &p, &pds, &pds2);
  EXPECT_EQ(pds2, -Inf);
  EXPECT_EQ(pds, 3.0 * -1.0);  // P_2^1/s -> 3x
  EXPECT_EQ(p, 0.0);

  LegPnmDSqrtX1(3, 0, -1.0, 0.0, &p, &pds);
  EXPECT_EQ(pds, -Inf);
  EXPECT_EQ(p, -1.0);

  // From order 2 on the quotients vanish with P_l^m: the order-2 quotient by s^2 is the finite
  // second derivative of P_l there.
  LegPnmDSqrtX2(3, 2, 1.0, 0.0, &p, &pds, &pds2);
  EXPECT_EQ(p, 0.0);
  EXPECT_EQ(pds, 0.0);
  EXPECT_DOUBLE_EQ(pds2, d2LegPn(3, 1.0));
}

TEST(HarmonexLegendre, PolynomialsMatchTheStandardLibraryAndBoost) {
  const std::vector<double> xs = Grid();
  for (int n = 0; n <= MaxDegree; ++n) {
    for (double x : xs) {
      EXPECT_NEAR(LegPn(n, x), std::legendre(n, x), 1e-12) << "n = " << n << ", x = " << x;
      const double dRef = boost::math::legendre_p_prime(n, x, ReferencePolicy());
      EXPECT_NEAR(dLegPn(n, x), dRef, 1e-12 * std::max(1.0, n * (n + 1) / 2.0))
          << "n = " << n << ", x = " << x;
    }
  }
}

TEST(HarmonexLegendre, SecondDerivativeSatisfiesTheLegendreEquation) {
  for (int n = 0; n <= MaxDegree; ++n) {
    const double scale = std::max(1.0, n * (n + 1.0) * n * (n + 1.0));
    for (double x : Grid()) {
      const double lhs = (1 - x * x) * d2LegPn(n, x);
      const double rhs = 2 * x * dLegPn(n, x) - n * (n + 1.0) * LegPn(n, x);
      EXPECT_NEAR(lhs, rhs, 1e-12 * scale) << "n = " << n << ", x = " << x;
    }
  }
}

// The monomial sum of the polynomial part loses every digit from degree 40 or so; these checks go
// to degree 100 at every order.
TEST(HarmonexLegendre, AssociatedFunctionsMatchTheStandardLibraryAtEveryOrder) {
  const std::vector<double> xs = Grid();
  std::vector<double> ref(xs.size());
  for (int l = 0; l <= MaxDegree; ++l) {
    for (int m = 0; m <= l; ++m) {
      double maxAbs = 0.0;
      for (size_t i = 0; i < xs.size(); ++i) {
        ref[i] = std::assoc_legendre(l, m, xs[i]);
        maxAbs = std::max(maxAbs, std::fabs(ref[i]));
      }
      for (size_t i = 0; i < xs.size(); ++i)
        ASSERT_NEAR(LegPnm(l, m, xs[i]), ref[i], 1e-12 * maxAbs)
            << "l = " << l << ", m = " << m << ", x = " << xs[i];
    }
  }
  for (int n = 0; n <= MaxDegree; ++n)
    for (double x : xs) ASSERT_NEAR(LegPnm(n, 0, x), LegPn(n, x), 1e-13) << "n = " << n << ", x = " << x;
}

// (x^2 - 1) d/dx P_l^m = l x P_l^m - (l + m) P_{l-1}^m, inside (-1, 1).
TEST(HarmonexLegendre, DerivativeOfTheAssociatedFunctionsSatisfiesTheirRecurrence) {
  for (int l = 0; l <= MaxDegree; ++l) {
    for (int m = 0; m <= l; ++m) {
      double scale = 0.0;
      for (double x : Grid()) scale = std::max(scale, std::fabs(std::assoc_legendre(l, m, x)));
      scale *= l + m + 1.0;
      for (double x : Grid()) {
        if (std::fabs(x) == 1.0) continue;
        const double lower = m <= l - 1 ? std::assoc_legendre(l - 1, m, x) : 0.0;
        const double lhs = (x * x - 1) * dLegPnm(l, m, x);
        const double rhs = l * x * std::assoc_legendre(l, m, x) - (l + m) * lower;
        ASSERT_NEAR(lhs, rhs, 1e-12 * scale) << "l = " << l << ", m = " << m << ", x = " << x;
      }
    }
  }
}

// The caller's s enters as s^(m-1) where the value exports use (1-x^2)^((m-1)/2), a fractional
// power through exp(e ln w): both round to about m ulps times |ln w|, not to 1 ulp.
TEST(HarmonexLegendre, QuotientsBySineAgreeWithTheValueExports) {
  for (int l = 0; l <= MaxDegree; l += 3) {
    for (int m = 0; m <= l; ++m) {
      for (double x : Grid()) {
        if (std::fabs(x) == 1.0) continue;
        const double s = std::sqrt(1 - x * x);
        const double relative = std::max(1e-14, (m + 2) * 2.2e-16 * (1 - std::log(1 - x * x)));
        double p = NaN, pds = NaN, pds2 = NaN;
        LegPnmDSqrtX1(l, m, x, s, &p, &pds);
        const double value = LegPnm(l, m, x);
        const double quotient = LegPnmDSqrtX(l, m, x);
        EXPECT_NEAR(p, value, relative * std::fabs(value)) << l << " " << m << " " << x;
        EXPECT_NEAR(pds, quotient, relative * std::fabs(quotient)) << l << " " << m << " " << x;
        LegPnmDSqrtX2(l, m, x, s, &p, &pds, &pds2);
        EXPECT_NEAR(pds2 * s * s, value, 10 * relative * std::fabs(value)) << l << " " << m << " " << x;
      }
    }
  }
}

// Degrees and orders outside the limits and NaN arguments never reach a table: NaN comes back.
TEST(HarmonexLegendre, ArgumentsOutsideTheLimitsGiveNaN) {
  struct TCase {
    int32_t l, m;
    double x;
  };
  const TCase associated[] = {{-1, 0, 0.5}, {3, -1, 0.5}, {2, 3, 0.5},       {0, 1, 0.0},
                              {5, 2, NaN},  {INT32_MIN, INT32_MIN, 0.2}, {0, INT32_MAX, 0.2}};
  for (const TCase& c : associated) {
    EXPECT_TRUE(std::isnan(LegPnm(c.l, c.m, c.x))) << c.l << " " << c.m;
    EXPECT_TRUE(std::isnan(dLegPnm(c.l, c.m, c.x))) << c.l << " " << c.m;
    EXPECT_TRUE(std::isnan(LegPnmDSqrtX(c.l, c.m, c.x))) << c.l << " " << c.m;
    double p = 0, pds = 0, pds2 = 0;
    LegPnmDSqrtX1(c.l, c.m, c.x, 0.5, &p, &pds);
    EXPECT_TRUE(std::isnan(p) && std::isnan(pds)) << c.l << " " << c.m;
    LegPnmDSqrtX2(c.l, c.m, c.x, 0.5, &p, &pds, &pds2);
    EXPECT_TRUE(std::isnan(p) && std::isnan(pds) && std::isnan(pds2)) << c.l << " " << c.m;
  }
  double p = 0, pds = 0, pds2 = 0;
  LegPnmDSqrtX2(2, 1, 0.5, NaN, &p, &pds, &pds2);
  EXPECT_TRUE(std::isnan(p) && std::isnan(pds) && std::isnan(pds2));

  for (int32_t n : {-1, -2, INT32_MIN}) {
    EXPECT_TRUE(std::isnan(LegPn(n, 0.5))) << n;
    EXPECT_TRUE(std::isnan(dLegPn(n, 0.5))) << n;
    EXPECT_TRUE(std::isnan(d2LegPn(n, 0.5))) << n;
  }
  EXPECT_TRUE(std::isnan(LegPn(0, NaN)));
  EXPECT_TRUE(std::isnan(d2LegPn(3, NaN)));

  // A fractional power of a negative base has no real value.
  EXPECT_TRUE(std::isnan(LegPnm(2, 1, 1.5)));
  EXPECT_TRUE(std::isnan(LegPnmDSqrtX(2, 0, -1.5)));
  EXPECT_DOUBLE_EQ(LegPnm(2, 2, 2.0), 3.0 * (1 - 4.0));  // integral power: defined
}

TEST(HarmonexLegendre, AHugeOrderEndsQuickly) {
  // (2m-1)!! overflows long before m = 2^31 - 1; the result is not finite and comes back at once.
  EXPECT_FALSE(std::isfinite(LegPnm(INT32_MAX, INT32_MAX, 0.5)));
}

// Degrees above the documented limit are refused at once instead of running the recurrence for
// seconds; the limit itself is still computed, and agrees with the standard library.
TEST(HarmonexLegendre, DegreesAboveTheLimitGiveNaNAndTheLimitItselfIsComputed) {
  constexpr int32_t Cap = HARMONEX_LEGENDRE_MAX_DEGREE;
  static_assert(Cap >= 100000);
  const double x = 0.5;
  auto associated = [&](int32_t l, int32_t m) {
    double p1 = 0, pds1 = 0, p2 = 0, pds2 = 0, pdss = 0;
    LegPnmDSqrtX1(l, m, x, std::sqrt(1 - x * x), &p1, &pds1);
    LegPnmDSqrtX2(l, m, x, std::sqrt(1 - x * x), &p2, &pds2, &pdss);
    return std::vector<double>{LegPnm(l, m, x), dLegPnm(l, m, x), LegPnmDSqrtX(l, m, x), p1, pds1, p2, pds2, pdss};
  };
  for (int32_t n : {Cap + 1, 1000000000, INT32_MAX}) {
    EXPECT_TRUE(std::isnan(LegPn(n, x))) << n;
    EXPECT_TRUE(std::isnan(dLegPn(n, x))) << n;
    EXPECT_TRUE(std::isnan(d2LegPn(n, x))) << n;
    for (int32_t m : {0, 1, 2}) {
      for (double v : associated(n, m)) EXPECT_TRUE(std::isnan(v)) << n << " " << m;
    }
  }
  const double scale = std::sqrt(static_cast<double>(Cap));  // |P_n| ~ 1/sqrt(n) inside (-1, 1)
  EXPECT_NEAR(LegPn(Cap, x) * scale, std::legendre(Cap, x) * scale, 1e-9);
  EXPECT_NEAR(LegPnm(Cap, 0, x) * scale, std::legendre(Cap, x) * scale, 1e-9);
  for (int32_t m : {0, 1, 2}) {
    for (double v : associated(Cap, m)) EXPECT_TRUE(std::isfinite(v)) << m;
  }
}

}  // namespace
}  // namespace veltra
