// The main form's file, system, problem, tools and help commands. Each is a thin layer over the
// problem manager and the current problem, which log what they did and why they failed; a model
// file that does not read is told in a box as well. A handler whose guard fails does nothing and
// says nothing, and a cancelled file dialog changes nothing.
#include <QAction>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "BVP.Problem.h"
#include "Geometry.Elemented.h"
#include "Log.h"
#include "Projects.Manager.h"
#include "UnitFAboutGamma.h"
#include "UnitFAnalysis.h"
#include "UnitFGammaOptions.h"
#include "UnitFNewProblem.h"
#include "UnitFrameApply.h"
#include "UnitFMaterialManager.h"
#include "UnitFOGL3DViewer.h"
#include "UnitFOGLVeltraScreenWindow.h"
#include "UnitFTextEditor.h"
#include "UnitFVeltraMaterialManager.h"
#include "UnitInspector.h"
#include "UnitMainMenuY.h"
#include "Veltra.Prompts.h"
#include "Veltray.ProblemLink.h"
#include "Veltray.UnsavedWork.h"
#include "Veltray.WorkerTask.h"
#include "WindowHooks.h"

namespace veltra {

namespace {

// The dialog's answer, or empty when it was cancelled.
std::string ChooseOpenFile(const TFileDialogRequest& dialog) {
  std::string file;
  return Prompts().OpenFileName(dialog, file) ? file : std::string();
}
std::string ChooseSaveFile(const TFileDialogRequest& dialog) {
  std::string file;
  return Prompts().SaveFileName(dialog, file) ? file : std::string();
}

// A model file that does not read is told in a box, since the log may be hidden: the file and the
// reader's first error. The problem kept what it had loaded. One that read with repairs or warnings
// has them told in one box as well.
void TellFailedLoad(bool loaded, const std::string& told = {}) {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  const auto joined = [](const std::string& a, const std::string& b) { return a.empty() || b.empty() ? a + b : a + "\r" + b; };
  if (loaded) {
    if (const std::string text = joined(told, problem->TakeReadNotes()); !text.empty())
      Prompts().MessageBox("", text, TPromptIcon::piWarning, TPromptButtons::pbOk);
    return;
  }
  if (problem->ModelLoadRefusal().FileName.empty()) {
    if (!told.empty()) Prompts().ShowInformation(told);
    return;
  }
  Prompts().ShowError(joined(ModelLoadRefusalText(problem->ModelLoadRefusal()) + "\r" + "What was loaded is kept as it was.",
                             told));
}

// A load of a model on this thread, told in one box: what the problem shows by itself meanwhile (the
// links the load left unconnected) comes with the read notes or the refusal instead of in a box of
// its own.
void TellLoad(const std::function<bool()>& load) {
  std::string told;
  bool loaded = false;
  {
    TWindowHooks hooks = WindowHooks();
    hooks.ShowMessage = [&told](const std::string& text) { told += (told.empty() ? "" : "\r") + text; };
    const TScopedWindowHooks gathered(std::move(hooks));
    loaded = load();
  }
  TellFailedLoad(loaded, told);
}

// The dialogs of the problem menu are made once for the whole run.
TFVeltraMaterialManager* FormMaterialModelManager = nullptr;
TFNewProblem* FormNewProblem = nullptr;
TFGammaOptions* FormGammaOptions = nullptr;
TFAnalysis* FormAnalysis = nullptr;

}  // namespace

static void CancelGeometrySelection() {
  if (TPhysicalProblem* problem = LinkedProblem()) problem->CancelGeometrySelection();
}

// ---- File ----

void TMainMenuY::ActionOpenExecute() {
  if (!QuerySaveChanges()) return;
  const std::string file = ChooseOpenFile(OpenDialogProblem);
  if (file.empty()) return;
  TidySecondaryForms(*this);
  TProblemManagerLink& link = ProblemManagerLink();
  if (link.ProblemExists()) {
    CancelGeometrySelection();
    if (link.IsBoundaryProblem()) link.CancelBoundarySelection();
  }
  OpenFileAnalized(file);
  UpdateCaption();
  FitAndPlotAll();
}

void TMainMenuY::ActionSaveExecute() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  if (!problem->SaveAll()) ReportFailedSave(*problem);
}

