/*
 * Measures and converts text by UTF-8 code points and builds messages, tables and numbered names.
 * DecodeOne is the base of the decoding: validation stops at its first failure, while counting and
 * conversion take the failing byte as one character and go on, so both agree on the number of
 * characters. Column widths rest on that count: a column is padded to its widest text first, then
 * appended to a header and rows that the caller owns. No state is kept between calls.
 */
#include "TextUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "NumberParsing.h"

namespace veltra {

std::string JoinLines(const std::string& first, const std::string& second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + '\r' + second;
}

bool IsBlankText(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

std::string Quoted(std::string_view text) { return '"' + std::string(text) + '"'; }

std::string SingleQuoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string QuotedHead(std::string_view text) {
  std::size_t characters = 0, cut = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes (10xxxxxx) belong to the character before them, so only first bytes are
    // counted.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // The cut falls on the first byte of character 65, so no sequence is split. Counting goes on
    // to the end because the note also gives the full length: 70 two-byte letters are cut at byte
    // 128 and reported as 70 characters.
    if (characters == MaxQuotedCharacters) cut = i;
    ++characters;
  }
  if (characters <= MaxQuotedCharacters) return Quoted(text);
  return Quoted(std::string(text.substr(0, cut)) + "...") + " (" + std::to_string(characters) + " characters)";
}

std::string ReplaceAll(const std::string& s, const std::string& oldText, const std::string& newText) {
  // An empty text is found at every position without moving pos, so the loop below would never
  // end.
  if (oldText.empty()) return s;
  std::string result;
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = s.find(oldText, pos);
    if (hit == std::string::npos) break;
    result.append(s, pos, hit - pos);
    result += newText;
    // The search goes on behind the hit in s, never in the result, so replacing "a" by "aa" ends
    // and doubles each letter once.
    pos = hit + oldText.size();
  }
  result.append(s, pos, std::string::npos);
  return result;
}

std::string NotFiniteText(std::string_view key, std::string_view object) {
  return Quoted(key) + " of " + Quoted(object) + " is not a finite number.";
}

std::string ShortestNumberText(double value) {
  // Below 1e15 the cast to 64 bits cannot overflow and keeps every digit. NaN and infinity fail
  // the first comparison and never reach the cast.
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) return std::to_string(std::int64_t(value));
  // The shortest form of a double takes at most 24 characters, so to_chars always has room and its
  // error code needs no check.
  std::array<char, 32> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
  return std::string(buffer.data(), end);
}

std::string OutOfRangeText(std::string_view key, std::string_view object, double lo, double hi) {
  return Quoted(key) + " of " + Quoted(object) + " is out of range (" + ShortestNumberText(lo) + ".." + ShortestNumberText(hi) +
         ").";
}

std::string NotPositiveText(std::string_view key, std::string_view object) {
  return Quoted(key) + " of " + Quoted(object) + " is not a positive number.";
}

std::string AboveText(std::string_view lowKey, std::string_view highKey, std::string_view object) {
  return Quoted(lowKey) + " of " + Quoted(object) + " is above " + Quoted(highKey) + ".";
}

namespace {

void PadText(int mode, std::size_t width, std::string& text) {
  const std::size_t length = Utf8Length(text);
  if (length >= width) return;
  // The cap can leave a text short of the column: with 3 characters and a width of 300, 207 blanks
  // are added and the text ends at 210.
  const std::size_t missing = std::min<std::size_t>(width - length, MaxAlignmentBlanks);
  switch (mode) {
    case 0:
      text.append(missing, ' ');
      break;
    case 1:
      text.insert(0, missing, ' ');
      break;
    case 2: {
      // An odd blank goes behind the text: 5 missing blanks become 2 in front and 3 behind.
      const std::size_t front = missing / 2;
      text.insert(0, front, ' ');
      text.append(missing - front, ' ');
      break;
    }
    default:
      break;
  }
}

}  // namespace

void AlignColumn(int mode, std::string& title, TStringArray& values) {
  if (mode < 0 || mode > 2) return;
  // The width is settled over the title and all values before anything is padded, so that every
  // text gets the same target.
  std::size_t width = Utf8Length(title);
  for (const std::string& v : values) width = std::max(width, Utf8Length(v));
  PadText(mode, width, title);
  for (std::string& v : values) PadText(mode, width, v);
}

