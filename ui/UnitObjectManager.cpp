/*
 * Runs the modal list dialogs. SetObjects stores the objects and fills one line per object, so a
 * line number is also an index into fObjects; Execute sets the selection mode, shows the dialog
 * and keeps the chosen object. Selection changes made by key, mouse or SetSelection end in the
 * virtual RefreshSelectedData, which descendants extend. The named variant replaces the line text
 * and adds ownership of the objects it made from names.
 */
#include "UnitObjectManager.h"

#include <QEvent>
#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ClassUtils.h"
#include "Selection.h"
#include "UnitFrameApply.h"
#include "Veltra.Prompts.h"

namespace veltra {

TFObjectManager::TFObjectManager(TFormOwner owner) : TForm(owner) {
  setObjectName("FObjectManager");
  setWindowFlag(Qt::Tool);
  resize(242, 253);
  setMinimumSize(200, 200);
  QFont tahoma("Tahoma");
  tahoma.setBold(true);
  setFont(tahoma);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName("TabSheet1");
  PageControl1->addTab(TabSheet1, "Objects");
  ListBoxObjects = new QListWidget(TabSheet1);
  ListBoxObjects->setObjectName("ListBoxObjects");
  // Until Execute picks a mode the list allows multiple selection, so MultiSelect is true on a new
  // form.
  ListBoxObjects->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* tabLayout = new QVBoxLayout(TabSheet1);
  tabLayout->setContentsMargins(2, 2, 2, 2);
  tabLayout->addWidget(ListBoxObjects);

  Label1 = new QLabel("Selected :", this);
  Label1->setObjectName("Label1");
  LabelCount = new QLabel("0", this);
  LabelCount->setObjectName("LabelCount");
  auto* countRow = new QHBoxLayout;
  countRow->addWidget(Label1);
  countRow->addWidget(LabelCount, 1);

  FrameApply1 = new TFrameApply(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(PageControl1, 1);
  layout->addLayout(countRow);
  layout->addWidget(FrameApply1);

  ListBoxObjects->installEventFilter(this);
  // Mouse events reach the viewport while key events reach the list itself, so the filter is
  // needed on both.
  ListBoxObjects->viewport()->installEventFilter(this);
  connect(ListBoxObjects, &QListWidget::itemClicked, this, Guarded([this] { ListBoxObjectsClick(); }));
}

void TFObjectManager::FormCreate() {
  // Keys typed in the list go to the apply frame's default handler, since the list has the focus
  // then.
  AttachKeyPressHandler(ListBoxObjects, [this](QObject* sender, std::uint16_t& key) {
    FrameApply1->DefaultKeyPressHandler(sender, key);
  });
  SetDoubleBuffered(true);
}

bool TFObjectManager::Yes() const { return FrameApply1->Yes(); }

// The list's own mode is the state; no separate flag has to be kept in step with it.
bool TFObjectManager::MultiSelect() const {
  return ListBoxObjects->selectionMode() == QAbstractItemView::ExtendedSelection;
}

// With multiple selection the current line is returned whether or not it is selected. With single
// selection the selected line counts, so a current line without selection gives -1.
int TFObjectManager::SelectedObjectNumber() const {
  if (MultiSelect()) return ListBoxObjects->currentRow();
  const QList<QListWidgetItem*> selected = ListBoxObjects->selectedItems();
  return selected.isEmpty() ? -1 : ListBoxObjects->row(selected.first());
}

int TFObjectManager::SelectedNumber() const {
  if (MultiSelect()) return static_cast<int>(ListBoxObjects->selectedItems().size());
  return SelectedObjectNumber() >= 0 ? 1 : 0;
}

void TFObjectManager::FillObjectList() {
  ListBoxObjects->clear();
  for (TObject* o : fObjects) ListBoxObjects->addItem(QString::fromStdString(GetObjectDisplayTitle(o, true)));
}

void TFObjectManager::ShowSelectedCount() { LabelCount->setText(QString::number(SelectedNumber())); }

// The line texts are rebuilt through the virtual FillObjectList, so an override must keep one line
// per object in the same order. The old selection is lost with the old lines.
void TFObjectManager::SetObjects(const TObjectArray& objects) {
  fObjects = objects;
  fObjectNumber = -1;
  FillObjectList();
}

void TFObjectManager::SetSelection(const TBoolArray& selected) {
  // A mask of another length than the list is applied to the common part; lines beyond it keep
  // their state.
  const int n = std::min(static_cast<int>(selected.size()), ListBoxObjects->count());
  if (MultiSelect()) {
    for (int i = 0; i < n; ++i) ListBoxObjects->item(i)->setSelected(selected[i]);
  } else {
    // One line at most: a selected entry makes its line current, an unselected one clears the
    // current line only when it is that line.
    for (int i = 0; i < n; ++i) {
      if (selected[i]) {
        ListBoxObjects->clearSelection();
        ListBoxObjects->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
      } else if (SelectedObjectNumber() == i) {
        ListBoxObjects->clearSelection();
      }
    }
  }
  RefreshSelectedData();
}

bool TFObjectManager::Execute(const std::string& acaption, bool multiple) {
  // The selection is saved before the mode changes and put back under the new rules, so a
  // selection made before Execute survives. Going from multiple to single keeps the last selected
  // line.
  TBoolArray mask;
  GetSelected(mask);
  ListBoxObjects->clearSelection();
  ListBoxObjects->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::SingleSelection);
  // This also calls RefreshSelectedData, so the count, and whatever a descendant shows, is right
  // before the dialog opens.
  SetSelection(mask);
  setWindowTitle(QString::fromStdString(acaption));
  ShowModal();
  if (Yes()) {
    // With multiple selection this is the focused line; GetSelected gives the whole set.
    const int i = SelectedObjectNumber();
    fSelectedObject = i >= 0 && i < static_cast<int>(fObjects.size()) ? fObjects[i] : nullptr;
  } else {
    fSelectedObject = nullptr;
  }
  return Yes();
}

void TFObjectManager::RefreshSelectedData() { ShowSelectedCount(); }

// Stops at the shorter of list and array, and returns the number of objects found, in list order.
int TFObjectManager::GetSelected(TObjectArray& objects) const {
  objects.clear();
  for (int i = 0; i < ListBoxObjects->count() && i < static_cast<int>(fObjects.size()); ++i)
    if (ListBoxObjects->item(i)->isSelected()) objects.push_back(fObjects[i]);
  return static_cast<int>(objects.size());
}

int TFObjectManager::GetSelected(TBoolArray& selected) const {
  selected.assign(ListBoxObjects->count(), false);
  int n = 0;
  for (int i = 0; i < ListBoxObjects->count(); ++i)
    if ((selected[i] = ListBoxObjects->item(i)->isSelected())) ++n;
  return n;
}

// Empty hook: the click's count is refreshed by eventFilter, and TFVisualObjectManager overrides
// this to update the view.
void TFObjectManager::ListBoxObjectsClick() {}

bool TFObjectManager::eventFilter(QObject* watched, QEvent* event) {
  const bool onList = watched == ListBoxObjects || watched == ListBoxObjects->viewport();
  if (onList) {
    const QEvent::Type t = event->type();
    if (t == QEvent::KeyPress && watched == ListBoxObjects) {
      auto* key = static_cast<QKeyEvent*>(event);
      // Ctrl+A is consumed here in both modes, so the list does not handle it again; with single
      // selection it selects nothing.
      if (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier)) {
        if (MultiSelect()) ListBoxObjects->selectAll();
        Guarded([this] { RefreshSelectedData(); })();
        return true;
      }
    }
    const bool refresh = (t == QEvent::KeyRelease && watched == ListBoxObjects) ||
                         (watched == ListBoxObjects->viewport() &&
                          (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease));
    if (refresh) {
      // The list acts on the event first; the count must show its result.
      const bool handled = TForm::eventFilter(watched, event);
      // The filter sees a press before the list has acted on it. The queued call runs after that,
      // so it counts the new selection; releases are refreshed at once.
      if (t == QEvent::MouseButtonPress) {
        QMetaObject::invokeMethod(this, Guarded([this] { RefreshSelectedData(); }), Qt::QueuedConnection);
      } else {
        Guarded([this] { RefreshSelectedData(); })();
      }
      return handled;
    }
  }
  return TForm::eventFilter(watched, event);
}

