/*
 * Lays one-node surface elements on a four-sided patch and sums nodal values over them. BuildMesh
 * first places geometry nodes in the two surface parameters and lists each element's nodes in
 * fENNums. From these it derives one functional node per element, then maps both node sets into
 * space through the target surface. The integrals rely on that pairing: entry i of the values, the
 * weights and fAreas all belong to element i. Details prints the same arrays as text tables.
 */
#include "Boundary.Surface.h"

#include "Conversions.h"
#include "Geometry.Surfaces.h"
#include "Mesh.h"
#include "Models.Utils.h"
#include "TextUtils.h"

namespace veltra {

void TSurfaceBoundaryElements::BuildMesh() {
  const TSurfaceMeshParameters* P = SurfaceParameters();
  // Divisions read from a file are taken as stored: a mesh over the limit is not laid, and the
  // mesh the set has stays.
  if (P && P->ElementCount() > MaxSurfaceMeshElements) return;
  // From here on the old mesh is gone, so each early return below leaves the set empty. That
  // includes missing parameters, which pass the limit check above because P is null.
  ClearMesh();
  TBaseSurface* S = GetTargetSurface();
  if (!S || !P) return;
  const TSurfaceMeshUnit u = P->MeshUnit();
  if (u != smuTriangle && u != smuQuad) return;
  const int d1 = P->GetDiv(1), d2 = P->GetDiv(2), d3 = P->GetDiv(3), d4 = P->GetDiv(4);
  const TFloat e1 = P->GetRatio(1), e2 = P->GetRatio(2), e3 = P->GetRatio(3), e4 = P->GetRatio(4);
  // One side of an opposite pair may have no divisions, as when it is squeezed to a point, but not
  // both. Counts of 0 and 4 on sides 1 and 3 go on; 0 and 0 stop here.
  if ((d1 < 1 && d3 < 1) || (d2 < 1 && d4 < 1)) return;

  int pair = 0, side = 0, fan = 0;
  // Quads take the grid whatever sides 3 and 4 say, since only d1 and d2 are passed on. Triangles
  // take it only when opposite sides agree: 4, 3, 4, 3 gives a 4 by 3 grid, while 4, 3, 2, 3 goes
  // to the branches below.
  if (u == smuQuad || (d1 == d3 && d2 == d4)) {
    // A grid needs divisions on both of its own sides; a quad patch with a collapsed side would
    // otherwise be laid with no nodes along it.
    if (d1 < 1 || d2 < 1) return;
    CreateBlendedGridNodes(d1, d2, e1, e2, e3, e4, fLSGeomCoord1, fLSGeomCoord2);
    GridElements(u, d1, d2, fENNums);
  } else if (DetectFanPatch(d1, d2, d3, d4, pair, side, fan) && fan > 0) {
    // The collapsing direction runs from 0 to 1 when side is 1, otherwise from 1 to 0. When pair
    // is not 1, the fan is laid with the two coordinate arrays exchanged, so one routine serves
    // both directions.
    const TFloat a1 = side == 1 ? 0.0 : 1.0;
    const TFloat a2 = side == 1 ? 1.0 : 0.0;
    if (pair == 1)
      CreateTriangleFanMesh(fan, a1, a2, 0.0, 1.0, fENNums, fLSGeomCoord1, fLSGeomCoord2);
    else
      CreateTriangleFanMesh(fan, a1, a2, 0.0, 1.0, fENNums, fLSGeomCoord2, fLSGeomCoord1);
  } else {
    // The trapezoid takes the division counts of one opposite pair and the ratios of the other
    // pair. In the second call the coordinate arrays are swapped along with the sides, and the two
    // changes must stay together.
    TFloat ratio = 0;
    if (MaxDivisionRatio(d1, d2, d3, d4, ratio))
      ClusteredTrapezoidMesh(d1, d3, e2, e4, fENNums, fLSGeomCoord1, fLSGeomCoord2);
    else
      ClusteredTrapezoidMesh(d4, d2, e1, e3, fENNums, fLSGeomCoord2, fLSGeomCoord1);
  }

  // This needs the finished fENNums and geometry coordinates. Centres are taken in parameter space
  // and mapped below, so a functional node of a curved patch lies on the surface and not on the
  // flat element.
  GetElementCenters(fENNums, fLSGeomCoord1, fLSGeomCoord2, SurfaceMeshUnitNodeCount(u), fLSFuncCoord1, fLSFuncCoord2);
  S->GeometryAt(fLSGeomCoord1, fLSGeomCoord2, fGlobalGeomNodes, fGlobalGeomTangents1, fGlobalGeomTangents2,
                fGlobalGeomNormals, true);
  // Works on the arrays GeometryAt has just filled, so it has to come after that call; the
  // functional nodes follow the same order.
  S->FixSingularities(fLSGeomCoord1, fLSGeomCoord2, fGlobalGeomNodes, fGlobalGeomTangents1, fGlobalGeomTangents2,
                      fGlobalGeomNormals, true, true);
  S->GeometryAt(fLSFuncCoord1, fLSFuncCoord2, fGlobalFuncNodes, fGlobalFuncTangents1, fGlobalFuncTangents2,
                fGlobalFuncNormals, true);
  S->FixSingularities(fLSFuncCoord1, fLSFuncCoord2, fGlobalFuncNodes, fGlobalFuncTangents1, fGlobalFuncTangents2,
                      fGlobalFuncNormals, true, true);
}

// The weight of functional node i is the area of element i.
TFloat TSurfaceBoundaryElements::Integral(const TArray& values) {
  // Values 2 and 3 on areas 0.5 and 1 give 4. A size mismatch, including areas not yet matching
  // the mesh, gives NaN, while an empty set with empty values gives 0.
  const std::size_t n = fGlobalFuncNodes.size();
  if (values.size() != n || fAreas.size() != n) return NaN;
  TFloat s = 0;
  for (std::size_t i = 0; i < n; ++i) s += values[i] * fAreas[i];
  return s;
}

TFloat TSurfaceBoundaryElements::Integral(const TArray& values, const TArray& weights) {
  const std::size_t n = fGlobalFuncNodes.size();
  if (values.size() != n || weights.size() != n || fAreas.size() != n) return NaN;
  TFloat s = 0;
  for (std::size_t i = 0; i < n; ++i) s += values[i] * fAreas[i] * weights[i];
  return s;
}

TVector TSurfaceBoundaryElements::Integral(const TVectorArray& values) {
  // The unit weights copy the size of values, so a wrong size still reaches the check in the
  // weighted form and comes back as NaNVector.
  return Integral(values, TArray(values.size(), 1.0));
}

TVector TSurfaceBoundaryElements::Integral(const TVectorArray& values, const TArray& weights) {
  const std::size_t n = fGlobalFuncNodes.size();
  if (values.size() != n || weights.size() != n || fAreas.size() != n) return NaNVector;
  TVector s = ZeroVector;
  for (std::size_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) s[c] += (fAreas[i] * weights[i]) * values[i][c];
  return s;
}

TTenzor TSurfaceBoundaryElements::Integral(const TTenzorArray& values) {
  return Integral(values, TArray(values.size(), 1.0));
}

TTenzor TSurfaceBoundaryElements::Integral(const TTenzorArray& values, const TArray& weights) {
  const std::size_t n = fGlobalFuncNodes.size();
  TTenzor s = ZeroTenzor;
  if (values.size() != n || weights.size() != n || fAreas.size() != n) {
    // Marks failure on entries 0, 4 and 8 only; the others stay zero, so a caller testing for
    // failure must look at one of these three.
    for (int k = 0; k < 3; ++k) s[std::size_t(k * 4)] = NaN;
    return s;
  }
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t c = 0; c < s.size(); ++c) s[c] += (fAreas[i] * weights[i]) * values[i][c];
  return s;
}

