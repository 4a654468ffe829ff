#pragma once
// Rays against flat mesh faces: triangles, quadrangles and the six faces of an axis-aligned box.
//
// Every hit reports its point and a signed distance: the length from the ray's origin to the hit
// point, positive when the ray meets the face from its front and negative when it meets it from
// behind. The front is told by FFaceNormal: the flat face's own normal (that of FPlane), turned to
// the side of the caller's Normal. The vertex order cannot tell the front, as a mesh's element
// normals may point the other way; and the element normal cannot tell the side of the crossing, as
// it may be the curved surface's normal, which near tangent lies on the other side of the ray than
// the flat face does. An FArea of 0 marks a degenerate face that nothing hits.
//
// A quad is two triangles split along its diagonal V1V3, each hit on its own plane: FPlane through
// V1 V2 V3 and FPlane2 through V1 V3 V4. A quad of a mesh need not be flat (its fourth corner off
// the plane of the first three), and a pole, an apex or an axis squeezes quads into triangles with
// two equal corners, where one half has no area and no plane; the other half is still hit. A quad
// folded over its diagonal can be crossed through both halves; it is met as its two halves would
// be met as two triangles (the nearer hit for one face, both hits among many).
//
// Edges shared by faces. The barycentric test of a single face (PointInsideFast) leaves the edge
// opposite its first corner outside, so a ray aimed exactly at a shared edge or vertex of a closed
// mesh could slip between two faces. A ray hit therefore decides by the side of each edge the ray
// passes on, seen along the ray: every vertex is projected the same way for every face that holds
// it, the side is computed exactly, and a ray exactly on an edge counts as moved by a fixed
// infinitesimal offset. So a ray through a shared edge or vertex counts for exactly one of the
// faces around it.
//
// Where a face meets the ray, the hit point and distance are those of the face's plane, except at a
// corner or an edge of a face the ray meets at a grazing angle (its direction less than about 3.6°
// from the face's plane), where a plane hit's distance is uncertain by far more than the
// coincidence tolerance of TNearestCrossing: a ray that passes within a relative 2e-15 of such a
// face's corner (seen along the ray) is hit at that corner, and one that passes as near an edge is
// hit at the edge's point it passes, computed from the edge's two ends in a fixed order, provided
// that point lies along the ray within what the face's own point could be off by at that angle, by
// the rounding of its corners' offsets from the ray's origin (or within the coincidence tolerance):
// far from the origin, a face entered right ahead is not met at the far edge it is seen to pass.
// So every grazed face around a corner or an edge that the ray passes through within rounding
// reports one same point there, to the last bit, and the other faces there report points within
// the coincidence tolerance of it: their signs are netted as one point, and a ray that only
// touches the surface there is not told it enters. A ray that passes
// beside the corner by more than that meets the face where its plane says, however flat.
// Whether a grazed face is met ahead of the ray's origin at all is told by the side of the face's
// plane the origin lies on, in extended precision: a ray that starts nearer the plane than the
// rounding of a plane hit (within some 1e-13 of the coordinates, at a very flat angle) is not met
// by a face whose plane lies behind it or through its origin.
//
// Faces on the same three corners (a sheet met from both sides, listed in any order) have the same
// plane to the last bit, so that they meet any ray at one point and cancel there. Only sheets whose
// two sides are split alike are recognised so: quads of the two sides split along different
// diagonals are different triangles, whose planes agree only to rounding, and a ray grazing such a
// sheet far from the origin can meet one side a hair before the other. The meshes the program makes
// never give such a pair: a face between two solids is one mesh, taken turned by one of them.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "BaseTypes.h"
#include "LargeBuffers.h"
#include "PlanesLinesBoxes.h"

namespace veltra {

struct TRay {
  TVector Origin = ZeroVector;
  TVector Direction = ZeroVector;