// ---- named objects

TFNamedObjectManger::TFNamedObjectManger(TFormOwner owner) : TFObjectManager(owner) {
  setObjectName("FNamedObjectManger");
}

TFNamedObjectManger::~TFNamedObjectManger() { FreeNamedObjects(); }

// Error texts are collected because FreeObjectArray wants a place for them, and are then dropped.
void TFNamedObjectManger::FreeNamedObjects() {
  std::string errors;
  FreeObjectArray(fNamedObjects, errors);
}

void TFNamedObjectManger::FillObjectList() {
  ListBoxObjects->clear();
  for (TObject* o : fObjects) ListBoxObjects->addItem(QString::fromStdString(GetObjectName(o)));
}

void TFNamedObjectManger::SetObjects(const TObjectArray& objects) {
  // Named objects of an earlier call are freed unless they are handed in again.
  TObjectArray keep;
  for (TObject* o : fNamedObjects)
    if (std::find(objects.begin(), objects.end(), o) != objects.end()) keep.push_back(o);
  // Kept objects are blanked out so that the freeing below cannot reach them. With owned {A, B}
  // and new {B, C}, keep is {B}, the owned array becomes {A, null}, A is freed and B stays owned;
  // C belongs to the caller.
  for (TObject*& o : fNamedObjects)
    if (std::find(keep.begin(), keep.end(), o) != keep.end()) o = nullptr;
  FreeNamedObjects();
  fNamedObjects = std::move(keep);
  TFObjectManager::SetObjects(objects);
}

void TFNamedObjectManger::SetObjectsByNames(const TStringArray& names) {
  TObjectArray named;
  CreateNamedObjects(names, named);
  // The previous set is released before its array is overwritten, otherwise its pointers would be
  // lost. The base SetObjects is then called directly, as the ownership is already settled.
  FreeNamedObjects();
  fNamedObjects = named;
  TFObjectManager::SetObjects(named);
}

// The name is read from the line text, and is empty when there is no current or selected line.
std::string TFNamedObjectManger::SelectedName() const {
  const int i = SelectedObjectNumber();
  return i >= 0 ? ListBoxObjects->item(i)->text().toStdString() : std::string();
}

int TFNamedObjectManger::GetSelected(TStringArray& selected) const {
  selected.clear();
  for (int i = 0; i < ListBoxObjects->count(); ++i)
    if (ListBoxObjects->item(i)->isSelected()) selected.push_back(ListBoxObjects->item(i)->text().toStdString());
  return static_cast<int>(selected.size());
}

}  // namespace veltra
