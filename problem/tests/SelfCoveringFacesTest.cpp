// A solid whose face runs through itself is refused at the set-up naming the face, and a sound one
// is accepted, the same wherever the solid lies, however it is turned and however it is meshed:
// the faces are judged on their own maps, not on where rounding puts the nodes of a mesh.

#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>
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
#include "TextUtils.h"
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

  // The family with the values (its default ones when none are given), its local system at the place.
  TBaseSolid* PlacedFamily(const TParametricSolidFamily& family, const TPlace& place, const TStringArray& values = {}) {
    auto* system = NewObject<TCartesianSystem>();
    system->SetTranslation(place.at);
    system->SetEulerAngles(place.angles);
    TBaseSolid* solid = CreateParametricSolid(FindGeomObjectClassByName(family.ClassName), system,
                                              values.empty() ? family.DefaultValues : values);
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

// A solid whose faces are sheared (lines of equal parameter that run around a curved wall at a
// slant: the walls of the grooved piece between its top edge and its groove) shows the area of its
// faces, not of their drawings, and is accepted however finely or coarsely it is meshed: a
// drawing's flat elements span such a face as slanted chords, whose area can be many times the
// face's.
using GK = boost::math::quadrature::gauss_kronrod<double, 31>;

// The grooved piece: the ring sector R1 <= rho <= R2, 0 <= phi <= P2, 0 <= z <= H less the groove of
// radius r about the x axis.
struct TGroovedPiece {
  double R1, R2, r, H, P2;

  TStringArray Values() const {
    TStringArray v;
    for (double x : {R1, R2, r, H, P2}) v.push_back(ShortestNumberText(x));
    return v;
  }
  std::string What() const {
    return "R1 " + ShortestNumberText(R1) + ", R2 " + ShortestNumberText(R2) + ", r " + ShortestNumberText(r) +
           ", H " + ShortestNumberText(H) + ", P2 " + ShortestNumberText(P2);
  }
  // Of the wall at radius R, in (phi, z): the rectangle P2 x H less the groove's quarter disc as the
  // wall sees it (R sin phi)^2 + z^2 <= r^2.
  double Wall(double R) const {
    const double hole = GK::integrate([&](double z) { return std::asin(std::sqrt(r * r - z * z) / R); }, 0.0, r);
    return R * (P2 * H - hole);
  }
  // The whole surface, face by face in closed form.
  double Area() const {
    const double top = P2 * (R2 * R2 - R1 * R1) / 2;
    const double bottom = GK::integrate([&](double rho) { return rho * (P2 - std::asin(r / rho)); }, R1, R2);
    const double start = (R2 - R1) * (H - r), end = (R2 - R1) * H;
    // The groove is part of the cylinder y^2 + z^2 = r^2, at y = r cos t, z = r sin t, between the
    // walls: x from sqrt(R1^2 - y^2) to sqrt(R2^2 - y^2).
    const double groove = GK::integrate(
        [&](double t) {
          const double y = r * std::cos(t);
          return r * (std::sqrt(R2 * R2 - y * y) - std::sqrt(R1 * R1 - y * y));
        },
        0.0, std::numbers::pi / 2);
    return top + bottom + start + end + groove + Wall(R1) + Wall(R2);
  }
  // Of face 8 (the upper part of the outer wall, from the top edge down to the groove): on the
  // cylinder rho = R2 its area is R2 |phi_u z_v - phi_v z_u| over the square, the map written out.
  double OuterWallFace() const {
    const double q = std::numbers::pi / 4;
    const auto element = [&](double u, double v) {
      const double s = std::sin(q * (1 + u)), c = std::cos(q * (1 + u));
      const double a = r * c / R2, asinA = std::asin(a), dAsin = -r * s * q / R2 / std::sqrt(1 - a * a);
      // phi = P2 (1 - u)(1 - v) + asin(r cos(q (1 + u)) / R2) v, z = H (1 - v) + r sin(q (1 + u)) v.
      const double phiU = -P2 * (1 - v) + dAsin * v, phiV = -P2 * (1 - u) + asinA;
      const double zU = r * c * q * v, zV = -H + r * s;
      return R2 * std::fabs(phiU * zV - phiV * zU);
    };
    return GK::integrate([&](double u) { return GK::integrate([&](double v) { return element(u, v); }, 0.0, 1.0); },
                         0.0, 1.0);
  }
};

const TParametricSolidFamily& Grooved() { return *FindParametricSolidFamily("TNativeCylinderWithHoleSymmetric"); }

// A thin groove in a wide, flat piece reaching almost half a turn shears its walls most; the
// family's own values and a deep groove in a narrow one less.
const TGroovedPiece Pieces[] = {{0.65, 2.15, 0.04, 0.08, 3.1},
                                {0.9, 1, 0.1, 1, std::numbers::pi / 3},
                                {0.5, 1.5, 0.3, 2, 1.2}};

TEST_F(SelfCoveringFacesTest, AGroovedPieceShowsTheAreaOfItsFaces) {
  for (const TGroovedPiece& p : Pieces) {
    SCOPED_TRACE(p.What());
    TearDown();
    SetUp();
    TBaseSolid* s = PlacedFamily(Grooved(), Places[0], p.Values());
    ASSERT_NE(s, nullptr);
    const double face = p.OuterWallFace(), area = p.Area();
    EXPECT_NEAR(s->GetSurfaces(7)->MeasuredArea(), face, 1e-6 * face);
    EXPECT_NEAR(s->SurfaceArea(), area, 1e-6 * area);
  }
}

// The set-up compares each face's elements with the face's own area: a sheared face meshed finely
// has elements that follow it, of its area, whatever its drawing measures, and one meshed coarsely
// chords that span it. Every such piece is accepted from 2 x 2 up; the most sheared up to 160 x 160.
TEST_F(SelfCoveringFacesTest, AGroovedPieceIsAcceptedAtEveryMeshing) {
  for (const TGroovedPiece& p : Pieces)
    for (const int d : {2, 3, 4, 7, 10, 20, 40, 160}) {
      if (d > 40 && &p != &Pieces[0]) continue;
      SCOPED_TRACE(p.What() + ", " + std::to_string(d) + " divisions");
      TearDown();
      SetUp();
      TBaseSolid* s = PlacedFamily(Grooved(), Places[0], p.Values());
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(FaultMeshed(*s, d), "");
    }
}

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
