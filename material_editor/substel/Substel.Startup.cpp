/*
 * Runs the material editor from start to exit. The application object, the application manager,
 * the window hooks and the class registrations come first, in that order, and then the main form,
 * because making it may already read the file named on the command line. The window is shown after
 * that read.
 */
#include "Substel.Startup.h"

#include <QApplication>

#include <exception>
#include <iostream>

#include "Geometry.Assembly.h"
#include "Models.Assembly.h"
#include "Models.Geometry.h"
#include "Physics.Materials.Assembly.h"
#include "Projects.Manager.h"
#include "QtWindowHooks.h"
#include "UnitFMaterialManager.h"
#include "Veltra.Prompts.h"

namespace veltra {

void RegisterSubstelClasses() {
  RegisterGeometryClasses();
  RegisterModelClasses();
  RegisterGeometryModelClasses();
  RegisterMaterialClasses();
}

bool OpenCommandLineMaterials(TFMaterialManager& form, const std::string& fileToOpen) {
  if (fileToOpen.empty()) return false;
  return form.ReadMaterialsFrom(fileToOpen);
}

TFMaterialManager* CreateSubstelMainForm(const std::string& fileToOpen) {
  auto* form = CreateForm<TFMaterialManager>(TFormOwner::Application());
  SetApplicationMainForm(form);
  OpenCommandLineMaterials(*form, fileToOpen);
  return form;
}

int RunSubstel(int argc, char** argv) {
  QApplication application(argc, argv);
  try {
    InitializeApplicationManager(argc, argv);
    InstallQtWindowHooks();
    RegisterSubstelClasses();
    TFMaterialManager* form = CreateSubstelMainForm(ApplicationManager().FileToOpen());
    form->show();
    const int result = QApplication::exec();
    // The form goes before the application manager is finalised and while the QApplication still
    // exists, since widgets must not outlive it.
    delete form;
    FinalizeApplicationManager();
    return result;
  } catch (...) {
    std::cerr << "substel: " << ExceptionText(std::current_exception()) << '\n';
    ReportCurrentException();
    return 1;
  }
}

}  // namespace veltra
