#include "Viziv.Overlaps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "VectorMath.h"

namespace veltra {

namespace {

// Points this close, relative to the size of the smaller body, lie on one another's surface
// whatever the formulas that placed them: far above their rounding, far below any body.
constexpr TFloat RoundingDepth = 1e-7;
// The rounding of the coordinates themselves, relative to their size: a few hundred units in
// their last place, far below any overlap a body can have.
constexpr TFloat CoordinateRounding = 256 * std::numeric_limits<TFloat>::epsilon();
// How far beside an element, in its own depths, a point is taken just inside the body.
constexpr TFloat BesideFactor = 3;

TFloat LargestSide(const TBoundingBox& box) {
  return std::max({box.Max[0] - box.Min[0], box.Max[1] - box.Min[1], box.Max[2] - box.Min[2]});
}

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

// The body that the other body's samples are probed against.
struct TTarget {
  const TSurfaceSamples& Samples;
  const TGammaBoundary& Body;
  TFloat Rounding;
};

// Whether p, which may lie off its own body's surface by own, lies inside the target off its
// faces: no face of it lies within its own depth, own and the rounding of p.
bool DeepInside(const TTarget& b, const TVector& p, TFloat own) {
  const TFloat reach = own + b.Rounding;
  return NearBox(b.Samples.Box, p, reach) && !b.Samples.Faces.Near(p, reach) && b.Body.PointInside(p);
}

// Whether the part of the edge pq that lies in the body reaches into it off its faces: the
// middle of its first stretch inside is probed.
bool EdgeReachesInto(const TTarget& b, const TVector& p, const TVector& q, TFloat own) {
  const TVector pq = VectorDifference(q, p);
  const TFloat length = VectorNorm(pq), step = own + b.Rounding;
  if (!(length > 2 * step) || b.Samples.Faces.NearBoth(p, q, step)) return false;
  const TVector d = ScaledVector(pq, 1 / length);
  TVector crossing{};
  const TFloat t = b.Body.DistanceFrom(p, d, crossing);
  if (std::isnan(t)) return false;
  TFloat from = 0, to = 0;
  if (t < 0) {
    to = std::min(-t, length);
  } else {
    if (t + step >= length) return false;
    from = t;
    const TFloat leave = b.Body.DistanceFrom(VectorSum(p, ScaledVector(d, t + step)), d, crossing);
    // A crossing that is not a way out from there only grazed the body.
    if (!(leave < 0)) return false;
    to = std::min(t + step - leave, length);
  }
  return DeepInside(b, VectorSum(p, ScaledVector(d, (from + to) / 2)), own);
}

// Whether a sample of the body a lies inside the body b off its faces. Besides the points of a's
// surface, a point just inside a beside each of its elements is probed: two bodies in one place
// (a copy not moved) have all their surface points on one another's surfaces.
bool ReachesInto(const TSurfaceSamples& a, const TGammaBoundary& bodyA, const TTarget& b) {
  const TFloat margin = b.Samples.Faces.MaxDepth() + a.Depth + b.Rounding;
  for (std::size_t k = 0; k < a.Points.size(); ++k) {
    const TVector& p = a.Points[k];
    const TFloat own = k < a.Depths.size() ? a.Depths[k] : a.Depth;
    if (!NearBox(b.Samples.Box, p, BesideFactor * margin)) continue;
    if (DeepInside(b, p, own)) return true;
    if (k >= a.Normals.size() || !(VectorNorm(a.Normals[k]) > 0)) continue;
    const TFloat beside = BesideFactor * (own + b.Rounding);
    for (const TFloat side : {-beside, beside}) {
      const TVector q = VectorSum(p, ScaledVector(a.Normals[k], side));
      if (DeepInside(b, q, own) && bodyA.PointInside(q)) return true;
    }
  }
  for (std::size_t k = 0; k < a.Edges.size(); ++k) {
    const TVector& p = a.Points[std::size_t(a.Edges[k][0])];
    const TVector& q = a.Points[std::size_t(a.Edges[k][1])];
    const TFloat own = k < a.EdgeDepths.size() ? a.EdgeDepths[k] : a.Depth;
    if (SegmentNearBox(b.Samples.Box, p, q, margin) && EdgeReachesInto(b, p, q, own)) return true;
  }
  return false;
}

}  // namespace

bool BodiesOverlap(const TSurfaceSamples& a, const TGammaBoundary& bodyA, const TSurfaceSamples& b,
                   const TGammaBoundary& bodyB) {
  if (a.Box.IsUndefined() || b.Box.IsUndefined()) return false;
  TFloat magnitude = 0;
  for (const TBoundingBox* box : {&a.Box, &b.Box})
    for (std::size_t k = 0; k < 3; ++k) magnitude = std::max({magnitude, std::abs(box->Min[k]), std::abs(box->Max[k])});
  const TFloat rounding =
      RoundingDepth * std::min(LargestSide(a.Box), LargestSide(b.Box)) + CoordinateRounding * magnitude;
  const TFloat margin = a.Depth + b.Depth + rounding;
  if (!std::isfinite(margin)) return false;
  for (std::size_t k = 0; k < 3; ++k)
    if (a.Box.Max[k] + margin < b.Box.Min[k] || b.Box.Max[k] + margin < a.Box.Min[k]) return false;
  return ReachesInto(a, bodyA, {b, bodyB, rounding}) || ReachesInto(b, bodyB, {a, bodyA, rounding});
}

}  // namespace veltra
