// Drawing the problem, the box the views fit to, the automatic plot flags, and the problem's
// operations on its results.

#include "BVP.Problem.h"
#include "Geometry.Elemented.h"
#include "Log.h"
#include "Models.Geometry.h"
#include "Models.Result.h"
#include "Results.h"
#include "TextUtils.h"

namespace veltra {

namespace {

// The flags results push out of the view, and the ones that take over again when they go.
const TProblemPlotObjects GeometryFlags{ppoGeometry, ppoBoundary, ppoBoundaryConditions, ppoFictitious};

}  // namespace

// --- drawing ---

void TPhysicalProblem::Plot(TProblemPlotParameters* parameters) {
  // The working space follows the problem's own plot flags, while the two models follow the flags
  // passed in. GetAABB makes the same split, so the fitted box covers what is drawn here; change
  // both together.
  if (fWorkingSpace && fPlotParameters && fPlotParameters->PlotObjects().Contains(ppoWorkingSpace))
    fWorkingSpace->Plot();
  PlotModels(parameters);
  // This second pass must come after both models have been plotted, as its drawing is meant to
  // follow everything else.
  PlotModelsAfterAll();
}

void TPhysicalProblem::PlotModels(TProblemPlotParameters* parameters) {
  // Null parameters give an empty set of flags, so neither model is plotted.
  const TProblemPlotObjects p = parameters ? parameters->PlotObjects() : TProblemPlotObjects{};
  if (fResultModel && p.Contains(ppoResult)) fResultModel->Plot();
  if (fGeometryModel && p.Contains(ppoGeometry)) fGeometryModel->Plot();
}

void TPhysicalProblem::PlotModelsAfterAll() {
  // No flags are tested here: a loaded model gets this call even when its own flag is off.
  if (fGeometryModel) fGeometryModel->PlotAfterAll();
  if (fResultModel) fResultModel->PlotAfterAll();
}

TBoundingBox TPhysicalProblem::GetAABB(TProblemPlotParameters* parameters) const {
  const TProblemPlotObjects p = parameters ? parameters->PlotObjects() : TProblemPlotObjects{};
  // The union starts from the undefined box. If nothing below contributes, that box is returned as
  // it is, and the caller must be ready for it.
  TBoundingBox box = UndefinedBoundingBox;
  if (fWorkingSpace && fPlotParameters && fPlotParameters->PlotObjects().Contains(ppoWorkingSpace))
    box = UniteBoundingBoxes(box, fWorkingSpace->CalculateBoundingBox());
  if (fGeometryModel && p.Contains(ppoGeometry)) {
    // The object from TryObject may be null, and its box is united separately from that of the
    // drawable objects.
    if (fGeometryModel->TryObject()) box = UniteBoundingBoxes(box, fGeometryModel->TryObject()->CalculateBoundingBox());
    TStringArray leftOut;
    box = UniteBoundingBoxes(box, fGeometryModel->DrawableBoundingBox(leftOut));
    // The names are joined into one warning per call, and the log may be absent, in which case the
    // objects are left out silently.
    if (!leftOut.empty() && fInformationLog) {
      std::string names;
      for (const std::string& name : leftOut) names += (names.empty() ? "" : ", ") + Quoted(name);
      fInformationLog->WriteWarning("Left out of the fit, since the screens cannot draw them: " + names);
    }
  }
  if (fResultModel && p.Contains(ppoResult)) box = UniteBoundingBoxes(box, fResultModel->CalculateBoundingBox());
  return box;
}

void TPhysicalProblem::SetPlotOnly(TProblemPlotObject flag) {
  // The product is an intersection: from working space, geometry and boundary, with the result
  // flag passed in, just the working space survives and the set becomes working space and result.
  TProblemPlotObjects p = fPlotParameters->PlotObjects() * TProblemPlotObjects{ppoGlobalSystem, ppoWorkingSpace};
  p.Include(flag);
  fPlotParameters->SetPlotObjects(p);
}

void TPhysicalProblem::AfterResultsRemoved() {
  NotifyModelChanged(fResultModel);
  // The flags change once the last result has gone; while others remain, the view goes on showing
  // results.
  if (!fResultModel || !fResultModel->Results().empty()) return;
  TProblemPlotObjects p = fPlotParameters->PlotObjects();
  if (!p.Contains(ppoResult)) return;
  p.Exclude(ppoResult);
  // Geometry comes back if none of its flags is left, so the view does not end up empty: working
  // space and result become working space and geometry. If the boundary flag is still set, it
  // stays and geometry is not added.
  if ((p * GeometryFlags).Empty()) p.Include(ppoGeometry);
  fPlotParameters->SetPlotObjects(p);
}

// --- results ---

int TPhysicalProblem::ResultsNumber() const { return fResultModel ? int(fResultModel->Results().size()) : 0; }

int TPhysicalProblem::GetResults(TResultArray& results) {
  // Clearing before the check means a missing model leaves an empty array, not the results of an
  // earlier call. The pointers copied below still belong to the model.
  results.clear();
  if (!CheckResultModel()) return 0;
  results = fResultModel->Results();
  return int(results.size());
}

int TPhysicalProblem::GetResultsByNames(const TStringArray& names, TResultArray& results) {
  results.clear();
  if (!CheckResultModel()) return 0;
  for (const std::string& name : names) {
    TBaseResult* r = nullptr;
    // A name that is not found is skipped without a message, so the array can be shorter than the
    // names and positions need not match. ResultDetails, by contrast, lists the missing ones.
    if (fResultModel->FindResult(name, r)) results.push_back(r);
  }
  return int(results.size());
}

// The name and both styles are checked before anything is activated, so a mistake in them leaves
// the view as it was.
bool TPhysicalProblem::PlotResult(const std::string& ResultName, const std::string& ResultLabel,
                                  const std::string& PlotStyle, const std::string& BoundaryStyle) {
  if (!CheckResultModel()) return false;
  if (!fResultModel->FindResult(ResultName)) {
    Error("Result not found \"" + ResultName + "\"");
    return false;
  }
  TResultPlotStyle resultStyle;
  TTrajectoryPlotStyle trajectoryStyle;
  // A style valid for either kind is enough, and the second parse runs if the first fails. The
  // parsed values serve as a test; ActivateResult receives the style as text.
  if (!TryStrToResultPlotStyle(PlotStyle, resultStyle) && !TryStrToTrajectoryPlotStyle(PlotStyle, trajectoryStyle)) {
    Error("\"" + PlotStyle + "\" is not a valid Plot Style");
    return false;
  }
  TResultBoundaryStyle boundaryStyle;
  if (!TryStrToResultBoundaryStyle(BoundaryStyle, boundaryStyle)) {
    Error("\"" + BoundaryStyle + "\" is not a valid Boundary Style");
    return false;
  }
  // With the name and styles already checked, a refusal is put down to the label.
  if (!fResultModel->ActivateResult(ResultName, ResultLabel, PlotStyle, boundaryStyle)) {
    Error("\"" + ResultLabel + "\" is not a valid Result Label");
    return false;
  }
  // If results are already shown, the flags are left alone, which keeps a mixture such as geometry
  // with result.
  if (!fPlotParameters->PlotObjects().Contains(ppoResult)) SetPlotOnly(ppoResult);
  return true;
}

bool TPhysicalProblem::AddResultsFromModel(const std::string& rfilename) {
  if (!CheckResultModel()) return false;
  TResultModel* other = nullptr;
  if (!LoadModelLogged(rfilename, true, other)) return false;
  // The results must be released before their model is destroyed, or they would go with it. Until
  // AddResult accepts them, this array is what holds them.
  TResultArray results = other->ReleaseResults();
  DestroyModelLogged(other);
  bool added = false;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (fResultModel->AddResult(results[i])) {
      added = true;
    } else {
      // The number counts from zero, so the second result of the file is reported as #1.
      Warning("Could not add result #" + std::to_string(i));
      // A refused result belongs to nobody now that its file's model is gone.
      Free(results[i]);
    }
  }
  // One notification covers the whole batch, and a single accepted result is enough for true.
  if (added) NotifyModelChanged(fResultModel);
  return added;
}

