/*
 * Checks how a notification is sent to the forms of the application: owned forms get it one after
 * the other in creation order, and the result is the number reached. Forms are not passed to the
 * messenger; constructing a TMessageTarget is enough to be found, so each test's forms are locals
 * that vanish with it. Fake forms note what they receive in a shared journal, which shows the
 * order across forms. The last test sends from a worker while its own thread serves the queued
 * calls as the GUI thread.
 */
#include "Veltra.Messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "WindowHooks.h"

namespace veltra {
namespace {

// Records every message it is handed, into a journal shared by all forms of a test.
struct TJournal {
  std::vector<std::pair<int, Cardinal>> Entries;
};

class TFakeForm : public TMessageTarget {
 public:
  TFakeForm(int id, TJournal& journal, bool owned = true)
      : TMessageTarget(owned), fId(id), fJournal(journal) {}
  void Dispatch(TMessage& message) override {
    EXPECT_EQ(message.WParam, 0);
    EXPECT_EQ(message.LParam, 0);
    // Each form must see a Result of -1, so an answer left by an earlier form may not carry over
    // to the next.
    EXPECT_EQ(message.Result, -1);
    // Noted before the handler runs, so the journal shows the order of arrival whatever the
    // handler does.
    fJournal.Entries.emplace_back(fId, message.Msg);
    if (OnMessage) OnMessage();
  }
  std::function<void()> OnMessage;

 private:
  int fId;
  // Held by reference, so the journal must be declared before the forms that use it.
  TJournal& fJournal;
};

TEST(Messenger, NotificationNumbersSitInTheApplicationRange) {
  EXPECT_EQ(WM_APP, 32768u);
  // The groups start 1001, 2001 and 3001 above WM_APP: 32768 + 1001 = 33769 for the first. They
  // are not gapless; 33772 and 33775 are not among these.
  const std::pair<Cardinal, Cardinal> numbers[] = {
      {WM_NEWPROBLEM, 33769},        {WM_OPTIONSCHANGED, 33770},   {WM_ANALYSISCHANGED, 33771},
      {WM_GEOMETRYLOADED, 33773},    {WM_GEOMETRYUNLOADED, 33774}, {WM_BOUNDARYLOADED, 33776},
      {WM_BOUNDARYUNLOADED, 33777},  {WM_GEOMETRYADDED, 34769},    {WM_GEOMETRYCHANGED, 34770},
      {WM_GEOMETRYDESTROYED, 34771}, {WM_GEOMETRYDELETED, 34772},  {WM_GEOMETRYSELECTED, 34773},
      {WM_BOUNDARYADDED, 35769},     {WM_BOUNDARYOBJECTCHANGED, 35770},
      {WM_BOUNDARYDESTROYED, 35771}, {WM_BOUNDARYOBJECTDELETED, 35772},
      {WM_BOUNDARYSELECTED, 35773}};
  for (const auto& [constant, number] : numbers) EXPECT_EQ(constant, number);
}

TEST(Messenger, WithNoFormTheResultIsZero) {
  TVeltraMessanger messenger;
  EXPECT_EQ(messenger.SendSimpleMessageToAllForms(WM_NEWPROBLEM), 0);
}

TEST(Messenger, EveryOwnedFormIsReachedInCreationOrderEvenWithoutAHandler) {
  TJournal journal;
  TFakeForm first(1, journal);
  TMessageTarget plain;  // a form that handles no notification at all
  TFakeForm notOwned(2, journal, false);
  TFakeForm third(3, journal);
  TVeltraMessanger messenger;
  for (Cardinal number : {WM_BOUNDARYADDED, WM_BOUNDARYDESTROYED}) {
    journal.Entries.clear();
    // The result counts the forms reached, not those that reacted: first, plain and third make 3,
    // though plain leaves no journal entry.
    EXPECT_EQ(messenger.SendSimpleMessageToAllForms(number), 3);
    EXPECT_EQ(journal.Entries, (std::vector<std::pair<int, Cardinal>>{{1, number}, {3, number}}));
  }
  // Ownership is looked at when sending, so a form that becomes owned later is included from then
  // on.
  notOwned.SetOwnedByApplication(true);
  EXPECT_EQ(messenger.SendSimpleMessageToAllForms(WM_GEOMETRYADDED), 4);
}

TEST(Messenger, HandlersRunSynchronouslyOneAfterTheOther) {
  TJournal journal;
  TFakeForm first(1, journal), second(2, journal);
  bool firstDone = false;
  first.OnMessage = [&] { firstDone = true; };
  second.OnMessage = [&] { EXPECT_TRUE(firstDone); };
  TVeltraMessanger().SendSimpleMessageToAllForms(WM_GEOMETRYSELECTED);
  EXPECT_EQ(journal.Entries.size(), 2u);
}

TEST(Messenger, AFormDestroyedByAnEarlierHandlerIsSkipped) {
  TJournal journal;
  TFakeForm closer(1, journal);
  auto victim = std::make_unique<TFakeForm>(2, journal);
  TFakeForm last(3, journal);
  // Declared outside the handler so that form 4 is still alive while the walk goes on, and would
  // be counted if the walk took in new forms.
  std::unique_ptr<TFakeForm> created;
  closer.OnMessage = [&] {
    victim.reset();
    created = std::make_unique<TFakeForm>(4, journal);  // born during the walk: not reached now
  };
  // Form 2 is gone before its turn and form 4 came too late, which leaves forms 1 and 3.
  EXPECT_EQ(TVeltraMessanger().SendSimpleMessageToAllForms(WM_NEWPROBLEM), 2);
  EXPECT_EQ(journal.Entries,
            (std::vector<std::pair<int, Cardinal>>{{1, WM_NEWPROBLEM}, {3, WM_NEWPROBLEM}}));
}

// The test's own thread plays the GUI thread: RunOnGuiThread queues the call for it and waits.
class TFakeGuiThread {
 public:
  TWindowHooks Hooks() {
    TWindowHooks hooks;
    hooks.RunOnGuiThread = [this](const std::function<void()>& call) {
      // On the GUI thread the call runs directly; queued, it would wait for a thread that is
      // itself waiting.
      if (std::this_thread::get_id() == fGui) return call();
      bool done = false;
      std::unique_lock<std::mutex> lock(fLock);
      // Capturing locals by reference is sound because the caller stays in this function until
      // done is set.
      fCalls.push_back([&] {
        call();
        // Setting done under the lock keeps the notification from falling between the waiter's
        // test and its sleep.
        std::lock_guard<std::mutex> guard(fLock);
        done = true;
        fChanged.notify_all();
      });
      fChanged.notify_all();
      fChanged.wait(lock, [&] { return done; });
    };
    return hooks;
  }
  // Runs queued calls until finished() holds.
  void Serve(const std::function<bool()>& finished) {
    while (!finished()) {
      std::function<void()> call;
      {
        std::unique_lock<std::mutex> lock(fLock);
        // The short timeout lets finished() be tested again, since the worker sets its flag
        // without notifying this condition.
        fChanged.wait_for(lock, std::chrono::milliseconds(5), [&] { return !fCalls.empty(); });
        if (fCalls.empty()) continue;
        call = std::move(fCalls.front());
        fCalls.pop_front();
      }
      // Runs after the lock is released, because the queued call takes fLock itself and a
      // std::mutex cannot be locked twice by one thread.
      call();
    }
  }
  std::thread::id Id() const { return fGui; }

