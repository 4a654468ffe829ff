/*
 * Connects the general problem manager to the gamma problem: it adds the opening of measuring
 * models, answers the questions about analyses and styles, and owns the program's single manager
 * instance. That instance sits in a local static pointer, which start-up fills and publishes and
 * shutdown withdraws and frees.
 */
#include "Viziv.Manager.h"

#include "Models.Measuring.h"
#include "Results.h"
#include "Viziv.Problem.h"
#include "Viziv.Types.h"

namespace veltra {

namespace {

// Returns a reference to the pointer, so start-up can assign it and shutdown can clear it.
TGammaProblemManager*& UnitManager() {
  static TGammaProblemManager* manager = nullptr;
  return manager;
}

}  // namespace

VELTRA_BEGIN_CLASS(TGammaProblemManager)
VELTRA_END_CLASS

bool TGammaProblemManager::OpenByExtension(const std::string& FileName, std::string& Ext, std::string& Dir,
                                           std::string& Name) {
  // The base attempt comes first and gets Ext, Dir and Name by reference; the steps below use the
  // values it leaves.
  if (TBoundaryProblemManager::OpenByExtension(FileName, Ext, Dir, Name)) return true;
  if (Ext != ModelClassDefaultExtension(TMeasuringModel::StaticClass())) return false;
  // The callback fails for a problem of another class or a model that does not load. On success
  // the plot keeps the global system and working space only where they were already on, then adds
  // measuring; all other plot objects go off.
  return NewProblemWithModel(Dir, Name, Ext, [](TPhysicalProblem& p) {
    auto* gamma = AsClass<TGammaProblem>(&p);
    if (!gamma || !gamma->LoadMeasuringModel()) return false;
    TProblemPlotObjects flags = p.PlotParameters()->PlotObjects() * TProblemPlotObjects{ppoGlobalSystem, ppoWorkingSpace};
    flags.Include(ppoMeasuring);
    p.PlotParameters()->SetPlotObjects(flags);
    return true;
  });
}

TStringArray TGammaProblemManager::GetAnalysisNames() const { return GammaAnalysisNames(); }
bool TGammaProblemManager::IsValidAnalysis(const std::string& aName) const { return IsGammaAnalysisName(aName); }
bool TGammaProblemManager::AnalysisRealized(const std::string& FullName) const {
  // The name test must stay on the left, so that only known names reach the conversion.
  return IsGammaAnalysisName(FullName) && GammaAnalysisRealized(StrToGammaAnalysis(FullName));
}

bool TGammaProblemManager::SetCurrentAnalysis(const std::string& FullName) {
  TGammaProblem* problem = Problem();
  // Without a gamma problem, or for an analysis not realized, nothing is changed.
  if (!problem || !AnalysisRealized(FullName)) return false;
  problem->SetGammaAnalysis(StrToGammaAnalysis(FullName));
  return true;
}

TPhysicalProblemClass TGammaProblemManager::ProblemClass() const { return TGammaProblem::StaticClass(); }
TStringArray TGammaProblemManager::PreferedResultStyles() const { return TrajectoryPlotStyleNames(); }
// The style constant serves as an index, so the list of names must keep the order of the
// enumeration.
std::string TGammaProblemManager::DefaultResultStyle() const { return TrajectoryPlotStyleNames()[tpsColorTrack]; }
std::string TGammaProblemManager::DefaultBoundaryStyle() const { return ResultBoundaryStyleNames()[rbsFilled]; }

TGammaProblem* TGammaProblemManager::Problem() const { return AsClass<TGammaProblem>(fProblem); }

void InitializeGammaProblemManager() {
  if (UnitManager()) return;
  UnitManager() = NewObject<TGammaProblemManager>();
  SetProblemManager(UnitManager());
}

void FinalizeGammaProblemManager() {
  // Withdrawn before it is freed, so ProblemManager() does not point to a dead object; another
  // published manager is left in place.
  if (ProblemManager() == UnitManager()) SetProblemManager(nullptr);
  FreeAndNil(UnitManager());
}

TGammaProblemManager* GammaProblemManager() { return UnitManager(); }

}  // namespace veltra
