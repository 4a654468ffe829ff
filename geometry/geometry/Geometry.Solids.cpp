#include "Geometry.Solids.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "BaseWrappers.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "Geometry.Lines.h"
#include "Geometry.PlotElements.h"
#include "Geometry.SelfCover.h"
#include "Geometry.Utils.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "ObjectNames.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {

// ---------------------------------------------------------------------------------------------
// TBaseSolid

void TBaseSolid::Create() {
  TGeomObject::Create();
  SetFilled(true);
  SetLined(false);
  SetPointed(false);
  SetFColor({0.4f, 0.4f, 0.5f});
  SetName(std::string(GeomBasicNames[std::size_t(TGeomBasic::gbSolid)]) + std::to_string(ID()));
  SetSignMode(TSignMode::smNone);
}

void TBaseSolid::BeforeDestruction() {
  for (TBaseSurface* s : fSurfaces)
    if (s) s->DeleteOwner(this);
  fSurfaces.clear();
  TGeomObject::BeforeDestruction();
}

void TBaseSolid::SetMaterialName(const std::string& value) {
  if (fMaterialHeld) RequireMaterialName(fName, value, fMaterialHeld);
  fMaterialName = value;
}

void TBaseSolid::RequireMaterialName(const std::string& solidName, const std::string& value,
                                     const TMaterialHeld& held) {
  const std::string row = Quoted("MaterialName") + " of " + Quoted(solidName) + ": ";
  // No material bears a name the name rule refuses, so no solid can be made of one.
  if (const std::string why = ObjectNameRefusal(value, "material", nullptr); !why.empty())
    throw EConvertError(row + why);
  if (held && !held(value)) throw ERangeError(row + Quoted(value) + " is no material of the problem.");
}

TBaseSurface* TBaseSolid::GetSurfaces(int index) const {
  if (index < 0 || index >= SurfaceNumber()) return nullptr;
  return fSurfaces[std::size_t(index)];
}

int TBaseSolid::SelectSurfaces(bool selection) {
  int changed = 0;
  for (TBaseSurface* s : fSurfaces)
    if (s && s->Selected() != selection) {
      s->SetSelected(selection);
      ++changed;
    }
  return changed;
}

bool TBaseSolid::AssignOwnership() {
  bool assigned = false;
  for (TBaseSurface* s : fSurfaces)
    if (s) {
      s->AddOwner(this);
      assigned = true;
    }
  return assigned;
}

void TBaseSolid::SetQuality(TGraphicsQuality value) {
  // The qualities held, to be put back when a face cannot be drawn at the new one (a formula that
  // fails at a node only the finer drawing meets): every part is drawn again as it was.
  const TGraphicsQuality held = Quality();
  std::vector<std::pair<TGeomObject*, TGraphicsQuality>> parts;
  for (TBaseSurface* s : fSurfaces) {
    if (!s) continue;
    parts.emplace_back(s, s->Quality());
    for (int i = 0; i < s->LinesNumber(); ++i)
      if (TGeomObject* line = s->GetLines(i)) parts.emplace_back(line, line->Quality());
  }
  try {
    TGeomObject::SetQuality(value);
    for (const auto& part : parts) part.first->SetQuality(value);
  } catch (...) {
    TGeomObject::SetQuality(held);
    // Each was drawn at its quality before: drawn so again, none raises what the caller is not told.
    for (const auto& [part, quality] : parts) {
      try {
        part->SetQuality(quality);
      } catch (...) {
      }
    }
    ReFreshGeometry();
    throw;
  }
  ReFreshGeometry();
}

namespace {

// Cells a side of the grids the faces are turned by: the measures shown are taken apart, on finer
// grids, when asked.
constexpr int MeasureGridCells = 16;
// The centroid places sources: a finer grid.
constexpr int CentroidGridCells = 32;

}  // namespace

const TSolidShape& TBaseSolid::Shape() const {
  if (!fShapeKnown || fShapeFaces != fSurfaces) {
    // The current shape's grids: while it is held, the faces are as it measured them.
    fShape = CurrentShape();
    fShapeFaces = fSurfaces;
    fShapeKnown = true;
  }
  return fShape;
}

