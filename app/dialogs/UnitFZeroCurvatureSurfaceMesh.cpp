/*
 * Extends the surface mesh dialog with a curve element count and a mesh unit, which MeshSelected
 * hands to the problem's zero-curvature mesher together with the element type.
 */
#include "UnitFZeroCurvatureSurfaceMesh.h"

#include <QComboBox>
#include <QLineEdit>

namespace veltra {

TFZeroCurvatureSurfaceMesh::TFZeroCurvatureSurfaceMesh(TFormOwner owner) : TFSurfaceMesh(owner) {
  setObjectName("FZeroCurvatureSurfaceMesh");
  setWindowTitle("Zero Curvature Surface Mesh");
  resize(250, 300);
  const TCountAndUnit controls = AddCountAndUnit("Curve Element Count = ", "6", ClientArea, ParametersLayout);
  LabeledEditCount = controls.LabeledEditCount;
  ComboBoxMeshUnit = controls.ComboBoxMeshUnit;
}

void TFZeroCurvatureSurfaceMesh::FormCreate() {
  TFSurfaceMesh::FormCreate();
  // The constructor leaves the unit list unfilled, so this has to happen before MeshSelected reads
  // its current text.
  FillMeshUnitList(ComboBoxMeshUnit);
  BindCreateKeys(LabeledEditCount);
}

bool TFZeroCurvatureSurfaceMesh::MeshSelected(TBoundaryProblem& problem) {
  return problem.CreateSelectedSurfaceZeroCurvatureMesh(ComboText(ComboBoxType), ComboText(ComboBoxMeshUnit),
                                                       LabeledEditCount->text().toStdString());
}

}  // namespace veltra
