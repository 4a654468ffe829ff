#include "UnitFrameApply.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "GridRoutines.h"
#include "Platform.Forms.h"
#include "Veltra.Prompts.h"

namespace veltra {

TFrameApply::TFrameApply(QWidget* owningForm) : QFrame(owningForm) {
  setObjectName("FrameApply1");
  setFixedHeight(44);
  setMinimumWidth(170);
  Bevel1 = CreateBevel(this);
  ButtonApply = CreatePlainButton("Apply", "ButtonApply", this);
  ButtonCancel = CreatePlainButton("Cancel", "ButtonCancel", this);

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (QPushButton* b : {ButtonApply, ButtonCancel}) {
    b->setFixedSize(75, 25);
    row->addWidget(b);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 4);
  layout->setSpacing(4);
  layout->addWidget(Bevel1);
  layout->addLayout(row);

  connect(ButtonApply, &QPushButton::clicked, this, Guarded([this] { ButtonApplyClick(); }));
  connect(ButtonCancel, &QPushButton::clicked, this, Guarded([this] { ButtonCancelClick(); }));
}

void TFrameApply::DoApplyHandler() {
  if (FApply) FApply(window());
}

void TFrameApply::ButtonApplyClick() {
  fYes = true;
  QWidget* form = window();
  form->hide();
  DoApplyHandler();
  form->close();
}

void TFrameApply::ButtonCancelClick() {
  fYes = false;
  QWidget* form = window();
  form->hide();
  form->close();
}

void TFrameApply::DefaultKeyPressHandler(QObject*, std::uint16_t& key) {
  if (key == VK_RETURN)
    ButtonApply->click();
  else if (key == VK_ESCAPE)
    ButtonCancel->click();
}

QWidget* LayOutEditorForm(QWidget* form, TFrameApply*& frame) {
  auto* client = new QWidget(form);
  client->setObjectName("ClientPanel");
  frame = new TFrameApply(form);
  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(client, 1);
  layout->addWidget(frame);
  return client;
}

}  // namespace veltra
