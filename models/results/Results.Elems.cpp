/*
 * Joins one node-data object with a table of element node numbers and draws them as a coloured
 * grid, contour, isolines or vectors. The three typed create methods build the node data, which
 * the set then owns, and copy the table. Refresh drops the cached plot arrays and recomputes the
 * colours or isolines that the current style needs; setters whose value affects these caches call
 * it. Plot draws from the caches, and boundary edges are built when first drawn. Elements that do
 * not fit the nodes are filtered out before they are used. Records are stored by key, and a record
 * lacking a declared key is refused.
 */
#include "Results.Elems.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

#include "ArrayUtils.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "Mesh.h"
#include "Results.Assembly.h"
#include "Results.Base.h"
#include "TextUtils.h"

namespace veltra {

namespace {
// Points to the name of the result whose sets are being read on this thread, and is null outside
// such a reading. The string belongs to the caller.
thread_local const std::string* readingSetsOf = nullptr;
}  // namespace

// Keeps the outer name, so readings can nest. Only the address is stored, so the string must
// outlive this object, and a temporary must not be passed.
TReadingSetsOf::TReadingSetsOf(const std::string& result) : fOuter(readingSetsOf) { readingSetsOf = &result; }
// Puts the outer name back, which is right only if guards end in the reverse order of their
// creation, as local variables do.
TReadingSetsOf::~TReadingSetsOf() { readingSetsOf = fOuter; }
const std::string& TReadingSetsOf::Result() {
  static const std::string none;
  return readingSetsOf ? *readingSetsOf : none;
}

// ---------------------------------------------------------------------------------------------
// TBaseResultElems

void TBaseResultElems::Create() {
  // Sets the drawing settings only. The node data is left alone, because Finish replaces it once
  // new data has been accepted.
  fPlotPalett = TRGBPalett::rpAdvanced;
  fPlotDefaultColor = RGBGray;
  fBoundaryStyle = rbsNone;
  fNonDeformedStyle = rbsNone;
  fLineWidth = 1;
  fIsolineNumber = 20;
  fPlotLimits = ZeroLimits;
  fBoundaryColor = RGBGray;
  fNonDeformedColor = RGBDarkGray;
  fAlpha = 1;
  fAlphaBoundary = 1;
  fAlphaNondeformed = 1;
  fDecimation = 1;
  fVectorOrigin = rvoDeformed;
  fVectorScale = rvsAutomatic;
  fVectorScaleValue = 1;
}

// The set owns its node data.
TBaseResultElems::~TBaseResultElems() { delete fData; }

void TBaseResultElems::ClearPlotData() {
  // The edges go too; PlotEdges builds them again when it finds them empty.
  fEdges.clear();
  fColors.clear();
}

void TBaseResultElems::ClearAll() {
  TResultData* data = fData;
  // The member is emptied before the object is freed, so fData never points to a destroyed object.
  fData = nullptr;
  Free(data);
  fENN.clear();
  ClearPlotData();
}

void TBaseResultElems::SetIsolineNumber(int value) {
  // The check stands before the store. There is no Refresh at this level, since the number matters
  // only to isoline styles; the override in TResultElems refreshes for those.
  RequireResultSetting(*this, "IsolineNumber", value);
  fIsolineNumber = value;
}

void TBaseResultElems::SetPlotLimits(const TQuantityLimits& value) {
  fPlotLimits = value;
  // Colours and isoline levels are computed from these limits, so both caches are out of date
  // after a change.
  Refresh();
}

void TBaseResultElems::SetPlotPalett(TRGBPalett value) {
  fPlotPalett = value;
  Refresh();
}

void TBaseResultElems::SetPlotDefaultColor(const TRGB& value) {
  fPlotDefaultColor = value;
  Refresh();
}

void TBaseResultElems::SetResultLabel(const std::string& value) {
  // The node data picks the component and refills its values. The colours and isolines come from
  // those values, so Refresh must follow and not precede it.
  if (fData) fData->SetResultLabel(value);
  Refresh();
}

void TBaseResultElems::SetDeformScale(TFloat value) {
  if (fData) fData->SetDeformScale(value);
  // Needed because isolines are computed on the deformed nodes and would otherwise stay where the
  // old shape was.
  Refresh();
}

void TBaseResultElems::SetDeformMode(TDeformationMode value) {
  if (fData) fData->SetDeformMode(value);
  Refresh();
}

void TBaseResultElems::SetDeformConst(const TVector& value) {
  if (fData) fData->SetDeformConst(value);
  Refresh();
}

void TBaseResultElems::SetDeformModeAndScale(TDeformationMode mode, TFloat scale) {
  if (fData) fData->SetDeformModeAndScale(mode, scale);
  Refresh();
}

void TBaseResultElems::SetDecimation(int value) {
  RequireResultSetting(*this, "Decimation", value);
  // Read only while vectors are drawn, so no cache depends on it and no Refresh is needed. The
  // same holds for the vector scale value.
  fDecimation = value;
}

void TBaseResultElems::SetVectorScaleValue(TFloat value) {
  RequireResultSetting(*this, "VectorScaleValue", value);
  fVectorScaleValue = value;
}

void TBaseResultElems::SetLimitsQuantity(TPhysicalQuantity quantity) {
  // Changes the quantity attached to the limits, not their numbers, so colours and isolines stay
  // valid.
  if (fData) fData->SetLimitsQuantity(quantity);
}

void TBaseResultElems::UpdateResultSystem(const TBaseSystem* system) {
  // A vector or tensor component has other values in another system, so the caches are rebuilt
  // afterwards.
  if (fData) fData->UpdateResultSystem(system);
  Refresh();
}

TBoundingBox TBaseResultElems::CalculateAABB(bool includedeformed) const {
  return fData ? fData->CalculateAABB(includedeformed) : TBoundingBox{};
}

TStringArray TBaseResultElems::Details() const { return fData ? fData->Details() : TStringArray{}; }

// Gives the elements that can be used with the present nodes. If all pass, the result is fENN
// itself without a copy, otherwise it is the caller's filtered array, which therefore has to live
// as long as the returned reference.
const TIntMatrix& TBaseResultElems::SoundElements(TIntMatrix& filtered) const {
  const std::size_t nodes = fData ? fData->DeformedNodes().size() : 0;
  // The first row sets the node count for all, because drawing picks one primitive type from the
  // first element. With width 4 and 10 nodes, {0, 1, 2, 9} stays while {0, 1, 2, 10} and {0, 1, 2}
  // are dropped.
  const std::size_t width = fENN.empty() ? 0 : fENN.front().size();
  auto sound = [&](const TIntArray& row) {
    return row.size() == width &&
           std::all_of(row.begin(), row.end(), [&](std::int32_t n) { return n >= 0 && std::size_t(n) < nodes; });
  };
  if (std::all_of(fENN.begin(), fENN.end(), sound)) return fENN;
  filtered.clear();
  for (const TIntArray& row : fENN)
    if (sound(row)) filtered.push_back(row);
  return filtered;
}

void TBaseResultElems::PlotEdges(bool deformed) {
  if (!fData) return;
  // The z axis stands in when there is no current screen to ask.
  const TVector normal = CurrentScreen ? CurrentScreen->NormalDirection() : AxisZ;
  const TVectorArray& nodes = deformed ? fData->DeformedNodes() : fData->NondeformedNodes();
  const TRGB& color = deformed ? fBoundaryColor : fNonDeformedColor;
  // Built on first use and kept until ClearPlotData. The same edges serve both shapes, since they
  // hold node numbers and not points.
  if (fEdges.empty()) BuildEdges();
  PlotLineElements(nodes, fEdges, fLineWidth, {}, color, {}, normal, true);
}

bool TBaseResultElems::LoadByNames(TUntypedDataIO& untyped) {
  // The nested node data goes first; if it cannot be written, none of the other keys follow.
  if (!TUntypedDataIO::TryWriteNamedObjectByClass(untyped, "Data", fData)) return false;
  untyped.WriteNamedData("ENN", fENN);
  untyped.WriteNamedData("Edges", fEdges);
  // Enums are stored as ordinals, here and below, so their order must stay as it is for stored
  // records to keep their meaning.
  untyped.WriteNamedData("PlotPalett", std::int32_t(fPlotPalett));
  untyped.WriteNamedData("PlotDefaultColor", fPlotDefaultColor);
  untyped.WriteNamedData("Alpha", fAlpha);
  untyped.WriteNamedData("AlphaBoundary", fAlphaBoundary);
  untyped.WriteNamedData("AlphaNondeformed", fAlphaNondeformed);
  untyped.WriteNamedData("BoundaryStyle", std::int32_t(fBoundaryStyle));
  untyped.WriteNamedData("NonDeformedStyle", std::int32_t(fNonDeformedStyle));
  untyped.WriteNamedData("IsolineNumber", fIsolineNumber);
  untyped.WriteNamedData("LineWidth", fLineWidth);
  untyped.WriteData(std::string("PlotLimits"));
  if (!TLimitsIO::WriteLimitsByNames(untyped, fPlotLimits)) return false;
  untyped.WriteNamedData("Colors", fColors);
  untyped.WriteNamedData("BoundaryColor", fBoundaryColor);
  untyped.WriteNamedData("NonDeformedColor", fNonDeformedColor);
  untyped.WriteNamedData("Decimation", fDecimation);
  untyped.WriteNamedData("VectorOrigin", std::int32_t(fVectorOrigin));
  untyped.WriteNamedData("VectorScale", std::int32_t(fVectorScale));
  untyped.WriteNamedDataFloat("VectorScaleValue", fVectorScaleValue);
  return true;
}

// Colours and edges are keys as well, so they are taken as stored and no key calls Refresh.
bool TBaseResultElems::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (dataname == "Data") return ReadOwnedObject(untyped, FindResultDataClass, fData);
  if (dataname == "ENN") return untyped.TryReadDataByAttribute(fENN);
  if (dataname == "Edges") return untyped.TryReadDataByAttribute(fEdges);
  if (dataname == "PlotPalett") return ReadEnumOrdinal(untyped, dataname, fPlotPalett);
  if (dataname == "PlotDefaultColor") return untyped.TryReadDataByAttribute(fPlotDefaultColor);
  if (dataname == "Alpha") return untyped.TryReadDataByAttribute(fAlpha);
  if (dataname == "AlphaBoundary") return untyped.TryReadDataByAttribute(fAlphaBoundary);
  if (dataname == "AlphaNondeformed") return untyped.TryReadDataByAttribute(fAlphaNondeformed);
  if (dataname == "BoundaryStyle") return ReadEnumOrdinal(untyped, dataname, fBoundaryStyle);
  if (dataname == "NonDeformedStyle") return ReadEnumOrdinal(untyped, dataname, fNonDeformedStyle);
  if (dataname == "IsolineNumber") return untyped.TryReadDataByAttribute(fIsolineNumber);
  if (dataname == "LineWidth") return untyped.TryReadDataByAttribute(fLineWidth);
  if (dataname == "PlotLimits") return TLimitsIO::ReadLimitsByNames(untyped, fPlotLimits);
  if (dataname == "Colors") return untyped.TryReadDataByAttribute(fColors);
  if (dataname == "BoundaryColor") return untyped.TryReadDataByAttribute(fBoundaryColor);
  if (dataname == "NonDeformedColor") return untyped.TryReadDataByAttribute(fNonDeformedColor);
  if (dataname == "Decimation") return untyped.TryReadDataByAttribute(fDecimation);
  if (dataname == "VectorOrigin") return ReadEnumOrdinal(untyped, dataname, fVectorOrigin);
  if (dataname == "VectorScale") return ReadEnumOrdinal(untyped, dataname, fVectorScale);
  if (dataname == "VectorScaleValue") return untyped.TryReadDataByAttributeFloat(fVectorScaleValue);
  return false;
}

