/*
 * Provides what surfaces mapped from the unit square have in common: evaluation, plot mesh, area,
 * direction marks and storage. Derived classes supply the geometry at one coordinate pair in the
 * local system; the array and global forms are built on it. A refresh rebuilds the mesh, sums its
 * area, takes the centre and then passes on to the owners. Two areas are kept apart: the sum over
 * the drawn elements, and one measured from the map when first asked. The measured area and the
 * direction marks are caches that live until the geometry is cleared or, for the area, the mesh is
 * summed again.
 */
#include "Geometry.Surfaces.h"

#include "Geometry.SolidShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "BaseWrappers.h"
#include "Conversions.h"
#include "CoordinateSystems.h"
#include "Geometry.Utils.h"
#include "Graphix.OGL.h"
#include "Geometry.Lines.h"
#include "Geometry.Solids.h"
#include "IO.Untyped.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {
namespace {

// Eleven points give ten segments for each direction line.
constexpr int DirectionLinePoints = 11;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and state

void TBaseSurface::Create() {
  // The base goes first, so that the settings below stand over whatever it set.
  TElementedObject::Create();
  SetSignMode(TSignMode::smNone);
  fTessellating = TTessellating::tesSizeAdaptive;
  fTessellationUnit = TTessellationUnit::tuQuad;
  SetFColor(NextCyclicColor());
  SetLined(false);
  SetPointed(false);
}

void TBaseSurface::SetInvertedDirection(bool value) {
  fInvertedDirection = value;
  // The cached direction marks hold normals of the former sense, so they are dropped before the
  // refresh. There is no early return for an equal value here: setting the same direction again
  // still refreshes the surface and its owners.
  ClearCachedGeometry();
  ReFreshGeometry();
}

void TBaseSurface::SetTessellating(TTessellating value) {
  if (value == fTessellating) return;
  fTessellating = value;
  // Only the mesh and its area are redone. The map from coordinates to points has not changed, so
  // the centre stays and the owners are not refreshed.
  GeneratePlotElements();
}

void TBaseSurface::SetTessellationUnit(TTessellationUnit value) {
  if (value == fTessellationUnit) return;
  fTessellationUnit = value;
  GeneratePlotElements();
}

// Callers must expect null: those below then answer with an empty array, a zero area, the area
// last held or no fault.
TSurfaceElements* TBaseSurface::SurfaceElements() const { return AsClass<TSurfaceElements>(fPlotElems); }

TVectorArray TBaseSurface::GeometryNodes() const {
  return fPlotElems ? fPlotElems->GeometryNodes() : TVectorArray{};
}

TArray TBaseSurface::ElementSurfaces() const {
  const TSurfaceElements* e = SurfaceElements();
  return e ? e->Measures() : TArray{};
}

TVectorArray TBaseSurface::GetElementNodes() const { return fPlotElems ? fPlotElems->GetMeanNodes() : TVectorArray{}; }

TVectorArray TBaseSurface::GetElementNormals() const {
  const TSurfaceElements* e = SurfaceElements();
  return e ? e->GetMeanNormals() : TVectorArray{};
}

// ---------------------------------------------------------------------------------------------
// Plot mesh

void TBaseSurface::CreatePlotElements() { CreateSurfaceElements(fPlotElems); }

void TBaseSurface::CreateSurfaceElements(TPlotElements*& elements) {
  // A mesh takes an ID as well; when none is left it is freed, not left behind.
  elements = NewGeomObject<TSurfaceElements>(TSurfaceElements::GetNodeNumber(fTessellationUnit));
}

void TBaseSurface::RenewSurfaceElements(TPlotElements*& elements) {
  // The generator and the coordinate system are given once, when the mesh is made. Later calls
  // empty the same object and fill it again, so a pointer to the mesh stays good across a new
  // tessellation.
  if (!elements) {
    CreateSurfaceElements(elements);
    elements->SetGenerator(this);
    elements->SetLocalSystemUnjudged(fLCSys);
    return;
  }
  elements->Clear();
  // The unit may have changed since the mesh was made, and with it the number of nodes per
  // element.
  elements->SetElemNodesNumber(TSurfaceElements::GetNodeNumber(fTessellationUnit));
}

TSideDivisions TBaseSurface::GetSideDivisions(TGraphicsQuality quality) const {
  const auto index = static_cast<std::size_t>(quality);
  // A quality outside the table takes the divisions of row 0.
  const TSideDivisions row = SurfaceDivisionsByQuality[index < SurfaceDivisionsByQuality.size() ? index : 0];
  std::array<TFloat, 4> lengths{Length1(), Length2(), Length3(), Length4()};
  // Quads would otherwise give a coordinate whose sides are both poles two divisions, however
  // long its lines are in between (a sphere drawn as a lens).
  if (fTessellating == TTessellating::tesSizeAdaptive && fTessellationUnit == TTessellationUnit::tuQuad)
    lengths = QuadSideLengths(lengths, GeometryFunction(false, true));
  return SideDivisions(row, fTessellating, fTessellationUnit, lengths);
}

TSideDivisions TBaseSurface::GetQualityDivisions() const { return GetSideDivisions(Quality()); }

void TBaseSurface::Tessellate(const TSideDivisions& divisions, TPlotElements*& elements) {
  // The mesh is passed by reference, so a mesh other than the surface's own can be filled with
  // other divisions. The coordinates are laid out in the unit square first, then mapped, mended at
  // singular places and handed over.
  RenewSurfaceElements(elements);
  TIntMatrix connectivity;
  TArray u, v;
  SurfaceParameterMesh(divisions, fTessellationUnit, connectivity, u, v);
  TVectorArray points, tangents1, tangents2, normals;
  LocalGeometryAt(u, v, points, tangents1, tangents2, normals, true);
  // The flags must agree with the evaluation above: unit vectors in the local system. Mended
  // vectors of another length or system would otherwise stand among the rest in one mesh.
  FixSingularities(u, v, points, tangents1, tangents2, normals, true, false);
  AddLocalNodesAndNormals(elements, points, connectivity, normals);
}

void TBaseSurface::GeneratePlotElements() {
  Tessellate(GetQualityDivisions(), fPlotElems);
  CalculateSurfaceArea();
}

void TBaseSurface::UpdateMeasures() {
  // The mesh may be a new one, which does not yet know how to draw the direction marks.
  AttachDirectionsPlot();
  CalculateSurfaceArea();
}

void TBaseSurface::CalculateSurfaceArea() {
  const TSurfaceElements* e = SurfaceElements();
  fSurfaceArea = e ? e->TotalArea() : 0;
  // Only the flag falls. The measured value and the note that one is held stay, so that a later
  // measure that fails can still show the last good area.
  fAreaMeasured = false;
}

void TBaseSurface::MeasureArea() const {
  if (fAreaMeasured) return;
  // Set before the outcome is known, so that a failure is remembered too: a face that cannot be
  // evaluated is not tried again at every question, only after the flag is cleared.
  fAreaMeasured = true;
  const TSolidShape shape = MeasureFaceShape(*this);
  fAreaFailed = !shape.Measured;
  fAreaFaultFormula = shape.FaultFormula;
  fAreaFault = shape.Fault;
  // A success replaces the held area. If a surface measured as 12 fails after a change, it keeps
  // showing 12 and MeasureFault tells why; one that never succeeded shows NaN.
  if (shape.Measured) {
    fMeasuredArea = shape.Area;
    fAreaHeld = true;
  } else if (!fAreaHeld) {
    // Its drawing would measure a surface the map does not give.
    fMeasuredArea = std::numeric_limits<TFloat>::quiet_NaN();
  }
}

TFloat TBaseSurface::MeasuredArea() const {
  // Without a drawing the surface may still wait for the lines it is built on.
  if (!SurfaceElements()) return fSurfaceArea;
  MeasureArea();
  // Callers must be ready for NaN here, since a failed measure with nothing held before gives no
  // number.
  return fMeasuredArea;
}

std::string TBaseSurface::MeasureFault() const {
  // Without a mesh nothing is evaluated, just as in MeasuredArea, so there is no fault to tell.
  if (!SurfaceElements()) return {};
  MeasureArea();
  if (!fAreaFailed) return {};
  // Told as the surface stands now, so that it names its solid as that is called now.
  if (const auto* solid = dynamic_cast<const TBaseSolid*>(Generator())) {
    // Faces are counted from 1 in the text: a surface at index 2 of the list is told as face 3. A
    // surface its generating solid does not list falls through to the wording for a surface alone.
    const TSurfaceArray& faces = solid->SurfaceList();
    if (const auto at = std::find(faces.begin(), faces.end(), this); at != faces.end())
      return FaceFaultText(int(at - faces.begin()) + 1, solid->Name(), fAreaFaultFormula, fAreaFault);
  }
  std::string fault = fAreaFault;
  if (!fAreaFaultFormula.empty()) fault = "Error in formula \"" + fAreaFaultFormula + "\"" + CR + fault;
  // The emptiness test must come first, because back() on an empty string is undefined. A fault
  // that ends with a full stop gets no second one.
  if (fault.empty() || fault.back() != '.') fault += '.';
  return "Surface " + Quoted(Name()) + " cannot be evaluated: " + fault;
}

// This is the point at the middle of the parameter square, not the centroid of the area; on a
// curved or unevenly mapped surface the two differ.
void TBaseSurface::CalculateCenter() { fCenter = PointAt(0.5, 0.5); }

void TBaseSurface::ReFreshGeometry() {
  TGeomObject::ReFreshGeometry();
  // The mesh must exist before it is filled; the area is summed from its elements and the centre
  // taken from the map after that.
  EnsurePlotElements();
  GeneratePlotElements();
  UpdateMeasures();
  CalculateSurfaceArea();
  // Before the owners: a solid refreshed by them reads this centre.
  CalculateCenter();
  ReFreshOwners();
}

void TBaseSurface::ClearCachedGeometry() {
  TElementedObject::ClearCachedGeometry();
  // Emptying the centre point matters beyond its own value: PlotDirections takes an empty one as
  // the sign that all the direction marks must be calculated again.
  for (TVectorArray* a : {&fCenterPoint, &fCenterNormal, &fCenterTangent1, &fCenterTangent2, &fDirectionLines1,
                          &fDirectionLines2, &fDirectionNormal1, &fDirectionNormal2, &fDirectionTangents1,
                          &fDirectionTangents2, &fDirectionPoints1, &fDirectionPoints2})
    a->clear();
  fDirectionNodes.clear();
  fAreaMeasured = false;
}

// ---------------------------------------------------------------------------------------------
// Geometry at coordinates

TVector TBaseSurface::LocalPointAt(TFloat, TFloat) const { throw EAbstractError(); }
// A surface class must override these single-point forms; one that leaves a form out compiles as
// long as it goes uncalled, and throws when asked.
TVector TBaseSurface::LocalNormalAt(TFloat, TFloat, bool) const { throw EAbstractError(); }
void TBaseSurface::LocalGeometryAt(TFloat, TFloat, TVector&, TVector&, TVector&, TVector&, bool) const {
  throw EAbstractError();
}

void TBaseSurface::LocalGeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& lpoints,
                                   TVectorArray& ltangents1, TVectorArray& ltangents2, TVectorArray& lnormals,
                                   bool normalization) const {
  const std::size_t n = lcs1.size();
  lpoints.assign(n, ZeroVector);
  ltangents1.assign(n, ZeroVector);
  ltangents2.assign(n, ZeroVector);
  lnormals.assign(n, ZeroVector);
  // The results are as long as the first list, but only the coordinate pairs are evaluated. With
  // five first coordinates and a pair count of three, the last two entries stay zero vectors.
  const std::size_t m = CoordinatePairCount(lcs1, lcs2);
  for (std::size_t i = 0; i < m; ++i)
    LocalGeometryAt(lcs1[i], lcs2[i], lpoints[i], ltangents1[i], ltangents2[i], lnormals[i], normalization);
}

TVector TBaseSurface::PointAt(TFloat lc1, TFloat lc2) const { return fLCSys->LocalToGlobal(LocalPointAt(lc1, lc2)); }

TVector TBaseSurface::NormalAt(TFloat lc1, TFloat lc2, bool normalization) const {
  const TVector lp = LocalPointAt(lc1, lc2);
  // The local normal is taken at its own length and normalised only after the change of system, so
  // the result has unit length whatever that change does to lengths. The local point goes along
  // because the local basis may depend on the place.
  TVector n = fLCSys->LocalToGlobalNormal(lp, LocalNormalAt(lc1, lc2, false));
  if (normalization) NormalizeVector(n);
  return n;
}

void TBaseSurface::GeometryAt(TFloat lc1, TFloat lc2, TVector& point, TVector& tangent1, TVector& tangent2,
                              TVector& normal, bool normalization) const {
  TVector lp, lt1, lt2, ln;
  // Taken without normalization for the same reason as in NormalAt: unit length is made last, on
  // the global vectors.
  LocalGeometryAt(lc1, lc2, lp, lt1, lt2, ln, false);
  point = fLCSys->LocalToGlobal(lp);
  tangent1 = fLCSys->LocalToGlobalVector(lp, lt1);
  tangent2 = fLCSys->LocalToGlobalVector(lp, lt2);
  normal = fLCSys->LocalToGlobalNormal(lp, ln);
  if (!normalization) return;
  NormalizeVector(tangent1);
  NormalizeVector(tangent2);
  NormalizeVector(normal);
}

