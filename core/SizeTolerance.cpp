/*
 * Takes the larger of a share of a size and a rounding floor, the size being the longest of three
 * box sides and fLength.
 */
#include "SizeTolerance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace veltra {

namespace {

constexpr TFloat RoundingUnits = 256;

}  // namespace

TFloat CoordinateRounding(TFloat magnitude) {
  return RoundingUnits * std::numeric_limits<TFloat>::epsilon() * std::abs(magnitude);
}

TFloat SizeTolerance(TFloat share, TFloat size, TFloat magnitude) {
  return std::max(share * size, CoordinateRounding(magnitude));
}

void TSizeMeasure::AddLength(TFloat length) {
  // NaN and infinity are skipped, and a negative length changes nothing because fLength starts at
  // 0.
  if (std::isfinite(length)) fLength = std::max(fLength, length);
}

TFloat TSizeMeasure::Size() const {
  return std::max({fLength, fHigh[0] - fLow[0], fHigh[1] - fLow[1], fHigh[2] - fLow[2]});
}

}  // namespace veltra
