// A whole solve of a small meshed scene through the real engine: a point source in an aluminium
// cylinder, an aluminium plate in front of it and a sodium iodide detector behind the plate.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "CoordinateSystems.h"
#include "GammaSceneTestSupport.h"
#include "GammaTestSupport.h"
#include "Analytics.Wrappers.h"
#include "Geometry.ParametricSolids.h"
#include "Models.Boundary.h"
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

  // A run refused for its step writes no spectra.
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

// The plate's Parameters row refuses what its create command refuses (a width of 1e200, beyond the
// drawable limit; a width of 0; a plate 1e-9 thick, thinner than its faces can be told apart), naming
// the row, the plate and the value; the plate keeps its shape, and the set-up takes the scene.
TEST_F(GammaProblemSolveTest, APlatesRowRefusesAShapeItsCreateCommandRefusesAndTheSceneStillSetsUp) {
  MakeScene();
  auto* parametric = AsClass<TBaseParametricSolid>(plate);
  ASSERT_NE(parametric, nullptr);
  const double volume = plate->Volume();
  for (const std::string value : {"WX=1e200", "WX=0", "WZ=1e-9"}) {
    SCOPED_TRACE(value);
    TParameterWrapper* row = parametric->Parameters();
    row->SetStringValue(value + ";");
    std::string refusal;
    try {
      parametric->SetParameters(row);
    } catch (const std::exception& e) {
      refusal = e.what();
    }
    Free(row);
    EXPECT_EQ(refusal.rfind("\"Parameters\" of \"Plate\" cannot take '" + value + "': ", 0), 0u) << refusal;
    EXPECT_EQ(plate->Volume(), volume);
  }
  bool ok = false;
  EXPECT_NO_THROW(ok = problem->PreSolve());
  EXPECT_TRUE(ok) << problem->SolutionRefusal();
}

// A solve refused because a model file does not read tells, where the windows show it, the file and
// the store's first error in its own words: no number of the store's list.
TEST_F(GammaProblemSolveTest, ARefusalForAModelFileThatDoesNotReadNamesTheFileAndNoListNumber) {
  MakeScene();
  ASSERT_TRUE(problem->SaveAll());
  ASSERT_TRUE(problem->UnLoadMaterialModel());
  const std::filesystem::path file = dir / "Scene.mmdl";
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
  EXPECT_FALSE(problem->Solve());
  const std::string refusal = problem->SolutionRefusal();
  EXPECT_EQ(refusal.rfind("Could not load model", 0), 0u) << refusal;
  EXPECT_NE(refusal.find(file.string()), std::string::npos) << refusal;
  const std::size_t line = refusal.find('\r');
  ASSERT_NE(line, std::string::npos) << refusal;
  const std::string reason = refusal.substr(line + 1);
  EXPECT_FALSE(reason.empty() || (reason[0] >= '0' && reason[0] <= '9')) << refusal;
  EXPECT_EQ(reason, problem->ModelLoadRefusal().FirstError);
}

