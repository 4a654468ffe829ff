#pragma once
// The result dialogs' view of the current problem. It asks the problem manager link at every call,
// so a dialog made once keeps working after another problem was opened, and behaves as with no
// problem (empty lists, nothing done) while none is open.

#include "UnitFResult.h"

namespace veltra {

class TCurrentProblemResults : public TResultOperations {
 public:
  bool GetResultsInfo(TResultInfoArray& info) override;
  TResultArray GetResults() override;
  void PlotResult(const std::string& name, const std::string& label, const std::string& plotStyle,
                  const std::string& boundaryStyle) override;
  void DeleteResult(const std::string& name) override;
  void DeleteAllResults() override;
  TStringArray ResultDetails(const TStringArray& names) override;
  TResultArray GetResultsByNames(const TStringArray& names) override;
  std::string ProblemName() const override;
  TLog* InformationLog() const override;
};

// The one instance the main form hands to its result dialogs.
TCurrentProblemResults& CurrentProblemResults();
// The problem manager's style preferences, read again at each call; nullptr without a manager.
const TResultStylePreferences* CurrentResultStylePreferences();

}  // namespace veltra
