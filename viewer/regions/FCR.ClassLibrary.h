#pragma once
// The region kinds as users name them: the class of a type name typed or stored by a user, and the
// kinds listed by coordinate family for the creation menus.

#include <string>

#include "FCR.h"

namespace veltra {

class TRegionLibrary : public TPersistent {
  VELTRA_CLASS(TRegionLibrary, TPersistent)

  // The class of a type name ("Solid Sphere" and "SolidSphere" alike), else of a class name
  // ("TSolidSphere") when it is a region class; nil otherwise. Matching is case-sensitive.
  TRegionClass GetFictitiousRegionClass(const std::string& Name) const;
  // One type per region hierarchy and a row of its kinds' names in words ("Solid Sphere"), both in
  // registry order; the number of names.
  int GetFCRShortClassNames(TStringArray& types, TStringMatrix& names) const;
};

// The program's one library.
TRegionLibrary& RegionLibrary();
// The type name of a region class: of a root from the root table, of any other class asked of a
// bare instance; empty for a class that is neither.
std::string RegionClassTypeName(TClass cls);

}  // namespace veltra
