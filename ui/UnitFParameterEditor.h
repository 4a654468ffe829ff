#pragma once
// Edits a range of a translator's variables as a name/value list. What the wrapper makes of the
// list (it keeps it only when a translator accepts it) is its own business: Apply always succeeds.

#include "UnitFEditor.h"

namespace veltra {

class TStringGrid;

class TFParameterEditor : public TFEditor {
  Q_OBJECT
 public:
  explicit TFParameterEditor(TFormOwner owner = TFormOwner::Application());
  // Row 0 holds the titles; parameter i is row i + 1, name in column 0 and value in column 1.
  TStringGrid* ValueListEditor1;

  void ShowObjectValue() override;
  bool SetObjectValue() override;
};

}  // namespace veltra
