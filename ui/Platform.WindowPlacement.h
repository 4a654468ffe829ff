#pragma once
// A window that stays on top of the program's other windows (an inspector) hides a window that
// opens under it, and the command that opened it seems to do nothing. While such a window shows,
// every other window of the program that opens over it is moved beside it before it reaches the
// screen: to its right, or to its left where only the left has room on the screen. Where neither
// side has room the window stays where the window manager puts it. Windows are placed by their
// frame, so that no title bar lies above the screen's top and no frame beyond its edges.
//
// The rule watches the application's show events, not the callers' show paths, so it reaches every
// way a window opens: the forms, Qt's own dialogs (colour, font, file, message boxes), and the text,
// log, hint and wait windows of the lowest window layer, which cannot know the inspector. Menus,
// drop-down lists and tool tips are left where they are: they belong to the window they drop from.
//
// Every window of the program, whichever way it opens, has its whole frame on the available
// screen each time it is shown: a window asked for partly beyond the screen's edges is moved onto
// it, and one larger than the screen is made as small as the screen where it can be.

#include <QPoint>
#include <QRect>

#include <vector>

class QWidget;

namespace veltra {

// The top-left corner for a window's frame that leaves taken free: beside taken on the screen's
// side that holds the whole frame (the right one first), at the frame's height moved onto the
// screen as far as needed; the frame's own corner when it does not meet taken or when neither side
// holds it.
QPoint BesidePosition(const QRect& frame, const QRect& taken, const QRect& screen);

// The top-left corner that puts the frame wholly on the screen, moved as little as possible; a
// frame larger than the screen starts at the screen's top or left edge.
QPoint OnScreenPosition(const QRect& frame, const QRect& screen);

// Keeps the frame of every top-level window of the program on the available screen, each time a
// window is shown. Every form installs it; installing it again does nothing.
void KeepWindowsOnTheScreen();

// Keeps window on top of the program's other windows while the program is the one in use; while the
// user works in another program it is an ordinary window, which does not cover that program's.
void KeepAboveWhileTheProgramIsActive(QWidget& window);

// Keeps window on top of the program's other windows (KeepAboveWhileTheProgramIsActive) and moves the windows that open over it
// beside it, for window's whole life. The peers are laid out together with window on purpose
// (the main form and its screen beside the main inspector) and are never moved.
void KeepAboveOtherWindows(QWidget& window, const std::vector<QWidget*>& peers = {});

}  // namespace veltra
