#pragma once
// The dialog that chooses the property kinds the inspector shows, by groups of type kinds.

#include <array>

#include "ObjectInspector.h"
#include "UnitFEditor.h"

class QCheckBox;
class QGroupBox;

namespace veltra {

// The value the dialog edits.
class TTypeKindClass : public TPersistent {
 public:
  TTypeKindSet Kinds() const { return fKinds; }
  void SetKinds(const TTypeKindSet& value) { fKinds = value; }

 private:
  TTypeKindSet fKinds;
};

struct TTypeKindGroup {
  const char* Name;     // check box
  const char* Caption;
  TTypeKindSet Kinds;
};
const std::array<TTypeKindGroup, 9>& TypeKindGroups();

class TFTypeKindEditor : public TFEditor {
  Q_OBJECT
 public:
  explicit TFTypeKindEditor(TFormOwner owner = TFormOwner::Application());

  QGroupBox* GroupBoxKinds;
  std::array<QCheckBox*, 9> CheckBoxes;

  bool SetObjectValue() override;
  void ShowObjectValue() override;
};

}  // namespace veltra
