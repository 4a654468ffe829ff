// Registers, once for the test program, the classes the viewer program reads its files with.
#include <gtest/gtest.h>

#include "Scenara.Startup.h"

namespace veltra::testing {
namespace {

class ViewerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { RegisterScenaraClasses(); }
};

[[maybe_unused]] ::testing::Environment* const viewerEnvironment =
    ::testing::AddGlobalTestEnvironment(new ViewerEnvironment);

}  // namespace
}  // namespace veltra::testing
