/*
 * Carries what the geometry dialogs share: finding the current problem, building captioned
 * controls and running creation mode from show to close. FormShow starts the mode with
 * fTempObjects, UpdateGeometryCreation refreshes it and FormClose ends it with the same array. A
 * Create goes from the button frame through CreateOrTell to the derived CreateObject, and a false
 * result goes on to TellCreationRefused. That function raises fKeepInputOnShow around the new
 * show, and showEvent reads the flag to leave the input alone.
 */
#include "UnitGraphObject.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include "BVP.Manager.h"
#include "ClassUtils.h"
#include "CoordinateSystems.Registry.h"
#include "Geometry.Selection.h"
#include "Geometry.Utils.UI.h"
#include "GridRoutines.h"
#include "UnitFrameGetObject.h"
#include "TextUtils.h"
#include "UnitFVeltra.h"
#include "UnitFrameCreate.h"
#include "Veltra.Prompts.h"

namespace veltra {

namespace {
// The static is built on the first call, so a source can be installed at any time, even while
// other static objects are still being set up.
TCurrentProblemSource& ProblemSource() {
  static TCurrentProblemSource source;
  return source;
}
}  // namespace

TCurrentProblemSource SetCurrentProblemSource(TCurrentProblemSource source) {
  // A moved-from std::function has an unspecified content, so the assignment must follow at once,
  // before CurrentProblem tests the source again.
  TCurrentProblemSource previous = std::move(ProblemSource());
  ProblemSource() = std::move(source);
  return previous;
}

TPhysicalProblem* CurrentProblem() {
  // An installed source has the last word: when it returns null there is no problem, and the
  // manager is not asked instead.
  if (ProblemSource()) return ProblemSource()();
  TProblemManager* manager = ProblemManager();
  return manager ? manager->Problem() : nullptr;
}

void SetGeometryToolFormStyle(TForm* form) {
  // Qt hides a window whose flags are changed, so the style has to be set before the window is
  // shown.
  form->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  QFont font("MS Sans Serif");
  font.setPixelSize(11);
  font.setBold(true);
  form->setFont(font);
  SetWidgetColor(form, GeometryFormColor);
  PlaceToolForm(form);
}

QLineEdit* AddLabeledEdit(const char* name, const char* caption, const char* text, QWidget* parent,
                          QVBoxLayout* layout) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString(name) + "Label");
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  label->setBuddy(edit);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(edit, 1);
  layout->addLayout(row);
  return edit;
}

void FillSystemTypeList(QComboBox* list) {
  TStringArray names;
  GetSystemTypeNames(names);
  FillStrings(names, true, list);
  // If the default type is not among the names, findText gives -1 and the list is left with
  // nothing selected.
  list->setCurrentIndex(list->findText(QString::fromStdString(SystemClassTypeName(DefaultSystemClass()))));
}

void RenumberNameEdit(QLineEdit* edit) {
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem) return;
  std::string name = edit->text().toStdString();
  // With a largest ID of 7 the number passed is 8, which no existing geometry object has as its
  // ID.
  RenumberName(problem->MaxGeomID() + 1, name);
  edit->setText(QString::fromStdString(name));
}

std::string PickedName(TObject* object) { return object ? GetObjectName(object) : std::string(); }

void TellCreationRefused(QWidget& dialog, bool& keepInputOnShow) {
  // A dialog that is still visible needs no new show and keeps its running creation mode. A hidden
  // one is shown before the box opens, so the user reads the reason with the input already back.
  if (!dialog.isVisible()) {
    keepInputOnShow = true;
    dialog.show();  // the show handlers run before it returns
    keepInputOnShow = false;
  }
  TPhysicalProblem* problem = CurrentProblem();
  if (problem && !problem->CreationRefusal().empty()) Prompts().ShowError(problem->CreationRefusal());
}

// The kind is captured by value, so the returned function may outlive this call. For a kind
// outside the four cases it returns false without starting a pick, and the after method is dropped
// uncalled.
std::function<bool(TAfterPickMethod)> GeometryPickOf(TGeomBasic kind) {
  return [kind](TAfterPickMethod after) {
    switch (kind) {
      case TGeomBasic::gbPoint: return GeometrySelection().PickPoint(std::move(after));
      case TGeomBasic::gbLine: return GeometrySelection().PickLine(std::move(after));
      case TGeomBasic::gbSurface: return GeometrySelection().PickSurface(std::move(after));
      case TGeomBasic::gbSolid: return GeometrySelection().PickSolid(std::move(after));
      default: return false;
    }
  };
}

