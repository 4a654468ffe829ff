#include "UnitFEditor.h"

#include <QVBoxLayout>

#include <exception>

#include "UnitFrameApply.h"

namespace veltra {

TFEditor::TFEditor(TFormOwner owner) : TForm(owner) {
  setObjectName("FEditor");
  setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
  SetWidgetColor(this, clSkyBlue);
  QFont font("MS Sans Serif", 8);
  font.setBold(true);
  setFont(font);
  resize(204, 312);
  ClientPanel = LayOutEditorForm(this, FrameApply1);
}

void TFEditor::FormCreate() {
  FrameApply1->SetYes(false);
  fObject = nullptr;
}

void TFEditor::BindApplyKeys(std::initializer_list<QWidget*> controls) {
  for (QWidget* control : controls)
    AttachKeyPressHandler(control, [this](QObject* sender, std::uint16_t& key) {
      FrameApply1->DefaultKeyPressHandler(sender, key);
    });
}

void TFEditor::FillClientPanel(QWidget* control) {
  auto* layout = new QVBoxLayout(ClientPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(control);
}

void TFEditor::SetItemsColor(QWidget* control, TColor color) {
  QPalette palette = control->palette();
  palette.setColor(QPalette::Base, ColorToQColor(color));
  control->setPalette(palette);
}

bool TFEditor::Yes() const { return FrameApply1->Yes(); }

bool TFEditor::Execute(TObject* value, const std::string& acaption) {
  setWindowTitle(QString::fromStdString(acaption));
  fObject = value;
  ShowObjectValue();
  // A value the editor's fields cannot give is refused while the editor is still up: it shows
  // again as typed until it is applied or cancelled.
  for (;;) {
    FrameApply1->SetYes(false);  // a window closed otherwise than by Apply is cancelled
    ShowModal();
    if (!Yes()) return false;
    try {
      return SetObjectValue();
    } catch (...) {
      ShowRefusal(this, std::current_exception());
    }
  }
}

}  // namespace veltra
