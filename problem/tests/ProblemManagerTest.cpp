// The problem managers: new problems, opening files by their extension, saving under another
// name, the analyses and styles they answer, and the program-wide manager.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "BVP.Problem.h"
#include "GammaProblemTestSupport.h"
#include "HeadlessProgress.h"
#include "IO.Untyped.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Projects.Manager.h"
#include "Veltra.Messages.h"
#include "Viziv.Manager.h"
#include "Viziv.Problem.h"
#include "WindowHooks.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

// Records, for each new-problem notification, whether a problem existed at that moment.
class TNewProblemWatcher : public TMessageTarget {
 public:
  explicit TNewProblemWatcher(const TProblemManager& manager) : fManager(manager) {}
  void Dispatch(TMessage& message) override {
    if (message.Msg == WM_NEWPROBLEM) problemAtNotification.push_back(fManager.ProblemExists());
  }
  std::vector<bool> problemAtNotification;

 private:
  const TProblemManager& fManager;
};

class ProblemManagerTest : public TGammaFolderTest {
 protected:
  void SetUp() override {
    TGammaFolderTest::SetUp();
    manager = NewObject<TGammaProblemManager>();
    Capture(*manager->InformationLog());
  }
  void TearDown() override {
    Free(manager);
    TGammaFolderTest::TearDown();
  }
  // The geometry file of a problem "Box" in the test folder, written by a problem that then goes.
  void WriteGeometryFile() {
    auto* p = new TGammaProblem;
    p->Create("Box", dir.string());
    EXPECT_TRUE(p->LoadGeometryModel() && p->SaveGeometryModel());
    Free(p);
  }
  TProblemPlotObjects Flags() const { return manager->Problem()->PlotParameters()->PlotObjects(); }
  // The words of the first of the errors of a logged failed read of the problem file, after the
  // number the store's list gives it.
  static std::string LoggedReadError(const std::string& entry, const std::string& file) {
    const std::string head = "Error : Could not read problem data from " + file + "\r";
    if (entry.rfind(head, 0) != 0) return {};
    const std::string first = entry.substr(head.size(), entry.find('\r', head.size()) - head.size());
    return first.substr(first.find(' ') + 1);
  }
  // The reason an open's refusal of the file gives, checked against the log: the store's words
  // without its number. Empty when the refusal is not of the expected shape.
  static std::string RefusalReason(const std::string& refusal, const std::string& file, const std::string& logged) {
    const std::string head = "Could not open problem \"" + file + "\".\r" + "The file does not read as a problem file:\r";
    const std::string tail = "\r" + std::string("The current problem is kept as it was.");
    if (refusal.rfind(head, 0) != 0 || refusal.size() < head.size() + tail.size() ||
        refusal.substr(refusal.size() - tail.size()) != tail)
      return {};
    const std::string reason = refusal.substr(head.size(), refusal.size() - head.size() - tail.size());
    EXPECT_EQ(reason.find('\r'), std::string::npos) << reason;
    EXPECT_FALSE(logged.empty());
    EXPECT_EQ(reason.rfind(logged, 0), 0u) << reason << " / " << logged;
    return reason;
  }

  TGammaProblemManager* manager = nullptr;
};

TEST_F(ProblemManagerTest, OpenFileAnalizedTellsMissingUnknownAndKnownFilesApart) {
  WriteGeometryFile();
  WriteText(Path("Box.GPRM"), "not a problem");
  WriteText(Path("Box"), "no extension");
  ASSERT_TRUE(manager->NewProblem("Old", dir.string(), ""));
  TPhysicalProblem* old = manager->Problem();

  struct Case {
    std::string file;
    std::vector<std::string> lines;
  } refused[] = {
      {"", {}},
      {Path("Missing.gmdl"), {"Error : Could not find file \"" + Path("Missing.gmdl") + "\"."}},
      {Path("Box.GPRM"), {"Error : Could not open file \"" + Path("Box.GPRM") + "\".\rUnknown file format."}},
      {Path("Box"), {"Error : Could not open file \"" + Path("Box") + "\".\rUnknown file format."}},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.file);
    const std::size_t mark = Mark();
    EXPECT_FALSE(manager->OpenFileAnalized(c.file));
    EXPECT_EQ(Entries(mark), c.lines);
    // The window shows the same words as the log.
    EXPECT_EQ(manager->OpenRefusal(), c.lines.empty() ? "" : c.lines[0].substr(std::string("Error : ").size()));
    EXPECT_EQ(manager->Problem(), old) << "the current problem stays";
  }

  const std::size_t mark = Mark();
  EXPECT_TRUE(manager->OpenFileAnalized(Path("Box.gmdl")));
  ASSERT_NE(manager->Problem(), nullptr);
  EXPECT_EQ(manager->Problem()->Name(), "Box");
  EXPECT_EQ(manager->CurrentAnalysis(), "Viziv Ray Tracking");
  EXPECT_TRUE(manager->Problem()->GeometryModelLoaded());
  EXPECT_EQ(Flags(), (TProblemPlotObjects{ppoGlobalSystem, ppoGeometry}));
  // The old problem's own lines (its models going) come first, then these two in this order.
  const auto entries = Entries(mark);
  const auto destroyed = std::find(entries.begin(), entries.end(), "Information : Problem \"Old\" destroyed.");
  ASSERT_NE(destroyed, entries.end());
  ASSERT_NE(destroyed + 1, entries.end());
  EXPECT_EQ(destroyed[1], "Information : New Problem \"Box\" created.\rWorking Directory = " + dir.string() +
                              "\rAnalysis = Viziv Ray Tracking");
}

// One model file kind: how to write it, whether the opened problem holds it, and the plot flags
// that follow from the new problem's {GlobalSystem, Geometry}. One test each: saving a model
// and reading some models waits for a progress window of up to a second.
struct TModelFileCase {
  const char* file;
  std::function<bool(TGammaProblem&)> write;
  std::function<bool(TGammaProblem&)> loaded;
  TProblemPlotObjects flags;
};

class ModelFileTest : public ProblemManagerTest, public ::testing::WithParamInterface<TModelFileCase> {};

TEST_P(ModelFileTest, AModelFileBecomesAProblemShowingThatModel) {
  const TModelFileCase& c = GetParam();
  auto* writer = new TGammaProblem;
  writer->Create("Box", dir.string());
  ASSERT_TRUE(c.write(*writer));
  Free(writer);

  ASSERT_TRUE(manager->OpenFileAnalized(Path(c.file)));
  EXPECT_EQ(manager->Problem()->Name(), "Box");
  EXPECT_TRUE(c.loaded(*manager->GetProblem()));
  EXPECT_EQ(Flags(), c.flags);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ModelFileTest,
    ::testing::Values(
        TModelFileCase{"Box.mmdl", [](TGammaProblem& p) { return p.LoadMaterialModel() && p.SaveMaterialModel(); },
                       [](TGammaProblem& p) { return p.MaterialModelLoaded(); }, {ppoGlobalSystem, ppoGeometry}},
        TModelFileCase{"Box.bmdl", [](TGammaProblem& p) { return p.LoadBoundaryModel() && p.SaveBoundaryModel(); },
                       [](TGammaProblem& p) { return p.BoundaryModelLoaded(); },
                       {ppoGlobalSystem, ppoBoundary, ppoBoundaryConditions}},
        TModelFileCase{"Box.rmdl", [](TGammaProblem& p) { return p.LoadResultModel() && p.SaveResultModel(); },
                       [](TGammaProblem& p) { return p.ResultModelLoaded(); }, {ppoGlobalSystem, ppoResult}},
        TModelFileCase{"Box.nmdl", [](TGammaProblem& p) { return p.LoadMeasuringModel() && p.SaveMeasuringModel(); },
                       [](TGammaProblem& p) { return p.MeasuringModelLoaded(); }, {ppoGlobalSystem, ppoMeasuring}}),
    [](const ::testing::TestParamInfo<TModelFileCase>& info) {
      return std::string(info.param.file).substr(4);
    });

TEST_F(ProblemManagerTest, NewProblemChecksTheAnalysisBeforeReplacingTheProblem) {
  TNewProblemWatcher forms(*manager);
  ASSERT_TRUE(manager->NewProblem("Gamma3D", "First", dir.string(), "one"));
  TPhysicalProblem* first = manager->Problem();

  std::size_t mark = Mark();
  EXPECT_FALSE(manager->NewProblem("x", "Second", dir.string(), ""));
  EXPECT_EQ(Entries(mark), std::vector<std::string>{"Error : Unknown Analysis \"x\"."});
  EXPECT_EQ(manager->Problem(), first);

  ASSERT_TRUE(manager->NewProblem("Second", dir.string(), ""));
  EXPECT_EQ(forms.problemAtNotification, (std::vector<bool>{false, false}))
      << "the forms hear of a new problem after the old one is gone and before the new one exists";
  EXPECT_EQ(manager->Problem()->Name(), "Second");
}

