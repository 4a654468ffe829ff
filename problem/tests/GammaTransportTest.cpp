// The solver with the real engine: a point source inside a lead cube is attenuated by the cube, a
// point source inside a meshed lead body by the body's mesh, and a step whose ray tracing fails
// leaves what a run of the other steps alone leaves. A point source emits from the middle of its
// solid's body. Bodies that overlap are refused; bodies that touch along a face solve.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <numbers>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "CoordinateSystems.h"
#include "EngineAttenuationTestSupport.h"
#include "GammaTestSupport.h"
#include "Geometry.ParametricSolids.h"
#include "Models.Boundary.h"
#include "Models.Result.h"
#include "Models.Geometry.h"
#include "photrak.h"
#include "Results.Trajectories.h"
#include "Viziv.Engine.h"
#include "Viziv.Solver.h"
#include "Viziv.Surfaces.h"
#include "VectorMath.h"

namespace veltra::testing {
namespace {

// The faces of element sets as triangles, quads taken as their two halves V1 V2 V3 and V1 V3 V4:
// nine numbers each, a corner and the two edges from it.
std::vector<double> MeshTriangles(const TBoundaryArray& sets) {
  std::vector<double> triangles;
  const auto add = [&](const TVector& a, const TVector& b, const TVector& c) {
    for (const TVector& v : {a, VectorDifference(b, a), VectorDifference(c, a)})
      triangles.insert(triangles.end(), v.begin(), v.end());
  };
  for (const TBaseBoundaryElements* set : sets) {
    TIntMatrix elems;
    TVectorArray nodes;
    set->GetPlotElems(elems);
    set->GetGlobalPlotNodes(nodes);
    for (const TIntArray& e : elems) {
      const auto node = [&](std::size_t k) { return nodes[std::size_t(e[k])]; };
      add(node(0), node(1), node(2));
      if (e.size() == 4) add(node(0), node(2), node(3));
    }
  }
  return triangles;
}

// Where the ray from p along d crosses the triangle t (a corner, then its two edges from it), the
// distance ahead in h (Moller-Trumbore, written here apart from the ray tracer, in plain numbers so
// that it is quick in any build).
bool CrossingAhead(const double* t, const double* p, const double* d, double& h) {
  const double px = p[0], py = p[1], pz = p[2];
  const double dx = d[0], dy = d[1], dz = d[2];
  // q = d x e2, det = e1 . q
  const double qx = dy * t[8] - dz * t[7], qy = dz * t[6] - dx * t[8], qz = dx * t[7] - dy * t[6];
  const double det = t[3] * qx + t[4] * qy + t[5] * qz;
  if (std::fabs(det) < 1e-300) return false;
  const double sx = px - t[0], sy = py - t[1], sz = pz - t[2];
  const double u = (sx * qx + sy * qy + sz * qz) / det;
  if (u < 0 || u > 1) return false;
  // r = s x e1
  const double rx = sy * t[5] - sz * t[4], ry = sz * t[3] - sx * t[5], rz = sx * t[4] - sy * t[3];
  const double v = (dx * rx + dy * ry + dz * rz) / det;
  h = (t[6] * rx + t[7] * ry + t[8] * rz) / det;
  return v >= 0 && u + v <= 1 && h > 0;
}

// The length inside the closed mesh of a path whose crossings ahead are hits: inside when their
// number is odd.
double PathInside(std::vector<double>& hits) {
  std::sort(hits.begin(), hits.end());
  double path = 0, from = 0;
  bool inside = hits.size() % 2 == 1;
  for (double h : hits) {
    if (inside) path += h - from;
    from = h;
    inside = !inside;
  }
  return path;
}

// The length of the path from p along the unit direction d that lies inside the triangles' closed
// mesh.
double PathInsideMesh(const std::vector<double>& triangles, const TVector& point, const TVector& direction) {
  std::vector<double> hits;
  double h = 0;
  for (const double* t = triangles.data(); t != triangles.data() + triangles.size(); t += 9)
    if (CrossingAhead(t, point.data(), direction.data(), h)) hits.push_back(h);
  return PathInside(hits);
}

// The same, from one point along many directions: a triangle is tried only where the direction
// lies within the cone from the point around the triangle's ball.
class TPathsFromAPoint {
 public:
  TPathsFromAPoint(const std::vector<double>& triangles, const TVector& point) : fTriangles(triangles), fPoint(point) {
    for (const double* t = triangles.data(); t != triangles.data() + triangles.size(); t += 9) {
      TVector centre;
      for (std::size_t k = 0; k < 3; ++k) centre[k] = t[k] + (t[3 + k] + t[6 + k]) / 3;
      double radius = 0;
      for (const TVector& corner : {TVector{t[0], t[1], t[2]}, VectorSum({t[0], t[1], t[2]}, {t[3], t[4], t[5]}),
                                    VectorSum({t[0], t[1], t[2]}, {t[6], t[7], t[8]})})
        radius = std::max(radius, VectorNorm(VectorDifference(corner, centre)));
      // Wider by far more than rounding: the cone only leaves out what the ray surely misses.
      radius = radius * (1 + 1e-6) + 1e-9 * (radius + VectorNorm(centre) + VectorNorm(point));
      const TVector towards = VectorDifference(centre, point);
      const double distance = VectorNorm(towards);
      TCone cone{0, 0, 0, -2};  // the point within the ball: every direction is tried
      if (distance > radius) {
        cone = {towards[0] / distance, towards[1] / distance, towards[2] / distance,
                std::sqrt(1 - (radius / distance) * (radius / distance)) - 1e-9};
      }
      fCones.push_back(cone);
    }
  }
  double Path(const TVector& direction) const {
    const double dx = direction[0], dy = direction[1], dz = direction[2];
    std::vector<double> hits;
    double h = 0;
    // Plain pointers: this runs for every triangle and every direction, in unoptimised builds too.
    const double* t = fTriangles.data();
    for (const TCone *c = fCones.data(), *end = c + fCones.size(); c != end; ++c, t += 9)
      if (c->X * dx + c->Y * dy + c->Z * dz >= c->Cosine && CrossingAhead(t, fPoint.data(), direction.data(), h))
        hits.push_back(h);
    return PathInside(hits);
  }

