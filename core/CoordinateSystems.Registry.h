#pragma once
// The coordinate-system classes in the program's class registry: listed, found and created by
// their user-visible type name ("Cylindrical") or by their class name ("TCylindricalSystem").

#include <string>

#include "CoordinateSystems.h"

namespace veltra {

// The class every holder of a system makes when none is named.
inline const TClass& DefaultSystemClass() {
  static const TClass defaultClass = TCartesianSystem::StaticClass();
  return defaultClass;
}

// At start-up: the hierarchy of TBaseSystem with the six concrete classes in the order Cartesian,
// cylindrical, spherical, toroidal, oblate, prolate. Calling it again changes nothing.
void RegisterCoordinateSystems();
void UnregisterCoordinateSystems();

// The TypeName of every registered class in registration order; empty without the hierarchy.
void GetSystemTypeNames(TStringArray& Names);
// The first registered class whose TypeName equals TypeName exactly; nullptr when none.
TClass FindSystemClass(const std::string& TypeName);
// A new system of that class (through its Create); False with System untouched for nil.
bool CreateSystemOfClass(TClass SystemClass, TBaseSystem*& System);
bool CreateSystemByTypeName(const std::string& TypeName, TBaseSystem*& System);
// Falls back to a system of DefaultSystemClass with a message saying so; always True.
bool CreateSystemOrDefault(const std::string& TypeName, TBaseSystem*& System, std::string& Message);
// The registered class of that class name (or caption) below TBaseSystem; the class finder of
// stored systems.
TClass FindSystemClassByName(const std::string& ClassName);
inline TClass FindCoordinateSystemClass(const std::string& ClassName) {
  return FindSystemClassByName(ClassName);
}

}  // namespace veltra
