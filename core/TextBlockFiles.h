#pragma once
// Plain-text files of named blocks of key=value lines, readable and editable by hand:
//
//   (blank line)
//   Begin Circle
//   R=1
//   End Circle
//
// A head is "Begin" at the first character, one separator character and the name (from the
// seventh character on); an end is "End", one separator and the name (from the fifth character).
// Names and keys are compared exactly. Readers take the first block of a name.
//
// Text files are written in UTF-8 with CR LF line ends. A file that is valid UTF-8 as a whole is
// read as UTF-8; any other file is Windows-1252 in every byte. Readers accept CR LF, LF and CR.
// Every write replaces the whole file safely (FileReplacement.h): an append rewrites the kept
// lines in UTF-8, so that the file stays in one encoding. I/O failures raise EInOutError; a
// missing file is reported by the Boolean results.

#include <string>

#include "BaseTypes.h"
#include "RunTimeErrors.h"

namespace veltra {

// Whether a regular file is at the path. A path that cannot be looked at (no permission, say)
// counts as no file instead of raising.
bool FileExists(const std::string& fileName);

// "Begin " + name, the key=value lines and "End " + name joined by lone carriage returns.
std::string GetNamedBlockText(const std::string& name, const TStringArray& keys,
                              const TStringArray& values);
// False, and the file untouched, for no keys or arrays of different lengths. Otherwise appends
// (or, with rewrite or a missing file, writes anew) a blank line and the block. An append to a file
// with a block without its End line raises EConvertError naming the block and the file, which
// stays as it was.
bool WriteNamedBlock(const std::string& fileName, const std::string& name, const TStringArray& keys,
                     const TStringArray& values, bool rewrite);
// False only for a missing file; True with empty arrays when there is no such block. A block without
// its End line raises EConvertError naming the block and the file (so do the first-block read, the
// delete, and listing the names of a file that holds such a block anywhere).
bool ReadNamedBlock(const std::string& fileName, const std::string& name, TStringArray& keys,
                    TStringArray& values);
bool GetNamedBlockNames(const std::string& fileName, TStringArray& names);
bool ReadFirstNamedBlock(const std::string& fileName, std::string& name, TStringArray& keys,
                         TStringArray& values);
// Removes the first block of the name and the blank lines right after it; False for a missing file.
bool DeleteNamedBlock(const std::string& fileName, const std::string& name);
// Appends (after one blank line) or, with rewrite or a missing file, writes anew: the header as one
// line when not empty, then every line. Always True.
bool WriteTextLines(const std::string& fileName, bool rewrite, const std::string& header,
                    const TStringArray& lines);

// The lines of a text file decoded to UTF-8; False when the file does not exist.
bool ReadTextFileLines(const std::string& fileName, TStringArray& lines);
// UTF-8 text of the bytes of a text file: the bytes themselves when they are valid UTF-8 as a
// whole, else every byte taken as Windows-1252.
std::string DecodeTextFileBytes(const std::string& bytes);
// Writes the lines, each ended by CR LF, replacing the whole file; with append the existing lines
// are kept in front of them.
void SaveTextFileLines(const std::string& fileName, const TStringArray& lines, bool append);

}  // namespace veltra
