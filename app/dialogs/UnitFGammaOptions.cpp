/*
 * Edits the options of the current problem on three tabs: its name and description, the solver
 * settings and what is plotted. The choice lists are filled once at form creation, and each show
 * copies the problem's values into the controls. On applying, the typed fields are read and
 * checked first by ReadTyped, and only then are the values written back through the problem's
 * setters. The working space is the exception: its button opens an inspector that changes the
 * problem directly. List positions stand for enum values, bits or table entries, so the order of
 * the lists matters.
 */
#include "UnitFGammaOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <string>

#include "BVP.Problem.h"
#include "Conversions.h"
#include "Geometry.Elemented.h"
#include "NumberParsing.h"
#include "Reflection.h"
#include "RunTimeErrors.h"
#include "UnitFrameApply.h"
#include "UnitFrameNameAndDescription.h"
#include "UnitInspector.h"
#include "Veltra.Prompts.h"
#include "Viziv.Manager.h"
#include "Viziv.Problem.h"

namespace veltra {
namespace {

QCheckBox* CheckBox(QWidget* parent, const char* caption, const char* name) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  // The caption stands left of the box.
  box->setLayoutDirection(Qt::RightToLeft);
  return box;
}

// Returns the widget it was given, so a control can be created, named and stored in one
// expression.
template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// A control with its label on the left; the label is named after the control + "Label".
template <class W>
W* AddLabeled(QFormLayout* form, QWidget* parent, const char* caption, W* control, const char* name) {
  control->setObjectName(name);
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString(name) + "Label");
  // The buddy link lets a shortcut in the label's caption move the focus to the control.
  label->setBuddy(control);
  form->addRow(label, control);
  return control;
}

// The row of a caption is also its bit number in the problem's set of primitives, both when
// loading and when applying. Reordering the captions would therefore change which primitive a tick
// stands for.
const char* const PrimitiveCaptions[5] = {"All", "Points", "Lines", "Surfaces", "Solids"};

}  // namespace

// Finds the row of a thread count in the threads list, which is filled from the same table. A
// count that is not in the table gives -1, which a combo box shows as no selection.
int ThreadListIndex(std::int32_t count) {
  const auto* found = std::find(ThreadListCounts.begin(), ThreadListCounts.end(), count);
  return found == ThreadListCounts.end() ? -1 : int(found - ThreadListCounts.begin());
}

