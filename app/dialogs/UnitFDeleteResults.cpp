/*
 * Shows the list of results and removes the selected ones or the whole set through fOperations.
 * Each show refills the list, and so does a partial deletion, so the names on screen follow what
 * is left. The dialog goes away by itself once nothing remains to delete.
 */
#include "UnitFDeleteResults.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "Veltra.Prompts.h"

namespace veltra {

namespace {
QPushButton* NewButton(const char* text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  return button;
}
}  // namespace

// The list helper starts with empty parts because its widgets don't exist yet; it is replaced once
// LayOutResultList has made them.
TFDeleteResults::TFDeleteResults(TFormOwner owner) : TFResult(owner), fList(TResultListParts{}) {
  setObjectName("FDeleteResults");
  setWindowTitle("Delete Results");
  setMinimumSize(400, 400);
  auto* area = new QWidget(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area);
  const TResultListParts parts = LayOutResultList(this, area);
  fList = TResultList(parts);
  LabelResults = parts.LabelResults;
  ListBoxResults = parts.ListBoxResults;
  LabelResultInfo = parts.LabelResultInfo;
  RichEditInfo = parts.RichEditInfo;
  ButtonDelete = NewButton("Delete", "ButtonDelete", area);
  ButtonDeleteAll = NewButton(" Delete All", "ButtonDeleteAll", area);
  ButtonCancel = NewButton("Cancel", "ButtonCancel", area);
  for (QPushButton* b : {ButtonDelete, ButtonDeleteAll, ButtonCancel}) parts.Buttons->addWidget(b);
  connect(ListBoxResults, &QListWidget::itemPressed, this, Guarded([this] { fList.ShowInformation(); }));
  connect(ButtonDelete, &QPushButton::clicked, this, Guarded([this] { ButtonDeleteClick(); }));
  connect(ButtonDeleteAll, &QPushButton::clicked, this, Guarded([this] { ButtonDeleteAllClick(); }));
  connect(ButtonCancel, &QPushButton::clicked, this, Guarded([this] { ButtonCancelClick(); }));
}

void TFDeleteResults::showEvent(QShowEvent* event) {
  TFResult::showEvent(event);
  // An exception must not leave a Qt event handler, so it is reported here.
  try {
    RefreshResults();
  } catch (...) {
    ReportCurrentException();
  }
}

void TFDeleteResults::ButtonDeleteClick() {
  if (!fOperations) return;
  const TStringArray names = fList.SelectedNames();
  // The names were taken before the first deletion, and go from last to first: A, B, C are deleted
  // as C, B, A.
  for (auto name = names.rbegin(); name != names.rend(); ++name) fOperations->DeleteResult(*name);
  RefreshResults();
  if (fList.Empty()) close();
  UpdateVisualState();
}

void TFDeleteResults::ButtonDeleteAllClick() {
  // Closing comes first, so the dialog closes even when there are no operations to call.
  close();
  if (!fOperations) return;
  fOperations->DeleteAllResults();
  UpdateVisualState();
}

void TFDeleteResults::ButtonCancelClick() {
  close();
  fList.Clear();
}

}  // namespace veltra
