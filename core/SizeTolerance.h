#pragma once
// Tolerances that judge the points of a body by the body's own size. Points placed by formulas
// carry the rounding of their coordinates, which grows with their distance from the origin, but
// only in the last few bits: a share of the body's size is the tolerance, and the rounding of its
// coordinates only the least it can be. A small body far from the origin is then told apart as
// finely as the same body at the origin.

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "BaseTypes.h"

namespace veltra {

// The rounding of coordinates as large as magnitude: a few hundred units in their last place.
TFloat CoordinateRounding(TFloat magnitude);

// share of size, and at least the rounding of coordinates as large as magnitude.
TFloat SizeTolerance(TFloat share, TFloat size, TFloat magnitude);

// A piece of a body's surface (a mesh element, a face) covers nothing when its area is at most this
// share of the area of the whole: squeezed by a pole or a collapsed side, or lying on an axis with
// its corners off it by rounding alone.
constexpr TFloat NoAreaShare = 1e-12;

// The size of a body (the largest side of the box around its points, or a longer length
// measured along it) and the size of its coordinates, gathered point by point; coordinates that
// are not numbers are left out.
class TSizeMeasure {
 public:
  // Inline: the checks of a large mesh add each of its million corners.
  void Add(const TVector& p) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (!std::isfinite(p[c])) continue;
      fLow[c] = fAny ? std::min(fLow[c], p[c]) : p[c];
      fHigh[c] = fAny ? std::max(fHigh[c], p[c]) : p[c];
      fMagnitude = std::max(fMagnitude, std::abs(p[c]));
      fAny = true;
    }
  }
  void AddLength(TFloat length);
  TFloat Size() const;
  TFloat Magnitude() const { return fMagnitude; }
  // share of the size, and at least the rounding of the coordinates.
  TFloat Tolerance(TFloat share) const { return SizeTolerance(share, Size(), fMagnitude); }

 private:
  TVector fLow{}, fHigh{};
  bool fAny = false;
  TFloat fLength = 0, fMagnitude = 0;
};

}  // namespace veltra
