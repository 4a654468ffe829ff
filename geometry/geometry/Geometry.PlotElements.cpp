/*
 * Keeps meshes of line and surface elements, converts them from local through relative to global
 * coordinates, measures them and draws them. Each row of element nodes holds indexes into the node
 * arrays, which run parallel to one another. Adding a block appends its nodes, shifts its rows,
 * converts the new range and then calls a refresh hook that renews the measures and, for surfaces,
 * the edges. Tangents or normals are added after their nodes, since their conversion needs the
 * node positions. Drawing works from the global arrays. Reading fills the arrays key by key and
 * compares them with one another once the reading is over.
 */
#include "Geometry.PlotElements.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "Graphix.GLDevice.h"
#include "Graphix.OGL.h"
#include "IO.Untyped.h"
#include "Mesh.h"
#include "TextUtils.h"
#include "VectorMath.h"

namespace veltra {

// Falls back to the z axis while there is no current screen, so drawing code gets a usable normal
// in either case.
TVector ScreenNormal() { return CurrentScreen ? CurrentScreen->NormalDirection() : AxisZ; }

namespace {

// Appends one block of vectors to three parallel arrays, lengthening the relative and global ones.
void AppendVectors(const TVectorArray& add, TVectorArray& local, TVectorArray& rel, TVectorArray& global) {
  // The new relative and global entries start as zero vectors, and the caller converts that range
  // next. Without a local system the conversion does nothing and they stay zero.
  local.insert(local.end(), add.begin(), add.end());
  rel.resize(local.size(), ZeroVector);
  global.resize(local.size(), ZeroVector);
}

void NegateVectors(TVectorArray& vectors) {
  for (TVector& v : vectors)
    for (TFloat& c : v) c = -c;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TPlotElements

void TPlotElements::Create() { Create(2); }

// fEMN is the index of the last node in an element, not their number: elements of 2 nodes give 1,
// elements of 4 give 3.
void TPlotElements::Create(int ElemNodesNumber) {
  TGeomObject::Create();
  SetLined(true);
  fEMN = ElemNodesNumber - 1;
  UpdateMaxNode();
  UpdateMaxElem();
}

TVector TPlotElements::Nodes(int index) const {
  // A bad index yields the zero vector instead of an error. Both the counter and the real array
  // length are tested, because the counter is a field of its own and is also read from storage.
  if (index < 0 || index > fMaxNode || index >= int(fGlobalNodes.size())) return ZeroVector;
  return fGlobalNodes[std::size_t(index)];
}

void TPlotElements::SetInvertedDirection(bool Value) {
  // This test is more than a shortcut: InvertVectors negates in place, so setting the same value
  // twice would otherwise turn the vectors back.
  if (Value == fInvertedDirection) return;
  fInvertedDirection = Value;
  InvertVectors();
}

// First and Last are both included, and the range is clipped to the array, so an empty mesh with
// Last = -1 does nothing. NodesToGlobal reads what this writes and has to run after it.
void TPlotElements::NodesToRelative(int First, int Last) {
  if (!fLCSys) return;
  for (int i = std::max(First, 0); i <= Last && i < int(fLocalNodes.size()); ++i)
    fRelNodes[std::size_t(i)] = fLCSys->LocalToRelative(fLocalNodes[std::size_t(i)]);
}

void TPlotElements::NodesToGlobal(int First, int Last) {
  if (!fLCSys) return;
  for (int i = std::max(First, 0); i <= Last && i < int(fRelNodes.size()); ++i)
    fGlobalNodes[std::size_t(i)] = fLCSys->RelativeToGlobal(fRelNodes[std::size_t(i)]);
}

// A row without nodes passes, as it has no index that could miss; code that reads particular nodes
// tests the length itself.
bool TPlotElements::ElementValid(const TIntArray& e) const {
  for (int n : e)
    if (n < 0 || n >= int(fGlobalNodes.size())) return false;
  return true;
}

void TPlotElements::DrawNodes(bool Smooth) {
  if (!Pointed()) return;
  PreparePointDrawing(Smooth);
  TGLDevice& gl = GLDevice();
  gl.Begin(GL_POINTS);
  sceneNormal(ScreenNormal());
  for (const TVector& p : fGlobalNodes) sceneVertex(p);
  gl.End();
}

// Values needs one vector for each node; with any other count the result is empty. For a
// three-node element whose x values are 0, 3 and 6, the sum 9 times the weight 1/3 gives 3.
TVectorArray TPlotElements::ElementMeans(const TVectorArray& Values) const {
  TVectorArray r;
  if (int(Values.size()) != NodesNumber()) return r;
  const TFloat w = 1.0 / TFloat(fEMN + 1);
  for (const TIntArray& e : fElems) {
    TVector s = ZeroVector;
    for (int k = 0; k <= fEMN && k < int(e.size()); ++k) {
      const int n = e[std::size_t(k)];
      if (n < 0 || n >= int(Values.size())) continue;
      for (int c = 0; c < 3; ++c) s[c] += Values[std::size_t(n)][c];
    }
    for (TFloat& c : s) c *= w;
    r.push_back(s);
  }
  return r;
}

// The element width fEMN is kept, so the emptied mesh accepts rows of the same width as before.
void TPlotElements::Clear() {
  fLocalNodes.clear();
  fRelNodes.clear();
  fGlobalNodes.clear();
  fElems.clear();
  UpdateMaxNode();
  UpdateMaxElem();
}

// An empty matrix fits, since there is no row to disagree; AddLocalNodes tests for that case
// separately.
bool TPlotElements::RowsFitTheMesh(const TIntMatrix& elms) const {
  // Compared as wide numbers: a stored width may be any Integer, the largest one too.
  for (const TIntArray& row : elms)
    if (std::int64_t(row.size()) != std::int64_t(fEMN) + 1) return false;
  return true;
}

// Rows of the block count its own nodes from 0, so several blocks can be added one after another
// without the caller knowing how many nodes are already there.
bool TPlotElements::AddLocalNodes(const TVectorArray& lnds, const TIntMatrix& elms) {
  // Every row, not only the first: a mesh with rows of two widths would be drawn and measured with
  // the wrong nodes. A refused block adds nothing.
  if (elms.empty() || !RowsFitTheMesh(elms)) return false;
  // Both counts are taken before anything is appended; they mark where the new nodes and the new
  // rows begin.
  const int oldNodes = int(fLocalNodes.size());
  const std::size_t firstRow = fElems.size();
  fElems.insert(fElems.end(), elms.begin(), elms.end());
  // Shifts only the rows just added. With 4 nodes already in the mesh, a new row 0, 1, 2 becomes
  // 4, 5, 6.
  for (std::size_t r = firstRow; r < fElems.size(); ++r)
    for (std::int32_t& n : fElems[r]) n += oldNodes;
  AppendVectors(lnds, fLocalNodes, fRelNodes, fGlobalNodes);
  // The counters come before the conversions, which use fMaxNode as the end of their range.
  UpdateMaxNode();
  UpdateMaxElem();
  NodesToRelative(oldNodes, fMaxNode);
  NodesToGlobal(oldNodes, fMaxNode);
  // Runs last because the measures taken in the derived classes read the global nodes.
  ReFreshOnChange();
  return false;
}

TVectorArray TPlotElements::GetMeanNodes() const { return ElementMeans(fGlobalNodes); }

// Rows of the old width would not suit the new one, so a real change empties the mesh. The present
// width, or one below 2, is ignored.
void TPlotElements::SetElemNodesNumber(int N) {
  if (N == fEMN + 1 || N < 2) return;
  Clear();
  fEMN = N - 1;
}

// This is the first node of the middle element, not a mean of positions: with 5 elements it is
// node 0 of element 2. An empty mesh gives the zero vector.
TVector TPlotElements::Center() const {
  if (fElems.empty()) return ZeroVector;
  const TIntArray& e = fElems[std::size_t(ElementsNumber() / 2)];
  return e.empty() ? ZeroVector : Nodes(e[0]);
}

TBoundingBox TPlotElements::CalculateBoundingBox() const { return TBoundingBox::Create(fGlobalNodes); }

// The callback comes after the mesh's own drawing and is skipped when none is set.
// TSurfaceElements adds its edges after all of this.
void TPlotElements::PlotObject(bool useAlpha) {
  DrawElements(useAlpha);
  DrawNodes(useAlpha);
  DrawVectors(useAlpha);
  if (fAdditionalPlot) fAdditionalPlot(useAlpha);
}

// The relative nodes are made anew from the local ones and the global nodes from those, so the
// order cannot be swapped. Derived classes call this first and then renew what depends on the
// nodes.
void TPlotElements::SetLocalSystemUnjudged(const TBaseSystem* value) {
  TGeomObject::SetLocalSystemUnjudged(value);
  NodesToRelative(0, fMaxNode);
  NodesToGlobal(0, fMaxNode);
}

// Nothing here depends on the nodes beyond what AddLocalNodes already updates; derived classes
// override it to renew measures and edges.
void TPlotElements::ReFreshOnChange() {}

// Builds two tables as text, one row for each element and then one for each node, with numbers
// counted from 0. The columns are collected first as separate lists and aligned afterwards.
TStringArray TPlotElements::Details() const {
  TStringArray text{DetailsKind() + "\rElement details :"};
  {
    TStringArray numbers, nodes, measures;
    const TArray* m = MeasureValues();
    for (std::size_t i = 0; i < fElems.size(); ++i) {
      numbers.push_back(" " + std::to_string(i));
      std::string row;
      for (int n : fElems[i]) row += std::to_string(n) + ", ";
      nodes.push_back(row);
      // A missing measure still adds an empty text, so this column stays as long as the others and
      // its values keep to their rows.
      measures.push_back(m && i < m->size() ? FloatToExpStr((*m)[i], true) : std::string());
    }
    std::string header;
    TStringArray rows;
    AppendAlignedColumn(1, "\u2116", numbers, header, rows);
    AppendAlignedColumn(0, "Nodes", nodes, header, rows);
    AppendAlignedColumn(0, MeasureTitle(), measures, header, rows);
    text.push_back(header);
    text.insert(text.end(), rows.begin(), rows.end());
  }
  text.push_back("\rNode details :");
  {
    TStringArray numbers, local, global, lv, gv;
    const TVectorArray* l = LocalVectorValues();
    const TVectorArray* g = GlobalVectorValues();
    for (std::size_t i = 0; i < fLocalNodes.size(); ++i) {
      numbers.push_back(" " + std::to_string(i));
      local.push_back(VectorToStr(fLocalNodes[i]));
      global.push_back(i < fGlobalNodes.size() ? VectorToStr(fGlobalNodes[i]) : std::string());
      // The vectors are optional, so a node without one gets an empty cell.
      lv.push_back(l && i < l->size() ? VectorToStr((*l)[i]) : std::string());
      gv.push_back(g && i < g->size() ? VectorToStr((*g)[i]) : std::string());
    }
    std::string header;
    TStringArray rows;
    AppendAlignedColumn(1, "\u2116", numbers, header, rows);
    AppendAlignedColumn(0, "Local Position", local, header, rows);
    AppendAlignedColumn(0, "Global Position", global, header, rows);
    AppendAlignedColumn(0, LocalVectorTitle(), lv, header, rows);
    AppendAlignedColumn(0, GlobalVectorTitle(), gv, header, rows);
    text.push_back(header);
    text.insert(text.end(), rows.begin(), rows.end());
  }
  return text;
}

// The two counters are written along with the arrays, although ReadByNames works them out again
// from the arrays.
bool TPlotElements::LoadByNames(TUntypedDataIO& untyped) {
  if (!TGeomObject::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("IDirection", fInvertedDirection);
  untyped.WriteNamedData("MaxNode", std::int32_t(fMaxNode));
  untyped.WriteNamedData("MaxElem", std::int32_t(fMaxElem));
  untyped.WriteNamedData("EMN", std::int32_t(fEMN));
  untyped.WriteNamedData("LocalNodes", fLocalNodes);
  untyped.WriteNamedData("RelNodes", fRelNodes);
  untyped.WriteNamedData("GlobalNodes", fGlobalNodes);
  untyped.WriteNamedData("Elems", fElems);
  return true;
}

bool TPlotElements::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TGeomObject::ReadByName(dataname, untyped)) return true;
  // Values are taken as they come, without a check between them: the array a value has to agree
  // with may not have been read yet.
  if (dataname == "IDirection") return untyped.TryReadDataByAttribute(fInvertedDirection);
  if (dataname == "MaxNode") return untyped.TryReadDataByAttribute(fMaxNode);
  if (dataname == "MaxElem") return untyped.TryReadDataByAttribute(fMaxElem);
  if (dataname == "EMN") return untyped.TryReadDataByAttribute(fEMN);
  if (dataname == "LocalNodes") return untyped.TryReadDataByAttribute(fLocalNodes);
  if (dataname == "RelNodes") return untyped.TryReadDataByAttribute(fRelNodes);
  if (dataname == "GlobalNodes") return untyped.TryReadDataByAttribute(fGlobalNodes);
  if (dataname == "Elems") return untyped.TryReadDataByAttribute(fElems);
  return false;
}

// Gives the key of the first stored value that does not fit the rest, or an empty text when they
// agree. The width is tested first, as the row test relies on it.
std::string TPlotElements::DisagreeingStoredArray() const {
  // The width is used as its number + 1 all through the drawing and the measures.
  if (fEMN < 0 || fEMN == std::numeric_limits<std::int32_t>::max()) return "EMN";
  if (!RowsFitTheMesh(fElems)) return "Elems";
  // Indexes are held against the local nodes because ReadByNames brings the other two node arrays
  // to that length.
  for (const TIntArray& row : fElems)
    for (int n : row)
      if (n < 0 || n >= int(fLocalNodes.size())) return "Elems";
  return {};
}

// Tangents and normals are optional, so an empty array is accepted; otherwise there has to be
// exactly one vector for each node.
bool TPlotElements::OnePerNode(const TVectorArray& vectors) const {
  return vectors.empty() || vectors.size() == fLocalNodes.size();
}

bool TPlotElements::ReadByNames(TUntypedDataIO& untyped) {
  bool ok = TGeomObject::ReadByNames(untyped);
  // The keys may come in any order, so the arrays are checked against one another only now; a
  // damaged one refuses the whole mesh, named as the store names a value it could not read.
  if (ok) {
    // The derived versions extend this check, so one call here also covers the tangents or normals
    // of the actual mesh.
    const std::string refused = DisagreeingStoredArray();
    if (!refused.empty()) {
      untyped.FailRead("Could not read Named Data \"" + refused + "\".");
      ok = false;
    }
  }
  // Counts come from the arrays, whatever the file says; the three node arrays are kept equally
  // long so that no drawing or conversion reads past one of them.
  const std::size_t n = fLocalNodes.size();
  // Runs after a failed read as well, so even a refused mesh is left with three equally long node
  // arrays. Entries added here are zero vectors.
  fRelNodes.resize(n, ZeroVector);
  fGlobalNodes.resize(n, ZeroVector);
  UpdateMaxNode();
  UpdateMaxElem();
  return ok;
}

void AddLocalNodesAndNormals(TPlotElements* elements, const TVectorArray& lnds, const TIntMatrix& elms,
                             const TVectorArray& lnls) {
  if (!elements) return;
  const int before = elements->NodesNumber();
  elements->AddLocalNodes(lnds, elms);
  // An unchanged node count shows that the block was refused. Adding its normals all the same
  // would leave vectors without nodes and shift those of later blocks. Elements that are not
  // surface elements take the nodes and ignore the normals.
  if (elements->NodesNumber() == before) return;
  if (auto* surface = AsClass<TSurfaceElements>(elements)) surface->AddLocalNormals(lnls);
}

// ---------------------------------------------------------------------------------------------
// TMeasuredElements

void TMeasuredElements::ComputeMeasures(int First, int Last) {
  // Lengthens the list to reach Last, or cuts it when elements have gone: 10 measures with
  // fMaxElem = 5 become 6. After that just the range asked for is measured, and the other values
  // stay.
  if (int(fMeasures.size()) < Last + 1)
    fMeasures.resize(std::size_t(std::max(Last + 1, 0)), 0);
  else if (int(fMeasures.size()) > fMaxElem + 1)
    fMeasures.resize(std::size_t(fMaxElem + 1));
  for (int i = std::max(First, 0); i <= Last && i < int(fMeasures.size()); ++i)
    fMeasures[std::size_t(i)] = ElementMeasure(i);
}

// Sums the whole list afresh instead of adding differences, so it also holds after measures were
// replaced or cut off.
TFloat TMeasuredElements::UpdateTotalMeasure() {
  TFloat s = 0;
  for (TFloat m : fMeasures) s += m;
  fTotalMeasure = s;
  return s;
}

void TMeasuredElements::Clear() {
  TPlotElements::Clear();
  fMeasures.clear();
  fTotalMeasure = 0;  // the sum of no measures
}

// The measures are taken from global positions, so the base class has to convert the nodes before
// they are renewed.
void TMeasuredElements::SetLocalSystemUnjudged(const TBaseSystem* value) {
  TPlotElements::SetLocalSystemUnjudged(value);
  ComputeMeasures(0, fMaxElem);
  UpdateTotalMeasure();
}

void TMeasuredElements::ReFreshOnChange() {
  ComputeMeasures(0, fMaxElem);
  UpdateTotalMeasure();
}

bool TMeasuredElements::LoadByNames(TUntypedDataIO& untyped) {
  if (!TPlotElements::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("Measures", fMeasures);
  untyped.WriteNamedDataFloat("TotalMeasure", fTotalMeasure);
  return true;
}

bool TMeasuredElements::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TPlotElements::ReadByName(dataname, untyped)) return true;
  if (dataname == "Measures") return untyped.TryReadDataByAttribute(fMeasures);
  if (dataname == "TotalMeasure") return untyped.TryReadDataByAttributeFloat(fTotalMeasure);
  return false;
}

// ---------------------------------------------------------------------------------------------
// TLineElements

void TLineElements::TangentsToRelative(int First, int Last) {
  // A direction is converted at its own point, because in a curvilinear system the axes turn from
  // place to place. The tangent at i therefore needs node i, and the loop stops at the shorter of
  // the two arrays.
  if (!fLCSys) return;
  for (int i = std::max(First, 0); i <= Last && i < int(fLocalTangents.size()) && i < int(fLocalNodes.size()); ++i)
    fRelTangents[std::size_t(i)] =
        fLCSys->LocalToRelativeVector(fLocalNodes[std::size_t(i)], fLocalTangents[std::size_t(i)]);
}

// The inversion is applied to the global tangents alone. The local and relative ones keep their
// direction, so converting again gives the right sign instead of turning it a second time.
void TLineElements::TangentsToGlobal(int First, int Last) {
  if (!fLCSys) return;
  for (int i = std::max(First, 0); i <= Last && i < int(fRelTangents.size()); ++i) {
    // Brought to unit length after the conversion, since DrawVectors multiplies the tangent by the
    // wanted length directly.
    TVector g = NormalizedVector(fLCSys->RelativeToGlobalVector(fRelTangents[std::size_t(i)]));
    if (fInvertedDirection)
      for (TFloat& c : g) c = -c;
    fGlobalTangents[std::size_t(i)] = g;
  }
}

bool TLineElements::AddLocalTangents(const TVectorArray& ltngs) {
  // The length before appending marks the first new tangent, so that earlier ones are not
  // converted again. The matching nodes must be in the mesh already.
  const int first = int(fLocalTangents.size());
  AppendVectors(ltngs, fLocalTangents, fRelTangents, fGlobalTangents);
  const int last = int(fLocalTangents.size()) - 1;
  TangentsToRelative(first, last);
  TangentsToGlobal(first, last);
  return ltngs.size() >= 2;
}

TFloat TLineElements::ElementMeasure(int Index) const {
  if (Index < 0 || Index >= int(fElems.size())) return 0;
  const TIntArray& e = fElems[std::size_t(Index)];
  if (e.size() < 2) return 0;
  // The straight distance between the first two nodes in global space: (0, 0, 0) and (3, 4, 0)
  // give 5.
  return PointDistance(Nodes(e[0]), Nodes(e[1]));
}

// Gives the length at which the vectors are drawn, so arrows follow the size of the mesh: a total
// of 10 over 5 elements at scale 1 gives 2. The test for no elements avoids a division by zero.
TFloat TLineElements::MeanElementSize() const {
  if (ElementsNumber() <= 0) return 0;
  return VectorPlotScale() * fTotalMeasure / ElementsNumber();
}

void TLineElements::DrawElements(bool Smooth) {
  if (!Lined()) return;
  PrepareLineDrawing(Smooth);
  TGLDevice& gl = GLDevice();
  const TVector normal = ScreenNormal();
  for (const TIntArray& e : fElems) {
    if (!ElementValid(e)) continue;
    // Each element gets a strip of its own; a single strip for the whole mesh would join the end
    // of one element to the start of the next.
    gl.Begin(GL_LINE_STRIP);
    sceneNormal(normal);
    for (int n : e) sceneVertex(fGlobalNodes[std::size_t(n)]);
    gl.End();
  }
}

void TLineElements::DrawVectors(bool Smooth) {
  if (!Vectored() || fGlobalTangents.empty() || fElems.empty()) return;
  PrepareLineDrawing(Smooth);
  const TFloat len = MeanElementSize();
  TGLDevice& gl = GLDevice();
  gl.Begin(GL_LINES);
  sceneNormal(ScreenNormal());
  // Stops at the shorter array, as tangents may be missing for some nodes. Each pass sends two
  // points, the node and the tip of its vector.
  for (std::size_t i = 0; i < fGlobalTangents.size() && i < fGlobalNodes.size(); ++i) {
    const TVector& p = fGlobalNodes[i];
    const TVector& t = fGlobalTangents[i];
    sceneVertex(p);
    sceneVertex({p[0] + len * t[0], p[1] + len * t[1], p[2] + len * t[2]});
  }
  gl.End();
}

void TLineElements::InvertVectors() { NegateVectors(fGlobalTangents); }

void TLineElements::Clear() {
  TMeasuredElements::Clear();
  fLocalTangents.clear();
  fRelTangents.clear();
  fGlobalTangents.clear();
}

// The nodes are converted by the base class before the tangents, which are then worked out anew
// from the local ones and not from their former global values.
void TLineElements::SetLocalSystemUnjudged(const TBaseSystem* value) {
  TMeasuredElements::SetLocalSystemUnjudged(value);
  TangentsToRelative(0, int(fLocalTangents.size()) - 1);
  TangentsToGlobal(0, int(fLocalTangents.size()) - 1);
}

bool TLineElements::LoadByNames(TUntypedDataIO& untyped) {
  if (!TMeasuredElements::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("LocalTangents", fLocalTangents);
  untyped.WriteNamedData("RelTangents", fRelTangents);
  untyped.WriteNamedData("GlobalTangents", fGlobalTangents);
  return true;
}

std::string TLineElements::DisagreeingStoredArray() const {
  std::string refused = TMeasuredElements::DisagreeingStoredArray();
  // The test for an empty name keeps the first disagreement found, so an error in the nodes or
  // rows is reported ahead of one in the tangents.
  if (refused.empty() && !OnePerNode(fLocalTangents)) refused = "LocalTangents";
  if (refused.empty() && !OnePerNode(fRelTangents)) refused = "RelTangents";
  if (refused.empty() && !OnePerNode(fGlobalTangents)) refused = "GlobalTangents";
  return refused;
}

bool TLineElements::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TMeasuredElements::ReadByName(dataname, untyped)) return true;
  if (dataname == "LocalTangents") return untyped.TryReadDataByAttribute(fLocalTangents);
  if (dataname == "RelTangents") return untyped.TryReadDataByAttribute(fRelTangents);
  if (dataname == "GlobalTangents") return untyped.TryReadDataByAttribute(fGlobalTangents);
  return false;
}

