#include "UnitFNameAndDescriptionEditor.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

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
}

void TFNameAndDescriptionEditor::FormCreate() {
  FrameNameAndDescription1->SetDoubleBuffered(true);
  // Enter in the name applies; in the description it is a line break.
  AttachKeyPressHandler(FrameNameAndDescription1->LabeledEditName, [this](QObject* sender, std::uint16_t& key) {
    FrameApply1->DefaultKeyPressHandler(sender, key);
  });
}

bool EditModelNameAndDescription(std::string& name, std::string& description) {
  std::unique_ptr<TFNameAndDescriptionEditor> form(CreateForm<TFNameAndDescriptionEditor>(TFormOwner::None()));
  form->FrameNameAndDescription1->SetName(name);
  form->FrameNameAndDescription1->SetDescription(description);
  if (!form->Execute("Model Name and Description")) return false;
  name = form->FrameNameAndDescription1->Name();
  description = form->FrameNameAndDescription1->Description();
  return true;
}

}  // namespace veltra
