/*
 * Shows the properties of one object, or of several edited together, in a two-column table and
 * writes the user's changes back. AddObject and SetObjects fill fSources, the per-object data in
 * fObjects and the shared fMultiData; ShowProperties turns the current data into table rows and
 * fRowProps, from which the delegate picks each cell's editor. A committed text arrives in
 * ApplyValue, an ellipsis click in EditProperty, and both then notify, redraw and reread the
 * values. FrameInit must come before objects are added, since it creates fMultiData. The frame's
 * own writes to the table are kept from passing as edits by blocked signals and fEditingDisabled.
 */
#include "UnitFrameInspector.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "Geometry.h"
#include "GridRoutines.h"
#include "Selection.UI.h"
#include "UnitFTypeKindEditor.h"
#include "Veltra.Prompts.h"
#include "WindowHooks.h"

namespace veltra {

std::string RefusedValueText(const std::string& property, const std::string& reason) {
  return "\"" + property + "\" keeps its value.\r" + reason;
}

namespace {

// The editor of a value cell by its row's style: a line edit, a drop-down list of the value
// names, or a line edit with an ellipsis button that opens the row's compound editor.
class TValueDelegate : public QStyledItemDelegate {
 public:
  // Keeps a reference to the frame's fRowProps and not a copy, so the rows rebuilt by
  // ShowProperties are seen without telling the delegate.
  TValueDelegate(const std::vector<TItemProp>& rows, std::function<void(int row)> ellipsis, QObject* parent)
      : QStyledItemDelegate(parent), fRows(rows), fEllipsis(std::move(ellipsis)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const int row = index.row();
    if (row < 0 || row >= static_cast<int>(fRows.size())) return nullptr;
    const TItemProp& prop = fRows[row];
    // A read-only pick list falls through to the ReadOnly test below and gets no editor. A
    // read-only ellipsis row does get one: its text is locked, but its button still works.
    if (prop.EditStyle == TEditStyle::esPickList && !prop.ReadOnly) {
      auto* box = new QComboBox(parent);
      box->setObjectName("ValueEditorPickList");
      for (const std::string& v : prop.PickList) box->addItem(QString::fromStdString(v));
      return box;
    }
    if (prop.EditStyle == TEditStyle::esEllipsis) {
      auto* holder = new QWidget(parent);
      holder->setObjectName("ValueEditorEllipsis");
      auto* edit = new QLineEdit(holder);
      edit->setObjectName("ValueEditorText");
      edit->setReadOnly(prop.ReadOnly);
      auto* button = new QToolButton(holder);
      button->setObjectName("ValueEditorEllipsisButton");
      button->setText("...");
      auto* layout = new QHBoxLayout(holder);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->setSpacing(0);
      layout->addWidget(edit, 1);
      layout->addWidget(button);
      // The view gives the focus to the holder; the proxy hands it on to the line edit, so the
      // user can type at once.
      holder->setFocusProxy(edit);
      // The function is copied so that the click handler captures it and the row number by value
      // and does not depend on the delegate's this pointer.
      auto ellipsis = fEllipsis;
      QObject::connect(button, &QToolButton::clicked, holder, Guarded([ellipsis, row] { ellipsis(row); }));
      return holder;
    }
    if (prop.ReadOnly) return nullptr;
    auto* edit = new QLineEdit(parent);
    edit->setObjectName("ValueEditorText");
    return edit;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QString text = index.data().toString();
    // The cases are told apart by the editor's type. findChild searches only below a widget, so it
    // finds the edit inside an ellipsis holder but not a plain line edit, which the last case
    // handles.
    if (auto* box = qobject_cast<QComboBox*>(editor)) box->setCurrentText(text);
    else if (auto* edit = editor->findChild<QLineEdit*>("ValueEditorText")) edit->setText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setText(text);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    QString text;
    if (auto* box = qobject_cast<QComboBox*>(editor)) text = box->currentText();
    else if (auto* line = qobject_cast<QLineEdit*>(editor)) text = line->text();
    else if (auto* edit = editor->findChild<QLineEdit*>("ValueEditorText")) {
      // Leaves the model alone, so closing a locked editor does not look like an edit.
      if (edit->isReadOnly()) return;
      text = edit->text();
    }
    // Writing to the model raises itemChanged, which leads to ApplyValue. A text equal to the
    // present one changes nothing in the item and raises no signal.
    model->setData(index, text);
  }

