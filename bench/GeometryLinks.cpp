// Re-linking a read model: every stored reference (ID, name) is looked up in the model's object
// array. The routine the geometry objects use searches the array linearly for each reference, so a
// model of n objects with about n references costs O(n^2); beside it, the same look-ups through an
// (ID, name) -> first index map built once per pass. Both must find the same indexes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "Geometry.Assembly.h"
#include "Geometry.Points.h"

namespace veltra {
namespace {

struct TModel {
  TGeomObjectArray objects;
  TIntArray ids;
  TStringArray names;

  explicit TModel(int n) {
    RegisterGeometryClasses();
    for (int i = 0; i < n; ++i) objects.push_back(NewGeomObject<TLocalPoint>(TVector{double(i), 0, 0}));
    // One reference per object, to an object spread over the whole array, as lines and points on
    // lines refer to points stored anywhere in a model.
    for (int i = 0; i < n; ++i) {
      const TGeomObject* target = objects[std::size_t((std::int64_t(i) * 7919) % n)];
      ids.push_back(target->ID());
      names.push_back(target->Name());
    }
  }
  ~TModel() {
    for (TGeomObject* o : objects) Free(o);
  }
};

TIntArray MapIndexes(const TModel& m) {
  std::map<std::pair<int, std::string>, int> first;
  for (std::size_t i = 0; i < m.objects.size(); ++i)
    first.emplace(std::make_pair(m.objects[i]->ID(), m.objects[i]->Name()), int(i));
  TIntArray indexes(m.ids.size(), -1);
  for (std::size_t k = 0; k < m.ids.size(); ++k) {
    const auto it = first.find({m.ids[k], m.names[k]});
    if (it != first.end()) indexes[k] = it->second;
  }
  return indexes;
}

void BM_LinearLookups(benchmark::State& state) {
  TModel m(int(state.range(0)));
  TIntArray indexes;
  for (auto _ : state) {
    IndexesOfGeomObjects(m.ids, m.names, m.objects, indexes);
    benchmark::DoNotOptimize(indexes.data());
  }
  if (indexes != MapIndexes(m)) state.SkipWithError("the two look-ups disagree");
  state.SetComplexityN(state.range(0));
}

void BM_MapLookups(benchmark::State& state) {
  TModel m(int(state.range(0)));
  TIntArray indexes;
  for (auto _ : state) {
    indexes = MapIndexes(m);
    benchmark::DoNotOptimize(indexes.data());
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_LinearLookups)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_MapLookups)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace veltra
