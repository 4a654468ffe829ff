// Writing the FEM result file of a tensor result on 10^6 nodes, against plain snprintf of the same
// numbers (the floor: formatting alone, no columns, no file).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "CoordinateSystems.h"
#include "Exporting.Result.FEM.h"

namespace {

using namespace veltra;

// The contents depend on the node count alone, so both benchmarks handle the same numbers at a
// given size; the caller owns the result.
std::unique_ptr<TResult> TensorResult(int nodes) {
  TVectorArray points(static_cast<std::size_t>(nodes)), normals(static_cast<std::size_t>(nodes), TVector{0, 0, 1});
  TTenzorArray values(static_cast<std::size_t>(nodes));
  for (int i = 0; i < nodes; ++i) {
    points[std::size_t(i)] = {i * 1e-3, -i * 2e-3, 0.5};
    // Each component gets its own value from node and position: node 1 with k = 2 holds 2 *
    // 0.01234567 * 3 = 0.07407402.
    for (int k = 0; k < 9; ++k) values[std::size_t(i)][std::size_t(k)] = (i + 1) * 1.234567e-2 * (k + 1);
  }
  TIntMatrix elements;
  // The triangles share no nodes, and the bound leaves out a remainder of one or two: 10000 nodes
  // give 3333 triangles, with node 9999 in none.
  for (int i = 0; i + 2 < nodes; i += 3) elements.push_back({i, i + 1, i + 2});
  auto r = std::make_unique<TResult>();
  r->Create("S", NewObject<TCartesianSystem>());
  const TVectorMatrix n{points}, m{normals};
  const TTenzorMatrix v{values};
  r->AddTenzorResults(n, m, m, m, TIntMatrixArray{elements}, &v, nullptr, pqStress, "");
  return r;
}

void BM_BuildFEMResultFile(benchmark::State& state) {
  auto r = TensorResult(int(state.range(0)));
  for (auto _ : state) {
    // Fresh strings on each pass, so the time includes growing the content from empty.
    std::string content, reason;
    int n = 0, e = 0;
    BuildFEMResultFile({r.get()}, "Bench", content, reason, n, e);
    benchmark::DoNotOptimize(content.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildFEMResultFile)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_SnprintfSameNumbers(benchmark::State& state) {
  auto r = TensorResult(int(state.range(0)));
  const TResultData* data = r->GetElements(0)->Data();
  const TTenzorArray values = data->TenzorValues();
  const TVectorArray& nodes = data->DeformedNodes();
  for (auto _ : state) {
    std::string out;
    // A finite double in this format takes at most 22 characters, as in -1.00000000000000E-300, so
    // 32 bytes hold it and the returned length is what was written.
    char buffer[32];
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      // The coordinates are printed twice to stand in for the normals, making 3 + 3 + 9 = 15
      // conversions per node.
      for (int pass = 0; pass < 2; ++pass)  // nodes and normals
        for (TFloat x : nodes[i]) out.append(buffer, std::size_t(std::snprintf(buffer, sizeof buffer, "%.14E", x)));
      for (TFloat x : values[i]) out.append(buffer, std::size_t(std::snprintf(buffer, sizeof buffer, "%.14E", x)));
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SnprintfSameNumbers)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace
