#pragma once
// The entries of a log file as "Level : text", without the time stamp. The file ends every line
// with CR LF, the lines of one entry too; here the lines of one entry are joined again by the lone
// "\r" the program wrote them with. An entry begins with its time stamp "[": a file written
// without time stamps has one entry a line.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace veltra::testing {

// The file's lines, each without its CR LF.
inline std::vector<std::string> ReadLogLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string all = s.str();
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = all.find("\r\n", at);
    if (end == std::string::npos) end = all.size();
    lines.push_back(all.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The entries whole, time stamps and all, as the program wrote them.
inline std::vector<std::string> ReadLogEntryLines(const std::string& path) {
  const std::vector<std::string> lines = ReadLogLines(path);
  const bool stamped = !lines.empty() && !lines[0].empty() && lines[0][0] == '[';
  std::vector<std::string> entries;
  for (const std::string& line : lines) {
    if (stamped && !entries.empty() && (line.empty() || line[0] != '['))
      entries.back() += "\r" + line;
    else
      entries.push_back(line);
  }
  return entries;
}

inline std::vector<std::string> ReadLogEntries(const std::string& path) {
  std::vector<std::string> entries;
  for (const std::string& line : ReadLogEntryLines(path)) {
    const std::size_t close = line.find("] ");
    entries.push_back(close == std::string::npos ? line : line.substr(close + 2));
  }
  return entries;
}

// The whole file with the lines of each entry joined by a lone "\r" and each entry ended by CR LF.
inline std::string ReadLogText(const std::string& path) {
  std::string text;
  for (const std::string& entry : ReadLogEntryLines(path)) text += entry + "\r\n";
  return text;
}

}  // namespace veltra::testing
