#include "Mathematics.RayTracing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "VectorMath.h"

namespace veltra {

namespace {

int SignOf(TFloat x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// Shewchuk's error-free sum: x + y is exactly a + b.
void TwoSum(TFloat a, TFloat b, TFloat& x, TFloat& y) {
  x = a + b;
  const TFloat bv = x - a, av = x - bv;
  y = (a - av) + (b - bv);
}

// The exact sign of px·qy − py·qx when the rounded value cannot decide: the products are split
// without error by fma and the four parts summed into a non-overlapping expansion, whose most
// significant part has the sign.
[[gnu::noinline]] int ExpansionCrossSign(TFloat px, TFloat py, TFloat qx, TFloat qy) {
  const TFloat p = px * qy, q = py * qx;
  const TFloat parts[4] = {std::fma(px, qy, -p), -std::fma(py, qx, -q), p, -q};
  std::array<TFloat, 4> e{};
  int n = 0;
  for (TFloat c : parts) {
    TFloat sum = c;
    for (int i = 0; i < n; ++i) TwoSum(sum, e[std::size_t(i)], sum, e[std::size_t(i)]);
    e[std::size_t(n++)] = sum;
  }
  for (int i = n - 1; i >= 0; --i)
    if (e[std::size_t(i)] != 0) return SignOf(e[std::size_t(i)]);
  return 0;
}

// The exact sign of px·qy − py·qx. Nearly every edge of a face query is decided by the rounded
// value, which is trusted when it clearly exceeds the rounding of the two products.
[[gnu::always_inline]] inline int ExactCrossSign(TFloat px, TFloat py, TFloat qx, TFloat qy) {
  const TFloat p = px * qy, q = py * qx;
  const TFloat w = p - q;
  if (std::fabs(w) > 1e-14 * (std::fabs(p) + std::fabs(q))) return w > 0 ? 1 : -1;
  return ExpansionCrossSign(px, py, qx, qy);
}

// The side of the projected edge pq on which the ray passes, exactly. A ray exactly on the edge
// counts as moved by (ε, ε²) in the projected plane, which adds ε·(py − qy) − ε²·(px − qx). The
// sign flips exactly with the edge's direction, so the faces sharing an edge always disagree.
[[gnu::always_inline]] inline int EdgeSide(const std::array<TFloat, 2>& p, const std::array<TFloat, 2>& q) {
  int side = ExactCrossSign(p[0], p[1], q[0], q[1]);
  if (side == 0) side = SignOf(p[1] - q[1]);
  if (side == 0) side = SignOf(q[0] - p[0]);
  return side;
}

// The triangle abc given the side s1 of its edge ab; the test stops at the first edge on the
// other side.
[[gnu::always_inline]] inline bool ProjectedInside(int s1, const std::array<TFloat, 2>& a,
                                                   const std::array<TFloat, 2>& b,
                            const std::array<TFloat, 2>& c) {
  const int s2 = EdgeSide(b, c);
  if (s1 * s2 < 0) return false;
  const int s3 = EdgeSide(c, a);
  const bool nonNegative = s1 >= 0 && s2 >= 0 && s3 >= 0;
  const bool nonPositive = s1 <= 0 && s2 <= 0 && s3 <= 0;
  return (nonNegative || nonPositive) && (s1 != 0 || s2 != 0 || s3 != 0);
}

// ScalarProduct, in its order of operations, where the compiler can see it: the plane hit runs
// for nearly every query.
inline TFloat Dot(const TVector& a, const TVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The area of the triangle abc, with the plane through it turned to the side of the element
// normal; a triangle without area keeps the all-zero plane that marks it. The plane is that of the
// corners in sorted order, turned back to the order given, so that every face on the same three
// corners, in any order or orientation, has the same plane to the last bit (or its exact
// negation): faces that coincide meet a ray at one point, however flat the ray meets them. Area
// and plane come from the same corners, so a triangle with area always has a plane.
TFloat TriangleAreaAndPlane(const TVector& a, const TVector& b, const TVector& c, const TVector& normal,
                            TNormalPlane& plane, TVector& faceNormal) {
  const TFloat area = TriangleArea(a, b, c);
  plane = TNormalPlane{};
  if (area > 0) {
    std::array<const TVector*, 3> sorted{&a, &b, &c};
    bool odd = false;  // the sorting permutation's parity turns the normal
    const auto order = [&](std::size_t i, std::size_t j) {
      if (*sorted[j] < *sorted[i]) {
        std::swap(sorted[i], sorted[j]);
        odd = !odd;
      }
    };
    order(0, 1);
    order(1, 2);
    order(0, 1);
    if (PlaneByThreePoints(*sorted[0], *sorted[1], *sorted[2], plane) && odd) {
      plane.Normal = {-plane.Normal[0], -plane.Normal[1], -plane.Normal[2]};
      plane.Distance = -plane.Distance;
    } else if (!(Dot(plane.Normal, plane.Normal) > 0)) {
      plane = TNormalPlane{};
      PlaneByThreePoints(a, b, c, plane);
    }
  }
  faceNormal = OrientedFaceNormal(plane, normal);
  return area;
}

// PlaneHitAhead with a = Dot(r.Direction, plane.Normal) already at hand. The steps are those of
// LinePlaneIntersection and VectorNorm, operation for operation, so the point and distance are the
// same to the last bit.
[[gnu::always_inline]] inline bool PlaneHitAheadGiven(const TVector& faceNormal, const TNormalPlane& plane,
                                                      const TRay& r, TFloat a, TVector& point, TFloat& distance) {
  const TVector& o = r.Origin;
  const TVector& d = r.Direction;
  const TFloat c = Dot(d, faceNormal);
  // Written as a rejection so that a NaN direction or normal never hits.
  if (!(std::fabs(c) >= 1e-14)) return false;
  if (a == 0) return false;
  const TFloat t = -(Dot(o, plane.Normal) - plane.Distance) / a;
  const TVector p{o[0] + d[0] * t, o[1] + d[1] * t, o[2] + d[2] * t};
  const TVector v{p[0] - o[0], p[1] - o[1], p[2] - o[2]};
  if (!(Dot(d, v) > 0)) return false;
  point = p;
  distance = (c > 0 ? -1 : 1) * std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return true;
}

// Where a ray passes a corner or an edge of a grazed face within this share of the sizes involved
// (seen along the ray), it may be hit there: some ten times the rounding of the projection, far
// below any face. A face met at a cosine of at least GrazingCosine is hit on its plane; near a
// corner or an edge that plane hit lies within SharedPointShare · 4 / GrazingCosine (with the
// sizes bounded by twice the distance and the origin's size) of the shared point, well inside the
// coincidence tolerance of 1e-12. Faces are met at a cosine below GrazingCosine by one hit in
// sixteen, so the search for a shared point stays off the common path.
constexpr TFloat SharedPointShare = 2e-15;
constexpr TFloat GrazingCosine = 1.0 / 16;
// The cosine of the angle between the halves of a quad below which a ray met at a steeper angle
// than GrazingCosine by one half can still pass through the other: 2.6° against 3.6°.
constexpr TFloat NearlyFlatCosine = 0.999;
static_assert(NearlyFlatCosine * NearlyFlatCosine > 1 - GrazingCosine * GrazingCosine);
// How far along the ray a corner or an edge point may lie from a grazed face's own point and still
// stand for it, in units of the sizes involved over the cosine of the angle the ray meets the face
// at: what the rounding of the ray and of the corners, a few units each, moves a flat hit by.
constexpr TFloat PlaneHitRoundingShare = 8 * std::numeric_limits<TFloat>::epsilon();
// The coincidence tolerance of TNearestCrossing, per unit of distance and of the origin's size.
constexpr TFloat CoincidenceShare = 1e-12;

TFloat LargestMagnitude(const TVector& v) { return std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])}); }

