/*
 * Runs the dialog in which a parametric 3D curve is defined by three formulas, a coordinate system
 * and optional named parameters. Changes to these end in TryCreate, which reads the fields and
 * passes them to CallProblem, as a preview or, from the create frame, as a real creation; TFCurve
 * supplies that last step. TLibraryMenus keeps two libraries of stored definitions and calls back
 * into the dialog through the functions given to Connect. A loaded definition takes the same road:
 * FillDefinition puts it in the fields and then previews it. BeginCreationMode and FormClose
 * enclose the work and share fTempObjects.
 */
#include "UnitCurve.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "ClassUtils.h"
#include "CoordinateSystems.h"
#include "Geometry.Utils.UI.h"
#include "GridRoutines.h"
#include "Projects.Manager.h"
#include "StringGrid.h"
#include "UnitFrameCreate.h"
#include "UnitFrameVector.h"
#include "Veltra.Prompts.h"

namespace veltra {

const TParametricDialogDesign CurveDialogDesign{
    "FCurve",     "Parametric 3D Curve", 300, 480, 300, 480, "  Curve Library  ", "LINE", CurveLibraries,
    "Curve Name", "Input Curve Name"};

namespace {

QAction* NewAction(QMenu* menu, const char* caption, const char* name) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  return action;
}

QMenu* NewSubMenu(QMenu* menu, const char* caption, const char* name) {
  QMenu* sub = menu->addMenu(caption);
  sub->setObjectName(name);
  // The submenu and the action that opens it are two objects, so the action gets its own name,
  // such as StandardLibrary1Item.
  sub->menuAction()->setObjectName(QString(name) + "Item");
  return sub;
}

const TLibraryMenuTexts CurveSurfaceMenuTexts{"Add To Standard Library",   "Delete From Standard Library",
                                               "Add To Additional Library", "Delete From Additional Library",
                                               "Read As Text",              "Save As Text"};

}  // namespace

// Items appear in the order in which they are created here. The four submenus stay empty until
// Refresh fills them, and adding works only after Connect has supplied the save function.
TLibraryMenus::TLibraryMenus(QWidget* owner, QMenu* popup, const TParametricLibraryKind& kind,
                             const TLibraryMenuTexts& texts, const char* queryCaption, const char* queryPrompt)
    : QObject(owner), fOwner(owner), fPopup(popup), fKind(kind), fQueryCaption(queryCaption), fQueryPrompt(queryPrompt) {
  Standard = NewSubMenu(popup, "Standard Library", "StandardLibrary1");
  AddStandard = NewAction(popup, texts.AddStandard, "AddToStandardLibrary1");
  DeleteStandard = NewSubMenu(popup, texts.DeleteStandard, "DeleteFromStandardLibrary1");
  popup->addSeparator();
  Additional = NewSubMenu(popup, "Additional Library", "AdditionalLibrary1");
  AddAdditional = NewAction(popup, texts.AddAdditional, "AddToAdditionalLibrary1");
  DeleteAdditional = NewSubMenu(popup, texts.DeleteAdditional, "DeleteFromAdditionalLibrary1");
  popup->addSeparator();
  ReadAsText = NewAction(popup, texts.ReadAsText, "ReadAsText1");
  SaveAsText = NewAction(popup, texts.SaveAsText, "SaveAsText1");
  connect(AddStandard, &QAction::triggered, this, Guarded([this] { Add(false); }));
  connect(AddAdditional, &QAction::triggered, this, Guarded([this] { Add(true); }));
}

// The edit is captured as a plain pointer and read at each call, so a proposed name is the current
// text; the edit must live as long as these menus are used.
void TLibraryMenus::Connect(TLoadMethod load, TSaveMethod save, QLineEdit* nameEdit) {
  OnLoad = std::move(load);
  OnSave = std::move(save);
  CurrentName = [nameEdit] { return nameEdit->text().toStdString(); };
}

// The new button is handed back through `button`. It shares fPopup without owning it, and
// InstantPopup opens the menu as soon as the button is pressed.
QToolBar* TLibraryMenus::MakeToolBar(QWidget* parent, const char* caption, QToolButton*& button) const {
  auto* toolBar = new QToolBar(parent);
  toolBar->setObjectName("ToolBar1");
  button = new QToolButton(toolBar);
  button->setObjectName("ToolButtonLibrary");
  button->setText(caption);
  button->setMenu(fPopup);
  button->setPopupMode(QToolButton::InstantPopup);
  toolBar->addWidget(button);
  return toolBar;
}

std::string TLibraryMenus::LibraryFile(bool additional) const {
  return ApplicationManager().ExeSubDirectoryFile(fKind.SubDirectory,
                                                  additional ? fKind.AdditionalLibrary : fKind.StandardLibrary);
}

// Reads one library again and rebuilds both its load menu and its delete menu. Names and captions
// must stay parallel, because Delete uses one index, taken from the menu item, for both arrays.
void TLibraryMenus::Refresh(bool additional) {
  const std::string file = ParametricLibraryFileName(fKind, additional);  // makes the folder when missing
  TStringArray& names = additional ? fAdditionalNames : fStandardNames;
  TStringArray& captions = additional ? fAdditionalCaptions : fStandardCaptions;
  // An unreadable library lists nothing (its menus stay empty and disabled), and says why.
  ReadLibraryDefinitionNames(file, fKind.BlockPrefix, names);
  captions = CamelCaseArrayToWords(names);
  RebuildMenuItems(captions, Guarded([this, additional](QAction* item) { Load(additional, item); }),
                   additional ? Additional : Standard);
  RebuildMenuItems(captions, Guarded([this, additional](QAction* item) { Delete(additional, item); }),
                   additional ? DeleteAdditional : DeleteStandard);
}

void TLibraryMenus::Load(bool additional, QAction* item) {
  const TStringArray& names = Names(additional);
  // A null item becomes -1 and ends at the range test, like an index the list no longer has.
  const int index = item ? item->data().toInt() : -1;
  if (index < 0 || index >= static_cast<int>(names.size()) || !OnLoad) return;
  // The stored name, not the caption, names the block; with two blocks of one name the first wins.
  OnLoad(LibraryFile(additional), names[std::size_t(index)]);
}

void TLibraryMenus::Delete(bool additional, QAction* item) {
  const TStringArray& names = Names(additional);
  const TStringArray& captions = additional ? fAdditionalCaptions : fStandardCaptions;
  const int index = item ? item->data().toInt() : -1;
  if (index < 0 || index >= static_cast<int>(names.size())) return;
  const std::string name = names[std::size_t(index)];
  if (Prompts().MessageBox(fOwner->windowTitle().toStdString(),
                           "Do you really want to delete \"" + captions[std::size_t(index)] + "\" from Library?",
                           TPromptIcon::piInformation, TPromptButtons::pbYesNo) != TPromptAnswer::paYes)
    return;
  // The menus are rebuilt only after a real deletion, since the indexes in their items then no
  // longer fit the file.
  if (DeleteLibraryDefinition(LibraryFile(additional), fKind.BlockPrefix, name)) Refresh(additional);
}

// Asks for a name, lets the dialog write the block through OnSave, and rereads the library so that
// the new definition appears in both menus. Nothing is written if the question is refused.
void TLibraryMenus::Add(bool additional) {
  const std::string file = ParametricLibraryFileName(fKind, additional);
  // A library that cannot be read takes nothing: a block appended after one without its End line
  // would become part of it.
  TStringArray names;
  if (!ReadLibraryDefinitionNames(file, fKind.BlockPrefix, names)) return;
  std::string name = CurrentName ? CurrentName() : std::string();
  if (!QueryText(fQueryCaption, fQueryPrompt, name) || !OnSave) return;
  if (!OnSave(file, name)) {
    Prompts().ShowError("\"" + name + "\" was not added to the library.");
    return;
  }
  Refresh(additional);
}

// Works like Add on a file the user picks, but without reading it first and without Refresh,
// because the menus list only the two libraries.
void TLibraryMenus::SaveAsTextFile(const std::string& filter) {
  TFileDialogRequest request;
  request.DefaultExt = "txt";
  request.Filter = filter;
  std::string fileName;
  if (!Prompts().SaveFileName(request, fileName)) return;
  std::string name = CurrentName ? CurrentName() : std::string();
  if (!QueryText(fQueryCaption, fQueryPrompt, name) || !OnSave) return;
  if (!OnSave(fileName, name)) Prompts().ShowError("\"" + name + "\" was not saved.");
}

// Builds the widgets and connects them, but fills in no name, systems or library entries;
// FormCreate does that and must run before the dialog is used.
TFParametricFunctions::TFParametricFunctions(const TParametricDialogDesign& design, TFormOwner owner)
    : TGeometryForm(owner), fDesign(design) {
  setObjectName(design.FormName);
  setWindowTitle(design.Caption);
  setMinimumSize(design.MinWidth, design.MinHeight);
  resize(design.Width, design.Height);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  Libraries = new TLibraryMenus(this, PopupMenu1, design.Library, CurveSurfaceMenuTexts, design.QueryCaption,
                                design.QueryPrompt);
  StandardLibrary1 = Libraries->Standard;
  AddToStandardLibrary1 = Libraries->AddStandard;
  DeleteFromStandardLibrary1 = Libraries->DeleteStandard;
  AdditionalLibrary1 = Libraries->Additional;
  AddToAdditionalLibrary1 = Libraries->AddAdditional;
  DeleteFromAdditionalLibrary1 = Libraries->DeleteAdditional;
  ReadAsText1 = Libraries->ReadAsText;
  SaveAsText1 = Libraries->SaveAsText;
  ToolBar1 = Libraries->MakeToolBar(this, design.LibraryButton, ToolButtonLibrary);

  auto* area = new QWidget(this);
  auto* client = new QVBoxLayout(area);
  client->setContentsMargins(6, 2, 6, 0);
  LabeledEditName = AddLabeledEdit("LabeledEditName", "Name=", "", area, client);
  // Must follow the creation of LabeledEditName, whose pointer is passed on. Saving uses resetFile
  // = false, both for libraries and for text files.
  Libraries->Connect([this](const std::string& fileName, const std::string& name) { LoadDefinition(fileName, name); },
                     [this](const std::string& fileName, const std::string& name) {
                       return SaveToFile(fileName, name, false);
                     },
                     LabeledEditName);
  LabelSys = new QLabel("Local System=", area);
  LabelSys->setObjectName("LabelSys");
  ComboBoxSys = new QComboBox(area);
  ComboBoxSys->setObjectName("ComboBoxSys");
  auto* sys = new QHBoxLayout;
  sys->addWidget(LabelSys);
  sys->addWidget(ComboBoxSys, 1);
  client->addLayout(sys);
  FrameVector1 = new TFrameVector(area);
  FrameVector1->setObjectName("FrameVector1");
  // The general vector frame is reused for formulas: its tab and labels are renamed, and its
  // fields are cleared below.
  FrameVector1->PageControlVector->setTabText(0, "Functions");
  const char* labels[] = {"F1=", "F2=", "F3="};
  QLabel* fieldLabels[] = {FrameVector1->LabeledEditX1Label, FrameVector1->LabeledEditX2Label,
                           FrameVector1->LabeledEditX3Label};
  QFont courier("Courier New");
  courier.setBold(true);
  for (int i = 0; i < 3; ++i) fieldLabels[i]->setText(labels[i]);
  for (QLineEdit* e : {FrameVector1->LabeledEditX1, FrameVector1->LabeledEditX2, FrameVector1->LabeledEditX3}) {
    e->setFont(courier);
    e->clear();
  }
  client->addWidget(FrameVector1);
  VCCheckBox1 = new QCheckBox("Enable parameters", area);
  VCCheckBox1->setObjectName("VCCheckBox1");
  client->addWidget(VCCheckBox1);
  StringGrid1 = new TStringGrid(area);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->setFont(QFont("Courier New"));
  StringGrid1->SetColCount(3);
  // Row 0 holds the titles and row 1 the first parameter; column 1 is for names and column 2 for
  // values.
  StringGrid1->SetRowCount(2);
  StringGrid1->setEnabled(false);
  StringGrid1->installEventFilter(this);
  client->addWidget(StringGrid1, 1);
  CreateFrame1 = new TCreateFrame(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar1);
  layout->addWidget(area, 1);
  layout->addWidget(CreateFrame1);

  connect(ReadAsText1, &QAction::triggered, this, Guarded([this] { ReadAsTextClick(); }));
  connect(SaveAsText1, &QAction::triggered, this, Guarded([this] { Libraries->SaveAsTextFile("Text File|*.txt"); }));
  connect(VCCheckBox1, &QCheckBox::toggled, this, Guarded([this](bool checked) { EnableParameters(checked); }));
  for (QLineEdit* e : {FrameVector1->LabeledEditX1, FrameVector1->LabeledEditX2, FrameVector1->LabeledEditX3})
    connect(e, &QLineEdit::textChanged, this, Guarded([this] { FormulaChanged(); }));
  connect(ComboBoxSys, &QComboBox::currentIndexChanged, this, Guarded([this] { FormulaChanged(); }));
  // A value typed into the grid previews once the cell is left, as a key released in it does.
  connect(StringGrid1, &QTableWidget::itemChanged, this, Guarded([this] { FormulaChanged(); }));
}

