// The main window: caption, dialog filters, the window layout, the automatic fit, closing the
// secondary windows, the screen windows and their "Plot" menus, the open timer.
#include <QWindow>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QMenuBar>
#include <QTimer>

#include <chrono>
#include <fstream>

#include "Geometry.Selection.h"
#include "Graphix.OGL.h"
#include "Graphix.OGLHost.h"
#include "Projects.Manager.h"
#include "UnitFOGLVeltraScreenWindow.h"
#include "UnitFTextEditor.h"
#include "UnitFVeltra.h"
#include "UnitInspector.h"
#include "Veltra.Messages.h"
#include "VeltrayTestSupport.h"

namespace veltra::testing {
namespace {

using MainWindow = MainFormTest;

// The title is the project name alone until a problem exists. UpdateCaption then appends the
// problem's name, with its analysis in braces.
TEST_F(MainWindow, CaptionNamesTheProblemAndItsAnalysis) {
  EXPECT_EQ(form->windowTitle().toStdString(), "VELTRA Ostrel");
  MakeProblem(TLevel::Empty);
  form->UpdateCaption();
  EXPECT_EQ(form->windowTitle().toStdString(), "VELTRA Ostrel - Box {Viziv Ray Tracking}");
}

TEST_F(MainWindow, ProblemDialogsOfferProblemFilesFirst) {
  for (const TFileDialogRequest* dialog : {&form->OpenDialogProblem, &form->SaveDialogProblem}) {
    EXPECT_EQ(dialog->Filter, "Problem Data File (*.gprm)|*.gprm|Any file (*.*)|*.*");
    EXPECT_EQ(dialog->DefaultExt, "gprm");
    // FilterIndex counts from 1, so 1 selects the first pair in Filter, the *.gprm one, and agrees
    // with DefaultExt.
    EXPECT_EQ(dialog->FilterIndex, 1);
  }
}

// The layout hangs on two numbers: the strip's height of 60, where both windows below it start,
// and the inspector's width of 400, where the screen starts. The screen takes the remaining width
// and is square, and the inspector copies its height. A strip 1920 wide gives a screen of 1520 by
// 1520 and an inspector of 400 by 1520.
TEST_F(MainWindow, ScreenAndInspectorStandUnderTheStrip) {
  EXPECT_EQ(form->pos(), QPoint(0, 0));
  EXPECT_EQ(form->height(), 60);
  EXPECT_EQ(form->maximumHeight(), 60);
  TFOGLScreenWindow* screen = TMainMenuVeltra::MainScreenWindow();
  TFInspector* inspector = TMainMenuVeltra::MainInspector();
  ASSERT_TRUE(screen && inspector);
  EXPECT_EQ(screen->windowTitle().toStdString(), "Main Screen Window");
  EXPECT_EQ(screen->pos(), QPoint(400, 60));
  EXPECT_EQ(screen->width(), form->width() - 400);
  EXPECT_EQ(screen->height(), screen->width());
  EXPECT_EQ(inspector->windowTitle().toStdString(), "Main Object Inspector");
  EXPECT_EQ(inspector->pos(), QPoint(0, 60));
  EXPECT_EQ(inspector->width(), 400);
  EXPECT_EQ(inspector->height(), screen->height());
  // Above the program's own windows while the program is the one in use, not above other programs'.
  EXPECT_EQ(OnTopOnlyWhileActiveFault(*inspector), "");
  // Addresses are compared: both selections and CurrentScreen must point at the screen inside this
  // very window, not at another one.
  EXPECT_EQ(GeometrySelection().Screen(), &screen->Screen());
  EXPECT_EQ(BoundarySelection().Screen(), &screen->Screen());
  EXPECT_EQ(CurrentScreen, &screen->Screen());

  // A main screen that goes leaves no screen behind in the picking tools.
  delete screen;
  // The local screen pointer dangles from here on, so the checks go only through the three places
  // that held the address.
  EXPECT_EQ(GeometrySelection().Screen(), nullptr);
  EXPECT_EQ(BoundarySelection().Screen(), nullptr);
  EXPECT_EQ(CurrentScreen, nullptr);
}

// AutoFit is a pending flag. It stays set while there is nothing to fit, the first geometry that
// can be fitted clears it, and a new problem sets it again.
TEST_F(MainWindow, NewProblemFitsOnceOnTheFirstGeometryThatFits) {
  EXPECT_TRUE(form->AutoFit());
  TVeltraMessanger messanger;
  // Sent while no problem exists. If this cleared the flag, the first real geometry would arrive
  // with no fit left to do.
  messanger.SendSimpleMessageToAllForms(WM_GEOMETRYADDED);
  EXPECT_TRUE(form->AutoFit()) << "nothing to fit without a problem";
  TGammaProblem* problem = MakeProblem(TLevel::EmptyGeometry);
  EXPECT_TRUE(form->AutoFit());
  ASSERT_TRUE(problem->CreatePoint("P1", "1", "2", "3", ""));  // notifies the addition
  EXPECT_FALSE(form->AutoFit());
  // Taken after the fit to P1. P2 at (100, 200, 300) lies far from P1 at (1, 2, 3), so a second
  // fit would change the plane size, and exact equality shows that none took place.
  const TFloat size = TMainMenuVeltra::MainScreenWindow()->Screen().PlaneSize();
  ASSERT_TRUE(problem->CreatePoint("P2", "100", "200", "300", ""));
  EXPECT_EQ(TMainMenuVeltra::MainScreenWindow()->Screen().PlaneSize(), size) << "later additions do not fit";
  messanger.SendSimpleMessageToAllForms(WM_NEWPROBLEM);
  EXPECT_TRUE(form->AutoFit());
}

TEST_F(MainWindow, CloseSecondaryFormsSurvivesFormsFreedDuringTheWalk) {
  // The order of creation matters: helper has to be older than dialog, so that the walk meets
  // dialog first and helper is freed while still ahead of it.
  auto* helper = CreateForm<TFVeltra>(TFormOwner::Application());
  auto* dialog = CreateForm<TFVeltra>(TFormOwner::Application());
  auto* kept = CreateForm<TFVeltra>(TFormOwner::Application());
  // Closing the dialog frees the helper made before it, which the walk has not reached yet.
  QPointer<TFVeltra> helperAlive(helper);
  // The handler holds helperAlive by reference and reads it when it runs. Once helper is gone the
  // QPointer is null and deleting it does nothing, so a second close of dialog does no harm.
  dialog->OnClose = [&helperAlive](TCloseAction&) { delete helperAlive.data(); };
  auto* extra = CreateForm<TFOGLVeltraYScreenWindow>(TFormOwner::Application());
  TFTextEditor* editor = ShowTextWindow("Text", "a");
  for (QWidget* w : std::initializer_list<QWidget*>{helper, dialog, kept, extra}) w->show();
  TFInspector* inspector = TMainMenuVeltra::MainInspector();
  TProblemPlotParameters* inspected = NewObject<TProblemPlotParameters>();
  inspector->AddObject(inspected, nullptr, nullptr, nullptr);
  inspector->show();

  // The first argument names the one form to spare, which is why kept stays up while dialog
  // closes. The screen windows, the text editor and the main window stay up without being named.
  form->CloseSecondaryForms(kept, true, true);
  EXPECT_TRUE(helperAlive.isNull());
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(kept->isVisible());
  EXPECT_TRUE(extra->isVisible());
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(TMainMenuVeltra::MainScreenWindow()->isVisible());
  EXPECT_FALSE(inspector->isVisible()) << "a visible inspector is closed";

  // A hidden inspector is emptied instead.
  inspector->AddObject(inspected, nullptr, nullptr, nullptr);
  // The count is checked before the call too, so that the 0 after it cannot come from an inspector
  // that was already empty.
  EXPECT_EQ(inspector->ObjectsNumber(), 1);
  // With nullptr no form is spared, so kept, passed over by the first call, closes now.
  form->CloseSecondaryForms(nullptr, true, true);
  EXPECT_EQ(inspector->ObjectsNumber(), 0);
  EXPECT_FALSE(kept->isVisible());
  // The forms left over are freed by hand, without helper, which dialog's handler has already
  // deleted. The inspected object goes last, when the inspector no longer lists it.
  delete extra;
  delete dialog;
  delete kept;
  Free(inspected);
}

TEST_F(MainWindow, ShowFormMakesADialogOnceAndItsChangesReplotTheScreens) {
  TFVeltra* dialog = nullptr;
  // ShowForm fills the caller's pointer when it is null. The second call finds it set and shows
  // the same form again, as the comparison with first proves.
  form->ShowForm(dialog, false);
  ASSERT_NE(dialog, nullptr);
  TFVeltra* const first = dialog;
  EXPECT_TRUE(dialog->TForm::OwnedByApplication());
  EXPECT_TRUE(dialog->isVisible());
  dialog->close();
  form->ShowForm(dialog, false);
  EXPECT_EQ(dialog, first) << "closing only hid it";
  EXPECT_TRUE(dialog->isVisible());

  {
    TMainScreenPlots plots;
    ASSERT_TRUE(dialog->OnUpdateVisualState);
    dialog->OnUpdateVisualState();
    // At least one plot is asked for, not an exact number, so extra redraws do not fail the test.
    EXPECT_GE(plots.Count(), 1);
  }
  delete dialog;
}

TEST_F(MainWindow, ShowInInspectorShowsWhatItAccepts) {
  TFInspector* inspector = TMainMenuVeltra::MainInspector();
  inspector->hide();
  // A null object is refused, and the refusal must not bring up the hidden inspector.
  EXPECT_FALSE(form->ShowInInspector(nullptr));
  EXPECT_FALSE(inspector->isVisible());
  TProblemPlotParameters* object = NewObject<TProblemPlotParameters>();
  EXPECT_TRUE(form->ShowInInspector(object));
  EXPECT_TRUE(inspector->isVisible());
  EXPECT_EQ(inspector->ObjectsNumber(), 1);
  // The inspector is emptied before the object is freed, so that it keeps no pointer to freed
  // memory.
  inspector->DeleteAllObjects();
  Free(object);
}

TEST_F(MainWindow, HiddenScreenWindowsAreRefreshedWithoutAContext) {
  MakeProblem(TLevel::Geometry);
  auto* hidden = CreateForm<TFOGLVeltraYScreenWindow>(TFormOwner::Application());
  ASSERT_FALSE(hidden->Host->isValid());
  const TFloat before = hidden->Screen().PlaneSize();
  form->RefreshScreenWindows(true);  // fitted, not drawn: there is no context to draw into
  // The changed plane size is the proof that the refresh reached a window that was never shown.
  EXPECT_NE(hidden->Screen().PlaneSize(), before);
  EXPECT_TRUE(form->FitAndPlotAll());
  delete hidden;
}

TEST_F(MainWindow, ExtraScreenWindowsHaveTheirOwnPlotFlags) {
  TGammaProblem* problem = MakeProblem(TLevel::Measuring);
  // Two windows are opened so that a change made in one can be checked not to show in the other.
  Action("ActionNewScreen")->trigger();
  Action("ActionNewScreen")->trigger();
  // QPointer turns null when its window is destroyed, which is how the end of the test sees that
  // closing really deleted both.
  std::vector<QPointer<TFOGLVeltraYScreenWindow>> windows;
  for (TForm* f : TForm::ScreenForms())
    if (auto* w = qobject_cast<TFOGLVeltraYScreenWindow*>(f)) windows.emplace_back(w);
  ASSERT_EQ(windows.size(), 2u);
  TFOGLVeltraYScreenWindow* window = windows[0];
  EXPECT_EQ(window->windowTitle().toStdString(), "Veltra Screen Window");
  EXPECT_EQ(window->size(), QSize(500, 500));
  EXPECT_EQ(window->PlotParameters()->PlotObjects(), TProblemPlotObjects{ppoGeometry});
  ASSERT_EQ(window->SpeedMenu1->title().toStdString(), "Plot");
  // The rows stand in the order of SpeedItems1, since the loop uses one index for both. A choice
  // replaces the whole set: after the third row gives geometry and measuring, the fourth leaves
  // ppoResult alone.
  const std::vector<std::pair<std::string, TProblemPlotObjects>> items = {
      {"Geometry", {ppoGeometry}},
      {"Boundary", {ppoBoundary}},
      {"Geometry/Measuring", {ppoGeometry, ppoMeasuring}},
      {"Active results", {ppoResult}}};
  // Recorded before the menu is used, so that the comparison after the loop shows whether a
  // window's choice leaked into the problem.
  const TProblemPlotObjects problemFlags = problem->PlotParameters()->PlotObjects();
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i].first);
    EXPECT_EQ(window->SpeedItems1[i]->text().toStdString(), items[i].first);
    window->SpeedItems1[i]->trigger();
    EXPECT_EQ(window->PlotParameters()->PlotObjects(), items[i].second);
  }
  EXPECT_EQ(problem->PlotParameters()->PlotObjects(), problemFlags) << "the problem's own flags stay";
  EXPECT_EQ(windows[1]->PlotParameters()->PlotObjects(), TProblemPlotObjects{ppoGeometry});
  for (auto& w : windows) w->close();
  // The deletion may come only after close() has returned, so the test waits for both pointers to
  // become null.
  EXPECT_TRUE(WaitUntil([&] { return windows[0].isNull() && windows[1].isNull(); }));
}

