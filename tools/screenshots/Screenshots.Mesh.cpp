#include "Screenshots.Mesh.h"

#include "Boundary.Assembly.h"
#include "Boundary.h"
#include "Measuring.Assembly.h"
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

namespace veltra {

namespace {

// The element types come from the boundary classes, the radiation types from the measuring ones.
template <class T>
QWidget* Dialog() {
  RegisterBoundaryClasses();
  RegisterMeasuringClasses();
  return CreateForm<T>(TFormOwner::None());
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
      {"FSingleSurfaceMesh", Dialog<TFSingleSurfaceMesh>},
      {"FMultipleSurfaceMesh", Dialog<TFMultipleSurfaceMesh>},
      {"FUniformSurfaceMesh", Dialog<TFUniformSurfaceMesh>},
      {"FZeroCurvatureSurfaceMesh", Dialog<TFZeroCurvatureSurfaceMesh>},
      {"FUniformSolidSurfaceMesh", Dialog<TFUniformSolidSurfaceMesh>},
      {"FZeroCurvatureSolidSurfaceMesh", Dialog<TFZeroCurvatureSolidSurfaceMesh>},
      {"FSurfaceMeshParametersEditor", SampleMeshParametersEditor},
      {"FSurfaceMeshRefreshRemove", Dialog<TFSurfaceMeshRefreshRemove>},
      {"FIncreaseBoundaryMesh", Dialog<TFIncreaseBoundaryMesh>},
      {"FMeasuringCreateSources", Dialog<TFMeasuringCreateSources>},
      {"FMeasuringCreateDetectors", Dialog<TFMeasuringCreateDetectors>},
      {"FMeasuringDeleteSources", Dialog<TFMeasuringDeleteSources>},
      {"FMeasuringDeleteDetectors", Dialog<TFMeasuringDeleteDetectors>},
  };
  return table;
}

}  // namespace veltra
