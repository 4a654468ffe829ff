/*
 * Builds the separated-variable harmonic basis of the cylindrical regions: which functions exist,
 * in what order, with what text and class, and their values and gradients at a local point (r,
 * phi, z). A basis is described by the function data: the selected family numbers, the harmonic
 * counts M (angle) and N (axis), and the two periods. The family masks sort the periodic families
 * into those that run over m, over n or over both, and the lists, the index and the evaluators
 * must walk them in one order, or coefficients would meet the wrong functions. Harmonic counts are
 * derived from a requested function count and stored back in the data; a changed period is
 * accepted only after the functions it would make have been tested over the region. The concrete
 * cylinders at the end choose the families that suit their shape and lay out the patches used to
 * draw them.
 */
#include "FCR.Cylindrical.h"

#include "FCR.Cylindrical.Elasticity.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "Geometry.PlotElements.h"
#include "Harmonex.h"
#include "Mesh.h"
#include "RunTimeErrors.h"
#include "ScalarMath.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {

// The table is filled by position, so the order here must follow the member order of the struct:
// I, K, J and Y, each as order 0, order 1 and general order, then the two quotient helpers. The
// evaluators below reach the Bessel functions only through this table.
TCylindricalBessel TCylindricalRegion::Bessel{::BesI0, ::BesI1, ::BesInu, ::BesK0, ::BesK1, ::BesKnu,
                                              ::BesJ0, ::BesJ1, ::BesJnu, ::BesY0, ::BesY1, ::BesYnu,
                                              ::BInudx, ::BJnudx};

namespace {

// The inspector's name of a per-physics property: "TZPeriod", "EPhiPeriod" ...
std::string PhysicsProperty(TFCRPhysics physics, const char* name) { return "TEU"[physics] + std::string(name); }

// A family set from inclusive ranges.
constexpr std::uint64_t Ranges(std::initializer_list<std::pair<int, int>> ranges) {
  // Family j is bit j of a 64-bit word, so the numbers in a range must stay within 0 to 63. The
  // range {25, 32} sets the eight bits 25 to 32.
  std::uint64_t bits = 0;
  for (auto [a, b] : ranges)
    for (int i = a; i <= b; ++i) bits |= std::uint64_t(1) << i;
  return bits;
}


// Calls f(family, m, n, periodic) in the basis order: non-periodic families, m-only families per m,
// n-only families per n, then (n, m) families for m and, inside it, n.
template <class F>
void ForEachFunction(const TCylindricalMasks& masks, const TFCRFunctionData& data, F f) {
  // This walk defines the numbering of the basis for the lists and the index. ScalarBasisValues
  // and ScalarBasisGradients repeat it by hand for temperature-type families, so a change of order
  // here must be made there too.
  const TFCRFunctionNumbers np = data.NonPeriodicNumbers(), p = data.PeriodicNumbers();
  const int M = TCylindricalRegion::MOf(data), N = TCylindricalRegion::NOf(data);
  // A harmonic number that does not apply is passed as -1, which lets callers tell a missing m or
  // n from a real one, since real ones start at 1.
  for (int j = 0; j <= MaxFCRFunctionNumber; ++j)
    if (Has(np, j)) f(j, -1, -1, false);
  // The product of two family sets is their intersection: the families that are both selected and
  // of this group.
  for (int m = 1; m <= M; ++m)
    for (int j = 0; j <= MaxFCRFunctionNumber; ++j)
      if (Has(p * masks.MOnly, j)) f(j, m, -1, true);
  for (int n = 1; n <= N; ++n)
    for (int j = 0; j <= MaxFCRFunctionNumber; ++j)
      if (Has(p * masks.NOnly, j)) f(j, -1, n, true);
  // Here m is the outer loop and n the inner one. With M = N = 2 the pairs (m, n) come as (1,1),
  // (1,2), (2,1), (2,2), each with its selected families in rising number.
  for (int m = 1; m <= M; ++m)
    for (int n = 1; n <= N; ++n)
      for (int j = 0; j <= MaxFCRFunctionNumber; ++j)
        if (Has(p * masks.NM, j)) f(j, m, n, true);
}

}  // namespace

// The groups follow the formulas in PeriodicRows: families 25 to 32 contain only m, 17 to 24 only
// n, and 1 to 16 both. The three ranges are disjoint and cover 1 to 32, so no family is visited
// twice.
TCylindricalMasks TCylindricalRegion::TEMasks() {
  return {TFCRFunctionNumbers::FromBits(Ranges({{25, 32}})), TFCRFunctionNumbers::FromBits(Ranges({{17, 24}})),
          TFCRFunctionNumbers::FromBits(Ranges({{1, 16}}))};
}

// Displacement families are numbered differently from the scalar ones: 1 to 8 run over m, 9 to 16
// over n, and 17 to 40 over both. The two mask sets must therefore not be exchanged.
TCylindricalMasks TCylindricalRegion::UMasks() {
  return {TFCRFunctionNumbers::FromBits(Ranges({{1, 8}})), TFCRFunctionNumbers::FromBits(Ranges({{9, 16}})),
          TFCRFunctionNumbers::FromBits(Ranges({{17, 40}}))};
}

// The value is a factor on the angle, not a length: harmonic m uses the order g m, so g = 4 makes
// the first harmonic repeat every quarter turn. Keeping g at 1 or above keeps the order at 1 or
// above, which the gradients need for finite values of r^(g m - 1) on the axis.
TFloat TCylindricalRegion::PhiPeriodOf(const TFCRFunctionData& data) {
  const TFloat g = data.XPeriods()[1];
  return g >= 1 ? g : 1;  // NaN too
}

// The result is used as a divisor in the wave numbers, so zero, negative and NaN values are
// replaced by 1.
TFloat TCylindricalRegion::ZPeriodOf(const TFCRFunctionData& data) {
  const TFloat L = data.XPeriods()[2];
  return L > 0 ? L : 1;
}

TClass TCylindricalRegion::SystemClass() const { return TCylindricalSystem::StaticClass(); }

// --- harmonic bookkeeping ---

void TCylindricalRegion::HarmonicsForCount(const TCylindricalMasks& masks, int, int requested,
                                           const TFCRFunctionData& data, int& M, int& N, int& last) {
  // Finds the smallest common harmonic number h whose functions cover the request, and reports the
  // full count at that h. With 2 non-periodic functions and 8, 4 and 4 families in the (n, m), n
  // and m groups, a request of 20 leaves 18: h = 1 gives 16, h = 2 gives 32 + 8 + 8 = 48, so last
  // is 50. Sums are in 64 bits because h enters squared.
  const std::int64_t e = std::int64_t(requested) - data.NonPeriodic();
  // The non-periodic functions are not split: a request below their number still reports all of
  // them, so last can exceed the request.
  if (e < 0) {
    M = N = 0;
    last = data.NonPeriodic();
    return;
  }
  const TFCRFunctionNumbers p = data.PeriodicNumbers();
  const std::int64_t cNM = CountIn(p, masks.NM), cN = CountIn(p, masks.NOnly), cM = CountIn(p, masks.MOnly);
  std::int64_t h = 0, count = 0;
  // The harmonic numbers stop at the limit even when the request is not met there.
  if (cNM + cN + cM > 0)
    while (count < e && h < MaxFCRHarmonic) {
      ++h;
      count = h * h * cNM + h * cN + h * cM;
    }
  // M and N are raised together, so a request cannot produce unequal harmonic numbers. If no
  // periodic family is selected, h stays 0 and last is the non-periodic count.
  M = N = static_cast<int>(h);
  last = static_cast<int>(data.NonPeriodic() + count);
}

