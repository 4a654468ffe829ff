// Registers, once for the test program, the classes the material editor reads its files with.
#include <gtest/gtest.h>

#include "Substel.Startup.h"

namespace veltra::testing {
namespace {

class MaterialEditorEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { RegisterSubstelClasses(); }
};

[[maybe_unused]] ::testing::Environment* const materialEditorEnvironment =
    ::testing::AddGlobalTestEnvironment(new MaterialEditorEnvironment);

}  // namespace
}  // namespace veltra::testing
