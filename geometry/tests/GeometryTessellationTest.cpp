#include "Geometry.Tessellation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "VectorMath.h"

namespace veltra {

void PrintTo(const TSideDivisions& d, std::ostream* os) {
  *os << "(" << d.D1 << ", " << d.D2 << ", " << d.D3 << ", " << d.D4 << ")";
}

namespace {

using TLengths = std::array<TFloat, 4>;
constexpr TTessellationUnit Quad = TTessellationUnit::tuQuad;
constexpr TTessellationUnit Triangle = TTessellationUnit::tuTriangle;
constexpr TSideDivisions DefaultRow = SurfaceDivisionsByQuality[0];
constexpr TSideDivisions CoarseRow = SurfaceDivisionsByQuality[1];

TEST(SurfaceDivisions, SimpleTessellationTakesTheQualityRowAsItStands) {
  // The coarse row ends in 4, and no side length changes a simple tessellation.
  EXPECT_EQ(SideDivisions(CoarseRow, TTessellating::tesSimple, Quad, {0, 7, 0, 0}),
            (TSideDivisions{5, 5, 5, 4}));
  EXPECT_EQ(SideDivisions(SurfaceDivisionsByQuality[3], TTessellating::tesSimple, Triangle, {1, 2, 3, 4}),
            (TSideDivisions{100, 100, 100, 100}));
}

TEST(SurfaceDivisions, QuadsFollowTheRatioOfMeanSideLengths) {
  struct TCase {
    const char* what;
    TLengths lengths;
    TSideDivisions expected;
  };
  const TCase cases[] = {
      {"four unit sides", {1, 1, 1, 1}, {10, 10, 10, 10}},
      {"sides 0 and 2 collapsed", {0, 1, 0, 1}, {2, 50, 2, 50}},
      {"sides 1 and 3 collapsed", {1, 0, 1, 0}, {50, 2, 50, 2}},
      {"all sides missing", {0, 0, 0, 0}, {2, 50, 2, 50}},
      {"ratio exactly 0.01", {0.01, 1, 0.01, 1}, {2, 50, 2, 50}},
      {"ratio exactly 100", {100, 1, 100, 1}, {50, 2, 50, 2}},
      // c = 1.5, D1 = Trunc(100 * 1.5 / 10 / 1), D2 = Trunc(100 * 1.5 / 10 / 2).
      {"ratio 2", {2, 1, 2, 1}, {15, 7, 15, 7}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SideDivisions(DefaultRow, TTessellating::tesSizeAdaptive, Quad, c.lengths), c.expected) << c.what;
}

TEST(SurfaceDivisions, ProportionalDivisionsTakeBothResultsFromTheIncomingCounts) {
  // Incoming (4, 20): a = 3, b = 1, c = 2; D1 = Trunc(80 * 2 / 20 / 1) = 8 and D2 = Trunc(80 * 2 / 4 / 3)
  // = 13 (not 80 * 2 / 8 / 3 = 6, which a sequential update would give).
  EXPECT_EQ(ProportionalDivisions({4, 20, 4, 20}, 80, 3, 1), (TSideDivisions{8, 13, 8, 13}));
}

// A face drawn from values no body has (a radius of 1e200) has sides no length compares with: it keeps
// its quality row, and a ratio beyond the integers gives the largest count, not a count of nothing.
TEST(SurfaceDivisions, SidesOfNoFiniteLengthKeepTheRowAndExtremeRatiosStayCounts) {
  constexpr TFloat inf = std::numeric_limits<TFloat>::infinity();
  for (const TTessellationUnit unit : {Quad, Triangle})
    for (const TLengths lengths : {TLengths{inf, 1, inf, 1}, TLengths{inf, inf, inf, inf}, TLengths{1, -inf, 1, 1}})
      EXPECT_EQ(SideDivisions(DefaultRow, TTessellating::tesSizeAdaptive, unit, lengths), DefaultRow);
  const TSideDivisions extreme = ProportionalDivisions({1, 1, 1, 1}, 100, 1, 1e-300);
  EXPECT_EQ(extreme.D1, std::numeric_limits<int>::max());
}

TEST(SurfaceDivisions, TrianglesMakeOppositeSidesUnequal) {
  struct TCase {
    const char* what;
    TLengths lengths;
    TSideDivisions expected;
  };
  const TCase cases[] = {
      // s = sqrt(100 / 3) = 5.7735: Round(11.547) = 12, Round(5.7735) = 6, strips |12 - 6|.
      {"sides 0 and 2 in ratio 2", {2, 1, 1, 1}, {12, 6, 6, 6}},
      {"sides 3 and 1 in ratio 2", {1, 1, 1, 2}, {6, 12, 6, 6}},
      // k1 = 2 and k2 = L3 / L1 = 1/2 measure the same: the second pair takes it. s = sqrt(100 / 0.75):
      // D2 = Round(5.7735) = 6 on the short side 1, D4 = Round(11.547) = 12.
      {"equal measures go to sides 1 and 3", {2, 2, 1, 1}, {6, 6, 6, 12}},
      {"side 0 collapsed", {0, 1, 1, 1}, {0, 10, 10, 10}},
      {"side 2 collapsed", {1, 1, 0, 1}, {10, 10, 0, 10}},
      {"side 3 collapsed", {1, 1, 1, 0}, {10, 0, 10, 10}},
      {"side 1 collapsed", {1, 0, 1, 1}, {10, 10, 10, 0}},
      {"two opposite sides collapsed", {0, 1, 0, 1}, {10, 10, 10, 10}},
      // |k1 - 1| = 0.005 <= 1/K: near enough equal, proportional with a = 1.0025, b = 1.
      {"near equal sides", {1.005, 1, 1, 1}, {10, 9, 10, 9}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SideDivisions(DefaultRow, TTessellating::tesSizeAdaptive, Triangle, c.lengths), c.expected)
        << c.what;
}

TEST(SurfaceDivisions, TriangleRoundingCanLeaveAnEmptyMesh) {
  // s = sqrt(100 / |1 - 1.0131^2|) = 61.579, s * k1 = 62.386: both round to 62, so no strip is left
  // and the D1 x 0 triangle grid has no element. This is how the division rule behaves; pinned.
  const TSideDivisions d = SideDivisions(DefaultRow, TTessellating::tesSizeAdaptive, Triangle, {1.0131, 1, 1, 1});
  EXPECT_EQ(d, (TSideDivisions{62, 0, 62, 0}));
  TIntMatrix e;
  TArray u, v;
  SurfaceParameterMesh(d, Triangle, e, u, v);
  EXPECT_TRUE(e.empty());
}

TEST(SurfaceDivisions, NotANumberLengthKeepsTheRow) {
  EXPECT_EQ(SideDivisions(DefaultRow, TTessellating::tesSizeAdaptive, Quad, {NAN, 1, 1, 1}), DefaultRow);
  EXPECT_EQ(SideDivisions(DefaultRow, TTessellating::tesSizeAdaptive, Triangle, {1, NAN, 1, 1}), DefaultRow);
}

TEST(SurfaceParameterMesh, GridCountsOfQuadsAndTriangles) {
  struct TCase {
    TTessellationUnit unit;
    TSideDivisions d;
    size_t elements;
    size_t width;
    size_t nodes;
  };
  const TCase cases[] = {
      {Quad, {5, 5, 5, 4}, 25, 4, 36},       // only D1 and D2 shape a quad grid
      {Quad, {3, 7, 9, 1}, 21, 4, 32},
      {Triangle, {4, 3, 4, 3}, 24, 3, 20},   // equal opposite sides: two triangles per cell
      {Triangle, {12, 6, 6, 6}, 108, 3, 70}, // (A + B)|A - B| triangles, rows 12..6
  };
  for (const TCase& c : cases) {
    TIntMatrix e;
    TArray u, v;
    SurfaceParameterMesh(c.d, c.unit, e, u, v);
    ASSERT_EQ(e.size(), c.elements);
    EXPECT_EQ(e[0].size(), c.width);
    EXPECT_EQ(u.size(), c.nodes);
    ASSERT_EQ(v.size(), c.nodes);
    for (const TIntArray& row : e)
      for (auto node : row) ASSERT_LT(static_cast<size_t>(node), c.nodes);
  }
}

// Parameter values of the nodes whose other coordinate equals at.
TArray NodesOn(const TArray& along, const TArray& other, TFloat at) {
  TArray values;
  for (size_t i = 0; i < along.size(); ++i)
    if (other[i] == at) values.push_back(along[i]);
  return values;
}

TEST(SurfaceParameterMesh, TrapezoidRowsRunAlongUWhenSidesZeroAndTwoDiffer) {
  TIntMatrix e;
  TArray u, v;
  SurfaceParameterMesh({4, 2, 2, 2}, Triangle, e, u, v);
  // D1 = 4 divisions at v = 0, D3 = 2 at v = 1.
  EXPECT_EQ(NodesOn(u, v, 0), (TArray{0, 0.25, 0.5, 0.75, 1}));
  EXPECT_EQ(NodesOn(u, v, 1), (TArray{0, 0.5, 1}));
}

TEST(SurfaceParameterMesh, TrapezoidRowsRunAlongVWhenSidesZeroAndTwoAgree) {
  TIntMatrix e;
  TArray u, v;
  SurfaceParameterMesh({3, 1, 3, 3}, Triangle, e, u, v);
  // D2 = 1 division at u = 0, D4 = 3 at u = 1.
  EXPECT_EQ(NodesOn(v, u, 0), (TArray{0, 1}));
  ASSERT_EQ(NodesOn(v, u, 1).size(), 4u);
  EXPECT_EQ(e.size(), 8u);
}

TEST(SurfaceParameterMesh, CollapsedSideGetsOnePoleNode) {
  TIntMatrix e;
  TArray u, v;
  SurfaceParameterMesh({0, 10, 10, 10}, Triangle, e, u, v);
  EXPECT_EQ(NodesOn(u, v, 0), (TArray{0}));
  EXPECT_EQ(NodesOn(u, v, 1).size(), 11u);
  EXPECT_EQ(e.size(), 100u);
}

// --- pointwise checks on analytic fixtures (normalised vectors) ---

TSurfaceGeometryAt Normalised(TSurfaceGeometryAt raw) {
  return [raw](TFloat a, TFloat b, TVector& p, TVector& t1, TVector& t2, TVector& n) {
    raw(a, b, p, t1, t2, n);
    NormalizeVector(t1);
    NormalizeVector(t2);
    NormalizeVector(n);
  };
}

// Bilinear patch through four corners; its normal is t1 x t2.
TSurfaceGeometryAt BilinearPatch(TVector p00, TVector p10, TVector p01, TVector p11) {
  return [=](TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2, TVector& n) {
    for (int i = 0; i < 3; ++i) {
      p[i] = (1 - u) * (1 - v) * p00[i] + u * (1 - v) * p10[i] + (1 - u) * v * p01[i] + u * v * p11[i];
      t1[i] = (1 - v) * (p10[i] - p00[i]) + v * (p11[i] - p01[i]);
      t2[i] = (1 - u) * (p01[i] - p00[i]) + u * (p11[i] - p10[i]);
    }
    n = VectorProduct(t1, t2);
  };
}

// A quarter of the unit cylinder: u around the axis, v along it.
void QuarterCylinder(TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2, TVector& n) {
  const TFloat a = std::numbers::pi / 2;
  p = {std::cos(a * u), std::sin(a * u), v};
  t1 = {-a * std::sin(a * u), a * std::cos(a * u), 0};
  t2 = {0, 0, 1};
  n = VectorProduct(t1, t2);
}

// An octant of the sphere of radius 2: u runs over the azimuth, v over the polar angle from the
// pole at v = 0, so side 0 collapses into the pole and the normal vanishes there.
void SphereOctant(TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2, TVector& n) {
  const TFloat R = 2, a = std::numbers::pi / 2;
  const TFloat f = a * u, t = a * v;
  p = {R * std::sin(t) * std::cos(f), R * std::sin(t) * std::sin(f), R * std::cos(t)};
  t1 = {-R * a * std::sin(t) * std::sin(f), R * a * std::sin(t) * std::cos(f), 0};
  t2 = {R * a * std::cos(t) * std::cos(f), R * a * std::cos(t) * std::sin(f), -R * a * std::sin(t)};
  n = VectorProduct(t1, t2);
}

TEST(SurfaceSingularities, PoleNormalsComeFromJustInsideTheSquare) {
  const TSurfaceGeometryAt geometry = Normalised(SphereOctant);
  TArray u = {0, 0.5, 1, 0.5}, v = {0, 0, 0, 0.5};
  TVectorArray points(4), t1(4), t2(4), normals(4);
  for (size_t i = 0; i < u.size(); ++i) geometry(u[i], v[i], points[i], t1[i], t2[i], normals[i]);
  const TVectorArray before = points;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(normals[i], ZeroVector) << i;

  EXPECT_EQ(FixSingularities(geometry, u, v, t1, t2, normals), 3);

  EXPECT_EQ(points, before);
  for (int i = 0; i < 3; ++i) {
    // Next to the pole t1 x t2 points into the sphere, along -z; t2 is the meridian direction.
    EXPECT_NEAR(normals[i][2], -1, 1e-12) << i;
    const TFloat f = std::numbers::pi / 2 * u[i];
    EXPECT_NEAR(t2[i][0], std::cos(f), 1e-12) << i;
    EXPECT_NEAR(t2[i][1], std::sin(f), 1e-12) << i;
  }
  // The inner pair had a normal and was left alone.
  EXPECT_NEAR(VectorNorm(normals[3]), 1, 1e-15);
}

TEST(SurfaceSingularities, OnlyEdgeCoordinatesMoveAndAZeroNormalInsideStaysZero) {
  TArray seen;
  const TSurfaceGeometryAt flatZero = [&](TFloat a, TFloat b, TVector& p, TVector& t1, TVector& t2, TVector& n) {
    seen.push_back(a);
    seen.push_back(b);
    p = t1 = t2 = n = ZeroVector;
  };
  TVectorArray t1(2, ZeroVector), t2(2, ZeroVector), normals(2, ZeroVector);
  EXPECT_EQ(FixSingularities(flatZero, {1, 0.3}, {0.7, 0}, t1, t2, normals), 2);
  EXPECT_EQ(seen, (TArray{1 - SingularityShift, 0.7, 0.3, SingularityShift}));
  EXPECT_EQ(normals[0], ZeroVector);
}

// A face of revolution about z: u runs around the axis, the profile gives radius and height at v
// with their derivatives along v.
struct TProfile {
  TFloat r, z, dr, dz;
};
TSurfaceGeometryAt Revolved(std::function<TProfile(TFloat)> profile) {
  return [profile](TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2, TVector& n) {
    const TFloat a = 2 * std::numbers::pi * u, c = std::cos(a), s = std::sin(a);
    const TProfile q = profile(v);
    p = {q.r * c, q.r * s, q.z};
    t1 = {-2 * std::numbers::pi * q.r * s, 2 * std::numbers::pi * q.r * c, 0};
    t2 = {q.dr * c, q.dr * s, q.dz};
    n = VectorProduct(t1, t2);
  };
}

// The same face with its two coordinates swapped: v runs around the axis.
TSurfaceGeometryAt Swapped(TSurfaceGeometryAt g) {
  return [g](TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2, TVector& n) {
    g(v, u, p, t2, t1, n);
    n = VectorProduct(t1, t2);
  };
}

TEST(SurfaceCurvature, StraightCoordinateDirections) {
  struct TCase {
    const char* what;
    TSurfaceGeometryAt geometry;
    int expected;
  };
  const TCase cases[] = {
      {"flat square", BilinearPatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}), 1},
      {"flat trapezoid: u lines straight, v lines tilt", BilinearPatch({0, 0, 0}, {2, 0, 0}, {0.5, 1, 0}, {1.5, 1, 0}), 1},
      {"cylinder straight along v only", QuarterCylinder, 2},
      {"sphere", SphereOctant, 0},
      // Ruled: every u line is straight, each in its own direction.
      {"twisted bilinear patch", BilinearPatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}), 1},
  };
  for (const TCase& c : cases) EXPECT_EQ(ZeroCurvatureDirection(Normalised(c.geometry)), c.expected) << c.what;