bool TBaseResultElems::ReadByNames(TUntypedDataIO& untyped) {
  // Collects the names met while reading, to be compared with the declared keys afterwards. The
  // node data makes no such check and accepts a record with keys left out.
  std::unordered_set<std::string> keys;
  if (!untyped.ReadObjectDataByNames([this, &keys](const std::string& name, TUntypedDataIO& io) {
        keys.insert(name);
        return ReadByName(name, io);
      }))
    return false;
  // A set means nothing to the user apart from its result: a refusal names the result.
  const std::string& result = TReadingSetsOf::Result();
  // ClassType() is the actual class, so a derived set is judged by its own declaration. The first
  // absent key ends the check and is the one named in the message.
  for (const std::string& key : ClassType()->RecordKeys()) {
    if (keys.count(key) != 0) continue;
    // Outside a TReadingSetsOf scope the result name is empty, and the message names the class
    // instead.
    untyped.FailRead((result.empty() ? "The " + ClassName() + " record" : "An element set of " + Quoted(result)) +
                     " holds no " + Quoted(key) + ".");
    return false;
  }
  // The settings are judged by the result that holds the set (JudgeStoredSettings), which names itself.
  return true;
}

// ---------------------------------------------------------------------------------------------
// TResultElems

void TResultElems::Create() {
  TBaseResultElems::Create();
  fPlotStyle = rpsColorContour;
  fSignIsolines = true;
  fSignFirstIsolineOnly = true;
}

