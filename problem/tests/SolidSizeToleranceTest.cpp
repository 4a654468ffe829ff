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
#include "Viziv.Surfaces.h"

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

namespace veltra::testing {
namespace {

// A slab just thick enough to be made where it stands is accepted by the set-up and traced: a ray
// along its normal enters it at its top and leaves it at its bottom, and a ray from its middle
// leaves it. Each is a tenth of its thickness or less from the exact slab.
TEST(SolidSizeToleranceTest, AThinSlabThatIsMadeFarFromTheOriginIsTraced) {
  struct Case {
    TFloat x, thickness;
  };
  const Case cases[] = {{1e5, 2e-5}, {1e6, 2e-4}, {1e7, 2e-3}, {1e8, 2e-2}, {0, 1e-7}};
  for (const Case& c : cases) {
    SCOPED_TRACE("thickness " + std::to_string(c.thickness) + " at x = " + std::to_string(c.x));
    TGeomObject::ResetCurrentID();
    const auto geometry = NewModelOf<TGeometryModel>();
    const auto boundary = NewModelOf<TBoundaryModel>();
    boundary->AssignGeometry(geometry.get());
    std::array<char, 64> xs{}, cs{};
    std::snprintf(xs.data(), xs.size(), "%.17g", c.x);
    std::snprintf(cs.data(), cs.size(), "%.17g", c.thickness);
    std::string error;
    TBaseSolid* s = geometry->CreateParametricSolid(
        "Slab", "Cartesian", "Lead", {"X", "C"}, {xs.data(), cs.data()},
        {{"X", "L[1]", "C*L[2]"}, {"X+1", "L[2]", "C*L[1]"}, {"X+L[2]", "0", "C*L[1]"}, {"X+L[1]", "1", "C*L[2]"},
         {"X+L[1]", "L[2]", "0"}, {"X+L[2]", "L[1]", "C"}},
        error);
    ASSERT_NE(s, nullptr) << error;
    geometry->SelectAllBasicObjects(false);
    s->SetSelected(true);
    ASSERT_EQ(boundary->CreateSelectedSolidsSurfaceMesh("Constant (1 node)", "Quad", "4", "4", "4", "4", "1", "1",
                                                        "1", "1", error),
              6)
        << error;
    TBoundaryModelSurfaces surfaces(*boundary);
    EXPECT_EQ(surfaces.BoundaryFault(s), "");
    const auto traced = surfaces.MakeBoundary(s);
    TVector crossing;
    for (const TFloat y : {0.37, 0.5, 0.81}) {
      const TVector above{c.x + 0.43, y, 1}, middle{c.x + 0.43, y, c.thickness / 2};
      EXPECT_NEAR(traced->DistanceFrom(above, {0, 0, -1}, crossing), 1 - c.thickness, 0.1 * c.thickness);
      EXPECT_NEAR(traced->DistanceFrom(middle, {0, 0, -1}, crossing), -c.thickness / 2, 0.1 * c.thickness);
      EXPECT_NEAR(traced->DistanceFrom(middle, {0, 0, 1}, crossing), -c.thickness / 2, 0.1 * c.thickness);
      EXPECT_TRUE(traced->PointInside(middle));
    }
  }
}

}  // namespace
}  // namespace veltra::testing

namespace veltra::testing {
namespace {

// The faces of a small cylinder far from the origin, written by the user with formulas that put
// the points of their common rims a few units of rounding of the coordinates apart: far more than
// a billionth of the body's size. The closure check and the welding take the rounding of the
// coordinates as their least tolerance, so the body is closed as the same body at the origin.
TEST(SolidSizeToleranceTest, ASmallCylinderFarFromTheOriginWrittenByTheUserIsClosed) {
  for (const TFloat x : {0.0, 1e5, 1e6}) {
    SCOPED_TRACE("at x = " + std::to_string(x));
    TGeomObject::ResetCurrentID();
    const auto geometry = NewModelOf<TGeometryModel>();
    const auto boundary = NewModelOf<TBoundaryModel>();
    boundary->AssignGeometry(geometry.get());
    std::array<char, 64> xs{};
    std::snprintf(xs.data(), xs.size(), "%.17g", x);
    std::string error;
    // The top's rim is the wall's, computed through X / R.
    TBaseSolid* s = geometry->CreateParametricSolid(
        "Cylinder", "Cartesian", "Lead", {"X", "R", "H"}, {xs.data(), "1e-3", "2e-3"},
        {{"X+R*cos(2*Pi*L[1])", "R*sin(2*Pi*L[1])", "H*L[2]"},
         {"(X/R+L[1]*cos(2*Pi*L[2]))*R", "R*L[1]*sin(2*Pi*L[2])", "H"},
         {"X+R*L[1]*cos(2*Pi*L[2])", "-R*L[1]*sin(2*Pi*L[2])", "0"}},
        error);
    ASSERT_NE(s, nullptr) << error;
    geometry->SelectAllBasicObjects(false);
    s->SetSelected(true);
    ASSERT_EQ(boundary->CreateSelectedSolidsSurfaceMesh("Constant (1 node)", "Quad", "12", "12", "12", "12", "1", "1",
                                                        "1", "1", error),
              3)
        << error;
    TBoundaryArray sets;
    boundary->GetBoundariesForSolid(s, sets);
    EXPECT_EQ(CountOpenEdges(sets), 0);
    EXPECT_EQ(SolidBoundaryFault(*s, sets), "");
  }
}

}  // namespace
}  // namespace veltra::testing
