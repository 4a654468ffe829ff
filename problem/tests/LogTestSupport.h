#pragma once
// The entries of a log file as "Level : text", without the time stamp; the lines of one entry
// stay joined by their lone "\r".

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace veltra::testing {

inline std::vector<std::string> ReadLogEntries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string all = s.str();
  std::vector<std::string> entries;
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = all.find("\r\n", at);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(at, end - at);
    const std::size_t close = line.find("] ");
    entries.push_back(close == std::string::npos ? line : line.substr(close + 2));
    at = end + 2;
  }
  return entries;
}

}  // namespace veltra::testing
