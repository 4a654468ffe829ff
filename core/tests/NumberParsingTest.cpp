/*
 * Checks the conversions from text to numbers: the Try functions report a bad text by returning
 * false, while StrToInt and StrToFloat raise EConvertError with the text quoted in the message.
 * Integers and floats differ in what they accept around the number, so each has its own table.
 */
#include "NumberParsing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veltra {
namespace {

TEST(NumberParsing, IntegerTextsFollowTheRunTimeRules) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // Leading blanks are accepted but a trailing one is not. Hexadecimal texts fill the 32 bits, so
  // $FFFFFFFF reads as -1, while $100000000 needs a 33rd bit and fails.
  const Case cases[] = {
      {"42", true, 42},          {"  -7", true, -7},         {"+5", true, 5},
      {"$1F", true, 31},         {"0x1F", true, 31},         {"$FFFFFFFF", true, -1},
      {"2147483647", true, 2147483647}, {"-2147483648", true, std::numeric_limits<int>::min()},
      {"2147483648", false, 0},  {"", false, 0},             {"4 ", false, 0},
      {"1.5", false, 0},         {"x", false, 0},            {"-", false, 0},
      {"$", false, 0},           {"$100000000", false, 0},   {"12a", false, 0},
  };
  for (const Case& c : cases) {
    int v = -99;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    // The value is compared only on success; what a failed call leaves in v is not fixed here.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(NumberParsing, SixtyFourBitIntegersUseTheWholeRange) {
  Int64 v = 0;
  ASSERT_TRUE(TryStrToInt64("-9223372036854775808", v));
  EXPECT_EQ(v, std::numeric_limits<Int64>::min());
  EXPECT_TRUE(TryStrToInt64("3000000000", v));
  EXPECT_EQ(v, 3000000000LL);
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", v));
}

TEST(NumberParsing, ABadTextRaisesTheConversionErrorWithTheRunTimeWording) {
  try {
    StrToInt("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
  }
  try {
    StrToFloat("1,5");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'1,5' is not a valid floating point value");
  }
}

TEST(NumberParsing, FloatTextsUseThePointAndAllowSurroundingBlanks) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // A number too small for a double becomes 0 and is accepted, while one too large is refused.
  // Hexadecimal and the spelled-out infinity fail, although the C library's strtod takes both.
  const Case cases[] = {
      {" 1.0000E+000", true, 1.0},   {"-2.5000E-001 ", true, -0.25}, {".5", true, 0.5},
      {"+3", true, 3.0},             {"1e-400", true, 0.0},          {"1e400", false, 0},
      {"0.0001e-320", true, 0.0},    {"1,5", false, 0},              {"", false, 0},
      {"1e", false, 0},              {"0x10", false, 0},             {"infinity", false, 0},
      {"+-1", false, 0},             {"1 2", false, 0},
  };
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  // NaN is unequal to itself, so it cannot go through the table's EXPECT_EQ and needs isnan.
  double v = 0;
  ASSERT_TRUE(TryStrToFloat("NAN", v));
  EXPECT_TRUE(std::isnan(v));
  ASSERT_TRUE(TryStrToFloat("-INF", v));
  EXPECT_EQ(v, -std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace veltra
