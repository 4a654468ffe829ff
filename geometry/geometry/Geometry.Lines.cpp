/*
 * Evaluates lines of a geometric model by a parameter from 0 to 1, and implements the straight
 * line between two points. A line gives its points and tangents in its local coordinate system;
 * the base class turns them into global ones and, from the same local values, fills the plot mesh,
 * whose total length becomes the line's length. The straight line keeps a local start and
 * direction derived from its two points, so these must be refreshed before anything is evaluated.
 * It registers as an owner of both points, and after reading a record it finds them again by saved
 * ID and name.
 */
#include "Geometry.Lines.h"

#include "ArrayUtils.h"
#include "BaseWrappers.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "CoordinateSystems.h"
#include "Geometry.Points.h"
#include "IO.Untyped.h"
#include "Mesh.h"
#include "PropertyInvariants.h"
#include "TextUtils.h"
#include "VectorMath.h"
#include "Geometry.ShapeChanges.h"

namespace veltra {

namespace {

TVector MultiplyComponents(const TVector& a, const TVector& b) { return {a[0] * b[0], a[1] * b[1], a[2] * b[2]}; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TBaseLine

void TBaseLine::Create() {
  TElementedObject::Create();
  SetPointed(false);
}

// The cached geometry belongs to the old direction, so it is dropped before the refresh; setting
// the same value again costs nothing.
void TBaseLine::SetInvertedDirection(bool value) {
  if (value == fInvertedDirection) return;
  fInvertedDirection = value;
  ClearCachedGeometry();
  ReFreshGeometry();
}

// The length is read from the plot mesh, not from the defining data, so it is only as current as
// that mesh, and 0 when there is none.
void TBaseLine::CalculateLineLength() {
  auto* e = AsClass<TLineElements>(fPlotElems);
  fLineLength = e ? e->TotalLength() : 0;
}

void TBaseLine::CalculateCenter() { fCenter = PointAt(0.5); }

// Forward difference with a step of 1e-4, hence the factor 10000: a coordinate going from 2 to
// 2.0003 gives 3. At llc = 1 the second sample lies at 1.0001, so LocalPointAt must accept values
// slightly past the end. The point itself goes back through lpnt, sparing the caller a second
// evaluation.
TVector TBaseLine::NumericLocalTangentAt(TFloat llc, TVector& lpnt, bool normalization) const {
  lpnt = LocalPointAt(llc);
  const TVector next = LocalPointAt(llc + 1e-4);
  TVector d{(next[0] - lpnt[0]) * 10000, (next[1] - lpnt[1]) * 10000, (next[2] - lpnt[2]) * 10000};
  // Differences of curvilinear coordinates are not lengths; the Lame factors at the point scale
  // each component into one. This has to happen before normalizing, or the direction would be
  // wrong.
  if (fLCSys) d = MultiplyComponents(d, fLCSys->Lame(lpnt));
  return normalization ? NormalizedVector(d) : d;
}

TVector TBaseLine::NumericTangentAt(TFloat llc, bool normalization) const {
  TVector lpnt;
  // Taken without normalization so that the true magnitude survives when the caller asks for it;
  // the unit vector is made only after the conversion to global axes.
  const TVector t = NumericLocalTangentAt(llc, lpnt, false);
  const TVector g = fLCSys ? fLCSys->LocalToGlobalVector(lpnt, t) : t;
  return normalization ? NormalizedVector(g) : g;
}

int TBaseLine::GetPlotPointsNumber() const {
  const auto q = std::size_t(Quality());
  // A quality beyond the table falls back to its first entry; a negative one would too, since the
  // cast makes it huge.
  return q < LinePointsByQuality.size() ? LinePointsByQuality[q] : LinePointsByQuality[0];
}

// Clearing comes first, so a line that yields no points leaves an empty mesh rather than its
// previous shape. Nodes and segments are built from the same n, which keeps the segment indices in
// step with the nodes.
void TBaseLine::FillPlotElements(int n, TPlotElements* elements) {
  if (!elements) return;
  elements->Clear();
  TArray llcs;
  MakeRangeByIntervals(0, 1, n, llcs);
  TIntMatrix segments;
  SegmentElements(n, segments);
  TVectorArray points;
  LocalPointsAt(llcs, points);
  if (points.empty()) return;
  elements->AddLocalNodes(points, segments);
  if (auto* lines = AsClass<TLineElements>(elements)) {
    TVectorArray tangents;
    // Sampled at the same parameters as the nodes, so each tangent matches its node by index.
    LocalTangentsAt(llcs, tangents, true);
    lines->AddLocalTangents(tangents);
  }
}

TGeomObject* TBaseLine::GetPoints(int index) const { return GetGeneratedObjects(index); }

TVector TBaseLine::PointAt(TFloat llc) const {
  const TVector p = LocalPointAt(llc);
  return fLCSys ? fLCSys->LocalToGlobal(p) : p;
}

TVector TBaseLine::TangentAt(TFloat llc, bool normalization) const {
  // The local position is needed along with the tangent, because in a curvilinear system the local
  // axes turn from point to point.
  const TVector p = LocalPointAt(llc);
  const TVector t = LocalTangentAt(llc, false);
  const TVector g = fLCSys ? fLCSys->LocalToGlobalVector(p, t) : t;
  return normalization ? NormalizedVector(g) : g;
}

void TBaseLine::LocalPointsAt(const TArray& llcs, TVectorArray& lpts) const {
  TVectorArray r;
  r.reserve(llcs.size());
  for (TFloat c : llcs) r.push_back(LocalPointAt(c));
  lpts = std::move(r);
}

void TBaseLine::PointsAt(const TArray& llcs, TVectorArray& pts) const {
  // Goes through the virtual LocalPointsAt, so a line that returns no local points returns no
  // global ones either.
  LocalPointsAt(llcs, pts);
  if (fLCSys)
    for (TVector& p : pts) p = fLCSys->LocalToGlobal(p);
}

void TBaseLine::LocalTangentsAt(const TArray& llcs, TVectorArray& ltngs, bool normalization) const {
  TVectorArray r;
  r.reserve(llcs.size());
  for (TFloat c : llcs) r.push_back(LocalTangentAt(c, normalization));
  ltngs = std::move(r);
}

void TBaseLine::TangentsAt(const TArray& llcs, TVectorArray& tngs, bool normalization) const {
  TVectorArray points;
  LocalPointsAt(llcs, points);
  TVectorArray local;
  LocalTangentsAt(llcs, local, false);
  // The two arrays can differ in length: a straight line lacking an end gives no points but still
  // a tangent per parameter. With 0 points and 3 tangents the result is empty.
  TVectorArray r(std::min(points.size(), local.size()));
  for (std::size_t i = 0; i < r.size(); ++i) {
    r[i] = fLCSys ? fLCSys->LocalToGlobalVector(points[i], local[i]) : local[i];
    if (normalization) r[i] = NormalizedVector(r[i]);
  }
  tngs = std::move(r);
}

// Probes the middle through the array call, because an empty array is an unmistakable answer. The
// single-point call returns zero for an incomplete line, which looks the same as a real point at
// the origin.
bool LineCanBeEvaluated(const TBaseLine* line) {
  if (!line) return false;
  TVectorArray probe;
  line->PointsAt({0.5}, probe);
  return !probe.empty();
}

TClass TBaseLine::GeneratedObjectsClass() const { return TGlobalPoint::StaticClass(); }

// Generated points 0, 1 and 2 follow the start, middle and end of the line; a slot holding no
// TGlobalPoint is skipped.
void TBaseLine::PlaceGeneratedObjects() {
  const TFloat at[] = {0, 0.5, 1};
  for (int i = 0; i < 3; ++i)
    if (auto* p = AsClass<TGlobalPoint>(GetGeneratedObjects(i))) p->FollowTo(PointAt(at[i]));
}

void TBaseLine::CreatePlotElements() {
  // A mesh takes an ID as well; when none is left it is freed, not left behind.
  fPlotElems = NewGeomObject<TLineElements>(2);
}

// The length comes last because it is summed from the mesh that has just been filled.
void TBaseLine::GeneratePlotElements() {
  EnsurePlotElements();
  FillPlotElements(GetPlotPointsNumber(), fPlotElems);
  CalculateLineLength();
}

void TBaseLine::UpdateMeasures() { CalculateLineLength(); }

std::string TBaseLine::Information() const {
  return TElementedObject::Information() + "Line Length=" + FloatToStr(fLineLength) + CR + "Center =" +
         VectorToStr(fCenter) + CR;
}

bool TBaseLine::LoadByNames(TUntypedDataIO& untyped) {
  if (!TElementedObject::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("IDirection", fInvertedDirection);
  untyped.WriteNamedData("Center", fCenter);
  untyped.WriteNamedDataFloat("Length", fLineLength);
  return true;
}

bool TBaseLine::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TElementedObject::ReadByName(dataname, untyped)) return true;
  // Stored straight into the field: the setter would refresh the geometry while the record is
  // still being read.
  if (dataname == "IDirection") return untyped.TryReadDataByAttribute(fInvertedDirection);
  if (dataname == "Center") return untyped.TryReadDataByAttribute(fCenter);
  if (dataname == "Length") return untyped.TryReadDataByAttributeFloat(fLineLength);
  return false;
}

// ---------------------------------------------------------------------------------------------
// TStraightLine

void TStraightLine::Create() {
  TBaseLine::Create();
  SetName("StraightLine" + std::to_string(ID()));
}

// Either point may be null; the line then stays incomplete until a setter or a restore supplies
// it.
void TStraightLine::Create(TBasePoint* bp, TBasePoint* ep, const TBaseSystem* sys) {
  TElementedObject::Create(sys);
  fBeginPoint = bp;
  fEndPoint = ep;
  if (bp) bp->AddOwner(this);
  if (ep) ep->AddOwner(this);
  ReFreshGeometry();
}

// The points must forget this owner before the line goes, or they would keep a pointer to a
// destroyed object.
void TStraightLine::BeforeDestruction() {
  if (fBeginPoint) fBeginPoint->DeleteOwner(this);
  if (fEndPoint) fEndPoint->DeleteOwner(this);
  fBeginPoint = fEndPoint = nullptr;
  TBaseLine::BeforeDestruction();
}

void TStraightLine::SetBeginPoint(TBasePoint* value) {
  // The check precedes every change, so if it throws, the line keeps its old point and ownership.
  RequireDeclaredReference(*this, "BeginPoint", value);
  if (fBeginPoint) fBeginPoint->DeleteOwner(this);
  fBeginPoint = value;
  if (value) value->AddOwner(this);
  ReFreshGeometry();
}

void TStraightLine::SetEndPoint(TBasePoint* value) {
  RequireDeclaredReference(*this, "EndPoint", value);
  if (fEndPoint) fEndPoint->DeleteOwner(this);
  fEndPoint = value;
  if (value) value->AddOwner(this);
  ReFreshGeometry();
}

// Both values are checked before either is taken, and one refresh serves both, so the line is
// never evaluated between an old end and a new one.
void TStraightLine::SetPoints(TBasePoint* p1, TBasePoint* p2) {
  RequireDeclaredReference(*this, "BeginPoint", p1);
  RequireDeclaredReference(*this, "EndPoint", p2);
  if (fBeginPoint) fBeginPoint->DeleteOwner(this);
  if (fEndPoint) fEndPoint->DeleteOwner(this);
  fBeginPoint = p1;
  fEndPoint = p2;
  if (p1) p1->AddOwner(this);
  if (p2) p2->AddOwner(this);
  ReFreshGeometry();
}

// These follow the references and ignore fInvertedDirection: on an inverted line BeginPosition is
// where the parameter equals 1.
TVector TStraightLine::BeginPosition() const { return fBeginPoint ? fBeginPoint->GlobalPosition() : ZeroVector; }
TVector TStraightLine::EndPosition() const { return fEndPoint ? fEndPoint->GlobalPosition() : ZeroVector; }

// Linear in local coordinates, so in a curvilinear system the line need not be straight in space.
// The direction is the full difference of the ends, not a unit vector: start (1, 0, 0) and
// direction (2, 0, 0) give (1.5, 0, 0) at 0.25.
TVector TStraightLine::LocalPointAt(TFloat llc) const {
  if (!fBeginPoint || !fEndPoint) return ZeroVector;
  return {fLocalStart[0] + llc * fLocalDirection[0], fLocalStart[1] + llc * fLocalDirection[1],
          fLocalStart[2] + llc * fLocalDirection[2]};
}

TVector TStraightLine::LocalTangentAt(TFloat llc, bool normalization) const {
  TVector t = fLocalDirection;
  // The factors may vary along the line, so they are taken at the evaluated point even though the
  // coordinate direction is constant.
  if (fLCSys) t = MultiplyComponents(t, fLCSys->Lame(LocalPointAt(llc)));
  return normalization ? NormalizedVector(t) : t;
}

// Returns an empty array where LocalPointAt would return zero; LineCanBeEvaluated and
// FillPlotElements rely on this to recognize an incomplete line.
void TStraightLine::LocalPointsAt(const TArray& llcs, TVectorArray& lpts) const {
  if (!fBeginPoint || !fEndPoint) {
    lpts.clear();
    return;
  }
  TBaseLine::LocalPointsAt(llcs, lpts);
}

// Index 1 is the generated middle point, the only one placed here, since the real points serve as
// ends. Inversion does not exchange 0 and 2.
TGeomObject* TStraightLine::GetPoints(int index) const {
  switch (index) {
    case 0: return fBeginPoint;
    case 1: return GetGeneratedObjects(0);
    case 2: return fEndPoint;
    default: return nullptr;
  }
}

void TStraightLine::PlaceGeneratedObjects() {
  if (auto* p = AsClass<TGlobalPoint>(GetGeneratedObjects(0))) p->FollowTo(PointAt(0.5));
}

void TStraightLine::ReFreshGeometry() {
  if (fBeginPoint && fEndPoint) {
    TVector a = fBeginPoint->GlobalPosition();
    TVector b = fEndPoint->GlobalPosition();
    // Only the copied positions are swapped; the references and their record slots stay as they
    // are. Ends at 0 and 4 on an axis give start 4 and direction -4.
    if (fInvertedDirection) std::swap(a, b);
    if (fLCSys) {
      fLocalStart = fLCSys->GlobalToLocal(a);
      const TVector e = fLCSys->GlobalToLocal(b);
      fLocalDirection = {e[0] - fLocalStart[0], e[1] - fLocalStart[1], e[2] - fLocalStart[2]};
    }
  } else {
    // With an end missing, a zero direction makes the tangents zero as well.
    fLocalDirection = ZeroVector;
  }
  CalculateLineLength();
  // The center is PointAt(0.5), so the local start and direction have to be settled by now; the
  // same holds for the generated point placed below.
  CalculateCenter();
  TElementedObject::ReFreshGeometry();
  PlaceGeneratedObjects();
}

void TStraightLine::ReFreshOnChange() {
  // The old picture is hidden before the geometry changes. The length is taken again after Show,
  // since it depends on the plot mesh.
  HideOldInstance();
  ReFreshGeometry();
  Show();
  UpdateMeasures();
}

// Registers with whichever points exist, but reports true only when both do.
bool TStraightLine::AssignOwnership() {
  if (fBeginPoint) fBeginPoint->AddOwner(this);
  if (!fEndPoint) return false;
  fEndPoint->AddOwner(this);
  return fBeginPoint != nullptr;
}

// Slot 0 holds the begin point and slot 1 the end point. A slot that fails does not stop the
// other, and it keeps its saved ID and name, so the reference can still be written out or tried
// again; a resolved slot is reset to -1 and an empty name.
bool TStraightLine::RestoreGeometryConnections(const TGeomObjectArray& objects) {
  if (!TBaseLine::RestoreGeometryConnections(objects)) return false;
  bool ok = true;
  for (int slot = 0; slot < 2; ++slot) {
    if (int(RestoreGeometryIDs().size()) <= slot) {
      ok = false;
      continue;
    }
    const int i = IndexOfGeomObjectByIDAndName(RestoreGeometryIDs()[std::size_t(slot)],
                                               RestoreGeometryNames()[std::size_t(slot)], objects);
    auto* point = i >= 0 ? AsClass<TBasePoint>(objects[std::size_t(i)]) : nullptr;
    if (!point) {
      ok = false;
      continue;
    }
    (slot == 0 ? fBeginPoint : fEndPoint) = point;
    SetRestoreGeometryPair(slot, -1, "");
  }
  // Called on its own line so that a failed slot cannot short-circuit it: the end that was found
  // still needs its owner.
  const bool owned = AssignOwnership();
  return ok && owned;
}

// Only pointers are dropped; DeleteOwner is not called on the object, and no refresh happens here.
void TStraightLine::RemoveReference(TGeomObject* object) {
  if (!object) return;
  // Both ends may be one point (an edge of a surface on two lines that meet there): every end on
  // the object lets go of it, or the line would later tell the freed point that it is gone.
  if (object == fBeginPoint) fBeginPoint = nullptr;
  if (object == fEndPoint) fEndPoint = nullptr;
}

std::string TStraightLine::Information() const {
  return TBaseLine::Information() + CR + "Begin Point = " + GetObjectDisplayTitle(fBeginPoint, true) + CR +
         "End   Point = " + GetObjectDisplayTitle(fEndPoint, true) + CR + "Local Start    =" +
         VectorToStr(fLocalStart) + CR + "Local Direction=" + VectorToStr(fLocalDirection);
}

// A live point writes its own ID and name. Without one, the pair still waiting to be restored is
// written, so saving does not lose an unresolved reference; -1 with an empty name stands for no
// reference at all.
void TStraightLine::LoadPointAttributes(TBasePoint* point, int slot, TUntypedDataIO& untyped) {
  if (point) {
    point->LoadIDAttributesToUntyped(untyped);
  } else if (int(RestoreGeometryIDs().size()) > slot) {
    TryLoadIDAttributesToUntyped(untyped, RestoreGeometryIDs()[std::size_t(slot)],
                                 RestoreGeometryNames()[std::size_t(slot)]);
  } else {
    TryLoadIDAttributesToUntyped(untyped, -1, "");
  }
}

bool TStraightLine::LoadByNames(TUntypedDataIO& untyped) {
  if (!TBaseLine::LoadByNames(untyped)) return false;
  // The key is followed by the point's ID attributes, the order in which ReadByName takes them
  // back.
  untyped.WriteData("BeginPoint");
  LoadPointAttributes(fBeginPoint, 0, untyped);
  untyped.WriteData("EndPoint");
  LoadPointAttributes(fEndPoint, 1, untyped);
  untyped.WriteNamedData("LocalStart", fLocalStart);
  untyped.WriteNamedData("LocalDirection", fLocalDirection);
  return true;
}

bool TStraightLine::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TBaseLine::ReadByName(dataname, untyped)) return true;
  if (dataname == "BeginPoint" || dataname == "EndPoint") {
    int id = -1;
    std::string name;
    if (!TryReadIDAttributesFromUntyped(untyped, id, name)) return false;
    if (RestoreGeometryIDs().size() < 2) {
      // Both slots exist once either is read; entries already there are kept.
      const int n = int(RestoreGeometryIDs().size());
      for (int k = n; k < 2; ++k) SetRestoreGeometryPair(k, -1, "");
    }
    // Either key may come first: reading EndPoint into an empty list makes two blank slots and
    // fills slot 1, and BeginPoint later fills slot 0. The pointers stay untouched until
    // RestoreGeometryConnections runs.
    SetRestoreGeometryPair(dataname == "BeginPoint" ? 0 : 1, id, name);
    fNeedRestoreConnections = true;
    return true;
  }
  if (dataname == "LocalStart") return untyped.TryReadDataByAttribute(fLocalStart);
  if (dataname == "LocalDirection") return untyped.TryReadDataByAttribute(fLocalDirection);
  return false;
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TBaseLine)
    .RecordKeys({"IDirection", "Center", "Length"})
    // Within its model a line's name is its own (ObjectNames.h): references and by-name commands find it so.
    .Property("Name", &TGeomObject::Name, &TGeomObject::SetName)
    .Invariant(piUniqueName)
    .Property("Quality", &TBaseLine::Quality, &TBaseLine::SetQuality)
    .Property("SignMode", &TBaseLine::SignMode, &TBaseLine::SetSignMode)
    .Property("LineLength", &TBaseLine::LineLength)
    .Property("Pointed", &TBaseLine::Pointed, &TBaseLine::SetPointed)
    .Property("Lined", &TBaseLine::Lined, &TBaseLine::SetLined)
    .Property("Vectored", &TBaseLine::Vectored, &TBaseLine::SetVectored)
    .Property("VectorPlotScale", &TBaseLine::VectorPlotScale, &TBaseLine::SetVectorPlotScale)
        .Range(GeomVectorPlotScaleRange.Lo, GeomVectorPlotScaleRange.Hi, GeomVectorPlotScaleRange.OnRead)
    .Property("LineColor", &TBaseLine::LineColor, &TBaseLine::SetLineColor).CallerFreesValue()
    .Property("PointColor", &TBaseLine::PointColor, &TBaseLine::SetPointColor).CallerFreesValue()
    .Property("InvertedDirection", &TBaseLine::InvertedDirection, &TBaseLine::SetInvertedDirection)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TStraightLine)
    .RecordKeys({"BeginPoint", "EndPoint", "LocalStart", "LocalDirection"})
    .Property("LocalSystem", [](TStraightLine& o) { return LocalSystemCopy(o); },
              [](TStraightLine& o, TBaseSystem* s) { AssignLocalSystemOfRow(o, s); })
    .CallerFreesValue()
    .Property("BeginPoint", &TStraightLine::BeginPoint, &TStraightLine::SetBeginPoint)
    .Invariant(piResolves)
    .Property("EndPoint", &TStraightLine::EndPoint, &TStraightLine::SetEndPoint)
    .Invariant(piResolves)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TStraitLine)
VELTRA_END_CLASS

}  // namespace veltra
