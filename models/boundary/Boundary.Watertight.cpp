#include "Boundary.Watertight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Boundary.DisjointSets.h"
#include "Conversions.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "VectorMath.h"

namespace veltra {

namespace {

// Nodes this close, relative to the size of the whole boundary, are one node: far above the
// rounding of two formulas for one point, far below any element size a mesh can have.
constexpr TFloat WeldTolerance = 1e-9;
// How near a parameter must be to 0 or 1 for its node to lie on a side of the square.
constexpr TFloat SideParameterTolerance = 1e-9;
// A face whose share of the solid's area is below this encloses nothing.
constexpr TFloat ZeroFaceArea = 1e-12;
// The share of a solid's surface area below which its elements clearly leave part of it
// uncovered. Elements are chords of curved faces and cover a little less; the coarsest meshes
// that still enclose a body (an octahedron in a sphere: 0.55) stay above it.
constexpr TFloat MinCoveredShare = 0.5;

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
    return std::size_t(k.X * 73856093LL) ^ std::size_t(k.Y * 19349663LL) ^ std::size_t(k.Z * 83492791LL);
  }
};

std::vector<TBaseSurfaceBoundaryElements*> SurfaceSets(const TBoundaryArray& sets) {
  std::vector<TBaseSurfaceBoundaryElements*> result;
  for (TBaseBoundaryElements* b : sets)
    if (auto* s = AsClass<TBaseSurfaceBoundaryElements>(b)) result.push_back(s);
  return result;
}

// The exact bits of a position: welded nodes compare equal, all others apart.
using TPositionKey = std::array<std::uint64_t, 3>;
TPositionKey PositionKey(const TVector& v) {
  TPositionKey k{};
  for (std::size_t c = 0; c < 3; ++c) {
    // +0 and -0 are one point.
    const TFloat x = v[c] == 0 ? 0.0 : v[c];
    std::memcpy(&k[c], &x, sizeof x);
  }
  return k;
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
  for (const TBaseSurfaceBoundaryElements* set : surfaces)
    for (const TIntArray& element : set->ENNums()) {
      const TFloat a = ElementArea(element, set->GlobalGeomNodes());
      if (a < 0) return {};
      areas.push_back(a);
    }
  return areas;
}

}  // namespace

int WeldSurfaceBoundaries(const TBoundaryArray& sets) {
  const std::vector<TBaseSurfaceBoundaryElements*> surfaces = SurfaceSets(sets);
  std::vector<TNodeRef> refs;
  for (std::size_t s = 0; s < surfaces.size(); ++s) CollectSideNodes(*surfaces[s], s, refs);
  if (refs.size() < 2) return 0;
  auto position = [&](const TNodeRef& r) -> const TVector& {
    return surfaces[r.Set]->GlobalGeomNodes()[std::size_t(r.Node)];
  };

  TFloat scale = 0;
  TVector lo = position(refs[0]), hi = lo;
  for (const TNodeRef& r : refs)
    for (std::size_t c = 0; c < 3; ++c) {
      const TFloat x = position(r)[c];
      if (!std::isfinite(x)) return 0;
      lo[c] = std::min(lo[c], x);
      hi[c] = std::max(hi[c], x);
      scale = std::max(scale, std::abs(x));
    }
  for (std::size_t c = 0; c < 3; ++c) scale = std::max(scale, hi[c] - lo[c]);
  const TFloat tol = WeldTolerance * scale;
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

int CountOpenEdges(const TBoundaryArray& sets) {
  const std::vector<TBaseSurfaceBoundaryElements*> surfaces = SurfaceSets(sets);
  const std::vector<TFloat> areas = ElementAreas(surfaces);
  std::size_t elementCount = 0;
  for (const TBaseSurfaceBoundaryElements* set : surfaces) elementCount += set->ENNums().size();
  if (areas.size() != elementCount) return -1;
  TFloat total = 0;
  for (TFloat a : areas) total += a;
  // Elements that cover nothing (the axis wall of a full cylinder: corners on the axis that
  // differ in their last bits) are no part of the surface, however many distinct corners they have.
  const TFloat noArea = ZeroFaceArea * total;

  std::map<TPositionKey, int> ids;
  std::map<std::pair<int, int>, int> edges;
  std::size_t index = 0;
  for (TBaseSurfaceBoundaryElements* set : surfaces) {
    const TVectorArray& nodes = set->GlobalGeomNodes();
    for (const TIntArray& element : set->ENNums()) {
      if (areas[index++] <= noArea) continue;
      std::vector<int> corners;
      for (std::int32_t n : element) {
        const int id = ids.try_emplace(PositionKey(nodes[std::size_t(n)]), int(ids.size())).first->second;
        // A corner squeezed onto the one before it adds no edge.
        if (corners.empty() || corners.back() != id) corners.push_back(id);
      }
      while (corners.size() > 1 && corners.front() == corners.back()) corners.pop_back();
      if (corners.size() < 3) continue;
      for (std::size_t k = 0; k < corners.size(); ++k) {
        const int a = corners[k], b = corners[(k + 1) % corners.size()];
        ++edges[{std::min(a, b), std::max(a, b)}];
      }
    }
  }
  int open = 0;
  for (const auto& [edge, count] : edges)
    if (count != 2) ++open;
  return open;
}

std::string SolidBoundaryFault(const TBaseSolid& solid, const TBoundaryArray& sets) {
  if (std::string fault = DisagreeingFacesFault(solid); !fault.empty()) return fault;
  const std::vector<TBaseSurfaceBoundaryElements*> surfaces = SurfaceSets(sets);
  for (int i = 0; i < solid.SurfaceNumber(); ++i) {
    const TBaseSurface* surface = solid.GetSurfaces(i);
    // A face squeezed to a line or a point (the inner wall of a cylinder of inner radius 0)
    // bounds nothing and cannot be meshed.
    if (!surface || surface->SurfaceArea() <= ZeroFaceArea * solid.SurfaceArea()) continue;
    const bool meshed = std::any_of(surfaces.begin(), surfaces.end(), [surface](const TBaseSurfaceBoundaryElements* s) {
      return s->GetTargetSurface() == surface && s->ElementsCount() > 0;
    });
    if (!meshed)
      return "Surface " + surface->Name() + " of solid " + solid.Name() + " has no boundary elements";
  }
  const int open = CountOpenEdges(sets);
  if (open < 0) return "Boundary elements of solid " + solid.Name() + " refer to missing nodes";
  // Elements squeezed to lines (one division around a curved face) leave no edge open but cover
  // nothing, and photons would pass the body unseen.
  TFloat covered = 0;
  for (TFloat a : ElementAreas(surfaces)) covered += a;
  if (covered < MinCoveredShare * solid.SurfaceArea())
    return "Boundary of solid " + solid.Name() + " does not cover its surfaces: its elements' area is " +
           FloatToStr(covered) + " of " + FloatToStr(solid.SurfaceArea()) +
           " (mesh its curved surfaces again with more divisions around)";
  if (open > 0)
    return "Boundary of solid " + solid.Name() + " is not closed: " + std::to_string(open) +
           " element edges are not shared by exactly two elements (mesh its surfaces again with equal divisions on their common lines)";
  return {};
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

}  // namespace veltra