const TSolidShape& TBaseSolid::ShownShape() const {
  if (!fShownShapeKnown || fShownShapeFaces != fSurfaces) {
    fShownShape = CurrentShapeOn(ShownMeasureGridCells);
    // The faces are taken as the coarser grids turn them (drawing and transport take them so): where
    // the finer grids would tell their edges otherwise (faces nearer than the edge tolerance), the
    // measures are those of the coarser grids.
    // A face that fails on the finer grids fails where the measures are taken: that is told, not
    // passed over for the coarser grids.
    const TSolidShape& turned = Shape();
    if (fShownShape.FaultEntry < 0 && (fShownShape.Closed != turned.Closed || fShownShape.Turns != turned.Turns ||
                                       fShownShape.Interior != turned.Interior))
      fShownShape = turned;
    fShownShapeFaces = fSurfaces;
    fShownShapeKnown = true;
  }
  return fShownShape;
}

TSolidShape TBaseSolid::CurrentShape() const { return CurrentShapeOn(MeasureGridCells); }

TSolidShape TBaseSolid::CurrentShapeOn(int cells) const {
  if (fShapeHolds == 0) return MeasureSolidShape(fSurfaces, cells);
  if (fHeldShapeFaces != fSurfaces) {
    fHeldShapes.clear();
    fHeldShapeFaces = fSurfaces;
  }
  for (const auto& [heldCells, shape] : fHeldShapes)
    if (heldCells == cells) return shape;
  return fHeldShapes.emplace_back(cells, MeasureSolidShape(fSurfaces, cells)).second;
}

TSolidShapeHold::TSolidShapeHold(const TGeomObjectArray& objects) {
  for (const TGeomObject* object : objects)
    if (const auto* solid = dynamic_cast<const TBaseSolid*>(object)) Add(*solid);
}

TSolidShapeHold::~TSolidShapeHold() {
  for (const TBaseSolid* solid : fSolids)
    if (--solid->fShapeHolds == 0) solid->fHeldShapes.clear();
}

void TSolidShapeHold::Add(const TBaseSolid& solid) {
  if (std::find(fSolids.begin(), fSolids.end(), &solid) != fSolids.end()) return;
  fSolids.push_back(&solid);
  ++solid.fShapeHolds;
}

int TBaseSolid::FaceTurn(const TBaseSurface* surface) const {
  const std::vector<int> turns = FaceTurns();
  for (std::size_t i = 0; i < fSurfaces.size() && i < turns.size(); ++i)
    if (surface && fSurfaces[i] == surface) return turns[i];
  return 1;
}

bool TBaseSolid::IsInteriorFace(const TBaseSurface* surface) const {
  if (!surface) return false;
  const std::vector<bool>& interior = Shape().Interior;
  bool held = false;
  for (std::size_t i = 0; i < fSurfaces.size(); ++i) {
    if (fSurfaces[i] != surface) continue;
    if (i >= interior.size() || !interior[i]) return false;
    held = true;
  }
  return held;
}

TFloat TBaseSolid::SurfaceArea() const {
  if (fMeasuresStale) const_cast<TBaseSolid*>(this)->CalculateMeasures();
  return fSurfaceArea;
}

TFloat TBaseSolid::Volume() const {
  if (fMeasuresStale) const_cast<TBaseSolid*>(this)->CalculateMeasures();
  return fVolume;
}

std::string TBaseSolid::MeasureFault() const {
  if (fMeasuresStale) const_cast<TBaseSolid*>(this)->CalculateMeasures();
  // Told by the shape measured, so that it names the solid as it is called now.
  return FaceFaultOfShape(fMeasuresTaken ? ShownShape() : Shape(), Name());
}

void TBaseSolid::CalculateMeasures() {
  fMeasuresStale = false;
  fMeasuresTaken = true;
  CalculateSurfaceArea();
  CalculateVolume();
}

bool TBaseSolid::MeasuresFailed(TFloat& measure) const {
  if (ShownShape().FaultEntry < 0) return false;
  // Their drawing would measure a body the faces do not bound: the measure held stays.
  if (!fMeasuresHeld) measure = std::numeric_limits<TFloat>::quiet_NaN();
  return true;
}

void TBaseSolid::CalculateSurfaceArea() {
  if (MeasuresFailed(fSurfaceArea)) return;
  fMeasuresHeld = true;
  // The faces' own areas are those of their display meshes; faces of no area measured have that.
  if (const TSolidShape& shape = ShownShape(); shape.Measured && shape.Area > 0) {
    fSurfaceArea = HeldDigits(shape.Area, shape.AreaError);
    return;
  }
  fSurfaceArea = 0;
  for (const TBaseSurface* s : fSurfaces)
    if (s) fSurfaceArea += s->SurfaceArea();
}

void TBaseSolid::CalculateVolume() {
  if (MeasuresFailed(fVolume)) return;
  fMeasuresHeld = true;
  if (const TSolidShape& shape = ShownShape(); shape.Measured && shape.Area > 0) {
    fVolume = HeldDigits(shape.Volume, shape.VolumeError);
    return;
  }
  // Divergence theorem over the display meshes with the field x / 3: the sum over the elements of
  // A (c . n). Signed: inward normals give a negative volume.
  TFloat total = 0;
  for (const TBaseSurface* s : fSurfaces) {
    if (!s) continue;
    const TVectorArray centres = s->GetElementNodes();
    const TVectorArray normals = s->GetElementNormals();
    const TArray areas = s->ElementSurfaces();
    const std::size_t n = std::min({centres.size(), normals.size(), areas.size()});
    for (std::size_t i = 0; i < n; ++i) total += areas[i] * ScalarProduct(centres[i], normals[i]);
  }
  fVolume = total / 3;
}

namespace {

// Earlier releases measured a solid on the mesh it was drawn with: a coarse mesh of a curved face
// leaves its measures a few per cent off the faces'. Farther off, the stored measure is not the
// solid's.
constexpr TFloat StoredMeasureShare = 0.1;

}  // namespace

TStringArray TBaseSolid::RepairStoredMeasures() {
  if (fMeasuresTaken || fMeasuresStale || fSurfaces.empty() ||
      std::find(fSurfaces.begin(), fSurfaces.end(), nullptr) != fSurfaces.end())
    return {};
  const TSolidShape& shape = ShownShape();
  if (!shape.Measured || !(shape.Area > 0)) return {};
  TStringArray told;
  const auto judge = [&](const char* key, TFloat& held, TFloat measured) {
    if (!std::isfinite(measured) || !(measured > 0)) return;
    if (held > 0 && std::isfinite(held) && std::fabs(held - measured) <= StoredMeasureShare * measured) return;
    told.push_back(RepairText(key, Name(), FloatToStr(held), FloatToStr(measured)));
    held = measured;
  };
  judge("SurfacesArea", fSurfaceArea, HeldDigits(shape.Area, shape.AreaError));
  judge("Volume", fVolume, HeldDigits(shape.Volume, shape.VolumeError));
  return told;
}

void TBaseSolid::CalculateCenter() {
  fCenter = ZeroVector;
  TFloat total = 0;
  for (const TBaseSurface* s : fSurfaces)
    if (s) total += s->SurfaceArea();
  if (total == 0) return;
  for (const TBaseSurface* s : fSurfaces)
    if (s) fCenter = VectorSum(fCenter, ScaledVector(s->Center(), s->SurfaceArea() / total));
}

void TBaseSolid::ReFreshGeometry() {
  TGeomObject::ReFreshGeometry();
  // Area and volume follow the faces when next asked: a solid is refreshed once per face while
  // its faces are made or change quality, and the measures need all of them.
  fShapeKnown = false;
  fShownShapeKnown = false;
  fHeldShapes.clear();
  fSelfCover.Forget();
  fMeasuresStale = true;
  CalculateCenter();
}

void TBaseSolid::RemoveReference(TGeomObject* object) {
  // A surface given twice is let go of in every place.
  if (!object || std::erase(fSurfaces, object) == 0) return;
  ReFreshGeometry();
}

