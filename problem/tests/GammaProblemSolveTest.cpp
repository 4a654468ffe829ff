// A whole solve of a small meshed scene through the real engine: a point source in an aluminium
// cylinder, an aluminium plate in front of it and a sodium iodide detector behind the plate.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CoordinateSystems.h"
#include "GammaSceneTestSupport.h"
#include "Geometry.ParametricSolids.h"
#include "Models.Geometry.h"
#include "Models.Result.h"
#include "Physics.Materials.h"
#include "Viziv.Problem.h"

namespace veltra::testing {
namespace {

using GammaProblemSolveTest = TGammaSceneTest;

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