 private:
  struct TCone {
    double X, Y, Z;  // its axis
    double Cosine;   // of its half angle
  };
  const std::vector<double>& fTriangles;
  TVector fPoint;
  std::vector<TCone> fCones;
};

// Which ray-tracing callbacks fail, and the run they fail in.
struct TFailure {
  std::int32_t Run = 0;        // RUNGAMMA calls so far
  std::int32_t FailingRun = 0;  // 0: none fails
  long Calls = 0;              // distance questions in the failing run
};

TFailure& Failure() {
  static TFailure failure;
  return failure;
}

// A cube whose distance answers fail once the failing run has asked 200 of them, so that the
// histories tallied before the failure are part of the failed step.
class TFailingCube : public TCubeBoundary {
 public:
  using TCubeBoundary::TCubeBoundary;
  TFloat DistanceFrom(const TVector& p, const TVector& d, TVector& crossing) const override {
    TFailure& f = Failure();
    if (f.Run == f.FailingRun && ++f.Calls > 200) throw std::runtime_error("ray lost");
    return TCubeBoundary::DistanceFrom(p, d, crossing);
  }
};

class TFailingSurfaces : public TCubeSurfaces {
 public:
  std::unique_ptr<TGammaBoundary> MakeBoundary(const TBaseSolid* solid) const override {
    const TVector centre = solid->Center();
    const TVector moved = solid->Name() == "Det" ? TVector{centre[0] + 3, centre[1], centre[2]} : centre;
    return std::make_unique<TFailingCube>(1.0, moved);
  }
};

// The real engine, with its runs counted for the failing callbacks.
TPhotrakCalls CountedRuns() {
  TPhotrakCalls calls;
  calls.RUNGAMMA = [](int32_t n) {
    ++Failure().Run;
    return ::RUNGAMMA(n);
  };
  return calls;
}

// A lead body made and meshed by the program's own commands around a point source: either the
// set-up refuses it, with one line naming it, or the photons that leave it uncollided are as many
// as exp(-mu s) over the directions says, s the path through the mesh's own polyhedron.
struct TShieldCase {
  const char* what;
  std::function<TBaseSolid*(TGeometryModel&, std::string&)> make;
  std::function<void(TBoundaryModel&, TBaseSolid&)> mesh;  // meshes the solid, which is selected
  TVector centre;
  const char* refusal = "";  // empty: transported
};

std::function<TBaseSolid*(TGeometryModel&, std::string&)> ShieldFaces(const TStringArray& names,
                                                                     const TStringArray& values,
                                                                     const TStringVectorArray& faces) {
  return [=](TGeometryModel& g, std::string& error) {
    return g.CreateParametricSolid("Shield", "Cartesian", "Lead", names, values, faces, error);
  };
}

std::function<TBaseSolid*(TGeometryModel&, std::string&)> ShieldCylinder(const TStringArray& values) {
  return [=](TGeometryModel& g, std::string& error) {
    return g.CreateCustomParametricSolid("Shield", "TParametricCylinder", "Lead", values, error);
  };
}

const std::string OneNodeElements = "Constant (1 node)";

std::function<void(TBoundaryModel&, TBaseSolid&)> Uniform(const char* unit, const char* count) {
  return [=](TBoundaryModel& b, TBaseSolid&) {
    std::string error;
    EXPECT_GT(b.CreateSelectedSolidsUniformSurfaceMesh(OneNodeElements, unit, count, error), 0) << error;
  };
}

std::function<void(TBoundaryModel&, TBaseSolid&)> UniformQuads(const char* count) {
  return [=](TBoundaryModel& b, TBaseSolid&) {
    std::string error;
    EXPECT_GT(b.CreateSelectedSolidsUniformSurfaceMesh(OneNodeElements, "Quad", count, error), 0) << error;
  };
}

// Meshed as the command does, whatever it makes of the faces: the set-up judges the result.
std::function<void(TBoundaryModel&, TBaseSolid&)> ZeroCurvature(const char* unit, const char* count) {
  return [=](TBoundaryModel& b, TBaseSolid&) {
    std::string error;
    b.CreateSelectedSolidsZeroCurvatureSurfaceMesh(OneNodeElements, unit, count, error);
  };
}

std::function<void(TBoundaryModel&, TBaseSolid&)> ZeroCurvatureQuads(const char* count) {
  return ZeroCurvature("Quad", count);
}

std::function<void(TBoundaryModel&, TBaseSolid&)> Divided(const char* unit, const char* d1, const char* d2) {
  return [=](TBoundaryModel& b, TBaseSolid&) {
    std::string error;
    EXPECT_GT(b.CreateSelectedSolidsSurfaceMesh(OneNodeElements, unit, d1, d2, d1, d2, "1", "1", "1", "1", error), 0)
        << error;
  };
}

std::function<void(TBoundaryModel&, TBaseSolid&)> DividedQuads(const char* d1, const char* d2) {
  return Divided("Quad", d1, d2);
}

// Each face of the solid, in order, with divisions of its own along its first and second parameter.
std::function<void(TBoundaryModel&, TBaseSolid&)> FacesDividedQuads(std::vector<std::array<const char*, 2>> faces) {
  return [=](TBoundaryModel& b, TBaseSolid& s) {
    ASSERT_EQ(int(faces.size()), s.SurfaceNumber());
    for (std::size_t i = 0; i < faces.size(); ++i) {
      const auto [d1, d2] = faces[i];
      std::string error;
      EXPECT_NE(b.CreateMeshOnSurface(s.GetSurfaces(int(i)), OneNodeElements, "Quad", d1, d2, d1, d2, "1", "1", "1", "1",
                                      error),
                nullptr)
          << error;
    }
  };
}

// Sphere faces: the first coordinate from pole to pole, the second around; outwards, or inwards
// for the wall of a cavity.
TStringVector SphereFace(const std::string& r, bool outwards = true) {
  return {r + "*sin(Pi*L[1])*cos(2*Pi*L[2])", std::string(outwards ? "" : "-") + r + "*sin(Pi*L[1])*sin(2*Pi*L[2])",
          r + "*cos(Pi*L[1])"};
}

// A scene of cubes in models of its own, solved with the real engine.
class GammaTransportTest : public ::testing::Test {
 public:
  void SetUp() override {
    TGeomObject::ResetCurrentID();
    TSource::ResetCurrentID();
    TDetector::ResetCurrentID();
    geometry = NewModelOf<TGeometryModel>();
    materials = NewModelOf<TMaterialModel>();
    measuring = NewModelOf<TMeasuringModel>();
    results = NewModelOf<TResultModel>();
    measuring->SetGeometry(geometry.get());
    solver.reset(NewObject<TGammaSolver>());
    solver->SetSolutionLog(&capture.log);
    options.ThreadCount = 1;
    options.Randomizing = false;
    options.SpaceStep = 1e-6;
  }
  TBaseSolid* Cube(const std::string& name, const std::string& material) {
    geometry->SelectAllBasicObjects(false);
    TBaseSolid* cube = AddCubeTo(*geometry, name, material);
    cube->SetSelected(true);
    return cube;
  }
  TSource* Source(const std::string& name, const std::string& material) {
    Cube(name, material);
    std::string error;
    EXPECT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "662000", error), 1) << error;
    TSource* s = measuring->Sources().back();
    s->SetActivity(1);
    return s;
  }
  void Detector(const std::string& name) {
    Cube(name, "NaI");
    std::string error;
    EXPECT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1) << error;
  }
  bool Solve(const TGammaSurfaces& surfaces) {
    statistic = {};
    return solver->PreSolve(geometry.get(), materials.get(), &surfaces, measuring.get()) &&
           solver->Solve(options, geometry.get(), nullptr, results.get(), statistic) &&
           solver->PostSolve(statistic, true);
  }

  // n histories; the expectation averaged over that many directions.
  void ExpectShielded(const TShieldCase& c, long n, int directions = 20000);

  std::unique_ptr<TGeometryModel, TFreeModel> geometry;
  std::unique_ptr<TMaterialModel, TFreeModel> materials;
  std::unique_ptr<TMeasuringModel, TFreeModel> measuring;
  std::unique_ptr<TResultModel, TFreeModel> results;
  TLogCapture capture;
  std::unique_ptr<TGammaSolver> solver;
  TGammaSolveOptions options;
  TParticleTrajectoryStatistic statistic{};
};

void GammaTransportTest::ExpectShielded(const TShieldCase& c, long n, int directions) {
  SCOPED_TRACE(c.what);
  SetUp();
  AddMaterialTo(*materials, "Lead", 82, 11.35, 0.3958);
  AddMaterialTo(*materials, "NaI", 49.9, 3.67, 0.427);
  const auto boundary = NewModelOf<TBoundaryModel>();
  boundary->AssignGeometry(geometry.get());
  std::string error;
  // The source's own solid, a small ball about the centre, is never a body.
  const auto at = [&](int k) { return std::to_string(c.centre[std::size_t(k)]); };
  TBaseSolid* src = geometry->CreateParametricSolid(
      "Src", "Cartesian", "Lead", {"r"}, {"0.05"},
      {{at(0) + "+r*sin(Pi*L[1])*cos(2*Pi*L[2])", at(1) + "+r*sin(Pi*L[1])*sin(2*Pi*L[2])",
        at(2) + "+r*cos(Pi*L[1])"}},
      error);
  ASSERT_NE(src, nullptr) << error;
  geometry->SelectAllBasicObjects(false);
  src->SetSelected(true);
  ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "662000", error), 1) << error;
  measuring->Sources().back()->SetActivity(1);
  TBaseSolid* shield = c.make(*geometry, error);
  ASSERT_NE(shield, nullptr) << error;
  geometry->SelectAllBasicObjects(false);
  shield->SetSelected(true);
  c.mesh(*boundary, *shield);
  Detector("Det");

  // The shield's mesh as the solver traces it; the other solids as cubes, the detector far off.
  struct TShieldSurfaces : TCubeSurfaces {
    explicit TShieldSurfaces(const TBoundaryModel& model) : meshed(model) {}
    std::unique_ptr<TGammaBoundary> MakeBoundary(const TBaseSolid* solid) const override {
      return solid->Name() == "Shield" ? meshed.MakeBoundary(solid) : TCubeSurfaces::MakeBoundary(solid);
    }
    std::string BoundaryFault(const TBaseSolid* solid) const override {
      return solid->Name() == "Shield" ? meshed.BoundaryFault(solid) : std::string();
    }
    TBoundaryModelSurfaces meshed;
  } surfaces(*boundary);
  surfaces.shift["Det"] = {50, 0, 0};

  options.GammaCount = n;
  options.Step = n;
  options.ResultTrajectories = rtNoTrajectories;
  // The capture runs on over the cases: this case's lines are those after the earlier ones.
  const std::size_t earlier = capture.Entries().size();
  const bool solved = Solve(surfaces);
  const std::vector<std::string> all = capture.Entries();
  const std::vector<std::string> log(all.begin() + long(earlier), all.end());
  if (*c.refusal) {
    EXPECT_FALSE(solved);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [&](const std::string& e) {
                              return e.find(c.refusal) != std::string::npos &&
                                     e.find("solid Shield") != std::string::npos;
                            }),
              1)
        << ::testing::PrintToString(log);
    return;
  }
  ASSERT_TRUE(solved) << ::testing::PrintToString(log);
  ASSERT_EQ(statistic[psSimple], n);
  EXPECT_TRUE(surfaces.MakeBoundary(shield)->PointInside(c.centre));

  TBoundaryArray sets;
  boundary->GetBoundariesForSolid(shield, sets);
  const auto triangles = MeshTriangles(sets);
  const double mu = EngineMu(662000, 82, 11.35, 0.3958);
  std::mt19937_64 random(4242);
  std::normal_distribution<double> gauss;
  const TPathsFromAPoint paths(triangles, c.centre);
  double p = 0;
  for (int i = 0; i < directions; ++i) {
    TVector d{gauss(random), gauss(random), gauss(random)};
    const double l = std::sqrt(ScalarProduct(d, d));
    for (double& x : d) x /= l;
    p += std::exp(-mu * paths.Path(d));
  }
  p /= directions;
  const double expected = double(n) * p, sigma = std::sqrt(double(n) * p * (1 - p));
  EXPECT_NEAR(double(n - statistic[psInteracted]), expected, 4 * sigma) << "p = " << p;
}

