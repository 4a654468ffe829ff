#include "Boundary.PointCells.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace veltra {

namespace {

// A cell is this many tolerances wide: the tolerance either side of a point, with room for the
// rounding of its ends, spans a small share of a cell, so that the reach of most points lies in
// their own cell alone and meets two cells at most along an axis. The points asked about are the
// nodes of meshes, spaced far wider than that, so a cell still holds one or a few.
constexpr TFloat CellTolerances = 64;
// How far beyond the tolerance a point's reach is taken, in tolerances, so that rounding never
// leaves out a cell that holds a point within it.
constexpr TFloat ReachTolerances = 1.5;

std::uint64_t Mixed(std::int64_t x, std::int64_t y, std::int64_t z) {
  std::uint64_t h = std::uint64_t(x) * 0x9E3779B97F4A7C15ULL;
  h ^= std::uint64_t(y) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
  h ^= std::uint64_t(z) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ULL;
  return h ^ (h >> 29);
}

}  // namespace

TPointCells::TPointCells(const TVectorArray& points, TFloat tolerance) : fTolerance(tolerance) {
  if (!(tolerance > 0) || !std::isfinite(tolerance) || points.empty()) return;
  fPerCell = 1 / (CellTolerances * tolerance);
  if (!std::isfinite(fPerCell)) return;
  fPoints = &points;
  fCells.assign(std::bit_ceil(2 * points.size()), TCell{});
  for (const TVector& p : points) {
    TCell& cell = fCells[SlotOf(CellOf(p[0]), CellOf(p[1]), CellOf(p[2]))];
    if (cell.Count == 0) {
      cell.X = CellOf(p[0]);
      cell.Y = CellOf(p[1]);
      cell.Z = CellOf(p[2]);
    }
    ++cell.Count;
  }
  std::uint32_t first = 0;
  for (TCell& cell : fCells) {
    cell.First = first;
    first += cell.Count;
  }
  fOrder.resize(points.size());
  // Each cell's start counts on as its points are placed, and is then moved back.
  for (std::size_t i = 0; i < points.size(); ++i) {
    const TVector& p = points[i];
    fOrder[fCells[SlotOf(CellOf(p[0]), CellOf(p[1]), CellOf(p[2]))].First++] = std::uint32_t(i);
  }
  for (TCell& cell : fCells) cell.First -= cell.Count;
}

std::int64_t TPointCells::CellOf(TFloat coordinate) const {
  // Coordinates beyond what a cell number holds share the last cells, which only makes them
  // slower to tell apart.
  constexpr TFloat most = TFloat(std::int64_t(1) << 60);
  const TFloat at = std::floor(coordinate * fPerCell);
  return !(at > -most) ? -(std::int64_t(1) << 60) : at >= most ? std::int64_t(1) << 60 : std::int64_t(at);
}

std::size_t TPointCells::SlotOf(std::int64_t x, std::int64_t y, std::int64_t z) const {
  const std::size_t mask = fCells.size() - 1;
  std::size_t i = std::size_t(Mixed(x, y, z)) & mask;
  while (fCells[i].Count != 0 && !(fCells[i].X == x && fCells[i].Y == y && fCells[i].Z == z)) i = (i + 1) & mask;
  return i;
}

std::size_t TPointCells::Within(const TVector& p) const {
  if (fCells.empty()) return None;
  const auto inCell = [&](std::int64_t x, std::int64_t y, std::int64_t z) {
    const TCell& cell = fCells[SlotOf(x, y, z)];
    for (std::uint32_t i = cell.First; i < cell.First + cell.Count; ++i) {
      const TVector& q = (*fPoints)[fOrder[i]];
      if (std::abs(p[0] - q[0]) <= fTolerance && std::abs(p[1] - q[1]) <= fTolerance &&
          std::abs(p[2] - q[2]) <= fTolerance)
        return std::size_t(fOrder[i]);
    }
    return None;
  };
  // The point's own cell first: a point asked about mostly has its match there.
  const std::int64_t x0 = CellOf(p[0]), y0 = CellOf(p[1]), z0 = CellOf(p[2]);
  if (const std::size_t found = inCell(x0, y0, z0); found != None) return found;
  std::int64_t low[3], high[3];
  for (std::size_t k = 0; k < 3; ++k) {
    low[k] = CellOf(p[k] - ReachTolerances * fTolerance);
    high[k] = CellOf(p[k] + ReachTolerances * fTolerance);
  }
  for (std::int64_t x = low[0]; x <= high[0]; ++x)
    for (std::int64_t y = low[1]; y <= high[1]; ++y)
      for (std::int64_t z = low[2]; z <= high[2]; ++z)
        if (!(x == x0 && y == y0 && z == z0))
          if (const std::size_t found = inCell(x, y, z); found != None) return found;
  return None;
}

}  // namespace veltra
