/*
 * Shows the three formulas of a parametric vector in one vector frame and writes them back as
 * text, without evaluating them. FormCreate ties the three edits to the apply keys.
 */
#include "UnitFParametricVectorEditor.h"

#include <QLineEdit>

#include "Analytics.Wrappers.h"
#include "UnitFVectorEditor.h"
#include "UnitFrameVector.h"

namespace veltra {

TFParametricVectorEditor::TFParametricVectorEditor(TFormOwner owner) : TFEditor(owner) {
  setObjectName("FParametricVectorEditor");
  setWindowTitle("Parametric Vector");
  setMinimumSize(210, 210);
  setMaximumHeight(215);
  resize(240, 212);
  FrameVector1 = AddVectorFrame(ClientPanel, "FrameVector1", "Parametric Vector", "F1=", "F2=", "F3=");
}

void TFParametricVectorEditor::FormCreate() {
  TFEditor::FormCreate();
  FrameVector1->SetDoubleBuffered(true);
  BindApplyKeys({FrameVector1->LabeledEditX1, FrameVector1->LabeledEditX2, FrameVector1->LabeledEditX3});
}

void TFParametricVectorEditor::ShowObjectValue() {
  if (auto* wrapper = dynamic_cast<TParametricVectorWrapper*>(fObject))
    FrameVector1->SetSVector(wrapper->Value());
  else
    FrameVector1->SetSVector({NoObjectText, NoObjectText, NoObjectText});
}

// Returning before the fields are read keeps the placeholder texts, shown when there is no
// matching wrapper, from being taken as formulas.
bool TFParametricVectorEditor::SetObjectValue() {
  auto* wrapper = dynamic_cast<TParametricVectorWrapper*>(fObject);
  if (!wrapper) return false;
  wrapper->SetValue(FrameVector1->SVector());
  return true;
}

}  // namespace veltra
