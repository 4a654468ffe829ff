/*
 * Presents selection flags kept in the caller's arrays as a set of function numbers and as text.
 * Text is parsed into a set, which is then spread over the flags; reading goes the other way.
 * Create attaches the arrays, and without them the getters return empty results and no flag is
 * written.
 */
#include "FCR.Wrappers.h"

#include <algorithm>

namespace veltra {

VELTRA_BEGIN_CLASS(TFCRBasisWrapper)
VELTRA_END_CLASS

void TFCRBasisWrapper::Create(TStringArray* functions, TIntArray* indexes, TBoolArray* selected) {
  TPropertyWrapper::Create();
  fFunctions = functions;
  fIndexes = indexes;
  fSelected = selected;
}

// Entries that both the number and the selection arrays hold.
std::size_t TFCRBasisWrapper::EntryCount() const {
  if (!fIndexes || !fSelected) return 0;
  // With five numbers and three flags only the first three entries count, so neither array is read
  // past its end.
  return std::min(fIndexes->size(), fSelected->size());
}

TFCRFunctionNumbers TFCRBasisWrapper::Value() const {
  TFCRFunctionNumbers set;
  for (std::size_t i = 0; i < EntryCount(); ++i) {
    const int n = (*fIndexes)[i];
    // Entries that share a number merge into one member of the set.
    if ((*fSelected)[i] && n >= 0 && n <= MaxFCRFunctionNumber) set.Include(TFCRFunctionNumber(n));
  }
  return set;
}

void TFCRBasisWrapper::SetValue(TFCRFunctionNumbers value) {
  for (std::size_t i = 0; i < EntryCount(); ++i) {
    // Entries sharing a number all get the same flag, and one whose number is out of range is
    // deselected.
    const int n = (*fIndexes)[i];
    (*fSelected)[i] = n >= 0 && n <= MaxFCRFunctionNumber && value.Contains(TFCRFunctionNumber(n));
  }
  // Set even when no flag differs, unlike in SetSelected.
  fChanged = true;
}

int TFCRBasisWrapper::BasisCount() const { return fFunctions ? int(fFunctions->size()) : 0; }

std::string TFCRBasisWrapper::GetBasisString(int index) const {
  if (!fFunctions || index < 0 || index >= int(fFunctions->size())) return "_NAD_";
  return (*fFunctions)[std::size_t(index)];
}

bool TFCRBasisWrapper::GetSelected(int index) const {
  if (!fSelected || index < 0 || index >= int(fSelected->size())) return false;
  return (*fSelected)[std::size_t(index)];
}

void TFCRBasisWrapper::SetSelected(int index, bool value) {
  if (!fSelected || index < 0 || index >= int(fSelected->size())) return;
  // Compared before the assignment below overwrites the old flag.
  if ((*fSelected)[std::size_t(index)] != value) fChanged = true;
  (*fSelected)[std::size_t(index)] = value;
}

std::string TFCRBasisWrapper::GetStringValue() const { return FunctionNumbersToText(Value()); }

void TFCRBasisWrapper::SetStringValue(const std::string& value) {
  TFCRFunctionNumbers set;
  if (TextToFunctionNumbers(value, set)) SetValue(set);
}

}  // namespace veltra