// The set-up lays every mesh again on its face. A face whose new shape (a value typed into its
// solid's row) fails at a node of its mesh, though not where it is drawn, refuses the set-up naming
// the solid, the face and the formula; no exception leaves it, and the mesh stays as it was.
TEST_F(GammaProblemSolveTest, ASetUpRefusesAFaceThatFailsAtANodeOfItsMeshByItsSolid) {
  MakeScene();
  const std::string band = "6+0*((L[1]-c)^(2)-1e-12)^(1/2)";
  const TStringVectorArray faces{{"5", "L[2]", "L[1]"},     {band, "L[1]", "L[2]"},   {"5+L[1]", "0", "L[2]"},
                                 {"5+L[2]", "1", "L[1]"},   {"5+L[2]", "L[1]", "0"}, {"5+L[1]", "L[2]", "1"}};
  ASSERT_TRUE(problem->CreateParametricSolid("B", "Cartesian", "Al", {"c"}, {"0.45"}, faces));
  auto* solid = AsClass<TBaseParametricSolid>(problem->GeometryModel()->FindObjectByName("B"));
  ASSERT_NE(solid, nullptr);
  solid->SetSelected(true);
  ASSERT_TRUE(problem->CreateSelectedSolidsSurfaceMesh("Constant (1 node)", "Quad", "7", "7", "7", "7", "1", "1",
                                                       "1", "1"));
  TBaseSurface* face = solid->GetSurfaces(1);
  const auto nodes = [&] {
    TVectorArray n;
    if (const auto* set = problem->BoundaryModel()->FindSurfaceBoundary(face)) set->GetGlobalPlotNodes(n);
    return n;
  };
  const TVectorArray before = nodes();
  ASSERT_EQ(before.size(), 64u);
  TParameterWrapper* row = solid->Parameters();
  row->SetStringValue("c=3/7;");
  ASSERT_NO_THROW(solid->SetParameters(row));
  Free(row);
  problem->SetUpdateBoundary(true);
  bool ok = true;
  EXPECT_NO_THROW(ok = problem->PreSolve());
  EXPECT_FALSE(ok);
  EXPECT_NE(problem->SolutionRefusal().find("Face 2 of solid B cannot be evaluated: Error in formula \"" + band + "\""),
            std::string::npos)
      << problem->SolutionRefusal();
  EXPECT_EQ(nodes(), before);
}

// A run of no photon, or in steps of none, is refused before anything is set up: the reason is in
// the log, no engine call is made and no result is added. One photon in steps of one is a run.
TEST_F(GammaProblemSolveTest, CountsBelowOneAreRefusedAtPresolve) {
  MakeScene();
  const std::string prefix = "Problem \"Scene\" : ";
  const std::string total = "Error : Total Viziv count must be at least 1 (it is ";
  const std::string step = "Error : Viziv count step must be at least 1 (it is ";
  struct Case {
    Int64 total;
    std::int32_t step;
    std::vector<std::string> reasons;  // empty: the run is made
  } cases[] = {
      {0, 5000, {total + "0)."}},
      {-10000, 5000, {total + "-10000)."}},
      {10000, 0, {step + "0)."}},
      {10000, -5000, {step + "-5000)."}},
      {0, -1, {total + "0).", step + "-1)."}},
      // The engine would hold every history of a step in memory.
      {10000, 1000001,
       {"Error : Viziv count step must be at most 1000000 (it is 1000001): every history of a step is held in memory."}},
      {10000, std::numeric_limits<std::int32_t>::max(),
       {"Error : Viziv count step must be at most 1000000 (it is 2147483647): every history of a step is held in "
        "memory."}},
      {1, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.total << " in steps of " << c.step);
    problem->SetTotalGammaCount(c.total);
    problem->SetStepGammaCount(c.step);
    const int results = problem->ResultsNumber();
    const std::size_t mark = Mark();
    if (!c.reasons.empty()) {
      // Every engine call the set-up or the run could make is recorded.
      TPhotrakCalls calls = RecordingCalls();
      calls.SETGLOBALVALUES = [](uint8_t, double) { Calls().push_back("SETGLOBALVALUES"); };
      calls.INITGAMMARUN = [](int32_t) { Calls().push_back("INITGAMMARUN"); };
      calls.RUNGAMMA = [](int32_t) {
        Calls().push_back("RUNGAMMA");
        return 0;
      };
      Calls().clear();
      const TScopedPhotrakCalls recorder(calls);
      EXPECT_FALSE(problem->Solve());
      EXPECT_TRUE(Calls().empty());
      EXPECT_EQ(problem->ResultsNumber(), results);
      std::vector<std::string> expected{"Information : " + prefix + "BEGIN SOLUTION...",
                                        "Information : " + prefix + "presolve..."};
      expected.insert(expected.end(), c.reasons.begin(), c.reasons.end());
      expected.push_back("Error : " + prefix + "Presolve FAILED.");
      expected.push_back("Error : " + prefix + "...SOLUTION FAILED.");
      EXPECT_EQ(Entries(mark), expected);
    } else {
      EXPECT_TRUE(problem->Solve());
      EXPECT_EQ(problem->ResultsNumber(), results + 1);
    }
  }
}

}  // namespace
}  // namespace veltra::testing
