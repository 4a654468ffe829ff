#include "Viziv.Reach.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "Boundary.PositionTable.h"

namespace veltra {

namespace {

TVector Minus(const TVector& a, const TVector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
TFloat Dot(const TVector& a, const TVector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
TFloat SquaredDistance(const TVector& a, const TVector& b) { return Dot(Minus(a, b), Minus(a, b)); }

TVector MeanOf(const std::vector<TVector>& points) {
  TVector mean{0, 0, 0};
  for (const TVector& p : points)
    for (int k = 0; k < 3; ++k) mean[k] += p[k];
  for (int k = 0; k < 3; ++k) mean[k] /= TFloat(points.size());
  return mean;
}

// How far off a triangle's plane a corner may lie and still count as on it: the rounding of
// coordinates of the corners' size, with room for the corners' own making by formulas and turns.
TFloat PlaneTolerance(const TCornerTree& corners) {
  if (corners.Empty()) return 0;
  const TBoundingBox box = corners.Box();
  TFloat size = 0;
  for (int k = 0; k < 3; ++k) size = std::max({size, std::fabs(box.Min[k]), std::fabs(box.Max[k])});
  return 1e-10 * size;
}

// The squared distance of the farthest two points of the boxes between lo and hi.
TFloat FarthestSquared(const TVector& alo, const TVector& ahi, const TVector& blo, const TVector& bhi) {
  TFloat sum = 0;
  for (int k = 0; k < 3; ++k) {
    const TFloat side = std::max(std::fabs(ahi[k] - blo[k]), std::fabs(bhi[k] - alo[k]));
    sum += side * side;
  }
  return sum;
}

// Points a leaf of the tree holds at most, and faces a group of the convexity test: more are
// compared at once than the boxes would need, for far fewer boxes. A pair of boxes costs a bound
// with roots in it; a point against a face, a product.
constexpr std::size_t CornersPerLeaf = 32;
constexpr std::size_t FacesPerGroup = 32;

// The unit normal of a triangle; false for one too thin to have a plane of its own.
bool UnitNormal(const TTracedTriangle& t, TVector& normal) {
  const TVector u = Minus(t[1], t[0]), v = Minus(t[2], t[0]);
  normal = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const TFloat length = std::sqrt(Dot(normal, normal));
  if (!(length > 1e-12 * std::sqrt(Dot(u, u) * Dot(v, v)))) return false;
  for (TFloat& x : normal) x /= length;
  return true;
}

// Moves the items of [first, last) for which left holds before the others, without a branch by
// left (which a halving of points by their coordinates would mistake about half the time); the
// first of the others.
template <class T, class Left>
T* PartWithoutBranches(T* first, T* last, Left left) {
  T* store = first;
  for (T* i = first; i < last; ++i) {
    const T item = *i;
    *i = *store;
    *store = item;
    store += left(item) ? 1 : 0;
  }
  return store;
}

// std::nth_element by key: the item at nth is the one sorted there, none before it above it and
// none after it below it. Parted without branches by the keys; where the parts keep coming out
// uneven, as std::nth_element parts them.
template <class T, class Key>
void NthByKey(std::vector<T>& items, std::size_t begin, std::size_t nth, std::size_t end, Key key) {
  T* first = items.data() + begin;
  T* last = items.data() + end;
  T* const at = items.data() + nth;
  for (int rounds = 0; last - first > 16; ++rounds) {
    if (rounds > 64) {
      std::nth_element(first, at, last, [&](const T& a, const T& b) { return key(a) < key(b); });
      return;
    }
    const TFloat a = key(first[0]), b = key(first[(last - first) / 2]), c = key(last[-1]);
    const TFloat pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
    T* middle = PartWithoutBranches(first, last, [&](const T& item) { return key(item) < pivot; });
    if (at < middle) {
      last = middle;
      continue;
    }
    if (middle > first) {
      first = middle;
      continue;
    }
    // The pivot is the least key: the items that hold it come first, and may hold nth.
    middle = PartWithoutBranches(first, last, [&](const T& item) { return !(pivot < key(item)); });
    if (at < middle) return;
    first = middle;
  }
  std::sort(first, last, [&](const T& a, const T& b) { return key(a) < key(b); });
}

}  // namespace

std::vector<TVector> BoxCorners(const TBoundingBox& box) {
  if (box.IsUndefined()) return {};
  std::vector<TVector> corners;
  for (int i = 0; i < 8; ++i)
    corners.push_back({(i & 1 ? box.Max : box.Min)[0], (i & 2 ? box.Max : box.Min)[1], (i & 4 ? box.Max : box.Min)[2]});
  return corners;
}

std::vector<TVector> TriangleCorners(const std::vector<TTracedTriangle>& triangles) {
  // A mesh's corners are mostly shared by several of its triangles: each is told once through a
  // table of those met so far, and only the distinct ones are sorted. A mesh has about half as many
  // corners as triangles; the table grows where they share fewer.
  std::vector<TVector> corners;
  corners.reserve(triangles.size() / 2 + 3);
  TPositionTable table(triangles.size());
  const auto same = [](const TVector& p, const TVector& q) { return q[0] == p[0] && q[1] == p[1] && q[2] == p[2]; };
  for (std::size_t ti = 0; ti < triangles.size(); ++ti)
    for (const TVector& p : triangles[ti]) {
      // A mesh's triangles come in rows, and share most of their corners with the two before: a
      // corner of those is in the table already, and is not looked up again.
      bool told = false;
      for (std::size_t back = 1; back <= 2 && back <= ti; ++back)
        for (const TVector& q : triangles[ti - back]) told = told || same(p, q);
      if (!told) table.Number(p, corners);
    }
  // In the order of std::array's <, without its three-way comparison of each coordinate.
  std::sort(corners.begin(), corners.end(), [](const TVector& a, const TVector& b) {
    return a[0] != b[0] ? a[0] < b[0] : a[1] != b[1] ? a[1] < b[1] : a[2] < b[2];
  });
  return corners;
}

TCornerTree::TCornerTree(std::vector<TVector> points) : fPoints(std::move(points)) {
  if (fPoints.empty()) return;
  fNodes.reserve(4 * (fPoints.size() / CornersPerLeaf + 1));
  Build(0, fPoints.size());
}

std::size_t TCornerTree::Build(std::size_t begin, std::size_t end) {
  const std::size_t index = fNodes.size();
  fNodes.emplace_back();
  TVector lo = fPoints[begin], hi = fPoints[begin];
  for (std::size_t i = begin + 1; i < end; ++i)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], fPoints[i][k]);
      hi[k] = std::max(hi[k], fPoints[i][k]);
    }
  fNodes[index].Lo = lo;
  fNodes[index].Hi = hi;
  for (int k = 0; k < 3; ++k) {
    fNodes[index].Middle[k] = (lo[k] + hi[k]) / 2;
    fNodes[index].Half[k] = (hi[k] - lo[k]) / 2;
  }
  fNodes[index].Begin = begin;
  fNodes[index].End = end;
  if (end - begin <= CornersPerLeaf) return index;
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
  const std::size_t middle = begin + (end - begin) / 2;
  NthByKey(fPoints, begin, middle, end, [axis](const TVector& p) { return p[axis]; });
  const std::size_t left = Build(begin, middle);
  const std::size_t right = Build(middle, end);
  fNodes[index].Left = left;
  fNodes[index].Right = right;
  return index;
}

