// The run of a filled engine session: histories in steps, their trajectories read back into
// particle-trajectory results, and the detectors' spectra after the run.

#include <numeric>
#include <stdexcept>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "Geometry.Solids.h"
#include "Log.h"
#include "Measuring.Detectors.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Result.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"
#include "Viziv.Analyses.h"
#include "Viziv.Engine.h"
#include "Viziv.Solver.h"

namespace veltra {

namespace {

// An integer division by zero: the platform raises it, so the step count reports it the same way.
class EDivByZero : public std::runtime_error {
 public:
  // Solve throws this itself before dividing, because an integer division by zero is undefined in
  // C++ and could not be caught.
  EDivByZero() : std::runtime_error("Division by zero") {}
};

// The platform keeps no stack trace of a caught exception; the text stays, empty, in the messages.
std::string ExceptionStackTrace() { return std::string(); }

// A state that has no caption makes at() throw, so callers that log must pass a real state even
// when it is only used for the text.
std::string StateCaption(TParticleState state) { return ParticleStateNames().at(state); }

// Adds from to the running total in to. Solve calls it as the last act of a step, so the counts of
// a step that threw earlier never reach the total.
void AddParticleStatistic(const TParticleTrajectoryStatistic& from, TParticleTrajectoryStatistic& to) {
  for (std::size_t k = 0; k < to.size(); ++k) to[k] += from[k];
}

// Serves the clean-up in Solve: an exception out of Free there would leave the step's handler or
// skip the closing report.
void FreeQuietly(TBaseResult* result) {
  try {
    Free(result);
  } catch (...) {
    // A result that never reached the model holds nothing of anyone else.
  }
}

// Removal goes by name through the model, which owns the result once it has been added; freeing
// the pointer here would leave the model with a dangling one.
void DeleteQuietly(TResultModel& res, const std::string& name) {
  try {
    res.DeleteResult(name);
  } catch (...) {
    // The step is reported failed either way.
  }
}

// The per-step arrays handed to a result; the attribute objects stay ours until handed over.
struct TStepTrajectories {
  // The five arrays run in parallel: index k is the same kept trajectory in each. Trajectories the
  // mode rejects get no row, so k is not the engine's own index.
  TMatrix Energies;
  TVectorMatrix Nodes;
  TVectorMatrix Directions;
  TTrajectoryAttributes Attributes;
  TNodeAttributes NodeAttributes;

