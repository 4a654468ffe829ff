/*
 * Fills the program's shared class registry with the geometry classes, so that a class name stored
 * in a file can be turned back into a class. Registration runs through one ordered list under the
 * root TGeomObject, after the coordinate systems that stored objects depend on. Lookup and removal
 * go through the same root, so names resolve only between registration and removal.
 */
#include "Geometry.Assembly.h"

#include "Analytics.h"
#include "ClassTypes.h"
#include "CoordinateSystems.Registry.h"
#include "Geometry.Elemented.h"
#include "Geometry.LineSurfaces.h"
#include "Geometry.Lines.h"
#include "Geometry.LinesOnSurfaces.h"
#include "Geometry.ParametricCurves.h"
#include "Geometry.ParametricSurfaces.h"
#include "Geometry.Points.h"
#include "Geometry.Simples.h"
#include "Geometry.Solids.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Tests.h"
#include "Geometry.h"
#include "IO.Untyped.h"

namespace veltra {

namespace {

// The concrete classes in registration order; later units add theirs at their place in the order.
TClassArray GeometryClassesInOrder() {
  // A class missing here cannot be found by its stored name through this list. The mesh classes
  // TLineElements and TSurfaceElements belong in it too, because an elemented object writes its
  // mesh as a named object by class.
  return {TLocalPoint::StaticClass(),   TGlobalPoint::StaticClass(),     TPointAtLine::StaticClass(),
          TLineElements::StaticClass(), TSurfaceElements::StaticClass(), TWorkingSpace::StaticClass(),
          TStraightLine::StaticClass(), TStraitLine::StaticClass(),
          TCustomParametric3DCurve::StaticClass(), TParametric3DCurve::StaticClass(), TLineOnSurface::StaticClass(),
          // surfaces and solids
          TPlane::StaticClass(), TCylindricalSurface::StaticClass(), TSphericalSurface::StaticClass(),
          TExtrudedSurface::StaticClass(), TTwoLineSurface::StaticClass(), TFourLineSurface::StaticClass(),
          TCustomParametric3DSurface::StaticClass(), TParametric3DSurface::StaticClass(),
          TSolidBody::StaticClass(),
          // parametric solids
          TParametricParallelepiped::StaticClass(), TParametricCylinder::StaticClass(),
          TParametricCylindricalSector::StaticClass(), TParametricSphericalSector::StaticClass(),
          TNativeSphericalSector::StaticClass(), TNativeCylinderWithHoleSymmetric::StaticClass(),
          TParametricSolid::StaticClass(), TParametricBlock::StaticClass()};
}

}  // namespace

void RegisterGeometryClasses() {
  // Stored geometry objects hold their local systems: those classes must be known first.
  RegisterCoordinateSystems();
  TClassAssembly& assembly = ClassAssembly();
  // A negative index means the root is not there yet; on a repeated call the existing hierarchy is
  // kept and only the registrations below run again.
  if (assembly.IndexOfRoot(TGeomObject::StaticClass()) < 0) assembly.BeginClassHierarchy(TGeomObject::StaticClass());
  for (TClass c : GeometryClassesInOrder()) assembly.RegisterClass(c);
  // Formula objects keep their translators inside their records.
  RegisterStoredClasses({TTranslator::StaticClass()});
  RegisterGeometryTestClasses();
  // These four base classes are not in the ordered list; they are recorded by kind instead.
  SetGeomBasicClass(TGeomBasic::gbPoint, TBasePoint::StaticClass());
  SetGeomBasicClass(TGeomBasic::gbLine, TBaseLine::StaticClass());
  SetGeomBasicClass(TGeomBasic::gbSurface, TBaseSurface::StaticClass());
  SetGeomBasicClass(TGeomBasic::gbSolid, TBaseSolid::StaticClass());
}

// Only the hierarchy under TGeomObject goes; this call does not name the coordinate systems, the
// translator or the classes recorded by kind.
void UnregisterGeometryClasses() { ClassAssembly().RemoveClassHierarchy(TGeomObject::StaticClass()); }

// Passed as the class finder when an elemented object reads "PlotElems". It may return a geometry
// class of any sort, so that reader checks that the object it got is a TPlotElements before
// keeping it.
TClass FindGeomObjectClassByName(const std::string& name) {
  return ClassAssembly().FindClass(TGeomObject::StaticClass(), name);
}

}  // namespace veltra