void TBaseSurface::GeometryAt(const TArray& lcs1, const TArray& lcs2, TVectorArray& points, TVectorArray& tangents1,
                              TVectorArray& tangents2, TVectorArray& normals, bool normalization) const {
  TVectorArray lpoints, lt1, lt2, ln;
  // Follows the single-point form step by step, but through the array evaluation; the results take
  // their length from the local points it returns.
  LocalGeometryAt(lcs1, lcs2, lpoints, lt1, lt2, ln, false);
  const std::size_t n = lpoints.size();
  points.resize(n);
  tangents1.resize(n);
  tangents2.resize(n);
  normals.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    points[i] = fLCSys->LocalToGlobal(lpoints[i]);
    tangents1[i] = fLCSys->LocalToGlobalVector(lpoints[i], lt1[i]);
    tangents2[i] = fLCSys->LocalToGlobalVector(lpoints[i], lt2[i]);
    normals[i] = fLCSys->LocalToGlobalNormal(lpoints[i], ln[i]);
  }
  if (!normalization) return;
  NormalizeVectorArray(tangents1);
  NormalizeVectorArray(tangents2);
  NormalizeVectorArray(normals);
}

TSurfaceGeometryAt TBaseSurface::GeometryFunction(bool normalization, bool global) const {
  // The function captures the surface by its address, so it must not outlive it. Both flags are
  // fixed when it is made, and each call evaluates the surface as it is at that moment.
  return [this, normalization, global](TFloat a, TFloat b, TVector& p, TVector& t1, TVector& t2, TVector& n) {
    if (global)
      GeometryAt(a, b, p, t1, t2, n, normalization);
    else
      LocalGeometryAt(a, b, p, t1, t2, n, normalization);
  };
}

