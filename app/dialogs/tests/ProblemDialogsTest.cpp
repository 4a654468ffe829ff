// The New Problem, Problem Analysis and Problem Options dialogs on a gamma problem made by the
// problem manager in a fixture folder; what they change is read back from the problem and its log.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BVP.Problem.h"
#include "CoordinateSystems.Registry.h"
#include "DialogTestKit.h"
#include "Geometry.Assembly.h"
#include "Log.h"
#include "Models.Assembly.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Physics.Materials.Assembly.h"
#include "Results.Assembly.h"
#include "UnitFAnalysis.h"
#include "UnitFGammaOptions.h"
#include "UnitFMessage.h"
#include "UnitFNewProblem.h"
#include "UnitFrameApply.h"
#include "UnitFrameNameAndDescription.h"
#include "UnitInspector.h"
#include "Viziv.Assembly.h"
#include "Viziv.Manager.h"
#include "Viziv.Problem.h"
#include "LogTestSupport.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

// The program's gamma problem manager with its log in a fixture folder that stands for the
// program's folder; the problem made here is destroyed afterwards.
class ProblemDialogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterCoordinateSystems();
    RegisterGeometryClasses();
    RegisterModelClasses();
    RegisterGeometryModelClasses();
    RegisterBoundaryModelClasses();
    RegisterResultClasses();
    RegisterResultModelClass();
    RegisterMeasuringModelClasses();
    RegisterMaterialClasses();
    RegisterGammaSolverClasses();
    RegisterGammaProblemClasses();
    InitializeGammaProblemManager();
  }

  void SetUp() override {
    Manager()->InformationLog()->SetWriteIntoDrawer(false);
    Manager()->InformationLog()->SetFileName(LogFile());
    Manager()->InformationLog()->SetWriteIntoFile(true);
  }
  void TearDown() override {
    Manager()->DestroyProblem();
    Manager()->InformationLog()->SetWriteIntoFile(false);
    Manager()->InformationLog()->SetFileName("");
  }

  static TGammaProblemManager* Manager() { return GammaProblemManager(); }
  std::string LogFile() const { return (fs::path(folder.Path()) / "InformationLog.txt").string(); }
  std::string LogText() const { return ReadLogText(LogFile()); }
  // The one box a dialog showed: the problem layer's refusal of the name, which names it.
  void ExpectOneNameRefusal(const std::string& name) const {
    const auto records = prompts.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
    EXPECT_EQ(records[0].Text, ProblemNameRefusal(name));
    EXPECT_NE(records[0].Text.find("\"" + name + "\""), std::string::npos) << records[0].Text;
  }
  // Every file and folder under the fixture folder but the log, sorted.
  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path()))
      if (entry.path().filename() != "InformationLog.txt") all.push_back(entry.path().string());
    std::sort(all.begin(), all.end());
    return all;
  }
  std::string ProblemsFolder() const { return (fs::path(folder.Path()) / "Problems").string(); }
  TGammaProblem* NewGammaProblem() {
    EXPECT_TRUE(Manager()->NewProblem("Viziv Ray Tracking", "Shield", ProblemsFolder(), "Lead wall"));
    return Manager()->Problem();
  }

  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TModalScript script;
};

// ---- New Problem

// The tests that send keys or make a window active run alone: the input focus belongs to the whole
// display, and a window of a test beside them may take it.
class ProblemDialogsInputFocus : public ProblemDialogs {};

TEST_F(ProblemDialogsInputFocus, NewProblemProposesItsDefaultsAndEnterApplies) {
  std::unique_ptr<TFNewProblem> form(CreateForm<TFNewProblem>());
  EXPECT_EQ(form->windowTitle().toStdString(), "New Problem");
  EXPECT_EQ(form->LabeledEditName->text().toStdString(), "Problem");
  EXPECT_EQ(form->LabeledEditDirectory->text().toStdString(), ProblemsFolder());
  ASSERT_GE(form->ComboBoxAnalysis->count(), 1);
  EXPECT_EQ(form->ComboBoxAnalysis->currentText().toStdString(), "Viziv Ray Tracking");

  form->FrameApply1->SetYes(true);
  script.Next([](TModalRun& run) {
    EXPECT_FALSE(static_cast<TFNewProblem&>(run.Form()).FrameApply1->Yes()) << "every show resets Yes";
    run.Fill("LabeledEditName", "Wall").Fill("RichEditDescription", "two\nlines").Key("LabeledEditName", Qt::Key_Return);
  });
  form->ShowModal();
  EXPECT_TRUE(form->FrameApply1->Yes());
  ASSERT_NE(Manager()->Problem(), nullptr);
  EXPECT_EQ(Manager()->Problem()->Name(), "Wall");
  EXPECT_EQ(Manager()->Problem()->Description(), "two\rlines");
  EXPECT_NE(LogText().find("New Problem \"Wall\" created."), std::string::npos) << LogText();
}

// The name of a new problem is the name of its files in the folder given: one that would put them
// elsewhere, or that the label's "without spaces" rules out, is refused in a box naming it, and
// nothing is made or written.
TEST_F(ProblemDialogsInputFocus, NewProblemRefusesANameThatIsNoFileName) {
  TGammaProblem* problem = NewGammaProblem();
  ASSERT_TRUE(problem->SaveAll());
  const std::vector<std::string> before = FilesInFolder();
  std::unique_ptr<TFNewProblem> form(CreateForm<TFNewProblem>());
  for (const char* name : {"../ESC", "a b", "Wall ", ".", ".."}) {
    SCOPED_TRACE(name);
    prompts.Clear();
    script.Next([name](TModalRun& run) {
      run.Fill("LabeledEditName", name).Key("LabeledEditName", Qt::Key_Return).Press("ButtonCancel");
    });
    form->ShowModal();
    ExpectOneNameRefusal(name);
    EXPECT_EQ(Manager()->Problem(), problem);
    EXPECT_EQ(FilesInFolder(), before);
  }
}

TEST_F(ProblemDialogsInputFocus, NewProblemEscapeAndCancelledBrowseChangeNothing) {
  std::unique_ptr<TFNewProblem> form(CreateForm<TFNewProblem>());
  prompts.Answer(TScriptedAnswer::Cancel());
  script.Next([](TModalRun& run) {
    run.Fill("LabeledEditDirectory", "/tmp/typed").Press("ButtonBrowse").Key("LabeledEditName", Qt::Key_Escape);
  });
  form->ShowModal();
  EXPECT_FALSE(form->FrameApply1->Yes());
  EXPECT_EQ(form->LabeledEditDirectory->text().toStdString(), "/tmp/typed") << "the cancelled browse keeps the text";
  EXPECT_EQ(Manager()->Problem(), nullptr);

  prompts.Answer(TScriptedAnswer::Enter("/tmp/chosen"));
  form->ButtonBrowseClick();
  EXPECT_EQ(form->LabeledEditDirectory->text().toStdString(), "/tmp/chosen");
  const std::vector<TPromptRecord> records = prompts.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Kind, TPromptKind::pkFolder);
  EXPECT_EQ(records[0].Caption, "Select working directory");
}

TEST_F(ProblemDialogs, AnUnrealizedAnalysisIsRefusedWithTheRedMessage) {
  std::unique_ptr<TFNewProblem> newProblem(CreateForm<TFNewProblem>());
  std::unique_ptr<TFAnalysis> analysis(CreateForm<TFAnalysis>());
  for (TForm* form : {static_cast<TForm*>(newProblem.get()), static_cast<TForm*>(analysis.get())}) {
    SCOPED_TRACE(form->objectName().toStdString());
    auto* combo = form->findChild<QComboBox*>("ComboBoxAnalysis");
    combo->addItem("Viziv Heat Flow");
    combo->setCurrentIndex(combo->count() - 1);
    script.Next([](TModalRun& run) { run.Press("ButtonApply"); });
    form->ShowModal();
    EXPECT_EQ(Manager()->Problem(), nullptr);
    TFMessage* message = nullptr;
    for (TForm* f : TForm::ScreenForms())
      if (auto* m = dynamic_cast<TFMessage*>(f)) message = m;
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->windowTitle().toStdString(), "Analysis");
    EXPECT_EQ(message->LabelMessageText->text().replace('\n', '\r').toStdString(),
              "Analysis \"Viziv Heat Flow\"\ris not realized in this version.");
    EXPECT_EQ(message->palette().color(QPalette::Window), ColorToQColor(MessageFailureColor));
    delete message;
  }
}

// ---- Problem Analysis

TEST_F(ProblemDialogs, AnalysisShowsTheCurrentOneAndApplyRePlots) {
  NewGammaProblem();
  std::unique_ptr<TFAnalysis> form(CreateForm<TFAnalysis>());
  EXPECT_EQ(form->windowTitle().toStdString(), "Problem Analysis");
  int replots = 0;
  form->OnUpdateVisualState = [&replots] { ++replots; };
  form->ComboBoxAnalysis->setCurrentIndex(-1);
  script.Next([](TModalRun& run) {
    EXPECT_EQ(static_cast<TFAnalysis&>(run.Form()).ComboBoxAnalysis->currentText().toStdString(), "Viziv Ray Tracking");
    run.Press("ButtonApply");
  });
  form->ShowModal();
  EXPECT_EQ(Manager()->CurrentAnalysis(), "Viziv Ray Tracking");
  EXPECT_EQ(replots, 1);
}

// ---- Problem Options

std::vector<std::string> Entries(const QComboBox* box) {
  std::vector<std::string> entries;
  for (int i = 0; i < box->count(); ++i) entries.push_back(box->itemText(i).toStdString());
  return entries;
}