// The hit at a point p of a corner or an edge, signed by the face: False where the face lies along
// the ray or p is not strictly ahead. It depends on the face only through the sign, so every face
// around p gives the same point and distance.
bool SharedPointHitAt(const TVector& faceNormal, const TRay& r, const TVector& p, TVector& point, TFloat& distance) {
  const TVector& o = r.Origin;
  const TVector& d = r.Direction;
  const TFloat c = Dot(d, faceNormal);
  if (!(std::fabs(c) >= 1e-14)) return false;
  const TVector v{p[0] - o[0], p[1] - o[1], p[2] - o[2]};
  if (!(Dot(d, v) > 0)) return false;
  point = p;
  distance = (c > 0 ? -1 : 1) * std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return true;
}

using TProjected = std::array<TFloat, 2>;

// The corner or the point of an edge of a triangle that the ray passes that near, seen along it:
// False where it passes none so near. Every quantity is computed from the corner or from the edge's
// ends in a fixed order, and of two edges the one with the least ends is taken, never by the
// face's own order, so that every face around them (in either orientation) finds the same point.
// p holds the corners as the frame projects them; size gets the largest size of the corners
// involved.
bool SharedPointNear(const TRayFrame& frame, const std::array<const TVector*, 3>& corners,
                     const std::array<const TProjected*, 3>& p, TVector& shared, TFloat& sharedSize) {
  const TRay& r = frame.Ray;
  const std::size_t kz = std::size_t(frame.kz);
  const TFloat originSize = LargestMagnitude(r.Origin);
  std::array<TFloat, 3> size;  // of each corner's coordinates seen from the origin, for its radius
  int nearest = -1;
  TFloat nearestOffset = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const TVector& v = *corners[i];
    size[i] = std::fabs(v[kz] - r.Origin[kz]) + originSize + LargestMagnitude(v);
    const TFloat offset = std::fabs((*p[i])[0]) + std::fabs((*p[i])[1]);
    if (!(offset <= SharedPointShare * size[i])) continue;
    if (nearest < 0 || offset < nearestOffset ||
        (offset == nearestOffset && v < *corners[std::size_t(nearest)])) {
      nearest = int(i);
      nearestOffset = offset;
    }
  }
  if (nearest >= 0) {
    shared = *corners[std::size_t(nearest)];
    sharedSize = size[std::size_t(nearest)];
    return true;
  }
  std::size_t bestA = 3, bestB = 3;
  for (std::size_t i = 0; i < 3; ++i) {
    std::size_t a = i, b = (i + 1) % 3;
    if (*corners[b] < *corners[a]) std::swap(a, b);
    const TProjected& pa = *p[a];
    const TProjected& pb = *p[b];
    const TFloat ex = pb[0] - pa[0], ey = pb[1] - pa[1];
    const TFloat length2 = ex * ex + ey * ey;
    const TFloat along = -(pa[0] * ex + pa[1] * ey);  // the foot of the ray on the edge, times length2
    if (!(along > 0 && along < length2)) continue;
    const TFloat cross = pa[0] * pb[1] - pa[1] * pb[0];  // the ray's offset from the edge, times its length
    const TFloat radius = SharedPointShare * std::max(size[a], size[b]);
    if (!(cross * cross <= radius * radius * length2)) continue;
    if (bestA < 3 && !(std::pair(*corners[a], *corners[b]) < std::pair(*corners[bestA], *corners[bestB]))) continue;
    bestA = a;
    bestB = b;
  }
  if (bestA == 3) return false;
  const TProjected& pa = *p[bestA];
  const TProjected& pb = *p[bestB];
  const TFloat ex = pb[0] - pa[0], ey = pb[1] - pa[1];
  const TFloat s = -(pa[0] * ex + pa[1] * ey) / (ex * ex + ey * ey);
  const TVector& va = *corners[bestA];
  const TVector& vb = *corners[bestB];
  shared = {va[0] + s * (vb[0] - va[0]), va[1] + s * (vb[1] - va[1]), va[2] + s * (vb[2] - va[2])};
  sharedSize = std::max(size[bestA], size[bestB]);
  return true;
}

// Whether the ray passes clearly away from every corner and edge of the triangle: each edge's cross
// product with the origin exceeds what the largest radius of SharedPointNear allows even for a
// corner on it (an edge's length is at most the sum of its ends' 1-norms, which bound a corner's
// offset). Nearly every hit is decided here, at the cost of a few products.
inline bool ClearOfCornersAndEdges(const TRayFrame& frame, const std::array<const TVector*, 3>& corners,
                                   const std::array<const TProjected*, 3>& p) {
  const std::size_t kz = std::size_t(frame.kz);
  const TProjected &a = *p[0], &b = *p[1], &c = *p[2];
  const TFloat na = std::fabs(a[0]) + std::fabs(a[1]), nb = std::fabs(b[0]) + std::fabs(b[1]),
               nc = std::fabs(c[0]) + std::fabs(c[1]);
  const TFloat oz = frame.Ray.Origin[kz];
  const TFloat largest = std::max({std::fabs((*corners[0])[kz] - oz) + na, std::fabs((*corners[1])[kz] - oz) + nb,
                                   std::fabs((*corners[2])[kz] - oz) + nc});
  // A corner lies within |v_kz − o_kz| + |p|₁ of the origin along every axis (the shears are at
  // most 1), so its radius, SharedPointShare (|v_kz − o_kz| + |o| + |v|), is below this one.
  const TFloat radius = 3 * SharedPointShare * (LargestMagnitude(frame.Ray.Origin) + largest);
  return std::fabs(a[0] * b[1] - a[1] * b[0]) > radius * (na + nb) &&
         std::fabs(b[0] * c[1] - b[1] * c[0]) > radius * (nb + nc) &&
         std::fabs(c[0] * a[1] - c[1] * a[0]) > radius * (nc + na);
}

// Whether the ray meets the plane of the triangle abc strictly ahead of its origin: the origin lies
// on the other side of the plane than the direction points to. At a grazing angle the origin can
// lie nearer the plane than the rounding of a plane hit in double precision, so the sides are
// told in extended precision, where the differences of the coordinates are exact and their
// products lose some 11 bits less.
bool PlaneAheadExactly(const TVector& a, const TVector& b, const TVector& c, const TRay& r) {
  using TLong = long double;
  const std::array<TLong, 3> ab{TLong(b[0]) - a[0], TLong(b[1]) - a[1], TLong(b[2]) - a[2]};
  const std::array<TLong, 3> ac{TLong(c[0]) - a[0], TLong(c[1]) - a[1], TLong(c[2]) - a[2]};
  const std::array<TLong, 3> ao{TLong(r.Origin[0]) - a[0], TLong(r.Origin[1]) - a[1], TLong(r.Origin[2]) - a[2]};
  const std::array<TLong, 3> n{ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]};
  const TLong side = n[0] * ao[0] + n[1] * ao[1] + n[2] * ao[2];
  const TLong along = n[0] * r.Direction[0] + n[1] * r.Direction[1] + n[2] * r.Direction[2];
  return (side < 0 && along > 0) || (side > 0 && along < 0);
}

// The hit of a triangle that the ray passes through (by the edge rule) and meets at a grazing
// angle. Its plane hit would be uncertain by the rounding of the coordinates over the cosine, which
// far from the origin and at a very flat angle exceeds the face itself; the point is taken instead
// as the corners' mean weighted by the areas the ray cuts the triangle into, seen along the ray (p
// holds the corners as the frame projects them): a point of the face whatever the angle, off by
// rounding of the corners' distances from the origin only. Where the ray passes a corner or an edge
// within rounding, the hit is that corner or edge point (SharedPointNear), provided it lies along
// the ray within what this hit could be off by at this angle, or within the coincidence tolerance:
// a ray that passes beside the corner by more meets the face where its own point says. False
// without a hit strictly ahead. Rare enough to stay out of line.
[[gnu::noinline]] bool GrazedFaceHit(const TRayFrame& frame, const TVector& faceNormal, TFloat a,
                                     const std::array<const TVector*, 3>& corners,
                                     const std::array<const TProjected*, 3>& p, TVector& point, TFloat& distance) {
  const TRay& r = frame.Ray;
  const TVector& o = r.Origin;
  const TVector& d = r.Direction;
  const TFloat c = Dot(d, faceNormal);
  if (!(std::fabs(c) >= 1e-14)) return false;
  // The corners in sorted order, so that faces on the same corners in any order or orientation
  // meet the ray at one point to the last bit.
  std::array<std::size_t, 3> at{0, 1, 2};
  if (*corners[at[1]] < *corners[at[0]]) std::swap(at[0], at[1]);
  if (*corners[at[2]] < *corners[at[1]]) std::swap(at[1], at[2]);
  if (*corners[at[1]] < *corners[at[0]]) std::swap(at[0], at[1]);
  const auto cross = [&](std::size_t i, std::size_t j) {
    const TProjected &u = *p[at[i]], &w = *p[at[j]];
    return u[0] * w[1] - u[1] * w[0];
  };
  if (!PlaneAheadExactly(*corners[at[0]], *corners[at[1]], *corners[at[2]], r)) return false;
  const std::array<TFloat, 3> weight{cross(1, 2), cross(2, 0), cross(0, 1)};
  const TFloat sum = weight[0] + weight[1] + weight[2];
  if (!(sum != 0)) return false;
  TVector v{};
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t k = 0; k < 3; ++k) v[k] += weight[i] / sum * ((*corners[at[i]])[k] - o[k]);
  const TFloat dd = Dot(d, d);
  const TFloat length = std::sqrt(dd);
  if (!ClearOfCornersAndEdges(frame, corners, p)) {
    TVector shared;
    TFloat size = 0;
    if (SharedPointNear(frame, corners, p, shared, size) && a != 0) {
      // The hit and the shared point as distances along the ray, whatever their side.
      const TFloat along = Dot(d, v) / length;
      const TFloat sharedAlong = Dot(d, TVector{shared[0] - o[0], shared[1] - o[1], shared[2] - o[2]}) / length;
      // What this face's own point could be off by along the ray: the rounding of its corners'
      // offsets from the origin, over the cosine. The sizes of the coordinates themselves do not
      // enter: far from the origin they would stand for a shared point far along the ray (the far
      // edge of a face that the ray only passes, seen along it, on its way out) in place of the
      // face it enters right ahead.
      TFloat spread = 0;
      for (const TVector* corner : corners)
        for (std::size_t k = 0; k < 3; ++k) spread = std::max(spread, std::fabs((*corner)[k] - o[k]));
      const TFloat allowed = std::max(CoincidenceShare * (std::fabs(along) + LargestMagnitude(o)),
                                      PlaneHitRoundingShare * spread * length / std::fabs(a));
      // A face whose own point lies ahead keeps a hit: a ray from within rounding of a corner
      // behind it must not slip out between the faces there.
      if (std::fabs(sharedAlong - along) <= allowed && (sharedAlong > 0 || !(Dot(d, v) > 0)))
        return SharedPointHitAt(faceNormal, r, shared, point, distance);
    }
  }
  if (!(Dot(d, v) > 0)) return false;
  point = {o[0] + v[0], o[1] + v[1], o[2] + v[2]};
  distance = (c > 0 ? -1 : 1) * std::sqrt(Dot(v, v));
  return true;
}

// The hit of a triangle the ray passes through: on its plane, or as a grazed face.
[[gnu::always_inline]] inline bool PassedFaceHit(const TRayFrame& frame, const TVector& faceNormal,
                                                 const TNormalPlane& plane,
                                                 const std::array<const TVector*, 3>& corners,
                                                 const std::array<const TProjected*, 3>& p, TVector& point,
                                                 TFloat& distance) {
  const TVector& d = frame.Ray.Direction;
  // The cosine's numerator is the plane hit's own denominator: the gate costs one comparison.
  const TFloat a = Dot(d, plane.Normal);
  if (a * a < GrazingCosine * GrazingCosine * Dot(d, d))
    return GrazedFaceHit(frame, faceNormal, a, corners, p, point, distance);
  return PlaneHitAheadGiven(faceNormal, plane, frame.Ray, a, point, distance);
}

// The halves of the quad split along V1V3 that the ray passes through, with the corners as the
// frame projects them (TRayFrame::PassesThroughQuad). The diagonal is an edge shared by the two
// halves, so a ray through it counts for exactly one of them, unless the quad is folded over it
// and the ray passes both.
[[gnu::always_inline]] inline int PassedQuadHalves(const TRayFrame& frame, const TVector& v1, const TVector& v2,
                                                  const TVector& v3, const TVector& v4, std::array<TProjected, 4>& p) {
  p[0] = frame.Project(v1);
  p[2] = frame.Project(v3);
  p[3] = frame.Project(v4);
  p[1] = frame.Project(v2);
  const int diagonal = EdgeSide(p[0], p[2]);
  return (ProjectedInside(diagonal, p[0], p[2], p[3]) ? TRayFrame::QuadHalf134 : 0) |
         (ProjectedInside(diagonal, p[0], p[2], p[1]) ? TRayFrame::QuadHalf123 : 0);
}

// The hits of the halves the ray passes through (PassedQuadHalves), V1 V2 V3 first.
template <class Hit>
[[gnu::always_inline]] inline void PassedHalvesHits(const TQuad& q, const TRayFrame& frame, int halves,
                                                   const std::array<TProjected, 4>& p, Hit&& hit) {
  TVector point;
  TFloat distance = 0;
  if ((halves & TRayFrame::QuadHalf123) && PassedFaceHit(frame, q.FFaceNormal, q.FPlane,
                                                         {&q.Vertex1, &q.Vertex2, &q.Vertex3}, {&p[0], &p[1], &p[2]},
                                                         point, distance))
    hit(point, distance);
  if ((halves & TRayFrame::QuadHalf134) && PassedFaceHit(frame, q.FFaceNormal2, q.FPlane2,
                                                         {&q.Vertex1, &q.Vertex3, &q.Vertex4}, {&p[0], &p[2], &p[3]},
                                                         point, distance))
    hit(point, distance);
}

// The hits of both halves of a quad, V1 V2 V3 first, each handed to hit(point, distance). The same
// split along V1V3 as the barycentric test; each half the ray passes through is hit on its own
// plane.
template <class Hit>
[[gnu::always_inline]] inline void QuadHits(const TQuad& q, const TRayFrame& frame, Hit&& hit) {
  if (!(q.FArea > 0)) return;
  std::array<TProjected, 4> p;
  TVector point;
  TFloat distance = 0;
  if (q.FNearlyFlat) {
    // The ray can pass through both halves only where it meets their planes on opposite sides,
    // which for planes this close needs a grazing angle: a steep ray through the half V1 V3 V4 is
    // hit there alone, and on its plane (only grazed faces are hit at a corner or an edge).
    p[0] = frame.Project(q.Vertex1);
    p[2] = frame.Project(q.Vertex3);
    p[3] = frame.Project(q.Vertex4);
    const int diagonal = EdgeSide(p[0], p[2]);
    if (ProjectedInside(diagonal, p[0], p[2], p[3])) {
      const TVector& d = frame.Ray.Direction;
      const TFloat a = Dot(d, q.FPlane2.Normal);
      if (!(a * a < GrazingCosine * GrazingCosine * Dot(d, d))) {
        if (PlaneHitAheadGiven(q.FFaceNormal2, q.FPlane2, frame.Ray, a, point, distance)) hit(point, distance);
        return;
      }
      p[1] = frame.Project(q.Vertex2);
      const int halves = TRayFrame::QuadHalf134 |
                         (ProjectedInside(diagonal, p[0], p[2], p[1]) ? TRayFrame::QuadHalf123 : 0);
      PassedHalvesHits(q, frame, halves, p, hit);
      return;
    }
    p[1] = frame.Project(q.Vertex2);
    if (ProjectedInside(diagonal, p[0], p[2], p[1])) PassedHalvesHits(q, frame, TRayFrame::QuadHalf123, p, hit);
    return;
  }
  const int halves = PassedQuadHalves(frame, q.Vertex1, q.Vertex2, q.Vertex3, q.Vertex4, p);
  if (halves != 0) PassedHalvesHits(q, frame, halves, p, hit);
}

// Barycentric test of p in the triangle with corner a and edges b − a, c − a: the edge bc is out.
bool BarycentricInside(const TVector& a, const TVector& b, const TVector& c, const TVector& p) {
  const TVector u = VectorDifference(b, a), v = VectorDifference(c, a), w = VectorDifference(p, a);
  const TFloat uu = ScalarProduct(u, u), uv = ScalarProduct(u, v), uw = ScalarProduct(u, w);
  const TFloat vv = ScalarProduct(v, v), vw = ScalarProduct(v, w);
  const TFloat den = uu * vv - uv * uv;
  if (den == 0) return false;
  const TFloat s = (vv * uw - uv * vw) / den;
  const TFloat t = (uu * vw - uv * uw) / den;
  return s >= 0 && t >= 0 && s + t < 1;
}

// Area test: the areas that p forms with each edge add up to the face's area.
template <std::size_t N>
bool AreaInside(TFloat area, const std::array<const TVector*, N>& corners, const TVector& p) {
  if (!(area > 0)) return false;
  TFloat sum = 0;
  for (std::size_t i = 0; i < N; ++i) sum += TriangleArea(p, *corners[i], *corners[(i + 1) % N]);
  return (sum - area) / area < 1e-10;
}

template <class Faces>
void AddHitsOf(const TRayFrame& frame, const Faces& faces, TNearestCrossing& crossing, std::uint32_t& ordinal) {
  for (const auto& face : faces) AddFaceHits(frame, face, crossing, ordinal++);
}

template <class Faces>
bool NearestHit(const TRay& r, const Faces& faces, TVector& point, TFloat& distance) {
  const TRayFrame frame(r);
  return NearestCrossing(
      r,
      [&](TNearestCrossing& crossing) {
        std::uint32_t ordinal = 0;
        AddHitsOf(frame, faces, crossing, ordinal);
      },
      point, distance);
}

// The node of a row, or nullptr when the row does not name one.
const TVector* NodeOf(const TIntArray& row, std::size_t k, const TVectorArray& nodes) {
  if (k >= row.size() || row[k] < 0 || std::size_t(row[k]) >= nodes.size()) return nullptr;
  return &nodes[std::size_t(row[k])];
}

}  // namespace

TVector OrientedFaceNormal(const TNormalPlane& plane, const TVector& normal) {
  const TFloat side = Dot(plane.Normal, normal);
  if (side > 0) return plane.Normal;
  if (side < 0) return {-plane.Normal[0], -plane.Normal[1], -plane.Normal[2]};
  return normal;
}

