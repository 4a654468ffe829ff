/*
 * Lets formula data be edited as text by wrappers that keep the edited value and mark themselves
 * as changed. The base class manages the translator and a flag that tells whether it belongs to
 * the caller; the flag must be right before the translator is replaced or the wrapper destroyed.
 * One derived wrapper parses its text into three component formulas with the translator's help,
 * the other only keeps the new parameter text.
 */
#include "Analytics.Wrappers.h"

#include <memory>

namespace veltra {

// Only the vector wrapper publishes properties here; the digit in Function1 to Function3 is the
// index, counted from 1, that GetFunction and SetFunction take.
VELTRA_BEGIN_CLASS(TAnalyticWrapper)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TParametricVectorWrapper)
    .Property("Function1", [](TParametricVectorWrapper& w) { return w.GetFunction(1); },
              [](TParametricVectorWrapper& w, const std::string& s) { w.SetFunction(1, s); })
    .Property("Function2", [](TParametricVectorWrapper& w) { return w.GetFunction(2); },
              [](TParametricVectorWrapper& w, const std::string& s) { w.SetFunction(2, s); })
    .Property("Function3", [](TParametricVectorWrapper& w) { return w.GetFunction(3); },
              [](TParametricVectorWrapper& w, const std::string& s) { w.SetFunction(3, s); })
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TParameterWrapper)
VELTRA_END_CLASS

// ---- TAnalyticWrapper ----------------------------------------------------------------------------

TAnalyticWrapper::~TAnalyticWrapper() {
  if (!fExternalTranslator) Free(fTranslator);
}

void TAnalyticWrapper::Create() {
  TPropertyWrapper::Create();
  fExternalTranslator = false;
}

void TAnalyticWrapper::Create(TTranslator* aTranslator) {
  // Must run before SetTranslator, because it clears the external flag. In the reverse order the
  // caller's translator would be marked as owned and freed by the destructor.
  Create();
  SetTranslator(aTranslator);
}

TTranslator* TAnalyticWrapper::Translator() {
  if (!fTranslator) {
    fTranslator = NewObject<TTranslator>();
    fExternalTranslator = false;
  }
  return fTranslator;
}

void TAnalyticWrapper::SetTranslator(TTranslator* value) {
  // Taking the translator already held would free it and keep the dangling pointer.
  if (!value || value == fTranslator) return;
  // The flag still describes the old translator at this point, so it is tested before it is set
  // for the new one.
  if (!fExternalTranslator) Free(fTranslator);
  fTranslator = value;
  fExternalTranslator = true;
}

// ---- TParametricVectorWrapper ----------------------------------------------------------------------

void TParametricVectorWrapper::Create(TTranslator* aTranslator, const TStringVector& aValue) {
  TAnalyticWrapper::Create(aTranslator);
  // Sets the starting value without touching fChanged, unlike SetValue.
  fValue = aValue;
}

std::string TParametricVectorWrapper::GetFunction(int index) const {
  if (index < 1 || index > 3) return "_NAD_";
  return fValue[index - 1];
}

void TParametricVectorWrapper::SetFunction(int index, const std::string& text) {
  if (index < 1 || index > 3) return;
  fValue[index - 1] = text;
  fChanged = true;
}

void TParametricVectorWrapper::SetValue(const TStringVector& value) {
  fValue = value;
  fChanged = true;
}

std::string TParametricVectorWrapper::GetStringValue() const {
  return TTranslator::TransformVectorFunctionsToStr(ComponentFunctionNames, fValue);
}

void TParametricVectorWrapper::SetStringValue(const std::string& value) {
  // The checking form updates its vector before it reports a faulty formula: work on a copy.
  TStringVector result = fValue;
  std::string error;
  // Translator() makes an own translator if none was given, so parsing works without one. On
  // failure both fValue and fChanged stay as they were.
  if (!Translator()->StrToSVector(value, ComponentFunctionNames, fValue, result, error)) return;
  fValue = result;
  fChanged = true;
}

// ---- TParameterWrapper -----------------------------------------------------------------------------

void TParameterWrapper::Create(TTranslator* aTranslator, int index1, int index2) {
  TAnalyticWrapper::Create(aTranslator);
  fIndex1 = index1;
  fIndex2 = index2;
}

std::string TParameterWrapper::GetStringValue() const {
  return fTranslator ? fTranslator->VariablesToStr(fIndex1, fIndex2) : std::string();
}

void TParameterWrapper::SetStringValue(const std::string& value) {
  // Writing back the text already shown is not an edit and leaves fChanged alone.
  if (!fTranslator || value == GetStringValue()) return;
  fAssignedParameterString = value;
  fChanged = true;
}

void TParameterWrapper::AssignParameters(const TStringArray& names, const TStringArray& values) {
  // The pairs go into a translator of their own, which is freed on either exit, so the one held by
  // the wrapper is not altered.
  std::unique_ptr<TTranslator> temporary(NewObject<TTranslator>());
  if (!temporary->AddVariables(names, values)) return;
  fAssignedParameterString = temporary->VariablesToStr(0, temporary->GetVariablesNumber());
  fChanged = true;
}

}  // namespace veltra
