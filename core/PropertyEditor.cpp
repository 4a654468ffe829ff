/*
 * Shows and changes one property of an object as text, and finds the editor class that serves a
 * property's type. An editor comes about in two phases, a bare object and then Create with the
 * type information, which may refuse the type; the instance and property name must be set before
 * its text means anything. Reads look the property up by name each time, so an editor can be moved
 * to another instance. The registry is a single vector shared by the whole program and searched
 * from the front.
 */
#include "PropertyEditor.h"

#include <memory>

#include "ClassUtils.h"

namespace veltra {

VELTRA_BEGIN_CLASS(TPropertyWrapper)
    .Property("StringValue", [](TPropertyWrapper& w) { return w.GetStringValue(); },
              [](TPropertyWrapper& w, const std::string& s) { w.SetStringValue(s); })
VELTRA_END_CLASS

std::string TPropertyWrapper::GetStringValue() const { throw EAbstractError(); }
void TPropertyWrapper::SetStringValue(const std::string&) { throw EAbstractError(); }

VELTRA_BEGIN_CLASS(TPropertyEditor)
    .Property("Instance", &TPropertyEditor::Instance,
              [](TPropertyEditor& e, TObject* o) { e.SetInstance(o); })
    .Property("PropertyName", &TPropertyEditor::PropertyName,
              [](TPropertyEditor& e, const std::string& s) { e.SetPropertyName(s); })
    .Property("StringValue", [](TPropertyEditor& e) { return e.GetStringValue(); },
              [](TPropertyEditor& e, const std::string& s) { e.SetStringValue(s); })
    .Property("CanBeEditedByTyping", [](TPropertyEditor& e) { return e.CanBeEditedByTyping(); })
    .Property("LastError", &TPropertyEditor::LastError)
VELTRA_END_CLASS

bool TPropertyEditor::Create(PTypeInfo Info) {
  // Only the pointer is kept, so the type information must outlive the editor.
  fInfo = Info;
  fData = GetTypeData(Info);
  return true;
}

// Without an instance, or for an unknown name, the result is a default TValue; a write-only
// property raises EPropertyError.
TValue TPropertyEditor::GetValue() const {
  PPropInfo p = GetPropInfo(fInstance, fPropertyName);
  return p ? GetPropValue(fInstance, p) : TValue();
}

// Kind and readability are tested first because GetObjectProp raises on a write-only property or a
// value that is no object. Nothing is freed here: an object from a CallerFrees getter is left to
// the caller.
TObject* TPropertyEditor::PropertyObject() const {
  PPropInfo p = GetPropInfo(fInstance, fPropertyName);
  if (!p || !p->Readable() || p->PropType()->Kind != tkClass) return nullptr;
  return GetObjectProp(fInstance, p);
}

namespace {

// One read of an object property for its text: an object the getter made for this read
// (CallerFrees) is freed after it.
class TObjectRead {
 public:
  // An unknown, unreadable or non-class property leaves the object null and the flag false, so the
  // destructor has nothing to do.
  TObjectRead(TObject* instance, const std::string& name) {
    PPropInfo p = GetPropInfo(instance, name);
    if (!p || !p->Readable() || p->PropType()->Kind != tkClass) return;
    fObject = GetObjectProp(instance, p);
    fTemporary = p->CallerFrees;
  }
  ~TObjectRead() {
    if (fTemporary) Free(fObject);
  }
  // A copy would free the same object a second time.
  TObjectRead(const TObjectRead&) = delete;
  TObjectRead& operator=(const TObjectRead&) = delete;
  TObject* Object() const { return fObject; }

 private:
  TObject* fObject = nullptr;
  bool fTemporary = false;
};

}  // namespace

// The TObjectRead is a temporary that lives until the return value is built, so the object still
// exists while its name is read.
std::string TPropertyEditor::GetStringValue() const {
  if (fInfo && fInfo->Kind == tkClass)
    return GetObjectDisplayName(TObjectRead(fInstance, fPropertyName).Object(), true);
  return "Unnamed";
}

void TPropertyEditor::SetStringValue(const std::string&) { throw EAbstractError(); }

bool TPropertyEditor::Edit(const TObjectArray&) { throw EAbstractError(); }

VELTRA_BEGIN_CLASS(TWrapperEditor)
VELTRA_END_CLASS

bool TWrapperEditor::Create(PTypeInfo Info) {
  // This refusal makes CreateRegisteredEditor give no editor for a type that is not a class.
  if (!Info || Info->Kind != tkClass) return false;
  return TPropertyEditor::Create(Info);
}

// The order of the cases matters: without an instance there is nothing to read, a class that
// publishes StringValue shows that text, and other classes fall back to the display name.
std::string TWrapperEditor::GetStringValue() const {
  if (!fInstance) return "NONE";
  if (HasStringValueProperty(PropertyClass()))
    return GetObjectStringValue(TObjectRead(fInstance, fPropertyName).Object(), false);
  return TPropertyEditor::GetStringValue();
}

void TWrapperEditor::SetStringValue(const std::string& value) {
  std::string error;
  SetSubobjectPropertyText(fInstance, fPropertyName, value, error);
}

bool TWrapperEditor::CanBeEditedByTyping() const {
  return ClassSupportsStringValue(PropertyClass());
}

bool TWrapperEditor::IsWrapperClass() const { return HasStringValueProperty(PropertyClass()); }

// ---------------------------------------------------------------------------------------------
// Registry

namespace {

// Built on first use, so registrations made while other static objects are being set up find the
// vector ready.
TPropertyEditorRegistrations& Registrations() {
  static TPropertyEditorRegistrations registrations;
  return registrations;
}

}  // namespace

const TPropertyEditorRegistrations& PropertyEditorRegistrations() { return Registrations(); }

void ClearPropertyEditorRegistrations() { Registrations().clear(); }

void RegisterClassEditor(TPropertyEditorClass editorClass, TClass aClass) {
  // An editor class of another family must be stopped here, because CreateRegisteredEditor casts
  // to TPropertyEditor without a test of its own.
  if (!editorClass || !aClass || !editorClass->InheritsFrom(TPropertyEditor::StaticClass())) return;
  int index = -1;
  if (FindPropertyEditorRegistration(&aClass->TypeInfo, index)) return;
  Registrations().push_back({editorClass, &aClass->TypeInfo});
}

// Compares names, not addresses, so two type records with the same name find the same entry.
// Whenever the result is false, index is -1.
bool FindPropertyEditorRegistration(PTypeInfo typeInfo, int& index) {
  index = -1;
  if (!typeInfo) return false;
  const TPropertyEditorRegistrations& r = Registrations();
  for (std::size_t i = 0; i < r.size(); ++i)
    if (r[i].TypeInfo->Name == typeInfo->Name) {
      index = int(i);
      return true;
    }
  return false;
}

bool CreateRegisteredEditor(PTypeInfo typeInfo, TPropertyEditor*& editor) {
  editor = nullptr;
  int index = -1;
  if (!FindPropertyEditorRegistration(typeInfo, index)) return false;
  // The unique_ptr owns the bare editor until Create has accepted the type: on a refusal or an
  // exception it is freed and editor stays nullptr. After release() the caller owns it.
  std::unique_ptr<TObject> made(Registrations()[std::size_t(index)].EditorClass->NewBare());
  auto* e = static_cast<TPropertyEditor*>(made.get());
  if (!e || !e->Create(typeInfo)) return false;
  made.release();
  editor = e;
  return true;
}

// Null entries are skipped. A null instance is passed on too, and TWrapperEditor then shows
// "NONE".
void SetPropertyEditorsInstance(TObject* instance, const TPropertyEditors& editors) {
  for (TPropertyEditor* e : editors)
    if (e) e->SetInstance(instance);
}

}  // namespace veltra
