#pragma once
// The faces of a body's mesh sorted into the cells of a grid, to tell whether a point lies on the
// body's surface as closely as the mesh can tell: within the depth by which the face near it may
// lie off the surface it stands for. A flat face has no such depth, a chord of a curved face the
// depth of its chord, so a point near a flat face must lie on it.
//
// Coordinates are kept relative to the middle of the faces, so that what is near is judged by the
// size of the body and not by its distance from the origin.

#include <array>
#include <cstdint>
#include <vector>

#include "BaseTypes.h"

namespace veltra {

// A triangle of a mesh (a quad is given as its halves V1 V2 V3 and V1 V3 V4, as the ray tracer
// splits it) and how far it may lie from the surface it stands for.
struct TGridFace {
  std::array<TVector, 3> Corners{};
  TFloat Depth = 0;
};

// The distance of p from the triangle abc (its corners and edges included).
TFloat PointTriangleDistance(const TVector& p, const TVector& a, const TVector& b, const TVector& c);

class TFaceGrid {
 public:
  TFaceGrid() = default;
  // Faces with a corner that is not a number are left out.
  explicit TFaceGrid(std::vector<TGridFace> faces);

  // Whether some face lies within its own depth plus reach of p.
  bool Near(const TVector& p, TFloat reach) const;
  // Whether one face lies within its own depth plus reach of both p and q, and so of every point
  // between them.
  bool NearBoth(const TVector& p, const TVector& q, TFloat reach) const;
  // The largest depth of any face.
  TFloat MaxDepth() const { return fMaxDepth; }

 private:
  std::array<std::int64_t, 3> CellOf(const TVector& relative) const;
  // Whether a face within its own depth plus reach of p (relative to fCentre) passes also(face, allowed).
  template <class Also>
  bool AnyFaceNear(const TVector& p, TFloat reach, Also also) const;

  std::vector<TGridFace> fFaces;  // relative to fCentre
  std::vector<std::array<TVector, 2>> fBoxes;  // of each face: its least and greatest coordinates
  TVector fCentre{};
  TVector fLow{};  // the grid's corner, relative to fCentre
  TFloat fCell = 1;
  std::array<std::int64_t, 3> fCount{};
  std::vector<std::uint32_t> fFirst;  // per cell, where its faces start in fCellFaces; one more at the end
  std::vector<std::uint32_t> fCellFaces;
  TFloat fMaxDepth = 0;
};

}  // namespace veltra
