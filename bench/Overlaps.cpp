// The set-up's checks of bodies meshed by the program's own mesh commands, as the set-up runs them:
// the overlap check of two touching bodies (the samples of both, then the pair check) and the
// check that a body's faces do not pass through one another or through themselves.
//
// Overlaps: two cubes drawn by formulas that share a face (meshed alike and apart), a formula
// ball in the cavity of a formula shell, and a ball of the native spherical family in the cavity
// of a native shell. The ball's sphere is meshed m from pole to pole and 2m around, the shell's
// cavity more coarsely (0.85 m) and its outside, eight times the radius, a quarter as finely, so
// that the shell's faces are of two sizes far apart.
// The checks must grow linearly with the elements: the pairs are measured at sizes from 5 · 10^4
// to 4 · 10^5 elements in all, and the crossing check on a native ball from 5 · 10^4 to 1.6 · 10^6.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Boundary.Assembly.h"
#include "Boundary.FaceCrossings.h"
#include "Boundary.Samples.h"
#include "Geometry.Assembly.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "Models.Assembly.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Viziv.Overlaps.h"
#include "Viziv.Surfaces.h"

namespace veltra {
namespace {

void RegisterOnce() {
  static const bool registered = [] {
    RegisterGeometryClasses();
    RegisterModelClasses();
    RegisterGeometryModelClasses();
    RegisterBoundaryClasses();
    RegisterBoundaryModelClasses();
    return true;
  }();
  benchmark::DoNotOptimize(registered);
}

const std::string ElementType = "Constant (1 node)";

// The sphere of radius R about the origin, L[1] from pole to pole; turned to look into the hole
// where it bounds a cavity.
using TFace = std::array<std::string, 3>;
const TFace SphereFace{"R*sin(Pi*L[1])*cos(2*Pi*L[2])", "R*sin(Pi*L[1])*sin(2*Pi*L[2])", "R*cos(Pi*L[1])"};
const TFace CavityFace{"R*sin(Pi*L[1])*cos(2*Pi*L[2])", "-R*sin(Pi*L[1])*sin(2*Pi*L[2])", "R*cos(Pi*L[1])"};

// The cube [X, X + 1] × [0, 1] × [0, 1].
const TStringVectorArray CubeFaces{{"X", "L[2]", "L[1]"},   {"X+1", "L[1]", "L[2]"}, {"X+L[1]", "0", "L[2]"},
                                   {"X+L[2]", "1", "L[1]"}, {"X+L[2]", "L[1]", "0"}, {"X+L[1]", "L[2]", "1"}};

// A geometry and a boundary model, their solids meshed by the mesh commands, and each solid as the
// set-up sees it.
class TScene {
 public:
  TScene() {
    RegisterOnce();
    fGeometry.reset(static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr)));
    fBoundary.reset(static_cast<TBoundaryModel*>(NewModel(TBoundaryModel::StaticClass(), nullptr)));
    fBoundary->AssignGeometry(fGeometry.get());
  }

  TBaseSolid* Drawn(const std::string& name, const TStringArray& names, const TStringArray& values,
                    const TStringVectorArray& faces) {
    std::string error;
    TBaseSolid* solid = fGeometry->CreateParametricSolid(name, "Cartesian", "Lead", names, values, faces, error);
    if (!solid) fError = error;
    return solid;
  }
  TBaseSolid* Family(const std::string& name, const std::string& family, const TStringArray& values) {
    std::string error;
    TBaseSolid* solid = fGeometry->CreateCustomParametricSolid(name, family, "Lead", values, error);
    if (!solid) fError = error;
    return solid;
  }
  // Face i of the solid in quads, d1 along L[1] and d2 along L[2].
  void Mesh(TBaseSolid* solid, int face, int d1, int d2) {
    if (!solid) return;
    std::string error;
    const std::string a = std::to_string(std::max(1, d1)), b = std::to_string(std::max(1, d2));
    if (!fBoundary->CreateMeshOnSurface(solid->GetSurfaces(face), ElementType, "Quad", a, b, a, b, "1", "1", "1", "1",
                                        error))
      fError = error;
  }
  void MeshAll(TBaseSolid* solid, int d) {
    if (!solid) return;
    for (int i = 0; i < solid->SurfaceNumber(); ++i) Mesh(solid, i, d, d);
  }

