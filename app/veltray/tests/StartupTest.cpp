// The start-up of the modelling program: the splash from the current directory, the About window
// with its picture from the program's folder, the whole start-up in-process and the real program.
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <set>
#include <fstream>

#include "BVP.Base.h"
#include "BVP.Manager.h"
#include "Physics.Materials.h"
#include "Projects.Manager.h"
#include "UnitFAboutGamma.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitFTextEditor.h"
#include "UnitFVELTRAImage.h"
#include "UnitInspector.h"
#include "Veltray.Startup.h"
#include "VeltrayTestSupport.h"

namespace veltra::testing {
namespace {

// Exercises start-up step by step: ShowSplash and the About form alone, then InitializeVeltray
// followed by CreateVeltrayWindows in this process, then the built executables through QProcess.
// Much of the state involved belongs to the whole process (current directory, project name,
// program folder, current problem, main form), so a test that changes it has to think of the tests
// after it, and several put values back by hand. Splash windows can free themselves and are
// therefore held in QPointer. The last test needs no window and checks the TUtilities helpers and
// the record operators.
std::vector<std::string> Lines(const QLabel* label) {
  std::vector<std::string> lines;
  for (const QString& line : label->text().split('\n')) lines.push_back(line.toStdString());
  return lines;
}

TEST(Splash, ShowsOnlyWhenThePictureLiesInTheCurrentDirectory) {
  TFixtureFolder folder;
  TScopedCurrentDirectory here(folder.Path());
  // With no such file the result is null, so callers must be ready for no splash at all. A file
  // that exists but cannot be decoded behaves differently: the next test gets a window with a null
  // pixmap.
  EXPECT_EQ(ShowSplash("ZADOZIVIDI.bmp"), nullptr);

  WriteTestPicture(std::filesystem::path(folder.Path()) / "ZADOZIVIDI.bmp");
  // Qt clears a QPointer when its object is destroyed, so the test can watch the splash free
  // itself without touching a dead window.
  QPointer<TFVELTRAImage> splash = ShowSplash("ZADOZIVIDI.bmp");
  ASSERT_FALSE(splash.isNull());
  EXPECT_TRUE(splash->isVisible());
  EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(splash->size(), QSize(400, 400));
  EXPECT_FALSE(splash->ImageVELTRA->pixmap().isNull());
  EXPECT_EQ(splash->TimerImage->interval(), 100);
  // At an interval of 100 ms, 30 ticks stand for 3 seconds. With the timer stopped, no real tick
  // can add to those made by hand and shift the count.
  splash->TimerImage->stop();  // the ticks are counted by hand
  for (int tick = 1; tick <= 30; ++tick) splash->TimerImageTimer();
  EXPECT_TRUE(splash->isVisible()) << "30 ticks";
  splash->TimerImageTimer();
  // The window need not be gone when the 31st call returns. Waiting here gives a deletion that is
  // carried out later, from the event loop, the chance to happen.
  EXPECT_TRUE(WaitUntil([&] { return splash.isNull(); })) << "closed and freed on the 31st tick";
}

TEST(Splash, UnreadablePictureShowsNothingAndSaysNothing) {
  TFixtureFolder folder;
  TScopedCurrentDirectory here(folder.Path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // ShowSplash reads the file.
  std::ofstream(std::filesystem::path(folder.Path()) / "ZADOZIVIDI.bmp") << "not a picture";
  // In place before the picture is loaded, so that a prompt raised during loading would be among
  // the records checked below.
  TScriptedPrompts prompts;
  QPointer<TFVELTRAImage> splash = ShowSplash("ZADOZIVIDI.bmp");
  ASSERT_FALSE(splash.isNull());
  EXPECT_TRUE(splash->ImageVELTRA->pixmap().isNull());
  EXPECT_TRUE(prompts.Records().empty());
  // The timer is not run out in this test, so the splash is freed by hand.
  delete splash.data();
}

TEST(About, TextsAndPictureFromTheProgramsFolder) {
  // The current directory and the program's folder differ on purpose: a picture looked up in the
  // current directory would not be found, and the size check after the second show would fail.
  TFixtureFolder elsewhere;
  TFixtureFolder folder;  // made last: the program's folder
  TScopedCurrentDirectory here(elsewhere.Path());
  ApplicationManager().SetProjectName("VELTRA Ostrel");
  auto* about = CreateForm<TFormAboutGamma>(TFormOwner::None());
  EXPECT_EQ(about->windowTitle().toStdString(), "Monte-Carlo modeling System VELTRA Ostrel");
  EXPECT_EQ(Lines(about->LabelProgram),
            (std::vector<std::string>{"Monte-Carlo modeling System VELTRA Ostrel", "3D Viziv-Ray Tracking program."}));
  EXPECT_EQ(about->LabelVersion->text().toStdString(), "Version : " + ApplicationManager().ApplicationVersion());
  EXPECT_EQ(about->LabelSystem->text().toStdString(), "System  : X64 F64");
  EXPECT_EQ(Lines(about->LabelInfo).front(), "Contact:");
  EXPECT_EQ(about->LabelNote->text().toStdString(), "");
  EXPECT_EQ(about->ButtonWarranty->text().toStdString(), "ABOUT WARRANTY");

  // The picture goes through three states: null while there is no file, 40 by 30 once the file
  // exists and the window is shown anew, and null again after closing. The close before writing
  // the file matters, since show() on a window already visible does nothing in Qt.
  about->show();
  EXPECT_TRUE(about->ImageVeltra->pixmap().isNull()) << "no picture beside the program";
  about->close();
  WriteTestPicture(std::filesystem::path(folder.Path()) / "ZADOZIVIDI.bmp");
  about->show();
  EXPECT_EQ(about->ImageVeltra->pixmap().size(), QSize(40, 30)) << "read again on every show";
  about->close();
  EXPECT_TRUE(about->ImageVeltra->pixmap().isNull()) << "dropped on close";

  about->ButtonWarranty->click();
  TFTextEditor* warranty = nullptr;
  // The click hands back no pointer to the editor it opens, so the editor is picked out of the
  // top-level windows by its type and caption.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* e = qobject_cast<TFTextEditor*>(w); e && e->windowTitle() == "ABOUT WARRANTY") warranty = e;
  ASSERT_NE(warranty, nullptr);
  EXPECT_EQ(warranty->Lines().size(), 19u);
  warranty->close();
  delete about;
}

// The picture that ships beside the program is a real picture: the splash and the About window
// show it whole, not one colour.
int DistinctColours(const QPixmap& pixmap) {
  // Looks at every second pixel in both directions, so a 400 by 400 picture gives 200 * 200 =
  // 40000 samples. A single-colour picture counts as 1 and a null pixmap, whose image has height
  // 0, as 0; both stay below the threshold of 50 used by the test.
  const QImage image = pixmap.toImage();
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

TEST(ShippedPicture, TheSplashAndTheAboutWindowShowThePictureBesideTheProgram) {
  const std::string programFolder = std::filesystem::path(VELTRAY_EXECUTABLE).parent_path().string();
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(programFolder) / TFormAboutGamma::StaticImageFileName()));
  // The application manager outlives this test, so its program folder is remembered here and set
  // back in the last line.
  const std::string exe = ApplicationManager().ExeDirectory();
  {
    // The block ends the change of directory before the About window is made, so the second half
    // depends on SetExeDirectory and not on the current directory.
    TScopedCurrentDirectory here(programFolder);  // as the program started from its own folder
    QPointer<TFVELTRAImage> splash = ShowSplash(TFormAboutGamma::StaticImageFileName());
    ASSERT_FALSE(splash.isNull());
    // A splash that ran out its time would be freed while its pixmap is still being examined.
    splash->TimerImage->stop();
    EXPECT_EQ(splash->ImageVELTRA->pixmap().size(), QSize(400, 400));
    EXPECT_GT(DistinctColours(splash->ImageVELTRA->pixmap()), 50);
    delete splash.data();
  }
  ApplicationManager().SetExeDirectory(programFolder);
  auto* about = CreateForm<TFormAboutGamma>(TFormOwner::None());
  about->show();
  EXPECT_EQ(about->ImageVeltra->pixmap().size(), QSize(400, 400));
  EXPECT_GT(DistinctColours(about->ImageVeltra->pixmap()), 50);
  about->close();
  delete about;
  ApplicationManager().SetExeDirectory(exe);
}

TEST(VeltrayStartup, OpensTheCommandLineProblemAfterTheLoopStarts) {
  TFixtureFolder folder;
  TScopedCurrentDirectory here(folder.Path());
  WriteTestPicture(std::filesystem::path(folder.Path()) / "ZADOZIVIDI.bmp");
  ASSERT_TRUE(ProblemManager()->NewProblem("Viziv Ray Tracking", "Box", folder.Path(), ""));
  ProblemManager()->Problem()->DestroyGeometryModel();  // the problem file alone
  ASSERT_TRUE(ProblemManager()->Problem()->SaveAll());
  // The problem must be closed before start-up. Otherwise the title with "Box" further down would
  // not show that the file was opened from the command line.
  ProblemManager()->DestroyProblem();
  const std::string exe = ApplicationManager().ExeDirectory();
  // Kept in a named string because argv stores only the pointer from c_str(), which is valid no
  // longer than the string itself.
  const std::string file = (std::filesystem::path(folder.Path()) / "Box.gprm").string();
  const char* argv[] = {"veltray", file.c_str()};
  InitializeVeltray(2, argv);
  // The program name passed in argv is bare, without a folder, so the folder known before the call
  // is set again before any window is made.
  ApplicationManager().SetExeDirectory(exe);

  // Taken before the windows exist, so the time measured can only be longer than the timer's own
  // age. A reading below 900 ms therefore proves that the timer is younger than its second.
  const auto start = std::chrono::steady_clock::now();
  TVeltrayWindows windows = CreateVeltrayWindows();
  QPointer<TFVELTRAImage> splash = windows.Splash;
  ASSERT_FALSE(splash.isNull());
  EXPECT_TRUE(QApplication::topLevelWidgets().contains(splash.data()));
  EXPECT_EQ(ApplicationMainForm(), windows.MainForm);
  EXPECT_EQ(QApplication::applicationName().toStdString(), "VELTRA Ostrel");
  // Before its second the timer has not fired (a loaded machine may take longer to get here).
  if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(900)) {
    EXPECT_EQ(windows.MainForm->windowTitle().toStdString(), "VELTRA Ostrel");
  }
  // CreateVeltrayWindows returns before the problem is open. The title gains the problem's name
  // and type while this wait lets events run.
  EXPECT_TRUE(WaitUntil(
      [&] { return windows.MainForm->windowTitle().toStdString() == "VELTRA Ostrel - Box {Viziv Ray Tracking}"; },
      4000));
  // The titles the window manager shows are the captions, with nothing appended.
  if (WindowSystemTitlesReadable()) {
    const struct {
      QWidget* Window;
      const char* Title;
    } titles[] = {{windows.MainForm, "VELTRA Ostrel - Box {Viziv Ray Tracking}"},
                  {TMainMenuVeltra::MainScreenWindow(), "Main Screen Window"},
                  {TMainMenuVeltra::MainInspector(), "Main Object Inspector"}};
    for (const auto& t : titles) {
      SCOPED_TRACE(t.Title);
      t.Window->show();
      // The window system may take up a title some time after show(), so each window is given up
      // to 2000 ms.
      EXPECT_TRUE(WaitUntil([&] { return WindowSystemTitle(*t.Window) == t.Title; }, 2000))
          << WindowSystemTitle(*t.Window);
    }
  }
  EXPECT_FALSE(splash.isNull()) << "the splash stays about three seconds";
  delete splash.data();