  // Matters only when an exception cuts the reading short. After a normal hand-over both attribute
  // lists are empty and nothing is freed twice.
  ~TStepTrajectories() {
    for (TTrajectoryAttribute* a : Attributes) Free(a);
    for (TNodeAttribute* a : NodeAttributes) Free(a);
  }
};

}  // namespace

// The text is kept in FWarnings even when no log is assigned, so the caller can still get at it
// after the run.
void TGammaSolver::Warning(const std::string& text) {
  FWarnings.push_back(text);
  if (fSolutionLog) fSolutionLog->WriteWarning(text);
}

std::string TGammaSolver::NewTrajectoryResultName(const TResultModel& res) const {
  // A name is taken while any result's name starts with it, step results included.
  for (Int64 n = 1;; ++n) {
    // With only "G-Trajectories12" in the model, n = 1 is refused because that name starts with
    // "G-Trajectories1", and n = 2 is returned.
    std::string name = "G-Trajectories" + std::to_string(n);
    if (!res.ResultNameExists(name)) return name;
  }
}

// Returns a result the caller owns. Without a geometry or a boundary model it is still a valid
// result, only with no surfaces drawn.
TParticleTrajectories* TGammaSolver::NewTrajectoryResult(const std::string& name, TGeometryModel* geometry,
                                                         const TBoundaryModel* boundary) const {
  // Held by the smart pointer until the end, so an exception while the surfaces are gathered does
  // not leak the result.
  auto result = std::make_unique<TParticleTrajectories>();
  result->Create(name, NewObject<TCartesianSystem>());
  if (geometry && boundary) {
    // The bodies' surfaces are drawn with the trajectories.
    TGeomObjectArray solids;
    geometry->GetBasicObjects(TGeomBasic::gbSolid, solids);
    for (TGeomObject* o : solids) {
      TBoundaryArray sets;
      // A solid without boundary sets has no surface to draw and is passed over; the others are
      // still added.
      if (boundary->GetBoundariesForSolid(static_cast<TBaseSolid*>(o), sets) <= 0) continue;
      TBoundaryManager manager;
      manager.AssignBoundaries(sets);
      TVectorMatrix nodes, normals, tangents1, tangents2;
      TIntMatrixArray elements;
      manager.GetSurfaceData(nodes, normals, tangents1, tangents2, elements);
      result->AddScalarResults(nodes, normals, tangents1, tangents2, elements, nullptr, nullptr, pqEnergy, "");
    }
  }
  return result.release();
}

// Reads the last run's trajectories out of the engine. Each one is counted in tstatistic from its
// flags, and only then does the mode decide whether its nodes are fetched. Of 1000 histories with
// 10 wanted, the statistic grows by 1000 and the result by 10 rows.
void TGammaSolver::ReadStepTrajectories(std::int32_t count, TResultTrajectories mode,
                                        TParticleTrajectoryStatistic& tstatistic,
                                        TParticleTrajectories* trajectories) {
  TStepTrajectories step;
  TLongData energies;
  TDoubleData x, y, z, dx, dy, dz;
  TIntData nodeflags;
  for (std::int32_t j = 0; j < count; ++j) {
    std::int32_t nodes = 0, flags = 0;
    // The node count has to be known first: GETTRAJECTORY writes through bare pointers into
    // buffers sized from it.
    Photrak().GETTRAJECTORYSTATE(j, &nodes, &flags);
    // Flags of 0 decode to psNotRun. Otherwise the low seven bits move up one place, since the
    // lowest place is not used by the engine: 5 (binary 101) becomes 1010.
    const TParticleTrajectoryState states = EngineFlagsToStates(flags);
    CountParticleStates(states, tstatistic);
    if (!TrajectoryWanted(mode, states)) continue;
    // A negative count is taken as no nodes; converted directly to an unsigned size it would ask
    // for an enormous buffer.
    const auto n = std::size_t(std::max(nodes, 0));
    // The buffers are reused from one trajectory to the next. assign both resizes and zeroes them,
    // so no value of a longer predecessor can remain.
    for (auto* buffer : {&x, &y, &z, &dx, &dy, &dz}) buffer->assign(n, 0.0);
    energies.assign(n, 0);
    nodeflags.assign(n, 0);
    Photrak().GETTRAJECTORY(j, energies.data(), x.data(), y.data(), z.data(), dx.data(), dy.data(), dz.data(),
                            nodeflags.data());
    step.Energies.push_back(LongDataToArray(energies));
    step.Nodes.push_back(DoubleDataToVectors(x, y, z));
    step.Directions.push_back(DoubleDataToVectors(dx, dy, dz));
    // The attribute goes into the list before Create runs, so that the destructor of step frees it
    // if Create throws. The same order holds for the trajectory attribute below.
    auto* nattr = new TParticleNodeAttribute();
    step.NodeAttributes.push_back(nattr);
    nattr->Create(EngineNodeFlagsToStates(nodeflags));
    auto* attr = new TParticleTrajectoryAttribute();
    step.Attributes.push_back(attr);
    attr->Create(states);
  }
  // Without a result the loop has still filled the statistic; the rows just gathered are dropped
  // by the destructor.
  if (!trajectories) return;
  // std::exchange empties the two attribute lists before the call is made, which ends this
  // function's ownership whatever the callee does with its arguments.
  trajectories->AddScalarTrajectories(std::move(step.Nodes), std::move(step.Directions),
                                      std::exchange(step.Attributes, {}), std::exchange(step.NodeAttributes, {}),
                                      std::move(step.Energies));
}

// Runs the strong search and marks what it finds as psBad. The statistic was filled from the
// engine's flags before any marking, so the newly marked trajectories are added to its psBad count
// here.
void TGammaSolver::AnalyseStepDuplicates(TParticleTrajectories* trajectories, TParticleState state,
                                         TParticleTrajectoryStatistic& tstatistic) {
  Information("Analysing Duplicated Trajectories (strong) for \"" + trajectories->Name() + "\" (select from " +
              StateCaption(state) + ")...");
  int marked = 0;
  const int found = FindAndMarkDuplicated({trajectories}, state, false, psBad, true, marked);
  AddParticleStateCount(psBad, marked, tstatistic);
  Information("Analysing summary:\rFound Duplicated Trajectories: " + std::to_string(found) + "\r" +
              "Marked as \"" + StateCaption(psBad) + " \" Trajectories: " + std::to_string(marked));
}

// The result is finished before the model takes it, and the duplicates are searched only
// afterwards. From AddResult on the caller must not free the pointer, even if the analysis throws.
void TGammaSolver::StoreTrajectoryResult(const TGammaSolveOptions& options, TParticleTrajectories* trajectories,
                                         TResultModel* res, TParticleTrajectoryStatistic& tstatistic) {
  trajectories->FinishTrajectories();
  res->AddResult(trajectories);
  if (options.AnalyseDuplicatedTrajectories)
    AnalyseStepDuplicates(trajectories, ResultTrajectoriesState(options.ResultTrajectories), tstatistic);
}

// Runs the histories in steps and returns true as soon as one step has succeeded completely: with
// three steps of which the second fails, the answer is true and the failure shows as warnings. An
// exception outside a step turns the answer to false. Needs the session that PreSolve opened and
// the gamma data it built, which the callbacks search.
bool TGammaSolver::Solve(const TGammaSolveOptions& aOptions, TGeometryModel* geometry,
                         const TBoundaryModel* boundary, TResultModel* res,
                         TParticleTrajectoryStatistic& tstatistic) {
  // Working on a copy keeps the step size and the mode constant for the whole run, even if the
  // caller's options change meanwhile.
  const TGammaSolveOptions options = aOptions;
  Information("Viziv Solver : Solve...");
  auto& state = GammaCallbackState();
  if (options.GammaLogging) {
    // The counters live in the state shared with the callbacks and start from zero with each
    // logged solve. PostSolve reports them only while GammaLoggingOn is set.
    state.PointTrials = state.PointInsides = state.DistanceTrials = state.DistanceHits = state.DistanceErrors = 0;
    state.GammaLog = fSolutionLog;
    state.GammaLoggingOn = true;
  } else {
    state.GammaLoggingOn = false;
    // Clearing the pointer as well keeps the callbacks from writing to the log of an earlier
    // solve.
    state.GammaLog = nullptr;
  }
  bool result = false;
  std::string error;
  Int64 requested = 0, succeeded = 0;
  tstatistic = {};
  bool stepok = false;
  // A caller without a result model has nowhere to put the trajectories: nothing is run.
  if (!res) {
    Error("... Solve FAILED\rResult model not assigned");
    return false;
  }
  // Chosen once, before any step adds a result. Asked again for each step, the search would find
  // the first step's result and move on to a new number.
  const std::string base = NewTrajectoryResultName(*res);
  // The one result of the whole solve, ours until the model takes it.
  TParticleTrajectories* whole = options.ResultStep ? nullptr : NewTrajectoryResult(base, geometry, boundary);
  // GammaPointInside reads this on each call, so it has to be set before the first run.
  state.CurrentPointInside = options.PointInside;
  try {
    Photrak().SETGLOBALVALUES(options.Randomizing ? 1 : 0, options.SpaceStep);
    // GammaRotate tilts a direction by theta, turns it about the original direction by phi and
    // returns it normalised.
    Photrak().SETUTILSUBROUTINES(GammaRotate);
    Photrak().SETSOLUTIONVALUES(options.ThreadCount, std::int32_t(options.ResultTrajectories));
    // The throw lands in the outer handler: the solve fails, and a whole result made above is
    // freed at the end rather than added.
    if (options.Step == 0) throw EDivByZero();
    // In 64 bits: runs of 2^31 histories or more must neither wrap the progress nor repeat names.
    // The histories that do not fill a whole step run as a last, shorter one.
    const Int64 wholeSteps = options.GammaCount / options.Step;
    // 2500 histories in steps of 1000 give 2 whole steps, a remainder of 500 and so 3 steps. A
    // count of -2500 gives -2 whole steps and no remainder, so the loop does not run at all.
    const Int64 remainder = wholeSteps >= 0 ? options.GammaCount % options.Step : 0;
    const Int64 steps = wholeSteps + (remainder > 0 ? 1 : 0);
    // Sized for a full step, the largest run any pass of the loop asks for; the last pass may ask
    // for less.
    Photrak().INITGAMMARUN(options.Step);
    Int64 done = 0;
    for (Int64 i = 1; i <= steps; ++i) {
      const std::int32_t size = i <= wholeSteps ? options.Step : std::int32_t(remainder);
      // Together with handed this tells the handler below who owns the step's result: null means
      // none was made, not handed means it is ours to free, handed means the model must delete it.
      TParticleTrajectories* stepresult = nullptr;
      bool handed = false;
      TParticleTrajectoryStatistic stepstatistic{};
      // Stays empty until the snapshot is taken. If the step fails before that, DiscardStepSpectra
      // sees the empty map and does nothing.
      TDetectorSpectra before;
      try {
        // Advanced before the run and not taken back on failure, so a failed step does not shift
        // the names and percentages of the later ones.
        done += size;
        TParticleTrajectories* trajectories = whole;
        if (options.ResultStep) {
          stepresult = NewTrajectoryResult(base, geometry, boundary);
          // Steps of 1000 out of 2500 histories give names ending in "_1000", "_2000" and "_2500".
          stepresult->SetName(stepresult->Name() + "_" + std::to_string(done));
          trajectories = stepresult;
        }
        requested += size;
        // The engine's spectra accumulate over the session, so the share of this step can later be
        // told only as a difference from this snapshot.
        before = ReadDetectorSpectra();
        // The callbacks do not throw through the engine: they keep the first exception and answer
        // as if nothing was hit. The returned count can therefore look complete although a
        // callback failed, which is why the kept error is asked for before the count is used.
        const std::int32_t m = Photrak().RUNGAMMA(size);
        // A callback's error ends the step as failed, like an error of the run itself.
        RethrowGammaCallbackError();
        // A short run does not throw: its trajectories are still read and stored, but the step
        // alone does not make the solve a success.
        stepok = m == size;
        succeeded += m;
        Information("... done " + FloatToStr(TFloat(done) / TFloat(options.GammaCount) * 100) + "% (" +
                    std::to_string(done) + " of " + std::to_string(options.GammaCount) + ")");
        if (!stepok)
          Warning("NOT all runs succeeded (" + std::to_string(m) + " of " + std::to_string(size) + ").");
        // Reads the states of all histories asked for, not just the m that succeeded, so the
        // statistic covers the whole step.
        ReadStepTrajectories(size, options.ResultTrajectories, stepstatistic, trajectories);
        if (options.ResultStep) {
          handed = true;  // the model owns it from AddResult on, even when the analysis fails
          StoreTrajectoryResult(options, stepresult, res, stepstatistic);
        }
        AddParticleStatistic(stepstatistic, tstatistic);
      } catch (...) {
        stepok = false;
        const std::string message = CaughtExceptionMessage();
        // Nothing of a failed step stays: neither its result nor the detectors' tallies of the
        // histories it ran before the failure.
        if (stepresult && handed) DeleteQuietly(*res, stepresult->Name());
        if (stepresult && !handed) FreeQuietly(stepresult);
        // Uses the snapshot to find what the failed step added to the detectors. The engine keeps
        // those tallies, so they are remembered and subtracted when the spectra are reported.
        DiscardStepSpectra(before);
        Warning("Viziv STEP RUN FAILED:\r" + message + "\r" + ExceptionStackTrace());
      }
      // Reports the totals so far and leaves the session open for the next step. It runs after a
      // failed step too, and a failure of the report itself counts against the step.
      if (options.Poststep && !PostSolve(tstatistic, false)) stepok = false;
      if (stepok) result = true;
    }
    Photrak().FREEGAMMARUN();
    if (whole) {
      // Added even when no step ran or every step failed.
      TParticleTrajectories* last = std::exchange(whole, nullptr);
      // whole is already null at this point, so the clean-up further down cannot free a result the
      // model may have taken.
      StoreTrajectoryResult(options, last, res, tstatistic);
    }
  } catch (...) {
    // Discards the success of earlier steps, although the results they stored stay in the model.
    result = false;
    error = JoinLines(error, CaughtExceptionMessage() + "\r" + ExceptionStackTrace());
  }
  if (whole) FreeQuietly(whole);
  // The two differ by the histories of short runs and by whole steps whose run threw: 1000 asked
  // for and 990 returned reports 10.
  if (requested != succeeded)
    Warning("Some Viziv Runs FAILED (" + std::to_string(requested - succeeded) + " of " +
            std::to_string(requested) + ").");
  // The engine counts a history it gave up as run, and its detectors' tallies are dropped: the
  // spectra lack it, which the solve's outcome must say.
  FFailedHistories = tstatistic[psFailed];
  FRunHistories = succeeded;
  if (FFailedHistories > 0) Warning(FailedHistoriesNote());
  if (result) {
    Information("... Solve SUCCEEDED");
    if (!error.empty()) Warning("But error(s) occured:\r" + error);
  } else {
    Error("... Solve FAILED\r" + error);
  }
  return result;
}

std::string FailedHistoriesText(Int64 failed, Int64 run) {
  return std::to_string(failed) + " of " + std::to_string(run) +
         " histories FAILED: the engine gave up their photons, which crossed faces without end (a space step the "
         "coordinates do not resolve, or a surface the ray tracer answers wrongly); they count in no detector.";
}

// ---------------------------------------------------------------------------------------------
// Spectra

TStringArray SpectraTable(const TArray& field, const TArray& device, const TArray& truespectrum) {
  // The bin numbers start at 0 and follow the length of field alone, so the three arrays are
  // expected to be equally long, as ReadEngineSpectra makes them.
  TIntArray bins(field.size());
  std::iota(bins.begin(), bins.end(), 0);
  TStringArray numbers;
  IntArrayToStringArray(true, bins, numbers);
  std::string header = "№";
  AlignColumn(1, header, numbers);
  // Copied only after the number column has been aligned with its header; each column appended
  // below then extends header and rows together.
  TStringArray rows = numbers;
  const std::pair<const char*, const TArray*> columns[] = {
      {"G-Field", &field}, {"D-Spectrum", &device}, {"T-Spectrum", &truespectrum}};
  for (const auto& [title, values] : columns) {
    TStringArray texts;
    ArrayToStringArrayEx(true, 0, *values, texts);
    AppendAlignedColumn(1, title, texts, header, rows);
  }
  TStringArray lines{"Viziv data:", header};
  lines.insert(lines.end(), rows.begin(), rows.end());
  return lines;
}

namespace {

// A detector's three spectra as the engine holds them; false, with the warning text, when the
// engine does not know the detector or a call does not answer for it.
bool ReadEngineSpectra(std::int32_t id, TSpectraOfDetector& spectra, std::string& failure) {
  // A negative count means the engine does not know the detector. A count of 0 is accepted and
  // gives three empty spectra.
  const std::int32_t n = Photrak().GETGAMMASPECTRUMCOUNT(id);
  if (n < 0) {
    failure = "...NOT FOUND";
    return false;
  }
  using TSpectrumCall = std::int32_t (*)(std::int32_t, std::int32_t*);
  // The order here fixes the meaning of the index everywhere else: 0 is the field, 1 the device
  // spectrum, 2 the true spectrum. SpectraTable is given them in this order.
  const std::pair<TSpectrumCall, const char*> calls[] = {
      {Photrak().GETGAMMAFIELD, "...ERROR, could not get Viziv field."},
      {Photrak().GETDEVICESPECTRUM, "...ERROR, could not get Device spectrum."},
      {Photrak().GETTRUESPECTRUM, "...ERROR, could not get True spectrum."}};
  for (std::size_t k = 0; k < 3; ++k) {
    spectra[k].assign(std::size_t(n), 0);
    // A call signals success by returning the detector's own id. On failure spectra may be partly
    // filled, so callers must use it only when the function returns true.
    if (calls[k].first(id, spectra[k].data()) != id) {
      failure = calls[k].second;
      return false;
    }
  }
  return true;
}

}  // namespace

// Takes a snapshot keyed by detector ID. A detector that cannot be read is left out without a
// warning, so a missing key means unknown, not zero.
TDetectorSpectra TGammaSolver::ReadDetectorSpectra() const {
  TDetectorSpectra all;
  if (!FData) return all;
  std::string failure;
  for (const TGammaGeometry* g : FData->Geometries())
    if (const auto* d = dynamic_cast<const TGammaDetector*>(g))
      for (const TDetector* det : d->Detectors()) {
        TSpectraOfDetector spectra;
        if (ReadEngineSpectra(det->ID(), spectra, failure)) all[det->ID()] = std::move(spectra);
      }
  return all;
}

// Remembers what a failed step added to each bin. If a bin held 120 before the step and holds 150
// now, 30 is added to the discarded tally, and the report later shows the engine's value less 30.
void TGammaSolver::DiscardStepSpectra(const TDetectorSpectra& before) {
  if (before.empty()) return;
  try {
    for (const auto& [id, after] : ReadDetectorSpectra()) {
      const auto was = before.find(id);
      // Without a snapshot the step's share cannot be told from the earlier tallies, so nothing is
      // discarded for this detector.
      if (was == before.end()) continue;
      // Created on first use and summed over all failed steps of the session; PreSolve empties it
      // when a new session begins.
      TSpectraOfDetector& discarded = FDiscardedSpectra[id];
      for (std::size_t k = 0; k < 3; ++k) {
        // Spectra of different lengths have no matching bins to subtract. resize below keeps the
        // sums of earlier failed steps and only adds zeros for new bins.
        if (was->second[k].size() != after[k].size()) continue;
        discarded[k].resize(after[k].size(), 0);
        for (std::size_t b = 0; b < after[k].size(); ++b) discarded[k][b] += after[k][b] - was->second[k][b];
      }
    }
  } catch (...) {
    // Spectra the engine cannot give now cannot be reported either.
  }
}

// Reads the spectra afresh from the engine, so it has to run while the session is open. The
// subtraction touches only the local copy, and reporting twice does not subtract twice.
void TGammaSolver::ReportDetectorSpectra(const TDetector& detector) {
  const std::int32_t id = detector.ID();
  Information("Getting gamma data for DETECTOR #" + std::to_string(id) + "...");
  TSpectraOfDetector spectra;
  std::string failure;
  // A detector that cannot be read is only warned about, so the remaining detectors are still
  // reported.
  if (!ReadEngineSpectra(id, spectra, failure)) {
    Warning(failure);
    return;
  }
  // The engine's spectra hold every history of the session, those of failed steps too.
  const auto discarded = FDiscardedSpectra.find(id);
  if (discarded != FDiscardedSpectra.end())
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t b = 0; b < std::min(spectra[k].size(), discarded->second[k].size()); ++b)
        spectra[k][b] -= discarded->second[k][b];
  // The whole table goes out as a single log entry, with "\r" between its lines.
  std::string entry;
  for (const std::string& line :
       SpectraTable(LongDataToArray(spectra[0]), LongDataToArray(spectra[1]), LongDataToArray(spectra[2])))
    entry += line + "\r";
  Information(entry);
}

