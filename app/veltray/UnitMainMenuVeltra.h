#pragma once
// The base of the modelling program's main form. It owns the program-wide window layout: the
// main screen window that draws the current problem (to the right, under the main form, square),
// the main object inspector (the 400 pixels to its left, on top), the main form's caption, the
// problem file dialogs' filters, and the operations that open, close and refresh the other windows.
//
// Dialogs opened through ShowForm are made once, owned by the application, and re-plot every
// screen window when they change something; closing them only hides them.
//
// Of the model notifications the main form takes two: a new or opened problem arms the automatic
// fit, and the first geometry addition whose fit succeeds disarms it, so that a new problem whose
// geometry arrives in several notifications is fitted once.

#include <QPointer>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "PlanesLinesBoxes.h"
#include "Platform.Forms.h"
#include "Veltra.Forms.h"
#include "Veltra.Messages.h"
#include "Veltra.Prompts.h"

namespace veltra {

class TCloseRequestFilter;
class TFInspector;
class TInspectorReturn;
class TFOGLScreenWindow;
class TOGLScreen;
class TPhysicalProblem;
class TProblemPlotParameters;

class TMainMenuVeltra : public TForm, public TMessageTarget {
  Q_OBJECT
 public:
  explicit TMainMenuVeltra(TFormOwner owner = TFormOwner::Application());
  ~TMainMenuVeltra() override;

  // Width of the inspector's strip at the left edge, under the main form.
  static constexpr int InspectorWidth = 400;

  // The program-wide main screen window and main inspector (nullptr until made).
  static TFOGLScreenWindow* MainScreenWindow();
  static TFInspector* MainInspector();

  bool AutoFit() const { return FAutoFit; }

  // Makes the form once, owned by the application; a notification form re-plots every screen
  // window when it changes something.
  template <class T>
  T* PrepareForm(T*& form) {
    if (!form) {
      form = CreateForm<T>(TFormOwner::Application());
      if constexpr (std::is_base_of_v<TVeltraForm, T>) form->OnUpdateVisualState = [this] { RePlotAll(); };
    }
    return form;
  }
  // Shows the form, beside the main inspector where it would open under it (the inspector keeps
  // every window that opens over it beside it).
  void ShowPreparedForm(TForm* form, bool modal);
  template <class T>
  T* ShowForm(T*& form, bool modal) {
    PrepareForm(form);
    ShowPreparedForm(form, modal);
    return form;
  }

  void UpdateCaption();
  void SetProblemDialogFilters(TFileDialogRequest& openDialog, TFileDialogRequest& saveDialog);
  // Off and on again for a worker task: every window that reaches the problem, with the shortcuts
  // it shares with the main form: this form, the main screen, the main inspector and the extra
  // screen windows that draw the problem.
  void DisableMainWindows();
  void EnableMainWindows();
  // True between DisableMainWindows and EnableMainWindows: a worker task uses the problem.
  bool MainWindowsDisabled() const { return fMainWindowsDisabled; }
  // While a worker task uses the problem a close of the form waits for it: True then, and
  // EnableMainWindows closes the form once more, back in the event loop after the task's own
  // ending (its message, its plots). False when no task runs: the close may go ahead. A close
  // the window manager asks for while a modal window is up (Qt drops it) is kept as well: the
  // task's waiting loop goes on only once that window has ended.
  bool DeferCloseWhileWorking();
  void RePlotAll();
  bool FitAndPlotAll();
  void RefreshScreenWindows(bool fit);
  bool OpenCommandLineFile();
  // Opens the file through the problem manager by its extension. A file refused because it does
  // not read as a problem file is told in an error box: the current problem stays as it was.
  bool OpenFileAnalized(const std::string& file);
  void CloseSecondaryForms(QWidget* exceptForm, bool closeInspector, bool clearInspector);
  bool ShowInInspector(TObject* source);

  void Dispatch(TMessage& Message) override;

 protected:
  virtual void AssignMainScreenMenus() {}
  virtual void CreateMainScreenWindow();
  virtual void CreateMainInspector();

  bool FAutoFit = true;
  // True while the close of the main form asks about unsaved work: another close request from
  // the window system is then taken by that question and goes no further.
  bool fAskingToClose = false;

 private:
  std::vector<QWidget*> ProblemWindows();

  bool fMainWindowsDisabled = false;
  bool fCloseDeferred = false;
  std::vector<QPointer<QWidget>> fDisabledWindows;
  std::unique_ptr<TCloseRequestFilter> fCloseRequests;
  // The main inspector gives its place to the tool dialogs while they are up.
  TInspectorReturn* fInspectorReturn;
};

// What the reads of an open or a load told without refusing (the values their readers repaired and
// the store's warnings, file by file), in one box; nothing when they read clean.
void TellReadNotes(TPhysicalProblem& problem);

// Tidying before a menu command: the other tool windows close, the inspector stays open but empty.
inline void TidySecondaryForms(TMainMenuVeltra& form, QWidget* exceptForm = nullptr) {
  form.CloseSecondaryForms(exceptForm, false, true);
}

// What the main screen and the problem screen windows draw: the current problem with the given
// plot parameters (nullptr: the problem's own), and the box they fit to (all NaN without a problem).
void PlotCurrentProblem(TOGLScreen& screen, TProblemPlotParameters* parameters);
TBoundingBox CurrentProblemBox();

}  // namespace veltra
