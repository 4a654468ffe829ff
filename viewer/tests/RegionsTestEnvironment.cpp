// Sets up, once for the whole test program, the progress of the region files' loads: nothing shows
// it here, so it need not wait before opening its window.

#include <gtest/gtest.h>

#include "HeadlessProgress.h"

namespace veltra {
namespace {

class RegionsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { test::OpenProgressWindowsWithoutDelay(); }
};

[[maybe_unused]] ::testing::Environment* const regionsEnvironment =
    ::testing::AddGlobalTestEnvironment(new RegionsEnvironment);

}  // namespace
}  // namespace veltra
