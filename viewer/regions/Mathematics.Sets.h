#pragma once
// A finite set of integers kept as a sorted array without repeats. The regions use it for the
// numbers of the basis families a shape offers: small sets, built once and asked for membership,
// so a plain scan is all it needs.
//
// The text form is "[0,2,3]"; reading also takes ranges ("[0,2..5]"). Reading follows the rules of
// the stored texts: the first character is taken as the opening bracket whatever it is, and a
// number is taken only when a "," or "]" closes it ("[1,2" is {1}). A piece that is not an integer
// raises EConvertError.

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace veltra {

class TIntSet {
 public:
  using TIntArray = std::vector<std::int32_t>;
  using TStandardIntegerSet = std::bitset<256>;  // a set of bytes, members 0..255

  TIntSet() = default;
  TIntSet(std::int32_t value) : fValues{value} {}
  TIntSet(std::initializer_list<std::int32_t> data) { Assign(data.begin(), data.end()); }
  explicit TIntSet(const TStandardIntegerSet& bytes);

  // The distinct values of data, sorted ascending.
  static TIntSet Create(const TIntArray& data);
  static TIntSet FromString(std::string_view text);

  bool Includes(std::int32_t value) const;
  void Include(std::int32_t value);
  // Every integer of [value1, value2]; nothing when value2 < value1.
  void Include(std::int32_t value1, std::int32_t value2);
  void Exclude(std::int32_t value);
  void Clear() { fValues.clear(); }
  bool IsEmpty() const { return fValues.empty(); }
  // The number of elements.
  int Capacity() const { return static_cast<int>(fValues.size()); }
  // 0 for the empty set.
  std::int32_t Min() const { return fValues.empty() ? 0 : fValues.front(); }
  std::int32_t Max() const { return fValues.empty() ? 0 : fValues.back(); }

  TIntArray::const_iterator begin() const { return fValues.begin(); }
  TIntArray::const_iterator end() const { return fValues.end(); }

  const TIntArray& ToArray() const { return fValues; }
  // Elements outside 0..255 are dropped.
  TStandardIntegerSet ToByteSet() const;
  std::string ToString() const;

  friend TIntSet operator+(const TIntSet& a, const TIntSet& b);
  friend TIntSet operator|(const TIntSet& a, const TIntSet& b) { return a + b; }
  friend TIntSet operator-(const TIntSet& a, const TIntSet& b);
  friend TIntSet operator*(const TIntSet& a, const TIntSet& b);
  friend TIntSet operator&(const TIntSet& a, const TIntSet& b) { return a * b; }
  friend TIntSet operator^(const TIntSet& a, const TIntSet& b) { return (a - b) + (b - a); }
  friend bool operator==(const TIntSet& a, const TIntSet& b) { return a.fValues == b.fValues; }
  // Superset and subset.
  friend bool operator>=(const TIntSet& a, const TIntSet& b) { return (b - a).IsEmpty(); }
  friend bool operator<=(const TIntSet& a, const TIntSet& b) { return (a - b).IsEmpty(); }

 private:
  template <class It>
  void Assign(It first, It last) {
    for (; first != last; ++first)
      if (!Includes(*first)) fValues.push_back(*first);
    Sort();
  }
  void Sort();

  TIntArray fValues;
};

}  // namespace veltra
