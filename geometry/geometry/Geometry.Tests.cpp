/*
 * Keeps a point (TCSTest) and a vector with its base point (TCSVTest) in step across local,
 * relative and global coordinates, and draws them at their global place. An edit arrives through a
 * property row, goes to a setter that works on a copy, is converted through fLCSys, is judged
 * against the ranges declared in the property tables, and only then reaches the fields. Records
 * take a second path: the base class handles its own keys, and ReadComponents judges the remaining
 * ones. The judging helpers find a range by property name, so the row name arrays and the tables
 * at the end must agree.
 */
#include "Geometry.Tests.h"

#include <array>
#include <cstddef>
#include <string>

#include "BaseWrappers.h"
#include "ClassTypes.h"
#include "CoordinateSystems.h"
#include "Graphix.GLDevice.h"
#include "Graphix.OGL.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "PlanesLinesBoxes.h"

namespace veltra {

namespace {

// Takes ownership of value and frees the space held before. Writing back the pointer already held
// must return early, since the free would otherwise destroy the object just stored. The field is
// switched before the old space is freed, so it does not point at a dying object meanwhile.
void ReplaceSpace(TWorkingSpace*& field, TWorkingSpace* value) {
  if (field == value) return;
  TWorkingSpace* old = field;
  field = value;
  Free(old);
}

// The rows of the three components of each stored form, in the order of the forms' keys.
using TComponentRows = std::array<const char*, 3>;

// Raises the row's refusal unless every component of value lies within the range of its row.
void RequireComponents(TObject& object, const TComponentRows& rows, const TVector& value) {
  // The first component out of range raises, so the later ones are not looked at. Callers run this
  // before their first assignment, which is what leaves the object unchanged on a refusal.
  for (std::size_t k = 0; k < 3; ++k) RequireDeclared(object, rows[k], value[k]);
}

// Reads a form stored under its key and judges every component by the range of its row; the field
// changes only when all three are taken.
bool ReadComponents(TUntypedDataIO& untyped, TObject& object, const TComponentRows& rows,
                    const std::string& objectName, TVector& field) {
  // Reading goes into a local copy because a failure at the second or third component must not
  // leave the field half old and half new.
  TVector value = ZeroVector;
  if (!untyped.TryReadDataByAttribute(value)) return false;
  for (std::size_t k = 0; k < 3; ++k)
    if (!StoredValueInDeclaredRange(untyped, object, rows[k], objectName, value[k])) return false;
  field = value;
  return true;
}

// Each string is the name of a property registered below, and the range is looked up through it.
// Renaming a property means renaming it here as well. The order is that of the components, so
// index 1 of PointLocalRows, "LocalY", judges local[1].
constexpr TComponentRows PointLocalRows{"LocalX", "LocalY", "LocalZ"};
constexpr TComponentRows PointRelativeRows{"RelativeX", "RelativeY", "RelativeZ"};
constexpr TComponentRows PointGlobalRows{"GlobalX", "GlobalY", "GlobalZ"};
constexpr TComponentRows VectorLocalRows{"Local1", "Local2", "Local3"};
constexpr TComponentRows VectorLocalPosRows{"LocalPos1", "LocalPos2", "LocalPos3"};
constexpr TComponentRows VectorRelativeRows{"Relative1", "Relative2", "Relative3"};
constexpr TComponentRows VectorGlobalRows{"Global1", "Global2", "Global3"};
constexpr TComponentRows VectorGlobalPosRows{"GlobalPos1", "GlobalPos2", "GlobalPos3"};

}  // namespace

// ---- TCSTest ------------------------------------------------------------------------------------

void TCSTest::Create() {
  TGeomObject::Create();
  // The base Create has already made the default local system, but the space exists only from here
  // on, so code reached from the base part has to cope with a null fSpace.
  fSpace = NewGeomObject<TWorkingSpace>();
}

void TCSTest::BeforeDestruction() {
  FreeAndNil(fSpace);
  TGeomObject::BeforeDestruction();
}

void TCSTest::TakeForms(const TVector& local, const TVector& relative, const TVector& global) {
  // All nine coordinates are judged before the first field is written. A global coordinate out of
  // range therefore also turns back the local value that led to it.
  RequireComponents(*this, PointLocalRows, local);
  RequireComponents(*this, PointRelativeRows, relative);
  RequireComponents(*this, PointGlobalRows, global);
  fLocal = local;
  fRelative = relative;
  fGlobal = global;
}

void TCSTest::SetLocal(int k, TFloat value) {
  // Works on a copy, so a refusal in TakeForms loses nothing. Components are numbered from 1: k =
  // 2 writes local[1]. Without a local system there is nothing to convert with, and only the
  // written form changes.
  TVector local = fLocal;
  local[std::size_t(k - 1)] = value;
  if (!fLCSys) return TakeForms(local, fRelative, fGlobal);
  const TVector relative = fLCSys->LocalToRelative(local);
  TakeForms(local, relative, fLCSys->RelativeToGlobal(relative));
}

void TCSTest::SetRelative(int k, TFloat value) {
  TVector relative = fRelative;
  relative[std::size_t(k - 1)] = value;
  if (!fLCSys) return TakeForms(fLocal, relative, fGlobal);
  // Relative is the middle form: local and global are each derived directly from it, and the typed
  // value itself is kept without a round trip.
  TakeForms(fLCSys->RelativeToLocal(relative), relative, fLCSys->RelativeToGlobal(relative));
}

void TCSTest::SetGlobal(int k, TFloat value) {
  TVector global = fGlobal;
  global[std::size_t(k - 1)] = value;
  if (!fLCSys) return TakeForms(fLocal, fRelative, global);
  // The conversion runs backwards here, from global to relative and on to local. The global form
  // is stored as typed, not converted back from the result, so rounding cannot alter what the user
  // entered.
  const TVector relative = fLCSys->GlobalToRelative(global);
  TakeForms(fLCSys->RelativeToLocal(relative), relative, global);
}

// The three forms are stored as they stand: derived again on reading they could differ in their
// last digits from what the user typed.
bool TCSTest::LoadByNames(TUntypedDataIO& untyped) {
  if (!TGeomObject::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("Local", fLocal);
  untyped.WriteNamedData("Relative", fRelative);
  untyped.WriteNamedData("Global", fGlobal);
  return true;
}

bool TCSTest::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  // The base class gets the key first. False means that the key belongs to neither class or that
  // its value could not be taken. The keys compared below must match those written by LoadByNames.
  if (TGeomObject::ReadByName(dataname, untyped)) return true;
  if (dataname == "Local") return ReadComponents(untyped, *this, PointLocalRows, fName, fLocal);
  if (dataname == "Relative") return ReadComponents(untyped, *this, PointRelativeRows, fName, fRelative);
  if (dataname == "Global") return ReadComponents(untyped, *this, PointGlobalRows, fName, fGlobal);
  return false;
}

void TCSTest::SetSpace(TWorkingSpace* value) { ReplaceSpace(fSpace, value); }

void TCSTest::SetLocalSystemUnjudged(const TBaseSystem* value) {
  TGeomObject::SetLocalSystemUnjudged(value);
  // SetSpace may have stored null, hence the check. The system is passed on with its scale, and a
  // null system is passed on too.
  if (fSpace) fSpace->SetLocalSystemUnjudged(value);
}

// The box is the bare point, without extent; the square drawn around it is not counted.
TBoundingBox TCSTest::CalculateBoundingBox() const { return TBoundingBox::Create({fGlobal}); }

void TCSTest::PlotObject(bool) {
  if (!CurrentScreen) return;
  TGLDevice& gl = GLDevice();
  gl.LineWidth(1);
  // Half the side of the square, taken from the visible plane so that the marker keeps its
  // proportion to the view at any zoom. A plane size of 400 gives s = 5 and a square 10 wide; a
  // size of 80 gives s = 1 and a square 2 wide.
  const TFloat s = CurrentScreen->PlaneSize() / 400 * 5;
  gl.Color3f(float(RGBPinkBright[0]), float(RGBPinkBright[1]), float(RGBPinkBright[2]));
  // The polygon mode is lasting GL state, and PrepareLineDrawing leaves it at GL_LINE. Without
  // this call the square could come out as an outline.
  gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  // Sent as they stand, without the scene's z convention: the square is a marker, not geometry.
  const TFloat gx = fGlobal[0], gy = fGlobal[1], gz = fGlobal[2];
  gl.Begin(GL_POLYGON);
  gl.Normal3d(0, 0, -1);
  gl.Vertex3d(gx - s, gy - s, gz);
  gl.Vertex3d(gx + s, gy - s, gz);
  gl.Vertex3d(gx + s, gy + s, gz);
  gl.Vertex3d(gx - s, gy + s, gz);
  gl.End();
}

// ---- TCSVTest -----------------------------------------------------------------------------------

void TCSVTest::Create() {
  TGeomObject::Create();
  // Has to follow the base Create, which sets the line colour to black.
  fLColor = {0, 0, 1};
  fSpace = NewGeomObject<TWorkingSpace>();
  fSpace->SetLineWidth(2);
  fSpace->SetLColor({1, 0, 1});
  fSpace->SetFColor({0.5, 0.5, 0.5});
}

void TCSVTest::BeforeDestruction() {
  FreeAndNil(fSpace);
  TGeomObject::BeforeDestruction();
}

// Brings the derived forms up to date while a record is read. Reading puts the stored system
// straight into fLCSys without passing SetLocalSystemUnjudged, so nothing else would derive them.
// Without a system the held forms stay.
void TCSVTest::Recompute() {
  if (!fLCSys) return;
  const TDerivedForms forms = FormsIn(fLCSys, fLocal, fLocalPos);
  fRelative = forms.Relative;
  fGlobal = forms.Global;
  fGlobalPos = forms.GlobalPos;
}

// Computes without changing the object, so a system or a value can be tried before it is accepted.
// The vector's conversion to relative terms also takes localPos, because its result may depend on
// where the vector sits; moving the point can thus change Relative and Global, not just GlobalPos.
// With a null system both arguments are ignored.
TCSVTest::TDerivedForms TCSVTest::FormsIn(const TBaseSystem* system, const TVector& local,
                                          const TVector& localPos) const {
  if (!system) return {fRelative, fGlobal, fGlobalPos};
  const TVector relative = system->LocalToRelativeVector(localPos, local);
  return {relative, system->RelativeToGlobalVector(relative), system->LocalToGlobal(localPos)};
}

void TCSVTest::RequireForms(const TVector& local, const TVector& localPos, const TDerivedForms& forms) {
  // The order decides which row a refusal names when several forms are out of range: the typed
  // ones come before the derived ones.
  RequireComponents(*this, VectorLocalRows, local);
  RequireComponents(*this, VectorLocalPosRows, localPos);
  RequireComponents(*this, VectorRelativeRows, forms.Relative);
  RequireComponents(*this, VectorGlobalRows, forms.Global);
  RequireComponents(*this, VectorGlobalPosRows, forms.GlobalPos);
}

void TCSVTest::Take(const TVector& local, const TVector& localPos) {
  // Derive, judge, assign, in that order. The setters pass one of the object's own fields as the
  // unchanged argument, so the forms must be complete before any field is written.
  const TDerivedForms forms = FormsIn(fLCSys, local, localPos);
  RequireForms(local, localPos, forms);
  fLocal = local;
  fLocalPos = localPos;
  fRelative = forms.Relative;
  fGlobal = forms.Global;
  fGlobalPos = forms.GlobalPos;
}

void TCSVTest::SetLocal(int k, TFloat value) {
  TVector local = fLocal;
  local[std::size_t(k - 1)] = value;
  Take(local, fLocalPos);
}

void TCSVTest::SetLocalPos(int k, TFloat value) {
  TVector localPos = fLocalPos;
  localPos[std::size_t(k - 1)] = value;
  Take(fLocal, localPos);
}

// The vector and its point as typed; the other forms follow from them and the system read before.
bool TCSVTest::LoadByNames(TUntypedDataIO& untyped) {
  // The base record goes first because it holds LocalSystem: on reading, the system is then in
  // place when Local and LocalPos arrive.
  if (!TGeomObject::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("Local", fLocal);
  untyped.WriteNamedData("LocalPos", fLocalPos);
  return true;
}

bool TCSVTest::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TGeomObject::ReadByName(dataname, untyped)) return true;
  bool read = false;
  if (dataname == "Local")
    read = ReadComponents(untyped, *this, VectorLocalRows, fName, fLocal);
  else if (dataname == "LocalPos")
    read = ReadComponents(untyped, *this, VectorLocalPosRows, fName, fLocalPos);
  else
    return false;
  // Runs after either key. After the first one the forms still mix the new value with the other
  // field's earlier one; the second run makes them match both.
  if (read) Recompute();
  return read;
}

