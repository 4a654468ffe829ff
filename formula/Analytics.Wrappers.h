#pragma once
// Property wrappers that let the object inspector show and edit formula data as one line of text:
// a triple of coordinate formulas and a translator's parameter list.
//
// Ownership: a wrapper made without a translator makes its own on first need and frees it when it
// goes; a translator handed in belongs to the caller and is never freed here.

#include <string>

#include "Analytics.h"
#include "PropertyEditor.h"

namespace veltra {

class TAnalyticWrapper : public TPropertyWrapper {
  VELTRA_CLASS(TAnalyticWrapper, TPropertyWrapper)
 public:
  ~TAnalyticWrapper() override;
  void Create() override;
  virtual void Create(TTranslator* aTranslator);

  // Makes an own translator when there is none.
  TTranslator* Translator();
  // nullptr is ignored, and so is the translator already held; otherwise the current one is freed
  // unless it is external and the new one is taken as external.
  void SetTranslator(TTranslator* value);
  bool ExternalTranslator() const { return fExternalTranslator; }

 protected:
  TTranslator* fTranslator = nullptr;
  bool fExternalTranslator = false;
};

class TParametricVectorWrapper : public TAnalyticWrapper {
  VELTRA_CLASS(TParametricVectorWrapper, TAnalyticWrapper)
 public:
  using TAnalyticWrapper::Create;
  virtual void Create(TTranslator* aTranslator, const TStringVector& aValue);

  // Components count from 1; any other index reads "_NAD_" and writes nothing.
  std::string GetFunction(int index) const;
  void SetFunction(int index, const std::string& text);
  const TStringVector& Value() const { return fValue; }
  void SetValue(const TStringVector& value);

  // "F1=f1; F2=f2; F3=f3;"
  std::string GetStringValue() const override;
  // Items for F1..F3 with sound formulas replace those components; anything else changes nothing.
  void SetStringValue(const std::string& value) override;

 private:
  TStringVector fValue{"", "", ""};
};

class TParameterWrapper : public TAnalyticWrapper {
  VELTRA_CLASS(TParameterWrapper, TAnalyticWrapper)
 public:
  using TAnalyticWrapper::Create;
  virtual void Create(TTranslator* aTranslator, int index1, int index2);

  // The variables index1..index2 of the translator as a parameter text; "" without a translator
  // (none is made here).
  std::string GetStringValue() const override;
  // A text other than the one shown is kept, unchecked, for the owner to apply.
  void SetStringValue(const std::string& value) override;
  // The pairs a temporary translator accepts, as a parameter text.
  void AssignParameters(const TStringArray& names, const TStringArray& values);

  const std::string& AssignedParameterString() const { return fAssignedParameterString; }
  int Index1() const { return fIndex1; }
  int Index2() const { return fIndex2; }

 private:
  std::int32_t fIndex1 = 0;
  std::int32_t fIndex2 = 0;
  std::string fAssignedParameterString;
};

}  // namespace veltra
