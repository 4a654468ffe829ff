// Registers, once for the whole test program, the condition classes that element sets and
// boundary models are read with.

#include <gtest/gtest.h>

#include "BoundaryConditions.Assembly.h"

namespace veltra::testing {
namespace {

class BoundaryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { RegisterConditionsClasses(); }
  void TearDown() override { UnregisterConditionsClasses(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new BoundaryEnvironment);

}  // namespace
}  // namespace veltra::testing
