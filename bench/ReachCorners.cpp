// The exact farthest two corners of a body (told only in the words of a refusal) on a ball, where
// the farthest pairs are many and nearly alike: the cost should grow as n log n. And the steps of the
// reach check on a ball meshed as a solve's set-up meshes one: its corners told, held in a tree, and
// its convexity.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "RayTracingTestSupport.h"
#include "Viziv.Reach.h"

namespace veltra {
namespace {

std::vector<TVector> BallCorners(std::size_t count) {
  std::mt19937_64 random(5);
  std::normal_distribution<double> normal;
  std::vector<TVector> points(count);
  for (TVector& p : points) {
    p = {normal(random), normal(random), normal(random)};
    const double length = std::hypot(p[0], p[1], p[2]);
    for (double& x : p) x *= 6000 / length;
  }
  return points;
}

void BM_FarthestCornersOfABall(benchmark::State& state) {
  const TCornerTree tree(BallCorners(std::size_t(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(FarthestApart(tree, tree, 1e4, true));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FarthestCornersOfABall)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Unit(benchmark::kMillisecond)->Complexity();

// The traced triangles of a ball of radius 6 000 meshed in quads, count × count, each quad as its two
// halves.
std::vector<TTracedTriangle> BallTriangles(int count) {
  const testing::TTestMesh mesh = testing::QuadUVSphere(count, count, 6000);
  std::vector<TTracedTriangle> triangles;
  for (const TIntArray& q : mesh.Elems) {
    const auto node = [&](int k) { return mesh.Nodes[std::size_t(q[std::size_t(k)])]; };
    triangles.push_back({node(0), node(1), node(2)});
    triangles.push_back({node(0), node(2), node(3)});
  }
  return triangles;
}

void BM_CornersOfAMeshedBall(benchmark::State& state) {
  const std::vector<TTracedTriangle> triangles = BallTriangles(int(state.range(0)));
  for (auto _ : state) {
    const TCornerTree tree(TriangleCorners(triangles));
    benchmark::DoNotOptimize(tree.Points().data());
  }
}
BENCHMARK(BM_CornersOfAMeshedBall)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_ConvexityOfAMeshedBall(benchmark::State& state) {
  const std::vector<TTracedTriangle> triangles = BallTriangles(int(state.range(0)));
  const TCornerTree tree(TriangleCorners(triangles));
  for (auto _ : state) benchmark::DoNotOptimize(BoundsConvexBody(triangles, tree));
}
BENCHMARK(BM_ConvexityOfAMeshedBall)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra
