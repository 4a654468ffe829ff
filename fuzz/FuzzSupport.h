#pragma once
// What the fuzz targets and the seed writer share: a data-store stream over a byte buffer, the
// item names through which a fuzzed file chooses what the reader expects next, and the tables that
// formulas are read against.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "Analytics.Compiler.h"
#include "IO.Untyped.h"

namespace veltra::fuzz {

// Reads the fuzzer's bytes as a file; writes nothing.
class TByteStream final : public TUntypedDataIO {
 public:
  TByteStream(const std::uint8_t* data, std::size_t size) : fData(data), fSize(size) {}
  bool Open(int mode) override {
    if (mode != 2) return false;
    fPosition = 0;
    SetOpened(true);
    return true;
  }
  std::size_t ReadBlock(std::size_t count, void* buffer) override {
    const std::size_t n = std::min(count, fSize - fPosition);
    if (n > 0) std::memcpy(buffer, fData + fPosition, n);
    fPosition += n;
    return n;
  }
  std::size_t WriteBlock(const void*, std::size_t) override { return 0; }
  bool Close() override {
    SetOpened(false);
    return true;
  }
  std::int64_t BytesLeft() const override { return static_cast<std::int64_t>(fSize - fPosition); }

 private:
  const std::uint8_t* fData;
  std::size_t fSize;
  std::size_t fPosition = 0;
};

// Item names beyond the value kinds (whose names are their enumerators, "daMatr" and so on).
inline constexpr const char* AnyIntName = "anyint";
inline constexpr const char* Int64Name = "daInt64";
inline constexpr const char* FloatName = "daFloat";
inline constexpr const char* Int64ArrayName = "daI64A";
inline constexpr const char* ListName = "list";          // a framed list of floats
inline constexpr const char* ObjectName = "object";      // one object by class name
inline constexpr const char* ObjectsName = "objects";    // a counted list of objects
inline constexpr const char* NamedArrayName = "named";   // an object array read after its name

// The tables of the formula target: a few variables (one NaN), an array and a matrix.
struct TFormulaTables {
  TVariables variables{{"x", 0.5}, {"y", -2}, {"z", 0}, {"t", 3}, {"nan", NaN}};
  TNamedArrays arrays{{"A", 4, {10, 11, 12, 13, 14}}};
  TNamedMatrices matrices{{"M", 1, 2, {{1, 2, 3}, {4, 5, 6}}}};
};

}  // namespace veltra::fuzz
