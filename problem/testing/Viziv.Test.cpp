/*
 * Builds small scenes in the program's current problem and runs the ray tracer and the gamma
 * transport on them. A ray or point test creates solids, meshes their surfaces, makes a
 * ray-tracing boundary for each solid, then draws and logs what was met. A transport run goes on
 * from the meshed scene to a source, a detector and Solve. The meshers pick surfaces by their
 * place in the model, so they depend on the order in which a scene creates its solids.
 * RegisterGammaTests lists the tests in a manager that lives until UnregisterGammaTests.
 */
#include "Viziv.Test.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BVP.Manager.h"
#include "BVP.Problem.h"
#include "Boundary.Boundaries.h"
#include "Boundary.Watertight.h"
#include "Conversions.h"
#include "Geometry.Solids.h"
#include "Log.h"
#include "Physics.Materials.h"
#include "PlanesLinesBoxes.h"
#include "Projects.Manager.h"
#include "VectorMath.h"
#include "Viziv.Manager.h"
#include "Viziv.Problem.h"
#include "Viziv.Types.h"

namespace veltra {
namespace {

// Null before RegisterGammaTests and again after UnregisterGammaTests; its being set is what marks
// the tests as registered.
TTestManager* gGammaTestManager = nullptr;

// --- the program's problem ---------------------------------------------------------------------

TGammaProblem* CurrentProblem() {
  TProblemManager* manager = ProblemManager();
  // The cast gives null when the manager holds no problem or one of another kind, so callers need
  // a single null check for all these cases.
  return manager ? dynamic_cast<TGammaProblem*>(manager->Problem()) : nullptr;
}

// The new problem replaces the current one; whether it could be made shows in the later steps.
TGammaProblem* NewTestProblem(const std::string& name) {
  // Without a manager nothing is made, and CurrentProblem below answers null for the same reason.
  if (TProblemManager* manager = ProblemManager())
    manager->NewProblem("Gamma3D", name, ApplicationManager().ExeSubDirectory("Problems"), "");
  return CurrentProblem();
}

// The problem manager's information log, which every problem writes into.
TLog* TestLog() {
  TProblemManager* manager = ProblemManager();
  return manager ? manager->InformationLog() : nullptr;
}

std::string Str(int i) { return std::to_string(i); }

TVector Along(const TVector& origin, TFloat t, const TVector& direction) {
  return {origin[0] + t * direction[0], origin[1] + t * direction[1], origin[2] + t * direction[2]};
}

// --- shared steps --------------------------------------------------------------------------------

// The test solids are made of the unit material: a solid is made only of a material of its
// problem, so the problem is given it first.
void EnsureUnitMaterial(TBoundaryProblem& p) {
  // GetUnitMaterial hands over an object that this function must pass on or free. It is freed when
  // the problem already has a material of that name or when AddMaterial refuses it; after a
  // successful AddMaterial the problem keeps it. Calling this before each solid is therefore
  // harmless: from the second call on, the search finds the name.
  TIsotropicSolid kind;
  TBaseMaterial* unit = kind.GetUnitMaterial();
  for (const TBaseMaterial* m : p.GetMaterials())
    if (m && m->Name() == unit->Name()) {
      Free(unit);
      return;
    }
  if (!p.AddMaterial(unit)) Free(unit);
}

// The six expressions run x low, x high, y low, y high, z low, z high. L[1] and L[2] are the
// surface parameters, and the normal follows from their order. On the first face a step in L[1]
// moves along +z and a step in L[2] along +y, and z cross y points to -x, out of the box. On the
// second face the two are swapped, y cross z gives +x, and that is outward there.
bool CreateTestBox(TBoundaryProblem& p, int i, const std::string& x, const std::string& y, const std::string& z,
                   const std::string& wx, const std::string& wy, const std::string& wz) {
  // Opposite faces take the two surface parameters in swapped order: that keeps every face
  // normal pointing out of the box, which the point tests of the ray tracer rely on.
  const TStringVectorArray faces = {
      {"dx", "dy+WY*L[2]", "dz+WZ*L[1]"},    {"dx+WX", "dy+WY*L[1]", "dz+WZ*L[2]"},
      {"dx+WX*L[1]", "dy", "dz+WZ*L[2]"},    {"dx+WX*L[2]", "dy+WY", "dz+WZ*L[1]"},
      {"dx+WX*L[2]", "dy+WY*L[1]", "dz"},    {"dx+WX*L[1]", "dy+WY*L[2]", "dz+WZ"}};
  EnsureUnitMaterial(p);
  return p.CreateParametricSolid("SOLID" + Str(i), "Cartesian", "UNITMATERIAL", {"dx", "dy", "dz", "WX", "WY", "WZ"},
                                 {x, y, z, wx, wy, wz}, faces);
}

bool PlaceSolid(TBoundaryProblem& p, const std::string& name, const std::string& x0, const std::string& y0,
                const std::string& z0) {
  // All three coordinates are set even if one of them fails, and the failure shows in the joint
  // result.
  const bool okx = p.SetGeometryModelBasicObjectProperty(name, "LocalSystem", "X0=" + x0);
  const bool oky = p.SetGeometryModelBasicObjectProperty(name, "LocalSystem", "Y0=" + y0);
  const bool okz = p.SetGeometryModelBasicObjectProperty(name, "LocalSystem", "Z0=" + z0);
  return okx && oky && okz;
}

bool CreateTestCylindricalSector(TBoundaryProblem& p, int i, const std::string& x0, const std::string& y0,
                                 const std::string& z0, const std::string& R1, const std::string& R2,
                                 const std::string& H, const std::string& P1, const std::string& P2) {
  const std::string name = "SOLID" + Str(i);
  EnsureUnitMaterial(p);
  // The solid must exist before it is placed, since PlaceSolid finds it by name. Its shape is
  // given about its own local system, and the placement then moves that system's origin to x0, y0,
  // z0.
  const bool ok = p.CreateCustomParametricSolid(name, "TParametricCylindricalSector", "UNITMATERIAL", {R1, R2, P1, P2, H});
  PlaceSolid(p, name, x0, y0, z0);
  return ok;
}

bool CreateTestSphericalSector(TBoundaryProblem& p, int i, const std::string& x0, const std::string& y0,
                               const std::string& z0, const std::string& R1, const std::string& R2,
                               const std::string& P2, const std::string& T1, const std::string& T2) {
  const std::string name = "SOLID" + Str(i);
  EnsureUnitMaterial(p);
  // The third value, the start of the first angle range, is fixed at 0, so callers choose only its
  // end P2 together with T1 and T2.
  const bool ok = p.CreateCustomParametricSolid(name, "Native Spherical Sector", "UNITMATERIAL", {R1, R2, "0", P2, T1, T2});
  PlaceSolid(p, name, x0, y0, z0);
  return ok;
}

// The surfaces of all solids in the model's order. The meshers index into this list, so a scene
// that creates its solids in another order would have the wrong faces meshed. The visualize
// procedure is filled because the call requires it, and is dropped.
TGeomObjectArray Surfaces(const TBoundaryProblem& p) {
  TGeomObjectArray surfaces;
  TVisualizeProcedure visualize;
  p.GetGeometryObjects(TGeomBasic::gbSurface, surfaces, visualize);
  return surfaces;
}

// Both ends belong to the range: Range(2, 5) gives 2, 3, 4, 5. It is empty when last is below
// first.
std::vector<int> Range(int first, int last) {
  std::vector<int> r;
  for (int k = first; k <= last; ++k) r.push_back(k);
  return r;
}

// Selects the surfaces at these places of the model's order (from 0) for the next mesh command.
void SelectSurfaces(TBoundaryProblem& p, const TGeomObjectArray& surfaces, const std::vector<int>& indices) {
  // Places outside the list are skipped without a word, so callers check the number of surfaces
  // first.
  for (int k : indices)
    if (k >= 0 && k < int(surfaces.size()))
      p.SetGeometryModelBasicObjectProperty(surfaces[std::size_t(k)]->Name(), "Selected", "True");
}

// Meshes those surfaces with the given divisions on the four sides and unit ratios.
bool MeshSurfaces(TBoundaryProblem& p, const TGeomObjectArray& surfaces, const std::vector<int>& indices,
                  const std::string& kind, const std::string& d1, const std::string& d2, const std::string& d3,
                  const std::string& d4) {
  // The mesh command takes its surfaces from the selection and not from an argument, so the
  // selection has to be made just before it.
  SelectSurfaces(p, surfaces, indices);
  return p.CreateSelectedSurfaceMesh(TestElementType, kind, d1, d2, d3, d4, "1", "1", "1", "1");
}

// Loads the boundary model and meshes the whole model, which must have exactly six surfaces at
// this moment. In a scene of two solids it can therefore serve only the first, and must run before
// the second is created.
bool MeshTestSurfaces(TBoundaryProblem& p, int n, const std::string& kind) {
  if (!p.LoadBoundaryModel()) return false;
  const TGeomObjectArray surfaces = Surfaces(p);
  if (surfaces.size() != 6) return false;
  const std::string d = Str(n);
  return MeshSurfaces(p, surfaces, Range(0, 5), kind, d, d, d, d);
}

// Surfaces 2 to 5 with the first kind and count, then 0 and 1 with the second.
bool MeshTestSurfacesInTwo(TBoundaryProblem& p, const std::string& kind1, int n1, const std::string& kind2, int n2) {
  // The two groups are selected one after the other, each right before its own mesh command, so
  // that each gets its own kind and count. The check for six surfaces keeps the fixed places 0 to
  // 5 valid, and a failure in the first group leaves the second unmeshed.
  if (!p.LoadBoundaryModel()) return false;
  const TGeomObjectArray surfaces = Surfaces(p);
  if (surfaces.size() != 6) return false;
  SelectSurfaces(p, surfaces, Range(2, 5));
  if (!p.CreateSelectedSolidsUniformSurfaceMesh(TestElementType, kind1, Str(n1))) return false;
  SelectSurfaces(p, surfaces, Range(0, 1));
  return p.CreateSelectedSolidsUniformSurfaceMesh(TestElementType, kind2, Str(n2));
}

// The second group takes the remainder, so the two counts add up to n for odd n too: 300 gives 150
// and 150, while 5 would give 2 and 3.
bool MeshTestSurfacesHalved(TBoundaryProblem& p, int n, const std::string& kind) {
  return MeshTestSurfacesInTwo(p, kind, n / 2, kind, n - n / 2);
}

// A quarter of the count goes to quads on surfaces 2 to 5 and the rest to triangles on surfaces 0
// and 1: 400 gives 100 and 300.
bool MeshTestSurfacesMixed(TBoundaryProblem& p, int n) {
  return MeshTestSurfacesInTwo(p, "Quad", n / 4, "Triangle", n - n / 4);
}

// The boundary model is loaded only if it is not loaded yet, so that a solid added later is meshed
// into the same model beside the earlier ones. The solid is selected by name, which leaves this
// free of the six-surface rule of MeshTestSurfaces.
bool MeshTestSolid(TBoundaryProblem& p, int i, int n, const std::string& kind) {
  if (!p.BoundaryModelLoaded() && !p.LoadBoundaryModel()) return false;
  p.SetGeometryModelBasicObjectProperty("SOLID" + Str(i), "Selected", "True");
  return p.CreateSelectedSolidsUniformSurfaceMesh(TestElementType, kind, Str(n));
}

// The ray-tracing boundaries of every solid in model order; they own nothing of the model.
struct TFreeBoundary {
  // Boundaries are made through NewBoundary and have to go through the matching Free, which is why
  // the pointers carry this deleter.
  void operator()(TRayTracingBoundary* b) const { Free(b); }
};
using TTestBoundaries = std::vector<std::unique_ptr<TRayTracingBoundary, TFreeBoundary>>;

// One boundary per solid, in the order the model lists the solids; the position in the result is
// the solid's number in the marker names. TracedSets turns the sets around a solid into what the
// tracer takes: the sets, which of them are turned, and which elements have no area. useAABB is
// passed on to every boundary alike.
TTestBoundaries BuildTestBoundaries(TBoundaryProblem& p, bool useAABB) {
  TTestBoundaries boundaries;
  TGeomObjectArray solids;
  TVisualizeProcedure visualize;
  p.GetGeometryObjects(TGeomBasic::gbSolid, solids, visualize);
  for (TGeomObject* solid : solids) {
    // Objects listed under gbSolid are taken to be TBaseSolid without a check at run time.
    const auto* body = static_cast<const TBaseSolid*>(solid);
    const TTracedSets traced = TracedSets(*body, p.GetSolidBoundaries(body));
    boundaries.emplace_back(NewBoundary<TRayTracingBoundary>(traced.Sets, traced.Turned, traced.NoArea));
    boundaries.back()->SetUseAABB(useAABB);
  }
  return boundaries;
}

// The model takes coordinates as text, hence the conversion.
bool CreateTestPoint(TBoundaryProblem& p, const std::string& name, const TVector& at) {
  const TStringVector s = VectorToStringVectorPlain(at);
  return p.CreatePoint(name, s[0], s[1], s[2], "Cartesian");
}

// Marks a point with a thick dot of the given colour.
void CreateMarker(TBoundaryProblem& p, const std::string& name, const TVector& at, const std::string& color,
                  bool showName) {
  CreateTestPoint(p, name, at);
  p.SetGeometryModelBasicObjectProperty(name, "LineWidth", "5");
  p.SetGeometryModelBasicObjectProperty(name, "PointColor", color);
  if (showName) p.SetGeometryModelBasicObjectProperty(name, "SignMode", "ShowName");
}

// For rays, blue marks a positive distance and red a negative one; for points, red marks inside
// and blue outside.
constexpr const char* Blue = "[0:0:1]";
constexpr const char* Red = "[1:0:0]";

struct TTestRay {
  TVector Origin;
  TVector Direction;  // normalised
};

// Draws the ray as a line between two named points and asks each boundary for its nearest
// crossing. The count is of boundaries crossed, not of faces: a ray that goes in and out of one
// solid adds 1. The length limits only the drawn line, so a crossing farther away is still marked
// and counted. Since Direction has length 1, length is in model units.
int TraceTestRay(TBoundaryProblem& p, int i, const TTestRay& ray, const TTestBoundaries& boundaries, TFloat length) {
  const std::string origin = "Origin" + Str(i);
  const std::string end = "End" + Str(i);
  CreateTestPoint(p, origin, ray.Origin);
  CreateTestPoint(p, end, Along(ray.Origin, length, ray.Direction));
  p.SetGeometryModelBasicObjectProperty(end, "Pointed", "False");
  p.CreateStraightLine("Ray" + Str(i), origin, end, "Cartesian");
  int count = 0;
  for (std::size_t j = 0; j < boundaries.size(); ++j) {
    TVector crossing{};
    const TFloat d = boundaries[j]->DistanceFrom(ray.Origin, ray.Direction, crossing);
    // NaN is the answer for no crossing. It has to be tested before the sign, as d > 0 is false
    // for NaN and would mark a red crossing.
    if (std::isnan(d)) continue;
    ++count;
    CreateMarker(p, "Intersection_" + Str(i) + "_" + Str(int(j)), crossing, d > 0 ? Blue : Red, false);
  }
  return count;
}

// Asks every boundary and does not stop at the first that holds the point, so a point claimed by
// two touching solids shows up as 2 and gets a marker for each, such as INSIDE_3_0 and INSIDE_3_1.
// The OUTSIDE marker appears only when none holds it.
int MarkTestPoint(TBoundaryProblem& p, int i, bool precise, const TVector& point, const TTestBoundaries& boundaries) {
  int count = 0;
  for (std::size_t j = 0; j < boundaries.size(); ++j) {
    const bool inside = precise ? boundaries[j]->PointInsidePrecise(point) : boundaries[j]->PointInside(point);
    if (!inside) continue;
    ++count;
    CreateMarker(p, "INSIDE_" + Str(i) + "_" + Str(int(j)), point, Red, true);
  }
  if (count == 0) CreateMarker(p, "OUTSIDE_" + Str(i), point, Blue, true);
  return count;
}

void ShowTestRays(TGammaProblem& p) {
  p.SetGeometryPrimitives({TGeomBasic::gbPoint, TGeomBasic::gbLine});
  p.SetPlotGeometryAndBoundary();
}

void ShowTestPoints(TGammaProblem& p) {
  // The boundary sets are made mostly transparent so that markers within the solids can be seen
  // through their walls.
  TBoundaryArray sets;
  TVisualizeProcedure visualize;
  p.GetBoundaryObjects(bbSurfaceBoundary, sets, visualize);
  for (TBaseBoundaryElements* set : sets) p.SetBoundaryModelBasicObjectProperty(set->Name(), "Alpha", "2e-1");
  p.SetGeometryPrimitives({TGeomBasic::gbPoint});
  p.SetPlotGeometryAndBoundary();
}

// The random source of the random-ray tests; the same sequence in every run of the program.
std::mt19937& TestRandom() {
  // The engine starts from its default seed and lives as long as the program. Tests that draw from
  // it continue one sequence, so a test run twice in one session gets different rays, while the
  // same order of runs after a restart gives the same ones.
  static std::mt19937 engine;
  return engine;
}

// A value in [-1, 1] on a grid of 1/n.
TFloat RandomUnit(int n) {
  // Both ends of the distribution are included. With n = 10000 a draw of 0 gives -1, 10000 gives 0
  // and 20000 gives 1, in steps of 0.0001.
  std::uniform_int_distribution<int> r(0, 2 * n);
  return TFloat(r(TestRandom()) - n) / n;
}

// A point of the cube from -1 to 1 on each axis, whose length is in general not 1; callers that
// need a direction normalise it. The coordinates are drawn one by one in the order x, y, z, which
// keeps the sequence repeatable.
TVector RandomUnitVector() {
  const TFloat x = RandomUnit(10000);
  const TFloat y = RandomUnit(10000);
  const TFloat z = RandomUnit(10000);
  return {x, y, z};
}

// The first of the nearest crossings (by absolute distance); NaN when no boundary is crossed.
TFloat NearestCrossing(const TTestBoundaries& boundaries, const TTestRay& ray) {
  // NaN stands for nothing found yet. A comparison with NaN is false, so without the isnan test on
  // best the first crossing would never be taken. The sign is kept: distances 2 and -0.5 give
  // -0.5. Of equally near crossings the first boundary's stays, because the comparison is strict.
  TFloat best = std::nan("");
  for (const auto& b : boundaries) {
    TVector crossing{};
    const TFloat d = b->DistanceFrom(ray.Origin, ray.Direction, crossing);
    if (std::isnan(d)) continue;
    if (std::isnan(best) || std::fabs(d) < std::fabs(best)) best = d;
  }
  return best;
}

// --- ray tests 1 to 4 ------------------------------------------------------------------------

enum class TRayScene { rsBox, rsCylinder, rsSphere };

// The tables are built once, on first use, and handed out by reference. Directions are written in
// convenient numbers and normalised by make, so that distances along the rays come out in model
// units.
const std::vector<TTestRay>& TestRays(TRayScene scene) {
  auto make = [](std::vector<std::pair<TVector, TVector>> table) {
    std::vector<TTestRay> rays;
    for (const auto& [origin, direction] : table) rays.push_back({origin, NormalizedVector(direction)});
    return rays;
  };
  // The box of RayTracingTest spans x 0.5 to 0.7 and y and z 0 to 1. The first ray enters at (0.5,
  // 0.5, 0.5), the middle of a face meshed with two divisions a side, at a distance of about
  // 0.866. The third and fourth start inside the box. The last reaches x = 0.5 at y = -5e-11, so
  // it passes just below the face y = 0.
  static const std::vector<TTestRay> box = make({{{0, 0, 0}, {1, 1, 1}},
                                                 {{2, 0, 0}, {-1, 0.3, 0.5}},
                                                 {{0.6, 0.5, 0.5}, {-2, 2, -1}},
                                                 {{0.6, 0.8, 0.7}, {2, -1, 10}},
                                                 {{0, 0, 0}, {1, -1e-10, 1}}});
  // The last ray runs almost along a tangent of the outer wall, a circle of radius 0.5 about (1,
  // 1): at x = 1 it is at y = 0.5 + 1e-10, where the circle has its lowest point y = 0.5.
  static const std::vector<TTestRay> cylinder = make({{{0, 0, 0}, {1, 1, 1}},
                                                      {{2, 0, 0.2}, {-1, 0.49, 0.2}},
                                                      {{0.6, 0.8, 0.2}, {-2, 2, -1}},
                                                      {{0.6, 0.8, 0.7}, {2, -1, 10}},
                                                      {{0, 0.5, 0}, {1, 1e-10, 1}}});
  // The last ray nearly touches the outer sphere of radius 1 about (1, 1, 1): after two steps of
  // its unnormalised direction it is at (1, 2 - 2e-10, 1), beside the point (1, 2, 1) of the
  // sphere.
  static const std::vector<TTestRay> sphere = make({{{0, 0, 0}, {1, 1, 1}},
                                                    {{3, 0.3, 0.6}, {-1, 1, 0.4}},
                                                    {{0.6, 1.4, 1.1}, {-2, 2, -1}},
                                                    {{0.7, 1.4, 1.1}, {-2, 2, 1}},
                                                    {{0, 2, 3}, {0.5, -1e-10, -1}}});
  switch (scene) {
    case TRayScene::rsBox: return box;
    case TRayScene::rsCylinder: return cylinder;
    default: return sphere;
  }
}

// kind: the element kind of the box and cylinder meshes; the sphere's mesh mixes both.
bool RayTracingTest(TRayScene scene, const std::string& kind) {
  // This test is judged by eye: the rays and their crossings are drawn, and the answer does not
  // depend on how many were found.
  TGammaProblem* p = NewTestProblem("RayTracing");
  if (!p) return true;
  switch (scene) {
    case TRayScene::rsBox:
      CreateTestBox(*p, 0, "5e-1", "0", "0", "2e-1", "1", "1");
      MeshTestSurfaces(*p, 2, kind);
      break;
    case TRayScene::rsCylinder:
      CreateTestCylindricalSector(*p, 0, "1", "1", "0", "2e-1", "5e-1", "1", "Pi", "3*Pi/2");
      MeshTestSurfacesHalved(*p, 300, kind);
      break;
    case TRayScene::rsSphere:
      CreateTestSphericalSector(*p, 0, "1", "1", "1", "5e-1", "1", "Pi", "0", "Pi/2");
      MeshTestSurfacesMixed(*p, 400);
      break;
  }
  const TTestBoundaries boundaries = BuildTestBoundaries(*p, true);
  const std::vector<TTestRay>& rays = TestRays(scene);
  // Lines of length 3 are long enough to show the rays running through these scenes, whose solids
  // lie within 2 of the origin along each axis.
  for (std::size_t i = 0; i < rays.size(); ++i) TraceTestRay(*p, int(i), rays[i], boundaries, 3);
  ShowTestRays(*p);
  return true;
}

bool RayTracingTestSimpleQuad() { return RayTracingTest(TRayScene::rsBox, "Quad"); }
bool RayTracingTestSimpleTriangle() { return RayTracingTest(TRayScene::rsBox, "Triangle"); }
bool RayTracingTestCylinderQuad() { return RayTracingTest(TRayScene::rsCylinder, "Quad"); }
bool RayTracingTestSphereMixed() { return RayTracingTest(TRayScene::rsSphere, ""); }

// --- point tests 5 to 8 ----------------------------------------------------------------------

TVector OnSectorCircle(TFloat r, TFloat z) {
  // A point at 45 degrees on a circle about (0, 0.2), the axis of the sector that PointInsideTest
  // places there. A radius of 0.5 gives about (0.354, 0.554), on the true outer circle rather than
  // on the flat faces of its mesh.
  return {r * std::cos(Pi / 4), 0.2 + r * std::sin(Pi / 4), z};
}

// Points for a box (x -0.1 to 0.1, y -0.1 to 0.2, z -0.2 to 0.3) and a half ring above it (radii
// 0.1 to 0.5 about x = 0, y = 0.2, z 0.9 to 1.4, y from 0.2 up). After one point well inside the
// box and one well outside come groups of three for a face: on it, then 1e-11 to either side. The
// last three do the same at the curved wall with 1e-9. A change to either solid's size needs new
// points here.
const std::vector<TVector>& SeparatePoints() {
  static const std::vector<TVector> points = {
      {-0.05, -0.05, -0.1},
      {-0.3, -0.3, 0.1},
      {0.05, 0.05, -0.2},
      {0.03, 0.03, -0.19999999999},
      {0.07, 0.07, -0.20000000001},
      {0.05, 0.05, 0.3},
      {0.03, 0.03, 0.29999999999},
      {0.07, 0.07, 0.30000000001},
      {0.05, 0.2, 0.1},
      {0.03, 0.19999999999, 0.08},
      {0.07, 0.20000000001, 0.12},
      {0.3, 0.2, 0.9},
      {0.4, 0.19999999999, 0.89999999999},
      {0.2, 0.20000000001, 0.90000000001},
      {0.5, 0.2, 1.4},
      {0.1, 0.19999999999, 1.40000000001},
      {-0.49999999999, 0.20000000001, 1.39999999999},
      OnSectorCircle(0.5, 1.2),
      OnSectorCircle(0.500000001, 1.1),
      OnSectorCircle(0.499999999, 1.3)};
  return points;
}

// One point in the middle of each box, one on their common plane z = 0.3, then one 1e-11 below it
// and one 1e-11 above.
const std::vector<TVector>& ContiguousPoints() {
  static const std::vector<TVector> points = {
      {0.2, 0.1, 0.1}, {0.2, 0.1, 0.4}, {0.1, 0.1, 0.3}, {0.05, 0.05, 0.29999999999}, {0.15, 0.15, 0.30000000001}};
  return points;
}

bool PointInsideTest(bool contiguous, bool precise) {
  TGammaProblem* p = NewTestProblem("PointInside");
  if (!p) return true;
  if (contiguous) {
    // The two boxes touch along the plane z = 0.3.
    CreateTestBox(*p, 0, "0e-1", "0e-1", "0e-1", "4e-1", "2e-1", "3e-1");
    // The first box is meshed before the second is created, and each is selected by its own name,
    // so that each gets its own count.
    MeshTestSolid(*p, 0, 25, "Quad");
    CreateTestBox(*p, 1, "0e-1", "0e-1", "3e-1", "4e-1", "2e-1", "2e-1");
    MeshTestSolid(*p, 1, 30, "Quad");
  } else {
    CreateTestBox(*p, 0, "-1e-1", "-1e-1", "-2e-1", "2e-1", "3e-1", "5e-1");
    // MeshTestSurfaces accepts a model of six surfaces only, so it has to run before the second
    // solid exists. The sector is then meshed by name into the model already loaded.
    MeshTestSurfaces(*p, 2, "Quad");
    CreateTestCylindricalSector(*p, 1, "0", "2e-1", "9e-1", "1e-1", "5e-1", "5e-1", "0", "Pi");
    MeshTestSolid(*p, 1, 340, "Quad");
  }
  const TTestBoundaries boundaries = BuildTestBoundaries(*p, true);
  const std::vector<TVector>& points = contiguous ? ContiguousPoints() : SeparatePoints();
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The number of solids holding the point goes into the log; a point near the common plane that
    // reads 0 or 2 shows how the chosen algorithm treats the boundary between solids.
    const int n = MarkTestPoint(*p, int(i), precise, points[i], boundaries);
    const std::string text = "POINT " + VectorToStr(points[i]) +
                             (n > 0 ? " is INSIDE " + Str(n) + " OBJECT(s)." : " is OUTSIDE of ANY OBJECT.");
    if (TLog* log = TestLog()) log->WriteInformation(text);
  }
  ShowTestPoints(*p);
  return true;
}

bool PointInsideTestPlain() { return PointInsideTest(false, false); }
bool PointInsideTestPrecise() { return PointInsideTest(false, true); }
bool PointInsideContiguousTestPlain() { return PointInsideTest(true, false); }
bool PointInsideContiguousTestPrecise() { return PointInsideTest(true, true); }

// --- random-ray tests 9 and 10 -----------------------------------------------------------------

// The current problem with the boundaries of its solids; nil when it has no geometry or boundary
// model, or no solid to make a boundary of.
TGammaProblem* ProblemWithBoundaries(TTestBoundaries& boundaries) {
  // The random-ray tests make no scene of their own: they trace whatever problem is open, such as
  // the one an earlier test in the list has left. The boundaries are handed to the caller, who
  // keeps them alive while tracing.
  TGammaProblem* p = CurrentProblem();
  if (!p || !p->GeometryModelLoaded() || !p->BoundaryModelLoaded()) return nullptr;
  boundaries = BuildTestBoundaries(*p, true);
  return boundaries.empty() ? nullptr : p;
}

bool RayTracingSpeedTest() {
  TTestBoundaries boundaries;
  TGammaProblem* p = ProblemWithBoundaries(boundaries);
  if (!p) return false;
  constexpr int count = 100000;
  TLog* log = TestLog();
  if (log) log->WriteInformation("RAY TRACING Speed Test begin: trace count = " + Str(count));
  // All rays are drawn before the clock starts, so the time covers the tracing alone. Origins come
  // from the cube from -1 to 1 whatever the size of the model, so a model far from it is rarely
  // hit.
  std::vector<TTestRay> rays(count);
  for (TTestRay& ray : rays) {
    ray.Origin = RandomUnitVector();
    ray.Direction = NormalizedVector(RandomUnitVector());
  }
  // The steady clock does not jump when the system time is set, which a measured span needs.
  const auto start = std::chrono::steady_clock::now();
  // Counts rays that cross at least one boundary, each once, unlike RandomRayTracingTest, which
  // adds up the boundaries crossed by each ray.
  int crossings = 0;
  for (const TTestRay& ray : rays)
    if (!std::isnan(NearestCrossing(boundaries, ray))) ++crossings;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  const TFloat seconds = TFloat(elapsed.count()) / 1000;
  if (log)
    log->WriteInformation("RAY TRACING Speed Test:\rTotal trace count: " + Str(count) +
                          "\rTime (sec): " + FloatToStr(seconds) + "\rIntersection count = " + Str(crossings));
  return true;
}

bool RandomRayTracingTest() {
  TTestBoundaries boundaries;
  TGammaProblem* p = ProblemWithBoundaries(boundaries);
  if (!p) return false;
  constexpr int count = 20;
  TLog* log = TestLog();
  if (log) log->WriteInformation("RAY TRACING Test begin: ray count = " + Str(count));
  // The union of the boxes of all boundaries; starting from the undefined box lets the first one
  // set the extent.
  TBoundingBox box = UndefinedBoundingBox;
  for (const auto& b : boundaries) box = UniteBoundingBoxes(box, b->BoundingBox());
  std::vector<TTestRay> rays(count);
  for (TTestRay& ray : rays) {
    // RandomUnit is moved from [-1, 1] to [0, 1] and stretched over the box, so origins lie within
    // the model wherever it is. With Min = -1 and Max = 3, a draw of 0 gives -1 + 0.5 * 4 = 1.
    for (int k = 0; k < 3; ++k)
      ray.Origin[std::size_t(k)] =
          box.Min[std::size_t(k)] + (RandomUnit(10000) + 1) * 0.5 * (box.Max[std::size_t(k)] - box.Min[std::size_t(k)]);
    ray.Direction = NormalizedVector(RandomUnitVector());
  }
  // No two points of a box are farther apart than its diagonal, so a line of that length from an
  // origin inside is long enough to reach the box's surface.
  const TFloat length = VectorNorm(box.Delta);
  int sum = 0;
  for (std::size_t i = 0; i < rays.size(); ++i) sum += TraceTestRay(*p, int(i), rays[i], boundaries, length);
  if (log) log->WriteInformation("RAY TRACING Test:\rRay count: " + Str(count) + "\rIntersection count = " + Str(sum));
  ShowTestRays(*p);
  return true;
}

// --- transport runs 11 to 17 -------------------------------------------------------------------

void CreateTestMaterials(TBoundaryProblem& p) {
  // Each row makes one material through its class reference. The names are keys: the scenes below
  // name their materials by the same text, so a renamed row must be renamed there too.
  struct TRow {
    TClass cls;
    const char* name;
    TFloat density, z, za;
  };
  const TRow rows[] = {{TIdealGas::StaticClass(), "AIR", 0.00115, 7.64, 0.45},
                       {TIdealLiquid::StaticClass(), "WATER", 1, 7.42, 0.5551},
                       {TIsotropicSolid::StaticClass(), "CAESIUM", 1.87, 55, 0.5},
                       {TIsotropicSolid::StaticClass(), "PLUMBUM", 11.34, 72, 0.49},
                       {TIsotropicSolid::StaticClass(), "STEEL", 7.85, 26, 0.49},
                       {TIsotropicSolid::StaticClass(), "Al", 2.7, 13, 0.495},
                       {TIsotropicSolid::StaticClass(), "NaI", 3.665, 49.9, 0.447}};
  for (const TRow& row : rows) {
    // Create on the class reference yields a general object. The cast holds because the classes in
    // the table are mass materials, and a new row must keep to that.
    auto* m = static_cast<TMassMaterial*>(row.cls->Create());
    m->SetName(row.name);
    m->SetDensity(row.density);
    m->SetZ(row.z);
    m->SetZA(row.za);
    // The problem owns a material it accepts; one it refuses is still ours to free.
    if (!p.AddMaterial(m)) Free(m);
  }
}

bool CreateCylinder(TBoundaryProblem& p, const std::string& name, const std::string& material, const std::string& R1,
                    const std::string& R2, const std::string& H, const std::string& z0) {
  // The cylinder is moved along z only once it exists, and the result is true only if both steps
  // worked.
  return p.CreateCustomParametricSolid(name, "TParametricCylinder", material, {R1, R2, H}) &&
         p.SetGeometryModelBasicObjectProperty(name, "LocalSystem", "Z0=" + z0);
}

bool MakeTransparent(TBoundaryProblem& p, const std::string& name) {
  return p.SetGeometryModelBasicObjectProperty(name, "Alpha", "2e-1");
}

// Having no substance counts as success. The hollow form starts at hollowRadius, which leaves room
// for the solids inside: 11 clears the detector of radius 10 in the point-source scene. Scenes
// must call this last, because MeshCylinderScene takes the last cylinder to be the substance.
bool CreateSubstance(TBoundaryProblem& p, TTestSubstance substance, const std::string& hollowRadius) {
  if (substance == TTestSubstance::tsNone) return true;
  return CreateCylinder(p, "SUBSTANCE0", "AIR", substance == TTestSubstance::tsHollow ? hollowRadius : "0", "100",
                        "200", "-100") &&
         MakeTransparent(p, "SUBSTANCE0");
}

// The cylinders come in the order source, detector, substance, on which MeshCylinderScene relies.
// The chain stops at the first step that fails.
bool CreatePointSourceScene(TBoundaryProblem& p, TTestSubstance substance) {
  return p.CreatePoint("Point0", "0", "0", "0", "Cartesian") &&
         CreateCylinder(p, "SOURCE0", "CAESIUM", "0", "1", "1", "0") &&
         CreateCylinder(p, "DETECTOR0", "NaI", "0", "10", "20", "50") && CreateSubstance(p, substance, "11");
}

// The plate is created first and adds a third cylinder, which MeshCylinderScene is told of by its
// plate argument.
bool CreatePlateScene(TBoundaryProblem& p, TTestSubstance substance) {
  return CreateCylinder(p, "PLATE0", "Al", "0", "30", "2", "50") &&
         CreateCylinder(p, "SOURCE0", "CAESIUM", "0", "1", "1", "0") &&
         CreateCylinder(p, "DETECTOR0", "NaI", "0", "10", "20", "70") && CreateSubstance(p, substance, "30");
}

// The box-shaped plate must come first: MeshOpenScene expects its six surfaces at places 0 to 5
// and the two cylinders after it. It is 8 wide and is placed at -4, which centres it on the z
// axis.
bool CreateOpenScene(TBoundaryProblem& p) {
  return p.CreateCustomParametricSolid("PLATE0", "TParametricParallelepiped", "Al", {"8", "8", "385e-2"}) &&
         PlaceSolid(p, "PLATE0", "-4", "-4", "4") &&
         CreateCylinder(p, "SOURCE0", "CAESIUM", "0", "1e-1", "1e-1", "0") &&
         CreateCylinder(p, "DETECTOR0", "NaI", "0", "125e-2", "25e-1", "91e-1");
}

// The detector and the source come before the spherical sector, as MeshDirectionedIdealScene
// expects. The heights are centred: the detector runs from 98.75 to 101.25, so its middle is at
// 100, and the source from -0.5 to 0.5 about the origin.
bool CreateDirectionedScene(TBoundaryProblem& p) {
  return CreateCylinder(p, "DETECTOR0", "NaI", "0", "125e-2", "25e-1", "9875e-2") &&
         CreateCylinder(p, "SOURCE0", "CAESIUM", "0", "1", "1", "-5e-1") &&
         p.CreateCustomParametricSolid("PLATE0", "TNativeSphericalSector", "Al", {"40", "60", "0", "Pi/2", "0", "Pi/2"}) &&
         MakeTransparent(p, "PLATE0");
}

enum class TTransportScene { tsPointSource, tsPlate, tsOpen, tsDirectioned };

// Runs are written as plain lists of values, so the order of the fields matters and a new one
// belongs at the end. The collimation angles and Direction are read only for the plate and
// directioned scenes; SetUpSource does not look at them for the others.
struct TTransportRun {
  const char* ProblemName;
  TTransportScene Scene;
  TTestSubstance Substance;
  std::int64_t TotalGammaCount;
  int StepGammaCount;
  TFloat CollimationAngle1 = 0;
  TFloat CollimationAngle2 = 0;
  TVector Direction{};
  bool AllTrajectories = false;
};

// Each scene is paired with the mesher that knows its order of solids, and meshing starts only
// when every solid was made.
bool CreateAndMeshScene(TGammaProblem& p, const TTransportRun& run) {
  switch (run.Scene) {
    case TTransportScene::tsPointSource:
      return CreatePointSourceScene(p, run.Substance) && MeshCylinderScene(p, false, run.Substance);
    case TTransportScene::tsPlate:
      return CreatePlateScene(p, run.Substance) && MeshCylinderScene(p, true, run.Substance);
    case TTransportScene::tsOpen:
      return CreateOpenScene(p) && MeshOpenScene(p);
    case TTransportScene::tsDirectioned:
      return CreateDirectionedScene(p) && MeshDirectionedIdealScene(p);
  }
  return false;
}

bool SetUpSource(TGammaProblem& p, const TTransportRun& run) {
  // Values go to the source as text, and a failing property ends the chain it stands in.
  auto set = [&p](const std::string& property, const std::string& value) {
    return p.SetMeasuringModelBasicObjectProperty("Source0", property, value);
  };
  switch (run.Scene) {
    case TTransportScene::tsPointSource:
      // The point-source scene has a fixed cone of 0 to 0.1 and leaves the direction as the new
      // source has it.
      return set("CollimationAngle1", "0") && set("CollimationAngle2", "1e-1");
    case TTransportScene::tsOpen:
      return true;  // isotropic
    default:
      return set("CollimationAngle1", FloatToExpStr(run.CollimationAngle1, false)) &&
             set("CollimationAngle2", FloatToExpStr(run.CollimationAngle2, false)) &&
             set("RadiationDirection", VectorToStrEx(false, 5, run.Direction));
  }
}

bool TransportRun(const TTransportRun& run) {
  TGammaProblem* p = NewTestProblem(run.ProblemName);
  if (!p) return false;
  p->SetRandomizing(false);
  // Materials come before the scene, because its solids refer to them by name.
  CreateTestMaterials(*p);
  if (!CreateAndMeshScene(*p, run)) return false;
  // A new problem has no measuring model file, so the first source made is Source0.
  if (!p->LoadMeasuringModel()) return false;
  // CreateSources and CreateDetectors work on the selected solid, so each selection stands
  // directly before its own command.
  if (!p->SetGeometryModelBasicObjectProperty("SOURCE0", "Selected", "True")) return false;
  if (!p->CreateSources("Point", "662000")) return false;
  if (!SetUpSource(*p, run)) return false;
  if (!p->SetGeometryModelBasicObjectProperty("DETECTOR0", "Selected", "True")) return false;
  if (!p->CreateDetectors()) return false;
  p->SetTotalGammaCount(run.TotalGammaCount);
  p->SetStepGammaCount(run.StepGammaCount);
  p->SetGammaLogging(false);
  if (run.AllTrajectories) p->SetResultTrajectories(rtAllTrajectories);
  // The outcome of the run is fixed here; plotting comes after it and cannot change the answer.
  const bool solved = p->Solve();
  TResultInfoArray info;
  // The first result is plotted only after a successful run that has at least one, which keeps
  // info[0] valid.
  if (solved && p->GetResultsInfo(info) > 0)
    p->PlotResult(info[0].Designation, "", run.AllTrajectories ? "ColorNodes" : "ColorTrack", "Filled");
  return solved;
}

// Tilted equally towards x and y: the length of (0.3, 0.3, 1) is about 1.086, so the direction is
// about (0.276, 0.276, 0.921).
const TVector TiltedDirection = NormalizedVector({0.3, 0.3, 1});

bool PointSourceTest() {
  // The angles and the direction are left at their defaults, since SetUpSource gives this scene
  // its own cone.
  return TransportRun({"PointSourceTest", TTransportScene::tsPointSource, TTestSubstance::tsNone, 1000, 100});
}
bool PointSourceTestHollow() {
  return TransportRun({"PointSourceTest", TTransportScene::tsPointSource, TTestSubstance::tsHollow, 1000, 100});
}
bool SourcePlateDetectorTest() {
  // A cone of 0 to 0.1 along +z, from the source at the origin towards the plate at z = 50 and the
  // detector at 70.
  return TransportRun({"SourcePlateDetectorTest", TTransportScene::tsPlate, TTestSubstance::tsNone, 1000, 100, 0,
                       0.1, {0, 0, 1}});
}
bool SourcePlateDetectorTestHollow() {
  return TransportRun({"SourcePlateDetectorTest", TTransportScene::tsPlate, TTestSubstance::tsHollow, 1000, 100, 0,
                       0.1, {0, 0, 1}});
}
bool DirectionedSourcePlateDetectorTestHollow() {
  return TransportRun({"SourcePlateDetectorTest", TTransportScene::tsPlate, TTestSubstance::tsHollow, 100000, 10000,
                       0.1, 0.2, TiltedDirection});
}
bool OpenSourcePlateDetectorTest() {
  return TransportRun({"OpenSourcePlateDetectorTest", TTransportScene::tsOpen, TTestSubstance::tsNone, 10000, 1000});
}
bool DirectionedSourceIdealTest() {
  // The direction already has length 1 to about five digits (0.375 + 0.25 + 0.375). Its
  // coordinates are all positive, so it points into the octant that the spherical sector covers.
  // The last value asks for all trajectories and thereby the ColorNodes plot.
  return TransportRun({"DirectionedSourceTest", TTransportScene::tsDirectioned, TTestSubstance::tsNone, 100000, 10000,
                       0.1, 0.2, {0.61237, 0.5, 0.61237}, true});
}

struct TRegisteredTest {
  const char* Name;
  TTestFunction Test;
};

// The order here is the order in the manager's list and so the order of running. The two
// random-ray tests stand after the tests that build scenes, and trace the last of those when
// chosen together with them. A new test needs a function and a row.
const TRegisteredTest GammaTests[] = {
    {"Ray Tracing Test (simple quad)", &RayTracingTestSimpleQuad},
    {"Ray Tracing Test (simple triangle)", &RayTracingTestSimpleTriangle},
    {"Ray Tracing Test (Cylinder, quad)", &RayTracingTestCylinderQuad},
    {"Ray Tracing Test (Sphere, mixed)", &RayTracingTestSphereMixed},
    {"Point Inside Test", &PointInsideTestPlain},
    {"Point Inside Test (precise algorithm)", &PointInsideTestPrecise},
    {"Point Inside Contigous Solids Test", &PointInsideContiguousTestPlain},
    {"Point Inside Test Contigous Solids (precise algorithm)", &PointInsideContiguousTestPrecise},
    {"Ray Tracing Speed Test", &RayTracingSpeedTest},
    {"Ray Tracing Test", &RandomRayTracingTest},
    {"Point Source Test", &PointSourceTest},
    {"Point Source Test (Hollow Substance)", &PointSourceTestHollow},
    {"Source-Plate-Detector Test", &SourcePlateDetectorTest},
    {"Source-Plate-Detector Test (Hollow Substance)", &SourcePlateDetectorTestHollow},
    {"Directioned Source-Plate-Detector Test (Hollow Substance)", &DirectionedSourcePlateDetectorTestHollow},
    {"Open Source-Plate-Detector Test", &OpenSourcePlateDetectorTest},
    {"Directioned Source Ideal Test", &DirectionedSourceIdealTest},
};

}  // namespace

