#pragma once
// Damaged copies of a whole model file, made from the bytes of a good one: each damages the file
// in one way that a reader must refuse. The fixtures look for the items by their stored bytes, so
// a test states which item it damages instead of trusting an offset.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "UntypedTestSupport.h"

namespace veltra::test {

// The position of the first occurrence of needle at or after from; bytes.size() when none.
inline std::size_t FindBytes(const TBytes& bytes, const TBytes& needle, std::size_t from = 0) {
  if (from > bytes.size()) return bytes.size();
  const auto it = std::search(bytes.begin() + std::ptrdiff_t(from), bytes.end(), needle.begin(), needle.end());
  return std::size_t(it - bytes.begin());
}

inline TBytes StringItem(std::string_view s) { return TByteBuilder().Str(s).Bytes(); }

inline void PutInt(TBytes& bytes, std::size_t at, std::int32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// The object count of the list stored under "Objects" (the first list when a model keeps two).
inline TBytes WithObjectsCount(TBytes bytes, std::int32_t count) {
  const std::size_t objects = FindBytes(bytes, StringItem("Objects"));
  const std::size_t begin = FindBytes(bytes, TByteBuilder().Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Bytes(), objects);
  EXPECT_LT(begin, bytes.size()) << "the file has a list under \"Objects\"";
  if (begin < bytes.size()) PutInt(bytes, begin + 24, count);
  return bytes;
}

// The count of the first string item whose text is text, less two: the string is cut short and
// its last code units are read as what follows.
inline TBytes WithCutString(TBytes bytes, std::string_view text) {
  const std::size_t at = FindBytes(bytes, StringItem(text), FindBytes(bytes, StringItem("Objects")));
  EXPECT_LT(at, bytes.size()) << "the file holds the string " << text;
  if (at < bytes.size()) PutInt(bytes, at + 8, std::int32_t(text.size()) - 2);
  return bytes;
}

// The file's last 16 bytes, its end marker, replaced.
inline TBytes WithEndMarker(TBytes bytes, std::string_view marker) {
  std::copy(marker.begin(), marker.end(), bytes.end() - 16);
  return bytes;
}

inline TBytes WithTrailingBytes(TBytes bytes) {
  bytes.push_back(0);
  bytes.push_back('x');
  return bytes;
}

struct TDamagedFile {
  std::string What;
  TBytes Bytes;
};

// The damages every model file is refused for. innerText is a string stored inside one of the
// model's objects.
inline std::vector<TDamagedFile> DamagedModelFiles(const TBytes& good, std::string_view innerText) {
  return {
      {"an object count of 2^31-1", WithObjectsCount(good, 0x7fffffff)},
      {"an object count of -1", WithObjectsCount(good, -1)},
      {"a cut inner string", WithCutString(good, innerText)},
      {"a wrong end marker", WithEndMarker(good, "_XDATAEND____XX_")},
      {"bytes after the end marker", WithTrailingBytes(good)},
  };
}

}  // namespace veltra::test
