#pragma once
// The Qt side of the window hooks of the non-visual layers: message boxes, message processing, calls
// run on the GUI thread, the wait window and the log drawer. Each program installs them in main
// right after creating its QApplication.

#include "WindowHooks.h"

namespace veltra {

// The hooks backed by Qt. Questions and boxes asked from a worker thread are shown by the GUI
// thread while the worker waits.
TWindowHooks QtWindowHooks();
// Installs QtWindowHooks() and the log drawer factory.
void InstallQtWindowHooks();

}  // namespace veltra
