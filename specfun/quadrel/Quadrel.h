/* Quadrel: Bessel functions of real order and Airy functions at a real argument, computed by the
   AMOS routines for a complex argument. Plain C interface of libquadrel.so.

   Each export evaluates one function value at z = (x, 0) without scaling and returns its real part.
   When AMOS computes nothing (order below 0, z = 0 for Y, K and H, overflow, an argument beyond
   its range) or an argument is NaN, the result is NaN.

   The library is not promised to be re-entrant: call it from one thread at a time. */
#ifndef VELTRA_QUADREL_H
#define VELTRA_QUADREL_H

#if defined(QUADREL_BUILDING)
#define QUADREL_API __attribute__((visibility("default")))
#else
#define QUADREL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Input of the Bessel exports, passed by address. */
typedef struct TBesselArgument {
  double nu; /* order */
  double x;  /* argument */
} TBesselArgument;

/* Ai(x) and Ai'(x); `x` points to one double. */
QUADREL_API double FAIRY(const double* x);
QUADREL_API double FDAIRY(const double* x);

/* `nu_x` points to two doubles {nu, x} (a TBesselArgument). */
QUADREL_API double FBJNU(const double* nu_x);
QUADREL_API double FBYNU(const double* nu_x);
QUADREL_API double FBINU(const double* nu_x);
QUADREL_API double FBKNU(const double* nu_x);
QUADREL_API double FBH1NU(const double* nu_x);
QUADREL_API double FBH2NU(const double* nu_x);

#ifdef __cplusplus
}
#endif

#endif
