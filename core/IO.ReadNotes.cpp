/*
 * Builds the message shown after a file is read, one line per note joined by carriage returns,
 * with repairs placed before warnings and an empty text when there are neither.
 */
#include "IO.ReadNotes.h"

#include <vector>

#include "IO.Untyped.h"
#include "TextUtils.h"

namespace veltra {

std::string RepairsBoxText(const std::string& fileName, const TStringArray& repairs) {
  std::string text = "The file " + Quoted(fileName) +
                     " was opened with these values changed; nothing is written until you save:";
  for (const std::string& r : repairs) text += "\r" + r;
  return text;
}

std::string ReadNotesText(const std::string& fileName, const std::string& errors, const TStringArray& repairs) {
  std::string text = repairs.empty() ? std::string() : RepairsBoxText(fileName, repairs);
  const std::vector<std::string> warnings = ReadErrorLines(errors);
  if (warnings.empty()) return text;
  // The break is needed only after a repairs part; without one the text starts with this heading.
  text += std::string(text.empty() ? "" : "\r") + "The file " + Quoted(fileName) + " was read with warnings:";
  for (const std::string& w : warnings) text += "\r" + w;
  return text;
}

}  // namespace veltra
