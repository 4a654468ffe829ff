// Ray throughput and acceleration build time of the ray-tracing boundary against closed spheres of
// 2 000, 20 000 and 200 000 triangles and a closed torus of 200 000, side by side with Embree 3
// (robust scene, one thread) on 10^6 distinct rays per scene, with the two answers compared ray by
// ray on the torus; the leak check over 10^7 rays from inside a closed sphere; and the speed test
// of the program's built-in tests (10^5 random rays against a unit cube); and single queries past
// thousands of touches (two-sided sheets, faces through one point) against one pass.

#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "RayTracingTestSupport.h"

namespace veltra {
namespace {

using testing::TSetsHolder;
using testing::TTestMesh;

constexpr TFloat MajorRadius = 3, MinorRadius = 1;

// A closed torus about the z axis with shared vertices: nu × nv quads split into two triangles.
TTestMesh Torus(int nu, int nv) {
  TTestMesh mesh;
  const auto node = [&](int i, int j) { return (i % nu) * nv + (j % nv); };
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const TFloat u = 2 * M_PI * i / nu, v = 2 * M_PI * j / nv;
      const TFloat r = MajorRadius + MinorRadius * std::cos(v);
      mesh.Nodes.push_back({r * std::cos(u), r * std::sin(u), MinorRadius * std::sin(v)});
    }
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const int a = node(i, j), b = node(i + 1, j), c = node(i + 1, j + 1), d = node(i, j + 1);
      for (const TIntArray& f : {TIntArray{a, b, c}, TIntArray{a, c, d}}) {
        const TVector& p = mesh.Nodes[std::size_t(f[0])];
        const TVector e1 = VectorDifference(mesh.Nodes[std::size_t(f[1])], p);
        const TVector e2 = VectorDifference(mesh.Nodes[std::size_t(f[2])], p);
        mesh.Elems.push_back(f);
        mesh.Normals.push_back(testing::UnitVector(VectorProduct(e1, e2)));
      }
    }
  return mesh;
}

// The same torus as nu × nv quads, as the structured meshing makes it: the ray tracer hits each
// quad through the half the ray passes.
TTestMesh QuadTorus(int nu, int nv) {
  TTestMesh mesh = Torus(nu, nv);
  const TTestMesh triangles = mesh;
  mesh.Elems.clear();
  mesh.Normals.clear();
  for (std::size_t i = 0; i < triangles.Elems.size(); i += 2) {
    const TIntArray& t = triangles.Elems[i];
    mesh.Elems.push_back({t[0], t[1], t[2], triangles.Elems[i + 1][2]});
    mesh.Normals.push_back(triangles.Normals[i]);
  }
  return mesh;
}

// Distinct rays for each scene: none is asked twice in a measurement.
constexpr std::size_t RayCount = 1'000'000;

// count rays with random directions from the origins that origin(random, i) draws.
template <class Origin>
std::vector<TRay> RandomRays(std::size_t count, std::uint64_t seed, Origin origin) {
  std::mt19937_64 random(seed);
  std::normal_distribution<TFloat> gauss;
  std::vector<TRay> rays;
  rays.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const TVector o = origin(random, i);
    rays.push_back(TRay::Create(o, testing::UnitVector({gauss(random), gauss(random), gauss(random)})));
  }
  return rays;
}

// Half the rays start inside the tube, half anywhere in a box around the torus.
std::vector<TRay> TorusRays(std::size_t count) {
  std::uniform_real_distribution<TFloat> unit(-1, 1);
  return RandomRays(count, 7, [&](std::mt19937_64& random, std::size_t i) -> TVector {
    if (i % 2 != 0) return {5 * unit(random), 5 * unit(random), 2 * unit(random)};
    const TFloat u = M_PI * unit(random), v = M_PI * unit(random), s = 0.9 * MinorRadius * std::sqrt(0.5 * (unit(random) + 1));
    const TFloat r = MajorRadius + s * std::cos(v);
    return {r * std::cos(u), r * std::sin(u), s * std::sin(v)};
  });
}

