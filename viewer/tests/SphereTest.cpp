/*
 * Checks the sphere regions of the thermal and electric solver: which function families they
 * offer, how many functions a request yields, their values and gradients, and the plot patches and
 * text built from them. A test makes its own region, chooses families, phi period or space state,
 * then asks for a last function index, which the region rounds up to whole degrees. Results are
 * compared with closed forms, finite differences or hand counts. Index queries tell which family,
 * order and degree stand at a position, so checks need not assume a fixed layout. The table of
 * Legendre functions is static and shared by all regions, so the last test puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "CoordinateSystems.Registry.h"
#include "Conversions.h"
#include "CoordinateSystems.h"
#include "FCR.Spherical.h"
#include "RunTimeErrors.h"
#include "Geometry.Assembly.h"
#include "Geometry.PlotElements.h"
#include "Harmonex.h"
#include "Physics.Materials.h"
#include "RegionTestSupport.h"
#include "TargetSolids.h"
#include "VectorMath.h"

namespace veltra {
namespace {

using test::Numbers;

// Local points and local gradient components are ordered (r, phi, theta), with theta measured from
// the polar axis. The helpers call the basis directly and so bypass the region's placement in
// global space.
class Sphere : public ::testing::Test {
 protected:
  // GoogleTest runs this once per suite, and SphereFields inherits it as a suite of its own. Both
  // registrations are therefore called twice in a full run and must bear the repetition.
  static void SetUpTestSuite() {
    RegisterCoordinateSystems();
    RegisterGeometryClasses();
  }
  template <class T = TGeneralSphere>
  static std::unique_ptr<T> Make() {
    return std::unique_ptr<T>(NewObject<T>());
  }
  // Every function of the physics at a local point, as the basis writes them.
  static TArray Values(TSphericalRegion& s, TFCRPhysics physics, const TVector& local) {
    // The basis writes into an array that must already have one slot per function. Any physics
    // other than fpT gets the E count, so the helper suits fpT and fpE only.
    TArray v(static_cast<std::size_t>(physics == fpT ? s.TFInSolution() : s.EFInSolution()), 0.0);
    s.ScalarBasisValues(*s.FunctionData(physics), 0, local, v);
    return v;
  }
  static TVectorArray Gradients(TSphericalRegion& s, const TVector& local) {
    // Sized by the temperature basis because only fpT is evaluated here.
    TVectorArray v(static_cast<std::size_t>(s.TFInSolution()), ZeroVector);
    s.ScalarBasisGradients(*s.FunctionData(fpT), 0, local, v);
    return v;
  }
};

// A mask has bit k set when family k is allowed. For T and E, 126 = 2 + 4 + 8 + 16 + 32 + 64
// stands for families 1 to 6, and 38 = 2 + 4 + 32 for families 1, 2 and 5.
TEST_F(Sphere, FixedFamilySetsAsMasks) {
  struct Case {
    std::unique_ptr<TSphericalRegion> region;
    std::uint64_t teNonPeriodic, tePeriodic, uNonPeriodic, uPeriodic;
    const char* typeName;
  };
  // The solid and hollow masks share no bit and together give the general sphere's mask in every
  // column, for example 38 + 88 = 126 and 6527 + 517760 = 524287. A family added to the general
  // sphere has to go to one of the other two to keep this.
  Case cases[] = {{Make<TGeneralSphere>(), 3, 126, 524287, 131070, "Sphere"},
                  {Make<TSolidSphere>(), 1, 38, 6527, 2022, "SolidSphere"},
                  {Make<THollowSphere>(), 2, 88, 517760, 129048, "HollowSphere"}};
  for (auto& c : cases) {
    for (TFCRPhysics physics : {fpT, fpE}) {
      EXPECT_EQ(c.region->FunctionData(physics)->NonPeriodicFixedNumbers().Bits(), c.teNonPeriodic) << c.typeName;
      EXPECT_EQ(c.region->FunctionData(physics)->PeriodicFixedNumbers().Bits(), c.tePeriodic) << c.typeName;
    }
    EXPECT_EQ(c.region->FunctionData(fpU)->NonPeriodicFixedNumbers().Bits(), c.uNonPeriodic) << c.typeName;
    EXPECT_EQ(c.region->FunctionData(fpU)->PeriodicFixedNumbers().Bits(), c.uPeriodic) << c.typeName;
    EXPECT_EQ(c.region->TypeName(), c.typeName);
    EXPECT_EQ(c.region->AllowedSpaceStates(), 71);
    EXPECT_TRUE(c.region->LocalSystem()->Is<TSphericalSystem>());
  }
}

// The functions of degrees 1..N of a general sphere's T basis: 2 + 4 (n div g) per degree.
int GeneralCount(int N, int g) {
  int count = 2;
  for (int n = 1; n <= N; ++n) count += 2 + 4 * (n / g);
  return count;
}

// TN is the index of the last function, so the count is TN + 1. A request is raised to the end of
// the degree it falls into: with g = 1, asking for 8 means nine functions, one more than degree 1
// holds, so degree 2 is taken and 18 functions result.
TEST_F(Sphere, CountingTakesWholeDegreeLevels) {
  auto s = Make();
  EXPECT_EQ(s->TN(), 1);
  EXPECT_EQ(s->TThetaPeriodic(), 0);
  // The pairs sit on both sides of a level's edge: 7 still fits degree 1 (8 functions) while 8
  // does not; with g = 2, 3 fits degree 1 (4 functions) and 4 moves on to degree 2 (10 functions).
  // Zero and negative requests still leave the two non-periodic functions at degree 0.
  struct Case {
    int g, requested, degree;
  } cases[] = {{1, 3, 1}, {1, 7, 1}, {1, 8, 2}, {1, 40, 4}, {2, 3, 1}, {2, 4, 2}, {2, 30, 5}, {1, -3, 0}, {1, 0, 0}};
  for (const auto& c : cases) {
    s->SetPhiPeriod(fpT, c.g);
    s->SetTN(c.requested);
    EXPECT_EQ(s->TThetaPeriodic(), c.degree) << c.g << " " << c.requested;
    EXPECT_EQ(s->TN() + 1, GeneralCount(c.degree, c.g)) << c.g << " " << c.requested;
    EXPECT_EQ(s->TCoefficients().size(), std::size_t(s->TN() + 1));
  }
  // No periodic family: the non-periodic ones only, and the degree below the start.
  s->SetPFunctions(fpT, {});
  s->SetTN(10);
  EXPECT_EQ(s->TN(), 1);
  EXPECT_EQ(s->TThetaPeriodic(), 0);
  s->SetPFunctions(fpU, {});
  s->SetUN(30);
  // Index 18 means the 19 non-periodic displacement families, bits 0 to 18 of the mask 524287. The
  // request for 30 cannot be met without periodic families.
  EXPECT_EQ(s->UN(), 18);
  EXPECT_EQ(s->UThetaPeriodic(), 1);
}

// A changed phi period changes how many orders fit into a degree, so the function count must be
// worked out anew while the degree does not fall below the one reached before.
TEST_F(Sphere, PhiPeriodRefitsTheBasisAtItsDegree) {
  auto s = Make();
  s->SetTN(40);
  const int N = s->TThetaPeriodic();
  for (int g : {2, 1, 3, 1}) {
    s->SetPhiPeriod(fpT, g);
    EXPECT_EQ(s->TPhiPeriod(), g);
    EXPECT_GE(s->TThetaPeriodic(), N);
    TFunctionIndex index;
    // The request is far larger than the basis. Entries with a negative family number are not
    // counted, and the rest must agree with TN + 1: the index may not run past the basis's degree.
    s->TEFunctionIndex(100000, *s->FunctionData(fpT), index);
    int generated = 0;
    for (int f : index.Families) generated += f >= 0;
    EXPECT_EQ(s->TN() + 1, generated) << g;
    EXPECT_EQ(s->TN() + 1, GeneralCount(s->TThetaPeriodic(), g)) << g;
  }
  // A rejected period must leave the old one in force, which is the 1 set by the last pass of the
  // loop.
  EXPECT_THROW(s->SetPhiPeriod(fpT, -4), ERangeError);
  EXPECT_EQ(s->TPhiPeriod(), 1);
}

TEST_F(Sphere, RefitEndsWhenNoSelectedFamilyLiesInTheMasks) {
  auto s = Make();
  // As inconsistent stored data may hold it: a periodic family the sphere does not know, degree 3.
  std::unique_ptr<TFCRFunctionData> data(TFCRFunctionData::New(Numbers({0}), Numbers({9})));
  data->SetXPeriodic({0, 0, 3});
  // A value that cannot be the right answer, so that the 0 below proves the refit wrote its
  // result. Only family 0 contributes, giving one function and last index 0; no higher degree
  // could add another.
  int last = 99;
  s->RefitTEHarmonics(*data, last);
  EXPECT_EQ(last, 0);
}

using FunctionKey = std::tuple<int, int, int, bool>;

// Keys the coefficient and scale by what a function is instead of where it stands, since positions
// shift when degrees or families change. The periodic flag belongs to the key because family 1
// exists in both kinds: 1/r and a sine family.
std::map<FunctionKey, std::pair<TFloat, TFloat>> ByFunction(TGeneralSphere& s) {
  TFunctionIndex index;
  s.TSolutionIndex(index);
  std::map<FunctionKey, std::pair<TFloat, TFloat>> m;
  for (int i = 0; i < index.Count(); ++i)
    m[{index.Families[i], index.First[i], index.Second[i], bool(index.Periodic[i])}] = {s.TCoefficients()[i],
                                                                                        s.TScales()[i]};
  return m;
}

TEST_F(Sphere, CoefficientsAndScalesFollowTheirFunctions) {
  auto s = Make();
  s->SetTN(7);
  TArray c(8), k(8);
  // Distinct values for all eight functions, so that a swap between any two, or between
  // coefficient and scale, shows up.
  for (int i = 0; i < 8; ++i) c[i] = 10 + i, k[i] = 20 + i;
  int assigned = 0;
  ASSERT_TRUE(s->AssignTCoefficients(c, 0, assigned));
  ASSERT_TRUE(s->AssignTScales(k));
  const auto before = ByFunction(*s);

  // Functions that were present at degree 1 must keep their pair; the ten new ones start with
  // coefficient 0 and scale 1, which leaves the represented field unchanged.
  s->SetTN(17);  // degree 2
  auto after = ByFunction(*s);
  EXPECT_EQ(after.size(), 18u);
  for (const auto& [key, value] : after) {
    auto it = before.find(key);
    EXPECT_EQ(value, it != before.end() ? it->second : std::make_pair(0.0, 1.0));
  }

  // Dropping family 5 keeps every other function's values.
  s->SetPFunctions(fpT, Numbers({1, 2, 3, 4, 6}));
  after = ByFunction(*s);
  // Without family 5, degree 1 has family 6 and four functions with m = 1, making 5; degree 2 has
  // family 6 and four functions for each of m = 1 and 2, making 9.
  EXPECT_EQ(s->TN() + 1, 2 + 5 + 9);
  for (const auto& [key, value] : after) {
    EXPECT_NE(std::get<0>(key), 5);
    auto it = before.find(key);
    if (it != before.end()) {
      EXPECT_EQ(value, it->second);
    }
  }
}

// Parity is tested on the function values themselves, by comparing two points that differ only in
// phi. The patch colours are tied to the same state and are checked along with it.
TEST_F(Sphere, EachSpaceStateLeavesFunctionsOfItsParity) {
  const TVector p{1.3, 0.7, 1.1}, mirrored{1.3, -0.7, 1.1}, turned{1.3, 2.9, 1.1};
  struct Case {
    TBasisSpaceState state;
    int sign;  // f(-phi) = sign f(phi); 0: no dependence on phi
    // Patch i covers phi quarter i % 4. The symmetric set takes the first and last quarters, where
    // cos(phi) is positive; the antisymmetric set takes the first two, where sin(phi) is positive.
    TIntSet colourA;
  } cases[] = {{bssSymmetric, 1, {0, 3, 4, 7, 8, 11, 12, 15}},
               {bssAntisymmetric, -1, {0, 1, 4, 5, 8, 9, 12, 13}},
               {bssAxisymmetric, 0, TIntSet::FromString("[0..15]")}};
  for (const auto& c : cases) {
    // A state only removes families from the current selection, so every case starts from a fresh
    // region with the full one.
    auto s = Make();
    s->SetTN(40);
    s->SetBasisSpaceState(c.state);
    EXPECT_EQ(s->BasisSpaceState(), c.state);
    // An empty basis would make the value loop below pass without comparing anything.
    ASSERT_GT(s->TN(), 0);
    const TArray a = Values(*s, fpT, p), b = Values(*s, fpT, c.sign == 0 ? turned : mirrored);
    for (std::size_t i = 0; i < a.size(); ++i)
      EXPECT_NEAR(b[i], (c.sign == 0 ? 1 : c.sign) * a[i], 1e-12 * (1 + std::abs(a[i]))) << c.state << " " << i;
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(s->AdvancedPlotElements()[i]->StoredFColor(),
                (c.colourA.Includes(i) ? TRGB{0.4f, 0.4f, 1.0f} : TRGB{1.0f, 0.4f, 1.0f}))
          << c.state << " patch " << i;
  }
}

// Narrowing accumulates from state to state: the symmetric state drops the sine families 1 and 3,
// and the antisymmetric state then drops all that do not change sign with phi, leaving none.
TEST_F(Sphere, StatesNarrowTheSelectionAndThe3DStateRestoresIt) {
  auto s = Make();
  s->SetTN(7);
  s->SetBasisSpaceState(bssSymmetric);
  EXPECT_EQ(s->NPFunctions(fpT), Numbers({0, 1}));
  EXPECT_EQ(s->PFunctions(fpT), Numbers({2, 4, 5, 6}));
  s->SetBasisSpaceState(bssAntisymmetric);
  // The empty basis is a legal result: last index -1, no coefficients.
  EXPECT_EQ(s->TN(), -1);
  EXPECT_TRUE(s->TCoefficients().empty());
  EXPECT_THROW(s->SetBasisSpaceState(bssPlane), ERangeError);  // not allowed for spheres
  // The refused state must not replace the one in force.
  EXPECT_EQ(s->BasisSpaceState(), bssAntisymmetric);
  s->SetBasisSpaceState(bss3D);
  EXPECT_EQ(s->NPFunctions(fpT), s->FunctionData(fpT)->NonPeriodicFixedNumbers());
  EXPECT_EQ(s->PFunctions(fpT), s->FunctionData(fpT)->PeriodicFixedNumbers());
  EXPECT_EQ(s->PFunctions(fpE), s->FunctionData(fpE)->PeriodicFixedNumbers());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s->AdvancedPlotElements()[i]->StoredFColor(), (TRGB{1.0f, 0.4f, 0.4f}));
  for (TBasisTimeState t : {btsTransient, btsQuasisteady, btsSteady}) {
    s->SetBasisTimeState(t);
    EXPECT_EQ(s->BasisTimeState(), t);
  }
}

// r^n or r^(-n-1) times sin, cos or nothing, times the Legendre function of the standard library
// (which, like the basis, carries no Condon-Shortley phase).
TFloat Reference(int family, int n, int M, const TVector& l) {
  // Families 1, 2 and 5 grow with r; 3, 4 and 6 fall off with it. M is the full order, with the
  // phi period already multiplied in.
  const TFloat r = l[0], phi = l[1], x = std::cos(l[2]);
  const TFloat radial = (family == 1 || family == 2 || family == 5) ? std::pow(r, n) : std::pow(r, -n - 1);
  if (family >= 5) return radial * std::legendre(n, x);
  const TFloat angular = (family == 1 || family == 3) ? std::sin(M * phi) : std::cos(M * phi);
  return radial * angular * std::assoc_legendre(n, M, x);
}

TEST_F(Sphere, ValuesMatchTheClosedForms) {
  for (int g : {1, 2}) {
    auto s = Make();
    s->SetPhiPeriod(fpT, g);
    s->SetTN(200);
    ASSERT_GE(s->TThetaPeriodic(), 4);
    TFunctionIndex index;
    s->TSolutionIndex(index);
    // The second point has r below 1, a negative phi and theta beyond the equator, so the decaying
    // powers become large and cos(theta) turns negative, which exposes sign errors that the first
    // point would hide.
    for (const TVector& l : {TVector{1.3, 0.7, 1.1}, TVector{0.6, -2.0, 2.7}}) {
      const TArray v = Values(*s, fpT, l);
      for (int i = 0; i < index.Count(); ++i) {
        const int family = index.Families[i];
        // First holds the order index m, not the order itself: with g = 2, index 1 means M = 2. It
        // is negative for families without an order, for which M = 0 is passed and not used.
        TFloat expected = 0;
        if (!index.Periodic[i])
          expected = family == 0 ? 1 : 1 / l[0];
        else
          expected = Reference(family, index.Second[i], index.First[i] < 0 ? 0 : g * index.First[i], l);
        EXPECT_NEAR(v[i], expected, 1e-11 * (1 + std::abs(expected))) << "g " << g << " function " << i;
      }
    }
  }
  // Two written out: family 2, n = 2, M = 1 and family 5, n = 1.
  auto s = Make();
  // Asking for 21 functions leads to degree 3 with 32, so both functions looked for below are
  // present and the conditions do match.
  s->SetTN(20);
  const TVector l{1.5, 0.4, 0.9};
  const TFloat x = std::cos(l[2]);
  TFunctionIndex index;
  s->TSolutionIndex(index);
  const TArray v = Values(*s, fpT, l);
  for (int i = 0; i < index.Count(); ++i) {
    if (index.Families[i] == 2 && index.Second[i] == 2 && index.First[i] == 1) {
      EXPECT_NEAR(v[i], l[0] * l[0] * std::cos(l[1]) * 3 * x * std::sqrt(1 - x * x), 1e-12);
    }
    if (index.Families[i] == 5 && index.Second[i] == 1) {
      EXPECT_NEAR(v[i], l[0] * x, 1e-14);
    }
  }
}

// An r^(-n-1) function at r = 0 must give plain infinity and not a NaN.
TEST_F(Sphere, SingularFamiliesAreInfiniteAtTheCentre) {
  auto s = Make();
  s->SetPFunctions(fpT, Numbers({6}));
  s->SetTN(3);
  // At theta = 0.2 both P1 and P2 are positive (about 0.98 and 0.94), so the infinities expected
  // below carry a plus sign.
  const TArray v = Values(*s, fpT, {0, 0.3, 0.2});
  ASSERT_EQ(v.size(), 4u);  // 1, 1/r, then family 6 for n = 1, 2
  EXPECT_EQ(v[0], 1);
  for (std::size_t i = 1; i < v.size(); ++i) EXPECT_EQ(v[i], std::numeric_limits<TFloat>::infinity()) << i;
}

// Global points around a centre, values and gradients through the region's matrices.
class SphereFields : public Sphere {
 protected:
  // One row for the single point and one column per function; the matrix has to be sized before
  // the call. The point is global, so the region's translation and rotation take part.
  TFloat Value(TGeneralSphere& s, const TVector& p, int i) {
    TMatrix m(1, TArray(static_cast<std::size_t>(s.TFInSolution())));
    s.TemperatureMatrix(0, 0, {p}, m, false);
    return m[0][i];
  }
  // The vectors have global Cartesian components, which is why they can be compared directly with
  // differences along the global axes.
  TVectorArray Grad(TGeneralSphere& s, const TVector& p) {
    TVectorMatrix m(1, TVectorArray(static_cast<std::size_t>(s.TFInSolution())));
    s.GradientMatrix(0, 0, {p}, m, false);
    return m[0];
  }
};

// The divergence of the gradient is the Laplacian, so each basis function must give zero there,
// whatever the rotation and phi period. The points lie more than 1 away from the shifted centre,
// clear of the singularity of the decaying families.
TEST_F(SphereFields, GradientsMatchDifferencesAndSatisfyLaplace) {
  // Central differences have an error of order h^2, here about 1e-8, which leaves room below the
  // tolerances while h is still large enough to keep rounding small.
  const TFloat h = 1e-4;
  // The requests fill degree 4 exactly in both cases: 50 functions for g = 1 and 26 for g = 2.
  for (auto [g, request] : {std::pair{1, 49}, std::pair{2, 25}}) {
    auto s = Make();
    // The unit is set before the rotation so that the angles that follow are given in degrees.
    s->LocalSystem()->SetUnits(auDegree);
    s->AssignTranslation({0.2, -0.1, 0.3});
    s->AssignRotation({20, 35, -15});
    s->SetPhiPeriod(fpT, g);
    s->SetTN(request);
    ASSERT_EQ(s->TThetaPeriodic(), 4) << g;
    const int count = s->TFInSolution();
    for (const TVector& p : {TVector{1.1, 0.4, 0.9}, TVector{-0.7, 0.8, -0.5}}) {
      const TVectorArray grad = Grad(*s, p);
      for (int i = 0; i < count; ++i) {
        TVector fd, div{0, 0, 0};
        for (int c = 0; c < 3; ++c) {
          TVector a = p, b = p;
          a[c] += h;
          b[c] -= h;
          fd[c] = (Value(*s, a, i) - Value(*s, b, i)) / (2 * h);
          div[c] = (Grad(*s, a)[i][c] - Grad(*s, b)[i][c]) / (2 * h);
        }
        const TFloat scale = 1 + VectorNorm(grad[i]);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(grad[i][c], fd[c], 1e-6 * scale) << "g " << g << " f " << i;
        EXPECT_NEAR(div[0] + div[1] + div[2], 0, 1e-5 * scale) << "g " << g << " f " << i;
      }
    }
  }
}

// The phi component contains a division by sin(theta), which is 0/0 on the axis for m = 1.
// Removing the non-periodic families puts the sine function at position 0 and the cosine function
// at position 1.
TEST_F(Sphere, GradientOnTheAxisUsesTheLimit) {
  auto s = Make();
  s->SetNPFunctions(fpT, {});
  s->SetPFunctions(fpT, Numbers({1, 2}));
  s->SetTN(1);  // n = 1, m = 1: r sin(phi) sin(theta) = y and r cos(phi) sin(theta) = x
  ASSERT_EQ(s->TN(), 1);
  const TVectorArray g = Gradients(*s, {2.0, 0.0, 0.0});
  // grad y and grad x on the axis at phi = 0: e_phi = e_y, e_theta = e_x.
  EXPECT_NEAR(g[0][0], 0, 1e-15);
  EXPECT_NEAR(g[0][1], 1, 1e-12);
  EXPECT_NEAR(g[0][2], 0, 1e-15);
  EXPECT_NEAR(g[1][1], 0, 1e-15);
  EXPECT_NEAR(g[1][2], 1, 1e-12);
}

// On the polar axis the basis gives the limits of its gradients: every one equals the gradient that
// central differences of the values give in Cartesian coordinates, from points just beside the axis.
TEST_F(Sphere, GradientsOnThePolarAxisMatchDifferencesBesideIt) {
  auto s = Make();
  s->SetTN(49);  // degrees 1..4, every family, orders M = 1..n
  ASSERT_EQ(s->TThetaPeriodic(), 4);
  // Fourth-order differences with steps large enough that the Legendre values beside the axis
  // (through sqrt(1 - x^2)) keep their digits.
  const TFloat r = 1.3, h = 1e-3;
  auto valuesAt = [&](const TVector& X) {
    // The polar angle from atan2: beside the axis an inverse cosine would lose half the digits.
    return Values(*s, fpT, {VectorNorm(X), std::atan2(X[1], X[0]), std::atan2(std::hypot(X[0], X[1]), X[2])});
  };
  for (TFloat theta : {0.0, Pi})
    for (TFloat phi : {0.0, 0.7, -2.1}) {
      SCOPED_TRACE(testing::Message() << "theta " << theta << " phi " << phi);
      const TFloat ct = std::cos(theta), st = std::sin(theta), cp = std::cos(phi), sp = std::sin(phi);
      const TVector er{st * cp, st * sp, ct}, ephi{-sp, cp, 0}, etheta{ct * cp, ct * sp, -st};
      const TVectorArray grad = Gradients(*s, {r, phi, theta});
      // The point on the axis, r * ct being +1.3 or -1.3. Its x and y are written as exact zeros,
      // so steps along z stay on the axis itself.
      const TVector X{0, 0, r * ct};
      // differences[c][i]: d f_i / d x_c.
      std::vector<TArray> differences(3);
      for (int c = 0; c < 3; ++c) {
        // The stencil (f(-2h) - 8 f(-h) + 8 f(h) - f(2h)) / (12 h). For f = x the weighted steps
        // add up to -2 + 8 + 8 - 2 = 12, giving slope 1.
        const TFloat weights[4] = {1, -8, 8, -1}, steps[4] = {-2, -1, 1, 2};
        differences[c].assign(static_cast<std::size_t>(s->TFInSolution()), 0.0);
        for (int q = 0; q < 4; ++q) {
          TVector at = X;
          at[c] += steps[q] * h;
          const TArray v = valuesAt(at);
          for (std::size_t i = 0; i < v.size(); ++i) differences[c][i] += weights[q] * v[i] / (12 * h);
        }
      }
      for (int i = 0; i < s->TFInSolution(); ++i) {
        TVector cartesian{0, 0, 0};
        for (int k = 0; k < 3; ++k) cartesian[k] = grad[i][0] * er[k] + grad[i][1] * ephi[k] + grad[i][2] * etheta[k];
        const TFloat scale = 1 + VectorNorm(cartesian);
        for (int c = 0; c < 3; ++c)
          EXPECT_NEAR(cartesian[c], differences[c][i], 1e-7 * scale) << "function " << i << " component " << c;
      }
    }
}

// With the single function r cos(theta) and coefficient 1 the potential is the local z coordinate,
// so its gradient is the same unit vector everywhere and the expected quantities are simple
// multiples of it.
TEST_F(Sphere, QuantitiesFromTheGradient) {
  auto s = Make();
  s->LocalSystem()->SetUnits(auDegree);
  s->AssignRotation({30, 50, 10});
  s->SetNPFunctions(fpT, {});
  s->SetPFunctions(fpT, Numbers({5}));
  s->SetTN(0);
  ASSERT_EQ(s->TN(), 0);  // r cos(theta): the local z
  int assigned = 0;
  s->AssignTCoefficients({1}, 0, assigned);
  // An independent Cartesian system with the same Euler angles supplies the local z axis in global
  // components.
  std::unique_ptr<TCartesianSystem> frame(NewObject<TCartesianSystem>());
  frame->SetUnits(auDegree);
  frame->SetEulerAngles({30, 50, 10});
  const TVector z = frame->LocalToGlobalVector(ZeroVector, {0, 0, 1});
  const TVector grad = s->Gradient({0.3, 0.2, 0.9});
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(grad[c], z[c], 1e-12);

  std::unique_ptr<TIsotropicSolid> material(NewObject<TIsotropicSolid>());
  material->SetHeatConductivity(3);
  material->SetPermittivity(2);
  // Heat flow needs a conductivity, so it must throw until a material is assigned; the gradient
  // above needs none.
  EXPECT_THROW(s->HeatFlow({0.3, 0.2, 0.9}), EFCRMaterialError);
  ASSERT_TRUE(s->AssignMaterial(material.get()));
  const TVector q = s->HeatFlow({0.3, 0.2, 0.9});
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(q[c], -3 * z[c], 1e-12);

  s->SetNPFunctions(fpE, {});
  s->SetPFunctions(fpE, Numbers({5}));
  s->SetEN(0);
  s->AssignECoefficients({1}, 0, assigned);
  // The field is minus the gradient of the potential, and the displacement is that times the
  // permittivity 2. The material assigned for the heat flow serves here too.
  const TVector e = s->ElectricField({1, 1, 1}), d = s->ElectricDisplacement({1, 1, 1});
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(e[c], -z[c], 1e-12);
    EXPECT_NEAR(d[c], -2 * z[c], 1e-12);
  }
  // The displacement is -2 z, so its product with the normal z is -2; the charge is expected with
  // the opposite sign.
  EXPECT_NEAR(s->ElectricCharge({1, 1, 1}, z), 2, 1e-12);
}

// The list has a line per family, not per function: first the non-periodic ones, then families 5
// and 6, which have no order, then 1 to 4.
TEST_F(Sphere, ListLinesAndIndexEntries) {
  auto s = Make();
  s->SetTN(3);
  const TStringArray lines = s->TFunctions();
  ASSERT_EQ(lines.size(), 8u);
  const std::string widest = "t[n,m, 3]= r^(-n-1) sin(g m phi) P[n, g m](cos(theta))";
  // The text must not be longer than the widest line, since the difference of the two sizes is
  // unsigned and would wrap to a huge count.
  auto padded = [&](const std::string& text) { return text + std::string(widest.size() - text.size(), ' '); };
  EXPECT_EQ(lines[0], padded("t[0]= 1") + "  ");
  EXPECT_EQ(lines[1], padded("t[1]= 1/r") + "  ");
  EXPECT_EQ(lines[2], padded("t[n,0, 5]= r^n      P[n](cos(theta))") + "  n=1");
  EXPECT_EQ(lines[3], padded("t[n,0, 6]= r^(-n-1) P[n](cos(theta))") + "  n=1");
  EXPECT_EQ(lines[4], padded("t[n,m, 1]= r^n      sin(g m phi) P[n, g m](cos(theta))") + "  n=1 m=1");
  EXPECT_EQ(lines[6], widest + "  n=1 m=1");
  // A basis without periodic functions: the non-periodic lines, padded among themselves, and two blanks.
  EXPECT_EQ(s->EFunctions(), (TStringArray{"ep[0]= 1    ", "ep[1]= 1/r  "}));

  TFunctionIndex index;
  // Nine functions requested, so the index runs to the end of degree 2. The ninth entry is the
  // first of that degree, which shows that functions are ordered by degree first.
  s->SetTN(8);
  s->TSolutionIndex(index);
  const std::vector<FunctionKey> expected{{0, -1, -1, false}, {1, -1, -1, false}, {5, -1, 1, true}, {6, -1, 1, true},
                                          {1, 1, 1, true},    {2, 1, 1, true},    {3, 1, 1, true},  {4, 1, 1, true},
                                          {5, -1, 2, true}};
  ASSERT_GE(index.Count(), 9);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(FunctionKey(index.Families[i], index.First[i], index.Second[i], bool(index.Periodic[i])), expected[i]);
  // The m >= 1 families of degree 2 carry the order index 1, then 2.
  EXPECT_EQ(index.First[index.Count() - 1], 2);
}

// Excluding a family must drop its functions together with their coefficients, and restoring
// reports how many families came back.
TEST_F(Sphere, OptimisingExcludesFamiliesAndRestoringBringsThemBack) {
  auto s = Make();
  s->SetTN(7);
  TArray coeffs{1, 2, 3, 4, 5, 6, 7, 8};
  int assigned = 0;
  s->AssignTCoefficients(coeffs, 0, assigned);
  std::string report;
  // Neither a reference value of 0, which allows no relative change, nor a list with 7 values for
  // 8 functions can be judged; both must return false.
  EXPECT_FALSE(s->OptimizeBasis(pqTemperature, 0, 0.1, TArray(8, 1.0), report));
  EXPECT_TRUE(report.empty());
  EXPECT_FALSE(s->OptimizeBasis(pqTemperature, 1, 0.1, TArray(7, 1.0), report));

  // Against the reference 1, a value of 2.0 is a change of 100 % and keeps its function, while
  // 1.05 stays under the limit 0.1 and loses it.
  TArray functionals(8, 2.0);
  functionals[1] = 1.05;  // family 1 (1/r) changes the functional by 5 %
  EXPECT_TRUE(s->OptimizeBasis(pqTemperature, 1, 0.1, functionals, report));
  EXPECT_EQ(report, "Functions excluded:\rt[1]= 1/r\r");
  EXPECT_EQ(s->NPFunctions(fpT), Numbers({0}));
  EXPECT_EQ(s->TN(), 6);
  EXPECT_EQ(s->TCoefficients(), (TArray{1, 3, 4, 5, 6, 7, 8}));

  // The heat flow is derived from the temperature basis, so restoring for it brings back the
  // temperature family. The second call finds nothing left to restore.
  EXPECT_EQ(s->RestoreBasis(pqHeatFlow), 1);
  EXPECT_EQ(s->TN(), 7);
  EXPECT_EQ(s->RestoreBasis(pqTemperature), 0);

  // With g = 2 degree 1 has no m >= 1 function: those families go.
  s->SetPhiPeriod(fpT, 2);
  ASSERT_EQ(s->TN(), 3);
  report.clear();
  // All functionals are far over the limit, so families 1 to 4 go only because they have no
  // function at this degree; 5 and 6 stay.
  EXPECT_TRUE(s->OptimizeBasis(pqTemperature, 1, 0.1, TArray(4, 2.0), report));
  EXPECT_EQ(s->PFunctions(fpT), Numbers({5, 6}));
  EXPECT_NE(report.find("t[n,m, 4]= r^(-n-1) cos(g m phi) P[n, g m](cos(theta))\r"), std::string::npos);
  EXPECT_EQ(s->RestoreBasis(pqTemperature), 4);
}

// The patches lie slightly off the target: 2 % inside the smallest radius and 2 % outside the
// largest. The solid sphere has only the outer set, the hollow one only the inner set.
TEST_F(Sphere, PatchesAtTheMarginRadii) {
  test::TBoxSolid box({-1, -1, -1}, {1, 1, 1});
  struct Case {
    std::unique_ptr<TSphericalRegion> region;
    int patches;
    bool inner, outer;
  };
  Case cases[] = {{Make<TGeneralSphere>(), 16, true, true},
                  {Make<TSolidSphere>(), 8, false, true},
                  {Make<THollowSphere>(), 8, true, false}};
  for (auto& c : cases) {
    c.region->SetTarget(box.solid);
    const TFloat rMin = c.region->RMin(), rMax = c.region->RMax();
    // The nearest points of the box are its face centres at distance 1, the farthest its corners
    // at sqrt(3).
    EXPECT_GT(rMin, 0.99);
    EXPECT_NEAR(rMax, std::sqrt(3.0), 1e-12);
    const auto& patches = c.region->AdvancedPlotElements();
    ASSERT_EQ(patches.size(), std::size_t(c.patches));
    for (int i = 0; i < c.patches; ++i) {
      const bool inner = c.inner && i < 8;
      const TSurfaceElements& p = *patches[i];
      // Patches run through four phi quarters, then the two theta halves, then inner and outer.
      // Patch 13 of the general sphere is an outer one with half 2 and quarter 2: theta from the
      // equator down, phi from Pi / 2 to Pi.
      const int half = (i / 4) % 2 + 1, quarter = i % 4 + 1;
      TFloat thetaMin = 10, thetaMax = -10, phiMin = 10, phiMax = -10;
      for (const TVector& n : p.LocalNodes()) {
        EXPECT_NEAR(n[0], inner ? 0.98 * rMin : 1.02 * rMax, 1e-12) << i;
        thetaMin = std::min(thetaMin, n[2]), thetaMax = std::max(thetaMax, n[2]);
        phiMin = std::min(phiMin, n[1]), phiMax = std::max(phiMax, n[1]);
      }
      // Normals point towards the centre on the inner patches and away from it on the outer ones,
      // that is, out of the layer between the two radii.
      for (const TVector& n : p.LocalNormals()) EXPECT_EQ(n, (TVector{inner ? -1.0 : 1.0, 0, 0})) << i;
      // The patches stop 0.0001 short of the poles.
      EXPECT_NEAR(thetaMin, half == 1 ? 0.0001 : Pi / 2, 1e-12) << i;
      EXPECT_NEAR(thetaMax, half == 1 ? Pi / 2 : Pi - 0.0001, 1e-12) << i;
      EXPECT_NEAR(phiMin, (quarter - 1) * Pi / 2, 1e-12) << i;
      EXPECT_NEAR(phiMax, quarter * Pi / 2, 1e-12) << i;
    }
  }
}

TEST_F(Sphere, DivisionsFollowTheQuality) {
  test::TBoxSolid box({-1, -1, -1}, {1, 1, 1});
  auto s = Make<TSolidSphere>();
  s->SetTarget(box.solid);
  struct Case {
    TRegionQuality quality;
    int d;
  } cases[] = {{rqDefault, 10}, {rqCoarse, 4}, {rqMiddle, 20}, {rqFine, 50}};
  for (const auto& c : cases) {
    s->SetQuality(c.quality);
    // Fetched anew after each quality change, since the patch must reflect the new divisions.
    const TSurfaceElements& p = *s->AdvancedPlotElements()[0];
    // Rows of d, d - 1, ..., 0 divisions: (d + 1)(d + 2) / 2 nodes and d^2 triangles.
    EXPECT_EQ(p.LocalNodes().size(), std::size_t((c.d + 1) * (c.d + 2) / 2)) << c.d;
    EXPECT_EQ(p.Elements().size(), std::size_t(c.d * c.d)) << c.d;
    // The row with the full d divisions lies on the equator and has d + 1 nodes. For d = 4 that is
    // 5 of 15 nodes, with 16 triangles.
    std::size_t onEquator = 0;
    for (const TVector& n : p.LocalNodes()) onEquator += std::abs(n[2] - Pi / 2) < 1e-15;
    EXPECT_EQ(onEquator, std::size_t(c.d + 1)) << c.d;
  }
}

// Only radii that bound the region are listed: the largest for the solid sphere, the smallest for
// the hollow one, both for the general one. Without a target they read 0.
TEST_F(Sphere, InformationEndsWithTheRadii) {
  test::TBoxSolid box({-1, -1, -1}, {1, 1, 1});
  auto solid = Make<TSolidSphere>();
  solid->SetTarget(box.solid);
  const std::string info = solid->Information();
  const std::string tail = "\rR max = " + FloatToStr(solid->RMax());
  EXPECT_EQ(info.substr(info.size() - tail.size()), tail);
  auto general = Make();
  const std::string g = general->Information();
  EXPECT_NE(g.find("Basis time  state = Steady\r\rR min = 0\rR max = 0"), std::string::npos) << g;
  auto hollow = Make<THollowSphere>();
  EXPECT_EQ(hollow->Information().substr(hollow->Information().size() - 10), "\rR min = 0");
}

// Counting stand-ins for the Legendre functions.
std::map<std::tuple<int, int>, int> LegendreCalls;
double CountLegPn(std::int32_t n, double x) { return ++LegendreCalls[{n, 0}], ::LegPn(n, x); }
double CountdLegPn(std::int32_t n, double x) { return ++LegendreCalls[{n, 0}], ::dLegPn(n, x); }
double CountLegPnm(std::int32_t n, std::int32_t m, double x) { return ++LegendreCalls[{n, m}], ::LegPnm(n, m, x); }
double CountdLegPnm(std::int32_t n, std::int32_t m, double x) { return ++LegendreCalls[{n, m}], ::dLegPnm(n, m, x); }
void CountLegPnmDSqrtX1(std::int32_t n, std::int32_t m, double x, double s, double* p, double* pds) {
  // Delivers two results but counts as one call.
  ++LegendreCalls[{n, m}];
  ::LegPnmDSqrtX1(n, m, x, s, p, pds);
}

// The four families with an order need the same Legendre function for a given n and m, and 5 and 6
// share one per degree. Evaluating per function would repeat the work, so the test fixes an upper
// limit on calls.
TEST_F(Sphere, AtMostTwoLegendreCallsPerDegreeAndOrderAtAPoint) {
  const TSphericalLegendre saved = TSphericalRegion::Legendre;
  TSphericalRegion::Legendre = {CountLegPn, CountdLegPn, CountLegPnm, CountdLegPnm, CountLegPnmDSqrtX1};
  auto s = Make();
  s->SetTN(241);
  ASSERT_EQ(s->TN() + 1, 242);
  ASSERT_EQ(s->TThetaPeriodic(), 10);
  for (bool gradients : {false, true}) {
    LegendreCalls.clear();
    if (gradients) {
      TVectorMatrix m(1, TVectorArray(242));
      s->GradientMatrix(0, 0, {{0.3, 0.4, 0.5}}, m, false);
    } else {
      TMatrix m(1, TArray(242));
      s->TemperatureMatrix(0, 0, {{0.3, 0.4, 0.5}}, m, false);
    }
    // 10 pairs with m = 0 and 55 with 1 <= m <= n, 65 in all. The exact size also proves that the
    // counting functions were really used.
    EXPECT_EQ(LegendreCalls.size(), std::size_t(10 + 10 * 11 / 2));
    // Two calls leave room for one value and one derivative per pair.
    for (const auto& [key, calls] : LegendreCalls) EXPECT_LE(calls, 2) << std::get<0>(key) << "," << std::get<1>(key);
  }
  TSphericalRegion::Legendre = saved;
}

}  // namespace
}  // namespace veltra
