#include "Boundary.Watertight.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Boundary.DisjointSets.h"
#include "Boundary.FaceCrossings.h"
#include "Boundary.PointCells.h"
#include "Boundary.PositionTable.h"
#include "Conversions.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "SizeTolerance.h"
#include "VectorMath.h"

namespace veltra {

TPositionKey PositionKey(const TVector& v) {
  TPositionKey k{};
  for (std::size_t c = 0; c < 3; ++c) {
    // +0 and -0 are one point.
    const TFloat x = v[c] == 0 ? 0.0 : v[c];
    std::memcpy(&k[c], &x, sizeof x);
  }
  return k;
}

namespace {

// A built-in family's faces are drawn by the family, not by the user: where two of them lie on one
// another, what can move them is the parameters in their formulas' fixed coordinate (the one that
// does not run with L[1] and L[2], such as the angle of an end wall). Their names, joined with
// "and", or "" for a solid the user drew.
std::string FamilyParametersPlacing(const TBaseSolid& solid, const TBaseSurface* a, const TBaseSurface* b) {
  const TParametricSolidFamily* family = FindParametricSolidFamily(solid.ClassName());
  if (!family) return {};
  const TSurfaceArray& faces = solid.SurfaceList();
  std::vector<std::string> names;
  for (const TBaseSurface* face : {a, b}) {
    const auto at = std::find(faces.begin(), faces.end(), face);
    const std::size_t i = std::size_t(at - faces.begin());
    if (at == faces.end() || i >= family->SurfaceFunctionTemplates.size()) return {};
    for (const std::string& formula : family->SurfaceFunctionTemplates[i]) {
      if (formula.find("L[") != std::string::npos) continue;
      for (std::size_t k = 0; k < formula.size();) {
        if (!std::isalpha(static_cast<unsigned char>(formula[k]))) {
          ++k;
          continue;
        }
        std::size_t end = k;
        while (end < formula.size() && (std::isalnum(static_cast<unsigned char>(formula[end])) || formula[end] == '_'))
          ++end;
        const std::string word = formula.substr(k, end - k);
        const auto& parameters = family->ParameterNames;
        if (std::find(parameters.begin(), parameters.end(), word) != parameters.end() &&
            std::find(names.begin(), names.end(), word) == names.end())
          names.push_back(word);
        k = end;
      }
    }
  }
  std::string joined;
  for (const std::string& n : names) joined += (joined.empty() ? "" : " and ") + n;
  return joined;
}

// Nodes this close, relative to the size of the whole boundary, are one node: far above the
// rounding of two formulas for one point, far below any element size a mesh can have.
constexpr TFloat WeldTolerance = 1e-9;
// How near a parameter must be to 0 or 1 for its node to lie on a side of the square.
constexpr TFloat SideParameterTolerance = 1e-9;
// A face whose share of the solid's area is below this encloses nothing.
constexpr TFloat ZeroFaceArea = 1e-12;
// The share of a face's own area below which its elements clearly leave part of it uncovered.
// Elements are chords of curved faces and cover a little less; the coarsest meshes that still
// enclose a body (an octahedron in a sphere: 0.55) stay above it, and so do two divisions around
// a ball (0.498), whose elements fold onto one another and are told so.
constexpr TFloat MinCoveredShare = 0.45;
// Two surfaces lie on each other turned opposite ways when their area vectors cancel to this
// share of their areas (rounding only)...
constexpr TFloat OppositeTolerance = 1e-6;
// ...and each surface's area vector is at least this share of its area, so that it tells which
// way round the surface is turned.
constexpr TFloat OutlineShare = 1e-3;
// The search for surfaces that lie on each other in part compares every element with every other:
// meshes larger than this are not searched (the refusal then names no cause of that kind).
constexpr std::size_t MostElementsCompared = 4000;

struct TNodeRef {
  std::size_t Set = 0;
  int Node = 0;
};

bool OnSide(TFloat c) {
  return std::abs(c) <= SideParameterTolerance || std::abs(c - 1) <= SideParameterTolerance;
}

// The nodes of a surface set that lie on a side of its parameter square; all of them when the
// set has no parameters for its nodes.
void CollectSideNodes(const TBaseSurfaceBoundaryElements& set, std::size_t setIndex, std::vector<TNodeRef>& refs) {
  const TArray& c1 = set.LSGeomCoord1();
  const TArray& c2 = set.LSGeomCoord2();
  const int n = set.GeomNodesCount();
  const bool known = int(c1.size()) == n && int(c2.size()) == n;
  for (int i = 0; i < n; ++i)
    if (!known || OnSide(c1[std::size_t(i)]) || OnSide(c2[std::size_t(i)])) refs.push_back({setIndex, i});
}

struct TCellKey {
  std::int64_t X, Y, Z;
  bool operator==(const TCellKey&) const = default;
};
struct TCellHash {
  std::size_t operator()(const TCellKey& k) const {
    // Cells far from the origin have large numbers: the products wrap, as unsigned arithmetic may.
    return (std::size_t(k.X) * 73856093u) ^ (std::size_t(k.Y) * 19349663u) ^ (std::size_t(k.Z) * 83492791u);
  }
};

std::vector<TBaseSurfaceBoundaryElements*> SurfaceSets(const TBoundaryArray& sets) {
  std::vector<TBaseSurfaceBoundaryElements*> result;
  for (TBaseBoundaryElements* b : sets)
    if (auto* s = AsClass<TBaseSurfaceBoundaryElements>(b)) result.push_back(s);
  return result;
}

// Twice the area of the triangle a b c.
TFloat DoubleTriangleArea(const TVector& a, const TVector& b, const TVector& c) {
  return VectorNorm(VectorProduct(VectorDifference(b, a), VectorDifference(c, a)));
}

// The area an element covers as the ray tracer sees it: a triangle, or a quad as its two halves
// V1 V2 V3 and V1 V3 V4; -1 when it names a node that is not there.
TFloat ElementArea(const TIntArray& element, const TVectorArray& nodes) {
  for (std::int32_t n : element)
    if (n < 0 || std::size_t(n) >= nodes.size()) return -1;
  const auto node = [&](std::size_t k) -> const TVector& { return nodes[std::size_t(element[k])]; };
  TFloat twice = 0;
  for (std::size_t k = 2; k < element.size(); ++k) twice += DoubleTriangleArea(node(0), node(k - 1), node(k));
  return twice / 2;
}

// The areas of the elements of the sets, in set and element order; empty when an element names
// a missing node.
std::vector<TFloat> ElementAreas(const std::vector<TBaseSurfaceBoundaryElements*>& surfaces) {
  std::vector<TFloat> areas;
  std::size_t count = 0;
  for (const TBaseSurfaceBoundaryElements* set : surfaces) count += set->ENNums().size();
  areas.reserve(count);
  for (const TBaseSurfaceBoundaryElements* set : surfaces)
    for (const TIntArray& element : set->ENNums()) {
      const TFloat a = ElementArea(element, set->GlobalGeomNodes());
      if (a < 0) return {};
      areas.push_back(a);
    }
  return areas;
}

}  // namespace

TFloat MeshTolerance(const TSizeMeasure& size) { return size.Tolerance(WeldTolerance); }

int WeldSurfaceBoundaries(const TBoundaryArray& sets) {
  const std::vector<TBaseSurfaceBoundaryElements*> surfaces = SurfaceSets(sets);
  std::vector<TNodeRef> refs;
  for (std::size_t s = 0; s < surfaces.size(); ++s) CollectSideNodes(*surfaces[s], s, refs);
  if (refs.size() < 2) return 0;
  auto position = [&](const TNodeRef& r) -> const TVector& {
    return surfaces[r.Set]->GlobalGeomNodes()[std::size_t(r.Node)];
  };

  TSizeMeasure size;
  for (const TNodeRef& r : refs) {
    const TVector& p = position(r);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return 0;
    size.Add(p);
  }
  const TFloat tol = MeshTolerance(size);
  if (!(tol > 0)) return 0;

  // Nodes within tol of each other fall in the same or a neighbouring cell.
  auto cellOf = [tol](const TVector& p) {
    return TCellKey{std::int64_t(std::floor(p[0] / tol)), std::int64_t(std::floor(p[1] / tol)),
                    std::int64_t(std::floor(p[2] / tol))};
  };
  std::unordered_map<TCellKey, std::vector<std::size_t>, TCellHash> cells;
  for (std::size_t i = 0; i < refs.size(); ++i) cells[cellOf(position(refs[i]))].push_back(i);

  TDisjointSets groups(refs.size());
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const TVector& p = position(refs[i]);
    const TCellKey k = cellOf(p);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy)
        for (std::int64_t dz = -1; dz <= 1; ++dz) {
          auto it = cells.find({k.X + dx, k.Y + dy, k.Z + dz});
          if (it == cells.end()) continue;
          for (std::size_t j : it->second) {
            if (j <= i) continue;
            const TVector& q = position(refs[j]);
            if (std::abs(p[0] - q[0]) <= tol && std::abs(p[1] - q[1]) <= tol && std::abs(p[2] - q[2]) <= tol)
              groups.Join(i, j);
          }
        }
  }

  int moved = 0;
  std::vector<bool> changed(surfaces.size(), false);
  for (std::size_t i = 0; i < refs.size(); ++i) {
    const TVector target = position(refs[groups.Find(i)]);
    if (PositionKey(position(refs[i])) == PositionKey(target)) continue;
    surfaces[refs[i].Set]->MoveGlobalGeomNode(refs[i].Node, target);
    changed[refs[i].Set] = true;
    ++moved;
  }
  for (std::size_t s = 0; s < surfaces.size(); ++s)
    if (changed[s]) surfaces[s]->UpdateMeshData();
  return moved;
}

