// Registers, once for the whole test program, the condition and boundary classes that element
// sets and boundary models are read with.

#include <gtest/gtest.h>

#include "Boundary.Assembly.h"
#include "BoundaryConditions.Assembly.h"

namespace veltra::testing {
namespace {

class BoundaryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterConditionsClasses();
    RegisterBoundaryClasses();
  }
  void TearDown() override {
    UnregisterBoundaryClasses();
    UnregisterConditionsClasses();
  }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new BoundaryEnvironment);

}  // namespace
}  // namespace veltra::testing
