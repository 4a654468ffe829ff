#include "Geometry.Tessellation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Mesh.h"

namespace veltra {
namespace {

// Banker's rounding (the run time's Round) and truncation toward zero (Trunc), held within the
// integers: a ratio of lengths beyond them (a face of some nearly vanishing side) gives the largest.
int ToIntHeld(TFloat x) {
  constexpr TFloat most = std::numeric_limits<int>::max();
  if (std::isnan(x)) return 0;
  return static_cast<int>(std::clamp(x, -most, most));
}
int RoundHalfEven(TFloat x) { return ToIntHeld(std::nearbyint(x)); }
int TruncToInt(TFloat x) { return ToIntHeld(std::trunc(x)); }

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
  // A length that is not a finite number cannot be compared; such a surface keeps its quality row.
  for (TFloat L : lengths)
    if (!std::isfinite(L)) return row;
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

namespace {

// Points compared along each parameter line: enough that no closed line (a circle whose ends
// meet, a periodic face whose corners are one point) shows equal tangents at all of them.
constexpr int StraightLineSamples = 8;

// A side shorter than this share of the longest side, or of the line across the middle, is a point.
constexpr TFloat CollapsedSideShare = 1e-9;
// Segments of the polyline that measures a parameter line across the square.
constexpr int MiddleLineSegments = 64;

// The points of the parameter line at `across` (v when alongU, else u), at segments + 1 equal steps.
TVectorArray ParameterLinePoints(const TSurfaceGeometryAt& geometryAt, bool alongU, TFloat across, int segments) {
  TVectorArray points(std::size_t(segments) + 1);
  for (int k = 0; k <= segments; ++k) {
    const TFloat along = SurfaceCoordinateMin + (SurfaceCoordinateMax - SurfaceCoordinateMin) * k / segments;
    TVector tangent1, tangent2, normal;
    if (alongU)
      geometryAt(along, across, points[std::size_t(k)], tangent1, tangent2, normal);
    else
      geometryAt(across, along, points[std::size_t(k)], tangent1, tangent2, normal);
  }
  return points;
}

TFloat Distance(const TVector& a, const TVector& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

}  // namespace

std::array<TFloat, 4> QuadSideLengths(const std::array<TFloat, 4>& lengths, const TSurfaceGeometryAt& geometryAt) {
  // A pole evaluated through a formula is a line of rounding length, not of length 0.
  const TFloat longest = std::max(std::max(lengths[0], lengths[1]), std::max(lengths[2], lengths[3]));
  const auto negligible = [&](TFloat length) { return length <= CollapsedSideShare * longest; };
  std::array<TFloat, 4> result = lengths;
  for (const bool alongU : {true, false}) {
    const std::size_t first = alongU ? 0 : 1, second = first + 2;
    if (!negligible(lengths[first]) || !negligible(lengths[second])) continue;
    const TVectorArray middle =
        ParameterLinePoints(geometryAt, alongU, (SurfaceCoordinateMin + SurfaceCoordinateMax) / 2, MiddleLineSegments);
    TFloat length = 0;
    for (std::size_t k = 1; k < middle.size(); ++k) length += Distance(middle[k - 1], middle[k]);
    // Only sides that are points where the surface is evaluated: a side without a boundary line
    // counts as length 0 and keeps that rule.
    bool points = true;
    for (const TFloat side : {SurfaceCoordinateMin, SurfaceCoordinateMax}) {
      const TVectorArray p = ParameterLinePoints(geometryAt, alongU, side, StraightLineSamples);
      for (const TVector& q : p) points = points && Distance(q, p.front()) <= CollapsedSideShare * length;
    }
    if (points) result[first] = result[second] = length;
  }
  return result;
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

namespace {

// Whether the lines of one coordinate are straight: along each of the lines at the sample places
// across the square (its two sides, its middle and the places between), the nonzero tangents of
// that coordinate are one direction. A curve that vanishes on a few lines (such as a wave across
// the square, flat at its sides and its middle) shows on the others. A side squeezed to a point
// (a pole, an apex) has only zero tangents and says nothing; the lines inside then decide.
bool LinesStraight(const TSurfaceGeometryAt& geometryAt, bool alongU) {
  for (int line = 0; line <= StraightLineSamples; ++line) {
    const TFloat across = SurfaceCoordinateMin + (SurfaceCoordinateMax - SurfaceCoordinateMin) * line / StraightLineSamples;
    bool first = true;
    TVector reference{};
    for (int k = 0; k <= StraightLineSamples; ++k) {
      const TFloat along = SurfaceCoordinateMin + (SurfaceCoordinateMax - SurfaceCoordinateMin) * k / StraightLineSamples;
      TVector point, tangent1, tangent2, normal;
      if (alongU)
        geometryAt(along, across, point, tangent1, tangent2, normal);
      else
        geometryAt(across, along, point, tangent1, tangent2, normal);
      const TVector& tangent = alongU ? tangent1 : tangent2;
      if (IsZero(tangent)) continue;
      if (first) {
        reference = tangent;
        first = false;
      } else if (!VectorsMatch(reference, tangent)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int ZeroCurvatureDirection(const TSurfaceGeometryAt& geometryAt) {
  if (LinesStraight(geometryAt, true)) return 1;
  if (LinesStraight(geometryAt, false)) return 2;
  return 0;
}

}  // namespace veltra
