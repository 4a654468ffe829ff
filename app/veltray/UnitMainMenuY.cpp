/*
 * Runs the program's main window: a narrow strip whose menu is built from a table of entries, each
 * tied by its action name to a handler method. The constructor makes the menu, the timer and the
 * file dialogs; FormCreate must follow, as it makes the screen and inspector windows and starts
 * the timer that later opens the command line's file. A chosen entry passes through one common
 * wrapper that records which action was used and then calls its handler. Whenever the event loop
 * is about to wait, an idle pass reads the current problem again and sets which entries are
 * enabled or checked. Closing the window ends the program, once running work, unsaved changes and
 * free-standing windows allow it.
 */
#include "UnitMainMenuY.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "BVP.Problem.h"
#include "Geometry.Selection.h"
#include "Log.h"
#include "UnitFAboutGamma.h"
#include "UnitFMaterialManager.h"
#include "UnitFOGL3DViewer.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitGraphObject.h"
#include "UnitInspector.h"
#include "UnitMainMenuY.Menu.h"
#include "Veltray.ProblemLink.h"
#include "Veltray.UnsavedWork.h"

namespace veltra {

namespace {

// The extension is passed without a dot and used three times. With "Geometry Model Data" and
// "gmdl" the filter becomes "Geometry Model Data (*.gmdl)|*.gmdl|Any file (*.*)|*.*", that is,
// pairs of a caption and its pattern separated by bars.
TFileDialogRequest ModelDialog(const char* title, const char* kind, const char* ext) {
  TFileDialogRequest request;
  request.Title = title;
  request.Filter = std::string(kind) + " (*." + ext + ")|*." + ext + "|Any file (*.*)|*.*";
  request.DefaultExt = ext;
  return request;
}

}  // namespace

// Sets up only what belongs to this window. The main screen and the inspector do not exist yet, so
// anything that needs them waits for FormCreate.
TMainMenuY::TMainMenuY(TFormOwner owner)
    : TMainMenuVeltra(owner) {
  setObjectName("MainMenuY");
  setWindowTitle("VELTRA");
  // The flags name the minimize and close buttons but no maximize button, as the window is meant
  // to stay a strip.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  SetWidgetColor(this, clSkyBlue);
  QFont font("Courier New");
  font.setPixelSize(13);
  setFont(font);
  // This minimum height also decides the final height of the strip: FormCreate asks for less and
  // gets this.
  setMinimumSize(1024, 60);
  move(0, 0);
  resize(1184, 68);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ActionMainMenuBar = new QMenuBar(this);
  ActionMainMenuBar->setObjectName("ActionMainMenuBar");
  // Keeps the bar inside the window on platforms that would otherwise move it to a menu bar shared
  // by the whole desktop; the strip would then be empty.
  ActionMainMenuBar->setNativeMenuBar(false);
  layout->setMenuBar(ActionMainMenuBar);
  layout->addStretch();
  // Needs the menu bar made above, since the top-level menus are added to it.
  BuildMenu();

  TimerOpen = new QTimer(this);
  TimerOpen->setObjectName("TimerOpen");
  // The timer repeats rather than firing once, so a tick that comes during a read or a save is not
  // the last chance: another follows a second later. TimerOpenTimer stops it when a tick gets
  // through.
  TimerOpen->setInterval(1000);
  // A read or a save serves timers between its objects: the open waits for its end.
  connect(TimerOpen, &QTimer::timeout, this, GuardedTick([this] { TimerOpenTimer(); }));

  OpenDialogGeomModel = ModelDialog("File Open", "Geometry Model Data", "gmdl");
  SaveDialogGeomModel = ModelDialog("File Save", "Geometry Model Data", "gmdl");
  OpenDialogBoundaryModel = ModelDialog("File Open", "Boundary Model Data", "bmdl");
  SaveDialogBoundaryModel = ModelDialog("File Save", "Boundary Model Data", "bmdl");
  OpenDialogMeasuringModel = ModelDialog("File Open", "Measuring Model Data", "nmdl");
  SaveDialogMeasuringModel = ModelDialog("File Save", "Measuring Model Data", "nmdl");
  OpenDialogResultModel = ModelDialog("File Open", "Result Model Data", "rmdl");
  SaveDialogResultModel = ModelDialog("File Save", "Result Model Data", "rmdl");
  SaveDialogText.Filter = "Text file *.txt|*.txt|Any file *.*|*.*";
  SaveDialogText.DefaultExt = "txt";
}

// The About window is made once, owned by the application, and only hidden when it closes: nothing
// but the main window that made it frees it.
TMainMenuY::~TMainMenuY() { delete fFormAboutGamma; }

void TMainMenuY::FormCreate() {
  // The strip cannot be made taller than its minimum.
  resize(width(), 50);
  // With a minimum height of 60, the request for 50 above gives 60, and fixing the maximum at that
  // value leaves the user only the width to change.
  setMaximumHeight(height());
  CreateMainScreenWindow();
  CreateMainInspector();
  // The tool dialogs work on the problem the main window shows.
  SetCurrentProblemSource([] { return ProblemManagerLink().Problem(); });
  FAutoFit = true;
  TimerOpen->start();
  // Both windows must have been created and the menu built by now: the shortcuts are taken from
  // the finished actions and added to windows that are used here without a null test.
  ShareShortcuts(MainScreenWindow());
  ShareShortcuts(MainInspector());
  MainScreenWindow()->show();
  MainInspector()->show();
  // Lets the windows just shown handle their waiting events, such as the first painting, before
  // the set-up goes on.
  QApplication::processEvents();
  SetProblemDialogFilters(OpenDialogProblem, SaveDialogProblem);
  UpdateCaption();
  // The dispatcher emits aboutToBlock each time it has run out of events and is about to wait, so
  // the menu states follow the problem after a command without the command having to refresh them.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            Guarded([this] { ApplicationEvents1Idle(); }));
}

// Turns the flat table into nested menus in one pass. An entry's Level is its depth, and its
// parent is the menu last opened one level up. For levels 0, 1, 1, 2 the third entry becomes a
// submenu, because a deeper one follows, and the fourth goes into it. The table must keep to this:
// levels deepen by one step at a time, and a level 0 entry has deeper entries after it, as a plain
// entry or separator needs a parent menu.
void TMainMenuY::BuildMenu() {
  const auto& handlers = Handlers();
  std::vector<QMenu*> menus;  // the open menu of each level
  const std::vector<TMainMenuEntry>& entries = MainMenuEntries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TMainMenuEntry& entry = entries[i];
    QMenu* parent = entry.Level > 0 ? menus[entry.Level - 1] : nullptr;
    // An empty caption stands for a separator. It gets no action in fActions, so it can be neither
    // looked up nor enabled by name.
    if (entry.Caption.empty()) {
      parent->addSeparator();
      continue;
    }
    const QString caption = QString::fromStdString(entry.Caption);
    QAction* action = nullptr;
    // Nothing in the entry itself says that it opens a submenu; the level of the next entry
    // decides. The last entry of the table therefore never opens one.
    const bool hasSubmenu = i + 1 < entries.size() && entries[i + 1].Level > entry.Level;
    if (hasSubmenu) {
      QMenu* menu = parent ? parent->addMenu(caption) : ActionMainMenuBar->addMenu(caption);
      menu->setObjectName(QString::fromStdString(entry.Action) + "Menu");
      action = menu->menuAction();
      // The list grows only when a depth is reached for the first time. Later menus of the same
      // depth replace the earlier one, so a level 1 entry after the second top-level menu lands in
      // that second menu.
      if (static_cast<int>(menus.size()) <= entry.Level) menus.resize(entry.Level + 1);
      menus[entry.Level] = menu;
    } else {
      action = parent->addAction(caption);
    }
    // The form becomes the parent of every action, whether Qt made it for a plain entry or for a
    // submenu, so they all live as long as the form, on which fActions relies.
    action->setParent(this);
    action->setObjectName(QString::fromStdString(entry.Action));
    // The tag travels with the action and is what SenderTag hands to a running handler.
    action->setData(entry.Tag);
    if (!entry.Shortcut.empty()) {
      action->setShortcut(QKeySequence(QString::fromStdString(entry.Shortcut)));
      action->setShortcutContext(Qt::WindowShortcut);
    }
    // Checkable comes before checked, as a mark is shown only on a checkable action. Qt then flips
    // the mark by itself on each click.
    if (entry.Flags & mmfAutoCheck) action->setCheckable(true);
    if (entry.Flags & mmfChecked) action->setChecked(true);
    // A hidden entry is disabled as well, so that its shortcut does not run it either.
    if (entry.Flags & mmfHidden) {
      action->setVisible(false);
      action->setEnabled(false);
    }
    // Names should be unique in the table: a repeated one would replace the earlier action here,
    // and the state updates would then reach only the later entry.
    fActions[entry.Action] = action;
    if (!hasSubmenu) {
      const auto handler = handlers.find(entry.Action);
      // An entry whose name has no handler is still shown, but choosing it does nothing. Submenu
      // entries are not connected at all, since choosing them only opens their menu.
      if (handler != handlers.end()) {
        connect(action, &QAction::triggered, this, Guarded([this, action, h = handler->second] {
                  // A handler may serve events while it runs, and a second command may start
                  // inside it. Putting back the previous sender, instead of clearing it, lets the
                  // outer handler still find its own action; the catch does the same when the
                  // handler throws.
                  QAction* previous = fSender;
                  fSender = action;
                  try {
                    (this->*h)();
                  } catch (...) {
                    fSender = previous;
                    throw;
                  }
                  fSender = previous;
                }));
      }
    }
  }
  // The log actions show the log's own state: checkable, set by the idle pass.
  for (const char* name : {"ActionLogShow", "ActionLogWriteFile"}) Action(name)->setCheckable(true);
  // The pick switches show a check mark while their mode runs; only their handlers set it.
  for (const char* name : {"ActionPickGeometryObjects", "ActionSelectByPickObjects", "ActionBoundaryPick",
                           "ActionBoundarySelectByPick"})
    Action(name)->setCheckable(true);
}

