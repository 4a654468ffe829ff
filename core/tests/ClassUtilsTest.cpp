/*
 * Checks the helpers that name, describe and edit objects through their class information and
 * published members. Fixture classes publish properties of different kinds, and the tests reach
 * them by name and as text. TGlobalPoint is the main subject: its writers count or refuse calls,
 * which shows whether an edit got as far as the owner. An edit of a sub-object first changes the
 * sub-object and then passes it to the owner's property writer, if there is one. Many failures
 * come back as false with a message, but an exception from a sub-object's StringValue writer
 * reaches the caller.
 */
#include "ClassUtils.h"

#include <gtest/gtest.h>

#include "NumberParsing.h"

namespace veltra {

// A set type for the fixture (declared at namespace scope so that its type information exists).
using TSubobjectEditModes = TSet<TSubobjectEditMode>;
// Ties the set to its element enumeration, which the Modes property and the caption conversions
// need to look up element names.
VELTRA_SET_INFO(TSubobjectEditModes, TSubobjectEditMode);

namespace {

// A small wrapper: three published components and the whole value as "[a:b:c]".
class TFixtureVector : public TPersistent {
  VELTRA_CLASS(TFixtureVector, TPersistent)
 public:
  TVector Value{0, 0, 0};
  // std::to_string writes six decimals, so 5, 0, 0 reads as [5.000000:0.000000:0.000000].
  std::string GetStringValue() const {
    return "[" + std::to_string(Value[0]) + ":" + std::to_string(Value[1]) + ":" +
           std::to_string(Value[2]) + "]";
  }
  // One number fills all components: "7" gives 7, 7, 7. The text "raise" plays a wrapper that
  // refuses its value, and other text that is no number makes StrToFloat throw. In both cases
  // Value is still unchanged, because the conversions finish before the assignment.
  void SetStringValue(const std::string& s) {
    if (s == "raise") throw std::runtime_error("wrapper refused");
    Value = {StrToFloat(s), StrToFloat(s), StrToFloat(s)};
  }
};

// X1 writes one component and StringValue all three, so a test can tell an assignment to a
// property from an edit of the whole value.
VELTRA_BEGIN_CLASS(TFixtureVector)
    .Property("X1", [](TFixtureVector& v) { return v.Value[0]; },
              [](TFixtureVector& v, TFloat x) { v.Value[0] = x; })
    .Property("StringValue", &TFixtureVector::GetStringValue, &TFixtureVector::SetStringValue)
VELTRA_END_CLASS

// A sub-object without a writable StringValue.
class TFixturePlain : public TPersistent {
  VELTRA_CLASS(TFixturePlain, TPersistent)
 public:
  std::string Text = "plain";
};

VELTRA_BEGIN_CLASS(TFixturePlain)
    .Property("StringValue", &TFixturePlain::Text)  // a field read and written directly
    .Property("ReadOnlyValue", [](TFixturePlain& p) { return p.Text; })
VELTRA_END_CLASS

class TFixtureReadOnly : public TPersistent {
  VELTRA_CLASS(TFixtureReadOnly, TPersistent)
};
// With a getter alone the class has a StringValue but does not support setting it.
VELTRA_BEGIN_CLASS(TFixtureReadOnly)
    .Property("StringValue", [](TFixtureReadOnly&) { return std::string("fixed"); })
VELTRA_END_CLASS

class TGlobalPoint : public TPersistent {
  VELTRA_CLASS(TGlobalPoint, TPersistent)
 public:
  // The object owns these two sub-objects. The property getters hand out the plain pointers, so a
  // reader must not free them.
  ~TGlobalPoint() override {
    delete fPosition;
    delete fPlain;
  }
  std::string fName = "P1";
  int fCount = 0;
  TSubobjectEditMode fMode = soemProperties;
  double fRatio = 0;
  TSubobjectEditModes fModes;
  bool fSelected = false;
  TArray fData;
  TFixtureVector* fPosition = new TFixtureVector;
  TFixturePlain* fPlain = new TFixturePlain;
  // Stays null to reach the refusal to edit a property that holds no object.
  TFixtureVector* fNothing = nullptr;
  // Counts the calls of SetPosition. The sub-object can change without such a call, so zero means
  // that the owner was not told.
  int PositionWrites = 0;
  TVector CopiedPosition{0, 0, 0};

