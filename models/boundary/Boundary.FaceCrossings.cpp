#include "Boundary.FaceCrossings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "Boundary.FaceGrid.h"
#include "Boundary.Watertight.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"
#include "LargeBuffers.h"
#include "SizeTolerance.h"
#include "VectorMath.h"

namespace veltra {

namespace {

// Two faces cross when they pass through one another by this share of the body's size: far above
// the rounding of nodes that a common line puts on both faces, far below any sag that matters.
constexpr TFloat CrossingShare = 1e-7;
// The grid's finest cells as a share of a median triangle's size. A search here asks a box about
// two triangles, not a point: cells twice as large as a point's questions want place each triangle
// in fewer of them, and a search meets fewer, for a few more triangles a cell.
constexpr TFloat CrossingCellShare = 3;

using TCorners = std::array<TVector, 3>;

bool FiniteCorners(const TCorners& t) {
  for (const TVector& v : t)
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return false;
  return true;
}

// The heights of the corners of the triangle t above the plane through p with the unit normal n,
// a corner within tol of the plane counted on it; whether t reaches further than tol out of the
// plane on both of its sides.
bool Straddles(const TCorners& t, const TVector& p, const TVector& n, TFloat tol, std::array<TFloat, 3>& d) {
  bool above = false, below = false;
  for (std::size_t k = 0; k < 3; ++k) {
    d[k] = ScalarProduct(VectorDifference(t[k], p), n);
    // A corner within tol of the plane lies on it: a node of a common line, or of a straight
    // line on another face's element side.
    if (std::abs(d[k]) <= tol) d[k] = 0;
    above = above || d[k] > 0;
    below = below || d[k] < 0;
  }
  return above && below;
}

// The piece of the triangle t that lies in the plane its corners have the heights d above (as
// Straddles gives them, for a t that straddles it), as the least and greatest of its points along
// the line l.
std::pair<TFloat, TFloat> PieceInPlane(const TCorners& t, const std::array<TFloat, 3>& d, const TVector& l) {
  std::pair<TFloat, TFloat> piece{std::numeric_limits<TFloat>::infinity(), -std::numeric_limits<TFloat>::infinity()};
  const auto take = [&](const TVector& v) {
    const TFloat at = ScalarProduct(v, l);
    piece.first = std::min(piece.first, at);
    piece.second = std::max(piece.second, at);
  };
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t j = (k + 1) % 3;
    if (d[k] == 0) take(t[k]);
    if ((d[k] > 0 && d[j] < 0) || (d[k] < 0 && d[j] > 0))
      take(VectorSum(t[k], ScaledVector(VectorDifference(t[j], t[k]), d[k] / (d[k] - d[j]))));
  }
  return piece;
}

TVector UnitNormal(const TCorners& t, bool& usable) {
  const TVector n = VectorProduct(VectorDifference(t[1], t[0]), VectorDifference(t[2], t[0]));
  const TFloat length = VectorNorm(n);
  usable = length > 0 && std::isfinite(length);
  return usable ? ScaledVector(n, 1 / length) : ZeroVector;
}

// A triangle of a set's mesh: its corners' nodes (the set's index, the node's index in it) and which
// of them lie on a side of the surface's parameter square (bit k for corner k). Its corners are
// those nodes themselves: a large mesh's triangles are not copied.
struct TCrossingTriangle {
  TVector Normal{};  // its unit normal, found once for all the triangles it is compared with
  std::uint32_t Set = 0;
  std::array<std::uint32_t, 3> Nodes{};
  std::uint8_t OnSide = 0;
};

// The triangles of the sets, those of each group of sets (the sets of one surface, named by the
// first of them) one after another, in the order of their sets and elements.
struct TMeshTriangles {
  TLargeVector<TCrossingTriangle> Triangles;
  std::vector<const TVector*> Nodes;  // of each set
  // Of each group, where its triangles start and end; none for a set that names no group.
  std::vector<std::pair<std::size_t, std::size_t>> Groups;

  TCorners CornersOf(const TCrossingTriangle& t) const {
    const TVector* nodes = Nodes[t.Set];
    return {nodes[t.Nodes[0]], nodes[t.Nodes[1]], nodes[t.Nodes[2]]};
  }
};

// How near a parameter must be to 0 or 1 for its node to lie on a side of the square, where the
// mesh of a face closes on itself (along its seam, at its poles) through nodes of their own.
constexpr TFloat SideParameter = 1e-9;

bool OnSquareSide(TFloat c) { return std::abs(c) <= SideParameter || std::abs(c - 1) <= SideParameter; }

bool Within(const TVector& a, const TVector& b, TFloat tol) {
  return std::abs(a[0] - b[0]) <= tol && std::abs(a[1] - b[1]) <= tol && std::abs(a[2] - b[2]) <= tol;
}

// Whether two triangles of one set share a node.
bool ShareANode(const TCrossingTriangle& a, const TCrossingTriangle& b) {
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      if (a.Nodes[i] == b.Nodes[j]) return true;
  return false;
}

// Whether two triangles of one set that share no node, with the corners ac and bc, are neighbours
// in its mesh all the same: a node on a side of the square meets one on a side (a seam, a pole).
// Nodes inside the square that meet are where the face runs into itself.
bool SideNeighbours(const TCrossingTriangle& a, const TCorners& ac, const TCrossingTriangle& b, const TCorners& bc,
                    TFloat tol) {
  if (!a.OnSide || !b.OnSide) return false;
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      if ((a.OnSide >> i & 1) && (b.OnSide >> j & 1) && Within(ac[i], bc[j], tol)) return true;
  return false;
}

// The triangles of one set, added to mesh.
void AddSetTriangles(const TBaseSurfaceBoundaryElements& set, std::size_t s, const std::vector<std::vector<bool>>& noArea,
                     TMeshTriangles& mesh) {
  // The set's own rows and nodes (what GetPlotElems and GetGlobalPlotNodes copy).
  const TIntMatrix& elems = set.ENNums();
  const TVectorArray& nodes = set.GlobalGeomNodes();
  mesh.Nodes[s] = nodes.data();
  // Without parameters for its nodes, every node may close the face on itself.
  const TArray& c1 = set.LSGeomCoord1();
  const TArray& c2 = set.LSGeomCoord2();
  const bool known = c1.size() == nodes.size() && c2.size() == nodes.size();
  const auto onSide = [&](int n) { return !known || OnSquareSide(c1[std::size_t(n)]) || OnSquareSide(c2[std::size_t(n)]); };
  const std::size_t corners = set.SurfaceParameters()->MeshUnit() == smuQuad ? 4 : 3;
  for (std::size_t e = 0; e < elems.size(); ++e) {
    if (s < noArea.size() && e < noArea[s].size() && noArea[s][e]) continue;
    const TIntArray& element = elems[e];
    if (element.size() < corners || std::any_of(element.begin(), element.begin() + std::ptrdiff_t(corners),
                                                 [&](int n) { return n < 0 || std::size_t(n) >= nodes.size(); }))
      continue;
    const auto node = [&](std::size_t k) { return nodes[std::size_t(element[k])]; };
    for (std::size_t k = 2; k < corners; ++k) {
      const TCorners t{node(0), node(k - 1), node(k)};
      bool usable = false;
      const TVector normal = UnitNormal(t, usable);
      if (!usable || !FiniteCorners(t)) continue;
      const std::array<int, 3> at{element[0], element[k - 1], element[k]};
      TCrossingTriangle& added = mesh.Triangles.emplace_back();
      added.Normal = normal;
      added.Set = std::uint32_t(s);
      for (std::size_t c = 0; c < 3; ++c) {
        added.Nodes[c] = std::uint32_t(at[c]);
        if (onSide(at[c])) added.OnSide = std::uint8_t(added.OnSide | 1u << c);
      }
    }
  }
}

TMeshTriangles MeshTriangles(const TBoundaryArray& sets, const std::vector<std::vector<bool>>& noArea) {
  TMeshTriangles mesh;
  mesh.Nodes.assign(sets.size(), nullptr);
  mesh.Groups.assign(sets.size(), {0, 0});
  // Of each set, the group it belongs to; none (sets.size()) for a set without mesh parameters,
  // whose faces the ray tracer does not take either.
  std::vector<std::size_t> groupOf(sets.size(), sets.size());
  std::vector<const TBaseSurface*> targets(sets.size(), nullptr);
  // Reserved at once: a large mesh grown step by step would copy its triangles again and again,
  // each time into memory written for the first time.
  std::size_t expected = 0;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    const auto* set = AsClass<TBaseSurfaceBoundaryElements>(sets[s]);
    const TSurfaceMeshParameters* parameters = set ? set->SurfaceParameters() : nullptr;
    if (!parameters) continue;
    expected += set->ENNums().size() * (parameters->MeshUnit() == smuQuad ? 2 : 1);
    targets[s] = set->GetTargetSurface();
    groupOf[s] = s;
    for (std::size_t o = 0; o < s; ++o)
      if (targets[s] && targets[o] == targets[s]) {
        groupOf[s] = o;
        break;
      }
  }
  ReserveLarge(mesh.Triangles, expected);
  for (std::size_t g = 0; g < sets.size(); ++g) {
    if (groupOf[g] != g) continue;
    mesh.Groups[g].first = mesh.Triangles.size();
    for (std::size_t s = g; s < sets.size(); ++s)
      if (groupOf[s] == g) AddSetTriangles(*AsClass<TBaseSurfaceBoundaryElements>(sets[s]), s, noArea, mesh);
    mesh.Groups[g].second = mesh.Triangles.size();
  }
  return mesh;
}

