#pragma once
// Where one face of a solid is divided more finely than its neighbour along a straight line (a
// zero-curvature mesh cuts each flat face into strips along its own sides), the finer face's nodes
// lie inside the coarser face's element sides: T-joints. The closure count matches the pieces of
// such a side with the finer elements' sides, but a ray tracer decides each side apart from the
// others by its two ends, and a ray through a T-joint node can pass between the finer elements and
// the coarser one. So the tracer meets such an element as a fan of triangles about its middle whose
// outer sides are exactly the pieces its neighbours have: the element's outline with those nodes
// put in.
//
// Sides are matched as the closure count matches them: elements that cover nothing (as the closure
// count tells them) are left out, corners squeezed onto one another are one corner, nodes count as
// one where their positions agree to the last bit, and a node lies on a side within the tolerance
// the closure count takes for the size of the body.

#include <array>
#include <cstddef>
#include <vector>

#include "BaseTypes.h"

namespace veltra {

// One element set as the tracer takes it: its element rows, its nodes, and how many corners of a
// row make a face (3 or 4).
struct TJointSet {
  const TIntMatrix* Elems = nullptr;
  const TVectorArray* Nodes = nullptr;
  std::size_t Corners = 3;
  const std::vector<bool>* NoArea = nullptr;  // per element: it covers nothing (none when nil or short)
};

// An element whose sides pass through nodes of other elements, with its outline: its corners and
// those nodes, in order round it.
struct TJointedElement {
  std::size_t Set = 0;  // in the order the sets were given
  std::size_t Element = 0;
  TVectorArray Outline;
};

// Every element of the sets that has a T-joint on one of its sides, in set and element order; none
// for a single set, as the mesh of one face has none.
std::vector<TJointedElement> JointedElements(const std::vector<TJointSet>& sets);

// The fan of triangles about the middle of an outline (the mean of its points), in its turn; the
// outline of a convex flat element gives triangles that cover it exactly, each with area.
std::vector<std::array<TVector, 3>> OutlineFan(const TVectorArray& outline);

}  // namespace veltra