void TCylindricalRegion::TEHarmonicsForCount(int requested, const TFCRFunctionData& data, int& M, int& N,
                                             int& last) {
  HarmonicsForCount(TEMasks(), 1, requested, data, M, N, last);
}

void TCylindricalRegion::UHarmonicsForCount(int requested, const TFCRFunctionData& data, int& M, int& N,
                                            int& last) {
  HarmonicsForCount(UMasks(), 1, requested, data, M, N, last);
}

// Slot 1 of the periodic counts belongs to the angle and slot 2 to the axis, as with the periods.
// The vector is read, changed and written back whole so that the radial slot keeps its value.
void TCylindricalRegion::SetHarmonics(int M, int N, TFCRFunctionData& data) {
  TIntVector v = data.XPeriodic();
  v[1] = M;
  v[2] = N;
  data.SetXPeriodic(v);
}

// Turns a requested count into stored harmonics for the temperature data. Without such data actual
// stays -1. The check stands before SetHarmonics, so if it throws, the stored harmonics are still
// the old ones.
void TCylindricalRegion::THarmonicsForCount(int requested, int& actual) {
  int M = 0, N = 0;
  actual = -1;
  if (!fTFuncData) return;
  TEHarmonicsForCount(requested, *fTFuncData, M, N, actual);
  CheckHarmonicsReached(requested, actual, std::max(M, N));
  SetHarmonics(M, N, *fTFuncData);
}

void TCylindricalRegion::EHarmonicsForCount(int requested, int& actual) {
  int M = 0, N = 0;
  actual = -1;
  if (!fEFuncData) return;
  TEHarmonicsForCount(requested, *fEFuncData, M, N, actual);
  CheckHarmonicsReached(requested, actual, std::max(M, N));
  SetHarmonics(M, N, *fEFuncData);
}

// Same steps as for the other two fields, but the five-argument overload it calls counts with the
// displacement masks.
void TCylindricalRegion::UHarmonicsForCount(int requested, int& actual) {
  int M = 0, N = 0;
  actual = -1;
  if (!fUFuncData) return;
  UHarmonicsForCount(requested, *fUFuncData, M, N, actual);
  CheckHarmonicsReached(requested, actual, std::max(M, N));
  SetHarmonics(M, N, *fUFuncData);
}

// Recovers the function count that belongs to stored harmonic numbers, by raising the request from
// 0 until the counter returns an M and an N that both reach the stored ones. As the counter yields
// M = N, unequal stored numbers are levelled up: M = 1 with N = 3 becomes 3 and 3, and last is the
// count for 3.
void TCylindricalRegion::RefitHarmonics(const TCounter& counter, const TCylindricalMasks& masks,
                                        TFCRFunctionData& data, int& last) {
  int M = 0, N = 0;
  // Without a selected family in the groups (only with inconsistent stored data) no harmonic number
  // would ever be reached: such a basis has its non-periodic functions only.
  if (data.Periodic() == 0 || CountIn(data.PeriodicNumbers(), masks.MOnly + masks.NOnly + masks.NM) == 0) {
    // M and N are still 0 here, so the call after the branch clears the stored harmonics as well.
    last = data.NonPeriodic();
  } else {
    // The counter stops at the limit, so the walk ends there at the latest.
    const int storedM = std::min(MOf(data), MaxFCRHarmonic), storedN = std::min(NOf(data), MaxFCRHarmonic);
    for (int i = 0;; ++i) {
      // The request grows by one, not by harmonic, because the counter accepts only counts.
      // Several requests in a row give the same M and N until the count of the current harmonic is
      // exceeded.
      counter(i, data, M, N, last);
      if (M >= storedM && N >= storedN) break;
    }
  }
  SetHarmonics(M, N, data);
}

void TCylindricalRegion::RefitTEHarmonics(TFCRFunctionData& data, int& last) {
  // The lambda picks the five-argument counter, whose result goes to the caller's variables and
  // leaves the data alone; RefitHarmonics alone writes the harmonics.
  RefitHarmonics([this](int r, const TFCRFunctionData& d, int& M, int& N, int& l) { TEHarmonicsForCount(r, d, M, N, l); },
                 TEMasks(), data, last);
}

void TCylindricalRegion::RefitUHarmonics(TFCRFunctionData& data, int& last) {
  RefitHarmonics([this](int r, const TFCRFunctionData& d, int& M, int& N, int& l) { UHarmonicsForCount(r, d, M, N, l); },
                 UMasks(), data, last);
}

// --- lists and indexes ---

TStringArray TCylindricalRegion::BuildFunctionList(const TCylindricalMasks& masks, int, const std::string& designation,
                                                   int count, const TFCRFunctionData& data, const TFamilyText& text) {
  // Texts and harmonic labels are collected in two parallel arrays and joined at the end, so both
  // must grow by one entry per function.
  TStringArray lines, labels;
  if (count <= 0) return lines;
  ForEachFunction(masks, data, [&](int j, int m, int n, bool periodic) {
    // ForEachFunction has no early exit, so once count lines exist the remaining calls just
    // return.
    if (static_cast<int>(lines.size()) >= count) return;
    lines.push_back(designation + text(periodic, j));
    std::string label;
    if (m > 0) label = "m=" + std::to_string(m);
    // The blank is added only if an m label is already there: the results are "m=2", "n=3" or "m=2
    // n=3", and an empty label for non-periodic functions.
    if (n > 0) label += (label.empty() ? "" : " ") + std::string("n=") + std::to_string(n);
    labels.push_back(label);
  });
  std::string header;
  AlignColumn(0, header, lines);
  AppendColumnWithSeparator("", labels, "  ", header, lines);
  return lines;
}

int TCylindricalRegion::BuildFunctionIndex(const TCylindricalMasks& masks, int, int count,
                                           const TFCRFunctionData& data, TFunctionIndex& index) {
  // The index is emptied before the count is looked at, so a count of zero or less leaves no stale
  // entries behind.
  index.Clear();
  if (count <= 0) return 0;
  ForEachFunction(masks, data, [&](int j, int m, int n, bool periodic) {
    if (index.Count() < count) index.Add(j, m, n, periodic);
  });
  // Entries the families do not give (only with inconsistent counts) match no function.
  while (index.Count() < count) index.Add(-1, -1, -1, false);
  // The padding above guarantees that the index holds exactly count entries, so count can be
  // returned without asking the index again.
  return count;
}

TStringArray TCylindricalRegion::TEFunctionList(const std::string& designation, int count,
                                                const TFCRFunctionData& data, const TFamilyText& text) {
  return BuildFunctionList(TEMasks(), 1, designation, count, data, text);
}
TStringArray TCylindricalRegion::UFunctionList(const std::string& designation, int count,
                                               const TFCRFunctionData& data, const TFamilyText& text) {
  return BuildFunctionList(UMasks(), 1, designation, count, data, text);
}
int TCylindricalRegion::TEFunctionIndex(int count, const TFCRFunctionData& data, TFunctionIndex& index) {
  return BuildFunctionIndex(TEMasks(), 1, count, data, index);
}
int TCylindricalRegion::UFunctionIndex(int count, const TFCRFunctionData& data, TFunctionIndex& index) {
  return BuildFunctionIndex(UMasks(), 1, count, data, index);
}