TEST_F(GammaTransportTest, APencilBeamFromInsideALeadCubeLeavesItUncollidedAsExpMinusMuX) {
  AddMaterialTo(*materials, "Lead", 82, 11.35, 0.3958);
  AddMaterialTo(*materials, "NaI", 49.9, 3.67, 0.427);
  TSource* source = Source("Src", "Lead");
  source->SetDirection({0, 0, 1});
  source->SetCollimationAngle1(0);
  source->SetCollimationAngle2(1e-9);
  Cube("Shield", "Lead");
  Detector("Det");
  // The shield is the 10 cm cube around the source's centre; the detector lies off the beam.
  TCubeSurfaces surfaces;
  surfaces.half["Shield"] = 5;
  surfaces.shift["Det"] = {20, 0, 0};
  const long n = 200000;
  options.GammaCount = n;
  options.Step = 50000;
  options.ResultTrajectories = rtNoTrajectories;
  ASSERT_TRUE(Solve(surfaces));
  ASSERT_EQ(statistic[psSimple], n);

  const double mu = EngineMu(662000, 82, 11.35, 0.3958);
  const double p = std::exp(-mu * 5);
  const double expected = n * p, sigma = std::sqrt(n * p * (1 - p));
  const double uncollided = double(n - statistic[psInteracted]);
  EXPECT_NEAR(uncollided, expected, 4 * sigma) << "mu = " << mu << " /cm";
}

// Histories the engine gave up count in no detector: a solve that ran them says how many, in the
// log and to the end window, rather than ending as a plain success.
TEST_F(GammaTransportTest, HistoriesTheEngineGivesUpAreCountedAndToldAtTheEndOfTheSolve) {
  AddMaterialTo(*materials, "Gas", 7, 1e-20, 0.5);
  AddMaterialTo(*materials, "NaI", 49.9, 3.67, 0.427);
  Source("Src", "Gas");
  Cube("Endless", "Gas");
  Detector("Det");
  options.GammaCount = 2;
  options.Step = 2;
  options.ResultTrajectories = rtNoTrajectories;
  TEndlessSurfaces surfaces;
  ASSERT_TRUE(Solve(surfaces));
  EXPECT_EQ(statistic[psFailed], 2);
  const std::string told =
      "2 of 2 histories FAILED: the engine gave up their photons, which crossed faces without end (a space step the "
      "coordinates do not resolve, or a surface the ray tracer answers wrongly); they count in no detector.";
  EXPECT_EQ(solver->FailedHistoriesNote(), told);
  const std::vector<std::string> entries = capture.Entries();
  EXPECT_NE(std::find(entries.begin(), entries.end(), "Warning : " + told), entries.end());
  EXPECT_EQ(solver->Warnings().back(), told);

  // A solve whose histories all ran says nothing of them.
  TCubeSurfaces plain;
  ASSERT_TRUE(Solve(plain));
  EXPECT_EQ(statistic[psFailed], 0);
  EXPECT_EQ(solver->FailedHistoriesNote(), "");
}

// Quads squeezed into triangles at a pole, an apex or the axis still shield a source on the axis.
TEST_F(GammaTransportTest, APointSourceOnTheAxisOfAQuadMeshedLeadBodyIsShieldedByItsMesh) {
  const TShieldCase cases[] = {
      {"sphere of radius 2", ShieldFaces({"R"}, {"2"}, {SphereFace("R")}), UniformQuads("2000"), {0, 0, 0}},
      {"cone of radius 1 and height 2",
       ShieldFaces({"R", "H"}, {"1", "2"},
                   {{"R*(1-L[1])*cos(2*Pi*L[2])", "-R*(1-L[1])*sin(2*Pi*L[2])", "H*L[1]"},
                    {"R*L[1]*cos(2*Pi*L[2])", "-R*L[1]*sin(2*Pi*L[2])", "0"}}),
       UniformQuads("2000"), {0, 0, 0.5}},
      {"full cylinder of radius 1 and height 2", ShieldCylinder({"0", "1", "2"}), UniformQuads("400"), {0, 0, 1}},
  };
  for (const TShieldCase& c : cases) ExpectShielded(c, 100000);
}

// No mesh command gives a body that photons pass unseen: what the zero-curvature command cannot
// mesh is refused at set-up, what it meshes shields; a mesh of elements without area is refused.
TEST_F(GammaTransportTest, EveryMeshCommandGivesABodyThatShieldsOrIsRefused) {
  const TStringVectorArray torus{{"(T+A*cos(2*Pi*L[2]))*cos(2*Pi*L[1])", "(T+A*cos(2*Pi*L[2]))*sin(2*Pi*L[1])",
                                  "A*sin(2*Pi*L[2])"}};
  // The first coordinate runs around the axis, so the corners of each face meet in pairs.
  const TStringVectorArray coneAround{{"R*(1-L[2])*cos(2*Pi*L[1])", "R*(1-L[2])*sin(2*Pi*L[1])", "H*L[2]"},
                                      {"R*L[2]*cos(2*Pi*L[1])", "R*L[2]*sin(2*Pi*L[1])", "0"}};
  const auto shell = ShieldFaces({"Rout", "Rin"}, {"2", "1"}, {SphereFace("Rout"), SphereFace("Rin", false)});
  // The wall's first coordinate runs around, the top's second and the bottom's first, all turned out.
  const TStringVectorArray cylinder{{"R*cos(2*Pi*L[1])", "R*sin(2*Pi*L[1])", "H*L[2]"},
                                    {"R*L[1]*cos(2*Pi*L[2])", "R*L[1]*sin(2*Pi*L[2])", "H"},
                                    {"R*L[2]*cos(2*Pi*L[1])", "R*L[2]*sin(2*Pi*L[1])", "0"}};
  const TShieldCase cases[] = {
      {"sphere, zero curvature", ShieldFaces({"R"}, {"2"}, {SphereFace("R")}), ZeroCurvatureQuads("12"), {0, 0, 0},
       "has no boundary elements"},
      {"torus, zero curvature", ShieldFaces({"T", "A"}, {"2", "0.5"}, torus), ZeroCurvatureQuads("12"), {2, 0, 0},
       "has no boundary elements"},
      {"two-sphere shell, zero curvature", ShieldFaces({"Rout", "Rin"}, {"2", "1"}, {SphereFace("Rout"), SphereFace("Rin", false)}),
       ZeroCurvatureQuads("12"), {0, 0, 0}, "has no boundary elements"},
      {"cone around its axis, zero curvature", ShieldFaces({"R", "H"}, {"1", "2"}, coneAround),
       ZeroCurvatureQuads("12"), {0, 0, 0.5}},
      {"sphere, one division around", ShieldFaces({"R"}, {"2"}, {SphereFace("R")}), DividedQuads("8", "1"), {0, 0, 0},
       "is not covered by its elements"},
      // A face meshed as lines inside a solid whose other faces cover most of its area.
      {"shell with its cavity meshed 1 x 8", shell, FacesDividedQuads({{"12", "12"}, {"1", "8"}}), {0, 1.5, 0},
       "is not covered by its elements"},
      {"shell with its cavity meshed 8 x 1", shell, FacesDividedQuads({{"12", "12"}, {"8", "1"}}), {0, 1.5, 0},
       "is not covered by its elements"},
      // Two divisions around fold a face flat onto itself.
      {"sphere, two divisions around", ShieldFaces({"R"}, {"2"}, {SphereFace("R")}), DividedQuads("20", "2"), {0, 0, 0},
       "has too few divisions around"},
      {"torus, two divisions around", ShieldFaces({"T", "A"}, {"2", "0.5"}, torus), DividedQuads("20", "2"), {2, 0, 0},
       "has too few divisions around"},
      {"cylinder whose wall is divided unlike its ends", ShieldFaces({"R", "H"}, {"1", "2"}, cylinder),
       FacesDividedQuads({{"8", "2"}, {"3", "6"}, {"6", "3"}}), {0, 0, 1}, "is not closed"},
  };
  for (const TShieldCase& c : cases) ExpectShielded(c, 20000);
}

std::function<TBaseSolid*(TGeometryModel&, std::string&)> ShieldFamily(const char* family, const TStringArray& values) {
  return [=](TGeometryModel& g, std::string& error) {
    return g.CreateCustomParametricSolid("Shield", family, "Lead", values, error);
  };
}