  // Closed faces, whose corners meet and whose sides may be poles: the corners alone take a
  // circle for a straight line there.
  constexpr TFloat Pi = std::numbers::pi;
  const auto sphere = Revolved([=](TFloat v) {
    return TProfile{std::sin(Pi * v), std::cos(Pi * v), Pi * std::cos(Pi * v), -Pi * std::sin(Pi * v)};
  });
  const TCase closed[] = {
      {"full cylinder: u around, v along the axis", Revolved([](TFloat v) { return TProfile{1, v, 0, 1}; }), 2},
      {"cone, u around: its apex is side 2", Revolved([](TFloat v) { return TProfile{1 - v, 2 * v, -1, 2}; }), 2},
      {"disc, u around: v runs out from the centre", Revolved([](TFloat v) { return TProfile{v, 0, 1, 0}; }), 2},
      {"sphere, u around: sides 0 and 2 are its poles", sphere, 0},
      {"sphere, v around: sides 1 and 3 are its poles", Swapped(sphere), 0},
      {"torus: all four corners are one point", Revolved([=](TFloat v) {
         const TFloat b = 2 * Pi * v;
         return TProfile{2 + 0.5 * std::cos(b), 0.5 * std::sin(b), -Pi * std::sin(b), Pi * std::cos(b)};
       }),
       0},
      {"cone, v around: a straight u line from the apex", Swapped(Revolved([](TFloat v) {
         return TProfile{1 - v, 2 * v, -1, 2};
       })),
       1},
  };
  for (const TCase& c : closed) EXPECT_EQ(ZeroCurvatureDirection(Normalised(c.geometry)), c.expected) << c.what;

