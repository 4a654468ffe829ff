#include "Geometry.SolidShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <numbers>
#include <queue>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Geometry.FaceArea.h"
#include "Geometry.ParametricSurfaces.h"
#include "SizeTolerance.h"
#include "VectorMath.h"

namespace veltra {

namespace {

// Distances are judged against the size of the whole solid (its box), and never finer than the
// rounding of its points, which grows with their distance from the origin.
// A point of one face's side lies on another face's side: far above the rounding of two maps for
// one line, far below any gap a user can draw.
constexpr TFloat SharedEdgeTolerance = 1e-7;
// A side shorter than this (a pole, an apex) is a point and bounds nothing.
constexpr TFloat PointSideLength = 1e-9;
// The oriented areas of faces that close cancel to this share of their unsigned area.
constexpr TFloat ClosedAreaShare = 1e-3;
// Where a side is sampled for its neighbours, away from its ends.
constexpr std::array<TFloat, 4> SideSamples = {0.125, 0.375, 0.625, 0.875};
// The step of the difference that gives a side's direction.
constexpr TFloat SideStep = 1e-4;

// +1 when the surface's normal turns like du x dv of its map, -1 when against it, 0 when the
// surface has no area to tell by. The normal (inversion included) is what the element sets of a
// surface carry; the map's own turn is read from differences of its points, which every kind of
// surface gives alike, rather than from the tangents each kind reports in its own way.
TFloat MapOrientation(const TBaseSurface& surface) {
  constexpr int k = 8;
  constexpr TFloat h = 0.25 / k;
  TFloat agreement = 0;
  for (int a = 0; a < k; ++a)
    for (int b = 0; b < k; ++b) {
      const TFloat u = (a + 0.5) / k, v = (b + 0.5) / k;
      TVector point, tangent1, tangent2, normal;
      surface.GeometryAt(u, v, point, tangent1, tangent2, normal, false);
      const TVector du = VectorDifference(surface.PointAt(u + h, v), surface.PointAt(u - h, v));
      const TVector dv = VectorDifference(surface.PointAt(u, v + h), surface.PointAt(u, v - h));
      const TVector turn = VectorProduct(du, dv);
      const TFloat size = VectorNorm(normal) * VectorNorm(turn);
      if (size > 0) agreement += ScalarProduct(normal, turn) / size;
    }
  return agreement > 0 ? 1 : agreement < 0 ? -1 : 0;
}

bool IsFinite(const TVector& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The points of an n x n grid over the parameter square: point (i, j) at (i / n, j / n) is entry
// i (n + 1) + j.
TVectorArray GridPoints(const TBaseSurface& surface, int n) {
  const std::size_t row = std::size_t(n) + 1;
  TVectorArray points(row * row);
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) points[std::size_t(i) * row + std::size_t(j)] = surface.PointAt(TFloat(i) / n, TFloat(j) / n);
  return points;
}

// The sides of the parameter square, each run as the counter-clockwise loop around it runs (the
// loop that du x dv sees turning positively): side 0 at v = 0 and side 1 at u = 1 forwards, side 2
// at v = 1 and side 3 at u = 0 backwards.
TVector SidePoint(const TBaseSurface& surface, int side, TFloat t) {
  switch (side) {
    case 0: return surface.PointAt(t, 0);
    case 1: return surface.PointAt(1, t);
    case 2: return surface.PointAt(t, 1);
    default: return surface.PointAt(0, t);
  }
}
TFloat SideRun(int side) { return side < 2 ? 1 : -1; }

struct TFace {
  const TBaseSurface* Surface = nullptr;
  std::size_t Entry = 0;
  TFloat MapTurn = 0;
  TVectorArray Grid[2];  // n and 2n cells a side
  int Cells[2] = {0, 0};
  bool Interior = false;
  int Turn = 1;
  int Group = -1;

