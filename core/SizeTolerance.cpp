#include "SizeTolerance.h"

#include <algorithm>
#include <cmath>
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

}  // namespace veltra
