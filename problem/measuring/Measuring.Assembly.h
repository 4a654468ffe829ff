#pragma once
// The measuring classes known to the class registry: sources and detectors under TObjective.
// Measuring files are read back through this hierarchy only; without the registration they cannot
// be read. The registration also fills the captions of the radiation types.

#include <string>

#include "Reflection.h"

namespace veltra {

// Begins the TObjective hierarchy with TSource and TDetector; running it again changes nothing.
void RegisterMeasuringClasses();
void UnregisterMeasuringClasses();
// A class of the TObjective hierarchy by class name (or caption); nil otherwise.
TClass FindMeasuringClass(const std::string& name);

}  // namespace veltra
