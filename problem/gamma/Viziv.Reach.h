#pragma once
// Where a solve's scene may lie for the transport engine: how far apart its bodies may be, and the
// shortest step past a face that the coordinates of its place resolve.

#include "BaseTypes.h"
#include "PlanesLinesBoxes.h"
#include "Reflection.h"
#include "photrak.h"

namespace veltra {

// How far along its way a photon outside every body looks for the next one (cm). A body the ray
// meets this far away or farther is never entered: every body must lie nearer than this to every
// other body, to itself across, and to every point a photon is emitted from.
inline constexpr TFloat EngineSearchReach = PHOTRAK_SEARCH_REACH;

// The shortest space step: positions within the engine's reach of the origin are doubles whose
// last place there is 1.8E-12, and a photon moved by less than some tens of those may stay on the
// face it should have passed, and cross it again and again until its history is given up.
inline constexpr TFloat MinSpaceStep = 1e-10;

// How far apart the farthest two points, one in each box, may lie; NaN when either is undefined.
TFloat FarthestApart(const TBoundingBox& a, const TBoundingBox& b);

// The largest absolute coordinate of a point of the box; NaN when it is undefined.
TFloat FarthestCoordinate(const TBoundingBox& box);

// The shortest space step positions up to coordinate from the origin resolve: MinSpaceStep within
// the engine's reach of it, growing in proportion farther out.
TFloat SmallestSpaceStepAt(TFloat coordinate);

// The space steps a problem may hold (at least MinSpaceStep, finite): the problem's setter, its
// reader, the Problem Options dialog and the solve's set-up judge a step by it.
const TPropertyRange& SpaceStepRange();

}  // namespace veltra
