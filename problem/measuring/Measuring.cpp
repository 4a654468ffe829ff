#include "Measuring.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "Geometry.SolidShape.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "PropertyInvariants.h"
#include "Reflection.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {

TFloat ObjectiveLinearScale(TFloat volume, TFloat surfaceArea) {
  if (volume != 0) return std::cbrt(volume);
  if (surfaceArea != 0) return std::sqrt(surfaceArea);
  return 1;
}

namespace {

// Whether a stored measure is the one the solid gives: both copies of one body's measure, so equal but
// for the measuring's own rounding. A stored value that is no number tells nothing.
bool MeasuresMatch(TFloat stored, TFloat measured) {
  if (!std::isfinite(stored) || !std::isfinite(measured)) return true;
  return std::abs(stored - measured) <= 1e-4 * std::max(std::abs(stored), std::abs(measured));
}

// Where a detector or a surface source samples each face of its solid, in both surface coordinates.
constexpr TFloat FaceSampleCoordinates[] = {0.25, 0.5, 0.75};

}  // namespace

void TObjective::Create() {
  inherited::Create();
  SetVectored(true);
  SetName(ClassTypeWord() + std::to_string(ID()));
}

std::string TObjective::NameKind() const {
  std::string kind = ClassTypeWord();
  for (char& c : kind) c = char(std::tolower(static_cast<unsigned char>(c)));
  return kind;
}

void TObjective::SetName(const std::string& value) {
  RequireObjectName(value, NameKind(), {});
  // Sources and detectors are found by name alike: one name space for both (their model's rule).
  if (fNameTaken && fNameTaken(value))
    throw EConvertError("Another source or detector is named " + Quoted(value) + " already.");
  inherited::SetName(value);
}

void TObjective::Create(TBaseSolid* anObjective) {
  if (anObjective)
    inherited::Create(anObjective->LocalSystem());
  else
    Create();
  FObjective = anObjective;
  RefreshFromObjective();
}

void TObjective::SetObjective(TBaseSolid* value) {
  if (const std::string row = ObjectiveRow(); !row.empty()) RequireDeclaredReference(*this, row, value);
  FObjective = value;
  RefreshFromObjective();
}

void TObjective::RefreshFromObjective() {
  CopyObjectiveSystem();
  CopyObjectiveData();
  UpdateGlyph();
}

void TObjective::CopyObjectiveSystem() {
  if (FObjective && FObjective->LocalSystem()) TBaseSystem::CopySystem(FObjective->LocalSystem(), fLCSys);
}

void TObjective::CopyObjectiveData() {
  if (!FObjective) return;
  // The middle of the body, not the solid's Center: that mean of face midpoints lies on the
  // surface of a sphere of one face, off the axis of a cone. A point source emits from here.
  FCenter = VolumeCentroid(*FObjective);
  fCenterFromObjective = fMeasuresFromObjective = false;
  FVolume = FObjective->Volume();
  FSurfaceArea = FObjective->SurfaceArea();
}

void TObjective::UpdateGlyph() { FLinearScale = ObjectiveLinearScale(FVolume, FSurfaceArea); }

bool TObjective::RefreshState() {
  if (!FObjective) return false;
  RefreshFromObjective();
  return true;
}

void TObjective::ClearGlyph() {
  FNodes.clear();
  FVectors.clear();
  FTangents.clear();
}

void TObjective::SampleObjectiveSurfaces() {
  ClearGlyph();
  if (!FObjective) return;
  const TFloat total = FObjective->SurfaceArea();
  // Each face as the solid takes it, turned out of the body.
  const std::vector<int> turns = FObjective->FaceTurns();
  for (int j = 0; j < FObjective->SurfaceNumber(); ++j) {
    TBaseSurface* surface = FObjective->GetSurfaces(j);
    const TFloat turn = std::size_t(j) < turns.size() ? turns[std::size_t(j)] : 1;
    const TFloat ratio = surface && total != 0 ? turn * surface->SurfaceArea() / total : 0;
    for (TFloat u : FaceSampleCoordinates)
      for (TFloat v : FaceSampleCoordinates) {
        TVector point = ZeroVector, tangent1 = ZeroVector, tangent2 = ZeroVector, normal = ZeroVector;
        if (surface) surface->GeometryAt(u, v, point, tangent1, tangent2, normal, true);
        FNodes.push_back(point);
        FVectors.push_back(ScaledVector(normal, ratio));
        FTangents.push_back(tangent1);
      }
  }
}

