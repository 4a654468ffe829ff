#pragma once
// What the tests of the solution and result commands share: a main form per test over a gamma
// problem of the test's own (reached through an installed problem link), the wait windows the
// worker tasks open with the state of the main windows at that moment, the message windows, a
// recorder in place of the machine's shutdown, and small scenes: one that cannot be solved, one
// that solves in a moment, and trajectory results whose states are known.

#include <gtest/gtest.h>

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogTestKit.h"
#include "Log.h"
#include "Projects.Manager.h"
#include "UnitMainMenuY.h"
#include "Veltray.ProblemLink.h"
#include "Viziv.Problem.h"

class QWidget;

namespace veltra {
class TFMessage;
class TParticleTrajectories;
}  // namespace veltra

namespace veltra::testing {

// A gamma problem whose solve a test may replace (it runs on the worker) and which counts how
// often the problem is drawn.
class TProbeProblem : public TGammaProblem {
 public:
  std::function<bool()> OnSolve;
  std::atomic<int> Plots{0};
  bool Solve() override { return OnSolve ? OnSolve() : TGammaProblem::Solve(); }
  void PlotModels(TProblemPlotParameters* parameters) override {
    ++Plots;
    TGammaProblem::PlotModels(parameters);
  }
};

// The main windows as a wait window found them.
struct TWaitRecord {
  std::string Title;
  bool FormEnabled = true, ScreenEnabled = true, InspectorEnabled = true;
  bool TrajectoryDialogEnabled = true;  // true when there is no such dialog
};

// A trajectory of the given states from (x, 0, 0) to (x, 1, 0); its second node has the node
// states given.
struct TTrajectorySpec {
  TParticleTrajectoryState States;
  double X = 0;
  TParticleTrajectoryState SecondNode{psSimple};
};

class SolutionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new problem (of that name) in the fixture folder with nothing loaded: it cannot be solved.
  TProbeProblem* MakeEmptyProblem(const std::string& name = "Box");
  // A point source in an aluminium cylinder before a sodium iodide detector, meshed, with a few
  // photons: it solves in well under a second.
  TProbeProblem* MakeSolvableProblem(const std::string& name = "Scene");
  // A problem whose result model holds one particle-trajectory result per name (names may repeat).
  TProbeProblem* MakeResultProblem(const std::vector<std::pair<std::string, std::vector<TTrajectorySpec>>>& results);
  TParticleTrajectories* Result(const std::string& name) const;

  // The message windows shown so far, oldest first.
  std::vector<TFMessage*> Messages() const;
  // The caption, text and whether it has the success colour of the one message window; fails
  // the test when there is not exactly one.
  struct TShownMessage {
    std::string Caption, Text;
    bool Success = false;
  };
  TShownMessage OnlyMessage() const;
  void Trigger(const char* action) const;
  std::string LogText() const;

  std::unique_ptr<TScriptedPrompts> prompts;
  std::unique_ptr<TFixtureFolder> folder;
  TMainMenuY* form = nullptr;
  TProbeProblem* problem = nullptr;
  std::vector<TWaitRecord> waits;
  std::vector<TStringArray> shutdownCommands;

 private:
  QWidgetList fTopLevelsBefore;  // the windows that were there before the test
  std::unique_ptr<TScopedWindowHooks> fWaitHooks;
  std::unique_ptr<TProblemManagerLink> fPreviousLink;
  TCommandRunner fPreviousRunner;
  std::unique_ptr<TLog> fLog;
};

}  // namespace veltra::testing
