// A solid whose face runs through itself is refused at the set-up naming the face, and a sound one
// is accepted, the same wherever the solid lies, however it is turned and however it is meshed:
// the faces are judged on their own maps, not on where rounding puts the nodes of a mesh.

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "CoordinateSystems.h"
#include "GammaTestSupport.h"
#include "Geometry.Assembly.h"
#include "Geometry.ParametricSolids.h"
#include "MeshProblemTestSupport.h"
#include "PlacedBodyTestSupport.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Viziv.Surfaces.h"

namespace veltra::testing {
namespace {

// Where the solid's local system lies: at the origin unturned, far away turned about every axis,
// and farther still along one axis.
struct TPlace {
  const char* what;
  TVector at;
  TVector angles;
};
const TPlace Places[] = {{"at the origin", {0, 0, 0}, {0, 0, 0}},
                         {"at (1e3, -700, 300) turned", {1000, -700, 300}, {10, 20, 30}},
                         {"at (9e3, 0, 0)", {9000, 0, 0}, {0, 0, 0}},
                         {"at (1e6, 0, 0)", {1e6, 0, 0}, {0, 0, 0}}};

// The torus drawn with its tube of radius A about a centre circle of radius T.
const TStringVectorArray TorusFace{
    {"(T+A*cos(2*Pi*L[2]))*cos(2*Pi*L[1])", "(T+A*cos(2*Pi*L[2]))*sin(2*Pi*L[1])", "A*sin(2*Pi*L[2])"}};
// The ball of radius 1 whose face goes around the axis twice.
const TStringVectorArray TwiceWoundBall{{"sin(Pi*L[1])*cos(4*Pi*L[2])", "sin(Pi*L[1])*sin(4*Pi*L[2])", "cos(Pi*L[1])"}};
// Solids of revolution about z whose drawn section crosses itself, so that the face crosses itself
// along circles: the limacon r = 1/2 + cos t about (2, 0), whose inner loop sweeps a ring enclosed
// twice; the figure eight (2 + sin t, sin t cos t), whose lobes are wound opposite ways; and a ball
// whose face folds back over itself about its equator (its polar angle runs back for a while, at
// another radius), enclosing a thin ring near the equator twice.
const TStringVectorArray LimaconRevolved{
    {"(2+(0.5+cos(2*Pi*L[1]))*cos(2*Pi*L[1]))*cos(2*Pi*L[2])", "(2+(0.5+cos(2*Pi*L[1]))*cos(2*Pi*L[1]))*sin(2*Pi*L[2])",
     "(0.5+cos(2*Pi*L[1]))*sin(2*Pi*L[1])"}};
const TStringVectorArray FigureEightRevolved{{"(2+sin(2*Pi*L[1]))*cos(2*Pi*L[2])", "(2+sin(2*Pi*L[1]))*sin(2*Pi*L[2])",
                                              "sin(2*Pi*L[1])*cos(2*Pi*L[1])"}};
const TStringVectorArray FoldedBall{
    {"(1+0.3*cos(2*Pi*L[1]))*sin(Pi*(L[1]+0.25*sin(2*Pi*L[1])))*cos(2*Pi*L[2])",
     "(1+0.3*cos(2*Pi*L[1]))*sin(Pi*(L[1]+0.25*sin(2*Pi*L[1])))*sin(2*Pi*L[2])",
     "(1+0.3*cos(2*Pi*L[1]))*cos(Pi*(L[1]+0.25*sin(2*Pi*L[1])))"}};

// Division counts of the quad meshes tried: some put nodes on the axis of a revolved face, the
// others put elements across it.
const int Divisions[] = {4, 7, 24, 40};

class SelfCoveringFacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TGeomObject::ResetCurrentID();
    geometry = NewModelOf<TGeometryModel>();
    boundary = NewModelOf<TBoundaryModel>();
    boundary->AssignGeometry(geometry.get());
  }
  void TearDown() override {
    boundary.reset();
    geometry.reset();
  }

  // The faces drawn with the values, their local system at the place.
  TBaseSolid* Placed(const TStringArray& names, const TStringArray& values, const TStringVectorArray& faces,
                     const TPlace& place) {
    return AddPlacedBody<TParametricSolid>(*geometry, place.at, place.angles, names, values, faces);
  }

  // The family with its default values, its local system at the place.
  TBaseSolid* PlacedFamily(const TParametricSolidFamily& family, const TPlace& place) {
    auto* system = NewObject<TCartesianSystem>();
    system->SetTranslation(place.at);
    system->SetEulerAngles(place.angles);
    TBaseSolid* solid = CreateParametricSolid(FindGeomObjectClassByName(family.ClassName), system, family.DefaultValues);
    Free(system);
    solid->SetName("Body");
    solid->SetMaterialName("Lead");
    geometry->AddObject(solid);
    return solid;
  }

  // The set-up's verdict on the solid meshed into quads with d equal divisions, and, when
  // increased is set, with that mesh increased as the Increase dialog does by default.
  std::string FaultMeshed(TBaseSolid& solid, int d, bool increased = false) {
    geometry->SelectAllBasicObjects(false);
    solid.SetSelected(true);
    const std::string text = std::to_string(d);
    std::string error;
    EXPECT_EQ(boundary->CreateSelectedSolidsSurfaceMesh(ConstantType, "Quad", text, text, text, text, "1", "1", "1",
                                                        "1", error),
              solid.SurfaceNumber())
        << error;
    if (increased) {
      boundary->SelectAllBasicObjects(true);
      EXPECT_EQ(boundary->IncreaseSelectedSurfaceMesh(2, error), solid.SurfaceNumber()) << error;
    }
    return TBoundaryModelSurfaces(*boundary).BoundaryFault(&solid);
  }

