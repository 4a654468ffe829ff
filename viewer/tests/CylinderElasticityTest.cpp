#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "CoordinateSystems.Registry.h"
#include "Conversions.h"
#include "ElasticityChecks.h"
#include "FCR.Cylindrical.h"
#include "Physics.Materials.h"
#include "RegionTestSupport.h"

namespace veltra {
namespace {

class CylinderElasticity : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterCoordinateSystems(); }
  void SetUp() override { Reset(1.3, 0.8, 1); }
  // A general cylinder with M = N = 2, L = 2 and every family selected.
  void Reset(TFloat lambda, TFloat mu, TFloat g) {
    cylinder.reset(NewObject<TGeneralCylinder>());
    solid.reset(NewObject<TIsotropicSolid>());
    solid->SetLameLambda(lambda);
    solid->SetLameMu(mu);
    ASSERT_TRUE(cylinder->AssignMaterial(solid.get()));
    cylinder->SetPhiPeriod(fpU, g);
    cylinder->SetZPeriod(fpU, 2);
    cylinder->SetUN(100);
    ASSERT_EQ(TCylindricalRegion::MOf(*cylinder->FunctionData(fpU)), 2);
    ASSERT_EQ(TCylindricalRegion::NOf(*cylinder->FunctionData(fpU)), 2);
    cylinder->USolutionIndex(index);
  }
  TVectorArray Displacements(const TVector& local) {
    TVectorArray v(static_cast<std::size_t>(cylinder->UFInSolution()), ZeroVector);
    cylinder->DisplacementBasisValues(*cylinder->FunctionData(fpU), 0, local, v);
    return v;
  }
  TTenzorArray Strains(const TVector& local) {
    TTenzorArray v(static_cast<std::size_t>(cylinder->UFInSolution()), TTenzor{});
    cylinder->StrainBasisValues(*cylinder->FunctionData(fpU), 0, local, v);
    return v;
  }
  // The position of a family with its harmonic numbers (-1 where not used) in the basis order.
  int Position(int family, bool periodic, int m = -1, int n = -1) const {
    for (int i = 0; i < index.Count(); ++i)
      if (index.Families[i] == family && index.Periodic[i] == periodic && index.First[i] == m &&
          index.Second[i] == n)
        return i;
    return -1;
  }
  std::string Describe(int k) const {
    return std::string(index.Periodic[k] ? "periodic " : "non-periodic ") + std::to_string(index.Families[k]) +
           " m " + std::to_string(index.First[k]) + " n " + std::to_string(index.Second[k]);
  }
  std::unique_ptr<TGeneralCylinder> cylinder;
  std::unique_ptr<TIsotropicSolid> solid;
  TFunctionIndex index;
};

// Every family for (m, n) up to (2, 2) solves the equilibrium equations and its strain is the
// symmetric gradient of its displacement.
TEST_F(CylinderElasticity, FamiliesAreInEquilibriumWithTheirStrains) {
  struct Lame {
    TFloat lambda, mu;
  } materials[] = {{1.3, 0.8}, {2, 1}};
  const TVector points[] = {{0.9, 0.5, 0.4}, {-0.6, 1.1, -0.7}};
  for (TFloat g : {1.0, 1.5})
    for (const Lame& lame : materials) {
      Reset(lame.lambda, lame.mu, g);
      for (const TVector& X : points) {
        const auto errors = test::CheckElasticity(
            X, 1e-3, test::CylindricalFrame, [&](const TVector& l) { return Displacements(l); },
            [&](const TVector& l) { return Strains(l); }, [&](const TTenzor& e) { return solid->Stresses(e); });
        ASSERT_EQ(errors.strain.size(), std::size_t(index.Count()));
        for (int k = 0; k < index.Count(); ++k) {
          EXPECT_LT(errors.strain[k], 1e-8) << Describe(k) << " g " << g << " lambda " << lame.lambda;
          EXPECT_LT(errors.equilibrium[k], 1e-7) << Describe(k) << " g " << g << " lambda " << lame.lambda;
        }
      }
    }
}