void TCSVTest::SetSpace(TWorkingSpace* value) { ReplaceSpace(fSpace, value); }

// Every change of the system comes here (a row's, code's, a give-back): the forms it would make are
// judged before anything changes, so that no change leaves the object with a form its file could not
// hold.
void TCSVTest::SetLocalSystemUnjudged(const TBaseSystem* value) {
  // With a null value this returns the held forms, so dropping the system leaves the vector where
  // it was last shown.
  const TDerivedForms forms = FormsIn(value, fLocal, fLocalPos);
  RequireForms(fLocal, fLocalPos, forms);
  TGeomObject::SetLocalSystemUnjudged(value);
  if (fSpace && value) {
    // The scale is reset on a temporary copy, leaving the caller's system and the object's own
    // untouched. Freeing it right after the call relies on the space copying what it is given, as
    // TGeomObject's version does. With a null value the space keeps its former system.
    TBaseSystem* unscaled = nullptr;
    TBaseSystem::CopySystem(value, unscaled);
    unscaled->SetScale({1, 1, 1});
    fSpace->SetLocalSystemUnjudged(unscaled);
    Free(unscaled);
  }
  fRelative = forms.Relative;
  fGlobal = forms.Global;
  fGlobalPos = forms.GlobalPos;
}

TBoundingBox TCSVTest::CalculateBoundingBox() const {
  // The box spans the two ends of the line: a point (1, 2, 3) with the vector (0, 0, 2) gives (1,
  // 2, 3) and (1, 2, 5). The red basis lines are not counted.
  TVector tip = fGlobalPos;
  for (int k = 0; k < 3; ++k) tip[k] += fGlobal[k];
  return TBoundingBox::Create({fGlobalPos, tip});
}