// Takes ownership of data at once. When the values were refused, the holder deletes it on return,
// and the former node data and elements stay in place.
bool TResultElems::Finish(TResultData* data, bool assigned, const TIntMatrix& elements) {
  std::unique_ptr<TResultData> holder(data);
  if (!assigned) return false;
  // The old data is freed only after the new was accepted. By then the new object has copied its
  // node arrays, so these arguments may even have come from the old data.
  Free(fData);
  fData = holder.release();
  CopyIntMatrix(elements, fENN);
  // Comes last because it reads both the node data and the element table.
  Refresh();
  return true;
}

bool TResultElems::CreateScalar(TArray values, const TVectorArray& nodes, const TVectorArray& normals,
                                const TVectorArray& tangents1, const TVectorArray& tangents2,
                                const TIntMatrix& elements, const TBaseSystem* system,
                                const TVectorArray& displacements) {
  // Puts the settings back to their defaults before the values are looked at, whatever the
  // outcome.
  Create();
  auto* data = new TScalarData();
  // The points have to be in place before AssignResultValues, which accepts only no values or one
  // per node.
  data->Create(nodes, normals, tangents1, tangents2, system, displacements);
  return Finish(data, data->AssignResultValues(std::move(values), system), elements);
}

bool TResultElems::CreateVector(TVectorArray values, const TVectorArray& nodes, const TVectorArray& normals,
                                const TVectorArray& tangents1, const TVectorArray& tangents2,
                                const TIntMatrix& elements, const TBaseSystem* system,
                                const TVectorArray& displacements) {
  Create();
  auto* data = new TVectorData();
  data->Create(nodes, normals, tangents1, tangents2, system, displacements);
  // Assigning vectors chooses their length, so the set has values to show at once, without a
  // label.
  return Finish(data, data->AssignResultValues(std::move(values), system), elements);
}

