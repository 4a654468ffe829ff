#pragma once
// Chooses the basis functions in use: one checkable line per function.

#include "UnitFEditor.h"

class QListWidget;

namespace veltra {

class TFBasisEditor : public TFEditor {
  Q_OBJECT
 public:
  explicit TFBasisEditor(TFormOwner owner = TFormOwner::Application());
  QListWidget* CheckListBoxFunctions;

  void ShowObjectValue() override;
  bool SetObjectValue() override;
};

}  // namespace veltra
