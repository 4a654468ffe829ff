#pragma once
// The main form of the modelling program: a low strip at the top of the screen carrying the menu
// bar. Every user command is one of its actions (QAction named as the action, data() = its Tag).
// The menu is built from the table of UnitMainMenuY.Menu.h. When the event loop is about to wait,
// the idle pass sets which entries are enabled and checked from the state of the current problem;
// while a worker task uses the problem (the main windows are disabled) the pass does not run.
//
// The handlers are spread over three sources by menu: problem, files, tools and help
// (UnitMainMenuY.Problem.cpp); geometry, boundary and measuring (UnitMainMenuY.Geometry.cpp);
// solution, results and tests (UnitMainMenuY.Solution.cpp).
//
// The shortcuts work in the main form and in the problem's own windows (the main screen, the main
// inspector, the extra screen windows), where an unhandled key belongs to the main form; a window
// with shortcuts of its own (the 3D viewer's Ctrl+S) keeps them, and an edit control with the
// focus keeps the standard editing keys (Ctrl+A, Ctrl+X, Ctrl+Z, ...) for itself.

#include <map>
#include <memory>
#include <string>

#include "UnitMainMenuVeltra.h"
#include "Multithreading.h"
#include "UnitTrajectoryAnalysisData.h"

class QAction;
class QMenu;
class QMenuBar;
class QTimer;

namespace veltra {

class TFormAboutGamma;

class TMainMenuY : public TMainMenuVeltra {
  Q_OBJECT
 public:
  explicit TMainMenuY(TFormOwner owner = TFormOwner::Application());
  ~TMainMenuY() override;

  void FormCreate() override;

  QMenuBar* ActionMainMenuBar = nullptr;
  QTimer* TimerOpen = nullptr;

  // The file dialogs of the design, as requests to the prompt service.
  TFileDialogRequest OpenDialogProblem, SaveDialogProblem;
  TFileDialogRequest OpenDialogGeomModel, SaveDialogGeomModel;
  TFileDialogRequest OpenDialogBoundaryModel, SaveDialogBoundaryModel;
  TFileDialogRequest OpenDialogMeasuringModel, SaveDialogMeasuringModel;
  TFileDialogRequest OpenDialogResultModel, SaveDialogResultModel;
  TFileDialogRequest SaveDialogText;

  // Makes the main form's shortcuts work while the window is active.
  void ShareShortcuts(QWidget* window);
  // The action of that name; nullptr when there is none.
  QAction* Action(const std::string& name) const;

  // The idle pass: the category actions set the states of their entries.
  void ApplicationEvents1Idle();
  // Part of the idle pass: clears the check of a pick switch whose pick no longer runs.
  void UncheckEndedPicks();
  void TimerOpenTimer();

  // --- categories (states of their entries) ---
  void ActionFileExecute();
  void ActionProblemExecute();
  void ActionGeometryExecute();
  void ActionBoundaryExecute();
  void ActionMeasuringExecute();
  void ActionMeasuringSourcesExecute();
  void ActionMeasuringDetectorsExecute();
  void ActionSolutionExecute();
  void ActionResultsExecute();
  void ActionLogExecute();

  // --- file, system, problem, tools, help (UnitMainMenuY.Problem.cpp) ---
  void ActionOpenExecute();
  void ActionSaveExecute();
  void ActionSaveAsExecute();
  void Exit1Click();
  void MainScreenWindow1Click();
  void NewScreenWindow1Click();
  void ActionLogShowExecute();
  void ActionLogWriteFileExecute();
  void ActionLogFileExecute();
  void ActionNewProblemExecute();
  void ActionOptionsExecute();
  void ActionAnalysisExecute();
  void ActionEditWorkingSpaceExecute();
  void ActionLoadGeometryExecute();
  void ActionLoadGeometryFromExecute();
  void ActionUnloadGeometryExecute();
  void ActionSaveGeometryAsExecute();
  void ActionSaveGeometryExecute();
  void ActionLoadBoundaryExecute();
  void ActionLoadBoundaryFromExecute();
  void ActionUnloadBoundaryExecute();
  void ActionSaveBoundaryAsExecute();
  void ActionSaveBoundaryExecute();
  void ActionLoadMeasuringExecute();
  void ActionLoadMeasuringFromExecute();
  void ActionUnloadMeasuringExecute();
  void ActionSaveMeasuringAsExecute();
  void ActionSaveMeasuringExecute();
  void ActionMaterialModelManagerExecute();
  void ActionLoadResultExecute();
  void ActionLoadResultFromExecute();
  void ActionUnloadResultExecute();
  void ActionSaveResultAsExecute();
  void ActionSaveResultExecute();
  void ModelViewer1Click();
  void ActionMaterialManagerExecute();
  void ActionTextEditorExecute();
  void About1Click();
  void ActionInstructionsExecute();