bool TResultElems::CreateTenzor(TTenzorArray values, const TVectorArray& nodes, const TVectorArray& normals,
                                const TVectorArray& tangents1, const TVectorArray& tangents2,
                                const TIntMatrix& elements, const TBaseSystem* system,
                                const TVectorArray& displacements) {
  Create();
  auto* data = new TTenzorData();
  data->Create(nodes, normals, tangents1, tangents2, system, displacements);
  // Fresh tensor data has no chosen component, so there are no values to show until SetResultLabel
  // names one.
  return Finish(data, data->AssignResultValues(std::move(values), system), elements);
}

void TResultElems::SetPlotStyle(TResultPlotStyle value) {
  fPlotStyle = value;
  // Each style needs its own cache, colours or isolines, and only that of the current style is
  // kept.
  Refresh();
}

void TResultElems::SetIsolineNumber(int value) {
  TBaseResultElems::SetIsolineNumber(value);
  // No other style uses the number, so for those the caches stay valid.
  if (fPlotStyle == rpsColorIsolines || fPlotStyle == rpsBlackAndWhiteIsolines) Refresh();
}

void TResultElems::ClearPlotData() {
  TBaseResultElems::ClearPlotData();
  fIsonodes.clear();
  fIsonormals.clear();
  fIsocolors.clear();
  fIsovalues.clear();
}