 private:
  const std::vector<TItemProp>& fRows;
  std::function<void(int row)> fEllipsis;
};

QToolButton* MakeToolButton(QToolBar* bar, const char* caption, const char* hint, const char* name, bool checkable) {
  auto* b = new QToolButton(bar);
  b->setObjectName(name);
  b->setText(caption);
  b->setToolTip(hint);
  b->setCheckable(checkable);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(b);
  return b;
}

// Sets a flag for the lifetime of a scope, also when it is left by an error.
struct TFlagGuard {
  bool& Flag;
  bool Old;
  explicit TFlagGuard(bool& flag) : Flag(flag), Old(flag) { Flag = true; }
  // Restores the former value, not false, so guards can be nested: ReFreshValues sets the flag and
  // calls ReFreshObjectTitles, whose own guard leaves it set on return.
  ~TFlagGuard() { Flag = Old; }
};

}  // namespace

TFrameInspector::TFrameInspector(QWidget* parent) : QFrame(parent) {
  setObjectName("FrameInspector");
  resize(384, 366);
  SpeedButtonInfo = new QToolButton(this);
  SpeedButtonInfo->setObjectName("SpeedButtonInfo");
  SpeedButtonInfo->setText("?");
  SpeedButtonInfo->setToolTip("Show Objects Info");
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  auto* top = new QHBoxLayout;
  top->addWidget(ComboBox1, 1);
  top->addWidget(SpeedButtonInfo);

  ValueListEditor1 = new QTableWidget(0, 2, this);
  ValueListEditor1->setObjectName("ValueListEditor1");
  ValueListEditor1->setHorizontalHeaderLabels({"Property", "Value"});
  ValueListEditor1->verticalHeader()->hide();
  ValueListEditor1->verticalHeader()->setDefaultSectionSize(20);
  ValueListEditor1->setColumnWidth(0, 175);
  ValueListEditor1->setColumnWidth(1, 203);
  ValueListEditor1->horizontalHeader()->setStretchLastSection(true);
  // An editor opens as soon as a cell is entered. This concerns the value column only, because
  // ShowProperties gives the property names no editable flag.
  ValueListEditor1->setEditTriggers(QAbstractItemView::AllEditTriggers);
  // The table does not take ownership of a column delegate, so the delegate is given the table as
  // its parent to be freed with it.
  ValueListEditor1->setItemDelegateForColumn(
      1, new TValueDelegate(fRowProps, [this](int row) { EditProperty(row); }, ValueListEditor1));

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  ToolButton1 = MakeToolButton(ToolBar1, "D", "Default Options", "ToolButton1", true);
  ToolBar1->addSeparator();
  ToolButton3 = MakeToolButton(ToolBar1, "S", "Sort", "ToolButton3", true);
  ToolButton4 = MakeToolButton(ToolBar1, "X_Y", "Advanced Properties", "ToolButton4", true);
  ToolButton5 = MakeToolButton(ToolBar1, "pP", "Advanced enumerated values", "ToolButton5", true);
  ToolBar1->addSeparator();
  ToolButton7 = MakeToolButton(ToolBar1, "K", "Property Kinds", "ToolButton7", false);
  ToolButton9 = MakeToolButton(ToolBar1, "M", "Multi Editing Mode", "ToolButton9", true);
  ToolButton10 = MakeToolButton(ToolBar1, "Sel", "Select Objects", "ToolButton10", false);
  ToolButton10->setEnabled(false);
  ComboBoxEditMode = new QComboBox(this);
  ComboBoxEditMode->setObjectName("ComboBoxEditMode");
  ButtonClear = CreatePlainButton("Clear Objects", "ButtonClear", this);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(ComboBoxEditMode, 1);
  bottom->addWidget(ButtonClear);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addWidget(ValueListEditor1, 1);
  layout->addWidget(ToolBar1);
  layout->addLayout(bottom);

  // Column 0 holds the property names and is ignored. The signal is also raised by texts set from
  // code, which is why ShowProperties and ReFreshValues block the table's signals while they
  // write.
  connect(ValueListEditor1, &QTableWidget::itemChanged, this, Guarded([this](QTableWidgetItem* item) {
            if (item->column() == 1) ApplyValue(item->row(), item->text().toStdString());
          }));
  // activated is raised by a choice of the user and not by setCurrentIndex, so code that changes
  // the index must call ShowProperties itself. In the same way setChecked on the tool buttons does
  // not raise clicked, so the options can be set from code without running their handlers.
  connect(ComboBox1, &QComboBox::activated, this, Guarded([this] { ComboBox1Select(); }));
  connect(ToolButton1, &QToolButton::clicked, this, Guarded([this] { DefaultOptionsClick(); }));
  connect(ToolButton3, &QToolButton::clicked, this, Guarded([this] { SortClick(); }));
  connect(ToolButton4, &QToolButton::clicked, this, Guarded([this] { AdvancedPropertiesClick(); }));
  connect(ToolButton5, &QToolButton::clicked, this, Guarded([this] { AdvancedEnumValuesClick(); }));
  connect(ToolButton7, &QToolButton::clicked, this, Guarded([this] { PropertyKindsClick(); }));
  connect(ToolButton9, &QToolButton::clicked, this, Guarded([this] { SetMultiMode(ToolButton9->isChecked()); }));
  connect(ToolButton10, &QToolButton::clicked, this, Guarded([this] { SelectObjectsClick(); }));
  connect(SpeedButtonInfo, &QToolButton::clicked, this, Guarded([this] { InfoClick(); }));
  connect(ButtonClear, &QPushButton::clicked, this, Guarded([this] { DeleteAllObjects(); }));
  connect(ComboBoxEditMode, &QComboBox::activated, this, Guarded([this] { EditModeChange(); }));
}

TFrameInspector::~TFrameInspector() {
  TObjectData::DestroyObjectsData(fObjects);
  delete fMultiData;
  fMultiData = nullptr;
}

// ---- lifecycle

void TFrameInspector::FrameInit() {
  // Emptied first, so that a second FrameInit does not list the captions twice. fMultiData and
  // fKindEditor are likewise created only if they do not exist yet.
  ComboBoxEditMode->clear();
  for (const std::string& c : SubobjectEditModeCaptions()) ComboBoxEditMode->addItem(QString::fromStdString(c));
  fMultiMode = false;
  if (!fMultiData) fMultiData = new TMultiObjectData;
  const TObjectDataOptions& d = DefaultObjectDataOptions();
  fPropertyKinds = d.PropertyKinds;
  if (!fKindEditor) fKindEditor = CreateForm<TFTypeKindEditor>(TFormOwner(this));
  fEditingDisabled = false;
  ValueListEditor1->setRowCount(0);
  fRowProps.clear();
  // The default button is down because the controls below are all set to the default options.
  ToolButton1->setChecked(true);
  ToolButton3->setChecked(d.Sort);
  ToolButton4->setChecked(d.AdvancedProperties);
  ToolButton5->setChecked(d.AdvancedEnumValues);
  ToolButton9->setChecked(false);
  ComboBoxEditMode->setCurrentIndex(d.SubobjectEditMode);
}

void TFrameInspector::FrameReset() { DeleteAllObjects(); }

void TFrameInspector::FrameFinalize() {
  // Has to come first, as it still empties fMultiData. The pointers are set to null afterwards, so
  // the destructor can delete again without harm and a later FrameInit creates new ones.
  DeleteAllObjects();
  delete fMultiData;
  fMultiData = nullptr;
  delete fKindEditor;
  fKindEditor = nullptr;
}

// ---- state

int TFrameInspector::ObjectsNumber() const {
  return fMultiMode ? static_cast<int>(fSources.size()) : static_cast<int>(fObjects.size());
}

TObjectDataOptions TFrameInspector::Options() const {
  TObjectDataOptions o = DefaultObjectDataOptions();
  o.Sort = ToolButton3->isChecked();
  o.AdvancedProperties = ToolButton4->isChecked();
  o.AdvancedEnumValues = ToolButton5->isChecked();
  o.PropertyKinds = fPropertyKinds;
  return o;
}

// The index in ComboBox1 is also the index in fObjects, so both must be filled in the same order.
// In multi mode the box has no current entry and fMultiData is the answer. The result can be null,
// and the callers test for it.
TCustomObjectData* TFrameInspector::CurrentData() const {
  if (fMultiMode) return fMultiData;
  const int i = ComboBox1->currentIndex();
  return i >= 0 && i < static_cast<int>(fObjects.size()) ? fObjects[i] : nullptr;
}

template <class F>
void TFrameInspector::ForEachData(F f) {
  // Reaches the data of both modes whichever is active, so an option set in one mode still holds
  // after a switch to the other.
  for (TObjectData* d : fObjects) f(*d);
  if (fMultiData) f(*fMultiData);
}

QString TFrameInspector::ObjectBoxText() const {
  // In multi mode the index is -1 and the title stands in the placeholder text, so that is where
  // it is read from.
  return ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : ComboBox1->placeholderText();
}

std::string TFrameInspector::ObjectListTitle(int index) const {
  if (index < 0 || index >= static_cast<int>(fObjects.size())) return "NONE";
  return fObjects[index]->GetObjectName() + " : " + fObjects[index]->GetObjectType();
}

void TFrameInspector::ReFreshObjectTitles() {
  TFlagGuard guard(fEditingDisabled);
  const int kept = ComboBox1->currentIndex();
  for (int i = 0; i < ComboBox1->count(); ++i) ComboBox1->setItemText(i, QString::fromStdString(ObjectListTitle(i)));
  if (fMultiMode && fMultiData) {
    // The placeholder shows only while no entry is current. It gives the number of selected
    // objects between name and type, in the form "name (3) : type" for three of them.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setPlaceholderText(QString::fromStdString(fMultiData->GetObjectName() + " (" +
                                                         std::to_string(fMultiData->SelectedNumber()) + ")" +
                                                         " : " + fMultiData->GetObjectType()));
  } else {
    ComboBox1->setCurrentIndex(kept);
    ComboBox1->setPlaceholderText(QString());
  }
}

