#include "FCR.h"

#include <algorithm>

#include "ArrayUtils.h"
#include "BaseWrappers.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "CoordinateSystems.Registry.h"
#include "Geometry.Solids.h"
#include "Geometry.h"
#include "Graphix.OGL.h"
#include "IO.Untyped.h"
#include "Physics.Materials.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {

std::int32_t TFictitiousRegion::fCurrentID = 0;

namespace {

enum TPhysicsGroup { pgNone = -1, pgT = 0, pgE = 1, pgU = 2 };

// Rule A: pqValue belongs to no group.
TPhysicsGroup GroupA(TPhysicalQuantity q) {
  if (q >= pqTemperature && q <= pqHeatFlow) return pgT;
  if (q >= pqElectricPotential && q <= pqElectricChargeSurfaceDensity) return pgE;
  if (q >= pqDisplacement && q <= pqForce) return pgU;
  return pgNone;
}

// Rule B: pqValue counts as temperature.
TPhysicsGroup GroupB(TPhysicalQuantity q) { return q == pqValue ? pgT : GroupA(q); }

int IndexInGroup(TPhysicalQuantity q) {
  switch (GroupA(q)) {
    case pgT: return q - pqTemperature;
    case pgE: return q - pqElectricPotential;
    case pgU: return q - pqDisplacement;
    default: return -1;
  }
}

// A row long enough for count values from first; a shorter one given by the caller grows.
template <class Row>
void EnsureLength(std::size_t length, Row& row) {
  if (row.size() < length) row.resize(length);
}

}  // namespace

TFictitiousRegion::~TFictitiousRegion() { delete fLCS; }

int TFictitiousRegion::NextID() { return fCurrentID++; }
void TFictitiousRegion::ResetCurrentID() { fCurrentID = 0; }
int TFictitiousRegion::CurrentID() { return fCurrentID; }

void TFictitiousRegion::UpdateCurrentID(const TRegionArray& objects) {
  std::int32_t next = 0;
  for (const TFictitiousRegion* r : objects)
    if (r && r->fID + 1 > next) next = r->fID + 1;
  fCurrentID = next;
}

void TFictitiousRegion::Create() {
  fColor = {1.0f, 0.4f, 0.4f};
  fName = "FictitiousRegion";
  fID = NextID();
  fQuality = rqDefault;
}

void TFictitiousRegion::Create(const TVector& aCenter, const TVector& aRotation, TBaseSolid* aTarget) {
  Create();
  AssignTranslation(aCenter);
  AssignRotation(aRotation);
  SetTarget(aTarget);
}

// --- counts, coefficients and scales ---

void TFictitiousRegion::ResizeBasis(int N, TBasisArrays arrays) {
  const int oldN = arrays.N;
  const int newN = std::max(N, -1);
  const std::size_t length = static_cast<std::size_t>(newN + 1);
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

void TFictitiousRegion::ResetTBasis() {
  fTN = -1;
  SetTN(0);
}
void TFictitiousRegion::SetTN(int N) { ResizeBasis(N, TArrays()); }
void TFictitiousRegion::ResetEBasis() {
  fEN = -1;
  SetEN(0);
}
void TFictitiousRegion::SetEN(int N) { ResizeBasis(N, EArrays()); }
void TFictitiousRegion::ResetUBasis() {
  fUN = -1;
  SetUN(0);
}
void TFictitiousRegion::SetUN(int N) { ResizeBasis(N, UArrays()); }
void TFictitiousRegion::ResetBasis() {
  ResetTBasis();
  ResetEBasis();
  ResetUBasis();
}

bool TFictitiousRegion::AssignCoefficients(int count, const TArray& data, int findex, TArray& coeffs,
                                           int& assigned) {
  assigned = 0;
  if (findex < 0 || count < 0 || static_cast<std::int64_t>(data.size()) < std::int64_t(findex) + count)
    return false;
  coeffs.assign(data.begin() + findex, data.begin() + findex + count);
  assigned = count;
  return true;
}

bool TFictitiousRegion::AssignScaleArray(const TArray& data, TArray& scales) {
  if (scales.size() < data.size()) return false;
  std::copy(data.begin(), data.end(), scales.begin());
  return true;
}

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

void TFictitiousRegion::SetTCoefficients(const TArray& data) {
  int assigned = 0;
  AssignTCoefficients(data, 0, assigned);
}
void TFictitiousRegion::SetECoefficients(const TArray& data) {
  int assigned = 0;
  AssignECoefficients(data, 0, assigned);
}
void TFictitiousRegion::SetUCoefficients(const TArray& data) {
  int assigned = 0;
  AssignUCoefficients(data, 0, assigned);
}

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
  if (system == fLCS) return;
  delete fLCS;
  fLCS = system;
}