// Half the rays start inside the unit sphere, half anywhere in the box [-2, 2]³.
std::vector<TRay> SphereRays(std::size_t count) {
  std::uniform_real_distribution<TFloat> unit(-1, 1);
  return RandomRays(count, 11, [&](std::mt19937_64& random, std::size_t i) -> TVector {
    if (i % 2 != 0) return {2 * unit(random), 2 * unit(random), 2 * unit(random)};
    TVector o;
    do o = {unit(random), unit(random), unit(random)};
    while (VectorNorm(o) > 0.99);
    return o;
  });
}

// Embree's scene of a mesh: one robust triangle geometry in single precision.
RTCScene NewEmbreeScene(RTCDevice device, const TTestMesh& mesh) {
  RTCScene scene = rtcNewScene(device);
  rtcSetSceneFlags(scene, RTC_SCENE_FLAG_ROBUST);
  RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
  auto* vertices = static_cast<float*>(
      rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), mesh.Nodes.size()));
  for (std::size_t i = 0; i < mesh.Nodes.size(); ++i)
    for (int k = 0; k < 3; ++k) vertices[3 * i + std::size_t(k)] = float(mesh.Nodes[i][std::size_t(k)]);
  auto* indices = static_cast<unsigned*>(
      rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), mesh.Elems.size()));
  for (std::size_t i = 0; i < mesh.Elems.size(); ++i)
    for (int k = 0; k < 3; ++k) indices[3 * i + std::size_t(k)] = unsigned(mesh.Elems[i][std::size_t(k)]);
  rtcCommitGeometry(geometry);
  rtcAttachGeometry(scene, geometry);
  rtcReleaseGeometry(geometry);
  rtcCommitScene(scene);
  return scene;
}

struct TMeshScene {
  TTestMesh Mesh;
  TSetsHolder Holder;
  TRayTracingBoundary* Boundary = nullptr;
  std::vector<TRay> Rays;
  RTCDevice Device = nullptr;
  RTCScene Scene = nullptr;

  TMeshScene(TTestMesh mesh, std::vector<TRay> rays) : Mesh(std::move(mesh)), Rays(std::move(rays)) {
    Holder.Add(Mesh, smuTriangle);
    Boundary = NewBoundary<TRayTracingBoundary>(Holder.Sets);
    Device = rtcNewDevice("threads=1");
    Scene = NewEmbreeScene(Device, Mesh);
  }
  ~TMeshScene() {
    rtcReleaseScene(Scene);
    rtcReleaseDevice(Device);
    Free(Boundary);
  }

  // Embree's nearest hit: its distance signed by the face normal as the ray tracer signs it.
  TFloat EmbreeDistance(const TRay& r) const {
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    RTCRayHit hit{};
    hit.ray.org_x = float(r.Origin[0]);
    hit.ray.org_y = float(r.Origin[1]);
    hit.ray.org_z = float(r.Origin[2]);
    hit.ray.dir_x = float(r.Direction[0]);
    hit.ray.dir_y = float(r.Direction[1]);
    hit.ray.dir_z = float(r.Direction[2]);
    hit.ray.tnear = 0;
    hit.ray.tfar = INFINITY;
    hit.ray.mask = ~0u;
    hit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(Scene, &context, &hit);
    if (hit.hit.geomID == RTC_INVALID_GEOMETRY_ID) return NaN;
    const TFloat c = ScalarProduct(r.Direction, Mesh.Normals[hit.hit.primID]);
    return (c > 0 ? -1 : 1) * TFloat(hit.ray.tfar);
  }
};

enum TSceneKind { skSphere2k, skSphere20k, skSphere200k, skTorus200k };

