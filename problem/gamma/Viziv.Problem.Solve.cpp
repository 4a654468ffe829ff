// The gamma problem's solve: the models a transport needs, the solver's set-up, run and
// post-processing, the total solution, and the trajectory analyses on stored results.

#include <exception>

#include "Log.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Viziv.Problem.h"

namespace veltra {

TGammaSolveOptions TGammaProblem::SolveOptions() const {
  TGammaSolveOptions options;
  options.GammaCount = fTotalGammaCount;
  options.Step = fStepGammaCount;
  options.PointInside = fPointInsideAlgorithm;
  options.SpaceStep = fSpaceStepDistance;
  options.ThreadCount = fParallelThreads;
  options.Randomizing = fRandomizing;
  options.GammaLogging = fGammaLogging;
  options.ResultTrajectories = fResultTrajectories;
  options.AnalyseDuplicatedTrajectories = fAnalyseDuplicatedTrajectories;
  options.ResultStep = fResultEachStep;
  options.Poststep = fPostEachStep;
  return options;
}

bool TGammaProblem::BeforeSolution() {
  Information("Problem " + fName + " : before solution...");
  try {
    if (!EnsureMaterialModel()) return false;
    if (!fGeometryModel) LoadGeometryModel();
    if (!fMeasuringModel) LoadMeasuringModel();
    return EnsureSolver();
  } catch (const std::exception& e) {
    Error(std::string("Exception:\r") + e.what());
    return false;
  }
}

bool TGammaProblem::PreSolve() {
  Information(MessagePrefix() + "presolve...");
  bool ok = BeforeSolution();
  if (ok) {
    try {
      if (fUpdateMeasuring) RefreshMeasuringModel();
      ok = Solver()->PreSolve(fGeometryModel, fMaterialModel, nullptr, fMeasuringModel);
    } catch (const std::exception& e) {
      Error(std::string("Exception:\r") + e.what());
      ok = false;
    }
  }
  if (ok)
    Information(MessagePrefix() + "Presolve succeeded.");
  else
    Error(MessagePrefix() + "Presolve FAILED.");
  return ok;
}

bool TGammaProblem::Solve() {
  Information(MessagePrefix() + "BEGIN SOLUTION...");
  bool ok = PreSolve();
  if (ok) {
    try {
      if (!fResultModel) LoadResultModel();
      ok = false;
    } catch (const std::exception& e) {
      Error(std::string("Exception:\r") + e.what());
      ok = false;
    }
  }
  if (ok)
    Information(MessagePrefix() + "...SOLUTION SUCCEEDED.");
  else
    Error(MessagePrefix() + "...SOLUTION FAILED.");
  return ok;
}

bool TGammaProblem::TotalSolution() {
  if (fTotalSolutionOptions.EnforceLogFile && fInformationLog) fInformationLog->SetWriteIntoFile(true);
  const bool ok = Solve();
  if (!fTotalSolutionOptions.SaveAfter) return ok;
  const bool saved = SaveAll();
  return ok && saved;
}

// --- trajectory analyses ---

bool TGammaProblem::ResolveTrajectoryArguments(const TStringArray& rnames, const std::string& state1,
                                               const std::string& state2, TParticleState& s1, TParticleState& s2,
                                               TResultArray& results) {
  if (!EnsureSolver() || !CheckResultModel()) return false;
  if (GetResultsByNames(rnames, results) <= 0) {
    Error("Could not find results for analysing.");
    return false;
  }
  if (!TryStrToParticleState(state1, s1)) {
    Error("Unknown Particle State \"" + state1 + "\".");
    return false;
  }
  if (!TryStrToParticleState(state2, s2)) {
    Error("Unknown Particle State \"" + state2 + "\".");
    return false;
  }
  return true;
}

bool TGammaProblem::ResolveNodeAnalysisArguments(const TStringArray& rnames, const std::string& state,
                                                 const std::string& analysis, TParticleState& s, TNodeAnalysis& a,
                                                 TResultArray& results) {
  if (!EnsureSolver() || !CheckResultModel()) return false;
  if (GetResultsByNames(rnames, results) <= 0) {
    Error("Could not find results for analysing.");
    return false;
  }
  if (!TryStrToParticleState(state, s)) {
    Error("Unknown Particle State \"" + state + "\".");
    return false;
  }
  if (!TryStrToNodeAnalysis(analysis, a)) {
    Error("Unknown Analysis type \"" + analysis + "\".");
    return false;
  }
  return true;
}

bool TGammaProblem::AnalyseDuplicatedTrajectrories(const TStringArray& rnames, bool weak, bool mark,
                                                   const std::string& astate, const std::string& markstate) {
  TParticleState s1 = psNotRun, s2 = psNotRun;
  TResultArray results;
  if (!ResolveTrajectoryArguments(rnames, astate, markstate, s1, s2, results)) return false;
  (void)weak;
  (void)mark;
  return true;
}

bool TGammaProblem::AnalyseIncreasedEnergy(const TStringArray& rnames, bool mark, const std::string& markstate) {
  TParticleState s1 = psNotRun, s2 = psNotRun;
  TResultArray results;
  if (!ResolveTrajectoryArguments(rnames, markstate, markstate, s1, s2, results)) return false;
  (void)mark;
  return true;
}

bool TGammaProblem::IncludeParticleStateInTrajectories(const TStringArray& rnames, const std::string& state,
                                                       bool action) {
  TParticleState s1 = psNotRun, s2 = psNotRun;
  TResultArray results;
  if (!ResolveTrajectoryArguments(rnames, state, state, s1, s2, results)) return false;
  (void)action;
  return true;
}

bool TGammaProblem::DeleteTrajectories(const TStringArray& rnames, const std::string& state, bool include) {
  TParticleState s1 = psNotRun, s2 = psNotRun;
  TResultArray results;
  if (!ResolveTrajectoryArguments(rnames, state, state, s1, s2, results)) return false;
  (void)include;
  return true;
}

bool TGammaProblem::AnalyseTrajectoryGeometry(const TStringArray& rnames, const std::string& state,
                                              const std::string& analysis, TBaseSystem* csys, TStringArray& report) {
  TParticleState s = psNotRun;
  TNodeAnalysis a = naDistance;
  TResultArray results;
  report.clear();
  if (!ResolveNodeAnalysisArguments(rnames, state, analysis, s, a, results)) return false;
  (void)csys;
  return false;
}

}  // namespace veltra