// Fills what the constructor only built. The default name must be set before UpdateName renumbers
// it, and AssignChangeEvents comes last, after every field has its starting content.
void TFParametricFunctions::FormCreate() {
  SetGeometryToolFormStyle(this);
  FillSystemTypeList(ComboBoxSys);
  // A refused creation passes fKeepInputOnShow to TellCreationRefused; showEvent tests the same
  // flag to decide whether the name may be renumbered. The object argument is left untouched.
  CreateFrame1->OnCreateObject = [this](TObject*&) {
    if (TryCreate(true)) return true;
    TellCreationRefused(*this, fKeepInputOnShow);
    return false;
  };
  for (QWidget* e : {static_cast<QWidget*>(LabeledEditName), static_cast<QWidget*>(FrameVector1->LabeledEditX1),
                     static_cast<QWidget*>(FrameVector1->LabeledEditX2),
                     static_cast<QWidget*>(FrameVector1->LabeledEditX3)})
    AttachKeyPressHandler(e, [this](QObject* sender, std::uint16_t& key) {
      CreateFrame1->DefaultKeyPressHandler(sender, key);
    });
  LabeledEditName->setText(fDesign.DefaultName);
  {
    const QSignalBlocker block(StringGrid1);
    SetParameterGridTitles(StringGrid1);
  }
  ReFreshStandardLibrary();
  ReFreshAdditionalLibrary();
  UpdateName();
  AssignChangeEvents();
}

void TFParametricFunctions::showEvent(QShowEvent* event) {
  TGeometryForm::showEvent(event);
  // Spontaneous events come from the window system, for example when a minimized window is
  // restored; creation mode must not begin a second time then.
  if (event->spontaneous()) return;
  // Exceptions must not pass through Qt's event handling, so they are reported here.
  try {
    // Back after a refused Create: the creation mode only, the name keeps its number.
    if (fKeepInputOnShow)
      BeginCreationMode();
    else
      FormShow();
  } catch (...) {
    ReportCurrentException();
  }
}

// Freed while open, without a close.
TFParametricFunctions::~TFParametricFunctions() { ReleaseGeometryCandidates(fTempObjects); }

// Hands fTempObjects to the problem, and FormClose passes the same list again when the mode ends.
// Without a current problem neither call is made.
void TFParametricFunctions::BeginCreationMode() {
  if (TPhysicalProblem* problem = CurrentProblem())
    problem->BeginGeometryObjectsCreation(TGeomBasic::gbBase, fTempObjects);
}

void TFParametricFunctions::FormShow() {
  BeginCreationMode();
  UpdateName();
}

void TFParametricFunctions::FormClose(TCloseAction& action) {
  TGeometryForm::FormClose(action);
  if (TPhysicalProblem* problem = CurrentProblem()) problem->EndGeometryObjectsCreation(fTempObjects);
}

std::string TFParametricFunctions::Directory() const {
  return ApplicationManager().ExeSubDirectory(fDesign.Library.SubDirectory);
}

