#pragma once
// The faces of a body's mesh sorted into the cells of a grid, to tell whether a point lies on the
// body's surface as closely as the mesh can tell: within the depth by which the face may lie off
// the surface it stands for at the point nearest to it. A flat face has no such depth; a chord of a
// curved face has the sag of its arc at its middle and none at its ends, which lie on the surface.
//
// Coordinates are kept relative to the middle of the faces, so that what is near is judged by the
// size of the body and not by its distance from the origin.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "BaseTypes.h"
#include "LargeBuffers.h"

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

// The same face with its corners as indexes into corners kept apart, as a mesh keeps its nodes:
// a face of a large mesh then takes less than half the memory.
struct TIndexedGridFace {
  std::array<std::uint32_t, 3> Corners{};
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
TFloat FaceDepthAt(const TIndexedGridFace& face, const std::array<TFloat, 3>& weights, bool outward);
// The most that is anywhere on the face, either way.
TFloat FaceMaxDepth(const TGridFace& face);
TFloat FaceMaxDepth(const TIndexedGridFace& face);

// The greatest float at or below v (minus infinity below the least finite float), and the least
// float at or above it: a box kept in floats is rounded outwards.
float FloatDown(TFloat v);
float FloatUp(TFloat v);

// What queries of a face grid cost: the queries, and the faces they asked whether the point lies
// within their reach (by the box about each face or further).
struct TFaceGridWork {
  std::uint64_t Queries = 0;
  std::uint64_t Faces = 0;
};

class TFaceGrid {
 public:
  TFaceGrid() = default;
  // Faces with a corner that is not a number are left out.
  explicit TFaceGrid(std::vector<TGridFace> faces);
  // The same for faces whose corners index corners.
  // cellShare: the finest cells' size as a share of the median face's (the default suits a point's
  // questions).
  TFaceGrid(TLargeVector<TVector> corners, TLargeVector<TIndexedGridFace> faces, TFloat cellShare = 1.5);
  // A grid of count boxes alone, for the searches by box (AnyBoxMeets, AnyBoxMeetsAfter), which meet
  // them as they meet the boxes of faces without depth with those corners: box(i) gives the least
  // and greatest corner of the i-th, each coordinate finite. No point lies near any of them. A
  // search of many pairs that tests its faces itself needs no copy of their corners here.
  TFaceGrid(std::size_t count, const std::function<std::array<TVector, 2>(std::size_t)>& box, TFloat cellShare);

  // Whether some face lies within reach of p, and its own depth at the point nearest to p: for a
  // point inside the body, the depth by which a hollow face sticks out of it there; for a point
  // outside, which lies in nothing, that or the depth by which a face that bulges out of the body
  // lies inside it.
  bool Near(const TVector& p, TFloat reach) const;
  // The same, the face at hint asked first (points asked one after another along a line mostly
  // lie near one face); hint is then the face found, if any.
  static constexpr std::uint32_t NoFace = 0xFFFFFFFFu;
  bool Near(const TVector& p, TFloat reach, std::uint32_t& hint) const;
  // The same as the first, adding what the query cost to work.
  bool Near(const TVector& p, TFloat reach, TFaceGridWork& work) const;
  // Whether one face lies so near both p and q, and so within its largest depth plus reach of
  // every point between them.
  bool NearBoth(const TVector& p, const TVector& q, TFloat reach) const;
  // Whether the face at hint (as Near gives it) is such a face: a cheap first question for a
  // segment whose end p was found near that face (q is asked first).
  bool HintNearBoth(std::uint32_t hint, const TVector& p, const TVector& q, TFloat reach) const;
  // The largest depth anywhere on any face.
  TFloat MaxDepth() const { return fMaxDepth; }
  // Calls visit(i) for the faces that lie within reach of p as Near tells, i being the face's
  // place among those given (when none was left out), until visit returns true; whether it did.
  // A face may be visited more than once.
  bool AnyNear(const TVector& p, TFloat reach, const std::function<bool(std::uint32_t)>& visit) const;
  // The same for the faces whose boxes, grown by their depths, meet the box from low to high: a
  // cheaper question where the caller tests the faces itself.
  bool AnyBoxMeets(const TVector& low, const TVector& high, const std::function<bool(std::uint32_t)>& visit) const;
  // The same for the faces after the face at after only: a search for pairs that asks each pair
  // once, from its first, passes the others over without a look at their boxes.
  template <class Visit>
  bool AnyBoxMeetsAfter(const TVector& low, const TVector& high, std::uint32_t after, Visit visit) const;

 private:
  // The faces are sorted by size into levels of cells, each level's cells twice the size of the
  // level below, from about the size of a typical face up to the size of the whole body: a face
  // lies in the level whose cells are as large as its box grown by its depth, and so in eight
  // cells at most. A fine mesh beside a coarse one (a cavity meshed finely in a coarse shell)
  // keeps cells of its own size, and only cells that hold a face are kept, in a hash table.
  struct TLevel {
    TFloat PerCell = 0;  // 1 / the size of its cells
    std::array<std::int64_t, 3> Count{};
    TLargeVector<std::uint32_t> Faces;  // those of this level, for a reach larger than its cells
    // The least and greatest cell that holds a face of this level, along each axis: a level of a few
    // faces in one corner of the body (the small faces at a pole) is passed over by the questions
    // about the rest.
    std::array<std::int64_t, 3> Lowest{}, Highest{};
  };
  struct TSlot {
    std::uint64_t Key = EmptyKey;
    std::uint32_t First = 0;  // where its faces start in fCellFaces
    std::uint32_t Count = 0;
  };
  static constexpr std::uint64_t EmptyKey = ~std::uint64_t(0);
  // Bits of a cell's coordinate in its key; the finest level has fewer cells than that across.
  static constexpr int CellBits = 19;

  std::array<std::int64_t, 3> CellOf(const TLevel& level, const TVector& relative) const {
    std::array<std::int64_t, 3> cell{};
    for (std::size_t k = 0; k < 3; ++k) {
      // Rounded down by the conversion, which cuts off towards zero: what is not above zero is the
      // first cell, and what is at or past the last cell's start the last, as its floor would be.
      const TFloat at = (relative[k] - fLow[k]) * level.PerCell;
      cell[k] = !(at > 0) ? 0 : at >= TFloat(level.Count[k] - 1) ? level.Count[k] - 1 : std::int64_t(at);
    }
    return cell;
  }
  static std::uint64_t KeyOf(std::size_t level, std::int64_t x, std::int64_t y, std::int64_t z) {
    return std::uint64_t(level) << (3 * CellBits) | std::uint64_t(x) << (2 * CellBits) |
           std::uint64_t(y) << CellBits | std::uint64_t(z);
  }
  // The slot holding key, or the empty one where it would go.
  std::size_t SlotOf(std::uint64_t key) const;
  // A box as floats, rounded outwards: half the memory of doubles, and never smaller.
  using TReach = std::array<std::array<float, 3>, 2>;
  // visit(key) for every cell of the level that the box (relative to fCentre) meets.
  template <class Visit>
  void EachCell(std::size_t level, const TVector& low, const TVector& high, Visit visit) const;
  // Whether a face near p (relative to fCentre) as Near tells passes also(its index, reach).
  template <class Also>
  bool AnyFaceNear(const TVector& p, TFloat reach, Also also, std::uint32_t* found = nullptr,
                   TFaceGridWork* work = nullptr) const;
  // Whether a face of a cell that the box (relative to fCentre) meets passes test(its index), of
  // the faces after the face at after (all of them for NoFace).
  template <class Test>
  bool AnyInCellsOf(const std::array<TVector, 2>& box, Test test, std::uint32_t after = NoFace) const;
  // Whether p (relative to fCentre) lies within reach of the face's box, and whether the face
  // lies within its depth plus reach of p.
  bool InReach(std::uint32_t face, const TVector& p, TFloat reach) const;
  bool FaceNear(std::uint32_t face, const TVector& p, TFloat reach) const;
  // Sorts the faces into levels and cells by their reaches; sizes: the size of each reach.
  void PlaceInCells(TLargeVector<float> sizes, TFloat cellShare);
  // The reach of a face whose corners (relative to fCentre) lie within lo and hi, by most besides.
  static TReach ReachOf(const TVector& lo, const TVector& hi, TFloat most);

  TLargeVector<TVector> fCorners;  // relative to fCentre
  TLargeVector<TIndexedGridFace> fFaces;
  // Of each face: its least and greatest coordinates, each moved out by the face's largest depth
  // (and a rounding more), so that no point beyond them lies within its depth of the face.
  TLargeVector<TReach> fReaches;
  TVector fCentre{};
  // The least and greatest of those, relative to fCentre.
  TVector fLow{}, fHigh{};
  std::vector<TLevel> fLevels;
  TLargeVector<TSlot> fSlots;  // a power of two of them, at most half of them used
  TLargeVector<std::uint32_t> fCellFaces;
  TFloat fMaxDepth = 0;
};

// Defined here, so that the questions of a search of many pairs are compiled into it.
template <class Test>
bool TFaceGrid::AnyInCellsOf(const std::array<TVector, 2>& box, Test test, std::uint32_t after) const {
  // A level and a cell list their faces in the order given: those up to after come first.
  const auto firstAfter = [after](const std::uint32_t* begin, const std::uint32_t* end) {
    return after == NoFace ? begin : std::upper_bound(begin, end, after);
  };
  for (std::size_t l = 0; l < fLevels.size(); ++l) {
    const TLevel& level = fLevels[l];
    if (level.Faces.empty()) continue;
    const auto lo = CellOf(level, box[0]), hi = CellOf(level, box[1]);
    // A box far larger than the level's cells meets more cells than the level has faces.
    const TFloat cells = TFloat(hi[0] - lo[0] + 1) * TFloat(hi[1] - lo[1] + 1) * TFloat(hi[2] - lo[2] + 1);
    if (cells > TFloat(level.Faces.size())) {
      const std::uint32_t* end = level.Faces.data() + level.Faces.size();
      for (const std::uint32_t* face = firstAfter(level.Faces.data(), end); face != end; ++face)
        if (test(*face)) return true;
      continue;
    }
    // Cells beyond those that hold the level's faces hold none of them: not looked up.
    const auto from = [&](std::size_t k) { return std::max(lo[k], level.Lowest[k]); };
    const auto to = [&](std::size_t k) { return std::min(hi[k], level.Highest[k]); };
    for (std::int64_t z = from(2); z <= to(2); ++z)
      for (std::int64_t y = from(1); y <= to(1); ++y)
        for (std::int64_t x = from(0); x <= to(0); ++x) {
          const TSlot& slot = fSlots[SlotOf(KeyOf(l, x, y, z))];
          const std::uint32_t* face = fCellFaces.data() + slot.First;
          const std::uint32_t* end = face + slot.Count;
          // A cell mostly holds a few faces, passed one by one; where many faces meet (the fan of
          // slivers about a ball's pole) the later ones are found by halves.
          if (after != NoFace) {
            if (end - face > 32)
              face = std::upper_bound(face, end, after);
            else
              while (face != end && *face <= after) ++face;
          }
          for (; face != end; ++face)
            if (test(*face)) return true;
        }
  }
  return false;
}

template <class Visit>
bool TFaceGrid::AnyBoxMeetsAfter(const TVector& low, const TVector& high, std::uint32_t after, Visit visit) const {
  const auto finite = [](const TVector& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
  };
  if (fReaches.empty() || !finite(low) || !finite(high)) return false;
  const TVector lo{low[0] - fCentre[0], low[1] - fCentre[1], low[2] - fCentre[2]};
  const TVector hi{high[0] - fCentre[0], high[1] - fCentre[1], high[2] - fCentre[2]};
  // A little larger, so that the rounding of the move never leaves out a face whose box it meets.
  const TFloat around = 1e-12 * std::max({std::abs(lo[0]), std::abs(lo[1]), std::abs(lo[2]), std::abs(hi[0]),
                                          std::abs(hi[1]), std::abs(hi[2])});
  for (std::size_t k = 0; k < 3; ++k)
    if (hi[k] + around < fLow[k] || lo[k] - around > fHigh[k]) return false;
  const std::array<TVector, 2> box{TVector{lo[0] - around, lo[1] - around, lo[2] - around},
                                   TVector{hi[0] + around, hi[1] + around, hi[2] + around}};
  return AnyInCellsOf(box, [&](std::uint32_t face) {
    const auto& [min, max] = fReaches[face];
    for (std::size_t k = 0; k < 3; ++k)
      if (box[1][k] < min[k] || box[0][k] > max[k]) return false;
    return visit(face);
  }, after);
}

}  // namespace veltra
