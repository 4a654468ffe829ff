#include "Harmonex.h"
#include "Quadrel.h"

#include <limits>

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// One Quadrel call with the record {order, argument} on the stack.
inline double Call(double (*function)(const double*), double nu, double x) {
  // Quadrel reads nu_x[0] and nu_x[1] from the one address, so the order must come first and the
  // argument directly after it.
  const TBesselArgument argument{nu, x};
  return function(&argument.nu);
}

// v/x and its limit at x = 0 for a function of order nu that behaves like x^nu there.
inline double QuotientNu(double nu, double x, double v) {
  // Both zeros enter here and v is ignored. A NaN order fails both comparisons and so gives
  // Infinity.
  if (x == 0.0) {
    if (nu == 1.0) return 0.5;
    if (nu > 1.0) return 0.0;
    return Infinity;
  }
  return v / x;
}

inline double Quotient1(double x, double v) { return x == 0.0 ? 0.5 : v / x; }

}  // namespace

extern "C" {

double BesJ0(double x) { return Call(FBJNU, 0.0, x); }
double BesJ1(double x) { return Call(FBJNU, 1.0, x); }
double BesJnu(double nu, double x) { return Call(FBJNU, nu, x); }

double BesY0(double x) { return x == 0.0 ? -Infinity : Call(FBYNU, 0.0, x); }
double BesY1(double x) { return x == 0.0 ? -Infinity : Call(FBYNU, 1.0, x); }
// Tested before the call because Quadrel gives NaN at zero; any order, even a negative one,
// therefore yields -Infinity here.
double BesYnu(double nu, double x) { return x == 0.0 ? -Infinity : Call(FBYNU, nu, x); }

double BesI0(double x) { return Call(FBINU, 0.0, x); }
double BesI1(double x) { return Call(FBINU, 1.0, x); }
double BesInu(double nu, double x) { return Call(FBINU, nu, x); }

double BesK0(double x) { return x == 0.0 ? Infinity : Call(FBKNU, 0.0, x); }
double BesK1(double x) { return x == 0.0 ? Infinity : Call(FBKNU, 1.0, x); }
double BesKnu(double nu, double x) { return x == 0.0 ? Infinity : Call(FBKNU, nu, x); }

double BJ1dx(double x, double v) { return Quotient1(x, v); }
double BI1dx(double x, double v) { return Quotient1(x, v); }
double BJnudx(double nu, double x, double v) { return QuotientNu(nu, x, v); }
double BInudx(double nu, double x, double v) { return QuotientNu(nu, x, v); }

// The derivatives call the value exports one at a time, in the order their formulas name them.

double dBJ0(double x) { return -BesJ1(x); }

double dBJ1(double x) {
  const double j0 = BesJ0(x);
  const double j1 = BesJ1(x);
  return j0 - BJ1dx(x, j1);
}

double dBJnu(double nu, double x) {
  // At x = 0 the general formula would compute 0 * Infinity, which is NaN.
  if (nu == 0.0) return -BesJ1(x);
  const double jnu = BesJnu(nu, x);
  const double jnext = BesJnu(nu + 1.0, x);
  return nu * BJnudx(nu, x, jnu) - jnext;
}

double dBY0(double x) { return -BesY1(x); }

double dBY1(double x) {
  const double y0 = BesY0(x);
  const double y1 = BesY1(x);
  // At +0 this is -Infinity + Infinity, NaN; at -0 the quotient turns positive and the result is
  // -Infinity.
  return y0 - y1 / x;
}

double dBYnu(double nu, double x) {
  const double ynu = BesYnu(nu, x);
  const double ynext = BesYnu(nu + 1.0, x);
  return (nu / x) * ynu - ynext;
}

double dBI0(double x) { return BesI1(x); }

double dBI1(double x) {
  const double i0 = BesI0(x);
  const double i1 = BesI1(x);
  return i0 - BI1dx(x, i1);
}

double dBInu(double nu, double x) {
  if (nu == 0.0) return BesI1(x);
  const double inu = BesInu(nu, x);
  const double inext = BesInu(nu + 1.0, x);
  // For nu = 1 at x = 0: 1 * 0.5 + 0 = 0.5.
  return nu * BInudx(nu, x, inu) + inext;
}

double dBK0(double x) { return -BesK1(x); }

double dBK1(double x) {
  const double k0 = BesK0(x);
  const double k1 = BesK1(x);
  return -k0 - k1 / x;
}

double dBKnu(double nu, double x) {
  const double knu = BesKnu(nu, x);
  const double knext = BesKnu(nu + 1.0, x);
  return (nu / x) * knu - knext;
}

}
