// The Trajectory Analysis window on trajectory results whose states are known, alone and through
// the main window's command (which runs the duplicated-trajectory analysis on a worker).

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "CoordinateSystems.h"
#include "Models.Result.h"
#include "Results.Trajectories.h"
#include "SolutionTestSupport.h"
#include "UnitFMessage.h"
#include "UnitFTextEditor.h"
#include "UnitFTrajectoryAnalysis.h"

namespace veltra::testing {
namespace {

// The state captions as a user reads them, in the order of the states.
const std::vector<std::string> StateCaptions{"Not Run", "Simple", "Interacted", "Paired",
                                             "Dead",    "Detected", "Failed",   "Bad"};

// Reads the rows in display order, so comparing the vectors checks count and order along with the
// texts. An empty box gives an empty vector.
std::vector<std::string> Items(const QComboBox* box) {
  std::vector<std::string> items;
  for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
  return items;
}

// Takes each row whether it is selected or not; the selection is read through the dialog's
// GetSelected instead.
std::vector<std::string> Items(const QListWidget* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
  return items;
}

// Replaces the selection instead of adding to it, so an empty list of names deselects everything.
// Names must match whole: "A" does not pick "A (2)". A name not in the list selects nothing and
// raises no failure here.
void Choose(QListWidget* list, const std::vector<std::string>& names) {
  list->clearSelection();
  for (const std::string& name : names)
    for (QListWidgetItem* item : list->findItems(QString::fromStdString(name), Qt::MatchExactly)) item->setSelected(true);
}

// Three trajectories: a simple one, one absorbed after an interaction, one detected after an
// interaction; the detected one has a node where it interacted.
const std::vector<TTrajectorySpec> ThreeParticles{{{psSimple}, 0},
                                                  {{psSimple, psInteracted, psDead}, 1},
                                                  {{psSimple, psInteracted, psDetected}, 2, {psSimple, psInteracted}}};

// Drives the dialog through the main form's action and its own buttons, then reads the outcome
// from the problem's results and the message windows. The dialog survives being hidden and is
// reused, so a test that loops over cases has to call Reset between them.
class TrajectoryAnalysisTest : public SolutionTest {
 protected:
  // Uses EXPECT, which does not leave the function, so a missing dialog is reported and null still
  // comes back; callers stop on it with ASSERT_NE.
  TFTrajectoryAnalysis* Open() {
    Trigger("ActionAnalyseTrajectories");
    auto* dialog = FindTopLevel<TFTrajectoryAnalysis>("FTrajectoryAnalysis");
    EXPECT_TRUE(dialog && dialog->isVisible());
    return dialog;
  }
  // Prepares the next case inside one test. Old messages are closed so that OnlyMessage sees just
  // the new one, and the dialog is hidden so that the next Open shows it anew and refills its
  // result list. Posted events are served last, so that work left over from the closing is done
  // before the next scene is built.
  void Reset() {
    for (TFMessage* m : Messages()) m->close();
    if (auto* dialog = FindTopLevel<TFTrajectoryAnalysis>("FTrajectoryAnalysis")) dialog->hide();
    if (problem) Free(problem);
    problem = nullptr;
    waits.clear();
    ServePostedEvents();
  }
  // Flattens the plot lists into one vector in their order, so for a single result index 2 is the
  // third trajectory of its specification. The cast is unchecked and relies on a
  // particle-trajectory result holding only particle attributes.
  static std::vector<TParticleTrajectoryState> States(const TParticleTrajectories* r) {
    std::vector<TParticleTrajectoryState> states;
    for (const TTrajectoryPlotList* list : r->TrajectoryPlots())
      for (const TTrajectoryAttribute* a : list->Data()->Attributes())
        states.push_back(static_cast<const TParticleTrajectoryAttribute*>(a)->State());
    return states;
  }
  // Only a visible editor counts, so a report closed earlier is not mistaken for a new one. Null
  // means that no report is open.
  static TFTextEditor* GeometryReport() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* editor = qobject_cast<TFTextEditor*>(w);
          editor && editor->isVisible() && editor->windowTitle() == "Trajectory Geometry Analysis")
        return editor;
    return nullptr;
  }
};

