/*
 * Turns the state of a changed problem and the user's answer into one decision, go on or stay.
 * When Yes leads to a save that fails, the refusal text kept by the problem becomes the message,
 * or a general sentence if that text is empty.
 */
#include "Veltray.UnsavedWork.h"

#include <string>

#include "BVP.Problem.h"
#include "Veltra.Prompts.h"

namespace veltra {

bool QuerySaveChanges(TPhysicalProblem* problem) {
  if (!problem || !problem->Changed()) return true;
  switch (Prompts().MessageBox("Confirm", "Save changes to problem \"" + problem->Name() + "\"?",
                               TPromptIcon::piQuestion, TPromptButtons::pbYesNoCancel)) {
    case TPromptAnswer::paYes:
      if (!problem->SaveAll()) {
        ReportFailedSave(*problem);
        return false;
      }
      return true;
    case TPromptAnswer::paNo:
      return true;
    // Cancel ends here, like anything that is neither Yes nor No, so the problem is kept.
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
