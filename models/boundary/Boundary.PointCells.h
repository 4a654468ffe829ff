#pragma once
// The points of a mesh in cells many times the tolerance wide, for the question whether some
// point lies within the tolerance of another, coordinate by coordinate. Such points are nodes
// meant to be one (the nodes of two walls drawn alike), so a cell holds one or a few of them, and
// a point is asked about in the two cells along each axis that the tolerance about it reaches.
// The cells are kept in one flat table, not a node per cell.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "LargeBuffers.h"
#include "VectorMath.h"

namespace veltra {

class TPointCells {
 public:
  // The points must stay as they are while the cells are asked; a tolerance that is not above
  // zero, or not finite, finds nothing.
  TPointCells(const TVectorArray& points, TFloat tolerance);
  // Whether some point lies within the tolerance of p along every axis.
  bool AnyWithin(const TVector& p) const { return Within(p) != None; }
  // The index of such a point (the first found), None when there is none.
  static constexpr std::size_t None = ~std::size_t(0);
  std::size_t Within(const TVector& p) const;

 private:
  struct TCell {
    std::int64_t X = 0, Y = 0, Z = 0;
    std::uint32_t First = 0;  // where its points start in fOrder
    std::uint32_t Count = 0;  // 0: an empty slot
  };
  std::int64_t CellOf(TFloat coordinate) const;
  std::size_t SlotOf(std::int64_t x, std::int64_t y, std::int64_t z) const;

  const TVectorArray* fPoints = nullptr;
  TFloat fTolerance = 0;
  TFloat fPerCell = 0;  // 1 / the width of a cell
  TLargeVector<TCell> fCells;
  TLargeVector<std::uint32_t> fOrder;  // the points' indexes, cell by cell
};

}  // namespace veltra
