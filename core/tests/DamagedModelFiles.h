#pragma once
// Damaged copies of a whole model file, made from the bytes of a good one: each damages the file
// in one way that a reader must refuse (false owners: one that restoring must mend). The fixtures
// look for the items by their stored bytes, so a test states which item it damages instead of
// trusting an offset.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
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

// The items of a string: "_D_STR__", the length, two bytes a character.
inline std::size_t StringItemSize(const TBytes& bytes, std::size_t at) {
  std::int32_t length = 0;
  std::memcpy(&length, bytes.data() + at + 8, sizeof length);
  return 12 + 2 * std::size_t(length);
}

// Every value stored under key (a key followed by a string) taken out; how many.
inline int WithoutStringKey(TBytes& bytes, const std::string& key) {
  const TBytes item = TByteBuilder().Str(key).Bytes();
  int taken = 0;
  for (auto at = std::search(bytes.begin(), bytes.end(), item.begin(), item.end()); at != bytes.end();
       at = std::search(at, bytes.end(), item.begin(), item.end())) {
    const std::size_t from = std::size_t(at - bytes.begin());
    const std::size_t size = item.size() + StringItemSize(bytes, from + item.size());
    at = bytes.erase(at, at + std::ptrdiff_t(size));
    ++taken;
  }
  return taken;
}

