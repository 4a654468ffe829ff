#pragma once
// Whether two bodies of a solve overlap. The engine takes a photon to be in the first body whose
// inside answers, so of two bodies that reach into one another only one would count, and which
// one would depend on the order they were made in. Bodies may touch along a face: a sample of one
// body counts as inside the other only when it lies deeper in it than the two meshes may lie from
// their surfaces (see Boundary.Samples.h).

#include "Boundary.Samples.h"
#include "Viziv.Objects.h"

namespace veltra {

// True when a node or element centroid of either body, or a point just inside it beside one of
// its elements, lies deep inside the other, or an edge of either passes deep through the other.
bool BodiesOverlap(const TSurfaceSamples& a, const TGammaBoundary& bodyA, const TSurfaceSamples& b,
                   const TGammaBoundary& bodyB);

}  // namespace veltra
