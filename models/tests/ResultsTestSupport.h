#pragma once
// Fixtures of the result tests: a small quadrilateral patch with normals and tangents, objects
// stored to and read back from a whole data file, and a GL recorder installed for one scope.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CoordinateSystems.h"
#include "Graphix.GLRecorder.h"
#include "IO.Untyped.h"
#include "ModelsTestSupport.h"

namespace veltra::testing {

// Four nodes of the unit square in the plane z = 0, as one quadrilateral.
struct TPatch {
  TVectorArray Nodes{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  TVectorArray Normals{4, TVector{0, 0, 1}};
  TVectorArray Tangents1{4, TVector{1, 0, 0}};
  TVectorArray Tangents2{4, TVector{0, 1, 0}};
  TIntMatrix Elements{{0, 1, 2, 3}};
};

inline std::unique_ptr<TBaseSystem> NewCartesian() {
  return std::unique_ptr<TBaseSystem>(NewObject<TCartesianSystem>());
}

// The bytes of a whole data file holding one object by class name.
inline bool WriteObjectFile(const std::string& path, TObject* object, std::string& error) {
  return WriteUntypedDataFile(
      path, u'A', [object](TUntypedDataIO& io) { return TUntypedDataIO::TryWriteObjectByClass(io, object); }, error,
      true);
}

// The object read back from such a file; nil when the read fails (a half-read object is freed).
inline TObject* ReadObjectFile(const std::string& path, const TGetClassFunction& lookup, std::string& error) {
  TObject* read = nullptr;
  const bool ok = ReadUntypedDataFile(
      path, u'A', false, [&](TUntypedDataIO& io) { return TUntypedDataIO::TryReadObjectByClass(io, lookup, read); },
      error, true);
  if (!ok) {
    Free(read);
    return nullptr;
  }
  return read;
}

// Write, read bare and write again: the two files must be equal byte for byte.
class ResultFileTest : public ModelTest {
 protected:
  template <class T>
  std::unique_ptr<T> RoundTrip(TObject* object, const TGetClassFunction& lookup) {
    std::string error;
    const std::string first = PathOf("first.dat"), second = PathOf("second.dat");
    EXPECT_TRUE(WriteObjectFile(first, object, error)) << error;
    std::unique_ptr<TObject> read(ReadObjectFile(first, lookup, error));
    EXPECT_NE(read, nullptr) << error;
    if (!read) return nullptr;
    EXPECT_TRUE(WriteObjectFile(second, read.get(), error)) << error;
    EXPECT_EQ(ReadFile(second), ReadFile(first));
    EXPECT_EQ(read->ClassType(), object->ClassType());
    return std::unique_ptr<T>(static_cast<T*>(read.release()));
  }
};

}  // namespace veltra::testing