TTestMesh SceneMesh(TSceneKind kind) {
  switch (kind) {
    case skSphere2k: return testing::UVSphere(40, 26);     // 2 000 triangles
    case skSphere20k: return testing::UVSphere(125, 81);   // 20 000
    case skSphere200k: return testing::UVSphere(400, 251); // 200 000
    case skTorus200k: break;
  }
  return Torus(500, 200);  // 200 000
}

// The scenes are made once, on first use.
TMeshScene& Scene(TSceneKind kind) {
  static std::array<std::unique_ptr<TMeshScene>, 4> scenes;
  auto& scene = scenes[std::size_t(kind)];
  if (!scene)
    scene = std::make_unique<TMeshScene>(SceneMesh(kind), kind == skTorus200k ? TorusRays(RayCount) : SphereRays(RayCount));
  return *scene;
}

// Rays per second: one iteration asks every ray of the scene once.
void RayTracingBoundaryRays(benchmark::State& state, TSceneKind kind) {
  TMeshScene& scene = Scene(kind);
  TVector ipoint;
  for (auto _ : state)
    for (const TRay& r : scene.Rays) benchmark::DoNotOptimize(scene.Boundary->DistanceFrom(r.Origin, r.Direction, ipoint));
  state.SetItemsProcessed(state.iterations() * std::int64_t(scene.Rays.size()));
}

void EmbreeRays(benchmark::State& state, TSceneKind kind) {
  TMeshScene& scene = Scene(kind);
  for (auto _ : state)
    for (const TRay& r : scene.Rays) benchmark::DoNotOptimize(scene.EmbreeDistance(r));
  state.SetItemsProcessed(state.iterations() * std::int64_t(scene.Rays.size()));
}

// The acceleration build: the boundary of the mesh (faces and index) against Embree's commit of a
// new scene.
void RayTracingBoundaryBuild(benchmark::State& state, TSceneKind kind) {
  TMeshScene& scene = Scene(kind);
  for (auto _ : state) {
    TRayTracingBoundary* boundary = NewBoundary<TRayTracingBoundary>(scene.Holder.Sets);
    benchmark::DoNotOptimize(boundary);
    state.PauseTiming();
    Free(boundary);
    state.ResumeTiming();
  }
}

void EmbreeBuild(benchmark::State& state, TSceneKind kind) {
  TMeshScene& scene = Scene(kind);
  for (auto _ : state) {
    RTCScene embree = NewEmbreeScene(scene.Device, scene.Mesh);
    benchmark::DoNotOptimize(embree);
    state.PauseTiming();
    rtcReleaseScene(embree);
    state.ResumeTiming();
  }
}

#define VELTRA_SCENE_BENCHMARKS(name, kind)                                                                \
  BENCHMARK_CAPTURE(RayTracingBoundaryRays, name, kind)->Iterations(1)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(EmbreeRays, name, kind)->Iterations(1)->Unit(benchmark::kMillisecond);             \
  BENCHMARK_CAPTURE(RayTracingBoundaryBuild, name, kind)->Unit(benchmark::kMillisecond);               \
  BENCHMARK_CAPTURE(EmbreeBuild, name, kind)->Unit(benchmark::kMillisecond)

VELTRA_SCENE_BENCHMARKS(sphere2k, skSphere2k);
VELTRA_SCENE_BENCHMARKS(sphere20k, skSphere20k);
VELTRA_SCENE_BENCHMARKS(sphere200k, skSphere200k);
VELTRA_SCENE_BENCHMARKS(torus200k, skTorus200k);

