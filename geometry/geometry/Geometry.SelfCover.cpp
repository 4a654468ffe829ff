#include "Geometry.SelfCover.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "SizeTolerance.h"
#include "VectorMath.h"

namespace veltra {

namespace {

// Lines across a face are looked at on a grid of this many cells a side, each line by as many
// points along it.
constexpr int LineCells = 32;
// A line squeezed to a point this near a side of the square is that side's pole.
constexpr TFloat SideMargin = 1e-6;
// Golden-section steps that find the least spread of the lines between two grid lines down to
// the rounding of the parameter.
constexpr int SearchSteps = 80;
constexpr TFloat SearchWidth = 1e-13;

// Where the faces' winding is taken beside each face: one point of its parameter square away from
// its sides and its middle lines (where a drawn face most often has a pole, a seam or an axis).
constexpr TFloat SampleU = 0.3125, SampleV = 0.6875;
// How far beside the face, as a share of the body's size: far enough that the winding is found
// with a few refinements, near enough that it is the winding of the part the face bounds. A body
// thinner than this puts the point beyond its far wall, where the winding is 0 again and tells
// nothing against it.
constexpr TFloat BesideShare = 1e-3;
// A winding is an integer as far as rounding goes: nearer to one than this.
constexpr TFloat WholeWinding = 0.25;

TVector LinePoint(const TBaseSurface& face, int held, TFloat at, TFloat t) {
  return held == 0 ? face.PointAt(at, t) : face.PointAt(t, at);
}

// How far the points of the line at `at` lie from its first point: 0 where the line is a point.
TFloat LineSpread(const TBaseSurface& face, int held, TFloat at) {
  const TVector first = LinePoint(face, held, at, 0);
  TFloat spread = 0;
  for (int k = 1; k <= LineCells; ++k) {
    const TFloat d = PointDistance(LinePoint(face, held, at, TFloat(k) / LineCells), first);
    if (!std::isfinite(d)) return std::numeric_limits<TFloat>::quiet_NaN();
    spread = std::max(spread, d);
  }
  return spread;
}

// The least spread of the lines between a and b, and where it is.
std::pair<TFloat, TFloat> LeastSpread(const TBaseSurface& face, int held, TFloat a, TFloat b) {
  const TFloat g = (std::sqrt(TFloat(5)) - 1) / 2;
  TFloat x1 = b - g * (b - a), x2 = a + g * (b - a);
  TFloat f1 = LineSpread(face, held, x1), f2 = LineSpread(face, held, x2);
  for (int step = 0; step < SearchSteps && b - a > SearchWidth; ++step) {
    if (!(f1 > f2)) {
      b = x2, x2 = x1, f2 = f1;
      x1 = b - g * (b - a);
      f1 = LineSpread(face, held, x1);
    } else {
      a = x1, x1 = x2, f1 = f2;
      x2 = a + g * (b - a);
      f2 = LineSpread(face, held, x2);
    }
  }
  return !(f1 > f2) ? std::pair{x1, f1} : std::pair{x2, f2};
}

}  // namespace

TSqueezedLine SqueezedInnerLine(const TBaseSurface& face, TFloat tol) {
  constexpr std::size_t row = LineCells + 1;
  std::array<std::array<TVector, row>, row> grid{};
  for (std::size_t i = 0; i < row; ++i)
    for (std::size_t j = 0; j < row; ++j) {
      grid[i][j] = face.PointAt(TFloat(i) / LineCells, TFloat(j) / LineCells);
      // A face that cannot be evaluated everywhere is named by the rules that measure faces.
      if (!std::isfinite(VectorNorm(grid[i][j]))) return {};
    }
  for (int held = 0; held < 2; ++held) {
    std::array<TFloat, row> spread{};
    TFloat most = 0;
    for (std::size_t i = 0; i < row; ++i) {
      for (std::size_t j = 1; j < row; ++j) {
        const TVector& first = held == 0 ? grid[i][0] : grid[0][i];
        const TVector& p = held == 0 ? grid[i][j] : grid[j][i];
        spread[i] = std::max(spread[i], PointDistance(p, first));
      }
      most = std::max(most, spread[i]);
    }
    // A face squeezed everywhere in this direction (an axis, a point) bounds nothing and runs
    // through nothing.
    if (!(most > 1e3 * tol)) continue;
    for (std::size_t i = 0; i < row; ++i) {
      // Only a grid line that spreads at most half as far as the wider of the lines beside it can
      // have a squeezed line next to it: the spread of lines about a squeezed one grows at
      // least as fast as their distance from it.
      const TFloat before = i > 0 ? spread[i - 1] : spread[i + 1];
      const TFloat after = i + 1 < row ? spread[i + 1] : spread[i - 1];
      if (spread[i] > before || spread[i] > after || spread[i] > std::max(before, after) / 2) continue;
      // A side squeezed to a point is a pole: the lines next to it spread from it.
      if ((i == 0 || i + 1 == row) && spread[i] <= tol) continue;
      const TFloat a = TFloat(i > 0 ? i - 1 : 0) / LineCells, b = TFloat(std::min(i + 1, row - 1)) / LineCells;
      const auto [at, least] = LeastSpread(face, held, a, b);
      if (least <= tol && at > SideMargin && at < 1 - SideMargin) return {at, held};
    }
  }
  return {};
}

int SelfCoveringFace(const std::vector<TBaseSurface*>& faces, const TSolidShape& shape) {
  if (!shape.Measured) return -1;
  TFloat size = 0, magnitude = 0;
  for (std::size_t c = 0; c < 3; ++c) {
    size = std::max(size, shape.High[c] - shape.Low[c]);
    magnitude = std::max({magnitude, std::fabs(shape.Low[c]), std::fabs(shape.High[c])});
  }
  if (!(size > 0) || !std::isfinite(size)) return -1;
  const TFloat squeezed = SizeTolerance(CoincidentFacesShare, size, magnitude);
  const auto judged = [&](std::size_t e) { return faces[e] && !(e < shape.Interior.size() && shape.Interior[e]); };
  for (std::size_t e = 0; e < faces.size(); ++e) {
    if (!judged(e)) continue;
    try {
      if (SqueezedInnerLine(*faces[e], squeezed).Held >= 0) return int(e);
    } catch (const std::exception&) {
      // A face that cannot be evaluated is named by the rules that measure faces.
    }
  }
  if (!shape.Closed) return -1;
  // The faces' winding just inside each face, where a body covered once is wound around once.
  TVectorArray inside;
  std::vector<std::size_t> owner;
  for (std::size_t e = 0; e < faces.size(); ++e) {
    if (!judged(e)) continue;
    try {
      const TVector p = faces[e]->PointAt(SampleU, SampleV);
      const TVector n = faces[e]->NormalAt(SampleU, SampleV, true);
      const TFloat length = VectorNorm(n);
      if (!(length > 0) || !std::isfinite(length) || !std::isfinite(VectorNorm(p))) continue;
      const TFloat turn = e < shape.Turns.size() ? shape.Turns[e] : 1;
      inside.push_back(VectorDifference(p, ScaledVector(n, turn * BesideShare * size / length)));
      owner.push_back(e);
    } catch (const std::exception&) {
    }
  }
  const std::vector<TFloat> windings = BodyWindingNumbers(faces, shape, inside, true);
  for (std::size_t k = 0; k < windings.size(); ++k) {
    const TFloat w = windings[k], whole = std::round(w);
    if (std::isfinite(w) && std::fabs(w - whole) < WholeWinding && whole != 0 && whole != 1) return int(owner[k]);
  }
  return -1;
}

}  // namespace veltra