// A sector or shell of full revolution has its two end walls in one place, turned opposite ways:
// they lie inside the body and close nothing off. A zero-curvature mesh of a box or a quarter tube
// puts nodes of one face on the straight sides of another face's elements, and that closes it too.
TEST_F(GammaTransportTest, FullRevolutionSectorsAndZeroCurvatureMeshesShieldAsTheirOwnPolyhedra) {
  const auto hemisphere = ShieldFamily("TNativeSphericalSector", {"0", "2", "0", "2*Pi", "0", "Pi/2"});
  const auto shell = ShieldFamily("TNativeSphericalSector", {"1", "2", "0", "2*Pi", "0", "Pi"});
  const auto tube = ShieldFamily("TParametricCylindricalSector", {"1", "2", "0", "2*Pi", "2"});
  const auto box = ShieldFamily("TParametricParallelepiped", {"1", "2", "3"});
  const auto quarterTube = ShieldFamily("TParametricCylindricalSector", {"1", "3", "0", "Pi/2", "2"});
  const TShieldCase cases[] = {
      {"hemisphere, uniform triangles", hemisphere, Uniform("Triangle", "1000"), {0.4, 0.3, 0.5}},
      {"hemisphere, 8 divisions", hemisphere, Divided("Quad", "8", "8"), {0.4, 0.3, 0.5}},
      {"spherical shell, uniform quads", shell, Uniform("Quad", "1000"), {0.3, -1.2, 0.5}},
      {"tube as a sector, uniform triangles", tube, Uniform("Triangle", "1000"), {0.3, -1.2, 0.5}},
      {"box, zero curvature quads", box, ZeroCurvature("Quad", "8"), {0.5, 1, 1.5}},
      {"box, zero curvature triangles", box, ZeroCurvature("Triangle", "8"), {0.5, 1, 1.5}},
      {"quarter tube, zero curvature quads", quarterTube, ZeroCurvature("Quad", "8"), {1.4, 1.4, 1}},
      {"quarter tube, zero curvature triangles", quarterTube, ZeroCurvature("Triangle", "8"), {1.4, 1.4, 1}},
  };
  for (const TShieldCase& c : cases) ExpectShielded(c, 20000, 5000);
}

// The faces of a ball about c, turned out.
TStringVectorArray BallFaces(const TVector& c, const std::string& r) {
  const auto at = [&](std::size_t k) { return std::to_string(c[k]) + "+"; };
  return {{at(0) + r + "*sin(Pi*L[1])*cos(2*Pi*L[2])", at(1) + r + "*sin(Pi*L[1])*sin(2*Pi*L[2])",
           at(2) + r + "*cos(Pi*L[1])"}};
}

// The faces of the box from lo to lo + w, turned out (opposite faces swap their coordinates).
TStringVectorArray BoxFaces(const TVector& lo, const TVector& w) {
  const auto x = [&](std::size_t k, const std::string& t) {
    return std::to_string(lo[k]) + "+" + std::to_string(w[k]) + "*" + t;
  };
  return {{x(0, "0"), x(1, "L[2]"), x(2, "L[1]")}, {x(0, "1"), x(1, "L[1]"), x(2, "L[2]")},
          {x(0, "L[1]"), x(1, "0"), x(2, "L[2]")}, {x(0, "L[2]"), x(1, "1"), x(2, "L[1]")},
          {x(0, "L[2]"), x(1, "L[1]"), x(2, "0")}, {x(0, "L[1]"), x(1, "L[2]"), x(2, "1")}};
}

// One solid of a scene, in the order they are made; the detector's material is NaI.
struct TBody {
  const char* name;
  const char* material;
  TStringVectorArray faces;
  bool detector = false;
};

// Bodies may touch but not overlap: the engine takes a photon to be in the first body whose
// inside answers, so which of two overlapping bodies it is in would depend on the order they were
// made in. The set-up refuses them, naming both; a source's own solid inside a body is no body.
TEST_F(GammaTransportTest, BodiesThatOverlapAreRefusedNamingBothAndBodiesThatTouchAlongAFaceSolve) {
  const TVector origin{0, 0, 0};
  const TBody farDetector{"Det", "NaI", BoxFaces({50, 0, 0}, {1, 1, 1}), true};
  struct TCase {
    const char* what;
    std::vector<TBody> bodies;
    TVector source;
    std::array<const char*, 2> overlapping{};  // none: solved
    // Whether the uncollided count is compared with the first two bodies' polyhedra, which
    // overlap by the depth of their chords where they touch along a curved face.
    bool counted = true;
  };
  TStringVectorArray waterShell = BallFaces(origin, "3");
  waterShell.push_back({"sin(Pi*L[1])*cos(2*Pi*L[2])", "-sin(Pi*L[1])*sin(2*Pi*L[2])", "cos(Pi*L[1])"});
  const TCase cases[] = {
      {"lead ball in a water ball, water made last",
       {{"Lead", "Lead", BallFaces(origin, "1")}, {"Water", "Water", BallFaces(origin, "3")}, farDetector},
       origin,
       {"Lead", "Water"}},
      {"lead ball in a water ball, lead made last",
       {{"Water", "Water", BallFaces(origin, "3")}, {"Lead", "Lead", BallFaces(origin, "1")}, farDetector},
       origin,
       {"Water", "Lead"}},
      {"two boxes crossing",
       {{"Lead", "Lead", BoxFaces({0, 0, 0}, {2, 2, 2})}, {"Water", "Water", BoxFaces({1, 0.5, 0.5}, {2, 1, 1})},
        farDetector},
       {0.5, 1, 1},
       {"Lead", "Water"}},
      {"two boxes in one place",
       {{"Lead", "Lead", BoxFaces({0, 0, 0}, {2, 2, 2})}, {"Water", "Water", BoxFaces({0, 0, 0}, {2, 2, 2})},
        farDetector},
       {1, 1, 1},
       {"Lead", "Water"}},
      {"a detector in a water ball",
       {{"Water", "Water", BallFaces(origin, "3")}, {"Det", "NaI", BoxFaces({1, 0, 0}, {1, 1, 1}), true}},
       {-1, 0, 0},
       {"Water", "Det"}},
      {"two boxes sharing a face",
       {{"Lead", "Lead", BoxFaces({0, 0, 0}, {2, 2, 2})}, {"Water", "Water", BoxFaces({2, 0, 0}, {2, 2, 2})},
        farDetector},
       {1, 1, 1}},
      // The ball's 600 triangles and the cavity's 60 are chords of one sphere cut in their own ways.
      {"a lead ball filling the cavity of a water shell",
       {{"Lead", "Lead", BallFaces(origin, "1")}, {"Water", "Water", waterShell}, farDetector},
       origin,
       {},
       false},
  };
  const long n = 20000;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    AddMaterialTo(*materials, "Lead", 82, 11.35, 0.3958);
    AddMaterialTo(*materials, "Water", 7.42, 1.0, 0.555);
    AddMaterialTo(*materials, "NaI", 49.9, 3.67, 0.427);
    const auto boundary = NewModelOf<TBoundaryModel>();
    boundary->AssignGeometry(geometry.get());
    std::string error;
    const auto make = [&](const TBody& b) {
      TBaseSolid* s = geometry->CreateParametricSolid(b.name, "Cartesian", b.material, {}, {}, b.faces, error);
      EXPECT_NE(s, nullptr) << error;
      geometry->SelectAllBasicObjects(false);
      s->SetSelected(true);
      EXPECT_GT(boundary->CreateSelectedSolidsUniformSurfaceMesh(OneNodeElements, "Triangle", "600", error), 0) << error;
      s->SetSelected(true);
      return s;
    };
    make({"Src", "Lead", BallFaces(c.source, "0.05")});
    ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "662000", error), 1) << error;
    measuring->Sources().back()->SetActivity(1);
    std::vector<TBaseSolid*> solids;
    for (const TBody& b : c.bodies) {
      solids.push_back(make(b));
      if (b.detector) {
        ASSERT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1) << error;
      }
    }
    options.GammaCount = n;
    options.Step = n;
    options.ResultTrajectories = rtNoTrajectories;
    const TBoundaryModelSurfaces surfaces(*boundary);
    // The capture runs on over the cases: this case's lines are those after the earlier ones.
    const std::size_t earlier = capture.Entries().size();
    const bool solved = Solve(surfaces);
    const std::vector<std::string> all = capture.Entries();
    const std::vector<std::string> log(all.begin() + long(earlier), all.end());
    if (c.overlapping[0]) {
      EXPECT_FALSE(solved);
      const std::string both = std::string("Solids ") + c.overlapping[0] + " and " + c.overlapping[1] + " overlap";
      EXPECT_EQ(std::count_if(log.begin(), log.end(),
                              [&](const std::string& e) { return e.find("overlap") != std::string::npos; }),
                1)
          << ::testing::PrintToString(log);
      EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                              [&](const std::string& e) { return e.find(both) != std::string::npos; }))
          << ::testing::PrintToString(log);
      continue;
    }
    ASSERT_TRUE(solved) << ::testing::PrintToString(log);
    ASSERT_EQ(statistic[psSimple], n);
    if (!c.counted) continue;
    // Uncollided through the lead body and then the water body, each as its own polyhedron.
    std::vector<std::vector<double>> triangles;
    for (int k = 0; k < 2; ++k) {
      TBoundaryArray sets;
      boundary->GetBoundariesForSolid(solids[std::size_t(k)], sets);
      triangles.push_back(MeshTriangles(sets));
    }
    const double muLead = EngineMu(662000, 82, 11.35, 0.3958), muWater = EngineMu(662000, 7.42, 1.0, 0.555);
    std::mt19937_64 random(4243);
    std::normal_distribution<double> gauss;
    double p = 0;
    const int directions = 5000;
    const TPathsFromAPoint lead(triangles[0], c.source), water(triangles[1], c.source);
    for (int i = 0; i < directions; ++i) {
      TVector d{gauss(random), gauss(random), gauss(random)};
      const double l = std::sqrt(ScalarProduct(d, d));
      for (double& x : d) x /= l;
      p += std::exp(-muLead * lead.Path(d) - muWater * water.Path(d));
    }
    p /= directions;
    const double expected = double(n) * p, sigma = std::sqrt(double(n) * p * (1 - p));
    EXPECT_NEAR(double(n - statistic[psInteracted]), expected, 4 * sigma) << "p = " << p;
  }
}