  // The solid's sets, its samples and its traced boundary, as the set-up makes them.
  struct TBody {
    const TBaseSolid* Solid = nullptr;
    TBoundaryArray Sets;
    std::unique_ptr<TGammaBoundary> Boundary;
  };
  TBody Body(const TBaseSolid* solid) const {
    TBody body;
    body.Solid = solid;
    fBoundary->GetBoundariesForSolid(solid, body.Sets);
    body.Boundary = TBoundaryModelSurfaces(*fBoundary).MakeBoundary(solid);
    return body;
  }
  TSurfaceSamples Samples(const TBody& body) const { return TBoundaryModelSurfaces(*fBoundary).Samples(body.Solid); }
  std::size_t Elements(const TBody& body) const {
    std::size_t count = 0;
    for (const TBaseBoundaryElements* set : body.Sets) count += std::size_t(set->ElementsCount());
    return count;
  }
  // Why the scene cannot be measured; empty when it can.
  const std::string& Error() const { return fError; }

 private:
  struct TFree {
    void operator()(TBaseModel* m) const { Free(m); }
  };
  std::unique_ptr<TGeometryModel, TFree> fGeometry;
  std::unique_ptr<TBoundaryModel, TFree> fBoundary;
  std::string fError;
};

// What a case builds: a scene and the bodies that are checked, as the set-up sees them.
struct TBuilt {
  TScene Scene;
  std::vector<TScene::TBody> Bodies;
};

// Two unit cubes side by side, every face cut into n × n quads and the second's into n2 × n2.
std::unique_ptr<TBuilt> TouchingCubes(int n, int n2) {
  auto built = std::make_unique<TBuilt>();
  TBaseSolid* a = built->Scene.Drawn("A", {"X"}, {"0"}, CubeFaces);
  TBaseSolid* b = built->Scene.Drawn("B", {"X"}, {"1"}, CubeFaces);
  built->Scene.MeshAll(a, n);
  built->Scene.MeshAll(b, n2);
  built->Bodies.push_back(built->Scene.Body(a));
  built->Bodies.push_back(built->Scene.Body(b));
  return built;
}
int CubeDivisions(std::int64_t elements) { return int(std::lround(std::sqrt(double(elements) / 12))); }

// A ball of radius 1 in the cavity of a shell from 1 to 8, drawn by formulas or of the native
// spherical family, about `elements` quads in all. Drawn, each sphere is meshed as the header
// tells. Native, every face of a solid is meshed alike, d × d, the shell's 0.85 d (six faces each;
// the cones of the angle T and the ball's inner sphere are lines and a point, their elements
// without area).
TFace ScaledSphere(TFloat times) {
  TFace face = SphereFace;
  for (std::string& f : face) f = std::to_string(times) + "*" + f;
  return face;
}
std::unique_ptr<TBuilt> BallInCavity(bool native, std::int64_t elements) {
  auto built = std::make_unique<TBuilt>();
  TScene& scene = built->Scene;
  TBaseSolid* ball = nullptr;
  TBaseSolid* shell = nullptr;
  if (native) {
    const int d = int(std::lround(std::sqrt(double(elements) / 10.3)));
    ball = scene.Family("Ball", "TNativeSphericalSector", {"0", "1", "0", "2*Pi", "0", "Pi"});
    shell = scene.Family("Shell", "TNativeSphericalSector", {"1", "8", "0", "2*Pi", "0", "Pi"});
    scene.MeshAll(ball, d);
    scene.MeshAll(shell, int(std::lround(0.85 * d)));
  } else {
    const int m = int(std::lround(std::sqrt(double(elements) / 3.57)));
    const int outside = std::max(2, m / 4), cavity = std::max(2, int(std::lround(0.85 * m)));
    ball = scene.Drawn("Ball", {"R"}, {"1"}, {SphereFace});
    shell = scene.Drawn("Shell", {"R"}, {"1"}, {ScaledSphere(8), CavityFace});
    scene.Mesh(ball, 0, m, 2 * m);
    scene.Mesh(shell, 0, outside, 2 * outside);
    scene.Mesh(shell, 1, cavity, 2 * cavity);
  }
  built->Bodies.push_back(scene.Body(ball));
  built->Bodies.push_back(scene.Body(shell));
  return built;
}

// A native ball, every face meshed d × d: six faces of d² elements each, those of the cones and
// the inner sphere without area.
std::unique_ptr<TBuilt> NativeBall(std::int64_t elements) {
  auto built = std::make_unique<TBuilt>();
  TBaseSolid* ball = built->Scene.Family("Ball", "TNativeSphericalSector", {"0", "1", "0", "2*Pi", "0", "Pi"});
  built->Scene.MeshAll(ball, int(std::lround(std::sqrt(double(elements) / 6))));
  built->Bodies.push_back(built->Scene.Body(ball));
  return built;
}