  // The points of the fine grid along a side, in the order of its parameter.
  TVectorArray SideLine(int side) const {
    const int n = Cells[1];
    const std::size_t row = std::size_t(n) + 1;
    TVectorArray line(row);
    for (std::size_t k = 0; k < row; ++k) {
      std::size_t i = 0, j = 0;
      switch (side) {
        case 0: i = k, j = 0; break;
        case 1: i = std::size_t(n), j = k; break;
        case 2: i = k, j = std::size_t(n); break;
        default: i = 0, j = k; break;
      }
      line[k] = Grid[1][i * row + j];
    }
    return line;
  }
  // The direction in which the face, looking along its own normal, runs its side at t.
  TVector SideDirection(int side, TFloat t) const {
    const TFloat a = std::max<TFloat>(0, t - SideStep), b = std::min<TFloat>(1, t + SideStep);
    return ScaledVector(VectorDifference(SidePoint(*Surface, side, b), SidePoint(*Surface, side, a)),
                        SideRun(side) * MapTurn);
  }
};

TFloat PolylineLength(const TVectorArray& line) {
  TFloat length = 0;
  for (std::size_t k = 1; k < line.size(); ++k) length += PointDistance(line[k - 1], line[k]);
  return length;
}

TFloat SegmentDistance(const TVector& p, const TVector& a, const TVector& b, TFloat& along) {
  const TVector ab = VectorDifference(b, a);
  const TFloat ll = ScalarProduct(ab, ab);
  along = ll > 0 ? std::clamp(ScalarProduct(VectorDifference(p, a), ab) / ll, TFloat(0), TFloat(1)) : 0;
  return PointDistance(p, VectorSum(a, ScaledVector(ab, along)));
}

// A side of a face as a polyline to find candidates by, the side itself to find the point on.
struct TSideLine {
  std::size_t Face = 0;
  int Side = 0;
  TVectorArray Line;
  TVector Low, High;  // its box
  TFloat Margin = 0;  // how far a point of the side may lie from the polyline's box
};

// Where p lies on the side, as its parameter, when it lies there within tolerance.
bool FindOnSide(const TFace& face, const TSideLine& side, const TVector& p, TFloat tolerance, TFloat& t) {
  const std::size_t segments = side.Line.size() - 1;
  TFloat best = -1, bestAlong = 0, bestLength = 0;
  std::size_t bestSegment = 0;
  for (std::size_t k = 0; k < segments; ++k) {
    TFloat along = 0;
    const TFloat d = SegmentDistance(p, side.Line[k], side.Line[k + 1], along);
    if (best < 0 || d < best) {
      best = d;
      bestAlong = along;
      bestSegment = k;
      bestLength = PointDistance(side.Line[k], side.Line[k + 1]);
    }
  }
  // A chord of a curved side strays from the side by a small part of its length.
  if (best < 0 || best > 0.25 * bestLength + tolerance) return false;
  // The side's own points decide: the nearest one by golden sections over the segments around.
  TFloat lo = std::max<TFloat>(0, (TFloat(bestSegment) + bestAlong - 1) / TFloat(segments));
  TFloat hi = std::min<TFloat>(1, (TFloat(bestSegment) + bestAlong + 1) / TFloat(segments));
  const TFloat g = (std::sqrt(5.0) - 1) / 2;
  const auto distance = [&](TFloat x) { return PointDistance(SidePoint(*face.Surface, side.Side, x), p); };
  TFloat x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  TFloat d1 = distance(x1), d2 = distance(x2);
  for (int k = 0; k < 60 && hi - lo > 1e-12; ++k) {
    if (d1 <= d2) {
      hi = x2;
      x2 = x1;
      d2 = d1;
      x1 = hi - g * (hi - lo);
      d1 = distance(x1);
    } else {
      lo = x1;
      x1 = x2;
      d1 = d2;
      x2 = lo + g * (hi - lo);
      d2 = distance(x2);
    }
  }
  t = (lo + hi) / 2;
  return distance(t) <= tolerance;
}

// One face agrees with another (their normals lie on one side of the edge they share) or not.
struct TAgreement {
  std::size_t A = 0, B = 0;
  bool Agree = true;
};

// Each sample of a side that lies on exactly one other face's side tells whether the two faces
// agree: faces that agree run their common edge in opposite directions.
std::vector<TAgreement> SharedEdges(const std::vector<TFace>& faces, TFloat size, TFloat magnitude) {
  const TFloat tolerance = SizeTolerance(SharedEdgeTolerance, size, magnitude);
  std::vector<TSideLine> sides;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    if (faces[f].Interior || faces[f].MapTurn == 0) continue;
    for (int s = 0; s < 4; ++s) {
      TSideLine line{f, s, faces[f].SideLine(s), {}, {}, 0};
      const TFloat length = PolylineLength(line.Line);
      if (length <= SizeTolerance(PointSideLength, size, magnitude)) continue;
      TFloat longest = 0;
      for (std::size_t k = 1; k < line.Line.size(); ++k) longest = std::max(longest, PointDistance(line.Line[k - 1], line.Line[k]));
      line.Margin = tolerance + 0.25 * longest;
      line.Low = line.High = line.Line[0];
      for (const TVector& p : line.Line)
        for (std::size_t c = 0; c < 3; ++c) {
          line.Low[c] = std::min(line.Low[c], p[c]);
          line.High[c] = std::max(line.High[c], p[c]);
        }
      sides.push_back(std::move(line));
    }
  }
  std::vector<TAgreement> agreements;
  for (const TSideLine& own : sides) {
    const TFace& a = faces[own.Face];
    for (TFloat t : SideSamples) {
      const TVector p = SidePoint(*a.Surface, own.Side, t);
      const TVector da = a.SideDirection(own.Side, t);
      std::size_t other = faces.size();
      bool agree = false, ambiguous = false;
      for (const TSideLine& side : sides) {
        if (side.Face == own.Face) continue;  // a seam of the face itself
        bool near = true;
        for (std::size_t c = 0; c < 3; ++c)
          if (p[c] < side.Low[c] - side.Margin || p[c] > side.High[c] + side.Margin) near = false;
        TFloat tb = 0;
        if (!near || !FindOnSide(faces[side.Face], side, p, tolerance, tb)) continue;
        const TVector db = faces[side.Face].SideDirection(side.Side, tb);
        const TFloat na = VectorNorm(da), nb = VectorNorm(db);
        if (!(na > 0 && nb > 0)) continue;
        const TFloat cosine = ScalarProduct(da, db) / (na * nb);
        // Sides that only cross here share no edge.
        if (std::fabs(cosine) < 0.5) continue;
        // Two other faces at one edge, or one whose two sides meet there running different ways,
        // leave the edge undecided.
        if (other != faces.size() && (other != side.Face || agree != (cosine < 0))) ambiguous = true;
        other = side.Face;
        agree = cosine < 0;
      }
      if (other != faces.size() && !ambiguous) agreements.push_back({own.Face, other, agree});
    }
  }
  return agreements;
}

// Faces whose grids are one set of points: the one lies on the other.
bool Coincident(const TFace& a, const TFace& b, TFloat tolerance) {
  const TVectorArray& pa = a.Grid[0];
  const TVectorArray& pb = b.Grid[0];
  const auto covered = [tolerance](const TVectorArray& from, const TVectorArray& in) {
    for (const TVector& p : from) {
      bool found = false;
      for (const TVector& q : in)
        if (std::fabs(p[0] - q[0]) <= tolerance && std::fabs(p[1] - q[1]) <= tolerance &&
            std::fabs(p[2] - q[2]) <= tolerance) {
          found = true;
          break;
        }
      if (!found) return false;
    }
    return true;
  };
  return covered(pa, pb) && covered(pb, pa);
}

// Whether b looks the same way as a where they coincide (at a's middle).
bool LookAlike(const TFace& a, const TFace& b) {
  const int n = a.Cells[0];
  const std::size_t row = std::size_t(n) + 1;
  const TVector& p = a.Grid[0][std::size_t(n / 2) * row + std::size_t(n / 2)];
  std::size_t at = 0;
  TFloat nearest = -1;
  for (std::size_t k = 0; k < b.Grid[0].size(); ++k) {
    const TFloat d = PointDistance(p, b.Grid[0][k]);
    if (nearest < 0 || d < nearest) nearest = d, at = k;
  }
  TVector point, t1, t2, na, nb;
  a.Surface->GeometryAt(TFloat(n / 2) / n, TFloat(n / 2) / n, point, t1, t2, na, true);
  b.Surface->GeometryAt(TFloat(at / row) / n, TFloat(at % row) / n, point, t1, t2, nb, true);
  return ScalarProduct(na, nb) > 0;
}

struct TSums {
  TFloat Volume = 0;
  TVector Moment = ZeroVector;
  TVector Area = ZeroVector;  // oriented: none for a closed surface
  TFloat UnsignedArea = 0;
};

// Adds the tetrahedra from origin to the triangles of one grid of a face, each cell cut along its
// diagonal, the face turned by sign.
void AddFace(const TFace& face, int grid, TFloat sign, const TVector& origin, TSums& sums, std::size_t stride = 1) {
  const int n = face.Cells[grid];
  const std::size_t row = std::size_t(n) + 1;
  const TVectorArray& g = face.Grid[grid];
  const auto add = [&](const TVector& pa, const TVector& pb, const TVector& pc) {
    const TVector a = VectorDifference(pa, origin), b = VectorDifference(pb, origin), c = VectorDifference(pc, origin);
    const TVector cross = VectorProduct(VectorDifference(b, a), VectorDifference(c, a));
    const TFloat v = sign * ScalarProduct(a, VectorProduct(b, c)) / 6;
    sums.Volume += v;
    sums.Area = VectorSum(sums.Area, ScaledVector(cross, sign / 2));
    sums.UnsignedArea += VectorNorm(cross) / 2;
    sums.Moment = VectorSum(sums.Moment, ScaledVector(VectorSum(VectorSum(a, b), c), v / 4));
  };
  for (std::size_t i = 0; i + stride <= std::size_t(n); i += stride)
    for (std::size_t j = 0; j + stride <= std::size_t(n); j += stride) {
      const TVector& p00 = g[i * row + j];
      const TVector& p10 = g[(i + stride) * row + j];
      const TVector& p11 = g[(i + stride) * row + j + stride];
      const TVector& p01 = g[i * row + j + stride];
      add(p00, p10, p11);
      add(p00, p11, p01);
    }
}

// The solid angle of the triangle seen from the origin, signed by its turn.
TFloat SolidAngle(const TVector& a, const TVector& b, const TVector& c) {
  const TFloat la = VectorNorm(a), lb = VectorNorm(b), lc = VectorNorm(c);
  const TFloat numerator = ScalarProduct(a, VectorProduct(b, c));
  const TFloat denominator =
      la * lb * lc + ScalarProduct(a, b) * lc + ScalarProduct(a, c) * lb + ScalarProduct(b, c) * la;
  return 2 * std::atan2(numerator, denominator);
}

// How many times the faces of a group, turned as they are, wind around p: 1 inside a closed group
// that encloses a positive volume, 0 outside.
TFloat WindingNumber(const std::vector<TFace>& faces, int group, const TVector& p) {
  TFloat total = 0;
  for (const TFace& face : faces) {
    if (face.Group != group) continue;
    const int n = face.Cells[1];
    const std::size_t row = std::size_t(n) + 1;
    const TVectorArray& g = face.Grid[1];
    const TFloat sign = face.MapTurn * face.Turn;
    for (std::size_t i = 0; i < std::size_t(n); ++i)
      for (std::size_t j = 0; j < std::size_t(n); ++j) {
        const TVector p00 = VectorDifference(g[i * row + j], p), p10 = VectorDifference(g[(i + 1) * row + j], p);
        const TVector p11 = VectorDifference(g[(i + 1) * row + j + 1], p), p01 = VectorDifference(g[i * row + j + 1], p);
        total += sign * (SolidAngle(p00, p10, p11) + SolidAngle(p00, p11, p01));
      }
  }
  return total / (4 * std::numbers::pi);
}

// Orients the faces of each group alike through the edges they share; the faces whose
// orientation the edges contradict are listed in disagreeing. Returns the number of groups.
int OrientThroughEdges(std::vector<TFace>& faces, const std::vector<TAgreement>& agreements,
                       std::vector<int>& disagreeing) {
  std::vector<std::vector<std::pair<std::size_t, bool>>> links(faces.size());
  for (const TAgreement& a : agreements) {
    links[a.A].push_back({a.B, a.Agree});
    links[a.B].push_back({a.A, a.Agree});
  }
  std::set<std::size_t> contradicted;
  int groups = 0;
  for (std::size_t start = 0; start < faces.size(); ++start) {
    if (faces[start].Group >= 0 || faces[start].Interior || faces[start].MapTurn == 0) continue;
    faces[start].Group = groups;
    faces[start].Turn = 1;
    std::queue<std::size_t> next;
    next.push(start);
    while (!next.empty()) {
      const std::size_t f = next.front();
      next.pop();
      for (const auto& [other, agree] : links[f]) {
        const int turn = agree ? faces[f].Turn : -faces[f].Turn;
        if (faces[other].Group < 0) {
          faces[other].Group = groups;
          faces[other].Turn = turn;
          next.push(other);
        } else if (faces[other].Turn != turn) {
          contradicted.insert(f);
          contradicted.insert(other);
        }
      }
    }
    ++groups;
  }
  for (std::size_t f : contradicted) disagreeing.push_back(int(faces[f].Entry));
  return groups;
}

// The cells a side a face is first cut into for the winding number, and how often a cell near the
// point is halved at most (2^-30 of the face: far below any distance a user draws).
constexpr int WindingCells = 32;
constexpr int WindingDepth = 30;
// A cell is taken as two flat triangles when the point lies this many times its radius away: the
// solid angle of its sag is then a small part of the cell's own.
constexpr TFloat WindingFarRatio = 8;
// Where only the nearest whole winding is asked for, a coarser first grid and cells taken flat
// nearer the point will do: the flat cells then still close around the point as the face does
// (their sag stays far below the point's distance), and only the seams between cells divided
// unequally leave small gaps, far below half a turn.
constexpr int WholeWindingCells = 8;
constexpr TFloat WholeWindingFarRatio = 3;
// A cell longer than this many times its width is halved across its length alone.
constexpr TFloat LongCellRatio = 2;

// The points of a face at the parameters the winding asks for, each evaluated once: the cells
// divided about points that lie near one another (asked one after another) share most of their
// corners. The points kept are let go of now and then, so that many points asked about keep the
// memory small.
class TFacePointCache {
 public:
  explicit TFacePointCache(const TBaseSurface& surface) : fSurface(surface) {}
  TVector At(TFloat u, TFloat v) {
    if (fPoints.size() >= KeptPoints) fPoints.clear();
    const auto [place, added] = fPoints.try_emplace({u, v});
    if (added) place->second = fSurface.PointAt(u, v);
    return place->second;
  }

