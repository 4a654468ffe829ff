/*
 * Enters the surface condition classes in the shared class registry under one root,
 * TBaseConditions, which the lookup by name and the removal use too.
 */
#include "BoundaryConditions.Assembly.h"

#include "BoundaryConditions.Elasticity.h"
#include "BoundaryConditions.Electromagnetism.h"
#include "BoundaryConditions.Special.h"
#include "BoundaryConditions.Thermodynamics.h"
#include "ClassTypes.h"
#include "Physics.h"

namespace veltra {

void RegisterConditionsClasses() {
  TLimitsIO::RegisterStoredRecord();
  TClassAssembly& assembly = ClassAssembly();
  // The root alone stands for the whole list, so a repeated call stops here and adds no class
  // twice.
  if (assembly.IndexOfRoot(TBaseConditions::StaticClass()) >= 0) return;
  // RegisterClass is given no root, so the hierarchy has to be opened before the loop.
  assembly.BeginClassHierarchy(TBaseConditions::StaticClass());
  for (TClass c : {TSurfaceTemperatureI::StaticClass(), TSurfaceTemperatureII::StaticClass(),
                   TSurfaceTemperatureIII::StaticClass(), TSurfaceElectricPotential::StaticClass(),
                   TSurfaceElectricField::StaticClass(), TSurfaceDisplacement::StaticClass(),
                   TSurfaceForce::StaticClass(), TSurfaceRotation::StaticClass(), TSurfaceMoment::StaticClass(),
                   TSurfaceSymmetry::StaticClass()})
    assembly.RegisterClass(c);
}

// Once the root is gone, a later RegisterConditionsClasses fills the list again.
void UnregisterConditionsClasses() { ClassAssembly().RemoveClassHierarchy(TBaseConditions::StaticClass()); }

TClass FindConditionsClass(const std::string& name) {
  return ClassAssembly().FindClass(TBaseConditions::StaticClass(), name);
}

}  // namespace veltra
