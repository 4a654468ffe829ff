#pragma once
// The reflection facility every persistent or editable class stands on: the root class TObject,
// one metaclass record per class (its class reference TClass), type information for the types of
// published properties, and generic access to published properties and methods by name.
//
// Declaring a reflected class
// ---------------------------
// In the header, put VELTRA_CLASS first in the class body (it leaves the access public):
//
//   class TVectorWrapper : public TPropertyWrapper {
//     VELTRA_CLASS(TVectorWrapper, TPropertyWrapper)
//    public:
//     TFloat GetComponent(int index) const;
//     ...
//   };
//
// In the source, describe the published properties and methods once:
//
//   VELTRA_BEGIN_CLASS(TVectorWrapper)
//       .Property("X1", [](TVectorWrapper& w) { return w.GetComponent(1); },
//                 [](TVectorWrapper& w, TFloat v) { w.SetComponent(1, v); })
//       .Property("StringValue", &TVectorWrapper::GetStringValue, &TVectorWrapper::SetStringValue)
//       .Property("Name", &TVectorWrapper::fName)           // a field, read and written directly
//       .Property("Count", &TVectorWrapper::GetCount)        // read only
//       .Method("Information", &TVectorWrapper::Information)
//   VELTRA_END_CLASS
//
// A getter or setter is a member function, a data member or a lambda taking the object; the
// property's type is the getter's value type, whose type information (TypeInfo<T>()) must exist:
// it does for bool, the integer and float types, std::string, TSpecialProperty, pointers to
// reflected classes, the array types of BaseTypes and every enumeration or set declared with
// VELTRA_ENUM_INFO / VELTRA_SET_INFO (other records: VELTRA_TYPE_INFO). Names are part of the file
// formats and of the user interface: spell them as the class and its properties are named.
//
// Two-phase creation: the C++ constructor only makes a valid empty object (give every field a
// default member initialiser); the body of the argument-less constructor lives in the virtual
// Create(), which TMetaClass::Create and NewObject<T>() call right after construction and which
// may call virtual methods. Objects read from files are made by NewBare() alone. A class whose
// constructor takes arguments declares its own Create(args) and calls it after new.
//
// Enumerations: VELTRA_ENUM_INFO(TGeomBasic, gbBase, gbPoint, ...) at namespace veltra scope,
// after the enum, lists the value names in ordinal order (values must run 0, 1, 2, ...).
// Sets: `using TGeomBasics = TSet<TGeomBasic>; VELTRA_SET_INFO(TGeomBasics, TGeomBasic);`

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "BaseTypes.h"
#include "RunTimeErrors.h"

namespace veltra {

// ---------------------------------------------------------------------------------------------
// Type information

enum TTypeKind {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
  tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray,
  tkUString, tkClassRef, tkPointer, tkProcedure
};

// Width of a float type; comp and currency are the run time's fixed-point kinds.
enum TFloatWidth { fwSingle, fwDouble, fwExtended, fwComp, fwCurr };

struct TTypeInfo;
using PTypeInfo = const TTypeInfo*;

struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  std::string Name;
  Int64 MinValue = 0;  // ordinal range of integers, characters and enumerations
  Int64 MaxValue = 0;
  TStringArray EnumNames;  // enumeration value names in ordinal order
  TFloatWidth FloatWidth = fwDouble;
  PTypeInfo (*CompTypeFn)() = nullptr;  // set: element type; arrays: element type
  TClass ClassType = nullptr;           // class kind: the class

  // The element type of a set or an array type, nullptr for other kinds.
  PTypeInfo CompType() const { return CompTypeFn ? CompTypeFn() : nullptr; }
};

// The type data of a type (in this facility the type information itself).
using PTypeData = const TTypeInfo*;
inline PTypeData GetTypeData(PTypeInfo info) { return info; }

// Builds the type information of an enumeration from the text of its value list ("a, b, c").
TTypeInfo MakeEnumTypeInfo(std::string name, std::string_view valueList);

template <class T>
struct TTypeInfoOf;  // specialised for every type that may be the type of a published property

template <class T>
PTypeInfo TypeInfo();