void TBaseSurface::MoveSingularity(TFloat lc1, TFloat lc2, TVector& tangent1, TVector& tangent2, TVector& normal,
                                   bool normalization, bool global) const {
  // The qualifier is needed: inside this class the bare name finds the member function, not the
  // one in the namespace.
  veltra::MoveSingularity(GeometryFunction(normalization, global), lc1, lc2, tangent1, tangent2, normal);
}

int TBaseSurface::FixSingularities(const TArray& lcs1, const TArray& lcs2, TVectorArray&, TVectorArray& tangents1,
                                   TVectorArray& tangents2, TVectorArray& normals, bool normalization,
                                   bool global) const {
  // Only tangents and normals are mended. The points are left as they are, since a pole has a
  // definite place even where its directions vanish.
  return veltra::FixSingularities(GeometryFunction(normalization, global), lcs1, lcs2, tangents1, tangents2,
                                  normals);
}

int TBaseSurface::ZeroCurvatureDirection() const { return veltra::ZeroCurvatureDirection(GeometryFunction(true, true)); }

TFloat TBaseSurface::LineLengthOf(int index) const {
  const TBaseLine* line = GetLines(index);
  // A side without a line counts as length 0, so the size-adaptive divisions see it as they see a
  // side shrunk to a point.
  return line ? line->LineLength() : 0;
}

TFloat TBaseSurface::Length1() const { return LineLengthOf(0); }
TFloat TBaseSurface::Length2() const { return LineLengthOf(1); }
TFloat TBaseSurface::Length3() const { return LineLengthOf(2); }
TFloat TBaseSurface::Length4() const { return LineLengthOf(3); }

// ---------------------------------------------------------------------------------------------
// Drawing

void TBaseSurface::AttachDirectionsPlot() {
  // The mesh keeps a function that refers to this surface, so it must not draw after the surface
  // is gone. It can be attached whether the marks are on or off, because PlotDirections tests that
  // itself.
  if (fPlotElems) fPlotElems->SetAdditionalPlot([this](bool) { PlotDirections(); });
}

void TBaseSurface::SetDirectioned(bool value) {
  TGeomObject::SetDirectioned(value);
  AttachDirectionsPlot();
}

