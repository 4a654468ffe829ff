// Solids made and meshed by the program's own commands, as the gamma solver traces them: every
// ray started inside must leave through the mesh, and every element edge must be shared by
// exactly two elements. The solver refuses a solid whose mesh is open or incomplete, and says
// which face of it is at fault and why.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Boundary.Watertight.h"
#include "Conversions.h"
#include "CoordinateSystems.h"
#include "GammaTestSupport.h"
#include "Geometry.ParametricSolids.h"
#include "MeshProblemTestSupport.h"
#include "PlacedBodyTestSupport.h"
#include "Models.Boundary.h"
#include "VectorMath.h"
#include "Viziv.Surfaces.h"

namespace veltra::testing {
namespace {


// A random point strictly inside the solid, well clear of where the mesh's chords cut into it.
using TInsideSampler = std::function<TVector(std::mt19937_64&)>;

TVector InBox(std::mt19937_64& rng, TVector lo, TVector hi) {
  TVector p;
  for (std::size_t k = 0; k < 3; ++k) p[k] = std::uniform_real_distribution<TFloat>(lo[k], hi[k])(rng);
  return p;
}

// Rejection inside a bounding box.
TInsideSampler Rejecting(TVector lo, TVector hi, std::function<bool(const TVector&)> inside) {
  return [=](std::mt19937_64& rng) {
    for (;;)
      if (TVector p = InBox(rng, lo, hi); inside(p)) return p;
  };
}

TVector RandomDirection(std::mt19937_64& rng) {
  std::normal_distribution<TFloat> n;
  for (;;) {
    TVector d{n(rng), n(rng), n(rng)};
    const TFloat l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (l > 1e-3) return {d[0] / l, d[1] / l, d[2] / l};
  }
}

class WatertightMeshTest : public ::testing::Test {
 public:
  void SetUp() override {
    TGeomObject::ResetCurrentID();
    geometry = static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr));
    boundary = static_cast<TBoundaryModel*>(NewModel(TBoundaryModel::StaticClass(), nullptr));
    boundary->AssignGeometry(geometry);
  }
  void TearDown() override {
    Free(boundary);
    Free(geometry);
  }
  TBaseSolid* Family(const std::string& cls, const TStringArray& values) {
    std::string error;
    TBaseSolid* s = geometry->CreateCustomParametricSolid("Body", cls, "Lead", values, error);
    EXPECT_NE(s, nullptr) << error;
    return s;
  }
  TBaseSolid* Faces(const TStringArray& names, const TStringArray& values, const TStringVectorArray& faces) {
    std::string error;
    TBaseSolid* s = geometry->CreateParametricSolid("Body", "Cartesian", "Lead", names, values, faces, error);
    EXPECT_NE(s, nullptr) << error;
    return s;
  }
  // A built-in solid of class Solid whose local system lies at `at`, turned by Euler angles in
  // degrees.
  template <class Solid>
  TBaseSolid* Placed(const TStringArray& values, const TVector& at, const TVector& angles) {
    return AddPlacedBody<Solid>(*geometry, at, angles, values);
  }
  // The solid as the solver traces it, once its mesh passes the solver's check.
  std::unique_ptr<TGammaBoundary> Traced(const TBaseSolid* solid) const {
    TBoundaryModelSurfaces surfaces(*boundary);
    EXPECT_EQ(surfaces.BoundaryFault(solid), "");
    return surfaces.MakeBoundary(solid);
  }
  TBoundaryArray Sets(const TBaseSolid* solid) const {
    TBoundaryArray sets;
    boundary->GetBoundariesForSolid(solid, sets);
    return sets;
  }
  TGeometryModel* geometry = nullptr;
  TBoundaryModel* boundary = nullptr;
};

