/*
 * Converts sets of function numbers to bracketed text and back, and supplies the captions of the
 * two state enumerations. Writing lists single numbers, while reading also expands ranges, so
 * "[0,2..5]" comes back as "[0,2,3,4,5]". Each caption list is built on its first call and then
 * shared by later callers.
 */
#include "FCR.Types.h"

#include "ClassUtils.h"
#include "NumberParsing.h"

namespace veltra {

// The space states have captions of their own, "ZSymmetric" and "ZAntisymmetric" as one word each,
// where the enumeration rule would split off the "Z"; typed captions still match either way.
const TStringArray& BasisSpaceStateCaptions() {
  // A caption's position is the ordinal of its state, so this order must follow TBasisSpaceState.
  static const TStringArray captions{"3D",    "Symmetric", "Antisymmetric", "ZSymmetric", "ZAntisymmetric",
                                     "Plane", "Axisymmetric"};
  return captions;
}

const TStringArray& BasisTimeStateCaptions() {
  static const TStringArray captions = [] {
    TStringArray c;
    GetEnumNames(TypeInfo<TBasisTimeState>(), true, c);
    return c;
  }();
  return captions;
}

std::string FunctionNumbersToText(TFCRFunctionNumbers numbers) {
  std::string s = "[";
  bool first = true;
  for (int n = 0; n <= MaxFCRFunctionNumber; ++n) {
    if (!numbers.Contains(TFCRFunctionNumber(n))) continue;
    if (!first) s += ',';
    s += std::to_string(n);
    first = false;
  }
  return s + "]";
}

namespace {

// The range is checked on the int, before callers narrow to 8 bits, where 256 would become 0.
bool ReadFunctionNumber(std::string_view text, int& n) {
  return TryStrToInt(text, n) && n >= 0 && n <= MaxFCRFunctionNumber;
}

}  // namespace

bool TextToFunctionNumbers(const std::string& text, TFCRFunctionNumbers& numbers) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
  const std::string_view inner = std::string_view(text).substr(1, text.size() - 2);
  // Collected locally, so a bad item late in the text leaves the caller's set untouched.
  TFCRFunctionNumbers result;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = inner.find(',', start);
    const bool last = comma == std::string_view::npos;
    const std::string_view item = inner.substr(start, last ? std::string_view::npos : comma - start);
    // Only the last item may be empty, which admits "[]" and "[1,]" but not "[,1]".
    if (item.empty()) {
      if (!last) return false;  // an empty item before a further one
    } else {
      const std::size_t range = item.find("..");
      if (range == 0) return false;
      int a = 0, b = 0;
      if (range == std::string_view::npos) {
        if (!ReadFunctionNumber(item, a)) return false;
        result.Include(TFCRFunctionNumber(a));
      } else {
        if (!ReadFunctionNumber(item.substr(0, range), a) ||
            !ReadFunctionNumber(item.substr(range + 2), b))
          return false;
        // Both ends are included: "2..5" adds 2, 3, 4 and 5.
        for (int n = a; n <= b; ++n) result.Include(TFCRFunctionNumber(n));
      }
    }
    if (last) break;
    start = comma + 1;
  }
  numbers = result;
  return true;
}

}  // namespace veltra
