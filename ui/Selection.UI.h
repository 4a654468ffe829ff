#pragma once
// Applying a selection rule with the windows: the rule's "User Selection" opens the object list,
// and the two wrappers let the user choose the rule in the selection manager first. The lower
// layers reach these through the selection hooks, which InstallSelectionDialogs fills.
//
// The names live in namespace ui because the hook forwarders of the selection module carry the
// same names and arguments.

#include "Selection.h"

namespace veltra::ui {

// The steps of the rule on the mask (an unassigned mask starts all False); nSelected and
// nUnselected count the flags that turned on and off. False when the user cancels, for a pick rule
// (it only starts picking) and for a mask shorter than the object array, with the mask untouched.
bool ApplySelection(const TObjectArray& objects, const TSelection& selection, TBoolArray& selected,
                    int& nSelected, int& nUnselected, const TVisualizeProcedure& visualize,
                    const TBeginPickMethod& pickproc);
// The rule chosen in the "Selection" dialog applied to the objects' "Selected" flags; the number of
// objects selected afterwards, -1 (flags untouched) when cancelled or not applied.
int SelectObjectsWithManager(const TObjectArray& objects, int& done, int& undone,
                             const TVisualizeProcedure& visualize, const TBeginPickMethod& pickproc);
// The same on a mask the caller keeps; True when the rule was applied.
bool SelectMaskWithManager(const TObjectArray& objects, TBoolArray& selected, int& done, int& undone,
                           const TVisualizeProcedure& visualize, const TBeginPickMethod& pickproc);

}  // namespace veltra::ui

namespace veltra {
// Puts the dialogs above into the selection hooks; each program's main calls it at start-up.
void InstallSelectionDialogs();
}  // namespace veltra