TEST_F(WatertightMeshTest, RaysFromInsideProgramMadeSolidsAlwaysCrossTheirMesh) {
  struct Case {
    const char* what;
    std::function<TBaseSolid*(WatertightMeshTest&)> make;
    // Uniform: the total count; otherwise the divisions of every surface along its first and
    // second parameter (the second as the first where not given).
    bool uniform;
    const char* unit;
    const char* count;
    TInsideSampler inside;
    const char* count2 = nullptr;
    int unmeshed = 0;  // surfaces without area, which take no elements
    bool zeroCurvature = false;  // count is then the divisions along the curved direction
  };
  const TFloat R = 1, r1 = 1, r2 = 3, h = 2, tr = 2, ta = 0.5;
  const TStringVectorArray sphere{{"R*sin(Pi*L[1])*cos(2*Pi*L[2])", "R*sin(Pi*L[1])*sin(2*Pi*L[2])", "R*cos(Pi*L[1])"}};
  // The cone's apex and the centre of its base, and the sphere's poles, squeeze the quads there
  // into triangles with two equal corners.
  const TFloat cr = 1, ch = 2;
  const TStringVectorArray cone{{"R*(1-L[1])*cos(2*Pi*L[2])", "-R*(1-L[1])*sin(2*Pi*L[2])", "H*L[1]"},
                                {"R*L[1]*cos(2*Pi*L[2])", "-R*L[1]*sin(2*Pi*L[2])", "0"}};
  const auto inSphere = Rejecting({-R, -R, -R}, {R, R, R}, [=](const TVector& p) {
    return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) < 0.9 * R;
  });
  const auto inTube = Rejecting({-r2, -r2, 0.01}, {r2, r2, h - 0.01}, [=](const TVector& p) {
    const TFloat r = std::hypot(p[0], p[1]);
    return r > r1 && r < 0.9 * r2;
  });
  const TStringVectorArray torus{{"(T+A*cos(2*Pi*L[2]))*cos(2*Pi*L[1])", "(T+A*cos(2*Pi*L[2]))*sin(2*Pi*L[1])",
                                  "A*sin(2*Pi*L[2])"}};
  const Case cases[] = {
      {"box, equal divisions", [](auto& t) { return t.Family("TParametricParallelepiped", {"1", "2", "3"}); }, false,
       "Triangle", "6", Rejecting({0.01, 0.01, 0.01}, {0.99, 1.99, 2.99}, [](auto&) { return true; })},
      {"box, uniform over faces of unequal size",
       [](auto& t) { return t.Family("TParametricParallelepiped", {"1", "2", "3"}); }, true, "Triangle", "4000",
       Rejecting({0.01, 0.01, 0.01}, {0.99, 1.99, 2.99}, [](auto&) { return true; })},
      {"tube, uniform", [](auto& t) { return t.Family("TParametricCylinder", {"1", "3", "2"}); }, true, "Triangle",
       "400", inTube},
      {"tube, fixed divisions", [](auto& t) { return t.Family("TParametricCylinder", {"1", "3", "2"}); }, false,
       "Quad", "8", inTube},
      {"sphere, uniform", [&](auto& t) { return t.Faces({"R"}, {"1"}, sphere); }, true, "Triangle", "2000", inSphere},
      {"sphere, uniform quads", [&](auto& t) { return t.Faces({"R"}, {"1"}, sphere); }, true, "Quad", "2000",
       inSphere},
      {"sphere, 10 x 20 quads", [&](auto& t) { return t.Faces({"R"}, {"1"}, sphere); }, false, "Quad", "10",
       inSphere, "20"},
      {"cone, uniform quads", [&](auto& t) { return t.Faces({"R", "H"}, {"1", "2"}, cone); }, true, "Quad", "2000",
       Rejecting({-cr, -cr, 0.01}, {cr, cr, ch},
                 [=](const TVector& p) { return std::hypot(p[0], p[1]) < 0.9 * cr * (1 - p[2] / ch); })},
      {"full cylinder, uniform quads", [](auto& t) { return t.Family("TParametricCylinder", {"0", "1", "2"}); },
       true, "Quad", "400",
       Rejecting({-1, -1, 0.01}, {1, 1, 1.99}, [](const TVector& p) { return std::hypot(p[0], p[1]) < 0.9; }),
       nullptr, 4},
      {"tube, uniform quads", [](auto& t) { return t.Family("TParametricCylinder", {"1", "3", "2"}); }, true, "Quad",
       "400", inTube},
      // Divisions mesh the walls on the axis too: elements without area, their corners on the axis
      // apart in the last bits.
      {"full cylinder, 5 divisions", [](auto& t) { return t.Family("TParametricCylinder", {"0", "1", "2"}); }, false,
       "Quad", "5",
       Rejecting({-1, -1, 0.01}, {1, 1, 1.99}, [](const TVector& p) { return std::hypot(p[0], p[1]) < 0.9; })},
      {"torus, uniform", [&](auto& t) { return t.Faces({"T", "A"}, {"2", "0.5"}, torus); }, true, "Quad", "2000",
       Rejecting({-tr - ta, -tr - ta, -ta}, {tr + ta, tr + ta, ta},
                 [=](const TVector& p) { return std::hypot(std::hypot(p[0], p[1]) - tr, p[2]) < 0.8 * ta; })},
      // Nodes of one face on the straight sides of its neighbours' elements.
      {"box, zero curvature", [](auto& t) { return t.Family("TParametricParallelepiped", {"1", "2", "3"}); }, false,
       "Triangle", "8", Rejecting({0.01, 0.01, 0.01}, {0.99, 1.99, 2.99}, [](auto&) { return true; }), nullptr, 0,
       true},
      {"quarter tube, zero curvature",
       [](auto& t) { return t.Family("TParametricCylindricalSector", {"1", "3", "0", "Pi/2", "2"}); }, false, "Quad",
       "8", Rejecting({0, 0, 0.01}, {r2, r2, h - 0.01}, [=](const TVector& p) {
         const TFloat r = std::hypot(p[0], p[1]);
         return r > r1 && r < 0.9 * r2 && p[0] > 0.01 && p[1] > 0.01;
       }), nullptr, 0, true},
      // The two end walls of a sector of full revolution lie on each other.
      {"hemisphere of full revolution, uniform",
       [](auto& t) { return t.Family("TNativeSphericalSector", {"0", "1", "0", "2*Pi", "0", "Pi/2"}); }, true,
       "Triangle", "2000", Rejecting({-R, -R, 0.01}, {R, R, R}, [=](const TVector& p) {
         return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) < 0.9 * R;
       }), nullptr, 2},
  };
  constexpr int Rays = 100000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    TBaseSolid* solid = c.make(*this);
    ASSERT_NE(solid, nullptr);
    ASSERT_GT(solid->Volume(), 0);
    solid->SetSelected(true);
    std::string error;
    const char* second = c.count2 ? c.count2 : c.count;
    const int made =
        c.zeroCurvature ? boundary->CreateSelectedSolidsZeroCurvatureSurfaceMesh(ConstantType, c.unit, c.count, error)
        : c.uniform     ? boundary->CreateSelectedSolidsUniformSurfaceMesh(ConstantType, c.unit, c.count, error)
                        : boundary->CreateSelectedSolidsSurfaceMesh(ConstantType, c.unit, c.count, second, c.count,
                                                                    second, "1", "1", "1", "1", error);
    EXPECT_EQ(made, solid->SurfaceNumber() - c.unmeshed) << error;

    const TBoundaryArray sets = Sets(solid);
    EXPECT_EQ(CountOpenEdges(sets), 0);
    TBoundaryModelSurfaces surfaces(*boundary);
    EXPECT_EQ(surfaces.BoundaryFault(solid), "");

    const std::unique_ptr<TGammaBoundary> traced = surfaces.MakeBoundary(solid);
    std::mt19937_64 rng(20261213);
    // A ray from deep inside first crosses the mesh leaving the solid: one that meets no face got
    // out between the faces, and one told it enters has passed a face unseen.
    const auto leaves = [&](const TVector& p, const TVector& d) {
      TVector crossing{};
      return traced->DistanceFrom(p, d, crossing) < 0;
    };
    int escapes = 0;
    for (int i = 0; i < Rays; ++i) {
      const TVector p = c.inside(rng);
      if (!leaves(p, RandomDirection(rng))) ++escapes;
    }
    EXPECT_EQ(escapes, 0);

    // Rays aimed exactly at the mesh's nodes, where the meshes of two surfaces meet, and where a
    // node of one face lies inside the side of another face's element.
    int aimedEscapes = 0;
    for (const TBaseBoundaryElements* set : sets)
      for (const TVector& node : set->GlobalGeomNodes()) {
        const TVector p = c.inside(rng);
        TVector d{node[0] - p[0], node[1] - p[1], node[2] - p[2]};
        const TFloat l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (TFloat& x : d) x /= l;
        if (!leaves(p, d)) ++aimedEscapes;
      }
    EXPECT_EQ(aimedEscapes, 0);
  }
}