  // The order matters: the problem goes while the windows still exist, and the main form is
  // unregistered before it is deleted, so that ApplicationMainForm() never returns a dangling
  // pointer.
  ProblemManager()->DestroyProblem();
  SetApplicationMainForm(nullptr);
  delete TMainMenuVeltra::MainInspector();
  delete TMainMenuVeltra::MainScreenWindow();
  delete windows.MainForm;
  // Initialises the manager again with a program name alone, so that later tests in this process
  // do not inherit Box.gprm as their command-line argument.
  const char* none[] = {"veltray"};
  InitializeApplicationManager(1, none);
  ApplicationManager().SetProjectName(VeltrayProjectName);
  ApplicationManager().SetExeDirectory(exe);
}

// The three programs as a user starts them, on the test X server, each with a file the modelling
// program saved: the main window comes up with that file (its title says so), closes as a window
// manager's close button closes it, and the program ends with status 0 and nothing on its standard
// error but Qt's own notices (marked through Qt's message pattern).
class Programs : public MainFormTest {};

// One start of a program with a single argument. The title is compared whole, so a caption that
// merely contains it does not count.
struct TProgramCase {
  std::string Executable;
  std::string Argument;
  std::string MainWindowTitle;
};

// Expects the extension with its dot and returns the first match, or an empty string when there is
// none. Directory order is unspecified, so the answer is only definite when the folder holds one
// such file.
std::string FileWithExtension(const std::string& folder, const std::string& extension) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == extension) return entry.path().string();
  return {};
}

