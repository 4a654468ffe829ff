#pragma once
// Files that earlier releases' own builds wrote, kept packed with xz in a folder per release
// (problem/tests/data/earlier-releases; how-made.md there says how they were made): a file is named
// <state>-<file>.xz (the file's name holds no dash), and a test unpacks the files of one state into a
// folder of its own.

#include <gtest/gtest.h>

#include <lzma.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace veltra::test {

// The bytes of an .xz file, unpacked.
inline std::string UnpackedBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(packed.empty()) << file;
  lzma_stream stream = LZMA_STREAM_INIT;
  EXPECT_EQ(lzma_stream_decoder(&stream, UINT64_MAX, 0), LZMA_OK);
  std::string out;
  std::vector<std::uint8_t> buffer(1 << 16);
  stream.next_in = reinterpret_cast<const std::uint8_t*>(packed.data());
  stream.avail_in = packed.size();
  lzma_ret ret = LZMA_OK;
  while (ret == LZMA_OK) {
    stream.next_out = buffer.data();
    stream.avail_out = buffer.size();
    ret = lzma_code(&stream, LZMA_FINISH);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
  }
  lzma_end(&stream);
  EXPECT_EQ(ret, LZMA_STREAM_END) << file;
  return out;
}

// The files of the release (a folder of data) whose names begin with prefix and a dash, unpacked into
// folder without that prefix (scene-Scene.gmdl.xz becomes Scene.gmdl).
inline void UnpackReleaseFiles(const std::filesystem::path& data, const std::string& release,
                               const std::string& prefix, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  int count = 0;
  for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(data / release)) {
    const std::string name = e.path().filename().string();
    // The file's own name holds no dash: "original-Scene.gmdl.xz" is not of the state
    // "original-resaved-by-5f0796c".
    if (name.rfind(prefix + "-", 0) != 0 || e.path().extension() != ".xz" ||
        name.find('-', prefix.size() + 1) != std::string::npos)
      continue;
    const std::string bytes = UnpackedBytes(e.path());
    std::ofstream(folder / e.path().stem().string().substr(prefix.size() + 1), std::ios::binary) << bytes;
    ++count;
  }
  EXPECT_GT(count, 0) << release << " " << prefix;
}

// Every string the file stores as from (a whole string, not a part of a longer one) made to; both of one
// length, so that nothing else in the file moves.
inline void ReplaceStoredStrings(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  ASSERT_EQ(from.size(), to.size());
  const auto stored = [](const std::string& text) {
    std::string bytes = {char(text.size()), 0, 0, 0};
    for (char c : text) bytes += {c, 0};
    return bytes;
  };
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::string was = stored(from), now = stored(to);
  int count = 0;
  for (std::size_t at = bytes.find(was); at != std::string::npos; at = bytes.find(was, at + was.size()), ++count)
    bytes.replace(at, was.size(), now);
  ASSERT_GT(count, 0) << file;
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace veltra::test