TFGammaOptions::TFGammaOptions(TFormOwner owner) : TFVeltra(owner) {
  setObjectName("FGammaOptions");
  setWindowTitle("Problem Options");
  setMinimumSize(400, 566);
  resize(400, 566);

  QWidget* client = LayOutEditorForm(this, FrameApply1);
  PageControlOptions = Named(new QTabWidget(client), "PageControlOptions");
  auto* clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  clientLayout->addWidget(PageControlOptions);

  // "Descriptions"
  auto* pageDescriptions = Named(new QWidget, "TabSheetDescriptions");
  FrameDescriptionProblem = new TFrameNameAndDescription(pageDescriptions);
  FrameDescriptionProblem->setObjectName("FrameDescriptionProblem");
  FrameDescriptionProblem->GroupBoxData->setTitle("Problem Description");
  FrameDescriptionProblem->LabeledEditNameLabel->setText("Name (without spaces) =");
  FrameDescriptionProblem->LabelDescription->setText("Description = ");
  (new QVBoxLayout(pageDescriptions))->addWidget(FrameDescriptionProblem);
  PageControlOptions->addTab(pageDescriptions, "Descriptions");

  // "Solution"
  auto* pageSolution = Named(new QWidget, "TabSheetSolution");
  auto* solutionLayout = new QVBoxLayout(pageSolution);
  auto* presolver = Named(new QGroupBox("Presolver options", pageSolution), "GroupBoxPresolver");
  auto* presolverLayout = new QVBoxLayout(presolver);
  CheckBoxUpdateBoundary = CheckBox(presolver, "Automatically update boundary", "CheckBoxUpdateBoundary");
  CheckBoxUpdateMeasuring = CheckBox(presolver, "Automatically update measuring", "CheckBoxUpdateMeasuring");
  presolverLayout->addWidget(CheckBoxUpdateBoundary);
  presolverLayout->addWidget(CheckBoxUpdateMeasuring);

  auto* solver = Named(new QGroupBox("Solver options", pageSolution), "GroupBoxSolver");
  auto* solverLayout = new QFormLayout(solver);
  LabeledEditTotalGamma =
      AddLabeled(solverLayout, solver, "Total Viziv Count___________", new QLineEdit(solver), "LabeledEditTotalGamma");
  LabeledEditStepGamma =
      AddLabeled(solverLayout, solver, "Step Viziv Count___________", new QLineEdit(solver), "LabeledEditStepGamma");
  ComboBoxPointInsideMethod = AddLabeled(solverLayout, solver, "Point Inside Method =", new QComboBox(solver),
                                         "ComboBoxPointInsideMethod");
  LabeledEditDistance =
      AddLabeled(solverLayout, solver, "Space Step Distance_________", new QLineEdit(solver), "LabeledEditDistance");
  ComboBoxThreads = AddLabeled(solverLayout, solver, "Parallel Threads =", new QComboBox(solver), "ComboBoxThreads");
  CheckBoxRandomizing = CheckBox(solver, "Randomizing mode", "CheckBoxRandomizing");
  CheckBoxGammaLogging = CheckBox(solver, "Viziv tracing log", "CheckBoxGammaLogging");
  solverLayout->addRow(CheckBoxRandomizing);
  solverLayout->addRow(CheckBoxGammaLogging);
  // The box is hidden and disabled, yet it is still loaded in FormShow and written back on apply.
  // The problem's logging setting thus passes through the dialog unchanged.
  CheckBoxGammaLogging->setVisible(false);
  CheckBoxGammaLogging->setEnabled(false);

  auto* postsolver = Named(new QGroupBox("Postsolver options", pageSolution), "GroupBoxPostsolver");
  auto* postsolverLayout = new QFormLayout(postsolver);
  ComboBoxTrajectories = AddLabeled(postsolverLayout, postsolver, "Result Trajectories =", new QComboBox(postsolver),
                                    "ComboBoxTrajectories");
  CheckBoxAnalyseDuplicated = CheckBox(postsolver, "Analyse Duplicated Trajectories", "CheckBoxAnalyseDuplicated");
  CheckBoxResultStep = CheckBox(postsolver, "Result for Each Step", "CheckBoxResultStep");
  CheckBoxPostStep = CheckBox(postsolver, "Postsolve each step", "CheckBoxPostStep");
  for (QCheckBox* box : {CheckBoxAnalyseDuplicated, CheckBoxResultStep, CheckBoxPostStep}) postsolverLayout->addRow(box);

  solutionLayout->addWidget(presolver);
  solutionLayout->addWidget(solver);
  solutionLayout->addWidget(postsolver);
  solutionLayout->addStretch(1);
  PageControlOptions->addTab(pageSolution, "Solution");

  // "Graphics"
  auto* pageGraphics = Named(new QWidget, "TabSheetGraphics");
  auto* graphicsLayout = new QVBoxLayout(pageGraphics);
  auto* plotObjects = Named(new QGroupBox("Plot Objects", pageGraphics), "GroupBoxPlotObjects");
  auto* plotLayout = new QVBoxLayout(plotObjects);
  CheckBoxGeometry = CheckBox(plotObjects, "Geometry model ______________________________", "CheckBoxGeometry");
  CheckBoxBoundary = CheckBox(plotObjects, "Boundary model ______________________________", "CheckBoxBoundary");
  CheckBoxMeasuring = CheckBox(plotObjects, "Measuring model ____________________________", "CheckBoxMeasuring");
  CheckBoxSystem = CheckBox(plotObjects, "Global System _______________________________", "CheckBoxSystem");
  CheckBoxWorkingSpace = CheckBox(plotObjects, "Working Space _______________________________", "CheckBoxWorkingSpace");
  CheckBoxResultModel = CheckBox(plotObjects, "Result Model _______________________________", "CheckBoxResultModel");
  for (QCheckBox* box : {CheckBoxGeometry, CheckBoxBoundary, CheckBoxMeasuring, CheckBoxSystem, CheckBoxWorkingSpace,
                         CheckBoxResultModel})
    plotLayout->addWidget(box);
  SpeedButtonWS = Named(new QToolButton(pageGraphics), "SpeedButtonWS");
  SpeedButtonWS->setText("Edit Working Space");
  auto* primitives = Named(new QGroupBox("Geometry Model Primitives", pageGraphics), "GroupBoxPrimitives");
  CheckListBoxPrimitives = Named(new QListWidget(primitives), "CheckListBoxPrimitives");
  (new QVBoxLayout(primitives))->addWidget(CheckListBoxPrimitives);
  graphicsLayout->addWidget(plotObjects);
  graphicsLayout->addWidget(SpeedButtonWS);
  graphicsLayout->addWidget(primitives, 1);
  PageControlOptions->addTab(pageGraphics, "Graphics");

  connect(SpeedButtonWS, &QToolButton::clicked, this, Guarded([this] { SpeedButtonWSClick(); }));
  // The check uses ReadTyped only for its exceptions and drops the values; applying reads the
  // fields again.
  FrameApply1->AssignCheck([this](QWidget*) { ReadTyped(); });
  FrameApply1->AssignApply([this](QWidget*) { FrameApply1ButtonApplyClick(); });
}

