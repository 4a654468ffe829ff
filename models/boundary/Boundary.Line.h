#pragma once
// Line boundary elements: a type name only; the system never meshes lines.

#include "Boundary.h"

namespace veltra {

class TLineBoundaryElements : public TBaseLineBoundaryElements {
  VELTRA_CLASS(TLineBoundaryElements, TBaseLineBoundaryElements)
  std::string TypeName() const override { return "Line Constant (1 node)"; }
};

}  // namespace veltra
