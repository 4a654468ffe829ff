#pragma once
// An element count along the curved lines of each selected surface.

#include "UnitFSurfaceMesh.h"

namespace veltra {

class TFZeroCurvatureSurfaceMesh : public TFSurfaceMesh {
  Q_OBJECT
 public:
  explicit TFZeroCurvatureSurfaceMesh(TFormOwner owner = TFormOwner::Application());

  QLineEdit* LabeledEditCount;
  QComboBox* ComboBoxMeshUnit;

  void FormCreate() override;

 protected:
  bool MeshSelected(TBoundaryProblem& problem) override;
};

}  // namespace veltra