namespace {

// Numbers start at 0, so a row label can be matched directly with the node numbers printed from
// fENNums.
TStringArray Indexes(std::size_t n) {
  TStringArray a;
  for (std::size_t i = 0; i < n; ++i) a.push_back(" " + std::to_string(i));
  return a;
}

TStringArray FloatTexts(const TArray& v) {
  TStringArray a;
  for (TFloat x : v) a.push_back(FloatToStr(x));
  return a;
}

void AddNodeTable(TStringArray& lines, std::size_t n, const std::vector<std::pair<std::string, TStringArray>>& columns) {
  std::string header;
  TStringArray rows;
  AppendAlignedColumn(1, "№", Indexes(n), header, rows);
  for (const auto& [title, values] : columns) AppendAlignedColumn(0, title, values, header, rows);
  // Each appended column extends both the header and the rows, so they can be added to the output
  // only after the last column.
  lines.push_back(header);
  lines.insert(lines.end(), rows.begin(), rows.end());
}

}  // namespace

TStringArray TSurfaceBoundaryElements::Details() const {
  TStringArray lines{"Surface Boundary Elements\rElement details :"};
  TStringArray nodes, areas;
  for (const TIntArray& row : fENNums) {
    std::string s;
    for (std::int32_t k : row) s += std::to_string(k) + ", ";
    nodes.push_back(s);
  }
  for (TFloat a : fAreas) areas.push_back(FloatToExpStr(a, false));
  std::string header;
  TStringArray rows;
  AppendAlignedColumn(1, "№", Indexes(fENNums.size()), header, rows);
  AppendAlignedColumn(0, "Nodes", nodes, header, rows);
  AppendColumn("Element Area", areas, header, rows);
  lines.push_back(header);
  lines.insert(lines.end(), rows.begin(), rows.end());

  lines.push_back("\rGeometry Node details :");
  AddNodeTable(lines, fGlobalGeomNodes.size(),
               {{"Global Position", VectorTexts(fGlobalGeomNodes)},
                {"Global Normal", VectorTexts(fGlobalGeomNormals)},
                {"Global Tangent 1", VectorTexts(fGlobalGeomTangents1)},
                {"Global Tangent 2", VectorTexts(fGlobalGeomTangents2)},
                {"Local Position", VectorTexts(fLocalGeomNodes)},
                {"Local Normal", VectorTexts(fLocalGeomNormals)},
                {"Local Tangent 1", VectorTexts(fLocalGeomTangents1)},
                {"Local Tangent 2", VectorTexts(fLocalGeomTangents2)},
                {"Local Surface Coord 1", FloatTexts(fLSGeomCoord1)},
                {"Local Surface Coord 2", FloatTexts(fLSGeomCoord2)}});
  lines.push_back("\rFunctional Node details :");
  AddNodeTable(lines, fGlobalFuncNodes.size(),
               {{"Global Position", VectorTexts(fGlobalFuncNodes)},
                {"Global Normal", VectorTexts(fGlobalFuncNormals)},
                {"Global Tangent 1", VectorTexts(fGlobalFuncTangents1)},
                {"Global Tangent 2", VectorTexts(fGlobalFuncTangents2)},
                {"Local Position", VectorTexts(fLocalFuncNodes)},
                {"Local Normal", VectorTexts(fLocalFuncNormals)},
                {"Local Tangent 1", VectorTexts(fLocalFuncTangents1)},
                {"Local Tangent 2", VectorTexts(fLocalFuncTangents2)},
                {"Local Surface Coord 1", FloatTexts(fLSFuncCoord1)},
                {"Local Surface Coord 2", FloatTexts(fLSFuncCoord2)}});
  return lines;
}

VELTRA_BEGIN_CLASS(TSurfaceBoundaryElements)
VELTRA_END_CLASS

}  // namespace veltra
