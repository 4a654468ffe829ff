#pragma once
// Scalar mathematics shared by the library and the formula language: the delta and step functions,
// the factorial, sinh and cosh from one exponential, a 2x2 solver, the real roots of quadratic and
// cubic equations, sorting of three values and sampling of fields at many points.
//
// The program runs without floating-point traps: where an operation would have faulted, the result
// is the IEEE one (NaN or an infinity) and callers that must stop test it.

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include "BaseTypes.h"

namespace veltra {

using TScalarField = std::function<TFloat(const TVector& point)>;
using TVectorField = std::function<TVector(const TVector& point)>;

// 1 when X is zero (also -0.0), else 0; NaN gives 0.
TFloat KroneckerDelta(TFloat X);
// 1 when X >= 0, else 0; NaN gives NaN, so that a caller testing the result sees the fault.
TFloat Heaviside(TFloat X);
void SinhCosh(TFloat X, TFloat& SinhX, TFloat& CoshX);
void VectorSinCos(const TVector& V, TVector& SinV, TVector& CosV);

void AbsArray(TArray& A);
bool DivideArrayByNonZero(const TArray& B, TArray& D);
bool ArrayDeviation(const TArray& A, const TArray& B, TArray& D, bool Absolute, bool Relative);

TFloat Determinant2(TFloat a, TFloat b, TFloat c, TFloat d);
bool Cramer2x2(TFloat a11, TFloat a12, TFloat a21, TFloat a22, TFloat b1, TFloat b2, TFloat& x1,
               TFloat& x2);
bool QuadraticRoots(TFloat a, TFloat b, TFloat c, TFloat& x1, TFloat& x2);
// Real roots only: False (all three NaN) when two roots are complex. The roots are not sorted.
bool CubicRoots(TFloat a3, TFloat a2, TFloat a1, TFloat a0, TFloat Eps, TFloat& x1, TFloat& x2,
                TFloat& x3);

TFloat MaxAbs(TFloat A, TFloat B);
void SortDescending3(TFloat& A, TFloat& B, TFloat& C);
TFloat Factorial(int N);

int CalculateScalarField(const TScalarField& Field, const TVectorArray& Points, TArray& Values);
int CalculateVectorField(const TVectorField& Field, const TVectorArray& Points,
                         TVectorArray& Values);

// |(a - b) / a|; the callers test a against zero first.
TFloat RelativeDifference(TFloat a, TFloat b);

// Every number of value, a number or a container of numbers (nested to any depth), is neither NaN
// nor infinite.
template <class T>
bool AllFinite(const T& value) {
  if constexpr (std::is_arithmetic_v<T>) {
    return std::isfinite(value);
  } else {
    return std::all_of(std::begin(value), std::end(value), [](const auto& v) { return AllFinite(v); });
  }
}

// Raises EConvertError ("PROPERTY" of "OBJECT" is not a finite number.) unless every number of value
// is finite: a setter the inspector calls refuses NaN and the infinities before it changes anything,
// and the inspector shows why.
[[noreturn]] void RaiseNotFinite(std::string_view property, std::string_view object);
template <class T>
void RequireFinite(const T& value, std::string_view property, std::string_view object) {
  if (!AllFinite(value)) RaiseNotFinite(property, object);
}

// Why a number cannot stand where it must lie above low (at low too, when lowIncluded) and below
// high (an infinite high bounds nothing), naming the property and its object: "" when it can. NaN
// and the infinities never can. The texts: "PROPERTY" of "OBJECT" is not a finite number. / is not
// above LOW. / is below LOW. / is not between LOW and HIGH.
std::string RangeRefusalText(TFloat value, TFloat low, bool lowIncluded, TFloat high, std::string_view property,
                           std::string_view object);

// Every number of value, a number or a container of numbers, lies in lo..hi; NaN lies nowhere.
template <class T>
bool AllWithin(const T& value, double lo, double hi) {
  if constexpr (std::is_arithmetic_v<T>) {
    return double(value) >= lo && double(value) <= hi;
  } else {
    return std::all_of(std::begin(value), std::end(value), [&](const auto& v) { return AllWithin(v, lo, hi); });
  }
}

// Raises ERangeError ("PROPERTY" of "OBJECT" is out of range (LO..HI).) unless every number of value
// lies in lo..hi: a count the drawing must allocate for, an opacity, a colour or a point to be drawn
// is refused before anything changes, as RequireFinite refuses NaN.
[[noreturn]] void RaiseOutOfRange(std::string_view property, std::string_view object, double lo, double hi);
template <class T>
void RequireWithin(const T& value, double lo, double hi, std::string_view property, std::string_view object) {
  if (!AllWithin(value, lo, hi)) RaiseOutOfRange(property, object, lo, hi);
}

// Raises ERangeError ("PROPERTY" of "OBJECT" is not a positive number.) unless value > 0: a length
// that sizes a shape.
[[noreturn]] void RaiseNotPositive(std::string_view property, std::string_view object);
inline void RequirePositive(double value, std::string_view property, std::string_view object) {
  if (!(value > 0)) RaiseNotPositive(property, object);
}

// Raises ERangeError ("LOWPROPERTY" of "OBJECT" is above "HIGHPROPERTY".) when low > high: a scale
// from low to high would run backwards.
[[noreturn]] void RaiseAbove(std::string_view lowProperty, std::string_view highProperty, std::string_view object);
inline void RequireNotAbove(double low, double high, std::string_view lowProperty, std::string_view highProperty,
                            std::string_view object) {
  if (low > high) RaiseAbove(lowProperty, highProperty, object);
}

}  // namespace veltra
