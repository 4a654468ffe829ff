#include "Viziv.Reach.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltra {

namespace {

TVector Minus(const TVector& a, const TVector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
TFloat Dot(const TVector& a, const TVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
TFloat SquaredDistance(const TVector& a, const TVector& b) { return Dot(Minus(a, b), Minus(a, b)); }

TVector MeanOf(const std::vector<TVector>& points) {
  TVector mean{0, 0, 0};
  for (const TVector& p : points)
    for (int k = 0; k < 3; ++k) mean[k] += p[k];
  for (int k = 0; k < 3; ++k) mean[k] /= TFloat(points.size());
  return mean;
}

// How far off a triangle's plane a corner may lie and still count as on it: the rounding of
// coordinates of the corners' size, with room for the corners' own making by formulas and turns.
TFloat PlaneTolerance(const std::vector<TVector>& corners) {
  TFloat size = 0;
  for (const TVector& c : corners) size = std::max({size, std::fabs(c[0]), std::fabs(c[1]), std::fabs(c[2])});
  return 1e-10 * size;
}

// The unit normal of a triangle; false for one too thin to have a plane of its own.
bool UnitNormal(const TTracedTriangle& t, TVector& normal) {
  const TVector u = Minus(t[1], t[0]), v = Minus(t[2], t[0]);
  normal = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const TFloat length = std::sqrt(Dot(normal, normal));
  if (!(length > 1e-12 * std::sqrt(Dot(u, u) * Dot(v, v)))) return false;
  for (TFloat& x : normal) x /= length;
  return true;
}

}  // namespace

std::vector<TVector> BoxCorners(const TBoundingBox& box) {
  if (box.IsUndefined()) return {};
  std::vector<TVector> corners;
  for (int i = 0; i < 8; ++i)
    corners.push_back({(i & 1 ? box.Max : box.Min)[0], (i & 2 ? box.Max : box.Min)[1], (i & 4 ? box.Max : box.Min)[2]});
  return corners;
}

std::vector<TVector> TriangleCorners(const std::vector<TTracedTriangle>& triangles) {
  std::vector<TVector> corners;
  corners.reserve(3 * triangles.size());
  for (const TTracedTriangle& t : triangles) corners.insert(corners.end(), t.begin(), t.end());
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  return corners;
}

TFloat FarthestApart(const std::vector<TVector>& a, const std::vector<TVector>& b) {
  if (a.empty() || b.empty()) return -1;
  // A point of a farther from every point of b than the farthest pair so far can be passed over
  // when even the sphere about b's middle through its farthest point lies nearer: only the points
  // on the far sides are measured against every point of b.
  const TVector middle = MeanOf(b);
  TFloat radius = 0;
  for (const TVector& q : b) radius = std::max(radius, SquaredDistance(q, middle));
  radius = std::sqrt(radius);
  TFloat farthest = 0;
  for (const TVector& p : a) {
    const TFloat reach = std::sqrt(SquaredDistance(p, middle)) + radius;
    if (reach * reach <= farthest) continue;
    for (const TVector& q : b) farthest = std::max(farthest, SquaredDistance(p, q));
  }
  return std::sqrt(farthest);
}

bool BoundsConvexBody(const std::vector<TTracedTriangle>& triangles, const std::vector<TVector>& corners) {
  const TFloat tolerance = PlaneTolerance(corners);
  bool judged = false;
  for (const TTracedTriangle& t : triangles) {
    TVector normal;
    if (!UnitNormal(t, normal)) continue;
    judged = true;
    bool before = false, behind = false;
    for (const TVector& c : corners) {
      const TFloat side = Dot(normal, Minus(c, t[0]));
      before = before || side > tolerance;
      behind = behind || side < -tolerance;
      if (before && behind) return false;
    }
  }
  return judged;
}

bool ConvexBodyHolds(const std::vector<TTracedTriangle>& triangles, const std::vector<TVector>& corners,
                     const TVector& p) {
  if (corners.empty()) return false;
  const TFloat tolerance = PlaneTolerance(corners);
  const TVector middle = MeanOf(corners);
  for (const TTracedTriangle& t : triangles) {
    TVector normal;
    if (!UnitNormal(t, normal)) continue;
    const TFloat inner = Dot(normal, Minus(middle, t[0])), side = Dot(normal, Minus(p, t[0]));
    if ((inner > 0 && side < -tolerance) || (inner < 0 && side > tolerance)) return false;
  }
  return true;
}

TFloat FarthestCoordinate(const TBoundingBox& box) {
  if (box.IsUndefined()) return std::numeric_limits<TFloat>::quiet_NaN();
  TFloat farthest = 0;
  for (int k = 0; k < 3; ++k) farthest = std::max({farthest, std::fabs(box.Min[k]), std::fabs(box.Max[k])});
  return farthest;
}

TFloat SmallestSpaceStepAt(TFloat coordinate) {
  return coordinate > EngineSearchReach ? MinSpaceStep * (coordinate / EngineSearchReach) : MinSpaceStep;
}

const TPropertyRange& SpaceStepRange() {
  static const TPropertyRange range{MinSpaceStep, std::numeric_limits<TFloat>::infinity(), TOutOfRangeOnRead::Refuse,
                                    TRangeEnds::Closed};
  return range;
}

}  // namespace veltra
