/*
 * Checks that system and float type names are looked up without regard to case, with -1 for
 * unknown names, and which types the running build reports.
 */
#include "SystemX.h"

#include <gtest/gtest.h>

namespace veltra {
namespace {

TEST(SystemX, TypeNamesAreFoundWithoutRegardToCase) {
  struct Case {
    const char* name;
    int system;
    int floatType;
  };
  const Case cases[] = {{"X32", 0, -1}, {"x64", 1, -1}, {"", -1, -1}, {"X128", -1, -1},
                        {"f80", -1, 2}, {"F64", -1, 1}, {"F6", -1, -1}};
  // Each name goes through both lookups, so a system name must also fail as a float type.
  for (const Case& c : cases) {
    EXPECT_EQ(SystemTypeByName(c.name), c.system) << c.name;
    EXPECT_EQ(FloatTypeByName(c.name), c.floatType) << c.name;
  }
}

TEST(SystemX, TheRunningBuildIsX64WithF64) {
  EXPECT_EQ(CurrentSystemTypeName(), "X64");
  EXPECT_EQ(CurrentFloatTypeName(), "F64");
  EXPECT_EQ(FloatTypeName(F80), "F80");
}

}  // namespace
}  // namespace veltra