TEST_F(ProblemDialogs, OptionsListTheirChoices) {
  std::unique_ptr<TFGammaOptions> form(CreateForm<TFGammaOptions>());
  std::vector<std::string> primitives;
  for (int i = 0; i < form->CheckListBoxPrimitives->count(); ++i)
    primitives.push_back(form->CheckListBoxPrimitives->item(i)->text().toStdString());
  EXPECT_EQ(primitives, (std::vector<std::string>{"All", "Points", "Lines", "Surfaces", "Solids"}));
  EXPECT_EQ(Entries(form->ComboBoxPointInsideMethod), (std::vector<std::string>{"Exclusive", "Inclusive"}));
  EXPECT_EQ(Entries(form->ComboBoxTrajectories),
            (std::vector<std::string>{"No Trajectories", "Detected Only", "Interacted Only", "All Trajectories",
                                      "Failed"}));
  std::vector<std::string> threads{"Auto", "No (1 thread)"};
  for (int n = 2; n <= 16; ++n) threads.push_back(std::to_string(n));
  threads.push_back("32");
  threads.push_back("64");
  EXPECT_EQ(Entries(form->ComboBoxThreads), threads);
  // The list maps entries and counts through its table, not by reading the text.
  EXPECT_EQ(ThreadListIndex(32), 17);
  EXPECT_EQ(ThreadListCounts[18], 64);
  EXPECT_EQ(ThreadListIndex(0), 0);
  EXPECT_EQ(ThreadListIndex(17), -1);
  EXPECT_FALSE(form->CheckBoxGammaLogging->isVisibleTo(form.get()));
  EXPECT_FALSE(form->CheckBoxGammaLogging->isEnabled());
}

TEST_F(ProblemDialogs, OptionsShowTheProblemAndApplyEveryChange) {
  TGammaProblem* problem = NewGammaProblem();
  ASSERT_NE(problem, nullptr);
  problem->SetParallelThreads(1);
  std::unique_ptr<TFGammaOptions> form(CreateForm<TFGammaOptions>());
  script.Next([&](TModalRun& run) {
    auto& f = static_cast<TFGammaOptions&>(run.Form());
    EXPECT_EQ(f.PageControlOptions->currentIndex(), 0);
    EXPECT_EQ(f.FrameDescriptionProblem->Name(), "Shield");
    EXPECT_EQ(f.FrameDescriptionProblem->Description(), "Lead wall");
    EXPECT_EQ(f.LabeledEditTotalGamma->text().toStdString(), "1000000");
    EXPECT_EQ(f.LabeledEditStepGamma->text().toStdString(), "100000");
    EXPECT_EQ(f.LabeledEditDistance->text().toStdString(), "1E-6");
    EXPECT_EQ(f.ComboBoxPointInsideMethod->currentIndex(), int(piaExclusive));
    EXPECT_EQ(f.ComboBoxTrajectories->currentIndex(), int(rtDetectedOnly));
    EXPECT_TRUE(f.CheckBoxUpdateBoundary->isChecked());
    EXPECT_TRUE(f.CheckBoxRandomizing->isChecked());
    // The photon engine runs on one thread: the list is fixed at "No (1 thread)".
    EXPECT_FALSE(f.ComboBoxThreads->isEnabled());
    EXPECT_EQ(f.ComboBoxThreads->currentText().toStdString(), "No (1 thread)");
    run.Fill("LabeledEditName", "Vault")
        .Fill("RichEditDescription", "Concrete")
        .Fill("CheckBoxUpdateBoundary", "False")
        .Fill("CheckBoxUpdateMeasuring", "False")
        .Fill("LabeledEditTotalGamma", "5000000000")
        .Fill("LabeledEditStepGamma", "2500")
        .Fill("ComboBoxPointInsideMethod", "Inclusive")
        .Fill("LabeledEditDistance", "0.001")
        .Fill("CheckBoxRandomizing", "False")
        .Fill("ComboBoxTrajectories", "All Trajectories")
        .Fill("CheckBoxAnalyseDuplicated", "True")
        .Fill("CheckBoxResultStep", "True")
        .Fill("CheckBoxPostStep", "True")
        .Fill("CheckBoxSystem", "False")
        .Fill("CheckBoxMeasuring", "True");
    f.CheckListBoxPrimitives->item(4)->setCheckState(Qt::Checked);
    f.CheckListBoxPrimitives->item(1)->setCheckState(Qt::Checked);
    run.Press("ButtonApply");
  });
  form->ShowModal();
  EXPECT_TRUE(script.Failures().empty()) << script.Failures()[0];
  problem = Manager()->Problem();
  EXPECT_EQ(problem->Name(), "Vault");
  EXPECT_EQ(problem->Description(), "Concrete");
  EXPECT_FALSE(problem->UpdateBoundary());
  EXPECT_FALSE(problem->UpdateMeasuring());
  EXPECT_EQ(problem->TotalGammaCount(), Int64{5000000000});
  EXPECT_EQ(problem->StepGammaCount(), 2500);
  EXPECT_EQ(problem->PointInsideAlgorithm(), piaInclusive);
  EXPECT_DOUBLE_EQ(problem->SpaceStepDistance(), 0.001);
  EXPECT_FALSE(problem->Randomizing());
  EXPECT_EQ(problem->ResultTrajectories(), rtAllTrajectories);
  EXPECT_TRUE(problem->AnalyseDuplicatedTrajectories());
  EXPECT_TRUE(problem->ResultEachStep());
  EXPECT_TRUE(problem->PostEachStep());
  EXPECT_EQ(problem->ParallelThreads(), 1);
  bool g, b, m, s, w, r;
  problem->GetPlotObjects(g, b, m, s, w, r);
  EXPECT_TRUE(m);
  EXPECT_FALSE(s);
  EXPECT_TRUE(problem->GeometryPrimitives().Contains(TGeomBasic::gbSolid));
  EXPECT_TRUE(problem->GeometryPrimitives().Contains(TGeomBasic::gbPoint));

  // Shown and applied again without changes: the setters log nothing new.
  const std::string logged = LogText();
  EXPECT_NE(logged.find("Vault"), std::string::npos) << "the changes were logged";
  script.Next([](TModalRun& run) { run.Press("ButtonApply"); });
  form->ShowModal();
  EXPECT_EQ(LogText(), logged);
}

// A rename saves the whole problem under the new name: the files of another problem of that name
// are saved over only when the user says so, and a problem file of that name that does not read
// never is.
TEST_F(ProblemDialogs, ARenameOverAnotherProblemsFilesAsksAndNeverWritesOverAnUnreadableOne) {
  TGammaProblem* problem = NewGammaProblem();
  ASSERT_NE(problem, nullptr);
  ASSERT_TRUE(problem->SaveAll());
  const fs::path dir(ProblemsFolder());
  {
    auto* vault = new TGammaProblem;
    vault->Create("Vault", dir.string());
    ASSERT_TRUE(vault->LoadGeometryModel() && vault->CreatePoint("P1", "1", "2", "3", "") && vault->SaveAll());
    Free(vault);
  }
  std::ofstream(dir / "Crate.gprm", std::ios::binary) << "not a problem file";
  const auto bytesOf = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string vaultProblem = bytesOf(dir / "Vault.gprm");
  const std::string vaultGeometry = bytesOf(dir / "Vault.gmdl");
  const std::string crate = bytesOf(dir / "Crate.gprm");
  std::unique_ptr<TFGammaOptions> form(CreateForm<TFGammaOptions>());
  const auto renameAs = [&](const char* name, TPromptAnswer answer = TPromptAnswer::paCancel) {
    prompts.Clear();
    prompts.Answer(TScriptedAnswer::Press(answer));
    script.Next([name](TModalRun& run) { run.Fill("LabeledEditName", name).Press("ButtonApply"); });
    form->ShowModal();
    EXPECT_TRUE(script.Failures().empty());
    return prompts.Records();
  };

  // Asked and declined: the old name and the other problem's files stay.
  auto records = renameAs("Vault", TPromptAnswer::paNo);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Icon, TPromptIcon::piQuestion);
  EXPECT_NE(records[0].Text.find((dir / "Vault.gprm").string()), std::string::npos) << records[0].Text;
  EXPECT_NE(records[0].Text.find((dir / "Vault.gmdl").string()), std::string::npos) << records[0].Text;
  EXPECT_EQ(Manager()->Problem()->Name(), "Shield");
  EXPECT_EQ(bytesOf(dir / "Vault.gprm"), vaultProblem);
  EXPECT_EQ(bytesOf(dir / "Vault.gmdl"), vaultGeometry);

  // A problem file that does not read is never saved over: refused in a box, nothing asked.
  records = renameAs("Crate");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
  EXPECT_EQ(records[0].Text, "Could not rename problem \"Shield\" as \"Crate\".\rThe problem file \"" +
                                 (dir / "Crate.gprm").string() +
                                 "\" does not read as a problem file; it is kept as it was.");
  EXPECT_EQ(Manager()->Problem()->Name(), "Shield");
  EXPECT_EQ(bytesOf(dir / "Crate.gprm"), crate);
  EXPECT_FALSE(fs::exists(dir / "Crate.gmdl"));

  // Asked and agreed: the problem is saved under the new name over the other's files.
  records = renameAs("Vault", TPromptAnswer::paYes);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(Manager()->Problem()->Name(), "Vault");
  EXPECT_EQ(bytesOf(dir / "Vault.gmdl"), bytesOf(dir / "Shield.gmdl"));

  // A name no file has yet is taken without a question.
  records = renameAs("Fresh");
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(Manager()->Problem()->Name(), "Fresh");
}

