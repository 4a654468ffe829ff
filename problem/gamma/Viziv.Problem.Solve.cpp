// The gamma problem's solve: the models a transport needs, the solver's set-up, run and
// post-processing, the total solution, and the trajectory analyses on stored results.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "Boundary.KeptMeshes.h"
#include "Geometry.ShapeChanges.h"
#include "Geometry.Solids.h"
#include "IO.KeptStoredForms.h"
#include "Log.h"
#include "Measuring.Detectors.h"
#include "Measuring.Sources.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Models.Boundary.h"
#include "Models.Result.h"
#include "Viziv.Analyses.h"
#include "Viziv.Surfaces.h"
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

namespace {

// The sources and detectors the model holds, as the objects a refused set-up gives back.
std::vector<TObject*> ObjectivesOf(const TMeasuringModel& model) {
  std::vector<TObject*> objectives(model.Sources().begin(), model.Sources().end());
  objectives.insert(objectives.end(), model.Detectors().begin(), model.Detectors().end());
  return objectives;
}

// The most histories of one step: the engine keeps a slot and the trajectory of each history of a
// step in memory, some hundreds of bytes each, so ten times a new problem's step is some hundreds of
// megabytes. (2^31 - 1 would ask for hundreds of gigabytes before the first photon.)
constexpr std::int32_t MaxStepGammaCount = 1000000;

}  // namespace

bool TGammaProblem::CheckGammaCounts() {
  // A run of no photon would still leave an empty result, and a step below 1 has no meaning for
  // the engine's run slots.
  bool ok = true;
  if (fTotalGammaCount < 1) {
    Error("Total Viziv count must be at least 1 (it is " + std::to_string(fTotalGammaCount) + ").");
    ok = false;
  }
  if (fStepGammaCount < 1) {
    Error("Viziv count step must be at least 1 (it is " + std::to_string(fStepGammaCount) + ").");
    ok = false;
  } else if (fStepGammaCount > MaxStepGammaCount) {
    Error("Viziv count step must be at most " + std::to_string(MaxStepGammaCount) + " (it is " +
          std::to_string(fStepGammaCount) + "): every history of a step is held in memory.");
    ok = false;
  }
  return ok;
}

bool TGammaProblem::BeforeSolution() {
  Information("Problem " + fName + " : before solution...");
  try {
    if (!EnsureMaterialModel()) return false;
    // An absent file gives an empty model; what is missing then shows in the solver's checks.
    if (!fGeometryModel) LoadGeometryModel();
    if (!fBoundaryModel) LoadBoundaryModel();
    if (!fMeasuringModel) LoadMeasuringModel();
    return EnsureSolver();
  } catch (const std::exception& e) {
    Error(std::string("Exception:\r") + e.what());
    return false;
  }
}

