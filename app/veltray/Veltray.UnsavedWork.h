#pragma once
// The question before a changed problem is replaced or ended. Whether it changed is the problem's
// own judgement (TPhysicalProblem::Changed): what a save would write against what its files hold.

#include <string>

namespace veltra {

class TPhysicalProblem;

// Asks "Save changes to problem ...?" before a changed problem is replaced or ended. Yes saves
// (a failed save keeps the problem and is told: the answer is then False), No goes on without
// saving, Cancel keeps everything. True when the caller may go on; at once True for no problem or
// no change.
bool QuerySaveChanges(TPhysicalProblem* problem);

// Why the last whole save of the problem failed: the file and the reason, as the information log
// (which may be hidden) has them, and that the changes stay marked unsaved.
std::string FailedSaveText(const TPhysicalProblem& problem);
// Tells that in an error box.
void ReportFailedSave(const TPhysicalProblem& problem);

}  // namespace veltra