// The length of the path from p along the unit direction d inside the box from lo to hi, in closed
// form: the stretch of the ray that lies between each pair of its planes.
double PathInsideBox(const TVector& lo, const TVector& hi, const TVector& p, const TVector& d) {
  double from = 0, to = std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < 3; ++k) {
    if (d[k] == 0) {
      if (p[k] < lo[k] || p[k] > hi[k]) return 0;
      continue;
    }
    const double a = (lo[k] - p[k]) / d[k], b = (hi[k] - p[k]) / d[k];
    from = std::max(from, std::min(a, b));
    to = std::min(to, std::max(a, b));
  }
  return to > from ? to - from : 0;
}

// Two boxes that touch along a face are one pair the set-up accepts, whichever was made first, and
// the engine is asked which body holds a point newest first: a source in one of them, or on the face
// they share, counts the same made either way round, as the boxes' own paths say. Each box is meshed
// in its own way, so the meshes of the shared face do not match.
TEST_F(GammaTransportTest, ASourceInTwoTouchingBodiesCountsTheSameWhicheverWasMadeFirst) {
  struct TBox {
    const char* name;
    const char* material;
    TVector lo, size;
    const char* unit;
    const char* count;
  };
  struct TCase {
    const char* what;
    std::array<TBox, 2> boxes;
    TVector source;
  };
  const TBox lead{"Lower", "Lead", {0, 0, 0}, {2, 2, 2}, "Triangle", "600"};
  const TBox leadBeside{"Beside", "Lead", {2, 0, 0}, {2, 2, 2}, "Quad", "300"};
  // Resting on the lower box's top, reaching beyond it on one side.
  const TBox waterOnTop{"Upper", "Water", {0.5, -0.5, 2}, {2, 2, 1.5}, "Quad", "300"};
  const TCase cases[] = {
      {"lead box beside a lead box, source in the first", {lead, leadBeside}, {1, 1, 1}},
      {"water box on a lead box, source in the lead", {lead, waterOnTop}, {1.2, 0.8, 1.6}},
      {"water box on a lead box, source in the water", {lead, waterOnTop}, {1.2, 0.3, 2.4}},
      {"water box on a lead box, source on the face they share", {lead, waterOnTop}, {1.2, 0.8, 2}},
  };
  const double muLead = EngineMu(662000, 82, 11.35, 0.3958), muWater = EngineMu(662000, 7.42, 1.0, 0.555);
  const long n = 20000;
  for (const TCase& c : cases) {
    // The share that leaves uncollided, over directions spread evenly at random.
    std::mt19937_64 random(4244);
    std::normal_distribution<double> gauss;
    double p = 0;
    const int directions = 200000;
    for (int i = 0; i < directions; ++i) {
      TVector d{gauss(random), gauss(random), gauss(random)};
      const double l = std::sqrt(ScalarProduct(d, d));
      for (double& x : d) x /= l;
      double attenuation = 0;
      for (const TBox& b : c.boxes)
        attenuation += (std::string(b.material) == "Lead" ? muLead : muWater) *
                       PathInsideBox(b.lo, VectorSum(b.lo, b.size), c.source, d);
      p += std::exp(-attenuation);
    }
    p /= directions;
    const double expected = double(n) * p, sigma = std::sqrt(double(n) * p * (1 - p));

    std::array<double, 2> uncollided{};
    for (const bool firstMadeFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (firstMadeFirst ? "" : ", made the other way round"));
      SetUp();
      AddMaterialTo(*materials, "Lead", 82, 11.35, 0.3958);
      AddMaterialTo(*materials, "Water", 7.42, 1.0, 0.555);
      AddMaterialTo(*materials, "NaI", 49.9, 3.67, 0.427);
      const auto boundary = NewModelOf<TBoundaryModel>();
      boundary->AssignGeometry(geometry.get());
      std::string error;
      const auto make = [&](const char* name, const char* material, const TStringVectorArray& faces, const char* unit,
                            const char* count) {
        TBaseSolid* s = geometry->CreateParametricSolid(name, "Cartesian", material, {}, {}, faces, error);
        EXPECT_NE(s, nullptr) << error;
        geometry->SelectAllBasicObjects(false);
        s->SetSelected(true);
        EXPECT_GT(boundary->CreateSelectedSolidsUniformSurfaceMesh(OneNodeElements, unit, count, error), 0) << error;
        s->SetSelected(true);
        return s;
      };
      make("Src", "Lead", BallFaces(c.source, "0.05"), "Triangle", "200");
      ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "662000", error), 1) << error;
      measuring->Sources().back()->SetActivity(1);
      for (std::size_t k = 0; k < 2; ++k) {
        const TBox& b = c.boxes[firstMadeFirst ? k : 1 - k];
        make(b.name, b.material, BoxFaces(b.lo, b.size), b.unit, b.count);
      }
      make("Det", "NaI", BoxFaces({50, 0, 0}, {1, 1, 1}), "Quad", "60");
      ASSERT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1) << error;
      options.GammaCount = n;
      options.Step = n;
      options.ResultTrajectories = rtNoTrajectories;
      const TBoundaryModelSurfaces surfaces(*boundary);
      ASSERT_TRUE(Solve(surfaces)) << ::testing::PrintToString(capture.Entries());
      ASSERT_EQ(statistic[psSimple], n);
      uncollided[firstMadeFirst ? 0 : 1] = double(n - statistic[psInteracted]);
      EXPECT_NEAR(uncollided[firstMadeFirst ? 0 : 1], expected, 4 * sigma) << "p = " << p;
    }
    EXPECT_NEAR(uncollided[0], uncollided[1], 4 * std::sqrt(2.0) * sigma) << c.what;
  }
}

