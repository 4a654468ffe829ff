/*
 * Lays element meshes on geometry objects, holds up to two boundary conditions on each mesh, and
 * stores and reads both by key. Setting a target or changing the division parameters leads to
 * Rebuild, where the mesher of the concrete set fills the global nodes; UpdateMeshData then
 * derives local nodes, measures and centre and lets the conditions evaluate anew, in that order.
 * Parameters judge a new value on a copy and refuse it before anything is stored, so a refused
 * change leaves the mesh as it was. Conditions hold no mesh data of their own source: they ask
 * their set through getters that point back to it. A set that was read has only the names of its
 * target until RestoreGeometryConnections finds the object and accepts it.
 */
#include "Boundary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "Analytics.h"
#include "ArrayUtils.h"
#include "BoundaryConditions.Assembly.h"
#include "BoundaryConditions.Elasticity.h"
#include "BoundaryConditions.Electromagnetism.h"
#include "BoundaryConditions.Special.h"
#include "BoundaryConditions.Thermodynamics.h"
#include "ClassTypes.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "CoordinateSystems.h"
#include "Geometry.Elemented.h"
#include "Geometry.Lines.h"
#include "Geometry.PlotElements.h"
#include "Geometry.Points.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "Graphix.GLDevice.h"
#include "Graphix.OGL.h"
#include "Mesh.h"
#include "PlanesLinesBoxes.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "PropertyInvariants.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"
#include "VectorMath.h"
#include "Geometry.ShapeChanges.h"

namespace veltra {

namespace {

// A division from a formula value: truncated toward zero, and 0 for a value no integer holds.
std::int32_t DivisionOf(TFloat value) {
  // NaN and the infinities give 0. Finite values beyond the 32-bit range are brought to its ends
  // instead, because converting them directly is undefined in C++. So 2.9 gives 2, -2.9 gives -2
  // and 1e12 gives 2147483647.
  if (!std::isfinite(value)) return 0;
  const TFloat t = std::trunc(value);
  if (t > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (t < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return std::int32_t(t);
}

// A unit can come from a cast stored number or from text, so it may be neither of the two. Code
// that needs a node count or an element pattern asks here first.
bool ValidMeshUnit(TSurfaceMeshUnit u) { return u == smuTriangle || u == smuQuad; }

// A mesh of no element covers nothing: it must not take the place of one that does.
std::string NoElementError(const std::array<std::int32_t, 4>& d) {
  return "Divisions " + std::to_string(d[0]) + ", " + std::to_string(d[1]) + ", " + std::to_string(d[2]) + ", " +
         std::to_string(d[3]) + " make no element.";
}

// One text for the parameters and for the sets, so that both refuse a bad ratio in the same words.
const char* const RatioError = "The ratio must be a finite number above 0.";

// Why a surface mesh cannot have these divisions: every division, used by the unit or not, is one
// a file can hold (the reader refuses or repairs any other), and together they make at least one
// element and no more than the largest mesh. "" when they can stand.
std::string DivisionsRefusal(TSurfaceMeshUnit unit, const std::array<std::int32_t, 4>& d) {
  // The count is made in floating point, so it can be compared with the limit even for divisions
  // whose product no 32-bit integer holds.
  const TFloat elements = SurfaceMeshElementCount(unit, d[0], d[1], d[2], d[3]);
  // The total is judged before the single divisions, so a mesh that is too large is refused with
  // the limit on elements, not with the range of one division.
  if (elements > MaxSurfaceMeshElements) return SurfaceMeshLimitError();
  for (std::size_t i = 0; i < 4; ++i)
    if (d[i] < 0 || d[i] > MaxSurfaceMeshElements)
      return ValueOutOfRangeText(d[i], "Div" + std::to_string(i + 1), 0, std::int64_t(MaxSurfaceMeshElements));
  // For an unknown unit the count is 0 whatever the divisions are, so the lack of elements is held
  // against the divisions only when the unit is valid.
  if (ValidMeshUnit(unit) && elements < 1) return NoElementError(d);
  return {};
}

// The largest division k may take beside the others: the most whose mesh stays within the limit.
// From the largest of the others upwards every pattern's count grows with the division.
std::int32_t LargestDivision(TSurfaceMeshUnit unit, std::array<std::int32_t, 4> d, std::size_t k) {
  // Writes the trial value into d, which is a copy taken by value, so the divisions of the caller
  // stay as they are.
  const auto fits = [&](std::int64_t value) {
    d[k] = std::int32_t(value);
    return SurfaceMeshElementCount(unit, d[0], d[1], d[2], d[3]) <= MaxSurfaceMeshElements;
  };
  // The search keeps two marks: good is a division known to fit, bad one that is taken not to fit.
  // The first bad lies one above the element limit and is itself never tried.
  std::int64_t good = 0, bad = std::int64_t(MaxSurfaceMeshElements) + 1;
  // The start is the largest of the other divisions, since the count grows steadily only from
  // there. For a quad mesh with 10 for all the others, the search starts at 10 with 100 elements
  // and climbs towards a tenth of the limit.
  for (std::size_t i = 0; i < 4; ++i)
    if (i != k) good = std::max<std::int64_t>(good, d[i]);
  // Keeps good below bad even when another division is itself beyond the limit; otherwise the loop
  // below would start with its marks crossed.
  good = std::min<std::int64_t>(good, bad - 1);
  if (!fits(good)) return 0;
  // Each turn halves the gap and keeps the meaning of both marks, so when they are neighbours good
  // is the largest that fits. With good 10 and bad 15 the next trial is 12; if it fits, 13
  // follows, and then 14 if 13 fits too.
  while (bad - good > 1) {
    const std::int64_t middle = good + (bad - good) / 2;
    (fits(middle) ? good : bad) = middle;
  }
  return std::int32_t(good);
}

// Why a ratio cannot place the nodes of a side of n divisions: it is no number, or so far from 1
// that two of the nodes fall on one point and an element has no size. "" when it can.
std::string MeshRatioRefusal(TFloat ratio, int n) {
  // Judged before the nodes are placed, so that NodeDistribution is never asked with NaN or an
  // infinite ratio.
  if (!std::isfinite(ratio)) return "The ratio " + FloatToStr(ratio) + " is not a finite number.";
  TArray t;
  // When no distribution is made there are no node positions to compare, and the ratio is not
  // refused.
  if (!NodeDistribution(ratio, n, t)) return {};
  // The parameters must grow strictly from node to node. The test is written as a negated "less
  // than" so that a NaN among them is refused as well, which a test for "greater or equal" would
  // let pass.
  for (std::size_t i = 0; i + 1 < t.size(); ++i)
    if (!(t[i] < t[i + 1]))
      return "The ratio " + FloatToStr(ratio) + " puts two nodes of a side of " + std::to_string(n) +
             " divisions at one point.";
  return {};
}

// The ratios judged against the most divisions a side has.
std::string MeshRatiosRefusal(const std::array<TFloat, 4>& ratios, const std::array<std::int32_t, 4>& d) {
  // All four ratios are tried on the finest side, whichever side they belong to, because nodes
  // crowd most where there are most of them. With divisions 4, 10, 4, 10 each ratio is tried on
  // 10.
  const int most = *std::max_element(d.begin(), d.end());
  for (TFloat ratio : ratios)
    if (std::string refusal = MeshRatioRefusal(ratio, most); !refusal.empty()) return refusal;
  return {};
}

}  // namespace

std::string SurfaceMeshLimitError() {
  return "Too many elements: a surface mesh holds at most " + std::to_string(std::int64_t(MaxSurfaceMeshElements)) +
         " elements.";
}

// Quads number d1 * d2, and triangles twice that when opposite sides agree: 3 by 4 gives 12 quads
// or 24 triangles. Triangles with unequal opposite sides follow either a fan or a trapezoid
// pattern. The result is 0 when the unit is unknown or when both sides of an opposite pair have no
// division.
TFloat SurfaceMeshElementCount(TSurfaceMeshUnit unit, int d1, int d2, int d3, int d4) {
  // The same choice of pattern as the mesher makes, in floating point so that no product overflows.
  if (!ValidMeshUnit(unit) || (d1 < 1 && d3 < 1) || (d2 < 1 && d4 < 1)) return 0;
  // A quad grid uses only the first two divisions; the third and fourth have no part in its count.
  if (unit == smuQuad || (d1 == d3 && d2 == d4)) {
    // The test at the top lets a pair through when one of its sides has divisions, so a quad mesh
    // of 0, 4, 5, 4 comes this far. Its grid has no columns, and the count is 0.
    if (d1 < 1 || d2 < 1) return 0;
    // Both factors are converted before they are multiplied: 100000 by 100000 makes 1e10, which
    // would overflow an int.
    const TFloat cells = TFloat(d1) * TFloat(d2);
    // Each cell of a regular grid is cut into two triangles.
    return unit == smuQuad ? cells : 2 * cells;
  }
  int pair = 0, side = 0, fan = 0;
  // A fan gives its count directly. A patch found with a fan of 0 falls through to the trapezoid
  // pattern, so that it is not reported as a mesh without elements here.
  if (DetectFanPatch(d1, d2, d3, d4, pair, side, fan) && fan > 0) return fan;
  // This is the difference of the squares of the two divisions: sides of 5 and 3 give 8 * 2 = 16
  // triangles. The absolute value makes the order of the two sides irrelevant.
  auto trapezoid = [](TFloat a, TFloat b) { return (a + b) * std::fabs(a - b); };
  TFloat ratio = 0;
  // Only the answer of MaxDivisionRatio matters here, and it picks the pair of opposite sides that
  // sets the pattern; the ratio it fills in is not used.
  return MaxDivisionRatio(d1, d2, d3, d4, ratio) ? trapezoid(d1, d3) : trapezoid(d4, d2);
}

// ---------------------------------------------------------------------------------------------
// Mesh parameters

bool TBoundaryMeshParameters::CopyFrom(TBoundaryMeshParameters*) { throw EAbstractError(); }
// A call that reaches the base throws, so a parameter class whose divisions are to be scaled has
// to override this.
bool TBoundaryMeshParameters::IncreaseAllDivs(TFloat) { throw EAbstractError(); }

std::string TBoundaryMeshParameters::Information() { return "Owner = " + GetObjectDisplayTitle(fOwner, true); }

// False tells the caller that the name is not known here. Overrides ask the inherited version
// first and go on to their own keys only after this answer.
bool TBoundaryMeshParameters::ReadByName(const std::string&, TUntypedDataIO&) { return false; }
// Despite the name, LoadByNames puts the object's data into the untyped store, while ReadByNames
// takes it out. The base has nothing to write, and true lets the override go on with its own keys.
bool TBoundaryMeshParameters::LoadByNames(TUntypedDataIO&) { return true; }

bool TBoundaryMeshParameters::ReadByNames(TUntypedDataIO& untyped) {
  // The flag belongs to one read. A key handler that refuses a value sets it and still reports the
  // key as handled, so it must be cleared here or an earlier refusal would fail this read too.
  fReadRefused = false;
  const bool ok = untyped.ReadObjectDataByNames(
      [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); }, *this);
  // A record that was read to its end still fails when one of its values was refused on the way.
  return ok && !fReadRefused;
}

void TBoundaryMeshParameters::Changed() {
  // Parameters without an owner change silently, which lets them be prepared before they are given
  // to a set. With an owner every call remeshes at once, so several values should be stored
  // together before one call.
  if (fOwner) fOwner->Remesh();
}

bool TSurfaceMeshParameters::CopyFrom(TBoundaryMeshParameters* prms) {
  // The class must be exactly this one: a descendant is refused just as another kind is, and the
  // cast below relies on it.
  if (!prms || prms->ClassType() != TSurfaceMeshParameters::StaticClass()) return false;
  auto* p = static_cast<TSurfaceMeshParameters*>(prms);
  // The values are taken over without being judged and without a call of Changed, so the caller
  // has to remesh, as AssignParameters does.
  fMeshUnit = p->fMeshUnit;
  fDiv = p->fDiv;
  fRatio = p->fRatio;
  return true;
}

namespace {

// Both the refusal and the change itself compute the divisions here, so what is judged is exactly
// what would be stored.
std::array<std::int32_t, 4> IncreasedDivs(const std::array<std::int32_t, 4>& divs, TFloat ratio) {
  // nearbyint in the default rounding mode takes halves to the even neighbour.
  std::array<std::int32_t, 4> d{};
  // At a ratio of 1.5 a division of 5 becomes 7.5 and then 8, while at 0.5 it becomes 2.5 and then
  // 2. A product beyond the 32-bit range ends at the largest integer instead of wrapping round to
  // a small or negative division.
  for (std::size_t i = 0; i < 4; ++i) d[i] = DivisionOf(std::nearbyint(divs[i] * ratio));
  return d;
}

}  // namespace

// Returns an empty text when the increase can be made, and otherwise the reason. Nothing is
// changed, so a caller can ask before it decides.
std::string TSurfaceMeshParameters::IncreaseRefusal(TFloat ratio) const {
  // Has to come first: multiplied by NaN, every division would turn into 0 and the refusal would
  // then name the divisions instead of the ratio.
  if (!(std::isfinite(ratio) && ratio > 0)) return RatioError;
  const std::array<std::int32_t, 4> d = IncreasedDivs(fDiv, ratio);
  if (std::string refusal = DivisionsRefusal(fMeshUnit, d); !refusal.empty()) return refusal;
  // The spacing ratios are judged again on the new divisions, since a ratio that keeps the nodes
  // of a coarse side apart can put two of them at one point on a finer side.
  return MeshRatiosRefusal(fRatio, d);
}

bool TSurfaceMeshParameters::IncreaseAllDivs(TFloat ratio) {
  // The whole change is judged before any division is stored, so false leaves the parameters and
  // the mesh of the owner untouched.
  if (!IncreaseRefusal(ratio).empty()) return false;
  fDiv = IncreasedDivs(fDiv, ratio);
  // Called once after all four divisions are in place; going through SetDiv would remesh four
  // times and judge mixtures of old and new divisions.
  Changed();
  return true;
}

TFloat TSurfaceMeshParameters::ElementCount() const {
  return SurfaceMeshElementCount(fMeshUnit, fDiv[0], fDiv[1], fDiv[2], fDiv[3]);
}

// The index runs from 1 to 4 as in the property names, so Div3 is read from fDiv[2]. Any other
// index gives 0 and raises no error.
int TSurfaceMeshParameters::GetDiv(int index) const { return index >= 1 && index <= 4 ? fDiv[std::size_t(index - 1)] : 0; }

void TSurfaceMeshParameters::SetDiv(int index, int value) {
  // An index outside 1 to 4 is ignored without a message, and nothing is remeshed.
  if (index < 1 || index > 4) return;
  const std::size_t k = std::size_t(index - 1);
  // The new division is tried on a copy, so each throw below leaves the stored divisions and the
  // mesh as they were.
  std::array<std::int32_t, 4> d = fDiv;
  d[k] = value;
  // Too many elements would exhaust the memory: the bound named is the largest division beside the
  // others. A mesh's own parameters make at least one element (none would empty the mesh); those of
  // no mesh yet may pass through none on the way to other divisions.
  const TFloat elements = SurfaceMeshElementCount(fMeshUnit, d[0], d[1], d[2], d[3]);
  // The message names the range that would be accepted. LargestDivision can be given the old
  // divisions, because it replaces the one at k by its own trial values.
  if (value < 0 || elements > MaxSurfaceMeshElements)
    throw ERangeError(ValueOutOfRangeText(value, "Div" + std::to_string(index), 0, LargestDivision(fMeshUnit, fDiv, k)));
  if (fOwner && ValidMeshUnit(fMeshUnit) && elements < 1) throw ERangeError(NoElementError(d));
  // Like the test for at least one element, this holds only for parameters that a set owns. Free
  // parameters may be set one value after another, in any order.
  if (fOwner)
    if (const std::string refusal = MeshRatiosRefusal(fRatio, d); !refusal.empty()) throw ERangeError(refusal);
  fDiv = d;
  // With an owner this rebuilds its mesh before the setter returns, so the division has to be
  // stored first.
  Changed();
}

TFloat TSurfaceMeshParameters::GetRatio(int index) const {
  return index >= 1 && index <= 4 ? fRatio[std::size_t(index - 1)] : 0;
}

void TSurfaceMeshParameters::SetRatio(int index, TFloat value) {
  if (index < 1 || index > 4) return;
  // 0 spaces the nodes evenly, as 1 does, and is kept as typed.
  std::array<TFloat, 4> ratios = fRatio;
  // The new ratio goes into a copy first; when the refusal below throws, the old ratio is still in
  // force.
  ratios[std::size_t(index - 1)] = value;
  // All four ratios are judged against the current divisions whether or not there is an owner,
  // unlike in SetDiv. Code that sets both on free parameters should therefore set the divisions
  // first.
  if (const std::string refusal = MeshRatiosRefusal(ratios, fDiv); !refusal.empty()) throw ERangeError(refusal);
  fRatio = ratios;
  Changed();
}

void TSurfaceMeshParameters::AssignMeshUnit(TSurfaceMeshUnit value) {
  // The unit is stored as given, without a judgement of the divisions beside it. With an owner the
  // mesh is rebuilt at once.
  fMeshUnit = value;
  Changed();
}

std::string TSurfaceMeshParameters::Information() {
  std::string s = inherited::Information();
  const TStringArray& captions = SurfaceMeshUnitCaptions();
  const std::size_t u = std::size_t(fMeshUnit);
  // A unit number beyond the list of captions leaves the caption blank instead of reading past the
  // end of the list.
  s += std::string("\rMesh Unit = ") + (u < captions.size() ? captions[u] : std::string());
  for (int i = 1; i <= 4; ++i) s += "\rDiv " + std::to_string(i) + " = " + std::to_string(fDiv[std::size_t(i - 1)]);
  for (int i = 1; i <= 4; ++i) s += "\rRatio " + std::to_string(i) + " = " + FloatToStr(fRatio[std::size_t(i - 1)]);
  return s;
}

bool TSurfaceMeshParameters::LoadByNames(TUntypedDataIO& untyped) {
  if (!inherited::LoadByNames(untyped)) return false;
  // The unit is written as a whole 32-bit number, which ReadByName then compares as a whole with
  // the units the mesher knows.
  untyped.WriteNamedData("MeshUnit", std::int32_t(fMeshUnit));
  // The stored keys count from 1 and the array from 0: fDiv[0] is written as Div1. ReadByName and
  // the record keys declared in StaticClass use the same names, so the three have to change
  // together.
  for (int i = 0; i < 4; ++i) untyped.WriteNamedData("Div" + std::to_string(i + 1), fDiv[std::size_t(i)]);
  for (int i = 0; i < 4; ++i) untyped.WriteNamedDataFloat("Ratio" + std::to_string(i + 1), fRatio[std::size_t(i)]);
  return true;
}

// True means that the key was dealt with, even when its value was refused; false means that the
// name is not known or that the value could not be read. A refused value goes into fReadRefused,
// which ReadByNames turns into a failure at the end.
bool TSurfaceMeshParameters::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (inherited::ReadByName(dataname, untyped)) return true;
  if (dataname == "MeshUnit") {
    std::int32_t v = 0;
    if (!untyped.TryReadAnyIntByAttribute(v)) return false;
    // A unit the mesher does not know would give a mesh of no defined shape; the whole number
    // counts, not its low byte.
    if (!StoredValueWithinLimits(untyped, dataname, v, 0, 0xFF) || !ValidMeshUnit(TSurfaceMeshUnit(v))) {
      // Answering true lets the remaining keys be read, and the unit keeps its former value. The
      // record as a whole still fails through the flag.
      fReadRefused = true;
      return true;
    }
    // Stored directly, not through AssignMeshUnit: the owner is not to be remeshed while the
    // divisions that follow in the record are still the old ones.
    fMeshUnit = TSurfaceMeshUnit(v);
    return true;
  }
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    if (dataname == "Div" + n) {
      // An older release kept a larger division than any mesh can use where the element kind leaves
      // it unused (Div3 and Div4 of a quad grid): brought to the bound, which meshes alike, as one
      // below 0 is; the repair names the mesh that holds the parameters.
      std::int32_t d = 0;
      if (!untyped.TryReadAnyIntByAttribute(d)) return false;
      // The value is stored only after this call, as the call may first bring it to a bound; the
      // bounds are those that StaticClass declares for the Div properties.
      if (StoredValueInDeclaredRange(untyped, *this, dataname, std::string(), d))
        fDiv[std::size_t(i)] = d;
      else
        fReadRefused = true;
      return true;
    }
    if (dataname == "Ratio" + n) return untyped.TryReadDataByAttributeFloat(fRatio[std::size_t(i)]);
  }
  return false;
}