// TrianglesCross of triangles with the unit normals na and nb. Most pairs that are asked lie each
// wholly on one side of the other's plane, which two products tell before the line of the planes
// is found.
bool CrossWithNormals(const TCorners& a, const TVector& na, const TCorners& b, const TVector& nb, TFloat tol) {
  std::array<TFloat, 3> da{}, db{};
  if (!Straddles(a, b[0], nb, tol, da) || !Straddles(b, a[0], na, tol, db)) return false;
  const TVector line = VectorProduct(na, nb);
  const TFloat sine = VectorNorm(line);
  // Triangles in one plane lie on one another or beside one another: neither crosses the other.
  if (!(sine > 0)) return false;
  const TVector l = ScaledVector(line, 1 / sine);
  const std::pair<TFloat, TFloat> pieceA = PieceInPlane(a, da, l), pieceB = PieceInPlane(b, db, l);
  // Both pieces lie on the line where the planes meet; where they overlap, the triangles cross.
  return std::min(pieceA.second, pieceB.second) - std::max(pieceA.first, pieceB.first) > tol;
}

}  // namespace

bool TrianglesCross(const TCorners& a, const TCorners& b, TFloat tol) {
  bool usableA = false, usableB = false;
  const TVector na = UnitNormal(a, usableA), nb = UnitNormal(b, usableB);
  if (!usableA || !usableB) return false;
  return CrossWithNormals(a, na, b, nb, tol);
}

