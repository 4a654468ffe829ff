// Registers, once for the whole test program, the material classes, the material model and the result classes beside
// the families the models environment registers.

#include <gtest/gtest.h>

#include "Physics.Materials.Assembly.h"
#include "Models.Result.h"
#include "Results.Assembly.h"

namespace veltra::testing {
namespace {

class ModelFamiliesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterMaterialClasses();
    RegisterResultClasses();
    RegisterResultModelClass();
  }
  void TearDown() override {
    UnregisterResultClasses();
    UnregisterMaterialClasses();
  }
};

[[maybe_unused]] ::testing::Environment* const modelFamiliesEnvironment =
    ::testing::AddGlobalTestEnvironment(new ModelFamiliesEnvironment);

}  // namespace
}  // namespace veltra::testing
