#pragma once
// Whether the current problem changed since it was last saved or loaded. The tracker learns it
// from the same form notifications every window receives: a change of the problem's own
// properties (its description, options, plot flags, working space) or of its geometry,
// boundary, measuring, material or result model marks the problem changed; a new or opened
// problem starts unchanged. Loading a model and selecting objects change nothing on disk and do
// not count. The main window clears the mark after a save or an open that succeeded, and asks
// before it replaces or ends a changed problem.

#include <string>

#include "Veltra.Messages.h"

namespace veltra {

class TPhysicalProblem;

class TUnsavedWorkTracker : public TMessageTarget {
 public:
  TUnsavedWorkTracker() = default;
  void Dispatch(TMessage& Message) override;

  bool Changed() const { return fChanged; }
  // After a save or a load of the whole problem.
  void Clear() { fChanged = false; }

 private:
  bool fChanged = false;
};

// True when the notification tells of a change that a save would write.
bool IsProblemChangeNotification(Cardinal message);

// Asks "Save changes to problem ...?" before a changed problem is replaced or ended. Yes saves
// (a failed save keeps the problem: the answer is then False), No goes on without saving, Cancel
// keeps everything. True when the caller may go on; at once True for no problem or no change.
bool QuerySaveChanges(TUnsavedWorkTracker& tracker, TPhysicalProblem* problem);

}  // namespace veltra
