// The object inspector over many objects: the multi-object data's refresh (common property list
// and values), the frame's grid fill, and single-object refreshes for comparison. The common list
// must grow about linearly with the number of objects.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>

#include <memory>

#include "Geometry.Assembly.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "ObjectInspector.h"
#include "UnitFrameInspector.h"

namespace veltra {
namespace {

// Points of two classes and lines, in turn.
struct TObjects {
  TObjectArray All;
  explicit TObjects(int n) {
    RegisterGeometryClasses();
    for (int i = 0; i < n; ++i) {
      TGeomObject* o = i % 3 == 0   ? static_cast<TGeomObject*>(NewGeomObject<TGlobalPoint>())
                       : i % 3 == 1 ? static_cast<TGeomObject*>(NewGeomObject<TLocalPoint>())
                                    : static_cast<TGeomObject*>(NewGeomObject<TStraightLine>());
      All.push_back(o);
    }
  }
  ~TObjects() {
    for (TObject* o : All) Free(o);
  }
};

void BM_MultiObjectRefresh(benchmark::State& state) {
  TObjects objects(static_cast<int>(state.range(0)));
  TMultiObjectData data;
  for (auto _ : state) {
    data.SetSources(objects.All);
    benchmark::DoNotOptimize(data.GetPropertiesNumber());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MultiObjectRefresh)->RangeMultiplier(10)->Range(100, 10000)->Complexity()->Unit(benchmark::kMillisecond);

void BM_SingleObjectRefreshes(benchmark::State& state) {
  TObjects objects(static_cast<int>(state.range(0)));
  TObjectData data;
  for (auto _ : state)
    for (TObject* o : objects.All) {
      data.SetSource(o);
      benchmark::DoNotOptimize(data.GetPropertiesNumber());
    }
}
BENCHMARK(BM_SingleObjectRefreshes)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FrameGridFill(benchmark::State& state) {
  TObjects objects(static_cast<int>(state.range(0)));
  TFrameInspector frame;
  frame.FrameInit();
  frame.SetObjects(objects.All, nullptr, nullptr, nullptr);
  frame.SetMultiMode(true);
  for (auto _ : state) frame.ShowProperties(0);
  frame.FrameFinalize();
}
BENCHMARK(BM_FrameGridFill)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
