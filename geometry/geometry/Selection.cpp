/*
 * Boolean masks over object lists are built, compared and turned into object lists or "Selected"
 * flags here. The builders by type, by class and by flag share one walk that sizes the mask and
 * skips nil objects; the resulting mask can go on to GetMaskedObjects or SetSelectedFlags. The
 * dialog entry points do no work of their own: they zero the counters and forward to a single
 * process-wide hook table, which starts with headless defaults and is changed through
 * InstallSelectionHooks.
 */
#include "Selection.h"

#include <memory>

namespace veltra {

namespace {

const std::string SelectedProperty = "Selected";

bool Flag(const TBoolArray& mask, std::size_t i) { return i < mask.size() && mask[i]; }

// Previous flags are dropped and the mask takes the list's length. The predicate is not called for
// nil, so it may dereference its argument.
template <class Predicate>
int BuildMask(const TObjectArray& objects, TBoolArray& mask, Predicate marks) {
  mask.assign(objects.size(), false);
  int count = 0;
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i] && marks(objects[i])) {
      mask[i] = true;
      ++count;
    }
  return count;
}

}  // namespace

const TStringArray& SelectionTypeCaptions() {
  static const TStringArray captions{"None", "All", "By Type", "By Class", "By Name", "User Selection", "Pick"};
  return captions;
}

const TStringArray& SelectionModeCaptions() {
  static const TStringArray captions{"None", "From All", "Add", "Reselect", "Unselect", "Invert"};
  return captions;
}

void TNamedObject::Create(const std::string& Name) {
  inherited::Create();
  fName = Name;
}

VELTRA_BEGIN_CLASS(TNamedObject)
    .Property("Name", &TNamedObject::fName)
VELTRA_END_CLASS

int GetSelectionCount(const TBoolArray& Mask) {
  int count = 0;
  for (bool f : Mask) count += f ? 1 : 0;
  return count;
}

// With First = {1, 0, 1} and Second = {1, 1}, the second flag gives Selected = 1, and the third,
// which Second lacks, gives Unselected = 1. Flags of Second beyond the end of First are ignored.
void CompareSelections(const TBoolArray& First, const TBoolArray& Second, int& Selected, int& Unselected) {
  Selected = 0;
  Unselected = 0;
  for (std::size_t i = 0; i < First.size(); ++i) {
    const bool second = Flag(Second, i);
    if (First[i] && !second) ++Unselected;
    if (!First[i] && second) ++Selected;
  }
}

int InitSelection(TBoolArray& Mask, int Count) {
  if (!Mask.empty()) return GetSelectionCount(Mask);
  // A negative Count would become a huge length in the cast, so it is taken as 0.
  Mask.assign(Count > 0 ? std::size_t(Count) : 0, false);
  return 0;
}

// The length stays as it is, so an empty mask has to be sized first, for example by InitSelection.
int FillSelection(bool Value, TBoolArray& Mask) {
  Mask.assign(Mask.size(), Value);
  return Value ? int(Mask.size()) : 0;
}

// A nil object under a true flag is copied and counted too. Selected must not be the same array as
// Objects, because it is emptied before the walk.
int GetMaskedObjects(const TObjectArray& Objects, const TBoolArray& Mask, TObjectArray& Selected) {
  Selected.clear();
  for (std::size_t i = 0; i < Objects.size(); ++i)
    if (Flag(Mask, i)) Selected.push_back(Objects[i]);
  return int(Selected.size());
}

int SelectByType(const TObjectArray& Objects, const std::string& Text, TBoolArray& Mask) {
  return BuildMask(Objects, Mask, [&](TObject* o) {
    const std::string name = GetObjectClassName(o);
    return name == Text || ClassNameToCaption(name) == Text;
  });
}

int SelectByClass(const TObjectArray& Objects, TClass AClass, TBoolArray& Mask) {
  // A null AClass marks nothing, but the mask still gets its full length.
  return BuildMask(Objects, Mask, [&](TObject* o) { return AClass && o->InheritsFrom(AClass); });
}

