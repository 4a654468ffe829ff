// The file, system, problem, tools and help commands of the main form, driven through their
// actions with scripted file dialogs.
#include <QApplication>
#include <QLabel>
#include <QRect>
#include <QPlainTextEdit>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "IO.ReadNotes.h"
#include "IO.StoredLimits.h"
#include "ClassTypes.h"
#include "Models.Geometry.h"
#include "Models.h"
#include "Physics.Materials.h"
#include "Log.h"
#include "Projects.Manager.h"
#include "Reflection.h"
#include "UnitFAboutGamma.h"
#include "UnitFMaterialManager.h"
#include "UnitFVeltraMaterialManager.h"
#include "UnitFOGL3DViewer.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitFTextEditor.h"
#include "UnitFVeltra.h"
#include "UnitInspector.h"
#include "Veltra.ProblemMaterials.h"
#include "VeltrayTestSupport.h"
#include "Viziv.Problem.h"
#include "WindowHooks.h"
#include "LogTestSupport.h"

namespace veltra::testing {
namespace {

using ProblemActions = MainFormTest;

std::string BytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first error of reading the file as a problem file, as a problem reading it alone gives it
// in its log, without the number of the store's list: what the refusal of an open names.
std::string FirstProblemReadError(const std::string& file) {
  const std::filesystem::path path(file);
  auto* reader = new TGammaProblem;
  reader->Create(path.stem().string(), path.parent_path().string());
  TLog log;
  log.SetWriteIntoDrawer(false);
  const std::string logFile = file + ".read.log";
  log.SetFileName(logFile);
  log.SetWriteIntoFile(true);
  reader->SetInformationLog(&log);
  EXPECT_FALSE(reader->ReadProblemData());
  reader->SetInformationLog(nullptr);
  Free(reader);
  log.SetWriteIntoFile(false);
  const std::string text = ReadLogText(logFile);
  std::filesystem::remove(logFile);
  const std::string head = "Could not read problem data from " + file + "\r" + "0 ";
  const std::size_t at = text.find(head);
  if (at == std::string::npos) return {};
  const std::size_t from = at + head.size();
  return text.substr(from, text.find('\r', from) - from);
}

// The main form opens the file as the one named on the command line; the program's own command
// line comes back afterwards.
bool OpenAsCommandLineFile(TMainMenuY& form, const std::string& file) {
  const std::string exe = ApplicationManager().ExeDirectory();
  const auto startWith = [&exe](int argc, const char* const* argv) {
    InitializeApplicationManager(argc, argv);
    ApplicationManager().SetProjectName("VELTRA Ostrel");
    ApplicationManager().SetExeDirectory(exe);
  };
  const char* argv[] = {"veltray", file.c_str()};
  startWith(2, argv);
  const bool opened = form.OpenCommandLineFile();
  startWith(1, argv);
  return opened;
}

TEST_F(ProblemActions, OpeningAFileOfUnknownKindKeepsTheProblemAndStillFits) {
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  Action("ActionSave")->trigger();  // nothing unsaved to ask about before the dialog
  const std::string notes = (std::filesystem::path(folder->Path()) / "notes.txt").string();
  std::ofstream(notes) << "text";
  TFOGLScreenWindow* screen = TMainMenuVeltra::MainScreenWindow();
  screen->Screen().Fit(TBoundingBox::Create({TVector{-50, -50, -50}, TVector{50, 50, 50}}));
  const TFloat wide = screen->Screen().PlaneSize();
  auto* tool = CreateForm<TFVeltra>(TFormOwner::Application());
  tool->show();

  TScriptedPrompts prompts;
  prompts.Answer(TScriptedAnswer::Cancel());
  Action("ActionOpen")->trigger();
  EXPECT_TRUE(tool->isVisible()) << "a cancelled dialog changes nothing";
  EXPECT_EQ(screen->Screen().PlaneSize(), wide);

  prompts.Answer(TScriptedAnswer::Enter(notes));
  Action("ActionOpen")->trigger();
  EXPECT_EQ(ProblemManager()->Problem(), problem);
  EXPECT_NE(LogText().find("Unknown file format."), std::string::npos);
  EXPECT_FALSE(tool->isVisible()) << "the other tool windows were closed";
  EXPECT_NE(screen->Screen().PlaneSize(), wide) << "the views were fitted to the problem";
  EXPECT_EQ(form->windowTitle().toStdString(), "VELTRA Ostrel - Box {Viziv Ray Tracking}");
  const auto records = prompts.Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].Kind, TPromptKind::pkOpenFile);
  EXPECT_EQ(records[0].Text, "Problem Data File (*.gprm)|*.gprm|Any file (*.*)|*.*");
  EXPECT_EQ(records[2].Icon, TPromptIcon::piError);
  EXPECT_EQ(records[2].Text.rfind("Could not open file \"" + notes + "\".\rUnknown file format.", 0), 0u)
      << records[2].Text;
  delete tool;
}