TEST_F(CylinderElasticity, NonPeriodicStrainsInClosedForm) {
  const TFloat lambda = 1.3, mu = 0.8, r = 1.4, phi = 0.7;
  const TFloat c3 = (lambda + 3 * mu) / (lambda + mu), cp = std::cos(phi), sp = std::sin(phi);
  const TTenzorArray e = Strains({r, phi, 0.3});
  struct Case {
    int family;
    TTenzor expected;
  } cases[] = {
      {0, {}},
      {1, {}},
      {2, {}},
      {3, {}},
      {4, {1, 0, 0, 0, 1, 0, 0, 0, 0}},
      {5, {-1 / (r * r), 0, 0, 0, 1 / (r * r), 0, 0, 0, 0}},
      {6, {0, -1 / (r * r), 0, -1 / (r * r), 0, 0, 0, 0, 0}},
      {7, {c3 * cp / r, -mu / (lambda + mu) * sp / r, 0, -mu / (lambda + mu) * sp / r, -cp / r, 0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    for (int i = 0; i < 9; ++i)
      EXPECT_NEAR(e[Position(c.family, false)][i], c.expected[i], 1e-14) << "family " << c.family << " entry " << i;
  // Family 9 with lambda = mu.
  Reset(1, 1, 1);
  const TTenzor e9 = Strains({r, phi, 0.3})[Position(9, false)];
  EXPECT_EQ(e9, (TTenzor{-4, 0, 0, 0, -4, 0, 0, 0, 1}));
}

TEST_F(CylinderElasticity, OrderOneFamiliesVanishOnlyForAnIntegerOrder) {
  const TVector local{1.2, 0.4, 0.3};
  for (TFloat g : {1.0, 1.5}) {
    Reset(1.3, 0.8, g);
    const TVectorArray u = Displacements(local);
    const TTenzorArray e = Strains(local);
    for (int family : {1, 2, 7, 8}) {
      const int k = Position(family, true, 1, -1);
      ASSERT_GE(k, 0);
      TFloat size = 0;
      for (TFloat v : u[k]) size += std::abs(v);
      for (TFloat v : e[k]) size += std::abs(v);
      if (g == 1)
        EXPECT_EQ(size, 0) << family;
      else
        EXPECT_GT(size, 0.1) << family;
    }
    // The order-2 functions of the same families are regular fields for either period.
    for (TFloat v : u[Position(1, true, 2, -1)]) EXPECT_TRUE(std::isfinite(v));
  }
}

// The radial amplitude nu I_nu(k r)/r keeps its limit on the axis: k/2 for nu = 1, 0 beyond.
TEST_F(CylinderElasticity, AxisLimitsOfTheBesselQuotients) {
  const TFloat k = Pi / 2;  // n = 1, L = 2
  const TVectorArray u = Displacements({0, 0, 0});
  // Family 24 has the factors cos(nu phi) cos(k z) = 1 at phi = z = 0.
  EXPECT_NEAR(u[Position(24, true, 1, 1)][0], k / 2, 1e-14);
  EXPECT_NEAR(u[Position(24, true, 2, 1)][0], 0, 1e-14);
  // Family 22 has sin(nu phi) in u_r: zero there, but finite.
  EXPECT_TRUE(std::isfinite(u[Position(22, true, 1, 1)][0]));
}

// Low orders against the standard library's Bessel functions.
TEST_F(CylinderElasticity, BesselFamiliesMatchTheStandardLibrary) {
  Reset(1.3, 0.8, 1.5);
  const TFloat r = 1.1, phi = 0.3, z = 0.45, lambda = 1.3, mu = 0.8;
  const TFloat b = 2 * (lambda + 2 * mu) / (lambda + mu), c = (lambda + 2 * mu) / (lambda + mu);
  const TVectorArray u = Displacements({r, phi, z});
  const TFloat k = Pi, nu = 1.5, x = k * r;  // n = 2, m = 1
  auto I = [&](TFloat v) { return std::cyl_bessel_i(v, x); };
  auto K = [&](TFloat v) { return std::cyl_bessel_k(v, x); };
  // [17]: (k^2 r I, 0, k^2 r/2 (I+ + I-) + b k I) sin(nu phi) (sin kz, 0, cos kz)
  const TVector& u17 = u[Position(17, true, 1, 2)];
  EXPECT_NEAR(u17[0], k * k * r * I(nu) * std::sin(nu * phi) * std::sin(k * z), 1e-12);
  EXPECT_NEAR(u17[2], (k * k * r / 2 * (I(nu + 1) + I(nu - 1)) + b * k * I(nu)) * std::sin(nu * phi) * std::cos(k * z),
              1e-12);
  // [40]: (k/2 (K+ + K-), -nu K/r, -k K) with (cos cos, -sin cos, -cos sin)
  const TVector& u40 = u[Position(40, true, 1, 2)];
  EXPECT_NEAR(u40[0], k / 2 * (K(nu + 1) + K(nu - 1)) * std::cos(nu * phi) * std::cos(k * z), 1e-12);
  EXPECT_NEAR(u40[1], nu / r * K(nu) * std::sin(nu * phi) * std::cos(k * z), 1e-12);
  EXPECT_NEAR(u40[2], k * K(nu) * std::cos(nu * phi) * std::sin(k * z), 1e-12);
  // [15]: ((x K0 + c K1) sin kz, 0, (c K0 - x K1) cos kz)
  const TVector& u15 = u[Position(15, true, -1, 2)];
  EXPECT_NEAR(u15[0], (x * K(0) + c * K(1)) * std::sin(k * z), 1e-12);
  EXPECT_NEAR(u15[2], (c * K(0) - x * K(1)) * std::cos(k * z), 1e-12);
}

// Each family keeps the parities in phi and z that its class states.
TEST_F(CylinderElasticity, ClassesMatchTheFieldsParity) {
  Reset(1.3, 0.8, 1.5);
  const TFloat r = 1.1, phi = 0.6, z = 0.35;
  const TVectorArray u = Displacements({r, phi, z}), uPhi = Displacements({r, -phi, z}),
                     uZ = Displacements({r, phi, -z});
  for (int k = 0; k < index.Count(); ++k) {
    const TFCRFunctionClass c = cylinder->UFamilyClass(index.Periodic[k], index.Families[k]);
    // u_r and u_z share the scalar parity in phi, u_phi has the opposite; in z, u_z has the opposite.
    if (c.Parity[1] != pfGeneral) {
      const TFloat s = c.Parity[1] == pfEven ? 1 : -1;
      EXPECT_NEAR(uPhi[k][0], s * u[k][0], 1e-12) << Describe(k);
      EXPECT_NEAR(uPhi[k][1], -s * u[k][1], 1e-12) << Describe(k);
      EXPECT_NEAR(uPhi[k][2], s * u[k][2], 1e-12) << Describe(k);
    }
    // The translation along z is recorded as even in z: its class allows every state anyway.
    if (c.Parity[2] != pfGeneral && c.Space != sfConst) {
      const TFloat s = c.Parity[2] == pfEven ? 1 : -1;
      EXPECT_NEAR(uZ[k][0], s * u[k][0], 1e-12) << Describe(k);
      EXPECT_NEAR(uZ[k][1], s * u[k][1], 1e-12) << Describe(k);
      EXPECT_NEAR(uZ[k][2], -s * u[k][2], 1e-12) << Describe(k);
    }
  }
}

TEST_F(CylinderElasticity, TextsAndClassRecords) {
  EXPECT_EQ(cylinder->UFamilyText(false, 5), "[ 5]= [1/r: 0 : 0 ]");
  EXPECT_EQ(cylinder->UFamilyText(true, 1), "[0,m, 1]= r^( g m-1) [ g m sin(g m phi) : g m cos(g m phi) : 0]");
  EXPECT_EQ(cylinder->UFamilyText(true, 14),
            "[n,0,14]= [ K[1](n Pi/L r) cos(n Pi/L z) : 0 : K[0](n Pi/L r) sin(n Pi/L z)]");
  EXPECT_EQ(cylinder->UFamilyText(true, 36),
            "[n,m,36]= [ g m/r K[g m](n Pi/L r) :-(n Pi/L)/2 (K[g m+1](n Pi/L r)+K[g m-1](n Pi/L r)) : 0][ "
            "cos(g m phi) cos(n Pi/L z) :-sin(g m phi) cos(n Pi/L z) : 0]");
  for (auto [periodic, number] : {std::pair{false, 10}, {false, -1}, {true, 0}, {true, 41}})
    EXPECT_EQ(cylinder->UFamilyText(periodic, number), "Unknown");

  constexpr TStateSet s3D = 1u << bss3D, sym = 1u << bssSymmetric, anti = 1u << bssAntisymmetric,
                      zsym = 1u << bssZSymmetric, zanti = 1u << bssZAntisymmetric, plane = 1u << bssPlane,
                      axi = 1u << bssAxisymmetric;
  struct Case {
    bool periodic;
    int number;
    TMathFunctionClass math;
    TStateSet states;
  } cases[] = {
      {false, 1, mfRegular, TStateSet(s3D | sym | zsym | plane | axi)},
      {false, 3, mfRegular, TStateSet(s3D | anti | zsym | plane)},
      {false, 7, mfSingular, TStateSet(s3D | sym | zsym | plane)},
      {false, 9, mfRegular, TStateSet(s3D | sym | zsym | axi)},
      {true, 7, mfSingular, TStateSet(s3D | anti | zsym | plane)},
      {true, 9, mfRegular, TStateSet(s3D | sym | zanti | axi)},
      {true, 16, mfSingular, TStateSet(s3D | sym | zsym | axi)},
      {true, 18, mfRegular, TStateSet(s3D | anti | zsym)},
      {true, 31, mfSingular, TStateSet(s3D | sym | zanti)},
      {true, 41, mfRegular, s3D},
  };
  for (const Case& c : cases) {
    const TFCRFunctionClass k = cylinder->UFamilyClass(c.periodic, c.number);
    EXPECT_EQ(k.Math, c.math) << c.number;
    EXPECT_EQ(k.Parity[0], pfGeneral) << c.number;
    EXPECT_EQ(cylinder->SpaceStatesOfClass(k), c.states) << c.number;
  }
}

}  // namespace
}  // namespace veltra
