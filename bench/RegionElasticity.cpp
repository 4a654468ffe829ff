// Strains of the regions' elasticity bases at 10^4 points: a general sphere of degree 3 (87
// functions) with every family selected.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "CoordinateSystems.Registry.h"
#include "FCR.Spherical.h"
#include "Physics.Materials.h"

namespace {

using namespace veltra;

// Times how long the strain values of the sphere's displacement functions take at a fixed set of
// points. Registration, material and order come first, then the buffer sized from them, and the
// loop refills that buffer point by point. The rate counts points, not functions.
void BM_SphereStrainBasisValues(benchmark::State& state) {
  RegisterCoordinateSystems();
  std::unique_ptr<TGeneralSphere> sphere(NewObject<TGeneralSphere>());
  std::unique_ptr<TIsotropicSolid> solid(NewObject<TIsotropicSolid>());
  sphere->AssignMaterial(solid.get());
  sphere->SetUN(86);
  TVectorArray points(10000);
  for (int i = 0; i < 10000; ++i) {
    const double t = 0.0001 * i;
    // As t runs from 0 to 0.9999, the first coordinate goes from 1 to about 1.5, the second to
    // about 17 and the third from 0.1 to just under 3.0.
    points[i] = {1 + 0.5 * t, 17 * t, 0.1 + 2.9 * t};
  }
  TTenzorArray strains(static_cast<std::size_t>(sphere->UFInSolution()));
  const TFCRFunctionData& data = *sphere->FunctionData(fpU);
  for (auto _ : state) {
    for (const TVector& p : points) benchmark::DoNotOptimize(sphere->StrainBasisValues(data, 0, p, strains));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_SphereStrainBasisValues)->Unit(benchmark::kMillisecond);

}  // namespace
