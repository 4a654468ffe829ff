#pragma once
// A newer file may hold a key this program does not know, whatever value the store writes under it.
// These fixtures put such a key into a good file: a link (a name and an ID), a nested object of each
// class the good files hold inside their records (cut out of them by the program's own readers), and
// a string that names a class; at the start or at the end of a record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "DamagedModelFiles.h"
#include "IO.Untyped.h"
#include "Reflection.h"
#include "UntypedTestSupport.h"

namespace veltra::test {

// One value under an unknown key, and whether the key may stand before another key: a string is only
// told from an object of the class it names when the record's end comes after it.
struct TUnknownValue {
  std::string What;
  TBytes Bytes;
  bool BeforeAKey = true;
};

// The ASCII text of the string item at at, when there is one there.
inline bool StringItemAt(const TBytes& bytes, std::size_t at, std::string& text) {
  if (at + 12 > bytes.size() || std::string(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + 8)) != "_D_STR__")
    return false;
  std::int32_t n = 0;
  std::memcpy(&n, bytes.data() + at + 8, 4);
  if (n < 0 || at + 12 + 2 * std::size_t(n) > bytes.size()) return false;
  text.clear();
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint8_t lo = bytes[at + 12 + 2 * std::size_t(i)], hi = bytes[at + 13 + 2 * std::size_t(i)];
    if (hi != 0 || lo < 0x20 || lo >= 0x7F) return false;
    text += char(lo);
  }
  return true;
}

// Reads the bytes of file from at on as a file of their own at path, after a header: what the stream
// has read of them is the file's size less at and what it has left.
inline bool OpenAlone(const TBytes& file, std::size_t at, const std::string& path, TUntypedDataFile& io) {
  TBytes alone = TByteBuilder().Header().Bytes();
  alone.insert(alone.end(), file.begin() + std::ptrdiff_t(at), file.end());
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(alone.data()), std::streamsize(alone.size()));
  }
  io.SetName(path);
  return io.BeginReading(u'A', false, true);
}

// The object records (class name to end item) that the files hold inside other records or lists, the
// first of each class, keyed by class name. Where a record ends is found by reading it with its
// class's own reader from a file of its own in folder; release frees what was read (an object read
// alone may own more than its destructor frees: a geometry object's generated objects).
inline std::map<std::string, TBytes> NestedObjectRecords(
    const std::vector<TBytes>& files, const std::filesystem::path& folder,
    const std::function<void(TObject*)>& release = [](TObject* object) { Free(object); }) {
  std::map<std::string, TBytes> records;
  const TBytes end = StringItem("_ENDOFD_");
  for (const TBytes& file : files) {
    for (std::size_t at = 54; at + 8 < file.size(); ++at) {
      std::string name, key;
      if (!StringItemAt(file, at, name) || records.count(name) || !FindStoredClass(name)) continue;
      const std::size_t next = at + StringItem(name).size();
      if (!StringItemAt(file, next, key) || key == "_ENDOFD_") continue;
      TUntypedDataFile io;
      if (!OpenAlone(file, at, (folder / "record.dat").string(), io)) continue;
      TObject* object = nullptr;
      const bool read = TUntypedDataIO::TryReadObjectByClass(io, FindStoredClass, object);
      const std::size_t length = file.size() - at - std::size_t(io.BytesLeft());
      io.Close();
      release(object);
      if (!read || length < end.size() ||
          !std::equal(end.begin(), end.end(), file.begin() + std::ptrdiff_t(at + length - end.size())))
        continue;
      records[name] = TBytes(file.begin() + std::ptrdiff_t(at), file.begin() + std::ptrdiff_t(at + length));
    }
  }
  return records;
}

// Every value a newer file could hold under an unknown key: records as NestedObjectRecords gives them.
inline std::vector<TUnknownValue> UnknownValues(const std::map<std::string, TBytes>& records) {
  std::vector<TUnknownValue> values{
      {"a link", TByteBuilder().Str("Point 1").Ascii("_D_INT__").Int(3).Bytes()},
      {"an empty link", TByteBuilder().Str("").Ascii("_D_INT__").Int(-1).Bytes()},
      {"a link to an object named as a class", TByteBuilder().Str("TPlane").Ascii("_D_INT__").Int(0).Bytes()},
      {"a string naming a class", TByteBuilder().Str("TPlane").Bytes(), false},
  };
  for (const auto& [name, bytes] : records) values.push_back({"a nested " + name, bytes});
  return values;
}

// The file with key "K" and value put at at.
inline TBytes WithUnknownKey(const TBytes& file, std::size_t at, const TBytes& value) {
  TBytes bytes = file;
  const TBytes item = TByteBuilder().Str("K").Append(value).Bytes();
  bytes.insert(bytes.begin() + std::ptrdiff_t(at), item.begin(), item.end());
  return bytes;
}

// The first key and the end item of the model record of a model file, as places for a key.
inline std::size_t ModelRecordStart(const TBytes& file) {
  std::string modelClass;
  const std::size_t at = 54 + StringItem("Model").size();
  EXPECT_TRUE(StringItemAt(file, at, modelClass)) << "the file holds a model record";
  return at + StringItem(modelClass).size();
}
inline std::size_t RecordEnd(const TBytes& file) { return file.size() - 16 - StringItem("_ENDOFD_").size(); }

}  // namespace veltra::test
