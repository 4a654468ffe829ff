#pragma once
// Whether the current problem changed since it was last saved or loaded. The tracker learns it
// from the same form notifications every window receives: a change of the problem's own
// properties (its description, options, plot flags, working space) or of its geometry,
// boundary, measuring, material or result model marks the problem changed; a new or opened
// problem starts unchanged. Loading a model and selecting objects change nothing on disk and do
// not count. The main window clears the mark after a save or an open that succeeded, and asks
// before it replaces or ends a changed problem. A save the problem makes of itself (a rename in
// its options) clears the mark too: the tracker notes the problem's own saves at each change, and
// a change noted before the last of them is on disk.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "Veltra.Messages.h"

namespace veltra {

class TPhysicalProblem;

class TUnsavedWorkTracker : public TMessageTarget {
 public:
  // ownSaves counts the saves the current problem made of itself; none without it.
  explicit TUnsavedWorkTracker(std::function<std::uint64_t()> ownSaves = {}) : fOwnSaves(std::move(ownSaves)) {}
  void Dispatch(TMessage& Message) override;

  bool Changed() const;
  // After a save or a load of the whole problem.
  void Clear() { fChanged = false; }

 private:
  std::uint64_t OwnSaves() const { return fOwnSaves ? fOwnSaves() : 0; }

  std::function<std::uint64_t()> fOwnSaves;
  bool fChanged = false;
  std::uint64_t fOwnSavesAtChange = 0;
};

// True when the notification tells of a change that a save would write.
bool IsProblemChangeNotification(Cardinal message);

// Asks "Save changes to problem ...?" before a changed problem is replaced or ended. Yes saves
// (a failed save keeps the problem and is told: the answer is then False), No goes on without
// saving, Cancel keeps everything. True when the caller may go on; at once True for no problem or
// no change.
bool QuerySaveChanges(TUnsavedWorkTracker& tracker, TPhysicalProblem* problem);

// Why the last whole save of the problem failed: the file and the reason, as the information log
// (which may be hidden) has them, and that the changes stay marked unsaved.
std::string FailedSaveText(const TPhysicalProblem& problem);
// Tells that in an error box.
void ReportFailedSave(const TPhysicalProblem& problem);

}  // namespace veltra