void AppendColumnWithSeparator(const std::string& title, const TStringArray& values,
                               const std::string& separator, std::string& header,
                               TStringArray& rows) {
  // Only the first column sets the number of rows; in later columns, values beyond the last row
  // are dropped.
  if (rows.empty()) rows.assign(values.size(), std::string());
  header += separator + title;
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i] += separator + (i < values.size() ? values[i] : std::string());
}

void AppendColumn(const std::string& title, const TStringArray& values, std::string& header,
                  TStringArray& rows) {
  AppendColumnWithSeparator(title, values, ColumnSeparator, header, rows);
}

void AppendAlignedColumn(int mode, std::string title, TStringArray values, std::string& header,
                         TStringArray& rows) {
  // The title and values were taken by value, so the padding does not reach the caller's own
  // texts.
  AlignColumn(mode, title, values);
  AppendColumn(title, values, header, rows);
}

void AddLine(const std::string& s, TStringArray& lines) { lines.push_back(s); }

void AddLines(const std::string& title, const TStringArray& lines, TStringArray& text) {
  const TStringArray copy(lines);  // lines may be text itself
  text.push_back(title);
  text.insert(text.end(), copy.begin(), copy.end());
}

bool SplitTrailingNumber(const std::string& s, std::string& prefix, int& number) {
  std::size_t start = s.size();
  while (start > 0 && s[start - 1] >= '0' && s[start - 1] <= '9') --start;
  if (start == s.size() || start == 0) {
    prefix.clear();
    number = -1;
    return false;
  }
  // Converted before prefix is assigned, so a digit run that raises leaves both results as they
  // were, and RenumberName then leaves its name unchanged too.
  number = StrToInt(std::string_view(s).substr(start));
  prefix = s.substr(0, start);
  return true;
}

int RenumberName(int number, std::string& name) {
  std::string prefix;
  int old = 0;
  // Leading zeros are not kept: "Part007" renumbered to 12 becomes "Part12". A name of digits only
  // is extended instead: "12" with 3 becomes "123".
  if (SplitTrailingNumber(name, prefix, old))
    name = prefix + std::to_string(number);
  else
    name += std::to_string(number);
  return number;
}

// ---------------------------------------------------------------------------------------------
// UTF-8

namespace {

// The length of the well-formed UTF-8 sequence at text[i] and its code point; 0 when the byte
// does not start one.
std::size_t DecodeOne(std::string_view text, std::size_t i, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  std::size_t n;
  char32_t cp;
  // 0xC0 and 0xC1 could only start overlong forms, 0xF5 and above only values past the Unicode
  // range, and 0x80 to 0xBF are continuation bytes; all of them end in the 0 below.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is refused before its missing bytes are read.
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 starts with 3 and gives 3 * 64 + 0x29 = 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past the Unicode range are not UTF-8.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  // c is written only on success, so a caller must look at the returned length first.
  c = cp;
  return n;
}

// Windows-1252 bytes 0x80..0x9F; the others equal their Latin-1 code points.
constexpr char32_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t FromCp1252(unsigned char b) {
  return (b >= 0x80 && b <= 0x9F) ? Cp1252High[b - 0x80] : char32_t(b);
}

}  // namespace

std::u32string Utf8ToCodePoints(std::string_view text) {
  std::u32string out;
  // Each code point uses up at least one byte, so this is always enough.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t n = DecodeOne(text, i, c);
    if (n == 0) {
      out.push_back(FromCp1252(static_cast<unsigned char>(text[i])));
      // Only the one bad byte is skipped, so decoding picks up again at the next valid start: 41
      // 80 42 gives A, the euro sign and B.
      ++i;
    } else {
      out.push_back(c);
      i += n;
    }
  }
  return out;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  // Only a guess: a byte can grow to three, as 0x80 does, and the string then grows by itself.
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char b : bytes) AppendUtf8(FromCp1252(static_cast<unsigned char>(b)), out);
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Works on ASCII bytes alone, whatever the locale; the bytes of longer UTF-8 sequences are
  // compared as they are, so accented capitals differ from their small letters.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The size of c picks one to four bytes, the first marking the length and the rest carrying six
// bits each: 0x20AC gives E2 82 AC.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::string CodePointsToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(c, out);
  return out;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    char32_t c = 0;
    std::size_t n = DecodeOne(text, i, c);
    // An invalid byte counts as one character, just as Utf8ToCodePoints turns it into one.
    i += n == 0 ? 1 : n;
  }
  return count;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t n = DecodeOne(text, i, c);
    // One bad byte refuses the whole text; an empty text never gets here and is valid.
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace veltra