// A rename whose save fails is no rename: the box says why, and the problem keeps its name, so the
// next save writes its own files again. A folder in the place of the new problem file stops the
// save for every user, a privileged one too.
TEST_F(ProblemDialogs, ARenameWhoseSaveFailsKeepsTheOldNameAndSaysWhy) {
  TGammaProblem* problem = NewGammaProblem();
  ASSERT_NE(problem, nullptr);
  const fs::path dir(ProblemsFolder());
  const fs::path blocked = dir / "Blocked.gprm";
  fs::create_directories(blocked);
  std::unique_ptr<TFGammaOptions> form(CreateForm<TFGammaOptions>());
  script.Next([](TModalRun& run) { run.Fill("LabeledEditName", "Blocked").Press("ButtonApply"); });
  form->ShowModal();
  EXPECT_TRUE(script.Failures().empty());

  const auto records = prompts.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
  EXPECT_EQ(records[0].Text.rfind("Could not rename problem \"Shield\" as \"Blocked\".", 0), 0u)
      << records[0].Text;
  EXPECT_NE(records[0].Text.find(blocked.string()), std::string::npos) << records[0].Text;
  EXPECT_NE(records[0].Text.find("Is a directory"), std::string::npos) << records[0].Text;
  EXPECT_EQ(problem->Name(), "Shield");
  EXPECT_EQ(problem->GetFileName(), (dir / "Shield.gprm").string());
  fs::remove(dir / "Shield.gprm");
  ASSERT_TRUE(problem->SaveAll());
  EXPECT_TRUE(fs::is_regular_file(dir / "Shield.gprm"));
}

// A rename to a name that is no file name ("../ESC" would write the problem's files into the
// folder above) is refused in a box naming it, before anything of the dialog is written.
TEST_F(ProblemDialogs, ARenameToANameThatIsNoFileNameIsRefusedAndWritesNothing) {
  TGammaProblem* problem = NewGammaProblem();
  ASSERT_TRUE(problem->SaveAll());
  const std::vector<std::string> before = FilesInFolder();
  const std::string logged = LogText();
  std::unique_ptr<TFGammaOptions> form(CreateForm<TFGammaOptions>());
  for (const char* name : {"../ESC", "a b", " Shield", "C:Shield", ".", ".."}) {
    SCOPED_TRACE(name);
    prompts.Clear();
    script.Next([name](TModalRun& run) {
      run.Fill("LabeledEditName", name).Fill("RichEditDescription", "Concrete").Press("ButtonApply");
      run.Press("ButtonCancel");
    });
    form->ShowModal();
    ExpectOneNameRefusal(name);
    EXPECT_EQ(problem->Name(), "Shield");
    EXPECT_EQ(problem->Description(), "Lead wall");
    EXPECT_EQ(FilesInFolder(), before);
    EXPECT_EQ(LogText(), logged);
  }
}

// What a dialog's apply refuses keeps the dialog open: every field stays as typed, on the page the
// refused field is on, that field focused; nothing is written. Put right, the same run applies.
struct TOpenAfterRefusal {
  bool Open = false;
  std::string Focused, Description, Typed;
  bool UpdateBoundary = true;
  QWidget* Page = nullptr;
  QWidget* FieldPage = nullptr;
};

TOpenAfterRefusal LookAtTheRefusingDialog(TModalRun& run, const char* field) {
  TOpenAfterRefusal seen;
  TForm& form = run.Form();
  seen.Open = form.isVisible();
  if (const QWidget* focused = form.focusWidget()) seen.Focused = focused->objectName().toStdString();
  seen.Description = form.findChild<QPlainTextEdit*>("RichEditDescription")->toPlainText().toStdString();
  seen.Typed = form.findChild<QLineEdit*>(field)->text().toStdString();
  if (auto* box = form.findChild<QCheckBox*>("CheckBoxUpdateBoundary")) seen.UpdateBoundary = box->isChecked();
  if (auto* pages = form.findChild<QTabWidget*>("PageControlOptions")) {
    seen.Page = pages->currentWidget();
    for (int i = 0; i < pages->count(); ++i)
      if (pages->widget(i)->isAncestorOf(form.findChild<QWidget*>(field))) seen.FieldPage = pages->widget(i);
  }
  return seen;
}