  // Copies the value and does not keep the pointer, so fPosition remains the owner's object
  // whichever wrapper is passed.
  void SetPosition(TFixtureVector* v) {
    ++PositionWrites;
    CopiedPosition = v->Value;
  }
  // Throws before the assignment, so a refused number leaves fCount as it was.
  void SetCount(int c) {
    if (c < 0) throw std::runtime_error("Count must not be negative");
    fCount = c;
  }
  std::string Information() const { return "Count=" + std::to_string(fCount); }
  // The reference parameter lets the caller see that the call arrived, and makes the exact
  // signature matter when the method is called through TMethod.
  bool LoadByNames(int& calls) {
    ++calls;
    return true;
  }
};

// The order of the properties matters: the property list test expects Name at index 0 and Mode at
// index 2.
VELTRA_BEGIN_CLASS(TGlobalPoint)
    .Property("Name", &TGlobalPoint::fName)
    .Property("Count", &TGlobalPoint::fCount, &TGlobalPoint::SetCount)
    .Property("Mode", &TGlobalPoint::fMode)
    .Property("Ratio", &TGlobalPoint::fRatio)
    .Property("Modes", &TGlobalPoint::fModes)
    .Property("Selected", &TGlobalPoint::fSelected)
    .Property("Data", &TGlobalPoint::fData)
    .Property("Position", &TGlobalPoint::fPosition, &TGlobalPoint::SetPosition)
    .Property("Plain", &TGlobalPoint::fPlain)
    .Property("Nothing", &TGlobalPoint::fNothing)
    .Method("Information", &TGlobalPoint::Information)
    .Method("LoadByNames", &TGlobalPoint::LoadByNames)
VELTRA_END_CLASS

// Derived class; its Name is an integer, so it is not a display name.
class TSolidBody : public TGlobalPoint {
  VELTRA_CLASS(TSolidBody, TGlobalPoint)
 public:
  int fNumber = 3;
};
// Publishes Name again with an integer type. It replaces the inherited entry in the property list,
// and naming the object falls back to its class.
VELTRA_BEGIN_CLASS(TSolidBody)
    .Property("Name", &TSolidBody::fNumber)
VELTRA_END_CLASS

class TFailingFree : public TObject {
  VELTRA_CLASS(TFailingFree, TObject)
 public:
  // Makes freeing fail with a known message, which the test of FreeObjectArray collects.
  void BeforeDestruction() override { throw std::runtime_error("cannot free"); }
};
VELTRA_BEGIN_CLASS(TFailingFree)
VELTRA_END_CLASS

TEST(ClassUtils, CamelCaseToWordsBreaksAtCaseChanges) {
  // Digits act like capitals: "x1y" breaks before the 1. The last capital of a run goes with the
  // lower case letter after it, so "XMLFile" breaks before F and "AB12cd" before 2. A space in the
  // input is kept, which is why "Global Point" comes back with two.
  const std::pair<const char*, const char*> cases[] = {
      {"XMLFile", "XML File"},    {"SolidBody", "Solid Body"}, {"Vector3D", "Vector 3D"},
      {"x1y", "x 1y"},            {"AB12cd", "AB1 2cd"},       {"XML", "XML"},
      {"F64", "F64"},             {"", ""},                    {"Global Point", "Global  Point"},
      {"solid", "solid"},         {"aB", "a B"},
      // Code points 192..223 are upper case and 224..255 lower case; others are neither.
      {"ÀbcDé", "Àbc Dé"},        {"éA", "é A"},               {"ΑβΓ", "ΑβΓ"},
      {"ÉCOLE", "ÉCOLE"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(CamelCaseToWords(in), out) << in;
}

TEST(ClassUtils, CaptionsOfClassAndEnumerationNames) {
  EXPECT_EQ(ClassNameToCaption("TGlobalPoint"), "Global Point");
  EXPECT_EQ(ClassNameToCaption("TXYZ"), "XYZ");
  EXPECT_EQ(ClassNameToCaption("EConvertError"), "Convert Error");
  // The prefix stays when nothing follows it, when a lower case letter follows, or when the first
  // letter is not a type prefix.
  for (const char* same : {"T", "Tree", "Xylophone", ""}) {
    std::string n = same;
    RemoveTypePrefix(n);
    EXPECT_EQ(n, same);
  }
  EXPECT_EQ(EnumNameToCaption("soemRegisteredEdit"), "Registered Edit");
  EXPECT_EQ(EnumNameToCaption("smuTriangle"), "Triangle");
  // The lower case letters in front are the prefix, and a digit ends it as a capital does. A name
  // that is lower case throughout is kept whole, as "lower" shows below.
  EXPECT_EQ(EnumNameToCaption("bss3D"), "3D");
  EXPECT_EQ(EnumNameToCaption("bssZSymmetric"), "Z Symmetric");
  EXPECT_EQ(EnumNameToCaption("lower"), "lower");
  EXPECT_EQ(SubobjectEditModeCaptions(),
            (TStringArray{"Properties", "Registered Edit", "Choose", "Pick"}));
  EXPECT_EQ(AngleUnitCaptions(), (TStringArray{"Radian", "Degree"}));
  EXPECT_EQ(PropertySortTypeCaptions(), (TStringArray{"None", "Name", "Group"}));
  EXPECT_EQ(SpecialPropertyTypeName(), "TSpecialProperty");
  // The old entry must go even though double has no enumeration names to offer.
  TStringArray names{"junk"};
  GetEnumNames(TypeInfo<double>(), true, names);
  EXPECT_TRUE(names.empty());
}

TEST(ClassUtils, MatchEnumNameNeedsALowerCasePrefixBeforeTheText) {
  const PTypeInfo modes = TypeInfo<TSubobjectEditMode>();
  struct Case {
    const char* text;
    const char* matched;  // nullptr: no match
  };
  // Spaces in the text are ignored, but case counts. "Edit" fails because "soemRegistered" before
  // it is not all lower case, the full name fails because no prefix is left, and "emPick" fails
  // although lower case letters precede it in soemPick.
  const Case cases[] = {
      {"Registered Edit", "soemRegisteredEdit"}, {"RegisteredEdit", "soemRegisteredEdit"},
      {" Pick ", "soemPick"},                    {"registered edit", nullptr},
      {"soemRegisteredEdit", nullptr},           {"", nullptr},
      {"Edit", nullptr},                         {"emPick", nullptr},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(MatchEnumName(modes, text), c.matched != nullptr) << c.text;
    // Without a match the text must come back exactly as it was passed.
    EXPECT_EQ(text, c.matched ? c.matched : c.text);
    // Starts at a value that is neither an element nor -1, so a failed lookup must be seen to
    // write -1.
    int value = 99;
    EXPECT_EQ(TryCaptionToEnumValue(modes, c.text, value), c.matched != nullptr);
    EXPECT_EQ(value, c.matched ? GetEnumValue(modes, c.matched) : -1);
  }
  // Only the first occurrence of the text counts: "Ab" first occurs inside the prefix here.
  const TTypeInfo tricky = MakeEnumTypeInfo("TTricky", "xAbyAb, zzAb");
  // In xAbyAb the first Ab is followed by yAb, so that name does not match and the search goes on
  // to zzAb.
  std::string text = "Ab";
  EXPECT_TRUE(MatchEnumName(&tricky, text));
  EXPECT_EQ(text, "zzAb");
}

TEST(ClassUtils, SetTextsRoundTripThroughCaptions) {
  const PTypeInfo setType = TypeInfo<TSubobjectEditModes>();
  // This direction works on the text alone, by dropping the prefixes; the way back needs the set
  // type to find them again.
  EXPECT_EQ(SetTextToCaptions("[soemProperties,soemRegisteredEdit]"),
            "[Properties,Registered Edit]");
  EXPECT_EQ(SetTextToCaptions("[]"), "[]");
  std::string text = "[Properties,Registered Edit]";
  EXPECT_TRUE(CaptionsToSetText(setType, text));
  EXPECT_EQ(text, "[soemProperties,soemRegisteredEdit]");
  text = "[]";
  EXPECT_TRUE(CaptionsToSetText(setType, text));
  EXPECT_EQ(text, "[]");
  // A failure does not undo the rest: the known elements are translated, the unknown one stays as
  // written, and the result is false.
  text = "[Pick,Nothing,Choose]";
  EXPECT_FALSE(CaptionsToSetText(setType, text));
  EXPECT_EQ(text, "[soemPick,Nothing,soemChoose]");
  // The type passed is the enumeration and not the set, so nothing is translated.
  text = "[Pick]";
  EXPECT_FALSE(CaptionsToSetText(TypeInfo<TSubobjectEditMode>(), text));
  EXPECT_EQ(text, "[Pick]");
}

TEST(ClassUtils, FindCaptionInArrayTriesThreeForms) {
  int index = 7;
  // The text is tried as given, then split into words, then without its spaces.
  EXPECT_TRUE(FindCaptionInArray({"x", "Solid Body"}, "SolidBody", index));  // second try
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(FindCaptionInArray({"SolidBody"}, "Solid Body", index));  // third try
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(FindCaptionInArray({"a", "Solid Body", "SolidBody"}, "Solid Body", index));
  EXPECT_EQ(index, 1);
  // Case differs in all three forms; the index from the search before must be replaced by -1.
  EXPECT_FALSE(FindCaptionInArray({"solidbody"}, "Solid Body", index));
  EXPECT_EQ(index, -1);
}

TEST(ClassUtils, ObjectNamesTitlesAndInformation) {
  TGlobalPoint point;
  TSolidBody body;
  // An empty published name is still a name: it is returned as it is, with no fallback to the
  // class.
  point.fName = "";
  EXPECT_EQ(GetObjectDisplayName(&point, true), "");
  EXPECT_EQ(GetObjectDisplayName(nullptr, true), "NONE");
  EXPECT_EQ(GetObjectDisplayName(&body, true), "Solid Body");
  EXPECT_EQ(GetObjectName(&body), "TSolidBody");
  EXPECT_EQ(GetObjectClassDisplayName(nullptr, true), "Unknown");
  EXPECT_EQ(GetObjectClassDisplayName(&point, true), "Global Point");
  point.fName = "A";
  EXPECT_EQ(GetObjectTitle(&point), "A : TGlobalPoint");
  EXPECT_EQ(GetObjectDisplayTitle(&body, true), "Solid Body : Solid Body");
  point.fCount = 4;
  // The first flag puts the title in front, and "\r" separates it from the text of the published
  // method Information. An object without that method contributes nothing.
  EXPECT_EQ(GetObjectInformation(true, false, &point), "A : TGlobalPoint\rCount=4");
  TFixturePlain plain;
  EXPECT_EQ(GetObjectInformation(false, false, &plain), "");
  // Each object's text is followed by "\r", 50 dashes and "\r". The plain object has no text but
  // still gets its separator.
  EXPECT_EQ(GetObjectsInformation(false, false, {&point, &plain}),
            "Count=4\r" + std::string(50, '-') + "\r\r" + std::string(50, '-') + "\r");

  TGlobalPoint other;
  other.fName = "A";
  TStringArray names;
  // Four entries give three names, because the two objects named "A" share one and the null entry
  // counts as "NONE".
  EXPECT_EQ(GetObjectNames({&point, &other, nullptr, &body}, names), 3);
  EXPECT_EQ(names, (TStringArray{"A", "NONE", "TSolidBody"}));
  EXPECT_EQ(GetObjectClassNames({&point, &body, &other}, names, true), 2);
  EXPECT_EQ(names, (TStringArray{"Global Point", "Solid Body"}));
  // Titles are not merged: both objects have the title "A : TGlobalPoint" and both are counted.
  EXPECT_EQ(GetObjectTitles({&point, &other}, false, names), 2);

  TObjectArray filtered;
  // Instances of derived classes pass the filter; null and unrelated objects are left out.
  EXPECT_EQ(FilterObjectsByClass({&point, nullptr, &body, &plain}, TGlobalPoint::StaticClass(),
                                 filtered),
            2);
  EXPECT_EQ(filtered, (TObjectArray{&point, &body}));

  TClassArray chain;
  // The chain runs from the object's own class up to TObject.
  EXPECT_EQ(GetClassChain(&body, chain), 4);
  EXPECT_EQ(chain, (TClassArray{TSolidBody::StaticClass(), TGlobalPoint::StaticClass(),
                                TPersistent::StaticClass(), TObject::StaticClass()}));
  EXPECT_EQ(GetClassChain(nullptr, chain), 0);
  // Shared ancestors are listed once: TObject, TPersistent, TGlobalPoint, TFixturePlain and
  // TSolidBody make five.
  EXPECT_EQ(GetObjectsClassHierarchy({&point, &plain, &body}, chain), 5);
  EXPECT_EQ(chain.back(), TSolidBody::StaticClass());

  // The null entry must be skipped by the searches and by the name list. The last argument of
  // FindClassByName also admits captions and names without the prefix, but not parts of a name.
  const TClassArray classes{nullptr, TGlobalPoint::StaticClass(), TSolidBody::StaticClass()};
  EXPECT_EQ(FindClassByName("TSolidBody", classes, false), TSolidBody::StaticClass());
  EXPECT_EQ(FindClassByName("Solid Body", classes, false), nullptr);
  EXPECT_EQ(FindClassByName("Solid Body", classes, true), TSolidBody::StaticClass());
  EXPECT_EQ(FindClassByName("GlobalPoint", classes, true), TGlobalPoint::StaticClass());
  EXPECT_EQ(FindClassByName("Global", classes, true), nullptr);
  EXPECT_EQ(GetClassNames(classes, names, true), 2);
  EXPECT_EQ(names, (TStringArray{"Global Point", "Solid Body"}));

  point.fSelected = true;
  // Of the four, one has Selected set; an object without such a property and a null entry do not
  // count.
  EXPECT_EQ(GetSelectedObjectCount({&point, &other, &plain, nullptr}), 1);
}

TEST(ClassUtils, PublishedMethodsAreFoundByName) {
  TSolidBody body;
  TMethod m;
  // Must stop the test on failure, since the calls below go through m.
  ASSERT_TRUE(TryGetPublishedMethod("LoadByNames", &body, m));  // inherited
  EXPECT_EQ(m.Data, &body);
  int calls = 0;
  // The extra parentheses keep the comma in the template arguments from splitting the macro's
  // argument.
  EXPECT_TRUE((m.Call<bool, int&>(calls)));
  EXPECT_EQ(calls, 1);
  // int and int& are different signatures here, and a call with the wrong one raises instead of
  // running the method.
  EXPECT_FALSE((m.Is<bool, int>()));
  EXPECT_THROW(m.Call<bool>(), EPropertyError);
  // A failed lookup must also clear m, which still holds the method found above.
  EXPECT_FALSE(TryGetPublishedMethod("ReadByNames", &body, m));
  EXPECT_FALSE(bool(m));
  EXPECT_FALSE(TryGetPublishedMethod("LoadByNames", nullptr, m));
}

TEST(ClassUtils, FreeObjectArrayCollectsFailuresAndGoesOn) {
  // The old text must vanish even when there is nothing to free.
  std::string errors = "old";
  TObjectArray none;
  EXPECT_TRUE(FreeObjectArray(none, errors));
  EXPECT_EQ(errors, "");
  // The array owns its objects. A failure does not stop the loop: the null entry is passed over,
  // each failing object adds "\r" and its message, and the array ends up empty all the same.
  TObjectArray objects{new TGlobalPoint, new TFailingFree, nullptr, new TFailingFree};
  EXPECT_FALSE(FreeObjectArray(objects, errors));
  EXPECT_TRUE(objects.empty());
  EXPECT_EQ(errors, "\rcannot free\rcannot free");
}

TEST(ClassUtils, BoolAndStringPropertiesByNameNeverRaise) {
  TGlobalPoint point;
  // Starts as true, so the failed read must be seen to set it to false.
  bool flag = true;
  EXPECT_FALSE(TryGetBoolProperty("Missing", &point, flag));
  EXPECT_FALSE(flag);
  EXPECT_TRUE(TrySetBoolProperty("Selected", &point, true));
  EXPECT_TRUE(TryGetBoolProperty("Selected", &point, flag));
  EXPECT_TRUE(flag);
  // 256 is 0x100, so the byte read is zero and the flag is false although the number is not zero.
  point.fCount = 256;  // the lowest byte is the Boolean
  EXPECT_TRUE(TryGetBoolProperty("Count", &point, flag));
  EXPECT_FALSE(flag);
  EXPECT_FALSE(TryGetBoolProperty("Ratio", &point, flag));
  EXPECT_FALSE(TrySetBoolProperty("Name", &point, true));
  EXPECT_FALSE(TrySetBoolProperty("Selected", nullptr, true));
  std::string s = "x";
  // An integer property is not converted to text: the call fails and clears the old string.
  EXPECT_FALSE(TryGetStringProperty("Count", &point, s));
  EXPECT_EQ(s, "");
  EXPECT_TRUE(TryGetStringProperty("Name", &point, s));
  EXPECT_EQ(s, "P1");
}

TEST(ClassUtils, StringValueConvention) {
  EXPECT_TRUE(HasStringValueProperty(TFixtureVector::StaticClass()));
  EXPECT_TRUE(ClassSupportsStringValue(TFixtureVector::StaticClass()));
  EXPECT_TRUE(HasStringValueProperty(TFixtureReadOnly::StaticClass()));
  EXPECT_FALSE(ClassSupportsStringValue(TFixtureReadOnly::StaticClass()));
  EXPECT_FALSE(HasStringValueProperty(TGlobalPoint::StaticClass()));
  TFixtureReadOnly ro;
  TGlobalPoint point;
  EXPECT_EQ(GetObjectStringValue(&ro, false), "fixed");
  // With true as the second argument, an object that has no StringValue gives its display name
  // instead.
  EXPECT_EQ(GetObjectStringValue(&point, true), "P1");
  EXPECT_FALSE(TrySetStringValue("x", &ro));
  TFixtureVector v;
  EXPECT_TRUE(TrySetStringValue("2", &v));
  EXPECT_EQ(v.Value[1], 2.0);

  std::string name, value;
  // Only the first "=" divides the text, so the value may contain more of them.
  EXPECT_TRUE(SplitNameValue("a=b=c", name, value));
  EXPECT_EQ(name, "a");
  EXPECT_EQ(value, "b=c");
  EXPECT_FALSE(SplitNameValue("abc", name, value));
  // The name before "=" must be a published property of the object, otherwise the text does not
  // count as an assignment.
  EXPECT_TRUE(IsPropertyAssignment(&v, "X1=5", name, value));
  EXPECT_FALSE(IsPropertyAssignment(&v, "X9=5", name, value));
  EXPECT_FALSE(IsPropertyAssignment(nullptr, "X1=5", name, value));
}

TEST(ClassUtils, SetPropertyTextSetsEveryValueKind) {
  struct Case {
    const char* prop;
    const char* text;
    std::function<bool(const TGlobalPoint&)> check;
  };
  // Mode takes either the caption or the element's own name, and Ratio accepts a leading space and
  // an exponent: 2.5E-001 is 0.25. Position takes an assignment to one component or a text for the
  // whole value.
  const Case cases[] = {
      {"Count", "42", [](const TGlobalPoint& p) { return p.fCount == 42; }},
      {"Mode", "Registered Edit", [](const TGlobalPoint& p) { return p.fMode == soemRegisteredEdit; }},
      {"Mode", "soemPick", [](const TGlobalPoint& p) { return p.fMode == soemPick; }},
      {"Ratio", " 2.5E-001", [](const TGlobalPoint& p) { return p.fRatio == 0.25; }},
      {"Modes", "[soemChoose,soemPick]",
       [](const TGlobalPoint& p) { return p.fModes == TSubobjectEditModes{soemChoose, soemPick}; }},
      {"Name", "Point 7", [](const TGlobalPoint& p) { return p.fName == "Point 7"; }},
      {"Selected", "True", [](const TGlobalPoint& p) { return p.fSelected; }},
      {"Position", "X1=5",
       [](const TGlobalPoint& p) {
         // Checks both steps of the edit: the sub-object holds the new component, and the owner
         // received it in a single write.
         return p.fPosition->Value[0] == 5 && p.PositionWrites == 1 && p.CopiedPosition[0] == 5;
       }},
      {"Position", "7",
       [](const TGlobalPoint& p) { return p.CopiedPosition == TVector{7, 7, 7} && p.PositionWrites == 1; }},
      {"Plain", "new text", [](const TGlobalPoint& p) { return p.fPlain->Text == "new text"; }},
  };
  for (const Case& c : cases) {
    // A new object for each case, so that the write counter starts at zero.
    TGlobalPoint point;
    std::string error = "old";
    EXPECT_TRUE(SetPropertyText(&point, c.prop, c.text, error)) << c.prop << " " << error;
    EXPECT_EQ(error, "");
    EXPECT_TRUE(c.check(point)) << c.prop << " = " << c.text;
  }
}

TEST(ClassUtils, SetPropertyTextReportsEachFailureInItsOwnWords) {
  struct Case {
    const char* prop;
    const char* text;
    const char* error;
  };
  // The messages come from different stages: looking up the property, checking its type,
  // converting the text, or the writer itself. "-1" converts well and is refused by SetCount,
  // whose exception text becomes the error.
  const Case cases[] = {
      {"P", "1", "Property not found  \"P\""},
      {"Nothing", "1", "NIL property cannot be edited \"Nothing\""},
      {"Data", "1", "Unsupported property type TArray"},
      {"Count", "x", "'x' is not a valid integer value"},
      {"Count", "-1", "Count must not be negative"},
      {"Ratio", "1,5", "'1,5' is not a valid floating point value"},
      {"Mode", "Nowhere", "Invalid property element: Nowhere"},
      {"Modes", "[soemPick,Other]", "Invalid property element: Other"},
      {"Position", "X1=abc", "'abc' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    TGlobalPoint point;
    std::string error;
    EXPECT_FALSE(SetPropertyText(&point, c.prop, c.text, error)) << c.prop;
    EXPECT_EQ(error, c.error) << c.prop << " = " << c.text;
    EXPECT_EQ(point.fCount, 0);
    // "X1=abc" fails while the sub-object is being changed, so the owner's writer must not run.
    EXPECT_EQ(point.PositionWrites, 0);
  }
  TGlobalPoint point;
  std::string error;
  // This entry point accepts only properties that hold objects; Count is an integer.
  EXPECT_FALSE(SetSubobjectPropertyText(&point, "Count", "1", error));
  EXPECT_EQ(error, "Not class property  \"Count\"");

  EXPECT_FALSE(SetObjectPropertyText({&point}, "Q", "Count", "1", error));
  EXPECT_EQ(error, "Could not find object  \"Q\"");
  // The object is found by its display name, "P1" by default, and the null entry before it is
  // skipped.
  EXPECT_TRUE(SetObjectPropertyText({nullptr, &point}, "P1", "Count", "3", error));
  EXPECT_EQ(point.fCount, 3);
}

// An owner whose property hands out a new wrapper on every read, as the colours of geometry do.
class TCountedVector : public TFixtureVector {
 public:
  // The number of wrappers that exist at the moment; it has to return to zero after the edits.
  static inline int live = 0;
  TCountedVector() { ++live; }
  ~TCountedVector() override { --live; }
};

class TPainted : public TPersistent {
  VELTRA_CLASS(TPainted, TPersistent)
 public:
  TVector Colour{0, 0, 0};
  // The wrapper holds a copy of Colour, so a change to it reaches the owner only through
  // SetColour. The caller has to delete it.
  TFixtureVector* GetColour() {
    auto* w = new TCountedVector;
    w->Value = Colour;
    return w;
  }
  void SetColour(TFixtureVector* v) { Colour = v->Value; }
};

// CallerFreesValue marks the returned object as the reader's to free. Without the mark the
// wrappers of the edits would stay alive and the count would not return to zero.
VELTRA_BEGIN_CLASS(TPainted)
    .Property("Colour", &TPainted::GetColour, &TPainted::SetColour).CallerFreesValue()
VELTRA_END_CLASS

TEST(ClassUtils, AWrapperMadeForOneEditIsFreedHoweverTheEditEnds) {
  TPainted painted;
  std::string error;
  EXPECT_TRUE(SetSubobjectPropertyText(&painted, "Colour", "X1=5", error)) << error;
  EXPECT_EQ(painted.Colour, (TVector{5, 0, 0}));
  EXPECT_TRUE(SetSubobjectPropertyText(&painted, "Colour", "7", error)) << error;
  EXPECT_EQ(painted.Colour, (TVector{7, 7, 7}));
  // This edit ends with a message and the next one with an exception; the wrapper must be freed on
  // both ways out.
  EXPECT_FALSE(SetSubobjectPropertyText(&painted, "Colour", "X1=abc", error));
  EXPECT_ANY_THROW(SetSubobjectPropertyText(&painted, "Colour", "raise", error));
  EXPECT_EQ(TCountedVector::live, 0);
}

// A property holding an object whose class cannot take StringValue.
class TOwnerOfReadOnly : public TPersistent {
  VELTRA_CLASS(TOwnerOfReadOnly, TPersistent)
 public:
  // A member and not a heap object, so the property that hands out its address must not be marked
  // for the caller to free.
  TFixtureReadOnly Sub;
  TFixtureReadOnly* GetSub() { return &Sub; }
};
VELTRA_BEGIN_CLASS(TOwnerOfReadOnly)
    .Property("Sub", &TOwnerOfReadOnly::GetSub)
VELTRA_END_CLASS

TEST(ClassUtils, SubobjectWithoutWritableStringValueAndRaisingWriters) {
  TOwnerOfReadOnly owner;
  std::string error;
  // The text holds no "=", so it is meant for StringValue, which this class cannot write; the
  // message names the sub-object's class and not the property.
  EXPECT_FALSE(SetPropertyText(&owner, "Sub", "abc", error));
  EXPECT_EQ(error, "Class does not support string values  \"TFixtureReadOnly\"");
  // The sub-object's own StringValue writer raises through to the caller.
  TGlobalPoint point;
  EXPECT_THROW(SetPropertyText(&point, "Position", "raise", error), std::runtime_error);
  // Not an assignment to one of its properties: the whole text goes to StringValue.
  EXPECT_THROW(SetPropertyText(&point, "Position", "X9=1", error), EConvertError);
  // Both exceptions left before the sub-object was handed back, so the owner's writer did not run.
  EXPECT_EQ(point.PositionWrites, 0);
}

TEST(ClassUtils, PropertyListsAndSimpleElementTypes) {
  const TPropInfoArray list = GetPropList(TSolidBody::StaticClass());
  // Must stop the test on an empty list, because its first element is read next.
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0]->Name, "Name");  // the descendant's Name in the ancestor's place
  EXPECT_EQ(list[0]->PropType()->Name, "Integer");
  const TPropInfoArray base = GetPropList(TGlobalPoint::StaticClass());
  // The redeclared Name takes over an entry and adds none.
  EXPECT_EQ(list.size(), base.size());
  EXPECT_EQ(IndexOfPropInfo(base[0], list), -1);  // same name, other type
  // Mode is inherited unchanged, so it is found at the same index in both lists.
  EXPECT_EQ(IndexOfPropInfo(base[2], list), 2);
  EXPECT_EQ(IndexOfPropInfo(nullptr, list), -1);

  EXPECT_TRUE(HasSimpleElementType(TypeInfo<TArray>()));
  EXPECT_TRUE(HasSimpleElementType(TypeInfo<TIntArray>()));
  EXPECT_TRUE(HasSimpleElementType(TypeInfo<TStringArray>()));
  EXPECT_FALSE(HasSimpleElementType(TypeInfo<TBoolArray>()));
  EXPECT_FALSE(HasSimpleElementType(TypeInfo<TVectorArray>()));
  EXPECT_FALSE(HasSimpleElementType(TypeInfo<TVector>()));
}

}  // namespace
}  // namespace veltra
