#pragma once
// The gamma problem: the problem the modelling program actually solves. It is a boundary problem
// with a measuring model of sources and detectors, the gamma analysis and the options of the
// photon transport, and it drives the gamma solver through PreSolve, Solve and PostSolve. It also
// offers the trajectory analyses and the total solution (solve, then save) to the windows.
//
// The options are changed through their setters, which log one line for a real change, or read
// from the problem file, which bypasses the setters: a file is taken as it stands.

#include <cstdint>
#include <string>
#include <vector>

#include "BVP.Problem.h"
#include "BaseTypes.h"
#include "Reflection.h"
#include "Results.h"
#include "Viziv.Solver.h"
#include "Viziv.Types.h"

namespace veltra {

class TBaseSystem;
class TMeasuringModel;
class TObjective;

inline constexpr const char* MeasuringModelNotLoaded = "Measuring model not loaded";

using TObjectives = std::vector<TObjective*>;

// What the total solution does around the solve.
struct TTotalSolutionOptions {
  bool SaveAfter = false;       // save the whole problem afterwards, even when the solve failed
  bool EnforceLogFile = false;  // switch the information log's file output on before it
};

// "Auto" for 0, "No (1 thread)" for 1, else the number.
std::string ParallelThreadsToStr(std::int32_t count);

// Captions of TPointInsideAlgorithm for log lines and option lists; filled at start-up, empty
// before and after.
const TStringArray& PointInsideAlgorithmCaptions();
void FillPointInsideAlgorithmCaptions();
void ClearPointInsideAlgorithmCaptions();

class TGammaProblem : public TBoundaryProblem {
  VELTRA_CLASS(TGammaProblem, TBoundaryProblem)

  ~TGammaProblem() override;
  // The solver goes first: its gamma data point into the models.
  void BeforeDestruction() override;

  using TBoundaryProblem::Create;
  void Create(const std::string& aName, const std::string& aDirectory) override;

  // --- analysis ---
  std::string GetAnalysisName() const override;
  bool IsAnalysisQuantity(TPhysicalQuantity quantity) const override;
  TPhysicalQuantity AnalysisMainQuantity() const override;
  bool IsValidAnalysis(const std::string& name) const override;
  bool AnalysisRealized(const std::string& name) const override;
  void SelectAnalysis(const std::string& name) override;
  std::string DefaultAnalysis() const override;

  // --- files ---
  TSolverClass SolverClass() const override;
  std::string ProblemFileExtension() const override { return "gprm"; }
  bool WriteProblemData(TUntypedDataIO& untyped) override;
  bool ReadProblemDataItem(const std::string& name, TUntypedDataIO& untyped) override;
  bool SaveAll() override;
  std::vector<TModelClass> ModelClasses() const override;
  bool ConnectDependentModels() override;
  bool DisconnectDependentModels() override;
  bool LoadDependentModelFiles(std::vector<TBaseModel*>& loaded) override;
  bool DestroyModels() override;
  // The measuring model follows the geometry: a source or detector whose solid went is deleted
  // with it (one information line names each), so nothing is left bound to a freed solid and a
  // later Solve or Save works on what remains. Deleting the solid is never refused for it.
  void GeometryObjectsRemoved(const TGeomObjectArray& objects) override;
  Cardinal ModelChangedMessage(const TBaseModel* model) const override;
  std::vector<TBaseModel*> LoadedModels() const override;

  // --- solve ---
  bool BeforeSolution() override;
  bool PreSolve() override;
  bool Solve() override;
  // Solve, with the log file switched on before and the problem saved after when the options
  // ask for it; saving happens whatever the solve gave.
  bool TotalSolution();
  // Whether the last TotalSolution saved the whole problem (its result is False also when only
  // the solve failed).
  bool TotalSolutionSaved() const { return fTotalSolutionSaved; }
  // The warnings the solver wrote during the last Solve (or TotalSolution), set-up included.
  std::vector<std::string> SolutionWarnings() const;
  // How many histories of the last Solve (or TotalSolution) the engine gave up, in the words of the
  // warning the log holds; empty when none.
  std::string SolutionFailedHistories() const;
  // Why the set-up of the last Solve (or TotalSolution) refused the run: the first error its
  // checks logged (a count below 1, a missing model, a solid its boundary does not close);
  // empty when the set-up passed.
  const std::string& SolutionRefusal() const { return fSolutionRefusal; }