TBoundingBox TBaseSolid::CalculateBoundingBox() const {
  TBoundingBox box = UndefinedBoundingBox;
  for (const TBaseSurface* s : fSurfaces)
    if (s) box = box + s->CalculateBoundingBox();
  return box;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TBaseSolid::Plot() {
  _FocusedPlot = false;
  TGeomObject::Plot();
}

void TBaseSolid::PlotFocused() {
  _FocusedPlot = true;
  TGeomObject::PlotFocused();
}

void TBaseSolid::PlotObject(bool) {
  PlotFaces();
  PlotEdges();
  DrawSign();
}

void TBaseSolid::PlotEdges() {
  if (!Lined()) return;
  for (TBaseSurface* s : fSurfaces)
    if (s) s->PlotLines(LColor(), LineWidth(), _FocusedPlot);
}

void TBaseSolid::PlotFaces() {
  if (!Filled() && !_FocusedPlot) return;
  const bool focused = _FocusedPlot;
  // Each face is lit as the solid takes it, turned out of the body, as the transport takes it too:
  // a face made turned in (a box of negative width has such faces) would show its dark side.
  const std::vector<int> turns = Shape().Turns;
  for (std::size_t i = 0; i < fSurfaces.size(); ++i) {
    TBaseSurface* s = fSurfaces[i];
    if (!s) continue;
    const bool filled = s->Filled(), lined = s->Lined(), edged = s->Edged();
    const float alpha = s->Alpha();
    // The stored colour, not the selection colour the reader gives a selected face.
    const TRGB colour = focused ? s->FocusedColor() : s->StoredFColor();
    TPlotElements* mesh = s->PlotElems();
    const bool turned = mesh && i < turns.size() && turns[i] < 0;
    TFinally restore([&] {
      s->SetFilled(filled);
      s->SetLined(lined);
      s->SetEdged(edged);
      s->SetAlpha(alpha);
      if (focused)
        s->SetFocusedColor(colour);
      else
        s->SetFColor(colour);
      if (turned) mesh->SetInvertedDirection(!mesh->InvertedDirection());
    });
    if (turned) mesh->SetInvertedDirection(!mesh->InvertedDirection());
    s->SetFilled(!focused);
    s->SetLined(false);
    s->SetEdged(focused);
    s->SetAlpha(Alpha());
    if (focused) {
      s->SetFocusedColor(FocusedColor());
      s->PlotFocused();
    } else {
      s->SetFColor(FColor());
      s->Plot();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Persistence and information

std::string TBaseSolid::Information() const {
  std::string s = TGeomObject::Information() + "Material Name = " + fMaterialName + CR + "Volume = " +
                  FloatToStr(Volume()) + CR + "Surface Area = " + FloatToStr(SurfaceArea()) + CR;
  // The measures above are then those held before.
  if (const std::string fault = MeasureFault(); !fault.empty()) s += fault + CR;
  s += "Surface Number = " + std::to_string(SurfaceNumber());
  if (SurfaceNumber() > 0) {
    s += std::string(1, CR) + "Surfaces : ";
    for (TBaseSurface* surface : fSurfaces) s += std::string(1, CR) + GetObjectDisplayTitle(surface, true);
  }
  return s;
}

bool TBaseSolid::LoadByNames(TUntypedDataIO& untyped) {
  if (!TGeomObject::LoadByNames(untyped)) return false;
  untyped.WriteNamedDataFloat("SurfacesArea", SurfaceArea());
  untyped.WriteNamedDataFloat("Volume", Volume());
  untyped.WriteNamedData("Center", fCenter);
  untyped.WriteNamedData("MaterialName", fMaterialName);
  return true;
}

bool TBaseSolid::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TGeomObject::ReadByName(dataname, untyped)) return true;
  // Stored measures are shown as read until the faces change; one that no body has (not positive, no
  // number or infinite) is measured anew from the faces, and named. (One far off the faces' is told
  // once the faces are at hand: RepairStoredMeasures.)
  if (dataname == "SurfacesArea" || dataname == "Volume") {
    TFloat& field = dataname == "Volume" ? fVolume : fSurfaceArea;
    if (!untyped.TryReadDataByAttributeFloat(field)) return false;
    const auto noBody = [](TFloat measure) { return !(measure > 0) || !std::isfinite(measure); };
    if (noBody(field))
      untyped.NoteRepair(RepairText(dataname, untyped.NameForNotes(Name()), FloatToStr(field), "the measure of its faces"));
    fMeasuresStale = noBody(fVolume) || noBody(fSurfaceArea);
    fMeasuresHeld = true;
    fMeasuresTaken = false;
    return true;
  }
  if (dataname == "Center") return untyped.TryReadDataByAttribute(fCenter);
  if (dataname == "MaterialName") return untyped.TryReadDataByAttribute(fMaterialName);
  return false;
}

// ---------------------------------------------------------------------------------------------
// TSolidBody

void TSolidBody::Create(const TSurfaceArray& sources) {
  TBaseSolid::Create();
  fSurfaces = sources;
  AssignOwnership();
  ReFreshGeometry();
}

bool TSolidBody::RestoreGeometryConnections(const TGeomObjectArray& objects) {
  if (!TBaseSolid::RestoreGeometryConnections(objects)) return false;
  const std::size_t n = std::min(RestoreGeometryIDs().size(), RestoreGeometryNames().size());
  bool result = true;
  fSurfaces.assign(n, nullptr);
  for (std::size_t i = 0; i < n; ++i) {
    const int k = IndexOfGeomObjectByIDAndName(RestoreGeometryIDs()[i], RestoreGeometryNames()[i], objects);
    TBaseSurface* surface = k >= 0 ? AsClass<TBaseSurface>(objects[std::size_t(k)]) : nullptr;
    if (!surface) {
      result = false;
      continue;
    }
    fSurfaces[i] = surface;
    SetRestoreGeometryPair(int(i), -1, "");
  }
  AssignOwnership();
  return result;
}

bool TSolidBody::LoadByNames(TUntypedDataIO& untyped) {
  if (!TBaseSolid::LoadByNames(untyped)) return false;
  const TGeomObjectArray surfaces(fSurfaces.begin(), fSurfaces.end());
  return untyped.WriteNamedDataByMethod(
      "Surfaces", [&](TUntypedDataIO& io) {
        LoadIDAttributesArrayToUntyped(surfaces, io);
        return true;
      });
}

bool TSolidBody::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TBaseSolid::ReadByName(dataname, untyped)) return true;
  if (dataname != "Surfaces") return false;
  TIntArray ids;
  TStringArray names;
  if (!ReadIDAttributesArrayFromUntyped(untyped, ids, names)) return false;
  ClearRestoreGeometryInfo();
  for (std::size_t i = 0; i < ids.size() && i < names.size(); ++i) SetRestoreGeometryPair(int(i), ids[i], names[i]);
  fNeedRestoreConnections = true;
  return true;
}

