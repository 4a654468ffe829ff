// The set-up's judgement of two meshed solids: bodies that reach into one another are refused,
// however far from the origin they lie, and bodies that touch are accepted. A flat face allows no
// overlap, nor does a face that bulges out of its solid; only a hollow face allows the sag of its
// chords, and only where it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <memory>
#include <string>
#include <vector>

#include "Boundary.Watertight.h"
#include "GammaTestSupport.h"
#include "Geometry.Solids.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Viziv.Overlaps.h"
#include "VectorMath.h"
#include "Viziv.Surfaces.h"

namespace veltra::testing {
namespace {

const std::string OneNode = "Constant (1 node)";

std::string Text(double v) {
  std::array<char, 32> s{};
  std::snprintf(s.data(), s.size(), "%.17g", v);
  return s.data();
}

// A solid of a scene: its faces as formulas in its own coordinates and sizes, and the divisions
// of each face along its first and second parameter.
struct TShape {
  TStringArray names;
  TStringArray values;
  TStringVectorArray faces;
  std::vector<std::array<const char*, 2>> divisions;
};

// The box from the origin to (A, B, C).
TShape Box(double a, double b, double c) {
  return {{"A", "B", "C"},
          {Text(a), Text(b), Text(c)},
          {{"0", "B*L[2]", "C*L[1]"},
           {"A", "B*L[1]", "C*L[2]"},
           {"A*L[1]", "0", "C*L[2]"},
           {"A*L[2]", "B", "C*L[1]"},
           {"A*L[2]", "B*L[1]", "0"},
           {"A*L[1]", "B*L[2]", "C"}},
          {{"2", "2"}, {"2", "2"}, {"2", "2"}, {"2", "2"}, {"2", "2"}, {"2", "2"}}};
}

// The cylinder of radius R about the vertical axis from the height 0 to H, 8 quads around, the
// lines between them at the angles P + k · 45°; or the tube between the radii Q and R.
TShape Cylinder(double r, double h, double p = 0) {
  return {{"R", "H", "P"},
          {Text(r), Text(h), Text(p)},
          {{"R*cos(2*Pi*L[1]+P)", "R*sin(2*Pi*L[1]+P)", "H*L[2]"},
           {"R*L[1]*cos(2*Pi*L[2]+P)", "R*L[1]*sin(2*Pi*L[2]+P)", "H"},
           {"R*L[2]*cos(2*Pi*L[1]+P)", "R*L[2]*sin(2*Pi*L[1]+P)", "0"}},
          {{"8", "2"}, {"2", "8"}, {"8", "2"}}};
}

TShape Tube(double q, double r, double h) {
  return {{"Q", "R", "H"},
          {Text(q), Text(r), Text(h)},
          {{"R*cos(2*Pi*L[1])", "R*sin(2*Pi*L[1])", "H*L[2]"},
           {"Q*cos(2*Pi*L[1])", "-Q*sin(2*Pi*L[1])", "H*L[2]"},
           {"(Q+(R-Q)*L[1])*cos(2*Pi*L[2])", "(Q+(R-Q)*L[1])*sin(2*Pi*L[2])", "H"},
           {"(Q+(R-Q)*L[2])*cos(2*Pi*L[1])", "(Q+(R-Q)*L[2])*sin(2*Pi*L[1])", "0"}},
          {{"12", "2"}, {"12", "2"}, {"2", "12"}, {"12", "2"}}};
}

// The upper half of the ball of radius R about the origin, its flat cut at the height 0, meshed
// 4 × 4.
TShape Hemisphere(double r) {
  return {{"R"},
          {Text(r)},
          {{"R*sin(Pi/2*L[1])*cos(2*Pi*L[2])", "R*sin(Pi/2*L[1])*sin(2*Pi*L[2])", "R*cos(Pi/2*L[1])"},
           {"R*L[2]*cos(2*Pi*L[1])", "R*L[2]*sin(2*Pi*L[1])", "0"}},
          {{"4", "4"}, {"4", "4"}}};
}

// The ball of radius R about the origin, meshed m × n (from pole to pole, around), and the shell
// between the radii R and S around it.
TShape Ball(double r, const char* m = "12", const char* n = "24") {
  return {{"R"},
          {Text(r)},
          {{"R*sin(Pi*L[1])*cos(2*Pi*L[2])", "R*sin(Pi*L[1])*sin(2*Pi*L[2])", "R*cos(Pi*L[1])"}},
          {{m, n}}};
}

// The cavity is meshed m × n, its lines of nodes around at the angles P - k · 360° / n.
TShape Shell(double r, double s, const char* m = "7", const char* n = "10", double p = 0) {
  return {{"R", "S", "P"},
          {Text(r), Text(s), Text(p)},
          {{"S*sin(Pi*L[1])*cos(2*Pi*L[2])", "S*sin(Pi*L[1])*sin(2*Pi*L[2])", "S*cos(Pi*L[1])"},
           {"R*sin(Pi*L[1])*cos(2*Pi*L[2]-P)", "-R*sin(Pi*L[1])*sin(2*Pi*L[2]-P)", "R*cos(Pi*L[1])"}},
          {{"10", "20"}, {m, n}}};
}

// The cone of radius R from its apex at the origin about +z, of the half angle T, with its cap of
// the ball; and the rest of that ball. Each meshed d × d on every face.
TShape Cone(double r, double t, const char* d) {
  return {{"R", "T"},
          {Text(r), Text(t)},
          {{"R*L[1]*sin(T)*cos(2*Pi*L[2])", "R*L[1]*sin(T)*sin(2*Pi*L[2])", "R*L[1]*cos(T)"},
           {"R*sin(T*L[1])*cos(2*Pi*L[2])", "R*sin(T*L[1])*sin(2*Pi*L[2])", "R*cos(T*L[1])"}},
          {{d, d}, {d, d}}};
}

TShape RestOfBall(double r, double t, const char* d) {
  return {{"R", "T"},
          {Text(r), Text(t)},
          {{"R*L[2]*sin(T)*cos(2*Pi*L[1])", "R*L[2]*sin(T)*sin(2*Pi*L[1])", "R*L[2]*cos(T)"},
           {"R*sin(T+(Pi-T)*L[1])*cos(2*Pi*L[2])", "R*sin(T+(Pi-T)*L[1])*sin(2*Pi*L[2])", "R*cos(T+(Pi-T)*L[1])"}},
          {{d, d}, {d, d}}};
}

// A turn of the scene: its matrix, row by row.
using TTurn = std::array<TVector, 3>;
const TTurn Unturned{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// About x by a, then y by b, then z by c (in degrees).
TTurn Turn(double a, double b, double c) {
  const double r = std::numbers::pi / 180;
  const double ca = std::cos(a * r), sa = std::sin(a * r), cb = std::cos(b * r), sb = std::sin(b * r);
  const double cc = std::cos(c * r), sc = std::sin(c * r);
  return {{{cc * cb, cc * sb * sa - sc * ca, cc * sb * ca + sc * sa},
           {sc * cb, sc * sb * sa + cc * ca, sc * sb * ca - cc * sa},
           {-sb, cb * sa, cb * ca}}};
}

TVector Turned(const TTurn& m, const TVector& v) {
  return {ScalarProduct(m[0], v), ScalarProduct(m[1], v), ScalarProduct(m[2], v)};
}

class BodyOverlapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TGeomObject::ResetCurrentID();
    geometry = NewModelOf<TGeometryModel>();
    boundary = NewModelOf<TBoundaryModel>();
    boundary->AssignGeometry(geometry.get());
  }

