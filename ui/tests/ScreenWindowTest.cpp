// The screen window under Xvfb: creation, speed menus, the mouse table, the popup, the colour
// items and the scale frame's repeating buttons.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

#include "Conversions.h"
#include "DialogTestKit.h"
#include "PlanesLinesBoxes.h"
#include "Graphix.OGLHost.h"
#include "UnitFOGLScreenWindow.h"
#include "UnitFrameGScale.h"
#include "WindowHooks.h"

namespace veltra {
namespace {

using testing::TModalRun;
using testing::TModalScript;
using testing::TScriptedPrompts;
using testing::WaitUntil;
using testing::ServePostedEvents;

// A shown window whose screen counts plots and records the pick handlers' calls.
struct TScreenFixture {
  // Made without an owner, so the fixture's destructor deletes it.
  TFOGLScreenWindow* Window = CreateForm<TFOGLScreenWindow>(TFormOwner::None());
  int Plots = 0;
  std::vector<QPoint> Clicks;
  int Moves = 0;

  // The counters and handlers are in place before the window is shown, so Plots already includes
  // the plots of the first showing. Tests therefore compare with a count they take themselves and
  // not with 0.
  TScreenFixture() {
    // Between the minimum of 300 by 300 and the created size of 770 by 728.
    Window->resize(400, 400);
    TOGLScreen& s = Window->Screen();
    s.SetPlotGlobalSystem(false);
    s.SetPlotProcedure([this] { ++Plots; });
    s.ClickHandler = [this](int x, int y) { Clicks.emplace_back(x, y); };
    s.MoveHandler = [this](TVector&, TVector&) { ++Moves; };
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window));
    QApplication::processEvents();
  }
  ~TScreenFixture() { delete Window; }
  TOGLScreen& Screen() { return Window->Screen(); }
  QWidget* Host() { return reinterpret_cast<QWidget*>(Window->Host); }

  // Mouse events go straight to the host, so the positions are exact and no window manager
  // takes part.
  void Send(QEvent::Type type, Qt::MouseButton b, Qt::MouseButtons held, Qt::KeyboardModifiers m, QPoint p) {
    // b is the button that changed and held are those down after the event: a press names its
    // button in both, a release only in b, a move only in held. sendEvent returns after the event
    // is handled, so a test may check its counters on the next line.
    QMouseEvent e(type, QPointF(p), Host()->mapToGlobal(QPointF(p)), b, held, m);
    QApplication::sendEvent(Host(), &e);
  }
  // A real mouse reaches the press position before it presses.
  void Press(Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) {
    // Runs before fHeld is set, so the window takes this move as hovering. Each Press thus adds
    // one to Moves when no button was held.
    MoveTo(p);
    fHeld = b;
    Send(QEvent::MouseButtonPress, b, b, m, p);
  }
  // Carries no modifiers, even during a Ctrl, Shift or Alt drag. The window therefore has to keep
  // the mode it chose at the press and cannot read it from the move.
  void MoveTo(QPoint p) { Send(QEvent::MouseMove, Qt::NoButton, fHeld, {}, p); }
  void Release(Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) {
    // Cleared first, so that moves after the release count as hovering again.
    fHeld = Qt::NoButton;
    Send(QEvent::MouseButtonRelease, b, Qt::NoButton, m, p);
  }
  Qt::MouseButtons fHeld = Qt::NoButton;
  // The amount goes in the vertical angle delta, where Qt counts 120 for one notch of a common
  // wheel; the position is always (50, 50).
  void Wheel(int delta) {
    QWheelEvent e(QPointF(50, 50), Host()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Host(), &e);
  }
};