VELTRA_BEGIN_CLASS(TBaseSolid)
    .RecordKeys({"SurfacesArea", "Volume", "Center", "MaterialName"})
    // Within its model a solid's name is its own (ObjectNames.h): references and by-name commands find it so.
    .Property("Name", &TGeomObject::Name, &TGeomObject::SetName)
    .Invariant(piUniqueName)
    .Property("SignMode", &TBaseSolid::SignMode, &TBaseSolid::SetSignMode)
    .Property("Lined", &TBaseSolid::Lined, &TBaseSolid::SetLined)
    .Property("Filled", &TBaseSolid::Filled, &TBaseSolid::SetFilled)
    .Property("Quality", &TBaseSolid::Quality, &TBaseSolid::SetQuality)
    .Property("LineColor", &TBaseSolid::LineColor, &TBaseSolid::SetLineColor).CallerFreesValue()
    .Property("FilledColor", &TBaseSolid::FilledColor, &TBaseSolid::SetFilledColor).CallerFreesValue()
    .Property("SurfaceNumber", &TBaseSolid::SurfaceNumber)
    .Property("SurfaceArea", &TBaseSolid::SurfaceArea)
    .Property("Volume", &TBaseSolid::Volume)
    .Property("MaterialName", &TBaseSolid::MaterialName, &TBaseSolid::SetMaterialName)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TSolidBody)
    .RecordKeys({"Surfaces"})
VELTRA_END_CLASS

// ---------------------------------------------------------------------------------------------
// Centroid of the enclosed volume

namespace {

bool CentroidMeasured(const TSolidShape& shape) {
  const TVector& c = shape.Centroid;
  return shape.Measured && shape.Closed && std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(c[2]);
}

}  // namespace

