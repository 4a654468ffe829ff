/*
 * Builds the scalar basis of the spherical regions in (r, phi, theta), powers of r times Legendre
 * functions times sines and cosines, and keeps the counts, lists and indexes of the basis
 * functions in step with it. A requested number of functions is turned into a whole number of
 * degrees, which is stored in the function data and then bounds each later walk over the basis.
 * Position is the only link between a computed value and its description, so the loops that write
 * values, the list of texts and the index must go through the families in the same order. The
 * displacement basis shares the counting and the enumeration through its own masks and start
 * degree. The three spheres at the end fix their function selections and build and colour the plot
 * patches.
 */
#include "FCR.Spherical.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "Geometry.PlotElements.h"
#include "Harmonex.h"
#include "Mesh.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"

namespace veltra {

// One table serves all spherical regions, and the basis functions reach the Legendre routines only
// through it. The entries are matched by position, so their order must follow the fields of the
// structure.
TSphericalLegendre TSphericalRegion::Legendre{::LegPn, ::dLegPn, ::LegPnm, ::dLegPnm, ::LegPnmDSqrtX1};

namespace {



// Calls f(family, m, n, periodic) for every function of the basis order: the selected non-periodic
// families, then per degree the m = 0 families and per order index the m >= 1 families.
template <class F>
void ForEachFunction(TFCRFunctionNumbers m0, TFCRFunctionNumbers m1, int start, const TFCRFunctionData& data, F f) {
  // The callback gets the order index m, not the order itself, which is M = g m. The walk has no
  // early exit: a caller that needs fewer functions must ignore the surplus calls.
  const TFCRFunctionNumbers np = data.NonPeriodicNumbers(), p = data.PeriodicNumbers();
  for (int j = 0; j <= MaxFCRFunctionNumber; ++j)
    if (Has(np, j)) f(j, -1, -1, false);
  // A period g keeps the orders that are multiples of g and do not exceed n. For g = 3 and n = 7,
  // n / g is 2 and the orders are 3 and 6.
  const int g = TSphericalRegion::PhiPeriod(data);
  for (int n = start; n <= TSphericalRegion::Degree(data); ++n) {
    for (int j = 0; j <= MaxFCRFunctionNumber; ++j)
      if (Has(p * m0, j)) f(j, 0, n, true);
    for (int m = 1; m <= n / g; ++m)
      for (int j = 0; j <= MaxFCRFunctionNumber; ++j)
        if (Has(p * m1, j)) f(j, m, n, true);
  }
}

// s dP[n, M]/dx, the theta-derivative of P[n, M](cos theta) with its sign reversed. On the axis
// (|x| = 1) the derivative of an order-1 function is infinite while s is 0 (or the rounding of
// sin(pi)); the product tends to -x P'[n](x), -n(n + 1)/2 times x^n. Higher orders vanish there.
TFloat SinTimesDerivative(int n, int M, TFloat x, TFloat s, TFloat derivative) {
  // The product is formed only from a finite derivative, because 0 times infinity would give NaN
  // on the axis.
  if (!std::isinf(derivative)) return s * derivative;
  if (M != 1 || std::abs(x) != 1) return 0;
  const TFloat pole = n % 2 == 0 || x > 0 ? 1 : -1;  // x^n
  // For n = 2 this gives -3 at both poles. P[2, 1] = 3 s x, so the product is 3 (s^2 - x^2), which
  // is -3 where s = 0 and x^2 = 1.
  return -0.5 * n * (n + 1) * pole;
}

}  // namespace

// Reduces the stored phi period, a floating-point number, to the integer divisor g that the
// counting and the basis loops share. The result is at least 1, so n / g can never divide by zero;
// a stored 2.9 gives 2.
int TSphericalRegion::PhiPeriod(const TFCRFunctionData& data) {
  const TFloat period = data.XPeriods()[1];
  // NaN or anything below 1 counts as 1; a huge period as no order beyond 0.
  if (!(period >= 1)) return 1;
  // The test must precede the cast, since converting a value outside the range of int is
  // undefined. With the largest int as g, n / g is 0 for every smaller degree.
  if (period >= 2147483647.0) return 2147483647;
  return static_cast<int>(std::trunc(period));
}

TClass TSphericalRegion::SystemClass() const { return TSphericalSystem::StaticClass(); }

// --- harmonic bookkeeping ---

void TSphericalRegion::HarmonicsForCount(TFCRFunctionNumbers m0, TFCRFunctionNumbers m1, int start, int requested,
                                         const TFCRFunctionData& data, int& degree, int& last) {
  // Finds the lowest degree whose complete levels, with the non-periodic functions, cover the
  // request. The result can exceed the request, as a level is never split, and falls short of it
  // if the degree limit is reached first or no periodic family is selected.
  const int e = data.NonPeriodic();
  const std::int64_t need = std::int64_t(requested) - e;
  if (need < 0) {
    // The non-periodic functions are kept whole even if fewer were requested.
    last = e;
    degree = 0;
    return;
  }
  // A family with order contributes one function for each m from 1 to degree / g, a family without
  // order one for each degree.
  const int a = CountIn(data.PeriodicNumbers(), m1), b = CountIn(data.PeriodicNumbers(), m0);
  const int g = PhiPeriod(data);
  degree = start - 1;
  std::int64_t count = 0;
  // Whole degree levels, tested first: a request already met adds none. The degree stops at the
  // limit even when the request is not met there (then the last index stays below it).
  if (a + b > 0)
    while (count < need && degree < MaxFCRHarmonic) {
      ++degree;
      // With a = 4, b = 2, g = 1, start = 1, two non-periodic functions and a request of 10, need
      // is 8. Degree 1 adds 6 and degree 2 adds 10, so the walk ends at degree 2 with count = 16
      // and last = 18.
      count += std::int64_t(degree / g) * a + b;
    }
  last = static_cast<int>(e + count);
}

void TSphericalRegion::TEHarmonicsForCount(int requested, const TFCRFunctionData& data, int& degree, int& last) {
  HarmonicsForCount(TEM0Mask(), TEM1Mask(), TEStartDegree, requested, data, degree, last);
}

void TSphericalRegion::UHarmonicsForCount(int requested, const TFCRFunctionData& data, int& degree, int& last) {
  HarmonicsForCount(UM0Mask(), UM1Mask(), UStartDegree, requested, data, degree, last);
}

void TSphericalRegion::THarmonics(int requested, int& degree, int& last) {
  // Without function data both outputs keep the values the caller gave them, so callers must set
  // them beforehand.
  if (fTFuncData) TEHarmonicsForCount(requested, *fTFuncData, degree, last);
}
void TSphericalRegion::EHarmonics(int requested, int& degree, int& last) {
  if (fEFuncData) TEHarmonicsForCount(requested, *fEFuncData, degree, last);
}
void TSphericalRegion::UHarmonics(int requested, int& degree, int& last) {
  if (fUFuncData) UHarmonicsForCount(requested, *fUFuncData, degree, last);
}

void TSphericalRegion::SetHarmonics(int degree, TFCRFunctionData& data) {
  // Only the theta component, index 2, holds the degree. The whole vector is read, changed and
  // written back so that the other components survive.
  TIntVector v = data.XPeriodic();
  v[2] = degree;
  data.SetXPeriodic(v);
}

void TSphericalRegion::THarmonicsForCount(int requested, int& actual) {
  int degree = 0;
  // This is the value returned if the region has no temperature function data, because THarmonics
  // then writes nothing.
  actual = -1;
  THarmonics(requested, degree, actual);
  CheckHarmonicsReached(requested, actual, degree);
  if (fTFuncData) SetHarmonics(degree, *fTFuncData);
}
void TSphericalRegion::EHarmonicsForCount(int requested, int& actual) {
  int degree = 0;
  actual = -1;
  EHarmonics(requested, degree, actual);
  CheckHarmonicsReached(requested, actual, degree);
  if (fEFuncData) SetHarmonics(degree, *fEFuncData);
}
void TSphericalRegion::UHarmonicsForCount(int requested, int& actual) {
  int degree = 0;
  actual = -1;
  UHarmonics(requested, degree, actual);
  CheckHarmonicsReached(requested, actual, degree);
  if (fUFuncData) SetHarmonics(degree, *fUFuncData);
}

void TSphericalRegion::RefitHarmonics(const TCounter& counter, TFCRFunctionNumbers m0, TFCRFunctionNumbers m1,
                                      TFCRFunctionData& data, int& last) {
  // Finds the last index that belongs to the degree already stored, by asking the counter for 0,
  // 1, 2 and so on functions until that degree is reached. This reuses the counting rule instead
  // of inverting it, so the two cannot drift apart.
  int degree = 0;
  // Without a selected family inside the masks (possible only with inconsistent stored data) no
  // degree would ever be reached: such a basis has its non-periodic functions only.
  if (data.Periodic() == 0 || CountIn(data.PeriodicNumbers(), m0 + m1) == 0) {
    last = data.NonPeriodic();
  } else {
    // The counter stops at the limit, so the walk ends there at the latest.
    const int target = std::min(Degree(data), MaxFCRHarmonic);
    // The degree found can lie above the stored one when levels are empty. With order families
    // only, g = 3 and start = 1, degrees 1 and 2 add nothing, so a stored degree of 1 or 2 becomes
    // 3. Limiting the target matters: the counter never returns a degree above MaxFCRHarmonic, and
    // a larger target would keep the loop running forever.
    for (int i = 0;; ++i) {
      counter(i, data, degree, last);
      if (degree >= target) break;
    }
  }
  // Written back because the degree may have changed, to 0 in the first branch or to a higher
  // non-empty level in the second.
  SetHarmonics(degree, data);
}

void TSphericalRegion::RefitTEHarmonics(TFCRFunctionData& data, int& last) {
  RefitHarmonics([this](int r, const TFCRFunctionData& d, int& deg, int& l) { TEHarmonicsForCount(r, d, deg, l); },
                 TEM0Mask(), TEM1Mask(), data, last);
}

void TSphericalRegion::RefitUHarmonics(TFCRFunctionData& data, int& last) {
  RefitHarmonics([this](int r, const TFCRFunctionData& d, int& deg, int& l) { UHarmonicsForCount(r, d, deg, l); },
                 UM0Mask(), UM1Mask(), data, last);
}

void TSphericalRegion::SetPhiPeriod(TFCRPhysics physics, int value) {
  // At least 1, and no order M = g m of a degree within the limit could exceed MaxFCRHarmonic.
  const std::string property = std::string(1, "TEU"[physics]) + "PhiPeriod";
  // The name is made from the physics value, so fpT, fpE and fpU must index the letters T, E and
  // U, and the result must equal a property registered in the class table below, where the range
  // is declared.
  RequireDeclared(*this, property, value);
  // The count would no longer match the functions generated up to the degree: refit at once.
  RefitAfter(physics, property, [&](TFCRFunctionData& data) {
    // Index 1 is the phi component, the one PhiPeriod reads.
    TVector periods = data.XPeriods();
    periods[1] = value;
    data.SetXPeriods(periods);
  });
}

// --- lists and indexes ---

TStringArray TSphericalRegion::BuildFunctionList(TFCRFunctionNumbers m0, TFCRFunctionNumbers m1, int start,
                                                 int count, const std::string& designation,
                                                 const TFCRFunctionData& data, const TFamilyText& text) {
  // Each line gets exactly one tag, an empty one for non-periodic functions, so that the two
  // columns can be joined row by row. If the families give fewer than count functions, the list is
  // shorter than count; it is not padded as the index is.
  TStringArray lines, tags;
  if (count <= 0) return lines;
  ForEachFunction(m0, m1, start, data, [&](int j, int m, int n, bool periodic) {
    if (static_cast<int>(lines.size()) >= count) return;
    lines.push_back(designation + text(periodic, j));
    if (!periodic)
      tags.emplace_back();
    else if (m == 0)
      tags.push_back("n=" + std::to_string(n));
    else
      tags.push_back("n=" + std::to_string(n) + " m=" + std::to_string(m));
  });
  // Aligning first gives the texts a common width, so the tags start in one column.
  std::string header;
  AlignColumn(0, header, lines);
  AppendColumnWithSeparator("", tags, "  ", header, lines);
  return lines;
}

int TSphericalRegion::BuildFunctionIndex(TFCRFunctionNumbers m0, TFCRFunctionNumbers m1, int start, int count,
                                         const TFCRFunctionData& data, TFunctionIndex& index) {
  // Gives the family, order index and degree for each position of the basis, with -1 where a
  // number does not apply. A function of order 0 therefore gets -1 for m but keeps its degree.
  index.Clear();
  if (count <= 0) return 0;
  ForEachFunction(m0, m1, start, data, [&](int j, int m, int n, bool periodic) {
    if (index.Count() >= count) return;
    if (!periodic)
      index.Add(j, -1, -1, false);
    else
      index.Add(j, m == 0 ? -1 : m, n, true);
  });
  // Entries the families do not give (only with inconsistent counts) match no function.
  while (index.Count() < count) index.Add(-1, -1, -1, false);
  return count;
}

TStringArray TSphericalRegion::TEFunctionList(const std::string& designation, int count,
                                              const TFCRFunctionData& data, const TFamilyText& text) {
  return BuildFunctionList(TEM0Mask(), TEM1Mask(), TEStartDegree, count, designation, data, text);
}

TStringArray TSphericalRegion::UFunctionList(const std::string& designation, int count,
                                             const TFCRFunctionData& data, const TFamilyText& text) {
  return BuildFunctionList(UM0Mask(), UM1Mask(), UStartDegree, count, designation, data, text);
}

int TSphericalRegion::TEFunctionIndex(int count, const TFCRFunctionData& data, TFunctionIndex& index) {
  return BuildFunctionIndex(TEM0Mask(), TEM1Mask(), TEStartDegree, count, data, index);
}

int TSphericalRegion::UFunctionIndex(int count, const TFCRFunctionData& data, TFunctionIndex& index) {
  return BuildFunctionIndex(UM0Mask(), UM1Mask(), UStartDegree, count, data, index);
}

// --- family texts and classes ---

std::string TSphericalRegion::TEFamilyText(bool periodic, int number) {
  // The flag is needed along with the number, since numbers are reused: 1 means 1/r among the
  // non-periodic functions and r^n sin(g m phi) P among the periodic ones.
  if (!periodic) {
    switch (number) {
      case 0: return "[0]= 1";
      case 1: return "[1]= 1/r";
      default: return "Unknown";
    }
  }
  switch (number) {
    case 1: return "[n,m, 1]= r^n      sin(g m phi) P[n, g m](cos(theta))";
    case 2: return "[n,m, 2]= r^n      cos(g m phi) P[n, g m](cos(theta))";
    case 3: return "[n,m, 3]= r^(-n-1) sin(g m phi) P[n, g m](cos(theta))";
    case 4: return "[n,m, 4]= r^(-n-1) cos(g m phi) P[n, g m](cos(theta))";
    case 5: return "[n,0, 5]= r^n      P[n](cos(theta))";
    case 6: return "[n,0, 6]= r^(-n-1) P[n](cos(theta))";
    default: return "Unknown";
  }
}

TFCRFunctionClass TSphericalRegion::TEFamilyClass(bool periodic, int number) {
  // The parity triple follows the coordinates r, phi, theta, and only phi has a definite parity
  // here: sine families are odd and cosine families even. Families with a negative power of r are
  // singular, as they grow without bound at the centre.
  const TParityFunctionClass general[3] = {pfGeneral, pfGeneral, pfGeneral};
  const TParityFunctionClass odd[3] = {pfGeneral, pfOdd, pfGeneral};
  const TParityFunctionClass even[3] = {pfGeneral, pfEven, pfGeneral};
  if (!periodic) {
    switch (number) {
      case 0: return MakeFCRFunctionClass(mfRegular, sfConst, tfSteady, general);
      case 1: return MakeFCRFunctionClass(mfSingular, sf1D, tfSteady, general);
      default: return {};
    }
  }
  switch (number) {
    case 1: return MakeFCRFunctionClass(mfRegular, sf3D, tfSteady, odd);
    case 2: return MakeFCRFunctionClass(mfRegular, sf3D, tfSteady, even);
    case 3: return MakeFCRFunctionClass(mfSingular, sf3D, tfSteady, odd);
    case 4: return MakeFCRFunctionClass(mfSingular, sf3D, tfSteady, even);
    // Without order the function does not depend on phi, which makes it even in phi as well as
    // axisymmetric.
    case 5: return MakeFCRFunctionClass(mfRegular, sfAxisymmetric, tfSteady, even);
    case 6: return MakeFCRFunctionClass(mfSingular, sfAxisymmetric, tfSteady, even);
    default: return {};
  }
}

TStateSet TSphericalRegion::SpaceStatesOfClass(const TFCRFunctionClass& c) {
  constexpr TStateSet s3D = 1u << bss3D, sym = 1u << bssSymmetric, anti = 1u << bssAntisymmetric,
                      axi = 1u << bssAxisymmetric;
  // Returns the set of states in which a function of this class can take part. A function
  // independent of phi fits the symmetric and axisymmetric states but not the antisymmetric one,
  // while a sine fits the antisymmetric one and a cosine the symmetric one.
  switch (c.Space) {
    case sfConst:
    case sf1D:
    case sfAxisymmetric: return s3D | sym | axi;
    case sf3D:
      if (c.Parity[1] == pfEven) return s3D | sym;
      if (c.Parity[1] == pfOdd) return s3D | anti;
      return s3D;
    default: return s3D;
  }
}

// --- scalar basis ---

int TSphericalRegion::ScalarBasisValues(const TFCRFunctionData& data, int findex, const TVector& local,
                                        TArray& values) {
  if (findex < 0) return 0;
  const TFloat r = local[0], phi = local[1], x = std::cos(local[2]);
  const TFCRFunctionNumbers np = data.NonPeriodicNumbers(), p = data.PeriodicNumbers();
  // Writing is bounded by findex, and the loop over degrees ends once the run is full. The calls
  // of put must keep the order of ForEachFunction: the non-periodic functions, then for each
  // degree families 5 and 6, then families 1 to 4 for each m.
  TBoundedRun<TArray> put{values, static_cast<std::size_t>(findex)};
  if (Has(np, 0)) put(1);
  if (Has(np, 1)) put(r != 0 ? 1 / r : Infinity);
  // Both powers are carried from degree to degree and updated before use, so that degree n sees
  // r^n and r^(-n-1). For r = 2, degree 1 uses 2 and 1/4, degree 2 uses 4 and 1/8. At r = 0 the
  // negative power simply stays infinite.
  TFloat rn = 1, ri = r != 0 ? 1 / r : Infinity;
  const int g = PhiPeriod(data);
  const bool f1 = Has(p, 1), f2 = Has(p, 2), f3 = Has(p, 3), f4 = Has(p, 4), f5 = Has(p, 5), f6 = Has(p, 6);
  for (int n = 1; n <= Degree(data) && !put.Full(); ++n) {
    if (r != 0) ri /= r;
    rn *= r;
    if (f5 || f6) {
      const TFloat pn = Legendre.LegPn(n, x);
      if (f5) put(rn * pn);
      if (f6) put(ri * pn);
    }
    if (!(f1 || f2 || f3 || f4)) continue;
    for (int m = 1; m <= n / g; ++m) {
      const int M = g * m;
      const TFloat sn = std::sin(M * phi), cs = std::cos(M * phi);
      const TFloat q = Legendre.LegPnm(n, M, x);
      if (f1) put(rn * sn * q);
      if (f2) put(rn * cs * q);
      if (f3) put(ri * sn * q);
      if (f4) put(ri * cs * q);
    }
  }
  return put.Written();
}

int TSphericalRegion::ScalarBasisGradients(const TFCRFunctionData& data, int findex, const TVector& local,
                                           TVectorArray& values) {
  // Gives the physical components d/dr, 1/(r s) d/dphi and 1/r d/dtheta, in the same function
  // order as ScalarBasisValues. The theta components carry a minus sign because dx/dtheta = -s.
  if (findex < 0) return 0;
  const TFloat r = local[0], phi = local[1], theta = local[2];
  const TFloat x = std::cos(theta), s = std::sin(theta);
  const TFCRFunctionNumbers np = data.NonPeriodicNumbers(), p = data.PeriodicNumbers();
  TBoundedRun<TVectorArray> put{values, static_cast<std::size_t>(findex)};
  if (Has(np, 0)) put({0, 0, 0});
  if (Has(np, 1)) put({r != 0 ? -1 / (r * r) : -Infinity, 0, 0});
  // Here en is r^(n-1) and di is r^(-n-2), each one power of r below the functions themselves. For
  // this en starts at 1 and is multiplied only at the end of the loop, which keeps the degree 1
  // gradient right at r = 0, whereas di is divided before use.
  TFloat en = 1, di = r != 0 ? 1 / (r * r) : Infinity;
  const int g = PhiPeriod(data);
  const bool f1 = Has(p, 1), f2 = Has(p, 2), f3 = Has(p, 3), f4 = Has(p, 4), f5 = Has(p, 5), f6 = Has(p, 6);
  for (int n = 1; n <= Degree(data) && !put.Full(); ++n) {
    if (r != 0) di /= r;
    if (f5 || f6) {
      const TFloat pn = Legendre.LegPn(n, x), dp = Legendre.dLegPn(n, x);
      if (f5) put({n * en * pn, 0, -en * s * dp});
      if (f6) put({-(n + 1) * di * pn, 0, -di * s * dp});
    }
    // This has to stay a plain condition. Skipping the rest of the pass, as ScalarBasisValues
    // does, would also skip the update of en below.
    if (f1 || f2 || f3 || f4)
      for (int m = 1; m <= n / g; ++m) {
        const int M = g * m;
        const TFloat sn = std::sin(M * phi), cs = std::cos(M * phi);
        double pv = 0, q = 0;
        // Yields P in pv and P/s in q together. The phi component needs the quotient, and dividing
        // by s here would fail on the polar axis.
        Legendre.LegPnmDSqrtX1(n, M, x, s, &pv, &q);
        // The derivative can be infinite on the axis, so its product with s is left to
        // SinTimesDerivative.
        const TFloat sdq = SinTimesDerivative(n, M, x, s, Legendre.dLegPnm(n, M, x));
        if (f1) put({n * en * sn * pv, en * M * cs * q, -en * sn * sdq});
        if (f2) put({n * en * cs * pv, -en * M * sn * q, -en * cs * sdq});
        if (f3) put({-(n + 1) * di * sn * pv, di * M * cs * q, -di * sn * sdq});
        if (f4) put({-(n + 1) * di * cs * pv, -di * M * sn * q, -di * cs * sdq});
      }
    en *= r;
  }
  return put.Written();
}

// --- patches ---

int TSphericalRegion::QualityDivisions(TRegionQuality quality) {
  switch (quality) {
    case rqCoarse: return 4;
    case rqMiddle: return 20;
    case rqFine: return 50;
    default: return 10;
  }
}

void TSphericalRegion::BuildSphericalPatch(int surface, int half, int quarter, TSurfaceElements* patch) {
  // Fills one eighth of a sphere: a quarter turn in phi and the half of theta from the equator
  // towards one pole. Surface 1 is the inner sphere, any other value the outer one.
  if (!patch) return;
  patch->Clear();
  const int d = QualityDivisions(fQuality);
  // The patch is moved 2 percent away from the material: RMin = 10 gives 9.8 and RMax = 20 gives
  // 20.4.
  const TFloat radius = surface == 1 ? RMin() - 0.02 * RMin() : RMax() + 0.02 * RMax();
  // Stopping just short of the pole keeps the nodes of the last row apart; at the pole itself all
  // values of phi are the same point.
  const TFloat vEnd = half == 1 ? 0.0001 : Pi - 0.0001;
  TIntMatrix elements;
  TArray u, v;
  TrapezoidMesh(d, 0, (quarter - 1) * HalfPi, quarter * HalfPi, HalfPi, vEnd, elements, u, v);
  // Normals are purely radial in local coordinates and point away from the material, towards the
  // centre on the inner sphere.
  TVectorArray nodes(u.size()), normals(u.size(), TVector{surface == 1 ? -1.0 : 1.0, 0, 0});
  for (std::size_t i = 0; i < u.size() && i < v.size(); ++i) nodes[i] = {radius, u[i], v[i]};
  patch->AddLocalNodes(nodes, elements);
  patch->AddLocalNormals(normals);
}

void TSphericalRegion::ColourSphere(TBasisSpaceState state, int patches, TRGB& colourA, TRGB& colourB,
                                    TIntSet& setA, TIntSet& setB) {
  // Sorts the patch indexes into the two colour sets. A state without a case leaves both sets
  // empty.
  colourA = {0.4f, 0.4f, 1.0f};
  colourB = {1.0f, 0.4f, 1.0f};
  setA.Clear();
  setB.Clear();
  // Quarter k of each half: symmetric states split cos phi > 0 (k = 1, 4) from the rest,
  // antisymmetric ones sin phi > 0 (k = 1, 2).
  for (int i = 0; i < patches; ++i) {
    // Relies on BuildPlotPatches running through the quarters in its innermost loop. Patch 5, for
    // example, is quarter 2 of the second half, so it goes to the second set when symmetric and to
    // the first when antisymmetric.
    const int quarter = i % 4 + 1;
    switch (state) {
      case bssSymmetric: (quarter == 1 || quarter == 4 ? setA : setB).Include(i); break;
      case bssAntisymmetric: (quarter <= 2 ? setA : setB).Include(i); break;
      case bssAxisymmetric: setA.Include(i); break;
      default: break;
    }
  }
}

// The period setters go through SetPhiPeriod, so a change made by property name also refits the
// function count. The theta properties are registered with a getter only.
VELTRA_BEGIN_CLASS(TSphericalRegion)
    .Property("TThetaPeriodic", &TSphericalRegion::TThetaPeriodic)
    .Property("EThetaPeriodic", &TSphericalRegion::EThetaPeriodic)
    .Property("UThetaPeriodic", &TSphericalRegion::UThetaPeriodic)
    .Property("TPhiPeriod", &TSphericalRegion::TPhiPeriod,
              [](TSphericalRegion& r, int v) { r.SetPhiPeriod(fpT, v); })
    .Range(1, MaxFCRHarmonic)
    .Property("EPhiPeriod", &TSphericalRegion::EPhiPeriod,
              [](TSphericalRegion& r, int v) { r.SetPhiPeriod(fpE, v); })
    .Range(1, MaxFCRHarmonic)
    .Property("UPhiPeriod", &TSphericalRegion::UPhiPeriod,
              [](TSphericalRegion& r, int v) { r.SetPhiPeriod(fpU, v); })
    .Range(1, MaxFCRHarmonic)
VELTRA_END_CLASS

// --- the three spheres ---

namespace {

std::string RadiusLine(const char* title, TFloat value) { return std::string("\r") + title + FloatToStr(value); }

}  // namespace

std::string TGeneralSphere::Information() {
  return TSphericalRegion::Information() + RadiusLine("R min = ", RMin()) + RadiusLine("R max = ", RMax());
}
// The two numbers are the sums of those of TSolidSphere and THollowSphere, 1 + 2 = 3 and 38 + 88 =
// 126. The same holds for the displacement numbers below.
void TGeneralSphere::CreateTEFunctionData(TFCRFunctionData*& data) { SetFixedData(data, 3, 126); }
void TGeneralSphere::CreateUFunctionData() { SetFixedData(fUFuncData, 524287, 131070); }
void TGeneralSphere::GetStateColoring(TBasisSpaceState state, TRGB& colourA, TRGB& colourB, TIntSet& setA,
                                      TIntSet& setB) {
  // Two surfaces of two halves with four quarters each make 16 patches; the other two spheres have
  // one surface and 8.
  ColourSphere(state, 16, colourA, colourB, setA, setB);
}
void TGeneralSphere::BuildPlotPatches() {
  // The patch order is fixed by the loops, with the index equal to 8 (surface - 1) + 4 (half - 1)
  // + quarter - 1. ColourSphere depends on it. Positions beyond the end of fAdvancedPlotElements
  // are skipped.
  FreeAndNil(fPlotElems);
  int index = 0;
  for (int surface = 1; surface <= 2; ++surface)
    for (int half = 1; half <= 2; ++half)
      for (int quarter = 1; quarter <= 4; ++quarter, ++index)
        if (index < static_cast<int>(fAdvancedPlotElements.size()))
          BuildSphericalPatch(surface, half, quarter, fAdvancedPlotElements[index]);
}

VELTRA_BEGIN_CLASS(TGeneralSphere)
    .Property("RMin", &TGeneralSphere::RMin)
    .Property("RMax", &TGeneralSphere::RMax)
VELTRA_END_CLASS

std::string TSolidSphere::Information() { return TSphericalRegion::Information() + RadiusLine("R max = ", RMax()); }
void TSolidSphere::CreateTEFunctionData(TFCRFunctionData*& data) { SetFixedData(data, 1, 38); }
void TSolidSphere::CreateUFunctionData() { SetFixedData(fUFuncData, 6527, 2022); }
void TSolidSphere::GetStateColoring(TBasisSpaceState state, TRGB& colourA, TRGB& colourB, TIntSet& setA,
                                    TIntSet& setB) {
  ColourSphere(state, 8, colourA, colourB, setA, setB);
}
void TSolidSphere::BuildPlotPatches() {
  // Only surface 2 is built, since a solid sphere has no inner boundary; the indexes run from 0 to
  // 7.
  FreeAndNil(fPlotElems);
  int index = 0;
  for (int half = 1; half <= 2; ++half)
    for (int quarter = 1; quarter <= 4; ++quarter, ++index)
      if (index < static_cast<int>(fAdvancedPlotElements.size()))
        BuildSphericalPatch(2, half, quarter, fAdvancedPlotElements[index]);
}

VELTRA_BEGIN_CLASS(TSolidSphere)
    .Property("RMax", &TSolidSphere::RMax)
VELTRA_END_CLASS

std::string THollowSphere::Information() { return TSphericalRegion::Information() + RadiusLine("R min = ", RMin()); }
void THollowSphere::CreateTEFunctionData(TFCRFunctionData*& data) { SetFixedData(data, 2, 88); }
void THollowSphere::CreateUFunctionData() { SetFixedData(fUFuncData, 517760, 129048); }
void THollowSphere::GetStateColoring(TBasisSpaceState state, TRGB& colourA, TRGB& colourB, TIntSet& setA,
                                     TIntSet& setB) {
  ColourSphere(state, 8, colourA, colourB, setA, setB);
}
void THollowSphere::BuildPlotPatches() {
  // Only surface 1 is built, because this region is bounded by RMin alone and extends outwards
  // without an outer sphere.
  FreeAndNil(fPlotElems);
  int index = 0;
  for (int half = 1; half <= 2; ++half)
    for (int quarter = 1; quarter <= 4; ++quarter, ++index)
      if (index < static_cast<int>(fAdvancedPlotElements.size()))
        BuildSphericalPatch(1, half, quarter, fAdvancedPlotElements[index]);
}

VELTRA_BEGIN_CLASS(THollowSphere)
    .Property("RMin", &THollowSphere::RMin)
VELTRA_END_CLASS

}  // namespace veltra