void TFrameInspector::ShowProperties(int index) {
  // In multi mode the index is ignored, so callers may pass 0 or -1. In single mode an index out
  // of range leaves the table as it was.
  if (!fMultiMode && (index < 0 || index >= ObjectsNumber())) return;
  TCustomObjectData* data = fMultiMode ? static_cast<TCustomObjectData*>(fMultiData) : fObjects[index];
  if (!data) return;
  data->ReFreshPropertiesValues();
  TFlagGuard guard(fEditingDisabled);
  QSignalBlocker block(ValueListEditor1);
  // The old rows go before the new ones are made, and fRowProps is cleared with them: entry i of
  // fRowProps must always describe table row i, since the delegate and ApplyValue look it up by
  // row number.
  ValueListEditor1->setRowCount(0);
  fRowProps.clear();
  const int n = data->GetPropertiesNumber();
  ValueListEditor1->setRowCount(n);
  for (int i = 0; i < n; ++i) {
    TItemProp prop;
    data->GetPropertyEditor(i, prop);
    fRowProps.push_back(prop);
    auto* key = new QTableWidgetItem(QString::fromStdString(data->GetPropertyName(i)));
    key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    auto* value = new QTableWidgetItem(QString::fromStdString(data->GetPropertyValue(i)));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A read-only ellipsis row must count as editable too, because otherwise the view would open
    // no editor and its button could not be reached.
    if (!prop.ReadOnly || prop.EditStyle == TEditStyle::esEllipsis) flags |= Qt::ItemIsEditable;
    value->setFlags(flags);
    ValueListEditor1->setItem(i, 0, key);
    ValueListEditor1->setItem(i, 1, value);
  }
}