bool TGammaProblem::PreSolve() {
  Information(MessagePrefix() + "presolve...");
  // Refused before anything is loaded, meshed or handed to the engine.
  bool ok = false;
  {
    const TFirstErrorRecord record(*this, fSolutionRefusal);
    ok = CheckGammaCounts() && BeforeSolution();
  }
  // Meshes rebuilt from a shape the create commands refuse collapse, and the set-up would then name
  // the collapse rather than its cause: the shapes are judged first, and what a refused set-up
  // rebuilt is given back as it stood.
  std::unique_ptr<TKeptMeshes> kept;
  // The shapes of the solids are asked for by every check below, and no face changes meanwhile.
  const TSolidShapeHold shapes(fGeometryModel ? fGeometryModel->Objects() : TGeomObjectArray{});
  // The refresh moves sources and detectors with their solids; a refused set-up gives them back too.
  TKeptStoredForms keptObjectives;
  if (ok && fUpdateBoundary && fGeometryModel) {
    if (const std::string fault = FirstShapeFault(fGeometryModel->Objects()); !fault.empty()) {
      Error(fault);
      fSolutionRefusal = fault;
      ok = false;
    }
  }
  if (ok) {
    try {
      if (fUpdateBoundary) {
        kept = std::make_unique<TKeptMeshes>(fBoundaryModel);
        RefreshSurfaceMesh(true);
        // A face that fails at a node of its mesh kept the mesh of its former shape: no solve on it.
        if (fBoundaryModel && !fBoundaryModel->RefreshFaceFaults().empty()) {
          fSolutionRefusal = fBoundaryModel->RefreshFaceFaults();
          while (!fSolutionRefusal.empty() && fSolutionRefusal.back() == '\r') fSolutionRefusal.pop_back();
          ok = false;
        }
      }
      if (ok && fUpdateMeasuring && fMeasuringModel) {
        for (TObject* o : ObjectivesOf(*fMeasuringModel)) keptObjectives.Keep(o);
        RefreshMeasuringModel();
      }
      if (ok) {
        if (fBoundaryModel) {
          const TBoundaryModelSurfaces surfaces(*fBoundaryModel);
          ok = Solver()->PreSolve(fGeometryModel, fMaterialModel, &surfaces, fMeasuringModel, fPointInsideAlgorithm,
                                  fSpaceStepDistance);
        } else {
          ok = Solver()->PreSolve(fGeometryModel, fMaterialModel, nullptr, fMeasuringModel, fPointInsideAlgorithm,
                                  fSpaceStepDistance);
        }
        // The solver's own checks are its report.
        if (!ok) fSolutionRefusal = Solver()->FirstError();
      }
    } catch (const std::exception& e) {
      Error(std::string("Exception:\r") + e.what());
      fSolutionRefusal = e.what();
      ok = false;
    }
  }
  if (!ok && kept) kept->Restore();
  if (!ok && fMeasuringModel) keptObjectives.Restore(ObjectivesOf(*fMeasuringModel));
  if (ok)
    Information(MessagePrefix() + "Presolve succeeded.");
  else
    Error(MessagePrefix() + "Presolve FAILED.");
  return ok;
}

bool TGammaProblem::Solve() {
  // A solve refused before the solver's set-up must not show the warnings of an earlier one.
  if (TGammaSolver* solver = Solver()) solver->ClearWarnings();
  Information(MessagePrefix() + "BEGIN SOLUTION...");
  bool ok = PreSolve();
  if (ok) {
    try {
      if (!fResultModel) LoadResultModel();
      TParticleTrajectoryStatistic statistic{};
      ok = Solver()->Solve(SolveOptions(), fGeometryModel, fBoundaryModel, fResultModel, statistic);
      // A failed run leaves the session open; the engine's next session ends it.
      if (ok) ok = Solver()->PostSolve(statistic, true);
    } catch (const std::exception& e) {
      Error(std::string("Exception:\r") + e.what());
      ok = false;
    }
  }
  // A run adds results even when it fails after a good start.
  if (fResultModel) NotifyModelChanged(fResultModel);
  if (ok)
    Information(MessagePrefix() + "...SOLUTION SUCCEEDED.");
  else
    Error(MessagePrefix() + "...SOLUTION FAILED.");
  return ok;
}

bool TGammaProblem::TotalSolution() {
  fTotalSolutionSaved = false;
  if (fTotalSolutionOptions.EnforceLogFile && fInformationLog) fInformationLog->SetWriteIntoFile(true);
  const bool ok = Solve();
  if (!fTotalSolutionOptions.SaveAfter) return ok;
  fTotalSolutionSaved = SaveAll();
  return ok && fTotalSolutionSaved;
}

std::vector<std::string> TGammaProblem::SolutionWarnings() const {
  const TGammaSolver* solver = Solver();
  return solver ? solver->Warnings() : std::vector<std::string>{};
}

std::string TGammaProblem::SolutionFailedHistories() const {
  const TGammaSolver* solver = Solver();
  return solver ? solver->FailedHistoriesNote() : std::string();
}

