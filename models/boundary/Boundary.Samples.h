#pragma once
// The points and edges of a solid's surface mesh at which another body is probed for overlap, and
// how far the mesh may lie outside the solid it stands for, place by place.
//
// A chord of a curved face lies off its arc by the arc's sag at its middle and not at all at its
// ends, and on the side the arc bends away from: inside the solid where the face bulges out of it
// (a ball, a cylinder's side), outside it where the face is hollow (a cavity, a tube's bore). Two
// meshes of bodies that touch reach into one another only by what their hollow faces stick out:
// a ball in a cavity of its own size, each meshed in its own way, by the chords of the cavity;
// two balls pressed together, or a box against a cylinder's side, not at all. A point of one mesh
// inside the other within that of its faces only touches it. The sags are taken from the angles
// between the element's sides (and diagonals) and the surface at their ends, so an element of a
// flat face, which is its own mesh, has none, and an edge along a straight line of a curved face
// (a cylinder's side along its axis) has none either.

#include <array>
#include <cstdint>
#include <vector>

#include "Boundary.FaceGrid.h"
#include "Boundary.h"
#include "LargeBuffers.h"
#include "PlanesLinesBoxes.h"

namespace veltra {

struct TSurfaceSamples {
  // The nodes, then a point inside each element with area (off its diagonals).
  TLargeVector<TVector> Points;
  // One for each point: zero at a node, the unit normal of the element at its inner point (turned
  // either way).
  TLargeVector<TVector> Normals;
  // One for each point: how far it may lie outside the solid, 0 at a node (which lies on its
  // surface), its element's at its inner point.
  TLargeVector<TFloat> Depths;
  // The edges of those elements, as indexes into Points, each once, the most each may lie
  // outside the solid anywhere along it, and the most it may lie off the surface either way.
  TLargeVector<std::array<std::int32_t, 2>> Edges;
  TLargeVector<TFloat> EdgeDepths;
  TLargeVector<TFloat> EdgeSags;
  // The elements, each with how far it may lie outside the solid place by place, for the question
  // whether a point lies on them within that.
  TFaceGrid Faces;
  // Of the points; undefined without any.
  TBoundingBox Box = UndefinedBoundingBox;
  // The largest of those depths.
  TFloat Depth = 0;
};

// The depth by which an element with the given corners may lie off the surface it stands for,
// twice the sag of the arcs that its sides and diagonals stand for: normals[k] is the surface's
// normal at corner k (not a number, or zero, where it is unknown).
TFloat ElementChordDepth(const TVectorArray& corners, const TVectorArray& normals);

// How far the chord from a to b may lie outside the solid and inside it, given the surface's
// normals at its ends pointing out of it (not a number, or zero, where unknown): the sag of its
// arc, outside where the arc bends into the solid, inside where it bulges out of it. An end
// without a normal is taken to meet the surface as the other end does; a chord without any, as if
// it bent by a right angle either way.
struct TChordSag {
  TFloat Outside = 0;
  TFloat Inside = 0;
};
TChordSag ChordSag(const TVector& a, const TVector& b, const TVector& na, const TVector& nb);

// The samples of the surface sets (sets of other kinds are left out); turned[i] tells that the
// solid takes set i turned, its normals pointing into it (missing entries: not turned).
TSurfaceSamples SurfaceSamples(const TBoundaryArray& sets, const std::vector<bool>& turned = {});

// Where the samples of the sets lie, bounded for a small share of their cost: a box that holds
// them all and a depth no smaller than theirs (a sag is at most a share of its chord, and a quad's
// warp at most its diagonal). The box is undefined where the sets tell none: no node, or one whose
// coordinates are not finite.
struct TSurfaceReach {
  TBoundingBox Box = UndefinedBoundingBox;
  TFloat Depth = 0;
};
TSurfaceReach SurfaceReach(const TBoundaryArray& sets);

}  // namespace veltra