bool TObjective::LiesIn(const TBaseSolid& solid) const {
  const TSurfaceArray& faces = solid.SurfaceList();
  const TSolidShape shape = solid.CurrentShape();
  const TFloat size = VectorNorm(VectorDifference(shape.High, shape.Low));
  // The middle of a body with a hole through it (a tube) lies outside the body: a centre there is
  // the one the object took from the solid, to within the measuring of that middle.
  if (!(std::abs(BodyWindingNumber(faces, shape, FCenter)) > 0.5) &&
      !(VectorNorm(VectorDifference(FCenter, VolumeCentroid(solid))) <= 1e-4 * size))
    return false;
  constexpr std::size_t samples = std::size(FaceSampleCoordinates) * std::size(FaceSampleCoordinates);
  // A file that kept other points (another count) tells nothing more.
  if (!SamplesObjectiveSurfaces() || FNodes.size() != samples * faces.size()) return true;
  std::size_t k = 0;
  for (const TBaseSurface* face : faces)
    for (TFloat u : FaceSampleCoordinates)
      for (TFloat v : FaceSampleCoordinates) {
        const TVector& node = FNodes[k++];
        if (face && !IsFacePointAt(*face, u, v, node, size)) return false;
      }
  return true;
}

void TObjective::MergeObjectiveAttributes() { AssignRestoreGeometryInfo(FObjective); }

void TObjective::MergeObjectiveAttributesAndRemoveConnection() {
  MergeObjectiveAttributes();
  fNeedRestoreConnections = true;
  FObjective = nullptr;
}

TBoundingBox TObjective::CalculateBoundingBox() const {
  const TVector s{FLinearScale, FLinearScale, FLinearScale};
  return BoundingBoxOfPoints({VectorSum(FCenter, s), VectorDifference(FCenter, s)});
}

void TObjective::PlotDirections() {
  if (Vectored()) PrepareLineDrawing(false);
}

void TObjective::PlotObject(bool) {
  PlotDirections();
  DrawSign();
}

bool TObjective::RestoreGeometryConnections(const TGeomObjectArray& objects) {
  inherited::RestoreGeometryConnections(objects);
  TGeomObject* found = nullptr;
  if (!FindRestoreGeometry(objects, found)) return false;
  auto* solid = AsClass<TBaseSolid>(found);
  if (!solid) return false;
  // Bound by ID and name in a geometry other than the one the link was made in, the solid must also
  // be the body the object was made on: a copy made a solid apart under the same ID and name.
  if (RestoredByIDAndName() && !fRestoreInOwnFile && !LiesIn(*solid)) {
    fRestoreMisfit = true;
    return false;
  }
  FObjective = solid;
  // Measures stored by a release that measured the body otherwise are the solid's from now on (those
  // that were no number were named at the read).
  fMeasuresRepairedAtBind =
      !MeasuresMatch(FVolume, solid->Volume()) || !MeasuresMatch(FSurfaceArea, solid->SurfaceArea());
  fMeasuresFromObjective = fMeasuresFromObjective || fMeasuresRepairedAtBind;
  // Everything else stays as stored: only a centre or a measure the read could not take is measured.
  if (fCenterFromObjective) FCenter = VolumeCentroid(*FObjective);
  if (fMeasuresFromObjective) {
    FVolume = FObjective->Volume();
    FSurfaceArea = FObjective->SurfaceArea();
  }
  fCenterFromObjective = fMeasuresFromObjective = false;
  return true;
}

TGeomObject* TObjective::LinkedGeometryObject() const { return FObjective; }

TClass TObjective::LinkedClass() const { return TBaseSolid::StaticClass(); }

bool TObjective::LiesOnLinked(TGeomObject& target) const {
  const auto* solid = AsClass<TBaseSolid>(&target);
  return solid && LiesIn(*solid);
}

TSpecialProperty TObjective::Position() const { return VectorToStr(FCenter); }

