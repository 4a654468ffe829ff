#pragma once
// A bounding-volume hierarchy over the faces of triangle and quad sets, for the nearest hit of a
// ray among many faces.
//
// It must answer exactly what the pass over every triangle set and then every quad set, each in
// index order, answers: the nearest crossing of TNearestCrossing (the hit with the smallest
// |distance|, among equally near hits the first in that order, signed by the net of the hits at
// its point, past the points the ray only touches), with its point and sign. So each face keeps
// its ordinal in that order, faces are tested by their own test (AddFaceHits), and boxes only
// ever skip a face that cannot be nearer: the boxes are padded and a subtree is left only when it
// starts clearly beyond the best hit so far. The sweep past a touch walks every box the ray meets
// beyond the touch, leaving out only those that end clearly before it. A ray aimed at a node that a
// crowd of faces shares meets every box around it; once a crowd of hits lies at the nearest point,
// the walk gives way to one pass over all faces, which answers alike.

#include <array>
#include <cstdint>
#include <vector>

#include "Mathematics.RayTracing.h"

namespace veltra {

// The tree is built with two children per node and then stored with up to four, which halves
// the chain of dependent reads on the way down. Boxes are in single precision, relative to the
// index's centre, rounded outwards and padded by far more than the rounding of a slab test in
// single precision, by axis and then child, so that a node fills two cache lines and its four
// children are met by one ray in a few vector instructions.
struct alignas(64) TFaceIndexNode {
  // A leaf's Count holds its number of faces and, in this bit, whether one of them is a quad.
  static constexpr std::uint32_t QuadLeaf = 0x100;

  std::array<std::array<float, 4>, 3> Min, Max;  // an unused child has an empty box
  std::array<std::uint32_t, 4> First{};           // leaf: first face; inner child: its node
  std::array<std::uint32_t, 4> Count{};           // leaf: faces (and QuadLeaf); 0 for an inner child
};

// The corners of a leaf's faces (at most four, one per lane) in single precision relative to the
// index's centre, by corner, axis and lane, for a quick test that tells most faces the ray
// clearly misses before their exact test. The corners are V1, V3, then V2 and V2 for a
// triangle, V4 and V2 for a quad, so that (0, 1, 2) and (0, 1, 3) are the two halves that the
// exact test splits a quad into, and twice the triangle itself.
struct alignas(64) TFaceIndexCorners {
  std::array<std::array<std::array<float, 4>, 3>, 4> V;
};


// What queries of a face index cost: the wide nodes whose children's boxes they tested and the
// faces they gave their own test, over every sweep.
struct TFaceIndexWork {
  std::uint64_t Nodes = 0;
  std::uint64_t Faces = 0;
};

class TFaceIndex {
 public:
  // What the queries need of the faces is stored in tree order, so that a leaf is read in one sweep.
  // The index refers to the faces and their sets, which must neither change nor move until the
  // next Build or Clear; so it is not copied.
  TFaceIndex() = default;
  TFaceIndex(const TFaceIndex&) = delete;
  TFaceIndex& operator=(const TFaceIndex&) = delete;
  void Build(const TTriangleMatrix& triangles, const TQuadMatrix& quads);
  void Clear();
  int FaceCount() const { return fFaceCount; }
  // False, with point and distance unchanged, when no face is hit.
  bool Nearest(const TRay& r, TVector& point, TFloat& distance) const;
  bool Nearest(const TRayFrame& frame, TVector& point, TFloat& distance) const;
  // The same, adding what the query cost to work.
  bool Nearest(const TRayFrame& frame, TVector& point, TFloat& distance, TFaceIndexWork* work) const;

 private:
  // A face of the sets the index was built over, which must stay as they are while it is used:
  // the quick test leaves about one face a query to its exact test, which reads the face itself.
  struct TFaceRef {
    const void* Face = nullptr;  // a TTriangle, or a TQuad where Quad
    std::uint32_t Ordinal = 0;   // the place in the pass over all faces
    bool Quad = false;
  };
  std::vector<TFaceIndexNode> fNodes;  // the root first
  // Each leaf's faces from a multiple of four on, so that fBlocks[first / 4] holds their corners.
  std::vector<TFaceRef> fFaces;
  std::vector<TFaceIndexCorners> fBlocks;
  // The sets the index was built over, for the pass over every face in their own order.
  const TTriangleMatrix* fTriangleSets = nullptr;
  const TQuadMatrix* fQuadSets = nullptr;
  int fFaceCount = 0;
  TFloat fScale = 1;  // the size of the coordinates, for the safety margins
  TVector fCentre = ZeroVector;  // the middle of the faces' box: boxes are stored relative to it
  TFloat fBoxScale = 0;          // the largest distance of a corner from fCentre along an axis
  bool fSingleRays = false;      // whether single-precision slab tests are safe for the boxes
  bool fQuickFaceTests = false;  // whether single-precision face tests are safe for the corners
};

}  // namespace veltra
