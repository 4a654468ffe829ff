// Rays that meet a face at a grazing angle, from 1e-2 down to 1e-12 rad, against meshes of curved
// bodies and against sheets and boxes: the face index, the pass over every face and a reference
// that meets each quad as its two triangles in long double must agree.

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "Boundary.Boundaries.h"
#include "Mathematics.FaceIndex.h"
#include "Mathematics.RayTracing.h"
#include "RayTracingTestSupport.h"

namespace veltra::testing {
namespace {

using TBoundaryPtr = std::unique_ptr<TRayTracingBoundary, void (*)(TObject*)>;
using TLong = long double;
using TLongVector = std::array<TLong, 3>;

TBoundaryPtr GrazingBoundary(const TBoundaryArray& sets) {
  return TBoundaryPtr(NewBoundary<TRayTracingBoundary>(sets), Free);
}

TFloat GrazingLargest(const TVector& v) { return std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])}); }
TLongVector ToLong(const TVector& v) { return {v[0], v[1], v[2]}; }
TLongVector LongMinus(const TLongVector& a, const TLongVector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
TLong LongDot(const TLongVector& a, const TLongVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
TLongVector LongCross(const TLongVector& a, const TLongVector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The reference: every quad as its two triangles V1 V2 V3 and V1 V3 V4, every triangle met in long
// double (the ray passes it when it lies on one side of all three edges, seen along the ray; its
// plane hit strictly ahead), signed by the element normal. Hits whose distances lie within the
// coincidence tolerance of one another are one point, crossed as the net of their signs.
class TLongDoubleReference {
 public:
  TLongDoubleReference(const TTestMesh& mesh, TSurfaceMeshUnit unit) {
    for (std::size_t i = 0; i < mesh.Elems.size(); ++i) {
      const TIntArray& e = mesh.Elems[i];
      const auto node = [&](std::size_t k) { return ToLong(mesh.Nodes[std::size_t(e[k])]); };
      AddTriangle(node(0), node(1), node(2), ToLong(mesh.Normals[i]));
      if (unit == smuQuad) AddTriangle(node(0), node(2), node(3), ToLong(mesh.Normals[i]));
    }
  }

  struct THit {
    TLong Abs;
    int Sign;
    TLong Cosine;  // of the angle the ray meets the face at
    TLong Size;    // the face's longest edge
  };

  // Every hit, nearest first.
  std::vector<THit> Hits(const TRay& r) const {
    const TLongVector o = ToLong(r.Origin), d = ToLong(r.Direction);
    const TLong length = std::sqrt(LongDot(d, d));
    const TLong ox = o[0], oy = o[1], oz = o[2], dx = d[0] / length, dy = d[1] / length, dz = d[2] / length;
    std::vector<THit> hits;
    for (const TTriangle& t : fTriangles) {
      // The line of the ray passes the triangle's ball (the centroid's distance from it, squared, as
      // the centroid's squared distance less that along the line) or it misses the triangle: plain
      // arithmetic, as this runs for every triangle and every ray.
      const TLong wx = t.X - ox, wy = t.Y - oy, wz = t.Z - oz;
      const TLong w = wx * dx + wy * dy + wz * dz;
      if (wx * wx + wy * wy + wz * wz - w * w > t.Reach2) continue;
      const TLongVector& n = t.N;
      const TLong den = LongDot(n, d);
      if (den == 0) continue;
      const TLong along = LongDot(n, LongMinus(t.A, o)) / den;
      if (!(along > 0)) continue;
      const TLongVector a = LongMinus(t.A, o), b = LongMinus(t.B, o), c = LongMinus(t.C, o);
      const TLong s1 = LongDot(LongCross(a, b), d), s2 = LongDot(LongCross(b, c), d), s3 = LongDot(LongCross(c, a), d);
      if (!((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0))) continue;
      const TLong turn = LongDot(n, t.Normal) >= 0 ? 1 : -1;
      const TLong size = std::max({std::sqrt(LongDot(LongMinus(t.B, t.A), LongMinus(t.B, t.A))),
                                   std::sqrt(LongDot(LongMinus(t.C, t.B), LongMinus(t.C, t.B))),
                                   std::sqrt(LongDot(LongMinus(t.A, t.C), LongMinus(t.A, t.C)))});
      hits.push_back({along * length, turn * den > 0 ? -1 : 1, std::fabs(den) / (std::sqrt(LongDot(n, n)) * length), size});
    }
    std::sort(hits.begin(), hits.end(), [](const THit& x, const THit& y) { return x.Abs < y.Abs; });
    return hits;
  }

 private:
  struct TTriangle {
    TLongVector A, B, C, Normal;
    TLongVector N;     // (B − A) × (C − A)
    TLong X, Y, Z;     // the centroid
    TLong Reach2;      // the square of a distance from the centroid beyond which no point of the triangle lies
  };
  void AddTriangle(const TLongVector& a, const TLongVector& b, const TLongVector& c, const TLongVector& normal) {
    TTriangle t{a, b, c, normal, LongCross(LongMinus(b, a), LongMinus(c, a)), (a[0] + b[0] + c[0]) / 3,
                (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3, 0};
    const TLongVector centroid{t.X, t.Y, t.Z};
    TLong radius = 0;
    for (const TLongVector* v : {&a, &b, &c})
      radius = std::max(radius, std::sqrt(LongDot(LongMinus(*v, centroid), LongMinus(*v, centroid))));
    // Wider by far more than the rounding of the sidedness tests of Hits (which may pass a ray that
    // misses an edge by that rounding) and of the distance above, however far off the mesh lies.
    const TLong scale = std::max({std::fabs(t.X), std::fabs(t.Y), std::fabs(t.Z)}) + radius;
    const TLong reach = radius * (1 + 1e-6L) + 1e-9L * scale;
    t.Reach2 = reach * reach;
    fTriangles.push_back(t);
  }
  std::vector<TTriangle> fTriangles;
};

// A ray that grazes a face, with the angle it meets that face at.
struct TGrazingRay {
  TRay Ray;
  TFloat Angle;
};

// Rays that meet a random face (a quad's half) of the mesh at the given angle, from either side:
// through a point near one of its corners, near one of its edges or inside it, displaced from the
// corner or edge along the ray's own course in the face by amounts that pass the corner or edge,
// seen along the ray, from within rounding to well beyond it.
std::vector<TGrazingRay> GrazingRays(const TTestMesh& mesh, TSurfaceMeshUnit unit, const std::vector<TFloat>& angles,
                                     int perAngle, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<TFloat> unit01(0, 1);
  std::vector<TGrazingRay> rays;
  for (const TFloat angle : angles)
    for (int i = 0; i < perAngle;) {
      const TIntArray& e = mesh.Elems[std::size_t(random() % mesh.Elems.size())];
      const bool secondHalf = unit == smuQuad && random() % 2 == 1;
      const TVector& a = mesh.Nodes[std::size_t(e[0])];
      const TVector& b = mesh.Nodes[std::size_t(e[secondHalf ? 2 : 1])];
      const TVector& c = mesh.Nodes[std::size_t(e[secondHalf ? 3 : 2])];
      const TVector normal = VectorProduct(VectorDifference(b, a), VectorDifference(c, a));
      if (!(VectorNorm(normal) > 0)) continue;
      const TVector n = UnitVector(normal);
      const TVector centre = ScaledVector(VectorSum(VectorSum(a, b), c), 1.0 / 3);
      const TFloat size = std::max({VectorNorm(VectorDifference(b, a)), VectorNorm(VectorDifference(c, b)),
                                    VectorNorm(VectorDifference(a, c))});
      const TFloat scale = GrazingLargest(centre) + size;
      TVector from;  // the corner or edge point, or the face's centre
      const int mode = int(random() % 3);
      const std::array<const TVector*, 3> corners{&a, &b, &c};
      const TVector& p = *corners[random() % 3];
      const TVector& q = *corners[random() % 3];
      if (mode == 0) from = p;
      else if (mode == 1) from = VectorSum(p, ScaledVector(VectorDifference(q, p), unit01(random)));
      else from = centre;
      // The course in the face: towards the centre with some spread, or any way from the centre.
      TVector course = VectorDifference(centre, from);
      const TVector spread{unit01(random) - 0.5, unit01(random) - 0.5, unit01(random) - 0.5};
      course = VectorSum(course, ScaledVector(spread, size * (mode == 2 ? 4 : 0.6)));
      course = VectorDifference(course, ScaledVector(n, ScalarProduct(course, n)));
      if (!(VectorNorm(course) > 0)) continue;
      course = UnitVector(course);
      // Passing the corner or edge at offset·scale seen along the ray, offset from 1e-17 to 1e-11.
      const TFloat offset = std::pow(10.0, -17 + 6 * unit01(random));
      const TFloat shift = mode == 2 ? 0 : std::min(0.3 * size, offset * scale / angle);
      const TVector target = VectorSum(from, ScaledVector(course, shift));
      const TFloat tilt = random() % 2 == 0 ? 1 : -1;
      const TVector direction =
          UnitVector(VectorSum(ScaledVector(course, std::cos(angle)), ScaledVector(n, tilt * std::sin(angle))));
      const TFloat back = size * std::pow(10.0, -1.3 + 2.6 * unit01(random));
      rays.push_back({TRay::Create(VectorDifference(target, ScaledVector(direction, back)), direction), angle});
      ++i;
    }
  return rays;
}

// Counts of one comparison.
struct TAgreement {
  int compared = 0, crossings = 0, disagreements = 0, pathsApart = 0;
  std::string first;
};

// Each ray is asked of the index and of the pass over every face, which must answer alike to the
// last bit, and of the reference. Where the reference's hits lie so near one another that the
// rounding of double precision at this angle may join or part them, either answer can be right and
// the ray is not compared; elsewhere the first crossing must be the reference's, with its sign, and
// its distance within that rounding.
TAgreement CompareWithReference(const TTestMesh& mesh, TSurfaceMeshUnit unit, const std::vector<TGrazingRay>& rays) {
  TSetsHolder holder;
  holder.Add(mesh, unit);
  TBoundaryPtr boundary = GrazingBoundary(holder.Sets);
  const TLongDoubleReference reference(mesh, unit);
  TFloat meshScale = 0;
  for (const TVector& v : mesh.Nodes) meshScale = std::max(meshScale, GrazingLargest(v));
  TAgreement result;
  for (std::size_t k = 0; k < rays.size(); ++k) {
    const TRay& r = rays[k].Ray;
    TVector indexed{7, 7, 7}, linear{7, 7, 7};
    boundary->SetUseFaceIndex(true);
    const TFloat a = boundary->DistanceFrom(r.Origin, r.Direction, indexed);
    boundary->SetUseFaceIndex(false);
    const TFloat b = boundary->DistanceFrom(r.Origin, r.Direction, linear);
    if (!(std::isnan(a) && std::isnan(b)) && !(a == b && indexed == linear)) ++result.pathsApart;
    const std::vector<TLongDoubleReference::THit> hits = reference.Hits(r);
    const TLong originSize = GrazingLargest(r.Origin);
    // How far a hit of double precision may lie off at the angle it meets its face: by the rounding
    // of the coordinates over the cosine (a steep face's plane hit, or a grazed face's point moved
    // to a corner or an edge the ray passes within rounding of).
    const auto rounding = [&](const TLongDoubleReference::THit& h) {
      return 1e-12L * (h.Abs + originSize) + 16 * std::numeric_limits<TFloat>::epsilon() *
                                                 (h.Abs + h.Size + originSize + meshScale) / h.Cosine;
    };
    bool ambiguous = false;
    TLong expected = std::numeric_limits<TLong>::quiet_NaN(), expectedRounding = 0;
    for (std::size_t i = 0, j = 0; i < hits.size() && !ambiguous; i = j) {
      int net = 0;
      for (j = i; j < hits.size() && hits[j].Abs <= hits[i].Abs + 1e-12L * (hits[i].Abs + originSize); ++j)
        net += hits[j].Sign;
      if (j < hits.size() && hits[j].Abs - hits[j - 1].Abs <= 2 * (rounding(hits[j]) + rounding(hits[j - 1])))
        ambiguous = true;
      // Hits apart but within the coincidence tolerance are one point only where rounding is
      // below it.
      for (std::size_t m = i; m < j && hits[j - 1].Abs > hits[i].Abs; ++m)
        if (rounding(hits[m]) > 2e-12L * (hits[i].Abs + originSize)) ambiguous = true;
      if (net != 0 && !ambiguous) {
        expected = net > 0 ? hits[i].Abs : -hits[i].Abs;
        for (std::size_t m = i; m < j; ++m) expectedRounding = std::max(expectedRounding, rounding(hits[m]));
        break;
      }
    }
    if (ambiguous) continue;
    ++result.compared;
    const bool agree = std::isnan(expected)
                           ? std::isnan(a)
                           : !std::isnan(a) && (a > 0) == (expected > 0) &&
                                 std::fabs(std::fabs(a) - std::fabs(expected)) <= expectedRounding;
    if (!std::isnan(expected)) ++result.crossings;
    if (!agree) {
      if (result.disagreements++ == 0)
        result.first = "angle " + std::to_string(rays[k].Angle) + ": tracer " + std::to_string(a) + ", reference " +
                       std::to_string(double(expected));
    }
  }
  return result;
}

// A body of revolution about the z axis as structured quads, nu around and nv along: ring j has the
// radius and height profile(j) gives; a ring of radius 0 is one node, where the quads have two
// equal corners. Normals point away from the body's middle through each quad's centre.
TTestMesh QuadRevolution(int nu, int nv, const std::function<std::array<TFloat, 2>(int)>& profile,
                         const TVector& place) {
  TTestMesh mesh;
  std::vector<std::vector<int>> numbers(std::size_t(nv + 1));
  for (int j = 0; j <= nv; ++j) {
    const auto [radius, z] = profile(j);
    for (int i = 0; i < nu; ++i) {
      if (radius == 0 && i > 0) {
        numbers[std::size_t(j)].push_back(numbers[std::size_t(j)][0]);
        continue;
      }
      const TFloat phi = 2 * M_PI * i / nu;
      numbers[std::size_t(j)].push_back(int(mesh.Nodes.size()));
      mesh.Nodes.push_back({place[0] + radius * std::cos(phi), place[1] + radius * std::sin(phi), place[2] + z});
    }
  }
  const TVector middle = VectorSum(place, {0, 0, (profile(0)[1] + profile(nv)[1]) / 2});
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const auto at = [&](int jj, int ii) { return numbers[std::size_t(jj)][std::size_t(ii % nu)]; };
      const TIntArray q{at(j, i), at(j, i + 1), at(j + 1, i + 1), at(j + 1, i)};
      TVector centre{};
      for (const int n : q) centre = VectorSum(centre, ScaledVector(mesh.Nodes[std::size_t(n)], 0.25));
      mesh.Elems.push_back(q);
      mesh.Normals.push_back(UnitVector(VectorDifference(centre, middle)));
    }
  return mesh;
}

// A closed bicone of 2 000 quads: two cones of radius 1.5 and height 2 on one base, off the origin.
TTestMesh Bicone() {
  constexpr int Along = 50;
  return QuadRevolution(
      40, Along,
      [](int j) {
        const TFloat s = TFloat(j) / Along;
        return std::array<TFloat, 2>{1.5 * (1 - std::fabs(1 - 2 * s)), 2 * (1 - 2 * s)};
      },
      {3, -2, 5});
}

// The warped quad sphere of radius 50 (2 000 quads) far from the origin.
TTestMesh FarWarpedSphere() {
  TTestMesh mesh = QuadUVSphere(40, 50, 50, 0.02);
  for (TVector& v : mesh.Nodes) v = VectorSum(v, {1000, -700, 300});
  return mesh;
}

// A block 2 × 2 × 2 whose top is turned by `twist` about the vertical axis, each face as n × n
// quads, moved to `place`: its four sides are warped, each quad's halves folded along the diagonal.
// Every node of an edge is made from the edge's two corners in one order, so that the faces on
// either side of an edge share its nodes to the last bit.
TTestMesh TwistedBlock(int n, TFloat twist, const TVector& place) {
  std::array<TVector, 8> corner;  // bottom 0..3, then top 4..7, counterclockwise
  for (int k = 0; k < 4; ++k) {
    const TFloat phi = M_PI / 4 + M_PI / 2 * k;
    corner[std::size_t(k)] = {std::sqrt(2.0) * std::cos(phi), std::sqrt(2.0) * std::sin(phi), 0};
    corner[std::size_t(k + 4)] = {std::sqrt(2.0) * std::cos(phi + twist), std::sqrt(2.0) * std::sin(phi + twist), 2};
  }
  const auto edge = [&](int a, int b, int k) -> TVector {
    if (k == 0) return corner[std::size_t(a)];
    if (k == n) return corner[std::size_t(b)];
    if (corner[std::size_t(b)] < corner[std::size_t(a)]) {
      std::swap(a, b);
      k = n - k;
    }
    const TVector& p = corner[std::size_t(a)];
    return VectorSum(p, ScaledVector(VectorDifference(corner[std::size_t(b)], p), TFloat(k) / n));
  };
  // A face whose sides run a→b at the bottom (j = 0) and d→c at the top (j = n): its nodes between
  // the points of its two sides a→d and b→c, row by row.
  TTestMesh mesh;
  const auto face = [&](int a, int b, int c, int d) {
    const auto node = [&](int i, int j) -> TVector {
      if (j == 0) return edge(a, b, i);
      if (j == n) return edge(d, c, i);
      if (i == 0) return edge(a, d, j);
      if (i == n) return edge(b, c, j);
      const TVector low = edge(a, b, i), high = edge(d, c, i);
      return VectorSum(low, ScaledVector(VectorDifference(high, low), TFloat(j) / n));
    };
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const int base = int(mesh.Nodes.size());
        for (const auto& [u, v] : {std::pair{i, j}, std::pair{i + 1, j}, std::pair{i + 1, j + 1}, std::pair{i, j + 1}})
          mesh.Nodes.push_back(VectorSum(node(u, v), place));
        mesh.Elems.push_back({base, base + 1, base + 2, base + 3});
        TVector centre{};
        for (int k = 0; k < 4; ++k) centre = VectorSum(centre, ScaledVector(mesh.Nodes[std::size_t(base + k)], 0.25));
        mesh.Normals.push_back(UnitVector(VectorDifference(centre, VectorSum(place, {0, 0, 1}))));
      }
  };
  for (int k = 0; k < 4; ++k) face(k, (k + 1) % 4, (k + 1) % 4 + 4, k + 4);
  face(0, 3, 2, 1);
  face(4, 5, 6, 7);
  return mesh;
}

const std::vector<TFloat> GrazingAngles{1e-2, 1e-4, 1e-6, 1e-9, 1e-12};

// A face grazed by a ray that passes near its corner or edge is met where its plane says unless the
// corner or edge lies within rounding of that point along the ray: the hit is never moved so far
// that an exit and the re-entry behind it, or an entry and its exit, become one point.
TEST(RayTracingGrazing, CurvedMeshesAgreeWithALongDoubleReferenceAtEveryGrazingAngle) {
  struct Case {
    const char* what;
    TTestMesh mesh;
    TSurfaceMeshUnit unit;
  };
  const Case cases[] = {
      {"warped quad sphere far off", FarWarpedSphere(), smuQuad},
      {"bicone", Bicone(), smuQuad},
      {"sphere of triangles", UVSphere(40, 26, 2.5), smuTriangle},
      {"block with its top turned 0.7 rad", TwistedBlock(8, 0.7, {0.3, -0.2, 0.1}), smuQuad},
      {"block with its top turned 0.7 rad, far off", TwistedBlock(8, 0.7, {1000, -700, 300}), smuQuad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TAgreement agreement = CompareWithReference(c.mesh, c.unit, GrazingRays(c.mesh, c.unit, GrazingAngles, 300, 7));
    EXPECT_EQ(agreement.pathsApart, 0);
    EXPECT_EQ(agreement.disagreements, 0) << "of " << agreement.compared << "; first: " << agreement.first;
    EXPECT_GT(agreement.compared, 1000);
    EXPECT_GT(agreement.crossings, 500);
  }
}

// The box between lo and hi, its faces (−x, +x, −y, +y, −z, +z) cut into n[k] × n[k] quads, each
// face with nodes of its own: where two faces of different divisions meet, the nodes of one lie on
// the sides of the other's elements.
TTestMesh UnevenGridBox(const TVector& lo, const TVector& hi, const std::array<int, 6>& n) {
  TTestMesh mesh;
  for (std::size_t face = 0; face < 6; ++face) {
    const TTestMesh one = GridBox(lo, hi, n[face]);
    const int base = int(mesh.Nodes.size());
    mesh.Nodes.insert(mesh.Nodes.end(), one.Nodes.begin(), one.Nodes.end());
    const std::size_t per = one.Elems.size() / 6;
    for (std::size_t e = face * per; e < (face + 1) * per; ++e) {
      TIntArray q = one.Elems[e];
      for (int& node : q) node += base;
      mesh.Elems.push_back(q);
      mesh.Normals.push_back(one.Normals[e]);
    }
  }
  return mesh;
}

TTestMesh MovedMesh(TTestMesh mesh, const TVector& by) {
  for (TVector& v : mesh.Nodes) v = VectorSum(v, by);
  return mesh;
}

// Rays into the mesh that meet a random face (a quad's half) through a point well inside it, at an
// angle from 1e-9 to 1e-6 rad, from an origin 0.01 to 0.06 before it: far from the origin, nearer
// the face's plane than the rounding of the coordinates there.
std::vector<TGrazingRay> EnteringRays(const TTestMesh& mesh, int count, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<TFloat> unit01(0, 1);
  std::vector<TGrazingRay> rays;
  while (int(rays.size()) < count) {
    const std::size_t element = std::size_t(random() % mesh.Elems.size());
    const TIntArray& e = mesh.Elems[element];
    const bool secondHalf = random() % 2 == 1;
    const TVector& a = mesh.Nodes[std::size_t(e[0])];
    const TVector& b = mesh.Nodes[std::size_t(e[secondHalf ? 2 : 1])];
    const TVector& c = mesh.Nodes[std::size_t(e[secondHalf ? 3 : 2])];
    const TVector normal = VectorProduct(VectorDifference(b, a), VectorDifference(c, a));
    if (!(VectorNorm(normal) > 0)) continue;
    // Turned out of the body, as the element's normal.
    const TVector n = ScaledVector(UnitVector(normal), ScalarProduct(normal, mesh.Normals[element]) < 0 ? -1 : 1);
    TFloat u = unit01(random), v = unit01(random);
    if (u + v > 1) {
      u = 1 - u;
      v = 1 - v;
    }
    if (std::min({u, v, 1 - u - v}) < 0.05) continue;
    const TVector through =
        VectorSum(a, VectorSum(ScaledVector(VectorDifference(b, a), u), ScaledVector(VectorDifference(c, a), v)));
    const TVector spread{unit01(random) - 0.5, unit01(random) - 0.5, unit01(random) - 0.5};
    const TVector course = VectorDifference(spread, ScaledVector(n, ScalarProduct(spread, n)));
    if (!(VectorNorm(course) > 0)) continue;
    const TFloat angle = std::pow(10.0, -9 + 3 * unit01(random));
    const TVector direction =
        UnitVector(VectorSum(ScaledVector(UnitVector(course), std::cos(angle)), ScaledVector(n, -std::sin(angle))));
    const TFloat ahead = 0.01 + 0.05 * unit01(random);
    rays.push_back({TRay::Create(VectorDifference(through, ScaledVector(direction, ahead)), direction), angle});
  }
  return rays;
}

// Far from the origin a grazing ray's origin can lie nearer a face's plane than the rounding of
// the coordinates there although the face is met far ahead: the ray enters there all the same, not
// where it passes the face's far edge, seen along the ray, on its way out.
TEST(RayTracingGrazing, AGrazingRayFarFromTheOriginEntersWhereItMeetsTheFace) {
  struct Case {
    const char* what;
    TTestMesh mesh;
  };
  const Case cases[] = {
      {"box with T-joints at 1e5", UnevenGridBox({1e5, 0.3, -0.2}, {1e5 + 1, 1.5, 0.7}, {3, 4, 5, 6, 7, 2})},
      {"box with T-joints at 1e6", UnevenGridBox({1e6, 0.3, -0.2}, {1e6 + 1, 1.5, 0.7}, {3, 4, 5, 6, 7, 2})},
      {"box with T-joints at 1e7", UnevenGridBox({1e7, 0.3, -0.2}, {1e7 + 1, 1.5, 0.7}, {3, 4, 5, 6, 7, 2})},
      {"ball 12 × 24 at 1e6", MovedMesh(QuadUVSphere(24, 12, 1), {1e6, 0.2, -0.1})},
      {"box with T-joints at the origin", UnevenGridBox({0, 0.3, -0.2}, {1, 1.5, 0.7}, {3, 4, 5, 6, 7, 2})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSetsHolder holder;
    holder.Add(c.mesh, smuQuad);
    TBoundaryPtr boundary = GrazingBoundary(holder.Sets);
    const TLongDoubleReference reference(c.mesh, smuQuad);
    int compared = 0, lost = 0, wrong = 0;
    for (const TGrazingRay& ray : EnteringRays(c.mesh, 3000, 11)) {
      const TRay& r = ray.Ray;
      // The reference's first hit enters; rays whose next hit lies within the tolerance of it (an
      // edge or a corner of the face, or a face just past it) are left out.
      const std::vector<TLongDoubleReference::THit> hits = reference.Hits(r);
      const TLong tolerance = 1e-12L * (1 + GrazingLargest(r.Origin));
      if (hits.empty() || hits[0].Sign < 0 || (hits.size() > 1 && hits[1].Abs - hits[0].Abs <= 2 * tolerance)) continue;
      ++compared;
      for (const bool index : {true, false}) {
        boundary->SetUseFaceIndex(index);
        TVector ipoint;
        const TFloat d = boundary->DistanceFrom(r.Origin, r.Direction, ipoint);
        if (std::isnan(d))
          ++lost;
        else if (!(d > 0) || !(std::fabs(d - hits[0].Abs) <= tolerance))
          ++wrong;
      }
    }
    EXPECT_EQ(lost, 0) << "of " << compared << " rays, each asked twice";
    EXPECT_EQ(wrong, 0) << "of " << compared << " rays, each asked twice";
    EXPECT_GT(compared, 2500);
  }
}

// A sheet of 6 × 6 cells off the origin, each cell twice with opposite normals, as quads and as
// triangles: the copy lists each face's corners in another order (a quad from its third corner
// backwards, a triangle from its second), so that planes made from the corners as given would
// differ in their last bits.
struct TTwoSidedSheet {
  TVector Origin{310.7, -125.3, 48.9};
  TVector U = UnitVector({0.8, 0.35, -0.3}), N = UnitVector(VectorProduct(U, {0.1, 0.2, 0.9}));
  TVector V = VectorProduct(N, U);
  TFloat Width = 7, Height = 5;
  TTestMesh Quads, Triangles;

  TTwoSidedSheet() {
    constexpr int Cells = 6;
    for (int i = 0; i <= Cells; ++i)
      for (int j = 0; j <= Cells; ++j)
        Quads.Nodes.push_back(
            VectorSum(Origin, VectorSum(ScaledVector(U, Width * i / Cells), ScaledVector(V, Height * j / Cells))));
    Triangles.Nodes = Quads.Nodes;
    const TVector down = ScaledVector(N, -1);
    for (int i = 0; i < Cells; ++i)
      for (int j = 0; j < Cells; ++j) {
        const int a = i * (Cells + 1) + j, b = a + Cells + 1, c = b + 1, d = a + 1;
        Quads.Elems.push_back({a, b, c, d});
        Quads.Normals.push_back(N);
        Quads.Elems.push_back({c, b, a, d});
        Quads.Normals.push_back(down);
        for (const TIntArray& t : {TIntArray{a, b, c}, TIntArray{a, c, d}}) {
          Triangles.Elems.push_back(t);
          Triangles.Normals.push_back(N);
          Triangles.Elems.push_back({t[1], t[0], t[2]});
          Triangles.Normals.push_back(down);
        }
      }
  }
  // A point of the sheet, u and v from 0 to 1 across it.
  TVector At(TFloat u, TFloat v) const {
    return VectorSum(Origin, VectorSum(ScaledVector(U, Width * u), ScaledVector(V, Height * v)));
  }
};

// Two faces on the same corners with opposite normals are a sheet met from both sides at once: a
// ray through it only touches it, however flat it meets it.
TEST(RayTracingGrazing, ADoubleSidedSheetIsNeverCrossedAtAnyAngle) {
  const TTwoSidedSheet sheet;
  const TVector &origin = sheet.Origin, &u = sheet.U, &v = sheet.V, &n = sheet.N;
  const TTestMesh &quads = sheet.Quads, &triangles = sheet.Triangles;
  std::mt19937_64 random(31);
  std::uniform_real_distribution<TFloat> unit01(0, 1);
  for (const auto& [what, mesh, meshUnit] :
       {std::tuple{"quads", quads, smuQuad}, std::tuple{"triangles", triangles, smuTriangle}}) {
    TSetsHolder holder;
    holder.Add(mesh, meshUnit);
    TBoundaryPtr boundary = GrazingBoundary(holder.Sets);
    for (const TFloat angle : {1e-2, 1e-4, 1e-6, 1e-9, 1e-12}) {
      SCOPED_TRACE(std::string(what) + ", angle " + std::to_string(angle));
      int crossed = 0;
      for (int k = 0; k < 500; ++k) {
        const TVector target =
            VectorSum(origin, VectorSum(ScaledVector(u, 7 * unit01(random)), ScaledVector(v, 5 * unit01(random))));
        const TFloat phi = 2 * M_PI * unit01(random);
        const TVector course = VectorSum(ScaledVector(u, std::cos(phi)), ScaledVector(v, std::sin(phi)));
        const TVector direction = UnitVector(
            VectorSum(ScaledVector(course, std::cos(angle)), ScaledVector(n, (k % 2 ? 1 : -1) * std::sin(angle))));
        const TVector from = VectorDifference(target, ScaledVector(direction, 0.1 + 3 * unit01(random)));
        for (const bool index : {true, false}) {
          boundary->SetUseFaceIndex(index);
          TVector ipoint;
          if (!std::isnan(boundary->DistanceFrom(from, direction, ipoint))) ++crossed;
        }
      }
      EXPECT_EQ(crossed, 0) << "of 1000";
    }
  }
}

// A ray that starts on a two-sided sheet, within rounding of its plane on either side, meets both
// of its faces there or neither: the two faces have one plane to the last bit, however their
// corners are listed, so that they put the ray's origin on the same side of it.
TEST(RayTracingGrazing, ARayFromOnATwoSidedSheetNeverCrossesIt) {
  const TTwoSidedSheet sheet;
  std::mt19937_64 random(47);
  std::uniform_real_distribution<TFloat> unit01(0, 1);
  for (const auto& [what, mesh, meshUnit] :
       {std::tuple{"quads", sheet.Quads, smuQuad}, std::tuple{"triangles", sheet.Triangles, smuTriangle}}) {
    SCOPED_TRACE(what);
    TSetsHolder holder;
    holder.Add(mesh, meshUnit);
    TBoundaryPtr boundary = GrazingBoundary(holder.Sets);
    int crossed = 0;
    for (int k = 0; k < 4000; ++k) {
      // Up to a few units of rounding off the plane, either way.
      const TFloat off = (unit01(random) - 0.5) * 8 * std::numeric_limits<TFloat>::epsilon() * 400;
      const TVector from = VectorSum(sheet.At(0.05 + 0.9 * unit01(random), 0.05 + 0.9 * unit01(random)),
                                     ScaledVector(sheet.N, off));
      // Steeply out of the sheet, to either side.
      const TVector spread{unit01(random) - 0.5, unit01(random) - 0.5, unit01(random) - 0.5};
      const TVector direction = UnitVector(VectorSum(ScaledVector(sheet.N, k % 2 ? 1 : -1), spread));
      for (const bool index : {true, false}) {
        boundary->SetUseFaceIndex(index);
        TVector ipoint;
        if (!std::isnan(boundary->DistanceFrom(from, direction, ipoint))) ++crossed;
      }
    }
    EXPECT_EQ(crossed, 0) << "of 8000";
  }
}

// The box around the faces only turns away rays that cannot cross it. Rays that start just inside a
// box's face, which is a face of the mesh, and leave through it at a grazing angle are answered
// alike with and without the box, on both paths.
TEST(RayTracingGrazing, TheBoxNeverTurnsAwayARayTheFacesAnswer) {
  const TTestMesh box = GridBox({0, 0, 0}, {1, 2, 3}, 2);
  TSetsHolder holder;
  holder.Add(box, smuQuad);
  TBoundaryPtr boundary = GrazingBoundary(holder.Sets);
  std::mt19937_64 random(5);
  std::uniform_real_distribution<TFloat> unit01(0, 1);
  const TVector size{1, 2, 3};
  int lost = 0, crossings = 0;
  for (int k = 0; k < 2000; ++k) {
    // A face of the box, a point just inside it, a course in it and a climb out of it.
    const std::size_t axis = std::size_t(k % 3), high = std::size_t(k / 3 % 2);
    const std::size_t p = (axis + 1) % 3, q = (axis + 2) % 3;
    const TFloat angle = k % 4 == 0 ? 1e-9 : 1e-12;
    TVector from{};
    from[p] = size[p] * unit01(random);
    from[q] = size[q] * unit01(random);
    const TFloat depth = 1e-13 * (0.01 + 0.99 * unit01(random));
    from[axis] = high ? size[axis] - depth : depth;
    const TFloat phi = 2 * M_PI * unit01(random);
    TVector direction{};
    direction[p] = std::cos(phi) * std::cos(angle);
    direction[q] = std::sin(phi) * std::cos(angle);
    direction[axis] = (high ? 1 : -1) * std::sin(angle);
    TVector ipoint;
    boundary->SetUseAABB(false);
    boundary->SetUseFaceIndex(false);
    const TFloat expected = boundary->DistanceFrom(from, direction, ipoint);
    if (!std::isnan(expected)) ++crossings;
    for (const bool index : {true, false}) {
      boundary->SetUseAABB(true);
      boundary->SetUseFaceIndex(index);
      const TFloat d = boundary->DistanceFrom(from, direction, ipoint);
      if (!(d == expected || (std::isnan(d) && std::isnan(expected)))) ++lost;
    }
  }
  EXPECT_EQ(lost, 0) << "of 4000";
  EXPECT_GT(crossings, 1500);
}

// A ray aimed at a node that a crowd of faces shares meets every face there: the face index gives
// up its walk for one pass over the faces, and answers as that pass does, the net of all signs.
// count triangles that all share the node at the origin, fanned out in tilt; every third turned
// the other way where turnSome is set.
TTestMesh CrowdAtTheOrigin(int count, bool turnSome) {
  TTestMesh fan;
  for (int i = 0; i < count; ++i) {
    const TFloat tilt = -0.9 + 1.8 * (i + 0.5) / count;
    const int base = int(fan.Nodes.size());
    fan.Nodes.push_back({0, 0, 0});
    fan.Nodes.push_back({1, -0.5 + 0.001 * (i % 7), tilt});
    fan.Nodes.push_back({1, 0.5, tilt});
    fan.Elems.push_back({base, base + 1, base + 2});
    const TVector up = UnitVector({-tilt, 0, 1});
    fan.Normals.push_back(turnSome && i % 3 == 0 ? ScaledVector(up, -1) : up);
  }
  return fan;
}

TEST(RayTracingGrazing, ACrowdOfFacesAtOneNodeIsAnsweredAsThePassAnswers) {
  const TTestMesh fan = CrowdAtTheOrigin(1201, true);  // 401 entering, 800 leaving
  TSetsHolder holder;
  holder.Add(fan, smuTriangle);
  TBoundaryPtr boundary = GrazingBoundary(holder.Sets);
  for (const TVector& origin : {TVector{0, 0, -1}, TVector{0, 0, 1}, TVector{-0.3, 0.1, -0.4}}) {
    const TVector direction = VectorDifference(TVector{0, 0, 0}, origin);
    TVector indexed{7, 7, 7}, linear{8, 8, 8};
    boundary->SetUseFaceIndex(true);
    const TFloat a = boundary->DistanceFrom(origin, direction, indexed);
    boundary->SetUseFaceIndex(false);
    const TFloat b = boundary->DistanceFrom(origin, direction, linear);
    EXPECT_EQ(a, b);
    EXPECT_EQ(indexed, linear);
    EXPECT_NEAR(std::fabs(a), VectorNorm(origin), 1e-12);
  }
}

// At a node that a crowd of faces shares every box around it holds a hit, and the walk would visit
// the whole tree; it gives way to one pass over the faces once the crowd is found. So the query
// costs at most that pass and the crowd before it, and visits a handful of the tree's nodes.
TEST(RayTracingGrazing, ACrowdOfFacesAtOneNodeCostsOnePassOverTheFaces) {
  constexpr int Count = 4801;
  const TTestMesh fan = CrowdAtTheOrigin(Count, false);
  const TTriangleMatrix triangles{TRayTracer::CreateTriangles(fan.Elems, fan.Nodes, fan.Normals)};
  const TQuadMatrix quads;
  TFaceIndex index;
  index.Build(triangles, quads);
  TFaceIndexWork work;
  TVector point;
  TFloat distance = 0;
  ASSERT_TRUE(index.Nearest(TRayFrame(TRay::Create({0, 0, -1}, {0, 0, 1})), point, distance, &work));
  EXPECT_EQ(distance, -1);
  EXPECT_LE(work.Faces, std::uint64_t(Count) + 2 * TNearestCrossing::CrowdSize);
  // A walk over every box around the node visits nearly 900 of the tree's nodes.
  EXPECT_LE(work.Nodes, TNearestCrossing::CrowdSize / 4);
}

// A ray that starts within the rounding of a grazed face's plane, far from the origin, and heads
// away from the plane is never met by the face: which side of the plane its origin lies on is
// decided here in exact rational arithmetic of the doubles given. The origins are the doubles
// nearest to the plane above points of the face, so that they lie off it by a fraction of a unit of
// their last place, where the sides of a plane computed in double precision come out either way.
TEST(RayTracingGrazing, AFaceIsNeverMetFromJustBesideItsPlaneWhenThePlaneLiesBehind) {
  using TRational = boost::multiprecision::cpp_rational;
  const auto exact = [](TFloat x) { return TRational(x); };
  std::mt19937_64 rng(20261215);
  std::uniform_real_distribution<TFloat> unit(0, 1);
  int decided = 0, wrong = 0, nearPlane = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    // A triangle of size about 1 at (1e6, 1e6), steep, its heights between 0.5 and 2.
    const TVector a{1e6 + unit(rng), 1e6 + unit(rng), 0.5 + 0.5 * unit(rng)};
    const TVector b{a[0] + 1 + unit(rng), a[1] + 0.1 * unit(rng), 1 + unit(rng)};
    const TVector c{a[0] + 0.1 * unit(rng), a[1] + 1 + unit(rng), 1 + unit(rng)};
    const TTriangle face = TTriangle::Create(a, b, c, {0, 0, 1});
    // A point well inside the face, and the double nearest the plane above it.
    const TFloat u = 0.2 + 0.3 * unit(rng), v = 0.2 + 0.3 * unit(rng);
    TVector o{a[0] + u * (b[0] - a[0]) + v * (c[0] - a[0]), a[1] + u * (b[1] - a[1]) + v * (c[1] - a[1]), 0};
    const std::array<TRational, 3> ab{exact(b[0]) - exact(a[0]), exact(b[1]) - exact(a[1]), exact(b[2]) - exact(a[2])};
    const std::array<TRational, 3> ac{exact(c[0]) - exact(a[0]), exact(c[1]) - exact(a[1]), exact(c[2]) - exact(a[2])};
    const std::array<TRational, 3> n{ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2],
                                     ab[0] * ac[1] - ab[1] * ac[0]};
    const TRational z = exact(a[2]) - (n[0] * (exact(o[0]) - exact(a[0])) + n[1] * (exact(o[1]) - exact(a[1]))) / n[2];
    o[2] = static_cast<TFloat>(z);
    const TRational side =
        n[0] * (exact(o[0]) - exact(a[0])) + n[1] * (exact(o[1]) - exact(a[1])) + n[2] * (exact(o[2]) - exact(a[2]));
    // Beyond what extended precision could miss, within what double precision can.
    const TFloat size = static_cast<TFloat>(abs(n[2]));
    const TFloat off = std::fabs(static_cast<TFloat>(side)) / size;
    if (side == 0 || off < 1e-17) continue;
    if (off < 1e-15) ++nearPlane;
    // Along the face, climbing out of or down into its plane by a degree.
    const TVector normal = NormalizedVector(VectorProduct(VectorDifference(b, a), VectorDifference(c, a)));
    const TVector t1 = NormalizedVector(VectorDifference(b, a)), t2 = VectorProduct(normal, t1);
    const TFloat heading = 2 * std::numbers::pi * unit(rng), climb = (trial % 2 ? 1 : -1) * std::sin(0.0175);
    const TVector d = VectorSum(VectorSum(ScaledVector(t1, std::cos(heading)), ScaledVector(t2, std::sin(heading))),
                                ScaledVector(normal, climb));
    const TRational along = n[0] * exact(d[0]) + n[1] * exact(d[1]) + n[2] * exact(d[2]);
    const bool ahead = (side < 0 && along > 0) || (side > 0 && along < 0);
    TVector point;
    TFloat distance = 0;
    if (ahead) continue;
    ++decided;
    if (face.Intersection(TRay::Create(o, d), point, distance) && wrong++ == 0)
      ADD_FAILURE() << "from " << off << " off the plane, climbing " << climb << ": the plane behind is met at "
                    << distance;
  }
  EXPECT_EQ(wrong, 0) << "of " << decided;
  EXPECT_GT(nearPlane, decided / 2) << "most origins lie within the rounding of a plane in double precision";
}

}  // namespace
}  // namespace veltra::testing
