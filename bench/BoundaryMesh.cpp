// Meshing a boundary set of 200 x 200 quadrilaterals on a curved patch, against the floor of the
// same work: the surface evaluated (and its singular normals checked) at the same parameters.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Boundary.Assembly.h"
#include "Boundary.Surface.h"
#include "Geometry.Assembly.h"
#include "Geometry.Surfaces.h"
#include "Mesh.h"
#include "VectorMath.h"

namespace veltra {

// A curved patch with analytic tangents.
class TBenchPatch : public TBaseSurface {
  VELTRA_CLASS(TBenchPatch, TBaseSurface)
  void ReFreshOnChange() override {}
  TBaseLine* GetLines(int) const override { return nullptr; }
  // The patch is the graph z = sin(3u)cos(2v), so x and y are the parameters themselves.
  TVector LocalPointAt(TFloat u, TFloat v) const override { return {u, v, std::sin(3 * u) * std::cos(2 * v)}; }
  using TBaseSurface::LocalGeometryAt;
  void LocalGeometryAt(TFloat u, TFloat v, TVector& p, TVector& t1, TVector& t2, TVector& n,
                       bool normalization) const override {
    p = LocalPointAt(u, v);
    // The tangents are the exact partial derivatives of LocalPointAt, so a change to its formula
    // must be repeated here and in t2.
    t1 = {1, 0, 3 * std::cos(3 * u) * std::cos(2 * v)};
    t2 = {0, 1, -2 * std::sin(3 * u) * std::sin(2 * v)};
    // The product is (-dz/du, -dz/dv, 1). Its length is at least 1, so this normal never vanishes
    // and can always be normalized. It is taken before the tangents are scaled, so without
    // normalization its length is still the area factor of the patch.
    n = VectorProduct(t1, t2);
    if (!normalization) return;
    NormalizeVector(t1);
    NormalizeVector(t2);
    NormalizeVector(n);
  }
};
VELTRA_BEGIN_CLASS(TBenchPatch) VELTRA_END_CLASS

namespace {

constexpr int Divisions = 200;

TSurfaceMeshParameters* GridParameters() {
  auto* p = NewObject<TSurfaceMeshParameters>();
  p->AssignMeshUnit(smuQuad);
  // The sides are numbered from 1. Equal divisions on all four give 200 x 200 = 40,000
  // quadrilaterals.
  for (int i = 1; i <= 4; ++i) {
    p->SetDiv(i, Divisions);
    p->SetRatio(i, 1);
  }
  return p;
}

void BM_BuildMesh(benchmark::State& state) {
  RegisterGeometryClasses();
  RegisterBoundaryClasses();
  auto* surface = NewObject<TBenchPatch>();
  auto* set = NewGeomObject<TSurfaceBoundaryElements>(nullptr, GridParameters(), surface);
  for (auto _ : state) {
    // The set is created once outside the timing, and each iteration rebuilds the mesh of that
    // same set.
    set->BuildMesh();
    benchmark::DoNotOptimize(set->GlobalGeomNodes().data());
  }
  state.counters["elements"] = set->ElementsCount();
  Free(set);
  Free(surface);
}
BENCHMARK(BM_BuildMesh)->Unit(benchmark::kMillisecond);

void BM_BareGeometryAt(benchmark::State& state) {
  auto* surface = NewObject<TBenchPatch>();
  TArray u, v, cu, cv;
  // Parameters, elements and centres are prepared before the loop, so only evaluation and the
  // singularity check are timed.
  CreateBlendedGridNodes(Divisions, Divisions, 1, 1, 1, 1, u, v);
  TIntMatrix elements;
  GridElements(smuQuad, Divisions, Divisions, elements);
  // The 4 is the number of nodes of a quadrilateral.
  GetElementCenters(elements, u, v, 4, cu, cv);
  TVectorArray p, t1, t2, n;
  for (auto _ : state) {
    surface->GeometryAt(u, v, p, t1, t2, n, true);
    surface->FixSingularities(u, v, p, t1, t2, n, true, true);
    // The second pass evaluates the element centres and overwrites the node results in the same
    // arrays.
    surface->GeometryAt(cu, cv, p, t1, t2, n, true);
    surface->FixSingularities(cu, cv, p, t1, t2, n, true, true);
    benchmark::DoNotOptimize(p.data());
  }
  Free(surface);
}
BENCHMARK(BM_BareGeometryAt)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra
