/*
 * Lays out three buttons in a right-aligned column under a bevel and turns their clicks into
 * callbacks and a close of the enclosing window. Create and Create+ share one path: a click on
 * Create+ sets fYes, the build callback fills fObject, and only its success passes fObject on to
 * the store callback.
 */
#include "UnitFrameCreate.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "GridRoutines.h"
#include "Platform.Forms.h"
#include "Veltra.Prompts.h"

namespace veltra {

TCreateFrame::TCreateFrame(QWidget* owningForm) : QFrame(owningForm) {
  setObjectName("CreateFrame1");
  setFixedHeight(75);
  setMinimumWidth(200);
  Bevel1 = CreateBevel(this);
  ButtonCreate = CreatePlainButton("Create", "ButtonCreate", this);
  ButtonCreatePlus = CreatePlainButton("Create+", "ButtonCreatePlus", this);
  ButtonCancel = CreatePlainButton("Cancel", "ButtonCancel", this);

  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(1);
  for (QPushButton* b : {ButtonCreate, ButtonCreatePlus, ButtonCancel}) {
    b->setFixedSize(75, 22);
    buttons->addWidget(b);
  }
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 2);
  layout->setSpacing(2);
  layout->addWidget(Bevel1);
  layout->addLayout(row);

  connect(ButtonCreate, &QPushButton::clicked, this, Guarded([this] { ButtonCreateClick(); }));
  connect(ButtonCreatePlus, &QPushButton::clicked, this,
          Guarded([this] { ButtonCreatePlusClick(); }));
  connect(ButtonCancel, &QPushButton::clicked, this, Guarded([this] { ButtonCancelClick(); }));
}

// An unset callback counts as a failure, so without OnCreateObject nothing reaches the storing
// step.
bool TCreateFrame::DoCreateObject() { return OnCreateObject ? OnCreateObject(fObject) : false; }

bool TCreateFrame::DoStoreObject() { return OnStoreObject ? OnStoreObject(fObject) : false; }

void TCreateFrame::ButtonCreatePlusClick() {
  fYes = true;
  if (DoCreateObject()) DoStoreObject();
}

void TCreateFrame::ButtonCreateClick() {
  // The close is asked for first; a modal dialog's loop ends only after this handler returned,
  // so the object is still built and stored.
  window()->close();
  // Goes through the button instead of calling ButtonCreatePlusClick, so a handler that a dialog
  // connected to Create+ in place of the default one runs for Create as well.
  ButtonCreatePlus->click();
}

void TCreateFrame::ButtonCancelClick() {
  fYes = false;
  window()->close();
}

void TCreateFrame::DefaultKeyPressHandler(QObject*, std::uint16_t& key) {
  if (key == VK_RETURN)
    ButtonCreatePlus->click();
  else if (key == VK_ESCAPE)
    ButtonCancel->click();
}

}  // namespace veltra
