// Results: rebuilding iso-lines of a large element set beside the colouring alone, saving and
// loading a result model of a million tensor nodes beside the raw store write of the same arrays,
// and the duplicate search and deletion of trajectories.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "CoordinateSystems.h"
#include "Geometry.Assembly.h"
#include "Graphix.OGL.h"
#include "IO.Untyped.h"
#include "Models.Assembly.h"
#include "Models.Result.h"
#include "Results.Assembly.h"
#include "Results.Base.h"
#include "Results.Elems.h"
#include "Results.Trajectories.h"

namespace veltra {
namespace {

// Times result handling on shared synthetic data: a million-node grid feeds the colouring,
// iso-line and file benchmarks, and generated trajectories feed the duplicate search and deletion.
// Data is built before the timed loop or with the clock paused, so the figures cover the operation
// itself. The save, load and raw-write benchmarks start from the same tensor model and take their
// byte rates from the size of the file on disk, so each rate refers to its own format.
std::string BenchPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("veltra_bench_") + name)).string();
}

// The static local runs the registrations at the first call and skips them afterwards, so each
// benchmark that builds a model may call this freely.
void RegisterFamilies() {
  static const bool done = [] {
    RegisterGeometryClasses();
    RegisterModelClasses();
    RegisterResultClasses();
    RegisterResultModelClass();
    return true;
  }();
  (void)done;
}

// A square grid of side x side nodes as quadrilaterals, with a smooth field on it.
struct TGrid {
  TVectorArray Nodes, Normals, Tangents1, Tangents2;
  TIntMatrix Elements;
  TArray Values;
  explicit TGrid(int side) {
    const std::size_t n = std::size_t(side) * std::size_t(side);
    Nodes.resize(n);
    Values.resize(n);
    for (int i = 0; i < side; ++i)
      for (int j = 0; j < side; ++j) {
        // Row-major numbering: with side 1000, node (2, 5) is k = 2005. The element loop below
        // relies on the same formula.
        const std::size_t k = std::size_t(i) * std::size_t(side) + std::size_t(j);
        Nodes[k] = {double(i), double(j), 0};
        Values[k] = std::sin(0.01 * i) * std::cos(0.013 * j);
      }
    Normals.assign(n, TVector{0, 0, 1});
    Tangents1.assign(n, TVector{1, 0, 0});
    Tangents2.assign(n, TVector{0, 1, 0});
    for (int i = 0; i + 1 < side; ++i)
      for (int j = 0; j + 1 < side; ++j) {
        const int k = i * side + j;
        // Corners go (i, j), (i+1, j), (i+1, j+1), (i, j+1), counter-clockwise seen from +z, which
        // agrees with the normal (0, 0, 1). For side 1000 the first quad is {0, 1000, 1001, 1},
        // and there are 999 × 999 = 998 001 of them.
        Elements.push_back({k, k + side, k + side + 1, k + 1});
      }
  }
};

// Built at the first call and kept until the program ends, so references to it stay valid. The
// benchmarks call it before their loops, which keeps the construction out of their times.
const TGrid& MillionNodes() {
  static const TGrid grid(1000);
  return grid;
}

// Delta is stored beside the two ends and must agree with them: RangeOf(-1, 1) gives 2. The
// remaining members are zeroed by the empty braces.
TQuantityLimits RangeOf(TFloat min, TFloat max) {
  TQuantityLimits l{};
  l.MinData.Value = min;
  l.MaxData.Value = max;
  l.Delta = max - min;
  return l;
}

void BM_ElemsRefreshWithIsolines(benchmark::State& state) {
  const TGrid& g = MillionNodes();
  TSurfaceResultElems elems;
  elems.CreateScalar(g.Values, g.Nodes, g.Normals, g.Tangents1, g.Tangents2, g.Elements, nullptr, {});
  elems.SetPlotStyle(rpsColorIsolines);
  const TQuantityLimits limits = RangeOf(-1, 1);
  for (auto _ : state) {
    // The same limits are set at each pass, and this call is what triggers the work being
    // measured; reading the node count afterwards keeps the result in use.
    elems.SetPlotLimits(limits);
    benchmark::DoNotOptimize(elems.Isonodes().size());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(g.Nodes.size()));
}
BENCHMARK(BM_ElemsRefreshWithIsolines)->Unit(benchmark::kMillisecond);

