/*
 * Runs a colour dialog on copies of the caller's values. EditRGBColor creates the form, Execute
 * fills the fields and shows it modally, and the caller's variables are written after a confirmed
 * close.
 */
#include "UnitFSimpleRGBEditor.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

#include "UnitFrameApply.h"
#include "UnitFrameRGBColor.h"

namespace veltra {

TFSimpleRGBEditor::TFSimpleRGBEditor(TFormOwner owner) : TForm(owner) {
  setObjectName("FSimpleRGBEditor");
  setWindowFlag(Qt::Tool);
  setWindowTitle("RGB Color");
  resize(222, 219);
  setMinimumSize(222, 219);
  setMaximumHeight(222);
  FrameRGBColor1 = new TFrameRGBColor(this);
  FrameApply1 = new TFrameApply(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FrameRGBColor1, 1);
  layout->addWidget(FrameApply1);
}

void TFSimpleRGBEditor::FormCreate() {
  // Starts as not confirmed, so a close that never reaches the Apply button reads as cancelled.
  FrameApply1->SetYes(false);
  for (QLineEdit* edit : {FrameRGBColor1->LabeledEditR, FrameRGBColor1->LabeledEditG,
                          FrameRGBColor1->LabeledEditB, FrameRGBColor1->LabeledEditA})
    AttachKeyPressHandler(edit, [this](QObject* sender, std::uint16_t& key) {
      // Enter and Escape in any of the four edits act as the Apply and Cancel buttons.
      FrameApply1->DefaultKeyPressHandler(sender, key);
    });
  FrameRGBColor1->SetupStandardColors();
}

bool TFSimpleRGBEditor::Execute(const std::string& acaption, const TRGB& c, float a) {
  FrameRGBColor1->SetRGBColor(c);
  FrameRGBColor1->SetAlpha(a);
  setWindowTitle(QString::fromStdString(acaption));
  ShowModal();
  return FrameApply1->Yes();
}

bool EditRGBColor(TRGB& colour, float& alpha) {
  // The form has no owner, so the unique_ptr deletes it on each way out, including when reading a
  // field raises.
  std::unique_ptr<TFSimpleRGBEditor> form(CreateForm<TFSimpleRGBEditor>(TFormOwner::None()));
  if (!form->Execute("RGB Color", colour, alpha)) return false;
  // Both are read before either is stored, so a field that is not a number changes nothing.
  const TRGB newColour = form->FrameRGBColor1->RGBColor();
  const float newAlpha = form->FrameRGBColor1->Alpha();
  colour = newColour;
  alpha = newAlpha;
  return true;
}

}  // namespace veltra
