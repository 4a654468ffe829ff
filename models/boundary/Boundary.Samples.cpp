#include "Boundary.Samples.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "LargeBuffers.h"
#include "PlanesLinesBoxes.h"
#include "SizeTolerance.h"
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

// The nodes of the sets that lie on one another, each told by the first of them: where two faces
// of a solid meet, each face's set has a node of its own at each point of the line, and an edge
// along the line is one edge of the solid, as far out of it as either face's element takes it.
// The nodes are kept in cells many tolerances wide in one flat table: the tolerance about a node
// mostly lies in its own cell, so a node costs one look into the table, not one per neighbour cell.
class TNodeMerge {
 public:
  // capacity: about how many nodes will be added.
  TNodeMerge(TFloat tolerance, std::size_t capacity)
      : fTolerance(tolerance), fPerCell(1 / (CellTolerances * tolerance)) {
    fSlots.assign(std::bit_ceil(2 * capacity + 2), TSlot{});
  }

  // The first node added that lies within the tolerance of p, else index (then added as p's).
  std::int32_t Add(const TVector& p, std::int32_t index) {
    if (!(fTolerance > 0) || !std::isfinite(fPerCell)) return index;
    // The reach is taken a little beyond the tolerance, so that rounding never leaves out a cell
    // that holds a node within it.
    std::array<std::int64_t, 3> low{}, high{}, own{};
    for (std::size_t k = 0; k < 3; ++k) {
      const TFloat a = std::floor((p[k] - ReachTolerances * fTolerance) * fPerCell);
      const TFloat b = std::floor((p[k] + ReachTolerances * fTolerance) * fPerCell);
      const TFloat c = std::floor(p[k] * fPerCell);
      if (!(std::abs(a) < 1e15) || !(std::abs(b) < 1e15) || !(std::abs(c) < 1e15)) return index;
      low[k] = std::int64_t(a);
      high[k] = std::int64_t(b);
      own[k] = std::int64_t(c);
    }
    std::int32_t found = -1;
    for (std::int64_t x = low[0]; x <= high[0]; ++x)
      for (std::int64_t y = low[1]; y <= high[1]; ++y)
        for (std::int64_t z = low[2]; z <= high[2]; ++z)
          for (std::int32_t n = fSlots[SlotOf({x, y, z})].Head; n >= 0; n = fNodes[std::size_t(n)].Next) {
            const TNode& q = fNodes[std::size_t(n)];
            if (std::abs(q.Point[0] - p[0]) <= fTolerance && std::abs(q.Point[1] - p[1]) <= fTolerance &&
                std::abs(q.Point[2] - p[2]) <= fTolerance && (found < 0 || q.Index < found))
              found = q.Index;
          }
    if (found >= 0) return found;
    if (2 * (fUsed + 1) > fSlots.size()) Grow();
    TSlot& slot = fSlots[SlotOf(own)];
    if (slot.Head < 0) {
      slot.Cell = own;
      ++fUsed;
    }
    fNodes.push_back({p, index, slot.Head});
    slot.Head = std::int32_t(fNodes.size() - 1);
    return index;
  }

 private:
  // A cell is this many tolerances wide, and a node's reach this many tolerances about it.
  static constexpr TFloat CellTolerances = 64;
  static constexpr TFloat ReachTolerances = 1.5;
  struct TSlot {
    std::array<std::int64_t, 3> Cell{};
    std::int32_t Head = -1;  // the last node of the cell; -1: an empty slot
  };
  struct TNode {
    TVector Point;
    std::int32_t Index;
    std::int32_t Next;  // the node before it in its cell, -1 for none
  };

  std::size_t SlotOf(const std::array<std::int64_t, 3>& c) const {
    std::uint64_t h = std::uint64_t(c[0]) * 0x9E3779B97F4A7C15ULL;
    h ^= std::uint64_t(c[1]) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
    h ^= std::uint64_t(c[2]) * 0x165667B19E3779F9ULL + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 29;
    const std::size_t mask = fSlots.size() - 1;
    std::size_t i = std::size_t(h) & mask;
    while (fSlots[i].Head >= 0 && fSlots[i].Cell != c) i = (i + 1) & mask;
    return i;
  }

