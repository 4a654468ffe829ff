/*
 * Evaluates, links and stores surfaces spanned by lines: one line moved along another, a blend
 * between two lines, and a patch between four. An evaluation asks the lines for points and
 * tangents, combines them and converts between global and local components; lines that give no
 * points lead to zero vectors and an empty plot mesh. A stored surface first holds its lines as ID
 * and name pairs in numbered slots, which RestoreGeometryConnections later turns into pointers.
 * Writing, reading and linking must therefore agree on the slot order. A surface adds itself as
 * owner to each line it takes and withdraws before it is destroyed.
 */
#include "Geometry.LineSurfaces.h"

#include "ClassUtils.h"
#include "CoordinateSystems.h"
#include "Geometry.Lines.h"
#include "Geometry.Points.h"
#include "IO.Untyped.h"
#include "PropertyInvariants.h"
#include "TextUtils.h"
#include "VectorMath.h"
#include "Geometry.ShapeChanges.h"

namespace veltra {

namespace {

// The callers pass weights that sum to 1, so the result lies between x and y: weights 0.75 and
// 0.25 on components 0 and 4 give 1.
TVector Blend(TFloat a, const TVector& x, TFloat b, const TVector& y) {
  return {a * x[0] + b * y[0], a * x[1] + b * y[1], a * x[2] + b * y[2]};
}
TVector Negated(const TVector& v) { return {-v[0], -v[1], -v[2]}; }

// A reference to a line as the surface stores it: the line's own ID attributes, or the pair read for
// its slot while it is not linked, or an empty reference, so that a surface without the line is
// still written and read back.
void WriteLineReference(const TGeomObject& surface, const TBaseLine* line, int slot, const std::string& key,
                        TUntypedDataIO& untyped) {
  // The key is written in every case and some pair always follows it, so a record keeps its shape
  // whether the line is linked, still waiting in its slot or absent.
  untyped.WriteData(key);
  if (line) {
    const_cast<TBaseLine*>(line)->LoadIDAttributesToUntyped(untyped);
  } else if (int(surface.RestoreGeometryIDs().size()) > slot) {
    TGeomObject::TryLoadIDAttributesToUntyped(untyped, surface.RestoreGeometryIDs()[std::size_t(slot)],
                                              surface.RestoreGeometryNames()[std::size_t(slot)]);
  } else {
    TGeomObject::TryLoadIDAttributesToUntyped(untyped, -1, "");
  }
}

// The lines of the restore slots in order; a slot without a match leaves its field as it was.
bool RestoreLines(const TGeomObject& surface, const TGeomObjectArray& objects, std::initializer_list<TBaseLine**> fields,
                  const std::function<void(int)>& consumed) {
  // One failed slot does not stop the loop: the later lines are still linked, and only the result
  // tells that one is missing. The pointers are set here without adding an owner, so the callers
  // run AssignOwnership afterwards.
  bool ok = true;
  int slot = 0;
  for (TBaseLine** field : fields) {
    const std::size_t s = std::size_t(slot);
    TBaseLine* line = nullptr;
    if (surface.RestoreGeometryIDs().size() > s) {
      const int i = IndexOfGeomObjectByIDAndName(surface.RestoreGeometryIDs()[s], surface.RestoreGeometryNames()[s],
                                                 objects);
      if (i >= 0) line = AsClass<TBaseLine>(objects[std::size_t(i)]);
    }
    if (line) {
      *field = line;
      // Lets the caller empty the slot once the pointer has taken its place. A slot without a
      // match keeps its pair, so WriteLineReference can still write it.
      consumed(slot);
    } else {
      ok = false;
    }
    ++slot;
  }
  return ok;
}

// The stored reference of one line into its slot; the restore lists are first sized to the count of
// the class's references, keeping what they hold.
template <class SetPair>
bool ReadLineReference(TUntypedDataIO& untyped, int slot, int count, std::size_t have, SetPair setPair) {
  // The pair goes into locals first, so a failed read returns before any slot has been touched.
  int id = -1;
  std::string name;
  if (!TGeomObject::TryReadIDAttributesFromUntyped(untyped, id, name)) return false;
  // Fills only the slots that do not exist yet. With empty lists and slot 1 of 2 read first, slots
  // 0 and 1 both become (-1, "") and slot 1 then takes its pair; when slot 0 is read next, have is
  // 2 and nothing is overwritten.
  for (int k = int(have); k < count; ++k) setPair(k, -1, "");
  setPair(slot, id, name);
  return true;
}

// True when every defining line gives points. Being assigned is not enough: a straight line that lost
// an end point is still assigned but has no points, and the blends index the points of each line.
bool AllLinesEvaluable(std::initializer_list<const TBaseLine*> lines) {
  for (const TBaseLine* line : lines)
    if (!LineCanBeEvaluated(line)) return false;
  return true;
}

// The global point and (not normalised) tangent of a line at one coordinate, asked through the array
// forms so that a line without points answers nothing: false then, and nothing of it is used. This
// is the check and the evaluation at once, for the forms that evaluate a single pair.
bool LineAt(const TBaseLine* line, TFloat c, TVector& point, TVector& tangent) {
  if (!line) return false;
  TVectorArray points, tangents;
  line->PointsAt({c}, points);
  if (points.empty()) return false;
  // Raw tangents are asked for because the callers build normals and blends from their lengths and
  // normalise, if at all, at the end.
  line->TangentsAt({c}, tangents, false);
  if (tangents.empty()) return false;
  // The outputs are written only once both answers are there, so on false they keep what they
  // held.
  point = points[0];
  tangent = tangents[0];
  return true;
}

// The global points of a line at the coordinates; false when it gives fewer.
bool LinePointsAt(const TBaseLine* line, const TArray& cs, TVectorArray& points) {
  if (!line) return false;
  line->PointsAt(cs, points);
  // On true the callers may index a point for each coordinate they passed, and they do so without
  // a further check.
  return points.size() >= cs.size();
}

// A surface with a line that cannot be evaluated has an empty plot mesh: nothing evaluates that
// line. True when that was done, false when the caller tessellates as usual.
bool GeneratePlotElementsOfLines(TBaseSurface& surface, bool linesEvaluable) {
  if (linesEvaluable) return false;
  // The old mesh is dropped before the area is calculated, so the surface does not go on showing
  // the shape it had while its lines still gave points.
  if (surface.PlotElems()) surface.PlotElems()->Clear();
  surface.CalculateSurfaceArea();
  return true;
}

// The old line is released before the new one is taken, so that setting the same line again ends
// with the owner added rather than removed. Either may be null, which is how a place is emptied.
void ReplaceLine(TGeomObject* owner, TBaseLine*& field, TBaseLine* value) {
  if (field) field->DeleteOwner(owner);
  field = value;
  if (value) value->AddOwner(owner);
}

void NormalizeTriple(TVector& a, TVector& b, TVector& c) {
  NormalizeVector(a);
  NormalizeVector(b);
  NormalizeVector(c);
}

// A global point, normal and tangents turned into local ones at the local point, in place.
void GeometryToLocal(const TBaseSystem& S, TVector& p, TVector& t1, TVector& t2, TVector& n) {
  // The point must be converted first: the three conversions below are taken at the local point,
  // and p holds the global one until here.
  p = S.GlobalToLocal(p);
  n = S.GlobalToLocalNormal(p, n);
  t1 = S.GlobalToLocalVector(p, t1);
  t2 = S.GlobalToLocalVector(p, t2);
}

// Assigning instead of resizing also clears what the caller's arrays held before, so entries that
// are not computed later read as zero vectors and not as old values.
void ResizeAll(std::size_t n, TVectorArray& a, TVectorArray& b, TVectorArray& c, TVectorArray& d) {
  a.assign(n, ZeroVector);
  b.assign(n, ZeroVector);
  c.assign(n, ZeroVector);
  d.assign(n, ZeroVector);
}

}  // namespace

std::string ExtrusionTypeCaption(TExtrusionType value) {
  // The names are collected once, on the first call, and are indexed by the ordinal. An ordinal
  // beyond the last name gives an empty text.
  static const TStringArray captions = [] {
    TStringArray names;
    GetEnumNames(TypeInfo<TExtrusionType>(), true, names);
    return names;
  }();
  const std::size_t i = std::size_t(value);
  return i < captions.size() ? captions[i] : std::string();
}

// Pairs the ends both ways and compares the summed distances. For P from x = 0 to 1 and Q from x =
// 1 to 0, straight is 1 + 1 = 2 and crossed is 0, so they run opposite. A tie, as when one line is
// closed, counts as running the same way.
bool EndsRunOpposite(const TVector& P0, const TVector& P1, const TVector& Q0, const TVector& Q1) {
  const TFloat straight = VectorNorm(VectorDifference(P0, Q0)) + VectorNorm(VectorDifference(P1, Q1));
  const TFloat crossed = VectorNorm(VectorDifference(P0, Q1)) + VectorNorm(VectorDifference(P1, Q0));
  return straight > crossed;
}

// ---------------------------------------------------------------------------------------------
// TExtrudedSurface

void TExtrudedSurface::Create() {
  TBaseSurface::Create();
  fExtrusionType = TExtrusionType::etMove;
}

void TExtrudedSurface::Create(TBaseLine* extruded, TBaseLine* directive) {
  // The qualified call runs this class's own basic creation even when a derived class overrides
  // it. It precedes SetName because the name is made from the object's ID.
  TExtrudedSurface::Create();
  fExtruded = extruded;
  fDirective = directive;
  if (directive) directive->AddOwner(this);
  if (extruded) extruded->AddOwner(this);
  SetName("ExtrudedSurface" + std::to_string(ID()));
  ReFreshGeometry();
}

void TExtrudedSurface::BeforeDestruction() {
  // The lines may outlive the surface, so it withdraws as their owner while it is still whole,
  // before the base class tears down its part.
  if (fDirective) fDirective->DeleteOwner(this);
  if (fExtruded) fExtruded->DeleteOwner(this);
  fDirective = fExtruded = nullptr;
  TBaseSurface::BeforeDestruction();
}

void TExtrudedSurface::SetExtruded(TBaseLine* value) {
  // The check stands before the swap, so that if it raises, the former line is still in place and
  // still has this surface as owner.
  RequireDeclaredReference(*this, "Extruded", value);
  ReplaceLine(this, fExtruded, value);
  ReFreshGeometry();
}

void TExtrudedSurface::SetDirective(TBaseLine* value) {
  RequireDeclaredReference(*this, "Directive", value);
  ReplaceLine(this, fDirective, value);
  ReFreshGeometry();
}

void TExtrudedSurface::SetExtrusionType(TExtrusionType value) {
  // Any other rule is ignored without an error and without a refresh. ReadByName is the way by
  // which another value gets into the field here.
  if (value != TExtrusionType::etMove) return;
  fExtrusionType = value;
  ReFreshGeometry();
}

// These indices are not the restore slots: here 0 is the extruded line, while slot 0 belongs to
// the directive.
TBaseLine* TExtrudedSurface::GetLines(int index) const {
  switch (index) {
    case 0: return fExtruded;
    case 1: return fDirective;
    default: return nullptr;
  }
}

// Adds the surface to whichever lines are present, so it also serves a surface that was only
// partly linked.
bool TExtrudedSurface::AssignOwnership() {
  if (fDirective) fDirective->AddOwner(this);
  if (fExtruded) fExtruded->AddOwner(this);
  return LinesAssigned();
}

bool TExtrudedSurface::RestoreGeometryConnections(const TGeomObjectArray& objects) {
  if (!TBaseSurface::RestoreGeometryConnections(objects)) return false;
  // The fields stand in slot order, directive first, as LoadByNames and ReadByName number them.
  // Swapping them would link each line into the other's place.
  const bool ok = RestoreLines(*this, objects, {&fDirective, &fExtruded},
                               [this](int slot) { SetRestoreGeometryPair(slot, -1, ""); });
  AssignOwnership();
  return ok;
}

void TExtrudedSurface::GeneratePlotElements() {
  if (!GeneratePlotElementsOfLines(*this, LinesEvaluable())) TBaseSurface::GeneratePlotElements();
}

void TExtrudedSurface::ReFreshOnChange() {
  ReFreshGeometry();
  UpdateMeasures();
}

// Only the pointers are dropped: the object is not asked to remove its owner, and nothing is
// refreshed here.
void TExtrudedSurface::RemoveReference(TGeomObject* object) {
  if (!object) return;
  // One line may fill both places.
  if (object == fDirective) fDirective = nullptr;
  if (object == fExtruded) fExtruded = nullptr;
}

bool TExtrudedSurface::LinesEvaluable() const { return AllLinesEvaluable({fExtruded, fDirective}); }

void TExtrudedSurface::PlotObject(bool useAlpha) {
  if (LinesEvaluable()) TBaseSurface::PlotObject(useAlpha);
}

void TExtrudedSurface::PlotDirections() {
  if (LinesEvaluable()) TBaseSurface::PlotDirections();
}

// The point is e(lc1) + d(lc2) - d(0), with e the extruded line and d the directive. Only the
// directive's displacement counts, not where it lies: one running from (5, 0, 0) to (5, 0, 3)
// shifts the extruded line by (0, 0, 3) at lc2 = 1, and at lc2 = 0 the surface is the extruded
// line itself. The tangents of the two lines are then the exact derivatives in lc1 and lc2.
void TExtrudedSurface::GeometryAt(TFloat lc1, TFloat lc2, TVector& point, TVector& tangent1, TVector& tangent2,
                                  TVector& normal, bool normalization) const {
  TVector d;
  TVectorArray d0;
  if (!LineAt(fExtruded, lc1, point, tangent1) || !LineAt(fDirective, lc2, d, tangent2) ||
      !LinePointsAt(fDirective, {0}, d0)) {
    point = tangent1 = tangent2 = normal = ZeroVector;
    return;
  }
  // Only a move has a geometry; the slide rules (read from a file) keep the extruded line's points.
  if (fExtrusionType == TExtrusionType::etMove) point = VectorSum(point, VectorDifference(d, d0[0]));
  // Taken from the raw tangents, so without normalization its length is the area scale of the map
  // at this point. Normalising the tangents first would lose that and would shorten the normal
  // wherever they are not perpendicular.
  normal = VectorProduct(tangent1, tangent2);
  if (normalization) NormalizeTriple(normal, tangent1, tangent2);
  // Inversion turns the normal alone. The tangents keep following the parameters, so the three
  // vectors then no longer form a right-handed set.
  if (fInvertedDirection) normal = Negated(normal);
}

void TExtrudedSurface::GeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& points,
                                  TVectorArray& tangents1, TVectorArray& tangents2, TVectorArray& normals,
                                  bool normalization) const {
  // Sized before the check below, so a surface without usable lines answers as many zero vectors
  // as there are first coordinates, and no empty arrays.
  ResizeAll(lcs1.size(), points, tangents1, tangents2, normals);
  if (!LinesEvaluable()) return;
  // The directive's start is the same for each pair, so it is evaluated once outside the loop.
  const TVector d0 = fDirective->PointAt(0);
  for (std::size_t i = 0; i < CoordinatePairCount(lcs1, lcs2); ++i) {
    points[i] = fExtruded->PointAt(lcs1[i]);
    if (fExtrusionType == TExtrusionType::etMove)
      points[i] = VectorSum(points[i], VectorDifference(fDirective->PointAt(lcs2[i]), d0));
    tangents1[i] = fExtruded->TangentAt(lcs1[i], false);
    tangents2[i] = fDirective->TangentAt(lcs2[i], false);
    normals[i] = VectorProduct(tangents1[i], tangents2[i]);
    if (normalization) NormalizeTriple(normals[i], tangents1[i], tangents2[i]);
    if (fInvertedDirection) normals[i] = Negated(normals[i]);
  }
}

