/*
 * Carries result listing, plotting and deletion over to the current problem, which is looked up
 * anew for each call. Without a problem, queries return empty values and commands do nothing. The
 * style preferences take another path: they come straight from the problem manager, so an
 * installed link does not affect them.
 */
#include "Veltray.ResultOperations.h"

#include "BVP.Manager.h"
#include "BVP.Problem.h"
#include "Veltray.ProblemLink.h"

namespace veltra {
namespace {

TPhysicalProblem* Current() { return ProblemManagerLink().Problem(); }

}  // namespace

bool TCurrentProblemResults::GetResultsInfo(TResultInfoArray& info) {
  // Cleared first, so that the caller's old entries do not survive when no problem is open.
  info.clear();
  TPhysicalProblem* problem = Current();
  // True needs at least one result: a count of 0 gives false, just as having no problem does.
  return problem && problem->GetResultsInfo(info) > 0;
}

TResultArray TCurrentProblemResults::GetResults() {
  TResultArray results;
  if (TPhysicalProblem* problem = Current()) problem->GetResults(results);
  return results;
}

void TCurrentProblemResults::PlotResult(const std::string& name, const std::string& label,
                                        const std::string& plotStyle, const std::string& boundaryStyle) {
  if (TPhysicalProblem* problem = Current()) problem->PlotResult(name, label, plotStyle, boundaryStyle);
}

void TCurrentProblemResults::DeleteResult(const std::string& name) {
  if (TPhysicalProblem* problem = Current()) problem->DeleteResult(name);
}

void TCurrentProblemResults::DeleteAllResults() {
  if (TPhysicalProblem* problem = Current()) problem->DeleteAllResults();
}

TStringArray TCurrentProblemResults::ResultDetails(const TStringArray& names) {
  TPhysicalProblem* problem = Current();
  return problem ? problem->ResultDetails(names) : TStringArray{};
}

TResultArray TCurrentProblemResults::GetResultsByNames(const TStringArray& names) {
  TResultArray results;
  if (TPhysicalProblem* problem = Current()) problem->GetResultsByNames(names, results);
  return results;
}

std::string TCurrentProblemResults::ProblemName() const {
  TPhysicalProblem* problem = Current();
  return problem ? problem->Name() : std::string();
}

TLog* TCurrentProblemResults::InformationLog() const { return ProblemManagerLink().InformationLog(); }

TCurrentProblemResults& CurrentProblemResults() {
  static TCurrentProblemResults operations;
  return operations;
}

const TResultStylePreferences* CurrentResultStylePreferences() {
  TProblemManager* manager = ProblemManager();
  if (!manager) return nullptr;
  static TResultStylePreferences preferences;
  // The one static object is refilled on every call. The returned pointer stays valid, but the
  // values behind it change with the next call, so a caller comparing old and new preferences must
  // copy them.
  preferences = {manager->PreferedResultStyles(), manager->DefaultResultStyle(), manager->DefaultBoundaryStyle()};
  return &preferences;
}

}  // namespace veltra