  void Grow() {
    std::vector<TSlot> old(2 * fSlots.size(), TSlot{});
    old.swap(fSlots);
    for (const TSlot& s : old)
      if (s.Head >= 0) fSlots[SlotOf(s.Cell)] = s;
  }

  TFloat fTolerance, fPerCell;
  std::vector<TSlot> fSlots;
  std::size_t fUsed = 0;
  std::vector<TNode> fNodes;
};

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

TChordSag ChordSag(const TVector& a, const TVector& b, const TVector& na, const TVector& nb) {
  const TVector chord = VectorDifference(b, a);
  const TFloat length = VectorNorm(chord);
  if (!(length > 0) || !std::isfinite(length)) return {};
  const bool ka = Usable(na), kb = Usable(nb);
  if (!ka && !kb) return {length / 2, length / 2};
  // Where the chord rises out of the surface's tangent plane at an end, the arc runs under it
  // there: the chord lies outside the solid at that end, and inside where it dips under it.
  const TFloat ta = ka ? HalfAngleTangent(chord, length, na) : 0, tb = kb ? HalfAngleTangent(chord, length, nb) : 0;
  const bool outA = ScalarProduct(chord, na) > 0, outB = ScalarProduct(chord, nb) < 0;
  TChordSag sag;
  if (ka && kb) {
    (outA ? sag.Outside : sag.Inside) += length / 4 * ta;
    (outB ? sag.Outside : sag.Inside) += length / 4 * tb;
  } else if (ka) {
    (outA ? sag.Outside : sag.Inside) = length / 2 * ta;
  } else {
    (outB ? sag.Outside : sag.Inside) = length / 2 * tb;
  }
  if (!std::isfinite(sag.Outside) || !std::isfinite(sag.Inside)) return {};
  return sag;
}

TSurfaceReach SurfaceReach(const TBoundaryArray& sets) {
  TSurfaceReach reach;
  TVector lo{0, 0, 0}, hi{0, 0, 0};
  bool any = false;
  TFloat longest = 0;
  for (TBaseBoundaryElements* b : sets) {
    const auto* set = AsClass<TBaseSurfaceBoundaryElements>(b);
    if (!set) continue;
    const TVectorArray& nodes = set->GlobalGeomNodes();
    for (const TVector& p : nodes) {
      if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return {};
      for (std::size_t k = 0; k < 3; ++k) {
        lo[k] = any ? std::min(lo[k], p[k]) : p[k];
        hi[k] = any ? std::max(hi[k], p[k]) : p[k];
      }
      any = true;
    }
    // Every chord of an element, its sides and diagonals.
    for (const TIntArray& element : set->ENNums())
      for (std::size_t i = 0; i < element.size(); ++i)
        for (std::size_t j = i + 1; j < element.size(); ++j) {
          const std::int32_t a = element[i], c = element[j];
          if (a < 0 || c < 0 || std::size_t(a) >= nodes.size() || std::size_t(c) >= nodes.size()) continue;
          longest = std::max(longest, VectorNorm(VectorDifference(nodes[std::size_t(a)], nodes[std::size_t(c)])));
        }
  }
  if (!any) return {};
  // A chord's sag is at most half its length, a quarter more with the margin, as far out as each
  // of an element's three sides takes it; its warp at most its diagonal: 2.875 times the longest
  // chord, and room for the rounding of the sums and of the depths kept in single precision.
  reach.Depth = 3 * longest;
  // The inner points are means of corners, rounded in their last places.
  TFloat magnitude = 0;
  for (std::size_t k = 0; k < 3; ++k) magnitude = std::max({magnitude, std::abs(lo[k]), std::abs(hi[k])});
  const TFloat slack = 1e-12 * magnitude;
  for (std::size_t k = 0; k < 3; ++k) {
    reach.Box.Min[k] = lo[k] - slack;
    reach.Box.Max[k] = hi[k] + slack;
  }
  reach.Box.UpdateDelta();
  return reach;
}

TSurfaceSamples SurfaceSamples(const TBoundaryArray& sets, const std::vector<bool>& turned) {
  TSurfaceSamples result;
  // The faces of the elements, their corners the nodes of the sets.
  TLargeVector<TIndexedGridFace> faces;
  TLargeVector<TVector> faceCorners;
  TVectorArray corners, cornerNormals;
  std::vector<TChordSag> sides, diagonals;
  std::size_t faceCount = 0, pointCount = 0, sideCount = 0, nodeCount = 0;
  TSizeMeasure size;
  for (TBaseBoundaryElements* b : sets)
    if (const auto* set = AsClass<TBaseSurfaceBoundaryElements>(b)) {
      for (const TVector& node : set->GlobalGeomNodes()) size.Add(node);
      nodeCount += set->GlobalGeomNodes().size();
      pointCount += set->GlobalGeomNodes().size() + set->ENNums().size();
      for (const TIntArray& element : set->ENNums())
        if (element.size() >= 3) {
          faceCount += element.size() - 2;
          sideCount += element.size();
        }
    }
  // A large mesh costs most of its time in the memory it first writes: everything is reserved
  // once, and what is reserved beyond the need is never written.
  ReserveLarge(faces, faceCount);
  ReserveLarge(faceCorners, nodeCount);
  ReserveLarge(result.Points, pointCount);
  ReserveLarge(result.Normals, pointCount);
  ReserveLarge(result.Depths, pointCount);
  ReserveLarge(result.Edges, sideCount);
  ReserveLarge(result.EdgeDepths, sideCount);
  ReserveLarge(result.EdgeSags, sideCount);
  // Each edge once, with the largest depths its elements give it: an open hash table of the edges
  // by their ends, two thirds full at most (a closed mesh's sides pair up, and fill a third), so
  // that a large mesh costs time in proportion to its size whatever the number of elements about
  // a node.
  TLargeVector<std::int32_t> edgeSlots;
  ReserveLarge(edgeSlots, sideCount + sideCount / 2 + 1);
  edgeSlots.assign(sideCount + sideCount / 2 + 1, -1);
  // Far below the spacing of any mesh's nodes, and above the rounding of the coordinates that two
  // faces' formulas give the same point.
  TNodeMerge merge(size.Tolerance(1e-9), nodeCount);
  std::vector<std::int32_t> merged;
  const auto addEdge = [&](std::int32_t i, std::int32_t j, float depth, float sag) {
    i = merged[std::size_t(i)];
    j = merged[std::size_t(j)];
    if (i > j) std::swap(i, j);
    result.Depth = std::max(result.Depth, TFloat(depth));
    const std::uint64_t key = std::uint64_t(std::uint32_t(i)) << 32 | std::uint32_t(j);
    // The high half of the mixed key, scaled to the table.
    std::size_t slot = std::size_t((((key * 0x9E3779B97F4A7C15ULL) >> 32) * edgeSlots.size()) >> 32);
    for (; edgeSlots[slot] >= 0; slot = slot + 1 == edgeSlots.size() ? 0 : slot + 1) {
      const std::size_t e = std::size_t(edgeSlots[slot]);
      if (result.Edges[e][0] == i && result.Edges[e][1] == j) {
        result.EdgeDepths[e] = std::max(result.EdgeDepths[e], TFloat(depth));
        result.EdgeSags[e] = std::max(result.EdgeSags[e], TFloat(sag));
        return;
      }
    }
    edgeSlots[slot] = std::int32_t(result.Edges.size());
    result.Edges.push_back({i, j});
    result.EdgeDepths.push_back(depth);
    result.EdgeSags.push_back(sag);
  };
  for (std::size_t setIndex = 0; setIndex < sets.size(); ++setIndex) {
    const auto* set = AsClass<TBaseSurfaceBoundaryElements>(sets[setIndex]);
    if (!set) continue;
    // The set's normals turned, where the solid takes it turned, to point out of the solid.
    const TFloat sense = setIndex < turned.size() && turned[setIndex] ? -1 : 1;
    const TVectorArray& nodes = set->GlobalGeomNodes();
    const TVectorArray& normals = set->GlobalGeomNormals();
    const auto first = std::int32_t(result.Points.size());
    const auto firstCorner = std::uint32_t(faceCorners.size());
    faceCorners.insert(faceCorners.end(), nodes.begin(), nodes.end());
    result.Points.insert(result.Points.end(), nodes.begin(), nodes.end());
    merged.resize(result.Points.size());
    for (std::size_t n = 0; n < nodes.size(); ++n)
      merged[std::size_t(first) + n] = merge.Add(nodes[n], first + std::int32_t(n));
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
        cornerNormals.push_back(std::size_t(n) < normals.size() ? ScaledVector(normals[std::size_t(n)], sense) : ZeroVector);
      }
      // The sags of its sides (side k from corner k to the next) and of the diagonals from its
      // first corner that split it (diagonal k to corner k), each reckoned once.
      const std::size_t count = corners.size();
      const auto sag = [&](std::size_t i, std::size_t j) {
        const TChordSag chord = ChordSag(corners[i], corners[j], cornerNormals[i], cornerNormals[j]);
        return TChordSag{SagMargin * chord.Outside, SagMargin * chord.Inside};
      };
      sides.resize(count);
      diagonals.assign(count, {});
      bool curved = false;
      for (std::size_t k = 0; k < count; ++k) {
        sides[k] = sag(k, (k + 1) % count);
        if (k >= 2 && k + 1 < count) diagonals[k] = sag(0, k);
        curved = curved || sides[k].Outside > 0 || diagonals[k].Outside > 0;
      }
      const TFloat warp = QuadWarp(corners);
      // The side of the element out of the solid, as its corners' normals tell.
      TVector out = ZeroVector;
      for (const TVector& n : cornerNormals)
        if (std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2])) out = VectorSum(out, n);
      TVector plane = ZeroVector;
      const std::size_t firstFace = faces.size();
      for (std::size_t k = 0; k < count; ++k) {
        if (k >= 2) {
          const TVector n = VectorProduct(VectorDifference(corners[k - 1], corners[0]),
                                          VectorDifference(corners[k], corners[0]));
          plane = VectorSum(plane, n);
          const TChordSag& s0 = k == 2 ? sides[0] : diagonals[k - 1];
          const TChordSag& s1 = sides[k - 1];
          const TChordSag& s2 = k + 1 == count ? sides[k] : diagonals[k];
          const TFloat facing = ScalarProduct(n, out);
          const auto corner = [&](std::size_t c) { return firstCorner + std::uint32_t(element[c]); };
          // Turned so that its corners run about the normal out of the solid.
          if (facing < 0)
            faces.push_back({{corner(0), corner(k), corner(k - 1)},
                             {float(s2.Outside), float(s1.Outside), float(s0.Outside)},
                             {float(s2.Inside), float(s1.Inside), float(s0.Inside)},
                             float(warp),
                             true});
          else
            faces.push_back({{corner(0), corner(k - 1), corner(k)},
                             {float(s0.Outside), float(s1.Outside), float(s2.Outside)},
                             {float(s0.Inside), float(s1.Inside), float(s2.Inside)},
                             float(warp),
                             facing > 0});
          result.Depth = std::max(result.Depth, FaceMaxDepth(faces.back()));
        }
        const std::int32_t i = first + element[k], j = first + element[(k + 1) % count];
        if (merged[std::size_t(i)] != merged[std::size_t(j)])
          addEdge(i, j, float(sides[k].Outside + warp), float(sides[k].Outside + sides[k].Inside + warp));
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
      TFloat depth = warp;
      if (curved) {
        TFloat nearest = 0;
        for (std::size_t f = firstFace; f < faces.size(); ++f) {
          const auto& c = faces[f].Corners;
          const TTriangleFoot foot = NearestOnTriangle(inner, faceCorners[c[0]], faceCorners[c[1]], faceCorners[c[2]]);
          if (f == firstFace || foot.Distance < nearest) {
            nearest = foot.Distance;
            depth = FaceDepthAt(faces[f], foot.Weights, false);
          }
        }
      }
      result.Points.push_back(inner);
      result.Normals.push_back(NormalizedVector(plane));
      result.Depths.push_back(depth);
    }
  }
  result.Faces = TFaceGrid(std::move(faceCorners), std::move(faces));
  if (!result.Points.empty()) result.Box = TBoundingBox::OfPoints(result.Points);
  return result;
}

}  // namespace veltra
