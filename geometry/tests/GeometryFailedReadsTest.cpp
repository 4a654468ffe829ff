// A geometry object whose reading fails is discarded by its reader. The generated objects it had read
// by then belong to nobody else yet, so they must go with it, however deep the failure lies.

#include <string>

#include "FileBytes.h"
#include "RecordKeys.h"
#include "GeomTestSupport.h"

namespace veltra::testing {
namespace {

// A test object that counts its live instances, so that a leak shows without a leak checker.
class TCountedGeom : public TTestGeom {
  VELTRA_CLASS(TCountedGeom, TTestGeom)

 public:
  TCountedGeom() { ++Live; }
  ~TCountedGeom() override { --Live; }
  // It generates as many objects as it was given, as a parametric solid does: a read keeps them.
  int GeneratedObjectsNumber() const override { return int(GeneratedObjectsArray().size()); }
  static inline int Live = 0;
};

}  // namespace

VELTRA_BEGIN_CLASS(TCountedGeom)
VELTRA_END_CLASS

namespace {

// One counted object whose generated objects are: a counted object that has a counted object of its
// own, then an object that fails in the way given.
std::string GeneratorWithAFailingSecondObject(const std::string& failure) {
  TFileBytes b;
  b.Header().ListBegin(1);
  b.Str("TCountedGeom").Str("Generated").ListBegin(2);
  b.Str("TCountedGeom").Str("Generated").ListBegin(1).Str("TCountedGeom").Str("_ENDOFD_").ListEnd().Str("_ENDOFD_");
  if (failure == "cut") return b.Str("TCountedGeom").Str("Name").Bytes();
  // An unknown class name: the store refuses the entry, and with it the lists around it.
  b.Str("TNoSuchGeometry").Str("_ENDOFD_");
  b.ListEnd().Str("_ENDOFD_");
  return b.ListEnd().Footer().Bytes();
}

TEST_F(GeomTest, AFailedReadTakesTheGeneratedObjectsItHadReadAlong) {
  ClassAssembly().RegisterClass(TCountedGeom::StaticClass());
  for (const std::string failure : {"cut", "unknown class"}) {
    SCOPED_TRACE(failure);
    const std::string path = PathOf("failing.dat");
    {
      std::ofstream out(path, std::ios::binary);
      out << GeneratorWithAFailingSecondObject(failure);
    }
    TGeomObjectArray objects;
    std::string errors;
    EXPECT_FALSE(ReadObjects(path, objects, &errors));
    EXPECT_NE(errors, "");
    EXPECT_EQ(TCountedGeom::Live, 0);
  }
}

// A damaged file may name the generated objects twice: the read fails as a whole, and both lists
// go with the object that read them.
TEST_F(GeomTest, AFailedReadTakesBothListsOfARepeatedGeneratedKeyAlong) {
  ClassAssembly().RegisterClass(TCountedGeom::StaticClass());
  TFileBytes b;
  b.Header().ListBegin(1);
  b.Str("TCountedGeom");
  // Each generated object whole, so that only the repeated key is wrong.
  const test::TBytes whole = test::WrittenKeys(TCountedGeom::StaticClass(), {}, PathOf(""));
  for (int i = 0; i < 2; ++i)
    b.Str("Generated").ListBegin(1).Str("TCountedGeom").Append(whole).Str("_ENDOFD_").ListEnd();
  b.Str("_ENDOFD_").ListEnd().Footer();
  const std::string path = PathOf("repeated.dat");
  {
    std::ofstream out(path, std::ios::binary);
    out << b.Bytes();
  }
  TGeomObjectArray objects;
  std::string errors;
  EXPECT_FALSE(ReadObjects(path, objects, &errors));
  EXPECT_NE(errors.find("Key \"Generated\" appears twice."), std::string::npos) << errors;
  EXPECT_EQ(TCountedGeom::Live, 0);
}

}  // namespace
}  // namespace veltra::testing