 private:
  struct THash {
    std::size_t operator()(const std::pair<TFloat, TFloat>& k) const {
      const std::hash<TFloat> h;
      return h(k.first) * 1000003u ^ h(k.second);
    }
  };
  static constexpr std::size_t KeptPoints = 1 << 16;
  const TBaseSurface& fSurface;
  std::unordered_map<std::pair<TFloat, TFloat>, TVector, THash> fPoints;
};

// The solid angle of the part [u0, u1] x [v0, v1] of a face at p, its corners given relative to p.
TFloat CellSolidAngle(TFacePointCache& surface, const TVector& p, TFloat u0, TFloat u1, TFloat v0, TFloat v1,
                      const TVector& a00, const TVector& a10, const TVector& a11, const TVector& a01, int depth,
                      TFloat farRatio) {
  const TVector middle = ScaledVector(VectorSum(VectorSum(a00, a10), VectorSum(a11, a01)), 0.25);
  TFloat radius = 0;
  for (const TVector* a : {&a00, &a10, &a11, &a01}) radius = std::max(radius, PointDistance(*a, middle));
  if (depth >= WindingDepth || VectorNorm(middle) > farRatio * radius)
    return SolidAngle(a00, a10, a11) + SolidAngle(a00, a11, a01);
  const TFloat um = (u0 + u1) / 2, vm = (v0 + v1) / 2;
  const auto at = [&](TFloat u, TFloat v) { return VectorDifference(surface.At(u, v), p); };
  // A long, narrow cell is halved across its length only: halved both ways, the number of its parts
  // near the point would grow as its length over its width (a bar 5000 times as long as it is
  // wide took seconds a point).
  const TFloat alongU = std::max(PointDistance(a00, a10), PointDistance(a01, a11));
  const TFloat alongV = std::max(PointDistance(a00, a01), PointDistance(a10, a11));
  if (alongU > LongCellRatio * alongV) {
    const TVector am0 = at(um, v0), am1 = at(um, v1);
    return CellSolidAngle(surface, p, u0, um, v0, v1, a00, am0, am1, a01, depth + 1, farRatio) +
           CellSolidAngle(surface, p, um, u1, v0, v1, am0, a10, a11, am1, depth + 1, farRatio);
  }
  if (alongV > LongCellRatio * alongU) {
    const TVector a0m = at(u0, vm), a1m = at(u1, vm);
    return CellSolidAngle(surface, p, u0, u1, v0, vm, a00, a10, a1m, a0m, depth + 1, farRatio) +
           CellSolidAngle(surface, p, u0, u1, vm, v1, a0m, a1m, a11, a01, depth + 1, farRatio);
  }
  const TVector am0 = at(um, v0), a1m = at(u1, vm), am1 = at(um, v1), a0m = at(u0, vm), amm = at(um, vm);
  return CellSolidAngle(surface, p, u0, um, v0, vm, a00, am0, amm, a0m, depth + 1, farRatio) +
         CellSolidAngle(surface, p, um, u1, v0, vm, am0, a10, a1m, amm, depth + 1, farRatio) +
         CellSolidAngle(surface, p, um, u1, vm, v1, amm, a1m, a11, am1, depth + 1, farRatio) +
         CellSolidAngle(surface, p, u0, um, vm, v1, a0m, amm, am1, a01, depth + 1, farRatio);
}

// The area of the faces (interior ones left out) and the volume they enclose, on their own maps,
// where every face can be measured so: the polyhedra of the grids measure a sheared face as their
// slanted cells span it, and tell too few of the digits they lose where a map's derivatives grow
// without bound at a side (a ball written by its height). The grids of the shown measures measure
// so; the quadrature needs a quarter of their cells for as many digits. The coarser grids that turn
// the faces measure nothing anyone is shown.
void MeasureOnMaps(const std::vector<TFace>& faces, int cells, const TVector& about, TSolidShape& shape) {
  if (cells < ShownMeasureGridCells) return;
  TFloat area = 0, error = 0, volume = 0, volumeError = 0, volumeScale = 0;
  try {
    for (const TFace& face : faces) {
      const TFaceArea own = FaceMapArea(*face.Surface, cells / 4, about);
      if (!std::isfinite(own.Area)) return;
      if (!face.Interior) {
        area += own.Area;
        error += own.Error;
      }
      if (face.MapTurn == 0) continue;
      volume += face.MapTurn * face.Turn * own.Volume;
      volumeError += own.VolumeError;
      volumeScale += std::fabs(own.Volume);
    }
  } catch (const std::exception&) {
    return;
  }
  // What rounding leaves of sums of some ten thousand terms a face.
  const TFloat rounding = 1024 * std::numeric_limits<TFloat>::epsilon();
  shape.Area = area;
  shape.AreaError = std::max(error, rounding * area);
  shape.Volume = volume;
  shape.VolumeError = std::max(volumeError, rounding * volumeScale);
}

}  // namespace

