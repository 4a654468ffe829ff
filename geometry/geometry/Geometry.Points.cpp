/*
 * Keeps the three positions of each kind of point in step and carries them through creation,
 * editing, saving and loading. A refresh starts from the kind's primary value and derives the
 * other two through the local system, with the relative position always the middle step, and then
 * passes the change on to the owners built on the point. Edits of a place go through a judged
 * field change, while creation and FollowTo set the field and refresh directly. A point on a line
 * also registers itself as an owner of that line, and after reading it finds the line again from a
 * stored id and name.
 */
#include "Geometry.Points.h"

#include "BaseWrappers.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "CoordinateSystems.h"
#include "Geometry.Lines.h"
#include "Geometry.PlotElements.h"
#include "Geometry.ShapeChanges.h"
#include "Graphix.GLDevice.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "PropertyInvariants.h"
#include "TextUtils.h"

namespace veltra {

// ---------------------------------------------------------------------------------------------
// TBasePoint

void TBasePoint::Create() {
  TGeomObject::Create();
  // Derived kinds run this method first and then put their own name over this one, so a
  // TLocalPoint with ID 7 ends up as "Point7".
  SetName("BasePoint" + std::to_string(ID()));
  SetPointed(true);
  SetLined(true);
  SetFilled(true);
  SetLineWidth(2.0f);
  fLocalPos = ZeroVector;
  // The call is virtual, so a derived point already runs its own refresh here, before its other
  // Create overloads have stored a place or a line. It has to cope with the default fields.
  ReFreshGeometry();
}

TSpecialProperty TBasePoint::PositionGlobal() const { return VectorToStr(fGlobalPos); }

// Without a local system the relative position keeps its last value; the same holds for the global
// one below.
void TBasePoint::CalculateRelativePosition() {
  if (fLCSys) fRelPos = fLCSys->LocalToRelative(fLocalPos);
}

void TBasePoint::CalculateGlobalPosition() {
  if (fLCSys) fGlobalPos = fLCSys->RelativeToGlobal(fRelPos);
}

TBoundingBox TBasePoint::CalculateBoundingBox() const { return TBoundingBox::Create({fGlobalPos}); }

void TBasePoint::PlotObject(bool useAlpha) {
  // Switching the point off also leaves out its sign, which is drawn at the end of this method.
  if (!Pointed()) return;
  PreparePointDrawing(useAlpha);
  TGLDevice& gl = GLDevice();
  gl.Begin(GL_POINTS);
  // The normal comes before the vertex because OpenGL gives a vertex the normal that is current
  // when it is issued.
  sceneNormal(ScreenNormal());
  sceneVertex(fGlobalPos);
  gl.End();
  DrawSign();
}

// Hands the fields over to the untyped data, under the same names that ReadByName accepts. A name
// changed in one of the two must be changed in the other.
bool TBasePoint::LoadByNames(TUntypedDataIO& untyped) {
  if (!TGeomObject::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("LocalPos", fLocalPos);
  untyped.WriteNamedData("RelPos", fRelPos);
  untyped.WriteNamedData("GlobalPos", fGlobalPos);
  return true;
}

// The parent class gets the first try at a name, and false means that the name is unknown or its
// value could not be read. Only the fields are set; this method derives no position from another.
bool TBasePoint::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TGeomObject::ReadByName(dataname, untyped)) return true;
  // The place a local point is given, beyond what the screens can draw or no number, is brought within
  // and named: its rows refuse such a place, and one such point blanks the whole drawing. Places
  // derived from another are kept as stored: a point that follows a line (its marks) stands where the
  // line puts it, which the line's own shape answers for.
  if (dataname == "LocalPos" && InheritsFrom(TLocalPoint::StaticClass()))
    return TryReadVectorInRange(untyped, DrawablePlaceRange, dataname, fName, fLocalPos);
  if (dataname == "LocalPos") return untyped.TryReadDataByAttribute(fLocalPos);
  if (dataname == "RelPos") return untyped.TryReadDataByAttribute(fRelPos);
  if (dataname == "GlobalPos") return untyped.TryReadDataByAttribute(fGlobalPos);
  return false;
}

// ---------------------------------------------------------------------------------------------
// TLocalPoint

void TLocalPoint::Create() {
  TBasePoint::Create();
  SetName("Point" + std::to_string(ID()));
}

void TLocalPoint::Create(const TVector& lpos) {
  Create();
  fLocalPos = lpos;
  // Create() has already refreshed with the zero position, so the other positions must be derived
  // again from the new one.
  ReFreshGeometry();
}

void TLocalPoint::Create(const TVector& lpos, const TBaseSystem* sys) {
  Create(lpos);
  SetLocalSystemUnjudged(sys);
}

void TLocalPoint::SetLocalPosition(const TVector& value) {
  ChangeFieldJudged(*this, "PositionLocal", fLocalPos, value);
}

