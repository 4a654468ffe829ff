// A solid whose faces are sheared (lines of equal parameter that run around a curved wall at a
// slant: the walls of the grooved piece between its top edge and its groove) is accepted at the
// set-up however finely or coarsely it is meshed, and shows the area of its faces, not of their
// drawings: a drawing's flat elements span such a face as slanted chords, whose area can be many
// times the face's.

#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "GammaTestSupport.h"
#include "Geometry.ParametricSolids.h"
#include "MeshProblemTestSupport.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "TextUtils.h"
#include "Viziv.Surfaces.h"

namespace veltra::testing {
namespace {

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

class ShearedFacesTest : public ::testing::Test {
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
  TBaseSolid* Piece(const TGroovedPiece& piece) {
    std::string error;
    TBaseSolid* s =
        geometry->CreateCustomParametricSolid("Piece", "TNativeCylinderWithHoleSymmetric", "Lead", piece.Values(), error);
    EXPECT_NE(s, nullptr) << error;
    return s;
  }
  // The set-up's verdict on the solid meshed into quads with d equal divisions.
  std::string FaultMeshed(TBaseSolid& solid, int d) {
    geometry->SelectAllBasicObjects(false);
    solid.SetSelected(true);
    const std::string text = std::to_string(d);
    std::string error;
    EXPECT_EQ(boundary->CreateSelectedSolidsSurfaceMesh(ConstantType, "Quad", text, text, text, text, "1", "1", "1",
                                                        "1", error),
              solid.SurfaceNumber())
        << error;
    return TBoundaryModelSurfaces(*boundary).BoundaryFault(&solid);
  }

  std::unique_ptr<TGeometryModel, TFreeModel> geometry;
  std::unique_ptr<TBoundaryModel, TFreeModel> boundary;
};

// A thin groove in a wide, flat piece reaching almost half a turn shears its walls most; the
// family's own values and a deep groove in a narrow one less.
const TGroovedPiece Pieces[] = {{0.65, 2.15, 0.04, 0.08, 3.1},
                                {0.9, 1, 0.1, 1, std::numbers::pi / 3},
                                {0.5, 1.5, 0.3, 2, 1.2}};

TEST_F(ShearedFacesTest, AGroovedPieceShowsTheAreaOfItsFaces) {
  for (const TGroovedPiece& p : Pieces) {
    SCOPED_TRACE(p.What());
    TearDown();
    SetUp();
    TBaseSolid* s = Piece(p);
    ASSERT_NE(s, nullptr);
    const double face = p.OuterWallFace(), area = p.Area();
    EXPECT_NEAR(s->GetSurfaces(7)->MeasuredArea(), face, 1e-6 * face);
    EXPECT_NEAR(s->SurfaceArea(), area, 1e-6 * area);
  }
}

// The set-up compares each face's elements with the face's own area: a sheared face meshed finely
// has elements that follow it, of its area, whatever its drawing measures, and one meshed coarsely
// chords that span it. Every such piece is accepted from 2 x 2 up; the most sheared up to 160 x 160.
TEST_F(ShearedFacesTest, AGroovedPieceIsAcceptedAtEveryMeshing) {
  for (const TGroovedPiece& p : Pieces)
    for (const int d : {2, 3, 4, 7, 10, 20, 40, 160}) {
      if (d > 40 && &p != &Pieces[0]) continue;
      SCOPED_TRACE(p.What() + ", " + std::to_string(d) + " divisions");
      TearDown();
      SetUp();
      TBaseSolid* s = Piece(p);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(FaultMeshed(*s, d), "");
    }
}

}  // namespace
}  // namespace veltra::testing
