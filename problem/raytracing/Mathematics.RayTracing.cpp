#include "Mathematics.RayTracing.h"

#include <algorithm>
#include <cmath>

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
inline int ExactCrossSign(TFloat px, TFloat py, TFloat qx, TFloat qy) {
  const TFloat p = px * qy, q = py * qx;
  const TFloat w = p - q;
  if (std::fabs(w) > 1e-14 * (std::fabs(p) + std::fabs(q))) return w > 0 ? 1 : -1;
  return ExpansionCrossSign(px, py, qx, qy);
}

// The side of the projected edge pq on which the ray passes, exactly. A ray exactly on the edge
// counts as moved by (ε, ε²) in the projected plane, which adds ε·(py − qy) − ε²·(px − qx). The
// sign flips exactly with the edge's direction, so the faces sharing an edge always disagree.
inline int EdgeSide(const std::array<TFloat, 2>& p, const std::array<TFloat, 2>& q) {
  int side = ExactCrossSign(p[0], p[1], q[0], q[1]);
  if (side == 0) side = SignOf(p[1] - q[1]);
  if (side == 0) side = SignOf(q[0] - p[0]);
  return side;
}

// The triangle abc given the side s1 of its edge ab; the test stops at the first edge on the
// other side.
inline bool ProjectedInside(int s1, const std::array<TFloat, 2>& a, const std::array<TFloat, 2>& b,
                            const std::array<TFloat, 2>& c) {
  const int s2 = EdgeSide(b, c);
  if (s1 * s2 < 0) return false;
  const int s3 = EdgeSide(c, a);
  const bool nonNegative = s1 >= 0 && s2 >= 0 && s3 >= 0;
  const bool nonPositive = s1 <= 0 && s2 <= 0 && s3 <= 0;
  return (nonNegative || nonPositive) && (s1 != 0 || s2 != 0 || s3 != 0);
}

// The area of the triangle abc, with the plane through it turned to the side of the element
// normal; a triangle without area keeps the all-zero plane that marks it. Area and plane come from
// one cross product, so a triangle with area always has a plane.
TFloat TriangleAreaAndPlane(const TVector& a, const TVector& b, const TVector& c, const TVector& normal,
                            TNormalPlane& plane, TVector& faceNormal) {
  const TFloat area = TriangleArea(a, b, c);
  plane = TNormalPlane{};
  if (area > 0) PlaneByThreePoints(a, b, c, plane);
  faceNormal = OrientedFaceNormal(plane, normal);
  return area;
}

