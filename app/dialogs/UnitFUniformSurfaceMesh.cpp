/*
 * Adds an element count and a mesh unit to the surface mesh dialog and, in MeshSelected, passes
 * them with the element type to the problem's uniform mesher.
 */
#include "UnitFUniformSurfaceMesh.h"

#include <QComboBox>
#include <QLineEdit>

namespace veltra {

TFUniformSurfaceMesh::TFUniformSurfaceMesh(TFormOwner owner) : TFSurfaceMesh(owner) {
  setObjectName("FUniformSurfaceMesh");
  setWindowTitle("Uniform Surface Mesh");
  setFixedHeight(300);
  resize(250, 300);
  const TCountAndUnit controls = AddCountAndUnit("Element Count = ", "1000", ClientArea, ParametersLayout);
  LabeledEditCount = controls.LabeledEditCount;
  ComboBoxMeshUnit = controls.ComboBoxMeshUnit;
}

void TFUniformSurfaceMesh::FormCreate() {
  TFSurfaceMesh::FormCreate();
  FillMeshUnitList(ComboBoxMeshUnit);
  BindCreateKeys(LabeledEditCount);
}

// All three settings travel as text, so a count that is no number is left for the problem to
// judge.
bool TFUniformSurfaceMesh::MeshSelected(TBoundaryProblem& problem) {
  return problem.CreateSelectedSurfaceUniformMesh(ComboText(ComboBoxType), ComboText(ComboBoxMeshUnit),
                                                       LabeledEditCount->text().toStdString());
}

}  // namespace veltra
