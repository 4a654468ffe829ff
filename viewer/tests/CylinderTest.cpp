/*
 * Tests the cylindrical regions: the size and order of their function basis, its values and
 * gradients, the function sets of the nine classes, and the patches they are drawn with. The
 * fixture registers the coordinate systems and geometry classes once; the tests then make their
 * own regions, and those that read the basis choose families and periods and set its size with
 * SetTN. Expected numbers come from the standard library's Bessel functions, closed forms or
 * central differences. Places in the value arrays follow the order given by TSolutionIndex, which
 * one test pins down. The last test swaps the Bessel table shared by the regions for counting
 * functions and puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Conversions.h"
#include "CoordinateSystems.Registry.h"
#include "CoordinateSystems.h"
#include "FCR.Cylindrical.h"
#include "RunTimeErrors.h"
#include "Geometry.Assembly.h"
#include "Geometry.PlotElements.h"
#include "Harmonex.h"
#include "Mathematics.Sets.h"

namespace veltra {

// A general cylinder whose extents a test sets directly.
class TProbeCylinder : public TGeneralCylinder {
  VELTRA_CLASS(TProbeCylinder, TGeneralCylinder)
  void SetExtents(const TVector& lo, const TVector& hi) {
    // Component 0 of a corner is r and component 2 is z. Both corners must be in place before the
    // rebuild, because the patches take their bounds from them.
    fLMin = lo;
    fLMax = hi;
    RebuildPlot();
  }
};
VELTRA_BEGIN_CLASS(TProbeCylinder)
VELTRA_END_CLASS

namespace {

// Expands the set notation into single numbers: "[1..3,9]" gives 1, 2, 3 and 9.
TFCRFunctionNumbers Numbers(const char* text) {
  TFCRFunctionNumbers s;
  for (int i : TIntSet::FromString(text)) s.Include(TFCRFunctionNumber(i));
  return s;
}

class Cylinder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterCoordinateSystems();
    RegisterGeometryClasses();
  }
  template <class T = TGeneralCylinder>
  static std::unique_ptr<T> Make() {
    return std::unique_ptr<T>(NewObject<T>());
  }
  // Evaluates at a local (r, phi, z), so the region's placement plays no part. The number of
  // functions changes with TN, the chosen families and the space state, so the array is sized anew
  // on each call.
  static TArray Values(TCylindricalRegion& c, const TVector& local) {
    TArray v(static_cast<std::size_t>(c.TFInSolution()), 0.0);
    c.ScalarBasisValues(*c.FunctionData(fpT), 0, local, v);
    return v;
  }
  // Components are along the local r, phi and z directions. The phi one is the derivative divided
  // by r, which is why points on the axis need a limit.
  static TVectorArray Gradients(TCylindricalRegion& c, const TVector& local) {
    TVectorArray v(static_cast<std::size_t>(c.TFInSolution()), ZeroVector);
    c.ScalarBasisGradients(*c.FunctionData(fpT), 0, local, v);
    return v;
  }
};

// TN is the index of the last function, not a count, and it is rounded up to a whole set with as
// many harmonics in phi as in z. With h harmonics in each direction there are 4 + 8h + 8h + 16h^2
// functions: 4, 36 and 100 for h = 0, 1 and 2, so TN can be 3, 35 or 99. A request of 35 still
// fits h = 1, while 36 needs h = 2; a negative request gives the smallest set.
TEST_F(Cylinder, CountingClosesWholeHarmonicSets) {
  auto c = Make();
  struct Case {
    int requested, harmonics, last;
  } cases[] = {{29, 1, 35}, {36, 2, 99}, {2, 0, 3}, {-4, 0, 3}, {35, 1, 35}, {4, 1, 35}};
  for (const auto& k : cases) {
    c->SetTN(k.requested);
    EXPECT_EQ(c->TN(), k.last) << k.requested;
    EXPECT_EQ(c->FunctionData(fpT)->XPeriodic()[1], k.harmonics) << k.requested;
    EXPECT_EQ(c->ZPeriodic(fpT), k.harmonics) << k.requested;
  }
}

// The order is 4 non-periodic functions, 2 * 8 in m, 2 * 8 in n and 4 * 16 pairs, 100 in all. The
// harmonic number varies slower than the family, and m slower than n. Families 25 to 32 come
// before 17 to 24, so the family number does not rise along the basis. An unused harmonic number
// is -1.
TEST_F(Cylinder, BasisOrderRunsNonPeriodicMOnlyNOnlyThenPairs) {
  auto c = Make();
  c->SetTN(36);
  TFunctionIndex index;
  c->TSolutionIndex(index);
  ASSERT_EQ(index.Count(), 100);
  std::vector<std::tuple<int, int, int>> expected;  // family, m, n
  for (int j = 0; j <= 3; ++j) expected.emplace_back(j, -1, -1);
  for (int m = 1; m <= 2; ++m)
    for (int j = 25; j <= 32; ++j) expected.emplace_back(j, m, -1);
  for (int n = 1; n <= 2; ++n)
    for (int j = 17; j <= 24; ++j) expected.emplace_back(j, -1, n);
  for (int m = 1; m <= 2; ++m)
    for (int n = 1; n <= 2; ++n)
      for (int j = 1; j <= 16; ++j) expected.emplace_back(j, m, n);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(std::make_tuple(index.Families[i], index.First[i], index.Second[i]), expected[i]) << i;
    EXPECT_EQ(bool(index.Periodic[i]), i >= 4) << i;
  }
}

TEST_F(Cylinder, PeriodsBelowTheirRangeAreRefusedAndAStoredOneReadsAsOne) {
  auto c = Make();
  // Copied before the refused calls, to show that a setter that throws leaves the stored periods
  // as they were.
  const TVector periods = c->FunctionData(fpT)->XPeriods();
  EXPECT_THROW(c->SetPhiPeriod(fpT, 0.5), ERangeError);
  EXPECT_THROW(c->SetZPeriod(fpT, -2), ERangeError);
  EXPECT_EQ(c->FunctionData(fpT)->XPeriods(), periods);
  c->SetPhiPeriod(fpE, 1.5);
  EXPECT_EQ(c->PhiPeriod(fpE), 1.5);
  // A stored 0 reads as 1.
  c->FunctionData(fpU)->SetXPeriods({0, 0, 0});
  EXPECT_EQ(c->ZPeriod(fpU), 1);
  EXPECT_EQ(c->PhiPeriod(fpU), 1);
}

// With no non-periodic family and one periodic family, the smallest set with a harmonic holds a
// single function, m = n = 1, at index 0. That makes Values(...)[0] the function under test.
TEST_F(Cylinder, ValuesMatchClosedForms) {
  auto c = Make();
  c->SetNPFunctions(fpT, {});
  c->SetPFunctions(fpT, Numbers("[1]"));
  c->SetTN(0);
  ASSERT_EQ(c->TN(), 0);
  const TVector l{0.7, 0.4, 0.3};
  EXPECT_NEAR(Values(*c, l)[0], std::cyl_bessel_i(1.0, Pi * 0.7) * std::sin(0.4) * std::sin(Pi * 0.3), 1e-13);
  // A real order: I_{3/2}(x) = sqrt(2 / (pi x)) (cosh x - sinh x / x).
  c->SetPhiPeriod(fpT, 1.5);
  // The order is g m = 1.5 * 1. The argument stays Pi * 0.7, since the phi period changes the
  // order and the phi factor but not the z harmonic.
  const TFloat x = Pi * 0.7;
  const TFloat i32 = std::sqrt(2 / (Pi * x)) * (std::cosh(x) - std::sinh(x) / x);
  EXPECT_NEAR(Values(*c, l)[0], i32 * std::sin(1.5 * 0.4) * std::sin(Pi * 0.3), 1e-12);
}

// The value of a scalar family by the standard library's Bessel functions.
TFloat Reference(int j, int m, int n, TFloat g, TFloat L, const TVector& l) {
  const TFloat r = l[0], phi = l[1], z = l[2];
  if (m < 0 && n < 0) {
    const TFloat v[4] = {1, std::log(r), z, z * std::log(r)};
    return v[j];
  }
  const TFloat nu = g * m, k = n * Pi / L, ka = n / L;
  if (n < 0) {
    const TFloat rp = std::pow(r, nu), rm = std::pow(r, -nu), s = std::sin(nu * phi), c = std::cos(nu * phi);
    const TFloat v[8] = {rp * s, rp * c, rm * s, rm * c, rp * s * z, rp * c * z, rm * s * z, rm * c * z};
    return v[j - 25];
  }
  if (m < 0) {
    const TFloat v[8] = {std::cyl_bessel_i(0.0, k * r) * std::sin(k * z), std::cyl_bessel_i(0.0, k * r) * std::cos(k * z),
                         std::cyl_bessel_k(0.0, k * r) * std::sin(k * z), std::cyl_bessel_k(0.0, k * r) * std::cos(k * z),
                         std::cyl_bessel_j(0.0, ka * r) * std::sinh(ka * z), std::cyl_bessel_j(0.0, ka * r) * std::cosh(ka * z),
                         std::cyl_neumann(0.0, ka * r) * std::sinh(ka * z), std::cyl_neumann(0.0, ka * r) * std::cosh(ka * z)};
    return v[j - 17];
  }
  // Families 1 to 16 are four radial functions times four products of phi and z factors. For j =
  // 10, group is 2 and kind is 1: J, sin in phi and cosh in z.
  const int group = (j - 1) / 4, kind = (j - 1) % 4;
  const TFloat radial[4] = {std::cyl_bessel_i(nu, k * r), std::cyl_bessel_k(nu, k * r), std::cyl_bessel_j(nu, ka * r),
                            std::cyl_neumann(nu, ka * r)};
  const TFloat phiFactor = kind < 2 ? std::sin(nu * phi) : std::cos(nu * phi);
  const TFloat zFactor = group < 2 ? (kind % 2 == 0 ? std::sin(k * z) : std::cos(k * z))
                                   : (kind % 2 == 0 ? std::sinh(ka * z) : std::cosh(ka * z));
  return radial[group] * phiFactor * zFactor;
}

TEST_F(Cylinder, AllFamiliesMatchTheStandardLibrary) {
  for (TFloat g : {1.0, 1.5}) {
    auto c = Make();
    c->SetPhiPeriod(fpT, g);
    c->SetZPeriod(fpT, 2);
    c->SetTN(36);
    TFunctionIndex index;
    c->TSolutionIndex(index);
    const TVector l{1.3, 0.6, 0.45};
    const TArray v = Values(*c, l);
    for (int i = 0; i < index.Count(); ++i) {
      const TFloat expected = Reference(index.Families[i], index.First[i], index.Second[i], g, 2, l);
      // The bound grows with the value, because I, K and the hyperbolic factors differ widely in
      // size over the families; the added 1 keeps it usable near zero.
      EXPECT_NEAR(v[i], expected, 1e-10 * (1 + std::abs(expected))) << "g " << g << " function " << i;
    }
  }
}

// Works through the matrix calls with a shifted and rotated region, so the change from local to
// global components is tested along with the derivatives. Central differences of the values must
// give the gradient, and the summed differences of the gradient components must vanish, as each
// family is harmonic.
TEST_F(Cylinder, GradientsMatchDifferencesAndSatisfyLaplace) {
  const TFloat h = 1e-4;
  for (TFloat g : {1.0, 1.5}) {
    auto c = Make();
    c->LocalSystem()->SetUnits(auDegree);
    c->AssignTranslation({0.1, 0.2, -0.3});
    c->AssignRotation({15, -25, 40});
    c->SetPhiPeriod(fpT, g);
    c->SetZPeriod(fpT, 2);
    c->SetTN(36);
    // The buffers below have 100 columns, one for each function up to TN, so a different size has
    // to stop the test here.
    ASSERT_EQ(c->TN(), 99);
    auto value = [&](const TVector& p) {
      TMatrix m(1, TArray(100));
      c->TemperatureMatrix(0, 0, {p}, m, false);
      return m[0];
    };
    auto grad = [&](const TVector& p) {
      TVectorMatrix m(1, TVectorArray(100));
      c->GradientMatrix(0, 0, {p}, m, false);
      return m[0];
    };
    for (const TVector& p : {TVector{0.9, 0.5, 0.4}, TVector{-0.6, 1.1, -0.2}}) {
      const TVectorArray g0 = grad(p);
      TVectorArray gp[3], gm[3];
      TArray vp[3], vm[3];
      for (int k = 0; k < 3; ++k) {
        TVector a = p, b = p;
        a[k] += h;
        b[k] -= h;
        vp[k] = value(a), vm[k] = value(b), gp[k] = grad(a), gm[k] = grad(b);
      }
      for (int i = 0; i < 100; ++i) {
        // Both bounds are relative to the size of the gradient. The divergence is held less
        // tightly than the gradient itself.
        const TFloat scale = 1 + std::abs(g0[i][0]) + std::abs(g0[i][1]) + std::abs(g0[i][2]);
        TFloat div = 0;
        for (int k = 0; k < 3; ++k) {
          EXPECT_NEAR(g0[i][k], (vp[k][i] - vm[k][i]) / (2 * h), 1e-6 * scale) << "g " << g << " f " << i;
          // Component k of the gradient is differenced along axis k, so the sum over k is the
          // Laplacian of function i.
          div += (gp[k][i][k] - gm[k][i][k]) / (2 * h);
        }
        EXPECT_NEAR(div, 0, 1e-5 * scale) << "g " << g << " f " << i;
      }
    }
  }
}

TEST_F(Cylinder, GradientsOnTheAxis) {
  for (auto [g, phiComponent] : {std::pair{1.0, 1.0}, std::pair{2.0, 0.0}}) {
    auto c = Make();
    c->SetNPFunctions(fpT, {});
    c->SetPFunctions(fpT, Numbers("[1,9]"));
    c->SetPhiPeriod(fpT, g);
    // One harmonic of two families gives two functions: index 0 is family 1 and index 1 is family
    // 9.
    c->SetTN(1);
    ASSERT_EQ(c->TN(), 1);
    // phi = 0, z = 0.25: family 1 is I_nu(pi r) sin(nu phi) sin(pi z); its phi component nu (I/r) sin(pi z)
    // tends to k/2 sin(pi z) for nu = 1 and to 0 for nu > 1.
    const TVectorArray v = Gradients(*c, {0, 0, 0.25});
    EXPECT_NEAR(v[0][1], phiComponent * Pi / 2 * std::sin(Pi * 0.25), 1e-12) << g;
    EXPECT_TRUE(std::isfinite(v[0][0]));
    // For g = 1, J_1(r)/r tends to 1/2 on the axis, and the z factor is sinh(0.25). For g = 2 the
    // order is 2 and the quotient tends to 0.
    EXPECT_NEAR(v[1][1], phiComponent * 0.5 * std::sinh(0.25), 1e-12) << g;  // J: kappa = 1
  }
  // Singular values on the axis are written as they come.
  auto c = Make();
  c->SetTN(35);
  const TArray v = Values(*c, {0, 0.3, 0.2});
  EXPECT_EQ(v[1], -std::numeric_limits<TFloat>::infinity());  // ln 0
}

// The expected sets are sums of state bits. Family 26 is r^nu cos(nu phi): 1 for 3D, 2 for even in
// phi, 8 for even in z and 32 for plane. Family 1 is odd in both directions and has 4 and 16
// instead. The bit 64 appears for fields that do not depend on phi, such as ln r.
TEST_F(Cylinder, SpaceStatesOfTheFamilies) {
  auto c = Make();
  EXPECT_EQ(c->SpaceStatesOfClass(c->TEFamilyClass(true, 26)), (1 | 2 | 8 | 32));
  EXPECT_EQ(c->SpaceStatesOfClass(c->TEFamilyClass(true, 1)), (1 | 4 | 16));
  EXPECT_EQ(c->SpaceStatesOfClass(c->TEFamilyClass(false, 1)), (1 | 2 | 8 | 32 | 64));
  EXPECT_EQ(c->SpaceStatesOfClass(c->TEFamilyClass(false, 3)), (1 | 2 | 16 | 64));
  EXPECT_EQ(c->SpaceStatesOfClass(c->TEFamilyClass(true, 21)), (1 | 2 | 16 | 64));
  EXPECT_EQ(c->TEFamilyText(true, 40), "Unknown");

  c->SetTN(36);
  c->SetBasisSpaceState(bssZSymmetric);
  // Guards against a state that leaves next to nothing to compare, since the loop below would then
  // prove little.
  ASSERT_GT(c->TN(), 0);
  const TArray up = Values(*c, {1.2, 0.7, 0.35}), down = Values(*c, {1.2, 0.7, -0.35});
  for (std::size_t i = 0; i < up.size(); ++i) EXPECT_NEAR(up[i], down[i], 1e-12 * (1 + std::abs(up[i]))) << i;
  c->SetBasisSpaceState(bssZAntisymmetric);
  const TArray up2 = Values(*c, {1.2, 0.7, 0.35}), down2 = Values(*c, {1.2, 0.7, -0.35});
  for (std::size_t i = 0; i < up2.size(); ++i) EXPECT_NEAR(up2[i], -down2[i], 1e-12 * (1 + std::abs(up2[i]))) << i;
}

// A line is the family text padded to the longest text, followed by the harmonic numbers in use.
// The longest text here has 54 characters and the label "  m=1 n=1" has 9, so the widest line has
// 63.
TEST_F(Cylinder, ListLines) {
  auto c = Make();
  c->SetTN(35);
  const TStringArray lines = c->TFunctions();
  ASSERT_EQ(lines.size(), 36u);
  std::size_t width = 0;
  for (const auto& l : lines) width = std::max(width, l.size());
  const std::string text = "t[n,m, 1]= I[g m](n Pi/L r) sin(g m phi) sin(n Pi/L z)";
  const std::string label = "  m=1 n=1";
  auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& s) { return s.rfind(text, 0) == 0; });
  ASSERT_NE(line, lines.end());
  EXPECT_EQ(line->substr(line->size() - label.size()), label);
  // The label opens with two blanks, so the first non-blank after the text must lie two places
  // into it. Nothing else may stand between them.
  EXPECT_EQ(line->find_first_not_of(' ', text.size()), line->size() - label.size() + 2);
  // The (n, m) texts of I and K are the longest: every line is padded to them.
  EXPECT_EQ(lines[1], "t[1]= ln(r)" + std::string(text.size() - 11, ' ') + "  ");
  EXPECT_EQ(width, text.size() + label.size());
  // Index 4 is the first function after the four non-periodic ones; it belongs to an m-only
  // family, so no n is listed.
  EXPECT_EQ(lines[4].substr(lines[4].size() - 5), "  m=1");
  EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& s) { return s.ends_with("  n=1"); }),
            lines.end());
}

TEST_F(Cylinder, FixedSetsOfTheNineClasses) {
  struct Case {
    std::unique_ptr<TCylindricalRegion> c;
    const char *teNP, *teP, *uNP, *uP, *typeName;
  };
  Case cases[] = {
      {Make<TGeneralCylinder>(), "[0..3]", "[1..32]", "[0..9]", "[1..40]", "Cylinder"},
      {Make<TLongCylinder>(), "[0..3]", "[1..8,17..20,25..32]", "[0..9]", "[1..40]", "LongCylinder"},
      {Make<TShortCylinder>(), "[0..3]", "[9..16,21..32]", "[0..9]", "[1..8]", "ShortCylinder"},
      {Make<TSolidCylinder>(), "[0,2]", "[1..4,9..12,17,18,21,22,25,26,29,30]", "[0..4,9]", "[1..4,9..12,17..28]",
       "SolidCylinder"},
      {Make<TLongSolidCylinder>(), "[0,2]", "[1..4,17,18,25,26,29,30]", "[0..4,9]", "[1..4,9..12,17..28]",
       "LongSolidCylinder"},
      {Make<TShortSolidCylinder>(), "[0,2]", "[9..12,21,22,25,26,29,30]", "[0..4,9]", "[1..4]", "ShortSolidCylinder"},
      {Make<THollowCylinder>(), "[1,3]", "[5..8,13..16,19,20,23,24,27,28,31,32]", "[5..8]", "[5..8,13..16,29..40]",
       "HollowCylinder"},
      {Make<TLongHollowCylinder>(), "[1,3]", "[5..8,19,20,27,28,31,32]", "[5..8]", "[5..8,13..16,29..40]",
       "LongHollowCylinder"},
      {Make<TShortHollowCylinder>(), "[1,3]", "[13..16,23,24,27,28,31,32]", "[5..8]", "[5..8]", "ShortHollowCylinder"},
  };
  for (auto& k : cases) {
    EXPECT_EQ(k.c->TypeName(), k.typeName);
    for (TFCRPhysics physics : {fpT, fpE}) {
      EXPECT_EQ(k.c->FunctionData(physics)->NonPeriodicFixedNumbers(), Numbers(k.teNP)) << k.typeName;
      EXPECT_EQ(k.c->FunctionData(physics)->PeriodicFixedNumbers(), Numbers(k.teP)) << k.typeName;
      // A new region starts with its whole fixed set selected.
      EXPECT_EQ(k.c->FunctionData(physics)->PeriodicNumbers(), Numbers(k.teP)) << k.typeName;
    }
    EXPECT_EQ(k.c->FunctionData(fpU)->NonPeriodicFixedNumbers(), Numbers(k.uNP)) << k.typeName;
    EXPECT_EQ(k.c->FunctionData(fpU)->PeriodicFixedNumbers(), Numbers(k.uP)) << k.typeName;
    EXPECT_TRUE(k.c->LocalSystem()->Is<TCylindricalSystem>());
    // 127 is the sum of the seven state bits 1 to 64, so a cylinder admits each of the states.
    EXPECT_EQ(k.c->AllowedSpaceStates(), 127);
  }
}

// z range of a patch's nodes and its node and element counts.
struct PatchShape {
  TFloat zMin, zMax;
  std::size_t nodes, elements;
};

PatchShape Shape(const TSurfaceElements& p) {
  // The bounds start reversed, so the first node sets both of them.
  PatchShape s{1e9, -1e9, p.LocalNodes().size(), p.Elements().size()};
  for (const TVector& n : p.LocalNodes()) s.zMin = std::min(s.zMin, n[2]), s.zMax = std::max(s.zMax, n[2]);
  return s;
}

// Patches 0 to 7 are the inner wall, 8 to 15 the outer wall, 16 to 19 the bottom and 20 to 23 the
// top. In each wall four lower patches come before four upper ones, meeting at local z = 0. The
// drawn surface lies slightly outside the extents: z from -1 to 3 is drawn from -1.04 to 3.04, 1%
// of the height at each end, and the radii 1 and 2 become 0.98 and 2.04.
TEST_F(Cylinder, PatchesSplitTheHeightAtTheLocalPlane) {
  auto c = Make<TProbeCylinder>();
  c->SetQuality(rqCoarse);
  c->SetExtents({1, 0, -1}, {2, 0, 3});
  const auto& p = c->AdvancedPlotElements();
  ASSERT_EQ(p.size(), 24u);
  for (int i = 0; i < 24; ++i) {
    const PatchShape s = Shape(*p[i]);
    EXPECT_EQ(s.nodes, 12u) << i;
    EXPECT_EQ(s.elements, 5u) << i;
    if (i < 16) {
      // Walls alternate in blocks of four: i = 5 gives 5 / 4 = 1, an upper patch, and i = 9 gives
      // 2, a lower one.
      const bool lower = (i / 4) % 2 == 0;
      EXPECT_NEAR(s.zMin, lower ? -1.04 : 0, 1e-12) << i;
      EXPECT_NEAR(s.zMax, lower ? 0 : 3.04, 1e-12) << i;
      for (const TVector& n : p[i]->LocalNodes()) EXPECT_NEAR(n[0], i < 8 ? 0.98 : 2.04, 1e-12) << i;
      // Normals are in local components and point away from the material, so the inner wall's
      // point towards the axis.
      for (const TVector& n : p[i]->LocalNormals()) EXPECT_EQ(n, (TVector{i < 8 ? -1.0 : 1.0, 0, 0})) << i;
    } else {
      const bool bottom = i < 20;
      EXPECT_NEAR(s.zMin, bottom ? -1.04 : 3.04, 1e-12) << i;
      EXPECT_NEAR(s.zMax, s.zMin, 1e-12) << i;
      for (const TVector& n : p[i]->LocalNormals()) EXPECT_EQ(n, (TVector{0, 0, bottom ? -1.0 : 1.0})) << i;
    }
  }
  // All above the plane: the lower halves collapse at the bottom.
  c->SetExtents({1, 0, 2}, {2, 0, 4});
  // p is a reference to the region's own list, so this loop reads the patches rebuilt by the
  // second SetExtents. The height is now 2 and the margin 0.02. The patch count stays the same,
  // with the lower ones reduced to zero height.
  for (int i = 0; i < 16; ++i) {
    const PatchShape s = Shape(*p[i]);
    const bool lower = (i / 4) % 2 == 0;
    EXPECT_NEAR(s.zMin, 1.98, 1e-12) << i;
    EXPECT_NEAR(s.zMax, lower ? 1.98 : 4.02, 1e-12) << i;
  }
  const std::string info = c->Information();
  const std::string tail = "\rR min = 1\rR max = 2\rZ min = 2\rZ max = 4";
  EXPECT_EQ(info.substr(info.size() - tail.size()), tail);
  c->SetExtents({1, 0, -1}, {2, 0, 3});
  // Compares the part around the extents as well: an empty line separates them from the state, and
  // lines end in a carriage return.
  EXPECT_NE(c->Information().find("Steady\r\rR min = 1\rR max = 2\rZ min = -1\rZ max = 3"), std::string::npos);
}

// A patch with d divisions is a strip of d elements between two rows of d + 1 nodes, so coarse
// quality gives 5 elements and 12 nodes.
TEST_F(Cylinder, DivisionsByQualityAndHollowCaps) {
  auto c = Make<THollowCylinder>();
  for (auto [quality, d] : {std::pair{rqDefault, 10}, std::pair{rqCoarse, 5}, std::pair{rqMiddle, 20}, std::pair{rqFine, 50}}) {
    c->SetQuality(quality);
    ASSERT_EQ(c->AdvancedPlotElements().size(), 16u);
    EXPECT_EQ(c->AdvancedPlotElements()[0]->Elements().size(), std::size_t(d));
    EXPECT_EQ(c->AdvancedPlotElements()[0]->LocalNodes().size(), std::size_t(2 * (d + 1)));
  }
  // The hollow cylinder has one wall, so its caps start at 8. They run top first, the reverse of
  // the general cylinder's order; code that finds caps by index must allow for both.
  for (int i = 8; i < 16; ++i)
    for (const TVector& n : c->AdvancedPlotElements()[i]->LocalNormals())
      EXPECT_EQ(n, (TVector{0, 0, i < 12 ? 1.0 : -1.0})) << i;
  for (const TVector& n : c->AdvancedPlotElements()[0]->LocalNormals()) EXPECT_EQ(n, (TVector{-1, 0, 0}));
}

// The lists name the patches in colour a and in colour b; a patch in neither keeps its own colour.
// Symmetry about phi follows i % 4: 0 and 3 against 1 and 2 when symmetric, 0 and 1 against 2 and
// 3 when antisymmetric. For the z states the split is caps against walls, or the first four
// against the last four of each surface.
TEST_F(Cylinder, StateColours) {
  auto general = Make<TGeneralCylinder>();
  auto solid = Make<TSolidCylinder>();
  const TRGB a{0.4f, 0.4f, 1.0f}, b{1.0f, 0.4f, 1.0f}, own{1.0f, 0.4f, 0.4f};
  struct Case {
    TBasisSpaceState state;
    const char *generalA, *generalB, *smallA, *smallB;
  } cases[] = {
      {bss3D, "[]", "[]", "[]", "[]"},
      {bssSymmetric, "[0,3,4,7,8,11,12,15,16,19,20,23]", "[1,2,5,6,9,10,13,14,17,18,21,22]", "[0,3,4,7,8,11,12,15]",
       "[1,2,5,6,9,10,13,14]"},
      {bssAntisymmetric, "[0,1,4,5,8,9,12,13,16,17,20,21]", "[2,3,6,7,10,11,14,15,18,19,22,23]",
       "[0,1,4,5,8,9,12,13]", "[2,3,6,7,10,11,14,15]"},
      {bssZSymmetric, "[16..23]", "[0..15]", "[8..15]", "[0..7]"},
      {bssZAntisymmetric, "[0..3,8..11,16..19]", "[4..7,12..15,20..23]", "[0..3,8..11]", "[4..7,12..15]"},
      {bssPlane, "[0..23]", "[]", "[0..15]", "[]"},
      {bssAxisymmetric, "[0..15]", "[]", "[0..7]", "[]"},
  };
  for (const auto& k : cases) {
    general->SetBasisSpaceState(k.state);
    solid->SetBasisSpaceState(k.state);
    const TIntSet ga = TIntSet::FromString(k.generalA), gb = TIntSet::FromString(k.generalB);
    const TIntSet sa = TIntSet::FromString(k.smallA), sb = TIntSet::FromString(k.smallB);
    // The general cylinder has 24 patches and the solid one 16, as it lacks the inner wall. Its
    // caps therefore start at 8 instead of 16, which is why each state needs two pairs of lists.
    for (int i = 0; i < 24; ++i)
      EXPECT_EQ(general->AdvancedPlotElements()[i]->StoredFColor(), (ga.Includes(i) ? a : gb.Includes(i) ? b : own))
          << k.state << " " << i;
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(solid->AdvancedPlotElements()[i]->StoredFColor(), (sa.Includes(i) ? a : sb.Includes(i) ? b : own))
          << k.state << " " << i;
  }
}


// Counting stand-ins for the Bessel functions of real order: calls per (order, argument).
std::map<std::tuple<int, double, double>, int> BesselCalls;
// The table holds plain functions, which cannot carry state, so the calls are recorded in a global
// map. Kind keeps the four functions apart when order and argument agree.
template <int Kind, double (*F)(double, double)>
double Counted(double nu, double x) {
  ++BesselCalls[{Kind, nu, x}];
  return F(nu, x);
}

TEST_F(Cylinder, OneBesselCallPerOrderAndHarmonicPairAtAPoint) {
  // The table is static and shared by the regions, so it is saved first. The checks up to the
  // restore are EXPECT ones: a failed ASSERT would leave the test early with the counters still
  // installed.
  const TCylindricalBessel saved = TCylindricalRegion::Bessel;
  TCylindricalRegion::Bessel.Inu = Counted<0, ::BesInu>;
  TCylindricalRegion::Bessel.Knu = Counted<1, ::BesKnu>;
  TCylindricalRegion::Bessel.Jnu = Counted<2, ::BesJnu>;
  TCylindricalRegion::Bessel.Ynu = Counted<3, ::BesYnu>;
  auto c = Make();
  c->SetTN(36);
  for (bool gradients : {false, true}) {
    // Each pass starts from an empty map, or the value calls would be added to the gradient calls.
    BesselCalls.clear();
    if (gradients) {
      TVectorMatrix m(1, TVectorArray(100));
      c->GradientMatrix(0, 0, {{0.3, 0.4, 0.5}}, m, false);
    } else {
      TMatrix m(1, TArray(100));
      c->TemperatureMatrix(0, 0, {{0.3, 0.4, 0.5}}, m, false);
    }
    // Four kinds of radial function, M = N = 2 pairs, and for gradients the order nu + 1 as well
    // (which for m = 1 is the order nu of m = 2 at the same argument).
    int total = 0;
    for (const auto& [key, calls] : BesselCalls) {
      // Example for gradients with g = 1: m = 1 asks for orders 1 and 2, and m = 2 for orders 2
      // and 3. Order 2 at the same n is thus asked for twice, and the others once.
      EXPECT_LE(calls, gradients ? 2 : 1) << std::get<0>(key) << " " << std::get<1>(key);
      total += calls;
    }
    // Four kinds times four (m, n) pairs give 16 calls for values and 32 for gradients. The
    // sixteen functions that share a pair must share its radial values, and the order 0 families
    // add nothing to this count.
    EXPECT_EQ(total, (gradients ? 2 : 1) * 4 * 4);
  }
  TCylindricalRegion::Bessel = saved;
}

}  // namespace
}  // namespace veltra
