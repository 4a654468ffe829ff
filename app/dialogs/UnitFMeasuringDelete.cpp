/*
 * Lists the objectives, focuses those selected in the list and deletes them on request.
 * FObjectives runs parallel to the list rows, so row i stands for FObjectives[i], and
 * RefreshObjectives refills both together. A selection change moves the focus and the count,
 * closing takes the focus away, and a deletion ends with a fresh list.
 */
#include "UnitFMeasuringDelete.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

#include <algorithm>

#include "ClassUtils.h"
#include "GridRoutines.h"
#include "Measuring.h"
#include "UnitFrameCreate.h"
#include "Veltra.Prompts.h"
#include "UnitToolFormParts.h"

namespace veltra {

TFMeasuringDelete::TFMeasuringDelete(TFormOwner owner) : TFMeasuring(owner) {
  setObjectName("FMeasuringDelete");
  setWindowTitle("Measuring Delete");
  setMinimumSize(300, 400);
  resize(300, 400);
  const TClientAndFrame parts = LayOutAboveCreateFrame(this);
  QWidget* area = parts.Area;
  QVBoxLayout* client = parts.Layout;
  DeleteFrame1 = parts.Frame;
  std::tie(LabelSelected, LabelNumber) = AddCountRow("LabelSelected", "Selected : ", "LabelNumber", area, client);
  ListBoxObjectives = new QListWidget(area);
  ListBoxObjectives->setObjectName("ListBoxObjectives");
  ListBoxObjectives->setSelectionMode(QAbstractItemView::ExtendedSelection);
  client->addWidget(ListBoxObjectives, 1);
  DeleteFrame1->setObjectName("DeleteFrame1");
  DeleteFrame1->ButtonCreate->setText("Delete");
  DeleteFrame1->ButtonCreatePlus->setText("Delete+");
  connect(ListBoxObjectives, &QListWidget::itemSelectionChanged, this,
          Guarded([this] { ListBoxObjectivesClick(); }));
}

void TFMeasuringDelete::FormCreate() {
  TFMeasuring::FormCreate();
  DeleteFrame1->OnCreateObject = [this](TObject*& value) { return DeleteSelected(value); };
}

void TFMeasuringDelete::FormShow() {
  TFMeasuring::FormShow();
  RefreshObjectives();
  RefreshSelectedCount();
  FocusSelected();
}

void TFMeasuringDelete::FormClose(TCloseAction& action) {
  TFMeasuring::FormClose(action);
  // Focus set by this window must not stay on the objectives once it is closed.
  UnfocusAll();
}

void TFMeasuringDelete::DataChanged() {
  TFMeasuring::DataChanged();
  RefreshSelectedCount();
}

void TFMeasuringDelete::ListBoxObjectivesClick() {
  FocusSelected();
  RefreshSelectedCount();
}

int TFMeasuringDelete::RefreshObjectives() {
  FObjectives.clear();
  GetObjectives(FObjectives);
  // Without the blocker, a selection change during the refill would run FocusSelected while the
  // rows and the new FObjectives do not match yet.
  const QSignalBlocker quiet(ListBoxObjectives);  // refilling is no click
  TStringArray titles;
  GetObjectTitles(TObjectArray(FObjectives.begin(), FObjectives.end()), true, titles);
  FillStrings(titles, true, ListBoxObjectives);
  return int(FObjectives.size());
}

void TFMeasuringDelete::RefreshSelectedCount() {
  LabelNumber->setText(QString::number(ListBoxObjectives->selectedItems().size()));
}

void TFMeasuringDelete::FocusSelected() {
  // The shorter of the two lengths bounds the loop, so with 5 rows and 3 objectives only rows 0 to
  // 2 are visited.
  const int n = std::min(ListBoxObjectives->count(), int(FObjectives.size()));
  // Unselected rows are set too, which clears the focus of an objective just deselected.
  for (int i = 0; i < n; ++i)
    if (FObjectives[std::size_t(i)]) FObjectives[std::size_t(i)]->SetFocused(ListBoxObjectives->item(i)->isSelected());
}

int TFMeasuringDelete::UnfocusAll() {
  // The list may outlive its objects (a new problem, a replaced measuring model): only the ones
  // the current problem still has are touched.
  TObjectives alive;
  GetObjectives(alive);
  int count = 0;
  for (TObjective* o : FObjectives) {
    // The search compares addresses only and stands before Focused(), so a pointer missing from
    // the current list is never dereferenced.
    if (!o || std::find(alive.begin(), alive.end(), o) == alive.end() || !o->Focused()) continue;
    o->SetFocused(false);
    ++count;
  }
  return count;
}

TStringArray TFMeasuringDelete::GetSelectedNames() const {
  TStringArray names;
  const int n = std::min(ListBoxObjectives->count(), int(FObjectives.size()));
  for (int i = 0; i < n; ++i)
    if (ListBoxObjectives->item(i)->isSelected()) names.push_back(FObjectives[std::size_t(i)]->Name());
  return names;
}

TObjectives TFMeasuringDelete::GetSelectedObjectives() {
  // The list may outlive its objects: only those the problem still holds are passed on.
  TObjectives alive;
  GetObjectives(alive);
  TObjectives chosen;
  const int n = std::min(ListBoxObjectives->count(), int(FObjectives.size()));
  for (int i = 0; i < n; ++i) {
    TObjective* o = FObjectives[std::size_t(i)];
    // Rows follow list order, and a selected row whose objective is gone is skipped without a
    // message.
    if (ListBoxObjectives->item(i)->isSelected() && std::find(alive.begin(), alive.end(), o) != alive.end())
      chosen.push_back(o);
  }
  return chosen;
}

bool TFMeasuringDelete::DeleteSelected(TObject*&) {
  // The order matters: the choice is read while the list still shows it, the focus is removed
  // while the objects exist, and only then are they deleted. RefreshObjectives follows at once,
  // because FObjectives would otherwise keep pointers to deleted objects. The list is rebuilt
  // whether or not the deletion succeeded.
  const TObjectives chosen = GetSelectedObjectives();
  UnfocusAll();
  const bool result = DeleteObjectives(chosen);
  RefreshObjectives();
  RefreshSelectedCount();
  UpdateVisualState();
  return result;
}

}  // namespace veltra