void TCSVTest::PlotObject(bool) {
  TGLDevice& gl = GLDevice();
  sceneNormal(CurrentScreen ? CurrentScreen->NormalDirection() : TVector{0, 0, 1});
  gl.LineWidth(LineWidth());
  gl.Color3f(float(fLColor[0]), float(fLColor[1]), float(fLColor[2]));
  auto Plus = [](const TVector& a, const TVector& b) { return TVector{a[0] + b[0], a[1] + b[1], a[2] + b[2]}; };
  gl.Begin(GL_LINES);
  sceneVertex(fGlobalPos);
  sceneVertex(Plus(fGlobalPos, fGlobal));
  gl.End();
  gl.Color3f(1, 0, 0);
  gl.Begin(GL_LINES);
  // Each basis direction is 0.1 long in local terms and is converted at fLocalPos, so the lines
  // show how the system turns directions at that very point. Without a system they follow the
  // global axes.
  for (const TVector& e : {TVector{0.1, 0, 0}, TVector{0, 0.1, 0}, TVector{0, 0, 0.1}}) {
    sceneVertex(fGlobalPos);
    sceneVertex(Plus(fGlobalPos, fLCSys ? fLCSys->LocalToGlobalVector(fLocalPos, e) : e));
  }
  gl.End();
}

