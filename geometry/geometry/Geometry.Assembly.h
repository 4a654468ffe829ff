#pragma once
// The geometry classes known to the class registry: every reader of geometry objects (models,
// generators reading their generated objects, elemented objects reading their plot elements, the
// copy routine) turns a stored class name back into a class through this hierarchy.

#include <string>

#include "Reflection.h"

namespace veltra {

// Begins the geometry hierarchy in the program's registry, registers the concrete geometry classes
// in their fixed order and records the class of each kind (point, line, ...). Running it again
// changes nothing.
void RegisterGeometryClasses();
// Removes the hierarchy, unregistering every class in it.
void UnregisterGeometryClasses();

// A class registered directly in the geometry hierarchy whose class name (or caption) is name;
// nil otherwise.
TClass FindGeomObjectClassByName(const std::string& name);
// The name readers of other layers look geometry classes up by.
inline TClass FindGeometryClass(const std::string& name) { return FindGeomObjectClassByName(name); }

}  // namespace veltra
