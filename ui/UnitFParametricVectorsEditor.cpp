/*
 * Copies an array of formula triples from the wrapper into a grid frame and, on apply, back into
 * the same array through the pointer the wrapper gives.
 */
#include "UnitFParametricVectorsEditor.h"


#include "BaseWrappers.h"
#include "UnitFrameVectorFunctions.h"

namespace veltra {

TFParametricVectorsEditor::TFParametricVectorsEditor(TFormOwner owner) : TFEditor(owner) {
  setObjectName("FParametricVectorsEditor");
  setWindowTitle("Parametric Vectors Editor");
  setMinimumSize(300, 200);
  resize(420, 260);
  FrameVectorFunctions1 = new TFrameVectorFunctions(ClientPanel);
  FrameVectorFunctions1->setObjectName("FrameVectorFunctions1");
  FrameVectorFunctions1->setFont(QFont("Courier New", 9));
  FillClientPanel(FrameVectorFunctions1);
}

void TFParametricVectorsEditor::ShowObjectValue() {
  auto* wrapper = dynamic_cast<TStringVectorArrayWrapper*>(fObject);
  if (wrapper && wrapper->Value()) FrameVectorFunctions1->SetFunctions(*wrapper->Value());
}

bool TFParametricVectorsEditor::SetObjectValue() {
  auto* wrapper = dynamic_cast<TStringVectorArrayWrapper*>(fObject);
  if (!wrapper || !wrapper->Value()) return false;
  // Reading into a local array first leaves the wrapper's array whole if the grid read raises.
  TStringVectorArray values;
  FrameVectorFunctions1->GetFunctions(values);
  *wrapper->Value() = values;
  // The array was overwritten through its pointer, so the change is flagged separately.
  wrapper->SetChanged(true);
  return true;
}

}  // namespace veltra
