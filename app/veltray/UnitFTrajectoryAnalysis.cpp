/*
 * Runs analyses and state changes on the trajectory results that the user picks by name. Each show
 * refills the list from the current problem, and each button looks the problem up again before
 * working on it. Duplicate analysis is handed to the fAnalyse callback, which can read the choices
 * through GetAnalyseData; the other operations call the problem directly and report their outcome.
 * The window owns the coordinate system used for the geometry analysis and replaces it when the
 * editor returns another one.
 */
#include "UnitFTrajectoryAnalysis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "CoordinateSystems.h"
#include "Results.h"
#include "UnitFLCSEditor.h"
#include "UnitFMessage.h"
#include "UnitFTextEditor.h"
#include "Veltra.Prompts.h"
#include "Veltray.ProblemLink.h"
#include "Viziv.Problem.h"

namespace veltra {

namespace {

constexpr const char* AnalysisCaption = "Trajectory Analysis";
constexpr const char* GeometryCaption = "Trajectory Geometry Analysis";

// The coordinate-system editor. It may hand back a new system of another class; when the user
// then fails to confirm good values, that new object reaches nobody and is freed here.
TBaseSystem* EditWithLCSEditor(TBaseSystem* system, const std::string& caption) {
  // The form has no owner, so the smart pointer destroys it on return. The edited object is
  // fetched before that.
  std::unique_ptr<TFLCSEditor> editor(CreateForm<TFLCSEditor>(TFormOwner::None()));
  const bool ok = editor->Execute(system, caption);
  TObject* edited = editor->NewObject();
  if (!ok) {
    // The system passed in still belongs to the caller and must survive a cancelled edit; only a
    // different object is freed.
    if (edited != system) Free(edited);
    return nullptr;
  }
  return dynamic_cast<TBaseSystem*>(edited);
}

// Holds the editor in use for the whole program. It starts as the dialog above and can be
// exchanged through SetAnalysisSystemEditor.
TAnalysisSystemEditor& SystemEditor() {
  static TAnalysisSystemEditor editor = EditWithLCSEditor;
  return editor;
}

QLabel* NewLabel(const char* text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// The index counts from 0. Callers pass enumerators such as psDetected, so the names must be
// listed in the order of the enumeration or the wrong default appears.
QComboBox* NewList(const char* name, const TStringArray& items, int index, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  // The user can only pick from the list, so the text read back later is one of its items.
  box->setEditable(false);
  for (const std::string& item : items) box->addItem(QString::fromStdString(item));
  box->setCurrentIndex(index);
  return box;
}

QCheckBox* NewCheckBox(const char* caption, const char* name, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setLayoutDirection(Qt::RightToLeft);
  box->setChecked(true);
  return box;
}

// Choices travel to the problem as names and not as indices.
std::string Text(const QComboBox* box) { return box->currentText().toStdString(); }

}  // namespace

// The text in what has to end in a blank, since the verdict is joined on directly: "Deleting
// Trajectory by State " becomes "Deleting Trajectory by State failed".
std::string Outcome(const std::string& what, bool ok) { return what + (ok ? "succeeded" : "failed"); }

TFTrajectoryAnalysis::TFTrajectoryAnalysis(TFormOwner owner) : TFResult(owner) {
  setObjectName("FTrajectoryAnalysis");
  setWindowTitle(AnalysisCaption);
  setMinimumSize(400, 650);
  // Wide enough for the check boxes' filler captions in the program's font.
  resize(540, 650);

  const TStringArray& states = ParticleStateNames();
  LabelResults = NewLabel("Results :", "LabelResults", this);
  ListBoxResults = new QListWidget(this);
  ListBoxResults->setObjectName("ListBoxResults");
  // Several results can be selected at once, and the operations receive all of their names.
  ListBoxResults->setSelectionMode(QAbstractItemView::ExtendedSelection);

  LabelDuplicated = NewLabel("Duplicated Trajectory Analysis", "LabelDuplicated", this);
  LabelAnalyseState = NewLabel("Analyse Trajectories with State =", "LabelAnalyseState", this);
  ComboBoxAnalyseState = NewList("ComboBoxAnalyseState", states, psDetected, this);
  CheckBoxWeakComparison =
      NewCheckBox("Weak trajectory comparison________________________", "CheckBoxWeakComparison", this);
  CheckBoxMarkDuplicated =
      NewCheckBox("Mark duplicated trajectories as _________________________", "CheckBoxMarkDuplicated", this);
  ComboBoxMarkDuplicated = NewList("ComboBoxMarkDuplicated", states, psBad, this);
  ButtonDuplicated = CreatePlainButton("Analyse Duplicated", "ButtonDuplicated", this);

  LabelStateManagement = NewLabel("Trajectory Management", "LabelStateManagement", this);
  LabelMark = NewLabel("Particle State =", "LabelMark", this);
  ComboBoxMark = NewList("ComboBoxMark", states, psNotRun, this);
  CheckBoxMark = NewCheckBox("Include state in result trajectories_________________________", "CheckBoxMark", this);
  ButtonManageState = CreatePlainButton("Manage State", "ButtonManageState", this);
  ButtonDelete = CreatePlainButton("Delete by State", "ButtonDelete", this);

  LabelTrajectoryGeometry = NewLabel(GeometryCaption, "LabelTrajectoryGeometry", this);
  LabelGeometryState = NewLabel("Analyse Nodes with State", "LabelGeometryState", this);
  ComboBoxGeometryState = NewList("ComboBoxGeometryState", states, psInteracted, this);
  LabelSystem = NewLabel("Analysis Coordinate System", "LabelSystem", this);
  ButtonSystem = CreatePlainButton("(...)", "ButtonSystem", this);
  LabelGeometryType = NewLabel("Geometry Analysis Type", "LabelGeometryType", this);
  ComboBoxGeometryType = NewList("ComboBoxGeometryType", NodeAnalysisNames(), naDistance, this);
  ButtonGeometry = CreatePlainButton("Analyse Geometry", "ButtonGeometry", this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelResults);
  // The stretch factor gives the list the height that is left when the window grows.
  layout->addWidget(ListBoxResults, 1);
  // One section: a bevel, its title, then rows of label and control.
  auto section = [&](QLabel* title, std::initializer_list<std::pair<QWidget*, QWidget*>> rows) {
    layout->addWidget(CreateBevel(this));
    layout->addWidget(title);
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& [left, right] : rows) {
      if (left) grid->addWidget(left, row, 0);
      // A row without a left part puts its control in column 0 across both columns, as for the
      // "Analyse Duplicated" button. A full row, such as "Particle State =" with its list, uses
      // columns 0 and 1.
      if (right) grid->addWidget(right, row, left ? 1 : 0, 1, left ? 1 : 2);
      ++row;
    }
    layout->addLayout(grid);
  };
  section(LabelDuplicated, {{LabelAnalyseState, ComboBoxAnalyseState},
                            {nullptr, CheckBoxWeakComparison},
                            {CheckBoxMarkDuplicated, ComboBoxMarkDuplicated},
                            {nullptr, ButtonDuplicated}});
  section(LabelStateManagement,
          {{LabelMark, ComboBoxMark}, {nullptr, CheckBoxMark}, {ButtonManageState, ButtonDelete}});
  section(LabelTrajectoryGeometry, {{LabelGeometryState, ComboBoxGeometryState},
                                    {LabelSystem, ButtonSystem},
                                    {LabelGeometryType, ComboBoxGeometryType},
                                    {nullptr, ButtonGeometry}});

