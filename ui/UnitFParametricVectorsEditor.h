#pragma once
// Edits a list of formula triples in a grid, one row per vector function.

#include "UnitFEditor.h"

namespace veltra {

class TFrameVectorFunctions;

class TFParametricVectorsEditor : public TFEditor {
  Q_OBJECT
 public:
  explicit TFParametricVectorsEditor(TFormOwner owner = TFormOwner::Application());
  TFrameVectorFunctions* FrameVectorFunctions1;

  void ShowObjectValue() override;
  bool SetObjectValue() override;
};

}  // namespace veltra
