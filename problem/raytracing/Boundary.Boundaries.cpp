#include "Boundary.Boundaries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "Boundary.ClassLibrary.h"
#include "Boundary.Joints.h"
#include "Boundary.Watertight.h"
#include "Mathematics.RayTracing.h"
#include "Mesh.h"
#include "RunTimeErrors.h"
#include "VectorMath.h"

namespace veltra {

namespace {


// The axis rays of the inside tests, in the order they are tried.
constexpr std::array<TVector, 6> AxisDirections = {
    TVector{1, 0, 0}, TVector{0, 1, 0}, TVector{0, 0, 1}, TVector{-1, 0, 0}, TVector{0, -1, 0}, TVector{0, 0, -1}};

// The type name of a set class; the base classes leave theirs abstract, and the message then
// names the class itself rather than failing with an abstract-call error.
std::string ExpectedClassName(TBoundaryClass cls) {
  const std::string name = BoundaryClassTypeName(cls);
  if (!name.empty() || !cls) return name;
  return cls->ClassName;
}

// Whether the ray hits any of the box's faces. Only that is asked of the box, so the faces the
// ray heads for are tried first and the first hit ends the search (the order cannot change the
// answer, as no test has an effect).
bool HitsAnyBoxFace(const TRayFrame& frame, const TAABBQuads& quads) {
  const TVector& d = frame.Ray.Direction;
  std::array<int, 3> axes{0, 1, 2};
  const auto larger = [&](int a, int b) { return std::fabs(d[std::size_t(a)]) > std::fabs(d[std::size_t(b)]); };
  if (larger(axes[2], axes[1])) std::swap(axes[1], axes[2]);
  if (larger(axes[1], axes[0])) std::swap(axes[0], axes[1]);
  if (larger(axes[2], axes[1])) std::swap(axes[1], axes[2]);
  TVector p;
  TFloat distance = 0;
  // Face 2k is the minimum side of axis k, face 2k + 1 the maximum side.
  for (bool ahead : {true, false})
    for (int k : axes) {
      const bool maxSide = (d[std::size_t(k)] > 0) == ahead;
      if (quads[std::size_t(2 * k + (maxSide ? 1 : 0))].Intersection(frame, p, distance)) return true;
    }
  return false;
}

// Whether the line of the ray (both ways) passes clear of the box, by far more than the rounding
// of the face tests: then no face of the box can be hit, and the exact face tests are not needed.
// The line's distance from a face is a lower bound of its distance from the face seen along the
// ray, where the face test works, and that test's rounding is some 1e-15 of the coordinates.
bool LineClearOfBox(const TRay& r, const TAABBQuads& quads) {
  // The corners at the minimum and the maximum of every axis.
  const TVector& lowest = quads[0].Vertex1;
  const TVector& highest = quads[1].Vertex1;
  if (!AllFinite(r.Origin) || !AllFinite(r.Direction) || !AllFinite(lowest) || !AllFinite(highest)) return false;
  TFloat scale = 1;
  for (std::size_t k = 0; k < 3; ++k) {
    if (!(lowest[k] <= highest[k])) return false;
    scale = std::max({scale, std::fabs(lowest[k]), std::fabs(highest[k]), std::fabs(r.Origin[k])});
  }
  const TFloat pad = 1e-9 * scale;
  TFloat tmin = -std::numeric_limits<TFloat>::infinity(), tmax = std::numeric_limits<TFloat>::infinity();
  for (std::size_t k = 0; k < 3; ++k) {
    const TFloat lo = lowest[k] - pad, hi = highest[k] + pad, o = r.Origin[k], dk = r.Direction[k];
    if (dk == 0) {
      if (o < lo || o > hi) return true;
      continue;
    }
    const TFloat inv = 1 / dk, t1 = (lo - o) * inv, t2 = (hi - o) * inv;
    tmin = std::max(tmin, std::min(t1, t2));
    tmax = std::min(tmax, std::max(t1, t2));
  }
  return tmin > tmax;
}

// Whether HitsAnyBoxFace must say yes, seen without its face tests: the box has a size along every
// axis, the ray starts inside it by a millionth of that size (far more than the rounding of the
// coordinates), and its direction is long enough that the face it leaves through passes the face
// test's slope (|d·n| ≥ 1e-14) ten times over. The box is closed and convex, so the line through
// an inner point crosses its faces once ahead. The face it leaves through along axis k is reached
// after travelling at least the margin along k and at most the box's size along any other axis j,
// so there |d_k| ≥ margin · size_k / size_j · |d_j|.
bool LeavesBoxAhead(const TRay& r, const TAABBQuads& quads) {
  constexpr TFloat margin = 1e-6;
  const TVector& lowest = quads[0].Vertex1;
  const TVector& highest = quads[1].Vertex1;
  TFloat smallest = std::numeric_limits<TFloat>::infinity(), largest = 0, reach = 0, scale = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    const TFloat size = highest[k] - lowest[k], gap = margin * size;
    if (!(size > 0 && size < std::numeric_limits<TFloat>::infinity())) return false;
    if (!(r.Origin[k] > lowest[k] + gap && r.Origin[k] < highest[k] - gap)) return false;
    smallest = std::min(smallest, size);
    largest = std::max(largest, size);
    reach = std::max(reach, std::fabs(r.Direction[k]));
    scale = std::max({scale, std::fabs(lowest[k]), std::fabs(highest[k])});
  }
  return margin * smallest > 1e-12 * scale && margin * smallest / largest * reach >= 1e-13;
}

template <class Faces>
std::size_t FaceCount(const std::vector<Faces>& sets) {
  std::size_t count = 0;
  for (const Faces& set : sets) count += set.size();
  return count;
}

// All faces of all sets, in set order.
template <class Faces>
Faces Concatenated(const std::vector<Faces>& sets) {
  Faces all;
  all.reserve(FaceCount(sets));
  for (const Faces& set : sets) all.insert(all.end(), set.begin(), set.end());
  return all;
}

// What a set holds, as its faces are made of it.
struct TSetFaces {
  // The set's own rows and nodes, not copies: a large mesh's rows are a small allocation each.
  const TIntMatrix* Elems = nullptr;
  const TVectorArray* Nodes = nullptr;
  TSurfaceMeshUnit Unit = smuTriangle;
  std::size_t Faces = 0;  // the set's place among the triangle or the quad sets
  std::vector<bool> NoArea;  // per element: it covers nothing
};

// The fan's first face in the element's place, the others after the set's faces, each with the
// element's normal.
template <class Faces, class Make>
void PlaceFan(Faces& faces, std::size_t element, const std::vector<std::array<TVector, 3>>& fan, Make make) {
  const TVector normal = faces[element].Normal;
  for (std::size_t k = 0; k < fan.size(); ++k) {
    if (k == 0) faces[element] = make(fan[k], normal);
    else faces.push_back(make(fan[k], normal));
  }
}

// Every element with a T-joint on a side becomes the fan of its outline: the first triangle takes
// the element's place, so that the faces keep the elements' numbers, and the others follow the
// set's faces. A quad set holds them as quads whose last two corners are one, the half V1 V2 V3
// being the triangle.
void CloseTJoints(const std::vector<TSetFaces>& sets, TTriangleMatrix& triangles, TQuadMatrix& quads) {
  std::vector<TJointSet> joints;
  for (const TSetFaces& set : sets)
    joints.push_back({set.Elems, set.Nodes, set.Unit == smuQuad ? 4u : 3u, &set.NoArea});
  for (const TJointedElement& jointed : JointedElements(joints)) {
    const TSetFaces& set = sets[jointed.Set];
    const std::vector<std::array<TVector, 3>> fan = OutlineFan(jointed.Outline);
    if (set.Unit == smuQuad)
      PlaceFan(quads[set.Faces], jointed.Element, fan, [](const auto& t, const TVector& normal) {
        return TQuad::Create(t[0], t[1], t[2], t[2], normal);
      });
    else
      PlaceFan(triangles[set.Faces], jointed.Element, fan, [](const auto& t, const TVector& normal) {
        return TTriangle::Create(t[0], t[1], t[2], normal);
      });
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TBoundary

void TBoundary::UpdateAABB() {
  FAABB = UndefinedBoundingBox;
  for (TBaseBoundaryElements* set : FBoundaries)
    if (set) FAABB = UniteBoundingBoxes(FAABB, set->CalculateBoundingBox());
}

void TBoundary::Create(const TBoundaryArray& boundaries) {
  Create();
  if (!CheckBoundaries(boundaries))
    throw std::runtime_error("Boundary is not of class " + ExpectedClassName(BoundaryClass()));
  FBoundaries = boundaries;
  UpdateAABB();
}

TBoundaryBasic TBoundary::BoundaryBasic() const { throw EAbstractError(); }

TBoundaryClass TBoundary::BoundaryClass() const { return BoundaryBasicClass()[std::size_t(BoundaryBasic())]; }

bool TBoundary::CheckBoundaries(const TBoundaryArray& boundaries) const {
  const TBoundaryClass expected = BoundaryClass();
  for (const TBaseBoundaryElements* set : boundaries)
    if (!set || !set->InheritsFrom(expected)) return false;
  return true;
}

int TBoundary::ElementCount() const {
  int count = 0;
  for (const TBaseBoundaryElements* set : FBoundaries)
    if (set) count += set->ElementsCount();
  return count;
}

// ---------------------------------------------------------------------------------------------
// TSurfaceBoundary

TBaseSurfaceBoundaryElements* TSurfaceBoundary::GetSurfaceBoundaries(int index) const {
  auto* set = AsClass<TBaseSurfaceBoundaryElements>(FBoundaries.at(std::size_t(index)));
  if (!set) throw std::bad_cast();
  return set;
}

// ---------------------------------------------------------------------------------------------
// TRayTracingBoundary

void TRayTracingBoundary::Create(const TBoundaryArray& boundaries) { Create(boundaries, {}); }

void TRayTracingBoundary::Create(const TBoundaryArray& boundaries, const std::vector<bool>& turned) {
  // Checked first, so that the rule is asked of surface sets only.
  if (!CheckBoundaries(boundaries))
    throw std::runtime_error("Boundary is not of class " + ExpectedClassName(BoundaryClass()));
  Create(boundaries, turned, NoAreaElements(boundaries));
}

void TRayTracingBoundary::Create(const TBoundaryArray& boundaries, const std::vector<bool>& turned,
                                 const std::vector<std::vector<bool>>& noArea) {
  TSurfaceBoundary::Create(boundaries);
  FTurned = turned;
  FNoArea = noArea;
  FUseAABB = true;
  BuildFaces();
  UpdateAABB();
  BuildAABBQuads();
}

void TRayTracingBoundary::BuildFaces() {
  FTriangleBoxes.clear();
  FTriangles.clear();
  FQuadBoxes.clear();
  FQuads.clear();
  std::vector<TSetFaces> data;
  for (int i = 0; i < BoundaryCount(); ++i) {
    TBaseSurfaceBoundaryElements* set = GetSurfaceBoundaries(i);
    const TSurfaceMeshParameters* parameters = set->SurfaceParameters();
    if (!parameters) continue;  // a set without mesh parameters has no faces of a known kind
    TSetFaces& d = data.emplace_back();
    TVectorArray normals;
    d.Elems = &set->ENNums();
    d.Nodes = &set->GlobalGeomNodes();
    set->GetGlobalFuncNormals(normals);
    if (std::size_t(i) < FTurned.size() && FTurned[std::size_t(i)])
      for (TVector& n : normals) n = ScaledVector(n, -1);
    d.Unit = parameters->MeshUnit();
    if (std::size_t(i) < FNoArea.size()) d.NoArea = FNoArea[std::size_t(i)];
    // An element that covers nothing is no face: a face that is never hit.
    switch (d.Unit) {
      case smuTriangle:
        d.Faces = FTriangles.size();
        FTriangleBoxes.push_back(set->CalculateBoundingBox());
        FTriangles.push_back(TRayTracer::CreateTriangles(*d.Elems, *d.Nodes, normals, d.NoArea));
        break;
      case smuQuad:
        d.Faces = FQuads.size();
        FQuadBoxes.push_back(set->CalculateBoundingBox());
        FQuads.push_back(TRayTracer::CreateQuads(*d.Elems, *d.Nodes, normals, d.NoArea));
        break;
    }
  }
  CloseTJoints(data, FTriangles, FQuads);
  FIndex.Build(FTriangles, FQuads);
}

void TRayTracingBoundary::UpdateAABB() {
  FAABB = UndefinedBoundingBox;
  for (const TBoundingBox& box : FTriangleBoxes) FAABB = UniteBoundingBoxes(FAABB, box);
  for (const TBoundingBox& box : FQuadBoxes) FAABB = UniteBoundingBoxes(FAABB, box);
}

void TRayTracingBoundary::BuildAABBQuads() { FAABBQuads = TRayTracer::CreateAABBQuads(FAABB); }

TFloat TRayTracingBoundary::LinearDistanceFrom(const TRay& r, TVector& ipoint) const {
  const TRayFrame frame(r);
  TFloat distance = NaN;
  NearestCrossing(
      r,
      [&](TNearestCrossing& crossing) { AddFaceHits(frame, FTriangles, FQuads, crossing); },
      ipoint, distance);
  return distance;
}

TFloat TRayTracingBoundary::DistanceFrom(const TVector& point, const TVector& direction, TVector& ipoint) const {
  const TRay r = TRay::Create(point, direction);
  if (!FUseFaceIndex) {
    if (FUseAABB && LineClearOfBox(r, FAABBQuads)) return NaN;
    const TRayFrame frame(r);
    if (FUseAABB && !HitsAnyBoxFace(frame, FAABBQuads)) return NaN;
    return LinearDistanceFrom(r, ipoint);
  }
  // The box only ever turns a hit into none, so it is asked only when the faces give one (the
  // index answers a ray that passes its boxes, or the box behind its origin, at once).
  const TRayFrame frame(r);
  TVector p;
  TFloat d = 0;
  if (!FIndex.Nearest(frame, p, d)) return NaN;
  if (FUseAABB && !LeavesBoxAhead(r, FAABBQuads) && !HitsAnyBoxFace(frame, FAABBQuads)) return NaN;
  ipoint = p;
  return d;
}

bool TRayTracingBoundary::PointInside(const TVector& point) const {
  if (FUseAABB && !PointInBoundingBox(FAABB, point)) return false;
  TVector ipoint;
  for (const TVector& direction : AxisDirections) {
    const TFloat d = DistanceFrom(point, direction, ipoint);
    if (d > 0) return false;
    if (d < 0) return true;
    // NaN or exactly 0: the next axis decides
  }
  return false;
}

bool TRayTracingBoundary::PointInsidePrecise(const TVector& point) const {
  if (FUseAABB && !PointInBoundingBox(FAABB, point)) return false;
  TVector ipoint;
  for (const TVector& direction : AxisDirections) {
    const TFloat d = DistanceFrom(point, direction, ipoint);
    if (std::isnan(d) || d > 0) return false;
  }
  return true;
}

int TRayTracingBoundary::TriangleCount() const { return int(FaceCount(FTriangles)); }
TTriangles TRayTracingBoundary::Triangles() const { return Concatenated(FTriangles); }
int TRayTracingBoundary::QuadCount() const { return int(FaceCount(FQuads)); }
TQuads TRayTracingBoundary::Quads() const { return Concatenated(FQuads); }

VELTRA_BEGIN_CLASS(TBoundary)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TSurfaceBoundary)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TRayTracingBoundary)
VELTRA_END_CLASS

}  // namespace veltra