// A lead body in the cavity of a water body, the cavity's face meshed far more coarsely than the
// lead's: its chords reach into the lead body by up to their sag. A point source inside the lead,
// near the middle of a cavity element, lies in both polyhedra; it starts in the lead, which its own
// faces hold, made either way round: its photons cross the lead's polyhedron from the source and
// then the water's from where they left the lead. A detector in the water's place does not refuse it.
TEST_F(GammaTransportTest, ASourceInTheSagOfACavitysChordsStartsInTheBodyItsOwnFacesHold) {
  using TMake = std::function<TBaseSolid*(TGeometryModel&, const std::string&, const std::string&, std::string&)>;
  const auto family = [](const char* name, const TStringArray& values) -> TMake {
    return [=](TGeometryModel& g, const std::string& solid, const std::string& material, std::string& error) {
      return g.CreateCustomParametricSolid(solid, name, material, values, error);
    };
  };
  const auto formula = [](const TStringVectorArray& faces) -> TMake {
    return [=](TGeometryModel& g, const std::string& solid, const std::string& material, std::string& error) {
      return g.CreateParametricSolid(solid, "Cartesian", material, {}, {}, faces, error);
    };
  };
  struct TPart {
    TMake make;
    std::function<void(TBoundaryModel&, TBaseSolid&)> mesh;
  };
  struct TCase {
    const char* what;
    TPart lead, water;
    TVector source;
  };
  // A direction of the given polar and azimuthal angles in degrees, scaled to r.
  const auto at = [](double r, double polar, double azimuth) {
    const double t = polar * std::numbers::pi / 180, f = azimuth * std::numbers::pi / 180;
    return TVector{r * std::sin(t) * std::cos(f), r * std::sin(t) * std::sin(f), r * std::cos(t)};
  };
  TStringVectorArray cavity = BallFaces({0, 0, 0}, "3");
  cavity.push_back(SphereFace("1", false));
  const TVector inRod = at(0.98, 90, 22.5);
  const TCase cases[] = {
      // The cavity's element between the polar angles 60 and 90 degrees and the azimuths 0 and 60.
      {"native spherical sector ball 20 x 20 in a native shell 6 x 6",
       {family("TNativeSphericalSector", {"0", "1", "0", "2*Pi", "0", "Pi"}), DividedQuads("20", "20")},
       {family("TNativeSphericalSector", {"1", "3", "0", "2*Pi", "0", "Pi"}), DividedQuads("6", "6")},
       at(0.97, 75, 30)},
      // The cavity's element between the polar angles 3 Pi / 7 and 4 Pi / 7 and the azimuths 0 and 36.
      {"formula ball 24 x 48 in a formula cavity 7 x 10",
       {formula(BallFaces({0, 0, 0}, "1")), DividedQuads("24", "48")},
       {formula(cavity), DividedQuads("7", "10")}, at(0.99, 90, 18)},
      // The bore's element between the azimuths 0 and 45, half way up.
      {"lead rod 32 around in a water tube whose bore has 8",
       {family("TParametricCylindricalSector", {"0", "1", "0", "2*Pi", "20"}),
        FacesDividedQuads({{"4", "4"}, {"32", "4"}, {"4", "32"}, {"4", "32"}, {"4", "4"}, {"4", "4"}})},
       {family("TParametricCylindricalSector", {"1", "2", "0", "2*Pi", "20"}),
        FacesDividedQuads({{"8", "4"}, {"8", "4"}, {"2", "8"}, {"2", "8"}, {"2", "4"}, {"2", "4"}})},
       {inRod[0], inRod[1], 10}},
  };
  const double muLead = EngineMu(662000, 82, 11.35, 0.3958), muWater = EngineMu(662000, 7.42, 1.0, 0.555);
  const long n = 20000;
  for (const TCase& c : cases) {
    std::array<double, 2> uncollided{};
    double p = 0, sigma = 0;
    for (const bool leadFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (leadFirst ? ", lead made first" : ", water made first"));
      SetUp();
      AddMaterialTo(*materials, "Lead", 82, 11.35, 0.3958);
      AddMaterialTo(*materials, "Water", 7.42, 1.0, 0.555);
      AddMaterialTo(*materials, "NaI", 49.9, 3.67, 0.427);
      const auto boundary = NewModelOf<TBoundaryModel>();
      boundary->AssignGeometry(geometry.get());
      std::string error;
      const auto make = [&](const TPart& part, const std::string& name, const std::string& material) {
        TBaseSolid* s = part.make(*geometry, name, material, error);
        EXPECT_NE(s, nullptr) << error;
        if (!s) return s;
        geometry->SelectAllBasicObjects(false);
        s->SetSelected(true);
        part.mesh(*boundary, *s);
        s->SetSelected(true);
        return s;
      };
      ASSERT_NE(make({formula(BallFaces(c.source, "0.005")), DividedQuads("4", "8")}, "Src", "Lead"), nullptr);
      ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "662000", error), 1) << error;
      measuring->Sources().back()->SetActivity(1);
      // The lead's solid first in solids, whichever is made first.
      std::array<TBaseSolid*, 2> solids{};
      for (const bool lead : {leadFirst, !leadFirst}) {
        solids[lead ? 0 : 1] = lead ? make(c.lead, "Lead", "Lead") : make(c.water, "Water", "Water");
        ASSERT_NE(solids[lead ? 0 : 1], nullptr);
      }
      ASSERT_NE(make({formula(BoxFaces({50, 0, 0}, {1, 1, 1})), DividedQuads("2", "2")}, "Det", "NaI"), nullptr);
      ASSERT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1) << error;
      options.GammaCount = n;
      options.Step = n;
      options.ResultTrajectories = rtNoTrajectories;
      const TBoundaryModelSurfaces surfaces(*boundary);
      const std::size_t earlier = capture.Entries().size();
      const bool solved = Solve(surfaces);
      const std::vector<std::string> all = capture.Entries();
      ASSERT_TRUE(solved) << ::testing::PrintToString(std::vector<std::string>(all.begin() + long(earlier), all.end()));
      ASSERT_EQ(statistic[psSimple], n);
      uncollided[leadFirst ? 0 : 1] = double(n - statistic[psInteracted]);

      // The meshes are the same made either way round: the share that leaves uncollided is taken
      // once, over directions spread evenly at random.
      if (leadFirst) {
      std::array<std::vector<double>, 2> triangles;
      for (std::size_t k = 0; k < 2; ++k) {
        TBoundaryArray sets;
        boundary->GetBoundariesForSolid(solids[k], sets);
        triangles[k] = MeshTriangles(sets);
      }
      std::mt19937_64 random(4245);
      std::normal_distribution<double> gauss;
      const int directions = 30000;
      const TPathsFromAPoint leadPaths(triangles[0], c.source);
      for (int i = 0; i < directions; ++i) {
        TVector d{gauss(random), gauss(random), gauss(random)};
        const double l = std::sqrt(ScalarProduct(d, d));
        for (double& x : d) x /= l;
        const double lead = leadPaths.Path(d);
        const double water = PathInsideMesh(triangles[1], VectorSum(c.source, ScaledVector(d, lead)), d);
        p += std::exp(-muLead * lead - muWater * water);
      }
      p /= directions;
      }
      const double expected = double(n) * p;
      sigma = std::sqrt(double(n) * p * (1 - p));
      EXPECT_NEAR(uncollided[leadFirst ? 0 : 1], expected, 4 * sigma) << "p = " << p;
    }
    EXPECT_NEAR(uncollided[0], uncollided[1], 4 * std::sqrt(2.0) * sigma) << c.what;
  }

  // The same rod standing in the well of a sodium iodide detector: a source inside the rod is
  // accepted, though it lies in the chords of the well; one inside the detector's own body, just
  // beyond the well's face, is refused.
  for (const double r : {0.98, 1.02}) {
    SCOPED_TRACE("source at the radius " + std::to_string(r));
    SetUp();
    AddMaterialTo(*materials, "Lead", 82, 11.35, 0.3958);
    AddMaterialTo(*materials, "NaI", 49.9, 3.67, 0.427);
    const auto boundary = NewModelOf<TBoundaryModel>();
    boundary->AssignGeometry(geometry.get());
    std::string error;
    const auto make = [&](const TMake& how, const std::function<void(TBoundaryModel&, TBaseSolid&)>& mesh,
                          const std::string& name, const std::string& material) {
      TBaseSolid* s = how(*geometry, name, material, error);
      EXPECT_NE(s, nullptr) << error;
      if (!s) return s;
      geometry->SelectAllBasicObjects(false);
      s->SetSelected(true);
      mesh(*boundary, *s);
      s->SetSelected(true);
      return s;
    };
    const TVector source = at(r, 90, 22.5);
    ASSERT_NE(make(formula(BallFaces({source[0], source[1], 10}, "0.005")), DividedQuads("4", "8"), "Src", "Lead"), nullptr);
    ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "662000", error), 1) << error;
    ASSERT_NE(make(cases[2].lead.make, cases[2].lead.mesh, "Rod", "Lead"), nullptr);
    ASSERT_NE(make(cases[2].water.make, cases[2].water.mesh, "Well", "NaI"), nullptr);
    ASSERT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1) << error;
    const TBoundaryModelSurfaces surfaces(*boundary);
    const std::size_t earlier = capture.Entries().size();
    const bool accepted = solver->PreSolve(geometry.get(), materials.get(), &surfaces, measuring.get());
    const std::vector<std::string> all = capture.Entries();
    const std::vector<std::string> log(all.begin() + long(earlier), all.end());
    const auto refused = std::count_if(log.begin(), log.end(), [](const std::string& e) {
      return e.find("lies inside the DETECTOR solid Well: a photon cannot start in a detector") != std::string::npos;
    });
    EXPECT_EQ(accepted, r < 1) << ::testing::PrintToString(log);
    EXPECT_EQ(refused, r < 1 ? 0 : 1) << ::testing::PrintToString(log);
  }
}

// A full cylinder meshed by equal divisions, its faces on the axis too: closed for every count,
// and it shields a source on its axis.
TEST_F(GammaTransportTest, AFullCylinderMeshedByAnyEqualDivisionsShieldsItsSource) {
  // The path from the axis varies little with the direction: a few thousand of them average it
  // well inside the spread of 10^4 histories.
  for (const char* d : {"2", "3", "5", "6", "10", "12"}) {
    SCOPED_TRACE(std::string("divisions ") + d);
    ExpectShielded({"full cylinder", ShieldCylinder({"0", "1", "2"}), DividedQuads(d, d), {0, 0, 1}}, 10000, 5000);
  }
}

