/*
 * Maps a parameter pair (u, v) in the unit square onto a rectangle, a cylinder patch or a sphere
 * patch, and derives points, tangents, normals and plot meshes from that map. The free functions
 * at the top hold the mathematics and know nothing of surface objects. The surface classes keep
 * one patch record and pass it to those functions through two virtual methods, so the shared base
 * can tessellate and answer queries without knowing the shape. The rest creates the surfaces,
 * stores and reads their records by name and registers their properties. A patch must be filled
 * before the geometry is refreshed, because the mesh is built from it.
 */
#include "Geometry.Simples.h"

#include <cmath>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "Geometry.Lines.h"
#include "Geometry.ShapeChanges.h"
#include "Graphix.OGL.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "Mesh.h"
#include "VectorMath.h"

namespace veltra {
namespace {

// Linear interpolation without clamping: t = 0 gives a exactly, and b may lie below a, in which
// case the value runs downwards.
TFloat Between(TFloat a, TFloat b, TFloat t) { return a + (b - a) * t; }

// Shared last step of the three geometry functions. Inversion turns the normal alone, so on an
// inverted surface the normal is minus tangent1 x tangent2. Without normalization the lengths
// survive, and the normal's length is the area swept per unit of u and v.
void Finish(bool inverted, bool normalization, TVector& tangent1, TVector& tangent2, TVector& normal) {
  if (inverted) normal = ScaledVector(normal, -1);
  if (!normalization) return;
  NormalizeVector(tangent1);
  NormalizeVector(tangent2);
  NormalizeVector(normal);
}

}  // namespace

// With X1min = 2 and Width = 4, u = 0.25 gives x = 2 + 4 * 0.25 = 3.
TVector PatchLocalPoint(const TPlanePatch& p, TFloat u, TFloat v) {
  return {p.X1min + p.Width * u, p.X2min + p.Height * v, 0};
}

// The components are (r, phi, z), not Cartesian. Angles 0 to pi with u = 0.5 give phi = pi / 2.
TVector PatchLocalPoint(const TCylinderPatch& p, TFloat u, TFloat v) {
  return {p.Radius, Between(p.alpha1, p.alpha2, u), p.Zmin + p.Height * v};
}

// Components are (r, phi, theta), with theta counted from the polar axis, which is why its sine
// appears in the tangent along phi.
TVector PatchLocalPoint(const TSpherePatch& p, TFloat u, TFloat v) {
  return {p.Radius, Between(p.Phi1, p.Phi2, u), Between(p.Theta1, p.Theta2, v)};
}

void PatchLocalGeometry(const TPlanePatch& p, bool inverted, TFloat u, TFloat v, bool normalization,
                        TVector& point, TVector& tangent1, TVector& tangent2, TVector& normal) {
  point = PatchLocalPoint(p, u, v);
  tangent1 = {p.Width, 0, 0};
  tangent2 = {0, p.Height, 0};
  // The cross product of (Width, 0, 0) and (0, Height, 0): a 2 by 3 rectangle gives (0, 0, 6). One
  // negative extent turns the normal to -z.
  normal = {0, 0, p.Width * p.Height};
  Finish(inverted, normalization, tangent1, tangent2, normal);
}

void PatchLocalGeometry(const TCylinderPatch& p, bool inverted, TFloat u, TFloat v, bool normalization,
                        TVector& point, TVector& tangent1, TVector& tangent2, TVector& normal) {
  point = PatchLocalPoint(p, u, v);
  // Basis (e_r, e_phi, e_z) is right-handed: e_phi x e_z = e_r.
  const TFloat arc = p.Radius * (p.alpha2 - p.alpha1);
  // The change of phi over u is an angle; times the radius it becomes a length. Radius 2 over a
  // quarter turn gives an arc of pi, and with Height 3 the normal is (3 pi, 0, 0), pointing away
  // from the axis.
  tangent1 = {0, arc, 0};
  tangent2 = {0, 0, p.Height};
  normal = {arc * p.Height, 0, 0};
  Finish(inverted, normalization, tangent1, tangent2, normal);
}

void PatchLocalGeometry(const TSpherePatch& p, bool inverted, TFloat u, TFloat v, bool normalization,
                        TVector& point, TVector& tangent1, TVector& tangent2, TVector& normal) {
  // The point has to be computed first: its third component is the theta whose sine scales the arc
  // along phi.
  point = PatchLocalPoint(p, u, v);
  // Basis (e_r, e_phi, e_theta) is left-handed: e_phi x e_theta = -e_r.
  const TFloat arc1 = p.Radius * std::sin(point[2]) * (p.Phi2 - p.Phi1);
  const TFloat arc2 = p.Radius * (p.Theta2 - p.Theta1);
  tangent1 = {0, arc1, 0};
  tangent2 = {0, 0, arc2};
  // With both angle ranges ascending the normal points to the centre, and inversion makes it point
  // outwards. Radius 2, phi and theta both 0 to pi, at v = 0.5: both arcs are 2 pi, so the normal
  // is (-4 pi^2, 0, 0).
  normal = {-arc1 * arc2, 0, 0};
  Finish(inverted, normalization, tangent1, tangent2, normal);
}

void PatchGridPoints(const TPlanePatch& p, int d1, int d2, TVectorArray& points) {
  // After the two ranges come the constant coordinate, here z = 0, and the one-based component
  // each value goes to: first range, second range, constant. This must agree with PatchLocalPoint.
  PlaneGridPoints(p.X1min, p.X1min + p.Width, p.X2min, p.X2min + p.Height, 0, 1, 2, 3, d1, d2, points);
}

void PatchGridPoints(const TCylinderPatch& p, int d1, int d2, TVectorArray& points) {
  // Phi goes to component 2, z to 3 and the constant radius to 1, matching the (r, phi, z) order
  // of PatchLocalPoint.
  PlaneGridPoints(p.alpha1, p.alpha2, p.Zmin, p.Zmin + p.Height, p.Radius, 2, 3, 1, d1, d2, points);
}

void PatchGridPoints(const TSpherePatch& p, int d1, int d2, TVectorArray& points) {
  PlaneGridPoints(p.Phi1, p.Phi2, p.Theta1, p.Theta2, p.Radius, 2, 3, 1, d1, d2, points);
}

}  // namespace veltra

