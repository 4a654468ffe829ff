#include "WindowHooks.h"

#include <atomic>
#include <functional>
#include <string>
#include <utility>

namespace veltra {

namespace {

// Never destroyed: geometry objects that statics free at the program's end hand their watches'
// news through the hooks.
std::atomic<long>& ErrorCount() {
  static std::atomic<long> count{0};
  return count;
}

// The installed hooks' own error box; the hooks in force count each box before they show it.
std::function<void(const std::string&)>& InstalledShowError() {
  static auto* show = new std::function<void(const std::string&)>(HeadlessWindowHooks().ShowError);
  return *show;
}

void CountedShowError(const std::string& text) {
  NoteErrorShown();
  InstalledShowError()(text);
}

TWindowHooks& CurrentHooks() {
  static TWindowHooks* hooks = [] {
    auto* h = new TWindowHooks(HeadlessWindowHooks());
    h->ShowError = CountedShowError;
    return h;
  }();
  return *hooks;
}

// Steps of the calling thread: a model read on a worker thread leaves the GUI thread's waiting
// loop as it was.
thread_local int StoreStepDepth = 0;

}  // namespace

TModelStoreStep::TModelStoreStep() { ++StoreStepDepth; }
TModelStoreStep::~TModelStoreStep() {
  if (--StoreStepDepth > 0) return;
  try {
    WindowHooks().StoreStepEnded();
  } catch (...) {
    // The held-back input then waits for the next event of the window system: late, not lost.
  }
}
bool ModelStoreStepRunning() { return StoreStepDepth > 0; }

TWindowHooks HeadlessWindowHooks() {
  TWindowHooks h;
  h.AskYesNo = [](const std::string&) { return false; };
  h.AskYesNoCancel = [](const std::string&) { return std::optional<bool>(false); };
  h.ShowError = [](const std::string&) {};
  h.ShowMessage = [](const std::string&) {};
  h.ProcessMessages = [] {};
  h.RunOnGuiThread = [](const std::function<void()>& call) { call(); };
  h.PostToGuiThread = [](std::function<void()> call) { call(); };
  h.ShowWaitWindow = [](const std::string&) { return std::function<void()>([] {}); };
  h.ShowProgressWindow = [](const std::string&) { return TProgressWindow{}; };
  h.ShowHintAtCursor = [](const std::string&) {};
  h.ProgressShowDelay = 500;
  h.StoreStepEnded = [] {};
  return h;
}

const TWindowHooks& WindowHooks() { return CurrentHooks(); }

TWindowHooks InstallWindowHooks(TWindowHooks hooks) {
  TWindowHooks defaults = HeadlessWindowHooks();
  if (!hooks.AskYesNo) hooks.AskYesNo = defaults.AskYesNo;
  if (!hooks.AskYesNoCancel) hooks.AskYesNoCancel = defaults.AskYesNoCancel;
  if (!hooks.ShowError) hooks.ShowError = defaults.ShowError;
  if (!hooks.ShowMessage) hooks.ShowMessage = defaults.ShowMessage;
  if (!hooks.ProcessMessages) hooks.ProcessMessages = defaults.ProcessMessages;
  if (!hooks.RunOnGuiThread) hooks.RunOnGuiThread = defaults.RunOnGuiThread;
  if (!hooks.PostToGuiThread) hooks.PostToGuiThread = defaults.PostToGuiThread;
  if (!hooks.ShowWaitWindow) hooks.ShowWaitWindow = defaults.ShowWaitWindow;
  if (!hooks.ShowProgressWindow) hooks.ShowProgressWindow = defaults.ShowProgressWindow;
  if (!hooks.ShowHintAtCursor) hooks.ShowHintAtCursor = defaults.ShowHintAtCursor;
  if (!hooks.ProgressShowDelay) hooks.ProgressShowDelay = defaults.ProgressShowDelay;
  if (!hooks.StoreStepEnded) hooks.StoreStepEnded = defaults.StoreStepEnded;
  // A copy of the hooks in force carries the counting box itself: the box it counts stays.
  using TShowError = void (*)(const std::string&);
  if (const TShowError* shown = hooks.ShowError.target<TShowError>(); shown && *shown == CountedShowError)
    hooks.ShowError = InstalledShowError();
  std::function<void(const std::string&)> previousError =
      std::exchange(InstalledShowError(), std::move(hooks.ShowError));
  hooks.ShowError = CountedShowError;
  TWindowHooks previous = std::exchange(CurrentHooks(), std::move(hooks));
  previous.ShowError = std::move(previousError);
  return previous;
}

long ErrorsShown() { return ErrorCount().load(); }
void NoteErrorShown() { ++ErrorCount(); }

}  // namespace veltra