void TMainMenuY::ActionSaveAsExecute() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  SaveDialogProblem.FileName = problem->Name();
  // The problem asks itself before it saves over files, naming them all, the problem file too.
  SaveDialogProblem.ConfirmOverwrite = false;
  const std::string file = ChooseSaveFile(SaveDialogProblem);
  if (file.empty()) return;
  if (!ProblemManagerLink().SaveProblemAs(file))
    if (TPhysicalProblem* saved = LinkedProblem(); saved && !saved->SaveDeclined()) ReportFailedSave(*saved);
  UpdateCaption();
}

void TMainMenuY::Exit1Click() { close(); }

// ---- System ----

void TMainMenuY::MainScreenWindow1Click() {
  TFOGLScreenWindow* screen = MainScreenWindow();
  if (!screen) return;
  if (screen->isMinimized())
    screen->showNormal();
  else
    screen->show();
}

void TMainMenuY::NewScreenWindow1Click() {
  auto* window = CreateForm<TFOGLVeltraYScreenWindow>(TFormOwner::Application());
  window->resize(500, 500);
  window->SetCloseAction(TCloseAction::caFree);
  ShareShortcuts(window);
  window->show();
}

void TMainMenuY::ActionLogShowExecute() {
  if (TLog* log = ProblemManagerLink().InformationLog()) log->SetShowDrawer(Action("ActionLogShow")->isChecked());
}

void TMainMenuY::ActionLogWriteFileExecute() {
  if (TLog* log = ProblemManagerLink().InformationLog())
    log->SetWriteIntoFile(Action("ActionLogWriteFile")->isChecked());
}

void TMainMenuY::ActionLogFileExecute() {
  TLog* log = ProblemManagerLink().InformationLog();
  if (!log) return;
  if (!log->FileName().empty())
    SaveDialogText.FileName = log->FileName();
  else
    SaveDialogText.InitialDir = ApplicationManager().ExeDirectory();
  const std::string file = ChooseSaveFile(SaveDialogText);
  if (!file.empty()) log->SetFileName(file);
}

// ---- Problem ----

void TMainMenuY::ActionNewProblemExecute() {
  if (!QuerySaveChanges()) return;
  TidySecondaryForms(*this, FormNewProblem);
  CancelGeometrySelection();
  ShowForm(FormNewProblem, true);
  if (FormNewProblem->FrameApply1->Yes()) {
    UpdateCaption();
    FitAndPlotAll();
  }
}

void TMainMenuY::ActionOptionsExecute() {
  if (!LinkedProblem()) return;
  TidySecondaryForms(*this, FormGammaOptions);
  ShowForm(FormGammaOptions, true);
  UpdateCaption();
  RePlotAll();
}

void TMainMenuY::ActionAnalysisExecute() {
  TidySecondaryForms(*this, FormAnalysis);
  if (!LinkedProblem()) return;
  ShowForm(FormAnalysis, true);
  UpdateCaption();
}

void TMainMenuY::ActionEditWorkingSpaceExecute() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  TidySecondaryForms(*this);
  if (TFInspector* inspector = MainInspector()) {
    // The inspector edits the working space in place; the main inspector tells the problem of each
    // edit (CreateMainInspector).
    inspector->SetObjects(TObjectArray{static_cast<TObject*>(problem->WorkingSpace())}, [this] { RePlotAll(); },
                          nullptr, nullptr);
    inspector->show();
  }
}

void TMainMenuY::ActionLoadGeometryExecute() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  TidySecondaryForms(*this);
  problem->CancelGeometrySelection();
  TellLoad([problem] { return problem->LoadGeometryModel(); });
  FitAndPlotAll();
}

void TMainMenuY::ActionLoadGeometryFromExecute() {
  const std::string file = ChooseOpenFile(OpenDialogGeomModel);
  TPhysicalProblem* problem = LinkedProblem();
  if (file.empty() || !problem) return;
  TidySecondaryForms(*this);
  problem->CancelGeometrySelection();
  TellLoad([problem, &file] { return problem->LoadGeometryModelFrom(file); });
  FitAndPlotAll();
}

void TMainMenuY::ActionUnloadGeometryExecute() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  TidySecondaryForms(*this);
  problem->CancelGeometrySelection();
  problem->UnLoadGeometryModel();
  RePlotAll();
}

void TMainMenuY::ActionSaveGeometryAsExecute() {
  const std::string file = ChooseSaveFile(SaveDialogGeomModel);
  if (file.empty()) return;
  if (TPhysicalProblem* problem = LinkedProblem()) problem->SaveGeometryModelAs(file);
}

void TMainMenuY::ActionSaveGeometryExecute() {
  if (TPhysicalProblem* problem = LinkedProblem()) problem->SaveGeometryModel();
}

void TMainMenuY::ActionLoadBoundaryExecute() {
  TProblemManagerLink& link = ProblemManagerLink();
  if (!link.ProblemExists() || !link.IsBoundaryProblem()) return;
  TidySecondaryForms(*this);
  CancelGeometrySelection();
  TellLoad([&link] { return link.LoadBoundaryModel(); });
  RePlotAll();
}

void TMainMenuY::ActionLoadBoundaryFromExecute() {
  const std::string file = ChooseOpenFile(OpenDialogBoundaryModel);
  if (file.empty()) return;
  TidySecondaryForms(*this);
  TProblemManagerLink& link = ProblemManagerLink();
  if (!link.ProblemExists() || !link.IsBoundaryProblem()) return;
  CancelGeometrySelection();
  TellLoad([&link, &file] { return link.LoadBoundaryModelFrom(file); });
  RePlotAll();
}

void TMainMenuY::ActionUnloadBoundaryExecute() {
  TProblemManagerLink& link = ProblemManagerLink();
  if (!link.ProblemExists() || !link.IsBoundaryProblem()) return;
  TidySecondaryForms(*this);
  CancelGeometrySelection();
  link.UnLoadBoundaryModel();
  RePlotAll();
}

void TMainMenuY::ActionSaveBoundaryAsExecute() {
  TProblemManagerLink& link = ProblemManagerLink();
  if (!link.ProblemExists() || !link.IsBoundaryProblem()) return;
  const std::string file = ChooseSaveFile(SaveDialogBoundaryModel);
  if (!file.empty()) link.SaveBoundaryModelAs(file);
}

void TMainMenuY::ActionSaveBoundaryExecute() {
  TProblemManagerLink& link = ProblemManagerLink();
  if (link.ProblemExists() && link.IsBoundaryProblem()) link.SaveBoundaryModel();
}

void TMainMenuY::ActionLoadMeasuringExecute() {
  TProblemManagerLink& link = ProblemManagerLink();
  if (!link.ProblemExists()) return;
  TidySecondaryForms(*this);
  TellLoad([&link] { return link.LoadMeasuringModel(); });
  RePlotAll();
}

void TMainMenuY::ActionLoadMeasuringFromExecute() {
  TProblemManagerLink& link = ProblemManagerLink();
  if (!link.ProblemExists()) return;
  const std::string file = ChooseOpenFile(OpenDialogMeasuringModel);
  if (file.empty()) return;
  TidySecondaryForms(*this);
  CancelGeometrySelection();
  TellLoad([&link, &file] { return link.LoadMeasuringModelFrom(file); });
  RePlotAll();
}

void TMainMenuY::ActionUnloadMeasuringExecute() {
  TProblemManagerLink& link = ProblemManagerLink();
  if (!link.ProblemExists()) return;
  TidySecondaryForms(*this);
  link.UnLoadMeasuringModel();
  RePlotAll();
}

void TMainMenuY::ActionSaveMeasuringAsExecute() {
  TProblemManagerLink& link = ProblemManagerLink();
  if (!link.ProblemExists()) return;
  const std::string file = ChooseSaveFile(SaveDialogMeasuringModel);
  if (!file.empty()) link.SaveMeasuringModelAs(file);
}

void TMainMenuY::ActionSaveMeasuringExecute() {
  TProblemManagerLink& link = ProblemManagerLink();
  if (link.ProblemExists()) link.SaveMeasuringModel();
}

void TMainMenuY::ActionMaterialModelManagerExecute() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  TidySecondaryForms(*this);
  // The manager works on the problem's material model: one whose file does not read is told
  // here, once, and the manager does not open on an empty list that every command of it would
  // try to load again.
  if (!problem->MaterialModelLoaded()) {
    const bool loaded = problem->LoadMaterialModel();
    TellFailedLoad(loaded);
    if (!loaded) return;
  }
  ShowForm(FormMaterialModelManager, true);
}

void TMainMenuY::ActionLoadResultExecute() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  TidySecondaryForms(*this);
  // A result model of some hundred megabytes takes many seconds to read.
  TellFailedLoad(RunMainWindowsTask("Load Result Model", [problem] { return problem->LoadResultModel(); }));
  TakeDeferredPlot();
  RePlotAll();
}

void TMainMenuY::ActionLoadResultFromExecute() {
  if (!LinkedProblem()) return;
  const std::string file = ChooseOpenFile(OpenDialogResultModel);
  if (file.empty()) return;
  TidySecondaryForms(*this);
  if (TPhysicalProblem* problem = LinkedProblem())
    TellFailedLoad(
        RunMainWindowsTask("Load Result Model", [problem, file] { return problem->LoadResultModelFrom(file); }));
  TakeDeferredPlot();
  RePlotAll();
}

// The results of another file are read as a load of it is, and told alike: a file that does not read
// in a box at once, not in the next command's.
void TMainMenuY::ActionResultAddExecute() {
  if (!LinkedProblem()) return;
  const std::string file = ChooseOpenFile(OpenDialogResultModel);
  if (file.empty()) return;
  TidySecondaryForms(*this);
  if (TPhysicalProblem* problem = LinkedProblem())
    TellFailedLoad(RunMainWindowsTask("Add Results", [problem, file] { return problem->AddResultsFromModel(file); }));
  TakeDeferredPlot();
  RePlotAll();
}

void TMainMenuY::ActionUnloadResultExecute() {
  TPhysicalProblem* problem = LinkedProblem();
  if (!problem) return;
  TidySecondaryForms(*this);
  problem->UnLoadResultModel();
  RePlotAll();
}

void TMainMenuY::ActionSaveResultAsExecute() {
  if (!LinkedProblem()) return;
  const std::string file = ChooseSaveFile(SaveDialogResultModel);
  if (file.empty()) return;
  if (TPhysicalProblem* problem = LinkedProblem()) problem->SaveResultModelAs(file);
}

void TMainMenuY::ActionSaveResultExecute() {
  if (TPhysicalProblem* problem = LinkedProblem()) problem->SaveResultModel();
}

// ---- Tools ----

void TMainMenuY::ModelViewer1Click() {
  auto* viewer = CreateForm<TFOGL3DViewer>(TFormOwner::Application());
  viewer->SetCloseAction(TCloseAction::caFree);
  viewer->show();
}

void TMainMenuY::ActionMaterialManagerExecute() {
  auto* manager = CreateForm<TFMaterialManager>(TFormOwner::Application());
  manager->SetFreeOnClose(true);
  manager->show();
}

void TMainMenuY::ActionTextEditorExecute() { ShowTextWindow("Text editor", ""); }

// ---- Help ----

void TMainMenuY::About1Click() { ShowForm(fFormAboutGamma, true); }

void TMainMenuY::ActionInstructionsExecute() {
  const auto file = std::filesystem::path(ApplicationManager().ExeDirectory()) / "InstructionsY.txt";
  ShowTextFileWindow("Instructions", file.string(), true);
}

}  // namespace veltra