// ---------------------------------------------------------------------------------------------
// The surfaces

namespace veltra {

// Nodes and normals come from two separate calls, yet one connectivity table indexes both.
// PatchNodes and ParameterGridNodes must therefore use the same d1, d2 and the same node order, or
// normals would land on the wrong nodes.
void TSimpleSurface::Tessellate(const TSideDivisions& divisions, TPlotElements*& elements) {
  RenewSurfaceElements(elements);
  const int d1 = divisions.D1, d2 = divisions.D2;
  TVectorArray nodes;
  PatchNodes(d1, d2, nodes);
  TIntMatrix connectivity;
  TSurfaceElements::GetEnums(fTessellationUnit, d1, d2, connectivity);
  TArray u, v;
  ParameterGridNodes(SurfaceCoordinateMin, SurfaceCoordinateMax, SurfaceCoordinateMin, SurfaceCoordinateMax, d1, d2,
                     u, v);
  TVectorArray points, tangents1, tangents2, normals;
  LocalGeometryAt(u, v, points, tangents1, tangents2, normals, true);
  // Has to run between computing the normals and handing them to the mesh, since a sphere's pole
  // yields a normal without direction. The points passed here serve this step only; the mesh takes
  // its positions from nodes.
  FixSingularities(u, v, points, tangents1, tangents2, normals, true, false);
  AddLocalNodesAndNormals(elements, nodes, connectivity, normals);
}

// Evaluates the whole geometry and keeps the point, so a derived surface supplies a single map.
// Normalization is off because the vectors are thrown away.
TVector TSimpleSurface::LocalPointAt(TFloat lc1, TFloat lc2) const {
  TVector p, t1, t2, n;
  PatchGeometry(lc1, lc2, false, p, t1, t2, n);
  return p;
}

TVector TSimpleSurface::LocalNormalAt(TFloat lc1, TFloat lc2, bool normalization) const {
  TVector p, t1, t2, n;
  PatchGeometry(lc1, lc2, normalization, p, t1, t2, n);
  return n;
}

void TSimpleSurface::LocalGeometryAt(TFloat lc1, TFloat lc2, TVector& lpoint, TVector& ltangent1, TVector& ltangent2,
                                     TVector& lnormal, bool normalization) const {
  PatchGeometry(lc1, lc2, normalization, lpoint, ltangent1, ltangent2, lnormal);
}

// The unit is looked up at the call, so switching it changes the numbers reported and not the
// stored radians.
TFloat TSimpleSurface::ToAngle(TFloat radians) const { return RadiansToAngle(radians, GetAngleUnits()); }
TFloat TSimpleSurface::FromAngle(TFloat angle) const { return AngleToRadians(angle, GetAngleUnits()); }

// The value must already be in the unit of the field; the angle setters convert to radians before
// calling. The field is passed by reference and has to belong to this object.
void TSimpleSurface::Change(const char* row, TFloat& field, TFloat value) {
  ChangeFieldJudged(*this, row, field, value);
}

// --- plane

void TPlane::Create() {
  TSimpleSurface::Create();
  // A unit square at the origin, divided 10 by 10. Patch and divisions are set before the refresh
  // at the end, which would otherwise work with zero sizes.
  fPatch = {0, 0, 1, 1};
  fDiv1 = fDiv2 = 10;
  SetLColor(RGBWhite);
  SetFilled(false);
  ReFreshGeometry();
}

// Undoes AssignOwnership: the lines are only referenced, so the plane withdraws as their owner and
// clears the pointers before the base class takes over.
void TPlane::BeforeDestruction() {
  for (TBaseLine* line : {fLineLeft, fLineRight, fLineBottom, fLineTop})
    if (line) line->DeleteOwner(this);
  fLineLeft = fLineRight = fLineBottom = fLineTop = nullptr;
  TSimpleSurface::BeforeDestruction();
}

// Registers the plane with the lines it has; the result is false when it has none.
bool TPlane::AssignOwnership() {
  bool assigned = false;
  for (TBaseLine* line : {fLineLeft, fLineRight, fLineBottom, fLineTop})
    if (line) {
      line->AddOwner(this);
      assigned = true;
    }
  return assigned;
}

// The requested quality plays no part: the plane's own stored counts are used.
TSideDivisions TPlane::GetSideDivisions(TGraphicsQuality) const { return {fDiv1, fDiv2, fDiv1, fDiv2}; }

// The order runs around the rectangle: left, bottom, right, top. It differs from the order of the
// stored references, where index 1 is the right line. An unset line and an index out of range both
// give nullptr.
TBaseLine* TPlane::GetLines(int index) const {
  switch (index) {
    case 0:
      return fLineLeft;
    case 1:
      return fLineBottom;
    case 2:
      return fLineRight;
    case 3:
      return fLineTop;
    default:
      return nullptr;
  }
}

bool TPlane::RestoreGeometryConnections(const TGeomObjectArray& objects) {
  // A failure in the base is remembered but does not stop the plane from looking up its own lines.
  bool result = TSimpleSurface::RestoreGeometryConnections(objects);
  // Only references that were stored are looked up; a plane without them keeps its lines nil.
  TBaseLine** slots[] = {&fLineLeft, &fLineRight, &fLineBottom, &fLineTop};
  // IDs and names are read in pairs, so the shorter list sets the limit.
  const std::size_t stored = std::min(RestoreGeometryIDs().size(), RestoreGeometryNames().size());
  for (std::size_t i = 0; i < 4 && i < stored; ++i) {
    const int k = IndexOfGeomObjectByIDAndName(RestoreGeometryIDs()[i], RestoreGeometryNames()[i], objects);
    TBaseLine* line = k >= 0 ? AsClass<TBaseLine>(objects[std::size_t(k)]) : nullptr;
    // An object that is not found and one that is no line count alike as a miss: the result
    // becomes false, the slot keeps its value and the remaining slots are still tried.
    if (!line) {
      result = false;
      continue;
    }
    *slots[i] = line;
    // Only a resolved pair is reset; a missed one keeps its ID and name.
    SetRestoreGeometryPair(int(i), -1, "");
  }
  // Runs after the loop, so lines that were found are registered even when others were missed.
  AssignOwnership();
  return result;
}

// The inversion flag enters here, so mesh normals and queried normals turn together.
void TPlane::PatchGeometry(TFloat u, TFloat v, bool normalization, TVector& point, TVector& tangent1,
                           TVector& tangent2, TVector& normal) const {
  PatchLocalGeometry(fPatch, fInvertedDirection, u, v, normalization, point, tangent1, tangent2, normal);
}

void TPlane::PatchNodes(int d1, int d2, TVectorArray& points) const { PatchGridPoints(fPatch, d1, d2, points); }

// Despite its name this writes the record. The names must match those in ReadByName and in the
// registered record keys. If the base fails, none of the plane's values are written.
bool TPlane::LoadByNames(TUntypedDataIO& untyped) {
  if (!TSimpleSurface::LoadByNames(untyped)) return false;
  untyped.WriteNamedDataFloat("X1min", fPatch.X1min);
  untyped.WriteNamedDataFloat("X2min", fPatch.X2min);
  untyped.WriteNamedDataFloat("Width", fPatch.Width);
  untyped.WriteNamedDataFloat("Height", fPatch.Height);
  untyped.WriteNamedData("Div1", std::int32_t(fDiv1));
  untyped.WriteNamedData("Div2", std::int32_t(fDiv2));
  return true;
}

// The base gets the first chance at a name. False means either an unknown name or a value that
// could not be read.
bool TPlane::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TSimpleSurface::ReadByName(dataname, untyped)) return true;
  if (dataname == "X1min") return untyped.TryReadDataByAttributeFloat(fPatch.X1min);
  if (dataname == "X2min") return untyped.TryReadDataByAttributeFloat(fPatch.X2min);
  if (dataname == "Width") return untyped.TryReadDataByAttributeFloat(fPatch.Width);
  if (dataname == "Height") return untyped.TryReadDataByAttributeFloat(fPatch.Height);
  if (dataname == "Div1") return untyped.TryReadAnyIntByAttribute(fDiv1);
  if (dataname == "Div2") return untyped.TryReadAnyIntByAttribute(fDiv2);
  return false;
}

