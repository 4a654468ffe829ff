/*
 * Adds a parameter frame to the inherited surface mesh dialog and, when meshing is asked for,
 * passes the mesh type, the unit and the frame's eight texts unparsed to the problem.
 */
#include "UnitFMultipleSurfaceMesh.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "UnitFrameSurfaceMeshParameters.h"

namespace veltra {

TFMultipleSurfaceMesh::TFMultipleSurfaceMesh(TFormOwner owner) : TFSurfaceMesh(owner) {
  setObjectName("FMultipleSurfaceMesh");
  setWindowTitle("Multiple Surface Mesh");
  setFixedHeight(500);
  setMaximumWidth(250);
  resize(250, 500);
  FSurfaceMeshParameters1 = new TFSurfaceMeshParameters(ClientArea);
  ParametersLayout->addWidget(FSurfaceMeshParameters1);
}

void TFMultipleSurfaceMesh::FormCreate() {
  TFSurfaceMesh::FormCreate();
  FillMeshUnitList(FSurfaceMeshParameters1->ComboBoxUnit);
  for (QLineEdit* edit : FSurfaceMeshParameters1->Edits()) BindCreateKeys(edit);
}

bool TFMultipleSurfaceMesh::MeshSelected(TBoundaryProblem& problem) {
  // The texts go on by position, so the order Texts() gives them in has to match the parameter
  // order of CreateSelectedSurfaceMesh.
  const auto t = FSurfaceMeshParameters1->Texts();
  return problem.CreateSelectedSurfaceMesh(ComboText(ComboBoxType), FSurfaceMeshParameters1->MeshUnitText(), t[0],
                                           t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
}

void TFMultipleSurfaceMesh::SetDoubleBuffered(bool db) { FSurfaceMeshParameters1->SetDoubleBuffered(db); }

}  // namespace veltra
