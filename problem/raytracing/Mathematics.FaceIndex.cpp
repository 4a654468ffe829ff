#include "Mathematics.FaceIndex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <unordered_map>


namespace veltra {

namespace {

constexpr std::uint32_t LeafSize = 4;
constexpr int BinCount = 16;
constexpr std::uint32_t MaxAreaSplitDepth = 48;
constexpr TFloat Infinity = std::numeric_limits<TFloat>::infinity();

bool AllFinite(const TVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

TFloat HalfSurface(const TVector& lo, const TVector& hi) {
  const TFloat dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
  return dx * dy + dy * dz + dz * dx;
}

void Grow(TVector& lo, TVector& hi, const TVector& l, const TVector& h) {
  for (int k = 0; k < 3; ++k) {
    lo[k] = std::min(lo[k], l[k]);
    hi[k] = std::max(hi[k], h[k]);
  }
}

float FloatBelow(TFloat x) {
  const float f = float(x);
  return TFloat(f) > x ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}

float FloatAbove(TFloat x) {
  const float f = float(x);
  return TFloat(f) < x ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

// The faces being sorted into the tree, with their padded boxes and box centres.
struct TBuildFace {
  std::uint32_t Face;
  TVector Lo, Hi, Centre;
};

// The tree as built, with two children per node. Children are stored in pairs: an inner node
// names the first; the second follows.
struct TBinaryNode {
  std::array<float, 3> Min, Max;
  std::uint32_t First = 0;  // leaf: first face; inner node: its first child
  std::uint32_t Count = 0;  // leaf: number of faces; 0 for an inner node
};

// The ray prepared for slab tests: reciprocal direction, and per axis which box side is met first.
struct TSlabRay {
  TVector o, inv;
  std::array<bool, 3> flat{}, negative{};
};

// The ray's entry parameter into each of a node's four child boxes, clipped to the half-line
// ahead; met is false where it misses. A direction component of 0 is treated apart so that no 0·∞
// can turn into NaN. Axis by axis over the four children, so that the compiler can keep them side
// by side.
template <class Node>
inline void ChildEntries(const Node& node, const TSlabRay& s, std::array<TFloat, 4>& entry, std::array<bool, 4>& met) {
  std::array<TFloat, 4> tmin{0, 0, 0, 0}, tmax{Infinity, Infinity, Infinity, Infinity};
  met = {true, true, true, true};
  for (std::size_t k = 0; k < 3; ++k) {
    const std::array<float, 4>& lo = node.Min[k];
    const std::array<float, 4>& hi = node.Max[k];
    const TFloat o = s.o[k];
    if (s.flat[k]) {
      for (std::size_t c = 0; c < 4; ++c) met[c] = met[c] && !(o < lo[c] || o > hi[c]);
      continue;
    }
    const std::array<float, 4>& nearSide = s.negative[k] ? hi : lo;
    const std::array<float, 4>& farSide = s.negative[k] ? lo : hi;
    const TFloat inv = s.inv[k];
    for (std::size_t c = 0; c < 4; ++c) {
      tmin[c] = std::max(tmin[c], (TFloat(nearSide[c]) - o) * inv);
      tmax[c] = std::min(tmax[c], (TFloat(farSide[c]) - o) * inv);
    }
  }
  for (std::size_t c = 0; c < 4; ++c) met[c] = met[c] && tmin[c] <= tmax[c];
  entry = tmin;
}

}  // namespace

void TFaceIndex::Clear() {
  fNodes.clear();
  fFaces.clear();
  fCorners.clear();
  fPlanes.clear();
  fScale = 1;
}

void TFaceIndex::Build(const TTriangleMatrix& triangles, const TQuadMatrix& quads) {
  Clear();
  struct TSource {
    const TTriangle* Triangle;
    const TQuad* Quad;
    std::uint32_t Ordinal;
  };
  std::size_t total = 0;
  for (const TTriangles& set : triangles) total += set.size();
  for (const TQuads& set : quads) total += set.size();
  std::vector<TSource> faces;
  std::vector<TBuildFace> build;
  faces.reserve(total);
  build.reserve(total);
  std::uint32_t ordinal = 0;
  TFloat scale = 0;
  auto add = [&](const TSource& ref, std::initializer_list<const TVector*> corners, TFloat area) {
    if (area > 0) {  // a degenerate face is never hit
      TBuildFace b{std::uint32_t(faces.size()), *corners.begin()[0], *corners.begin()[0], ZeroVector};
      bool finite = true;
      for (const TVector* c : corners) {
        Grow(b.Lo, b.Hi, *c, *c);
        finite = finite && AllFinite(*c);
        if (AllFinite(*c)) scale = std::max({scale, std::fabs((*c)[0]), std::fabs((*c)[1]), std::fabs((*c)[2])});
      }
      if (!finite) {  // a face out at infinity may still be hit: give it all of space
        b.Lo = {-Infinity, -Infinity, -Infinity};
        b.Hi = {Infinity, Infinity, Infinity};
      }
      faces.push_back(ref);
      build.push_back(b);
    }
    ++ordinal;
  };
  for (const TTriangles& set : triangles)
    for (const TTriangle& t : set)
      add({&t, nullptr, ordinal}, {&t.Vertex1, &t.Vertex2, &t.Vertex3}, t.FArea);
  for (const TQuads& set : quads)
    for (const TQuad& q : set)
      add({nullptr, &q, ordinal}, {&q.Vertex1, &q.Vertex2, &q.Vertex3, &q.Vertex4}, q.FArea);
  if (faces.empty()) return;

  // Rounding in the slab test and in the face's own hit are far below this padding.
  fScale = 1 + scale;
  const TFloat pad = 1e-9 * fScale;
  for (TBuildFace& b : build) {
    for (int k = 0; k < 3; ++k) {
      b.Lo[k] -= pad;
      b.Hi[k] += pad;
      b.Centre[k] = std::isfinite(b.Lo[k]) && std::isfinite(b.Hi[k]) ? 0.5 * (b.Lo[k] + b.Hi[k]) : 0;
    }
  }

  std::vector<TBinaryNode> binary;
  binary.reserve(2 * build.size() / LeafSize + 1);
  const auto Node = [&](std::uint32_t n) -> TBinaryNode& { return binary[n]; };
  struct TTask {
    std::uint32_t Node, First, Count, Depth;
  };
  std::vector<TTask> tasks{{0, 0, std::uint32_t(build.size()), 0}};
  binary.push_back({});
  while (!tasks.empty()) {
    const TTask task = tasks.back();
    tasks.pop_back();
    TVector lo{Infinity, Infinity, Infinity}, hi{-Infinity, -Infinity, -Infinity};
    TVector clo = lo, chi = hi;
    for (std::uint32_t i = task.First; i < task.First + task.Count; ++i) {
      Grow(lo, hi, build[i].Lo, build[i].Hi);
      Grow(clo, chi, build[i].Centre, build[i].Centre);
    }
    for (std::size_t k = 0; k < 3; ++k) {
      Node(task.Node).Min[k] = FloatBelow(lo[k]);
      Node(task.Node).Max[k] = FloatAbove(hi[k]);
    }
    const auto leaf = [&] {
      Node(task.Node).First = task.First;
      Node(task.Node).Count = task.Count;
    };
    if (task.Count <= LeafSize) {
      leaf();
      continue;
    }
    // The median split runs along the widest spread of the centres.
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (chi[k] - clo[k] > chi[axis] - clo[axis]) axis = k;
    auto begin = build.begin() + task.First, end = begin + task.Count;
    auto middle = begin + task.Count / 2;
    bool split = false;
    // Binned surface-area split along the axis that costs least, so that the faces of two parallel
    // sheets part early even when the sheets are wider than their distance; the median split when
    // the bins cannot separate the faces. Deep down the tree only balanced splits, so that the
    // depth (and the query stack) stays bounded.
    if (task.Depth < MaxAreaSplitDepth) {
      struct TBin {
        TVector Lo{Infinity, Infinity, Infinity}, Hi{-Infinity, -Infinity, -Infinity};
        std::uint32_t Count = 0;
      };
      const auto binOf = [&](const TBuildFace& b, int k) {
        const TFloat extent = chi[k] - clo[k];
        return std::min(BinCount - 1, int(BinCount * (b.Centre[k] - clo[k]) / extent));
      };
      int bestAxis = -1, bestBin = -1;
      TFloat bestCost = Infinity;
      for (int k = 0; k < 3; ++k) {
        if (!(chi[k] - clo[k] > 0)) continue;
        std::array<TBin, BinCount> bins{};
        for (auto it = begin; it != end; ++it) {
          TBin& bin = bins[std::size_t(binOf(*it, k))];
          Grow(bin.Lo, bin.Hi, it->Lo, it->Hi);
          ++bin.Count;
        }
        std::array<TFloat, BinCount> rightCost{};
        TVector rlo = bins[BinCount - 1].Lo, rhi = bins[BinCount - 1].Hi;
        std::uint32_t rcount = 0;
        for (int b = BinCount - 1; b > 0; --b) {
          Grow(rlo, rhi, bins[std::size_t(b)].Lo, bins[std::size_t(b)].Hi);
          rcount += bins[std::size_t(b)].Count;
          rightCost[std::size_t(b)] = rcount ? rcount * HalfSurface(rlo, rhi) : 0;
        }
        TVector llo = bins[0].Lo, lhi = bins[0].Hi;
        std::uint32_t lcount = 0;
        for (int b = 1; b < BinCount; ++b) {
          Grow(llo, lhi, bins[std::size_t(b - 1)].Lo, bins[std::size_t(b - 1)].Hi);
          lcount += bins[std::size_t(b - 1)].Count;
          if (lcount == 0 || lcount == task.Count) continue;
          const TFloat cost = lcount * HalfSurface(llo, lhi) + rightCost[std::size_t(b)];
          if (cost < bestCost) {
            bestCost = cost;
            bestAxis = k;
            bestBin = b;
          }
        }
      }
      if (bestBin > 0) {
        middle = std::partition(begin, end, [&](const TBuildFace& b) { return binOf(b, bestAxis) < bestBin; });
        split = true;
      }
    }
    if (!split)
      std::nth_element(begin, middle, end, [axis](const TBuildFace& a, const TBuildFace& b) {
        return a.Centre[axis] < b.Centre[axis];
      });
    const std::uint32_t leftCount = std::uint32_t(middle - begin);
    const std::uint32_t left = std::uint32_t(binary.size()), right = left + 1;
    binary.push_back({});
    binary.push_back({});
    Node(task.Node).First = left;
    Node(task.Node).Count = 0;
    tasks.push_back({left, task.First, leftCount, task.Depth + 1});
    tasks.push_back({right, task.First + leftCount, task.Count - leftCount, task.Depth + 1});
  }
  // Every wide node takes the children of a binary node, or its grandchildren where they are
  // inner nodes (a root that is a leaf becomes the one child of the wide root).
  const auto emptyNode = [] {
    TWideNode n;
    for (auto& axis : n.Min) axis.fill(std::numeric_limits<float>::infinity());
    for (auto& axis : n.Max) axis.fill(-std::numeric_limits<float>::infinity());
    return n;
  };
  fNodes.reserve(binary.size() / 3 + 1);
  fNodes.push_back(emptyNode());
  std::vector<std::pair<std::uint32_t, std::uint32_t>> collapse{{0, 0}};  // wide node, binary node
  while (!collapse.empty()) {
    const auto [wide, from] = collapse.back();
    collapse.pop_back();
    std::array<std::uint32_t, 4> children{};
    std::size_t n = 0;
    if (binary[from].Count > 0) {
      children[n++] = from;
    } else {
      children[n++] = binary[from].First;
      children[n++] = binary[from].First + 1;
      for (std::size_t i = 0, parents = n; i < parents; ++i) {
        const TBinaryNode& c = binary[children[i]];
        if (c.Count == 0) {
          children[i] = c.First;
          children[n++] = c.First + 1;
        }
      }
    }
    for (std::size_t j = 0; j < n; ++j) {
      const TBinaryNode& c = binary[children[j]];
      std::uint32_t first = c.First;
      if (c.Count == 0) {
        first = std::uint32_t(fNodes.size());
        fNodes.push_back(emptyNode());
        collapse.push_back({first, children[j]});
      }
      TWideNode& w = fNodes[wide];
      for (std::size_t k = 0; k < 3; ++k) {
        w.Min[k][j] = c.Min[k];
        w.Max[k][j] = c.Max[k];
      }
      w.First[j] = first;
      w.Count[j] = c.Count;
    }
  }
  fFaces.reserve(build.size());
  fPlanes.reserve(build.size());
  // Corners are told apart by their bits, so that every face keeps its exact coordinates.
  struct TBitsHash {
    std::size_t operator()(const std::array<std::uint64_t, 3>& b) const {
      return std::hash<std::uint64_t>()(b[0] ^ (b[1] * 0x9e3779b97f4a7c15ULL) ^ (b[2] * 0xc2b2ae3d27d4eb4fULL));
    }
  };
  std::unordered_map<std::array<std::uint64_t, 3>, std::uint32_t, TBitsHash> corners;
  corners.reserve(build.size());  // a closed mesh has about half as many corners as faces: no rehash
  const auto corner = [&](const TVector& v) {
    std::array<std::uint64_t, 3> bits;
    std::memcpy(bits.data(), v.data(), sizeof bits);
    const auto [it, added] = corners.try_emplace(bits, std::uint32_t(fCorners.size()));
    if (added) fCorners.push_back(v);
    return it->second;
  };
  for (const TBuildFace& b : build) {
    const TSource& source = faces[b.Face];
    if (source.Triangle) {
      const TTriangle& t = *source.Triangle;
      fFaces.push_back({source.Ordinal, {corner(t.Vertex1), corner(t.Vertex2), corner(t.Vertex3), 0}, false});
      fPlanes.push_back({t.FFaceNormal, t.FPlane});
    } else {
      const TQuad& q = *source.Quad;
      fFaces.push_back(
          {source.Ordinal, {corner(q.Vertex1), corner(q.Vertex2), corner(q.Vertex3), corner(q.Vertex4)}, true});
      fPlanes.push_back({q.FFaceNormal, q.FPlane});
    }
  }
}

bool TFaceIndex::Nearest(const TRay& r, TVector& point, TFloat& distance) const {
  return Nearest(TRayFrame(r), point, distance);
}

bool TFaceIndex::Nearest(const TRayFrame& frame, TVector& point, TFloat& distance) const {
  if (fFaces.empty()) return false;
  const TRay& r = frame.Ray;
  TNearestCrossing crossing(r);
  TVector p;
  TFloat d = 0;
  // The face's own Intersection split in its two tests (the faces kept here all have an area).
  const auto consider = [&](std::size_t i) {
    const TFaceRef& f = fFaces[i];
    const auto c = [&](std::size_t k) -> const TVector& { return fCorners[f.Corner[k]]; };
    if (f.Quad ? !frame.PassesThroughQuad(c(0), c(1), c(2), c(3)) : !frame.PassesThrough(c(0), c(2), c(1))) return;
    if (!PlaneHitAhead(fPlanes[i].Normal, fPlanes[i].Plane, r, p, d)) return;
    crossing.Add(p, d, f.Ordinal);
  };
  if (!AllFinite(r.Origin) || !AllFinite(r.Direction)) {
    // The boxes say nothing sure about such a ray; ask every face.
    for (std::size_t i = 0; i < fFaces.size(); ++i) consider(i);
    return crossing.Result(point, distance);
  }
  const TVector& dir = r.Direction;
  const TFloat length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
  if (!(length > 0)) return false;  // no direction: no face is strictly ahead
  TSlabRay slab;
  slab.o = r.Origin;
  for (std::size_t k = 0; k < 3; ++k) {
    slab.flat[k] = r.Direction[k] == 0;
    slab.negative[k] = r.Direction[k] < 0;
    slab.inv[k] = slab.flat[k] ? 0 : 1 / r.Direction[k];
  }
  // A subtree is left only when it starts beyond the best hit by more than any rounding of a
  // face's own distance could make up. The bound changes only with the best hit.
  const TFloat originScale = fScale + std::max({std::fabs(r.Origin[0]), std::fabs(r.Origin[1]), std::fabs(r.Origin[2])});
  TFloat limit = Infinity;
  const auto considerLeaf = [&](std::uint32_t first, std::uint32_t count) {
    const TFloat before = crossing.NearestAbs();
    const bool hadHit = crossing.Hit();
    for (std::uint32_t i = first; i < first + count; ++i) consider(i);
    if (crossing.Hit() && (!hadHit || crossing.NearestAbs() != before)) {
      const TFloat best = crossing.NearestAbs() / length;
      limit = best + 1e-6 * (best + originScale / length);
    }
  };

  // A wide node or a leaf, with the ray's entry into its box.
  struct TEntry {
    std::uint32_t First, Count;
    TFloat Entry;
  };
  // The stack takes at most three entries per level, and the build keeps the depth below 48 levels
  // of area splits plus 32 of balanced ones.
  std::array<TEntry, 256> stack;
  std::size_t top = 0;
  TEntry current{0, 0, 0};
  for (;;) {
    if (!(current.Entry > limit)) {
      if (current.Count > 0) {
        considerLeaf(current.First, current.Count);
      } else {
        const TWideNode& node = fNodes[current.First];
        std::array<TEntry, 4> met;
        std::size_t n = 0;
        std::array<TFloat, 4> entry;
        std::array<bool, 4> hits;
        ChildEntries(node, slab, entry, hits);
        for (std::size_t c = 0; c < 4; ++c) {
          if (!hits[c]) continue;
          const TFloat t = entry[c];
          std::size_t i = n++;
          for (; i > 0 && met[i - 1].Entry > t; --i) met[i] = met[i - 1];
          met[i] = {node.First[c], node.Count[c], t};
        }
        // Down the nearest child at once; the others wait on the stack, nearer ones on top.
        if (n > 0) {
          for (std::size_t i = n - 1; i > 0; --i) stack[top++] = met[i];
          current = met[0];
          continue;
        }
      }
    }
    if (top == 0) break;
    current = stack[--top];
  }
  return crossing.Result(point, distance);
}

}  // namespace veltra
