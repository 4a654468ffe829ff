// Where a window goes that would open under a window kept on top of the others.

#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>

#include "Platform.WindowPlacement.h"

namespace veltra {
namespace {

// Runs a table of frames through BesidePosition and compares the returned corner, then checks the
// resulting rectangle on its own terms. A frame that overlaps goes right if it fits there,
// otherwise left, otherwise it keeps its place; its height changes only to bring it onto the
// screen.
TEST(WindowPlacement, AWindowOverTheOneOnTopGoesBesideItOnTheSideThatHoldsIt) {
  const QRect screen(0, 0, 1280, 1024);
  // Covers columns 0 to 399, so 400 is the first free one: a frame at 399 overlaps by a single
  // column and moves, one at 400 stays.
  const QRect inspector(0, 50, 400, 900);
  // Ends at the screen's right edge, so a frame 300 wide goes left, to 880 - 300 = 580.
  const QRect rightInspector(880, 50, 400, 900);
  // Leaves 100 columns on the left and 180 on the right, too few for a frame 300 wide.
  const QRect wideInspector(100, 0, 1000, 1024);
  const struct {
    const char* what;
    QRect frame, taken;
    QPoint corner;
  } cases[] = {
      {"clear of it: stays", QRect(400, 60, 300, 200), inspector, QPoint(400, 60)},
      {"touching its right edge from inside: right of it", QRect(399, 60, 300, 200), inspector, QPoint(400, 60)},
      {"over it: right of it, same height", QRect(10, 60, 300, 200), inspector, QPoint(400, 60)},
      {"no room right: left of it", QRect(900, 70, 300, 200), rightInspector, QPoint(580, 70)},
      {"exactly room right", QRect(500, 70, 280, 200), QRect(0, 50, 1000, 900), QPoint(1000, 70)},
      {"room on neither side: where it was put", QRect(200, 10, 300, 200), wideInspector, QPoint(200, 10)},
      {"wider than both sides: where it was put", QRect(300, 100, 770, 600), QRect(400, 50, 400, 900),
       QPoint(300, 100)},
      {"above the screen's top: moved down onto it", QRect(10, -30, 300, 200), inspector, QPoint(400, 0)},
      {"below the screen's bottom: moved up onto it", QRect(10, 900, 300, 200), inspector, QPoint(400, 824)},
      {"taller than the screen: its top at the screen's", QRect(10, 40, 300, 1100), inspector, QPoint(400, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QPoint corner = BesidePosition(c.frame, c.taken, screen);
    EXPECT_EQ(corner, c.corner);
    const QRect placed(corner, c.frame.size());
    // A frame left where it was may still overlap, as when neither side has room, so only moved
    // ones are checked.
    if (c.corner != c.frame.topLeft()) {
      EXPECT_FALSE(placed.intersects(c.taken));
      EXPECT_GE(placed.left(), screen.left());
      // QRect::right() is left + width - 1: the exact fit at 1000, 280 wide, ends at 1279, the
      // screen's own last column.
      EXPECT_LE(placed.right(), screen.right());
      // The bottom is not checked, because a frame 1100 high has to run past a screen of 1024.
      EXPECT_GE(placed.top(), screen.top());
    }
  }
}

// Each axis is settled separately: a bottom overrun gives 1024 - 265 = 759, a right one 1280 - 402
// = 878. When the frame is larger than the screen, the top or left edge wins.
TEST(WindowPlacement, AFrameBeyondTheScreensEdgesIsMovedOntoItAsLittleAsPossible) {
  const QRect screen(0, 0, 1280, 1024);
  const struct {
    const char* what;
    QRect frame;
    QPoint corner;
  } cases[] = {
      {"on the screen: stays", QRect(100, 200, 300, 200), QPoint(100, 200)},
      {"touching every edge: stays", QRect(0, 0, 1280, 1024), QPoint(0, 0)},
      {"below the bottom: up", QRect(0, 784, 642, 265), QPoint(0, 759)},
      {"beyond the right: left", QRect(1079, 500, 402, 300), QPoint(878, 500)},
      {"above and left of it: down and right", QRect(-50, -40, 300, 200), QPoint(0, 0)},
      {"taller than the screen: its top at the screen's", QRect(818, 85, 446, 1647), QPoint(818, 0)},
      {"wider than the screen: its left at the screen's", QRect(-10, 10, 1400, 100), QPoint(0, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OnScreenPosition(c.frame, screen), c.corner);
  }
  const QRect offset(100, 30, 1180, 994);  // a panel on the left and at the top
  // The limits come from the area's own origin, not from (0, 0).
  EXPECT_EQ(OnScreenPosition(QRect(0, 0, 300, 200), offset), QPoint(100, 30));
}

}  // namespace
}  // namespace veltra
