#include "BaseTypesX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace veltra {
namespace {

// On this machine long double is the x87 80-bit format: an independent reference for the
// software conversions.
constexpr bool HasX87LongDouble = std::numeric_limits<long double>::digits == 64;

Extended80 FromLongDouble(long double v) {
  Extended80 e;
  std::memcpy(e.Bytes.data(), &v, 10);
  return e;
}

TEST(BaseTypesX, Extended80OfDoublesMatchesTheHardwareFormat) {
  if (!HasX87LongDouble) GTEST_SKIP() << "no x87 long double to compare with";
  const double values[] = {0.0, -0.0, 1.5, -2.5, 0.1, 1e308, -1e-308,
                           std::numeric_limits<double>::denorm_min(), -3 * std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(), HUGE_VAL, -HUGE_VAL};
  for (double d : values) EXPECT_EQ(DoubleToExtended80(d), FromLongDouble(d)) << d;
  EXPECT_EQ(DoubleToExtended80(1.5).Bytes, (std::array<std::uint8_t, 10>{0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}));
  EXPECT_TRUE(std::isnan(Extended80ToDouble(DoubleToExtended80(NaN))));
}

TEST(BaseTypesX, Extended80RoundsToTheNearestDoubleLikeTheHardware) {
  if (!HasX87LongDouble) GTEST_SKIP() << "no x87 long double to compare with";
  std::mt19937_64 random(12345);
  // Random significands over the whole exponent range of double and beyond it, so that
  // rounding, subnormal results, underflow to zero and overflow to infinity all occur.
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t significand = random() | (std::uint64_t(1) << 63);
    const int exponent = int(random() % 2400) - 1200;
    long double v = std::ldexp((long double)significand, exponent - 63);
    if (random() & 1) v = -v;
    const double expected = double(v);
    const double got = Extended80ToDouble(FromLongDouble(v));
    ASSERT_EQ(std::memcmp(&got, &expected, sizeof(double)), 0) << "exponent " << exponent << " got " << got
                                                              << " expected " << expected;
  }
  // Ties: exactly half way between two doubles rounds to the even one.
  const long double tie = 1.0L + std::ldexp(1.0L, -53);
  EXPECT_EQ(Extended80ToDouble(FromLongDouble(tie)), 1.0);
  const long double tieUp = 1.0L + 3 * std::ldexp(1.0L, -53);
  EXPECT_EQ(Extended80ToDouble(FromLongDouble(tieUp)), 1.0 + std::ldexp(1.0, -51));
}

TEST(BaseTypesX, ConversionsWidenEachElement) {
  // A Single holding 0.1 becomes the double nearest that Single, not 0.1.
  EXPECT_EQ(SingleArrayToArray({0.1f})[0], 0.100000001490116119384765625);
  EXPECT_NE(SingleVectorToVector({0.1f, 0, 0})[0], 0.1);
  EXPECT_EQ(Extended80ArrayToArray({DoubleToExtended80(1.5)}), TArray{1.5});
  EXPECT_TRUE(SingleVectorArrayToVectorArray({}).empty());
  EXPECT_EQ(IntArrayToInt64Array({-1, 2}), (TInt64Array{-1, 2}));
  const TSingleBasis b{{{1, 2, 3}, {4, 5, 6}, {7, 8, 0.5f}}};
  EXPECT_EQ(SingleBasisToBasis(b)[1][2], 6.0);
  EXPECT_EQ(SingleBasisToBasis(b)[2][2], 0.5);
  TExtended80MemoryTenzor t;
  for (int i = 0; i < 9; ++i) t[i] = DoubleToExtended80(i - 4.25);
  EXPECT_EQ(Extended80TenzorToTenzor(t)[8], 3.75);
  EXPECT_EQ(Extended80TenzorArrayToTenzorArray({t, t}).size(), 2u);
}

}  // namespace
}  // namespace veltra
