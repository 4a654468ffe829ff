// Registers, once for the whole test program, the class families the problem layer's tests need.

#include <gtest/gtest.h>

#include "Boundary.Assembly.h"
#include "BoundaryConditions.Assembly.h"

namespace veltra::testing {
namespace {

class ProblemEnvironment : public ::testing::Environment {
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
    ::testing::AddGlobalTestEnvironment(new ProblemEnvironment);

}  // namespace
}  // namespace veltra::testing
