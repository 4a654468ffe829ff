#pragma once
// The manager of gamma problems: the one problem manager of the modelling program. Besides the
// files every manager opens it opens measuring model files, around which it builds a problem.

#include <string>

#include "BVP.Manager.h"

namespace veltra {

class TGammaProblem;

class TGammaProblemManager : public TBoundaryProblemManager {
  VELTRA_CLASS(TGammaProblemManager, TBoundaryProblemManager)

  bool OpenByExtension(const std::string& FileName, std::string& Ext, std::string& Dir, std::string& Name) override;
  TStringArray GetAnalysisNames() const override;
  bool IsValidAnalysis(const std::string& aName) const override;
  bool AnalysisRealized(const std::string& FullName) const override;
  // A plain store of the analysis: no log line, no notification.
  bool SetCurrentAnalysis(const std::string& FullName) override;
  TPhysicalProblemClass ProblemClass() const override;
  TStringArray PreferedResultStyles() const override;
  std::string DefaultResultStyle() const override;
  std::string DefaultBoundaryStyle() const override;

  // The current problem as a gamma problem; nil for none or for a problem of another class.
  TGammaProblem* Problem() const;
  TGammaProblem* GetProblem() const { return Problem(); }
};

// Start-up makes the program's one gamma problem manager and publishes it as ProblemManager();
// shutdown withdraws it (when it is still the published one) and frees it. The current problem
// is left to the program's end.
void InitializeGammaProblemManager();
void FinalizeGammaProblemManager();
TGammaProblemManager* GammaProblemManager();

}  // namespace veltra
