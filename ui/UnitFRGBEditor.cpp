/*
 * Passes a colour between its wrapper and a colour frame: shown on ShowObjectValue, stored on
 * SetObjectValue. With an object of another type the fields keep their contents and applying
 * returns false.
 */
#include "UnitFRGBEditor.h"

#include <QLineEdit>

#include "BaseWrappers.h"
#include "UnitFrameApply.h"
#include "UnitFrameRGBColor.h"

namespace veltra {

TFRGBEditor::TFRGBEditor(TFormOwner owner) : TFEditor(owner) {
  setObjectName("FRGBEditor");
  setWindowTitle("RGB Color Editor");
  setFixedSize(210, 250);
  FrameRGBColor1 = new TFrameRGBColor(ClientPanel);
  FrameRGBColor1->setObjectName("FrameRGBColor1");
  FillClientPanel(FrameRGBColor1);
}

void TFRGBEditor::FormCreate() {
  TFEditor::FormCreate();
  FrameRGBColor1->SetupStandardColors();
  // The alpha edit is bound too, so the apply keys also work while it has the focus.
  BindApplyKeys({FrameRGBColor1->LabeledEditR, FrameRGBColor1->LabeledEditG, FrameRGBColor1->LabeledEditB,
                 FrameRGBColor1->LabeledEditA});
}

void TFRGBEditor::ShowObjectValue() {
  if (auto* wrapper = dynamic_cast<TRGBWrapper*>(fObject)) FrameRGBColor1->SetRGBColor(wrapper->Value());
}

bool TFRGBEditor::SetObjectValue() {
  auto* wrapper = dynamic_cast<TRGBWrapper*>(fObject);
  if (!wrapper) return false;
  wrapper->SetValue(FrameRGBColor1->RGBColor());
  return true;
}

}  // namespace veltra
