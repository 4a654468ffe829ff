// A mesh bound by ID and name into a geometry it was not made in (a copy's, another problem's) must lie
// on its face: made by the program on curved and flat faces, coarse and fine, near and far from the
// origin, each mesh lies on its own face and on that of the same body made apart; a solid of the same
// kind but another size (however near) or place takes none of them all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Boundary.h"
#include "CoordinateSystems.h"
#include "GammaSceneTestSupport.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "Models.Boundary.h"

namespace veltra::testing {
namespace {

struct TMeshOnFaceCase {
  const char* name;
  bool ball;
  TVector at;
  const char* elements;
};

class MeshOnFaceTest : public TGammaSceneTest, public ::testing::WithParamInterface<TMeshOnFaceCase> {
 protected:
  // A ball of the radius, or a cylinder of it (its height twice that), at the place.
  TBaseSolid* Add(const std::string& name, const TVector& at, const std::string& size) {
    return GetParam().ball
               ? AddSolid<TNativeSphericalSector, TSphericalSystem>(name, "NaI", at, {"0", size, "0", "2*Pi", "0", "Pi"})
               : AddSolid<TParametricCylinder, TCylindricalSystem>(name, "NaI", at, {"0", size, "2*" + size});
  }
  // Whether every mesh of the solid lies on the face of the same place in the other solid.
  bool EveryMeshLiesOnTheOthersFace(const TBaseSolid& meshed, TBaseSolid& other) {
    bool all = true;
    for (const TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries())
      for (int i = 0; i < meshed.SurfaceNumber(); ++i)
        if (b->Target() == meshed.GetSurfaces(i))
          all = b->LiesOn(*other.GetSurfaces(i)) && all;
    return all;
  }
};

TEST_P(MeshOnFaceTest, EveryMeshLiesOnItsFaceAndNotOnThoseOfAnotherSizeOrPlace) {
  const TMeshOnFaceCase& c = GetParam();
  AddMaterial("NaI", 49.9, 3.67, 0.427);
  ASSERT_TRUE(problem->LoadGeometryModel());
  TBaseSolid* meshed = Add("Meshed", c.at, "1");
  ASSERT_TRUE(problem->LoadBoundaryModel());
  meshed->SetSelected(true);
  ASSERT_TRUE(problem->CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", c.elements));
  ASSERT_FALSE(problem->BoundaryModel()->Boundaries().empty());
  EXPECT_TRUE(EveryMeshLiesOnTheOthersFace(*meshed, *meshed));
  // The same body elsewhere in the scene, of the same kind and size, made apart: as a copy's.
  TBaseSolid* same = Add("Same", c.at, "1");
  EXPECT_TRUE(EveryMeshLiesOnTheOthersFace(*meshed, *same));
  // Larger by a tenth, or by a millionth: the meshes of the first lie near it, not on it.
  int larger = 0;
  for (const char* radius : {"1.5", "1.1", "1.000001"}) {
    TBaseSolid* solid = Add("Larger" + std::to_string(++larger), c.at, radius);
    EXPECT_FALSE(EveryMeshLiesOnTheOthersFace(*meshed, *solid)) << radius;
  }
  TBaseSolid* moved = Add("Moved", VectorSum(c.at, {0.5, 0, 0}), "1");
  EXPECT_FALSE(EveryMeshLiesOnTheOthersFace(*meshed, *moved));
}

const TMeshOnFaceCase MeshOnFaceCases[] = {
    {"BallCoarse", true, {0, 0, 0}, "24"},
    {"BallFine", true, {0, 0, 0}, "2400"},
    {"BallFar", true, {9e3, -700, 300}, "96"},
    {"CylinderCoarse", false, {0, 0, 0}, "24"},
    {"CylinderFar", false, {1e6, 0, 0}, "600"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, MeshOnFaceTest, ::testing::ValuesIn(MeshOnFaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltra::testing
