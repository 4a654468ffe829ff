// The set-up's overlap check of two touching bodies of about 10^5 elements each: two boxes
// sharing a face (meshed alike and apart), and a ball filling the cavity of a shell, each sphere
// meshed in its own way.
// The samples of both bodies are taken and the check run, as the set-up does for every pair.

#include <benchmark/benchmark.h>

#include <memory>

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

}  // namespace
}  // namespace veltra
