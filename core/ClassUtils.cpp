/*
 * Turns identifiers into readable captions and back, names objects and classes for display, and
 * reads or writes object properties through reflection. The caption part strips a prefix and
 * splits words; the reverse lookups search the names for a caption with its blanks removed. Edits
 * typed as text enter at SetObjectPropertyText or SetPropertyText, which chooses a path by the
 * kind of the property's type and descends into sub-objects when the text is itself an assignment.
 * Failures found on that path come back as false with a message, though the string writer of a
 * sub-object may throw through it.
 */
#include "ClassUtils.h"

#include <algorithm>

#include "ArrayUtils.h"
#include "TextUtils.h"

namespace veltra {

namespace {

constexpr const char* UnknownClassName = "Unknown";
constexpr const char* NoObjectName = "NONE";

bool IsStringKind(TTypeKind kind) {
  return kind == tkString || kind == tkLString || kind == tkWString || kind == tkUString;
}

bool IsUpperOrDigit(char32_t c) { return IsUpperCaseChar(c) || IsDigitChar(c); }

TStringArray CaptionsOf(PTypeInfo type) {
  TStringArray captions;
  GetEnumNames(type, true, captions);
  return captions;
}

// The string-kind property "StringValue" of a class, nullptr when it has none.
PPropInfo StringValueProperty(TClass aClass) {
  PPropInfo p = GetPropInfo(aClass, "StringValue");
  return p && IsStringKind(p->PropType()->Kind) ? p : nullptr;
}

}  // namespace

const TStringArray& AngleUnitCaptions() {
  // Built on the first call and kept, so the returned reference stays valid for later callers.
  static const TStringArray captions = CaptionsOf(TypeInfo<TAngleUnit>());
  return captions;
}

const TStringArray& SubobjectEditModeCaptions() {
  static const TStringArray captions = CaptionsOf(TypeInfo<TSubobjectEditMode>());
  return captions;
}

const TStringArray& PropertySortTypeCaptions() {
  static const TStringArray captions = CaptionsOf(TypeInfo<TPropertySortType>());
  return captions;
}

const std::string& SpecialPropertyTypeName() {
  static const std::string name = TypeInfo<TSpecialProperty>()->Name;
  return name;
}

// Letters above code 255, such as Greek or Cyrillic, belong to neither case, so the caption
// functions make no word break at them.
bool IsLowerCaseChar(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= 224 && c <= 255); }
bool IsUpperCaseChar(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= 192 && c <= 223); }
bool IsDigitChar(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsTypePrefixChar(char32_t c) { return c == U'E' || c == U'I' || c == U'P' || c == U'T'; }

// ---------------------------------------------------------------------------------------------
// Captions

void RemoveTypePrefix(std::string& name) {
  const std::u32string s = Utf8ToCodePoints(name);
  // The second letter must be upper case: "TCartesianSystem" loses its T, while "Table" stays
  // whole. Prefix letters are ASCII and take one byte in UTF-8, so erasing one byte removes
  // exactly one character.
  if (s.size() >= 2 && IsTypePrefixChar(s[0]) && IsUpperCaseChar(s[1])) name.erase(0, 1);
}

std::string CamelCaseToWords(const std::string& s) {
  const std::u32string c = Utf8ToCodePoints(s);
  // Abbreviations such as "RGB" or "3D" stay in one piece; an empty text also leaves here.
  if (std::all_of(c.begin(), c.end(), IsUpperOrDigit)) return s;
  std::u32string out;
  out.reserve(c.size() + 8);
  bool inserted = false;
  for (std::size_t p = 0; p < c.size(); ++p) {
    if (p > 0) {
      // A word starts where an upper-case letter or digit follows a lower-case letter, or stands
      // just before one. "XMLFile2D" gets a blank before F, because i follows it, and before 2,
      // because e precedes it, giving "XML File 2D"; the D follows a digit and stays attached.
      const bool breakAfterLower = IsLowerCaseChar(c[p - 1]) && IsUpperOrDigit(c[p]);
      const bool breakBeforeLower =
          IsUpperOrDigit(c[p]) && p + 1 < c.size() && IsLowerCaseChar(c[p + 1]);
      if (breakAfterLower || breakBeforeLower) {
        out.push_back(U' ');
        inserted = true;
      }
    }
    out.push_back(c[p]);
  }
  return inserted ? CodePointsToUtf8(out) : s;
}

std::string RemoveSpaces(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (char ch : s)
    if (ch != ' ') r += ch;
  return r;
}

TStringArray CamelCaseArrayToWords(const TStringArray& values) {
  TStringArray r;
  r.reserve(values.size());
  for (const std::string& v : values) r.push_back(CamelCaseToWords(v));
  return r;
}

std::string ClassNameToCaption(const std::string& name) {
  std::string n = name;
  // The prefix has to go before the words are split: splitting first would give "T Cartesian
  // System", where a blank follows the T and the prefix test fails.
  RemoveTypePrefix(n);
  return CamelCaseToWords(n);
}

std::string EnumNameToCaption(const std::string& name) {
  const std::u32string c = Utf8ToCodePoints(name);
  std::size_t k = 0;
  while (k < c.size() && IsLowerCaseChar(c[k])) ++k;
  if (k == c.size()) return name;  // all lower case: keeps everything
  // Drops the leading lower-case letters: "alTopLeft" has k = 2, so "TopLeft" is split into "Top
  // Left".
  return CamelCaseToWords(CodePointsToUtf8(c.substr(k)));
}

void GetEnumNames(PTypeInfo typeInfo, bool asCaptions, TStringArray& names) {
  // Emptied before the type is checked, so a nil or non-enumeration type gives an empty list
  // rather than old content.
  names.clear();
  if (!typeInfo || typeInfo->Kind != tkEnumeration) return;
  for (const std::string& n : typeInfo->EnumNames)
    names.push_back(asCaptions ? EnumNameToCaption(n) : n);
}

namespace {

// The ordinal of the first value whose name is a lower-case prefix followed by the text without
// blanks; -1 when none.
int MatchEnumIndex(PTypeInfo typeInfo, const std::string& text) {
  if (!typeInfo || typeInfo->Kind != tkEnumeration) return -1;
  const std::string t = RemoveSpaces(text);
  for (std::size_t i = 0; i < typeInfo->EnumNames.size(); ++i) {
    const std::string& name = typeInfo->EnumNames[i];
    const std::size_t pos = name.find(t);
    // Position 0 means that the text is empty, or is the identifier itself or its beginning. These
    // are not matched, and the caller keeps its text as it was.
    if (pos == std::string::npos || pos == 0) continue;
    const std::u32string prefix = Utf8ToCodePoints(std::string_view(name).substr(0, pos));
    // Everything before the match must be prefix: in "alTopLeft" the text "Left" is found at 5,
    // but "alTop" contains an upper-case letter, so it is refused.
    if (!std::all_of(prefix.begin(), prefix.end(), IsLowerCaseChar)) continue;
    const std::u32string rest = Utf8ToCodePoints(std::string_view(name).substr(pos));
    if (rest.empty() || !IsUpperOrDigit(rest[0])) continue;
    // The text must also reach the end of the name, otherwise "Top" would select "alTopLeft".
    if (name.compare(pos, std::string::npos, t) != 0) continue;
    return int(i);
  }
  return -1;
}

}  // namespace

bool MatchEnumName(PTypeInfo typeInfo, std::string& text) {
  const int i = MatchEnumIndex(typeInfo, text);
  // The text is left untouched when nothing matches; SetValuePropertyText relies on this to pass
  // on identifiers and numbers as typed.
  if (i < 0) return false;
  text = typeInfo->EnumNames[std::size_t(i)];
  return true;
}

bool TryCaptionToEnumValue(PTypeInfo typeInfo, const std::string& text, int& value) {
  // On failure value becomes -1 instead of keeping what the caller had in it.
  value = MatchEnumIndex(typeInfo, text);
  return value >= 0;
}

bool FindCaptionInArray(const TStringArray& array, const std::string& text, int& index) {
  // Each form is tried against the whole array before the next, so an entry equal to the typed
  // text wins. "PolarAxis" finds "Polar Axis" by the second form, and "Polar Axis" finds
  // "PolarAxis" by the third.
  for (const std::string& t : {text, CamelCaseToWords(text), RemoveSpaces(text)}) {
    index = IndexOfString(t, array);
    if (index >= 0) return true;
  }
  index = -1;
  return false;
}

std::string SetTextToCaptions(const std::string& setText) {
  std::string out, name;
  for (char ch : setText) {
    // Separators are copied as they stand and only the names between them change: "[alTop,
    // alLeft]" becomes "[Top, Left]".
    if (ch == ' ' || ch == ',' || ch == '[' || ch == ']') {
      if (!name.empty()) out += EnumNameToCaption(name);
      name.clear();
      out += ch;
    } else {
      name += ch;
    }
  }
  if (!name.empty()) out += EnumNameToCaption(name);  // a text that lacks its closing bracket
  return out;
}

bool CaptionsToSetText(PTypeInfo setTypeInfo, std::string& text) {
  if (!setTypeInfo || setTypeInfo->Kind != tkSet) return false;
  PTypeInfo element = setTypeInfo->CompType();
  // Without named elements there are no captions to translate, so the text stays as it is and this
  // counts as success.
  if (!element || element->Kind != tkEnumeration) return true;
  bool ok = true;
  std::string out, caption;
  // Translates the piece collected so far. A match replaces the whole piece, blanks around it
  // included, so "[Top, Left]" becomes "[alTop,alLeft]". A piece without a match is kept as typed
  // and makes the result false, but the rest is still translated and written back to text.
  auto flush = [&] {
    if (!RemoveSpaces(caption).empty()) {
      std::string name = caption;
      if (MatchEnumName(element, name))
        out += name;
      else {
        out += caption;
        ok = false;
      }
    } else {
      // A piece that is empty or all blanks is no failure, which lets the empty set "[]" through.
      out += caption;
    }
    caption.clear();
  };
  for (char ch : text) {
    // A blank does not end a piece here, unlike in SetTextToCaptions, because a caption such as
    // "Top Left" contains one.
    if (ch == ',' || ch == '[' || ch == ']') {
      flush();
      out += ch;
    } else {
      caption += ch;
    }
  }
  // Takes the piece left over when the text has no closing bracket.
  flush();
  text = out;
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Objects and classes

std::string GetObjectClassName(const TObject* object) {
  return object ? object->ClassName() : UnknownClassName;
}

std::string GetObjectName(TObject* object) { return GetObjectDisplayName(object, false); }

std::string GetObjectDisplayName(TObject* object, bool asCaption) {
  if (!object) return NoObjectName;
  PPropInfo p = GetPropInfo(object, "Name");
  // An object whose Name is empty shows the empty text; the class name is used only when there is
  // no readable string property Name.
  if (p && p->Readable() && IsStringKind(p->PropType()->Kind)) return GetStrProp(object, p);
  return asCaption ? ClassNameToCaption(object->ClassName()) : object->ClassName();
}

std::string GetObjectClassDisplayName(const TObject* object, bool asCaption) {
  const std::string name = GetObjectClassName(object);
  // The placeholder for a nil object is returned as it is, not treated as a class name to be
  // split.
  return asCaption && object ? ClassNameToCaption(name) : name;
}

std::string GetObjectTitle(TObject* object) {
  return GetObjectName(object) + " : " + GetObjectClassName(object);
}

std::string GetObjectDisplayTitle(TObject* object, bool asCaption) {
  return GetObjectDisplayName(object, asCaption) + " : " +
         GetObjectClassDisplayName(object, asCaption);
}

namespace {

int AddDistinct(const TStringArray& all, TStringArray& names) {
  names.clear();
  for (const std::string& n : all)
    if (IndexOfString(n, names) < 0) names.push_back(n);
  return int(names.size());
}

}  // namespace

int GetObjectNames(const TObjectArray& objects, TStringArray& names) {
  TStringArray all;
  for (TObject* o : objects) all.push_back(GetObjectName(o));
  return AddDistinct(all, names);
}

int GetObjectClassNames(const TObjectArray& objects, TStringArray& names, bool asCaption) {
  TStringArray all;
  for (TObject* o : objects) all.push_back(GetObjectClassDisplayName(o, asCaption));
  return AddDistinct(all, names);
}

int GetObjectTitles(const TObjectArray& objects, bool asCaption, TStringArray& titles) {
  TStringArray r;
  for (TObject* o : objects) r.push_back(GetObjectDisplayTitle(o, asCaption));
  // The list is replaced only once it is complete, so an exception from a property getter leaves
  // the caller's titles unchanged.
  titles = std::move(r);
  return int(titles.size());
}

std::string GetObjectInformation(bool withTitle, bool asCaption, TObject* object) {
  std::string s;
  if (withTitle) s = GetObjectDisplayTitle(object, asCaption) + "\r";
  TMethod m;
  // An object offers its text through a published method found by this name. The result type is
  // checked before the call; a method of another type is skipped and just the title, if asked for,
  // remains.
  if (object && TryGetPublishedMethod("Information", object, m) && m.Is<std::string>())
    s += m.Call<std::string>();
  return s;
}

std::string GetObjectsInformation(bool withTitle, bool asCaption, const TObjectArray& objects) {
  // Nil objects get a block too, titled "NONE : Unknown", and the dashed line follows the last
  // block as well.
  std::string s;
  for (TObject* o : objects)
    s += GetObjectInformation(withTitle, asCaption, o) + "\r" + std::string(50, '-') + "\r";
  return s;
}

int FilterObjectsByClass(const TObjectArray& objects, TClass aClass, TObjectArray& result) {
  // Collecting into a separate array lets a caller pass the same array as source and result.
  TObjectArray r;
  for (TObject* o : objects)
    if (o && o->InheritsFrom(aClass)) r.push_back(o);
  result = std::move(r);
  return int(result.size());
}

int GetClassNames(const TClassArray& classes, TStringArray& names, bool asCaptions) {
  TStringArray r;
  // Nil classes are skipped, so after one of them the positions in names no longer agree with
  // those in classes.
  for (TClass c : classes)
    if (c) r.push_back(asCaptions ? ClassNameToCaption(c->ClassName) : c->ClassName);
  names = std::move(r);
  return int(names.size());
}

int GetClassChain(const TObject* object, TClassArray& classes) {
  classes.clear();
  if (!object) return 0;
  // Runs from the object's own class up to the root, nearest first.
  for (TClass c = object->ClassType(); c; c = c->Parent) classes.push_back(c);
  return int(classes.size());
}

int GetObjectsClassHierarchy(const TObjectArray& objects, TClassArray& classes) {
  TClassArray r, chain;
  for (TObject* o : objects) {
    GetClassChain(o, chain);
    // Shared ancestors are entered once, where first met: for objects of B and C, both directly
    // below a top class A, the result is B, A, C.
    for (TClass c : chain)
      if (IndexOfClassInArray(c, r) < 0) r.push_back(c);
  }
  classes = std::move(r);
  return int(classes.size());
}

TClass FindClassByName(const std::string& name, const TClassArray& classes, bool asCaption) {
  // Lets a caption typed without blanks match: "CartesianSystem" becomes "Cartesian System", the
  // caption of TCartesianSystem. The loop tries name and caption on one class before the next, so
  // an earlier class matching by caption wins over a later one matching by name.
  const std::string nameCaption = asCaption ? ClassNameToCaption(name) : std::string();
  for (TClass c : classes) {
    if (!c) continue;
    if (c->ClassName == name) return c;
    if (asCaption) {
      const std::string caption = ClassNameToCaption(c->ClassName);
      if (caption == name || caption == nameCaption) return c;
    }
  }
  return nullptr;
}

bool TryGetPublishedMethod(const std::string& name, TObject* object, TMethod& method) {
  // Reset first, so a false return leaves no earlier method in it. On success it holds a plain
  // pointer to the object and must not be called after the object is gone.
  method = TMethod{};
  if (!object) return false;
  const TMethodEntry* m = object->ClassType()->FindMethod(name);
  if (!m) return false;
  method.Code = m;
  method.Data = object;
  return true;
}

bool FreeObjectArray(TObjectArray& objects, std::string& errors) {
  errors.clear();
  bool ok = true;
  TObjectArray items;
  items.swap(objects);  // the array is empty whatever happens below
  for (TObject* o : items) {
    // A failure is noted and the loop goes on, so one bad object does not keep the others from
    // being freed. Messages are each preceded by "\r", so a non-empty errors text starts with one.
    try {
      Free(o);
    } catch (const std::exception& e) {
      errors += std::string("\r") + e.what();
      ok = false;
    } catch (...) {
      errors += "\rUnknown error";
      ok = false;
    }
  }
  return ok;
}

int GetSelectedObjectCount(const TObjectArray& objects) {
  int count = 0;
  for (TObject* o : objects) {
    bool selected = false;
    if (TryGetBoolProperty("Selected", o, selected) && selected) ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
// Properties by name

bool TryGetBoolProperty(const std::string& propName, TObject* object, bool& value) {
  value = false;
  try {
    PPropInfo p = GetPropInfo(object, propName);
    if (!p) return false;
    // Only the low byte counts: an ordinal of -1 reads as true, 256 as false.
    value = (GetOrdProp(object, p) & 0xFF) != 0;
    return true;
  } catch (...) {
    return false;
  }
}

bool TrySetBoolProperty(const std::string& propName, TObject* object, bool value) {
  try {
    PPropInfo p = GetPropInfo(object, propName);
    if (!p) return false;
    // An exception from the property's own setter is swallowed below and reported as false, like a
    // missing property.
    SetOrdProp(object, p, value ? 1 : 0);
    return true;
  } catch (...) {
    return false;
  }
}

bool TryGetStringProperty(const std::string& propName, TObject* object, std::string& value) {
  value.clear();
  try {
    PPropInfo p = GetPropInfo(object, propName);
    if (!p) return false;
    value = GetStrProp(object, p);
    return true;
  } catch (...) {
    value.clear();
    return false;
  }
}

bool HasStringValueProperty(TClass aClass) { return StringValueProperty(aClass) != nullptr; }

// Stricter than HasStringValueProperty, which also accepts a read-only StringValue.
bool ClassSupportsStringValue(TClass aClass) {
  PPropInfo p = StringValueProperty(aClass);
  return p && p->Writable();
}

std::string GetObjectStringValue(TObject* object, bool asCaption) {
  if (object) {
    PPropInfo p = StringValueProperty(object->ClassType());
    if (p && p->Readable()) return GetStrProp(object, p);
  }
  return GetObjectDisplayName(object, asCaption);
}

bool TrySetStringValue(const std::string& text, TObject* object) {
  // False means only that there is no object or no writable StringValue; an exception raised by
  // the writer itself is passed to the caller.
  if (!object || !ClassSupportsStringValue(object->ClassType())) return false;
  SetStrProp(object, StringValueProperty(object->ClassType()), text);
  return true;
}

bool FindNamedObject(const TObjectArray& objects, const std::string& name, TObject*& object) {
  for (TObject* o : objects) {
    if (!o) continue;
    PPropInfo p = GetPropInfo(o, "Name");
    if (!p || !p->Readable() || !IsStringKind(p->PropType()->Kind)) continue;
    if (GetStrProp(o, p) == name) {
      // The first object of that name wins; later ones with the same name cannot be reached this
      // way.
      object = o;
      return true;
    }
  }
  object = nullptr;
  return false;
}

bool SplitNameValue(const std::string& s, std::string& name, std::string& value) {
  // Splits at the first sign only, so "Origin=X1=5" gives "Origin" and "X1=5", leaving an
  // assignment for the next level. Blanks around the sign are kept as part of the name or value.
  const std::size_t eq = s.find('=');
  if (eq == std::string::npos) return false;
  name = s.substr(0, eq);
  value = s.substr(eq + 1);
  return true;
}

bool IsPropertyAssignment(TObject* object, const std::string& s, std::string& name,
                          std::string& value) {
  if (!object) return false;
  // Name and value are already filled when the text splits but the object lacks the property, so
  // use them only after a true result.
  return SplitNameValue(s, name, value) && GetPropInfo(object, name) != nullptr;
}

bool SetPropertyText(TObject* object, const std::string& propName, const std::string& text,
                     std::string& error) {
  error.clear();
  PPropInfo p = GetPropInfo(object, propName);
  if (!p) {
    error = "Property not found  " + Quoted(propName);
    return false;
  }
  PTypeInfo type = p->PropType();
  switch (type->Kind) {
    case tkUnknown:
      error = "Unknown property type " + type->Name;
      return false;
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkFloat:
    case tkString:
    case tkSet:
    case tkLString:
    case tkWString:
    case tkInt64:
    case tkUString:
      return SetValuePropertyText(object, propName, text, error);
    case tkClass:
      // SetSubobjectPropertyText may call back into this function for a property of the
      // sub-object, so a text can reach down through several levels.
      return SetSubobjectPropertyText(object, propName, text, error);
    default:
      error = "Unsupported property type " + type->Name;
      return false;
  }
}

bool SetValuePropertyText(TObject* object, const std::string& propName, const std::string& text,
                          std::string& error) {
  error.clear();
  PPropInfo p = GetPropInfo(object, propName);
  if (!p) {
    error = "Property not found  " + Quoted(propName);
    return false;
  }
  std::string value = text;
  // The result is ignored on purpose: a caption is turned into its identifier, and any other text
  // goes on unchanged for SetPropText to judge. Set captions are not translated here;
  // CaptionsToSetText does that beforehand.
  if (p->PropType()->Kind == tkEnumeration) MatchEnumName(p->PropType(), value);
  try {
    SetPropText(object, p, value);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

bool SetSubobjectPropertyText(TObject* object, const std::string& propName,
                              const std::string& text, std::string& error) {
  error.clear();
  PPropInfo p = GetPropInfo(object, propName);
  if (!p) {
    error = "Property not found  " + Quoted(propName);
    return false;
  }
  if (p->PropType()->Kind != tkClass) {
    error = "Not class property  " + Quoted(propName);
    return false;
  }
  // A property that cannot be read is treated like one holding nil, since there is no object to
  // edit.
  TObject* sub = p->Readable() ? GetObjectProp(object, p) : nullptr;
  if (!sub) {
    error = "NIL property cannot be edited " + Quoted(propName);
    return false;
  }
  // A getter that builds a new object for every read (a wrapper of the owner's fields) leaves it
  // to the reader, whatever way the edit ends.
  struct TReadCopy {
    TObject* object;
    bool owned;
    // Runs on each way out, an exception included, and after the write-back at the end. The setter
    // of a CallerFrees property must therefore copy what it needs and not keep the pointer.
    ~TReadCopy() {
      if (owned) Free(object);
    }
  } readCopy{sub, p->CallerFrees};
  std::string name, value;
  // For a property Frame and the text "Origin=X1=5", this level finds Origin and passes on "X1=5",
  // and the next finds X1 and passes on "5"; on the way back each level hands its sub-object to
  // its owner's setter. Text with "=" whose left part names no property is tried as a string value
  // instead.
  if (IsPropertyAssignment(sub, text, name, value)) {
    // A failed inner edit returns before the write-back, so the owner's setter is not called.
    if (!SetPropertyText(sub, name, value, error)) return false;
  } else if (!ClassSupportsStringValue(sub->ClassType())) {
    error = "Class does not support string values  " + Quoted(sub->ClassName());
    return false;
  } else {
    TrySetStringValue(text, sub);  // an error of the sub-object's own writer reaches the caller
  }
  // The owner learns of the change through its own setter (it may copy the wrapped value); a
  // read-only property has nothing to write back.
  if (p->Writable()) SetObjectProp(object, p, sub);
  return true;
}

bool SetObjectPropertyText(const TObjectArray& objects, const std::string& objectName,
                           const std::string& propName, const std::string& text,
                           std::string& error) {
  error.clear();
  TObject* object = nullptr;
  if (!FindNamedObject(objects, objectName, object)) {
    error = "Could not find object  " + Quoted(objectName);
    return false;
  }
  return SetPropertyText(object, propName, text, error);
}

int IndexOfPropInfo(PPropInfo propInfo, const TPropInfoArray& list) {
  if (!propInfo) return -1;
  // Entries are compared by property name, type kind and type name instead of by pointer, so equal
  // properties published by different classes count as the same one.
  PTypeInfo type = propInfo->PropType();
  for (std::size_t i = 0; i < list.size(); ++i) {
    PPropInfo q = list[i];
    if (!q || q->Name != propInfo->Name) continue;
    PTypeInfo qt = q->PropType();
    if (qt->Kind == type->Kind && qt->Name == type->Name) return int(i);
  }
  return -1;
}

bool HasSimpleElementType(PTypeInfo dynArrayType) {
  if (!dynArrayType || dynArrayType->Kind != tkDynArray) return false;
  PTypeInfo e = dynArrayType->CompType();
  // An array type that names no element type is not simple.
  if (!e) return false;
  switch (e->Kind) {
    case tkInteger:
    case tkString:
    case tkUString:
      return true;
    case tkFloat:
      // For floats the kind alone is not enough: these three widths pass and a float element of
      // another width gives false.
      return e->FloatWidth == fwSingle || e->FloatWidth == fwDouble ||
             e->FloatWidth == fwExtended;
    default:
      return false;
  }
}

}  // namespace veltra