  // Faces whose curve shows only away from the sides and the middle, or whose tangents vanish
  // exactly on whole sides or at single points of straight lines.
  const auto wave = [=](TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2, TVector& n) {
    p = {u, v, 0.2 * std::sin(Pi * u) * std::sin(2 * Pi * v)};
    t1 = {1, 0, 0.2 * Pi * std::cos(Pi * u) * std::sin(2 * Pi * v)};
    t2 = {0, 1, 0.4 * Pi * std::sin(Pi * u) * std::cos(2 * Pi * v)};
    n = VectorProduct(t1, t2);
  };
  // A sphere whose poles are points to the last bit: its u tangents there are exactly zero.
  const auto exactPoles = Revolved([=](TFloat v) {
    const TFloat w = v <= 0.5 ? v : 1 - v, sign = v <= 0.5 ? 1 : -1;
    return TProfile{std::sin(Pi * w), std::cos(Pi * v), sign * Pi * std::cos(Pi * w), -Pi * std::sin(Pi * v)};
  });
  // Straight u lines along x whose tangent vanishes at u = 1/2; the v lines are parabolas.
  const auto pausingLines = [](TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2, TVector& n) {
    const TFloat s = 2 * u - 1;
    p = {s * s * s, v, v * v};
    t1 = {6 * s * s, 0, 0};
    t2 = {0, 1, 2 * v};
    n = VectorProduct(t1, t2);
  };
  const TCase hidden[] = {
      {"wave: curved along u but at v = 0, 1/2 and 1", wave, 0},
      {"sphere with exact poles, u around: only lines inside see the circles", exactPoles, 0},
      {"straight lines whose tangent vanishes at one point", pausingLines, 1},
  };
  for (const TCase& c : hidden) EXPECT_EQ(ZeroCurvatureDirection(Normalised(c.geometry)), c.expected) << c.what;
}

}  // namespace
}  // namespace veltra