// Rewrites only the titles and the value texts; rows, flags and fRowProps stay, and with them the
// current cell. Use ShowProperties when the set or order of the properties may have changed.
void TFrameInspector::ReFreshValues() {
  TFlagGuard guard(fEditingDisabled);
  ReFreshObjectTitles();
  TCustomObjectData* data = CurrentData();
  if (!data) return;
  QSignalBlocker block(ValueListEditor1);
  // Bounded by both counts, because the data may by now report a different number of properties
  // than the table has rows.
  for (int i = 0; i < data->GetPropertiesNumber() && i < ValueListEditor1->rowCount(); ++i)
    if (QTableWidgetItem* item = ValueListEditor1->item(i, 1))
      item->setText(QString::fromStdString(data->GetPropertyValue(i)));
}

bool TFrameInspector::DoFullRefresh() {
  // The procedure takes precedence: if both are set, the method is not called. False means that
  // neither is set.
  if (fFullRefreshProcedure) {
    fFullRefreshProcedure();
    return true;
  }
  if (fFullRefreshMethod) {
    fFullRefreshMethod();
    return true;
  }
  return false;
}

void TFrameInspector::ObjectsEdited(TCustomObjectData& data) {
  if (!fOnObjectsEdited) return;
  TObjectArray objects;
  // Multi editing reports only the selected sources, single editing the one source it has. With
  // nothing to report the callback is not called.
  if (&data == fMultiData) fMultiData->GetSelectedSources(objects);
  else if (auto* single = dynamic_cast<TObjectData*>(&data); single && single->Source())
    objects.push_back(single->Source());
  if (!objects.empty()) fOnObjectsEdited(objects);
}