// Bodies whose faces were drawn some in, some out, as a user draws them, shield a source at their
// centre as the body they close: a unit cube of six two-line surfaces, each between two parallel
// edges drawn the same way (three faces turn in), and a cylinder whose top disc is its bottom one
// lifted (it looks in). Each is transported as its own polyhedron says; faces that no turning makes
// agree are refused, named.
TEST_F(GammaTransportTest, ABodyWithFacesTurnedInShieldsAsTheBodyItCloses) {
  const auto twoLineCube = [](TGeometryModel& g, std::string& error) -> TBaseSolid* {
    const auto point = [&](int x, int y, int z) {
      const std::string name = "P" + std::to_string(x) + std::to_string(y) + std::to_string(z);
      g.CreatePoint(name, std::to_string(x), std::to_string(y), std::to_string(z), "Cartesian", error);
      return name;
    };
    const auto line = [&](const std::string& a, const std::string& b) {
      g.CreateStraightLine(a + b, a, b, "Cartesian", error);
      return a + b;
    };
    // The edges along x and along y, each from its lower end to its upper one.
    const auto alongX = [&](int y, int z) { return line(point(0, y, z), point(1, y, z)); };
    const auto alongY = [&](int x, int z) { return line(point(x, 0, z), point(x, 1, z)); };
    const std::vector<std::pair<std::string, std::string>> pairs{
        {alongX(0, 0), alongX(1, 0)}, {alongX(0, 1), alongX(1, 1)}, {alongX(0, 0), alongX(0, 1)},
        {alongX(1, 0), alongX(1, 1)}, {alongY(0, 0), alongY(0, 1)}, {alongY(1, 0), alongY(1, 1)}};
    std::vector<TBaseSurface*> faces;
    for (const auto& [a, b] : pairs)
      if (TBaseSurface* f = g.CreateTwoLineSurface("F" + a + b, a, b, "Cartesian", error)) faces.push_back(f);
    if (faces.size() != 6) return nullptr;
    g.SelectAllBasicObjects(false);
    for (TBaseSurface* f : faces) f->SetSelected(true);
    return g.CreateSolid("Shield", "Lead", error);
  };
  // A figure-eight Klein bottle in two halves, glued straight at one edge and flipped at the
  // other: no turning makes its faces agree. Made as a file would bring it, past the creation
  // check, it is refused at set-up.
  const auto kleinBottle = [](TGeometryModel& g, std::string&) -> TBaseSolid* {
    const auto half = [](const std::string& angle) {
      const std::string t = "(" + angle + ")", v = "(2*Pi*L[2])";
      const std::string ring = "(2+cos(" + t + "/2)*sin(" + v + ")-sin(" + t + "/2)*sin(2*" + v + "))";
      return TStringVector{ring + "*cos(" + t + ")", ring + "*sin(" + t + ")",
                           "sin(" + t + "/2)*sin(" + v + ")+cos(" + t + "/2)*sin(2*" + v + ")"};
    };
    auto* solid = NewGeomObject<TParametricSolid>(nullptr, TStringArray{}, TStringArray{},
                                                  TStringVectorArray{half("Pi*L[1]"), half("Pi+Pi*L[1]")});
    solid->SetName("Shield");
    solid->SetMaterialName("Lead");
    g.AddObject(solid);
    return solid;
  };
  const TShieldCase cases[] = {
      {"Klein bottle", kleinBottle, UniformQuads("600"), {2, 0, 0}, "do not agree in orientation"},
      {"unit cube of two-line surfaces", twoLineCube, UniformQuads("600"), {0.5, 0.5, 0.5}},
      {"cylinder with its top disc turned in",
       ShieldFaces({"R", "H"}, {"1", "2"},
                   {{"R*cos(2*Pi*L[1])", "R*sin(2*Pi*L[1])", "H*L[2]"},
                    {"R*L[1]*cos(2*Pi*L[2])", "-R*L[1]*sin(2*Pi*L[2])", "0"},
                    {"R*L[1]*cos(2*Pi*L[2])", "-R*L[1]*sin(2*Pi*L[2])", "H"}}),
       UniformQuads("600"), {0, 0, 1}},
  };
  for (const TShieldCase& c : cases) ExpectShielded(c, 20000);
}

// The closed ball of radius r about c, its distances from the sphere in closed form: entering
// distance from outside, minus the leaving distance from inside, NaN when the ray misses.
class TBallBoundary : public TGammaBoundary {
 public:
  TBallBoundary(TFloat radius, TVector centre) : fRadius(radius), fCentre(centre) {}
  bool PointInside(const TVector& p) const override { return Offset(p) <= fRadius * fRadius; }
  bool PointInsidePrecise(const TVector& p) const override { return Offset(p) < fRadius * fRadius; }
  TFloat DistanceFrom(const TVector& p, const TVector& d, TVector& crossing) const override {
    const TVector q = VectorDifference(p, fCentre);
    const TFloat b = ScalarProduct(q, d), c = ScalarProduct(q, q) - fRadius * fRadius;
    const TFloat disc = b * b - c;
    if (disc < 0) return NaN;
    const TFloat near = -b - std::sqrt(disc), far = -b + std::sqrt(disc);
    const TFloat t = c > 0 ? (near > 0 ? near : NaN) : (far > 0 ? -far : NaN);
    if (std::isnan(t)) return NaN;
    for (std::size_t k = 0; k < 3; ++k) crossing[k] = p[k] + std::fabs(t) * d[k];
    return t;
  }

 private:
  TFloat Offset(const TVector& p) const {
    const TVector q = VectorDifference(p, fCentre);
    return ScalarProduct(q, q);
  }
  TFloat fRadius;
  TVector fCentre;
};

// A point source on a ball of radius 0.5 (one formula face, whose face midpoint lies on the ball's
// surface) at the centre of a lead sphere of radius 2: every photon has 2 cm of lead to cross, so
// exp(-2 mu) of them leave uncollided. Emitted from the face midpoint (-0.5, 0, 0) they would be
// 7.7 % more.
TEST_F(GammaTransportTest, APointSourceOnABallEmitsFromTheBallsCentre) {
  AddMaterialTo(*materials, "Lead", 82, 11.35, 0.3958);
  AddMaterialTo(*materials, "NaI", 49.9, 3.67, 0.427);
  const auto ball = [&](const std::string& name, const std::string& radius) {
    std::string error;
    TBaseSolid* s = geometry->CreateParametricSolid(
        name, "Cartesian", "Lead", {"r"}, {radius},
        {{"r*sin(Pi*L[1])*cos(2*Pi*L[2])", "r*sin(Pi*L[1])*sin(2*Pi*L[2])", "r*cos(Pi*L[1])"}}, error);
    EXPECT_NE(s, nullptr) << error;
    return s;
  };
  TBaseSolid* src = ball("Src", "0.5");
  ASSERT_NE(src, nullptr);
  geometry->SelectAllBasicObjects(false);
  src->SetSelected(true);
  std::string error;
  ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "662000", error), 1) << error;
  measuring->Sources().back()->SetActivity(1);
  ASSERT_NE(ball("Shield", "2"), nullptr);
  Detector("Det");

  struct TShieldSurfaces : TCubeSurfaces {
    std::unique_ptr<TGammaBoundary> MakeBoundary(const TBaseSolid* solid) const override {
      if (solid->Name() == "Shield") return std::make_unique<TBallBoundary>(2.0, ZeroVector);
      return TCubeSurfaces::MakeBoundary(solid);
    }
  } surfaces;
  surfaces.shift["Det"] = {50, 0, 0};
  const long n = 100000;
  options.GammaCount = n;
  options.Step = 50000;
  options.ResultTrajectories = rtNoTrajectories;
  ASSERT_TRUE(Solve(surfaces)) << ::testing::PrintToString(capture.Entries());
  ASSERT_EQ(statistic[psSimple], n);

  const double p = std::exp(-2 * EngineMu(662000, 82, 11.35, 0.3958));
  const double expected = n * p, sigma = std::sqrt(n * p * (1 - p));
  EXPECT_NEAR(double(n - statistic[psInteracted]), expected, 4 * sigma) << "p = " << p;
}

// A point source on a ball made as a native spherical sector, moved to (-5, 0, 0), emits from the
// ball's centre: a detector cube of side 4 whose near face lies 2 from it takes the share of the
// directions that face subtends. Nothing else is in the way (the ball is of vacuum and no body).
TEST_F(GammaTransportTest, APointSourceOnANativeBallEmitsFromTheBallsCentre) {
  AddMaterialTo(*materials, "NaI", 49.9, 3.67, 0.427);
  AddVacuumTo(*materials, "Vacuum");
  auto* system = NewObject<TSphericalSystem>();
  system->SetTranslation({-5, 0, 0});
  auto* ball = NewGeomObject<TNativeSphericalSector>(system, TStringArray{"0", "1", "0", "2*Pi", "0", "Pi"});
  Free(system);
  ball->SetName("Src");
  ball->SetMaterialName("Vacuum");
  geometry->AddObject(ball);
  geometry->SelectAllBasicObjects(false);
  ball->SetSelected(true);
  std::string error;
  ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "662000", error), 1) << error;
  measuring->Sources().back()->SetActivity(1);
  Detector("Det");
  // The model's cube has its centre at (1, 1, 1); its surface is the cube of side 4 about (-1, 0, 0).
  TCubeSurfaces surfaces;
  surfaces.half["Det"] = 2;
  surfaces.shift["Det"] = {-2, -1, -1};
  const double h = 2, d = 2;
  const double seen = 4 * std::atan(h * h / (d * std::sqrt(d * d + 2 * h * h))) / (4 * std::numbers::pi);
  const long n = 20000;
  options.GammaCount = n;
  options.Step = n;
  options.ResultTrajectories = rtNoTrajectories;
  ASSERT_TRUE(solver->PreSolve(geometry.get(), materials.get(), &surfaces, measuring.get()))
      << ::testing::PrintToString(capture.Entries());
  ASSERT_TRUE(solver->Solve(options, geometry.get(), nullptr, results.get(), statistic));
  const std::int32_t id = measuring->Detectors().front()->ID();
  std::vector<std::int32_t> field(std::size_t(::GETGAMMASPECTRUMCOUNT(id)), 0);
  ASSERT_EQ(field.size(), 100u);
  ::GETGAMMAFIELD(id, field.data());
  ASSERT_TRUE(solver->PostSolve(statistic, true));
  ASSERT_EQ(statistic[psSimple], n);
  const double expected = double(n) * seen, sigma = std::sqrt(double(n) * seen * (1 - seen));
  EXPECT_NEAR(field[66], expected, 4 * sigma);
}