TVector TExtrudedSurface::PointAt(TFloat lc1, TFloat lc2) const {
  TVectorArray e, d;
  // The directive is asked for both coordinates in one call: d[0] is its point at lc2 and d[1] its
  // start. On failure the zero vector is returned, which a caller cannot tell from a point at the
  // origin.
  if (!LinePointsAt(fExtruded, {lc1}, e) || !LinePointsAt(fDirective, {lc2, 0}, d)) return ZeroVector;
  if (fExtrusionType != TExtrusionType::etMove) return e[0];
  return VectorSum(e[0], VectorDifference(d[0], d[1]));
}

TVector TExtrudedSurface::NormalAt(TFloat lc1, TFloat lc2, bool normalization) const {
  TVector p, t1, t2, n;
  GeometryAt(lc1, lc2, p, t1, t2, n, normalization);
  return n;
}

void TExtrudedSurface::LocalGeometryAt(TFloat lc1, TFloat lc2, TVector& lpoint, TVector& ltangent1,
                                       TVector& ltangent2, TVector& lnormal, bool normalization) const {
  // Normalization is applied to the global vectors, before the conversion. TFourLineSurface does
  // it the other way round and normalises the local ones.
  GeometryAt(lc1, lc2, lpoint, ltangent1, ltangent2, lnormal, normalization);
  GeometryToLocal(*fLCSys, lpoint, ltangent1, ltangent2, lnormal);
}

