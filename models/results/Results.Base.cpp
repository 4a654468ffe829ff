/*
 * Holds the drawing settings, limits and element sets of a result, and adds the field result with
 * its plot style, component label and arithmetic. A ranged setter checks its value against the
 * range declared in the property tables at the end, stores it and, where the sets need it, hands
 * it on to them. New sets, a new label or a new system lead to UpdateLimits, which gathers the
 * limits of the sets, settles the plotted ones and passes these back. Reading fills the fields
 * directly, without the setters, and judges them once the record is complete. The result owns its
 * sets and its coordinate system.
 */
#include "Results.Base.h"

#include <algorithm>
#include <any>
#include <iterator>
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ClassUtils.h"
#include "Conversions.h"
#include "CoordinateSystems.Registry.h"
#include "CoordinateSystems.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "ObjectNames.h"
#include "RunTimeErrors.h"
#include "Results.Assembly.h"
#include "Results.Data.h"
#include "Results.Elems.h"
#include "ScalarMath.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {

namespace {

TVector Mul(const TVector& v, TFloat s) { return {v[0] * s, v[1] * s, v[2] * s}; }
// A tensor is scaled as nine plain numbers; the order of its components does not matter here,
// unlike in the products below.
TTenzor Mul(const TTenzor& t, TFloat s) {
  TTenzor r;
  for (int k = 0; k < 9; ++k) r[std::size_t(k)] = t[std::size_t(k)] * s;
  return r;
}
// Row vector times tensor: r_j = sum_i v_i T_ij.
TVector RowTimes(const TVector& v, const TTenzor& t) {
  // Tensors lie flat, row by row: T_ij stands at 3 * i + j, so with indices from 0 the component
  // T_12 is element 5. The sum starts from zeros because the loops add into it.
  TVector r{};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) r[std::size_t(j)] += v[std::size_t(i)] * t[std::size_t(3 * i + j)];
  return r;
}
// Tensor times column vector: r_i = sum_j T_ij v_j.
TVector TimesColumn(const TTenzor& t, const TVector& v) {
  // The side matters for a tensor that is not symmetric: with T_01 = 1 as the only component and v
  // = (0, 1, 0) this gives (1, 0, 0), while RowTimes gives zeros.
  TVector r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[std::size_t(i)] += t[std::size_t(3 * i + j)] * v[std::size_t(j)];
  return r;
}
// r_ij = sum_k a_ik b_kj, so exchanging the operands generally changes the result.
TTenzor MatrixProduct(const TTenzor& a, const TTenzor& b) {
  TTenzor r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[std::size_t(3 * i + j)] += a[std::size_t(3 * i + k)] * b[std::size_t(3 * k + j)];
  return r;
}

// Weighted sum a * s1 + b * s2, entry by entry over the shorter array. Factors 1 and -1 make a
// difference: 2 and 3 give -1. Two empty arrays give an empty one, which lets DoOperation combine
// the three kinds without asking which one is filled.
template <class T>
std::vector<T> Combine(const std::vector<T>& a, TFloat s1, const std::vector<T>& b, TFloat s2) {
  std::vector<T> r(std::min(a.size(), b.size()));
  for (std::size_t i = 0; i < r.size(); ++i) {
    // The choice is made at compile time because a plain number has no size() or index for the
    // component loop.
    if constexpr (std::is_same_v<T, TFloat>)
      r[i] = a[i] * s1 + b[i] * s2;
    else
      for (std::size_t k = 0; k < a[i].size(); ++k) r[i][k] = a[i][k] * s1 + b[i][k] * s2;
  }
  return r;
}

// Applies f to the pairs of entries up to the shorter array. R stands first because it cannot be
// deduced from the arguments: callers name it, as in Product<TVector>, and leave the rest to the
// compiler.
template <class R, class A, class B, class F>
std::vector<R> Product(const std::vector<A>& a, const std::vector<B>& b, F f) {
  std::vector<R> r(std::min(a.size(), b.size()));
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = f(a[i], b[i]);
  return r;
}

// The result whose class declares the range of a setting: the result itself, or a field result for
// the settings a trajectory result stores (and hands to its sets) without showing them, so that one
// declaration rules them for every result.
const TObject& RangeSubject(const TObject& result, const std::string& property) {
  // Alpha has its range declared by TBaseResult, DeformationScale only by TResult. A result whose
  // class offers no ranged property of that name is therefore answered by the field result below.
  PPropInfo prop = result.ClassType()->FindProperty(property);
  if (prop && prop->Range) return result;
  // Made at the first need and kept until the program ends, so the reference returned stays valid
  // for the caller.
  static const TResult* const fieldResult = new TResult();
  return *fieldResult;
}

// Setters call this before they write their field, so an exception from it leaves both the result
// and its sets with the old value.
template <class T>
void RequireSetting(TBaseResult& result, const std::string& property, const T& value) {
  RequireResultSetting(result, property, value);
}

// The values of one set, by kind.
struct TSetValues {
  TArray Scalars;
  TVectorArray Vectors;
  TTenzorArray Tenzors;
};

// Null data gives three empty arrays, so ValueCount answers 0 for each kind.
TSetValues ValuesOf(const TResultData* data) {
  TSetValues v;
  if (!data) return v;
  v.Scalars = data->ScalarValues();
  v.Vectors = data->VectorValues();
  v.Tenzors = data->TenzorValues();
  return v;
}

// Counts only the array of the kind asked for. DoOperation compares the count with the number of
// nodes, so values held under another kind do not make up for missing ones. A number outside the
// enumeration counts as 0.
std::size_t ValueCount(const TSetValues& v, TMathValue kind) {
  switch (kind) {
    case mvScalar: return v.Scalars.size();
    case mvVector: return v.Vectors.size();
    case mvTenzor: return v.Tenzors.size();
  }
  return 0;
}

}  // namespace

// The pointer leads into the class declaration, so the caller must not free it. It is null when
// neither the result's class nor the field result declares a range for the property.
const TPropertyRange* ResultSettingRange(const TObject& result, const std::string& property) {
  PPropInfo prop = RangeSubject(result, property).ClassType()->FindProperty(property);
  return prop && prop->Range ? &*prop->Range : nullptr;
}

// This overload and the next three differ only in the type of the value. The range comes from
// RangeSubject, while the object's name is passed separately, so the field result that may stand
// in for the declaration is not the one named.
bool StoredSettingWithin(TUntypedDataIO& untyped, const TObject& result, const std::string& property,
                         const std::string& object, TFloat& value) {
  return StoredValueInDeclaredRange(untyped, RangeSubject(result, property), property, object, value);
}
bool StoredSettingWithin(TUntypedDataIO& untyped, const TObject& result, const std::string& property,
                         const std::string& object, float& value) {
  return StoredValueInDeclaredRange(untyped, RangeSubject(result, property), property, object, value);
}
bool StoredSettingWithin(TUntypedDataIO& untyped, const TObject& result, const std::string& property,
                         const std::string& object, std::int32_t& value) {
  return StoredValueInDeclaredRange(untyped, RangeSubject(result, property), property, object, value);
}
bool StoredSettingWithin(TUntypedDataIO& untyped, const TObject& result, const std::string& property,
                         const std::string& object, TRGB& value) {
  return StoredValueInDeclaredRange(untyped, RangeSubject(result, property), property, object, value);
}
bool StoredSettingWithin(TUntypedDataIO& untyped, const TObject& result, const std::string& property,
                         const std::string& object, TVector& value) {
  // A component an older release took unchecked as no number draws nothing: it is read as 0, an
  // infinity as the nearest bound, each named.
  const TObject& subject = RangeSubject(result, property);
  for (TFloat& c : value) RepairStoredNonFinite(untyped, subject, property, object, c, 0);
  return StoredValueInDeclaredRange(untyped, subject, property, object, value);
}

