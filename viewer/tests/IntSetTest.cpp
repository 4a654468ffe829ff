/*
 * Checks TIntSet, a set of 32-bit integers kept distinct and in ascending order, from its text
 * form to its operators. Comparing ToArray() with a sorted list tests order and duplicates along
 * with membership. Text is read more loosely than it is written: ranges and repeated numbers are
 * accepted, but only single elements come out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mathematics.Sets.h"
#include "RunTimeErrors.h"

namespace veltra {
namespace {

using Values = std::vector<std::int32_t>;

struct ParseCase {
  const char* text;
  Values expected;
};

// A range with the larger number first, as in [5..2], adds nothing and raises no error.
TEST(IntSet, TextFormReadsNumbersAndRangesUpToTheirClosingSeparator) {
  const ParseCase cases[] = {
      {"[0,2..5]", {0, 2, 3, 4, 5}},
      {"[5..2]", {}},
      {"[1,2", {1}},          // the last number has no closing separator
      {"[]", {}},
      {"[3,1,3]", {1, 3}},
      {"[1,]", {1}},          // an empty piece is skipped
      {"(1,2)", {1}},         // any first character opens; ")" closes nothing
      {"[-3..-1,10]", {-3, -2, -1, 10}},
      {"[ 2, 4]", {2, 4}},    // blanks before a number
      {"[1..3,2..4]", {1, 2, 3, 4}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TIntSet::FromString(c.text).ToArray(), c.expected) << c.text;
}

// A single dot is not a range mark, so 1.5 is converted as one piece and fails. A bad piece raises
// even after a good one, as in [1,x].
TEST(IntSet, APieceThatIsNotAnIntegerRaisesAConversionError) {
  for (const char* text : {"[1,x]", "[1.5]", "[a..3]", "[1..b]"})
    EXPECT_THROW(TIntSet::FromString(text), EConvertError) << text;
}

TEST(IntSet, TextFormWritesEveryElementAndNoRanges) {
  EXPECT_EQ(TIntSet({2, 3, 4}).ToString(), "[2,3,4]");
  EXPECT_EQ(TIntSet().ToString(), "[]");
  EXPECT_EQ(TIntSet(-5).ToString(), "[-5]");
  const TIntSet s = TIntSet::FromString("[0,2..5,9]");
  EXPECT_EQ(TIntSet::FromString(s.ToString()), s);
}

TEST(IntSet, CreateKeepsDistinctValuesInAscendingOrder) {
  const TIntSet s = TIntSet::Create({3, 1, 3});
  EXPECT_EQ(s.ToArray(), (Values{1, 3}));
  // Capacity is the number of elements held, not room reserved, so the repeated 3 is not counted.
  EXPECT_EQ(s.Capacity(), 2);
  Values seen;
  for (std::int32_t v : TIntSet::Create({9, -2, 4, 9})) seen.push_back(v);
  EXPECT_EQ(seen, (Values{-2, 4, 9}));
}

// Zero can also be a real element, so IsEmpty is what tells an empty set from one whose least or
// greatest value is 0.
TEST(IntSet, MinMaxOfTheEmptySetAreZero) {
  EXPECT_EQ(TIntSet().Min(), 0);
  EXPECT_EQ(TIntSet().Max(), 0);
  EXPECT_EQ(TIntSet({-4, 7}).Min(), -4);
  EXPECT_EQ(TIntSet({-4, 7}).Max(), 7);
  EXPECT_TRUE(TIntSet().IsEmpty());
}

TEST(IntSet, IncludeExcludeAndRanges) {
  TIntSet s;
  s.Include(5);
  s.Include(1);
  s.Include(5);
  EXPECT_EQ(s.ToArray(), (Values{1, 5}));
  s.Include(3, 6);
  EXPECT_EQ(s.ToArray(), (Values{1, 3, 4, 5, 6}));
  s.Include(9, 8);
  EXPECT_EQ(s.Capacity(), 5);
  s.Exclude(4);
  s.Exclude(100);
  EXPECT_EQ(s.ToArray(), (Values{1, 3, 5, 6}));
  EXPECT_TRUE(s.Includes(6));
  EXPECT_FALSE(s.Includes(4));
  s.Clear();
  EXPECT_TRUE(s.IsEmpty());
  // A range reaching the largest integer ends.
  s.Include(2147483646, 2147483647);
  // A 32-bit counter stepped past 2147483647 would overflow, so a plain <= loop would have no
  // proper end.
  EXPECT_EQ(s.Capacity(), 2);
}

TEST(IntSet, SetAlgebra) {
  const TIntSet a{1, 2, 3, 4};
  const TIntSet b{3, 4, 5};
  struct Case {
    const char* name;
    TIntSet result;
    Values expected;
  } cases[] = {
      {"a + b", a + b, {1, 2, 3, 4, 5}},
      {"a or b", a | b, {1, 2, 3, 4, 5}},
      {"a - b", a - b, {1, 2}},
      {"b - a", b - a, {5}},
      {"a * b", a * b, {3, 4}},
      {"a and b", a & b, {3, 4}},
      {"a xor b", a ^ b, {1, 2, 5}},
      {"a - a", a - a, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result.ToArray(), c.expected) << c.name;

  EXPECT_TRUE(TIntSet({3, 1}) == TIntSet({1, 3}));
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a >= TIntSet({2, 4}));
  // The comparison means superset, not size: a has four elements and b three, but 5 is missing
  // from a.
  EXPECT_FALSE(a >= b);
  EXPECT_TRUE(TIntSet({2, 4}) <= a);
  EXPECT_FALSE(b <= a);
  EXPECT_TRUE(TIntSet() <= a);
  EXPECT_TRUE(a >= TIntSet());
}

TEST(IntSet, ByteSetConversionsKeepOnlyZeroTo255) {
  const TIntSet::TStandardIntegerSet bytes = TIntSet({-1, 7, 300}).ToByteSet();
  // A count of 1 shows that -1 and 300 are dropped, not wrapped into the byte range as 255 and 44.
  EXPECT_EQ(bytes.count(), 1u);
  EXPECT_TRUE(bytes.test(7));
  TIntSet::TStandardIntegerSet b;
  b.set(0).set(255).set(17);
  EXPECT_EQ(TIntSet(b).ToArray(), (Values{0, 17, 255}));
}

}  // namespace
}  // namespace veltra