TEST_F(Programs, EachStartsWithASavedFileShowsItsMainWindowAndEndsCleanlyWhenItCloses) {
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  auto* lead = NewObject<TIsotropicSolid>();
  lead->SetName("Lead");
  ASSERT_TRUE(problem->AddMaterial(lead));
  // Of a material of its problem: the open tells every solid of a material the problem lacks.
  ASSERT_TRUE(problem->SetGeometryModelBasicObjectProperty("BOX1", "MaterialName", "Lead"));
  ASSERT_TRUE(problem->SaveAll());
  const std::string geometry = FileWithExtension(folder->Path(), ".gmdl");
  const std::string materials = FileWithExtension(folder->Path(), ".mmdl");
  // Stops here if the save left no file of the kind; an empty path would otherwise reach the
  // program as its argument and show up later as a wrong title.
  ASSERT_FALSE(geometry.empty());
  ASSERT_FALSE(materials.empty());
  // The first program runs twice. With "12" its title stays the plain program name, and with the
  // saved .gprm file the title also carries the problem and its type.
  const TProgramCase cases[] = {
      {VELTRAY_EXECUTABLE, "12", "VELTRA Ostrel"},
      {VELTRAY_EXECUTABLE, FileWithExtension(folder->Path(), ".gprm"), "VELTRA Ostrel - Box {Viziv Ray Tracking}"},
      {SCENARA_EXECUTABLE, geometry, "3D Model Viewer - \"GeometryModel\" (Geometry Model)"},
      {SUBSTEL_EXECUTABLE, materials, "Material Model Manager"},
  };
  const QString qtMark = "Qt's own notice: ";
  for (const TProgramCase& c : cases) {
    SCOPED_TRACE(c.Executable + " " + c.Argument);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_MESSAGE_PATTERN", qtMark + "%{message}");
    // Two of the programs show an OpenGL screen and unload the GL driver as they end, and the blocks
    // the driver keeps past that are reported with a stack that names no library: the programs run
    // without the sanitizer build's leak check, which their windows' tests run in their own processes.
    if (environment.contains("ASAN_OPTIONS"))
      environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(folder->Path()));
    program.start(QString::fromStdString(c.Executable), {QString::fromStdString(c.Argument)});
    ASSERT_TRUE(program.waitForStarted(30000));
    // Copied now, because QProcess reports 0 as the id once the program has ended.
    const qint64 pid = program.processId();
    // The wait ends when the title appears or when the program has died, so a crash at start does
    // not cost the full 60 seconds. The state test after it separates the two: the program counts
    // as up only while it still runs.
    const bool up = WaitUntil(
        [&] {
          const std::vector<std::string> titles = ProgramWindowTitles(pid);
          return std::find(titles.begin(), titles.end(), c.MainWindowTitle) != titles.end() ||
                 program.state() == QProcess::NotRunning;
        },
        60000) && program.state() == QProcess::Running;
    auto shown = [pid] {
      std::string list;
      for (const std::string& t : ProgramWindowTitles(pid)) list += "[" + t + "] ";
      return list;
    };
    EXPECT_TRUE(up) << "windows shown: " << shown();
    // Asking the window to close lets the program run its own shutdown, which the exit checks
    // below are about. Killing is for a program that never showed its window.
    if (up) {
      EXPECT_TRUE(CloseProgramWindow(pid, c.MainWindowTitle));
    } else {
      program.kill();
    }
    if (!program.waitForFinished(60000)) {
      ADD_FAILURE() << "still running after its main window was closed; windows shown: " << shown();
      program.kill();
      // Waits for the killed program to be gone, so that the exit status and error output read
      // below are final.
      program.waitForFinished(30000);
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // Gathers the lines without the mark, meaning output that did not come through Qt's message
    // pattern. A single one fails the case; blank lines are skipped.
    QString notOurs;
    for (const QString& line : QString::fromLocal8Bit(program.readAllStandardError()).split('\n', Qt::SkipEmptyParts))
      if (!line.startsWith(qtMark)) notOurs += line + '\n';
    EXPECT_TRUE(notOurs.isEmpty()) << "on standard error:\n" << notOurs.toStdString();
  }
}

