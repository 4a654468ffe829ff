// A whole solve of a small meshed scene through the real engine: a point source in an aluminium
// cylinder, an aluminium plate in front of it and a sodium iodide detector behind the plate.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CoordinateSystems.h"
#include "GammaProblemTestSupport.h"
#include "Geometry.ParametricSolids.h"
#include "Models.Geometry.h"
#include "Models.Result.h"
#include "Physics.Materials.h"
#include "Viziv.Problem.h"

namespace veltra::testing {
namespace {

class GammaProblemSolveTest : public TGammaFolderTest {
 protected:
  void SetUp() override {
    TGammaFolderTest::SetUp();
    Capture(log);
    problem = new TGammaProblem;
    problem->Create("Scene", dir.string());
    problem->SetInformationLog(&log);
  }
  void TearDown() override {
    Free(problem);
    log.SetWriteIntoFile(false);
    TGammaFolderTest::TearDown();
  }
  void AddMaterial(const std::string& name, TFloat z, TFloat rho, TFloat za) {
    auto* m = NewObject<TIsotropicSolid>();
    m->SetName(name);
    m->SetZ(z);
    m->SetZA(za);
    m->SetDensity(rho);
    ASSERT_TRUE(problem->AddMaterial(m));
  }
  template <class Solid, class System>
  TBaseSolid* AddSolid(const std::string& name, const std::string& material, const TVector& at,
                       const TStringArray& values) {
    auto* system = NewObject<System>();
    system->SetTranslation(at);
    auto* solid = NewGeomObject<Solid>(system, values);
    Free(system);
    solid->SetName(name);
    solid->SetMaterialName(material);
    problem->GeometryModel()->AddObject(solid);
    return solid;
  }
  void MakeScene() {
    AddMaterial("Al", 13, 2.699, 0.48181);
    AddMaterial("NaI", 49.9, 3.67, 0.427);
    ASSERT_TRUE(problem->LoadGeometryModel());
    TBaseSolid* source = AddSolid<TParametricCylinder, TCylindricalSystem>("Source", "Al", {0, 0, -0.5},
                                                                          {"0.05", "0.5", "1"});
    TBaseSolid* plate = AddSolid<TParametricParallelepiped, TCartesianSystem>("Plate", "Al", {-2, -2, 1.5},
                                                                              {"4", "4", "0.5"});
    TBaseSolid* detector = AddSolid<TParametricParallelepiped, TCartesianSystem>("Detector", "NaI", {-2, -2, 2.5},
                                                                                 {"4", "4", "2"});
    ASSERT_TRUE(problem->LoadBoundaryModel());
    for (TBaseSolid* s : {source, plate, detector}) s->SetSelected(true);
    ASSERT_TRUE(problem->CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", "400"));
    ASSERT_TRUE(problem->LoadMeasuringModel());
    source->SetSelected(true);
    ASSERT_TRUE(problem->CreateSources("Point", "662000"));
    detector->SetSelected(true);
    ASSERT_TRUE(problem->CreateDetectors());
    problem->SetTotalGammaCount(10000);
    problem->SetStepGammaCount(5000);
    problem->SetRandomizing(false);
  }
  // The spectra entries a solve wrote after the mark.
  std::vector<std::string> Spectra(std::size_t mark) const {
    std::vector<std::string> tables;
    for (const std::string& e : Entries(mark))
      if (e.find("Viziv data:") != std::string::npos) tables.push_back(e);
    return tables;
  }

  TLog log;
  TGammaProblem* problem = nullptr;
};

TEST_F(GammaProblemSolveTest, ASceneSolvesReproduciblyIntoSpectraAndTrajectories) {
  MakeScene();
  std::size_t mark = Mark();
  ASSERT_TRUE(problem->Solve());
  const auto entries = Entries(mark);
  EXPECT_EQ(entries.front(), "Information : Problem \"Scene\" : BEGIN SOLUTION...");
  EXPECT_EQ(entries.back(), "Information : Problem \"Scene\" : ...SOLUTION SUCCEEDED.");
  const std::vector<std::string> first = Spectra(mark);
  ASSERT_EQ(first.size(), 1u) << "one detector";

  TResultArray results;
  ASSERT_EQ(problem->GetResultsByNames({"G-Trajectories1"}, results), 1);
  auto* trajectories = AsClass<TParticleTrajectories>(results[0]);
  ASSERT_NE(trajectories, nullptr);
  EXPECT_GT(trajectories->TrajectoryCount(), 0) << "a detector in front of the source is reached";

  mark = Mark();
  ASSERT_TRUE(problem->Solve());
  EXPECT_EQ(Spectra(mark), first) << "without randomizing a second run repeats the first";
  EXPECT_EQ(problem->ResultsNumber(), 2);

  // A run that fails after a good set-up writes no spectra.
  problem->SetStepGammaCount(0);
  mark = Mark();
  EXPECT_FALSE(problem->Solve());
  EXPECT_TRUE(Spectra(mark).empty());
  EXPECT_EQ(Entries(mark).back(), "Error : Problem \"Scene\" : ...SOLUTION FAILED.");

  // A point test byte no algorithm has (as a damaged file may hold it) fails the run, not the set-up.
  problem->SetStepGammaCount(5000);
  problem->SetPointInsideAlgorithm(TPointInsideAlgorithm(7));
  mark = Mark();
  EXPECT_FALSE(problem->Solve());
  EXPECT_TRUE(Spectra(mark).empty());
  const auto failed = Entries(mark);
  EXPECT_NE(std::find(failed.begin(), failed.end(), "Information : Problem \"Scene\" : Presolve succeeded."),
            failed.end());
  EXPECT_EQ(failed.back(), "Error : Problem \"Scene\" : ...SOLUTION FAILED.");

  // The analyses resolve their names against these results.
  mark = Mark();
  EXPECT_FALSE(problem->DeleteTrajectories({"G-Trajectories1"}, "Nope", true));
  EXPECT_EQ(Entries(mark), std::vector<std::string>{"Error : Unknown Particle State \"Nope\"."});
  EXPECT_TRUE(problem->IncludeParticleStateInTrajectories({"G-Trajectories1"}, "Bad", true));
  EXPECT_TRUE(problem->DeleteTrajectories({"G-Trajectories1"}, "Bad", true));
  EXPECT_EQ(trajectories->TrajectoryCount(), 0) << "every trajectory was marked Bad, then deleted";
}

}  // namespace
}  // namespace veltra::testing