// New Problem makes a new problem: given the name and folder of a problem that is there already (the
// current one, another one saved there, or a file that does not even read) it refuses in one box naming
// that problem's file, keeps every field as typed, and neither opens, changes nor writes anything.
TEST_F(ProblemDialogs, NewProblemOverAnExistingProblemIsRefusedNamingItAndKeepsWhatWasTyped) {
  ASSERT_TRUE(Manager()->NewProblem("Viziv Ray Tracking", "Wall", ProblemsFolder(), "Brick"));
  ASSERT_TRUE(Manager()->Problem()->SaveAll());
  TGammaProblem* problem = NewGammaProblem();
  ASSERT_TRUE(problem->SaveAll());
  std::ofstream((fs::path(ProblemsFolder()) / "Broken.gprm").string()).close();
  const std::vector<std::string> before = FilesInFolder();
  const std::string logged = LogText();
  std::unique_ptr<TFNewProblem> form(CreateForm<TFNewProblem>());
  for (const char* name : {"Shield", "Wall", "Broken"}) {
    SCOPED_TRACE(name);
    prompts.Clear();
    TOpenAfterRefusal seen;
    script.Next([&](TModalRun& run) {
      run.Fill("LabeledEditName", name).Fill("LabeledEditDirectory", ProblemsFolder());
      run.Fill("RichEditDescription", "Concrete block").Press("ButtonApply");
      seen = LookAtTheRefusingDialog(run, "LabeledEditName");
      run.Press("ButtonCancel");
    });
    form->ShowModal();
    EXPECT_TRUE(seen.Open);
    EXPECT_EQ(seen.Typed, name);
    EXPECT_EQ(seen.Description, "Concrete block");
    const auto records = prompts.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
    const std::string file = (fs::path(ProblemsFolder()) / (std::string(name) + ".gprm")).string();
    EXPECT_EQ(records[0].Text, ExistingProblemRefusal(name, ProblemsFolder()));
    EXPECT_NE(records[0].Text.find("\"" + std::string(name) + "\""), std::string::npos) << records[0].Text;
    EXPECT_NE(records[0].Text.find("\"" + file + "\""), std::string::npos) << records[0].Text;
    EXPECT_FALSE(form->FrameApply1->Yes());
    EXPECT_EQ(Manager()->Problem(), problem);
    EXPECT_EQ(problem->Description(), "Lead wall");
    EXPECT_EQ(FilesInFolder(), before);
    EXPECT_EQ(LogText(), logged);
  }
  EXPECT_EQ(fs::file_size(fs::path(ProblemsFolder()) / "Broken.gprm"), 0u);
  // Another name in the same folder is a new problem, with the description typed.
  script.Next([](TModalRun& run) {
    run.Fill("LabeledEditName", "Fresh").Fill("RichEditDescription", "Concrete block").Press("ButtonApply");
  });
  form->ShowModal();
  ASSERT_NE(Manager()->Problem(), nullptr);
  EXPECT_EQ(Manager()->Problem()->Name(), "Fresh");
  EXPECT_EQ(Manager()->Problem()->Description(), "Concrete block");
}

// New Problem would take model files of the name whose problem file is absent as the new problem's
// own, and a name no file of the folder can carry would be made current with a first save that
// fails: both are refused in the dialog, in one box naming the files or the longest file name, with
// the fields kept and nothing written.
TEST_F(ProblemDialogs, NewProblemRefusesModelFilesItWouldTakeAndANameNoFileCanCarry) {
  TGammaProblem* problem = NewGammaProblem();
  ASSERT_TRUE(problem->SaveAll());
  const fs::path folder(ProblemsFolder());
  fs::copy_file(folder / (problem->Name() + ".gmdl"), folder / "Orphan.gmdl");
  std::ofstream((folder / "Orphan.nmdl").string()) << "sources";
  const std::string tooLong(300, 'n');
  const std::vector<std::string> before = FilesInFolder();
  std::unique_ptr<TFNewProblem> form(CreateForm<TFNewProblem>());
  const struct {
    std::string name;
    std::vector<std::string> named;  // what the box names
  } cases[] = {
      {"Orphan", {(folder / "Orphan.gmdl").string(), (folder / "Orphan.nmdl").string()}},
      {tooLong, {"\"" + tooLong + ".gprm\"", "at most "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 10));
    prompts.Clear();
    TOpenAfterRefusal seen;
    script.Next([&](TModalRun& run) {
      run.Fill("LabeledEditName", c.name).Fill("LabeledEditDirectory", ProblemsFolder());
      run.Fill("RichEditDescription", "Concrete block").Press("ButtonApply");
      seen = LookAtTheRefusingDialog(run, "LabeledEditName");
      run.Press("ButtonCancel");
    });
    form->ShowModal();
    EXPECT_TRUE(seen.Open);
    EXPECT_EQ(seen.Typed, c.name);
    EXPECT_EQ(seen.Description, "Concrete block");
    const auto records = prompts.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
    for (const std::string& part : c.named) EXPECT_NE(records[0].Text.find(part), std::string::npos) << records[0].Text;
    EXPECT_EQ(Manager()->Problem(), problem);
    EXPECT_EQ(FilesInFolder(), before);
  }
  EXPECT_EQ(prompts.Records()[0].Text, Manager()->NameRefusal(tooLong, ProblemsFolder()));
}

TEST_F(ProblemDialogs, ARefusalKeepsTheOptionsOpenAsTypedWithTheRefusedFieldFocused) {
  TGammaProblem* problem = NewGammaProblem();
  ASSERT_NE(problem, nullptr);
  const std::string logged = LogText();
  std::unique_ptr<TFGammaOptions> form(CreateForm<TFGammaOptions>());
  const struct {
    const char* field;
    const char* typed;
  } cases[] = {{"LabeledEditName", "a b"}, {"LabeledEditTotalGamma", "12x"}, {"LabeledEditStepGamma", "0"},
               {"LabeledEditDistance", "-1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    prompts.Clear();
    TOpenAfterRefusal seen;
    script.Next([&](TModalRun& run) {
      run.Fill("RichEditDescription", "keepme").Fill("CheckBoxUpdateBoundary", "False").Fill(c.field, c.typed);
      run.Press("ButtonApply");
      seen = LookAtTheRefusingDialog(run, c.field);
      run.Press("ButtonCancel");
    });
    form->ShowModal();
    EXPECT_TRUE(seen.Open);
    EXPECT_EQ(seen.Focused, c.field);
    EXPECT_EQ(seen.Typed, c.typed);
    EXPECT_EQ(seen.Description, "keepme");
    EXPECT_FALSE(seen.UpdateBoundary);
    EXPECT_NE(seen.Page, nullptr);
    EXPECT_EQ(seen.Page, seen.FieldPage);
    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(prompts.Records()[0].Icon, TPromptIcon::piError);
    EXPECT_FALSE(form->FrameApply1->Yes());
    EXPECT_EQ(problem->Name(), "Shield");
    EXPECT_EQ(problem->Description(), "Lead wall");
    EXPECT_TRUE(problem->UpdateBoundary());
    EXPECT_EQ(LogText(), logged);
  }
  // Put right in the same run, it is applied.
  prompts.Clear();
  script.Next([](TModalRun& run) {
    run.Fill("RichEditDescription", "keepme").Fill("LabeledEditName", "a b").Press("ButtonApply");
    run.Fill("LabeledEditName", "Vault").Press("ButtonApply");
  });
  form->ShowModal();
  EXPECT_EQ(prompts.Records().size(), 1u);
  EXPECT_TRUE(form->FrameApply1->Yes());
  EXPECT_EQ(problem->Name(), "Vault");
  EXPECT_EQ(problem->Description(), "keepme");
}

TEST_F(ProblemDialogsInputFocus, ARefusedNameKeepsTheNewProblemDialogOpenAsTyped) {
  TGammaProblem* problem = NewGammaProblem();
  ASSERT_NE(problem, nullptr);
  std::unique_ptr<TFNewProblem> form(CreateForm<TFNewProblem>());
  TOpenAfterRefusal seen;
  std::string folder;
  script.Next([&](TModalRun& run) {
    run.Fill("LabeledEditDirectory", ProblemsFolder()).Fill("RichEditDescription", "keepme");
    run.Fill("LabeledEditName", "a/b").Key("LabeledEditName", Qt::Key_Return);
    seen = LookAtTheRefusingDialog(run, "LabeledEditName");
    folder = run.Form().findChild<QLineEdit*>("LabeledEditDirectory")->text().toStdString();
    run.Press("ButtonCancel");
  });
  form->ShowModal();
  EXPECT_TRUE(seen.Open);
  EXPECT_EQ(seen.Focused, "LabeledEditName");
  EXPECT_EQ(seen.Typed, "a/b");
  EXPECT_EQ(seen.Description, "keepme");
  EXPECT_EQ(folder, ProblemsFolder());
  ASSERT_EQ(prompts.Records().size(), 1u);
  EXPECT_EQ(prompts.Records()[0].Text, ProblemNameRefusal("a/b"));
  EXPECT_FALSE(form->FrameApply1->Yes());
  EXPECT_EQ(Manager()->Problem(), problem);
}

// The working directory is judged where it is typed: a folder that cannot be made or written is
// refused in a box naming it, the dialog open as typed with the folder's field focused, and no
// problem is made; a folder that does not exist yet but can be made is taken, made, and the new
// problem saves into it.
TEST_F(ProblemDialogsInputFocus, NewProblemJudgesItsWorkingDirectoryInTheDialog) {
  TGammaProblem* problem = NewGammaProblem();
  ASSERT_NE(problem, nullptr);
  const std::string file = (fs::path(folder.Path()) / "notes.txt").string();
  std::ofstream(file) << "not a folder";
  const std::string existing = (fs::path(folder.Path()) / "Existing").string();
  fs::create_directory(existing);
  struct TDirectoryCase {
    const char* what;
    std::string directory;
    bool taken;
  };
  const std::vector<TDirectoryCase> cases = {
      {"an existing file", file, false},
      {"a folder under a file", file + "/Sub", false},
      // Not even a privileged user makes files there: its bits would not tell.
      {"a folder that cannot be written", "/proc", false},
      {"a folder that cannot be made", "/proc/NoSuchVeltrayFolder/Sub", false},
      {"an empty text", "", false},
      {"a new folder two levels deep", (fs::path(folder.Path()) / "New" / "Deeper").string(), true},
      {"an existing folder", existing, true},
  };
  for (const TDirectoryCase& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.Clear();
    std::unique_ptr<TFNewProblem> form(CreateForm<TFNewProblem>());
    TOpenAfterRefusal seen;
    script.Next([&](TModalRun& run) {
      run.Fill("LabeledEditDirectory", c.directory).Fill("RichEditDescription", "keepme");
      run.Fill("LabeledEditName", "Judged").Key("LabeledEditName", Qt::Key_Return);
      seen = LookAtTheRefusingDialog(run, "LabeledEditDirectory");
      if (seen.Open) run.Press("ButtonCancel");
    });
    form->ShowModal();
    if (!c.taken) {
      EXPECT_TRUE(seen.Open) << "OK must not close the dialog";
      EXPECT_EQ(seen.Focused, "LabeledEditDirectory");
      EXPECT_EQ(seen.Typed, c.directory);
      EXPECT_EQ(seen.Description, "keepme");
      const auto records = prompts.Records();
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
      EXPECT_NE(records[0].Text.find(c.directory.empty() ? "empty" : "\"" + c.directory + "\""), std::string::npos)
          << records[0].Text;
      EXPECT_FALSE(form->FrameApply1->Yes());
      EXPECT_EQ(Manager()->Problem(), problem);
      continue;
    }
    EXPECT_FALSE(seen.Open);
    EXPECT_TRUE(prompts.Records().empty());
    EXPECT_TRUE(form->FrameApply1->Yes());
    TGammaProblem* made = Manager()->Problem();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, problem);
    EXPECT_EQ(made->WorkingDirectory(), c.directory);
    EXPECT_TRUE(made->SaveAll());
    EXPECT_TRUE(fs::is_regular_file(fs::path(c.directory) / "Judged.gprm"));
    problem = made;
  }
  EXPECT_EQ(fs::file_size(file), std::string("not a folder").size());
}

