#pragma once
// Meshes for ray-tracing tests and measurements: closed meshes whose faces share their vertices
// exactly (as meshed element sets do), and element sets holding a given mesh.

#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "Boundary.Boundaries.h"
#include "Boundary.Surface.h"
#include "Mathematics.RayTracing.h"
#include "VectorMath.h"

namespace veltra::testing {

inline TVector UnitVector(TVector v) {
  NormalizeVector(v);
  return v;
}

struct TTestMesh {
  TVectorArray Nodes;
  TIntMatrix Elems;
  TVectorArray Normals;  // one per element
  TVectorArray NodeNormals;  // the surface's normal at each node, or none
};

// A sphere of the given radius about the origin from an icosahedron whose triangles are split
// into four, `levels` times (20·4^levels triangles); outward normals through the face centres.
inline TTestMesh IcoSphere(int levels, TFloat radius = 1, bool outward = true) {
  const TFloat g = (1 + std::sqrt(5.0)) / 2;
  TVectorArray nodes = {{-1, g, 0}, {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g}, {0, 1, g},
                        {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
  TIntMatrix faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                      {11, 10, 2}, {10, 7, 6}, {7, 1, 8},   {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                      {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  for (TVector& n : nodes) n = UnitVector(n);
  for (int level = 0; level < levels; ++level) {
    std::map<std::pair<int, int>, int> middles;
    const auto middle = [&](int a, int b) {
      const auto key = std::minmax(a, b);
      const auto found = middles.find(key);
      if (found != middles.end()) return found->second;
      nodes.push_back(UnitVector(ScaledVector(VectorSum(nodes[std::size_t(a)], nodes[std::size_t(b)]), 0.5)));
      return middles[key] = int(nodes.size()) - 1;
    };
    TIntMatrix split;
    for (const TIntArray& f : faces) {
      const int a = middle(f[0], f[1]), b = middle(f[1], f[2]), c = middle(f[2], f[0]);
      split.push_back({f[0], a, c});
      split.push_back({f[1], b, a});
      split.push_back({f[2], c, b});
      split.push_back({a, b, c});
    }
    faces = std::move(split);
  }
  TTestMesh mesh;
  for (const TVector& n : nodes) mesh.Nodes.push_back(ScaledVector(n, radius));
  mesh.Elems = faces;
  for (const TIntArray& f : faces) {
    const TVector centre = VectorSum(VectorSum(mesh.Nodes[std::size_t(f[0])], mesh.Nodes[std::size_t(f[1])]),
                                     mesh.Nodes[std::size_t(f[2])]);
    mesh.Normals.push_back(ScaledVector(UnitVector(centre), outward ? 1 : -1));
  }
  return mesh;
}

// A sphere of the given radius about the origin from nu meridians and nv - 1 parallels with shared
// vertices, 2·nu·(nv - 1) triangles, each turned outward.
inline TTestMesh UVSphere(int nu, int nv, TFloat radius = 1) {
  TTestMesh mesh;
  mesh.Nodes.push_back({0, 0, radius});
  for (int j = 1; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const TFloat theta = M_PI * j / nv, phi = 2 * M_PI * i / nu;
      mesh.Nodes.push_back(
          {radius * std::sin(theta) * std::cos(phi), radius * std::sin(theta) * std::sin(phi), radius * std::cos(theta)});
    }
  mesh.Nodes.push_back({0, 0, -radius});
  const int south = int(mesh.Nodes.size()) - 1;
  const auto ring = [&](int j, int i) { return 1 + (j - 1) * nu + (i % nu); };
  const auto add = [&](int a, int b, int c) {
    const TVector& p = mesh.Nodes[std::size_t(a)];
    TVector n = VectorProduct(VectorDifference(mesh.Nodes[std::size_t(b)], p),
                              VectorDifference(mesh.Nodes[std::size_t(c)], p));
    if (ScalarProduct(n, p) < 0) {
      std::swap(b, c);
      n = ScaledVector(n, -1);
    }
    mesh.Elems.push_back(TIntArray{a, b, c});
    mesh.Normals.push_back(UnitVector(n));
  };
  for (int i = 0; i < nu; ++i) {
    add(0, ring(1, i), ring(1, i + 1));
    add(south, ring(nv - 1, i), ring(nv - 1, i + 1));
    for (int j = 1; j + 1 < nv; ++j) {
      add(ring(j, i), ring(j + 1, i), ring(j + 1, i + 1));
      add(ring(j, i), ring(j + 1, i + 1), ring(j, i + 1));
    }
  }
  return mesh;
}

// A sphere of nu meridians and nv parallels as quads, as the structured meshing of a surface with
// poles makes it: the quads at each pole have two equal corners (V1 = V2 at the north pole,
// V3 = V4 at the south), and the radius swells and shrinks by the share warp around the sphere so
// that no quad is flat. Normals point outward through the quads' centres.
inline TTestMesh QuadUVSphere(int nu, int nv, TFloat radius = 1, TFloat warp = 0) {
  TTestMesh mesh;
  const auto node = [&](int j, int i) {
    const TFloat theta = M_PI * j / nv, phi = 2 * M_PI * (i % nu) / nu;
    const TFloat r = radius * (1 + warp * std::sin(3 * phi) * std::sin(2 * theta));
    return TVector{r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi), r * std::cos(theta)};
  };
  std::map<std::pair<int, int>, int> numbers;
  const auto number = [&](int j, int i) {
    const std::pair<int, int> key{j, j == 0 || j == nv ? 0 : i % nu};
    const auto found = numbers.find(key);
    if (found != numbers.end()) return found->second;
    mesh.Nodes.push_back(node(j, i));
    return numbers[key] = int(mesh.Nodes.size()) - 1;
  };
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const TIntArray q{number(j, i), number(j, i + 1), number(j + 1, i + 1), number(j + 1, i)};
      mesh.Elems.push_back(q);
      const TVector centre = ScaledVector(
          VectorSum(VectorSum(node(j, i), node(j, i + 1)), VectorSum(node(j + 1, i + 1), node(j + 1, i))), 0.25);
      mesh.Normals.push_back(UnitVector(centre));
    }
  return mesh;
}

// The cube from (−1,−1,−1) to (1,1,1) as six quads; faces in the order −x, +x, −y, +y, −z, +z.
inline TTestMesh QuadCube(bool outward = true) {
  TTestMesh mesh;
  for (int i = 0; i < 8; ++i) mesh.Nodes.push_back({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0});
  mesh.Elems = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  const TFloat s = outward ? 1 : -1;
  mesh.Normals = {{-s, 0, 0}, {s, 0, 0}, {0, -s, 0}, {0, s, 0}, {0, 0, -s}, {0, 0, s}};
  return mesh;
}

// The box between lo and hi with every side cut into n × n quads, normals outward: two pairs of
// parallel sheets per axis, as a meshed slab or detector has.
inline TTestMesh GridBox(const TVector& lo, const TVector& hi, int n) {
  TTestMesh mesh;
  for (std::size_t axis = 0; axis < 3; ++axis)
    for (int side = 0; side < 2; ++side) {
      const std::size_t u = (axis + 1) % 3, v = (axis + 2) % 3;
      const int base = int(mesh.Nodes.size());
      for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
          TVector p{};
          p[axis] = side ? hi[axis] : lo[axis];
          p[u] = lo[u] + (hi[u] - lo[u]) * i / n;
          p[v] = lo[v] + (hi[v] - lo[v]) * j / n;
          mesh.Nodes.push_back(p);
        }
      TVector normal{};
      normal[axis] = side ? 1 : -1;
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          const int a = base + i * (n + 1) + j, b = a + n + 1;
          mesh.Elems.push_back(side ? TIntArray{a, b, b + 1, a + 1} : TIntArray{a, a + 1, b + 1, b});
          mesh.Normals.push_back(normal);
        }
    }
  return mesh;
}

// A quad mesh with each quad split along its first diagonal.
inline TTestMesh SplitIntoTriangles(const TTestMesh& quads) {
  TTestMesh mesh;
  mesh.Nodes = quads.Nodes;
  for (std::size_t i = 0; i < quads.Elems.size(); ++i) {
    const TIntArray& q = quads.Elems[i];
    mesh.Elems.push_back({q[0], q[1], q[2]});
    mesh.Elems.push_back({q[0], q[2], q[3]});
    mesh.Normals.push_back(quads.Normals[i]);
    mesh.Normals.push_back(quads.Normals[i]);
  }
  return mesh;
}

// The cube with each quad split along its first diagonal.
inline TTestMesh TriangleCube(bool outward = true) { return SplitIntoTriangles(QuadCube(outward)); }

// Three faces that meet at one vertex, and a ray through it: seen along the ray they fold over one
// another, as at a saddle, and the ray crosses the surface there once, leaving (two faces leave,
// one enters). The entering face's vertex lies 2.2e-16 nearer the ray's origin, so that its hit is
// the nearest by the last bit of the distance 1.
struct TSaddleFan {
  TTestMesh Mesh;
  TRay Ray = TRay::Create({0, 0, -1}, {0, 0, 1});

