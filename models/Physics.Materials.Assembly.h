#pragma once
// The material classes known to the class registry. Five hierarchies are begun with the abstract
// kinds as roots (vacuum, gas, liquid, solid, plasma); a root is not a member of its own
// hierarchy, so only the three complete kinds registered below them can be found by name and
// created: Ideal Gas, Ideal Liquid and Isotropic Solid.
//
// Lookups by name answer material classes only. A material file names the class of each stored
// material, and a name of another family (a model class, a geometry class) must never produce an
// object that is then taken for a material.

#include <string>

#include "BaseTypes.h"
#include "Physics.Materials.h"

namespace veltra {

// Begins the five material hierarchies, registers the complete kinds in them and the material
// model among the models. Running it again changes nothing.
void RegisterMaterialClasses();
// Removes the five hierarchies (and the material model from the models).
void UnregisterMaterialClasses();

class TMaterialLibrary {
 public:
  // The captions of the registered material classes in the order of their hierarchies; empty
  // when none is registered.
  static TStringArray GetMaterialNames();
  // The registered material class whose class name or caption is Name; nil when none.
  static TMaterialClass GetMaterialClass(const std::string& Name);
};

// The class lookup of the material file reader: GetMaterialClass, and the old class name
// "TIsotropicMaterial" for TIsotropicSolid; nil otherwise.
TMaterialClass FindMaterialClass(const std::string& name);

}  // namespace veltra
