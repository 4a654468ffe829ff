#pragma once
// Edits three coordinate formulas. The texts are stored as typed: the owner checks them when it
// uses them.

#include "UnitFEditor.h"

namespace veltra {

class TFrameVector;

class TFParametricVectorEditor : public TFEditor {
  Q_OBJECT
 public:
  explicit TFParametricVectorEditor(TFormOwner owner = TFormOwner::Application());
  TFrameVector* FrameVector1;

  void FormCreate() override;
  void ShowObjectValue() override;
  bool SetObjectValue() override;
};

}  // namespace veltra