  std::unique_ptr<TGeometryModel, TFreeModel> geometry;
  std::unique_ptr<TBoundaryModel, TFreeModel> boundary;
};

std::string PassesThroughItself(const TBaseSolid& solid) {
  return "Surface " + solid.GetSurfaces(0)->Name() + " of solid " + solid.Name() +
         " passes through itself, so that part of the body is enclosed twice (draw the surface so that it does not "
         "run through itself)";
}

// A tube of 1 about a centre circle of 0.5 runs through the axis: the lens about the middle is
// enclosed twice, once turned. A face whose section crosses itself covers a ring twice, or once
// turned, while most of the face bounds the body once. Each is refused naming the face wherever
// the solid lies and however it is meshed, and so is a ball whose face goes around twice.
TEST_F(SelfCoveringFacesTest, AFaceThatRunsThroughItselfIsRefusedAtEveryPlaceAndMeshing) {
  struct Case {
    const char* what;
    TStringArray names, values;
    const TStringVectorArray& faces;
  };
  const Case cases[] = {{"spindle torus", {"T", "A"}, {"0.5", "1"}, TorusFace},
                        {"ball wound twice", {}, {}, TwiceWoundBall},
                        {"limacon of revolution", {}, {}, LimaconRevolved},
                        {"figure eight of revolution", {}, {}, FigureEightRevolved},
                        {"folded ball", {}, {}, FoldedBall}};
  for (const Case& c : cases)
    for (const TPlace& place : Places) {
      for (const int d : Divisions) {
        SCOPED_TRACE(std::string(c.what) + ", " + place.what + ", " + std::to_string(d) + " divisions");
        TearDown();
        SetUp();
        TBaseSolid* solid = Placed(c.names, c.values, c.faces, place);
        EXPECT_EQ(FaultMeshed(*solid, d), PassesThroughItself(*solid));
      }
      SCOPED_TRACE(std::string(c.what) + ", " + place.what + ", 4 divisions increased");
      TearDown();
      SetUp();
      TBaseSolid* solid = Placed(c.names, c.values, c.faces, place);
      EXPECT_EQ(FaultMeshed(*solid, 4, true), PassesThroughItself(*solid));
    }
}

// A tube of 1 - h about a centre circle of 1 leaves a hole of 2 h about the axis: its face comes
// within 2 h of itself but never meets itself, and it is accepted wherever it lies, however it is
// meshed, the mesh dialog's default 10 divisions among them.
TEST_F(SelfCoveringFacesTest, ARingTorusWithANarrowHoleIsAcceptedAtEveryPlaceAndMeshing) {
  const char* holes[] = {"1e-4", "1e-5", "1e-6", "1e-7"};
  const int divisions[] = {4, 7, 10, 12, 25, 32, 40};
  for (const char* h : holes)
    for (const TPlace& place : Places) {
      for (const int d : divisions) {
        SCOPED_TRACE(std::string("h = ") + h + ", " + place.what + ", " + std::to_string(d) + " divisions");
        TearDown();
        SetUp();
        TBaseSolid* solid = Placed({"T", "A"}, {"1", std::string("1-") + h}, TorusFace, place);
        EXPECT_EQ(FaultMeshed(*solid, d), "");
      }
      SCOPED_TRACE(std::string("h = ") + h + ", " + place.what + ", 4 divisions increased");
      TearDown();
      SetUp();
      TBaseSolid* solid = Placed({"T", "A"}, {"1", std::string("1-") + h}, TorusFace, place);
      EXPECT_EQ(FaultMeshed(*solid, 4, true), "");
      // Pappus: the tube's section, of radius a, carried around the centre circle of radius 1; the
      // volume shown keeps seven digits and more.
      const double a = 1 - std::stod(h), volume = 2 * std::numbers::pi * std::numbers::pi * a * a;
      EXPECT_NEAR(solid->Volume(), volume, 1e-6 * volume);
    }
}

// Every built-in family with its default values bounds its body once: accepted wherever it lies,
// however it is meshed, from two divisions a side up.
TEST_F(SelfCoveringFacesTest, EveryBuiltInFamilyIsAcceptedAtEveryPlaceAndMeshing) {
  const int divisions[] = {2, 3, 4, 40};
  for (const TParametricSolidFamily& family : ParametricSolidFamilies())
    for (const TPlace& place : Places) {
      for (const int d : divisions) {
        SCOPED_TRACE(family.ClassName + ", " + place.what + ", " + std::to_string(d) + " divisions");
        TearDown();
        SetUp();
        EXPECT_EQ(FaultMeshed(*PlacedFamily(family, place), d), "");
      }
      SCOPED_TRACE(family.ClassName + ", " + place.what + ", 4 divisions increased");
      TearDown();
      SetUp();
      EXPECT_EQ(FaultMeshed(*PlacedFamily(family, place), 4, true), "");
    }
}

}  // namespace
}  // namespace veltra::testing
