#pragma once
// One long task on a worker thread while the calling (user-interface) thread keeps processing
// messages, so that the windows stay alive during a solution.

#include <atomic>
#include <functional>
#include <string>

namespace veltra {

// The task: any call without arguments that returns a Boolean.
using TSimplestThreadMethod = std::function<bool()>;

class TSimplestThread {
 public:
  TSimplestThread() = default;
  TSimplestThread(const TSimplestThread&) = delete;
  TSimplestThread& operator=(const TSimplestThread&) = delete;

  const TSimplestThreadMethod& ExecuteMethod() const { return fExecuteMethod; }
  void SetExecuteMethod(TSimplestThreadMethod Value) { fExecuteMethod = std::move(Value); }
  bool Result() const { return fResult; }
  bool Terminated() const { return fTerminated.load(std::memory_order_acquire); }

  // The thread body: runs the task and then raises the terminated flag that the waiting thread
  // polls. Whatever the task throws is caught: an exception escaping a thread would end the
  // whole program, so every failure of the task simply gives False.
  virtual void Execute();
  virtual ~TSimplestThread() = default;

  // Runs task on a new thread; meanwhile the calling thread processes messages and sleeps 5 ms
  // in turn. Returns the task's result, False when it threw or is not assigned.
  static bool DoTaskWithThreadAndWait(const TSimplestThreadMethod& task);
  // The same behind a non-modal wait window captioned Title, closed in every case afterwards.
  static bool DoTaskWithThreadAndWaitForm(const std::string& Title, const TSimplestThreadMethod& task);

 private:
  TSimplestThreadMethod fExecuteMethod;
  bool fResult = false;  // written by the worker before it raises fTerminated
  std::atomic<bool> fTerminated{false};
};

}  // namespace veltra