void TFictitiousRegion::AssignTranslation(const TVector& v) {
  if (fLCS) fLCS->SetTranslation(v);
}

void TFictitiousRegion::AssignRotation(const TVector& v) {
  if (fLCS) fLCS->SetEulerAngles(v);
}

TVector TFictitiousRegion::Translation() const { return fLCS ? fLCS->Translation() : ZeroVector; }
TVector TFictitiousRegion::Rotation() const { return fLCS ? fLCS->EulerAngles() : ZeroVector; }

void TFictitiousRegion::SetTranslation(const TVector& v) {
  AssignTranslation(v);
  Refresh();
}

void TFictitiousRegion::SetRotation(const TVector& v) {
  AssignRotation(v);
  Refresh();
}

TVectorWrapper* TFictitiousRegion::LCSTranslation() const {
  auto* w = NewObject<TVectorWrapper>();
  w->SetValue(Translation());
  return w;
}

void TFictitiousRegion::SetLCSTranslation(TVectorWrapper* w) {
  if (w) SetTranslation(w->Value());
}

TVectorWrapper* TFictitiousRegion::LCSRotation() const {
  auto* w = NewObject<TVectorWrapper>();
  w->SetValue(Rotation());
  return w;
}

void TFictitiousRegion::SetLCSRotation(TVectorWrapper* w) {
  if (w) SetRotation(w->Value());
}

void TFictitiousRegion::SetQuality(TRegionQuality value) {
  fQuality = value;
  Rebuild();
}

void TFictitiousRegion::SetFocused(bool value) {
  if (value == fFocused) return;
  fFocused = value;
  PlotFocused();
  if (CurrentScreen) CurrentScreen->RePlotPicture();
}

void TFictitiousRegion::PlotLocalSystem() {
  if (CurrentScreen && fLCS) PlotCoordinateSystemAxes(fLCS, CurrentScreen, true, true);
}

void TFictitiousRegion::SetTarget(TBaseSolid* value) {
  if (value) {
    fTarget = value;
    _TargetID = -1;
    _TargetName.clear();
    Rebuild();
    return;
  }
  if (fTarget) {
    _TargetID = fTarget->ID();
    _TargetName = fTarget->Name();
  }
  fTarget = nullptr;
}

void TFictitiousRegion::MergeAndRemoveTarget() { SetTarget(nullptr); }

bool TFictitiousRegion::NeedRestoreTarget() const {
  return fTarget == nullptr && _TargetID >= 0 && !_TargetName.empty();
}

bool TFictitiousRegion::RestoreTarget(const TGeomObjectArray& gobjects) {
  const int index = IndexOfGeomObjectByIDAndName(_TargetID, _TargetName, gobjects);
  if (index < 0) return false;
  auto* solid = AsClass<TBaseSolid>(gobjects[index]);
  if (!solid) return false;
  fTarget = solid;
  _TargetName.clear();
  _TargetID = -1;
  return true;
}

bool TFictitiousRegion::Refresh() {
  if (!fTarget) return false;
  Rebuild();
  return true;
}

bool TFictitiousRegion::AssignMaterial(TBaseMaterial* mat) {
  fMaterial = mat;
  return mat != nullptr;
}

// --- frames: a bare region without a stored system works in global coordinates ---