// ---------------------------------------------------------------------------------------------
// TSurfaceElements

void TSurfaceElements::NormalsToRelative(int First, int Last) {
  // Like the tangents of a line, a normal is converted at its node, so the nodes have to be there
  // first.
  if (!fLCSys) return;
  for (int i = std::max(First, 0); i <= Last && i < int(fLocalNormals.size()) && i < int(fLocalNodes.size()); ++i)
    fRelNormals[std::size_t(i)] =
        fLCSys->LocalToRelativeVector(fLocalNodes[std::size_t(i)], fLocalNormals[std::size_t(i)]);
}

void TSurfaceElements::NormalsToGlobal(int First, int Last) {
  if (!fLCSys) return;
  for (int i = std::max(First, 0); i <= Last && i < int(fRelNormals.size()); ++i) {
    // Normals have a conversion of their own, apart from the one for tangents, because a map that
    // stretches space unevenly does not keep a normal perpendicular if it is treated as a plain
    // direction.
    TVector g = NormalizedVector(fLCSys->RelativeToGlobalNormal(fRelNormals[std::size_t(i)]));
    if (fInvertedDirection)
      for (TFloat& c : g) c = -c;
    fGlobalNormals[std::size_t(i)] = g;
  }
}

// Both edge tables are worked out from the element rows, so this belongs after a change to the
// rows; ReFreshOnChange calls it once a block has been added.
int TSurfaceElements::UpdateEdges() { return GetUniqueEdges(fElems, fEdgeNodes, fElementEdges); }