// Two unit cubes, one on the other, made by the program's commands from formula surfaces whose
// normals all point along their axes, so that half of each cube's faces look into it and the face
// between them looks out of the lower cube and into the upper one. The ray tracer sees each cube's
// faces turned out of that cube: each holds its own middle and not the other's, and a ray down
// from the upper middle leaves the upper cube and enters the lower one at the shared face.
TEST_F(WatertightMeshTest, AFaceBetweenTwoSolidsLooksOutOfEachToTheRayTracer) {
  std::string error;
  const auto face = [&](const std::string& name, const std::string& x, const std::string& y, const std::string& z) {
    TBaseSurface* f = nullptr;
    if (geometry->CreateParametric3DSurface(name, x, y, z, "Cartesian", {}, {}, error))
      f = AsClass<TBaseSurface>(geometry->FindObjectByName(name));
    EXPECT_NE(f, nullptr) << error;
    return f;
  };
  // The faces of the cube between heights z0 and z0 + 1, without its bottom: +x, +y and +z normals.
  const auto sides = [&](const std::string& tag, const std::string& z0) {
    const std::string z = z0 + "+L[2]";
    return std::vector<TBaseSurface*>{face("X0" + tag, "0", "L[1]", z), face("X1" + tag, "1", "L[1]", z),
                                      face("Y0" + tag, "L[2]", "0", z0 + "+L[1]"),
                                      face("Y1" + tag, "L[2]", "1", z0 + "+L[1]"),
                                      face("Top" + tag, "L[1]", "L[2]", z0 + "+1")};
  };
  const auto solid = [&](const std::string& name, const std::vector<TBaseSurface*>& faces) {
    geometry->SelectAllBasicObjects(false);
    for (TBaseSurface* f : faces) f->SetSelected(true);
    TBaseSolid* s = geometry->CreateSolid(name, "Lead", error);
    EXPECT_NE(s, nullptr) << error;
    return s;
  };
  std::vector<TBaseSurface*> lowerFaces = sides("L", "0");
  lowerFaces.push_back(face("Bottom", "L[1]", "L[2]", "0"));
  std::vector<TBaseSurface*> upperFaces = sides("U", "1");
  upperFaces.push_back(lowerFaces[4]);  // the lower cube's top
  TBaseSolid* lower = solid("Lower", lowerFaces);
  TBaseSolid* upper = solid("Upper", upperFaces);
  ASSERT_TRUE(lower && upper);
  geometry->SelectAllBasicObjects(false);
  lower->SetSelected(true);
  upper->SetSelected(true);
  ASSERT_GT(boundary->CreateSelectedSolidsUniformSurfaceMesh(ConstantType, "Quad", "200", error), 0) << error;

  TBoundaryModelSurfaces surfaces(*boundary);
  const TVector lowMiddle{0.5, 0.5, 0.5}, highMiddle{0.5, 0.5, 1.5};
  for (TBaseSolid* s : {lower, upper}) {
    SCOPED_TRACE(s->Name());
    EXPECT_EQ(surfaces.BoundaryFault(s), "");
    EXPECT_NEAR(s->Volume(), 1, 1e-9);
    const auto traced = surfaces.MakeBoundary(s);
    EXPECT_EQ(traced->PointInside(lowMiddle), s == lower);
    EXPECT_EQ(traced->PointInside(highMiddle), s == upper);
    TVector crossing;
    EXPECT_NEAR(traced->DistanceFrom(highMiddle, {0, 0, -1}, crossing), s == upper ? -0.5 : 0.5, 1e-12)
        << "leaving the upper cube, entering the lower one";
  }
}

// Where a solid's local system lies: at the origin unturned, or far away and turned about every
// axis, where the coordinates' rounding reaches the faces' last bits.
struct TPlacement {
  const char* what;
  TVector at, angles;  // angles in degrees
};
const TPlacement Placements[] = {{"at the origin", {0, 0, 0}, {0, 0, 0}},
                                 {"far and turned", {1000, -700, 300}, {10, 20, 30}}};

// The parameters along a line where the exact body holds its points: sampled finely and each end
// found by bisection, so that only pieces far shorter than the sampling step could be missed.
std::vector<std::array<TFloat, 2>> InsideIntervals(const std::function<bool(const TVector&)>& inside,
                                                   const TVector& o, const TVector& d, TFloat reach) {
  const auto at = [&](TFloat t) { return VectorSum(o, ScaledVector(d, t)); };
  const auto edge = [&](TFloat a, TFloat b) {  // inside(at(a)) differs from inside(at(b))
    const bool first = inside(at(a));
    for (int i = 0; i < 60; ++i) {
      const TFloat m = (a + b) / 2;
      (inside(at(m)) == first ? a : b) = m;
    }
    return (a + b) / 2;
  };
  std::vector<std::array<TFloat, 2>> pieces;
  constexpr TFloat Step = 1e-3;
  bool in = inside(o);
  TFloat start = 0;
  for (TFloat t = Step; t <= reach; t += Step) {
    if (inside(at(t)) == in) continue;
    const TFloat e = edge(t - Step, t);
    if (in) pieces.push_back({start, e});
    start = e;
    in = !in;
  }
  EXPECT_FALSE(in) << "the line must leave the body within reach";
  return pieces;
}

// A sector or shell of full revolution has two walls, at the first and at the last angle, that lie
// on each other turned opposite ways inside the body; their nodes come from two formulas and differ
// in the last bits. Beams in their plane, from outside and from inside, straight along it or
// grazing it, must meet the body where the exact body is, up to the sag of the mesh's chords: each
// piece of the beam in the body is entered at its start and left at its end, and nothing is met past
// the last. Placed at the origin unturned, and far away turned.
TEST_F(WatertightMeshTest, BeamsInTheSeamPlaneOfAFullRevolutionMeetTheBody) {
  using TInside = std::function<bool(const TVector&)>;
  const auto radius = [](const TVector& p) { return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]); };
  const TInside hemisphere = [=](const TVector& p) { return radius(p) < 2 && p[2] > 0; };
  const TInside tube = [](const TVector& p) {
    const TFloat r = std::hypot(p[0], p[1]);
    return r > 1 && r < 2 && p[2] > 0 && p[2] < 1;
  };
  const TInside shell = [=](const TVector& p) { return radius(p) > 1 && radius(p) < 2; };
  // A beam in the local plane y = 0, from Origin along Course.
  struct TBeam {
    TVector Origin;
    TVector Course;
  };
  struct Case {
    const char* what;
    std::function<TBaseSolid*(WatertightMeshTest&, const TPlacement&)> make;
    TInside inside;
    std::vector<TBeam> beams;
  };
  const Case cases[] = {
      {"hemisphere",
       [](auto& t, const TPlacement& p) {
         return t.template Placed<TNativeSphericalSector>({"0", "2", "0", "2*Pi", "0", "Pi/2"}, p.at, p.angles);
       },
       hemisphere,
       {{{1, 0, 5}, {0, 0, -1}},
        {{5, 0, 0.5}, {-1, 0, 0}},
        {{4, 0, 3}, {-0.8, 0, -0.6}},
        {{1, 0, 0.2}, {1, 0, 0}},
        {{1, 0, 0.2}, {-1, 0, 0}},
        {{1, 0, 0.2}, {0, 0, 1}},
        {{0.3, 0, 1}, {0.6, 0, 0.8}},
        {{0.3, 0, 1}, {0.6, 0, -0.8}},
        {{0.6, 0, 0.4}, {1, 0, 0}}}},
      {"cylindrical sector",
       [](auto& t, const TPlacement& p) {
         return t.template Placed<TParametricCylindricalSector>({"1", "2", "0", "2*Pi", "1"}, p.at, p.angles);
       },
       tube,
       {{{1.5, 0, -3}, {0, 0, 1}},
        {{5, 0, 0.5}, {-1, 0, 0}},
        {{1.2, 0, 0.3}, {1, 0, 0}},
        {{1.2, 0, 0.3}, {0.6, 0, 0.8}},
        {{1.7, 0, 0.9}, {-0.6, 0, -0.8}}}},
      {"spherical shell",
       [](auto& t, const TPlacement& p) {
         return t.template Placed<TNativeSphericalSector>({"1", "2", "0", "2*Pi", "0", "Pi"}, p.at, p.angles);
       },
       shell,
       {{{5, 0, 0.3}, {-1, 0, 0}},
        {{0.5, 0, -5}, {0, 0, 1}},
        {{1.5, 0, 0.2}, {1, 0, 0}},
        {{1.5, 0, 0.2}, {0, 0, 1}},
        {{1.2, 0, -0.3}, {0.8, 0, 0.6}}}},
  };
  // The chords of the coarsest face (the shell's cavity: some 120 elements on a unit sphere) lie
  // within this of the curved faces, along the beams' courses.
  constexpr TFloat Sag = 0.06;
  for (const Case& c : cases)
    for (const TPlacement& place : Placements)
      for (const char* unit : {"Triangle", "Quad"}) {
        SCOPED_TRACE(std::string(c.what) + ", " + place.what + ", " + unit);
        TearDown();
        SetUp();
        TBaseSolid* solid = c.make(*this, place);
        solid->SetSelected(true);
        std::string error;
        ASSERT_GT(boundary->CreateSelectedSolidsUniformSurfaceMesh(ConstantType, unit, "600", error), 0) << error;
        const std::unique_ptr<TGammaBoundary> traced = Traced(solid);
        const TBaseSystem& frame = *solid->LocalSystem();
        for (const TBeam& beam : c.beams)
          for (const TFloat tilt : {0.0, 1e-12, -1e-9, 1e-6}) {
            const TVector course = VectorSum(beam.Course, {0, tilt, 0});
            const TVector d = ScaledVector(course, 1 / VectorNorm(course));
            SCOPED_TRACE("from " + VectorToStr(beam.Origin) + " along " + VectorToStr(beam.Course) +
                         ", tilt " + std::to_string(tilt));
            const auto pieces = InsideIntervals(c.inside, beam.Origin, d, 20);
            ASSERT_FALSE(pieces.empty());
            // The answer from the beam's point at t, as a signed distance along it.
            const auto answer = [&](TFloat t) {
              const TVector from = frame.RelativeToGlobal(VectorSum(beam.Origin, ScaledVector(d, t)));
              TVector crossing;
              return traced->DistanceFrom(from, frame.RelativeToGlobalVector(d), crossing);
            };
            // Each piece is entered from halfway after the one before (from the beam's origin for
            // the first), and left from its middle.
            for (std::size_t k = 0; k < pieces.size(); ++k) {
              const auto [a, b] = pieces[k];
              if (a > 0) {
                const TFloat before = k == 0 ? 0 : (pieces[k - 1][1] + a) / 2;
                const TFloat entering = answer(before);
                EXPECT_GT(entering, 0) << "entering at " << a;
                EXPECT_NEAR(entering, a - before, Sag) << "entering at " << a;
              }
              const TFloat middle = (a + b) / 2, leaving = answer(middle);
              EXPECT_LT(leaving, 0) << "leaving at " << b;
              EXPECT_NEAR(leaving, middle - b, Sag) << "leaving at " << b;
            }
            EXPECT_TRUE(std::isnan(answer(pieces.back()[1] + 0.1))) << "nothing past the body";
          }
      }
}

