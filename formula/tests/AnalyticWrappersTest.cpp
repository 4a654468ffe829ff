// The formula property wrappers: the vector of coordinate formulas and the parameter list.

#include <gtest/gtest.h>

#include "Analytics.Wrappers.h"

namespace veltra {
namespace {

template <class W>
std::unique_ptr<W> Make() {
  auto w = std::make_unique<W>();
  w->Create();
  return w;
}

TEST(ParametricVectorWrapper, FunctionsAndStringValue) {
  TTranslator t;
  t.Create();
  t.AddVariable("t", "0");
  auto w = std::make_unique<TParametricVectorWrapper>();
  w->Create(&t, TStringVector{"f1", "f2", "f3"});
  EXPECT_EQ(w->GetFunction(0), "_NAD_");
  EXPECT_EQ(w->GetFunction(4), "_NAD_");
  EXPECT_EQ(w->GetFunction(2), "f2");
  EXPECT_EQ(w->GetStringValue(), "F1=f1; F2=f2; F3=f3;");
  EXPECT_FALSE(w->Changed());

  w->SetStringValue("F2=t;");
  EXPECT_EQ(w->Value(), (TStringVector{"f1", "t", "f3"}));
  EXPECT_TRUE(w->Changed());

  w->SetChanged(false);
  w->SetStringValue("F4=1;");
  w->SetStringValue("F1=sinx;");  // a faulty formula changes nothing, not even part of the vector
  w->SetStringValue("F1=t");      // no closing semicolon: no item
  w->SetFunction(5, "x");
  EXPECT_EQ(w->Value(), (TStringVector{"f1", "t", "f3"}));
  EXPECT_FALSE(w->Changed());

  // The published table reaches the same accessors by name.
  PPropInfo p = TParametricVectorWrapper::StaticClass()->FindProperty("Function3");
  ASSERT_NE(p, nullptr);
  EXPECT_NE(TParametricVectorWrapper::StaticClass()->FindProperty("StringValue"), nullptr);
  EXPECT_TRUE(w->ExternalTranslator());
}

TEST(ParametricVectorWrapper, MakesItsOwnTranslatorWhenWrittenAndFreesIt) {
  auto w = Make<TParametricVectorWrapper>();
  w->SetStringValue("F1=1; F3=2*Pi;");
  EXPECT_EQ(w->Value(), (TStringVector{"1", "", "2*Pi"}));
  EXPECT_TRUE(w->Changed());
  EXPECT_FALSE(w->ExternalTranslator());
  EXPECT_NE(w->Translator(), nullptr);
}  // freed with the wrapper (the sanitizer run checks for leaks)

TEST(ParameterWrapper, ShowsAndTakesParameterTexts) {
  auto none = Make<TParameterWrapper>();
  EXPECT_EQ(none->GetStringValue(), "");
  none->SetStringValue("a=1;");
  EXPECT_FALSE(none->Changed());
  EXPECT_EQ(none->AssignedParameterString(), "");

  TTranslator t;
  t.Create();
  t.AddVariables({"l", "a", "b"}, {"0", "1", "2"});
  {
    TParameterWrapper w;
    w.Create(&t, 1, 2);
    EXPECT_EQ(w.GetStringValue(), "a=1; b=2;");
    w.SetStringValue("a=1; b=2;");
    EXPECT_FALSE(w.Changed());
    w.SetStringValue("a=5; b=2;");
    EXPECT_TRUE(w.Changed());
    EXPECT_EQ(w.AssignedParameterString(), "a=5; b=2;");
    EXPECT_EQ(t.GetVariableValues("a"), 1);  // the owner applies it, not the wrapper
    EXPECT_TRUE(w.ExternalTranslator());
  }
  EXPECT_EQ(t.GetVariableValues("b"), 2);  // the external translator outlives the wrapper

  auto p = Make<TParameterWrapper>();
  p->AssignParameters({"a", "b"}, {"1", "2"});
  EXPECT_EQ(p->AssignedParameterString(), "a=1; b=2;");
  EXPECT_TRUE(p->Changed());
  auto q = Make<TParameterWrapper>();
  q->AssignParameters({"a"}, {"(1"});
  EXPECT_FALSE(q->Changed());
  EXPECT_EQ(q->AssignedParameterString(), "");
}

TEST(AnalyticWrapper, TranslatorOwnership) {
  auto w = Make<TParameterWrapper>();
  TTranslator* own = w->Translator();  // made on first read
  EXPECT_FALSE(w->ExternalTranslator());
  w->SetTranslator(own);  // the translator already held: nothing happens
  EXPECT_EQ(w->Translator(), own);
  own->AddVariable("x", "1");
  EXPECT_EQ(w->GetStringValue(), "x=1;");
  w->SetTranslator(nullptr);
  EXPECT_EQ(w->Translator(), own);

  TTranslator external;
  external.Create();
  w->SetTranslator(&external);  // the own one is freed
  EXPECT_TRUE(w->ExternalTranslator());
  EXPECT_EQ(w->Translator(), &external);
  w->SetTranslator(&external);
  EXPECT_EQ(w->Translator(), &external);
}

}  // namespace
}  // namespace veltra