void TSurfaceElements::DrawEdges(bool) {
  if (!Edged()) return;
  // Builds the tables at the first drawing if they are still empty, for example after reading a
  // mesh that was stored without them.
  if (fEdgeNodes.empty()) UpdateEdges();
  const TRGB c = LColor();
  PlotLineElements(fGlobalNodes, fEdgeNodes, LineWidth(), {}, c, fGlobalNormals, ScreenNormal(), false);
}

// A mean of unit vectors is shorter than one, so it is brought back to unit length: (1, 0, 0) and
// (0, 1, 0) average to a length of about 0.71.
TVectorArray TSurfaceElements::GetMeanNormals() const {
  TVectorArray r = ElementMeans(fGlobalNormals);
  for (TVector& v : r) v = NormalizedVector(v);
  return r;
}

bool TSurfaceElements::AddLocalNormals(const TVectorArray& lnls) {
  // Works like AddLocalTangents: only the new range is converted, and it needs the nodes of the
  // same block. AddLocalNodesAndNormals keeps that order.
  const int first = int(fLocalNormals.size());
  AppendVectors(lnls, fLocalNormals, fRelNormals, fGlobalNormals);
  const int last = int(fLocalNormals.size()) - 1;
  NormalsToRelative(first, last);
  NormalsToGlobal(first, last);
  return lnls.size() >= 2;
}

