#pragma once
// The element types of each kind of boundary set, as the mesh dialogs list them and as mesh
// creation finds the class of a chosen type.

#include <string>

#include "Boundary.h"

namespace veltra {

class TBoundaryLibrary : public TPersistent {
  VELTRA_CLASS(TBoundaryLibrary, TPersistent)

  // The type names of the classes registered for the kind, in registration order.
  TStringArray GetBoundaryTypeNames(TBoundaryBasic basic) const;
  // The first class of the kind whose type name is the text exactly; nil when none.
  TBoundaryClass GetBoundaryClass(TBoundaryBasic basic, const std::string& TypeName) const;
};

// The program's one library.
TBoundaryLibrary& BoundaryLibrary();
// The type name of a set class, asked of a bare instance; empty for an abstract class.
std::string BoundaryClassTypeName(TClass cls);

}  // namespace veltra