TFGeom::TFGeom(TFormOwner owner) : TGeometryForm(owner) {
  ClientArea = new QWidget(this);
  ClientArea->setObjectName("ClientArea");
  ClientLayout = new QVBoxLayout(ClientArea);
  ClientLayout->setContentsMargins(6, 6, 6, 0);
  CreateFrame1 = new TCreateFrame(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The stretch of 1 gives spare height to the client area, so the button frame stays at the
  // bottom.
  layout->addWidget(ClientArea, 1);
  layout->addWidget(CreateFrame1);
}

void ReleaseGeometryCandidates(const TGeomObjectArray& candidates) {
  // Compares addresses, not contents: if another dialog has since handed over its own array, that
  // selection must go on undisturbed. The pick is cancelled while the array is still set, and only
  // then is the pointer cleared.
  if (GeometrySelection().Objects() != &candidates) return;
  GeometrySelection().CancelSelection();
  GeometrySelection().SetObjects(nullptr);
}

// A dialog freed while still in creation mode.
TFGeom::~TFGeom() { ReleaseGeometryCandidates(fTempObjects); }

// SetDoubleBuffered is pure virtual in this class, so this must run after the whole dialog is
// constructed and not from the TFGeom constructor.
void TFGeom::FormCreate() {
  SetGeometryToolFormStyle(this);
  CreateFrame1->OnCreateObject = [this](TObject*& value) { return CreateOrTell(value); };
  CreateFrame1->OnStoreObject = [this](TObject* value) { return StoreObject(value); };
  SetDoubleBuffered(true);
}

void TFGeom::showEvent(QShowEvent* event) {
  TGeometryForm::showEvent(event);
  if (event->spontaneous()) return;  // a window restored by the system is no new show
  // The qualified TFGeom::FormShow bypasses virtual dispatch, so a derived FormShow that resets
  // fields is skipped. Exceptions are caught here because none may pass out of an event handler
  // into Qt.
  try {
    // Back after a refused Create: the creation mode only, the input stays as it was.
    if (fKeepInputOnShow)
      TFGeom::FormShow();
    else
      FormShow();
  } catch (...) {
    ReportCurrentException();
  }
}

bool TFGeom::CreateOrTell(TObject*& value) {
  if (CreateObject(value)) return true;
  TellCreationRefused(*this, fKeepInputOnShow);
  return false;
}

void TFGeom::FormShow() {
  if (TPhysicalProblem* problem = CurrentProblem())
    problem->BeginGeometryObjectsCreation(SlaveGeomBasic(), fTempObjects);
}

void TFGeom::FormClose(TCloseAction& action) {
  TGeometryForm::FormClose(action);
  if (TPhysicalProblem* problem = CurrentProblem()) problem->EndGeometryObjectsCreation(fTempObjects);
}

void TFGeom::UpdateGeometryCreation() {
  if (TPhysicalProblem* problem = CurrentProblem())
    problem->UpdateGeometryObjectsCreation(SlaveGeomBasic(), fTempObjects);
}

void TFGeom::BindCreateKeys(QWidget* edit) {
  AttachKeyPressHandler(edit, [this](QObject* sender, std::uint16_t& key) {
    CreateFrame1->DefaultKeyPressHandler(sender, key);
  });
}

// Each return of false leaves value untouched, so dismissing the list keeps the caller's earlier
// choice, although candidates may have been refilled. The running screen pick is cancelled only
// after at least one candidate was found; with none it goes on.
bool TFGeom::ChooseFromList(TGeomBasic collected, TGeomBasic offered, const std::string& caption,
                            TGeomObjectArray& candidates, TObject*& value) {
  TPhysicalProblem* problem = CurrentProblem();
  if (!problem) return false;
  TVisualizeProcedure visualize;
  if (problem->GetGeometryObjects(collected, candidates, visualize) == 0) return false;
  problem->CancelGeometrySelection();
  TObject* chosen = nullptr;
  if (!SelectGeomObject(GetGeomBasicClass(offered), caption, candidates, chosen) || !chosen) return false;
  value = chosen;
  return true;
}

TFrameGetObject* TFGeom::AddPicker(const char* name, const char* caption) {
  auto* frame = new TFrameGetObject(ClientArea, name, caption);
  ClientLayout->addWidget(frame);
  return frame;
}

QComboBox* TFGeom::AddSystemList(QLabel*& label) {
  label = new QLabel("LCS Type", ClientArea);
  label->setObjectName("LabelSystem");
  auto* list = new QComboBox(ClientArea);
  list->setObjectName("ComboBoxSystem");
  ClientLayout->addWidget(label);
  ClientLayout->addWidget(list);
  return list;
}

QLineEdit* TFGeom::AddNameEdit(const char* word) {
  QLineEdit* edit = AddLabeledEdit("LabeledEditName", "Name =", word, ClientArea, ClientLayout);
  return edit;
}

// textChanged also fires when code sets a different text, not only on typing. The result of
// TryCreateObject is dropped, since a half-typed formula is normal here. Passing this as the
// context ends the connection together with the dialog.
void TFGeom::PreviewOnChange(QLineEdit* edit) {
  connect(edit, &QLineEdit::textChanged, this, Guarded([this] { TryCreateObject(); }));
}

}  // namespace veltra