void TSurfaceElements::GetEnums(TTessellationUnit units, int div1, int div2, TIntMatrix& enums) {
  TessellationGridElements(units, div1, div2, enums);
}

int TSurfaceElements::GetNodeNumber(TTessellationUnit units) {
  return TessellationUnitNodeCount(units);
}

TFloat TSurfaceElements::ElementMeasure(int Index) const {
  if (Index < 0 || Index >= int(fElems.size())) return 0;
  const TIntArray& e = fElems[std::size_t(Index)];
  const int m = std::min(int(e.size()), fEMN + 1);
  if (m < 3) return 0;
  const TVector p0 = Nodes(e[0]);
  TFloat area = 0;
  for (int i = 1; i <= m - 2; ++i) {
    TVector c;
    CrossMultiplyVectors(VectorDifference(Nodes(e[std::size_t(i)]), p0), VectorDifference(Nodes(e[std::size_t(i + 1)]), p0), c);
    area += 0.5 * VectorNorm(c);
  }
  return area;
}

// The square root turns the mean area into a length: a total of 36 over 4 elements gives 9 and
// then 3, at scale 1.
TFloat TSurfaceElements::MeanElementSize() const {
  if (ElementsNumber() <= 0) return 0;
  return VectorPlotScale() * std::sqrt(fTotalMeasure / ElementsNumber());
}