TSurfaceMeshUnit SurfaceMeshUnitOfText(const std::string& text) {
  // The identifier of the enumeration value is tried first, and only a text that is none goes on
  // to the conversion of other spellings. A caller can therefore pass either form.
  const int byName = GetEnumValue(TypeInfo<TSurfaceMeshUnit>(), text);
  if (byName >= 0) return TSurfaceMeshUnit(byName);
  return StrToSurfaceMeshUnit(text);
}

// Builds parameters from a mesh unit and eight formula texts. On success the caller gets a new
// object without an owner and has to give it to a set or free it. On failure the result is null
// and error holds the first reason found.
TSurfaceMeshParameters* TSurfaceMeshParameters::GetSurfaceMeshParameters(
    TTranslator& translator, const std::string& MeshUnit, const std::string& sd1, const std::string& sd2,
    const std::string& sd3, const std::string& sd4, const std::string& sr1, const std::string& sr2,
    const std::string& sr3, const std::string& sr4, std::string& error) {
  // The order fixes the meaning of the values later on: entries 0 to 3 are the divisions and
  // entries 4 to 7 the ratios.
  const std::array<const std::string*, 8> texts = {&sd1, &sd2, &sd3, &sd4, &sr1, &sr2, &sr3, &sr4};
  error.clear();
  // All the texts are checked before the first is evaluated, so a formula that is wrong in itself
  // is reported ahead of one that merely fails to give a value.
  for (const std::string* t : texts)
    if (translator.FindError(*t, error)) return nullptr;
  std::array<TFloat, 8> values{};
  for (std::size_t i = 0; i < 8; ++i)
    if (!FormulaValueWithoutFault(translator, *texts[i], values[i], error)) return nullptr;
  const TSurfaceMeshUnit unit = SurfaceMeshUnitOfText(MeshUnit);
  std::array<std::int32_t, 4> d{};
  // A formula is cut to its whole part and a negative result counts as 0: 7.8 gives 7 and -3 gives
  // 0. Whether a 0 can stand is left to the judgement below.
  for (std::size_t i = 0; i < 4; ++i) d[i] = std::max(0, int(DivisionOf(values[i])));
  error = DivisionsRefusal(unit, d);
  // The ratios are judged only when the divisions can stand, so the error names the first cause
  // and is not overwritten by a second.
  if (error.empty()) error = MeshRatiosRefusal({values[4], values[5], values[6], values[7]}, d);
  if (!error.empty()) return nullptr;
  // Made only after every test has passed, so the early returns above have no object to free.
  auto* p = NewObject<TSurfaceMeshParameters>();
  // The object has no owner yet, so neither this nor the ratios set below start any meshing.
  p->AssignMeshUnit(unit);
  // Judged as a whole above: one by one, a division could pass through too many elements.
  p->fDiv = d;
  // Ratio i is found at values[i + 3], so Ratio1 is values[4]. The divisions have to be stored
  // before this loop, because SetRatio judges each ratio against them.
  for (int i = 1; i <= 4; ++i) p->SetRatio(i, values[std::size_t(i + 3)]);
  return p;
}

const std::array<TClass, BoundaryBasicCount>& MeshParametersBasicClass() {
  // The position in the table is the TBoundaryBasic value of the kind, from the base through
  // points and lines to surfaces. MeshParametersBasic indexes it with that value, so the order has
  // to follow the enumeration.
  static const std::array<TClass, BoundaryBasicCount> classes = {
      TBoundaryMeshParameters::StaticClass(), TPointMeshParameters::StaticClass(),
      TLineMeshParameters::StaticClass(), TSurfaceMeshParameters::StaticClass()};
  return classes;
}