TEST(ScreenWindow, CreationGivesCaptionSizesNumbersAndHidingClose) {
  TFOGLScreenWindow* a = CreateForm<TFOGLScreenWindow>(TFormOwner::None());
  // Made after a, because the test expects window numbers to rise by one with each creation.
  TFOGLScreenWindow* b = CreateForm<TFOGLScreenWindow>(TFormOwner::None());
  EXPECT_EQ(a->windowTitle(), "Screen Window");
  EXPECT_EQ(a->size(), QSize(770, 728));
  EXPECT_EQ(a->minimumSize(), QSize(300, 300));
  EXPECT_EQ(b->ScreenWindowNumber(), a->ScreenWindowNumber() + 1);
  EXPECT_EQ(b->ScrollBoxLeft->property("Tag").toInt(), b->ScreenWindowNumber());
  EXPECT_EQ(b->FrameGScale1->property("Tag").toInt(), b->ScreenWindowNumber());
  EXPECT_EQ(a->ScrollBoxLeft->width(), 5);
  EXPECT_TRUE(a->DockScale->isHidden());
  EXPECT_TRUE(a->PanelVec->isHidden());
  EXPECT_EQ(a->FrameGScale1->Screen(), &a->Screen());

  // A QPointer turns null when its object is destroyed, so it can be asked after a may be gone.
  QPointer<TFOGLScreenWindow> guard(a);
  a->show();
  a->close();
  EXPECT_FALSE(a->isVisible());
  // Gives a deferred deletion the chance to happen; without it the check below would pass even if
  // closing had asked for one.
  ServePostedEvents();
  EXPECT_TRUE(guard) << "closing hides the window";
  // From here the window frees itself on closing, so the test deletes b at its end but must not
  // delete a.
  a->SetCloseAction(TCloseAction::caFree);
  a->show();
  a->close();
  EXPECT_TRUE(WaitUntil([&] { return guard.isNull(); })) << "the owner may ask for freeing";
  delete b;
}

TEST(ScreenWindow, SpeedMenusTakeOnlyValidArraysAndDispatchByTag) {
  TFOGLScreenWindow* w = CreateForm<TFOGLScreenWindow>(TFormOwner::None());
  std::vector<int> called;
  // Makes n actions that record base + i when run, so that the number tells both the menu and the
  // item.
  auto actions = [&](int n, int base) {
    std::vector<TItemAction> a;
    for (int i = 0; i < n; ++i) a.push_back([&called, i, base] { called.push_back(base + i); return true; });
    return a;
  };
  auto captions = [](int n) {
    std::vector<std::string> c;
    for (int i = 0; i < n; ++i) c.push_back("Item " + std::to_string(i));
    return c;
  };
  struct TCase { int Captions, Actions; };
  // The refused arrays are empty, of unequal length (4 captions with 3 actions) or longer than the
  // ten items of a menu. A refusal must leave the menu hidden and the action table untouched.
  for (TCase bad : {TCase{0, 0}, TCase{4, 3}, TCase{11, 11}}) {
    EXPECT_FALSE(w->AssignSpeedMenu1("Tools", captions(bad.Captions), actions(bad.Actions, 0)))
        << bad.Captions << "/" << bad.Actions;
    EXPECT_FALSE(w->SpeedMenu1->menuAction()->isVisible());
    EXPECT_EQ(w->ActionCount(), 0);
  }
  ASSERT_TRUE(w->AssignSpeedMenu1("Tools", captions(4), actions(4, 100)));
  EXPECT_TRUE(w->SpeedMenu1->menuAction()->isVisible());
  EXPECT_EQ(w->SpeedMenu1->title(), "Tools");
  // The ten items SM1 to SM10 exist whether used or not; with four captions the last six stay
  // hidden.
  for (int i = 0; i < 10; ++i) {
    QAction* item = w->findChild<QAction*>(QString("SM%1").arg(i + 1));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->isVisible(), i < 4) << i;
    if (i < 4) {
      EXPECT_EQ(item->text().toStdString(), "Item " + std::to_string(i));
    }
  }
  ASSERT_TRUE(w->AssignSpeedMenu2("More", captions(10), actions(10, 200)));
  // The second menu's items begin at SM21, so SM23 is its third. Its tag is the 4 actions of the
  // first menu plus index 2, which makes 6.
  EXPECT_EQ(w->findChild<QAction*>("SM23")->data().toInt(), 6) << "tags continue";
  w->findChild<QAction*>("SM3")->trigger();
  w->findChild<QAction*>("SM23")->trigger();
  // Both are the third item of their menu: 100 + 2 and 200 + 2.
  EXPECT_EQ(called, (std::vector<int>{102, 202}));
  EXPECT_FALSE(w->SpeedMenu2->menuAction()->isVisible() == false);
  delete w;
}

// The action table grows past the 1025 entries a fixed table would hold; every tag still
// reaches its own action.
TEST(ScreenWindow, SpeedMenuActionsGrowPastAThousandAssignments) {
  TFOGLScreenWindow* w = CreateForm<TFOGLScreenWindow>(TFormOwner::None());
  int last = -1;
  // Each round assigns the same menu again, and its ten actions are added to the table behind the
  // old ones: 120 rounds of 10 make 1200 entries.
  for (int k = 0; k < 120; ++k) {
    std::vector<TItemAction> a;
    for (int i = 0; i < 10; ++i) a.push_back([&last, k, i] { last = k * 10 + i; return true; });
    ASSERT_TRUE(w->AssignSpeedMenu1("M", std::vector<std::string>(10, "x"), a));
  }
  EXPECT_EQ(w->ActionCount(), 1200);
  // The item must now lead to the action of the last round: k is 119 and i is 6, so last becomes
  // 119 * 10 + 6 = 1196.
  w->findChild<QAction*>("SM7")->trigger();
  EXPECT_EQ(last, 1196);
  delete w;
}

TEST(ScreenWindow, LeftClickPicksOnceAndLeftDragPansWithoutPicking) {
  TScreenFixture f;
  // Press and release at the same point make the one pick; the move that Press sends beforehand
  // does not spoil it.
  f.Press(Qt::LeftButton, {}, {100, 120});
  f.Release(Qt::LeftButton, {}, {100, 120});
  ASSERT_EQ(f.Clicks.size(), 1u);
  EXPECT_EQ(f.Clicks[0], QPoint(100, 120));

  const TVector before = f.Screen().ViewTranslation();
  // Taken before the press, so the count also shows that neither the press nor the release plots.
  const int plots = f.Plots;
  f.Press(Qt::LeftButton, {}, {100, 100});
  f.MoveTo({110, 100});
  f.MoveTo({120, 100});
  f.Release(Qt::LeftButton, {}, {120, 100});
  EXPECT_EQ(f.Clicks.size(), 1u) << "a drag never picks";
  EXPECT_EQ(f.Plots, plots + 2) << "one plot per move";
  EXPECT_NE(f.Screen().ViewTranslation(), before);

  // Shift counts as a modifier: neither pan nor pick.
  const TVector still = f.Screen().ViewTranslation();
  // Tried twice, as a drag and as a click in place, because these would otherwise pan and pick.
  f.Press(Qt::LeftButton, Qt::ShiftModifier, {50, 50});
  f.MoveTo({60, 70});
  f.Release(Qt::LeftButton, Qt::ShiftModifier, {60, 70});
  f.Press(Qt::LeftButton, Qt::ShiftModifier, {50, 50});
  f.Release(Qt::LeftButton, Qt::ShiftModifier, {50, 50});
  EXPECT_EQ(f.Screen().ViewTranslation(), still);
  EXPECT_EQ(f.Clicks.size(), 1u);
}

TEST(ScreenWindow, HoverRunsOnlyWithoutAHeldButton) {
  TScreenFixture f;
  f.MoveTo({30, 30});
  f.MoveTo({40, 30});
  EXPECT_EQ(f.Moves, 2);
  f.Press(Qt::LeftButton, {}, {40, 30});
  // The third call comes from the move that Press sends before the button is down; the press
  // itself adds none.
  EXPECT_EQ(f.Moves, 3);
  f.MoveTo({50, 30});
  EXPECT_EQ(f.Moves, 3);
  f.Release(Qt::LeftButton, {}, {50, 30});
  f.MoveTo({60, 30});
  EXPECT_EQ(f.Moves, 4);
}

TEST(ScreenWindow, ZoomRectangleFitsOnlyWhenBothCoordinatesChanged) {
  struct TCase {
    // With the press at (100, 100), (150, 160) spans a rectangle, while (100, 160) has no width
    // and (150, 100) no height, so neither of the last two can be fitted.
    QPoint Release;
    bool Fits;
  };
  for (TCase c : {TCase{{150, 160}, true}, TCase{{100, 160}, false}, TCase{{150, 100}, false}}) {
    // A new window for each case, since a fit changes the plane size the next case would start
    // from.
    TScreenFixture f;
    const TFloat size = f.Screen().PlaneSize();
    const int plots = f.Plots;
    f.Press(Qt::LeftButton, Qt::ControlModifier, {100, 100});
    EXPECT_TRUE(f.Window->ZoomWindowMooving());
    f.MoveTo(c.Release);
    f.Release(Qt::LeftButton, Qt::ControlModifier, c.Release);
    EXPECT_FALSE(f.Window->ZoomWindowMooving());
    // Compared for equality, so a rectangle that is not fitted must cause no plot at all, also not
    // while it is being drawn.
    EXPECT_EQ(f.Plots > plots, c.Fits) << c.Release.x() << "," << c.Release.y();
    EXPECT_EQ(f.Screen().PlaneSize() != size, c.Fits);
    EXPECT_TRUE(f.Clicks.empty());
  }
}

TEST(ScreenWindowInputFocus, EscapeEndsTheZoomRectangleAndTheReleaseDoesNotPick) {
  TScreenFixture f;
  const TFloat size = f.Screen().PlaneSize();
  f.Press(Qt::LeftButton, Qt::ControlModifier, {100, 100});
  f.MoveTo({180, 190});
  QTest::keyClick(f.Host(), Qt::Key_Escape);
  EXPECT_FALSE(f.Window->ZoomWindowMooving());
  // The release far from the press must neither fit the rectangle that Esc gave up nor count as a
  // click.
  f.Release(Qt::LeftButton, {}, {180, 190});
  EXPECT_EQ(f.Screen().PlaneSize(), size);
  EXPECT_TRUE(f.Clicks.empty());
  // Even a plain press released in place after Esc picks nothing.
  f.Press(Qt::LeftButton, {}, {20, 20});
  // Esc also calls off the pick that a plain press has begun, not only a rectangle.
  QTest::keyClick(f.Host(), Qt::Key_Escape);
  f.Release(Qt::LeftButton, {}, {20, 20});
  EXPECT_TRUE(f.Clicks.empty());
}

// The reference is the screen's own two rotations, about X then about Y, with the step vector the
// motion should give; the window must choose the axes, the amounts and the senses.
TEST(ScreenWindow, RightDragRotatesEachAxisByItsOwnMotion) {
  struct TCase {
    QPoint To;  // from (100, 100)
    // The larger motion component counts as 1 and the smaller as its share of it. For (104, 108)
    // the motion is 4 right and 8 down: 1 about X and 4 / 8 = 0.5 about Y, negative because it
    // goes right. For (92, 97) it is 8 left and 3 up, so 1 about Y and -3 / 8 = -0.375 about X.
    TFloat AboutX, AboutY;  // signed, in units of RotateStep / 3
  };
  // Down turns clockwise about X, up inversely; left turns clockwise about Y; the larger motion
  // component turns by a full third of the step.
  for (TCase c : {TCase{{100, 106}, 1, 0}, TCase{{100, 94}, -1, 0}, TCase{{94, 100}, 0, 1},
                  TCase{{106, 100}, 0, -1}, TCase{{104, 108}, 1, -0.5}, TCase{{92, 97}, -0.375, 1}}) {
    TScreenFixture f;
    // A second window of the same kind starts from the same view, so its angles can be compared
    // directly.
    TScreenFixture reference;
    const TFloat third = f.Screen().RotateStep() / 3;
    // The amounts are absolute because the sense is passed to Rotate on its own, as a direction.
    const TVector steps{std::abs(c.AboutX) * third, std::abs(c.AboutY) * third, 0};
    // X is turned before Y. Rotations about different axes do not commute, so with the order
    // exchanged the two diagonal cases could end at other angles.
    reference.Screen().Rotate(steps, c.AboutX < 0 ? TRotateDirection::rdInverse : TRotateDirection::rdClock, {1});
    reference.Screen().Rotate(steps, c.AboutY > 0 ? TRotateDirection::rdClock : TRotateDirection::rdInverse, {2});
    f.Press(Qt::RightButton, {}, {100, 100});
    // Exactly one move: the step belongs to a move and not to the whole drag, so a second one
    // would turn the view further.
    f.MoveTo(c.To);
    const TVector got = f.Screen().ViewAngles(), want = reference.Screen().ViewAngles();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i << " to " << c.To.x() << "," << c.To.y();
    f.Release(Qt::RightButton, {}, c.To);
    EXPECT_FALSE(f.Window->PopupMenuScreen->isVisible()) << "a right drag opens no popup";
  }
}

TEST(ScreenWindow, AltDragsMoveTheScissorPlanes) {
  TScreenFixture f;
  // A drag moves a plane by a third of the step that the scale frame's buttons use.
  const TFloat step = f.Screen().ScissorStep() / 3;
  const TFloat front = f.Screen().ScissorFrontPlane(), back = f.Screen().ScissorBackPlane();
  f.Press(Qt::LeftButton, Qt::AltModifier, {100, 100});
  f.MoveTo({100, 90});
  f.Release(Qt::LeftButton, Qt::AltModifier, {100, 90});
  EXPECT_NEAR(f.Screen().ScissorFrontPlane(), front + step, 1e-12);
  f.Press(Qt::RightButton, Qt::AltModifier, {100, 100});
  f.MoveTo({100, 110});
  f.Release(Qt::RightButton, Qt::AltModifier, {100, 110});
  EXPECT_NEAR(f.Screen().ScissorBackPlane(), back + step, 1e-12) << "down on the back plane is stMinus";
  EXPECT_TRUE(f.Clicks.empty());
  EXPECT_FALSE(f.Window->PopupMenuScreen->isVisible()) << "Alt+right never opens the popup";
}

TEST(ScreenWindow, WheelZoomsByItsSign) {
  TScreenFixture f;
  const TFloat size = f.Screen().PlaneSize();
  int plots = f.Plots;
  // A wheel event without an amount must not even replot.
  f.Wheel(0);
  EXPECT_EQ(f.Screen().PlaneSize(), size);
  EXPECT_EQ(f.Plots, plots);
  f.Wheel(-120);
  EXPECT_NEAR(f.Screen().PlaneSize(), size * (1 - f.Screen().ZoomStep()), 1e-12);
  EXPECT_EQ(f.Plots, plots + 1);
  f.Wheel(120);
  // The two zooms do not cancel out, as the factors are 1 - step and 1 + step: with a step of 0.1
  // the size would end at 0.99 of the first one.
  EXPECT_NEAR(f.Screen().PlaneSize(), size * (1 - f.Screen().ZoomStep()) * (1 + f.Screen().ZoomStep()), 1e-12);
}