// --- family texts and classes ---

namespace {

// One scalar family as shown and classified: its formula, whether it is regular or singular on the
// axis, the space it spans, and its parity in phi and z. The formulas must agree with what
// ScalarBasisValues computes for the same number.
struct TFamilyRow {
  const char* text;
  TMathFunctionClass math;
  TSpaceFunctionClass space;
  TParityFunctionClass phi, z;
};

// Periodic families 1..32.
constexpr TFamilyRow PeriodicRows[32] = {
    {"[n,m, 1]= I[g m](n Pi/L r) sin(g m phi) sin(n Pi/L z)", mfRegular, sf3D, pfOdd, pfOdd},
    {"[n,m, 2]= I[g m](n Pi/L r) sin(g m phi) cos(n Pi/L z)", mfRegular, sf3D, pfOdd, pfEven},
    {"[n,m, 3]= I[g m](n Pi/L r) cos(g m phi) sin(n Pi/L z)", mfRegular, sf3D, pfEven, pfOdd},
    {"[n,m, 4]= I[g m](n Pi/L r) cos(g m phi) cos(n Pi/L z)", mfRegular, sf3D, pfEven, pfEven},
    {"[n,m, 5]= K[g m](n Pi/L r) sin(g m phi) sin(n Pi/L z)", mfSingular, sf3D, pfOdd, pfOdd},
    {"[n,m, 6]= K[g m](n Pi/L r) sin(g m phi) cos(n Pi/L z)", mfSingular, sf3D, pfOdd, pfEven},
    {"[n,m, 7]= K[g m](n Pi/L r) cos(g m phi) sin(n Pi/L z)", mfSingular, sf3D, pfEven, pfOdd},
    {"[n,m, 8]= K[g m](n Pi/L r) cos(g m phi) cos(n Pi/L z)", mfSingular, sf3D, pfEven, pfEven},
    {"[n,m, 9]= J[g m](n/L r) sin(g m phi) sinh(n/L z)", mfRegular, sf3D, pfOdd, pfOdd},
    {"[n,m,10]= J[g m](n/L r) sin(g m phi) cosh(n/L z)", mfRegular, sf3D, pfOdd, pfEven},
    {"[n,m,11]= J[g m](n/L r) cos(g m phi) sinh(n/L z)", mfRegular, sf3D, pfEven, pfOdd},
    {"[n,m,12]= J[g m](n/L r) cos(g m phi) cosh(n/L z)", mfRegular, sf3D, pfEven, pfEven},
    {"[n,m,13]= Y[g m](n/L r) sin(g m phi) sinh(n/L z)", mfSingular, sf3D, pfOdd, pfOdd},
    {"[n,m,14]= Y[g m](n/L r) sin(g m phi) cosh(n/L z)", mfSingular, sf3D, pfOdd, pfEven},
    {"[n,m,15]= Y[g m](n/L r) cos(g m phi) sinh(n/L z)", mfSingular, sf3D, pfEven, pfOdd},
    {"[n,m,16]= Y[g m](n/L r) cos(g m phi) cosh(n/L z)", mfSingular, sf3D, pfEven, pfEven},
    {"[n,0,17]= I[0](n Pi/L r) sin(n Pi/L z)", mfRegular, sfAxisymmetric, pfEven, pfOdd},
    {"[n,0,18]= I[0](n Pi/L r) cos(n Pi/L z)", mfRegular, sfAxisymmetric, pfEven, pfEven},
    {"[n,0,19]= K[0](n Pi/L r) sin(n Pi/L z)", mfSingular, sfAxisymmetric, pfEven, pfOdd},
    {"[n,0,20]= K[0](n Pi/L r) cos(n Pi/L z)", mfSingular, sfAxisymmetric, pfEven, pfEven},
    {"[n,0,21]= J[0](n/L r) sinh(n/L z)", mfRegular, sfAxisymmetric, pfEven, pfOdd},
    {"[n,0,22]= J[0](n/L r) cosh(n/L z)", mfRegular, sfAxisymmetric, pfEven, pfEven},
    {"[n,0,23]= Y[0](n/L r) sinh(n/L z)", mfSingular, sfAxisymmetric, pfEven, pfOdd},
    {"[n,0,24]= Y[0](n/L r) cosh(n/L z)", mfSingular, sfAxisymmetric, pfEven, pfEven},
    {"[0,m,25]= r^(g m)  sin(g m phi)", mfRegular, sfPlane, pfOdd, pfEven},
    {"[0,m,26]= r^(g m)  cos(g m phi)", mfRegular, sfPlane, pfEven, pfEven},
    {"[0,m,27]= r^(-g m) sin(g m phi)", mfSingular, sfPlane, pfOdd, pfEven},
    {"[0,m,28]= r^(-g m) cos(g m phi)", mfSingular, sfPlane, pfEven, pfEven},
    {"[0,m,29]= r^(g m)  sin(g m phi) z", mfRegular, sf3D, pfOdd, pfOdd},
    {"[0,m,30]= r^(g m)  cos(g m phi) z", mfRegular, sf3D, pfEven, pfOdd},
    {"[0,m,31]= r^(-g m) sin(g m phi) z", mfSingular, sf3D, pfOdd, pfOdd},
    {"[0,m,32]= r^(-g m) cos(g m phi) z", mfSingular, sf3D, pfEven, pfOdd},
};

// Here the position in the array is the family number itself, since non-periodic families count
// from 0; periodic ones count from 1 and sit one place lower in their table.
constexpr TFamilyRow NonPeriodicRows[4] = {
    {"[0]= 1", mfRegular, sfConst, pfEven, pfEven},
    {"[1]= ln(r)", mfSingular, sf1D, pfEven, pfEven},
    {"[2]= z", mfRegular, sf1D, pfEven, pfOdd},
    {"[3]= ln(r) z", mfSingular, sfAxisymmetric, pfEven, pfOdd},
};

// Numbers outside the tables give a null row, which the two callers turn into a neutral answer.
// This covers the -1 that BuildFunctionIndex uses as padding.
const TFamilyRow* FamilyRow(bool periodic, int number) {
  if (periodic) return number >= 1 && number <= 32 ? &PeriodicRows[number - 1] : nullptr;
  return number >= 0 && number <= 3 ? &NonPeriodicRows[number] : nullptr;
}

}  // namespace

std::string TCylindricalRegion::TEFamilyText(bool periodic, int number) {
  const TFamilyRow* row = FamilyRow(periodic, number);
  return row ? row->text : "Unknown";
}

TFCRFunctionClass TCylindricalRegion::TEFamilyClass(bool periodic, int number) {
  const TFamilyRow* row = FamilyRow(periodic, number);
  // An unknown family gets the least restrictive class, three-dimensional with general parity, so
  // no symmetry is claimed for it.
  if (!row) {
    const TParityFunctionClass general[3] = {pfGeneral, pfGeneral, pfGeneral};
    return MakeFCRFunctionClass(mfRegular, sf3D, tfSteady, general);
  }
  // The parity in r is even for 1 and z, general for the others.
  const bool evenInR = !periodic && (number == 0 || number == 2);
  const TParityFunctionClass parity[3] = {evenInR ? pfEven : pfGeneral, row->phi, row->z};
  return MakeFCRFunctionClass(row->math, row->space, tfSteady, parity);
}