TEST_F(MainWindow, MainScreenPlotMenuChangesTheProblemsFlags) {
  TFOGLScreenWindow* screen = TMainMenuVeltra::MainScreenWindow();
  ASSERT_EQ(screen->SpeedMenu1->title().toStdString(), "Plot");
  // The third caption has a single backslash here, written as two in the literal, where the extra
  // windows' menu has a slash.
  const std::vector<std::string> captions = {"Geometry", "Boundary", "Geometry\\Measuring", "Active results"};
  for (std::size_t i = 0; i < captions.size(); ++i) EXPECT_EQ(screen->SpeedItems1[i]->text().toStdString(), captions[i]);
  TGammaProblem* problem = MakeProblem(TLevel::Measuring);
  // The starting set holds ppoResult and lacks geometry and measuring, so the third item has to
  // add two flags and remove one for the checks to pass.
  problem->PlotParameters()->SetPlotObjects({ppoGlobalSystem, ppoResult});
  screen->SpeedItems1[2]->trigger();
  EXPECT_TRUE(problem->PlotParameters()->PlotObjects().Contains(ppoGeometry));
  EXPECT_TRUE(problem->PlotParameters()->PlotObjects().Contains(ppoMeasuring));
  EXPECT_FALSE(problem->PlotParameters()->PlotObjects().Contains(ppoResult));
}

