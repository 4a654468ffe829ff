#pragma once
// The same mesh parameters on every selected surface.

#include "UnitFSurfaceMesh.h"

namespace veltra {

class TFSurfaceMeshParameters;

class TFMultipleSurfaceMesh : public TFSurfaceMesh {
  Q_OBJECT
 public:
  explicit TFMultipleSurfaceMesh(TFormOwner owner = TFormOwner::Application());

  TFSurfaceMeshParameters* FSurfaceMeshParameters1;

  void FormCreate() override;
  void SetDoubleBuffered(bool db) override;

 protected:
  bool MeshSelected(TBoundaryProblem& problem) override;
};

}  // namespace veltra