void TExtrudedSurface::LocalGeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& lpoints,
                                       TVectorArray& ltangents1, TVectorArray& ltangents2, TVectorArray& lnormals,
                                       bool normalization) const {
  GeometryAt(lcs1, lcs2, lpoints, ltangents1, ltangents2, lnormals, normalization);
  for (std::size_t i = 0; i < lpoints.size(); ++i)
    GeometryToLocal(*fLCSys, lpoints[i], ltangents1[i], ltangents2[i], lnormals[i]);
}

TVector TExtrudedSurface::LocalPointAt(TFloat lc1, TFloat lc2) const {
  // When the lines give no point, PointAt's zero vector is converted like any global point, so the
  // answer is the origin in local coordinates and not necessarily zero.
  return fLCSys->GlobalToLocal(PointAt(lc1, lc2));
}

TVector TExtrudedSurface::LocalNormalAt(TFloat lc1, TFloat lc2, bool normalization) const {
  TVector p, t1, t2, n;
  LocalGeometryAt(lc1, lc2, p, t1, t2, n, normalization);
  return n;
}

std::string TExtrudedSurface::Information() const {
  return TBaseSurface::Information() + CR + "Extrusion Type = " + ExtrusionTypeCaption(fExtrusionType) + CR +
         "Extruded Line" + "  = " + GetObjectDisplayTitle(fExtruded, true) + CR + "Directive Line" + " = " +
         GetObjectDisplayTitle(fDirective, true);
}

