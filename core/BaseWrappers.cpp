/*
 * Holds the values a property editor works on: a colour and a vector kept by copy, and a list of
 * formula triples kept as a pointer to the caller's array. The lambdas of the property tables go
 * through GetComponent and SetComponent, so an editor row and a direct caller meet the same range
 * check. Text for the colour and the vector is parsed into a copy and stored after it has parsed.
 * Each write that is accepted sets fChanged, while Create stores its starting value without
 * setting it.
 */
#include "BaseWrappers.h"

#include <limits>

#include "Conversions.h"
#include "RunTimeErrors.h"
#include "TextUtils.h"

namespace veltra {

VELTRA_BEGIN_CLASS(TRGBWrapper)
    .Property("Red", [](TRGBWrapper& w) { return w.GetComponent(0); },
              [](TRGBWrapper& w, float v) { w.SetComponent(0, v); })
    .Property("Green", [](TRGBWrapper& w) { return w.GetComponent(1); },
              [](TRGBWrapper& w, float v) { w.SetComponent(1, v); })
    .Property("Blue", [](TRGBWrapper& w) { return w.GetComponent(2); },
              [](TRGBWrapper& w, float v) { w.SetComponent(2, v); })
VELTRA_END_CLASS

void TRGBWrapper::Create(const TRGB& aValue) {
  TPropertyWrapper::Create();
  // Assigned directly rather than through SetValue, so that the starting value does not count as a
  // change.
  fValue = aValue;
}

void TRGBWrapper::SetValue(const TRGB& value) {
  fValue = value;
  // Set without comparing old and new, so writing an equal value counts as a change too.
  fChanged = true;
}

float TRGBWrapper::GetComponent(int index) const {
  if (index < 0 || index > 2) return std::numeric_limits<float>::quiet_NaN();
  return fValue[std::size_t(index)];
}

void TRGBWrapper::SetComponent(int index, float value) {
  if (index < 0 || index > 2) return;
  fValue[std::size_t(index)] = value;
  fChanged = true;
}

std::string TRGBWrapper::GetStringValue() const { return RGBToStr(fValue); }

void TRGBWrapper::SetStringValue(const std::string& value) {
  TRGB parsed = fValue;  // a component that fails leaves the value whole
  if (!StrToRGB(value, parsed)) return;
  fValue = parsed;
  fChanged = true;
}

VELTRA_BEGIN_CLASS(TVectorWrapper)
    .Property("X1", [](TVectorWrapper& w) { return w.GetComponent(1); },
              [](TVectorWrapper& w, TFloat v) { w.SetComponent(1, v); })
    .Property("X2", [](TVectorWrapper& w) { return w.GetComponent(2); },
              [](TVectorWrapper& w, TFloat v) { w.SetComponent(2, v); })
    .Property("X3", [](TVectorWrapper& w) { return w.GetComponent(3); },
              [](TVectorWrapper& w, TFloat v) { w.SetComponent(3, v); })
VELTRA_END_CLASS

void TVectorWrapper::Create(const TVector& aValue) {
  TPropertyWrapper::Create();
  fValue = aValue;
}

void TVectorWrapper::SetValue(const TVector& value) {
  fValue = value;
  fChanged = true;
}

TFloat TVectorWrapper::GetComponent(int index) const {
  if (index < 1 || index > 3) return NaN;
  // Components count from 1 and the array from 0, so X3 reads element 2.
  return fValue[std::size_t(index - 1)];
}

void TVectorWrapper::SetComponent(int index, TFloat value) {
  if (index < 1 || index > 3) return;
  fValue[std::size_t(index - 1)] = value;
  fChanged = true;
}

std::string TVectorWrapper::GetStringValue() const { return VectorToStr(fValue); }

void TVectorWrapper::SetStringValue(const std::string& value) {
  // With a copy to parse into, neither a false return nor an exception can leave fValue with some
  // components new and others old.
  TVector parsed = fValue;
  if (!StrToVector(value, parsed)) return;
  fValue = parsed;
  fChanged = true;
}

VELTRA_BEGIN_CLASS(TStringVectorArrayWrapper)
VELTRA_END_CLASS

void TStringVectorArrayWrapper::Create(TStringVectorArray* aValue) {
  TPropertyWrapper::Create();
  fValue = aValue;
}

void TStringVectorArrayWrapper::SetValue(TStringVectorArray* value) {
  // Only the pointer changes: the former array is neither freed nor emptied. The flag tells that
  // another array was set; edits made inside the array through Value() do not raise it.
  fValue = value;
  fChanged = true;
}

std::string TStringVectorArrayWrapper::GetStringValue() const { return "Parametric Vectors"; }

void TStringVectorArrayWrapper::SetStringValue(const std::string& value) {
  // The row shows a caption, not the triples: the caption typed back changes nothing, and any other
  // text is told where the triples are edited.
  if (value == GetStringValue()) return;
  throw EAbstractError(Quoted(value) + " is not taken: formula triples are edited in their own window");
}

}  // namespace veltra
