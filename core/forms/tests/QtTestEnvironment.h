#pragma once
// Helpers shared by the window tests: the application object lives for the whole test run.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace veltra::testing {

// Processes events until done() holds or the time runs out; returns done().
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 3000);

// Answers the next message box that opens with the given button, so that no test waits for a
// person. Returns at once; the answer is given from the event loop.
void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* text = nullptr);

template <class T>
T* FindTopLevel(const QString& objectName) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->objectName() == objectName) return t;
  return nullptr;
}

}  // namespace veltra::testing
