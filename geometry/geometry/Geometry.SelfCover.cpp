#include "Geometry.SelfCover.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "SizeTolerance.h"
#include "VectorMath.h"

namespace veltra {

namespace {

// Lines across a face are looked at on a grid of this many cells a side, each line by as many
// points along it.
constexpr int LineCells = 32;
// A line squeezed to a point this near a side of the square is that side's pole.
constexpr TFloat SideMargin = 1e-6;
// Golden-section steps that find the least spread of the lines between two grid lines down to
// the rounding of the parameter.
constexpr int SearchSteps = 80;
constexpr TFloat SearchWidth = 1e-13;

// Where the faces' winding is judged beside each face: on both sides of the middle of every cell of
// a grid over its parameter square, each cell halved where the face turns within it by more than
// a few tens of degrees, so that a part of the face that turns sharply (a small loop of a drawn
// section) is looked at as closely as its turning needs.
constexpr int BesideCells = 4;
constexpr int BesideHalvings = 5;
constexpr TFloat BesideTurnCosine = 0.5;
// How far beside the face: this share of the cell's own width, so that each point lies beside the
// part of the face its cell covers. A body thinner than that puts the point beyond its far wall,
// where the winding is 0 again: a body covered once is wound 0 or 1 times about any point, so the
// judgement refuses no sound body wherever the points fall.
constexpr TFloat BesideCellShare = 0.25;
// A winding is an integer as far as rounding goes: nearer to one than this.
constexpr TFloat WholeWinding = 0.25;

// A point of a face and its unit normal (zero where the face has none: a pole, an apex).
struct TFacePoint {
  TVector Point, Normal;
};

TFacePoint FacePointAt(const TBaseSurface& face, TFloat u, TFloat v) {
  TFacePoint p;
  TVector t1, t2;
  face.GeometryAt(u, v, p.Point, t1, t2, p.Normal, false);
  const TFloat length = VectorNorm(p.Normal);
  p.Normal = length > 0 && std::isfinite(length) ? ScaledVector(p.Normal, 1 / length) : ZeroVector;
  return p;
}

bool HasNormal(const TFacePoint& p) { return VectorNorm(p.Normal) > 0; }

// The points beside the cell [u0, u1] x [v0, v1] of the face, its corners c (00, 10, 11, 01) given.
void AddBesideCell(const TBaseSurface& face, TFloat u0, TFloat u1, TFloat v0, TFloat v1,
                   const std::array<TFacePoint, 4>& c, int halvings, TFloat least, TVectorArray& points) {
  const TFloat um = (u0 + u1) / 2, vm = (v0 + v1) / 2;
  const TFacePoint middle = FacePointAt(face, um, vm);
  const TFloat width = std::max(PointDistance(c[0].Point, c[2].Point), PointDistance(c[1].Point, c[3].Point));
  if (!std::isfinite(width) || !std::isfinite(VectorNorm(middle.Point))) return;
  bool turns = false;
  const std::array<const TFacePoint*, 5> all{&c[0], &c[1], &c[2], &c[3], &middle};
  for (std::size_t i = 0; i < all.size() && !turns; ++i)
    for (std::size_t j = i + 1; j < all.size() && !turns; ++j)
      if (HasNormal(*all[i]) && HasNormal(*all[j]) && ScalarProduct(all[i]->Normal, all[j]->Normal) < BesideTurnCosine)
        turns = true;
  if (turns && halvings > 0 && width > least) {
    const TFacePoint m0 = FacePointAt(face, um, v0), m1 = FacePointAt(face, u1, vm), m2 = FacePointAt(face, um, v1),
                     m3 = FacePointAt(face, u0, vm);
    AddBesideCell(face, u0, um, v0, vm, {c[0], m0, middle, m3}, halvings - 1, least, points);
    AddBesideCell(face, um, u1, v0, vm, {m0, c[1], m1, middle}, halvings - 1, least, points);
    AddBesideCell(face, um, u1, vm, v1, {middle, m1, c[2], m2}, halvings - 1, least, points);
    AddBesideCell(face, u0, um, vm, v1, {m3, middle, m2, c[3]}, halvings - 1, least, points);
    return;
  }
  const TFloat beside = BesideCellShare * width;
  if (!HasNormal(middle) || !(beside > least)) return;
  points.push_back(VectorSum(middle.Point, ScaledVector(middle.Normal, beside)));
  points.push_back(VectorDifference(middle.Point, ScaledVector(middle.Normal, beside)));
}

// The points on both sides of the face where the winding is judged; least: the nearest to the
// face a point may lie, far above the rounding of its coordinates.
TVectorArray BesidePoints(const TBaseSurface& face, TFloat least) {
  constexpr std::size_t row = BesideCells + 1;
  std::array<std::array<TFacePoint, row>, row> grid{};
  for (std::size_t i = 0; i < row; ++i)
    for (std::size_t j = 0; j < row; ++j) grid[i][j] = FacePointAt(face, TFloat(i) / BesideCells, TFloat(j) / BesideCells);
  TVectorArray points;
  for (std::size_t i = 0; i < BesideCells; ++i)
    for (std::size_t j = 0; j < BesideCells; ++j)
      AddBesideCell(face, TFloat(i) / BesideCells, TFloat(i + 1) / BesideCells, TFloat(j) / BesideCells,
                    TFloat(j + 1) / BesideCells, {grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]},
                    BesideHalvings, least, points);
  return points;
}

TVector LinePoint(const TBaseSurface& face, int held, TFloat at, TFloat t) {
  return held == 0 ? face.PointAt(at, t) : face.PointAt(t, at);
}

// How far the points of the line at `at` lie from its first point: 0 where the line is a point.
TFloat LineSpread(const TBaseSurface& face, int held, TFloat at) {
  const TVector first = LinePoint(face, held, at, 0);
  TFloat spread = 0;
  for (int k = 1; k <= LineCells; ++k) {
    const TFloat d = PointDistance(LinePoint(face, held, at, TFloat(k) / LineCells), first);
    if (!std::isfinite(d)) return std::numeric_limits<TFloat>::quiet_NaN();
    spread = std::max(spread, d);
  }
  return spread;
}

// The least spread of the lines between a and b, and where it is.
std::pair<TFloat, TFloat> LeastSpread(const TBaseSurface& face, int held, TFloat a, TFloat b) {
  const TFloat g = (std::sqrt(TFloat(5)) - 1) / 2;
  TFloat x1 = b - g * (b - a), x2 = a + g * (b - a);
  TFloat f1 = LineSpread(face, held, x1), f2 = LineSpread(face, held, x2);
  for (int step = 0; step < SearchSteps && b - a > SearchWidth; ++step) {
    if (!(f1 > f2)) {
      b = x2, x2 = x1, f2 = f1;
      x1 = b - g * (b - a);
      f1 = LineSpread(face, held, x1);
    } else {
      a = x1, x1 = x2, f1 = f2;
      x2 = a + g * (b - a);
      f2 = LineSpread(face, held, x2);
    }
  }
  return !(f1 > f2) ? std::pair{x1, f1} : std::pair{x2, f2};
}

// The points of an n x n grid over the face's parameter square.
TVectorArray FaceGrid(const TBaseSurface& face, int n) {
  TVectorArray points;
  points.reserve(std::size_t(n + 1) * std::size_t(n + 1));
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) points.push_back(face.PointAt(TFloat(i) / n, TFloat(j) / n));
  return points;
}

// Flat faces are looked at on a grid of this many cells a side.
constexpr int FlatCells = 16;

// Whether the closed faces judged are all flat and bound a convex body which they wind around once:
// every face lies in a plane (within tol, at the points of a grid over it) with the points of all
// the others on one side of it. Faces that lie so all lie on the surface of the convex body the
// planes enclose, and closed faces on that surface wind around every point inside it as often as
// around any one of them, and around every point outside it not at all: one point inside wound
// once tells that every part of space is wound around once or not at all, which the points beside
// each face would tell at far greater cost.
bool FlatConvexWoundOnce(const std::vector<TBaseSurface*>& faces, const std::vector<std::size_t>& judged,
                         const TSolidShape& shape, TFloat tol) {
  std::vector<TVectorArray> grids;
  std::vector<TVector> normals;
  for (std::size_t e : judged) {
    grids.push_back(FaceGrid(*faces[e], FlatCells));
    const TVectorArray& g = grids.back();
    const std::size_t last = g.size() - 1, corner = FlatCells;
    // The plane across the diagonals: a face squeezed to a line or a point has none.
    const TVector n = VectorProduct(VectorDifference(g[last], g[0]), VectorDifference(g[corner], g[last - corner]));
    const TFloat length = VectorNorm(n);
    if (!(length > tol * tol) || !std::isfinite(length)) return false;
    normals.push_back(ScaledVector(n, 1 / length));
  }
  for (std::size_t a = 0; a < grids.size(); ++a) {
    const TVector& n = normals[a];
    const TFloat level = ScalarProduct(n, grids[a][0]);
    for (const TVector& p : grids[a])
      if (!(std::fabs(ScalarProduct(n, p) - level) <= tol)) return false;
    bool above = false, below = false;
    for (std::size_t b = 0; b < grids.size(); ++b)
      for (const TVector& p : grids[b]) {
        const TFloat height = ScalarProduct(n, p) - level;
        above = above || height > tol;
        below = below || height < -tol;
      }
    if (above && below) return false;
  }
  const TFloat w = BodyWindingNumbers(faces, shape, {shape.Centroid}, true).front();
  return std::isfinite(w) && std::fabs(w - 1) < WholeWinding;
}

}  // namespace