TFloat BodyWindingNumber(const std::vector<TBaseSurface*>& faces, const TSolidShape& shape, const TVector& p) {
  return BodyWindingNumbers(faces, shape, {p}).front();
}

std::vector<TFloat> BodyWindingNumbers(const std::vector<TBaseSurface*>& faces, const TSolidShape& shape,
                                       const TVectorArray& points, bool nearestWhole) {
  const int cells = nearestWhole ? WholeWindingCells : WindingCells;
  const TFloat farRatio = nearestWhole ? WholeWindingFarRatio : WindingFarRatio;
  constexpr TFloat NaN = std::numeric_limits<TFloat>::quiet_NaN();
  std::vector<TFloat> totals(points.size(), 0);
  try {
    for (std::size_t e = 0; e < faces.size(); ++e) {
      if (!faces[e] || (e < shape.Interior.size() && shape.Interior[e])) continue;
      const TBaseSurface& surface = *faces[e];
      const TFloat turn = MapOrientation(surface) * (e < shape.Turns.size() ? shape.Turns[e] : 1);
      if (turn == 0) continue;
      // Each face's grid is taken once for all the points.
      const TVectorArray grid = GridPoints(surface, cells);
      const std::size_t row = std::size_t(cells) + 1;
      TFacePointCache cache(surface);
      for (const TVector& q : grid)
        if (!IsFinite(q)) return std::vector<TFloat>(points.size(), NaN);
      for (std::size_t k = 0; k < points.size(); ++k) {
        const TVector& p = points[k];
        for (std::size_t i = 0; i < std::size_t(cells); ++i)
          for (std::size_t j = 0; j < std::size_t(cells); ++j) {
            const auto corner = [&](std::size_t a, std::size_t b) { return VectorDifference(grid[a * row + b], p); };
            totals[k] += turn * CellSolidAngle(cache, p, TFloat(i) / cells, TFloat(i + 1) / cells, TFloat(j) / cells,
                                               TFloat(j + 1) / cells, corner(i, j), corner(i + 1, j),
                                               corner(i + 1, j + 1), corner(i, j + 1), 0, farRatio);
          }
      }
    }
  } catch (const std::exception&) {
    return std::vector<TFloat>(points.size(), NaN);
  }
  for (TFloat& total : totals) total /= 4 * std::numbers::pi;
  return totals;
}

