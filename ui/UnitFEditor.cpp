#include "UnitFEditor.h"

#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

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

void TFEditor::SetRow(const std::string& subject, std::function<void(TObject*)> judgement) {
  fSubject = subject;
  fJudgement = std::move(judgement);
}

namespace {

// The refusal told with the row and its object when it names neither; of its kind, so that a field
// it names is still shown.
std::exception_ptr NamingSubject(std::exception_ptr refusal, const std::string& subject) {
  if (subject.empty()) return refusal;
  try {
    std::rethrow_exception(refusal);
  } catch (const ERefusedField& e) {
    if (std::string(e.what()).find(subject) == std::string::npos)
      return std::make_exception_ptr(ERefusedField(e.Field(), subject + ": " + e.what()));
  } catch (const std::exception& e) {
    if (std::string(e.what()).find(subject) == std::string::npos)
      return std::make_exception_ptr(std::runtime_error(subject + ": " + e.what()));
  } catch (...) {
  }
  return refusal;
}

}  // namespace

bool TFEditor::Execute(TObject* value, const std::string& acaption) {
  setWindowTitle(QString::fromStdString(acaption));
  fObject = value;
  ShowObjectValue();
  // A value the editor's fields cannot give, or the row refuses, is refused while the editor is
  // still up: it shows again as typed until it is applied or cancelled.
  for (;;) {
    FrameApply1->SetYes(false);  // a window closed otherwise than by Apply is cancelled
    ShowModal();
    if (!Yes()) return false;
    try {
      if (!SetObjectValue()) return false;
      if (fJudgement) fJudgement(fObject);
      return true;
    } catch (...) {
      // A result the row refused is the judgement's to free; the window edits the value again.
      fObject = value;
      ShowRefusal(this, NamingSubject(std::current_exception(), fSubject));
    }
  }
}

}  // namespace veltra
