// The solver with the real engine: a point source inside a lead cube is attenuated by the cube,
// and a step whose ray tracing fails leaves what a run of the other steps alone leaves.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "GammaTestSupport.h"
#include "Models.Result.h"
#include "Results.Trajectories.h"
#include "Viziv.Engine.h"
#include "Viziv.Solver.h"

namespace veltra::testing {
namespace {

// Total Klein-Nishina cross section per electron (cm2) of a photon of k electron rest energies, in
// the textbook arrangement, with the CODATA classical electron radius.
double KleinNishinaPerElectron(double k) {
  const double re = 2.8179403262e-13;
  const double l = std::log(1 + 2 * k);
  return 2 * std::numbers::pi * re * re *
         ((1 + k) / (k * k) * (2 * (1 + k) / (1 + 2 * k) - l / k) + l / (2 * k) -
          (1 + 3 * k) / ((1 + 2 * k) * (1 + 2 * k)));
}

// Which ray-tracing callbacks fail, and the run they fail in.
struct TFailure {
  std::int32_t Run = 0;        // RUNGAMMA calls so far
  std::int32_t FailingRun = 0;  // 0: none fails
  long Calls = 0;              // distance questions in the failing run
};

TFailure& Failure() {
  static TFailure failure;
  return failure;
}

// A cube whose distance answers fail once the failing run has asked 200 of them, so that the
// histories tallied before the failure are part of the failed step.
class TFailingCube : public TCubeBoundary {
 public:
  using TCubeBoundary::TCubeBoundary;
  TFloat DistanceFrom(const TVector& p, const TVector& d, TVector& crossing) const override {
    TFailure& f = Failure();
    if (f.Run == f.FailingRun && ++f.Calls > 200) throw std::runtime_error("ray lost");
    return TCubeBoundary::DistanceFrom(p, d, crossing);
  }
};

class TFailingSurfaces : public TCubeSurfaces {
 public:
  std::unique_ptr<TGammaBoundary> MakeBoundary(const TBaseSolid* solid) const override {
    const TVector centre = solid->Center();
    const TVector moved = solid->Name() == "Det" ? TVector{centre[0] + 3, centre[1], centre[2]} : centre;
    return std::make_unique<TFailingCube>(1.0, moved);
  }
};

// The real engine, with its runs counted for the failing callbacks.
TPhotrakCalls CountedRuns() {
  TPhotrakCalls calls;
  calls.RUNGAMMA = [](int32_t n) {
    ++Failure().Run;
    return ::RUNGAMMA(n);
  };
  return calls;
}

// A scene of cubes in models of its own, solved with the real engine.
class GammaTransportTest : public ::testing::Test {
 public:
  void SetUp() override {
    TGeomObject::ResetCurrentID();
    TSource::ResetCurrentID();
    TDetector::ResetCurrentID();
    geometry = NewModelOf<TGeometryModel>();
    materials = NewModelOf<TMaterialModel>();
    measuring = NewModelOf<TMeasuringModel>();
    results = NewModelOf<TResultModel>();
    measuring->SetGeometry(geometry.get());
    solver.reset(NewObject<TGammaSolver>());
    solver->SetSolutionLog(&capture.log);
    options.ThreadCount = 1;
    options.Randomizing = false;
    options.SpaceStep = 1e-6;
  }
  TBaseSolid* Cube(const std::string& name, const std::string& material) {
    geometry->SelectAllBasicObjects(false);
    TBaseSolid* cube = AddCubeTo(*geometry, name, material);
    cube->SetSelected(true);
    return cube;
  }
  TSource* Source(const std::string& name, const std::string& material) {
    Cube(name, material);
    std::string error;
    EXPECT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "662000", error), 1) << error;
    TSource* s = measuring->Sources().back();
    s->SetActivity(1);
    return s;
  }
  void Detector(const std::string& name) {
    Cube(name, "NaI");
    std::string error;
    EXPECT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1) << error;
  }
  bool Solve(const TGammaSurfaces& surfaces) {
    statistic = {};
    return solver->PreSolve(geometry.get(), materials.get(), &surfaces, measuring.get()) &&
           solver->Solve(options, geometry.get(), nullptr, results.get(), statistic) &&
           solver->PostSolve(statistic, true);
  }

  std::unique_ptr<TGeometryModel, TFreeModel> geometry;
  std::unique_ptr<TMaterialModel, TFreeModel> materials;
  std::unique_ptr<TMeasuringModel, TFreeModel> measuring;
  std::unique_ptr<TResultModel, TFreeModel> results;
  TLogCapture capture;
  std::unique_ptr<TGammaSolver> solver;
  TGammaSolveOptions options;
  TParticleTrajectoryStatistic statistic{};
};

