// Surface formulas written from other formulas: side lines of a surface, the equations of a segment
// and the ruled surface of two lines, checked by evaluating the texts against closed forms.

#include "Geometry.SurfaceFormulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "Analytics.h"
#include "CoordinateSystems.h"
#include "GeomTestHelpers.h"
#include "VectorMath.h"

namespace veltra {
namespace {

using testing::ExpectNear;

// Each evaluation makes its own translator, so parameters declared for one set of formulas cannot
// reach the next. Surface texts read L[1] and L[2], line texts read l.
struct SurfaceFormulasTest : ::testing::Test {
  void SetUp() override { InitializeAnalytics(); }

  // The point of the surface formulas at (u, v) with the given parameters.
  static TVector EvaluateSurface(const TStringVector& f, const TStringArray& names, const TStringArray& values,
                                 TFloat u, TFloat v) {
    // The array and the parameters are declared before the formulas are checked, because the texts
    // refer to them by name.
    TTranslator t;
    t.Create();
    EXPECT_TRUE(t.AddArray("L", "3"));
    EXPECT_TRUE(t.AddVariables(names, values)) << t.LastError();
    EXPECT_TRUE(t.SetArrayValues("L", 1, {u, v}));
    std::string error;
    // FindError returns true when it finds a fault, so the texts are checked before they are
    // calculated and appear in the message.
    EXPECT_FALSE(t.FindError(f, error)) << error << " in " << f[0] << "; " << f[1] << "; " << f[2];
    return t.CalculateValue(f);
  }
  static TVector EvaluateLine(const TStringVector& f, const TStringArray& names, const TStringArray& values,
                              TFloat l) {
    TTranslator t;
    t.Create();
    EXPECT_TRUE(t.AddVariable("l", "0"));
    // The sides of the saddle have no parameters; empty lists are not passed on.
    if (!names.empty()) {
      EXPECT_TRUE(t.AddVariables(names, values)) << t.LastError();
    }
    EXPECT_TRUE(t.SetVariableValue("l", l));
    return t.CalculateValue(f);
  }
};

TEST_F(SurfaceFormulasTest, SideLinesReplaceTheSurfaceCoordinatesSideBySide) {
  const TStringVector s{"L[1]", "L[2]", "L[1]+2*L[2]"};
  struct TCase {
    int lnum;
    TStringVector expected;
  };
  // Sides 0 and 2 run along L[1] with L[2] held at 0 and 1; sides 1 and 3 run along L[2] with L[1]
  // held at 1 and 0. On side 1, L[1]+2*L[2] therefore becomes 1+2*l. The numbers 4 and -1 name no
  // side and give empty texts.
  const TCase cases[] = {
      {0, {"l", "0", "l+2*0"}},
      {1, {"1", "l", "1+2*l"}},
      {2, {"l", "1", "l+2*1"}},
      {3, {"0", "l", "0+2*l"}},
      {4, {"", "", ""}},
      {-1, {"", "", ""}},
  };
  for (const TCase& c : cases) {
    // The texts start filled, so the rows for 4 and -1 show that old content is cleared.
    TStringVector l{"x", "y", "z"};
    GenerateLineFunctions(c.lnum, s, l);
    EXPECT_EQ(l, c.expected) << "side " << c.lnum;
  }
  TStringVector l;
  // The replacement reaches into function arguments, and an empty component stays empty.
  GenerateLineFunctions(1, {"L[1]*cos(L[2])", "", "L[2]"}, l);
  EXPECT_EQ(l, (TStringVector{"1*cos(l)", "", "l"}));
}

TEST_F(SurfaceFormulasTest, SideLinesTraceTheSurfaceOnItsFourSides) {
  // A saddle: every side is a different curve, so a swapped side or coordinate shows.
  const TStringVector s{"L[1]*L[1]+L[2]", "L[2]-L[1]", "L[1]*L[2]*L[2]+1"};
  auto F = [](TFloat u, TFloat v) { return TVector{u * u + v, v - u, u * v * v + 1}; };
  // Gives the pair (u, v) at position l of each side, in the numbering of GenerateLineFunctions.
  // Side 1 at l = 0.3 is u = 1, v = 0.3, where the saddle is at (1.3, -0.7, 1.09).
  const std::function<std::array<TFloat, 2>(TFloat)> side[4] = {
      [](TFloat l) { return std::array<TFloat, 2>{l, 0}; }, [](TFloat l) { return std::array<TFloat, 2>{1, l}; },
      [](TFloat l) { return std::array<TFloat, 2>{l, 1}; }, [](TFloat l) { return std::array<TFloat, 2>{0, l}; }};
  for (int i = 0; i < 4; ++i) {
    TStringVector lf;
    GenerateLineFunctions(i, s, lf);
    for (TFloat l : {0.0, 0.3, 1.0}) {
      const auto [u, v] = side[i](l);
      const TVector p = EvaluateLine(lf, {}, {}, l);
      const TVector q = F(u, v);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], q[k], 1e-14) << "side " << i << ", l = " << l;
    }
  }
}

