// The dialog test kit itself: what it records, how it answers, and the parts of the prompt
// service that do not depend on a dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <thread>

#include "DialogTestKit.h"
#include "Geometry.Solids.h"
#include "GuiTestApplication.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Result.h"
#include "Results.Trajectories.h"
#include "UnitFHint.h"
#include "Projects.Manager.h"
#include "Viziv.Manager.h"
#include "Viziv.Problem.h"
#include "WindowHooks.h"

namespace veltra {
namespace {

using testing::MakeFixtureProblem;
using testing::TFixtureFolder;
using testing::TFixtureLevel;
using testing::TModalRun;
using testing::TModalScript;
using testing::TPromptKind;
using testing::TScriptedAnswer;
using testing::TScriptedPrompts;
namespace fs = std::filesystem;

// QueryText asks through the prompt service and the other boxes through WindowHooks(), yet the
// scripted prompts catch both routes and keep them in one list in call order, which is why the
// checks below can go by index.
TEST(DialogTestKit, QueryTextAndTheLowerLayersBoxesLandInOneRecord) {
  TScriptedPrompts prompts;
  // The single queued answer goes to QueryText, the first prompt that takes one. The error and the
  // hint need none, so the question at the end finds the queue empty and its record keeps Answered
  // false.
  prompts.Answer(TScriptedAnswer::Enter("Steel"));
  std::string text = "Material";
  EXPECT_TRUE(QueryText("New Material", "Material name:", text));
  EXPECT_EQ(text, "Steel");
  WindowHooks().ShowError("Could not find file \"a.gprm\".");
  // The hint is raised from another thread to show that its record is kept from there too. Joining
  // before the next call fixes the order: without it the hint and the question could change places
  // in the list.
  std::thread worker([] { WindowHooks().ShowHintAtCursor("Geometry model not loaded"); });
  worker.join();
  EXPECT_FALSE(WindowHooks().AskYesNo("Delete the objects?")) << "no answer queued: No";

  const auto r = prompts.Records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].Kind, TPromptKind::pkQueryText);
  EXPECT_EQ(r[0].Caption, "New Material");
  EXPECT_EQ(r[0].Text, "Material name:");
  EXPECT_EQ(r[1].Kind, TPromptKind::pkMessageBox);
  EXPECT_EQ(r[1].Icon, TPromptIcon::piError);
  EXPECT_EQ(r[1].Text, "Could not find file \"a.gprm\".");
  EXPECT_EQ(r[2].Kind, TPromptKind::pkHint);
  EXPECT_EQ(r[2].Text, "Geometry model not loaded");
  EXPECT_EQ(r[3].Icon, TPromptIcon::piQuestion);
  EXPECT_FALSE(r[3].Answered);
}

TEST(DialogTestKit, CancelledQueriesLeaveTheTextAndQuestionsTakeAnswersInOrder) {
  TScriptedPrompts prompts;
  // Answers are taken first in, first out: the input box gets the cancel and keeps "BOX1", the
  // question gets the Yes. Swapping the two would fail both expectations.
  prompts.Answer(TScriptedAnswer::Cancel()).Answer(TScriptedAnswer::Press(TPromptAnswer::paYes));
  std::string text = "BOX1";
  EXPECT_FALSE(Prompts().InputBox("Rename", "Name:", text));
  EXPECT_EQ(text, "BOX1");
  EXPECT_TRUE(WindowHooks().AskYesNo("Save the problem?"));
  // Nothing left over means each prompt took exactly one answer.
  EXPECT_EQ(prompts.PendingAnswers(), 0u);
}

TEST(DialogTestKit, SavingAddsTheDefaultExtensionAndAsksBeforeReplacing) {
  TFixtureFolder folder;
  const std::string existing = folder.Path() + "/Problems/First.gprm";
  // The file has to be on disk before the save is asked for, as its presence is what brings up the
  // question. The temporary stream closes at the end of the statement.
  std::ofstream(existing) << "x";
  const std::string second = folder.Path() + "/Problems/Second";
  TScriptedPrompts prompts;
  // Traced: "First" becomes First.gprm, which exists, so the question comes; No leads back to the
  // file prompt; "Second" becomes Second.gprm, which does not exist, and is returned without a
  // question.
  prompts.Answer(TScriptedAnswer::Enter(folder.Path() + "/Problems/First"))
      .Answer(TScriptedAnswer::Press(TPromptAnswer::paNo))
      .Answer(TScriptedAnswer::Enter(second));
  TFileDialogRequest request;
  request.Title = "Save Problem As";
  request.Filter = "Problem files (*.gprm)|*.gprm";
  request.DefaultExt = "gprm";
  std::string chosen;
  ASSERT_TRUE(Prompts().SaveFileName(request, chosen));
  EXPECT_EQ(chosen, second + ".gprm");
  const auto r = prompts.Records();
  // File prompt, question, file prompt. A fourth record would mean that the new name was
  // questioned as well.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].Kind, TPromptKind::pkSaveFile);
  EXPECT_EQ(r[0].Caption, "Save Problem As");
  // The question names the file with its extension although "First" was entered without one, so
  // the extension is added before the look at the disk.
  EXPECT_EQ(r[1].Text, existing + " already exists.\rDo you want to replace it?");
  EXPECT_EQ(r[2].Kind, TPromptKind::pkSaveFile);
}

