#pragma once
// Whether the surface meshes of one solid close it, and the welding that makes them do so.
//
// Each surface is meshed on its own parameter square, so two surfaces that share a line evaluate
// its nodes through different formulas: the nodes agree only to the last bits, and a ray aimed at
// the seam can pass between the two meshes. WeldSurfaceBoundaries puts every node that lies on a
// side of its parameter square at one position, bit for bit, with the nodes of the other sets (or
// of the same set, along a seam or at a pole) that lie within a few units of rounding of it. Nodes
// that are truly apart (a line divided differently on its two surfaces) stay apart, and the
// closure check below finds the gap.
//
// A boundary is closed when every edge of its elements, counted between nodes at bit-identical
// positions, belongs to exactly two elements. Elements without area (squeezed by a pole or a
// collapsed side, or lying on an axis) cover nothing and are left out of the count; and since such
// elements close up among themselves, a face whose elements cover clearly less than its own area
// is refused too. Two faces that lie on each other node on node, turned opposite ways as the solid
// takes them (the end walls of a sector of full revolution, however they are drawn), are inside
// the body and left out of the count, and out of what the ray tracer sees. An edge
// of one element only may be matched piece by piece: where a straight line is divided more
// finely on one face than on the other, the finer nodes lie on the coarser elements' sides and
// leave no gap.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Boundary.h"
#include "SizeTolerance.h"

namespace veltra {

class TBaseSolid;

// The exact bits of a position: welded nodes compare equal, all others apart (+0 and −0 alike).
using TPositionKey = std::array<std::uint64_t, 3>;
TPositionKey PositionKey(const TVector& v);

// How near two nodes of one body's mesh are one node, and how near a node lies on an element's
// side: a billionth of the body's size, and at least the rounding of its coordinates. The creation
// of a solid refuses a body whose mean thickness is not well above both, so that two faces a real
// thickness apart are never taken as one.
TFloat MeshTolerance(const TSizeMeasure& size);

// Moves the side nodes of the surface sets so that nodes within rounding distance of one another
// share the position of the first of them (in set order, then node order); the sets' derived
// data follows. Returns the number of nodes moved. Sets of other kinds are left alone.
int WeldSurfaceBoundaries(const TBoundaryArray& sets);

// The number of element edges of the surface sets that do not belong to exactly two elements.
int CountOpenEdges(const TBoundaryArray& sets);

// Why the sets cannot bound the solid, as one line naming it and the cause: faces whose
// orientation cannot be turned out of the solid, a face that runs through itself (judged on the
// faces, whatever their meshes), a surface of the solid without elements, a surface
// whose elements cover clearly less than its area or fold onto one another (too few divisions
// around), a boundary that is not closed, or one whose surfaces' meshes pass through one another.
// Empty when they can.
std::string SolidBoundaryFault(const TBaseSolid& solid, const TBoundaryArray& sets);
struct TTracedSets;
// The same, giving also the sets as the ray tracer sees them (TracedSets) where the check came to
// find them on its way (*traced is left alone where it did not): a set-up that builds the tracer
// after the check measures a large mesh once.
std::string SolidBoundaryFault(const TBaseSolid& solid, const TBoundaryArray& sets, TTracedSets* traced);

// An edge of an element between the positions numbered A < B, of surface Set.
struct TElementSide {
  int A, B, Set;
  bool operator<(const TElementSide& o) const { return A != o.A ? A < o.A : B != o.B ? B < o.B : Set < o.Set; }
};
// Sorts sides whose A lie below positions, as std::sort would: a position starts few sides, so they
// are counted into runs by A, and only each run is sorted, without the log of their number.
void SortElementSides(std::vector<TElementSide>& sides, std::size_t positions);

// The points that lie on each segment (a, b) of the points, strictly between its ends, in order
// from a to b: within tol of the segment and further than tol from either end, among the ends of
// the segments. Where one face is divided more finely than its neighbour along a straight line,
// these are the finer face's nodes on the coarser face's element sides.
std::vector<std::vector<int>> PointsInsideSegments(const std::vector<std::pair<int, int>>& segments,
                                                   const std::vector<TVector>& positions, TFloat tol);

// Per set: whether the solid takes the set's surface turned, so that the set's normals point into
// it and must be reversed for this solid.
std::vector<bool> TurnedSets(const TBaseSolid& solid, const TBoundaryArray& sets);

// Per set: whether it lies on another surface set of the sets node on node, turned the other way
// (the two walls at the ends of a sector of full revolution), and so inside the body. The closure
// count leaves such walls out. Their nodes come from two formulas and differ in the last bits, so
// a ray running in their plane would meet one and not the other; the ray tracer leaves them out
// too. The walls are judged as the solid takes them: turned[i] turns set i (as TurnedSets tells),
// so that walls the user drew alike, which the solid takes one of them turned, are found too.
std::vector<bool> InteriorSets(const TBoundaryArray& sets);
std::vector<bool> InteriorSets(const TBoundaryArray& sets, const std::vector<bool>& turned);

// Per set: which of its elements cover nothing (none for a set that is not of surfaces). An element
// covers nothing when its area, as the ray tracer sees it, is at most NoAreaShare of the area of all
// the elements of the sets: squeezed by a pole or a collapsed side, or lying on an axis with its
// corners off it by rounding alone. The closure count leaves these out, and so do the ray tracer,
// its search for T-joints and the point-inside test that asks it: one rule for all of them, and the
// measures of a solid's faces leave out faces of no area by it too.
std::vector<std::vector<bool>> NoAreaElements(const TBoundaryArray& sets);

// The sets of a solid as the ray tracer sees them: every set but the interior walls, in their
// order, each with whether the solid takes it turned and which of its elements cover nothing.
struct TTracedSets {
  TBoundaryArray Sets;
  std::vector<bool> Turned;
  std::vector<std::vector<bool>> NoArea;
};
TTracedSets TracedSets(const TBaseSolid& solid, const TBoundaryArray& sets);

}  // namespace veltra
