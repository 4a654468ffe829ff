// Picking with the mouse on an OpenGL screen driven by the recording GL device.
#include "Geometry.Selection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Graphix.GLRecorder.h"
#include "Graphix.OGL.h"
#include "WindowHooks.h"

namespace veltra {

// Objects with nothing but a centre; two subclasses stand for the point and line kinds.
class TPickable : public TGeomObject {
  VELTRA_CLASS(TPickable, TGeomObject)
  TVector At = ZeroVector;
  TVector Center() const override { return At; }
  TBoundingBox CalculateBoundingBox() const override { return TBoundingBox::Create({At, At}); }
  void ReFreshOnChange() override {}
  void PlotObject(bool) override {}
  std::string Information() const override { return "Pickable at the test"; }
};
class TPickablePoint : public TPickable {
  VELTRA_CLASS(TPickablePoint, TPickable)
};
class TPickableLine : public TPickable {
  VELTRA_CLASS(TPickableLine, TPickable)
};
VELTRA_BEGIN_CLASS(TPickable) VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TPickablePoint) VELTRA_END_CLASS
VELTRA_BEGIN_CLASS(TPickableLine) VELTRA_END_CLASS

namespace {

// Registers the two test classes as the basic classes of points and lines, so that a pick by kind
// can tell apart the objects that Add puts in the list. A running pick works through the screen's
// move and click handlers; a test therefore drives it as the mouse would, with MoveTo to focus a
// candidate and DoClickAction to pick it. The list reaches the selection through SetObjects, which
// a test calls after adding its objects and before it starts a pick.
class GeomSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registration outlives a test, so the old classes are kept first for TearDown to put
    // back.
    previousPoint = GetGeomBasicClass(TGeomBasic::gbPoint);
    previousLine = GetGeomBasicClass(TGeomBasic::gbLine);
    SetGeomBasicClass(TGeomBasic::gbPoint, TPickablePoint::StaticClass());
    SetGeomBasicClass(TGeomBasic::gbLine, TPickableLine::StaticClass());
    selection.Create(&screen);
  }
  void TearDown() override {
    SetGeomBasicClass(TGeomBasic::gbPoint, previousPoint);
    SetGeomBasicClass(TGeomBasic::gbLine, previousLine);
    // Runs while the selection still exists, so freeing an object may write nil into this very
    // list; the loop stands that because entries are cleared in place and the length stays.
    // Entries that are nil already reach Free too.
    for (TGeomObject* o : objects) Free(o);
  }
  template <class T>
  T* Add(const TVector& at) {
    T* o = new T();
    o->At = at;
    objects.push_back(o);
    return o;
  }
  // The pixel whose pick ray passes through (x, y) of the default view (plane size 1, 800 pixels).
  void MoveTo(TFloat x, TFloat y) {
    // Rows are counted downwards, hence the minus for y: (0.5, 0) becomes pixel (600, 400) and
    // (-0.5, 0.25) becomes (200, 300).
    screen.DoMoveAction(static_cast<int>(400 + 400 * x), static_cast<int>(400 - 400 * y));
  }

  TGLRecorder gl;
  // Stands between the recorder and the screen because members are built in this order and
  // destroyed in reverse: the device is in use for the whole life of the screen.
  TScopedGLDevice use{gl};
  TOGLScreen screen;
  TGeomSelection selection;
  TGeomObjectArray objects;
  TClass previousPoint = nullptr;
  TClass previousLine = nullptr;
};

TEST_F(GeomSelectionTest, PickOfAMissingKindFailsAndLeavesTheHandlersAsTheyWere) {
  Add<TPickablePoint>({0, 0, 0});
  selection.SetObjects(&objects);
  int moves = 0;
  // A handler of the test's own, so that a failed start that replaced or cleared it would show:
  // the move below must still count once.
  screen.MoveHandler = [&](TVector&, TVector&) { ++moves; };
  EXPECT_FALSE(selection.PickLine([](TObject*&) { return true; }));
  EXPECT_FALSE(selection.Selecting());
  ASSERT_TRUE(screen.MoveHandler);
  EXPECT_FALSE(screen.ClickHandler);
  screen.DoMoveAction(1, 1);
  EXPECT_EQ(moves, 1);
}

