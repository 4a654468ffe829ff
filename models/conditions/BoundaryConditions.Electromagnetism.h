#pragma once
// Electric boundary conditions: a prescribed potential and a prescribed normal electric field.

#include "BoundaryConditions.h"

namespace veltra {

class TSurfaceElectricPotential : public TSimpleScalarSurfaceConditions {
  VELTRA_CLASS(TSurfaceElectricPotential, TSimpleScalarSurfaceConditions)
  TPhysicalQuantity PhysicalQuantity() override { return pqElectricPotential; }
};

class TSurfaceElectricField : public TProjectiveScalarSurfaceConditions {
  VELTRA_CLASS(TSurfaceElectricField, TProjectiveScalarSurfaceConditions)
  TPhysicalQuantity PhysicalQuantity() override { return pqElectricField; }
};

}  // namespace veltra