// The problem layer only says why it refused the file; the window shows it, from the menu and
// from the command line alike, and the problem stays.
TEST_F(ProblemActions, AProblemFileThatDoesNotReadIsToldInABoxAndTheProblemStays) {
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  Action("ActionSave")->trigger();
  const std::string broken = (std::filesystem::path(folder->Path()) / "Broken.gprm").string();
  std::ofstream(broken) << "Box 1 1 1\r\n";
  const std::string told = "Could not open problem \"" + broken + "\".\rThe file does not read as a problem file:\r" +
                           FirstProblemReadError(broken) + " The file ends early." +
                           "\rThe current problem is kept as it was.\rThe information log says what could not be read.";

  TScriptedPrompts prompts;
  prompts.Answer(TScriptedAnswer::Enter(broken));
  Action("ActionOpen")->trigger();
  auto records = prompts.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Kind, TPromptKind::pkOpenFile);
  EXPECT_EQ(records[1].Kind, TPromptKind::pkMessageBox);
  EXPECT_EQ(records[1].Icon, TPromptIcon::piError);
  EXPECT_EQ(records[1].Text, told);
  EXPECT_EQ(ProblemManager()->Problem(), problem);

  prompts.Clear();
  EXPECT_FALSE(OpenAsCommandLineFile(*form, broken));
  records = prompts.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
  EXPECT_EQ(records[0].Text, told);
  EXPECT_EQ(ProblemManager()->Problem(), problem);
  EXPECT_NE(LogText().find("The file does not read as a problem file:\r" + FirstProblemReadError(broken) +
                           " The file ends early."),
            std::string::npos)
      << "the log has the reason too";
}

// A problem written by a newer release with a key this one does not know: read all the same, the
// key passed over.
class TNewerProblem : public TGammaProblem {
  VELTRA_CLASS(TNewerProblem, TGammaProblem)
  bool WriteProblemData(TUntypedDataIO& untyped) override {
    untyped.WriteNamedData("ComingFeature", std::int32_t(3));
    return TGammaProblem::WriteProblemData(untyped);
  }
};
VELTRA_BEGIN_CLASS(TNewerProblem)
VELTRA_END_CLASS

// What a read tells without refusing reaches the user in a box at the open (the log may be
// hidden): the file, then each warning in the store's own words, without its list number.
TEST_F(ProblemActions, AProblemFileThatReadsWithWarningsTellsThemInABoxAtTheOpen) {
  ASSERT_NE(MakeProblem(TLevel::Geometry), nullptr);
  Action("ActionSave")->trigger();
  auto* writer = new TNewerProblem;
  writer->Create("Newer", folder->Path());
  ASSERT_TRUE(writer->SaveProblemData());
  const std::string file = writer->GetFileName();
  Free(writer);

  TScriptedPrompts prompts;
  prompts.Answer(TScriptedAnswer::Enter(file));
  Action("ActionOpen")->trigger();
  ASSERT_NE(ProblemManager()->Problem(), nullptr);
  EXPECT_EQ(ProblemManager()->Problem()->Name(), "Newer");
  const auto records = prompts.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].Icon, TPromptIcon::piWarning);
  EXPECT_EQ(records[1].Text,
            "The file \"" + file + "\" was read with warnings:\rData \"ComingFeature\" (_D_INT__) read out");
  // Told once: the next load has nothing of it left to tell.
  prompts.Clear();
  Action("ActionLoadMeasuring")->trigger();
  EXPECT_TRUE(prompts.Records().empty()) << prompts.Records().front().Text;
}

// A geometry model whose reader repairs a value, as the readers do with a value an older release
// accepted, and whose file holds a key this release does not know.
class TRepairingGeometryModel : public TGeometryModel {
  VELTRA_CLASS(TRepairingGeometryModel, TGeometryModel)
 public:
  bool LoadByNames(TUntypedDataIO& untyped) override {
    untyped.WriteNamedData("ComingFeature", std::int32_t(3));
    return TGeometryModel::LoadByNames(untyped);
  }
  bool ReadByNames(TUntypedDataIO& untyped) override {
    if (!TGeometryModel::ReadByNames(untyped)) return false;
    untyped.NoteRepair(RepairText("LineWidth", "Plate", "150", "100"));
    return true;
  }
};
VELTRA_BEGIN_CLASS(TRepairingGeometryModel)
VELTRA_END_CLASS

