#pragma once
// The property editor that edits a compound property's object in an editor window, and the
// start-up registration of the windows layer's editors.
//
// Edit reads the property's object from the instance, runs the window on it and, when the user
// applies, writes the window's result to the property of the instance and of every other edited
// object. Owners' setters copy what they are given, so a result object that differs from the one
// read (an editor may make a new one) is freed after the write-back, and so is an object the
// getter made for this one read (TPropInfo::CallerFrees).

#include <functional>
#include <string>
#include <vector>

#include "Platform.Forms.h"
#include "PropertyEditor.h"

namespace veltra {

class TFEditor;

// Makes the editor window (the window "class" of an editor).
using TEditorFormClass = std::function<TFEditor*(TFormOwner owner)>;

class TPropertyEditorUI : public TWrapperEditor {
  VELTRA_CLASS(TPropertyEditorUI, TWrapperEditor)
 public:
  // Empty here: an editor without a window edits nothing.
  virtual TEditorFormClass EditorFormClass() const { return {}; }
  // The property name in words: "LocalSystem" gives "Local System".
  virtual std::string EditorCaption() const;

  bool Edit(const TObjectArray& objects) override;
};

// The editors of the windows layer, in registration order: editor class name and the name of the
// type it is registered for.
struct TUIEditorEntry {
  const char* EditorClass;
  const char* TypeName;
};
const std::vector<TUIEditorEntry>& UIEditorTable();

// Editor units make their editor classes known through AddUIEditorClass; RegisterUIEditors does so
// for this layer's own editors first.
void AddUIEditorClass(TClass editorClass);
// Registers the entries of the table whose editor class and type are known, in table order (the
// registry keeps the first registration of a type name). Each program's main calls it once.
void RegisterUIEditors();

}  // namespace veltra