bool TPlane::ReadByNames(TUntypedDataIO& untyped) {
  if (!TSimpleSurface::ReadByNames(untyped)) return false;
  // The plot mesh is rebuilt from these whenever the plane changes, its nodes numbered with
  // Integers; a plane always writes 10 and 10.
  const bool div1 = StoredValueWithinLimits(untyped, "Div1", fDiv1, 0, LargestGridDivision(fDiv2));
  // Each count is limited by the other, since their product decides the number of nodes. Both
  // checks run before the results are combined, so a failed first one does not skip the second.
  const bool div2 = StoredValueWithinLimits(untyped, "Div2", fDiv2, 0, LargestGridDivision(fDiv1));
  return div1 && div2;
}

// --- cylinder and sphere

TSideDivisions TSimpleCurvedSurface::GetSideDivisions(TGraphicsQuality quality) const {
  // The unsigned cast turns a negative value into a huge one, so the single comparison catches
  // both ends and falls back to row 0.
  const auto index = static_cast<std::size_t>(quality);
  return SurfaceDivisionsByQuality[index < SurfaceDivisionsByQuality.size() ? index : 0];
}

namespace {

// Gives the surface and its plot elements separate system objects. The temporary is freed right
// after the assignment, so this relies on the elements not holding on to its pointer. Without
// elements only the surface's system is replaced.
template <class TSystem>
void UseOwnSystems(TBaseSystem*& own, TPlotElements* elements) {
  FreeAndNil(own);
  own = NewObject<TSystem>();
  if (!elements) return;
  TSystem* separate = NewObject<TSystem>();
  elements->AssignLocalSystem(separate);
  Free(separate);
}

}  // namespace

