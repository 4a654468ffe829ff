#pragma once
// Small string operations used across the system: joining messages, replacing text, plain-text
// tables of aligned columns, collecting lines and renumbering names that end in a number; and the
// UTF-8 helpers that count and classify characters as code points, never as bytes.

#include <cstddef>
#include <string>
#include <string_view>

#include "BaseTypes.h"

namespace veltra {

// The line break of messages, information texts and files written line by line: a lone carriage
// return.
inline constexpr char CR = '\r';

// The text between double quotes, as messages name files, objects and properties.
std::string Quoted(std::string_view text);
// The text between single quotes, as messages cite what was typed.
std::string SingleQuoted(std::string_view text);
// The most characters of a stored value a note quotes.
inline constexpr std::size_t MaxQuotedCharacters = 64;
// A stored value as a note or a refusal of a file quotes it: whole when it has at most
// MaxQuotedCharacters characters (UTF-8 code points), else its head and its length, so that a damaged
// value of any length makes a note of a few lines: "abc..." (200000 characters).
std::string QuotedHead(std::string_view text);
// The refusal of a number that must be finite, naming the value and its object:
// "KEY" of "OBJECT" is not a finite number.
std::string NotFiniteText(std::string_view key, std::string_view object);
// A number as a refusal names it, read back as the same number: a whole number of up to 15 digits in
// full (1000000), any other in its shortest exact form (0.5, 1e+30).
std::string ShortestNumberText(double value);
// The refusal of a number outside the range a value can hold: "KEY" of "OBJECT" is out of range (LO..HI).
// The bounds in their shortest exact form (10000, 0.5, 1e+30).
std::string OutOfRangeText(std::string_view key, std::string_view object, double lo, double hi);
// The refusal of a length that must be positive: "KEY" of "OBJECT" is not a positive number.
std::string NotPositiveText(std::string_view key, std::string_view object);
// The refusal of a lower bound above its upper one: "LOWKEY" of "OBJECT" is above "HIGHKEY".
std::string AboveText(std::string_view lowKey, std::string_view highKey, std::string_view object);

// first + carriage return + second; the other one alone when either is empty.
std::string JoinLines(const std::string& first, const std::string& second);
// Whether the text holds nothing but blanks and tabs (or nothing at all).
bool IsBlankText(std::string_view text);
// Every occurrence of oldText replaced by newText, case-sensitive; s unchanged for an empty oldText.
std::string ReplaceAll(const std::string& s, const std::string& oldText, const std::string& newText);

// Pads the title and the values with blanks to the widest of them: mode 0 left-aligns, 1
// right-aligns, 2 centres (half the blanks, rounded down, in front); other modes change nothing.
// At most MaxAlignmentBlanks blanks are added to one text.
inline constexpr int MaxAlignmentBlanks = 207;
void AlignColumn(int mode, std::string& title, TStringArray& values);

inline constexpr const char* ColumnSeparator = "  |  ";
// Appends separator + title to the header and separator + values[i] to row i; empty rows are
// first made one per value. A row without a value of this column gets the separator alone.
void AppendColumnWithSeparator(const std::string& title, const TStringArray& values,
                               const std::string& separator, std::string& header,
                               TStringArray& rows);
void AppendColumn(const std::string& title, const TStringArray& values, std::string& header,
                  TStringArray& rows);
void AppendAlignedColumn(int mode, std::string title, TStringArray values, std::string& header,
                         TStringArray& rows);

void AddLine(const std::string& s, TStringArray& lines);
// Appends the title as one line (also when empty), then every line.
void AddLines(const std::string& title, const TStringArray& lines, TStringArray& text);

// Splits a name into a non-empty prefix and its trailing decimal digits. False, with an empty
// prefix and number -1, when the name does not end in a digit or has digits only. A digit run too
// long for 32 bits raises EConvertError.
bool SplitTrailingNumber(const std::string& s, std::string& prefix, int& number);
// Replaces the trailing number of name by number, or appends number when there is none (or the
// name has digits only); returns number.
int RenumberName(int number, std::string& name);

// Equal but for the case of ASCII letters (names of types, values and keys).
bool SameText(std::string_view a, std::string_view b);

// UTF-8 text as code points and back. An invalid byte stands for itself (Windows-1252 code).
std::u32string Utf8ToCodePoints(std::string_view text);
std::string CodePointsToUtf8(std::u32string_view text);
void AppendUtf8(char32_t c, std::string& out);
// Every byte as the Windows-1252 character of that code, in UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes);
// Number of code points of a UTF-8 text.
std::size_t Utf8Length(std::string_view text);
bool IsValidUtf8(std::string_view text);

}  // namespace veltra