TBoundaryBasic MeshParametersBasic(TClass aClass) {
  if (!aClass) return bbBase;
  // Runs from the surface kind down to the base. The base entry matches every parameter class, so
  // starting there would hide the more special kinds; a class that matches none of them ends as
  // bbBase.
  for (int k = bbSurfaceBoundary; k >= bbBase; --k)
    if (aClass->InheritsFrom(MeshParametersBasicClass()[std::size_t(k)])) return TBoundaryBasic(k);
  return bbBase;
}

TClass FindMeshParametersClassByName(const std::string& name) {
  return ClassAssembly().FindClass(true, TBoundaryMeshParameters::StaticClass(), name);
}

// ---------------------------------------------------------------------------------------------
// Sets: construction and the own counter

namespace {
// One counter for the sets of all kinds, so a point set and a surface set do not receive the same
// number from it.
TObjectIDCounter gBoundaryIDs;
}

int TBaseBoundaryElements::NextID() { return gBoundaryIDs.Next(); }
void TBaseBoundaryElements::SetCurrentID(int value) { gBoundaryIDs.Set(value); }
void TBaseBoundaryElements::ResetCurrentID() { gBoundaryIDs.Reset(); }
int TBaseBoundaryElements::CurrentID() { return gBoundaryIDs.Current(); }
TObjectIDCounter& TBaseBoundaryElements::IDCounter() { return gBoundaryIDs; }
// Puts the counter above the highest ID among the given objects, so that sets made after a load do
// not repeat an ID that was loaded.
void TBaseBoundaryElements::UpdateCurrentID(const TGeomObjectArray& objects) { gBoundaryIDs.SetAbove(GetMaxID(objects)); }
void TBaseBoundaryElements::UpdateCurrentID(const TBoundaryArray& objects) {
  UpdateCurrentID(TGeomObjectArray(objects.begin(), objects.end()));
}

void TBaseBoundaryElements::Create(const TBaseSystem* sys, TBoundaryMeshParameters* aParameters,
                                   TGeomObject* aTarget) {
  TGeomObject::Create(sys);
  // The set takes the parameters over and frees them in BeforeDestruction. They have to be in
  // place, with their owner, before the target is assigned, because that call builds the mesh from
  // them.
  fParameters = aParameters;
  if (fParameters) fParameters->AssignOwner(this);
  AssignTarget(aTarget);
}

void TBaseBoundaryElements::BeforeDestruction() {
  ClearMesh();
  // The set owns its parameters and both conditions and frees them here. The target belongs to the
  // geometry and is only forgotten.
  FreeAndNil(fParameters);
  FreeAndNil(fConditions1);
  FreeAndNil(fConditions2);
  fTarget = nullptr;
  TGeomObject::BeforeDestruction();
}

// ---------------------------------------------------------------------------------------------
// Sets: the slots

void TBaseBoundaryElements::AssignTarget(TGeomObject* Value) {
  // The target is stored before the rebuild, since meshing works on fTarget.
  fTarget = Value;
  // A set that is given no target on purpose must not be bound again later to the object it named
  // in a file, so the stored link is dropped as well.
  if (!Value) ClearRestoreGeometryInfo();
  RemeshAndLocateSolid();
}

// Leaves the noted solid alone: new divisions on the same target do not change the body it belongs
// to. RemeshAndLocateSolid is the version for a target that may have changed.
void TBaseBoundaryElements::Remesh() { Rebuild(); }

void TBaseBoundaryElements::RemeshAndLocateSolid() {
  Rebuild();
  LocateTargetSolid();
}

void TBaseBoundaryElements::LocateTargetSolid() {
  // Without a target the name and ID of the solid stay as they were, for instance as read from a
  // file, where they are needed to judge the face that is found later.
  if (!fTarget) return;
  // The target may be a part of the solid or have been generated from it, and both ways are
  // searched. When no solid is found the former name and ID are kept.
  if (TGeomObject* solid = fTarget->FindFirstOwnerOrGenerator(TBaseSolid::StaticClass())) {
    fTargetSolid = solid->Name();
    fTargetSolidID = solid->ID();
  }
}

TBoundaryMeshParameters* TBaseBoundaryElements::CreateParameters() { throw EAbstractError(); }

// Empties the nodes and elements only. Sets with further arrays per node override this and clear
// those along with the nodes, so that no array outlives the nodes it describes.
void TBaseBoundaryElements::ClearMesh() {
  fLocalGeomNodes.clear();
  fGlobalGeomNodes.clear();
  fENNums.clear();
  fLocalFuncNodes.clear();
  fGlobalFuncNodes.clear();
}

// The global nodes are the source and the local ones are derived from them, so whatever moves the
// global nodes has to come through here. Without a local system the local nodes equal the global
// ones.
void TBaseBoundaryElements::UpdateLocalNodes() {
  const TBaseSystem* s = LocalSystem();
  auto toLocal = [s](const TVectorArray& global, TVectorArray& local) {
    local.resize(global.size());
    for (std::size_t i = 0; i < global.size(); ++i) local[i] = s ? s->GlobalToLocal(global[i]) : global[i];
  };
  toLocal(fGlobalGeomNodes, fLocalGeomNodes);
  toLocal(fGlobalFuncNodes, fLocalFuncNodes);
}

TFloat TBaseBoundaryElements::UpdateMeasures() { throw EAbstractError(); }
void TBaseBoundaryElements::UpdateCenter() { throw EAbstractError(); }

void TBaseBoundaryElements::RefreshConditions() {
  // Lets each condition evaluate again, which it does on the nodes it fetches through the getters;
  // it must therefore run after the nodes are complete.
  if (fConditions1) fConditions1->Refresh();
  if (fConditions2) fConditions2->Refresh();
}

void TBaseBoundaryElements::BuildMesh() { throw EAbstractError(); }

void TBaseBoundaryElements::UpdateMeshData() {
  // The order matters: the surface version of this step turns normals and tangents by the local
  // nodes, and the conditions refreshed last read both. Code that has moved global nodes without
  // meshing can call this method alone to bring the rest in line.
  UpdateLocalNodes();
  UpdateMeasures();
  UpdateCenter();
  RefreshConditions();
}

void TBaseBoundaryElements::Rebuild() {
  // Without a target there is nothing to mesh, and the nodes and elements already held, perhaps
  // read from a file, are kept.
  if (!fTarget) return;
  BuildMesh();
  UpdateMeshData();
}

bool TBaseBoundaryElements::IncreaseMesh(TFloat) { throw EAbstractError(); }

// Ties a condition to this set. The getters capture this set and read its arrays when they are
// called, so a later remesh is seen without tying again. The condition must not use them once the
// set is gone, and one that moves to another set has to be tied to that set.
void TBaseBoundaryElements::SetValuesToConditionsObject(TBaseConditions* value) {
  if (!value) return;
  // The system is replaced before the getters are set, so that the first Refresh afterwards works
  // in the system of this set.
  value->ReplaceLCS(LocalSystem());
  value->CenterGetter = [this](TVector& v) { CenterGetter(v); };
  value->LocalFuncNodesGetter = [this](TVectorArray& a) { return GetLocalFuncNodes(a); };
  value->GlobalFuncNodesGetter = [this](TVectorArray& a) { return GetGlobalFuncNodes(a); };
  value->LocalPlotNodesGetter = [this](TVectorArray& a) { return GetLocalPlotNodes(a); };
  value->GlobalPlotNodesGetter = [this](TVectorArray& a) { return GetGlobalPlotNodes(a); };
  value->PlotElemsGetter = [this](TIntMatrix& m) { return GetPlotElems(m); };
  value->Integrator = [this](const TArray& v, const TArray& w) { return Integral(v, w); };
  value->VectorIntegrator = [this](const TVectorArray& v, const TArray& w) { return Integral(v, w); };
}

TFloat TBaseBoundaryElements::GetMeasure() { throw EAbstractError(); }
int TBaseBoundaryElements::GetGlobalFuncNormals(TVectorArray&) { throw EAbstractError(); }

bool TBaseBoundaryElements::Refresh() {
  // A set read without parameters cannot mesh: it keeps its stored mesh.
  if (!fTarget || !fParameters) return false;
  // Meshes again from the current parameters and then notes the solid anew, in case it was
  // renamed. True tells only that a rebuild was made.
  Rebuild();
  LocateTargetSolid();
  return true;
}

bool TBaseBoundaryElements::Increase(TFloat ratio) {
  if (!fTarget || !fParameters) return false;
  // The refusal is asked first, so false means that nothing was changed. A caller that wants the
  // reason asks IncreaseRefusal with the same ratio.
  return IncreaseRefusal(ratio).empty() && IncreaseMesh(ratio);
}

// Judges the number alone. Sets whose divisions have limits of their own extend this and should
// ask the base first.
std::string TBaseBoundaryElements::IncreaseRefusal(TFloat ratio) const {
  return std::isfinite(ratio) && ratio > 0 ? std::string() : std::string(RatioError);
}

// True also for a set that is not bound yet but still carries the stored ID of an object to be
// looked for.
bool TBaseBoundaryElements::NamesTarget() const {
  if (fTarget) return true;
  // IDs are never negative: the ID -1 is what a set stores when it has no target.
  return !fRestoreGeometryIDs.empty() && fRestoreGeometryIDs[0] >= 0;
}

int TBaseBoundaryElements::ConditionsCount() const { return (fConditions1 ? 1 : 0) + (fConditions2 ? 1 : 0); }

bool TBaseBoundaryElements::FindConditions(const TBaseConditions* value) const {
  // Compares the objects themselves, not their contents, and null is never found even when a slot
  // is empty.
  return value && (value == fConditions1 || value == fConditions2);
}

void TBaseBoundaryElements::PlotConditions() {
  if (fConditions1) fConditions1->Plot();
  if (fConditions2) fConditions2->Plot();
}

void TBaseBoundaryElements::DeleteConditions(bool free) {
  // The slots are emptied before anything is freed, so the set does not point at a condition that
  // is being destroyed. When free is false the objects live on, and the caller must already hold
  // them, as the set forgets them here.
  TBaseConditions* c1 = fConditions1;
  TBaseConditions* c2 = fConditions2;
  fConditions1 = fConditions2 = nullptr;
  if (free) {
    Free(c1);
    Free(c2);
  }
}

// The given condition always ends in the first slot. With A first and B second, giving B swaps
// them to B and A; giving a new C frees B and leaves C first and A second; giving A only ties it
// again and refreshes it.
void TBaseBoundaryElements::AssignConditions(TBaseConditions* target) {
  if (!target) return;
  // Assigning a condition the set already holds must not free it on the way.
  if (target == fConditions1) {
    SetValuesToConditionsObject(target);
    target->Refresh();
    return;
  }
  if (target == fConditions2) {
    // The two change places and nothing is freed, since both are still held by the set.
    fConditions2 = fConditions1;
    fConditions1 = target;
  } else {
    // Frees the second condition and moves the first into its place, which leaves the first slot
    // empty for the new one.
    MergeConditions(true);
    fConditions1 = target;
  }
  SetValuesToConditionsObject(target);
  target->Refresh();
}

void TBaseBoundaryElements::MergeConditions(bool free) {
  // When free is false the old second condition is dropped from its slot but not destroyed, so the
  // caller has to hold it already. An empty first slot leaves both slots empty.
  if (free) Free(fConditions2);
  fConditions2 = fConditions1;
  fConditions1 = nullptr;
}

void TBaseBoundaryElements::PushUpConditions(bool free) {
  // The reverse of MergeConditions: the first condition goes and the second moves up in its place.
  // With A and B this leaves B first and the second slot empty.
  if (free) Free(fConditions1);
  fConditions1 = fConditions2;
  fConditions2 = nullptr;
}

void TBaseBoundaryElements::RemoveMergedConditions(bool free) {
  // Ends a merge by dropping the second condition, while the first stays where it is.
  if (free) Free(fConditions2);
  fConditions2 = nullptr;
}

TFloat TBaseBoundaryElements::Integral(const TArray&) { throw EAbstractError(); }
TFloat TBaseBoundaryElements::Integral(const TArray&, const TArray&) { throw EAbstractError(); }
TVector TBaseBoundaryElements::Integral(const TVectorArray&) { throw EAbstractError(); }
TVector TBaseBoundaryElements::Integral(const TVectorArray&, const TArray&) { throw EAbstractError(); }
TTenzor TBaseBoundaryElements::Integral(const TTenzorArray&) { throw EAbstractError(); }
TTenzor TBaseBoundaryElements::Integral(const TTenzorArray&, const TArray&) { throw EAbstractError(); }

TFloat TBaseBoundaryElements::Integral(const TScalarField& field) {
  // Samples the field at the functional nodes and hands the values to the version of Integral for
  // node values, which the concrete set supplies. The order of the values is that of the nodes.
  TArray values;
  CalculateScalarField(field, fGlobalFuncNodes, values);
  return Integral(values);
}

std::string TBaseBoundaryElements::TypeName() const { throw EAbstractError(); }

// ---------------------------------------------------------------------------------------------
// Sets: condition creators

bool TBaseBoundaryElements::AddConditions(TClass cls, const std::string& aName,
                                          const std::function<void(TBaseConditions&)>& setFormulas,
                                          const std::function<std::string(TBaseConditions&)>& refusal,
                                          std::string& error) {
  // All the condition setters below end here. The object is made, given its formulas, asked for a
  // refusal and evaluated on the mesh, and only then named and placed. Up to that point it belongs
  // to this method, and the conditions already in the slots are untouched.
  error.clear();
  auto* c = AsClass<TBaseConditions>(cls->Create());
  if (!c) return false;
  setFormulas(*c);
  // The callback reports formulas that the condition did not take over. Evaluation is tried only
  // when it returns an empty text.
  error = refusal(*c);
  if (error.empty()) {
    // Formulas that check well can still fail at a node of this mesh (a division by zero there):
    // the condition is evaluated on the nodes before it is placed.
    SetValuesToConditionsObject(c);
    // Needs the tie made just before: without the getters the condition would have no nodes to
    // evaluate its formulas on.
    c->Refresh();
    if (!c->EvaluationFault().empty()) error = "Error in boundary function " + Quoted(c->EvaluationFault());
  }
  if (!error.empty()) {
    // Only the new object is freed, so a failed attempt leaves the set with the conditions it had.
    Free(c);
    return false;
  }
  c->SetName(aName);
  // During a trial the finished condition goes to the caller of TrialConditions instead of into
  // the slots, so nothing is merged or freed.
  if (fTrialConditions)
    *fTrialConditions = c;
  else
    PlaceConditions(c);
  return true;
}

void TBaseBoundaryElements::PlaceConditions(TBaseConditions* value) {
  if (!value) return;
  // The former first condition becomes the second and the former second is freed, as with a new
  // condition in AssignConditions. The value is not tied or refreshed here, because AddConditions
  // has done that.
  MergeConditions(true);
  fConditions1 = value;
}

TBaseConditions* TBaseBoundaryElements::TrialConditions(
    const std::function<bool(TBaseBoundaryElements&, std::string&)>& creator, std::string& error) {
  // Runs an ordinary setter but catches the condition it makes, so that the slots of the set stay
  // unchanged. The caller owns the returned condition; it is still tied to this set and must not
  // be used after the set is gone.
  TBaseConditions* made = nullptr;
  // Points at a local variable and so must be reset on every way out, including an exception. Left
  // in place, the next setter would write through it to a variable that no longer exists.
  fTrialConditions = &made;
  bool ok = false;
  try {
    ok = creator(*this, error);
  } catch (...) {
    // Reset before the condition is freed and the exception goes on, so the set is back in its
    // normal state when a handler further up runs.
    fTrialConditions = nullptr;
    Free(made);
    throw;
  }
  fTrialConditions = nullptr;
  if (ok) return made;
  // The setter may have failed after it made a condition, and that condition is freed rather than
  // handed out. Where none was made, made is still null.
  Free(made);
  return nullptr;
}

std::string TBaseBoundaryElements::ConditionsFault() const {
  // The first slot is looked at before the second, so when both fail the first fault is the one
  // named. An empty text means that neither reported one.
  for (const TBaseConditions* c : {fConditions1, fConditions2})
    if (c && !c->EvaluationFault().empty()) return "Error in boundary function " + Quoted(c->EvaluationFault());
  return std::string();
}

bool TBaseBoundaryElements::SetScalarConditions(TClass cls, const std::string& aName, const std::string& text,
                                                std::string& error) {
  // Success is judged by reading the formula back: when the condition does not return the very
  // text it was given, the text is reported as faulty. The class passed in must descend from
  // TScalarSurfaceConditions, since both callbacks cast to it without a check.
  return AddConditions(
      cls, aName, [&text](TBaseConditions& c) { static_cast<TScalarSurfaceConditions&>(c).SetScalarFunction(text); },
      [&text](TBaseConditions& c) {
        return static_cast<TScalarSurfaceConditions&>(c).ScalarFunction() == text
                   ? std::string()
                   : "Error in boundary function " + Quoted(text);
      },
      error);
}

bool TBaseBoundaryElements::SetTemperatureI(const std::string& aName, const std::string& temperature,
                                            std::string& error) {
  return SetScalarConditions(TSurfaceTemperatureI::StaticClass(), aName, temperature, error);
}
bool TBaseBoundaryElements::SetTemperatureII(const std::string& aName, const std::string& heatflow,
                                             std::string& error) {
  return SetScalarConditions(TSurfaceTemperatureII::StaticClass(), aName, heatflow, error);
}
bool TBaseBoundaryElements::SetElectricPotential(const std::string& aName, const std::string& potential,
                                                 std::string& error) {
  return SetScalarConditions(TSurfaceElectricPotential::StaticClass(), aName, potential, error);
}
bool TBaseBoundaryElements::SetElectricField(const std::string& aName, const std::string& field,
                                             std::string& error) {
  return SetScalarConditions(TSurfaceElectricField::StaticClass(), aName, field, error);
}

bool TBaseBoundaryElements::SetTemperatureIII(const std::string& aName, const std::string& httemperature,
                                              const std::string& htcoefficient, std::string& error) {
  // This kind needs two formulas, and both must read back as given. Since either can be the faulty
  // one, the error text comes from the condition itself and does not quote a fixed argument.
  return AddConditions(
      TSurfaceTemperatureIII::StaticClass(), aName,
      [&](TBaseConditions& c) {
        auto& h = static_cast<TSurfaceTemperatureIII&>(c);
        h.SetScalarFunction(httemperature);
        h.SetHeatTransferCoefficient(htcoefficient);
      },
      [&](TBaseConditions& c) {
        auto& h = static_cast<TSurfaceTemperatureIII&>(c);
        return h.ScalarFunction() == httemperature && h.HeatTransferCoefficient() == htcoefficient
                   ? std::string()
                   : "Error in boundary function " + c.GetLastError();
      },
      error);
}

bool TBaseBoundaryElements::SetVectorConditions(TClass cls, const std::string& aName, const std::string& direction,
                                                const TStringVector& components, std::string& error) {
  error.clear();
  // The direction may be given as the identifier of the enumeration value or as its caption. The
  // caption is tried only when the identifier is unknown.
  int d = GetEnumValue(TypeInfo<TBoundaryVectorDirection>(), direction);
  if (d < 0 && !TryCaptionToEnumValue(TypeInfo<TBoundaryVectorDirection>(), direction, d)) d = -1;
  // Values beyond bvdNormal are refused too, so the cast further down gives a direction within the
  // enumeration.
  if (d < 0 || d > bvdNormal) {
    error = "Unknown boundary direction " + Quoted(direction);
    return false;
  }
  return AddConditions(
      cls, aName,
      [&](TBaseConditions& c) {
        auto& v = static_cast<TVectorSurfaceConditions&>(c);
        v.SetDirection(TBoundaryVectorDirection(d));
        v.SetVectorFunction(components);
      },
      [&](TBaseConditions& c) {
        // All the components are compared at once, and on a mismatch the error quotes the whole
        // vector, not the component that was not accepted.
        return StringVectorsEqual(static_cast<TVectorSurfaceConditions&>(c).VectorFunction(), components)
                   ? std::string()
                   : "Error in boundary function " + Quoted(StringVectorToStr(components));
      },
      error);
}

bool TBaseBoundaryElements::SetDisplacement(const std::string& aName, const std::string& direction,
                                            const TStringVector& components, std::string& error) {
  return SetVectorConditions(TSurfaceDisplacement::StaticClass(), aName, direction, components, error);
}
bool TBaseBoundaryElements::SetForce(const std::string& aName, const std::string& direction,
                                     const TStringVector& components, std::string& error) {
  return SetVectorConditions(TSurfaceForce::StaticClass(), aName, direction, components, error);
}
bool TBaseBoundaryElements::SetRotation(const std::string& aName, const std::string& direction,
                                        const TStringVector& components, std::string& error) {
  return SetVectorConditions(TSurfaceRotation::StaticClass(), aName, direction, components, error);
}
bool TBaseBoundaryElements::SetMoment(const std::string& aName, const std::string& direction,
                                      const TStringVector& components, std::string& error) {
  return SetVectorConditions(TSurfaceMoment::StaticClass(), aName, direction, components, error);
}

bool TBaseBoundaryElements::SetSymmetry(const std::string& aName, const std::string& aType, std::string& error) {
  error.clear();
  int index = -1;
  // The position of the caption in the list is used as the enumeration value, so the list has to
  // keep the order of TBoundarySymmetry. The upper bound guards the cast below against a longer
  // list.
  if (!FindCaptionInArray(BoundarySymmetryNames(), aType, index) || index < 0 || index > bsAntiSymmetric) {
    error = "Unknown symmetry type " + Quoted(aType) + ".";
    return false;
  }
  // A symmetry condition has no formula to read back, so its refusal is always empty; a fault can
  // still come from the evaluation in AddConditions.
  return AddConditions(
      TSurfaceSymmetry::StaticClass(), aName,
      [index](TBaseConditions& c) { static_cast<TSurfaceSymmetry&>(c).SetSymmetryType(TBoundarySymmetry(index)); },
      [](TBaseConditions&) { return std::string(); }, error);
}

// ---------------------------------------------------------------------------------------------
// Sets: geometry-object overrides

TBoundingBox TBaseBoundaryElements::CalculateBoundingBox() const { return BoundingBoxOfPoints(fGlobalGeomNodes); }

void TBaseBoundaryElements::SetLocalSystemUnjudged(const TBaseSystem* value) {
  // A system in which a condition's formula fails at a node (LX in a denominator) is refused, so
  // that the conditions keep their values; the system before is kept for that.
  const bool faultBefore = !ConditionsFault().empty();
  TBaseSystem* before = nullptr;
  // A copy is needed because the set's own system is replaced below. Without conditions no formula
  // can fail, so no copy is made and before stays null.
  if (ConditionsCount() > 0) TBaseSystem::CopySystem(LocalSystem(), before);
  // Serves for the new system and for the way back. The local nodes have to follow the system
  // before the conditions receive it, since formulas in local coordinates are evaluated on those
  // nodes.
  auto apply = [this](const TBaseSystem* s) {
    TGeomObject::SetLocalSystemUnjudged(s);
    UpdateLocalNodes();
    for (TBaseConditions* c : {fConditions1, fConditions2})
      if (c) c->SetLCS(LocalSystem());
  };
  apply(value);
  // Goes back only when the new system brought the fault. If a condition was failing already, the
  // old system would be no better, and the new one stays.
  if (!faultBefore && before && !ConditionsFault().empty()) apply(before);
  // The copy belongs to this method whether or not it was used to go back.
  Free(before);
}

void TBaseBoundaryElements::PlotObject(bool) {}

namespace {

// The largest box diagonal of an element: how far a surface may run beyond the nodes that sample it.
TFloat LargestElementSpan(const TVectorArray& nodes, const TIntMatrix& elements) {
  // For an element that is a unit square the diagonal is about 1.414. Node numbers outside the
  // list are passed over, and with no usable element the result is 0.
  TFloat span = 0;
  for (const TIntArray& element : elements) {
    TVectorArray corners;
    for (int n : element)
      if (n >= 0 && std::size_t(n) < nodes.size()) corners.push_back(nodes[std::size_t(n)]);
    if (corners.empty()) continue;
    const TBoundingBox box = TBoundingBox::Create(corners);
    span = std::max(span, VectorNorm(VectorDifference(box.Max, box.Min)));
  }
  return span;
}

// The distance from p to the triangle abc (its closest point found by the region p projects into).
TFloat DistanceToTriangle(const TVector& p, const TVector& a, const TVector& b, const TVector& c) {
  // The dot products tell which part of the triangle is nearest: a corner, a side or the inside.
  // For a = (0,0,0), b = (1,0,0), c = (0,1,0) and p = (0.25,0.25,2), va, vb and vc come out as
  // 0.5, 0.25 and 0.25, so the foot is (0.25,0.25,0) and the distance 2.
  const TVector ab = VectorDifference(b, a), ac = VectorDifference(c, a), ap = VectorDifference(p, a);
  const TFloat d1 = ScalarProduct(ab, ap), d2 = ScalarProduct(ac, ap);
  const auto to = [&p](const TVector& q) { return VectorNorm(VectorDifference(p, q)); };
  if (d1 <= 0 && d2 <= 0) return to(a);
  const TVector bp = VectorDifference(p, b);
  const TFloat d3 = ScalarProduct(ab, bp), d4 = ScalarProduct(ac, bp);
  if (d3 >= 0 && d4 <= d3) return to(b);
  const TFloat vc = d1 * d4 - d3 * d2;
  // The nearest point lies on side ab at the share d1 / (d1 - d3) from a. With the same triangle
  // and p = (0.5,-1,0), d1 is 0.5 and d3 is -0.5, so the foot is halfway along at (0.5,0,0) and
  // the distance is 1.
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return to(VectorSum(a, ScaledVector(ab, d1 / (d1 - d3))));
  const TVector cp = VectorDifference(p, c);
  const TFloat d5 = ScalarProduct(ab, cp), d6 = ScalarProduct(ac, cp);
  if (d6 >= 0 && d5 <= d6) return to(c);
  const TFloat vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return to(VectorSum(a, ScaledVector(ac, d2 / (d2 - d6))));
  const TFloat va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
    return to(VectorSum(b, ScaledVector(VectorDifference(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)))));
  const TFloat sum = va + vb + vc;
  // A triangle without area gives no usable sum. Dividing by it is avoided, and the nearest corner
  // stands for the triangle; the negated test catches NaN as well.
  if (!(sum > 0)) return std::min({to(a), to(b), to(c)});
  return to(VectorSum(a, VectorSum(ScaledVector(ab, vb / sum), ScaledVector(ac, vc / sum))));
}

// The distance from p to the surface a grid samples: to the nearest of its elements (a quad taken as
// two triangles).
TFloat DistanceToGrid(const TVector& p, const TVectorArray& nodes, const TIntMatrix& elements) {
  // Stays infinite when the grid has no usable element, which a caller that compares it with a
  // finite allowance takes as too far away.
  TFloat nearest = std::numeric_limits<TFloat>::infinity();
  for (const TIntArray& e : elements) {
    const auto valid = [&nodes](int n) { return n >= 0 && std::size_t(n) < nodes.size(); };
    // Elements with fewer than three nodes span no triangle, and those that name a node outside
    // the list cannot be looked up. Both are passed over instead of failing the whole measurement.
    if (e.size() < 3 || !std::all_of(e.begin(), e.end(), valid)) continue;
    // Cuts the element into triangles from its first corner: a quad 0, 1, 2, 3 becomes 0, 1, 2 and
    // 0, 2, 3.
    for (std::size_t k = 1; k + 1 < e.size(); ++k)
      nearest = std::min(nearest, DistanceToTriangle(p, nodes[std::size_t(e[0])], nodes[std::size_t(e[k])],
                                                     nodes[std::size_t(e[k + 1])]));
  }
  return nearest;
}

}  // namespace

// Compares the mesh with the drawn grid of the face, first by bounding boxes and then by the
// distance of sample nodes. It can only rule a face out: where the face has no grid or the mesh
// has no nodes there is nothing to compare, and the answer is true.
bool MeshCanLieOnFace(const TVectorArray& nodes, const TIntMatrix& elements, TGeomObject& face) {
  const auto* elemented = AsClass<TElementedObject>(&face);
  const TPlotElements* grid = elemented ? elemented->PlotElems() : nullptr;
  if (!grid || grid->GeometryNodes().empty() || nodes.empty()) return true;
  const TBoundingBox mesh = TBoundingBox::Create(nodes), drawn = TBoundingBox::Create(grid->GeometryNodes());
  const TFloat scale = std::max(VectorNorm(VectorDifference(mesh.Max, mesh.Min)),
                                VectorNorm(VectorDifference(drawn.Max, drawn.Min)));
  // Either of the two may be a coarse sample of a curved face, so the boxes may differ by the
  // largest element of both together. The small share of the scale is there for rounding.
  const TFloat allowed = LargestElementSpan(nodes, elements) + LargestElementSpan(grid->GeometryNodes(), grid->Elements()) +
                         1e-9 * scale;
  // The boxes must agree at both ends of each axis. The test is negated so that a NaN in either
  // box counts as a misfit.
  for (int k = 0; k < 3; ++k)
    if (!(std::abs(mesh.Min[k] - drawn.Min[k]) <= allowed && std::abs(mesh.Max[k] - drawn.Max[k]) <= allowed))
      return false;
  // Each node lies on the surface, which the grid's elements follow to within their sag: a quarter of
  // their span is far more than any sag and far less than a body of another size or place is off.
  const TFloat onIt = LargestElementSpan(grid->GeometryNodes(), grid->Elements()) / 4 + 1e-9 * scale;
  // Keeps the cost down on large meshes, as each sample is measured against the whole grid. Up to
  // 127 nodes all are tried; with 1000 nodes the step is 15 and 67 nodes are tried.
  const std::size_t step = std::max<std::size_t>(1, nodes.size() / 64);
  for (std::size_t i = 0; i < nodes.size(); i += step)
    if (!(DistanceToGrid(nodes[i], grid->GeometryNodes(), grid->Elements()) <= onIt)) return false;
  return true;
}

bool MeshLiesOnFace(const TVectorArray& nodes, const TArray& c1, const TArray& c2, const TBaseSurface& face) {
  // Each node needs its own pair of surface coordinates. When the three lists differ in length the
  // nodes cannot be matched with the face, and the answer is no.
  if (nodes.empty() || c1.size() != nodes.size() || c2.size() != nodes.size()) return false;
  const TBoundingBox box = TBoundingBox::Create(nodes);
  const TFloat span = VectorNorm(VectorDifference(box.Max, box.Min));
  // The node is compared with the face at the node's own surface coordinates, which is stricter
  // than nearness to a drawn grid: a node on the right surface but at another place of it does not
  // fit. The span gives the comparison its scale.
  const auto on = [&](std::size_t i) { return IsFacePointAt(face, c1[i], c2[i], nodes[i], span); };
  const std::size_t step = std::max<std::size_t>(1, nodes.size() / 64);
  for (std::size_t i = 0; i < nodes.size(); i += step)
    if (!on(i)) return false;
  // The step can pass over the end of the list: with 1000 nodes it is 15 and the loop stops at
  // node 990, so node 999 is judged separately.
  return on(nodes.size() - 1);
}

bool TBaseBoundaryElements::LiesOn(TGeomObject& target) const {
  return MeshCanLieOnFace(fGlobalGeomNodes, fENNums, target);
}

bool TBaseSurfaceBoundaryElements::LiesOn(TGeomObject& target) const {
  const auto* face = AsClass<TBaseSurface>(&target);
  // A set read from a file that kept no surface coordinates can only be judged by the drawing.
  if (!face || fLSGeomCoord1.empty()) return TBaseBoundaryElements::LiesOn(target);
  // With surface coordinates at hand the face itself is asked, and its drawn grid is not needed.
  return MeshLiesOnFace(fGlobalGeomNodes, fLSGeomCoord1, fLSGeomCoord2, *face);
}

bool TBaseBoundaryElements::MisfitsFaceByIDAndName(const TGeomObjectArray& objects) {
  // The question arises only for a link that still has to be restored, carries no object identity
  // and was not made in the file being restored. In the other cases the mesh is not used to doubt
  // the face.
  if (!NeedRestoreConnections() || !RestoreObjectIdentity().empty() || fRestoreInOwnFile) return false;
  TGeomObject* face = nullptr;
  // How the face was found is known only after the search, so RestoredByIDAndName has to be asked
  // second. The face goes into a local variable, and the set is not bound by this question.
  if (!FindRestoreGeometry(objects, face) || !RestoredByIDAndName()) return false;
  return !LiesOn(*face);
}

bool TBaseBoundaryElements::RestoreGeometryConnections(const TGeomObjectArray& objects) {
  // The model's judgement holds for this restore alone.
  const bool solidMisfits = std::exchange(fSolidMisfits, false);
  TGeomObject::RestoreGeometryConnections(objects);
  // The target is set by the search, so every refusal further down has to put it back to null;
  // otherwise the set would stay bound to a face it has just rejected.
  if (!FindRestoreGeometry(objects, fTarget)) return false;
  // An object with the right ID and name can be of the wrong kind, for example a line where a
  // surface set needs a surface.
  if (!fTarget->InheritsFrom(TargetClass())) {
    fTarget = nullptr;
    return false;
  }
  // Bound by ID and name in a geometry other than the one the link was made in (another file), the
  // face must also lie on the solid the set names: a generated face's name repeats in every file that
  // made its solid the same way. The object's identity names the face alone.
  if (RestoredByIDAndName() && !fTargetSolid.empty()) {
    // The solid is matched by its kind and its name, the name being the one noted when the set was
    // last bound or read.
    const auto named = [this](const TGeomObject* o) {
      return o && o->InheritsFrom(TBaseSolid::StaticClass()) && o->Name() == fTargetSolid;
    };
    const TGeomObjectArray& owners = fTarget->Owners();
    // The face may have been generated by the solid or be owned by it, and one match in either
    // place is enough.
    if (!named(fTarget->Generator()) && std::none_of(owners.begin(), owners.end(), named)) {
      fTarget = nullptr;
      // Tells a face that was found and rejected apart from one that was not found at all; both
      // return false.
      fRestoreMisfit = true;
      return false;
    }
  }
  // Nor is a face of that name the one when the mesh does not lie on it, or a mesh of the same solid
  // does not lie on its own: a copy made a solid apart under the same IDs and names.
  if (RestoredByIDAndName() && !fRestoreInOwnFile &&
      (solidMisfits || !LiesOn(*fTarget))) {
    fTarget = nullptr;
    fRestoreMisfit = true;
    return false;
  }
  // The solid may have been renamed while this set was not loaded: the set names it as it is now.
  LocateTargetSolid();
  // Nothing in this method meshes: the nodes and elements that were read stay in use until a later
  // change or Refresh builds new ones.
  return true;
}

TGeomObject* TBaseBoundaryElements::LinkedGeometryObject() const { return fTarget; }

std::string TBaseBoundaryElements::Information() const {
  auto* self = const_cast<TBaseBoundaryElements*>(this);
  std::string s = TGeomObject::Information() + "Target = " + GetObjectDisplayTitle(fTarget, true) + "\r\r" +
                  "Parameters : " + GetObjectInformation(true, true, fParameters) + "\r\r" +
                  "Element count         = " + std::to_string(ElementsCount()) + "\r" +
                  "Geometry node count   = " + std::to_string(GeomNodesCount()) + "\r" +
                  "Functional node count = " + std::to_string(FuncNodesCount()) + "\r";
  if (self->fConditions1) s += "\rBoundary conditions 1: " + self->fConditions1->Information();
  if (self->fConditions2) s += "\r\rBoundary conditions 2: " + self->fConditions2->Information();
  return s;
}

bool TBaseBoundaryElements::LoadByNames(TUntypedDataIO& untyped) {
  if (!TGeomObject::LoadByNames(untyped)) return false;
  // The key Target is followed by the ID and name of the object, not by the object itself.
  // ReadByName stores them as a link to be restored.
  untyped.WriteData(std::string("Target"));
  const_cast<TBaseBoundaryElements*>(this)->LoadGeometryIDAttributesToUntyped(fTarget, untyped);
  LoadLinkIdentitiesToUntyped(fTarget, untyped);
  // The solid the mesh lies on as it is named now: a rename since the mesh was made is no reason for the
  // file to name it as it was.
  const TGeomObject* solid = fTarget ? fTarget->FindFirstOwnerOrGenerator(TBaseSolid::StaticClass()) : nullptr;
  untyped.WriteNamedData("TargetSolid", solid ? solid->Name() : fTargetSolid);
  // The parameters and conditions are written as whole objects with their class, since the reader
  // has to create an object of the right class by name.
  if (!TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "Parameters", fParameters)) return false;
  if (!TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "Conditions1", fConditions1)) return false;
  if (!TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "Conditions2", fConditions2)) return false;
  untyped.WriteNamedData("CenterPosition", fCenterPosition);
  // The mesh is stored along with the parameters that made it, so a set that is read has its nodes
  // and elements before its target is found.
  untyped.WriteNamedData("LocalGeomNodes", fLocalGeomNodes);
  untyped.WriteNamedData("GlobalGeomNodes", fGlobalGeomNodes);
  untyped.WriteNamedData("ENNums", fENNums);
  untyped.WriteNamedData("LocalFuncNodes", fLocalFuncNodes);
  untyped.WriteNamedData("GlobalFuncNodes", fGlobalFuncNodes);
  return true;
}

bool TBaseBoundaryElements::ReadConditionsSlot(TUntypedDataIO& untyped, TBaseConditions*& slot) {
  TObject* read = nullptr;
  // The slot is passed in so that a condition already held can be read in place. The result is
  // then the same object; otherwise it is a new one, or null where none was stored.
  const bool ok = TUntypedDataIO::TryReadHeldObjectByClass(untyped, FindConditionsClass, slot, read);
  // Read back in place, the conditions are still those the problem lists.
  if (read && read == slot) {
    // Tied again because the read may have replaced what the condition held. The object stays in
    // its slot, so nothing is freed.
    SetValuesToConditionsObject(slot);
    return ok;
  }
  auto* c = AsClass<TBaseConditions>(read);
  // Either the read failed or the object is no condition. It belongs to this method, so it is
  // freed here and the slot keeps what it had.
  if (!ok || (read && !c)) {
    Free(read);
    return false;
  }
  // The old condition goes only once the new one is known to be good. Where none was stored, the
  // slot ends empty.
  Free(slot);
  slot = c;
  SetValuesToConditionsObject(c);
  return true;
}

bool TBaseBoundaryElements::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (dataname == "LocalSystem") {
    // The key may come after the conditions were read (a file written in another order): the
    // system they were given goes, so they must not keep it.
    const bool ok = TGeomObject::ReadByName(dataname, untyped);
    for (TBaseConditions* c : {fConditions1, fConditions2})
      if (c) c->ReplaceLCS(LocalSystem());
    return ok;
  }
  if (TGeomObject::ReadByName(dataname, untyped)) return true;
  if (dataname == "Target") {
    int id = -1;
    std::string name;
    if (!TryReadIDAttributesFromUntyped(untyped, id, name)) return false;
    // Only the link is noted here, because the geometry may not have been loaded yet.
    // RestoreGeometryConnections turns it into a target later.
    SetRestoreGeometryInfo(name, id);
    fNeedRestoreConnections = true;
    return true;
  }
  if (ReadLinkIdentity(dataname, untyped)) return true;
  if (dataname == "TargetSolid") return untyped.TryReadDataByAttribute(fTargetSolid);
  if (dataname == "Parameters") {
    TObject* read = nullptr;
    // Follows the same pattern as the conditions: parameters read in place stay where they are, a
    // new object replaces the old one only when it is of the right class, and a failed read frees
    // what it made.
    const bool ok = TUntypedDataIO::TryReadHeldObjectByClass(untyped, FindMeshParametersClassByName, fParameters, read);
    if (read && read == fParameters) return ok;
    auto* p = AsClass<TBoundaryMeshParameters>(read);
    if (!ok || (read && !p)) {
      Free(read);
      return false;
    }
    Free(fParameters);
    fParameters = p;
    // The new parameters need their owner, or later changes of a division would not reach the
    // mesh.
    if (p) p->AssignOwner(this);
    return true;
  }
  if (dataname == "Conditions1" || dataname == "Conditions") {
    // The older name is the same slot: both in one record would be one key stored twice, the second
    // replacing the first unseen.
    if (fConditions1Read) {
      untyped.FailRead("Key \"Conditions1\" appears twice (once as \"Conditions\").");
      return false;
    }
    fConditions1Read = true;
    return ReadConditionsSlot(untyped, fConditions1);
  }
  if (dataname == "Conditions2") return ReadConditionsSlot(untyped, fConditions2);
  if (dataname == "CenterPosition") return untyped.TryReadDataByAttribute(fCenterPosition);
  if (dataname == "LocalGeomNodes") return untyped.TryReadDataByAttribute(fLocalGeomNodes);
  if (dataname == "GlobalGeomNodes") return untyped.TryReadDataByAttribute(fGlobalGeomNodes);
  if (dataname == "ENNums") return untyped.TryReadDataByAttribute(fENNums);
  if (dataname == "LocalFuncNodes") return untyped.TryReadDataByAttribute(fLocalFuncNodes);
  if (dataname == "GlobalFuncNodes") return untyped.TryReadDataByAttribute(fGlobalFuncNodes);
  return false;
}

bool TBaseBoundaryElements::ReadByNames(TUntypedDataIO& untyped) {
  const TKeptLinks kept(*this, untyped.ReadsInPlace());
  fReadRefused = false;
  // Cleared for each record, so that reading a set a second time does not look like one record
  // holding the key twice.
  fConditions1Read = false;
  bool ok = ReadRecordByNames(untyped);
  // The keys may come in any order, so the elements are judged against the nodes only now. An element
  // naming a node the set does not hold would be drawn, traced and saved from memory past its nodes:
  // the set is refused, naming it, the element and the node.
  if (ok) {
    // Elements index both the local and the global nodes, so the shorter list sets the limit. With
    // 10 local and 9 global nodes, an element that names node 9 is refused.
    const std::size_t nodes = std::min(fLocalGeomNodes.size(), fGlobalGeomNodes.size());
    for (std::size_t e = 0; e < fENNums.size() && ok; ++e)
      for (const std::int32_t n : fENNums[e])
        if (n < 0 || std::size_t(n) >= nodes) {
          untyped.FailRead("Element " + std::to_string(e) + " of " + Quoted(Name()) + " names node " +
                           std::to_string(n) + ", which is not one of its " + std::to_string(nodes) + " nodes.");
          ok = false;
          break;
        }
  }
  // A system stored as not assigned leaves none; the conditions get the default one with the set.
  if (!LocalSystem()) {
    // Made after the whole record has been read, since a key for the system could still have come;
    // the conditions are then moved to the same system as the set.
    CreateDefaultSystem();
    for (TBaseConditions* c : {fConditions1, fConditions2})
      if (c) c->ReplaceLCS(LocalSystem());
  }
  // Joins the three ways to fail: the record itself, an element that names no node of the set, and
  // a value refused by a key handler.
  return ok && !fReadRefused;
}

// The nodes for plotting are the corners of the elements, while the functional nodes further down
// are those where conditions and integrals take their values. Each getter copies the list and
// returns its length, so the caller may change what it receives.
int TBaseBoundaryElements::GetLocalPlotNodes(TVectorArray& nodes) const {
  nodes = fLocalGeomNodes;
  return int(nodes.size());
}
int TBaseBoundaryElements::GetGlobalPlotNodes(TVectorArray& nodes) const {
  nodes = fGlobalGeomNodes;
  return int(nodes.size());
}
int TBaseBoundaryElements::GetLocalFuncNodes(TVectorArray& nodes) const {
  nodes = fLocalFuncNodes;
  return int(nodes.size());
}
int TBaseBoundaryElements::GetGlobalFuncNodes(TVectorArray& nodes) const {
  nodes = fGlobalFuncNodes;
  return int(nodes.size());
}
int TBaseBoundaryElements::GetPlotElems(TIntMatrix& elems) const {
  elems = fENNums;
  return int(elems.size());
}

// Notes the target's attributes as the link to restore, as if they had been read from a file; the
// target stays bound.
void TBaseBoundaryElements::MergeTargetAttributes() { AssignRestoreGeometryInfo(fTarget); }

void TBaseBoundaryElements::MergeTargetAttributesAndRemoveConnection() {
  // Has to run while the target is still set, for it is the source of the ID and name. Afterwards
  // the set can be bound again through RestoreGeometryConnections.
  MergeTargetAttributes();
  fNeedRestoreConnections = true;
  fTarget = nullptr;
}

bool TBaseBoundaryElements::AssignParameters(TBoundaryMeshParameters* Value) {
  // A set without a target or without parameters of its own takes nothing over and answers false.
  if (!fTarget || !fParameters) return false;
  fParameters->AssignOwner(this);
  // Only the values are copied; the set keeps its own parameter object and the caller keeps the
  // one passed in. Parameters of another kind give false and leave the mesh alone.
  if (!fParameters->CopyFrom(Value)) return false;
  // Needed because CopyFrom does not report a change to the owner.
  Remesh();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Surface sets

void TBaseSurfaceBoundaryElements::Create(const TBaseSystem* sys, TBoundaryMeshParameters* aParameters,
                                          TGeomObject* aTarget) {
  inherited::Create(sys, aParameters, aTarget);
  SetFColor({0.0f, 0.5f, 0.5f});
  SetFilled(true);
  SetLined(true);
  SetPointed(false);
  SetVectored(false);
  SetVectorPlotScale(0.4f);
  // The default name is made from the ID, so that new sets start with different names: ID 7 gives
  // SurfaceElements7.
  SetName("SurfaceElements" + std::to_string(ID()));
}

// The kind of object a set may lie on, asked when a link is restored and when a surface set gets a
// target. The base accepts any geometry object, and the three families narrow it.
TClass TBaseBoundaryElements::TargetClass() const { return TGeomObject::StaticClass(); }
TClass TBasePointBoundaryElements::TargetClass() const { return TBasePoint::StaticClass(); }
TClass TBaseLineBoundaryElements::TargetClass() const { return TBaseLine::StaticClass(); }
TClass TBaseSurfaceBoundaryElements::TargetClass() const { return TBaseSurface::StaticClass(); }

void TBaseSurfaceBoundaryElements::AssignTarget(TGeomObject* Value) {
  // An object of the wrong kind is ignored and the former target and mesh stay. Null passes
  // through, because it is the way to take the target away.
  if (Value && !Value->InheritsFrom(TargetClass())) return;
  inherited::AssignTarget(Value);
}

TBoundaryMeshParameters* TBaseSurfaceBoundaryElements::CreateParameters() {
  // Parameters the set held before are destroyed, so pointers to them must not be kept across this
  // call. The set also owns the new object that is returned.
  FreeAndNil(fParameters);
  auto* p = NewObject<TSurfaceMeshParameters>();
  p->AssignOwner(this);
  fParameters = p;
  return p;
}

void TBaseSurfaceBoundaryElements::ClearMesh() {
  inherited::ClearMesh();
  // Goes through the same table as writing and reading, so an array added to the table is cleared
  // here without further change.
  for (const auto& [name, a] : FrameArrays()) a->clear();
  for (TArray* a : {&fLSGeomCoord1, &fLSGeomCoord2, &fLSFuncCoord1, &fLSFuncCoord2}) a->clear();
}

void TBaseSurfaceBoundaryElements::UpdateLocalNodes() {
  // The inherited step must run first, since the directions below are converted at the local nodes
  // it computes.
  inherited::UpdateLocalNodes();
  const TBaseSystem* s = LocalSystem();
  // Normals and tangents go through different conversions of the local system, so they are kept
  // apart. Both take the local node as well, because the axes of a curved system differ from place
  // to place. Without a system, or without a matching node, the global direction is copied.
  auto normals = [s](const TVectorArray& local, const TVectorArray& global, TVectorArray& out) {
    out.resize(global.size());
    for (std::size_t i = 0; i < global.size(); ++i)
      out[i] = s && i < local.size() ? s->GlobalToLocalNormal(local[i], global[i]) : global[i];
  };
  auto vectors = [s](const TVectorArray& local, const TVectorArray& global, TVectorArray& out) {
    out.resize(global.size());
    for (std::size_t i = 0; i < global.size(); ++i)
      out[i] = s && i < local.size() ? s->GlobalToLocalVector(local[i], global[i]) : global[i];
  };
  normals(fLocalGeomNodes, fGlobalGeomNormals, fLocalGeomNormals);
  vectors(fLocalGeomNodes, fGlobalGeomTangents1, fLocalGeomTangents1);
  vectors(fLocalGeomNodes, fGlobalGeomTangents2, fLocalGeomTangents2);
  normals(fLocalFuncNodes, fGlobalFuncNormals, fLocalFuncNormals);
  vectors(fLocalFuncNodes, fGlobalFuncTangents1, fLocalFuncTangents1);
  vectors(fLocalFuncNodes, fGlobalFuncTangents2, fLocalFuncTangents2);
}

TFloat TBaseSurfaceBoundaryElements::UpdateMeasures() {
  const TSurfaceMeshParameters* p = SurfaceParameters();
  // A set read without parameters does not know how many nodes an element has. It returns NaN
  // before anything is touched, so the areas that were stored stay.
  if (!p || !ValidMeshUnit(p->MeshUnit())) return NaN;
  const std::size_t m = std::size_t(SurfaceMeshUnitNodeCount(p->MeshUnit()));
  const std::size_t n = fGlobalGeomNodes.size();
  // Every element starts as not measured, and elements with too few nodes or with node numbers out
  // of range keep NaN. The list stays parallel to the elements, so the area of element e is always
  // fAreas[e].
  fAreas.assign(fENNums.size(), NaN);
  for (std::size_t e = 0; e < fENNums.size(); ++e) {
    const TIntArray& row = fENNums[e];
    if (row.size() < m) continue;
    bool inRange = true;
    for (std::size_t j = 0; j < m; ++j)
      if (row[j] < 0 || std::size_t(row[j]) >= n) inRange = false;
    if (!inRange) continue;
    auto node = [&](std::size_t j) { return fGlobalGeomNodes[std::size_t(row[j])]; };
    fAreas[e] = m == 3 ? TriangleArea(node(0), node(1), node(2)) : QuadrangleArea(node(0), node(1), node(2), node(3));
  }
  fSurfaceArea = SumArray(fAreas);
  return fSurfaceArea;
}

void TBaseSurfaceBoundaryElements::UpdateCenter() {
  // The centre is the point at the middle of the parameter square, not the centroid of the area;
  // on an unevenly parameterised face the two differ.
  if (TBaseSurface* s = GetTargetSurface()) fCenterPosition = s->PointAt(0.5, 0.5);
}

// The ratio is one of element counts: each division grows by its square root.
bool TBaseSurfaceBoundaryElements::IncreaseMesh(TFloat ratio) {
  // A ratio of 4 doubles each division: a quad grid of 10 by 10 becomes 20 by 20, which is 400
  // elements instead of 100. Since divisions are rounded to whole numbers, the ratio is met only
  // nearly for small ones.
  return fParameters && fParameters->IncreaseAllDivs(std::sqrt(ratio));
}

std::string TBaseSurfaceBoundaryElements::IncreaseRefusal(TFloat ratio) const {
  std::string refusal = inherited::IncreaseRefusal(ratio);
  // Must use the same square root as IncreaseMesh, or it would judge other divisions than those
  // that would be set. It is asked only when the base has found the ratio itself in order.
  if (refusal.empty())
    if (const TSurfaceMeshParameters* p = SurfaceParameters()) refusal = p->IncreaseRefusal(std::sqrt(ratio));
  return refusal;
}

void TBaseSurfaceBoundaryElements::SetValuesToConditionsObject(TBaseConditions* value) {
  inherited::SetValuesToConditionsObject(value);
  // Only these two families carry the additional getters for surface coordinates and frames; other
  // conditions are finished with the inherited part.
  if (!value || !(value->Is<TSurfaceQuantityConditions>() || value->Is<TSurfaceSpecialConditions>())) return;
  TSurfaceConditionGetters* s = value->SurfaceGetters();
  if (!s) return;
  // Like the inherited getters these capture the set and read its present arrays. The func getters
  // serve the nodes where formulas are evaluated, and the plot getters those at the corners of the
  // elements.
  s->FuncLSC1Getter = [this](TArray& a) { return GetFuncLSC1(a); };
  s->FuncLSC2Getter = [this](TArray& a) { return GetFuncLSC2(a); };
  s->PlotLSC1Getter = [this](TArray& a) { return GetPlotLSC1(a); };
  s->PlotLSC2Getter = [this](TArray& a) { return GetPlotLSC2(a); };
  s->LocalPlotNormalsGetter = [this](TVectorArray& v) { return GetLocalPlotNormals(v); };
  s->GlobalPlotNormalsGetter = [this](TVectorArray& v) { return GetGlobalPlotNormals(v); };
  s->GlobalPlotTangents1Getter = [this](TVectorArray& v) { return GetGlobalPlotTangents1(v); };
  s->GlobalPlotTangents2Getter = [this](TVectorArray& v) { return GetGlobalPlotTangents2(v); };
  s->LocalFuncNormalsGetter = [this](TVectorArray& v) { return GetLocalFuncNormals(v); };
  s->LocalFuncTangents1Getter = [this](TVectorArray& v) { return GetLocalFuncTangents1(v); };
  s->LocalFuncTangents2Getter = [this](TVectorArray& v) { return GetLocalFuncTangents2(v); };
  s->GlobalFuncNormalsGetter = [this](TVectorArray& v) { return GetGlobalFuncNormals(v); };
  s->GlobalFuncTangents1Getter = [this](TVectorArray& v) { return GetGlobalFuncTangents1(v); };
  s->GlobalFuncTangents2Getter = [this](TVectorArray& v) { return GetGlobalFuncTangents2(v); };
}

namespace {
// Copies the array for the caller and returns its length, which is the form all the getters below
// share.
int Hand(const TVectorArray& source, TVectorArray& out) {
  out = source;
  return int(out.size());
}
int Hand(const TArray& source, TArray& out) {
  out = source;
  return int(out.size());
}
}  // namespace

int TBaseSurfaceBoundaryElements::GetGlobalFuncNormals(TVectorArray& normals) { return Hand(fGlobalFuncNormals, normals); }
int TBaseSurfaceBoundaryElements::GetFuncLSC1(TArray& lcs) const { return Hand(fLSFuncCoord1, lcs); }
int TBaseSurfaceBoundaryElements::GetFuncLSC2(TArray& lcs) const { return Hand(fLSFuncCoord2, lcs); }
int TBaseSurfaceBoundaryElements::GetPlotLSC1(TArray& lcs) const { return Hand(fLSGeomCoord1, lcs); }
int TBaseSurfaceBoundaryElements::GetPlotLSC2(TArray& lcs) const { return Hand(fLSGeomCoord2, lcs); }
int TBaseSurfaceBoundaryElements::GetGlobalFuncTangents1(TVectorArray& v) const { return Hand(fGlobalFuncTangents1, v); }
int TBaseSurfaceBoundaryElements::GetGlobalFuncTangents2(TVectorArray& v) const { return Hand(fGlobalFuncTangents2, v); }
int TBaseSurfaceBoundaryElements::GetGlobalPlotNormals(TVectorArray& v) const { return Hand(fGlobalGeomNormals, v); }
int TBaseSurfaceBoundaryElements::GetGlobalPlotTangents1(TVectorArray& v) const { return Hand(fGlobalGeomTangents1, v); }
int TBaseSurfaceBoundaryElements::GetGlobalPlotTangents2(TVectorArray& v) const { return Hand(fGlobalGeomTangents2, v); }
int TBaseSurfaceBoundaryElements::GetLocalFuncNormals(TVectorArray& v) const { return Hand(fLocalFuncNormals, v); }
int TBaseSurfaceBoundaryElements::GetLocalFuncTangents1(TVectorArray& v) const { return Hand(fLocalFuncTangents1, v); }
int TBaseSurfaceBoundaryElements::GetLocalFuncTangents2(TVectorArray& v) const { return Hand(fLocalFuncTangents2, v); }
int TBaseSurfaceBoundaryElements::GetLocalPlotNormals(TVectorArray& v) const { return Hand(fLocalGeomNormals, v); }

TBaseSurface* TBaseSurfaceBoundaryElements::GetTargetSurface() const { return AsClass<TBaseSurface>(fTarget); }
void TBaseSurfaceBoundaryElements::SetTargetSurface(TBaseSurface* Value) {
  // The reference is judged before it is assigned, since the assignment meshes on the new surface
  // at once.
  RequireDeclaredReference(*this, "TargetSurface", Value);
  AssignTarget(Value);
}

TVector TBaseSurfaceBoundaryElements::NormalIntegral(const TVectorArray& values) {
  // Each value needs the normal at its own node; when the counts differ the result is NaN in all
  // components instead of a sum over part of the surface.
  if (values.size() != fGlobalFuncNodes.size() || fGlobalFuncNormals.size() != values.size()) return NaNVector;
  TVectorArray products;
  // The product is taken component by component, so the value (1,2,3) on the normal (0,0,1)
  // contributes (0,0,3). The sum of the three components of the result is the flux through the
  // surface.
  MultiplyVectorArrayComponents(values, fGlobalFuncNormals, products);
  return Integral(products);
}

TVector TBaseSurfaceBoundaryElements::NormalIntegral(const TVectorField& field) {
  TVectorArray values;
  CalculateVectorField(field, fGlobalFuncNodes, values);
  return NormalIntegral(values);
}

void TBaseSurfaceBoundaryElements::DrawElements(bool focused) {
  const TSurfaceMeshParameters* p = SurfaceParameters();
  if (!p || fENNums.empty()) return;
  const int m = SurfaceMeshUnitNodeCount(p->MeshUnit());
  if (m <= 0) return;
  // The drawing reads a node and its normal under one number, so the shorter list bounds the
  // numbers allowed. Elements that reach beyond it are left out, and the others are still drawn.
  const std::size_t n = std::min(fGlobalGeomNodes.size(), fGlobalGeomNormals.size());
  // One pass over the elements serves for the filling and for the lines; what appears depends on
  // the state prepared just before it is called.
  auto pass = [&] {
    TGLDevice& gl = GLDevice();
    for (const TIntArray& row : fENNums) {
      if (row.size() < std::size_t(m)) continue;
      bool inRange = true;
      for (int j = 0; j < m; ++j)
        if (row[std::size_t(j)] < 0 || std::size_t(row[std::size_t(j)]) >= n) inRange = false;
      if (!inRange) continue;
      gl.Begin(GLPrimitiveForNodeCount(m));
      for (int j = 0; j < m; ++j) {
        const std::size_t k = std::size_t(row[std::size_t(j)]);
        sceneNormal(fGlobalGeomNormals[k]);
        sceneVertex(fGlobalGeomNodes[k]);
      }
      gl.End();
    }
  };
  if (Filled()) {
    // The state is set directly before each pass, and the filling comes first, so that the lines
    // are drawn after the surface they lie on.
    PrepareFillDrawing(focused);
    pass();
  }
  if (Lined()) {
    PrepareLineDrawing(focused);
    pass();
  }
}

void TBaseSurfaceBoundaryElements::DrawNodes(bool focused) {
  if (!Pointed()) return;
  PreparePointDrawing(focused);
  TGLDevice& gl = GLDevice();
  // Points have no side to light, so one normal is used for all of them: the view direction of the
  // current screen, or the z axis when there is no screen.
  sceneNormal(CurrentScreen ? CurrentScreen->NormalDirection() : TVector{0, 0, 1});
  gl.Begin(GL_POINTS);
  for (const TVector& v : fGlobalGeomNodes) sceneVertex(v);
  for (const TVector& v : fGlobalFuncNodes) sceneVertex(v);
  gl.End();
}

void TBaseSurfaceBoundaryElements::DrawVectors(bool focused) {
  if (!Vectored() || fENNums.empty()) return;
  PrepareLineDrawing(focused);
  // The arrows scale with the root of the mean element area, so they suit the mesh at any size.
  // With a scale of 0.4 and an area of 9 on 100 elements, the mean is 0.09, its root 0.3 and the
  // length 0.12.
  const TFloat L = fAreas.empty() ? 0 : VectorPlotScale() * std::sqrt(fSurfaceArea / TFloat(fAreas.size()));
  TGLDevice& gl = GLDevice();
  auto frame = [&](const TVectorArray& nodes, const TVectorArray& normals, const TVectorArray& t1,
                   const TVectorArray& t2) {
    // Stops at the shortest of the four lists, so arrays that were read with different lengths are
    // not overrun.
    const std::size_t n = std::min({nodes.size(), normals.size(), t1.size(), t2.size()});
    gl.Begin(GL_LINES);
    for (std::size_t i = 0; i < n; ++i)
      for (const TVectorArray* d : {&normals, &t1, &t2}) {
        sceneVertex(nodes[i]);
        TVector end;
        for (int c = 0; c < 3; ++c) end[c] = nodes[i][c] + L * (*d)[i][c];
        sceneVertex(end);
      }
    gl.End();
  };
  frame(fGlobalGeomNodes, fGlobalGeomNormals, fGlobalGeomTangents1, fGlobalGeomTangents2);
  frame(fGlobalFuncNodes, fGlobalFuncNormals, fGlobalFuncTangents1, fGlobalFuncTangents2);
}

void TBaseSurfaceBoundaryElements::PlotObject(bool useAlpha) {
  DrawElements(useAlpha);
  DrawNodes(useAlpha);
  DrawVectors(useAlpha);
  DrawSign();
}

std::string TBaseSurfaceBoundaryElements::Information() const {
  return inherited::Information() + "\r\rSurface Area = " + FloatToStr(fSurfaceArea);
}

std::array<std::pair<const char*, TVectorArray*>, 12> TBaseSurfaceBoundaryElements::FrameArrays() {
  // One table of key and array serves clearing, writing and reading, so the three cannot drift
  // apart. The names are the keys in stored files and also stand in the record keys of the class;
  // changing one here alone would keep older files from filling the array.
  return {{{"LocalGeomNormals", &fLocalGeomNormals},       {"GlobalGeomNormals", &fGlobalGeomNormals},
           {"LocalGeomTangents1", &fLocalGeomTangents1},   {"LocalGeomTangents2", &fLocalGeomTangents2},
           {"GlobalGeomTangents1", &fGlobalGeomTangents1}, {"GlobalGeomTangents2", &fGlobalGeomTangents2},
           {"LocalFuncNormals", &fLocalFuncNormals},       {"GlobalFuncNormals", &fGlobalFuncNormals},
           {"LocalFuncTangents1", &fLocalFuncTangents1},   {"LocalFuncTangents2", &fLocalFuncTangents2},
           {"GlobalFuncTangents1", &fGlobalFuncTangents1}, {"GlobalFuncTangents2", &fGlobalFuncTangents2}}};
}

bool TBaseSurfaceBoundaryElements::LoadByNames(TUntypedDataIO& untyped) {
  if (!inherited::LoadByNames(untyped)) return false;
  // FrameArrays hands out pointers for writing and is therefore not const; here the arrays are
  // only read.
  for (const auto& [name, a] : const_cast<TBaseSurfaceBoundaryElements*>(this)->FrameArrays())
    untyped.WriteNamedData(name, *a);
  untyped.WriteNamedData("LSGeomCoord1", fLSGeomCoord1);
  untyped.WriteNamedData("LSGeomCoord2", fLSGeomCoord2);
  untyped.WriteNamedData("LSFuncCoord1", fLSFuncCoord1);
  untyped.WriteNamedData("LSFuncCoord2", fLSFuncCoord2);
  untyped.WriteNamedData("Areas", fAreas);
  untyped.WriteNamedDataFloat("SurfaceArea", fSurfaceArea);
  return true;
}

bool TBaseSurfaceBoundaryElements::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (inherited::ReadByName(dataname, untyped)) return true;
  for (const auto& [name, a] : FrameArrays())
    if (dataname == name) return untyped.TryReadDataByAttribute(*a);
  if (dataname == "LSGeomCoord1") return untyped.TryReadDataByAttribute(fLSGeomCoord1);
  if (dataname == "LSGeomCoord2") return untyped.TryReadDataByAttribute(fLSGeomCoord2);
  if (dataname == "LSFuncCoord1") return untyped.TryReadDataByAttribute(fLSFuncCoord1);
  if (dataname == "LSFuncCoord2") return untyped.TryReadDataByAttribute(fLSFuncCoord2);
  if (dataname == "Areas") return untyped.TryReadDataByAttribute(fAreas);
  // The area is read through a range check, unlike the arrays above, which are taken as they are
  // stored.
  if (dataname == "SurfaceArea") return TryReadFloatInRange(untyped, StoredMeasureRange, dataname, Name(), fSurfaceArea);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Tables and routines

const std::array<TClass, BoundaryBasicCount>& BoundaryBasicClass() {
  // The order is that of TBoundaryBasic and of the table of parameter classes, so one index finds
  // a kind of set and the parameters that go with it.
  static const std::array<TClass, BoundaryBasicCount> classes = {
      TBaseBoundaryElements::StaticClass(), TBasePointBoundaryElements::StaticClass(),
      TBaseLineBoundaryElements::StaticClass(), TBaseSurfaceBoundaryElements::StaticClass()};
  return classes;
}

TClass FindBoundaryClassByName(const std::string& name) {
  return ClassAssembly().FindClass(true, TBaseBoundaryElements::StaticClass(), name);
}

void PlotBoundaryConditions(const TBoundaryArray& sets) {
  for (TBaseBoundaryElements* s : sets)
    if (s) s->PlotConditions();
}

int CountBoundaryConditions(const TBoundaryArray& sets) {
  int n = 0;
  for (TBaseBoundaryElements* s : sets)
    if (s) n += s->ConditionsCount();
  return n;
}

int CollectBoundaryConditions(const TBoundaryArray& sets, TConditionsArray& conditions) {
  // The list is emptied first, so it holds just the conditions of these sets: set by set, and
  // within a set the first slot before the second. The conditions still belong to their sets.
  conditions.clear();
  for (TBaseBoundaryElements* s : sets) {
    if (!s) continue;
    if (s->Conditions1()) conditions.push_back(s->Conditions1());
    if (s->Conditions2()) conditions.push_back(s->Conditions2());
  }
  return int(conditions.size());
}

TBaseBoundaryElements* FindBoundaryOfConditions(const TBoundaryArray& sets, const TBaseConditions* conditions) {
  for (TBaseBoundaryElements* s : sets)
    if (s && s->FindConditions(conditions)) return s;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TBoundaryMeshParameters)
    .Property("Owner", &TBoundaryMeshParameters::Owner, &TBoundaryMeshParameters::AssignOwner)
    .Method("LoadByNames", &TBoundaryMeshParameters::LoadByNames)
    .Method("ReadByNames", &TBoundaryMeshParameters::ReadByNames)
    .Method("Information", &TBoundaryMeshParameters::Information)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TPointMeshParameters)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TLineMeshParameters)