TEST(ScreenWindow, RightClickOpensThePopupWhoseItemsFollowTheScreen) {
  TScreenFixture f;
  f.Press(Qt::RightButton, {}, {60, 60});
  EXPECT_FALSE(f.Window->PopupMenuScreen->isVisible()) << "not at the press";
  f.Release(Qt::RightButton, {}, {60, 60});
  // The popup need not be open yet when the release returns, so the test lets events run until it
  // is.
  EXPECT_TRUE(WaitUntil([&] { return f.Window->PopupMenuScreen->isVisible(); }));
  EXPECT_FALSE(f.Window->Fit1->isEnabled()) << "no bounding-box method";
  f.Window->PopupMenuScreen->close();
  f.Screen().SetAABBMethod([] { return TBoundingBox{}; });
  // Called directly, since the enabled state is worked out when the popup is about to open and not
  // when the method is set.
  f.Window->PopupMenuScreenPopup();
  EXPECT_TRUE(f.Window->Fit1->isEnabled());

  // "View" checks follow what is shown.
  f.Window->PanelVec->show();
  // Brings the checks up to date with the widgets: the vector panel was just shown, the scale
  // frame is still hidden.
  f.Window->View1Click();
  EXPECT_TRUE(f.Window->VectorPanel1->isChecked());
  EXPECT_FALSE(f.Window->ScalePanel1->isChecked());
  // Triggering the item shows the scale frame and widens the left panel from 5 to 150; the second
  // trigger reverses it.
  f.Window->ScalePanel1->trigger();
  EXPECT_FALSE(f.Window->DockScale->isHidden());
  EXPECT_EQ(f.Window->ScrollBoxLeft->width(), 150);
  f.Window->ScalePanel1->trigger();
  EXPECT_EQ(f.Window->ScrollBoxLeft->width(), 5);

  // Views: tag 2 is the top view.
  f.Window->findChild<QAction*>("Top1")->trigger();
  const TVector top = StandardViewAngles(T3DView::v3dTop);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(f.Screen().ViewAngles()[i], top[i], 1e-9);
}

TEST(ScreenWindow, FloatingScaleFrameTakesTheCaptionAndNarrowsThePanel) {
  TScreenFixture f;
  f.Window->setWindowTitle("Model View");
  // In Qt setChecked does not emit triggered, so the handler is called by hand on the next line.
  f.Window->ScalePanel1->setChecked(true);
  f.Window->ScalePanel1Click();
  // A floating frame no longer needs the left panel, which shrinks to 5; docked again, it gets its
  // 150 back.
  f.Window->DockScale->setFloating(true);
  EXPECT_EQ(f.Window->DockScale->windowTitle(), "Model View");
  EXPECT_EQ(f.Window->ScrollBoxLeft->width(), 5);
  f.Window->DockScale->setFloating(false);
  EXPECT_EQ(f.Window->ScrollBoxLeft->width(), 150);
}

TEST(ScreenWindow, VectorPanelFollowsEveryMoveWhileHidden) {
  TScreenFixture f;
  // Asserted first, because the test is about labels that are kept up to date although nobody can
  // see them.
  ASSERT_TRUE(f.Window->PanelVec->isHidden());
  f.MoveTo({10, 10});
  const QString first = f.Window->LabelBase->text();
  f.MoveTo({300, 250});
  EXPECT_NE(f.Window->LabelBase->text(), first);
  // The labels are compared with what the screen itself computes for the same pixel, so no
  // coordinates have to be written down here.
  EXPECT_EQ(f.Window->LabelBase->text().toStdString(), VectorToStr(f.Screen().PlanePoint(300, 250)));
  EXPECT_EQ(f.Window->LabelGlobal->text().toStdString(), VectorToStr(f.Screen().PlaneGlobalPoint(300, 250)));
  EXPECT_EQ(f.Window->LabelDirection->text().toStdString(), VectorToStr(f.Screen().NormalDirection()));
  EXPECT_TRUE(f.Window->LabelBase->text().startsWith("[")) << f.Window->LabelBase->text().toStdString();
}

// Handles waiting events first, so that a requested repaint is done, then reads a pixel close to
// the corner. Going through rgb() makes the colour opaque, so it equals a QColor made from three
// numbers.
QColor Corner(TScreenFixture& f) {
  QApplication::processEvents();
  return QColor(f.Window->Host->grabFramebuffer().pixelColor(2, 2).rgb());
}