// --- scene meshers -----------------------------------------------------------------------------

// The scenes mesh only the faces their rays and photons meet: what they leave without a mesh on
// purpose is said in the log in so many words, so that it does not read as a fault.
static void NoteUnmeshedOnPurpose(const std::string& what) {
  if (TLog* log = TestLog()) log->WriteInformation("Test scene: " + what + " stay without a mesh on purpose.");
}

bool MeshCylinderScene(TBoundaryProblem& p, bool plate, TTestSubstance substance) {
  p.LoadBoundaryModel();
  const bool withSubstance = substance != TTestSubstance::tsNone;
  // The source and the detector, the plate if there is one, and the substance if there is one.
  // Each cylinder brings 16 surfaces, so a plate scene with a substance must have 64; any other
  // number means the places below would not fit.
  const int cylinders = (plate ? 3 : 2) + (withSubstance ? 1 : 0);
  const TGeomObjectArray surfaces = Surfaces(p);
  if (int(surfaces.size()) != 16 * cylinders) return false;
  for (int k = 1; k <= cylinders; ++k) {
    // Each cylinder has a block of 16 places: four inner faces, four more from b + 4, and eight
    // from b + 8. The fourth cylinder starts at 48. The inner faces get a mesh only in the hollow
    // substance, which is the last cylinder; in a full one they shrink to the axis.
    const int b = 16 * (k - 1);
    const bool hollow = substance == TTestSubstance::tsHollow && k == cylinders;
    if (hollow) MeshSurfaces(p, surfaces, Range(b, b + 3), "Quad", "10", "1", "10", "1");
    MeshSurfaces(p, surfaces, Range(b + 4, b + 7), "Quad", "10", "1", "10", "1");
    MeshSurfaces(p, surfaces, Range(b + 8, b + 15), hollow ? "Quad" : "Triangle", "1", "10", "1", "10");
  }
  NoteUnmeshedOnPurpose("the four faces on the axis of each full cylinder (they bound nothing)");
  if (!withSubstance) return true;
  TBoundaryArray sets;
  TVisualizeProcedure visualize;
  p.GetBoundaryObjects(bbSurfaceBoundary, sets, visualize);
  const bool hollow = substance == TTestSubstance::tsHollow;
  // A full cylinder gives 4 + 8 = 12 sets and a hollow one 16. With a plate that is 3 * 12 + 16 =
  // 52 or 4 * 12 = 48, without it 2 * 12 + 16 = 40 or 3 * 12 = 36. A different number shows that
  // some surface was not meshed.
  const std::size_t expected = plate ? (hollow ? 52 : 48) : (hollow ? 40 : 36);
  if (sets.size() != expected) return false;
  // The sets of the substance follow those of the other cylinders, 12 for each: 36 with a plate,
  // 24 without. Only these are made transparent, so the solids within stay visible.
  for (std::size_t k = plate ? 36 : 24; k < sets.size(); ++k)
    p.SetBoundaryModelBasicObjectProperty(sets[k]->Name(), "Alpha", "2e-1");
  return true;
}