TEST_F(GeomSelectionTest, StartsFailWithoutScreenListOrCallback) {
  Add<TPickablePoint>({0, 0, 0});
  TGeomSelection noScreen;
  noScreen.Create(nullptr);
  noScreen.SetObjects(&objects);
  EXPECT_FALSE(noScreen.BeginBasicInfoPick(TGeomBasic::gbBase));
  EXPECT_FALSE(selection.BeginBasicInfoPick(TGeomBasic::gbBase)) << "no list yet";
  selection.SetObjects(&objects);
  EXPECT_FALSE(selection.PickPoint(nullptr));
  EXPECT_TRUE(selection.PickPoint([](TObject*&) { return true; }));
  EXPECT_TRUE(selection.Selecting());
}

TEST_F(GeomSelectionTest, MoveFocusesTheCandidateNearestTheRayAndTheFirstOnATie) {
  TPickablePoint* left = Add<TPickablePoint>({-0.5, 0, 3});
  Add<TPickableLine>({0.5, 0, 0});  // nearest of all, but not a candidate of a point pick
  TPickablePoint* right = Add<TPickablePoint>({0.5, 0.25, -2});
  TPickablePoint* twin = Add<TPickablePoint>({0.5, 0.25, 7});
  selection.SetObjects(&objects);
  ASSERT_TRUE(selection.PickPoint([](TObject*&) { return true; }));
  EXPECT_EQ(selection.GetFocusedSelection(), nullptr) << "a start unfocuses every candidate";

  MoveTo(0.5, 0);
  EXPECT_TRUE(right->Focused()) << "the ray runs along z: depth does not count";
  EXPECT_FALSE(twin->Focused()) << "equal distance: the earlier in the list wins";
  EXPECT_FALSE(objects[1]->Focused());

  MoveTo(-0.5, 0.25);
  EXPECT_TRUE(left->Focused());
  EXPECT_FALSE(right->Focused());
  EXPECT_EQ(selection.GetFocusedSelection(), left);
}

TEST_F(GeomSelectionTest, TheListWideMoveReachesObjectsThatAreNotCandidates) {
  Add<TPickablePoint>({0, 0, 0});
  TPickableLine* line = Add<TPickableLine>({0.5, 0.5, 0});
  selection.SetObjects(&objects);
  ASSERT_TRUE(selection.PickPoint([](TObject*&) { return true; }));
  // The ray goes straight through the line's centre and passes the point at about 0.71, so the
  // line is the nearest of the whole list.
  TVector base{0.5, 0.5, 5}, direction{0, 0, 1};
  selection.MoveMethod(base, direction);
  EXPECT_TRUE(line->Focused());
  EXPECT_EQ(selection.GetFocusedSelection(), nullptr) << "the line is no candidate of a point pick";
}

TEST_F(GeomSelectionTest, AClickPassesTheFocusedCandidateOnAndThenUnfocusesIt) {
  Add<TPickablePoint>({0, 0, 0});
  TPickablePoint* target = Add<TPickablePoint>({0.5, 0.5, 0});
  selection.SetObjects(&objects);
  std::vector<TObject*> picked;
  ASSERT_TRUE(selection.PickPoint([&](TObject*& value) {
    picked.push_back(value);
    return true;
  }));
  // Pixel (400, 400) lies over the first point, yet nothing is picked: a click takes the candidate
  // that a move has focused and does no search of its own.
  screen.DoClickAction(400, 400);
  EXPECT_TRUE(picked.empty()) << "a click before any move does nothing";

  MoveTo(0.5, 0.5);
  ASSERT_TRUE(target->Focused());
  screen.DoClickAction(-7, 12345);  // the click's position is not used
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0], target);
  EXPECT_FALSE(target->Focused());
  EXPECT_TRUE(selection.Selecting()) << "the pick goes on";
}

