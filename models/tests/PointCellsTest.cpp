// The cells that find a point within a tolerance of another: every answer as a plain comparison
// with every point gives it, at the cells' edges, far from the origin and for points that are no
// numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Boundary.PointCells.h"

namespace veltra::testing {
namespace {

bool PointCellsBruteWithin(const TVectorArray& points, const TVector& p, TFloat tol) {
  if (!(tol > 0) || !std::isfinite(tol)) return false;
  for (const TVector& q : points)
    if (std::abs(p[0] - q[0]) <= tol && std::abs(p[1] - q[1]) <= tol && std::abs(p[2] - q[2]) <= tol) return true;
  return false;
}

struct TPointCellsCase {
  std::string Name;
  TFloat Tolerance;
  TVector Offset;  // where the cloud sits
};

// Points on the edges of cells (multiples of a few tolerances), and queries a little under, at and
// a little over one tolerance away from them along each axis and across corners.
TEST(PointCells, EveryAnswerIsTheOneAComparisonWithEveryPointGives) {
  const std::vector<TPointCellsCase> cases{{"unit tolerance at the origin", 1, {0, 0, 0}},
                                           {"small tolerance", 1e-9, {0, 0, 0}},
                                           {"far from the origin", 1e-6, {1e6, -3e5, 7e4}},
                                           {"negative side", 1e-3, {-10, -10, -10}}};
  for (const TPointCellsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TFloat tol = c.Tolerance;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> step(-6, 6);
    TVectorArray points;
    for (int i = 0; i < 300; ++i)
      points.push_back({c.Offset[0] + step(random) * 2 * tol, c.Offset[1] + step(random) * 2 * tol,
                        c.Offset[2] + step(random) * 2 * tol});
    const TPointCells cells(points, tol);
    std::size_t found = 0, asked = 0;
    for (const TVector& q : points)
      for (const TFloat along : {0.0, 0.999, 1.0, 1.001, -0.999, -1.0, -1.001, 1.999, 2.0})
        for (std::size_t axis = 0; axis < 4; ++axis) {
          TVector p = q;
          for (std::size_t k = 0; k < 3; ++k)
            if (axis == 3 || axis == k) p[k] += along * tol;
          const bool expected = PointCellsBruteWithin(points, p, tol);
          ASSERT_EQ(cells.AnyWithin(p), expected) << p[0] << " " << p[1] << " " << p[2];
          found += expected;
          ++asked;
        }
    // Both answers are given many times.
    EXPECT_GT(found, asked / 4);
    EXPECT_LT(found, asked);
  }
}

TEST(PointCells, NoNumbersAndToleranceOutOfRangeFindNothing) {
  const TFloat nan = std::numeric_limits<TFloat>::quiet_NaN(), inf = std::numeric_limits<TFloat>::infinity();
  const TVectorArray points{{0, 0, 0}, {1, 1, 1}, {nan, 0, 0}, {inf, 0, 0}, {1e300, -1e300, 0}};
  const TPointCells cells(points, 1e-9);
  EXPECT_TRUE(cells.AnyWithin({0, 0, 0}));
  EXPECT_TRUE(cells.AnyWithin({1e300, -1e300, 0}));
  EXPECT_FALSE(cells.AnyWithin({nan, 0, 0}));
  EXPECT_FALSE(cells.AnyWithin({inf, 0, 0}));  // inf - inf is no number
  EXPECT_FALSE(cells.AnyWithin({0.5, 0.5, 0.5}));
  for (const TFloat tol : {0.0, -1.0, nan, inf}) EXPECT_FALSE(TPointCells(points, tol).AnyWithin({0, 0, 0})) << tol;
  EXPECT_FALSE(TPointCells({}, 1).AnyWithin({0, 0, 0}));
}

}  // namespace
}  // namespace veltra::testing