// A zero-curvature mesh cuts each face of a box into strips along one of its sides, so that where
// two faces meet, the nodes of one lie inside the element sides of the other. Rays from the middle
// aimed exactly at every node and at the middle of every element side, and rays from just inside a
// face that graze it towards those points, leave the box there: its faces are flat, so the exit is
// where the exact box has it.
TEST_F(WatertightMeshTest, RaysAtTheNodesAndSidesOfAZeroCurvatureBoxLeaveWhereTheBoxEnds) {
  const TVector size{1, 2, 3};
  const TVector middle = ScaledVector(size, 0.5);
  for (const TPlacement& place : Placements)
    for (const char* unit : {"Triangle", "Quad"}) {
      SCOPED_TRACE(std::string(place.what) + ", " + unit);
      TearDown();
      SetUp();
      TBaseSolid* solid = Placed<TParametricParallelepiped>({"1", "2", "3"}, place.at, place.angles);
      solid->SetSelected(true);
      std::string error;
      ASSERT_EQ(boundary->CreateSelectedSolidsZeroCurvatureSurfaceMesh(ConstantType, unit, "8", error), 6) << error;
      const std::unique_ptr<TGammaBoundary> traced = Traced(solid);
      const TBaseSystem& frame = *solid->LocalSystem();
      // The nodes and the middles of the element sides, in the box's own frame.
      std::vector<TVector> targets;
      for (const TBaseBoundaryElements* set : Sets(solid)) {
        const TVectorArray& nodes = set->GlobalGeomNodes();
        for (const TVector& node : nodes) targets.push_back(frame.GlobalToRelative(node));
        for (const TIntArray& e : set->ENNums())
          for (std::size_t k = 0; k < e.size(); ++k) {
            const TVector& a = nodes[std::size_t(e[k])];
            const TVector& b = nodes[std::size_t(e[(k + 1) % e.size()])];
            if (a != b) targets.push_back(frame.GlobalToRelative(ScaledVector(VectorSum(a, b), 0.5)));
          }
      }
      const auto leaving = [&](const TVector& from, const TVector& d) {
        TVector crossing;
        return traced->DistanceFrom(frame.RelativeToGlobal(from), frame.RelativeToGlobalVector(d), crossing);
      };
      int aimed = 0, grazing = 0, aimedWrong = 0, grazingWrong = 0;
      for (const TVector& target : targets) {
        const TVector course = VectorDifference(target, middle);
        const TFloat length = VectorNorm(course);
        ++aimed;
        const TFloat d = leaving(middle, course);
        if (!(std::fabs(d + length) <= 1e-9)) {
          if (aimedWrong++ == 0) ADD_FAILURE() << "aimed at " << VectorToStr(target) << ": " << d << " for " << -length;
        }
        // Along each face that holds the target, towards it from inside, climbing out of the face's
        // plane by the angle.
        for (std::size_t k = 0; k < 3; ++k) {
          const bool low = std::fabs(target[k]) <= 1e-9, high = std::fabs(target[k] - size[k]) <= 1e-9;
          if (!low && !high) continue;
          TVector along = course;
          along[k] = 0;
          if (!(VectorNorm(along) > 0)) continue;
          along = ScaledVector(along, 1 / VectorNorm(along));
          for (const TFloat angle : {1e-3, 1e-6, 1e-9}) {
            TVector direction = ScaledVector(along, std::cos(angle));
            direction[k] = (high ? 1 : -1) * std::sin(angle);
            constexpr TFloat Back = 0.4;
            const TVector from = VectorDifference(target, ScaledVector(direction, Back));
            ++grazing;
            const TFloat g = leaving(from, direction);
            // Met at such an angle, the face's plane places the exit within the rounding of the
            // coordinates over the angle.
            const TFloat rounding = 1e-9 + 1e-13 * (VectorNorm(place.at) + 4) / angle;
            if (!(g < 0 && std::fabs(g + Back) <= rounding)) {
              if (grazingWrong++ == 0)
                ADD_FAILURE() << "grazing at " << angle << " towards " << VectorToStr(target) << ": " << g << " for "
                              << -Back;
            }
          }
        }
      }
      EXPECT_EQ(aimedWrong, 0) << "of " << aimed;
      EXPECT_EQ(grazingWrong, 0) << "of " << grazing;
    }
}