// Writes the record, despite its name. The slot numbers passed here must match those ReadByName
// gives the same keys, because a line that is not linked is written from its slot.
bool TExtrudedSurface::LoadByNames(TUntypedDataIO& untyped) {
  if (!TBaseSurface::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("ExtrusionType", std::int32_t(fExtrusionType));
  WriteLineReference(*this, fDirective, 0, "Directive", untyped);
  WriteLineReference(*this, fExtruded, 1, "Extruded", untyped);
  return true;
}

// The base class sees each key first. False means that the key is unknown here or that its value
// could not be read.
bool TExtrudedSurface::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TBaseSurface::ReadByName(dataname, untyped)) return true;
  if (dataname == "ExtrusionType") return ReadStoredOrdinal(untyped, 3, fExtrusionType);
  const int slot = dataname == "Directive" ? 0 : dataname == "Extruded" ? 1 : -1;
  if (slot < 0) return false;
  if (!ReadLineReference(untyped, slot, 2, RestoreGeometryIDs().size(),
                         [this](int k, int id, const std::string& name) { SetRestoreGeometryPair(k, id, name); }))
    return false;
  // Only an ID and a name are known so far. The flag asks for the later linking, when the other
  // objects are there to be searched.
  fNeedRestoreConnections = true;
  return true;
}

// ---------------------------------------------------------------------------------------------
// TTwoLineSurface

void TTwoLineSurface::Create() {
  TBaseSurface::Create();
  SetName("TwoLineSurface" + std::to_string(ID()));
}

void TTwoLineSurface::Create(TBaseLine* lBegin, TBaseLine* lEnd, const TBaseSystem* sys) {
  // The basic creation comes first, because the line pointers and owners set below belong to an
  // object that already has its ID and name.
  TTwoLineSurface::Create();
  fLineBegin = lBegin;
  fLineEnd = lEnd;
  if (lBegin) lBegin->AddOwner(this);
  if (lEnd) lEnd->AddOwner(this);
  if (sys)
    SetLocalSystemUnjudged(sys);
  else
    ReFreshGeometry();
}

void TTwoLineSurface::BeforeDestruction() {
  if (fLineBegin) fLineBegin->DeleteOwner(this);
  if (fLineEnd) fLineEnd->DeleteOwner(this);
  fLineBegin = fLineEnd = nullptr;
  TBaseSurface::BeforeDestruction();
}

// Without both lines there is nothing to compare and the answer is false. Both must be able to
// give points, since their ends are evaluated here; UpdateSecondLineInversion checks this first.
bool TTwoLineSurface::SecondLineInverted(const TBaseLine* line1, const TBaseLine* line2) {
  if (!line1 || !line2) return false;
  return EndsRunOpposite(line1->PointAt(0), line1->PointAt(1), line2->PointAt(0), line2->PointAt(1));
}

bool TTwoLineSurface::LinesEvaluable() const { return AllLinesEvaluable({fLineBegin, fLineEnd}); }

void TTwoLineSurface::PlotObject(bool useAlpha) {
  if (LinesEvaluable()) TBaseSurface::PlotObject(useAlpha);
}

void TTwoLineSurface::PlotDirections() {
  if (LinesEvaluable()) TBaseSurface::PlotDirections();
}

void TTwoLineSurface::UpdateSecondLineInversion() {
  // A line without points would pair its ends as if they lay at the origin.
  if (LinesEvaluable()) fInvertedSecondLine = SecondLineInverted(fLineBegin, fLineEnd);
}

// Counts from 1, unlike GetLines: 1 is the first line and 2 the second. Another index returns
// before the refresh and changes nothing.
void TTwoLineSurface::SetLine(int index, TBaseLine* value) {
  if (index == 1 || index == 2) RequireDeclaredReference(*this, index == 1 ? "LineBegin" : "LineEnd", value);
  if (index == 1)
    ReplaceLine(this, fLineBegin, value);
  else if (index == 2)
    ReplaceLine(this, fLineEnd, value);
  else
    return;
  ReFreshGeometry();
}

// The two sides that join the ends of the lines are straight lines, the class
// PlaceGeneratedObjects expects when it sets their end points.
TClass TTwoLineSurface::GeneratedObjectsClass() const { return TStraightLine::StaticClass(); }