TEST_F(TrajectoryAnalysisTest, OpensWithTheStateListsAndTheInitialChoices) {
  MakeResultProblem({{"A", ThreeParticles}});
  TFTrajectoryAnalysis* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Trajectory Analysis");
  const struct {
    QComboBox* box;
    const char* choice;
  } combos[] = {{dialog->ComboBoxAnalyseState, "Detected"},
                {dialog->ComboBoxMarkDuplicated, "Bad"},
                {dialog->ComboBoxMark, "Not Run"},
                {dialog->ComboBoxGeometryState, "Interacted"}};
  // The four boxes offer the same eight states in the same order and differ only in the state
  // chosen at first.
  for (const auto& c : combos) {
    SCOPED_TRACE(c.box->objectName().toStdString());
    EXPECT_EQ(Items(c.box), StateCaptions);
    EXPECT_EQ(c.box->currentText().toStdString(), c.choice);
    EXPECT_FALSE(c.box->isEditable());
  }
  EXPECT_EQ(Items(dialog->ComboBoxGeometryType), (std::vector<std::string>{"Distance", "Direction"}));
  EXPECT_EQ(dialog->ComboBoxGeometryType->currentText().toStdString(), "Distance");
  for (QCheckBox* box : {dialog->CheckBoxWeakComparison, dialog->CheckBoxMarkDuplicated, dialog->CheckBoxMark})
    EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
  EXPECT_EQ(dialog->ButtonSystem->text().toStdString(), "Cartesian (...)");
}

TEST_F(TrajectoryAnalysisTest, TheResultListIsReadAgainOnEveryShowWithEachNameOnce) {
  // The model holds no two results of one name: the second "A" is added as "A (2)".
  MakeResultProblem({{"A", ThreeParticles}, {"B", ThreeParticles}, {"A", ThreeParticles}});
  TFTrajectoryAnalysis* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Items(dialog->ListBoxResults), (std::vector<std::string>{"A", "B", "A (2)"}));
  EXPECT_TRUE(dialog->GetSelected().empty());
  Choose(dialog->ListBoxResults, {"B", "A"});
  EXPECT_EQ(dialog->GetSelected(), (TStringArray{"A", "B"})) << "in list order";
  // Moved away from its initial "Not Run", so that the check after the second show can tell a kept
  // choice from a reset one.
  dialog->ComboBoxMark->setCurrentText("Dead");
  dialog->hide();

  auto* c = new TParticleTrajectories();
  c->Create("C", NewObject<TCartesianSystem>());
  // Added while the dialog is hidden, so "C" can only get into the list through the next show.
  ASSERT_TRUE(problem->ResultModel()->AddResult(c));
  EXPECT_EQ(Open(), dialog);
  EXPECT_EQ(Items(dialog->ListBoxResults), (std::vector<std::string>{"A", "B", "A (2)", "C"}));
  EXPECT_TRUE(dialog->GetSelected().empty());
  EXPECT_EQ(dialog->ComboBoxMark->currentText().toStdString(), "Dead") << "the other choices are kept";
}

TEST_F(TrajectoryAnalysisTest, WithoutAChosenResultTheStateAndGeometryButtonsDoNothing) {
  MakeResultProblem({{"A", ThreeParticles}});
  TFTrajectoryAnalysis* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  dialog->CheckBoxMark->setChecked(false);  // would delete or change every trajectory
  // ButtonDuplicated is left out because it behaves differently: with nothing chosen it still
  // starts its analysis and reports a failure, as the last test shows.
  for (QPushButton* button : {dialog->ButtonManageState, dialog->ButtonDelete, dialog->ButtonGeometry}) {
    SCOPED_TRACE(button->objectName().toStdString());
    button->click();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Result("A")->TrajectoryCount(), 3);
    EXPECT_TRUE(dialog->isVisible());
  }
  EXPECT_EQ(States(Result("A"))[0], TParticleTrajectoryState{psSimple});
}

