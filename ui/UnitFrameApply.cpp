/*
 * Gives dialogs their Apply and Cancel buttons and decides what each does to the window around
 * them. Apply runs the check, then records Yes, hides the window, runs the handler and closes; a
 * check that raises stops this at ShowRefusal with the window still open. Cancel skips both check
 * and handler. The key handler clicks the same buttons, so keyboard and mouse take one path.
 */
#include "UnitFrameApply.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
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

// Rethrowing is how the stored exception's type is learned; an exception other than ERefusedField
// leaves field null, and just the message is shown.
void ShowRefusal(QWidget* form, std::exception_ptr refusal) {
  QWidget* field = nullptr;
  try {
    std::rethrow_exception(refusal);
  } catch (const ERefusedField& e) {
    field = e.Field();
  } catch (...) {
  }
  Prompts().ShowError(ExceptionText(refusal));
  if (!field || !form->isAncestorOf(field)) return;
  // A field on a page not shown is shown first.
  for (QWidget* page = field; page && page != form; page = page->parentWidget()) {
    // The walk goes on up to the form, so a field on nested pages gets each enclosing page shown.
    auto* pages = qobject_cast<QStackedWidget*>(page->parentWidget());
    if (!pages) continue;
    // A QTabWidget keeps its pages in an inner stack; switching through the tab widget keeps the
    // tab bar in step with the page.
    if (auto* tabs = qobject_cast<QTabWidget*>(pages->parentWidget()); tabs && tabs->indexOf(page) >= 0)
      tabs->setCurrentWidget(page);
    else
      pages->setCurrentWidget(page);
  }
  form->activateWindow();
  field->setFocus(Qt::OtherFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
  else if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit()) combo->lineEdit()->selectAll();
}

void TFrameApply::ButtonApplyClick() {
  QWidget* form = window();
  if (FCheck) {
    try {
      FCheck(form);
    } catch (...) {
      // Clears a Yes left from an earlier use of the same dialog.
      fYes = false;
      ShowRefusal(form, std::current_exception());
      return;
    }
  }
  // Set before the handler runs, so the handler already sees the dialog as confirmed.
  fYes = true;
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
  // The client area takes the extra height; the button frame has a fixed one.
  layout->addWidget(client, 1);
  layout->addWidget(frame);
  return client;
}

}  // namespace veltra