TEST_F(ProblemManagerTest, AnExistingProblemFileIsReadWholeAndOnlyANewProblemTakesTheGivenDescription) {
  ASSERT_TRUE(manager->NewProblem("Box", dir.string(), "stored"));
  EXPECT_EQ(manager->Problem()->Description(), "stored") << "a problem made anew takes the description given";
  manager->GetProblem()->SetStepGammaCount(321);
  ASSERT_TRUE(manager->GetProblem()->SaveProblemData());

  ASSERT_TRUE(manager->NewProblem("Box", dir.string(), "typed over it"));
  EXPECT_EQ(manager->GetProblem()->StepGammaCount(), 321);
  EXPECT_EQ(manager->Problem()->Description(), "stored");

  ASSERT_TRUE(manager->OpenFileAnalized(Path("Box.gprm")));
  EXPECT_EQ(manager->GetProblem()->StepGammaCount(), 321);

  const std::size_t mark = Mark();
  EXPECT_FALSE(manager->OpenProblem(Path("None.gprm")));
  EXPECT_EQ(Entries(mark),
            std::vector<std::string>{"Error : Could not open problem.\rFile not found \"" + Path("None.gprm") + "\"."});
}

// A model file opened by its extension, a problem reopened, or a new problem of a name that has a
// problem file, reads that file and changes nothing of it: saved whole at once, the problem file is
// what it was, though the open draws other models than the file says (the one it was opened by,
// or the geometry where the file's models are not loaded yet).
TEST_F(ProblemManagerTest, AnOpenKeepsTheProblemFileAsItWasWhateverItDraws) {
  const TProblemPlotObjects usual{ppoGlobalSystem, ppoGeometry};
  const struct {
    const char* what;
    TProblemPlotObjects stored;
    std::function<bool()> open;
  } opens[] = {
      {"Box.gmdl", usual, [&] { return manager->OpenFileAnalized(Path("Box.gmdl")); }},
      {"Box.mmdl", usual, [&] { return manager->OpenFileAnalized(Path("Box.mmdl")); }},
      {"Box.bmdl", usual, [&] { return manager->OpenFileAnalized(Path("Box.bmdl")); }},
      {"Box.rmdl", usual, [&] { return manager->OpenFileAnalized(Path("Box.rmdl")); }},
      {"Box.nmdl", usual, [&] { return manager->OpenFileAnalized(Path("Box.nmdl")); }},
      {"Box.gprm drawing results", {ppoGlobalSystem, ppoResult},
       [&] { return manager->OpenFileAnalized(Path("Box.gprm")); }},
      {"Box.gprm drawing the measuring model", {ppoGlobalSystem, ppoMeasuring},
       [&] { return manager->OpenFileAnalized(Path("Box.gprm")); }},
      {"Box.gprm drawing nothing", {}, [&] { return manager->OpenFileAnalized(Path("Box.gprm")); }},
      {"a new problem Box", usual, [&] { return manager->NewProblem("Box", dir.string(), "typed in the dialog"); }},
  };
  for (const auto& open : opens) {
    SCOPED_TRACE(open.what);
    auto* writer = new TGammaProblem;
    writer->Create("Box", dir.string());
    writer->SetDescription("Lead shield study, 3 detectors");
    writer->SetStepGammaCount(321);
    ASSERT_TRUE(writer->LoadGeometryModel() && writer->LoadMaterialModel() && writer->LoadBoundaryModel() &&
                writer->LoadResultModel() && writer->LoadMeasuringModel());
    writer->PlotParameters()->SetPlotObjects(open.stored);
    ASSERT_TRUE(writer->SaveAll());
    Free(writer);
    const TFileBytes written = ReadFile(Path("Box.gprm"));

    ASSERT_TRUE(open.open());
    EXPECT_EQ(manager->Problem()->Description(), "Lead shield study, 3 detectors");
    ASSERT_TRUE(manager->Problem()->SaveAll());
    EXPECT_EQ(ReadFile(Path("Box.gprm")), written);
    // Reopened and saved once more, unchanged, it is still the same file.
    ASSERT_TRUE(manager->OpenFileAnalized(Path("Box.gprm")));
    ASSERT_TRUE(manager->Problem()->SaveAll());
    EXPECT_EQ(ReadFile(Path("Box.gprm")), written);
    manager->DestroyProblem();
  }
}

// What the user chooses to draw after an open is a change the file keeps.
TEST_F(ProblemManagerTest, DrawingChosenAfterAnOpenIsSaved) {
  ASSERT_TRUE(manager->NewProblem("Box", dir.string(), ""));
  ASSERT_TRUE(manager->GetProblem()->LoadResultModel() && manager->Problem()->SaveAll());
  ASSERT_TRUE(manager->OpenFileAnalized(Path("Box.rmdl")));
  EXPECT_EQ(Flags(), (TProblemPlotObjects{ppoGlobalSystem, ppoResult}));
  manager->GetProblem()->SetPlotObjects(false, false, true, true, false, true);
  ASSERT_TRUE(manager->Problem()->SaveAll());
  ASSERT_TRUE(manager->OpenFileAnalized(Path("Box.gprm")));
  ASSERT_TRUE(manager->GetProblem()->LoadResultModel());
  EXPECT_EQ(Flags(), (TProblemPlotObjects{ppoGlobalSystem, ppoMeasuring, ppoResult}));
}

