#include "UnitFNameAndDescriptionEditor.h"

#include <QLineEdit>
#include <QRect>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "ObjectNames.h"
#include "TextUtils.h"
#include "UnitFrameApply.h"
#include "UnitFrameNameAndDescription.h"

namespace veltra {

TFNameAndDescriptionEditor::TFNameAndDescriptionEditor(TFormOwner owner) : TFSimpleEditor(owner) {
  setObjectName("FNameAndDescriptionEditor");
  setWindowTitle("Name and Description");
  setMinimumWidth(452);
  setMaximumHeight(222);
  resize(452, 222);
  FrameNameAndDescription1 = new TFrameNameAndDescription(ClientPanel);
  auto* layout = new QVBoxLayout(ClientPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FrameNameAndDescription1);
  // A model's name follows the rule of every name of the system: a name of blanks, or one with a
  // line break, names nothing the user can tell apart. It holds no blank either, as the field's
  // label asks: a caller may make it a file's name.
  FrameApply1->AssignCheck([this](QWidget*) {
    const std::string name = FrameNameAndDescription1->Name();
    std::string refusal = ObjectNameRefusal(name, "model", nullptr);
    if (refusal.empty() && name.find_first_of(" \t") != std::string::npos)
      refusal = "A model name holds no spaces: " + Quoted(name) + ".";
    if (!refusal.empty()) throw ERefusedField(FrameNameAndDescription1->LabeledEditName, refusal);
  });
}

void TFNameAndDescriptionEditor::FormCreate() {
  FrameNameAndDescription1->SetDoubleBuffered(true);
  // Enter in the name applies; in the description it is a line break.
  AttachKeyPressHandler(FrameNameAndDescription1->LabeledEditName, [this](QObject* sender, std::uint16_t& key) {
    FrameApply1->DefaultKeyPressHandler(sender, key);
  });
}

bool EditModelNameAndDescription(std::string& name, std::string& description, const QWidget* over) {
  std::unique_ptr<TFNameAndDescriptionEditor> form(CreateForm<TFNameAndDescriptionEditor>(TFormOwner::None()));
  if (over) {
    QRect frame = form->frameGeometry();
    frame.moveCenter(over->window()->frameGeometry().center());
    form->move(frame.topLeft());
  }
  form->FrameNameAndDescription1->SetName(name);
  form->FrameNameAndDescription1->SetDescription(description);
  if (!form->Execute("Model Name and Description")) return false;
  name = form->FrameNameAndDescription1->Name();
  description = form->FrameNameAndDescription1->Description();
  return true;
}

}  // namespace veltra
