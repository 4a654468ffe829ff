/*
 * Decides whether two texts stand for the same property value, and words the messages for values
 * that were not taken. ShowsTypedValue picks the comparison by the property's type kind: both
 * texts are brought to a common form (number, name, set, triple or list) and compared there,
 * mostly falling back to the letters when they do not convert. The message functions share
 * QuotedObjectList, so that long object lists are cut in the same way.
 */
#include "TypedValueMeaning.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BaseTypes.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "NumberParsing.h"
#include "TextUtils.h"

namespace veltra {
namespace {

std::string WithoutBlanks(std::string s) {
  // The character is taken as unsigned because std::isspace is undefined for negative values,
  // which a plain char can hold for non-ASCII text.
  s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); }), s.end());
  return s;
}

std::string Squeezed(std::string s) {
  s = WithoutBlanks(std::move(s));
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The tolerance is relative to the larger magnitude: at 1e-6, 1000 and 1000.0005 agree, since
// 0.0005 is within 0.001. Against 0 no other finite number agrees, however small. Two NaNs count
// as the same value, although == would deny it.
bool SameNumber(double a, double b, double tolerance) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  if (a == b) return true;
  return std::abs(a - b) <= tolerance * std::max(std::abs(a), std::abs(b));
}

// The members of a bracketed list of whole numbers and ranges ("[0,5..9]"); none for another text.
std::optional<std::set<Int64>> WholeNumberList(const std::string& text) {
  const std::string s = Squeezed(text);
  if (s.size() < 2 || s.front() != '[' || s.back() != ']') return std::nullopt;
  std::set<Int64> members;
  std::string_view inner = std::string_view(s).substr(1, s.size() - 2);
  // "[]" skips the loop and gives an empty set, which is still a list and differs from the nullopt
  // of a text that is none.
  while (!inner.empty()) {
    const std::size_t comma = inner.find(',');
    const std::string_view item = inner.substr(0, comma);
    const std::size_t range = item.find("..");
    Int64 a = 0, b = 0;
    if (range == std::string_view::npos) {
      if (!TryStrToInt64(item, a)) return std::nullopt;
      b = a;
    } else if (!TryStrToInt64(item.substr(0, range), a) || !TryStrToInt64(item.substr(range + 2), b) || b - a > 4096) {
      // One bad item rejects the whole text, as does a range whose ends lie more than 4096 apart,
      // which keeps a short text from filling a huge set.
      return std::nullopt;
    }
    for (Int64 n = a; n <= b; ++n) members.insert(n);
    if (comma == std::string_view::npos) break;
    inner.remove_prefix(comma + 1);
  }
  return members;
}

// Names in a compound text (an object's) keep their case.
bool SameCompound(const std::string& typed, const std::string& shown) {
  // The cheapest test comes first; the triple and the list are tried only when the letters differ.
  if (WithoutBlanks(typed) == WithoutBlanks(shown)) return true;
  TVector a{}, b{};
  // A colour holds singles: its components to their own digits.
  if (StrToVector(typed, a) && StrToVector(shown, b))
    return SameNumber(a[0], b[0], 1e-6) && SameNumber(a[1], b[1], 1e-6) && SameNumber(a[2], b[2], 1e-6);
  // Compared as sets, so "[5..7]" equals "[7,5,6]". Both texts must be lists: two that are not do
  // not count as equal here.
  const auto x = WholeNumberList(typed), y = WholeNumberList(shown);
  return x && y && *x == *y;
}

// A caption or a name of the type's values, as a name.
std::string AsName(PTypeInfo type, std::string text) {
  MatchEnumName(type, text);
  return Squeezed(text);
}

}  // namespace

bool ShowsTypedValue(PPropInfo p, const std::string& typed, const std::string& shown) {
  const PTypeInfo type = p->PropType();
  switch (type->Kind) {
    case tkInteger:
    case tkInt64: {
      Int64 a = 0, b = 0;
      // Blanks inside the digits are dropped first, so "1 000" equals "1000".
      if (TryStrToInt64(Squeezed(typed), a) && TryStrToInt64(Squeezed(shown), b)) return a == b;
      return typed == shown;
    }
    case tkFloat: {
      double a = 0, b = 0;
      if (!TryStrToFloat(typed, a) || !TryStrToFloat(shown, b)) return typed == shown;
      // A single holds about seven significant digits, so a typed 0.1 may come back as
      // 0.100000001; the finer tolerance would call that a different value.
      return SameNumber(a, b, type->FloatWidth == fwSingle ? 1e-6 : 1e-12);
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
    case tkChar:
    case tkWChar:
      return typed == shown;
    case tkEnumeration:
      return AsName(type, typed) == AsName(type, shown);
    case tkSet: {
      std::string a = typed, b = shown;
      CaptionsToSetText(type, a);
      CaptionsToSetText(type, b);
      try {
        return StringToSet(type, a) == StringToSet(type, b);
      } catch (const std::exception&) {
        return Squeezed(a) == Squeezed(b);
      }
    }
    case tkClass:
      return SameCompound(typed, shown);
    default:
      // Kinds without a comparison of their own count as shown, so no mismatch is reported for
      // them.
      return true;
  }
}

std::string NotTakenText(const std::string& property, const std::string& object, const std::string& typed) {
  return Quoted(property) + " of " + Quoted(object) + " does not take " + Quoted(typed) + ".";
}

namespace {

// '"A", "B" and "C"': the first ten named and the others counted.
std::string QuotedObjectList(const std::vector<std::string>& objects) {
  constexpr std::size_t Named = 10;
  const std::size_t shown = std::min(objects.size(), Named);
  std::string list;
  for (std::size_t i = 0; i < shown; ++i) {
    // Ten names end in " and " plus the tenth; with twelve, commas join the ten and " and 2 more"
    // follows.
    if (i > 0) list += i + 1 == shown && objects.size() <= Named ? " and " : ", ";
    list += Quoted(objects[i]);
  }
  if (objects.size() > Named) list += " and " + std::to_string(objects.size() - Named) + " more";
  return list;
}

}  // namespace

std::string NotTakenText(const std::string& property, const std::vector<std::string>& objects,
                         const std::string& typed) {
  return Quoted(property) + " of " + QuotedObjectList(objects) + " does not take " + Quoted(typed) + ".";
}

std::string RefusedByText(const std::string& property, const std::vector<std::string>& objects,
                          const std::string& reason) {
  // No full stop is added: the reason ends the message as it was given.
  return Quoted(property) + " of " + QuotedObjectList(objects) + ": " + reason;
}

}  // namespace veltra
