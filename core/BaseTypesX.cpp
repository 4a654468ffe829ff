/*
 * Widens single, double and 80-bit extended values to the double-based types, and packs a double
 * into ten extended bytes. Extended80ToDouble does the hard part: it takes the bytes apart,
 * normalises the significand and rounds to the nearest double. Vectors, tensors and bases go
 * through Widen and WidenEach, and most arrays through MapArray. The double forms only return a
 * copy.
 */
#include "BaseTypesX.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace veltra {

namespace {

constexpr int ExtendedBias = 16383;
constexpr int DoubleBias = 1023;
// An extended number stores its leading one, which a normal double leaves implied, so it has to be
// added when converting up.
constexpr std::uint64_t ExtendedIntegerBit = std::uint64_t(1) << 63;

// Shifting puts the low byte first whatever the byte order of the machine. 1.0, with exponent
// 16383 and only the integer bit set, becomes seven zero bytes, then 80, FF, 3F; for -1.0 the last
// is BF.
Extended80 PackExtended(bool negative, std::uint16_t exponent, std::uint64_t significand) {
  Extended80 e;
  for (int i = 0; i < 8; ++i) e.Bytes[i] = std::uint8_t(significand >> (8 * i));
  const std::uint16_t top = std::uint16_t(exponent | (negative ? 0x8000 : 0));
  e.Bytes[8] = std::uint8_t(top & 0xFF);
  e.Bytes[9] = std::uint8_t(top >> 8);
  return e;
}

// Both overloads stand before WidenEach because a call on a float inside a template finds only
// functions declared ahead of it.
double Widen(float v) { return v; }
double Widen(const Extended80& v) { return Extended80ToDouble(v); }

template <class T, std::size_t N>
std::array<double, N> WidenEach(const std::array<T, N>& a) {
  std::array<double, N> r{};
  for (std::size_t i = 0; i < N; ++i) r[i] = Widen(a[i]);
  return r;
}

template <class T>
TBasis WidenBasis(const std::array<std::array<T, 3>, 3>& b) {
  return TBasis{WidenEach(b[0]), WidenEach(b[1]), WidenEach(b[2])};
}

// Callers name Out themselves, since it cannot be deduced from the arguments.
template <class Out, class In, class F>
std::vector<Out> MapArray(const std::vector<In>& a, F f) {
  std::vector<Out> r;
  r.reserve(a.size());
  for (const In& x : a) r.push_back(f(x));
  return r;
}

}  // namespace

Extended80 DoubleToExtended80(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int exponent = int((bits >> 52) & 0x7FF);
  std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
  if (exponent == 0x7FF) {
    // Infinity keeps only the integer bit; a NaN keeps its payload and stays quiet or signalling.
    return PackExtended(negative, 0x7FFF, ExtendedIntegerBit | (fraction << 11));
  }
  if (exponent == 0) {
    if (fraction == 0) return PackExtended(negative, 0, 0);
    // A subnormal double is a normal extended value: shift its leading one into the integer bit.
    const int shift = std::countl_zero(fraction);
    // The smallest subnormal, 2^-1074, has fraction 1: shift is 63 and the exponent is 15361 - 52
    // = 15309, that is -1074 + 16383.
    return PackExtended(negative, std::uint16_t(1 - DoubleBias + ExtendedBias - (shift - 11)),
                        fraction << shift);
  }
  // For 1.5 the exponent 1023 becomes 16383 and the significand C000000000000000. All 52 fraction
  // bits fit, so nothing is rounded.
  return PackExtended(negative, std::uint16_t(exponent - DoubleBias + ExtendedBias),
                      ExtendedIntegerBit | (fraction << 11));
}