void TResultElems::Refresh() {
  ClearPlotData();
  // Lets the node data fill its values if there are none yet; values already present are not
  // computed again.
  if (fData && fData->Values().empty()) fData->UpdateValues();
  switch (fPlotStyle) {
    case rpsGrid:
    case rpsColorContour:
    // Coloured vectors take the node colours. Their black and white form, and the empty style,
    // fall to the default branch and need no cache.
    case rpsColorVector:
      UpdateColors();
      break;
    case rpsColorIsolines:
    case rpsBlackAndWhiteIsolines:
      UpdateIsolines();
      break;
    default:
      break;
  }
}

void TResultElems::UpdateColors() {
  if (!fData) return;
  // One colour per value, hence per node. The range comes from the plot limits of this set and not
  // from the limits held by the node data.
  ValuesToRGBArray(fData->Values(), fPlotLimits.MinData.Value, fPlotLimits.MaxData.Value, fPlotLimits.Delta,
                   fPlotDefaultColor, fPlotPalett, false, fColors);
}

void TResultElems::UpdateIsolines() {
  if (!fData || fData->Values().empty()) return;
  // A number of 20 asks for 21 levels, the bounds of 20 intervals. With a zero range all levels
  // would coincide, so one is enough.
  const int levels = fPlotLimits.Delta == 0 ? 1 : fIsolineNumber + 1;
  MakeRangeByPoints(fPlotLimits.MinData.Value, fPlotLimits.MaxData.Value, levels, fIsovalues);
  ValuesToRGBArray(fIsovalues, fPlotLimits.MinData.Value, fPlotLimits.MaxData.Value, fPlotLimits.Delta,
                   fPlotDefaultColor, fPlotPalett, false, fIsocolors);
  // Declared here because elements may refer to it until the end of the method.
  TIntMatrix filtered;
  const TIntMatrix& elements = SoundElements(filtered);
  TIntMatrixArray edges1, edges2;
  TMatrixArray fractions;
  // Each isoline point lies between two nodes: the two edge arrays name the nodes, and the
  // fractions tell how far along it lies.
  if (!GetIsoLines(elements, fData->DeformedNodes(), fData->Values(), fIsovalues, edges1, edges2, fractions)) return;
  // The same cuts are applied to the node normals, so every isoline point gets a matching normal.
  // It is skipped when no points were obtained.
  if (GetIsoLinePoints(edges1, edges2, fractions, fData->DeformedNodes(), fIsonodes))
    GetIsoLinePoints(edges1, edges2, fractions, fData->Normals(), fIsonormals);
}

void TResultElems::Plot() {
  switch (fPlotStyle) {
    case rpsNone:
      PlotBoundary(true, fBoundaryStyle);
      break;
    case rpsGrid:
      // A grid boundary consists of the same element lines as the coloured grid and is drawn after
      // it. Any other boundary is drawn before the grid.
      if (fBoundaryStyle == rbsGrid) {
        PlotColorGrid();
        PlotBoundary(true, fBoundaryStyle);
      } else {
        PlotBoundary(true, fBoundaryStyle);
        PlotColorGrid();
      }
      break;
    case rpsColorContour:
      PlotColorContour();
      PlotBoundary(true, fBoundaryStyle);
      break;
    case rpsColorIsolines:
    case rpsBlackAndWhiteIsolines:
      PlotBoundary(true, fBoundaryStyle);
      PlotIsolines(fPlotStyle == rpsColorIsolines);
      break;
    case rpsColorVector:
    case rpsBlackAndWhiteVector:
      PlotBoundary(true, fBoundaryStyle);
      PlotVectors(fPlotStyle == rpsColorVector);
      break;
  }
  // The undeformed shape is drawn last for every style, with its own boundary style, colour and
  // transparency.
  PlotBoundary(false, fNonDeformedStyle);
}

