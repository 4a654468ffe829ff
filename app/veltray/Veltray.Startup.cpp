#include "Veltray.Startup.h"

#include "Veltra.ProblemMaterials.h"

#include <QApplication>

#include <iostream>

#include "BVP.Base.h"
#include "Graphix.OGLHost.h"
#include "Projects.Manager.h"
#include "PropertyEditorUI.h"
#include "QtWindowHooks.h"
#include "Selection.UI.h"
#include "UnitFAboutGamma.h"
#include "UnitFVELTRAImage.h"
#include "UnitMainMenuY.h"
#include "Veltra.ProgramEditors.h"
#include "Veltra.Prompts.h"
#include "Viziv.Classes.h"
#include "Viziv.Manager.h"

namespace veltra {

void RegisterVeltrayClasses() {
  RegisterGammaProgramClasses();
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
