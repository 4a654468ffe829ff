// The plot mesh of a surface at the finest quality: 101 x 101 evaluations of the surface map, the
// singular-normal check, the conversion to global nodes and normals, the element areas and the edge
// list. The bare evaluation of the same 101 x 101 points is measured beside it as the floor.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Geometry.Assembly.h"
#include "Geometry.Simples.h"
#include "Geometry.Surfaces.h"
#include "Graphix.GLRecorder.h"
#include "VectorMath.h"

namespace veltra {

// A curved bilinear-like patch with analytic tangents.
class TBenchSurface : public TBaseSurface {
  VELTRA_CLASS(TBenchSurface, TBaseSurface)
  void ReFreshOnChange() override { ReFreshGeometry(); }
  TBaseLine* GetLines(int) const override { return nullptr; }
  TVector LocalPointAt(TFloat u, TFloat v) const override { return {u, v, std::sin(u) * std::cos(v)}; }
  TVector LocalNormalAt(TFloat u, TFloat v, bool normalization) const override {
    TVector p, t1, t2, n;
    LocalGeometryAt(u, v, p, t1, t2, n, normalization);
    return n;
  }
  using TBaseSurface::LocalGeometryAt;
  void LocalGeometryAt(TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2, TVector& n,
                       bool normalization) const override {
    p = LocalPointAt(u, v);
    t1 = {1, 0, std::cos(u) * std::cos(v)};
    t2 = {0, 1, -std::sin(u) * std::sin(v)};
    n = VectorProduct(t1, t2);
    if (!normalization) return;
    NormalizeVector(t1);
    NormalizeVector(t2);
    NormalizeVector(n);
  }
};
VELTRA_BEGIN_CLASS(TBenchSurface) VELTRA_END_CLASS

namespace {

void BM_FineSurfaceTessellation(benchmark::State& state) {
  TGLRecorder gl;
  TScopedGLDevice use{gl};
  auto* s = NewGeomObject<TBenchSurface>();
  s->SetTessellating(TTessellating::tesSimple);
  s->SetQuality(TGraphicsQuality::gqFine);
  for (auto _ : state) {
    s->GeneratePlotElements();
    benchmark::DoNotOptimize(s->SurfaceArea());
  }
  state.SetItemsProcessed(state.iterations() * 101 * 101);
  Free(s);
}
BENCHMARK(BM_FineSurfaceTessellation)->Unit(benchmark::kMillisecond);

void BM_FineCylinderTessellation(benchmark::State& state) {
  TGLRecorder gl;
  TScopedGLDevice use{gl};
  auto* s = NewGeomObject<TCylindricalSurface>(nullptr, 1.0, 0.0, 1.0, 0.0, 180.0);
  s->SetQuality(TGraphicsQuality::gqFine);
  for (auto _ : state) {
    s->GeneratePlotElements();
    benchmark::DoNotOptimize(s->SurfaceArea());
  }
  state.SetItemsProcessed(state.iterations() * 101 * 101);
  Free(s);
}
BENCHMARK(BM_FineCylinderTessellation)->Unit(benchmark::kMillisecond);

// The floor: the same 101 x 101 evaluations alone, with no mesh built.
void BM_FineSurfaceEvaluationsOnly(benchmark::State& state) {
  TBenchSurface s;
  for (auto _ : state) {
    TVector p, t1, t2, n;
    for (int i = 0; i <= 100; ++i)
      for (int j = 0; j <= 100; ++j) {
        s.LocalGeometryAt(i / 100.0, j / 100.0, p, t1, t2, n, true);
        benchmark::DoNotOptimize(n);
      }
  }
  state.SetItemsProcessed(state.iterations() * 101 * 101);
}
BENCHMARK(BM_FineSurfaceEvaluationsOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra
