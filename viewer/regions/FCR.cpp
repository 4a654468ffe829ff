/*
 * Implements fictitious regions: a field around a target solid is written as a sum of basis
 * functions, each with a coefficient and a scale, for heat, electrostatics and elasticity. The
 * base class keeps those arrays, the placement, the target link and the stored record, and turns
 * local basis values into global matrices and sums. TFCR adds the function data that select the
 * families, the drawing patches and the space and time states, while a shape supplies the basis
 * itself. When a count or a selection changes, coefficients follow the identity of their function
 * and not its position in the array.
 */
#include "FCR.h"

#include <algorithm>
#include <any>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "Geometry.Identities.h"
#include "Geometry.h"
#include "ArrayUtils.h"
#include "Geometry.Assembly.h"
#include "Geometry.PlotElements.h"
#include "Geometry.Surfaces.h"
#include "RunTimeErrors.h"
#include "ScalarMath.h"
#include "BaseWrappers.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "CoordinateSystems.Registry.h"
#include "CoordinateSystems.h"
#include "Geometry.Solids.h"
#include "Geometry.h"
#include "Graphix.OGL.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "ObjectNames.h"
#include "Physics.Materials.h"
#include "PropertyInvariants.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {

// Regions of all shapes draw their IDs from this one static counter. After regions with stored IDs
// are read, UpdateCurrentID has to move it past the largest of them, or a new region could receive
// an ID already in use.
TObjectIDCounter TFictitiousRegion::fIDs;

namespace {

// Each group stands for one triple of count, scales and coefficients. A quantity in no group
// reaches the default branch of the switches below, which reports failure or hands back nothing.
enum TPhysicsGroup { pgNone = -1, pgT = 0, pgE = 1, pgU = 2 };

// Rule A: pqValue belongs to no group.
TPhysicsGroup GroupA(TPhysicalQuantity q) {
  // Membership is tested by enumerator range, so the quantities of one physics must stay
  // contiguous in TPhysicalQuantity, with these names as the first and last. IndexInGroup
  // subtracts the same lower bounds.
  if (q >= pqTemperature && q <= pqHeatFlow) return pgT;
  if (q >= pqElectricPotential && q <= pqElectricChargeSurfaceDensity) return pgE;
  if (q >= pqDisplacement && q <= pqForce) return pgU;
  return pgNone;
}

// Rule B: pqValue counts as temperature.
TPhysicsGroup GroupB(TPhysicalQuantity q) { return q == pqValue ? pgT : GroupA(q); }

// Zero-based place of a quantity within its group: pqTemperature and pqDisplacement both give 0.
// It uses rule A, so pqValue gives -1 although rule B counts it as temperature.
int IndexInGroup(TPhysicalQuantity q) {
  switch (GroupA(q)) {
    case pgT: return q - pqTemperature;
    case pgE: return q - pqElectricPotential;
    case pgU: return q - pqDisplacement;
    default: return -1;
  }
}

// A stored colour an older release took outside RegionColourRange (no number or an infinity among
// them) is brought into it and the repair noted.
bool ReadRegionColour(TUntypedDataIO& untyped, const std::string& object, TRGB& field) {
  // The value is read into a local first, so that a failed read or a refused colour leaves the
  // region's field as it was.
  TRGB colour{};
  if (!untyped.TryReadDataByAttribute(colour)) return false;
  if (!StoredValueInRange(untyped, RegionColourRange, "Color", object, colour)) return false;
  field = colour;
  return true;
}

// A row long enough for count values from first; a shorter one given by the caller grows.
template <class Row>
void EnsureLength(std::size_t length, Row& row) {
  // A row that is already longer keeps its length and the values outside the run, which lets
  // several regions fill neighbouring columns of one matrix.
  if (row.size() < length) row.resize(length);
}

}  // namespace

// The local system is the one object deleted here. The target and the material are held as plain
// pointers and are not deleted with the region.
TFictitiousRegion::~TFictitiousRegion() { delete fLCS; }

int TFictitiousRegion::NextID() { return fIDs.Next(); }
void TFictitiousRegion::ResetCurrentID() { fIDs.Reset(); }
int TFictitiousRegion::CurrentID() { return fIDs.Current(); }
TObjectIDCounter& TFictitiousRegion::IDCounter() { return fIDs; }

// Null entries are skipped. An empty list gives -1, which is below the ID 0 that NeedRestoreTarget
// still accepts as a link.
std::int32_t TFictitiousRegion::LargestID(const TRegionArray& objects) {
  std::int32_t largest = -1;
  for (const TFictitiousRegion* r : objects)
    if (r && r->fID > largest) largest = r->fID;
  return largest;
}

void TFictitiousRegion::UpdateCurrentID(const TRegionArray& objects) { fIDs.SetAbove(LargestID(objects)); }

// The ID is drawn at creation, so a region made in order to be read uses one up even though
// ReadByName then replaces it with the stored ID.
void TFictitiousRegion::Create() {
  fColor = {1.0f, 0.4f, 0.4f};
  fName = "FictitiousRegion";
  fID = NextID();
  fQuality = rqDefault;
}

// The order matters. Create() makes the local system in regions that have one, and without it the
// two assignments below do nothing. The target comes last because attaching it rebuilds the
// region, which measures the target in the system as placed.
void TFictitiousRegion::Create(const TVector& aCenter, const TVector& aRotation, TBaseSolid* aTarget) {
  Create();
  AssignTranslation(aCenter);
  AssignRotation(aRotation);
  AttachTarget(aTarget);
}

// --- counts, coefficients and scales ---

void TFictitiousRegion::ResizeBasis(int N, TBasisArrays arrays) {
  // arrays stands for the region's own fields, so what is written to N, Coeffs and Scales here is
  // the change itself. The old count has to be kept before N is overwritten, since the loop starts
  // from it.
  const int oldN = arrays.N;
  const int newN = std::max(N, -1);
  const std::size_t length = static_cast<std::size_t>(newN + 1);
  // Judged before the resize, because afterwards the lengths are equal. An array that is already
  // exactly long enough counts as growing, so leftovers behind the old count are reset too. Going
  // from N = 2 to N = 4 with three entries makes five, and entries 3 and 4 become coefficient 0
  // and scale 1.
  const bool coeffsGrow = arrays.Coeffs.size() <= length;
  const bool scalesGrow = arrays.Scales.size() <= length;
  arrays.Coeffs.resize(length, 0.0);
  arrays.Scales.resize(length, 1.0);
  // From O + 1 on: the count field, not the array length, says where the old basis ended.
  for (int i = std::max(oldN + 1, 0); i <= newN; ++i) {
    if (coeffsGrow) arrays.Coeffs[i] = 0.0;
    if (scalesGrow) arrays.Scales[i] = 1.0;
  }
  arrays.N = newN;
}

// Throws for a last index above the limit and lets negative ones pass, which ResizeBasis then
// takes as -1, the empty basis. The 64-bit argument allows a caller to pass a wider value without
// wrapping it first.
void TFictitiousRegion::CheckRequestedLastIndex(std::int64_t N, const char* field) const {
  if (N <= MaxFCRLastIndex) return;
  throw ERangeError(Quoted(field) + " of " + Quoted(fName) + " is refused: the last index " + std::to_string(N) +
                    " is above " + std::to_string(MaxFCRLastIndex) + ", the largest of a basis.");
}

// Putting the count at -1 first makes the old basis look empty, so that the reset starts at entry
// 0. Where the count goes through CountFunctions, it means that an index of no old functions is
// asked for and no coefficient is carried over.
void TFictitiousRegion::ResetTBasis() {
  fTN = -1;
  SetTN(0);
}
void TFictitiousRegion::SetTN(int N) {
  CheckRequestedLastIndex(N, "TN");
  ResizeBasis(N, TArrays());
}
void TFictitiousRegion::ResetEBasis() {
  fEN = -1;
  SetEN(0);
}
void TFictitiousRegion::SetEN(int N) {
  CheckRequestedLastIndex(N, "EN");
  ResizeBasis(N, EArrays());
}
void TFictitiousRegion::ResetUBasis() {
  fUN = -1;
  SetUN(0);
}
void TFictitiousRegion::SetUN(int N) {
  CheckRequestedLastIndex(N, "UN");
  ResizeBasis(N, UArrays());
}
void TFictitiousRegion::ResetBasis() {
  ResetTBasis();
  ResetEBasis();
  ResetUBasis();
}

// Takes count values from data starting at findex, so one solution vector can serve several
// regions in turn. With findex 3 and count 4, data needs at least 7 entries. On refusal the
// coefficients stay as they are and assigned is 0, which leaves the caller's running position
// unmoved.
bool TFictitiousRegion::AssignCoefficients(int count, const TArray& data, int findex, TArray& coeffs,
                                           int& assigned) {
  assigned = 0;
  // The sum is formed in 64 bits, so a large findex cannot overflow and slip past the length test.
  if (findex < 0 || count < 0 || static_cast<std::int64_t>(data.size()) < std::int64_t(findex) + count)
    return false;
  coeffs.assign(data.begin() + findex, data.begin() + findex + count);
  assigned = count;
  return true;
}

// Replaces the leading scales only: two values given for five scales leave the last three alone.
// More values than there are scales are refused as a whole, because the count has to be set before
// the scales.
bool TFictitiousRegion::AssignScaleArray(const TArray& data, TArray& scales) {
  if (scales.size() < data.size()) return false;
  std::copy(data.begin(), data.end(), scales.begin());
  return true;
}

// The three physics differ only in the count and the array they hand to AssignCoefficients. The
// array takes the length of that count, so the count must be right before a solution is assigned.
bool TFictitiousRegion::AssignTCoefficients(const TArray& data, int findex, int& assigned) {
  return AssignCoefficients(TFInSolution(), data, findex, fTCoeffs, assigned);
}
bool TFictitiousRegion::AssignTScales(const TArray& data) { return AssignScaleArray(data, fTScales); }
bool TFictitiousRegion::AssignECoefficients(const TArray& data, int findex, int& assigned) {
  return AssignCoefficients(EFInSolution(), data, findex, fECoeffs, assigned);
}
bool TFictitiousRegion::AssignEScales(const TArray& data) { return AssignScaleArray(data, fEScales); }
bool TFictitiousRegion::AssignUCoefficients(const TArray& data, int findex, int& assigned) {
  return AssignCoefficients(UFInSolution(), data, findex, fUCoeffs, assigned);
}
bool TFictitiousRegion::AssignUScales(const TArray& data) { return AssignScaleArray(data, fUScales); }

// The whole array is checked before any of it is stored, so a refused one leaves no mixture of old
// and new scales. The coefficient setters below work in the same order.
void TFictitiousRegion::SetTScales(const TArray& data) {
  RequireFinite(data, "TScales", fName);
  AssignTScales(data);
}
void TFictitiousRegion::SetEScales(const TArray& data) {
  RequireFinite(data, "EScales", fName);
  AssignEScales(data);
}
void TFictitiousRegion::SetUScales(const TArray& data) {
  RequireFinite(data, "UScales", fName);
  AssignUScales(data);
}

// The published setter starts at position 0. A solver that holds one vector for many regions goes
// through AssignSolution with its own offset instead.
void TFictitiousRegion::SetTCoefficients(const TArray& data) {
  RequireFinite(data, "TCoefficients", fName);
  int assigned = 0;
  AssignTCoefficients(data, 0, assigned);
}
void TFictitiousRegion::SetECoefficients(const TArray& data) {
  RequireFinite(data, "ECoefficients", fName);
  int assigned = 0;
  AssignECoefficients(data, 0, assigned);
}
void TFictitiousRegion::SetUCoefficients(const TArray& data) {
  RequireFinite(data, "UCoefficients", fName);
  int assigned = 0;
  AssignUCoefficients(data, 0, assigned);
}

// Dispatches by rule B, so a solution given for pqValue lands in the temperature coefficients. The
// same rule holds for AssignScales, GetSolution and GetScales, while the accessors for a single
// element further down use rule A and refuse pqValue.
bool TFictitiousRegion::AssignSolution(TPhysicalQuantity q, const TArray& data, int findex, int& assigned) {
  switch (GroupB(q)) {
    case pgT: return AssignTCoefficients(data, findex, assigned);
    case pgE: return AssignECoefficients(data, findex, assigned);
    case pgU: return AssignUCoefficients(data, findex, assigned);
    default: assigned = 0; return false;
  }
}

bool TFictitiousRegion::AssignScales(TPhysicalQuantity q, const TArray& data) {
  switch (GroupB(q)) {
    case pgT: return AssignTScales(data);
    case pgE: return AssignEScales(data);
    case pgU: return AssignUScales(data);
    default: return false;
  }
}

// Returns a copy, so changing the result does not change the region. A quantity outside the three
// groups gives an empty array, as does a basis that holds no coefficients.
TArray TFictitiousRegion::GetSolution(TPhysicalQuantity q) const {
  switch (GroupB(q)) {
    case pgT: return fTCoeffs;
    case pgE: return fECoeffs;
    case pgU: return fUCoeffs;
    default: return {};
  }
}

TArray TFictitiousRegion::GetScales(TPhysicalQuantity q) const {
  switch (GroupB(q)) {
    case pgT: return fTScales;
    case pgE: return fEScales;
    case pgU: return fUScales;
    default: return {};
  }
}

// Unlike GetScales this follows rule A: for pqValue it returns false and leaves value alone.
bool TFictitiousRegion::GetScale(TPhysicalQuantity q, int n, TFloat& value) const {
  switch (GroupA(q)) {
    case pgT: return GetArrayElement(fTScales, n, value);
    case pgE: return GetArrayElement(fEScales, n, value);
    case pgU: return GetArrayElement(fUScales, n, value);
    default: return false;
  }
}

bool TFictitiousRegion::GetCoefficient(TPhysicalQuantity q, int n, TFloat& value) const {
  switch (GroupA(q)) {
    case pgT: return GetArrayElement(fTCoeffs, n, value);
    case pgE: return GetArrayElement(fECoeffs, n, value);
    case pgU: return GetArrayElement(fUCoeffs, n, value);
    default: return false;
  }
}

bool TFictitiousRegion::SetScale(TPhysicalQuantity q, int n, TFloat value) {
  switch (GroupA(q)) {
    case pgT: return SetArrayElement(n, value, fTScales);
    case pgE: return SetArrayElement(n, value, fEScales);
    case pgU: return SetArrayElement(n, value, fUScales);
    default: return false;
  }
}

bool TFictitiousRegion::SetCoefficient(TPhysicalQuantity q, int n, TFloat value) {
  switch (GroupA(q)) {
    case pgT: return SetArrayElement(n, value, fTCoeffs);
    case pgE: return SetArrayElement(n, value, fECoeffs);
    case pgU: return SetArrayElement(n, value, fUCoeffs);
    default: return false;
  }
}

// --- geometry and target ---

void TFictitiousRegion::SetLocalSystemOwned(TBaseSystem* system) {
  // Handing back the system already held must do nothing. Without this test it would be deleted
  // and the freed pointer stored again. Any other system passes into the region's ownership, and
  // the old one is deleted.
  if (system == fLCS) return;
  delete fLCS;
  fLCS = system;
}

// Without a local system there is nothing to move, and Translation() goes on reporting the zero
// vector.
void TFictitiousRegion::AssignTranslation(const TVector& v) {
  if (fLCS) fLCS->SetTranslation(v);
}

void TFictitiousRegion::AssignRotation(const TVector& v) {
  if (fLCS) fLCS->SetEulerAngles(v);
}

TVector TFictitiousRegion::Translation() const { return fLCS ? fLCS->Translation() : ZeroVector; }
TVector TFictitiousRegion::Rotation() const { return fLCS ? fLCS->EulerAngles() : ZeroVector; }

// The setter meant for callers: it checks the numbers, then moves the system and refreshes inside
// ChangePlacement, so that the new place and the rebuilt geometry are handled as one change.
// AssignTranslation on its own makes no such check.
void TFictitiousRegion::SetTranslation(const TVector& v) {
  RequireFinite(v, "Translation", fName);
  ChangePlacement("Translation", [&] {
    AssignTranslation(v);
    Refresh();
  });
}

void TFictitiousRegion::SetRotation(const TVector& v) {
  RequireFinite(v, "Rotation", fName);
  ChangePlacement("Rotation", [&] {
    AssignRotation(v);
    Refresh();
  });
}

// Each call makes a new wrapper holding a copy, which the caller has to free. Editing the wrapper
// leaves the region where it is until it is passed to SetLCSTranslation.
TVectorWrapper* TFictitiousRegion::LCSTranslation() const {
  auto* w = NewObject<TVectorWrapper>();
  w->SetValue(Translation());
  return w;
}

void TFictitiousRegion::SetLCSTranslation(TVectorWrapper* w) {
  if (!w) return;
  // The value is copied out of the wrapper before anything changes; the wrapper is not kept and
  // remains the caller's.
  const TVector v = w->Value();
  RequireFinite(v, "LCSTranslation", fName);
  ChangePlacement("LCSTranslation", [&] {
    AssignTranslation(v);
    Refresh();
  });
}

TVectorWrapper* TFictitiousRegion::LCSRotation() const {
  auto* w = NewObject<TVectorWrapper>();
  w->SetValue(Rotation());
  return w;
}

void TFictitiousRegion::SetLCSRotation(TVectorWrapper* w) {
  if (!w) return;
  const TVector v = w->Value();
  RequireFinite(v, "LCSRotation", fName);
  ChangePlacement("LCSRotation", [&] {
    AssignRotation(v);
    Refresh();
  });
}

// The name test is handed over as a callback because only the region knows its siblings through
// fModelRegions.
void TFictitiousRegion::SetName(const std::string& value) {
  RequireObjectName(value, "region", [this](const std::string& name) { return NameTakenByAnother(name); });
  fName = value;
}

// The region itself is passed over, so setting a region's present name again is not a clash. A
// region that belongs to no model list has no siblings, and no name counts as taken.
bool TFictitiousRegion::NameTakenByAnother(const std::string& name) const {
  if (!fModelRegions) return false;
  return std::any_of(fModelRegions->begin(), fModelRegions->end(),
                     [&](const TFictitiousRegion* r) { return r && r != this && r->fName == name; });
}

// An empty text means that the reference is accepted. That is the answer for a null value, and for
// a region that was given no fTargetHeld test.
std::string TFictitiousRegion::ReferenceRefusal(const std::string& property, TObject* value) const {
  if (!value || !fTargetHeld || fTargetHeld(value)) return {};
  return ReferenceNotHeldText(property, fName, ObjectCaption(*value));
}

void TFictitiousRegion::SetColor(const TRGB& value) {
  RequireDeclaredRange(*this, "Color", RegionColourRange, TValue(std::any(value)));
  fColor = value;
}

// The new quality is stored before Rebuild because the patch builders read fQuality for their
// divisions. The second callback puts back just the number.
void TFictitiousRegion::SetQuality(TRegionQuality value) {
  // A finer drawing has nodes nearer the true extremes of a turned region, so it may reach beyond
  // the drawable limit where a coarser one did not.
  const TRegionQuality old = fQuality;
  ChangePlacement(
      "Quality",
      [&] {
        fQuality = value;
        Rebuild();
      },
      [&] { fQuality = old; });
}

// Setting the present value again returns early, which saves a redraw. The outline is drawn before
// the picture is replotted, and without a current screen the replot is left out.
void TFictitiousRegion::SetFocused(bool value) {
  if (value == fFocused) return;
  fFocused = value;
  PlotFocused();
  if (CurrentScreen) CurrentScreen->RePlotPicture();
}

void TFictitiousRegion::PlotLocalSystem() {
  if (CurrentScreen && fLCS) PlotCoordinateSystemAxes(fLCS, CurrentScreen, true, true);
}

// Detaching is immediate and goes straight to AttachTarget. Attaching first passes the declared
// reference check and then runs as a placement change, because the new target moves the extents
// and the patches.
void TFictitiousRegion::SetTarget(TBaseSolid* value) {
  if (!value) {
    AttachTarget(nullptr);
    return;
  }
  RequireDeclaredReference(*this, "Target", value);
  // AttachTarget clears the remembered link, so the five link fields have to be copied beforehand
  // for the undo. The undo writes the fields directly, as another AttachTarget would clear them
  // again and rebuild.
  TBaseSolid* const target = fTarget;
  const std::int32_t id = _TargetID;
  const std::string name = _TargetName;
  const std::string identity = _TargetIdentity;
  const std::int32_t earlierID = _TargetEarlierID;
  const std::string earlierName = _TargetEarlierName;
  ChangePlacement(
      "Target", [&] { AttachTarget(value); },
      [&] {
        fTarget = target;
        _TargetID = id;
        _TargetName = name;
        _TargetIdentity = identity;
        _TargetEarlierID = earlierID;
        _TargetEarlierName = earlierName;
      });
}

// Holds the rule that a region has either a target or a remembered link to one. Attaching wipes
// the link and rebuilds. Detaching does not rebuild, so the extents and patches stay as the last
// target left them.
void TFictitiousRegion::AttachTarget(TBaseSolid* value) {
  if (value) {
    fTarget = value;
    _TargetID = -1;
    _TargetName.clear();
    _TargetIdentity.clear();
    _TargetEarlierID = -1;
    _TargetEarlierName.clear();
    Rebuild();
    return;
  }
  // The link has to be read from the target while the pointer is still set. If there was no
  // target, this step is skipped and a link remembered earlier survives a second detach.
  if (fTarget) {
    _TargetID = fTarget->LinkedID();
    _TargetName = fTarget->LinkedName();
    _TargetIdentity = fTarget->ObjectIdentity();
    // The earlier ID and name are kept only for a target that was read without an identity and was
    // not given one during that read. In other cases they are set to -1 and an empty text, which
    // stand for none.
    const bool earlier = fTarget->ReadWithoutIdentity() && !fTarget->IdentityGivenAtRead();
    _TargetEarlierID = earlier ? fTarget->EarlierID() : -1;
    _TargetEarlierName = earlier ? fTarget->EarlierName() : std::string();
  }
  fTarget = nullptr;
}

// Detaches the target and keeps its link, so that RestoreTarget can bind the region to it again.
void TFictitiousRegion::MergeAndRemoveTarget() { SetTarget(nullptr); }

// ID 0 is a usable link; -1 stands for none. An ID without a name does not count, since the simple
// form of RestoreTarget matches by both.
bool TFictitiousRegion::NeedRestoreTarget() const {
  return fTarget == nullptr && _TargetID >= 0 && !_TargetName.empty();
}

bool TFictitiousRegion::RestoreTarget(const TGeomObjectArray& gobjects) {
  return RestoreTarget(gobjects, TLinkMatch::lmIDAndName);
}

// Searches the objects for the solid that the remembered link describes. A failed search returns
// false with the ID and name still in place, so it can be tried again with another list. Success
// sets the pointer directly, without the rebuild of AttachTarget, so the extents and meshes that
// were read remain in force.
bool TFictitiousRegion::RestoreTarget(const TGeomObjectArray& gobjects, TLinkMatch match, bool readWithoutIdentity) {
  // An identity the release before this one drew from the target's ID and name was never the solid's
  // own (copies drew the same for solids made apart): the link binds as one that stores none.
  if (IsDrawnEarlierIdentity(_TargetIdentity, _TargetGeometry, _TargetID, _TargetName)) _TargetIdentity.clear();
  bool tookIdentity = false;
  const int index = IndexOfStoredLink(
      {_TargetID, _TargetName, _TargetIdentity, _TargetEarlierID, _TargetEarlierName, TBaseSolid::StaticClass()}, match,
      gobjects, readWithoutIdentity, tookIdentity);
  if (index < 0) return false;
  auto* solid = AsClass<TBaseSolid>(gobjects[std::size_t(index)]);
  if (!solid) return false;
  // An identity taken by the match is passed on to the solid only when the caller says its file
  // was read without identities and the link has one to give. This must come before the link is
  // cleared below.
  if (tookIdentity && readWithoutIdentity && !_TargetIdentity.empty()) TakeLinkIdentity(*solid, _TargetIdentity);
  fTarget = solid;
  _TargetName.clear();
  _TargetID = -1;
  _TargetIdentity.clear();
  _TargetEarlierID = -1;
  _TargetEarlierName.clear();
  return true;
}

// Without a target there are no extents to measure, so nothing is rebuilt and the result is false.
// The placement setters ignore that result, which lets a region be moved before it has a target.
bool TFictitiousRegion::Refresh() {
  if (!fTarget) return false;
  Rebuild();
  return true;
}

// The base class takes any material, and null clears it; the result tells whether one is set now.
// TFCR narrows this to isotropic solids.
bool TFictitiousRegion::AssignMaterial(TBaseMaterial* mat) {
  fMaterial = mat;
  return mat != nullptr;
}

// --- frames: a bare region without a stored system works in global coordinates ---

TVector TFictitiousRegion::ToLocal(const TVector& global) const { return fLCS ? fLCS->GlobalToLocal(global) : global; }
// A normal needs the local point as well, because in curvilinear coordinates the directions of the
// axes change from point to point.
TVector TFictitiousRegion::ToLocalNormal(const TVector& local, const TVector& normal) const {
  return fLCS ? fLCS->GlobalToLocalNormal(local, normal) : normal;
}
TVector TFictitiousRegion::ToGlobalVector(const TVector& local, const TVector& v) const {
  return fLCS ? fLCS->LocalToGlobalVector(local, v) : v;
}
TTenzor TFictitiousRegion::ToGlobalTenzor(const TVector& local, const TTenzor& t) const {
  return fLCS ? fLCS->LocalToGlobalTenzor(local, t) : t;
}

// --- matrices ---

int TFictitiousRegion::ForceFunctions(int findex, const TVector& local, const TVector& plane,
                                      TVectorArray& functions) {
  // Evaluates the stresses of all functions at the point and multiplies each by the normal, giving
  // the force vector on that plane. Both plane and the results are in local components. The
  // scratch row is sized by the larger of the solution count and the coefficient array, so that
  // the basis has room to write.
  const int k = std::max(UFInSolution(), 0);
  TTenzorArray stresses(static_cast<std::size_t>(std::max<std::size_t>(k, fUCoeffs.size())), ZeroTenzor);
  const int d = StressFunctions(0, local, stresses);
  const int n = std::min({k, d, static_cast<int>(stresses.size())});
  // The stresses always start at 0 in the scratch row, while the results start at findex in the
  // caller's row. With findex 4 and three functions, entries 4 to 6 are written and the row is
  // given at least 7 entries.
  EnsureLength(static_cast<std::size_t>(findex + n), functions);
  for (int i = 0; i < n; ++i) functions[findex + i] = VectorTenzorProduct(plane, stresses[i]);
  return d;
}

namespace {

// One collocation filler for every value kind. The basis writes into a scratch row long enough for
// any of the three physics, so a caller's row is never written past its end; the caller's row grows
// only when it is shorter than the values the basis gave.
template <class Row, class Call, class Scale, class Convert>
int FillRows(int findex1, int findex2, std::size_t points, std::size_t room, const TArray& scales,
             std::vector<Row>& functions, bool scaled, Call call, Scale scale, Convert convert) {
  // Point i goes to row findex1 + i, and function k to column findex2 + k. With findex1 = 2, three
  // points, findex2 = 5 and four functions, rows 2 to 4 are filled in columns 5 to 8 and the
  // result is 12, the number of values written. A negative offset writes nothing.
  if (findex1 < 0 || findex2 < 0) return 0;
  EnsureLength(static_cast<std::size_t>(findex1) + points, functions);
  Row scratch;
  int total = 0;
  for (std::size_t i = 0; i < points; ++i) {
    // The scratch row is zeroed for each point, so a basis that leaves an entry out cannot pass on
    // the value of the point before.
    scratch.assign(room, typename Row::value_type{});
    // The count reported by the basis is held within 0 and the scratch length, which keeps the
    // loops below inside the row whatever the basis returns.
    const int d = std::clamp(call(i, scratch), 0, static_cast<int>(room));
    // Scaling happens in the scratch row from position 0, because scale k belongs to function k of
    // this region; findex2 is only its place in the caller's matrix. Functions beyond the last
    // scale stay unscaled.
    if (scaled) scale(0, std::min(d, static_cast<int>(scales.size())), scales, scratch);
    Row& row = functions[findex1 + i];
    EnsureLength(static_cast<std::size_t>(findex2 + d), row);
    // Conversion comes after scaling. For vectors and tensors it turns local components into
    // global ones at point i; for scalars it passes the value through.
    for (int k = 0; k < d; ++k) row[findex2 + k] = convert(i, scratch[k]);
    total += d;
  }
  return total;
}

}  // namespace

// Covers the largest of the three physics and the scales, because one scratch row serves whichever
// getter is called. The closing 0 keeps negative counts from turning into a huge unsigned length.
std::size_t TFictitiousRegion::ScratchLength(const TArray& scales) const {
  return static_cast<std::size_t>(std::max({TFInSolution(), EFInSolution(), UFInSolution(), int(scales.size()), 0}));
}

// The basis works in local coordinates, so each global point is converted once and the getter then
// fills the scratch row from position 0. A scalar has no direction, hence the identity as
// conversion.
int TFictitiousRegion::FillScalarMatrix(int findex1, int findex2, const TVectorArray& globals,
                                        TScalarFunctions getter, const TArray& scales, TMatrix& functions,
                                        bool scaled) {
  return FillRows(
      findex1, findex2, globals.size(), ScratchLength(scales), scales, functions, scaled,
      [&](std::size_t i, TArray& f) { return (this->*getter)(0, ToLocal(globals[i]), f); }, ScaleFloatRun,
      [](std::size_t, TFloat v) { return v; });
}

int TFictitiousRegion::FillScalarPlaneMatrix(int findex1, int findex2, const TVectorArray& globals,
                                             const TVectorArray& planes, TScalarPlaneFunctions getter,
                                             const TArray& scales, TMatrix& functions, bool scaled) {
  // Points and normals are paired by index, and a surplus in the longer array is ignored. Each
  // normal is turned into local components at its own point before the basis sees it.
  return FillRows(
      findex1, findex2, std::min(globals.size(), planes.size()), ScratchLength(scales), scales, functions, scaled,
      [&](std::size_t i, TArray& f) {
        const TVector local = ToLocal(globals[i]);
        return (this->*getter)(0, local, ToLocalNormal(local, planes[i]), f);
      },
      ScaleFloatRun, [](std::size_t, TFloat v) { return v; });
}

int TFictitiousRegion::FillVectorMatrix(int findex1, int findex2, const TVectorArray& globals,
                                        TVectorFunctions getter, const TArray& scales, TVectorMatrix& functions,
                                        bool scaled) {
  // Values come back in components along the local axes at the point. In a curvilinear system
  // those axes differ between points, so each vector is converted with the local position of its
  // own point.
  return FillRows(
      findex1, findex2, globals.size(), ScratchLength(scales), scales, functions, scaled,
      [&](std::size_t i, TVectorArray& f) { return (this->*getter)(0, ToLocal(globals[i]), f); }, ScaleVectorRun,
      [&](std::size_t i, const TVector& v) { return ToGlobalVector(ToLocal(globals[i]), v); });
}

int TFictitiousRegion::FillVectorPlaneMatrix(int findex1, int findex2, const TVectorArray& globals,
                                             const TVectorArray& planes, TVectorPlaneFunctions getter,
                                             const TArray& scales, TVectorMatrix& functions, bool scaled) {
  // Combines the two cases above: normals go in as local components and the resulting vectors come
  // out as global ones. The number of rows is again the shorter of the two arrays.
  return FillRows(
      findex1, findex2, std::min(globals.size(), planes.size()), ScratchLength(scales), scales, functions, scaled,
      [&](std::size_t i, TVectorArray& f) {
        const TVector local = ToLocal(globals[i]);
        return (this->*getter)(0, local, ToLocalNormal(local, planes[i]), f);
      },
      ScaleVectorRun, [&](std::size_t i, const TVector& v) { return ToGlobalVector(ToLocal(globals[i]), v); });
}

int TFictitiousRegion::FillTenzorMatrix(int findex1, int findex2, const TVectorArray& globals,
                                        TTenzorFunctions getter, const TArray& scales, TTenzorMatrix& functions,
                                        bool scaled) {
  // Works as the vector form does, with the conversion applied to whole tensors, whose components
  // refer to the local axes on both indexes.
  return FillRows(
      findex1, findex2, globals.size(), ScratchLength(scales), scales, functions, scaled,
      [&](std::size_t i, TTenzorArray& f) { return (this->*getter)(0, ToLocal(globals[i]), f); }, ScaleTenzorRun,
      [&](std::size_t i, const TTenzor& t) { return ToGlobalTenzor(ToLocal(globals[i]), t); });
}

// This and the next nine methods bind a basis getter to the scales of its physics. Pairing a
// getter with the scales of another physics would compile and give wrongly scaled columns, so a
// new quantity has to take the scales of the coefficients it is summed with.
int TFictitiousRegion::TemperatureMatrix(int findex1, int findex2, const TVectorArray& globals,
                                         TMatrix& functions, bool scaled) {
  return FillScalarMatrix(findex1, findex2, globals, &TFictitiousRegion::TemperatureFunctions, fTScales,
                          functions, scaled);
}
int TFictitiousRegion::GradientMatrix(int findex1, int findex2, const TVectorArray& globals,
                                      TVectorMatrix& functions, bool scaled) {
  return FillVectorMatrix(findex1, findex2, globals, &TFictitiousRegion::GradientFunctions, fTScales, functions,
                          scaled);
}
int TFictitiousRegion::HeatFlowMatrix(int findex1, int findex2, const TVectorArray& globals,
                                      TVectorMatrix& functions, bool scaled) {
  return FillVectorMatrix(findex1, findex2, globals, &TFictitiousRegion::HeatFlowFunctions, fTScales, functions,
                          scaled);
}
int TFictitiousRegion::ElectricPotentialMatrix(int findex1, int findex2, const TVectorArray& globals,
                                               TMatrix& functions, bool scaled) {
  return FillScalarMatrix(findex1, findex2, globals, &TFictitiousRegion::ElectricPotentialFunctions, fEScales,
                          functions, scaled);
}
int TFictitiousRegion::ElectricFieldMatrix(int findex1, int findex2, const TVectorArray& globals,
                                           TVectorMatrix& functions, bool scaled) {
  return FillVectorMatrix(findex1, findex2, globals, &TFictitiousRegion::ElectricFieldFunctions, fEScales,
                          functions, scaled);
}
int TFictitiousRegion::ElectricDisplacementMatrix(int findex1, int findex2, const TVectorArray& globals,
                                                  TVectorMatrix& functions, bool scaled) {
  return FillVectorMatrix(findex1, findex2, globals, &TFictitiousRegion::ElectricDisplacementFunctions,
                          fEScales, functions, scaled);
}
int TFictitiousRegion::ElectricChargeMatrix(int findex1, int findex2, const TVectorArray& globals,
                                            const TVectorArray& planes, TMatrix& functions, bool scaled) {
  return FillScalarPlaneMatrix(findex1, findex2, globals, planes, &TFictitiousRegion::ElectricChargeFunctions,
                               fEScales, functions, scaled);
}
int TFictitiousRegion::DisplacementMatrix(int findex1, int findex2, const TVectorArray& globals,
                                          TVectorMatrix& functions, bool scaled) {
  return FillVectorMatrix(findex1, findex2, globals, &TFictitiousRegion::DisplacementFunctions, fUScales,
                          functions, scaled);
}
int TFictitiousRegion::ForceMatrix(int findex1, int findex2, const TVectorArray& globals,
                                   const TVectorArray& planes, TVectorMatrix& functions, bool scaled) {
  return FillVectorPlaneMatrix(findex1, findex2, globals, planes, &TFictitiousRegion::ForceFunctions, fUScales,
                               functions, scaled);
}
int TFictitiousRegion::StressMatrix(int findex1, int findex2, const TVectorArray& globals,
                                    TTenzorMatrix& functions, bool scaled) {
  return FillTenzorMatrix(findex1, findex2, globals, &TFictitiousRegion::StressFunctions, fUScales, functions,
                          scaled);
}

bool TFictitiousRegion::GetScaleMatrix(TPhysicalQuantity mainquantity, const TVectorArray& globals,
                                       TMatrix& smatrix) {
  // Gives the size of each function at each point, with scaling off so that the present scales do
  // not enter the result. Rows are points and columns are functions. It serves the main quantity
  // of each physics; for any other the matrix is left empty and the result is false.
  smatrix.clear();
  const std::size_t points = globals.size();
  switch (mainquantity) {
    case pqTemperature:
      // The rows are sized in advance, so a basis that gives fewer values than the count leaves
      // zeros and the matrix stays rectangular.
      smatrix.assign(points, TArray(static_cast<std::size_t>(std::max(TFInSolution(), 0)), 0.0));
      TemperatureMatrix(0, 0, globals, smatrix, false);
      return true;
    case pqElectricPotential:
      smatrix.assign(points, TArray(static_cast<std::size_t>(std::max(EFInSolution(), 0)), 0.0));
      ElectricPotentialMatrix(0, 0, globals, smatrix, false);
      return true;
    case pqDisplacement: {
      TVectorMatrix vectors(points, TVectorArray(static_cast<std::size_t>(std::max(UFInSolution(), 0)), ZeroVector));
      DisplacementMatrix(0, 0, globals, vectors, false);
      // A displacement function is a vector, so its size at a point is the norm. A value of (3, 4,
      // 0) enters the matrix as 5.
      VectorMatrixNorms(vectors, smatrix);
      return true;
    }
    default:
      return false;
  }
}

// --- sums ---

namespace {

// The terms a sum may take: never more than any of the three runs holds.
std::size_t SumLength(const TArray& coeffs, const TArray& scales, std::size_t values) {
  return std::min({coeffs.size(), scales.size(), values});
}

}  // namespace

// Declares the row named values in the calling function and relies on coeffs and scales being in
// scope there. The row is zero-filled and at least as long as the coefficients, so functions that
// the getter does not fill add nothing to the sum.
#define VELTRA_FCR_SCRATCH(Type, zero) Type values(std::max(coeffs.size(), ScratchLength(scales)), zero);

// Field value at a global point: the sum of coefficient times scale times basis value.
// Coefficients {2, 3}, scales {1, 0.5} and values {4, 6} give 2·1·4 + 3·0.5·6 = 17. With no
// coefficients the result is 0 and the basis is not evaluated.
TFloat TFictitiousRegion::SumScalarField(const TVector& global, const TArray& coeffs, const TArray& scales,
                                         TScalarFunctions getter) {
  if (coeffs.empty()) return 0;
  const TVector local = ToLocal(global);
  VELTRA_FCR_SCRATCH(TArray, 0.0)
  (this->*getter)(0, local, values);
  TFloat sum = 0;
  for (std::size_t i = 0, n = SumLength(coeffs, scales, values.size()); i < n; ++i)
    sum += coeffs[i] * scales[i] * values[i];
  return sum;
}

TFloat TFictitiousRegion::SumScalarPlaneField(const TVector& global, const TVector& plane, const TArray& coeffs,
                                              const TArray& scales, TScalarPlaneFunctions getter) {
  if (coeffs.empty()) return 0;
  const TVector local = ToLocal(global);
  // The caller's normal is in global components while the basis expects local ones at this point.
  const TVector n = ToLocalNormal(local, plane);
  VELTRA_FCR_SCRATCH(TArray, 0.0)
  (this->*getter)(0, local, n, values);
  TFloat sum = 0;
  for (std::size_t i = 0, count = SumLength(coeffs, scales, values.size()); i < count; ++i)
    sum += coeffs[i] * scales[i] * values[i];
  return sum;
}

TVector TFictitiousRegion::SumVectorField(const TVector& global, const TArray& coeffs, const TArray& scales,
                                          TVectorFunctions getter) {
  if (coeffs.empty()) return ZeroVector;
  const TVector local = ToLocal(global);
  VELTRA_FCR_SCRATCH(TVectorArray, ZeroVector)
  (this->*getter)(0, local, values);
  // All terms belong to the same point and so share the same local axes. They are therefore added
  // in local components and turned into global ones once at the end, instead of once for each
  // function.
  TVector sum = ZeroVector;
  for (std::size_t i = 0, n = SumLength(coeffs, scales, values.size()); i < n; ++i)
    sum = VectorSum(sum, ScaledVector(values[i], coeffs[i] * scales[i]));
  return ToGlobalVector(local, sum);
}

// Differs from SumVectorField in handing the getter a local normal. That makes each term the force
// on the given plane, so the sum is linear in the normal as well as in the coefficients.
TVector TFictitiousRegion::SumVectorPlaneField(const TVector& global, const TVector& plane, const TArray& coeffs,
                                               const TArray& scales, TVectorPlaneFunctions getter) {
  if (coeffs.empty()) return ZeroVector;
  const TVector local = ToLocal(global);
  const TVector n = ToLocalNormal(local, plane);
  VELTRA_FCR_SCRATCH(TVectorArray, ZeroVector)
  (this->*getter)(0, local, n, values);
  TVector sum = ZeroVector;
  for (std::size_t i = 0, count = SumLength(coeffs, scales, values.size()); i < count; ++i)
    sum = VectorSum(sum, ScaledVector(values[i], coeffs[i] * scales[i]));
  return ToGlobalVector(local, sum);
}

TTenzor TFictitiousRegion::SumTenzorField(const TVector& global, const TArray& coeffs, const TArray& scales,
                                          TTenzorFunctions getter) {
  if (coeffs.empty()) return ZeroTenzor;
  const TVector local = ToLocal(global);
  VELTRA_FCR_SCRATCH(TTenzorArray, ZeroTenzor)
  (this->*getter)(0, local, values);
  TTenzor sum = ZeroTenzor;
  // The nine components are summed in place in the local frame. The single conversion after the
  // loop is valid because a change of axes is linear.
  for (std::size_t i = 0, n = SumLength(coeffs, scales, values.size()); i < n; ++i)
    for (int c = 0; c < 9; ++c) sum[c] += coeffs[i] * scales[i] * values[i][c];
  return ToGlobalTenzor(local, sum);
}

#undef VELTRA_FCR_SCRATCH

TFloat TFictitiousRegion::Temperature(const TVector& global) {
  return SumScalarField(global, fTCoeffs, fTScales, &TFictitiousRegion::TemperatureFunctions);
}
TVector TFictitiousRegion::Gradient(const TVector& global) {
  return SumVectorField(global, fTCoeffs, fTScales, &TFictitiousRegion::GradientFunctions);
}
TVector TFictitiousRegion::HeatFlow(const TVector& global) {
  return SumVectorField(global, fTCoeffs, fTScales, &TFictitiousRegion::HeatFlowFunctions);
}
TFloat TFictitiousRegion::ElectricPotential(const TVector& global) {
  return SumScalarField(global, fECoeffs, fEScales, &TFictitiousRegion::ElectricPotentialFunctions);
}
TVector TFictitiousRegion::ElectricField(const TVector& global) {
  return SumVectorField(global, fECoeffs, fEScales, &TFictitiousRegion::ElectricFieldFunctions);
}
TVector TFictitiousRegion::ElectricDisplacement(const TVector& global) {
  return SumVectorField(global, fECoeffs, fEScales, &TFictitiousRegion::ElectricDisplacementFunctions);
}

// Needed by the two derived quantities below, which the basis sums do not cover. A material that
// is not an isotropic solid raises here instead of yielding a number.
TFloat TFictitiousRegion::MaterialPermittivity() const {
  const auto* solid = AsClass<TIsotropicSolid>(fMaterial);
  if (!solid) throw EFCRMaterialError("Invalid type: the region's material is not an isotropic solid");
  return solid->Epsilon();
}

TFloat TFictitiousRegion::ElectricCharge(const TVector& global, const TVector& plane) {
  // The permittivity is fetched first, so an unsuitable material raises even when there are no
  // coefficients and the field would be zero. With permittivity 2, a field of (3, 0, 0) and the
  // normal (1, 0, 0) the charge is -2·3 = -6. The sign agrees with ElectricChargeFunctions, which
  // multiplies potential gradients, the opposite of the field, by the positive permittivity.
  const TFloat epsilon = MaterialPermittivity();
  return -epsilon * ScalarProduct(ElectricField(global), plane);
}

TVector TFictitiousRegion::ElectricForce(const TVector& global, const TVector& plane) {
  const TFloat epsilon = MaterialPermittivity();
  const TVector e = ElectricField(global);
  // The field times the charge of ElectricCharge. With permittivity 2, field (3, 0, 0) and normal
  // (1, 0, 0) the factor is -6 and the result (-18, 0, 0). It is quadratic in the field, so it
  // cannot be formed as a sum over basis functions as the other quantities are.
  return ScaledVector(e, -epsilon * ScalarProduct(e, plane));
}

TVector TFictitiousRegion::Displacement(const TVector& global) {
  return SumVectorField(global, fUCoeffs, fUScales, &TFictitiousRegion::DisplacementFunctions);
}
TVector TFictitiousRegion::Force(const TVector& global, const TVector& plane) {
  return SumVectorPlaneField(global, plane, fUCoeffs, fUScales, &TFictitiousRegion::ForceFunctions);
}
TTenzor TFictitiousRegion::Strain(const TVector& global) {
  return SumTenzorField(global, fUCoeffs, fUScales, &TFictitiousRegion::StrainFunctions);
}
TTenzor TFictitiousRegion::Stress(const TVector& global) {
  return SumTenzorField(global, fUCoeffs, fUScales, &TFictitiousRegion::StressFunctions);
}

// --- texts and basis dispatch ---

TStringArray TFictitiousRegion::BasisFunctions(TPhysicalQuantity q) {
  // Follows rule A, so pqValue gives no texts. Any quantity of a physics gives the same list,
  // because the functions belong to the physics and not to the single quantity.
  switch (GroupA(q)) {
    case pgT: return TFunctions();
    case pgE: return EFunctions();
    case pgU: return UFunctions();
    default: return {};
  }
}

bool TFictitiousRegion::OptimizeBasis(TPhysicalQuantity q, TFloat f, TFloat eps, const TArray& functionals,
                                      std::string& report) {
  // Cleared before dispatch, so the report is also empty for a quantity without a basis. The
  // implementations only append to it.
  report.clear();
  switch (GroupA(q)) {
    case pgT: return OptimizeTBasis(f, eps, functionals, report);
    case pgE: return OptimizeEBasis(f, eps, functionals, report);
    case pgU: return OptimizeUBasis(f, eps, functionals, report);
    default: return false;
  }
}

// The place of the quantity within its group is passed along for regions that restore quantity by
// quantity; TFCR ignores it and restores the whole physics.
int TFictitiousRegion::RestoreBasis(TPhysicalQuantity q) {
  switch (GroupA(q)) {
    case pgT: return RestoreTBasis(IndexInGroup(q));
    case pgE: return RestoreEBasis(IndexInGroup(q));
    case pgU: return RestoreUBasis(IndexInGroup(q));
    default: return 0;
  }
}

namespace {

// Builds a text table column by column: each Append call widens the header and all the rows
// together. That requires the four columns to have the same number of entries, which the loop over
// count ensures.
void AddBasisDetails(const std::string& title, int count, const TArray& scales, const TArray& coeffs,
                     const TStringArray& texts, TStringArray& lines) {
  if (coeffs.empty()) return;
  lines.push_back("\r" + title + " :");
  TStringArray numbers, scaleTexts, coeffTexts, functionTexts;
  // An index past the end of an array gives a blank cell, so a basis with fewer scales than
  // functions is still listed row by row.
  auto number = [](const TArray& a, int i) {
    return i < static_cast<int>(a.size()) ? FloatToExpStr(a[i], false) : std::string();
  };
  for (int i = 0; i < count; ++i) {
    numbers.push_back(" " + std::to_string(i));
    scaleTexts.push_back(number(scales, i));
    coeffTexts.push_back(number(coeffs, i));
    functionTexts.push_back(i < static_cast<int>(texts.size()) ? texts[i] : std::string());
  }
  std::string header;
  TStringArray rows;
  std::string numberTitle = "#";
  AlignColumn(1, numberTitle, numbers);
  AppendColumnWithSeparator(numberTitle, numbers, "", header, rows);
  AppendAlignedColumn(1, "Scales", scaleTexts, header, rows);
  AppendAlignedColumn(1, "Coefficients", coeffTexts, header, rows);
  // Pads the lines gathered so far to a common width before the function texts are appended, so
  // that this last column starts at one position.
  AlignColumn(0, header, rows);
  AppendAlignedColumn(0, "Basis Functions", functionTexts, header, rows);
  lines.push_back(header);
  lines.insert(lines.end(), rows.begin(), rows.end());
}

}  // namespace

// A physics without coefficients is left out together with its heading, and with it the work of
// building its function texts.
TStringArray TFictitiousRegion::Details() {
  TStringArray lines{"Region details :"};
  if (!fTCoeffs.empty()) AddBasisDetails("Temperature data", TFInSolution(), fTScales, fTCoeffs, TFunctions(), lines);
  if (!fECoeffs.empty()) AddBasisDetails("Electric data", EFInSolution(), fEScales, fECoeffs, EFunctions(), lines);
  if (!fUCoeffs.empty()) AddBasisDetails("Elasticity data", UFInSolution(), fUScales, fUCoeffs, UFunctions(), lines);
  return lines;
}

std::string TFictitiousRegion::Information() { return "Target = " + GetObjectDisplayTitle(fTarget, true); }

// --- persistence ---

bool TFictitiousRegion::LoadByNames(TUntypedDataIO& untyped) {
  // Writes the record despite its name, as ReadByName takes these keys back. A key added here
  // needs its branch there. The keys that describe the basis come in threes of count, scales and
  // coefficients.
  untyped.WriteNamedData("Name", fName);
  untyped.WriteNamedData("ID", fID);
  TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "System", fLCS);
  // With a target attached its present link is written. Without one the remembered link goes out
  // again, so saving a region whose solid was not found does not lose the connection.
  untyped.WriteNamedData("TargetID", fTarget ? std::int32_t(fTarget->LinkedID()) : _TargetID);
  untyped.WriteNamedData("TargetName", fTarget ? fTarget->LinkedName() : _TargetName);
  untyped.WriteNamedData("TargetGeometry", _TargetGeometry);
  // An identity only given at this read is not in the geometry's file: the target stores none then.
  untyped.WriteNamedData("TargetIdentity", fTarget ? (fTarget->IdentityGivenAtRead() ? std::string() : fTarget->ObjectIdentity())
                                                   : _TargetIdentity);
  // While the identity is only given at this read the target's ID and name are those already.
  const bool earlier =
      fTarget ? fTarget->ReadWithoutIdentity() && !fTarget->IdentityGivenAtRead() : _TargetEarlierID >= 0;
  // The pair is written only when there is an earlier link to tell of, and then both keys
  // together; ReadByNames checks afterwards which of the two it met.
  if (earlier) {
    untyped.WriteNamedData("TargetEarlierID", fTarget ? std::int32_t(fTarget->EarlierID()) : _TargetEarlierID);
    untyped.WriteNamedData("TargetEarlierName", fTarget ? fTarget->EarlierName() : _TargetEarlierName);
  }
  untyped.WriteNamedData("Focused", fFocused);
  untyped.WriteNamedData("Color", fColor);
  untyped.WriteNamedData("Alpha", fAlpha);
  untyped.WriteNamedData("Quality", std::int32_t(fQuality));
  untyped.WriteNamedData("Vectored", fVectored);
  untyped.WriteNamedData("Lined", fLined);
  untyped.WriteNamedData("Filled", fFilled);
  untyped.WriteNamedData("Pointed", fPointed);
  untyped.WriteNamedData("ShowLocalSystem", fShowLocalSystem);
  untyped.WriteNamedData("Selected", fSelected);
  untyped.WriteNamedData("TN", fTN);
  untyped.WriteNamedData("TScales", fTScales);
  untyped.WriteNamedData("TCoeffs", fTCoeffs);
  untyped.WriteNamedData("EN", fEN);
  untyped.WriteNamedData("EScales", fEScales);
  untyped.WriteNamedData("ECoeffs", fECoeffs);
  untyped.WriteNamedData("UN", fUN);
  untyped.WriteNamedData("UScales", fUScales);
  untyped.WriteNamedData("UCoeffs", fUCoeffs);
  return true;
}

bool TFictitiousRegion::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (dataname == "Name") return untyped.TryReadDataByAttribute(fName);
  if (dataname == "ID") return untyped.TryReadObjectIDByAttribute(fID, fName);
  // The object is read through its registered class. One that is not a coordinate system is freed
  // and the read fails, while a stored absence of a system is accepted and leaves the present
  // system in place. An accepted system becomes the region's property.
  if (dataname == "System") {
    TObject* read = nullptr;
    const bool ok = TUntypedDataIO::TryReadObjectByClass(untyped, FindCoordinateSystemClass, read);
    auto* system = AsClass<TBaseSystem>(read);
    if (read && !system) Free(read);
    if (system) SetLocalSystemOwned(system);
    return ok && (system || !read);
  }
  // A record read into a region that holds a target (a change given back through its stored form)
  // keeps the target it names; one it does not name is let go, to be found again by its link.
  if (dataname == "TargetID") {
    std::int32_t id = -1;
    if (!untyped.TryReadDataByAttribute(id)) return false;
    // Detaching fills the link fields from the target being let go. The line below then puts the
    // stored ID over them, and the later target keys do the same with theirs, so the link ends up
    // as the record describes it.
    if (fTarget && fTarget->ID() != id) AttachTarget(nullptr);
    if (!fTarget) _TargetID = id;
    return true;
  }
  if (dataname == "TargetName") {
    std::string name;
    if (!untyped.TryReadDataByAttribute(name)) return false;
    if (fTarget && fTarget->Name() != name) AttachTarget(nullptr);
    if (!fTarget) _TargetName = std::move(name);
    return true;
  }
  if (dataname == "TargetGeometry") {
    std::string identity;
    if (!ReadStoredIdentity(untyped, dataname, fName, "none (the target binds by ID and name)", identity))
      return false;
    if (!fTarget) _TargetGeometry = std::move(identity);
    return true;
  }
  if (dataname == "TargetEarlierID") {
    // Marked as met before the value is read, so a key that is present but unreadable still counts
    // as present when the pair is judged.
    fTargetEarlierIDRead = true;
    std::int32_t id = -1;
    if (!untyped.TryReadObjectIDByAttribute(id, fName, dataname)) return false;
    if (!fTarget) _TargetEarlierID = id;
    return true;
  }
  if (dataname == "TargetEarlierName") {
    fTargetEarlierNameRead = true;
    std::string name;
    if (!untyped.TryReadDataByAttribute(name)) return false;
    if (!fTarget) _TargetEarlierName = std::move(name);
    return true;
  }
  if (dataname == "TargetIdentity") {
    std::string identity;
    if (!ReadStoredIdentity(untyped, dataname, fName, "none (the target binds by ID and name)", identity))
      return false;
    // A target that agreed in ID and name is still let go when its identity differs, since two
    // solids may share both.
    if (fTarget && fTarget->ObjectIdentity() != identity) AttachTarget(nullptr);
    if (!fTarget) _TargetIdentity = std::move(identity);
    return true;
  }
  if (dataname == "Focused") return untyped.TryReadDataByAttribute(fFocused);
  if (dataname == "Color") return ReadRegionColour(untyped, fName, fColor);
  if (dataname == "Alpha") {
    // Stored as a Single: read as one, then judged by the declared range.
    float stored = 0;
    if (!untyped.TryReadDataByAttribute(stored)) return false;
    TFloat alpha = stored;
    if (!StoredValueInDeclaredRange(untyped, *this, dataname, fName, alpha)) return false;
    fAlpha = static_cast<float>(alpha);
    return true;
  }
  // The limit is the number of allowed ordinals, one more than the last enumerator. Adding a finer
  // quality means moving this bound as well.
  if (dataname == "Quality") return TryReadOrdinalByAttribute(untyped, dataname, rqFine + 1, fQuality);
  if (dataname == "Vectored") return untyped.TryReadDataByAttribute(fVectored);
  if (dataname == "Lined") return untyped.TryReadDataByAttribute(fLined);
  if (dataname == "Filled") return untyped.TryReadDataByAttribute(fFilled);
  if (dataname == "Pointed") return untyped.TryReadDataByAttribute(fPointed);
  if (dataname == "ShowLocalSystem") return untyped.TryReadDataByAttribute(fShowLocalSystem);
  if (dataname == "Selected") return untyped.TryReadDataByAttribute(fSelected);
  if (dataname == "TN") return untyped.TryReadDataByAttribute(fTN);
  if (dataname == "TScales") return untyped.TryReadDataByAttribute(fTScales);
  if (dataname == "TCoeffs") return untyped.TryReadDataByAttribute(fTCoeffs);
  if (dataname == "EN") return untyped.TryReadDataByAttribute(fEN);
  if (dataname == "EScales") return untyped.TryReadDataByAttribute(fEScales);
  if (dataname == "ECoeffs") return untyped.TryReadDataByAttribute(fECoeffs);
  if (dataname == "UN") return untyped.TryReadDataByAttribute(fUN);
  if (dataname == "UScales") return untyped.TryReadDataByAttribute(fUScales);
  if (dataname == "UCoeffs") return untyped.TryReadDataByAttribute(fUCoeffs);
  // False also covers an unknown key. TFCR::ReadByName relies on that: it asks this method first
  // and looks among its own keys when the answer is false.
  return false;
}

bool TFictitiousRegion::ReadByNames(TUntypedDataIO& untyped) {
  // The bounds are checked once every key is in, so that the record is read whole either way and
  // the stream stays in step; a refused record fails the read of the file that holds it.
  fTargetEarlierIDRead = fTargetEarlierNameRead = false;
  if (!untyped.ReadObjectDataByNames(
          [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); }, *this, fName))
    return false;
  if (!fTarget)
    KeepStoredPair(untyped, "TargetEarlierID", "TargetEarlierName", fName, fTargetEarlierIDRead,
                   fTargetEarlierNameRead, _TargetEarlierID, _TargetEarlierName);
  return StoredValuesWithinLimits(untyped);
}

// The results are combined with &= so that a failed check does not stop the later ones. One read
// can then note each offending value instead of just the first.
bool TFictitiousRegion::StoredValuesWithinLimits(TUntypedDataIO& untyped) const {
  bool within = true;
  // A last index of -1 is the empty basis and is allowed. The arrays are judged against one more
  // than the largest index, because a last index N goes with N + 1 entries.
  for (auto [name, N] : {std::pair{"TN", fTN}, std::pair{"EN", fEN}, std::pair{"UN", fUN}})
    within &= StoredValueWithinLimits(untyped, name, N, -1, MaxFCRLastIndex);
  const std::pair<const char*, const TArray*> arrays[] = {{"TScales", &fTScales}, {"TCoeffs", &fTCoeffs},
                                                          {"EScales", &fEScales}, {"ECoeffs", &fECoeffs},
                                                          {"UScales", &fUScales}, {"UCoeffs", &fUCoeffs}};
  for (auto [name, array] : arrays)
    within &= StoredValueWithinLimits(untyped, name, std::int64_t(array->size()), 0, MaxFCRLastIndex + 1);
  // The region is placed and solved with these numbers as they stand.
  within &= StoredValueFinite(untyped, "System", LocalSystemFinite());
  for (auto [name, array] : arrays) within &= StoredValueFinite(untyped, name, AllFinite(*array));
  return within;
}

// Adds the read error and passes the verdict on, so a check and its message fit into one &=
// expression in the callers.
bool TFictitiousRegion::StoredValueFinite(TUntypedDataIO& untyped, const std::string& key, bool finite) const {
  if (!finite) untyped.NoteReadError(NotFiniteText(key, fName));
  return finite;
}

// Maps published names and record keys to members. ID has no setter and is read-only here. The two
// placement wrappers are marked as freed by the caller because their getters make a new object at
// each call.
VELTRA_BEGIN_CLASS(TFictitiousRegion)
    .RecordKeys({"Name", "ID", "System", "TargetID", "TargetName", "Focused", "Color", "Alpha", "Quality", "Vectored",
                 "Lined", "Filled", "Pointed", "ShowLocalSystem", "Selected", "TN", "TScales", "TCoeffs", "EN",
                 "EScales", "ECoeffs", "UN", "UScales", "UCoeffs"})
    .Property("Name", &TFictitiousRegion::Name, &TFictitiousRegion::SetName)
    .Invariant(piUniqueName)
    .Property("ID", &TFictitiousRegion::ID)
    .Property("Target", &TFictitiousRegion::Target, &TFictitiousRegion::SetTarget)
    .Invariant(piResolves)
    .Property("Quality", &TFictitiousRegion::Quality, &TFictitiousRegion::SetQuality)
    .Property("Selected", &TFictitiousRegion::Selected,
              [](TFictitiousRegion& r, bool v) { r.SetSelected(v); })
    .Property("LCSTranslation", &TFictitiousRegion::LCSTranslation, &TFictitiousRegion::SetLCSTranslation)
        .CallerFreesValue()
    .Property("LCSRotation", &TFictitiousRegion::LCSRotation, &TFictitiousRegion::SetLCSRotation)
        .CallerFreesValue()
    .Property("TN", &TFictitiousRegion::TN, [](TFictitiousRegion& r, int n) { r.SetTN(n); })
    .Property("TScales", &TFictitiousRegion::TScales, &TFictitiousRegion::SetTScales)
    .Property("TCoefficients", &TFictitiousRegion::TCoefficients, &TFictitiousRegion::SetTCoefficients)
    .Property("EN", &TFictitiousRegion::EN, [](TFictitiousRegion& r, int n) { r.SetEN(n); })
    .Property("EScales", &TFictitiousRegion::EScales, &TFictitiousRegion::SetEScales)
    .Property("ECoefficients", &TFictitiousRegion::ECoefficients, &TFictitiousRegion::SetECoefficients)
    .Property("UN", &TFictitiousRegion::UN, [](TFictitiousRegion& r, int n) { r.SetUN(n); })
    .Property("UScales", &TFictitiousRegion::UScales, &TFictitiousRegion::SetUScales)
    .Property("UCoefficients", &TFictitiousRegion::UCoefficients, &TFictitiousRegion::SetUCoefficients)
    .Method("LoadByNames", &TFictitiousRegion::LoadByNames)
    .Method("ReadByNames", &TFictitiousRegion::ReadByNames)
    .Method(ReferenceRefusalMethod, &TFictitiousRegion::ReferenceRefusal)
VELTRA_END_CLASS

// =============================================================================================
// The canonical region

void TFunctionIndex::Clear() {
  Families.clear();
  First.clear();
  Second.clear();
  Periodic.clear();
}

// The four rows run in parallel: entry i of each describes function i of the basis. Adding goes
// through here so that their lengths stay equal, which RemapArrays takes for granted when it reads
// them by one index.
void TFunctionIndex::Add(int family, int first, int second, bool periodic) {
  Families.push_back(family);
  First.push_back(first);
  Second.push_back(second);
  Periodic.push_back(periodic);
}

// The base is given the addresses of the wrapper's own rows, so GetFunctionsInfo can fill them
// after creation and the base sees the contents without a further call.
void TFCRSelectionWrapper::Create() { TFCRBasisWrapper::Create(&Functions, &Indexes, &Selection); }

VELTRA_BEGIN_CLASS(TFCRSelectionWrapper)
VELTRA_END_CLASS

namespace {

constexpr TRGB FocusedRed{1.0f, 0.0f, 0.0f};

// Runs a call with an element's drawing flags set for a focus outline, restoring them afterwards
// also when the call raises.
template <class F>
void WithFocusFlags(TSurfaceElements& e, F f) {
  // All five flags are read before any is changed. The element's focused state is not among them,
  // so a call that sets it, as in SetElementFocused, has a lasting effect.
  const bool pointed = e.Pointed(), lined = e.Lined(), vectored = e.Vectored(), filled = e.Filled(),
             edged = e.Edged();
  auto restore = [&] {
    e.SetPointed(pointed);
    e.SetLined(lined);
    e.SetVectored(vectored);
    e.SetFilled(filled);
    e.SetEdged(edged);
  };
  e.SetPointed(false);
  e.SetLined(false);
  e.SetVectored(false);
  e.SetFilled(false);
  e.SetEdged(true);
  try {
    f();
  } catch (...) {
    restore();
    // The flags are back in place before the exception goes on, so an element whose drawing failed
    // is not left showing edges alone.
    throw;
  }
  restore();
}

// A patch that can be drawn and fitted: it has nodes, and all of them are numbers. A surface that
// collapses into a singular place of its coordinates (a torus side on its axis, for one) has none
// or has points at infinity; a patch stored so by an older file is passed over as well.
bool Drawable(const TSurfaceElements& e) {
  // A patch without nodes is what a builder leaves for a side it cannot draw. Plot, PlotFocused
  // and CalculateBoundingBox all ask here, so one infinite node cannot spoil the box of the whole
  // region.
  if (e.NodesNumber() == 0) return false;
  for (const TVector& n : e.GeometryNodes())
    if (!std::isfinite(n[0]) || !std::isfinite(n[1]) || !std::isfinite(n[2])) return false;
  return true;
}

// Bit s of the set stands for state s. The set 71 is binary 1000111 and allows states 0, 1, 2 and
// 6; the set 7 allows 0 to 2. The bounds keep the shift valid for a negative or oversized state.
bool StateAllowed(int state, TStateSet allowed) { return state >= 0 && state < 8 && ((allowed >> state) & 1u); }

// '"PROPERTY" of "OBJECT" cannot be CAPTION: a KIND region does not take it.'
std::string StateRefusalText(const std::string& property, const TStringArray& captions, int state,
                             const std::string& object, const std::string& kind) {
  // A state outside the captions is named by its number, so the refusal can be worded for any
  // value that a caller passes.
  const std::string caption =
      state >= 0 && state < static_cast<int>(captions.size()) ? captions[std::size_t(state)] : std::to_string(state);
  return Quoted(property) + " of " + Quoted(object) + " cannot be " + caption + ": a " + kind +
         " region does not take it.";
}

TPhysicalQuantity MainQuantity(TFCRPhysics physics) {
  switch (physics) {
    case fpT: return pqTemperature;
    case fpE: return pqElectricPotential;
    default: return pqDisplacement;
  }
}

}  // namespace

// The patches go first. The base destructor, which deletes the local system they were given, runs
// only after this body.
TFCR::~TFCR() {
  Free(fPlotElems);
  for (TSurfaceElements* e : fAdvancedPlotElements) Free(e);
  FreeFunctionData();
}

// The order is fixed by what each step needs. The system exists before the patches are given it,
// and the function data exist before ResetBasis, whose counts are worked out from the selected
// families. A shape whose SystemClass is null keeps no system and works in global coordinates.
void TFCR::Create() {
  TFictitiousRegion::Create();
  if (TClass cls = SystemClass()) SetLocalSystemOwned(AsClass<TBaseSystem>(cls->Create()));
  CreatePlotElements();
  SetAlpha(0.5f);
  SetPointed(false);
  SetLined(false);
  SetVectored(false);
  SetFilled(true);
  fBasisTimeState = btsSteady;
  // The shape chooses its families here. If this ran after ResetBasis, the counts would be set
  // without any function data and no harmonics would be fitted to them.
  CreateFunctionData();
  ResetBasis();
}

// --- plot elements ---

void TFCR::CreatePlotElements() {
  // Throws away the old drawing and allocates empty patches. The shape fills them in
  // BuildPlotPatches, which expects them to exist, so this has to run first. A negative patch
  // count is taken as none.
  FreeAndNil(fPlotElems);
  for (TSurfaceElements*& e : fAdvancedPlotElements) FreeAndNil(e);
  fAdvancedPlotElements.assign(static_cast<std::size_t>(std::max(PlotPatchCount(), 0)), nullptr);
  for (TSurfaceElements*& e : fAdvancedPlotElements) {
    e = NewObject<TSurfaceElements>();
    e->SetElemNodesNumber(PlotElementNodes());
    if (fLCS) e->SetLocalSystemUnjudged(fLCS);
  }
  ApplyDrawingFlags();
  // Plain colours come first because ColorPlotElements then overrides them for the patches of the
  // array; fPlotElems, when present, keeps the plain ones.
  ApplyPlainColours();
  ColorPlotElements(fBasisSpaceState);
}

void TFCR::ApplyDrawingFlags() {
  // Hands the region's flags to its elements, so it has to be called after one of these fields
  // changes and after new elements are made. The vectored flag is not among them; SetVectored
  // passes that to fPlotElems alone.
  ForEachElement([this](TSurfaceElements& e) {
    e.SetAlpha(fAlpha);
    e.SetAlphaEnabled(true);
    e.SetPointed(fPointed);
    e.SetLined(fLined);
    e.SetFilled(fFilled);
    e.SetSelected(fSelected);
    e.SetFocused(fFocused);
  });
}

void TFCR::ApplyPlainColours() {
  ForEachElement([this](TSurfaceElements& e) {
    e.SetFColor(fColor);
    e.SetLColor(fColor);
    e.SetPColor(fColor);
    e.SetFocusedColor(FocusedRed);
  });
}

void TFCR::ColorPlotElements(TBasisSpaceState state) {
  if (fAdvancedPlotElements.empty()) return;
  TRGB colourA{}, colourB{};
  TIntSet setA, setB;
  GetStateColoring(state, colourA, colourB, setA, setB);
  for (std::size_t i = 0; i < fAdvancedPlotElements.size(); ++i) {
    TSurfaceElements* e = fAdvancedPlotElements[i];
    if (!e) continue;
    const int n = static_cast<int>(i);
    // Set A is asked first and wins if a patch is in both sets; a patch in neither gets the
    // region's own colour. The sets hold zero-based patch positions, so they depend on the order
    // in which the shape builds its patches.
    const TRGB& c = setA.Includes(n) ? colourA : setB.Includes(n) ? colourB : fColor;
    e->SetFColor(c);
    e->SetLColor(c);
    e->SetPColor(c);
    e->SetFocusedColor(FocusedRed);
  }
}

// Replaces all drawing by patches built from the present extents. Patches with nodes that are not
// numbers are emptied at the end, so they are neither drawn nor written to a file as broken
// meshes.
void TFCR::RebuildPlot() {
  CreatePlotElements();
  BuildPlotPatches();
  for (TSurfaceElements* e : fAdvancedPlotElements)
    if (e && !Drawable(*e)) e->Clear();
}

void TFCR::CalculateExtents() {
  // Without a target the last extents stay valid, which matters for a region read from a file
  // whose solid has not been found yet.
  if (!fTarget) return;
  if (fTarget->SurfaceNumber() == 0) {
    fLMin = fLMax = ZeroVector;
    return;
  }
  TBaseSurface* first = fTarget->Surfaces(0);
  // The bounds start at a point of the target and not at zero. With a first centre at 3 and nodes
  // at 2 and 5 in some component they become 2 to 5, where a start at zero would have given 0 to
  // 5.
  fLMin = first ? ToLocal(first->Center()) : ZeroVector;
  fLMax = fLMin;
  for (int i = 0; i < fTarget->SurfaceNumber(); ++i) {
    TBaseSurface* surface = fTarget->Surfaces(i);
    if (!surface) continue;
    TVectorArray nodes = surface->GeometryNodes();
    // Nodes are converted before the comparison, so the bounds are extremes of the local
    // coordinates, for example the smallest and largest mu, and not a global box turned into local
    // axes. They rest on the nodes of the surfaces, so a finer mesh can widen them.
    for (TVector& node : nodes) node = ToLocal(node);
    ExtendBoundsByVectors(nodes, fLMin, fLMax);
  }
}

// The extents come first because the shapes place their patches by fLMin and fLMax.
void TFCR::Rebuild() {
  CalculateExtents();
  RebuildPlot();
}

void TFCR::AssignTranslation(const TVector& v) {
  TFictitiousRegion::AssignTranslation(v);
  // Gives the moved system to the present elements again. With a target the following Refresh
  // replaces them anyway; without one it does nothing, and this step is what carries the drawing
  // along.
  if (fLCS) ForEachElement([this](TSurfaceElements& e) { e.SetLocalSystemUnjudged(fLCS); });
  Refresh();
}

void TFCR::AssignRotation(const TVector& v) {
  TFictitiousRegion::AssignRotation(v);
  if (fLCS) ForEachElement([this](TSurfaceElements& e) { e.SetLocalSystemUnjudged(fLCS); });
  Refresh();
}

// Stores the flag and passes all flags on. Elements made later receive it as well, since
// CreatePlotElements reads the same fields.
void TFCR::SetSelected(bool value) {
  fSelected = value;
  ApplyDrawingFlags();
}
void TFCR::SetFilled(bool value) {
  fFilled = value;
  ApplyDrawingFlags();
}
void TFCR::SetLined(bool value) {
  fLined = value;
  ApplyDrawingFlags();
}
void TFCR::SetPointed(bool value) {
  fPointed = value;
  ApplyDrawingFlags();
}
void TFCR::SetAlpha(float value) {
  // The range is the one declared for the property in the class table below, so the setter and the
  // table cannot disagree.
  RequireDeclared(*this, "Alpha", value);
  fAlpha = value;
  ApplyDrawingFlags();
}
void TFCR::SetVectored(bool value) {
  fVectored = value;
  if (fPlotElems) fPlotElems->SetVectored(value);
}

// Marks the elements without drawing anything, where the base version also draws the outline and
// replots the picture.
void TFCR::SetFocused(bool value) {
  if (value == fFocused) return;
  fFocused = value;
  SetElementFocused(value, fPlotElems);
  for (TSurfaceElements* e : fAdvancedPlotElements) SetElementFocused(value, e);
}

void TFCR::SetElementFocused(bool focused, TSurfaceElements* element) {
  if (!element) return;
  // The element changes its focus while only its edges are switched on, so whatever it draws in
  // doing so is the outline and not the filled patch.
  WithFocusFlags(*element, [&] { element->SetFocused(focused); });
}

// The axes of the local system are drawn before the patches, which are half transparent by default
// and blend with what is already there.
void TFCR::Plot() {
  if (fShowLocalSystem) PlotLocalSystem();
  ForEachElement([](TSurfaceElements& e) {
    if (Drawable(e)) e.Plot();
  });
}

void TFCR::PlotFocused() {
  ForEachElement([](TSurfaceElements& e) {
    if (Drawable(e)) WithFocusFlags(e, [&] { e.PlotFocused(); });
  });
}

void TFCR::Show() {
  ForEachElement([](TSurfaceElements& e) { e.Show(); });
}

void TFCR::Hide() {
  ForEachElement([](TSurfaceElements& e) {
    // The element is made opaque while it is hidden, and the alpha of that element is put back
    // afterwards, also when hiding raises.
    const float alpha = e.Alpha();
    e.SetAlpha(1.0f);
    try {
      e.Hide();
    } catch (...) {
      e.SetAlpha(alpha);
      throw;
    }
    e.SetAlpha(alpha);
  });
}

TBoundingBox TFCR::CalculateBoundingBox() const {
  // Starts from the undefined box, which is also the result when no patch can be drawn; callers
  // have to expect it for a region that has not been built.
  TBoundingBox box = UndefinedBoundingBox;
  ForEachElement([&](const TSurfaceElements& e) {
    if (Drawable(e)) box = box + e.CalculateBoundingBox();
  });
  return box;
}

// --- quantity functions ---

TIsotropicSolid* TFCR::IsotropicMaterial() const {
  auto* solid = AsClass<TIsotropicSolid>(fMaterial);
  if (!solid) throw EFCRMaterialError("Invalid type: the region's material is not an isotropic solid");
  return solid;
}

bool TFCR::AssignMaterial(TBaseMaterial* mat) {
  // Unlike the base version, a material of another class is refused and the present one kept. The
  // quantity functions cast the material to an isotropic solid and would raise later.
  if (!AsClass<TIsotropicSolid>(mat)) return false;
  fMaterial = mat;
  return true;
}

// Here findex is the first position to write in the row, and the result is the number of
// functions. A physics without function data counts as having none.
int TFCR::TemperatureFunctions(int findex, const TVector& local, TArray& functions) {
  return fTFuncData ? ScalarBasisValues(*fTFuncData, findex, local, functions) : 0;
}

int TFCR::GradientFunctions(int findex, const TVector& local, TVectorArray& functions) {
  return fTFuncData ? ScalarBasisGradients(*fTFuncData, findex, local, functions) : 0;
}

int TFCR::HeatFlowFunctions(int findex, const TVector& local, TVectorArray& functions) {
  // Heat flow is minus the conductivity times the gradient, by Fourier's law. The gradients are
  // written into the caller's row and scaled there, from findex on, so entries before it are not
  // touched. The material is asked for first and raises if it is unsuitable, even when there are
  // no functions.
  const TFloat k = IsotropicMaterial()->K();
  const int d = GradientFunctions(findex, local, functions);
  for (int i = 0; i < d; ++i) ScaleVector(-k, functions[findex + i]);
  return d;
}

int TFCR::ElectricPotentialFunctions(int findex, const TVector& local, TArray& functions) {
  return fEFuncData ? ScalarBasisValues(*fEFuncData, findex, local, functions) : 0;
}

// The field is minus the gradient of the potential. No material is involved, so this works on a
// region that has none, in contrast to the displacement and charge below.
int TFCR::ElectricFieldFunctions(int findex, const TVector& local, TVectorArray& functions) {
  if (!fEFuncData) return 0;
  const int d = ScalarBasisGradients(*fEFuncData, findex, local, functions);
  for (int i = 0; i < d; ++i) ScaleVector(-1, functions[findex + i]);
  return d;
}

int TFCR::ElectricDisplacementFunctions(int findex, const TVector& local, TVectorArray& functions) {
  // Permittivity times field, formed as the gradient scaled by -epsilon: with epsilon 2 a gradient
  // of (1, 0, 0) becomes (-2, 0, 0).
  const TFloat epsilon = IsotropicMaterial()->Epsilon();
  if (!fEFuncData) return 0;
  const int d = ScalarBasisGradients(*fEFuncData, findex, local, functions);
  for (int i = 0; i < d; ++i) ScaleVector(-epsilon, functions[findex + i]);
  return d;
}

int TFCR::ElectricChargeFunctions(int findex, const TVector& local, const TVector& plane, TArray& functions) {
  const TFloat epsilon = IsotropicMaterial()->Epsilon();
  if (!fEFuncData) return 0;
  // All EN + 1 gradients from position 0, whatever findex the caller fills.
  TVectorArray gradients(ScratchLength({}), ZeroVector);
  // The count is limited to the scratch length before it serves as a loop bound, so the loop
  // cannot read past the gradients.
  const int d = std::min(ScalarBasisGradients(*fEFuncData, 0, local, gradients), int(gradients.size()));
  EnsureLength(static_cast<std::size_t>(findex + std::max(d, 0)), functions);
  // Epsilon is folded into the normal once, which leaves a single scalar product for each
  // function. Both factors are in local components at the same point.
  const TVector n = ScaledVector(plane, epsilon);
  for (int i = 0; i < d; ++i) functions[findex + i] = ScalarProduct(gradients[i], n);
  return d;
}

int TFCR::DisplacementFunctions(int findex, const TVector& local, TVectorArray& functions) {
  return fUFuncData ? DisplacementBasisValues(*fUFuncData, findex, local, functions) : 0;
}

int TFCR::StrainFunctions(int findex, const TVector& local, TTenzorArray& functions) {
  return fUFuncData ? StrainBasisValues(*fUFuncData, findex, local, functions) : 0;
}

int TFCR::StressFunctions(int findex, const TVector& local, TTenzorArray& functions) {
  return fUFuncData ? StressBasisValues(*fUFuncData, findex, local, functions) : 0;
}

int TFCR::StressBasisValues(const TFCRFunctionData& data, int findex, const TVector& local, TTenzorArray& values) {
  // The strains are written into the caller's row and replaced one by one by the stresses that the
  // material gives for them. A shape therefore supplies strains only and gets its stresses from
  // here.
  const TIsotropicSolid* material = IsotropicMaterial();
  const int d = StrainBasisValues(data, findex, local, values);
  for (int i = 0; i < d; ++i) values[findex + i] = material->Stresses(values[findex + i]);
  return d;
}

// Shape operations a shape may leave out: no values, no texts, no states.
int TFCR::ScalarBasisValues(const TFCRFunctionData&, int, const TVector&, TArray&) { return 0; }
int TFCR::ScalarBasisGradients(const TFCRFunctionData&, int, const TVector&, TVectorArray&) { return 0; }
int TFCR::DisplacementBasisValues(const TFCRFunctionData&, int, const TVector&, TVectorArray&) { return 0; }
int TFCR::StrainBasisValues(const TFCRFunctionData&, int, const TVector&, TTenzorArray&) { return 0; }
std::string TFCR::TEFamilyText(bool, int) { return {}; }
TFCRFunctionClass TFCR::TEFamilyClass(bool, int) { return {}; }
TStateSet TFCR::SpaceStatesOfClass(const TFCRFunctionClass&) { return 0; }
TStringArray TFCR::TEFunctionList(const std::string&, int, const TFCRFunctionData&, const TFamilyText&) {
  return {};
}
std::string TFCR::UFamilyText(bool, int) { return {}; }
TFCRFunctionClass TFCR::UFamilyClass(bool, int) { return {}; }
TStringArray TFCR::UFunctionList(const std::string&, int, const TFCRFunctionData&, const TFamilyText&) {
  return {};
}
int TFCR::TEFunctionIndex(int, const TFCRFunctionData&, TFunctionIndex&) { return 0; }
int TFCR::UFunctionIndex(int, const TFCRFunctionData&, TFunctionIndex&) { return 0; }

// The short name of one family: a prefix for the physics and the shape's text. Heat and
// electrostatics share the same families, so the prefix is what tells their names apart.
std::string TFCR::TFunctionStr(bool periodic, int n) { return "t" + TEFamilyText(periodic, n); }
std::string TFCR::EFunctionStr(bool periodic, int n) { return "ep" + TEFamilyText(periodic, n); }
std::string TFCR::UFunctionStr(bool periodic, int n) { return "u" + UFamilyText(periodic, n); }

// --- function data ---

void TFCR::SetFixedData(TFCRFunctionData*& data, std::uint64_t nonPeriodic, std::uint64_t periodic) {
  // Replaces the data through the reference, so the region's field itself points to the new
  // object. Bit n of a mask selects family n: 0x60 is 64 + 32 and so selects families 5 and 6.
  Free(data);
  data = TFCRFunctionData::New(TFCRFunctionNumbers::FromBits(nonPeriodic), TFCRFunctionNumbers::FromBits(periodic));
}

// Heat and electrostatics use the same kind of scalar basis, so one shape method makes both. Each
// physics still gets its own object, and their selections and harmonics change independently.
void TFCR::CreateTFunctionData() { CreateTEFunctionData(fTFuncData); }
void TFCR::CreateEFunctionData() { CreateTEFunctionData(fEFuncData); }

void TFCR::CreateFunctionData() {
  CreateTFunctionData();
  CreateEFunctionData();
  CreateUFunctionData();
}

void TFCR::FreeFunctionData() {
  FreeAndNil(fTFuncData);
  FreeAndNil(fEFuncData);
  FreeAndNil(fUFuncData);
}

// The pointer is borrowed from the region and is null for a physics that the shape does not offer;
// callers test it before use.
TFCRFunctionData* TFCR::FunctionData(TFCRPhysics physics) const {
  switch (physics) {
    case fpT: return fTFuncData;
    case fpE: return fEFuncData;
    default: return fUFuncData;
  }
}

// last goes in as the present last index and comes out as the one that the changed selection
// gives. Without data it stays as it was.
void TFCR::RefitTBasis(int& last) {
  if (fTFuncData) RefitTEHarmonics(*fTFuncData, last);
}
void TFCR::RefitEBasis(int& last) {
  if (fEFuncData) RefitTEHarmonics(*fEFuncData, last);
}
void TFCR::RefitUBasis(int& last) {
  if (fUFuncData) RefitUHarmonics(*fUFuncData, last);
}

// The last index counts from 0, so the basis has one function more than its number says; with fTN
// = 7 the index lists 8 functions.
void TFCR::TSolutionIndex(TFunctionIndex& index) {
  if (fTFuncData) TEFunctionIndex(fTN + 1, *fTFuncData, index);
}
void TFCR::ESolutionIndex(TFunctionIndex& index) {
  if (fEFuncData) TEFunctionIndex(fEN + 1, *fEFuncData, index);
}
void TFCR::USolutionIndex(TFunctionIndex& index) {
  if (fUFuncData) UFunctionIndex(fUN + 1, *fUFuncData, index);
}

TFictitiousRegion::TBasisArrays TFCR::Arrays(TFCRPhysics physics) {
  switch (physics) {
    case fpT: return TArrays();
    case fpE: return EArrays();
    default: return UArrays();
  }
}

void TFCR::SolutionIndex(TFCRPhysics physics, TFunctionIndex& index) {
  // Describes the basis as it stands now. It is read from the function data and the count, so it
  // has to be taken before either changes if the old arrangement is needed later.
  index.Clear();
  switch (physics) {
    case fpT: TSolutionIndex(index); break;
    case fpE: ESolutionIndex(index); break;
    default: USolutionIndex(index); break;
  }
}

void TFCR::FunctionIndex(TFCRPhysics physics, int count, TFunctionIndex& index) {
  // The same listing for a count given by the caller, used once the data have been changed and the
  // new count is known.
  index.Clear();
  const TFCRFunctionData* data = FunctionData(physics);
  if (!data) return;
  if (physics == fpU)
    UFunctionIndex(count, *data, index);
  else
    TEFunctionIndex(count, *data, index);
}

void TFCR::HarmonicsForCount(TFCRPhysics physics, int requested, int& actual) {
  switch (physics) {
    case fpT: THarmonicsForCount(requested, actual); break;
    case fpE: EHarmonicsForCount(requested, actual); break;
    default: UHarmonicsForCount(requested, actual); break;
  }
}

void TFCR::RefitBasis(TFCRPhysics physics, int& last) {
  switch (physics) {
    case fpT: RefitTBasis(last); break;
    case fpE: RefitEBasis(last); break;
    default: RefitUBasis(last); break;
  }
}

std::string TFCR::FunctionStr(TFCRPhysics physics, bool periodic, int n) {
  switch (physics) {
    case fpT: return TFunctionStr(periodic, n);
    case fpE: return EFunctionStr(periodic, n);
    default: return UFunctionStr(periodic, n);
  }
}

void TFCR::RemapArrays(const TFunctionIndex& oldIndex, const TArray& oldCoeffs, const TArray& oldScales,
                       const TFunctionIndex& newIndex, TArray& coeffs, TArray& scales) {
  // A function is identified by its family, its two index numbers and whether it is periodic.
  // Positions cannot serve, because a new harmonic limit or selection shifts the functions that
  // follow.
  std::map<std::tuple<int, int, int, bool>, std::size_t> old;
  for (std::size_t i = 0; i < oldIndex.Families.size(); ++i)
    old.emplace(std::make_tuple(oldIndex.Families[i], oldIndex.First[i], oldIndex.Second[i],
                                bool(oldIndex.Periodic[i])),
                i);
  // A function that also stood in the old basis takes its coefficient and scale along: if it moves
  // from position 7 to 9, entry 9 receives old entry 7. A new one starts at coefficient 0 and
  // scale 1. Both output arrays must have the same length, as the loop is bounded by coeffs.
  for (std::size_t j = 0; j < coeffs.size() && j < newIndex.Families.size(); ++j) {
    coeffs[j] = 0.0;
    scales[j] = 1.0;
    auto it = old.find(std::make_tuple(newIndex.Families[j], newIndex.First[j], newIndex.Second[j],
                                       bool(newIndex.Periodic[j])));
    if (it == old.end()) continue;
    if (it->second < oldCoeffs.size()) coeffs[j] = oldCoeffs[it->second];
    if (it->second < oldScales.size()) scales[j] = oldScales[it->second];
  }
}

void TFCR::CheckHarmonicsReached(int requested, int actual, int highest) {
  // Falling short is an error only when the harmonic numbers have reached their limit. A selection
  // that for another reason cannot supply the requested functions is allowed to end with fewer.
  if (actual >= requested || highest < MaxFCRHarmonic) return;
  throw ERangeError("the last index " + std::to_string(requested) + " needs harmonic numbers above " +
                    std::to_string(MaxFCRHarmonic) + ", the largest a basis may have.");
}

void TFCR::CountFunctions(TFCRPhysics physics, int N, const char* property) {
  // Sets the count for one physics and keeps the values of the functions that remain. The old
  // index and arrays are copied first, because HarmonicsForCount changes the harmonics from which
  // the index is drawn.
  TFunctionIndex oldIndex, newIndex;
  SolutionIndex(physics, oldIndex);
  TBasisArrays arrays = Arrays(physics);
  const TArray oldCoeffs = arrays.Coeffs, oldScales = arrays.Scales;
  int actual = -1;
  try {
    HarmonicsForCount(physics, N, actual);
  } catch (const ERangeError& e) {
    // The harmonic numbers stop short of the count: the refusal names the row and the region.
    throw ERangeError(Quoted(property) + " of " + Quoted(fName) + " is refused: " + e.what());
  }
  // The count reached can differ from the request, since functions come in whole harmonic levels:
  // if the level that holds index 5 ends at 7, a request for 5 gives 7 and arrays of 8 entries.
  arrays.N = std::max(actual, -1);
  FunctionIndex(physics, arrays.N + 1, newIndex);
  arrays.Coeffs.assign(static_cast<std::size_t>(arrays.N + 1), 0.0);
  arrays.Scales.assign(static_cast<std::size_t>(arrays.N + 1), 1.0);
  RemapArrays(oldIndex, oldCoeffs, oldScales, newIndex, arrays.Coeffs, arrays.Scales);
}

std::optional<int> TFCR::TakenCount(TFCRPhysics physics, int N, bool judged) {
  const char* property = physics == fpT ? "TN" : physics == fpE ? "EN" : "UN";
  // Tries a count and reports the last index it would give, or nothing when it is refused. The
  // region is put back in both cases. With judged set the trial goes through ChangeBasis and its
  // checks; otherwise only the harmonic limit can refuse it.
  TBasisSnapshot before(*this);
  std::optional<int> taken;
  try {
    if (judged)
      ChangeBasis(property, [&] { CountFunctions(physics, N, property); }, nullptr, 1u << physics);
    else
      CountFunctions(physics, N, property);
    // Has to be read while the trial is still in force, because Restore brings the old count back.
    taken = Arrays(physics).N;
  } catch (const ERangeError&) {
    // Refused: the snapshot puts everything back.
  }
  before.Restore();
  return taken;
}

std::string TFCR::LargestCountText(TFCRPhysics physics, const char* property, std::int64_t refused) {
  const TFCRFunctionData* data = FunctionData(physics);
  if (!data) return {};
  // Counts are taken by whole harmonic levels and a higher level holds every function of a lower
  // one, so that what a count breaks only grows with it: every request up to the largest taken gives
  // a level that is taken. Requests are judged from what the region holds upwards, so that the dear
  // judgement of the values over the region (proportional to the count) is paid mostly near the
  // count found; the harmonic numbers' limit, which costs nothing to judge, bounds the search first.
  std::int64_t good = std::max(Arrays(physics).N, data->NonPeriodic());
  // From here on good is a request that is taken and bad one that is not, so the answer lies
  // between them. bad starts at the refused request, or just above the largest index of any basis
  // if that is smaller.
  std::int64_t bad = std::min<std::int64_t>(refused, std::int64_t(MaxFCRLastIndex) + 1);
  // When even the present count cannot be taken again there is no starting point, and the message
  // goes without a suggestion.
  if (good >= bad || !TakenCount(physics, static_cast<int>(good), false)) return {};
  // A judgement costs in proportion to the count: a request is judged by its level, each level once.
  std::map<int, std::optional<int>> levels;
  const auto taken = [&](std::int64_t request, bool judged) -> std::optional<int> {
    // The unjudged trial is cheap and finds the level of the request. The costly verdict is kept
    // under that level, so two requests that end at the same last index are judged once.
    const std::optional<int> level = TakenCount(physics, static_cast<int>(request), false);
    if (!judged || !level) return level;
    const auto known = levels.find(*level);
    if (known != levels.end()) return known->second;
    return levels[*level] = TakenCount(physics, static_cast<int>(request), true);
  };
  const auto search = [&](bool judged) -> std::optional<int> {
    std::optional<int> largest = taken(good, judged);
    if (!largest) return largest;
    // Doubling steps upwards: from 10, with levels ending exactly at each request, the trials are
    // 11, 13 and 17. The search stops at the first refusal, which becomes the new bad, or next to
    // the old one.
    for (std::int64_t step = 1; good < bad - 1; step *= 2) {
      const std::int64_t next = std::min(good + step, bad - 1);
      const std::optional<int> level = taken(next, judged);
      if (!level) {
        bad = next;
        break;
      }
      // Every request up to the level's count gives that level.
      good = std::max<std::int64_t>(next, *level);
      largest = level;
    }
    // A judgement that refuses ends at the first value it finds not finite, while one that takes
    // the count judges the whole region: below the first count refused, requests are tried from it
    // downwards in doubling steps, so that most judgements are refusals, before the bisection.
    for (std::int64_t step = std::max<std::int64_t>(1, (bad - good) / 64); judged && bad - good > 1; step *= 2) {
      const std::int64_t next = std::max(bad - step, good + 1);
      if (const std::optional<int> level = taken(next, judged)) {
        good = std::max<std::int64_t>(next, *level);
        largest = level;
        break;
      }
      bad = next;
    }
    // Plain bisection until the two are neighbours. Each success may lift good further than the
    // middle, up to the end of the level found, which saves trials inside that level.
    while (bad - good > 1) {
      const std::int64_t middle = good + (bad - good) / 2;
      if (const std::optional<int> level = taken(middle, judged)) {
        good = std::max<std::int64_t>(middle, *level);
        largest = level;
      } else {
        bad = middle;
      }
    }
    return largest;
  };
  const std::int64_t from = good;
  // This pass is run for its effect on bad, which the lambda changes by reference; its result is
  // not used. good is then put back so that the judged pass begins at the count the region holds.
  search(false);
  // Now bad is the first request the harmonic numbers cannot meet: the values decide below it.
  good = from;
  const std::optional<int> largest = search(true);
  // No suggestion is made when nothing could be taken or when the count found is no smaller than
  // the refused one, since it would not help the user.
  if (!largest || *largest >= refused) return {};
  return " With the functions selected, the largest " + Quoted(property) + " of " + Quoted(fName) + " is " +
         std::to_string(*largest) + ".";
}

void TFCR::ChangeFunctionCount(TFCRPhysics physics, int N) {
  const char* property = physics == fpT ? "TN" : physics == fpE ? "EN" : "UN";
  TFCRFunctionData* data = FunctionData(physics);
  if (!data) {
    // Without function data there is no basis to fit, so only the general limit is checked and the
    // count is left alone.
    CheckRequestedLastIndex(N, property);
    return;
  }
  // A request below the number of nonperiodic functions is raised to it instead of refused. That
  // is why a reset, which asks for 0, ends with those functions in place.
  if (N < data->NonPeriodic()) N = data->NonPeriodic();
  try {
    // The largest of any basis is more than the selection reaches: the count it can be is named below.
    if (N > MaxFCRLastIndex)
      throw ERangeError(Quoted(property) + " of " + Quoted(fName) + " is refused: the last index " + std::to_string(N) +
                        " is more than a basis holds.");
    ChangeBasis(property, [&] { CountFunctions(physics, N, property); }, nullptr, 1u << physics);
  } catch (const ERangeError& e) {
    // What the request broke, then the count to type instead.
    throw ERangeError(e.what() + LargestCountText(physics, property, N));
  }
}

void TFCR::RefitAfter(TFCRPhysics physics, const std::string& property,
                      const std::function<void(TFCRFunctionData&)>& change) {
  TFCRFunctionData* data = FunctionData(physics);
  if (!data) return;
  // Changes the function data by the given callback and fits the basis to it as one change. The
  // count is not fixed here but follows from the refit, while values are carried over by function
  // as in CountFunctions.
  ChangeBasis(
      property,
      [&] {
        TFunctionIndex oldIndex, newIndex;
        SolutionIndex(physics, oldIndex);
        TBasisArrays arrays = Arrays(physics);
        const TArray oldCoeffs = arrays.Coeffs, oldScales = arrays.Scales;
        // The old index is complete at this point. Taken after the change, it would describe the
        // new selection and pair the old coefficients with the wrong functions.
        change(*data);
        int last = arrays.N;
        RefitBasis(physics, last);
        arrays.N = std::max(last, -1);
        FunctionIndex(physics, arrays.N + 1, newIndex);
        arrays.Coeffs.assign(static_cast<std::size_t>(arrays.N + 1), 0.0);
        arrays.Scales.assign(static_cast<std::size_t>(arrays.N + 1), 1.0);
        RemapArrays(oldIndex, oldCoeffs, oldScales, newIndex, arrays.Coeffs, arrays.Scales);
      },
      nullptr, 1u << physics);
}

void TFCR::ChangeFunctionSelection(TFCRPhysics physics, bool periodic, TFCRFunctionNumbers numbers) {
  // The enumerator indexes the text, so fpT, fpE and fpU must stay 0, 1 and 2; the masks built
  // with 1u << physics share this order. The name formed, such as EPeriodicFunctions, is that of
  // the published property.
  RefitAfter(physics, std::string(1, "TEU"[physics]) + (periodic ? "PeriodicFunctions" : "NonperiodicFunctions"),
             [&](TFCRFunctionData& data) {
    if (periodic)
      data.SetPeriodicNumbers(numbers);
    else
      data.SetNonPeriodicNumbers(numbers);
  });
}

// In a canonical region a count always goes through the function data, in place of the plain
// resizing of the base class.
void TFCR::SetTN(int N) { ChangeFunctionCount(fpT, N); }
void TFCR::SetEN(int N) { ChangeFunctionCount(fpE, N); }
void TFCR::SetUN(int N) { ChangeFunctionCount(fpU, N); }

// A physics without function data is reported as an empty selection, the same as one with all
// families switched off.
TFCRFunctionNumbers TFCR::NPFunctions(TFCRPhysics physics) const {
  const TFCRFunctionData* data = FunctionData(physics);
  return data ? data->NonPeriodicNumbers() : TFCRFunctionNumbers();
}

TFCRFunctionNumbers TFCR::PFunctions(TFCRPhysics physics) const {
  const TFCRFunctionData* data = FunctionData(physics);
  return data ? data->PeriodicNumbers() : TFCRFunctionNumbers();
}

void TFCR::SetNPFunctions(TFCRPhysics physics, TFCRFunctionNumbers numbers) {
  ChangeFunctionSelection(physics, false, numbers);
}

void TFCR::SetPFunctions(TFCRPhysics physics, TFCRFunctionNumbers numbers) {
  ChangeFunctionSelection(physics, true, numbers);
}

void TFCR::GetFunctionsInfo(bool periodic, const TFamilyText& getstr, TFCRFunctionNumbers fixed,
                            TFCRFunctionNumbers included, TStringArray& functions, TIntArray& indexes,
                            TBoolArray& sel) {
  // Lists the families that the shape offers, in rising order, and marks those selected. With 5
  // and 6 offered and 6 selected, indexes become 5, 6 and sel false, true. The three rows are
  // appended to in step and have to stay parallel.
  for (int n = 0; n <= MaxFCRFunctionNumber; ++n) {
    if (!fixed.Contains(TFCRFunctionNumber(n))) continue;
    functions.push_back(getstr(periodic, n));
    indexes.push_back(n);
    sel.push_back(included.Contains(TFCRFunctionNumber(n)));
  }
}

// The wrapper is a new object that the caller frees, and null when the physics has no function
// data. It is a snapshot: the selection changes only when it is passed to the setter.
TFCRBasisWrapper* TFCR::NonperiodicFunctions(TFCRPhysics physics) {
  const TFCRFunctionData* data = FunctionData(physics);
  if (!data) return nullptr;
  auto* w = NewObject<TFCRSelectionWrapper>();
  GetFunctionsInfo(
      false, [&](bool p, int n) { return FunctionStr(physics, p, n); }, data->NonPeriodicFixedNumbers(),
      data->NonPeriodicNumbers(), w->Functions, w->Indexes, w->Selection);
  return w;
}

TFCRBasisWrapper* TFCR::PeriodicFunctions(TFCRPhysics physics) {
  const TFCRFunctionData* data = FunctionData(physics);
  if (!data) return nullptr;
  auto* w = NewObject<TFCRSelectionWrapper>();
  GetFunctionsInfo(
      true, [&](bool p, int n) { return FunctionStr(physics, p, n); }, data->PeriodicFixedNumbers(),
      data->PeriodicNumbers(), w->Functions, w->Indexes, w->Selection);
  return w;
}

void TFCR::SetNonperiodicFunctions(TFCRPhysics physics, TFCRBasisWrapper* w) {
  if (w) SetNPFunctions(physics, w->Value());
}

void TFCR::SetPeriodicFunctions(TFCRPhysics physics, TFCRBasisWrapper* w) {
  if (w) SetPFunctions(physics, w->Value());
}

// --- states ---

void TFCR::SetBasisSpaceState(TBasisSpaceState state) {
  if (!StateAllowed(state, AllowedSpaceStates()))
    throw ERangeError(StateRefusalText("BasisSpaceState", BasisSpaceStateCaptions(), state, fName, TypeName()));
  // Going back to the 3D state selects every family again, at the harmonic numbers the others reached.
  const TBasisSpaceState old = fBasisSpaceState;
  // The state is stored before the plot is rebuilt, because CreatePlotElements colours the new
  // patches by the stored state. The basis comes last and may be refused, in which case the second
  // callback puts the old state back.
  KeepingDrawing([&] {
    ChangeBasis(
        "BasisSpaceState",
        [&] {
          fBasisSpaceState = state;
          RebuildPlot();
          ColorPlotElements(state);
          ApplySpaceStateToBasis(state);
        },
        [&] { fBasisSpaceState = old; });
  });
}

void TFCR::SetBasisTimeState(TBasisTimeState state) {
  if (!StateAllowed(state, AllowedTimeStates()))
    throw ERangeError(StateRefusalText("BasisTimeState", BasisTimeStateCaptions(), state, fName, TypeName()));
  // The time state alters neither the families nor the count, so the drawing is rebuilt and the
  // coefficients stay.
  fBasisTimeState = state;
  RebuildPlot();
}

void TFCR::FilterNumbersByState(TBasisSpaceState state, TFCRFunctionNumbers fixed, bool periodic,
                                const TFamilyClassGetter& classOf, const TStatesOfClass& statesOf,
                                TFCRFunctionNumbers& numbers) {
  // Starts from an empty set and considers only families that the shape offers, so the result
  // cannot name one the basis lacks. A family passes when the states of its class include the
  // given one.
  numbers = TFCRFunctionNumbers();
  for (int n = 0; n <= MaxFCRFunctionNumber; ++n) {
    if (!fixed.Contains(TFCRFunctionNumber(n))) continue;
    if (StateAllowed(state, statesOf(classOf(periodic, n)))) numbers.Include(TFCRFunctionNumber(n));
  }
}

void TFCR::FilterFunctionDataByState(TBasisSpaceState state, const TFCRFunctionData& data,
                                     const TFamilyClassGetter& classOf, const TStatesOfClass& statesOf,
                                     TFCRFunctionNumbers& nonPeriodic, TFCRFunctionNumbers& periodic) {
  // The same test runs on both kinds, with the flag telling the shape which numbering is meant,
  // since one number may stand for different families in the two.
  FilterNumbersByState(state, data.NonPeriodicFixedNumbers(), false, classOf, statesOf, nonPeriodic);
  FilterNumbersByState(state, data.PeriodicFixedNumbers(), true, classOf, statesOf, periodic);
}

void TFCR::ApplySpaceStateToBasis(TBasisSpaceState state) {
  if (state == bss3D) {
    for (int area = paGeneral; area <= paNuclearPhysics; ++area) {
      const std::uint64_t bits = QuantitiesOfArea(static_cast<TPhysicalArea>(area)).Bits();
      // The lowest set bit names the first quantity of an area, which is enough because restoring
      // covers its whole physics: bits 1100 give quantity 2. An area without quantities is
      // skipped, as it has no lowest bit. Areas outside the three groups restore nothing.
      if (bits) RestoreBasis(static_cast<TPhysicalQuantity>(std::countr_zero(bits)));
    }
    return;
  }
  const TStatesOfClass statesOf = [this](const TFCRFunctionClass& c) { return SpaceStatesOfClass(c); };
  for (TFCRPhysics physics : {fpT, fpE, fpU}) {
    const TFCRFunctionData* data = FunctionData(physics);
    if (!data) continue;
    TFamilyClassGetter classOf;
    if (physics == fpU)
      classOf = [this](bool p, int n) { return UFamilyClass(p, n); };
    else
      classOf = [this](bool p, int n) { return TEFamilyClass(p, n); };
    TFCRFunctionNumbers allowedNP, allowedP;
    FilterFunctionDataByState(state, *data, classOf, statesOf, allowedNP, allowedP);
    // The present selection is intersected with what the state allows, so families that the user
    // had switched off stay off. Passing through the 3D state is what brings them back.
    SetNPFunctions(physics, NPFunctions(physics) * allowedNP);
    SetPFunctions(physics, PFunctions(physics) * allowedP);
  }
}

// --- restoring and optimising ---

int TFCR::RestoreFunctionData(TFCRPhysics physics) {
  const TFCRFunctionData* data = FunctionData(physics);
  if (!data) return 0;
  // Both counts are taken before the setters run, because data is the live object. The result is
  // the number of families regained, 0 if the selection was already complete. Comparing first
  // spares a refit that would change nothing.
  const int periodic = data->Periodic(), nonPeriodic = data->NonPeriodic();
  if (data->PeriodicNumbers() != data->PeriodicFixedNumbers()) SetPFunctions(physics, data->PeriodicFixedNumbers());
  if (data->NonPeriodicNumbers() != data->NonPeriodicFixedNumbers())
    SetNPFunctions(physics, data->NonPeriodicFixedNumbers());
  return (data->Periodic() - periodic) + (data->NonPeriodic() - nonPeriodic);
}

int TFCR::RestoreTBasis(int) { return RestoreFunctionData(fpT); }
int TFCR::RestoreEBasis(int) { return RestoreFunctionData(fpE); }
int TFCR::RestoreUBasis(int) { return RestoreFunctionData(fpU); }

bool TFCR::OptimizeFunctionData(TFCRPhysics physics, TFloat f, TFloat eps, const TArray& functionals,
                                std::string& report) {
  TFCRFunctionData* data = FunctionData(physics);
  if (!data) return false;
  const TPhysicalQuantity q = MainQuantity(physics);
  TFunctionIndex index;
  SolutionIndex(physics, index);
  const TFCRFunctionNumbers oldNP = data->NonPeriodicNumbers(), oldP = data->PeriodicNumbers();
  // np and p begin as the present selection and lose families below; the old sets are kept for the
  // comparison and for the report.
  TFCRFunctionNumbers np = oldNP, p = oldP;
  const TArray scales = GetScales(q), coeffs = GetSolution(q);
  // There must be exactly one functional for each function in the basis, as they are matched by
  // position. A reference of 0 allows no relative comparison, so nothing is optimised then.
  if (f == 0 || functionals.empty() || static_cast<int>(functionals.size()) != index.Count()) return false;

  auto valid = [](int family) { return family >= 0 && family <= MaxFCRFunctionNumber; };
  const int count = index.Count();
  // Assumes that the index lists the nonperiodic functions first, so that this position splits the
  // basis in two. Without periodic functions it equals count and the second part is empty.
  int firstPeriodic = 0;
  while (firstPeriodic < count && !index.Periodic[firstPeriodic]) ++firstPeriodic;
  // A functional close to f marks a function as having little effect. With f = 10 and eps = 0.01,
  // a value of 10.05 differs by about 0.005 and its family goes, while 10.5 keeps it.
  for (int i = 0; i < firstPeriodic; ++i)
    if (valid(index.Families[i]) && RelativeDifference(f, functionals[i]) <= eps)
      np.Exclude(TFCRFunctionNumber(index.Families[i]));
  for (int family = 0; family <= MaxFCRFunctionNumber; ++family) {
    if (!oldP.Contains(TFCRFunctionNumber(family))) continue;
    // A periodic family covers many harmonics and can only be dropped as a whole, so a single
    // function above eps keeps it. A selected family with no function in the present basis has
    // nothing to keep it and is dropped.
    bool keep = false;
    for (int i = firstPeriodic; i < count && !keep; ++i)
      keep = index.Families[i] == family && RelativeDifference(f, functionals[i]) > eps;
    if (!keep) p.Exclude(TFCRFunctionNumber(family));
  }
  if (np == oldNP && p == oldP) return false;

  // Collects the values of the kept functions in their old order. Dropping whole families leaves
  // the order of the others unchanged, so the shorter arrays fit the new basis position by
  // position.
  TArray newScales, newCoeffs;
  for (int i = 0; i < count; ++i) {
    const int family = index.Families[i];
    const bool kept = valid(family) && (i < firstPeriodic ? np : p).Contains(TFCRFunctionNumber(family));
    if (!kept) continue;
    if (i < static_cast<int>(scales.size())) newScales.push_back(scales[i]);
    if (i < static_cast<int>(coeffs.size())) newCoeffs.push_back(coeffs[i]);
  }
  // The selection is written directly, without the refit of the setters, and the count is then set
  // to match the values kept.
  data->SetNonPeriodicNumbers(np);
  data->SetPeriodicNumbers(p);
  switch (physics) {
    case fpT: SetTN(static_cast<int>(newCoeffs.size()) - 1); break;
    case fpE: SetEN(static_cast<int>(newCoeffs.size()) - 1); break;
    default: SetUN(static_cast<int>(newCoeffs.size()) - 1); break;
  }
  // The values are assigned after the count on purpose. CountFunctions draws its old index from
  // data that already hold the new selection, so what it carries over is paired by the new
  // arrangement; the collected arrays now replace it.
  AssignScales(q, newScales);
  int assigned = 0;
  AssignSolution(q, newCoeffs, 0, assigned);

  // Appends the excluded families by name, nonperiodic before periodic, each ended by a carriage
  // return. This point is reached only when at least one family was dropped.
  report += "Functions excluded:\r";
  for (int n = 0; n <= MaxFCRFunctionNumber; ++n)
    if ((oldNP - np).Contains(TFCRFunctionNumber(n))) report += FunctionStr(physics, false, n) + "\r";
  for (int n = 0; n <= MaxFCRFunctionNumber; ++n)
    if ((oldP - p).Contains(TFCRFunctionNumber(n))) report += FunctionStr(physics, true, n) + "\r";
  return true;
}

bool TFCR::OptimizeTBasis(TFloat f, TFloat eps, const TArray& functionals, std::string& report) {
  return OptimizeFunctionData(fpT, f, eps, functionals, report);
}
bool TFCR::OptimizeEBasis(TFloat f, TFloat eps, const TArray& functionals, std::string& report) {
  return OptimizeFunctionData(fpE, f, eps, functionals, report);
}
bool TFCR::OptimizeUBasis(TFloat f, TFloat eps, const TArray& functionals, std::string& report) {
  return OptimizeFunctionData(fpU, f, eps, functionals, report);
}

// The texts follow the present count and selection, so they line up with the coefficient array in
// Details.
TStringArray TFCR::TFunctions() {
  if (!fTFuncData) return {};
  return TEFunctionList("t", fTN + 1, *fTFuncData, [this](bool p, int n) { return TEFamilyText(p, n); });
}
TStringArray TFCR::EFunctions() {
  if (!fEFuncData) return {};
  return TEFunctionList("ep", fEN + 1, *fEFuncData, [this](bool p, int n) { return TEFamilyText(p, n); });
}
TStringArray TFCR::UFunctions() {
  if (!fUFuncData) return {};
  return UFunctionList("u", fUN + 1, *fUFuncData, [this](bool p, int n) { return UFamilyText(p, n); });
}

// --- texts and persistence ---

std::string TFCR::Information() {
  const TStringArray& spaces = BasisSpaceStateCaptions();
  const TStringArray& times = BasisTimeStateCaptions();
  // A state without a caption gives an empty text, so the description can still be built.
  auto caption = [](const TStringArray& captions, int i) {
    return i >= 0 && i < static_cast<int>(captions.size()) ? captions[i] : std::string();
  };
  return TFictitiousRegion::Information() + "\r\rLCS = " + (fLCS ? fLCS->Information() : std::string()) +
         "\r\rBasis space state = " + caption(spaces, fBasisSpaceState) + "\rBasis time  state = " +
         caption(times, fBasisTimeState) + "\r";
}

bool TFCR::LoadByNames(TUntypedDataIO& untyped) {
  // The base keys are written first. The extents and meshes go into the record too, so that a
  // region can be shown after reading while its target is still to be found.
  if (!TFictitiousRegion::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("LMin", fLMin);
  untyped.WriteNamedData("LMax", fLMax);
  TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "PlotElems", fPlotElems);
  TUntypedDataIO::TryLoadObjectNamedArray(untyped, "AdvancedPlotElements",
                                          TObjectArray(fAdvancedPlotElements.begin(), fAdvancedPlotElements.end()));
  untyped.WriteNamedData("BasisSpaceState", std::int32_t(fBasisSpaceState));
  untyped.WriteNamedData("BasisTimeState", std::int32_t(fBasisTimeState));
  TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "TFuncData", fTFuncData);
  TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "EFuncData", fEFuncData);
  TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "UFuncData", fUFuncData);
  return true;
}

namespace {

// One stored object of the expected class into field (which it replaces); an object of another
// class is freed and refused.
template <class T>
bool ReadOwnedObject(TUntypedDataIO& untyped, const TGetClassFunction& getclass, T*& field) {
  TObject* read = nullptr;
  const bool ok = TUntypedDataIO::TryReadObjectByClass(untyped, getclass, read);
  T* object = AsClass<T>(read);
  if (read && !object) {
    Free(read);
    return false;
  }
  // A read that succeeds without an object stands for a stored absence and clears the field. A
  // read that fails without one leaves the old object in place.
  if (object || ok) {
    Free(field);
    field = object;
  }
  return ok;
}

}  // namespace

bool TFCR::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TFictitiousRegion::ReadByName(dataname, untyped)) return true;
  if (dataname == "LMin") return untyped.TryReadDataByAttribute(fLMin);
  if (dataname == "LMax") return untyped.TryReadDataByAttribute(fLMax);
  if (dataname == "PlotElems") return ReadOwnedObject(untyped, FindGeomObjectClassByName, fPlotElems);
  if (dataname == "AdvancedPlotElements") {
    TObjectArray objects;
    const bool ok = TUntypedDataIO::TryReadObjectNamedArray(untyped, FindGeomObjectClassByName, objects);
    // The old patches are freed even when the read fails. Objects of another class in the list are
    // freed as well, so the number of patches may differ from PlotPatchCount until the plot is
    // rebuilt.
    for (TSurfaceElements* e : fAdvancedPlotElements) Free(e);
    fAdvancedPlotElements.clear();
    for (TObject* o : objects) {
      if (auto* e = AsClass<TSurfaceElements>(o))
        fAdvancedPlotElements.push_back(e);
      else
        Free(o);
    }
    return ok;
  }
  if (dataname == "BasisSpaceState")
    return TryReadOrdinalByAttribute(untyped, dataname, bssAxisymmetric + 1, fBasisSpaceState);
  if (dataname == "BasisTimeState") return TryReadOrdinalByAttribute(untyped, dataname, btsSteady + 1, fBasisTimeState);
  if (dataname == "TFuncData") return ReadOwnedObject(untyped, FindFunctionDataClass, fTFuncData);
  if (dataname == "EFuncData") return ReadOwnedObject(untyped, FindFunctionDataClass, fEFuncData);
  if (dataname == "UFuncData") return ReadOwnedObject(untyped, FindFunctionDataClass, fUFuncData);
  return false;
}

bool TFCR::StoredValuesWithinLimits(TUntypedDataIO& untyped) const {
  bool within = TFictitiousRegion::StoredValuesWithinLimits(untyped);
  within &= StoredValueFinite(untyped, "LMin", AllFinite(fLMin));
  within &= StoredValueFinite(untyped, "LMax", AllFinite(fLMax));
  // The meshes are drawn as stored, without being made again: their nodes must lie where a point of
  // the geometry may lie.
  const auto drawable = [&](const char* key, const TSurfaceElements* e) {
    if (!e) return true;
    // Within one mesh the check ends at the first node array that fails, while the loop over the
    // patches goes on, so one bad patch does not hide another.
    bool nodes = true;
    for (const TVectorArray* n : StoredNodeArrays(*e))
      nodes = nodes && StoredValueWithin(untyped, *n, -MaxDrawableCoordinate, MaxDrawableCoordinate, key, fName);
    return nodes;
  };
  within &= drawable("PlotElems", fPlotElems);
  for (const TSurfaceElements* e : fAdvancedPlotElements) within &= drawable("AdvancedPlotElements", e);
  for (const TFCRFunctionData* data : {fTFuncData, fEFuncData, fUFuncData}) {
    if (!data) continue;
    within &= data->StoredValuesWithinLimits(untyped);
    within &= StoredValueFinite(untyped, "XPeriods", AllFinite(data->XPeriods()));
    within &= StoredValueFinite(untyped, "TimePeriod", std::isfinite(data->TimePeriod()));
  }
  return within;
}

// Adds the drawing, state and selection properties to those of the base class. The range declared
// for Alpha is the one that SetAlpha and the reading of a stored alpha both judge by, so changing
// it here changes both. The function selections are published through wrappers that the caller
// frees; the counts of families have no setter.
VELTRA_BEGIN_CLASS(TFCR)
    .RecordKeys({"LMin", "LMax", "PlotElems", "AdvancedPlotElements", "BasisSpaceState", "BasisTimeState",
                 "TFuncData", "EFuncData", "UFuncData"})
    .Property("Pointed", &TFCR::Pointed, [](TFCR& r, bool v) { r.SetPointed(v); })
    .Property("Lined", &TFCR::Lined, [](TFCR& r, bool v) { r.SetLined(v); })
    .Property("Filled", &TFCR::Filled, [](TFCR& r, bool v) { r.SetFilled(v); })
    .Property("Alpha", &TFCR::Alpha, [](TFCR& r, float v) { r.SetAlpha(v); })
    .Range(RegionColourRange.Lo, RegionColourRange.Hi, RegionColourRange.OnRead)
    .Property("ShowLocalSystem", &TFCR::ShowLocalSystem, [](TFCR& r, bool v) { r.SetShowLocalSystem(v); })
    .Property("TNonPeriodic", &TFCR::TNonPeriodic)
    .Property("TPeriodic", &TFCR::TPeriodic)
    .Property("ENonPeriodic", &TFCR::ENonPeriodic)
    .Property("EPeriodic", &TFCR::EPeriodic)
    .Property("UNonPeriodic", &TFCR::UNonPeriodic)
    .Property("UPeriodic", &TFCR::UPeriodic)
    .Property("BasisSpaceState", &TFCR::BasisSpaceState,
              [](TFCR& r, TBasisSpaceState s) { r.SetBasisSpaceState(s); })
    .Property("BasisTimeState", &TFCR::BasisTimeState, [](TFCR& r, TBasisTimeState s) { r.SetBasisTimeState(s); })
    .Property("TNonperiodicFunctions", [](TFCR& r) { return r.NonperiodicFunctions(fpT); },
              [](TFCR& r, TFCRBasisWrapper* w) { r.SetNonperiodicFunctions(fpT, w); })
        .CallerFreesValue()
    .Property("TPeriodicFunctions", [](TFCR& r) { return r.PeriodicFunctions(fpT); },
              [](TFCR& r, TFCRBasisWrapper* w) { r.SetPeriodicFunctions(fpT, w); })
        .CallerFreesValue()
    .Property("ENonperiodicFunctions", [](TFCR& r) { return r.NonperiodicFunctions(fpE); },
              [](TFCR& r, TFCRBasisWrapper* w) { r.SetNonperiodicFunctions(fpE, w); })
        .CallerFreesValue()
    .Property("EPeriodicFunctions", [](TFCR& r) { return r.PeriodicFunctions(fpE); },
              [](TFCR& r, TFCRBasisWrapper* w) { r.SetPeriodicFunctions(fpE, w); })
        .CallerFreesValue()
    .Property("UNonperiodicFunctions", [](TFCR& r) { return r.NonperiodicFunctions(fpU); },
              [](TFCR& r, TFCRBasisWrapper* w) { r.SetNonperiodicFunctions(fpU, w); })
        .CallerFreesValue()
    .Property("UPeriodicFunctions", [](TFCR& r) { return r.PeriodicFunctions(fpU); },
              [](TFCR& r, TFCRBasisWrapper* w) { r.SetPeriodicFunctions(fpU, w); })
        .CallerFreesValue()
VELTRA_END_CLASS

TFloat TParametricFCR::GetLCSAlpha(int index) const {
  // Parameters are numbered from 1 to 3. Another index, or a system that is not parametric, gives
  // 0, a value that the setter would refuse for the first parameter.
  const auto* system = AsClass<TParametricSystem>(fLCS);
  return system && index >= 1 && index <= 3 ? system->GetParameter(index) : 0;
}

void TParametricFCR::SetLCSAlpha(int index, TFloat value) {
  auto* system = AsClass<TParametricSystem>(fLCS);
  // An index or a system that does not fit is passed over silently, before the value is judged.
  // The parameter changes the coordinates themselves, so the extents and patches have to be worked
  // out again, which the Refresh inside ChangePlacement does.
  if (!system || index < 1 || index > 3) return;
  RequireFinite(value, "LCSAlpha", fName);
  // Alpha sizes the system; the other parameters are never negative either.
  if (index == 1)
    RequirePositive(value, "LCSAlpha", fName);
  else
    RequireWithin(value, 0, std::numeric_limits<TFloat>::max(), "LCSAlpha", fName);
  ChangePlacement("LCSAlpha", [&] {
    system->SetParameter(index, value);
    Refresh();
  });
}

VELTRA_BEGIN_CLASS(TParametricFCR)
VELTRA_END_CLASS

}  // namespace veltra
