#include "TextBlockFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unordered_set>

#include "FileReplacement.h"
#include "TextUtils.h"

namespace veltra {

namespace fs = std::filesystem;

bool FileExists(const std::string& fileName) {
  std::error_code ec;
  return fs::is_regular_file(fs::path(fileName), ec);
}

namespace {

std::string ReadBytes(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EInOutError("Cannot open file \"" + fileName + "\": " + std::strerror(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EInOutError("Cannot read file \"" + fileName + "\"");
  return bytes;
}

TStringArray SplitLines(const std::string& text) {
  TStringArray lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The name of a block head, or false when the line is not one.
bool IsHead(const std::string& line, std::string& name) {
  if (line.compare(0, 5, "Begin") != 0 || line.size() < 5) return false;
  const std::u32string rest = Utf8ToCodePoints(std::string_view(line).substr(5));
  name = rest.size() > 1 ? CodePointsToUtf8(rest.substr(1)) : std::string();
  return true;
}

bool IsEnd(const std::string& line, std::string& name) {
  if (line.compare(0, 3, "End") != 0 || line.size() < 3) return false;
  const std::u32string rest = Utf8ToCodePoints(std::string_view(line).substr(3));
  name = rest.size() > 1 ? CodePointsToUtf8(rest.substr(1)) : std::string();
  return true;
}

// Without its end a block would take the lines of the blocks after it for its own, and a delete would
// take them away with it.
[[noreturn]] void RefuseBlockWithoutEnd(const std::string& fileName, const std::string& name) {
  throw EConvertError("The block " + Quoted(name) + " of " + Quoted(fileName) + " has no End line.");
}

// Refuses the file when a block head has no End line of its name after it: listed, the block would
// be offered with the lines of the blocks after it, and a block appended after it would become
// part of it.
void RequireEveryBlockEnded(const std::string& fileName, const TStringArray& lines) {
  std::unordered_set<std::string> endsBelow;
  const std::string* unended = nullptr;
  std::string name;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (IsEnd(*line, name))
      endsBelow.insert(name);
    else if (IsHead(*line, name) && endsBelow.count(name) == 0)
      unended = &*line;  // going upwards: the last one met is the first in the file
  }
  if (unended) {
    IsHead(*unended, name);
    RefuseBlockWithoutEnd(fileName, name);
  }
}

}  // namespace

std::string DecodeTextFileBytes(const std::string& bytes) {
  // Decided once for the whole file: a Windows file may hold byte pairs that look like UTF-8 by
  // chance, and a line must not change its meaning because another line is not UTF-8.
  if (IsValidUtf8(bytes)) return bytes;
  return Windows1252ToUtf8(bytes);
}

bool ReadTextFileLines(const std::string& fileName, TStringArray& lines) {
  lines.clear();
  if (!FileExists(fileName)) return false;
  lines = SplitLines(DecodeTextFileBytes(ReadBytes(fileName)));
  return true;
}

void SaveTextFileLines(const std::string& fileName, const TStringArray& lines, bool append) {
  std::string text;
  if (append && FileExists(fileName)) {
    // The kept part is written back in UTF-8 so that the file stays in one encoding.
    for (const std::string& l : SplitLines(DecodeTextFileBytes(ReadBytes(fileName))))
      text += l + "\r\n";
  }
  for (const std::string& l : lines) text += l + "\r\n";

  TFileReplacement file(fileName);
  file.Write(text);
  file.Commit();
}

std::string GetNamedBlockText(const std::string& name, const TStringArray& keys,
                              const TStringArray& values) {
  std::string s = "Begin " + name;
  for (std::size_t i = 0; i < keys.size(); ++i)
    s += "\r" + keys[i] + "=" + (i < values.size() ? values[i] : std::string());
  s += "\rEnd " + name;
  return s;
}

bool WriteNamedBlock(const std::string& fileName, const std::string& name, const TStringArray& keys,
                     const TStringArray& values, bool rewrite) {
  if (keys.empty() || keys.size() != values.size()) return false;
  if (!rewrite) {
    TStringArray existing;
    if (ReadTextFileLines(fileName, existing)) RequireEveryBlockEnded(fileName, existing);
  }
  TStringArray lines{"", "Begin " + name};
  for (std::size_t i = 0; i < keys.size(); ++i) lines.push_back(keys[i] + "=" + values[i]);
  lines.push_back("End " + name);
  SaveTextFileLines(fileName, lines, !rewrite);
  return true;
}

bool ReadNamedBlock(const std::string& fileName, const std::string& name, TStringArray& keys,
                    TStringArray& values) {
  keys.clear();
  values.clear();
  TStringArray lines;
  if (!ReadTextFileLines(fileName, lines)) return false;
  bool inside = false;
  bool ended = false;
  std::string found;
  for (const std::string& line : lines) {
    if (!inside) {
      inside = IsHead(line, found) && found == name;
      continue;
    }
    if (IsEnd(line, found) && found == name) {
      ended = true;
      break;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    keys.push_back(line.substr(0, eq));
    values.push_back(line.substr(eq + 1));
  }
  if (inside && !ended) {
    keys.clear();
    values.clear();
    RefuseBlockWithoutEnd(fileName, name);
  }
  return true;
}

bool GetNamedBlockNames(const std::string& fileName, TStringArray& names) {
  names.clear();
  TStringArray lines;
  if (!ReadTextFileLines(fileName, lines)) return false;
  RequireEveryBlockEnded(fileName, lines);
  std::string name;
  for (const std::string& line : lines)
    if (IsHead(line, name)) names.push_back(name);
  return !names.empty();
}

bool ReadFirstNamedBlock(const std::string& fileName, std::string& name, TStringArray& keys,
                         TStringArray& values) {
  keys.clear();
  values.clear();
  TStringArray names;
  if (!GetNamedBlockNames(fileName, names)) return false;
  name = names[0];
  return ReadNamedBlock(fileName, name, keys, values);
}

bool DeleteNamedBlock(const std::string& fileName, const std::string& name) {
  TStringArray lines;
  if (!ReadTextFileLines(fileName, lines)) return false;
  // After the block, its trailing blank lines go too; from the first other line on, everything
  // is copied and no further head is looked for.
  enum { LookingForHead, InsideBlock, AfterBlock, CopyingRest } state = LookingForHead;
  TStringArray kept;
  std::string found;
  for (const std::string& line : lines) {
    switch (state) {
      case LookingForHead:
        if (IsHead(line, found) && found == name)
          state = InsideBlock;
        else
          kept.push_back(line);
        break;
      case InsideBlock:
        if (IsEnd(line, found) && found == name) state = AfterBlock;
        break;
      case AfterBlock:
        if (IsBlankText(line)) break;
        state = CopyingRest;
        kept.push_back(line);
        break;
      case CopyingRest:
        kept.push_back(line);
        break;
    }
  }
  if (state == InsideBlock) RefuseBlockWithoutEnd(fileName, name);
  SaveTextFileLines(fileName, kept, false);
  return true;
}

bool WriteTextLines(const std::string& fileName, bool rewrite, const std::string& header,
                    const TStringArray& lines) {
  const bool append = !rewrite && FileExists(fileName);
  TStringArray all;
  if (append) all.push_back("");
  if (!header.empty()) all.push_back(header);
  all.insert(all.end(), lines.begin(), lines.end());
  SaveTextFileLines(fileName, all, append);
  return true;
}

}  // namespace veltra
