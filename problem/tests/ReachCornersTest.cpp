// The reach's measures of a body's corners, held in a tree of boxes, against the plain measures
// over every point: the farthest two points of two sets (and a bound below a floor that none reach),
// whether a point lies beyond a plane, and whether triangles bound a convex body, wherever the body
// lies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
