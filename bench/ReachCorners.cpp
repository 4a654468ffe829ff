// The exact farthest two corners of a body (told only in the words of a refusal) on a ball, where
// the farthest pairs are many and nearly alike: the cost should grow as n log n.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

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

}  // namespace
}  // namespace veltra