TEST_F(TrajectoryAnalysisTest, WithoutAProblemEveryAnalysisButtonClosesTheWindow) {
  MakeResultProblem({{"A", ThreeParticles}});
  TFTrajectoryAnalysis* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Free(problem);
  // Cleared together with the object, so that nothing in the fixture goes on using a freed
  // problem.
  problem = nullptr;
  for (QPushButton* button :
       {dialog->ButtonDuplicated, dialog->ButtonManageState, dialog->ButtonDelete, dialog->ButtonGeometry}) {
    SCOPED_TRACE(button->objectName().toStdString());
    // Each click closes the window, so it has to be shown again before the next button.
    dialog->show();
    button->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Messages().empty());
    // No wait window was opened, so the click ended before any worker task began.
    EXPECT_TRUE(waits.empty());
  }
}

TEST_F(TrajectoryAnalysisTest, ManageStateAndDeleteByStateChangeTheChosenResultsAndReport) {
  // One click on a button given by its object name. The include flag sets CheckBoxMark, and after
  // lists the states expected in result "A", trajectory by trajectory.
  struct TCase {
    const char* button;
    const char* state;
    bool include;
    const char* text;
    std::vector<TParticleTrajectoryState> after;
  };
  // The check box turns the meaning round. Deleting "Detected" with it on removes the third
  // trajectory and leaves two; with it off, the two that lack the state go and one stays. Changing
  // the state with it on adds "Bad" to all three; with it off "Interacted" is taken away, so
  // {psSimple, psInteracted, psDead} becomes {psSimple, psDead} and the simple one stays as it
  // was.
  const TCase cases[] = {
      {"ButtonDelete", "Detected", true, "Deleting Trajectory by State succeeded",
       {{psSimple}, {psSimple, psInteracted, psDead}}},
      {"ButtonDelete", "Detected", false, "Deleting Trajectory by State succeeded",
       {{psSimple, psInteracted, psDetected}}},
      {"ButtonManageState", "Bad", true, "Changing Trajectory State succeeded",
       {{psSimple, psBad}, {psSimple, psInteracted, psDead, psBad}, {psSimple, psInteracted, psDetected, psBad}}},
      {"ButtonManageState", "Interacted", false, "Changing Trajectory State succeeded",
       {{psSimple}, {psSimple, psDead}, {psSimple, psDetected}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.state + (c.include ? " on" : " off"));
    // The buttons change the result itself, so each case needs a fresh problem to start from the
    // same three trajectories.
    Reset();
    MakeResultProblem({{"A", ThreeParticles}, {"B", ThreeParticles}});
    TFTrajectoryAnalysis* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Choose(dialog->ListBoxResults, {"A"});
    dialog->ComboBoxMark->setCurrentText(c.state);
    dialog->CheckBoxMark->setChecked(c.include);
    // The pointer from findChild is used unchecked, so the names in the table must equal the
    // buttons' object names.
    dialog->findChild<QPushButton*>(c.button)->click();
    const TShownMessage m = OnlyMessage();
    EXPECT_EQ(m.Caption, "Trajectory Analysis");
    EXPECT_EQ(m.Text, c.text);
    EXPECT_TRUE(m.Success);
    EXPECT_EQ(States(Result("A")), c.after);
    EXPECT_EQ(Result("B")->TrajectoryCount(), 3) << "a result not chosen is left alone";
    EXPECT_EQ(States(Result("B"))[2], (TParticleTrajectoryState{psSimple, psInteracted, psDetected}));
  }
}

TEST_F(TrajectoryAnalysisTest, AResultGoneBeforeTheClickIsReportedAsFailed) {
  MakeResultProblem({{"A", ThreeParticles}});
  TFTrajectoryAnalysis* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Choose(dialog->ListBoxResults, {"A"});
  // The list is filled on show, so it still offers "A" after this, and the click works with a name
  // the problem no longer has.
  ASSERT_TRUE(problem->DeleteResult("A"));
  dialog->ButtonDelete->click();
  const TShownMessage m = OnlyMessage();
  EXPECT_EQ(m.Text, "Deleting Trajectory by State failed");
  EXPECT_FALSE(m.Success);
}

TEST_F(TrajectoryAnalysisTest, TheGeometryReportOpensOnlyWhenTheAnalysisSucceeded) {
  struct TCase {
    const char* nodeState;
    const char* text;
    bool report;
  };
  // In ThreeParticles the second node of the detected trajectory carries psInteracted, which gives
  // the first case something to analyse. No trajectory or node has psPaired, so the second case
  // finds nothing and must fail.
  for (const TCase& c : {TCase{"Interacted", "Analysing Trajectory Geometry succeeded", true},
                         TCase{"Paired", "Analysing Trajectory Geometry failed", false}}) {
    SCOPED_TRACE(c.nodeState);
    Reset();
    // A report left open by the first case would be found by GeometryReport in the second, where
    // none is expected.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TFTextEditor*>(w)) w->close();
    MakeResultProblem({{"A", ThreeParticles}});
    TFTrajectoryAnalysis* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Choose(dialog->ListBoxResults, {"A"});
    dialog->ComboBoxGeometryState->setCurrentText(c.nodeState);
    dialog->ButtonGeometry->click();
    const TShownMessage m = OnlyMessage();
    EXPECT_EQ(m.Caption, "Trajectory Geometry Analysis");
    EXPECT_EQ(m.Text, c.text);
    EXPECT_EQ(GeometryReport() != nullptr, c.report);
    EXPECT_TRUE(waits.empty()) << "the geometry analysis runs on the main thread";
  }
}

TEST_F(TrajectoryAnalysisTest, TheSystemButtonShowsTheSystemTheEditorGaveBack) {
  MakeResultProblem({{"A", ThreeParticles}});
  TFTrajectoryAnalysis* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  std::vector<std::string> captions;
  // Null stands for a cancelled editor. The lambda below captures this variable by reference, so
  // assigning it later changes what the next click receives.
  TBaseSystem* answer = nullptr;
  const TAnalysisSystemEditor previous =
      TFTrajectoryAnalysis::SetAnalysisSystemEditor([&](TBaseSystem* system, const std::string& caption) {
        captions.push_back(caption + " on " + system->TypeName());
        return answer;
      });
  dialog->ButtonSystem->click();  // cancelled
  EXPECT_EQ(dialog->ButtonSystem->text().toStdString(), "Cartesian (...)");
  answer = NewObject<TCylindricalSystem>();
  dialog->ButtonSystem->click();
  EXPECT_EQ(dialog->ButtonSystem->text().toStdString(), "Cylindrical (...)");
  EXPECT_EQ(dialog->AnalysisSystem(), answer) << "the window owns the new system";
  // The editor hook is static and the lambda refers to locals of this test, so the previous hook
  // must be back before they go out of scope.
  TFTrajectoryAnalysis::SetAnalysisSystemEditor(previous);
  // The second call also sees the Cartesian system, because the cancelled first one left it in
  // place.
  EXPECT_EQ(captions, (std::vector<std::string>{"Analysis System on Cartesian", "Analysis System on Cartesian"}));
}

TEST_F(TrajectoryAnalysisTest, ChoosingACylindricalSystemInTheSystemEditorRenamesTheButton) {
  MakeResultProblem({{"A", ThreeParticles}});
  TFTrajectoryAnalysis* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  TModalScript modal;
  // Both runs are queued before the first click, since a click does not return until its modal
  // dialog has closed. The first picks the same system as the second but cancels, which shows that
  // the choice alone changes nothing.
  modal.Next([](TModalRun& run) { run.Fill("ComboBoxSys", "Cylindrical").Press("ButtonCancel"); })
      .Next([](TModalRun& run) {
        EXPECT_EQ(run.Form().windowTitle().toStdString(), "Analysis System");
        run.Fill("ComboBoxSys", "Cylindrical").Press("ButtonApply");
      });
  dialog->ButtonSystem->click();
  EXPECT_EQ(dialog->ButtonSystem->text().toStdString(), "Cartesian (...)") << "cancelled";
  dialog->ButtonSystem->click();
  // Confirms that both queued runs took place; otherwise the checks inside them could have been
  // skipped unnoticed.
  EXPECT_EQ(modal.Runs(), 2);
  EXPECT_TRUE(modal.Failures().empty());
  EXPECT_EQ(dialog->ButtonSystem->text().toStdString(), "Cylindrical (...)");
  EXPECT_EQ(dialog->AnalysisSystem()->TypeName(), "Cylindrical");
}

TEST_F(TrajectoryAnalysisTest, DuplicatedAnalysisRunsOnTheWorkerWithTheWindowsSettingsAndRedraws) {
  // Two results hold the same detected path at x = 5; the second copy is the duplicate.
  MakeResultProblem({{"A", {{{psSimple, psDetected}, 5}, {{psSimple}, 0}}}, {"B", {{{psSimple, psDetected}, 5}}}});
  TFTrajectoryAnalysis* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  Choose(dialog->ListBoxResults, {"A", "B"});
  dialog->CheckBoxWeakComparison->setChecked(false);
  dialog->ButtonDuplicated->click();

  // The record dates from the moment the wait window opened, so it shows the main form and the
  // dialog locked during the run. The checks on the live windows then show both unlocked again
  // after the click.
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(waits[0].Title, "Duplicated Trajectory Analysis ");
  EXPECT_FALSE(waits[0].FormEnabled);
  EXPECT_FALSE(waits[0].TrajectoryDialogEnabled);
  EXPECT_TRUE(dialog->isEnabled());
  EXPECT_TRUE(form->isEnabled());
  const TShownMessage m = OnlyMessage();
  EXPECT_EQ(m.Caption, "Trajectory Analysis");
  EXPECT_EQ(m.Text, "Duplicated Trajectory Analysis succeeded");
  EXPECT_TRUE(m.Success);

  // The settings travel through this member of the main form. "Detected" and "Bad" are the
  // dialog's initial choices, while WeakComparison was ticked at first and unticked above, so
  // false shows that the box was really read.
  const TAnalyseTrajectoryData& data = form->FAnalyseData;
  EXPECT_EQ(data.ResultNames, (TStringArray{"A", "B"}));
  EXPECT_EQ(data.AnalyseState, "Detected");
  EXPECT_FALSE(data.WeakComparison);
  EXPECT_TRUE(data.Mark);
  EXPECT_EQ(data.MarkState, "Bad");
  // Counts over three trajectories, two in "A" and one in "B". A sum of 0 would mean that the
  // copies were not matched, and 2 that the original was marked along with its duplicate. Which of
  // the two is marked is left open.
  int bad = 0;
  for (const char* name : {"A", "B"})
    for (const TParticleTrajectoryState& s : States(Result(name))) bad += s.Contains(psBad);
  EXPECT_EQ(bad, 1) << "exactly one of the two copies is marked";

  // Nothing chosen: the problem finds no results and the analysis fails.
  for (TFMessage* w : Messages()) w->close();
  Choose(dialog->ListBoxResults, {});
  dialog->ButtonDuplicated->click();
  EXPECT_EQ(OnlyMessage().Text, "Duplicated Trajectory Analysis failed");
  // The names from the first run must be replaced by the empty choice, not kept.
  EXPECT_TRUE(form->FAnalyseData.ResultNames.empty());
}

}  // namespace
}  // namespace veltra::testing
