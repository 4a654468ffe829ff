/*
 * Shows the problem's results as a list of names with an information view below it.
 * LayOutResultList builds the widgets, and TResultList works on them while holding the result
 * array behind the names. TFResults joins the two: each show event reloads the list through the
 * operations, a press on an entry shows its information, and Cancel closes the dialog and drops
 * the array. Names are the link between entries and results, so a lookup goes by name and not by
 * row.
 */
#include "UnitFResults.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ClassUtils.h"
#include "FormStyles.h"
#include "Veltra.Prompts.h"

namespace veltra {

TResultListParts LayOutResultList(QWidget* form, QWidget* area) {
  auto* column = new QVBoxLayout(area);
  TResultListParts parts{};
  parts.LabelResults = new QLabel("Results :", area);
  parts.LabelResults->setObjectName("LabelResults");
  parts.ListBoxResults = new QListWidget(area);
  parts.ListBoxResults->setObjectName("ListBoxResults");
  parts.ListBoxResults->setSelectionMode(QAbstractItemView::ExtendedSelection);
  parts.LabelResultInfo = new QLabel("Result information :", area);
  parts.LabelResultInfo->setObjectName("LabelResultInfo");
  parts.RichEditInfo = CreateMonospaceView(area, "RichEditInfo", true);
  // Takes the form's font, so the form must have its font set before the layout is built;
  // TFResults gets it from the TFResult constructor.
  parts.RichEditInfo->setFont(form->font());
  column->addWidget(parts.LabelResults);
  column->addWidget(parts.ListBoxResults, 1);
  column->addWidget(parts.LabelResultInfo);
  column->addWidget(parts.RichEditInfo, 1);
  parts.Buttons = new QHBoxLayout;
  // The stretch comes first, so buttons added to the row later are pushed to its far end.
  parts.Buttons->addStretch(1);
  column->addLayout(parts.Buttons);
  return parts;
}

// Both widgets are emptied before the results are read, so no old information stays beside a new
// list. Null operations give an empty list.
void TResultList::Refresh(TResultOperations* operations) {
  fParts.ListBoxResults->clear();
  fParts.RichEditInfo->clear();
  fResults = operations ? operations->GetResults() : TResultArray();
  for (const std::string& name : DistinctResultNames(fResults))
    fParts.ListBoxResults->addItem(QString::fromStdString(name));
  fParts.ListBoxResults->clearSelection();
  // Leaves no entry current, so ShowInformation does nothing until the user presses one.
  fParts.ListBoxResults->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

// Works on the current entry, not on the selection: with several entries selected, the information
// is that of the one pressed last. If no held result has the name, for example after Clear(), the
// view keeps its text.
void TResultList::ShowInformation() {
  const QListWidgetItem* item = fParts.ListBoxResults->currentItem();
  if (!item) return;
  const std::string name = item->text().toStdString();
  for (TBaseResult* r : fResults)
    if (GetObjectName(r) == name) {
      fParts.RichEditInfo->setPlainText(QString::fromStdString(r->Information()));
      return;
    }
}

// Walks the rows from the top, so the names come in list order whatever the order of the clicks:
// selecting row 2 and then row 0 gives row 0 first.
TStringArray TResultList::SelectedNames() const {
  TStringArray names;
  for (int i = 0; i < fParts.ListBoxResults->count(); ++i)
    if (fParts.ListBoxResults->item(i)->isSelected()) names.push_back(fParts.ListBoxResults->item(i)->text().toStdString());
  return names;
}

bool TResultList::Empty() const { return fParts.ListBoxResults->count() == 0; }

// fList starts with null widget pointers, because the widgets exist only after LayOutResultList
// has run; it is replaced by a working one before any signal is connected. The public widget
// members point to the same widgets as fParts.
TFResults::TFResults(TFormOwner owner)
    : TFResult(owner), fArea(new QWidget(this)), fList(TResultListParts{}), fParts() {
  setObjectName("FResults");
  setWindowTitle("Results");
  setMinimumSize(400, 400);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fArea);
  fParts = LayOutResultList(this, fArea);
  fList = TResultList(fParts);
  LabelResults = fParts.LabelResults;
  ListBoxResults = fParts.ListBoxResults;
  LabelResultInfo = fParts.LabelResultInfo;
  RichEditInfo = fParts.RichEditInfo;
  ButtonCancel = new QPushButton("Cancel", fArea);
  ButtonCancel->setObjectName("ButtonCancel");
  fParts.Buttons->addWidget(ButtonCancel);
  connect(ListBoxResults, &QListWidget::itemPressed, this, Guarded([this] { fList.ShowInformation(); }));
  connect(ButtonCancel, &QPushButton::clicked, this, Guarded([this] { ButtonCancelClick(); }));
}

void TFResults::showEvent(QShowEvent* event) {
  TFResult::showEvent(event);
  // An exception must not travel out into Qt's event handling, so it is reported here.
  try {
    RefreshResults();
  } catch (...) {
    ReportCurrentException();
  }
}

void TFResults::ButtonCancelClick() {
  close();
  // Drops only the result array, so a closed dialog holds no result pointers; the names stay in
  // the list box until the next show refills it.
  fList.Clear();
}

}  // namespace veltra
