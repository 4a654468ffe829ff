#include "Boundary.Samples.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>
#include <utility>

#include "VectorMath.h"

namespace veltra {

namespace {

// The sag of the arc that a chord stands for, taken from the angles the chord makes with the
// surface at its ends, is exact for a circle; twice that leaves room for the middle of an
// element, which may lie deeper than its sides, and for corner normals that are rounded.
constexpr TFloat ChordDepthFactor = 2;

bool Usable(const TVector& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && VectorNorm(v) > 0;
}

// tan(a/2) for the angle a between the chord (of the given length) and the plane normal to n;
// a chord that meets the surface at a right angle gives 1.
TFloat HalfAngleTangent(const TVector& chord, TFloat length, const TVector& n) {
  const TFloat sine = std::min(TFloat(1), std::abs(ScalarProduct(chord, n)) / (length * VectorNorm(n)));
  return sine / (1 + std::sqrt(1 - sine * sine));
}

}  // namespace

TFloat ElementChordDepth(const TVectorArray& corners, const TVectorArray& normals) {
  TFloat sag = 0;
  for (std::size_t i = 0; i < corners.size(); ++i)
    for (std::size_t j = i + 1; j < corners.size(); ++j) {
      const TVector chord = VectorDifference(corners[j], corners[i]);
      const TFloat length = VectorNorm(chord);
      if (!(length > 0) || !std::isfinite(length)) continue;
      const bool ki = i < normals.size() && Usable(normals[i]), kj = j < normals.size() && Usable(normals[j]);
      // Without a normal at either end the chord tells nothing of its surface: it may then stand
      // for an arc that turns by a right angle at each end.
      const TFloat ti = ki ? HalfAngleTangent(chord, length, normals[i]) : 1;
      const TFloat tj = kj ? HalfAngleTangent(chord, length, normals[j]) : 1;
      sag = std::max(sag, length / 4 * (ki == kj ? ti + tj : 2 * (ki ? ti : tj)));
    }
  TFloat warp = 0;
  // A quad that is not flat is traced in the plane of its first three corners.
  if (corners.size() == 4) {
    const TVector n = VectorProduct(VectorDifference(corners[1], corners[0]), VectorDifference(corners[2], corners[0]));
    const TFloat area = VectorNorm(n);
    if (area > 0) warp = std::abs(ScalarProduct(VectorDifference(corners[3], corners[0]), n)) / area;
  }
  const TFloat depth = ChordDepthFactor * sag + warp;
  return std::isfinite(depth) ? depth : 0;
}

TSurfaceSamples SurfaceSamples(const TBoundaryArray& sets) {
  TSurfaceSamples result;
  std::vector<std::tuple<std::int32_t, std::int32_t, TFloat>> edges;
  std::vector<TGridFace> faces;
  TVectorArray corners, cornerNormals;
  std::size_t faceCount = 0, pointCount = 0;
  for (TBaseBoundaryElements* b : sets)
    if (const auto* set = AsClass<TBaseSurfaceBoundaryElements>(b)) {
      pointCount += set->GlobalGeomNodes().size() + set->ENNums().size();
      for (const TIntArray& element : set->ENNums()) faceCount += element.size() >= 3 ? element.size() - 2 : 0;
    }
  faces.reserve(faceCount);
  edges.reserve(2 * faceCount);
  result.Points.reserve(pointCount);
  result.Normals.reserve(pointCount);
  result.Depths.reserve(pointCount);
  for (TBaseBoundaryElements* b : sets) {
    const auto* set = AsClass<TBaseSurfaceBoundaryElements>(b);
    if (!set) continue;
    const TVectorArray& nodes = set->GlobalGeomNodes();
    const TVectorArray& normals = set->GlobalGeomNormals();
    const auto first = std::int32_t(result.Points.size());
    result.Points.insert(result.Points.end(), nodes.begin(), nodes.end());
    result.Normals.resize(result.Points.size(), ZeroVector);
    result.Depths.resize(result.Points.size(), 0);
    for (const TIntArray& element : set->ENNums()) {
      if (element.size() < 3 || std::any_of(element.begin(), element.end(), [&](std::int32_t n) {
            return n < 0 || std::size_t(n) >= nodes.size();
          }))
        continue;
      corners.clear();
      cornerNormals.clear();
      for (std::int32_t n : element) {
        corners.push_back(nodes[std::size_t(n)]);
        cornerNormals.push_back(std::size_t(n) < normals.size() ? normals[std::size_t(n)] : ZeroVector);
      }
      const TFloat depth = ElementChordDepth(corners, cornerNormals);
      result.Depth = std::max(result.Depth, depth);
      TVector plane = ZeroVector;
      for (std::size_t k = 0; k < corners.size(); ++k) {
        if (k >= 2) {
          plane = VectorSum(plane, VectorProduct(VectorDifference(corners[k - 1], corners[0]),
                                                 VectorDifference(corners[k], corners[0])));
          faces.push_back({{corners[0], corners[k - 1], corners[k]}, depth});
        }
        const std::int32_t i = first + element[k], j = first + element[(k + 1) % element.size()];
        if (i != j) edges.emplace_back(std::min(i, j), std::max(i, j), depth);
      }
      if (!Usable(plane)) continue;
      // Not the centroid: a quad's centroid lies on the diagonal that splits it, where a ray
      // meets two faces at once, and on the centroid of the same quad of another body's mesh.
      TVector inner = ZeroVector;
      TFloat weights = 0;
      for (std::size_t k = 0; k < corners.size(); ++k) {
        inner = VectorSum(inner, ScaledVector(corners[k], TFloat(k + 3)));
        weights += TFloat(k + 3);
      }
      result.Points.push_back(ScaledVector(inner, 1 / weights));
      result.Normals.push_back(NormalizedVector(plane));
      result.Depths.push_back(depth);
    }
  }
  // Each edge once, with the largest depth of the elements along it.
  std::sort(edges.begin(), edges.end());
  result.Edges.reserve(edges.size() / 2 + 1);
  result.EdgeDepths.reserve(edges.size() / 2 + 1);
  for (const auto& [i, j, depth] : edges)
    if (!result.Edges.empty() && result.Edges.back() == std::array<std::int32_t, 2>{i, j}) {
      result.EdgeDepths.back() = std::max(result.EdgeDepths.back(), depth);
    } else {
      result.Edges.push_back({i, j});
      result.EdgeDepths.push_back(depth);
    }
  result.Faces = TFaceGrid(std::move(faces));
  if (!result.Points.empty()) result.Box = BoundingBoxOfPoints(result.Points);
  return result;
}

}  // namespace veltra
