#include "Screenshots.Mesh.h"

#include <QTimer>

#include <stdexcept>

#include "BVP.Problem.h"
#include "Boundary.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "UnitFBoundary.h"
#include "UnitFIncreaseBoundaryMesh.h"
#include "UnitFMeasuringCreateDetectors.h"
#include "UnitFMeasuringCreateSources.h"
#include "UnitFMeasuringDeleteDetectors.h"
#include "UnitFMeasuringDeleteSources.h"
#include "UnitFMultipleSurfaceMesh.h"
#include "UnitFSingleSurfaceMesh.h"
#include "UnitFSurfaceMeshParametersEditor.h"
#include "UnitFSurfaceMeshRefreshRemove.h"
#include "UnitFUniformSurfaceMesh.h"
#include "UnitFZeroCurvatureSolidSurfaceMesh.h"
#include "UnitFZeroCurvatureSurfaceMesh.h"
#include "UnitFrameGetObject.h"

namespace veltra {

namespace {

using testing::TFixtureLevel;

// What is selected in the sample problem when the picture is taken.
enum class TSampleSelection { None, Solids, Meshes };

// A dialog on the sample problem at a level where it has something to work on: the mesh dialogs
// on the meshed box, the measuring dialogs on the box with its source and detector.
template <class T>
QWidget* Dialog(TFixtureLevel level, TSampleSelection selection) {
  T* form = CreateOnSampleProblem<T>(level);
  TBoundaryProblem* problem = CurrentBoundaryProblem();
  if (!problem) throw std::runtime_error("the sample problem is no boundary problem");
  if (selection == TSampleSelection::Solids) problem->GeometryModel()->SelectAllBasics(TGeomBasic::gbSolid, true);
  if (selection == TSampleSelection::Meshes) problem->BoundaryModel()->SelectAllBasics(bbBase, true);
  // The counts follow the selection as they do when the program announces a change.
  QTimer::singleShot(0, form, [form] { form->DataChanged(); });
  return form;
}

template <class T>
TScreenshot Mesh(const char* name, TSampleSelection selection = TSampleSelection::None) {
  return {name, [selection] { return Dialog<T>(TFixtureLevel::flBoundary, selection); }};
}

template <class T>
TScreenshot Measuring(const char* name, TSampleSelection selection = TSampleSelection::None) {
  return {name, [selection] { return Dialog<T>(TFixtureLevel::flMeasuring, selection); }};
}

// The target picker holds the first of the box's faces on offer.
QWidget* SampleSingleSurfaceMesh() {
  auto* form = static_cast<TFSingleSurfaceMesh*>(
      Dialog<TFSingleSurfaceMesh>(TFixtureLevel::flBoundary, TSampleSelection::None));
  QTimer::singleShot(0, form, [form] {
    if (!form->TempObjects().empty()) form->FrameGetSurface->SetTheObject(form->TempObjects().front());
  });
  return form;
}

// Parameters with divisions 10, 10, 4, 4 and ratios 1, 1, 1.5, 1, shown as the editor shows them.
QWidget* SampleMeshParametersEditor() {
  auto* form = CreateForm<TFSurfaceMeshParametersEditor>(TFormOwner::None());
  auto* parameters = NewObject<TSurfaceMeshParameters>();
  const int divisions[] = {10, 10, 4, 4};
  const TFloat ratios[] = {1, 1, 1.5, 1};
  for (int i = 1; i <= 4; ++i) {
    parameters->SetDiv(i, divisions[i - 1]);
    parameters->SetRatio(i, ratios[i - 1]);
  }
  parameters->AssignMeshUnit(smuQuad);
  QObject::connect(form, &QObject::destroyed, [parameters] { Free(parameters); });
  // The values reach the window through its modal run only: end the run once it started.
  TModalHook previous = SetModalHook([](TForm& f) { f.hide(); });
  form->Execute(parameters, "Mesh parameters");
  SetModalHook(std::move(previous));
  return form;
}

}  // namespace

const std::vector<TScreenshot>& MeshAndMeasuringScreenshots() {
  static const std::vector<TScreenshot> table = {
      {"FSingleSurfaceMesh", SampleSingleSurfaceMesh},
      Mesh<TFMultipleSurfaceMesh>("FMultipleSurfaceMesh"),
      Mesh<TFUniformSurfaceMesh>("FUniformSurfaceMesh"),
      Mesh<TFZeroCurvatureSurfaceMesh>("FZeroCurvatureSurfaceMesh"),
      Mesh<TFUniformSolidSurfaceMesh>("FUniformSolidSurfaceMesh", TSampleSelection::Solids),
      Mesh<TFZeroCurvatureSolidSurfaceMesh>("FZeroCurvatureSolidSurfaceMesh", TSampleSelection::Solids),
      {"FSurfaceMeshParametersEditor", SampleMeshParametersEditor},
      Mesh<TFSurfaceMeshRefreshRemove>("FSurfaceMeshRefreshRemove", TSampleSelection::Meshes),
      Mesh<TFIncreaseBoundaryMesh>("FIncreaseBoundaryMesh", TSampleSelection::Meshes),
      Measuring<TFMeasuringCreateSources>("FMeasuringCreateSources", TSampleSelection::Solids),
      Measuring<TFMeasuringCreateDetectors>("FMeasuringCreateDetectors", TSampleSelection::Solids),
      Measuring<TFMeasuringDeleteSources>("FMeasuringDeleteSources"),
      Measuring<TFMeasuringDeleteDetectors>("FMeasuringDeleteDetectors"),
  };
  return table;
}

}  // namespace veltra
