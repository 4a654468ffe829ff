#pragma once
// The points and edges of a solid's surface mesh at which another body is probed for overlap, and
// how far the mesh may lie from the surfaces it stands for, element by element.
//
// Two meshes of one curved surface (a ball in a cavity of its own size, each meshed in its own
// way) cut into each other by up to the depth of their chords: a point of one that lies inside
// the other within that depth of its faces only touches it. The depth of an element is taken
// from the angles between its sides (and diagonals) and the surface at their ends, so an element
// of a flat face, which is its own mesh, has none, and a chord of a curved face has its own.

#include <array>
#include <cstdint>
#include <vector>

#include "Boundary.FaceGrid.h"
#include "Boundary.h"
#include "PlanesLinesBoxes.h"

namespace veltra {

struct TSurfaceSamples {
  // The nodes, then a point inside each element with area (off its diagonals).
  TVectorArray Points;
  // One for each point: zero at a node, the unit normal of the element at its inner point (turned
  // either way).
  TVectorArray Normals;
  // One for each point: how far it may lie off the surface, 0 at a node (which lies on it), its
  // element's depth at its inner point.
  std::vector<TFloat> Depths;
  // The edges of those elements, as indexes into Points, each once, and the largest depth of the
  // elements along each.
  std::vector<std::array<std::int32_t, 2>> Edges;
  std::vector<TFloat> EdgeDepths;
  // The elements, for the question whether a point lies on them within their depth.
  TFaceGrid Faces;
  // Of the points; undefined without any.
  TBoundingBox Box = UndefinedBoundingBox;
  // The largest depth of any element.
  TFloat Depth = 0;
};

// The depth by which an element with the given corners may lie off the surface it stands for,
// twice the sag of the arcs that its sides and diagonals stand for: normals[k] is the surface's
// normal at corner k (not a number, or zero, where it is unknown).
TFloat ElementChordDepth(const TVectorArray& corners, const TVectorArray& normals);

// The samples of the surface sets (sets of other kinds are left out).
TSurfaceSamples SurfaceSamples(const TBoundaryArray& sets);

}  // namespace veltra