// Each result adds an empty line, its details and a rule of 50 dashes. Null entries add nothing,
// so an array of nulls gives an empty text.
TStringArray GetResultsDetails(const TResultArray& results) {
  TStringArray text;
  for (TBaseResult* r : results) {
    if (!r) continue;
    text.push_back("");
    const TStringArray details = r->Details();
    text.insert(text.end(), details.begin(), details.end());
    text.push_back(std::string(50, '-'));
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// Construction

void TBaseResult::Create(const std::string& aName, TBaseSystem* aSystem) {
  fActive = false;
  fName = aName;
  fQuantity = pqValue;
  fQuantityKind = mvScalar;
  // The result takes over the system it is given and frees the one it held. The comparison allows
  // Create to be called again with the very system the result already owns, which would otherwise
  // be freed and then kept.
  if (fRSystem != aSystem) Free(fRSystem);
  fRSystem = aSystem;
  fLimits = ZeroLimits;
  fPlotLimits = ZeroLimits;
  // While the calculation is automatic, the 0 and 1 below are only starting values: the first
  // UpdateLimits replaces them with the limits found in the sets.
  fLimitCalculation = rlcAutomatic;
  fLimitMin = 0;
  fLimitMax = 1;
  fDScale = 1;
  fDMode = dmReal;
  fDConst = ZeroVector;
  // A share of the model's size, not a factor: in automatic mode the greatest displacement is
  // drawn as 0.1 of the diagonal of the undeformed bounding box (see AutoDeformationScale).
  fDAutoScale = 0.1;
  fIsolineNumber = 20;
  fFloatPrecision = 5;
  fShowLimitsInfo = false;
  fPlotPalett = TRGBPalett::rpAdvanced;
  fPlotDefaultColor = RGBGray;
  fBoundaryStyle = rbsNone;
  fBoundaryColor = RGBGray;
  fAlpha = fAlphaBoundary = fAlphaNondeformed = 1;
  fNonDeformedStyle = rbsNone;
  fNonDeformedColor = RGBDarkGray;
  fShowMinMax = false;
  fLineWidth = 1;
  fDecimation = 1;
  fVectorOrigin = rvoDeformed;
  fVectorScale = rvsAutomatic;
  fVectorScaleValue = 1;
}

void TBaseResult::BeforeDestruction() {
  // The sets move to a local array and the member is emptied before anything is freed, so the
  // destructor, which runs later, finds no set to delete a second time.
  TObjectArray sets(fElems.begin(), fElems.end());
  fElems.clear();
  std::string ignored;
  FreeObjectArray(sets, ignored);
  // The pointer must become null here, because the destructor deletes whatever it still holds.
  FreeAndNil(fRSystem);
}

TBaseResult::~TBaseResult() {
  // Reached without BeforeDestruction only when deleted directly.
  for (TBaseResultElems* e : fElems) delete e;
  // After BeforeDestruction this pointer is null and the delete does nothing.
  delete fRSystem;
}

// ---------------------------------------------------------------------------------------------
// Adding element sets

template <class Make>
bool TBaseResult::AddSets(std::size_t surfaces, TMathValue kind, TPhysicalQuantity quantity,
                          const std::string& designation, Make make) {
  // Common path of the three Add methods: either each surface gets its set or the result keeps
  // exactly the sets it had. A quantity that cannot have this kind of value is refused before
  // anything is made; pqValue goes with each kind.
  if (quantity != pqValue && !QuantityHasValueKind(quantity, kind)) return false;
  // Marks where the new sets begin. With 2 sets held and the third of the new surfaces failing, k
  // is 2: the two sets just added, at 2 and 3, are freed and the list is cut back to 2.
  const std::size_t k = fElems.size();
  for (std::size_t i = 0; i < surfaces; ++i) {
    auto* set = new TSurfaceResultElems();
    if (!make(*set, i)) {
      // The failed set is not in the list yet, so the loop below would miss it.
      delete set;
      for (std::size_t j = k; j < fElems.size(); ++j) Free(fElems[j]);
      fElems.resize(k);
      return false;
    }
    fElems.push_back(set);
  }
  // The quantity must be written before UpdateLimits, which stamps it on the limits and on the
  // sets, and the kind before the label logic relies on it.
  fQuantity = quantity;
  fQuantityKind = kind;
  fDesignation = designation;
  // Drawn from the undeformed node at its real length, a displacement arrow ends where the node
  // moves to; another origin or scale would lose that meaning.
  if (kind == mvVector && quantity == pqDisplacement) {
    SetVectorOrigin(rvoNondeformed);
    SetVectorScale(rvsReal);
  }
  UpdateLimits();
  if (kind != mvScalar) {
    fPlotLimits = fLimits;
    PassPlotLimits();
  }
  // The step for the kind comes last, when the sets, the quantity and the limits are in place, so
  // an override may rely on them.
  switch (kind) {
    case mvScalar:
      AfterScalarResults();
      break;
    case mvVector:
      AfterVectorResults();
      break;
    case mvTenzor:
      AfterTenzorResults();
      break;
  }
  return true;
}

namespace {

// Values and displacements are optional: a null matrix, or one with too few rows, gives an empty
// row. The geometry is indexed directly instead and has to pass RowsFit first.
template <class M>
auto RowOf(const M* m, std::size_t i) -> typename M::value_type {
  return m && i < m->size() ? (*m)[i] : typename M::value_type{};
}

// Every geometric array must have a row per surface.
bool RowsFit(std::size_t n, const TVectorMatrix& normals, const TVectorMatrix& tangents1,
             const TVectorMatrix& tangents2, const TIntMatrixArray& elements) {
  // More rows than surfaces are accepted and the surplus is not used; fewer would let the Add
  // methods index past the end.
  return normals.size() >= n && tangents1.size() >= n && tangents2.size() >= n && elements.size() >= n;
}

}  // namespace

bool TBaseResult::AddScalarResults(const TVectorMatrix& nodes, const TVectorMatrix& normals,
                                   const TVectorMatrix& tangents1, const TVectorMatrix& tangents2,
                                   const TIntMatrixArray& elements, const TMatrix* values,
                                   const TVectorMatrix* displacements, TPhysicalQuantity quantity,
                                   const std::string& designation) {
  // Must come before AddSets, because the lambda indexes the geometric arrays by surface without
  // checking.
  if (!RowsFit(nodes.size(), normals, tangents1, tangents2, elements)) return false;
  return AddSets(nodes.size(), mvScalar, quantity, designation, [&](TSurfaceResultElems& s, std::size_t i) {
    return s.CreateScalar(RowOf(values, i), nodes[i], normals[i], tangents1[i], tangents2[i], elements[i],
                          fRSystem, RowOf(displacements, i));
  });
}

bool TBaseResult::AddVectorResults(const TVectorMatrix& nodes, const TVectorMatrix& normals,
                                   const TVectorMatrix& tangents1, const TVectorMatrix& tangents2,
                                   const TIntMatrixArray& elements, const TVectorMatrix* values,
                                   const TVectorMatrix* displacements, TPhysicalQuantity quantity,
                                   const std::string& designation) {
  if (!RowsFit(nodes.size(), normals, tangents1, tangents2, elements)) return false;
  // The number of node rows decides how many sets are made; with no rows nothing is added and the
  // call still succeeds if the quantity fits the kind.
  return AddSets(nodes.size(), mvVector, quantity, designation, [&](TSurfaceResultElems& s, std::size_t i) {
    return s.CreateVector(RowOf(values, i), nodes[i], normals[i], tangents1[i], tangents2[i], elements[i],
                          fRSystem, RowOf(displacements, i));
  });
}

bool TBaseResult::AddTenzorResults(const TVectorMatrix& nodes, const TVectorMatrix& normals,
                                   const TVectorMatrix& tangents1, const TVectorMatrix& tangents2,
                                   const TIntMatrixArray& elements, const TTenzorMatrix* values,
                                   const TVectorMatrix* displacements, TPhysicalQuantity quantity,
                                   const std::string& designation) {
  if (!RowsFit(nodes.size(), normals, tangents1, tangents2, elements)) return false;
  return AddSets(nodes.size(), mvTenzor, quantity, designation, [&](TSurfaceResultElems& s, std::size_t i) {
    // The set is given this result's own system pointer, which the result goes on owning.
    return s.CreateTenzor(RowOf(values, i), nodes[i], normals[i], tangents1[i], tangents2[i], elements[i],
                          fRSystem, RowOf(displacements, i));
  });
}

TBaseResultElems* TBaseResult::GetElements(int index) const {
  // The sign is tested first, since a negative index converted to std::size_t would become a huge
  // number. A null answer can also mean that the place itself holds no set.
  return index >= 0 && index < int(fElems.size()) ? fElems[std::size_t(index)] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Settings handed on to the sets

void TBaseResult::SetAlpha(float value) {
  // The pattern of the ranged setters: check, store, hand on. The result keeps the value for the
  // property and the file, and the sets draw with their own copies, so a setter that skipped the
  // last step would change nothing on the screen.
  RequireSetting(*this, "Alpha", value);
  fAlpha = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetAlpha(value); });
}

void TBaseResult::SetAlphaBoundary(float value) {
  RequireSetting(*this, "AlphaBoundary", value);
  fAlphaBoundary = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetAlphaBoundary(value); });
}

void TBaseResult::SetAlphaNondeformed(float value) {
  RequireSetting(*this, "AlphaNondeformed", value);
  fAlphaNondeformed = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetAlphaNondeformed(value); });
}

void TBaseResult::SetDConst(const TVector& value) {
  RequireSetting(*this, "DeformationConst", value);
  fDConst = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetDeformConst(value); });
}

