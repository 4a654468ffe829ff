#pragma once
// Property wrappers and property editors.
//
// A wrapper is a small published object that holds a compound value (a colour, a vector, a list of
// formula triples, ...) for the object inspector: its own published properties are edited one by
// one, and its StringValue gives (and, where supported, takes) the whole value as one text. The
// owner reads Changed to learn whether the user edited the value.
//
// An editor edits one property of an instance; the inspector finds the editor class for a
// property by the name of the property's type in the program-wide registry (the first
// registration of a type name wins, and a registration serves every type of that name).

#include <string>
#include <vector>

#include "BaseTypes.h"
#include "Reflection.h"

namespace veltra {

class TPropertyWrapper : public TPersistent {
  VELTRA_CLASS(TPropertyWrapper, TPersistent)
 public:
  // Clears Changed.
  void Create() override { fChanged = false; }

  bool Changed() const { return fChanged; }
  void SetChanged(bool value) { fChanged = value; }

  // Abstract here: both raise EAbstractError unless a descendant overrides them.
  virtual std::string GetStringValue() const;
  virtual void SetStringValue(const std::string& value);

 protected:
  bool fChanged = false;
};

class TPropertyEditor : public TPersistent {
  VELTRA_CLASS(TPropertyEditor, TPersistent)
 public:
  // The second phase of creation with the type information of the edited property's type;
  // False when this editor cannot edit that type (the caller then frees it: no editor results).
  virtual bool Create(PTypeInfo Info);

  TObject* Instance() const { return fInstance; }
  virtual void SetInstance(TObject* value) { fInstance = value; }
  const std::string& PropertyName() const { return fPropertyName; }
  virtual void SetPropertyName(const std::string& value) { fPropertyName = value; }
  const std::string& LastError() const { return fLastError; }
  PTypeInfo Info() const { return fInfo; }

  // The property's current value read generically from Instance (ordinals as numbers).
  virtual TValue GetValue() const;
  // For a class-typed property the display name (as caption) of the object it holds, else
  // "Unnamed".
  virtual std::string GetStringValue() const;
  // Abstract: raises EAbstractError.
  virtual void SetStringValue(const std::string& value);
  virtual bool CanBeEditedByTyping() const { return false; }
  // Runs the editor's own dialog on the objects. Abstract: raises EAbstractError.
  virtual bool Edit(const TObjectArray& objects);

 protected:
  // The object the edited property holds, nullptr when there is none.
  TObject* PropertyObject() const;

  PTypeInfo fInfo = nullptr;
  PTypeData fData = nullptr;
  TObject* fInstance = nullptr;
  std::string fPropertyName;
  std::string fLastError;
};

// The editor of object-valued properties; the form-based editors derive from it.
class TWrapperEditor : public TPropertyEditor {
  VELTRA_CLASS(TWrapperEditor, TPropertyEditor)
 public:
  // False for a type that is not a class.
  bool Create(PTypeInfo Info) override;
  std::string GetStringValue() const override;
  // Sets the property from the text through its object; failures are not reported here.
  void SetStringValue(const std::string& value) override;
  bool CanBeEditedByTyping() const override;
  // Whether the property's class publishes StringValue.
  virtual bool IsWrapperClass() const;

 protected:
  TClass PropertyClass() const { return fInfo ? fInfo->ClassType : nullptr; }
};

// A class reference of TPropertyEditor or a descendant.
using TPropertyEditorClass = TClass;

struct TPropertyEditorRegInfo {
  TPropertyEditorClass EditorClass = nullptr;
  PTypeInfo TypeInfo = nullptr;
};
using TPropertyEditorRegistrations = std::vector<TPropertyEditorRegInfo>;
using TPropertyEditors = std::vector<TPropertyEditor*>;

// The program-wide registry, empty at start.
const TPropertyEditorRegistrations& PropertyEditorRegistrations();
void ClearPropertyEditorRegistrations();

// Registers editorClass for the type of aClass unless that type name is registered already (or
// editorClass is not a property editor).
void RegisterClassEditor(TPropertyEditorClass editorClass, TClass aClass);
bool FindPropertyEditorRegistration(PTypeInfo typeInfo, int& index);
// A new editor of the registered class, made with typeInfo itself; nullptr when none.
bool CreateRegisteredEditor(PTypeInfo typeInfo, TPropertyEditor*& editor);
void SetPropertyEditorsInstance(TObject* instance, const TPropertyEditors& editors);

}  // namespace veltra
