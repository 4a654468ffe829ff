#pragma once
// A small model of each kind the problem uses, made through the program's own objects, for the tests
// of stored files and for the fuzz targets' seeds: materials, a geometry of points, a line, a plane
// and formula curve and surface, a mesh with a condition on the plane, a source and a detector on a
// box, and a result.

#include <string>

#include "CoordinateSystems.h"
#include "Geometry.Lines.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Points.h"
#include "Geometry.Simples.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Physics.Materials.h"
#include "Results.Base.h"

namespace veltra::sample {

template <class M>
M* NewSampleModel() {
  return static_cast<M*>(NewModel(M::StaticClass(), nullptr));
}

// One ideal gas, "Ambient air"; nullptr when the model refuses it.
inline TMaterialModel* MaterialModel(std::string& error) {
  auto* materials = NewSampleModel<TMaterialModel>();
  auto* air = NewObject<TIdealGas>();
  air->SetName("Ambient air");
  if (materials->AddMaterial(air, error)) return materials;
  TBaseModel* freed = materials;
  TBaseModel::DestroyModel(freed, error);
  return nullptr;
}

// Points (0,0,0) and (1,0,0), the line between them, a plane, the curve "C" and the surface "S".
inline TGeometryModel* GeometryModel(TPlane*& plane, std::string& error) {
  auto* geometry = NewSampleModel<TGeometryModel>();
  auto* a = NewGeomObject<TLocalPoint>(TVector{0, 0, 0});
  auto* b = NewGeomObject<TLocalPoint>(TVector{1, 0, 0});
  geometry->AddObject(a);
  geometry->AddObject(b);
  geometry->AddObject(NewGeomObject<TStraightLine>(a, b, nullptr));
  plane = NewGeomObject<TPlane>();
  geometry->AddObject(plane);
  if (TBaseLine* curve = geometry->GetParametric3DCurve("C", "k*l", "0", "0", "Cartesian", {"k"}, {"3"}, error))
    geometry->AddObject(curve);
  if (TBaseSurface* surface = geometry->GetParametric3DSurface("S", "L[1]", "0", "L[2]", "Cartesian", {}, {}, error))
    geometry->AddObject(surface);
  return geometry;
}

// A 2 x 2 mesh on the plane with a temperature condition; false when either is refused.
inline bool MeshThePlane(TBoundaryModel& boundary, TGeometryModel* geometry, TPlane* plane, std::string& error) {
  boundary.AssignGeometry(geometry);
  auto* set = boundary.CreateMeshOnSurface(plane, "Constant (1 node)", "Quad", "2", "2", "2", "2", "1", "1", "1", "1",
                                           error);
  return set && set->SetTemperatureI("T", "GX[1]", error);
}

// A 1 x 2 x 3 box, alone in its model: a parametric solid's file runs to megabytes.
inline TGeometryModel* SolidsModel(TParametricParallelepiped*& box) {
  auto* solids = NewSampleModel<TGeometryModel>();
  box = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"1", "2", "3"});
  solids->AddObject(box);
  return solids;
}

// A 662 keV volume source and a detector on the box; false when either is refused.
inline bool PlaceSourceAndDetector(TMeasuringModel& measuring, TGeometryModel* solids, TParametricParallelepiped* box,
                                   std::string& error) {
  measuring.SetGeometry(solids);
  box->SetSelected(true);
  if (measuring.CreateSourcesForSelectedSolids("Volume", "662000", error) != 1) return false;
  box->SetSelected(true);
  return measuring.CreateDetectorsForSelectedSolids(error) == 1;
}

// The scalar result "Heat" on one square; false when the model refuses it.
inline bool AddHeatResult(TResultModel& results) {
  auto* result = new TResult;
  result->Create("Heat", NewObject<TCartesianSystem>());
  const TVectorMatrix nodes{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
  const TVectorMatrix normals{TVectorArray(4, TVector{0, 0, 1})}, t1{TVectorArray(4, TVector{1, 0, 0})},
      t2{TVectorArray(4, TVector{0, 1, 0})};
  const TMatrix values{{0, 0.25, 1, 0.5}};
  if (result->AddScalarResults(nodes, normals, t1, t2, {{{0, 1, 2, 3}}}, &values, nullptr, pqTemperature, "") &&
      results.AddResult(result))
    return true;
  delete result;
  return false;
}

}  // namespace veltra::sample
