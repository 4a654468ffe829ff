// The reach's measures of a body's corners, held in a tree of boxes, against the plain measures
// over every point: the farthest two points of two sets (and a bound below a floor that none reach),
// whether a point lies beyond a plane, and whether triangles bound a convex body, wherever the body
// lies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "RayTracingTestSupport.h"
#include "Viziv.Reach.h"

namespace veltra::testing {
namespace {

double Farthest(const std::vector<TVector>& a, const std::vector<TVector>& b) {
  double best = 0;
  for (const TVector& p : a)
    for (const TVector& q : b)
      best = std::max(best, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
  return best;
}

// Points on a sphere (where the farthest pairs are many and nearly alike), in a flat box and in a
// line, about centre.
std::vector<TVector> Cloud(std::mt19937_64& random, int kind, const TVector& centre, double size, int count) {
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> uniform(-1, 1);
  std::vector<TVector> points;
  for (int i = 0; i < count; ++i) {
    TVector p;
    if (kind == 0) {
      p = {normal(random), normal(random), normal(random)};
      const double length = std::hypot(p[0], p[1], p[2]);
      for (double& x : p) x /= length;
    } else if (kind == 1) {
      p = {uniform(random), uniform(random), 0.01 * uniform(random)};
    } else {
      p = {uniform(random), 0, 0};
    }
    for (int k = 0; k < 3; ++k) p[std::size_t(k)] = centre[std::size_t(k)] + size * p[std::size_t(k)];
    points.push_back(p);
  }
  return points;
}

// The corners of traced triangles, each told once and in the order of std::array's <: the triangles
// of a mesh share their corners, a corner may be written with -0 where its neighbour has +0, and a
// large mesh's corners are told apart through a table. Against an ordered set of them.
TEST(ReachCorners, TheCornersOfTrianglesAreEachDistinctCornerOnceInOrder) {
  std::mt19937_64 random(20261218);
  std::uniform_int_distribution<int> step(-3, 3);
  struct Case {
    const char* what;
    std::vector<TTracedTriangle> triangles;
  };
  std::vector<TTracedTriangle> grid;  // corners on a small lattice, shared many times over
  for (int i = 0; i < 4000; ++i) {
    TTracedTriangle t;
    for (TVector& v : t) v = {0.5 * step(random), 0.25 * step(random), 1e5 + step(random)};
    grid.push_back(t);
  }
  const Case cases[] = {
      {"signed zeros",
       {{TVector{0, -0.0, 1}, TVector{-0.0, 0, 1}, TVector{0, 0, -0.0}},
        {TVector{0, 0, 0}, TVector{1, 0, 0}, TVector{0, 0, 1}}}},
      {"one triangle, corners apart", {{TVector{3, 2, 1}, TVector{1, 2, 3}, TVector{2, 3, 1}}}},
      {"no triangle", {}},
      {"a lattice of shared corners far off", grid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<TVector> distinct;
    for (const TTracedTriangle& t : c.triangles) distinct.insert(t.begin(), t.end());
    const std::vector<TVector> corners = TriangleCorners(c.triangles);
    EXPECT_EQ(corners, std::vector<TVector>(distinct.begin(), distinct.end()));
  }
}

// Triangles that share few corners or none have more corners than the table of those met so far is
// first made for: it grows on the way, and still tells each once. Against an ordered set of them.
TEST(ReachCorners, TheCornersOfTrianglesThatShareFewAreEachToldOnce) {
  std::mt19937_64 random(20261220);
  std::uniform_real_distribution<double> uniform(-1e3, 1e3);
  for (const int shared : {0, 1}) {
    SCOPED_TRACE(shared);
    std::vector<TTracedTriangle> triangles;
    for (int i = 0; i < 3000; ++i) {
      TTracedTriangle t;
      for (TVector& v : t) v = {uniform(random), uniform(random), uniform(random)};
      // Every other triangle shares a corner with one told long before.
      if (shared == 1 && i % 2 == 1) t[1] = triangles[std::size_t(i / 3)][2];
      triangles.push_back(t);
    }
    std::set<TVector> distinct;
    for (const TTracedTriangle& t : triangles) distinct.insert(t.begin(), t.end());
    EXPECT_EQ(TriangleCorners(triangles), std::vector<TVector>(distinct.begin(), distinct.end()));
  }
}

TEST(ReachCorners, TheFarthestPairOfTwoSetsIsThatOfEveryTwoPointsOrABoundBelowTheFloor) {
  std::mt19937_64 random(7);
  for (int kind = 0; kind < 3; ++kind)
    for (const TVector& apart : {TVector{0, 0, 0}, TVector{3, -1, 2}, TVector{1e6, 0, 0}}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + ", apart " + std::to_string(apart[0]));
      const std::vector<TVector> a = Cloud(random, kind, {0, 0, 0}, 1, 400);
      const std::vector<TVector> b = Cloud(random, (kind + 1) % 3, apart, 0.5, 200);
      const TCornerTree ta(a), tb(b), one({a[5]});
      for (const auto& [x, y, tx, ty] : {std::tuple{&a, &a, &ta, &ta}, std::tuple{&a, &b, &ta, &tb},
                                         std::tuple{&b, &a, &tb, &ta}, std::tuple{&a, &a, &one, &ta}}) {
        const std::vector<TVector> first = tx == &one ? std::vector<TVector>{a[5]} : *x;
        const double exact = Farthest(first, *y);
        EXPECT_NEAR(FarthestApart(*tx, *ty, 0, true), exact, 1e-12 * (1 + exact));
        EXPECT_NEAR(FarthestApart(*tx, *ty, 0.999 * exact, true), exact, 1e-12 * (1 + exact)) << "the floor just below";
        const double beyond = FarthestApart(*tx, *ty, 0.999 * exact, false);
        EXPECT_GE(beyond, 0.999 * exact) << "two points beyond the floor";
        EXPECT_LE(beyond, exact * (1 + 1e-15));
        for (const bool farthest : {false, true}) {
          const double bound = FarthestApart(*tx, *ty, 1.001 * exact, farthest);
          EXPECT_LT(bound, 1.001 * exact) << "the floor just above";
          EXPECT_GE(bound, exact * (1 - 1e-15));
        }
      }
      EXPECT_EQ(FarthestApart(ta, TCornerTree(), 0, true), -1);
    }
}

// The farthest two corners are measured in boxes turned to the corners they hold: a meshed ball,
// whose corners pair off exactly across it, and a thin slab turned slantwise to the axes, each far
// from the origin, against every two points.
TEST(ReachCorners, TheFarthestCornersOfSlantedAndRoundBodiesAreThoseOfEveryTwoPoints) {
  std::mt19937_64 random(3);
  const TVector far{4e5, -2e5, 1e5};
  std::vector<TVector> ball = UVSphere(24, 16, 6000).Nodes;
  for (TVector& p : ball)
    for (int k = 0; k < 3; ++k) p[std::size_t(k)] += far[std::size_t(k)];
  std::vector<TVector> slab = Cloud(random, 1, {0, 0, 0}, 50, 500);
  const double c = std::cos(0.7), s = std::sin(0.7);
  for (TVector& p : slab) {
    const TVector q = p;
    p = {far[0] + c * q[0] - s * q[2], far[1] + q[1], far[2] + s * q[0] + c * q[2]};
  }
  for (const auto& [a, b] : {std::pair{&ball, &ball}, std::pair{&slab, &slab}, std::pair{&ball, &slab}}) {
    const double exact = Farthest(*a, *b);
    EXPECT_NEAR(FarthestApart(TCornerTree(*a), TCornerTree(*b), 0, true), exact, 1e-12 * exact);
  }
}

TEST(ReachCorners, APointBeyondAPlaneIsFoundExactlyWhenOneIs) {
  std::mt19937_64 random(11);
  std::normal_distribution<double> normal;
  const std::vector<TVector> points = Cloud(random, 0, {2e4, 0, -1}, 3, 2000);
  const TCornerTree tree(points);
  for (int i = 0; i < 300; ++i) {
    const TVector d{normal(random), normal(random), normal(random)};
    double highest = -1e300;
    for (const TVector& p : points) highest = std::max(highest, d[0] * p[0] + d[1] * p[1] + d[2] * p[2]);
    for (const double level : {highest - 1e-9 * std::fabs(highest), highest, highest - 1.0}) {
      bool beyond = false;
      for (const TVector& p : points) beyond = beyond || d[0] * p[0] + d[1] * p[1] + d[2] * p[2] > level;
      EXPECT_EQ(tree.AnyBeyond(d, level), beyond);
    }
  }
}

// A point a few last places beyond the level is found, though the boxes about the points reach no
// farther than it along the direction to within their rounding: the box of points far from the
// origin, flat or round, in many directions. Against the plain product with each point.
TEST(ReachCorners, APointAFewLastPlacesBeyondALevelIsFound) {
  std::mt19937_64 random(20261221);
  std::normal_distribution<double> normal;
  const auto dot = [](const TVector& a, const TVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  for (int kind = 0; kind < 3; ++kind)
    for (const TVector& centre : {TVector{0, 0, 0}, TVector{2e4, 0, -1}, TVector{-3e7, 5e6, 1e7}}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + ", centre " + std::to_string(centre[0]));
      const std::vector<TVector> points = Cloud(random, kind, centre, 3, 1500);
      const TCornerTree tree(points);
      int wrong = 0;
      for (int i = 0; i < 400; ++i) {
        const TVector d{normal(random), normal(random), normal(random)};
        double highest = -std::numeric_limits<double>::infinity();
        for (const TVector& p : points) highest = std::max(highest, dot(d, p));
        double level = highest;
        for (int below = 1; below <= 4; ++below) {
          level = std::nextafter(level, -std::numeric_limits<double>::infinity());
          wrong += tree.AnyBeyond(d, level) ? 0 : 1;
        }
        wrong += tree.AnyBeyond(d, highest) ? 1 : 0;
        wrong += tree.AnyBeyond(d, std::nextafter(highest, std::numeric_limits<double>::infinity())) ? 1 : 0;
      }
      EXPECT_EQ(wrong, 0) << "of 2400 questions a few last places about the highest point";
    }
}

// The triangles of a mesh, moved by shift.
std::vector<TTracedTriangle> Triangles(const TTestMesh& mesh, const TVector& shift) {
  std::vector<TTracedTriangle> triangles;
  const auto node = [&](int i) {
    const TVector& n = mesh.Nodes[std::size_t(i)];
    return TVector{n[0] + shift[0], n[1] + shift[1], n[2] + shift[2]};
  };
  for (const TIntArray& e : mesh.Elems) triangles.push_back({node(e[0]), node(e[1]), node(e[2])});
  return triangles;
}

// A tree holds every point it was given, once each, however many share a coordinate (the points of
// a mesh's ring, or of a lattice, that a halving parts), and finds a point beyond a plane exactly
// when one lies there. Against a sorted copy of the points and every point.
TEST(ReachCorners, ATreeHoldsEachOfItsPointsOnceThoughManyTie) {
  std::mt19937_64 random(20261219);
  std::uniform_int_distribution<int> step(-4, 4);
  std::normal_distribution<double> normal;
  std::vector<TVector> lattice;
  for (int i = 0; i < 3000; ++i) lattice.push_back({double(step(random)), 0.5 * step(random), 7.0});
  std::vector<TVector> rings;  // the corners of a meshed ball, ring by ring
  for (const TVector& n : QuadUVSphere(48, 30, 6000).Nodes) rings.push_back(n);
  for (const std::vector<TVector>* points : {&lattice, &rings}) {
    const TCornerTree tree(*points);
    std::vector<TVector> held = tree.Points(), given = *points;
    std::sort(held.begin(), held.end());
    std::sort(given.begin(), given.end());
    EXPECT_EQ(held, given);
    for (int i = 0; i < 100; ++i) {
      const TVector d{normal(random), normal(random), normal(random)};
      double highest = -1e300;
      for (const TVector& p : *points) highest = std::max(highest, d[0] * p[0] + d[1] * p[1] + d[2] * p[2]);
      EXPECT_TRUE(tree.AnyBeyond(d, highest - 1e-9 * std::fabs(highest)));
      EXPECT_FALSE(tree.AnyBeyond(d, highest));
    }
  }
}

// Whether every corner lies at or below every face's plane, to 1e-10 of the largest coordinate, the
// planes turned away from the corners' mean (a plane through it: every corner on one side), each
// corner against each face.
bool ConvexByEveryPair(const std::vector<TTracedTriangle>& triangles) {
  std::set<TVector> distinct;
  for (const TTracedTriangle& t : triangles) distinct.insert(t.begin(), t.end());
  if (distinct.empty()) return false;
  double size = 0, count = 0;
  TVector middle{0, 0, 0};
  for (const TVector& p : distinct) {
    for (int k = 0; k < 3; ++k) size = std::max(size, std::fabs(p[std::size_t(k)]));
    for (int k = 0; k < 3; ++k) middle[std::size_t(k)] += p[std::size_t(k)];
    ++count;
  }
  for (double& x : middle) x /= count;
  const double tolerance = 1e-10 * size;
  const auto dot = [](const TVector& a, const TVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  for (const TTracedTriangle& t : triangles) {
    const TVector u{t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
    const TVector v{t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
    TVector n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(dot(n, n));
    if (!(length > 1e-12 * std::sqrt(dot(u, u) * dot(v, v)))) continue;
    for (double& x : n) x /= length;
    const double level = dot(n, t[0]), inner = dot(n, middle) - level;
    bool above = false, below = false;
    for (const TVector& p : distinct) {
      above = above || dot(n, p) - level > tolerance;
      below = below || level - dot(n, p) > tolerance;
    }
    if (std::fabs(inner) <= tolerance ? above && below : inner > 0 ? below : above) return false;
  }
  return true;
}

// The test of a large body's convexity bounds whole groups of faces against whole boxes of corners
// at once: its verdict is that of every corner against every face, on a ball and on bodies that
// miss being convex anywhere, by much or by little more than the tolerance, or by a little less.
TEST(ReachCorners, AConvexityVerdictIsThatOfEveryCornerAgainstEveryFace) {
  const TTestMesh ball = QuadUVSphere(40, 28, 6000);
  const auto triangles = [&](const TTestMesh& mesh) {
    std::vector<TTracedTriangle> traced;
    for (const TIntArray& q : mesh.Elems) {
      const auto node = [&](int k) { return mesh.Nodes[std::size_t(q[std::size_t(k)])]; };
      traced.push_back({node(0), node(1), node(2)});
      traced.push_back({node(0), node(2), node(3)});
    }
    return traced;
  };
  struct Case {
    const char* what;
    std::size_t node;
    double lift;  // the node moved out along its radius by this much
  };
  const double tolerance = 1e-10 * 6000;
  const Case cases[] = {
      {"the ball as it is", 0, 0},
      {"a node pressed in by a hundredth of the radius", 500, -60},
      {"a node lifted far out", 321, 100},
      {"a node next to a pole lifted out", 3, 30},
      {"a node lifted out just a thousandth of its ring's sag", 700, 0.07},
      {"a node lifted out by half the tolerance", 700, 0.5 * tolerance},
      {"a node lifted out by three times the tolerance", 700, 3 * tolerance},
      {"a pole pressed in by twice the tolerance", 0, -2 * tolerance},
  };
  std::vector<bool> verdicts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTestMesh mesh = ball;
    TVector& p = mesh.Nodes[c.node];
    const double r = std::hypot(p[0], p[1], p[2]);
    for (double& x : p) x *= (r + c.lift) / r;
    const std::vector<TTracedTriangle> traced = triangles(mesh);
    const bool convex = ConvexByEveryPair(traced);
    EXPECT_EQ(BoundsConvexBody(traced, TCornerTree(TriangleCorners(traced))), convex);
    verdicts.push_back(convex);
  }
  // The cases tell both verdicts.
  EXPECT_NE(std::count(verdicts.begin(), verdicts.end(), true), 0);
  EXPECT_NE(std::count(verdicts.begin(), verdicts.end(), false), 0);
}

// On a flat patch many faces share one plane, and a node lifted off it lies beyond the planes of the
// faces about it by a share of the tolerance or by a few: the groups of faces bound a corner's height
// above their planes no lower than it is. A box whose faces are meshed coarsely and finely, a node in
// the middle of a face and one beside its edge lifted by half the tolerance and by three times it,
// against every corner and every face.
TEST(ReachCorners, AConvexityVerdictOnFlatPatchesIsThatOfEveryCornerAgainstEveryFace) {
  const double tolerance = 1e-10 * 3000;
  std::vector<bool> verdicts;
  for (const int n : {2, 16})
    for (const int at : {n / 2, 1})
      for (const double lift : {0.5 * tolerance, 3 * tolerance}) {
        SCOPED_TRACE(std::to_string(n) + " x " + std::to_string(n) + ", node " + std::to_string(at) + ", lift " +
                     std::to_string(lift / tolerance));
        TTestMesh box = GridBox({-3000, -3000, -3000}, {3000, 3000, 3000}, n);
        // The nodes of the top face (the sixth sheet) come last, row by row.
        const std::size_t top = box.Nodes.size() - std::size_t((n + 1) * (n + 1));
        box.Nodes[top + std::size_t(at * (n + 1) + n / 2)][2] += lift;
        const std::vector<TTracedTriangle> traced = Triangles(SplitIntoTriangles(box), {0, 0, 0});
        const bool convex = ConvexByEveryPair(traced);
        EXPECT_EQ(BoundsConvexBody(traced, TCornerTree(TriangleCorners(traced))), convex);
        verdicts.push_back(convex);
      }
  // The cases tell both verdicts.
  EXPECT_NE(std::count(verdicts.begin(), verdicts.end(), true), 0);
  EXPECT_NE(std::count(verdicts.begin(), verdicts.end(), false), 0);
}

TEST(ReachCorners, ABodyIsConvexWhenEveryCornerLiesOnOneSideOfEveryFace) {
  for (const TVector& shift : {TVector{0, 0, 0}, TVector{1e6, -3e5, 2e5}}) {
    SCOPED_TRACE(shift[0]);
    TTestMesh ball = UVSphere(60, 40, 6000);
    const std::vector<TTracedTriangle> round = Triangles(ball, shift);
    const TCornerTree corners(TriangleCorners(round));
    EXPECT_TRUE(BoundsConvexBody(round, corners));
    const TVector inside{shift[0] + 4500, shift[1], shift[2]}, outside{shift[0] + 6100, shift[1], shift[2]};
    EXPECT_TRUE(ConvexBodyHolds(round, corners, inside));
    EXPECT_FALSE(ConvexBodyHolds(round, corners, outside));
    // One node pressed in by a hundredth of the radius makes a dent.
    TVector& dented = ball.Nodes[ball.Nodes.size() / 2];
    for (double& x : dented) x *= 0.99;
    const std::vector<TTracedTriangle> dent = Triangles(ball, shift);
    EXPECT_FALSE(BoundsConvexBody(dent, TCornerTree(TriangleCorners(dent))));
  }
  EXPECT_FALSE(BoundsConvexBody({}, TCornerTree())) << "a body told by no triangle";
}

}  // namespace
}  // namespace veltra::testing
