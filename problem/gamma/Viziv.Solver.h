#pragma once
// The gamma solver: it checks the models a transport needs, opens an engine session and hands the
// engine every material, every solid as a body it asks about through callbacks, and the sources
// and detectors of the measuring model. The callbacks answer from the gamma data of the current
// solve; they run synchronously on the solve's worker thread from inside the engine's run and
// read the unit-level state below without locks, which holds because one solve runs at a time.

#include <array>
#include <cstdint>
#include <map>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BVP.Solver.h"
#include "BaseTypes.h"
#include "Boundary.Samples.h"
#include "Physics.Materials.h"
#include "Results.Trajectories.h"
#include "Viziv.Objects.h"
#include "Viziv.Types.h"

namespace veltra {

class TLog;
class TGeometryModel;
class TMaterialModel;
class TMeasuringModel;
class TBoundaryModel;
class TResultModel;
class TBaseSystem;

// The particle-trajectory results one analysis works on; the results stay their model's.
using TParticleTrajectoryArray = std::vector<TParticleTrajectories*>;

// A wrong argument value: the message is the text the user sees.
class EArgumentException : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

enum TPointInsideAlgorithm : std::uint8_t { piaExclusive, piaInclusive };
VELTRA_ENUM_INFO(TPointInsideAlgorithm, piaExclusive, piaInclusive);

// The distance the engine steps past a face unless told otherwise (a new problem's Space Step
// Distance).
inline constexpr TFloat DefaultSpaceStep = 1e-6;

struct TGammaSolveOptions {
  Int64 GammaCount = 0;
  std::int32_t Step = 0;
  // One byte as the problem file holds it: any value may arrive here.
  TPointInsideAlgorithm PointInside = piaExclusive;
  TFloat SpaceStep = 0;
  std::int32_t ThreadCount = 0;
  bool Randomizing = false;
  bool GammaLogging = false;
  TResultTrajectories ResultTrajectories = rtNoTrajectories;
  bool AnalyseDuplicatedTrajectories = false;
  bool ResultStep = false;
  bool Poststep = false;
};

// Buffers the engine fills through a pointer to their first element.
using TIntData = std::vector<std::int32_t>;
using TLongData = std::vector<std::int32_t>;
using TDoubleData = std::vector<double>;

TArray LongDataToArray(const TLongData& data);
// The three arrays have equal length.
TVectorArray DoubleDataToVectors(const TDoubleData& x, const TDoubleData& y, const TDoubleData& z);

// Engine flags are the history node bits; only the low byte counts. A zero byte is a history not
// run; engine bit k otherwise adds the state of ordinal k + 1, bit 7 adds nothing.
TParticleTrajectoryState EngineFlagsToStates(std::int32_t flags);
TParticleTrajectoryStates EngineNodeFlagsToStates(const TIntData& flags);

// A detector's field, device and true spectra, and those of every detector the engine knows by
// detector ID.
using TSpectraOfDetector = std::array<TLongData, 3>;
using TDetectorSpectra = std::map<std::int32_t, TSpectraOfDetector>;

// One detector's spectra as a text table: "Viziv data:", the header line, then one row per bin
// (bin numbers, not energies). The three arrays have one count per bin.
TStringArray SpectraTable(const TArray& field, const TArray& device, const TArray& truespectrum);

// Of run histories, failed were given up by the engine: what the end of a solve says of them.
std::string FailedHistoriesText(Int64 failed, Int64 run);

// The solids of a boundary model as far as the solver needs them: whether a solid has boundary
// element sets, and a ray-tracing surface over them.
class TGammaSurfaces {
 public:
  virtual ~TGammaSurfaces() = default;
  virtual bool HasBoundaries(const TBaseSolid* solid) const = 0;
  virtual std::unique_ptr<TGammaBoundary> MakeBoundary(const TBaseSolid* solid) const = 0;
  // Why the solid's sets cannot bound it for ray tracing (a surface without elements, a boundary
  // that is not closed), as one line naming it; empty when they can.
  virtual std::string BoundaryFault(const TBaseSolid*) const { return {}; }
  // Where the solid's surface is probed for overlap with other bodies; none by default, and a
  // body without samples is taken to overlap nothing.
  virtual TSurfaceSamples Samples(const TBaseSolid*) const { return {}; }
  // Where its samples lie at most (SurfaceReach); by default nothing is told, and the samples are
  // always taken.
  virtual TSurfaceReach SamplesReach(const TBaseSolid*) const { return {}; }
};

// The data of one solve. Both arrays have one element per solid of the geometry model, in model
// order: element i of Materials is solid i's material (nil when the material model has none of
// that name) and its engine material index; element i of Geometries is its gamma object.
class TGammaData : public TObject {
  VELTRA_CLASS(TGammaData, TObject)

