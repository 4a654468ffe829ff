// Geometry objects nest inside one another through their generated objects. A file may nest them
// down to the data store's limit; a file nesting them deeper (a damaged or hostile one) fails with
// the store's message instead of running the reader out of stack.

#include <string>

#include "FileBytes.h"
#include "Geometry.Points.h"
#include "RecordKeys.h"
#include "GeomTestSupport.h"

namespace veltra::testing {
namespace {

// One point in an object array, with a point among its generated objects, and so on, levels deep.
// Each point holds every key a point is written with; its coordinate system is not assigned.
std::string NestedPoints(int levels, const test::TBytes& pointKeys) {
  TFileBytes b;
  b.Header().ListBegin(1);
  for (int i = 0; i < levels; ++i)
    b.Str("TLocalPoint").Append(pointKeys).Str("LocalSystem").Str("_NOTASSIGNED_").Str("Generated").ListBegin(1);
  b.Str("_NOTASSIGNED_");
  for (int i = 0; i < levels; ++i) b.ListEnd().Str("_ENDOFD_");
  return b.ListEnd().Footer().Bytes();
}

TEST_F(GeomTest, GeneratedObjectsNestDownToTheStoresLimitAndNoDeeper) {
  const struct {
    int levels;
    bool result;
  } cases[] = {{MaxObjectNesting - 1, true}, {20000, false}};
  const test::TBytes pointKeys = test::WrittenKeys(TLocalPoint::StaticClass(), {"LocalSystem", "Generated"}, PathOf(""));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    const std::string path = PathOf("deep.dat");
    {
      std::ofstream out(path, std::ios::binary);
      out << NestedPoints(c.levels, pointKeys);
    }
    TGeomObjectArray objects;
    std::string errors;
    EXPECT_EQ(ReadObjects(path, objects, &errors), c.result) << errors;
    if (c.result) {
      ASSERT_EQ(objects.size(), 1u);
      ASSERT_NE(objects[0], nullptr);
      EXPECT_EQ(errors, "");
      // What was read writes back: each point's own coordinate system, made on reading, is the
      // one object one level further down.
      EXPECT_TRUE(WriteObjects(PathOf("again.dat"), objects));
    } else {
      EXPECT_EQ(errors, "0 Objects nested deeper than 1000 levels at \"TLocalPoint\".\r");
    }
  }
}

}  // namespace
}  // namespace veltra::testing