void TBaseSurface::PlotObject(bool useAlpha) {
  // Attached again before each drawing, since the mesh may have been replaced since the last time.
  AttachDirectionsPlot();
  TElementedObject::PlotObject(useAlpha);
}

void TBaseSurface::CalculateDirectionLine(const TArray& lcs1, const TArray& lcs2, bool second, TFloat x,
                                          TVectorArray& line, TVectorArray& normalEnd, TVectorArray& tangentEnd,
                                          TVectorArray& pointEnd) const {
  TVectorArray points, tangents1, tangents2, normals;
  GeometryAt(lcs1, lcs2, points, tangents1, tangents2, normals, true);
  FixSingularities(lcs1, lcs2, points, tangents1, tangents2, normals, true, true);
  line.resize(points.size());
  // The line is lifted off the surface along the normal, so that it does not coincide with the
  // surface it describes.
  for (std::size_t i = 0; i < points.size(); ++i) line[i] = VectorSum(points[i], ScaledVector(normals[i], 0.05 * x));
  // Without points there is no last entry to take the arrow from; the three end arrays then keep
  // what they held.
  if (line.empty()) return;
  normalEnd = {normals.back()};
  // The arrow follows the coordinate that runs along the line: the second tangent for the second
  // line, the first otherwise.
  tangentEnd = {ScaledVector(second ? tangents2.back() : tangents1.back(), 0.5 * x)};
  pointEnd = {line.back()};
}

void TBaseSurface::CalculateDirections() {
  // All marks scale with the size of the drawn surface. An area of 100 gives x = 2: a centre
  // normal of length 2, lines lifted by 0.1 and end arrows of length 1.
  const TFloat x = 0.2 * std::sqrt(fSurfaceArea);
  GeometryAt(TArray{0.5}, TArray{0.5}, fCenterPoint, fCenterTangent1, fCenterTangent2, fCenterNormal, true);
  for (TVector& n : fCenterNormal) n = ScaledVector(n, x);
  fDirectionNodes.clear();
  for (int i = 0; i < DirectionLinePoints - 1; ++i) fDirectionNodes.push_back({i, i + 1});
  TArray along(DirectionLinePoints), zeros(DirectionLinePoints, 0);
  // Runs from 0 to 0.1 in steps of 0.01, so each line covers the first tenth of its coordinate,
  // starting at the corner (0, 0).
  for (int i = 0; i < DirectionLinePoints; ++i) along[std::size_t(i)] = 0.1 * i / (DirectionLinePoints - 1);
  // The first line varies u at v = 0, the second varies v at u = 0; swapping the two lists is what
  // turns one into the other.
  CalculateDirectionLine(along, zeros, false, x, fDirectionLines1, fDirectionNormal1, fDirectionTangents1,
                         fDirectionPoints1);
  CalculateDirectionLine(zeros, along, true, x, fDirectionLines2, fDirectionNormal2, fDirectionTangents2,
                         fDirectionPoints2);
}

void TBaseSurface::PlotDirections() {
  if (!Directioned()) return;
  // Calculated at the first drawing that needs them. Marks restored by a read fill the centre
  // point too, so they are drawn as stored until the cache is cleared.
  if (fCenterPoint.empty()) CalculateDirections();
  const TRGBArray colour{LColor()};
  const float width = LineWidth();
  PlotVectorField(fCenterPoint, fCenterNormal, fCenterTangent1, 1, 1, colour, width, 1, CurrentScreen, {}, false,
                  false);
  const TVector normal = ScreenNormal();
  PlotLineElements(fDirectionLines1, fDirectionNodes, width, {}, colour[0], {}, normal, false);
  PlotVectorField(fDirectionPoints1, fDirectionTangents1, fDirectionNormal1, 1, 1, colour, width, 1, CurrentScreen,
                  {}, false, false);
  PlotLineElements(fDirectionLines2, fDirectionNodes, width, {}, colour[0], {}, normal, false);
  PlotVectorField(fDirectionPoints2, fDirectionTangents2, fDirectionNormal2, 1, 1, colour, width, 1, CurrentScreen,
                  {}, false, false);
}

void TBaseSurface::PlotLines(const TRGB& color, float lwidth, bool focusedplot) {
  for (int i = 0; i < LinesNumber(); ++i) {
    TGeomObject* line = GetLines(i);
    if (!line) continue;
    // The stored colour, not the selection colour the reader gives a selected line.
    const TRGB colour = focusedplot ? line->FocusedColor() : line->StoredLColor();
    const bool lined = line->Lined(), pointed = line->Pointed();
    const float width = line->LineWidth();
    // Set up before the first change, so that the line gets its own look back even when a setter
    // or the drawing throws. The lines are objects in their own right, and their settings must
    // outlast this drawing unchanged.
    TFinally restore([&] {
      if (focusedplot)
        line->SetFocusedColor(colour);
      else
        line->SetLColor(colour);
      line->SetPointed(pointed);
      line->SetLined(lined);
      line->SetLineWidth(width);
    });
    // The colour is changed through the same setter that the restore uses; the focused and the
    // ordinary colour must not be mixed between the two.
    if (focusedplot)
      line->SetFocusedColor(color);
    else
      line->SetLColor(color);
    line->SetLined(true);
    line->SetPointed(false);
    line->SetLineWidth(lwidth);
    if (focusedplot)
      line->PlotFocused();
    else
      line->Plot();
  }
}

// ---------------------------------------------------------------------------------------------
// Persistence and information

std::string TBaseSurface::Information() const {
  // Shows the area measured from the map, not the sum over the drawn elements, so asking for the
  // text can start a measurement.
  std::string s = TGeomObject::Information() + std::string("Surface Area =") + FloatToStr(MeasuredArea()) + CR;
  // The area above is then the one held before.
  if (const std::string fault = MeasureFault(); !fault.empty()) s += fault + CR;
  return s + "Center   =" + VectorToStr(fCenter) + CR;
}

bool TBaseSurface::LoadByNames(TUntypedDataIO& untyped) {
  if (!TElementedObject::LoadByNames(untyped)) return false;
  // Here the fields are written into the record, after those of the base class. The names must
  // match the ones ReadByName compares.
  untyped.WriteNamedData("IDirection", fInvertedDirection);
  // The stored area is the sum over the drawn elements; the measured one is not stored and is
  // taken afresh when asked.
  untyped.WriteNamedDataFloat("Area", fSurfaceArea);
  untyped.WriteNamedData("Center", fCenter);
  untyped.WriteNamedData("Tessellating", std::int32_t(fTessellating));
  untyped.WriteNamedData("TessellationUnit", std::int32_t(fTessellationUnit));
  // The direction marks are stored as they stand, as empty arrays when they have not been
  // calculated since the cache was last cleared.
  untyped.WriteNamedData("CenterPoint", fCenterPoint);
  untyped.WriteNamedData("CenterNormal", fCenterNormal);
  untyped.WriteNamedData("CenterTangent1", fCenterTangent1);
  untyped.WriteNamedData("CenterTangent2", fCenterTangent2);
  untyped.WriteNamedData("DirectionLines1", fDirectionLines1);
  untyped.WriteNamedData("DirectionLines2", fDirectionLines2);
  untyped.WriteNamedData("DirectionNodes", fDirectionNodes);
  untyped.WriteNamedData("DirectionNormal1", fDirectionNormal1);
  untyped.WriteNamedData("DirectionNormal2", fDirectionNormal2);
  untyped.WriteNamedData("DirectionTangents1", fDirectionTangents1);
  untyped.WriteNamedData("DirectionTangents2", fDirectionTangents2);
  untyped.WriteNamedData("DirectionPoints1", fDirectionPoints1);
  untyped.WriteNamedData("DirectionPoints2", fDirectionPoints2);
  return true;
}

bool TBaseSurface::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  // The base class gets the name first; only what it does not take is compared here.
  if (TElementedObject::ReadByName(dataname, untyped)) return true;
  if (dataname == "IDirection") return untyped.TryReadDataByAttribute(fInvertedDirection);
  if (dataname == "Area") return untyped.TryReadDataByAttributeFloat(fSurfaceArea);
  if (dataname == "Center") return untyped.TryReadDataByAttribute(fCenter);
  if (dataname == "Tessellating") return ReadStoredOrdinal(untyped, 2, fTessellating);
  if (dataname == "TessellationUnit") return ReadStoredOrdinal(untyped, 2, fTessellationUnit);
  const std::pair<const char*, TVectorArray*> arrays[] = {
      {"CenterPoint", &fCenterPoint},           {"CenterNormal", &fCenterNormal},
      {"CenterTangent1", &fCenterTangent1},     {"CenterTangent2", &fCenterTangent2},
      {"DirectionLines1", &fDirectionLines1},   {"DirectionLines2", &fDirectionLines2},
      {"DirectionNormal1", &fDirectionNormal1}, {"DirectionNormal2", &fDirectionNormal2},
      {"DirectionTangents1", &fDirectionTangents1}, {"DirectionTangents2", &fDirectionTangents2},
      {"DirectionPoints1", &fDirectionPoints1}, {"DirectionPoints2", &fDirectionPoints2}};
  // The table pairs each stored name with its member, so a new array of vectors needs just one
  // more entry here.
  for (const auto& [name, field] : arrays)
    if (dataname == name) return untyped.TryReadDataByAttribute(*field);
  if (dataname == "DirectionNodes") return untyped.TryReadDataByAttribute(fDirectionNodes);
  // Reached only by a name that none of the comparisons above matched.
  return false;
}