void TResultElems::PlotIsolines(bool colored) {
  TRGBArray colors = fIsocolors;
  // Keeps one entry per level but gives all of them the screen's text colour, or black without a
  // screen.
  if (!colored) colors.assign(fIsocolors.size(), CurrentScreen ? CurrentScreen->TextColor() : RGBBlack);
  PlotIsoLines(fIsonodes, fIsonormals, colors, fLineWidth, CurrentScreen, fSignIsolines, fSignFirstIsolineOnly);
}

void TResultElems::PlotVectors(bool colored) {
  if (!CurrentScreen || !fData) return;
  const TVectorArray& points = fVectorOrigin == rvoDeformed ? fData->DeformedNodes() : fData->NondeformedNodes();
  const TVectorArray& vectors = fData->Vectors();
  if (vectors.empty()) return;
  // The first tangents are used only if there is one for each point; otherwise the second ones are
  // passed on.
  const TVectorArray& sides =
      fData->GeomTangents1().size() == points.size() ? fData->GeomTangents1() : fData->GeomTangents2();
  // An empty array tells the drawing routine that there are no colours per vector.
  const TRGBArray colors = colored ? fColors : TRGBArray{};
  TFloat scaleValue = 0;
  bool relative = false;
  switch (fVectorScale) {
    case rvsAutomatic:
      // The larger magnitude of the two limits is the reference: limits of -8 and 5 give 8.
      scaleValue = std::max(std::fabs(fPlotLimits.MinData.Value), std::fabs(fPlotLimits.MaxData.Value));
      relative = true;
      break;
    case rvsReal:
      // The same factor that UpdateDeformedNodes applies to displacements: 0 without deformation,
      // 1 for the real one, otherwise the stored scale.
      scaleValue = DeformMode() == dmNone ? 0 : DeformMode() == dmReal ? 1 : DeformScale();
      break;
    case rvsSpecified:
      scaleValue = fVectorScaleValue;
      break;
  }
  PlotVectorField(points, vectors, sides, scaleValue, 1, colors, fLineWidth, fDecimation, CurrentScreen, {},
                  relative, true);
}

void TResultElems::UpdateAuxiliary() {
  // Leaves the shown values alone, so the caches remain valid. An auxiliary component appears once
  // SetResultLabel chooses it.
  if (fData) fData->UpdateAuxiliary();
}

void TResultElems::ClearAuxiliary() {
  if (fData) fData->ClearAuxiliary();
}

bool TResultElems::LoadByNames(TUntypedDataIO& untyped) {
  if (!TBaseResultElems::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("PlotStyle", std::int32_t(fPlotStyle));
  untyped.WriteNamedData("Isonodes", fIsonodes);
  untyped.WriteNamedData("Isonormals", fIsonormals);
  untyped.WriteNamedData("Isocolors", fIsocolors);
  untyped.WriteNamedData("Isovalues", fIsovalues);
  untyped.WriteNamedData("SignIsolines", fSignIsolines);
  untyped.WriteNamedData("SignFirstIsolineOnly", fSignFirstIsolineOnly);
  return true;
}

bool TResultElems::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  // A false from the base may just mean an unknown key, so the keys of this class are tried next.
  if (TBaseResultElems::ReadByName(dataname, untyped)) return true;
  if (dataname == "PlotStyle") return ReadEnumOrdinal(untyped, dataname, fPlotStyle);
  if (dataname == "Isonodes") return untyped.TryReadDataByAttribute(fIsonodes);
  if (dataname == "Isonormals") return untyped.TryReadDataByAttribute(fIsonormals);
  if (dataname == "Isocolors") return untyped.TryReadDataByAttribute(fIsocolors);
  if (dataname == "Isovalues") return untyped.TryReadDataByAttribute(fIsovalues);
  if (dataname == "SignIsolines") return untyped.TryReadDataByAttribute(fSignIsolines);
  if (dataname == "SignFirstIsolineOnly") return untyped.TryReadDataByAttribute(fSignFirstIsolineOnly);
  return false;
}

// ---------------------------------------------------------------------------------------------
// TSurfaceResultElems

void TSurfaceResultElems::BuildEdges() {
  TIntMatrix filtered;
  // Only filtered elements are passed on, so no edge can refer to a node that does not exist.
  GetMeshBoundaryEdges(SoundElements(filtered), NodesNumber(), fEdges);
}

