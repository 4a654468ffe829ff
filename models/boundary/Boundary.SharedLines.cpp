#include "Boundary.SharedLines.h"

#include <algorithm>
#include <cmath>

#include "Boundary.DisjointSets.h"
#include "Geometry.Surfaces.h"
#include "SizeTolerance.h"
#include "VectorMath.h"

namespace veltra {

namespace {

// Sample points per side: enough to tell two curves with common ends apart.
constexpr int SideSamples = 16;
// Sides whose samples agree this closely, relative to the size of all surfaces, are one line.
constexpr TFloat LineTolerance = 1e-6;

struct TSide {
  std::size_t Slot = 0;  // 2 * surface + (0: along the first parameter, 1: along the second)
  bool Middle = false;   // the line across the middle of the square, not a side
  TVectorArray Points;
  TFloat Length = 0;
};

// The sides of a surface: v = 0 and v = 1 run along the first parameter, u = 0 and u = 1 along the
// second. The middle lines v = 0.5 and u = 0.5 are measured too: where both sides of a direction
// are squeezed to points (the poles of a sphere), the middle gives its length.
void SampleSides(const TBaseSurface& surface, std::size_t index, std::vector<TSide>& sides) {
  constexpr int Lines = 6;
  constexpr TFloat Fixed[Lines] = {0, 1, 0, 1, 0.5, 0.5};
  constexpr bool AlongFirst[Lines] = {true, true, false, false, true, false};
  TArray u, v;
  for (int line = 0; line < Lines; ++line)
    for (int k = 0; k <= SideSamples; ++k) {
      const TFloat t = TFloat(k) / SideSamples;
      u.push_back(AlongFirst[line] ? t : Fixed[line]);
      v.push_back(AlongFirst[line] ? Fixed[line] : t);
    }
  TVectorArray points, t1, t2, normals;
  surface.GeometryAt(u, v, points, t1, t2, normals, false);
  for (int line = 0; line < Lines; ++line) {
    TSide s;
    s.Slot = 2 * index + (AlongFirst[line] ? 0 : 1);
    s.Middle = line >= 4;
    const auto first = points.begin() + line * (SideSamples + 1);
    s.Points.assign(first, first + SideSamples + 1);
    for (std::size_t k = 1; k < s.Points.size(); ++k)
      s.Length += VectorNorm(VectorDifference(s.Points[k], s.Points[k - 1]));
    sides.push_back(std::move(s));
  }
}

bool Near(const TVector& a, const TVector& b, TFloat tol) {
  return std::abs(a[0] - b[0]) <= tol && std::abs(a[1] - b[1]) <= tol && std::abs(a[2] - b[2]) <= tol;
}

bool SameLine(const TSide& a, const TSide& b, TFloat tol) {
  const std::size_t n = a.Points.size();
  bool forward = true, backward = true;
  for (std::size_t k = 0; k < n && (forward || backward); ++k) {
    forward = forward && Near(a.Points[k], b.Points[k], tol);
    backward = backward && Near(a.Points[k], b.Points[n - 1 - k], tol);
  }
  return forward || backward;
}

}  // namespace

std::vector<TSurfaceDivisions> SharedLineDivisions(const TSurfaceArray& surfaces, TFloat step) {
  std::vector<TSurfaceDivisions> result(surfaces.size());
  std::vector<TSide> sides;
  for (std::size_t i = 0; i < surfaces.size(); ++i)
    if (surfaces[i]) SampleSides(*surfaces[i], i, sides);

  // The size of the surfaces, not their distance from the origin: a small solid far away would
  // otherwise have every line shorter than the tolerance and be laid as one element.
  TSizeMeasure size;
  for (const TSide& s : sides) {
    for (const TVector& p : s.Points) size.Add(p);
    size.AddLength(s.Length);
  }
  const TFloat tol = size.Tolerance(LineTolerance);

  TDisjointSets groups(2 * surfaces.size());
  // A side squeezed to a point (a pole, an apex) is no line and joins nothing.
  auto isLine = [tol](const TSide& s) { return std::isfinite(s.Length) && s.Length > tol; };
  auto isSide = [&isLine](const TSide& s) { return !s.Middle && isLine(s); };
  for (std::size_t a = 0; a < sides.size(); ++a) {
    if (!isSide(sides[a])) continue;
    for (std::size_t b = a + 1; b < sides.size(); ++b)
      if (isSide(sides[b]) && SameLine(sides[a], sides[b], tol))
        groups.Join(sides[a].Slot, sides[b].Slot);
  }

  std::vector<TFloat> longest(2 * surfaces.size(), 0);
  for (const TSide& s : sides)
    if (isLine(s)) {
      TFloat& l = longest[groups.Find(s.Slot)];
      l = std::max(l, s.Length);
    }
  auto divisions = [&](std::size_t slot) {
    const TFloat d = std::ceil(longest[groups.Find(slot)] / step);
    return std::isfinite(d) && d > 1 ? int(std::min(d, 1e9)) : 1;
  };
  for (std::size_t i = 0; i < surfaces.size(); ++i)
    if (surfaces[i]) result[i] = {divisions(2 * i), divisions(2 * i + 1)};
  return result;
}

}  // namespace veltra
