#include "Screenshots.MainWindow.h"

#include <QImage>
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

QTemporaryDir& SampleFolder() {
  static QTemporaryDir folder;
  if (!folder.isValid()) throw std::runtime_error("no temporary folder for the sample problem");
  return folder;
}

// The picture of the splash and the About window, beside the program and in the folder.
std::string SamplePicture() {
  const std::string file = SampleFolder().path().toStdString() + "/" + TFormAboutGamma::StaticImageFileName();
  QImage image(400, 400, QImage::Format_RGB32);
  image.fill(QColor(30, 60, 120));
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x)
      if ((x - 200) * (x - 200) + (y - 200) * (y - 200) < 120 * 120) image.setPixel(x, y, qRgb(230, 200, 40));
  if (!image.save(QString::fromStdString(file), "BMP")) throw std::runtime_error("the sample picture was not written");
  return file;
}

// The program's problem manager holding "Box" (a problem another picture made first is replaced).
TGammaProblem* EnsureBoxProblem() {
  RegisterVeltrayClasses();
  ApplicationManager().SetProjectName(VeltrayProjectName);
  InitializeGammaProblemManager();
  TGammaProblemManager* manager = GammaProblemManager();
  manager->InformationLog()->SetWriteIntoDrawer(false);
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
  problem->AddExternalGeometryObject(box);
  problem->LoadMeasuringModel();
  box->SetSelected(true);
  problem->CreateSources("Point", "662000");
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

// Fitting needs the window's final size: once it is shown.
void FitWhenShown(TFOGLScreenWindow* window, T3DView view) {
  QTimer::singleShot(0, window, [window, view] {
    window->Screen().Set3DView(view);
    window->Screen().Fit();
    window->Screen().Plot();
  });
}

}  // namespace

QWidget* SampleMainForm() { return MakeMainForm(); }

QWidget* SampleMainScreen() {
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

QWidget* SampleAbout() {
  RegisterVeltrayClasses();
  ApplicationManager().SetProjectName(VeltrayProjectName);
  SamplePicture();
  const std::string previous = ApplicationManager().ExeDirectory();
  ApplicationManager().SetExeDirectory(SampleFolder().path().toStdString());
  auto* about = CreateForm<TFormAboutGamma>(TFormOwner::None());
  about->FormShow();
  ApplicationManager().SetExeDirectory(previous);
  return about;
}

QWidget* SampleSplash() {
  auto* splash = CreateForm<TFVELTRAImage>(TFormOwner::None());
  splash->TimerImage->stop();  // stays for the picture
  splash->LoadPicture(SamplePicture());
  return splash;
}

}  // namespace veltra