VELTRA_END_CLASS

TClass TSurfaceMeshParameters::StaticClass() {
  // Built by the first call and kept for the rest of the run; the initialisation of a local static
  // runs once even when several threads arrive together.
  static const TMetaClass* const meta = [] {
    TClassBuilder<TSurfaceMeshParameters> b("TSurfaceMeshParameters");
    // Each accessor captures k by value, because it is called long after the loop has ended; a
    // reference would point at a variable that is gone. The declared range is the one used when a
    // stored division is brought to its nearest bound.
    for (int k = 1; k <= 4; ++k)
      b.Property("Div" + std::to_string(k), [k](TSurfaceMeshParameters& p) { return p.GetDiv(k); },
                 [k](TSurfaceMeshParameters& p, int v) { p.SetDiv(k, v); })
          .Range(0, MaxSurfaceMeshElements, TOutOfRangeOnRead::NearestBound);
    // No range is declared for the ratios, since how far one may go depends on the divisions;
    // SetRatio judges that and throws.
    for (int k = 1; k <= 4; ++k)
      b.Property("Ratio" + std::to_string(k), [k](TSurfaceMeshParameters& p) { return p.GetRatio(k); },
                 [k](TSurfaceMeshParameters& p, TFloat v) { p.SetRatio(k, v); });
    b.Property("MeshUnit", &TSurfaceMeshParameters::MeshUnit, &TSurfaceMeshParameters::AssignMeshUnit);
    // These names have to match the keys that LoadByNames writes and ReadByName understands,
    // letter for letter.
    b.RecordKeys({"MeshUnit", "Div1", "Div2", "Div3", "Div4", "Ratio1", "Ratio2", "Ratio3", "Ratio4"});
    return b.Build();
  }();
  return meta;
}

VELTRA_BEGIN_CLASS(TBaseBoundaryElements)
    // "Conditions1" is not required: older files store the same slot as "Conditions".
    .RecordKeys({"Target", "TargetSolid", "Parameters", "Conditions2", "CenterPosition", "LocalGeomNodes",
                 "GlobalGeomNodes", "ENNums", "LocalFuncNodes", "GlobalFuncNodes"})
    .Property("LocalSystem", [](TBaseBoundaryElements& o) { return LocalSystemCopy(o); },
              [](TBaseBoundaryElements& o, TBaseSystem* s) { AssignLocalSystemOfRow(o, s); })
    .CallerFreesValue()
    .Property("PointColor", &TBaseBoundaryElements::PointColor, &TBaseBoundaryElements::SetPointColor)
    .CallerFreesValue()
    .Property("LineColor", &TBaseBoundaryElements::LineColor, &TBaseBoundaryElements::SetLineColor)
    .CallerFreesValue()
    .Property("SignMode", &TBaseBoundaryElements::SignMode, &TBaseBoundaryElements::SetSignMode)
    .Property("Conditions1", &TBaseBoundaryElements::Conditions1)
    .Property("Conditions2", &TBaseBoundaryElements::Conditions2)
    // The solid the target surface bounds, found anew whenever the target is: shown, never typed.
    .Property("TargetSolid", [](TBaseBoundaryElements& b) { return b.TargetSolid(); })
    .Method("LoadByNames", &TBaseBoundaryElements::LoadByNames)
    .Method("ReadByNames", &TBaseBoundaryElements::ReadByNames)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TBasePointBoundaryElements)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TBaseLineBoundaryElements)
VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TBaseSurfaceBoundaryElements)
    .RecordKeys({"LocalGeomNormals", "GlobalGeomNormals", "LocalGeomTangents1", "LocalGeomTangents2",
                 "GlobalGeomTangents1", "GlobalGeomTangents2", "LocalFuncNormals", "GlobalFuncNormals",
                 "LocalFuncTangents1", "LocalFuncTangents2", "GlobalFuncTangents1", "GlobalFuncTangents2",
                 "LSGeomCoord1", "LSGeomCoord2", "LSFuncCoord1", "LSFuncCoord2", "Areas", "SurfaceArea"})
    // Within its model a mesh's name is its own (ObjectNames.h): the lists and the by-name commands
    // find it so. (Every mesh the model holds keeps the rule; the surface meshes are the ones made.)
    .Property("Name", &TGeomObject::Name, &TGeomObject::SetName)
    .Invariant(piUniqueName)
    .Property("Parameters", &TBaseSurfaceBoundaryElements::Parameters,
              [](TBaseSurfaceBoundaryElements& s, TBoundaryMeshParameters* p) { s.AssignParameters(p); })
    .Property("Pointed", &TBaseSurfaceBoundaryElements::Pointed, &TBaseSurfaceBoundaryElements::SetPointed)
    .Property("Lined", &TBaseSurfaceBoundaryElements::Lined, &TBaseSurfaceBoundaryElements::SetLined)
    .Property("Filled", &TBaseSurfaceBoundaryElements::Filled, &TBaseSurfaceBoundaryElements::SetFilled)
    .Property("Vectored", &TBaseSurfaceBoundaryElements::Vectored, &TBaseSurfaceBoundaryElements::SetVectored)
    .Property("VectorPlotScale", &TBaseSurfaceBoundaryElements::VectorPlotScale,
              &TBaseSurfaceBoundaryElements::SetVectorPlotScale)
        .Range(GeomVectorPlotScaleRange.Lo, GeomVectorPlotScaleRange.Hi, GeomVectorPlotScaleRange.OnRead)
    .Property("FilledColor", &TBaseSurfaceBoundaryElements::FilledColor, &TBaseSurfaceBoundaryElements::SetFilledColor)
    .CallerFreesValue()
    .Property("SurfaceArea", &TBaseSurfaceBoundaryElements::SurfaceArea)
    .Property("TargetSurface", &TBaseSurfaceBoundaryElements::GetTargetSurface,
              &TBaseSurfaceBoundaryElements::SetTargetSurface)
    .Invariant(piResolves)
VELTRA_END_CLASS

}  // namespace veltra