std::string TFParametricFunctions::StandardLibrary() const {
  return ApplicationManager().ExeSubDirectoryFile(fDesign.Library.SubDirectory, fDesign.Library.StandardLibrary);
}

std::string TFParametricFunctions::AdditionalLibrary() const {
  return ApplicationManager().ExeSubDirectoryFile(fDesign.Library.SubDirectory,
                                                  fDesign.Library.AdditionalLibrary);
}

void TFParametricFunctions::UpdateName() { RenumberNameEdit(LabeledEditName); }

// Previews run only while fChangeEvents is set, so code that fills several fields can hold them
// back.
void TFParametricFunctions::FormulaChanged() {
  if (fChangeEvents) TryCreate(false);
}

// Returns false without a current problem and otherwise what CallProblem reports. Previews ignore
// the result, so a half-typed formula brings no message from here; only the create frame's handler
// reacts to a refusal.
bool TFParametricFunctions::TryCreate(bool doCreate) {
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem) return false;
  TStringArray names, values;
  // With the box unchecked both lists stay empty, and nothing in the grid is read.
  if (VCCheckBox1->isChecked()) GetParameters(names, values);
  const bool done = CallProblem(*problem, doCreate, LabeledEditName->text().toStdString(), FrameVector1->SX(1),
                                FrameVector1->SX(2), FrameVector1->SX(3),
                                ComboBoxSys->currentText().toStdString(), names, values);
  // Renumbers the name for the next object. A preview must leave the name alone, or it could
  // change while the user is still typing a formula.
  if (doCreate && done) UpdateName();
  return done;
}

// Unchecking also discards the entered parameters: checking the box again starts with an empty
// grid.
void TFParametricFunctions::EnableParameters(bool enabled) {
  StringGrid1->setEnabled(enabled);
  if (!enabled) ClearParameters();
}

void TFParametricFunctions::ClearParameters() {
  // Resizing and emptying cells must not start a preview for each changed item.
  const QSignalBlocker block(StringGrid1);
  StringGrid1->SetRowCount(2);
  StringGrid1->SetCells(1, 1, "");
  StringGrid1->SetCells(2, 1, "");
}

// ClearParameters is called directly because setChecked(false) sends no signal when the box is
// already unchecked, so EnableParameters would not run.
void TFParametricFunctions::Initialize() {
  ClearParameters();
  VCCheckBox1->setChecked(false);
}

void TFParametricFunctions::GetParameters(TStringArray& names, TStringArray& values) const {
  GetGridColumnStrings(StringGrid1, 1, names);
  GetGridColumnStrings(StringGrid1, 2, values);
}

void TFParametricFunctions::SetParameters(const TStringArray& names, const TStringArray& values) {
  if (names.empty()) {
    // toggled fires only on a change, so the grid is disabled and cleared here in any case.
    VCCheckBox1->setChecked(false);
    StringGrid1->setEnabled(false);
    ClearParameters();
    return;
  }
  VCCheckBox1->setChecked(true);
  StringGrid1->setEnabled(true);
  // Blocked only after the box is set, and on the grid alone, so EnableParameters still runs while
  // the filling causes no previews.
  const QSignalBlocker block(StringGrid1);
  SetGridColumnStrings(names, 1, StringGrid1);
  SetGridColumnStrings(values, 2, StringGrid1);
  SetParameterGridTitles(StringGrid1);
}

// Reads the fields as TryCreate does, so the stored block holds what a preview would be made from,
// apart from the given name.
bool TFParametricFunctions::SaveToFile(const std::string& fileName, const std::string& name, bool resetFile) {
  TStringArray names, values;
  if (VCCheckBox1->isChecked()) GetParameters(names, values);
  return SaveParametricDefinition(fileName, fDesign.Library.BlockPrefix, name,
                                  ComboBoxSys->currentText().toStdString(), resetFile, FrameVector1->SX(1),
                                  FrameVector1->SX(2), FrameVector1->SX(3), names, values);
}

void TFParametricFunctions::ReFreshStandardLibrary() { Libraries->Refresh(false); }
void TFParametricFunctions::ReFreshAdditionalLibrary() { Libraries->Refresh(true); }