TFloat TBaseResult::MaxDisplacement() const {
  // Stays 0 for a result without sets or without displacements, the case AutoDeformationScale has
  // to catch.
  TFloat m = 0;
  for (TBaseResultElems* e : fElems)
    if (e) m = std::max(m, e->CalculateMaxDisplacement());
  return m;
}

TFloat TBaseResult::AutoDeformationScale() const {
  const TFloat m = MaxDisplacement();
  // Without displacement there is nothing to scale, and the division below would be by zero. It
  // also catches a result without sets, whose bounding box is NaN.
  if (m == 0) return 0;
  // With a box diagonal of 50, an automatic scale of 0.1 and a greatest displacement of 0.002, the
  // factor is 50 * 0.1 / 0.002 = 2500, and the greatest displacement is drawn 5 long. The
  // undeformed box is used so that the factor does not depend on the deformation it produces.
  return VectorNorm(CalculateBoundingBox(false).Delta) * fDAutoScale / m;
}

void TBaseResult::ApplyAutoDeformation() {
  // Found once over the whole result and given alike to the sets; a factor for each set would tear
  // neighbouring surfaces apart. fDScale is not touched, so leaving the automatic mode brings the
  // given scale back.
  const TFloat scale = AutoDeformationScale();
  ForEachSet([&](TBaseResultElems& e) { e.SetDeformModeAndScale(fDMode, scale); });
}

void TBaseResult::SetDeformationMode(TDeformationMode value) {
  // Stored first, because ApplyAutoDeformation hands fDMode itself to the sets.
  fDMode = value;
  if (value == dmAuto)
    ApplyAutoDeformation();
  else
    ForEachSet([&](TBaseResultElems& e) { e.SetDeformModeAndScale(value, fDScale); });
}

void TBaseResult::SetDeformationScale(TFloat value) {
  RequireSetting(*this, "DeformationScale", value);
  fDScale = value;
  // In automatic mode the sets keep the computed factor. The new value is only remembered, and
  // SetDeformationMode hands it on when another mode is chosen.
  if (fDMode != dmAuto) ForEachSet([&](TBaseResultElems& e) { e.SetDeformScale(value); });
}

void TBaseResult::SetDeformationAutoScale(TFloat value) {
  RequireSetting(*this, "DeformationAutoScale", value);
  fDAutoScale = value;
  // The counterpart of SetDeformationScale: outside automatic mode the share is remembered without
  // effect on the sets.
  if (fDMode == dmAuto) ApplyAutoDeformation();
}

void TBaseResult::SetIsolineNumber(int value) {
  RequireSetting(*this, "IsolineNumber", value);
  fIsolineNumber = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetIsolineNumber(fIsolineNumber); });
}

void TBaseResult::SetPlotPalett(TRGBPalett value) {
  fPlotPalett = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetPlotPalett(value); });
}

void TBaseResult::SetBoundaryStyle(TResultBoundaryStyle value) {
  fBoundaryStyle = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetBoundaryStyle(value); });
}

void TBaseResult::SetFloatPrecision(int value) {
  RequireSetting(*this, "FloatPrecision", value);
  // Not handed to the sets: here the precision serves the numbers of the legend, which the result
  // draws itself.
  fFloatPrecision = value;
}

void TBaseResult::SetLineWidth(float value) {
  RequireSetting(*this, "LineWidth", value);
  fLineWidth = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetLineWidth(value); });
}

void TBaseResult::SetBColor(const TRGB& value) {
  RequireSetting(*this, "BoundaryColor", value);
  fBoundaryColor = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetBoundaryColor(value); });
}

void TBaseResult::SetPDColor(const TRGB& value) {
  RequireSetting(*this, "PlotDefaultColor", value);
  fPlotDefaultColor = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetPlotDefaultColor(value); });
}

void TBaseResult::SetNDColor(const TRGB& value) {
  RequireSetting(*this, "NondeformedColor", value);
  fNonDeformedColor = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetNonDeformedColor(value); });
}

void TBaseResult::SetNondeformedStyle(TResultBoundaryStyle value) {
  fNonDeformedStyle = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetNonDeformedStyle(value); });
}

void TBaseResult::SetLimitCalculation(TResultLimitCalculation value) {
  fLimitCalculation = value;
  // Limits found from data holding infinities are infinite; as given limits they could be neither
  // drawn nor stored (the file would be refused), so they start at the finite end found, or at 0.
  if (value != rlcAutomatic) {
    if (!std::isfinite(fLimitMin)) fLimitMin = std::isfinite(fLimitMax) ? fLimitMax : 0;
    // fLimitMin is finite by now, so copying it is enough. Found limits of 3 and infinity become 3
    // and 3, minus infinity and 7 become 7 and 7, and two infinities become 0 and 0.
    if (!std::isfinite(fLimitMax)) fLimitMax = fLimitMin;
  }
  // Going back to automatic replaces fLimitMin and fLimitMax with the found limits, so limits
  // given earlier are not remembered.
  UpdateLimits();
}

void TBaseResult::SetLimitMax(TFloat value) {
  RequireFinite(value, "LimitMax", fName);
  RequireGivenLimits("LimitMax");
  // The new value is compared with the other end as it stands, which makes the order of two calls
  // matter. To move the limits from [0, 1] to [5, 10], set the maximum first: a minimum of 5 would
  // lie above the old maximum of 1.
  RequireNotAbove(fLimitMin, value, "LimitMin", "LimitMax", fName);
  fLimitMax = value;
  UpdateLimits();
}

void TBaseResult::SetLimitMin(TFloat value) {
  RequireFinite(value, "LimitMin", fName);
  RequireGivenLimits("LimitMin");
  // The same rule from the other side: to move [5, 10] down to [0, 1], the minimum has to be set
  // first.
  RequireNotAbove(value, fLimitMax, "LimitMin", "LimitMax", fName);
  fLimitMin = value;
  UpdateLimits();
}

void TBaseResult::SetDecimation(int value) {
  RequireSetting(*this, "Decimation", value);
  fDecimation = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetDecimation(value); });
}

// Also called by AddSets when displacements are added, which replaces an origin chosen before.
void TBaseResult::SetVectorOrigin(TResultVectorOrigin value) {
  fVectorOrigin = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetVectorOrigin(value); });
}

void TBaseResult::SetVectorScale(TResultVectorScale value) {
  fVectorScale = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetVectorScale(value); });
}

void TBaseResult::SetVectorScaleValue(TFloat value) {
  RequireSetting(*this, "VectorScaleValue", value);
  fVectorScaleValue = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetVectorScaleValue(value); });
}

// This accessor and the three after it make a new wrapper at each call, and the caller owns it.
// The result keeps no link to the wrapper; a new value goes through the matching setter, which
// checks it and informs the sets.
std::unique_ptr<TRGBWrapper> TBaseResult::BoundaryColor() const {
  auto w = std::make_unique<TRGBWrapper>();
  w->Create(fBoundaryColor);
  return w;
}

std::unique_ptr<TRGBWrapper> TBaseResult::PlotDefaultColor() const {
  auto w = std::make_unique<TRGBWrapper>();
  w->Create(fPlotDefaultColor);
  return w;
}

std::unique_ptr<TRGBWrapper> TBaseResult::NondeformedColor() const {
  auto w = std::make_unique<TRGBWrapper>();
  w->Create(fNonDeformedColor);
  return w;
}

std::unique_ptr<TVectorWrapper> TBaseResult::DeformationConst() const {
  auto w = std::make_unique<TVectorWrapper>();
  w->Create(fDConst);
  return w;
}

// ---------------------------------------------------------------------------------------------
// Limits and the result system

void TBaseResult::UpdateLimits() {
  // The limits are built anew from zeros each time, so a range that has become narrower is not
  // held open by old extremes. Without a set that has defined limits they stay zero.
  fLimits = ZeroLimits;
  fLimits.MinData.Quantity = fQuantity;
  fLimits.MaxData.Quantity = fQuantity;
  GatherLimits();
  if (fLimitCalculation == rlcAutomatic) {
    fPlotLimits = fLimits;
    // The found limits also become the given ones, so that switching the calculation to specified
    // starts from what is on the screen.
    fLimitMin = fLimits.MinData.Value;
    fLimitMax = fLimits.MaxData.Value;
  } else {
    // Starts from the found limits to keep their quantity and the places of the extremes, then
    // replaces the values. With 2 to 9 found and 0 to 10 given, the plot spans 0 to 10 with a
    // Delta of 10, while fLimits still reports 2 to 9.
    fPlotLimits = fLimits;
    fPlotLimits.MinData.Value = fLimitMin;
    fPlotLimits.MaxData.Value = fLimitMax;
    fPlotLimits.Delta = fLimitMax - fLimitMin;
  }
  // The sets colour by these common limits, not by their own, so that one colour means one value
  // over the whole result.
  PassPlotLimits();
}

