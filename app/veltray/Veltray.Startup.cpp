#include "Veltray.Startup.h"

#include "Veltra.ProblemMaterials.h"

#include <QApplication>

#include <iostream>

#include "Analytics.Language.h"
#include "BVP.Base.h"
#include "Boundary.Assembly.h"
#include "BoundaryConditions.Assembly.h"
#include "CoordinateSystems.Registry.h"
#include "Geometry.Assembly.h"
#include "Geometry.Tests.h"
#include "Graphix.OGLHost.h"
#include "Measuring.Assembly.h"
#include "Models.Assembly.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Physics.Materials.Assembly.h"
#include "Projects.Manager.h"
#include "PropertyEditorUI.h"
#include "QtWindowHooks.h"
#include "Results.Assembly.h"
#include "Selection.UI.h"
#include "UnitFAboutGamma.h"
#include "UnitFVELTRAImage.h"
#include "UnitMainMenuY.h"
#include "Veltra.ProgramEditors.h"
#include "Veltra.Prompts.h"
#include "Viziv.Assembly.h"
#include "Viziv.Test.h"
#include "Viziv.Manager.h"
#include "Viziv.Problem.h"
#include "Viziv.Test.h"

namespace veltra {

void RegisterVeltrayClasses() {
  InitializeAnalytics();
  RegisterCoordinateSystems();
  RegisterGeometryClasses();
  RegisterGeometryTestClasses();
  RegisterModelClasses();
  RegisterGeometryModelClasses();
  RegisterMaterialClasses();
  RegisterBoundaryClasses();
  RegisterBoundaryModelClasses();
  RegisterConditionsClasses();
  RegisterResultClasses();
  RegisterResultModelClass();
  RegisterMeasuringClasses();
  RegisterMeasuringModelClasses();
  RegisterGammaSolverClasses();
  RegisterGammaTests();
  RegisterGammaProblemClasses();
  RegisterGammaTests();
  RegisterUIEditors();
  InstallProgramEditors();
  InitializeBVPBase();
}

void InitializeVeltray(int argc, const char* const* argv) {
  InitializeApplicationManager(argc, argv);
  ApplicationManager().SetProjectName(VeltrayProjectName);
  InstallQtWindowHooks();
  InstallSelectionDialogs();
  RegisterVeltrayClasses();
  InitializeGammaProblemManager();
  InstallProblemMaterialOperations();
}

TVeltrayWindows CreateVeltrayWindows() {
  TVeltrayWindows windows;
  // The application's name, not its display name: the window system would append a display name
  // to every window title, and the titles are the captions alone.
  QApplication::setApplicationName(QString::fromStdString(ApplicationManager().ProjectName()));
  // The splash looks in the current directory, the About window beside the program.
  windows.Splash = ShowSplash(TFormAboutGamma::StaticImageFileName());
  windows.MainForm = CreateForm<TMainMenuY>(TFormOwner::Application());
  SetApplicationMainForm(windows.MainForm);
  windows.MainForm->show();
  return windows;
}

int RunVeltray(int argc, char** argv) {
  TOGLHostWidget::SetDefaultSurfaceFormat();
  QApplication application(argc, argv);
  try {
    InitializeVeltray(argc, argv);
    TVeltrayWindows windows = CreateVeltrayWindows();
    const int result = QApplication::exec();
    delete windows.MainForm;
    FinalizeGammaProblemManager();
    FinalizeApplicationManager();
    return result;
  } catch (...) {
    std::cerr << "veltray: " << ExceptionText(std::current_exception()) << '\n';
    ReportCurrentException();
    return 1;
  }
}

}  // namespace veltra
