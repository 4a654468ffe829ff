#pragma once
// The faces of a body's mesh sorted into the cells of a grid, to tell whether a point lies on the
// body's surface as closely as the mesh can tell: within the depth by which the face may lie off
// the surface it stands for at the point nearest to it. A flat face has no such depth; a chord of a
// curved face has the sag of its arc at its middle and none at its ends, which lie on the surface.
//
// Coordinates are kept relative to the middle of the faces, so that what is near is judged by the
// size of the body and not by its distance from the origin.

#include <array>
#include <cstdint>
#include <vector>

#include "BaseTypes.h"

namespace veltra {

// A triangle of a mesh (a quad is given as its halves V1 V2 V3 and V1 V3 V4, as the ray tracer
// splits it) and how far it may lie from the surface it stands for: Sags[k] at the middle of its
// side from corner k to the next, falling to none at the corners as a bowl does across the face,
// and Depth everywhere.
struct TGridFace {
  std::array<TVector, 3> Corners{};
  std::array<TFloat, 3> Sags{};
  TFloat Depth = 0;
};

// The point of the triangle abc (its corners and edges included) nearest to p: its distance from p
// and its weights on a, b and c.
struct TTriangleFoot {
  TFloat Distance = 0;
  std::array<TFloat, 3> Weights{};
};
TTriangleFoot NearestOnTriangle(const TVector& p, const TVector& a, const TVector& b, const TVector& c);

// How far the face may lie off its surface at the point of the given weights on its corners: the
// bowl through its corners that sinks by Sags[k] at the middle of side k, and Depth.
TFloat FaceDepthAt(const TGridFace& face, const std::array<TFloat, 3>& weights);
// The most that is anywhere on the face.
TFloat FaceMaxDepth(const TGridFace& face);

class TFaceGrid {
 public:
  TFaceGrid() = default;
  // Faces with a corner that is not a number are left out.
  explicit TFaceGrid(std::vector<TGridFace> faces);

  // Whether some face lies within reach of p, and its own depth at the point nearest to p.
  bool Near(const TVector& p, TFloat reach) const;
  // Whether one face lies so near both p and q, and so within its largest depth plus reach of
  // every point between them.
  bool NearBoth(const TVector& p, const TVector& q, TFloat reach) const;
  // The largest depth anywhere on any face.
  TFloat MaxDepth() const { return fMaxDepth; }

 private:
  std::array<std::int64_t, 3> CellOf(const TVector& relative) const;
  // Whether a face near p (relative to fCentre) as Near tells passes also(face, reach).
  template <class Also>
  bool AnyFaceNear(const TVector& p, TFloat reach, Also also) const;

  std::vector<TGridFace> fFaces;  // relative to fCentre
  std::vector<std::array<TVector, 2>> fBoxes;  // of each face: its least and greatest coordinates
  std::vector<TFloat> fMost;  // of each face: its largest depth
  TVector fCentre{};
  TVector fLow{};  // the grid's corner, relative to fCentre
  TFloat fCell = 1;
  std::array<std::int64_t, 3> fCount{};
  std::vector<std::uint32_t> fFirst;  // per cell, where its faces start in fCellFaces; one more at the end
  std::vector<std::uint32_t> fCellFaces;
  TFloat fMaxDepth = 0;
};

}  // namespace veltra
