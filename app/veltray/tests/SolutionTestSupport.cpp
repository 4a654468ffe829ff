/*
 * Sets up and takes down what a test needs to trigger the main form's commands as a user would:
 * scripted prompts, a folder, a log file in it and a real main form. The links and hooks put in
 * place record what the program does: the wait window hook notes which windows were enabled, and
 * the command runner keeps the commands it is given. The Make functions fill the fixture's one
 * problem, the richer ones starting from the empty one. After an action, a test reads the outcome
 * from these records, the visible message windows and the log file.
 */
#include "SolutionTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QLabel>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CoordinateSystems.Registry.h"
#include "CoordinateSystems.h"
#include "Geometry.ParametricSolids.h"
#include "Models.Geometry.h"
#include "Models.Result.h"
#include "Physics.Materials.h"
#include "Results.Trajectories.h"
#include "UnitFMessage.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitFTrajectoryAnalysis.h"
#include "UnitInspector.h"
#include "Veltray.ProblemLink.h"
#include "Veltray.Startup.h"
#include "Veltray.TestsLink.h"
#include "LogTestSupport.h"

namespace veltra::testing {

namespace {

// The program's registrations once for the test program (the main window tests' environment
// may have made them already). The window hooks come with the scripted prompts.
void InitializeOnce() {
  // The static's initializer runs on the first call only. A registered "Cartesian" class is taken
  // as the sign that the registrations were made elsewhere, so they are not repeated.
  static const bool done = [] {
    if (!FindSystemClass("Cartesian")) RegisterVeltrayClasses();
    return true;
  }();
  (void)done;
}

// Holds a function instead of a problem pointer, because the link is installed before a test makes
// its problem: every call sees the fixture's current one, or null.
class TTestProblemLink : public TProblemManagerLink {
 public:
  TTestProblemLink(std::function<TPhysicalProblem*()> problem, TLog* log) : fProblem(std::move(problem)), fLog(log) {}
  TPhysicalProblem* Problem() const override { return fProblem(); }
  std::string CurrentAnalysis() const override {
    TPhysicalProblem* p = fProblem();
    return p ? p->GetAnalysisName() : std::string();
  }
  std::string ProblemFileExtension() const override { return "gprm"; }
  bool OpenFileAnalized(const std::string&) override { return false; }
  bool SaveProblemAs(const std::string&) override { return false; }
  TLog* InformationLog() const override { return fLog; }

