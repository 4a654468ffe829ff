// The set-up's overlap check of two touching bodies of about 10^5 elements each: two boxes
// sharing a face (meshed alike and apart), and a ball filling the cavity of a shell, each sphere
// meshed in its own way: as icospheres, and as the program meshes a sphere, quads from pole to pole.
// The samples of both bodies are taken and the check run, as the set-up does for every pair.
// The check that a body's own faces do not cross is measured on the pole-to-pole pair and on a
// thin shell whose two faces lie beside one another everywhere.
// The check must grow linearly with the elements: the pole-to-pole pair and two touching boxes are
// measured at sizes from 5 · 10^4 to 4 · 10^5 elements in all.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Boundary.FaceCrossings.h"
#include "Boundary.Samples.h"
#include "RayTracingTestSupport.h"
#include "Viziv.Overlaps.h"
#include "Viziv.Surfaces.h"

namespace veltra {
namespace {

using testing::TSetsHolder;
using testing::TTestMesh;

// A mesh whose nodes carry the normals of the flat faces they lie on (every box face has nodes of
// its own), or of the sphere about the origin they lie on.
TTestMesh WithFaceNodeNormals(TTestMesh mesh) {
  mesh.NodeNormals.assign(mesh.Nodes.size(), ZeroVector);
  for (std::size_t e = 0; e < mesh.Elems.size(); ++e)
    for (const int n : mesh.Elems[e]) mesh.NodeNormals[std::size_t(n)] = mesh.Normals[e];
  return mesh;
}

TTestMesh WithSphereNodeNormals(TTestMesh mesh) {
  for (const TVector& p : mesh.Nodes) mesh.NodeNormals.push_back(testing::UnitVector(p));
  return mesh;
}

// A body as the set-up sees it: its samples and its ray-tracing boundary over its sets.
struct TBody {
  explicit TBody(const std::vector<TTestMesh>& meshes, TSurfaceMeshUnit unit) {
    for (const TTestMesh& m : meshes) holder.Add(m, unit);
    boundary = std::make_unique<TRayTracingGammaBoundary>(NewBoundary<TRayTracingBoundary>(holder.Sets));
  }
  TSetsHolder holder;
  std::unique_ptr<TGammaBoundary> boundary;
};

void Check(benchmark::State& state, const TBody& a, const TBody& b) {
  for (auto _ : state) {
    const TSurfaceSamples sa = SurfaceSamples(a.holder.Sets), sb = SurfaceSamples(b.holder.Sets);
    if (BodiesOverlap(sa, *a.boundary, sb, *b.boundary)) state.SkipWithError("touching bodies refused");
  }
}

// Two unit boxes side by side, every face cut into 129 × 129 quads: 99 846 each.
void BM_OverlapTouchingBoxes(benchmark::State& state) {
  const TBody a({WithFaceNodeNormals(testing::GridBox({0, 0, 0}, {1, 1, 1}, 129))}, smuQuad);
  const TBody b({WithFaceNodeNormals(testing::GridBox({1, 0, 0}, {2, 1, 1}, 129))}, smuQuad);
  Check(state, a, b);
}
BENCHMARK(BM_OverlapTouchingBoxes)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same with the second box's faces cut into 128 × 128 quads: the meshes of the face they
// share do not match.
void BM_OverlapTouchingBoxesMeshedApart(benchmark::State& state) {
  const TBody a({WithFaceNodeNormals(testing::GridBox({0, 0, 0}, {1, 1, 1}, 129))}, smuQuad);
  const TBody b({WithFaceNodeNormals(testing::GridBox({1, 0, 0}, {2, 1, 1}, 128))}, smuQuad);
  Check(state, a, b);
}
BENCHMARK(BM_OverlapTouchingBoxesMeshedApart)->Unit(benchmark::kMillisecond)->Iterations(1);

// A ball of 81 920 triangles in the cavity of a shell whose cavity has 2 · 400 · 124 and whose
// outside 81 920.
struct TBallInCavity {
  // Its surface's normals, at the nodes as at the elements, point out of the shell: into the hole.
  static TTestMesh Cavity() {
    TTestMesh cavity = WithSphereNodeNormals(testing::UVSphere(400, 125, 1));
    for (TVector& n : cavity.Normals) n = ScaledVector(n, -1);
    for (TVector& n : cavity.NodeNormals) n = ScaledVector(n, -1);
    return cavity;
  }
  TBody ball{{WithSphereNodeNormals(testing::IcoSphere(6, 1))}, smuTriangle};
  TBody shell{{WithSphereNodeNormals(testing::IcoSphere(6, 2)), Cavity()}, smuTriangle};
};

void BM_OverlapBallInCavity(benchmark::State& state) {
  const TBallInCavity scene;
  Check(state, scene.ball, scene.shell);
}
BENCHMARK(BM_OverlapBallInCavity)->Unit(benchmark::kMillisecond)->Iterations(1);

// Of that, the samples of the two bodies alone.
void BM_OverlapSamplesBallInCavity(benchmark::State& state) {
  const TBallInCavity scene;
  for (auto _ : state) {
    const TSurfaceSamples sa = SurfaceSamples(scene.ball.holder.Sets), sb = SurfaceSamples(scene.shell.holder.Sets);
    benchmark::DoNotOptimize(sa.Points.data());
    benchmark::DoNotOptimize(sb.Points.data());
  }
}
BENCHMARK(BM_OverlapSamplesBallInCavity)->Unit(benchmark::kMillisecond)->Iterations(1);

// A ball meshed as the program meshes a sphere, m from pole to pole and 2m around, in the cavity of
// a thick shell, eight times its radius outside: its cavity meshed more coarsely (0.85 m), its
// outside a quarter as finely, so that the shell's faces are of two sizes far apart. About
// `elements` quads in all.
struct TPoleToPoleBallInCavity {
  static int Divisions(benchmark::State& state) { return int(std::lround(std::sqrt(TFloat(state.range(0)) / 3.57))); }
  static TTestMesh Sphere(int m, TFloat radius, bool hollow) {
    TTestMesh sphere = WithSphereNodeNormals(testing::QuadUVSphere(2 * m, m, radius));
    if (hollow) {
      for (TVector& n : sphere.Normals) n = ScaledVector(n, -1);
      for (TVector& n : sphere.NodeNormals) n = ScaledVector(n, -1);
    }
    return sphere;
  }
  explicit TPoleToPoleBallInCavity(int m)
      : ball({Sphere(m, 1, false)}, smuQuad),
        shell({Sphere(std::max(2, m / 4), 8, false), Sphere(std::max(2, int(std::lround(0.85 * m))), 1, true)}, smuQuad) {}
  TBody ball, shell;
};

void BM_OverlapPoleToPoleBallInCavity(benchmark::State& state) {
  const TPoleToPoleBallInCavity scene(TPoleToPoleBallInCavity::Divisions(state));
  Check(state, scene.ball, scene.shell);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OverlapPoleToPoleBallInCavity)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);

// Of that, the samples of the two bodies alone.
void BM_OverlapSamplesPoleToPoleBallInCavity(benchmark::State& state) {
  const TPoleToPoleBallInCavity scene(TPoleToPoleBallInCavity::Divisions(state));
  for (auto _ : state) {
    const TSurfaceSamples sa = SurfaceSamples(scene.ball.holder.Sets), sb = SurfaceSamples(scene.shell.holder.Sets);
    benchmark::DoNotOptimize(sa.Points.data());
    benchmark::DoNotOptimize(sb.Points.data());
  }
}
BENCHMARK(BM_OverlapSamplesPoleToPoleBallInCavity)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The check that the faces of one body do not pass through one another, which the set-up runs on
// every body beside the overlap check of every pair: the ball and the shell of that scene.
void BM_CrossingFacesPoleToPoleBallInCavity(benchmark::State& state) {
  const TPoleToPoleBallInCavity scene(TPoleToPoleBallInCavity::Divisions(state));
  for (auto _ : state)
    for (const TBody* body : {&scene.ball, &scene.shell})
      if (CrossingSets(body->holder.Sets)[0] >= 0) state.SkipWithError("sound faces refused as crossing");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CrossingFacesPoleToPoleBallInCavity)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);

