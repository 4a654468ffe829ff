/*
 * Brings up the class families by calling their registration functions in one fixed sequence, from
 * the formula language to the gamma problem.
 */
#include "Viziv.Classes.h"

#include "Analytics.Language.h"
#include "Boundary.Assembly.h"
#include "BoundaryConditions.Assembly.h"
#include "CoordinateSystems.Registry.h"
#include "Geometry.Assembly.h"
#include "Geometry.Tests.h"
#include "Measuring.Assembly.h"
#include "Models.Assembly.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Physics.Materials.Assembly.h"
#include "Results.Assembly.h"
#include "Viziv.Assembly.h"
#include "Viziv.Problem.h"
#include "Viziv.Test.h"

namespace veltra {

// No guard is kept here: a second call runs every registration again, so each function added to
// the list must tolerate repetition, as RegisterGammaSolverClasses does by looking for its root
// first.
void RegisterGammaProgramClasses() {
  InitializeAnalytics();
  RegisterCoordinateSystems();
  RegisterGeometryClasses();
  RegisterGeometryTestClasses();
  RegisterModelClasses();
  RegisterGeometryModelClasses();
  RegisterMaterialClasses();
  RegisterBoundaryClasses();
  RegisterBoundaryModelClasses();
  RegisterConditionsClasses();
  RegisterResultClasses();
  RegisterResultModelClass();
  RegisterMeasuringClasses();
  RegisterMeasuringModelClasses();
  RegisterGammaSolverClasses();
  RegisterGammaTests();
  RegisterGammaProblemClasses();
}

}  // namespace veltra