void TTwoLineSurface::PlaceGeneratedObjects() {
  // The system is passed on even when a line is missing; only the placing of the end points needs
  // both lines.
  PassLocalSystemToGenerated();
  if (!LinesAssigned()) return;
  auto* first = AsClass<TStraightLine>(GetGeneratedObjects(0));
  auto* second = AsClass<TStraightLine>(GetGeneratedObjects(1));
  // Point indices 0 and 2 serve as a line's two ends. With the second line inverted, the first
  // side runs from point 0 of the first line to point 2 of the second, and the other side from 2
  // to 0, so the sides do not cross.
  auto point = [](const TBaseLine* line, int index) { return AsClass<TBasePoint>(line->GetPoints(index)); };
  if (first)
    first->SetPoints(point(fLineBegin, 0), point(fLineEnd, fInvertedSecondLine ? 2 : 0));
  if (second)
    second->SetPoints(point(fLineBegin, 2), point(fLineEnd, fInvertedSecondLine ? 0 : 2));
}

// Goes round the border: first line, one side, second line, other side. The sides at 1 and 3 are
// generated objects, while 0 and 2 are the lines the surface was given.
TBaseLine* TTwoLineSurface::GetLines(int index) const {
  switch (index) {
    case 0: return fLineBegin;
    case 1: return AsClass<TBaseLine>(GetGeneratedObjects(0));
    case 2: return fLineEnd;
    case 3: return AsClass<TBaseLine>(GetGeneratedObjects(1));
    default: return nullptr;
  }
}

bool TTwoLineSurface::AssignOwnership() {
  if (fLineBegin) fLineBegin->AddOwner(this);
  if (fLineEnd) fLineEnd->AddOwner(this);
  return LinesAssigned();
}

bool TTwoLineSurface::RestoreGeometryConnections(const TGeomObjectArray& objects) {
  if (!TBaseSurface::RestoreGeometryConnections(objects)) return false;
  const bool ok = RestoreLines(*this, objects, {&fLineBegin, &fLineEnd},
                               [this](int slot) { SetRestoreGeometryPair(slot, -1, ""); });
  AssignOwnership();
  return ok;
}

// The order matters: the inversion decides which ends the generated sides join, and both must be
// settled before the base class refreshes the surface.
void TTwoLineSurface::ReFreshGeometry() {
  UpdateSecondLineInversion();
  PlaceGeneratedObjects();
  TBaseSurface::ReFreshGeometry();
}

void TTwoLineSurface::GeneratePlotElements() {
  if (!GeneratePlotElementsOfLines(*this, LinesEvaluable())) TBaseSurface::GeneratePlotElements();
}

void TTwoLineSurface::ReFreshOnChange() {
  ReFreshGeometry();
  Show();
}

void TTwoLineSurface::RemoveReference(TGeomObject* object) {
  if (!object) return;
  // One line may fill both places.
  if (object == fLineBegin) fLineBegin = nullptr;
  if (object == fLineEnd) fLineEnd = nullptr;
}

// Joins the points at equal parameters by a line that is straight in local coordinates, not in
// space. In a cylindrical system two points of equal radius at 0 and 90 degrees meet halfway at 45
// degrees on that radius, where a global blend would cut across the chord.
void TTwoLineSurface::LocalGeometryAt(TFloat lc1, TFloat lc2, TVector& lpoint, TVector& ltangent1,
                                      TVector& ltangent2, TVector& lnormal, bool normalization) const {
  // An inverted second line is read backwards, so that lc1 = 0.25 on the first line is paired with
  // 0.75 on the second.
  const TFloat u2 = fInvertedSecondLine ? 1 - lc1 : lc1;
  TVector pa, ga, pb, gb;
  if (!fLCSys || !LineAt(fLineBegin, lc1, pa, ga) || !LineAt(fLineEnd, u2, pb, gb)) {
    lpoint = ltangent1 = ltangent2 = lnormal = ZeroVector;
    return;
  }
  const TBaseSystem& S = *fLCSys;
  const TVector a = S.GlobalToLocal(pa);
  const TVector b = S.GlobalToLocal(pb);
  lpoint = Blend(1 - lc2, a, lc2, b);
  const TVector ta = S.GlobalToLocalVector(a, ga);
  TVector tb = S.GlobalToLocalVector(b, gb);
  // The second line is followed through 1 - lc1, whose derivative is -1, so its tangent changes
  // sign. Without this the two tangents would work against each other in the blend.
  if (fInvertedSecondLine) tb = Negated(tb);
  ltangent1 = Blend(1 - lc2, ta, lc2, tb);
  // The blend is linear in the local coordinates: d/dv is b - a, turned into physical components.
  ltangent2 = VectorComponentProduct(VectorDifference(b, a), S.Lame(lpoint));
  // Both tangents are local physical components by now, so the normal is local too and needs no
  // conversion.
  lnormal = VectorProduct(ltangent1, ltangent2);
  if (normalization) NormalizeTriple(lnormal, ltangent1, ltangent2);
  if (fInvertedDirection) lnormal = Negated(lnormal);
}

void TTwoLineSurface::LocalGeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& lpoints,
                                      TVectorArray& ltangents1, TVectorArray& ltangents2, TVectorArray& lnormals,
                                      bool normalization) const {
  ResizeAll(lcs1.size(), lpoints, ltangents1, ltangents2, lnormals);
  // Each pair goes through the single form, lines and checks included, so both forms give the same
  // values. Entries the loop does not reach stay zero.
  for (std::size_t i = 0; i < CoordinatePairCount(lcs1, lcs2); ++i)
    LocalGeometryAt(lcs1[i], lcs2[i], lpoints[i], ltangents1[i], ltangents2[i], lnormals[i], normalization);
}

TVector TTwoLineSurface::LocalPointAt(TFloat lc1, TFloat lc2) const {
  // Repeats the point part of LocalGeometryAt without asking for tangents; the inversion and the
  // blend must stay the same in both.
  TVectorArray a, b;
  if (!fLCSys || !LinePointsAt(fLineBegin, {lc1}, a) ||
      !LinePointsAt(fLineEnd, {fInvertedSecondLine ? 1 - lc1 : lc1}, b))
    return ZeroVector;
  return Blend(1 - lc2, fLCSys->GlobalToLocal(a[0]), lc2, fLCSys->GlobalToLocal(b[0]));
}

