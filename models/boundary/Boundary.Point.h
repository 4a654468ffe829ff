#pragma once
// Point boundary elements: a type name only; the system never meshes points.

#include "Boundary.h"

namespace veltra {

class TPointBoundaryElements : public TBasePointBoundaryElements {
  VELTRA_CLASS(TPointBoundaryElements, TBasePointBoundaryElements)
  std::string TypeName() const override { return "Point (1 node)"; }
};

}  // namespace veltra