TVector TFictitiousRegion::ToLocal(const TVector& global) const { return fLCS ? fLCS->GlobalToLocal(global) : global; }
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
  const int k = std::max(UFInSolution(), 0);
  TTenzorArray stresses(static_cast<std::size_t>(std::max<std::size_t>(k, fUCoeffs.size())), ZeroTenzor);
  const int d = StressFunctions(0, local, stresses);
  const int n = std::min({k, d, static_cast<int>(stresses.size())});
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
  if (findex1 < 0 || findex2 < 0) return 0;
  EnsureLength(static_cast<std::size_t>(findex1) + points, functions);
  Row scratch;
  int total = 0;
  for (std::size_t i = 0; i < points; ++i) {
    scratch.assign(room, typename Row::value_type{});
    const int d = std::clamp(call(i, scratch), 0, static_cast<int>(room));
    if (scaled) scale(0, std::min(d, static_cast<int>(scales.size())), scales, scratch);
    Row& row = functions[findex1 + i];
    EnsureLength(static_cast<std::size_t>(findex2 + d), row);
    for (int k = 0; k < d; ++k) row[findex2 + k] = convert(i, scratch[k]);
    total += d;
  }
  return total;
}

}  // namespace

std::size_t TFictitiousRegion::ScratchLength(const TArray& scales) const {
  return static_cast<std::size_t>(std::max({TFInSolution(), EFInSolution(), UFInSolution(), int(scales.size()), 0}));
}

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
  return FillRows(
      findex1, findex2, globals.size(), ScratchLength(scales), scales, functions, scaled,
      [&](std::size_t i, TVectorArray& f) { return (this->*getter)(0, ToLocal(globals[i]), f); }, ScaleVectorRun,
      [&](std::size_t i, const TVector& v) { return ToGlobalVector(ToLocal(globals[i]), v); });
}

int TFictitiousRegion::FillVectorPlaneMatrix(int findex1, int findex2, const TVectorArray& globals,
                                             const TVectorArray& planes, TVectorPlaneFunctions getter,
                                             const TArray& scales, TVectorMatrix& functions, bool scaled) {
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
  return FillRows(
      findex1, findex2, globals.size(), ScratchLength(scales), scales, functions, scaled,
      [&](std::size_t i, TTenzorArray& f) { return (this->*getter)(0, ToLocal(globals[i]), f); }, ScaleTenzorRun,
      [&](std::size_t i, const TTenzor& t) { return ToGlobalTenzor(ToLocal(globals[i]), t); });
}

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
  smatrix.clear();
  const std::size_t points = globals.size();
  switch (mainquantity) {
    case pqTemperature:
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

#define VELTRA_FCR_SCRATCH(Type, zero) Type values(std::max(coeffs.size(), ScratchLength(scales)), zero);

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
  TVector sum = ZeroVector;
  for (std::size_t i = 0, n = SumLength(coeffs, scales, values.size()); i < n; ++i)
    sum = VectorSum(sum, ScaledVector(values[i], coeffs[i] * scales[i]));
  return ToGlobalVector(local, sum);
}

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

TFloat TFictitiousRegion::MaterialPermittivity() const {
  const auto* solid = AsClass<TIsotropicSolid>(fMaterial);
  if (!solid) throw EFCRMaterialError("Invalid type: the region's material is not an isotropic solid");
  return solid->Epsilon();
}

TFloat TFictitiousRegion::ElectricCharge(const TVector& global, const TVector& plane) {
  const TFloat epsilon = MaterialPermittivity();
  return -epsilon * ScalarProduct(ElectricField(global), plane);
}

TVector TFictitiousRegion::ElectricForce(const TVector& global, const TVector& plane) {
  const TFloat epsilon = MaterialPermittivity();
  const TVector e = ElectricField(global);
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
  switch (GroupA(q)) {
    case pgT: return TFunctions();
    case pgE: return EFunctions();
    case pgU: return UFunctions();
    default: return {};
  }
}

