/*
 * Turns line coordinates into points and tangents of a target surface by running two text formulas
 * through a translator the line owns. A formula is checked, differentiated symbolically and
 * compiled before the geometry is refreshed. Evaluation then goes from the line coordinate to (u,
 * v) and on to the surface in global coordinates, and local results are converted from those. The
 * compiled formulas share the translator's variables, so the line coordinate must be set before
 * any of them is calculated. A stored line first reads back only a reference to its surface, and
 * the link is made later against the list of loaded objects.
 */
#include "Geometry.LinesOnSurfaces.h"

#include "ClassUtils.h"
#include "CoordinateSystems.h"
#include "Geometry.Surfaces.h"
#include "Geometry.SurfaceFormulas.h"
#include "IO.Untyped.h"
#include "PropertyInvariants.h"
#include "TextUtils.h"
#include "VectorMath.h"
#include "Geometry.ShapeChanges.h"

namespace veltra {

TLineOnSurface::~TLineOnSurface() { delete fTranslator; }

// The line coordinate is added first and so takes index 0. SurfaceCoordinates sets it by that
// index, and Information skips it when it lists the parameters.
void TLineOnSurface::Create() {
  TBaseLine::Create();
  fTranslator = NewObject<TTranslator>();
  fTranslator->AddVariable(LineParameterName, "0");
}

void TLineOnSurface::Create(const TBaseSystem* aLCS, TBaseSurface* aTarget, const TStringArray& pnames,
                            const TStringArray& pvalues, const std::string& f1, const std::string& f2) {
  Create();
  std::string description;
  // A refusal here or at the formula check below leaves both formulas empty and no target, so
  // Evaluable stays false and the object exists without geometry.
  if (fTranslator->FindError(pvalues, description)) {
    fLastTransError = description;
    return;
  }
  if (aLCS) SetLocalSystemUnjudged(aLCS);
  // Parameters first, so that the formulas may use them.
  if (!pnames.empty() && !pvalues.empty()) fTranslator->AddVariables(pnames, pvalues);
  // Both formulas are checked before either is stored, so a bad second one does not leave the
  // first behind.
  if (fTranslator->FindError(f1, description) || fTranslator->FindError(f2, description)) {
    fLastTransError = description;
    return;
  }
  fL1Function = f1;
  fL2Function = f2;
  fTranslator->Derivative(f1, LineParameterName, fL1Tangent);
  fTranslator->Derivative(f2, LineParameterName, fL2Tangent);
  CompileSet(1);
  CompileSet(2);
  fLastTransError.clear();
  // Comes last because it refreshes the geometry, which needs the formulas and their derivatives
  // already compiled.
  SetTarget(aTarget);
}

void TLineOnSurface::BeforeDestruction() {
  if (fTarget) fTarget->DeleteOwner(this);
  fTarget = nullptr;
  TBaseLine::BeforeDestruction();
}

// Compiles a function together with its tangent, so the tangent text must be up to date before the
// call. Any k other than 1 selects the second set.
void TLineOnSurface::CompileSet(int k) {
  if (!fTranslator) return;
  if (k == 1) {
    fTranslator->MakeTheFormula(fL1Function, fL1FunctionFormula);
    fTranslator->MakeTheFormula(fL1Tangent, fL1TangentFormula);
  } else {
    fTranslator->MakeTheFormula(fL2Function, fL2FunctionFormula);
    fTranslator->MakeTheFormula(fL2Tangent, fL2TangentFormula);
  }
}

// Leaves the old surface's owner list before joining the new one, so the line is registered only
// with the surface it points to. Null detaches the line, and the refresh then runs without a
// target.
void TLineOnSurface::SetTarget(TBaseSurface* value) {
  RequireDeclaredReference(*this, "Target", value);
  if (fTarget) fTarget->DeleteOwner(this);
  fTarget = value;
  if (value) value->AddOwner(this);
  ReFreshGeometry();
}

void TLineOnSurface::SetLFunction(int k, const std::string& text) {
  if (k != 1 && k != 2) return;
  std::string description;
  if (!fTranslator || fTranslator->FindError(text, description)) {
    fLastTransError = description;
    return;
  }
  (k == 1 ? fL1Function : fL2Function) = text;
  fLastTransError.clear();
  // The derivative is taken before CompileSet, which would otherwise compile the tangent of the
  // previous formula.
  fTranslator->Derivative(text, LineParameterName, k == 1 ? fL1Tangent : fL2Tangent);
  CompileSet(k);
  ReFreshGeometry();
}

bool TLineOnSurface::AssignOwnership() {
  if (!fTarget) return false;
  fTarget->AddOwner(this);
  return true;
}

// Links the surface by the ID and name kept from reading. The stored pair is reset only once a
// surface is found, so after a failed search LoadByNames can still write the original reference.
bool TLineOnSurface::RestoreGeometryConnections(const TGeomObjectArray& objects) {
  if (!TBaseLine::RestoreGeometryConnections(objects)) return false;
  if (RestoreGeometryIDs().empty()) return false;
  const int i = IndexOfGeomObjectByIDAndName(RestoreGeometryIDs()[0], RestoreGeometryNames()[0], objects);
  auto* surface = i >= 0 ? AsClass<TBaseSurface>(objects[std::size_t(i)]) : nullptr;
  if (!surface) return false;
  fTarget = surface;
  SetRestoreGeometryPair(0, -1, "");
  // A surface that refers to nothing itself does not restore its stored owner list, so the line
  // links itself (adding an owner twice keeps one entry).
  AssignOwnership();
  return true;
}

void TLineOnSurface::ReFreshGeometry() {
  TElementedObject::ReFreshGeometry();
  CalculateCenter();
  PlaceGeneratedObjects();
}

void TLineOnSurface::GeneratePlotElements() {
  if (Evaluable()) {
    TBaseLine::GeneratePlotElements();
    return;
  }
  if (fPlotElems) fPlotElems->Clear();
  // Runs after the mesh is cleared, because the base measures a line by its plot polyline and old
  // segments would still count.
  CalculateLineLength();
}

void TLineOnSurface::ReFreshOnChange() {
  HideOldInstance();
  ReFreshGeometry();
  Show();
}

// Only drops the pointer and does not call back into the surface. From then on Evaluable is false.
void TLineOnSurface::RemoveReference(TGeomObject* object) {
  if (object && object == fTarget) fTarget = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Evaluation

bool TLineOnSurface::Evaluable() const {
  return fTarget && fTranslator && !fL1Function.empty() && !fL2Function.empty();
}

// Sets the translator's variable although the method is const, so evaluations of one line must not
// overlap. With the direction inverted, t = 0.25 is evaluated at l = 0.75, and L1 = 2*l then gives
// u = 1.5.
void TLineOnSurface::SurfaceCoordinates(TFloat t, TFloat& u, TFloat& v) const {
  fTranslator->SetVariableValue(0, fInvertedDirection ? 1 - t : t);
  u = fTranslator->CalculateValue(fL1FunctionFormula);
  v = fTranslator->CalculateValue(fL2FunctionFormula);
}

TVector TLineOnSurface::PointAt(TFloat llc) const {
  if (!Evaluable()) return ZeroVector;
  TFloat u, v;
  SurfaceCoordinates(llc, u, v);
  return fTarget->PointAt(u, v);
}

// SurfaceCoordinates must run first: besides giving u and v it sets the variable that both tangent
// formulas read. With t1 = (1, 0, 0), t2 = (0, 2, 0), d1 = 3 and d2 = 0.5 the result is (3, 1, 0).
TVector TLineOnSurface::RawTangent(TFloat t) const {
  TFloat u, v;
  SurfaceCoordinates(t, u, v);
  const TFloat d1 = fTranslator->CalculateValue(fL1TangentFormula);
  const TFloat d2 = fTranslator->CalculateValue(fL2TangentFormula);
  TVector p, t1, t2, n;
  fTarget->GeometryAt(u, v, p, t1, t2, n, false);
  return {t1[0] * d1 + t2[0] * d2, t1[1] * d1 + t2[1] * d2, t1[2] * d1 + t2[2] * d2};
}

TVector TLineOnSurface::TangentAt(TFloat llc, bool normalization) const {
  if (!Evaluable()) return ZeroVector;
  TVector t = RawTangent(llc);
  if (normalization) NormalizeVector(t);
  // On an inverted line l = 1 - t, so the derivative by t is the derivative by l with its sign
  // changed.
  if (fInvertedDirection) t = {-t[0], -t[1], -t[2]};
  return t;
}

void TLineOnSurface::PointsAt(const TArray& llcs, TVectorArray& pts) const {
  // Without its surface the line has no points at all, like any other line missing its data.
  if (!Evaluable()) {
    // LineCanBeEvaluated tells a usable line by this array not being empty. An evaluable line also
    // gives an empty array when llcs is empty.
    pts.clear();
    return;
  }
  pts.assign(llcs.size(), ZeroVector);
  for (std::size_t i = 0; i < llcs.size(); ++i) pts[i] = PointAt(llcs[i]);
}

void TLineOnSurface::TangentsAt(const TArray& llcs, TVectorArray& tngs, bool normalization) const {
  if (!Evaluable()) {
    tngs.clear();
    return;
  }
  tngs.assign(llcs.size(), ZeroVector);
  for (std::size_t i = 0; i < llcs.size(); ++i) tngs[i] = TangentAt(llcs[i], normalization);
}

TVector TLineOnSurface::LocalPointAt(TFloat llc) const {
  const TVector p = PointAt(llc);
  return fLCSys ? fLCSys->GlobalToLocal(p) : p;
}

void TLineOnSurface::LocalPointsAt(const TArray& llcs, TVectorArray& lpts) const {
  if (!Evaluable()) {
    lpts.clear();
    return;
  }
  lpts.resize(llcs.size());
  for (std::size_t i = 0; i < llcs.size(); ++i) lpts[i] = LocalPointAt(llcs[i]);
}

TVector TLineOnSurface::LocalTangentAt(TFloat llc, bool normalization) const {
  const TVector lp = LocalPointAt(llc);
  TVector t = TangentAt(llc, false);
  // The conversion takes the local point as well as the vector. Normalising waits until after it,
  // so that the unit length holds for the local components.
  if (fLCSys) t = fLCSys->GlobalToLocalVector(lp, t);
  if (normalization) NormalizeVector(t);
  return t;
}

void TLineOnSurface::LocalTangentsAt(const TArray& llcs, TVectorArray& ltngs, bool normalization) const {
  ltngs.assign(llcs.size(), ZeroVector);
  for (std::size_t i = 0; i < llcs.size(); ++i) {
    const TVector lp = LocalPointAt(llcs[i]);
    const TVector t = TangentAt(llcs[i], normalization);
    ltngs[i] = fLCSys ? fLCSys->GlobalToLocalVector(lp, t) : t;
  }
}

// ---------------------------------------------------------------------------------------------
// Information and stored form

std::string TLineOnSurface::Information() const {
  std::string s = TBaseLine::Information() + CR + "Target Surface = " + GetObjectDisplayTitle(fTarget, true) + CR +
                  "Functions:" + CR + "L1 Function=" + fL1Function + CR + "L2 Function=" + fL2Function + CR +
                  "Attributes:" + CR + "D1 Function=" + fL1Tangent + CR + "D2 Function=" + fL2Tangent;
  TStringArray info;
  if (fTranslator) fTranslator->VariablesInfo(info);
  // Entry 0 is the line coordinate itself, so parameters exist only from the second entry on.
  if (info.size() > 1) {
    s += std::string(1, CR) + "Parameters:";
    for (std::size_t i = 1; i < info.size(); ++i) s += CR + info[i];
  }
  if (!fLastTransError.empty()) s += CR + std::string("Last Translation Error = ") + fLastTransError;
  return s;
}

bool TLineOnSurface::LoadByNames(TUntypedDataIO& untyped) {
  if (!TBaseLine::LoadByNames(untyped)) return false;
  untyped.WriteData("Target");
  // A line without its surface is written with the reference it was read with, or an empty one.
  if (fTarget)
    fTarget->LoadIDAttributesToUntyped(untyped);
  else if (!RestoreGeometryIDs().empty())
    TryLoadIDAttributesToUntyped(untyped, RestoreGeometryIDs()[0], RestoreGeometryNames()[0]);
  else
    TryLoadIDAttributesToUntyped(untyped, -1, "");
  // Written ahead of the formulas because ReadByName compiles each formula as it arrives, and its
  // parameters must be known by then.
  if (!WriteOwnedTranslator(untyped, "Translator", fTranslator, {LineParameterName})) return false;
  untyped.WriteNamedData("L1Function", fL1Function);
  untyped.WriteNamedData("L2Function", fL2Function);
  untyped.WriteNamedData("L1Tangent", fL1Tangent);
  untyped.WriteNamedData("L2Tangent", fL2Tangent);
  return true;
}

bool TLineOnSurface::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TBaseLine::ReadByName(dataname, untyped)) return true;
  if (dataname == "Target") {
    int id = -1;
    std::string name;
    if (!TryReadIDAttributesFromUntyped(untyped, id, name)) return false;
    // Only the reference is kept here, since the surface may not be loaded yet.
    // RestoreGeometryConnections resolves it later.
    SetRestoreGeometryPair(0, id, name);
    fNeedRestoreConnections = true;
    return true;
  }
  if (dataname == "Translator") {
    return ReadOwnedTranslator(untyped, fTranslator);
  }
  // The tangents are read as stored, not derived again.
  std::string* text = dataname == "L1Function"  ? &fL1Function
                      : dataname == "L2Function" ? &fL2Function
                      : dataname == "L1Tangent"  ? &fL1Tangent
                      : dataname == "L2Tangent"  ? &fL2Tangent
                                                 : nullptr;
  if (!text) return false;
  if (!untyped.TryReadDataByAttribute(*text)) return false;
  // The second character of the key picks the set, so "L2Tangent" compiles set 2. Each set is
  // compiled again when its other text arrives, which leaves both formulas current whichever is
  // read first.
  CompileSet(dataname[1] == '1' ? 1 : 2);
  return true;
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TLineOnSurface)
    .RecordKeys({"Target", "Translator", "L1Function", "L2Function", "L1Tangent", "L2Tangent"})
    .Property("LocalSystem", [](TLineOnSurface& o) { return LocalSystemCopy(o); },
              [](TLineOnSurface& o, TBaseSystem* s) { AssignLocalSystemOfRow(o, s); })
    .CallerFreesValue()
    .Property("Target", &TLineOnSurface::Target, &TLineOnSurface::SetTarget)
    .Invariant(piResolves)
    .Property("L1Function", [](TLineOnSurface& l) { return l.GetLFunction(1); },
              [](TLineOnSurface& l, const std::string& s) { l.SetLFunction(1, s); })
        .RefusedUnlessTaken(TranslationError)
    .Property("L2Function", [](TLineOnSurface& l) { return l.GetLFunction(2); },
              [](TLineOnSurface& l, const std::string& s) { l.SetLFunction(2, s); })
        .RefusedUnlessTaken(TranslationError)
VELTRA_END_CLASS

}  // namespace veltra