// Two lines on one solid, 662 keV of activity 1 and 356 keV of activity 0.5: each is a source of
// the engine, so each line enters a detector beside the solid as the solid angle of the detector's
// near face and the line's share of the activity say. Nothing else is in the way (the source's
// vacuum cube is no body), so every photon entering the detector counts at its line's energy.
TEST_F(GammaTransportTest, TwoSourcesOnOneSolidEachReachTheDetectorByTheirActivity) {
  AddMaterialTo(*materials, "NaI", 49.9, 3.67, 0.427);
  AddVacuumTo(*materials, "Vacuum");
  Source("Src", "Vacuum");
  geometry->SelectAllBasics(TGeomBasic::gbSolid, true);
  std::string error;
  ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "356000", error), 1) << error;
  measuring->Sources().back()->SetActivity(0.5);
  Detector("Det");
  // The detector's near face, a square of side 2, lies 1.5 cm from the source and faces it.
  TCubeSurfaces surfaces;
  surfaces.shift["Det"] = {2.5, 0, 0};
  const double h = 1, d = 1.5;
  const double seen = 4 * std::atan(h * h / (d * std::sqrt(d * d + 2 * h * h))) / (4 * std::numbers::pi);
  const long n = 20000;
  options.GammaCount = n;
  options.Step = n;
  options.ResultTrajectories = rtNoTrajectories;
  ASSERT_TRUE(solver->PreSolve(geometry.get(), materials.get(), &surfaces, measuring.get()))
      << ::testing::PrintToString(capture.Entries());
  ASSERT_TRUE(solver->Solve(options, geometry.get(), nullptr, results.get(), statistic));
  const std::int32_t id = measuring->Detectors().front()->ID();
  std::vector<std::int32_t> field(std::size_t(::GETGAMMASPECTRUMCOUNT(id)), 0);
  ASSERT_EQ(field.size(), 100u);
  ::GETGAMMAFIELD(id, field.data());
  ASSERT_TRUE(solver->PostSolve(statistic, true));
  ASSERT_EQ(statistic[psSimple], n);

  struct Line {
    std::size_t bin;
    double share;
  };
  for (const Line line : {Line{66, 1 / 1.5}, Line{35, 0.5 / 1.5}}) {
    const double p = line.share * seen;
    const double expected = double(n) * p, sigma = std::sqrt(double(n) * p * (1 - p));
    EXPECT_NEAR(field[line.bin], expected, 4 * sigma) << "the line in bin " << line.bin;
  }
  EXPECT_EQ(std::accumulate(field.begin(), field.end(), 0), field[66] + field[35]) << "nothing else enters";
}

// Several detectors on one solid are one body to the photons: each detector gets the spectra that one
// alone there would get. The field of the one line is the share of directions the detector's near
// face subtends.
TEST_F(GammaTransportTest, ThreeDetectorsOnOneSolidEachGetTheCountOfOneAlone) {
  AddMaterialTo(*materials, "NaI", 49.9, 3.67, 0.427);
  AddVacuumTo(*materials, "Vacuum");
  Source("Src", "Vacuum");
  Detector("Det");
  for (int k = 0; k < 2; ++k) {
    geometry->SelectAllBasicObjects(false);
    for (TGeomObject* o : geometry->Objects())
      if (o->Name() == "Det") o->SetSelected(true);
    std::string error;
    ASSERT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1) << error;
  }
  ASSERT_EQ(measuring->DetectorCount(), 3);
  measuring->Detectors()[2]->SetEnergyResulution(3);
  TCubeSurfaces surfaces;
  surfaces.shift["Det"] = {2.5, 0, 0};
  const double h = 1, d = 1.5;
  const double seen = 4 * std::atan(h * h / (d * std::sqrt(d * d + 2 * h * h))) / (4 * std::numbers::pi);
  const long n = 4000;
  options.GammaCount = n;
  options.Step = n;
  options.ResultTrajectories = rtNoTrajectories;
  ASSERT_TRUE(solver->PreSolve(geometry.get(), materials.get(), &surfaces, measuring.get()))
      << ::testing::PrintToString(capture.Entries());
  ASSERT_TRUE(solver->Solve(options, geometry.get(), nullptr, results.get(), statistic));
  std::vector<std::vector<std::int32_t>> fields, deposits;
  for (const TDetector* det : measuring->Detectors()) {
    SCOPED_TRACE(det->Name());
    const std::int32_t count = ::GETGAMMASPECTRUMCOUNT(det->ID());
    ASSERT_EQ(count, 100) << "the engine knows the detector";
    fields.emplace_back(std::size_t(count), 0);
    deposits.emplace_back(std::size_t(count), 0);
    ASSERT_EQ(::GETGAMMAFIELD(det->ID(), fields.back().data()), det->ID());
    ASSERT_EQ(::GETTRUESPECTRUM(det->ID(), deposits.back().data()), det->ID());
  }
  ASSERT_TRUE(solver->PostSolve(statistic, true));
  ASSERT_EQ(statistic[psSimple], n);
  const double expected = double(n) * seen, sigma = std::sqrt(double(n) * seen * (1 - seen));
  const std::vector<std::string> log = capture.Entries();
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(fields[k][66], expected, 4 * sigma) << "detector " << k;
    EXPECT_EQ(fields[k], fields[0]) << "the same photons enter each";
    EXPECT_EQ(deposits[k], deposits[0]) << "the same energy is left in each";
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "Information : Getting gamma data for DETECTOR #" +
                             std::to_string(measuring->Detectors()[k]->ID()) + "..."),
              1)
        << "detector " << k;
  }
  EXPECT_GT(std::accumulate(deposits[0].begin(), deposits[0].end(), 0), 0);
}

TEST_F(GammaTransportTest, AStepWhoseRayTracingFailsLeavesWhatTheOtherStepsAloneLeave) {
  // The same scene twice: three steps of which the last fails after some histories have been
  // tallied, and the first two steps alone. Without randomizing the two share their histories.
  const TScopedPhotrakCalls counted(CountedRuns());
  const auto run = [&](Int64 count, std::int32_t failing) {
    SetUp();
    AddMaterialTo(*materials, "Water", 7.42, 1.0, 0.555);
    AddMaterialTo(*materials, "NaI", 49.9, 3.67, 0.427);
    Source("Src", "Water");
    Detector("Det");
    Failure() = TFailure{0, failing, 0};
    options.GammaCount = count;
    options.Step = 1000;
    options.ResultTrajectories = rtAllTrajectories;
    TFailingSurfaces surfaces;
    const std::size_t earlier = capture.Entries().size();
    const bool ok = Solve(surfaces);
    const std::vector<std::string> all = capture.Entries();
    EXPECT_TRUE(ok);
    const auto* r = dynamic_cast<const TParticleTrajectories*>(results->Results().at(0));
    struct {
      std::vector<std::string> spectra;
      TParticleTrajectoryStatistic statistic, stored;
      std::vector<std::string> log;
    } out{{}, statistic, r->Statistic(), std::vector<std::string>(all.begin() + long(earlier), all.end())};
    for (const std::string& e : out.log)
      if (e.rfind("Information : Viziv data:", 0) == 0) out.spectra.push_back(e);
    return out;
  };
  const auto failed = run(3000, 3);
  const auto clean = run(2000, 0);
  ASSERT_GT(Failure().Run, 0);
  ASSERT_EQ(clean.spectra.size(), 1u);
  EXPECT_EQ(failed.spectra, clean.spectra);
  EXPECT_EQ(failed.statistic, clean.statistic);
  EXPECT_EQ(failed.stored, clean.stored);
  EXPECT_EQ(failed.statistic[psSimple], 2000);
  bool warned = false;
  for (const std::string& e : failed.log) warned = warned || e == "Warning : Some Viziv Runs FAILED (1000 of 3000).";
  EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace veltra::testing
