#include "Boundary.Boundaries.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <typeinfo>

#include "Boundary.ClassLibrary.h"
#include "Mesh.h"
#include "RunTimeErrors.h"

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

void TRayTracingBoundary::Create(const TBoundaryArray& boundaries) {
  TSurfaceBoundary::Create(boundaries);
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
  for (int i = 0; i < BoundaryCount(); ++i) {
    TBaseSurfaceBoundaryElements* set = GetSurfaceBoundaries(i);
    const TSurfaceMeshParameters* parameters = set->SurfaceParameters();
    if (!parameters) continue;  // a set without mesh parameters has no faces of a known kind
    TIntMatrix elems;
    TVectorArray nodes, normals;
    set->GetPlotElems(elems);
    set->GetGlobalPlotNodes(nodes);
    set->GetGlobalFuncNormals(normals);
    switch (parameters->MeshUnit()) {
      case smuTriangle:
        FTriangleBoxes.push_back(set->CalculateBoundingBox());
        FTriangles.push_back(TRayTracer::CreateTriangles(elems, nodes, normals));
        break;
      case smuQuad:
        FQuadBoxes.push_back(set->CalculateBoundingBox());
        FQuads.push_back(TRayTracer::CreateQuads(elems, nodes, normals));
        break;
    }
  }
  FIndex.Build(FTriangles, FQuads);
}

void TRayTracingBoundary::UpdateAABB() {
  FAABB = UndefinedBoundingBox;
  for (const TBoundingBox& box : FTriangleBoxes) FAABB = UniteBoundingBoxes(FAABB, box);
  for (const TBoundingBox& box : FQuadBoxes) FAABB = UniteBoundingBoxes(FAABB, box);
}

void TRayTracingBoundary::BuildAABBQuads() { FAABBQuads = TRayTracer::CreateAABBQuads(FAABB); }

TFloat TRayTracingBoundary::LinearDistanceFrom(const TRay& r, TVector& ipoint) const {
  bool hit = false;
  TFloat best = NaN;
  TVector p;
  TFloat d = 0;
  const auto keep = [&] {
    if (!hit || std::fabs(d) < std::fabs(best)) {
      best = d;
      ipoint = p;
    }
    hit = true;
  };
  for (const TTriangles& set : FTriangles)
    if (TRayTracer::Intersection(r, set, p, d)) keep();
  for (const TQuads& set : FQuads)
    if (TRayTracer::Intersection(r, set, p, d)) keep();
  return best;
}

TFloat TRayTracingBoundary::DistanceFrom(const TVector& point, const TVector& direction, TVector& ipoint) const {
  const TRay r = TRay::Create(point, direction);
  TVector p;
  TFloat d = 0;
  if (FUseAABB && !TRayTracer::Intersection(r, FAABBQuads, p, d)) return NaN;
  if (!FUseFaceIndex) return LinearDistanceFrom(r, ipoint);
  if (!FIndex.Nearest(r, p, d)) return NaN;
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

int TRayTracingBoundary::TriangleCount() const {
  std::size_t count = 0;
  for (const TTriangles& set : FTriangles) count += set.size();
  return int(count);
}

TTriangles TRayTracingBoundary::Triangles() const {
  TTriangles all;
  all.reserve(std::size_t(TriangleCount()));
  for (const TTriangles& set : FTriangles) all.insert(all.end(), set.begin(), set.end());
  return all;
}

int TRayTracingBoundary::QuadCount() const {
  std::size_t count = 0;
  for (const TQuads& set : FQuads) count += set.size();
  return int(count);
}

TQuads TRayTracingBoundary::Quads() const {
  TQuads all;
  all.reserve(std::size_t(QuadCount()));
  for (const TQuads& set : FQuads) all.insert(all.end(), set.begin(), set.end());
  return all;
}

VELTRA_BEGIN_CLASS(TBoundary)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TSurfaceBoundary)
VELTRA_END_CLASS

VELTRA_BEGIN_CLASS(TRayTracingBoundary)
VELTRA_END_CLASS

}  // namespace veltra