// A shell a thousandth of its radius thick, both faces meshed alike, quads from pole to pole: every
// element of its outside lies beside elements of its cavity, which are all asked. About `elements`
// quads in all.
void BM_CrossingFacesThinShell(benchmark::State& state) {
  const int m = int(std::lround(std::sqrt(TFloat(state.range(0)) / 4)));
  const TBody shell({TPoleToPoleBallInCavity::Sphere(m, 1.001, false), TPoleToPoleBallInCavity::Sphere(m, 1, true)},
                    smuQuad);
  for (auto _ : state)
    if (CrossingSets(shell.holder.Sets)[0] >= 0) state.SkipWithError("sound faces refused as crossing");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CrossingFacesThinShell)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);

// Two touching boxes of the same number of elements in all, each face cut into n × n quads.
void BM_OverlapTouchingBoxesGrowing(benchmark::State& state) {
  const int n = int(std::lround(std::sqrt(TFloat(state.range(0)) / 12)));
  const TBody a({WithFaceNodeNormals(testing::GridBox({0, 0, 0}, {1, 1, 1}, n))}, smuQuad);
  const TBody b({WithFaceNodeNormals(testing::GridBox({1, 0, 0}, {2, 1, 1}, n))}, smuQuad);
  Check(state, a, b);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OverlapTouchingBoxesGrowing)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace veltra
