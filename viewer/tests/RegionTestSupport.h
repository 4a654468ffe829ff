#pragma once
// Shared pieces of the region tests: a stream held in memory and a reader that lists the keys of
// one stored object in order.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "IO.Untyped.h"

namespace veltra::test {

class TMemoryStream final : public TUntypedDataIO {
 public:
  bool Open(int mode) override {
    if (mode == 1) fBytes.clear();
    fPosition = 0;
    SetOpened(true);
    return true;
  }
  std::size_t ReadBlock(std::size_t count, void* buffer) override {
    const std::size_t n = std::min(count, fBytes.size() - fPosition);
    if (n) std::memcpy(buffer, fBytes.data() + fPosition, n);
    fPosition += n;
    return n;
  }
  std::size_t WriteBlock(const void* buffer, std::size_t count) override {
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    fBytes.insert(fBytes.end(), p, p + count);
    return count;
  }
  bool Close() override {
    SetOpened(false);
    return true;
  }
  std::int64_t BytesLeft() const override { return std::int64_t(fBytes.size() - fPosition); }
  // Starts reading from the first byte again.
  void Rewind() { Open(2); }
  std::vector<std::uint8_t>& Bytes() { return fBytes; }

 private:
  std::vector<std::uint8_t> fBytes;
  std::size_t fPosition = 0;
};

// The keys of the next object record, in order, passing over every value; the values named in
// objectKeys are object records of their own and those in arrayKeys arrays of them, passed over whole.
inline std::vector<std::string> StoredKeys(TUntypedDataIO& io, const std::vector<std::string>& objectKeys = {},
                                           const std::vector<std::string>& arrayKeys = {}) {
  std::vector<std::string> keys;
  auto listed = [](const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  auto skipObject = [&](TUntypedDataIO& in) {
    std::string className;
    if (!in.TryReadDataByAttribute(className)) return false;
    if (className != NotAssignedObject) StoredKeys(in, objectKeys, arrayKeys);
    return true;
  };
  io.ReadObjectDataByNames([&](const std::string& name, TUntypedDataIO& in) {
    keys.push_back(name);
    if (listed(objectKeys, name)) return skipObject(in);
    if (!listed(arrayKeys, name)) return false;
    std::int32_t count = 0;
    if (!in.TryBeginDynamicArrayReading(count)) return false;
    for (std::int32_t i = 0; i < count; ++i)
      if (!skipObject(in)) return false;
    return in.TryEndDynamicArrayReading();
  });
  return keys;
}

}  // namespace veltra::test