  TSaddleFan() {
    const auto fan = [&](TFloat vz, TFloat tilt, bool leaving) {
      const int base = int(Mesh.Nodes.size());
      Mesh.Nodes.push_back({0, 0, vz});
      Mesh.Nodes.push_back({1, -0.5, tilt});
      Mesh.Nodes.push_back({1, 0.5, tilt});
      Mesh.Elems.push_back({base, base + 1, base + 2});
      // The plane's normal is (-tilt, 0, 1); a ray along +z leaves through its upper side.
      const TVector n = UnitVector({-tilt, 0, 1});
      Mesh.Normals.push_back(leaving ? n : ScaledVector(n, -1));
    };
    fan(-std::numeric_limits<TFloat>::epsilon(), 0.5, false);
    fan(0, -0.5, true);
    fan(0, 0.25, true);
  }
};

// An element set holding a given mesh as meshing would have left it, without a target surface.
class TTestSurfaceSet : public TSurfaceBoundaryElements {
 public:
  void Load(const TTestMesh& mesh, TSurfaceMeshUnit unit) {
    fGlobalGeomNodes = mesh.Nodes;
    fENNums = mesh.Elems;
    fGlobalFuncNormals = mesh.Normals;
    fGlobalGeomNormals = mesh.NodeNormals;
    if (!fParameters) fParameters = NewObject<TSurfaceMeshParameters>();
    static_cast<TSurfaceMeshParameters*>(fParameters)->AssignMeshUnit(unit);
  }
};

// Owns test sets and frees them (sets are freed through Free, which runs their clean-up).
struct TSetsHolder {
  TBoundaryArray Sets;
  TBaseSurfaceBoundaryElements* Add(const TTestMesh& mesh, TSurfaceMeshUnit unit) {
    auto* set = new TTestSurfaceSet();
    set->Load(mesh, unit);
    Sets.push_back(set);
    return set;
  }
  ~TSetsHolder() {
    for (TBaseBoundaryElements* set : Sets) Free(set);
  }
};

}  // namespace veltra::testing
