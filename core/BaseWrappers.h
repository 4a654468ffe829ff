#pragma once
// The wrappers of the core library: a colour, a vector and a list of formula triples.

#include <string>

#include "BaseTypes.h"
#include "PropertyEditor.h"

namespace veltra {

// A colour; published Red, Green, Blue (components 0, 1, 2) and StringValue "[r:g:b]".
class TRGBWrapper : public TPropertyWrapper {
  VELTRA_CLASS(TRGBWrapper, TPropertyWrapper)
 public:
  using TPropertyWrapper::Create;
  void Create(const TRGB& aValue);

  const TRGB& Value() const { return fValue; }
  void SetValue(const TRGB& value);
  // A quiet NaN and an ignored write outside 0..2.
  float GetComponent(int index) const;
  void SetComponent(int index, float value);

  std::string GetStringValue() const override;
  // Ignored (value and Changed untouched) when a bracket or a colon is missing; a component that
  // is not a number raises EConvertError and leaves the value as it was.
  void SetStringValue(const std::string& value) override;

 private:
  TRGB fValue{0, 0, 0};
};

// A vector; published X1, X2, X3 (components 1, 2, 3) and StringValue "[x:y:z]".
class TVectorWrapper : public TPropertyWrapper {
  VELTRA_CLASS(TVectorWrapper, TPropertyWrapper)
 public:
  using TPropertyWrapper::Create;
  void Create(const TVector& aValue);

  const TVector& Value() const { return fValue; }
  void SetValue(const TVector& value);
  // Components count from 1; a quiet NaN and an ignored write outside 1..3.
  TFloat GetComponent(int index) const;
  void SetComponent(int index, TFloat value);

  std::string GetStringValue() const override;
  void SetStringValue(const std::string& value) override;

 private:
  TVector fValue{0, 0, 0};
};

// A list of formula triples edited only in its own editor window. The wrapper works on the
// caller's array itself (it does not copy it), so edits are seen by the owner; the array must
// outlive the wrapper.
class TStringVectorArrayWrapper : public TPropertyWrapper {
  VELTRA_CLASS(TStringVectorArrayWrapper, TPropertyWrapper)
 public:
  using TPropertyWrapper::Create;
  void Create(TStringVectorArray* aValue);

  TStringVectorArray* Value() const { return fValue; }
  void SetValue(TStringVectorArray* value);

  // Always "Parametric Vectors"; writing that text changes nothing, any other raises EAbstractError
  // saying where the triples are edited.
  std::string GetStringValue() const override;
  void SetStringValue(const std::string& value) override;

 private:
  TStringVectorArray* fValue = nullptr;
};

}  // namespace veltra