double Extended80ToDouble(const Extended80& value) {
  std::uint64_t significand = 0;
  for (int i = 7; i >= 0; --i) significand = (significand << 8) | value.Bytes[i];
  const unsigned top = unsigned(value.Bytes[8]) | (unsigned(value.Bytes[9]) << 8);
  const bool negative = (top & 0x8000) != 0;
  const int exponent = int(top & 0x7FFF);
  const double sign = negative ? -1.0 : 1.0;
  if (exponent == 0x7FFF) {
    if ((significand << 1) == 0) return sign * HUGE_VAL;
    // The forced quiet bit keeps the fraction non-zero even when the payload sat only in the 11
    // low bits lost here; without it the result would read as an infinity.
    const std::uint64_t nan = (negative ? std::uint64_t(1) << 63 : 0) | (std::uint64_t(0x7FF) << 52) |
                              (std::uint64_t(1) << 51) | ((significand << 1) >> 12);
    return std::bit_cast<double>(nan);
  }
  if (significand == 0) return negative ? -0.0 : 0.0;
  // value = significand * 2^e2; normalise so that the top bit of significand is set.
  int e2 = (exponent == 0 ? 1 : exponent) - ExtendedBias - 63;
  const int lz = std::countl_zero(significand);
  significand <<= lz;
  e2 -= lz;
  const int unbiased = e2 + 63;
  // Bits of the significand that do not fit a double (more for results in the subnormal range).
  int drop = 11;
  // Dropping the extra bits here makes the rounding happen once, not again in ldexp. For 2^-1074
  // drop is 63 and kept is 1.
  if (unbiased < 1 - DoubleBias) drop += (1 - DoubleBias) - unbiased;
  if (drop > 64) return negative ? -0.0 : 0.0;
  std::uint64_t kept;
  bool roundUp;
  // Shifting a 64-bit value by 64 is undefined, so this case stands apart. Exactly half the
  // smallest subnormal is a tie and goes to zero, the even neighbour.
  if (drop == 64) {
    kept = 0;
    roundUp = significand > ExtendedIntegerBit;
  } else {
    kept = significand >> drop;
    const std::uint64_t rest = significand & ((std::uint64_t(1) << drop) - 1);
    const std::uint64_t half = std::uint64_t(1) << (drop - 1);
    // Ties go to the even neighbour: 1 + 2^-53 leaves rest equal to half with kept = 2^52, and
    // comes out as 1.
    roundUp = rest > half || (rest == half && (kept & 1) != 0);
  }
  // A carry up to 2^53 needs no correction, since a double holds that value exactly.
  if (roundUp) ++kept;
  // kept has at most 54 bits, so the product is exact until it overflows to an infinity.
  return sign * std::ldexp(double(kept), e2 + drop);
}

TArray SingleArrayToArray(const TSingleArray& a) { return TArray(a.begin(), a.end()); }
TArray DoubleArrayToArray(const TDoubleArray& a) { return a; }
TArray Extended80ArrayToArray(const TExtended80MemoryArray& a) {
  return MapArray<double>(a, [](const Extended80& x) { return Extended80ToDouble(x); });
}
TInt64Array IntArrayToInt64Array(const TIntArray& a) { return TInt64Array(a.begin(), a.end()); }

TVector SingleVectorToVector(const TSingleVector& v) { return WidenEach(v); }
TVector DoubleVectorToVector(const TDoubleVector& v) { return v; }
TVector Extended80VectorToVector(const TExtended80MemoryVector& v) { return WidenEach(v); }

TBasis SingleBasisToBasis(const TSingleBasis& b) { return WidenBasis(b); }
TBasis DoubleBasisToBasis(const TDoubleBasis& b) { return b; }
TBasis Extended80BasisToBasis(const TExtended80MemoryBasis& b) { return WidenBasis(b); }

TTenzor SingleTenzorToTenzor(const TSingleTenzor& t) { return WidenEach(t); }
TTenzor DoubleTenzorToTenzor(const TDoubleTenzor& t) { return t; }
TTenzor Extended80TenzorToTenzor(const TExtended80MemoryTenzor& t) { return WidenEach(t); }

TVectorArray SingleVectorArrayToVectorArray(const TSingleVectorArray& a) {
  return MapArray<TVector>(a, SingleVectorToVector);
}
TVectorArray DoubleVectorArrayToVectorArray(const TDoubleVectorArray& a) { return a; }
TVectorArray Extended80VectorArrayToVectorArray(const TExtended80MemoryVectorArray& a) {
  return MapArray<TVector>(a, Extended80VectorToVector);
}

TBasisArray SingleBasisArrayToBasisArray(const TSingleBasisArray& a) {
  return MapArray<TBasis>(a, SingleBasisToBasis);
}
TBasisArray DoubleBasisArrayToBasisArray(const TDoubleBasisArray& a) { return a; }
TBasisArray Extended80BasisArrayToBasisArray(const TExtended80MemoryBasisArray& a) {
  return MapArray<TBasis>(a, Extended80BasisToBasis);
}

TTenzorArray SingleTenzorArrayToTenzorArray(const TSingleTenzorArray& a) {
  return MapArray<TTenzor>(a, SingleTenzorToTenzor);
}
TTenzorArray DoubleTenzorArrayToTenzorArray(const TDoubleTenzorArray& a) { return a; }
// An element beyond the double range becomes an infinity or a signed zero and does not stop the
// rest.
TTenzorArray Extended80TenzorArrayToTenzorArray(const TExtended80MemoryTenzorArray& a) {
  return MapArray<TTenzor>(a, Extended80TenzorToTenzor);
}

}  // namespace veltra
