/*
 * Checks that sets of function numbers convert to and from bracketed text, and that a wrapper over
 * three parallel arrays reads and changes a selection through such sets. Expected sets come from
 * Numbers, so results are compared as sets and the order of the arguments is irrelevant. The
 * wrapper test binds several wrappers in turn to the same arrays, so each block starts from the
 * selection the block before it left, and moving a block changes what the later ones must expect.
 */
#include "FCR.Types.h"

#include <gtest/gtest.h>

#include "ClassUtils.h"
#include "FCR.Wrappers.h"

namespace veltra {
namespace {

TFCRFunctionNumbers Numbers(std::initializer_list<int> ns) {
  TFCRFunctionNumbers s;
  for (int n : ns) s.Include(TFCRFunctionNumber(n));
  return s;
}

TEST(FCRTypes, FunctionNumbersAsText) {
  EXPECT_EQ(FunctionNumbersToText(Numbers({63})), "[63]");
  EXPECT_EQ(FunctionNumbersToText(Numbers({})), "[]");
  EXPECT_EQ(FunctionNumbersToText(Numbers({5, 0, 2, 3, 4})), "[0,2,3,4,5]");
  // Number n is held as bit n, so 63 is the top bit. The one is widened to 64 bits first, because
  // shifting a plain int by 63 is undefined.
  EXPECT_EQ(Numbers({63}).Bits(), std::uint64_t(1) << 63);
}

TEST(FCRTypes, TextToFunctionNumbersAcceptsTheGrammarOnly) {
  struct Case {
    const char* text;
    bool accepted;
    std::initializer_list<int> numbers;
  };
  // A reversed range is accepted and adds nothing, and one trailing comma is allowed. A blank may
  // stand before a number but not before the closing bracket.
  const Case cases[] = {
      {"[0,2..5]", true, {0, 2, 3, 4, 5}}, {"[5..2]", true, {}},     {"[1,]", true, {1}},
      {"[]", true, {}},                    {"[ 7, 9]", true, {7, 9}}, {"[0..63]", true, {}},
      {"[3..3]", true, {3}},               {"[64]", false, {}},       {"[1,,2]", false, {}},
      {"[..5]", false, {}},                {"0,1", false, {}},        {"[1", false, {}},
      {"[x]", false, {}},                  {"[-1]", false, {}},       {"[,1]", false, {}},
      {"[1..]", false, {}},                {"[1 ]", false, {}},       {"[1..70]", false, {}},
      {"", false, {}},                     {"[", false, {}},
  };
  for (const Case& c : cases) {
    // Starting from {40} makes both outcomes visible: a refused text must leave it alone, while an
    // accepted one must replace it, so "[]" has to give the empty set.
    TFCRFunctionNumbers value = Numbers({40});
    EXPECT_EQ(TextToFunctionNumbers(c.text, value), c.accepted) << c.text;
    if (!c.accepted) {
      EXPECT_EQ(value, Numbers({40})) << c.text;
    } else if (std::string(c.text) == "[0..63]") {
      // The full range is compared as 64 set bits, so the number list in its row is not read.
      EXPECT_EQ(value.Bits(), ~std::uint64_t(0));
    } else {
      EXPECT_EQ(value, Numbers(c.numbers)) << c.text;
    }
  }
}

// The space states keep the captions the basis editor lists ("ZSymmetric" as one word); the time
// states follow the enumeration rule.
TEST(FCRTypes, StateCaptions) {
  EXPECT_EQ(BasisSpaceStateCaptions(),
            (TStringArray{"3D", "Symmetric", "Antisymmetric", "ZSymmetric", "ZAntisymmetric", "Plane",
                          "Axisymmetric"}));
  EXPECT_EQ(BasisTimeStateCaptions(), (TStringArray{"Transient", "Quasisteady", "Steady"}));
}

TEST(FCRWrappers, TheWrapperWorksOnTheCallersArrays) {
  TStringArray functions{"r^0", "r^1", "r^70", "r^2"};
  // Each entry is the function number of the name at the same position, not a position itself:
  // number 2 sits at position 3.
  TIntArray indexes{0, 1, 70, 2};
  TBoolArray selected{true, false, true, false};
  TFCRBasisWrapper w;
  w.Create(&functions, &indexes, &selected);
  EXPECT_FALSE(w.Changed());
  EXPECT_EQ(w.BasisCount(), 4);
  EXPECT_EQ(w.Value(), Numbers({0}));  // 70 is ignored although selected
  EXPECT_EQ(w.GetStringValue(), "[0]");

  // Numbers 1 and 2 select positions 1 and 3, position 0 is cleared, and 6 matches no entry and is
  // dropped.
  w.SetValue(Numbers({1, 2, 6}));
  EXPECT_TRUE(w.Changed());
  EXPECT_EQ(selected, (TBoolArray{false, true, false, true}));  // never selects 70

  TFCRBasisWrapper again;
  again.Create(&functions, &indexes, &selected);
  again.SetValue(again.Value());
  EXPECT_TRUE(again.Changed());  // set even when nothing changed

  TFCRBasisWrapper sel;
  sel.Create(&functions, &indexes, &selected);
  // Positions -1 and 4 lie outside the four entries and are ignored. Unlike SetValue, SetSelected
  // raises Changed only when an entry really changes.
  sel.SetSelected(-1, true);
  sel.SetSelected(4, true);
  sel.SetSelected(1, true);  // already selected
  EXPECT_FALSE(sel.Changed());
  sel.SetSelected(0, true);
  EXPECT_TRUE(sel.Changed());
  EXPECT_TRUE(selected[0]);
  EXPECT_FALSE(sel.GetSelected(9));
  EXPECT_TRUE(sel.GetSelected(0));
  EXPECT_EQ(sel.GetBasisString(-1), "_NAD_");
  EXPECT_EQ(sel.GetBasisString(4), "_NAD_");
  EXPECT_EQ(sel.GetBasisString(3), "r^2");

  TFCRBasisWrapper text;
  text.Create(&functions, &indexes, &selected);
  // A refused text leaves both the selection and the Changed flag as they were.
  text.SetStringValue("[64]");
  EXPECT_FALSE(text.Changed());
  EXPECT_EQ(selected, (TBoolArray{true, true, false, true}));
  text.SetStringValue("[1..2]");
  EXPECT_TRUE(text.Changed());
  EXPECT_EQ(selected, (TBoolArray{false, true, false, true}));
  // Through the published StringValue, as the inspector writes it.
  EXPECT_TRUE(TrySetStringValue("[0]", &text));
  EXPECT_EQ(selected, (TBoolArray{true, false, false, false}));
}

}  // namespace
}  // namespace veltra
