// The set-up's judgement of two meshed solids: bodies that reach into one another are refused,
// however far from the origin they lie, and bodies that touch are accepted. A flat face allows no
// overlap; only a curved face allows the depth of its chords, and only where it is.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Boundary.Watertight.h"
#include "GammaTestSupport.h"
#include "Geometry.Solids.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Viziv.Overlaps.h"
#include "Viziv.Surfaces.h"

namespace veltra::testing {
namespace {

const std::string OneNode = "Constant (1 node)";

std::string Text(double v) {
  std::array<char, 32> s{};
  std::snprintf(s.data(), s.size(), "%.17g", v);
  return s.data();
}

// A solid of a scene: its faces as formulas in X, Y, Z (its place) and its own sizes, and the
// divisions of each face along its first and second parameter.
struct TShape {
  TStringArray names;
  TStringArray values;
  TStringVectorArray faces;
  std::vector<std::array<const char*, 2>> divisions;
};

// The box from (X, Y, Z) to (X + A, Y + B, Z + C).
TShape Box(double a, double b, double c) {
  return {{"A", "B", "C"},
          {Text(a), Text(b), Text(c)},
          {{"X", "Y+B*L[2]", "Z+C*L[1]"},
           {"X+A", "Y+B*L[1]", "Z+C*L[2]"},
           {"X+A*L[1]", "Y", "Z+C*L[2]"},
           {"X+A*L[2]", "Y+B", "Z+C*L[1]"},
           {"X+A*L[2]", "Y+B*L[1]", "Z"},
           {"X+A*L[1]", "Y+B*L[2]", "Z+C"}},
          {{"2", "2"}, {"2", "2"}, {"2", "2"}, {"2", "2"}, {"2", "2"}, {"2", "2"}}};
}

// The cylinder of radius R about the vertical through (X, Y) from the height Z to Z + H, 8 quads
// around; or the tube between the radii Q and R.
TShape Cylinder(double r, double h) {
  return {{"R", "H"},
          {Text(r), Text(h)},
          {{"X+R*cos(2*Pi*L[1])", "Y+R*sin(2*Pi*L[1])", "Z+H*L[2]"},
           {"X+R*L[1]*cos(2*Pi*L[2])", "Y+R*L[1]*sin(2*Pi*L[2])", "Z+H"},
           {"X+R*L[2]*cos(2*Pi*L[1])", "Y+R*L[2]*sin(2*Pi*L[1])", "Z"}},
          {{"8", "2"}, {"2", "8"}, {"8", "2"}}};
}

TShape Tube(double q, double r, double h) {
  return {{"Q", "R", "H"},
          {Text(q), Text(r), Text(h)},
          {{"X+R*cos(2*Pi*L[1])", "Y+R*sin(2*Pi*L[1])", "Z+H*L[2]"},
           {"X+Q*cos(2*Pi*L[1])", "Y-Q*sin(2*Pi*L[1])", "Z+H*L[2]"},
           {"X+(Q+(R-Q)*L[1])*cos(2*Pi*L[2])", "Y+(Q+(R-Q)*L[1])*sin(2*Pi*L[2])", "Z+H"},
           {"X+(Q+(R-Q)*L[2])*cos(2*Pi*L[1])", "Y+(Q+(R-Q)*L[2])*sin(2*Pi*L[1])", "Z"}},
          {{"12", "2"}, {"12", "2"}, {"2", "12"}, {"12", "2"}}};
}

// The upper half of the ball of radius R about (X, Y, Z), its flat cut at the height Z, meshed
// 4 × 4.
TShape Hemisphere(double r) {
  return {{"R"},
          {Text(r)},
          {{"X+R*sin(Pi/2*L[1])*cos(2*Pi*L[2])", "Y+R*sin(Pi/2*L[1])*sin(2*Pi*L[2])", "Z+R*cos(Pi/2*L[1])"},
           {"X+R*L[2]*cos(2*Pi*L[1])", "Y+R*L[2]*sin(2*Pi*L[1])", "Z"}},
          {{"4", "4"}, {"4", "4"}}};
}

// The ball of radius R about (X, Y, Z), and the shell between the radii R and S around it.
TShape Ball(double r) {
  return {{"R"},
          {Text(r)},
          {{"X+R*sin(Pi*L[1])*cos(2*Pi*L[2])", "Y+R*sin(Pi*L[1])*sin(2*Pi*L[2])", "Z+R*cos(Pi*L[1])"}},
          {{"12", "24"}}};
}

TShape Shell(double r, double s) {
  return {{"R", "S"},
          {Text(r), Text(s)},
          {{"X+S*sin(Pi*L[1])*cos(2*Pi*L[2])", "Y+S*sin(Pi*L[1])*sin(2*Pi*L[2])", "Z+S*cos(Pi*L[1])"},
           {"X+R*sin(Pi*L[1])*cos(2*Pi*L[2])", "Y-R*sin(Pi*L[1])*sin(2*Pi*L[2])", "Z+R*cos(Pi*L[1])"}},
          {{"10", "20"}, {"7", "10"}}};
}

class BodyOverlapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TGeomObject::ResetCurrentID();
    geometry = NewModelOf<TGeometryModel>();
    boundary = NewModelOf<TBoundaryModel>();
    boundary->AssignGeometry(geometry.get());
  }

  // The shape with its corner or centre at p, meshed face by face.
  TBaseSolid* Make(const std::string& name, const TShape& shape, const TVector& p) {
    TStringArray names = shape.names, values = shape.values;
    for (std::size_t k = 0; k < 3; ++k) {
      names.push_back(std::string(1, char('X' + k)));
      values.push_back(Text(p[k]));
    }
    std::string error;
    TBaseSolid* s = geometry->CreateParametricSolid(name, "Cartesian", "Lead", names, values, shape.faces, error);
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

}  // namespace
}  // namespace veltra::testing