 private:
  std::function<TPhysicalProblem*()> fProblem;
  TLog* fLog;
};

// Each spec becomes a straight path of two nodes along y: X = 3 gives (3, 0, 0) to (3, 1, 0).
TVectorMatrix PathsAt(const std::vector<TTrajectorySpec>& specs) {
  TVectorMatrix paths;
  for (const TTrajectorySpec& s : specs) paths.push_back({{s.X, 0, 0}, {s.X, 1, 0}});
  return paths;
}

}  // namespace

void SolutionTest::SetUp() {
  InitializeOnce();
  // Taken before any window of this test exists, so that TearDown can tell the forms made since
  // from those that were there.
  fTopLevelsBefore = QApplication::topLevelWidgets();
  prompts = std::make_unique<TScriptedPrompts>();
  folder = std::make_unique<TFixtureFolder>();
  fLog = std::make_unique<TLog>();
  fLog->SetWriteIntoDrawer(false);
  fLog->SetFileName((std::filesystem::path(folder->Path()) / "log.txt").string());
  fLog->SetWriteIntoFile(true);
  fPreviousLink = InstallProblemManagerLink(
      std::make_unique<TTestProblemLink>([this]() -> TPhysicalProblem* { return problem; }, fLog.get()));
  // The command is recorded and not run; the 0 returned stands for success, so a total solution
  // that asks for a shutdown leaves the machine on.
  fPreviousRunner = TApplicationManager::SetCommandRunner([this](const TStringArray& argv, std::string&) {
    shutdownCommands.push_back(argv);
    return 0;
  });

  // Starts from the hooks in force, so the prompts must exist by now. The old ShowWaitWindow is
  // captured by value before it is replaced; calling it through the hooks would not reach the
  // earlier one.
  TWindowHooks hooks = WindowHooks();
  hooks.ShowWaitWindow = [this, show = hooks.ShowWaitWindow](const std::string& title) {
    TWaitRecord r;
    r.Title = title;
    r.FormEnabled = form->isEnabled();
    r.ScreenEnabled = TMainMenuVeltra::MainScreenWindow()->isEnabled();
    r.InspectorEnabled = TMainMenuVeltra::MainInspector()->isEnabled();
    if (auto* dialog = FindTopLevel<TFTrajectoryAnalysis>("FTrajectoryAnalysis")) r.TrajectoryDialogEnabled = dialog->isEnabled();
    waits.push_back(r);
    return show(title);
  };
  fWaitHooks = std::make_unique<TScopedWindowHooks>(hooks);

  // Made last, so that the form already meets the test's links, log and hooks while it is built
  // and shown.
  form = CreateForm<TMainMenuY>(TFormOwner::Application());
  SetApplicationMainForm(form);
  form->show();
}

void SolutionTest::TearDown() {
  SetApplicationMainForm(nullptr);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) w->close();
  delete TMainMenuVeltra::MainInspector();
  delete TMainMenuVeltra::MainScreenWindow();
  delete form;
  // The dialogs the main form makes once for the whole run outlive it: the next test must not find
  // this one's dialog with what was chosen in it.
  std::vector<QPointer<QWidget>> made;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TForm*>(w) && !fTopLevelsBefore.contains(w)) made.emplace_back(w);
  // Deleting one dialog may take another with it; its QPointer is then null, and deleting null
  // does nothing.
  for (const QPointer<QWidget>& w : made) delete w.data();
  ServePostedEvents();
  InstallTestManagerLink(nullptr);
  // The problem and the test's link both hold plain pointers to the log, so they go before it. The
  // wait hooks were laid over those of the prompts and are undone first, and the log stops writing
  // before its folder goes.
  if (problem) Free(problem);
  problem = nullptr;
  InstallProblemManagerLink(std::move(fPreviousLink));
  TApplicationManager::SetCommandRunner(fPreviousRunner);
  fWaitHooks.reset();
  fLog->SetWriteIntoFile(false);
  fLog.reset();
  folder.reset();
  prompts.reset();
}

// The new problem is the one the link hands out from now on, and TearDown frees it.
TProbeProblem* SolutionTest::MakeEmptyProblem(const std::string& name) {
  problem = new TProbeProblem;
  problem->Create(name, folder->Path());
  problem->SetInformationLog(fLog.get());
  return problem;
}

