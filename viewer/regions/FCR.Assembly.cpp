/*
 * Lists the region classes and enters them in the shared class assembly. One root table drives
 * both registration and removal, so the two cover the same hierarchies, while a second list
 * supplies the classes that can be made by name. Registration goes from coordinate systems to
 * roots, then concrete classes, then the function data class, and a lookup by name relies on it
 * having run.
 */
#include "FCR.Assembly.h"

#include "ClassTypes.h"
#include "CoordinateSystems.Registry.h"
#include "FCR.Cartesian.h"
#include "FCR.Cylindrical.h"
#include "FCR.FunctionData.h"
#include "FCR.Spherical.h"
#include "FCR.Spheroidal.h"
#include "FCR.Toroidal.h"
#include "IO.Untyped.h"

namespace veltra {

// Built at the first call and kept until the program ends, so callers may hold the reference.
const std::vector<TRegionRoot>& RegionRoots() {
  static const std::vector<TRegionRoot> roots{{TCartesianRegion::StaticClass(), "Cartesian"},
                                              {TSphericalRegion::StaticClass(), "Spherical"},
                                              {TCylindricalRegion::StaticClass(), "Cylindrical"},
                                              {TToroidalRegion::StaticClass(), "Toroidal"},
                                              {TSpheroidalRegion::StaticClass(), "Spheroidal"}};
  return roots;
}

TClassArray RegionClassesInOrder() {
  // The intermediate spheroidal classes stay out: only concrete shapes are made by name.
  return {TLayer::StaticClass(),
          TGeneralSphere::StaticClass(),        TSolidSphere::StaticClass(),
          THollowSphere::StaticClass(),         TGeneralCylinder::StaticClass(),
          TLongCylinder::StaticClass(),         TShortCylinder::StaticClass(),
          TSolidCylinder::StaticClass(),        TLongSolidCylinder::StaticClass(),
          TShortSolidCylinder::StaticClass(),   THollowCylinder::StaticClass(),
          TLongHollowCylinder::StaticClass(),   TShortHollowCylinder::StaticClass(),
          TTorus::StaticClass(),                TSolidTorus::StaticClass(),
          THollowTorus::StaticClass(),          TOblateSpheroid::StaticClass(),
          TSolidOblateSpheroid::StaticClass(),  THollowOblateSpheroid::StaticClass(),
          TProlateSpheroid::StaticClass(),      TSolidProlateSpheroid::StaticClass(),
          THollowProlateSpheroid::StaticClass()};
}

void RegisterRegionClasses() {
  // Stored regions hold their local systems: those classes must be known first.
  RegisterCoordinateSystems();
  TClassAssembly& assembly = ClassAssembly();
  // A root already present is skipped, so a repeated call does not begin its hierarchy twice.
  for (const TRegionRoot& root : RegionRoots())
    if (assembly.IndexOfRoot(root.Class) < 0) assembly.BeginClassHierarchy(root.Class);
  // Must follow the loop: each class is placed under a root that has to be begun already.
  assembly.RegisterClasses(RegionClassesInOrder());
  // The function data is no region, so it joins the stored classes instead of a hierarchy.
  RegisterStoredClasses({TFCRFunctionData::StaticClass()});
}

void UnregisterRegionClasses() {
  for (const TRegionRoot& root : RegionRoots()) ClassAssembly().RemoveClassHierarchy(root.Class);
}

TRegionClass FindRegionClass(const std::string& name) {
  return ClassAssembly().FindClass(true, TFictitiousRegion::StaticClass(), name);
}

}  // namespace veltra
