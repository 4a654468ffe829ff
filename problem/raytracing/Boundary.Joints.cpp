#include "Boundary.Joints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Boundary.Watertight.h"
#include "LargeBuffers.h"
#include "Mathematics.RayTracing.h"
#include "SizeTolerance.h"
#include "VectorMath.h"

namespace veltra {

namespace {

// The distinct corners of an element, as node numbers: corners at one position are one.
struct TCorners {
  std::array<std::int32_t, 4> Node{};
  std::uint32_t Count = 0;  // 0: the element takes no part
};

// A side that no other element of its set shares by node numbers: from corner Corner of the
// element to the next.
struct TLoneSide {
  std::uint32_t Set, Element, Corner;
};

TCorners DistinctCorners(const TIntArray& row, const TVectorArray& nodes, std::size_t corners) {
  TCorners result;
  if (row.size() < corners) return result;
  for (std::size_t k = 0; k < corners; ++k)
    if (row[k] < 0 || std::size_t(row[k]) >= nodes.size() || !AllFinite(nodes[std::size_t(row[k])])) return result;
  const auto at = [&](std::int32_t n) -> const TVector& { return nodes[std::size_t(n)]; };
  std::uint32_t n = 0;
  for (std::size_t k = 0; k < corners; ++k)
    if (n == 0 || at(result.Node[n - 1]) != at(row[k])) result.Node[n++] = row[k];
  while (n > 1 && at(result.Node[0]) == at(result.Node[n - 1])) --n;
  result.Count = n >= 3 ? n : 0;
  return result;
}

// The sides of a set that no other element of it shares by node numbers: the sides along its
// border and its seams, and of elements beside a T-joint. Each side is filed under its lower node,
// so that the sides of one node are a handful to sort.
// A large mesh's corners and sides fill megabytes once: in large pages, where the system gives them.
using TCornersArray = TLargeVector<TCorners>;

void AddLoneSides(std::uint32_t set, const TCornersArray& corners, std::size_t nodeCount,
                  std::vector<TLoneSide>& lone) {
  struct TEntry {
    std::int32_t High;
    std::uint32_t Element, Corner;
  };
  const auto sides = [&](auto&& visit) {
    for (std::uint32_t e = 0; e < corners.size(); ++e) {
      const TCorners& c = corners[e];
      for (std::uint32_t k = 0; k < c.Count; ++k) visit(e, k, c.Node[k], c.Node[(k + 1) % c.Count]);
    }
  };
  // A set whose elements all cover nothing (the walls a pole or an axis squeezes flat) has no side.
  if (std::none_of(corners.begin(), corners.end(), [](const TCorners& c) { return c.Count > 0; })) return;
  std::vector<std::uint32_t> first(nodeCount + 1, 0);
  sides([&](std::uint32_t, std::uint32_t, std::int32_t a, std::int32_t b) { ++first[std::size_t(std::min(a, b)) + 1]; });
  for (std::size_t i = 0; i < nodeCount; ++i) first[i + 1] += first[i];
  TLargeVector<TEntry> entries;
  ReserveLarge(entries, first[nodeCount]);
  entries.resize(first[nodeCount]);
  std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
  sides([&](std::uint32_t e, std::uint32_t k, std::int32_t a, std::int32_t b) {
    entries[next[std::size_t(std::min(a, b))]++] = {std::max(a, b), e, k};
  });
  for (std::size_t i = 0; i < nodeCount; ++i) {
    const auto begin = entries.begin() + first[i], end = entries.begin() + first[i + 1];
    std::sort(begin, end, [](const TEntry& x, const TEntry& y) { return x.High < y.High; });
    for (auto it = begin; it != end;) {
      auto run = it;
      while (run != end && run->High == it->High) ++run;
      if (run - it == 1) lone.push_back({set, it->Element, it->Corner});
      it = run;
    }
  }
}

}  // namespace

std::vector<TJointedElement> JointedElements(const std::vector<TJointSet>& sets) {
  // A T-joint lies between two faces, each meshed as a set of its own.
  if (sets.size() < 2) return {};
  // The elements that take part, and the size of the body.
  std::vector<TCornersArray> corners(sets.size());
  TSizeMeasure size;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    const TVectorArray& nodes = *sets[s].Nodes;
    for (const TVector& p : nodes) size.Add(p);
    const std::vector<bool>* noArea = sets[s].NoArea;
    ReserveLarge(corners[s], sets[s].Elems->size());
    for (const TIntArray& row : *sets[s].Elems) {
      const std::size_t e = corners[s].size();
      const bool none = noArea && e < noArea->size() && (*noArea)[e];
      corners[s].push_back(none ? TCorners{} : DistinctCorners(row, nodes, sets[s].Corners));
    }
  }
  const TFloat tol = MeshTolerance(size);
  if (!(tol > 0)) return {};
  std::vector<TLoneSide> lone;
  for (std::size_t s = 0; s < sets.size(); ++s) AddLoneSides(std::uint32_t(s), corners[s], sets[s].Nodes->size(), lone);
  // The lone sides by position: those no element of any set shares are the sides a T-joint may cut.
  std::map<TPositionKey, int> ids;
  std::vector<TVector> positions;
  const auto id = [&](const TVector& p) {
    const auto [it, added] = ids.try_emplace(PositionKey(p), int(positions.size()));
    if (added) positions.push_back(p);
    return it->second;
  };
  const auto ends = [&](const TLoneSide& side) {
    const TCorners& c = corners[side.Set][side.Element];
    const TVectorArray& nodes = *sets[side.Set].Nodes;
    return std::pair{id(nodes[std::size_t(c.Node[side.Corner])]),
                     id(nodes[std::size_t(c.Node[(side.Corner + 1) % c.Count])])};
  };
  std::map<std::pair<int, int>, int> uses;
  for (const TLoneSide& side : lone) {
    const auto [a, b] = ends(side);
    ++uses[{std::min(a, b), std::max(a, b)}];
  }
  std::vector<std::pair<int, int>> segments;
  std::vector<const TLoneSide*> single;
  for (const TLoneSide& side : lone) {
    const auto [a, b] = ends(side);
    if (uses[{std::min(a, b), std::max(a, b)}] != 1) continue;
    segments.push_back({a, b});
    single.push_back(&side);
  }
  const std::vector<std::vector<int>> inside = PointsInsideSegments(segments, positions, tol);
  // The nodes put into each side of each element cut, by set and element.
  std::map<std::pair<std::size_t, std::size_t>, std::array<const std::vector<int>*, 4>> cut;
  for (std::size_t i = 0; i < single.size(); ++i)
    if (!inside[i].empty()) cut[{single[i]->Set, single[i]->Element}][single[i]->Corner] = &inside[i];
  std::vector<TJointedElement> result;
  for (const auto& [where, sides] : cut) {
    const auto [s, e] = where;
    const TCorners& c = corners[s][e];
    TJointedElement jointed{s, e, {}};
    for (std::uint32_t k = 0; k < c.Count; ++k) {
      jointed.Outline.push_back((*sets[s].Nodes)[std::size_t(c.Node[k])]);
      if (sides[k])
        for (int n : *sides[k]) jointed.Outline.push_back(positions[std::size_t(n)]);
    }
    result.push_back(std::move(jointed));
  }
  return result;
}

std::vector<std::array<TVector, 3>> OutlineFan(const TVectorArray& outline) {
  TVector middle = ZeroVector;
  for (const TVector& p : outline) middle = VectorSum(middle, p);
  middle = ScaledVector(middle, 1.0 / TFloat(outline.size()));
  std::vector<std::array<TVector, 3>> fan;
  for (std::size_t k = 0; k < outline.size(); ++k) fan.push_back({middle, outline[k], outline[(k + 1) % outline.size()]});
  return fan;
}

}  // namespace veltra