  // --- options ---
  TGammaSolver* Solver() const;
  const TTotalSolutionOptions& TotalSolutionOptions() const { return fTotalSolutionOptions; }
  void SetTotalSolutionOptions(const TTotalSolutionOptions& value) { fTotalSolutionOptions = value; }
  TGammaAnalysis Analysis() const { return fAnalysis; }
  void SetGammaAnalysis(TGammaAnalysis value) { fAnalysis = value; }
  bool UpdateBoundary() const { return fUpdateBoundary; }
  void SetUpdateBoundary(bool value);
  bool UpdateMeasuring() const { return fUpdateMeasuring; }
  void SetUpdateMeasuring(bool value);
  Int64 TotalGammaCount() const { return fTotalGammaCount; }
  void SetTotalGammaCount(Int64 value);
  std::int32_t StepGammaCount() const { return fStepGammaCount; }
  void SetStepGammaCount(std::int32_t value);
  TPointInsideAlgorithm PointInsideAlgorithm() const { return fPointInsideAlgorithm; }
  void SetPointInsideAlgorithm(TPointInsideAlgorithm value);
  TFloat SpaceStepDistance() const { return fSpaceStepDistance; }
  // Only a changed value above zero is taken.
  void SetSpaceStepDistance(TFloat value);
  std::int32_t ParallelThreads() const { return fParallelThreads; }
  void SetParallelThreads(std::int32_t value);
  bool Randomizing() const { return fRandomizing; }
  void SetRandomizing(bool value);
  bool GammaLogging() const { return fGammaLogging; }
  void SetGammaLogging(bool value);
  TResultTrajectories ResultTrajectories() const { return fResultTrajectories; }
  void SetResultTrajectories(TResultTrajectories value);
  bool AnalyseDuplicatedTrajectories() const { return fAnalyseDuplicatedTrajectories; }
  void SetAnalyseDuplicatedTrajectories(bool value);
  bool ResultEachStep() const { return fResultEachStep; }
  void SetResultEachStep(bool value);
  bool PostEachStep() const { return fPostEachStep; }
  void SetPostEachStep(bool value);

  // --- trajectory analyses (results and states by name; False after an error line) ---
  bool AnalyseDuplicatedTrajectrories(const TStringArray& rnames, bool weak, bool mark, const std::string& astate,
                                      const std::string& markstate);
  bool AnalyseIncreasedEnergy(const TStringArray& rnames, bool mark, const std::string& markstate);
  bool IncludeParticleStateInTrajectories(const TStringArray& rnames, const std::string& state, bool action);
  bool DeleteTrajectories(const TStringArray& rnames, const std::string& state, bool include);
  bool AnalyseTrajectoryGeometry(const TStringArray& rnames, const std::string& state, const std::string& analysis,
                                 TBaseSystem* csys, TStringArray& report);

  // --- measuring model ---
  TMeasuringModel* MeasuringModel() const { return fMeasuringModel; }
  bool MeasuringModelLoaded() const { return fMeasuringModel != nullptr; }
  bool CheckMeasuringModel();
  bool LoadMeasuringModel();
  bool LoadMeasuringModelFrom(const std::string& filename);
  bool SaveMeasuringModel();
  bool SaveMeasuringModelAs(const std::string& filename);
  bool UnLoadMeasuringModel();
  bool DestroyMeasuringModel();
  void BindMeasuringModel();