// Checks use EXPECT because ASSERT cannot be used in a function that returns a value: after a
// failed step the building goes on.
TProbeProblem* SolutionTest::MakeSolvableProblem(const std::string& name) {
  MakeEmptyProblem(name);
  // Density comes before ZA in the arguments: the NaI call sets Z 49.9, density 3.67 and ZA 0.427.
  auto material = [this](const std::string& name, TFloat z, TFloat rho, TFloat za) {
    auto* m = NewObject<TIsotropicSolid>();
    m->SetName(name);
    m->SetZ(z);
    m->SetZA(za);
    m->SetDensity(rho);
    EXPECT_TRUE(problem->AddMaterial(m));
  };
  // The source's own solid takes no part in the transport: of vacuum, the set-up has nothing to warn of.
  auto* vacuum = NewObject<TVacuum>();
  EXPECT_TRUE(problem->AddMaterial(vacuum));
  material("NaI", 49.9, 3.67, 0.427);
  EXPECT_TRUE(problem->LoadGeometryModel());
  auto solid = [this](TBaseSolid* s, const std::string& name, const std::string& m) {
    s->SetName(name);
    s->SetMaterialName(m);
    problem->GeometryModel()->AddObject(s);
    return s;
  };
  auto* cylinderSystem = NewObject<TCylindricalSystem>();
  cylinderSystem->SetTranslation({0, 0, -0.5});
  TBaseSolid* source = solid(NewGeomObject<TParametricCylinder>(cylinderSystem, TStringArray{"0.05", "0.5", "1"}),
                             "Source", "Vacuum");
  Free(cylinderSystem);
  auto* boxSystem = NewObject<TCartesianSystem>();
  boxSystem->SetTranslation({-2, -2, 1.5});
  TBaseSolid* detector =
      solid(NewGeomObject<TParametricParallelepiped>(boxSystem, TStringArray{"4", "4", "2"}), "Detector", "NaI");
  Free(boxSystem);
  EXPECT_TRUE(problem->LoadBoundaryModel());
  // The creating calls work on the selected solids, so the selection is set before each: both
  // solids for the mesh, then the source, then the detector.
  for (TBaseSolid* s : {source, detector}) s->SetSelected(true);
  EXPECT_TRUE(problem->CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", "60"));
  EXPECT_TRUE(problem->LoadMeasuringModel());
  source->SetSelected(true);
  EXPECT_TRUE(problem->CreateSources("Point", "662000"));
  detector->SetSelected(true);
  EXPECT_TRUE(problem->CreateDetectors());
  problem->SetTotalGammaCount(500);
  problem->SetStepGammaCount(500);
  return problem;
}

// The results come as a list of pairs, not a map, so names may repeat: "A", "A", "B" gives three
// results.
TProbeProblem* SolutionTest::MakeResultProblem(
    const std::vector<std::pair<std::string, std::vector<TTrajectorySpec>>>& results) {
  MakeEmptyProblem();
  EXPECT_TRUE(problem->LoadResultModel());
  for (const auto& [name, specs] : results) {
    auto* r = new TParticleTrajectories();
    r->Create(name, NewObject<TCartesianSystem>());
    TVectorMatrix directions;
    TMatrix values;
    TTrajectoryAttributes attrs;
    TNodeAttributes nodes;
    // Every spec adds one entry to each array, so that the same index means the same trajectory
    // throughout. The two directions and two values match the two nodes from PathsAt.
    for (const TTrajectorySpec& s : specs) {
      directions.push_back({{0, 1, 0}, {0, 1, 0}});
      values.push_back({0, 1});
      auto* a = new TParticleTrajectoryAttribute();
      a->Create(s.States);
      attrs.push_back(a);
      auto* n = new TParticleNodeAttribute();
      // The first node is always psSimple; only the second takes its states from the spec.
      n->Create({{psSimple}, s.SecondNode});
      nodes.push_back(n);
    }
    EXPECT_TRUE(r->AddScalarTrajectories(PathsAt(specs), directions, attrs, nodes, values));
    r->FinishTrajectories();
    EXPECT_TRUE(problem->ResultModel()->AddResult(r));
  }
  return problem;
}

// Gives the first match when several results share the name, and null when there is none or it
// holds no trajectories.
TParticleTrajectories* SolutionTest::Result(const std::string& name) const {
  TResultArray found;
  problem->GetResultsByNames({name}, found);
  return found.empty() ? nullptr : dynamic_cast<TParticleTrajectories*>(found.front());
}

std::vector<TFMessage*> SolutionTest::Messages() const {
  std::vector<TFMessage*> messages;
  for (TForm* f : TForm::ScreenForms())
    if (auto* m = qobject_cast<TFMessage*>(f); m && m->isVisible()) messages.push_back(m);
  return messages;
}

// With no window the check fails and an empty record is returned; with several it fails too, but
// the last one is still read. Success is judged by the window's background colour.
SolutionTest::TShownMessage SolutionTest::OnlyMessage() const {
  const std::vector<TFMessage*> messages = Messages();
  EXPECT_EQ(messages.size(), 1u);
  if (messages.empty()) return {};
  TFMessage* m = messages.back();
  return {m->windowTitle().toStdString(), m->LabelMessageText->text().toStdString(),
          m->palette().color(QPalette::Window) == ColorToQColor(MessageSuccessColor)};
}

void SolutionTest::Trigger(const char* action) const {
  QAction* a = form->Action(action);
  ASSERT_NE(a, nullptr) << action;
  // A disabled QAction ignores trigger(), so it is enabled first. This lets a test reach a command
  // even while the form has it switched off, and see whether the command itself refuses.
  a->setEnabled(true);
  a->trigger();
}

std::string SolutionTest::LogText() const {
  return ReadLogText((std::filesystem::path(folder->Path()) / "log.txt").string());
}

}  // namespace veltra::testing