#define VELTRA_ENUM_INFO(Type, ...)                                                       \
  template <>                                                                              \
  struct TTypeInfoOf<Type> {                                                               \
    static PTypeInfo Get() {                                                               \
      static const TTypeInfo info = ::veltra::MakeEnumTypeInfo(#Type, #__VA_ARGS__);       \
      return &info;                                                                        \
    }                                                                                      \
  }

#define VELTRA_SET_INFO(SetType, ElementType)                                              \
  template <>                                                                              \
  struct TTypeInfoOf<SetType> {                                                            \
    static PTypeInfo Get() {                                                               \
      static const TTypeInfo info = [] {                                                   \
        TTypeInfo t;                                                                       \
        t.Kind = tkSet;                                                                    \
        t.Name = #SetType;                                                                 \
        t.CompTypeFn = &::veltra::TypeInfo<ElementType>;                                   \
        return t;                                                                          \
      }();                                                                                 \
      return &info;                                                                        \
    }                                                                                      \
  }

// A record, fixed array or dynamic array type under its declared name; ElementType is void
// when the type has no element type worth describing.
#define VELTRA_TYPE_INFO(Type, TypeKind, TypeName, ElementType)                            \
  template <>                                                                              \
  struct TTypeInfoOf<Type> {                                                               \
    static PTypeInfo Get() {                                                               \
      static const TTypeInfo info = [] {                                                   \
        TTypeInfo t;                                                                       \
        t.Kind = TypeKind;                                                                 \
        t.Name = TypeName;                                                                 \
        t.CompTypeFn = ::veltra::detail::ElementTypeFn<ElementType>();                     \
        return t;                                                                          \
      }();                                                                                 \
      return &info;                                                                        \
    }                                                                                      \
  }

// ---------------------------------------------------------------------------------------------
// Sets of up to 64 ordinals (bit n stands for the ordinal n)

template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  static constexpr TSet FromBits(std::uint64_t bits) {
    TSet s;
    s.fBits = bits;
    return s;
  }
  constexpr std::uint64_t Bits() const { return fBits; }
  constexpr bool Contains(E e) const { return Valid(e) && (fBits >> Ordinal(e)) & 1u; }
  constexpr void Include(E e) {
    if (Valid(e)) fBits |= std::uint64_t(1) << Ordinal(e);
  }
  constexpr void Exclude(E e) {
    if (Valid(e)) fBits &= ~(std::uint64_t(1) << Ordinal(e));
  }
  constexpr bool Empty() const { return fBits == 0; }
  friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.fBits | b.fBits); }
  friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.fBits & ~b.fBits); }
  friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.fBits & b.fBits); }
  friend constexpr bool operator==(TSet a, TSet b) = default;

 private:
  static constexpr long long Ordinal(E e) { return static_cast<long long>(e); }
  static constexpr bool Valid(E e) { return Ordinal(e) >= 0 && Ordinal(e) < 64; }
  std::uint64_t fBits = 0;
};

// ---------------------------------------------------------------------------------------------
// The root class and the metaclass record

// A string type whose published properties the object inspector edits through the object's own
// published method "Editing" + property name.
struct TSpecialProperty : std::string {
  TSpecialProperty() = default;
  TSpecialProperty(const std::string& s) : std::string(s) {}
  TSpecialProperty(const char* s) : std::string(s) {}
};

// A value read from or written to a published property: ordinals (integers, characters,
// enumerations, Booleans, sets as their bit mask) as Int64, floats as double, strings, objects,
// and any other type (records, arrays) as std::any holding the C++ value.
using TValue = std::variant<std::monostate, Int64, double, std::string, TObject*, std::any>;

// The numbers a published property may hold, declared once in its class description: the setter
// the inspector calls, the creation commands, the readers (IO.StoredLimits.h) and the check before
// every write consult this one declaration, so the program never writes what its reader refuses.
enum class TOutOfRangeOnRead {
  // Only the program could have written such a value wrongly: the record is refused.
  Refuse,
  // A value only the drawing or a preference needs (a precision, a width, an opacity, a colour, a
  // scale): a file an older release wrote with a value it then took opens with the value brought to
  // its nearest bound, and the repair is named at the open.
  NearestBound,
  // A value the setter refuses but an older release took and the user's file may hold (a material
  // constant outside what the transport takes): the reader keeps it as stored, the write keeps it,
  // and what uses it judges it (the solver's set-up refuses what the engine cannot take).
  Keep
};
// Which ends of a range belong to it: a quantity that must be above 0 (a density, a modulus) or
// strictly between two values (a Poisson ratio) leaves its bound out.
// A quantity that a consumer truncates to whole units up to a last one it takes (an energy the
// transport engine truncates to whole electronvolts) reaches up to, not including, the next unit.
enum class TRangeEnds { Closed, AboveLo, Open, BelowHi };
struct TPropertyRange {
  double Lo = 0;
  double Hi = 0;
  TOutOfRangeOnRead OnRead = TOutOfRangeOnRead::Refuse;
  TRangeEnds Ends = TRangeEnds::Closed;
  // The words of a refusal where a consumer of the value states its bound in its own words (the
  // transport engine's energy range, which the solve's set-up names the same way); empty: the
  // generic words of RequireDeclaredRange.
  std::function<std::string(TObject& obj, double value)> RefusalText = nullptr;
  // Whether every number of value (a number, or a vector, colour or array of them) is finite and
  // lies in Lo..Hi; values of other kinds are not numbers and are not judged here.
  bool Holds(const TValue& value) const;
  bool HoldsNumber(double v) const;
  // The range as a refusal names it: "LO..HI", or for ranges that leave a bound out or have none
  // above, "above LO, at most HI", "above LO, below HI", "above LO", "at least LO",
  // "at least LO, below HI".
  std::string Text() const;
};