TEST(PromptService, DesignFilterTextsBecomeQtFilters) {
  struct TCase {
    const char* Filter;
    QStringList Expected;
  };
  // Descriptions and patterns alternate between the bars. A description that already shows its
  // pattern is kept as it is, otherwise the pattern is appended with its semicolons turned into
  // spaces. A last description without a pattern is dropped, and an empty text gives an empty
  // list.
  const TCase cases[] = {
      {"Problem files (*.gprm)|*.gprm|All files (*.*)|*.*",
       {"Problem files (*.gprm)", "All files (*.*)"}},
      {"Models|*.gmdl;*.bmdl", {"Models (*.gmdl *.bmdl)"}},
      {"Text|*.txt|dangling", {"Text (*.txt)"}},
      {"", {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(ConvertFileFilter(c.Filter), c.Expected) << c.Filter;
}

TEST(PromptService, TheDefaultExtensionGoesOnlyOnNamesWithoutOne) {
  // Only a dot in the last part of the path counts as an extension, so the one in "a.d" does not
  // stop "box" from getting ".gprm". An extension given with its dot does not get a second one,
  // and an empty one leaves the name alone.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"/tmp/box", "gprm", "/tmp/box.gprm"},   {"/tmp/box.gmdl", "gprm", "/tmp/box.gmdl"},
      {"/tmp/a.d/box", "gprm", "/tmp/a.d/box.gprm"}, {"/tmp/box", "", "/tmp/box"},
      {"/tmp/box", ".dat", "/tmp/box.dat"},
  };
  for (const auto& [name, ext, expected] : cases) EXPECT_EQ(WithDefaultExtension(name, ext), expected);
}

TEST(PromptService, TheProgramsServiceAsksThroughAMessageBox) {
  for (auto [button, yes] : {std::pair{QMessageBox::Yes, true}, std::pair{QMessageBox::No, false}}) {
    QString text;
    // The answer is arranged first because AskYesNo returns only once its box is closed. No
    // scripted prompts live in this test, so Prompts() is the program's own service.
    testing::AnswerNextMessageBox(button, &text);
    EXPECT_EQ(Prompts().AskYesNo("Delete the objects?"), yes);
    EXPECT_EQ(text, "Delete the objects?");
  }
}

// A hint frees itself when a dialog takes the focus from it: the program's file dialog, asked for
// while a hint has the focus, must not be freed with it.
TEST(PromptService, AFileDialogAskedForWhileAHintHasTheInputFocusOutlivesTheHint) {
  // The guarded pointer turns null when the hint is deleted, which is how the waits below learn of
  // it.
  QPointer<TFormHint> hint = ShowHintAtCursor("BOX1");
  hint->activateWindow();
  // Getting the focus depends on the display. On the test script's own X server a hint without it
  // is a failure, elsewhere the test is skipped.
  if (!testing::WaitUntil([&] { return hint->isActiveWindow(); }, 10000)) {
    ASSERT_FALSE(testing::OnOwnXServer()) << "the hint never got the input focus on the test script's own X server";
    GTEST_SKIP() << "no focus changes on this display (not the test script's own X server)";
  }
  QPointer<QFileDialog> dialog;
  bool dialogOutlivedTheHint = false;
  // Queued before OpenFileName, which holds this thread until the dialog ends; the callback runs
  // in the dialog's own event loop, when the dialog is the active modal widget.
  QTimer::singleShot(0, [&] {
    dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (hint) hint->close();  // what losing the focus does
    // The wait for the hint's deletion comes first: looking at the dialog any earlier would prove
    // nothing about the two being freed together.
    dialogOutlivedTheHint = testing::WaitUntil([&] { return hint.isNull(); }, 10000) && !dialog.isNull();
    // Without this the modal loop would go on and OpenFileName would not return. The rejection is
    // also why it gives false.
    if (dialog) dialog->reject();
  });
  TFileDialogRequest request;
  request.Title = "Open";
  std::string file;
  EXPECT_FALSE(CreateQtPromptService()->OpenFileName(request, file));
  EXPECT_TRUE(dialogOutlivedTheHint);
}

TEST(DialogTestKit, AnUnexpectedModalWindowOrAMissingControlIsRecordedAndClosed) {
  TModalScript script;
  TForm form(TFormOwner::None());
  form.setObjectName("FSomething");
  // No step is queued for this run, so the script itself has to close the window and note it;
  // otherwise ShowModal would block the test.
  form.ShowModal();
  // The step fails to find its control and does nothing else to close the form, so this run too
  // ends only through the script.
  script.Next([](TModalRun& run) { run.Press("ButtonNowhere"); });
  form.ShowModal();
  EXPECT_EQ(script.Runs(), 2);
  ASSERT_EQ(script.Failures().size(), 2u);
  EXPECT_NE(script.Failures()[0].find("unexpected modal window FSomething"), std::string::npos);
  EXPECT_NE(script.Failures()[1].find("no control \"ButtonNowhere\""), std::string::npos);
  EXPECT_FALSE(form.isVisible());
}

TEST(DialogTestKit, AFixtureFolderStandsForTheProgramsFolderWhileItLives) {
  const std::string before = ApplicationManager().ExeDirectory();
  std::string path;
  {
    TFixtureFolder folder;
    // Copied out of the scope so that the path can still be checked once the folder object is
    // gone.
    path = folder.Path();
    EXPECT_EQ(ApplicationManager().ExeDirectory(), path);
    for (const char* sub : {"Problems", "Lines", "Surfaces", "Solids"})
      EXPECT_TRUE(fs::is_directory(ApplicationManager().ExeSubDirectory(sub))) << sub;
  }
  EXPECT_EQ(ApplicationManager().ExeDirectory(), before);
  EXPECT_FALSE(fs::exists(path));
}

// Read down the table, each level keeps what the one above it had and adds one thing, from an
// empty problem to results. At flNone there is a manager but no problem.
TEST(DialogTestKit, EveryFixtureLevelBuildsOnTheOneBefore) {
  struct Case {
    TFixtureLevel level;
    bool problem;
    int solids;
    bool line;
    int boundarySets, sources, detectors;
    bool results;
  } cases[] = {
      {TFixtureLevel::flNone, false, 0, false, 0, 0, 0, false},
      {TFixtureLevel::flEmpty, true, 0, false, 0, 0, 0, false},
      {TFixtureLevel::flGeometry, true, 1, true, 0, 0, 0, false},
      {TFixtureLevel::flBoundary, true, 1, true, 6, 0, 0, false},
      {TFixtureLevel::flMeasuring, true, 1, true, 6, 1, 1, false},
      {TFixtureLevel::flResults, true, 1, true, 6, 1, 1, true},
  };
  for (const auto& c : cases) {
    const int level = int(c.level);
    std::string folder;
    {
      auto fixture = MakeFixtureProblem(c.level);
      folder = fixture->Folder.Path();
      ASSERT_NE(GammaProblemManager(), nullptr) << level;
      // Holds at flNone as well, where both sides are null.
      EXPECT_EQ(GammaProblemManager()->Problem(), fixture->Problem) << level;
      ASSERT_EQ(fixture->Problem != nullptr, c.problem) << level;
      // Everything further down in the pass, the checks after the inner scope included, is for
      // levels that have a problem.
      if (!c.problem) continue;
      TGammaProblem& p = *fixture->Problem;
      TGeomObjectArray solids;
      ASSERT_NE(p.GeometryModel(), nullptr) << level;
      p.GeometryModel()->GetBasicObjects(TGeomBasic::gbSolid, solids);
      EXPECT_EQ(int(solids.size()), c.solids) << level;
      for (const char* name : {"P1", "P2", "L1"})
        EXPECT_EQ(p.GeometryModel()->FindObjectByName(name) != nullptr, c.line) << level << " " << name;
      if (c.solids > 0) {
        auto* box = static_cast<TBaseSolid*>(solids[0]);
        EXPECT_EQ(box->Name(), "BOX1");
        EXPECT_EQ(box->MaterialName(), "Steel");
        ASSERT_NE(p.MaterialModel(), nullptr);
        EXPECT_NE(p.MaterialModel()->GetMaterials("Steel"), nullptr);
        TBoundaryArray sets;
        // A problem may have no boundary model, which counts as no sets; the results below are
        // treated likewise.
        const int found = p.BoundaryModel() ? p.BoundaryModel()->GetBoundariesForSolid(box, sets) : 0;
        EXPECT_EQ(found, c.boundarySets) << level;
      }
      EXPECT_EQ(p.SourceCount(), c.sources) << level;
      EXPECT_EQ(p.DetectorCount(), c.detectors) << level;
      EXPECT_EQ(p.ResultModel() != nullptr && !p.ResultModel()->Results().empty(), c.results) << level;
      if (c.results) {
        // The solve's trajectories are drawn with the meshed faces of the solid.
        const auto* t = dynamic_cast<const TParticleTrajectories*>(p.ResultModel()->Results()[0]);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Name(), "G-Trajectories1");
        EXPECT_EQ(t->ElementsNumber(), 6);
        EXPECT_EQ(t->TrajectoryCount(), 20);
      }
    }
    // The fixture takes its problem, its manager and its folder along.
    EXPECT_EQ(GammaProblemManager(), nullptr) << level;
    EXPECT_FALSE(fs::exists(folder)) << level;
  }
}

}  // namespace
}  // namespace veltra
