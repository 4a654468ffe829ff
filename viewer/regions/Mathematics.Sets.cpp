/*
 * Keeps a set of 32-bit integers as a flat list of values and converts it to and from a byte-range
 * bit set and bracketed text such as [1..5,9]. Membership is a linear search that does not rely on
 * order, so values can be appended first and sorted once at the end. Uniqueness comes from testing
 * membership before appending, not from the container.
 */
#include "Mathematics.Sets.h"

#include <algorithm>

#include "NumberParsing.h"

namespace veltra {

TIntSet::TIntSet(const TStandardIntegerSet& bytes) {
  for (std::size_t v = 0; v < bytes.size(); ++v)
    if (bytes.test(v)) fValues.push_back(static_cast<std::int32_t>(v));
}

TIntSet TIntSet::Create(const TIntArray& data) {
  TIntSet s;
  s.Assign(data.begin(), data.end());
  return s;
}

void TIntSet::Sort() { std::sort(fValues.begin(), fValues.end()); }

bool TIntSet::Includes(std::int32_t value) const {
  return std::find(fValues.begin(), fValues.end(), value) != fValues.end();
}

void TIntSet::Include(std::int32_t value) {
  if (Includes(value)) return;
  fValues.push_back(value);
  Sort();
}

// Both ends are inclusive, and a reversed range adds nothing.
void TIntSet::Include(std::int32_t value1, std::int32_t value2) {
  if (value2 < value1) return;
  // 64-bit counter: a range ending at the largest integer must still end.
  for (std::int64_t v = value1; v <= value2; ++v)
    if (!Includes(static_cast<std::int32_t>(v))) fValues.push_back(static_cast<std::int32_t>(v));
  Sort();
}

void TIntSet::Exclude(std::int32_t value) {
  auto it = std::find(fValues.begin(), fValues.end(), value);
  if (it != fValues.end()) fValues.erase(it);
}

// Values outside 0 to 255 are dropped, so the conversion can lose members.
TIntSet::TStandardIntegerSet TIntSet::ToByteSet() const {
  TStandardIntegerSet bytes;
  for (std::int32_t v : fValues)
    if (v >= 0 && v <= 255) bytes.set(static_cast<std::size_t>(v));
  return bytes;
}

std::string TIntSet::ToString() const {
  // Without this return, the bracket replacement below would overwrite the opening bracket and
  // give "]".
  if (fValues.empty()) return "[]";
  std::string s = "[";
  for (std::int32_t v : fValues) s += std::to_string(v) + ",";
  // Turns the trailing comma into the closing bracket: "[1,2," becomes "[1,2]".
  s.back() = ']';
  return s;
}

TIntSet TIntSet::FromString(std::string_view text) {
  TIntSet s;
  // Positions are 1-based as in the stored texts; mark is the last separator consumed.
  const std::size_t length = text.size();
  std::size_t mark = 1;
  bool pending = false;
  std::int32_t rangeStart = 0;
  // Takes the text strictly between mark and i. In "[1..5,9]" the dots at i = 3 yield "1" and move
  // mark to 4, the second dot; the comma at i = 6 then yields "5", so 1 to 5 is included.
  auto piece = [&](std::size_t i) { return text.substr(mark, i - mark - 1); };
  for (std::size_t i = 1; i <= length; ++i) {
    if (i + 2 <= length && text.substr(i - 1, 2) == "..") {
      const std::string_view p = piece(i);
      if (!p.empty()) {
        rangeStart = StrToInt(p);
        pending = true;
        mark = i + 1;
      }
      continue;
    }
    const char c = text[i - 1];
    if (c != ',' && c != ']') continue;
    const std::string_view p = piece(i);
    if (p.empty()) continue;
    const std::int32_t v = StrToInt(p);
    mark = i;
    if (pending) {
      s.Include(rangeStart, v);
      pending = false;
    } else {
      s.Include(v);
    }
  }
  s.Sort();
  return s;
}

TIntSet operator+(const TIntSet& a, const TIntSet& b) {
  TIntSet r = a;
  for (std::int32_t v : b.fValues)
    if (!a.Includes(v)) r.fValues.push_back(v);
  r.Sort();
  return r;
}

// Filtering keeps the order of a, so no sort is needed.
TIntSet operator-(const TIntSet& a, const TIntSet& b) {
  TIntSet r;
  for (std::int32_t v : a.fValues)
    if (!b.Includes(v)) r.fValues.push_back(v);
  return r;
}

TIntSet operator*(const TIntSet& a, const TIntSet& b) {
  TIntSet r;
  for (std::int32_t v : a.fValues)
    if (b.Includes(v)) r.fValues.push_back(v);
  return r;
}

}  // namespace veltra