  connect(ButtonDuplicated, &QPushButton::clicked, this, Guarded([this] { ButtonDuplicatedClick(); }));
  connect(ButtonManageState, &QPushButton::clicked, this, Guarded([this] { ButtonManageStateClick(); }));
  connect(ButtonDelete, &QPushButton::clicked, this, Guarded([this] { ButtonDeleteClick(); }));
  connect(ButtonGeometry, &QPushButton::clicked, this, Guarded([this] { ButtonGeometryClick(); }));
  connect(ButtonSystem, &QPushButton::clicked, this, Guarded([this] { ButtonSystemClick(); }));
}

TFTrajectoryAnalysis::~TFTrajectoryAnalysis() {
  // The analysis system belongs to the window, whether it was made in FormCreate or came from the
  // editor.
  Free(fLCS);
  fResults.clear();
}

void TFTrajectoryAnalysis::FormCreate() {
  TFResult::FormCreate();
  // Created only when there is none, so a repeated call keeps the system that the user has set.
  if (!fLCS) fLCS = NewObject<TCartesianSystem>();
  SetSystemCaption();
}

void TFTrajectoryAnalysis::showEvent(QShowEvent* event) {
  TFResult::showEvent(event);
  try {
    RefreshResults();
  } catch (...) {
    // Exceptions must not pass through Qt's event handling, so a failed refresh is reported here
    // and the window still opens.
    ReportCurrentException();
  }
}

// Both the list and fResults are emptied first, so with no problem loaded nothing of an earlier
// one remains. The selection is lost with each refresh.
void TFTrajectoryAnalysis::RefreshResults() {
  ListBoxResults->clear();
  fResults.clear();
  if (TPhysicalProblem* problem = ProblemManagerLink().Problem()) problem->GetResults(fResults);
  // Results that share a name appear as one entry, so selecting it means all results of that name.
  for (const std::string& name : DistinctResultNames(fResults)) ListBoxResults->addItem(QString::fromStdString(name));
  ListBoxResults->clearSelection();
}

// The names come in list order, not in the order of clicking; with nothing selected the array is
// empty.
TStringArray TFTrajectoryAnalysis::GetSelected() const {
  TStringArray names;
  for (int i = 0; i < ListBoxResults->count(); ++i)
    if (ListBoxResults->item(i)->isSelected()) names.push_back(ListBoxResults->item(i)->text().toStdString());
  return names;
}

// Gathers the settings of the duplicate section. MarkState is filled in even when Mark is false,
// so the receiver has to look at Mark first.
TAnalyseTrajectoryData TFTrajectoryAnalysis::GetAnalyseData() const {
  TAnalyseTrajectoryData data;
  data.ResultNames = GetSelected();
  data.WeakComparison = CheckBoxWeakComparison->isChecked();
  data.Mark = CheckBoxMarkDuplicated->isChecked();
  data.AnalyseState = Text(ComboBoxAnalyseState);
  data.MarkState = Text(ComboBoxMarkDuplicated);
  return data;
}

void TFTrajectoryAnalysis::DoAnalyse() {
  // The callback gets the window itself and can ask it for the data. Without a callback the click
  // has no effect.
  if (fAnalyse) fAnalyse(this);
}

// The problem may have been exchanged or closed while the window stood open, so no pointer to it
// is kept between clicks. If there is none, or it is of another kind, the window closes and
// callers must stop on the null result.
TGammaProblem* TFTrajectoryAnalysis::ProblemOrClose() {
  auto* problem = dynamic_cast<TGammaProblem*>(ProblemManagerLink().Problem());
  if (!problem) close();
  return problem;
}

void TFTrajectoryAnalysis::ButtonDuplicatedClick() {
  // Only the existence of the problem matters here. An empty selection is not stopped, unlike in
  // the other operations, so the callback can receive an empty ResultNames.
  if (!ProblemOrClose()) return;
  DoAnalyse();
}

void TFTrajectoryAnalysis::ButtonManageStateClick() {
  RunStateOperation("Changing Trajectory State ", &TGammaProblem::IncludeParticleStateInTrajectories);
}

void TFTrajectoryAnalysis::ButtonDeleteClick() {
  RunStateOperation("Deleting Trajectory by State ", &TGammaProblem::DeleteTrajectories);
}

// Common path of changing and deleting by state; the two differ only in the member function called
// and the message. Both use the same state list and the same check box.
void TFTrajectoryAnalysis::RunStateOperation(const std::string& what, TStateOperation operation) {
  TGammaProblem* problem = ProblemOrClose();
  if (!problem) return;
  const TStringArray names = GetSelected();
  // With nothing selected the click ends without a message.
  if (names.empty()) return;
  const bool ok = (problem->*operation)(names, Text(ComboBoxMark), CheckBoxMark->isChecked());
  ShowMessageWindow(AnalysisCaption, Outcome(what, ok), ok);
  // Runs after a failure as well as after success.
  UpdateVisualState();
}

void TFTrajectoryAnalysis::ButtonGeometryClick() {
  TGammaProblem* problem = ProblemOrClose();
  if (!problem) return;
  const TStringArray names = GetSelected();
  if (names.empty()) return;
  TStringArray report;
  // The report is filled by the call, while fLCS is only lent and stays with the window.
  const bool ok = problem->AnalyseTrajectoryGeometry(names, Text(ComboBoxGeometryState),
                                                     Text(ComboBoxGeometryType), fLCS, report);
  ShowMessageWindow(GeometryCaption, Outcome("Analysing Trajectory Geometry ", ok), ok);
  // The outcome message comes first, and the report follows only on success.
  if (ok) ShowTextLinesWindow(GeometryCaption, report);
}

void TFTrajectoryAnalysis::ButtonSystemClick() {
  if (const TAnalysisSystemEditor& editor = SystemEditor(); editor && fLCS) {
    TBaseSystem* edited = editor(fLCS, "Analysis System");
    // The editor has three answers: null for a cancelled or failed edit, the same pointer for a
    // system changed in place, and another pointer for a replacement. Only in the last case is the
    // old system freed and the new one taken over; freeing it in the second would destroy the
    // system still in use.
    if (edited && edited != fLCS) {
      Free(fLCS);
      fLCS = edited;
    }
  }
  // Needed after an edit in place too. The caption shows the type name, which changes when the
  // system is replaced by one of another class.
  SetSystemCaption();
}

void TFTrajectoryAnalysis::SetSystemCaption() {
  if (fLCS) ButtonSystem->setText(QString::fromStdString(fLCS->TypeName() + " (...)"));
}

// Exchanges the editor for all windows of this class, since they share one. The former editor is
// returned so that the caller can put it back later; an empty one makes the system button do
// nothing but renew its caption.
TAnalysisSystemEditor TFTrajectoryAnalysis::SetAnalysisSystemEditor(TAnalysisSystemEditor editor) {
  TAnalysisSystemEditor previous = std::move(SystemEditor());
  SystemEditor() = std::move(editor);
  return previous;
}

}  // namespace veltra
