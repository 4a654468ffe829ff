// Collocation matrices of the regions' temperature bases at 1000 points, the work of one row block
// of a region's system: a general sphere of degree 10 (242 functions) and a general cylinder with
// M = N = 2 (100 functions).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "CoordinateSystems.Registry.h"
#include "FCR.Cylindrical.h"
#include "FCR.Spherical.h"

namespace {

using namespace veltra;

// Times how long a region takes to fill a whole matrix of basis values or gradients in one call.
// Each benchmark registers the coordinate systems, creates a region, sets its order, and then
// sizes a matrix with one row a point and one column a function. The loop overwrites that same
// matrix, so its allocation stays outside the measurement. The rates count points, that is rows.
void BM_SphereTemperatureMatrix(benchmark::State& state) {
  RegisterCoordinateSystems();
  std::unique_ptr<TGeneralSphere> sphere(NewObject<TGeneralSphere>());
  sphere->SetTN(241);
  TVectorArray points(1000);
  for (int i = 0; i < 1000; ++i) {
    const double t = 0.001 * i;
    // The points wind over a spheroid with semi-axes 1.5 and 1.2, so their distance from the
    // centre varies. The angle 3 + 5t passes π near i = 28, where the sine is about 0.002 and the
    // point lies almost on the z axis.
    points[i] = {1.5 * std::cos(17 * t) * std::sin(3 + 5 * t), 1.5 * std::sin(17 * t) * std::sin(3 + 5 * t),
                 1.2 * std::cos(3 + 5 * t)};
  }
  TMatrix matrix(points.size(), TArray(static_cast<std::size_t>(sphere->TFInSolution())));
  for (auto _ : state) {
    benchmark::DoNotOptimize(sphere->TemperatureMatrix(0, 0, points, matrix, true));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_SphereTemperatureMatrix)->Unit(benchmark::kMillisecond);

void BM_SphereGradientMatrix(benchmark::State& state) {
  RegisterCoordinateSystems();
  std::unique_ptr<TGeneralSphere> sphere(NewObject<TGeneralSphere>());
  sphere->SetTN(241);
  TVectorArray points(1000);
  // A straight line from (0.3, -0.4, 0.8) to (1.299, -0.4, 0.3005). Its distance from the z axis
  // is 0.5 at the start and grows from there.
  for (int i = 0; i < 1000; ++i) points[i] = {0.3 + 0.001 * i, -0.4, 0.8 - 0.0005 * i};
  TVectorMatrix matrix(points.size(), TVectorArray(static_cast<std::size_t>(sphere->TFInSolution())));
  for (auto _ : state) {
    benchmark::DoNotOptimize(sphere->GradientMatrix(0, 0, points, matrix, true));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_SphereGradientMatrix)->Unit(benchmark::kMillisecond);

void BM_CylinderTemperatureMatrix(benchmark::State& state) {
  RegisterCoordinateSystems();
  std::unique_ptr<TGeneralCylinder> cylinder(NewObject<TGeneralCylinder>());
  cylinder->SetTN(36);
  TVectorArray points(1000);
  for (int i = 0; i < 1000; ++i) {
    const double t = 0.001 * i;
    points[i] = {1.2 * std::cos(23 * t), 1.2 * std::sin(23 * t), -0.5 + t};
  }
  // The width must come from the region: 36 is not the function count less one, as 241 is for the
  // sphere's 242 functions.
  TMatrix matrix(points.size(), TArray(static_cast<std::size_t>(cylinder->TFInSolution())));
  for (auto _ : state) {
    benchmark::DoNotOptimize(cylinder->TemperatureMatrix(0, 0, points, matrix, true));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_CylinderTemperatureMatrix)->Unit(benchmark::kMillisecond);

}  // namespace