// A window shortcut works only in windows that hold the action, so the same actions are added to
// the other window and keep their one handler and state. Shortcuts given to an action after this
// call are not passed on.
void TMainMenuY::ShareShortcuts(QWidget* window) {
  for (const auto& [name, action] : fActions)
    if (!action->shortcut().isEmpty()) window->addAction(action);
}

// Gives nullptr for an unknown name. SetEnabled passes over such a name silently, but several
// callers here use the result directly, so the names they give must stay in the menu table.
QAction* TMainMenuY::Action(const std::string& name) const {
  const auto found = fActions.find(name);
  return found == fActions.end() ? nullptr : found->second;
}

// Set only while a menu handler runs and nullptr otherwise. It lets one handler serve several
// entries, as the five edit entries for all objects, solids, surfaces, lines and points do.
QAction* TMainMenuY::Sender() const { return fSender; }
// Gives 0 when no command is running, and also when the action's tag is 0, so 0 alone does not
// prove that there was a sender.
int TMainMenuY::SenderTag() const { return fSender ? fSender->data().toInt() : 0; }

void TMainMenuY::SetEnabled(const char* name, bool enabled) {
  if (QAction* action = Action(name)) action->setEnabled(enabled);
}

bool TMainMenuY::QuerySaveChanges() {
  // The namespace is needed: without it the name would mean this method, which takes no argument.
  // A false result tells the caller to give up what it was about to do, be it closing or running
  // the tests.
  return veltra::QuerySaveChanges(ProblemManagerLink().Problem());
}