// Only the ends of the segments are looked at, sorted along x so that each segment looks at those
// beside it alone.
std::vector<std::vector<int>> PointsInsideSegments(const std::vector<std::pair<int, int>>& segments,
                                                   const std::vector<TVector>& positions, TFloat tol) {
  std::vector<int> candidates;
  for (const auto& [a, b] : segments) {
    candidates.push_back(a);
    candidates.push_back(b);
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  const auto x = [&](int c) { return positions[std::size_t(c)][0]; };
  std::sort(candidates.begin(), candidates.end(), [&](int a, int b) { return x(a) < x(b); });
  std::vector<std::vector<int>> inside(segments.size());
  for (std::size_t e = 0; e < segments.size(); ++e) {
    const auto [a, b] = segments[e];
    const TVector& pa = positions[std::size_t(a)];
    const TVector ab = VectorDifference(positions[std::size_t(b)], pa);
    const TFloat length = VectorNorm(ab);
    if (!(length > 0)) continue;
    std::vector<std::pair<TFloat, int>> along;
    const TFloat lo = std::min(pa[0], pa[0] + ab[0]) - tol, hi = std::max(pa[0], pa[0] + ab[0]) + tol;
    auto it = std::lower_bound(candidates.begin(), candidates.end(), lo, [&](int c, TFloat v) { return x(c) < v; });
    for (; it != candidates.end() && x(*it) <= hi; ++it) {
      if (*it == a || *it == b) continue;
      const TVector ac = VectorDifference(positions[std::size_t(*it)], pa);
      const TFloat t = ScalarProduct(ac, ab) / length;
      if (t <= tol || t >= length - tol) continue;
      if (VectorNorm(VectorDifference(ac, ScaledVector(ab, t / length))) <= tol) along.push_back({t, *it});
    }
    std::sort(along.begin(), along.end());
    for (const auto& [t, c] : along) inside[e].push_back(c);
  }
  return inside;
}

void SortElementSides(std::vector<TElementSide>& sides, std::size_t positions) {
  std::vector<std::uint32_t> start(positions + 1, 0);
  for (const TElementSide& side : sides) ++start[std::size_t(side.A) + 1];
  for (std::size_t i = 0; i < positions; ++i) start[i + 1] += start[i];
  std::vector<TElementSide> sorted(sides.size());
  std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
  for (const TElementSide& side : sides) sorted[next[std::size_t(side.A)]++] = side;
  for (std::size_t i = 0; i < positions; ++i) {
    const auto begin = sorted.begin() + std::ptrdiff_t(start[i]), end = sorted.begin() + std::ptrdiff_t(start[i + 1]);
    // Insertion, as a run mostly holds a handful; the centre of a fan of many elements (a pole)
    // starts many.
    if (end - begin > 16) {
      std::sort(begin, end);
      continue;
    }
    for (auto at = begin; at != end; ++at)
      for (auto back = at; back != begin && *back < *(back - 1); --back) std::iter_swap(back, back - 1);
  }
  sides = std::move(sorted);
}

namespace {

// The area vector of an element as the ray tracer sees it (a quad as its two halves), turned to
// the side of the surface normal it carries; zero without one.
TVector OrientedAreaVector(const TIntArray& element, const TVectorArray& nodes, const TVector* normal) {
  if (!normal) return ZeroVector;
  TVector sum = ZeroVector;
  const auto node = [&](std::size_t k) -> const TVector& { return nodes[std::size_t(element[k])]; };
  for (std::size_t k = 2; k < element.size(); ++k)
    sum = VectorSum(sum, VectorProduct(VectorDifference(node(k - 1), node(0)), VectorDifference(node(k), node(0))));
  return ScaledVector(sum, ScalarProduct(sum, *normal) < 0 ? -0.5 : 0.5);
}

// What the closure of a boundary comes to: the edges left open, and the first set whose own
// elements meet more than two at an edge (folded flat onto itself), -1 for none.
struct TClosure {
  int Open = 0;
  int FoldedSet = -1;
  // Some edge left open ends where the open edges of two faces meet: the faces reach each other
  // but divide their common line differently.
  bool Unequal = false;
};

// The surfaces of the sets with the areas of their elements, for the checks below.
class TClosureCheck {
 public:
  // turned: per surface, whether the solid takes it turned (none when empty).
  TClosureCheck(std::vector<TBaseSurfaceBoundaryElements*> surfaces, std::vector<TFloat> areas,
                std::vector<bool> turned = {})
      : fSurfaces(std::move(surfaces)), fAreas(std::move(areas)), fTurned(std::move(turned)) {
    TFloat total = 0;
    for (TFloat a : fAreas) total += a;
    // Elements that cover nothing (the axis wall of a full cylinder: corners on the axis that
    // differ in their last bits) are no part of the surface, however many distinct corners they have.
    fNoArea = NoAreaShare * total;
    fFirst.push_back(0);
    for (const TBaseSurfaceBoundaryElements* set : fSurfaces) fFirst.push_back(fFirst.back() + set->ENNums().size());
    TSizeMeasure size;
    for (const TBaseSurfaceBoundaryElements* set : fSurfaces)
      for (const TVector& p : set->GlobalGeomNodes()) size.Add(p);
    fTolerance = MeshTolerance(size);
  }

  TClosure Closure() const { return Closure(InteriorSets()); }
  // The same where the interior walls (InteriorSets) are known.
  TClosure Closure(const std::vector<bool>& interior) const {
    // The nodes by their positions, numbered in the order the elements first meet each position:
    // each node is looked up once by its position in a table of those met so far, however many
    // elements share it.
    std::vector<std::vector<int>> idOf(fSurfaces.size());
    std::vector<TVector> positions;
    {
      std::size_t most = 0;
      for (std::size_t s = 0; s < fSurfaces.size(); ++s)
        if (!interior[s]) most += fSurfaces[s]->GlobalGeomNodes().size();
      positions.reserve(most);
      TPositionTable table(most);
      for (std::size_t s = 0; s < fSurfaces.size(); ++s) {
        if (interior[s]) continue;
        const TVectorArray& nodes = fSurfaces[s]->GlobalGeomNodes();
        const TIntMatrix& elements = fSurfaces[s]->ENNums();
        idOf[s].assign(nodes.size(), -1);
        for (std::size_t e = 0; e < elements.size(); ++e) {
          if (fAreas[fFirst[s] + e] <= fNoArea) continue;
          for (std::int32_t n : elements[e]) {
            int& id = idOf[s][std::size_t(n)];
            if (id < 0) id = table.Number(nodes[std::size_t(n)], positions);
          }
        }
      }
    }
    std::vector<TElementSide> sides;
    sides.reserve(positions.size() * 4);
    std::vector<int> corners;
    for (std::size_t s = 0; s < fSurfaces.size(); ++s) {
      if (interior[s]) continue;
      const TIntMatrix& elements = fSurfaces[s]->ENNums();
      for (std::size_t e = 0; e < elements.size(); ++e) {
        if (fAreas[fFirst[s] + e] <= fNoArea) continue;
        corners.clear();
        for (std::int32_t n : elements[e]) {
          const int id = idOf[s][std::size_t(n)];
          // A corner squeezed onto the one before it adds no edge.
          if (corners.empty() || corners.back() != id) corners.push_back(id);
        }
        while (corners.size() > 1 && corners.front() == corners.back()) corners.pop_back();
        if (corners.size() < 3) continue;
        for (std::size_t k = 0; k < corners.size(); ++k) {
          const int a = corners[k], b = corners[(k + 1) % corners.size()];
          sides.push_back({std::min(a, b), std::max(a, b), int(s)});
        }
      }
    }
    SortElementSides(sides, positions.size());
    TClosure result;
    std::vector<std::pair<int, int>> single;
    std::vector<int> singleSet;
    for (std::size_t i = 0; i < sides.size();) {
      std::size_t j = i;
      while (j < sides.size() && sides[j].A == sides[i].A && sides[j].B == sides[i].B) ++j;
      const std::size_t count = j - i;
      // The one set of all its elements, -1 when they come from several.
      const int set = sides[i].Set == sides[j - 1].Set ? sides[i].Set : -1;
      if (count == 1) {
        single.push_back({sides[i].A, sides[i].B});
        singleSet.push_back(set);
      } else if (count != 2) {
        ++result.Open;
        if (set >= 0 && result.FoldedSet < 0) result.FoldedSet = set;
      }
      i = j;
    }
    result.Open += UnmatchedPieces(single, singleSet, positions, result.Unequal);
    return result;
  }

  // Per surface: whether each of its elements covers nothing.
  std::vector<std::vector<bool>> NoArea() const {
    std::vector<std::vector<bool>> result(fSurfaces.size());
    for (std::size_t s = 0; s < fSurfaces.size(); ++s)
      for (std::size_t e = 0; e < fSurfaces[s]->ENNums().size(); ++e) result[s].push_back(fAreas[fFirst[s] + e] <= fNoArea);
    return result;
  }

  // Sets that lie on another set of the same solid, node on node, turned the other way: the two
  // walls at the ends of a sector of full revolution. They bound nothing but each other.
  // Per surface, in the order given.
  std::vector<bool> InteriorSets() const {
    const std::size_t n = fSurfaces.size();
    std::vector<bool> interior(n, false);
    std::vector<TVector> areaVectors(n, ZeroVector);
    std::vector<TFloat> areas(n, 0);
    std::vector<TVectorArray> used(n);
    for (std::size_t s = 0; s < n; ++s) {
      const TBaseSurfaceBoundaryElements& set = *fSurfaces[s];
      const TVectorArray& nodes = set.GlobalGeomNodes();
      const TVectorArray& normals = set.GlobalFuncNormals();
      const TIntMatrix& elements = set.ENNums();
      std::vector<bool> isUsed(nodes.size(), false);
      for (std::size_t e = 0; e < elements.size(); ++e) {
        const TFloat a = fAreas[fFirst[s] + e];
        if (a <= fNoArea) continue;
        areas[s] += a;
        areaVectors[s] = VectorSum(areaVectors[s],
                                   OrientedAreaVector(elements[e], nodes, e < normals.size() ? &normals[e] : nullptr));
        for (std::int32_t k : elements[e]) isUsed[std::size_t(k)] = true;
      }
      // As the solid takes the surface: of two walls drawn alike, it takes one turned.
      if (s < fTurned.size() && fTurned[s]) areaVectors[s] = ScaledVector(areaVectors[s], -1);
      used[s].reserve(std::size_t(std::count(isUsed.begin(), isUsed.end(), true)));
      for (std::size_t k = 0; k < nodes.size(); ++k)
        if (isUsed[k]) used[s].push_back(nodes[k]);
    }
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n && !interior[i]; ++j) {
        if (interior[j] || !(areas[i] > 0) || !(areas[j] > 0)) continue;
        // The sum of a surface's area vectors depends on its outline alone: two meshes of one
        // outline, however their elements are cut, sum to the same vector, or to its opposite
        // when they are turned the other way. A surface that closes on itself sums to nothing
        // and tells no way round.
        const TVector sum = VectorSum(areaVectors[i], areaVectors[j]);
        if (VectorNorm(areaVectors[i]) < OutlineShare * areas[i] ||
            VectorNorm(areaVectors[j]) < OutlineShare * areas[j] ||
            VectorNorm(sum) > OppositeTolerance * (areas[i] + areas[j]))
          continue;
        if (Covers(used[i], used[j]) && Covers(used[j], used[i])) interior[i] = interior[j] = true;
      }
    return interior;
  }

 private:
  // Whether every point of a lies within the tolerance of a point of b.
  bool Covers(const TVectorArray& a, const TVectorArray& b) const {
    if (!(fTolerance > 0)) return false;
    // Two walls drawn alike list their nodes in runs of one order, the same way or the other: the
    // match of a point mostly lies next to that of the point before it, and only where a run
    // breaks is it looked for in the cells (made when first needed).
    const auto near = [&](const TVector& p, const TVector& q) {
      return std::abs(p[0] - q[0]) <= fTolerance && std::abs(p[1] - q[1]) <= fTolerance &&
             std::abs(p[2] - q[2]) <= fTolerance;
    };
    std::optional<TPointCells> cells;
    std::size_t last = TPointCells::None;
    // Where the run of matches that last ended began, in a, and how far on in b its match lay. Rows
    // of a mesh run the other way on the other wall: the next row's match then starts as far past
    // the last run's end as the run was long, or as far from its point as the last row's start did.
    std::size_t runStart = 0;
    std::ptrdiff_t runOffset = 0;
    const auto startRun = [&](std::size_t i, std::size_t at) {
      last = at;
      runStart = i;
      runOffset = std::ptrdiff_t(at) - std::ptrdiff_t(i);
    };
    const auto nearAt = [&](const TVector& p, std::ptrdiff_t at) {
      return at >= 0 && std::size_t(at) < b.size() && near(p, b[std::size_t(at)]);
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
      const TVector& p = a[i];
      if (last != TPointCells::None) {
        if (last + 1 < b.size() && near(p, b[last + 1])) {
          ++last;
          continue;
        }
        if (last > 0 && near(p, b[last - 1])) {
          --last;
          continue;
        }
      }
      if (i < b.size() && near(p, b[i])) {
        startRun(i, i);
        continue;
      }
      if (last != TPointCells::None) {
        const std::ptrdiff_t pastRun = std::ptrdiff_t(last + (i - runStart));
        const std::ptrdiff_t likeRun = std::ptrdiff_t(i) + runOffset;
        if (nearAt(p, pastRun)) {
          startRun(i, std::size_t(pastRun));
          continue;
        }
        if (nearAt(p, likeRun)) {
          startRun(i, std::size_t(likeRun));
          continue;
        }
      }
      if (!cells) cells.emplace(b, fTolerance);
      const std::size_t found = cells->Within(p);
      if (found == TPointCells::None) return false;
      startRun(i, found);
    }
    return true;
  }

  // Edges of one element only, split at the nodes that lie on them: where one surface is divided
  // more finely than its neighbour along a straight line, the finer nodes lie on the coarser
  // elements' sides and the pieces meet in pairs. Returns the pieces that do not.
  // unequal tells whether an unmatched piece of one set runs beside one of another set, within
  // the sag of a chord of its length: two faces that reach each other but divide their common line
  // differently (a face missing leaves open edges that no other face's run beside).
  int UnmatchedPieces(const std::vector<std::pair<int, int>>& single, const std::vector<int>& singleSet,
                      const std::vector<TVector>& positions, bool& unequal) const {
    const std::vector<std::vector<int>> inside = PointsInsideSegments(single, positions, fTolerance);
    struct TPiece {
      int Count = 0;
      int Set = -1;
    };
    std::map<std::pair<int, int>, TPiece> pieces;
    for (std::size_t e = 0; e < single.size(); ++e) {
      int p = single[e].first;
      for (std::size_t k = 0; k <= inside[e].size(); ++k) {
        const int q = k < inside[e].size() ? inside[e][k] : single[e].second;
        TPiece& piece = pieces[{std::min(p, q), std::max(p, q)}];
        ++piece.Count;
        piece.Set = singleSet[e];
        p = q;
      }
    }
    std::vector<std::pair<std::pair<int, int>, int>> unmatched;
    for (const auto& [ends, piece] : pieces)
      if (piece.Count != 2) unmatched.push_back({ends, piece.Set});
    // Beside one another: each looked for among the others, up to a bound on the work.
    constexpr std::size_t MostCompared = 4000;
    if (unmatched.size() <= MostCompared)
      for (std::size_t i = 0; i < unmatched.size() && !unequal; ++i) {
        const TVector& a = positions[std::size_t(unmatched[i].first.first)];
        const TVector ab = VectorDifference(positions[std::size_t(unmatched[i].first.second)], a);
        const TFloat length2 = ScalarProduct(ab, ab);
        if (!(length2 > 0)) continue;
        for (std::size_t j = 0; j < unmatched.size() && !unequal; ++j) {
          if (unmatched[j].second == unmatched[i].second) continue;
          const TVector middle = ScaledVector(VectorSum(positions[std::size_t(unmatched[j].first.first)],
                                                        positions[std::size_t(unmatched[j].first.second)]),
                                              0.5);
          const TVector am = VectorDifference(middle, a);
          const TFloat t = ScalarProduct(am, ab) / length2;
          if (t < 0 || t > 1) continue;
          const TVector off = VectorDifference(am, ScaledVector(ab, t));
          if (ScalarProduct(off, off) <= 0.0625 * length2) unequal = true;
        }
      }
    return int(unmatched.size());
  }

 public:
  // Two surfaces that lie on each other in part, outside the interior walls: the middle of an
  // element of one lies on an element of the other, within the tolerance. The first such pair, or
  // (-1, -1); asked only of a boundary found open, and of meshes of bounded size.
  std::pair<int, int> CoincidentSurfaces() const {
    const std::vector<bool> interior = InteriorSets();
    if (!(fTolerance > 0) || fAreas.size() > MostElementsCompared) return {-1, -1};
    for (std::size_t i = 0; i < fSurfaces.size(); ++i) {
      if (interior[i]) continue;
      for (std::size_t e = 0; e < fSurfaces[i]->ENNums().size(); ++e) {
        TVector m;
        if (!ElementMiddle(i, e, m)) continue;
        for (std::size_t j = 0; j < fSurfaces.size(); ++j)
          if (j != i && !interior[j] && OnSet(m, j)) return {int(std::min(i, j)), int(std::max(i, j))};
      }
    }
    return {-1, -1};
  }

  // Whether each of the two surfaces lies wholly on the other: the middle of every element of
  // either lies on an element of the other. Such faces are drawn to match, and only their meshes
  // differ.
  bool LieWhollyOnOneAnother(int a, int b) const {
    const auto covered = [&](std::size_t i, std::size_t j) {
      bool any = false;
      for (std::size_t e = 0; e < fSurfaces[i]->ENNums().size(); ++e) {
        TVector m;
        if (!ElementMiddle(i, e, m)) continue;
        if (!OnSet(m, j, true)) return false;
        any = true;
      }
      return any;
    };
    return a >= 0 && b >= 0 && covered(std::size_t(a), std::size_t(b)) && covered(std::size_t(b), std::size_t(a));
  }

 private:
  // The middle of element e of set i; false for an element of no area.
  bool ElementMiddle(std::size_t i, std::size_t e, TVector& m) const {
    const TIntArray& element = fSurfaces[i]->ENNums()[e];
    if (fAreas[fFirst[i] + e] <= fNoArea || element.empty()) return false;
    const TVectorArray& nodes = fSurfaces[i]->GlobalGeomNodes();
    m = ZeroVector;
    for (std::int32_t n : element) m = VectorSum(m, nodes[std::size_t(n)]);
    m = ScaledVector(m, 1.0 / TFloat(element.size()));
    return true;
  }
  // Whether p lies on an element of set j: within the tolerance of the plane of one of its
  // triangles and inside it, or also on its edges where withEdges (a middle of an element of a
  // finer mesh may fall on a node of a coarser one).
  bool OnSet(const TVector& p, std::size_t j, bool withEdges = false) const {
    const TFloat tol = fTolerance;
    const auto onTriangle = [tol, withEdges, &p](const TVector& a, const TVector& b, const TVector& c) {
      const TVector ab = VectorDifference(b, a), ac = VectorDifference(c, a), ap = VectorDifference(p, a);
      const TVector n = VectorProduct(ab, ac);
      const TFloat nn = ScalarProduct(n, n);
      if (!(nn > 0)) return false;
      const TFloat height = ScalarProduct(ap, n);
      if (height * height > tol * tol * nn) return false;
      const TFloat u = ScalarProduct(VectorProduct(ap, ac), n) / nn, v = ScalarProduct(VectorProduct(ab, ap), n) / nn;
      // A share of the triangle's own coordinates: a point on an edge within rounding.
      constexpr TFloat EdgeShare = 1e-9;
      if (withEdges) return u >= -EdgeShare && v >= -EdgeShare && u + v <= 1 + EdgeShare;
      return u > 0 && v > 0 && u + v < 1;
    };
    const TVectorArray& other = fSurfaces[j]->GlobalGeomNodes();
    for (const TIntArray& row : fSurfaces[j]->ENNums()) {
      const auto at = [&](std::size_t k) -> const TVector& { return other[std::size_t(row[k])]; };
      for (std::size_t k = 2; k < row.size(); ++k)
        if (onTriangle(at(0), at(k - 1), at(k))) return true;
    }
    return false;
  }

  std::vector<TBaseSurfaceBoundaryElements*> fSurfaces;
  std::vector<TFloat> fAreas;         // of every element, set after set
  std::vector<bool> fTurned;          // per surface: the solid takes it turned
  std::vector<std::size_t> fFirst;    // the index in fAreas of each set's first element
  TFloat fNoArea = 0;
  TFloat fTolerance = 0;
};

}  // namespace