  // --- sources and detectors ---
  // What made nothing (a refused type or energy, one the engine's tables do not cover; no solid
  // selected) is also CreationRefusal().
  bool CreateSources(const std::string& SourceType, const std::string& Energy);
  bool CreateDetectors();
  bool DeleteSources(const TStringArray& SourceNames);
  bool DeleteDetectors(const TStringArray& DetectorNames);
  // The chosen objects themselves, whatever their names.
  bool DeleteChosenSources(const TObjectives& chosen);
  bool DeleteChosenDetectors(const TObjectives& chosen);
  bool RefreshMeasuringModel();
  int GetSources(TObjectives& sources, TVisualizeProcedure& visualize) const;
  int GetDetectors(TObjectives& detectors, TVisualizeProcedure& visualize) const;
  int SourceCount() const;
  int DetectorCount() const;
  std::string GetMeasuringModelStatistics();
  bool SetMeasuringModelBasicObjectProperty(const std::string& ObjectName, const std::string& PropertyName,
                                            const std::string& PropertyValue);

  // --- drawing ---
  bool NothingToPlot() override;
  void PlotModels(TProblemPlotParameters* parameters) override;
  void PlotModelsAfterAll() override;
  TBoundingBox GetAABB(TProblemPlotParameters* parameters) const override;
  using TBoundaryProblem::GetAABB;
  void SetPlotGeometryAndBoundary();
  void SetPlotGeometryAndMeasuring();
  void GetPlotObjects(bool& Geometry, bool& Boundary, bool& Measuring, bool& System, bool& WSpace,
                      bool& Result) const;
  // The flags of the options; a change is told as the option setters tell theirs.
  void SetPlotObjects(bool Geometry, bool Boundary, bool Measuring, bool System, bool WSpace, bool Result);

 protected:
  bool SaveModelsAs(const std::string& formerFile) override;
  void AfterMeasuringModelLoad();
  // The outcome of a source or detector command: only a positive count is success, a negative one
  // is an error with the model's reasons, zero a warning when there are reasons.
  bool ReportMeasuringCount(int n, const std::string& errors, const std::string& failure,
                            const std::string& success);
  // The shared steps of the trajectory analyses: the solver, the result model, the named results
  // and the two state captions, each with its own error line.
  bool FindAnalysedResults(const TStringArray& rnames, TParticleTrajectoryArray& trajectories);
  bool ResolveTrajectoryArguments(const TStringArray& rnames, const std::string& state1, const std::string& state2,
                                  TParticleState& s1, TParticleState& s2, TParticleTrajectoryArray& trajectories);
  bool ResolveNodeAnalysisArguments(const TStringArray& rnames, const std::string& state,
                                    const std::string& analysis, TParticleState& s, TNodeAnalysis& a,
                                    TParticleTrajectoryArray& trajectories);
  // Keeps the global system and working space flags and sets exactly the given ones besides.
  void SetPlotKept(TProblemPlotObjects flags);
  TGammaSolveOptions SolveOptions() const;
  // An error line for a photon count or a step below 1; false when there is one.
  bool CheckGammaCounts();
  void OptionChanged(const std::string& line);

  TMeasuringModel* fMeasuringModel = nullptr;  // owned
  TGammaAnalysis fAnalysis = gaGamma3D;
  bool fUpdateBoundary = false;
  bool fUpdateMeasuring = false;
  Int64 fTotalGammaCount = 0;
  std::int32_t fStepGammaCount = 0;
  TPointInsideAlgorithm fPointInsideAlgorithm = piaExclusive;
  TFloat fSpaceStepDistance = 0;
  std::int32_t fParallelThreads = 0;
  bool fRandomizing = false;
  bool fGammaLogging = false;
  bool fPostEachStep = false;
  TResultTrajectories fResultTrajectories = rtNoTrajectories;
  bool fAnalyseDuplicatedTrajectories = false;
  bool fResultEachStep = false;
  TTotalSolutionOptions fTotalSolutionOptions;
  bool fTotalSolutionSaved = false;
  std::string fSolutionRefusal;
};

// The gamma problem class and the captions of its options.
void RegisterGammaProblemClasses();
void UnregisterGammaProblemClasses();

}  // namespace veltra