void TMainMenuY::FormClose(TCloseAction& action) {
  // Closing the program's main form ends the problem with the program. While a worker task uses
  // the problem the program neither asks nor ends: nothing can stop the task, a save would write
  // the problem under the worker and an end would lose the run. The close comes back once the
  // task has ended, and then asks about the changes, the run's results among them.
  if (ApplicationMainForm() == this) {
    bool mayEnd = !DeferCloseWhileWorking();
    if (mayEnd) {
      // The window stays as it is while the user answers: the answers alone may end it.
      const QScopedValueRollback<bool> asking(fAskingToClose, true);
      // The order matters: the free-standing windows are asked to close only after the question
      // about the problem is settled, so a cancel there leaves them all open.
      mayEnd = QuerySaveChanges() && CloseFreeStandingWindows();
    }
    if (!mayEnd) {
      action = TCloseAction::caNone;
      return;
    }
  }
  TMainMenuVeltra::FormClose(action);
  // Other windows, such as the main screen, may still be open, so the program is ended here
  // instead of waiting for its last window to close. A form of this class that is not the main
  // form just closes.
  if (ApplicationMainForm() == this) QCoreApplication::quit();
}

// Hidden windows are passed over without a question. The first window that refuses ends the loop
// with false; those closed before it stay closed although the program goes on.
bool TMainMenuY::CloseFreeStandingWindows() {
  // Each stand-alone material manager and each 3D viewer holds a model of its own: closing it asks
  // about its changes, and one the user keeps open keeps the program.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if ((qobject_cast<TFMaterialManager*>(widget) || qobject_cast<TFOGL3DViewer*>(widget)) && widget->isVisible() &&
        !widget->close())
      return false;
  return true;
}

