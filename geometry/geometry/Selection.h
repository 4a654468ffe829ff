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
