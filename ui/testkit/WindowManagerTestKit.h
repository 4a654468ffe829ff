#pragma once
// What the tests of window placement and stacking need of a real window manager. Only a window
// manager gives windows a frame and stacks them, so such tests run on an X server and a window
// manager of their own: a parent test starts Xvfb and openbox and runs its test program once more
// there, limited to one suite; the suite's tests skip everywhere else. The helpers read frames,
// stacking and size hints from the X server, as the window manager has them.

#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace veltra::testing {

// True inside the run a parent test started under a window manager of its own.
bool UnderOwnWindowManager();

// Whether Xvfb and openbox are installed (scripts/install-deps.sh installs both).
bool WindowManagerAvailable();

// Starts an X server and openbox, waits until openbox owns the screen, runs this test program there with the tests of suite (but the
// parent test itself, named RunsOnAServerWithAWindowManagerOfItsOwn), and succeeds when all of
// them (expected of them) passed. openbox must run before and after each run; a failure tells what
// it said.
::testing::AssertionResult RunUnderOwnWindowManager(const std::string& suite, int expected);

// A window of the X server, by its id.
using TXWindow = std::uint32_t;

TXWindow XWindowOf(const QWidget& w);

// The frame of a client window as the X server has it: the window manager's frame window that
// holds it, in root coordinates. Empty where the server does not know the window.
QRect FrameFromTheServer(TXWindow client);
QRect FrameFromTheServer(const QWidget& w);

// The client windows the window manager manages, from the bottom of the stack to the top.
std::vector<TXWindow> StackingFromTheServer();

// The client window a click at point (root coordinates) reaches: the topmost mapped managed
// window whose frame holds the point; 0 where none does.
TXWindow TopmostClientAt(const QPoint& point);

// The window the window manager holds the window to belong to (WM_TRANSIENT_FOR): stacked above it
// and kept with it; 0 for none.
TXWindow TransientForOnTheServer(const QWidget& w);

// Whether the window manager stacks window above other (both managed).
bool StackedAbove(const QWidget& window, const QWidget& other);

// Whether the program asked for the window's position itself (a user or program specified
// position in its size hints), which the window manager obeys instead of placing the window.
bool PositionAskedByTheProgram(const QWidget& w);

// Whether the window is mapped and viewable on the server: the window manager shows it.
bool MappedOnTheServer(const QWidget& w);

// What the server holds for the window, for a failure's report: whether it is mapped, its parent (the
// root, or the window manager's frame), the frame extents and the manager's WM_STATE, its frame
// there and as Qt has it.
std::string ServerStateOf(const QWidget& w);

// Whether the window manager has let the hidden window go: unmapped and back on the root window.
bool WithdrawnOnTheServer(const QWidget& w);

// Waits until the server has the window framed and the window manager's moves have settled; a
// failure tells what the server holds for the window.
::testing::AssertionResult FramedAndSettled(const QWidget& w);

// Clicks the left mouse button at point (root coordinates) through the X server, as a person's
// mouse does (the server's test extension): the click goes to whatever window lies there.
bool ClickOnTheServer(const QPoint& point);

// Clicks the button's centre through the X server; true when the click was sent.
bool ClickOnTheServer(const QWidget& button);

// Succeeds when a click at the centre of every button reaches the window that holds it.
::testing::AssertionResult ButtonsReachable(const QWidget& window, const std::vector<const QWidget*>& buttons);

}  // namespace veltra::testing
