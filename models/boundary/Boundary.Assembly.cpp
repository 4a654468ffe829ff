/*
 * Enters the boundary classes in the class registry and takes them out again. The hierarchies are
 * begun from their root classes before the concrete point, line and surface classes are
 * registered.
 */
#include "Boundary.Assembly.h"

#include "Boundary.Line.h"
#include "Boundary.Point.h"
#include "Boundary.Surface.h"
#include "BoundaryConditions.Assembly.h"
#include "ClassTypes.h"

namespace veltra {

namespace {
TClassArray ToArray(const std::array<TClass, BoundaryBasicCount>& a) { return TClassArray(a.begin(), a.end()); }
}  // namespace

void RegisterBoundaryClasses() {
  TClassAssembly& assembly = ClassAssembly();
  RegisterConditionsClasses();
  // This root marks an earlier run and ends a repeated call; RegisterConditionsClasses stands
  // before the test and so is called each time.
  if (assembly.IndexOfRoot(TBaseBoundaryElements::StaticClass()) >= 0) return;
  assembly.BeginClassHierarchies(ToArray(MeshParametersBasicClass()));
  assembly.BeginClassHierarchies(ToArray(BoundaryBasicClass()));
  assembly.RegisterClasses({TPointMeshParameters::StaticClass(), TPointBoundaryElements::StaticClass(),
                            TLineMeshParameters::StaticClass(), TLineBoundaryElements::StaticClass(),
                            TSurfaceMeshParameters::StaticClass(), TSurfaceBoundaryElements::StaticClass()});
}

void UnregisterBoundaryClasses() {
  TClassAssembly& assembly = ClassAssembly();
  // Only the hierarchies begun here are removed, not what RegisterConditionsClasses set up.
  assembly.RemoveClassHierarchies(ToArray(MeshParametersBasicClass()));
  assembly.RemoveClassHierarchies(ToArray(BoundaryBasicClass()));
}

}  // namespace veltra
