#pragma once
// A small display thread beside a long job on the GUI thread: when the job is still early after a
// short delay, it opens a progress window and keeps its bar and percentage up to date until the
// job ends. The job only publishes a percentage; it never touches the window. Window operations
// go through the window hooks (ShowProgressWindow, RunOnGuiThread).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "WindowHooks.h"

namespace veltra {

// The percentage (0..100) that a job publishes; read by the display thread without a lock.
class TProgressObject {
 public:
  int GetProgress() const { return fProgress.load(std::memory_order_relaxed); }
  void SetProgress(int percent) { fProgress.store(percent, std::memory_order_relaxed); }

 private:
  std::atomic<int> fProgress{0};
};

using TGetProgressFunction = int (*)();
using TGetProgressMethod = std::function<int()>;

class TProgressThread {
 public:
  // Created suspended (Start runs it) or running, at the lowest priority.
  explicit TProgressThread(bool CreateSuspended);
  // Terminates the thread and waits for its end, serving its calls to the GUI thread meanwhile,
  // then closes the window if it was opened. Called on the GUI thread.
  virtual ~TProgressThread();
  TProgressThread(const TProgressThread&) = delete;
  TProgressThread& operator=(const TProgressThread&) = delete;

  void Start();
  void Terminate();
  bool Terminated() const { return fTerminated; }

  std::string Title() {
    std::lock_guard<std::mutex> lock(fFormLock);
    return fTitle;
  }
  // Also sets the caption of an open window (on the GUI thread).
  void SetTitle(const std::string& title);
  int ProgressValue() const { return fProgressValue; }
  void SetProgressValue(int value) { fProgressValue = value; }
  std::uint32_t ShowDelay() const { return fShowDelay; }
  void SetShowDelay(std::uint32_t ms) { fShowDelay = ms; }
  int ShowDelayPercent() const { return fShowDelayPercent; }
  void SetShowDelayPercent(int percent) { fShowDelayPercent = percent; }
  TGetProgressFunction GetProgressFunction() const { return fGetProgressFunction; }
  void SetGetProgressFunction(TGetProgressFunction f) { fGetProgressFunction = f; }
  const TGetProgressMethod& GetProgressMethod() const { return fGetProgressMethod; }
  void SetGetProgressMethod(TGetProgressMethod m) { fGetProgressMethod = std::move(m); }

 protected:
  // The thread body: the show delay (never cut short), then the window and its refreshes.
  virtual void Execute();

 private:
  void UpdateProgress();
  void Run();

  // From the window hooks in force when the thread is made.
  std::atomic<std::uint32_t> fShowDelay{*WindowHooks().ProgressShowDelay};
  TGetProgressFunction fGetProgressFunction = nullptr;
  TGetProgressMethod fGetProgressMethod;
  std::string fTitle;  // guarded by fFormLock
  std::atomic<int> fShowDelayPercent{33};
  std::optional<TProgressWindow> fProgressForm;  // guarded by fFormLock
  std::mutex fFormLock;
  std::atomic<int> fProgressValue{0};

  std::atomic<bool> fTerminated{false};
  // Wakes the refresh loop at once when the thread is terminated.
  std::mutex fWakeLock;
  std::condition_variable fWake;
  std::atomic<bool> fFinished{false};
  bool fStarted = false;
  std::thread fThread;
};

}  // namespace veltra
