/*
 * Checks how numbers, vectors, tensors and string lists become text and how text is read back. The
 * formatting tests compare whole strings, so digit counts, sign blanks and separators are all
 * pinned; the parsing tests also look at what a refused input leaves in the output. The decimal
 * mark comes from the TFormatSettings given to a call. One test switches LC_NUMERIC, which the
 * whole process shares, and has to put it back before it ends, or later tests would run under the
 * other locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <numbers>

#include "Conversions.h"
#include "RunTimeErrors.h"

namespace veltra {
namespace {

const TFormatSettings Point{'.'};
const TFormatSettings Comma{','};

// Precision counts significant digits and digits is the least width of the exponent: 1234.5 with 5
// and 3 gives 1.2345E+003, while 1 with 5 and 0 gives 1.0000E+0.
TEST(Conversions, ExponentAndGeneralFormatsFollowTheirTable) {
  struct Case {
    TFloat value;
    int precision, digits;
    bool general;
    const TFormatSettings* settings;
    const char* text;
  };
  const TFloat inf = std::numeric_limits<TFloat>::infinity();
  const TFloat denormal = std::numeric_limits<TFloat>::denorm_min();
  // Zero loses its minus sign in both forms. The general form writes a number out while its
  // integer digits fit the precision: at 5, 12345 stays as it is and 123456 turns into 1.2346E+5.
  // On the small side 1E-5 is still written out and 1.5E-6 is not.
  const Case cases[] = {
      {1234.5, 5, 3, false, &Point, "1.2345E+003"},
      {0, 5, 3, false, &Point, "0.0000E+000"},
      {-0.0, 5, 3, false, &Point, "0.0000E+000"},
      {-0.001, 5, 3, false, &Point, "-1.0000E-003"},
      {-0.25, 5, 3, false, &Comma, "-2,5000E-001"},
      {1E-300, 5, 3, false, &Point, "1.0000E-300"},
      {1E100, 5, 3, false, &Point, "1.0000E+100"},
      {1E-100, 3, 3, false, &Point, "1.00E-100"},
      {denormal, 5, 3, false, &Point, "4.9407E-324"},
      {1, 5, 0, false, &Point, "1.0000E+0"},
      {99999.5, 3, 1, false, &Point, "1.00E+5"},
      {NaN, 5, 3, false, &Point, "NAN"},
      {inf, 5, 3, false, &Point, "INF"},
      {-inf, 5, 3, true, &Point, "-INF"},
      {0.1, 18, 3, true, &Point, "0.100000000000000006"},
      {0.5, 15, 0, true, &Point, "0.5"},
      {-0.5, 15, 0, true, &Comma, "-0,5"},
      {100, 5, 1, true, &Point, "100"},
      {12345, 5, 1, true, &Point, "12345"},
      {123456, 5, 1, true, &Point, "1.2346E+5"},
      {1E20, 15, 0, true, &Point, "1E+20"},
      {1E-5, 5, 1, true, &Point, "0.00001"},
      {1.5E-6, 5, 3, true, &Point, "1.5E-006"},
      {99999.5, 5, 1, true, &Point, "1E+5"},  // rounds to six integer digits
      // Ties at the last digit round to even (the exact binary value is a tie here).
      {12344.5, 5, 1, true, &Point, "12344"},
      {12345.5, 5, 1, true, &Point, "12346"},
      {0, 15, 0, true, &Point, "0"},
      {-0.0, 15, 0, true, &Point, "0"},
  };
  for (const Case& c : cases) {
    const std::string text = c.general
                                 ? FloatToGeneralText(c.value, c.precision, c.digits, *c.settings)
                                 : FloatToExponentText(c.value, c.precision, c.digits, *c.settings);
    EXPECT_EQ(text, c.text) << c.value << " P=" << c.precision << " D=" << c.digits;
  }
}

// The blank keeps columns aligned with negative numbers. Negative zero counts as non-negative and
// gets it, as does INF; NAN has no sign and gets none.
TEST(Conversions, SignBlankGoesBeforeNonNegativeNumbersOnly) {
  EXPECT_EQ(FloatToExpStr(NaN, true), "NAN");
  EXPECT_EQ(FloatToExpStr(1E-300, true), " 1.0000E-300");
  EXPECT_EQ(FloatToExpStr(-0.0, true), " 0.0000E+000");
  EXPECT_EQ(FloatToExpStr(-2, true), "-2.0000E+000");
  EXPECT_EQ(FloatToExpStr(2, false), "2.0000E+000");
  EXPECT_EQ(FloatToExpStr(std::numeric_limits<TFloat>::infinity(), true), " INF");
  EXPECT_EQ(FloatToExpStr(-std::numeric_limits<TFloat>::infinity(), true), "-INF");
  TStringArray texts;
  IntArrayToStringArray(true, {-1, 0, 7}, texts);
  EXPECT_EQ(texts, (TStringArray{"-1", " 0", " 7"}));
  // Precision 0 selects the general form with 18 significant digits, enough to show the binary
  // error of 0.1; precision 3 below gives the exponent form.
  ArrayToStringArrayEx(false, 0, {0.1}, texts);
  EXPECT_EQ(texts, (TStringArray{"0.100000000000000006"}));
  ArrayToStringArrayEx(true, 3, {1, -1, NaN}, texts);
  EXPECT_EQ(texts, (TStringArray{" 1.00E+000", "-1.00E+000", "NAN"}));
}

TEST(Conversions, VectorsTensorsAndColoursAsText) {
  EXPECT_EQ(VectorToStr({1, -0.25, 0}, Point), "[ 1.0000E+000:-2.5000E-001: 0.0000E+000]");
  EXPECT_EQ(VectorToStr({1, -0.25, 0}, Comma), "[ 1,0000E+000:-2,5000E-001: 0,0000E+000]");
  // Elements 0, 3 and 6 (1, 4, 7) come first: tensors are stored by rows but written column by
  // column. The component names below follow the same order, 1:1, 2:1, 3:1.
  const std::string tensor = TenzorToStr({1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(tensor.substr(0, 41), "[[ 1.0000E+000: 4.0000E+000: 7.0000E+000]");
  EXPECT_EQ(tensor.size(), 1 + 3 * 40 + 2 + 1u);  // three vector texts of 40 characters
  EXPECT_EQ(StringTenzorToStr(DefaultTenzorComponentNames),
            "[[1:1:2:1:3:1]:[1:2:2:2:3:2]:[1:3:2:3:3:3]]");
  EXPECT_EQ(SingleToStr(0.5f), "0.5");
  EXPECT_EQ(SingleToStr(0.1f), "0.1");
  // Singles are cut to five significant digits, which also hides the float error of 0.1f.
  EXPECT_EQ(SingleToStr(0.123456f), "0.12346");
  EXPECT_EQ(RGBToStr({1, 0.5f, 0}), "[1:0.5:0]");
  EXPECT_EQ(VectorToStringVectorPlain({1, 0.1, -2.5E30}), (TStringVector{"1", "0.1", "-2.5E+30"}));
}

// A missing bracket or separator returns false and leaves the vector alone; a component that is no
// number throws instead.
TEST(Conversions, StrToVectorFailsSoftlyOnlyForMissingMarks) {
  struct Case {
    const char* text;
    bool result;
    TVector expected;
  };
  const Case cases[] = {
      {"[1:2]", false, {7, 7, 7}},
      {"[1:2:3", false, {7, 7, 7}},
      {"1:2:3]", false, {7, 7, 7}},
      {"[1:2:3]", true, {1, 2, 3}},
      {"[ -1.5E+002 :  2 : 3.25e-1 ]", true, {-150, 2, 0.325}},
      {"[NAN:INF:-INF]", true, {NaN, HUGE_VAL, -HUGE_VAL}},
  };
  for (const Case& c : cases) {
    TVector v{7, 7, 7};
    EXPECT_EQ(StrToVector(c.text, v), c.result) << c.text;
    // NaN compares unequal even to itself, so expected NaN components need their own check.
    for (int k = 0; k < 3; ++k)
      if (std::isnan(c.expected[k]))
        EXPECT_TRUE(std::isnan(v[k])) << c.text;
      else
        EXPECT_EQ(v[k], c.expected[k]) << c.text;
  }
  TVector v{7, 7, 7};
  EXPECT_THROW(StrToVector("[1:x:3]", v), EConvertError);
  // Components are stored as they are read, so the 1 before the bad text has already replaced the
  // first 7 when the exception leaves.
  EXPECT_EQ(v, (TVector{1, 7, 7}));
  EXPECT_THROW(StrToVector("[1]:2:3", v), EConvertError);  // "]" before the separators
  // With a comma as the decimal mark, the point in 1.5 makes it no number.
  EXPECT_THROW(StrToVector("[1.5:2:3]", v, Comma), EConvertError);

  const TVector original{std::numbers::pi, -1.0 / 3, 6.02214076E23};
  TVector back;
  ASSERT_TRUE(StrToVector(VectorToStr(original), back));
  // Five significant digits are off by at most half a unit in the last place, a relative error of
  // 5e-5: pi comes back as 3.1416.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], original[k], std::fabs(original[k]) * 5e-5);
  EXPECT_EQ(back[0], 3.1416);
  ASSERT_TRUE(StrToVector(VectorToStr(original, Comma), back, Comma));
  EXPECT_EQ(back[0], 3.1416);

  TRGB colour{};
  EXPECT_TRUE(StrToRGB("[1:0.5:0.1]", colour));
  EXPECT_EQ(colour[2], 0.1f);
}

// The whole text has to be one number, blanks around it aside. Overflow (1e400) is refused, but
// underflow (1e-400) is accepted as 0.
TEST(Conversions, ParsingRefusesWhatIsNotANumber) {
  for (const char* bad :
       {"", " ", "x", "1x", "1e", "1e+", "--1", "+-1", "1.2.3", "0x10", "1e400", "nan(1)", "1 2"}) {
    // The 42 shows that a refusal leaves the caller's value as it was.
    TFloat value = 42;
    EXPECT_FALSE(TryStrToFloat(bad, value, FormatSettings)) << bad;
    EXPECT_EQ(value, 42) << bad;
    EXPECT_THROW(StrToFloat(bad, FormatSettings), EConvertError) << bad;
  }
  EXPECT_EQ(StrToFloat(" +1.5e3 "), 1500);
  EXPECT_EQ(StrToFloat(".5"), 0.5);
  EXPECT_EQ(StrToFloat("5."), 5);
  EXPECT_EQ(StrToFloat("1e-400"), 0);
  EXPECT_EQ(StrToFloat("4.9406564584124654E-324"), std::numeric_limits<TFloat>::denorm_min());
  EXPECT_EQ(StrToFloat("2,5", Comma), 2.5);

  TArray values;
  EXPECT_THROW(StringArrayToArray({"1", "2", "z", "4"}, values), EConvertError);
  // The values before the bad text are already in the array when the exception is thrown.
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  TIntArray ints;
  StringArrayToIntArray({" 12", "-3", "+4"}, ints);
  EXPECT_EQ(ints, (TIntArray{12, -3, 4}));
  // One above the largest 32-bit integer, 2147483647: refused rather than wrapped to a negative
  // number.
  EXPECT_THROW(StringArrayToIntArray({"2147483648"}, ints), EConvertError);
  EXPECT_THROW(StringArrayToIntArray({"1.0"}, ints), EConvertError);
}

TEST(Conversions, TheCLocaleDoesNotReachTheNumbers) {
  // Qt puts the user's locale into LC_NUMERIC; a German one writes 2,5 through printf.
#ifdef VELTRA_TEST_LOCPATH
  const char* previousPath = std::getenv("LOCPATH");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string savedPath = previousPath ? previousPath : "";
  ::setenv("LOCPATH", VELTRA_TEST_LOCPATH, 1);
#endif
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // A null locale name only asks for the current one. The answer is copied because the next
  // setlocale call may overwrite it.
  const std::string saved = previous ? previous : "C";
  bool changed = false;
  for (const char* name : {"de_DE", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name)) {
      changed = true;
      break;
    }
  if (changed) {
    char printed[16];
    std::snprintf(printed, sizeof printed, "%g", 2.5);
    // Without this check a locale that writes a point would let the expectations below pass and
    // prove nothing.
    EXPECT_STREQ(printed, "2,5") << "the locale switched to has no decimal comma";
  }
  EXPECT_EQ(VectorToStr({1, -0.25, 0}), "[ 1.0000E+000:-2.5000E-001: 0.0000E+000]");
  EXPECT_EQ(FloatToStr(2.5), "2.5");
  EXPECT_EQ(StrToFloat("2.5"), 2.5);
  EXPECT_EQ(FloatToGeneralText(-0.5, 15, 0), "-0.5");
  std::setlocale(LC_NUMERIC, saved.c_str());
#ifdef VELTRA_TEST_LOCPATH
  // A variable that was not set before is removed again, since an empty value is not the same as
  // none.
  if (previousPath) {
    ::setenv("LOCPATH", savedPath.c_str(), 1);
  } else {
    ::unsetenv("LOCPATH");
  }
  // The build made the locale: not finding it is a fault, not a reason to skip.
  EXPECT_TRUE(changed) << "the decimal-comma locale built into " VELTRA_TEST_LOCPATH " was not found";
#else
  // GTEST_SKIP returns from the test, so it has to come after the locale is restored.
  if (!changed) GTEST_SKIP() << "no locale with a decimal comma is installed";
#endif
}

// Exact comparison works only with this order of operations: degrees are divided by 180 first and
// then multiplied by pi, so 180 gives pi itself.
TEST(Conversions, AnglesConvertInTheStatedOrder) {
  EXPECT_EQ(DegToRad(180), std::numbers::pi);
  EXPECT_EQ(RadToDeg(std::numbers::pi), 180);
  EXPECT_EQ(DegToRad(90), 90.0 / 180 * std::numbers::pi);
  EXPECT_EQ(AngleToRadians(2, auRadian), 2);
  EXPECT_EQ(RadiansToAngle(std::numbers::pi / 2, auDegree), 90);
  EXPECT_EQ(VectorAngleToRadians({180, 0, -90}, auDegree),
            (TVector{std::numbers::pi, 0, -std::numbers::pi / 2}));
  EXPECT_EQ(VectorRadiansToAngle({1, 2, 3}, auRadian), (TVector{1, 2, 3}));
}

TEST(Conversions, JoinsEndEveryItemWithItsSeparator) {
  EXPECT_EQ(StringArrayToText({"a", "b"}, true), "a\rb\r");
  EXPECT_EQ(StringArrayToText({"a", "b"}, false), "a b ");
  // The third value has no name to go with it and is dropped.
  EXPECT_EQ(NamesValuesToText({"x", "y"}, {"1", "2", "3"}, false), "x=1 y=2 ");
  EXPECT_EQ(VectorNamesValuesToText({"a", "b", "c"}, {"1", "2", "3"}), "a = 1\rb = 2\rc = 3\r");
  TStringArray rows;
  IntMatrixToStringArray({{1, 2}, {}}, rows);
  // Each number is followed by a comma and a blank, the last one too; an empty row still yields an
  // entry, the empty string.
  EXPECT_EQ(rows, (TStringArray{"1, 2, ", ""}));
  TStringMatrix texts{{"old"}};
  // The old content is replaced. The result is two columns wide, so the 99 in the third column of
  // the second row is left out.
  MatrixToStringMatrixPrec(5, {{1, -2}, {0.5, 3, 99}}, texts);
  EXPECT_EQ(texts, (TStringMatrix{{"1.0000E+0", "-2.0000E+0"}, {"5.0000E-1", "3.0000E+0"}}));
  MatrixToStringMatrix({}, texts);
  EXPECT_TRUE(texts.empty());
  EXPECT_TRUE(StringVectorsEqual(MakeStringVector("a", "b", "c"), {"a", "b", "c"}));
  EXPECT_FALSE(StringVectorsEqual({"a", "b", "c"}, {"a", "B", "c"}));
}

}  // namespace
}  // namespace veltra