TNearestCrossing TNearestCrossing::Beyond(const TRay& r, TFloat floor) {
  TNearestCrossing sweep(r);
  sweep.fFloor = floor;
  sweep.fSweeping = true;
  return sweep;
}

void TNearestCrossing::Add(const TVector& point, TFloat distance, std::uint32_t ordinal) {
  const TFloat a = std::fabs(distance);
  if (!(a > fFloor)) return;
  const int sign = distance > 0 ? 1 : -1;
  if (fSweeping) {
    fBeyond.push_back({a, sign, ordinal, point});
    return;
  }
  if (!fHit || a < fBestAbs || (a == fBestAbs && ordinal < fBestOrdinal)) {
    fHit = true;
    fBestPoint = point;
    fBestAbs = a;
    fBestSign = sign;
    fBestOrdinal = ordinal;
    ++fChanges;
  }
  const TFloat reach = fBestAbs + Tolerance(fBestAbs);
  if (!(a <= reach)) return;
  if (fNearCount == fNear.size()) {
    // Make room: hits that a nearer one has since put out of reach no longer count.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < fNearCount; ++i)
      if (fNear[i].Abs <= reach) fNear[kept++] = fNear[i];
    fNearCount = kept;
    if (fMoreNear.size() >= 2 * fMoreKept + fNear.size()) {
      std::erase_if(fMoreNear, [&](const TNear& n) { return !(n.Abs <= reach); });
      fMoreKept = fMoreNear.size();
    }
    if (fNearCount == fNear.size()) {
      fMoreNear.push_back({a, sign});
      if (fMoreNear.size() == CrowdSize + 1) ++fChanges;
      return;
    }
  }
  fNear[fNearCount++] = {a, sign};
}

int TNearestCrossing::Net() const {
  const TFloat reach = Reach();
  int net = 0;
  for (std::size_t i = 0; i < fNearCount; ++i)
    if (fNear[i].Abs <= reach) net += fNear[i].Sign;
  for (const TNear& n : fMoreNear)
    if (n.Abs <= reach) net += n.Sign;
  return net;
}

bool TNearestCrossing::Result(TVector& point, TFloat& distance) {
  // The sweep past a touch never has a nearest hit.
  if (!fHit) return fSweeping && FirstCrossedBeyond(point, distance);
  const int net = Net();
  return net != 0 && CrossedAt(net, point, distance);
}

// The hits in order of distance (of equal ones, by ordinal and then as added, as the nearest hit
// is chosen), grouped into points as a pass would group its nearest hits.
bool TNearestCrossing::FirstCrossedBeyond(TVector& point, TFloat& distance) {
  std::stable_sort(fBeyond.begin(), fBeyond.end(), [](const TBeyond& x, const TBeyond& y) {
    return x.Abs < y.Abs || (x.Abs == y.Abs && x.Ordinal < y.Ordinal);
  });
  for (std::size_t i = 0, j = 0; i < fBeyond.size(); i = j) {
    const TFloat reach = fBeyond[i].Abs + Tolerance(fBeyond[i].Abs);
    int net = 0;
    for (j = i; j < fBeyond.size() && fBeyond[j].Abs <= reach; ++j) net += fBeyond[j].Sign;
    if (net != 0) {
      point = fBeyond[i].Point;
      distance = (net > 0 ? 1 : -1) * fBeyond[i].Abs;
      return true;
    }
  }
  return false;
}

void AddFaceHits(const TRayFrame& frame, const TTriangles& faces, TNearestCrossing& crossing, std::uint32_t& ordinal) {
  AddHitsOf(frame, faces, crossing, ordinal);
}

void AddFaceHits(const TRayFrame& frame, const TQuads& faces, TNearestCrossing& crossing, std::uint32_t& ordinal) {
  AddHitsOf(frame, faces, crossing, ordinal);
}

void AddFaceHits(const TRayFrame& frame, const TTriangleMatrix& triangles, const TQuadMatrix& quads,
                 TNearestCrossing& crossing) {
  std::uint32_t ordinal = 0;
  for (const TTriangles& set : triangles) AddHitsOf(frame, set, crossing, ordinal);
  for (const TQuads& set : quads) AddHitsOf(frame, set, crossing, ordinal);
}

bool PlaneHitAhead(const TVector& faceNormal, const TNormalPlane& plane, const TRay& r, TVector& point,
                   TFloat& distance) {
  return PlaneHitAheadGiven(faceNormal, plane, r, Dot(r.Direction, plane.Normal), point, distance);
}

TRayFrame::TRayFrame(const TRay& r) : Ray(r) {
  const TVector& d = r.Direction;
  // The axis of the largest component, the first of equal ones, chosen without branches: a ray's
  // direction is as good as random, and a mispredicted branch costs more than the arithmetic.
  const TFloat ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
  const bool xy = ax >= ay, xz = ax >= az, yz = ay >= az;
  kz = 2 - 2 * int(xy && xz) - int(!xy && yz);
  constexpr std::array<int, 3> next{1, 2, 0};
  kx = next[std::size_t(kz)];
  ky = next[std::size_t(kx)];
  sx = d[std::size_t(kx)] / d[std::size_t(kz)];
  sy = d[std::size_t(ky)] / d[std::size_t(kz)];
}