inline void PutInt(TBytes& bytes, std::size_t at, std::int32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// The payload of the value stored under key (the first such key at or after from) overwritten
// with payload, which is as long as the value.
inline void PutStoredValue(TBytes& bytes, std::string_view key, const TBytes& payload, std::size_t from = 0) {
  const std::size_t at = FindBytes(bytes, StringItem(key), from);
  EXPECT_LE(at + StringItem(key).size() + 8 + payload.size(), bytes.size()) << "the file stores " << key;
  if (at + StringItem(key).size() + 8 + payload.size() > bytes.size()) return;
  std::copy(payload.begin(), payload.end(), bytes.begin() + std::ptrdiff_t(at + StringItem(key).size() + 8));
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

// The ID stored with the object whose "Name" is name.
inline TBytes WithObjectID(TBytes bytes, std::string_view name, std::int32_t id) {
  const TBytes named = TByteBuilder().Str("Name").Str(name).Bytes();
  const std::size_t object = FindBytes(bytes, named, FindBytes(bytes, StringItem("Objects")));
  const std::size_t at = FindBytes(bytes, TByteBuilder().Str("ID").Ascii("_D_INT__").Bytes(), object);
  EXPECT_LT(at, bytes.size()) << "the object " << name << " stores its ID";
  if (at < bytes.size()) PutInt(bytes, at + StringItem("ID").size() + 8, id);
  return bytes;
}

// The tag of the last value of an object record inside the "Objects" value, made one that no
// reader knows: the first record that ends with an 8-byte value where there is one (passing over
// the payload as if it were the next item lands on the record's own end, so a reader that goes on
// after the failed value reads on in step), else the first record.
inline TBytes WithDamagedLastTagOfARecord(TBytes bytes) {
  const TBytes end = StringItem("_ENDOFD_");
  const std::size_t objects = FindBytes(bytes, StringItem("Objects"));
  const auto tagAt = [&](std::size_t at) { return std::string(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + 8)); };
  std::size_t damaged = bytes.size();
  for (std::size_t at = FindBytes(bytes, end, objects); at < bytes.size() && damaged == bytes.size();
       at = FindBytes(bytes, end, at + 1))
    if (at >= 16 && (tagAt(at - 16) == "_D_FLOA_" || tagAt(at - 16) == "_D_DOUB_")) damaged = at - 16;
  // Else the nearest tag before the first record's end is the tag of its last value.
  const std::size_t first = FindBytes(bytes, end, objects);
  for (std::size_t at = first; damaged == bytes.size() && at-- > objects + 8;)
    if (std::find(DataAttributeStrings.begin() + 1, DataAttributeStrings.end(), tagAt(at)) != DataAttributeStrings.end())
      damaged = at;
  EXPECT_LT(damaged, bytes.size()) << "the file has an object record with a value";
  if (damaged < bytes.size()) std::copy_n("_D_QXYZ_", 8, bytes.begin() + std::ptrdiff_t(damaged));
  return bytes;
}

// The "Objects" value stored twice: the model's record holds the key again, with the same objects,
// just before its end.
inline TBytes WithRepeatedObjects(TBytes bytes) {
  const TBytes end = StringItem("_ENDOFD_");
  const std::size_t objects = FindBytes(bytes, StringItem("Objects"));
  const std::size_t modelEnd = bytes.size() - 16 - end.size();
  EXPECT_LT(objects, modelEnd);
  EXPECT_TRUE(std::equal(end.begin(), end.end(), bytes.begin() + std::ptrdiff_t(modelEnd)));
  if (objects >= modelEnd) return bytes;
  const TBytes again(bytes.begin() + std::ptrdiff_t(objects), bytes.begin() + std::ptrdiff_t(modelEnd));
  bytes.insert(bytes.begin() + std::ptrdiff_t(modelEnd), again.begin(), again.end());
  return bytes;
}

// The model's record without its "Objects" key and value, the last it stores.
inline TBytes WithoutObjects(TBytes bytes) {
  const TBytes end = StringItem("_ENDOFD_");
  const std::size_t objects = FindBytes(bytes, StringItem("Objects"));
  const std::size_t modelEnd = bytes.size() - 16 - end.size();
  EXPECT_LT(objects, modelEnd);
  if (objects >= modelEnd) return bytes;
  bytes.erase(bytes.begin() + std::ptrdiff_t(objects), bytes.begin() + std::ptrdiff_t(modelEnd));
  return bytes;
}

// The "Name" of the object named name stored twice in its record.
inline TBytes WithRepeatedName(TBytes bytes, std::string_view name) {
  const TBytes named = TByteBuilder().Str("Name").Str(name).Bytes();
  const std::size_t at = FindBytes(bytes, named, FindBytes(bytes, StringItem("Objects")));
  EXPECT_LT(at, bytes.size()) << "the file names an object " << name;
  if (at < bytes.size()) bytes.insert(bytes.begin() + std::ptrdiff_t(at), named.begin(), named.end());
  return bytes;
}

// Owner entries (name and ID of each) stored first in the "Owners" list of the object named name.
inline TBytes WithExtraOwners(TBytes bytes, std::string_view name,
                              const std::vector<std::pair<std::string, std::int32_t>>& owners) {
  const std::size_t object = FindBytes(bytes, TByteBuilder().Str("Name").Str(name).Bytes(),
                                       FindBytes(bytes, StringItem("Objects")));
  const TBytes list = TByteBuilder().Str("Owners").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Bytes();
  const std::size_t at = FindBytes(bytes, list, object);
  EXPECT_LT(at, bytes.size()) << "the object " << name << " stores its owners";
  if (at >= bytes.size()) return bytes;
  const std::size_t count = at + list.size();
  std::int32_t n = 0;
  std::memcpy(&n, bytes.data() + count, sizeof n);
  PutInt(bytes, count, n + std::int32_t(owners.size()));
  TByteBuilder entries;
  for (const auto& [owner, id] : owners) entries.Str(owner).Ascii("_D_INT__").Int(id);
  bytes.insert(bytes.begin() + std::ptrdiff_t(count + 4), entries.Bytes().begin(), entries.Bytes().end());
  return bytes;
}

// A tag of another kind put in front of the value of "Name" of the object named name: the
// reader of the name fails on that tag, and what follows it is the value, a valid item that a
// reader going on after the failure would pass over, leaving the object without its name.
inline TBytes WithWrongTagBeforeName(TBytes bytes, std::string_view name) {
  const std::size_t at = FindBytes(bytes, TByteBuilder().Str("Name").Str(name).Bytes(), FindBytes(bytes, StringItem("Objects")));
  EXPECT_LT(at, bytes.size()) << "the file names an object " << name;
  if (at >= bytes.size()) return bytes;
  const std::string_view tag = "_D_DOUB_";
  bytes.insert(bytes.begin() + std::ptrdiff_t(at + StringItem("Name").size()), tag.begin(), tag.end());
  return bytes;
}

struct TDamagedFile {
  std::string What;
  TBytes Bytes;
  // A part of the error text that the refusal gives; empty where the damage is named by no one text.
  std::string Error;
};

// The damages every model file is refused for. innerText is the "Name" of one of the model's
// objects; with objectIDs, its objects carry IDs.
inline std::vector<TDamagedFile> DamagedModelFiles(const TBytes& good, std::string_view innerText, bool objectIDs) {
  const std::string quoted = "\"" + std::string(innerText) + "\"";
  std::vector<TDamagedFile> files = {
      {"an object count of 2^31-1", WithObjectsCount(good, 0x7fffffff), ""},
      {"an object count of -1", WithObjectsCount(good, -1), ""},
      {"a cut inner string", WithCutString(good, innerText), ""},
      {"a wrong end marker", WithEndMarker(good, "_XDATAEND____XX_"), ""},
      {"bytes after the end marker", WithTrailingBytes(good), ""},
      {"a damaged tag at the end of an inner record", WithDamagedLastTagOfARecord(good), "Could not read Named Data \""},
      {"a repeated \"Objects\" key", WithRepeatedObjects(good), "Key \"Objects\" appears twice."},
      {"a model record without \"Objects\"", WithoutObjects(good), "The model record holds no \"Objects\"."},
      {"a repeated key inside an object", WithRepeatedName(good, innerText), "Key \"Name\" appears twice."},
      {"a wrong tag in front of an object's name", WithWrongTagBeforeName(good, innerText),
       "Could not read Named Data \"Name\"."},
  };
  if (objectIDs) {
    files.push_back({"an object ID of 2^31-1", WithObjectID(good, innerText, 0x7fffffff), quoted});
    files.push_back({"a negative object ID", WithObjectID(good, innerText, -2), quoted});
  }
  return files;
}

}  // namespace veltra::test
