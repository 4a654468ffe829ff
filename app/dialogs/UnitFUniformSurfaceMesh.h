#pragma once
// A total element count shared by the selected surfaces.

#include "UnitFSurfaceMesh.h"

namespace veltra {

class TFUniformSurfaceMesh : public TFSurfaceMesh {
  Q_OBJECT
 public:
  explicit TFUniformSurfaceMesh(TFormOwner owner = TFormOwner::Application());

  QLineEdit* LabeledEditCount;
  QComboBox* ComboBoxMeshUnit;

  void FormCreate() override;

 protected:
  bool MeshSelected(TBoundaryProblem& problem) override;
};

}  // namespace veltra