TBoundingBox TCornerTree::Box() const {
  TBoundingBox box;
  if (fNodes.empty()) return box;
  box.Min = fNodes[0].Lo;
  box.Max = fNodes[0].Hi;
  box.UpdateDelta();
  return box;
}

bool TCornerTree::AnyBeyond(const TVector& direction, TFloat level) const {
  if (fNodes.empty()) return false;
  const TVector size{std::fabs(direction[0]), std::fabs(direction[1]), std::fabs(direction[2])};
  // How far along direction the farthest point of a node's box lies.
  const auto highest = [&](const TNode& node) { return Dot(direction, node.Middle) + Dot(size, node.Half); };
  // The box's middle and half sides are rounded, and so are the products of the bound and of each
  // point: a point may lie a few last places beyond the bound its box gives. The margin keeps the
  // bound on both sides of every point's own product, as FarthestSquared keeps its distances above.
  const auto rounding = [&](const TNode& node) {
    TFloat scale = 0;
    for (int k = 0; k < 3; ++k) scale += size[k] * (std::fabs(node.Middle[k]) + node.Half[k]);
    return 1e-12 * scale;
  };
  // The tree halves its points at every level, so no more nodes wait than two per level.
  std::array<std::size_t, 2 * std::numeric_limits<std::size_t>::digits> stack;
  std::size_t waiting = 0;
  stack[waiting++] = 0;
  while (waiting > 0) {
    const TNode& node = fNodes[stack[--waiting]];
    const TFloat middle = Dot(direction, node.Middle), spread = Dot(size, node.Half) + rounding(node);
    if (!(middle + spread > level)) continue;
    if (middle - spread > level) return true;
    if (node.Left == 0) {
      for (std::size_t i = node.Begin; i < node.End; ++i)
        if (Dot(direction, fPoints[i]) > level) return true;
      continue;
    }
    // The half that reaches farther is looked into first: a point beyond is found there soonest.
    const bool leftFirst = highest(fNodes[node.Left]) >= highest(fNodes[node.Right]);
    stack[waiting++] = leftFirst ? node.Right : node.Left;
    stack[waiting++] = leftFirst ? node.Left : node.Right;
  }
  return false;
}

namespace {

// The axes along which symmetric m spreads (its eigenvectors), by Jacobi's turns: any three
// orthonormal axes bound the points, these bound them most tightly.
std::array<TVector, 3> SpreadAxes(std::array<std::array<TFloat, 3>, 3> m) {
  std::array<std::array<TFloat, 3>, 3> v{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (int sweep = 0; sweep < 12; ++sweep) {
    const TFloat off = m[0][1] * m[0][1] + m[0][2] * m[0][2] + m[1][2] * m[1][2];
    const TFloat diagonal = m[0][0] * m[0][0] + m[1][1] * m[1][1] + m[2][2] * m[2][2];
    if (!(off > 1e-30 * diagonal)) break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (m[p][q] == 0) continue;
        const TFloat theta = (m[q][q] - m[p][p]) / (2 * m[p][q]);
        const TFloat t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const TFloat c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (int k = 0; k < 3; ++k) {
          const TFloat mkp = m[k][p], mkq = m[k][q];
          m[k][p] = c * mkp - s * mkq;
          m[k][q] = s * mkp + c * mkq;
        }
        for (int k = 0; k < 3; ++k) {
          const TFloat mpk = m[p][k], mqk = m[q][k];
          m[p][k] = c * mpk - s * mqk;
          m[q][k] = s * mpk + c * mqk;
        }
        for (int k = 0; k < 3; ++k) {
          const TFloat vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
  }
  std::array<TVector, 3> axes;
  for (int j = 0; j < 3; ++j) axes[std::size_t(j)] = {v[0][j], v[1][j], v[2][j]};
  return axes;
}

}  // namespace

std::vector<TCornerTree::TTurnedBox> TCornerTree::TurnedBoxes(const TCornerTree& tree) {
  std::vector<TTurnedBox> boxes(tree.fNodes.size());
  // The spread of a node's points about their mean, from its halves' (Steiner's rule) where it has
  // halves: the points are summed once, in the leaves, not once on every level.
  std::vector<std::array<std::array<TFloat, 3>, 3>> spreads(tree.fNodes.size());
  for (std::size_t i = tree.fNodes.size(); i-- > 0;) {
    const TNode& node = tree.fNodes[i];
    TTurnedBox& box = boxes[i];
    std::array<std::array<TFloat, 3>, 3>& spread = spreads[i];
    spread = {};
    if (node.Left == 0) {
      const TFloat count = TFloat(node.End - node.Begin);
      box.Origin = {0, 0, 0};
      for (std::size_t j = node.Begin; j < node.End; ++j)
        for (int k = 0; k < 3; ++k) box.Origin[k] += tree.fPoints[j][k] / count;
      for (std::size_t j = node.Begin; j < node.End; ++j) {
        const TVector d = Minus(tree.fPoints[j], box.Origin);
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) spread[r][c] += d[r] * d[c];
      }
    } else {
      const TFloat count = TFloat(node.End - node.Begin);
      box.Origin = {0, 0, 0};
      for (const std::size_t half : {node.Left, node.Right}) {
        const TFloat share = TFloat(tree.fNodes[half].End - tree.fNodes[half].Begin) / count;
        for (int k = 0; k < 3; ++k) box.Origin[k] += share * boxes[half].Origin[k];
      }
      for (const std::size_t half : {node.Left, node.Right}) {
        const TFloat weight = TFloat(tree.fNodes[half].End - tree.fNodes[half].Begin);
        const TVector d = Minus(boxes[half].Origin, box.Origin);
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) spread[r][c] += spreads[half][r][c] + weight * d[r] * d[c];
      }
    }
    box.Axes = SpreadAxes(spread);
    for (int k = 0; k < 3; ++k) {
      box.Lo[k] = std::numeric_limits<TFloat>::infinity();
      box.Hi[k] = -std::numeric_limits<TFloat>::infinity();
    }
    for (std::size_t j = node.Begin; j < node.End; ++j) {
      const TVector d = Minus(tree.fPoints[j], box.Origin);
      for (int k = 0; k < 3; ++k) {
        const TFloat x = Dot(box.Axes[std::size_t(k)], d);
        box.Lo[k] = std::min(box.Lo[k], x);
        box.Hi[k] = std::max(box.Hi[k], x);
      }
    }
    TFloat extent = 0;
    for (int k = 0; k < 3; ++k) extent += std::max(box.Lo[k] * box.Lo[k], box.Hi[k] * box.Hi[k]);
    box.Reach = std::sqrt(extent);
  }
  return boxes;
}

