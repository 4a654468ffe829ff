#include "Scenara.Startup.h"

#include <QApplication>
#include <QPointer>

#include <exception>
#include <iostream>
#include <vector>

#include "CoordinateSystems.Registry.h"
#include "Geometry.Assembly.h"
#include "Models.Assembly.h"
#include "Models.Boundary.h"
#include "Models.Fictitious.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Physics.Materials.Assembly.h"
#include "Platform.Forms.h"
#include "Projects.Manager.h"
#include "QtWindowHooks.h"
#include "Results.Assembly.h"
#include "UnitFOGL3DViewer.h"
#include "Veltra.Prompts.h"

namespace veltra {

void RegisterScenaraClasses() {
  RegisterCoordinateSystems();
  RegisterGeometryClasses();
  RegisterModelClasses();
  RegisterGeometryModelClasses();
  RegisterBoundaryModelClasses();
  RegisterResultClasses();
  RegisterResultModelClass();
  RegisterMeasuringModelClasses();
  RegisterMaterialClasses();
  RegisterFictitiousModelClasses();
}

TFOGL3DViewer* CreateScenaraMainForm(const std::string& fileToOpen) {
  auto* form = CreateForm<TFOGL3DViewer>(TFormOwner::Application());
  SetApplicationMainForm(form);
  // A file that cannot be read leaves the viewer empty and running: a box says why once it shows.
  if (!fileToOpen.empty()) form->ReadModelFile(fileToOpen);
  return form;
}

void FreeScenaraWindows(TFOGL3DViewer* mainForm) {
  delete mainForm;
  // The application's windows (the viewer's inspector among them) go with the application. A
  // window may free others with it (the inspector its editors): each is freed only if still there.
  std::vector<QPointer<TForm>> forms;
  for (TForm* f : TForm::ScreenForms())
    if (f->OwnedByApplication()) forms.emplace_back(f);
  for (const QPointer<TForm>& f : forms) delete f.data();
}

int RunScenara(int argc, char** argv) {
  QApplication application(argc, argv);
  try {
    InitializeApplicationManager(argc, argv);
    InstallQtWindowHooks();
    RegisterScenaraClasses();
    TFOGL3DViewer* form = CreateScenaraMainForm(ApplicationManager().FileToOpen());
    form->show();
    const int result = QApplication::exec();
    FreeScenaraWindows(form);
    FinalizeApplicationManager();
    return result;
  } catch (...) {
    std::cerr << "scenara: " << ExceptionText(std::current_exception()) << '\n';
    ReportCurrentException();
    return 1;
  }
}

}  // namespace veltra