void TSurfaceResultElems::PlotBoundary(bool deformed, TResultBoundaryStyle style) {
  // The outline alone is drawn from the edge list; the other styles need the elements themselves.
  if (style == rbsEdges)
    PlotEdges(deformed);
  else
    PlotSurfaceElements(false, deformed, style);
}

void TSurfaceResultElems::PlotSurfaceElements(bool colored, bool deformed, TResultBoundaryStyle style) {
  if (!fData) return;
  const bool filled = style == rbsFilled;
  TGLDevice& gl = GLDevice();
  float alpha = 1;
  TRGB color{};
  if (colored) {
    // A coloured drawing without colours would have nothing to show, so it ends before any drawing
    // state is changed.
    if (fColors.empty()) return;
    alpha = filled ? fAlpha : 1;
  } else {
    color = deformed ? fBoundaryColor : fNonDeformedColor;
    alpha = filled ? (deformed ? fAlphaBoundary : fAlphaNondeformed) : 1;
    // One colour for the whole surface, set before the vertices; the coloured case sets it at each
    // vertex instead.
    SetGLColorAlpha(color, alpha);
  }
  TIntMatrix filtered;
  const TIntMatrix& elements = SoundElements(filtered);
  // Must come before elements.front() is read below.
  if (elements.empty()) return;
  if (style == rbsNone) return;
  if (style == rbsEdges || style == rbsGrid) {
    gl.Disable(GL_BLEND);
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    SetBlendedLineWidth(fLineWidth);
    gl.Enable(GL_POLYGON_OFFSET_LINE);
    // The factor is -1 for lines and 1 for fills. This moves the two apart in depth on tilted
    // polygons, so lines lying on a filled surface do not flicker into it.
    gl.PolygonOffset(-1, 1);
  } else {
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Only a partly transparent fill is blended.
    if (alpha != 0 && alpha != 1) {
      gl.Enable(GL_BLEND);
      gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    gl.Enable(GL_POLYGON_OFFSET_FILL);
    gl.PolygonOffset(1, 1);
  }
  const TVectorArray& points = deformed ? fData->DeformedNodes() : fData->NondeformedNodes();
  const TVectorArray& normals = fData->Normals();
  // A single primitive type covers all elements between Begin and End, which works because
  // SoundElements let only rows of equal length through.
  gl.Begin(GLPrimitiveForNodeCount(int(elements.front().size())));
  for (const TIntArray& element : elements)
    for (std::int32_t n : element) {
      const std::size_t i = std::size_t(n);
      // Where colours are too few, the last one set stays in force, as OpenGL keeps the current
      // colour.
      if (colored && i < fColors.size()) SetGLColorAlpha(fColors[i], alpha);
      // Belongs with the next line, which mirrors the points in z. The normal is mirrored likewise
      // and then reversed: (a, b, c) becomes (a, b, -c) and then (-a, -b, c). Changing the sign in
      // only one of the two lines would spoil the lighting.
      if (i < normals.size()) gl.Normal3d(-normals[i][0], -normals[i][1], normals[i][2]);
      gl.Vertex3d(points[i][0], points[i][1], -points[i][2]);
    }
  gl.End();
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TBaseResultElems)
    .RecordKeys({"Data", "ENN", "Edges", "PlotPalett", "PlotDefaultColor", "Alpha", "AlphaBoundary",
                 "AlphaNondeformed", "BoundaryStyle", "NonDeformedStyle", "IsolineNumber", "LineWidth", "PlotLimits",
                 "Colors", "BoundaryColor", "NonDeformedColor", "Decimation", "VectorOrigin", "VectorScale",
                 "VectorScaleValue"})
    .Method("LoadByNames", &TBaseResultElems::LoadByNames)
    .Method("ReadByNames", &TBaseResultElems::ReadByNames)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TResultElems)
    .RecordKeys({"PlotStyle", "Isonodes", "Isonormals", "Isocolors", "Isovalues", "SignIsolines",
                 "SignFirstIsolineOnly"})
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TSurfaceResultElems)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TLineResultElems)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TSolidResultElems)
VELTRA_END_CLASS

}  // namespace veltra