// The two answers ray by ray: Embree works in single precision, so distances agree to about 1e-5
// and rays that graze an edge may differ.
void CompareWithEmbree(benchmark::State& state) {
  TMeshScene& scene = Scene(skTorus200k);
  std::size_t sameHit = 0, sameSign = 0, close = 0;
  for (auto _ : state) {
    sameHit = sameSign = close = 0;
    TVector ipoint;
    for (const TRay& r : scene.Rays) {
      const TFloat ours = scene.Boundary->DistanceFrom(r.Origin, r.Direction, ipoint);
      const TFloat theirs = scene.EmbreeDistance(r);
      if (std::isnan(ours) != std::isnan(theirs)) continue;
      ++sameHit;
      if (std::isnan(ours)) {
        ++sameSign;
        ++close;
        continue;
      }
      if ((ours > 0) == (theirs > 0)) ++sameSign;
      if (std::fabs(ours - theirs) < 1e-4 * (1 + std::fabs(ours))) ++close;
    }
  }
  const TFloat n = TFloat(scene.Rays.size());
  state.counters["same_hit"] = TFloat(sameHit) / n;
  state.counters["same_sign"] = TFloat(sameSign) / n;
  state.counters["same_distance"] = TFloat(close) / n;
}
// Rays per second against the torus of 200 000 quads.
void QuadTorusRays(benchmark::State& state) {
  static const TTestMesh mesh = QuadTorus(500, 400);
  static const std::vector<TRay> rays = TorusRays(RayCount);
  TSetsHolder holder;
  holder.Add(mesh, smuQuad);
  TRayTracingBoundary* boundary = NewBoundary<TRayTracingBoundary>(holder.Sets);
  TVector ipoint;
  for (auto _ : state)
    for (const TRay& r : rays) benchmark::DoNotOptimize(boundary->DistanceFrom(r.Origin, r.Direction, ipoint));
  state.SetItemsProcessed(state.iterations() * std::int64_t(rays.size()));
  Free(boundary);
}
BENCHMARK(QuadTorusRays)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK(CompareWithEmbree)->Iterations(1)->Unit(benchmark::kMillisecond);

// One query past many touches. Two-sided sheets: 8 000 squares across the ray, each two quads on
// one plane with opposite normals, so that every sheet is a touch and nothing is crossed. One-sided
// sheets: the same 16 000 quads all turned one way, crossed at the first sheet: the cost of one
// pass over them (without the index). Fan: 32 001 triangles meeting at the point the ray passes,
// each on its own plane, 16 001 entering and 16 000 leaving there.
enum TTouchScene { tsTwoSidedSheets, tsOneSidedSheets, tsFanThroughOnePoint };

TTestMesh TouchMesh(TTouchScene scene) {
  TTestMesh mesh;
  if (scene == tsFanThroughOnePoint) {
    constexpr int Count = 32001;
    for (int i = 0; i < Count; ++i) {
      const TFloat tilt = -0.9 + 1.8 * (i + 0.5) / Count;
      const int base = int(mesh.Nodes.size());
      mesh.Nodes.push_back({0, 0, 0});
      mesh.Nodes.push_back({1, -0.5, tilt});
      mesh.Nodes.push_back({1, 0.5, tilt});
      mesh.Elems.push_back({base, base + 1, base + 2});
      const TVector up = testing::UnitVector({-tilt, 0, 1});  // a ray along +z leaves through this side
      mesh.Normals.push_back(i % 2 == 0 ? ScaledVector(up, -1) : up);
    }
    return mesh;
  }
  for (int k = 1; k <= 8000; ++k)
    for (const TFloat side : {1.0, -1.0}) {
      const TFloat z = k;
      const int base = int(mesh.Nodes.size());
      for (const TVector& corner : {TVector{-1, -1, z}, TVector{1, -1, z}, TVector{1, 1, z}, TVector{-1, 1, z}})
        mesh.Nodes.push_back(corner);
      mesh.Elems.push_back({base, base + 1, base + 2, base + 3});
      mesh.Normals.push_back({0, 0, scene == tsTwoSidedSheets ? side : 1.0});
    }
  return mesh;
}