TFloat TCornerTree::FarthestSquared(const TVector& p, const TTurnedBox& box) {
  const TVector d = Minus(p, box.Origin);
  TFloat sum = 0;
  for (int k = 0; k < 3; ++k) {
    const TFloat x = Dot(box.Axes[std::size_t(k)], d);
    const TFloat side = std::max(std::fabs(x - box.Lo[k]), std::fabs(box.Hi[k] - x));
    sum += side * side;
  }
  // The axes are orthonormal to the rounding of their making, and the coordinates along them
  // rounded: the margin keeps the bound above every distance it stands for.
  return sum * (1 + 1e-12) + 1e-24 * Dot(d, d);
}

TFloat FarthestApart(const TCornerTree& a, const TCornerTree& b, TFloat floor, bool exact) {
  if (a.Empty() || b.Empty()) return -1;
  using TNode = TCornerTree::TNode;
  struct TPair {
    TFloat Bound;
    std::size_t A, B;
    bool operator<(const TPair& other) const { return Bound < other.Bound; }
  };
  const auto bound = [&](std::size_t i, std::size_t j) {
    return FarthestSquared(a.fNodes[i].Lo, a.fNodes[i].Hi, b.fNodes[j].Lo, b.fNodes[j].Hi);
  };
  const TFloat floorSquared = floor > 0 ? floor * floor : 0;
  TFloat best = 0;
  // The farthest two points of the leaves of a pair.
  const auto compare = [&](const TNode& na, const TNode& nb) {
    for (std::size_t i = na.Begin; i < na.End; ++i)
      for (std::size_t j = nb.Begin; j < nb.End; ++j) best = std::max(best, SquaredDistance(a.fPoints[i], b.fPoints[j]));
  };
  // The halves of the wider box of the pair, each with the other box.
  const auto halves = [&](const TPair& pair) {
    const TNode& na = a.fNodes[pair.A];
    const TNode& nb = b.fNodes[pair.B];
    const auto width = [](const TNode& n) { return SquaredDistance(n.Lo, n.Hi); };
    const bool halveA = nb.Left == 0 || (na.Left != 0 && width(na) >= width(nb));
    std::array<TPair, 2> two{};
    const std::array<std::size_t, 2> parts = halveA ? std::array{na.Left, na.Right} : std::array{nb.Left, nb.Right};
    for (std::size_t k = 0; k < 2; ++k) {
      const std::size_t i = halveA ? parts[k] : pair.A, j = halveA ? pair.B : parts[k];
      two[k] = {bound(i, j), i, j};
    }
    return two;
  };
  const TPair root{bound(0, 0), 0, 0};
  if (!exact) {
    // Two points floor apart are sought down the farther half first, as deep as it goes: where the
    // body is wider than floor, the first leaves met hold them. A pair that cannot reach floor is
    // passed over, and its bound kept for the answer that none do.
    TFloat passed = 0;
    std::vector<TPair> stack{root};
    while (!stack.empty()) {
      const TPair top = stack.back();
      stack.pop_back();
      if (top.Bound < floorSquared) {
        passed = std::max(passed, top.Bound);
        continue;
      }
      const TNode& na = a.fNodes[top.A];
      const TNode& nb = b.fNodes[top.B];
      if (na.Left == 0 && nb.Left == 0) {
        compare(na, nb);
        if (best >= floorSquared) return std::sqrt(best);
        continue;
      }
      std::array<TPair, 2> two = halves(top);
      if (two[1] < two[0]) std::swap(two[0], two[1]);
      stack.push_back(two[0]);
      stack.push_back(two[1]);
    }
    return std::sqrt(std::max(best, passed));
  }
  // The farthest point of b from each point of a, down the farther half first, passing over every
  // box that lies no farther from the point than the farthest two found: a box bounds the distance
  // of one point more tightly than that of a box of them. The boxes are turned to the points they
  // hold: a patch of a round face, slanted to the axes, fills a box along them as thick as it is
  // wide, whose far corners stand out of the face by its width and leave as many points to
  // measure as lie on a cap of that depth about the far side (about the root of their number);
  // turned to the patch, the box is as thin as the patch bends, and a few leaves stay.
  const std::vector<TCornerTree::TTurnedBox> turned = TCornerTree::TurnedBoxes(b);
  std::array<std::size_t, 2 * std::numeric_limits<std::size_t>::digits> stack;
  for (const TVector& p : a.fPoints) {
    const auto reach = [&](const TNode& n) {
      return TCornerTree::FarthestSquared(p, turned[std::size_t(&n - b.fNodes.data())]);
    };
    std::size_t waiting = 0;
    stack[waiting++] = 0;
    while (waiting > 0) {
      const TNode& n = b.fNodes[stack[--waiting]];
      if (!(reach(n) > best)) continue;
      if (n.Left == 0) {
        for (std::size_t j = n.Begin; j < n.End; ++j) best = std::max(best, SquaredDistance(p, b.fPoints[j]));
        continue;
      }
      const bool leftFirst = reach(b.fNodes[n.Left]) >= reach(b.fNodes[n.Right]);
      stack[waiting++] = leftFirst ? n.Right : n.Left;
      stack[waiting++] = leftFirst ? n.Left : n.Right;
    }
  }
  return std::sqrt(best);
}

TFloat FarthestApart(const TBoundingBox& a, const TBoundingBox& b) {
  return std::sqrt(FarthestSquared(a.Min, a.Max, b.Min, b.Max));
}

namespace {

// A face's plane, its normal turned away from the body's middle: every corner of a convex body lies
// at or below level along it.
struct TFacePlane {
  TVector Normal;
  TFloat Level;
};

// A face's centre (of its corners), and which face it is.
struct TFaceCentre {
  TVector Centre;
  std::uint32_t Face;
};

// Faces in groups of near ones, each group with what bounds the height of a point above the planes
// of all its faces at once: its middle g, the normals' mean direction m and how far any normal lies
// from it (beta), and how far g lies above the highest of the planes (offset). Above a plane n·p −
// level = n·(p − g) + n·g − level ≤ m·(p − g) + beta |p − g| + offset.
class TFaceGroups {
 public:
  struct TGroup {
    TVector Middle, Axis;
    TFloat Beta = 0, Offset = 0;
    std::size_t Begin = 0, End = 0, Left = 0, Right = 0;
  };
  // The faces, and their centres in any order.
  TFaceGroups(const std::vector<TFacePlane>& faces, std::vector<TFaceCentre> centres) {
    if (faces.empty()) return;
    fGroups.reserve(4 * (faces.size() / FacesPerGroup + 1));
    Part(centres, 0, centres.size());
    fFaces.reserve(faces.size());
    for (const TFaceCentre& c : centres) fFaces.push_back(faces[c.Face]);
    for (TGroup& g : fGroups) Measure(g);
  }
  bool Empty() const { return fGroups.empty(); }
  const std::vector<TFacePlane>& Faces() const { return fFaces; }
  const TGroup& Group(std::size_t i) const { return fGroups[i]; }
  // The height above its planes that the group's bound gives a point.
  TFloat Above(const TGroup& g, const TVector& p) const {
    const TVector d = Minus(p, g.Middle);
    return Dot(g.Axis, d) + g.Beta * std::sqrt(Dot(d, d)) + g.Offset;
  }