// What a value of a published property must keep beyond a range, declared with it in the class
// description (TClassBuilder::Invariant), so that a value a setter takes leaves the model whole: it
// still saves, opens with every reference found again, and solves.
enum TPropertyInvariant {
  // The object's name: not empty, one line, no blank at either end, and no other object of its
  // model bears it (ObjectNames.h). Each family's name setter judges it against the model that holds
  // the object, with the texts of ObjectNameRefusal.
  piUniqueName,
  // A direction: a vector whose length is finite and above 0 (PropertyInvariants.h).
  piDirection,
  // A reference to another object: one the model that holds the object holds as well, so that the
  // link is found again by ID and name when the file is opened (PropertyInvariants.h).
  piResolves
};
using TPropertyInvariants = TSet<TPropertyInvariant>;

struct TPropInfo {
  std::string Name;
  PTypeInfo (*TypeFn)() = nullptr;
  std::function<TValue(TObject&)> Getter;                 // empty: not readable
  std::function<void(TObject&, const TValue&)> Setter;    // empty: read only
  TClass DeclaringClass = nullptr;
  // The getter makes a new object on every read that the reader must free (a wrapper built from
  // the owner's fields); set by CallerFreesValue() in the class's registration.
  bool CallerFrees = false;
  // The range declared by TClassBuilder::Range; the setter above already refuses values outside it.
  std::optional<TPropertyRange> Range;
  // The invariants declared by TClassBuilder::Invariant.
  TPropertyInvariants Invariants;

  PTypeInfo PropType() const { return TypeFn(); }
  bool Readable() const { return bool(Getter); }
  bool Writable() const { return bool(Setter); }
};
using PPropInfo = const TPropInfo*;
using TPropInfoArray = std::vector<PPropInfo>;

// A published method: the callable takes the object first; its exact C++ signature is
// R(TObject&, Args...) for a method declared as R Method(Args...).
struct TMethodEntry {
  std::string Name;
  std::any Invoker;  // std::function<R(TObject&, Args...)>
};

// A published method bound to an object (code and data).
struct TMethod {
  const TMethodEntry* Code = nullptr;
  TObject* Data = nullptr;

  explicit operator bool() const { return Code != nullptr && Data != nullptr; }
  // True when the method was published with the signature R(Args...).
  template <class R, class... Args>
  bool Is() const {
    return Code && std::any_cast<std::function<R(TObject&, Args...)>>(&Code->Invoker) != nullptr;
  }
  // Calls the method; the template arguments must repeat its published signature exactly.
  template <class R, class... Args>
  R Call(Args... args) const;
};

class EPropertyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TMetaClass {
  std::string ClassName;
  TClass Parent = nullptr;
  std::function<TObject*()> BareFactory;  // empty for an abstract class
  TTypeInfo TypeInfo;                      // kind tkClass, name = class name

  // A new instance with every field at its default; nothing of the class's Create runs.
  // nullptr for an abstract class.
  TObject* NewBare() const;
  // NewBare followed by the virtual Create(); the object is freed when Create raises.
  TObject* Create() const;
  bool CanCreate() const { return bool(BareFactory); }
  bool InheritsFrom(TClass ancestor) const;

  // The property of that name (exact) of this class or its nearest ancestor that has one.
  PPropInfo FindProperty(std::string_view name) const;
  // All published properties, those of the ancestors first; a property declared again by a
  // descendant takes the place of the ancestor's one.
  TPropInfoArray GetPropList() const;
  const TMethodEntry* FindMethod(std::string_view name) const;
  // The keys the writers (LoadByNames) of the class and of its ancestors always write, the
  // ancestors' first: a stored record without one of them is no record of the class.
  TStringArray RecordKeys() const;

  std::vector<std::unique_ptr<TPropInfo>> OwnProperties;
  TStringArray OwnRecordKeys;
  std::vector<std::unique_ptr<TMethodEntry>> OwnMethods;
  std::unordered_map<std::string, const TPropInfo*> PropertyIndex;
  std::unordered_map<std::string, const TMethodEntry*> MethodIndex;
};

#define VELTRA_CLASS(Self, ParentClass)                                     \
 public:                                                                    \
  using inherited = ParentClass;                                            \
  static ::veltra::TClass StaticClass();                                    \
  ::veltra::TClass ClassType() const override { return StaticClass(); }

