#pragma once
// Whether the meshes of two faces of one body cross one another. Each face is meshed on its own,
// and where two faces lie closer together than the sag of their chords (a thin shell whose cavity
// is meshed more coarsely than its outside) the chords of one pass through the mesh of the other:
// a ray from the empty cavity then meets the outside's mesh first and is told that it leaves the
// body, and the body is traced as something other than what was made. Faces that meet along a
// common line only touch there: elements that share a corner or a side, or whose corners lie on
// the side of another's element (a straight line divided more finely on one face), do not cross.
//
// One face's mesh may also pass through itself where the face comes nearer to itself than the sag
// of its chords. Its elements may cross only those beside them in its mesh: those that share a
// node, or nodes on the sides of its parameter square where the face closes on itself (a seam, a
// pole). Whether the face itself runs through itself is judged on the face (SelfCoveringFace), the
// same however it is meshed; elements that only touch tell nothing here.

#include <array>
#include <string>
#include <vector>

#include "BaseTypes.h"
#include "Boundary.h"

namespace veltra {

class TBaseSolid;
struct TTracedSets;

// Whether the triangles cross: each passes through the other's plane by more than tol on both of
// its sides, and the pieces of the two that lie on the line where their planes meet overlap by
// more than tol. Triangles that only touch (share a corner or a side, or a corner or side of one
// lies on the other) do not cross, nor do triangles in one plane or without area.
bool TrianglesCross(const std::array<TVector, 3>& a, const std::array<TVector, 3>& b, TFloat tol);

// Of the surface sets, the first two (indexes into sets, the smaller first) whose elements cross
// one another, as the ray tracer takes them (a quad as its halves V1 V2 V3 and V1 V3 V4), by more
// than the rounding of the body's size; else {s, s} for the first set whose elements cross others
// of its own surface that are not beside them in its mesh; {-1, -1} when none do.
// Sets of one surface count as one; the elements that noArea marks in a set (as NoAreaElements
// tells) are left out. The cost grows with the number of elements, not its square.
std::array<int, 2> CrossingSets(const TBoundaryArray& sets, const std::vector<std::vector<bool>>& noArea = {});

// Why the solid's meshes, as the ray tracer sees them, cannot stand for it because the meshes of
// two of its surfaces cross, or one passes through itself, as one line naming the solid and the
// surfaces; empty when none do.
std::string CrossingFacesFault(const TBaseSolid& solid, const TBoundaryArray& sets);
// The same for the sets as TracedSets gives them for the solid.
std::string CrossingFacesFault(const TBaseSolid& solid, const TTracedSets& traced);

}  // namespace veltra
