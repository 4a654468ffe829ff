// The base forms under the model notifications: which virtual and which event each number
// reaches, who receives notifications at all, closing and freeing inside a handler, and sending
// from a worker thread.

#include <gtest/gtest.h>

#include <QPointer>
#include <QThread>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DialogTestKit.h"
#include "QtWindowHooks.h"
#include "Veltra.Forms.h"

namespace veltra {
namespace {

using testing::WaitUntil;

// A form of any of the four bases that writes each virtual call and each event it sees, with the
// Sender each event got.
template <class Base>
class TRecordingForm : public Base {
 public:
  // The handlers made by note capture this and write into the form's own journal, so they are
  // valid only as long as the form lives.
  explicit TRecordingForm(TFormOwner owner = TFormOwner::Application()) : Base(owner) {
    auto note = [this](const char* name) {
      return [this, name](TObject* sender) {
        Journal.push_back(name);
        Senders.push_back(sender);
      };
    };
    this->OnNewProblem = note("OnNewProblem");
    this->OnOptionsChanged = note("OnOptionsChanged");
    this->OnAnalysisChanged = note("OnAnalysisChanged");
    // The two geometry bases are siblings, so both must be asked for. A boundary form passes
    // through the second, and is_base_of also holds for a class and itself. For a plain
    // TVeltraForm the block is not compiled, as it lacks these events.
    if constexpr (std::is_base_of_v<TGeometryForm, Base> ||
                  std::is_base_of_v<TGeometryDependantForm, Base>) {
      this->fOnGeometryAdded = note("OnGeometryAdded");
      this->fOnGeometryChanged = note("OnGeometryChanged");
      this->fOnGeometryDestroyed = note("OnGeometryDestroyed");
      this->fOnGeometryDeleted = note("OnGeometryDeleted");
      this->fOnGeometrySelected = note("OnGeometrySelected");
      this->fOnGeometryLoaded = note("OnGeometryLoaded");
      this->fOnGeometryUnLoaded = note("OnGeometryUnLoaded");
    }
    if constexpr (std::is_base_of_v<TBoundaryForm, Base>) {
      this->fOnBoundarySelected = note("OnBoundarySelected");
      this->fOnBoundaryLoaded = note("OnBoundaryLoaded");
      this->fOnBoundaryUnloaded = note("OnBoundaryUnloaded");
      this->fOnBoundaryObjectChanged = note("OnBoundaryObjectChanged");
      this->fOnBoundaryObjectDeleted = note("OnBoundaryObjectDeleted");
    }
    // The close is counted, and CloseAction decides what becomes of the form. A test can change it
    // before sending, as the one with caFree does.
    this->OnClose = [this](TCloseAction& action) {
      ++Closes;
      action = CloseAction;
    };
  }
  // The name is written before the base runs, so the journal shows the virtual ahead of whatever
  // the base sets off. The base call must stay, or the form would no longer behave as the class
  // under test.
  void DataInvalidated() override {
    Journal.push_back("Invalidate");
    Base::DataInvalidated();
  }
  void DataChanged() override {
    Journal.push_back("Change");
    Base::DataChanged();
  }
  // Virtual calls and events share this one list, so their order can be checked. Senders gets an
  // entry from events only and is therefore shorter.
  std::vector<std::string> Journal;
  std::vector<TObject*> Senders;
  int Closes = 0;
  TCloseAction CloseAction = TCloseAction::caHide;
};

enum TFormKind { fkVeltra, fkGeometry, fkGeometryDependant, fkBoundary };
// The group of forms that must react: hbGeometry covers both geometry bases and the boundary form,
// hbBoundary the boundary form alone, hbNone no form.
enum THandledBy { hbNone, hbAll, hbGeometry, hbBoundary };

// Offset is added to WM_APP to make the message number. Virtual and Event are the journal entries
// expected, in that order, and are null exactly where HandledBy is hbNone.
struct TNotificationCase {
  Cardinal Offset;
  THandledBy HandledBy;
  const char* Virtual;
  const char* Event;
};

// The rows with hbNone hold numbers that must pass through all four bases without a trace. A new
// notification needs its row here, with "Invalidate" if it has to close a visible form and
// "Change" if the form stays open.
const TNotificationCase NotificationCases[] = {
    {1001, hbAll, "Invalidate", "OnNewProblem"},
    {1002, hbAll, "Change", "OnOptionsChanged"},
    {1003, hbAll, "Change", "OnAnalysisChanged"},
    {1004, hbNone, nullptr, nullptr},
    {1005, hbGeometry, "Invalidate", "OnGeometryLoaded"},
    {1006, hbGeometry, "Invalidate", "OnGeometryUnLoaded"},
    {1008, hbBoundary, "Invalidate", "OnBoundaryLoaded"},
    {1009, hbBoundary, "Invalidate", "OnBoundaryUnloaded"},
    {2001, hbGeometry, "Change", "OnGeometryAdded"},
    {2002, hbGeometry, "Change", "OnGeometryChanged"},
    {2003, hbGeometry, "Invalidate", "OnGeometryDestroyed"},
    {2004, hbGeometry, "Invalidate", "OnGeometryDeleted"},
    {2005, hbGeometry, "Change", "OnGeometrySelected"},
    {3001, hbNone, nullptr, nullptr},
    {3002, hbBoundary, "Change", "OnBoundaryObjectChanged"},
    {3003, hbNone, nullptr, nullptr},
    {3004, hbBoundary, "Invalidate", "OnBoundaryObjectDeleted"},
    {3005, hbBoundary, "Change", "OnBoundarySelected"},
    {9999, hbNone, nullptr, nullptr},
};

bool Handles(TFormKind kind, THandledBy by) {
  switch (by) {
    case hbAll: return true;
    // Every kind but the plain form, since a boundary form is geometry dependant and gets the
    // geometry notifications too.
    case hbGeometry: return kind != fkVeltra;
    case hbBoundary: return kind == fkBoundary;
    case hbNone: break;
  }
  return false;
}

template <class Base>
void CheckEveryNotification(TFormKind kind, const char* className) {
  for (const TNotificationCase& c : NotificationCases) {
    std::string trace = className;
    trace += " offset ";
    trace += std::to_string(c.Offset);
    SCOPED_TRACE(trace);
    // A new form for each case starts with an empty journal and no closes, and is visible again
    // even if the case before has hidden its form.
    TRecordingForm<Base> form;
    form.show();
    ASSERT_TRUE(WaitUntil([&] { return form.isVisible(); }));
    TVeltraMessanger().SendSimpleMessageToAllForms(WM_APP + c.Offset);
    // This branch must come before Virtual and Event are used, because they may be null here. A
    // form that does not handle the number must also stay open.
    if (!Handles(kind, c.HandledBy)) {
      EXPECT_TRUE(form.Journal.empty());
      EXPECT_TRUE(form.isVisible());
      continue;
    }
    EXPECT_EQ(form.Journal, (std::vector<std::string>{c.Virtual, c.Event}));
    ASSERT_EQ(form.Senders.size(), 1u);
    // The cast gives the address of the form's TObject part, which is what the event receives as
    // its sender.
    EXPECT_EQ(form.Senders[0], static_cast<TObject*>(&form));
    const bool invalidates = std::string(c.Virtual) == "Invalidate";
    // An invalidation closes the visible form once, and caHide turns that into hiding it. A change
    // leaves it open with no close counted.
    EXPECT_EQ(form.isVisible(), !invalidates);
    EXPECT_EQ(form.Closes, invalidates ? 1 : 0);
  }
}

TEST(BaseForms, EachNotificationReachesTheRightVirtualThenTheEvent) {
  // The kind must name the same class as the template argument: Handles works from the kind alone,
  // while the form is built from the class.
  CheckEveryNotification<TVeltraForm>(fkVeltra, "TVeltraForm");
  CheckEveryNotification<TGeometryForm>(fkGeometry, "TGeometryForm");
  CheckEveryNotification<TGeometryDependantForm>(fkGeometryDependant, "TGeometryDependantForm");
  CheckEveryNotification<TBoundaryForm>(fkBoundary, "TBoundaryForm");
}

TEST(BaseForms, GeometryFormsAreSiblingsAndABoundaryFormIsGeometryDependant) {
  // Checked when the test is compiled. The recording form depends on it, as it asks for each of
  // the two geometry bases separately.
  static_assert(!std::is_base_of_v<TGeometryForm, TGeometryDependantForm>);
  static_assert(!std::is_base_of_v<TGeometryDependantForm, TGeometryForm>);
  static_assert(std::is_base_of_v<TGeometryDependantForm, TBoundaryForm>);
  static_assert(!std::is_base_of_v<TGeometryForm, TBoundaryForm>);
}

TEST(BaseForms, OnlyApplicationOwnedFormsAreReachedAndAllOfThemCount) {
  TVeltraMessanger messenger;
  // Other forms owned by the application may exist already, so they are counted first, with a
  // number that no base handles and that changes nothing.
  const int before = messenger.SendSimpleMessageToAllForms(WM_APP + 9999);
  TRecordingForm<TVeltraForm> shown, hidden;
  TVeltraForm plain;  // no handler of its own beyond the base
  shown.show();
  // Declared after shown, so it is destroyed before the form that owns it.
  TRecordingForm<TGeometryForm> ownedByWindow(&shown);
  TRecordingForm<TGeometryForm> withoutOwner(TFormOwner::None());
  ownedByWindow.show();
  // The three are shown, hidden and plain. None of them handles a geometry notification, so the
  // result counts the forms the message was sent to, not those that reacted.
  EXPECT_EQ(messenger.SendSimpleMessageToAllForms(WM_GEOMETRYADDED), before + 3);
  EXPECT_TRUE(ownedByWindow.Journal.empty());
  EXPECT_TRUE(withoutOwner.Journal.empty());
  EXPECT_EQ(messenger.SendSimpleMessageToAllForms(WM_NEWPROBLEM), before + 3);
  // A form need not be visible to be reached. The geometry notification sent before has left no
  // entry, as a plain TVeltraForm ignores it.
  EXPECT_EQ(hidden.Journal, (std::vector<std::string>{"Invalidate", "OnNewProblem"}));
  EXPECT_TRUE(ownedByWindow.Journal.empty());
  EXPECT_TRUE(ownedByWindow.isVisible()) << "a form owned by a window is never closed by a notification";
}

TEST(BaseForms, AHiddenFormStaysHiddenAndIsNotClosedButItsEventFires) {
  // The form is never shown, so the invalidation finds nothing to close, yet both the virtual and
  // the event still run.
  TRecordingForm<TGeometryForm> form;
  TVeltraMessanger().SendSimpleMessageToAllForms(WM_GEOMETRYDELETED);
  EXPECT_EQ(form.Journal, (std::vector<std::string>{"Invalidate", "OnGeometryDeleted"}));
  EXPECT_EQ(form.Closes, 0);
  EXPECT_FALSE(form.isVisible());
}

TEST(BaseForms, AFormThatFreesItselfOnClosingGoesOnlyAfterTheHandlerReturned) {
  // Made with new because caFree hands its end to the form itself. The test must not delete it,
  // and a form on the stack could not be freed this way.
  auto* form = new TRecordingForm<TBoundaryForm>;
  form->CloseAction = TCloseAction::caFree;
  QPointer<QWidget> watch(form);
  bool firedOnLiveHiddenForm = false;
  // This replaces the recording handler. The virtual runs first and closes the form, so by now it
  // must be hidden but not yet destroyed. The result is kept in a flag, so the test also notices
  // if the handler never runs.
  form->OnNewProblem = [&](TObject* sender) {
    firedOnLiveHiddenForm = watch && sender == static_cast<TObject*>(form) && !form->isVisible();
  };
  form->show();
  TVeltraMessanger().SendSimpleMessageToAllForms(WM_NEWPROBLEM);
  EXPECT_TRUE(firedOnLiveHiddenForm);
  EXPECT_FALSE(watch.isNull()) << "freed only once the event loop runs again";
  EXPECT_TRUE(WaitUntil([&] { return watch.isNull(); }));
}

TEST(BaseForms, ANotificationFromAWorkerThreadRunsOnTheGuiThreadAndTheSendWaitsForIt) {
  // In place before the worker starts and until the test ends, so the send from the other thread
  // goes through the Qt hooks.
  TScopedWindowHooks hooks(QtWindowHooks());
  TRecordingForm<TGeometryDependantForm> form;
  QThread* gui = QThread::currentThread();
  std::atomic<bool> handlerDone{false}, sent{false};
  QThread* ranOn = nullptr;
  form.OnOptionsChanged = [&](TObject*) {
    ranOn = QThread::currentThread();
    QThread::msleep(30);  // the worker must still be inside the send meanwhile
    handlerDone = true;
  };
  int reached = -1;
  bool doneWhenSendReturned = false;
  std::thread worker([&] {
    // The results are only stored here and checked on the main thread after the join. If the send
    // came back without waiting, handlerDone would still be false while the handler sleeps.
    reached = TVeltraMessanger().SendSimpleMessageToAllForms(WM_OPTIONSCHANGED);
    doneWhenSendReturned = handlerDone;
    // Set last, so that once the main thread sees it, the two results above have been written.
    sent = true;
  });
  // The wait keeps the GUI thread's events running, which the handler needs. Joining at once would
  // block this thread while the worker waits for it, and neither would go on.
  EXPECT_TRUE(WaitUntil([&] { return sent.load(); }));
  worker.join();
  EXPECT_EQ(ranOn, gui);
  EXPECT_TRUE(doneWhenSendReturned);
  EXPECT_GE(reached, 1);
}

}  // namespace
}  // namespace veltra
