#include "VeltrayTestSupport.h"

#include <QImage>

#include <fstream>
#include <sstream>

#include "Geometry.ParametricSolids.h"
#include "Log.h"
#include "Projects.Manager.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitInspector.h"
#include "Veltray.Startup.h"
#include "Viziv.Manager.h"

namespace veltra::testing {

namespace {

class VeltrayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ApplicationManager().SetProjectName(VeltrayProjectName);
    RegisterVeltrayClasses();
    InitializeGammaProblemManager();
  }
  void TearDown() override { FinalizeGammaProblemManager(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new VeltrayEnvironment);

}  // namespace

void MainFormTest::SetUp() {
  folder = std::make_unique<TFixtureFolder>();
  TLog* log = ProblemManager()->InformationLog();
  log->SetWriteIntoDrawer(false);
  log->SetFileName((std::filesystem::path(folder->Path()) / "log.txt").string());
  log->SetWriteIntoFile(true);
  form = CreateForm<TMainMenuY>(TFormOwner::Application());
  SetApplicationMainForm(form);
  form->show();
}

void MainFormTest::TearDown() {
  ProblemManager()->DestroyProblem();
  TLog* log = ProblemManager()->InformationLog();
  log->SetWriteIntoFile(false);
  log->SetShowDrawer(false);
  SetApplicationMainForm(nullptr);
  delete TMainMenuVeltra::MainInspector();
  delete TMainMenuVeltra::MainScreenWindow();
  delete form;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) w->close();
  WaitUntil([] { return false; }, 20);
  folder.reset();
}

TGammaProblem* MainFormTest::MakeProblem(TLevel level) {
  if (level == TLevel::None) return nullptr;
  TProblemManager* manager = ProblemManager();
  EXPECT_TRUE(manager->NewProblem("Viziv Ray Tracking", "Box", folder->Path(), ""));
  auto* problem = dynamic_cast<TGammaProblem*>(manager->Problem());
  if (!problem) return problem;
  // A new problem comes with an empty geometry model; the empty level has none loaded.
  if (level == TLevel::Empty) {
    if (problem->GeometryModelLoaded()) problem->DestroyGeometryModel();
    return problem;
  }
  if (!problem->GeometryModelLoaded()) {
    EXPECT_TRUE(problem->LoadGeometryModel());
  }
  if (level == TLevel::EmptyGeometry) return problem;
  EXPECT_TRUE(problem->CreatePoint("P1", "0", "0", "0", ""));
  EXPECT_TRUE(problem->CreatePoint("P2", "1", "1", "1", ""));
  auto* box = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"1", "1", "1"});
  box->SetName("BOX1");
  EXPECT_TRUE(problem->AddExternalGeometryObject(box));
  if (level == TLevel::Geometry) return problem;
  if (level == TLevel::Boundary) {
    EXPECT_TRUE(problem->LoadBoundaryModel());
    box->SetSelected(true);
    EXPECT_TRUE(problem->CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", "24"));
    return problem;
  }
  EXPECT_TRUE(problem->LoadMeasuringModel());
  box->SetSelected(true);
  EXPECT_TRUE(problem->CreateSources("Point", "662000"));
  box->SetSelected(true);
  EXPECT_TRUE(problem->CreateDetectors());
  return problem;
}

std::string MainFormTest::LogText() const {
  std::ifstream in(std::filesystem::path(folder->Path()) / "log.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteTestPicture(const std::filesystem::path& file) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(QColor(200, 40, 40));
  ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
}

}  // namespace veltra::testing