bool TRayFrame::PassesThrough(const TVector& a, const TVector& b, const TVector& c) const {
  const auto pa = Project(a), pb = Project(b);
  return ProjectedInside(EdgeSide(pa, pb), pa, pb, Project(c));
}

int TRayFrame::PassesThroughQuad(const TVector& v1, const TVector& v2, const TVector& v3, const TVector& v4) const {
  std::array<std::array<TFloat, 2>, 4> projected;
  return PassesThroughQuad(v1, v2, v3, v4, projected);
}

int TRayFrame::PassesThroughQuad(const TVector& v1, const TVector& v2, const TVector& v3, const TVector& v4,
                                 std::array<std::array<TFloat, 2>, 4>& p) const {
  return PassedQuadHalves(*this, v1, v2, v3, v4, p);
}

// ---------------------------------------------------------------------------------------------
// Triangle

TTriangle TTriangle::Create(const TVector& a, const TVector& b, const TVector& c, const TVector& normal) {
  TTriangle t;
  t.Vertex1 = a;
  t.Vertex2 = b;
  t.Vertex3 = c;
  t.Normal = normal;
  t.UpdateData();
  return t;
}

void TTriangle::UpdateData() { FArea = TriangleAreaAndPlane(Vertex1, Vertex2, Vertex3, Normal, FPlane, FFaceNormal); }

bool TTriangle::Intersection(const TRay& r, TVector& point, TFloat& distance, bool speedup) const {
  if (speedup) return Intersection(TRayFrame(r), point, distance);
  TVector p;
  TFloat d = 0;
  if (!(FArea > 0) || !PlaneHitAhead(FFaceNormal, FPlane, r, p, d) || !PointInside(p)) return false;
  point = p;
  distance = d;
  return true;
}

// A hit needs every test to pass and none has an effect, so the cheap edge test runs first and the
// plane only for faces the ray passes through.
bool TTriangle::Intersection(const TRayFrame& frame, TVector& point, TFloat& distance) const {
  if (!(FArea > 0)) return false;
  const TProjected p1 = frame.Project(Vertex1), p3 = frame.Project(Vertex3), p2 = frame.Project(Vertex2);
  return ProjectedInside(EdgeSide(p1, p3), p1, p3, p2) &&
         PassedFaceHit(frame, FFaceNormal, FPlane, {&Vertex1, &Vertex2, &Vertex3}, {&p1, &p2, &p3}, point, distance);
}

bool TTriangle::PointInside(const TVector& point) const {
  return AreaInside<3>(FArea, {&Vertex1, &Vertex2, &Vertex3}, point);
}

bool TTriangle::PointInsideFast(const TVector& point) const {
  if (FArea == 0) return false;
  return BarycentricInside(Vertex1, Vertex3, Vertex2, point);
}

// ---------------------------------------------------------------------------------------------
// Quad

TQuad TQuad::Create(const TVector& a, const TVector& b, const TVector& c, const TVector& d,
                    const TVector& normal) {
  TQuad q;
  q.Vertex1 = a;
  q.Vertex2 = b;
  q.Vertex3 = c;
  q.Vertex4 = d;
  q.Normal = normal;
  q.UpdateData();
  return q;
}

void TQuad::UpdateData() {
  const TFloat area123 = TriangleAreaAndPlane(Vertex1, Vertex2, Vertex3, Normal, FPlane, FFaceNormal);
  const TFloat area134 = TriangleAreaAndPlane(Vertex1, Vertex3, Vertex4, Normal, FPlane2, FFaceNormal2);
  FArea = area123 + area134;
  // A ray passes through both halves, seen along it, only where it runs between their planes, at
  // an angle to each below the angle between them. Planes less than 2.6° apart leave that to rays
  // the grazing test already takes (under 3.6°), so that a steeper ray passes one half alone.
  const TFloat n1 = std::sqrt(Dot(FPlane.Normal, FPlane.Normal)), n2 = std::sqrt(Dot(FPlane2.Normal, FPlane2.Normal));
  FNearlyFlat = area123 > 0 && area134 > 0 && Dot(FPlane.Normal, FPlane2.Normal) >= NearlyFlatCosine * n1 * n2 &&
                n1 > 0 && n2 > 0;
}

bool TQuad::Intersection(const TRay& r, TVector& point, TFloat& distance, bool speedup) const {
  if (speedup) return Intersection(TRayFrame(r), point, distance);
  // Each half on its own plane, the area test of the half deciding; the nearer of two hits, as a
  // strongly warped quad seen edge-on can show both.
  bool hit = false;
  const auto half = [&](const TVector& faceNormal, const TNormalPlane& plane, const TVector& a, const TVector& b,
                        const TVector& c) {
    TVector p;
    TFloat d = 0;
    const TFloat area = TriangleArea(a, b, c);
    if (!(area > 0) || !PlaneHitAhead(faceNormal, plane, r, p, d)) return;
    if (!AreaInside<3>(area, {&a, &b, &c}, p) || (hit && !(std::fabs(d) < std::fabs(distance)))) return;
    hit = true;
    point = p;
    distance = d;
  };
  half(FFaceNormal, FPlane, Vertex1, Vertex2, Vertex3);
  half(FFaceNormal2, FPlane2, Vertex1, Vertex3, Vertex4);
  return hit;
}

