#include "WindowHooks.h"

#include <utility>

namespace veltra {

namespace {

// Never destroyed: geometry objects that statics free at the program's end hand their watches'
// news through the hooks.
TWindowHooks& CurrentHooks() {
  static TWindowHooks* hooks = new TWindowHooks(HeadlessWindowHooks());
  return *hooks;
}

// Steps of the calling thread: a model read on a worker thread leaves the GUI thread's waiting
// loop as it was.
thread_local int StoreStepDepth = 0;

}  // namespace

TModelStoreStep::TModelStoreStep() { ++StoreStepDepth; }
TModelStoreStep::~TModelStoreStep() { --StoreStepDepth; }
bool ModelStoreStepRunning() { return StoreStepDepth > 0; }

TWindowHooks HeadlessWindowHooks() {
  TWindowHooks h;
  h.AskYesNo = [](const std::string&) { return false; };
  h.ShowError = [](const std::string&) {};
  h.ShowMessage = [](const std::string&) {};
  h.ProcessMessages = [] {};
  h.RunOnGuiThread = [](const std::function<void()>& call) { call(); };
  h.PostToGuiThread = [](std::function<void()> call) { call(); };
  h.ShowWaitWindow = [](const std::string&) { return std::function<void()>([] {}); };
  h.ShowProgressWindow = [](const std::string&) { return TProgressWindow{}; };
  h.ShowHintAtCursor = [](const std::string&) {};
  h.ProgressShowDelay = 500;
  return h;
}

const TWindowHooks& WindowHooks() { return CurrentHooks(); }

TWindowHooks InstallWindowHooks(TWindowHooks hooks) {
  TWindowHooks defaults = HeadlessWindowHooks();
  if (!hooks.AskYesNo) hooks.AskYesNo = defaults.AskYesNo;
  if (!hooks.ShowError) hooks.ShowError = defaults.ShowError;
  if (!hooks.ShowMessage) hooks.ShowMessage = defaults.ShowMessage;
  if (!hooks.ProcessMessages) hooks.ProcessMessages = defaults.ProcessMessages;
  if (!hooks.RunOnGuiThread) hooks.RunOnGuiThread = defaults.RunOnGuiThread;
  if (!hooks.PostToGuiThread) hooks.PostToGuiThread = defaults.PostToGuiThread;
  if (!hooks.ShowWaitWindow) hooks.ShowWaitWindow = defaults.ShowWaitWindow;
  if (!hooks.ShowProgressWindow) hooks.ShowProgressWindow = defaults.ShowProgressWindow;
  if (!hooks.ShowHintAtCursor) hooks.ShowHintAtCursor = defaults.ShowHintAtCursor;
  if (!hooks.ProgressShowDelay) hooks.ProgressShowDelay = defaults.ProgressShowDelay;
  return std::exchange(CurrentHooks(), std::move(hooks));
}

}  // namespace veltra