std::array<int, 2> CrossingSets(const TBoundaryArray& sets, const std::vector<std::vector<bool>>& noArea) {
  const TMeshTriangles mesh = MeshTriangles(sets, noArea);
  const TLargeVector<TCrossingTriangle>& triangles = mesh.Triangles;
  // The triangles of each group (where they start in triangles, and how many), and the box about them.
  struct TGroup {
    std::size_t First = 0, Count = 0;
    std::array<TVector, 2> Box{};
  };
  std::vector<TGroup> groups(sets.size());
  std::vector<std::size_t> used;
  TSizeMeasure size;
  for (std::size_t g = 0; g < sets.size(); ++g) {
    const auto [first, end] = mesh.Groups[g];
    if (first == end) continue;
    used.push_back(g);
    TGroup& group = groups[g];
    group.First = first;
    group.Count = end - first;
    group.Box = {mesh.CornersOf(triangles[first])[0], mesh.CornersOf(triangles[first])[0]};
    for (std::size_t i = first; i < end; ++i)
      for (const TVector& v : mesh.CornersOf(triangles[i])) {
        size.Add(v);
        for (std::size_t k = 0; k < 3; ++k) {
          group.Box[0][k] = std::min(group.Box[0][k], v[k]);
          group.Box[1][k] = std::max(group.Box[1][k], v[k]);
        }
      }
  }
  if (used.empty()) return {-1, -1};
  const TFloat tol = size.Tolerance(CrossingShare);
  if (!(tol > 0) || !std::isfinite(tol)) return {-1, -1};
  const auto apart = [&](const std::array<TVector, 2>& a, const std::array<TVector, 2>& b) {
    for (std::size_t k = 0; k < 3; ++k)
      if (a[1][k] + tol < b[0][k] || b[1][k] + tol < a[0][k]) return true;
    return false;
  };
  // The box about a triangle's corners.
  const auto boxOf = [](const TCorners& t) {
    std::array<TVector, 2> box{t[0], t[0]};
    for (const TVector& v : t)
      for (std::size_t k = 0; k < 3; ++k) {
        box[0][k] = std::min(box[0][k], v[k]);
        box[1][k] = std::max(box[1][k], v[k]);
      }
    return box;
  };
  // Each group's triangles in a grid of their own, made when first asked. The grid needs only their
  // boxes: the tests take the corners from the nodes.
  std::vector<std::unique_ptr<TFaceGrid>> grids(sets.size());
  const auto gridOf = [&](std::size_t group) -> const TFaceGrid& {
    if (!grids[group]) {
      const std::size_t first = groups[group].First;
      grids[group] = std::make_unique<TFaceGrid>(
          groups[group].Count, [&](std::size_t i) { return boxOf(mesh.CornersOf(triangles[first + i])); },
          CrossingCellShare);
    }
    return *grids[group];
  };
  // Whether some triangle of the other group that meets(its place in that group) tells of lies
  // where the triangles ts (one or two) could meet it: within tol of their box.
  const auto anyMet = [&](std::initializer_list<const TCorners*> ts, std::size_t other, const auto& meets,
                          std::uint32_t after = TFaceGrid::NoFace) {
    std::array<TVector, 2> box{(**ts.begin())[0], (**ts.begin())[0]};
    for (const TCorners* t : ts)
      for (const TVector& v : *t)
        for (std::size_t k = 0; k < 3; ++k) {
          box[0][k] = std::min(box[0][k], v[k]);
          box[1][k] = std::max(box[1][k], v[k]);
        }
    if (apart(box, groups[other].Box)) return false;
    const TVector grown{tol, tol, tol};
    return gridOf(other).AnyBoxMeetsAfter(VectorDifference(box[0], grown), VectorSum(box[1], grown), after,
                                          [&meets](std::uint32_t j) { return meets(j); });
  };
  for (std::size_t a = 0; a < used.size(); ++a)
    for (std::size_t b = a + 1; b < used.size(); ++b) {
      const TGroup& first = groups[used[a]];
      const TGroup& second = groups[used[b]];
      if (apart(first.Box, second.Box)) continue;
      for (std::size_t i = first.First; i < first.First + first.Count; ++i) {
        const TCrossingTriangle& t = triangles[i];
        const TCorners tc = mesh.CornersOf(t);
        const auto crosses = [&](std::uint32_t j) {
          const TCrossingTriangle& u = triangles[second.First + j];
          return CrossWithNormals(tc, t.Normal, mesh.CornersOf(u), u.Normal, tol);
        };
        if (anyMet({&tc}, used[b], crosses)) return {int(used[a]), int(used[b])};
      }
    }
  // A face against itself: its elements may cross only those beside them in its mesh (a fold,
  // which the closure check names). Whether the face itself runs through itself is judged on the
  // face, not here: elements that only touch (a row of them meeting at one point of an axis) tell
  // nothing that rounding does not make or break. Elements that cross are where the mesh's chords
  // pass through one another where the face comes near itself (a tube about a narrow hole meshed
  // coarsely).
  // A flat face's triangles all lie within tol of each one's plane: none reaches out of another's
  // plane on both sides, and none crosses another. Told of the group at once, by the least plane
  // that bounds them: with its corners within h of the plane of one triangle and every normal
  // within dev of that one's (either way), a corner lies no further than 2 h + D dev from the plane
  // of any of them, D being the width of the group.
  const auto flat = [&](const TGroup& group) {
    const TCrossingTriangle& first = triangles[group.First];
    const TVector& n0 = first.Normal;
    const TVector c0 = mesh.CornersOf(first)[0];
    TFloat h = 0, dev = 0;
    for (std::size_t i = group.First; i < group.First + group.Count; ++i) {
      const TCrossingTriangle& t = triangles[i];
      for (const TVector& v : mesh.CornersOf(t)) h = std::max(h, std::abs(ScalarProduct(VectorDifference(v, c0), n0)));
      dev = std::max(dev, std::min(VectorNorm(VectorDifference(t.Normal, n0)), VectorNorm(VectorSum(t.Normal, n0))));
    }
    const TFloat width = VectorNorm(VectorDifference(group.Box[1], group.Box[0]));
    // Half of tol: room for the rounding of these sums and of the heights the crossing test finds.
    return 2 * h + width * dev <= 0.5 * tol;
  };
  for (const std::size_t g : used) {
    const TGroup& group = groups[g];
    if (flat(group)) continue;
    // Whether the triangle t with the corners tc crosses u.
    const auto cross = [&](const TCrossingTriangle& t, const TCorners& tc, const TCrossingTriangle& u) {
      // Sets of one face meet along lines of their own, as two faces do. Neighbours in the mesh
      // (most of the triangles met) share a node.
      if (u.Set != t.Set) return CrossWithNormals(tc, t.Normal, mesh.CornersOf(u), u.Normal, tol);
      if (ShareANode(t, u)) return false;
      const TCorners uc = mesh.CornersOf(u);
      return !SideNeighbours(t, tc, u, uc, tol) && CrossWithNormals(tc, t.Normal, uc, u.Normal, tol);
    };
    // Two triangles one after the other (mostly the halves of a quad) are asked together, with the
    // box about both: the grid is searched half as often. A triangle asked of one whose box lies
    // beyond the reach of its own cannot cross it, so the answer is the same.
    // A triangle lies in several cells of the grid, and is met in each that the box meets: it is
    // asked once a search, the search being told by its first triangle.
    std::vector<std::uint32_t> askedBy(group.Count, TFaceGrid::NoFace);
    for (std::size_t here = 0; here < group.Count; here += 2) {
      const TCrossingTriangle& t = triangles[group.First + here];
      const bool two = here + 1 < group.Count;
      const TCrossingTriangle& next = triangles[group.First + (two ? here + 1 : here)];
      const TCorners tc = mesh.CornersOf(t), nextc = mesh.CornersOf(next);
      // Each pair is asked once, from its first.
      const auto meets = [&](std::uint32_t j) {
        if (askedBy[j] == here) return false;
        askedBy[j] = std::uint32_t(here);
        const TCrossingTriangle& u = triangles[group.First + j];
        return cross(t, tc, u) || (two && j > here + 1 && cross(next, nextc, u));
      };
      if (anyMet({&tc, &nextc}, g, meets, std::uint32_t(here))) return {int(g), int(g)};
    }
  }
  return {-1, -1};
}