bool TQuad::Intersection(const TRayFrame& frame, TVector& point, TFloat& distance) const {
  bool hit = false;
  QuadHits(*this, frame, [&](const TVector& p, TFloat d) {
    if (hit && !(std::fabs(d) < std::fabs(distance))) return;
    hit = true;
    point = p;
    distance = d;
  });
  return hit;
}

int TQuad::Intersections(const TRayFrame& frame, std::array<TVector, 2>& points,
                         std::array<TFloat, 2>& distances) const {
  int n = 0;
  QuadHits(*this, frame, [&](const TVector& p, TFloat d) {
    points[std::size_t(n)] = p;
    distances[std::size_t(n)] = d;
    ++n;
  });
  return n;
}

void AddFaceHits(const TRayFrame& frame, const TQuad& face, TNearestCrossing& crossing, std::uint32_t ordinal) {
  QuadHits(face, frame, [&](const TVector& p, TFloat d) { crossing.Add(p, d, ordinal); });
}

bool TQuad::PointInside(const TVector& point) const {
  return AreaInside<4>(FArea, {&Vertex1, &Vertex2, &Vertex3, &Vertex4}, point);
}

bool TQuad::PointInsideFast(const TVector& point) const {
  if (FArea == 0) return false;
  return BarycentricInside(Vertex1, Vertex3, Vertex4, point) || BarycentricInside(Vertex1, Vertex3, Vertex2, point);
}

// ---------------------------------------------------------------------------------------------
// Ray tracer

TTriangles TRayTracer::CreateTriangles(const TIntMatrix& elems, const TVectorArray& nodes,
                                       const TVectorArray& normals) {
  return CreateTriangles(elems, nodes, normals, {});
}

TTriangles TRayTracer::CreateTriangles(const TIntMatrix& elems, const TVectorArray& nodes, const TVectorArray& normals,
                                       const std::vector<bool>& noArea) {
  // Each face is made once, in its place: a large mesh's faces cost most in the memory they first
  // fill. The row of an element that covers nothing is not read.
  TTriangles result;
  ReserveLarge(result, elems.size());
  for (std::size_t i = 0; i < elems.size(); ++i) {
    TTriangle& t = result.emplace_back();
    if ((i < noArea.size() && noArea[i]) || i >= normals.size()) continue;
    const TVector* a = NodeOf(elems[i], 0, nodes);
    const TVector* b = NodeOf(elems[i], 1, nodes);
    const TVector* c = NodeOf(elems[i], 2, nodes);
    if (!a || !b || !c) continue;
    t.Vertex1 = *a;
    t.Vertex2 = *b;
    t.Vertex3 = *c;
    t.Normal = normals[i];
    t.UpdateData();
  }
  return result;
}

TQuads TRayTracer::CreateQuads(const TIntMatrix& elems, const TVectorArray& nodes, const TVectorArray& normals) {
  return CreateQuads(elems, nodes, normals, {});
}

TQuads TRayTracer::CreateQuads(const TIntMatrix& elems, const TVectorArray& nodes, const TVectorArray& normals,
                               const std::vector<bool>& noArea) {
  // As CreateTriangles makes its faces.
  TQuads result;
  ReserveLarge(result, elems.size());
  for (std::size_t i = 0; i < elems.size(); ++i) {
    TQuad& q = result.emplace_back();
    if ((i < noArea.size() && noArea[i]) || i >= normals.size()) continue;
    const TVector* a = NodeOf(elems[i], 0, nodes);
    const TVector* b = NodeOf(elems[i], 1, nodes);
    const TVector* c = NodeOf(elems[i], 2, nodes);
    const TVector* d = NodeOf(elems[i], 3, nodes);
    if (!a || !b || !c || !d) continue;
    q.Vertex1 = *a;
    q.Vertex2 = *b;
    q.Vertex3 = *c;
    q.Vertex4 = *d;
    q.Normal = normals[i];
    q.UpdateData();
  }
  return result;
}

TAABBQuads TRayTracer::CreateAABBQuads(const TBoundingBox& aabb) {
  const TFloat x0 = aabb.Min[0], y0 = aabb.Min[1], z0 = aabb.Min[2];
  const TFloat x1 = aabb.Max[0], y1 = aabb.Max[1], z1 = aabb.Max[2];
  return {
      TQuad::Create({x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, {-1, 0, 0}),
      TQuad::Create({x1, y1, z1}, {x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {1, 0, 0}),
      TQuad::Create({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0}),
      TQuad::Create({x1, y1, z1}, {x0, y1, z1}, {x0, y1, z0}, {x1, y1, z0}, {0, 1, 0}),
      TQuad::Create({x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {0, 0, -1}),
      TQuad::Create({x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, {x1, y0, z1}, {0, 0, 1}),
  };
}

bool TRayTracer::Intersection(const TRay& r, const TAABBQuads& target, TVector& point, TFloat& distance) {
  return NearestHit(r, target, point, distance);
}

bool TRayTracer::Intersection(const TRay& r, const TBoundingBox& target, TVector& point, TFloat& distance) {
  return NearestHit(r, CreateAABBQuads(target), point, distance);
}

bool TRayTracer::Intersection(const TRay& r, const TTriangles& target, TVector& point, TFloat& distance) {
  return NearestHit(r, target, point, distance);
}

bool TRayTracer::Intersection(const TRay& r, const TQuads& target, TVector& point, TFloat& distance) {
  return NearestHit(r, target, point, distance);
}

}  // namespace veltra