void TGammaSolver::ReportGammaCounters() {
  const auto& state = GammaCallbackState();
  Information("TOTAL GAMMA INSIDE TRIAL: " + std::to_string(state.PointTrials));
  Information("POSITIVE GAMMA INSIDE: " + std::to_string(state.PointInsides));
  Information("TOTAL GAMMA DISTANCE TRIAL: " + std::to_string(state.DistanceTrials));
  Information("POSITIVE GAMMA DISTANCE: " + std::to_string(state.DistanceHits));
  // Counts the crossings GammaDistance found on the side the engine had not asked for. Going
  // through Error, it may also become the solver's first recorded error.
  if (state.DistanceErrors > 0) Error("GAMMA DISTANCE ERROR: " + std::to_string(state.DistanceErrors));
}

// Reports the statistic and each detector's spectra, and ends the engine session if finishsession
// is set. A standard exception becomes a false return with its text logged; any other kind is
// passed on after the closing work.
bool TGammaSolver::PostSolve(TParticleTrajectoryStatistic tstat, bool finishsession) {
  Information("Viziv Solver : Post-Solve...");
  bool result = true;
  std::string error;
  // The session ends and the counters are reported whatever happened before.
  auto finish = [&] {
    // Comes after the detector loop because the spectra are read from the open session.
    if (finishsession) Photrak().ENDSESSION();
    if (GammaCallbackState().GammaLoggingOn) ReportGammaCounters();
  };
  try {
    Information("Viziv Trajectory statistic:\r" + ParticleStatisticToString(tstat, true) + "\r");
    if (FData)
      for (const TGammaGeometry* g : FData->Geometries())
        if (const auto* d = dynamic_cast<const TGammaDetector*>(g))
          for (const TDetector* det : d->Detectors()) ReportDetectorSpectra(*det);
  } catch (const std::exception& e) {
    result = false;
    error = e.what();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  if (result)
    Information("... Post-Solve SUCCEEDED");
  else
    Error("... Post-Solve FAILED\r" + error);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Analyses

int TGammaSolver::AnalyseResultDuplicatedTrajectories(const TParticleTrajectoryArray& trajectories,
                                                      TParticleState aState, TParticleState markstate, bool weak,
                                                      bool mark) {
  Information("Analysing Result Duplicated Trajectories (" + std::string(weak ? "weak" : "strong") +
              ") (select from " + StateCaption(aState) + ")...");
  // Unlike the analysis made after a step, this one updates no statistic, and the caller chooses
  // the test, the state to set and whether to mark at all. The return value is the number found,
  // not the number marked.
  int marked = 0;
  const int found = FindAndMarkDuplicated(trajectories, aState, weak, markstate, mark, marked);
  Information("Analysing summary:\rFound Duplicated Trajectories: " + std::to_string(found) + "\r" +
              "Marked as \"" + StateCaption(markstate) + " \" Trajectories: " + std::to_string(marked));
  return found;
}

int TGammaSolver::AnalyseTrajectoryEnergies(const TParticleTrajectoryArray& trajectories,
                                            TParticleState markstate, bool mark) {
  Information("Analysing Trajectory Energies ...");
  int marked = 0;
  // Returns the trajectories found; marked is a separate count that goes only to the log.
  const int n = MarkIncreasedEnergy(trajectories, markstate, mark, marked);
  Information("Analysing summary:\rFound Trajectories with increased energy: " + std::to_string(n) + "\r" +
              "Marked as \"" + StateCaption(markstate) + " \" Trajectories: " + std::to_string(marked));
  return n;
}

int TGammaSolver::IncludeParticleStateInTrajectories(const TParticleTrajectoryArray& trajectories,
                                                     TParticleState state, bool action) {
  Information("Changing Result Trajectories...");
  int total = 0;
  // Sums what each result reports as changed.
  for (TParticleTrajectories* t : trajectories) total += t->IncludeParticleState(state, action);
  Information("Changing Result summary:\rChanged Trajectories: " + std::to_string(total));
  return total;
}

int TGammaSolver::DeleteTrajectories(const TParticleTrajectoryArray& trajectories, TParticleState aState,
                                     bool include) {
  Information("Deleting Result Trajectories (select from " + StateCaption(aState) +
              ", include=" + (include ? "True" : "False") + ")...");
  // One selector is built from the state and the include flag and applied to every result in turn.
  const TTrajectorySelect selector = MakeSelectByState(aState, include);
  int total = 0;
  for (TParticleTrajectories* t : trajectories) {
    const int d = t->DeleteTrajectories(selector);
    total += d;
    Information(t->Name() + ": deleted " + std::to_string(d));
  }
  Information("Deleted Result Trajectories: " + std::to_string(total));
  return total;
}

namespace {

// The record of node i of trajectory k in the data's own kind of values.
TNodeAnalysisData* NodeRecord(const TTrajectoryData& data, std::size_t k, std::size_t i, const TVector& p,
                              const TVector& d, TParticleTrajectoryState s, const TVector& local) {
  // The vector and tensor kinds are tried first and anything else is recorded as scalar. at()
  // throws if the data holds no value for the node. The caller owns the new record.
  if (const auto* v = dynamic_cast<const TVectorTrajectoryData*>(&data))
    return new TVectorAnalysisData(p, d, s, local, v->Data().at(k).at(i));
  if (const auto* t = dynamic_cast<const TTenzorTrajectoryData*>(&data))
    return new TTenzorAnalysisData(p, d, s, local, t->Data().at(k).at(i));
  return new TScalarAnalysisData(p, d, s, local, data.Values().at(k).at(i));
}

}  // namespace

// Builds one record for each node that matches astate and leaves them in data, where the caller
// owns them and must delete them.
int TGammaSolver::AnalyseNodes(const TParticleTrajectoryArray& trajectories, TParticleState astate,
                               const TBaseSystem& csys, TNodeAnalysis analysis, TAnalysisData& data) {
  Information("Analysing Trajectory Node Geometry (" + NodeAnalysisNames().at(analysis) + ")...");
  // Only the pointers are dropped: records left from an earlier call must have been deleted by the
  // caller before.
  data.clear();
  int total = 0;
  for (const TParticleTrajectories* t : trajectories) total += t->NodeCount();
  if (total == 0) return 0;
  try {
    for (const TParticleTrajectories* t : trajectories)
      for (const TTrajectoryPlotList* list : t->TrajectoryPlots()) {
        const TTrajectoryData* td = list ? list->Data() : nullptr;
        if (!td) continue;
        const TTrajectoryAttributes& attrs = td->Attributes();
        const TNodeAttributes& nattrs = td->NodeAttributes();
        // Node attributes can be matched by index only when there is exactly one per trajectory;
        // otherwise all of them are ignored.
        const bool pernode = nattrs.size() == std::size_t(td->TrajectoryCount());
        for (std::size_t k = 0; k < attrs.size(); ++k) {
          if (!AsClass<TParticleTrajectoryAttribute>(attrs[k])) continue;
          // Gives the reference below something to bind to when a trajectory has no node states;
          // being empty, it lets all of that trajectory's nodes through.
          static const TParticleTrajectoryStates none;
          const auto* na = pernode ? AsClass<TParticleNodeAttribute>(nattrs[k]) : nullptr;
          const TParticleTrajectoryStates& states = na ? na->States() : none;
          const TVectorArray& nodes = td->Nodes().at(k);
          for (std::size_t i = 0; i < nodes.size(); ++i) {
            // A node without state information is taken whatever state is asked for.
            TParticleTrajectoryState s;
            // With 5 nodes and 3 states, nodes 0 to 2 are filtered by their state, while nodes 3
            // and 4 are taken with an empty one.
            if (i < states.size()) {
              if (!states[i].Contains(astate)) continue;
              s = states[i];
            }
            const TVector& p = nodes[i];
            // Directions may be missing for a trajectory or for its last nodes; the zero vector
            // then stands in and the node is still recorded.
            const TVector d = k < td->Directions().size() && i < td->Directions()[k].size()
                                  ? td->Directions()[k][i]
                                  : ZeroVector;
            // naDistance expresses the node's position in csys; every other analysis expresses its
            // direction there instead.
            const TVector local = analysis == naDistance
                                      ? csys.GlobalToLocal(p)
                                      : csys.RelativeToLocal(csys.GlobalToRelativeVector(d));
            data.push_back(NodeRecord(*td, k, i, p, d, s, local));
          }
        }
      }
  } catch (...) {
    // The caller gets all or nothing.
    for (TNodeAnalysisData* r : data) delete r;
    data.clear();
    throw;
  }
  const int count = int(data.size());
  Information("... analysed " + std::to_string(count) + " nodes.");
  return count;
}

}  // namespace veltra