bool TObjective::LoadByNames(TUntypedDataIO& untyped) {
  if (!inherited::LoadByNames(untyped)) return false;
  untyped.WriteData("Objective");
  LoadGeometryIDAttributesToUntyped(FObjective, untyped);
  LoadLinkIdentitiesToUntyped(FObjective, untyped);
  untyped.WriteNamedData("Center", FCenter);
  untyped.WriteNamedDataFloat("Volume", FVolume);
  untyped.WriteNamedDataFloat("SurfaceArea", FSurfaceArea);
  untyped.WriteNamedData("Nodes", FNodes);
  untyped.WriteNamedData("Vectors", FVectors);
  untyped.WriteNamedData("Tangents", FTangents);
  untyped.WriteNamedDataFloat("LinearScale", FLinearScale);
  return true;
}

bool TObjective::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (inherited::ReadByName(dataname, untyped)) return true;
  if (dataname == "Objective") {
    int id = -1;
    std::string name;
    if (!TryReadIDAttributesFromUntyped(untyped, id, name)) return false;
    SetRestoreGeometryInfo(name, id);
    fNeedRestoreConnections = true;
    return true;
  }
  if (ReadLinkIdentity(dataname, untyped)) return true;
  // A centre that is no number, or lies beyond what the screens draw, is brought within and named; a
  // record linked to a solid takes the middle of the solid's body in its place once the link binds
  // (the link is stored before the centre), so that the object stands where one made on the solid
  // stands.
  bool repaired = false;
  const bool linked = fNeedRestoreConnections;
  const auto untilBound = [&repaired, linked](const char* then) -> TRepairedUse {
    return [&repaired, linked, then](const std::string& value) {
      repaired = true;
      return linked ? value + " until the link binds, then " + then : value;
    };
  };
  if (dataname == "Center") {
    if (!TryReadVectorInRange(untyped, DrawablePlaceRange, dataname, fName, FCenter,
                              untilBound("the middle of its solid")))
      return false;
    fCenterFromObjective = repaired && linked;
    return true;
  }
  // Copies of the solid's measures, judged as its centre is: a placeholder for one that is no number
  // is never kept once the solid can measure it.
  if (dataname == "Volume" || dataname == "SurfaceArea") {
    const bool volume = dataname == "Volume";
    if (!TryReadFloatInRange(untyped, StoredMeasureRange, dataname, fName, volume ? FVolume : FSurfaceArea,
                             untilBound(volume ? "its solid's volume" : "its solid's surface area")))
      return false;
    fMeasuresFromObjective = fMeasuresFromObjective || (repaired && linked);
    return true;
  }
  if (dataname == "Nodes") return untyped.TryReadDataByAttribute(FNodes);
  if (dataname == "Vectors") return untyped.TryReadDataByAttribute(FVectors);
  if (dataname == "Tangents") return untyped.TryReadDataByAttribute(FTangents);
  if (dataname == "LinearScale") return untyped.TryReadDataByAttributeFloat(FLinearScale);
  return false;
}

VELTRA_BEGIN_CLASS(TObjective)
    .RecordKeys({"Objective", "Center", "Volume", "SurfaceArea", "Nodes", "Vectors", "Tangents", "LinearScale"})
    // Within its model a source's or detector's name is its own (ObjectNames.h).
    .Property("Name", &TGeomObject::Name, &TGeomObject::SetName)
    .Invariant(piUniqueName)
    .Property("Vectored", &TObjective::Vectored, [](TObjective& o, bool v) { o.SetVectored(v); })
    .Property("VectorPlotScale", &TObjective::VectorPlotScale, [](TObjective& o, float v) { o.SetVectorPlotScale(v); })
    .Range(GeomVectorPlotScaleRange.Lo, GeomVectorPlotScaleRange.Hi, GeomVectorPlotScaleRange.OnRead)
    .Property("SignMode", &TObjective::SignMode, [](TObjective& o, TSignMode v) { o.SetSignMode(v); })
    .Property("Volume", &TObjective::Volume)
    .Property("SurfaceArea", &TObjective::SurfaceArea)
    .Property("Position", &TObjective::Position)
    .Method("LoadByNames", &TObjective::LoadByNames)
    .Method("ReadByNames", &TObjective::ReadByNames)
VELTRA_END_CLASS

}  // namespace veltra