void BM_ValuesToRGBArrayAlone(benchmark::State& state) {
  const TGrid& g = MillionNodes();
  TRGBArray colors;
  for (auto _ : state) {
    // The numbers -1, 1 and 2 are the minimum, maximum and delta of RangeOf(-1, 1), so the
    // colouring covers the same range as the iso-line benchmark and the two times can be set side
    // by side.
    ValuesToRGBArray(g.Values, -1, 1, 2, RGBGray, TRGBPalett::rpAdvanced, false, colors);
    benchmark::DoNotOptimize(colors.data());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(g.Nodes.size()));
}
BENCHMARK(BM_ValuesToRGBArrayAlone)->Unit(benchmark::kMillisecond);

// A result model with one tensor result on a million nodes, auxiliary values included.
TResultModel* TensorModel() {
  // The classes have to be registered before the model is created by its class below.
  RegisterFamilies();
  const TGrid& g = MillionNodes();
  auto* model = static_cast<TResultModel*>(NewModel(TResultModel::StaticClass(), nullptr));
  auto* r = new TResult();
  r->Create("Stress", NewObject<TCartesianSystem>());
  TTenzorArray tenzors(g.Nodes.size());
  for (std::size_t k = 0; k < tenzors.size(); ++k) {
    const double v = g.Values[k];
    // A symmetric tensor with diagonal v, 2v, -v. The 0.1 off the diagonal keeps the principal
    // directions from being simply the coordinate axes.
    tenzors[k] = {v, 0.1, 0, 0.1, 2 * v, 0, 0, 0, -v};
  }
  const TTenzorMatrix values{tenzors};
  // Each outer list has one entry, so the result gets a single element set, which the raw-write
  // benchmark fetches as GetElements(0).
  r->AddTenzorResults({g.Nodes}, {g.Normals}, {g.Tangents1}, {g.Tangents2}, {g.Elements}, &values, nullptr, pqValue,
                      "");
  model->AddResult(r);
  return model;
}

void BM_SaveTensorResultModel(benchmark::State& state) {
  TBaseModel* model = TensorModel();
  const std::string path = BenchPath("results.rmdl");
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(TBaseModel::UnLoadModel(true, false, path, model, error));
  // The size is read after the loop, when the file from the last pass is in place; each pass
  // writes to the same path.
  state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(path)));
  TBaseModel::DestroyModel(model, error);
}
BENCHMARK(BM_SaveTensorResultModel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadTensorResultModel(benchmark::State& state) {
  TBaseModel* model = TensorModel();
  const std::string path = BenchPath("results.rmdl");
  std::string error;
  // The file is written here, before timing, so this benchmark does not depend on the save
  // benchmark having run. The model is not used again after this call.
  TBaseModel::UnLoadModel(true, true, path, model, error);
  for (auto _ : state) {
    TBaseModel* read = nullptr;
    benchmark::DoNotOptimize(TBaseModel::LoadModelFromFile(path, read, error));
    // Destroying the loaded model is left out of the time, and since each pass frees what it read,
    // models do not pile up in memory.
    state.PauseTiming();
    TBaseModel::DestroyModel(read, error);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(path)));
}
BENCHMARK(BM_LoadTensorResultModel)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: the raw store writes the same arrays (node, value and derived arrays) as plain items.
void BM_RawStoreWriteOfTheSameArrays(benchmark::State& state) {
  TBaseModel* model = TensorModel();
  auto* result = static_cast<TResult*>(static_cast<TResultModel*>(model)->Results()[0]);
  // A borrowed pointer into the model, which is why the model is destroyed only after the loop.
  const auto* data = static_cast<const TTenzorData*>(result->GetElements(0)->Data());
  const std::string path = BenchPath("raw.dat");
  std::string error;
  for (auto _ : state) {
    WriteUntypedDataFile(
        path, u'A',
        [data](TUntypedDataIO& io) {
          io.WriteData(data->NondeformedNodes());
          io.WriteData(data->LocalPoints());
          io.WriteData(data->Normals());
          io.WriteData(data->GeomTangents1());
          io.WriteData(data->GeomTangents2());
          io.WriteData(data->TenzorValues());
          io.WriteData(data->LocalValues());
          io.WriteData(data->AuxiliaryValues());
          for (const TVectorArray& d : data->PrincipalDirections()) io.WriteData(d);
          return true;
        },
        error, true);
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(std::filesystem::file_size(path)));
  TBaseModel::DestroyModel(model, error);
}
BENCHMARK(BM_RawStoreWriteOfTheSameArrays)->Unit(benchmark::kMillisecond)->Iterations(3);