TFloat HeldDigits(TFloat value, TFloat error) {
  if (!(error > 1e-13 * std::fabs(value)) || !std::isfinite(error) || !std::isfinite(value)) return value;
  const int decade = int(std::ceil(std::log10(error)));
  // Powers of ten above 1 are exact: a measure held to a decade below 1 is divided by one, so that
  // 125 held to 1e-11 is 125 and not the nearest double to 12500000000000 * 1e-11.
  if (decade < 0) {
    const TFloat scale = std::pow(TFloat(10), -decade);
    return std::round(value * scale) / scale;
  }
  const TFloat unit = std::pow(TFloat(10), decade);
  return std::round(value / unit) * unit;
}

TSolidShape MeasureFaceShape(const TBaseSurface& face, int cells) {
  // Measuring reads the face and changes nothing of it.
  TSolidShape shape = MeasureSolidShape({const_cast<TBaseSurface*>(&face)}, cells);
  if (shape.Measured) shape.Area = HeldDigits(shape.Area, shape.AreaError);
  return shape;
}

std::string FaceFaultText(int face, const std::string& solid, const std::string& formula, const std::string& fault) {
  if (!formula.empty()) return EFaceFormulaError(face, solid, formula, fault).what();
  std::string told = fault;
  if (told.empty() || told.back() != '.') told += '.';
  return "Face " + std::to_string(face) + " of solid " + solid + " cannot be evaluated: " + told;
}