void TFrameInspector::UpdateDefaultButton(bool differs) {
  // Only ever releases the button. Setting an option back to its default does not press it again;
  // that takes a click on the button itself.
  if (differs) ToolButton1->setChecked(false);
}

// ---- objects

bool TFrameInspector::AddObject(TObject* source, TFullRefreshMethod method, TFullRefreshProcedure proc,
                                TVisualizeProcedure visualize) {
  if (!source || !fMultiData) return false;
  int index = -1;
  // An object that is already listed is refreshed and shown, not added twice. The callbacks passed
  // with it are dropped and the earlier ones stay in force, and false tells the caller that
  // nothing was added.
  if (TObjectData::FindObject(source, fObjects, index)) {
    if (fMultiMode) fMultiData->ReFreshProperties();
    else fObjects[index]->ReFreshProperties();
    ComboBox1->setCurrentIndex(index);
    ShowProperties(index);
    return false;
  }
  fFullRefreshMethod = std::move(method);
  fFullRefreshProcedure = proc;
  fVisualizeProc = std::move(visualize);
  // The first object after a clearing starts a new round of editing, so the changed mark of the
  // previous one is dropped. Later additions keep it.
  if (fSources.empty()) fPropertyChanged = false;
  fSources.push_back(source);
  const bool multiAdded = fMultiData->AddSource(source);
  const bool added = TObjectData::AddObject(source, Options(), fObjects);
  if (multiAdded && added) {
    TFlagGuard guard(fEditingDisabled);
    ComboBox1->addItem(QString::fromStdString(ObjectListTitle(static_cast<int>(fObjects.size()) - 1)));
    ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
    ShowProperties(ComboBox1->count() - 1);
    if (fMultiMode) {
      // ShowProperties needed no index here, but the box must go back to having no current entry,
      // or the summary in the placeholder would stay hidden.
      ComboBox1->setCurrentIndex(-1);
      ComboBox1->setPlaceholderText(QString::fromStdString(fMultiData->GetObjectName() + " (" +
                                                           std::to_string(fMultiData->SelectedNumber()) +
                                                           "):" + fMultiData->GetObjectType()));
    }
  }
  return true;
}

