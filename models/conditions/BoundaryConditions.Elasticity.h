#pragma once
// Elastic boundary conditions: prescribed displacement, force, rotation and moment vectors. A
// displacement draws, in its grid style, fixed-length pins along each component at every
// Decimation-th node.

#include "BoundaryConditions.h"

namespace veltra {

class TSurfaceDisplacement : public TSimpleVectorSurfaceConditions {
  VELTRA_CLASS(TSurfaceDisplacement, TSimpleVectorSurfaceConditions)
  TPhysicalQuantity PhysicalQuantity() override { return pqDisplacement; }
  void Create() override;
  void PlotGrid() override;
  void CalculateColors() override;
  void CalculateLimits() override;

 private:
  // The branch of the limits and colours: 0 component, 1 total, 2 norms, -1 none.
  int StyleBranch() const;
};

class TSurfaceForce : public TSimpleVectorSurfaceConditions {
  VELTRA_CLASS(TSurfaceForce, TSimpleVectorSurfaceConditions)
  TPhysicalQuantity PhysicalQuantity() override { return pqForce; }
};

class TSurfaceRotation : public TSimpleVectorSurfaceConditions {
  VELTRA_CLASS(TSurfaceRotation, TSimpleVectorSurfaceConditions)
  TPhysicalQuantity PhysicalQuantity() override { return pqRotation; }
  void Create() override;
};

class TSurfaceMoment : public TSimpleVectorSurfaceConditions {
  VELTRA_CLASS(TSurfaceMoment, TSimpleVectorSurfaceConditions)
  TPhysicalQuantity PhysicalQuantity() override { return pqForceMoment; }
  void Create() override;
};

}  // namespace veltra
