/*
 * Stateless numeric helpers, followed by the functions that word or throw a refused value. The
 * equation solvers set their outputs to NaN before they test anything, so a false return leaves no
 * stale roots behind. CubicRoots hands a vanishing leading coefficient to QuadraticRoots, which in
 * turn drops to the linear case, and ArrayDeviation chains DivideArrayByNonZero and AbsArray. The
 * Raise functions test nothing themselves: the Require templates of the header check first and
 * call them only on failure.
 */
#include "ScalarMath.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "Conversions.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"

namespace veltra {

TFloat KroneckerDelta(TFloat X) { return X == 0 ? 1.0 : 0.0; }

TFloat Heaviside(TFloat X) {
  // NaN fails every comparison, so without this test it would come out as 0.
  if (std::isnan(X)) return NaN;
  return X >= 0 ? 1.0 : 0.0;
}

// One exponential serves both results. For X = 710 it overflows to infinity, its reciprocal is 0,
// and both outputs are infinite.
void SinhCosh(TFloat X, TFloat& SinhX, TFloat& CoshX) {
  const TFloat e = std::exp(X);
  const TFloat r = 1 / e;
  SinhX = (e - r) * 0.5;
  CoshX = (e + r) * 0.5;
}

void VectorSinCos(const TVector& V, TVector& SinV, TVector& CosV) {
  for (int k = 0; k < 3; ++k) {
    const TFloat a = V[k];
    SinV[k] = std::sin(a);
    CosV[k] = std::cos(a);
  }
}

void AbsArray(TArray& A) {
  for (TFloat& x : A) x = std::fabs(x);
}

// Where B holds 0 the element of D stays undivided; arrays of different length leave D untouched.
bool DivideArrayByNonZero(const TArray& B, TArray& D) {
  if (B.size() != D.size()) return false;
  for (std::size_t i = 0; i < D.size(); ++i)
    if (B[i] != 0) D[i] = D[i] / B[i];
  return true;
}

bool ArrayDeviation(const TArray& A, const TArray& B, TArray& D, bool Absolute, bool Relative) {
  if (A.size() != B.size()) {
    D.clear();
    return false;
  }
  // A separate result lets D be the same array as A or B.
  TArray result(A.size());
  for (std::size_t i = 0; i < A.size(); ++i) result[i] = B[i] - A[i];
  // Dividing comes before AbsArray, as a negative B would otherwise bring the sign back. With A =
  // 8 and B = 10 the deviation is 0.2; with A = 3 and B = 0 it stays -3.
  if (Relative) DivideArrayByNonZero(B, result);
  if (Absolute) AbsArray(result);
  D = std::move(result);
  return true;
}

TFloat Determinant2(TFloat a, TFloat b, TFloat c, TFloat d) { return a * d - b * c; }

bool Cramer2x2(TFloat a11, TFloat a12, TFloat a21, TFloat a22, TFloat b1, TFloat b2, TFloat& x1,
               TFloat& x2) {
  x1 = NaN;
  x2 = NaN;
  const TFloat det = Determinant2(a11, a12, a21, a22);
  if (det == 0) return false;
  x1 = (b1 * a22 - a12 * b2) / det;
  x2 = (a11 * b2 - b1 * a21) / det;
  return true;
}

bool QuadraticRoots(TFloat a, TFloat b, TFloat c, TFloat& x1, TFloat& x2) {
  x1 = NaN;
  x2 = NaN;
  if (a != 0) {
    const TFloat disc = b * b - a * 4 * c;
    if (!(disc >= 0)) return false;  // also a NaN discriminant
    const TFloat s = std::sqrt(disc);
    x1 = (-b + s) * (0.5 / a);
    x2 = (-b - s) * (0.5 / a);
    return true;
  }
  // Neither a nor b is left, so there is no single x to return, even when c is 0 too.
  if (b == 0) return false;
  x1 = -c / b;
  x2 = x1;
  return true;
}

bool CubicRoots(TFloat a3, TFloat a2, TFloat a1, TFloat a0, TFloat Eps, TFloat& x1, TFloat& x2,
                TFloat& x3) {
  x1 = NaN;
  x2 = NaN;
  x3 = NaN;
  if (a3 == 0) {
    const bool found = QuadraticRoots(a2, a1, a0, x1, x2);
    x3 = x2;
    return found;
  }
  const TFloat p = a2 / a3;
  const TFloat q = a1 / a3;
  const TFloat s = a0 / a3;
  // Substituting x = y - p/3 removes the square term; Q and R describe the reduced cubic, and the
  // sign of D = Q^3 - R^2 tells the cases apart.
  const TFloat Q = (p * p - 3 * q) / 9;
  const TFloat R = (((p * p) * 2) * p - (p * 9) * q + s * 27) / 54;
  TFloat D = (Q * Q) * Q - R * R;
  // A slightly negative discriminant is a double root spoilt by rounding.
  if (D < 0 && std::fabs(D / a3) <= Eps) D = 0;
  const TFloat third = p / 3;
  // Three distinct real roots, by the trigonometric formula. For x^3 - 6x^2 + 11x - 6, Q = 1/3 and
  // R = 0, so t is 30 degrees and the roots come out as 1, 3, 2.
  if (D > 0) {
    constexpr TFloat TwoPiBy3 = 2.0943951023931957;
    const TFloat m = -2 * std::sqrt(Q);
    // Rounding can push the quotient an ulp past 1 although D > 0 says it lies inside.
    const TFloat c = std::clamp(R / std::sqrt(Q * Q * Q), -1.0, 1.0);
    const TFloat t = std::acos(c) / 3;
    x1 = m * std::cos(t) - third;
    x2 = m * std::cos(t + TwoPiBy3) - third;
    x3 = m * std::cos(t - TwoPiBy3) - third;
    return true;
  }
  // A simple root in x1 and a double one in x2 and x3. For x^3 - 3x + 2, R = 1 gives -2, 1, 1.
  if (D == 0) {
    if (R > 0) {
      const TFloat c = std::pow(R, 1.0 / 3.0);
      x1 = -2 * c - third;
      x2 = c - third;
    } else {
      const TFloat c = std::sqrt(Q);
      x1 = 2 * c - third;
      x2 = -c - third;
    }
    x3 = x2;
    return true;
  }
  return false;
}

TFloat MaxAbs(TFloat A, TFloat B) {
  const TFloat a = std::fabs(A);
  const TFloat b = std::fabs(B);
  return a > b ? a : b;
}

void SortDescending3(TFloat& A, TFloat& B, TFloat& C) {
  // The first step brings the largest value into A. Both strict tests fail when B and C tie above
  // A, hence the third branch: 1, 2, 2 becomes 2, 1, 2 and the last line finishes it.
  if (B > A && B > C)
    std::swap(A, B);
  else if (C > A && C > B)
    std::swap(A, C);
  else if (B == C && B > A)
    std::swap(A, B);
  if (C > B) std::swap(B, C);
}

// N below 2, negative values included, gives 1; from 171 on the result is infinite.
TFloat Factorial(int N) {
  TFloat result = 1;
  for (int k = 2; k <= N; ++k) result *= k;
  return result;
}

int CalculateScalarField(const TScalarField& Field, const TVectorArray& Points, TArray& Values) {
  Values.resize(Points.size());
  for (std::size_t i = 0; i < Points.size(); ++i) Values[i] = Field(Points[i]);
  return static_cast<int>(Points.size());
}

int CalculateVectorField(const TVectorField& Field, const TVectorArray& Points,
                         TVectorArray& Values) {
  Values.resize(Points.size());
  for (std::size_t i = 0; i < Points.size(); ++i) Values[i] = Field(Points[i]);
  return static_cast<int>(Points.size());
}

// The first argument is the reference, so order matters: (4, 5) gives 0.25, (5, 4) gives 0.2.
TFloat RelativeDifference(TFloat a, TFloat b) { return std::abs((a - b) / a); }

void RaiseNotFinite(std::string_view property, std::string_view object) {
  throw EConvertError(NotFiniteText(property, object));
}

std::string RangeRefusalText(TFloat value, TFloat low, bool lowIncluded, TFloat high, std::string_view property,
                           std::string_view object) {
  if (!std::isfinite(value)) return NotFiniteText(property, object);
  const bool aboveLow = lowIncluded ? value >= low : value > low;
  // The upper bound is excluded even when lowIncluded is set: 5 is refused for the range 0 to 5.
  if (aboveLow && value < high) return {};
  const std::string subject = Quoted(property) + " of " + Quoted(object);
  // With an infinite high only the low bound can have failed, so the text names that one alone.
  if (std::isfinite(high)) return subject + " is not between " + FloatToStr(low) + " and " + FloatToStr(high) + ".";
  return subject + (lowIncluded ? " is below " : " is not above ") + FloatToStr(low) + ".";
}

void RaiseOutOfRange(std::string_view property, std::string_view object, double lo, double hi) {
  throw ERangeError(OutOfRangeText(property, object, lo, hi));
}

void RaiseNotPositive(std::string_view property, std::string_view object) {
  throw ERangeError(NotPositiveText(property, object));
}

void RaiseAbove(std::string_view lowProperty, std::string_view highProperty, std::string_view object) {
  throw ERangeError(AboveText(lowProperty, highProperty, object));
}

}  // namespace veltra