// Every load of a model tells, in one box, the values its reader repaired and the store's warnings;
// nothing is written until the user saves.
TEST_F(ProblemActions, AModelLoadTellsItsRepairsAndWarningsInOneBoxAndWritesNothing) {
  ClassAssembly().RegisterClass(TRepairingGeometryModel::StaticClass());
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  Action("ActionSave")->trigger();
  const std::string file = (std::filesystem::path(folder->Path()) / "Older.gmdl").string();
  {
    TBaseModel* model = NewModel(TRepairingGeometryModel::StaticClass(), nullptr);
    std::string error;
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, file, model, error)) << error;
  }
  const std::string bytes = BytesOf(file);
  const std::string box = RepairsBoxText(file, {RepairText("LineWidth", "Plate", "150", "100")}) + "\r" +
                          "The file \"" + file + "\" was read with warnings:\rData \"ComingFeature\" (_D_INT__) read out";

  TScriptedPrompts prompts;
  prompts.Answer(TScriptedAnswer::Enter(file));
  Action("ActionLoadGeometryFrom")->trigger();
  if (TClassFactory* factory = ClassAssembly().MostDerivedFactory(TRepairingGeometryModel::StaticClass()))
    factory->UnRegisterClass(TRepairingGeometryModel::StaticClass());
  EXPECT_TRUE(AsClass<TRepairingGeometryModel>(problem->GeometryModel())) << "the model was loaded";
  const auto records = prompts.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].Icon, TPromptIcon::piWarning);
  EXPECT_EQ(records[1].Text, box);
  EXPECT_EQ(BytesOf(file), bytes) << "nothing is written until the user saves";
}

// A geometry loaded from another file that lacks the solids the sources and detectors lie on, read
// with repairs: what the load left unconnected and what the reader repaired come in one box.
TEST_F(ProblemActions, LoadGeometryModelFromTellsEverythingInOneBox) {
  ClassAssembly().RegisterClass(TRepairingGeometryModel::StaticClass());
  MakeProblem(TLevel::Measuring);
  Action("ActionSave")->trigger();
  const std::string file = (std::filesystem::path(folder->Path()) / "Older.gmdl").string();
  {
    TBaseModel* model = NewModel(TRepairingGeometryModel::StaticClass(), nullptr);
    std::string error;
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, file, model, error)) << error;
  }
  TScriptedPrompts prompts;
  prompts.Answer(TScriptedAnswer::Enter(file));
  Action("ActionLoadGeometryFrom")->trigger();
  if (TClassFactory* factory = ClassAssembly().MostDerivedFactory(TRepairingGeometryModel::StaticClass()))
    factory->UnRegisterClass(TRepairingGeometryModel::StaticClass());
  const auto records = prompts.Records();
  ASSERT_EQ(records.size(), 2u) << "the file and one box";
  EXPECT_NE(records[1].Text.find(RepairText("LineWidth", "Plate", "150", "100")), std::string::npos) << records[1].Text;
  EXPECT_NE(records[1].Text.find("no object they were linked to: \"Source0\", \"Detector0\""), std::string::npos)
      << records[1].Text;
}

// With no problem open there is none to keep: the box says that none is open, from the menu and
// from the command line alike.
TEST_F(ProblemActions, AProblemFileThatDoesNotReadWithNoProblemOpenSaysNoneIsOpen) {
  ASSERT_EQ(MakeProblem(TLevel::None), nullptr);
  const std::string broken = (std::filesystem::path(folder->Path()) / "Broken.gprm").string();
  std::ofstream(broken) << "Box 1 1 1\r\n";
  const std::string told = "Could not open problem \"" + broken + "\".\rThe file does not read as a problem file:\r" +
                           FirstProblemReadError(broken) + " The file ends early." +
                           "\rNo problem is open.\rThe information log says what could not be read.";

  TScriptedPrompts prompts;
  prompts.Answer(TScriptedAnswer::Enter(broken));
  Action("ActionOpen")->trigger();
  EXPECT_FALSE(OpenAsCommandLineFile(*form, broken));

  std::vector<std::string> boxes;
  for (const TPromptRecord& r : prompts.Records())
    if (r.Kind == TPromptKind::pkMessageBox && r.Icon == TPromptIcon::piError) boxes.push_back(r.Text);
  EXPECT_EQ(boxes, (std::vector<std::string>{told, told}));
  EXPECT_EQ(ProblemManager()->Problem(), nullptr);
}

// A model file opened from the menu reads the problem file of its name beside it: one that does not
// read is told in the same box, the problem stays, and saving afterwards leaves the user's file as
// it was.
TEST_F(ProblemActions, AModelFileWhoseProblemFileDoesNotReadIsToldInABoxAndTheFileIsKept) {
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  Action("ActionSave")->trigger();
  const std::filesystem::path dir(folder->Path());
  std::filesystem::copy_file(dir / "Box.gmdl", dir / "Other.gmdl");
  const std::string other = (dir / "Other.gprm").string();
  std::ofstream(other).close();
  const std::string told = "Could not open problem \"" + other + "\".\rThe file does not read as a problem file:\r" +
                           FirstProblemReadError(other) + " The file ends early." +
                           "\rThe current problem is kept as it was.\rThe information log says what could not be read.";

  TScriptedPrompts prompts;
  prompts.Answer(TScriptedAnswer::Enter((dir / "Other.gmdl").string()));
  Action("ActionOpen")->trigger();
  const auto records = prompts.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].Kind, TPromptKind::pkMessageBox);
  EXPECT_EQ(records[1].Icon, TPromptIcon::piError);
  EXPECT_EQ(records[1].Text, told);
  EXPECT_EQ(ProblemManager()->Problem(), problem);
  ASSERT_NE(ProblemManager()->Problem(), nullptr);
  EXPECT_TRUE(ProblemManager()->Problem()->SaveAll());
  EXPECT_EQ(std::filesystem::file_size(other), 0u) << "the user's problem file is kept as it was";
}

// A model file the open loads that does not read (cut short) refuses the open in the same box,
// naming the model file and its first error: the geometry model beside a problem file, and each
// model opened by its extension. The problem stays, from the menu and from the command line alike,
// and no file of the other problem is written.
TEST_F(ProblemActions, AModelFileThatDoesNotReadIsToldInABoxAndTheProblemStays) {
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  ASSERT_TRUE(problem->LoadMaterialModel() && problem->LoadBoundaryModel() && problem->LoadResultModel() &&
              problem->LoadMeasuringModel());
  Action("ActionSave")->trigger();
  const std::filesystem::path dir(folder->Path());
  const auto cutShort = [&](const char* extension) {
    const std::string whole = BytesOf(dir / (std::string("Box.") + extension));
    std::ofstream(dir / (std::string("Other.") + extension), std::ios::binary) << whole.substr(0, whole.size() / 2);
  };
  const struct {
    const char* opened;   // the extension of the file opened
    const char* damaged;  // the extension of the model cut short
  } cases[] = {{"gprm", "gmdl"}, {"gmdl", "gmdl"}, {"mmdl", "mmdl"},
               {"bmdl", "bmdl"}, {"rmdl", "rmdl"}, {"nmdl", "nmdl"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.opened) + " with " + c.damaged + " cut short");
    for (const char* extension : {"gprm", "gmdl", "mmdl", "bmdl", "rmdl", "nmdl"})
      std::filesystem::copy_file(dir / (std::string("Box.") + extension), dir / (std::string("Other.") + extension),
                                 std::filesystem::copy_options::overwrite_existing);
    cutShort(c.damaged);
    std::vector<std::string> before;
    for (const char* extension : {"gprm", "gmdl", "mmdl", "bmdl", "rmdl", "nmdl"})
      before.push_back(BytesOf(dir / (std::string("Other.") + extension)));
    const std::string opened = (dir / (std::string("Other.") + c.opened)).string();
    const std::string told = "Could not open problem \"" + (dir / "Other.gprm").string() + "\".\rThe model file \"" +
                             (dir / (std::string("Other.") + c.damaged)).string() + "\" does not read:\r";
    const std::string kept =
        "\rThe current problem is kept as it was.\rThe information log says what could not be read.";

    TScriptedPrompts prompts;
    prompts.Answer(TScriptedAnswer::Enter(opened));
    Action("ActionOpen")->trigger();
    EXPECT_FALSE(OpenAsCommandLineFile(*form, opened));
    std::vector<std::string> boxes;
    for (const TPromptRecord& r : prompts.Records())
      if (r.Kind == TPromptKind::pkMessageBox && r.Icon == TPromptIcon::piError) boxes.push_back(r.Text);
    ASSERT_EQ(boxes.size(), 2u) << "File > Open and the command line";
    for (const std::string& box : boxes) {
      EXPECT_EQ(box.rfind(told, 0), 0u) << box;
      ASSERT_GT(box.size(), told.size() + kept.size()) << "the first error is named: " << box;
      EXPECT_EQ(box.substr(box.size() - kept.size()), kept) << box;
    }
    EXPECT_EQ(ProblemManager()->Problem(), problem);
    EXPECT_EQ(problem->Name(), "Box");
    ASSERT_TRUE(problem->SaveAll());
    std::vector<std::string> after;
    for (const char* extension : {"gprm", "gmdl", "mmdl", "bmdl", "rmdl", "nmdl"})
      after.push_back(BytesOf(dir / (std::string("Other.") + extension)));
    EXPECT_EQ(after, before) << "no file of the other problem is written";
  }
}

// The first error of a failed model load as the log gives it, after the number of the store's
// list: the line after the error's head.
std::string LoggedLoadError(const std::string& log, const std::string& file) {
  const std::string head = " from \"" + file + "\".\r" + "0 ";
  const std::size_t at = log.rfind(head);
  if (at == std::string::npos) return {};
  const std::size_t from = at + head.size();
  return log.substr(from, log.find('\r', from) - from);
}

