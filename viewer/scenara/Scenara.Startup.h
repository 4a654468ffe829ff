#pragma once
// The start-up of the viewer program: the 3D viewer window becomes the main form, the model file
// named on the command line is read into it, and the message loop runs until it closes. The class
// registrations make every visual model file readable, fictitious model files among them.

#include <string>

namespace veltra {

class TFOGL3DViewer;

// The class registrations the viewer reads its files with: coordinate systems, geometry, boundary,
// results, measuring, materials (so that a material file is recognised and refused), the region
// hierarchies and the fictitious model. Safe to call again.
void RegisterScenaraClasses();
// Makes the main form and reads fileToOpen into it when that is not empty (a failed read only
// shows its hint); the window is not shown yet.
TFOGL3DViewer* CreateScenaraMainForm(const std::string& fileToOpen);
// The end of the program: frees the main form, then every window the application owns (the
// viewer's inspector among them), each once, also those that another window frees with it.
void FreeScenaraWindows(TFOGL3DViewer* mainForm);
// The whole program; an exception that escapes start-up is reported and gives a non-zero exit.
int RunScenara(int argc, char** argv);

}  // namespace veltra