TEST_F(GeomSelectionTest, ANewPickReplacesTheHandlersWithoutCancelling) {
  TPickablePoint* p = Add<TPickablePoint>({0, 0, 0});
  selection.SetObjects(&objects);
  int first = 0, second = 0;
  ASSERT_TRUE(selection.PickPoint([&](TObject*&) { return ++first > 0; }));
  // Started while the first pick still runs. The callback counts the call and then returns true
  // for p alone.
  ASSERT_TRUE(selection.BeginBasicUserPick(TGeomBasic::gbPoint, [&](TObject* o) { return ++second && o == p; }));
  MoveTo(0, 0);
  screen.DoClickAction(0, 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(p->Focused());
}

TEST_F(GeomSelectionTest, SelectClickHandsOverTheValueToSet) {
  TPickablePoint* p = Add<TPickablePoint>({0, 0, 0});
  selection.SetObjects(&objects);
  // The true given here is kept with the pick and comes back as the callback's first argument at
  // the click.
  ASSERT_TRUE(selection.BeginBasicSelectPick(TGeomBasic::gbBase, true, [](bool value, TObject*& o) {
    static_cast<TGeomObject*>(o)->SetSelected(value);
    return true;
  }));
  MoveTo(0, 0);
  screen.DoClickAction(0, 0);
  EXPECT_TRUE(p->Selected());
  EXPECT_FALSE(p->Focused());
}

TEST_F(GeomSelectionTest, InfoClickShowsTitleAndInformationInAHint) {
  TPickablePoint* p = Add<TPickablePoint>({0, 0, 0});
  p->SetName("Anchor");
  selection.SetObjects(&objects);
  std::vector<std::string> hints;
  TWindowHooks hooks;
  hooks.ShowHintAtCursor = [&](const std::string& text) { hints.push_back(text); };
  TScopedWindowHooks scope(hooks);
  ASSERT_TRUE(selection.BeginBasicInfoPick(TGeomBasic::gbPoint));
  screen.DoClickAction(0, 0);
  EXPECT_TRUE(hints.empty());
  MoveTo(0, 0);
  screen.DoClickAction(0, 0);
  ASSERT_EQ(hints.size(), 1u);
  const std::string& text = hints[0];
  // The hint is the title, a carriage return and Information(). The title is only searched for the
  // name, while the rest has to match to the last character.
  const auto cr = text.find('\r');
  ASSERT_NE(cr, std::string::npos);
  EXPECT_NE(text.substr(0, cr).find("Anchor"), std::string::npos) << text;
  EXPECT_EQ(text.substr(cr + 1), "Pickable at the test");
  EXPECT_TRUE(p->Focused()) << "an information click keeps the focus";
}

TEST_F(GeomSelectionTest, CancelEndsThePickAndIsHarmlessWhenIdle) {
  selection.CancelSelection();
  EXPECT_FALSE(selection.Selecting());

  TPickablePoint* p = Add<TPickablePoint>({0, 0, 0});
  selection.SetObjects(&objects);
  ASSERT_TRUE(selection.PickPoint([](TObject*&) { return true; }));
  MoveTo(0, 0);
  ASSERT_TRUE(p->Focused());
  selection.CancelSelection();
  EXPECT_FALSE(p->Focused());
  EXPECT_FALSE(selection.Selecting());
  EXPECT_FALSE(screen.MoveHandler);
  EXPECT_FALSE(screen.ClickHandler);
  EXPECT_TRUE(selection.Candidates().empty());
}

// A delete or an unload frees objects while a pick offers them: the freed ones leave the candidates
// (and turn nil in the caller's list, which keeps its length); the last one gone ends the pick.
TEST_F(GeomSelectionTest, FreedObjectsLeaveTheRunningPickAndTheLastOneEndsIt) {
  TPickablePoint* near = Add<TPickablePoint>({0.5, 0.5, 0});
  TPickablePoint* far = Add<TPickablePoint>({-0.5, -0.5, 0});
  TPickableLine* line = Add<TPickableLine>({0, 0, 0});
  selection.SetObjects(&objects);
  std::vector<TObject*> picked;
  ASSERT_TRUE(selection.PickPoint([&](TObject*& value) {
    picked.push_back(value);
    return true;
  }));
  EXPECT_EQ(selection.PickMode(), TGeomPickMode::gpmAfterPick);

  Free(line);  // no candidate of a point pick: nothing changes but the list entry
  EXPECT_EQ(objects, (TGeomObjectArray{near, far, nullptr}));
  EXPECT_EQ(selection.Candidates().size(), 2u);

  Free(near);
  EXPECT_EQ(objects, (TGeomObjectArray{nullptr, far, nullptr}));
  EXPECT_EQ(selection.Candidates(), TGeomObjectArray{far});
  // The remaining point is about 1.41 away from this ray and is focused all the same, being the
  // nearest candidate left.
  MoveTo(0.5, 0.5);  // over where the freed point was
  screen.DoClickAction(0, 0);
  EXPECT_EQ(picked, std::vector<TObject*>{far});
  EXPECT_TRUE(selection.Selecting());

  Free(far);
  EXPECT_FALSE(selection.Selecting());
  EXPECT_EQ(selection.PickMode(), TGeomPickMode::gpmNone);
  EXPECT_FALSE(screen.MoveHandler);
  EXPECT_FALSE(screen.ClickHandler);
}

// The test's thread plays the GUI thread: what other threads hand it waits until it serves them.
class TFakeGuiQueue {
 public:
  TFakeGuiQueue() {
    TWindowHooks hooks;
    // Work posted from the GUI thread itself runs at once and before the lock is taken, so such a
    // call may post again; work from any other thread is only queued.
    hooks.PostToGuiThread = [this](std::function<void()> call) {
      if (std::this_thread::get_id() == Thread) return call();
      std::lock_guard guard(fLock);
      fHanded.push_back(std::move(call));
    };
    fHooks = std::make_unique<TScopedWindowHooks>(std::move(hooks));
  }
  void Serve() {
    std::vector<std::function<void()>> calls;
    {
      // Holds the lock just for the swap. The calls run without it, so a worker can go on posting
      // meanwhile, and what it posts waits for the next Serve.
      std::lock_guard guard(fLock);
      calls.swap(fHanded);
    }
    for (auto& call : calls) call();
  }
  // Set from the thread that builds the queue, before the constructor installs the hook that
  // compares with it.
  const std::thread::id Thread = std::this_thread::get_id();

 private:
  std::mutex fLock;
  std::vector<std::function<void()>> fHanded;
  // Declared last and so destroyed first: the hook, which captures this, is gone before the list
  // and the mutex it uses.
  std::unique_ptr<TScopedWindowHooks> fHooks;
};

// A solve or the built-in tests free objects on their worker while the GUI thread may use the pick:
// the worker only notes the address; the pick and the caller's list change on the GUI thread, when
// it serves what the worker handed it.
TEST_F(GeomSelectionTest, AnObjectFreedOnAWorkerLeavesThePickOnlyOnTheGuiThread) {
  TFakeGuiQueue gui;
  TPickablePoint* near = Add<TPickablePoint>({0.5, 0.5, 0});
  TPickablePoint* far = Add<TPickablePoint>({-0.5, -0.5, 0});
  selection.SetObjects(&objects);
  ASSERT_TRUE(selection.PickPoint([](TObject*&) { return true; }));
  std::vector<std::thread::id> toldOn;
  TGeomObjectWatch probe([&](const TGeomObject*) { toldOn.push_back(std::this_thread::get_id()); });
  {
    // Lives only until the end of the block, before the queue is served: a notice goes to the
    // watches alive when it is delivered, not to those alive at the free.
    TGeomObjectWatch dropped([](const TGeomObject*) { ADD_FAILURE() << "a watch dropped before the GUI heard"; });
    // Joining each thread before the next starts fixes the order of the two frees and leaves no
    // worker running during the checks.
    std::thread([&] { Free(near); }).join();
    std::thread([&] { Free(far); }).join();
  }
  EXPECT_TRUE(toldOn.empty()) << "no watch is told on the worker";
  // Both pointers dangle by now; only their addresses are compared.
  EXPECT_EQ(objects, (TGeomObjectArray{near, far})) << "the caller's list is not written on the worker";
  EXPECT_EQ(selection.Candidates().size(), 2u);
  EXPECT_TRUE(selection.Selecting());
  EXPECT_TRUE(screen.MoveHandler);

  gui.Serve();
  EXPECT_EQ(toldOn, (std::vector<std::thread::id>{gui.Thread, gui.Thread}));
  EXPECT_EQ(objects, (TGeomObjectArray{nullptr, nullptr}));
  EXPECT_TRUE(selection.Candidates().empty());
  EXPECT_FALSE(selection.Selecting()) << "the last candidate gone ends the pick, on the GUI thread";
  EXPECT_FALSE(screen.MoveHandler);

  // A free on the GUI thread is told at once, after what the worker freed before it.
  TPickablePoint* workers = Add<TPickablePoint>({0, 0, 1});
  TPickablePoint* guis = Add<TPickablePoint>({0, 0, 2});
  std::vector<const TGeomObject*> told;
  TGeomObjectWatch order([&](const TGeomObject* gone) { told.push_back(gone); });
  // Nothing serves the queue between the two frees, so the notice about the worker's object can
  // only come first if the free on this thread delivers it.
  std::thread([&] { Free(workers); }).join();
  Free(guis);
  EXPECT_EQ(told, (std::vector<const TGeomObject*>{workers, guis}));
  // Both objects are gone, so TearDown must not find them in the list.
  objects.clear();
  gui.Serve();  // nothing left to tell
  EXPECT_EQ(told.size(), 2u);
}

// The GUI thread serves while the worker goes on freeing: each free is told once, in the order of
// the frees, and only on the GUI thread.
TEST_F(GeomSelectionTest, FreesOnAWorkerAreToldOnceInTheirOrderWhileTheGuiThreadServes) {
  TFakeGuiQueue gui;
  // Kept out of the fixture's list because the worker frees them all; TearDown would free them
  // again.
  std::vector<const TGeomObject*> made;
  for (int i = 0; i < 2000; ++i) made.push_back(new TPickablePoint());
  std::vector<const TGeomObject*> told;
  bool offTheGuiThread = false;
  // The vector and the flag are written without a lock, which holds only because the watch is
  // called on this thread.
  TGeomObjectWatch watch([&](const TGeomObject* gone) {
    told.push_back(gone);
    offTheGuiThread = offTheGuiThread || std::this_thread::get_id() != gui.Thread;
  });
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (const TGeomObject* o : made) Free(const_cast<TGeomObject*>(o));
    done = true;
  });
  while (!done) gui.Serve();
  worker.join();
  // Frees noted after the loop's last Serve and before done was set are still waiting here.
  gui.Serve();
  EXPECT_FALSE(offTheGuiThread);
  EXPECT_EQ(told, made);
}

TEST_F(GeomSelectionTest, SettingTheListTakesItsObjectsWithoutNils) {
  Add<TPickablePoint>({0, 0, 0});
  objects.push_back(nullptr);
  Add<TPickableLine>({1, 0, 0});
  selection.SetObjects(&objects);
  // Before any start both kinds are candidates; the nil at index 1 is left out, not kept as a gap.
  EXPECT_EQ(selection.Candidates(), (TGeomObjectArray{objects[0], objects[2]}));
  selection.SetObjects(nullptr);
  EXPECT_TRUE(selection.Candidates().empty());
}

}  // namespace
}  // namespace veltra