std::string FaceFaultOfShape(const TSolidShape& shape, const std::string& solid) {
  if (shape.Measured || shape.FaultEntry < 0) return {};
  return FaceFaultText(shape.FaultEntry + 1, solid, shape.FaultFormula, shape.Fault);
}

TSolidShape MeasureSolidShape(const std::vector<TBaseSurface*>& surfaces, int cells) {
  TSolidShape shape;
  shape.Turns.assign(surfaces.size(), 1);
  shape.Interior.assign(surfaces.size(), false);
  std::vector<TFace> faces;
  TVector low{}, high{};
  bool first = true;
  // The face being measured, for the fault it may raise.
  std::size_t current = 0;
  const auto failed = [&](std::string formula, std::string fault) {
    shape.FaultEntry = int(current);
    shape.FaultFormula = std::move(formula);
    shape.Fault = std::move(fault);
    return shape;
  };
  try {
    for (std::size_t e = 0; e < surfaces.size(); ++e) {
      if (!surfaces[e]) continue;
      current = e;
      TFace face;
      face.Surface = surfaces[e];
      face.Entry = e;
      face.MapTurn = MapOrientation(*surfaces[e]);
      for (int k = 0; k < 2; ++k) {
        face.Cells[k] = cells << k;
        face.Grid[k] = GridPoints(*surfaces[e], face.Cells[k]);
        for (const TVector& p : face.Grid[k]) {
          if (!IsFinite(p)) return failed({}, "a point of it is no number");
          for (std::size_t c = 0; c < 3; ++c) {
            low[c] = first ? p[c] : std::min(low[c], p[c]);
            high[c] = first ? p[c] : std::max(high[c], p[c]);
          }
          first = false;
        }
      }
      faces.push_back(std::move(face));
    }
  } catch (const EFaceFormulaError& e) {
    return failed(e.Formula(), e.Fault());
  } catch (const std::exception& e) {
    return failed({}, e.what());
  }
  shape.Measured = true;
  if (faces.empty()) return shape;
  // A face of no area (a cone of angle 0 or Pi, whose sine leaves its points off the axis by
  // rounding alone) bounds nothing: as an open group of its own it would keep the others from
  // closing.
  std::vector<TFloat> faceAreas;
  TFloat allAreas = 0;
  for (const TFace& face : faces) {
    TSums own;
    AddFace(face, 1, 1, ZeroVector, own);
    faceAreas.push_back(own.UnsignedArea);
    allAreas += own.UnsignedArea;
  }
  for (std::size_t f = 0; f < faces.size(); ++f)
    if (faceAreas[f] <= NoAreaShare * allAreas) faces[f].MapTurn = 0;

  shape.Low = low;
  shape.High = high;
  TFloat size = 0, magnitude = 0;
  for (std::size_t c = 0; c < 3; ++c) {
    size = std::max(size, high[c] - low[c]);
    magnitude = std::max({magnitude, std::fabs(low[c]), std::fabs(high[c])});
  }
  const TVector origin = ScaledVector(VectorSum(low, high), 0.5);

  // Faces on one another that look opposite ways are interior; a pair that looks alike is made to
  // look opposite, so that the two cancel where rays cross them.
  for (std::size_t a = 0; a < faces.size(); ++a)
    for (std::size_t b = a + 1; b < faces.size(); ++b) {
      if (faces[a].Interior || faces[b].Interior || faces[a].MapTurn == 0 || faces[b].MapTurn == 0) continue;
      if (!Coincident(faces[a], faces[b], SizeTolerance(CoincidentFacesShare, size, magnitude))) continue;
      faces[a].Interior = faces[b].Interior = true;
      faces[a].Turn = 1;
      faces[b].Turn = LookAlike(faces[a], faces[b]) ? -1 : 1;
    }

  try {
    const int groups = OrientThroughEdges(faces, SharedEdges(faces, size, magnitude), shape.Disagreeing);
    // Each group turned to enclose a positive volume, if every group closes.
    std::vector<TSums> sums(2 * std::size_t(groups));
    for (const TFace& face : faces)
      if (face.Group >= 0)
        for (int k = 0; k < 2; ++k)
          AddFace(face, k, face.MapTurn * face.Turn, origin, sums[std::size_t(face.Group) * 2 + std::size_t(k)]);
    bool closed = groups > 0 && shape.Disagreeing.empty();
    std::vector<TFloat> volumes(std::size_t(groups), 0.0);
    for (std::size_t g = 0; g < std::size_t(groups); ++g) {
      const TSums& fine = sums[2 * g + 1];
      volumes[g] = (4 * fine.Volume - sums[2 * g].Volume) / 3;
      if (!(VectorNorm(fine.Area) <= ClosedAreaShare * fine.UnsignedArea) ||
          !(std::fabs(volumes[g]) > 1e-9 * std::pow(fine.UnsignedArea, 1.5)))
        closed = false;
    }
    if (closed) {
      for (TFace& face : faces)
        if (face.Group >= 0 && volumes[std::size_t(face.Group)] < 0) face.Turn = -face.Turn;
      // A group inside an odd number of others bounds a cavity: it looks into it.
      std::vector<bool> cavity(std::size_t(groups), false);
      if (groups > 1)
        for (int g = 0; g < groups; ++g) {
          const auto inGroup = std::find_if(faces.begin(), faces.end(), [g](const TFace& f) { return f.Group == g; });
          const std::size_t row = std::size_t(inGroup->Cells[1]) + 1;
          const TVector& p = inGroup->Grid[1][(row / 2) * row + row / 2];
          int depth = 0;
          for (int h = 0; h < groups; ++h)
            if (h != g && WindingNumber(faces, h, p) > 0.5) ++depth;
          cavity[std::size_t(g)] = depth % 2 == 1;
        }
      for (TFace& face : faces)
        if (face.Group >= 0 && cavity[std::size_t(face.Group)]) face.Turn = -face.Turn;
    } else {
      for (TFace& face : faces)
        if (!face.Interior) face.Turn = 1;
    }
    shape.Closed = closed;
  } catch (const std::exception&) {
    for (TFace& face : faces)
      if (!face.Interior) face.Turn = 1;
    shape.Closed = false;
  }

  // Faces that do not close enclose no volume of their own: their sum is taken about the origin,
  // as the display mesh's volume always was.
  const TVector about = shape.Closed ? origin : ZeroVector;
  // Volume, area and moment on the fine grid, the middle one and the middle one taken at every
  // second and every fourth point, refined by Richardson steps: the last two steps' results differ
  // by 63 times what the last is off by, where the faces are smooth. (A grid whose cells do not
  // halve twice gives three levels, or two.)
  const int levels = cells % 4 == 0 ? 4 : cells % 2 == 0 ? 3 : 2;
  constexpr int MaxLevels = 4;
  TSums total[MaxLevels], middle[2];
  TFloat area[MaxLevels] = {0, 0, 0, 0}, facesArea[2] = {0, 0};
  // The sums of the absolute terms, which bound what rounding leaves in the refined ones.
  TFloat volumeScale = 0;
  for (const TFace& face : faces) {
    shape.Turns[face.Entry] = face.Turn;
    shape.Interior[face.Entry] = face.Interior;
    for (int k = 0; k < levels; ++k) {
      // Level levels - 1 is the fine grid, levels - 2 the middle one, then every 2nd and 4th point.
      const int grid = k == levels - 1 ? 1 : 0;
      const std::size_t stride = k >= levels - 2 ? 1 : std::size_t(1) << (levels - 2 - k);
      TSums own;
      AddFace(face, grid, face.MapTurn * face.Turn, about, own, stride);
      if (!face.Interior) area[k] += own.UnsignedArea;
      if (k >= levels - 2) facesArea[k - (levels - 2)] += own.UnsignedArea;
      if (k >= levels - 2 && face.MapTurn != 0 && !shape.Closed)
        AddFace(face, grid, face.MapTurn * face.Turn, origin, middle[k - (levels - 2)]);
      if (face.MapTurn == 0) continue;
      total[k].Volume += own.Volume;
      total[k].Moment = VectorSum(total[k].Moment, own.Moment);
      if (k == levels - 1) volumeScale += std::fabs(own.Volume);
    }
  }
  // Richardson steps of order 2, 4, 6 in the cell size down to one value; what it is off by is told
  // by the last step, whose two values differ by that many times the error of the finer one.
  const auto refined = [levels](const TFloat* values, TFloat& error) {
    TFloat row[MaxLevels];
    std::copy(values, values + levels, row);
    TFloat factor = 4;
    error = 0;
    for (int n = levels; n > 1; --n, factor *= 4) {
      if (n == 2) error = std::fabs(row[1] - row[0]) / (factor - 1);
      for (int k = 0; k + 1 < n; ++k) row[k] = (factor * row[k + 1] - row[k]) / (factor - 1);
    }
    return row[0];
  };
  // Thousands of terms summed and refined three times: what rounding leaves of their sum.
  const TFloat rounding = 1024 * std::numeric_limits<TFloat>::epsilon();
  const TFloat areas[MaxLevels] = {area[0], area[1], area[2], area[3]};
  shape.Area = refined(areas, shape.AreaError);
  shape.AreaError = std::max(shape.AreaError, rounding * area[levels - 1]);
  const TFloat volumes[MaxLevels] = {total[0].Volume, total[1].Volume, total[2].Volume, total[3].Volume};
  shape.Volume = refined(volumes, shape.VolumeError);
  shape.VolumeError = std::max(shape.VolumeError, rounding * volumeScale);
  shape.FacesArea = (4 * facesArea[1] - facesArea[0]) / 3;
  shape.AnyInterior = std::any_of(faces.begin(), faces.end(), [](const TFace& f) { return f.Interior; });
  shape.MiddleVolume = shape.Closed ? shape.Volume : (4 * middle[1].Volume - middle[0].Volume) / 3;
  TVector moment;
  for (std::size_t c = 0; c < 3; ++c) {
    TFloat unused = 0;
    const TFloat moments[MaxLevels] = {total[0].Moment[c], total[1].Moment[c], total[2].Moment[c], total[3].Moment[c]};
    moment[c] = refined(moments, unused);
  }
  if (shape.Closed && shape.Volume != 0) shape.Centroid = VectorSum(about, ScaledVector(moment, 1 / shape.Volume));
  MeasureOnMaps(faces, cells, about, shape);
  return shape;
}

}  // namespace veltra
