/*
 * Supplies the displacement and strain fields of an isotropic elastic solid in spherical
 * coordinates (r, phi, theta), with their display texts and classes. A field is a power of r times
 * Legendre terms in theta times a factor in phi, weighted by constants A, B and C. ForEachUField
 * walks the selected families in one fixed order and hands each field with its Legendre terms to a
 * visitor. The displacement and strain methods are two such visitors, so equal positions in their
 * results belong to the same basis function. The text tables and the class switch use the family
 * numbers of that walk, so a change to a family has to be made in all of them.
 */
#include "FCR.Spherical.Elasticity.h"

#include <cmath>
#include <vector>

#include "FCR.Spherical.h"
#include "Harmonex.h"
#include "Physics.Materials.h"
#include "VectorMath.h"

namespace veltra {

// All five follow from a2: a1 = 2 - a2, a3 = 3 + a2, a4 = 1 + a2 and a5 = 2 + a2. With lambda = mu
// they are 1, 1, 4, 2 and 3. The sum lambda + mu must not be zero.
TElasticRatios::TElasticRatios(TFloat lambda, TFloat mu)
    : a1(2 * lambda / (lambda + mu)),
      a2(2 * mu / (lambda + mu)),
      a3((3 * lambda + 5 * mu) / (lambda + mu)),
      a4((lambda + 3 * mu) / (lambda + mu)),
      a5(2 * (lambda + 2 * mu) / (lambda + mu)) {}

// Gets P[n, M](x) with its quotients by s and by s^2 in one library call. Dividing P by s here
// instead would give 0/0 on the axis, where s = sin(theta) is 0.
TLegendreTriple LegendreTriple(int n, int M, TFloat x, TFloat s) {
  TLegendreTriple t;
  ::LegPnmDSqrtX2(n, M, x, s, &t.P, &t.Pds, &t.Pds2);
  return t;
}

// Order 0 needs only P and its derivative. Q and Q2 keep their defaults, since the field formulas
// take them only with a factor M, and without Q2 the combinations U and V reduce to Ts and x Ts.
TLegendreTerms LegendreTermsM0(int n, TFloat x, TFloat s) {
  TLegendreTerms t;
  t.n = n;
  t.x = x;
  t.P = ::LegPn(n, x);
  const TFloat dp = ::dLegPn(n, x);
  // d/dtheta P(cos theta) = -s P'; its quotient by s stays finite on the axis.
  t.T = -s * dp;
  t.Ts = -dp;
  t.U = t.Ts;
  t.V = x * t.Ts;
  return t;
}

// Terms of order M >= 1: T = dP/dtheta, Ts = T/s, U = Ts - x Q2 and V = x Ts - M^2 Q2, where Q =
// P/s and Q2 = P/s^2. For n = M = 1, P = s and P[2, 1] = 3 x s give T = 3 x - 2 x = x. The triple
// pn2 has to be P[n, 2] when M is 1 and is not read for other orders.
TLegendreTerms LegendreTermsM(int n, int M, TFloat x, TFloat s, const TLegendreTriple& pn, const TLegendreTriple& pn1,
                              const TLegendreTriple& pn2) {
  TLegendreTerms t;
  t.n = n;
  t.M = M;
  t.x = x;
  t.P = pn.P;
  t.Q = pn.Pds;
  t.Q2 = pn.Pds2;
  // (n - M + 1) P[n+1, M] - (n + 1) x P[n, M] = s^2 dP/dx turns into the theta-derivative over s.
  t.T = (n - M + 1) * pn1.Pds - (n + 1) * x * pn.Pds;
  t.Ts = (n - M + 1) * pn1.Pds2 - (n + 1) * x * pn.Pds2;
  if (M == 1) {
    // With P = s P'[n]: Ts - x Q2 = -s P''[n] and x Ts - Q2 = x (Ts - x Q2) - P, both free of the
    // 1/s that Ts and Q2 carry and cancel.
    t.U = -s * pn2.Pds2;
    // For n = 2, P = 3 x s and P'' = 3, so U = -3 s and V = -3 x s - 3 x s = -6 x s, without a
    // division by s.
    t.V = x * t.U - t.P;
  } else {
    // From order 2 on, P falls at least as s^2 towards the axis, so Ts and Q2 stay finite there
    // and can be combined directly.
    t.U = t.Ts - x * t.Q2;
    t.V = x * t.Ts - M * M * t.Q2;
  }
  return t;
}

// Here rp is r^p. For M >= 1, f is the factor in phi and h its phi-derivative divided by M, so sin
// goes with cos and cos with -sin; for order 0 both are constants. A toroidal field has no radial
// part, and its phi and theta components exchange the roles of T and M Q.
TVector SphericalFieldDisplacement(const TSphericalField& u, const TLegendreTerms& t, TFloat rp) {
  if (u.form == TSphericalForm::Toroidal) return {0, rp * u.B * t.T * u.h, rp * u.C * t.M * t.Q * u.f};
  return {rp * u.A * t.P * u.f, rp * u.B * t.M * t.Q * u.h, rp * u.C * t.T * u.f};
}

// Here rp1 is r^(p-1), one power below the displacement, since strain is a derivative by r or a
// quotient by r. Only the diagonal and the lower triangle are filled, at index 3 * row + column in
// the order r, phi, theta, and mirrored at the end. The shear entries are tensor components, hence
// their factor 1/2.
TTenzor SphericalFieldStrain(const TSphericalField& u, const TLegendreTerms& t, TFloat rp1) {
  const TFloat M = t.M, M2 = M * M, p1 = u.p - 1, nn = t.n * (t.n + 1.0);
  // Legendre's equation: d2P/dtheta2 = -x T/s - n(n+1) P + M^2 P/s^2.
  const TFloat dT = -t.V - nn * t.P;
  // What a field with B != C adds to the combinations; every order-1 field has B = C, so the
  // quotients that are infinite on the axis never enter a product there.
  auto skew = [&](TFloat term) { return u.B == u.C ? 0.0 : (u.C - u.B) * term; };
  TTenzor e{};
  TFloat& rr = e[0];
  TFloat& ff = e[4];
  TFloat& tt = e[8];
  TFloat& rf = e[3];
  TFloat& rt = e[6];
  TFloat& ft = e[7];
  if (u.form == TSphericalForm::Toroidal) {
    // Without a radial displacement rr stays zero, and with B = C the phi and theta entries are
    // opposite, so such a field does not change the volume.
    ff = rp1 * M * u.f * (skew(t.Ts) - u.C * t.U);
    tt = rp1 * u.C * M * u.f * t.U;
    // Both radial shears carry p - 1 and vanish for p = 1, the power of the rigid rotations.
    rf = 0.5 * rp1 * u.B * p1 * t.T * u.h;
    rt = 0.5 * rp1 * u.C * p1 * M * t.Q * u.f;
    ft = 0.5 * rp1 * u.h * (skew(M2 * t.Q2) - 2 * u.B * t.V - u.B * nn * t.P);
  } else {
    rr = rp1 * u.A * u.p * t.P * u.f;
    ff = rp1 * u.f * (u.A * t.P + u.C * t.V + skew(M2 * t.Q2));
    tt = rp1 * u.f * (u.A * t.P + u.C * dT);
    // Without an azimuthal order h is zero; the products are skipped so that an infinite quotient
    // on the axis does not turn them into NaN.
    if (t.M != 0) {
      rf = 0.5 * rp1 * M * u.h * t.Q * (u.A + u.B * p1);
      ft = 0.5 * rp1 * M * u.h * (2 * u.B * t.U + skew(t.Ts));
    }
    // For a translation, p = 0 and A = B = C = 1, so A + C (p - 1) = 1 - 1 = 0 and the shear
    // vanishes, as it does in rf.
    rt = 0.5 * rp1 * u.f * t.T * (u.A + u.C * p1);
  }
  SymmetrizeTenzorFromLower(e);
  return e;
}

namespace {

// The fields of the basis in their order, each with its Legendre terms; rigid ones are marked so
// that their strain is written as exact zeros.
template <class F>
void ForEachUField(const TFCRFunctionData& data, const TVector& local, const TElasticRatios& a, TFloat lambda,
                   TFloat mu, F visit) {
  // The selected special fields come first, by number; then, for each degree n from 2 to N,
  // families 1 to 4, followed by families 5 to 16 for each m in turn. A visitor that returns false
  // ends the whole walk at once.
  const TFloat phi = local[1], theta = local[2];
  const TFloat x = std::cos(theta), s = std::sin(theta), sp = std::sin(phi), cp = std::cos(phi);
  const TFCRFunctionNumbers np = data.NonPeriodicNumbers(), p = data.PeriodicNumbers();
  using F_ = TSphericalForm;
  const auto S = F_::Spheroidal, T = F_::Toroidal;

  // Degree 0 and 1 terms in closed form; 1/s is the limit of the library's quotients on the axis.
  TLegendreTerms t0;
  // The fields of degree 0 are purely radial with B = C = 0, so P is the only term that has to be
  // set.
  t0.P = 1;
  TLegendreTerms z1;  // P[1](x)
  z1.n = 1, z1.x = x, z1.P = x, z1.T = -s, z1.Ts = -1, z1.U = -1, z1.V = -x;
  TLegendreTerms w1;  // P[1, 1](x) = s; Ts - x Q2 = 0 and x Ts - Q2 = -s exactly
  w1.n = 1, w1.M = 1, w1.x = x, w1.P = s, w1.Q = 1, w1.Q2 = 1 / s, w1.T = x, w1.Ts = x / s, w1.U = 0, w1.V = -s;

  // The entries point to the local terms above, and their fields depend on phi and the material,
  // so the table is valid for this one call only.
  struct TSpecial {
    const TLegendreTerms* terms;
    TSphericalField field;
    bool rigid;
  };
  // A row reads form, p, A, B, C, f, h, and its position is the family number. Rows 8 to 10 are
  // the periodic families 1, 3 and 4 at n = 1, scaled to A = 1; rows 11 to 18 are families 7, 8
  // and 11 to 16 at n = 1. Family 7, for example, gives A = (1 + 1)(1 - a2) and B = C = 1 + a3,
  // which is row 11. Starting the periodic part at degree 1 would therefore repeat these fields.
  const TSpecial specials[19] = {
      {&w1, {S, 0, 1, 1, 1, cp, -sp}, true},
      {&w1, {S, 0, 1, 1, 1, sp, cp}, true},
      {&z1, {S, 0, 1, 0, 1, 1, 0}, true},
      {&z1, {T, 1, 0, 1, 0, 1, -1}, true},
      {&w1, {T, 1, 0, 1, 1, sp, cp}, true},
      {&w1, {T, 1, 0, 1, 1, cp, -sp}, true},
      {&t0, {S, 1, 1, 0, 0, 1, 0}, false},
      {&t0, {S, -2, 1, 0, 0, 1, 0}, false},
      {&z1, {S, 2, 1, 0, (2 * lambda + 3 * mu) / (lambda - mu), 1, 0}, false},
      {&z1, {S, -1, 1, 0, 0.5 * (lambda + 3 * mu) / (lambda + 2 * mu), 1, 0}, false},
      {&z1, {S, -3, 1, 0, -0.5, 1, 0}, false},
      {&w1, {S, 2, 2 * (1 - a.a2), 1 + a.a3, 1 + a.a3, sp, cp}, false},
      {&w1, {S, 2, 2 * (1 - a.a2), 1 + a.a3, 1 + a.a3, cp, -sp}, false},
      {&w1, {S, -3, 2, -1, -1, sp, cp}, false},
      {&w1, {S, -3, 2, -1, -1, cp, -sp}, false},
      {&w1, {S, -1, 1 + a.a4, a.a5 - 1, a.a5 - 1, sp, cp}, false},
      {&w1, {S, -1, 1 + a.a4, a.a5 - 1, a.a5 - 1, cp, -sp}, false},
      {&w1, {T, -2, 0, 2, 2, sp, cp}, false},
      {&w1, {T, -2, 0, 2, 2, -cp, sp}, false},
  };
  for (int j = 0; j < 19; ++j)
    if (Has(np, j)) {
      const TSpecial& e = specials[j];
      if (!visit(e.field, *e.terms, e.rigid)) return;
    }

  const int N = TSphericalRegion::Degree(data), g = TSphericalRegion::PhiPeriod(data);
  // The two flags spare the Legendre calls of a group in which nothing is selected: any0 stands
  // for the order-0 families, any1 for those with m >= 1.
  bool any0 = false, any1 = false;
  for (int j = 1; j <= 4; ++j) any0 = any0 || Has(p, j);
  for (int j = 5; j <= 16; ++j) any1 = any1 || Has(p, j);
  if (N < 2 || !(any0 || any1)) return;
  // P[n, M] for M = g m of the current degree and of the next one; both grow as the degree does.
  std::vector<TLegendreTriple> cur, next;
  // The integer division gives the largest m with g m <= 2, so g must be at least 1. With g = 3
  // the list is empty for degree 2 and gets its first entry, P[3, 3], from the swap at the end of
  // that pass.
  if (any1)
    for (int m = 1; m <= 2 / g; ++m) cur.push_back(LegendreTriple(2, g * m, x, s));
  for (int n = 2; n <= N; ++n) {
    if (any0) {
      const TLegendreTerms t = LegendreTermsM0(n, x, s);
      // Order-0 fields have f = 1 and h = 0, hence no phi component. TFloat(n) and n + 1.0 are
      // there because braces do not accept the narrowing of a variable int to a floating value.
      const TSphericalField m0[4] = {{S, n + 1, (n + 1) * (n - 2 + a.a1), 0, n + 5 - a.a1, 1, 0},
                                     {S, n - 1, TFloat(n), 0, 1, 1, 0},
                                     {S, -n, n * (n + 3 - a.a1), 0, 4 - n - a.a1, 1, 0},
                                     {S, -n - 2, -(n + 1.0), 0, 1, 1, 0}};
      for (int j = 1; j <= 4; ++j)
        if (Has(p, j) && !visit(m0[j - 1], t, false)) return;
    }
    if (!any1) continue;
    next.clear();
    // This list can be one entry longer than cur. The current degree uses its first n / g entries,
    // the next degree all of them.
    for (int m = 1; m <= (n + 1) / g; ++m) next.push_back(LegendreTriple(n + 1, g * m, x, s));
    for (int m = 1; m <= n / g; ++m) {
      const int M = g * m;
      // Order 1 occurs only with g = 1, where P[n, 2] is the next entry (n >= 2).
      const TLegendreTerms t = LegendreTermsM(n, M, x, s, cur[m - 1], next[m - 1], M == 1 ? cur[1] : cur[m - 1]);
      const TFloat sn = std::sin(M * phi), cs = std::cos(M * phi);
      // The tangential constants B = C of families 7 and 8, 13 and 14, 9 and 10, 15 and 16, in
      // this order. For n = 2 and lambda = mu they are 2 + 4 = 6, 3 - 2 = 1, 14 and 6.
      const TFloat b7 = n + a.a3, b13 = a.a5 - n, c9 = 2 * (2 * n + 3), c15 = 2 * (2 * n - 1);
      // Families come in pairs, the odd number with f = sin and the even one with the same field
      // turned in phi. Each row keeps B = C; at order 1 an unequal pair would bring the infinite
      // quotients Ts and Q2 into the strain on the axis.
      const TSphericalField m1[12] = {
          {S, n - 1, TFloat(n), 1, 1, sn, cs},
          {S, n - 1, TFloat(n), 1, 1, cs, -sn},
          {S, n + 1, (n + 1) * (n - a.a2), b7, b7, sn, cs},
          {S, n + 1, (n + 1) * (n - a.a2), b7, b7, cs, -sn},
          {T, n, 0, c9, c9, sn, cs},
          {T, n, 0, c9, c9, -cs, sn},
          {S, -n - 2, n + 1.0, -1, -1, sn, cs},
          {S, -n - 2, n + 1.0, -1, -1, cs, -sn},
          {S, -n, n * (n + a.a4), b13, b13, sn, cs},
          {S, -n, n * (n + a.a4), b13, b13, cs, -sn},
          {T, -n - 1, 0, c15, c15, sn, cs},
          {T, -n - 1, 0, c15, c15, -cs, sn},
      };
      for (int j = 5; j <= 16; ++j)
        if (Has(p, j) && !visit(m1[j - 5], t, false)) return;
    }
    // The triples of degree n + 1 become the current ones, so each is computed once, and the old
    // list is cleared and refilled in the next pass.
    cur.swap(next);
  }
}

// r^k for the powers the basis uses, 0^k = +infinity for k < 0.
TFloat Power(TFloat r, int k) { return std::pow(r, k); }

}  // namespace

// Writes the values into consecutive places from findex on and returns how many were written; a
// negative findex writes nothing. The walk ends as soon as the run is full, which spares the
// Legendre work of the remaining degrees.
int TSphericalRegion::DisplacementBasisValues(const TFCRFunctionData& data, int findex, const TVector& local,
                                              TVectorArray& values) {
  if (findex < 0) return 0;
  const TIsotropicSolid* material = IsotropicMaterial();
  const TFloat lambda = material->Lambda(), mu = material->Mu(), r = local[0];
  TBoundedRun<TVectorArray> put{values, static_cast<std::size_t>(findex)};
  ForEachUField(data, local, TElasticRatios(lambda, mu), lambda, mu,
                [&](const TSphericalField& f, const TLegendreTerms& t, bool) {
                  put(SphericalFieldDisplacement(f, t, Power(r, f.p)));
                  return !put.Full();
                });
  return put.Written();
}

int TSphericalRegion::StrainBasisValues(const TFCRFunctionData& data, int findex, const TVector& local,
                                        TTenzorArray& values) {
  if (findex < 0) return 0;
  const TIsotropicSolid* material = IsotropicMaterial();
  const TFloat lambda = material->Lambda(), mu = material->Mu(), r = local[0];
  TBoundedRun<TTenzorArray> put{values, static_cast<std::size_t>(findex)};
  ForEachUField(data, local, TElasticRatios(lambda, mu), lambda, mu,
                [&](const TSphericalField& f, const TLegendreTerms& t, bool rigid) {
                  // At r = 0 a translation would multiply r^(-1), which is infinite, by a factor
                  // of zero and give NaN. Exact zeros avoid this and also any rounding residue at
                  // other points.
                  put(rigid ? TTenzor{} : SphericalFieldStrain(f, t, Power(r, f.p - 1)));
                  return !put.Full();
                });
  return put.Written();
}

// --- texts and classes ---

namespace {

// Indexed by the family number itself, in the row order of the specials table; the ratios a1 to a5
// are written out in lambda and mu.
const char* const SpecialTexts[19] = {
    "[ 0]= [cos(phi)sin(theta) : -sin(phi) : cos(phi)cos(theta)]",
    "[ 1]= [sin(phi)sin(theta) :  cos(phi) : sin(phi)cos(theta)]",
    "[ 2]= [cos(theta) : 0 : -sin(theta)]",
    "[ 3]= [0 :  r sin(theta) : 0]",
    "[ 4]= [0 :  r cos(phi)cos(theta) : r sin(phi)]",
    "[ 5]= [0 : -r sin(phi)cos(theta) : r cos(phi)]",
    "[ 6]= [r : 0 : 0]",
    "[ 7]= [1/r^2 : 0 : 0]",
    "[ 8]= [r^2 cos(theta) : 0 : -(2 lambda + 3 mu)/(lambda - mu) r^2 sin(theta)]",
    "[ 9]= [cos(theta)/r : 0 : -1/2 (lambda + 3 mu)/(lambda + 2 mu) sin(theta)/r]",
    "[10]= [cos(theta)/r^3 : 0 : 1/2 sin(theta)/r^3]",
    "[11]= r^( 2) [sin(phi)sin(theta) : cos(phi) : sin(phi)cos(theta)] [ 2(1 - 2 mu/(lambda + mu)): 1+(3 lambda + 5 mu)/(lambda + mu): 1+(3 lambda + 5 mu)/(lambda + mu)]",
    "[12]= r^( 2) [cos(phi)sin(theta) :-sin(phi) : cos(phi)cos(theta)] [ 2(1 - 2 mu/(lambda + mu)): 1+(3 lambda + 5 mu)/(lambda + mu): 1+(3 lambda + 5 mu)/(lambda + mu)]",
    "[13]= r^(-3) [sin(phi)sin(theta) : cos(phi) : sin(phi)cos(theta)] [ 2:-1:-1]",
    "[14]= r^(-3) [cos(phi)sin(theta) :-sin(phi) : cos(phi)cos(theta)] [ 2:-1:-1]",
    "[15]= r^(-1) [sin(phi)sin(theta) : cos(phi) : sin(phi)cos(theta)] [ 1+(lambda + 3 mu)/(lambda + mu):-1+(2(lambda + 2 mu))/(lambda+mu):-1+(2(lambda + 2 mu))/(lambda+mu)]",
    "[16]= r^(-1) [cos(phi)sin(theta) :-sin(phi) : cos(phi)cos(theta)] [ 1+(lambda + 3 mu)/(lambda + mu):-1+(2(lambda + 2 mu))/(lambda+mu):-1+(2(lambda + 2 mu))/(lambda+mu)]",
    "[17]= r^(-2) [ 0: cos(phi)cos(theta) : sin(phi)] [ 0: 2: 2]",
    "[18]= r^(-2) [ 0: sin(phi)cos(theta) :-cos(phi)] [ 0: 2: 2]",
};

// Periodic families count from 1, so the text of family k is at index k - 1.
const char* const PeriodicTexts[16] = {
    "[n,0, 1]= r^( n+1) [ (n + 1)(n - 2 + 2 lambda/(lambda + mu)) P[n](cos(theta)): 0 :-(n + 5 - 2 lambda/(lambda + mu))  D(P[n])(cos(theta)) sin(theta)]",
    "[n,0, 2]= r^( n-1) [                                         P[n](cos(theta)): 0 :                                  -D(P[n])(cos(theta)) sin(theta)]",
    "[n,0, 3]= r^(-n  ) [      n (n + 3 - 2 lambda/(lambda + mu)) P[n](cos(theta)): 0 :-(-n + 4 - 2 lambda/(lambda + mu)) D(P[n])(cos(theta)) sin(theta)]",
    "[n,0, 4]= r^(-n-2) [                                -(n + 1) P[n](cos(theta)): 0 :                                  -D(P[n])(cos(theta)) sin(theta)]",
    "[n,m, 5]= r^( n-1) [ sin(m g phi) : cos(m g phi) : sin(m g phi)] [ n P[n,g m](cos(theta)): m g P[n,g m](cos(theta))/sin(theta) : ((n-m g+1)P[n+1,g m](cos(theta))-(n+1) cos(theta) P[n,g m](cos(theta)))/sin(theta)]",
    "[n,m, 6]= r^( n-1) [ cos(m g phi) :-sin(m g phi) : cos(m g phi)] [ n P[n,g m](cos(theta)): m g P[n,g m](cos(theta))/sin(theta) : ((n-m g+1)P[n+1,g m](cos(theta))-(n+1) cos(theta) P[n,g m](cos(theta)))/sin(theta)]",
    "[n,m, 7]= r^( n+1) [ sin(m g phi) : cos(m g phi) : sin(m g phi)] [ (n+1)(n - 2 mu/(lambda+mu) ) P[n,g m](cos(theta)): m (n + (3 lambda + 5 mu)/(lambda+mu)) P[n,g m](cos(theta))/sin(theta) : (3 lambda + 5 mu)/(lambda+mu))((n-m g+1)P[n+1,g m](cos(theta))-(n+1) cos(theta) P[n,g m](cos(theta)))/sin(theta)]",
    "[n,m, 8]= r^( n+1) [ cos(m g phi) :-sin(m g phi) : cos(m g phi)] [ (n+1)(n - 2 mu/(lambda+mu) ) P[n,g m](cos(theta)): m (n + (3 lambda + 5 mu)/(lambda+mu)) P[n,g m](cos(theta))/sin(theta) : (3 lambda + 5 mu)/(lambda+mu))((n-m g+1)P[n+1,g m](cos(theta))-(n+1) cos(theta) P[n,g m](cos(theta)))/sin(theta)]",
    "[n,m, 9]= r^( n  ) [ 0 : cos(m g phi) : sin(m g phi)] [ 0 : 2 (2 n + 3)((n-m g+1)P[n+1,g m](cos(theta))-(n+1) cos(theta) P[n,g m](cos(theta)))/sin(theta) : 2 (2 n + 3) m g P[n,g m](cos(theta))/sin(theta)]",
    "[n,m,10]= r^( n  ) [ 0 : sin(m g phi) :-cos(m g phi)] [ 0 : 2 (2 n + 3)((n-m g+1)P[n+1,g m](cos(theta))-(n+1) cos(theta) P[n,g m](cos(theta)))/sin(theta) : 2 (2 n + 3) m g P[n,g m](cos(theta))/sin(theta)]",
    "[n,m,11]= r^(-n-2) [ sin(m g phi) : cos(m g phi) : sin(m g phi)] [ (n+1) P[n,g m](cos(theta)): -m g P[n,g m](cos(theta))/sin(theta) : -((n-m g+1)P[n+1,g m](cos(theta))-(n+1) cos(theta) P[n,g m](cos(theta)))/sin(theta)]",
    "[n,m,12]= r^(-n-2) [ cos(m g phi) :-sin(m g phi) : cos(m g phi)] [ (n+1) P[n,g m](cos(theta)): -m g P[n,g m](cos(theta))/sin(theta) : -((n-m g+1)P[n+1,g m](cos(theta))-(n+1) cos(theta) P[n,g m](cos(theta)))/sin(theta)]",
    "[n,m,13]= r^(-n  ) [ sin(m g phi) : cos(m g phi) : sin(m g phi)] [ n (n + (lambda + 3 mu)/(lambda+mu) ) P[n,g m](cos(theta)): m (-n + 2 (lambda + 2 mu)/(lambda+mu)) P[n,g m](cos(theta))/sin(theta) : (-n + 2 (lambda + 2 mu)/(lambda+mu))((n-m g+1)P[n+1,g m](cos(theta))-(n+1) cos(theta) P[n,g m](cos(theta)))/sin(theta)]",
    "[n,m,14]= r^(-n  ) [ cos(m g phi) :-sin(m g phi) : cos(m g phi)] [ n (n + (lambda + 3 mu)/(lambda+mu) ) P[n,g m](cos(theta)): m (-n + 2 (lambda + 2 mu)/(lambda+mu)) P[n,g m](cos(theta))/sin(theta) : (-n + 2 (lambda + 2 mu)/(lambda+mu))((n-m g+1)P[n+1,g m](cos(theta))-(n+1) cos(theta) P[n,g m](cos(theta)))/sin(theta)]",
    "[n,m,15]= r^(-n-1) [ 0 : cos(m g phi) : sin(m g phi)] [ 0 : 2 (2 n - 1)((n-m g+1)P[n+1,g m](cos(theta))-(n+1) cos(theta) P[n,g m](cos(theta)))/sin(theta) : 2 (2 n - 1) m g P[n,g m](cos(theta))/sin(theta)]",
    "[n,m,16]= r^(-n-1) [ 0 : sin(m g phi) :-cos(m g phi)] [ 0 : 2 (2 n - 1)((n-m g+1)P[n+1,g m](cos(theta))-(n+1) cos(theta) P[n,g m](cos(theta)))/sin(theta) : 2 (2 n - 1) m g P[n,g m](cos(theta))/sin(theta)]",
};

}  // namespace

std::string TSphericalRegion::UFamilyText(bool periodic, int number) {
  if (periodic) return number >= 1 && number <= 16 ? PeriodicTexts[number - 1] : "Unknown";
  return number >= 0 && number <= 18 ? SpecialTexts[number] : "Unknown";
}

// The parities follow the local order r, phi, theta, with r left general. A family is singular
// when its power of r is negative for the degrees it is used with, and the phi parity, where one
// is given, is that of the factor f: odd for sin, even for cos.
TFCRFunctionClass TSphericalRegion::UFamilyClass(bool periodic, int number) {
  auto make = [](TMathFunctionClass math, TSpaceFunctionClass space, TParityFunctionClass phi,
                 TParityFunctionClass theta) {
    const TParityFunctionClass parity[3] = {pfGeneral, phi, theta};
    return MakeFCRFunctionClass(math, space, tfSteady, parity);
  };
  const auto G = pfGeneral, O = pfOdd, E = pfEven;
  if (periodic) {
    // Families 1 and 2 grow as r^(n+1) and r^(n-1), while 3 and 4 fall as r^(-n) and r^(-n-2).
    // With h = 0 they do not depend on phi, which makes them even in it.
    if (number >= 1 && number <= 4) return make(number <= 2 ? mfRegular : mfSingular, sfAxisymmetric, E, G);
    // The powers n - 1, n + 1 and n belong to families 5 to 10, the negative ones to 11 to 16. Odd
    // numbers are the sin members of the pairs.
    if (number >= 5 && number <= 16) return make(number <= 10 ? mfRegular : mfSingular, sf3D, number % 2 ? O : E, G);
    return make(mfRegular, sf3D, G, G);
  }
  switch (number) {
    case 0:
    case 1:
    // Translations are constant vectors, although their components along the local axes vary with
    // the angles.
    case 2: return make(mfRegular, sfConst, G, G);
    case 3: return make(mfRegular, sfAxisymmetric, G, G);
    case 4:
    case 5: return make(mfRegular, sf3D, G, G);
    case 6: return make(mfRegular, sf1D, G, G);
    case 7: return make(mfSingular, sf1D, G, G);
    case 8: return make(mfRegular, sfAxisymmetric, G, G);
    case 9:
    case 10: return make(mfSingular, sfAxisymmetric, G, G);
    case 11: return make(mfRegular, sf3D, O, O);
    case 12: return make(mfRegular, sf3D, E, O);
    case 13:
    case 15: return make(mfSingular, sf3D, O, O);
    case 14:
    case 16: return make(mfSingular, sf3D, E, O);
    case 17: return make(mfSingular, sf3D, O, E);
    case 18: return make(mfSingular, sf3D, E, E);
    // An unknown number gets the least specific class, as in the periodic branch, while
    // UFamilyText answers with Unknown.
    default: return make(mfRegular, sf3D, G, G);
  }
}

}  // namespace veltra