#define VELTRA_BEGIN_CLASS(Self)                                            \
  ::veltra::TClass Self::StaticClass() {                                    \
    static const ::veltra::TMetaClass* const meta = ::veltra::TClassBuilder<Self>(#Self)
#define VELTRA_END_CLASS                                                    \
  .Build();                                                                 \
  return meta;                                                              \
  }

class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  static TClass StaticClass();
  virtual TClass ClassType() const;
  std::string ClassName() const;
  // The object is an instance of aClass or of a descendant of it.
  bool InheritsFrom(TClass aClass) const;
  template <class T>
  bool Is() const {
    return InheritsFrom(T::StaticClass());
  }

  // The body of the argument-less constructor (second phase of creation).
  virtual void Create() {}
  // Runs before the object is destroyed by Free and may raise (a C++ destructor cannot).
  virtual void BeforeDestruction() {}
};

// Base of the persistent classes: those that store themselves by keyed values and publish properties.
class TPersistent : public TObject {
  VELTRA_CLASS(TPersistent, TObject)
};

// Destroys the object (nothing for nullptr). An error raised by its BeforeDestruction is raised
// again after the object has been destroyed.
void Free(TObject* obj);
template <class T>
void FreeAndNil(T*& obj) {
  T* o = obj;
  obj = nullptr;
  Free(o);
}

// new T, then its Create(); the object is freed when Create raises.
template <class T>
T* NewObject() {
  std::unique_ptr<T> p(new T());
  p->Create();
  return p.release();
}