  // The shape turned by m with its own origin at p, meshed face by face.
  TBaseSolid* Make(const std::string& name, const TShape& shape, const TVector& p, const TTurn& m = Unturned) {
    TStringArray names = shape.names, values = shape.values;
    for (std::size_t k = 0; k < 3; ++k) {
      names.push_back(std::string(1, char('X' + k)));
      values.push_back(Text(p[k]));
    }
    TStringVectorArray faces;
    for (const TStringVector& face : shape.faces) {
      TStringVector& placed = faces.emplace_back();
      for (std::size_t k = 0; k < 3; ++k) {
        std::string f = std::string(1, char('X' + k));
        for (std::size_t j = 0; j < 3; ++j)
          if (m[k][j] == 1)
            f += "+(" + face[j] + ")";
          else if (m[k][j] != 0)
            f += "+(" + Text(m[k][j]) + ")*(" + face[j] + ")";
        placed[k] = f;
      }
    }
    std::string error;
    TBaseSolid* s = geometry->CreateParametricSolid(name, "Cartesian", "Lead", names, values, faces, error);
    EXPECT_NE(s, nullptr) << error;
    if (!s) return nullptr;
    EXPECT_EQ(std::size_t(s->SurfaceNumber()), shape.divisions.size());
    for (std::size_t i = 0; i < shape.divisions.size() && int(i) < s->SurfaceNumber(); ++i) {
      const auto [d1, d2] = shape.divisions[i];
      EXPECT_NE(boundary->CreateMeshOnSurface(s->GetSurfaces(int(i)), OneNode, "Quad", d1, d2, d1, d2, "1", "1", "1",
                                              "1", error),
                nullptr)
          << error;
    }
    TBoundaryArray sets;
    boundary->GetBoundariesForSolid(s, sets);
    EXPECT_EQ(SolidBoundaryFault(*s, sets), "");
    return s;
  }