// Trajectories of 20 nodes each; every tenth repeats the one before it.
std::unique_ptr<TScalarTrajectoryData> Paths(int count) {
  TVectorMatrix nodes(std::size_t(count)), directions(std::size_t(count));
  TTrajectoryAttributes attrs(std::size_t(count));
  for (int i = 0; i < count; ++i) {
    // Indices ending in 9 copy the path before them: trajectory 9 uses source 8, trajectory 19
    // uses 18. Since the source is the x coordinate, paths with different sources differ at all 20
    // nodes, and 10 000 trajectories hold 1 000 repeats.
    const int source = i % 10 == 9 ? i - 1 : i;
    for (int k = 0; k < 20; ++k) {
      nodes[std::size_t(i)].push_back({double(source), double(k), 0.5 * k});
      directions[std::size_t(i)].push_back({0, 1, 0.5});
    }
    auto* a = new TParticleTrajectoryAttribute();
    // Odd indices are dead, so half go in the deletion benchmark. A repeat has an odd index and
    // its original an even one, so the two share nodes but differ in state.
    a->Create(i % 2 ? TParticleTrajectoryState{psSimple, psDead} : TParticleTrajectoryState{psSimple});
    attrs[std::size_t(i)] = a;
  }
  auto d = std::make_unique<TScalarTrajectoryData>();
  d->Create(std::move(nodes), std::move(directions), std::move(attrs), {}, {});
  return d;
}

void BM_FindDuplicated(benchmark::State& state) {
  const bool weak = state.range(0) != 0;
  const auto data = Paths(10000);
  // Unordered pairs, each counted once: 10 000 × 9 999 / 2 = 49 995 000.
  const std::int64_t pairs = std::int64_t(10000) * 9999 / 2;
  for (auto _ : state) {
    // Fresh flags at each pass, so no search starts from the marks of the one before; their
    // allocation is part of the time.
    TBoolArray duplicates(10000, false), marks(10000, false);
    benchmark::DoNotOptimize(data->FindDuplicated(*data, nullptr, weak, duplicates, marks));
  }
  state.SetItemsProcessed(state.iterations() * pairs);
  state.SetLabel(weak ? "weak, pairs/s" : "strict, pairs/s");
}
BENCHMARK(BM_FindDuplicated)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DeleteTrajectories(benchmark::State& state) {
  const int count = int(state.range(0));
  const TTrajectorySelect dead = [](TTrajectoryAttribute* a) {
    // The unchecked cast holds because Paths creates no other attribute class.
    return static_cast<TParticleTrajectoryAttribute*>(a)->State().Contains(psDead);
  };
  for (auto _ : state) {
    state.PauseTiming();
    // Deletion changes the data, so a new set is built for each pass with the clock stopped, and
    // its release below is untimed too.
    auto data = Paths(count);
    state.ResumeTiming();
    benchmark::DoNotOptimize(data->DeleteTrajectories(dead));
    state.PauseTiming();
    data.reset();
    state.ResumeTiming();
  }
  // Counts all trajectories examined, not the half that is deleted.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DeleteTrajectories)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra
