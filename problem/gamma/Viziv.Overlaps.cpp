#include "Viziv.Overlaps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "VectorMath.h"

namespace veltra {

namespace {

// Points this close, relative to the size of the two bodies, lie on one another's surface
// whatever the formulas that placed them: far above their rounding, far below any body.
constexpr TFloat RoundingDepth = 1e-7;

// Whether the box, grown by margin on every side, holds the point.
bool NearBox(const TBoundingBox& box, const TVector& p, TFloat margin) {
  for (std::size_t k = 0; k < 3; ++k)
    if (!(p[k] >= box.Min[k] - margin && p[k] <= box.Max[k] + margin)) return false;
  return true;
}

// Whether the segment's box meets the box grown by margin.
bool SegmentNearBox(const TBoundingBox& box, const TVector& p, const TVector& q, TFloat margin) {
  for (std::size_t k = 0; k < 3; ++k)
    if (std::max(p[k], q[k]) < box.Min[k] - margin || std::min(p[k], q[k]) > box.Max[k] + margin) return false;
  return true;
}

// Whether p lies inside the body by about depth or more: along each of the six axis directions
// the ray from p leaves the body (so p is inside, as the precise point test has it) and does so
// beyond depth. A point within depth/sqrt(3) of a flat piece of the surface fails, since one axis
// is within 55 degrees of the surface normal. A point outside fails at the first ray.
bool DeepInside(const TGammaBoundary& body, const TVector& p, TFloat depth) {
  TVector crossing{};
  for (std::size_t k = 0; k < 3; ++k)
    for (const TFloat sign : {1.0, -1.0}) {
      TVector d = ZeroVector;
      d[k] = sign;
      if (!(body.DistanceFrom(p, d, crossing) < -depth)) return false;
    }
  return true;
}

// Whether the part of the edge pq that lies in the body reaches deep into it: the middle of its
// first stretch inside is probed.
bool EdgeReachesInto(const TGammaBoundary& body, const TVector& p, const TVector& q, TFloat depth) {
  const TVector pq = VectorDifference(q, p);
  const TFloat length = VectorNorm(pq);
  if (!(length > 2 * depth)) return false;
  const TVector d = ScaledVector(pq, 1 / length);
  TVector crossing{};
  const TFloat t = body.DistanceFrom(p, d, crossing);
  if (std::isnan(t)) return false;
  TFloat from = 0, to = 0;
  if (t < 0) {
    to = std::min(-t, length);
  } else {
    if (t + depth >= length) return false;
    from = t;
    const TFloat leave = body.DistanceFrom(VectorSum(p, ScaledVector(d, t + depth)), d, crossing);
    // A crossing that is not a way out from there only grazed the body.
    if (!(leave < 0)) return false;
    to = std::min(t + depth - leave, length);
  }
  return DeepInside(body, VectorSum(p, ScaledVector(d, (from + to) / 2)), depth);
}

// Whether a sample of the body a lies deep inside the body b. Besides the points of a's surface,
// a point just inside a beside each of its elements is probed: two bodies in one place (a copy
// not moved) have all their surface points on one another's surfaces.
bool ReachesInto(const TSurfaceSamples& a, const TGammaBoundary& bodyA, const TSurfaceSamples& b,
                 const TGammaBoundary& bodyB, TFloat depth) {
  for (std::size_t k = 0; k < a.Points.size(); ++k) {
    const TVector& p = a.Points[k];
    if (!NearBox(b.Box, p, 3 * depth)) continue;
    if (DeepInside(bodyB, p, depth)) return true;
    if (k >= a.Normals.size() || !(VectorNorm(a.Normals[k]) > 0)) continue;
    for (const TFloat side : {-2 * depth, 2 * depth}) {
      const TVector q = VectorSum(p, ScaledVector(a.Normals[k], side));
      if (DeepInside(bodyB, q, depth) && bodyA.PointInsidePrecise(q)) return true;
    }
  }
  for (const auto& [i, j] : a.Edges) {
    const TVector& p = a.Points[std::size_t(i)];
    const TVector& q = a.Points[std::size_t(j)];
    if (SegmentNearBox(b.Box, p, q, depth) && EdgeReachesInto(bodyB, p, q, depth)) return true;
  }
  return false;
}

}  // namespace

bool BodiesOverlap(const TSurfaceSamples& a, const TGammaBoundary& bodyA, const TSurfaceSamples& b,
                   const TGammaBoundary& bodyB) {
  if (a.Box.IsUndefined() || b.Box.IsUndefined()) return false;
  TFloat scale = 0;
  for (const TBoundingBox* box : {&a.Box, &b.Box})
    for (std::size_t k = 0; k < 3; ++k)
      scale = std::max({scale, std::abs(box->Min[k]), std::abs(box->Max[k]), box->Max[k] - box->Min[k]});
  const TFloat depth = a.Depth + b.Depth + RoundingDepth * scale;
  if (!std::isfinite(depth)) return false;
  for (std::size_t k = 0; k < 3; ++k)
    if (a.Box.Max[k] + depth < b.Box.Min[k] || b.Box.Max[k] + depth < a.Box.Min[k]) return false;
  return ReachesInto(a, bodyA, b, bodyB, depth) || ReachesInto(b, bodyB, a, bodyA, depth);
}

}  // namespace veltra
