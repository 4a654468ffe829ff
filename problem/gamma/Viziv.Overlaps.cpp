#include "Viziv.Overlaps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "LargeBuffers.h"
#include "SizeTolerance.h"
#include "VectorMath.h"

namespace veltra {

namespace {

// Points this close, relative to the size of the smaller body, lie on one another's surface
// whatever the formulas that placed them: far above their rounding, far below any body.
constexpr TFloat RoundingDepth = 1e-7;
// How far beside an element, in its own depths, a point is taken just inside the body, and at
// how many elements.
constexpr TFloat BesideFactor = 3;
constexpr std::size_t BesideProbes = 64;
// The pieces an edge along the other body's surface is cut into to tell that it stays there.
constexpr int SegmentPieces = 8;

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

// Whether p, which may lie off its own body's surface by own, lies on the target's surface: a
// face of it lies within its own depth, own and the rounding of p.
bool OnSurface(const TTarget& b, const TVector& p, TFloat own) { return b.Samples.Faces.Near(p, own + b.Rounding); }

// Whether p lies inside the target off its faces.
bool DeepInside(const TTarget& b, const TVector& p, TFloat own) {
  return NearBox(b.Samples.Box, p, own + b.Rounding) && !OnSurface(b, p, own) && b.Body.PointInside(p);
}

// The faces of the target that the ends of an edge were found near (or none).
struct TEndFaces {
  std::uint32_t P = TFaceGrid::NoFace;
  std::uint32_t Q = TFaceGrid::NoFace;
};

// Whether the segment pq, whose ends lie on the target's surface, lies along it: one face lies
// near both its ends, and so near all of it, or the points that cut it into SegmentPieces all
// lie near faces. The faces its ends were found near are asked first, then the points, which
// mostly lie on faces of meshes finer or coarser than the segment's, and only then every face.
bool SegmentOnSurface(const TTarget& b, const TVector& p, const TVector& q, TFloat own, const TEndFaces& ends) {
  const TFloat reach = own + b.Rounding;
  const TFaceGrid& faces = b.Samples.Faces;
  if (faces.HintNearBoth(ends.P, p, q, reach) || faces.HintNearBoth(ends.Q, q, p, reach)) return true;
  const TVector pq = VectorDifference(q, p);
  const auto near = [&](int i, std::uint32_t& face) {
    return faces.Near(VectorSum(p, ScaledVector(pq, TFloat(i) / SegmentPieces)), reach, face);
  };
  // The points are asked from both ends towards the middle, the face near one asked first for
  // the next.
  std::uint32_t fromP = ends.P, fromQ = ends.Q;
  int i = 1, j = SegmentPieces - 1;
  while (i <= j && near(i, fromP) && (++i > j || near(j, fromQ))) --j;
  return i > j || faces.NearBoth(p, q, reach);
}

// Whether the part of the edge pq, which may lie outside its own body by own, that lies in the
// body reaches into it off its faces: the middle of its first stretch inside is probed. An edge
// along the body's surface is not traced: a ray along a face meets its edges and corners, which
// are slow to tell apart. An edge whose ends lie on the surface lies along it when it stays within
// its own sag of it either way: bowed into its own body, it keeps off the other.
bool EdgeReachesInto(const TTarget& b, const TVector& p, const TVector& q, TFloat own, TFloat sag,
                     const TEndFaces* endsOnSurface) {
  const TVector pq = VectorDifference(q, p);
  const TFloat length = VectorNorm(pq), step = own + b.Rounding;
  if (!(length > 2 * step) || (endsOnSurface && SegmentOnSurface(b, p, q, std::max(own, sag), *endsOnSurface)))
    return false;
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

// Whether a sample of the body a lies inside the body b off its faces.
//
// When every point of a lies on b's surface, a's surface is b's or part of it: a is then b in
// the same place (a copy not moved) or lies against it from outside all round (a ball in a
// cavity of its own size), and which of them a point just inside a beside one of its elements
// tells. Any such point does; a few spread over the elements are probed, in case one lies where
// a is thinner than that.
bool ReachesInto(const TSurfaceSamples& a, const TGammaBoundary& bodyA, const TTarget& b) {
  // Which of a's points lie on b's surface, and near which face; the face found for one point is
  // asked first for the next, mostly its neighbour.
  TLargeVector<std::uint32_t> on(a.Points.size(), TFaceGrid::NoFace);
  std::uint32_t last = TFaceGrid::NoFace;
  bool onSurface = true;
  for (std::size_t k = 0; k < a.Points.size(); ++k) {
    const TVector& p = a.Points[k];
    const TFloat own = k < a.Depths.size() ? a.Depths[k] : a.Depth;
    std::uint32_t face = last;
    if (!NearBox(b.Samples.Box, p, own + b.Rounding)) {
      onSurface = false;
    } else if (b.Samples.Faces.Near(p, own + b.Rounding, face)) {
      on[k] = last = face;
    } else {
      onSurface = false;
      if (b.Body.PointInside(p)) return true;
    }
  }
  const TFloat margin = b.Samples.Faces.MaxDepth() + a.Depth + b.Rounding;
  for (std::size_t k = 0; k < a.Edges.size(); ++k) {
    const TVector& p = a.Points[std::size_t(a.Edges[k][0])];
    const TVector& q = a.Points[std::size_t(a.Edges[k][1])];
    const TFloat own = k < a.EdgeDepths.size() ? a.EdgeDepths[k] : a.Depth;
    const TFloat sag = k < a.EdgeSags.size() ? a.EdgeSags[k] : own;
    // Its ends are nodes, probed with no more reach than the edge's own.
    const TEndFaces ends{on[std::size_t(a.Edges[k][0])], on[std::size_t(a.Edges[k][1])]};
    const bool both = ends.P != TFaceGrid::NoFace && ends.Q != TFaceGrid::NoFace;
    if (SegmentNearBox(b.Samples.Box, p, q, margin) && EdgeReachesInto(b, p, q, own, sag, both ? &ends : nullptr))
      return true;
  }
  if (!onSurface) return false;
  std::vector<std::size_t> inner;
  for (std::size_t k = 0; k < a.Points.size() && k < a.Normals.size(); ++k)
    if (VectorNorm(a.Normals[k]) > 0) inner.push_back(k);
  const std::size_t stride = std::max<std::size_t>(1, inner.size() / BesideProbes);
  for (std::size_t i = 0; i < inner.size(); i += stride) {
    const std::size_t k = inner[i];
    const TFloat own = k < a.Depths.size() ? a.Depths[k] : a.Depth;
    const TFloat beside = BesideFactor * (own + b.Rounding);
    for (const TFloat side : {-beside, beside}) {
      const TVector q = VectorSum(a.Points[k], ScaledVector(a.Normals[k], side));
      if (DeepInside(b, q, own) && bodyA.PointInside(q)) return true;
    }
  }
  return false;
}

}  // namespace

namespace {

// The rounding of the coordinates of two bodies whose samples lie in boxes a and b (both defined),
// and how near the boxes must come for the bodies to overlap: the depths by which the samples may
// lie out of their solids, and that rounding. Larger boxes and depths give both larger.
struct TOverlapMargin {
  TFloat Rounding, Margin;
};
TOverlapMargin OverlapMargin(const TBoundingBox& a, TFloat depthA, const TBoundingBox& b, TFloat depthB) {
  TFloat magnitude = 0;
  for (const TBoundingBox* box : {&a, &b})
    for (std::size_t k = 0; k < 3; ++k) magnitude = std::max({magnitude, std::abs(box->Min[k]), std::abs(box->Max[k])});
  const TFloat rounding = SizeTolerance(RoundingDepth, std::min(LargestSide(a), LargestSide(b)), magnitude);
  return {rounding, depthA + depthB + rounding};
}

bool BoxesApart(const TBoundingBox& a, const TBoundingBox& b, TFloat margin) {
  for (std::size_t k = 0; k < 3; ++k)
    if (a.Max[k] + margin < b.Min[k] || b.Max[k] + margin < a.Min[k]) return true;
  return false;
}

}  // namespace

bool BodiesOverlap(const TSurfaceSamples& a, const TGammaBoundary& bodyA, const TSurfaceSamples& b,
                   const TGammaBoundary& bodyB) {
  if (a.Box.IsUndefined() || b.Box.IsUndefined()) return false;
  const auto [rounding, margin] = OverlapMargin(a.Box, a.Depth, b.Box, b.Depth);
  if (!std::isfinite(margin) || BoxesApart(a.Box, b.Box, margin)) return false;
  return ReachesInto(a, bodyA, {b, bodyB, rounding}) || ReachesInto(b, bodyB, {a, bodyA, rounding});
}

bool ReachesLieApart(const TSurfaceReach& a, const TSurfaceReach& b) {
  if (a.Box.IsUndefined() || b.Box.IsUndefined()) return false;
  const TFloat margin = OverlapMargin(a.Box, a.Depth, b.Box, b.Depth).Margin;
  return std::isfinite(margin) && BoxesApart(a.Box, b.Box, margin);
}

}  // namespace veltra
