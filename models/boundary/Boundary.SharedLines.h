#pragma once
// Divisions for the surfaces of solids chosen per line rather than per surface.
//
// A line that two surfaces share has to be divided once, or the two meshes meet with nodes of one
// in the middle of the other's element edges. The surfaces here may be formula faces that hold no
// line objects of their own, so a shared line is recognised by where it runs: two sides of the
// parameter squares whose sample points coincide (in the same or the opposite direction) are one
// line. Opposite sides of a surface are given equal divisions, so that every surface is meshed as
// a grid whose sides keep exactly the divisions chosen for them; every group of sides joined that
// way or by a shared line gets one count from its longest member (or middle line, where a side is
// squeezed to a point) and the wanted element size.

#include <vector>

#include "BaseTypes.h"
#include "Geometry.Solids.h"

namespace veltra {

// Divisions along the first and the second surface parameter: sides 1 and 3 of the mesh
// parameters take the first, sides 2 and 4 the second.
struct TSurfaceDivisions {
  int Along1 = 0;
  int Along2 = 0;
};

// One entry per surface (nil surfaces get zeros); each count is at least 1, and step is the wanted
// length of an element side along the lines.
std::vector<TSurfaceDivisions> SharedLineDivisions(const TSurfaceArray& surfaces, TFloat step);

}  // namespace veltra
