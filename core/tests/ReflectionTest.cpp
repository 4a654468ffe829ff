#include "Reflection.h"

#include <gtest/gtest.h>

#include <string>

#include "RunTimeErrors.h"

namespace veltra {

enum TFixtureColour { fcRed, fcGreen, fcBlue };
VELTRA_ENUM_INFO(TFixtureColour, fcRed, fcGreen, fcBlue);
using TFixtureColours = TSet<TFixtureColour>;
VELTRA_SET_INFO(TFixtureColours, TFixtureColour);

namespace {

// Records which phase of creation ran; Create calls a virtual method that the descendant answers.
class TPhased : public TPersistent {
  VELTRA_CLASS(TPhased, TPersistent)
 public:
  static inline int Destroyed = 0;
  ~TPhased() override { ++Destroyed; }
  void Create() override { fKind = KindName(); }
  virtual std::string KindName() const { return "phased"; }
  std::string fKind;
  std::uint8_t fSmall = 0;
  TFixtureColours fColours;
  TFixtureColour fColour = fcRed;
  bool fFlag = false;
};
VELTRA_BEGIN_CLASS(TPhased)
    .Property("Kind", &TPhased::fKind)
    .Property("Small", &TPhased::fSmall)
    .Property("Colours", &TPhased::fColours)
    .Property("Colour", &TPhased::fColour)
    .Property("Flag", &TPhased::fFlag)
VELTRA_END_CLASS

class TDerivedPhased : public TPhased {
  VELTRA_CLASS(TDerivedPhased, TPhased)
 public:
  std::string KindName() const override { return "derived"; }
};
VELTRA_BEGIN_CLASS(TDerivedPhased)
VELTRA_END_CLASS

class TRefusing : public TObject {
  VELTRA_CLASS(TRefusing, TObject)
 public:
  static inline int Destroyed = 0;
  ~TRefusing() override { ++Destroyed; }
  void Create() override { throw std::runtime_error("no defaults"); }
  void BeforeDestruction() override { throw std::runtime_error("still in use"); }
};
VELTRA_BEGIN_CLASS(TRefusing)
VELTRA_END_CLASS

// Two formula rows as the program's own callers expect them: Weight puts "1" in place of a text it
// cannot read (one starting with '?'), both pass over a text that fails where it is evaluated (one
// holding '!') and keep the one they had. Each counts its calls.
class TFormulaRows : public TPersistent {
  VELTRA_CLASS(TFormulaRows, TPersistent)
 public:
  std::string Name = "Edge";
  std::string fWeight = "1", fFunction = "0";
  int WeightCalls = 0, FunctionCalls = 0;
  void SetWeight(const std::string& v) {
    ++WeightCalls;
    if (v.find('!') != std::string::npos) return;
    fWeight = Unreadable(v) ? "1" : v;
  }
  void SetFunction(const std::string& v) {
    ++FunctionCalls;
    if (!Unreadable(v) && v.find('!') == std::string::npos) fFunction = v;
  }
  static bool Unreadable(const std::string& v) { return !v.empty() && v[0] == '?'; }
};
std::string RowFault(const TFormulaRows&, const std::string& text) { return "cannot use " + text; }
std::string RowUnreadable(const TFormulaRows&, const std::string& text) {
  return TFormulaRows::Unreadable(text) ? "cannot read " + text : std::string();
}
VELTRA_BEGIN_CLASS(TFormulaRows)
    .Property("Name", &TFormulaRows::Name)
    .Property("Weight", [](TFormulaRows& r) { return r.fWeight; }, &TFormulaRows::SetWeight)
    .RefusedUnlessTaken(RowFault, RowUnreadable)
    .Property("Function", [](TFormulaRows& r) { return r.fFunction; }, &TFormulaRows::SetFunction)
    .RefusedUnlessTaken(RowFault)
VELTRA_END_CLASS

class TAbstractShape : public TObject {
  VELTRA_CLASS(TAbstractShape, TObject)
 public:
  virtual double Area() const = 0;
};
VELTRA_BEGIN_CLASS(TAbstractShape)
VELTRA_END_CLASS

TEST(Reflection, CreationRunsInTwoPhasesAndBareInstancesSkipTheSecond) {
  TClass cls = TDerivedPhased::StaticClass();
  EXPECT_EQ(cls->ClassName, "TDerivedPhased");
  EXPECT_EQ(cls->Parent, TPhased::StaticClass());
  std::unique_ptr<TObject> bare(cls->NewBare());
  EXPECT_EQ(static_cast<TPhased*>(bare.get())->fKind, "");
  std::unique_ptr<TObject> made(cls->Create());
  EXPECT_EQ(static_cast<TPhased*>(made.get())->fKind, "derived");  // the virtual call reached it
  EXPECT_EQ(made->ClassName(), "TDerivedPhased");
  EXPECT_TRUE(made->InheritsFrom(TPersistent::StaticClass()));
  EXPECT_FALSE(made->InheritsFrom(TRefusing::StaticClass()));
  EXPECT_FALSE(made->InheritsFrom(nullptr));
  EXPECT_EQ(AsClass<TPhased>(made.get()), made.get());
  EXPECT_EQ(AsClass<TRefusing>(made.get()), nullptr);

  EXPECT_FALSE(TAbstractShape::StaticClass()->CanCreate());
  EXPECT_EQ(TAbstractShape::StaticClass()->NewBare(), nullptr);

  // A raising Create frees the half-made object.
  TRefusing::Destroyed = 0;
  EXPECT_THROW(TRefusing::StaticClass()->Create(), std::runtime_error);
  EXPECT_THROW(NewObject<TRefusing>(), std::runtime_error);
  EXPECT_EQ(TRefusing::Destroyed, 2);
}

TEST(Reflection, FreeDestroysTheObjectEvenWhenItsPreDestroyHookRaises) {
  TRefusing::Destroyed = 0;
  TObject* o = TRefusing::StaticClass()->NewBare();
  EXPECT_THROW(Free(o), std::runtime_error);
  EXPECT_EQ(TRefusing::Destroyed, 1);
  TPhased* p = NewObject<TPhased>();
  FreeAndNil(p);
  EXPECT_EQ(p, nullptr);
  Free(nullptr);
}

TEST(Reflection, PropertyTextsConvertByTypeKind) {
  TPhased p;
  struct Case {
    const char* prop;
    const char* text;
    const char* readBack;  // nullptr: the text raises EConvertError
  };
  const Case cases[] = {
      {"Small", "200", "200"},          {"Small", "256", nullptr},         {"Small", "-1", nullptr},
      {"Colour", "fcBlue", "fcBlue"},   {"Colour", "FCGREEN", "fcGreen"},  {"Colour", "2", nullptr},
      {"Colours", "[fcRed, fcBlue]", "[fcRed,fcBlue]"},                     {"Colours", "fcGreen", "[fcGreen]"},
      {"Colours", "[]", "[]"},          {"Colours", "[fcPink]", nullptr},  {"Flag", "true", "True"},
      {"Flag", "Yes", nullptr},         {"Kind", "any text", "any text"},
  };
  for (const Case& c : cases) {
    PPropInfo prop = GetPropInfo(&p, c.prop);
    ASSERT_NE(prop, nullptr) << c.prop;
    if (c.readBack) {
      SetPropText(&p, prop, c.text);
      EXPECT_EQ(GetPropText(&p, prop), c.readBack) << c.prop << " " << c.text;
    } else {
      const std::string before = GetPropText(&p, prop);
      EXPECT_THROW(SetPropText(&p, prop, c.text), EConvertError) << c.prop << " " << c.text;
      EXPECT_EQ(GetPropText(&p, prop), before);
    }
  }
  EXPECT_EQ(GetPropInfo(&p, "Colours")->PropType()->Name, "TFixtureColours");
  EXPECT_EQ(GetPropInfo(&p, "Colours")->PropType()->CompType(), TypeInfo<TFixtureColour>());
  EXPECT_EQ(GetPropInfo(&p, "Small")->PropType()->Name, "Byte");
  EXPECT_EQ(GetPropInfo(&p, "Flag")->PropType()->Kind, tkEnumeration);
}

TEST(Reflection, ValuesOfTheWrongKindAreRefused) {
  TPhased p;
  EXPECT_THROW(SetPropValue(&p, GetPropInfo(&p, "Small"), TValue(std::string("1"))), EConvertError);
  EXPECT_THROW(SetStrProp(&p, GetPropInfo(&p, "Flag"), "True"), EConvertError);
  EXPECT_THROW(GetPropValue(&p, nullptr), EPropertyError);
  TTypeInfo enumInfo = MakeEnumTypeInfo("TSpaced", " a ,\n b,c ");
  EXPECT_EQ(enumInfo.EnumNames, (TStringArray{"a", "b", "c"}));
  EXPECT_EQ(enumInfo.MaxValue, 2);
  EXPECT_EQ(GetEnumName(&enumInfo, 3), "");
  EXPECT_EQ(GetEnumValue(&enumInfo, "B"), 1);
  EXPECT_EQ(SetToString(TypeInfo<TFixtureColours>(), 0b101, false), "fcRed,fcBlue");
}

// A text a formula row cannot take is refused through the property table naming the row and the
// object, and the row keeps what it held, also a text an older file stored that the setter itself
// would not take: the setter is never called again to put it back, so its fallback never replaces it.
TEST(Reflection, ARefusedFormulaTextLeavesTheRowAsItWasWithoutSettingItAgain) {
  const struct {
    const char* row;
    const char* typed;
    const char* refusal;
    int calls;  // of the row's setter
  } cases[] = {
      {"Weight", "?new", "\"Weight\" of \"Edge\": cannot read ?new", 0},
      {"Weight", "a!", "\"Weight\" of \"Edge\": cannot use a!", 1},
      {"Function", "?new", "\"Function\" of \"Edge\": cannot use ?new", 1},
      {"Function", "a!", "\"Function\" of \"Edge\": cannot use a!", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " <- " + c.typed);
    TFormulaRows rows;
    // As a reader leaves them from an older file: texts the setters would not take.
    rows.fWeight = "?old";
    rows.fFunction = "?old";
    PPropInfo row = GetPropInfo(&rows, c.row);
    try {
      SetPropText(&rows, row, c.typed);
      ADD_FAILURE() << "taken";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), c.refusal);
    }
    EXPECT_EQ(GetPropText(&rows, row), "?old");
    EXPECT_EQ(std::string(c.row) == "Weight" ? rows.WeightCalls : rows.FunctionCalls, c.calls);
  }
  TFormulaRows rows;
  rows.fWeight = "?old";
  SetPropText(&rows, GetPropInfo(&rows, "Weight"), "2*x");
  EXPECT_EQ(rows.fWeight, "2*x");
}

}  // namespace
}  // namespace veltra
