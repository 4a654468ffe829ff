#pragma once
// The start-up of the modelling program, kept in the library so that tests run it in-process:
// the layers' initialisation and class registrations, the window hooks, the product title, the
// optional splash picture, the main form and the message loop.

#include <string>

namespace veltra {

class TFVELTRAImage;
class TMainMenuY;

inline constexpr const char* VeltrayProjectName = "VELTRA Ostrel";

// The layers' initialisation and every family's class registration, in link order.
void RegisterVeltrayClasses();
// The application manager, the window hooks, the registrations and the problem manager.
void InitializeVeltray(int argc, const char* const* argv);

struct TVeltrayWindows {
  TFVELTRAImage* Splash = nullptr;  // nullptr when the picture is not in the current directory
  TMainMenuY* MainForm = nullptr;
};
// The application title, the splash (when "ZADOZIVIDI.bmp" lies in the current directory) and
// the main form, shown; the message loop is left to the caller.
TVeltrayWindows CreateVeltrayWindows();

// The whole program; an exception that escapes start-up is reported and gives a non-zero exit.
int RunVeltray(int argc, char** argv);

}  // namespace veltra