// Translates a function class into the set of space states it fits, one bit per state. The family
// cos(g m phi) r^(g m), of plane space and even in phi, gives the bits for 3D, z-symmetric, plane
// and symmetric.
TStateSet TCylindricalRegion::SpaceStatesOfClass(const TFCRFunctionClass& c) {
  constexpr TStateSet s3D = 1u << bss3D, sym = 1u << bssSymmetric, anti = 1u << bssAntisymmetric,
                      zsym = 1u << bssZSymmetric, zanti = 1u << bssZAntisymmetric, plane = 1u << bssPlane,
                      axi = 1u << bssAxisymmetric;
  const TParityFunctionClass phi = c.Parity[1], z = c.Parity[2];
  // A general parity adds neither the symmetric nor the antisymmetric bit, so such a function fits
  // only the states that ask nothing of that coordinate.
  auto byPhi = [&] { return TStateSet(phi == pfEven ? sym : phi == pfOdd ? anti : 0); };
  auto byZ = [&] { return TStateSet(z == pfEven ? zsym : z == pfOdd ? zanti : 0); };
  switch (c.Space) {
    case sfConst: return s3D | sym | zsym | plane | axi;
    // One-dimensional functions differ in whether they vary along the axis: ln(r) is even in z and
    // counts as plane, while z is odd, so it gets the z-antisymmetric bit and no plane bit.
    case sf1D: return s3D | sym | axi | byZ() | (phi == pfEven && z == pfEven ? plane : 0);
    case sfPlane: return s3D | zsym | plane | byPhi();
    case sfAxisymmetric: return s3D | sym | axi | byZ();
    case sf3D: return s3D | byPhi() | byZ();
    default: return s3D;
  }
}

// --- scalar basis ---

int TCylindricalRegion::ScalarBasisValues(const TFCRFunctionData& data, int findex, const TVector& local,
                                          TArray& values) {
  // Writes the values of the selected scalar functions at one local point in the order of
  // ForEachFunction with the temperature masks, bounded by findex, and returns how many were
  // written. A negative findex writes nothing.
  if (findex < 0) return 0;
  const TFloat r = local[0], phi = local[1], z = local[2];
  const TFCRFunctionNumbers np = data.NonPeriodicNumbers(), p = data.PeriodicNumbers();
  TBoundedRun<TArray> put{values, static_cast<std::size_t>(findex)};
  // On the axis the logarithm is minus infinity. It reaches the output only through families 1 and
  // 3, which the solid cylinders leave out.
  const TFloat lnr = std::log(r);
  if (Has(np, 0)) put(1);
  if (Has(np, 1)) put(lnr);
  if (Has(np, 2)) put(z);
  if (Has(np, 3)) put(z * lnr);
  const int M = MOf(data), N = NOf(data);
  const TFloat g = PhiPeriodOf(data), L = ZPeriodOf(data);
  // Tells whether any family of a range is selected, so that sines, hyperbolic functions and above
  // all Bessel functions are computed only when needed.
  auto any = [&](int a, int b) {
    for (int j = a; j <= b; ++j)
      if (Has(p, j)) return true;
    return false;
  };
  if (any(25, 32))
    for (int m = 1; m <= M; ++m) {
      const TFloat nu = g * m, sn = std::sin(nu * phi), cs = std::cos(nu * phi);
      // The growing and the decaying power share the order nu = g m. The axis is handled
      // separately: the first takes its limit from RadialPower, the second is set to infinity.
      const TFloat rp = RadialPower(r, nu), rm = r != 0 ? std::pow(r, -nu) : Infinity;
      const TFloat v[8] = {rp * sn, rp * cs, rm * sn, rm * cs, rp * sn * z, rp * cs * z, rm * sn * z, rm * cs * z};
      for (int j = 25; j <= 32; ++j)
        if (Has(p, j)) put(v[j - 25]);
    }
  const bool anyIK = any(17, 20), anyJY = any(21, 24);
  if (anyIK || anyJY)
    for (int n = 1; n <= N; ++n) {
      const TFloat kk = n * Pi / L, ka = n / L;
      TFloat v[8] = {};
      if (anyIK) {
        const TFloat sz = std::sin(kk * z), cz = std::cos(kk * z);
        if (any(17, 18)) {
          const TFloat a = Bessel.I0(kk * r);
          v[0] = a * sz, v[1] = a * cz;
        }
        if (any(19, 20)) {
          const TFloat a = Bessel.K0(kk * r);
          v[2] = a * sz, v[3] = a * cz;
        }
      }
      if (anyJY) {
        TFloat sh = 0, ch = 0;
        SinhCosh(ka * z, sh, ch);
        if (any(21, 22)) {
          const TFloat a = Bessel.J0(ka * r);
          v[4] = a * sh, v[5] = a * ch;
        }
        if (any(23, 24)) {
          const TFloat a = Bessel.Y0(ka * r);
          v[6] = a * sh, v[7] = a * ch;
        }
      }
      // Slots of a pair that was not computed are still 0, but none of their families is selected,
      // so the test keeps those zeros out of the output.
      for (int j = 17; j <= 24; ++j)
        if (Has(p, j)) put(v[j - 17]);
    }
  const bool anyI = any(1, 4), anyK = any(5, 8), anyJ = any(9, 12), anyY = any(13, 16);
  if (anyI || anyK || anyJ || anyY)
    for (int m = 1; m <= M; ++m) {
      // The angle factors depend on m alone and are computed once for the whole inner loop over n.
      const TFloat nu = g * m, sn = std::sin(nu * phi), cs = std::cos(nu * phi);
      for (int n = 1; n <= N; ++n) {
        const TFloat kk = n * Pi / L, ka = n / L;
        TFloat v[16] = {};
        if (anyI || anyK) {
          const TFloat sz = std::sin(kk * z), cz = std::cos(kk * z);
          // The order sin sin, sin cos, cos sin, cos cos is that of four consecutive family
          // numbers. Each radial function fills one such block, so K with cos(g m phi) sin(n Pi/L
          // z) is v[4 + 2], family 7.
          const TFloat axial[4] = {sn * sz, sn * cz, cs * sz, cs * cz};
          if (anyI) {
            const TFloat a = Bessel.Inu(nu, kk * r);
            for (int i = 0; i < 4; ++i) v[i] = a * axial[i];
          }
          if (anyK) {
            const TFloat a = Bessel.Knu(nu, kk * r);
            for (int i = 0; i < 4; ++i) v[4 + i] = a * axial[i];
          }
        }
        if (anyJ || anyY) {
          TFloat sh = 0, ch = 0;
          SinhCosh(ka * z, sh, ch);
          const TFloat axial[4] = {sn * sh, sn * ch, cs * sh, cs * ch};
          if (anyJ) {
            const TFloat a = Bessel.Jnu(nu, ka * r);
            for (int i = 0; i < 4; ++i) v[8 + i] = a * axial[i];
          }
          if (anyY) {
            const TFloat a = Bessel.Ynu(nu, ka * r);
            for (int i = 0; i < 4; ++i) v[12 + i] = a * axial[i];
          }
        }
        for (int j = 1; j <= 16; ++j)
          if (Has(p, j)) put(v[j - 1]);
      }
    }
  return put.Written();
}

