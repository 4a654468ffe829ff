#pragma once
// The elasticity basis of the spherical regions: displacement fields that solve the equilibrium
// equations of an isotropic solid without body forces, and their strains.
//
// Every field of the basis has one of two separable forms in (r, phi, theta), built on an
// associated Legendre function P = P[n, M](cos theta) with Q = P/s, Q2 = P/s^2, its theta-derivative
// T and Ts = T/s (s = sin theta, x = cos theta):
//   spheroidal: u = r^p (A P f, B M Q h, C T f)
//   toroidal:   u = r^p (0, B T h, C M Q f)
// with f a sine or cosine of M phi and h = f'/M, so that h' = -M f. For M = 0, f = 1 and h = 0.
// The strains of both forms are derived once here; second theta-derivatives of P come from
// Legendre's equation, so only P, Q, Q2, T and Ts are needed. On the polar axis Q2 and Ts of an
// order-1 function are infinite while the strains are not: the strains take them through the
// combinations U = Ts - x Q2 and V = x Ts - M^2 Q2, which the terms give finite (for M = 1 from
// P''[n], since P[n, 1] = s P'[n]). Q2 and Ts alone enter only the fields whose B and C differ,
// which have no order-1 member.

#include "BaseTypes.h"

namespace veltra {

struct TLegendreTerms {
  int n = 0, M = 0;
  TFloat x = 0;  // cos theta
  TFloat P = 0, Q = 0, Q2 = 0, T = 0, Ts = 0;
  TFloat U = 0, V = 0;  // Ts - x Q2 and x Ts - M^2 Q2
};

enum class TSphericalForm { Spheroidal, Toroidal };

struct TSphericalField {
  TSphericalForm form = TSphericalForm::Spheroidal;
  int p = 0;                 // power of r
  TFloat A = 0, B = 0, C = 0;
  TFloat f = 1, h = 0;       // angle factors at phi
};

// The material ratios of the basis; lambda + mu = 0 makes them infinite, as the formulas do.
struct TElasticRatios {
  TFloat a1, a2, a3, a4, a5;
  TElasticRatios(TFloat lambda, TFloat mu);
};

// P[n, M](x), its quotient by s and by s^2.
struct TLegendreTriple {
  double P = 0, Pds = 0, Pds2 = 0;
};
TLegendreTriple LegendreTriple(int n, int M, TFloat x, TFloat s);

// The terms of degree n and order 0 at x = cos theta, s = sin theta, from the polynomial and its
// derivative; of order M >= 1 from P[n, M] and P[n+1, M], and for M = 1 also P[n, 2] (pn2), whose
// quotient by s^2 is P''[n].
TLegendreTerms LegendreTermsM0(int n, TFloat x, TFloat s);
TLegendreTerms LegendreTermsM(int n, int M, TFloat x, TFloat s, const TLegendreTriple& pn, const TLegendreTriple& pn1,
                              const TLegendreTriple& pn2);

TVector SphericalFieldDisplacement(const TSphericalField& field, const TLegendreTerms& t, TFloat rp);
// rp1 is r^(p-1).
TTenzor SphericalFieldStrain(const TSphericalField& field, const TLegendreTerms& t, TFloat rp1);

}  // namespace veltra
