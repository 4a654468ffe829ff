#pragma once
// Edits a vector wrapper as three numbers (not formulas).

#include "UnitFEditor.h"

namespace veltra {

class TFrameVector;

class TFVectorEditor : public TFEditor {
  Q_OBJECT
 public:
  explicit TFVectorEditor(TFormOwner owner = TFormOwner::Application());
  TFrameVector* FrameVector1;

  void FormCreate() override;
  // Without a wrapper each field shows "_NAD_".
  void ShowObjectValue() override;
  // A field that is not a number raises the conversion error (also "_NAD_" without a wrapper);
  // the vector stays.
  bool SetObjectValue() override;
};

// The text of a field that stands for no object.
inline constexpr const char* NoObjectText = "_NAD_";

// A vector frame placed as the only control of an editor's client area, with its labels.
TFrameVector* AddVectorFrame(QWidget* client, const char* objectName, const char* tab, const char* x1,
                             const char* x2, const char* x3);

}  // namespace veltra