TEST_F(MainWindow, OpenTimerOpensTheCommandLineFileAboutASecondLater) {
  ASSERT_TRUE(ProblemManager()->NewProblem("Viziv Ray Tracking", "Box", folder->Path(), ""));
  ProblemManager()->Problem()->DestroyGeometryModel();  // the problem file alone
  ASSERT_TRUE(ProblemManager()->Problem()->SaveAll());
  const std::string file = (std::filesystem::path(folder->Path()) / "Box.gprm").string();
  // Only the file on disk is left, so a problem seen later can only have come from opening it.
  ProblemManager()->DestroyProblem();
  // Read before the application manager is initialized again. In this test such a call is followed
  // by setting the project name and this directory anew.
  const std::string exe = ApplicationManager().ExeDirectory();
  const char* argv[] = {"veltray", file.c_str()};
  InitializeApplicationManager(2, argv);
  ApplicationManager().SetProjectName("VELTRA Ostrel");
  ApplicationManager().SetExeDirectory(exe);

  // A second main form, as the program makes it: its timer runs from creation.
  delete TMainMenuVeltra::MainInspector();
  delete TMainMenuVeltra::MainScreenWindow();
  // The fixture's own pointer dangles until CreateForm assigns it below, so nothing may use form
  // in between.
  delete form;
  // The clock starts before the form is made, so elapsed covers the timer's whole run and a slow
  // construction cannot make it look too short.
  const auto start = std::chrono::steady_clock::now();
  form = CreateForm<TMainMenuY>(TFormOwner::Application());
  SetApplicationMainForm(form);
  // If making the form alone took 900 ms or more, the timer might be due already, so the check of
  // the bare title is skipped.
  if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(900)) {
    EXPECT_EQ(form->windowTitle().toStdString(), "VELTRA Ostrel");
  }
  ASSERT_TRUE(WaitUntil([&] { return form->windowTitle().toStdString() != "VELTRA Ostrel"; }, 4000));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // The bound is 900 ms, not a full second, which leaves room for a timer that fires slightly
  // early.
  EXPECT_GE(elapsed, std::chrono::milliseconds(900));
  EXPECT_EQ(form->windowTitle().toStdString(), "VELTRA Ostrel - Box {Viziv Ray Tracking}");
  EXPECT_FALSE(form->TimerOpen->isActive()) << "it fires once";

  const char* integer[] = {"veltray", "12"};
  InitializeApplicationManager(2, integer);
  ApplicationManager().SetProjectName("VELTRA Ostrel");
  ApplicationManager().SetExeDirectory(exe);
  // A bare whole number such as "12" is not taken for a file to open, so the call reports false.
  EXPECT_FALSE(form->OpenCommandLineFile());
  // A count of 1 covers the program name alone, so "12" is no longer passed on.
  InitializeApplicationManager(1, integer);
  ApplicationManager().SetProjectName("VELTRA Ostrel");
  ApplicationManager().SetExeDirectory(exe);
}

