/*
 * Turns a selection rule into a mask of flags over an object array and combines it with the flags
 * that were on before. The rule comes from the caller or from the selection manager, which
 * ChooseRule runs. ApplySelection then finds the objects the rule names, asking the user when the
 * choice is made by hand, and the rule's Mode decides how that set meets the old mask. The work is
 * done on copies and stored at the end, so a choice cancelled halfway leaves no partial result.
 */
#include "Selection.UI.h"

#include <memory>

#include "ClassUtils.h"
#include "UnitObjectManager.h"
#include "UnitSelectionManager.h"
#include "UnitVisualObjectManager.h"

namespace veltra::ui {
namespace {

// The object list of "User Selection": the working mask preselected, multiple selection. False
// when cancelled.
bool ChooseByHand(const TObjectArray& objects, const TVisualizeProcedure& visualize, TBoolArray& working) {
  std::unique_ptr<TFObjectManager> form;
  if (visualize) {
    auto* visual = CreateForm<TFVisualObjectManager>(TFormOwner::Application());
    visual->VisualizeProcedure = visualize;
    form.reset(visual);
  } else {
    form.reset(CreateForm<TFObjectManager>(TFormOwner::Application()));
  }
  form->SetObjects(objects);
  form->SetSelection(working);
  if (!form->Execute("Select Objects", true)) return false;
  form->GetSelected(working);
  return true;
}

// The three lists the manager offers for the objects.
void ManagerLists(const TObjectArray& objects, TStringArray& types, TStringArray& names, TClassArray& classes) {
  GetObjectClassNames(objects, types, true);
  GetObjectNames(objects, names);
  GetObjectsClassHierarchy(objects, classes);
}

// Runs the "Selection" dialog; False when cancelled.
bool ChooseRule(const TObjectArray& objects, TSelection& rule) {
  TStringArray types, names;
  TClassArray classes;
  ManagerLists(objects, types, names, classes);
  std::unique_ptr<TFSelectionManager> form(CreateForm<TFSelectionManager>(TFormOwner::None()));
  if (!form->Execute("Selection", types, names, classes)) return false;
  // Read only after the dialog is accepted, so cancelling leaves the caller's rule alone.
  rule = form->GetSelection();
  return true;
}

}  // namespace

bool ApplySelection(const TObjectArray& objects, const TSelection& selection, TBoolArray& selected,
                    int& nSelected, int& nUnselected, const TVisualizeProcedure& visualize,
                    const TBeginPickMethod& pickproc) {
  nSelected = 0;
  nUnselected = 0;
  const std::size_t n = objects.size();
  if (selected.empty() && n > 0) selected.assign(n, false);
  // The combinations of a shorter mask would come out empty: refuse it and keep the mask.
  if (selected.size() < n) return false;
  const TBoolArray old = selected;
  // Starting from the old flags lets the list chosen by hand open with the current selection
  // marked.
  TBoolArray working = old;
  switch (selection.Typ) {
    case TSelectionType::stNone:
      working.assign(n, false);
      break;
    case TSelectionType::stAll:
      working.assign(n, true);
      break;
    case TSelectionType::stByType:
      SelectByType(objects, selection.Value, working);
      break;
    case TSelectionType::stByClass:
      if (selection.aClass) SelectByClass(objects, selection.aClass, working);
      break;
    case TSelectionType::stByName:
      SelectByName(objects, selection.Value, working);
      break;
    case TSelectionType::stUser:
      if (!ChooseByHand(objects, visualize, working)) return false;
      break;
    case TSelectionType::stPick:
      // The argument is False for smUnselect and True for the other modes. The False returned next
      // tells the caller that there is no mask to store.
      if (pickproc) pickproc(selection.Mode != TSelectionMode::smUnselect);
      return false;
  }
  // The mask may be longer than the object array, while the None and All rules size theirs to n;
  // the padding keeps the index below in range.
  working.resize(old.size(), false);
  TBoolArray result(old.size());
  // With old flags 1100 and working flags 1010, smFromAll gives 1010, smAdd 1110, smReselect 1000,
  // smUnselect 0100 and smInvert 0101. smInvert turns the rule's own set round and does not look
  // at the old flags.
  for (std::size_t i = 0; i < old.size(); ++i) {
    switch (selection.Mode) {
      case TSelectionMode::smNone: result[i] = false; break;
      case TSelectionMode::smFromAll: result[i] = working[i]; break;
      case TSelectionMode::smAdd: result[i] = old[i] || working[i]; break;
      case TSelectionMode::smReselect: result[i] = old[i] && working[i]; break;
      case TSelectionMode::smUnselect: result[i] = old[i] && !working[i]; break;
      case TSelectionMode::smInvert: result[i] = !working[i]; break;
    }
  }
  // Counted before the move below, which takes the contents of result.
  CompareSelections(old, result, nSelected, nUnselected);
  selected = std::move(result);
  return true;
}

int SelectObjectsWithManager(const TObjectArray& objects, int& done, int& undone,
                             const TVisualizeProcedure& visualize, const TBeginPickMethod& pickproc) {
  done = 0;
  undone = 0;
  TSelection rule;
  if (!ChooseRule(objects, rule)) return -1;
  TBoolArray mask;
  GetSelectedFlags(objects, mask);
  // The ui:: prefix settles which function is meant: an unqualified call could also find the
  // forwarder of the same name through its argument types.
  if (!ui::ApplySelection(objects, rule, mask, done, undone, visualize, pickproc)) return -1;
  SetSelectedFlags(mask, objects);
  return GetSelectionCount(mask);
}

bool SelectMaskWithManager(const TObjectArray& objects, TBoolArray& selected, int& done, int& undone,
                           const TVisualizeProcedure& visualize, const TBeginPickMethod& pickproc) {
  done = 0;
  undone = 0;
  TSelection rule;
  if (!ChooseRule(objects, rule)) return false;
  return ui::ApplySelection(objects, rule, selected, done, undone, visualize, pickproc);
}

}  // namespace veltra::ui

namespace veltra {

void InstallSelectionDialogs() {
  TSelectionHooks hooks;
  hooks.ApplySelection = ui::ApplySelection;
  hooks.SelectObjectsWithManager = ui::SelectObjectsWithManager;
  InstallSelectionHooks(std::move(hooks));
}

}  // namespace veltra