 private:
  // The groups of the faces whose centres lie between begin and end, with the middles of the boxes
  // of those centres.
  std::size_t Part(std::vector<TFaceCentre>& centres, std::size_t begin, std::size_t end) {
    const std::size_t index = fGroups.size();
    fGroups.emplace_back();
    TVector lo = centres[begin].Centre, hi = lo;
    for (std::size_t i = begin + 1; i < end; ++i)
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], centres[i].Centre[k]);
        hi[k] = std::max(hi[k], centres[i].Centre[k]);
      }
    for (int k = 0; k < 3; ++k) fGroups[index].Middle[k] = (lo[k] + hi[k]) / 2;
    fGroups[index].Begin = begin;
    fGroups[index].End = end;
    if (end - begin <= FacesPerGroup) return index;
    int split = 0;
    for (int k = 1; k < 3; ++k)
      if (hi[k] - lo[k] > hi[split] - lo[split]) split = k;
    // Halved across the middle of the box's longest side, in one pass that takes no branch by the
    // centres (a halving at the middle of their order would take several, each branch mistaken
    // about half the time); where one half would hold under an eighth of the faces, at the middle
    // of their order, so that a group's faces halve at least every few levels.
    const TFloat cut = fGroups[index].Middle[split];
    const std::size_t middle = std::size_t(
        PartWithoutBranches(centres.data() + begin, centres.data() + end,
                            [&](const TFaceCentre& c) { return c.Centre[split] < cut; }) -
        centres.data());
    std::size_t at = middle;
    if (8 * (middle - begin) < end - begin || 8 * (end - middle) < end - begin) {
      at = begin + (end - begin) / 2;
      std::nth_element(centres.begin() + std::ptrdiff_t(begin), centres.begin() + std::ptrdiff_t(at),
                       centres.begin() + std::ptrdiff_t(end),
                       [split](const TFaceCentre& a, const TFaceCentre& b) { return a.Centre[split] < b.Centre[split]; });
    }
    const std::size_t left = Part(centres, begin, at);
    const std::size_t right = Part(centres, at, end);
    fGroups[index].Left = left;
    fGroups[index].Right = right;
    return index;
  }
  // The rest of a group's bound, once its faces lie in their place.
  void Measure(TGroup& g) const {
    TVector axis{0, 0, 0};
    for (std::size_t i = g.Begin; i < g.End; ++i)
      for (int k = 0; k < 3; ++k) axis[k] += fFaces[i].Normal[k];
    const TFloat length = std::sqrt(Dot(axis, axis));
    g.Axis = length > 0 ? TVector{axis[0] / length, axis[1] / length, axis[2] / length} : fFaces[g.Begin].Normal;
    g.Offset = -std::numeric_limits<TFloat>::infinity();
    // The root of the largest square alone: roots grow as their squares do, so it is the largest
    // root, and one is taken a group instead of one a face on each level.
    TFloat betaSquared = 0;
    for (std::size_t i = g.Begin; i < g.End; ++i) {
      const TVector off = Minus(fFaces[i].Normal, g.Axis);
      betaSquared = std::max(betaSquared, Dot(off, off));
      g.Offset = std::max(g.Offset, Dot(fFaces[i].Normal, g.Middle) - fFaces[i].Level);
    }
    g.Beta = std::sqrt(betaSquared);
    // Room for the rounding of the bound's own terms.
    g.Beta *= 1 + 1e-12;
  }
  std::vector<TFacePlane> fFaces;
  std::vector<TGroup> fGroups;
};

}  // namespace

bool BoundsConvexBody(const std::vector<TTracedTriangle>& triangles, const TCornerTree& corners) {
  if (corners.Empty()) return false;
  const TFloat tolerance = PlaneTolerance(corners);
  const TVector middle = MeanOf(corners.Points());
  std::vector<TFacePlane> faces;
  faces.reserve(triangles.size());
  std::vector<TFaceCentre> centres;
  centres.reserve(triangles.size());
  bool judged = false;
  for (const TTracedTriangle& t : triangles) {
    TVector normal;
    if (!UnitNormal(t, normal)) continue;
    judged = true;
    TFloat level = Dot(normal, t[0]);
    const TFloat inner = Dot(normal, middle) - level;
    // A plane through the middle (a body with no thickness there) has no inner side to tell: every
    // corner must lie on one side of it.
    if (!(std::fabs(inner) > tolerance)) {
      if (corners.AnyBeyond(normal, level + tolerance) && corners.AnyBeyond(Minus({0, 0, 0}, normal), tolerance - level))
        return false;
      continue;
    }
    if (inner > 0) {
      normal = Minus({0, 0, 0}, normal);
      level = -level;
    }
    const TVector centre{(t[0][0] + t[1][0] + t[2][0]) / 3, (t[0][1] + t[1][1] + t[2][1]) / 3,
                         (t[0][2] + t[1][2] + t[2][2]) / 3};
    // (A body's faces are far fewer than 2^32: each takes some hundred bytes.)
    centres.push_back({centre, std::uint32_t(faces.size())});
    faces.push_back({normal, level});
  }
  if (faces.empty()) return judged;
  // Every group of faces with every box of corners, the bound of the pair first: a box far below the
  // planes of a group is passed over at once, and only the corners near a face are measured against
  // its plane.
  const TFaceGroups groups(faces, std::move(centres));
  using TNode = TCornerTree::TNode;
  // The boxes along the axes are as thick as wide where a round face runs slanted to them, and leave
  // every box near a group above its planes down to the leaves; turned to their corners, they are as
  // thin as the face bends. A pair is passed over when either box puts it below the planes.
  const std::vector<TCornerTree::TTurnedBox> turned = TCornerTree::TurnedBoxes(corners);
  const auto turnedBelow = [&](const TFaceGroups::TGroup& g, std::size_t ni) {
    const TCornerTree::TTurnedBox& box = turned[ni];
    const TVector offset = Minus(box.Origin, g.Middle);
    TFloat along = Dot(g.Axis, offset), far = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const TFloat a = Dot(g.Axis, box.Axes[k]), c = Dot(box.Axes[k], offset);
      along += std::max(a * box.Lo[k], a * box.Hi[k]);
      far += std::max((c + box.Lo[k]) * (c + box.Lo[k]), (c + box.Hi[k]) * (c + box.Hi[k]));
    }
    // The axes are orthonormal to the rounding of their making, and the coordinates along them
    // rounded: the margins keep the bound above every height it stands for.
    const TFloat size = box.Reach + std::sqrt(Dot(offset, offset));
    far = far * (1 + 1e-12) + 1e-24 * size * size;
    return along + 1e-12 * size + g.Beta * std::sqrt(far) + g.Offset <= tolerance;
  };
  std::vector<std::pair<std::size_t, std::size_t>> pairs{{0, 0}};
  while (!pairs.empty()) {
    const auto [gi, ni] = pairs.back();
    pairs.pop_back();
    const TFaceGroups::TGroup& g = groups.Group(gi);
    const TNode& n = corners.fNodes[ni];
    // The highest point of the box along the axis, and the farthest from the group's middle.
    TFloat along = 0, far = 0;
    for (int k = 0; k < 3; ++k) {
      const TFloat lo = n.Lo[k] - g.Middle[k], hi = n.Hi[k] - g.Middle[k];
      along += std::max(g.Axis[k] * lo, g.Axis[k] * hi);
      far += std::max(lo * lo, hi * hi);
    }
    if (along + g.Beta * std::sqrt(far) + g.Offset <= tolerance || turnedBelow(g, ni)) continue;
    const bool groupLeaf = g.Left == 0, nodeLeaf = n.Left == 0;
    if (groupLeaf && nodeLeaf) {
      for (std::size_t i = n.Begin; i < n.End; ++i) {
        const TVector& p = corners.fPoints[i];
        if (groups.Above(g, p) <= tolerance) continue;
        for (std::size_t f = g.Begin; f < g.End; ++f) {
          const TFacePlane& face = groups.Faces()[f];
          if (Dot(face.Normal, p) - face.Level > tolerance) return false;
        }
      }
      continue;
    }
    // The box of corners is halved while it is wider than the group's faces, else the group.
    const TFloat nodeWidth = SquaredDistance(n.Lo, n.Hi);
    TFloat groupWidth = 0;
    if (!groupLeaf) {
      const TFaceGroups::TGroup& l = groups.Group(g.Left);
      const TFaceGroups::TGroup& r = groups.Group(g.Right);
      groupWidth = 4 * SquaredDistance(l.Middle, r.Middle);
    }
    if (!nodeLeaf && (groupLeaf || nodeWidth >= groupWidth)) {
      pairs.push_back({gi, n.Left});
      pairs.push_back({gi, n.Right});
    } else {
      pairs.push_back({g.Left, ni});
      pairs.push_back({g.Right, ni});
    }
  }
  return true;
}

bool ConvexBodyHolds(const std::vector<TTracedTriangle>& triangles, const TCornerTree& corners, const TVector& p) {
  if (corners.Empty()) return false;
  const TFloat tolerance = PlaneTolerance(corners);
  const TVector middle = MeanOf(corners.Points());
  for (const TTracedTriangle& t : triangles) {
    TVector normal;
    if (!UnitNormal(t, normal)) continue;
    const TFloat inner = Dot(normal, Minus(middle, t[0])), side = Dot(normal, Minus(p, t[0]));
    if ((inner > 0 && side < -tolerance) || (inner < 0 && side > tolerance)) return false;
  }
  return true;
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
  static const TPropertyRange range{MinSpaceStep, MaxSpaceStep, TOutOfRangeOnRead::Refuse,
                                    TRangeEnds::Closed};
  return range;
}

}  // namespace veltra
