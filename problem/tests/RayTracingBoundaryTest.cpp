// A meshed solid's distance and inside answers: closed and open meshes, inward normals, the box
// shortcut and the face index, bad sets and bad input.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Boundary.Boundaries.h"
#include "Boundary.Joints.h"
#include "Boundary.Line.h"
#include "RayTracingTestSupport.h"

namespace veltra::testing {
namespace {

using TBoundaryPtr = std::unique_ptr<TRayTracingBoundary, void (*)(TObject*)>;

TBoundaryPtr MakeBoundary(const TBoundaryArray& sets) {
  return TBoundaryPtr(NewBoundary<TRayTracingBoundary>(sets), Free);
}

// Every combination of the two shortcuts, which must never change an answer.
struct TSwitches {
  bool aabb, index;
};
constexpr TSwitches AllSwitches[] = {{true, true}, {true, false}, {false, true}, {false, false}};

TEST(RayTracingBoundary, ClosedCubeAnswers) {
  struct Case {
    const char* what;
    TTestMesh mesh;
    TSurfaceMeshUnit unit;
    TFloat sign;  // +1 for outward normals
  };
  const Case cases[] = {
      {"quads, outward", QuadCube(true), smuQuad, 1},
      {"quads, inward", QuadCube(false), smuQuad, -1},
      {"triangles, outward", TriangleCube(true), smuTriangle, 1},
      {"triangles, inward", TriangleCube(false), smuTriangle, -1},
  };
  for (const Case& c : cases) {
    TSetsHolder holder;
    holder.Add(c.mesh, c.unit);
    TBoundaryPtr boundary = MakeBoundary(holder.Sets);
    for (const TSwitches& s : AllSwitches) {
      SCOPED_TRACE(std::string(c.what) + (s.aabb ? ", box" : ", no box") + (s.index ? ", index" : ", linear"));
      boundary->SetUseAABB(s.aabb);
      boundary->SetUseFaceIndex(s.index);
      TVector ipoint{7, 7, 7};
      EXPECT_EQ(boundary->DistanceFrom({0, 0, 0}, {1, 0, 0}, ipoint), -c.sign);
      EXPECT_EQ(ipoint, (TVector{1, 0, 0}));
      EXPECT_EQ(boundary->DistanceFrom({-2, 0, 0}, {1, 0, 0}, ipoint), c.sign);
      EXPECT_EQ(ipoint, (TVector{-1, 0, 0}));
      EXPECT_DOUBLE_EQ(boundary->DistanceFrom({0.5, 0.25, 0}, {0, 0, -2}, ipoint), -c.sign);
      ipoint = {7, 7, 7};
      EXPECT_TRUE(std::isnan(boundary->DistanceFrom({2, 0, 0}, {1, 0, 0}, ipoint)));
      EXPECT_EQ(ipoint, (TVector{7, 7, 7}));

      const bool inside = c.sign > 0;
      EXPECT_EQ(boundary->PointInside({0, 0, 0}), inside);
      EXPECT_EQ(boundary->PointInsidePrecise({0, 0, 0}), inside);
      EXPECT_EQ(boundary->PointInside({0.9, -0.3, 0.7}), inside);
      // Outside the box no ray is cast. Without the box, inward normals make the ray back to
      // the cube meet a face from behind, so the outside point looks inside to the first test.
      EXPECT_EQ(boundary->PointInside({2, 0, 0}), !inside && !s.aabb);
      EXPECT_FALSE(boundary->PointInsidePrecise({2, 0, 0}));
      EXPECT_EQ(boundary->PointInside({0, 3, 0.5}), !inside && !s.aabb);
      // On a face: the face itself is not hit by rays leaving it; the +x ray meets nothing, so
      // the precise test fails while the first decisive ray says inside.
      EXPECT_EQ(boundary->PointInside({1, 0.25, 0.5}), inside);
      EXPECT_FALSE(boundary->PointInsidePrecise({1, 0.25, 0.5}));
    }
  }
}

TEST(RayTracingBoundary, OpenMeshIsInsideOnlyForTheFirstDecisiveRay) {
  TTestMesh open = QuadCube();
  open.Elems.erase(open.Elems.begin() + 1);  // no +x face
  open.Normals.erase(open.Normals.begin() + 1);
  TSetsHolder holder;
  holder.Add(open, smuQuad);
  TBoundaryPtr boundary = MakeBoundary(holder.Sets);
  for (const TSwitches& s : AllSwitches) {
    boundary->SetUseAABB(s.aabb);
    boundary->SetUseFaceIndex(s.index);
    TVector ipoint;
    EXPECT_TRUE(std::isnan(boundary->DistanceFrom({0, 0, 0}, {1, 0, 0}, ipoint)));
    EXPECT_TRUE(boundary->PointInside({0, 0, 0}));
    EXPECT_FALSE(boundary->PointInsidePrecise({0, 0, 0}));
  }
}

TEST(RayTracingBoundary, SetsBecomeFaceArraysInSetOrder) {
  TTestMesh shifted = QuadCube();
  for (TVector& n : shifted.Nodes) n[0] += 3;
  TTestMesh broken = TriangleCube();
  broken.Elems[0][1] = 99;  // a node that is not there
  TSetsHolder holder;
  holder.Add(TriangleCube(), smuTriangle);
  holder.Add(shifted, smuQuad);
  holder.Add(broken, smuTriangle);
  TBoundaryPtr boundary = MakeBoundary(holder.Sets);
  EXPECT_EQ(boundary->BoundaryCount(), 3);
  EXPECT_EQ(boundary->ElementCount(), 30);
  EXPECT_EQ(boundary->TriangleCount(), 24);
  EXPECT_EQ(boundary->QuadCount(), 6);
  const TTriangles triangles = boundary->Triangles();
  const TTestMesh cube = TriangleCube();
  for (std::size_t i = 0; i < cube.Elems.size(); ++i) {
    EXPECT_EQ(triangles[i].Normal, cube.Normals[i]);  // element i takes normal i
    EXPECT_EQ(triangles[i].Vertex3, cube.Nodes[std::size_t(cube.Elems[i][2])]);
  }
  EXPECT_EQ(triangles[12].FArea, 0);
  EXPECT_EQ(boundary->Quads()[1].Vertex1, shifted.Nodes[1]);
  EXPECT_EQ(boundary->BoundingBox().Min, (TVector{-1, -1, -1}));
  EXPECT_EQ(boundary->BoundingBox().Max, (TVector{4, 1, 1}));
  EXPECT_EQ(boundary->GetSurfaceBoundaries(1), holder.Sets[1]);
  EXPECT_THROW(boundary->GetSurfaceBoundaries(3), std::out_of_range);
  // Between the two cubes: the ray from (1.5, 0, 0) enters the quad cube first.
  TVector ipoint;
  EXPECT_EQ(boundary->DistanceFrom({1.5, 0, 0}, {1, 0, 0}, ipoint), 0.5);
  EXPECT_EQ(ipoint, (TVector{2, 0, 0}));
}

// A boundary whose destruction the test can see.
struct TCountedBoundary : TRayTracingBoundary {
  static inline int Alive = 0;
  TCountedBoundary() { ++Alive; }
  ~TCountedBoundary() override { --Alive; }
};

TEST(RayTracingBoundary, RefusesSetsOfAnotherKind) {
  TSetsHolder holder;
  holder.Add(QuadCube(), smuQuad);
  auto* line = new TLineBoundaryElements();
  holder.Sets.push_back(line);
  for (const TBoundaryArray& sets : {holder.Sets, TBoundaryArray{holder.Sets[0], nullptr}}) {
    try {
      Free(NewBoundary<TCountedBoundary>(sets));
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Boundary is not of class TBaseSurfaceBoundaryElements");
    }
    EXPECT_EQ(TCountedBoundary::Alive, 0);
  }
}

TEST(RayTracingBoundary, NoSetsAndNaNInputAnswerNothing) {
  TBoundaryPtr empty = MakeBoundary({});
  EXPECT_TRUE(empty->BoundingBox().IsUndefined());
  for (const TSwitches& s : AllSwitches) {
    empty->SetUseAABB(s.aabb);
    empty->SetUseFaceIndex(s.index);
    TVector ipoint;
    EXPECT_TRUE(std::isnan(empty->DistanceFrom({0, 0, 0}, {1, 0, 0}, ipoint)));
    EXPECT_FALSE(empty->PointInside({0, 0, 0}));
    EXPECT_FALSE(empty->PointInsidePrecise({0, 0, 0}));
  }
  TSetsHolder holder;
  holder.Add(IcoSphere(2), smuTriangle);
  TBoundaryPtr sphere = MakeBoundary(holder.Sets);
  for (const TSwitches& s : AllSwitches) {
    sphere->SetUseAABB(s.aabb);
    sphere->SetUseFaceIndex(s.index);
    TVector ipoint;
    EXPECT_TRUE(std::isnan(sphere->DistanceFrom({NaN, 0, 0}, {1, 0, 0}, ipoint)));
    EXPECT_TRUE(std::isnan(sphere->DistanceFrom({0, 0, 0}, {0, NaN, 0}, ipoint)));
    EXPECT_TRUE(std::isnan(sphere->DistanceFrom({0, 0, 0}, {0, 0, 0}, ipoint)));
    EXPECT_FALSE(sphere->PointInside({0, NaN, 0}));
    EXPECT_FALSE(sphere->PointInsidePrecise({0, NaN, 0}));
  }
}

// The face index and the box shortcut must give exactly what the box faces and the pass over all
// faces give: point, distance, sign and
// the first face among equally near ones (here a copy of the sphere with inward normals in a
// later set, and an open quad patch cutting through it).
TEST(RayTracingBoundary, FaceIndexMatchesTheLinearPass) {
  TTestMesh patch;
  patch.Nodes = {{-2, -2, 0.3}, {2, -2, 0.3}, {2, 2, 0.3}, {-2, 2, 0.3}, {3, 0, 0.1}};
  patch.Elems = {{0, 1, 2, 3}, {1, 4, 2, 2}};
  patch.Normals = {{0, 0, 1}, {0, 0, -1}};
  TSetsHolder holder;
  holder.Add(IcoSphere(2), smuTriangle);
  holder.Add(patch, smuQuad);
  holder.Add(IcoSphere(2, 1, false), smuTriangle);
  holder.Add(TriangleCube(), smuTriangle);
  TBoundaryPtr boundary = MakeBoundary(holder.Sets);
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<TFloat> coordinate(-2.5, 2.5), unit(-1, 1);
  const TTestMesh sphere = IcoSphere(2);
  int hits = 0;
  for (int i = 0; i < 6000; ++i) {
    TVector origin{coordinate(random), coordinate(random), coordinate(random)};
    TVector direction{unit(random), unit(random), unit(random)};
    if (i % 4 == 1) direction = VectorDifference(sphere.Nodes[std::size_t(i) % sphere.Nodes.size()], origin);
    if (i % 4 == 2) direction[std::size_t(i / 4) % 3] = 0;
    if (i % 8 == 3) origin = {0, 0, 0};
    if (i % 8 == 5) origin[0] = boundary->BoundingBox().Max[0];  // on the box
    if (i % 8 == 7) direction = VectorDifference(boundary->BoundingBox().Min, origin);  // at a box corner
    TVector indexed{7, 7, 7}, linear{7, 7, 7};
    boundary->SetUseAABB(true);
    boundary->SetUseFaceIndex(true);
    const TFloat a = boundary->DistanceFrom(origin, direction, indexed);
    // The reference: the six box faces in full, then every face in order.
    boundary->SetUseAABB(false);
    boundary->SetUseFaceIndex(false);
    TVector boxPoint;
    TFloat boxDistance = 0;
    const bool inBox =
        TRayTracer::Intersection(TRay::Create(origin, direction), boundary->BoundingBox(), boxPoint, boxDistance);
    const TFloat b = inBox ? boundary->DistanceFrom(origin, direction, linear) : NaN;
    ASSERT_EQ(std::isnan(a), std::isnan(b)) << i;
    if (std::isnan(a)) continue;
    ++hits;
    ASSERT_EQ(a, b) << i;
    ASSERT_EQ(indexed, linear) << i;
  }
  EXPECT_GT(hits, 1500);
}

// The distance query against the plainest reference there is: every face built from the elements
// and asked in turn, the first of equally near hits kept, and (with the box shortcut) nothing when
// the six box faces are missed. Each scene is met by random rays and by the rays that strain the
// shortcuts: aimed at vertices and edge midpoints, lying in a face's plane, starting on a face,
// along the axes (as the inside tests ask).
struct TBruteForceScene {
  const char* name;
  std::vector<std::pair<TTestMesh, TSurfaceMeshUnit>> sets;
};

// Every face of the sets, triangle sets first and then quad sets, as the boundary orders them.
struct TAllFaces {
  TTriangles triangles;
  TQuads quads;