int CountOpenEdges(const TBoundaryArray& sets) {
  std::vector<TBaseSurfaceBoundaryElements*> surfaces = SurfaceSets(sets);
  std::vector<TFloat> areas = ElementAreas(surfaces);
  std::size_t elementCount = 0;
  for (const TBaseSurfaceBoundaryElements* set : surfaces) elementCount += set->ENNums().size();
  if (areas.size() != elementCount) return -1;
  return TClosureCheck(std::move(surfaces), std::move(areas)).Closure().Open;
}

namespace {

// Per surface set of the sets, in their order: the entry of turned given for it.
std::vector<bool> SurfaceEntries(const TBoundaryArray& sets, const std::vector<bool>& turned) {
  std::vector<bool> result;
  for (std::size_t i = 0; i < sets.size(); ++i)
    if (AsClass<TBaseSurfaceBoundaryElements>(sets[i])) result.push_back(i < turned.size() && turned[i]);
  return result;
}

// The sets as the ray tracer sees them, from the check's walls inside and elements of no area
// (per surface of the sets, in their order) and the sets' turns (per set).
TTracedSets TracedFromCheck(const TBoundaryArray& sets, const std::vector<TBaseSurfaceBoundaryElements*>& surfaces,
                            const std::vector<bool>& turned, const std::vector<bool>& inside,
                            std::vector<std::vector<bool>> noArea) {
  TTracedSets traced;
  for (std::size_t i = 0, s = 0; i < sets.size(); ++i) {
    const bool surface = s < surfaces.size() && sets[i] == surfaces[s];
    if (surface && inside[s]) {
      ++s;
      continue;
    }
    traced.Sets.push_back(sets[i]);
    traced.Turned.push_back(turned[i]);
    traced.NoArea.push_back(surface ? std::move(noArea[s++]) : std::vector<bool>{});
  }
  return traced;
}

}  // namespace

