/* Harmonex: Bessel functions of real order with their quotients and derivatives, Legendre
   polynomials and associated Legendre functions. Plain C interface of libharmonex.so, which loads
   libquadrel.so for the Bessel values.

   Associated Legendre functions carry no (-1)^m phase: P_l^m(x) = (1-x^2)^(m/2) d^m/dx^m P_l(x).
   Degrees and orders outside n >= 0, l >= 0, 0 <= m <= l, degrees above
   HARMONEX_LEGENDRE_MAX_DEGREE, and NaN arguments, give NaN.

   The library is not promised to be re-entrant: call it from one thread at a time. */
#ifndef VELTRA_HARMONEX_H
#define VELTRA_HARMONEX_H

#include <stdint.h>

#if defined(HARMONEX_BUILDING)
#define HARMONEX_API __attribute__((visibility("default")))
#else
#define HARMONEX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Bessel values. Y is minus infinity and K plus infinity at x = 0 (either zero). */
HARMONEX_API double BesJ0(double x);
HARMONEX_API double BesJ1(double x);
HARMONEX_API double BesJnu(double nu, double x);
HARMONEX_API double BesY0(double x);
HARMONEX_API double BesY1(double x);
HARMONEX_API double BesYnu(double nu, double x);
HARMONEX_API double BesI0(double x);
HARMONEX_API double BesI1(double x);
HARMONEX_API double BesInu(double nu, double x);
HARMONEX_API double BesK0(double x);
HARMONEX_API double BesK1(double x);
HARMONEX_API double BesKnu(double nu, double x);

/* v / x for a J or I value v the caller already has, with the limit of the quotient at x = 0. */
HARMONEX_API double BJ1dx(double x, double v);
HARMONEX_API double BI1dx(double x, double v);
HARMONEX_API double BJnudx(double nu, double x, double v);
HARMONEX_API double BInudx(double nu, double x, double v);

/* First derivatives d/dx. */
HARMONEX_API double dBJ0(double x);
HARMONEX_API double dBJ1(double x);
HARMONEX_API double dBJnu(double nu, double x);
HARMONEX_API double dBY0(double x);
HARMONEX_API double dBY1(double x);
HARMONEX_API double dBYnu(double nu, double x);
HARMONEX_API double dBI0(double x);
HARMONEX_API double dBI1(double x);
HARMONEX_API double dBInu(double nu, double x);
HARMONEX_API double dBK0(double x);
HARMONEX_API double dBK1(double x);
HARMONEX_API double dBKnu(double nu, double x);

/* Highest degree (n, l) the Legendre exports compute. The recurrences cost one step per degree, so
   a degree typed into a formula could otherwise keep a call busy for seconds; above this degree
   every Legendre export returns NaN at once (the procedures set all their results to NaN). */
#define HARMONEX_LEGENDRE_MAX_DEGREE 100000

/* Legendre polynomial P_n(x) and its first and second derivatives. */
HARMONEX_API double LegPn(int32_t n, double x);
HARMONEX_API double dLegPn(int32_t n, double x);
HARMONEX_API double d2LegPn(int32_t n, double x);

/* Associated Legendre function P_l^m(x), its derivative and P_l^m(x)/sqrt(1-x^2). */
HARMONEX_API double LegPnm(int32_t l, int32_t m, double x);
HARMONEX_API double dLegPnm(int32_t l, int32_t m, double x);
HARMONEX_API double LegPnmDSqrtX(int32_t l, int32_t m, double x);

/* p = P_l^m(x), pds = p/s, pds2 = p/s^2 with s = sqrt(1-x^2) given by the caller; at s = 0 the
   quotients take the limits (infinite where the function does not vanish). */
HARMONEX_API void LegPnmDSqrtX1(int32_t l, int32_t m, double x, double s, double* p, double* pds);
HARMONEX_API void LegPnmDSqrtX2(int32_t l, int32_t m, double x, double s, double* p, double* pds,
                                double* pds2);

#ifdef __cplusplus
}
#endif

#endif