// The keys repeat the names that LoadByNames writes and ReadByName compares, so a new stored field
// has to be added in all three places. SurfaceArea has no setter and reads the measured area.
VELTRA_BEGIN_CLASS(TBaseSurface)
    .RecordKeys({"IDirection", "Area", "Center", "Tessellating", "TessellationUnit", "CenterPoint", "CenterNormal",
                 "CenterTangent1", "CenterTangent2", "DirectionLines1", "DirectionLines2", "DirectionNodes",
                 "DirectionNormal1", "DirectionNormal2", "DirectionTangents1", "DirectionTangents2",
                 "DirectionPoints1", "DirectionPoints2"})
    // Within its model a surface's name is its own (ObjectNames.h): references and by-name commands find it so.
    .Property("Name", &TGeomObject::Name, &TGeomObject::SetName)
    .Invariant(piUniqueName)
    .Property("Quality", &TBaseSurface::Quality, &TBaseSurface::SetQuality)
    .Property("SignMode", &TBaseSurface::SignMode, &TBaseSurface::SetSignMode)
    .Property("SurfaceArea", &TBaseSurface::MeasuredArea)
    .Property("Filled", &TBaseSurface::Filled, &TBaseSurface::SetFilled)
    .Property("Vectored", &TBaseSurface::Vectored, &TBaseSurface::SetVectored)
    .Property("Directioned", &TBaseSurface::Directioned, &TBaseSurface::SetDirectioned)
    .Property("VectorPlotScale", &TBaseSurface::VectorPlotScale, &TBaseSurface::SetVectorPlotScale)
        .Range(GeomVectorPlotScaleRange.Lo, GeomVectorPlotScaleRange.Hi, GeomVectorPlotScaleRange.OnRead)
    .Property("Lined", &TBaseSurface::Lined, &TBaseSurface::SetLined)
    .Property("Pointed", &TBaseSurface::Pointed, &TBaseSurface::SetPointed)
    .Property("PointColor", &TBaseSurface::PointColor, &TBaseSurface::SetPointColor).CallerFreesValue()
    .Property("LineColor", &TBaseSurface::LineColor, &TBaseSurface::SetLineColor).CallerFreesValue()
    .Property("FilledColor", &TBaseSurface::FilledColor, &TBaseSurface::SetFilledColor).CallerFreesValue()
    .Property("InvertedDirection", &TBaseSurface::InvertedDirection, &TBaseSurface::SetInvertedDirection)
    .Property("Tessellating", &TBaseSurface::Tessellating, &TBaseSurface::SetTessellating)
    .Property("TessellationUnit", &TBaseSurface::TessellationUnit, &TBaseSurface::SetTessellationUnit)
VELTRA_END_CLASS

bool IsFacePointAt(const TBaseSurface& face, TFloat lc1, TFloat lc2, const TVector& point, TFloat size) {
  // One map evaluated apart (a release before may have summed in another order) differs by a few units
  // in the last place of the numbers involved, far below any difference of shape.
  constexpr TFloat rounding = 1e-13;
  const auto largest = [](const TVector& v) { return std::max({std::abs(v[0]), std::abs(v[1]), std::abs(v[2])}); };
  const TVector on = face.PointAt(lc1, lc2);
  // The tolerance grows with the numbers compared: a size of 1 and two points whose largest
  // coordinate is 10 allow 1e-13 * 21 = 2.1e-12 in each coordinate. The size keeps it above zero
  // for points near the origin, where the coordinates alone would allow almost nothing.
  return largest(VectorDifference(on, point)) <= rounding * (std::abs(size) + largest(point) + largest(on));
}

}  // namespace veltra