int SelectByName(const TObjectArray& Objects, const std::string& Text, TBoolArray& Mask) {
  // A substring search finds the empty text everywhere; the selection by name marks nothing for it.
  if (Text.empty()) return BuildMask(Objects, Mask, [](TObject*) { return false; });
  Mask.assign(Objects.size(), false);
  int count = 0;
  for (std::size_t i = 0; i < Objects.size(); ++i)
    if (GetObjectName(Objects[i]).find(Text) != std::string::npos) {
      Mask[i] = true;
      ++count;
    }
  return count;
}

int CreateNamedObjects(const TStringArray& Names, TObjectArray& Objects) {
  Objects.clear();
  // With the room reserved, push_back does not reallocate, so it cannot throw after release() has
  // given up the pointer.
  Objects.reserve(Names.size());
  for (const std::string& name : Names) {
    // The smart pointer frees the object if Create throws.
    std::unique_ptr<TNamedObject> o(new TNamedObject());
    o->Create(name);
    Objects.push_back(o.release());
  }
  return int(Objects.size());
}

int GetSelectedFlags(const TObjectArray& Objects, TBoolArray& Mask) {
  return BuildMask(Objects, Mask, [](TObject* o) {
    bool selected = false;
    return TryGetBoolProperty(SelectedProperty, o, selected) && selected;
  });
}

int SetSelectedFlags(const TBoolArray& Mask, const TObjectArray& Objects) {
  int count = 0;
  // False flags are written as well, which deselects; objects beyond the end of the mask keep
  // their current state.
  for (std::size_t i = 0; i < Objects.size() && i < Mask.size(); ++i)
    if (Objects[i] && TrySetBoolProperty(SelectedProperty, Objects[i], Mask[i]) && Mask[i]) ++count;
  return count;
}

int CollectSelectedObjects(const TObjectArray& Objects, TObjectArray& Selected) {
  Selected.clear();
  if (GetSelectedObjectCount(Objects) == 0) return 0;
  for (TObject* o : Objects) {
    bool selected = false;
    if (TryGetBoolProperty(SelectedProperty, o, selected) && selected) Selected.push_back(o);
  }
  return int(Selected.size());
}

// ---------------------------------------------------------------------------------------------
// The selection dialogs

namespace {

// Being a local static, the table is built on first use, so hooks can be installed from other
// static initializers whatever their order.
TSelectionHooks& CurrentSelectionHooks() {
  static TSelectionHooks hooks = HeadlessSelectionHooks();
  return hooks;
}

}  // namespace

TSelectionHooks HeadlessSelectionHooks() {
  TSelectionHooks h;
  h.ApplySelection = [](const TObjectArray&, const TSelection&, TBoolArray&, int&, int&, const TVisualizeProcedure&,
                        const TBeginPickMethod&) { return false; };
  h.SelectObjectsWithManager = [](const TObjectArray&, int&, int&, const TVisualizeProcedure&,
                                  const TBeginPickMethod&) { return -1; };
  return h;
}

const TSelectionHooks& SelectionHooks() { return CurrentSelectionHooks(); }

TSelectionHooks InstallSelectionHooks(TSelectionHooks hooks) {
  TSelectionHooks defaults = HeadlessSelectionHooks();
  // Calling an empty std::function throws, so the gaps are filled here and the forwarding
  // functions need no test.
  if (!hooks.ApplySelection) hooks.ApplySelection = defaults.ApplySelection;
  if (!hooks.SelectObjectsWithManager) hooks.SelectObjectsWithManager = defaults.SelectObjectsWithManager;
  return std::exchange(CurrentSelectionHooks(), std::move(hooks));
}

bool ApplySelection(const TObjectArray& objects, const TSelection& selection, TBoolArray& mask, int& newlySelected,
                    int& unselected, const TVisualizeProcedure& visualize, const TBeginPickMethod& pickproc) {
  // The headless hook leaves the counters alone, so a cancelled call still reports 0.
  newlySelected = 0;
  unselected = 0;
  return SelectionHooks().ApplySelection(objects, selection, mask, newlySelected, unselected, visualize, pickproc);
}

int SelectObjectsWithManager(const TObjectArray& objects, int& done, int& undone, const TVisualizeProcedure& visualize,
                             const TBeginPickMethod& pickproc) {
  done = 0;
  undone = 0;
  return SelectionHooks().SelectObjectsWithManager(objects, done, undone, visualize, pickproc);
}

}  // namespace veltra
