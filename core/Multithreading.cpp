#include "Multithreading.h"

#include <chrono>
#include <thread>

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
  return result;
}

bool TSimplestThread::DoTaskWithThreadAndWaitForm(const std::string& Title,
                                                  const TSimplestThreadMethod& task) {
  std::function<void()> close = WindowHooks().ShowWaitWindow(Title);
  struct TCloser {
    std::function<void()>& close;
    ~TCloser() {
      if (close) close();
    }
  } closer{close};
  return DoTaskWithThreadAndWait(task);
}

}  // namespace veltra
