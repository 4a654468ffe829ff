// Rays against single faces, face arrays and box faces. Expected distances and points are the
// closed forms of these small figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Mathematics.RayTracing.h"
#include "PlanesLinesBoxes.h"
#include "RayTracingTestSupport.h"
#include "VectorMath.h"

namespace veltra::testing {
namespace {

const TBoundingBox UnitBox{{-1, -1, -1}, {1, 1, 1}, {2, 2, 2}};

TEST(RayTracer, BoxFacesKeepTheNearestHitWithItsSign) {
  struct Case {
    const char* what;
    TVector origin, direction;
    bool hit;
    TVector point;
    TFloat distance;
  };
  const Case cases[] = {
      {"from the centre: leaves through +x", {0, 0, 0}, {1, 0, 0}, true, {1, 0, 0}, -1},
      {"from outside: enters through -x, not the farther +x", {-2, 0, 0}, {1, 0, 0}, true, {-1, 0, 0}, 1},
      {"a longer direction gives the same hit", {-2, 0, 0}, {2, 0, 0}, true, {-1, 0, 0}, 1},
      {"a slanted ray measures the length to the hit", {0, 0, 0}, {1, 1, 0.5}, true, {1, 1, 0.5}, -1.5},
      {"origin on a face: that face is not hit", {-1, 0, 0}, {1, 0, 0}, true, {1, 0, 0}, -2},
      {"origin on the far face, pointing away", {1, 0, 0}, {1, 0, 0}, false, {}, 0},
      {"pointing away from the box", {2, 0, 0}, {1, 0, 0}, false, {}, 0},
      {"passing beside the box", {-2, 1.5, 0}, {1, 0, 0}, false, {}, 0},
      {"no direction", {0, 0, 0}, {0, 0, 0}, false, {}, 0},
      {"NaN origin", {NaN, 0, 0}, {1, 0, 0}, false, {}, 0},
      {"NaN direction", {0, 0, 0}, {NaN, 1, 0}, false, {}, 0},
  };
  const TAABBQuads quads = TRayTracer::CreateAABBQuads(UnitBox);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TRay r = TRay::Create(c.origin, c.direction);
    for (int overload = 0; overload < 2; ++overload) {
      TVector point{7, 7, 7};
      TFloat distance = 7;
      const bool hit = overload == 0 ? TRayTracer::Intersection(r, quads, point, distance)
                                     : TRayTracer::Intersection(r, UnitBox, point, distance);
      ASSERT_EQ(hit, c.hit);
      if (!hit) {
        EXPECT_EQ(point, (TVector{7, 7, 7}));  // untouched on a miss
        EXPECT_EQ(distance, 7);
        continue;
      }
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(point[k], c.point[k], 1e-14);
      EXPECT_NEAR(distance, c.distance, 1e-14);
    }
  }
}

TEST(RayTracer, SingleFaceEdgeCases) {
  // The triangle (0,0,0), (1,0,0), (0,1,0) in the plane z = 0.
  const TVector a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
  struct Case {
    const char* what;
    TTriangle face;
    TVector origin, direction;
    bool hit;
    TFloat distance;
  };
  const Case cases[] = {
      {"met against the normal", TTriangle::Create(a, b, c, {0, 0, 1}), {0.2, 0.2, 1}, {0, 0, -1}, true, 1},
      {"the caller's normal sets the sign, not the vertex order", TTriangle::Create(a, b, c, {0, 0, -1}),
       {0.2, 0.2, 1}, {0, 0, -1}, true, -1},
      {"direction twice as long", TTriangle::Create(a, b, c, {0, 0, 1}), {0.2, 0.2, 1}, {0, 0, -2}, true, 1},
      {"the face behind the origin", TTriangle::Create(a, b, c, {0, 0, 1}), {0.2, 0.2, 1}, {0, 0, 1}, false, 0},
      {"origin on the face", TTriangle::Create(a, b, c, {0, 0, 1}), {0.2, 0.2, 0}, {0, 0, -1}, false, 0},
      {"running inside the face's plane", TTriangle::Create(a, b, c, {0, 0, 1}), {-1, 0.2, 0}, {1, 0, 0}, false, 0},
      {"almost parallel: |Direction·Normal| below 1e-14", TTriangle::Create(a, b, c, {0, 0, 1}), {-1, 0.2, 1e-16},
       {1, 0, -1e-15}, false, 0},
      {"missing the face", TTriangle::Create(a, b, c, {0, 0, 1}), {0.8, 0.8, 1}, {0, 0, -1}, false, 0},
      {"degenerate: collinear vertices", TTriangle::Create(a, b, {2, 0, 0}, {0, 0, 1}), {0.5, 0, 1}, {0, 0, -1},
       false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const TRay r = TRay::Create(k.origin, k.direction);
    for (bool speedup : {true, false}) {
      TVector point{7, 7, 7};
      TFloat distance = 7;
      ASSERT_EQ(k.face.Intersection(r, point, distance, speedup), k.hit) << "speedup " << speedup;
      if (k.hit) {
        EXPECT_NEAR(distance, k.distance, 1e-15);
        EXPECT_NEAR(point[2], 0, 1e-15);
      } else {
        EXPECT_EQ(distance, 7);
      }
    }
  }
  EXPECT_EQ(TTriangle::Create(a, b, {2, 0, 0}, {0, 0, 1}).FArea, 0);
  EXPECT_EQ(TTriangle::Create(a, b, {2, 0, 0}, {0, 0, 1}).FPlane.Normal, ZeroVector);
}

TEST(RayTracer, PointInFaceTests) {
  struct Case {
    const char* what;
    TVector point;
    bool fast, area;
  };
  // Triangle V1 (0,0,0), V2 (1,0,0), V3 (0,1,0): the barycentric test leaves V2V3 out.
  const TTriangle triangle = TTriangle::Create({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const Case triangleCases[] = {
      {"inside", {0.2, 0.2, 0}, true, true},
      {"on V1V2", {0.5, 0, 0}, true, true},
      {"on V1V3", {0, 0.5, 0}, true, true},
      {"V1", {0, 0, 0}, true, true},
      {"on V2V3", {0.5, 0.5, 0}, false, true},
      {"V2", {1, 0, 0}, false, true},
      {"outside", {0.6, 0.6, 0}, false, false},
  };
  for (const Case& c : triangleCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(triangle.PointInsideFast(c.point), c.fast);
    EXPECT_EQ(In(c.point, triangle), c.fast);
    EXPECT_EQ(triangle.PointInside(c.point), c.area);
  }
  // Quad V1 (0,0,0), V2 (1,0,0), V3 (1,1,0), V4 (0,1,0), split along V1V3: the edges V3V4 and
  // V2V3 are the far edges of the two halves.
  const TQuad quad = TQuad::Create({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1});
  const Case quadCases[] = {
      {"in the half V1 V3 V4", {0.2, 0.7, 0}, true, true},
      {"in the half V1 V3 V2", {0.7, 0.2, 0}, true, true},
      {"on the diagonal", {0.5, 0.5, 0}, true, true},
      {"on V1V2", {0.5, 0, 0}, true, true},
      {"on V4V1", {0, 0.5, 0}, true, true},
      {"on V3V4", {0.5, 1, 0}, false, true},
      {"on V2V3", {1, 0.5, 0}, false, true},
      {"outside", {1.5, 0.5, 0}, false, false},
  };
  for (const Case& c : quadCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(quad.PointInsideFast(c.point), c.fast);
    EXPECT_EQ(In(c.point, quad), c.fast);
    EXPECT_EQ(quad.PointInside(c.point), c.area);
  }
  EXPECT_DOUBLE_EQ(quad.FArea, 1);
  const TTriangle flat = TTriangle::Create({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 1});
  EXPECT_FALSE(flat.PointInsideFast({1, 1, 1}));
  EXPECT_FALSE(flat.PointInside({1, 1, 1}));
}

TEST(RayTracer, AABBQuadsFollowTheFaceTable) {
  const TFloat x0 = 1, y0 = 2, z0 = 3, x1 = 4, y1 = 6, z1 = 9;
  const TBoundingBox box{{x0, y0, z0}, {x1, y1, z1}, {x1 - x0, y1 - y0, z1 - z0}};
  struct Row {
    TVector normal, v1, v2, v3, v4;
  };
  const Row table[6] = {
      {{-1, 0, 0}, {x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}},
      {{1, 0, 0}, {x1, y1, z1}, {x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}},
      {{0, -1, 0}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
      {{0, 1, 0}, {x1, y1, z1}, {x0, y1, z1}, {x0, y1, z0}, {x1, y1, z0}},
      {{0, 0, -1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}},
      {{0, 0, 1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, {x1, y0, z1}},
  };
  const TFloat areas[6] = {24, 24, 18, 18, 12, 12};
  const TAABBQuads quads = TRayTracer::CreateAABBQuads(box);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(quads[i].Normal, table[i].normal);
    EXPECT_EQ(quads[i].Vertex1, table[i].v1);
    EXPECT_EQ(quads[i].Vertex2, table[i].v2);
    EXPECT_EQ(quads[i].Vertex3, table[i].v3);
    EXPECT_EQ(quads[i].Vertex4, table[i].v4);
    EXPECT_DOUBLE_EQ(quads[i].FArea, areas[i]);
  }
}

// Two faces on one plane met from opposite sides are a ray that enters and leaves at one point: it
// only touches the surface there, and the next crossing along it counts.
TEST(RayTracer, FaceArraysTakeTheNearestCrossingPastCoincidentFacesThatCancel) {
  const TVector a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0}, d{1, 1, 0};
  const TTriangle up = TTriangle::Create(a, b, c, {0, 0, 1}), down = TTriangle::Create(a, b, c, {0, 0, -1});
  const TTriangle nearer = TTriangle::Create({0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 0.5}, {0, 0, -1});
  const TTriangle farther = TTriangle::Create({0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1});
  const TQuad qup = TQuad::Create(a, b, d, c, {0, 0, 1}), qdown = TQuad::Create(a, b, d, c, {0, 0, -1});
  const TRay r = TRay::Create({0.2, 0.2, 1}, {0, 0, -1});
  TVector point{7, 7, 7};
  TFloat distance = 7;
  EXPECT_FALSE(TRayTracer::Intersection(r, TTriangles{up, down}, point, distance));
  EXPECT_FALSE(TRayTracer::Intersection(r, TTriangles{down, up}, point, distance));
  EXPECT_FALSE(TRayTracer::Intersection(r, TQuads{qdown, qup}, point, distance));
  EXPECT_EQ(distance, 7);
  EXPECT_EQ(point, (TVector{7, 7, 7}));
  for (const TTriangles& faces : {TTriangles{up, down, farther}, TTriangles{farther, down, up}}) {
    ASSERT_TRUE(TRayTracer::Intersection(r, faces, point, distance));
    EXPECT_EQ(distance, 2);
    EXPECT_EQ(point, (TVector{0.2, 0.2, -1}));
  }
  ASSERT_TRUE(TRayTracer::Intersection(r, TTriangles{up, nearer}, point, distance));
  EXPECT_EQ(distance, -0.5);
  EXPECT_EQ(point, (TVector{0.2, 0.2, 0.5}));
  EXPECT_FALSE(TRayTracer::Intersection(r, TTriangles{}, point, distance));
}

// A quad is hit on the plane of the half the ray passes through. A warped quad's half V1 V3 V4
// lies off the plane of its first three corners; a quad squeezed by a pole or an axis into a
// triangle (two equal corners) still has one half with area, wherever the equal pair stands.
TEST(RayTracer, AQuadIsHitOnThePlaneOfTheHalfTheRayPasses) {
  // The warped quad's half V1 V3 V4 lies on 0.5 x - 0.5 y + z = 0, its half V1 V2 V3 on z = 0; the
  // triangle A B C on z = y.
  const TVector w1{0, 0, 0}, w2{1, 0, 0}, w3{1, 1, 0}, w4{0, 1, 0.5};
  const TVector a{0, 0, 0}, b{1, 1, 1}, c{0, 1, 1}, slope{0, -1, 1};
  struct Case {
    const char* what;
    TQuad quad;
    TFloat x, y, z;  // the ray down the z axis through (x, y) meets the quad at height z
  };
  const Case cases[] = {
      {"warped, through the half V1 V3 V4", TQuad::Create(w1, w2, w3, w4, {0, 0, 1}), 0.2, 0.6, 0.2},
      {"warped, through the half V1 V2 V3", TQuad::Create(w1, w2, w3, w4, {0, 0, 1}), 0.6, 0.2, 0},
      {"V1 = V2", TQuad::Create(a, a, b, c, slope), 0.2, 0.6, 0.6},
      {"V2 = V3", TQuad::Create(a, b, b, c, slope), 0.2, 0.6, 0.6},
      {"V3 = V4", TQuad::Create(a, b, c, c, slope), 0.2, 0.6, 0.6},
      {"V4 = V1", TQuad::Create(a, b, c, a, slope), 0.2, 0.6, 0.6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const TRay r = TRay::Create({k.x, k.y, 5}, {0, 0, -1});
    for (bool speedup : {true, false}) {
      TVector point{7, 7, 7};
      TFloat distance = 7;
      const bool hit = k.quad.Intersection(r, point, distance, speedup);
      EXPECT_TRUE(hit) << "speedup " << speedup;
      if (!hit) continue;
      EXPECT_NEAR(distance, 5 - k.z, 1e-14);
      EXPECT_NEAR(point[0], k.x, 1e-14);
      EXPECT_NEAR(point[1], k.y, 1e-14);
      EXPECT_NEAR(point[2], k.z, 1e-14);
    }
  }
  // The squeezed quads have the area of their triangle, |AB x AC| / 2.
  EXPECT_NEAR(TQuad::Create(a, a, b, c, slope).FArea, std::sqrt(2.0) / 2, 1e-15);
}

// A quad folded over its diagonal, seen along a ray, overlaps itself: the ray crosses both halves
// and meets the nearer first, as it would meet the quad's two halves given as two triangles.
// The half V1 V2 V3 lies on z = 0, the half V1 V3 V4 on z = (x - y) / 0.6.
TEST(RayTracer, AFoldedQuadIsMetAtTheNearerOfItsTwoHalvesOnBothPaths) {
  const TVector v1{0, 0, 0}, v2{1, 0, 0}, v3{1, 1, 0}, v4{0.8, 0.2, 1};
  const TVector normal{0, 0, 1};
  const TQuad quad = TQuad::Create(v1, v2, v3, v4, normal);
  const TTriangles halves{TTriangle::Create(v1, v2, v3, normal), TTriangle::Create(v1, v3, v4, normal)};
  const TFloat fold = 0.4 / 0.6;  // the height of the half V1 V3 V4 above (0.7, 0.3)
  struct Case {
    const char* what;
    TVector origin, direction;
    TFloat distance, z;
  };
  const Case cases[] = {
      {"from below: the flat half first", {0.7, 0.3, -5}, {0, 0, 1}, -5, 0},
      {"from above: the raised half first", {0.7, 0.3, 5}, {0, 0, -1}, 5 - fold, fold},
      {"from between the halves, upwards", {0.7, 0.3, 0.25}, {0, 0, 1}, -(fold - 0.25), fold},
      {"from between the halves, downwards", {0.7, 0.3, 0.25}, {0, 0, -1}, 0.25, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TRay r = TRay::Create(c.origin, c.direction);
    for (const bool speedup : {true, false}) {
      TVector point{7, 7, 7};
      TFloat distance = 7;
      ASSERT_TRUE(quad.Intersection(r, point, distance, speedup)) << "speedup " << speedup;
      EXPECT_NEAR(distance, c.distance, 1e-14) << "speedup " << speedup;
      EXPECT_NEAR(point[2], c.z, 1e-14) << "speedup " << speedup;
    }
    TVector quadPoint, trianglePoint;
    TFloat quadDistance = 0, triangleDistance = 0;
    ASSERT_TRUE(TRayTracer::Intersection(r, TQuads{quad}, quadPoint, quadDistance));
    ASSERT_TRUE(TRayTracer::Intersection(r, halves, trianglePoint, triangleDistance));
    EXPECT_EQ(quadDistance, triangleDistance);
    EXPECT_EQ(quadPoint, trianglePoint);
    EXPECT_NEAR(quadDistance, c.distance, 1e-14);
  }
}

// A warped quad is crossed through one half by a steep ray, and through both by a ray that climbs
// between the two planes. The half V1 V2 V3 lies on z = 0, the half V1 V3 V4 on z = k (y - x): 1.6°,
// 4° and 7° apart for k = 0.02, 0.05 and 0.09. A ray between the planes meets the folded half at an
// angle that grows with the fold: under 4° for the 4° quad (a grazing angle), 6.4° for the 7° quad.
TEST(RayTracer, AWarpedQuadIsMetThroughEveryHalfTheRayCrosses) {
  struct Hit {
    TFloat distance, x, y, z;
  };
  struct Case {
    const char* what;
    TFloat k;
    TVector origin, direction;
    std::vector<Hit> hits;
  };
  const TFloat length = std::sqrt(2.0025);     // of the direction (-1, 1, 0.05)
  const TFloat steeper = std::sqrt(2.0004);    // of the direction (-1, 1, 0.02)
  const Case cases[] = {
      {"nearly flat, steep, through V1 V3 V4", 0.02, {0.3, 0.6, -1}, {0, 0, 1}, {{-1.006, 0.3, 0.6, 0.006}}},
      {"steep, through V1 V2 V3", 0.05, {0.6, 0.3, -1}, {0, 0, 1}, {{-1, 0.6, 0.3, 0}}},
      {"steep, through V1 V3 V4", 0.05, {0.3, 0.6, -1}, {0, 0, 1}, {{-1.015, 0.3, 0.6, 0.015}}},
      {"steep, down through V1 V3 V4", 0.05, {0.3, 0.6, 2}, {0, 0, -1}, {{2 - 0.015, 0.3, 0.6, 0.015}}},
      {"climbing between the planes: both halves",
       0.05,
       {0.7, 0.3, -0.005},
       {-1, 1, 0.05},
       {{-0.1 * length, 0.6, 0.4, 0}, {0.3 * length, 0.4, 0.6, 0.01}}},
      // Between the 2.6° of the half shortcut and the 3.6° of a grazing angle: the shortcut would
      // be right here too, as a ray between the planes grazes both, but the quad takes no shortcut.
      {"folded 3°, climbing between the planes: both halves",
       0.037,
       {0.7, 0.3, -0.003},
       {-1, 1, 0.03},
       {{-0.1 * std::sqrt(2.0009), 0.6, 0.4, 0},
        {0.0118 / 0.044 * std::sqrt(2.0009), 0.7 - 0.0118 / 0.044, 0.3 + 0.0118 / 0.044, -0.003 + 0.03 * 0.0118 / 0.044}}},
      {"folded 7°, climbing between the planes: both halves",
       0.09,
       {0.7, 0.3, -0.002},
       {-1, 1, 0.02},
       {{-0.1 * steeper, 0.6, 0.4, 0}, {0.2125 * steeper, 0.4875, 0.5125, 0.00225}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TQuad quad = TQuad::Create({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, c.k}, {0, 0, 1});
    const TRayFrame frame(TRay::Create(c.origin, c.direction));
    std::array<TVector, 2> points;
    std::array<TFloat, 2> distances{};
    ASSERT_EQ(quad.Intersections(frame, points, distances), int(c.hits.size()));
    for (std::size_t i = 0; i < c.hits.size(); ++i) {
      EXPECT_NEAR(distances[i], c.hits[i].distance, 1e-14);
      EXPECT_NEAR(points[i][0], c.hits[i].x, 1e-14);
      EXPECT_NEAR(points[i][1], c.hits[i].y, 1e-14);
      EXPECT_NEAR(points[i][2], c.hits[i].z, 1e-14);
    }
  }
}

// A mesh of a curved surface may give its faces the surface's normals. The side a ray crosses a
// flat face from is that face's own: near tangent the surface's normal can lie on the other side.
TEST(RayTracer, TheSignOfACrossingIsTheFlatFacesOwnTurnedLikeTheElementNormal) {
  // The triangle (0,0,0), (1,0,0), (0,1,0) in the plane z = 0, crossed at (0.2, 0.2, 0) by rays that
  // climb 0.04 per unit along -x.
  const TVector a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
  const TVector up = UnitVector({-1, 0, 0.04}), down = UnitVector({-1, 0, -0.04});
  const TFloat reach = std::sqrt(0.1 * 0.1 + 0.004 * 0.004);
  struct Case {
    const char* what;
    TVector normal;
    TVector origin, direction;
    TFloat distance;
  } cases[] = {
      {"tilted normal above: climbing through leaves", UnitVector({0.3, 0, 1}), {0.3, 0.2, -0.004}, up, -reach},
      {"tilted normal above: falling through enters", UnitVector({0.3, 0, 1}), {0.3, 0.2, 0.004}, down, reach},
      {"tilted normal below: climbing through enters", UnitVector({-0.3, 0, -1}), {0.3, 0.2, -0.004}, up, reach},
      {"flat normal: as before", {0, 0, 1}, {0.3, 0.2, -0.004}, up, -reach},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const TRay r = TRay::Create(k.origin, k.direction);
    const TTriangle t = TTriangle::Create(a, b, c, k.normal);
    const TQuad q = TQuad::Create(a, b, {1, 1, 0}, c, k.normal);
    for (const bool speedup : {true, false}) {
      TVector point;
      TFloat distance = 0;
      ASSERT_TRUE(t.Intersection(r, point, distance, speedup));
      EXPECT_NEAR(distance, k.distance, 1e-12);
      ASSERT_TRUE(q.Intersection(r, point, distance, speedup));
      EXPECT_NEAR(distance, k.distance, 1e-12);
    }
  }
}

TEST(RayTracer, ASaddleVertexCountsTheNetCrossingOfItsFaces) {
  const TSaddleFan saddle;
  const TTriangles faces = TRayTracer::CreateTriangles(saddle.Mesh.Elems, saddle.Mesh.Nodes, saddle.Mesh.Normals);
  TVector point;
  TFloat distance = 0;
  for (const auto& f : faces) ASSERT_TRUE(f.Intersection(saddle.Ray, point, distance)) << "each face is met";
  ASSERT_TRUE(TRayTracer::Intersection(saddle.Ray, faces, point, distance));
  EXPECT_NEAR(distance, -1, 1e-15) << "leaving, not the entering face a last bit nearer";
  // Whatever the order of the faces.
  ASSERT_TRUE(TRayTracer::Intersection(saddle.Ray, TTriangles{faces[1], faces[2], faces[0]}, point, distance));
  EXPECT_NEAR(distance, -1, 1e-15);
}

TEST(RayTracer, FacesFromElementRows) {
  const TVectorArray nodes = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const TVectorArray normals = {{0, 0, 1}, {0, 0, -1}, {0, 0, 1}};
  // Row 1 names a node that does not exist, row 2 has too few numbers: both become faces that
  // nothing hits, so that face i still belongs to element i.
  const TTriangles triangles = TRayTracer::CreateTriangles({{0, 1, 2}, {1, 3, 9}, {1, 3}}, nodes, normals);
  ASSERT_EQ(triangles.size(), 3u);
  EXPECT_EQ(triangles[0].Vertex2, nodes[1]);
  EXPECT_EQ(triangles[0].Normal, normals[0]);
  EXPECT_EQ(triangles[1].FArea, 0);
  EXPECT_EQ(triangles[2].FArea, 0);
  const TQuads quads = TRayTracer::CreateQuads({{0, 1, 3, 2}, {0, 1, 3, -1}}, nodes, normals);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].Vertex4, nodes[2]);
  EXPECT_DOUBLE_EQ(quads[0].FArea, 1);
  EXPECT_EQ(quads[1].FArea, 0);
  // Fewer normals than elements: the elements without one get no face to hit.
  EXPECT_EQ(TRayTracer::CreateTriangles({{0, 1, 2}}, nodes, {})[0].FArea, 0);
}

// A face's area is TriangleArea's and its plane that of PlaneByThreePoints through its corners in
// sorted order (std::sort), negated for corners given in an odd order, to the last bit: the faces
// compute both inline. (Where the sorted corners give no plane, corners in an even order give
// their own.) Each half of a quad is such a triangle. Triangles of every size, near the origin and
// far from it, and halves without area (corners in a line, a squeezed quad).
TEST(RayTracer, FacesTakeTheAreaAndPlaneOfTheirSortedCornersToTheLastBit) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<TFloat> unit(-1, 1);
  // The plane of the triangle abc whose corners sorted give the plane sortedPlane.
  const auto reference = [](const TVector& a, const TVector& b, const TVector& c, const TNormalPlane& sortedPlane,
                            bool odd) {
    TNormalPlane plane{};
    if (!(TriangleArea(a, b, c) > 0)) return plane;
    if (odd) return TNormalPlane{-sortedPlane.Distance, ScaledVector(sortedPlane.Normal, -1)};
    if (ScalarProduct(sortedPlane.Normal, sortedPlane.Normal) > 0) return sortedPlane;
    PlaneByThreePoints(a, b, c, plane);
    return plane;
  };
  const auto expectPlane = [](const TNormalPlane& plane, const TNormalPlane& expected, const std::string& what) {
    EXPECT_EQ(plane.Normal, expected.Normal) << what;
    EXPECT_EQ(plane.Distance, expected.Distance) << what;
  };
  const TVector normal{0.3, -0.2, 0.9};
  for (int trial = 0; trial < 3000; ++trial) {
    const TFloat scale = std::pow(10.0, -6 + trial % 13);
    const TVector at = trial % 2 ? TVector{1e4 * unit(random), 1e4 * unit(random), 1e4 * unit(random)} : ZeroVector;
    std::array<TVector, 4> p;
    for (TVector& v : p) v = VectorSum(at, {scale * unit(random), scale * unit(random), scale * unit(random)});
    if (trial % 7 == 0) p[2] = VectorSum(p[0], ScaledVector(VectorDifference(p[1], p[0]), 0.5));  // in a line
    if (trial % 11 == 0) p[3] = p[2];                                                            // squeezed
    std::sort(p.begin(), p.end());
    const std::string what = "trial " + std::to_string(trial);
    TNormalPlane low, high;
    PlaneByThreePoints(p[0], p[1], p[2], low);
    PlaneByThreePoints(p[0], p[2], p[3], high);
    // The corners sorted, swapped once (odd) and rotated (even).
    const TTriangle sorted = TTriangle::Create(p[0], p[1], p[2], normal);
    const TTriangle swapped = TTriangle::Create(p[1], p[0], p[2], normal);
    const TTriangle rotated = TTriangle::Create(p[1], p[2], p[0], normal);
    EXPECT_EQ(sorted.FArea, TriangleArea(p[0], p[1], p[2])) << what;
    EXPECT_EQ(swapped.FArea, TriangleArea(p[1], p[0], p[2])) << what;
    EXPECT_EQ(rotated.FArea, TriangleArea(p[1], p[2], p[0])) << what;
    expectPlane(sorted.FPlane, reference(p[0], p[1], p[2], low, false), what + ", sorted");
    expectPlane(swapped.FPlane, reference(p[1], p[0], p[2], low, true), what + ", swapped");
    expectPlane(rotated.FPlane, reference(p[1], p[2], p[0], low, false), what + ", rotated");
    const TQuad quad = TQuad::Create(p[0], p[1], p[2], p[3], normal);
    EXPECT_EQ(quad.FArea, TriangleArea(p[0], p[1], p[2]) + TriangleArea(p[0], p[2], p[3])) << what;
    expectPlane(quad.FPlane, reference(p[0], p[1], p[2], low, false), what + ", quad V1 V2 V3");
    expectPlane(quad.FPlane2, reference(p[0], p[2], p[3], high, false), what + ", quad V1 V3 V4");
  }
}

// A ray aimed exactly at a shared edge or vertex of a closed mesh must count for exactly one of
// the faces there: none would let a photon slip out, two would be harmless for the nearest hit
// but is not what the rule promises.
TEST(RayTracer, SharedEdgesAndVerticesCountOnce) {
  struct Case {
    const char* what;
    TTestMesh mesh;
    bool quads;
  };
  const Case cases[] = {
      {"cube of quads", QuadCube(), true},
      {"cube of triangles", TriangleCube(), false},
      {"icosphere", IcoSphere(1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TTriangles triangles = c.quads ? TTriangles{} : TRayTracer::CreateTriangles(c.mesh.Elems, c.mesh.Nodes, c.mesh.Normals);
    const TQuads quads = c.quads ? TRayTracer::CreateQuads(c.mesh.Elems, c.mesh.Nodes, c.mesh.Normals) : TQuads{};
    // Targets: every node, every edge midpoint and, for quads, the midpoint of the split diagonal.
    TVectorArray targets = c.mesh.Nodes;
    for (const TIntArray& e : c.mesh.Elems) {
      for (std::size_t k = 0; k < e.size(); ++k)
        targets.push_back(ScaledVector(VectorSum(c.mesh.Nodes[std::size_t(e[k])],
                                                 c.mesh.Nodes[std::size_t(e[(k + 1) % e.size()])]),
                                       0.5));
      if (c.quads)
        targets.push_back(ScaledVector(VectorSum(c.mesh.Nodes[std::size_t(e[0])], c.mesh.Nodes[std::size_t(e[2])]), 0.5));
    }
    const auto count = [&](const TRay& r, int& entering, int& leaving) {
      entering = leaving = 0;
      TVector p;
      TFloat d = 0;
      const auto tally = [&](const auto& face) {
        if (face.Intersection(r, p, d, true)) ++(d > 0 ? entering : leaving);
      };
      for (const TTriangle& t : triangles) tally(t);
      for (const TQuad& q : quads) tally(q);
    };
    for (const TVector& target : targets) {
      SCOPED_TRACE(::testing::PrintToString(target));
      int entering = 0, leaving = 0;
      count(TRay::Create({0, 0, 0}, target), entering, leaving);
      EXPECT_EQ(entering, 0);
      EXPECT_EQ(leaving, 1);
      // From outside, through the target and the centre to the opposite side.
      count(TRay::Create(ScaledVector(target, 3), ScaledVector(target, -1)), entering, leaving);
      EXPECT_EQ(entering, 1);
      EXPECT_EQ(leaving, 1);
    }
  }
}

}  // namespace
}  // namespace veltra::testing
