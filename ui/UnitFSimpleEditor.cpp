#include "UnitFSimpleEditor.h"

#include <QVBoxLayout>

#include "UnitFrameApply.h"

namespace veltra {

TFSimpleEditor::TFSimpleEditor(TFormOwner owner) : TForm(owner) {
  setObjectName("FSimpleEditor");
  setWindowFlag(Qt::Tool);
  QFont font("Tahoma", 8);
  font.setBold(true);
  setFont(font);
  setMinimumSize(222, 222);
  ClientPanel = new QWidget(this);
  ClientPanel->setObjectName("ClientPanel");
  FrameApply1 = new TFrameApply(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ClientPanel, 1);
  layout->addWidget(FrameApply1);
}

bool TFSimpleEditor::Yes() const { return FrameApply1->Yes(); }

bool TFSimpleEditor::Execute(const std::string& aCaption) {
  setWindowTitle(QString::fromStdString(aCaption));
  ShowModal();
  return Yes();
}

}  // namespace veltra