TEST_F(SurfaceFormulasTest, SegmentEquationsRunFromBeginToEndInTheLinesSystem) {
  const TVector b{1, 2, -1}, e{-3, 0.5, 4};
  {
    TCartesianSystem cs;
    cs.Create();
    std::string type;
    TStringArray names, values;
    TStringVector f;
    StraightLineEquations(2, cs, b, e, type, names, values, f);
    const TStringVector vn = cs.VariableNames();
    EXPECT_EQ(type, cs.TypeName());
    ASSERT_EQ(names.size(), 6u);
    ASSERT_EQ(values.size(), 6u);
    for (int j = 0; j < 3; ++j) {
      // A parameter's name is the variable's name, the line number given in the call, then 1 for
      // the begin or 2 for the end. The three begin names come first. The line number keeps the
      // names of two segments apart when they are combined.
      EXPECT_EQ(names[j], vn[j] + "2_1");
      EXPECT_EQ(names[j + 3], vn[j] + "2_2");
    }
    // At l = 0.25 the expected point is (0, 1.625, 0.25), a quarter of the way from b to e.
    for (TFloat l : {0.0, 0.25, 1.0}) {
      const TVector p = EvaluateLine(f, names, values, l);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], b[k] + (e[k] - b[k]) * l, 1e-14) << "l = " << l;
    }
  }
  {
    // In a cylindrical system the parameters are the local coordinates of the two points.
    TCylindricalSystem cyl;
    cyl.Create();
    std::string type;
    TStringArray names, values;
    TStringVector f;
    StraightLineEquations(1, cyl, b, e, type, names, values, f);
    EXPECT_EQ(type, cyl.TypeName());
    const TVector p0 = EvaluateLine(f, names, values, 0);
    const TVector p1 = EvaluateLine(f, names, values, 1);
    // The local coordinates are radius, angle and height, so b = (1, 2, -1) has the radius
    // sqrt(5), about 2.236.
    EXPECT_NEAR(p0[0], std::hypot(b[0], b[1]), 1e-12);
    EXPECT_NEAR(p0[1], std::atan2(b[1], b[0]), 1e-12);
    EXPECT_NEAR(p0[2], b[2], 1e-12);
    EXPECT_NEAR(p1[0], std::hypot(e[0], e[1]), 1e-12);
    // The angle of the end is compared by cosine and sine, since angles a full turn apart mean the
    // same direction.
    EXPECT_NEAR(std::cos(p1[1]), e[0] / std::hypot(e[0], e[1]), 1e-12);
    EXPECT_NEAR(std::sin(p1[1]), e[1] / std::hypot(e[0], e[1]), 1e-12);
    EXPECT_NEAR(p1[2], e[2], 1e-12);
  }
}

TEST_F(SurfaceFormulasTest, TwoLinesMakeTheRuledSurfaceBetweenThem) {
  // Two curves that share a parameter R and use "l" inside function calls and products.
  const TStringVector f1{"R*cos(l)", "R*sin(l)", "l*l"};
  const TStringVector f2{"l+R", "2*l*l", "exp(l)"};
  auto A = [](TFloat l, TFloat R) { return TVector{R * std::cos(l), R * std::sin(l), l * l}; };
  auto B = [](TFloat l, TFloat R) { return TVector{l + R, 2 * l * l, std::exp(l)}; };
  // Inverting runs the second line backwards, so u = 0.2 on the first line is joined to l = 0.8 on
  // the second.
  for (bool invert : {false, true}) {
    TStringArray names, values;
    TStringVector s{"", "", ""};
    std::string error;
    CombineLineEquations({"R", "a"}, {"2", "5"}, {"R", "b", "a"}, {"7", "3", "9"}, f1, f2, invert, names, values, s,
                         error);
    // A parameter found in both lists keeps the first line's value: R stays 2, not 7, and a stays
    // 5, not 9. Only b is added from the second list, after the first line's names.
    EXPECT_EQ(names, (TStringArray{"R", "a", "b"}));
    EXPECT_EQ(values, (TStringArray{"2", "5", "3"}));
    // One warning is given for each merged name, joined by a carriage return with none at the end.
    // The text is compared in full, spelling included.
    EXPECT_EQ(error, "Warning: parameter \"R\" is dublicated and has been merged.\r"
                     "Warning: parameter \"a\" is dublicated and has been merged.");
    for (TFloat u : {0.0, 0.2, 0.7, 1.0})
      for (TFloat v : {0.0, 0.4, 1.0}) {
        const TVector p = EvaluateSurface(s, names, values, u, v);
        // The second curve is evaluated with R = 2 as well, because the merge gave both lines the
        // first value.
        const TVector a = A(u, 2), b = B(invert ? 1 - u : u, 2);
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(p[k], (1 - v) * a[k] + v * b[k], 1e-12) << "invert " << invert << " u " << u << " v " << v;
      }
  }
}