void TMainMenuY::TimerOpenTimer() {
  // Stopped before the open, not after it: a read serves timers, and a file that takes longer than
  // a second would otherwise meet the next tick. It also makes the open happen once.
  TimerOpen->stop();
  OpenCommandLineFile();
}

// Fills the main screen's plot menu. The helper wraps a plain operation on the problem into a menu
// action: without a problem it returns false and changes nothing, otherwise it runs the operation,
// redraws the screen if there is one and returns true. The operations rely on that test and use
// the problem without one of their own.
void TMainMenuY::AssignMainScreenMenus() {
  auto change = [](void (*operation)(TProblemManagerLink&)) -> TItemAction {
    return [operation] {
      TProblemManagerLink& link = ProblemManagerLink();
      if (!link.ProblemExists()) return false;
      operation(link);
      if (auto* screen = MainScreenWindow()) screen->Screen().Plot();
      return true;
    };
  };
  // Captions and actions are matched by position, so a new item needs its place in both lists. The
  // doubled backslash is a single one in the caption shown.
  MainScreenWindow()->AssignSpeedMenu1(
      "Plot", {"Geometry", "Boundary", "Geometry\\Measuring", "Active results"},
      {change([](TProblemManagerLink& l) { l.Problem()->SetPlotGeometry(); }),
       change([](TProblemManagerLink& l) { l.SetPlotBoundary(); }),
       change([](TProblemManagerLink& l) { l.SetPlotGeometryAndMeasuring(); }),
       change([](TProblemManagerLink& l) { l.Problem()->SetPlotResult(); })});
}

// ---- the idle pass ----

void TMainMenuY::ApplicationEvents1Idle() {
  // A worker task is using the problem: the states stay as they were until it ends.
  if (MainWindowsDisabled()) return;
  // Despite their names, these methods carry out no command: they only set which entries are
  // enabled or checked. They run at every idle moment, so they should stay quick and free of side
  // effects.
  ActionFileExecute();
  ActionProblemExecute();
  ActionGeometryExecute();
  ActionBoundaryExecute();
  ActionMeasuringExecute();
  ActionSolutionExecute();
  ActionResultsExecute();
  ActionLogExecute();
  UncheckEndedPicks();
}

void TMainMenuY::UncheckEndedPicks() {
  // A pick switch is checked while its own pick runs. A creation dialog, another pick, a delete
  // that took the last candidate or an unloaded model ends the pick behind the switch's back; the
  // switch then must not wait for a second press to start it again.
  struct TPickSwitch {
    const char* Action;
    const TGeomSelection& Selection;
    TGeomPickMode Mode;
  };
  // The geometry and the boundary each have one selection with one pick mode, shared by two
  // switches. When a select pick replaces an info pick on the geometry, the mode is no longer
  // gpmInfo and the first switch loses its mark.
  const TPickSwitch switches[] = {
      {"ActionPickGeometryObjects", GeometrySelection(), TGeomPickMode::gpmInfo},
      {"ActionSelectByPickObjects", GeometrySelection(), TGeomPickMode::gpmSelect},
      {"ActionBoundaryPick", BoundarySelection(), TGeomPickMode::gpmInfo},
      {"ActionBoundarySelectByPick", BoundarySelection(), TGeomPickMode::gpmSelect}};
  for (const TPickSwitch& s : switches) {
    QAction* action = Action(s.Action);
    // Only clears marks and never sets one. The handlers are connected to triggered, which
    // setChecked does not emit, so clearing a mark here does not run the pick command.
    if (action && action->isChecked() && s.Selection.PickMode() != s.Mode) action->setChecked(false);
  }
}

void TMainMenuY::ActionFileExecute() {
  const bool exists = ProblemManagerLink().ProblemExists();
  SetEnabled("ActionSave", exists);
  SetEnabled("ActionSaveAs", exists);
}