// ScalarProduct, in its order of operations, where the compiler can see it: the plane hit runs
// for nearly every query.
inline TFloat Dot(const TVector& a, const TVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The plane hit of a face the ray passes through; on False, point and distance keep their values.
inline bool FacePlaneHit(const TVector& faceNormal, const TNormalPlane& plane, const TRay& r, TVector& point,
                         TFloat& distance) {
  TVector p;
  TFloat d = 0;
  if (!PlaneHitAhead(faceNormal, plane, r, p, d)) return false;
  point = p;
  distance = d;
  return true;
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
  TVector p;
  TFloat d = 0;
  for (const auto& face : faces) {
    if (face.Intersection(frame, p, d)) crossing.Add(p, d, ordinal);
    ++ordinal;
  }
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

TNearestCrossing::TNearestCrossing(const TRay& r, TFloat floor)
    : fScale(std::max({std::fabs(r.Origin[0]), std::fabs(r.Origin[1]), std::fabs(r.Origin[2])})), fFloor(floor) {}

void TNearestCrossing::Add(const TVector& point, TFloat distance, std::uint32_t ordinal) {
  const TFloat a = std::fabs(distance);
  if (!(a > fFloor)) return;
  const int sign = distance > 0 ? 1 : -1;
  if (!fHit || a < fBestAbs || (a == fBestAbs && ordinal < fBestOrdinal)) {
    fHit = true;
    fBestPoint = point;
    fBestAbs = a;
    fBestSign = sign;
    fBestOrdinal = ordinal;
  }
  const TFloat reach = fBestAbs + Tolerance(fBestAbs);
  if (!(a <= reach)) return;
  if (fNearCount == fNear.size()) {
    // Make room: hits that a nearer one has since put out of reach no longer count.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < fNearCount; ++i)
      if (fNear[i].Abs <= reach) fNear[kept++] = fNear[i];
    fNearCount = kept;
    std::erase_if(fMoreNear, [&](const TNear& n) { return !(n.Abs <= reach); });
    if (fNearCount == fNear.size()) {
      fMoreNear.push_back({a, sign});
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

bool TNearestCrossing::Result(TVector& point, TFloat& distance) const {
  if (!fHit) return false;
  const int net = Net();
  if (net == 0) return false;
  point = fBestPoint;
  distance = (net > 0 ? 1 : -1) * fBestAbs;
  return true;
}

void AddFaceHits(const TRayFrame& frame, const TTriangles& faces, TNearestCrossing& crossing, std::uint32_t& ordinal) {
  AddHitsOf(frame, faces, crossing, ordinal);
}

void AddFaceHits(const TRayFrame& frame, const TQuads& faces, TNearestCrossing& crossing, std::uint32_t& ordinal) {
  AddHitsOf(frame, faces, crossing, ordinal);
}

// The steps are those of LinePlaneIntersection and VectorNorm, operation for operation, so the
// point and distance are the same to the last bit.
bool PlaneHitAhead(const TVector& faceNormal, const TNormalPlane& plane, const TRay& r, TVector& point,
                   TFloat& distance) {
  const TVector& o = r.Origin;
  const TVector& d = r.Direction;
  const TFloat c = Dot(d, faceNormal);
  // Written as a rejection so that a NaN direction or normal never hits.
  if (!(std::fabs(c) >= 1e-14)) return false;
  const TFloat a = Dot(d, plane.Normal);
  if (a == 0) return false;
  const TFloat t = -(Dot(o, plane.Normal) - plane.Distance) / a;
  const TVector p{o[0] + d[0] * t, o[1] + d[1] * t, o[2] + d[2] * t};
  const TVector v{p[0] - o[0], p[1] - o[1], p[2] - o[2]};
  if (!(Dot(d, v) > 0)) return false;
  point = p;
  distance = (c > 0 ? -1 : 1) * std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return true;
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
  // The diagonal is an edge shared by the two halves, so a ray through it counts for exactly one.
  const auto p1 = Project(v1), p3 = Project(v3);
  const int diagonal = EdgeSide(p1, p3);
  if (ProjectedInside(diagonal, p1, p3, Project(v4))) return QuadHalf134;
  if (ProjectedInside(diagonal, p1, p3, Project(v2))) return QuadHalf123;
  return 0;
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
  return FArea > 0 && frame.PassesThrough(Vertex1, Vertex3, Vertex2) &&
         FacePlaneHit(FFaceNormal, FPlane, frame.Ray, point, distance);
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
  FArea = TriangleAreaAndPlane(Vertex1, Vertex2, Vertex3, Normal, FPlane, FFaceNormal) +
          TriangleAreaAndPlane(Vertex1, Vertex3, Vertex4, Normal, FPlane2, FFaceNormal2);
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
  half(FFaceNormal2, FPlane2, Vertex1, Vertex3, Vertex4);
  half(FFaceNormal, FPlane, Vertex1, Vertex2, Vertex3);
  return hit;
}

// The same split along V1V3 as the barycentric test; the half the ray passes through is hit on
// its own plane.
bool TQuad::Intersection(const TRayFrame& frame, TVector& point, TFloat& distance) const {
  if (!(FArea > 0)) return false;
  switch (frame.PassesThroughQuad(Vertex1, Vertex2, Vertex3, Vertex4)) {
    case TRayFrame::QuadHalf134:
      return FacePlaneHit(FFaceNormal2, FPlane2, frame.Ray, point, distance);
    case TRayFrame::QuadHalf123:
      return FacePlaneHit(FFaceNormal, FPlane, frame.Ray, point, distance);
    default:
      return false;
  }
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
  TTriangles result(elems.size());
  for (std::size_t i = 0; i < elems.size(); ++i) {
    const TVector* a = NodeOf(elems[i], 0, nodes);
    const TVector* b = NodeOf(elems[i], 1, nodes);
    const TVector* c = NodeOf(elems[i], 2, nodes);
    if (a && b && c && i < normals.size()) result[i] = TTriangle::Create(*a, *b, *c, normals[i]);
  }
  return result;
}

TQuads TRayTracer::CreateQuads(const TIntMatrix& elems, const TVectorArray& nodes, const TVectorArray& normals) {
  TQuads result(elems.size());
  for (std::size_t i = 0; i < elems.size(); ++i) {
    const TVector* a = NodeOf(elems[i], 0, nodes);
    const TVector* b = NodeOf(elems[i], 1, nodes);
    const TVector* c = NodeOf(elems[i], 2, nodes);
    const TVector* d = NodeOf(elems[i], 3, nodes);
    if (a && b && c && d && i < normals.size()) result[i] = TQuad::Create(*a, *b, *c, *d, normals[i]);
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