// A model file that does not read (cut short) is told in one box by every command that reads it,
// naming the file and the reader's first error; the model that was loaded stays loaded.
TEST_F(ProblemActions, EachCommandThatReadsAModelTellsAFileThatDoesNotReadInABox) {
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  ASSERT_TRUE(problem->LoadMaterialModel() && problem->LoadBoundaryModel() && problem->LoadResultModel() &&
              problem->LoadMeasuringModel());
  Action("ActionSave")->trigger();
  const std::filesystem::path dir(folder->Path());
  const auto write = [](const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  };
  const auto told = [&](const std::string& file, const TScriptedPrompts& prompts) {
    std::vector<std::string> boxes;
    for (const TPromptRecord& r : prompts.Records())
      if (r.Kind == TPromptKind::pkMessageBox && r.Icon == TPromptIcon::piError) boxes.push_back(r.Text);
    ASSERT_EQ(boxes.size(), 1u);
    const std::string reason = LoggedLoadError(LogText(), file);
    EXPECT_FALSE(reason.empty()) << LogText();
    // A file cut short ends before the data it announces.
    EXPECT_EQ(boxes[0], "The model file \"" + file + "\" does not read:\r" + reason + " The file ends early.\r" +
                            "What was loaded is kept as it was.");
  };
  const struct {
    const char* action;
    const char* extension;
    bool chosen;  // the file comes from the open dialog, else it is the problem's own
    std::function<const void*()> model;
  } commands[] = {
      {"ActionLoadGeometry", "gmdl", false, [problem] { return problem->GeometryModel(); }},
      {"ActionLoadGeometryFrom", "gmdl", true, [problem] { return problem->GeometryModel(); }},
      {"ActionLoadBoundary", "bmdl", false, [problem] { return problem->BoundaryModel(); }},
      {"ActionLoadBoundaryFrom", "bmdl", true, [problem] { return problem->BoundaryModel(); }},
      {"ActionLoadMeasuring", "nmdl", false, [problem] { return problem->MeasuringModel(); }},
      {"ActionLoadMeasuringFrom", "nmdl", true, [problem] { return problem->MeasuringModel(); }},
      {"ActionLoadResult", "rmdl", false, [problem] { return problem->ResultModel(); }},
      {"ActionLoadResultFrom", "rmdl", true, [problem] { return problem->ResultModel(); }},
      // Adding the results of another file reads it as a load does.
      {"ActionResultAdd", "rmdl", true, [problem] { return problem->ResultModel(); }},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.action);
    const std::filesystem::path own = dir / (std::string("Box.") + c.extension);
    const std::filesystem::path file = c.chosen ? dir / (std::string("Cut.") + c.extension) : own;
    const std::string whole = BytesOf(own);
    write(file, whole.substr(0, whole.size() / 2));
    const void* loaded = c.model();
    ASSERT_NE(loaded, nullptr);
    TScriptedPrompts prompts;
    if (c.chosen) prompts.Answer(TScriptedAnswer::Enter(file.string()));
    Action(c.action)->trigger();
    told(file.string(), prompts);
    EXPECT_EQ(c.model(), loaded);
    write(own, whole);
  }

  // The material model is read when its manager opens: one that does not read is told, and the
  // manager does not open on an empty list.
  ASSERT_TRUE(problem->DestroyMaterialModel());
  const std::filesystem::path materials = dir / "Box.mmdl";
  const std::string whole = BytesOf(materials);
  write(materials, whole.substr(0, whole.size() / 2));
  TScriptedPrompts prompts;
  TModalScript script;
  script.Next([](TModalRun& run) { run.Form().close(); });
  Action("ActionMaterialModelManager")->trigger();
  told(materials.string(), prompts);
  EXPECT_EQ(script.Runs(), 0) << "the manager did not open";
  EXPECT_FALSE(problem->MaterialModelLoaded());
  // Mended, the file opens the manager.
  write(materials, whole);
  prompts.Clear();
  Action("ActionMaterialModelManager")->trigger();
  EXPECT_EQ(script.Runs(), 1);
  EXPECT_TRUE(problem->MaterialModelLoaded());
  EXPECT_TRUE(prompts.Records().empty());
}

TEST_F(ProblemActions, SaveAsProposesTheProblemsName) {
  MakeProblem(TLevel::Empty);
  TScriptedPrompts prompts;
  prompts.Answer(TScriptedAnswer::Cancel());
  Action("ActionSaveAs")->trigger();
  EXPECT_EQ(form->SaveDialogProblem.FileName, "Box");
  const std::string target = (std::filesystem::path(folder->Path()) / "Other" / "Lid.gprm").string();
  std::filesystem::create_directories(std::filesystem::path(target).parent_path());
  prompts.Answer(TScriptedAnswer::Enter(target));
  Action("ActionSaveAs")->trigger();
  EXPECT_EQ(ProblemManager()->Problem()->Name(), "Lid");
  EXPECT_EQ(form->windowTitle().toStdString(), "VELTRA Ostrel - Lid {Viziv Ray Tracking}");
}

struct TModelStep {
  const char* Action;
  std::function<bool(TGammaProblem&)> Holds;
};

