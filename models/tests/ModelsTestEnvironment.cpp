// Registers, once for the whole test program, the class families the models are read with:
// coordinate systems and geometry classes (objects inside models) and the model classes. A
// family added to the models layer registers here as well. Nothing shows the loads' progress here,
// so it opens its window without the usual wait.

#include <gtest/gtest.h>

#include "ClassTypes.h"
#include "Geometry.Assembly.h"
#include "HeadlessProgress.h"
#include "Models.Assembly.h"
#include "Models.Geometry.h"
#include "ModelsTestSupport.h"

namespace veltra::testing {

VELTRA_BEGIN_CLASS(TTestModel)
VELTRA_END_CLASS

namespace {

class ModelsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterGeometryClasses();
    RegisterModelClasses();
    ClassAssembly().RegisterClass(TTestModel::StaticClass());
    RegisterGeometryModelClasses();
    test::OpenProgressWindowsWithoutDelay();
  }
  void TearDown() override {
    UnregisterModelClasses();
    UnregisterGeometryClasses();
  }
};

[[maybe_unused]] ::testing::Environment* const modelsEnvironment =
    ::testing::AddGlobalTestEnvironment(new ModelsEnvironment);

}  // namespace
}  // namespace veltra::testing
