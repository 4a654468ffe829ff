// Creating a parametric cylinder (16 formula faces with their side curves, about 350 objects) at
// two display qualities; formula evaluation and the faces' edge updates dominate. The judgement
// whether a face runs through itself, on bars ever longer for their width (faces of long, narrow
// cells about the points beside them).
#include <benchmark/benchmark.h>

#include <string>

#include "Geometry.Assembly.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Solids.h"

namespace {

using namespace veltra;

void CreateCylinder(benchmark::State& state, TGraphicsQuality quality) {
  RegisterGeometryClasses();
  const TStringArray values = FindParametricSolidFamily("TParametricCylinder")->DefaultValues;
  for (auto _ : state) {
    TBaseParametricSolid* s = CreateParametricSolid(TParametricCylinder::StaticClass(), nullptr, values);
    if (quality != TGraphicsQuality::gqDefault) s->SetQuality(quality);
    benchmark::DoNotOptimize(s->Volume());
    s->SetDestroyGenerated(true);
    Free(s);
  }
}

void BM_CreateCylinderDefault(benchmark::State& state) { CreateCylinder(state, TGraphicsQuality::gqDefault); }
void BM_CreateCylinderFine(benchmark::State& state) { CreateCylinder(state, TGraphicsQuality::gqFine); }

BENCHMARK(BM_CreateCylinderDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateCylinderFine)->Unit(benchmark::kMillisecond);

void BM_SelfCoverageOfABar(benchmark::State& state) {
  RegisterGeometryClasses();
  const std::string length = std::to_string(state.range(0));
  TBaseParametricSolid* bar =
      CreateParametricSolid(TParametricParallelepiped::StaticClass(), nullptr, {length, "2", "2"});
  for (auto _ : state) benchmark::DoNotOptimize(SelfCoveringFaceFault(*bar));
  bar->SetDestroyGenerated(true);
  Free(bar);
}

BENCHMARK(BM_SelfCoverageOfABar)->Arg(2)->Arg(100)->Arg(10100)->Unit(benchmark::kMillisecond);

}  // namespace