// Runs the entries in order on a problem with geometry, then again without a problem, where they do
// nothing.
void RunModelSteps(TMainMenuY& form, TGammaProblem& problem, const std::vector<TModelStep>& steps) {
  for (const TModelStep& step : steps) {
    form.Action(step.Action)->trigger();
    EXPECT_TRUE(step.Holds(problem)) << step.Action;
  }
  ProblemManager()->DestroyProblem();
  for (const TModelStep& step : steps) form.Action(step.Action)->trigger();
  EXPECT_FALSE(ProblemManager()->ProblemExists());
}

using ModelEntries = MainFormTest;

TEST_F(ModelEntries, GeometryIsUnloadedAndLoadedAgain) {
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  // The box is made of a material of the problem: a load tells every solid of a material it lacks.
  auto* lead = NewObject<TIsotropicSolid>();
  lead->SetName("Lead");
  ASSERT_TRUE(problem->AddMaterial(lead));
  ASSERT_TRUE(problem->SetGeometryModelBasicObjectProperty("BOX1", "MaterialName", "Lead"));
  const int objects = problem->GetGeometryBasicNumber(TGeomBasic::gbBase);
  RunModelSteps(*form, *problem,
                {{"ActionUnloadGeometry", [](TGammaProblem& p) { return !p.GeometryModelLoaded(); }},
                 {"ActionLoadGeometry",
                  [objects](TGammaProblem& p) { return p.GetGeometryBasicNumber(TGeomBasic::gbBase) == objects; }}});
}

TEST_F(ModelEntries, MeasuringAndResultModelsAreLoadedAndUnloaded) {
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  RunModelSteps(*form, *problem,
                {{"ActionLoadMeasuring", [](TGammaProblem& p) { return p.MeasuringModelLoaded(); }},
                 {"ActionUnloadMeasuring", [](TGammaProblem& p) { return !p.MeasuringModelLoaded(); }},
                 {"ActionLoadResult", [](TGammaProblem& p) { return p.ResultModelLoaded(); }},
                 {"ActionUnloadResult", [](TGammaProblem& p) { return !p.ResultModelLoaded(); }}});
}

// A result model of some hundred megabytes reads for many seconds: the user sees the wait window at
// once, and the main windows take no input until the model is there.
TEST_F(ModelEntries, TheResultModelIsReadBehindTheWaitWindowWithTheMainWindowsResting) {
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  ASSERT_FALSE(problem->ResultModelLoaded());
  struct TSeen {
    std::string Title;
    bool LoadedAtShow = true, MainEnabledAtShow = true, LoadedAtClose = false;
  };
  std::vector<TSeen> seen;
  TWindowHooks hooks = WindowHooks();
  hooks.ShowWaitWindow = [&](const std::string& title) {
    seen.push_back({title, problem->ResultModelLoaded(), form->isEnabled()});
    return std::function<void()>([&seen, problem] { seen.back().LoadedAtClose = problem->ResultModelLoaded(); });
  };
  const TScopedWindowHooks scoped(hooks);
  Action("ActionLoadResult")->trigger();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Title, "Load Result Model");
  EXPECT_FALSE(seen[0].LoadedAtShow) << "the window shows before the reading";
  EXPECT_FALSE(seen[0].MainEnabledAtShow);
  EXPECT_TRUE(seen[0].LoadedAtClose);
  EXPECT_TRUE(problem->ResultModelLoaded());
  EXPECT_TRUE(form->isEnabled());
}

TEST_F(ProblemActions, WorkingSpaceGoesIntoTheInspector) {
  TGammaProblem* problem = MakeProblem(TLevel::Empty);
  TFInspector* inspector = TMainMenuVeltra::MainInspector();
  inspector->hide();
  Action("ActionEditWorkingSpace")->trigger();
  EXPECT_TRUE(inspector->isVisible());
  EXPECT_EQ(inspector->ObjectsNumber(), 1);
  EXPECT_EQ(inspector->FrameInspector->ObjectsNumber(), 1);
  EXPECT_NE(problem->WorkingSpace(), nullptr);
}

TEST_F(ProblemActions, LogFileIsChosenBesideTheProgramFirst) {
  TLog* log = ProblemManager()->InformationLog();
  log->SetWriteIntoFile(false);
  log->SetFileName("");
  TScriptedPrompts prompts;
  prompts.Answer(TScriptedAnswer::Cancel());
  Action("ActionLogFile")->trigger();
  EXPECT_EQ(form->SaveDialogText.InitialDir, ApplicationManager().ExeDirectory());
  EXPECT_EQ(log->FileName(), "");
  const std::string chosen = (std::filesystem::path(folder->Path()) / "run.txt").string();
  prompts.Answer(TScriptedAnswer::Enter(chosen));
  Action("ActionLogFile")->trigger();
  EXPECT_EQ(log->FileName(), chosen);
}

