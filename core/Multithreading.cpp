#include "Multithreading.h"

#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include "WindowHooks.h"

namespace veltra {

void TSimplestThread::Execute() {
  bool result = false;
  if (fExecuteMethod) {
    try {
      result = fExecuteMethod();
    } catch (...) {
      result = false;
    }
  }
  fResult = result;
  fTerminated.store(true, std::memory_order_release);
}

bool TSimplestThread::DoTaskWithThreadAndWait(const TSimplestThreadMethod& task) {
  TSimplestThread worker;
  worker.SetExecuteMethod(task);
  std::thread thread;
  bool result = false;
  try {
    thread = std::thread([&worker] { worker.Execute(); });
    while (!worker.Terminated()) {
      WindowHooks().ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result = worker.Result();
  } catch (...) {
    // A message handler run by the message processing threw: the result is False, and the worker
    // is still waited for below so that it never outlives the task's captures.
    result = false;
  }
  if (thread.joinable()) thread.join();
  // What the worker posted in its last moments (the frees its watches must hear of, the closing of
  // its wait window) is served before the caller goes on: the code after the task, enabling the
  // windows first of all, must not run ahead of those deliveries.
  try {
    WindowHooks().ProcessMessages();
  } catch (...) {
    result = false;
  }
  return result;
}

bool TSimplestThread::DoTaskWithThreadAndWaitForm(const std::string& Title,
                                                  const TSimplestThreadMethod& task) {
  // The wait window goes as soon as the task has ended, not only when the waiting loop notices:
  // a message handler of that loop may be inside a modal window (a question waiting for its
  // answer), and the loop goes on only once that has closed. The worker queues the closing onto
  // the GUI thread, where it also runs inside such a modal window; the loop closes the window
  // too, in every case. Closing happens once, with windows always on the GUI thread.
  struct TWaitWindow {
    std::function<void()> Close;
    void CloseOnce() {
      if (Close) std::exchange(Close, nullptr)();
    }
  };
  const auto window = std::make_shared<TWaitWindow>();
  window->Close = WindowHooks().ShowWaitWindow(Title);
  struct TCloser {
    const std::shared_ptr<TWaitWindow>& window;
    ~TCloser() { window->CloseOnce(); }
  } closer{window};
  if (!task) return DoTaskWithThreadAndWait(task);
  const auto closeWhenEnded = [window] { WindowHooks().PostToGuiThread([window] { window->CloseOnce(); }); };
  return DoTaskWithThreadAndWait([&task, &closeWhenEnded] {
    bool result = false;
    try {
      result = task();
    } catch (...) {
      closeWhenEnded();
      throw;
    }
    closeWhenEnded();
    return result;
  });
}

}  // namespace veltra
