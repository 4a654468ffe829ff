#pragma once
// The model classes known to the class registry. TBaseModel is the root of their hierarchy; each
// model kind registers its own class in it from its own unit (after calling
// RegisterModelClasses, which is safe to call again). Model files are read back by looking the
// stored class name up in this hierarchy only.

#include <string>

#include "Reflection.h"

namespace veltra {

// Begins the TBaseModel hierarchy in the program's registry. Running it again changes nothing.
void RegisterModelClasses();
// Removes the hierarchy, unregistering every model class in it.
void UnregisterModelClasses();

// A class registered in the TBaseModel hierarchy whose class name (or caption) is name; nil
// otherwise, also for classes of other families.
TClass FindModelClass(const std::string& name);

}  // namespace veltra
