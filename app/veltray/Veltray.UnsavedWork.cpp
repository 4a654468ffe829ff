#include "Veltray.UnsavedWork.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "BVP.Problem.h"
#include "Veltra.Prompts.h"

namespace veltra {

bool IsProblemChangeNotification(Cardinal message) {
  // The destroyed notifications come with a model going as its problem ends, not with an edit.
  static constexpr Cardinal changes[] = {WM_OPTIONSCHANGED,
                                         WM_GEOMETRYADDED,    WM_GEOMETRYCHANGED,       WM_GEOMETRYDELETED,
                                         WM_BOUNDARYADDED,    WM_BOUNDARYOBJECTCHANGED, WM_BOUNDARYOBJECTDELETED,
                                         WM_MEASURINGCHANGED, WM_MATERIALCHANGED,       WM_RESULTCHANGED};
  return std::find(std::begin(changes), std::end(changes), message) != std::end(changes);
}

void TUnsavedWorkTracker::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_NEWPROBLEM)
    fChanged = false;
  else if (IsProblemChangeNotification(Message.Msg)) {
    fChanged = true;
    fOwnSavesAtChange = OwnSaves();
  }
}

bool TUnsavedWorkTracker::Changed() const { return fChanged && OwnSaves() == fOwnSavesAtChange; }

bool QuerySaveChanges(TUnsavedWorkTracker& tracker, TPhysicalProblem* problem) {
  if (!problem || !tracker.Changed()) return true;
  switch (Prompts().MessageBox("Confirm", "Save changes to problem \"" + problem->Name() + "\"?",
                               TPromptIcon::piQuestion, TPromptButtons::pbYesNoCancel)) {
    case TPromptAnswer::paYes:
      if (!problem->SaveAll()) {
        ReportFailedSave(*problem);
        return false;
      }
      tracker.Clear();
      return true;
    case TPromptAnswer::paNo:
      return true;
    default:
      return false;
  }
}

std::string FailedSaveText(const TPhysicalProblem& problem) {
  const std::string reason = problem.SaveRefusal().empty() ? "Could not save problem \"" + problem.Name() + "\"."
                                                           : problem.SaveRefusal();
  return reason + "\r" + "The changes are still unsaved.";
}

void ReportFailedSave(const TPhysicalProblem& problem) { Prompts().ShowError(FailedSaveText(problem)); }

}  // namespace veltra