bool TFrameInspector::AddObjectAnalized(TObject* source, TFullRefreshMethod method, TFullRefreshProcedure proc,
                                        TVisualizeProcedure visualize) {
  int index = -1;
  if (!TObjectData::FindObject(source, fObjects, index)) {
    // An unknown object replaces the whole content. Clearing comes before the switch to single
    // mode, so that SetMultiMode finds no objects and does not show one that is about to go.
    DeleteAllObjects();
    SetMultiMode(false);
    AddObject(source, std::move(method), proc, std::move(visualize));
    return true;
  }
  if (fMultiMode) {
    TBoolArray mask = fMultiData->Selected();
    // A full selection is narrowed to the object, a partial one is extended by it. With three
    // objects all selected, index 1 gives only the second; index 2 after that gives the second and
    // third. An object already in a partial selection changes nothing.
    if (GetSelectionCount(mask) == static_cast<int>(mask.size())) FillSelection(false, mask);
    else if (mask[index]) return true;
    mask[index] = true;
    fMultiData->SetSelected(mask);
    ReFreshObjectTitles();
    ShowProperties(0);
  } else {
    ComboBox1->setCurrentIndex(index);
    ShowProperties(index);
    ReFreshObjectTitles();
  }
  return true;
}

bool TFrameInspector::SetObjects(const TObjectArray& thesources, TFullRefreshMethod method, TFullRefreshProcedure proc,
                                 TVisualizeProcedure visualize) {
  // thesources is read only after this call has emptied fSources, so the frame's own list must not
  // be passed in.
  DeleteAllObjects();
  fPropertyChanged = false;
  fFullRefreshMethod = std::move(method);
  fFullRefreshProcedure = proc;
  fVisualizeProc = std::move(visualize);
  fSources = thesources;
  if (fMultiData) fMultiData->SetSources(thesources);
  {
    TFlagGuard guard(fEditingDisabled);
    for (TObject* o : thesources) {
      TObjectData::AddObject(o, Options(), fObjects);
      ComboBox1->addItem(QString::fromStdString(ObjectListTitle(static_cast<int>(fObjects.size()) - 1)));
    }
    // The last object becomes the current one. For an empty list the index is -1, which
    // ShowProperties turns away in single mode.
    ComboBox1->setCurrentIndex(ComboBox1->count() - 1);
  }
  ReFreshObjectTitles();
  ShowProperties(ComboBox1->count() - 1);
  return true;
}

void TFrameInspector::GeomObjectGone(const TGeomObject* gone) {
  const TObject* object = gone;
  // Only the address is compared; the object itself is not read, as it may be on its way out.
  // Objects that are not inspected here are ignored.
  if (std::find(fSources.begin(), fSources.end(), object) == fSources.end()) return;
  // An inspected object was deleted or its model unloaded: the inspector lets go of everything it
  // shows (the others may hang on the one that went). Not at once: the code that freed the object
  // may be inside this frame or walking its lists; it is done once control is back in the event
  // loop, unless the content was replaced meanwhile.
  const unsigned clearings = fClearings;
  // With the frame as the context object, a call still waiting when the frame is destroyed is
  // dropped.
  QMetaObject::invokeMethod(
      this, [this, clearings] {
        if (clearings == fClearings) DeleteAllObjects();
      },
      Qt::QueuedConnection);
}

void TFrameInspector::DeleteAllObjects() {
  // Marks the content as replaced, which cancels the clearings that GeomObjectGone has queued. The
  // callbacks and the mode are left as they are.
  ++fClearings;
  TObjectData::DestroyObjectsData(fObjects);
  fSources.clear();
  if (fMultiData) fMultiData->SetSources({});
  TFlagGuard guard(fEditingDisabled);
  ComboBox1->clear();
  ComboBox1->setPlaceholderText(QString());
  QSignalBlocker block(ValueListEditor1);
  ValueListEditor1->setRowCount(0);
  fRowProps.clear();
}