// Each model follows one pattern: loading is offered while the model is absent, unloading and
// saving while it is present. With a problem open and no geometry, Load Geometry is enabled and
// Unload Geometry is not; without a problem both are disabled. The "From" entries need only a
// problem.
void TMainMenuY::ActionProblemExecute() {
  TProblemManagerLink& link = ProblemManagerLink();
  TPhysicalProblem* problem = link.Problem();
  const bool exists = problem != nullptr;
  for (const char* name : {"ActionOptions", "ActionAnalysis", "ActionEditWorkingSpace", "ActionMaterialModelManager",
                           "ActionLoadGeometryFrom", "ActionLoadBoundaryFrom", "ActionLoadMeasuringFrom",
                           "ActionLoadResultFrom"})
    SetEnabled(name, exists);
  // The test for a problem comes first in each of these conditions, as it keeps the null pointer
  // from being used.
  const bool geometry = exists && problem->GeometryModelLoaded();
  SetEnabled("ActionLoadGeometry", exists && !geometry);
  for (const char* name : {"ActionUnloadGeometry", "ActionSaveGeometryAs", "ActionSaveGeometry"})
    SetEnabled(name, geometry);
  const bool boundary = exists && link.IsBoundaryProblem() && link.BoundaryModelLoaded();
  SetEnabled("ActionLoadBoundary", exists && !boundary);
  for (const char* name : {"ActionUnloadBoundary", "ActionSaveBoundaryAs", "ActionSaveBoundary"})
    SetEnabled(name, boundary);
  const bool measuring = exists && link.MeasuringModelLoaded();
  SetEnabled("ActionLoadMeasuring", exists && !measuring);
  for (const char* name : {"ActionUnloadMeasuring", "ActionSaveMeasuringAs", "ActionSaveMeasuring"})
    SetEnabled(name, measuring);
  const bool results = exists && problem->ResultModelLoaded();
  SetEnabled("ActionLoadResult", exists && !results);
  for (const char* name : {"ActionUnloadResult", "ActionSaveResultAs", "ActionSaveResult"})
    SetEnabled(name, results);
}

// There are two steps: a loaded model allows creating, and at least one object in it allows
// editing, selecting, deleting and information. An empty loaded model therefore offers creation
// alone.
void TMainMenuY::ActionGeometryExecute() {
  TPhysicalProblem* problem = ProblemManagerLink().Problem();
  const bool loaded = problem && problem->GeometryModelLoaded();
  const bool objects = loaded && problem->GetGeometryBasicNumber(TGeomBasic::gbBase) > 0;
  SetEnabled("ActionGeometryCreate", loaded);
  for (const char* name : {"ActionGeometryEdit", "ActionGeometrySelect", "ActionGeometryDelete",
                           "ActionGeometryInformation"})
    SetEnabled(name, objects);
}

void TMainMenuY::ActionBoundaryExecute() {
  TProblemManagerLink& link = ProblemManagerLink();
  const bool loaded = link.ProblemExists() && link.IsBoundaryProblem() && link.BoundaryModelLoaded();
  const bool objects = loaded && link.BoundaryObjectsNumber() > 0;
  SetEnabled("ActionBoundaryCreate", loaded);
  for (const char* name : {"ActionBoundaryEdit", "ActionRemoveRefreshMesh", "ActionBoundarySelect",
                           "ActionBoundaryInformation"})
    SetEnabled(name, objects);
}

void TMainMenuY::ActionMeasuringExecute() {
  TProblemManagerLink& link = ProblemManagerLink();
  const bool loaded = link.ProblemExists() && link.MeasuringModelLoaded();
  // Either kind is enough: a model with one source and no detector can already be refreshed and
  // inspected.
  const bool objects = loaded && (link.SourceCount() > 0 || link.DetectorCount() > 0);
  SetEnabled("ActionMeasuringSources", loaded);
  SetEnabled("ActionMeasuringDetectors", loaded);
  SetEnabled("ActionMeasuringRefresh", objects);
  SetEnabled("ActionMeasuringInformation", objects);
  // Behind a disabled entry the sub-entries keep their last states.
  if (Action("ActionMeasuringSources")->isEnabled()) ActionMeasuringSourcesExecute();
  if (Action("ActionMeasuringDetectors")->isEnabled()) ActionMeasuringDetectorsExecute();
}

