/*
 * Reuses the uniform solid dialog with another caption, default count and mesher; CreateMesh of
 * the base reaches the override of MeshSelectedSolids.
 */
#include "UnitFZeroCurvatureSolidSurfaceMesh.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace veltra {

TFZeroCurvatureSolidSurfaceMesh::TFZeroCurvatureSolidSurfaceMesh(TFormOwner owner)
    : TFUniformSolidSurfaceMesh(owner) {
  setObjectName("FZeroCurvatureSolidSurfaceMesh");
  setWindowTitle("Zero Curvature Solid Surface Mesh");
  // The base constructor has already made the label, which is found by its object name; without a
  // match the base caption stays.
  if (auto* label = findChild<QLabel*>("LabeledEditCountLabel")) label->setText("Curve Element Count =");
  LabeledEditCount->setText("5");
}

bool TFZeroCurvatureSolidSurfaceMesh::MeshSelectedSolids(TBoundaryProblem& problem) {
  return problem.CreateSelectedSolidsZeroCurvatureSurfaceMesh(ComboText(ComboBoxType), ComboText(ComboBoxMeshUnit),
                                                              LabeledEditCount->text().toStdString());
}

}  // namespace veltra
