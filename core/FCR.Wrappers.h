#pragma once
// A selection of basis functions for the object inspector, edited as the set text of the selected
// function numbers or in the viewer's basis editor window.

#include <string>

#include "BaseTypes.h"
#include "FCR.Types.h"
#include "PropertyEditor.h"

namespace veltra {

// Works on the caller's three index-aligned arrays themselves (they are not copied), so selection
// changes are seen through the caller's arrays; the arrays must outlive the wrapper.
class TFCRBasisWrapper : public TPropertyWrapper {
  VELTRA_CLASS(TFCRBasisWrapper, TPropertyWrapper)
 public:
  using TPropertyWrapper::Create;
  // functions: the description of each basis function; indexes: its function number; selected:
  // whether it is in use.
  void Create(TStringArray* functions, TIntArray* indexes, TBoolArray* selected);

  // The numbers of the selected entries (numbers outside 0..63 ignored).
  TFCRFunctionNumbers Value() const;
  // Entry i becomes selected exactly when its number is in the set; sets Changed.
  void SetValue(TFCRFunctionNumbers value);
  int BasisCount() const;
  // "_NAD_" outside the list.
  std::string GetBasisString(int index) const;
  // False outside the selection array.
  bool GetSelected(int index) const;
  // Ignored outside the selection array; sets Changed when the flag differs.
  void SetSelected(int index, bool value);

  std::string GetStringValue() const override;
  // A rejected set text changes nothing.
  void SetStringValue(const std::string& value) override;

 private:
  std::size_t EntryCount() const;

  TStringArray* fFunctions = nullptr;
  TIntArray* fIndexes = nullptr;
  TBoolArray* fSelected = nullptr;
};

}  // namespace veltra
