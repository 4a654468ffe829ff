#pragma once
// A zero-curvature mesh on the surfaces of the selected solids: an element count along the
// curved lines of each surface.

#include "UnitFUniformSolidSurfaceMesh.h"

namespace veltra {

class TFZeroCurvatureSolidSurfaceMesh : public TFUniformSolidSurfaceMesh {
  Q_OBJECT
 public:
  explicit TFZeroCurvatureSolidSurfaceMesh(TFormOwner owner = TFormOwner::Application());

 protected:
  bool MeshSelectedSolids(TBoundaryProblem& problem) override;
};

}  // namespace veltra
