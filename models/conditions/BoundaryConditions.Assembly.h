#pragma once
// The boundary-condition classes known to the class registry: the ten a user can put on a
// surface set, under the TBaseConditions root. Element sets read their stored conditions through
// FindConditionsClass, so no other class can be made in a condition's place.

#include <string>

#include "Reflection.h"

namespace veltra {

// Begins the TBaseConditions hierarchy and registers the ten classes; running it again changes
// nothing.
void RegisterConditionsClasses();
void UnregisterConditionsClasses();
// A registered condition class of that name; nil for every other name.
TClass FindConditionsClass(const std::string& name);

}  // namespace veltra
