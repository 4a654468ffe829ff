#include "Threads.h"

#include <chrono>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace veltra {

namespace {

using Clock = std::chrono::steady_clock;

// The refresh loop gives the GUI thread this much room between two refreshes, so that an idle
// display thread does not keep a processor busy.
constexpr auto RefreshPause = std::chrono::milliseconds(10);

void LowestPriority() {
  // Linux keeps a nice value per thread; 19 is the lowest priority a thread can take.
  setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 19);
}

}  // namespace

TProgressThread::TProgressThread(bool CreateSuspended) {
  if (!CreateSuspended) Start();
}

TProgressThread::~TProgressThread() {
  Terminate();
  if (fThread.joinable()) {
    // The display thread may be blocked in a call to the GUI thread, which is this thread: serve
    // such calls until it has ended.
    while (!fFinished) {
      WindowHooks().ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fThread.join();
  }
  std::optional<TProgressWindow> form;
  {
    std::lock_guard<std::mutex> lock(fFormLock);
    form.swap(fProgressForm);
  }
  if (form && form->Close) WindowHooks().RunOnGuiThread([&] { form->Close(); });
}

void TProgressThread::Terminate() {
  {
    std::lock_guard<std::mutex> lock(fWakeLock);
    fTerminated = true;
  }
  fWake.notify_all();
}

void TProgressThread::Start() {
  if (fStarted) return;
  fStarted = true;
  fThread = std::thread([this] { Run(); });
}

void TProgressThread::Run() {
  LowestPriority();
  try {
    Execute();
  } catch (...) {
    // A failed window must not take the program down; the job goes on without it.
  }
  fFinished = true;
}

void TProgressThread::SetTitle(const std::string& title) {
  {
    std::lock_guard<std::mutex> lock(fFormLock);
    fTitle = title;
  }
  WindowHooks().RunOnGuiThread([&] {
    std::lock_guard<std::mutex> lock(fFormLock);
    if (fProgressForm && fProgressForm->SetCaption) fProgressForm->SetCaption(fTitle);
  });
}

void TProgressThread::UpdateProgress() {
  if (fGetProgressMethod)
    fProgressValue = fGetProgressMethod();
  else if (fGetProgressFunction)
    fProgressValue = fGetProgressFunction();
}

void TProgressThread::Execute() {
  // The delay is waited in full, also when the thread is terminated meanwhile.
  const auto start = Clock::now();
  const auto delay = std::chrono::milliseconds(fShowDelay.load());
  for (auto elapsed = Clock::now() - start; elapsed < delay; elapsed = Clock::now() - start)
    std::this_thread::sleep_for(std::min<Clock::duration>(delay - elapsed, std::chrono::milliseconds(5)));

  UpdateProgress();
  if (!Terminated() && fProgressValue <= fShowDelayPercent) {
    WindowHooks().RunOnGuiThread([&] {
      std::string title;
      {
        std::lock_guard<std::mutex> lock(fFormLock);
        title = fTitle;
      }
      TProgressWindow form = WindowHooks().ShowProgressWindow(title);
      {
        std::lock_guard<std::mutex> lock(fFormLock);
        fProgressForm = std::move(form);
        if (fProgressForm->SetCaption) fProgressForm->SetCaption(title);
      }
      WindowHooks().ProcessMessages();
    });
  }
  while (fProgressValue <= 100 && !Terminated()) {
    WindowHooks().RunOnGuiThread([&] {
      std::lock_guard<std::mutex> lock(fFormLock);
      if (!fProgressForm) return;
      UpdateProgress();
      const int value = fProgressValue;
      if (fProgressForm->SetProgress) fProgressForm->SetProgress(value, "(" + std::to_string(value) + "% done)");
    });
    // The end of the job wakes the loop: the job's owner waits for this thread to end.
    std::unique_lock<std::mutex> lock(fWakeLock);
    fWake.wait_for(lock, RefreshPause, [this] { return Terminated(); });
  }
}

}  // namespace veltra