void TCylindricalSurface::CreateDefaultSystem() { UseOwnSystems<TCylindricalSystem>(fLCSys, fPlotElems); }

void TCylindricalSurface::Create(const TBaseSystem*, TFloat R, TFloat Zm, TFloat H, TFloat ba, TFloat ea) {
  TSimpleCurvedSurface::Create();
  // The order must follow the fields of TCylinderPatch. In degrees, 0 and 90 are stored as 0 and
  // pi / 2. Filling the patch directly means one rebuild instead of five through the setters.
  fPatch = {R, Zm, H, FromAngle(ba), FromAngle(ea)};
  ReFreshGeometry();
}

void TCylindricalSurface::PatchGeometry(TFloat u, TFloat v, bool normalization, TVector& point, TVector& tangent1,
                                        TVector& tangent2, TVector& normal) const {
  PatchLocalGeometry(fPatch, fInvertedDirection, u, v, normalization, point, tangent1, tangent2, normal);
}

void TCylindricalSurface::PatchNodes(int d1, int d2, TVectorArray& points) const {
  PatchGridPoints(fPatch, d1, d2, points);
}

// Angles are written as stored, in radians, so the record does not depend on the angle unit.
bool TCylindricalSurface::LoadByNames(TUntypedDataIO& untyped) {
  if (!TSimpleCurvedSurface::LoadByNames(untyped)) return false;
  untyped.WriteNamedDataFloat("Radius", fPatch.Radius);
  untyped.WriteNamedDataFloat("Zmin", fPatch.Zmin);
  untyped.WriteNamedDataFloat("Height", fPatch.Height);
  untyped.WriteNamedDataFloat("alpha1", fPatch.alpha1);
  untyped.WriteNamedDataFloat("alpha2", fPatch.alpha2);
  return true;
}