TEST_F(WatertightMeshTest, TheSolverRefusesSolidsWhoseMeshIsOpenOrIncomplete) {
  TScopedPhotrakCalls recorder(RecordingCalls());
  struct Case {
    const char* what;
    // Meshes the solid's faces, given in order.
    std::function<void(TBoundaryModel&, TBaseSolid&)> mesh;
    const char* refusal;  // empty: accepted
  };
  auto meshFace = [](TBoundaryModel& b, TBaseSolid& s, int i, const char* d) {
    std::string error;
    EXPECT_NE(b.CreateMeshOnSurface(s.GetSurfaces(i), ConstantType, "Quad", d, d, d, d, "1", "1", "1", "1", error),
              nullptr)
        << error;
  };
  const Case cases[] = {
      {"every face with the same divisions",
       [&](auto& b, auto& s) {
         for (int i = 0; i < s.SurfaceNumber(); ++i) meshFace(b, s, i, "3");
       },
       ""},
      {"one face without mesh",
       [&](auto& b, auto& s) {
         for (int i = 1; i < s.SurfaceNumber(); ++i) meshFace(b, s, i, "3");
       },
       "of solid Cube has no boundary elements"},
      // The nodes of one side lie on the straight sides of the other's elements: no gap is left.
      {"one face divided differently (nodes on the straight sides of its neighbours)",
       [&](auto& b, auto& s) {
         for (int i = 0; i < s.SurfaceNumber(); ++i) meshFace(b, s, i, i == 2 ? "4" : "3");
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Calls().clear();
    TLogCapture capture;
    auto materials = std::unique_ptr<TMaterialModel, void (*)(TObject*)>(
        static_cast<TMaterialModel*>(NewModel(TMaterialModel::StaticClass(), nullptr)), Free);
    auto measuring = std::unique_ptr<TMeasuringModel, void (*)(TObject*)>(
        static_cast<TMeasuringModel*>(NewModel(TMeasuringModel::StaticClass(), nullptr)), Free);
    measuring->SetGeometry(geometry);
    AddMaterialTo(*materials, "Lead", 82, 11.35, 0.3958);
    TBaseSolid* cube = AddCubeTo(*geometry, "Cube", "Lead");
    c.mesh(*boundary, *cube);
    std::string error;
    cube->SetSelected(true);
    ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "662000", error), 1) << error;
    cube->SetSelected(true);
    ASSERT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1) << error;

    std::unique_ptr<TGammaSolver> solver(NewObject<TGammaSolver>());
    solver->SetSolutionLog(&capture.log);
    TBoundaryModelSurfaces surfaces(*boundary);
    const bool accepted = solver->PreSolve(geometry, materials.get(), &surfaces, measuring.get());
    const std::vector<std::string> entries = capture.Entries();
    int naming = 0;
    for (const std::string& e : entries)
      if (std::string(c.refusal).size() && e.find(c.refusal) != std::string::npos) ++naming;
    if (std::string(c.refusal).empty()) {
      EXPECT_TRUE(accepted);
    } else {
      EXPECT_FALSE(accepted);
      EXPECT_EQ(naming, 1);
      EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "BEGINSESSION"), 0);
    }
    solver.reset();
  }
}

}  // namespace
}  // namespace veltra::testing

