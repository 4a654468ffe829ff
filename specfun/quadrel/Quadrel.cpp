#include "Quadrel.h"

#include <cmath>
#include <cstdint>
#include <limits>

// The AMOS routines (double-precision complex form), Fortran calling convention: every argument by
// reference, INTEGER is 32 bits wide.
extern "C" {
void zairy_(const double* zr, const double* zi, const int32_t* id, const int32_t* kode, double* air,
            double* aii, int32_t* nz, int32_t* ierr);
void zbesj_(const double* zr, const double* zi, const double* fnu, const int32_t* kode,
            const int32_t* n, double* cyr, double* cyi, int32_t* nz, int32_t* ierr);
void zbesy_(const double* zr, const double* zi, const double* fnu, const int32_t* kode,
            const int32_t* n, double* cyr, double* cyi, int32_t* nz, double* cwrkr, double* cwrki,
            int32_t* ierr);
void zbesi_(const double* zr, const double* zi, const double* fnu, const int32_t* kode,
            const int32_t* n, double* cyr, double* cyi, int32_t* nz, int32_t* ierr);
void zbesk_(const double* zr, const double* zi, const double* fnu, const int32_t* kode,
            const int32_t* n, double* cyr, double* cyi, int32_t* nz, int32_t* ierr);
void zbesh_(const double* zr, const double* zi, const double* fnu, const int32_t* kode,
            const int32_t* m, const int32_t* n, double* cyr, double* cyi, int32_t* nz,
            int32_t* ierr);
}

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double ZeroImaginary = 0.0;
constexpr int32_t Unscaled = 1;  // KODE
constexpr int32_t OneMember = 1; // N

// AMOS flags 3 for |z| or nu large enough to lose half the digits, and its values are still good;
// every other non-zero flag means no value (or, for 4, a poor one) was computed. The output is local
// and preset to NaN, so a failed call can never hand back a value of an earlier call.
double Checked(double value, int32_t ierr) {
  return (ierr == 0 || ierr == 3) ? value : NaN;
}

enum class TBesselKind { J, Y, I, K, H1, H2 };

double Bessel(TBesselKind kind, const double* nu_x) {
  const double nu = nu_x[0];
  const double x = nu_x[1];
  // AMOS answers J(NaN) = 0 with NZ = 1: NaN never reaches it.
  if (std::isnan(nu) || std::isnan(x)) return NaN;
  double cyr = NaN;
  double cyi = NaN;
  int32_t nz = 0;
  int32_t ierr = 0;
  switch (kind) {
    case TBesselKind::J:
      zbesj_(&x, &ZeroImaginary, &nu, &Unscaled, &OneMember, &cyr, &cyi, &nz, &ierr);
      break;
    case TBesselKind::Y: {
      double cwrkr = 0.0;
      double cwrki = 0.0;
      zbesy_(&x, &ZeroImaginary, &nu, &Unscaled, &OneMember, &cyr, &cyi, &nz, &cwrkr, &cwrki, &ierr);
      break;
    }
    case TBesselKind::I:
      zbesi_(&x, &ZeroImaginary, &nu, &Unscaled, &OneMember, &cyr, &cyi, &nz, &ierr);
      break;
    case TBesselKind::K:
      zbesk_(&x, &ZeroImaginary, &nu, &Unscaled, &OneMember, &cyr, &cyi, &nz, &ierr);
      break;
    case TBesselKind::H1:
    case TBesselKind::H2: {
      const int32_t m = kind == TBesselKind::H1 ? 1 : 2;
      zbesh_(&x, &ZeroImaginary, &nu, &Unscaled, &m, &OneMember, &cyr, &cyi, &nz, &ierr);
      break;
    }
  }
  return Checked(cyr, ierr);
}

double Airy(int32_t id, const double* px) {
  const double x = *px;
  if (std::isnan(x)) return NaN;
  double air = NaN;
  double aii = NaN;
  int32_t nz = 0;
  int32_t ierr = 0;
  zairy_(&x, &ZeroImaginary, &id, &Unscaled, &air, &aii, &nz, &ierr);
  return Checked(air, ierr);
}

}  // namespace

extern "C" {

double FAIRY(const double* x) { return Airy(0, x); }
double FDAIRY(const double* x) { return Airy(1, x); }

double FBJNU(const double* nu_x) { return Bessel(TBesselKind::J, nu_x); }
double FBYNU(const double* nu_x) { return Bessel(TBesselKind::Y, nu_x); }
double FBINU(const double* nu_x) { return Bessel(TBesselKind::I, nu_x); }
double FBKNU(const double* nu_x) { return Bessel(TBesselKind::K, nu_x); }
double FBH1NU(const double* nu_x) { return Bessel(TBesselKind::H1, nu_x); }
double FBH2NU(const double* nu_x) { return Bessel(TBesselKind::H2, nu_x); }

}
