#pragma once
// The bytes of the data format written out by hand, so that a test of the reader does not depend on
// the writer under test (and can write what the writer never would: cut, repeated or nested files).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltra::testing {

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
  TFileBytes& Append(const std::vector<std::uint8_t>& bytes) {
    fBytes.append(bytes.begin(), bytes.end());
    return *this;
  }
  TFileBytes& ListBegin(std::int32_t n) { return Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(n); }
  TFileBytes& ListEnd() { return Ascii("_D_DYNARRAYEND__"); }
  // The header of a data file of version 'A' on a 64-bit system with 64-bit floats.
  TFileBytes& Header() {
    return Ascii("_XDATABEGIN_____").Str("X64").Str("F64").Ascii(std::string_view("A\0", 2));
  }
  TFileBytes& Footer() { return Ascii("_XDATAEND_______"); }
  const std::string& Bytes() const { return fBytes; }

 private:
  std::string fBytes;
};

}  // namespace veltra::testing
