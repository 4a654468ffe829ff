/*
 * Checks running a boolean task on a worker thread while the calling thread waits and keeps
 * processing messages. Tests that need to watch the wait install a TWindowHooks through
 * TScopedWindowHooks, so the lambdas here stand in for the user interface. Tasks and hooks talk
 * through captured locals; those that two threads may touch at the same time are atomic or guarded
 * by a mutex.
 */
#include "Multithreading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "WindowHooks.h"

namespace veltra {
namespace {

TEST(SimplestThread, TheResultIsTheTasksOrFalseWhenItFails) {
  struct Case {
    const char* what;
    TSimplestThreadMethod task;
    bool expected;
  };
  // The int is not derived from std::exception, so a handler for that type alone would miss it. An
  // unassigned task counts as a failed one and its call raises nothing.
  const Case cases[] = {
      {"returns True", [] { return true; }, true},
      {"returns False", [] { return false; }, false},
      {"throws a standard exception", []() -> bool { throw std::runtime_error("boom"); }, false},
      {"throws something else", []() -> bool { throw 42; }, false},
      {"is not assigned", TSimplestThreadMethod(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(TSimplestThread::DoTaskWithThreadAndWait(c.task), c.expected) << c.what;
}

TEST(SimplestThread, ATaskRunsOnAnotherThreadWhileTheCallerProcessesMessages) {
  std::atomic<int> pumped{0};
  TWindowHooks hooks;
  hooks.ProcessMessages = [&] { ++pumped; };
  std::string shown;
  hooks.ShowError = [&](const std::string& text) { shown = text; };
  TScopedWindowHooks scope(hooks);

  const auto caller = std::this_thread::get_id();
  std::atomic<bool> release{false};
  bool ranElsewhere = false;
  // This closes a circle: the task waits for release, release waits for three pumps, and the pumps
  // come from the waiting caller. A wait that stopped processing messages would hang here.
  std::thread releaser([&] {
    while (pumped < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    release = true;
  });
  const bool result = TSimplestThread::DoTaskWithThreadAndWait([&] {
    ranElsewhere = std::this_thread::get_id() != caller;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  });
  releaser.join();
  EXPECT_TRUE(result);
  EXPECT_TRUE(ranElsewhere);
  EXPECT_GE(pumped, 3);
  EXPECT_EQ(shown, "");  // nothing is reported
}

TEST(SimplestThread, AThrowingMessageHandlerGivesFalseAfterTheTaskHasEnded) {
  TWindowHooks hooks;
  // The handler throws on the waiting thread, so the failure lies in the wait; the task itself
  // returns true.
  hooks.ProcessMessages = [] { throw std::runtime_error("handler"); };
  TScopedWindowHooks scope(hooks);
  std::atomic<bool> taskEnded{false};
  const bool result = TSimplestThread::DoTaskWithThreadAndWait([&] {
    // The sleep keeps the task running past the first throwing pump. A wait that gave up at once
    // would return with taskEnded still false, while the worker went on using a local of this
    // test.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    taskEnded = true;
    return true;
  });
  EXPECT_FALSE(result);
  EXPECT_TRUE(taskEnded);
}

// What the worker hands to the GUI thread in its last moments (the frees its watches must hear
// of) is served before the waiting loop returns: the caller's code after the task, enabling the
// windows first of all, must find it delivered. The stand-in GUI thread serves its queue only when
// it processes messages, as the real one does.
TEST(SimplestThread, WhatTheWorkerPostedIsServedBeforeTheWaitEnds) {
  std::mutex lock;
  std::vector<std::function<void()>> queue;
  TWindowHooks hooks;
  hooks.PostToGuiThread = [&](std::function<void()> call) {
    const std::lock_guard<std::mutex> guard(lock);
    queue.push_back(std::move(call));
  };
  hooks.ProcessMessages = [&] {
    // Calls are swapped out under the lock and run after it is released, so a call that posts
    // again does not lock the same mutex twice.
    std::vector<std::function<void()>> due;
    {
      const std::lock_guard<std::mutex> guard(lock);
      due.swap(queue);
    }
    for (const auto& call : due) call();
  };
  TScopedWindowHooks scope(hooks);
  for (const bool throwing : {false, true}) {
    SCOPED_TRACE(throwing ? "the task throws after posting" : "the task returns after posting");
    // A plain int will do: the posted call runs inside ProcessMessages, on the waiting thread.
    int delivered = 0;
    const bool result = TSimplestThread::DoTaskWithThreadAndWait([&]() -> bool {
      // Long enough for the loop to be asleep, waiting, when the post comes.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      WindowHooks().PostToGuiThread([&] { ++delivered; });
      if (throwing) throw std::runtime_error("late");
      return true;
    });
    EXPECT_EQ(result, !throwing);
    EXPECT_EQ(delivered, 1);
  }
}

TEST(SimplestThread, TheWaitWindowIsCaptionedAndClosedInEveryCase) {
  std::vector<std::string> events;
  TWindowHooks hooks;
  hooks.ShowWaitWindow = [&](const std::string& title) {
    events.push_back("show " + title);
    // The returned function is the closer. It writes to the same list as the opening, so the final
    // comparison checks order and pairing, also for the task that throws.
    return std::function<void()>([&] { events.push_back("close"); });
  };
  TScopedWindowHooks scope(hooks);
  EXPECT_TRUE(TSimplestThread::DoTaskWithThreadAndWaitForm("Problem solution", [&] { return true; }));
  EXPECT_FALSE(TSimplestThread::DoTaskWithThreadAndWaitForm(
      "Test Execution", []() -> bool { throw std::logic_error("x"); }));
  EXPECT_EQ(events, (std::vector<std::string>{"show Problem solution", "close", "show Test Execution",
                                              "close"}));
}

}  // namespace
}  // namespace veltra
