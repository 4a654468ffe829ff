#pragma once
// Byte-level fixtures for the data-store tests: files are built here byte by byte, so that a
// test states the format it expects instead of trusting the writer under test.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "IO.Untyped.h"

namespace veltra::test {

using TBytes = std::vector<std::uint8_t>;

class TByteBuilder {
 public:
  TByteBuilder& Ascii(std::string_view s) {
    fBytes.insert(fBytes.end(), s.begin(), s.end());
    return *this;
  }
  template <class T>
  TByteBuilder& Raw(T value) {
    std::uint8_t b[sizeof(T)];
    std::memcpy(b, &value, sizeof(T));  // the test machine is little-endian, as the format
    fBytes.insert(fBytes.end(), b, b + sizeof(T));
    return *this;
  }
  TByteBuilder& Int(std::int32_t v) { return Raw(v); }
  TByteBuilder& Append(const TBytes& bytes) {
    fBytes.insert(fBytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  TByteBuilder& Hex(std::initializer_list<int> bytes) {
    for (int b : bytes) fBytes.push_back(std::uint8_t(b));
    return *this;
  }
  // A string payload of ASCII text: count and UTF-16 code units.
  TByteBuilder& StrPayload(std::string_view s) {
    Int(std::int32_t(s.size()));
    for (char c : s) Raw(char16_t(c));
    return *this;
  }
  TByteBuilder& Str(std::string_view s) { return Ascii("_D_STR__").StrPayload(s); }
  // A current header naming the given types, with version Char.
  TByteBuilder& Header(std::string_view system = "X64", std::string_view floats = "F64", char16_t version = u'A') {
    return Ascii("_XDATABEGIN_____").Str(system).Str(floats).Raw(version);
  }
  TByteBuilder& OldHeader(char16_t version = u'A') { return Ascii("_NAMEDDATABEGIN_").Raw(version); }
  TByteBuilder& End() { return Ascii("_XDATAEND_______"); }
  const TBytes& Bytes() const { return fBytes; }

 private:
  TBytes fBytes;
};

// A fresh directory per test, removed afterwards.
// The file's bytes (none where it does not open), read at once: taken a byte at a time through a
// stream iterator, as the unoptimised test programs run it, the reads took seconds of the tests that
// compare many files.
inline TBytes FileBytesAt(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  TBytes bytes(std::size_t(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  bytes.resize(std::size_t(in.gcount()));
  return bytes;
}

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fDir = std::filesystem::temp_directory_path() /
           ("veltra_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(fDir);
    std::filesystem::create_directories(fDir);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(fDir, ec);
  }
  std::string PathOf(const std::string& name) const { return (fDir / name).string(); }
  std::string WriteFile(const std::string& name, const TBytes& bytes) const {
    const std::string path = PathOf(name);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  static TBytes ReadFile(const std::string& path) { return FileBytesAt(path); }
  // The body bytes that a write leaves between the header and the end marker.
  template <class F>
  TBytes BodyOf(F&& write) {
    TUntypedDataFile io;
    io.SetName(PathOf("body.dat"));
    EXPECT_TRUE(io.BeginWriting(u'A'));
    write(io);
    EXPECT_TRUE(io.EndWriting());
    const TBytes all = ReadFile(PathOf("body.dat"));
    return TBytes(all.begin() + 54, all.end() - 16);
  }

  std::filesystem::path fDir;
};

}  // namespace veltra::test
