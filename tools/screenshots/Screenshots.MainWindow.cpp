/*
 * Sets up the modelling program's windows around one "Box" problem, which is built on first need
 * and reused while the manager still holds it. The main form, its screen and its inspector form a
 * group: a function may return any one of them, and destroying that one takes the others along.
 * The extra screen window shares the problem but not the group. The About window and the splash
 * need no problem, only the picture file beside the program.
 */
#include "Screenshots.MainWindow.h"

#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <stdexcept>

#include "Geometry.ParametricSolids.h"
#include "Log.h"
#include "Projects.Manager.h"
#include "UnitFAboutGamma.h"
#include "UnitFOGLVeltraScreenWindow.h"
#include "UnitFVELTRAImage.h"
#include "UnitInspector.h"
#include "UnitMainMenuY.h"
#include "Veltray.Startup.h"
#include "Viziv.Manager.h"
#include "Viziv.Problem.h"

namespace veltra {
namespace {

// The static folder lives until the process ends, when QTemporaryDir removes it with its contents,
// so the problem's files outlast each single picture.
QTemporaryDir& SampleFolder() {
  static QTemporaryDir folder;
  if (!folder.isValid()) throw std::runtime_error("no temporary folder for the sample problem");
  return folder;
}

// The picture of the splash and the About window, as it ships beside the program.
std::string ShippedPicture() {
  const std::string file = std::string(VELTRAY_DIRECTORY).append("/").append(TFormAboutGamma::StaticImageFileName());
  if (!QFileInfo::exists(QString::fromStdString(file))) throw std::runtime_error("no picture beside the program: " + file);
  return file;
}

// The program's problem manager holding "Box" (a problem another picture made first is replaced).
TGammaProblem* EnsureBoxProblem() {
  // These steps run on every call, even when the box is then reused, because the manager must be
  // initialised before it is fetched below.
  RegisterVeltrayClasses();
  ApplicationManager().SetProjectName(VeltrayProjectName);
  InitializeGammaProblemManager();
  TGammaProblemManager* manager = GammaProblemManager();
  manager->InformationLog()->SetWriteIntoDrawer(false);
  // Only the name is compared, so a reused box keeps the selection and plot settings that earlier
  // pictures left on it.
  if (manager->Problem() && manager->Problem()->Name() == "Box") return manager->Problem();
  const std::string folder = SampleFolder().path().toStdString() + "/Problems";
  if (!manager->NewProblem("Viziv Ray Tracking", "Box", folder, "A box with a source and a detector"))
    throw std::runtime_error("the sample problem was not made");
  TGammaProblem* problem = manager->Problem();
  if (!problem->GeometryModelLoaded()) problem->LoadGeometryModel();
  problem->CreatePoint("P1", "-1", "-1", "-1", "");
  problem->CreatePoint("P2", "2", "2", "2", "");
  auto* box = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"1", "1", "1"});
  box->SetName("BOX1");
  // The pointer stays in use after the hand-over: the same box is selected below to carry the
  // source and the detector.
  problem->AddExternalGeometryObject(box);
  problem->LoadMeasuringModel();
  box->SetSelected(true);
  problem->CreateSources("Point", "662000");
  // Selected again so that the detectors do not depend on what CreateSources leaves selected.
  box->SetSelected(true);
  problem->CreateDetectors();
  problem->SetPlotObjects(true, false, true, true, false, false);
  return problem;
}

// A main form with its screen and inspector; whichever of the three the picture takes, the other
// two go with it.
TMainMenuY* MakeMainForm() {
  EnsureBoxProblem();
  auto* form = CreateForm<TMainMenuY>(TFormOwner::Application());
  QPointer<TMainMenuY> guarded(form);
  QPointer<TFOGLScreenWindow> screen(TMainMenuVeltra::MainScreenWindow());
  QPointer<TFInspector> inspector(TMainMenuVeltra::MainInspector());
  // A QPointer turns null when its window dies, so whichever of the three goes first, only the
  // survivors are asked to go. deleteLater leaves their deletion to the event loop instead of
  // nesting it in the destroyed signal.
  auto dropAll = [guarded, screen, inspector] {
    for (QWidget* w : std::initializer_list<QWidget*>{guarded.data(), screen.data(), inspector.data()})
      if (w) w->deleteLater();
  };
  for (QObject* o : std::initializer_list<QObject*>{form, screen.data(), inspector.data()})
    QObject::connect(o, &QObject::destroyed, dropAll);
  form->UpdateCaption();
  QTimer::singleShot(0, form, [form] { form->FitAndPlotAll(); });
  return form;
}

void FitWhenShown(TFOGLScreenWindow* window, T3DView view) {
  window->Screen().Set3DView(view);
  window->FitWhenSized();
}

}  // namespace

QWidget* SampleMainForm() { return MakeMainForm(); }

QWidget* SampleMainScreen() {
  // The returned form is not needed here: it lives on beside the screen and is deleted once the
  // screen is destroyed.
  MakeMainForm();
  TFOGLScreenWindow* screen = TMainMenuVeltra::MainScreenWindow();
  screen->resize(600, 600);
  FitWhenShown(screen, T3DView::v3dIso1);
  return screen;
}

QWidget* SampleVeltraScreenWindow() {
  EnsureBoxProblem();
  auto* window = CreateForm<TFOGLVeltraYScreenWindow>(TFormOwner::None());
  window->resize(500, 500);
  window->SpeedItems1[2]->trigger();  // "Geometry/Measuring"
  FitWhenShown(window, T3DView::v3dIso2);
  return window;
}

// The main inspector showing the problem's working space, as Edit Working Space leaves it.
QWidget* SampleMainInspector() {
  // MakeMainForm calls EnsureBoxProblem again, finds "Box" in place and keeps it, so this pointer
  // stays valid.
  TGammaProblem* problem = EnsureBoxProblem();
  TMainMenuY* form = MakeMainForm();
  if (!form->ShowInInspector(problem->WorkingSpace())) throw std::runtime_error("the inspector took no object");
  TFInspector* inspector = TMainMenuVeltra::MainInspector();
  inspector->resize(400, 560);
  return inspector;
}

QWidget* SampleAbout() {
  RegisterVeltrayClasses();
  ApplicationManager().SetProjectName(VeltrayProjectName);
  // Called only for its exception when the file is absent; the path itself is not used.
  ShippedPicture();
  const std::string previous = ApplicationManager().ExeDirectory();
  ApplicationManager().SetExeDirectory(VELTRAY_DIRECTORY);
  auto* about = CreateForm<TFormAboutGamma>(TFormOwner::None());
  // Called by hand so that it runs while the executable directory still points at the program's
  // folder; the previous directory is put back right after.
  about->FormShow();
  ApplicationManager().SetExeDirectory(previous);
  return about;
}

QWidget* SampleSplash() {
  auto* splash = CreateForm<TFVELTRAImage>(TFormOwner::None());
  splash->TimerImage->stop();  // stays for the picture
  // The full path is passed in, so the executable directory can stay as it is, unlike for the
  // About window.
  splash->LoadPicture(ShippedPicture());
  return splash;
}

}  // namespace veltra