int TCylindricalRegion::ScalarBasisGradients(const TFCRFunctionData& data, int findex, const TVector& local,
                                             TVectorArray& values) {
  // Gives the gradients in physical cylindrical components: d/dr, (1/r) d/dphi and d/dz. Functions
  // are visited in exactly the order of ScalarBasisValues, so entry i here is the gradient of
  // value i there.
  if (findex < 0) return 0;
  const TFloat r = local[0], phi = local[1], z = local[2];
  const TFCRFunctionNumbers np = data.NonPeriodicNumbers(), p = data.PeriodicNumbers();
  TBoundedRun<TVectorArray> put{values, static_cast<std::size_t>(findex)};
  const TFloat lnr = std::log(r);
  if (Has(np, 0)) put({0, 0, 0});
  if (Has(np, 1)) put({1 / r, 0, 0});
  if (Has(np, 2)) put({0, 0, 1});
  if (Has(np, 3)) put({z / r, 0, lnr});
  const int M = MOf(data), N = NOf(data);
  const TFloat g = PhiPeriodOf(data), L = ZPeriodOf(data);
  auto any = [&](int a, int b) {
    for (int j = a; j <= b; ++j)
      if (Has(p, j)) return true;
    return false;
  };
  if (any(25, 32))
    for (int m = 1; m <= M; ++m) {
      const TFloat nu = g * m, sn = std::sin(nu * phi), cs = std::cos(nu * phi);
      const TFloat rp = RadialPower(r, nu), rm = r != 0 ? std::pow(r, -nu) : Infinity;
      // P and Q are the powers one degree lower, which appear in both the radial and the angular
      // component. Forming r^(nu - 1) directly avoids 0/0 on the axis: for nu = 1, P is 1 at r = 0
      // and r sin(phi) has the gradient (sin, cos, 0) there.
      const TFloat P = RadialPower(r, nu - 1), Q = r != 0 ? std::pow(r, -nu - 1) : Infinity;
      const TVector base[4] = {{nu * P * sn, nu * P * cs, 0},
                               {nu * P * cs, -nu * P * sn, 0},
                               {-nu * Q * sn, nu * Q * cs, 0},
                               {-nu * Q * cs, -nu * Q * sn, 0}};
      const TFloat value[4] = {rp * sn, rp * cs, rm * sn, rm * cs};
      for (int j = 25; j <= 32; ++j) {
        if (!Has(p, j)) continue;
        // Families 29 to 32 are families 25 to 28 multiplied by z, so they reuse the same base.
        // Family 30 gives i = 1: its first two components are those of family 26 times z, and its
        // z component is the value of family 26.
        const int i = (j - 25) % 4;
        if (j <= 28)
          put(base[i]);
        else
          put({base[i][0] * z, base[i][1] * z, value[i]});
      }
    }
  const bool anyIK = any(17, 20), anyJY = any(21, 24);
  if (anyIK || anyJY)
    for (int n = 1; n <= N; ++n) {
      const TFloat kk = n * Pi / L, ka = n / L;
      TVector v[8] = {};
      if (anyIK) {
        const TFloat sz = std::sin(kk * z), cz = std::cos(kk * z);
        // Fills the sine and cosine member of one radial function. The argument da is already the
        // derivative by r, so the caller supplies the factor kk and the sign: I0' = I1, but K0' =
        // -K1. The middle component is 0 because nothing depends on the angle.
        auto pair = [&](TFloat a, TFloat da, TVector* out) {
          out[0] = {da * sz, 0, kk * a * cz};
          out[1] = {da * cz, 0, -kk * a * sz};
        };
        if (any(17, 18)) pair(Bessel.I0(kk * r), kk * Bessel.I1(kk * r), v);
        if (any(19, 20)) pair(Bessel.K0(kk * r), -kk * Bessel.K1(kk * r), v + 2);
      }
      if (anyJY) {
        TFloat sh = 0, ch = 0;
        SinhCosh(ka * z, sh, ch);
        // Unlike the trigonometric pair, both axial derivatives are positive, since sinh and cosh
        // turn into each other without a sign change. The minus signs of J0' = -J1 and Y0' = -Y1
        // are in the calls.
        auto pair = [&](TFloat a, TFloat da, TVector* out) {
          out[0] = {da * sh, 0, ka * a * ch};
          out[1] = {da * ch, 0, ka * a * sh};
        };
        if (any(21, 22)) pair(Bessel.J0(ka * r), -ka * Bessel.J1(ka * r), v + 4);
        if (any(23, 24)) pair(Bessel.Y0(ka * r), -ka * Bessel.Y1(ka * r), v + 6);
      }
      for (int j = 17; j <= 24; ++j)
        if (Has(p, j)) put(v[j - 17]);
    }
  const bool anyI = any(1, 4), anyK = any(5, 8), anyJ = any(9, 12), anyY = any(13, 16);
  if (anyI || anyK || anyJ || anyY)
    for (int m = 1; m <= M; ++m) {
      const TFloat nu = g * m, sn = std::sin(nu * phi), cs = std::cos(nu * phi);
      for (int n = 1; n <= N; ++n) {
        const TFloat kk = n * Pi / L, ka = n / L;
        TVector v[16] = {};
        // Four families of one radial function R (with R' and R/r) and one pair of axial factors.
        auto four = [&](TFloat R, TFloat dR, TFloat Rr, TFloat Z1, TFloat dZ1, TFloat Z2, TFloat dZ2, TVector* out) {
          // R/r is handed in separately instead of being divided here, so that regular functions
          // can supply its finite limit on the axis. The factor nu comes from d/dphi, which also
          // turns sine into cosine and cosine into minus sine.
          out[0] = {dR * sn * Z1, nu * Rr * cs * Z1, R * sn * dZ1};
          out[1] = {dR * sn * Z2, nu * Rr * cs * Z2, R * sn * dZ2};
          out[2] = {dR * cs * Z1, -nu * Rr * sn * Z1, R * cs * dZ1};
          out[3] = {dR * cs * Z2, -nu * Rr * sn * Z2, R * cs * dZ2};
        };
        if (anyI || anyK) {
          const TFloat sz = std::sin(kk * z), cz = std::cos(kk * z);
          if (anyI) {
            // The derivative uses I_nu'(x) = I_(nu+1)(x) + (nu/x) I_nu(x). With x = kk r the last
            // term is nu times R/r, so the quotient computed for the angular component serves
            // twice.
            const TFloat R = Bessel.Inu(nu, kk * r), Rr = kk * Bessel.Inudx(nu, kk * r, R);
            four(R, kk * Bessel.Inu(nu + 1, kk * r) + nu * Rr, Rr, sz, kk * cz, cz, -kk * sz, v);
          }
          if (anyK) {
            const TFloat R = Bessel.Knu(nu, kk * r), Rr = R / r;
            four(R, -kk * Bessel.Knu(nu + 1, kk * r) + nu * Rr, Rr, sz, kk * cz, cz, -kk * sz, v + 4);
          }
        }
        if (anyJ || anyY) {
          TFloat sh = 0, ch = 0;
          SinhCosh(ka * z, sh, ch);
          if (anyJ) {
            // J and Y follow the same recurrence with a minus sign on the next order. J is regular
            // and takes its quotient from the helper; Y below divides by r as K does.
            const TFloat R = Bessel.Jnu(nu, ka * r), Rr = ka * Bessel.Jnudx(nu, ka * r, R);
            four(R, -ka * Bessel.Jnu(nu + 1, ka * r) + nu * Rr, Rr, sh, ka * ch, ch, ka * sh, v + 8);
          }
          if (anyY) {
            const TFloat R = Bessel.Ynu(nu, ka * r), Rr = R / r;
            four(R, -ka * Bessel.Ynu(nu + 1, ka * r) + nu * Rr, Rr, sh, ka * ch, ch, ka * sh, v + 12);
          }
        }
        for (int j = 1; j <= 16; ++j)
          if (Has(p, j)) put(v[j - 1]);
      }
    }
  return put.Written();
}