// Adding a source or a detector depends on the geometry, not on the measuring model: the geometry
// must hold at least one solid. False without a problem.
static bool ProblemHasSolids() {
  TPhysicalProblem* problem = ProblemManagerLink().Problem();
  return problem && problem->GetGeometryBasicNumber(TGeomBasic::gbSolid) > 0;
}

// Called from the idle pass only while the sources entry is enabled, so a problem with a measuring
// model is there when the sources are counted.
void TMainMenuY::ActionMeasuringSourcesExecute() {
  const bool sources = ProblemManagerLink().SourceCount() > 0;
  SetEnabled("ActionMeasuringSourcesAdd", ProblemHasSolids());
  SetEnabled("ActionMeasuringSourcesEdit", sources);
  SetEnabled("ActionMeasuringSourcesDelete", sources);
}

void TMainMenuY::ActionMeasuringDetectorsExecute() {
  const bool detectors = ProblemManagerLink().DetectorCount() > 0;
  SetEnabled("ActionMeasuringDetectorsAdd", ProblemHasSolids());
  SetEnabled("ActionMeasuringDetectorsEdit", detectors);
  SetEnabled("ActionMeasuringDetectorsDelete", detectors);
}

void TMainMenuY::ActionSolutionExecute() {
  TPhysicalProblem* problem = ProblemManagerLink().Problem();
  SetEnabled("ActionSolve", problem != nullptr);
  SetEnabled("ActionTotalSolution", problem != nullptr);
  SetEnabled("ActionCalculateResults", problem && problem->ResultsNumber() > 0);
}

void TMainMenuY::ActionResultsExecute() {
  TPhysicalProblem* problem = ProblemManagerLink().Problem();
  const bool loaded = problem && problem->ResultModelLoaded();
  const bool results = loaded && problem->ResultsNumber() > 0;
  for (const char* name : {"ActionPlotResults", "ActionEditResults", "ActionPrintResults", "ActionDeleteResults"})
    SetEnabled(name, results);
  // Adding needs only a loaded result model, unlike the four entries above, which need a result in
  // it: with a loaded model and no results, adding is the one entry enabled.
  SetEnabled("ActionResultAdd", loaded);
}

void TMainMenuY::ActionLogExecute() {
  TLog* log = ProblemManagerLink().InformationLog();
  // Without a log the two marks stay as they were last set.
  if (!log) return;
  // A click flips the mark by itself; reading the log again here brings the mark back to what the
  // log really does, also when the handler did not change it.
  Action("ActionLogShow")->setChecked(log->ShowDrawer());
  Action("ActionLogWriteFile")->setChecked(log->WriteIntoFile());
}

// ---- which handler each action runs ----