TEST_F(SurfaceFormulasTest, TwoSegmentsMakeABilinearSurface) {
  TCartesianSystem cs;
  cs.Create();
  const TVector p0{0, 0, 0}, p1{2, 0, 1}, q0{0, 3, 0}, q1{2, 3, -1};
  std::string type;
  TStringArray n1, v1, n2, v2, names, values;
  TStringVector f1{"", "", ""}, f2{"", "", ""}, s{"", "", ""};
  StraightLineEquations(1, cs, p0, p1, type, n1, v1, f1);
  // The second segment is given from q1 to q0, and the invert flag below turns it round again, so
  // u = 0 joins p0 to q0 and u = 1 joins p1 to q1.
  StraightLineEquations(2, cs, q1, q0, type, n2, v2, f2);
  std::string error;
  CombineLineEquations(n1, v1, n2, v2, f1, f2, true, names, values, s, error);
  // The line numbers 1 and 2 make all the names differ, so nothing is merged and no warning
  // appears. Two segments with two points of three coordinates give 12 parameters.
  EXPECT_EQ(error, "");
  EXPECT_EQ(names.size(), 12u);
  for (TFloat u : {0.0, 0.5, 1.0})
    for (TFloat v : {0.0, 0.3, 1.0}) {
      const TVector p = EvaluateSurface(s, names, values, u, v);
      for (int k = 0; k < 3; ++k) {
        // At u = 0.5 and v = 0.3 the midpoints (1, 0, 0.5) and (1, 3, -0.5) blend to (1, 0.9,
        // 0.2).
        const TFloat expected = (1 - v) * ((1 - u) * p0[k] + u * p1[k]) + v * ((1 - u) * q0[k] + u * q1[k]);
        EXPECT_NEAR(p[k], expected, 1e-12) << "u " << u << " v " << v;
      }
    }
}

// A translator as formula surfaces hold it, with the formulas compiled.
struct TFormulaSurfaceFixture {
  TTranslator t;
  TFormulaVector f;
  TFormulaTenzor tangents;
  TStringTenzor texts;
  // Tells whether the derivative texts could be formed. The constructor does not assert it, so a
  // test that needs the analytical mode must check it first.
  bool analyticalOK = false;
  // The order matters: the arrays are declared before any formula that names them is compiled, and
  // the derivative texts must exist before they are compiled into tangents.
  explicit TFormulaSurfaceFixture(const TStringVector& functions) {
    InitializeAnalytics();
    t.Create();
    t.AddArray("L", "3");
    t.AddArray("Lame", "4");
    EXPECT_TRUE(t.MakeTheFormula(functions, f));
    analyticalOK = SurfaceAttributeFormulas(t, functions, texts);
    t.MakeTheFormula(texts, tangents);
  }
  // The flag analytical chooses between the compiled tangents and differences of the point
  // formulas. The tangents and the normal come back in the components of sys at p.
  void Geometry(bool analytical, const TBaseSystem& sys, bool inverted, TFloat u, TFloat v, bool normalization,
                TVector& p, TVector& t1, TVector& t2, TVector& n) {
    FormulaSurfaceLocalGeometry(t, f, tangents, analytical, sys, inverted, u, v, normalization, p, t1, t2, n);
  }
};

TEST(FormulaSurfaceAttributes, APlaneHasTheCoordinateTangentsInBothModes) {
  TFormulaSurfaceFixture s({"L[1]", "L[2]", "0"});
  ASSERT_TRUE(s.analyticalOK);
  TCartesianSystem cs;
  cs.Create();
  struct TCase {
    bool analytical, inverted;
    TFloat eps;
  };
  // Forward differences of a linear map are exact up to the rounding of u + 1e-4.
  for (const TCase& c : {TCase{true, false, 0}, TCase{true, true, 0}, TCase{false, false, 1e-11},
                         TCase{false, true, 1e-11}}) {
    TVector p, t1, t2, n;
    s.Geometry(c.analytical, cs, c.inverted, 0.3, 0.7, false, p, t1, t2, n);
    const std::string what = std::string(c.analytical ? "analytical" : "numerical") + (c.inverted ? " inverted" : "");
    ExpectNear(p, {0.3, 0.7, 0}, 0, what + " point");
    ExpectNear(t1, {1, 0, 0}, c.eps, what + " tangent 1");
    ExpectNear(t2, {0, 1, 0}, c.eps, what + " tangent 2");
    // The normal is tangent 1 x tangent 2, here +z. Inverting turns it to -z and leaves the point
    // and both tangents as they were.
    ExpectNear(n, {0, 0, c.inverted ? -1.0 : 1.0}, c.eps, what + " normal");
  }
}