namespace veltra::testing {
namespace {

// A face that its elements cannot stand for is named with its solid and the cause: elements
// squeezed to lines cover none of it, two divisions around fold it flat onto itself, and
// divisions that differ along a curved line leave a gap.
TEST_F(WatertightMeshTest, ARefusalNamesTheFaceAndTheCause) {
  const TStringVectorArray shell{
      {"2*sin(Pi*L[1])*cos(2*Pi*L[2])", "2*sin(Pi*L[1])*sin(2*Pi*L[2])", "2*cos(Pi*L[1])"},
      {"sin(Pi*L[1])*cos(2*Pi*L[2])", "-sin(Pi*L[1])*sin(2*Pi*L[2])", "cos(Pi*L[1])"}};
  const TStringVectorArray cylinder{{"cos(2*Pi*L[1])", "sin(2*Pi*L[1])", "2*L[2]"},
                                    {"L[1]*cos(2*Pi*L[2])", "L[1]*sin(2*Pi*L[2])", "2"},
                                    {"L[2]*cos(2*Pi*L[1])", "L[2]*sin(2*Pi*L[1])", "0"}};
  struct Case {
    const char* what;
    TStringVectorArray faces;
    std::vector<std::array<const char*, 2>> divisions;  // per face, along its first and second coordinate
    int face;                                          // the face named, -1 for the solid alone
    const char* cause;
  };
  const Case cases[] = {
      {"shell, cavity 1 x 8", shell, {{"12", "12"}, {"1", "8"}}, 1,
       " of solid Body is not covered by its elements: their area is 0 of "},
      {"shell, cavity 8 x 1", shell, {{"12", "12"}, {"8", "1"}}, 1,
       " of solid Body is not covered by its elements: their area is 0 of "},
      {"shell, outer face 20 x 2", shell, {{"20", "2"}, {"8", "8"}}, 0,
       " of solid Body has too few divisions around: its elements fold onto one another"},
      {"cylinder, wall 8 around and ends 6", cylinder, {{"8", "2"}, {"3", "6"}, {"6", "3"}}, -1,
       "Boundary of solid Body is not closed: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    TBaseSolid* solid = Faces({}, {}, c.faces);
    ASSERT_NE(solid, nullptr);
    for (std::size_t i = 0; i < c.divisions.size(); ++i) {
      const auto [d1, d2] = c.divisions[i];
      std::string error;
      ASSERT_NE(boundary->CreateMeshOnSurface(solid->GetSurfaces(int(i)), ConstantType, "Quad", d1, d2, d1, d2, "1",
                                              "1", "1", "1", error),
                nullptr)
          << error;
    }
    const std::string fault = TBoundaryModelSurfaces(*boundary).BoundaryFault(solid);
    const std::string named = c.face < 0 ? c.cause : "Surface " + solid->GetSurfaces(c.face)->Name() + c.cause;
    EXPECT_EQ(fault.substr(0, named.size()), named) << fault;
  }
}

}  // namespace
}  // namespace veltra::testing

namespace veltra::testing {
namespace {

// The exact distance along d from p (inside the spherical shell r1 < |x| < r2 about the origin) to
// where the line leaves the shell.
TFloat ShellExit(const TVector& p, const TVector& d, TFloat r1, TFloat r2) {
  const TFloat b = ScalarProduct(p, d), pp = ScalarProduct(p, p);
  if (r1 > 0) {
    const TFloat disc = b * b - (pp - r1 * r1);
    if (disc > 0 && -b - std::sqrt(disc) > 0) return -b - std::sqrt(disc);
  }
  return -b + std::sqrt(b * b - (pp - r2 * r2));
}

// A ball or a shell made as a sector of full revolution in both angles: its face at the last polar
// angle lies on the axis, its nodes off it by the rounding of sin(pi) only, and its elements cover
// nothing. The closure count leaves them out, and so must the tracer and the point-inside test: a
// point on the axis below the middle is inside the exact body and rays from it leave where the
// exact body ends, and a beam along the axis enters where the exact body begins. Placed at the
// origin, far and turned, and farther still.
TEST_F(WatertightMeshTest, AFullRevolutionSphericalSectorIsSolidAlongItsAxis) {
  struct Case {
    const char* what;
    const char* r1;
    TFloat inner;
    const char* divisions;
  };
  const Case cases[] = {{"ball, 10 x 10", "0", 0, "10"}, {"ball, 8 x 8", "0", 0, "8"}, {"shell 1..2, 10 x 10", "1", 1, "10"}};
  const TPlacement placements[] = {Placements[0], Placements[1], {"at 1e5 and turned", {1e5, 0, 0}, {10, 20, 30}}};
  // The chords of 8 divisions round a sphere of radius 2 lie within this of it, along any line.
  constexpr TFloat Sag = 0.35;
  for (const Case& c : cases)
    for (const TPlacement& place : placements)
      for (const char* unit : {"Quad", "Triangle"}) {
        SCOPED_TRACE(std::string(c.what) + ", " + place.what + ", " + unit);
        TearDown();
        SetUp();
        TBaseSolid* solid = Placed<TNativeSphericalSector>({c.r1, "2", "0", "2*Pi", "0", "Pi"}, place.at, place.angles);
        solid->SetSelected(true);
        std::string error;
        ASSERT_GT(boundary->CreateSelectedSolidsSurfaceMesh(ConstantType, unit, c.divisions, c.divisions, c.divisions,
                                                            c.divisions, "1", "1", "1", "1", error),
                  0)
            << error;
        const std::unique_ptr<TGammaBoundary> traced = Traced(solid);
        const TBaseSystem& frame = *solid->LocalSystem();
        const auto answer = [&](const TVector& from, const TVector& d) {
          TVector crossing;
          return traced->DistanceFrom(frame.RelativeToGlobal(from), frame.RelativeToGlobalVector(d), crossing);
        };
        int wrongInside = 0, wrongRays = 0, rays = 0;
        for (TFloat z = -1.9; z < -c.inner - 0.1; z += 0.05) {
          const TVector p{0, 0, z};
          if (!traced->PointInside(frame.RelativeToGlobal(p)) && wrongInside++ == 0)
            ADD_FAILURE() << "the point " << VectorToStr(p) << " is told outside";
        }
        std::mt19937_64 rng(20261215);
        for (const TVector& from : {TVector{0, 0, -1.3}, TVector{0, 0, -1.6}}) {
          std::vector<TVector> courses{{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
          for (int i = 0; i < 200; ++i) courses.push_back(RandomDirection(rng));
          for (const TVector& d : courses) {
            // A line that passes the cavity within the chords' sag may meet its mesh or not.
            const TFloat b = ScalarProduct(from, d), passing = std::sqrt(ScalarProduct(from, from) - b * b);
            if (c.inner > 0 && b < 0 && std::fabs(passing - c.inner) < Sag) continue;
            ++rays;
            const TFloat exact = ShellExit(from, d, c.inner, 2), got = answer(from, d);
            if (!(got < 0 && std::fabs(-got - exact) <= Sag) && wrongRays++ == 0)
              ADD_FAILURE() << "from " << VectorToStr(from) << " along " << VectorToStr(d) << ": " << got << " for "
                            << -exact;
          }
        }
        EXPECT_EQ(wrongInside, 0);
        EXPECT_EQ(wrongRays, 0) << "of " << rays;
        const TFloat entering = answer({0, 0, -5}, {0, 0, 1});
        EXPECT_NEAR(entering, 3, 1e-9) << "a beam up the axis meets the pole";
      }
}

}  // namespace
}  // namespace veltra::testing

namespace veltra::testing {
namespace {

// A body of full revolution that the user writes has two walls at its seam that lie on each other.
// The solid takes one of them turned when they are drawn alike, and the set-up must judge them as
// the solid takes them: the body is accepted and traced whichever way its walls are drawn. So is a
// body of two boxes on one another whose middle faces are drawn alike.
TEST_F(WatertightMeshTest, SeamWallsAreJudgedAsTheSolidTakesThemWhicheverWayTheyAreDrawn) {
  using TInside = std::function<bool(const TVector&)>;
  struct Case {
    const char* what;
    TStringVectorArray faces;  // the last is the wall at the end of the revolution
    TVector low, high;         // a box around the body
    TInside inside;            // well inside the exact body, clear of the chords
  };
  const auto tubeInside = [](const TVector& p) {
    const TFloat r = std::hypot(p[0], p[1]);
    return r > 1.1 && r < 1.85 && p[2] > 0.05 && p[2] < 0.95;
  };
  const auto coneInside = [](const TVector& p) {
    const TFloat r = std::hypot(p[0], p[1]);
    return p[2] > 0.05 && r < 0.85 * (1 - p[2] / 2);
  };
  const auto torusInside = [](const TVector& p) { return std::hypot(std::hypot(p[0], p[1]) - 2, p[2]) < 0.3; };
  const auto boxesInside = [](const TVector& p) {
    return p[0] > 0.05 && p[0] < 0.95 && p[1] > 0.05 && p[1] < 0.95 && p[2] > 0.05 && p[2] < 1.95;
  };
  const auto wall = [](const std::string& x, const std::string& z) {
    return TStringVector{"(" + x + ")*cos(2*Pi)", "(" + x + ")*sin(2*Pi)", z};
  };
  std::vector<Case> cases;
  for (const bool alike : {true, false}) {
    // The walls at 0 and at 2 pi, the second drawn alike or the other way.
    const std::string a = alike ? "L[1]" : "L[2]", b = alike ? "L[2]" : "L[1]";
    cases.push_back({alike ? "tube, walls alike" : "tube, walls opposite",
                     {{"2*cos(2*Pi*L[1])", "2*sin(2*Pi*L[1])", "L[2]"},
                      {"cos(2*Pi*L[1])", "sin(2*Pi*L[1])", "L[2]"},
                      {"(1+L[1])*cos(2*Pi*L[2])", "(1+L[1])*sin(2*Pi*L[2])", "0"},
                      {"(1+L[1])*cos(2*Pi*L[2])", "(1+L[1])*sin(2*Pi*L[2])", "1"},
                      {"1+L[1]", "0", "L[2]"},
                      wall("1+" + a, b)},
                     {-2, -2, 0},
                     {2, 2, 1},
                     tubeInside});
    cases.push_back({alike ? "cone, walls alike" : "cone, walls opposite",
                     {{"(1-L[1])*cos(2*Pi*L[2])", "(1-L[1])*sin(2*Pi*L[2])", "2*L[1]"},
                      {"L[1]*cos(2*Pi*L[2])", "L[1]*sin(2*Pi*L[2])", "0"},
                      {"L[1]*(1-L[2])", "0", "2*L[2]"},
                      wall(a + "*(1-" + b + ")", "2*" + b)},
                     {-1, -1, 0},
                     {1, 1, 2},
                     coneInside});
    cases.push_back({alike ? "torus, walls alike" : "torus, walls opposite",
                     {{"(2+0.5*cos(2*Pi*L[2]))*cos(2*Pi*L[1])", "(2+0.5*cos(2*Pi*L[2]))*sin(2*Pi*L[1])",
                       "0.5*sin(2*Pi*L[2])"},
                      {"2+0.5*L[1]*cos(2*Pi*L[2])", "0", "0.5*L[1]*sin(2*Pi*L[2])"},
                      wall("2+0.5*" + a + "*cos(2*Pi*" + b + ")", "0.5*" + a + "*sin(2*Pi*" + b + ")")},
                     {-2.5, -2.5, -0.5},
                     {2.5, 2.5, 0.5},
                     torusInside});
    // Two unit boxes, one on the other, as twelve faces; the middle two lie on each other.
    cases.push_back({alike ? "two boxes, middle faces alike" : "two boxes, middle faces opposite",
                     {{"0", "L[1]", "L[2]"},          {"1", "L[1]", "L[2]"},       {"L[1]", "0", "L[2]"},
                      {"L[1]", "1", "L[2]"},          {"L[1]", "L[2]", "0"},       {"0", "L[1]", "1+L[2]"},
                      {"1", "L[1]", "1+L[2]"},        {"L[1]", "0", "1+L[2]"},     {"L[1]", "1", "1+L[2]"},
                      {"L[1]", "L[2]", "2"},          {"L[1]", "L[2]", "1"},         {a, b, "1"}},
                     {0, 0, 0},
                     {1, 1, 2},
                     boxesInside});
  }
  for (const Case& c : cases)
    for (const TPlacement& place : Placements) {
      SCOPED_TRACE(std::string(c.what) + ", " + place.what);
      TearDown();
      SetUp();
      std::string error;
      TBaseSolid* solid =
          AddPlacedBody<TParametricSolid>(*geometry, place.at, place.angles, TStringArray{}, TStringArray{}, c.faces);
      ASSERT_GT(solid->Volume(), 0);
      solid->SetSelected(true);
      ASSERT_EQ(boundary->CreateSelectedSolidsSurfaceMesh(ConstantType, "Quad", "10", "10", "10", "10", "1", "1", "1",
                                                          "1", error),
                solid->SurfaceNumber())
          << error;
      const std::unique_ptr<TGammaBoundary> traced = Traced(solid);
      const TBaseSystem& frame = *solid->LocalSystem();
      std::mt19937_64 rng(20261215);
      const TInsideSampler sample = Rejecting(c.low, c.high, c.inside);
      int escapes = 0;
      for (int i = 0; i < 4000; ++i) {
        const TVector p = sample(rng);
        // Half of the rays start right beside the seam plane y = 0.
        const TVector from = i % 2 ? TVector{p[0], 1e-9 * (i % 4 - 2), p[2]} : p;
        if (!c.inside(from)) continue;
        TVector crossing;
        const TVector d = RandomDirection(rng);
        if (!(traced->DistanceFrom(frame.RelativeToGlobal(from), frame.RelativeToGlobalVector(d), crossing) < 0))
          ++escapes;
      }
      EXPECT_EQ(escapes, 0);
    }
}

}  // namespace
}  // namespace veltra::testing

namespace veltra::testing {
namespace {

// The check of a solid's boundary gives the set-up the sets as the ray tracer sees them, without
// the walls inside and with the elements of no area marked, as TracedSets finds them for the same
// sets: a sector of full revolution (its end walls inside, its poles and axis of no area), a shell,
// a box and a quarter turn, meshed in quads and in triangles.
TEST_F(WatertightMeshTest, TheCheckOfABoundaryGivesTheSetsAsTheRayTracerSeesThem) {
  struct Case {
    const char* what;
    const char* cls;
    TStringArray values;
    std::size_t wallsInside;
  };
  const Case cases[] = {
      {"ball of full revolution", "TNativeSphericalSector", {"0", "2", "0", "2*Pi", "0", "Pi"}, 2},
      {"shell of full revolution", "TNativeSphericalSector", {"1", "2", "0", "2*Pi", "0", "Pi"}, 2},
      {"box", "TParametricParallelepiped", {"1", "2", "3"}, 0},
      {"quarter tube", "TParametricCylindricalSector", {"1", "3", "0", "Pi/2", "2"}, 0},
  };
  for (const Case& c : cases)
    for (const char* unit : {"Quad", "Triangle"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + unit);
      TearDown();
      SetUp();
      TBaseSolid* solid = Family(c.cls, c.values);
      ASSERT_NE(solid, nullptr);
      solid->SetSelected(true);
      std::string error;
      ASSERT_GT(boundary->CreateSelectedSolidsSurfaceMesh(ConstantType, unit, "6", "6", "6", "6", "1", "1", "1", "1",
                                                          error),
                0)
          << error;
      const TBoundaryArray sets = Sets(solid);
      TTracedSets fromCheck;
      EXPECT_EQ(SolidBoundaryFault(*solid, sets, &fromCheck), "");
      const TTracedSets expected = TracedSets(*solid, sets);
      EXPECT_EQ(fromCheck.Sets, expected.Sets);
      EXPECT_EQ(fromCheck.Turned, expected.Turned);
      EXPECT_EQ(fromCheck.NoArea, expected.NoArea);
      EXPECT_EQ(expected.Sets.size(), sets.size() - c.wallsInside);
    }
}

// A boundary that is not closed is refused with the cause found, and the mend offered only where it
// can help: faces that divide a common line differently, or that lie wholly on one another but are
// meshed differently, are to be meshed with equal divisions, and end walls of a revolution that
// lie on each other in part are named, as no mesh mends them.
TEST_F(WatertightMeshTest, ABoundaryThatIsNotClosedIsRefusedWithTheCauseFound) {
  // The solid meshed 6 x 6 on every face through the mesh command.
  const auto MeshedSixBySix = [](WatertightMeshTest& t, TBaseSolid* s) {
    if (!s) return s;
    s->SetSelected(true);
    std::string error;
    EXPECT_GT(t.boundary->CreateSelectedSolidsSurfaceMesh(ConstantType, "Quad", "6", "6", "6", "6", "1", "1", "1", "1",
                                                          error),
              0)
        << error;
    return s;
  };
  const TStringVectorArray cylinder{{"cos(2*Pi*L[1])", "sin(2*Pi*L[1])", "2*L[2]"},
                                    {"L[1]*cos(2*Pi*L[2])", "L[1]*sin(2*Pi*L[2])", "2"},
                                    {"L[2]*cos(2*Pi*L[1])", "L[2]*sin(2*Pi*L[1])", "0"}};
  struct Case {
    const char* what;
    std::function<TBaseSolid*(WatertightMeshTest&)> make;
    std::function<std::string(const TBaseSolid&)> cause;
  };
  const Case cases[] = {
      {"a cylinder whose wall is divided 8 around and its ends 6",
       [&](auto& t) {
         TBaseSolid* s = t.Faces({}, {}, cylinder);
         const char* divisions[3][2] = {{"8", "2"}, {"3", "6"}, {"6", "3"}};
         for (int i = 0; i < 3; ++i) {
           std::string error;
           EXPECT_NE(t.boundary->CreateMeshOnSurface(s->GetSurfaces(i), ConstantType, "Quad", divisions[i][0],
                                                     divisions[i][1], divisions[i][0], divisions[i][1], "1", "1", "1",
                                                     "1", error),
                     nullptr)
               << error;
         }
         return s;
       },
       [](const TBaseSolid&) { return std::string("(mesh its surfaces again with equal divisions on their common lines)"); }},
      {"two boxes side by side as one body, their common wall meshed 2 x 2 on one side and 3 x 3 on the other",
       [&](auto& t) {
         // Each box's faces: x = X and x = X + 1, y = 0 and 1, z = 0 and 1.
         TStringVectorArray faces;
         for (const char* x : {"0", "1"})
           for (const TStringVector& f : TStringVectorArray{{"X", "L[2]", "L[1]"},
                                                            {"X+1", "L[1]", "L[2]"},
                                                            {"X+L[1]", "0", "L[2]"},
                                                            {"X+L[2]", "1", "L[1]"},
                                                            {"X+L[2]", "L[1]", "0"},
                                                            {"X+L[1]", "L[2]", "1"}}) {
             TStringVector placed = f;
             for (std::string& text : placed)
               for (std::size_t at = text.find('X'); at != std::string::npos; at = text.find('X'))
                 text.replace(at, 1, std::string("(") + x + ")");
             faces.push_back(placed);
           }
         TBaseSolid* s = t.Faces({}, {}, faces);
         if (!s) return s;
         for (int i = 0; i < s->SurfaceNumber(); ++i) {
           const char* d = i == 6 ? "3" : "2";
           std::string error;
           EXPECT_NE(t.boundary->CreateMeshOnSurface(s->GetSurfaces(i), ConstantType, "Quad", d, d, d, d, "1", "1",
                                                     "1", "1", error),
                     nullptr)
               << error;
         }
         return s;
       },
       [](const TBaseSolid& s) {
         return "surfaces " + s.GetSurfaces(1)->Name() + " and " + s.GetSurfaces(6)->Name() +
                " lie wholly on one another but are meshed with different divisions (mesh them with equal divisions)";
       }},
      {"the same cylinder with a groove drawn by the user",
       [&](auto& t) {
         // The family's faces, turned from cylindrical into Cartesian formulas.
         TStringVectorArray faces;
         for (const TStringVector& f : FindParametricSolidFamily("TNativeCylinderWithHoleSymmetric")->SurfaceFunctionTemplates)
           faces.push_back({"(" + f[0] + ")*cos(" + f[1] + ")", "(" + f[0] + ")*sin(" + f[1] + ")", f[2]});
         TBaseSolid* s = t.Faces({"R1", "R2", "r", "H", "P2"}, {"0.9", "1", "0.1", "1", "2*Pi"}, faces);
         return MeshedSixBySix(t, s);
       },
       [](const TBaseSolid& s) {
         return "surfaces " + s.GetSurfaces(2)->Name() + " and " + s.GetSurfaces(3)->Name() +
                " lie partly on one another, and the part they share bounds nothing (draw them so that they match or "
                "that neither covers the other)";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    TBaseSolid* solid = c.make(*this);
    ASSERT_NE(solid, nullptr);
    const std::string fault = TBoundaryModelSurfaces(*boundary).BoundaryFault(solid);
    EXPECT_EQ(fault.rfind("Boundary of solid Body is not closed: ", 0), 0u) << fault;
    EXPECT_NE(fault.find(c.cause(*solid)), std::string::npos) << fault;
  }
}

// A solid of a built-in family holding values its family refuses (as a file written before the
// family judged them holds it) is refused by the parameter at the set-up, whatever its faces are
// meshed with: the grooved piece turned a full revolution (its end walls lie on one another in
// part) and spherical shells past a turn or past the pole (traced as their parametrisation, they
// cover part of the body twice).
TEST_F(WatertightMeshTest, AFamilySolidHeldWithValuesItsFamilyRefusesIsRefusedByTheParameterAtEveryMesh) {
  struct Case {
    const char* family;
    TStringArray values;  // sound: the solid is made with them
    const char* parameter;
    const char* held;  // the value text the solid is then given behind its family's back
    int divisions;
  };
  const TStringArray grooved{"0.9", "1", "0.1", "1", "Pi/3"};
  const TStringArray shell{"1", "2", "0", "2*Pi", "0", "Pi"};
  const char* groove = "TNativeCylinderWithHoleSymmetric";
  const char* native = "TNativeSphericalSector";
  const Case cases[] = {
      {groove, grooved, "P2", "2*Pi", 2},   {groove, grooved, "P2", "2*Pi", 4}, {groove, grooved, "P2", "2*Pi", 8},
      {groove, grooved, "P2", "2*Pi", 24},  {native, shell, "P2", "3*Pi", 6},   {native, shell, "P2", "4*Pi", 6},
      {native, shell, "T2", "3*Pi/2", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + c.parameter + " = " + c.held + " at " + std::to_string(c.divisions));
    TearDown();
    SetUp();
    auto* solid = static_cast<TBaseParametricSolid*>(Family(c.family, c.values));
    ASSERT_NE(solid, nullptr);
    solid->Translator()->SetVariableStringValues(c.parameter, c.held);
    solid->ParametersChanged();
    solid->SetSelected(true);
    const std::string d = std::to_string(c.divisions);
    std::string error;
    boundary->CreateSelectedSolidsSurfaceMesh(ConstantType, "Quad", d, d, d, d, "1", "1", "1", "1", error);
    const std::string fault = TBoundaryModelSurfaces(*boundary).BoundaryFault(solid);
    EXPECT_EQ(fault.rfind(std::string("Solid Body: Parameter ") + c.parameter + " cannot be ", 0), 0u) << fault;
    EXPECT_EQ(fault.find("mesh"), std::string::npos) << fault;
  }
}

// A value of the grooved piece's P2 its creation command takes is taken by the set-up: near a full
// turn, where its end faces come near one another, P2 is refused naming it until they lie apart as
// the set-up tells faces apart. (A coarse mesh of the walls may still pass through the other end's,
// the slot between the ends being narrow: that is the mesh's fault, and a finer mesh mends it.)
TEST_F(WatertightMeshTest, AGroovedPieceMadeNearAFullTurnIsAcceptedAtTheSetUp) {
  const double turn = 2 * std::numbers::pi;
  // Two ulps either side of the turn less a millionth of a millionth of it, and on to a thousandth.
  const double shortOfTurn[] = {turn * 1e-12, 1e-7, 4e-6, 1e-3};
  int made = 0;
  for (const double gap : shortOfTurn)
    for (const int ulps : {-2, 2}) {
      double p2 = turn - gap;
      for (int i = 0; i < std::abs(ulps); ++i) p2 = std::nextafter(p2, ulps < 0 ? 0.0 : turn);
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", p2);
      SCOPED_TRACE(std::string("P2 = ") + text);
      TearDown();
      SetUp();
      std::string error;
      TBaseSolid* piece = geometry->CreateCustomParametricSolid("Body", "TNativeCylinderWithHoleSymmetric", "Lead",
                                                                {"0.9", "1", "0.1", "1", text}, error);
      if (!piece) {
        EXPECT_EQ(error.rfind("Parameter P2 cannot be ", 0), 0u) << error;
        continue;
      }
      ++made;
      geometry->SelectAllBasicObjects(false);
      piece->SetSelected(true);
      ASSERT_EQ(
          boundary->CreateSelectedSolidsSurfaceMesh(ConstantType, "Quad", "16", "16", "16", "16", "1", "1", "1", "1", error),
          piece->SurfaceNumber())
          << error;
      EXPECT_EQ(TBoundaryModelSurfaces(*boundary).BoundaryFault(piece), "");
    }
  EXPECT_GE(made, 4);
}

}  // namespace
}  // namespace veltra::testing
