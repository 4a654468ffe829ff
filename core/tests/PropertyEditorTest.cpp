/*
 * Checks the registry that finds a property editor by type name, the editors it creates, and the
 * wrappers that turn vectors, colours and arrays into published objects. Typing a text goes from
 * the editor to the wrapper, which parses it and marks itself changed, and then through the
 * property's setter to the owner. The fixture empties the registry around each of its tests, while
 * the wrapper tests at the end work without it.
 */
#include "PropertyEditor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "BaseWrappers.h"
#include "ClassUtils.h"

namespace veltra {
namespace {

// Two form-less editors standing in for the ones of the user-interface framework.
class TFirstEditor : public TWrapperEditor {
  VELTRA_CLASS(TFirstEditor, TWrapperEditor)
 public:
  bool Edit(const TObjectArray&) override { return true; }
};
VELTRA_BEGIN_CLASS(TFirstEditor)
VELTRA_END_CLASS

class TSecondEditor : public TWrapperEditor {
  VELTRA_CLASS(TSecondEditor, TWrapperEditor)
 public:
  bool Edit(const TObjectArray&) override { return false; }
};
VELTRA_BEGIN_CLASS(TSecondEditor)
VELTRA_END_CLASS

// An owner of a vector wrapper that copies the wrapped value when the wrapper is written back.
class TPointOwner : public TPersistent {
  VELTRA_CLASS(TPointOwner, TPersistent)
 public:
  TPointOwner() { fWrapper.Create(TVector{1, 2, 3}); }
  std::string fName = "P";
  TVector Position{1, 2, 3};
  TVectorWrapper fWrapper;
  // Stays null, to give the published property "Missing" no object to show.
  TVectorWrapper* fNone = nullptr;
  int fCount = 0;
  TVectorWrapper* GetWrapper() { return &fWrapper; }
  // The setter receives the wrapper that was edited and copies its value only when it reports a
  // change, so a text the wrapper ignored leaves Position alone.
  void SetWrapper(TVectorWrapper* w) {
    if (w->Changed()) Position = w->Value();
  }
};
VELTRA_BEGIN_CLASS(TPointOwner)
    .Property("Name", &TPointOwner::fName)
    .Property("Coordinates", &TPointOwner::GetWrapper, &TPointOwner::SetWrapper)
    .Property("Missing", &TPointOwner::fNone)
    .Property("Count", &TPointOwner::fCount)
VELTRA_END_CLASS

class PropertyEditorTest : public ::testing::Test {
 protected:
  // Registrations outlive a test, and the first one for a type name wins, so a leftover would
  // decide the outcome of the next test. Clearing on both sides also protects tests outside this
  // fixture.
  void SetUp() override { ClearPropertyEditorRegistrations(); }
  void TearDown() override { ClearPropertyEditorRegistrations(); }
};

TEST_F(PropertyEditorTest, TheFirstRegistrationOfATypeNameWins) {
  // Of these three calls only the first leaves an entry: the second repeats the type name, and the
  // third names a class that is not an editor.
  RegisterClassEditor(TFirstEditor::StaticClass(), TVectorWrapper::StaticClass());
  RegisterClassEditor(TSecondEditor::StaticClass(), TVectorWrapper::StaticClass());
  RegisterClassEditor(TPointOwner::StaticClass(), TRGBWrapper::StaticClass());  // not an editor
  ASSERT_EQ(PropertyEditorRegistrations().size(), 1u);
  EXPECT_EQ(PropertyEditorRegistrations()[0].EditorClass, TFirstEditor::StaticClass());

  // Lookup is by type name: another type of the same name shares the registration.
  TTypeInfo sameName = TVectorWrapper::StaticClass()->TypeInfo;
  sameName.ClassType = TPointOwner::StaticClass();
  int index = -1;
  EXPECT_TRUE(FindPropertyEditorRegistration(&sameName, index));
  EXPECT_EQ(index, 0);
  TPropertyEditor* editor = nullptr;
  ASSERT_TRUE(CreateRegisteredEditor(&sameName, editor));
  EXPECT_EQ(editor->ClassType(), TFirstEditor::StaticClass());
  EXPECT_EQ(editor->Info(), &sameName);  // the property's own type information
  // The caller owns a created editor and must free it.
  Free(editor);

  EXPECT_FALSE(FindPropertyEditorRegistration(TypeInfo<TRGBWrapper*>(), index));
  EXPECT_EQ(index, -1);
  // A non-null junk pointer, never followed, shows that a failed creation sets the result to null.
  editor = reinterpret_cast<TPropertyEditor*>(1);
  EXPECT_FALSE(CreateRegisteredEditor(TypeInfo<TRGBWrapper*>(), editor));
  EXPECT_EQ(editor, nullptr);
}

TEST_F(PropertyEditorTest, AWrapperEditorEditsOnlyClassTypes) {
  // A registration found by name for a type that is not a class yields no wrapper editor.
  RegisterClassEditor(TFirstEditor::StaticClass(), TPointOwner::StaticClass());
  // The type information of double under a registered class name: the lookup by name can match,
  // but the editor refuses the type because it is not a class.
  TTypeInfo named = *TypeInfo<double>();
  named.Name = "TPointOwner";
  TPropertyEditor* editor = nullptr;
  EXPECT_FALSE(CreateRegisteredEditor(&named, editor));
  EXPECT_EQ(editor, nullptr);
}

TEST_F(PropertyEditorTest, WrapperEditorTextsAndTyping) {
  RegisterClassEditor(TFirstEditor::StaticClass(), TVectorWrapper::StaticClass());
  TPropertyEditor* editor = nullptr;
  ASSERT_TRUE(CreateRegisteredEditor(TypeInfo<TVectorWrapper*>(), editor));
  // No instance is set yet, so there is no wrapper to ask for its text.
  EXPECT_EQ(editor->GetStringValue(), "NONE");
  EXPECT_TRUE(editor->CanBeEditedByTyping());
  EXPECT_TRUE(static_cast<TWrapperEditor*>(editor)->IsWrapperClass());

  TPointOwner owner;
  // Null entries in the list of editors are skipped.
  SetPropertyEditorsInstance(&owner, {nullptr, editor});
  EXPECT_EQ(editor->Instance(), &owner);
  editor->SetPropertyName("Coordinates");
  // The text comes from the owner's wrapper, which was created with 1, 2, 3.
  EXPECT_EQ(editor->GetStringValue(), "[ 1.0000E+000: 2.0000E+000: 3.0000E+000]");
  // Position changes only through SetWrapper, so this shows that the editor writes the wrapper
  // back to the property after parsing.
  editor->SetStringValue("[4:5:6]");
  EXPECT_EQ(owner.Position, (TVector{4, 5, 6}));
  // A name and a value change a single component; X2 is the second, and the others keep 4 and 6.
  editor->SetStringValue("X2=7");
  EXPECT_EQ(owner.Position, (TVector{4, 7, 6}));
  editor->SetStringValue("X9=7");  // failures are silent here
  EXPECT_EQ(owner.Position, (TVector{4, 7, 6}));
  // A bracketed text with a bad number does raise an error, unlike an unknown component name, and
  // nothing reaches the owner.
  EXPECT_THROW(editor->SetStringValue("[1:x:3]"), EConvertError);
  EXPECT_EQ(owner.Position, (TVector{4, 7, 6}));

  // A class property that holds no object shows the base text.
  editor->SetPropertyName("Missing");
  EXPECT_EQ(editor->GetStringValue(), "NONE");
  Free(editor);
}

TEST_F(PropertyEditorTest, TheBaseEditorTexts) {
  std::unique_ptr<TPropertyEditor> plain(new TFirstEditor);
  TPointOwner owner;
  // The qualified calls in this test bypass the overrides and reach the base class. Here that
  // matters because a wrapper editor accepts only class types, and int is not one.
  ASSERT_TRUE(plain->TPropertyEditor::Create(TypeInfo<int>()));
  plain->SetInstance(&owner);
  plain->SetPropertyName("Count");
  EXPECT_EQ(plain->TPropertyEditor::GetStringValue(), "Unnamed");
  EXPECT_FALSE(plain->TPropertyEditor::CanBeEditedByTyping());
  owner.fCount = 5;
  // The int property comes back widened to the Int64 alternative of the variant.
  EXPECT_EQ(std::get<Int64>(plain->GetValue()), 5);
  EXPECT_THROW(plain->TPropertyEditor::SetStringValue("1"), EAbstractError);
  EXPECT_THROW(plain->TPropertyEditor::Edit({}), EAbstractError);
}

TEST(BaseWrappers, VectorAndColourTextsFollowTheBracketedForm) {
  struct Case {
    const char* text;
    bool changes;
    TVector stored;
  };
  // A text without both brackets or without three parts is ignored with no error, and the wrapper
  // stays unchanged. Blanks around the numbers are allowed.
  const Case cases[] = {
      {"[1:2:3]", true, {1, 2, 3}},        {"[ -1.5E+000 : 0 : 2e1 ]", true, {-1.5, 0, 20}},
      {"1:2:3", false, {9, 9, 9}},         {"[1:2:3", false, {9, 9, 9}},
      {"[1:2]", false, {9, 9, 9}},         {"", false, {9, 9, 9}},
  };
  for (const Case& c : cases) {
    TVectorWrapper w;
    w.Create(TVector{9, 9, 9});
    EXPECT_FALSE(w.Changed());
    w.SetStringValue(c.text);
    EXPECT_EQ(w.Changed(), c.changes) << c.text;
    EXPECT_EQ(w.Value(), c.stored) << c.text;
  }
  TVectorWrapper w;
  w.Create(TVector{9, 9, 9});
  // The first part, 1, is valid but must not be stored: the parts are converted before the value
  // changes, so an error leaves the old vector whole.
  EXPECT_THROW(w.SetStringValue("[1:x:3]"), EConvertError);
  EXPECT_EQ(w.Value(), (TVector{9, 9, 9}));
  EXPECT_FALSE(w.Changed());

  TRGBWrapper rgb;
  rgb.Create(TRGB{0.5f, 0.1f, 1.0f});
  // Each component is written in its short form: 0.1f shows as 0.1, without the digits a
  // conversion to double would add.
  EXPECT_EQ(rgb.GetStringValue(), "[0.5:0.1:1]");
  rgb.SetStringValue("[0.25:0:1]");
  EXPECT_TRUE(rgb.Changed());
  EXPECT_EQ(rgb.Value(), (TRGB{0.25f, 0.0f, 1.0f}));
}

TEST(BaseWrappers, ComponentsArePublishedAndOutOfRangeIndexesAreNaN) {
  TVectorWrapper w;
  w.Create(TVector{1, 2, 3});
  std::string error;
  // Writing through the published property ends in the wrapper itself, which marks the change just
  // as a typed vector does.
  EXPECT_TRUE(SetPropertyText(&w, "X3", "7", error));
  EXPECT_EQ(w.Value(), (TVector{1, 2, 7}));
  EXPECT_TRUE(w.Changed());
  EXPECT_EQ(GetFloatProp(&w, GetPropInfo(&w, "X1")), 1.0);
  // Components count from 1, so 0 and 4 lie just outside. Reading there gives NaN, and writing, as
  // below, neither stores nor marks a change.
  EXPECT_TRUE(std::isnan(w.GetComponent(0)));
  EXPECT_TRUE(std::isnan(w.GetComponent(4)));
  TVectorWrapper untouched;
  untouched.Create(TVector{1, 2, 3});
  untouched.SetComponent(0, 5);
  untouched.SetComponent(4, 5);
  EXPECT_FALSE(untouched.Changed());
  EXPECT_EQ(untouched.Value(), (TVector{1, 2, 3}));

  TRGBWrapper rgb;
  rgb.Create(TRGB{0, 0, 0});
  EXPECT_TRUE(SetPropertyText(&rgb, "Green", "0.5", error));
  EXPECT_EQ(rgb.Value()[1], 0.5f);
  // Colour components are published in single precision, the type they are stored in.
  EXPECT_EQ(GetPropInfo(&rgb, "Red")->PropType()->Name, "Single");
  EXPECT_TRUE(std::isnan(rgb.GetComponent(3)));
}

TEST(BaseWrappers, AStringVectorArrayWrapperSharesTheCallersArray) {
  TStringVectorArray functions;
  TStringVectorArrayWrapper w;
  // The wrapper keeps the pointer, not a copy, so additions on either side show on the other. The
  // array must therefore outlive its use through the wrapper.
  w.Create(&functions);
  EXPECT_EQ(w.GetStringValue(), "Parametric Vectors");
  functions.push_back({"t", "0", "1"});
  EXPECT_EQ(w.Value()->size(), 1u);
  w.Value()->push_back({"a", "b", "c"});
  EXPECT_EQ(functions.size(), 2u);
  EXPECT_EQ(w.GetStringValue(), "Parametric Vectors");
  EXPECT_THROW(w.SetStringValue("x"), EAbstractError);
  // Published with the base's writer, which is abstract: typing reaches EAbstractError.
  EXPECT_THROW(TrySetStringValue("x", &w), EAbstractError);
  TStringVectorArray other;
  // SetValue points the wrapper at another array and marks the change; the elements are not copied
  // into the first one.
  w.SetValue(&other);
  EXPECT_TRUE(w.Changed());
  EXPECT_EQ(w.Value(), &other);
}

}  // namespace
}  // namespace veltra
