#include "Boundary.FaceGrid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace veltra {

namespace {

// Cells per face at most, so that a grid over a few faces with long thin ones stays small.
constexpr std::size_t CellsPerFace = 8;

// The vector arithmetic of the distance questions, written out: they are asked a million times
// for a pair of large bodies.
inline TVector Minus(const TVector& a, const TVector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline TFloat Dot(const TVector& a, const TVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline TVector Cross(const TVector& a, const TVector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The point of the segment ab nearest to p: its distance and its share of the way from a to b.
std::pair<TFloat, TFloat> NearestOnSegment(const TVector& p, const TVector& a, const TVector& b) {
  const TVector ab = Minus(b, a), ap = Minus(p, a);
  const TFloat length2 = Dot(ab, ab);
  const TFloat t = length2 > 0 ? std::clamp(Dot(ap, ab) / length2, TFloat(0), TFloat(1)) : 0;
  const TVector off{ap[0] - t * ab[0], ap[1] - t * ab[1], ap[2] - t * ab[2]};
  return {std::sqrt(Dot(off, off)), t};
}

bool Finite(const TVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The smallest and largest coordinates of a face's corners.
std::pair<TVector, TVector> FaceBox(const TGridFace& f) {
  TVector lo = f.Corners[0], hi = lo;
  for (const TVector& v : f.Corners)
    for (std::size_t k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], v[k]);
      hi[k] = std::max(hi[k], v[k]);
    }
  return {lo, hi};
}

}  // namespace

TTriangleFoot NearestOnTriangle(const TVector& p, const TVector& a, const TVector& b, const TVector& c) {
  const TVector n = Cross(Minus(b, a), Minus(c, a));
  const TFloat n2 = Dot(n, n), height = Dot(Minus(p, a), n);
  // p's foot on the plane lies inside when it is on the inner side of each edge; how far inside
  // gives its weight on the opposite corner.
  const auto inner = [&](const TVector& u, const TVector& v) { return Dot(Cross(Minus(v, u), Minus(p, u)), n); };
  // Which sides the nearest point may lie on: all three of a triangle without area.
  bool sideAB = true, sideBC = true, sideCA = true;
  if (n2 > 0) {
    const TFloat wa = inner(b, c), wb = inner(c, a), wc = inner(a, b);
    if (wa >= 0 && wb >= 0 && wc >= 0) return {std::abs(height) / std::sqrt(n2), {wa / n2, wb / n2, wc / n2}, height > 0};
    // Off the triangle, the nearest point lies on a side whose line the foot lies beyond: at a
    // corner the way to p points out of one of its two sides at least.
    sideAB = !(wc >= 0);
    sideBC = !(wa >= 0);
    sideCA = !(wb >= 0);
  }
  TTriangleFoot nearest{std::numeric_limits<TFloat>::infinity(), {}, height > 0};
  if (sideAB) {
    const auto [d, t] = NearestOnSegment(p, a, b);
    nearest = {d, {1 - t, t, 0}, height > 0};
  }
  if (sideBC) {
    const auto [d, t] = NearestOnSegment(p, b, c);
    if (!sideAB || d < nearest.Distance) nearest = {d, {0, 1 - t, t}, height > 0};
  }
  if (sideCA) {
    const auto [d, t] = NearestOnSegment(p, c, a);
    if ((!sideAB && !sideBC) || d < nearest.Distance) nearest = {d, {t, 0, 1 - t}, height > 0};
  }
  return nearest;
}

TFloat FaceDepthAt(const TGridFace& face, const std::array<TFloat, 3>& w, bool outward) {
  const auto& s = outward ? face.Inside : face.Outside;
  // 4 t (1 - t) along a side: the sag at its middle, none at its ends.
  return face.Depth + 4 * (w[0] * w[1] * s[0] + w[1] * w[2] * s[1] + w[2] * w[0] * s[2]);
}

TFloat FaceMaxDepth(const TGridFace& face) {
  TFloat most = 0;
  // Each product of two weights is at most 1/4, and their sum at most 1/3.
  for (const auto* s : {&face.Outside, &face.Inside})
    most = std::max(most, TFloat(std::min((*s)[0] + (*s)[1] + (*s)[2], 4.0F / 3 * std::max({(*s)[0], (*s)[1], (*s)[2]}))));
  return face.Depth + most;
}

namespace {

// How far p may lie off the face at its nearest point: inside the body, by what the face sticks
// out of it there; outside, where p can reach into nothing, by either sag, as also where the face
// does not tell its sides.
TFloat DepthNear(const TGridFace& f, const TTriangleFoot& foot) {
  const TFloat out = FaceDepthAt(f, foot.Weights, false);
  return f.Sided && !foot.Above ? out : std::max(out, FaceDepthAt(f, foot.Weights, true));
}

}  // namespace

TFaceGrid::TFaceGrid(std::vector<TGridFace> faces) : fFaces(std::move(faces)) {
  std::erase_if(fFaces, [](const TGridFace& f) {
    return !Finite(f.Corners[0]) || !Finite(f.Corners[1]) || !Finite(f.Corners[2]);
  });
  if (fFaces.empty()) return;
  TVector low = fFaces[0].Corners[0], high = low;
  for (const TGridFace& f : fFaces)
    for (const TVector& v : f.Corners)
      for (std::size_t k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], v[k]);
        high[k] = std::max(high[k], v[k]);
      }
  for (std::size_t k = 0; k < 3; ++k) fCentre[k] = low[k] + (high[k] - low[k]) / 2;