TVector VolumeCentroid(const TBaseSolid& solid) {
  const TSolidShape shape = solid.CurrentShapeOn(CentroidGridCells);
  return CentroidMeasured(shape) ? shape.Centroid : solid.Center();
}

std::string CentroidFault(const TBaseSolid& solid) {
  const TSolidShape shape = solid.CurrentShapeOn(CentroidGridCells);
  if (CentroidMeasured(shape)) return {};
  return "The middle of the body of solid " + solid.Name() + " cannot be measured (" +
         (shape.Measured ? "its faces do not close around a body" : "a face of it cannot be evaluated everywhere") +
         "): a point source on it would have no place to emit from.";
}

namespace {

// Faces within CoincidentFacesShare of a solid's largest extent of one another are taken as lying on
// one another where the solid's faces are measured: a body whose mean thickness is at most twice
// that cannot be told from a wall, however the tracer would follow it.
constexpr TFloat TellableThicknessShare = 2 * CoincidentFacesShare;
// Faces that coincide but for rounding leave a mean thickness of what the measure's sums round off
// (tens of units in the last place of the body's size) and what their points' coordinates round
// off (a unit or two in their last place).
constexpr TFloat MeasureRoundingUnits = 64;
constexpr TFloat CoordinateRoundingUnits = 4;
// The ray tracer takes crossings within a 1e-12 share of the coordinates of a ray's origin as one
// point: a body must be a hundred times thicker than that where it stands, so that rays from as far
// again see both its sides.
constexpr TFloat TracerCoincidenceShare = 1e-12;
constexpr TFloat ThicknessMargin = 100;
constexpr TFloat ResolvedThicknessShare = ThicknessMargin * TracerCoincidenceShare;

}  // namespace

namespace {

// What a solid's thickness is judged by: the volume and area of its faces and their extent.
struct TThicknessMeasures {
  bool Known = false;
  // Some of its faces lie on others within the rounding the shape allows.
  bool Coincident = false;
  // Its faces neither close nor lie on one another.
  bool Open = false;
  TFloat Volume = 0, Area = 0;
  TVector Low{}, High{};
};

TThicknessMeasures MeasureThickness(const TBaseSolid& solid) {
  const TSolidShape shape = solid.CurrentShape();
  TThicknessMeasures m;
  if (shape.Measured) {
    // Faces that do not close still have the thickness their volume about their middle gives: a body
    // thin against the rounding of where it stands (a box a hundred-millionth thick a thousand away)
    // may leave the edges of its faces untold, and it is as thick there as anywhere else.
    m = {true, shape.AnyInterior, !shape.Closed && !shape.AnyInterior, shape.MiddleVolume, shape.FacesArea,
         shape.Low, shape.High};
  } else {
    const TBoundingBox box = solid.CalculateBoundingBox();
    if (box.IsUndefined()) return m;
    m = {true, false, false, solid.Volume(), solid.SurfaceArea(), box.Min, box.Max};
  }
  return m;
}

}  // namespace

TFloat MeanThickness(const TBaseSolid& solid) {
  const TThicknessMeasures m = MeasureThickness(solid);
  if (!m.Known || !(m.Area > 0) || !std::isfinite(m.Volume)) return std::numeric_limits<TFloat>::quiet_NaN();
  return 2 * std::fabs(m.Volume) / m.Area;
}

TFloat TraceableDistance(const TBaseSolid& solid) { return MeanThickness(solid) / ResolvedThicknessShare; }

bool PlainlyTraceableWhereItStands(const TBaseSolid& solid) {
  // The measures held differ from those of the faces by what their grids tell apart, far below the
  // margin.
  constexpr TFloat Margin = 1000;
  const TFloat volume = solid.Volume(), area = solid.SurfaceArea();
  if (!(area > 0) || !std::isfinite(volume) || !std::isfinite(area)) return false;
  const TBoundingBox box = solid.CalculateBoundingBox();
  if (box.IsUndefined() || box.HasNaN()) return false;
  TFloat magnitude = 0;
  for (std::size_t c = 0; c < 3; ++c) magnitude = std::max({magnitude, std::fabs(box.Min[c]), std::fabs(box.Max[c])});
  return std::isfinite(magnitude) && 2 * std::fabs(volume) / area > Margin * ResolvedThicknessShare * magnitude;
}

