#pragma once
// The dialog test kit: what every window test needs to run the windows without a person.
//
//   TScriptedPrompts  installs a prompt service that answers questions from a queue and records
//                     every prompt (kind, caption, text, icon), and window hooks that put the lower
//                     layers' questions, errors, messages and hints into the same record.
//   TModalScript      acts in each modal window as it opens: fills controls and presses buttons
//                     by object name. A modal window nobody expected is recorded and closed, so
//                     a test fails instead of waiting for ever.
//   TFixtureFolder    a temporary folder standing for the program's folder, with the library
//                     folders beside the program, removed afterwards.
//   MakeFixtureProblem  a problem of the given level built through the problem layer's own
//                     operations in a fixture folder (defined together with the problem layer).
//
// Both scripted objects install themselves for their lifetime and put back what was there.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "GuiTestApplication.h"
#include "Platform.Forms.h"
#include "Veltra.Prompts.h"
#include "WindowHooks.h"

namespace veltra {
class TGammaProblem;
}

class QWidget;

namespace veltra::testing {

enum class TPromptKind { pkMessageBox, pkInputBox, pkQueryText, pkOpenFile, pkSaveFile, pkFolder,
                         pkColor, pkHint };

struct TPromptRecord {
  TPromptKind Kind = TPromptKind::pkMessageBox;
  std::string Caption;
  std::string Text;  // the message, the prompt of a query, the title of a file dialog
  TPromptIcon Icon = TPromptIcon::piNone;
  bool Answered = true;  // False: a question came with no answer queued (it got Cancel / No)
};

// One queued answer; questions take them in order. Message boxes with only an OK button take none.
struct TScriptedAnswer {
  TPromptAnswer Button = TPromptAnswer::paCancel;
  bool Accept = false;
  std::string Text;  // typed text, chosen file or folder
  TColor Color = 0;
  // What happens while the question is up, before it is answered (a message box only): the
  // window system's events that reach the program then, as they would under a real box.
  std::function<void()> While;

  static TScriptedAnswer Press(TPromptAnswer button);
  static TScriptedAnswer Enter(const std::string& text);
  static TScriptedAnswer Cancel();
  static TScriptedAnswer Choose(TColor color);
  TScriptedAnswer& During(std::function<void()> action) {
    While = std::move(action);
    return *this;
  }
};

class TScriptedPrompts {
 public:
  TScriptedPrompts();
  ~TScriptedPrompts();
  TScriptedPrompts(const TScriptedPrompts&) = delete;
  TScriptedPrompts& operator=(const TScriptedPrompts&) = delete;

  TScriptedPrompts& Answer(TScriptedAnswer answer);
  std::vector<TPromptRecord> Records() const;
  // The answers queued but not asked for.
  std::size_t PendingAnswers() const;
  void Clear();

  struct TState;

 private:
  std::shared_ptr<TState> fState;
  std::unique_ptr<TPromptService> fPrevious;
  std::unique_ptr<TScopedWindowHooks> fHooks;
};

// The controls of a modal window, reached by object name.
class TModalRun {
 public:
  explicit TModalRun(TForm& form) : fForm(form) {}
  TForm& Form() const { return fForm; }
  // Puts a text into an edit, a combo box, a text box, a spin box ("True"/"False" for a check box),
  // as typing would; throws when there is no such control.
  TModalRun& Fill(const std::string& name, const std::string& text);
  // Clicks a button or triggers an action; throws when it is missing or disabled.
  TModalRun& Press(const std::string& name);
  // Presses a key (Qt key code) in a control.
  TModalRun& Key(const std::string& name, int qtKey);

 private:
  QWidget* Control(const std::string& name) const;
  TForm& fForm;
};

class TModalScript {
 public:
  TModalScript();
  ~TModalScript();
  TModalScript(const TModalScript&) = delete;
  TModalScript& operator=(const TModalScript&) = delete;

  // The steps for the next modal window that opens.
  TModalScript& Next(std::function<void(TModalRun& run)> steps);
  // Modal windows run so far, and what went wrong in them (an unexpected window, a missing
  // control); a failed run closes its window.
  int Runs() const { return fRuns; }
  const std::vector<std::string>& Failures() const { return fFailures; }

 private:
  void Run(TForm& form);
  std::deque<std::function<void(TModalRun&)>> fSteps;
  std::vector<std::string> fFailures;
  int fRuns = 0;
  TModalHook fPrevious;
};

class TFixtureFolder {
 public:
  TFixtureFolder();
  ~TFixtureFolder();
  TFixtureFolder(const TFixtureFolder&) = delete;
  TFixtureFolder& operator=(const TFixtureFolder&) = delete;
  const std::string& Path() const { return fPath; }

 private:
  std::string fPath;
  std::string fPreviousExeDirectory;
};

enum class TFixtureLevel {
  flNone,       // the problem manager without a current problem
  flEmpty,      // a new problem, nothing loaded
  flGeometry,   // a 1 x 1 x 1 "Parametric Parallelepiped" solid "BOX1" of material "Steel",
                // two points and a straight line between them
  flBoundary,   // the solid's faces meshed
  flMeasuring,  // a source and a detector on the solid
  flResults     // a solve of a few photons
};

// While it lives, the program-wide problem manager exists (made here when there was none) and
// its current problem is the fixture's; both go, with the folder, when it goes.
struct TFixtureProblem {
  TFixtureProblem() = default;
  ~TFixtureProblem();
  TFixtureProblem(const TFixtureProblem&) = delete;
  TFixtureProblem& operator=(const TFixtureProblem&) = delete;

  TFixtureFolder Folder;
  TGammaProblem* Problem = nullptr;  // the program-wide problem manager's current problem
  bool OwnsManager = false;          // the manager was made for this fixture
};

// Raises std::runtime_error naming the step that failed, so a test stops at a broken fixture.
std::unique_ptr<TFixtureProblem> MakeFixtureProblem(TFixtureLevel level);

// What is wrong with a window that is to stay above the program's own windows while the program is
// in use and be an ordinary window while another program is: the state in which its on-top flag
// (on its native window where it has one) is not so; empty when right. The program's state is told
// to the window as the system tells it, and put back.
std::string OnTopOnlyWhileActiveFault(QWidget& window);

}  // namespace veltra::testing