std::string CrossingFacesFault(const TBaseSolid& solid, const TBoundaryArray& sets) {
  return CrossingFacesFault(solid, TracedSets(solid, sets));
}

std::string CrossingFacesFault(const TBaseSolid& solid, const TTracedSets& traced) {
  const auto [a, b] = CrossingSets(traced.Sets, traced.NoArea);
  if (a < 0) return {};
  const auto name = [&](int s) {
    const auto* set = AsClass<TBaseSurfaceBoundaryElements>(traced.Sets[std::size_t(s)]);
    const TBaseSurface* surface = set ? set->GetTargetSurface() : nullptr;
    return surface ? surface->Name() : std::string("NONE");
  };
  const std::string crosses = "Boundary of solid " + solid.Name() + " crosses itself: ";
  if (a == b)
    return crosses + "the mesh of surface " + name(a) +
           " passes through itself (mesh it more finely where the surface comes near itself)";
  // Meshes already divided alike cross because their chords sag further than the faces lie apart:
  // only finer meshes mend that.
  const auto divisions = [&](int s) -> const TSurfaceMeshParameters* {
    const auto* set = AsClass<TBaseSurfaceBoundaryElements>(traced.Sets[std::size_t(s)]);
    return set ? set->SurfaceParameters() : nullptr;
  };
  const TSurfaceMeshParameters* first = divisions(a);
  const TSurfaceMeshParameters* second = divisions(b);
  bool alike = first && second && first->MeshUnit() == second->MeshUnit();
  for (int side = 1; alike && side <= 4; ++side)
    alike = first->GetDiv(side) == second->GetDiv(side) && first->GetRatio(side) == second->GetRatio(side);
  return crosses + "the meshes of surfaces " + name(a) + " and " + name(b) + " pass through one another " +
         (alike ? "(mesh them more finely)" : "(mesh them with equal divisions or a finer mesh)");
}

}  // namespace veltra