TEST(FormulaSurfaceAttributes, ASpherePatchHasThePositionsDerivativesAndARadialNormal) {
  // r = 2, phi = 2 pi u, theta = pi v in the spherical system (r, phi, theta).
  TFormulaSurfaceFixture s({"2", "2*Pi*L[1]", "Pi*L[2]"});
  ASSERT_TRUE(s.analyticalOK);
  TSphericalSystem sph;
  sph.Create();
  const TFloat R = 2, pi = std::numbers::pi;
  for (bool analytical : {true, false}) {
    // The numerical mode takes steps of finite size, so it is given a far wider tolerance than the
    // derivative formulas.
    const TFloat eps = analytical ? 1e-12 : 2e-3;
    for (TFloat u : {0.1, 0.6})
      for (TFloat v : {0.25, 0.5, 0.9}) {
        TVector p, t1, t2, n;
        s.Geometry(analytical, sph, false, u, v, false, p, t1, t2, n);
        const TFloat phi = 2 * pi * u, theta = pi * v;
        // Derivatives of (R sin(theta) cos(phi), R sin(theta) sin(phi), R cos(theta)).
        const TVector d1{-2 * pi * R * std::sin(theta) * std::sin(phi), 2 * pi * R * std::sin(theta) * std::cos(phi), 0};
        const TVector d2{pi * R * std::cos(theta) * std::cos(phi), pi * R * std::cos(theta) * std::sin(phi),
                         -pi * R * std::sin(theta)};
        const std::string what = std::string(analytical ? "analytical" : "numerical") + " at " + std::to_string(u) +
                                 ", " + std::to_string(v);
        // The tangents are in spherical components at p, so they are turned into global ones
        // before they are compared with the Cartesian derivatives.
        ExpectNear(sph.LocalToGlobalVector(p, t1), d1, eps * 10, what + " tangent 1");
        ExpectNear(sph.LocalToGlobalVector(p, t2), d2, eps * 10, what + " tangent 2");
        const TVector gn = sph.LocalToGlobalVector(p, n);
        const TVector gp = sph.LocalToGlobal(p);
        // The position has length R, so this scaling gives it the length of d1 x d2. At v = 0.5
        // the tangents are perpendicular with lengths 4 pi and 2 pi, which makes 8 pi^2, about 79.
        const TVector expected = ScaledVector(gp, VectorNorm(VectorProduct(d1, d2)) / R);
        // Parallel to the position, with the length of tangent 1 x tangent 2.
        EXPECT_LT(VectorNorm(VectorProduct(NormalizedVector(gn), NormalizedVector(gp))), eps) << what;
        EXPECT_NEAR(VectorNorm(gn), VectorNorm(expected), eps * 100) << what;
      }
    // At the pole the phi tangent vanishes and so does the normal, which the surface base repairs.
    TVector p, t1, t2, n;
    // With v = 0, theta is 0 and so is sin(theta), which leaves the phi tangent without length.
    // Normalization is on, so this also shows that a zero vector stays exactly zero and is not
    // divided by its length.
    s.Geometry(analytical, sph, false, 0.3, 0, true, p, t1, t2, n);
    EXPECT_EQ(n, ZeroVector);
    EXPECT_EQ(t1, ZeroVector);
  }
}

TEST(FormulaSurfaceAttributes, AFailedJacobianLeavesZeroAttributes) {
  // The derivative of abs cannot be formed here, so the fixture reports failure and the first text
  // carries the mark that IsFailedDerivative looks for.
  TFormulaSurfaceFixture s({"abs(L[1])", "L[2]", "0"});
  EXPECT_FALSE(s.analyticalOK);
  EXPECT_TRUE(IsFailedDerivative(s.texts[0])) << s.texts[0];
  TCartesianSystem cs;
  cs.Create();
  TVector p, t1, t2, n;
  // The point still comes from its own formulas. The analytical mode does not fall back on
  // differences: the tangents and the normal stay zero, even though abs(L[1]) is smooth at 0.5.
  s.Geometry(true, cs, false, 0.5, 0.5, true, p, t1, t2, n);
  ExpectNear(p, {0.5, 0.5, 0}, 0, "point");
  EXPECT_EQ(t1, ZeroVector);
  EXPECT_EQ(t2, ZeroVector);
  EXPECT_EQ(n, ZeroVector);
}

}  // namespace
}  // namespace veltra