TVectorWrapper* TLocalPoint::PositionLocal() const {
  auto* w = new TVectorWrapper();
  w->Create(fLocalPos);
  return w;
}

void TLocalPoint::SetPositionLocal(TVectorWrapper* value) {
  // A nil wrapper is ignored and the point stays where it is.
  if (value) SetLocalPosition(value->Value());
}

// The order matters: the global position is computed from the relative one, and the owners come
// last so that they find all three positions up to date. Swapping the two calculations would place
// the point by its previous relative position.
void TLocalPoint::ReFreshGeometry() {
  TBasePoint::ReFreshGeometry();
  CalculateRelativePosition();
  CalculateGlobalPosition();
  ReFreshOwners();
}

std::string TLocalPoint::Information() const {
  return TBasePoint::Information() + "Local  Position = " + VectorToStr(fLocalPos) + CR + "Global Position = " +
         VectorToStr(fGlobalPos);
}

// ---------------------------------------------------------------------------------------------
// TGlobalPoint

void TGlobalPoint::Create() {
  TBasePoint::Create();
  SetName("GlobalPoint" + std::to_string(ID()));
}

void TGlobalPoint::SetGlobalPosition(const TVector& value) {
  ChangeFieldJudged(*this, "PositionGlobal", fGlobalPos, value);
}

void TGlobalPoint::FollowTo(const TVector& value) {
  fGlobalPos = value;
  ReFreshGeometry();
}

void TGlobalPoint::CalculateLocalPosition() {
  if (fLCSys) fLocalPos = fLCSys->RelativeToLocal(fRelPos);
}

void TGlobalPoint::CalculateRelativePosition() {
  if (fLCSys) fRelPos = fLCSys->GlobalToRelative(fGlobalPos);
}

// Runs opposite to a local point: global to relative, then relative to local. In a Cartesian
// system shifted by 1 along x and not turned, a global (3, 0, 0) becomes relative (2, 0, 0) and
// then local (2, 0, 0). The global position itself is never recalculated here, so the point holds
// its place when its system changes.
void TGlobalPoint::ReFreshGeometry() {
  TBasePoint::ReFreshGeometry();
  CalculateRelativePosition();
  CalculateLocalPosition();
  ReFreshOwners();
}

void TGlobalPoint::ReFreshOnChange() {
  // The old picture is hidden while the fields still hold the place it was drawn at; Show follows
  // once the new positions are known.
  HideOldInstance();
  ReFreshGeometry();
  Show();
}

std::string TGlobalPoint::Information() const {
  return TBasePoint::Information() + "Global Position=" + VectorToStr(fGlobalPos);
}

// ---------------------------------------------------------------------------------------------
// TPointAtLine

void TPointAtLine::Create() {
  TBasePoint::Create();
  SetName("PointAtLine" + std::to_string(ID()));
}

void TPointAtLine::Create(TBaseLine* line, TFloat pos) {
  Create();
  fTargetLine = line;
  // Registering as an owner ties the point to the line's changes; BeforeDestruction and
  // SetTargetLine take the registration back.
  if (line) line->AddOwner(this);
  fLinePosition = pos;
  ReFreshGeometry();
}

void TPointAtLine::BeforeDestruction() {
  // The point leaves the line's owners before the base teardown, so the line keeps no pointer to a
  // destroyed point.
  if (fTargetLine) fTargetLine->DeleteOwner(this);
  fTargetLine = nullptr;
  TBasePoint::BeforeDestruction();
}

void TPointAtLine::SetLinePosition(TFloat value) {
  ChangeFieldJudged(*this, "LinePosition", fLinePosition, value);
}

void TPointAtLine::SetTargetLine(TBaseLine* line) {
  // Checked before anything changes: if this throws, the point still belongs to its old line.
  RequireDeclaredReference(*this, "TargetLine", line);
  // Leaving the old line comes before joining the new one. If both are the same line, the reverse
  // order would end with the registration removed.
  if (fTargetLine) fTargetLine->DeleteOwner(this);
  fTargetLine = line;
  if (line) line->AddOwner(this);
  ReFreshGeometry();
}

void TPointAtLine::CalculateLocalPosition() {
  if (fLCSys) fLocalPos = fLCSys->RelativeToLocal(fRelPos);
}

void TPointAtLine::CalculateGlobalPosition() {
  fGlobalPos = fTargetLine ? fTargetLine->PointAt(fLinePosition) : ZeroVector;
}

void TPointAtLine::CalculateRelativePosition() {
  if (fLCSys) fRelPos = fLCSys->GlobalToRelative(fGlobalPos);
}

void TPointAtLine::ReFreshGeometry() {
  // The point follows its line; the base step (replot flag, cached geometry) is not taken.
  CalculateGlobalPosition();
  // Both steps need the global position just taken from the line, and the local one also needs the
  // new relative one.
  CalculateRelativePosition();
  CalculateLocalPosition();
  ReFreshOwners();
}