// Fills the fields directly, without the judgement and rebuild of the property setters, and takes
// angles as radians.
bool TCylindricalSurface::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TSimpleCurvedSurface::ReadByName(dataname, untyped)) return true;
  if (dataname == "Radius") return untyped.TryReadDataByAttributeFloat(fPatch.Radius);
  if (dataname == "Zmin") return untyped.TryReadDataByAttributeFloat(fPatch.Zmin);
  if (dataname == "Height") return untyped.TryReadDataByAttributeFloat(fPatch.Height);
  if (dataname == "alpha1") return untyped.TryReadDataByAttributeFloat(fPatch.alpha1);
  if (dataname == "alpha2") return untyped.TryReadDataByAttributeFloat(fPatch.alpha2);
  return false;
}

void TSphericalSurface::CreateDefaultSystem() { UseOwnSystems<TSphericalSystem>(fLCSys, fPlotElems); }

void TSphericalSurface::Create(const TBaseSystem*, TFloat R, TFloat p1, TFloat p2, TFloat t1, TFloat t2) {
  TSimpleCurvedSurface::Create();
  // Both phi limits come before both theta limits, in the arguments as in TSpherePatch.
  fPatch = {R, FromAngle(p1), FromAngle(p2), FromAngle(t1), FromAngle(t2)};
  ReFreshGeometry();
  // The name is built from the object's number: ID 7 gives "SphericalSurface7".
  SetName("SphericalSurface" + std::to_string(ID()));
}

