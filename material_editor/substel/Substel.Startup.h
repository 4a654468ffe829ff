#pragma once
// The start-up of the material editor: the material manager becomes the main form, the material
// model named on the command line is read into it, and the message loop runs until it closes.

#include <string>

namespace veltra {

class TFMaterialManager;

// The class registrations the material editor reads its files with.
void RegisterSubstelClasses();
// Makes the main form and reads fileToOpen into it (errors are shown before the window); the
// window is not shown yet.
TFMaterialManager* CreateSubstelMainForm(const std::string& fileToOpen);
// False when there is no file; otherwise whether the main form read it.
bool OpenCommandLineMaterials(TFMaterialManager& form, const std::string& fileToOpen);
// The whole program; an exception that escapes start-up is reported and gives a non-zero exit.
int RunSubstel(int argc, char** argv);

}  // namespace veltra