TVector TTwoLineSurface::LocalNormalAt(TFloat lc1, TFloat lc2, bool normalization) const {
  TVector p, t1, t2, n;
  LocalGeometryAt(lc1, lc2, p, t1, t2, n, normalization);
  return n;
}

TVector TTwoLineSurface::NormalAt(TFloat lc1, TFloat lc2, bool normalization) const {
  TVector p, t1, t2, n;
  GeometryAt(lc1, lc2, p, t1, t2, n, normalization);
  return n;
}

std::string TTwoLineSurface::Information() const {
  return TBaseSurface::Information() + CR + "First  Line =" + GetObjectDisplayTitle(fLineBegin, true) + CR +
         "Second Line =" + GetObjectDisplayTitle(fLineEnd, true);
}

bool TTwoLineSurface::LoadByNames(TUntypedDataIO& untyped) {
  if (!TBaseSurface::LoadByNames(untyped)) return false;
  // The inversion is stored because a surface read back without usable lines cannot work it out
  // again.
  untyped.WriteNamedData("ISecondLine", fInvertedSecondLine);
  WriteLineReference(*this, fLineBegin, 0, "LineBegin", untyped);
  WriteLineReference(*this, fLineEnd, 1, "LineEnd", untyped);
  return true;
}

bool TTwoLineSurface::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TBaseSurface::ReadByName(dataname, untyped)) return true;
  if (dataname == "ISecondLine") return untyped.TryReadDataByAttribute(fInvertedSecondLine);
  // The slot numbers must agree with LoadByNames and with the order of the fields in
  // RestoreGeometryConnections.
  const int slot = dataname == "LineBegin" ? 0 : dataname == "LineEnd" ? 1 : -1;
  if (slot < 0) return false;
  if (!ReadLineReference(untyped, slot, 2, RestoreGeometryIDs().size(),
                         [this](int k, int id, const std::string& name) { SetRestoreGeometryPair(k, id, name); }))
    return false;
  fNeedRestoreConnections = true;
  return true;
}

// ---------------------------------------------------------------------------------------------
// TFourLineSurface

namespace {
// Keys in slot order (Right, Top, Left, Bottom).
constexpr const char* FourLineKeys[4] = {"LineRight", "LineTop", "LineLeft", "LineBottom"};
}  // namespace

void TFourLineSurface::Create() {
  TBaseSurface::Create();
  SetName("FourLineSurface" + std::to_string(ID()));
}

// The parameters come as left, right, top, bottom, while the slots and GetLines run right, top,
// left, bottom. The fields are set by name, so the two orders do not mix here.
void TFourLineSurface::Create(TBaseLine* lLeft, TBaseLine* lRight, TBaseLine* lTop, TBaseLine* lBottom) {
  TFourLineSurface::Create();
  fLineLeft = lLeft;
  fLineRight = lRight;
  fLineTop = lTop;
  fLineBottom = lBottom;
  AssignOwnership();
  ReFreshGeometry();
}

void TFourLineSurface::BeforeDestruction() {
  // Each field is released on its own, so a line that fills several places is asked once for each
  // of them.
  for (TBaseLine** line : {&fLineRight, &fLineTop, &fLineLeft, &fLineBottom}) {
    if (*line) (*line)->DeleteOwner(this);
    *line = nullptr;
  }
  TBaseSurface::BeforeDestruction();
}

void TFourLineSurface::SetLine(int index, TBaseLine* value) {
  // This table and the names in rows must keep the same order, left, right, top, bottom for 1 to
  // 4. Otherwise the check would be made under one line's name and the swap on another.
  TBaseLine** fields[4] = {&fLineLeft, &fLineRight, &fLineTop, &fLineBottom};
  if (index < 1 || index > 4) return;
  static const char* const rows[4] = {"LineLeft", "LineRight", "LineTop", "LineBottom"};
  RequireDeclaredReference(*this, rows[index - 1], value);
  ReplaceLine(this, *fields[index - 1], value);
  ReFreshGeometry();
}

// Counts from 0 in slot order, so an index from here cannot be passed to SetLine: right is 0 here
// and 2 there.
TBaseLine* TFourLineSurface::GetLines(int index) const {
  switch (index) {
    case 0: return fLineRight;
    case 1: return fLineTop;
    case 2: return fLineLeft;
    case 3: return fLineBottom;
    default: return nullptr;
  }
}

bool TFourLineSurface::AssignOwnership() {
  for (TBaseLine* line : {fLineLeft, fLineRight, fLineTop, fLineBottom})
    if (line) line->AddOwner(this);
  return LinesAssigned();
}

bool TFourLineSurface::RestoreGeometryConnections(const TGeomObjectArray& objects) {
  if (!TBaseSurface::RestoreGeometryConnections(objects)) return false;
  // The order of the fields is that of FourLineKeys, which numbers the slots on writing and
  // reading.
  const bool ok = RestoreLines(*this, objects, {&fLineRight, &fLineTop, &fLineLeft, &fLineBottom},
                               [this](int slot) { SetRestoreGeometryPair(slot, -1, ""); });
  AssignOwnership();
  return ok;
}

void TFourLineSurface::GeneratePlotElements() {
  if (!GeneratePlotElementsOfLines(*this, LinesEvaluable())) TBaseSurface::GeneratePlotElements();
}

void TFourLineSurface::ReFreshOnChange() { ReFreshGeometry(); }

void TFourLineSurface::RemoveReference(TGeomObject* object) {
  if (!object) return;
  // One line may fill several places.
  for (TBaseLine** line : {&fLineRight, &fLineTop, &fLineLeft, &fLineBottom})
    if (*line == object) *line = nullptr;
}

