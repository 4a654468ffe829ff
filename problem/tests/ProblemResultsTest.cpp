// The problem's view box, its automatic plot flags and its result operations.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "BVP.Problem.h"
#include "ProblemCommandTestSupport.h"
#include "CoordinateSystems.h"
#include "Log.h"
#include "LogTestSupport.h"
#include "Models.Result.h"
#include "Results.h"
#include "Viziv.Solver.h"

namespace veltra::testing {
namespace {

// The base fixture supplies the problem, its folder and the reading of its log; the helper here
// adds the one state these tests share.
class ProblemResultsTest : public ProblemCommandTest {
 protected:
  // A loaded result model holding one result without data, named R.
  void LoadOneResult() {
    // A failed ASSERT returns from this helper only, so the calling test would go on without the
    // result.
    ASSERT_TRUE(problem->LoadResultModel());
    auto* r = new TResult;
    r->Create("R", NewObject<TCartesianSystem>());
    ASSERT_TRUE(problem->ResultModel()->AddResult(r));
  }
};

// The box of an empty problem is NaN in each coordinate, not zero. NaN is unequal even to itself,
// so the check needs isnan and not a comparison.
TEST_F(ProblemResultsTest, ANewProblemHasNothingToPlotAndAnUndefinedBox) {
  EXPECT_TRUE(problem->NothingToPlot());
  const TBoundingBox box = problem->GetAABB();
  for (const TVector& v : {box.Min, box.Max, box.Delta})
    for (TFloat x : v) EXPECT_TRUE(std::isnan(x));
  EXPECT_EQ(problem->ResultsNumber(), 0);
  // Without a result model the answer is empty: not even the "Errors:" lines appear that a loaded
  // model gives for an unknown name.
  EXPECT_TRUE(problem->ResultDetails({"R"}).empty());
}

// Deleting the last result takes ppoResult out of the flags. Geometry comes in only where nothing
// else shows the body: {system, result} becomes {system, geometry}, but {result, boundary} becomes
// just {boundary}. Flags without ppoResult stay as they are.
TEST_F(ProblemResultsTest, RemovingTheLastResultGivesTheViewBack) {
  struct Case {
    const char* name;
    TProblemPlotObjects before, after;
  } cases[] = {
      {"result alone", {ppoGlobalSystem, ppoResult}, {ppoGlobalSystem, ppoGeometry}},
      {"result over the boundary", {ppoResult, ppoBoundary}, {ppoBoundary}},
      {"no result shown", {ppoWorkingSpace, ppoMeasuring}, {ppoWorkingSpace, ppoMeasuring}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadOneResult();
    // Set after the load, so that no flag changed by loading can leak into the case.
    problem->PlotParameters()->SetPlotObjects(c.before);
    ASSERT_TRUE(problem->DeleteResult("R"));
    EXPECT_EQ(Last(), "Information : Result removed \"R\"");
    EXPECT_EQ(problem->PlotParameters()->PlotObjects(), c.after);
  }
  // Another result left keeps the result in view.
  LoadOneResult();
  // The return value is not checked here; if Q were not added, the deletion below would fail.
  problem->ResultModel()->AddResult([] {
    auto* r = new TResult;
    r->Create("Q", NewObject<TCartesianSystem>());
    return r;
  }());
  problem->PlotParameters()->SetPlotObjects({ppoResult});
  ASSERT_TRUE(problem->DeleteResult("Q"));
  EXPECT_EQ(problem->PlotParameters()->PlotObjects(), TProblemPlotObjects{ppoResult});
}

// Each row has the label "w", which R lacks, yet the first three report another fault. This fixes
// the order: result, plot style and boundary style are checked before the label.
TEST_F(ProblemResultsTest, PlotResultStopsAtTheFirstFailingStepAndKeepsTheFlags) {
  struct Case {
    const char* name;
    const char *result, *style, *boundary;
    std::string error;
  } cases[] = {
      {"missing result", "X", "Color Vector", "Edges", "Error : Result not found \"X\""},
      {"unknown plot style", "R", "Sparkles", "Edges", "Error : \"Sparkles\" is not a valid Plot Style"},
      {"unknown boundary style", "R", "Color Vector", "Dotted", "Error : \"Dotted\" is not a valid Boundary Style"},
      {"label the result lacks", "R", "Color Vector", "Edges", "Error : \"w\" is not a valid Result Label"},
  };
  EXPECT_FALSE(problem->PlotResult("R", "", "Color Vector", "Edges"));
  EXPECT_EQ(Last(), "Error : Result model not loaded");
  LoadOneResult();
  // Geometry alone is shown, so a ppoResult set before the failing step would be noticed.
  problem->PlotParameters()->SetPlotObjects({ppoGeometry});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(problem->PlotResult(c.result, "w", c.style, c.boundary));
    EXPECT_EQ(Last(), c.error);
    EXPECT_EQ(problem->PlotParameters()->PlotObjects(), TProblemPlotObjects{ppoGeometry});
  }
}

// An unknown name does not stop the search: "nobody" comes first in the request and R is still
// found, giving a count of 1.
TEST_F(ProblemResultsTest, DetailsListTheMissingNamesAfterTheFoundOnes) {
  LoadOneResult();
  TResultArray found;
  EXPECT_EQ(problem->GetResultsByNames({"nobody", "R"}, found), 1);
  const TStringArray text = problem->ResultDetails({"R", "nobody"});
  // The expected text is built from the found result, so the test does not depend on the wording
  // of the details.
  TStringArray expected = GetResultsDetails(found);
  expected.push_back("Errors:");
  expected.push_back("Result not found \"nobody\".");
  EXPECT_EQ(text, expected);
}

// The problem's own model, saved under another name, serves as the second file, so both results
// are called R.
TEST_F(ProblemResultsTest, ResultsOfAnotherFileJoinTheProblemsModel) {
  LoadOneResult();
  const std::string other = (dir / "Other.rmdl").string();
  ASSERT_TRUE(problem->SaveResultModelAs(other));
  EXPECT_FALSE(problem->AddResultsFromModel((dir / "missing.rmdl").string()));
  EXPECT_EQ(problem->ResultsNumber(), 1);

  ASSERT_TRUE(problem->AddResultsFromModel(other)) << Last();
  EXPECT_EQ(problem->ResultsNumber(), 2);
  TResultArray results;
  // One name yields one result, although two now bear it.
  EXPECT_EQ(problem->GetResultsByNames({"R"}, results), 1) << "the first of the same name";
  // Different pointers show that the second R is an object of its own and not the first one listed
  // twice.
  EXPECT_NE(problem->ResultModel()->Results()[0], problem->ResultModel()->Results()[1]);
}

}  // namespace
}  // namespace veltra::testing
