#pragma once
// Where each key of a record stands in a file, so that a test can take one key out of one record the
// way damage does (a renamed key is passed over and missing from its record).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DamagedModelFiles.h"
#include "IO.Untyped.h"
#include "Reflection.h"
#include "UnknownKeys.h"
#include "UntypedTestSupport.h"

namespace veltra::test {

// A key of a record: the bytes of its key item and its value.
struct TKeySpan {
  std::string Key;
  std::size_t Begin = 0;
  std::size_t End = 0;
};

// The keys of the record whose first key item is at first, in file order. The values are passed over
// as the store passes over an unknown key's, which finds where each ends; folder takes a scratch file.
inline std::vector<TKeySpan> RecordKeySpans(const TBytes& file, std::size_t first, const std::filesystem::path& folder) {
  TUntypedDataFile io;
  std::vector<TKeySpan> spans;
  if (!OpenAlone(file, first, (folder / "record-keys.dat").string(), io)) {
    ADD_FAILURE() << "the record cannot be read alone";
    return spans;
  }
  // The offset in file of what the stream reads next.
  const auto at = [&] { return file.size() - std::size_t(io.BytesLeft()); };
  const bool read = io.ReadObjectDataByNames([&](const std::string& key, TUntypedDataIO&) {
    const std::size_t begin = at() - StringItem(key).size();
    if (!spans.empty()) spans.back().End = begin;
    spans.push_back({key, begin, 0});
    return false;
  });
  EXPECT_TRUE(read) << io.Errors();
  if (!spans.empty()) spans.back().End = at() - StringItem("_ENDOFD_").size();
  io.Close();
  return spans;
}

// The file without the key's item and value.
inline TBytes WithoutKey(const TBytes& file, const TKeySpan& span) {
  TBytes bytes = file;
  bytes.erase(bytes.begin() + std::ptrdiff_t(span.Begin), bytes.begin() + std::ptrdiff_t(span.End));
  return bytes;
}

// The file with the value of key, in the record whose first key is at first, replaced by value (its
// items as the store would write them).
inline TBytes WithValue(const TBytes& file, std::size_t first, const std::string& key, const TBytes& value,
                        const std::filesystem::path& folder) {
  for (const TKeySpan& span : RecordKeySpans(file, first, folder)) {
    if (span.Key != key) continue;
    TBytes bytes = file;
    const std::size_t at = span.Begin + StringItem(key).size();
    bytes.erase(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(span.End));
    bytes.insert(bytes.begin() + std::ptrdiff_t(at), value.begin(), value.end());
    return bytes;
  }
  ADD_FAILURE() << "the record holds no \"" << key << "\"";
  return file;
}

// Where the first key of a file's one object, stored by class name, is.
inline std::size_t FirstKeyOfObject(const std::string& className) {
  return TByteBuilder().Header().Bytes().size() + StringItem(className).size();
}

// The keys and values an object of the class, made by its constructor, is written with, but those
// named in left: a hand-made record states the keys its test is about and takes the rest from here,
// as a record the program writes holds them all.
inline TBytes WrittenKeys(TClass cls, const std::set<std::string>& left, const std::filesystem::path& folder) {
  const std::unique_ptr<TObject, void (*)(TObject*)> object(cls->Create(), Free);
  const std::string path = (folder / "written-keys.dat").string();
  {
    TUntypedDataFile io;
    io.SetName(path);
    EXPECT_TRUE(io.BeginWriting(u'A'));
    EXPECT_TRUE(TUntypedDataIO::TryWriteObjectByClass(io, object.get()));
    EXPECT_TRUE(io.EndWriting());
  }
  const TBytes file = FileBytesAt(path);
  TBytes keys;
  for (const TKeySpan& span : RecordKeySpans(file, FirstKeyOfObject(cls->ClassName), folder))
    if (!left.count(span.Key))
      keys.insert(keys.end(), file.begin() + std::ptrdiff_t(span.Begin), file.begin() + std::ptrdiff_t(span.End));
  return keys;
}


// The first record of a class in some files: which file, where its first key is.
struct TRecordPlace {
  std::size_t File = 0;
  std::size_t First = 0;
};

// The first record of every class the files hold, a class name the store knows followed by a key; and
// the first of those stored without their class name under a key of classless (the key and the class).
inline std::map<TClass, TRecordPlace> FirstRecords(const std::vector<TBytes>& files,
                                                   const std::map<std::string, TClass>& classless = {}) {
  std::map<TClass, TRecordPlace> records;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const TBytes& file = files[f];
    for (std::size_t at = TByteBuilder().Header().Bytes().size(); at + 8 < file.size(); ++at) {
      std::string name, key;
      if (!StringItemAt(file, at, name)) continue;
      const std::size_t next = at + StringItem(name).size();
      if (!StringItemAt(file, next, key) || key == "_ENDOFD_") continue;
      TClass cls = FindStoredClass(name);
      if (const auto it = classless.find(name); !cls && it != classless.end()) cls = it->second;
      if (cls) records.emplace(cls, TRecordPlace{f, next});
    }
  }
  return records;
}

// Opens the file at path and, when it reads, saves it; errors gets the reasons.
using TOpenAndSave = std::function<bool(const std::string& path, std::string& errors)>;

// For each of keys: the file with the key taken out of the record whose first key is at first is
// refused by openAndSave, the error names the key, and the file is left as it was.
inline void ExpectRefusedWithoutEachKey(const TBytes& file, std::size_t first, const TStringArray& keys,
                                        const std::string& what, const TOpenAndSave& openAndSave,
                                        const std::filesystem::path& folder) {
  const std::vector<TKeySpan> spans = RecordKeySpans(file, first, folder);
  for (const std::string& key : keys) {
    SCOPED_TRACE(what + " without \"" + key + "\"");
    const auto span = std::find_if(spans.begin(), spans.end(), [&](const TKeySpan& s) { return s.Key == key; });
    ASSERT_NE(span, spans.end()) << "the writer wrote no such key";
    const TBytes damaged = WithoutKey(file, *span);
    const std::string path = (folder / "damaged.dat").string();
    {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(damaged.data()), std::streamsize(damaged.size()));
    }
    std::string errors;
    EXPECT_FALSE(openAndSave(path, errors));
    EXPECT_NE(errors.find("holds no \"" + key + "\""), std::string::npos) << errors;
    EXPECT_TRUE(FileBytesAt(path) == damaged);
  }
}

}  // namespace veltra::test