namespace {

// The first digit is u and the second v: c00 and c10 are the start and end of the left line, c01
// and c11 those of the right one.
struct TCoonsCorners {
  TVector c00, c10, c11, c01;
};

// The blended patch from the four lines' points and tangents at u (left, right) and v (top, bottom).
void CoonsGeometry(TFloat u, TFloat v, const TVector& L, const TVector& R, const TVector& T, const TVector& B,
                   const TVector& dL, const TVector& dR, const TVector& dT, const TVector& dB,
                   const TCoonsCorners& c, bool inverted, bool normalization, TVector& point, TVector& tangent1,
                   TVector& tangent2, TVector& normal) {
  // Left and right are blended by v, top and bottom by u, so v = 0 is the left line and u = 0 the
  // top one.
  const TFloat wu = 1 - u, wv = 1 - v;
  for (int k = 0; k < 3; ++k) {
    // Each pair of opposite lines makes a full surface by itself, so their sum counts the corners
    // twice, and this bilinear part takes them off once. At u = v = 0.5 the four lines weigh 0.5
    // each and the four corners 0.25 each, which leaves 2 - 1 = 1.
    const TFloat corners = wu * wv * c.c00[k] + u * wv * c.c10[k] + u * v * c.c11[k] + wu * v * c.c01[k];
    point[k] = wv * L[k] + v * R[k] + wu * T[k] + u * B[k] - corners;
  }
  // Blends of the boundary tangents, not derivatives of the point formula.
  tangent1 = Blend(wv, dL, v, dR);
  // The weights cross over: the tangent along v comes from top and bottom, blended by u. On a
  // border line whose weight is 1 the tangent is that line's own.
  tangent2 = Blend(wu, dT, u, dB);
  normal = VectorProduct(tangent1, tangent2);
  if (normalization) NormalizeTriple(normal, tangent1, tangent2);
  if (inverted) normal = Negated(normal);
}

}  // namespace

bool TFourLineSurface::LinesEvaluable() const {
  return AllLinesEvaluable({fLineLeft, fLineRight, fLineTop, fLineBottom});
}

void TFourLineSurface::PlotObject(bool useAlpha) {
  if (LinesEvaluable()) TBaseSurface::PlotObject(useAlpha);
}

void TFourLineSurface::PlotDirections() {
  if (LinesEvaluable()) TBaseSurface::PlotDirections();
}

void TFourLineSurface::GeometryAt(TFloat lc1, TFloat lc2, TVector& point, TVector& tangent1, TVector& tangent2,
                                  TVector& normal, bool normalization) const {
  TVector L, R, T, B, dL, dR, dT, dB;
  TVectorArray left, right;
  // The left and right lines are evaluated at lc1, the top and bottom ones at lc2. The whole chain
  // is passed before any output is set, so a single line without points gives four zero vectors.
  if (!LineAt(fLineLeft, lc1, L, dL) || !LineAt(fLineRight, lc1, R, dR) || !LineAt(fLineTop, lc2, T, dT) ||
      !LineAt(fLineBottom, lc2, B, dB) || !LinePointsAt(fLineLeft, {0, 1}, left) ||
      !LinePointsAt(fLineRight, {0, 1}, right)) {
    point = tangent1 = tangent2 = normal = ZeroVector;
    return;
  }
  // The corners are read from the left and right lines alone. The patch passes through its border
  // only if the top line runs from the left line's start to the right line's start, and the bottom
  // line from end to end; no direction is corrected here.
  const TCoonsCorners c{left[0], left[1], right[1], right[0]};
  CoonsGeometry(lc1, lc2, L, R, T, B, dL, dR, dT, dB, c, fInvertedDirection, normalization, point, tangent1,
                tangent2, normal);
}

void TFourLineSurface::GeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& points,
                                  TVectorArray& tangents1, TVectorArray& tangents2, TVectorArray& normals,
                                  bool normalization) const {
  ResizeAll(lcs1.size(), points, tangents1, tangents2, normals);
  if (!LinesEvaluable()) return;
  const std::size_t n = CoordinatePairCount(lcs1, lcs2);
  // Both lists are cut to the n pairs, so that each line answers for the coordinates used and no
  // more.
  const TArray u(lcs1.begin(), lcs1.begin() + std::ptrdiff_t(n));
  const TArray v(lcs2.begin(), lcs2.begin() + std::ptrdiff_t(n));
  TVectorArray L, R, T, B, dL, dR, dT, dB;
  fLineLeft->PointsAt(u, L);
  fLineRight->PointsAt(u, R);
  fLineTop->PointsAt(v, T);
  fLineBottom->PointsAt(v, B);
  fLineLeft->TangentsAt(u, dL, false);
  fLineRight->TangentsAt(u, dR, false);
  fLineTop->TangentsAt(v, dT, false);
  fLineBottom->TangentsAt(v, dB, false);
  // A line answers one point and tangent per coordinate or none at all; anything shorter is not
  // indexed.
  for (const TVectorArray* a : {&L, &R, &T, &B, &dL, &dR, &dT, &dB})
    if (a->size() < n) return;
  // The corners are the same for the whole patch and are evaluated once, after the answers above
  // have been found long enough.
  const TCoonsCorners c{fLineLeft->PointAt(0), fLineLeft->PointAt(1), fLineRight->PointAt(1),
                        fLineRight->PointAt(0)};
  for (std::size_t i = 0; i < n; ++i)
    CoonsGeometry(u[i], v[i], L[i], R[i], T[i], B[i], dL[i], dR[i], dT[i], dB[i], c, fInvertedDirection,
                  normalization, points[i], tangents1[i], tangents2[i], normals[i]);
}

TVector TFourLineSurface::PointAt(TFloat lc1, TFloat lc2) const {
  // Goes through the full evaluation, tangents included, so the point always agrees with
  // GeometryAt.
  TVector p, t1, t2, n;
  GeometryAt(lc1, lc2, p, t1, t2, n, false);
  return p;
}

TVector TFourLineSurface::NormalAt(TFloat lc1, TFloat lc2, bool normalization) const {
  TVector p, t1, t2, n;
  GeometryAt(lc1, lc2, p, t1, t2, n, normalization);
  return n;
}

