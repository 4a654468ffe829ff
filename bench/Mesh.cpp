// The edge and neighbour look-ups of the structured meshing on a fine plot mesh (100 x 100 quads)
// against the linear searches over all edges or elements that they replace.
#include "Mesh.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace veltra;

constexpr int Divisions = 100;

TIntMatrix FineGrid() {
  TIntMatrix e;
  QuadGridElements(Divisions, Divisions, e);
  return e;
}

void BM_UniqueEdges_Hashed(benchmark::State& state) {
  const TIntMatrix e = FineGrid();
  TIntMatrix edges, elementEdges;
  for (auto _ : state) benchmark::DoNotOptimize(GetUniqueEdges(e, edges, elementEdges));
}
BENCHMARK(BM_UniqueEdges_Hashed)->Unit(benchmark::kMillisecond);

// Each edge searched among the edges found so far, as FindEdge does it.
void BM_UniqueEdges_LinearSearch(benchmark::State& state) {
  const TIntMatrix e = FineGrid();
  TIntMatrix edges, elementEdges;
  for (auto _ : state) {
    edges.clear();
    elementEdges.assign(e.size(), TIntArray(4));
    for (size_t i = 0; i < e.size(); ++i)
      for (size_t j = 0; j < 4; ++j) {
        const TIntArray edge{e[i][j], e[i][(j + 1) % 4]};
        int index = FindEdge(edges, edge, static_cast<int>(edges.size()) - 1);
        if (index < 0) {
          index = static_cast<int>(edges.size());
          edges.push_back(edge);
        }
        elementEdges[i][j] = index;
      }
    benchmark::DoNotOptimize(edges.data());
  }
}
BENCHMARK(BM_UniqueEdges_LinearSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

struct TField {
  TIntMatrix e = FineGrid();
  TVectorArray nodes;
  TArray values;
  TArray levels{0.1, 0.3, 0.5, 0.7, 0.9, 1.1, 1.3};
  TField() {
    TArray u, v;
    ParameterGridNodes(-1, 1, -1, 1, Divisions, Divisions, u, v);
    for (size_t i = 0; i < u.size(); ++i) {
      nodes.push_back({u[i], v[i], 0});
      values.push_back(u[i] * u[i] + v[i] * v[i]);
    }
  }
};

void BM_IsoLines_Indexed(benchmark::State& state) {
  const TField f;
  TIntMatrixArray n1, n2;
  TMatrixArray fr;
  for (auto _ : state) benchmark::DoNotOptimize(GetIsoLines(f.e, f.nodes, f.values, f.levels, n1, n2, fr));
}
BENCHMARK(BM_IsoLines_Indexed)->Unit(benchmark::kMillisecond);

// The neighbour searches alone that a linear trace makes: one FindElementWithEdge over all elements
// per entry of the level lines (the indexed trace above includes everything else as well).
void BM_IsoLines_LinearNeighbourSearches(benchmark::State& state) {
  const TField f;
  TIntMatrixArray n1, n2;
  TMatrixArray fr;
  GetIsoLines(f.e, f.nodes, f.values, f.levels, n1, n2, fr);
  for (auto _ : state) {
    int found = 0;
    for (size_t k = 0; k < n1.size(); ++k)
      for (size_t p = 0; p < n1[k].size(); ++p)
        for (size_t i = 0; i < n1[k][p].size(); ++i)
          found += FindElementWithEdge(-1, n1[k][p][i], n2[k][p][i], 3, f.e) >= 0;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_IsoLines_LinearNeighbourSearches)->Unit(benchmark::kMillisecond);

}  // namespace
