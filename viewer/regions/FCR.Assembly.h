#pragma once
// The region classes in the program's class registry. Regions are created by class and stored by
// class name: the five region hierarchies and their concrete classes are registered at start, before
// any model file is read, and removed at shutdown.

#include <string>

#include "FCR.h"

namespace veltra {

// A hierarchy root with its type name; the roots are abstract, so the name cannot be asked of an
// instance.
struct TRegionRoot {
  TClass Class;
  const char* TypeName;
};

// The five roots in registry order.
const std::vector<TRegionRoot>& RegionRoots();
// The concrete region classes in registration order.
TClassArray RegionClassesInOrder();

// Begins the five hierarchies (those not begun yet) and registers the concrete classes, each in the
// hierarchy of its nearest root.
void RegisterRegionClasses();
void UnregisterRegionClasses();

// The class finder of region files: the first region hierarchy, in registry order, that knows the
// class name; nil when none does (never a class outside the regions).
TRegionClass FindRegionClass(const std::string& name);

}  // namespace veltra
