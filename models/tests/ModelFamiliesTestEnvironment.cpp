// Registers, once for the whole test program, the material classes and the material model beside
// the families the models environment registers.

#include <gtest/gtest.h>

#include "Physics.Materials.Assembly.h"

namespace veltra::testing {
namespace {

class ModelFamiliesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { RegisterMaterialClasses(); }
  void TearDown() override { UnregisterMaterialClasses(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ModelFamiliesEnvironment);

}  // namespace
}  // namespace veltra::testing