void TFrameInspector::SetMultiMode(bool value) {
  if (value == fMultiMode) {
    // A click has already toggled the button, and a call from code has not, so it is set to the
    // true mode in either case.
    ToolButton9->setChecked(fMultiMode);
    return;
  }
  fMultiMode = value;
  if (value) {
    // Multi mode starts with every object selected, whatever the selection was before.
    if (fMultiData) fMultiData->SetSelected(TBoolArray(fSources.size(), true));
    ComboBox1->setCurrentIndex(fObjects.empty() ? -1 : 0);
    ReFreshObjectTitles();
    ShowProperties(0);
    ComboBox1->setEnabled(false);
    ToolButton10->setEnabled(true);
  } else {
    // While in multi mode the box had no current entry, so there is none to return to and the last
    // object is shown. The index must be set before ReFreshObjectTitles, which keeps the one it
    // finds.
    const int last = ComboBox1->count() - 1;
    ComboBox1->setCurrentIndex(last);
    ReFreshObjectTitles();
    ShowProperties(last);
    ComboBox1->setEnabled(true);
    ToolButton10->setEnabled(false);
  }
  ToolButton9->setChecked(fMultiMode);
}

// ---- editing

void TFrameInspector::ApplyValue(int row, const std::string& text) {
  // Texts that the frame writes itself, rows that no longer exist and read-only rows all end here,
  // before the object is touched.
  if (ObjectsNumber() == 0 || fEditingDisabled) return;
  if (row < 0 || row >= static_cast<int>(fRowProps.size()) || fRowProps[row].ReadOnly) return;
  TCustomObjectData* data = CurrentData();
  if (!data) return;
  try {
    data->SetPropertyValue(row, text);
  } catch (...) {
    ReportRefusal(*data, row, std::current_exception());
    return;
  }
  // The answer is not needed, because the full refresh below follows in any case.
  data->TakeDrawnWhileEditing();
  fPropertyChanged = true;
  ObjectsEdited(*data);
  DoFullRefresh();
  // The values are read back last, so the table shows what the object holds after the edit and the
  // callbacks, which need not be the text typed.
  ReFreshValues();
}

void TFrameInspector::EditProperty(int row) {
  // ReadOnly is not tested here, since the ellipsis button also works on read-only rows; whether
  // anything changed is for EditComplexProperty to say.
  TCustomObjectData* data = CurrentData();
  if (!data) return;
  bool changed = false;
  try {
    changed = data->EditComplexProperty(row);
  } catch (...) {
    ReportRefusal(*data, row, std::current_exception());
    return;
  }
  const bool drawn = data->TakeDrawnWhileEditing();
  if (changed) {
    fPropertyChanged = true;
    ObjectsEdited(*data);
  }
  // Two separate results: an edit that drew objects but changed nothing still needs the screens
  // refreshed, yet it must not set the changed mark, notify anyone or rewrite the table.
  if (drawn || changed) DoFullRefresh();
  if (changed) {
    ReFreshValues();
    ValueListEditor1->setCurrentCell(row, 1);
  }
}

// Takes the place of the normal steps after an edit, for ApplyValue and EditProperty alike: the
// changed mark stays as it was and OnObjectsEdited is not told. The message comes last, when
// screens and table already show the stored state.
void TFrameInspector::ReportRefusal(TCustomObjectData& data, int row, std::exception_ptr failure) {
  // The objects drawn for the edit (hidden, or drawn again as they were given back) are drawn by
  // the screens anew, as the model has them, before the box is up.
  if (data.TakeDrawnWhileEditing()) DoFullRefresh();
  // The row shows the stored value again, read anew; several objects edited together are all back
  // at their own values.
  data.ReFreshPropertiesValues();
  ReFreshValues();
  WindowHooks().ShowError(RefusedValueText(data.GetPropertyName(row), ExceptionText(failure)));
}

void TFrameInspector::ComboBox1Select() {
  const int index = ComboBox1->currentIndex();
  ShowProperties(index);
  ReFreshObjectTitles();
}

void TFrameInspector::DefaultOptionsClick() {
  if (!ToolButton1->isChecked()) {
    // Pressed while down: it stays down; only the other options release it.
    ToolButton1->setChecked(true);
    return;
  }
  const TObjectDataOptions& d = DefaultObjectDataOptions();
  // The options go to the data before the table is rebuilt, because ShowProperties asks the data
  // for its rows. The buttons are set from code, which does not run their own handlers.
  ForEachData([&](TCustomObjectData& data) { data.SetOptions(d); });
  fPropertyKinds = d.PropertyKinds;
  ToolButton3->setChecked(d.Sort);
  ToolButton4->setChecked(d.AdvancedProperties);
  ToolButton5->setChecked(d.AdvancedEnumValues);
  ComboBoxEditMode->setCurrentIndex(d.SubobjectEditMode);
  ShowProperties(ComboBox1->currentIndex());
}

