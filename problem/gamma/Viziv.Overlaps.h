#pragma once
// Whether two bodies of a solve overlap. The engine takes a photon to be in the first body whose
// inside answers, so of two bodies that reach into one another only one would count, and which
// one would depend on the order they were made in. Bodies may touch: a sample of one body that
// lies inside the other counts only when no face of the other lies within the depth by which the
// two meshes may stick out of their solids there (see Boundary.Samples.h). A flat face allows
// none, nor does a face that bulges out of its solid, whose chords lie inside it; a hollow face
// allows the sag of its chords where the sample meets it, and nothing depends on the distance
// from the origin.

#include "Boundary.Samples.h"
#include "Viziv.Objects.h"

namespace veltra {

// True when a node or a point inside an element of either body, or a point just inside it beside
// one of its elements, or a point of an edge of either, lies inside the other off its faces.
bool BodiesOverlap(const TSurfaceSamples& a, const TGammaBoundary& bodyA, const TSurfaceSamples& b,
                   const TGammaBoundary& bodyB);

// True when bodies whose samples lie within reaches a and b lie too far apart for BodiesOverlap
// to find them overlapping, whatever their samples: they need not be taken.
bool ReachesLieApart(const TSurfaceReach& a, const TSurfaceReach& b);

}  // namespace veltra
