#include "Models.Result.h"

#include <string>
#include <utility>
#include <vector>

#include "ClassTypes.h"
#include "ClassUtils.h"
#include "IO.Untyped.h"
#include "Models.Assembly.h"
#include "ObjectNames.h"
#include "RunTimeErrors.h"
#include "Results.Assembly.h"

namespace veltra {

TResultModel::~TResultModel() {
  for (TBaseResult* r : fResults) {
    if (!r) continue;
    try {
      Free(r);
    } catch (...) {
    }
  }
}

bool TResultModel::ReadObjects(TUntypedDataIO& untyped) {
  TObjectArray read;
  const bool ok = TUntypedDataIO::TryReadObjectsByClass(untyped, FindResultClass, true, read);
  // The lookup answers result classes only; what was read before a failure goes with the model.
  // Two results of one name, or one without, from an older release: the by-name commands would reach
  // only the first, so a later one is read under the nearest free name, named.
  std::vector<TBaseResult*> results;
  std::vector<std::string> stored;
  for (TObject* o : read)
    if (o) {
      results.push_back(static_cast<TBaseResult*>(o));
      stored.push_back(results.back()->Name());
    }
  TObjectNameRepair names;
  for (const TBaseResult* r : fResults)
    if (r) names.Take(r->Name());
  const std::vector<std::string> given =
      RepairReadNames(untyped, names, std::vector<const TObject*>(results.begin(), results.end()), stored,
                      [](std::size_t) { return "Result"; });
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (given[i] != stored[i]) results[i]->SetStoredName(given[i]);
    AddResult(results[i]);
  }
  return ok;
}

bool TResultModel::WriteObjects(TUntypedDataIO& untyped) {
  return TUntypedDataIO::TryLoadObjectsByClass(untyped, GetBasicModelObjects(), true, nullptr);
}

TObjectArray TResultModel::GetBasicModelObjects() { return TObjectArray(fResults.begin(), fResults.end()); }

bool TResultModel::DestroyAllObjects(std::string& error) {
  TObjectArray objects = GetBasicModelObjects();
  fResults.clear();
  return FreeObjectArray(objects, error);
}

void TResultModel::Plot() {
  TBaseResult::PlotResults(fResults, true);
  TBaseResult::PlotResultPaletts(fResults, true);
}

TBoundingBox TResultModel::CalculateBoundingBox() {
  TBoundingBox box;
  box.Min = box.Max = box.Delta = NaNVector;
  for (TBaseResult* r : fResults)
    if (r && r->Active()) box = UniteBoundingBoxes(box, r->CalculateBoundingBox(true));
  return box;
}

bool TResultModel::AddResult(TBaseResult* result) {
  if (!result) return false;
  // A result made or taken from another file under a name the model holds already keeps its data
  // under the nearest free name: the by-name commands reach only the first of a name.
  const TNameTaken taken = [this](const std::string& n) { return FindResult(n); };
  if (std::string name = RepairedObjectName(result->Name(), "Result", taken); name != result->Name()) {
    result->SetNameRule({});
    result->SetName(name);
  }
  fResults.push_back(result);
  // The by-name commands reach the first result of a name: a second one of it would be lost to them.
  result->SetNameRule([this](const TBaseResult& renamed, const std::string& name) {
    for (const TBaseResult* other : fResults)
      if (other && other != &renamed && other->Name() == name)
        return "Another result is named \"" + name + "\" already.";
    return std::string();
  });
  return true;
}

TResultArray TResultModel::ReleaseResults() {
  for (TBaseResult* r : fResults)
    if (r) r->SetNameRule({});
  return std::exchange(fResults, TResultArray{});
}

bool TResultModel::FindResult(const std::string& name, TBaseResult*& result) const {
  for (TBaseResult* r : fResults)
    if (r && r->Name() == name) {
      result = r;
      return true;
    }
  result = nullptr;
  return false;
}

bool TResultModel::FindResult(const std::string& name) const {
  TBaseResult* r = nullptr;
  return FindResult(name, r);
}

bool TResultModel::ResultNameExists(const std::string& name) const {
  if (name.empty()) return false;
  for (TBaseResult* r : fResults)
    if (r && r->Name().rfind(name, 0) == 0) return true;
  return false;
}

bool TResultModel::DeleteResult(const std::string& name) {
  for (auto it = fResults.begin(); it != fResults.end(); ++it)
    if (*it && (*it)->Name() == name) {
      TBaseResult* r = *it;
      fResults.erase(it);
      Free(r);
      return true;
    }
  return false;
}

int TResultModel::ActiveResultCount() const {
  int n = 0;
  for (TBaseResult* r : fResults)
    if (r && r->Active()) ++n;
  return n;
}

int TResultModel::GetResultsInfo(TResultInfoArray& info) const {
  info.assign(fResults.size(), TResultInfo{});
  for (std::size_t i = 0; i < fResults.size(); ++i)
    if (fResults[i]) fResults[i]->GetInfo(info[i]);
  return int(info.size());
}

bool TResultModel::ActivateResult(const std::string& name, const std::string& label, const std::string& style,
                                  TResultBoundaryStyle boundaryStyle) {
  TBaseResult* result = nullptr;
  if (!FindResult(name, result)) return false;
  try {
    result->SetResultLabel(label);
  } catch (const EConvertError&) {
    return false;
  }
  if (result->ResultLabel() != label) return false;
  result->SetPStyle(style);
  result->SetBoundaryStyle(boundaryStyle);
  for (TBaseResult* r : fResults)
    if (r) r->SetActive(r == result);
  return true;
}

void TResultModel::MakeActiveOneResult() {
  fActives.resize(fResults.size(), false);
  if (fResults.empty()) return;
  const int active = ActiveResultCount();
  if (active == 0) {
    fActives.assign(fResults.size(), false);
    fResults[0]->SetActive(true);
    fActives[0] = true;
    return;
  }
  if (active == 1) {
    for (std::size_t i = 0; i < fResults.size(); ++i) fActives[i] = fResults[i]->Active();
    return;
  }
  // A result switched on since the last call wins; when every active one was active before, the
  // first of them stays, so that one result is always left active.
  bool anyNew = false;
  for (std::size_t i = 0; i < fResults.size(); ++i)
    if (fResults[i]->Active() && !fActives[i]) anyNew = true;
  bool kept = false;
  for (std::size_t i = 0; i < fResults.size(); ++i) {
    TBaseResult* r = fResults[i];
    if (!r->Active()) continue;
    if (kept || (anyNew && fActives[i])) {
      r->SetActive(false);
      fActives[i] = false;
    } else {
      fActives[i] = true;
      kept = true;
    }
  }
}

void RegisterResultModelClass() {
  RegisterModelClasses();
  ClassAssembly().RegisterClass(TResultModel::StaticClass());
}

VELTRA_BEGIN_CLASS(TResultModel)
VELTRA_END_CLASS

}  // namespace veltra
