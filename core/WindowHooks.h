#pragma once
// The few things non-visual code needs of the windows: questions, error boxes, message pumping and
// running a call on the GUI thread. The visual layer installs its implementation at start-up; until
// then the headless default answers No and shows nothing. Tests install a scripted stand-in.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace veltra {

// The progress window of long jobs as the progress thread drives it; every call comes on the GUI
// thread. Members left empty do nothing.
struct TProgressWindow {
  std::function<void(const std::string& caption)> SetCaption;
  // The bar at percent (0..100) and the percentage label, e.g. "(45% done)".
  std::function<void(int percent, const std::string& label)> SetProgress;
  // Closes and frees the window.
  std::function<void()> Close;
};

struct TWindowHooks {
  std::function<bool(const std::string& text)> AskYesNo;
  // A question with Yes, No and Cancel: true for Yes, false for No, none for Cancel.
  std::function<std::optional<bool>(const std::string& text)> AskYesNoCancel;
  std::function<void(const std::string& text)> ShowError;
  std::function<void(const std::string& text)> ShowMessage;
  std::function<void()> ProcessMessages;
  // Runs call on the GUI thread and returns when it has run.
  std::function<void(const std::function<void()>& call)> RunOnGuiThread;
  // Runs call on the GUI thread without waiting for it: at once when called there (and, without
  // windows, at once wherever called), otherwise when the GUI thread next serves its events, which
  // it also does inside a modal loop; the caller goes on meanwhile.
  std::function<void(std::function<void()> call)> PostToGuiThread;
  // Shows a non-modal wait window captioned title; the returned call closes and frees it.
  std::function<std::function<void()>(const std::string& title)> ShowWaitWindow;
  // Creates the progress window captioned title, shows it and gives its handle (on the GUI thread).
  std::function<TProgressWindow(const std::string& title)> ShowProgressWindow;
  // Pops up a small hint window with the text at the mouse cursor and returns at once.
  std::function<void(const std::string& hint)> ShowHintAtCursor;
  // How long a progress thread made from now on waits, in milliseconds, before it may open its
  // window (the headless default: 500). The wait is never cut short, so a program that reads
  // thousands of files and shows nothing (a fuzz target) sets 0.
  std::optional<std::uint32_t> ProgressShowDelay;
  // Called on the thread whose outermost read or write step (TModelStoreStep) has just ended. The
  // user's input held back meanwhile is then due: the event loop is to serve it once the command
  // has returned, without waiting for some further event of the window system. It must not serve
  // it here, inside the command.
  std::function<void()> StoreStepEnded;
};

// A read or a write of a model is one step: it serves window events between its objects (its
// progress window lives on them), but no input of the user may run a command in its middle, where
// that command could free or change the model being read or written. While a step lives on a
// thread, ProcessMessages on that thread serves everything but the user's input (keys, the mouse,
// the window manager's close), which waits for the step's end. Steps nest; the outermost one's end
// tells the hooks (StoreStepEnded).
class TModelStoreStep {
 public:
  TModelStoreStep();
  ~TModelStoreStep();
  TModelStoreStep(const TModelStoreStep&) = delete;
  TModelStoreStep& operator=(const TModelStoreStep&) = delete;
};
// True while a TModelStoreStep lives on the calling thread.
bool ModelStoreStepRunning();

// The hooks in force; never empty: missing members fall back to the headless default.
const TWindowHooks& WindowHooks();
// How many error boxes the program has shown so far, through these hooks or through the windows'
// own prompts (which call NoteErrorShown): a command tells a failure of its own only when none of
// its steps told one already.
long ErrorsShown();
void NoteErrorShown();

// Installs hooks (members left empty take the headless default); returns the ones they replace.
TWindowHooks InstallWindowHooks(TWindowHooks hooks);
TWindowHooks HeadlessWindowHooks();

// Installs hooks for the lifetime of a scope and puts the previous ones back afterwards.
class TScopedWindowHooks {
 public:
  explicit TScopedWindowHooks(TWindowHooks hooks) : fPrevious(InstallWindowHooks(std::move(hooks))) {}
  ~TScopedWindowHooks() { InstallWindowHooks(std::move(fPrevious)); }
  TScopedWindowHooks(const TScopedWindowHooks&) = delete;
  TScopedWindowHooks& operator=(const TScopedWindowHooks&) = delete;

 private:
  TWindowHooks fPrevious;
};

}  // namespace veltra