// --- trajectory analyses ---

namespace {

// The particle-trajectory results among the named ones. Another kind of result cannot be analysed
// and is left out rather than taken for one.
TParticleTrajectoryArray ParticleTrajectoriesOf(const TResultArray& results) {
  TParticleTrajectoryArray trajectories;
  for (TBaseResult* r : results)
    if (auto* t = AsClass<TParticleTrajectories>(r)) trajectories.push_back(t);
  return trajectories;
}

}  // namespace

bool TGammaProblem::FindAnalysedResults(const TStringArray& rnames, TParticleTrajectoryArray& trajectories) {
  if (!EnsureSolver() || !CheckResultModel()) return false;
  TResultArray results;
  GetResultsByNames(rnames, results);
  trajectories = ParticleTrajectoriesOf(results);
  if (!trajectories.empty()) return true;
  Error("Could not find results for analysing.");
  return false;
}

bool TGammaProblem::ResolveTrajectoryArguments(const TStringArray& rnames, const std::string& state1,
                                               const std::string& state2, TParticleState& s1, TParticleState& s2,
                                               TParticleTrajectoryArray& trajectories) {
  if (!FindAnalysedResults(rnames, trajectories)) return false;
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
                                                 TParticleTrajectoryArray& trajectories) {
  if (!FindAnalysedResults(rnames, trajectories)) return false;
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
  TParticleTrajectoryArray trajectories;
  if (!ResolveTrajectoryArguments(rnames, astate, markstate, s1, s2, trajectories)) return false;
  Solver()->AnalyseResultDuplicatedTrajectories(trajectories, s1, s2, weak, mark);
  return true;
}

bool TGammaProblem::AnalyseIncreasedEnergy(const TStringArray& rnames, bool mark, const std::string& markstate) {
  TParticleState s1 = psNotRun, s2 = psNotRun;
  TParticleTrajectoryArray trajectories;
  if (!ResolveTrajectoryArguments(rnames, markstate, markstate, s1, s2, trajectories)) return false;
  Solver()->AnalyseTrajectoryEnergies(trajectories, s1, mark);
  return true;
}

bool TGammaProblem::IncludeParticleStateInTrajectories(const TStringArray& rnames, const std::string& state,
                                                       bool action) {
  TParticleState s1 = psNotRun, s2 = psNotRun;
  TParticleTrajectoryArray trajectories;
  if (!ResolveTrajectoryArguments(rnames, state, state, s1, s2, trajectories)) return false;
  Solver()->IncludeParticleStateInTrajectories(trajectories, s1, action);
  return true;
}

bool TGammaProblem::DeleteTrajectories(const TStringArray& rnames, const std::string& state, bool include) {
  TParticleState s1 = psNotRun, s2 = psNotRun;
  TParticleTrajectoryArray trajectories;
  if (!ResolveTrajectoryArguments(rnames, state, state, s1, s2, trajectories)) return false;
  Solver()->DeleteTrajectories(trajectories, s1, include);
  return true;
}

bool TGammaProblem::AnalyseTrajectoryGeometry(const TStringArray& rnames, const std::string& state,
                                              const std::string& analysis, TBaseSystem* csys, TStringArray& report) {
  TParticleState s = psNotRun;
  TNodeAnalysis a = naDistance;
  TParticleTrajectoryArray trajectories;
  report.clear();
  if (!ResolveNodeAnalysisArguments(rnames, state, analysis, s, a, trajectories)) return false;
  if (!csys) {
    Error("Coordinate system not assigned.");
    return false;
  }
  TAnalysisData data;
  const int count = Solver()->AnalyseNodes(trajectories, s, *csys, a, data);
  report = NodeAnalysisReport(data, analysis, *csys);
  for (TNodeAnalysisData* record : data) Free(record);
  return count > 0;
}

}  // namespace veltra
