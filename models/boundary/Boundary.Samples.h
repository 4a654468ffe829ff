#pragma once
// The points and edges of a solid's surface mesh at which another body is probed for overlap, and
// how far the mesh may lie from the surfaces it stands for.
//
// Two meshes of one curved surface (a ball in a cavity of its own size, each meshed in its own
// way) cut into each other by up to the depth of their chords: a point of one that lies inside
// the other by less than that only touches it. The depth is taken from the angle between each
// element and the surface normals at its corners, so a flat face, which is its own mesh, has none.

#include <array>
#include <cstdint>
#include <vector>

#include "Boundary.h"
#include "PlanesLinesBoxes.h"

namespace veltra {

struct TSurfaceSamples {
  // The nodes, then the centroids of the elements with area.
  TVectorArray Points;
  // One for each point: zero at a node, the unit normal of the element at its centroid (turned
  // either way).
  TVectorArray Normals;
  // The edges of those elements, as indexes into Points, each once.
  std::vector<std::array<std::int32_t, 2>> Edges;
  // Of the points; undefined without any.
  TBoundingBox Box = UndefinedBoundingBox;
  // How far the elements may lie from the surfaces they stand for.
  TFloat Depth = 0;
};

// The samples of the surface sets (sets of other kinds are left out).
TSurfaceSamples SurfaceSamples(const TBoundaryArray& sets);

}  // namespace veltra
