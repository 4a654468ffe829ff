#include "ObjectInspector.h"

#include <algorithm>
#include <any>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Analytics.Wrappers.h"
#include "BaseWrappers.h"
#include "ClassUtils.h"
#include "Conversions.h"
#include "Geometry.ShapeChanges.h"
#include "Geometry.h"
#include "IO.Memory.h"
#include "NumberParsing.h"
#include "PropertyEditor.h"
#include "RunTimeErrors.h"
#include "Selection.h"
#include "TextUtils.h"
#include "TypedValueMeaning.h"
#include "UnitFDynArrayEditor.h"
#include "UnitInspector.h"

namespace veltra {
namespace {

constexpr const char* UnsupportedText = "Unsupported property type";

bool NameLess(const PPropInfo a, const PPropInfo b) {
  const std::string& x = a->Name;
  const std::string& y = b->Name;
  return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
    return std::tolower(static_cast<unsigned char>(p)) < std::tolower(static_cast<unsigned char>(q));
  });
}

bool IsSpecial(PPropInfo p) { return p->PropType()->Name == SpecialPropertyTypeName(); }

// The object a class-typed property holds; Owned when its getter made it for this read.
struct TPropertyObject {
  TObject* Object = nullptr;
  bool Owned = false;
  TPropertyObject(TObject* source, PPropInfo info) {
    if (source && info && info->Readable()) {
      Object = GetObjectProp(source, info);
      Owned = info->CallerFrees;
    }
  }
  ~TPropertyObject() {
    if (Owned) Free(Object);
  }
  TPropertyObject(const TPropertyObject&) = delete;
  TPropertyObject& operator=(const TPropertyObject&) = delete;
};

template <class... Arrays>
bool AnyLength(const std::any& a, std::size_t& n) {
  return ((std::any_cast<Arrays>(&a) ? (n = std::any_cast<Arrays>(&a)->size(), true) : false) || ...);
}

std::string DynArrayText(TObject* source, PPropInfo p) {
  const TValue v = GetPropValue(source, p);
  std::size_t n = 0;
  if (const auto* a = std::get_if<std::any>(&v))
    AnyLength<TArray, TIntArray, TInt64Array, TBoolArray, TStringArray, TVectorArray, TTenzorArray, TRGBArray,
              TStringVectorArray, TMatrix, TIntMatrix, TObjectArray, TClassArray>(*a, n);
  PTypeInfo element = p->PropType()->CompType();
  return "Length=" + std::to_string(n) + " (" + (element ? element->Name : std::string()) + ")";
}

std::string ValueText(TObject* source, PPropInfo p, TPropertyEditor* editor, const TObjectDataOptions& options) {
  PTypeInfo type = p->PropType();
  if (IsSpecial(p)) return GetStrProp(source, p);
  if (editor) return editor->GetStringValue();
  switch (type->Kind) {
    case tkEnumeration: {
      const std::string name = GetEnumName(type, GetOrdProp(source, p));
      return options.AdvancedEnumValues ? EnumNameToCaption(name) : name;
    }
    case tkFloat: {
      const std::string text = GetPropText(source, p);
      if (type->FloatWidth != fwSingle) return text;
      // A single shows the digits it holds, not the expansion of its double.
      double v = 0;
      return TryStrToFloat(text, v) ? FloatToGeneralText(v, 7, 0) : text;
    }
    case tkSet: {
      const std::string text = GetPropText(source, p);
      return options.AdvancedEnumValues ? SetTextToCaptions(text) : text;
    }
    case tkClass: {
      TPropertyObject object(source, p);
      return GetObjectStringValue(object.Object, options.AdvancedProperties);
    }
    case tkDynArray:
      return DynArrayText(source, p);
    default:
      try {
        return GetPropText(source, p);
      } catch (const std::exception&) {
        return UnsupportedText;
      }
  }
}

bool RunHook(TObject* source, const char* name) {
  TMethod m;
  if (!TryGetPublishedMethod(name, source, m)) return false;
  m.Call<void>();
  return true;
}

// The object's own editing routine "Editing" + property name, called with objects.
bool FindEditingRoutine(TObject* source, const std::string& propName, TMethod& method) {
  return TryGetPublishedMethod("Editing" + propName, source, method) &&
         (method.Is<bool, TObjectArray>() || method.Is<bool, const TObjectArray&>());
}

bool CallEditingRoutine(const TMethod& method, const TObjectArray& objects) {
  if (method.Is<bool, TObjectArray>()) return method.Call<bool, TObjectArray>(objects);
  return method.Call<bool, const TObjectArray&>(objects);
}

}  // namespace