void TSphericalSurface::PatchGeometry(TFloat u, TFloat v, bool normalization, TVector& point, TVector& tangent1,
                                      TVector& tangent2, TVector& normal) const {
  PatchLocalGeometry(fPatch, fInvertedDirection, u, v, normalization, point, tangent1, tangent2, normal);
}

void TSphericalSurface::PatchNodes(int d1, int d2, TVectorArray& points) const {
  PatchGridPoints(fPatch, d1, d2, points);
}

// As for the cylinder, the angles go out in radians under the names ReadByName expects.
bool TSphericalSurface::LoadByNames(TUntypedDataIO& untyped) {
  if (!TSimpleCurvedSurface::LoadByNames(untyped)) return false;
  untyped.WriteNamedDataFloat("Radius", fPatch.Radius);
  untyped.WriteNamedDataFloat("Phi1", fPatch.Phi1);
  untyped.WriteNamedDataFloat("Phi2", fPatch.Phi2);
  untyped.WriteNamedDataFloat("Theta1", fPatch.Theta1);
  untyped.WriteNamedDataFloat("Theta2", fPatch.Theta2);
  return true;
}

bool TSphericalSurface::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TSimpleCurvedSurface::ReadByName(dataname, untyped)) return true;
  if (dataname == "Radius") return untyped.TryReadDataByAttributeFloat(fPatch.Radius);
  if (dataname == "Phi1") return untyped.TryReadDataByAttributeFloat(fPatch.Phi1);
  if (dataname == "Phi2") return untyped.TryReadDataByAttributeFloat(fPatch.Phi2);
  if (dataname == "Theta1") return untyped.TryReadDataByAttributeFloat(fPatch.Theta1);
  if (dataname == "Theta2") return untyped.TryReadDataByAttributeFloat(fPatch.Theta2);
  return false;
}

// Record keys name the stored values, while properties go through getters and setters, so an angle
// property uses the object's unit and a new value triggers a rebuild. Div1 and Div2 of the plane
// are record keys only.
VELTRA_BEGIN_CLASS(TSimpleSurface) VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TSimpleCurvedSurface) VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TPlane)
    .RecordKeys({"X1min", "X2min", "Width", "Height", "Div1", "Div2"})
    .Property("X1min", &TPlane::X1min, &TPlane::SetX1min)
    .Property("X2min", &TPlane::X2min, &TPlane::SetX2min)
    .Property("Width", &TPlane::Width, &TPlane::SetWidth)
    .Property("Height", &TPlane::Height, &TPlane::SetHeight)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TCylindricalSurface)
    .RecordKeys({"Radius", "Zmin", "Height", "alpha1", "alpha2"})
    .Property("Radius", &TCylindricalSurface::Radius, &TCylindricalSurface::SetRadius)
    .Property("Zmin", &TCylindricalSurface::Zmin, &TCylindricalSurface::SetZmin)
    .Property("Height", &TCylindricalSurface::Height, &TCylindricalSurface::SetHeight)
    .Property("alpha1", &TCylindricalSurface::alpha1, &TCylindricalSurface::Setalpha1)
    .Property("alpha2", &TCylindricalSurface::alpha2, &TCylindricalSurface::Setalpha2)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TSphericalSurface)
    .RecordKeys({"Radius", "Phi1", "Phi2", "Theta1", "Theta2"})
    .Property("Radius", &TSphericalSurface::Radius, &TSphericalSurface::SetRadius)
    .Property("Phi1", &TSphericalSurface::Phi1, &TSphericalSurface::SetPhi1)
    .Property("Phi2", &TSphericalSurface::Phi2, &TSphericalSurface::SetPhi2)
    .Property("Theta1", &TSphericalSurface::Theta1, &TSphericalSurface::SetTheta1)
    .Property("Theta2", &TSphericalSurface::Theta2, &TSphericalSurface::SetTheta2)
VELTRA_END_CLASS

}  // namespace veltra
