#include "Boundary.Samples.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "VectorMath.h"

namespace veltra {

namespace {

// The chord of an arc whose ends turn by the angle a from the chord lies a·length/4 inside it;
// twice that leaves room for elements that are not flat and corners whose normal is rounded.
constexpr TFloat ChordDepthFactor = 0.5;

bool Usable(const TVector& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && VectorNorm(v) > 0;
}

// The sine of the angle between two lines, whichever way each is turned.
TFloat SineBetween(const TVector& a, const TVector& b) {
  return VectorNorm(VectorProduct(a, b)) / (VectorNorm(a) * VectorNorm(b));
}

}  // namespace

TSurfaceSamples SurfaceSamples(const TBoundaryArray& sets) {
  TSurfaceSamples result;
  std::vector<std::pair<std::int32_t, std::int32_t>> edges;
  for (TBaseBoundaryElements* b : sets) {
    const auto* set = AsClass<TBaseSurfaceBoundaryElements>(b);
    if (!set) continue;
    const TVectorArray& nodes = set->GlobalGeomNodes();
    const TVectorArray& normals = set->GlobalGeomNormals();
    const auto first = std::int32_t(result.Points.size());
    result.Points.insert(result.Points.end(), nodes.begin(), nodes.end());
    result.Normals.resize(result.Points.size(), ZeroVector);
    for (const TIntArray& element : set->ENNums()) {
      if (element.size() < 3 || std::any_of(element.begin(), element.end(), [&](std::int32_t n) {
            return n < 0 || std::size_t(n) >= nodes.size();
          }))
        continue;
      const auto node = [&](std::size_t k) -> const TVector& { return nodes[std::size_t(element[k])]; };
      TVector plane = ZeroVector, centroid = ZeroVector;
      TFloat longest = 0;
      for (std::size_t k = 0; k < element.size(); ++k) {
        const TVector& p = node(k);
        const TVector& q = node((k + 1) % element.size());
        if (k >= 2)
          plane = VectorSum(plane, VectorProduct(VectorDifference(node(k - 1), node(0)), VectorDifference(p, node(0))));
        centroid = VectorSum(centroid, p);
        longest = std::max(longest, PointDistance(p, q));
        const std::int32_t i = first + element[k], j = first + element[(k + 1) % element.size()];
        if (i != j) edges.emplace_back(std::min(i, j), std::max(i, j));
      }
      if (!Usable(plane)) continue;
      result.Points.push_back(ScaledVector(centroid, 1.0 / TFloat(element.size())));
      result.Normals.push_back(NormalizedVector(plane));
      // Without a normal at any corner the element tells nothing of its surface: it may then lie
      // as far from it as a right angle would take it.
      TFloat turn = 1;
      bool known = false;
      for (std::int32_t n : element)
        if (std::size_t(n) < normals.size() && Usable(normals[std::size_t(n)])) {
          turn = known ? std::max(turn, SineBetween(plane, normals[std::size_t(n)]))
                       : SineBetween(plane, normals[std::size_t(n)]);
          known = true;
        }
      if (std::isfinite(longest)) result.Depth = std::max(result.Depth, ChordDepthFactor * turn * longest);
    }
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  result.Edges.reserve(edges.size());
  for (const auto& [i, j] : edges) result.Edges.push_back({i, j});
  if (!result.Points.empty()) result.Box = BoundingBoxOfPoints(result.Points);
  return result;
}

}  // namespace veltra