std::vector<bool> InteriorSets(const TBoundaryArray& sets) { return InteriorSets(sets, {}); }

std::vector<bool> InteriorSets(const TBoundaryArray& sets, const std::vector<bool>& turned) {
  std::vector<bool> interior(sets.size(), false);
  std::vector<TBaseSurfaceBoundaryElements*> surfaces = SurfaceSets(sets);
  std::vector<TFloat> areas = ElementAreas(surfaces);
  std::size_t elementCount = 0;
  for (const TBaseSurfaceBoundaryElements* set : surfaces) elementCount += set->ENNums().size();
  // Elements naming missing nodes tell nothing sure; the closure check refuses such sets.
  if (areas.size() != elementCount) return interior;
  const std::vector<bool> inside =
      TClosureCheck(surfaces, std::move(areas), SurfaceEntries(sets, turned)).InteriorSets();
  for (std::size_t i = 0, s = 0; i < sets.size() && s < surfaces.size(); ++i)
    if (sets[i] == surfaces[s]) interior[i] = inside[s++];
  return interior;
}

std::vector<std::vector<bool>> NoAreaElements(const TBoundaryArray& sets) {
  std::vector<std::vector<bool>> noArea(sets.size());
  std::vector<TBaseSurfaceBoundaryElements*> surfaces = SurfaceSets(sets);
  std::vector<TFloat> areas = ElementAreas(surfaces);
  std::size_t elementCount = 0;
  for (const TBaseSurfaceBoundaryElements* set : surfaces) elementCount += set->ENNums().size();
  // Elements naming missing nodes tell nothing sure; the closure check refuses such sets.
  if (areas.size() != elementCount) return noArea;
  std::vector<std::vector<bool>> perSurface = TClosureCheck(surfaces, std::move(areas)).NoArea();
  for (std::size_t i = 0, s = 0; i < sets.size() && s < surfaces.size(); ++i)
    if (sets[i] == surfaces[s]) noArea[i] = std::move(perSurface[s++]);
  return noArea;
}

namespace {

// The area of the face itself, measured on its map: its drawing's flat elements span a sheared face
// as slanted chords, whose area can be many times the face's and grows or shrinks as the drawing
// is made finer. The drawing's only where the map cannot be measured (told by the rules that
// measure faces).
TFloat FaceArea(const TBaseSurface& surface) {
  const TFloat measured = surface.MeasuredArea();
  return std::isfinite(measured) ? measured : surface.SurfaceArea();
}

}  // namespace

std::string SolidBoundaryFault(const TBaseSolid& solid, const TBoundaryArray& sets) {
  return SolidBoundaryFault(solid, sets, nullptr);
}

std::string SolidBoundaryFault(const TBaseSolid& solid, const TBoundaryArray& sets, TTracedSets* traced) {
  const TSolidShapeHold hold(solid);
  // A solid of a built-in family read from a file was never judged by its family: values that make
  // its faces cover part of it twice are named before anything its faces or meshes would show.
  if (solid.InheritsFrom(TBaseParametricSolid::StaticClass()))
    if (std::string fault = static_cast<const TBaseParametricSolid&>(solid).ParameterFault(); !fault.empty())
      return fault;
  if (std::string fault = DisagreeingFacesFault(solid); !fault.empty()) return fault;
  // A body read from a file was never judged at creation.
  if (std::string fault = ThicknessFault(solid); !fault.empty()) return fault;
  // Judged on the faces themselves, before any mesh is looked at: the verdict is the same
  // however the faces are meshed and wherever the solid lies.
  if (std::string fault = SelfCoveringFaceFault(solid); !fault.empty()) return fault;
  const std::vector<TBaseSurfaceBoundaryElements*> surfaces = SurfaceSets(sets);
  const auto setsOf = [&](const TBaseSurface* surface) {
    std::vector<const TBaseSurfaceBoundaryElements*> found;
    for (const TBaseSurfaceBoundaryElements* s : surfaces)
      if (s->GetTargetSurface() == surface) found.push_back(s);
    return found;
  };
  for (int i = 0; i < solid.SurfaceNumber(); ++i) {
    const TBaseSurface* surface = solid.GetSurfaces(i);
    // A face squeezed to a line or a point (the inner wall of a cylinder of inner radius 0)
    // bounds nothing and cannot be meshed.
    if (!surface || FaceArea(*surface) <= ZeroFaceArea * solid.SurfaceArea()) continue;
    const auto meshed = setsOf(surface);
    if (std::none_of(meshed.begin(), meshed.end(), [](const auto* s) { return s->ElementsCount() > 0; }))
      return "Surface " + surface->Name() + " of solid " + solid.Name() + " has no boundary elements";
  }
  std::vector<TFloat> areas = ElementAreas(surfaces);
  std::size_t elementCount = 0;
  for (const TBaseSurfaceBoundaryElements* set : surfaces) elementCount += set->ENNums().size();
  if (areas.size() != elementCount) return "Boundary elements of solid " + solid.Name() + " refer to missing nodes";
  // Elements squeezed to lines (one division around a curved face) leave no edge open but cover
  // nothing, and photons would pass the face unseen: each face is judged against its own area,
  // since the other faces of its solid may make up for it in the sum.
  for (int i = 0; i < solid.SurfaceNumber(); ++i) {
    const TBaseSurface* surface = solid.GetSurfaces(i);
    const TFloat area = surface ? FaceArea(*surface) : 0;
    if (!surface || area <= ZeroFaceArea * solid.SurfaceArea()) continue;
    TFloat covered = 0;
    std::size_t first = 0;
    for (const TBaseSurfaceBoundaryElements* s : surfaces) {
      const std::size_t count = s->ENNums().size();
      if (s->GetTargetSurface() == surface)
        for (std::size_t e = 0; e < count; ++e) covered += areas[first + e];
      first += count;
    }
    if (covered < MinCoveredShare * area)
      return "Surface " + surface->Name() + " of solid " + solid.Name() +
             " is not covered by its elements: their area is " + FloatToStr(covered) + " of " + FloatToStr(area) +
             " (mesh it again with more divisions around)";
  }
  const std::vector<bool> turned = TurnedSets(solid, sets);
  const TClosureCheck check(surfaces, std::move(areas), SurfaceEntries(sets, turned));
  // The walls inside, found once for the closure, the crossing check and the ray tracer.
  const std::vector<bool> inside = check.InteriorSets();
  const TClosure closure = check.Closure(inside);
  if (traced) *traced = TracedFromCheck(sets, surfaces, turned, inside, check.NoArea());
  if (closure.FoldedSet >= 0) {
    const TBaseSurface* folded = surfaces[std::size_t(closure.FoldedSet)]->GetTargetSurface();
    return "Surface " + (folded ? folded->Name() : std::string("NONE")) + " of solid " + solid.Name() +
           " has too few divisions around: its elements fold onto one another (mesh it again with more divisions "
           "around)";
  }
  // A closed boundary may still pass through itself where two faces lie closer than their sags.
  if (closure.Open <= 0) {
    if (traced) return CrossingFacesFault(solid, *traced);
    return CrossingFacesFault(solid, TracedFromCheck(sets, surfaces, turned, inside, check.NoArea()));
  }
  const std::string open = "Boundary of solid " + solid.Name() + " is not closed: ";
  const auto name = [&](int s) {
    const TBaseSurface* surface = surfaces[std::size_t(s)]->GetTargetSurface();
    return surface ? surface->Name() : std::string("NONE");
  };
  // Walls that lie on each other only in part (the end walls of a revolution whose outlines differ)
  // leave their common part inside the body and their edges open: no mesh can mend that.
  if (const auto [a, b] = check.CoincidentSurfaces(); a >= 0) {
    if (check.LieWhollyOnOneAnother(a, b))
      return open + "surfaces " + name(a) + " and " + name(b) +
             " lie wholly on one another but are meshed with different divisions (mesh them with equal divisions)";
    const std::string placed = FamilyParametersPlacing(solid, surfaces[std::size_t(a)]->GetTargetSurface(),
                                                       surfaces[std::size_t(b)]->GetTargetSurface());
    return open + "surfaces " + name(a) + " and " + name(b) +
           " lie partly on one another, and the part they share bounds nothing " +
           (placed.empty() ? std::string("(draw them so that they match or that neither covers the other)")
                           : "(the value of " + placed +
                                 " puts them there: change it so that they do not lie on one another)");
  }
  const std::string count = std::to_string(closure.Open) + " element edges are not shared by exactly two elements";
  if (closure.Unequal) return open + count + " (mesh its surfaces again with equal divisions on their common lines)";
  return open + count + ": its faces leave a gap where no other face meets them";
}

