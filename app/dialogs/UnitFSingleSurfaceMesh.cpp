/*
 * Lets the user choose one surface, by list or by picking on the screen, and meshes it with the
 * entered parameters. FormCreate wires the surface picker and the create frame to the methods
 * here. The candidates live in fTempObjects, whose address FormShow gives to the shared geometry
 * selection; FormClose and the destructor both take it back, so the selection does not outlive the
 * array it refers to. CreateSingleMesh then reads the controls and hands the surface's name and
 * the texts to the boundary problem.
 */
#include "UnitFSingleSurfaceMesh.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ClassUtils.h"
#include "Geometry.Selection.h"
#include "Geometry.Utils.UI.h"
#include "UnitFrameCreate.h"
#include "UnitFrameGetObject.h"
#include "UnitFrameSurfaceMeshParameters.h"
#include "UnitGraphObject.h"
#include "UnitToolFormParts.h"

namespace veltra {

TFSingleSurfaceMesh::TFSingleSurfaceMesh(TFormOwner owner) : TFBoundary(owner) {
  setObjectName("FSingleSurfaceMesh");
  setWindowTitle("Surface Mesh");
  setFixedHeight(500);
  setMinimumWidth(250);
  resize(250, 500);
  const TClientAndFrame parts = LayOutAboveCreateFrame(this);
  QWidget* area = parts.Area;
  QVBoxLayout* client = parts.Layout;
  CreateFrame1 = parts.Frame;
  FrameGetSurface = new TFrameGetObject(area, "FrameGetSurface", "Target Surface");
  client->addWidget(FrameGetSurface);
  FSurfaceMeshParameters1 = new TFSurfaceMeshParameters(area);
  client->addWidget(FSurfaceMeshParameters1);
  ComboBoxType = AddLabeledCombo("ComboBoxType", "LabelType", "Surface Element Type", area, client);
  client->addStretch(1);
}

void TFSingleSurfaceMesh::FormCreate() {
  TFBoundary::FormCreate();
  FillMeshUnitList(FSurfaceMeshParameters1->ComboBoxUnit);
  // Each parameter edit gets the create frame's keys, so the user can create from whichever field
  // has the focus.
  for (QLineEdit* edit : FSurfaceMeshParameters1->Edits()) BindCreateFrameKeys(CreateFrame1, edit);
  FrameGetSurface->OnSelectObject = [this](TObject*& value) { return SelectTargetSurface(value); };
  FrameGetSurface->OnPickObject = [](TAfterPickMethod after) {
    // The callback is passed on to the shared selection, which calls for nothing of this dialog;
    // hence the empty capture.
    return GeometrySelection().PickSurface(std::move(after));
  };
  CreateFrame1->OnCreateObject = [this](TObject*& value) { return CreateSingleMesh(value); };
  CreateFrame1->OnStoreObject = [this](TObject* value) { return StoreSingleMesh(value); };
}

void TFSingleSurfaceMesh::FormShow() {
  TFBoundary::FormShow();
  FillSurfaceElementTypeList(ComboBoxType);
  // The target of an earlier show is dropped, so a mesh cannot be made until a surface is chosen
  // again.
  FrameGetSurface->SetTheObject(nullptr);
  CollectSurfaces();
  // Hands over the address, not a copy: a later CollectSurfaces refills the same array, and the
  // selection sees the new candidates without another call.
  GeometrySelection().SetObjects(&fTempObjects);
}

void TFSingleSurfaceMesh::FormClose(TCloseAction& action) {
  TFBoundary::FormClose(action);
  if (TPhysicalProblem* problem = CurrentProblem()) problem->CancelGeometrySelection();
  // The picking tool must not keep pointing at the candidates of a hidden dialog.
  ReleaseGeometryCandidates(fTempObjects);
  // Emptied only after the release, so the array is no longer registered when its entries go; the
  // next FormShow fills it again.
  fTempObjects.clear();
}

// Freed while shown, without a close.
TFSingleSurfaceMesh::~TFSingleSurfaceMesh() { ReleaseGeometryCandidates(fTempObjects); }

// Without a problem the array is emptied as well, so candidates of a former problem do not remain.
int TFSingleSurfaceMesh::CollectSurfaces() {
  TVisualizeProcedure visualize;
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem) {
    fTempObjects.clear();
    return 0;
  }
  return problem->GetGeometryObjects(TGeomBasic::gbSurface, fTempObjects, visualize);
}

// Collects again so that the list follows the model as it is now, and returns false without
// opening a list when there are no surfaces. A pick still under way is cancelled first, so that
// list and screen do not both wait for a surface.
bool TFSingleSurfaceMesh::SelectTargetSurface(TObject*& value) {
  if (CollectSurfaces() == 0) return false;
  if (TPhysicalProblem* problem = CurrentProblem()) problem->CancelGeometrySelection();
  return SelectSurfaceObject("", fTempObjects, value);
}

// Without a boundary problem the dialog closes; without a target it stays open and nothing is
// meshed. The object parameter is left untouched, since the mesh goes into the problem.
bool TFSingleSurfaceMesh::CreateSingleMesh(TObject*&) {
  TBoundaryProblem* problem = CurrentBoundaryProblem();
  if (!problem) {
    close();
    return false;
  }
  TObject* target = FrameGetSurface->TheObject();
  if (!target) return false;
  // The texts are passed on by position, so Texts() must give at least eight and keep the order
  // CreateSurfaceMesh expects.
  const auto t = FSurfaceMeshParameters1->Texts();
  const std::string name = GetObjectName(target), type = ComboText(ComboBoxType);
  const std::string unit = FSurfaceMeshParameters1->MeshUnitText();
  // The task refers to local variables by reference, so it must be finished when RunMeshing
  // returns.
  const bool ok = RunMeshing([&] {
    return problem->CreateSurfaceMesh(name, type, unit, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
  });
  // Done after a failed run too: the view is refreshed first, then any refusal is shown.
  UpdateVisualState();
  ShowMeshRefusal(*problem);
  return ok;
}

void TFSingleSurfaceMesh::SetDoubleBuffered(bool db) {
  FrameGetSurface->SetDoubleBuffred(db);
  FSurfaceMeshParameters1->SetDoubleBuffered(db);
}

}  // namespace veltra