void TSurfaceElements::PlotObject(bool useAlpha) {
  TPlotElements::PlotObject(useAlpha);
  DrawEdges(useAlpha);
}

// Sends the elements in one batch, whose primitive is chosen from the element width; this works
// because the rows are held to one width. When keep is given, it needs one flag for each row, in
// the same order.
void TSurfaceElements::DrawElementPass(bool, const std::vector<bool>* keep) {
  TGLDevice& gl = GLDevice();
  // Simple surfaces give their mesh no normals: those draw with the view direction.
  const bool haveNormals = fGlobalNormals.size() >= fGlobalNodes.size();
  const TVector screenNormal = ScreenNormal();
  gl.Begin(GLPrimitiveForNodeCount(fEMN + 1));
  for (std::size_t i = 0; i < fElems.size(); ++i) {
    const TIntArray& e = fElems[i];
    if (!ElementValid(e) || (keep && !(*keep)[i])) continue;
    for (int n : e) {
      sceneNormal(haveNormals ? fGlobalNormals[std::size_t(n)] : screenNormal);
      sceneVertex(fGlobalNodes[std::size_t(n)]);
    }
  }
  gl.End();
}

// Chooses by the winding of the first three nodes, not by the stored normals, so it also works for
// a mesh without normals. The result has one flag for each row; rows that are too short or hold
// bad indexes stay false.
std::vector<bool> TSurfaceElements::OneSideOfView() const {
  const TVector view = ScreenNormal();
  std::vector<bool> facing(fElems.size(), false);
  std::size_t towards = 0, away = 0;
  for (std::size_t i = 0; i < fElems.size(); ++i) {
    const TIntArray& e = fElems[i];
    if (!ElementValid(e) || e.size() < 3) continue;
    const TVector& p0 = fGlobalNodes[std::size_t(e[0])];
    const TVector& p1 = fGlobalNodes[std::size_t(e[1])];
    const TVector& p2 = fGlobalNodes[std::size_t(e[2])];
    const TVector a{p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const TVector b{p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    const TVector n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    // The sign of the product of the triangle's normal and the view direction tells the side. An
    // element seen exactly edge-on gives 0 and counts as facing.
    facing[i] = n[0] * view[0] + n[1] * view[1] + n[2] * view[2] >= 0;
    ++(facing[i] ? towards : away);
  }
  // Takes the side with more elements. An open surface seen from behind might have 100 away and 0
  // towards, and without the flip nothing of it would be highlighted. The validity test stops the
  // flip from switching on rows that hold bad indexes. On a tie the facing side stays.
  if (away > towards)
    for (std::size_t i = 0; i < facing.size(); ++i) facing[i] = !facing[i] && ElementValid(fElems[i]);
  return facing;
}

void TSurfaceElements::DrawElements(bool Smooth) {
  if (Filled()) {
    PrepareFillDrawing(Smooth);
    // The highlight inverts what lies under it, so a pixel filled twice (the near and the far side
    // of a sphere) would come back unchanged and a closed surface would show no highlight at all:
    // it fills the elements of one side of the view only, each pixel once.
    if (BlockColor()) {
      const std::vector<bool> side = OneSideOfView();
      DrawElementPass(Smooth, &side);
    } else {
      DrawElementPass(Smooth);
    }
  }
  // Filling and lines are independent settings: with both on, the elements are sent a second time
  // under the line settings, this time without a choice of side.
  if (Lined()) {
    PrepareLineDrawing(Smooth);
    DrawElementPass(Smooth);
  }
}

void TSurfaceElements::DrawVectors(bool Smooth) {
  if (!Vectored() || fGlobalNormals.empty() || fElems.empty()) return;
  PrepareLineDrawing(Smooth);
  // The same length serves all nodes, so the drawn normals differ in direction but not in size.
  const TFloat len = MeanElementSize();
  TGLDevice& gl = GLDevice();
  gl.Begin(GL_LINES);
  sceneNormal(ScreenNormal());
  for (std::size_t i = 0; i < fGlobalNormals.size() && i < fGlobalNodes.size(); ++i) {
    const TVector& p = fGlobalNodes[i];
    const TVector& t = fGlobalNormals[i];
    sceneVertex(p);
    sceneVertex({p[0] + len * t[0], p[1] + len * t[1], p[2] + len * t[2]});
  }
  gl.End();
}

void TSurfaceElements::InvertVectors() { NegateVectors(fGlobalNormals); }

void TSurfaceElements::Clear() {
  TMeasuredElements::Clear();
  fLocalNormals.clear();
  fRelNormals.clear();
  fGlobalNormals.clear();
}

// Nodes and measures come first through the base class, then the normals are converted anew. The
// edge tables need no update, as they rest on node indexes and not on positions.
void TSurfaceElements::SetLocalSystemUnjudged(const TBaseSystem* value) {
  TMeasuredElements::SetLocalSystemUnjudged(value);
  NormalsToRelative(0, int(fLocalNormals.size()) - 1);
  NormalsToGlobal(0, int(fLocalNormals.size()) - 1);
}

// Reached through AddLocalNodes after its rows were shifted to their final node numbers, which the
// edge tables take over.
void TSurfaceElements::ReFreshOnChange() {
  TMeasuredElements::ReFreshOnChange();
  UpdateEdges();
}

bool TSurfaceElements::LoadByNames(TUntypedDataIO& untyped) {
  if (!TMeasuredElements::LoadByNames(untyped)) return false;
  untyped.WriteNamedData("LocalNormals", fLocalNormals);
  untyped.WriteNamedData("RelNormals", fRelNormals);
  untyped.WriteNamedData("GlobalNormals", fGlobalNormals);
  // The edge tables are stored with the mesh, so DrawEdges can use them after reading without
  // building them again.
  untyped.WriteNamedData("ElementEdges", fElementEdges);
  untyped.WriteNamedData("EdgeNodes", fEdgeNodes);
  return true;
}

// Adds the normals to the checks of the base classes. Simple surfaces may have none, which
// OnePerNode accepts.
std::string TSurfaceElements::DisagreeingStoredArray() const {
  std::string refused = TMeasuredElements::DisagreeingStoredArray();
  if (refused.empty() && !OnePerNode(fLocalNormals)) refused = "LocalNormals";
  if (refused.empty() && !OnePerNode(fRelNormals)) refused = "RelNormals";
  if (refused.empty() && !OnePerNode(fGlobalNormals)) refused = "GlobalNormals";
  return refused;
}

bool TSurfaceElements::ReadByName(const std::string& dataname, TUntypedDataIO& untyped) {
  if (TMeasuredElements::ReadByName(dataname, untyped)) return true;
  if (dataname == "LocalNormals") return untyped.TryReadDataByAttribute(fLocalNormals);
  if (dataname == "RelNormals") return untyped.TryReadDataByAttribute(fRelNormals);
  if (dataname == "GlobalNormals") return untyped.TryReadDataByAttribute(fGlobalNormals);
  if (dataname == "ElementEdges") return untyped.TryReadDataByAttribute(fElementEdges);
  if (dataname == "EdgeNodes") return untyped.TryReadDataByAttribute(fEdgeNodes);
  return false;
}

// ---------------------------------------------------------------------------------------------

VELTRA_BEGIN_CLASS(TPlotElements)
    .RecordKeys({"IDirection", "MaxNode", "MaxElem", "EMN", "LocalNodes", "RelNodes", "GlobalNodes", "Elems"})
    .Property("ElementsNumber", &TPlotElements::ElementsNumber)
    .Property("NodesNumber", &TPlotElements::NodesNumber)
    .Property("ElemMaxNode", &TPlotElements::ElemMaxNode)
    .Property("Quality", &TPlotElements::Quality, &TPlotElements::SetQuality)
    .Property("InvertedDirection", &TPlotElements::InvertedDirection, &TPlotElements::SetInvertedDirection)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TMeasuredElements)
    .RecordKeys({"Measures", "TotalMeasure"})
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TLineElements)
    .RecordKeys({"LocalTangents", "RelTangents", "GlobalTangents"})
    .Property("TotalLength", &TLineElements::TotalLength)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TSurfaceElements)
    .RecordKeys({"LocalNormals", "RelNormals", "GlobalNormals", "ElementEdges", "EdgeNodes"})
    .Property("TotalArea", &TSurfaceElements::TotalArea)
VELTRA_END_CLASS

}  // namespace veltra