TEST_F(ProblemActions, ToolsOpenANewWindowEachTime) {
  Action("ActionTextEditor")->trigger();
  Action("ActionTextEditor")->trigger();
  EXPECT_EQ(TextWindows("Text editor").size(), 2u);

  std::vector<QPointer<TFMaterialManager>> managers;
  for (int i = 0; i < 2; ++i) {
    Action("ActionMaterialManager")->trigger();
    for (TForm* f : TForm::ScreenForms())
      if (auto* m = qobject_cast<TFMaterialManager*>(f); m && m->isVisible() &&
                                                          std::find(managers.begin(), managers.end(), m) == managers.end())
        managers.emplace_back(m);
  }
  ASSERT_EQ(managers.size(), 2u);
  EXPECT_TRUE(managers[0]->FreeOnClose());
  managers[0]->close();
  EXPECT_TRUE(WaitUntil([&] { return managers[0].isNull(); }));
  managers[1]->close();

  std::ofstream(std::filesystem::path(folder->Path()) / "InstructionsY.txt") << "Press F1.\r\n";
  Action("ActionInstructions")->trigger();
  const auto instructions = TextWindows("Instructions");
  ASSERT_EQ(instructions.size(), 1u);
  EXPECT_NE(instructions[0]->RichEdit->toPlainText().toStdString().find("Press F1."), std::string::npos);
}

// The short instructions that ship beside the program walk the main road, in its order.
TEST_F(ProblemActions, ShortInstructionsShipBesideTheProgramAndWalkTheMainRoad) {
  ApplicationManager().SetExeDirectory(std::filesystem::path(VELTRAY_EXECUTABLE).parent_path().string());
  Action("ActionInstructions")->trigger();
  const auto instructions = TextWindows("Instructions");
  ASSERT_EQ(instructions.size(), 1u);
  const std::string text = instructions[0]->RichEdit->toPlainText().toStdString();
  EXPECT_EQ(text.find("Cannot read"), std::string::npos) << text;
  std::size_t at = 0;
  for (const char* step : {"NEW PROBLEM", "GEOMETRY", "MESH", "MATERIALS", "SOURCE AND DETECTOR", "SOLVE",
                           "RESULTS", "FILES"}) {
    const std::size_t found = text.find(step, at);
    EXPECT_NE(found, std::string::npos) << step << " after the previous step";
    if (found != std::string::npos) at = found;
  }
  // Every menu the text sends the user to is one the main form has.
  for (const char* menu : {"Problem > New Problem", "Geometry Model > Create", "Boundary Model > Create",
                           "Measuring Model > Sources > Add Sources", "Solution > Solve",
                           "Result Model > Plot Results", "File > Save problem"})
    EXPECT_NE(text.find(menu), std::string::npos) << menu;
  instructions[0]->close();
}

TEST_F(ProblemActions, NewProblemAppliedUpdatesTheCaptionAndOptionsReplotAfterCancel) {
  TModalScript script;
  script.Next([&](TModalRun& run) {
    run.Fill("LabeledEditName", "Lid").Fill("LabeledEditDirectory", folder->Path()).Press("ButtonApply");
  });
  Action("ActionNewProblem")->trigger();
  ASSERT_TRUE(ProblemManager()->ProblemExists());
  EXPECT_EQ(form->windowTitle().toStdString(), "VELTRA Ostrel - Lid {Viziv Ray Tracking}");

  TMainScreenPlots plots;
  script.Next([](TModalRun& run) { run.Press("ButtonCancel"); });
  form->ApplicationEvents1Idle();  // the entry was disabled while no problem existed
  Action("ActionOptions")->trigger();
  EXPECT_EQ(script.Runs(), 2);
  EXPECT_GE(plots.Count(), 1) << "re-plotted after a cancel";
  EXPECT_TRUE(script.Failures().empty());
}

TEST_F(ProblemActions, EachModelViewerIsANewWindowFreedOnClose) {
  Action("ActionModelViewer")->trigger();
  Action("ActionModelViewer")->trigger();
  std::vector<QPointer<TFOGL3DViewer>> viewers;
  for (TForm* f : TForm::ScreenForms())
    if (auto* v = qobject_cast<TFOGL3DViewer*>(f)) viewers.emplace_back(v);
  ASSERT_EQ(viewers.size(), 2u);
  for (auto& v : viewers) v->close();
  EXPECT_TRUE(WaitUntil([&] { return viewers[0].isNull() && viewers[1].isNull(); }));
}

TEST_F(ProblemActions, ProblemsMaterialManagerWorksOnTheCurrentProblem) {
  InstallProblemMaterialOperations();
  EXPECT_EQ(CurrentProblemMaterials(), nullptr) << "no problem";
  TGammaProblem* problem = MakeProblem(TLevel::Empty);
  ASSERT_NE(CurrentProblemMaterials(), nullptr);
  std::string name, description;
  ASSERT_TRUE(CurrentProblemMaterials()->SetMaterialModelDescription("Shielding", "lead and steel"));
  ASSERT_TRUE(CurrentProblemMaterials()->GetMaterialModelDescription(name, description));
  EXPECT_EQ(name, "Shielding");
  EXPECT_EQ(description, "lead and steel");
  EXPECT_TRUE(problem->MaterialModelLoaded());

  TModalScript script;
  script.Next([](TModalRun& run) { run.Form().close(); });
  form->ApplicationEvents1Idle();
  Action("ActionMaterialModelManager")->trigger();
  EXPECT_EQ(script.Runs(), 1) << "shown modally";
  SetCurrentProblemMaterials(nullptr);
}

// Problem Options refuses a photon count below 1 with a message and writes none of its fields.
TEST_F(ProblemActions, OptionsRefuseCountsBelowOneAndWriteNothing) {
  const struct {
    const char* field;
    const char* text;
    const char* message;
  } cases[] = {
      {"LabeledEditTotalGamma", "-5", "Total Viziv Count must be at least 1 (it is -5)."},
      {"LabeledEditTotalGamma", "0", "Total Viziv Count must be at least 1 (it is 0)."},
      {"LabeledEditStepGamma", "0", "Step Viziv Count must be at least 1 (it is 0)."},
  };
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  const Int64 total = problem->TotalGammaCount();
  const std::int32_t step = problem->StepGammaCount();
  TScriptedPrompts prompts;
  TModalScript script;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    prompts.Clear();
    script.Next([&c](TModalRun& run) {
      run.Fill("RichEditDescription", "Changed");
      run.Fill(c.field, c.text);
      run.Press("ButtonApply");
      // The refusal keeps the dialog open as typed.
      EXPECT_TRUE(run.Form().isVisible());
      run.Press("ButtonCancel");
    });
    Action("ActionOptions")->trigger();
    const auto records = prompts.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
    EXPECT_EQ(records[0].Text, c.message);
    EXPECT_EQ(problem->TotalGammaCount(), total);
    EXPECT_EQ(problem->StepGammaCount(), step);
    EXPECT_NE(problem->Description(), "Changed") << "nothing is written";
  }
  EXPECT_TRUE(script.Failures().empty());
}

// The main inspector stays on top of the other windows: a dialog or tool window opened under it
// would seem not to open. They open beside it.
TEST_F(ProblemActions, DialogsAndToolWindowsOpenBesideTheInspector) {
  MakeProblem(TLevel::Geometry);
  TFInspector* inspector = TMainMenuVeltra::MainInspector();
  ASSERT_NE(inspector, nullptr);
  inspector->show();
  const QRect taken = inspector->frameGeometry();
  TModalScript script;
  QRect shown;
  script.Next([&shown](TModalRun& run) {
    shown = run.Form().frameGeometry();
    run.Press("ButtonCancel");
  });
  Action("ActionOptions")->trigger();
  EXPECT_EQ(script.Runs(), 1);
  EXPECT_FALSE(shown.intersects(taken)) << "Problem Options under the inspector";

  Action("ActionMaterialManager")->trigger();
  TFMaterialManager* manager = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<TFMaterialManager*>(widget); m && m->isVisible()) manager = m;
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->frameGeometry().intersects(taken)) << "the material manager under the inspector";
  manager->close();
  EXPECT_TRUE(script.Failures().empty());
}

// A save of the problem's material model that fails is told with the file and the reason.
TEST_F(ProblemActions, AFailedSaveOfTheProblemsMaterialModelIsToldWithTheFileAndTheReason) {
  InstallProblemMaterialOperations();
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  ASSERT_TRUE(problem->LoadMaterialModel());
  const std::filesystem::path blocked = std::filesystem::path(folder->Path()) / "Box.mmdl";
  std::filesystem::remove_all(blocked);
  std::filesystem::create_directory(blocked);
  TScriptedPrompts prompts;
  TModalScript script;
  script.Next([](TModalRun& run) {
    run.Press("Button1");
    run.Form().close();
  });
  form->ApplicationEvents1Idle();
  Action("ActionMaterialModelManager")->trigger();
  EXPECT_EQ(script.Runs(), 1);
  const auto records = prompts.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
  EXPECT_NE(records[0].Text.find(blocked.string()), std::string::npos) << records[0].Text;
  EXPECT_NE(records[0].Text.find("Is a directory"), std::string::npos) << records[0].Text;
  EXPECT_TRUE(script.Failures().empty());
  SetCurrentProblemMaterials(nullptr);
}

TEST_F(ProblemActions, AboutIsModalAndMadeOnce) {
  TModalScript script;
  QPointer<TForm> first;
  script.Next([&](TModalRun& run) {
    first = &run.Form();
    EXPECT_EQ(run.Form().windowTitle().toStdString(), "Monte-Carlo modeling System VELTRA Ostrel");
    run.Form().close();
  });
  script.Next([&](TModalRun& run) {
    EXPECT_EQ(&run.Form(), first.data());
    run.Form().close();
  });
  Action("ActionAbout")->trigger();
  Action("ActionAbout")->trigger();
  EXPECT_EQ(script.Runs(), 2);
  EXPECT_TRUE(script.Failures().empty());
  ASSERT_FALSE(first.isNull());
}


}  // namespace
}  // namespace veltra::testing