bool TPhysicalProblem::DeleteResult(const std::string& aName) {
  if (!CheckResultModel()) return false;
  // Looking the name up first lets the log tell an unknown result from one the model would not
  // remove.
  if (!fResultModel->FindResult(aName)) {
    Error("Result not found \"" + aName + "\"");
    return false;
  }
  if (!fResultModel->DeleteResult(aName)) {
    Error("Could not remove result \"" + aName + "\"");
    return false;
  }
  Information("Result removed \"" + aName + "\"");
  AfterResultsRemoved();
  return true;
}

bool TPhysicalProblem::DeleteAllResults() {
  if (!CheckResultModel()) return false;
  std::string errors;
  if (!fResultModel->DestroyAllObjects(errors)) {
    Error("Could not remove all results\r" + errors);
    return false;
  }
  Information("All results removed");
  if (!errors.empty()) Warning("But error(s) occured:\r" + errors);
  // This step also puts the plot flags back, so it must follow the destruction: it looks at
  // whether the list is empty.
  AfterResultsRemoved();
  return true;
}

TStringArray TPhysicalProblem::ResultDetails(const TStringArray& names) const {
  // Without a model the answer is empty and nothing is logged, since CheckResultModel is not
  // asked.
  if (!fResultModel) return {};
  TResultArray found;
  TStringArray missing;
  for (const std::string& name : names) {
    TBaseResult* r = nullptr;
    if (fResultModel->FindResult(name, r))
      found.push_back(r);
    else
      missing.push_back("Result not found \"" + name + "\".");
  }
  TStringArray text = GetResultsDetails(found);
  // Details follow the order of the names asked for, and the missing names are gathered at the end
  // under one heading.
  if (!missing.empty()) AddLines("Errors:", missing, text);
  return text;
}

int TPhysicalProblem::GetResultsInfo(TResultInfoArray& info) {
  info.clear();
  if (!CheckResultModel()) return 0;
  return fResultModel->GetResultsInfo(info);
}

std::string TPhysicalProblem::GetResultModelStatistics() {
  if (!CheckResultModel()) return {};
  return fResultModel->Statistics();
}

}  // namespace veltra
