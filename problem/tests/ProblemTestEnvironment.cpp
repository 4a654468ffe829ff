// Registers, once for the whole test program, the class families that problem files are read
// with: coordinate systems and geometry classes, the model classes with the geometry and
// measuring models, the measuring objects, the materials, the result model and its results, the gamma solver, the
// boundary conditions and the boundary elements. Nothing shows the loads' progress here, so it
// opens its window without the usual wait.

#include <gtest/gtest.h>

#include "Boundary.Assembly.h"
#include "BoundaryConditions.Assembly.h"
#include "Geometry.Assembly.h"
#include "HeadlessProgress.h"
#include "Models.Assembly.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Physics.Materials.Assembly.h"
#include "Results.Assembly.h"
#include "Viziv.Assembly.h"
#include "Viziv.Problem.h"

namespace veltra::testing {
namespace {

class ProblemEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterGeometryClasses();
    RegisterModelClasses();
    RegisterGeometryModelClasses();
    RegisterMeasuringModelClasses();
    RegisterGammaSolverClasses();
    RegisterGammaProblemClasses();
    RegisterMaterialClasses();
    RegisterResultModelClass();
    RegisterResultClasses();
    RegisterConditionsClasses();
    RegisterBoundaryClasses();
    RegisterBoundaryModelClasses();
    test::OpenProgressWindowsWithoutDelay();
  }
  void TearDown() override {
    UnregisterResultClasses();
    UnregisterBoundaryModelClasses();
    UnregisterBoundaryClasses();
    UnregisterConditionsClasses();
    UnregisterMaterialClasses();
    UnregisterGammaProblemClasses();
    UnregisterGammaSolverClasses();
    UnregisterMeasuringModelClasses();
    UnregisterModelClasses();
    UnregisterGeometryClasses();
  }
};

[[maybe_unused]] ::testing::Environment* const problemEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProblemEnvironment);

}  // namespace
}  // namespace veltra::testing
