/*
 * Builds a dialog with an empty client area above the button frame; Execute titles it, runs it
 * modally and reports the frame's Yes.
 */
#include "UnitFSimpleEditor.h"

#include "UnitFrameApply.h"

namespace veltra {

TFSimpleEditor::TFSimpleEditor(TFormOwner owner) : TForm(owner) {
  setObjectName("FSimpleEditor");
  setWindowFlag(Qt::Tool);
  QFont font("Tahoma", 8);
  font.setBold(true);
  setFont(font);
  setMinimumSize(222, 222);
  // One call sets both members: the panel is returned, FrameApply1 is filled by reference.
  ClientPanel = LayOutEditorForm(this, FrameApply1);
}

bool TFSimpleEditor::Yes() const { return FrameApply1->Yes(); }

bool TFSimpleEditor::Execute(const std::string& aCaption) {
  setWindowTitle(QString::fromStdString(aCaption));
  ShowModal();
  return Yes();
}

}  // namespace veltra