// --- periods ---

TFloat TCylindricalRegion::PhiPeriod(TFCRPhysics physics) const {
  const TFCRFunctionData* data = FunctionData(physics);
  return data ? PhiPeriodOf(*data) : 1;
}

void TCylindricalRegion::SetPhiPeriod(TFCRPhysics physics, TFloat value) {
  // A region without data for this physics ignores the assignment, and the getter then reports 1.
  if (!FunctionData(physics)) return;
  const std::string property = PhysicsProperty(physics, "PhiPeriod");
  // The finite check is needed besides the range check, whose upper bound is infinity. For the
  // angle the lower bound 1 is itself allowed.
  RequireFinite(value, property, fName);
  if (std::string why = RangeRefusalText(value, 1, true, Infinity, property, fName); !why.empty())
    throw ERangeError(why);
  ChangePeriod(physics, 1, value, property);
}

TFloat TCylindricalRegion::ZPeriod(TFCRPhysics physics) const {
  const TFCRFunctionData* data = FunctionData(physics);
  return data ? ZPeriodOf(*data) : 1;
}

void TCylindricalRegion::SetZPeriod(TFCRPhysics physics, TFloat value) {
  if (!FunctionData(physics)) return;
  const std::string property = PhysicsProperty(physics, "ZPeriod");
  RequireFinite(value, property, fName);
  // The bound 0 is excluded here, because the period divides the wave numbers.
  if (std::string why = RangeRefusalText(value, 0, false, Infinity, property, fName); !why.empty())
    throw ERangeError(why);
  ChangePeriod(physics, 2, value, property);
}

void TCylindricalRegion::ChangePeriod(TFCRPhysics physics, int index, TFloat value, const std::string& property) {
  // Without a periodic function the bases would take any period, and the first count that makes one
  // would be refused for the period's fault: the period is judged by the functions it will make.
  const TNonFiniteBasisValues before = NonFiniteFirstHarmonics(physics);
  ChangeBasis(
      property,
      [&] {
        TFCRFunctionData* data = FunctionData(physics);
        TVector periods = data->XPeriods();
        periods[index] = value;
        data->SetXPeriods(periods);
        const TNonFiniteBasisValues after = NonFiniteFirstHarmonics(physics);
        // The period is refused only if it adds a non-finite function: those already in the
        // earlier set do not count against it. std::includes needs both ranges sorted in the same
        // order. At the throw the data already hold the new period, so putting the old one back
        // rests with ChangeBasis.
        if (!std::includes(before.begin(), before.end(), after.begin(), after.end()))
          throw ERangeError(Quoted(property) + " of " + Quoted(fName) +
                            " is refused: the periodic functions it makes over the region would not be finite numbers.");
      },
      nullptr, 1u << physics);
}

// Tries out the periodic functions a basis would get on its first harmonics and returns those with
// non-finite values. It works on a private copy, so the region's own data stay as they are.
TNonFiniteBasisValues TCylindricalRegion::NonFiniteFirstHarmonics(TFCRPhysics physics) {
  TNonFiniteBasisValues found;
  const TFCRFunctionData* data = FunctionData(physics);
  // A basis that already has periodic functions with both harmonics above 0 needs no trial, and
  // the empty result then adds nothing to the comparison in ChangePeriod.
  if (!data || (data->Periodic() > 0 && MOf(*data) > 0 && NOf(*data) > 0)) return found;
  std::unique_ptr<TFCRFunctionData, void (*)(TObject*)> first(TFCRFunctionData::New({}, {}), Free);
  first->Assign(*data);
  // With no periodic family selected, the trial takes all that the region type allows, and
  // harmonic numbers of 0 are raised to 1. Stored values of M = 0 and N = 3 are thus tried as 1
  // and 3.
  if (first->Periodic() == 0) first->SetPeriodicNumbers(first->PeriodicFixedNumbers());
  SetHarmonics(std::max(MOf(*first), 1), std::max(NOf(*first), 1), *first);
  const TCylindricalMasks masks = physics == fpU ? UMasks() : TEMasks();
  int count = 0;
  // The functions are counted first because BuildFunctionIndex fills exactly as many entries as it
  // is told.
  ForEachFunction(masks, *first, [&](int, int, int, bool) { ++count; });
  TFunctionIndex index;
  BuildFunctionIndex(masks, 1, count, *first, index);
  NoteNonFiniteBasisValues(physics, *first, index, count, found);
  return found;
}

int TCylindricalRegion::ZPeriodic(TFCRPhysics physics) const {
  const TFCRFunctionData* data = FunctionData(physics);
  return data ? NOf(*data) : 0;
}

// --- patches ---

int TCylindricalRegion::QualityDivisions(TRegionQuality quality) {
  // The number is the steps along one quarter turn, so a full circle has 20 segments when coarse,
  // 40 by default and 200 when fine.
  switch (quality) {
    case rqCoarse: return 5;
    case rqMiddle: return 20;
    case rqFine: return 50;
    default: return 10;
  }
}

namespace {

// Rebuilds a patch from scratch as a grid over two parameters: d steps in u, which both callers
// use as the angle, and one step in v, along which the surfaces are straight.
void FillPatch(TSurfaceElements& patch, int d, TFloat u1, TFloat u2, TFloat v1, TFloat v2,
               const std::function<TVector(TFloat u, TFloat v)>& node, const TVector& normal) {
  patch.Clear();
  TArray u, v;
  ParameterGridNodes(u1, u2, v1, v2, d, 1, u, v);
  TIntMatrix elements;
  QuadGridElements(d, 1, elements);
  TVectorArray nodes(u.size());
  for (std::size_t i = 0; i < u.size() && i < v.size(); ++i) nodes[i] = node(u[i], v[i]);
  patch.AddLocalNodes(nodes, elements);
  // One normal serves all nodes since it is given in local cylindrical components: (1, 0, 0) means
  // radially outward at whatever angle the node lies.
  patch.AddLocalNormals(TVectorArray(nodes.size(), normal));
}

}  // namespace

