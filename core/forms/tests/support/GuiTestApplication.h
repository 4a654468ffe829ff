#pragma once
// The application object of every window test executable, made once before the first test and
// kept for the whole run, and the helpers the window tests share.
//
// Executables without an OpenGL window run on Qt's offscreen platform; those with a screen window
// run on xcb under Xvfb. An executable that hosts OpenGL screens gets the screens' surface format
// set before the application object exists (the definition VELTRA_TEST_GL_SURFACE, which the
// dialog test kit passes on to its users).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace veltra::testing {

// Processes events (deferred deletions included) until done() holds or the time runs out;
// returns done().
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 3000);

// Serves the events already posted (deferred deletions included) and returns without waiting for
// more: what a test checks must not have happened meanwhile has had its chance.
void ServePostedEvents();

// True when the tests run on the test script's own X server (scripts/test.sh exports
// VELTRA_OWN_X_SERVER=1 for them): no window manager or person there keeps the input focus from a
// window that asks for it, so a test that needs the focus and does not get it fails. On any other
// display it may skip.
bool OnOwnXServer();

// True in a sanitizer build whose leak check is on (not turned off by detect_leaks=0).
bool LeaksAreChecked();

// Answers the next Qt message box that opens with the given button, so that no test waits for a
// person. Returns at once; the answer is given from the event loop.
void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* text = nullptr);

// Success when the face the font resolves to gives narrow and wide characters ('i', 'l', '.', 'W',
// 'M') the same advance, as a reader of a column of numbers sees it; the failure names the face and
// the advances. (Not fontconfig's spacing flag: some monospaced faces lack it.)
::testing::AssertionResult GlyphsAdvanceAlike(const QFont& font);

template <class T>
T* FindTopLevel(const QString& objectName) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->objectName() == objectName) return t;
  return nullptr;
}

}  // namespace veltra::testing