// ---- registration -------------------------------------------------------------------------------

void RegisterGeometryTestClasses() {
  ClassAssembly().RegisterClass(TCSTest::StaticClass());
  ClassAssembly().RegisterClass(TCSVTest::StaticClass());
}

// Every coordinate a test shows is kept where the screens can draw it; an older file's value beyond
// opens at the nearest bound.
#define VELTRA_DRAWABLE_COORDINATE .Range(-MaxDrawableCoordinate, MaxDrawableCoordinate, TOutOfRangeOnRead::NearestBound)

// A range macro applies to the property just before it, so the two must stay together when rows
// are moved. In the TCSVTest table the Relative, Global and GlobalPos rows have no writer, yet
// they need their ranges because RequireForms judges the derived forms by them. LineColor makes a
// new wrapper at every call, which is why its row hands the freeing to the caller.
VELTRA_BEGIN_CLASS(TCSTest)
    .Property("LocalX", [](TCSTest& o) { return o.GetLocal(1); }, [](TCSTest& o, TFloat v) { o.SetLocal(1, v); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("LocalY", [](TCSTest& o) { return o.GetLocal(2); }, [](TCSTest& o, TFloat v) { o.SetLocal(2, v); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("LocalZ", [](TCSTest& o) { return o.GetLocal(3); }, [](TCSTest& o, TFloat v) { o.SetLocal(3, v); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("RelativeX", [](TCSTest& o) { return o.GetRelative(1); },
              [](TCSTest& o, TFloat v) { o.SetRelative(1, v); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("RelativeY", [](TCSTest& o) { return o.GetRelative(2); },
              [](TCSTest& o, TFloat v) { o.SetRelative(2, v); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("RelativeZ", [](TCSTest& o) { return o.GetRelative(3); },
              [](TCSTest& o, TFloat v) { o.SetRelative(3, v); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("GlobalX", [](TCSTest& o) { return o.GetGlobal(1); }, [](TCSTest& o, TFloat v) { o.SetGlobal(1, v); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("GlobalY", [](TCSTest& o) { return o.GetGlobal(2); }, [](TCSTest& o, TFloat v) { o.SetGlobal(2, v); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("GlobalZ", [](TCSTest& o) { return o.GetGlobal(3); }, [](TCSTest& o, TFloat v) { o.SetGlobal(3, v); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("Space", &TCSTest::Space, &TCSTest::SetSpace)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TCSVTest)
    .Property("Local1", [](TCSVTest& o) { return o.GetLocal(1); }, [](TCSVTest& o, TFloat v) { o.SetLocal(1, v); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("Local2", [](TCSVTest& o) { return o.GetLocal(2); }, [](TCSVTest& o, TFloat v) { o.SetLocal(2, v); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("Local3", [](TCSVTest& o) { return o.GetLocal(3); }, [](TCSVTest& o, TFloat v) { o.SetLocal(3, v); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("LocalPos1", [](TCSVTest& o) { return o.GetLocalPos(1); },
              [](TCSVTest& o, TFloat v) { o.SetLocalPos(1, v); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("LocalPos2", [](TCSVTest& o) { return o.GetLocalPos(2); },
              [](TCSVTest& o, TFloat v) { o.SetLocalPos(2, v); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("LocalPos3", [](TCSVTest& o) { return o.GetLocalPos(3); },
              [](TCSVTest& o, TFloat v) { o.SetLocalPos(3, v); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("Relative1", [](TCSVTest& o) { return o.GetRelative(1); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("Relative2", [](TCSVTest& o) { return o.GetRelative(2); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("Relative3", [](TCSVTest& o) { return o.GetRelative(3); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("Global1", [](TCSVTest& o) { return o.GetGlobal(1); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("Global2", [](TCSVTest& o) { return o.GetGlobal(2); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("Global3", [](TCSVTest& o) { return o.GetGlobal(3); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("GlobalPos1", [](TCSVTest& o) { return o.GetGlobalPos(1); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("GlobalPos2", [](TCSVTest& o) { return o.GetGlobalPos(2); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("GlobalPos3", [](TCSVTest& o) { return o.GetGlobalPos(3); })
    VELTRA_DRAWABLE_COORDINATE
    .Property("Space", &TCSVTest::Space, &TCSVTest::SetSpace)
    .Property("LineColor", &TCSVTest::LineColor, &TCSVTest::SetLineColor).CallerFreesValue()
VELTRA_END_CLASS

#undef VELTRA_DRAWABLE_COORDINATE

}  // namespace veltra
