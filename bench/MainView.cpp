// The modelling program's main view: drawing a problem whose boundary mesh has about 200 000
// elements (a box's faces meshed finely) in the main screen, in frames per second under Mesa, and
// one idle pass of the main form (the menu states) on an empty problem and on a geometry of
// 10 000 objects, which must stay far below a frame.
//
// Needs an X display (run under xvfb-run): the main screen is an OpenGL window.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <stdexcept>

#include "Geometry.ParametricSolids.h"
#include "Geometry.Points.h"
#include "Graphix.OGLHost.h"
#include "Log.h"
#include "Models.Geometry.h"
#include "Projects.Manager.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitInspector.h"
#include "UnitMainMenuY.h"
#include "Veltray.Startup.h"
#include "Viziv.Manager.h"
#include "Viziv.Problem.h"

namespace veltra {
namespace {

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

TMainMenuY& MainForm() {
  static TMainMenuY* form = [] {
    auto* f = CreateForm<TMainMenuY>(TFormOwner::Application());
    SetApplicationMainForm(f);
    f->show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return f;
  }();
  return *form;
}

TGammaProblem& NewProblem(const char* name) {
  TGammaProblemManager* manager = GammaProblemManager();
  if (!manager->NewProblem("Viziv Ray Tracking", name, Folder().path().toStdString(), ""))
    throw std::runtime_error("no problem");
  TGammaProblem* problem = manager->Problem();
  if (!problem->GeometryModelLoaded()) problem->LoadGeometryModel();
  return *problem;
}

void BM_MainScreenPlotMeshedBox(benchmark::State& state) {
  TGammaProblem& problem = NewProblem("Meshed");
  auto* box = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"1", "1", "1"});
  box->SetName("BOX1");
  problem.AddExternalGeometryObject(box);
  box->SetSelected(true);
  if (!problem.LoadBoundaryModel() ||
      // The count is the solid's total over its faces.
      !problem.CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", std::to_string(state.range(0)))) {
    state.SkipWithError("the box was not meshed");
    return;
  }
  problem.SetPlotObjects(false, true, false, false, false, false);
  TMainMenuY& form = MainForm();
  form.FitAndPlotAll();
  TOGLScreen& screen = TMainMenuVeltra::MainScreenWindow()->Screen();
  for (auto _ : state) screen.Plot();  // ends with glFinish
  state.counters["boundary_objects"] = problem.GetBoundaryBasicNumber(bbBase);  // the six faces
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MainScreenPlotMeshedBox)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdlePass(benchmark::State& state) {
  TGammaProblem& problem = NewProblem("Idle");
  for (int i = 0; i < state.range(0); ++i) {
    auto* point = NewGeomObject<TGlobalPoint>();
    point->SetName("P" + std::to_string(i));
    problem.GeometryModel()->AddObject(point);
  }
  TMainMenuY& form = MainForm();
  for (auto _ : state) form.ApplicationEvents1Idle();
  state.counters["objects"] = problem.GetGeometryBasicNumber(TGeomBasic::gbBase);
}
BENCHMARK(BM_IdlePass)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltra

int main(int argc, char** argv) {
  veltra::TOGLHostWidget::SetDefaultSurfaceFormat();
  QApplication application(argc, argv);
  veltra::RegisterVeltrayClasses();
  veltra::ApplicationManager().SetExeDirectory(veltra::Folder().path().toStdString());
  veltra::InitializeGammaProblemManager();
  veltra::GammaProblemManager()->InformationLog()->SetWriteIntoDrawer(false);
  veltra::GammaProblemManager()->InformationLog()->SetWriteIntoFile(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  veltra::GammaProblemManager()->DestroyProblem();
  veltra::FinalizeGammaProblemManager();
  return 0;
}
