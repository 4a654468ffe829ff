#include "Quadrel.h"
#include "ReferencePolicy.h"

#include <gtest/gtest.h>

#include <boost/math/special_functions/airy.hpp>
#include <boost/math/special_functions/bessel.hpp>

#include <cmath>
#include <limits>

namespace veltra {
namespace {

using testing::AbsoluteScale;
using testing::ReferencePolicy;

using testing::NaN;

double Call(double (*f)(const double*), double nu, double x) {
  const TBesselArgument argument{nu, x};
  return f(&argument.nu);
}

TEST(Quadrel, AiryAtZeroHasTheTabulatedValues) {
  const double zero = 0.0;
  EXPECT_NEAR(FAIRY(&zero), 0.355028053887817, 1e-15);
  EXPECT_NEAR(FDAIRY(&zero), -0.258819403792807, 1e-15);
}

TEST(Quadrel, AiryMatchesBoostOnBothSidesOfTheTurningPoint) {
  for (double x : {-10.0, -3.0, -1.0, 0.5, 1.0, 5.0}) {
    const double ai = boost::math::airy_ai(x, ReferencePolicy());
    const double aiPrime = boost::math::airy_ai_prime(x, ReferencePolicy());
    EXPECT_NEAR(FAIRY(&x), ai, 1e-13 * AbsoluteScale(ai)) << "x = " << x;
    EXPECT_NEAR(FDAIRY(&x), aiPrime, 1e-13 * AbsoluteScale(aiPrime)) << "x = " << x;
  }
}

TEST(Quadrel, BesselJAtZeroIsOneForOrderZeroAndZeroAbove) {
  EXPECT_EQ(Call(FBJNU, 0.0, 0.0), 1.0);
  EXPECT_EQ(Call(FBJNU, 1.0, 0.0), 0.0);
}

// Only J is well defined in the real part of a Hankel function; AMOS computes H to the accuracy of
// |H| = hypot(J, Y), which for a small argument and a large order is far larger than J.
TEST(Quadrel, RealPartOfBothHankelFunctionsIsBesselJ) {
  for (double nu : {0.0, 0.5, 1.0, 2.5, 7.3, 10.0}) {
    for (double x : {0.01, 0.3, 1.0, 2.7, 10.0, 37.5}) {
      const double j = boost::math::cyl_bessel_j(nu, x, ReferencePolicy());
      const double y = boost::math::cyl_neumann(nu, x, ReferencePolicy());
      if (!std::isfinite(y)) continue;
      const double tolerance = 1e-13 * std::max(1.0, std::hypot(j, y));
      EXPECT_NEAR(Call(FBH1NU, nu, x), j, tolerance) << "nu = " << nu << ", x = " << x;
      EXPECT_NEAR(Call(FBH2NU, nu, x), j, tolerance) << "nu = " << nu << ", x = " << x;
    }
  }
}

// AMOS flags 3 (|x| beyond 32768) and still computes a good value.
TEST(Quadrel, LargeArgumentWithLossOfPrecisionFlagStillGivesTheValue) {
  const double x = 5e4;
  EXPECT_NEAR(Call(FBJNU, 0.0, x), boost::math::cyl_bessel_j(0.0, x, ReferencePolicy()), 1e-15);
}

struct TFailingCall {
  const char* what;
  double (*f)(const double*);
  double nu;
  double x;
  double goodNu;
  double goodX;
};

// Arguments AMOS refuses (its error flags 1, 2 and 4) and NaN. Each is called between two good
// calls of the same export, in both orders: the refusal gives NaN and leaves nothing behind.
TEST(Quadrel, EveryRefusedArgumentGivesNaNAndNoEarlierValue) {
  const TFailingCall cases[] = {
      {"J of negative order", FBJNU, -1.0, 2.0, 1.0, 2.0},
      {"I of negative order", FBINU, -0.5, 2.0, 0.5, 2.0},
      {"K of negative order", FBKNU, -2.0, 2.0, 2.0, 2.0},
      {"Y of negative order", FBYNU, -1.0, 2.0, 1.0, 2.0},
      {"H1 of negative order", FBH1NU, -1.0, 2.0, 1.0, 2.0},
      {"Y at zero", FBYNU, 0.0, 0.0, 0.0, 1.0},
      {"K at zero", FBKNU, 1.0, 0.0, 1.0, 1.0},
      {"H1 at zero", FBH1NU, 1.0, 0.0, 1.0, 1.0},
      {"H2 at zero", FBH2NU, 1.0, 0.0, 1.0, 1.0},
      {"I overflows", FBINU, 0.0, 710.0, 0.0, 700.0},
      {"J of a huge argument", FBJNU, 0.0, 2e9, 0.0, 3.0},
      {"Y of a huge argument", FBYNU, 0.0, 2e9, 0.0, 3.0},
      {"J of a huge order", FBJNU, 2e9, 1.0, 2.0, 1.0},
      {"J with NaN order", FBJNU, NaN, 1.0, 2.0, 1.0},
      {"J at NaN", FBJNU, 0.0, NaN, 0.0, 1.0},
      {"Y at NaN", FBYNU, 1.0, NaN, 1.0, 1.0},
      {"I at NaN", FBINU, 1.0, NaN, 1.0, 1.0},
      {"K with NaN order", FBKNU, NaN, 1.0, 1.0, 1.0},
      {"H2 at NaN", FBH2NU, 1.0, NaN, 1.0, 1.0},
  };
  for (const TFailingCall& c : cases) {
    const double good = Call(c.f, c.goodNu, c.goodX);
    ASSERT_TRUE(std::isfinite(good)) << c.what;
    EXPECT_TRUE(std::isnan(Call(c.f, c.nu, c.x))) << c.what << " after a good call";
    EXPECT_EQ(Call(c.f, c.goodNu, c.goodX), good) << c.what;
    EXPECT_TRUE(std::isnan(Call(c.f, c.nu, c.x))) << c.what << " again";
  }
  const double nan = NaN;
  const double one = 1.0;
  const double ai = FAIRY(&one);
  EXPECT_TRUE(std::isnan(FAIRY(&nan)));
  EXPECT_TRUE(std::isnan(FDAIRY(&nan)));
  EXPECT_EQ(FAIRY(&one), ai);
  const double huge = 2e9;
  EXPECT_TRUE(std::isnan(FAIRY(&huge)));
}

}  // namespace
}  // namespace veltra