std::vector<bool> TurnedSets(const TBaseSolid& solid, const TBoundaryArray& sets) {
  const std::vector<int> turns = solid.FaceTurns();
  const TSurfaceArray& faces = solid.SurfaceList();
  std::vector<bool> turned;
  for (TBaseBoundaryElements* b : sets) {
    const auto* set = AsClass<TBaseSurfaceBoundaryElements>(b);
    const TBaseSurface* target = set ? set->GetTargetSurface() : nullptr;
    const auto at = std::find(faces.begin(), faces.end(), target);
    const std::size_t i = std::size_t(at - faces.begin());
    turned.push_back(target && at != faces.end() && i < turns.size() && turns[i] < 0);
  }
  return turned;
}

TTracedSets TracedSets(const TBaseSolid& solid, const TBoundaryArray& sets) {
  const std::vector<bool> turned = TurnedSets(solid, sets);
  const std::vector<TBaseSurfaceBoundaryElements*> surfaces = SurfaceSets(sets);
  std::vector<TFloat> areas = ElementAreas(surfaces);
  std::size_t elementCount = 0;
  for (const TBaseSurfaceBoundaryElements* set : surfaces) elementCount += set->ENNums().size();
  // Elements naming missing nodes tell nothing sure; the closure check refuses such sets.
  if (areas.size() != elementCount) return TracedFromCheck(sets, {}, turned, {}, {});
  // The walls inside and the elements of no area, as InteriorSets and NoAreaElements tell them, from
  // one measure of the elements' areas: a large mesh is measured once.
  const TClosureCheck check(surfaces, std::move(areas), SurfaceEntries(sets, turned));
  return TracedFromCheck(sets, surfaces, turned, check.InteriorSets(), check.NoArea());
}

}  // namespace veltra
