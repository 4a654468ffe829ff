/*
 * Maps a set of type kinds to nine check boxes and back through the table in TypeKindGroups. The
 * table and CheckBoxes share one index, so the table's order is also the order of the boxes on the
 * screen. A new group needs the size 9 raised in the table and in the array of boxes.
 */
#include "UnitFTypeKindEditor.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace veltra {

const std::array<TTypeKindGroup, 9>& TypeKindGroups() {
  static const std::array<TTypeKindGroup, 9> groups{{
      {"CheckBoxChar", "Char", {tkChar, tkWChar}},
      {"CheckBoxString", "String", {tkString, tkLString, tkWString, tkUString}},
      {"CheckBoxInt", "Integer", {tkInteger, tkInt64}},
      {"CheckBoxFloat", "Float", {tkFloat}},
      {"CheckBoxEnum", "Enumeration", {tkEnumeration}},
      {"CheckBoxSet", "Set", {tkSet}},
      {"CheckBoxRecord", "Record", {tkRecord}},
      {"CheckBoxArray", "Array", {tkArray, tkDynArray}},
      {"CheckBoxClass", "Class", {tkClass}},
  }};
  return groups;
}

TFTypeKindEditor::TFTypeKindEditor(TFormOwner owner) : TFEditor(owner) {
  setObjectName("FTypeKindEditor");
  setWindowTitle("Property Kinds");
  GroupBoxKinds = new QGroupBox("Type Kinds", ClientPanel);
  GroupBoxKinds->setObjectName("GroupBoxKinds");
  auto* boxes = new QVBoxLayout(GroupBoxKinds);
  for (std::size_t i = 0; i < CheckBoxes.size(); ++i) {
    CheckBoxes[i] = new QCheckBox(TypeKindGroups()[i].Caption, GroupBoxKinds);
    CheckBoxes[i]->setObjectName(TypeKindGroups()[i].Name);
    boxes->addWidget(CheckBoxes[i]);
  }
  auto* layout = new QVBoxLayout(ClientPanel);
  layout->addWidget(GroupBoxKinds);
}

// A box is checked when the set holds at least one kind of its group: a set with just tkInt64
// checks "Integer". Without a value object the set is empty and all boxes are cleared.
void TFTypeKindEditor::ShowObjectValue() {
  auto* value = dynamic_cast<TTypeKindClass*>(fObject);
  const TTypeKindSet kinds = value ? value->Kinds() : TTypeKindSet{};
  for (std::size_t i = 0; i < CheckBoxes.size(); ++i)
    CheckBoxes[i]->setChecked(!(kinds * TypeKindGroups()[i].Kinds).Empty());
}

bool TFTypeKindEditor::SetObjectValue() {
  auto* value = dynamic_cast<TTypeKindClass*>(fObject);
  if (!value) return false;
  // The set is rebuilt from whole groups: a checked "Integer" stores both tkInteger and tkInt64,
  // even if one of them was absent before. Kinds that belong to no group are not carried over.
  TTypeKindSet kinds;
  for (std::size_t i = 0; i < CheckBoxes.size(); ++i)
    if (CheckBoxes[i]->isChecked()) kinds = kinds + TypeKindGroups()[i].Kinds;
  value->SetKinds(kinds);
  return true;
}

}  // namespace veltra