  TGammaData() = default;
  ~TGammaData() override;

  // Keeps the arrays; the gamma objects become the data's own, the materials stay the model's.
  virtual void Create(const TMaterials& m, const TGammaGeometries& gg);

  const TMaterials& Materials() const { return FMaterials; }
  const TGammaGeometries& Geometries() const { return FGeometries; }

  TMaterials FMaterials;
  TGammaGeometries FGeometries;
};

// Unit-level state the engine callbacks share with the solve.
struct TGammaCallbackState {
  TGammaData* CurrentGammaData = nullptr;  // not owned: the solver's data
  TPointInsideAlgorithm CurrentPointInside = piaExclusive;
  bool GammaLoggingOn = false;
  TLog* GammaLog = nullptr;  // not owned
  Int64 PointTrials = 0;
  Int64 PointInsides = 0;
  Int64 DistanceTrials = 0;
  Int64 DistanceHits = 0;
  Int64 DistanceErrors = 0;
  // The first error raised inside a callback since the last RethrowGammaCallbackError. The engine
  // is C: nothing may leave a callback, so the answer is "outside"/"no crossing" and the error
  // is raised again on the caller's side of RUNGAMMA.
  std::exception_ptr CallbackError;
};

TGammaCallbackState& GammaCallbackState();
// The point test of the algorithm; raises EArgumentException for a value outside the two.
bool PointInsideBy(TPointInsideAlgorithm algorithm, const TGammaBoundary& boundary, const TVector& p);
// Raises the kept callback error, if any, and forgets it.
void RethrowGammaCallbackError();

// The first gamma object of the current data with that GeometryID; nil without data or match.
TGammaGeometry* FindGammaGeometry(std::int32_t geometryID);

extern "C" {
std::int32_t GammaPointInside(std::int32_t geometryID, double x, double y, double z);
double GammaDistance(std::int32_t geometryID, std::int32_t side, double x, double y, double z,
                     double dx, double dy, double dz);
void GammaRotate(double theta, double phi, double dx, double dy, double dz, double* x, double* y,
                 double* z);
}

class TGammaSolver : public TPhysicalSolver {
  VELTRA_CLASS(TGammaSolver, TPhysicalSolver)

  ~TGammaSolver() override;

  bool SupportParallel() const override;

  // True when the engine session is open and filled. Any model may be nil. pointInside is the test
  // that finds the body around each point source, the one the run's callbacks will use; spaceStep
  // is the distance the run will step past every face, which must be small against every body.
  bool PreSolve(TGeometryModel* geometry, TMaterialModel* material, const TGammaSurfaces* boundary,
                TMeasuringModel* measuring, TPointInsideAlgorithm pointInside = piaExclusive,
                TFloat spaceStep = DefaultSpaceStep);

  // Runs GammaCount histories in steps of Step on the open session and hands the kept
  // trajectories to res (which must exist) as particle-trajectory results. boundary may be nil:
  // the results then carry no body surfaces. tstatistic is reset and counts every history.
  bool Solve(const TGammaSolveOptions& options, TGeometryModel* geometry, const TBoundaryModel* boundary,
             TResultModel* res, TParticleTrajectoryStatistic& tstatistic);
  // Writes the statistic and every detector's spectra; ends the session when finishsession.
  bool PostSolve(TParticleTrajectoryStatistic tstat, bool finishsession);

  // The trajectory analyses; each writes its summary into the solution log and returns a count.
  int AnalyseResultDuplicatedTrajectories(const TParticleTrajectoryArray& trajectories, TParticleState aState,
                                          TParticleState markstate, bool weak, bool mark);
  int AnalyseTrajectoryEnergies(const TParticleTrajectoryArray& trajectories, TParticleState markstate,
                                bool mark);
  int IncludeParticleStateInTrajectories(const TParticleTrajectoryArray& trajectories, TParticleState state,
                                         bool action);
  int DeleteTrajectories(const TParticleTrajectoryArray& trajectories, TParticleState aState, bool include);
  // data receives the node records (the caller frees them); returns their number.
  int AnalyseNodes(const TParticleTrajectoryArray& trajectories, TParticleState astate, const TBaseSystem& csys,
                   TNodeAnalysis analysis, TAnalysisData& data);