TSqueezedLine SqueezedInnerLine(const TBaseSurface& face, TFloat tol) {
  constexpr std::size_t row = LineCells + 1;
  std::array<std::array<TVector, row>, row> grid{};
  for (std::size_t i = 0; i < row; ++i)
    for (std::size_t j = 0; j < row; ++j) {
      grid[i][j] = face.PointAt(TFloat(i) / LineCells, TFloat(j) / LineCells);
      // A face that cannot be evaluated everywhere is named by the rules that measure faces.
      if (!std::isfinite(VectorNorm(grid[i][j]))) return {};
    }
  for (int held = 0; held < 2; ++held) {
    std::array<TFloat, row> spread{};
    TFloat most = 0;
    for (std::size_t i = 0; i < row; ++i) {
      for (std::size_t j = 1; j < row; ++j) {
        const TVector& first = held == 0 ? grid[i][0] : grid[0][i];
        const TVector& p = held == 0 ? grid[i][j] : grid[j][i];
        spread[i] = std::max(spread[i], PointDistance(p, first));
      }
      most = std::max(most, spread[i]);
    }
    // A face squeezed everywhere in this direction (an axis, a point) bounds nothing and runs
    // through nothing.
    if (!(most > 1e3 * tol)) continue;
    for (std::size_t i = 0; i < row; ++i) {
      // Only a grid line that spreads at most half as far as the wider of the lines beside it can
      // have a squeezed line next to it: the spread of lines about a squeezed one grows at
      // least as fast as their distance from it.
      const TFloat before = i > 0 ? spread[i - 1] : spread[i + 1];
      const TFloat after = i + 1 < row ? spread[i + 1] : spread[i - 1];
      if (spread[i] > before || spread[i] > after || spread[i] > std::max(before, after) / 2) continue;
      // A side squeezed to a point is a pole: the lines next to it spread from it.
      if ((i == 0 || i + 1 == row) && spread[i] <= tol) continue;
      const TFloat a = TFloat(i > 0 ? i - 1 : 0) / LineCells, b = TFloat(std::min(i + 1, row - 1)) / LineCells;
      const auto [at, least] = LeastSpread(face, held, a, b);
      if (least <= tol && at > SideMargin && at < 1 - SideMargin) return {at, held};
    }
  }
  return {};
}

int SelfCoveringFace(const std::vector<TBaseSurface*>& faces, const TSolidShape& shape) {
  if (!shape.Measured) return -1;
  TFloat size = 0, magnitude = 0;
  for (std::size_t c = 0; c < 3; ++c) {
    size = std::max(size, shape.High[c] - shape.Low[c]);
    magnitude = std::max({magnitude, std::fabs(shape.Low[c]), std::fabs(shape.High[c])});
  }
  if (!(size > 0) || !std::isfinite(size)) return -1;
  const TFloat squeezed = SizeTolerance(CoincidentFacesShare, size, magnitude);
  const auto judged = [&](std::size_t e) { return faces[e] && !(e < shape.Interior.size() && shape.Interior[e]); };
  for (std::size_t e = 0; e < faces.size(); ++e) {
    if (!judged(e)) continue;
    try {
      if (SqueezedInnerLine(*faces[e], squeezed).Held >= 0) return int(e);
    } catch (const std::exception&) {
      // A face that cannot be evaluated is named by the rules that measure faces.
    }
  }
  if (!shape.Closed) return -1;
  std::vector<std::size_t> judgedFaces;
  for (std::size_t e = 0; e < faces.size(); ++e)
    if (judged(e)) judgedFaces.push_back(e);
  try {
    if (FlatConvexWoundOnce(faces, judgedFaces, shape, squeezed)) return -1;
  } catch (const std::exception&) {
  }
  // The faces' winding beside every part of every face: a body covered once is wound around once
  // or not at all on either side of each, wherever the points fall; a face that runs through
  // itself leaves some part of space beside it wound around twice, or once turned.
  TVectorArray beside;
  std::vector<std::size_t> owner;
  for (std::size_t e = 0; e < faces.size(); ++e) {
    if (!judged(e)) continue;
    try {
      const TVectorArray points = BesidePoints(*faces[e], 1e3 * squeezed);
      beside.insert(beside.end(), points.begin(), points.end());
      owner.insert(owner.end(), points.size(), e);
    } catch (const std::exception&) {
    }
  }
  const std::vector<TFloat> windings = BodyWindingNumbers(faces, shape, beside, true);
  for (std::size_t k = 0; k < windings.size(); ++k) {
    const TFloat w = windings[k], whole = std::round(w);
    if (std::isfinite(w) && std::fabs(w - whole) < WholeWinding && whole != 0 && whole != 1) return int(owner[k]);
  }
  return -1;
}

namespace {

// Whether two shapes are those of one body as its faces measured it: every number the judgement
// reads, to the bit (one set of faces measures alike every time).
bool SameShape(const TSolidShape& a, const TSolidShape& b) {
  return a.Measured == b.Measured && a.Closed == b.Closed && a.Turns == b.Turns && a.Interior == b.Interior &&
         a.Low == b.Low && a.High == b.High && a.Volume == b.Volume && a.FacesArea == b.FacesArea &&
         a.MiddleVolume == b.MiddleVolume && a.Centroid == b.Centroid;
}

}  // namespace

int TSelfCoverVerdict::Entry(const std::vector<TBaseSurface*>& faces, const TSolidShape& shape) {
  if (!fKnown || faces != fFaces || !SameShape(shape, fShape)) {
    fEntry = SelfCoveringFace(faces, shape);
    fFaces = faces;
    fShape = shape;
    fKnown = true;
  }
  return fEntry;
}

}  // namespace veltra
