// Colour scales, colour integers and the tint cycle of the screen.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Graphix.OGL.h"

namespace veltra {
namespace {

// Exactly representable components let the tests compare with EXPECT_EQ, and the mix matches none
// of the scale colours they expect, so a fallback cannot pass for a palette result.
constexpr TRGB Default{0.25f, 0.75f, 0.125f};

// Compares to 1e-6 because the components are stored in single precision: 0.7f differs from 0.7 by
// about 1e-8, which an exact comparison would reject.
void ExpectColor(const TRGB& actual, TFloat r, TFloat g, TFloat b) {
  EXPECT_NEAR(actual[0], r, 1e-6);
  EXPECT_NEAR(actual[1], g, 1e-6);
  EXPECT_NEAR(actual[2], b, 1e-6);
}

struct PaletteCase {
  TRGBPalett palett;
  TFloat x;
  TRGB expected;
};

// The scales are cut differently. Classic has unequal pieces with breaks at 1/3, 1/2 and 2/3,
// Advanced breaks at fifths, Iron at quarters, and Gray is one piece from 0.1 to 0.9.
TEST(PaletteColor, NamedColoursSitAtTheBreakPointsOfEachScale) {
  const PaletteCase cases[] = {
      {TRGBPalett::rpClassic, 0, {0, 0, 1}},            // blue
      {TRGBPalett::rpClassic, 1.0 / 3, {0, 1, 1}},      // cyan
      {TRGBPalett::rpClassic, 0.5, {0, 1, 0}},          // green
      {TRGBPalett::rpClassic, 2.0 / 3, {1, 1, 0}},      // yellow
      {TRGBPalett::rpClassic, 1, {1, 0, 0}},            // red
      {TRGBPalett::rpAdvanced, 0, {0, 0, 0.2f}},        // dark blue
      {TRGBPalett::rpAdvanced, 0.2, {0, 0, 1}},         // blue
      {TRGBPalett::rpAdvanced, 0.4, {0, 1, 0}},         // green
      {TRGBPalett::rpAdvanced, 0.6, {1, 1, 0}},         // yellow
      {TRGBPalett::rpAdvanced, 0.8, {1, 0, 0}},         // red
      {TRGBPalett::rpAdvanced, 1, {0.7f, 0.5f, 0.5f}},  // pale red
      {TRGBPalett::rpIron, 0, {0, 0, 0.2f}},
      {TRGBPalett::rpIron, 0.25, {0, 0, 0.5f}},
      {TRGBPalett::rpIron, 0.5, {0.5f, 0, 0.5f}},       // purple
      {TRGBPalett::rpIron, 0.75, {1, 0.5f, 0}},         // orange
      {TRGBPalett::rpIron, 1, {1, 1, 0}},               // yellow
      {TRGBPalett::rpGray, 0, {0.1f, 0.1f, 0.1f}},
      {TRGBPalett::rpGray, 1, {0.9f, 0.9f, 0.9f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "palette " << int(c.palett) << " at " << c.x);
    ExpectColor(PaletteColor(c.x, Default, c.palett), c.expected[0], c.expected[1], c.expected[2]);
  }
}

TEST(PaletteColor, MidPiecesAreLinearInTheValue) {
  // Halfway between blue and cyan, and three quarters of the way from yellow to red.
  ExpectColor(PaletteColor(1.0 / 6, Default, TRGBPalett::rpClassic), 0, 0.5, 1);
  ExpectColor(PaletteColor(2.0 / 3 + 0.25, Default, TRGBPalett::rpClassic), 1, 0.25, 0);
  // 0.9 is halfway between red (1, 0, 0) at 0.8 and pale red (0.7, 0.5, 0.5) at 1.
  ExpectColor(PaletteColor(0.9, Default, TRGBPalett::rpAdvanced), 0.85, 0.25, 0.25);
  // 0.625 is halfway between purple (0.5, 0, 0.5) at 0.5 and orange (1, 0.5, 0) at 0.75.
  ExpectColor(PaletteColor(0.625, Default, TRGBPalett::rpIron), 0.75, 0.25, 0.25);
}

TEST(PaletteColor, ValuesOutsideTheScaleGiveTheDefaultColour) {
  // The two values next to the ends lie just past the tolerance accepted below. NaN needs its own
  // case because a check of the form x < low or x > high is false for it and would let it through.
  const TFloat outside[] = {-0.001, 1.001, -2e-10, 1.0000000002, std::numeric_limits<TFloat>::quiet_NaN(),
                            std::numeric_limits<TFloat>::infinity()};
  for (const auto p : {TRGBPalett::rpClassic, TRGBPalett::rpAdvanced, TRGBPalett::rpIron, TRGBPalett::rpGray})
    for (const TFloat x : outside) {
      SCOPED_TRACE(::testing::Message() << "palette " << int(p) << " at " << x);
      EXPECT_EQ(PaletteColor(x, Default, p), Default);
    }
  // The tolerances at both ends are inside the scale.
  ExpectColor(PaletteColor(-1e-10, Default, TRGBPalett::rpClassic), 0, 0, 1);
  ExpectColor(PaletteColor(1.0000000001, Default, TRGBPalett::rpClassic), 1, 0, 0);
}

TEST(PaletteColor, AnUnknownPaletteGivesTheDefaultColour) {
  // The value 0.5 is well inside the scale, so the default colour can come from nothing but the
  // palette number.
  EXPECT_EQ(PaletteColor(0.5, Default, static_cast<TRGBPalett>(4)), Default);
  EXPECT_EQ(PaletteColor(0.5, Default, static_cast<TRGBPalett>(-1)), Default);
}

TEST(ValuesToRGBArray, MapsEachValueThroughTheScale) {
  // The stale entry shows that the output array is replaced and not appended to.
  TRGBArray colors{{9, 9, 9}};
  // Each value is placed at (value - 10) / 10, giving 0, 0.5, 1 and 1.5. The last is past the end
  // of the scale and takes the default colour.
  ValuesToRGBArray({10, 15, 20, 25}, 10, 20, 10, Default, TRGBPalett::rpClassic, false, colors);
  ASSERT_EQ(colors.size(), 4u);
  ExpectColor(colors[0], 0, 0, 1);
  ExpectColor(colors[1], 0, 1, 0);
  ExpectColor(colors[2], 1, 0, 0);
  EXPECT_EQ(colors[3], Default);
}

TEST(ValuesToRGBArray, ZeroRangeColoursOnlyTheMinimum) {
  TRGBArray colors;
  // With a range of 0, plain division would give 0 / 0 = NaN for the value 3 and so the default
  // colour. Blue shows that a value equal to the minimum still sits at the bottom of the scale.
  ValuesToRGBArray({3, 4}, 3, 3, 0, Default, TRGBPalett::rpClassic, false, colors);
  ASSERT_EQ(colors.size(), 2u);
  ExpectColor(colors[0], 0, 0, 1);
  EXPECT_EQ(colors[1], Default);
}

TEST(ValuesToRGBArray, EmptyValuesEmptyTheColours) {
  TRGBArray colors{{1, 1, 1}};
  ValuesToRGBArray({}, 0, 1, 1, Default, TRGBPalett::rpGray, true, colors);
  EXPECT_TRUE(colors.empty());
}

TEST(ValuesToRGBArray, NaNRangeGivesTheDefaultColour) {
  TRGBArray colors;
  // Minimum and maximum are valid here and the range alone is NaN. Even the value equal to the
  // minimum then loses its scale colour.
  ValuesToRGBArray({0, 1}, 0, 1, std::numeric_limits<TFloat>::quiet_NaN(), Default, TRGBPalett::rpClassic, true,
                   colors);
  ASSERT_EQ(colors.size(), 2u);
  EXPECT_EQ(colors[0], Default);
  EXPECT_EQ(colors[1], Default);
}

TEST(ValuesToRGBArray, RoundingKeepsLargeRangesIntact) {
  // Rounding to 15 places must not go through a 64-bit integer: 1e6 * 1e15 is far beyond its range.
  const TArray values{-5e5, 0, 2.5e5, 5e5};
  TRGBArray rounded, plain;
  ValuesToRGBArray(values, -5e5, 5e5, 1e6, Default, TRGBPalett::rpClassic, true, rounded);
  ValuesToRGBArray(values, -5e5, 5e5, 1e6, Default, TRGBPalett::rpClassic, false, plain);
  ASSERT_EQ(rounded.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) ExpectColor(rounded[i], plain[i][0], plain[i][1], plain[i][2]);
  // (0 + 5e5) / 1e6 = 0.5 is green. This fixed value is needed because the loop above would also
  // pass if both arrays were wrong in the same way.
  ExpectColor(rounded[1], 0, 1, 0);
}

TEST(ColorIntegers, RedSitsInTheLowByteAndHalvesRoundToEven) {
  EXPECT_EQ(RGBToColor({1, 1, 1}), 16777215);
  EXPECT_EQ(RGBToColor({0.5f, 0, 0}), 128);  // 127.5 rounds to the even 128
  EXPECT_EQ(RGBToColor({0, 0, 1}), 255 * 65536);
  EXPECT_EQ(RGBToColor({0, 1, 0}), 255 * 256);
  // The largest component, 3, divides all three: (1, 1/3, 0) becomes 255 and 85.
  EXPECT_EQ(NormalizedRGBToColor({3, 1, 0}), 255 + 256 * 85);
  EXPECT_EQ(NormalizedRGBToColor({0.5f, 0, 0}), 128);  // nothing above 1: unchanged
  EXPECT_EQ(NormalizedRGBToColor(RGBPinkBright), 255 + 256 * 85 + 65536 * 255);
}

// The editor's colours are colours the setters take: every component in 0..1, the tints of a full
// component with a third of another as before (3, 1, 0 was the same swatch as 1, 1/3, 0).
TEST(StandardColors, EveryEntryLiesWithinZeroToOneAndKeepsItsSwatch) {
  for (std::size_t i = 0; i < StandardColors.size(); ++i) {
    SCOPED_TRACE(i);
    for (float component : StandardColors[i]) {
      EXPECT_GE(component, 0);
      EXPECT_LE(component, 1);
    }
    const auto c = NormalizedRGBToColor(StandardColors[i]);
    EXPECT_GE(c, 0);
    EXPECT_LE(c, 0xFFFFFF);
  }
  // These checks depend on the positions in the table, so inserting or reordering entries breaks
  // them.
  EXPECT_EQ(StandardColors[1], StandardColors[6]);
  EXPECT_EQ(RGBToColor(StandardColors[16]), 255 + 256 * 85);
  EXPECT_EQ(RGBToColor(StandardColors[27]), 85 + 256 * 255 + 65536 * 255);
}

TEST(NextCyclicColor, GivesTheSevenTintsInTurnAndWraps) {
  // The index lives for the whole run, so start from wherever it stands.
  const TRGB first = NextCyclicColor();
  // Finds where the shared index stood. The search needs the tints to be distinct, since a
  // repeated one could match too early and shift the expected sequence.
  std::size_t k = 0;
  while (k < CyclicColors.size() && CyclicColors[k] != first) ++k;
  ASSERT_LT(k, CyclicColors.size());
  // Two full rounds, 14 calls, pass the wrap from the last tint to the first at least once from
  // any starting position.
  for (int i = 1; i <= 2 * CyclicColorCount; ++i) EXPECT_EQ(NextCyclicColor(), CyclicColors[(k + i) % 7]) << i;
  EXPECT_EQ(DefaultFocusedColor(), RGBRed);
}

}  // namespace
}  // namespace veltra
