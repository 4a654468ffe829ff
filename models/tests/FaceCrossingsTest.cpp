// Two triangles of different faces of one body cross only when their insides pass through one
// another: triangles that meet at a corner or along a side, or where a corner of one lies on the
// side of the other, only touch, as the elements of two faces along their common line do.

#include <gtest/gtest.h>

#include <array>

#include "Boundary.FaceCrossings.h"

namespace veltra {
namespace {

using TTriangle3 = std::array<TVector, 3>;

TEST(FaceCrossingsTest, OnlyTrianglesWhoseInsidesPassThroughOneAnotherCross) {
  // The triangle x, y >= 0, x + y <= 1 in the plane z = 0.
  const TTriangle3 a{TVector{0, 0, 0}, TVector{1, 0, 0}, TVector{0, 1, 0}};
  struct Case {
    const char* what;
    TTriangle3 b;
    bool cross;
  };
  const Case cases[] = {
      {"through its middle, across", {TVector{0.3, 0.3, -1}, TVector{0.3, 0.3, 1}, TVector{0.3, -1, 0}}, true},
      {"one side through its inside, the rest beside it",
       {TVector{0.3, 0.3, -1}, TVector{0.3, 0.3, 1}, TVector{3, -3, 0}},
       true},
      {"a shallow dip through it", {TVector{0.2, 0.2, -1e-3}, TVector{0.2, 0.2, 1}, TVector{0.6, 0.1, 1}}, true},
      {"folded back through it at a shared corner", {TVector{0, 0, 0}, TVector{1, 1, 1}, TVector{1, 0.5, -1}}, true},
      {"a shared side, at a right angle", {TVector{0, 0, 0}, TVector{1, 0, 0}, TVector{0, 0, 1}}, false},
      {"a shared side, bent under it", {TVector{0, 0, 0}, TVector{1, 0, 0}, TVector{0.3, 0.5, -1}}, false},
      {"a shared corner, fanned away across its plane",
       {TVector{0, 0, 0}, TVector{-1, -1, 1}, TVector{-1, -0.5, -1}},
       false},
      {"a corner on its side, across its plane", {TVector{0.5, 0, 0}, TVector{0.5, -1, 1}, TVector{0.5, -1, -1}}, false},
      {"a corner on its inside, from above", {TVector{0.2, 0.2, 0}, TVector{0.2, 0.2, 1}, TVector{0.6, 0.1, 1}}, false},
      {"a corner a rounding under its inside", {TVector{0.2, 0.2, -1e-12}, TVector{0.2, 0.2, 1}, TVector{0.6, 0.1, 1}},
       false},
      {"across its plane beside it", {TVector{2, 2, -1}, TVector{2, 2, 1}, TVector{3, 1, 0}}, false},
      {"over it in its plane", {TVector{0.1, 0.1, 0}, TVector{2, 0.1, 0}, TVector{0.1, 2, 0}}, false},
      {"without area", {TVector{0.3, 0.3, -1}, TVector{0.3, 0.3, 1}, TVector{0.3, 0.3, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TrianglesCross(a, c.b, 1e-9), c.cross);
    EXPECT_EQ(TrianglesCross(c.b, a, 1e-9), c.cross);
  }
}

}  // namespace
}  // namespace veltra