// Fills the lists whose content doesn't depend on a problem. Each is cleared first, so a second
// call would not double the entries.
void TFGammaOptions::FormCreate() {
  TFVeltra::FormCreate();
  CheckListBoxPrimitives->clear();
  for (const char* caption : PrimitiveCaptions) {
    auto* item = new QListWidgetItem(caption, CheckListBoxPrimitives);
    // The check state set below shows a box that the user can click only with this flag added to
    // the item.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  ComboBoxPointInsideMethod->clear();
  // The captions must come in the order of the enum, because the row is cast to
  // TPointInsideAlgorithm on apply and the enum to a row on show. The trajectories list below
  // depends on its own enum in the same way.
  for (const std::string& caption : PointInsideAlgorithmCaptions())
    ComboBoxPointInsideMethod->addItem(QString::fromStdString(caption));
  ComboBoxTrajectories->clear();
  for (const std::string& caption : ResultTrajectoriesCaptions())
    ComboBoxTrajectories->addItem(QString::fromStdString(caption));
  ComboBoxThreads->clear();
  // Rows follow ThreadListCounts one to one, so a row can index the table directly on apply.
  for (std::int32_t count : ThreadListCounts) ComboBoxThreads->addItem(QString::fromStdString(ParallelThreadsToStr(count)));
}

// Gives null when there is no manager or the manager has no problem. The methods here ask again
// each time instead of keeping the pointer, and check it before use.
TGammaProblem* TFGammaOptions::Problem() {
  TGammaProblemManager* manager = GammaProblemManager();
  return manager ? manager->Problem() : nullptr;
}

// Asks the problem's solver class whether it can run in parallel. The answer stays false when no
// solver class is set or when the class is not a TPhysicalSolver.
bool TFGammaOptions::SolverSupportsParallel(const TGammaProblem& problem) {
  bool parallel = false;
  if (TClass solver = problem.SolverClass()) {
    // A class function: a bare instance answers it.
    TObject* bare = solver->NewBare();
    if (auto* s = AsClass<TPhysicalSolver>(bare)) parallel = s->SupportParallel();
    // The instance was made only for this question and belongs to this method, so it is freed
    // here.
    Free(bare);
  }
  return parallel;
}

void TFGammaOptions::showEvent(QShowEvent* event) {
  // The controls are filled before the base class handles the event.
  FormShow();
  TFVeltra::showEvent(event);
}

// Copies the problem's values into the controls, replacing anything left from an earlier show.
// Without a problem the controls stay as they were.
void TFGammaOptions::FormShow() {
  TGammaProblem* problem = Problem();
  if (!problem) return;
  PageControlOptions->setCurrentIndex(0);
  FrameDescriptionProblem->SetName(problem->Name());
  FrameDescriptionProblem->SetDescription(problem->Description());
  CheckBoxUpdateBoundary->setChecked(problem->UpdateBoundary());
  CheckBoxUpdateMeasuring->setChecked(problem->UpdateMeasuring());
  LabeledEditTotalGamma->setText(QString::number(problem->TotalGammaCount()));
  LabeledEditStepGamma->setText(QString::number(problem->StepGammaCount()));
  ComboBoxPointInsideMethod->setCurrentIndex(int(problem->PointInsideAlgorithm()));
  LabeledEditDistance->setText(QString::fromStdString(FloatToStr(problem->SpaceStepDistance())));
  const bool parallel = SolverSupportsParallel(*problem);
  ComboBoxThreads->setEnabled(parallel);
  // A solver that can't run in parallel shows the entry for one thread in a disabled list. That is
  // display only: the count stored in the problem is not changed. For a parallel solver, a stored
  // count that is missing from the table leaves the list without a selection.
  ComboBoxThreads->setCurrentIndex(parallel ? ThreadListIndex(problem->ParallelThreads()) : ThreadListIndex(1));
  CheckBoxRandomizing->setChecked(problem->Randomizing());
  CheckBoxGammaLogging->setChecked(problem->GammaLogging());
  ComboBoxTrajectories->setCurrentIndex(int(problem->ResultTrajectories()));
  CheckBoxAnalyseDuplicated->setChecked(problem->AnalyseDuplicatedTrajectories());
  CheckBoxResultStep->setChecked(problem->ResultEachStep());
  CheckBoxPostStep->setChecked(problem->PostEachStep());
  bool geometry = false, boundary = false, measuring = false, system = false, wspace = false, result = false;
  problem->GetPlotObjects(geometry, boundary, measuring, system, wspace, result);
  CheckBoxGeometry->setChecked(geometry);
  CheckBoxBoundary->setChecked(boundary);
  CheckBoxMeasuring->setChecked(measuring);
  CheckBoxSystem->setChecked(system);
  CheckBoxWorkingSpace->setChecked(wspace);
  CheckBoxResultModel->setChecked(result);
  // Row i is ticked when bit i is set. A value of 5, binary 101, ticks rows 0 and 2, which are
  // "All" and "Lines".
  const std::uint64_t bits = problem->GeometryPrimitives().Bits();
  for (int i = 0; i < CheckListBoxPrimitives->count(); ++i)
    CheckListBoxPrimitives->item(i)->setCheckState((bits >> i) & 1u ? Qt::Checked : Qt::Unchecked);
}

// Reads the typed fields and throws ERefusedField, naming the control at fault, when one breaks a
// rule. It changes nothing in the problem, so it can serve both as the check and as the first step
// of applying. Without a problem it returns a default TTyped.
TFGammaOptions::TTyped TFGammaOptions::ReadTyped() const {
  TTyped typed;
  TGammaProblem* problem = Problem();
  if (!problem) return typed;
  // Local pointers let each lambda capture just the field it reads instead of the whole dialog.
  QLineEdit* const total = LabeledEditTotalGamma;
  QLineEdit* const step = LabeledEditStepGamma;
  QLineEdit* const distance = LabeledEditDistance;
  typed.Total = ReadField(total, [total] { return StrToInt64(total->text().toStdString()); });
  typed.Step = ReadField(step, [step] { return StrToInt(step->text().toStdString()); });
  const std::string distanceText = distance->text().toStdString();
  // The lambda refers to the local text, which is still alive because the value is needed before
  // this statement ends.
  typed.Distance = ReadField(distance, [&distanceText] { return StrToFloat(distanceText, FormatSettings); });
  // A solve of no photon, or in steps of none, is refused anyway: refused here, it is refused
  // where the user typed it.
  if (typed.Total < 1)
    throw ERefusedField(total, "Total Viziv Count must be at least 1 (it is " + std::to_string(typed.Total) + ").");
  // The smallest accepted step is 1; 0 and negative numbers are refused. There is no comparison
  // with the total here, so a step larger than the total passes this check.
  if (typed.Step < 1)
    throw ERefusedField(step, "Step Viziv Count must be at least 1 (it is " + std::to_string(typed.Step) + ").");
  // The problem's own rule for the step, in its words, before anything is written.
  try {
    // The range is looked up by the property's name as a string, so renaming the property means
    // changing this text too.
    RequireDeclaredRangeOf(*problem, "SpaceStepDistance", typed.Distance);
  } catch (const std::exception& e) {
    // The message is kept, but the exception type changes so that the refusal carries the field it
    // belongs to.
    throw ERefusedField(distance, e.what());
  }
  // A new name that is no file name is refused as a number is. The name a problem was opened under
  // is its own and stays.
  typed.Name = FrameDescriptionProblem->Name();
  if (typed.Name != problem->Name())
    if (const std::string refusal = ProblemNameRefusal(typed.Name); !refusal.empty())
      throw ERefusedField(FrameDescriptionProblem->LabeledEditName, refusal);
  return typed;
}

// Writes the whole dialog to the problem. The typed fields are read before the first setter, so a
// refusal there leaves the problem as it was.
void TFGammaOptions::FrameApply1ButtonApplyClick() {
  TGammaProblem* problem = Problem();
  if (!problem) return;
  // What was typed passed the frame's check before the dialog closed.
  const TTyped typed = ReadTyped();
  const Int64 total = typed.Total;
  const std::int32_t step = typed.Step;
  const TFloat distance = typed.Distance;
  const std::string& name = typed.Name;

  problem->SetDescription(FrameDescriptionProblem->Description());
  problem->SetName(name);
  // A refused rename is only reported; the remaining options are still written.
  if (!problem->RenameRefusal().empty()) Prompts().ShowError(problem->RenameRefusal());
  problem->SetPlotObjects(CheckBoxGeometry->isChecked(), CheckBoxBoundary->isChecked(), CheckBoxMeasuring->isChecked(),
                          CheckBoxSystem->isChecked(), CheckBoxWorkingSpace->isChecked(),
                          CheckBoxResultModel->isChecked());
  // Builds the set from the ticked rows, the reverse of FormShow. "Points" in row 1 and "Surfaces"
  // in row 3 give 2 + 8 = 10. The 1 is widened before the shift so the shift is done in 64 bits.
  std::uint64_t bits = 0;
  for (int i = 0; i < CheckListBoxPrimitives->count() && i < 8; ++i)
    if (CheckListBoxPrimitives->item(i)->checkState() == Qt::Checked) bits |= std::uint64_t(1) << i;
  problem->SetGeometryPrimitives(TGeomBasics::FromBits(bits));
  problem->SetUpdateBoundary(CheckBoxUpdateBoundary->isChecked());
  problem->SetUpdateMeasuring(CheckBoxUpdateMeasuring->isChecked());
  problem->SetTotalGammaCount(total);
  problem->SetStepGammaCount(step);
  // An index of -1 means that nothing is selected. It has no enum value to be cast to, so the
  // problem keeps its setting; the trajectories list below is treated the same way.
  if (ComboBoxPointInsideMethod->currentIndex() >= 0)
    problem->SetPointInsideAlgorithm(TPointInsideAlgorithm(ComboBoxPointInsideMethod->currentIndex()));
  problem->SetSpaceStepDistance(distance);
  problem->SetRandomizing(CheckBoxRandomizing->isChecked());
  problem->SetGammaLogging(CheckBoxGammaLogging->isChecked());
  const int thread = ComboBoxThreads->currentIndex();
  // Support is checked again because FormShow puts a non-parallel solver on the one-thread entry.
  // Writing that entry back would overwrite the count stored in the problem. With no selection the
  // stored count is kept as well, so a count outside the table survives an apply.
  if (SolverSupportsParallel(*problem) && thread >= 0 && thread < int(ThreadListCounts.size()))
    problem->SetParallelThreads(ThreadListCounts[thread]);
  if (ComboBoxTrajectories->currentIndex() >= 0)
    problem->SetResultTrajectories(TResultTrajectories(ComboBoxTrajectories->currentIndex()));
  problem->SetAnalyseDuplicatedTrajectories(CheckBoxAnalyseDuplicated->isChecked());
  problem->SetPostEachStep(CheckBoxPostStep->isChecked());
  problem->SetResultEachStep(CheckBoxResultStep->isChecked());
}

// Opens the working space in a modal inspector; without a problem or a working space the click
// does nothing.
void TFGammaOptions::SpeedButtonWSClick() {
  TGammaProblem* problem = Problem();
  if (!problem || !problem->WorkingSpace()) return;
  // The working space is edited at once, whatever the dialog is closed with.
  auto* inspector = CreateForm<TFInspector>(TFormOwner::Application());
  // Each edit in place is a change of the problem (the inspector is modal: the problem stays).
  inspector->FrameInspector->SetOnObjectsEdited(
      [problem](const TObjectArray& objects) { problem->NotifyObjectsEdited(objects); });
  // The callback replots the problem, so the drawing can follow the edited working space.
  inspector->AddObject(problem->WorkingSpace(), [problem] { problem->Plot(); }, nullptr, {});
  inspector->ShowModal();
  // ShowModal returns only after the inspector is closed, so it can be deleted here. Otherwise
  // each click would leave another form with the application as its owner.
  delete inspector;
}

}  // namespace veltra