const TObjectDataOptions& DefaultObjectDataOptions() {
  static const TObjectDataOptions options = [] {
    TObjectDataOptions o;
    o.PropertyKinds = {tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkWChar,
                       tkLString, tkWString, tkRecord, tkInt64, tkDynArray, tkUString};
    return o;
  }();
  return options;
}

bool operator==(const TObjectDataOptions& a, const TObjectDataOptions& b) {
  return a.PropertyKinds == b.PropertyKinds && a.Sort == b.Sort && a.SortType == b.SortType &&
         a.AdvancedEnumValues == b.AdvancedEnumValues && a.AdvancedProperties == b.AdvancedProperties &&
         a.SubobjectEditMode == b.SubobjectEditMode;
}

// ---- TCustomObjectData

TCustomObjectData::TCustomObjectData() : fOptions(DefaultObjectDataOptions()) {}

TCustomObjectData::~TCustomObjectData() { FreeEditors(); }

void TCustomObjectData::GetProperties(TObject* source, bool sort, const TTypeKindSet& kinds,
                                      TPropInfoArray& properties) {
  properties.clear();
  if (!source) return;
  TPropInfoArray all = GetPropList(source);
  if (sort) std::stable_sort(all.begin(), all.end(), NameLess);
  for (PPropInfo p : all)
    if (kinds.Contains(p->PropType()->Kind)) properties.push_back(p);
}

void TCustomObjectData::GetRegisteredEditors(TObject* source, const TPropInfoArray& properties,
                                             TPropertyEditors& editors) {
  editors.clear();
  for (PPropInfo p : properties) {
    TPropertyEditor* editor = nullptr;
    if (CreateRegisteredEditor(p->PropType(), editor)) {
      editor->SetInstance(source);
      editor->SetPropertyName(p->Name);
    }
    editors.push_back(editor);
  }
}

void TCustomObjectData::GetValues(TObject* source, const TPropInfoArray& properties,
                                  const TPropertyEditors& editors, const TObjectDataOptions& options,
                                  TStringArray& values) {
  values.clear();
  for (std::size_t i = 0; i < properties.size(); ++i)
    values.push_back(source ? ValueText(source, properties[i], i < editors.size() ? editors[i] : nullptr, options)
                            : std::string());
}

bool TCustomObjectData::DoReFreshSourceBeforeEditing(TObject* source) { return RunHook(source, "ReFreshBeforeEditing"); }
bool TCustomObjectData::DoHideOldInstanceBeforeEditing(TObject* source) { return RunHook(source, "HideOldInstance"); }
bool TCustomObjectData::DoReFreshSourceAfterEditing(TObject* source) { return RunHook(source, "ReFreshAfterEditing"); }

void TCustomObjectData::ClearProperties() {
  fProperties.clear();
  fValues.clear();
}

void TCustomObjectData::FreeEditors() {
  for (TPropertyEditor*& e : fEditors) Free(e);
  fEditors.clear();
}

int TCustomObjectData::GetPropertiesNumber() const { return static_cast<int>(fProperties.size()); }

std::string TCustomObjectData::GetPropertyName(int index) const {
  if (!ValidIndex(index)) return {};
  const std::string& name = fProperties[index]->Name;
  return fOptions.AdvancedProperties ? CamelCaseToWords(name) : name;
}

std::string TCustomObjectData::GetPropertyValue(int index) const {
  return ValidIndex(index) && index < static_cast<int>(fValues.size()) ? fValues[index] : std::string();
}

void TCustomObjectData::ReFreshProperties() {
  ReFreshPropertyList();
  ReFreshEditors();
  ReFreshPropertiesValues();
}

void TCustomObjectData::GetPropertyEditor(int index, TItemProp& prop) const {
  if (!ValidIndex(index)) return;
  PPropInfo p = fProperties[index];
  TPropertyEditor* editor = index < static_cast<int>(fEditors.size()) ? fEditors[index] : nullptr;
  const bool ruleR = editor ? !(editor->CanBeEditedByTyping() && p->Writable()) : !p->Writable();
  PTypeInfo type = p->PropType();
  prop.ReadOnly = ruleR;
  if (IsSpecial(p)) {
    prop.EditStyle = TEditStyle::esEllipsis;
    return;
  }
  switch (type->Kind) {
    case tkInteger: case tkChar: case tkFloat: case tkString: case tkWChar: case tkLString: case tkWString:
    case tkUString:
      prop.EditStyle = TEditStyle::esSimple;
      break;
    case tkEnumeration:
      prop.EditStyle = TEditStyle::esPickList;
      GetEnumNames(type, fOptions.AdvancedEnumValues, prop.PickList);
      break;
    case tkClass:
      prop.EditStyle = TEditStyle::esEllipsis;
      prop.ReadOnly = false;
      break;
    case tkRecord:
      prop.EditStyle = TEditStyle::esEllipsis;
      break;
    case tkDynArray:
      prop.EditStyle = TEditStyle::esEllipsis;
      prop.ReadOnly = true;
      break;
    default:
      break;
  }
}