void TCylindricalRegion::BuildLateralPatch(TFloat radius, bool inward, int half, int quarter,
                                           TSurfaceElements* patch) {
  if (!patch) return;
  // The wall is lengthened by one percent of the height at each end. BuildCapPatch uses the same
  // amount, so walls and caps meet.
  const TFloat c = 0.01 * (ZMax() - ZMin());
  const TFloat bottom = ZMin() - c, top = ZMax() + c;
  // Split at the local plane z = 0; a half on the far side of it collapses at the near end.
  TFloat z1 = 0, z2 = 0;
  // For a region from -1 to 3 the halves run from -1.04 to 0 and from 0 to 3.04. For a region from
  // 1 to 3, on one side of the plane, half 1 shrinks to zero height at 0.98 and half 2 takes
  // everything up to 3.02. The number of patches thus stays the same, which the fixed patch
  // indexes rely on.
  if (ZMin() >= 0) {
    z1 = bottom;
    z2 = half == 1 ? bottom : top;
  } else if (ZMax() <= 0) {
    z1 = half == 1 ? bottom : top;
    z2 = top;
  } else {
    z1 = half == 1 ? bottom : 0;
    z2 = half == 1 ? 0 : top;
  }
  FillPatch(*patch, QualityDivisions(fQuality), (quarter - 1) * HalfPi, quarter * HalfPi, z1, z2,
            [&](TFloat u, TFloat v) { return TVector{radius, u, v}; }, TVector{inward ? -1.0 : 1.0, 0, 0});
}

void TCylindricalRegion::BuildCapPatch(TFloat r1, TFloat r2, int end, bool reversed, int quarter,
                                       TSurfaceElements* patch) {
  if (!patch) return;
  const TFloat c = 0.01 * (ZMax() - ZMin());
  const TFloat zc = end == 1 ? ZMin() - c : ZMax() + c;
  // The bottom cap faces down and the top cap up; reversed swaps both, as needed when the caps
  // close a hole instead of a body.
  const TFloat nz = (end == 1) != reversed ? -1.0 : 1.0;
  // In a cap the second parameter is the radius, hence the swapped order in the node. With r1 = 0
  // the inner nodes fall together on the axis.
  FillPatch(*patch, QualityDivisions(fQuality), (quarter - 1) * HalfPi, quarter * HalfPi, r1, r2,
            [&](TFloat u, TFloat v) { return TVector{v, u, zc}; }, TVector{0, 0, nz});
}

// Splits the patches into two colour sets that picture a symmetry state. It knows the patches only
// by number, so it depends on the order in which the BuildPlotPatches methods place them: walls
// first, then caps, in groups of four quarters.
void TCylindricalRegion::ColourCylinder(TBasisSpaceState state, int lateral, int total, TRGB& colourA,
                                        TRGB& colourB, TIntSet& setA, TIntSet& setB) {
  colourA = {0.4f, 0.4f, 1.0f};
  colourB = {1.0f, 0.4f, 1.0f};
  setA.Clear();
  setB.Clear();
  for (int i = 0; i < total; ++i) {
    const int quarter = i % 4 + 1;
    const bool cap = i >= lateral;
    // Lateral patches: lower half first; caps: bottom first.
    const bool low = cap ? (i - lateral) / 4 == 0 : (i / 4) % 2 == 0;
    switch (state) {
      // Quarters 1 and 4 lie on both sides of phi = 0, where cos(phi) is positive; quarters 1 and
      // 2 in the next case are where sin(phi) is. States not listed leave both sets empty.
      case bssSymmetric: (quarter == 1 || quarter == 4 ? setA : setB).Include(i); break;
      case bssAntisymmetric: (quarter <= 2 ? setA : setB).Include(i); break;
      case bssZSymmetric: (cap ? setA : setB).Include(i); break;
      case bssZAntisymmetric: (low ? setA : setB).Include(i); break;
      case bssPlane: setA.Include(i); break;
      case bssAxisymmetric:
        if (!cap) setA.Include(i);
        break;
      default: break;
    }
  }
}

// Each entry starts with a carriage return, so the text can be appended directly to a heading. The
// flags leave out a radius that the shape does not have.
std::string TCylindricalRegion::ExtentLines(bool rMin, bool rMax) {
  std::string s;
  if (rMin) s += "\rR min = " + FloatToStr(RMin());
  if (rMax) s += "\rR max = " + FloatToStr(RMax());
  return s + "\rZ min = " + FloatToStr(ZMin()) + "\rZ max = " + FloatToStr(ZMax());
}

// The periodic counts have no setter, because they follow from the requested number of functions.
// The periods can be set, and pass through the checks of SetZPeriod and SetPhiPeriod.
VELTRA_BEGIN_CLASS(TCylindricalRegion)
    .Property("TZPeriodic", [](TCylindricalRegion& r) { return r.ZPeriodic(fpT); })
    .Property("EZPeriodic", [](TCylindricalRegion& r) { return r.ZPeriodic(fpE); })
    .Property("UZPeriodic", [](TCylindricalRegion& r) { return r.ZPeriodic(fpU); })
    .Property("TZPeriod", [](TCylindricalRegion& r) { return r.ZPeriod(fpT); },
              [](TCylindricalRegion& r, TFloat v) { r.SetZPeriod(fpT, v); })
    .Property("EZPeriod", [](TCylindricalRegion& r) { return r.ZPeriod(fpE); },
              [](TCylindricalRegion& r, TFloat v) { r.SetZPeriod(fpE, v); })
    .Property("UZPeriod", [](TCylindricalRegion& r) { return r.ZPeriod(fpU); },
              [](TCylindricalRegion& r, TFloat v) { r.SetZPeriod(fpU, v); })
    .Property("TPhiPeriod", [](TCylindricalRegion& r) { return r.PhiPeriod(fpT); },
              [](TCylindricalRegion& r, TFloat v) { r.SetPhiPeriod(fpT, v); })
    .Property("EPhiPeriod", [](TCylindricalRegion& r) { return r.PhiPeriod(fpE); },
              [](TCylindricalRegion& r, TFloat v) { r.SetPhiPeriod(fpE, v); })
    .Property("UPhiPeriod", [](TCylindricalRegion& r) { return r.PhiPeriod(fpU); },
              [](TCylindricalRegion& r, TFloat v) { r.SetPhiPeriod(fpU, v); })
VELTRA_END_CLASS

// --- the nine cylinders ---

namespace {

constexpr std::uint64_t TEAll = Ranges({{1, 32}});
// The regular families, built on I, J and positive powers of r, which stay finite on the axis that
// a solid cylinder contains.
constexpr std::uint64_t SolidTE = Ranges({{1, 4}, {9, 12}, {17, 18}, {21, 22}, {25, 26}, {29, 30}});
// The singular families, built on K, Y and negative powers of r, usable where the axis is outside
// the region. Together with the solid set they give each of the 32 families exactly once.
constexpr std::uint64_t HollowTE = Ranges({{5, 8}, {13, 16}, {19, 20}, {23, 24}, {27, 28}, {31, 32}});

}  // namespace