 private:
  // Whichever thread constructs the object counts as the GUI thread.
  std::thread::id fGui = std::this_thread::get_id();
  std::mutex fLock;
  std::condition_variable fChanged;
  std::deque<std::function<void()>> fCalls;
};

TEST(Messenger, ASendFromAWorkerRunsEveryHandlerOnTheGuiThreadBeforeItReturns) {
  TFakeGuiThread gui;
  TScopedWindowHooks hooks(gui.Hooks());
  TJournal journal;
  TFakeForm first(1, journal), second(2, journal);
  std::vector<std::thread::id> threads;
  first.OnMessage = [&] { threads.push_back(std::this_thread::get_id()); };
  second.OnMessage = [&] {
    threads.push_back(std::this_thread::get_id());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  std::atomic<bool> returned{false};
  int reached = 0;
  std::size_t handledWhenReturned = 0;
  std::thread worker([&] {
    reached = TVeltraMessanger().SendSimpleMessageToAllForms(WM_GEOMETRYADDED);
    // Read on the worker right after the send returns and before the flag ends Serve, so a send
    // that came back early would show fewer than two entries.
    handledWhenReturned = journal.Entries.size();
    returned = true;
  });
  gui.Serve([&] { return returned.load(); });
  // Joining also makes the worker's writes to the plain variables visible to the checks below.
  worker.join();
  EXPECT_EQ(reached, 2);
  EXPECT_EQ(handledWhenReturned, 2u);
  EXPECT_EQ(threads, (std::vector<std::thread::id>{gui.Id(), gui.Id()}));
}

}  // namespace
}  // namespace veltra
