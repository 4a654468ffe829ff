#pragma once
// The window a question, a box or a dialog is made over: the window that asks. The window manager
// stacks a dialog with the window it belongs to, so one made over another window may open under
// the window the user is looking at, and the program seems hung.

class QWidget;

namespace veltra {

// The window that asks. While a modal window runs only it takes the user's input, so the question
// comes from it, whichever window the window system holds active then. Otherwise the active window;
// where none is (the window system hands the focus back a moment after a dialog closed) the window
// last active that still shows. Never a hint nor a wait window: a hint frees itself as soon as the
// dialog takes the focus from it, a wait window as soon as its task ends, and either would free the
// dialog it parents with it; nullptr then.
QWidget* DialogParent();

// Makes the dialog (a window without a parent widget) belong, for the window manager, to the
// window that asks: stacked above it and placed over it. It is not made that window's child: the
// window that asks may be freed while the dialog is up (a log drawer deleted on close), and would
// free the dialog with it, its answer lost. Call it after the dialog's last change of window flags,
// which makes its native window anew.
void StackOverAskingWindow(QWidget& dialog);

// The same over the given window; none, the program's windows at large.
void StackOver(QWidget& dialog, const QWidget* window);

// Starts noting which windows become active, for DialogParent; every form starts it, and starting
// it again does nothing.
void FollowActiveWindows();

}  // namespace veltra