void TCustomObjectData::SetOptions(const TObjectDataOptions& value) {
  fOptions = value;
  ReFreshProperties();
}

void TCustomObjectData::SetSort(bool value) {
  if (fOptions.Sort == value) return;
  fOptions.Sort = value;
  ReFreshProperties();
}

void TCustomObjectData::SetAdvancedEnumValues(bool value) {
  fOptions.AdvancedEnumValues = value;
  ReFreshPropertiesValues();
}

void TCustomObjectData::SetPropertyKinds(const TTypeKindSet& value) {
  if (fOptions.PropertyKinds == value) return;
  fOptions.PropertyKinds = value;
  ReFreshProperties();
}

// ---- shared steps of a typed value

namespace {

// Enumeration captions and set captions back to names when advanced values are on.
std::string TypedText(PPropInfo p, const std::string& value, const TObjectDataOptions& options) {
  std::string text = value;
  if (!options.AdvancedEnumValues) return text;
  PTypeInfo type = p->PropType();
  if (type->Kind == tkEnumeration) MatchEnumName(type, text);
  if (type->Kind == tkSet) CaptionsToSetText(type, text);
  return text;
}

// A vector or a colour typed as one text must be its whole bracketed triple. The wrapper passes
// any other text over without a word (it also reads texts that are not typed), so the value would
// stay as it was and the user would not learn why. A name=value text for one of the wrapper's own
// properties is another matter and goes on as typed.
void RequireWholeTriple(PPropInfo p, const std::string& text) {
  const PTypeInfo type = p->PropType();
  if (type->Kind != tkClass || !type->ClassType) return;
  const bool vector = type->ClassType->InheritsFrom(TVectorWrapper::StaticClass());
  const bool colour = type->ClassType->InheritsFrom(TRGBWrapper::StaticClass());
  if (!vector && !colour) return;
  std::string name, value;
  if (SplitNameValue(text, name, value) && type->ClassType->FindProperty(name)) return;
  TVector v{};
  TRGB c{};
  if (vector ? StrToVector(text, v) : StrToRGB(text, c)) return;
  throw EConvertError(SingleQuoted(text) + " is not a valid " + (vector ? "vector: type [x:y:z]" : "colour: type [r:g:b]"));
}

// A compound value read as a copy made for the read (a wrapper of the object's fields) takes the
// typed text on a copy first: a copy that then does not show the typed value (a set naming functions
// the basis does not have, a text it passed over) means the object would not take it either, and
// the object is not touched.
void RequireCopyTakes(TObject* source, PPropInfo p, const std::string& text, const std::string& typed) {
  if (p->PropType()->Kind != tkClass || !p->CallerFrees) return;
  TPropertyObject copy(source, p);
  std::string name, value;
  if (!copy.Object || IsPropertyAssignment(copy.Object, text, name, value) ||
      !ClassSupportsStringValue(copy.Object->ClassType()))
    return;
  TrySetStringValue(text, copy.Object);
  // A parameter list keeps the typed text for its owner, whose setter judges it as the list's window
  // is judged and says why it refuses; the copy still shows the owner's parameters.
  if (const auto* list = dynamic_cast<const TParameterWrapper*>(copy.Object); list && list->Changed()) return;
  if (!ShowsTypedValue(p, typed, GetObjectStringValue(copy.Object, false)))
    throw ERangeError(NotTakenText(p->Name, GetObjectName(source), typed));
}

// What a typed value is judged by: the row itself, or, for a name=value text that sets one property
// of the row's compound value, that property.
struct TJudgedValue {
  PPropInfo Info = nullptr;
  std::string Typed;
};

TJudgedValue JudgedValue(TObject* source, PPropInfo p, const std::string& text, const std::string& typed) {
  if (p->PropType()->Kind == tkClass) {
    TPropertyObject sub(source, p);
    std::string name, value;
    if (sub.Object && IsPropertyAssignment(sub.Object, text, name, value)) return {GetPropInfo(sub.Object, name), value};
  }
  return {p, typed};
}

std::string JudgedText(TObject* source, PPropInfo row, const TJudgedValue& judged, TPropertyEditor* editor,
                       const TObjectDataOptions& options) {
  if (judged.Info == row) return ValueText(source, row, editor, options);
  TPropertyObject sub(source, row);
  if (!sub.Object || !judged.Info->Readable()) return {};
  try {
    return GetPropText(sub.Object, judged.Info);
  } catch (const std::exception&) {
    return {};
  }
}

// An object of several edited together that took the value, with what it held before.
struct TTakenValue {
  TObject* Object = nullptr;
  std::string Text;                 // the property's value as text
  std::vector<std::uint8_t> Bytes;  // the object's stored form
  bool Stored = false;
};

bool StoredFormOf(TObject* object, std::vector<std::uint8_t>& bytes) {
  try {
    return WriteStoredForm(object, bytes);
  } catch (...) {
    // No stored form to give back: the setter alone gives the value back.
    bytes.clear();
    return false;
  }
}

// Reads an object's stored form back into it in place when it no longer holds it.
void RestoreStoredForm(const TTakenValue& taken) {
  if (!taken.Stored) return;
  std::vector<std::uint8_t> now;
  if (StoredFormOf(taken.Object, now) && now == taken.Bytes) return;
  try {
    ReadStoredFormInto(taken.Bytes, *taken.Object);
  } catch (...) {
    // What it read of its own record before the failure is its own; nothing more can be done.
  }
}

// The objects of several edited together that refused a value, grouped by the reason each gave.
class TObjectRefusals {
 public:
  void Add(const std::string& object, const std::string& reason) {
    for (auto& [why, objects] : fReasons)
      if (why == reason) {
        objects.push_back(object);
        return;
      }
    fReasons.push_back({reason, {object}});
  }
  bool Empty() const { return fReasons.empty(); }
  // A line for each reason: '"ROW" of "A" and "B": REASON', or the reason alone where it names the
  // row and every object it stands for already.
  std::string Text(const std::string& row) const {
    std::string text;
    for (const auto& reason : fReasons) {
      const std::string& why = reason.first;
      const auto& objects = reason.second;
      const bool named =
          why.find(Quoted(row)) != std::string::npos &&
          std::all_of(objects.begin(), objects.end(),
                      [&why](const std::string& o) { return why.find(Quoted(o)) != std::string::npos; });
      text = JoinLines(text, named ? why : RefusedByText(row, objects, why));
    }
    return text;
  }

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> fReasons;
};

// Gives an object that took a value the others refused back what it held. Its setter takes the
// old value first (it draws and derives as a change does); a setter that derives other values
// from it cannot give back all of them (a smaller count of functions drops the coefficients of
// the others, a larger one brings them back as zeros; a geometry object's marks to be drawn again
// and what it generated), so the object's stored form, when it has one and the setter left it
// otherwise, is read back into it in place: what it generated, which its model holds as well, is
// given back as it stands, the same objects.
void GiveBack(const TTakenValue& taken, const std::string& property, bool subobject) {
  try {
    std::string error;
    if (subobject)
      SetSubobjectPropertyText(taken.Object, property, taken.Text, error);
    else
      SetPropText(taken.Object, GetPropInfo(taken.Object, property), taken.Text);
  } catch (...) {
    // The value it held before: its setter took it once and has no cause to refuse it now; should
    // it all the same, the stored form below gives it back.
  }
  RestoreStoredForm(taken);
}

// A refusal names the row and the object it was refused for, whoever refused: a setter or a parser
// that names neither (a number's reader, a wrapper's parts, a property of the row's compound value)
// is told with them. Called in a handler; raises the refusal again, of its kind.
[[noreturn]] void RefuseNamingRowAndObject(const std::string& row, const std::string& object) {
  const auto names = [&](const std::string& why) {
    return why.find(Quoted(row)) != std::string::npos && why.find(Quoted(object)) != std::string::npos;
  };
  const auto named = [&](const std::string& why) { return Quoted(row) + " of " + Quoted(object) + ": " + why; };
  try {
    throw;
  } catch (const EConvertError& e) {
    if (names(e.what())) throw;
    throw EConvertError(named(e.what()));
  } catch (const std::exception& e) {
    if (names(e.what())) throw;
    throw ERangeError(named(e.what()));
  }
}

}  // namespace

