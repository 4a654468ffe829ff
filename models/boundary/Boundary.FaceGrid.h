#pragma once
// The faces of a body's mesh sorted into the cells of a grid, to tell whether a point lies on the
// body's surface as closely as the mesh can tell: within the depth by which the face may lie off
// the surface it stands for at the point nearest to it. A flat face has no such depth; a chord of a
// curved face has the sag of its arc at its middle and none at its ends, which lie on the surface.
//
// Coordinates are kept relative to the middle of the faces, so that what is near is judged by the
// size of the body and not by its distance from the origin.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "BaseTypes.h"

namespace veltra {

// A triangle of a mesh (a quad is given as its halves V1 V2 V3 and V1 V3 V4, as the ray tracer
// splits it) and how far it may lie from the surface it stands for: Outside[k] out of its body
// and Inside[k] into it at the middle of its side from corner k to the next, falling to none at
// the corners as a bowl does across the face, and Depth either way everywhere. When Sided, its
// corners run so that (C1 - C0) × (C2 - C0) points out of the body; otherwise its sides are not
// told apart. Kept small: a pair of large bodies has a million of them.
struct TGridFace {
  std::array<TVector, 3> Corners{};
  std::array<float, 3> Outside{};
  std::array<float, 3> Inside{};
  float Depth = 0;
  bool Sided = false;
};

// The point of the triangle abc (its corners and edges included) nearest to p: its distance from
// p, its weights on a, b and c, and whether p lies on the side of the triangle's plane that
// (b - a) × (c - a) points to.
struct TTriangleFoot {
  TFloat Distance = 0;
  std::array<TFloat, 3> Weights{};
  bool Above = false;
};
TTriangleFoot NearestOnTriangle(const TVector& p, const TVector& a, const TVector& b, const TVector& c);

// How far the surface may lie from the face at the point of the given weights on its corners, on
// the side of the face out of its body (where the face lies inside the body, by its Inside sags)
// or into it: the bowl through its corners that sinks by those sags at the middles of its sides,
// and Depth.
TFloat FaceDepthAt(const TGridFace& face, const std::array<TFloat, 3>& weights, bool outward);
// The most that is anywhere on the face, either way.
TFloat FaceMaxDepth(const TGridFace& face);

class TFaceGrid {
 public:
  TFaceGrid() = default;
  // Faces with a corner that is not a number are left out.
  explicit TFaceGrid(std::vector<TGridFace> faces);

  // Whether some face lies within reach of p, and its own depth at the point nearest to p: for a
  // point inside the body, the depth by which a hollow face sticks out of it there; for a point
  // outside, which lies in nothing, that or the depth by which a face that bulges out of the body
  // lies inside it.
  bool Near(const TVector& p, TFloat reach) const;
  // The same, the face at hint asked first (points asked one after another along a line mostly
  // lie near one face); hint is then the face found, if any.
  static constexpr std::uint32_t NoFace = 0xFFFFFFFFu;
  bool Near(const TVector& p, TFloat reach, std::uint32_t& hint) const;
  // Whether one face lies so near both p and q, and so within its largest depth plus reach of
  // every point between them.
  bool NearBoth(const TVector& p, const TVector& q, TFloat reach) const;
  // The largest depth anywhere on any face.
  TFloat MaxDepth() const { return fMaxDepth; }

 private:
  std::array<std::int64_t, 3> CellOf(const TVector& relative) const {
    std::array<std::int64_t, 3> cell{};
    for (std::size_t k = 0; k < 3; ++k) {
      const TFloat at = std::floor((relative[k] - fLow[k]) * fPerCell);
      cell[k] = at <= 0 ? 0 : at >= TFloat(fCount[k] - 1) ? fCount[k] - 1 : std::int64_t(at);
    }
    return cell;
  }
  // Whether a face near p (relative to fCentre) as Near tells passes also(face, reach).
  template <class Also>
  bool AnyFaceNear(const TVector& p, TFloat reach, Also also, std::uint32_t* found = nullptr) const;
  // Whether the face lies within its depth plus reach of p (relative to fCentre).
  bool FaceNear(std::uint32_t face, const TVector& p, TFloat reach) const;

  std::vector<TGridFace> fFaces;  // relative to fCentre
  // Of each face: its least and greatest coordinates, each moved out by the face's largest depth
  // (and a rounding more), so that no point beyond them lies within its depth of the face.
  std::vector<std::array<TVector, 2>> fReaches;
  TVector fCentre{};
  TVector fLow{};  // the grid's corner, relative to fCentre
  TFloat fCell = 1;
  TFloat fPerCell = 1;  // 1 / fCell
  std::array<std::int64_t, 3> fCount{};
  std::vector<std::uint32_t> fFirst;  // per cell, where its faces start in fCellFaces; one more at the end
  std::vector<std::uint32_t> fCellFaces;
  TFloat fMaxDepth = 0;
};

}  // namespace veltra