  explicit TAllFaces(const std::vector<std::pair<TTestMesh, TSurfaceMeshUnit>>& sets) {
    for (const auto& [mesh, unit] : sets) {
      if (unit == smuTriangle) {
        const TTriangles t = TRayTracer::CreateTriangles(mesh.Elems, mesh.Nodes, mesh.Normals);
        triangles.insert(triangles.end(), t.begin(), t.end());
      } else {
        const TQuads q = TRayTracer::CreateQuads(mesh.Elems, mesh.Nodes, mesh.Normals);
        quads.insert(quads.end(), q.begin(), q.end());
      }
    }
  }

  // Every hit, sorted by distance with face order kept among equal ones; hits within 1e-12 of the
  // distance and the origin's size from the nearest of a point are that point. The answer is the
  // nearest point whose hits do not cancel, signed by their net and placed by its first face.
  TFloat EveryFaceInTurn(const TRay& r, TVector& point) const {
    struct THit {
      TFloat abs;
      int sign;
      TVector point;
    };
    std::vector<THit> hits;
    TVector p;
    TFloat d = 0;
    for (const TTriangle& t : triangles)
      if (t.Intersection(r, p, d)) hits.push_back({std::fabs(d), d > 0 ? 1 : -1, p});
    // A quad is met as its two halves would be as two triangles.
    for (const TQuad& q : quads)
      for (const TTriangle& half : {TTriangle::Create(q.Vertex1, q.Vertex2, q.Vertex3, q.Normal),
                                    TTriangle::Create(q.Vertex1, q.Vertex3, q.Vertex4, q.Normal)})
        if (half.Intersection(r, p, d)) hits.push_back({std::fabs(d), d > 0 ? 1 : -1, p});
    std::stable_sort(hits.begin(), hits.end(), [](const THit& x, const THit& y) { return x.abs < y.abs; });
    const TFloat scale = std::max({std::fabs(r.Origin[0]), std::fabs(r.Origin[1]), std::fabs(r.Origin[2])});
    for (std::size_t i = 0, j = 0; i < hits.size(); i = j) {
      const TFloat reach = hits[i].abs + 1e-12 * (hits[i].abs + scale);
      int net = 0;
      for (j = i; j < hits.size() && hits[j].abs <= reach; ++j) net += hits[j].sign;
      if (net != 0) {
        point = hits[i].point;
        return net * hits[i].abs > 0 ? hits[i].abs : -hits[i].abs;
      }
    }
    return NaN;
  }
};

TEST(RayTracingBoundary, DistanceMatchesEveryFaceAskedInTurn) {
  const TTestMesh slab = GridBox({-5, -5, 0}, {5, 5, 1}, 6);
  const TBruteForceScene scenes[] = {
      {"slab of triangles", {{SplitIntoTriangles(slab), smuTriangle}}},
      {"slab of quads", {{slab, smuQuad}}},
      {"two boxes apart", {{GridBox({-1, -1, 2}, {1, 1, 4}, 3), smuQuad}, {SplitIntoTriangles(slab), smuTriangle}}},
      // Coincident faces met from one side cross twice at one point; from opposite sides they cancel.
      {"sphere with a copy", {{IcoSphere(2), smuTriangle}, {IcoSphere(2), smuTriangle}}},
      {"quad and triangle cubes on the same planes", {{QuadCube(), smuQuad}, {TriangleCube(), smuTriangle}}},
      {"sphere with an inward copy and a larger sphere",
       {{IcoSphere(2), smuTriangle}, {IcoSphere(2, 1, false), smuTriangle}, {IcoSphere(1, 1.5), smuTriangle}}},
  };
  for (const TBruteForceScene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    TSetsHolder holder;
    TVectorArray vertices, edgeMiddles;
    std::vector<std::array<TVector, 3>> corners;  // three corners of every face
    for (const auto& [mesh, unit] : scene.sets) {
      holder.Add(mesh, unit);
      vertices.insert(vertices.end(), mesh.Nodes.begin(), mesh.Nodes.end());
      for (const TIntArray& e : mesh.Elems) {
        const auto node = [&e, &nodes = mesh.Nodes](std::size_t k) { return nodes[std::size_t(e[k])]; };
        corners.push_back({node(0), node(1), node(2)});
        for (std::size_t k = 0; k < e.size(); ++k)
          edgeMiddles.push_back(ScaledVector(VectorSum(node(k), node((k + 1) % e.size())), 0.5));
      }
    }
    TBoundaryPtr boundary = MakeBoundary(holder.Sets);
    const TBoundingBox box = boundary->BoundingBox();
    const TAllFaces faces(scene.sets);
    std::mt19937_64 random(777);
    std::uniform_real_distribution<TFloat> unit(-1, 1), share(0, 1);
    const auto anywhere = [&] {
      TVector p;
      for (std::size_t k = 0; k < 3; ++k) p[k] = box.Min[k] + (box.Max[k] - box.Min[k]) * (0.5 + 0.7 * unit(random));
      return p;
    };
    const auto pick = [&](const auto& items) { return items[std::size_t(random() % items.size())]; };
    int hits = 0;
    for (int i = 0; i < 3000; ++i) {
      TVector origin = anywhere(), direction{unit(random), unit(random), unit(random)};
      const auto& face = pick(corners);
      const TVector faceEdge = VectorDifference(face[1], face[0]);
      const TFloat a = share(random), b = share(random) * (1 - a);
      const TVector onFace = VectorSum(face[0], VectorSum(ScaledVector(faceEdge, a),
                                                          ScaledVector(VectorDifference(face[2], face[0]), b)));
      switch (i % 7) {
        case 1: direction = VectorDifference(pick(vertices), origin); break;
        case 2: direction = VectorDifference(pick(edgeMiddles), origin); break;
        case 3: origin = onFace; break;
        case 4: origin = onFace, direction = faceEdge; break;  // in the face's plane
        case 5: direction = {0, 0, 0}, direction[std::size_t(i) % 3] = i % 2 ? 1 : -1; break;
        case 6: origin = pick(vertices); break;
      }
      const TRay r = TRay::Create(origin, direction);
      TVector expectedPoint{9, 9, 9};
      const TFloat all = faces.EveryFaceInTurn(r, expectedPoint);
      TVector boxPoint;
      TFloat boxDistance = 0;
      const bool inBox = TRayTracer::Intersection(r, box, boxPoint, boxDistance);
      hits += !std::isnan(all);
      for (const TSwitches& s : AllSwitches) {
        boundary->SetUseAABB(s.aabb);
        boundary->SetUseFaceIndex(s.index);
        const TFloat expected = s.aabb && !inBox ? NaN : all;
        TVector point{8, 8, 8};
        const TFloat d = boundary->DistanceFrom(origin, direction, point);
        ASSERT_EQ(std::isnan(d), std::isnan(expected)) << "ray " << i << " aabb " << s.aabb << " index " << s.index;
        if (std::isnan(d)) {
          ASSERT_EQ(point, (TVector{8, 8, 8})) << i;
          continue;
        }
        ASSERT_EQ(d, expected) << "ray " << i << " aabb " << s.aabb << " index " << s.index;
        ASSERT_EQ(point, expectedPoint) << "ray " << i << " aabb " << s.aabb << " index " << s.index;
      }
    }
    EXPECT_GT(hits, 1000);
  }
}

// The index tells most faces a ray misses in single precision, and walks its boxes in single
// precision near the scene and in double precision far from it; none of this may change an answer.
// The same scene (a sphere of triangles, a grid box of quads, flat quads, one folded, and a sphere
// of warped quads whose pole quads have two equal corners) is put at scales and places where
// either precision runs, and met by rays that pass within single-precision rounding of edges and
// vertices, from near and from far, with directions of every length.
TEST(RayTracingBoundary, FaceIndexMatchesTheLinearPassAtEveryScaleAndPlace) {
  // Quads in planes across the sphere: one folded in on itself (its halves overlap), one convex.
  TTestMesh folded;
  folded.Nodes = {{-1.5, -1.5, 0.25}, {1.5, -1.5, 0.25}, {1.5, 1.5, 0.25}, {0.4, -0.6, 0.25},
                  {-1.5, 0.5, -0.5}, {0.5, 0.5, -0.5}, {0.5, 1.5, -0.5}, {-1.5, 1.5, -0.5}};
  folded.Elems = {{0, 1, 2, 3}, {4, 5, 6, 7}};
  folded.Normals = {{0, 0, 1}, {0, 0, -1}};
  const TTestMesh sphere = IcoSphere(2), grid = GridBox({-0.7, -0.7, -0.7}, {0.7, 0.7, 0.7}, 3);
  const TTestMesh warped = QuadUVSphere(7, 5, 0.85, 0.15);
  struct TPlace {
    TFloat scale, offset;
  };
  const TPlace places[] = {{1, 0},     {1, 1000},  {1, 1e8},    {1e-6, 0},   {1e-6, 1},
                           {1e5, 0},   {1e4, 1e9}, {1e-12, 0},  {1e12, 0},   {1e12, 1e25}};
  const auto placed = [](TTestMesh mesh, const TPlace& at) {
    for (TVector& n : mesh.Nodes)
      for (TFloat& x : n) x = at.offset + at.scale * x;
    return mesh;
  };
  for (const TPlace& at : places) {
    SCOPED_TRACE(::testing::Message() << "scale " << at.scale << " offset " << at.offset);
    const TTestMesh meshes[] = {placed(sphere, at), placed(grid, at), placed(folded, at), placed(warped, at)};
    TSetsHolder holder;
    holder.Add(meshes[0], smuTriangle);
    holder.Add(meshes[1], smuQuad);
    holder.Add(meshes[2], smuQuad);
    holder.Add(meshes[3], smuQuad);
    TBoundaryPtr boundary = MakeBoundary(holder.Sets);
    std::vector<std::array<TVector, 2>> edges;  // every edge of every face
    for (const TTestMesh& mesh : meshes)
      for (const TIntArray& e : mesh.Elems)
        for (std::size_t k = 0; k < e.size(); ++k)
          edges.push_back({mesh.Nodes[std::size_t(e[k])], mesh.Nodes[std::size_t(e[(k + 1) % e.size()])]});
    std::mt19937_64 random(31337);
    std::uniform_real_distribution<TFloat> unit(-1, 1), share(0, 1);
    const auto somewhere = [&](TFloat reach) {
      return TVector{at.offset + reach * at.scale * unit(random), at.offset + reach * at.scale * unit(random),
                     at.offset + reach * at.scale * unit(random)};
    };
    int hits = 0;
    for (int i = 0; i < 4000; ++i) {
      TVector origin = somewhere(2);
      const auto& edge = edges[std::size_t(random() % edges.size())];
      TVector target = VectorSum(edge[0], ScaledVector(VectorDifference(edge[1], edge[0]), share(random)));
      switch (i % 5) {
        case 0: target = somewhere(1.5); break;
        case 1: target = edge[0]; break;  // a vertex
        case 2: break;                    // a point of an edge
        default: {
          // Beside an edge, by about the rounding of single or double precision.
          const TFloat offset = std::pow(10.0, -5 - int(random() % 12)) * at.scale;
          target = VectorSum(target, ScaledVector(UnitVector({unit(random), unit(random), unit(random)}), offset));
        }
      }
      TVector direction = VectorDifference(target, origin);
      if (i % 7 == 3) origin = VectorDifference(target, ScaledVector(direction, 1e4));  // from far away
      if (i % 11 == 5) direction = ScaledVector(direction, 1e150 / at.scale);
      if (i % 11 == 7) direction = ScaledVector(direction, 1e-12 / at.scale);
      if (i % 13 == 4) direction[std::size_t(i) % 3] = 0;
      for (const bool aabb : {false, true}) {
        boundary->SetUseAABB(aabb);
        TVector indexed{7, 7, 7}, linear{7, 7, 7};
        boundary->SetUseFaceIndex(true);
        const TFloat a = boundary->DistanceFrom(origin, direction, indexed);
        boundary->SetUseFaceIndex(false);
        const TFloat b = boundary->DistanceFrom(origin, direction, linear);
        ASSERT_EQ(std::isnan(a), std::isnan(b)) << "ray " << i << " aabb " << aabb;
        if (std::isnan(a)) continue;
        hits += aabb;
        ASSERT_EQ(a, b) << "ray " << i << " aabb " << aabb;
        ASSERT_EQ(indexed, linear) << "ray " << i << " aabb " << aabb;
      }
    }
    // Rays at vertices and edges of the scene's outline only touch it, and cross nothing there.
    EXPECT_GT(hits, 1500);
  }
}

// The box turns a hit into none when the ray cannot be seen to leave the box (its direction meets
// the face it leaves through too flat for the face test), and must do so with the index too: here
// a ray of length 1e-9 starts just below the cube's top and would leave through the top at a
// slope of 4e-15, after meeting a small upright triangle at a slope of 1e-9.
TEST(RayTracingBoundary, TheBoxTurnsAwayARayThatLeavesItTooFlatWithAndWithoutTheIndex) {
  TTestMesh wall;
  wall.Nodes = {{0.5, 0.99, -0.1}, {0.5, 0.99, 0.1}, {0.5, 1, 0}};
  wall.Elems = {{0, 1, 2}};
  wall.Normals = {{-1, 0, 0}};
  TSetsHolder holder;
  holder.Add(TriangleCube(), smuTriangle);
  holder.Add(wall, smuTriangle);
  TBoundaryPtr boundary = MakeBoundary(holder.Sets);
  const TVector origin{0, 1 - 3e-6, 0}, direction{1e-9, 4e-15, 0};
  for (const TSwitches& s : AllSwitches) {
    boundary->SetUseAABB(s.aabb);
    boundary->SetUseFaceIndex(s.index);
    TVector ipoint;
    const TFloat d = boundary->DistanceFrom(origin, direction, ipoint);
    if (s.aabb)
      EXPECT_TRUE(std::isnan(d)) << s.index;
    else
      EXPECT_NEAR(d, 0.5, 1e-9) << s.index;
  }
}

// A sphere mesh whose element normals are the sphere's own at each face's first corner, as a mesh
// of the curved surface gives them. Rays from just inside a face that leave it at a grazing angle
// must be told they leave: the surface's normal at the corner lies some 0.04 rad from the face's,
// on the other side of such a ray for about half of the directions.
TEST(RayTracingBoundary, GrazingRaysLeavingACurvedNormalMeshAreToldTheyLeave) {
  TTestMesh mesh = IcoSphere(3);
  for (std::size_t i = 0; i < mesh.Elems.size(); ++i) mesh.Normals[i] = mesh.Nodes[std::size_t(mesh.Elems[i][0])];
  TSetsHolder holder;
  holder.Add(mesh, smuTriangle);
  TBoundaryPtr boundary = MakeBoundary(holder.Sets);
  std::mt19937_64 random(99);
  std::uniform_real_distribution<TFloat> turn(0, 2 * std::numbers::pi);
  for (const TSwitches& s : AllSwitches) {
    boundary->SetUseAABB(s.aabb);
    boundary->SetUseFaceIndex(s.index);
    int wrong = 0;
    TVector ipoint;
    for (const TIntArray& e : mesh.Elems) {
      const TVector& a = mesh.Nodes[std::size_t(e[0])];
      const TVector& b = mesh.Nodes[std::size_t(e[1])];
      const TVector& c = mesh.Nodes[std::size_t(e[2])];
      const TVector centre = ScaledVector(VectorSum(VectorSum(a, b), c), 1.0 / 3);
      TVector n = UnitVector(VectorProduct(VectorDifference(b, a), VectorDifference(c, a)));
      if (ScalarProduct(n, centre) < 0) n = ScaledVector(n, -1);
      const TVector u = UnitVector(VectorDifference(b, a)), v = VectorProduct(n, u);
      for (int k = 0; k < 4; ++k) {
        // 1e-6 below the face's centre, leaving it at 1e-3 rad after some 1e-3 of travel.
        const TFloat phi = turn(random);
        const TVector along = VectorSum(ScaledVector(u, std::cos(phi)), ScaledVector(v, std::sin(phi)));
        const TVector direction = UnitVector(VectorSum(along, ScaledVector(n, 1e-3)));
        const TFloat d = boundary->DistanceFrom(VectorDifference(centre, ScaledVector(n, 1e-6)), direction, ipoint);
        if (!(d < 0)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << s.aabb << s.index;
  }
}

TEST(RayTracingBoundary, ASaddleVertexLeavesWithAndWithoutTheIndex) {
  const TSaddleFan saddle;
  TSetsHolder holder;
  holder.Add(saddle.Mesh, smuTriangle);
  TBoundaryPtr boundary = MakeBoundary(holder.Sets);
  for (const TSwitches& s : AllSwitches) {
    boundary->SetUseAABB(s.aabb);
    boundary->SetUseFaceIndex(s.index);
    TVector ipoint;
    EXPECT_NEAR(boundary->DistanceFrom(saddle.Ray.Origin, saddle.Ray.Direction, ipoint), -1, 1e-15)
        << s.aabb << s.index;
  }
}

// Any number of faces can meet at a vertex and fold over one another seen along a ray through it;
// the ray crosses as the net of all their signs says. The faces come so that the first sixteen
// in order have the other net (or none), and the first face, entering, is the nearest by a bit.
TEST(RayTracingBoundary, ManyFacesFoldedThroughOneVertexCountEveryOne) {
  struct Case {
    int firstEntering, firstLeaving, thenLeaving;
  };
  const Case cases[] = {{8, 8, 1}, {15, 1, 16}};
  for (const Case& c : cases) {
    const int count = c.firstEntering + c.firstLeaving + c.thenLeaving;
    SCOPED_TRACE(count);
    TTestMesh fan;
    for (int i = 0; i < count; ++i) {
      // Triangles from the vertex at the origin, each on its own plane z = tilt x.
      const TFloat tilt = -0.9 + 1.8 * (i + 0.5) / count;
      const int base = int(fan.Nodes.size());
      fan.Nodes.push_back({0, 0, i == 0 ? -std::numeric_limits<TFloat>::epsilon() : 0});
      fan.Nodes.push_back({1, -0.5, tilt});
      fan.Nodes.push_back({1, 0.5, tilt});
      fan.Elems.push_back({base, base + 1, base + 2});
      const TVector up = UnitVector({-tilt, 0, 1});  // a ray along +z leaves through this side
      fan.Normals.push_back(i < c.firstEntering ? ScaledVector(up, -1) : up);
    }
    const int net = c.firstEntering - c.firstLeaving - c.thenLeaving;
    TSetsHolder holder;
    holder.Add(fan, smuTriangle);
    TBoundaryPtr boundary = MakeBoundary(holder.Sets);
    for (const TSwitches& s : AllSwitches) {
      boundary->SetUseAABB(s.aabb);
      boundary->SetUseFaceIndex(s.index);
      TVector ipoint;
      EXPECT_NEAR(boundary->DistanceFrom({0, 0, -1}, {0, 0, 1}, ipoint), net > 0 ? 1 : -1, 1e-15)
          << s.aabb << s.index;
    }
  }
}

// From inside a solid with a cavity, a ray that only grazes the cavity at a vertex enters and
// leaves it at one point: the ray leaves the solid only through its outer wall.
TEST(RayTracingBoundary, ARayFromInsideThatTouchesACavityLeavesThroughTheOuterWall) {
  // The cube [-5, 5]^3 holding the octahedron |x| + |y| + |z| <= 1 as a cavity; the solid's normals
  // point into the cavity there.
  TTestMesh cavity;
  cavity.Nodes = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int sx : {0, 1})
    for (int sy : {2, 3})
      for (int sz : {4, 5}) {
        cavity.Elems.push_back({sx, sy, sz});
        const TVector corner = VectorSum(VectorSum(cavity.Nodes[std::size_t(sx)], cavity.Nodes[std::size_t(sy)]),
                                         cavity.Nodes[std::size_t(sz)]);
        cavity.Normals.push_back(ScaledVector(UnitVector(corner), -1));
      }
  TSetsHolder holder;
  holder.Add(GridBox({-5, -5, -5}, {5, 5, 5}, 2), smuQuad);
  holder.Add(cavity, smuTriangle);
  TBoundaryPtr boundary = MakeBoundary(holder.Sets);
  struct Case {
    const char* what;
    TVector origin, direction;
    TFloat distance;
  };
  const Case cases[] = {
      {"along x past the vertex on +y", {-3, 1, 0}, {1, 0, 0}, -8},
      {"along y past the lowest vertex", {0, -4, -1}, {0, 1, 0}, -9},
      {"through the cavity", {-3, 0, 0}, {1, 0, 0}, -2},
  };
  for (const Case& c : cases) {
    for (const TSwitches& s : AllSwitches) {
      SCOPED_TRACE(std::string(c.what) + (s.aabb ? ", box" : ", no box") + (s.index ? ", index" : ", linear"));
      boundary->SetUseAABB(s.aabb);
      boundary->SetUseFaceIndex(s.index);
      TVector ipoint;
      EXPECT_NEAR(boundary->DistanceFrom(c.origin, c.direction, ipoint), c.distance, 1e-14);
    }
  }
}

// Sheets met from both sides at once (two faces on one plane with opposite normals) are touches
// that the ray passes; it crosses at the first sheet with one face, however many come before.
TEST(RayTracingBoundary, ARayPassesAStackOfTwoSidedSheetsAndCrossesTheFirstOneSidedSheet) {
  constexpr int Sheets = 40;  // more coincident pairs than the nearest hits are kept without allocation
  const TVector direction{0.01, 0.005, 1};
  const TVector origin{0.1, 0.2, 0};
  const TFloat length = std::sqrt(1 + 0.01 * 0.01 + 0.005 * 0.005);
  // Sheet k lies on z = k as a quad for k even and as two triangles for k odd.
  const auto stack = [](int twoSided, bool lastOneSided) {
    TTestMesh quads, triangles;
    const auto sheet = [&](TFloat z, const TVector& normal) {
      const bool asQuad = int(z) % 2 == 0;
      TTestMesh& mesh = asQuad ? quads : triangles;
      const int base = int(mesh.Nodes.size());
      for (const TVector& corner : {TVector{-1, -1, z}, TVector{1, -1, z}, TVector{1, 1, z}, TVector{-1, 1, z}})
        mesh.Nodes.push_back(corner);
      if (asQuad) {
        mesh.Elems.push_back({base, base + 1, base + 2, base + 3});
        mesh.Normals.push_back(normal);
      } else {
        mesh.Elems.push_back({base, base + 1, base + 2});
        mesh.Elems.push_back({base, base + 2, base + 3});
        mesh.Normals.push_back(normal);
        mesh.Normals.push_back(normal);
      }
    };
    for (int k = 1; k <= twoSided; ++k) {
      // The order of the two faces alternates, so that neither side always comes first.
      sheet(k, {0, 0, k % 4 < 2 ? 1.0 : -1.0});
      sheet(k, {0, 0, k % 4 < 2 ? -1.0 : 1.0});
    }
    if (lastOneSided) sheet(twoSided + 1, {0, 0, 1});
    return std::pair{quads, triangles};
  };
  struct Case {
    const char* what;
    int twoSided;
    bool lastOneSided;
    TFloat distance;  // NaN: nothing crossed
  };
  const Case cases[] = {
      {"a one-sided sheet behind the stack is left", Sheets, true, -(Sheets + 1) * length},
      {"a stack of two-sided sheets alone is crossed nowhere", Sheets, false, NaN},
      {"one two-sided sheet before the one-sided one", 1, true, -2 * length},
  };
  for (const Case& c : cases) {
    const auto [quads, triangles] = stack(c.twoSided, c.lastOneSided);
    TSetsHolder holder;
    holder.Add(quads, smuQuad);
    holder.Add(triangles, smuTriangle);
    TBoundaryPtr boundary = MakeBoundary(holder.Sets);
    for (const TSwitches& s : AllSwitches) {
      SCOPED_TRACE(std::string(c.what) + (s.aabb ? ", box" : ", no box") + (s.index ? ", index" : ", linear"));
      boundary->SetUseAABB(s.aabb);
      boundary->SetUseFaceIndex(s.index);
      TVector ipoint{7, 7, 7};
      const TFloat d = boundary->DistanceFrom(origin, direction, ipoint);
      if (std::isnan(c.distance)) {
        EXPECT_TRUE(std::isnan(d)) << d;
        EXPECT_EQ(ipoint, (TVector{7, 7, 7}));
        continue;
      }
      EXPECT_NEAR(d, c.distance, 1e-12);
      EXPECT_NEAR(ipoint[2], c.twoSided + 1, 1e-12);
    }
  }
}

// A ray from outside a convex mesh aimed exactly at one of its nodes, along one of the edges there
// and tilted out of a face at the node by a grazing angle, only touches the solid at the node: it
// meets the faces around the node at one point, some of them at that grazing angle, where a plane
// hit's distance is far less certain than elsewhere. It must never be told it enters there: it
// would then be inside a solid it never crosses again.
TEST(RayTracingBoundary, ARayThatOnlyTouchesAConvexSolidAtANodeIsNeverToldItEnters) {
  struct Case {
    const char* what;
    TTestMesh mesh;
  };
  const Case cases[] = {
      {"icosphere", IcoSphere(2, 1.7)},
      {"sphere of meridians and parallels", UVSphere(13, 9, 2.3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSetsHolder holder;
    holder.Add(c.mesh, smuTriangle);
    TBoundaryPtr boundary = MakeBoundary(holder.Sets);
    std::vector<std::pair<TVector, TVector>> shots;  // node, direction
    for (std::size_t f = 0; f < c.mesh.Elems.size(); ++f) {
      const TIntArray& e = c.mesh.Elems[f];
      for (std::size_t k = 0; k < 3; ++k) {
        const TVector& node = c.mesh.Nodes[std::size_t(e[k])];
        for (std::size_t other = 1; other < 3; ++other) {
          const TVector along = UnitVector(VectorDifference(c.mesh.Nodes[std::size_t(e[(k + other) % 3])], node));
          for (const TFloat tilt : {1e-5, 3e-6, 1e-4})
            shots.push_back({node, UnitVector(VectorSum(along, ScaledVector(c.mesh.Normals[f], tilt)))});
        }
      }
    }
    for (const TSwitches& s : AllSwitches) {
      SCOPED_TRACE(std::string(s.aabb ? "box" : "no box") + (s.index ? ", index" : ", linear"));
      boundary->SetUseAABB(s.aabb);
      boundary->SetUseFaceIndex(s.index);
      int crossed = 0;
      for (const auto& [node, direction] : shots) {
        TVector ipoint;
        if (!std::isnan(boundary->DistanceFrom(VectorDifference(node, ScaledVector(direction, 3.1)), direction, ipoint)))
          ++crossed;
      }
      EXPECT_EQ(crossed, 0) << "of " << shots.size() << " shots";
    }
  }
}

// A photon must never leave a closed mesh unnoticed: every ray from inside meets the surface from
// behind, including rays aimed exactly at the mesh's vertices and edges.
TEST(RayTracingBoundary, NoRayLeaksOutOfAClosedSphere) {
  const TTestMesh mesh = IcoSphere(3, 2);
  TSetsHolder holder;
  holder.Add(mesh, smuTriangle);
  TBoundaryPtr boundary = MakeBoundary(holder.Sets);
  std::mt19937_64 random(2024);
  std::uniform_real_distribution<TFloat> unit(-1, 1);
  std::normal_distribution<TFloat> gauss;
  int leaks = 0;
  TVector ipoint;
  const auto check = [&](const TVector& origin, const TVector& direction) {
    const TFloat d = boundary->DistanceFrom(origin, direction, ipoint);
    if (!(d < 0)) ++leaks;
  };
  for (int i = 0; i < 100000; ++i) {
    TVector origin;
    do origin = {unit(random), unit(random), unit(random)};
    while (VectorNorm(origin) > 1);
    origin = ScaledVector(origin, 1.9);  // the mesh's faces lie at least 1.98 from the centre
    check(origin, {gauss(random), gauss(random), gauss(random)});
  }
  for (const TVector& node : mesh.Nodes) check({0, 0, 0}, node);
  for (const TIntArray& e : mesh.Elems)
    check({0, 0, 0}, VectorSum(mesh.Nodes[std::size_t(e[0])], mesh.Nodes[std::size_t(e[1])]));
  EXPECT_EQ(leaks, 0);
}

// A node of one face lies on a side of its neighbour's element (a T-joint) when it lies there
// within the tolerance the closure count takes for the size of the body, never within a share of
// the size of its coordinates: far from the origin, a node a tenth of a side away from a small
// element is no part of its outline, while a node on the side is, wherever the two lie.
TEST(RayTracingBoundary, ANodeIsOnANeighboursSideWithinTheBodysToleranceWhereverItLies) {
  constexpr TFloat Side = 0.005;
  struct Case {
    const char* what;
    TFloat x;    // where the two faces lie
    TFloat off;  // how far the lower face's middle node lies from the upper element's side
    bool jointed;
  };
  const Case cases[] = {{"on the side, at the origin", 0, 0, true},
                        {"on the side, at 1e6", 1e6, 0, true},
                        {"a tenth of a side off, at the origin", 0, Side / 10, false},
                        {"a tenth of a side off, at 1e6", 1e6, Side / 10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The upper face: one element on [0, Side]^2; the lower: two elements below it, their common
    // node at the middle of the upper element's lower side, moved down by off.
    const TVectorArray upperNodes{{c.x, 0, 0}, {c.x + Side, 0, 0}, {c.x + Side, Side, 0}, {c.x, Side, 0}};
    const TIntMatrix upperElements{{0, 1, 2, 3}};
    const TVectorArray lowerNodes{{c.x, -Side, 0},          {c.x + Side / 2, -Side, 0}, {c.x + Side, -Side, 0},
                                  {c.x, 0, 0},              {c.x + Side / 2, -c.off, 0}, {c.x + Side, 0, 0}};
    const TIntMatrix lowerElements{{0, 1, 4, 3}, {1, 2, 5, 4}};
    const std::vector<TJointedElement> jointed =
        JointedElements({{&upperElements, &upperNodes, 4}, {&lowerElements, &lowerNodes, 4}});
    if (!c.jointed) {
      EXPECT_TRUE(jointed.empty());
      continue;
    }
    ASSERT_EQ(jointed.size(), 1u);
    EXPECT_EQ(jointed[0].Set, 0u);
    EXPECT_EQ(jointed[0].Outline.size(), 5u);
  }
}

}  // namespace
}  // namespace veltra::testing
