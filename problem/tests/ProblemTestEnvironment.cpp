// Registers, once for the whole test program, the class families that problem files are read
// with: coordinate systems and geometry classes, the model classes with the geometry and
// measuring models, the measuring objects, boundary conditions and boundary element sets.

#include <gtest/gtest.h>

#include "Boundary.Assembly.h"
#include "BoundaryConditions.Assembly.h"
#include "Geometry.Assembly.h"
#include "Models.Assembly.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"

namespace veltra::testing {
namespace {

class ProblemEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterGeometryClasses();
    RegisterModelClasses();
    RegisterGeometryModelClasses();
    RegisterMeasuringModelClasses();
    RegisterConditionsClasses();
    RegisterBoundaryClasses();
  }
  void TearDown() override {
    UnregisterBoundaryClasses();
    UnregisterConditionsClasses();
    UnregisterMeasuringModelClasses();
    UnregisterModelClasses();
    UnregisterGeometryClasses();
  }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ProblemEnvironment);

}  // namespace
}  // namespace veltra::testing
