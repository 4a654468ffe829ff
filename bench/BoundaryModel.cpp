// Meshing every surface of a 100-surface model uniformly (400 elements each), and handing the
// surface data of the same sets to a solver through the boundary manager.
#include <benchmark/benchmark.h>

#include "Boundary.Assembly.h"
#include "Geometry.Assembly.h"
#include "Geometry.Simples.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"

namespace veltra {

// A plane whose sides have the plane's own lengths (a plain plane has no boundary lines).
class TBenchPlane : public TPlane {
  VELTRA_CLASS(TBenchPlane, TPlane)
  TFloat Length1() const override { return Width(); }
  // Sides 1 and 3 return the width, sides 2 and 4 the height.
  TFloat Length2() const override { return Height(); }
  TFloat Length3() const override { return Width(); }
  TFloat Length4() const override { return Height(); }
};
VELTRA_BEGIN_CLASS(TBenchPlane) VELTRA_END_CLASS

namespace {

constexpr int Surfaces = 100;

// Holds a geometry model of 100 planes and the boundary model attached to it, and frees both. Each
// benchmark builds its own instance before its timed loop.
struct TBenchModels {
  TGeometryModel* geometry;
  TBoundaryModel* boundary;
  TBenchModels() {
    // The classes are registered before NewModel is asked to create models from them.
    RegisterGeometryClasses();
    RegisterBoundaryModelClasses();
    RegisterGeometryModelClasses();
    geometry = static_cast<TGeometryModel*>(NewModel(TGeometryModel::StaticClass(), nullptr));
    boundary = static_cast<TBoundaryModel*>(NewModel(TBoundaryModel::StaticClass(), nullptr));
    boundary->AssignGeometry(geometry);
    for (int i = 0; i < Surfaces; ++i) {
      auto* p = NewObject<TBenchPlane>();
      // Widths cycle through 1 to 7 and heights through 1 to 3, giving 21 different shapes.
      // Surface 9, for example, is 3 wide and 1 high.
      p->SetWidth(1 + i % 7);
      p->SetHeight(1 + i % 3);
      p->SetName("S" + std::to_string(i));
      geometry->AddObject(p);
    }
  }
  ~TBenchModels() {
    // The boundary model was given the geometry, so it goes first.
    Free(boundary);
    Free(geometry);
  }
  void MeshAll() {
    TGeomObjectArray surfaces;
    // The downcast in the loop relies on this filter returning surfaces alone.
    geometry->GetBasicObjects(TGeomBasic::gbSurface, surfaces);
    std::string error;
    for (TGeomObject* s : surfaces)
      boundary->CreateUniformMeshOnSurface(static_cast<TBaseSurface*>(s), "Constant (1 node)", "Triangle", "400",
                                           error);
  }
};

void BM_UniformMeshOf100Surfaces(benchmark::State& state) {
  TBenchModels models;
  for (auto _ : state) models.MeshAll();
  // Read after the last iteration: a figure above 100 would show that meshing a surface again adds
  // a set.
  state.counters["sets"] = double(models.boundary->Boundaries().size());
}
BENCHMARK(BM_UniformMeshOf100Surfaces)->Unit(benchmark::kMillisecond);

void BM_GetSurfaceData(benchmark::State& state) {
  TBenchModels models;
  models.MeshAll();
  // Declared after the models and so destroyed before them, while the boundaries it was given
  // still exist.
  TBoundaryManager manager;
  manager.AssignBoundaries(models.boundary->Boundaries());
  TVectorMatrix nodes, normals, t1, t2;
  TIntMatrixArray elements;
  for (auto _ : state) benchmark::DoNotOptimize(manager.GetSurfaceData(nodes, normals, t1, t2, elements));
}
BENCHMARK(BM_GetSurfaceData)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra
