// Geometry objects nest inside one another through their generated objects. A file may nest them
// down to the data store's limit; a file nesting them deeper (a damaged or hostile one) fails with
// the store's message instead of running the reader out of stack.

#include <string>

#include "GeomTestSupport.h"

namespace veltra::testing {
namespace {

// The bytes of the data format, written out here instead of by the writer under test.
class TFileBytes {
 public:
  TFileBytes& Ascii(std::string_view s) {
    fBytes += s;
    return *this;
  }
  TFileBytes& Int(std::int32_t v) {
    for (int i = 0; i < 4; ++i) fBytes += char((std::uint32_t(v) >> (8 * i)) & 0xFF);
    return *this;
  }
  TFileBytes& Str(std::string_view s) {
    Ascii("_D_STR__").Int(std::int32_t(s.size()));
    for (char c : s) fBytes += std::string{c, '\0'};
    return *this;
  }
  TFileBytes& ListBegin(std::int32_t n) { return Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(n); }
  TFileBytes& ListEnd() { return Ascii("_D_DYNARRAYEND__"); }
  const std::string& Bytes() const { return fBytes; }

 private:
  std::string fBytes;
};

// One point in an object array, with a point among its generated objects, and so on, levels deep.
std::string NestedPoints(int levels) {
  TFileBytes b;
  b.Ascii("_XDATABEGIN_____").Str("X64").Str("F64").Ascii(std::string_view("A\0", 2)).ListBegin(1);
  for (int i = 0; i < levels; ++i) b.Str("TLocalPoint").Str("Generated").ListBegin(1);
  b.Str("_NOTASSIGNED_");
  for (int i = 0; i < levels; ++i) b.ListEnd().Str("_ENDOFD_");
  return b.ListEnd().Ascii("_XDATAEND_______").Bytes();
}

TEST_F(GeomTest, GeneratedObjectsNestDownToTheStoresLimitAndNoDeeper) {
  const struct {
    int levels;
    bool result;
  } cases[] = {{MaxObjectNesting - 1, true}, {20000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    const std::string path = PathOf("deep.dat");
    {
      std::ofstream out(path, std::ios::binary);
      out << NestedPoints(c.levels);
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