// One conversion: the text and separator going in, then the expected outcome. A Value of -1 in a
// failing row means that x was left untouched.
struct TUtilityCase {
  const char* Text;
  bool Parsed;
  TFloat Value;  // x afterwards (starts at -1)
  char Separator;
};

TEST(ReflectionUtilities, ConversionsAndTheOperatorTable) {
  EXPECT_EQ(TUtilities::Count(), 5);
  EXPECT_EQ(TUtilities::SafeToString(TValue{}), "");
  EXPECT_EQ(TUtilities::SafeToString(TValue{Int64{42}}), "42");
  EXPECT_EQ(TUtilities::SafeToString(TValue{std::string("text")}), "text");
  EXPECT_EQ(TUtilities::SafeToString(TValue{2.5}), "2.5");

  const std::vector<TUtilityCase> cases = {
      {"2.5", true, 2.5, '.'}, {"2,5", true, 2.5, ','}, {"2,5", false, -1, '.'}, {"abc", false, -1, '.'},
      {"", false, -1, '.'},    {"1e3", true, 1000, '.'}};
  // "2,5" appears with both separators: with ',' it gives 2.5, while with '.' it is refused as a
  // whole instead of yielding the leading 2.
  for (const TUtilityCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " with '" + c.Separator + "'");
    TFloat x = -1;
    TFormatSettings settings;
    settings.DecimalSeparator = c.Separator;
    EXPECT_EQ(TUtilities::TryStrToFloatX(c.Text, x, settings), c.Parsed);
    EXPECT_EQ(x, c.Value);
  }

  EXPECT_EQ(TUtilities::Operators(), 1);
  EXPECT_EQ(TUtilities::Metods(), 5);
  const TRttiType& record = TRecordTypeInfo();
  const TRttiMethod* negation = TUtilities::GetUnaryOperatorMethodFrom(record, "&op_UnaryNegation", record);
  ASSERT_NE(negation, nullptr);
  EXPECT_EQ(negation->Parameters[0].Name, "x");
  EXPECT_EQ(TUtilities::GetUnaryOperatorMethodFrom(record, "&op_Addition", record), nullptr) << "two parameters";
  // The method name is the one found above, but the type asked for in the third argument differs,
  // so the lookup gives null.
  const TRttiType other{"Integer", {}};
  EXPECT_EQ(TUtilities::GetUnaryOperatorMethodFrom(record, "&op_UnaryNegation", other), nullptr);

  const TRecord a{7}, b{-3};
  // The operators do no ordinary arithmetic: 7 + -3 would be 4 and 7 * -3 would be -21, yet each
  // of the five results here holds 0.
  for (const TRecord& r : {a + b, a - b, a * b, a / b, -a}) EXPECT_EQ(r.v, 0);
}

}  // namespace
}  // namespace veltra::testing