// A shell a thousandth of its radius thick, both faces drawn by formulas and meshed alike, m from
// pole to pole and 2m around: every element of its outside lies beside elements of its cavity,
// which are all asked. About `elements` quads in all.
std::unique_ptr<TBuilt> ThinShell(std::int64_t elements) {
  auto built = std::make_unique<TBuilt>();
  const int m = int(std::lround(std::sqrt(double(elements) / 4)));
  TBaseSolid* shell = built->Scene.Drawn("Shell", {"R"}, {"1"}, {ScaledSphere(1.001), CavityFace});
  built->Scene.Mesh(shell, 0, m, 2 * m);
  built->Scene.Mesh(shell, 1, m, 2 * m);
  built->Bodies.push_back(built->Scene.Body(shell));
  return built;
}

// What is measured: the pair check as the set-up runs it (the samples of both, then the check),
// the samples of both alone, or the crossing check on each body.
enum class TMeasured { Pair, Samples, Crossings };

void Measure(benchmark::State& state, TMeasured measured, const TBuilt& built) {
  const TScene& scene = built.Scene;
  if (!scene.Error().empty()) {
    state.SkipWithError(scene.Error().c_str());
    return;
  }
  for (auto _ : state) {
    if (measured == TMeasured::Crossings) {
      for (const TScene::TBody& body : built.Bodies)
        if (!CrossingFacesFault(*body.Solid, body.Sets).empty()) state.SkipWithError("sound faces refused as crossing");
      continue;
    }
    const TScene::TBody& a = built.Bodies[0];
    const TScene::TBody& b = built.Bodies[1];
    const TSurfaceSamples sa = scene.Samples(a), sb = scene.Samples(b);
    benchmark::DoNotOptimize(sa.Points.data());
    benchmark::DoNotOptimize(sb.Points.data());
    if (measured == TMeasured::Pair && BodiesOverlap(sa, *a.Boundary, sb, *b.Boundary))
      state.SkipWithError("touching bodies refused");
  }
  std::size_t elements = 0;
  for (const TScene::TBody& body : built.Bodies) elements += scene.Elements(body);
  state.counters["elements"] = double(elements);
  state.SetComplexityN(std::int64_t(elements));
}

struct TCase {
  const char* Name;
  TMeasured Measured;
  std::unique_ptr<TBuilt> (*Build)(std::int64_t elements);
  std::vector<std::int64_t> Elements;
};

const std::vector<std::int64_t> PairSizes{50000, 100000, 200000, 400000};

const std::vector<TCase>& Cases() {
  static const std::vector<TCase> cases{
      {"BM_OverlapTouchingCubes", TMeasured::Pair,
       [](std::int64_t e) { return TouchingCubes(CubeDivisions(e), CubeDivisions(e)); }, PairSizes},
      // The meshes of the face they share do not match.
      {"BM_OverlapTouchingCubesMeshedApart", TMeasured::Pair,
       [](std::int64_t e) { return TouchingCubes(CubeDivisions(e), CubeDivisions(e) - 1); }, {200000}},
      {"BM_OverlapFormulaBallInCavity", TMeasured::Pair, [](std::int64_t e) { return BallInCavity(false, e); },
       PairSizes},
      {"BM_OverlapSamplesFormulaBallInCavity", TMeasured::Samples,
       [](std::int64_t e) { return BallInCavity(false, e); }, {200000}},
      {"BM_OverlapNativeBallInCavity", TMeasured::Pair, [](std::int64_t e) { return BallInCavity(true, e); },
       PairSizes},
      {"BM_CrossingFacesNativeBall", TMeasured::Crossings, NativeBall,
       {50000, 100000, 200000, 400000, 800000, 1600000}},
      // Two spheres far apart in size.
      {"BM_CrossingFacesFormulaShell", TMeasured::Crossings, [](std::int64_t e) { return BallInCavity(false, e); },
       PairSizes},
      {"BM_CrossingFacesThinShell", TMeasured::Crossings, ThinShell, PairSizes},
  };
  return cases;
}

const bool Registered = [] {
  for (const TCase& c : Cases()) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(c.Name, [&c](benchmark::State& state) {
      const std::unique_ptr<TBuilt> built = c.Build(state.range(0));
      Measure(state, c.Measured, *built);
    });
    for (const std::int64_t elements : c.Elements) b->Arg(elements);
    b->Unit(benchmark::kMillisecond)->Iterations(1);
    if (c.Elements.size() > 1) b->Complexity(benchmark::oN);
  }
  return true;
}();

}  // namespace
}  // namespace veltra
