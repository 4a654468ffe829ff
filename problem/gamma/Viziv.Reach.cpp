#include "Viziv.Reach.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veltra {

TFloat FarthestApart(const TBoundingBox& a, const TBoundingBox& b) {
  if (a.IsUndefined() || b.IsUndefined()) return std::numeric_limits<TFloat>::quiet_NaN();
  TFloat sum = 0;
  for (int k = 0; k < 3; ++k) {
    const TFloat along = std::max(std::fabs(b.Max[k] - a.Min[k]), std::fabs(a.Max[k] - b.Min[k]));
    sum += along * along;
  }
  return std::sqrt(sum);
}

TFloat FarthestCoordinate(const TBoundingBox& box) {
  if (box.IsUndefined()) return std::numeric_limits<TFloat>::quiet_NaN();
  TFloat farthest = 0;
  for (int k = 0; k < 3; ++k) farthest = std::max({farthest, std::fabs(box.Min[k]), std::fabs(box.Max[k])});
  return farthest;
}

TFloat SmallestSpaceStepAt(TFloat coordinate) {
  return coordinate > EngineSearchReach ? MinSpaceStep * (coordinate / EngineSearchReach) : MinSpaceStep;
}

const TPropertyRange& SpaceStepRange() {
  static const TPropertyRange range{MinSpaceStep, std::numeric_limits<TFloat>::infinity(), TOutOfRangeOnRead::Refuse,
                                    TRangeEnds::Closed};
  return range;
}

}  // namespace veltra