// A class reference as the given class when it is that class or a descendant, else nullptr.
template <class T>
T* AsClass(TObject* obj) {
  return obj && obj->InheritsFrom(T::StaticClass()) ? static_cast<T*>(obj) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Generic access to published properties

PPropInfo GetPropInfo(TClass aClass, std::string_view name);
PPropInfo GetPropInfo(const TObject* obj, std::string_view name);
TPropInfoArray GetPropList(TClass aClass);
TPropInfoArray GetPropList(const TObject* obj);

// Raise EPropertyError when the property cannot be read or written.
TValue GetPropValue(TObject* obj, PPropInfo prop);
void SetPropValue(TObject* obj, PPropInfo prop, const TValue& value);

Int64 GetOrdProp(TObject* obj, PPropInfo prop);
void SetOrdProp(TObject* obj, PPropInfo prop, Int64 value);
double GetFloatProp(TObject* obj, PPropInfo prop);
void SetFloatProp(TObject* obj, PPropInfo prop, double value);
std::string GetStrProp(TObject* obj, PPropInfo prop);
void SetStrProp(TObject* obj, PPropInfo prop, const std::string& value);
TObject* GetObjectProp(TObject* obj, PPropInfo prop);
void SetObjectProp(TObject* obj, PPropInfo prop, TObject* value);

// The value name of an ordinal ("" outside the range); the ordinal of a value name (ASCII case
// ignored), -1 when none.
std::string GetEnumName(PTypeInfo enumType, Int64 value);
int GetEnumValue(PTypeInfo enumType, std::string_view name);
// "[a,b]" (or "a,b" without brackets) of the elements of a set; and back, raising
// EConvertError for an unknown element.
std::string SetToString(PTypeInfo setType, std::uint64_t bits, bool brackets = true);
std::uint64_t StringToSet(PTypeInfo setType, std::string_view text);

// The generic text conversion of property values: numbers in the program's own format,
// enumerations by value name, sets as bracketed value names, strings and characters unchanged.
// Raise EConvertError for a text that does not convert and EPropertyError for other kinds.
std::string GetPropText(TObject* obj, PPropInfo prop);
void SetPropText(TObject* obj, PPropInfo prop, std::string_view text);

// An object as messages name it: its published "Name" when it has one that reads as text, else its
// class name.
std::string ObjectCaption(TObject& obj);
// Raises ERangeError ('"PROPERTY" of "OBJECT" is not a finite number.' or '... is out of range
// (LO..HI).', the range in the words of TPropertyRange::Text) unless range holds value.
void RequireDeclaredRange(TObject& obj, const std::string& property, const TPropertyRange& range,
                          const TValue& value);
// RequireDeclaredRange with the range declared for obj's published property (nothing when it declares
// none): a setter called from code, not through the property table, consults the same declaration.
void RequireDeclaredRangeOf(TObject& obj, const std::string& property, const TValue& value);
// '"PROPERTY" of "OBJECT" is out of range (RANGE).', the range in the words of TPropertyRange::Text.
std::string OutOfDeclaredRangeText(const std::string& property, const std::string& object,
                                   const TPropertyRange& range);
template <class T>
void RequireDeclared(TObject& obj, const std::string& property, const T& value) {
  if constexpr (std::is_arithmetic_v<T>)
    RequireDeclaredRangeOf(obj, property, TValue(double(value)));
  else
    RequireDeclaredRangeOf(obj, property, TValue(std::any(value)));
}
// Raises the refusal of the first invariant declared for property (TPropertyInvariant) that value
// breaks, naming the property and the object: a direction without a usable length, or a reference
// to an object the model holding obj does not hold. Names are judged by the family's own setter.
// Defined in PropertyInvariants.cpp.
void RequireDeclaredInvariants(TObject& obj, const std::string& property, TPropertyInvariants invariants,
                               const TValue& value);
// RequireDeclaredInvariants with the invariants declared for obj's published property: a setter
// called from code, not through the property table, consults the same declaration.
void RequireDeclaredInvariantsOf(TObject& obj, const std::string& property, const TValue& value);
// Why obj cannot be written: the first published property, in list order, whose value lies outside
// its declared range, in the words of RequireDeclaredRange; "" when every one lies inside.
std::string DeclaredRangeBreach(TObject& obj);

// ---------------------------------------------------------------------------------------------
// Implementation details of the templates above

namespace detail {

TTypeInfo MakeOrdinalTypeInfo(TTypeKind kind, std::string name, Int64 min, Int64 max);
TTypeInfo MakeFloatTypeInfo(std::string name, TFloatWidth width);
TTypeInfo MakeSimpleTypeInfo(TTypeKind kind, std::string name);
[[noreturn]] void ThrowValueMismatch(const char* expected);
[[noreturn]] void ThrowSignatureMismatch(const std::string& name);
// EConvertError in the words of TClassBuilder::RefusedUnlessTaken.
[[noreturn]] void ThrowTextNotTaken(const std::string& property, TObject& obj, const std::string& reason);

template <class E>
constexpr auto ElementTypeFn() -> PTypeInfo (*)() {
  if constexpr (std::is_void_v<E>)
    return nullptr;
  else
    return &::veltra::TypeInfo<E>;
}

template <class T>
concept ObjectPointer =
    std::is_pointer_v<T> && std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

template <class T>
struct IsSet : std::false_type {};
template <class E>
struct IsSet<TSet<E>> : std::true_type {};

template <class T>
TValue ToValue(const T& v) {
  if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_enum_v<T>)
    return TValue(static_cast<Int64>(v));
  else if constexpr (IsSet<T>::value)
    return TValue(static_cast<Int64>(v.Bits()));
  else if constexpr (std::is_floating_point_v<T>)
    return TValue(static_cast<double>(v));
  else if constexpr (std::is_base_of_v<std::string, T>)
    return TValue(std::string(v));
  else if constexpr (ObjectPointer<T>)
    return TValue(static_cast<TObject*>(const_cast<std::remove_cv_t<std::remove_pointer_t<T>>*>(v)));
  else
    return TValue(std::any(v));
}

template <class T>
T FromValue(const TValue& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_enum_v<T>) {
    if (auto p = std::get_if<Int64>(&value)) return static_cast<T>(*p);
    ThrowValueMismatch("an ordinal");
  } else if constexpr (IsSet<T>::value) {
    if (auto p = std::get_if<Int64>(&value)) return T::FromBits(static_cast<std::uint64_t>(*p));
    ThrowValueMismatch("a set");
  } else if constexpr (std::is_floating_point_v<T>) {
    if (auto p = std::get_if<double>(&value)) return static_cast<T>(*p);
    if (auto p = std::get_if<Int64>(&value)) return static_cast<T>(*p);
    ThrowValueMismatch("a float");
  } else if constexpr (std::is_base_of_v<std::string, T>) {
    if (auto p = std::get_if<std::string>(&value)) return T(*p);
    ThrowValueMismatch("a string");
  } else if constexpr (ObjectPointer<T>) {
    using C = std::remove_cv_t<std::remove_pointer_t<T>>;
    if (auto p = std::get_if<TObject*>(&value)) {
      if (*p == nullptr) return nullptr;
      if ((*p)->InheritsFrom(C::StaticClass())) return static_cast<T>(*p);
      ThrowValueMismatch("an object of the property's class");
    }
    ThrowValueMismatch("an object");
  } else {
    if (auto p = std::get_if<std::any>(&value))
      if (auto q = std::any_cast<T>(p)) return *q;
    ThrowValueMismatch("a value of the property's type");
  }
}

}  // namespace detail

template <class T>
PTypeInfo TypeInfo() {
  using U = std::remove_cv_t<T>;
  if constexpr (detail::ObjectPointer<U>)
    return &std::remove_cv_t<std::remove_pointer_t<U>>::StaticClass()->TypeInfo;
  else
    return TTypeInfoOf<U>::Get();
}

template <class R, class... Args>
R TMethod::Call(Args... args) const {
  auto f = Code ? std::any_cast<std::function<R(TObject&, Args...)>>(&Code->Invoker) : nullptr;
  if (!f || !Data) detail::ThrowSignatureMismatch(Code ? Code->Name : std::string());
  return (*f)(*Data, std::forward<Args>(args)...);
}

// The check of TClassBuilder::RefusedUnlessTaken for a row whose setter takes or passes over every
// text itself: it names no text in advance.
struct TNothingUnreadable {
  template <class C>
  std::string operator()(const C&, const std::string&) const {
    return {};
  }
};

// Builds the metaclass record of class C; see the top of this header.
template <class C>
class TClassBuilder {
 public:
  explicit TClassBuilder(std::string name) : fMeta(new TMetaClass) {
    fMeta->ClassName = std::move(name);
    if constexpr (!std::is_same_v<C, TObject>) fMeta->Parent = C::inherited::StaticClass();
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
      fMeta->BareFactory = [] { return static_cast<TObject*>(new C()); };
    fMeta->TypeInfo.Kind = tkClass;
    fMeta->TypeInfo.Name = fMeta->ClassName;
    fMeta->TypeInfo.ClassType = fMeta.get();
  }

  // A property read by get and written by set (a member function, a data member, a lambda
  // taking C&, or nullptr for a read-only property).
  template <class G, class S>
  TClassBuilder& Property(std::string name, G get, S set) {
    using T = std::decay_t<decltype(Read(get, std::declval<C&>()))>;
    auto p = std::make_unique<TPropInfo>();
    p->Name = std::move(name);
    p->TypeFn = &::veltra::TypeInfo<T>;
    p->DeclaringClass = fMeta.get();
    p->Getter = [get](TObject& o) { return detail::ToValue<T>(Read(get, static_cast<C&>(o))); };
    if constexpr (!std::is_null_pointer_v<S>) {
      p->Setter = [set](TObject& o, const TValue& v) {
        C& c = static_cast<C&>(o);
        if constexpr (std::is_member_object_pointer_v<S>)
          c.*set = detail::FromValue<T>(v);
        else
          std::invoke(set, c, detail::FromValue<T>(v));
      };
    }
    Add(std::move(p));
    return *this;
  }
  // A data member is read and written directly; any other getter makes a read-only property.
  template <class G>
  TClassBuilder& Property(std::string name, G get) {
    if constexpr (std::is_member_object_pointer_v<G>)
      return Property(std::move(name), get, get);
    else
      return Property(std::move(name), get, nullptr);
  }

  // Marks the property added last: its getter gives a new object that the reader frees.
  TClassBuilder& CallerFreesValue() {
    if (!fMeta->OwnProperties.empty()) fMeta->OwnProperties.back()->CallerFrees = true;
    return *this;
  }

  // Declares the range of the property added last (see TPropertyRange): its setter then refuses a
  // value outside lo..hi, or not finite, before anything changes, naming the property and the object
  // (ObjectCaption) in the words of RequireWithin.
  // ends tells whether lo (and hi) belong to the range; hi may be +infinity for no bound above.
  TClassBuilder& Range(double lo, double hi, TOutOfRangeOnRead onRead = TOutOfRangeOnRead::Refuse,
                       TRangeEnds ends = TRangeEnds::Closed) {
    TPropInfo& p = *fMeta->OwnProperties.back();
    p.Range = TPropertyRange{lo, hi, onRead, ends};
    if (p.Setter) {
      // The declaration is read when the value comes: RangeRefusedAs may follow.
      p.Setter = [inner = std::move(p.Setter), info = &std::as_const(p)](TObject& o, const TValue& v) {
        RequireDeclaredRange(o, info->Name, *info->Range, v);
        inner(o, v);
      };
    }
    return *this;
  }

  // Words of its own for the refusal of the range declared last (TPropertyRange::RefusalText), given
  // as why(object, value).
  template <class Why>
  TClassBuilder& RangeRefusedAs(Why why) {
    TPropInfo& p = *fMeta->OwnProperties.back();
    if (p.Range)
      p.Range->RefusalText = [why](TObject& o, double v) { return why(static_cast<C&>(o), v); };
    return *this;
  }

  // Declares an invariant of the property added last (TPropertyInvariant). Its setter then refuses,
  // before anything changes, a value that breaks a direction or a reference invariant, in the words of
  // RequireDeclaredInvariants; a name is judged by the setter of the object's family.
  TClassBuilder& Invariant(TPropertyInvariant invariant) {
    TPropInfo& p = *fMeta->OwnProperties.back();
    p.Invariants.Include(invariant);
    if (p.Setter && invariant != piUniqueName) {
      p.Setter = [inner = std::move(p.Setter), name = p.Name, invariant](TObject& o, const TValue& v) {
        RequireDeclaredInvariants(o, name, TPropertyInvariants{invariant}, v);
        inner(o, v);
      };
    }
    return *this;
  }

  // Marks the text property added last as one whose setter passes over a text it cannot use (a
  // formula the translator cannot read, or one that fails where it is evaluated) rather than raise,
  // as the program's own callers expect of it. Through the property table such a text is refused:
  // EConvertError ('"PROPERTY" of "OBJECT": REASON', why(object, text) giving the reason), and the
  // object is left as it was.
  // The previous text is never set again through the setter: a text an older file holds, which the
  // object keeps as stored, could be one the setter would not take, and its fallback would replace
  // it. So a text unreadable(object, text) gives a reason for is refused before the setter runs (a
  // setter that puts a fallback in place of a text must have every such text named there), and a
  // setter leaves any other text it passes over with the previous one in place.
  template <class Why, class Unreadable = TNothingUnreadable>
  TClassBuilder& RefusedUnlessTaken(Why why, Unreadable unreadable = {}) {
    TPropInfo& p = *fMeta->OwnProperties.back();
    if (p.Setter && p.Getter) {
      p.Setter = [inner = std::move(p.Setter), get = p.Getter, name = p.Name, why, unreadable](TObject& o,
                                                                                              const TValue& v) {
        const auto* typed = std::get_if<std::string>(&v);
        if (typed) {
          const std::string reason = unreadable(static_cast<C&>(o), *typed);
          if (!reason.empty()) detail::ThrowTextNotTaken(name, o, reason);
        }
        inner(o, v);
        const TValue after = get(o);
        const auto* kept = std::get_if<std::string>(&after);
        if (!typed || !kept || *kept == *typed) return;
        detail::ThrowTextNotTaken(name, o, why(static_cast<C&>(o), *typed));
      };
    }
    return *this;
  }

  // Keys the class's own writer always writes, beyond those of its ancestors' writers. A key
  // written only under a condition, or one older files lack, is not listed.
  TClassBuilder& RecordKeys(std::initializer_list<const char*> keys) {
    for (const char* key : keys) fMeta->OwnRecordKeys.emplace_back(key);
    return *this;
  }

  // A published method R Method(Args...) [const] of C.
  template <class R, class K, class... Args>
  TClassBuilder& Method(std::string name, R (K::*method)(Args...)) {
    return AddMethod(std::move(name), std::function<R(TObject&, Args...)>(
                                          [method](TObject& o, Args... a) -> R {
                                            return (static_cast<C&>(o).*method)(
                                                std::forward<Args>(a)...);
                                          }));
  }
  template <class R, class K, class... Args>
  TClassBuilder& Method(std::string name, R (K::*method)(Args...) const) {
    return AddMethod(std::move(name), std::function<R(TObject&, Args...)>(
                                          [method](TObject& o, Args... a) -> R {
                                            return (static_cast<const C&>(o).*method)(
                                                std::forward<Args>(a)...);
                                          }));
  }

  const TMetaClass* Build() { return fMeta.release(); }

 private:
  template <class G>
  static decltype(auto) Read(const G& get, C& c) {
    if constexpr (std::is_member_object_pointer_v<G>)
      return (c.*get);
    else
      return std::invoke(get, c);
  }

  template <class F>
  TClassBuilder& AddMethod(std::string name, F f) {
    auto m = std::make_unique<TMethodEntry>();
    m->Name = std::move(name);
    m->Invoker = std::move(f);
    fMeta->MethodIndex[m->Name] = m.get();
    fMeta->OwnMethods.push_back(std::move(m));
    return *this;
  }

  void Add(std::unique_ptr<TPropInfo> p) {
    fMeta->PropertyIndex[p->Name] = p.get();
    fMeta->OwnProperties.push_back(std::move(p));
  }

  std::unique_ptr<TMetaClass> fMeta;
};

// ---------------------------------------------------------------------------------------------
// Type information of the basic types

#define VELTRA_ORDINAL_INFO(Type, Kind, TypeName)                                            \
  template <>                                                                                \
  struct TTypeInfoOf<Type> {                                                                 \
    static PTypeInfo Get() {                                                                 \
      static const TTypeInfo info = detail::MakeOrdinalTypeInfo(                             \
          Kind, TypeName, Int64(std::numeric_limits<Type>::min()),                           \
          std::numeric_limits<Type>::max() > std::uint64_t(std::numeric_limits<Int64>::max()) \
              ? std::numeric_limits<Int64>::max()                                            \
              : Int64(std::numeric_limits<Type>::max()));                                    \
      return &info;                                                                          \
    }                                                                                        \
  }

VELTRA_ORDINAL_INFO(std::int8_t, tkInteger, "ShortInt");
VELTRA_ORDINAL_INFO(std::uint8_t, tkInteger, "Byte");
VELTRA_ORDINAL_INFO(std::int16_t, tkInteger, "SmallInt");
VELTRA_ORDINAL_INFO(std::uint16_t, tkInteger, "Word");
VELTRA_ORDINAL_INFO(std::int32_t, tkInteger, "Integer");
VELTRA_ORDINAL_INFO(std::uint32_t, tkInteger, "Cardinal");
VELTRA_ORDINAL_INFO(std::int64_t, tkInt64, "Int64");
VELTRA_ORDINAL_INFO(std::uint64_t, tkInt64, "UInt64");
VELTRA_ORDINAL_INFO(char, tkChar, "AnsiChar");
VELTRA_ORDINAL_INFO(char16_t, tkWChar, "Char");

template <>
struct TTypeInfoOf<bool> {
  static PTypeInfo Get() {
    static const TTypeInfo info = MakeEnumTypeInfo("Boolean", "False, True");
    return &info;
  }
};
template <>
struct TTypeInfoOf<float> {
  static PTypeInfo Get() {
    static const TTypeInfo info = detail::MakeFloatTypeInfo("Single", fwSingle);
    return &info;
  }
};
template <>
struct TTypeInfoOf<double> {
  static PTypeInfo Get() {
    static const TTypeInfo info = detail::MakeFloatTypeInfo("Double", fwDouble);
    return &info;
  }
};
template <>
struct TTypeInfoOf<long double> {
  static PTypeInfo Get() {
    static const TTypeInfo info = detail::MakeFloatTypeInfo("Extended", fwExtended);
    return &info;
  }
};
template <>
struct TTypeInfoOf<std::string> {
  static PTypeInfo Get() {
    static const TTypeInfo info = detail::MakeSimpleTypeInfo(tkUString, "string");
    return &info;
  }
};
template <>
struct TTypeInfoOf<TSpecialProperty> {
  static PTypeInfo Get() {
    static const TTypeInfo info = detail::MakeSimpleTypeInfo(tkUString, "TSpecialProperty");
    return &info;
  }
};

VELTRA_ENUM_INFO(TAngleUnit, auRadian, auDegree);
VELTRA_ENUM_INFO(TSystemType, X32, X64);
VELTRA_ENUM_INFO(TFloatType, F32, F64, F80);

VELTRA_TYPE_INFO(TVector, tkArray, "TVector", TFloat);
VELTRA_TYPE_INFO(TIntVector, tkArray, "TIntVector", std::int32_t);
VELTRA_TYPE_INFO(TBasis, tkArray, "TBasis", TVector);
VELTRA_TYPE_INFO(TTenzor, tkArray, "TTenzor", TFloat);
VELTRA_TYPE_INFO(TStringVector, tkArray, "TStringVector", std::string);
VELTRA_TYPE_INFO(TStringTenzor, tkArray, "TStringTenzor", std::string);
VELTRA_TYPE_INFO(TRGB, tkArray, "TRGB", float);
VELTRA_TYPE_INFO(TArray, tkDynArray, "TArray", TFloat);
VELTRA_TYPE_INFO(TIntArray, tkDynArray, "TIntArray", std::int32_t);
VELTRA_TYPE_INFO(TInt64Array, tkDynArray, "TInt64Array", Int64);
VELTRA_TYPE_INFO(TBoolArray, tkDynArray, "TBoolArray", bool);
VELTRA_TYPE_INFO(TStringArray, tkDynArray, "TStringArray", std::string);
VELTRA_TYPE_INFO(TVectorArray, tkDynArray, "TVectorArray", TVector);
VELTRA_TYPE_INFO(TTenzorArray, tkDynArray, "TTenzorArray", TTenzor);
VELTRA_TYPE_INFO(TRGBArray, tkDynArray, "TRGBArray", TRGB);
VELTRA_TYPE_INFO(TStringVectorArray, tkDynArray, "TStringVectorArray", TStringVector);
VELTRA_TYPE_INFO(TMatrix, tkDynArray, "TMatrix", TArray);
VELTRA_TYPE_INFO(TIntMatrix, tkDynArray, "TIntMatrix", TIntArray);
VELTRA_TYPE_INFO(TObjectArray, tkDynArray, "TObjectArray", void);
VELTRA_TYPE_INFO(TClassArray, tkDynArray, "TClassArray", void);

}  // namespace veltra
