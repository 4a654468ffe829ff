#pragma once
// The result classes known to the class registry, one hierarchy per family, and the class lookups
// the readers of result files use. Each lookup searches only its own hierarchy, so a stored class
// name of another family never yields an object of the wrong kind.

#include <string>

#include "Reflection.h"

namespace veltra {

// Begins the result hierarchies in their fixed order and registers their classes. Running it
// again changes nothing.
void RegisterResultClasses();
// Removes the element-set and result hierarchies; the others stay (they hold no class a file
// could not also name through a result).
void UnregisterResultClasses();

TClass FindResultDataClass(const std::string& name);
TClass FindResultElemsClass(const std::string& name);
TClass FindTrajectoryAttributeClass(const std::string& name);
TClass FindNodeAttributeClass(const std::string& name);
TClass FindTrajectoryDataClass(const std::string& name);
TClass FindTrajectoryPlotListClass(const std::string& name);
TClass FindResultClass(const std::string& name);

}  // namespace veltra
