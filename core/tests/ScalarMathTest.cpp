/*
 * Exercises scalar and array numerics against hand-worked results, limits and the standard
 * library: step functions, factorials, small equation solvers, sorting, field sampling and range
 * messages. Functions that can fail return false, and the tests then check what was left in the
 * output arguments, which are NaN for the solvers. The cubic tests build coefficients from known
 * roots and use the three-value sort where root order must not matter. The last tests check that
 * floating-point flags raised at run time become the matching exceptions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "FloatFaults.h"
#include "ScalarMath.h"

namespace veltra {
namespace {

TEST(ScalarMath, DeltaAndStepTellZeroApartFromTinyValues) {
  struct Case {
    TFloat x, delta, step;
  };
  // Zero is tested exactly, with no tolerance: 1E-300 already gives delta 0 and, on the negative
  // side, step 0. Negative zero compares equal to zero and so gives 1 for both.
  const Case cases[] = {{0.0, 1, 1},     {-0.0, 1, 1}, {1E-300, 0, 1},
                        {-1E-300, 0, 0}, {5, 0, 1},    {-2, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(KroneckerDelta(c.x), c.delta) << c.x;
    EXPECT_EQ(Heaviside(c.x), c.step) << c.x;
  }
  // NaN equals nothing, so the delta is a plain 0, whereas the step has no side to choose and
  // passes NaN on.
  EXPECT_EQ(KroneckerDelta(NaN), 0);
  EXPECT_TRUE(std::isnan(Heaviside(NaN)));
}

TEST(ScalarMath, FactorialMultipliesUpwardsAndOverflowsToInfinity) {
  EXPECT_EQ(Factorial(0), 1);
  EXPECT_EQ(Factorial(1), 1);
  // A negative argument leaves the product empty, so the result is 1 as for 0, not an error.
  EXPECT_EQ(Factorial(-3), 1);
  EXPECT_EQ(Factorial(5), 120);
  EXPECT_DOUBLE_EQ(Factorial(20), std::tgamma(21.0));
  // 170! is about 7.26E306 and still fits a double; 171! is about 1.24E309, above the largest
  // double of about 1.8E308.
  EXPECT_TRUE(std::isfinite(Factorial(170)));
  EXPECT_TRUE(std::isinf(Factorial(171)));
}

TEST(ScalarMath, SinhCoshAgreeWithTheStandardLibrary) {
  for (TFloat x : {-3.0, -0.5, 0.0, 0.25, 2.0, 10.0}) {
    TFloat s, c;
    SinhCosh(x, s, c);
    // The tolerance is scaled by cosh(x), which is at least 1 and at least |sinh(x)|. It therefore
    // stays usable at x = 0, where sinh is 0 and a purely relative bound would allow no error.
    EXPECT_NEAR(s, std::sinh(x), 1e-14 * std::cosh(x)) << x;
    EXPECT_NEAR(c, std::cosh(x), 1e-14 * std::cosh(x)) << x;
  }
}

TEST(ScalarMath, SmallSolversFollowTheirCaseTables) {
  struct Case {
    TFloat a, b, c;
    bool found;
    TFloat x1, x2;
  };
  // With a = 0 the equation is linear and its one root fills both outputs: 2x - 4 = 0 gives 2 and
  // 2. For 1, -3, 2 the discriminant is 9 - 8 = 1, so x1 = (3 + 1) / 2 = 2 and x2 = (3 - 1) / 2 =
  // 1.
  const Case quadratic[] = {{1, 0, 1, false, NaN, NaN},
                            {0, 2, -4, true, 2, 2},
                            {0, 0, 5, false, NaN, NaN},
                            {1, -3, 2, true, 2, 1},
                            {2, 0, -8, true, 2, -2}};
  for (const Case& c : quadratic) {
    // Starting both outputs at 7 proves that a refusal overwrites them with NaN instead of leaving
    // the caller's values.
    TFloat x1 = 7, x2 = 7;
    EXPECT_EQ(QuadraticRoots(c.a, c.b, c.c, x1, x2), c.found) << c.a << " " << c.b << " " << c.c;
    if (c.found) {
      EXPECT_DOUBLE_EQ(x1, c.x1);
      EXPECT_DOUBLE_EQ(x2, c.x2);
    } else {
      EXPECT_TRUE(std::isnan(x1) && std::isnan(x2));
    }
  }

  TFloat x1 = 0, x2 = 0;
  // The arguments are the matrix row by row, then the right-hand side. Here the determinant is 1 *
  // 4 - 2 * 2 = 0.
  EXPECT_FALSE(Cramer2x2(1, 2, 2, 4, 1, 1, x1, x2));
  EXPECT_TRUE(std::isnan(x1) && std::isnan(x2));
  // 2x + y = 5, x - y = 1  ->  x = 2, y = 1
  EXPECT_TRUE(Cramer2x2(2, 1, 1, -1, 5, 1, x1, x2));
  EXPECT_DOUBLE_EQ(x1, 2);
  EXPECT_DOUBLE_EQ(x2, 1);
  // Only an exact zero determinant is singular.
  EXPECT_TRUE(Cramer2x2(1, 1, 1, 1 + 1e-15, 1, 1, x1, x2));
}

TEST(ScalarMath, CubicRootsComeInTheTrigonometricOrder) {
  TFloat x1, x2, x3;
  // Coefficients run from the cube down to the constant, followed by the tolerance. The roots of
  // (x - 1)(x - 2)(x - 3) come back as 1, 3, 2, so a caller must not take them as sorted.
  ASSERT_TRUE(CubicRoots(1, -6, 11, -6, 1E-12, x1, x2, x3));
  EXPECT_NEAR(x1, 1, 1e-14);
  EXPECT_NEAR(x2, 3, 1e-14);
  EXPECT_NEAR(x3, 2, 1e-14);

  // (x - 1)^3: D is exactly zero.
  ASSERT_TRUE(CubicRoots(1, -3, 3, -1, 1E-12, x1, x2, x3));
  EXPECT_EQ(x1, 1);
  EXPECT_EQ(x2, 1);
  EXPECT_EQ(x3, 1);

  // x^3 = 1 has two complex roots.
  EXPECT_FALSE(CubicRoots(1, 0, 0, -1, 1E-12, x1, x2, x3));
  EXPECT_TRUE(std::isnan(x1) && std::isnan(x2) && std::isnan(x3));

  // A leading zero falls back to the quadratic, copying x2 into x3.
  ASSERT_TRUE(CubicRoots(0, 1, -3, 2, 1E-12, x1, x2, x3));
  // The order is now that of the quadratic solver, 2 before 1, and not the order of the three-root
  // case above.
  EXPECT_DOUBLE_EQ(x1, 2);
  EXPECT_DOUBLE_EQ(x2, 1);
  EXPECT_DOUBLE_EQ(x3, 1);

  // The double root of (x - 2)^2 (x + 1) comes from the D = 0 branch with R > 0.
  ASSERT_TRUE(CubicRoots(1, -3, 0, 4, 1E-12, x1, x2, x3));
  // The single root comes first and the double root fills the other two outputs.
  EXPECT_DOUBLE_EQ(x1, -1);
  EXPECT_DOUBLE_EQ(x2, 2);
  EXPECT_DOUBLE_EQ(x3, 2);
}

// 0.001 (x - 1/3)^2 (x - 2): rounding leaves D = -1.04E-17, and the tolerance applies to D
// divided by the leading coefficient itself (-1.04E-14), not to D.
TEST(ScalarMath, ASlightlyNegativeDiscriminantIsADoubleRootWithinEps) {
  const TFloat a = 1e-3, r = 1.0 / 3, t = 2;
  const TFloat a2 = -a * (2 * r + t), a1 = a * (r * r + 2 * r * t), a0 = -a * r * r * t;
  TFloat x1, x2, x3;
  // The two tolerances lie on either side of 1.04E-14. Were D itself compared, 1.04E-17 would pass
  // under 1E-15 as well and this call would succeed.
  EXPECT_FALSE(CubicRoots(a, a2, a1, a0, 1E-15, x1, x2, x3));
  ASSERT_TRUE(CubicRoots(a, a2, a1, a0, 1E-13, x1, x2, x3));
  TFloat roots[3] = {x1, x2, x3};
  SortDescending3(roots[0], roots[1], roots[2]);
  EXPECT_NEAR(roots[0], 2, 1e-12);
  // Rounding in the coefficients moves a double root by roughly its square root, hence a much
  // wider bound than for the single root. The pair is still exactly equal.
  EXPECT_NEAR(roots[1], r, 1e-7);
  EXPECT_EQ(roots[1], roots[2]);
}

TEST(ScalarMath, CubicRootsSatisfyTheirPolynomial) {
  // A fixed seed repeats the same draws on each run with the same library.
  std::mt19937 rng(7);
  std::uniform_real_distribution<TFloat> u(-5, 5);
  for (int n = 0; n < 200; ++n) {
    // Adding 6 keeps the leading coefficient at about 1 or more, so no draw falls back to the
    // quadratic.
    const TFloat r1 = u(rng), r2 = u(rng), r3 = u(rng), a = u(rng) + 6;
    // a (x - r1)(x - r2)(x - r3)
    const TFloat a2 = -a * (r1 + r2 + r3), a1 = a * (r1 * r2 + r1 * r3 + r2 * r3),
                 a0 = -a * r1 * r2 * r3;
    TFloat x[3];
    if (!CubicRoots(a, a2, a1, a0, 1E-12, x[0], x[1], x[2])) continue;  // near-double roots
    for (TFloat root : x) {
      const TFloat p = ((a * root + a2) * root + a1) * root + a0;
      // The allowed residue grows with the coefficients, as the rounding error of the evaluated
      // polynomial does. The leading coefficient needs no fabs because it is positive.
      EXPECT_NEAR(p, 0, 1e-8 * (std::fabs(a0) + std::fabs(a1) + std::fabs(a2) + a) * 30);
    }
  }
}

TEST(ScalarMath, SortDescending3OrdersEveryPermutationAndTie) {
  const TFloat cases[][3] = {{1, 3, 3}, {2, 2, 2}, {1, 2, 3}, {3, 2, 1}, {2, 3, 1},
                             {3, 1, 2}, {1, 1, 3}, {3, 3, 1}, {3, 1, 3}, {-1, 0, -2}};
  for (const auto& c : cases) {
    TFloat a = c[0], b = c[1], d = c[2];
    SortDescending3(a, b, d);
    EXPECT_TRUE(a >= b && b >= d) << c[0] << c[1] << c[2];
    // The order check alone would accept a value copied over another: 1, 3, 3 turned into 3, 3, 3
    // is descending, but its sum is 9 instead of 7. The sums are of small integers and thus exact.
    EXPECT_EQ(a + b + d, c[0] + c[1] + c[2]);
  }
}

TEST(ScalarMath, ArrayDeviationDividesOnlyByNonZeroAndRefusesMismatch) {
  TArray D{9};
  EXPECT_TRUE(ArrayDeviation({1, 2, -4}, {0, 4, -2}, D, true, true));
  // B - A = (-1, 2, 2); relative: B[0] = 0 leaves -1, 2/4, 2/-2; absolute.
  EXPECT_EQ(D, (TArray{1, 0.5, 1}));
  // On a length mismatch the deviation empties its output, while the division below leaves its
  // array as it was.
  EXPECT_FALSE(ArrayDeviation({1, 2}, {1}, D, false, false));
  EXPECT_TRUE(D.empty());
  TArray E{1, 2};
  EXPECT_FALSE(DivideArrayByNonZero({1}, E));
  EXPECT_EQ(E, (TArray{1, 2}));
  EXPECT_EQ(MaxAbs(-3, 2), 3);
}

TEST(ScalarMath, FieldsAreSampledInIndexOrder) {
  const TVectorArray points{{1, 2, 3}, {4, 5, 6}};
  // Three old values for two points: the output must shrink to the number of points.
  TArray values{7, 7, 7};
  int calls = 0;
  EXPECT_EQ(CalculateScalarField(
                [&calls](const TVector& p) {
                  ++calls;
                  return p[0] * 10 + calls;
                },
                points, values),
            2);
  // The call counter is part of each value, so order shows: 1 * 10 + 1 = 11 and 4 * 10 + 2 = 42.
  // Visiting the points backwards would give 12 and 41.
  EXPECT_EQ(values, (TArray{11, 42}));
  TVectorArray vectors;
  EXPECT_EQ(CalculateVectorField(
                [](const TVector& p) {
                  return TVector{p[2], p[1], p[0]};
                },
                points, vectors),
            2);
  EXPECT_EQ(vectors[1], (TVector{6, 5, 4}));
}

// Each bound is met exactly at its edge; NaN and the infinities fail every range.
TEST(ScalarMath, RangeRefusalTextNamesThePropertyTheObjectAndTheBoundMissed) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  // An empty refusal means the value is accepted. An infinite upper bound stands for none, and the
  // message then speaks of the lower bound alone; with a finite one it names both. Finiteness is
  // judged first, so minus infinity is called not finite rather than out of range.
  const struct {
    double value, low;
    bool lowIncluded;
    double high;
    const char* refusal;
  } cases[] = {
      {1e-300, 0, false, inf, ""},
      {0, 0, false, inf, "\"P\" of \"O\" is not above 0."},
      {-2.5, 0, false, inf, "\"P\" of \"O\" is not above 0."},
      {0, 0, true, inf, ""},
      {-1e-300, 0, true, inf, "\"P\" of \"O\" is below 0."},
      {1e308, 0, true, inf, ""},
      {inf, 0, true, inf, "\"P\" of \"O\" is not a finite number."},
      {nan, 0, true, inf, "\"P\" of \"O\" is not a finite number."},
      {-0.999, -1, false, 0.5, ""},
      {0.4999, -1, false, 0.5, ""},
      {-1, -1, false, 0.5, "\"P\" of \"O\" is not between -1 and 0.5."},
      {0.5, -1, false, 0.5, "\"P\" of \"O\" is not between -1 and 0.5."},
      {-inf, -1, false, 0.5, "\"P\" of \"O\" is not a finite number."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RangeRefusalText(c.value, c.low, c.lowIncluded, c.high, "P", "O"), c.refusal) << c.value;
}

}  // namespace
}  // namespace veltra

namespace veltra {
namespace {

TEST(FloatFaultCheck, TurnsRaisedFlagsIntoTheMatchingError) {
  // Volatile operands keep the compiler from working out the results beforehand, so the operations
  // run and raise their flags.
  volatile TFloat zero = 0, big = 1e308;
  {
    TFloatFaultCheck check;
    EXPECT_NO_THROW(check.Check());
    volatile TFloat r = 1 / zero;
    (void)r;
    EXPECT_THROW(check.Check(), EZeroDivide);
  }
  {
    TFloatFaultCheck check;
    // Zero by zero is an invalid operation in IEEE arithmetic, not a division by zero, and so must
    // give the other error.
    volatile TFloat r = zero / zero;
    (void)r;
    EXPECT_THROW(check.Check(), EInvalidOp);
  }
  {
    TFloatFaultCheck check;
    volatile TFloat r = big * 10;
    (void)r;
    EXPECT_THROW(check.Check(), EOverflow);
  }
}

}  // namespace
}  // namespace veltra
