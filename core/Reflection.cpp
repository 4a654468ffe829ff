/*
 * Finds classes, properties and methods by name at run time, and moves property values between
 * objects, typed values and text. Lookups begin at the object's own class and climb through
 * Parent, so an entry of a descendant hides an ancestor's of the same name. The typed accessors
 * and the text functions go through GetPropValue and SetPropValue, which refuse a missing or
 * one-way property before the row's Getter or Setter runs. The text functions choose their
 * conversion by the Kind of the property's type. The range functions judge values against a row's
 * declared bounds and word the refusal.
 */
#include "Reflection.h"
#include "TextUtils.h"

#include "Conversions.h"
#include "NumberParsing.h"
#include "RunTimeErrors.h"
#include "ScalarMath.h"

#include <any>
#include <cmath>
#include <exception>
#include <variant>

namespace veltra {

// ---------------------------------------------------------------------------------------------
// Type information

TTypeInfo MakeEnumTypeInfo(std::string name, std::string_view valueList) {
  TTypeInfo t;
  t.Kind = tkEnumeration;
  t.Name = std::move(name);
  // The place in the list gives the ordinal: "a, b,c" makes a=0, b=1, c=2 and MaxValue 2. Empty
  // items use up no ordinal, so a trailing comma changes nothing; an empty list gives MaxValue -1,
  // a range that holds no value.
  std::size_t start = 0;
  // After the last item start is size + 1, which ends the loop. The "<=" allows one round at start
  // == size, where substr still gives a valid empty view.
  while (start <= valueList.size()) {
    std::size_t end = valueList.find(',', start);
    if (end == std::string_view::npos) end = valueList.size();
    std::string_view item = valueList.substr(start, end - start);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t' || item.front() == '\n'))
      item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t' || item.back() == '\n'))
      item.remove_suffix(1);
    if (!item.empty()) t.EnumNames.emplace_back(item);
    start = end + 1;
  }
  t.MinValue = 0;
  t.MaxValue = Int64(t.EnumNames.size()) - 1;
  return t;
}

namespace detail {

TTypeInfo MakeOrdinalTypeInfo(TTypeKind kind, std::string name, Int64 min, Int64 max) {
  TTypeInfo t;
  t.Kind = kind;
  t.Name = std::move(name);
  t.MinValue = min;
  t.MaxValue = max;
  return t;
}

TTypeInfo MakeFloatTypeInfo(std::string name, TFloatWidth width) {
  TTypeInfo t;
  t.Kind = tkFloat;
  t.Name = std::move(name);
  t.FloatWidth = width;
  return t;
}

TTypeInfo MakeSimpleTypeInfo(TTypeKind kind, std::string name) {
  TTypeInfo t;
  t.Kind = kind;
  t.Name = std::move(name);
  return t;
}

// Does not return, which is why the typed getters below can end with this call and no return
// statement.
void ThrowValueMismatch(const char* expected) {
  throw EConvertError(std::string("Invalid value: the property takes ") + expected);
}

// The empty reason gives a general sentence; any other follows the names after a colon.
void ThrowTextNotTaken(const std::string& property, TObject& obj, const std::string& reason) {
  const std::string named = "\"" + property + "\" of \"" + ObjectCaption(obj) + "\"";
  throw EConvertError(reason.empty() ? named + " cannot take this text." : named + ": " + reason);
}

void ThrowSignatureMismatch(const std::string& name) {
  throw EPropertyError("Published method \"" + name + "\" has another signature");
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Classes

VELTRA_BEGIN_CLASS(TObject)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TPersistent)
VELTRA_END_CLASS

TClass TObject::ClassType() const { return StaticClass(); }

std::string TObject::ClassName() const { return ClassType()->ClassName; }

bool TObject::InheritsFrom(TClass aClass) const { return ClassType()->InheritsFrom(aClass); }

// The virtual Create of the object has not run yet. A class without a factory gives nullptr.
TObject* TMetaClass::NewBare() const { return BareFactory ? BareFactory() : nullptr; }

TObject* TMetaClass::Create() const {
  // Held by a unique_ptr so that the object is freed when its Create raises.
  std::unique_ptr<TObject> obj(NewBare());
  if (obj) obj->Create();
  return obj.release();
}

// A class counts as inheriting from itself; a null ancestor matches nothing.
bool TMetaClass::InheritsFrom(TClass ancestor) const {
  if (!ancestor) return false;
  for (TClass c = this; c; c = c->Parent)
    if (c == ancestor) return true;
  return false;
}

PPropInfo TMetaClass::FindProperty(std::string_view name) const {
  const std::string key(name);
  for (TClass c = this; c; c = c->Parent) {
    auto it = c->PropertyIndex.find(key);
    if (it != c->PropertyIndex.end()) return it->second;
  }
  return nullptr;
}

// Inherited rows come first. A redeclared property takes over the inherited row's place instead of
// being added at the end: inherited A, B with own B, C gives A, own B, C.
TPropInfoArray TMetaClass::GetPropList() const {
  TPropInfoArray list;
  if (Parent) list = Parent->GetPropList();
  for (const auto& p : OwnProperties) {
    bool replaced = false;
    for (PPropInfo& q : list)
      if (q->Name == p->Name) {
        q = p.get();
        replaced = true;
        break;
      }
    if (!replaced) list.push_back(p.get());
  }
  return list;
}

// Ancestors' keys come first; unlike in GetPropList, a repeated key is kept twice.
TStringArray TMetaClass::RecordKeys() const {
  TStringArray keys = Parent ? Parent->RecordKeys() : TStringArray();
  keys.insert(keys.end(), OwnRecordKeys.begin(), OwnRecordKeys.end());
  return keys;
}

const TMethodEntry* TMetaClass::FindMethod(std::string_view name) const {
  const std::string key(name);
  for (TClass c = this; c; c = c->Parent) {
    auto it = c->MethodIndex.find(key);
    if (it != c->MethodIndex.end()) return it->second;
  }
  return nullptr;
}

// BeforeDestruction runs while the object is still whole, so virtual calls made in it reach the
// descendant's overrides, which a base destructor could not do.
void Free(TObject* obj) {
  if (!obj) return;
  std::unique_ptr<TObject> owner(obj);
  obj->BeforeDestruction();  // when it raises, owner still destroys the object
}

// ---------------------------------------------------------------------------------------------
// Generic property access

PPropInfo GetPropInfo(TClass aClass, std::string_view name) {
  return aClass ? aClass->FindProperty(name) : nullptr;
}

// The run-time class decides, so a descendant's properties are found through a base pointer.
PPropInfo GetPropInfo(const TObject* obj, std::string_view name) {
  return obj ? GetPropInfo(obj->ClassType(), name) : nullptr;
}

TPropInfoArray GetPropList(TClass aClass) { return aClass ? aClass->GetPropList() : TPropInfoArray{}; }

TPropInfoArray GetPropList(const TObject* obj) {
  return obj ? GetPropList(obj->ClassType()) : TPropInfoArray{};
}

TValue GetPropValue(TObject* obj, PPropInfo prop) {
  if (!obj || !prop) throw EPropertyError("No property to read");
  if (!prop->Readable()) throw EPropertyError("Property " + prop->Name + " is write-only");
  return prop->Getter(*obj);
}

// The value itself is not looked at here; its kind and range are left to the row's Setter.
void SetPropValue(TObject* obj, PPropInfo prop, const TValue& value) {
  if (!obj || !prop) throw EPropertyError("No property to write");
  if (!prop->Writable()) throw EPropertyError("Property " + prop->Name + " is read-only");
  prop->Setter(*obj, value);
}

namespace {

// The numbers of a property value, or nothing for a value that holds none.
template <class F>
bool EveryNumber(const TValue& value, F&& holds) {
  // Whole numbers are judged as double, which is exact up to 2^53.
  if (auto p = std::get_if<Int64>(&value)) return holds(double(*p));
  if (auto p = std::get_if<double>(&value)) return holds(*p);
  if (auto a = std::get_if<std::any>(&value)) {
    // Stops at the first number that fails. An empty array passes, as does a value without numbers
    // such as a string or an object.
    auto all = [&](const auto& numbers) {
      for (auto v : numbers)
        if (!holds(double(v))) return false;
      return true;
    };
    if (auto v = std::any_cast<TVector>(a)) return all(*v);
    if (auto v = std::any_cast<TRGB>(a)) return all(*v);
    if (auto v = std::any_cast<TArray>(a)) return all(*v);
  }
  return true;
}

}  // namespace

bool TPropertyRange::HoldsNumber(double v) const {
  // NaN and the infinities lie outside even a range whose Hi is infinite.
  if (!std::isfinite(v)) return false;
  // Closed and BelowHi take Lo itself; Open and BelowHi leave Hi out. With bounds 0 and 1, BelowHi
  // takes 0 but not 1, and the kind named in neither line takes 1 but not 0.
  const bool aboveLo = Ends == TRangeEnds::Closed || Ends == TRangeEnds::BelowHi ? v >= Lo : v > Lo;
  const bool belowHi = Ends == TRangeEnds::Open || Ends == TRangeEnds::BelowHi ? v < Hi : v <= Hi;
  return aboveLo && belowHi;
}

bool TPropertyRange::Holds(const TValue& value) const {
  return EveryNumber(value, [this](double v) { return HoldsNumber(v); });
}

// An infinite Hi is not mentioned. Bounds 0 and 1 read "0..1" when Closed, "at least 0, below 1"
// for BelowHi, "above 0, below 1" when Open and "above 0, at most 1" otherwise.
std::string TPropertyRange::Text() const {
  const std::string lo = FloatToStr(Lo), hi = FloatToStr(Hi);
  if (Ends == TRangeEnds::Closed) return std::isinf(Hi) ? "at least " + lo : lo + ".." + hi;
  if (Ends == TRangeEnds::BelowHi) return std::isinf(Hi) ? "at least " + lo : "at least " + lo + ", below " + hi;
  if (std::isinf(Hi)) return "above " + lo;
  return "above " + lo + (Ends == TRangeEnds::Open ? ", below " : ", at most ") + hi;
}

std::string OutOfDeclaredRangeText(const std::string& property, const std::string& object,
                                   const TPropertyRange& range) {
  // OutOfRangeText is given the two bounds and no kind of end, so it serves only a closed range
  // with a finite Hi; the others need Text() to say which bound is left out.
  if (range.Ends == TRangeEnds::Closed && std::isfinite(range.Hi)) return OutOfRangeText(property, object, range.Lo, range.Hi);
  return Quoted(property) + " of " + Quoted(object) + " is out of range (" + range.Text() + ").";
}

// Used while error messages are built, so an exception from the Name getter is swallowed here: it
// would otherwise replace the error being reported. An empty Name is returned as it is; the class
// name steps in only when no string can be read.
std::string ObjectCaption(TObject& obj) {
  if (PPropInfo name = obj.ClassType()->FindProperty("Name"); name && name->Readable()) {
    try {
      TValue v = name->Getter(obj);
      if (auto s = std::get_if<std::string>(&v)) return *s;
    } catch (...) {
      // An object whose name cannot be read is named by its class.
    }
  }
  return obj.ClassName();
}

void RequireDeclaredRange(TObject& obj, const std::string& property, const TPropertyRange& range,
                          const TValue& value) {
  if (range.Holds(value)) return;
  // The row's own wording goes first, even for a NaN, but it takes one number only; a vector,
  // colour or array falls through to the general texts.
  if (range.RefusalText) {
    if (const auto* number = std::get_if<double>(&value)) throw ERangeError(range.RefusalText(obj, *number));
    if (const auto* whole = std::get_if<Int64>(&value)) throw ERangeError(range.RefusalText(obj, double(*whole)));
  }
  const std::string caption = ObjectCaption(obj);
  // Some number has failed by now. If one is not finite that is the message; otherwise a bound was
  // broken.
  if (!EveryNumber(value, [](double v) { return std::isfinite(v); })) RaiseNotFinite(property, caption);
  throw ERangeError(OutOfDeclaredRangeText(property, caption, range));
}

// An unknown property, or one without a declared range, passes.
void RequireDeclaredRangeOf(TObject& obj, const std::string& property, const TValue& value) {
  PPropInfo prop = obj.ClassType()->FindProperty(property);
  if (prop && prop->Range) RequireDeclaredRange(obj, property, *prop->Range, value);
}

// Gives the message for the first property, ancestors' rows first, whose present value breaks its
// range, and an empty string when there is none. A standard exception from a getter is reported
// the same way.
std::string DeclaredRangeBreach(TObject& obj) {
  for (PPropInfo prop : obj.ClassType()->GetPropList()) {
    // A CallerFrees getter would make an object that nothing here frees, so such rows are passed
    // over together with those marked Keep.
    if (!prop->Range || prop->Range->OnRead == TOutOfRangeOnRead::Keep || !prop->Readable() || prop->CallerFrees)
      continue;
    try {
      RequireDeclaredRange(obj, prop->Name, *prop->Range, prop->Getter(obj));
    } catch (const std::exception& e) {
      return e.what();
    }
  }
  return {};
}

// Nothing is converted: a property that gives a double raises EConvertError here, just as one that
// gives an Int64 does in GetFloatProp.
Int64 GetOrdProp(TObject* obj, PPropInfo prop) {
  TValue v = GetPropValue(obj, prop);
  if (auto p = std::get_if<Int64>(&v)) return *p;
  detail::ThrowValueMismatch("an ordinal");
}

void SetOrdProp(TObject* obj, PPropInfo prop, Int64 value) { SetPropValue(obj, prop, TValue(value)); }

double GetFloatProp(TObject* obj, PPropInfo prop) {
  TValue v = GetPropValue(obj, prop);
  if (auto p = std::get_if<double>(&v)) return *p;
  detail::ThrowValueMismatch("a float");
}

void SetFloatProp(TObject* obj, PPropInfo prop, double value) {
  SetPropValue(obj, prop, TValue(value));
}

std::string GetStrProp(TObject* obj, PPropInfo prop) {
  TValue v = GetPropValue(obj, prop);
  if (auto p = std::get_if<std::string>(&v)) return *p;
  detail::ThrowValueMismatch("a string");
}

void SetStrProp(TObject* obj, PPropInfo prop, const std::string& value) {
  SetPropValue(obj, prop, TValue(value));
}

// For a CallerFrees row the object was made by this read, and the caller must free it.
TObject* GetObjectProp(TObject* obj, PPropInfo prop) {
  TValue v = GetPropValue(obj, prop);
  if (auto p = std::get_if<TObject*>(&v)) return *p;
  detail::ThrowValueMismatch("an object");
}

void SetObjectProp(TObject* obj, PPropInfo prop, TObject* value) {
  SetPropValue(obj, prop, TValue(value));
}

// ---------------------------------------------------------------------------------------------
// Ordinal names and sets

namespace {

// The result is a view into the same characters, valid only as long as the text passed in.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The ordinal of one element text of a set or an ordinal property.
Int64 OrdinalOfText(PTypeInfo type, std::string_view text) {
  // An enumeration element is taken by name only, so "2" fails unless it is one of the names. Any
  // other type, or none at all, is read as an integer.
  if (type && type->Kind == tkEnumeration) {
    int v = GetEnumValue(type, text);
    if (v < 0) throw EConvertError("Invalid property element: " + std::string(text));
    return v;
  }
  Int64 v = 0;
  if (!TryStrToInt64(text, v)) throw EConvertError(SingleQuoted(text) + " is not a valid integer value");
  return v;
}

}  // namespace

std::string GetEnumName(PTypeInfo enumType, Int64 value) {
  if (!enumType) return {};
  if (enumType->Kind == tkEnumeration) {
    // An ordinal outside the list gives an empty text and no error; types other than enumerations
    // show the number.
    if (value < 0 || value >= Int64(enumType->EnumNames.size())) return {};
    return enumType->EnumNames[std::size_t(value)];
  }
  return std::to_string(value);
}

// -1 means no such name or no enumeration type; OrdinalOfText turns it into an error.
int GetEnumValue(PTypeInfo enumType, std::string_view name) {
  if (!enumType || enumType->Kind != tkEnumeration) return -1;
  for (std::size_t i = 0; i < enumType->EnumNames.size(); ++i)
    if (SameText(enumType->EnumNames[i], name)) return int(i);
  return -1;
}

std::string SetToString(PTypeInfo setType, std::uint64_t bits, bool brackets) {
  PTypeInfo element = setType ? setType->CompType() : nullptr;
  std::string s;
  // Bit i stands for ordinal i, lowest first: bits = 5 over the names a, b, c gives "a,c", in
  // brackets when asked for. Without an element type the same bits give "0,2".
  for (int i = 0; i < 64; ++i) {
    if (!((bits >> i) & 1u)) continue;
    if (!s.empty()) s += ',';
    s += GetEnumName(element, i);
  }
  return brackets ? "[" + s + "]" : s;
}

std::uint64_t StringToSet(PTypeInfo setType, std::string_view text) {
  PTypeInfo element = setType ? setType->CompType() : nullptr;
  std::string_view t = Trim(text);
  // Brackets may be missing, so "[a,c]" and "a, c" both give 5.
  if (!t.empty() && t.front() == '[') t.remove_prefix(1);
  if (!t.empty() && t.back() == ']') t.remove_suffix(1);
  std::uint64_t bits = 0;
  std::size_t start = 0;
  // Empty items are skipped, so an empty text and "[]" both give the empty set.
  while (start <= t.size()) {
    std::size_t end = t.find(',', start);
    if (end == std::string_view::npos) end = t.size();
    std::string_view item = Trim(t.substr(start, end - start));
    if (!item.empty()) {
      Int64 v = OrdinalOfText(element, item);
      // Must come before the shift, which is undefined for a negative count or one above 63.
      if (v < 0 || v > 63) throw EConvertError("Invalid property element: " + std::string(item));
      bits |= std::uint64_t(1) << v;
    }
    start = end + 1;
  }
  return bits;
}

// ---------------------------------------------------------------------------------------------
// Property values as text

std::string GetPropText(TObject* obj, PPropInfo prop) {
  // Tested here because the type is read from prop before GetPropValue can make its own check.
  if (!prop) throw EPropertyError("No property to read");
  PTypeInfo type = prop->PropType();
  switch (type->Kind) {
    case tkInteger:
    case tkInt64:
      return std::to_string(GetOrdProp(obj, prop));
    case tkChar: {
      return std::string(1, char(GetOrdProp(obj, prop)));
    }
    case tkEnumeration:
      return GetEnumName(type, GetOrdProp(obj, prop));
    case tkSet:
      // The set travels as the bit pattern of an Int64; the cast back to unsigned keeps element 63
      // an ordinary bit and not a sign.
      return SetToString(type, std::uint64_t(GetOrdProp(obj, prop)));
    case tkFloat: {
      const double value = GetFloatProp(obj, prop);
      std::string text = FloatToStr(value);
      // Fifteen digits may round a value onto a bound its range leaves out (0.4999999999999999 shows
      // as 0.5, which the row refuses): such a value shows the digits that give it back.
      double back = 0;
      // A value already outside its range keeps the short text, since more digits would not make
      // it acceptable. The long form is used only when the value is inside and its short text
      // reads back outside.
      if (type->FloatWidth != fwSingle && prop->Range && prop->Range->HoldsNumber(value) &&
          TryStrToFloat(text, back) && !prop->Range->HoldsNumber(back))
        text = ShortestNumberText(value);
      return text;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return GetStrProp(obj, prop);
    default:
      throw EPropertyError("Invalid property type: " + type->Name);
  }
}

void SetPropText(TObject* obj, PPropInfo prop, std::string_view text) {
  // The text is converted and checked before the property is written, so a text refused here
  // leaves the old value in place.
  if (!prop) throw EPropertyError("No property to write");
  PTypeInfo type = prop->PropType();
  switch (type->Kind) {
    case tkInteger:
    case tkInt64: {
      Int64 v = 0;
      // The lambda reads a tkInteger as int and widens it into v, so the one bounds test below
      // serves both widths.
      bool ok = type->Kind == tkInteger ? [&] {
        int i = 0;
        bool r = TryStrToInt(text, i);
        v = i;
        return r;
      }()
                                        : TryStrToInt64(text, v);
      // These are the bounds of the type, not the row's declared Range: a type with MaxValue 255
      // refuses "256" here.
      if (!ok || v < type->MinValue || v > type->MaxValue)
        throw EConvertError(SingleQuoted(text) + " is not a valid integer value");
      SetOrdProp(obj, prop, v);
      return;
    }
    case tkChar:
    case tkWChar:
      if (text.size() != 1) throw EConvertError(SingleQuoted(text) + " is not a valid character");
      // Without the step through unsigned char a byte above 127 could turn negative: 0xE9 must
      // give 233, not -23.
      SetOrdProp(obj, prop, Int64(static_cast<unsigned char>(text[0])));
      return;
    case tkEnumeration:
      SetOrdProp(obj, prop, OrdinalOfText(type, text));
      return;
    case tkSet:
      // The whole set is replaced: elements the text does not name are cleared. One bad element
      // raises before anything is written.
      SetOrdProp(obj, prop, Int64(StringToSet(type, text)));
      return;
    case tkFloat: {
      const double v = StrToFloat(text, FormatSettings);
      // No reader takes a NaN or an infinity back: a typed one would be saved and the file lost.
      if (!std::isfinite(v)) throw EConvertError(NotFiniteText(prop->Name, obj ? ObjectCaption(*obj) : std::string()));
      SetFloatProp(obj, prop, v);
      return;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      SetStrProp(obj, prop, std::string(text));
      return;
    default:
      throw EPropertyError("Invalid property type: " + type->Name);
  }
}

}  // namespace veltra
