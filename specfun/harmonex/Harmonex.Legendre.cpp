#include "Harmonex.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Real power as the functions below need it: x^0 = 1, 0^y = 0 for y > 0, integral exponents by
// repeated squaring, anything else through exp and ln. A negative base with a fractional exponent
// has no real value and gives NaN.
double Power(double base, double exponent) {
  if (exponent == 0.0) return 1.0;
  if (base == 0.0 && exponent > 0.0) return 0.0;
  if (exponent == std::trunc(exponent) && std::fabs(exponent) <= 2147483647.0) {
    int64_t n = static_cast<int64_t>(exponent);
    const bool reciprocal = n < 0;
    if (reciprocal) n = -n;
    double result = 1.0;
    double factor = base;
    while (n != 0) {
      if (n & 1) result *= factor;
      n >>= 1;
      if (n != 0) factor *= factor;
    }
    return reciprocal ? 1.0 / result : result;
  }
  if (base < 0.0) return NaN;
  return std::exp(exponent * std::log(base));
}

// Sign of an infinite limit at |x| = 1: positive when `even` or x > 0.
inline double SignedInfinity(bool even, double x) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  return (even || x > 0.0) ? infinity : -infinity;
}

inline bool DegreeInLimits(int32_t n) { return n >= 0 && n <= HARMONEX_LEGENDRE_MAX_DEGREE; }
inline bool AssociatedInLimits(int32_t l, int32_t m) { return DegreeInLimits(l) && m >= 0 && m <= l; }

// G = d^m/dx^m P_l(x) and its derivative G', by the upward recurrence in the degree at fixed order
// m. Summing the monomials of the polynomial part instead cancels catastrophically from degree
// about 25 on; the recurrence stays accurate to the full degree range of a double.
struct TDerivativePair {
  double G;
  double dG;
};

TDerivativePair MthDerivative(int32_t l, int32_t m, double x) {
  double g = 1.0;  // (2m-1)!!
  // Past m of about 150 the double factorial overflows; stop there rather than run on for a huge m.
  for (int64_t k = 1; k <= m && std::isfinite(g); ++k) g *= 2.0 * static_cast<double>(k) - 1.0;
  if (l == m) return {g, 0.0};
  const double mm = m;
  // Degree m+1.
  double gPrev = g;
  double dgPrev = 0.0;
  double gCur = (2.0 * mm + 1.0) * x * g;
  double dgCur = (2.0 * mm + 1.0) * g;
  for (int64_t k = int64_t{m} + 2; k <= l; ++k) {
    const double kk = static_cast<double>(k);
    const double a = 2.0 * kk - 1.0;
    const double b = kk + mm - 1.0;
    const double c = kk - mm;
    const double gNext = (a * x * gCur - b * gPrev) / c;
    const double dgNext = (a * (gCur + x * dgCur) - b * dgPrev) / c;
    gPrev = gCur;
    dgPrev = dgCur;
    gCur = gNext;
    dgCur = dgNext;
  }
  return {gCur, dgCur};
}

// One forward pass over k = 0..n carrying P_k, P'_k and P''_k together; the values are those of the
// three separate recurrences (each step uses the previous P or P' exactly as they do).
struct TLegendreValues {
  double P;
  double D;
  double S;
};

TLegendreValues LegendreUpTo(int32_t n, double x) {
  // (p1, p2) = P_{k-2}, P_{k-1} at the top of step k; likewise D and S.
  double p1 = x, p2 = (1.5 * x) * x - 0.5;
  double d1 = 1.0, d2 = 3.0 * x;
  double s1 = 0.0, s2 = 3.0;
  if (n == 0) return {1.0, 0.0, 0.0};
  if (n == 1) return {p1, d1, s1};
  for (int64_t k = 3; k <= n; ++k) {
    const double kk = static_cast<double>(k);
    const double a = 2.0 * kk - 1.0;
    const double b = kk - 1.0;
    const double p = (a * x * p2 - b * p1) / kk;
    const double d = (a * (p2 + x * d2) - b * d1) / kk;
    const double s = k == 3 ? 15.0 * x : (a * (2.0 * d2 + x * s2) - b * s1) / kk;
    p1 = p2, p2 = p;
    d1 = d2, d2 = d;
    s1 = s2, s2 = s;
  }
  return {p2, d2, s2};
}

}  // namespace

extern "C" {

double LegPn(int32_t n, double x) {
  if (!DegreeInLimits(n) || std::isnan(x)) return NaN;
  return LegendreUpTo(n, x).P;
}

double dLegPn(int32_t n, double x) {
  if (!DegreeInLimits(n) || std::isnan(x)) return NaN;
  return LegendreUpTo(n, x).D;
}

double d2LegPn(int32_t n, double x) {
  if (!DegreeInLimits(n) || std::isnan(x)) return NaN;
  return LegendreUpTo(n, x).S;
}

double LegPnm(int32_t l, int32_t m, double x) {
  if (!AssociatedInLimits(l, m) || std::isnan(x)) return NaN;
  const double g = MthDerivative(l, m, x).G;
  return Power(1.0 - x * x, 0.5 * m) * g;
}

double dLegPnm(int32_t l, int32_t m, double x) {
  if (!AssociatedInLimits(l, m) || std::isnan(x)) return NaN;
  if (m == 1 && std::fabs(x) == 1.0) return -SignedInfinity(l % 2 == 0, x);
  const TDerivativePair d = MthDerivative(l, m, x);
  if (m == 0) return d.dG;
  const double w = 1.0 - x * x;
  return Power(w, 0.5 * m) * d.dG - x * m * Power(w, 0.5 * m - 1.0) * d.G;
}

double LegPnmDSqrtX(int32_t l, int32_t m, double x) {
  if (!AssociatedInLimits(l, m) || std::isnan(x)) return NaN;
  if (m == 0 && std::fabs(x) == 1.0) return SignedInfinity(l % 2 == 0, x);
  const double g = MthDerivative(l, m, x).G;
  return Power(1.0 - x * x, (m - 1.0) / 2.0) * g;
}

void LegPnmDSqrtX1(int32_t l, int32_t m, double x, double s, double* p, double* pds) {
  if (!AssociatedInLimits(l, m) || std::isnan(x) || std::isnan(s)) {
    *p = NaN;
    *pds = NaN;
    return;
  }
  if (m == 0 && s == 0.0) {
    *pds = SignedInfinity(l % 2 == 0, x);
    *p = LegPnm(l, 0, x);
    return;
  }
  const double g = MthDerivative(l, m, x).G;
  *pds = Power(s, m - 1.0) * g;
  *p = *pds * s;
}

void LegPnmDSqrtX2(int32_t l, int32_t m, double x, double s, double* p, double* pds, double* pds2) {
  if (!AssociatedInLimits(l, m) || std::isnan(x) || std::isnan(s)) {
    *p = NaN;
    *pds = NaN;
    *pds2 = NaN;
    return;
  }
  if (m <= 1 && s == 0.0) {
    *pds2 = SignedInfinity((l + m) % 2 == 0, x);
    LegPnmDSqrtX1(l, m, x, s, p, pds);
    return;
  }
  const double g = MthDerivative(l, m, x).G;
  *pds2 = Power(s, m - 2.0) * g;
  *pds = *pds2 * s;
  *p = *pds * s;
}

}