// A problem's files are its name in its folder: a name that would put them elsewhere, or that
// the name field's "without spaces" rules out, makes no problem and writes nothing.
TEST_F(ProblemManagerTest, ANewProblemWhoseNameIsNoFileNameIsRefusedAndWritesNothing) {
  fs::create_directories(dir / "work");
  ASSERT_TRUE(manager->NewProblem("Keep", (dir / "work").string(), ""));
  TPhysicalProblem* keep = manager->Problem();
  for (const char* name : {"../ESC", "a b", " Box", "Box ", "a\\b", "Box?", ".", ".."}) {
    SCOPED_TRACE(name);
    const std::size_t mark = Mark();
    EXPECT_FALSE(manager->NewProblem(name, (dir / "work").string(), ""));
    const std::string refusal = "Could not create problem \"" + std::string(name) + "\".\r" + ProblemNameRefusal(name);
    EXPECT_EQ(manager->OpenRefusal(), refusal);
    EXPECT_EQ(Entries(mark), std::vector<std::string>{"Error : " + refusal});
    EXPECT_EQ(manager->Problem(), keep);
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"work"}) << "nothing was written beside the folder";
}

TEST_F(ProblemManagerTest, SaveProblemAsNeedsAProblem) {
  std::size_t mark = Mark();
  EXPECT_FALSE(manager->SaveProblemAs(Path("New.gprm")));
  EXPECT_EQ(Entries(mark), std::vector<std::string>{"Error : Problem does not exist"});

  ASSERT_TRUE(manager->NewProblem("Box", dir.string(), ""));
  mark = Mark();
  EXPECT_TRUE(manager->SaveProblemAs((dir / "sub" / "New.gprm").string()));
  EXPECT_EQ(Entries(mark).front(),
            "Information : Saving problem ... \"Box\" as \"New\" to " + (dir / "sub").string());
  EXPECT_TRUE(fs::exists(dir / "sub" / "New.gprm"));
  EXPECT_EQ(manager->Problem()->Name(), "New");
}

// Save As writes over no file of another problem unasked: the files of the name in the target
// folder are named, each, in the question the rename asks; No keeps every one of them as it was and
// writes nothing, Yes saves over them. A problem's own files are saved over without a question.
TEST_F(ProblemManagerTest, SaveAsOverAnotherProblemsFilesAsksNamingEachAndNoKeepsThemAll) {
  const auto Text = [](const fs::path& file) {
    const TFileBytes bytes = ReadFile(file.string());
    return std::string(bytes.begin(), bytes.end());
  };
  ASSERT_TRUE(manager->NewProblem("Box", dir.string(), ""));
  TPhysicalProblem* problem = manager->Problem();
  ASSERT_TRUE(problem->SaveAll());
  const struct {
    const char* what;
    std::vector<std::string> there;  // files of "Wall" in the other folder before the save
  } cases[] = {
      {"a geometry file alone", {"Wall.gmdl"}},
      {"model files without their problem file", {"Wall.mmdl", "Wall.gmdl", "Wall.nmdl"}},
      {"a whole problem", {"Wall.gprm", "Wall.gmdl", "Wall.rmdl", "Wall.bmdl"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path other = dir / "other";
    fs::remove_all(other);
    fs::create_directories(other);
    for (const std::string& file : c.there) WriteText((other / file).string(), "another problem's " + file);
    for (const bool yes : {false, true}) {
      std::vector<std::string> asked;
      TWindowHooks hooks;
      hooks.AskYesNo = [&](const std::string& text) {
        asked.push_back(text);
        return yes;
      };
      const TScopedWindowHooks scoped(hooks);
      const bool saved = manager->SaveProblemAs((other / "Wall.gprm").string());
      ASSERT_EQ(asked.size(), 1u);
      // Named in the order the problem keeps its files: the problem file first.
      std::string named;
      for (const std::string& file : problem->FilesNamed("Wall", other.string()))
        if (std::find(c.there.begin(), c.there.end(), fs::path(file).filename().string()) != c.there.end())
          named += "\r" + file;
      EXPECT_EQ(asked[0], "Problem \"Wall\" has files in the folder:" + named + "\r" +
                              "Saving the problem as \"Wall\" saves over them. Save it?");
      EXPECT_EQ(saved, yes);
      EXPECT_EQ(problem->SaveDeclined(), !yes);
      if (!yes) {
        EXPECT_EQ(problem->Name(), "Box");
        EXPECT_EQ(problem->SaveRefusal(), "");
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(other)) left.push_back(entry.path().filename().string());
        EXPECT_EQ(left.size(), c.there.size()) << "nothing new is written";
        for (const std::string& file : c.there) EXPECT_EQ(Text(other / file), "another problem's " + file) << file;
        continue;
      }
      EXPECT_EQ(problem->Name(), "Wall");
      // A model the problem has no file of leaves none of the other problem's for it to take.
      for (const std::string& file : c.there) EXPECT_NE(Text(other / file), "another problem's " + file) << file;
      asked.clear();
      EXPECT_TRUE(manager->SaveProblemAs((other / "Wall.gprm").string()));
      EXPECT_TRUE(asked.empty()) << "its own files now";
      // Back to the first folder for the next case: its files there are another problem's now.
      asked.clear();
      EXPECT_TRUE(manager->SaveProblemAs(Path("Box.gprm")));
      EXPECT_EQ(asked.size(), 1u);
    }
  }
}

// Every way a problem takes a name judges whether the folder's file system can hold its longest
// file name, as one rule: the longest name that fits is taken, one byte more is refused naming the
// file, and nothing is written.
TEST_F(ProblemManagerTest, ANameWhoseLongestFileNameTheFileSystemCannotHoldIsRefusedEverywhere) {
  const long most = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  ASSERT_GT(most, 10);
  // The problem file and every model file of a gamma problem have extensions of four letters, and
  // each is written under its name and ".~" and six letters first.
  const std::string fits(static_cast<std::size_t>(most) - 5 - 8, 'n');
  const std::string tooLong = fits + "n";
  ASSERT_TRUE(manager->NewProblem("Box", dir.string(), ""));
  TPhysicalProblem* problem = manager->Problem();
  const std::string refusal = problem->NameRefusal(tooLong, dir.string());
  ASSERT_NE(refusal.find("The problem name \"" + tooLong + "\" cannot be used: its file \"" + tooLong + "."),
            std::string::npos)
      << refusal;
  EXPECT_NE(refusal.find("at most " + std::to_string(most)), std::string::npos) << refusal;
  EXPECT_EQ(problem->NameRefusal(fits, dir.string()), "");
  const auto files = [this] {
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(dir)) all.push_back(entry.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
  };
  ASSERT_TRUE(problem->SaveAll());
  const std::vector<std::string> before = files();

  EXPECT_FALSE(manager->NewProblem(tooLong, dir.string(), ""));
  EXPECT_EQ(manager->OpenRefusal(), "Could not create problem \"" + tooLong + "\".\r" + refusal);
  EXPECT_EQ(manager->Problem(), problem);
  problem->SetName(tooLong);
  EXPECT_EQ(problem->RenameRefusal(), "Could not rename problem \"Box\" as \"" + tooLong + "\".\r" + refusal);
  EXPECT_FALSE(manager->SaveProblemAs(Path(tooLong + ".gprm")));
  EXPECT_EQ(problem->SaveRefusal(), "Could not save problem \"Box\" as \"" + tooLong + "\".\r" + refusal);
  EXPECT_FALSE(problem->SaveDeclined());
  EXPECT_EQ(problem->Name(), "Box");
  EXPECT_EQ(files(), before) << "nothing was written";

  EXPECT_TRUE(manager->SaveProblemAs(Path(fits + ".gprm")));
  EXPECT_TRUE(fs::exists(Path(fits + ".gprm")));
  EXPECT_FALSE(manager->NewProblem(fits + "x", (dir / "sub").string(), ""));
  EXPECT_TRUE(manager->NewProblem(fits, (dir / "sub").string(), ""));
}

// New Problem in the window names the model files of the name that it would take as its own.
TEST_F(ProblemManagerTest, TheFilesOfANameInAFolderAreFoundProblemFileFirst) {
  EXPECT_TRUE(manager->ExistingProblemFiles("Box", dir.string()).empty());
  WriteGeometryFile();
  WriteText(Path("Box.nmdl"), "sources");
  EXPECT_EQ(manager->ExistingProblemFiles("Box", dir.string()), (std::vector<std::string>{Path("Box.gmdl"), Path("Box.nmdl")}));
  WriteText(Path("Box.gprm"), "problem");
  EXPECT_EQ(manager->ExistingProblemFiles("Box", dir.string()).front(), Path("Box.gprm"));
}

TEST_F(ProblemManagerTest, AnalysesAndStylesOfTheGammaManager) {
  EXPECT_EQ(manager->GetAnalysisNames(), TStringArray{"Viziv Ray Tracking"});
  EXPECT_EQ(manager->CurrentAnalysis(), "");
  EXPECT_FALSE(manager->SetCurrentAnalysis("Viziv Ray Tracking")) << "no problem";
  ASSERT_TRUE(manager->NewProblem("Box", dir.string(), ""));
  EXPECT_TRUE(manager->SetCurrentAnalysis("Viziv Ray Tracking"));
  EXPECT_FALSE(manager->SetCurrentAnalysis("Heat"));
  EXPECT_EQ(manager->DefaultResultStyle(), "Color Track");
  EXPECT_EQ(manager->DefaultBoundaryStyle(), "Filled");
  EXPECT_EQ(manager->PreferedResultStyles().size(), 6u);
  EXPECT_EQ(manager->ProblemClass(), TGammaProblem::StaticClass());

  TBoundaryProblemManager boundary;
  EXPECT_EQ(boundary.DefaultResultStyle(), "Color Contour");
  EXPECT_EQ(boundary.DefaultBoundaryStyle(), "None");
  EXPECT_THROW(boundary.GetAnalysisNames(), EAbstractError);
}

// The current folder for as long as it lives; the old one comes back afterwards.
class TCurrentFolder {
 public:
  explicit TCurrentFolder(const fs::path& folder) : fOld(fs::current_path()) { fs::current_path(folder); }
  ~TCurrentFolder() { fs::current_path(fOld); }
  TCurrentFolder(const TCurrentFolder&) = delete;
  TCurrentFolder& operator=(const TCurrentFolder&) = delete;

 private:
  fs::path fOld;
};

TEST_F(ProblemManagerTest, BareAndRelativeNamesAreTakenInTheCurrentFolderWhenGiven) {
  auto* writer = new TGammaProblem;
  writer->Create("Box", dir.string());
  ASSERT_TRUE(writer->LoadGeometryModel() && writer->SaveAll());
  Free(writer);
  fs::create_directories(dir / "elsewhere");

  struct Case {
    const char* what;
    std::function<bool(TGammaProblemManager&)> open;
    fs::path folder;
  } cases[] = {
      {"problem file", [](TGammaProblemManager& m) { return m.OpenFileAnalized("Box.gprm"); }, dir},
      {"geometry file", [](TGammaProblemManager& m) { return m.OpenFileAnalized("./Box.gmdl"); }, dir},
      {"new problem", [](TGammaProblemManager& m) { return m.NewProblem("Fresh", "", ""); }, dir},
      {"relative folder", [](TGammaProblemManager& m) { return m.NewProblem("Deep", "elsewhere/../sub", ""); },
       dir / "sub"},
      {"save as", [](TGammaProblemManager& m) { return m.SaveProblemAs("elsewhere/Moved.gprm"); },
       dir / "elsewhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      TCurrentFolder here(dir);
      ASSERT_TRUE(c.open(*manager));
    }
    ASSERT_NE(manager->Problem(), nullptr);
    EXPECT_EQ(manager->Problem()->WorkingDirectory(), c.folder.string());
    // The folder the problem was given stays its folder wherever the current folder goes.
    TCurrentFolder away(dir / "elsewhere");
    ASSERT_TRUE(manager->Problem()->SaveProblemData());
    EXPECT_TRUE(fs::exists(c.folder / (manager->Problem()->Name() + ".gprm")));
  }
  EXPECT_TRUE(manager->GetProblem()->GeometryModelLoaded());
}

TEST_F(ProblemManagerTest, AFileThatIsNoProblemFileKeepsTheCurrentProblemAndIsNeverSavedOver) {
  auto* writer = new TGammaProblem;
  writer->Create("Whole", dir.string());
  ASSERT_TRUE(writer->SaveProblemData());
  Free(writer);
  const TFileBytes whole = ReadFile(Path("Whole.gprm"));
  WriteText(Path("Half.gprm"), std::string(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)));
  WriteText(Path("Text.gprm"), "Box 1 1 1\r\n");
  WriteText(Path("Empty.gprm"), "");
  // Problem records of the wrong shape: no key at all, and a working space that is no object.
  std::string errors;
  ASSERT_TRUE(WriteUntypedDataFile(
      Path("Bare.gprm"), u'A', [](TUntypedDataIO& io) { return io.FinishObjectData(); }, errors, true));
  auto* noSpace = new TGammaProblem;
  noSpace->Create("NoSpace", dir.string());
  ASSERT_TRUE(WriteUntypedDataFile(
      Path("NoSpace.gprm"), u'A',
      [noSpace](TUntypedDataIO& io) {
        io.WriteNamedData("Description", std::string("no working space"));
        return TUntypedDataIO::TryWriteNamedObjectByClass(io, "Translator", noSpace->Translator()) &&
               TUntypedDataIO::TryWriteNamedObjectByClass(io, "WorkingSpace", nullptr) &&
               TUntypedDataIO::TryWriteNamedObjectByClass(io, "PlotParameters", noSpace->PlotParameters()) &&
               io.FinishObjectData();
      },
      errors, true));
  Free(noSpace);

  ASSERT_TRUE(manager->NewProblem("Keep", dir.string(), "mine"));
  TGammaProblem* keep = manager->GetProblem();
  TNewProblemWatcher forms(*manager);
  std::vector<std::string> boxes;
  TWindowHooks hooks = test::HooksWithoutProgressDelay();
  hooks.ShowError = [&boxes](const std::string& text) { boxes.push_back(text); };
  const TScopedWindowHooks shown(hooks);
  const struct {
    const char* name;
    const char* why;   // in the read's errors
    const char* told;  // in the refusal's reason, besides the read's first error
  } files[] = {{"Half", "", "The file ends early."},
               {"Text", "", ""},
               {"Empty", "", "The file ends early."},
               {"Bare", "The problem record holds no \"Description\".", ""},
               {"NoSpace", "\"WorkingSpace\" holds no object; the problem needs a TWorkingSpace.", ""}};
  for (const auto& [name, why, told] : files) {
    SCOPED_TRACE(name);
    const std::string file = Path(std::string(name) + ".gprm");
    const TFileBytes before = ReadFile(file);
    const std::size_t mark = Mark();
    boxes.clear();
    EXPECT_FALSE(manager->OpenFileAnalized(file));
    const auto entries = Entries(mark);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].rfind("Error : Could not read problem data from " + file + "\r", 0), 0u)
        << entries[entries.size() - 2];
    EXPECT_NE(entries[entries.size() - 2].find(why), std::string::npos) << entries[entries.size() - 2];
    // The reason goes to the log and back to the caller, with the read's first error, which the
    // window shows; the problem layer shows no box.
    const std::string refusal = manager->OpenRefusal();
    const std::string reason = RefusalReason(refusal, file, LoggedReadError(entries[entries.size() - 2], file));
    EXPECT_NE(reason.find(told), std::string::npos) << reason;
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(entries.back(), "Error : " + refusal);
    EXPECT_EQ(manager->GetProblem(), keep);
    EXPECT_EQ(keep->Name(), "Keep");
    EXPECT_EQ(keep->Description(), "mine");
    EXPECT_TRUE(keep->GeometryModelLoaded());
    ASSERT_TRUE(keep->SaveAll());
    EXPECT_EQ(ReadFile(file), before);
  }
  EXPECT_TRUE(forms.problemAtNotification.empty()) << "the forms were never told of a new problem";
  // A missing file is refused too, so that the window can tell it; a good file opens and forgets
  // the refusal.
  EXPECT_FALSE(manager->OpenFileAnalized(Path("Missing.gprm")));
  EXPECT_EQ(manager->OpenRefusal(), "Could not find file \"" + Path("Missing.gprm") + "\".");
  ASSERT_FALSE(manager->OpenFileAnalized(Path("Text.gprm")));
  EXPECT_TRUE(manager->OpenFileAnalized(Path("Whole.gprm")));
  EXPECT_EQ(manager->OpenRefusal(), "");
  EXPECT_TRUE(boxes.empty());
}

