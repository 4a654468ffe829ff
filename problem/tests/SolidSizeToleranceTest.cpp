// A small solid far from the origin is meshed as the same solid at the origin is: the tolerances
// of meshing and of the set-up's checks follow the solid's own size, not its distance from the
// origin.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>

#include "Boundary.Samples.h"
#include "Boundary.Watertight.h"
#include "GammaTestSupport.h"
#include "Geometry.Solids.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "VectorMath.h"

namespace veltra::testing {
namespace {

struct TMeshedBall {
  std::size_t Elements = 0;
  TFloat Area = 0;      // of the elements
  TFloat Depth = 0;     // the largest chord depth of an element
  std::string Fault;    // the set-up's verdict on the boundary
};

// The ball of radius r about (x, 0, 0), meshed by the uniform command with 600 triangles.
TMeshedBall MeshBall(TFloat x, TFloat r) {
  TGeomObject::ResetCurrentID();
  const auto geometry = NewModelOf<TGeometryModel>();
  const auto boundary = NewModelOf<TBoundaryModel>();
  boundary->AssignGeometry(geometry.get());
  std::array<char, 64> xs{}, rs{};
  std::snprintf(xs.data(), xs.size(), "%.17g", x);
  std::snprintf(rs.data(), rs.size(), "%.17g", r);
  std::string error;
  TBaseSolid* s = geometry->CreateParametricSolid(
      "Ball", "Cartesian", "Lead", {"X", "R"}, {xs.data(), rs.data()},
      {{"X+R*sin(Pi*L[1])*cos(2*Pi*L[2])", "R*sin(Pi*L[1])*sin(2*Pi*L[2])", "R*cos(Pi*L[1])"}}, error);
  EXPECT_NE(s, nullptr) << error;
  if (!s) return {};
  geometry->SelectAllBasicObjects(false);
  s->SetSelected(true);
  EXPECT_EQ(boundary->CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Triangle", "600", error), 1) << error;
  TBoundaryArray sets;
  boundary->GetBoundariesForSolid(s, sets);
  TMeshedBall ball;
  ball.Fault = SolidBoundaryFault(*s, sets);
  for (TBaseBoundaryElements* b : sets) {
    const auto* set = AsClass<TBaseSurfaceBoundaryElements>(b);
    if (!set) continue;
    const TVectorArray& nodes = set->GlobalGeomNodes();
    const TVectorArray& normals = set->GlobalGeomNormals();
    for (const TIntArray& e : set->ENNums()) {
      TVectorArray corners, cornerNormals;
      for (const std::int32_t n : e) {
        corners.push_back(nodes[std::size_t(n)]);
        cornerNormals.push_back(normals[std::size_t(n)]);
      }
      for (std::size_t k = 2; k < corners.size(); ++k)
        ball.Area += VectorNorm(VectorProduct(VectorDifference(corners[k - 1], corners[0]),
                                              VectorDifference(corners[k], corners[0]))) / 2;
      ball.Depth = std::max(ball.Depth, ElementChordDepth(corners, cornerNormals));
      ++ball.Elements;
    }
  }
  return ball;
}

TEST(SolidSizeToleranceTest, ASmallBallFarFromTheOriginIsMeshedWithItsAreaAndAccepted) {
  for (const TFloat r : {0.01, 0.1}) {
    const TMeshedBall near = MeshBall(0, r);
    for (const TFloat x : {1e5, 1e6}) {
      SCOPED_TRACE("r = " + std::to_string(r) + " at x = " + std::to_string(x));
      const TMeshedBall far = MeshBall(x, r);
      EXPECT_EQ(far.Fault, "");
      EXPECT_EQ(far.Elements, near.Elements);
      // The elements are chords of the sphere: a convex body inside it holding the ball of radius
      // r - depth, so its area lies between those two spheres'.
      const TFloat sphere = 4 * std::numbers::pi * r * r;
      EXPECT_LE(far.Area, sphere * (1 + 1e-9));
      EXPECT_GE(far.Area, 4 * std::numbers::pi * (r - far.Depth) * (r - far.Depth));
      EXPECT_LT(far.Depth, 0.1 * r);
    }
  }
}

}  // namespace
}  // namespace veltra::testing