  TFloat sizes = 0;
  // The faces' own boxes place them in the cells; the boxes grown by their depths tell at once
  // which faces a point cannot be near.
  fReaches.reserve(fFaces.size());
  for (TGridFace& f : fFaces) {
    for (TVector& v : f.Corners) v = Minus(v, fCentre);
    f.Depth = std::isfinite(f.Depth) ? std::max(f.Depth, 0.0F) : 0;
    for (auto* sags : {&f.Outside, &f.Inside})
      for (float& sag : *sags) sag = std::isfinite(sag) ? std::max(sag, 0.0F) : 0;
    const TFloat most = FaceMaxDepth(f);
    fMaxDepth = std::max(fMaxDepth, most);
    const auto [lo, hi] = FaceBox(f);
    std::array<TVector, 2>& reach = fReaches.emplace_back();
    for (std::size_t k = 0; k < 3; ++k) {
      // Moved a little further than the depth (thousands of roundings), so that the rounding of
      // the sums never makes this test stricter than the distance it stands in for.
      const TFloat margin = most + 1e-12 * (std::abs(lo[k]) + std::abs(hi[k]) + most);
      reach[0][k] = lo[k] - margin;
      reach[1][k] = hi[k] + margin;
    }
    sizes += std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  }

  // Cells of about the mean size of a face hold a few faces each.
  TFloat extent = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    fLow[k] = low[k] - fCentre[k];
    extent = std::max(extent, high[k] - low[k]);
  }
  fCell = 1 * sizes / TFloat(fFaces.size());
  if (!(fCell > 0)) fCell = extent > 0 ? extent : 1;
  const std::size_t most = CellsPerFace * fFaces.size() + 64;
  for (;;) {
    TFloat cells = 1;
    for (std::size_t k = 0; k < 3; ++k) cells *= std::floor((high[k] - low[k]) / fCell) + 1;
    if (cells <= TFloat(most)) break;
    fCell *= std::cbrt(cells / TFloat(most)) * 1.01;
  }
  fPerCell = 1 / fCell;
  for (std::size_t k = 0; k < 3; ++k) fCount[k] = std::int64_t((high[k] - low[k]) / fCell) + 1;

  // Each face goes into every cell its box meets.
  const auto cellIndex = [&](std::int64_t x, std::int64_t y, std::int64_t z) {
    return std::size_t((z * fCount[1] + y) * fCount[0] + x);
  };
  fFirst.assign(std::size_t(fCount[0] * fCount[1] * fCount[2]) + 1, 0);
  const auto eachCell = [&](std::size_t face, auto visit) {
    const auto [low, high] = FaceBox(fFaces[face]);
    const auto lo = CellOf(low), hi = CellOf(high);
    for (std::int64_t z = lo[2]; z <= hi[2]; ++z)
      for (std::int64_t y = lo[1]; y <= hi[1]; ++y)
        for (std::int64_t x = lo[0]; x <= hi[0]; ++x) visit(cellIndex(x, y, z));
  };
  for (std::size_t i = 0; i < fFaces.size(); ++i) eachCell(i, [&](std::size_t c) { ++fFirst[c + 1]; });
  for (std::size_t c = 1; c < fFirst.size(); ++c) fFirst[c] += fFirst[c - 1];
  fCellFaces.resize(fFirst.back());
  // Each cell's start counts on as its faces are placed, ending where the next cell starts; the
  // starts are then moved back up by one cell.
  for (std::size_t i = 0; i < fFaces.size(); ++i)
    eachCell(i, [&](std::size_t c) { fCellFaces[fFirst[c]++] = std::uint32_t(i); });
  for (std::size_t c = fFirst.size() - 1; c > 0; --c) fFirst[c] = fFirst[c - 1];
  fFirst[0] = 0;
}