// A model file opened by its extension, and a new problem of the same name, read the problem file
// that lies beside them: one that does not read is refused like File > Open of it, so that no save
// writes defaults over the user's settings.
TEST_F(ProblemManagerTest, AProblemFileBesideAModelThatDoesNotReadRefusesTheOpenAndIsNeverSavedOver) {
  auto* writer = new TGammaProblem;
  writer->Create("Box", dir.string());
  writer->SetStepGammaCount(321);
  ASSERT_TRUE(writer->SaveProblemData());
  ASSERT_TRUE(writer->LoadGeometryModel() && writer->SaveGeometryModel());
  ASSERT_TRUE(writer->LoadMaterialModel() && writer->SaveMaterialModel());
  ASSERT_TRUE(writer->LoadBoundaryModel() && writer->SaveBoundaryModel());
  ASSERT_TRUE(writer->LoadResultModel() && writer->SaveResultModel());
  ASSERT_TRUE(writer->LoadMeasuringModel() && writer->SaveMeasuringModel());
  Free(writer);
  const std::string file = Path("Box.gprm");
  const TFileBytes good = ReadFile(file);
  // The tag of the stored step count made one no reader knows.
  TFileBytes damagedValue = good;
  const std::string key = std::string("_D_STR__") + '\x0e' + std::string(3, '\0');
  std::string keyItem = key;
  for (char c : std::string("StepGammaCount")) keyItem += std::string{c, '\0'};
  const auto at = std::search(damagedValue.begin(), damagedValue.end(), keyItem.begin(), keyItem.end());
  ASSERT_NE(at, damagedValue.end());
  std::copy_n("_D_QXYZ_", 8, at + std::ptrdiff_t(keyItem.size()));
  const struct {
    const char* what;
    TFileBytes bytes;
  } damages[] = {{"an empty problem file", {}}, {"one damaged value", damagedValue}};
  const struct {
    const char* what;
    std::function<bool()> open;
  } opens[] = {
      {"Box.gmdl", [&] { return manager->OpenFileAnalized(Path("Box.gmdl")); }},
      {"Box.mmdl", [&] { return manager->OpenFileAnalized(Path("Box.mmdl")); }},
      {"Box.bmdl", [&] { return manager->OpenFileAnalized(Path("Box.bmdl")); }},
      {"Box.rmdl", [&] { return manager->OpenFileAnalized(Path("Box.rmdl")); }},
      {"Box.nmdl", [&] { return manager->OpenFileAnalized(Path("Box.nmdl")); }},
      {"a new problem Box", [&] { return manager->NewProblem("Box", dir.string(), "new"); }},
  };
  ASSERT_TRUE(manager->NewProblem("Keep", dir.string(), "mine"));
  TPhysicalProblem* keep = manager->Problem();
  TNewProblemWatcher forms(*manager);
  for (const auto& damage : damages)
    for (const auto& open : opens) {
      SCOPED_TRACE(std::string(damage.what) + ", " + open.what);
      WriteText(file, std::string(damage.bytes.begin(), damage.bytes.end()));
      const std::size_t mark = Mark();
      EXPECT_FALSE(open.open());
      const auto entries = Entries(mark);
      ASSERT_GE(entries.size(), 2u);
      EXPECT_EQ(entries[entries.size() - 2].rfind("Error : Could not read problem data from " + file + "\r", 0), 0u)
          << entries[entries.size() - 2];
      const std::string refusal = manager->OpenRefusal();
      EXPECT_NE(RefusalReason(refusal, file, LoggedReadError(entries[entries.size() - 2], file)), "");
      EXPECT_EQ(entries.back(), "Error : " + refusal);
      EXPECT_EQ(manager->Problem(), keep) << "the current problem stays";
      // Whatever problem is current now is saved whole: the user's file is not among its files.
      ASSERT_NE(manager->Problem(), nullptr);
      manager->Problem()->SaveAll();
      EXPECT_EQ(ReadFile(file), damage.bytes);
    }
  EXPECT_TRUE(forms.problemAtNotification.empty()) << "the forms were never told of a new problem";
  EXPECT_EQ(keep->Description(), "mine");

  // The good file still opens by every way in.
  WriteText(file, std::string(good.begin(), good.end()));
  for (const auto& open : opens) {
    SCOPED_TRACE(open.what);
    EXPECT_TRUE(open.open());
    EXPECT_EQ(manager->OpenRefusal(), "");
    EXPECT_EQ(manager->GetProblem()->StepGammaCount(), 321);
  }
}

TEST_F(ProblemManagerTest, TheLogLivesBesideTheProgramAndTotalSolutionWritesIt) {
  const std::string exe = ApplicationManager().ExeDirectory();
  ApplicationManager().SetExeDirectory(dir.string());
  auto* own = NewObject<TGammaProblemManager>();
  ApplicationManager().SetExeDirectory(exe);
  TLog& log = *own->InformationLog();
  EXPECT_EQ(log.Name(), "Problem Managing Information");
  EXPECT_FALSE(log.WriteIntoFile());
  EXPECT_EQ(log.FileName(), Path("InformationLog.txt"));
  log.SetWriteIntoDrawer(false);

  ASSERT_TRUE(own->NewProblem("Box", dir.string(), ""));
  EXPECT_FALSE(fs::exists(Path("InformationLog.txt")));
  own->GetProblem()->SetTotalSolutionOptions({false, true});
  EXPECT_FALSE(own->GetProblem()->TotalSolution());
  const auto lines = ReadLogEntries(Path("InformationLog.txt"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Information : Problem \"Box\" : BEGIN SOLUTION...");
  EXPECT_EQ(lines.back(), "Error : Problem \"Box\" : ...SOLUTION FAILED.");
  log.SetWriteIntoFile(false);
  Free(own);
}

TEST(ProblemManagerStartTest, TheProgramWideManagerIsPublishedAndWithdrawn) {
  ASSERT_EQ(ProblemManager(), nullptr);
  InitializeGammaProblemManager();
  ASSERT_NE(GammaProblemManager(), nullptr);
  EXPECT_EQ(ProblemManager(), GammaProblemManager());
  FinalizeGammaProblemManager();
  EXPECT_EQ(ProblemManager(), nullptr);
  EXPECT_EQ(GammaProblemManager(), nullptr);
}

}  // namespace
}  // namespace veltra::testing