void TBaseResult::GatherLimits() {
  // Tells the union that fLimits holds nothing real yet. Otherwise the initial zeros would count
  // as data, and values from 5 to 9 would be given limits from 0 to 9.
  bool first = true;
  for (TBaseResultElems* e : fElems) {
    if (!e) continue;
    e->SetLimitsQuantity(fQuantity);
    const TQuantityLimits limits = e->Limits();
    // Passed over before the flag is cleared, so that the first set with real limits is still
    // treated as the first.
    if (QuantityLimitsUndefined(limits)) continue;
    UniteQuantityLimits(limits, fLimits, first);
    first = false;
  }
}

void TBaseResult::PassPlotLimits() {
  ForEachSet([&](TBaseResultElems& e) { e.SetPlotLimits(fPlotLimits); });
}

void TBaseResult::PassResultSystem() {
  ForEachSet([&](TBaseResultElems& e) { e.UpdateResultSystem(fRSystem); });
  // A component has other values in another system, so the limits can be found only after the sets
  // have changed theirs.
  UpdateLimits();
}

bool TBaseResult::TranslateLabel(const std::string& text, std::string& defaultLabel, bool auxiliaryAllowed) const {
  // Turns a label as the result system names it into the default label the sets understand; False
  // means there is no such component. The row and column are only received from the lookup, as its
  // answer alone is used.
  int row = 0, column = 0;
  switch (fQuantityKind) {
    case mvScalar:
      return false;
    case mvVector:
      // A vector may be shown as a whole, so an empty label is valid and stays empty. A tensor has
      // no such case: its empty label goes to the lookups like any other text.
      if (text.empty()) {
        defaultLabel.clear();
        return true;
      }
      return fRSystem && fRSystem->IsVectorComponent(text, defaultLabel);
    case mvTenzor:
      // The system's own names are tried first; an auxiliary name counts only when the caller
      // allows it and the system does not know the text.
      if (fRSystem && fRSystem->IsTenzorComponent(text, defaultLabel)) return true;
      if (auxiliaryAllowed && FindAuxiliaryComponent(text, row, column)) {
        defaultLabel = text;
        return true;
      }
      return false;
  }
  return false;
}

void TBaseResult::SetResultSystem(const TBaseSystem* value) {
  // The label names a component in the words of the old system, so it is turned into a default
  // label before that system is replaced. Afterwards the new system is asked for its own name of
  // the same component: a label standing for "1:1" becomes whatever the new system calls its 1:1
  // component.
  std::string defaultLabel;
  bool auxiliary = false;
  int row = 0, column = 0;
  if (!fLabel.empty() && fRSystem) {
    // Auxiliary components are not named by the system, so such a label is carried over unchanged.
    if (fQuantityKind == mvTenzor && FindAuxiliaryComponent(fLabel, row, column)) {
      defaultLabel = fLabel;
      auxiliary = true;
    } else if (fQuantityKind == mvVector) {
      if (!fRSystem->IsVectorComponent(fLabel, defaultLabel)) defaultLabel.clear();
    } else if (fQuantityKind == mvTenzor) {
      if (!fRSystem->IsTenzorComponent(fLabel, defaultLabel)) defaultLabel.clear();
    }
  }
  if (!value) {
    FreeAndNil(fRSystem);
    return;
  }
  // The result takes a copy, so the system passed in remains the caller's.
  TBaseSystem::CopySystem(value, fRSystem);
  if (!fLabel.empty()) {
    std::string label;
    bool translated = false;
    if (!defaultLabel.empty()) {
      if (auxiliary) {
        label = defaultLabel;
        translated = true;
      } else if (fQuantityKind == mvVector) {
        translated = fRSystem->GetVectorComponent(defaultLabel, label);
      } else {
        translated = fRSystem->GetTenzorComponent(defaultLabel, label);
      }
    }
    // A component the new system cannot name leaves the label empty; the old text would be wrong
    // in the new system.
    fLabel = translated ? label : std::string();
  }
  // Comes last, once the system and the label fit each other, and brings the sets and the limits
  // up to date.
  PassResultSystem();
}

void TBaseResult::SetName(const std::string& value) {
  // The rule answers with a reason when the name is taken and with an empty text when it is free.
  // A result without a rule, such as one in no model, has no names to avoid. The field is written
  // only after the check, so a refused name leaves the old one.
  RequireObjectName(value, "result", [&](const std::string& name) {
    return fNameRule && !fNameRule(*this, name).empty();
  });
  fName = value;
}