TEST(ScreenWindow, ColourItemsChangeTheBackground) {
  TScreenFixture f;
  EXPECT_EQ(Corner(f), QColor(255, 255, 255));
  f.Window->InvertColors1->trigger();
  EXPECT_EQ(Corner(f), QColor(0, 0, 0));

  TModalScript script;
  script.Next([](TModalRun& run) {
    EXPECT_EQ(run.Form().windowTitle(), "RGB Color");
    run.Fill("LabeledEditR", "0").Fill("LabeledEditG", "0").Fill("LabeledEditB", "1").Press("ButtonApply");
  });
  // The fields take components from 0 to 1, so a blue of 1 comes out as 255 in the pixel.
  f.Window->SelectScreenColor1->trigger();
  EXPECT_EQ(script.Runs(), 1);
  EXPECT_EQ(Corner(f), QColor(0, 0, 255));

  // A component that is not a number: the error report, and the colour stays.
  TScriptedPrompts prompts;
  // Only this one step is queued: after the error the dialog does not show again, unlike the
  // vector property's window.
  script.Next([](TModalRun& run) { run.Fill("LabeledEditG", "green").Press("ButtonApply"); });
  f.Window->SelectScreenColor1->trigger();
  EXPECT_TRUE(script.Failures().empty());
  const auto records = prompts.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Icon, TPromptIcon::piError);
  EXPECT_NE(records[0].Text.find("green"), std::string::npos) << records[0].Text;
  // Still the blue set before: the wrong G keeps the other two components from being taken as
  // well.
  EXPECT_EQ(f.Screen().ScreenColor(), (TRGB{0, 0, 1}));
  // The dialog may be freed only once events have run, so the list of open forms is asked
  // repeatedly until it has gone.
  EXPECT_TRUE(WaitUntil([] {
    for (TForm* form : TForm::ScreenForms())
      if (form->objectName() == "FSimpleRGBEditor") return false;
    return true;
  })) << "the dialog is freed";
}

TEST(ScaleFrame, HeldButtonStepsAtThePressAndOnEveryTick) {
  TScreenFixture f;
  TFrameGScale* frame = f.Window->FrameGScale1;
  EXPECT_TRUE(frame->CheckBoxZ->isChecked());
  EXPECT_FALSE(frame->CheckBoxX->isChecked() || frame->CheckBoxY->isChecked());
  EXPECT_TRUE(frame->RadioButtonFront->isChecked());
  EXPECT_FALSE(frame->TimerMove->isActive());
  EXPECT_EQ(frame->TimerMove->interval(), 100);

  // Top-left: up and left; a pressed button, three ticks, release = four steps.
  const TVector before = f.Screen().ViewTranslation();
  const int plots = f.Plots;
  // The signals are emitted and MoveTick is called by hand. No events are served in between, so
  // the timer cannot add a tick of its own and the count is exactly 1 + 3.
  emit frame->MoveButtons[4]->pressed();
  EXPECT_TRUE(frame->TimerMove->isActive());
  for (int i = 0; i < 3; ++i) frame->MoveTick();
  emit frame->MoveButtons[4]->released();
  EXPECT_FALSE(frame->TimerMove->isActive());
  EXPECT_EQ(f.Plots, plots + 4);
  // The reference: four single moves of the same directions on a second screen.
  TScreenFixture g;
  for (int i = 0; i < 4; ++i) g.Screen().Move({TMoveDirection::mdUp, TMoveDirection::mdLeft});
  const TVector expected = g.Screen().ViewTranslation();
  const TVector after = f.Screen().ViewTranslation();
  // Both screens start from the same translation, so before serves as the starting point of the
  // reference too.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(after[i] - before[i], expected[i] - before[i], 1e-12);

  // A short click is exactly one step.
  const int p2 = f.Plots;
  // The press makes the step and the release comes before the first interval is over, so no tick
  // follows.
  QTest::mouseClick(frame->MoveButtons[0], Qt::LeftButton);
  EXPECT_EQ(f.Plots, p2 + 1);
  EXPECT_FALSE(frame->TimerMove->isActive());
}