  TGammaData* Data() const { return FData.get(); }

  // The warnings written since the last PreSolve began (or ClearWarnings): what a solve's caller
  // shows beside its outcome, since a run that succeeded may still have counted nothing.
  const std::vector<std::string>& Warnings() const { return FWarnings; }
  void ClearWarnings() {
    FWarnings.clear();
    FFailedHistories = FRunHistories = 0;
  }
  // How many histories of the last Solve the engine gave up, as FailedHistoriesText says it; empty
  // when none (or none since the last PreSolve began, or ClearWarnings).
  std::string FailedHistoriesNote() const {
    return FFailedHistories > 0 ? FailedHistoriesText(FFailedHistories, FRunHistories) : std::string();
  }
  // The first error written since the last PreSolve began: why the set-up refused a run.
  const std::string& FirstError() const { return FFirstError; }

 private:
  std::string NewTrajectoryResultName(const TResultModel& res) const;
  TParticleTrajectories* NewTrajectoryResult(const std::string& name, TGeometryModel* geometry,
                                             const TBoundaryModel* boundary) const;
  void ReadStepTrajectories(std::int32_t count, TResultTrajectories mode, TParticleTrajectoryStatistic& tstatistic,
                            TParticleTrajectories* trajectories);
  void AnalyseStepDuplicates(TParticleTrajectories* trajectories, TParticleState state,
                             TParticleTrajectoryStatistic& tstatistic);
  // Hands a finished result to the model, then runs the automatic duplicate search on it.
  void StoreTrajectoryResult(const TGammaSolveOptions& options, TParticleTrajectories* trajectories,
                             TResultModel* res, TParticleTrajectoryStatistic& tstatistic);
  // The engine's spectra of every detector of the gamma data that it knows.
  TDetectorSpectra ReadDetectorSpectra() const;
  // Keeps out of the reported spectra what the detectors gained since before, in a failed step.
  void DiscardStepSpectra(const TDetectorSpectra& before);
  void ReportDetectorSpectra(const TDetector& detector);
  void ReportGammaCounters();

  bool CheckGeometry(TGeometryModel* geometry);
  bool CheckMaterials(TGeometryModel* geometry, TMaterialModel* material);
  bool CheckBoundary(TGeometryModel* geometry, const TGammaSurfaces* boundary);
  bool CheckMeasuring(TGeometryModel* geometry, TMeasuringModel* measuring);
  // Refuses, one line for each pair, bodies of the engine (solids and detectors; a point source's
  // own solid is none) that reach into one another. Runs on the built gamma data.
  bool CheckOverlaps(TGeometryModel* geometry, const TGammaSurfaces* boundary);
  // Refuses a space step that is not small against the thinnest body of the engine (a share of its
  // mean thickness), or that the coordinates of the scene's farthest body or source do not resolve,
  // naming the step and that body. Runs on the built gamma data.
  bool CheckSpaceStep(TGeometryModel* geometry, TFloat spaceStep);
  // Refuses, one line for each pair, a body and a body or point source lying so far apart that the
  // engine's search for the next body along a photon's way would never reach from one to the
  // other, naming both and how far apart they may lie. Runs on the built gamma data.
  bool CheckReach(TGeometryModel* geometry, TFloat spaceStep);
  void BuildGammaData(TGeometryModel* geometry, TMaterialModel* material,
                      const TGammaSurfaces* boundary, TMeasuringModel* measuring);
  // Gives every point source the body around its centre; false, with an error line per source,
  // when a source lies where the engine cannot start its photons.
  bool FindStartBodies(TPointInsideAlgorithm pointInside);
  // A point source's own solid is no body of the transport: one warning per such solid whose
  // material would attenuate, naming it, its material and its sources.
  void WarnOfSourceSolids();
  void FreeGammaData();
  void AddSessionObjects();
  void AddMaterials();
  void AddGeometries();
  void AddSourcesAndDetectors();

  void Information(const std::string& text);
  void Warning(const std::string& text);
  void Error(const std::string& text);

  std::unique_ptr<TGammaData> FData;
  // What failed steps of the open session added to the engine's spectra.
  TDetectorSpectra FDiscardedSpectra;
  std::vector<std::string> FWarnings;
  std::string FFirstError;
  Int64 FFailedHistories = 0;
  Int64 FRunHistories = 0;
};

}  // namespace veltra
