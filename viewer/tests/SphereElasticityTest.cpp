/*
 * Checks the displacement and strain functions of a general sphere filled with an isotropic solid.
 * Each test builds a basis up to some theta degree, evaluates its functions at a point given as r,
 * phi, theta, and finds a function in the result by its place in the solution index. The values
 * are held against elasticity itself (equilibrium, strains as gradients of displacements), against
 * closed formulas, and against the parity and texts that the sphere reports for its families. The
 * Lamé constants are set on the solid, and tests whose expected values depend on them set them
 * before evaluating.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Conversions.h"
#include "CoordinateSystems.Registry.h"
#include "ElasticityChecks.h"
#include "FCR.Spherical.h"
#include "Physics.Materials.h"
#include "RegionTestSupport.h"
#include "VectorMath.h"

namespace veltra {
namespace {

// Space states are kept as a mask with one bit for each state, so further states are added with a
// bitwise or.
constexpr TStateSet Only3D = 1u << bss3D;

// Holds one sphere and the solid assigned to it. Displacements, Strains and the solution index
// share one order, so the number that Position returns picks the same function in each of them, as
// long as the basis is not changed in between.
class SphereElasticity : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterCoordinateSystems(); }
  void SetUp() override {
    sphere.reset(NewObject<TGeneralSphere>());
    solid.reset(NewObject<TIsotropicSolid>());
    // The sphere works with this very solid and not with a snapshot of its constants, so a later
    // SetLame shows in the values computed after it.
    ASSERT_TRUE(sphere->AssignMaterial(solid.get()));
  }
  void SetLame(TFloat lambda, TFloat mu) {
    solid->SetLameLambda(lambda);
    solid->SetLameMu(mu);
  }
  // The basis up to a degree with every family selected.
  void SetBasis(int degree, int g) {
    // The period goes first, since it decides which orders a degree holds. The degree is not set
    // directly: UN is raised until the sphere reports it, and stays untouched if the degree is
    // already reached.
    sphere->SetPhiPeriod(fpU, g);
    for (int count = 1; sphere->UThetaPeriodic() < degree; ++count) sphere->SetUN(count);
  }
  TVectorArray Displacements(const TVector& local) {
    // Sized for the whole basis and zeroed, with 0 below as the place of the first function, so
    // the element number equals the function's place in the index.
    TVectorArray v(static_cast<std::size_t>(sphere->UFInSolution()), ZeroVector);
    sphere->DisplacementBasisValues(*sphere->FunctionData(fpU), 0, local, v);
    return v;
  }
  TTenzorArray Strains(const TVector& local) {
    TTenzorArray v(static_cast<std::size_t>(sphere->UFInSolution()), TTenzor{});
    sphere->StrainBasisValues(*sphere->FunctionData(fpU), 0, local, v);
    return v;
  }
  // The position of a family in the current basis order, -1 when absent.
  int Position(int family, bool periodic, int n = -1, int m = -1) {
    // Special functions are matched by family alone. Periodic ones must match the degree n, held
    // in Second, and the order m, held in First; leaving m at -1 finds families without an order,
    // such as family 2.
    TFunctionIndex index;
    sphere->USolutionIndex(index);
    for (int i = 0; i < index.Count(); ++i)
      if (index.Families[i] == family && index.Periodic[i] == periodic && (!periodic || index.Second[i] == n) &&
          (!periodic || index.First[i] == m))
        return i;
    return -1;
  }
  std::unique_ptr<TGeneralSphere> sphere;
  std::unique_ptr<TIsotropicSolid> solid;
};

TEST_F(SphereElasticity, DegreeThreeHasEightySevenFunctions) {
  SetBasis(3, 1);
  EXPECT_EQ(sphere->UThetaPeriodic(), 3);
  // UN is the last number counted from 0, so 86 stands for 87 functions.
  EXPECT_EQ(sphere->UN(), 86);
  TVectorArray u(87);
  TTenzorArray e(87);
  EXPECT_EQ(sphere->DisplacementBasisValues(*sphere->FunctionData(fpU), 0, {1.2, 0.3, 0.8}, u), 87);
  EXPECT_EQ(sphere->StrainBasisValues(*sphere->FunctionData(fpU), 0, {1.2, 0.3, 0.8}, e), 87);
  // A shorter array is filled to its end and no further.
  TVectorArray shorter(50);
  // Writing starts at element 10, so 50 - 10 = 40 functions fit.
  EXPECT_EQ(sphere->DisplacementBasisValues(*sphere->FunctionData(fpU), 10, {1.2, 0.3, 0.8}, shorter), 40);
}

TEST_F(SphereElasticity, OrdersOfDegreeTwoFollowThePeriod) {
  // Order m belongs to degree 2 while m g does not exceed 2: g 1 gives 1 and 2, g 2 gives only 1,
  // and g 3 gives none.
  struct Case {
    int g;
    std::vector<int> orders;
  } cases[] = {{1, {1, 2}}, {2, {1}}, {3, {}}};
  for (const Case& c : cases) {
    SetUp();
    SetBasis(3, c.g);
    TFunctionIndex index;
    sphere->USolutionIndex(index);
    std::vector<int> orders;
    // One family that has orders is enough to list them; without the family filter each order
    // would appear once for every such family.
    for (int i = 0; i < index.Count(); ++i)
      if (index.Periodic[i] && index.Second[i] == 2 && index.Families[i] == 5) orders.push_back(index.First[i]);
    EXPECT_EQ(orders, c.orders) << "g " << c.g;
  }
}

// Every family at degrees 2..4 solves the equilibrium equations and its strain is the symmetric
// gradient of its displacement.
TEST_F(SphereElasticity, FamiliesAreInEquilibriumWithTheirStrains) {
  struct Lame {
    TFloat lambda, mu;
  } materials[] = {{1.3, 0.8}, {2, 1}};
  const TVector points[] = {{0.7, -0.5, 0.9}, {-0.4, 0.8, -0.6}};
  for (int g : {1, 2})
    for (const Lame& lame : materials) {
      // Begins again with a new sphere and solid for each combination, because SetBasis would not
      // raise UN on a sphere that already has degree 4.
      SetUp();
      SetLame(lame.lambda, lame.mu);
      SetBasis(4, g);
      ASSERT_EQ(sphere->UThetaPeriodic(), 4);
      TFunctionIndex index;
      sphere->USolutionIndex(index);
      for (const TVector& X : points) {
        // The point is Cartesian, while the two basis callbacks take local coordinates, which
        // SphericalFrame supplies. The stresses come from the same solid that the sphere uses, so
        // both sides of the equilibrium check have equal constants.
        const auto errors = test::CheckElasticity(
            X, 1e-3, test::SphericalFrame, [&](const TVector& l) { return Displacements(l); },
            [&](const TVector& l) { return Strains(l); }, [&](const TTenzor& e) { return solid->Stresses(e); });
        ASSERT_EQ(errors.strain.size(), std::size_t(index.Count()));
        for (int k = 0; k < index.Count(); ++k) {
          const std::string what = std::string(index.Periodic[k] ? "periodic " : "special ") +
                                   std::to_string(index.Families[k]) + " n " + std::to_string(index.Second[k]) +
                                   " m " + std::to_string(index.First[k]) + " g " + std::to_string(g) +
                                   " lambda " + std::to_string(lame.lambda);
          EXPECT_LT(errors.strain[k], 1e-8) << what;
          EXPECT_LT(errors.equilibrium[k], 1e-7) << what;
        }
      }
    }
}

// Exactly on the polar axis the strains are the limits of those beside it: finite, the symmetric
// gradient of the displacements there, and in equilibrium (the differences step off the axis).
TEST_F(SphereElasticity, StrainsOnThePolarAxisAreTheirLimits) {
  SetLame(1.3, 0.8);
  SetBasis(4, 1);
  TFunctionIndex index;
  sphere->USolutionIndex(index);
  for (const TVector& X : {TVector{0, 0, 0.8}, TVector{0, 0, -0.7}}) {
    // Both ends of the axis are needed: sin(theta) is exactly 0 at theta 0, but at the rounded Pi
    // it is a tiny nonzero number, which a test for exact zero would miss.
    for (TFloat theta : {0.0, Pi})
      for (const TTenzor& e : Strains({0.8, 0.4, theta}))
        for (TFloat v : e) ASSERT_TRUE(std::isfinite(v)) << "theta " << theta;
    const auto errors = test::CheckElasticity(
        X, 1e-3, test::SphericalFrame, [&](const TVector& l) { return Displacements(l); },
        [&](const TVector& l) { return Strains(l); }, [&](const TTenzor& e) { return solid->Stresses(e); });
    ASSERT_EQ(errors.strain.size(), std::size_t(index.Count()));
    // The same point in local coordinates: r is |z|, theta is 0 above the centre and Pi below it,
    // and phi, which is arbitrary on the axis, is taken as 0.
    const TTenzorArray onAxis = Strains({VectorNorm(X), 0, X[2] > 0 ? 0 : Pi});
    for (int k = 0; k < index.Count(); ++k) {
      const std::string what = std::string(index.Periodic[k] ? "periodic " : "special ") +
                               std::to_string(index.Families[k]) + " n " + std::to_string(index.Second[k]) +
                               " m " + std::to_string(index.First[k]) + " z " + std::to_string(X[2]);
      // With g = 1 the stored m is the order itself.
      if (index.Periodic[k] && index.First[k] >= 3) {
        // Orders from 3 on vanish on the axis with their strains, where relative errors say nothing.
        for (TFloat v : onAxis[k]) EXPECT_NEAR(v, 0, 1e-9) << what;
        continue;
      }
      EXPECT_LT(errors.strain[k], 1e-8) << what;
      EXPECT_LT(errors.equilibrium[k], 1e-7) << what;
    }
  }
}

TEST_F(SphereElasticity, RigidMotionsAndDilatation) {
  SetBasis(2, 1);
  const TVector local{1.4, 0.7, 1.1};
  TVector l;
  test::TBasisVectors e;
  const TVectorArray u = Displacements(local);
  const TTenzorArray eps = Strains(local);
  // In Cartesian components: translations along x, y, z; rotations about z, -x and y.
  const TVector X{1.4 * std::sin(1.1) * std::cos(0.7), 1.4 * std::sin(1.1) * std::sin(0.7), 1.4 * std::cos(1.1)};
  test::SphericalFrame(X, l, e);
  const TVector expected[6] = {{1, 0, 0},       {0, 1, 0},        {0, 0, 1},
                               {-X[1], X[0], 0}, {0, X[2], -X[1]}, {X[2], 0, -X[0]}};
  for (int j = 0; j < 6; ++j) {
    // The basis gives components along r, phi and theta, whose directions change from point to
    // point; only in Cartesian components do rigid motions take the simple form of the table
    // above.
    const TVector c = test::ToCartesian(u[Position(j, false)], e);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(c[a], expected[j][a], 1e-12) << "family " << j;
    // Compared exactly, without a tolerance: a rigid motion must give plain zeros and no rounding
    // residue.
    EXPECT_EQ(eps[Position(j, false)], TTenzor{}) << "family " << j;
  }
  // Family 6 is u = r along the radius, a uniform expansion, so its strain is the unit tensor
  // everywhere.
  EXPECT_EQ(u[Position(6, false)], (TVector{1.4, 0, 0}));
  EXPECT_EQ(eps[Position(6, false)], (TTenzor{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

// Periodic family 2 is the gradient of r^n P[n](cos theta): its strain is the Hessian.
TEST_F(SphereElasticity, FamilyTwoStrainIsAHessian) {
  SetBasis(4, 1);
  const TFloat r = 1.3, theta = 0.9, x = std::cos(theta);
  const TTenzorArray eps = Strains({r, 0.4, theta});
  for (int n = 2; n <= 4; ++n) {
    const TFloat P = std::legendre(n, x);
    // Follows from (x^2 - 1) P[n]' = n (x P[n] - P[n-1]) and needs x away from 1 and -1; for n = 2
    // it gives 3 x.
    const TFloat dP = n * (x * P - std::legendre(n - 1, x)) / (x * x - 1);
    const TTenzor& e = eps[Position(2, true, n)];
    EXPECT_NEAR(e[0], n * (n - 1) * std::pow(r, n - 2) * P, 1e-12) << n;
    // The theta-theta part of the Hessian is r^(n-2) times the second theta derivative of P plus n
    // P. Legendre's equation makes that derivative x dP - n (n + 1) P, which leaves x dP - n n P.
    EXPECT_NEAR(e[8], std::pow(r, n - 2) * (x * dP - n * n * P), 1e-12) << n;
  }
}

TEST_F(SphereElasticity, DisplacementsFollowTheTableWhereTextsDiffer) {
  SetLame(1.3, 0.8);
  // The period 2 makes the order M = g m differ from m, so a formula that used m in place of M
  // would give half the expected phi component.
  SetBasis(3, 2);
  const TFloat r = 1.2, phi = 0.35, theta = 1.0, x = std::cos(theta), s = std::sin(theta);
  const TFloat a3 = (3 * 1.3 + 5 * 0.8) / (1.3 + 0.8);
  const TVectorArray u = Displacements({r, phi, theta});
  const int n = 2, M = 2;  // m = 1 with g = 2
  // std::assoc_legendre leaves out the factor (-1)^M; as M is even here, the sign would be the
  // same under either convention.
  const TFloat P = std::assoc_legendre(n, M, x), Q = P / s;
  // Family 2 carries the factor n in its radial component.
  EXPECT_NEAR(u[Position(2, true, n)][0], n * r * std::legendre(n, x), 1e-12);
  // Family 7: (n + a3) and the order M = g m in the phi component.
  EXPECT_NEAR(u[Position(7, true, n, 1)][1], std::pow(r, n + 1) * M * (n + a3) * Q * std::cos(M * phi), 1e-11);
  // Family 13 uses M in the phi component as well.
  const TFloat a5 = 2 * (1.3 + 2 * 0.8) / (1.3 + 0.8);
  // a5 is 5.8 / 2.1, about 2.76, so a5 - n is about 0.76 and the expected value does not vanish.
  EXPECT_NEAR(u[Position(13, true, n, 1)][1], std::pow(r, -n) * M * (a5 - n) * Q * std::cos(M * phi), 1e-12);
}

TEST_F(SphereElasticity, TextsAndUnknownNumbers) {
  EXPECT_EQ(sphere->UFamilyText(false, 7), "[ 7]= [1/r^2 : 0 : 0]");
  EXPECT_EQ(sphere->UFamilyText(false, 13),
            "[13]= r^(-3) [sin(phi)sin(theta) : cos(phi) : sin(phi)cos(theta)] [ 2:-1:-1]");
  EXPECT_EQ(sphere->UFamilyText(true, 2),
            "[n,0, 2]= r^( n-1) [                                         P[n](cos(theta)): 0 :                 "
            "                 -D(P[n])(cos(theta)) sin(theta)]");
  EXPECT_EQ(sphere->UFamilyText(true, 10),
            "[n,m,10]= r^( n  ) [ 0 : sin(m g phi) :-cos(m g phi)] [ 0 : 2 (2 n + 3)((n-m g+1)P[n+1,g "
            "m](cos(theta))-(n+1) cos(theta) P[n,g m](cos(theta)))/sin(theta) : 2 (2 n + 3) m g P[n,g "
            "m](cos(theta))/sin(theta)]");
  // Special and periodic families are numbered apart: 0 is a special family but not a periodic
  // one. A number outside its range gives a text and no exception.
  for (auto [periodic, number] : {std::pair{false, 19}, {false, -1}, {true, 0}, {true, 17}})
    EXPECT_EQ(sphere->UFamilyText(periodic, number), "Unknown");
  SetBasis(2, 1);
  const TStringArray list = sphere->UFunctions();
  ASSERT_FALSE(list.empty());
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the text and leaves the rest open.
  EXPECT_EQ(list[0].rfind("u[ 0]= [cos(phi)sin(theta)", 0), 0u);
}

// Each family keeps the phi parity its class states: the space states filter by that class.
TEST_F(SphereElasticity, ClassesMatchTheFieldsParity) {
  SetBasis(3, 1);
  TFunctionIndex index;
  sphere->USolutionIndex(index);
  const TFloat r = 1.1, phi = 0.6, theta = 0.8;
  // The same point mirrored in the plane phi = 0; r and theta stay, so any change of sign comes
  // from phi alone.
  const TVectorArray plus = Displacements({r, phi, theta}), minus = Displacements({r, -phi, theta});
  for (int k = 0; k < index.Count(); ++k) {
    const TFCRFunctionClass c = sphere->UFamilyClass(index.Periodic[k], index.Families[k]);
    if (c.Parity[1] == pfGeneral) continue;
    // Even in phi: u_r and u_theta even, u_phi odd; odd the other way round.
    const TFloat sign = c.Parity[1] == pfEven ? 1 : -1;
    EXPECT_NEAR(minus[k][0], sign * plus[k][0], 1e-12) << k;
    EXPECT_NEAR(minus[k][1], -sign * plus[k][1], 1e-12) << k;
    EXPECT_NEAR(minus[k][2], sign * plus[k][2], 1e-12) << k;
  }
  // Families 4 and 5 are the rotations about -x and y, which only the full 3D state admits.
  for (int j : {4, 5}) EXPECT_EQ(sphere->SpaceStatesOfClass(sphere->UFamilyClass(false, j)), Only3D) << j;
  const TStateSet axisymmetric = sphere->SpaceStatesOfClass(sphere->UFamilyClass(true, 1));
  EXPECT_TRUE(axisymmetric & (1u << bssAxisymmetric));
  EXPECT_EQ(sphere->SpaceStatesOfClass(sphere->UFamilyClass(false, 11)), TStateSet(Only3D | 1u << bssAntisymmetric));
  EXPECT_EQ(sphere->SpaceStatesOfClass(sphere->UFamilyClass(true, 16)), TStateSet(Only3D | 1u << bssSymmetric));
}

// lambda = mu makes the coefficient of family 8 infinite; the value is written as it comes.
TEST_F(SphereElasticity, EqualLameConstantsMakeFamilyEightInfinite) {
  SetLame(1, 1);
  SetBasis(2, 1);
  const TVectorArray u = Displacements({1.2, 0.3, 0.8});
  // Only the family with the singular coefficient may be infinite; family 9, evaluated in the same
  // call, must stay finite.
  EXPECT_TRUE(std::isinf(u[Position(8, false)][2]));
  EXPECT_TRUE(std::isfinite(u[Position(9, false)][2]));
}

TEST_F(SphereElasticity, NeedsAnIsotropicSolid) {
  SetBasis(2, 1);
  // Removed only after the basis is built, so that the exception comes from the evaluation and the
  // array still has its proper size.
  sphere->RemoveMaterial();
  TVectorArray v(static_cast<std::size_t>(sphere->UFInSolution()));
  EXPECT_THROW(sphere->DisplacementBasisValues(*sphere->FunctionData(fpU), 0, {1, 0, 1}, v), EFCRMaterialError);
}

}  // namespace
}  // namespace veltra