  bool Overlap(const TBaseSolid* a, const TBaseSolid* b) const {
    const TBoundaryModelSurfaces surfaces(*boundary);
    const std::unique_ptr<TGammaBoundary> ba = surfaces.MakeBoundary(a), bb = surfaces.MakeBoundary(b);
    return BodiesOverlap(surfaces.Samples(a), *ba, surfaces.Samples(b), *bb);
  }

  std::unique_ptr<TGeometryModel, TFreeModel> geometry;
  std::unique_ptr<TBoundaryModel, TFreeModel> boundary;
};

// Two solids, each placed relative to a common point.
struct TPairCase {
  const char* what;
  TShape first;
  TVector firstAt;
  TShape second;
  TVector secondAt;
  bool overlap;
};

TEST_F(BodyOverlapTest, OverlapsAreRefusedAndTouchingBodiesAcceptedWhereverTheyLie) {
  const TPairCase cases[] = {
      // A box on the flat top of a cylinder of 8 quads around, whose wall's chords lie 0.08 inside.
      {"box sunk 0.15 into a cylinder's top", Box(0.6, 0.6, 1), {-0.3, -0.3, 1.85}, Cylinder(1, 2), {0, 0, 0}, true},
      {"box sunk 2e-3 into a cylinder's top", Box(0.6, 0.6, 1), {-0.3, -0.3, 1.998}, Cylinder(1, 2), {0, 0, 0}, true},
      {"box on a cylinder's top", Box(0.6, 0.6, 1), {-0.3, -0.3, 2}, Cylinder(1, 2), {0, 0, 0}, false},
      {"box sunk 0.1 into a hemisphere's flat cut", Box(0.5, 0.5, 1), {-0.25, -0.25, -0.9}, Hemisphere(1), {0, 0, 0},
       true},
      {"box sunk 2e-3 into a hemisphere's flat cut", Box(0.5, 0.5, 1), {-0.25, -0.25, -0.998}, Hemisphere(1),
       {0, 0, 0}, true},
      {"box under a hemisphere's flat cut", Box(0.5, 0.5, 1), {-0.25, -0.25, -1}, Hemisphere(1), {0, 0, 0}, false},
      {"boxes overlapping by 2e-3", Box(2, 2, 2), {0, 0, 0}, Box(2, 2, 2), {1.998, 0.5, 0.5}, true},
      {"boxes overlapping by 1e-3", Box(1, 1, 1), {0, 0, 0}, Box(1, 1, 1), {0.999, 0, 0}, true},
      {"boxes overlapping by 1e-4", Box(1, 1, 1), {0, 0, 0}, Box(1, 1, 1), {0.9999, 0, 0}, true},
      {"box on box", Box(1, 1, 1), {0, 0, 0}, Box(1, 1, 1), {1, 0.25, 0}, false},
      {"cylinder in a tube that fits", Cylinder(1, 2), {0, 0, 0}, Tube(1, 1.5, 2), {0, 0, 0}, false},
      {"ball in the cavity of a shell", Ball(1), {0, 0, 0}, Shell(1, 2), {0, 0, 0}, false},
  };
  for (const double x : {0.0, 1e3, 1e4, 3e4})
    for (const bool firstMadeFirst : {true, false})
      for (const TPairCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at x = " + Text(x) + (firstMadeFirst ? "" : ", made the other way round"));
        SetUp();
        const auto at = [&](const TVector& p) { return TVector{p[0] + x, p[1], p[2]}; };
        TBaseSolid* a = nullptr;
        TBaseSolid* b = nullptr;
        if (firstMadeFirst) {
          a = Make("First", c.first, at(c.firstAt));
          b = Make("Second", c.second, at(c.secondAt));
        } else {
          b = Make("Second", c.second, at(c.secondAt));
          a = Make("First", c.first, at(c.firstAt));
        }
        ASSERT_TRUE(a && b);
        EXPECT_EQ(Overlap(a, b), c.overlap);
        EXPECT_EQ(Overlap(b, a), c.overlap);
      }
}

// The sag of a chord across the angle a of a circle of radius 1.
double Sag(double a) { return 1 - std::cos(a / 2); }

// Pairs pressed into one another by 1.1 times the sag of the coarser mesh where they meet, or
// touching. A face that bulges out of its solid has its mesh inside it, so two such faces allow
// no overlap of the meshes; only a hollow face lets the other mesh in, by its own sag there.
TEST_F(BodyOverlapTest, OverlapsDeeperThanOneChordSagAreRefusedWhereverAndHoweverThePairLies) {
  const double pi = std::numbers::pi;
  const double cylinderSag = Sag(pi / 4), fineBallSag = Sag(pi / 12), coarseBallSag = Sag(pi / 4);
  struct TDepthCase {
    const char* what;
    TShape first;
    TVector firstAt;
    TShape second;
    // Where the second stands when the two touch, and the way it is moved into the first.
    TVector secondAt;
    TVector into;
    double sag;
  };
  const TDepthCase cases[] = {
      // The side's mesh lies sag inside the surface in the middle of a quad and on it at a node
      // line; the box's edges and the cylinder's edges along the axis lie on their surfaces.
      {"box against the middle of a cylinder's quad", Cylinder(1, 2, pi / 8), {0, 0, 0}, Box(0.5, 0.4, 1),
       {1, -0.2, 0.25}, {-1, 0, 0}, cylinderSag},
      {"box against a cylinder's node line", Cylinder(1, 2), {0, 0, 0}, Box(0.5, 0.4, 0.5), {1, -0.2, 0.25},
       {-1, 0, 0}, cylinderSag},
      {"two cylinders node line to node line", Cylinder(1, 2), {0, 0, 0}, Cylinder(1, 2), {2, 0, 0}, {-1, 0, 0},
       cylinderSag},
      {"a cylinder's node line against the middle of a quad", Cylinder(1, 2), {0, 0, 0}, Cylinder(1, 2, pi / 8),
       {2, 0, 0}, {-1, 0, 0}, cylinderSag},
      {"two balls 12 x 24", Ball(1), {0, 0, 0}, Ball(1), {2, 0, 0}, {-1, 0, 0}, fineBallSag},
      {"two balls 4 x 8", Ball(1, "4", "8"), {0, 0, 0}, Ball(1, "4", "8"), {0, 0, 2}, {0, 0, -1}, coarseBallSag},
      {"two balls 4 x 8 side by side", Ball(1, "4", "8"), {0, 0, 0}, Ball(1, "4", "8"), {2, 0, 0}, {-1, 0, 0},
       coarseBallSag},
      // The cavity's mesh lies in the hole by its sag between its nodes: a ball node that meets
      // a cavity node has nothing to allow it in.
      {"ball 4 x 8 in a cavity 4 x 8", Shell(1, 2, "4", "8"), {0, 0, 0}, Ball(1, "4", "8"), {0, 0, 0}, {1, 0, 0},
       coarseBallSag},
      // Where a thin rod meets it a tenth of a side from a node, the cavity's mesh lies in the hole
      // by about a third of its sag, not by the most of its element.
      {"rod against a cavity 4 x 8 near a node", Shell(1, 2, "4", "8", -pi / 40), {0, 0, 0}, Box(0.3, 0.02, 0.02),
       {0.7, -0.01, -0.01}, {1, 0, 0}, coarseBallSag},
      // The bore's chords lie in the hole; the flat top allows nothing however hollow the bore. The
      // box stands clear of the top's nodes, edges and inner points, so that only the top's own
      // depth refuses it.
      {"box on a tube's top beside its bore", Tube(1, 1.5, 2), {0, 0, 0}, Box(0.1, 0.1, 0.5), {1.04, 0.05, 2},
       {0, 0, -1}, Sag(pi / 6)},
  };
  struct TPlacement {
    TVector at;
    TTurn turn;
  };
  const TPlacement placements[] = {
      {{0, 0, 0}, Unturned}, {{1e4, 0, 0}, Turn(10, 20, 30)}, {{1e5, 0, 0}, Turn(-35, 50, 15)}};
  for (const TPlacement& place : placements)
    for (const TDepthCase& c : cases)
      for (const double depth : {0.0, 1.1 * c.sag}) {
        SCOPED_TRACE(std::string(c.what) + (depth > 0 ? " pressed in by 1.1 sag" : " touching") + " at x = " +
                     Text(place.at[0]) + (place.turn == Unturned ? "" : ", turned"));
        SetUp();
        const auto at = [&](const TVector& p) { return VectorSum(place.at, Turned(place.turn, p)); };
        TBaseSolid* a = Make("First", c.first, at(c.firstAt), place.turn);
        TBaseSolid* b = Make("Second", c.second, at(VectorSum(c.secondAt, ScaledVector(c.into, depth))), place.turn);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(Overlap(a, b), depth > 0);
        EXPECT_EQ(Overlap(b, a), depth > 0);
      }
}

// A cone and the rest of its ball meet along the cone's face all round, the one bulging where the
// other is hollow, as a ball meets its shell's cavity: meshed with unequal divisions, either the
// finer, they touch wherever the pair lies and however it is turned. The chords of the hollow
// face's rim, where it meets the ball's, stick out of its body as the face's own do; near the
// apex a node of the finer mesh lies in the coarser hollow element's sag, which is the element's
// own there however narrow the cone. A cone wider than the hollow by more than that sag at the
// rim reaches into the rest and is refused.
TEST_F(BodyOverlapTest, AConeAndTheRestOfItsBallMeshedUnequallyTouchWhereverThePairLies) {
  const double pi = std::numbers::pi;
  const struct {
    const char* cone;
    const char* rest;
  } meshings[] = {{"4", "7"}, {"7", "4"}, {"6", "16"}, {"16", "6"}};
  const struct {
    TVector at;
    TTurn turn;
  } placements[] = {{{0, 0, 0}, Unturned}, {{1e3, -700, 300}, Turn(10, 20, 30)}, {{-40, 9e3, 5}, Turn(80, -15, 120)}};
  for (const double t : {pi / 6, 2 * pi / 3})
    for (const auto& m : meshings)
      for (const auto& place : placements)
        for (const bool wider : {false, true}) {
          // Wider so that its rim lies off the hollow by a tenth more than the sag of the coarser
          // mesh's chords around the rim.
          const double d = std::min(std::atof(m.cone), std::atof(m.rest));
          const double widened = wider ? std::asin(1.1 * std::sin(t) * Sag(2 * pi / d)) : 0;
          SCOPED_TRACE(std::string("cone of half angle ") + Text(t) + (wider ? " widened by " + Text(widened) : "") +
                       " meshed " + m.cone + ", the rest " + m.rest + ", at x = " + Text(place.at[0]) +
                       (place.turn == Unturned ? "" : ", turned"));
          SetUp();
          TBaseSolid* a = Make("Cone", Cone(1, t + widened, m.cone), place.at, place.turn);
          TBaseSolid* b = Make("Rest", RestOfBall(1, t, m.rest), place.at, place.turn);
          ASSERT_TRUE(a && b);
          EXPECT_EQ(Overlap(a, b), wider);
          EXPECT_EQ(Overlap(b, a), wider);
        }
}

// A box sunk 0.2 into the side of a cylinder against the middle of its quads, its mesh 0.12 into
// the cylinder's and clear of its nodes: a source there would be counted in whichever body was
// made first. The pair is refused made either way round.
TEST_F(BodyOverlapTest, ABoxSunkIntoACylindersSideIsRefusedWhicheverWasMadeFirst) {
  for (const bool boxFirst : {true, false}) {
    SCOPED_TRACE(boxFirst ? "box made first" : "cylinder made first");
    SetUp();
    TBaseSolid* box = nullptr;
    TBaseSolid* cylinder = nullptr;
    if (boxFirst) box = Make("Box", Box(1, 0.6, 1), {0.8, -0.3, 0.5});
    cylinder = Make("Cylinder", Cylinder(1, 2, std::numbers::pi / 8), {0, 0, 0});
    if (!boxFirst) box = Make("Box", Box(1, 0.6, 1), {0.8, -0.3, 0.5});
    ASSERT_TRUE(box && cylinder);
    EXPECT_TRUE(Overlap(box, cylinder));
    EXPECT_TRUE(Overlap(cylinder, box));
  }
}

}  // namespace
}  // namespace veltra::testing