void TPointAtLine::ReFreshOnChange() {
  HideOldInstance();
  ReFreshGeometry();
  Show();
}

// Only forgets the pointer, without calling back into the line. The point keeps its last place
// until the next refresh, which puts it at the origin.
void TPointAtLine::RemoveReference(TGeomObject* object) {
  if (object && object == fTargetLine) fTargetLine = nullptr;
}

bool TPointAtLine::AssignOwnership() {
  if (!fTargetLine) return false;
  fTargetLine->AddOwner(this);
  return true;
}

// Turns the id and name kept by ReadByName back into a pointer, looking only at the first stored
// pair. It fails if there is no pair, if no object matches, or if the match is not a line; in
// these cases fTargetLine is left alone.
bool TPointAtLine::RestoreGeometryConnections(const TGeomObjectArray& objects) {
  if (!TBasePoint::RestoreGeometryConnections(objects)) return false;
  if (RestoreGeometryIDs().empty()) return false;
  const int i = IndexOfGeomObjectByIDAndName(RestoreGeometryIDs()[0], RestoreGeometryNames()[0], objects);
  if (i < 0) return false;
  auto* line = AsClass<TBaseLine>(objects[std::size_t(i)]);
  if (!line) return false;
  fTargetLine = line;
  // The pair is emptied once it has been resolved, and the point then registers with the line,
  // which reading alone did not do.
  SetRestoreGeometryPair(0, -1, "");
  return AssignOwnership();
}

std::string TPointAtLine::Information() const {
  return TBasePoint::Information() + CR + "Target Line    =" + GetObjectDisplayTitle(fTargetLine, true) + CR +
         "Line Position  =" + FloatToStr(fLinePosition) + CR + "Global Position=" + VectorToStr(fGlobalPos);
}

bool TPointAtLine::LoadByNames(TUntypedDataIO& untyped) {
  if (!TBasePoint::LoadByNames(untyped)) return false;
  untyped.WriteNamedDataFloat("LinePosition", fLinePosition);
  untyped.WriteData("TargetLine");
  // A pointer means nothing in stored data, so the line is written as identifying attributes that
  // ReadByName can take up again.
  LoadGeometryIDAttributesToUntyped(fTargetLine, untyped);
  return true;
}

bool TPointAtLine::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TBasePoint::ReadByName(dataname, untyped)) return true;
  if (dataname == "LinePosition") return untyped.TryReadDataByAttributeFloat(fLinePosition);
  if (dataname == "TargetLine") {
    int id = -1;
    std::string name;
    if (!TryReadIDAttributesFromUntyped(untyped, id, name)) return false;
    // The line may not have been read yet, so only its id and name are kept, and the flag asks for
    // RestoreGeometryConnections later.
    SetRestoreGeometryInfo(name, id);
    fNeedRestoreConnections = true;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TBasePoint)
    .RecordKeys({"LocalPos", "RelPos", "GlobalPos"})
    // Within its model a point's name is its own (ObjectNames.h): references and by-name commands find it so.
    .Property("Name", &TGeomObject::Name, &TGeomObject::SetName)
    .Invariant(piUniqueName)
    .Property("Pointed", &TBasePoint::Pointed, &TBasePoint::SetPointed)
    .Property("PointColor", &TBasePoint::PointColor, &TBasePoint::SetPointColor).CallerFreesValue()
    .Property("Quality", &TBasePoint::Quality, &TBasePoint::SetQuality)
    .Property("SignMode", &TBasePoint::SignMode, &TBasePoint::SetSignMode)
    .Property("PositionGlobal", &TBasePoint::PositionGlobal)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TLocalPoint)
    .Property("PositionLocal", &TLocalPoint::PositionLocal, &TLocalPoint::SetPositionLocal).CallerFreesValue()
    .Property("LocalSystem", [](TLocalPoint& o) { return LocalSystemCopy(o); },
              [](TLocalPoint& o, TBaseSystem* s) { AssignLocalSystemOfRow(o, s); })
    .CallerFreesValue()
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TGlobalPoint)
    .Property("LocalSystem", [](TGlobalPoint& o) { return LocalSystemCopy(o); },
              [](TGlobalPoint& o, TBaseSystem* s) { AssignLocalSystemOfRow(o, s); })
    .CallerFreesValue()
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TPointAtLine)
    .RecordKeys({"LinePosition", "TargetLine"})
    .Property("LocalSystem", [](TPointAtLine& o) { return LocalSystemCopy(o); },
              [](TPointAtLine& o, TBaseSystem* s) { AssignLocalSystemOfRow(o, s); })
    .CallerFreesValue()
    .Property("LinePosition", &TPointAtLine::LinePosition, &TPointAtLine::SetLinePosition)
    .Property("TargetLine", &TPointAtLine::TargetLine, &TPointAtLine::SetTargetLine)
    .Invariant(piResolves)
VELTRA_END_CLASS

}  // namespace veltra