// A read or a save of a model serves timers between its objects: a button held when it began keeps
// its timer running, but no tick changes the view inside the step; the next one after it does.
TEST(ScaleFrame, AHeldButtonChangesNoViewInsideAReadOrASave) {
  TScreenFixture f;
  TFrameGScale* frame = f.Window->FrameGScale1;
  // One button for each of the four timers, since every one of them has to respect the step by
  // itself.
  const struct {
    const char* name;
    QPushButton* button;
    QTimer* timer;
  } held[] = {{"move", frame->MoveButtons[4], frame->TimerMove},
              {"zoom", frame->ZoomButtons[0], frame->TimerZoom},
              {"rotate", frame->RotateButtons[0], frame->TimerRotate},
              {"scissor", frame->ScissorButtons[0], frame->TimerScissor}};
  for (const auto& h : held) {
    SCOPED_TRACE(h.name);
    emit h.button->pressed();
    ASSERT_TRUE(h.timer->isActive());
    // Taken after the press, which makes a step of its own at once.
    const int plots = f.Plots;
    {
      // The step lasts as long as this object, so the inner braces decide when the ticks may act
      // again.
      const TModelStoreStep step;
      // Four intervals of 100 ms serve events long enough for several ticks, each of which would
      // plot if it were let through.
      QTest::qWait(4 * TFrameGScale::RepeatInterval);
    }
    EXPECT_EQ(f.Plots, plots) << "no tick inside the step";
    EXPECT_TRUE(WaitUntil([&] { return f.Plots > plots; })) << "the ticks go on after it";
    emit h.button->released();
    EXPECT_FALSE(h.timer->isActive());
  }
}

TEST(ScaleFrame, RotateWithoutAxesReplotsWithoutTurningAndViewsActOnClick) {
  TScreenFixture f;
  TFrameGScale* frame = f.Window->FrameGScale1;
  // Z is the only axis checked at the start, so this leaves none.
  frame->CheckBoxZ->setChecked(false);
  const TVector angles = f.Screen().ViewAngles();
  const int plots = f.Plots;
  emit frame->RotateButtons[0]->pressed();
  frame->RotateTick();
  emit frame->RotateButtons[0]->released();
  // The press and the single tick each replot, though there is nothing to turn.
  EXPECT_EQ(f.Plots, plots + 2);
  EXPECT_EQ(f.Screen().ViewAngles(), angles);

  frame->CheckBoxX->setChecked(true);
  emit frame->RotateButtons[0]->pressed();
  frame->CheckBoxX->setChecked(false);  // read at the press only
  frame->RotateTick();
  emit frame->RotateButtons[0]->released();
  // Two steps about X, one from the press and one from the tick, although the box was cleared
  // between them.
  EXPECT_NEAR(f.Screen().ViewAngles()[0] - angles[0], 2 * f.Screen().RotateStep(), 1e-9);

  // Back plane, minus: the back plane moves forward by one step.
  frame->RadioButtonBack->setChecked(true);
  const TFloat back = f.Screen().ScissorBackPlane();
  QTest::mouseClick(frame->ScissorButtons[1], Qt::LeftButton);
  EXPECT_NEAR(f.Screen().ScissorBackPlane(), back + f.Screen().ScissorStep(), 1e-12);

  // Pressing and releasing without a click must start no repetition; only the real click below
  // chooses the view.
  emit frame->ViewButtons[3]->pressed();
  EXPECT_FALSE(frame->TimerMove->isActive() || frame->TimerRotate->isActive());
  emit frame->ViewButtons[3]->released();
  QTest::mouseClick(frame->ViewButtons[3], Qt::LeftButton);
  const TVector bottom = StandardViewAngles(T3DView::v3dBottom);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(f.Screen().ViewAngles()[i], bottom[i], 1e-9);
}

}  // namespace
}  // namespace veltra