TEST_F(ProblemDialogs, ANumberFieldThatIsNoNumberWritesNothing) {
  TGammaProblem* problem = NewGammaProblem();
  ASSERT_NE(problem, nullptr);
  std::unique_ptr<TFGammaOptions> form(CreateForm<TFGammaOptions>());
  const std::string logged = LogText();
  for (const char* field : {"LabeledEditTotalGamma", "LabeledEditStepGamma", "LabeledEditDistance"}) {
    SCOPED_TRACE(field);
    prompts.Clear();
    script.Next([field](TModalRun& run) {
      run.Fill("LabeledEditName", "Vault").Fill("RichEditDescription", "Concrete").Fill("CheckBoxUpdateBoundary", "False");
      run.Fill(field, "12x").Press("ButtonApply").Press("ButtonCancel");
    });
    form->ShowModal();
    EXPECT_EQ(Manager()->Problem()->Name(), "Shield");
    EXPECT_EQ(Manager()->Problem()->Description(), "Lead wall");
    EXPECT_TRUE(Manager()->Problem()->UpdateBoundary());
    EXPECT_EQ(LogText(), logged);
    const std::vector<TPromptRecord> records = prompts.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].Text.find("'12x' is not a valid"), std::string::npos) << records[0].Text;
  }
}

// The problem's own rule for the step, in its words: a number its coordinates resolve, and no longer
// than any scene the engine runs can take.
TEST_F(ProblemDialogs, ASpaceStepDistanceTheProblemRefusesIsRefusedByNameAndWritesNothing) {
  TGammaProblem* problem = NewGammaProblem();
  ASSERT_NE(problem, nullptr);
  const TFloat distance = problem->SpaceStepDistance();
  std::unique_ptr<TFGammaOptions> form(CreateForm<TFGammaOptions>());
  const std::string logged = LogText();
  const std::string notFinite = "\"SpaceStepDistance\" of \"Shield\" is not a finite number.";
  const std::string outside = "\"SpaceStepDistance\" of \"Shield\" is out of range (1e-10..100).";
  const std::pair<const char*, std::string> cases[] = {
      {"nan", notFinite}, {"-inf", notFinite},  {"-1", outside},       {"0", outside},
      {"1e-300", outside}, {"9.99E-11", outside}, {"100.00000000001", outside}, {"1e308", outside}};
  for (const auto& [typed, refusal] : cases) {
    SCOPED_TRACE(typed);
    prompts.Clear();
    script.Next([typed = typed](TModalRun& run) {
      run.Fill("LabeledEditName", "Vault").Fill("LabeledEditDistance", typed).Press("ButtonApply");
      run.Press("ButtonCancel");
    });
    form->ShowModal();
    EXPECT_EQ(Manager()->Problem()->Name(), "Shield");
    EXPECT_EQ(Manager()->Problem()->SpaceStepDistance(), distance);
    EXPECT_EQ(LogText(), logged);
    const std::vector<TPromptRecord> records = prompts.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
    EXPECT_EQ(records[0].Text, refusal);
  }
}

TEST_F(ProblemDialogs, EditWorkingSpaceEditsAtOnceEvenWhenTheDialogIsCancelled) {
  TGammaProblem* problem = NewGammaProblem();
  ASSERT_NE(problem, nullptr);
  ASSERT_NE(problem->WorkingSpace(), nullptr);
  std::unique_ptr<TFGammaOptions> form(CreateForm<TFGammaOptions>());
  int inspected = -1;
  script.Next([](TModalRun& run) { run.Press("SpeedButtonWS").Press("ButtonCancel"); });
  script.Next([&inspected](TModalRun& run) {
    inspected = static_cast<TFInspector&>(run.Form()).ObjectsNumber();
    run.Form().close();
  });
  form->ShowModal();
  EXPECT_EQ(script.Runs(), 2);
  EXPECT_EQ(inspected, 1) << "the working space alone, in a modal inspector";
  EXPECT_FALSE(form->FrameApply1->Yes());
}

}  // namespace
}  // namespace veltra::testing
