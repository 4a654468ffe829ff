/*
 * Builds the two-page material window and runs its commands against a model that a derived class
 * supplies through virtual calls such as GetModelMaterials, AddCreatedMaterial and SaveModel. The
 * first page lists the model's materials with the text of the chosen one; the second makes a new
 * material and edits it in an embedded inspector. Until the model accepts it, that new material
 * belongs to the form through fCreated, which the inspector also shows, so the inspector must let
 * go before the object is freed. The list keeps no pointers: a row number is an index into a
 * freshly fetched material list, so each change to the model has to be followed by
 * RefreshMaterials.
 */
#include "UnitFMaterialModelManager.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ClassUtils.h"
#include "Physics.Materials.Assembly.h"
#include "UnitFNameAndDescriptionEditor.h"
#include "UnitFrameInspector.h"
#include "UnitInspector.h"
#include "Veltra.Prompts.h"

namespace veltra {

namespace {

// The three colour bytes are equal, so the grey is the same whichever order they are read in.
constexpr TColor clSilver = 0x00C0C0C0;

QPushButton* AddButton(QHBoxLayout* row, const char* caption, const char* name, QWidget* parent) {
  QPushButton* button = CreatePlainButton(caption, name, parent);
  row->addWidget(button);
  return button;
}

// A new page of the tab widget and the layout its controls stack in.
QVBoxLayout* AddPage(QTabWidget* tabs, const char* name, const char* caption) {
  // Made without a parent because addTab hands the page to the tab widget, which then owns it.
  auto* page = new QWidget;
  page->setObjectName(name);
  tabs->addTab(page, caption);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

// Lists and text boxes paint their items on the palette's base colour, not the window colour.
void SetBaseColor(QWidget* widget, TColor color) {
  // Works on a copy of the widget's own palette, so colours other than Base stay as they were.
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, ColorToQColor(color));
  widget->setPalette(palette);
}

std::string MaterialTitle(TBaseMaterial* material) { return GetObjectDisplayTitle(material, true); }

}  // namespace

// Only widgets are built here. The derived part does not exist yet during this constructor, so
// nothing may ask for the model; the kinds are filled in by FormCreate and the list by FormShow.
TFMaterialModelManager::TFMaterialModelManager(TFormOwner owner) : TForm(owner) {
  setObjectName("FMaterialModelManager");
  setWindowTitle("Material Model Manager");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  QFont font("Courier New");
  font.setBold(true);
  font.setPixelSize(11);
  setFont(font);
  move(200, 200);
  resize(542, 516);
  setMinimumSize(550, 500);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl1);

  // "Material Model": the list, the description of the chosen material and the model's buttons.
  QVBoxLayout* page1Layout = AddPage(PageControl1, "TabSheet1", "Material Model");
  QWidget* page1 = page1Layout->parentWidget();
  Splitter1 = new QSplitter(Qt::Vertical, page1);
  Splitter1->setObjectName("Splitter1");
  ListBoxModel = new QListWidget(Splitter1);
  ListBoxModel->setObjectName("ListBoxModel");
  SetBaseColor(ListBoxModel, clSilver);
  RichEditInfo = new QTextEdit(Splitter1);
  RichEditInfo->setObjectName("RichEditInfo");
  RichEditInfo->setReadOnly(true);
  RichEditInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SetBaseColor(RichEditInfo, clSilver);
  Splitter1->setSizes({200, 250});
  // The stretch of 1 gives spare height to the splitter, while the button panel below keeps its
  // own height.
  page1Layout->addWidget(Splitter1, 1);
  auto* panel1 = new QWidget(page1);
  panel1->setObjectName("Panel1");
  auto* panelRows = new QVBoxLayout(panel1);
  panelRows->setContentsMargins(4, 4, 4, 4);
  auto* buttons1 = new QHBoxLayout;
  panelRows->addLayout(buttons1);
  ButtonEdit = AddButton(buttons1, "Edit", "ButtonEdit", panel1);
  ButtonDelete = AddButton(buttons1, "Delete", "ButtonDelete", panel1);
  ButtonClear = AddButton(buttons1, "Clear  Model", "ButtonClear", panel1);
  ButtonDescription = AddButton(buttons1, "Edit Model Description", "ButtonDescription", panel1);
  auto* buttons2 = new QHBoxLayout;
  panelRows->addLayout(buttons2);
  Button1 = AddButton(buttons2, "Save Model ", "Button1", panel1);
  ButtonSaveAs = AddButton(buttons2, "Save Model As...", "ButtonSaveAs", panel1);
  ButtonReadFrom = AddButton(buttons2, "Read Model From...", "ButtonReadFrom", panel1);
  page1Layout->addWidget(panel1);

  // "Add Material": the kind, "+" and the inspector in which the new material is typed.
  QVBoxLayout* page2Layout = AddPage(PageControl1, "TabSheet2", "Add Material");
  QWidget* page2 = page2Layout->parentWidget();
  auto* panelTop = new QWidget(page2);
  panelTop->setObjectName("Panel2");
  auto* top = new QHBoxLayout(panelTop);
  top->setContentsMargins(4, 4, 4, 4);
  auto* label = new QLabel("Material Type = ", panelTop);
  label->setObjectName("Label1");
  top->addWidget(label);
  ComboBoxType = new QComboBox(panelTop);
  ComboBoxType->setObjectName("ComboBoxType");
  ComboBoxType->setEditable(false);
  top->addWidget(ComboBoxType, 1);
  SpeedButtonCreate = new QToolButton(panelTop);
  SpeedButtonCreate->setObjectName("SpeedButtonCreate");
  SpeedButtonCreate->setText("+");
  SpeedButtonCreate->setToolTip("Create material");
  top->addWidget(SpeedButtonCreate);
  page2Layout->addWidget(panelTop);
  MaterialInspector = new TFrameInspector(page2);
  MaterialInspector->setObjectName("MaterialInspector");
  MaterialInspector->ToolBar1->hide();
  MaterialInspector->ValueListEditor1->setColumnWidth(0, 175);
  MaterialInspector->ValueListEditor1->setColumnWidth(1, 353);
  page2Layout->addWidget(MaterialInspector, 1);
  auto* panelBottom = new QWidget(page2);
  panelBottom->setObjectName("Panel3");
  auto* bottom = new QHBoxLayout(panelBottom);
  bottom->setContentsMargins(4, 4, 4, 4);
  ButtonAdd = AddButton(bottom, "Add Material", "ButtonAdd", panelBottom);
  bottom->addStretch(1);
  page2Layout->addWidget(panelBottom);

  // itemClicked fires for the user's clicks only, so the setCurrentRow call in RefreshMaterialInfo
  // does not come back through this handler.
  connect(ListBoxModel, &QListWidget::itemClicked, this, Guarded([this] { ListBoxModelClick(); }));
  connect(SpeedButtonCreate, &QToolButton::clicked, this, Guarded([this] { SpeedButtonCreateClick(); }));
  connect(ButtonAdd, &QPushButton::clicked, this, Guarded([this] { ButtonAddClick(); }));
  connect(ButtonEdit, &QPushButton::clicked, this, Guarded([this] { ButtonEditClick(); }));
  connect(ButtonDelete, &QPushButton::clicked, this, Guarded([this] { ButtonDeleteClick(); }));
  connect(ButtonClear, &QPushButton::clicked, this, Guarded([this] { ButtonClearClick(); }));
  connect(ButtonDescription, &QPushButton::clicked, this, Guarded([this] { ButtonDescriptionClick(); }));
  connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
  connect(ButtonSaveAs, &QPushButton::clicked, this, Guarded([this] { ButtonSaveAsClick(); }));
  connect(ButtonReadFrom, &QPushButton::clicked, this, Guarded([this] { ButtonReadFromClick(); }));
}

// By now the derived destructor has run, so no model method may be called from here. The inspector
// is finalized first because it may still show fCreated.
TFMaterialModelManager::~TFMaterialModelManager() {
  MaterialInspector->FrameFinalize();
  FreeCreated();
}

void TFMaterialModelManager::FormCreate() {
  MaterialInspector->FrameInit();
  // Clearing first keeps a repeated call from listing the kinds twice.
  ComboBoxType->clear();
  for (const std::string& name : TMaterialLibrary::GetMaterialNames())
    ComboBoxType->addItem(QString::fromStdString(name));
  if (ComboBoxType->count() > 0) ComboBoxType->setCurrentIndex(0);
}

void TFMaterialModelManager::showEvent(QShowEvent* event) {
  TForm::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored. Skipping them keeps the page and row the user had chosen.
  if (!event->spontaneous()) Guarded([this] { FormShow(); })();
}

void TFMaterialModelManager::FormShow() {
  PageControl1->setCurrentIndex(0);
  RefreshMaterials();
}

// A derived form that may refuse to close must ask before calling this, since the unfinished
// material is lost here. The action is left as passed in unless the form frees itself on close.
void TFMaterialModelManager::FormClose(TCloseAction& action) {
  MaterialInspector->FrameReset();
  FreeCreated();
  if (fFreeOnClose) action = TCloseAction::caFree;
}

void TFMaterialModelManager::FreeCreated() {
  // The field is emptied before the object goes, so code that runs during the free cannot reach it
  // through fCreated.
  TBaseMaterial* created = fCreated;
  fCreated = nullptr;
  Free(created);
}

bool TFMaterialModelManager::CheckModel() {
  const bool exists = ModelExists();
  if (!exists) Prompts().ShowInformation(NoModelMessage());
  return exists;
}

void TFMaterialModelManager::RefreshMaterials() {
  // Read before clear(), which resets the current row to -1.
  const int remembered = ListBoxModel->currentRow();
  ListBoxModel->clear();
  RichEditInfo->clear();
  if (!ModelExists()) return;
  TMaterials materials;
  GetModelMaterials(materials);
  for (TBaseMaterial* material : materials) ListBoxModel->addItem(QString::fromStdString(MaterialTitle(material)));
  RefreshMaterialInfo(remembered);
}

void TFMaterialModelManager::RefreshMaterialInfo(int n) {
  RichEditInfo->clear();
  if (!ModelExists()) return;
  TMaterials materials;
  GetModelMaterials(materials);
  if (materials.empty()) return;
  // Any index outside the material list falls back to the first. With three materials and row 2
  // deleted, the remembered 2 is no longer below the size 2, so row 0 is shown; -1, for no
  // selection, ends there too. Deleting row 1 instead shows the material that moved up into its
  // place.
  if (n < 0 || n > ListBoxModel->count() || n >= static_cast<int>(materials.size())) n = 0;
  TBaseMaterial* material = materials[n];
  // The model's texts break lines with carriage returns.
  QString info = QString::fromStdString(MaterialTitle(material) + "\r" + material->Information());
  // The pairs go first: replacing single carriage returns first would turn "\r\n" into two line
  // breaks.
  RichEditInfo->setPlainText(info.replace("\r\n", "\n").replace('\r', '\n'));
  if (n < ListBoxModel->count()) ListBoxModel->setCurrentRow(n);
}

void TFMaterialModelManager::ListBoxModelClick() { RefreshMaterialInfo(ListBoxModel->currentRow()); }

void TFMaterialModelManager::SpeedButtonCreateClick() {
  if (ComboBoxType->currentIndex() < 0) return;
  const TMaterialClass mclass = TMaterialLibrary::GetMaterialClass(ComboBoxType->currentText().toStdString());
  if (!mclass) return;
  // The inspector drops the earlier unfinished material before it is freed, otherwise it would
  // hold a dangling pointer. Both steps wait until the class is known, so an unknown kind leaves
  // the earlier material in place.
  MaterialInspector->DeleteAllObjects();
  FreeCreated();
  fCreated = static_cast<TBaseMaterial*>(mclass->Create());
  MaterialInspector->AddObject(fCreated, {}, nullptr, {});
}

void TFMaterialModelManager::ButtonAddClick() {
  if (!CheckModel()) return;
  if (AddCreatedMaterial()) {
    RefreshMaterials();
    // RefreshMaterials has gone back to the remembered row; this moves to the last one, where the
    // new material is expected. With four rows that is index 3.
    RefreshMaterialInfo(ListBoxModel->count() - 1);
    // Cleared without freeing, because the material now belongs to the model. Left set, it would
    // be destroyed by FreeCreated at the next "+" or on close.
    fCreated = nullptr;
    MaterialInspector->FrameReset();
    Prompts().ShowInformation("Material added.");
  } else {
    // fCreated and the inspector are left alone here, so the user can correct the values and add
    // again.
    ShowCommandFailure("Could not add material.");
  }
}

void TFMaterialModelManager::ButtonEditClick() {
  if (!CheckModel()) return;
  TMaterials materials;
  GetModelMaterials(materials);
  if (materials.empty()) {
    Prompts().ShowInformation("No material found.");
    return;
  }
  if (EditSelectedMaterial()) RefreshMaterials();
}

// The inspector works on the model's own object, not on a copy, so edits are already in the model
// when it closes. The result only tells the caller whether titles and text need refreshing.
bool TFMaterialModelManager::EditSelectedMaterial() {
  const int index = ListBoxModel->currentRow();
  if (index < 0) return false;
  TMaterials materials;
  GetModelMaterials(materials);
  if (index >= static_cast<int>(materials.size())) return false;
  auto* inspector = CreateForm<TFInspector>(TFormOwner(this));
  inspector->AddObject(materials[index], {}, nullptr, {});
  // Centres the inspector over this window. A 600 x 500 window at (200, 200) has its centre at
  // (499, 449); less (199, 149) for a 400 x 300 inspector, that puts its corner at (300, 300).
  inspector->move(geometry().center() - inspector->rect().center());
  inspector->ShowModal();
  // Must be read before the inspector is deleted.
  const bool changed = inspector->PropertyChanged();
  delete inspector;
  return changed;
}

void TFMaterialModelManager::ButtonDeleteClick() {
  if (!CheckModel()) return;
  const int index = ListBoxModel->currentRow();
  TMaterials materials;
  GetModelMaterials(materials);
  if (index < 0 || index >= static_cast<int>(materials.size())) {
    Prompts().ShowInformation("Material not found.");
    return;
  }
  if (DeleteModelMaterial(materials[index]))
    RefreshMaterials();
  else if (!DeleteDeclined())
    ShowCommandFailure("Could not delete material.");
}

void TFMaterialModelManager::ButtonClearClick() {
  if (!CheckModel()) return;
  ClearModel();
  // Refreshed whatever ClearModel returns, since some materials may be gone even when not all
  // could be freed.
  RefreshMaterials();
}

void TFMaterialModelManager::ButtonDescriptionClick() {
  if (!CheckModel()) return;
  std::string name, description;
  GetModelDescription(name, description);
  // The edited copies reach the model only when the editor is accepted.
  if (EditModelNameAndDescription(name, description, this)) SetModelDescription(name, description);
}

void TFMaterialModelManager::Button1Click() {
  if (!CheckModel()) return;
  if (SaveModel())
    Prompts().ShowInformation(ModelSavedText());
  else if (!SaveModelDeclined())
    ShowSaveFailure();
}

void TFMaterialModelManager::ShowSaveFailure() {
  const std::string reason = SaveFailure();
  if (reason.empty())
    Prompts().ShowInformation("Could not save Material model.");
  else
    Prompts().ShowError("Could not save Material model.\r" + reason);
}

// Shared by the open and save dialogs, so they offer the same filter and default extension.
TFileDialogRequest MaterialFileRequest() {
  TFileDialogRequest request;
  request.Filter = MaterialModelFilter;
  request.DefaultExt = MaterialModelExtension;
  return request;
}

void TFMaterialModelManager::ButtonSaveAsClick() {
  if (!CheckModel()) return;
  std::string fileName;
  // A cancelled dialog stops the chain before anything is written. A successful save is silent
  // here, unlike in Button1Click.
  if (Prompts().SaveFileName(MaterialFileRequest(), fileName) && !SaveMaterialsAs(fileName) &&
      !SaveFailure().empty())
    ShowSaveFailure();
}

void TFMaterialModelManager::ButtonReadFromClick() {
  if (!CheckModel()) return;
  std::string fileName;
  // False covers both a cancelled dialog and a read that kept the current model, so the list on
  // screen still holds.
  if (Prompts().OpenFileName(MaterialFileRequest(), fileName) && ReadMaterialsFrom(fileName)) RefreshMaterials();
}

}  // namespace veltra
