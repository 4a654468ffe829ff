#include "Boundary.FaceGrid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "VectorMath.h"

namespace veltra {

namespace {

// Cells per face at most, so that a grid over a few faces with long thin ones stays small.
constexpr std::size_t CellsPerFace = 8;

TFloat SegmentDistance(const TVector& p, const TVector& a, const TVector& b) {
  const TVector ab = VectorDifference(b, a), ap = VectorDifference(p, a);
  const TFloat length2 = ScalarProduct(ab, ab);
  const TFloat t = length2 > 0 ? std::clamp(ScalarProduct(ap, ab) / length2, TFloat(0), TFloat(1)) : 0;
  return VectorNorm(VectorDifference(ap, ScaledVector(ab, t)));
}

bool Finite(const TVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

TFloat PointTriangleDistance(const TVector& p, const TVector& a, const TVector& b, const TVector& c) {
  const TVector n = VectorProduct(VectorDifference(b, a), VectorDifference(c, a));
  const TFloat n2 = ScalarProduct(n, n);
  // p's foot on the plane lies inside when it is on the inner side of each edge.
  const auto inner = [&](const TVector& u, const TVector& v) {
    return ScalarProduct(VectorProduct(VectorDifference(v, u), VectorDifference(p, u)), n) >= 0;
  };
  if (n2 > 0 && inner(a, b) && inner(b, c) && inner(c, a))
    return std::abs(ScalarProduct(VectorDifference(p, a), n)) / std::sqrt(n2);
  return std::min({SegmentDistance(p, a, b), SegmentDistance(p, b, c), SegmentDistance(p, c, a)});
}

TFaceGrid::TFaceGrid(const std::vector<TGridFace>& faces) {
  TVector low{}, high{};
  bool any = false;
  for (const TGridFace& f : faces) {
    if (!Finite(f.Corners[0]) || !Finite(f.Corners[1]) || !Finite(f.Corners[2])) continue;
    for (const TVector& v : f.Corners)
      for (std::size_t k = 0; k < 3; ++k) {
        low[k] = any ? std::min(low[k], v[k]) : v[k];
        high[k] = any ? std::max(high[k], v[k]) : v[k];
        any = true;
      }
  }
  if (!any) return;
  for (std::size_t k = 0; k < 3; ++k) fCentre[k] = low[k] + (high[k] - low[k]) / 2;

  TFloat sizes = 0;
  fFaces.reserve(faces.size());
  for (const TGridFace& f : faces) {
    if (!Finite(f.Corners[0]) || !Finite(f.Corners[1]) || !Finite(f.Corners[2])) continue;
    TFace face;
    for (std::size_t i = 0; i < 3; ++i) face.Corners[i] = VectorDifference(f.Corners[i], fCentre);
    face.Min = face.Max = face.Corners[0];
    for (const TVector& v : face.Corners)
      for (std::size_t k = 0; k < 3; ++k) {
        face.Min[k] = std::min(face.Min[k], v[k]);
        face.Max[k] = std::max(face.Max[k], v[k]);
      }
    face.Depth = std::isfinite(f.Depth) ? std::max(f.Depth, TFloat(0)) : 0;
    fMaxDepth = std::max(fMaxDepth, face.Depth);
    sizes += std::max({face.Max[0] - face.Min[0], face.Max[1] - face.Min[1], face.Max[2] - face.Min[2]});
    fFaces.push_back(face);
  }

  // Cells about twice the mean size of a face hold a few faces each.
  TFloat extent = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    fLow[k] = low[k] - fCentre[k];
    extent = std::max(extent, high[k] - low[k]);
  }
  fCell = 2 * sizes / TFloat(fFaces.size());
  if (!(fCell > 0)) fCell = extent > 0 ? extent : 1;
  const std::size_t most = CellsPerFace * fFaces.size() + 64;
  for (;;) {
    TFloat cells = 1;
    for (std::size_t k = 0; k < 3; ++k) cells *= std::floor((high[k] - low[k]) / fCell) + 1;
    if (cells <= TFloat(most)) break;
    fCell *= std::cbrt(cells / TFloat(most)) * 1.01;
  }
  for (std::size_t k = 0; k < 3; ++k) fCount[k] = std::int64_t((high[k] - low[k]) / fCell) + 1;

  // Each face goes into every cell its box meets.
  const auto cellIndex = [&](std::int64_t x, std::int64_t y, std::int64_t z) {
    return std::size_t((z * fCount[1] + y) * fCount[0] + x);
  };
  fFirst.assign(std::size_t(fCount[0] * fCount[1] * fCount[2]) + 1, 0);
  const auto eachCell = [&](const TFace& f, auto visit) {
    const auto lo = CellOf(f.Min), hi = CellOf(f.Max);
    for (std::int64_t z = lo[2]; z <= hi[2]; ++z)
      for (std::int64_t y = lo[1]; y <= hi[1]; ++y)
        for (std::int64_t x = lo[0]; x <= hi[0]; ++x) visit(cellIndex(x, y, z));
  };
  for (const TFace& f : fFaces) eachCell(f, [&](std::size_t c) { ++fFirst[c + 1]; });
  for (std::size_t c = 1; c < fFirst.size(); ++c) fFirst[c] += fFirst[c - 1];
  fCellFaces.resize(fFirst.back());
  std::vector<std::uint32_t> next(fFirst.begin(), fFirst.end() - 1);
  for (std::size_t i = 0; i < fFaces.size(); ++i)
    eachCell(fFaces[i], [&](std::size_t c) { fCellFaces[next[c]++] = std::uint32_t(i); });
}

std::array<std::int64_t, 3> TFaceGrid::CellOf(const TVector& relative) const {
  std::array<std::int64_t, 3> cell{};
  for (std::size_t k = 0; k < 3; ++k) {
    const TFloat at = std::floor((relative[k] - fLow[k]) / fCell);
    cell[k] = at <= 0 ? 0 : at >= TFloat(fCount[k] - 1) ? fCount[k] - 1 : std::int64_t(at);
  }
  return cell;
}

template <class Also>
bool TFaceGrid::AnyFaceNear(const TVector& q, TFloat reach, Also also) const {
  if (fFaces.empty() || !Finite(q) || !(reach >= 0)) return false;
  const TFloat around = fMaxDepth + reach;
  for (std::size_t k = 0; k < 3; ++k)
    if (q[k] < fLow[k] - around || q[k] > fLow[k] + TFloat(fCount[k]) * fCell + around) return false;
  const auto lo = CellOf(VectorDifference(q, {around, around, around}));
  const auto hi = CellOf(VectorSum(q, {around, around, around}));
  for (std::int64_t z = lo[2]; z <= hi[2]; ++z)
    for (std::int64_t y = lo[1]; y <= hi[1]; ++y)
      for (std::int64_t x = lo[0]; x <= hi[0]; ++x) {
        const std::size_t c = std::size_t((z * fCount[1] + y) * fCount[0] + x);
        for (std::uint32_t i = fFirst[c]; i < fFirst[c + 1]; ++i) {
          const TFace& f = fFaces[fCellFaces[i]];
          const TFloat allowed = f.Depth + reach;
          if (q[0] < f.Min[0] - allowed || q[0] > f.Max[0] + allowed || q[1] < f.Min[1] - allowed ||
              q[1] > f.Max[1] + allowed || q[2] < f.Min[2] - allowed || q[2] > f.Max[2] + allowed)
            continue;
          if (PointTriangleDistance(q, f.Corners[0], f.Corners[1], f.Corners[2]) <= allowed && also(f, allowed))
            return true;
        }
      }
  return false;
}

bool TFaceGrid::Near(const TVector& p, TFloat reach) const {
  return AnyFaceNear(VectorDifference(p, fCentre), reach, [](const TFace&, TFloat) { return true; });
}

bool TFaceGrid::NearBoth(const TVector& p, const TVector& q, TFloat reach) const {
  const TVector other = VectorDifference(q, fCentre);
  if (!Finite(other)) return false;
  // The distance from a triangle changes convexly along a segment.
  return AnyFaceNear(VectorDifference(p, fCentre), reach, [&](const TFace& f, TFloat allowed) {
    return PointTriangleDistance(other, f.Corners[0], f.Corners[1], f.Corners[2]) <= allowed;
  });
}

}  // namespace veltra
