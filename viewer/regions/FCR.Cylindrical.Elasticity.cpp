/*
 * Evaluates the displacement and strain basis functions of an isotropic elastic body in
 * cylindrical coordinates, and describes each family by a text and a class. Both evaluators run
 * the same traversal, ForEachUItem, which builds one function after another and hands it to a
 * visitor; the visitor turns it into a displacement or a strain. The order of that traversal is
 * the numbering of the basis, so a value and a strain at the same position belong to the same
 * function. Family numbers are shared by the traversal, the text table and the classification, and
 * a change to one must be made in all three.
 */
#include "FCR.Cylindrical.Elasticity.h"

#include <cmath>
#include <limits>

#include "Conversions.h"
#include "FCR.Cylindrical.h"
#include "Harmonex.h"
#include "Physics.Materials.h"
#include "VectorMath.h"

namespace veltra {

// Settles the axis before std::pow is asked: at r = 0 the power is 1 for y = 0, 0 for y > 0 and
// infinite for y < 0. The infinity is meant to show, since a singular family has no finite value
// there.
TFloat RadialPower(TFloat r, TFloat y) {
  if (y == 0) return 1;
  if (r == 0) return y > 0 ? 0 : std::numeric_limits<TFloat>::infinity();
  return std::pow(r, y);
}

// Each component is its radial, angular and axial factor multiplied together; no derivative is
// needed here.
TVector CylindricalFieldDisplacement(const TCylindricalField& u) {
  TVector v;
  for (int i = 0; i < 3; ++i) v[i] = u[i].R * u[i].F * u[i].G;
  return v;
}

// Small strain in cylindrical coordinates, stored by rows in the order r, phi, z. Only the
// diagonal and the lower triangle are filled, then mirrored. The quotient R/r comes ready in Rr,
// because dividing by r here would give 0/0 on the axis for fields that vanish there.
TTenzor CylindricalFieldStrain(const TCylindricalField& u) {
  const TCylindricalComponent &r = u[0], &f = u[1], &z = u[2];
  TTenzor e{};
  e[0] = r.dR * r.F * r.G;
  // The hoop strain has two parts: the change of u_phi along the circle and u_r/r, the stretching
  // of the circle as it moves outwards.
  e[4] = f.Rr * f.dF * f.G + r.Rr * r.F * r.G;
  e[8] = z.R * z.F * z.dG;
  e[3] = 0.5 * (r.Rr * r.dF * r.G + (f.dR - f.Rr) * f.F * f.G);
  e[6] = 0.5 * (r.R * r.F * r.dG + z.dR * z.F * z.G);
  e[7] = 0.5 * (f.R * f.F * f.dG + z.Rr * z.dF * z.G);
  SymmetrizeTenzorFromLower(e);
  return e;
}

namespace {

// Both ends of the range count. It lets a whole block of harmonics, with its sines and Bessel
// functions, be skipped when no family of it is selected.
bool AnyOf(TFCRFunctionNumbers set, int first, int last) {
  for (int j = first; j <= last; ++j)
    if (Has(set, j)) return true;
  return false;
}

// Ratios of the Lame constants that recur in the families; lambda + mu must not be zero. For
// lambda = mu = 1 they are a = 1, b = 3, c = 1.5 and c3 = 2. In general b = 2c = a + 2 and c3 = a
// + 1.
struct TLame {
  TFloat lambda, mu, a, b, c, c3;
  TLame(TFloat l, TFloat m)
      : lambda(l),
        mu(m),
        a(2 * m / (l + m)),
        b(2 * (l + 2 * m) / (l + m)),
        c((l + 2 * m) / (l + m)),
        c3((l + 3 * m) / (l + m)) {}
};

// One function of the basis: a separable field, or a non-periodic one given by its values.
struct TUItem {
  // Chooses which members count: the field when true, u and e when false. As u and e start at
  // zero, clearing this flag alone makes a function that is zero everywhere.
  bool separable = true;
  TCylindricalField field;
  TVector u{0, 0, 0};
  TTenzor e{};
};

// The angle factors of a family kind: sine kinds have u_r, u_z ~ sin(nu phi) and u_phi ~ cos(nu phi),
// cosine kinds u_r, u_z ~ cos(nu phi) and u_phi ~ -sin(nu phi); u_phi's factor is F'/nu.
void SetAngles(TCylindricalField& u, bool sine, TFloat nu, TFloat sn, TFloat cs) {
  const TFloat F = sine ? sn : cs, dF = sine ? nu * cs : -nu * sn;
  // For either kind F'' = -nu^2 F, so the derivative of F'/nu is -nu F without a second case.
  const TFloat Fp = sine ? cs : -sn, dFp = -nu * F;
  u[0].F = u[2].F = F;
  u[0].dF = u[2].dF = dF;
  u[1].F = Fp;
  u[1].dF = dFp;
}

// The axial factors likewise: u_r, u_phi ~ G and u_z ~ G'/k.
void SetAxial(TCylindricalField& u, bool sine, TFloat k, TFloat sz, TFloat cz) {
  const TFloat G = sine ? sz : cz, dG = sine ? k * cz : -k * sz;
  const TFloat Gz = sine ? cz : -sz, dGz = -k * G;
  u[0].G = u[1].G = G;
  u[0].dG = u[1].dG = dG;
  u[2].G = Gz;
  u[2].dG = dGz;
}

// The caller supplies R/r as well as R, since it often knows a form of the quotient that stays
// finite on the axis.
void SetRadial(TCylindricalComponent& c, TFloat R, TFloat dR, TFloat Rr) {
  c.R = R;
  c.dR = dR;
  c.Rr = Rr;
}

// A modified Bessel function of order nu at x = k r: its value, x-derivative, quotient by r and the
// r-derivatives of Z' (k^2 Z'') and of Z/r, from the orders nu +- 1.
struct TBesselTerms {
  TFloat Z, dZ, Zr, d2Z, dZr, dZdr;  // dZdr = Z'/r
};

// Z' comes from the neighbouring orders: half the sum for I, minus half the sum for K. Everything
// else follows from Z and Z', so one call serves all twelve families of a kind.
TBesselTerms BesselTerms(bool modifiedI, TFloat nu, TFloat k, TFloat r) {
  const TCylindricalBessel& B = TCylindricalRegion::Bessel;
  const TFloat x = k * r;
  TBesselTerms t;
  if (modifiedI) {
    t.Z = B.Inu(nu, x);
    t.dZ = 0.5 * (B.Inu(nu + 1, x) + B.Inu(nu - 1, x));
    // The quotient I/x is asked of the Bessel object and scaled by k to give I/r, rather than
    // dividing by r as the K branch does.
    t.Zr = k * B.Inudx(nu, x, t.Z);
  } else {
    t.Z = B.Knu(nu, x);
    t.dZ = -0.5 * (B.Knu(nu + 1, x) + B.Knu(nu - 1, x));
    t.Zr = t.Z / r;
  }
  t.dZdr = t.dZ / r;
  // Bessel's equation: x^2 Z'' = (x^2 + nu^2) Z - x Z'.
  t.d2Z = k * k * t.Z + (nu * nu * t.Zr - k * t.dZ) / r;
  // Quotient rule for Z/r: the r-derivative of Z is k Z', and Z/r^2 is Zr/r.
  t.dZr = (k * t.dZ - t.Zr) / r;
  return t;
}

// Calls visit for each selected function in a fixed order: the non-periodic ones by number, then
// by m, then by n, then by m and n together with the families innermost. A visitor that returns
// false ends the whole traversal at once. Reordering the loops would renumber the basis for every
// caller that addresses functions by position.
template <class V>
void ForEachUItem(const TFCRFunctionData& data, const TVector& local, const TLame& m, V visit) {
  const TFloat r = local[0], phi = local[1], z = local[2];
  const TFCRFunctionNumbers np = data.NonPeriodicNumbers(), p = data.PeriodicNumbers();

  // --- non-periodic ---
  if (AnyOf(np, 0, 9)) {
    // All ten functions are filled in before the selection is looked at, so at r = 0 some hold
    // infinities; those of unselected families are never passed on.
    const TFloat sp = std::sin(phi), cp = std::cos(phi), lnr = std::log(r), r2 = r * r;
    const TFloat d9 = -2 * (m.lambda + m.mu) / m.lambda, shear = m.mu / (m.lambda + m.mu);
    TUItem fixed[10];
    for (TUItem& f : fixed) f.separable = false;
    // The first four are rigid motions, two translations across the axis, one along it and the
    // rotation about it, so their strains stay at the initial zero.
    fixed[0].u = {cp, -sp, 0};
    fixed[1].u = {sp, cp, 0};
    fixed[2].u = {0, 0, 1};
    fixed[3].u = {0, r, 0};
    fixed[4].u = {r, 0, 0};
    fixed[4].e = {1, 0, 0, 0, 1, 0, 0, 0, 0};
    fixed[5].u = {1 / r, 0, 0};
    fixed[5].e = {-1 / r2, 0, 0, 0, 1 / r2, 0, 0, 0, 0};
    fixed[6].u = {0, 1 / r, 0};
    // With u_phi = 1/r the shear is half of (-1/r^2 - 1/r^2), which is -1/r^2.
    fixed[6].e = {0, -1 / r2, 0, -1 / r2, 0, 0, 0, 0, 0};
    // In the shear of this function and the next the logarithms cancel and (1 - c3)/2 =
    // -mu/(lambda + mu) remains. For lambda = mu = 1 that is (1 - 2)/2 = -0.5, the negative of
    // shear.
    fixed[7].u = {m.c3 * lnr * cp, -(m.c3 * lnr + 1) * sp, 0};
    fixed[7].e = {m.c3 * cp / r, -shear * sp / r, 0, -shear * sp / r, -cp / r, 0, 0, 0, 0};
    fixed[8].u = {m.c3 * lnr * sp, (m.c3 * lnr + 1) * cp, 0};
    fixed[8].e = {m.c3 * sp / r, shear * cp / r, 0, shear * cp / r, -sp / r, 0, 0, 0, 0};
    fixed[9].u = {d9 * r, 0, z};
    fixed[9].e = {d9, 0, 0, 0, d9, 0, 0, 0, 1};
    for (int j = 0; j <= 9; ++j)
      if (Has(np, j) && !visit(fixed[j])) return;
  }

  // M and N are the highest harmonics; with either at zero its loops do not run. The angular order
  // is nu = g m, so g = 2 and m = 3 give nu = 6. The axial wave number is k = n Pi/L, so the first
  // harmonic repeats after 2L.
  const int M = TCylindricalRegion::MOf(data), N = TCylindricalRegion::NOf(data);
  const TFloat g = TCylindricalRegion::PhiPeriodOf(data), L = TCylindricalRegion::ZPeriodOf(data);

  // --- m only: powers of r times sin or cos nu phi ---
  if (AnyOf(p, 1, 8))
    for (int mi = 1; mi <= M; ++mi) {
      const TFloat nu = g * mi, sn = std::sin(nu * phi), cs = std::cos(nu * phi);
      // (power, radial coefficient, angular coefficient) of families 1, 3, 5, 7.
      const TFloat rows[4][3] = {{nu - 1, nu, nu}, {nu + 1, nu - m.a, nu + m.b}, {-nu - 1, nu, -nu},
                                 {1 - nu, nu + m.a, -(nu - m.b)}};
      for (int j = 1; j <= 8; ++j) {
        if (!Has(p, j)) continue;
        TUItem it;
        // A field of order 1 in these families is a rigid motion or a part of family 7 or 8 of the
        // non-periodic ones: the basis leaves it out as zero.
        if (nu == 1 && (j == 1 || j == 2 || j == 7 || j == 8)) {
          // The zero function is still visited, so it keeps its place in the numbering. The test
          // is on nu, not on m: with g = 0.5 it is the second harmonic that is left out.
          it.separable = false;
        } else {
          // Two neighbouring families share a row and differ in their angle factors: 5 and 6 both
          // take row 2, the odd number with the sine, the even one with the cosine.
          const TFloat* row = rows[(j - 1) / 2];
          // One lower power serves both the derivative, q r^(q-1), and the quotient R/r = r^(q-1).
          // For family 1 with nu = 2, q is 1 and P1 is r^0 = 1, so both stay finite on the axis,
          // where P/r would be 0/0.
          const TFloat q = row[0], P = RadialPower(r, q), P1 = RadialPower(r, q - 1);
          SetRadial(it.field[0], row[1] * P, row[1] * q * P1, row[1] * P1);
          SetRadial(it.field[1], row[2] * P, row[2] * q * P1, row[2] * P1);
          SetAngles(it.field, j % 2 == 1, nu, sn, cs);
        }
        if (!visit(it)) return;
      }
    }

  // --- n only: I0, I1, K0, K1 of k r times sin or cos k z ---
  if (AnyOf(p, 9, 16))
    for (int ni = 1; ni <= N; ++ni) {
      const TFloat k = ni * Pi / L, x = k * r, sz = std::sin(k * z), cz = std::cos(k * z);
      const TCylindricalBessel& B = TCylindricalRegion::Bessel;
      TFloat I0 = 0, I1 = 0, I1r = 0, K0 = 0, K1 = 0, K1r = 0;
      if (AnyOf(p, 9, 12)) {
        I0 = B.I0(x);
        I1 = B.I1(x);
        I1r = k * ::BI1dx(x, I1);
      }
      if (AnyOf(p, 13, 16)) {
        K0 = B.K0(x);
        K1 = B.K1(x);
        K1r = K1 / r;
      }
      // The derivatives use I0' = I1, I1' = I0 - I1/x, K0' = -K1 and K1' = -K0 - K1/x, each times
      // k for the step from x to r. For family 9 this gives dR = k I0 - I1/r.
      const TFloat c = m.c;
      // (R, dR, R/r) of u_r and (R, dR) of u_z for families 9, 11, 13, 15.
      const TFloat rows[4][5] = {
          {I1, k * I0 - I1r, I1r, I0, k * I1},
          {-x * I0 + c * I1, k * ((c - 1) * I0 - x * I1) - c * I1r, -k * I0 + c * I1r, -c * I0 - x * I1,
           -k * (c * I1 + x * I0)},
          {K1, -k * K0 - K1r, K1r, -K0, k * K1},
          {x * K0 + c * K1, k * ((1 - c) * K0 - x * K1) - c * K1r, k * K0 + c * K1r, c * K0 - x * K1,
           k * (x * K0 - c * K1)},
      };
      for (int j = 9; j <= 16; ++j) {
        if (!Has(p, j)) continue;
        // Odd and even numbers again share a row: 11 and 12 take row 1 and differ only in the
        // axial factors.
        const TFloat* row = rows[(j - 9) / 2];
        TUItem it;
        SetRadial(it.field[0], row[0], row[1], row[2]);
        // The quotient may be left at zero: the strain uses u_z/r only together with the
        // phi-derivative, and these families do not vary with phi.
        SetRadial(it.field[2], row[3], row[4], 0);
        SetAxial(it.field, j % 2 == 1, k, sz, cz);
        if (!visit(it)) return;
      }
    }

  // --- (n, m): I_nu and K_nu of k r times both factors, in three sets of four per kind ---
  const bool anyI = AnyOf(p, 17, 28), anyK = AnyOf(p, 29, 40);
  if (anyI || anyK)
    for (int mi = 1; mi <= M; ++mi) {
      const TFloat nu = g * mi, sn = std::sin(nu * phi), cs = std::cos(nu * phi);
      for (int ni = 1; ni <= N; ++ni) {
        const TFloat k = ni * Pi / L, sz = std::sin(k * z), cz = std::cos(k * z);
        for (int kind = 0; kind < 2; ++kind) {
          if (!(kind == 0 ? anyI : anyK)) continue;
          // Computed once per kind and pair, outside the family loop, because the Bessel functions
          // are the costly part and depend on neither the set nor the sine or cosine choice.
          const TBesselTerms t = BesselTerms(kind == 0, nu, k, r);
          for (int j = 0; j < 12; ++j) {
            // The offset j carries three choices: j / 4 the set, j % 4 < 2 the sine in phi, j % 2
            // == 0 the sine in z. Family 34 is kind 1 with j = 5: second set, sine in phi, cosine
            // in z.
            const int family = 17 + 12 * kind + j;
            if (!Has(p, family)) continue;
            TUItem it;
            TCylindricalField& u = it.field;
            switch (j / 4) {
              // First set: radial and axial displacement without u_phi, the only one of the three
              // that depends on the material, through b.
              case 0:
                SetRadial(u[0], k * k * r * t.Z, k * k * t.Z + k * k * k * r * t.dZ, k * k * t.Z);
                // In the derivative of k^2 r Z' the two Z' terms cancel once Bessel's equation
                // replaces Z'', which leaves k^3 r Z + k nu^2 Z/r; the b term is added to that.
                SetRadial(u[2], k * k * r * t.dZ + m.b * k * t.Z,
                          k * k * k * r * t.Z + k * nu * nu * t.Zr + m.b * k * k * t.dZ,
                          k * k * t.dZ + m.b * k * t.Zr);
                break;
              case 1:
                // Second set: no axial displacement and no change of volume, since the radial,
                // hoop and angular parts of the divergence cancel. Altering the factor of one
                // component alone would break that balance.
                SetRadial(u[0], nu * t.Zr, nu * t.dZr, nu * t.Zr / r);
                SetRadial(u[1], k * t.dZ, t.d2Z, k * t.dZdr);
                break;
              default: {
                // The K set carries the opposite sign throughout.
                const TFloat s = kind == 0 ? 1.0 : -1.0;
                // Third set: the gradient of Z F G. The components are k Z', nu Z/r and k Z,
                // because SetAngles and SetAxial have already divided F' by nu and G' by k.
                SetRadial(u[0], s * k * t.dZ, s * t.d2Z, s * k * t.dZdr);
                SetRadial(u[1], s * nu * t.Zr, s * nu * t.dZr, s * nu * t.Zr / r);
                SetRadial(u[2], s * k * t.Z, s * k * k * t.dZ, s * k * t.Zr);
              }
            }
            SetAngles(u, j % 4 < 2, nu, sn, cs);
            SetAxial(u, j % 2 == 0, k, sz, cz);
            if (!visit(it)) return;
          }
        }
      }
    }
}

}  // namespace

// Writes the displacement of each selected function at one point and returns how many were
// written. The traversal stops as soon as the run reports that it is full, so no further harmonics
// are computed than there is room for.
int TCylindricalRegion::DisplacementBasisValues(const TFCRFunctionData& data, int findex, const TVector& local,
                                                TVectorArray& values) {
  // A negative index must be turned away before the cast below, which would make -1 the largest
  // unsigned value.
  if (findex < 0) return 0;
  const TIsotropicSolid* material = IsotropicMaterial();
  TBoundedRun<TVectorArray> put{values, static_cast<std::size_t>(findex)};
  ForEachUItem(data, local, TLame(material->Lambda(), material->Mu()), [&](const TUItem& it) {
    put(it.separable ? CylindricalFieldDisplacement(it.field) : it.u);
    return !put.Full();
  });
  return put.Written();
}

// The strain counterpart, with the same traversal, material constants and stopping rule; these
// must stay alike or strains would no longer line up with displacements.
int TCylindricalRegion::StrainBasisValues(const TFCRFunctionData& data, int findex, const TVector& local,
                                          TTenzorArray& values) {
  if (findex < 0) return 0;
  const TIsotropicSolid* material = IsotropicMaterial();
  TBoundedRun<TTenzorArray> put{values, static_cast<std::size_t>(findex)};
  ForEachUItem(data, local, TLame(material->Lambda(), material->Mu()), [&](const TUItem& it) {
    // Separable functions get their strain from the factors and their derivatives; the others
    // bring it along ready in e.
    put(it.separable ? CylindricalFieldStrain(it.field) : it.e);
    return !put.Full();
  });
  return put.Written();
}

// --- texts and classes ---

namespace {

// Readable formulas of the families in the order r : phi : z, with g, m, n and L as in the
// traversal. The first ten entries are the non-periodic families, the other forty the periodic
// ones; an entry inserted or moved shifts the text of every family after it.
const char* const UTexts[50] = {
    "[ 0]= [ cos(phi) :-sin(phi) : 0 ]",
    "[ 1]= [ sin(phi) : cos(phi) : 0 ]",
    "[ 2]= [ 0 : 0 : 1 ]",
    "[ 3]= [ 0 : r : 0 ]",
    "[ 4]= [ r : 0 : 0 ]",
    "[ 5]= [1/r: 0 : 0 ]",
    "[ 6]= [ 0 :1/r: 0 ]",
    "[ 7]= [ (lambda+3 mu)/(lambda+mu) ln(r) cos(phi) :-((lambda+3 mu) ln(r)/(lambda+mu)+1) sin(phi) : 0 ]",
    "[ 8]= [ (lambda+3 mu)/(lambda+mu) ln(r) sin(phi) : ((lambda+3 mu) ln(r)/(lambda+mu)+1) cos(phi) : 0 ]",
    "[ 9]= [ -2 (lambda+mu)/lambda r : 0 : z ]",
    "[0,m, 1]= r^( g m-1) [ g m sin(g m phi) : g m cos(g m phi) : 0]",
    "[0,m, 2]= r^( g m-1) [ g m cos(g m phi) :-g m sin(g m phi) : 0]",
    "[0,m, 3]= r^( g m+1) [ (g m-2 mu/(lambda+mu)) sin(g m phi) : (g m+(2 (lambda+2 mu))/(lambda+mu)) cos(g m phi) : 0]",
    "[0,m, 4]= r^( g m+1) [ (g m-2 mu/(lambda+mu)) cos(g m phi) :-(g m+(2 (lambda+2 mu))/(lambda+mu)) sin(g m phi) : 0]",
    "[0,m, 5]= r^(-g m-1) [ g m sin(g m phi) :-g m cos(g m phi) : 0]",
    "[0,m, 6]= r^(-g m-1) [ g m cos(g m phi) : g m sin(g m phi) : 0]",
    "[0,m, 7]= r^(-g m+1) [ (g m+2 mu/(lambda+mu)) sin(g m phi) :-(g m-(2 (lambda+2 mu))/(lambda+mu)) cos(g m phi) : 0]",
    "[0,m, 8]= r^(-g m+1) [ (g m+2 mu/(lambda+mu)) cos(g m phi) : (g m-(2 (lambda+2 mu))/(lambda+mu)) sin(g m phi) : 0]",
    "[n,0, 9]= [ I[1](n Pi/L r) sin(n Pi/L z) : 0 : I[0](n Pi/L r) cos(n Pi/L z)]",
    "[n,0,10]= [ I[1](n Pi/L r) cos(n Pi/L z) : 0 :-I[0](n Pi/L r) sin(n Pi/L z)]",
    "[n,0,11]= [ (-(n Pi/L r)I[0](n Pi/L r)+(lambda+2 mu)/(lambda+mu)I[1](n Pi/L r)) sin(n Pi/L z) : 0 : (-(lambda+2 mu)/(lambda+mu)I[0](n Pi/L r)-(n Pi/L r)I[1](n Pi/L r)) cos(n Pi/L z)]",
    "[n,0,12]= [ (-(n Pi/L r)I[0](n Pi/L r)+(lambda+2 mu)/(lambda+mu)I[1](n Pi/L r)) cos(n Pi/L z) : 0 : ( (lambda+2 mu)/(lambda+mu)I[0](n Pi/L r)+(n Pi/L r)I[1](n Pi/L r)) sin(n Pi/L z)]",
    "[n,0,13]= [ K[1](n Pi/L r) sin(n Pi/L z) : 0 :-K[0](n Pi/L r) cos(n Pi/L z)]",
    "[n,0,14]= [ K[1](n Pi/L r) cos(n Pi/L z) : 0 : K[0](n Pi/L r) sin(n Pi/L z)]",
    "[n,0,15]= [ ( (n Pi/L r)K[0](n Pi/L r)+(lambda+2 mu)/(lambda+mu)K[1](n Pi/L r)) sin(n Pi/L z) : 0 : ( (lambda+2 mu)/(lambda+mu)K[0](n Pi/L r)-(n Pi/L r)K[1](n Pi/L r)) cos(n Pi/L z)]",
    "[n,0,16]= [ ( (n Pi/L r)K[0](n Pi/L r)+(lambda+2 mu)/(lambda+mu)K[1](n Pi/L r)) cos(n Pi/L z) : 0 : (-(lambda+2 mu)/(lambda+mu)K[0](n Pi/L r)+(n Pi/L r)K[1](n Pi/L r)) sin(n Pi/L z)]",
    "[n,m,17]= [ (n Pi/L)^2 r I[g m](n Pi/L r) : 0 : (n Pi/L)^2 r/2 (I[g m+1](n Pi/L r)+I[g m-1](n Pi/L r))+2(n Pi/L)(lambda+2 mu)/(lambda+mu)I[g m](n Pi/L r)][ sin(g m phi) sin(n Pi/L z) : 0 : sin(g m phi) cos(n Pi/L z)]",
    "[n,m,18]= [ (n Pi/L)^2 r I[g m](n Pi/L r) : 0 : (n Pi/L)^2 r/2 (I[g m+1](n Pi/L r)+I[g m-1](n Pi/L r))+2(n Pi/L)(lambda+2 mu)/(lambda+mu)I[g m](n Pi/L r)][ sin(g m phi) cos(n Pi/L z) : 0 :-sin(g m phi) sin(n Pi/L z)]",
    "[n,m,19]= [ (n Pi/L)^2 r I[g m](n Pi/L r) : 0 : (n Pi/L)^2 r/2 (I[g m+1](n Pi/L r)+I[g m-1](n Pi/L r))+2(n Pi/L)(lambda+2 mu)/(lambda+mu)I[g m](n Pi/L r)][ cos(g m phi) sin(n Pi/L z) : 0 : cos(g m phi) cos(n Pi/L z)]",
    "[n,m,20]= [ (n Pi/L)^2 r I[g m](n Pi/L r) : 0 : (n Pi/L)^2 r/2 (I[g m+1](n Pi/L r)+I[g m-1](n Pi/L r))+2(n Pi/L)(lambda+2 mu)/(lambda+mu)I[g m](n Pi/L r)][ cos(g m phi) cos(n Pi/L z) : 0 :-cos(g m phi) sin(n Pi/L z)]",
    "[n,m,21]= [ g m/r I[g m](n Pi/L r) : (n Pi/L)/2 (I[g m+1](n Pi/L r)+I[g m-1](n Pi/L r)) : 0][ sin(g m phi) sin(n Pi/L z) : cos(g m phi) sin(n Pi/L z) : 0]",
    "[n,m,22]= [ g m/r I[g m](n Pi/L r) : (n Pi/L)/2 (I[g m+1](n Pi/L r)+I[g m-1](n Pi/L r)) : 0][ sin(g m phi) cos(n Pi/L z) : cos(g m phi) cos(n Pi/L z) : 0]",
    "[n,m,23]= [ g m/r I[g m](n Pi/L r) : (n Pi/L)/2 (I[g m+1](n Pi/L r)+I[g m-1](n Pi/L r)) : 0][ cos(g m phi) sin(n Pi/L z) :-sin(g m phi) sin(n Pi/L z) : 0]",
    "[n,m,24]= [ g m/r I[g m](n Pi/L r) : (n Pi/L)/2 (I[g m+1](n Pi/L r)+I[g m-1](n Pi/L r)) : 0][ cos(g m phi) cos(n Pi/L z) :-sin(g m phi) cos(n Pi/L z) : 0]",
    "[n,m,25]= [ (n Pi/L)/2 (I[g m+1](n Pi/L r)+I[g m-1](n Pi/L r)) : g m/r I[g m](n Pi/L r) : (n Pi/L) I[g m](n Pi/L r)][ sin(g m phi) sin(n Pi/L z) : cos(g m phi) sin(n Pi/L z) : sin(g m phi) cos(n Pi/L z)]",
    "[n,m,26]= [ (n Pi/L)/2 (I[g m+1](n Pi/L r)+I[g m-1](n Pi/L r)) : g m/r I[g m](n Pi/L r) : (n Pi/L) I[g m](n Pi/L r)][ sin(g m phi) cos(n Pi/L z) : cos(g m phi) cos(n Pi/L z) :-sin(g m phi) sin(n Pi/L z)]",
    "[n,m,27]= [ (n Pi/L)/2 (I[g m+1](n Pi/L r)+I[g m-1](n Pi/L r)) : g m/r I[g m](n Pi/L r) : (n Pi/L) I[g m](n Pi/L r)][ cos(g m phi) sin(n Pi/L z) :-sin(g m phi) sin(n Pi/L z) : cos(g m phi) cos(n Pi/L z)]",
    "[n,m,28]= [ (n Pi/L)/2 (I[g m+1](n Pi/L r)+I[g m-1](n Pi/L r)) : g m/r I[g m](n Pi/L r) : (n Pi/L) I[g m](n Pi/L r)][ cos(g m phi) cos(n Pi/L z) :-sin(g m phi) cos(n Pi/L z) :-cos(g m phi) sin(n Pi/L z)]",
    "[n,m,29]= [ (n Pi/L)^2 r K[g m](n Pi/L r) : 0 :-(n Pi/L)^2 r/2 (K[g m+1](n Pi/L r)+K[g m-1](n Pi/L r))+2(n Pi/L)(lambda+2 mu)/(lambda+mu)K[g m](n Pi/L r)][ sin(g m phi) sin(n Pi/L z) : 0 : sin(g m phi) cos(n Pi/L z)]",
    "[n,m,30]= [ (n Pi/L)^2 r K[g m](n Pi/L r) : 0 :-(n Pi/L)^2 r/2 (K[g m+1](n Pi/L r)+K[g m-1](n Pi/L r))+2(n Pi/L)(lambda+2 mu)/(lambda+mu)K[g m](n Pi/L r)][ sin(g m phi) cos(n Pi/L z) : 0 :-sin(g m phi) sin(n Pi/L z)]",
    "[n,m,31]= [ (n Pi/L)^2 r K[g m](n Pi/L r) : 0 :-(n Pi/L)^2 r/2 (K[g m+1](n Pi/L r)+K[g m-1](n Pi/L r))+2(n Pi/L)(lambda+2 mu)/(lambda+mu)K[g m](n Pi/L r)][ cos(g m phi) sin(n Pi/L z) : 0 : cos(g m phi) cos(n Pi/L z)]",
    "[n,m,32]= [ (n Pi/L)^2 r K[g m](n Pi/L r) : 0 :-(n Pi/L)^2 r/2 (K[g m+1](n Pi/L r)+K[g m-1](n Pi/L r))+2(n Pi/L)(lambda+2 mu)/(lambda+mu)K[g m](n Pi/L r)][ cos(g m phi) cos(n Pi/L z) : 0 :-cos(g m phi) sin(n Pi/L z)]",
    "[n,m,33]= [ g m/r K[g m](n Pi/L r) :-(n Pi/L)/2 (K[g m+1](n Pi/L r)+K[g m-1](n Pi/L r)) : 0][ sin(g m phi) sin(n Pi/L z) : cos(g m phi) sin(n Pi/L z) : 0]",
    "[n,m,34]= [ g m/r K[g m](n Pi/L r) :-(n Pi/L)/2 (K[g m+1](n Pi/L r)+K[g m-1](n Pi/L r)) : 0][ sin(g m phi) cos(n Pi/L z) : cos(g m phi) cos(n Pi/L z) : 0]",
    "[n,m,35]= [ g m/r K[g m](n Pi/L r) :-(n Pi/L)/2 (K[g m+1](n Pi/L r)+K[g m-1](n Pi/L r)) : 0][ cos(g m phi) sin(n Pi/L z) :-sin(g m phi) sin(n Pi/L z) : 0]",
    "[n,m,36]= [ g m/r K[g m](n Pi/L r) :-(n Pi/L)/2 (K[g m+1](n Pi/L r)+K[g m-1](n Pi/L r)) : 0][ cos(g m phi) cos(n Pi/L z) :-sin(g m phi) cos(n Pi/L z) : 0]",
    "[n,m,37]= [ (n Pi/L)/2 (K[g m+1](n Pi/L r)+K[g m-1](n Pi/L r)) :-g m/r K[g m](n Pi/L r) :-(n Pi/L) K[g m](n Pi/L r)][ sin(g m phi) sin(n Pi/L z) : cos(g m phi) sin(n Pi/L z) : sin(g m phi) cos(n Pi/L z)]",
    "[n,m,38]= [ (n Pi/L)/2 (K[g m+1](n Pi/L r)+K[g m-1](n Pi/L r)) :-g m/r K[g m](n Pi/L r) :-(n Pi/L) K[g m](n Pi/L r)][ sin(g m phi) cos(n Pi/L z) : cos(g m phi) cos(n Pi/L z) :-sin(g m phi) sin(n Pi/L z)]",
    "[n,m,39]= [ (n Pi/L)/2 (K[g m+1](n Pi/L r)+K[g m-1](n Pi/L r)) :-g m/r K[g m](n Pi/L r) :-(n Pi/L) K[g m](n Pi/L r)][ cos(g m phi) sin(n Pi/L z) :-sin(g m phi) sin(n Pi/L z) : cos(g m phi) cos(n Pi/L z)]",
    "[n,m,40]= [ (n Pi/L)/2 (K[g m+1](n Pi/L r)+K[g m-1](n Pi/L r)) :-g m/r K[g m](n Pi/L r) :-(n Pi/L) K[g m](n Pi/L r)][ cos(g m phi) cos(n Pi/L z) :-sin(g m phi) cos(n Pi/L z) :-cos(g m phi) sin(n Pi/L z)]",
};

}  // namespace

std::string TCylindricalRegion::UFamilyText(bool periodic, int number) {
  // Periodic numbers start at 1 and follow the ten non-periodic texts, so family 1 is entry 10 and
  // family 40 is entry 49. Number 0 is unknown here but valid among the non-periodic families.
  if (periodic) return number >= 1 && number <= 40 ? UTexts[9 + number] : "Unknown";
  return number >= 0 && number <= 9 ? UTexts[number] : "Unknown";
}

// Classifies a family by behaviour at the axis, spatial dependence and parity in phi and z; the
// parity in r is always left general. Families with negative powers, logarithms or K functions are
// the singular ones.
TFCRFunctionClass TCylindricalRegion::UFamilyClass(bool periodic, int number) {
  auto make = [](TMathFunctionClass math, TSpaceFunctionClass space, TParityFunctionClass phi,
                 TParityFunctionClass z) {
    const TParityFunctionClass parity[3] = {pfGeneral, phi, z};
    return MakeFCRFunctionClass(math, space, tfSteady, parity);
  };
  const auto O = pfOdd, E = pfEven;
  if (!periodic) {
    struct TRow {
      TMathFunctionClass math;
      TSpaceFunctionClass space;
      TParityFunctionClass phi;
    };
    // The phi parity is that of u_r and u_z, and u_phi has the opposite one. Families 3 and 6 have
    // only a u_phi that is constant in phi, hence even, and so count as odd.
    static constexpr TRow rows[10] = {{mfRegular, sfConst, pfEven},    {mfRegular, sfConst, pfOdd},
                                      {mfRegular, sfConst, pfEven},    {mfRegular, sfPlane, pfOdd},
                                      {mfRegular, sf1D, pfEven},       {mfSingular, sf1D, pfEven},
                                      {mfSingular, sfPlane, pfOdd},    {mfSingular, sfPlane, pfEven},
                                      {mfSingular, sfPlane, pfOdd},    {mfRegular, sfAxisymmetric, pfEven}};
    if (number >= 0 && number <= 9) return make(rows[number].math, rows[number].space, rows[number].phi, E);
  } else if (number >= 1 && number <= 8) {
    // Odd numbers are the sine families, hence odd in phi; nothing here depends on z, which makes
    // them even in z.
    return make(number <= 4 ? mfRegular : mfSingular, sfPlane, number % 2 ? O : E, E);
  } else if (number >= 9 && number <= 16) {
    return make(number <= 12 ? mfRegular : mfSingular, sfAxisymmetric, E, number % 2 ? O : E);
  } else if (number >= 17 && number <= 40) {
    // The same sine and cosine pattern as in the traversal; the remainder by 4 holds for both
    // kinds since they lie 12 apart. Number 34 gives j = 1: odd in phi, even in z, and singular
    // because it is above 28.
    const int j = (number - 17) % 4;
    return make(number <= 28 ? mfRegular : mfSingular, sf3D, j < 2 ? O : E, j % 2 == 0 ? O : E);
  }
  // Numbers outside the known families end here with a class that claims no parity, instead of an
  // error.
  return make(mfRegular, sf3D, pfGeneral, pfGeneral);
}

}  // namespace veltra
