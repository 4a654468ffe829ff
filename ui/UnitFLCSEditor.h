#pragma once
// Edits a local coordinate system: its translation, Euler angles and scale as formulas, the angle
// units and the kind of system. Choosing another kind makes a new system of that kind carrying
// the old one's parameters; that new system becomes the result only when the whole write
// succeeds, otherwise it is freed here and the result stays the system shown.

#include "UnitFTEditor.h"

class QComboBox;
class QLabel;

namespace veltra {

class TFrameVector;

class TFLCSEditor : public TFTEditor {
  Q_OBJECT
 public:
  explicit TFLCSEditor(TFormOwner owner = TFormOwner::Application());
  TFrameVector* FrameVectorT;
  TFrameVector* FrameVectorA;
  TFrameVector* FrameVectorS;
  QLabel* LabelUnits;
  QComboBox* ComboBoxUnits;
  QLabel* LabelSys;
  QComboBox* ComboBoxSys;

  void FormCreate() override;
  void ShowObjectValue() override;
  // False, with nothing written, when a field holds a faulty formula.
  bool SetObjectValue() override;
};

}  // namespace veltra
