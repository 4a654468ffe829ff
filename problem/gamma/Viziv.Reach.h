#pragma once
// Where a solve's scene may lie for the transport engine: how far apart its bodies may be, and the
// shortest step past a face that the coordinates of its place resolve.

#include <array>
#include <cstddef>
#include <vector>

#include "BaseTypes.h"
#include "PlanesLinesBoxes.h"
#include "Reflection.h"
#include "photrak.h"

namespace veltra {

// How far along its way a photon outside every body looks for the next one (cm). A body the ray
// meets this far away or farther is never entered: every body must lie nearer than this to every
// other body, to itself across, and to every point a photon is emitted from.
inline constexpr TFloat EngineSearchReach = PHOTRAK_SEARCH_REACH;

// A flat face a body is traced by, as its three corners.
using TTracedTriangle = std::array<TVector, 3>;

// The shortest space step: positions within the engine's reach of the origin are doubles whose
// last place there is 1.8E-12, and a photon moved by less than some tens of those may stay on the
// face it should have passed, and cross it again and again until its history is given up.
inline constexpr TFloat MinSpaceStep = 1e-10;

// The largest share of the thinnest body's mean thickness a space step may be: each crossing of a
// face moves a photon on by the step, so a larger one skips a thin body's material, or the whole
// body, and the run counts nothing without a word.
inline constexpr TFloat SpaceStepThicknessShare = 1e-2;

// The longest space step any scene the engine runs can take: a body's mean thickness (2 V / A) is
// less than the way across it, which must lie within the engine's reach.
inline constexpr TFloat MaxSpaceStep = SpaceStepThicknessShare * EngineSearchReach;

// The eight corners of a box; none when it is undefined.
std::vector<TVector> BoxCorners(const TBoundingBox& box);

// The corners of flat triangles, each told once: every triangle lies in their convex hull.
std::vector<TVector> TriangleCorners(const std::vector<TTracedTriangle>& triangles);

// Points held in a tree of boxes, each box halving its points across its longest side: what the
// boxes settle is never asked of the points in them, so far pairs and the sides of planes cost
// about as many points as lie near the answer, not as many as there are.
class TCornerTree {
 public:
  TCornerTree() = default;
  explicit TCornerTree(std::vector<TVector> points);
  bool Empty() const { return fPoints.empty(); }
  const std::vector<TVector>& Points() const { return fPoints; }
  // The box of all the points (the zero box when there are none).
  TBoundingBox Box() const;
  // Whether some point p lies beyond level along direction: direction · p > level.
  bool AnyBeyond(const TVector& direction, TFloat level) const;
  // How far apart two points, one of each tree, lie at most, as far as floor asks: when no two lie
  // floor apart, a distance below floor that none exceed; else the distance of two that lie at
  // least floor apart, the farthest two when exact is asked. -1 when either is empty. A round body
  // holds many pairs that all but tie, which only the points can part: the farthest of them costs
  // many more points than two beyond floor.
  friend TFloat FarthestApart(const TCornerTree& a, const TCornerTree& b, TFloat floor, bool exact);
  friend bool BoundsConvexBody(const std::vector<TTracedTriangle>& triangles, const TCornerTree& corners);

 private:
  struct TNode {
    TVector Lo, Hi;
    TVector Middle, Half;  // the same box, as its middle and half its sides
    std::size_t Begin = 0, End = 0;  // the points in it
    std::size_t Left = 0, Right = 0;  // the halves; none (0) in a leaf
  };
  // A node's points in a box along axes of their own: between lo and hi along each axis, measured
  // from origin.
  struct TTurnedBox {
    TVector Origin;
    std::array<TVector, 3> Axes;
    TVector Lo, Hi;
    TFloat Reach = 0;  // how far the box's farthest corner lies from origin
  };
  static std::vector<TTurnedBox> TurnedBoxes(const TCornerTree& tree);
  // The squared distance of the farthest point of the box from p, a little over.
  static TFloat FarthestSquared(const TVector& p, const TTurnedBox& box);
  std::size_t Build(std::size_t begin, std::size_t end);
  std::vector<TVector> fPoints;
  std::vector<TNode> fNodes;
};

// How far apart the farthest two points of the boxes lie.
TFloat FarthestApart(const TBoundingBox& a, const TBoundingBox& b);

// Whether the triangles bound a convex body: every corner lies on one side of each triangle's
// plane, to the rounding of coordinates of the corners' size. A body told by no triangle is not.
bool BoundsConvexBody(const std::vector<TTracedTriangle>& triangles, const TCornerTree& corners);

// Whether p lies in the convex body the triangles bound (BoundsConvexBody), faces included.
bool ConvexBodyHolds(const std::vector<TTracedTriangle>& triangles, const TCornerTree& corners, const TVector& p);

// The largest absolute coordinate of a point of the box; NaN when it is undefined.
TFloat FarthestCoordinate(const TBoundingBox& box);

// The shortest space step positions up to coordinate from the origin resolve: MinSpaceStep within
// the engine's reach of it, growing in proportion farther out.
TFloat SmallestSpaceStepAt(TFloat coordinate);

// The space steps a problem may hold (MinSpaceStep to MaxSpaceStep): the problem's setter, its
// reader, the Problem Options dialog and the solve's set-up judge a step by it.
const TPropertyRange& SpaceStepRange();

}  // namespace veltra