TVector TFourLineSurface::LocalPointAt(TFloat lc1, TFloat lc2) const {
  return fLCSys->GlobalToLocal(PointAt(lc1, lc2));
}

TVector TFourLineSurface::LocalNormalAt(TFloat lc1, TFloat lc2, bool normalization) const {
  TVector p, t1, t2, n;
  // The raw normal is converted and only then normalised, so the unit length holds for the local
  // components that are returned.
  GeometryAt(lc1, lc2, p, t1, t2, n, false);
  const TVector lp = fLCSys->GlobalToLocal(p);
  TVector ln = fLCSys->GlobalToLocalNormal(lp, n);
  if (normalization) NormalizeVector(ln);
  return ln;
}

void TFourLineSurface::LocalGeometryAt(TFloat lc1, TFloat lc2, TVector& lpoint, TVector& ltangent1,
                                       TVector& ltangent2, TVector& lnormal, bool normalization) const {
  // Raw vectors are asked for because normalization has to follow the conversion, as in
  // LocalNormalAt. An inverted normal arrives already turned, and scaling it to unit length keeps
  // its sense.
  GeometryAt(lc1, lc2, lpoint, ltangent1, ltangent2, lnormal, false);
  GeometryToLocal(*fLCSys, lpoint, ltangent1, ltangent2, lnormal);
  if (normalization) NormalizeTriple(lnormal, ltangent1, ltangent2);
}

void TFourLineSurface::LocalGeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& lpoints,
                                       TVectorArray& ltangents1, TVectorArray& ltangents2, TVectorArray& lnormals,
                                       bool normalization) const {
  GeometryAt(lcs1, lcs2, lpoints, ltangents1, ltangents2, lnormals, false);
  // Runs over the returned size, so the zero vectors of a surface without usable lines are
  // converted as well.
  for (std::size_t i = 0; i < lpoints.size(); ++i) {
    GeometryToLocal(*fLCSys, lpoints[i], ltangents1[i], ltangents2[i], lnormals[i]);
    if (normalization) NormalizeTriple(lnormals[i], ltangents1[i], ltangents2[i]);
  }
}

bool TFourLineSurface::LoadByNames(TUntypedDataIO& untyped) {
  if (!TBaseSurface::LoadByNames(untyped)) return false;
  // The array repeats the order of FourLineKeys, so that k is at once the line, its key and its
  // restore slot.
  const TBaseLine* lines[4] = {fLineRight, fLineTop, fLineLeft, fLineBottom};
  for (int k = 0; k < 4; ++k) WriteLineReference(*this, lines[k], k, FourLineKeys[k], untyped);
  return true;
}

bool TFourLineSurface::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TBaseSurface::ReadByName(dataname, untyped)) return true;
  int slot = -1;
  // The position of the key in FourLineKeys is the slot: "LineLeft" gives 2. A key not found
  // leaves -1 and is reported as unknown.
  for (int k = 0; k < 4; ++k)
    if (dataname == FourLineKeys[k]) slot = k;
  if (slot < 0) return false;
  // The lists are sized to four slots on the first reference read, so the keys may come in any
  // order.
  if (!ReadLineReference(untyped, slot, 4, RestoreGeometryIDs().size(),
                         [this](int k, int id, const std::string& name) { SetRestoreGeometryPair(k, id, name); }))
    return false;
  fNeedRestoreConnections = true;
  return true;
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TExtrudedSurface)
    .RecordKeys({"ExtrusionType", "Directive", "Extruded"})
    .Property("LocalSystem", [](TExtrudedSurface& o) { return LocalSystemCopy(o); },
              [](TExtrudedSurface& o, TBaseSystem* s) { AssignLocalSystemOfRow(o, s); })
    .CallerFreesValue()
    .Property("Extruded", &TExtrudedSurface::Extruded, &TExtrudedSurface::SetExtruded)
    .Invariant(piResolves)
    .Property("Directive", &TExtrudedSurface::Directive, &TExtrudedSurface::SetDirective)
    .Invariant(piResolves)
    .Property("ExtrusionType", &TExtrudedSurface::ExtrusionType, &TExtrudedSurface::SetExtrusionType)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TTwoLineSurface)
    .RecordKeys({"ISecondLine", "LineBegin", "LineEnd"})
    .Property("LocalSystem", [](TTwoLineSurface& o) { return LocalSystemCopy(o); },
              [](TTwoLineSurface& o, TBaseSystem* s) { AssignLocalSystemOfRow(o, s); })
    .CallerFreesValue()
    .Property("LineBegin", &TTwoLineSurface::LineBegin, &TTwoLineSurface::SetLineBegin)
    .Invariant(piResolves)
    .Property("LineEnd", &TTwoLineSurface::LineEnd, &TTwoLineSurface::SetLineEnd)
    .Invariant(piResolves)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TFourLineSurface)
    .RecordKeys({"LineRight", "LineTop", "LineLeft", "LineBottom"})
    .Property("LocalSystem", [](TFourLineSurface& o) { return LocalSystemCopy(o); },
              [](TFourLineSurface& o, TBaseSystem* s) { AssignLocalSystemOfRow(o, s); })
    .CallerFreesValue()
    .Property("LineLeft", &TFourLineSurface::LineLeft, [](TFourLineSurface& s, TBaseLine* l) { s.SetLine(1, l); })
    .Invariant(piResolves)
    .Property("LineRight", &TFourLineSurface::LineRight, [](TFourLineSurface& s, TBaseLine* l) { s.SetLine(2, l); })
    .Invariant(piResolves)
    .Property("LineTop", &TFourLineSurface::LineTop, [](TFourLineSurface& s, TBaseLine* l) { s.SetLine(3, l); })
    .Invariant(piResolves)
    .Property("LineBottom", &TFourLineSurface::LineBottom,
              [](TFourLineSurface& s, TBaseLine* l) { s.SetLine(4, l); })
    .Invariant(piResolves)
VELTRA_END_CLASS

}  // namespace veltra