TEST_F(GammaTransportTest, APencilBeamFromInsideALeadCubeLeavesItUncollidedAsExpMinusMuX) {
  AddMaterialTo(*materials, "Lead", 82, 11.35, 0.3958);
  AddMaterialTo(*materials, "NaI", 49.9, 3.67, 0.427);
  TSource* source = Source("Src", "Lead");
  source->SetDirection({0, 0, 1});
  source->SetCollimationAngle1(0);
  source->SetCollimationAngle2(1e-9);
  Cube("Shield", "Lead");
  Detector("Det");
  // The shield is the 10 cm cube around the source's centre; the detector lies off the beam.
  TCubeSurfaces surfaces;
  surfaces.half["Shield"] = 5;
  surfaces.shift["Det"] = {20, 0, 0};
  const long n = 200000;
  options.GammaCount = n;
  options.Step = 50000;
  options.ResultTrajectories = rtNoTrajectories;
  ASSERT_TRUE(Solve(surfaces));
  ASSERT_EQ(statistic[psSimple], n);

  // mu of the engine's model computed apart from it: Klein-Nishina in closed form plus the
  // engine's photoelectric law (5.00917103808e-14 Z^2.94 / E^3 per electron above the K edge),
  // times the electron density. A published coefficient for lead (0.110 cm2/g at 662 keV) holds
  // coherent scattering and a fuller photoelectric model that the engine does not have.
  const double energy = 662000, z = 82;
  const double electrons = 11.35 * 6.02214076e23 * 0.3958;
  const double photo = 5.00917103808e-14 * std::pow(z, 2.94) / (energy * energy * energy);
  const double mu = (KleinNishinaPerElectron(energy / 510998.95) + photo) * electrons;
  const double p = std::exp(-mu * 5);
  const double expected = n * p, sigma = std::sqrt(n * p * (1 - p));
  const double uncollided = double(n - statistic[psInteracted]);
  EXPECT_NEAR(uncollided, expected, 4 * sigma) << "mu = " << mu << " /cm";
}

TEST_F(GammaTransportTest, AStepWhoseRayTracingFailsLeavesWhatTheOtherStepsAloneLeave) {
  // The same scene twice: three steps of which the last fails after some histories have been
  // tallied, and the first two steps alone. Without randomizing the two share their histories.
  const TScopedPhotrakCalls counted(CountedRuns());
  const auto run = [&](Int64 count, std::int32_t failing) {
    SetUp();
    AddMaterialTo(*materials, "Water", 7.42, 1.0, 0.555);
    AddMaterialTo(*materials, "NaI", 49.9, 3.67, 0.427);
    Source("Src", "Water");
    Detector("Det");
    Failure() = TFailure{0, failing, 0};
    options.GammaCount = count;
    options.Step = 1000;
    options.ResultTrajectories = rtAllTrajectories;
    TFailingSurfaces surfaces;
    const std::size_t earlier = capture.Entries().size();
    const bool ok = Solve(surfaces);
    const std::vector<std::string> all = capture.Entries();
    EXPECT_TRUE(ok);
    const auto* r = dynamic_cast<const TParticleTrajectories*>(results->Results().at(0));
    struct {
      std::vector<std::string> spectra;
      TParticleTrajectoryStatistic statistic, stored;
      std::vector<std::string> log;
    } out{{}, statistic, r->Statistic(), std::vector<std::string>(all.begin() + long(earlier), all.end())};
    for (const std::string& e : out.log)
      if (e.rfind("Information : Viziv data:", 0) == 0) out.spectra.push_back(e);
    return out;
  };
  const auto failed = run(3000, 3);
  const auto clean = run(2000, 0);
  ASSERT_GT(Failure().Run, 0);
  ASSERT_EQ(clean.spectra.size(), 1u);
  EXPECT_EQ(failed.spectra, clean.spectra);
  EXPECT_EQ(failed.statistic, clean.statistic);
  EXPECT_EQ(failed.stored, clean.stored);
  EXPECT_EQ(failed.statistic[psSimple], 2000);
  bool warned = false;
  for (const std::string& e : failed.log) warned = warned || e == "Warning : Some Viziv Runs FAILED (1000 of 3000).";
  EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace veltra::testing