void TBaseResult::SetActive(bool value) {
  // Switching on a result that is already active must not apply its label again, since that would
  // hand it to the sets and find the limits anew.
  if (value == fActive) return;
  fActive = value;
  // Switching off needs nothing more, and without a system there are no components to name.
  if (!value || !fRSystem) return;
  if (fQuantityKind == mvTenzor) {
    std::string first;
    // A tensor is shown by one component, so one without a label starts with the first. "1:1" is
    // the default label, and the system supplies its own name for it, which SetResultLabel
    // expects.
    if (fLabel.empty() && fRSystem->GetTenzorComponent("1:1", first)) SetResultLabel(first);
  } else {
    // The label read with the result shows as it did; one its system no longer names stays unshown.
    try {
      // Reading fills only fLabel; setting it again here hands the translated label to the sets
      // and finds the limits of that component.
      SetResultLabel(fLabel);
    } catch (const EConvertError&) {
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Texts

std::string TBaseResult::Quantity() const {
  // The designation counts only for a plain value. A known physical quantity keeps its standard
  // name even when a designation was given.
  if (fQuantity != pqValue || fDesignation.empty()) return PhysicalQuantityName(fQuantity, true);
  return fDesignation;
}

std::string TBaseResult::Kind() const { return MathValueName(fQuantityKind); }

std::string TBaseResult::QuantityText() const {
  // With the designation "Heat" and the label "r" this reads "Heat[r]", and DisplayName of a
  // result named "Run" reads "Run (Heat[r])".
  return fLabel.empty() ? Quantity() : Quantity() + "[" + fLabel + "]";
}

std::string TBaseResult::DisplayName() const { return fName + " (" + QuantityText() + ")"; }

std::string TBaseResult::Information() const {
  return "Quantity = " + Quantity() + CR + "Kind = " + Kind() + CR + "Result Label = \"" + fLabel + "\"" + CR + CR +
         "Result System : " + CR + (fRSystem ? fRSystem->Information() : std::string()) + CR + CR +
         "Limits data :" + CR + QuantityLimitsText(fLimits);
}

TStringArray TBaseResult::Details() const {
  // The cast is needed because the method is const and the pointer it passes is not.
  TStringArray text{GetObjectDisplayTitle(const_cast<TBaseResult*>(this), true), Information()};
  for (std::size_t i = 0; i < fElems.size(); ++i) {
    if (!fElems[i]) continue;
    // The number is the place in fElems, the one GetElements takes. Null places are skipped but
    // still counted, so the numbers may have gaps.
    AddLines(std::string(1, CR) + "Data № " + std::to_string(i) + CR, fElems[i]->Details(), text);
  }
  return text;
}

void TBaseResult::GetInfo(TResultInfo& info) const {
  // The info's Designation carries the name of the result, not fDesignation.
  info.Designation = fName;
  info.Quantity = fQuantity;
  info.Kind = fQuantityKind;
  info.SystemClass = fRSystem ? fRSystem->ClassType() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TBaseResult::Plot() {
  ForEachSet([](TBaseResultElems& e) { e.Plot(); });
}

TBoundingBox TBaseResult::CalculateBoundingBox(bool includedeformed) const {
  bool any = false;
  TBoundingBox box;
  for (TBaseResultElems* e : fElems) {
    if (!e) continue;
    const TBoundingBox b = e->CalculateAABB(includedeformed);
    // The first box is taken as it is, because box holds no meaningful bounds before that.
    box = any ? UniteBoundingBoxes(box, b) : b;
    any = true;
  }
  // NaN marks an undefined box, the same start TResultModel::CalculateBoundingBox uses for its
  // union. A box of zeros would wrongly place the origin inside the picture.
  if (!any) box.Min = box.Max = box.Delta = NaNVector;
  return box;
}

void TBaseResult::PlotResults(const TResultArray& results, bool activeOnly) {
  for (TBaseResult* r : results)
    if (r && (r->Active() || !activeOnly)) r->Plot();
}

void TBaseResult::PlotResultPaletts(const TResultArray& results, bool activeOnly) {
  // The legends are stacked downwards with a gap of 20: heights of 100 and 60 put the first at 20,
  // the second at 140 and a third at 220. The heading goes to the first result in the list that
  // qualifies.
  int y = 20;
  bool first = true;
  for (TBaseResult* r : results) {
    if (!r || !(r->Active() || !activeOnly)) continue;
    const int height = r->PlotResultPalett(20, y, first ? "Results" : "");
    first = false;
    y += height + 20;
  }
}

void TBaseResult::DrawMinMaxMarks() const {
  // There may be no screen to draw on, and the calls below go through the pointer.
  if (!fShowMinMax || !CurrentScreen) return;
  // The marks use the found limits, so they stay at the real extremes of the data even when other
  // limits are given for the colours.
  TVector place = fLimits.MinData.Coords;
  CurrentScreen->DrawText(place, "min");
  place = fLimits.MaxData.Coords;
  CurrentScreen->DrawText(place, "max");
}

// ---------------------------------------------------------------------------------------------
// Stored form

bool TBaseResult::LoadByNames(TUntypedDataIO& untyped) {
  // Despite its name this writes the record; ReadByNames is its counterpart. Each key must also be
  // known to ReadByName and stand in the RecordKeys list at the end. The name goes first because
  // the reading of the sets uses it.
  untyped.WriteNamedData("Name", fName);
  untyped.WriteNamedData("Quantity", std::int32_t(fQuantity));
  untyped.WriteNamedData("Designation", fDesignation);
  untyped.WriteNamedData("QuantityKind", std::int32_t(fQuantityKind));
  if (!TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "ResultSystem", fRSystem)) return false;
  untyped.WriteNamedData("Label", fLabel);
  untyped.WriteNamedDataFloat("DeformScale", fDScale);
  untyped.WriteNamedData("DeformMode", std::int32_t(fDMode));
  untyped.WriteNamedData("DeformConst", fDConst);
  untyped.WriteNamedDataFloat("DeformAutoScale", fDAutoScale);
  // Limits are a record of their own, so only the key is written here and TLimitsIO writes the
  // fields after it.
  untyped.WriteData(std::string("Limits"));
  if (!TLimitsIO::WriteLimitsByNames(untyped, fLimits)) return false;
  untyped.WriteData(std::string("PlotLimits"));
  if (!TLimitsIO::WriteLimitsByNames(untyped, fPlotLimits)) return false;
  untyped.WriteNamedData("LimitCalculation", std::int32_t(fLimitCalculation));
  untyped.WriteNamedDataFloat("LimitMin", fLimitMin);
  untyped.WriteNamedDataFloat("LimitMax", fLimitMax);
  untyped.WriteNamedData("Active", fActive);
  untyped.WriteNamedData("IsolineNumber", fIsolineNumber);
  untyped.WriteNamedData("FloatPrecision", fFloatPrecision);
  untyped.WriteNamedData("PlotPalett", std::int32_t(fPlotPalett));
  untyped.WriteNamedData("PlotDefaultColor", fPlotDefaultColor);
  untyped.WriteNamedData("BoundaryStyle", std::int32_t(fBoundaryStyle));
  untyped.WriteNamedData("BoundaryColor", fBoundaryColor);
  untyped.WriteNamedData("Alpha", fAlpha);
  untyped.WriteNamedData("AlphaBoundary", fAlphaBoundary);
  untyped.WriteNamedData("AlphaNondeformed", fAlphaNondeformed);
  untyped.WriteNamedData("NonDeformedStyle", std::int32_t(fNonDeformedStyle));
  untyped.WriteNamedData("NonDeformedColor", fNonDeformedColor);
  untyped.WriteNamedData("ShowMinMax", fShowMinMax);
  untyped.WriteNamedData("LineWidth", fLineWidth);
  untyped.WriteNamedData("ShowLimitsInfo", fShowLimitsInfo);
  untyped.WriteNamedData("Decimation", fDecimation);
  untyped.WriteNamedData("VectorOrigin", std::int32_t(fVectorOrigin));
  untyped.WriteNamedData("VectorScale", std::int32_t(fVectorScale));
  untyped.WriteNamedDataFloat("VectorScaleValue", fVectorScaleValue);
  // The sets go last, when the name they are read under is already in the record.
  return untyped.WriteNamedDataByMethod("Elements", [this](TUntypedDataIO& io) {
    return TUntypedDataIO::TryLoadObjectsByClass(io, TObjectArray(fElems.begin(), fElems.end()), false, nullptr);
  });
}

bool TBaseResult::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  // Fields are filled directly, without the setters: the sets bring their own copies from the
  // file, and a range check here would refuse values that JudgeStoredSettings can still repair.
  // False means a failed read or a key unknown to this class.
  if (dataname == "Name") return untyped.TryReadDataByAttribute(fName);
  if (dataname == "Quantity") return ReadEnumOrdinal(untyped, dataname, fQuantity);
  if (dataname == "Designation") return untyped.TryReadDataByAttribute(fDesignation);
  if (dataname == "QuantityKind") return ReadEnumOrdinal(untyped, dataname, fQuantityKind);
  if (dataname == "ResultSystem") return ReadOwnedObject(untyped, FindCoordinateSystemClass, fRSystem);
  if (dataname == "Label") return untyped.TryReadDataByAttribute(fLabel);
  if (dataname == "DeformScale") return untyped.TryReadDataByAttributeFloat(fDScale);
  if (dataname == "DeformMode") return ReadEnumOrdinal(untyped, dataname, fDMode);
  if (dataname == "DeformConst") return untyped.TryReadDataByAttribute(fDConst);
  if (dataname == "DeformAutoScale") return untyped.TryReadDataByAttributeFloat(fDAutoScale);
  if (dataname == "Limits") return TLimitsIO::ReadLimitsByNames(untyped, fLimits);
  if (dataname == "PlotLimits") return TLimitsIO::ReadLimitsByNames(untyped, fPlotLimits);
  if (dataname == "LimitCalculation") return ReadEnumOrdinal(untyped, dataname, fLimitCalculation);
  if (dataname == "LimitMin") return untyped.TryReadDataByAttributeFloat(fLimitMin);
  if (dataname == "LimitMax") return untyped.TryReadDataByAttributeFloat(fLimitMax);
  if (dataname == "Active") return untyped.TryReadDataByAttribute(fActive);
  if (dataname == "IsolineNumber") return untyped.TryReadDataByAttribute(fIsolineNumber);
  if (dataname == "FloatPrecision") return untyped.TryReadDataByAttribute(fFloatPrecision);
  if (dataname == "PlotPalett") return ReadEnumOrdinal(untyped, dataname, fPlotPalett);
  if (dataname == "PlotDefaultColor") return untyped.TryReadDataByAttribute(fPlotDefaultColor);
  if (dataname == "BoundaryStyle") return ReadEnumOrdinal(untyped, dataname, fBoundaryStyle);
  if (dataname == "BoundaryColor") return untyped.TryReadDataByAttribute(fBoundaryColor);
  if (dataname == "Alpha") return untyped.TryReadDataByAttribute(fAlpha);
  if (dataname == "AlphaBoundary") return untyped.TryReadDataByAttribute(fAlphaBoundary);
  if (dataname == "AlphaNondeformed") return untyped.TryReadDataByAttribute(fAlphaNondeformed);
  if (dataname == "NonDeformedStyle") return ReadEnumOrdinal(untyped, dataname, fNonDeformedStyle);
  if (dataname == "NonDeformedColor") return untyped.TryReadDataByAttribute(fNonDeformedColor);
  if (dataname == "ShowMinMax") return untyped.TryReadDataByAttribute(fShowMinMax);
  if (dataname == "LineWidth") return untyped.TryReadDataByAttribute(fLineWidth);
  if (dataname == "ShowLimitsInfo") return untyped.TryReadDataByAttribute(fShowLimitsInfo);
  if (dataname == "Decimation") return untyped.TryReadDataByAttribute(fDecimation);
  if (dataname == "VectorOrigin") return ReadEnumOrdinal(untyped, dataname, fVectorOrigin);
  if (dataname == "VectorScale") return ReadEnumOrdinal(untyped, dataname, fVectorScale);
  if (dataname == "VectorScaleValue") return untyped.TryReadDataByAttributeFloat(fVectorScaleValue);
  if (dataname == "Elements") {
    const TReadingSetsOf sets(fName);
    TObjectArray read;
    // Read back in place (a change given back), each set takes its own record as it stands; the sets
    // read stand for those held before, never beside them.
    const bool ok = TUntypedDataIO::TryReadHeldObjectsByClass(untyped, FindResultElemsClass,
                                                              TObjectArray(fElems.begin(), fElems.end()), read);
    // The lookup answers element-set classes only; what was read before a failure is freed
    // with the result.
    TBaseResultElemsArray elems;
    for (TObject* o : read)
      if (o) elems.push_back(static_cast<TBaseResultElems*>(o));
    // A set read back in place stands in both lists and must survive; only sets missing from the
    // new list are freed. With A and B held and A and C read, B is freed and the result holds A
    // and C.
    for (TBaseResultElems* e : fElems)
      if (std::find(elems.begin(), elems.end(), e) == elems.end()) Free(e);
    // Done even when the read failed, so that the sets read so far have an owner.
    fElems = std::move(elems);
    return ok;
  }
  return false;
}

bool TBaseResult::ReadByNames(TUntypedDataIO& untyped) {
  if (!untyped.ReadObjectDataByNames(
          [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); }, *this, fName))
    return false;
  // What the judgement of the settings repairs is this result's, renamed with it.
  const TUntypedDataIO::TNotesOf notes(untyped, *this);
  // Limits found automatically are found again from the data; specified ones are drawn as they stand.
  const bool specified = fLimitCalculation != rlcAutomatic;
  // The deformation and vector scales are only drawn: their declared ranges repair whatever number
  // an older release stored (JudgeStoredSettings).
  const std::pair<const char*, bool> settings[] = {{"LimitMin", !specified || std::isfinite(fLimitMin)},
                                                   {"LimitMax", !specified || std::isfinite(fLimitMax)}};
  // The flag is true for automatic limits whatever their value, so only a specified limit that is
  // NaN or infinite ends the reading, with a message naming its key.
  for (const auto& [key, finite] : settings)
    if (!finite) {
      untyped.FailRead(NotFiniteText(key, fName));
      return false;
    }
  // Kept in a variable, because the given limits still have to be put in order when a setting has
  // failed.
  bool good = JudgeStoredSettings(untyped);
  // Given limits that run backwards (an older release took them) are read the right way round.
  if (specified && fLimitMin > fLimitMax) {
    // Both notes are made before the swap, while the fields still hold the stored values: limits
    // of 9 and 2 are noted as 9 becoming 2 and 2 becoming 9.
    untyped.NoteRepair(RepairText("LimitMin", fName, FloatToStr(fLimitMin), FloatToStr(fLimitMax)));
    untyped.NoteRepair(RepairText("LimitMax", fName, FloatToStr(fLimitMax), FloatToStr(fLimitMin)));
    std::swap(fLimitMin, fLimitMax);
    // The plot limits came from the file as they were and must follow the exchanged ends, also in
    // the sets.
    UpdateLimits();
  }
  return good;
}

bool TBaseResult::JudgeStoredSettings(TUntypedDataIO& untyped) {
  // Every setting only the drawing needs is judged by its declared range, the result's and the copy
  // each of its sets keeps, each repair naming the result.
  const auto judge = [&](const char* property, auto& value) {
    return StoredSettingWithin(untyped, *this, property, fName, value);
  };
  // Every setting is judged, in order, each naming its own repair.
  const bool judged[] = {judge("Alpha", fAlpha), judge("AlphaBoundary", fAlphaBoundary),
                         judge("AlphaNondeformed", fAlphaNondeformed), judge("IsolineNumber", fIsolineNumber),
                         judge("FloatPrecision", fFloatPrecision), judge("LineWidth", fLineWidth),
                         judge("Decimation", fDecimation), judge("PlotDefaultColor", fPlotDefaultColor),
                         judge("BoundaryColor", fBoundaryColor), judge("NondeformedColor", fNonDeformedColor),
                         judge("DeformationScale", fDScale), judge("DeformationAutoScale", fDAutoScale),
                         judge("DeformationConst", fDConst), judge("VectorScaleValue", fVectorScaleValue)};
  // The array is complete before it is searched. A chain of && would stop at the first failure and
  // leave the later settings unjudged and unrepaired.
  bool good = std::all_of(std::begin(judged), std::end(judged), [](bool taken) { return taken; });
  // The sets keep copies of the result's settings: a repair the result noted already is not named
  // again for each set.
  for (TBaseResultElems* e : fElems) {
    if (!e) continue;
    TSettingsJudgement sets;
    // The compound assignment calls the right side whatever good holds, so a failure in one set
    // does not keep the next from being judged.
    good &= e->JudgeStoredSettings(untyped, fName, [&](const char* property, auto& value) {
      return StoredSettingWithin(sets, *this, property, fName, value);
    });
    // The set's data keeps its own copy of the deformation constant, the one its deformed nodes are
    // drawn by.
    if (TResultData* data = e->Data()) {
      TVector deform = data->DeformConst();
      good &= StoredSettingWithin(sets, *this, "DeformationConst", fName, deform);
      // deform is a copy, so a repair reaches the data only through this call; an unchanged
      // constant is not set again.
      if (!(deform == data->DeformConst())) data->SetDeformConst(deform);
    }
    // After both the set and its data have been judged, so that the notes of both are handed on
    // together.
    sets.HandOn(untyped);
  }
  return good;
}

void TBaseResult::RequireGivenLimits(const char* property) const {
  // A value set now would be lost at the next UpdateLimits, which writes the found limits over
  // both fields, so it is refused with an explanation.
  if (fLimitCalculation == rlcAutomatic)
    throw ERangeError(Quoted(property) + " of " + Quoted(fName) +
                      " is found from the data while \"LimitCalculation\" is automatic.");
}

// ---------------------------------------------------------------------------------------------
// TResult

void TResult::Create(const std::string& aName, TBaseSystem* aSystem) {
  // The base part goes first, since it resets the common settings and takes over the system; only
  // the field result's own settings follow.
  TBaseResult::Create(aName, aSystem);
  fPlotStyle = rpsColorContour;
  fSignFirstIsolineOnly = true;
  fSignIsolines = true;
  fAuxiliaryValues = false;
}

TResultElemsArray TResult::Elems() const {
  // The settings below exist only for sets of TResultElems, so sets of another class are left out.
  // The list is built anew at each call and its pointers remain owned by the result.
  TResultElemsArray r;
  for (TBaseResultElems* e : fElems)
    if (auto* re = AsClass<TResultElems>(e)) r.push_back(re);
  return r;
}

std::string TResult::GetPStyle() const { return ResultPlotStyleNames().at(fPlotStyle); }

void TResult::SetPStyle(const std::string& value) {
  // A name that is no plot style is ignored without an exception, and the present style stays.
  // Callers that must know have to read the style back.
  TResultPlotStyle style = rpsNone;
  if (TryStrToResultPlotStyle(value, style)) SetPlotStyle(style);
}

void TResult::SetPlotStyle(TResultPlotStyle value) {
  fPlotStyle = value;
  for (TResultElems* e : Elems()) e->SetPlotStyle(value);
}

void TResult::SetSignIsolines(bool value) {
  fSignIsolines = value;
  for (TResultElems* e : Elems()) e->SetSignIsolines(value);
}

void TResult::SetSignFirstIsolineOnly(bool value) {
  fSignFirstIsolineOnly = value;
  for (TResultElems* e : Elems()) e->SetSignFirstIsolineOnly(value);
}

void TResult::SetAuxiliaryValues(bool value) {
  if (value == fAuxiliaryValues) return;
  fAuxiliaryValues = value;
  if (value) {
    // The sets add their auxiliary values now; the label is left alone, since the component shown
    // still exists.
    for (TResultElems* e : Elems()) e->UpdateAuxiliary();
    return;
  }
  for (TResultElems* e : Elems()) e->ClearAuxiliary();
  std::string first;
  // The label may name an auxiliary component whose values have just been cleared, so the view
  // goes back to the component 1:1. The flag is already off, so TranslateLabel no longer accepts
  // auxiliary names.
  if (fRSystem && fRSystem->GetTenzorComponent("1:1", first)) SetResultLabel(first);
}

void TResult::SetResultLabel(const std::string& value) {
  // A scalar has no components: an empty label is accepted and nothing has to be passed on, while
  // any other text fails in TranslateLabel and throws.
  if (fQuantityKind == mvScalar && value.empty()) {
    fLabel.clear();
    return;
  }
  // A label that names no component would show nothing else: it is refused with the reason.
  std::string defaultLabel;
  if (!TranslateLabel(value, defaultLabel, fAuxiliaryValues))
    throw EConvertError("The result " + Quoted(fName) + " has no component " + Quoted(value) + ".");
  // Written only after the translation has succeeded, so a refused label changes nothing. The
  // result keeps the name its system uses, and the sets get the default label.
  fLabel = value;
  ForEachSet([&](TBaseResultElems& e) { e.SetResultLabel(defaultLabel); });
  // Each component has its own extremes, so automatic limits have to follow the component shown.
  UpdateLimits();
}

void TResult::GetInfo(TResultInfo& info) const {
  TBaseResult::GetInfo(info);
  info.Auxiliary = fAuxiliaryValues;
}

int TResult::PlotResultPalett(int x, int y, const std::string& title) {
  // Without a plot style there is no legend; the height of 0 tells PlotResultPaletts that no room
  // was taken, and the marks of the extremes are left out too.
  if (fPlotStyle == rpsNone) return 0;
  const std::string text = title.empty() ? DisplayName() : title + CR + CR + DisplayName();
  const std::string info = fShowLimitsInfo ? QuantityLimitsText(fLimits) : std::string();
  // The scale of the legend shows the plotted limits, the ones the sets colour by, while the info
  // text above reports the limits found in the data. The two differ when limits are given.
  const TFloat min = fPlotLimits.MinData.Value, max = fPlotLimits.MaxData.Value;
  int height = 0;
  switch (fPlotStyle) {
    case rpsColorIsolines:
    case rpsBlackAndWhiteIsolines:
      // The last argument separates the two isoline styles: coloured levels for one, plain ones
      // for the other.
      height = PlotPaletteLevelsLegend(text, info, min, max, fIsolineNumber, fFloatPrecision, fPlotDefaultColor,
                                       fPlotPalett, CurrentScreen, x, y, fPlotStyle == rpsColorIsolines);
      break;
    case rpsBlackAndWhiteVector:
      height = PlotPaletteLevelsLegend(text, info, min, max, fIsolineNumber, fFloatPrecision, fPlotDefaultColor,
                                       fPlotPalett, CurrentScreen, x, y, false);
      break;
    default:
      height = PlotPaletteLegend(text, info, min, max, fIsolineNumber, fFloatPrecision, fPlotDefaultColor, fPlotPalett,
                                 CurrentScreen, x, y);
      break;
  }
  // The marks are drawn along with the legend and not by Plot, so a result plotted without its
  // legend shows none.
  DrawMinMaxMarks();
  return height;
}

bool TResult::LoadByNames(TUntypedDataIO& untyped) {
  // The base record comes first, and its failure ends the writing before the field result's own
  // keys.
  if (!TBaseResult::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("PlotStyle", std::int32_t(fPlotStyle));
  untyped.WriteNamedData("SignIsolines", fSignIsolines);
  untyped.WriteNamedData("SignFirstIsolineOnly", fSignFirstIsolineOnly);
  untyped.WriteNamedData("AuxiliaryValues", fAuxiliaryValues);
  return true;
}

bool TResult::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  // The base answers False both for a key it does not know and for one it failed to read. A failed
  // base key matches none of the names below and still ends in False, as long as no key is used by
  // both classes.
  if (TBaseResult::ReadByName(dataname, untyped)) return true;
  if (dataname == "PlotStyle") return ReadEnumOrdinal(untyped, dataname, fPlotStyle);
  if (dataname == "SignIsolines") return untyped.TryReadDataByAttribute(fSignIsolines);
  if (dataname == "SignFirstIsolineOnly") return untyped.TryReadDataByAttribute(fSignFirstIsolineOnly);
  if (dataname == "AuxiliaryValues") return untyped.TryReadDataByAttribute(fAuxiliaryValues);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

bool TResult::AreResutsCompatible(const TResult* r1, const TResult* r2) {
  // Results match by the number of sets and, pair by pair, by their nodes and elements. Only
  // counts are compared, not coordinates or connections, so the caller must know that the meshes
  // belong together.
  if (!r1 || !r2 || r1->fElems.size() != r2->fElems.size()) return false;
  for (std::size_t i = 0; i < r1->fElems.size(); ++i) {
    const TBaseResultElems* a = r1->fElems[i];
    const TBaseResultElems* b = r2->fElems[i];
    // Refusing null sets here allows DoOperation to use the sets without testing them.
    if (!a || !b || a->NodesNumber() != b->NodesNumber() || a->ElementsNumber() != b->ElementsNumber()) return false;
  }
  return true;
}

bool TResult::AreResultsOperationCompatible(TMathValue kind1, TMathValue kind2, TResultOperation operation,
                                            TMathValue& resultkind) {
  resultkind = mvScalar;
  // Must stand before the table is indexed, which has rows and columns only up to mvTenzor.
  if (kind1 > mvTenzor || kind2 > mvTenzor) return false;
  if (operation == roAdd) {
    if (kind1 != kind2) return false;
    resultkind = kind1;
    return true;
  }
  if (operation != roMultiply) return false;
  // The row is the first kind and the column the second. Vector by vector is the vector product
  // and so a vector, and a vector with a tensor gives a vector on either side. The entries must
  // agree with the branches in DoOperation, which fill the array of that kind.
  static constexpr TMathValue table[3][3] = {
      {mvScalar, mvVector, mvTenzor}, {mvVector, mvVector, mvVector}, {mvTenzor, mvVector, mvTenzor}};
  resultkind = table[kind1][kind2];
  return true;
}

TPhysicalQuantity TResult::OperationResultQuantity(TResultOperation operation, TPhysicalQuantity q1,
                                                   TPhysicalQuantity q2) {
  // Adding two displacements gives a displacement. A product, or a sum of different quantities, is
  // only a plain value, which AddSets accepts with each kind.
  return operation == roAdd && q1 == q2 ? q1 : pqValue;
}

bool TResult::DoOperation(const TResult* r1, const TResult* r2, TFloat value1, TFloat value2,
                          TResultOperation operation, const std::string& name, TResult*& newResult) {
  // Cleared first, so that the caller finds null after each False.
  newResult = nullptr;
  TMathValue kind = mvScalar;
  if (!AreResutsCompatible(r1, r2)) return false;
  if (!AreResultsOperationCompatible(r1->fQuantityKind, r2->fQuantityKind, operation, kind)) return false;
  if (!r1->fRSystem) return false;

  TVectorMatrix nodes, normals, tangents1, tangents2, displacements, vectors;
  TIntMatrixArray elements;
  TMatrix scalars;
  TTenzorMatrix tenzors;
  const TMathValue k1 = r1->fQuantityKind, k2 = r2->fQuantityKind;
  // The data of both results is gathered completely before the new result is made, so the early
  // returns in the loop have nothing to free.
  for (std::size_t i = 0; i < r1->fElems.size(); ++i) {
    const TResultData* d1 = r1->fElems[i]->Data();
    const TResultData* d2 = r2->fElems[i]->Data();
    if (!d1 || !d2) return false;
    elements.push_back(r1->fElems[i]->Elements());
    // The geometry and the displacements come from the first result alone; the second gives only
    // its values. Exchanging the operands may thus change the shape drawn.
    nodes.push_back(d1->NondeformedNodes());
    normals.push_back(d1->GeomNormals());
    tangents1.push_back(d1->GeomTangents1());
    tangents2.push_back(d1->GeomTangents2());
    displacements.push_back(d1->Displacements());
    const TSetValues a = ValuesOf(d1), b = ValuesOf(d2);
    // Every node must have its value on both sides: a set without values would make a result that
    // shows nothing, with limits [0, 0] as if it held zeros.
    const std::size_t n = d1->NondeformedNodes().size();
    if (ValueCount(a, k1) != n || ValueCount(b, k2) != n) return false;
    TArray s;
    TVectorArray v;
    TTenzorArray t;
    // The factors value1 and value2 count only in a sum; the products ignore them. The kinds are
    // equal here, as AreResultsOperationCompatible has checked.
    if (operation == roAdd) {
      s = Combine(a.Scalars, value1, b.Scalars, value2);
      v = Combine(a.Vectors, value1, b.Vectors, value2);
      t = Combine(a.Tenzors, value1, b.Tenzors, value2);
    } else if (k1 == mvScalar && k2 == mvScalar) {
      s = Product<TFloat>(a.Scalars, b.Scalars, [](TFloat x, TFloat y) { return x * y; });
    } else if (k1 == mvScalar && k2 == mvVector) {
      v = Product<TVector>(a.Scalars, b.Vectors, [](TFloat x, const TVector& y) { return Mul(y, x); });
    } else if (k1 == mvScalar && k2 == mvTenzor) {
      t = Product<TTenzor>(a.Scalars, b.Tenzors, [](TFloat x, const TTenzor& y) { return Mul(y, x); });
    } else if (k1 == mvVector && k2 == mvScalar) {
      v = Product<TVector>(a.Vectors, b.Scalars, [](const TVector& x, TFloat y) { return Mul(x, y); });
    } else if (k1 == mvVector && k2 == mvVector) {
      v = Product<TVector>(a.Vectors, b.Vectors, VectorProduct);
    } else if (k1 == mvVector && k2 == mvTenzor) {
      // A vector on the left is a row vector and one on the right a column vector, so this pair
      // and its reverse need different functions.
      v = Product<TVector>(a.Vectors, b.Tenzors, RowTimes);
    } else if (k1 == mvTenzor && k2 == mvScalar) {
      t = Product<TTenzor>(a.Tenzors, b.Scalars, [](const TTenzor& x, TFloat y) { return Mul(x, y); });
    } else if (k1 == mvTenzor && k2 == mvVector) {
      v = Product<TVector>(a.Tenzors, b.Vectors, TimesColumn);
    } else {
      // The only pair left is tensor by tensor.
      t = Product<TTenzor>(a.Tenzors, b.Tenzors, MatrixProduct);
    }
    // The three arrays are stored for each set, empty ones included, so that row i of each matrix
    // belongs to surface i. Only the matrix of the resulting kind is used below.
    scalars.push_back(std::move(s));
    vectors.push_back(std::move(v));
    tenzors.push_back(std::move(t));
  }

  // Starts as null, so the copy is a new system. Create hands it over to the new result, and the
  // first operand keeps its own.
  TBaseSystem* system = nullptr;
  TBaseSystem::CopySystem(r1->fRSystem, system);
  std::unique_ptr<TResult> result(new TResult());
  result->Create(name, system);
  const TPhysicalQuantity quantity = OperationResultQuantity(operation, r1->fQuantity, r2->fQuantity);
  bool added = false;
  switch (kind) {
    case mvScalar:
      added = result->AddScalarResults(nodes, normals, tangents1, tangents2, elements, &scalars, &displacements,
                                       quantity, "");
      break;
    case mvVector:
      added = result->AddVectorResults(nodes, normals, tangents1, tangents2, elements, &vectors, &displacements,
                                       quantity, "");
      break;
    case mvTenzor:
      added = result->AddTenzorResults(nodes, normals, tangents1, tangents2, elements, &tenzors, &displacements,
                                       quantity, "");
      break;
  }
  // A result without its sets is no result of the operation.
  if (!added) {
    // Taken out of the smart pointer so that Free destroys the result, and not a plain delete.
    TResult* discarded = result.release();
    Free(discarded);
    return false;
  }
  // From here on the caller owns the new result.
  newResult = result.release();
  return true;
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TBaseResult)
    .RecordKeys({"Name", "Quantity", "Designation", "QuantityKind", "ResultSystem", "Label", "DeformScale",
                 "DeformMode", "DeformConst", "DeformAutoScale", "Limits", "PlotLimits", "LimitCalculation",
                 "LimitMin", "LimitMax", "Active", "IsolineNumber", "FloatPrecision", "PlotPalett",
                 "PlotDefaultColor", "BoundaryStyle", "BoundaryColor", "Alpha", "AlphaBoundary", "AlphaNondeformed",
                 "NonDeformedStyle", "NonDeformedColor", "ShowMinMax", "LineWidth", "ShowLimitsInfo", "Decimation",
                 "VectorOrigin", "VectorScale", "VectorScaleValue", "Elements"})
    .Property("Active", &TBaseResult::Active, &TBaseResult::SetActive)
    .Property("Name", &TBaseResult::Name, &TBaseResult::SetName)
    .Invariant(piUniqueName)
    .Property("Quantity", &TBaseResult::Quantity)
    .Property("Kind", &TBaseResult::Kind)
    .Property("Alpha", &TBaseResult::Alpha, &TBaseResult::SetAlpha)
        .Range(0, 1, TOutOfRangeOnRead::NearestBound)
    .Property("AlphaBoundary", &TBaseResult::AlphaBoundary, &TBaseResult::SetAlphaBoundary)
        .Range(0, 1, TOutOfRangeOnRead::NearestBound)
    .Property("ResultSystem", &TBaseResult::ResultSystem,
              [](TBaseResult& r, TBaseSystem* s) { r.SetResultSystem(s); })
    .Property("ResultLabel", &TBaseResult::ResultLabel,
              [](TBaseResult& r, const std::string& s) { r.SetResultLabel(s); })
    .Property("IsolineNumber", &TBaseResult::IsolineNumber, [](TBaseResult& r, int v) { r.SetIsolineNumber(v); })
        .Range(1, MaxIsolineNumber, TOutOfRangeOnRead::NearestBound)
    .Property("FloatPrecision", &TBaseResult::FloatPrecision, [](TBaseResult& r, int v) { r.SetFloatPrecision(v); })
        .Range(1, MaxFloatPrecision, TOutOfRangeOnRead::NearestBound)
    .Property("PlotPalett", &TBaseResult::PlotPalett, [](TBaseResult& r, TRGBPalett v) { r.SetPlotPalett(v); })
    .Property("BoundaryStyle", &TBaseResult::BoundaryStyle,
              [](TBaseResult& r, TResultBoundaryStyle v) { r.SetBoundaryStyle(v); })
    .Property("BoundaryColor", &TBaseResult::BColor, [](TBaseResult& r, const TRGB& v) { r.SetBColor(v); })
        .Range(0, 1, TOutOfRangeOnRead::NearestBound)
    .Property("PlotDefaultColor", &TBaseResult::PDColor, [](TBaseResult& r, const TRGB& v) { r.SetPDColor(v); })
        .Range(0, 1, TOutOfRangeOnRead::NearestBound)
    .Property("LimitCalculation", &TBaseResult::LimitCalculation,
              [](TBaseResult& r, TResultLimitCalculation v) { r.SetLimitCalculation(v); })
    .Property("LimitMin", &TBaseResult::LimitMin, [](TBaseResult& r, TFloat v) { r.SetLimitMin(v); })
    .Property("LimitMax", &TBaseResult::LimitMax, [](TBaseResult& r, TFloat v) { r.SetLimitMax(v); })
    .Property("ShowMinMax", &TBaseResult::ShowMinMax, [](TBaseResult& r, bool v) { r.SetShowMinMax(v); })
    .Property("LineWidth", &TBaseResult::LineWidth, [](TBaseResult& r, float v) { r.SetLineWidth(v); })
        .Range(MinLineWidth, MaxLineWidth, TOutOfRangeOnRead::NearestBound)
    .Property("ShowLimitsInfo", &TBaseResult::ShowLimitsInfo, [](TBaseResult& r, bool v) { r.SetShowLimitsInfo(v); })
    .Method("Information", &TBaseResult::Information)
    .Method("LoadByNames", &TBaseResult::LoadByNames)
    .Method("ReadByNames", &TBaseResult::ReadByNames)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TResult)
    .RecordKeys({"PlotStyle", "SignIsolines", "SignFirstIsolineOnly", "AuxiliaryValues"})
    .Property("AlphaNondeformed", &TResult::AlphaNondeformed, [](TResult& r, float v) { r.SetAlphaNondeformed(v); })
        .Range(0, 1, TOutOfRangeOnRead::NearestBound)
    .Property("DeformationScale", &TResult::DeformationScale, [](TResult& r, TFloat v) { r.SetDeformationScale(v); })
        .Range(-MaxDrawableCoordinate, MaxDrawableCoordinate, TOutOfRangeOnRead::NearestBound)
    .Property("DeformationMode", &TResult::DeformationMode,
              [](TResult& r, TDeformationMode v) { r.SetDeformationMode(v); })
    .Property("DeformationConst", &TResult::DConst, [](TResult& r, const TVector& v) { r.SetDConst(v); })
        .Range(-MaxDrawableCoordinate, MaxDrawableCoordinate, TOutOfRangeOnRead::NearestBound)
    .Property("DeformationAutoScale", &TResult::DeformationAutoScale,
              [](TResult& r, TFloat v) { r.SetDeformationAutoScale(v); })
        .Range(-MaxDrawableCoordinate, MaxDrawableCoordinate, TOutOfRangeOnRead::NearestBound)
    .Property("NondeformedStyle", &TResult::NondeformedStyle,
              [](TResult& r, TResultBoundaryStyle v) { r.SetNondeformedStyle(v); })
    .Property("NondeformedColor", &TResult::NDColor, [](TResult& r, const TRGB& v) { r.SetNDColor(v); })
        .Range(0, 1, TOutOfRangeOnRead::NearestBound)
    .Property("Decimation", &TResult::Decimation, [](TResult& r, int v) { r.SetDecimation(v); })
        .Range(1, MaxDecimation, TOutOfRangeOnRead::NearestBound)
    .Property("VectorOrigin", &TResult::VectorOrigin, [](TResult& r, TResultVectorOrigin v) { r.SetVectorOrigin(v); })
    .Property("VectorScale", &TResult::VectorScale, [](TResult& r, TResultVectorScale v) { r.SetVectorScale(v); })
    .Property("VectorScaleValue", &TResult::VectorScaleValue, [](TResult& r, TFloat v) { r.SetVectorScaleValue(v); })
        .Range(1e-30, MaxDrawableCoordinate, TOutOfRangeOnRead::NearestBound)
    .Property("AuxiliaryValues", &TResult::AuxiliaryValues, &TResult::SetAuxiliaryValues)
    .Property("PlotStyle", &TResult::PlotStyle, &TResult::SetPlotStyle)
    .Property("SignIsolines", &TResult::SignIsolines, &TResult::SetSignIsolines)
    .Property("SignFirstIsolineOnly", &TResult::SignFirstIsolineOnly, &TResult::SetSignFirstIsolineOnly)
VELTRA_END_CLASS

}  // namespace veltra
