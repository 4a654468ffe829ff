// Creating a parametric cylinder (16 formula faces with their side curves, about 350 objects) at
// two display qualities; formula evaluation and the faces' edge updates dominate.
#include <benchmark/benchmark.h>

#include "Geometry.Assembly.h"
#include "Geometry.ParametricSolids.h"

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

}  // namespace