  static TRay Create(const TVector& o, const TVector& d) { return TRay{o, d}; }
};

// Whether every coordinate is finite. The shortcuts of ray tracing (bounding boxes, clipping a ray
// to a box) hold only for finite rays and corners; the rest is left to the exact face tests.
inline bool AllFinite(const TVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// A ray seen along itself: a vertex moved by −Origin and sheared so that the ray becomes the
// origin of a plane. Made once per ray for the many faces of one query.
struct TRayFrame {
  TRay Ray;
  int kx = 0, ky = 1, kz = 2;
  TFloat sx = 0, sy = 0;

  explicit TRayFrame(const TRay& r);
  [[gnu::always_inline]] std::array<TFloat, 2> Project(const TVector& v) const {
    const TFloat x = v[std::size_t(kx)] - Ray.Origin[std::size_t(kx)];
    const TFloat y = v[std::size_t(ky)] - Ray.Origin[std::size_t(ky)];
    const TFloat z = v[std::size_t(kz)] - Ray.Origin[std::size_t(kz)];
    return {x - sx * z, y - sy * z};
  }
  // Whether the ray passes through the triangle by the shared-edge rule (the face test of a hit,
  // before its plane is asked).
  bool PassesThrough(const TVector& a, const TVector& b, const TVector& c) const;
  // The same for the quad split along V1V3: the halves it passes through, as the bits QuadHalf134
  // for (V1, V3, V4) and QuadHalf123 for (V1, V3, V2); both where the quad is folded over its
  // diagonal, seen along the ray. A half without area is never passed.
  static constexpr int QuadHalf134 = 1, QuadHalf123 = 2;
  int PassesThroughQuad(const TVector& v1, const TVector& v2, const TVector& v3, const TVector& v4) const;
  // The same, with the corners as Project gives them, in the order V1, V2, V3, V4.
  int PassesThroughQuad(const TVector& v1, const TVector& v2, const TVector& v3, const TVector& v4,
                        std::array<std::array<TFloat, 2>, 4>& projected) const;
};

struct TTriangle {
  TFloat FArea = 0;
  TNormalPlane FPlane;
  TVector FFaceNormal = ZeroVector;
  TVector Vertex1 = ZeroVector, Vertex2 = ZeroVector, Vertex3 = ZeroVector;
  TVector Normal = ZeroVector;

  static TTriangle Create(const TVector& a, const TVector& b, const TVector& c, const TVector& normal);
  void UpdateData();
  // On False, point and distance keep their values. speedup chooses the ray-side edge test over
  // the area test of the hit point.
  bool Intersection(const TRay& r, TVector& point, TFloat& distance, bool speedup = true) const;
  // The fast path for a ray already framed.
  bool Intersection(const TRayFrame& frame, TVector& point, TFloat& distance) const;
  // Area test of a point of the face's plane.
  bool PointInside(const TVector& point) const;
  // Barycentric test; the edge V2V3 (with its ends) is outside, the edges from V1 inside.
  bool PointInsideFast(const TVector& point) const;
};

struct TQuad {
  TFloat FArea = 0;
  TNormalPlane FPlane;  // of the half V1 V2 V3; all zero where that half has no area
  TVector FFaceNormal = ZeroVector;
  TNormalPlane FPlane2;  // of the half V1 V3 V4, likewise
  TVector FFaceNormal2 = ZeroVector;
  TVector Vertex1 = ZeroVector, Vertex2 = ZeroVector, Vertex3 = ZeroVector, Vertex4 = ZeroVector;
  TVector Normal = ZeroVector;
  // Both halves have area and their planes lie within about 2.6° of each other: a ray met at a steep
  // angle passes through one half only, and which one the edge test of that half decides.
  bool FNearlyFlat = false;

  static TQuad Create(const TVector& a, const TVector& b, const TVector& c, const TVector& d,
                      const TVector& normal);
  void UpdateData();
  // The nearer hit of the two halves; of equally near ones, that of V1 V2 V3.
  bool Intersection(const TRay& r, TVector& point, TFloat& distance, bool speedup = true) const;
  bool Intersection(const TRayFrame& frame, TVector& point, TFloat& distance) const;
  // The hits of both halves, V1 V2 V3 first; their number.
  int Intersections(const TRayFrame& frame, std::array<TVector, 2>& points, std::array<TFloat, 2>& distances) const;
  bool PointInside(const TVector& point) const;
  // The quad split along V1V3: inside (V1, V3, V4), else inside (V1, V3, V2).
  bool PointInsideFast(const TVector& point) const;
};

// The second half of a face's fast hit, for a ray already known to pass through a face of area:
// the hit of the face's plane strictly ahead, signed by the face's FFaceNormal.
bool PlaneHitAhead(const TVector& faceNormal, const TNormalPlane& plane, const TRay& r, TVector& point,
                   TFloat& distance);

// The flat normal of a plane turned to the side of the element normal; the element normal itself
// where it tells no side (zero, or in the plane).
TVector OrientedFaceNormal(const TNormalPlane& plane, const TVector& normal);

// The nearest crossing among the hits of many faces, the same whatever order they come in. Faces
// that meet where the ray passes (an edge or a vertex) report one point, up to the last bits of
// their planes; there the ray crosses the surface as the net of their signs (entering +1, leaving
// -1) says, not as the face that came out a hair nearer does: at a saddle vertex three faces can
// report the point, two of one sign, and any number of faces can meet there. A net of 0 is a ray
// that only touches the surface (at the rim of a hole, on the wall of a cavity): no crossing;
// NearestCrossing then looks beyond. Among equally near hits the lowest ordinal is the nearest.
//
// Looking beyond is one more sweep (Beyond): it keeps every hit farther than the touch, and Result
// walks their points in order to the first that is crossed. So a ray past any number of touches
// costs two sweeps over the faces, never one per touch.
class TNearestCrossing {
 public:
  // The two-argument max in the order of the list form, which the compiler keeps in registers.
  explicit TNearestCrossing(const TRay& r)
      : fScale(std::max(std::max(std::fabs(r.Origin[0]), std::fabs(r.Origin[1])), std::fabs(r.Origin[2]))) {}
  // The sweep past a touch: hits no farther than floor do not count.
  static TNearestCrossing Beyond(const TRay& r, TFloat floor);
  void Add(const TVector& point, TFloat distance, std::uint32_t ordinal);
  // Forgets every hit added, for a pass that starts over.
  void Restart() {
    fHit = false;
    fNearCount = 0;
    fMoreNear.clear();
    fMoreKept = 0;
    fBeyond.clear();
    ++fChanges;
  }
  // Whether this is the sweep past a touch, which needs every hit beyond Floor() (a walk over the
  // faces may then leave out only what ends before the floor) and never has a nearest hit.
  bool Sweeping() const { return fSweeping; }
  TFloat Floor() const { return fFloor; }
  bool Hit() const { return fHit; }
  // Counts every change of the nearest hit, and the moment the hits at one point become a crowd.
  std::uint32_t Changes() const { return fChanges; }
  // Whether more than CrowdSize hits lie at the nearest point: a ray aimed at a node that a great
  // many faces share, where a walk over a face index meets every face and costs more than a pass.
  static constexpr std::size_t CrowdSize = 256;
  bool Crowded() const { return fMoreNear.size() > CrowdSize; }
  // |distance| of the nearest hit so far.
  TFloat NearestAbs() const { return fBestAbs; }
  // Whether the hits at the nearest point cancel.
  bool Touch() const { return fHit && Net() == 0; }
  // The net of the signs at the nearest point (0 without a hit), and the crossing it gives there.
  int NetAtNearest() const { return fHit ? Net() : 0; }
  bool CrossedAt(int net, TVector& point, TFloat& distance) const {
    point = fBestPoint;
    distance = (net > 0 ? 1 : -1) * fBestAbs;
    return true;
  }
  // The farthest |distance| that belongs to the nearest point.
  TFloat Reach() const { return fBestAbs + Tolerance(fBestAbs); }
  // False, with point and distance unchanged, without a hit or at a touch; for the sweep past a
  // touch, the first point beyond it that is crossed, or False.
  bool Result(TVector& point, TFloat& distance);

 private:
  TFloat Tolerance(TFloat nearest) const { return 1e-12 * (nearest + fScale); }
  int Net() const;
  bool FirstCrossedBeyond(TVector& point, TFloat& distance);
  struct TNear {
    TFloat Abs;
    int Sign;
  };
  struct TBeyond {
    TFloat Abs;
    int Sign;
    std::uint32_t Ordinal;
    TVector Point;
  };
  TFloat fScale = 0;  // the size of the ray's origin
  TFloat fFloor = -1;
  bool fSweeping = false;
  bool fHit = false;
  TVector fBestPoint = ZeroVector;
  TFloat fBestAbs = 0;
  int fBestSign = 0;
  std::uint32_t fBestOrdinal = 0;
  std::uint32_t fChanges = 0;
  // The hits within the tolerance of the nearest when added; rarely more than a handful, which
  // the array holds without an allocation a query.
  std::array<TNear, 16> fNear;
  std::size_t fNearCount = 0;
  // Past the array; out-of-reach hits are dropped from it only once it has doubled since, so that
  // any number of hits at one point costs a constant time each.
  std::vector<TNear> fMoreNear;
  std::size_t fMoreKept = 0;
  std::vector<TBeyond> fBeyond;  // the sweep past a touch
};

// The nearest crossing of the hits that pass(TNearestCrossing&) adds. Where the nearest hits are a
// touch, pass runs once more for every hit beyond them, which are walked in order. On False, point
// and distance keep their values.
template <class Pass>
bool NearestCrossing(const TRay& r, Pass&& pass, TVector& point, TFloat& distance) {
  TNearestCrossing nearest(r);
  pass(nearest);
  if (!nearest.Hit()) return false;
  // The net is counted once: nearly every query ends at its nearest point.
  const int net = nearest.NetAtNearest();
  if (net != 0) return nearest.CrossedAt(net, point, distance);
  TNearestCrossing beyond = TNearestCrossing::Beyond(r, nearest.Reach());
  pass(beyond);
  return beyond.Result(point, distance);
}


// The operator "point in face": the barycentric test.
inline bool In(const TVector& point, const TTriangle& triangle) { return triangle.PointInsideFast(point); }
inline bool In(const TVector& point, const TQuad& quad) { return quad.PointInsideFast(point); }

// A large mesh's faces fill tens of megabytes once: in large pages, where the system gives them.
using TTriangles = TLargeVector<TTriangle>;
using TQuads = TLargeVector<TQuad>;
using TAABBQuads = std::array<TQuad, 6>;
using TAABBS = std::vector<TBoundingBox>;
using TTriangleMatrix = std::vector<TTriangles>;
using TQuadMatrix = std::vector<TQuads>;

// Adds the hits of one face (a quad: of both halves, V1 V2 V3 first) under its ordinal.
inline void AddFaceHits(const TRayFrame& frame, const TTriangle& face, TNearestCrossing& crossing,
                        std::uint32_t ordinal) {
  TVector p;
  TFloat d = 0;
  if (face.Intersection(frame, p, d)) crossing.Add(p, d, ordinal);
}
void AddFaceHits(const TRayFrame& frame, const TQuad& face, TNearestCrossing& crossing, std::uint32_t ordinal);
// Adds the hits of the faces, in their order, numbered on from ordinal.
void AddFaceHits(const TRayFrame& frame, const TTriangles& faces, TNearestCrossing& crossing,
                 std::uint32_t& ordinal);
void AddFaceHits(const TRayFrame& frame, const TQuads& faces, TNearestCrossing& crossing,
                 std::uint32_t& ordinal);
// Adds the hits of every face of the sets, the triangle sets first, numbered from 0 in that order.
void AddFaceHits(const TRayFrame& frame, const TTriangleMatrix& triangles, const TQuadMatrix& quads,
                 TNearestCrossing& crossing);

class TRayTracer {
 public:
  // Row i of elems gives the node numbers of face i, which takes normals[i]. A row with too few
  // node numbers, or a number outside nodes, or a missing normal gives a degenerate face (nothing
  // hits it) so that the face numbering stays that of the elements.
  static TTriangles CreateTriangles(const TIntMatrix& elems, const TVectorArray& nodes,
                                    const TVectorArray& normals);
  static TQuads CreateQuads(const TIntMatrix& elems, const TVectorArray& nodes, const TVectorArray& normals);
  // The same, face e degenerate where noArea[e] (an element that covers nothing).
  static TTriangles CreateTriangles(const TIntMatrix& elems, const TVectorArray& nodes, const TVectorArray& normals,
                                    const std::vector<bool>& noArea);
  static TQuads CreateQuads(const TIntMatrix& elems, const TVectorArray& nodes, const TVectorArray& normals,
                            const std::vector<bool>& noArea);
  // The six faces of the box with outward normals: x = min, x = max, y = min, y = max, z = min, z = max.
  static TAABBQuads CreateAABBQuads(const TBoundingBox& aabb);

  // The nearest crossing among the faces (TNearestCrossing, the faces numbered in their order). On
  // False, point and distance keep their values.
  static bool Intersection(const TRay& r, const TAABBQuads& target, TVector& point, TFloat& distance);
  static bool Intersection(const TRay& r, const TBoundingBox& target, TVector& point, TFloat& distance);
  static bool Intersection(const TRay& r, const TTriangles& target, TVector& point, TFloat& distance);
  static bool Intersection(const TRay& r, const TQuads& target, TVector& point, TFloat& distance);
};

}  // namespace veltra
