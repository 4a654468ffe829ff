// Ray throughput of the ray-tracing boundary against a closed torus of 200 000 triangles, side by
// side with Embree 3 (robust scene, one thread), with the two answers compared ray by ray; the
// leak check over 10^7 rays from inside a closed sphere; and the speed test of the program's
// built-in tests (10^5 random rays against a unit cube).

#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <cmath>
#include <random>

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

struct TRays {
  std::vector<TRay> Rays;
};

// Half the rays start inside the tube, half anywhere in a box around the torus.
TRays TorusRays(std::size_t count) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<TFloat> unit(-1, 1);
  std::normal_distribution<TFloat> gauss;
  TRays rays;
  for (std::size_t i = 0; i < count; ++i) {
    TVector origin;
    if (i % 2 == 0) {
      const TFloat u = M_PI * unit(random), v = M_PI * unit(random), s = 0.9 * MinorRadius * std::sqrt(0.5 * (unit(random) + 1));
      const TFloat r = MajorRadius + s * std::cos(v);
      origin = {r * std::cos(u), r * std::sin(u), s * std::sin(v)};
    } else {
      origin = {5 * unit(random), 5 * unit(random), 2 * unit(random)};
    }
    rays.Rays.push_back(TRay::Create(origin, testing::UnitVector({gauss(random), gauss(random), gauss(random)})));
  }
  return rays;
}

struct TTorusScene {
  TTestMesh Mesh = Torus(500, 200);  // 200 000 triangles
  TSetsHolder Holder;
  TRayTracingBoundary* Boundary = nullptr;
  TRays Rays = TorusRays(1 << 16);
  RTCDevice Device = nullptr;
  RTCScene Scene = nullptr;

  TTorusScene() {
    Holder.Add(Mesh, smuTriangle);
    Boundary = NewBoundary<TRayTracingBoundary>(Holder.Sets);
    Device = rtcNewDevice("threads=1");
    Scene = rtcNewScene(Device);
    rtcSetSceneFlags(Scene, RTC_SCENE_FLAG_ROBUST);
    RTCGeometry geometry = rtcNewGeometry(Device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                                 3 * sizeof(float), Mesh.Nodes.size()));
    for (std::size_t i = 0; i < Mesh.Nodes.size(); ++i)
      for (int k = 0; k < 3; ++k) vertices[3 * i + std::size_t(k)] = float(Mesh.Nodes[i][std::size_t(k)]);
    auto* indices = static_cast<unsigned*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                                   3 * sizeof(unsigned), Mesh.Elems.size()));
    for (std::size_t i = 0; i < Mesh.Elems.size(); ++i)
      for (int k = 0; k < 3; ++k) indices[3 * i + std::size_t(k)] = unsigned(Mesh.Elems[i][std::size_t(k)]);
    rtcCommitGeometry(geometry);
    rtcAttachGeometry(Scene, geometry);
    rtcReleaseGeometry(geometry);
    rtcCommitScene(Scene);
  }
  ~TTorusScene() {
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

TTorusScene& Scene() {
  static TTorusScene scene;
  return scene;
}

void RayTracingBoundaryTorus(benchmark::State& state) {
  TTorusScene& scene = Scene();
  std::size_t i = 0;
  TVector ipoint;
  for (auto _ : state) {
    const TRay& r = scene.Rays.Rays[i++ & (scene.Rays.Rays.size() - 1)];
    benchmark::DoNotOptimize(scene.Boundary->DistanceFrom(r.Origin, r.Direction, ipoint));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RayTracingBoundaryTorus);

void EmbreeTorus(benchmark::State& state) {
  TTorusScene& scene = Scene();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(scene.EmbreeDistance(scene.Rays.Rays[i++ & (scene.Rays.Rays.size() - 1)]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EmbreeTorus);

// The two answers ray by ray: Embree works in single precision, so distances agree to about 1e-5
// and rays that graze an edge may differ.
void CompareWithEmbree(benchmark::State& state) {
  TTorusScene& scene = Scene();
  std::size_t sameHit = 0, sameSign = 0, close = 0;
  for (auto _ : state) {
    sameHit = sameSign = close = 0;
    TVector ipoint;
    for (const TRay& r : scene.Rays.Rays) {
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
  const TFloat n = TFloat(scene.Rays.Rays.size());
  state.counters["same_hit"] = TFloat(sameHit) / n;
  state.counters["same_sign"] = TFloat(sameSign) / n;
  state.counters["same_distance"] = TFloat(close) / n;
}
BENCHMARK(CompareWithEmbree)->Iterations(1)->Unit(benchmark::kMillisecond);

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