void TFParametricFunctions::Library1Click(QAction* sender) { Libraries->Load(false, sender); }
void TFParametricFunctions::AdditionalLibrary1Click(QAction* sender) { Libraries->Load(true, sender); }
void TFParametricFunctions::Delete1Click(QAction* sender) { Libraries->Delete(false, sender); }
void TFParametricFunctions::DeleteFromAdditionalLibrary1Click(QAction* sender) { Libraries->Delete(true, sender); }

void TFParametricFunctions::LoadDefinition(const std::string& fileName, const std::string& name) {
  std::string stored = name;
  TClass systemClass = nullptr;
  std::string f1, f2, f3;
  TStringArray paramNames, paramValues;
  if (!LoadParametricDefinition(fileName, fDesign.Library.BlockPrefix, stored, systemClass, f1, f2, f3, paramNames,
                                paramValues))
    return;
  FillDefinition(stored, systemClass, f1, f2, f3, paramNames, paramValues);
}

void TFParametricFunctions::FillDefinition(const std::string& name, TClass systemClass, const std::string& f1,
                                           const std::string& f2, const std::string& f3,
                                           const TStringArray& names, const TStringArray& values) {
  if (!systemClass) return;  // an "LCS" that names no registered system: nothing changes
  // The combo box lists systems by type name, so the class is looked up by its name. Both tests
  // come before the first change, so a refused definition leaves the dialog as it was.
  const int system = ComboBoxSys->findText(QString::fromStdString(SystemClassTypeName(systemClass)));
  if (system < 0) return;
  // Holds back the previews that each field set below would start; TryCreate(false) then makes a
  // single one from the complete definition.
  DisassignChangeEvents();
  LabeledEditName->setText(QString::fromStdString(name));
  ComboBoxSys->setCurrentIndex(system);
  FrameVector1->SetSX(1, f1);
  FrameVector1->SetSX(2, f2);
  FrameVector1->SetSX(3, f3);
  SetParameters(names, values);
  TryCreate(false);
  // Runs after the preview, which therefore still uses the stored name.
  UpdateName();
  AssignChangeEvents();
}

// Takes the same path as a library entry once a definition is selected; a cancelled file dialog or
// a failed read changes nothing.
void TFParametricFunctions::ReadAsTextClick() {
  std::string fileName;
  if (!Prompts().OpenFileName(TFileDialogRequest{}, fileName)) return;
  std::string name;
  TClass systemClass = nullptr;
  std::string f1, f2, f3;
  TStringArray names, values;
  if (SelectAndLoadParametricDefinition(fileName, fDesign.Library.BlockPrefix, name, systemClass, f1, f2, f3,
                                        names, values))
    FillDefinition(name, systemClass, f1, f2, f3, names, values);
}

// Acts only on keys released in the grid. The event is passed on to the base class in every case,
// also after an exception, so nothing is swallowed here.
bool TFParametricFunctions::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StringGrid1 && event->type() == QEvent::KeyRelease) {
    try {
      auto* keyEvent = static_cast<QKeyEvent*>(event);
      Word key = WindowsKeyCode(keyEvent->key());
      HandleGridRowKeys(StringGrid1, [this] { SetParameterGridTitles(StringGrid1); }, key, keyEvent->modifiers());
      if (IsEditKey(key)) TryCreate(false);
    } catch (...) {
      ReportCurrentException();
    }
  }
  return TGeometryForm::eventFilter(watched, event);
}

TFCurve::TFCurve(TFormOwner owner) : TFParametricFunctions(CurveDialogDesign, owner) {}

// Both calls receive the same arguments in the same order, so what was previewed and what is
// created come from the same input.
bool TFCurve::CallProblem(TPhysicalProblem& problem, bool doCreate, const std::string& name, const std::string& f1,
                          const std::string& f2, const std::string& f3, const std::string& system,
                          const TStringArray& names, const TStringArray& values) {
  return doCreate ? problem.CreateParametric3DCurve(name, f1, f2, f3, system, names, values)
                  : problem.TryCreateParametric3DCurve(name, f1, f2, f3, system, names, values);
}

}  // namespace veltra
