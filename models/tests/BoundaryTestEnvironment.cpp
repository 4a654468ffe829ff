// Registers, once for the whole test program, the condition and boundary classes that element
// sets and boundary models are read with.

#include <gtest/gtest.h>

#include "Boundary.Assembly.h"
#include "BoundaryConditions.Assembly.h"
#include "Models.Boundary.h"

namespace veltra::testing {
namespace {

class BoundaryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterConditionsClasses();
    RegisterBoundaryClasses();
    RegisterBoundaryModelClasses();
  }
  void TearDown() override {
    UnregisterBoundaryModelClasses();
    UnregisterBoundaryClasses();
    UnregisterConditionsClasses();
  }
};

[[maybe_unused]] ::testing::Environment* const boundaryEnvironment =
    ::testing::AddGlobalTestEnvironment(new BoundaryEnvironment);

}  // namespace
}  // namespace veltra::testing
