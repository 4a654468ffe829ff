/*
 * Asks for one line of text. CreateTextQuery builds and fills an ownerless window;
 * ExecuteTextQuery shows it modally, copies the text out if it was applied, and deletes the
 * window. A caller using CreateTextQuery directly gets a window that no owner frees.
 */
#include "UnitFTextQuery.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "UnitFrameApply.h"

namespace veltra {

TFTextQuery::TFTextQuery(TFormOwner owner) : TFVeltra(owner) {
  setObjectName("FTextQuery");
  setWindowTitle("Caption");
  setFixedHeight(150);
  setMinimumWidth(200);
  LabeledEditTextLabel = new QLabel("Prompt", this);
  LabeledEditTextLabel->setObjectName("LabeledEditTextLabel");
  LabeledEditText = new QLineEdit(this);
  LabeledEditText->setObjectName("LabeledEditText");
  LabeledEditTextLabel->setBuddy(LabeledEditText);
  FrameApply1 = new TFrameApply(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 0);
  layout->addWidget(LabeledEditTextLabel);
  layout->addWidget(LabeledEditText);
  // The stretch takes up spare height, keeping the label and edit at the top and the buttons at
  // the bottom.
  layout->addStretch(1);
  layout->addWidget(FrameApply1);
}

void TFTextQuery::FormCreate() {
  TFVeltra::FormCreate();
  AttachKeyPressHandler(LabeledEditText, [this](QObject* sender, std::uint16_t& key) {
    FrameApply1->DefaultKeyPressHandler(sender, key);
  });
}

TFTextQuery* CreateTextQuery(const std::string& caption, const std::string& prompt,
                             const std::string& text) {
  auto* form = CreateForm<TFTextQuery>(TFormOwner::None());
  form->setWindowTitle(QString::fromStdString(caption));
  form->LabeledEditTextLabel->setText(QString::fromStdString(prompt));
  form->LabeledEditText->setText(QString::fromStdString(text));
  return form;
}

bool ExecuteTextQuery(const std::string& caption, const std::string& prompt, std::string& text) {
  // QPointer turns null when the window is destroyed, so the tests after the modal run do not
  // touch a dead form.
  QPointer<TFTextQuery> form = CreateTextQuery(caption, prompt, text);
  form->ShowModal();
  // A form that freed itself on closing counts as cancelled.
  const bool yes = form && form->FrameApply1->Yes();
  if (yes) text = form->LabeledEditText->text().toStdString();
  // The text has been copied by now; if the form is already gone, this deletes null, which does
  // nothing.
  delete form.data();
  return yes;
}

}  // namespace veltra
