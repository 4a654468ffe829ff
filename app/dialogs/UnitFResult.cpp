/*
 * Connects the result dialogs to the current problem and sets up their common window. The
 * TProblemResultOperations methods keep no problem pointer: they go through ManagersProblem() on
 * each call, or in the case of the log to the manager itself, and fall back to an empty value or
 * to doing nothing. The dialogs reach them through the operations pointer set on TFResult.
 * DistinctResultNames turns a result array into the names a list can show.
 */
#include "UnitFResult.h"

#include <algorithm>

#include <QFont>

#include "BVP.Manager.h"
#include "ClassUtils.h"
#include "UnitFVeltra.h"

namespace veltra {

TFResult::TFResult(TFormOwner owner) : TVeltraForm(owner) {
  setObjectName("FResult");
  setWindowTitle("Result");
  setWindowFlag(Qt::Tool);
  resize(392, 371);
  QFont font("Courier New");
  font.setBold(true);
  font.setPixelSize(11);
  setFont(font);
}

// Calls the pure virtual SetDoubleBuffered, so it must run on a fully constructed dialog; the same
// call in the TFResult constructor could not reach the descendant's override.
void TFResult::FormCreate() {
  PlaceToolForm(this);
  QPalette p = palette();
  p.setColor(QPalette::Window, ColorToQColor(TColor(0x00D0A0D0)));
  setPalette(p);
  setAutoFillBackground(true);
  SetDoubleBuffered(true);
}

namespace {

// Null both without a manager and with a manager that has no problem, so callers need a single
// check.
TPhysicalProblem* ManagersProblem() {
  TProblemManager* manager = ProblemManager();
  return manager ? manager->Problem() : nullptr;
}

}  // namespace

bool TProblemResultOperations::HasProblem() { return ManagersProblem() != nullptr; }

// The array is emptied first, so a caller never sees entries of an earlier call when there is no
// problem. True means at least one entry was reported.
bool TProblemResultOperations::GetResultsInfo(TResultInfoArray& info) {
  info.clear();
  TPhysicalProblem* problem = ManagersProblem();
  return problem && problem->GetResultsInfo(info) > 0;
}

// An empty array can mean no problem or a problem without results; HasProblem() tells the two
// apart.
TResultArray TProblemResultOperations::GetResults() {
  TResultArray results;
  if (TPhysicalProblem* problem = ManagersProblem()) problem->GetResults(results);
  return results;
}

void TProblemResultOperations::PlotResult(const std::string& name, const std::string& label,
                                          const std::string& plotStyle, const std::string& boundaryStyle) {
  if (TPhysicalProblem* problem = ManagersProblem()) problem->PlotResult(name, label, plotStyle, boundaryStyle);
}

void TProblemResultOperations::DeleteResult(const std::string& name) {
  if (TPhysicalProblem* problem = ManagersProblem()) problem->DeleteResult(name);
}

void TProblemResultOperations::DeleteAllResults() {
  if (TPhysicalProblem* problem = ManagersProblem()) problem->DeleteAllResults();
}

TStringArray TProblemResultOperations::ResultDetails(const TStringArray& names) {
  TPhysicalProblem* problem = ManagersProblem();
  return problem ? problem->ResultDetails(names) : TStringArray{};
}

TResultArray TProblemResultOperations::GetResultsByNames(const TStringArray& names) {
  TResultArray results;
  if (TPhysicalProblem* problem = ManagersProblem()) problem->GetResultsByNames(names, results);
  return results;
}

std::string TProblemResultOperations::ProblemName() const {
  TPhysicalProblem* problem = ManagersProblem();
  return problem ? problem->Name() : std::string();
}

// Needs only the manager, so the log can be had even while no problem exists.
TLog* TProblemResultOperations::InformationLog() const {
  TProblemManager* manager = ProblemManager();
  return manager ? manager->InformationLog() : nullptr;
}

bool ProblemManagerStylePreferences(TResultStylePreferences& preferences) {
  TProblemManager* manager = ProblemManager();
  if (!manager) return false;
  // The braces follow the member order of TResultStylePreferences; reordering its two default
  // strings would swap them here without a compile error.
  preferences = {manager->PreferedResultStyles(), manager->DefaultResultStyle(), manager->DefaultBoundaryStyle()};
  return true;
}

// Searches the names found so far for each result, which keeps the order of first appearance:
// results named T, U, T give T, U. The cost grows with the square of the number of distinct names.
TStringArray DistinctResultNames(const TResultArray& results) {
  TStringArray names;
  for (TBaseResult* r : results) {
    const std::string name = GetObjectName(r);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

}  // namespace veltra
