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
// The sag of an arc taken from its ends is exact for a circle; a face curved both ways (a ball's,
// a torus's quads) sinks a little further between its sides than the bowl through its corners and
// side middles, and the normals at its corners are rounded. A quarter more covers both.
constexpr TFloat SagMargin = 1.25;

bool Usable(const TVector& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && VectorNorm(v) > 0;
}

// tan(a/2) for the angle a between the chord (of the given length) and the plane normal to n;
// a chord that meets the surface at a right angle gives 1.
TFloat HalfAngleTangent(const TVector& chord, TFloat length, const TVector& n) {
  const TFloat sine = std::min(TFloat(1), std::abs(ScalarProduct(chord, n)) / (length * VectorNorm(n)));
  return sine / (1 + std::sqrt(1 - sine * sine));
}

// How far the fourth corner of a quad lies off the plane of the first three, in which the quad is
// traced when it is not flat.
TFloat QuadWarp(const TVectorArray& corners) {
  if (corners.size() != 4) return 0;
  const TVector n = VectorProduct(VectorDifference(corners[1], corners[0]), VectorDifference(corners[2], corners[0]));
  const TFloat area = VectorNorm(n);
  const TFloat warp = area > 0 ? std::abs(ScalarProduct(VectorDifference(corners[3], corners[0]), n)) / area : 0;
  return std::isfinite(warp) ? warp : 0;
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
  const TFloat depth = ChordDepthFactor * sag + QuadWarp(corners);
  return std::isfinite(depth) ? depth : 0;
}

TFloat ChordSagOutside(const TVector& a, const TVector& b, const TVector& na, const TVector& nb) {
  const TVector chord = VectorDifference(b, a);
  const TFloat length = VectorNorm(chord);
  if (!(length > 0) || !std::isfinite(length)) return 0;
  const bool ka = Usable(na), kb = Usable(nb);
  if (!ka && !kb) return length / 2;
  // Where the chord rises out of the surface's tangent plane at an end, the arc runs under it
  // there: the chord lies outside the solid at that end.
  const TFloat ta = ka ? HalfAngleTangent(chord, length, na) : 0, tb = kb ? HalfAngleTangent(chord, length, nb) : 0;
  const bool outA = ka && ScalarProduct(chord, na) > 0, outB = kb && ScalarProduct(chord, nb) < 0;
  const TFloat sag = ka && kb ? length / 4 * ((outA ? ta : 0) + (outB ? tb : 0))
                     : ka     ? (outA ? length / 2 * ta : 0)
                              : (outB ? length / 2 * tb : 0);
  return std::isfinite(sag) ? sag : 0;
}

TSurfaceSamples SurfaceSamples(const TBoundaryArray& sets, const std::vector<bool>& turned) {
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
  for (std::size_t setIndex = 0; setIndex < sets.size(); ++setIndex) {
    const auto* set = AsClass<TBaseSurfaceBoundaryElements>(sets[setIndex]);
    if (!set) continue;
    const TFloat out = setIndex < turned.size() && turned[setIndex] ? -1 : 1;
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
        cornerNormals.push_back(std::size_t(n) < normals.size() ? ScaledVector(normals[std::size_t(n)], out) : ZeroVector);
      }
      const auto sag = [&](std::size_t i, std::size_t j) {
        return SagMargin * ChordSagOutside(corners[i], corners[j], cornerNormals[i], cornerNormals[j]);
      };
      const TFloat warp = QuadWarp(corners);
      const std::size_t firstFace = faces.size();
      TVector plane = ZeroVector;
      for (std::size_t k = 0; k < corners.size(); ++k) {
        if (k >= 2) {
          plane = VectorSum(plane, VectorProduct(VectorDifference(corners[k - 1], corners[0]),
                                                 VectorDifference(corners[k], corners[0])));
          faces.push_back({{corners[0], corners[k - 1], corners[k]}, {sag(0, k - 1), sag(k - 1, k), sag(k, 0)}, warp});
          result.Depth = std::max(result.Depth, FaceMaxDepth(faces.back()));
        }
        const std::size_t next = (k + 1) % element.size();
        const std::int32_t i = first + element[k], j = first + element[next];
        if (i != j) edges.emplace_back(std::min(i, j), std::max(i, j), sag(k, next) + warp);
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
      inner = ScaledVector(inner, 1 / weights);
      // Its depth is that of the part of the element it lies on.
      TTriangleFoot nearest;
      TFloat depth = 0;
      for (std::size_t f = firstFace; f < faces.size(); ++f) {
        const TTriangleFoot foot = NearestOnTriangle(inner, faces[f].Corners[0], faces[f].Corners[1], faces[f].Corners[2]);
        if (f == firstFace || foot.Distance < nearest.Distance) {
          nearest = foot;
          depth = FaceDepthAt(faces[f], foot.Weights);
        }
      }
      result.Points.push_back(inner);
      result.Normals.push_back(NormalizedVector(plane));
      result.Depths.push_back(depth);
    }
  }
  // Each edge once, with the largest depth its elements give it.
  std::sort(edges.begin(), edges.end());
  result.Edges.reserve(edges.size() / 2 + 1);
  result.EdgeDepths.reserve(edges.size() / 2 + 1);
  for (const auto& [i, j, depth] : edges) {
    result.Depth = std::max(result.Depth, depth);
    if (!result.Edges.empty() && result.Edges.back() == std::array<std::int32_t, 2>{i, j}) {
      result.EdgeDepths.back() = std::max(result.EdgeDepths.back(), depth);
    } else {
      result.Edges.push_back({i, j});
      result.EdgeDepths.push_back(depth);
    }
  }
  result.Faces = TFaceGrid(std::move(faces));
  if (!result.Points.empty()) result.Box = BoundingBoxOfPoints(result.Points);
  return result;
}

}  // namespace veltra
