// Refreshing a formula surface at the finest quality: 101 x 101 evaluations of point and tangent
// tensor through the translator, then the mesh. The same map written in C++ on the surface base is
// the peer: the difference is the price of the formulas.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Analytics.Language.h"
#include "Geometry.Assembly.h"
#include "Geometry.ParametricSurfaces.h"
#include "Graphix.GLRecorder.h"
#include "VectorMath.h"

namespace veltra {

// (u, v, sin(u) cos(v)) with its analytic tangents.
class TFixtureMapSurface : public TBaseSurface {
  VELTRA_CLASS(TFixtureMapSurface, TBaseSurface)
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
VELTRA_BEGIN_CLASS(TFixtureMapSurface) VELTRA_END_CLASS

namespace {

template <class Make>
void RefreshFine(benchmark::State& state, Make make) {
  InitializeAnalytics();
  TGLRecorder gl;
  TScopedGLDevice use{gl};
  TBaseSurface* s = make();
  s->SetTessellating(TTessellating::tesSimple);
  s->SetQuality(TGraphicsQuality::gqFine);
  for (auto _ : state) {
    s->ReFreshGeometry();
    benchmark::DoNotOptimize(s->SurfaceArea());
  }
  state.SetItemsProcessed(state.iterations() * 101 * 101);
  Free(s);
}

void BM_FormulaSurfaceRefreshAnalytical(benchmark::State& state) {
  RefreshFine(state, [] {
    return NewGeomObject<TParametric3DSurface>(TStringVector{"L[1]", "L[2]", "sin(L[1])*cos(L[2])"});
  });
}
BENCHMARK(BM_FormulaSurfaceRefreshAnalytical)->Unit(benchmark::kMillisecond);

void BM_FormulaSurfaceRefreshNumerical(benchmark::State& state) {
  RefreshFine(state, [] {
    auto* s = NewGeomObject<TParametric3DSurface>(TStringVector{"L[1]", "L[2]", "sin(L[1])*cos(L[2])"});
    s->SetAttributeCalculation(TCalculationType::ctNumerical);
    return s;
  });
}
BENCHMARK(BM_FormulaSurfaceRefreshNumerical)->Unit(benchmark::kMillisecond);

void BM_FixtureSurfaceRefresh(benchmark::State& state) {
  RefreshFine(state, [] { return NewGeomObject<TFixtureMapSurface>(); });
}
BENCHMARK(BM_FixtureSurfaceRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra
