#include "UnitMainMenuVeltra.h"

#include <QApplication>
#include <QPointer>

#include <memory>
#include <vector>

#include "BVP.Problem.h"
#include "Geometry.Selection.h"
#include "Graphix.OGL.h"
#include "Graphix.OGLHost.h"
#include "Platform.WindowPlacement.h"
#include "Projects.Manager.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitFOGLVeltraScreenWindow.h"
#include "UnitInspector.h"
#include "Veltray.CloseRequests.h"
#include "Veltray.InspectorReturn.h"
#include "Veltray.ProblemLink.h"
#include "Veltray.WorkerTask.h"

namespace veltra {
namespace {

// Program-wide, as the layout is: one main screen and one main inspector for the whole run.
QPointer<TFOGLScreenWindow>& MainScreenSlot() {
  static QPointer<TFOGLScreenWindow> window;
  return window;
}
QPointer<TFInspector>& MainInspectorSlot() {
  static QPointer<TFInspector> inspector;
  return inspector;
}

}  // namespace

void PlotCurrentProblem(TOGLScreen& screen, TProblemPlotParameters* parameters) {
  if (DeferPlotWhileWorking()) return;
  TPhysicalProblem* problem = ProblemManagerLink().Problem();
  if (!problem) return;
  TProblemPlotParameters* used = parameters ? parameters : problem->PlotParameters();
  // The screen re-plots whenever the flag is set: set it only when it changes, or the drawing
  // would call itself without end.
  const bool globalSystem = used && used->PlotObjects().Contains(ppoGlobalSystem);
  if (screen.PlotGlobalSystem() != globalSystem) screen.SetPlotGlobalSystem(globalSystem);
  problem->Plot(used);
}

TBoundingBox CurrentProblemBox() {
  TPhysicalProblem* problem = ProblemManagerLink().Problem();
  return problem ? problem->GetAABB() : UndefinedBoundingBox;
}

TMainMenuVeltra::TMainMenuVeltra(TFormOwner owner)
    : TForm(owner), TMessageTarget(true), fInspectorReturn(new TInspectorReturn(this)) {
  // Only the program's main form ends the program: only its close waits for a task. A close
  // asked for while the close's own questions are up belongs to them: the answers decide.
  fCloseRequests = std::make_unique<TCloseRequestFilter>(*this, [this] {
    if (ApplicationMainForm() != this) return false;
    if (fAskingToClose) return true;
    DeferCloseWhileWorking();
    return false;
  });
}

TMainMenuVeltra::~TMainMenuVeltra() = default;

TFOGLScreenWindow* TMainMenuVeltra::MainScreenWindow() { return MainScreenSlot(); }
TFInspector* TMainMenuVeltra::MainInspector() { return MainInspectorSlot(); }

void TMainMenuVeltra::ShowPreparedForm(TForm* form, bool modal) {
  if (!form) return;
  fInspectorReturn->Showing(*form);
  if (modal)
    form->ShowModal();
  else
    form->show();
}

void TMainMenuVeltra::UpdateCaption() {
  TProblemManagerLink& link = ProblemManagerLink();
  std::string caption = ApplicationManager().ProjectName();
  if (TPhysicalProblem* problem = link.Problem())
    caption += " - " + problem->Name() + " {" + link.CurrentAnalysis() + "}";
  setWindowTitle(QString::fromStdString(caption));
}

void TMainMenuVeltra::SetProblemDialogFilters(TFileDialogRequest& openDialog, TFileDialogRequest& saveDialog) {
  const std::string ext = ProblemManagerLink().ProblemFileExtension();
  for (TFileDialogRequest* dialog : {&openDialog, &saveDialog}) {
    dialog->Filter = "Problem Data File (*." + ext + ")|*." + ext + "|Any file (*.*)|*.*";
    dialog->DefaultExt = ext;
    dialog->FilterIndex = 1;
  }
}

std::vector<QWidget*> TMainMenuVeltra::ProblemWindows() {
  std::vector<QWidget*> windows{this};
  if (auto* screen = MainScreenWindow()) windows.push_back(screen);
  if (auto* inspector = MainInspector()) windows.push_back(inspector);
  for (TForm* form : TForm::ScreenForms())
    if (qobject_cast<TFOGLVeltraScreenWindow*>(form)) windows.push_back(form);
  return windows;
}

void TMainMenuVeltra::DisableMainWindows() {
  fMainWindowsDisabled = true;
  // A disabled window takes no input and none of the shortcuts it shares with the main form.
  // Only what this call switched off is switched on again afterwards.
  for (QWidget* window : ProblemWindows()) {
    if (!window->isEnabled()) continue;
    window->setEnabled(false);
    fDisabledWindows.emplace_back(window);
  }
}

void TMainMenuVeltra::EnableMainWindows() {
  for (const QPointer<QWidget>& window : fDisabledWindows)
    if (window) window->setEnabled(true);
  fDisabledWindows.clear();
  fMainWindowsDisabled = false;
  if (fCloseDeferred) {
    fCloseDeferred = false;
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
  }
}

bool TMainMenuVeltra::DeferCloseWhileWorking() {
  // Every worker task runs between DisableMainWindows and EnableMainWindows.
  if (!fMainWindowsDisabled && !WorkerTaskRunning()) return false;
  fCloseDeferred = true;
  return true;
}

// A screen whose window never got a GL context (never shown) is not drawn into: there is no
// context to make current, and its first showing plots it anyway.
static void PlotScreenWindow(TFOGLScreenWindow& window) {
  if (window.Host && window.Host->isValid()) window.Screen().Plot();
}

void TMainMenuVeltra::RePlotAll() {
  if (auto* screen = MainScreenWindow()) PlotScreenWindow(*screen);
  RefreshScreenWindows(false);
}

bool TMainMenuVeltra::FitAndPlotAll() {
  bool fitted = false;
  if (auto* screen = MainScreenWindow()) {
    fitted = screen->Screen().Fit();
    PlotScreenWindow(*screen);
  }
  RefreshScreenWindows(true);
  return fitted;
}

void TMainMenuVeltra::RefreshScreenWindows(bool fit) {
  std::vector<QPointer<TForm>> forms;
  for (TForm* form : TForm::ScreenForms()) forms.emplace_back(form);
  for (const QPointer<TForm>& form : forms) {
    auto* window = qobject_cast<TFOGLScreenWindow*>(form.data());
    if (!window || window == MainScreenWindow()) continue;
    if (fit) window->Screen().Fit();
    PlotScreenWindow(*window);
  }
}

bool TMainMenuVeltra::OpenCommandLineFile() {
  const std::string file = ApplicationManager().FileToOpen();
  if (file.empty()) return false;
  const bool opened = OpenFileAnalized(file);
  if (opened) {
    FitAndPlotAll();
    UpdateCaption();
  }
  return opened;
}

void TellReadNotes(TPhysicalProblem& problem) {
  const std::string notes = problem.TakeReadNotes();
  if (!notes.empty()) Prompts().MessageBox("", notes, TPromptIcon::piWarning, TPromptButtons::pbOk);
}

bool TMainMenuVeltra::OpenFileAnalized(const std::string& file) {
  TProblemManagerLink& link = ProblemManagerLink();
  if (link.OpenFileAnalized(file)) {
    if (TPhysicalProblem* problem = link.Problem()) TellReadNotes(*problem);
    return true;
  }
  const std::string refusal = link.OpenRefusal();
  if (!refusal.empty()) Prompts().ShowError(refusal + "\r" + "The information log says what could not be read.");
  return false;
}

void TMainMenuVeltra::CloseSecondaryForms(QWidget* exceptForm, bool closeInspector, bool clearInspector) {
  // Closing a form may free it, or free others (a dialog that owns its helpers): the walk goes
  // over guarded pointers taken before the first close.
  std::vector<QPointer<TForm>> forms;
  for (TForm* form : TForm::ScreenForms()) forms.emplace_back(form);
  TFInspector* inspector = MainInspector();
  // A dialog the inspector gave its place to closes here without calling it back: the next
  // window decides.
  fInspectorReturn->Hold();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    TForm* form = it->data();
    if (!form || !form->isVisible()) continue;
    if (form == exceptForm || form == this || form == inspector || form == ApplicationMainForm()) continue;
    if (qobject_cast<TFOGLScreenWindow*>(form)) continue;
    form->close();
  }
  if (!inspector) return;
  if (closeInspector && inspector->isVisible()) {
    fInspectorReturn->MakeWay(*inspector);
    return;
  }
  // The stage keeps the inspector: one away for a dialog closed above comes back.
  if (!closeInspector) fInspectorReturn->Return();
  if (clearInspector) inspector->DeleteAllObjects();
}

bool TMainMenuVeltra::ShowInInspector(TObject* source) {
  TFInspector* inspector = MainInspector();
  if (!inspector || !source) return false;
  const bool added = inspector->AddObjectAnalized(source, [this] { RePlotAll(); }, nullptr, nullptr);
  if (added) inspector->show();
  return added;
}

void TMainMenuVeltra::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_NEWPROBLEM) {
    FAutoFit = true;
  } else if (Message.Msg == WM_GEOMETRYADDED) {
    if (FAutoFit && MainScreenWindow() && FitAndPlotAll()) FAutoFit = false;
  }
}

void TMainMenuVeltra::CreateMainScreenWindow() {
  auto* window = CreateForm<TFOGLScreenWindow>(TFormOwner::Application());
  MainScreenSlot() = window;
  window->setWindowTitle("Main Screen Window");
  window->setObjectName("MainScreenWindow");
  TOGLScreen& screen = window->Screen();
  screen.SetPlotProcedure([&screen] { PlotCurrentProblem(screen, nullptr); });
  screen.SetAABBMethod([] { return CurrentProblemBox(); });
  GeometrySelection().SetScreen(&screen);
  BoundarySelection().SetScreen(&screen);
  CurrentScreen = &screen;
  // The picking tools and the display layer must not keep a screen that is gone (the program's
  // main screen lives to the end, but tests and pictures make and drop main forms).
  TOGLScreen* made = &screen;
  connect(window, &QObject::destroyed, [made] {
    for (TGeomSelection* selection : {&GeometrySelection(), &BoundarySelection()})
      if (selection->Screen() == made) selection->SetScreen(nullptr);
    if (CurrentScreen == made) CurrentScreen = nullptr;
  });
  const int formHeight = height();
  const int width = this->width() - InspectorWidth;
  window->move(InspectorWidth, formHeight);
  window->resize(width, width);
  AssignMainScreenMenus();
}

void TMainMenuVeltra::CreateMainInspector() {
  auto* inspector = CreateForm<TFInspector>(TFormOwner::Application());
  MainInspectorSlot() = inspector;
  inspector->setWindowTitle("Main Object Inspector");
  inspector->setObjectName("MainInspector");
  TFOGLScreenWindow* screen = MainScreenWindow();
  inspector->move(0, height());
  inspector->resize(screen ? screen->x() : InspectorWidth, screen ? screen->height() : InspectorWidth);
  KeepAboveOtherWindows(*inspector, {this, screen});
  // Every edit in the main inspector is a change of the current problem, whatever filled it.
  inspector->FrameInspector->SetOnObjectsEdited([](const TObjectArray& objects) {
    if (TPhysicalProblem* problem = LinkedProblem()) problem->NotifyObjectsEdited(objects);
  });
}

}  // namespace veltra