  // --- geometry, boundary, measuring (UnitMainMenuY.Geometry.cpp) ---
  void ActionCreatePointExecute();
  void ActionCreatePointAtLineExecute();
  void ActionCreateStraightLineExecute();
  void ActionCreateParametricCurveExecute();
  void ActionLineOnSurfaceExecute();
  void ActionCreateParametricSurfaceExecute();
  void ActionCreateTwoLineSurfaceExecute();
  void ActionCreateFourLineSurfaceExecute();
  void ActionCreateExtrudedSurafceExecute();
  void ActionCreateSolidExecute();
  void ActionCreateCustomParametricSolidExecute();
  void ActionCreateParametricSolidExecute();
  void ActionAddGeometryExecute();
  void EditClassObjectsClick();  // the edit family, kind by Tag
  void ActionGeometryPickEditExecute();
  void CopyObjects1Click();      // the copy family
  void SelectObjects1Click();    // the select family
  void ActionSelectUnselectExecute();
  void ActionSelectByPickObjectsExecute();  // the select-by-pick family
  void DeleteObjects1Click();    // the delete family
  void DestroyAll1Click();
  void PickObjects1Click();      // the pick family
  void ActionSelectedGeometryDetailsExecute();
  void ActionStatisticsExecute();  // the four statistics entries, model by Tag
  void ActionSingleSurfaceMeshExecute();
  void ActionMultipleSurfaceMeshExecute();
  void ActionBoundaryUniformSurfaceMeshExecute();
  void ActionCreateSolidSurfaceMeshExecute();
  void ActionZeroCurvatureSurfaceMeshExecute();
  void ActionZeroCurvatureSolidSurfaceMeshExecute();
  void ActionEditSurfaceMeshExecute();
  void ActionBoundaryPickEditExecute();
  void ActionBoundaryIncreaseMeshExecute();
  void ActionRemoveRefreshSurfaceMeshExecute();
  void ActionBoundarySelectObjectsExecute();
  void ActionBoundarySelectUnselectExecute();
  void ActionBoundarySelectByPickExecute();
  void ActionBoundaryPickExecute();
  void ActionBoundarySelectedDetailsExecute();
  void ActionMeasuringSourcesAddExecute();
  void ActionMeasuringSourcesEditExecute();
  void ActionMeasuringSourcesDeleteExecute();
  void ActionMeasuringDetectorsAddExecute();
  void ActionMeasuringDetectorsEditExecute();
  void ActionMeasuringDetectorsDeleteExecute();
  void ActionMeasuringRefreshExecute();

  // --- solution, results, tests (UnitMainMenuY.Solution.cpp) ---
  void ActionSolveExecute();
  void ActionTotalSolutionExecute();
  void ActionAnalyseTrajectoriesExecute();
  void ActionPlotResultsExecute();
  void ActionEditResultsExecute();
  void ActionPrintResultsExecute();
  void ActionResultAddExecute();
  void ActionDeleteResultsExecute();
  void ActionTestExecuteExecute();
  // The apply handler of the Total Solution window and the analyse handler of the Trajectory
  // Analysis window; Sender is that window.
  void TotalSolutionApply(QWidget* Sender);
  void AnalyseDuplicatedTrajectories(QWidget* Sender);
  // A long command on the worker thread behind the wait window, with the main form, its screen
  // and the main inspector disabled meanwhile; plots owed are drawn afterwards by the caller.
  // False when the task failed or another one is running.
  bool RunMainWindowsTask(const std::string& title, const TSimplestThreadMethod& task);

  // The last settings taken from the Trajectory Analysis window, for the analysis' worker.
  TAnalyseTrajectoryData FAnalyseData;

  // Before New Problem, Open, Execute Tests and closing: a problem changed since its last save or
  // load is offered for saving (Yes / No / Cancel). False: the command must not go on.
  bool QuerySaveChanges();
  // Closes every stand-alone material manager and 3D viewer, each asking about its own changes;
  // False when one stays open.
  bool CloseFreeStandingWindows();

 protected:
  void AssignMainScreenMenus() override;
  // Closing the program's main form ends the program, once a running worker task has ended and
  // the changes have been offered for saving.
  void FormClose(TCloseAction& action) override;

 private:
  using THandler = void (TMainMenuY::*)();
  // The handler of each action; actions without one do nothing when executed.
  static const std::map<std::string, THandler>& Handlers();
  void BuildMenu();
  void SetEnabled(const char* name, bool enabled);
  // The action that triggered the running handler (its Tag tells the family member).
  QAction* Sender() const;
  int SenderTag() const;

  std::map<std::string, QAction*> fActions;
  TFormAboutGamma* fFormAboutGamma = nullptr;
  QAction* fSender = nullptr;
};

}  // namespace veltra
