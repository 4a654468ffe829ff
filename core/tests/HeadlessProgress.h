#pragma once
// Test programs without windows show no progress window, so their progress threads need not wait
// before opening one: the wait is never cut short, and a program that loads hundreds of files would
// spend half a second of sleep on each. A test of the wait installs hooks of its own.

#include <utility>

#include "WindowHooks.h"

namespace veltra::test {

inline void OpenProgressWindowsWithoutDelay() {
  TWindowHooks hooks = WindowHooks();
  hooks.ProgressShowDelay = 0;
  InstallWindowHooks(std::move(hooks));
}

// Hooks for a test to fill in and install in place of the environment's: what it leaves unset is
// headless, as InstallWindowHooks makes it, except that a progress window still opens without delay
// (left unset, every save and load would sleep the full delay).
inline TWindowHooks HooksWithoutProgressDelay() {
  TWindowHooks hooks;
  hooks.ProgressShowDelay = 0;
  return hooks;
}

}  // namespace veltra::test
