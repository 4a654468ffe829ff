/*
 * Holds the option side of a gamma problem: the starting values, the setters, the named
 * properties, the keys of the problem file and the registration of the class. A setter compares,
 * stores and then reports through OptionChanged, while reading a file writes the same fields
 * directly and logs no option line. The space step distance is held to one declared range on both
 * routes. RegisterGammaProblemClasses also fills the caption table that the log lines draw on, and
 * UnregisterGammaProblemClasses empties it again.
 */
#include "Viziv.Problem.h"

#include <cmath>
#include <exception>
#include <string>

#include "Analytics.h"
#include "BVP.Problem.h"
#include "ClassTypes.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "IO.StoredLimits.h"
#include "IO.Untyped.h"
#include "Log.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Viziv.Reach.h"

namespace veltra {

namespace {

// One array shared by the fill, the clear and the public read access. Being a local static, it is
// built on the first call, so code that runs during static initialisation can use it too.
TStringArray& PointInsideCaptions() {
  static TStringArray captions;
  return captions;
}

const char* BoolText(bool value) { return value ? "True" : "False"; }

// The caption of an ordinal, or the ordinal itself when a damaged file gave a value the table
// does not have.
std::string CaptionOf(const TStringArray& captions, unsigned ordinal) {
  // An empty table takes the second branch for every ordinal: before the captions are filled, or
  // after they are cleared, ordinal 1 is logged as "1".
  return ordinal < captions.size() ? captions[ordinal] : std::to_string(ordinal);
}

// The engine steps past every face by this distance: one the coordinates do not resolve (0 among
// them), or no number, makes a run whose photons never pass a face or count nothing. It is judged by
// its declaration as the setter judges it, naming the key. An earlier release took any number above
// 0: such a step opens as the nearest one the declaration takes, told as a repair.
bool ReadSpaceStepDistance(TUntypedDataIO& untyped, const TGammaProblem& problem, const std::string& object,
                           TFloat& field) {
  TFloat value = 0;
  // The number goes into a local first, so a failed read leaves the caller's field as it was.
  if (!untyped.TryReadDataByAttributeFloat(value)) return false;
  const TPropertyRange& range = SpaceStepRange();
  // Only finite numbers above 0 are moved to an end of the range. Zero, negatives, infinities and
  // NaN skip this block and are left to the declared range check below. If the range ran from 1e-9
  // to 1e-3, a stored 1e-12 would open as 1e-9 and a stored 5 as 1e-3.
  if (std::isfinite(value) && value > 0 && (value < range.Lo || value > range.Hi)) {
    const TFloat nearest = value < range.Lo ? range.Lo : range.Hi;
    untyped.NoteRepair(RepairText("SpaceStepDistance", untyped.NameForNotes(object), FloatToStr(value),
                                  FloatToStr(nearest)));
    field = nearest;
    return true;
  }
  if (!StoredValueInDeclaredRange(untyped, problem, "SpaceStepDistance", object, value)) return false;
  field = value;
  return true;
}

}  // namespace

std::string ParallelThreadsToStr(std::int32_t count) {
  if (count == 0) return "Auto";
  if (count == 1) return "No (1 thread)";
  return std::to_string(count);
}

const TStringArray& PointInsideAlgorithmCaptions() { return PointInsideCaptions(); }
void FillPointInsideAlgorithmCaptions() {
  GetEnumNames(TypeInfo<TPointInsideAlgorithm>(), true, PointInsideCaptions());
}
void ClearPointInsideAlgorithmCaptions() { PointInsideCaptions().clear(); }

// Ties each property name to its getter and setter, so a change made by name takes the same path
// as a direct call. The Range call belongs to the property just above it, and the range checks
// look that property up by the text "SpaceStepDistance", so the spelling must stay the same in all
// these places.
VELTRA_BEGIN_CLASS(TGammaProblem)
    .Property("Analysis", &TGammaProblem::Analysis, &TGammaProblem::SetGammaAnalysis)
    .Property("UpdateBoundary", &TGammaProblem::UpdateBoundary, &TGammaProblem::SetUpdateBoundary)
    .Property("UpdateMeasuring", &TGammaProblem::UpdateMeasuring, &TGammaProblem::SetUpdateMeasuring)
    .Property("TotalGammaCount", &TGammaProblem::TotalGammaCount, &TGammaProblem::SetTotalGammaCount)
    .Property("StepGammaCount", &TGammaProblem::StepGammaCount, &TGammaProblem::SetStepGammaCount)
    .Property("PointInsideAlgorithm", &TGammaProblem::PointInsideAlgorithm, &TGammaProblem::SetPointInsideAlgorithm)
    .Property("SpaceStepDistance", &TGammaProblem::SpaceStepDistance, &TGammaProblem::SetSpaceStepDistance)
        .Range(SpaceStepRange().Lo, SpaceStepRange().Hi, SpaceStepRange().OnRead, SpaceStepRange().Ends)
    .Property("ParallelThreads", &TGammaProblem::ParallelThreads, &TGammaProblem::SetParallelThreads)
    .Property("Randomizing", &TGammaProblem::Randomizing, &TGammaProblem::SetRandomizing)
    .Property("GammaLogging", &TGammaProblem::GammaLogging, &TGammaProblem::SetGammaLogging)
    .Property("ResultTrajectories", &TGammaProblem::ResultTrajectories, &TGammaProblem::SetResultTrajectories)
    .Property("AnalyseDuplicatedTrajectories", &TGammaProblem::AnalyseDuplicatedTrajectories,
              &TGammaProblem::SetAnalyseDuplicatedTrajectories)
    .Property("ResultEachStep", &TGammaProblem::ResultEachStep, &TGammaProblem::SetResultEachStep)
    .Property("PostEachStep", &TGammaProblem::PostEachStep, &TGammaProblem::SetPostEachStep)
VELTRA_END_CLASS

void TGammaProblem::Create(const std::string& aName, const std::string& aDirectory) {
  TBoundaryProblem::Create(aName, aDirectory);
  fAnalysis = gaGamma3D;
  fUpdateBoundary = true;
  fUpdateMeasuring = true;
  // The member initialisers leave both counts at 0, so the working values come from here. The
  // total is ten times the step: 1,000,000 against 100,000.
  fTotalGammaCount = 1000000;
  fStepGammaCount = 100000;
  fPointInsideAlgorithm = piaExclusive;
  fSpaceStepDistance = 1e-6;
  bool parallel = false;
  // Whether threads can be used is asked of a bare solver object made only for this question and
  // freed at once. With no solver class, or an object that is no TPhysicalSolver, parallel stays
  // false and the problem starts with one thread.
  if (TClass solver = SolverClass()) {
    TObject* bare = solver->NewBare();
    if (auto* s = AsClass<TPhysicalSolver>(bare)) parallel = s->SupportParallel();
    Free(bare);
  }
  // 0 stands for "Auto" and 1 for a single thread, as ParallelThreadsToStr words them.
  fParallelThreads = parallel ? 0 : 1;
  fRandomizing = true;
  fGammaLogging = false;
  fPostEachStep = false;
  fResultTrajectories = rtDetectedOnly;
  fAnalyseDuplicatedTrajectories = false;
  fResultEachStep = false;
  fTotalSolutionOptions = {};
}

void TGammaProblem::BeforeDestruction() {
  FreeAndNil(FSolver);
  TBoundaryProblem::BeforeDestruction();
}

TGammaProblem::~TGammaProblem() {
  // After BeforeDestruction the pointer is already null and this does nothing; it matters when the
  // object is deleted without that call.
  FreeAndNil(FSolver);
  // A problem deleted without Free: the measuring model still goes with it.
  if (fMeasuringModel) {
    std::string ignored;
    // The member is cleared before the model is destroyed, so whatever asks for the measuring
    // model meanwhile finds none instead of a half-destroyed one.
    TBaseModel* m = fMeasuringModel;
    fMeasuringModel = nullptr;
    TBaseModel::DestroyModel(m, ignored);
  }
}

// --- analysis ---

std::string TGammaProblem::GetAnalysisName() const { return GammaAnalysisInfo(fAnalysis).FullName; }
std::string TGammaProblem::DefaultAnalysis() const { return GammaAnalysisInfo(gaGamma3D).FullName; }
TPhysicalQuantity TGammaProblem::AnalysisMainQuantity() const { return pqRadiation; }
bool TGammaProblem::IsAnalysisQuantity(TPhysicalQuantity quantity) const {
  // The cast turns a negative ordinal into a large one, so this single test turns away both ends.
  if (unsigned(quantity) > 31) return false;
  return quantity == pqRadiation;
}
bool TGammaProblem::IsValidAnalysis(const std::string& name) const { return IsGammaAnalysisName(name); }
bool TGammaProblem::AnalysisRealized(const std::string& name) const {
  return IsGammaAnalysisName(name) && GammaAnalysisRealized(StrToGammaAnalysis(name));
}
// Unlike the option setters, this stores the analysis without a log line and without telling the
// forms.
void TGammaProblem::SelectAnalysis(const std::string& name) { fAnalysis = StrToGammaAnalysis(name); }

TSolverClass TGammaProblem::SolverClass() const { return TGammaSolver::StaticClass(); }

TGammaSolver* TGammaProblem::Solver() const { return AsClass<TGammaSolver>(FSolver); }

// --- options ---

// Each option setter logs one line for a real change and tells the forms, so that the change is
// saved or asked about like any edit.
void TGammaProblem::OptionChanged(const std::string& line) {
  // The setters store the new value before calling this, so a form that reads the option back on
  // the notice sees the new one.
  Information(line);
  NotifyPropertiesChanged();
}

void TGammaProblem::SetUpdateBoundary(bool value) {
  // The early return also ends an echo: a form that answers the notice by setting the same value
  // again causes no second line and no second notice.
  if (value == fUpdateBoundary) return;
  fUpdateBoundary = value;
  OptionChanged(std::string("Boundary auto update set to ") + BoolText(value));
}

void TGammaProblem::SetUpdateMeasuring(bool value) {
  if (value == fUpdateMeasuring) return;
  fUpdateMeasuring = value;
  OptionChanged(std::string("Measuring auto update set to ") + BoolText(value));
}

void TGammaProblem::SetTotalGammaCount(Int64 value) {
  if (value == fTotalGammaCount) return;
  // Stored whatever its size; a count below 1 is reported later by CheckGammaCounts, not here.
  fTotalGammaCount = value;
  OptionChanged("Total Viziv count set to " + std::to_string(value));
}

void TGammaProblem::SetStepGammaCount(std::int32_t value) {
  if (value == fStepGammaCount) return;
  fStepGammaCount = value;
  OptionChanged("Viziv count step set to " + std::to_string(value));
}

void TGammaProblem::SetPointInsideAlgorithm(TPointInsideAlgorithm value) {
  if (value == fPointInsideAlgorithm) return;
  fPointInsideAlgorithm = value;
  OptionChanged("Point Inside Algorithm set to " + CaptionOf(PointInsideAlgorithmCaptions(), value));
}

void TGammaProblem::SetSpaceStepDistance(TFloat value) {
  // Comes before the comparison, so even a value equal to the present one is judged.
  RequireDeclared(*this, "SpaceStepDistance", value);
  if (value == fSpaceStepDistance) return;
  fSpaceStepDistance = value;
  OptionChanged("Space Step Distance set to " + FloatToExpStr(value, true));
}

void TGammaProblem::SetParallelThreads(std::int32_t value) {
  if (value == fParallelThreads) return;
  fParallelThreads = value;
  OptionChanged("Parallel Threads set to " + ParallelThreadsToStr(value));
}

void TGammaProblem::SetRandomizing(bool value) {
  if (value == fRandomizing) return;
  fRandomizing = value;
  OptionChanged(std::string("Randomizing mode set to ") + BoolText(value));
}

void TGammaProblem::SetGammaLogging(bool value) {
  if (value == fGammaLogging) return;
  fGammaLogging = value;
  OptionChanged(std::string("Viziv Logging set to ") + BoolText(value));
}

void TGammaProblem::SetResultTrajectories(TResultTrajectories value) {
  if (value == fResultTrajectories) return;
  fResultTrajectories = value;
  OptionChanged("Result Trajectories set to " + CaptionOf(ResultTrajectoriesCaptions(), value));
}

void TGammaProblem::SetAnalyseDuplicatedTrajectories(bool value) {
  if (value == fAnalyseDuplicatedTrajectories) return;
  fAnalyseDuplicatedTrajectories = value;
  OptionChanged(std::string("Analyse Duplicated Trajectories set to ") + BoolText(value));
}

void TGammaProblem::SetResultEachStep(bool value) {
  if (value == fResultEachStep) return;
  fResultEachStep = value;
  OptionChanged(std::string("Result for Each Step set to ") + BoolText(value));
}

void TGammaProblem::SetPostEachStep(bool value) {
  if (value == fPostEachStep) return;
  fPostEachStep = value;
  OptionChanged(std::string("Postsolve for Each Step set to ") + BoolText(value));
}

// --- problem file ---

bool TGammaProblem::WriteProblemData(TUntypedDataIO& untyped) {
  // The base class writes its part first, and its failure ends the writing before any key of this
  // class.
  if (!TBoundaryProblem::WriteProblemData(untyped)) return false;
  // Enumerations are stored as 32-bit ordinals, so reordering their values would change the
  // meaning of files already saved. Each key here needs its match in ReadProblemDataItem.
  untyped.WriteNamedData("Analysis", std::int32_t(fAnalysis));
  untyped.WriteNamedData("UpdateBoundary", fUpdateBoundary);
  untyped.WriteNamedData("UpdateMeasuring", fUpdateMeasuring);
  // The total has a 64-bit form of its own, since it may exceed 2,147,483,647, the most a 32-bit
  // count can hold.
  untyped.WriteNamedDataInt64("TotalGammaCount", fTotalGammaCount);
  untyped.WriteNamedData("StepGammaCount", fStepGammaCount);
  untyped.WriteNamedData("GammaLogging", fGammaLogging);
  untyped.WriteNamedData("PostEachStep", fPostEachStep);
  untyped.WriteNamedDataFloat("SpaceStepDistance", fSpaceStepDistance);
  untyped.WriteNamedData("PointInsideAlgorithm", std::int32_t(fPointInsideAlgorithm));
  untyped.WriteNamedData("Randomizing", fRandomizing);
  untyped.WriteNamedData("ParallelThreads", fParallelThreads);
  untyped.WriteNamedData("ResultTrajectories", std::int32_t(fResultTrajectories));
  untyped.WriteNamedData("AnalyseDuplicatedTrajectories", fAnalyseDuplicatedTrajectories);
  untyped.WriteNamedData("ResultEachStep", fResultEachStep);
  // Ends the record, so a new key has to be written above this line.
  return untyped.FinishObjectData();
}

bool TGammaProblem::ReadProblemDataItem(const std::string& name, TUntypedDataIO& untyped) {
  // The base class is offered every key first; a key it accepts never reaches the comparisons
  // below.
  if (TBoundaryProblem::ReadProblemDataItem(name, untyped)) return true;
  // An ordinal outside its list is no file this program wrote: it refuses the problem, naming the
  // key, rather than open with a default that Save all would write over the file.
  if (name == "Analysis") return TryReadOrdinalByAttribute(untyped, name, gaGamma3D + 1, fAnalysis);
  // The limit is one past the last ordinal, so rtFailed itself is still accepted. A value added to
  // the enumeration after it needs this limit moved, or files holding it are refused.
  if (name == "ResultTrajectories")
    return TryReadOrdinalByAttribute(untyped, name, rtFailed + 1, fResultTrajectories);
  if (name == "PointInsideAlgorithm")
    return TryReadOrdinalByAttribute(untyped, name, piaInclusive + 1, fPointInsideAlgorithm);
  if (name == "UpdateBoundary") return untyped.TryReadDataByAttribute(fUpdateBoundary);
  if (name == "UpdateMeasuring") return untyped.TryReadDataByAttribute(fUpdateMeasuring);
  if (name == "GammaLogging") return untyped.TryReadDataByAttribute(fGammaLogging);
  if (name == "PostEachStep") return untyped.TryReadDataByAttribute(fPostEachStep);
  if (name == "Randomizing") return untyped.TryReadDataByAttribute(fRandomizing);
  if (name == "AnalyseDuplicatedTrajectories") return untyped.TryReadDataByAttribute(fAnalyseDuplicatedTrajectories);
  if (name == "ResultEachStep") return untyped.TryReadDataByAttribute(fResultEachStep);
  // Counts and thread numbers get no range check on reading, in contrast to the ordinals and the
  // space step.
  if (name == "StepGammaCount") return untyped.TryReadDataByAttribute(fStepGammaCount);
  if (name == "ParallelThreads") return untyped.TryReadDataByAttribute(fParallelThreads);
  if (name == "TotalGammaCount") return untyped.TryReadAnyInt64ByAttribute(fTotalGammaCount);
  if (name == "SpaceStepDistance") return ReadSpaceStepDistance(untyped, *this, fName, fSpaceStepDistance);
  // False therefore stands both for a key nobody knows and for a known key whose value could not
  // be read.
  return false;
}

// --- family ---

void RegisterGammaProblemClasses() {
  TClassAssembly& assembly = ClassAssembly();
  // A negative index means the root is not registered yet, so a repeated call does not add the
  // hierarchy twice. TGammaProblem is added only along with the root, right after the hierarchy is
  // begun.
  if (assembly.IndexOfRoot(TPhysicalProblem::StaticClass()) < 0) {
    assembly.BeginClassHierarchy(TPhysicalProblem::StaticClass());
    assembly.RegisterClass(TGammaProblem::StaticClass());
  }
  // The problem file keeps these inside its record.
  RegisterStoredClasses({TTranslator::StaticClass(), TProblemPlotParameters::StaticClass()});
  FillPointInsideAlgorithmCaptions();
}

void UnregisterGammaProblemClasses() {
  // Removes the hierarchy by its root, which lets a later RegisterGammaProblemClasses build it
  // afresh.
  ClassAssembly().RemoveClassHierarchy(TPhysicalProblem::StaticClass());
  ClearPointInsideAlgorithmCaptions();
}

}  // namespace veltra