// The wall between two radii excludes the axis, so regular and singular families are both allowed,
// including the logarithmic ones.
void TGeneralCylinder::CreateTEFunctionData(TFCRFunctionData*& data) { SetFixedData(data, Ranges({{0, 3}}), TEAll); }
void TGeneralCylinder::CreateUFunctionData() { SetFixedData(fUFuncData, Ranges({{0, 9}}), Ranges({{1, 40}})); }
void TGeneralCylinder::BuildPlotPatches() {
  const auto& p = fAdvancedPlotElements;
  // A patch that does not exist yields null, and the patch builders return at once on null, so a
  // short element list is filled as far as it goes.
  auto at = [&](int i) { return i < static_cast<int>(p.size()) ? p[i] : nullptr; };
  // Places 0 to 7 are the inner wall, 8 to 15 the outer wall and 16 to 23 the caps. Side 2, half
  // 1, quarter 3 lands at 8 + 0 + 2 = 10. The radii are moved 2 percent off the material, and the
  // inner wall's normal points to the axis.
  for (int side = 1; side <= 2; ++side)
    for (int half = 1; half <= 2; ++half)
      for (int q = 1; q <= 4; ++q)
        BuildLateralPatch(side == 1 ? 0.98 * RMin() : 1.02 * RMax(), side == 1, half, q,
                          at((side - 1) * 8 + (half - 1) * 4 + (q - 1)));
  for (int end = 1; end <= 2; ++end)
    for (int q = 1; q <= 4; ++q)
      BuildCapPatch(0.98 * RMin(), 1.02 * RMax(), end, false, q, at(16 + (end - 1) * 4 + (q - 1)));
}

void TLongCylinder::CreateTEFunctionData(TFCRFunctionData*& data) {
  SetFixedData(data, Ranges({{0, 3}}), Ranges({{1, 8}, {17, 20}, {25, 32}}));
}
void TLongCylinder::CreateUFunctionData() { SetFixedData(fUFuncData, Ranges({{0, 9}}), Ranges({{1, 40}})); }
void TShortCylinder::CreateTEFunctionData(TFCRFunctionData*& data) {
  SetFixedData(data, Ranges({{0, 3}}), Ranges({{9, 16}, {21, 32}}));
}
// Only the displacement families that run over m are offered, so N adds no functions to this
// basis.
void TShortCylinder::CreateUFunctionData() { SetFixedData(fUFuncData, Ranges({{0, 9}}), Ranges({{1, 8}})); }

// Of the non-periodic functions only 1 and z remain, because ln(r) is infinite on the axis.
void TSolidCylinder::CreateTEFunctionData(TFCRFunctionData*& data) { SetFixedData(data, Ranges({{0, 0}, {2, 2}}), SolidTE); }
void TSolidCylinder::CreateUFunctionData() {
  // These numbers and those of THollowCylinder are disjoint and together make up the full set of
  // TGeneralCylinder, for both the non-periodic and the periodic families.
  SetFixedData(fUFuncData, Ranges({{0, 4}, {9, 9}}), Ranges({{1, 4}, {9, 12}, {17, 28}}));
}
void TSolidCylinder::BuildPlotPatches() {
  const auto& p = fAdvancedPlotElements;
  auto at = [&](int i) { return i < static_cast<int>(p.size()) ? p[i] : nullptr; };
  // There is no inner wall, so the caps begin at place 8 and reach from the axis to the outer
  // wall.
  for (int half = 1; half <= 2; ++half)
    for (int q = 1; q <= 4; ++q) BuildLateralPatch(1.02 * RMax(), false, half, q, at((half - 1) * 4 + (q - 1)));
  for (int end = 1; end <= 2; ++end)
    for (int q = 1; q <= 4; ++q) BuildCapPatch(0, 1.02 * RMax(), end, false, q, at(8 + (end - 1) * 4 + (q - 1)));
}

void TLongSolidCylinder::CreateTEFunctionData(TFCRFunctionData*& data) {
  SetFixedData(data, Ranges({{0, 0}, {2, 2}}), Ranges({{1, 4}, {17, 18}, {25, 26}, {29, 30}}));
}
void TLongSolidCylinder::CreateUFunctionData() {
  SetFixedData(fUFuncData, Ranges({{0, 4}, {9, 9}}), Ranges({{1, 4}, {9, 12}, {17, 28}}));
}
void TShortSolidCylinder::CreateTEFunctionData(TFCRFunctionData*& data) {
  SetFixedData(data, Ranges({{0, 0}, {2, 2}}), Ranges({{9, 12}, {21, 22}, {25, 26}, {29, 30}}));
}
void TShortSolidCylinder::CreateUFunctionData() {
  SetFixedData(fUFuncData, Ranges({{0, 4}, {9, 9}}), Ranges({{1, 4}}));
}

// Takes the two logarithmic functions and the singular families only; the constant and z belong to
// the solid set.
void THollowCylinder::CreateTEFunctionData(TFCRFunctionData*& data) { SetFixedData(data, Ranges({{1, 1}, {3, 3}}), HollowTE); }
void THollowCylinder::CreateUFunctionData() {
  SetFixedData(fUFuncData, Ranges({{5, 8}}), Ranges({{5, 8}, {13, 16}, {29, 40}}));
}
void THollowCylinder::BuildPlotPatches() {
  const auto& p = fAdvancedPlotElements;
  auto at = [&](int i) { return i < static_cast<int>(p.size()) ? p[i] : nullptr; };
  // The drawn surface is the hole: its wall and two discs that close it. The inward wall normal
  // and the reversed caps all point into the hole, away from the material.
  for (int half = 1; half <= 2; ++half)
    for (int q = 1; q <= 4; ++q) BuildLateralPatch(0.98 * RMin(), true, half, q, at((half - 1) * 4 + (q - 1)));
  for (int end = 1; end <= 2; ++end)
    for (int q = 1; q <= 4; ++q) BuildCapPatch(0, 0.98 * RMin(), end, true, q, at(8 + (end - 1) * 4 + (q - 1)));
}

void TLongHollowCylinder::CreateTEFunctionData(TFCRFunctionData*& data) {
  SetFixedData(data, Ranges({{1, 1}, {3, 3}}), Ranges({{5, 8}, {19, 20}, {27, 28}, {31, 32}}));
}
void TLongHollowCylinder::CreateUFunctionData() {
  SetFixedData(fUFuncData, Ranges({{5, 8}}), Ranges({{5, 8}, {13, 16}, {29, 40}}));
}
void TShortHollowCylinder::CreateTEFunctionData(TFCRFunctionData*& data) {
  SetFixedData(data, Ranges({{1, 1}, {3, 3}}), Ranges({{13, 16}, {23, 24}, {27, 28}, {31, 32}}));
}
void TShortHollowCylinder::CreateUFunctionData() { SetFixedData(fUFuncData, Ranges({{5, 8}}), Ranges({{5, 8}})); }

// Each base shape publishes just the extents it has: the solid one no inner radius, the hollow one
// no outer radius. The long and short variants register no properties of their own.
VELTRA_BEGIN_CLASS(TGeneralCylinder)
    .Property("RMin", &TGeneralCylinder::RMin)
    .Property("RMax", &TGeneralCylinder::RMax)
    .Property("ZMin", &TGeneralCylinder::ZMin)
    .Property("ZMax", &TGeneralCylinder::ZMax)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TLongCylinder)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TShortCylinder)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TSolidCylinder)
    .Property("RMax", &TSolidCylinder::RMax)
    .Property("ZMin", &TSolidCylinder::ZMin)
    .Property("ZMax", &TSolidCylinder::ZMax)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TLongSolidCylinder)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TShortSolidCylinder)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(THollowCylinder)
    .Property("RMin", &THollowCylinder::RMin)
    .Property("ZMin", &THollowCylinder::ZMin)
    .Property("ZMax", &THollowCylinder::ZMax)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TLongHollowCylinder)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TShortHollowCylinder)
VELTRA_END_CLASS

}  // namespace veltra