bool TFaceGrid::FaceNear(std::uint32_t face, const TVector& q, TFloat reach) const {
  const auto& [min, max] = fReaches[face];
  if (q[0] < min[0] - reach || q[0] > max[0] + reach || q[1] < min[1] - reach || q[1] > max[1] + reach ||
      q[2] < min[2] - reach || q[2] > max[2] + reach)
    return false;
  const TGridFace& f = fFaces[face];
  const TTriangleFoot foot = NearestOnTriangle(q, f.Corners[0], f.Corners[1], f.Corners[2]);
  return foot.Distance <= DepthNear(f, foot) + reach;
}

template <class Also>
bool TFaceGrid::AnyFaceNear(const TVector& q, TFloat reach, Also also, std::uint32_t* found) const {
  if (fFaces.empty() || !Finite(q) || !(reach >= 0)) return false;
  const TFloat around = fMaxDepth + reach;
  for (std::size_t k = 0; k < 3; ++k)
    if (q[k] < fLow[k] - around || q[k] > fLow[k] + TFloat(fCount[k]) * fCell + around) return false;
  const auto lo = CellOf(Minus(q, {around, around, around}));
  const auto hi = CellOf({q[0] + around, q[1] + around, q[2] + around});
  for (std::int64_t z = lo[2]; z <= hi[2]; ++z)
    for (std::int64_t y = lo[1]; y <= hi[1]; ++y)
      for (std::int64_t x = lo[0]; x <= hi[0]; ++x) {
        const std::size_t c = std::size_t((z * fCount[1] + y) * fCount[0] + x);
        for (std::uint32_t i = fFirst[c]; i < fFirst[c + 1]; ++i) {
          if (FaceNear(fCellFaces[i], q, reach) && also(fFaces[fCellFaces[i]], reach)) {
            if (found) *found = fCellFaces[i];
            return true;
          }
        }
      }
  return false;
}

bool TFaceGrid::Near(const TVector& p, TFloat reach) const {
  return AnyFaceNear(Minus(p, fCentre), reach, [](const TGridFace&, TFloat) { return true; });
}

bool TFaceGrid::Near(const TVector& p, TFloat reach, std::uint32_t& hint) const {
  const TVector q = Minus(p, fCentre);
  if (hint < fFaces.size() && Finite(q) && reach >= 0 && FaceNear(hint, q, reach)) return true;
  hint = NoFace;
  return AnyFaceNear(q, reach, [](const TGridFace&, TFloat) { return true; }, &hint);
}

bool TFaceGrid::NearBoth(const TVector& p, const TVector& q, TFloat reach) const {
  const TVector other = Minus(q, fCentre);
  if (!Finite(other)) return false;
  // The distance from a triangle changes convexly along a segment, so it stays within the larger
  // of the depths at the two ends.
  return AnyFaceNear(Minus(p, fCentre), reach, [&](const TGridFace& f, TFloat r) {
    const TTriangleFoot foot = NearestOnTriangle(other, f.Corners[0], f.Corners[1], f.Corners[2]);
    return foot.Distance <= DepthNear(f, foot) + r;
  });
}

}  // namespace veltra
