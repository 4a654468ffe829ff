// Data files from anywhere. The reader takes a fuzzed file item by item: each item's name says what
// it expects next (a value of one kind, a framed list, an object by class name, a list of objects),
// so that the fuzzer reaches every reading routine, the geometry classes' own readers included. Any
// damage must end as a failed read with the store's messages: no crash, no undefined behaviour, no
// leak, no huge allocation.

#include <cstdint>
#include <string>

#include "Analytics.Language.h"
#include "ClassTypes.h"
#include "Geometry.Assembly.h"
#include "Geometry.h"
#include "FuzzSupport.h"
#include "IO.Untyped.h"

namespace {

using namespace veltra;

TClass FindAnyClass(const std::string& name) { return ClassAssembly().FindClass(name); }

void Release(TObject* object) {
  if (!object) return;
  // A geometry object frees its generated objects with it, as its model would.
  if (auto* g = AsClass<TGeomObject>(object)) g->SetDestroyGenerated(true);
  try {
    Free(object);
  } catch (...) {
  }
}

void Release(TObjectArray& objects) {
  for (std::size_t i = objects.size(); i-- > 0;) Release(objects[i]);
  objects.clear();
}

// Reads the item that the name announces; false when the reader refused it.
bool ReadItem(TUntypedDataIO& io, const std::string& name) {
#define VELTRA_FUZZ_READ_KIND(T, kind) \
  if (name == #kind) {                 \
    T value{};                         \
    return io.TryReadDataByAttribute(value); \
  }
  VELTRA_UNTYPED_VALUE_KINDS(VELTRA_FUZZ_READ_KIND)
#undef VELTRA_FUZZ_READ_KIND
  if (name == fuzz::AnyIntName) {
    std::int32_t value = 0;
    return io.TryReadAnyIntByAttribute(value);
  }
  if (name == fuzz::Int64Name) {
    Int64 value = 0;
    return io.TryReadAnyInt64ByAttribute(value);
  }
  if (name == fuzz::FloatName) {
    TFloat value = 0;
    return io.TryReadDataByAttributeFloat(value);
  }
  if (name == fuzz::Int64ArrayName) {
    TInt64Array value;
    return io.TryReadAnyInt64ArrayByAttribute(value);
  }
  if (name == fuzz::ListName) {
    std::int32_t count = 0;
    if (!io.TryBeginDynamicArrayReading(count)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
      TFloat value = 0;
      if (!io.TryReadDataByAttributeFloat(value)) return false;
    }
    return io.TryEndDynamicArrayReading();
  }
  if (name == fuzz::ObjectName) {
    TObject* object = nullptr;
    const bool ok = TUntypedDataIO::TryReadObjectByClass(io, FindAnyClass, object);
    Release(object);
    return ok;
  }
  if (name == fuzz::ObjectsName || name == fuzz::NamedArrayName) {
    TObjectArray objects;
    const bool ok = name == fuzz::ObjectsName
                        ? TUntypedDataIO::TryReadObjectsByClass(io, FindAnyClass, false, objects)
                        : TUntypedDataIO::TryReadObjectNamedArray(io, FindAnyClass, objects);
    Release(objects);
    return ok;
  }
  TDataAttributeString tag;
  return io.TryReadOutNextDataByAttribute(tag);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool initialized = (InitializeAnalytics(), RegisterGeometryClasses(), true);
  (void)initialized;
  fuzz::TByteStream io(data, size);
  if (io.BeginReading(u'A', true, true)) {
    std::string name;
    for (int items = 0; items < 1000 && io.TryReadDataByAttribute(name); ++items)
      if (!ReadItem(io, name)) break;
    io.EndReading(true, true);
  }
  io.Errors();
  return 0;
}