// ---- TObjectData

void TObjectData::SetSource(TObject* value) {
  if (!value) {
    fSource = nullptr;
    FreeEditors();
    ClearProperties();
    return;
  }
  fSource = value;
  ReFreshProperties();
}

bool TObjectData::AddObject(TObject* source, const TObjectDataOptions& options, TObjectDataArray& data) {
  if (!source) return false;
  auto* d = new TObjectData;
  data.push_back(d);
  d->SetOptions(options);
  d->SetSource(source);
  return true;
}

bool TObjectData::AddObject(TObject* source, TObjectDataArray& data) {
  return AddObject(source, DefaultObjectDataOptions(), data);
}

void TObjectData::DeleteObject(int index, TObjectDataArray& data) {
  if (index < 0 || index >= static_cast<int>(data.size())) return;
  delete data[index];
  data.erase(data.begin() + index);
}

bool TObjectData::FindObject(TObject* source, const TObjectDataArray& data, int& index) {
  for (index = 0; index < static_cast<int>(data.size()); ++index)
    if (data[index]->Source() == source) return true;
  index = -1;
  return false;
}

void TObjectData::DestroyObjectsData(TObjectDataArray& data) {
  for (TObjectData* d : data) delete d;
  data.clear();
}

void TObjectData::ReFreshSourcesBeforeEditing() { RunReFreshBeforeEditing(fSource); }
void TObjectData::HideOldInstancesBeforeEditing() { RunHideOldInstance(fSource); }
void TObjectData::ReFreshSourcesAfterEditing() { RunReFreshAfterEditing(fSource); }

void TObjectData::ReFreshEditors() {
  FreeEditors();
  GetRegisteredEditors(fSource, fProperties, fEditors);
}

void TObjectData::ReFreshPropertyList() { GetProperties(fSource, fOptions.Sort, fOptions.PropertyKinds, fProperties); }

void TObjectData::ReFreshPropertiesValues() { GetValues(fSource, fProperties, fEditors, fOptions, fValues); }

std::string TObjectData::GetObjectName() const { return GetObjectDisplayName(fSource, fOptions.AdvancedProperties); }

std::string TObjectData::GetObjectType() const {
  return GetObjectClassDisplayName(fSource, fOptions.AdvancedProperties);
}

void TObjectData::SetPropertyValue(int index, const std::string& value) {
  if (!ValidIndex(index) || !fSource) return;
  try {
    SetPropertyValueOf(index, value);
  } catch (...) {
    RefuseNamingRowAndObject(fProperties[index]->Name, GetObjectDisplayName(fSource, false));
  }
}

void TObjectData::SetPropertyValueOf(int index, const std::string& value) {
  PPropInfo p = fProperties[index];
  const std::string text = TypedText(p, value, fOptions);
  RequireWholeTriple(p, text);
  // Every typed value is taken as typed, refused by the object's setter (which names the row and the
  // object), or refused here: a value the setter passed over without a word, the row showing what it
  // showed before, would otherwise vanish without the user learning that it was not taken.
  TPropertyEditor* editor = fEditors[index];
  const TJudgedValue judged = JudgedValue(fSource, p, text, value);
  const std::string before = JudgedText(fSource, p, judged, editor, fOptions);
  const auto requireTaken = [&] {
    const std::string shown = JudgedText(fSource, p, judged, editor, fOptions);
    if (shown == before && !ShowsTypedValue(judged.Info, judged.Typed, shown))
      throw ERangeError(NotTakenText(p->Name, GetObjectDisplayName(fSource, false), value));
  };
  RequireCopyTakes(fSource, p, text, value);
  HideOldInstancesBeforeEditing();
  if (judged.Info != p && (!editor || editor->InheritsFrom(TWrapperEditor::StaticClass()))) {
    // One property of the row's compound value: a value it refuses is refused naming the row, and
    // what the owner refuses of the changed compound (its setter judges the whole) reaches the user
    // in the owner's words.
    std::string error;
    if (!SetSubobjectPropertyText(fSource, p->Name, text, error))
      throw ERangeError(Quoted(p->Name) + " of " + Quoted(GetObjectDisplayName(fSource, false)) + ": " + error);
  } else if (editor) {
    editor->SetStringValue(text);
  } else if (p->PropType()->Kind == tkClass) {
    std::string error;
    if (!SetSubobjectPropertyText(fSource, p->Name, text, error)) {
      // The row's compound editor opens in place of the text; closed without a change, the text was
      // not taken.
      if (!EditComplexProperty(index)) requireTaken();
      return;
    }
  } else {
    SetPropText(fSource, p, text);
  }
  ReFreshSourcesAfterEditing();
  ReFreshPropertiesValues();
  requireTaken();
}

bool TObjectData::EditClassPropertyWithInspector(PPropInfo info, TObject* source) {
  TPropertyObject object(source, info);
  if (!object.Object) return false;
  std::unique_ptr<TFInspector> window(CreateForm<TFInspector>(TFormOwner::Application()));
  window->AddObject(object.Object, nullptr, nullptr, nullptr);
  window->ShowModal();
  const bool changed = window->PropertyChanged();
  if (changed && info->Writable()) SetObjectProp(source, info, object.Object);
  window->close();
  return changed;
}

bool TObjectData::EditComplexProperty(int index) {
  if (!ValidIndex(index) || !fSource) return false;
  try {
    return EditComplexPropertyOf(index);
  } catch (...) {
    RefuseNamingRowAndObject(fProperties[index]->Name, GetObjectDisplayName(fSource, false));
  }
}

bool TObjectData::EditComplexPropertyOf(int index) {
  PPropInfo p = fProperties[index];
  bool result = false;
  TMethod routine;
  if (IsSpecial(p)) {
    if (!FindEditingRoutine(fSource, p->Name, routine)) return false;
    ReFreshSourcesBeforeEditing();
    result = CallEditingRoutine(routine, {});
  } else if (TPropertyEditor* editor = fEditors[index]) {
    ReFreshSourcesBeforeEditing();
    switch (fOptions.SubobjectEditMode) {
      case soemRegisteredEdit: result = editor->Edit({}); break;
      case soemChoose:
      case soemPick: result = false; break;
      default: result = EditClassPropertyWithInspector(p, fSource); break;
    }
  } else if (p->PropType()->Kind == tkClass) {
    result = EditClassPropertyWithInspector(p, fSource);
  } else if (p->PropType()->Kind == tkDynArray && p->Writable()) {
    result = EditDynArrayProperty(fSource, p);
  }
  if (result) {
    ReFreshPropertiesValues();
    ReFreshSourcesAfterEditing();
  }
  return result;
}

// ---- TMultiObjectData

void TMultiObjectData::SetSources(const TObjectArray& value) {
  if (value.empty()) {
    RemoveSources();
    FreeEditors();
    ClearProperties();
    return;
  }
  fSources = value;
  fSelected.assign(fSources.size(), true);
  ReFreshProperties();
}

void TMultiObjectData::SetSelected(const TBoolArray& value) {
  fSelected = value;
  fSelected.resize(fSources.size(), false);
  ReFreshProperties();
}

int TMultiObjectData::SelectedNumber() const { return GetSelectionCount(fSelected); }

bool TMultiObjectData::AddSource(TObject* source) {
  fSources.push_back(source);
  fSelected.push_back(true);
  ReFreshProperties();
  return true;
}

int TMultiObjectData::GetSelectedSources(TObjectArray& objects) const {
  return GetMaskedObjects(fSources, fSelected, objects);
}

void TMultiObjectData::RemoveSources() {
  fSources.clear();
  fSelected.clear();
}

void TMultiObjectData::GetCommonProperties(const TObjectArray& sources, bool sort, const TTypeKindSet& kinds,
                                           TPropInfoArray& properties) {
  properties.clear();
  if (sources.empty()) return;
  GetProperties(sources[0], sort, kinds, properties);
  for (std::size_t k = 1; k < sources.size(); ++k) {
    TPropInfoArray other;
    GetProperties(sources[k], sort, kinds, other);
    TPropInfoArray kept;
    for (PPropInfo p : properties)
      if (IndexOfPropInfo(p, other) >= 0) kept.push_back(p);
    properties = std::move(kept);
  }
}

void TMultiObjectData::ReFreshSourcesBeforeEditing() {
  TObjectArray s;
  GetSelectedSources(s);
  for (TObject* o : s) RunReFreshBeforeEditing(o);
}

void TMultiObjectData::HideOldInstancesBeforeEditing() {
  TObjectArray s;
  GetSelectedSources(s);
  for (TObject* o : s) RunHideOldInstance(o);
}

void TMultiObjectData::ReFreshSourcesAfterEditing() {
  TObjectArray s;
  GetSelectedSources(s);
  for (TObject* o : s) RunReFreshAfterEditing(o);
}

void TMultiObjectData::ReFreshEditors() {
  FreeEditors();
  TObjectArray s;
  GetSelectedSources(s);
  if (s.empty()) return;
  GetRegisteredEditors(s[0], fProperties, fEditors);
}

void TMultiObjectData::ReFreshPropertyList() {
  TObjectArray s;
  GetSelectedSources(s);
  GetCommonProperties(s, fOptions.Sort, fOptions.PropertyKinds, fProperties);
}

void TMultiObjectData::ReFreshPropertiesValues() {
  fValues.clear();
  TObjectArray s;
  GetSelectedSources(s);
  if (s.empty()) return;
  SetPropertyEditorsInstance(s[0], fEditors);
  GetValues(s[0], fProperties, fEditors, fOptions, fValues);
  const TStringArray first = fValues;
  for (std::size_t k = 1; k < s.size(); ++k) {
    SetPropertyEditorsInstance(s[k], fEditors);
    // The common properties are the first object's; another class publishes its own under the same
    // names, whose getters alone may read its objects.
    TPropInfoArray own;
    for (PPropInfo p : fProperties) own.push_back(GetPropInfo(s[k], p->Name));
    TStringArray other;
    GetValues(s[k], own, fEditors, fOptions, other);
    for (std::size_t i = 0; i < fValues.size(); ++i)
      if (other[i] != first[i]) fValues[i] = "Multiple Values";
  }
  SetPropertyEditorsInstance(s[0], fEditors);
}

// The text of the first selected source, or the "several" text as soon as another one differs.
template <class F>
std::string CommonText(const TObjectArray& sources, const char* none, const char* several, F text) {
  if (sources.empty()) return none;
  const std::string first = text(sources[0]);
  for (std::size_t k = 1; k < sources.size(); ++k)
    if (text(sources[k]) != first) return several;
  return first;
}

std::string TMultiObjectData::GetObjectName() const {
  TObjectArray s;
  GetSelectedSources(s);
  return CommonText(s, "NONE", "Multiple Objects",
                    [this](TObject* o) { return GetObjectDisplayName(o, fOptions.AdvancedProperties); });
}

std::string TMultiObjectData::GetObjectType() const {
  TObjectArray s;
  GetSelectedSources(s);
  return CommonText(s, "Unknown", "Multiple Types",
                    [this](TObject* o) { return GetObjectClassDisplayName(o, fOptions.AdvancedProperties); });
}

void TMultiObjectData::SetPropertyValue(int index, const std::string& value) {
  if (!ValidIndex(index)) return;
  TObjectArray s;
  GetSelectedSources(s);
  if (s.empty()) return;
  PPropInfo p = fProperties[index];
  const std::string text = TypedText(p, value, fOptions);
  RequireWholeTriple(p, text);
  // A value tried marks the objects it reshapes (the owners of those edited as well) to be drawn
  // anew, which their files record: a refusal gives the marks back with the values.
  TGeomObjectArray geometry;
  for (TObject* o : s)
    if (auto* g = AsClass<TGeomObject>(o)) geometry.push_back(g);
  const TReplotMarks marks(geometry);
  HideOldInstancesBeforeEditing();
  const bool subobject = p->PropType()->Kind == tkClass;
  TPropertyEditor* editor = index < static_cast<int>(fEditors.size()) ? fEditors[index] : nullptr;
  // What an object may hold is known only to its setter, and an object may refuse a value the
  // others took (a name another object holds already) or pass over it without a word (a count a
  // region without a basis keeps). Each object is judged as the single mode judges it; when one
  // refuses or passes over the value, every object is given back as it was, so that no edit leaves
  // the objects a mix of the old value and the new, and the refusal names the objects that refused.
  std::vector<TTakenValue> taken;
  std::vector<TTakenValue> refusedForms;  // of the objects that refused: their stored forms alone
  std::vector<std::string> passedOver;
  TObjectRefusals refusals;
  const auto valueOf = [&p, subobject](TObject* o) {
    PPropInfo info = GetPropInfo(o, p->Name);
    if (!subobject) return GetPropText(o, info);
    TPropertyObject object(o, info);
    return GetObjectStringValue(object.Object, false);
  };
  const auto giveBackAll = [&] {
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) GiveBack(*it, p->Name, subobject);
    for (const TTakenValue& r : refusedForms) RestoreStoredForm(r);
  };
  try {
    for (TObject* o : s) {
      PPropInfo info = GetPropInfo(o, p->Name);
      // The row's editor shows the object in hand, as the rows of each object are read.
      if (editor) SetPropertyEditorsInstance(o, fEditors);
      const TJudgedValue judged = JudgedValue(o, info, text, value);
      const std::string shownBefore = JudgedText(o, info, judged, editor, fOptions);
      const std::string name = GetObjectDisplayName(o, false);
      try {
        RequireCopyTakes(o, info, text, value);
      } catch (const ERangeError&) {
        passedOver.push_back(name);
        continue;
      }
      TTakenValue before{o, valueOf(o), {}, false};
      before.Stored = StoredFormOf(o, before.Bytes);
      if (subobject) {
        std::string error;
        bool set = false;
        try {
          set = SetSubobjectPropertyText(o, p->Name, text, error);
        } catch (const std::exception& e) {
          // The owner's setter refused the changed compound, in its own words.
          refusedForms.push_back(std::move(before));
          refusals.Add(name, e.what());
          continue;
        }
        if (!set) {
          refusedForms.push_back(std::move(before));
          // One property of the compound, or a text a row with an editor of its own takes: refused
          // as the single mode refuses it, naming the object.
          if (judged.Info != info) {
            refusals.Add(name, error);
          } else if (editor || !refusals.Empty() || !passedOver.empty()) {
            passedOver.push_back(name);
          } else {
            // The row's compound editor opens in place of the text, for every object as it was
            // (none has refused it so far: what one refused is told, not edited over).
            giveBackAll();
            SetPropertyEditorsInstance(s[0], fEditors);
            EditComplexProperty(index);
            return;
          }
          continue;
        }
      } else {
        try {
          SetPropText(o, info, text);
        } catch (const std::exception& e) {
          refusedForms.push_back(std::move(before));
          refusals.Add(name, e.what());
          continue;
        }
      }
      taken.push_back(std::move(before));
      const std::string shown = JudgedText(o, info, judged, editor, fOptions);
      if (shown == shownBefore && !ShowsTypedValue(judged.Info, judged.Typed, shown)) passedOver.push_back(name);
    }
    if (!refusals.Empty() || !passedOver.empty()) {
      std::string why = refusals.Text(p->Name);
      if (!passedOver.empty()) why = JoinLines(why, NotTakenText(p->Name, passedOver, value));
      throw ERangeError(why);
    }
  } catch (...) {
    giveBackAll();
    // The hidden old instances are drawn again as they are.
    ReFreshSourcesAfterEditing();
    marks.Restore();
    ReFreshPropertiesValues();
    throw;
  }
  ReFreshSourcesAfterEditing();
  ReFreshPropertiesValues();
}

bool TMultiObjectData::EditClassPropertiesWithInspector(PPropInfo info, const TObjectArray& sources) {
  std::vector<std::unique_ptr<TPropertyObject>> objects;
  TObjectArray subobjects, owners;
  for (TObject* o : sources) {
    auto object = std::make_unique<TPropertyObject>(o, GetPropInfo(o, info->Name));
    if (!object->Object) continue;
    subobjects.push_back(object->Object);
    owners.push_back(o);
    objects.push_back(std::move(object));
  }
  if (subobjects.empty()) return false;
  std::unique_ptr<TFInspector> window(CreateForm<TFInspector>(TFormOwner::Application()));
  window->SetObjects(subobjects, nullptr, nullptr, nullptr);
  window->SetMultiMode(true);
  window->ShowModal();
  const bool changed = window->PropertyChanged();
  if (changed)
    for (std::size_t k = 0; k < owners.size(); ++k)
      if (PPropInfo p = GetPropInfo(owners[k], info->Name); p && p->Writable())
        SetObjectProp(owners[k], p, subobjects[k]);
  window->close();
  return changed;
}

bool TMultiObjectData::EditComplexProperty(int index) {
  if (!ValidIndex(index)) return false;
  TObjectArray s;
  GetSelectedSources(s);
  if (s.empty()) return false;
  PPropInfo p = fProperties[index];
  bool result = false;
  TMethod routine;
  if (IsSpecial(p)) {
    if (!FindEditingRoutine(s[0], p->Name, routine)) return false;
    ReFreshSourcesBeforeEditing();
    result = CallEditingRoutine(routine, s);
  } else if (TPropertyEditor* editor = fEditors[index]) {
    ReFreshSourcesBeforeEditing();
    switch (fOptions.SubobjectEditMode) {
      case soemRegisteredEdit: result = editor->Edit(s); break;
      case soemChoose:
      case soemPick: result = false; break;
      default: result = EditClassPropertiesWithInspector(p, s); break;
    }
  } else if (p->PropType()->Kind == tkClass) {
    result = EditClassPropertiesWithInspector(p, s);
  }
  if (result) {
    ReFreshPropertiesValues();
    ReFreshSourcesAfterEditing();
  }
  return result;
}

}  // namespace veltra