bool MeshOpenScene(TBoundaryProblem& p) {
  p.LoadBoundaryModel();
  const TGeomObjectArray surfaces = Surfaces(p);
  // Six surfaces of the plate and 16 for each of the two cylinders make 38.
  if (surfaces.size() != 38) return false;
  MeshSurfaces(p, surfaces, Range(0, 5), "Quad", "1", "1", "1", "1");
  // The cylinders start at 6, right after the plate, and at 6 + 16 = 22. Their first four faces
  // are left out as in MeshCylinderScene.
  for (int b : {6, 22}) {
    MeshSurfaces(p, surfaces, Range(b + 4, b + 7), "Quad", "10", "1", "10", "1");
    MeshSurfaces(p, surfaces, Range(b + 8, b + 15), "Triangle", "1", "10", "1", "10");
  }
  NoteUnmeshedOnPurpose("the four faces on the axis of each cylinder (they bound nothing)");
  return true;
}

bool MeshDirectionedIdealScene(TBoundaryProblem& p) {
  p.LoadBoundaryModel();
  const TGeomObjectArray surfaces = Surfaces(p);
  // Again 38, in another order: two cylinders at 0 and 16, then the six faces of the spherical
  // sector at 32 to 37.
  if (surfaces.size() != 38) return false;
  for (int b : {0, 16}) {
    MeshSurfaces(p, surfaces, Range(b + 4, b + 7), "Quad", "6", "1", "6", "1");
    MeshSurfaces(p, surfaces, Range(b + 8, b + 15), "Triangle", "1", "6", "1", "6");
  }
  MeshSurfaces(p, surfaces, {32, 33}, "Triangle", "0", "10", "10", "10");
  // Place 36 is the face of the sector that is left out, as the note in the log says.
  MeshSurfaces(p, surfaces, {34, 35, 37}, "Quad", "1", "10", "1", "10");
  NoteUnmeshedOnPurpose("the four faces on the axis of each cylinder and one face of the spherical sector");
  return true;
}

// --- registration ------------------------------------------------------------------------------

TTestManager* GammaTestManager() { return gGammaTestManager; }

void RegisterGammaTests() {
  // A second call changes nothing while the manager exists, so no test is listed twice.
  if (gGammaTestManager) return;
  gGammaTestManager = NewObject<TTestManager>();
  gGammaTestManager->SetName("Gammma tests");
  for (const TRegisteredTest& t : GammaTests) gGammaTestManager->AddFunctionTest(t.Name, t.Test);
}

// Freeing the manager frees its tests too. The pointer becomes null, so GammaTestManager answers
// null afterwards and the tests can be registered anew.
void UnregisterGammaTests() { FreeAndNil(gGammaTestManager); }

}  // namespace veltra
