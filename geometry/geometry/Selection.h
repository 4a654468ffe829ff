#pragma once
// A selection of objects in a list as a Boolean mask (one flag per object, in the list's order),
// and the small operations that the selection features are built from: counting, comparing and
// filling masks, building them by class name, class or name, reading and writing the published
// "Selected" flag of any object, and picking out the selected objects.
//
// A mask belongs to one object array. Routines that take both walk the object array; a flag the
// mask lacks counts as false (and is not written), so a short mask never reads past its end.
// The number of objects whose "Selected" is true is GetSelectedObjectCount of the class utilities.

#include <functional>
#include <string>
#include <utility>

#include "BaseTypes.h"
#include "ClassUtils.h"
#include "Reflection.h"

namespace veltra {

enum class TSelectionType { stNone, stAll, stByType, stByClass, stByName, stUser, stPick };
VELTRA_ENUM_INFO(TSelectionType, stNone, stAll, stByType, stByClass, stByName, stUser, stPick);

enum class TSelectionMode { smNone, smFromAll, smAdd, smReselect, smUnselect, smInvert };
VELTRA_ENUM_INFO(TSelectionMode, smNone, smFromAll, smAdd, smReselect, smUnselect, smInvert);

// Captions in ordinal order.
const TStringArray& SelectionTypeCaptions();
const TStringArray& SelectionModeCaptions();

// A selection rule; its applier lives with the models.
struct TSelection {
  TSelectionType Typ = TSelectionType::stNone;
  TSelectionMode Mode = TSelectionMode::smNone;
  std::string Value;        // the text of a by-type or by-name rule
  TClass aClass = nullptr;  // the class of a by-class rule
};

// Shows or hides an object.
using TVisualizeProcedure = std::function<void(TObject* theobject, bool visualize)>;
// Starts picking of one kind of object in the view; selectvalue is what a pick sets Selected to.
using TBeginPickMethod = std::function<bool(bool selectvalue)>;

// The selection dialogs belong to the windows layer, which installs them at start-up; lower layers
// reach them only through this table. Until then the headless default cancels every dialog.
struct TSelectionHooks {
  // Applies a selection rule to objects and a mask; a rule that asks for a choice by hand shows the
  // object list. False when the user cancels.
  std::function<bool(const TObjectArray& objects, const TSelection& selection, TBoolArray& mask, int& newlySelected,
                     int& unselected, const TVisualizeProcedure& visualize, const TBeginPickMethod& pickproc)>
      ApplySelection;
  // Lets the user choose a rule and applies it to the objects' "Selected" flags; the number of
  // objects selected afterwards, -1 when cancelled or when the rule only started picking.
  std::function<int(const TObjectArray& objects, int& done, int& undone, const TVisualizeProcedure& visualize,
                    const TBeginPickMethod& pickproc)>
      SelectObjectsWithManager;
};

// The hooks in force; never empty: missing members fall back to the headless default.
const TSelectionHooks& SelectionHooks();
// Installs hooks (members left empty take the headless default); returns the ones they replace.
TSelectionHooks InstallSelectionHooks(TSelectionHooks hooks);
TSelectionHooks HeadlessSelectionHooks();

// Installs hooks for the lifetime of a scope and puts the previous ones back afterwards.
class TScopedSelectionHooks {
 public:
  explicit TScopedSelectionHooks(TSelectionHooks hooks) : fPrevious(InstallSelectionHooks(std::move(hooks))) {}
  ~TScopedSelectionHooks() { InstallSelectionHooks(std::move(fPrevious)); }
  TScopedSelectionHooks(const TScopedSelectionHooks&) = delete;
  TScopedSelectionHooks& operator=(const TScopedSelectionHooks&) = delete;

 private:
  TSelectionHooks fPrevious;
};

// Through the installed hooks. newlySelected and unselected (done and undone) start at 0.
bool ApplySelection(const TObjectArray& objects, const TSelection& selection, TBoolArray& mask, int& newlySelected,
                    int& unselected, const TVisualizeProcedure& visualize, const TBeginPickMethod& pickproc);
int SelectObjectsWithManager(const TObjectArray& objects, int& done, int& undone, const TVisualizeProcedure& visualize,
                             const TBeginPickMethod& pickproc);

// An object that carries only a name, so that plain name lists pass through the same routines.
class TNamedObject : public TPersistent {
  VELTRA_CLASS(TNamedObject, TPersistent)
 public:
  virtual void Create(const std::string& Name);
  const std::string& Name() const { return fName; }
  void SetName(const std::string& value) { fName = value; }

 protected:
  std::string fName;
};

int GetSelectionCount(const TBoolArray& Mask);
// Over the length of First: Selected counts the flags true only in Second, Unselected those true
// only in First.
void CompareSelections(const TBoolArray& First, const TBoolArray& Second, int& Selected, int& Unselected);
// A non-empty mask is kept and its true flags counted; an empty one gets Count false flags and 0.
int InitSelection(TBoolArray& Mask, int Count);
// Every flag := Value; the length when Value is true, else 0.
int FillSelection(bool Value, TBoolArray& Mask);
int GetMaskedObjects(const TObjectArray& Objects, const TBoolArray& Mask, TObjectArray& Selected);

// The builders give the mask the length of the object array and return the number of true flags.
// By type: the class name equals Text, or else its caption does (case-sensitive); nil never.
int SelectByType(const TObjectArray& Objects, const std::string& Text, TBoolArray& Mask);
// Instances of AClass or of a descendant; nil never.
int SelectByClass(const TObjectArray& Objects, TClass AClass, TBoolArray& Mask);
// Text occurs in the display name (case-sensitive); the empty text marks nothing.
int SelectByName(const TObjectArray& Objects, const std::string& Text, TBoolArray& Mask);

// One new TNamedObject per name, owned by the caller; returns the count.
int CreateNamedObjects(const TStringArray& Names, TObjectArray& Objects);

// Each flag := the object's published Boolean "Selected" (false for nil and objects without it);
// returns the number of true flags.
int GetSelectedFlags(const TObjectArray& Objects, TBoolArray& Mask);
// Writes each flag into "Selected" (objects without it are skipped); returns how many were set
// to true.
int SetSelectedFlags(const TBoolArray& Mask, const TObjectArray& Objects);
// Empties Selected, then the selected objects in order; returns their number.
int CollectSelectedObjects(const TObjectArray& Objects, TObjectArray& Selected);

}  // namespace veltra