bool TFictitiousRegion::OptimizeBasis(TPhysicalQuantity q, TFloat f, TFloat eps, const TArray& functionals,
                                      std::string& report) {
  report.clear();
  switch (GroupA(q)) {
    case pgT: return OptimizeTBasis(f, eps, functionals, report);
    case pgE: return OptimizeEBasis(f, eps, functionals, report);
    case pgU: return OptimizeUBasis(f, eps, functionals, report);
    default: return false;
  }
}

int TFictitiousRegion::RestoreBasis(TPhysicalQuantity q) {
  switch (GroupA(q)) {
    case pgT: return RestoreTBasis(IndexInGroup(q));
    case pgE: return RestoreEBasis(IndexInGroup(q));
    case pgU: return RestoreUBasis(IndexInGroup(q));
    default: return 0;
  }
}

namespace {

void AddBasisDetails(const std::string& title, int count, const TArray& scales, const TArray& coeffs,
                     const TStringArray& texts, TStringArray& lines) {
  if (coeffs.empty()) return;
  lines.push_back("\r" + title + " :");
  TStringArray numbers, scaleTexts, coeffTexts, functionTexts;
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
  AlignColumn(0, header, rows);
  AppendAlignedColumn(0, "Basis Functions", functionTexts, header, rows);
  lines.push_back(header);
  lines.insert(lines.end(), rows.begin(), rows.end());
}

}  // namespace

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
  untyped.WriteNamedData("Name", fName);
  untyped.WriteNamedData("ID", fID);
  TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "System", fLCS);
  untyped.WriteNamedData("TargetID", fTarget ? std::int32_t(fTarget->ID()) : _TargetID);
  untyped.WriteNamedData("TargetName", fTarget ? fTarget->Name() : _TargetName);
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
  if (dataname == "ID") return untyped.TryReadDataByAttribute(fID);
  if (dataname == "System") {
    TObject* read = nullptr;
    const bool ok = TUntypedDataIO::TryReadObjectByClass(untyped, FindCoordinateSystemClass, read);
    auto* system = AsClass<TBaseSystem>(read);
    if (read && !system) Free(read);
    if (system) SetLocalSystemOwned(system);
    return ok && (system || !read);
  }
  if (dataname == "TargetID") {
    fTarget = nullptr;
    return untyped.TryReadDataByAttribute(_TargetID);
  }
  if (dataname == "TargetName") {
    fTarget = nullptr;
    return untyped.TryReadDataByAttribute(_TargetName);
  }
  if (dataname == "Focused") return untyped.TryReadDataByAttribute(fFocused);
  if (dataname == "Color") return untyped.TryReadDataByAttribute(fColor);
  if (dataname == "Alpha") return untyped.TryReadDataByAttribute(fAlpha);
  if (dataname == "Quality") {
    std::int32_t q = 0;
    if (!untyped.TryReadAnyIntByAttribute(q)) return false;
    fQuality = static_cast<TRegionQuality>(q & 0xFF);
    return true;
  }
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
  return false;
}

bool TFictitiousRegion::ReadByNames(TUntypedDataIO& untyped) {
  return untyped.ReadObjectDataByNames(
      [this](const std::string& name, TUntypedDataIO& io) { return ReadByName(name, io); });
}

VELTRA_BEGIN_CLASS(TFictitiousRegion)
    .Property("Name", &TFictitiousRegion::Name, &TFictitiousRegion::SetName)
    .Property("ID", &TFictitiousRegion::ID)
    .Property("Target", &TFictitiousRegion::Target, &TFictitiousRegion::SetTarget)
    .Property("Quality", &TFictitiousRegion::Quality, &TFictitiousRegion::SetQuality)
    .Property("Selected", &TFictitiousRegion::Selected,
              [](TFictitiousRegion& r, bool v) { r.SetSelected(v); })
    .Property("LCSTranslation", &TFictitiousRegion::LCSTranslation, &TFictitiousRegion::SetLCSTranslation)
    .Property("LCSRotation", &TFictitiousRegion::LCSRotation, &TFictitiousRegion::SetLCSRotation)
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
VELTRA_END_CLASS

}  // namespace veltra