void TFrameInspector::SortClick() {
  const bool v = ToolButton3->isChecked();
  ForEachData([&](TCustomObjectData& data) { data.SetSort(v); });
  ShowProperties(ComboBox1->currentIndex());
  UpdateDefaultButton(v != DefaultObjectDataOptions().Sort);
}

void TFrameInspector::AdvancedPropertiesClick() {
  const bool v = ToolButton4->isChecked();
  ForEachData([&](TCustomObjectData& data) { data.SetAdvancedPropertyValues(v); });
  ShowProperties(ComboBox1->currentIndex());
  UpdateDefaultButton(v != DefaultObjectDataOptions().AdvancedProperties);
  // The titles are built from the data's name and type, so they are read again under the new
  // option as well.
  ReFreshObjectTitles();
}

void TFrameInspector::AdvancedEnumValuesClick() {
  const bool v = ToolButton5->isChecked();
  ForEachData([&](TCustomObjectData& data) { data.SetAdvancedEnumValues(v); });
  ShowProperties(ComboBox1->currentIndex());
  UpdateDefaultButton(v != DefaultObjectDataOptions().AdvancedEnumValues);
}

void TFrameInspector::PropertyKindsClick() {
  if (!fKindEditor) return;
  // The dialog works on a temporary copy, so if it is not confirmed, fPropertyKinds and the data
  // keep their kinds.
  auto value = std::make_unique<TTypeKindClass>();
  value->SetKinds(fPropertyKinds);
  if (!fKindEditor->Execute(value.get(), "Property Kinds")) return;
  const TTypeKindSet kinds = value->Kinds();
  ForEachData([&](TCustomObjectData& data) { data.SetPropertyKinds(kinds); });
  fPropertyKinds = kinds;
  ShowProperties(ComboBox1->currentIndex());
  UpdateDefaultButton(!(kinds == DefaultObjectDataOptions().PropertyKinds));
}

void TFrameInspector::EditModeChange() {
  // The index is cast straight to the mode, so the captions must stand in the order of the
  // enumerators. No entry, -1, counts as 0.
  const auto mode = static_cast<TSubobjectEditMode>(std::max(0, ComboBoxEditMode->currentIndex()));
  ForEachData([&](TCustomObjectData& data) { data.SetSubobjectEditMode(mode); });
  UpdateDefaultButton(mode != DefaultObjectDataOptions().SubobjectEditMode);
}

void TFrameInspector::SelectObjectsClick() {
  if (!fMultiMode || !fMultiData) return;
  // The user changes a copy of the mask; if the choice is given up, the selection stays as it was.
  // The mask has to match fSources position by position.
  TBoolArray mask = fMultiData->Selected();
  int done = 0, undone = 0;
  if (!ui::SelectMaskWithManager(fSources, mask, done, undone, fVisualizeProc, nullptr)) return;
  fMultiData->SetSelected(mask);
  ReFreshObjectTitles();
  ShowProperties(0);
}

void TFrameInspector::InfoClick() {
  std::string text;
  if (fMultiMode) {
    TObjectArray selected;
    if (fMultiData && fMultiData->GetSelectedSources(selected) > 0) text = GetObjectsInformation(true, true, selected);
  } else {
    const int i = ComboBox1->currentIndex();
    // The box index is used on fSources here and on fObjects elsewhere, so both lists must keep
    // the same order. With nothing current or nothing selected the text stays empty and no hint
    // appears.
    if (i >= 0 && i < static_cast<int>(fSources.size())) text = GetObjectInformation(true, true, fSources[i]);
  }
  if (!text.empty()) WindowHooks().ShowHintAtCursor(text);
}

}  // namespace veltra