// Seconds per query, with and without the face index; the distance found is reported.
void TouchRays(benchmark::State& state, TTouchScene scene, bool index) {
  const TTestMesh mesh = TouchMesh(scene);
  TSetsHolder holder;
  holder.Add(mesh, scene == tsFanThroughOnePoint ? smuTriangle : smuQuad);
  TRayTracingBoundary* boundary = NewBoundary<TRayTracingBoundary>(holder.Sets);
  boundary->SetUseFaceIndex(index);
  const TVector origin = scene == tsFanThroughOnePoint ? TVector{0, 0, -1} : TVector{0.1, 0.2, 0};
  const TVector direction = scene == tsFanThroughOnePoint ? TVector{0, 0, 1} : TVector{1e-5, 2e-5, 1};
  TVector ipoint;
  TFloat distance = 0;
  for (auto _ : state) {
    distance = boundary->DistanceFrom(origin, direction, ipoint);
    benchmark::DoNotOptimize(distance);
  }
  state.counters["distance"] = distance;
  Free(boundary);
}
BENCHMARK_CAPTURE(TouchRays, sheets8000_linear, tsTwoSidedSheets, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TouchRays, sheets8000_index, tsTwoSidedSheets, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TouchRays, one_pass_linear, tsOneSidedSheets, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TouchRays, fan32001_linear, tsFanThroughOnePoint, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TouchRays, fan32001_index, tsFanThroughOnePoint, true)->Unit(benchmark::kMillisecond);

// 10^7 rays from random points inside a closed sphere of 20 480 triangles: each must leave it.
void LeakCheck(benchmark::State& state) {
  const TTestMesh mesh = testing::IcoSphere(5);
  TSetsHolder holder;
  holder.Add(mesh, smuTriangle);
  TRayTracingBoundary* boundary = NewBoundary<TRayTracingBoundary>(holder.Sets);
  std::mt19937_64 random(99);
  std::uniform_real_distribution<TFloat> unit(-1, 1);
  std::normal_distribution<TFloat> gauss;
  std::size_t leaks = 0, rays = 0;
  TVector ipoint;
  for (auto _ : state) {
    for (int i = 0; i < 10'000'000; ++i) {
      TVector origin;
      do origin = {unit(random), unit(random), unit(random)};
      while (VectorNorm(origin) > 0.99);
      if (!(boundary->DistanceFrom(origin, {gauss(random), gauss(random), gauss(random)}, ipoint) < 0)) ++leaks;
      ++rays;
    }
  }
  state.counters["rays"] = TFloat(rays);
  state.counters["leaks"] = TFloat(leaks);
  Free(boundary);
}
BENCHMARK(LeakCheck)->Iterations(1)->Unit(benchmark::kSecond);

// The built-in speed test: 10^5 rays with origins and directions from [−1, 1]³ against a cube
// mesh of side 1; the intersection count is logged beside the time.
void BuiltInSpeedTest(benchmark::State& state) {
  TTestMesh cube = testing::QuadCube();
  for (TVector& n : cube.Nodes) n = ScaledVector(n, 0.5);
  TSetsHolder holder;
  holder.Add(cube, smuQuad);
  TRayTracingBoundary* boundary = NewBoundary<TRayTracingBoundary>(holder.Sets);
  std::mt19937_64 random(9);
  std::uniform_int_distribution<int> step(-10000, 10000);
  const auto randomUnit = [&] { return step(random) / 10000.0; };
  std::vector<TRay> rays;
  for (int i = 0; i < 100000; ++i) {
    const TVector origin{randomUnit(), randomUnit(), randomUnit()};
    rays.push_back(TRay::Create(origin, testing::UnitVector({randomUnit(), randomUnit(), randomUnit()})));
  }
  std::size_t count = 0;
  TVector ipoint;
  for (auto _ : state) {
    count = 0;
    for (const TRay& r : rays)
      if (!std::isnan(boundary->DistanceFrom(r.Origin, r.Direction, ipoint))) ++count;
  }
  state.counters["intersections"] = TFloat(count);
  state.SetItemsProcessed(state.iterations() * std::int64_t(rays.size()));
  Free(boundary);
}
BENCHMARK(BuiltInSpeedTest)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra
