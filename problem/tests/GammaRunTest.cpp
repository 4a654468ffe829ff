// The gamma solver's run: step arithmetic and progress, the names and contents of the trajectory
// results, the statistic, the detectors' spectra tables and the run's failures, all against a
// scripted engine; one run of the real engine for reproducibility; and the trajectory analyses on
// small hand-made results.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CoordinateSystems.h"
#include "GammaTestSupport.h"
#include "Models.Result.h"
#include "Results.Trajectories.h"
#include "Viziv.Analyses.h"
#include "Viziv.Engine.h"
#include "Viziv.Solver.h"

namespace veltra::testing {
namespace {

// ---------------------------------------------------------------------------------------------
// A scripted engine

// One history slot as the engine reports it after a run.
struct TSlot {
  // Bit flags of the whole history. The tests below pair 1 with psSimple, 2 with psInteracted and
  // 16 with psDetected, so 1 | 16 is a simple history that was detected.
  std::int32_t Flags = 1;
  // Its length is the node count reported for the slot. Nodes and NodeFlags must be at least as
  // long, because GETTRAJECTORY indexes them up to this length without a check.
  std::vector<std::int32_t> Energies;  // eV, one per node
  std::vector<TVector> Nodes;
  std::vector<std::int32_t> NodeFlags;
};

// Scripted answers for one detector, covering the good case and three ways to go wrong: a negative
// Count, a DeviceAnswer that differs from the id, and an exception from the field call.
struct TSpectra {
  std::int32_t Count = 100;  // < 0: the engine does not know the detector
  // Left empty, a vector copies nothing and the solver's buffer stays as it was. With Tally on,
  // each needs more bins than the highest run number, since run r writes to bin r through at().
  std::vector<std::int32_t> Field, Device, True;
  std::int32_t DeviceAnswer = 0;  // 0: the detector's id
  bool FieldThrows = false;
};

// What the engine answers; reset by every test.
struct TScript {
  // Raised before it is used, so the first run is number 1 in Completed, Slot, Tally and
  // FailingRun.
  std::int32_t Run = 0;            // RUNGAMMA calls so far
  std::map<std::int32_t, std::int32_t> Completed;  // run number -> histories completed (default all)
  // Raised before Slot is asked, so a slot that throws is counted too.
  std::int64_t StateCalls = 0;
  std::int64_t TrajectoryCalls = 0;
  // Called once for the state of a slot and again if its nodes are fetched, so it has to give the
  // same slot for the same run and j. The default slot has flag 1 and no nodes.
  std::function<TSlot(std::int32_t run, std::int32_t j)> Slot = [](std::int32_t, std::int32_t) { return TSlot{}; };
  // Keyed by detector id. An id that is missing here gets a count of -1 from
  // GETGAMMASPECTRUMCOUNT, which the solver logs as "NOT FOUND".
  std::map<std::int32_t, TSpectra> Spectra;
  // When set, run r adds r to bin r of every spectrum, and the ray-tracing callback fails in run
  // FailingRun after its histories have been tallied.
  bool Tally = false;
  // Runs start at 1, so 0 matches none of them and no callback error is raised.
  std::int32_t FailingRun = 0;
};

// The scripted calls are lambdas without captures, so they share their state through this one
// static object. It outlives a single test, which is why SetUp assigns a new TScript to it.
TScript& Script() {
  static TScript script;
  return script;
}

// Copies as many bins as the vector holds, so the target needs room for them, and returns the id,
// which is the answer the solver takes as success.
std::int32_t CopyBins(std::int32_t id, std::int32_t* bins, const std::vector<std::int32_t>& from) {
  std::copy(from.begin(), from.end(), bins);
  return id;
}

// Starts from the recording calls and replaces those a run and the reading of spectra need. Calls
// not replaced keep their recording form; ENDSESSION is one of them. The setup and run calls add a
// line to Calls(), while the calls that read slots and spectra do not, so exact comparisons of
// Calls() stay short.
TPhotrakCalls ScriptedCalls() {
  TPhotrakCalls t = RecordingCalls();
  t.SETGLOBALVALUES = [](uint8_t r, double s) {
    Calls().push_back("SETGLOBALVALUES " + std::to_string(r) + " " + Num(s));
  };
  // Compares the pointer itself, so the recorded line tells whether the solver registered
  // GammaRotate or some other callback.
  t.SETUTILSUBROUTINES = [](RotateCallback r) {
    Calls().push_back(r == GammaRotate ? "SETUTILSUBROUTINES rotate" : "SETUTILSUBROUTINES other");
  };
  t.SETSOLUTIONVALUES = [](int32_t threads, int32_t mode) {
    Calls().push_back("SETSOLUTIONVALUES " + std::to_string(threads) + " " + std::to_string(mode));
  };
  t.INITGAMMARUN = [](int32_t n) { Calls().push_back("INITGAMMARUN " + std::to_string(n)); };
  // The order matters: the run number is raised first, then the bins are tallied, and then the
  // callback error is stored. A failing run has therefore already changed the spectra by the time
  // the solver learns of the failure.
  t.RUNGAMMA = [](int32_t n) {
    Calls().push_back("RUNGAMMA " + std::to_string(n));
    const std::int32_t run = ++Script().Run;
    // Run 3 adds 3 to bin 3 of all three spectra of every scripted detector, so the bins show
    // afterwards which runs were counted.
    if (Script().Tally)
      for (auto& [id, spectra] : Script().Spectra)
        for (auto* bins : {&spectra.Field, &spectra.Device, &spectra.True}) bins->at(std::size_t(run)) += run;
    // The error is stored in the callback state and not thrown, and the call still returns its
    // normal count. The solver can notice the failure only by looking at CallbackError.
    if (run == Script().FailingRun)
      GammaCallbackState().CallbackError = std::make_exception_ptr(std::runtime_error("ray lost"));
    // With Completed = {{2, 7}} and a step of 10, run 2 answers 7 and the other runs answer 10.
    const auto done = Script().Completed.find(run);
    return done == Script().Completed.end() ? n : done->second;
  };
  t.FREEGAMMARUN = [] { Calls().push_back("FREEGAMMARUN"); };
  // Gives the node count and flags of a slot. An exception from Slot passes straight through to
  // the solver, which is how the tests make a step fail while its slots are read.
  t.GETTRAJECTORYSTATE = [](int32_t j, int32_t* nodes, int32_t* flags) {
    ++Script().StateCalls;
    const TSlot s = Script().Slot(Script().Run, j);
    *nodes = std::int32_t(s.Energies.size());
    *flags = s.Flags;
    return j;
  };
  // Fills arrays supplied by the caller, which must hold as many entries as the node count
  // GETTRAJECTORYSTATE gave for the same slot. Directions are not scripted: each node gets (0, 0,
  // 1).
  t.GETTRAJECTORY = [](int32_t j, int32_t* e, double* x, double* y, double* z, double* dx, double* dy, double* dz,
                       int32_t* f) {
    ++Script().TrajectoryCalls;
    const TSlot s = Script().Slot(Script().Run, j);
    for (std::size_t i = 0; i < s.Energies.size(); ++i) {
      e[i] = s.Energies[i];
      x[i] = s.Nodes[i][0], y[i] = s.Nodes[i][1], z[i] = s.Nodes[i][2];
      dx[i] = 0, dy[i] = 0, dz[i] = 1;
      f[i] = s.NodeFlags[i];
    }
  };
  // The negative answer for an unknown id has to come from here, because the three spectrum calls
  // below use at() and would throw for it.
  t.GETGAMMASPECTRUMCOUNT = [](int32_t id) {
    const auto s = Script().Spectra.find(id);
    return s == Script().Spectra.end() ? -1 : s->second.Count;
  };
  t.GETGAMMAFIELD = [](int32_t id, int32_t* bins) {
    const TSpectra& s = Script().Spectra.at(id);
    // Thrown before a bin is copied. The text reappears at the end of the "Post-Solve FAILED"
    // entry.
    if (s.FieldThrows) throw std::runtime_error("Spectrum store lost");
    return CopyBins(id, bins, s.Field);
  };
  // The bins are filled in either case; just the returned id tells success from failure. An answer
  // of -7 for another id makes the solver report that it could not get the device spectrum.
  t.GETDEVICESPECTRUM = [](int32_t id, int32_t* bins) {
    const TSpectra& s = Script().Spectra.at(id);
    CopyBins(id, bins, s.Device);
    return s.DeviceAnswer ? s.DeviceAnswer : id;
  };
  t.GETTRUESPECTRUM = [](int32_t id, int32_t* bins) { return CopyBins(id, bins, Script().Spectra.at(id).True); };
  return t;
}

// The entries of the log that start with the text.
std::vector<std::string> EntriesStarting(const std::vector<std::string>& entries, const std::string& start) {
  // Looking backwards from position 0 can match only at the very start, so this is a prefix test
  // that does not search the rest of the entry. The order of the log is kept.
  std::vector<std::string> found;
  for (const std::string& e : entries)
    if (e.rfind(start, 0) == 0) found.push_back(e);
  return found;
}

// Compares whole entries, not parts of them: the level prefix and each "\r" have to be in the
// expected text.
bool Contains(const std::vector<std::string>& entries, const std::string& entry) {
  return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

// Joins the set-up fixture with the scripted engine and an empty result model. A test fills
// Script() and options, calls Solve(), and then looks at Calls(), the log, the results and the
// statistic.
class GammaRunTest : public GammaSetUpTest {
 public:
  GammaRunTest() : fScripted(ScriptedCalls()) {}
  void SetUp() override {
    GammaSetUpTest::SetUp();
    // The script and the callback state are global and keep what the previous test left, so both
    // are reset here. A leftover CallbackError could otherwise be taken for a failure of this
    // test's first run.
    Script() = TScript{};
    GammaCallbackState().CallbackError = nullptr;
    results = static_cast<TResultModel*>(NewModel(TResultModel::StaticClass(), nullptr));
  }
  // Frees the results before the base fixture is taken down, and takes the log out of the global
  // callback state, because logs declared in a test do not live on to the next one.
  void TearDown() override {
    Free(results);
    GammaCallbackState().GammaLoggingOn = false;
    GammaCallbackState().GammaLog = nullptr;
    GammaSetUpTest::TearDown();
  }
  // Geometry and the argument after it are null: with the scripted engine no photon is traced
  // through a scene, so most run tests need neither.
  bool Solve() { return solver->Solve(options, nullptr, nullptr, results, statistic); }
  std::vector<std::string> Progress() const { return EntriesStarting(capture.Entries(), "Information : ... done "); }
  std::vector<std::string> ResultNames() const {
    std::vector<std::string> names;
    for (const TBaseResult* r : results->Results()) names.push_back(r->Name());
    return names;
  }
  // An index past the end throws, and a result of another class gives null.
  TParticleTrajectories* Result(std::size_t i) const {
    return dynamic_cast<TParticleTrajectories*>(results->Results().at(i));
  }
  // Puts a result into the model just to occupy its name. The model holds it from then on, until
  // ReleaseResults hands it back to be freed.
  void AddNamedResult(const std::string& name) {
    auto* r = new TParticleTrajectories();
    r->Create(name, nullptr);
    results->AddResult(r);
  }

  // Built with the fixture and so in place before SetUp runs.
  TScopedPhotrakCalls fScripted;
  TResultModel* results = nullptr;
  TGammaSolveOptions options;
  TParticleTrajectoryStatistic statistic{};
};

// ---------------------------------------------------------------------------------------------
// Steps and progress

TEST_F(GammaRunTest, HistoriesBeyondTheWholeStepsRunAsALastShorterStep) {
  // With 1000000 histories in steps of 300000, three whole steps cover 900000 and a fourth runs
  // the remaining 100000. 10000 in steps of 5000 divides evenly, and no empty step may follow. The
  // 12345 case pins the digits of an uneven percentage: 5000 / 12345 = 40.50...%.
  struct Case {
    Int64 count;
    std::int32_t step;
    std::vector<std::string> progress;
    std::vector<std::string> runs;
  } cases[] = {
      {1000000, 300000,
       {"Information : ... done 30% (300000 of 1000000)", "Information : ... done 60% (600000 of 1000000)",
        "Information : ... done 90% (900000 of 1000000)", "Information : ... done 100% (1000000 of 1000000)"},
       {"RUNGAMMA 300000", "RUNGAMMA 300000", "RUNGAMMA 300000", "RUNGAMMA 100000"}},
      {12345, 5000,
       {"Information : ... done 40.5022276225192% (5000 of 12345)",
        "Information : ... done 81.0044552450385% (10000 of 12345)", "Information : ... done 100% (12345 of 12345)"},
       {"RUNGAMMA 5000", "RUNGAMMA 5000", "RUNGAMMA 2345"}},
      {10000, 5000,
       {"Information : ... done 50% (5000 of 10000)", "Information : ... done 100% (10000 of 10000)"},
       {"RUNGAMMA 5000", "RUNGAMMA 5000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // The call list is compared as a whole and StateCalls is a running sum, so both must start
    // anew for each case.
    Calls().clear();
    Script() = TScript{};
    // A log for each case, since front() and back() below need the entries of one solve alone.
    TLogCapture local;
    solver->SetSolutionLog(&local.log);
    options.GammaCount = c.count;
    options.Step = c.step;
    EXPECT_TRUE(Solve());
    EXPECT_EQ(EntriesStarting(local.Entries(), "Information : ... done "), c.progress);
    // The engine is initialised once with the full step, not with the history count, and the
    // shorter last step runs within that. FREEGAMMARUN must come after the last run.
    std::vector<std::string> expected{"SETGLOBALVALUES 0 0", "SETUTILSUBROUTINES rotate", "SETSOLUTIONVALUES 0 0",
                                      "INITGAMMARUN " + std::to_string(c.step)};
    expected.insert(expected.end(), c.runs.begin(), c.runs.end());
    expected.push_back("FREEGAMMARUN");
    EXPECT_EQ(Calls(), expected);
    // Every slot is asked for its state, kept or not, and no history goes unrun.
    EXPECT_EQ(Script().StateCalls, c.count);
    EXPECT_EQ(Script().TrajectoryCalls, 0);
    // The statistic is shared by the cases, so getting 12345 in the second one also shows that
    // Solve does not add to the 1000000 left by the first.
    EXPECT_EQ(statistic[psSimple], c.count);
    const std::vector<std::string> entries = local.Entries();
    EXPECT_EQ(entries.front(), "Information : Viziv Solver : Solve...");
    EXPECT_EQ(entries.back(), "Information : ... Solve SUCCEEDED");
    EXPECT_TRUE(EntriesStarting(entries, "Warning : ").empty());
    // ReleaseResults hands ownership to the caller, so the results are freed here and the next
    // case begins with an empty model.
    for (TBaseResult* r : results->ReleaseResults()) Free(r);
  }
}

TEST_F(GammaRunTest, StepCountAndProgressStayRightBeyondThirtyTwoBits) {
  // 2^30 histories per step: the second step's count, 2^31, does not fit 32 bits. The scripted
  // engine fails every step while its slots are read, so no 2^32 slots are walked.
  Script().Slot = [](std::int32_t, std::int32_t) -> TSlot { throw std::runtime_error("slot gone"); };
  // 2^32 / 2^30 gives four steps. The running counts go from 1073741824 to 4294967296, and the
  // last one does not fit even an unsigned 32-bit number.
  options.GammaCount = Int64(1) << 32;
  options.Step = 1 << 30;
  // One result per step, so that four failed steps have four results to discard.
  options.ResultStep = true;
  // Not one step succeeded, so the solve as a whole fails, although progress is still reported up
  // to 100%.
  EXPECT_FALSE(Solve());
  EXPECT_EQ(Progress(), (std::vector<std::string>{"Information : ... done 25% (1073741824 of 4294967296)",
                                                  "Information : ... done 50% (2147483648 of 4294967296)",
                                                  "Information : ... done 75% (3221225472 of 4294967296)",
                                                  "Information : ... done 100% (4294967296 of 4294967296)"}));
  EXPECT_EQ(EntriesStarting(capture.Entries(), "Warning : Viziv STEP RUN FAILED:\rslot gone\r").size(), 4u);
  EXPECT_TRUE(results->Results().empty()) << "a failed step's result is discarded";
}

// The two steps stop at different points. Zero fails with a division error before INITGAMMARUN and
// before a result is added. With -5 the engine is initialised and one result is in the model, but
// there is no run, and the error entry carries no reason.
TEST_F(GammaRunTest, StepZeroOrANegativeStepFailsWithoutARun) {
  struct Case {
    const char* name;
    std::int32_t step;
    bool init;
    std::string error;
    std::size_t results;
  } cases[] = {
      {"zero step", 0, false, "Error : ... Solve FAILED\rDivision by zero\r", 0},
      {"negative step", -5, true, "Error : ... Solve FAILED\r", 1},
  };
  for (const auto& c : cases) {
    Calls().clear();
    TLogCapture local;
    solver->SetSolutionLog(&local.log);
    options.GammaCount = 10;
    options.Step = c.step;
    EXPECT_FALSE(Solve()) << c.name;
    const std::vector<std::string> entries = local.Entries();
    // Compares the whole last entry, so the negative step must end with an empty reason after
    // "FAILED\r".
    EXPECT_EQ(entries.back(), c.error) << c.name;
    EXPECT_EQ(Contains(Calls(), "INITGAMMARUN " + std::to_string(c.step)), c.init) << c.name;
    EXPECT_TRUE(EntriesStarting(Calls(), "RUNGAMMA").empty()) << c.name;
    EXPECT_EQ(results->Results().size(), c.results) << c.name;
    for (TBaseResult* r : results->ReleaseResults()) Free(r);
  }
}

// 10 / 20 gives no whole step, so all ten histories are the remainder and run as a single short
// step.
TEST_F(GammaRunTest, AStepLargerThanTheCountRunsTheCountOnce) {
  options.GammaCount = 10;
  options.Step = 20;
  EXPECT_TRUE(Solve());
  EXPECT_EQ(EntriesStarting(Calls(), "RUNGAMMA"), (std::vector<std::string>{"RUNGAMMA 10"}));
  EXPECT_EQ(Progress(), (std::vector<std::string>{"Information : ... done 100% (10 of 10)"}));
  EXPECT_EQ(statistic[psSimple], 10);
}

// A step counts as succeeded when the engine completes all of its histories. One such step among
// the three is enough for Solve to return true.
TEST_F(GammaRunTest, ShortRunsAreWarnedAndTheSolveSucceedsOnceAnyStepDid) {
  struct Case {
    const char* name;
    std::map<std::int32_t, std::int32_t> completed;
    bool ok;
    std::vector<std::string> warnings;
  } cases[] = {
      {"second step short", {{2, 7}}, true,
       {"Warning : NOT all runs succeeded (7 of 10).", "Warning : Some Viziv Runs FAILED (3 of 30)."}},
      {"first step whole, later ones short", {{2, 0}, {3, 9}}, true,
       {"Warning : NOT all runs succeeded (0 of 10).", "Warning : NOT all runs succeeded (9 of 10).",
        "Warning : Some Viziv Runs FAILED (11 of 30)."}},
      {"every step short", {{1, 1}, {2, 2}, {3, 3}}, false,
       {"Warning : NOT all runs succeeded (1 of 10).", "Warning : NOT all runs succeeded (2 of 10).",
        "Warning : NOT all runs succeeded (3 of 10).", "Warning : Some Viziv Runs FAILED (24 of 30)."}},
  };
  for (const auto& c : cases) {
    Script() = TScript{};
    // The closing warning sums the missing histories: {2: 0, 3: 9} lacks 10 + 1 = 11 of 30, and
    // {1: 1, 2: 2, 3: 3} lacks 9 + 8 + 7 = 24. Run numbers not listed are complete.
    Script().Completed = c.completed;
    TLogCapture local;
    solver->SetSolutionLog(&local.log);
    options.GammaCount = 30;
    options.Step = 10;
    EXPECT_EQ(Solve(), c.ok) << c.name;
    EXPECT_EQ(EntriesStarting(local.Entries(), "Warning : "), c.warnings) << c.name;
    // The slots of a short step are still read.
    EXPECT_EQ(Script().StateCalls, 30) << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// Results

TEST_F(GammaRunTest, ResultsAreNamedFromTheFirstFreeNumber) {
  // A number is taken as soon as an existing name begins with it: "G-Trajectories10" already
  // blocks 1, so the next result gets 2. With one result per step the suffix is the number of
  // histories run so far, and all steps of a solve share the same base number.
  struct Case {
    const char* name;
    std::vector<std::string> existing;
    bool resultStep;
    std::vector<std::string> added;
  } cases[] = {
      {"one result", {}, false, {"G-Trajectories1"}},
      {"one per step", {}, true, {"G-Trajectories1_100000", "G-Trajectories1_200000"}},
      {"prefix of a longer name", {"G-Trajectories10"}, false, {"G-Trajectories2"}},
      {"step results keep their base", {"G-Trajectories1_100000"}, true,
       {"G-Trajectories2_100000", "G-Trajectories2_200000"}},
  };
  for (const auto& c : cases) {
    // Clears the previous case at the start of the loop; the results of the last case are freed
    // together with the model in TearDown.
    for (TBaseResult* r : results->ReleaseResults()) Free(r);
    for (const std::string& n : c.existing) AddNamedResult(n);
    options.GammaCount = 200000;
    options.Step = 100000;
    options.ResultStep = c.resultStep;
    EXPECT_TRUE(Solve()) << c.name;
    // New results are appended, so the existing names come first.
    std::vector<std::string> expected = c.existing;
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(ResultNames(), expected) << c.name;
  }
}

TEST_F(GammaRunTest, NoTrajectoriesCountsEveryHistoryAndStillAddsTheEmptyResult) {
  // Odd slots are detected.
  Script().Slot = [](std::int32_t, std::int32_t j) {
    TSlot s;
    // Ten consecutive slots hold five odd ones, so three steps of ten give 15 detected histories.
    s.Flags = j % 2 ? 1 | 16 : 1;
    s.Energies = {662000, 300000};
    s.Nodes = {{0, 0, 0}, {0, 0, 1}};
    s.NodeFlags = {1, 16};
    return s;
  };
  options.GammaCount = 30;
  options.Step = 10;
  options.ResultTrajectories = rtNoTrajectories;
  ASSERT_TRUE(Solve());
  EXPECT_EQ(statistic[psSimple], 30);
  EXPECT_EQ(statistic[psDetected], 15);
  // The statistic comes from the slot states alone; with rtNoTrajectories the nodes are not
  // fetched, even though the slots have some.
  EXPECT_EQ(Script().TrajectoryCalls, 0);
  ASSERT_EQ(results->Results().size(), 1u);
  EXPECT_EQ(Result(0)->TrajectoryCount(), 0);
  EXPECT_EQ(Result(0)->TrajectoryPlots().size(), 3u) << "one plot list per step";
}

// One slot of three is detected in each of two steps, so with rtDetectedOnly two of the six
// histories are kept, one in each step's plot list.
TEST_F(GammaRunTest, KeptTrajectoriesCarryTheEnginesNodesEnergiesAndStates) {
  Script().Slot = [](std::int32_t run, std::int32_t j) {
    TSlot s;
    s.Flags = j == 1 ? 1 | 2 | 16 : 1;
    // The run number is part of the second energy, so a path can be traced to its step: 400002
    // must come from run 2.
    s.Energies = {662000, 400000 + run, 250000};
    s.Nodes = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}};
    s.NodeFlags = {1, 2, 16};
    return s;
  };
  options.GammaCount = 6;
  options.Step = 3;
  options.ResultTrajectories = rtDetectedOnly;
  ASSERT_TRUE(Solve());
  ASSERT_EQ(results->Results().size(), 1u);
  const TParticleTrajectories* r = Result(0);
  ASSERT_EQ(r->TrajectoryPlots().size(), 2u);
  EXPECT_EQ(r->TrajectoryCount(), 2);
  // Index 1 is the plot list of the second step.
  const TTrajectoryData* second = r->TrajectoryPlots()[1]->Data();
  ASSERT_EQ(second->TrajectoryCount(), 1);
  EXPECT_EQ(second->Values()[0], (TArray{662000, 400002, 250000}));
  EXPECT_EQ(second->Nodes()[0][2], (TVector{1, 2, 0}));
  EXPECT_EQ(second->Directions()[0][1], (TVector{0, 0, 1}));
  const auto* a = dynamic_cast<const TParticleTrajectoryAttribute*>(second->Attributes()[0]);
  ASSERT_NE(a, nullptr);
  // The slot's flags 1 | 2 | 16 arrive as the three states Simple, Interacted and Detected.
  EXPECT_EQ(a->State().Bits(), (TParticleTrajectoryState{psSimple, psInteracted, psDetected}).Bits());
  const auto* n = dynamic_cast<const TParticleNodeAttribute*>(second->NodeAttributes()[0]);
  ASSERT_NE(n, nullptr);
  // Node flags are separate from the flags of the history: the last node has 16 alone and so is
  // Detected but not Simple.
  EXPECT_EQ(n->States()[2].Bits(), TParticleTrajectoryState{psDetected}.Bits());
  EXPECT_EQ(r->Statistic()[psDetected], 2) << "the result's statistic is counted when it is finished";
  // The solve's statistic counts all six histories, while the result's own statistic covers the
  // two it kept.
  EXPECT_EQ(statistic[psSimple], 6);
}

// Run 2 throws while its slots are read. The names end in the histories run so far, so the failed
// step leaves a gap between _1 and _3, and the later step is not renumbered.
TEST_F(GammaRunTest, AFailedStepDiscardsItsResultAndTheRunGoesOn) {
  Script().Slot = [](std::int32_t run, std::int32_t) -> TSlot {
    if (run == 2) throw std::runtime_error("slot gone");
    return TSlot{};
  };
  options.GammaCount = 3;
  options.Step = 1;
  options.ResultStep = true;
  EXPECT_TRUE(Solve());
  EXPECT_EQ(ResultNames(), (std::vector<std::string>{"G-Trajectories1_1", "G-Trajectories1_3"}));
  EXPECT_EQ(EntriesStarting(capture.Entries(), "Warning : "),
            (std::vector<std::string>{"Warning : Viziv STEP RUN FAILED:\rslot gone\r"}));
}

TEST_F(GammaRunTest, DuplicatesAfterTheRunAreMarkedBadAndCounted) {
  // Every slot reports the same detected path: all but the first of a list are duplicates.
  Script().Slot = [](std::int32_t, std::int32_t) {
    TSlot s;
    s.Flags = 1 | 16;
    s.Energies = {662000, 662000};
    s.Nodes = {{0, 0, 0}, {0, 0, 2}};
    s.NodeFlags = {1, 16};
    return s;
  };
  // Two steps of four equal paths make two plot lists in one result. Of the eight paths one
  // remains as the original; a count of 7 and not 6 means the second list is compared with the
  // first as well.
  options.GammaCount = 8;
  options.Step = 4;
  options.ResultTrajectories = rtDetectedOnly;
  options.AnalyseDuplicatedTrajectories = true;
  ASSERT_TRUE(Solve());
  // The marks are set after the run, and the caller's statistic has to include them.
  EXPECT_EQ(statistic[psBad], 7);
  EXPECT_TRUE(Contains(capture.Entries(),
                       "Information : Analysing Duplicated Trajectories (strong) for \"G-Trajectories1\" "
                       "(select from Detected)..."));
  EXPECT_TRUE(Contains(capture.Entries(),
                       "Information : Analysing summary:\rFound Duplicated Trajectories: 7\r"
                       "Marked as \"Bad \" Trajectories: 7"));
}

// ---------------------------------------------------------------------------------------------
// Post-solve and spectra

// The table row of one bin as an independent formatter writes it.
std::string ExpectedRow(int bin, int field, int device, int truecount) {
  // Numbers are right-aligned to widths 3, 7, 10 and 10. Even four 11-character integers with
  // three 5-character separators need 59 characters, so the row is not cut off.
  char row[96];
  std::snprintf(row, sizeof row, "%3d  |  %7d  |  %10d  |  %10d", bin, field, device, truecount);
  return row;
}

// Adds detectors that went through PreSolve, so PostSolve has ids to ask the engine about. The
// tests either fill the statistic by hand and call PostSolve directly, or reach the spectra
// through Solve with Poststep.
class GammaPostSolveTest : public GammaRunTest {
 public:
  // A source and three detectors: one the engine knows, one it does not, one whose device
  // spectrum it cannot give.
  void MakeThreeDetectors() {
    AddMaterial("Lead", 82, 11.35, 0.3958);
    AddMaterial("NaI", 49.9, 3.67, 0.427);
    src = AddCube("Src", "Lead");
    source = AddSource(src, "Point");
    TFloat x = 0;
    for (const char* name : {"D1", "D2", "D3"}) {
      det = AddCube(name, "NaI");
      // x grows by 3 before it is used, which puts D1, D2 and D3 at 3, 6 and 9 along x.
      surfaces.shift[name] = {x += 3, 0, 0};
      ids.push_back(AddDetector(det)->ID());
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The scripted spectra
    // below would then be missing.
    ASSERT_TRUE(PreSolve());
    // The three columns hold different values, so swapped spectra would show in the table. Every
    // seventh device bin is 123456 to try a wide number.
    TSpectra good;
    for (int k = 0; k < 100; ++k) {
      good.Field.push_back(k * k);
      good.Device.push_back(k % 7 == 0 ? 123456 : k);
      good.True.push_back(100 - k);
    }
    // Nothing is scripted for ids[1]; that makes D2 the detector the engine does not know.
    Script().Spectra[ids[0]] = good;
    TSpectra badDevice = good;
    badDevice.DeviceAnswer = -7;
    Script().Spectra[ids[2]] = badDevice;
  }
  std::vector<std::int32_t> ids;
};

TEST_F(GammaPostSolveTest, AStepThatFailsInItsRunLeavesNothingInTheSpectraStatisticOrResults) {
  // Four steps of 10; the callback fails in step k. What is stored must be what the other three
  // steps alone give: their tallies (step r adds r to bin r), 30 histories, their results.
  for (std::int32_t k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    // Each k needs a new scene, so the fixture is taken down and set up by hand. The framework's
    // own SetUp precedes the first TearDown here and its TearDown follows the last SetUp, so the
    // calls stay paired.
    TearDown();
    SetUp();
    AddMaterial("Lead", 82, 11.35, 0.3958);
    AddMaterial("NaI", 49.9, 3.67, 0.427);
    source = AddSource(AddCube("Src", "Lead"), "Point");
    const std::int32_t id = AddDetector(AddCube("Det", "NaI"))->ID();
    ASSERT_TRUE(PreSolve());
    // A hundred zero bins per spectrum, so whatever appears in the table later was tallied by a
    // run.
    Script().Spectra[id] = TSpectra{100, std::vector<std::int32_t>(100), std::vector<std::int32_t>(100),
                                    std::vector<std::int32_t>(100)};
    Script().Tally = true;
    Script().FailingRun = k;
    TLogCapture local;
    solver->SetSolutionLog(&local.log);
    options.GammaCount = 40;
    options.Step = 10;
    options.ResultStep = true;
    options.ResultTrajectories = rtAllTrajectories;
    options.Poststep = true;
    EXPECT_TRUE(Solve());
    ASSERT_TRUE(solver->PostSolve(statistic, true));
    // Four steps of ten less the failed one.
    EXPECT_EQ(statistic[psSimple], 30);
    std::vector<std::string> names;
    for (std::int32_t r = 1; r <= 4; ++r)
      if (r != k) names.push_back("G-Trajectories1_" + std::to_string(10 * r));
    EXPECT_EQ(ResultNames(), names);
    std::string table = "Viziv data:\r  №  |  G-Field  |  D-Spectrum  |  T-Spectrum\r";
    for (int b = 0; b < 100; ++b) {
      // For k = 2 the table must read 1, 0, 3, 4 in bins 1 to 4. The failing run did add 2 to bin
      // 2 before its error, so the zero there means that its tally was taken out again.
      const int n = b >= 1 && b <= 4 && b != k ? b : 0;
      table += ExpectedRow(b, n, n, n) + "\r";
    }
    const auto tables = EntriesStarting(local.Entries(), "Information : Viziv data:");
    // Poststep writes a table after each of the four steps, the failed one included, and PostSolve
    // writes the fifth. The last is compared in full because it holds the final state.
    ASSERT_EQ(tables.size(), 5u) << "one after each step, one at the end";
    EXPECT_EQ(tables.back(), "Information : " + table);
    EXPECT_TRUE(Contains(local.Entries(), "Warning : Some Viziv Runs FAILED (10 of 40)."));
    for (TBaseResult* r : results->ReleaseResults()) Free(r);
  }
}

TEST_F(GammaPostSolveTest, WritesTheStatisticAndATableForEachDetectorTheEngineKnows) {
  MakeThreeDetectors();
  // PreSolve has already recorded calls; without clearing them ENDSESSION would not stand alone
  // below.
  Calls().clear();
  TLogCapture local;
  solver->SetSolutionLog(&local.log);
  // No run precedes this post-solve: it reports the statistic it is given, so two counts set by
  // hand are enough.
  statistic[psSimple] = 12;
  statistic[psDetected] = 5;
  ASSERT_TRUE(solver->PostSolve(statistic, true));

  std::string table = "Viziv data:\r  №  |  G-Field  |  D-Spectrum  |  T-Spectrum\r";
  for (int k = 0; k < 100; ++k) table += ExpectedRow(k, k * k, k % 7 == 0 ? 123456 : k, 100 - k) + "\r";
  // The order is part of the check: statistic first, then the detectors in order of creation. A
  // detector that is unknown or lacks its device spectrum gives a warning in place of a table, and
  // the post-solve still succeeds.
  const std::vector<std::string> expected{
      "Information : Viziv Solver : Post-Solve...",
      "Information : Viziv Trajectory statistic:\rNot Run = 0\rSimple = 12\rInteracted = 0\rPaired = 0\rDead = 0\r"
      "Detected = 5\rFailed = 0\rBad = 0\r",
      "Information : Getting gamma data for DETECTOR #" + std::to_string(ids[0]) + "...",
      "Information : " + table,
      "Information : Getting gamma data for DETECTOR #" + std::to_string(ids[1]) + "...",
      "Warning : ...NOT FOUND",
      "Information : Getting gamma data for DETECTOR #" + std::to_string(ids[2]) + "...",
      "Warning : ...ERROR, could not get Device spectrum.",
      "Information : ... Post-Solve SUCCEEDED",
  };
  EXPECT_EQ(local.Entries(), expected);
  EXPECT_EQ(Calls(), std::vector<std::string>{"ENDSESSION"});
}

TEST_F(GammaPostSolveTest, TheSessionEndsAndTheCountersAreReportedEvenAfterAnError) {
  MakeThreeDetectors();
  // The exception comes at the first detector, so PostSolve returns false in all three cases. They
  // differ in whether the session is to be ended and whether distance errors were counted.
  Script().Spectra[ids[0]].FieldThrows = true;
  struct Case {
    bool finish;
    Int64 distanceErrors;
    bool ended;
    bool errorLine;
  } cases[] = {{true, 0, true, false}, {true, 3, true, true}, {false, 2, false, true}};
  for (const auto& c : cases) {
    Calls().clear();
    TLogCapture local;
    solver->SetSolutionLog(&local.log);
    auto& state = GammaCallbackState();
    // The counters are written only while this is on. They are set by hand here because no ray is
    // traced.
    state.GammaLoggingOn = true;
    state.PointTrials = 9, state.PointInsides = 4, state.DistanceTrials = 8, state.DistanceHits = 6;
    state.DistanceErrors = c.distanceErrors;
    EXPECT_FALSE(solver->PostSolve(statistic, c.finish));
    EXPECT_EQ(Calls() == std::vector<std::string>{"ENDSESSION"}, c.ended) << c.finish;
    const std::vector<std::string> entries = local.Entries();
    EXPECT_TRUE(Contains(entries, "Information : TOTAL GAMMA INSIDE TRIAL: 9"));
    EXPECT_TRUE(Contains(entries, "Information : POSITIVE GAMMA DISTANCE: 6"));
    // The error line appears for a count above zero: 3 and 2 give one, 0 gives none.
    EXPECT_EQ(Contains(entries, "Error : GAMMA DISTANCE ERROR: " + std::to_string(c.distanceErrors)), c.errorLine);
    // The failure entry must be the last, so the counters have to be written before it.
    EXPECT_EQ(entries.back(), "Error : ... Post-Solve FAILED\rSpectrum store lost");
  }
  // The same failing post-solve once more, now with gamma logging off; the counters still hold
  // their values but must not be reported.
  GammaCallbackState().GammaLoggingOn = false;
  TLogCapture quiet;
  solver->SetSolutionLog(&quiet.log);
  solver->PostSolve(statistic, false);
  EXPECT_TRUE(EntriesStarting(quiet.Entries(), "Information : TOTAL GAMMA").empty()) << "no counters when logging is off";
}

TEST_F(GammaPostSolveTest, PoststepWritesTheSpectraAfterEveryStepWithoutEndingTheSession) {
  MakeThreeDetectors();
  Calls().clear();
  options.GammaCount = 20;
  options.Step = 10;
  options.Poststep = true;
  EXPECT_TRUE(Solve());
  // Two steps with one table each. D1 alone yields a table: D2 is unknown to the engine and D3 has
  // no device spectrum.
  EXPECT_EQ(EntriesStarting(capture.Entries(), "Information : Viziv data:").size(), 2u);
  // The next step and the final post-solve still need the session, so the output after a step must
  // leave it open.
  EXPECT_FALSE(Contains(Calls(), "ENDSESSION"));
}

// ---------------------------------------------------------------------------------------------
// The real engine

// The spectra tables of a solve and post-solve of the standard scene with the real engine.
std::vector<std::string> SolveSceneWithTheEngine() {
  // Ids are handed out from counters shared by the whole program. Resetting them gives both solves
  // the same ids and so the same scene.
  TGeomObject::ResetCurrentID();
  TSource::ResetCurrentID();
  TDetector::ResetCurrentID();
  auto geometry = NewModelOf<TGeometryModel>();
  auto materials = NewModelOf<TMaterialModel>();
  auto measuring = NewModelOf<TMeasuringModel>();
  auto results = NewModelOf<TResultModel>();
  measuring->SetGeometry(geometry.get());
  AddMaterialTo(*materials, "Water", 7.42, 1.0, 0.555);
  AddMaterialTo(*materials, "NaI", 49.9, 3.67, 0.427);
  // Leaves the new cube selected, because sources and detectors are created for whatever solids
  // are selected.
  auto cube = [&](const char* name, const char* material) {
    AddCubeTo(*geometry, name, material)->SetSelected(true);
  };
  std::string error;
  cube("Src", "Water");
  EXPECT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "662000", error), 1) << error;
  measuring->Sources().back()->SetActivity(1);
  // Without this the source cube would still be selected and would become a detector as well; the
  // expected count is 1.
  geometry->SelectAllBasicObjects(false);
  cube("Det", "NaI");
  EXPECT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1) << error;

  TCubeSurfaces surfaces;  // the detector three units along x, the source in the open beside it
  TLogCapture capture;
  auto solver = std::unique_ptr<TGammaSolver>(NewObject<TGammaSolver>());
  solver->SetSolutionLog(&capture.log);
  TGammaSolveOptions options;
  options.GammaCount = 2000;
  options.Step = 1000;
  // One thread and no randomizing keep the sequence of histories the same from one solve to the
  // next, which the comparison of the tables relies on.
  options.ThreadCount = 1;
  options.Randomizing = false;
  options.ResultTrajectories = rtNoTrajectories;
  TParticleTrajectoryStatistic statistic{};
  EXPECT_TRUE(solver->PreSolve(geometry.get(), materials.get(), &surfaces, measuring.get()));
  EXPECT_TRUE(solver->Solve(options, geometry.get(), nullptr, results.get(), statistic));
  EXPECT_TRUE(solver->PostSolve(statistic, true));
  EXPECT_EQ(statistic[psSimple], 2000);
  return EntriesStarting(capture.Entries(), "Information : Viziv data:");
}

TEST(GammaEngineRunTest, TheSameSceneSolvedTwiceWithoutRandomizingGivesTheSameSpectra) {
  const std::vector<std::string> first = SolveSceneWithTheEngine();
  const std::vector<std::string> second = SolveSceneWithTheEngine();
  // Must stop the test if it fails, since first[0] is read below.
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first, second);
  // Photons reached the detector: the true spectrum (the last column) is not empty.
  long total = 0;
  // The entry is one text with rows separated by "\r". Rows 0 and 1 are the title and the column
  // heads, so bins begin at row 2. The closing "\r" yields no further row, so stol is not given an
  // empty text.
  std::stringstream rows(first[0]);
  std::string row;
  for (int line = 0; std::getline(rows, row, '\r'); ++line)
    if (line >= 2) total += std::stol(row.substr(row.rfind('|') + 1));
  EXPECT_GT(total, 0);
}

// ---------------------------------------------------------------------------------------------
// Trajectory analyses

// An attribute of another kind than the particle one.
class TTaggedAttribute : public TTrajectoryAttribute {
  VELTRA_CLASS(TTaggedAttribute, TTrajectoryAttribute)
  TTrajectoryAttribute* CreateCopy() const override { return new TTaggedAttribute(); }
};
VELTRA_BEGIN_CLASS(TTaggedAttribute)
VELTRA_END_CLASS

TTrajectoryAttribute* Particle(TParticleTrajectoryState s) {
  // Returned as a bare pointer that Paths passes on to the trajectories together with the other
  // attributes.
  auto* a = new TParticleTrajectoryAttribute();
  a->Create(s);
  return a;
}

// One plot list of two-node paths along x starting at the given offsets, energies as given.
std::unique_ptr<TParticleTrajectories> Paths(const std::string& name, const std::vector<TFloat>& starts,
                                             const TMatrix& energies, TTrajectoryAttributes attrs,
                                             TNodeAttributes nattrs = {}) {
  auto t = std::make_unique<TParticleTrajectories>();
  t->Create(name, NewObject<TCartesianSystem>());
  TVectorMatrix nodes, directions;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    TVectorArray path, dirs;
    // The number of energies sets the number of nodes, so a path may have one node or three as
    // well as two. Start 3 with energies {3, 2, 4} gives nodes at x = 3, 4 and 5. There must be a
    // row of energies for each start.
    for (std::size_t k = 0; k < energies[i].size(); ++k) {
      path.push_back({starts[i] + TFloat(k), 0, 0});
      dirs.push_back({1, 0, 0});
    }
    nodes.push_back(path);
    directions.push_back(dirs);
  }
  EXPECT_TRUE(t->AddScalarTrajectories(nodes, directions, std::move(attrs), std::move(nattrs), energies));
  // The result's statistic is counted here, so the tests can compare it before and after an
  // analysis.
  t->FinishTrajectories();
  return t;
}

// Adds nothing to the run fixture; it gives the analysis tests a suite name of their own.
class GammaAnalysisTest : public GammaRunTest {};

TEST_F(GammaAnalysisTest, DuplicatesOfTwoIdenticalResultsAreTheSecondsTrajectories) {
  struct Case {
    const char* name;
    bool mark;
    int marked;
  } cases[] = {{"marked", true, 2}, {"counted only", false, 0}};
  for (const auto& c : cases) {
    TLogCapture local;
    solver->SetSolutionLog(&local.log);
    // Built anew for each case, because marking changes the paths. Within one result the starts 0
    // and 5 differ, so duplicates exist only between A and B.
    auto a = Paths("A", {0, 5}, {{1, 1}, {1, 1}}, {Particle({psDetected}), Particle({psDetected})});
    auto b = Paths("B", {0, 5}, {{1, 1}, {1, 1}}, {Particle({psDetected}), Particle({psDetected})});
    EXPECT_EQ(solver->AnalyseResultDuplicatedTrajectories({a.get(), b.get()}, psDetected, psBad, false, c.mark), 2)
        << c.name;
    // The return value counts what was found, 2 in both cases; the statistic of B changes only
    // when marking is asked for. A comes first in the list, so its paths are the originals and
    // stay unmarked.
    EXPECT_EQ(b->Statistic()[psBad], c.marked) << c.name;
    EXPECT_EQ(a->Statistic()[psBad], 0) << c.name;
    EXPECT_EQ(local.Entries(),
              (std::vector<std::string>{
                  "Information : Analysing Result Duplicated Trajectories (strong) (select from Detected)...",
                  "Information : Analysing summary:\rFound Duplicated Trajectories: 2\rMarked as \"Bad \" Trajectories: " +
                      std::to_string(c.marked)}))
        << c.name;
  }
}

TEST_F(GammaAnalysisTest, DeletingByStateKeepsTrajectoriesOfOtherAttributes) {
  // With include true the detected path 0 goes; with include false the path that lacks the state,
  // 1, goes. Paths 2 and 3 carry a foreign attribute and none at all, so they have no particle
  // state to judge by and stay in both cases.
  struct Case {
    bool include;
    int deleted;
    std::vector<TFloat> kept;  // the start of every remaining path
  } cases[] = {{true, 1, {1, 2, 3}}, {false, 1, {0, 2, 3}}};
  for (const auto& c : cases) {
    auto t = Paths("R", {0, 1, 2, 3}, {{1, 1}, {1, 1}, {1, 1}, {1, 1}},
                   {Particle({psSimple, psDetected}), Particle({psSimple}), new TTaggedAttribute(), nullptr});
    EXPECT_EQ(solver->DeleteTrajectories({t.get()}, psDetected, c.include), c.deleted) << c.include;
    std::vector<TFloat> kept;
    // The x of the first node equals the start given to Paths and so identifies the path.
    for (const TVectorArray& path : t->TrajectoryPlots()[0]->Data()->Nodes()) kept.push_back(path[0][0]);
    EXPECT_EQ(kept, c.kept) << c.include;
  }
  EXPECT_TRUE(Contains(capture.Entries(), "Information : Deleting Result Trajectories (select from Detected, "
                                          "include=False)..."));
  EXPECT_TRUE(Contains(capture.Entries(), "Information : R: deleted 1"));
}

TEST_F(GammaAnalysisTest, AnEnergyRiseAnywhereAlongThePathCounts) {
  // Energies in eV; a rise of one eV counts, equal energies and single nodes never do.
  const TMatrix energies{{100000, 100001}, {5, 5}, {7}, {3, 2, 4}, {9, 8, 7}};
  struct Case {
    bool mark;
    int marked;
  } cases[] = {{false, 0}, {true, 2}};
  for (const auto& c : cases) {
    TLogCapture local;
    solver->SetSolutionLog(&local.log);
    TTrajectoryAttributes attrs;
    for (std::size_t i = 0; i < energies.size(); ++i) attrs.push_back(Particle({psSimple}));
    auto t = Paths("E", {0, 1, 2, 3, 4}, energies, attrs);
    EXPECT_EQ(solver->AnalyseTrajectoryEnergies({t.get()}, psFailed, c.mark), 2);
    // Marking must be followed by a recount of the result's statistic; without marking it stays 0
    // although two paths were found.
    EXPECT_EQ(t->Statistic()[psFailed], c.marked) << "the result is recounted";
    EXPECT_EQ(local.Entries().back(), "Information : Analysing summary:\rFound Trajectories with increased energy: 2\r"
                                      "Marked as \"Failed \" Trajectories: " +
                                          std::to_string(c.marked));
  }
}

TEST_F(GammaAnalysisTest, NodesOfAStateAreListedInTheChosenSystem) {
  TNodeAttributes nattrs;
  for (int i = 0; i < 2; ++i) {
    auto* n = new TParticleNodeAttribute();
    // In both paths the first node is Simple and the second Simple and Detected. The nodes are
    // selected by these states, not by the states of the path, which are set differently below.
    n->Create({{psSimple}, {psSimple, psDetected}});
    nattrs.push_back(n);
  }
  auto t = Paths("N", {0, 10}, {{5, 4}, {3, 2}}, {Particle({psSimple}), Particle({psDetected})}, nattrs);
  TCartesianSystem csys;
  csys.Create();
  // Detected picks the second node of each path, at x = 0 + 1 and 10 + 1. Simple matches all four
  // nodes, each with direction (1, 0, 0). No node is Paired, which must give an empty list and no
  // error.
  struct Case {
    TParticleState state;
    TNodeAnalysis analysis;
    std::vector<TVector> local;
  } cases[] = {
      {psDetected, naDistance, {{1, 0, 0}, {11, 0, 0}}},
      {psSimple, naDirection, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
      {psPaired, naDistance, {}},
  };
  for (const auto& c : cases) {
    TLogCapture local;
    solver->SetSolutionLog(&local.log);
    TAnalysisData data;
    EXPECT_EQ(solver->AnalyseNodes({t.get()}, c.state, csys, c.analysis, data), int(c.local.size()));
    ASSERT_EQ(data.size(), c.local.size());
    for (std::size_t i = 0; i < data.size(); ++i) EXPECT_EQ(data[i]->AnalysisValue(), c.local[i]) << i;
    const TStringArray report = NodeAnalysisReport(data, NodeAnalysisNames()[c.analysis], csys);
    // A title and a line of column heads come before the nodes, so even an empty analysis gives
    // two lines.
    EXPECT_EQ(report.size(), 2 + data.size());
    EXPECT_EQ(local.Entries().back(), "Information : ... analysed " + std::to_string(data.size()) + " nodes.");
    // AnalyseNodes fills data with objects that belong to the caller.
    for (TNodeAnalysisData* r : data) delete r;
  }
}

TEST_F(GammaAnalysisTest, NodeReportColumnsAreAlignedUnderTheirTitles) {
  TCartesianSystem csys;
  csys.Create();
  TAnalysisData data{new TScalarAnalysisData({1, 2, 3}, {0, 0, 1}, {psSimple}, {1, 2, 3}, 662000)};
  const TStringArray report = NodeAnalysisReport(data, "Distance", csys);
  // The report holds finished text, so the node data can go before the lines are checked.
  delete data[0];
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[0].rfind("Trajectory Geometry Analysis: Distance\r", 0), 0u);
  EXPECT_EQ(report[0].back(), '\r');
  // Every separator of the header stands where the row has its own.
  std::vector<std::size_t> header, row;
  for (std::size_t at = report[1].find("  |  "); at != std::string::npos; at = report[1].find("  |  ", at + 1))
    header.push_back(at);
  for (std::size_t at = report[2].find("  |  "); at != std::string::npos; at = report[2].find("  |  ", at + 1))
    row.push_back(at);
  EXPECT_EQ(header.size(), 7u);
  EXPECT_EQ(header, row);
  EXPECT_NE(report[2].find("[Simple]"), std::string::npos);
}

}  // namespace
}  // namespace veltra::testing