const std::map<std::string, TMainMenuY::THandler>& TMainMenuY::Handlers() {
  using M = TMainMenuY;
  // The keys must match the action names of the menu table letter for letter, odd spellings such
  // as "Surafce" included: a mismatch gives no error, only an entry that does nothing. The map is
  // built on the first call and kept, and several names may share one handler.
  static const std::map<std::string, THandler> handlers = {
      {"ActionOpen", &M::ActionOpenExecute},
      {"ActionSave", &M::ActionSaveExecute},
      {"ActionSaveAs", &M::ActionSaveAsExecute},
      {"ActionExit", &M::Exit1Click},
      {"ActionMainScreen", &M::MainScreenWindow1Click},
      {"ActionNewScreen", &M::NewScreenWindow1Click},
      {"ActionLogShow", &M::ActionLogShowExecute},
      {"ActionLogWriteFile", &M::ActionLogWriteFileExecute},
      {"ActionLogFile", &M::ActionLogFileExecute},
      {"ActionNewProblem", &M::ActionNewProblemExecute},
      {"ActionOptions", &M::ActionOptionsExecute},
      {"ActionAnalysis", &M::ActionAnalysisExecute},
      {"ActionEditWorkingSpace", &M::ActionEditWorkingSpaceExecute},
      {"ActionLoadGeometry", &M::ActionLoadGeometryExecute},
      {"ActionLoadGeometryFrom", &M::ActionLoadGeometryFromExecute},
      {"ActionUnloadGeometry", &M::ActionUnloadGeometryExecute},
      {"ActionSaveGeometryAs", &M::ActionSaveGeometryAsExecute},
      {"ActionSaveGeometry", &M::ActionSaveGeometryExecute},
      {"ActionLoadBoundary", &M::ActionLoadBoundaryExecute},
      {"ActionLoadBoundaryFrom", &M::ActionLoadBoundaryFromExecute},
      {"ActionUnloadBoundary", &M::ActionUnloadBoundaryExecute},
      {"ActionSaveBoundaryAs", &M::ActionSaveBoundaryAsExecute},
      {"ActionSaveBoundary", &M::ActionSaveBoundaryExecute},
      {"ActionLoadMeasuring", &M::ActionLoadMeasuringExecute},
      {"ActionLoadMeasuringFrom", &M::ActionLoadMeasuringFromExecute},
      {"ActionUnloadMeasuring", &M::ActionUnloadMeasuringExecute},
      {"ActionSaveMeasuringAs", &M::ActionSaveMeasuringAsExecute},
      {"ActionSaveMeasuring", &M::ActionSaveMeasuringExecute},
      {"ActionMaterialModelManager", &M::ActionMaterialModelManagerExecute},
      {"ActionLoadResult", &M::ActionLoadResultExecute},
      {"ActionLoadResultFrom", &M::ActionLoadResultFromExecute},
      {"ActionUnloadResult", &M::ActionUnloadResultExecute},
      {"ActionSaveResultAs", &M::ActionSaveResultAsExecute},
      {"ActionSaveResult", &M::ActionSaveResultExecute},
      {"ActionModelViewer", &M::ModelViewer1Click},
      {"ActionMaterialManager", &M::ActionMaterialManagerExecute},
      {"ActionTextEditor", &M::ActionTextEditorExecute},
      {"ActionAbout", &M::About1Click},
      {"ActionInstructions", &M::ActionInstructionsExecute},

      {"ActionCreatePoint", &M::ActionCreatePointExecute},
      {"ActionCreatePointAtLine", &M::ActionCreatePointAtLineExecute},
      {"ActionCreateStraightLine", &M::ActionCreateStraightLineExecute},
      {"ActionCreateParametricCurve", &M::ActionCreateParametricCurveExecute},
      {"ActionLineOnSurface", &M::ActionLineOnSurfaceExecute},
      {"ActionCreateParametricSurface", &M::ActionCreateParametricSurfaceExecute},
      {"ActionCreateTwoLineSurface", &M::ActionCreateTwoLineSurfaceExecute},
      {"ActionCreateFourLineSurface", &M::ActionCreateFourLineSurfaceExecute},
      {"ActionCreateExtrudedSurafce", &M::ActionCreateExtrudedSurafceExecute},
      {"ActionCreateSolid", &M::ActionCreateSolidExecute},
      {"ActionCreateCustomParametricSolid", &M::ActionCreateCustomParametricSolidExecute},
      {"ActionCreateParametricSolid", &M::ActionCreateParametricSolidExecute},
      {"ActionAddGeometry", &M::ActionAddGeometryExecute},
      {"ActionEditGeometryObjects", &M::EditClassObjectsClick},
      {"ActionEditSolids", &M::EditClassObjectsClick},
      {"ActionEditSurfaces", &M::EditClassObjectsClick},
      {"ActionEditLines", &M::EditClassObjectsClick},
      {"ActionEditPoints", &M::EditClassObjectsClick},
      {"ActionGeometryPickEdit", &M::ActionGeometryPickEditExecute},
      {"ActionCopyGeometryObjects", &M::CopyObjects1Click},
      {"ActionCopySolids", &M::CopyObjects1Click},
      {"ActionCopySurfaces", &M::CopyObjects1Click},
      {"ActionCopyLines", &M::CopyObjects1Click},
      {"ActionCopyPoints", &M::CopyObjects1Click},
      {"ActionSelectGeometryObjects", &M::SelectObjects1Click},
      {"ActionSelectSolids", &M::SelectObjects1Click},
      {"ActionSelectSurfaces", &M::SelectObjects1Click},
      {"ActionSelectLines", &M::SelectObjects1Click},
      {"ActionSelectPoints", &M::SelectObjects1Click},
      {"ActionSelectUnselect", &M::ActionSelectUnselectExecute},
      {"ActionSelectByPickObjects", &M::ActionSelectByPickObjectsExecute},
      {"ActionSelectSolidsByPick", &M::ActionSelectByPickObjectsExecute},
      {"ActionSelectByPickSurfaces", &M::ActionSelectByPickObjectsExecute},
      {"ActionSelectByPickLines", &M::ActionSelectByPickObjectsExecute},
      {"ActionSelectByPickPoints", &M::ActionSelectByPickObjectsExecute},
      {"ActionDeleteGeometryObjects", &M::DeleteObjects1Click},
      {"ActionDeleteSolids", &M::DeleteObjects1Click},
      {"ActionDeleteSurfaces", &M::DeleteObjects1Click},
      {"ActionDeleteLines", &M::DeleteObjects1Click},
      {"ActionDeletePoints", &M::DeleteObjects1Click},
      {"ActionDestroyGeometry", &M::DestroyAll1Click},
      {"ActionPickGeometryObjects", &M::PickObjects1Click},
      {"ActionPickSolids", &M::PickObjects1Click},
      {"ActionPickSurfaces", &M::PickObjects1Click},
      {"ActionPickLines", &M::PickObjects1Click},
      {"ActionPickPoints", &M::PickObjects1Click},
      {"ActionSelectedGeometryDetails", &M::ActionSelectedGeometryDetailsExecute},
      {"ActionGeometryStatistics", &M::ActionStatisticsExecute},
      {"ActionSingleSurfaceMesh", &M::ActionSingleSurfaceMeshExecute},
      {"ActionMultipleSurfaceMesh", &M::ActionMultipleSurfaceMeshExecute},
      {"ActionBoundaryUniformSurfaceMesh", &M::ActionBoundaryUniformSurfaceMeshExecute},
      {"ActionCreateSolidSurfaceMesh", &M::ActionCreateSolidSurfaceMeshExecute},
      {"ActionZeroCurvatureSurfaceMesh", &M::ActionZeroCurvatureSurfaceMeshExecute},
      {"ActionZeroCurvatureSolidSurfaceMesh", &M::ActionZeroCurvatureSolidSurfaceMeshExecute},
      {"ActionEditSurfaceMesh", &M::ActionEditSurfaceMeshExecute},
      {"ActionBoundaryPickEdit", &M::ActionBoundaryPickEditExecute},
      {"ActionBoundaryIncreaseMesh", &M::ActionBoundaryIncreaseMeshExecute},
      {"ActionRemoveRefreshSurfaceMesh", &M::ActionRemoveRefreshSurfaceMeshExecute},
      {"ActionBoundarySelectObjects", &M::ActionBoundarySelectObjectsExecute},
      {"ActionBoundarySelectUnselect", &M::ActionBoundarySelectUnselectExecute},
      {"ActionBoundarySelectByPick", &M::ActionBoundarySelectByPickExecute},
      {"ActionBoundaryPick", &M::ActionBoundaryPickExecute},
      {"ActionBoundarySelectedDetails", &M::ActionBoundarySelectedDetailsExecute},
      {"ActionBoundaryStatistics", &M::ActionStatisticsExecute},
      {"ActionMeasuringSourcesAdd", &M::ActionMeasuringSourcesAddExecute},
      {"ActionMeasuringSourcesEdit", &M::ActionMeasuringSourcesEditExecute},
      {"ActionMeasuringSourcesDelete", &M::ActionMeasuringSourcesDeleteExecute},
      {"ActionMeasuringDetectorsAdd", &M::ActionMeasuringDetectorsAddExecute},
      {"ActionMeasuringDetectorsEdit", &M::ActionMeasuringDetectorsEditExecute},
      {"ActionMeasuringDetectorsDelete", &M::ActionMeasuringDetectorsDeleteExecute},
      {"ActionMeasuringRefresh", &M::ActionMeasuringRefreshExecute},
      {"ActionMeasuringStatistics", &M::ActionStatisticsExecute},

      {"ActionSolve", &M::ActionSolveExecute},
      {"ActionTotalSolution", &M::ActionTotalSolutionExecute},
      {"ActionAnalyseTrajectories", &M::ActionAnalyseTrajectoriesExecute},
      {"ActionPlotResults", &M::ActionPlotResultsExecute},
      {"ActionEditResults", &M::ActionEditResultsExecute},
      {"ActionPrintResults", &M::ActionPrintResultsExecute},
      {"ActionResultAdd", &M::ActionResultAddExecute},
      {"ActionDeleteResults", &M::ActionDeleteResultsExecute},
      {"ActionTestExecute", &M::ActionTestExecuteExecute},
  };
  return handlers;
}

}  // namespace veltra