std::string ThicknessFault(const TBaseSolid& solid) {
  const TThicknessMeasures m = MeasureThickness(solid);
  if (!m.Known) return {};
  const TFloat volume = m.Volume, area = m.Area;
  const TVector &low = m.Low, &high = m.High;
  TFloat extent = 0, magnitude = 0;
  for (std::size_t c = 0; c < 3; ++c) {
    extent = std::max(extent, high[c] - low[c]);
    magnitude = std::max({magnitude, std::fabs(low[c]), std::fabs(high[c])});
  }
  if (!(area > 0) || !std::isfinite(volume) || !std::isfinite(extent)) return {};
  const TFloat thickness = 2 * std::fabs(volume) / area;
  // Faces that coincide but for the rounding of their coordinates (the walls of a tube whose two
  // radii are one) leave a mean thickness of a few units in the last place of those coordinates.
  constexpr TFloat eps = std::numeric_limits<TFloat>::epsilon();
  const TFloat rounding = MeasureRoundingUnits * eps * extent + CoordinateRoundingUnits * eps * magnitude;
  // Faces that do not close and enclose nothing beyond rounding (sheets drawn side by side) have no
  // thickness to tell: their volume tells what they are.
  if (m.Open && thickness <= rounding) return {};
  // Faces that coincide only for the rounding of where the body stands (a unit box at 1e15, whose
  // coordinates there have a last place of 0.125) are a body placed too far out, told below.
  const bool placeRounding = thickness > MeasureRoundingUnits * eps * extent;
  if (m.Coincident && thickness <= rounding && !(placeRounding && thickness <= ResolvedThicknessShare * magnitude))
    return "Body of solid " + solid.Name() + " has no thickness (mean thickness " + FloatToStr(thickness) +
           " for a largest extent of " + FloatToStr(extent) +
           "): its faces enclose no space, as a wall of no thickness or surfaces lying on one another.";
  const TFloat resolved = ResolvedThicknessShare * magnitude;
  if (thickness <= resolved)
    return "Body of solid " + solid.Name() + " is thinner than the ray tracer can follow where it stands (mean thickness " +
           FloatToStr(thickness) + " at " + FloatToStr(magnitude) + " from the origin, where it must exceed " +
           FloatToStr(resolved) + ": the ray tracer takes crossings within " + FloatToStr(TracerCoincidenceShare) +
           " of the coordinates as one point, and a body must be " + FloatToStr(ThicknessMargin) +
           " times thicker than that): make it thicker or place it nearer the origin.";
  if (thickness <= TellableThicknessShare * extent)
    return "Body of solid " + solid.Name() + " is too thin for its faces to be told apart (mean thickness " +
           FloatToStr(thickness) + " for a largest extent of " + FloatToStr(extent) + ", where it must exceed " +
           FloatToStr(TellableThicknessShare * extent) + ": faces within " + FloatToStr(CoincidentFacesShare) +
           " of a solid's largest extent of one another are taken as lying on one another where its faces are "
           "measured): make it thicker or smaller across.";
  return {};
}

std::string DisagreeingFacesFault(const TBaseSolid& solid) {
  const TSolidShape shape = solid.CurrentShape();
  if (shape.Disagreeing.empty()) return {};
  std::string names;
  for (int entry : shape.Disagreeing)
    if (const TBaseSurface* s = solid.GetSurfaces(entry)) names += (names.empty() ? "" : ", ") + s->Name();
  return "Faces of solid " + solid.Name() +
         " do not agree in orientation along their common edges and cannot all be turned out of it: " + names;
}

std::string SelfCoveringFaceFault(const TBaseSolid& solid) {
  const int face = solid.SelfCoveringEntry();
  const TBaseSurface* surface = face >= 0 ? solid.GetSurfaces(face) : nullptr;
  if (!surface) return {};
  return "Surface " + surface->Name() + " of solid " + solid.Name() +
         " passes through itself, so that part of the body is enclosed twice (draw the surface so that it does not run "
         "through itself)";
}

}  // namespace veltra
