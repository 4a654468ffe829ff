#include "NumberParsing.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "TextUtils.h"

namespace veltra {

namespace {

// Reads a signed integer whose magnitude fits in 64 bits; hexadecimal texts may use the whole
// unsigned width of the target (the run time read "$FFFFFFFF" as -1), decimal ones must fit.
bool ParseInteger(std::string_view text, int bits, Int64& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  std::uint64_t magnitude = 0;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, magnitude, base);
  if (ec != std::errc() || end != last) return false;
  const std::uint64_t signedLimit = std::uint64_t(1) << (bits - 1);
  if (base == 16) {
    const std::uint64_t unsignedMax =
        bits == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t(1) << bits) - 1;
    if (magnitude > unsignedMax) return false;
    // Hexadecimal digits give the bit pattern of the target width.
    Int64 pattern = bits == 64 ? Int64(magnitude)
                               : (magnitude >= signedLimit ? Int64(magnitude) - Int64(signedLimit) * 2
                                                           : Int64(magnitude));
    value = negative ? -pattern : pattern;
    return true;
  }
  if (negative) {
    if (magnitude > signedLimit) return false;
    value = magnitude == signedLimit ? std::numeric_limits<Int64>::min() >> (64 - bits)
                                     : -Int64(magnitude);
  } else {
    if (magnitude >= signedLimit) return false;
    value = Int64(magnitude);
  }
  return true;
}

// The decimal order of magnitude of a well-formed number text is below zero: the text stands
// for a number smaller than one.
bool DecimalExponentIsNegative(std::string_view t) {
  std::size_t k = 0;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
  long order = 0;  // position of the first significant digit relative to the decimal point
  bool seenPoint = false, seenDigit = false;
  long digitsBeforePoint = 0, zerosAfterPoint = 0;
  for (; k < t.size() && t[k] != 'e' && t[k] != 'E'; ++k) {
    if (t[k] == '.') {
      seenPoint = true;
    } else if (!seenDigit && t[k] == '0') {
      if (seenPoint) ++zerosAfterPoint;
    } else {
      if (!seenDigit && !seenPoint) ++digitsBeforePoint;
      else if (!seenPoint) ++digitsBeforePoint;
      seenDigit = true;
    }
  }
  order = digitsBeforePoint > 0 ? digitsBeforePoint - 1 : -zerosAfterPoint - 1;
  long exponent = 0;
  if (k < t.size()) {
    ++k;
    bool neg = false;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) neg = t[k++] == '-';
    for (; k < t.size() && exponent < 100000; ++k) exponent = exponent * 10 + (t[k] - '0');
    if (neg) exponent = -exponent;
  }
  return order + exponent < 0;
}

}  // namespace

bool TryStrToInt(std::string_view text, int& value) {
  Int64 v = 0;
  if (!ParseInteger(text, 32, v)) return false;
  value = int(v);
  return true;
}

bool TryStrToInt64(std::string_view text, Int64& value) { return ParseInteger(text, 64, value); }

int StrToInt(std::string_view text) {
  int v = 0;
  if (!TryStrToInt(text, v)) throw EConvertError(SingleQuoted(text) + " is not a valid integer value");
  return v;
}

Int64 StrToInt64(std::string_view text) {
  Int64 v = 0;
  if (!TryStrToInt64(text, v)) throw EConvertError(SingleQuoted(text) + " is not a valid integer value");
  return v;
}

bool TryStrToFloat(std::string_view text, double& value) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::string_view t = text.substr(b, e - b);
  if (t.empty()) return false;
  auto upper = [](std::string_view s) {
    std::string u(s);
    for (char& c : u)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return u;
  };
  const std::string u = upper(t);
  if (u == "NAN") {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (u == "INF" || u == "+INF" || u == "-INF") {
    value = u[0] == '-' ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    return true;
  }
  std::size_t start = 0;
  if (t[0] == '+') start = 1;  // from_chars takes no plus sign
  if (start < t.size() && (t[start] == '+' || t[start] == '-') && start == 1) return false;
  // Only digits, one '.', an exponent and signs belong to a number: from_chars would also take
  // "inf"/"nan" spellings and hexadecimal forms that the run time refused.
  for (std::size_t k = start; k < t.size(); ++k) {
    const char c = t[k];
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
      return false;
  }
  double v = 0;
  auto [end, ec] = std::from_chars(t.data() + start, t.data() + t.size(), v,
                                   std::chars_format::general);
  if (end != t.data() + t.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // Too small underflows to zero as the run time did; too large is an error.
    if (!DecimalExponentIsNegative(t.substr(start))) return false;
    v = t[start] == '-' ? -0.0 : 0.0;
  } else if (ec != std::errc()) {
    return false;
  }
  value = v;
  return true;
}

double StrToFloat(std::string_view text) {
  double v = 0;
  if (!TryStrToFloat(text, v))
    throw EConvertError(SingleQuoted(text) + " is not a valid floating point value");
  return v;
}

}  // namespace veltra
