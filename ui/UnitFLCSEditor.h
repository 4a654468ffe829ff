#pragma once
// Edits a local coordinate system: its translation, Euler angles and scale as formulas, the angle
// units and the kind of system. Choosing another kind makes a new system of that kind carrying
// the old one's parameters; that new system becomes the result only when the whole write
// succeeds, otherwise it is freed here and the result stays the system shown.

#include "BaseTypes.h"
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
  // A field with a formula that cannot be computed, a value that is no finite number or a scale
  // of 0 raises a conversion error naming the field, before the kind or the units change.
  bool SetObjectValue() override;

 private:
  // The values of the three fields of a frame (0 translation, 1 rotation, 2 scale).
  TVector FieldValues(int frame, const TStringVector& formulas) const;
  // The scale fields as ShowObjectValue filled them.
  TStringVector fShownScale;
  // The scale of the system ShowObjectValue showed.
  TVector fShownScaleValue{1, 1, 1};
};

}  // namespace veltra
