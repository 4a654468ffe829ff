#include "Geometry.Tessellation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Mesh.h"

namespace veltra {
namespace {

// Banker's rounding (the run time's Round) and truncation toward zero (Trunc).
int RoundHalfEven(TFloat x) { return static_cast<int>(std::nearbyint(x)); }
int TruncToInt(TFloat x) { return static_cast<int>(std::trunc(x)); }

TSideDivisions Uniform(int along02, int along13) { return {along02, along13, along02, along13}; }

bool VectorsMatch(const TVector& a, const TVector& b) {
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(a[i] - b[i]) <= ZeroCurvatureTolerance)) return false;
  return true;
}

bool IsZero(const TVector& v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

TFloat MoveOffEdge(TFloat lc) {
  if (lc == SurfaceCoordinateMin) return lc + SingularityShift;
  if (lc == SurfaceCoordinateMax) return lc - SingularityShift;
  return lc;
}

TSideDivisions QuadDivisions(const TSideDivisions& row, int K, const std::array<TFloat, 4>& L) {
  const TFloat m02 = (L[0] + L[2]) / 2;
  const TFloat m13 = (L[1] + L[3]) / 2;
  if (m02 == 0) return Uniform(2, K / 2);
  if (m13 == 0) return Uniform(K / 2, 2);
  const TFloat r = m02 / m13;
  if (r <= 0.01) return Uniform(2, K / 2);
  if (r >= 100) return Uniform(K / 2, 2);
  return ProportionalDivisions(row, K, m02, m13);
}

TSideDivisions TriangleDivisions(const TSideDivisions& row, int K, const std::array<TFloat, 4>& L) {
  const int D1 = row.D1, D2 = row.D2;
  if ((L[0] == 0 && L[2] == 0) || (L[1] == 0 && L[3] == 0)) return row;
  if (L[0] == 0) return {0, D2, D2, D2};
  if (L[2] == 0) return {D2, D2, 0, D2};
  if (L[3] == 0) return {D1, 0, D1, D1};
  if (L[1] == 0) return {D1, D1, D1, 0};
  const TFloat k1 = L[0] / L[2];
  const TFloat k2 = L[3] / L[1];
  const TFloat m1 = std::max(k1, 1 / k1);
  const TFloat m2 = std::max(k2, 1 / k2);
  const bool firstPair = m1 > m2;  // an equal measure goes to the second pair
  const TFloat k = firstPair ? k1 : k2;
  if (1.0 / K >= std::fabs(k - 1)) return ProportionalDivisions(row, K, (L[0] + L[2]) / 2, (L[3] + L[1]) / 2);
  const TFloat s = std::sqrt(K / std::fabs(1 - k * k));
  const int longer = RoundHalfEven(s * k);
  const int shorter = RoundHalfEven(s);
  const int strips = std::abs(longer - shorter);
  if (firstPair) return {longer, strips, shorter, strips};
  return {strips, longer, strips, shorter};
}

}  // namespace

int TessellationUnitNodeCount(TTessellationUnit unit) {
  switch (unit) {
    case TTessellationUnit::tuQuad:
      return 4;
    case TTessellationUnit::tuTriangle:
      return 3;
  }
  return 0;
}

TSideDivisions ProportionalDivisions(const TSideDivisions& incoming, int K, TFloat a, TFloat b) {
  // A zero divisor (never from the quality table) keeps the incoming divisions.
  if (incoming.D1 == 0 || incoming.D2 == 0 || a == 0 || b == 0) return incoming;
  const TFloat c = (a + b) / 2;
  const int d1 = TruncToInt(K * c / incoming.D2 / b);
  const int d2 = TruncToInt(K * c / incoming.D1 / a);
  return Uniform(d1, d2);
}

TSideDivisions SideDivisions(const TSideDivisions& row, TTessellating tessellating, TTessellationUnit unit,
                             const std::array<TFloat, 4>& lengths) {
  if (tessellating != TTessellating::tesSizeAdaptive) return row;
  // A length that is not a number cannot be compared; such a surface keeps its quality row.
  for (TFloat L : lengths)
    if (std::isnan(L)) return row;
  const int K = row.D1 * row.D2;
  switch (unit) {
    case TTessellationUnit::tuQuad:
      return QuadDivisions(row, K, lengths);
    case TTessellationUnit::tuTriangle:
      return TriangleDivisions(row, K, lengths);
  }
  return row;
}

void TessellationGridElements(TTessellationUnit unit, int d1, int d2, TIntMatrix& elements) {
  switch (unit) {
    case TTessellationUnit::tuQuad:
      QuadGridElements(d1, d2, elements);
      return;
    case TTessellationUnit::tuTriangle:
      TriangleGridElements(d1, d2, elements);
      return;
  }
  elements.clear();
}

void SurfaceParameterMesh(const TSideDivisions& d, TTessellationUnit unit, TIntMatrix& elements, TArray& u,
                          TArray& v) {
  if (unit == TTessellationUnit::tuTriangle && !(d.D1 == d.D3 && d.D2 == d.D4)) {
    if (d.D1 != d.D3)
      TrapezoidMesh(d.D1, d.D3, SurfaceCoordinateMin, SurfaceCoordinateMax, SurfaceCoordinateMin,
                    SurfaceCoordinateMax, elements, u, v);
    else
      TrapezoidMesh(d.D2, d.D4, SurfaceCoordinateMin, SurfaceCoordinateMax, SurfaceCoordinateMin,
                    SurfaceCoordinateMax, elements, v, u);
    return;
  }
  TessellationGridElements(unit, d.D1, d.D2, elements);
  ParameterGridNodes(SurfaceCoordinateMin, SurfaceCoordinateMax, SurfaceCoordinateMin, SurfaceCoordinateMax,
                     d.D1, d.D2, u, v);
}

void MoveSingularity(const TSurfaceGeometryAt& geometryAt, TFloat lc1, TFloat lc2, TVector& tangent1,
                     TVector& tangent2, TVector& normal) {
  TVector point;
  geometryAt(MoveOffEdge(lc1), MoveOffEdge(lc2), point, tangent1, tangent2, normal);
}

int FixSingularities(const TSurfaceGeometryAt& geometryAt, const TArray& lcs1, const TArray& lcs2,
                     TVectorArray& tangents1, TVectorArray& tangents2, TVectorArray& normals) {
  const size_t n = std::min({lcs1.size(), lcs2.size(), tangents1.size(), tangents2.size(), normals.size()});
  int fixed = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!IsZero(normals[i])) continue;
    MoveSingularity(geometryAt, lcs1[i], lcs2[i], tangents1[i], tangents2[i], normals[i]);
    ++fixed;
  }
  return fixed;
}

int ZeroCurvatureDirection(const TSurfaceGeometryAt& geometryAt) {
  struct TCorner {
    TVector point, tangent1, tangent2, normal;
  };
  const auto at = [&](TFloat u, TFloat v) {
    TCorner c;
    geometryAt(u, v, c.point, c.tangent1, c.tangent2, c.normal);
    return c;
  };
  const TCorner c00 = at(0, 0), c10 = at(1, 0), c01 = at(0, 1), c11 = at(1, 1);
  if (VectorsMatch(c00.tangent1, c10.tangent1) && VectorsMatch(c01.tangent1, c11.tangent1)) return 1;
  if (VectorsMatch(c00.tangent2, c01.tangent2) && VectorsMatch(c10.tangent2, c11.tangent2)) return 2;
  return 0;
}

}  // namespace veltra