// Every command-line file that cannot be opened is told in a box naming it (the log may be hidden):
// one that is not there (a name typed on the command line may be wrong) and one of a kind the
// program does not open, with or without an extension.
TEST_F(MainWindow, CommandLineFilesThatCannotBeOpenedAreToldAndChangeNothing) {
  const std::string exe = ApplicationManager().ExeDirectory();
  TScriptedPrompts prompts;
  struct TCase {
    const char* name;
    const char* box;  // the box's first line, the file put in
  } cases[] = {
      {"missing.gprm", "Could not find file \"%\"."},
      {"notes.xyz", "Could not open file \"%\"."},
      {"notes", "Could not open file \"%\"."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (std::filesystem::path(folder->Path()) / c.name).string();
    // The last two files really exist, so they are refused for their kind and not for being
    // absent. The temporary stream closes at the end of the statement, which puts the "x" on disk
    // before the open is tried.
    if (std::string(c.name) != "missing.gprm") std::ofstream(file) << "x";
    const char* argv[] = {"veltray", file.c_str()};
    InitializeApplicationManager(2, argv);
    ApplicationManager().SetProjectName("VELTRA Ostrel");
    ApplicationManager().SetExeDirectory(exe);
    // Records of the case before are dropped, so the size of 1 below counts this file's box alone.
    prompts.Clear();
    EXPECT_FALSE(form->OpenCommandLineFile());
    EXPECT_EQ(form->windowTitle().toStdString(), "VELTRA Ostrel");
    EXPECT_FALSE(ProblemManager()->ProblemExists());
    const auto records = prompts.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Kind, TPromptKind::pkMessageBox);
    EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
    std::string first = c.box;
    // The % gives way to the full path, as the box names the file the way the command line gave
    // it.
    first.replace(first.find('%'), 1, file);
    // rfind with position 0 can match only at the start, so this is a prefix test: the box may say
    // more after its first line.
    EXPECT_EQ(records[0].Text.rfind(first, 0), 0u) << records[0].Text;
  }
  EXPECT_NE(LogText().find("Could not find file"), std::string::npos);
  EXPECT_NE(LogText().find("Unknown file format."), std::string::npos);
  const char* none[] = {"veltray"};
  // Leaves the manager with the program name alone, so the last case's file is no longer its
  // argument.
  InitializeApplicationManager(1, none);
  ApplicationManager().SetProjectName("VELTRA Ostrel");
  ApplicationManager().SetExeDirectory(exe);
}

}  // namespace
}  // namespace veltra::testing
