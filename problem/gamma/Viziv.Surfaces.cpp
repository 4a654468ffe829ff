#include "Viziv.Surfaces.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "Boundary.Boundaries.h"
#include "Boundary.Samples.h"
#include "Boundary.Watertight.h"
#include "Geometry.Solids.h"
#include "Mathematics.RayTracing.h"
#include "Models.Boundary.h"

namespace veltra {

TRayTracingGammaBoundary::TRayTracingGammaBoundary(TRayTracingBoundary* boundary) : fBoundary(boundary) {}

TRayTracingGammaBoundary::~TRayTracingGammaBoundary() {
  try {
    Free(fBoundary);
  } catch (...) {
    // The boundary only refers to the model's element sets; nothing of the models is lost.
  }
}

bool TRayTracingGammaBoundary::PointInside(const TVector& p) const { return fBoundary->PointInside(p); }

bool TRayTracingGammaBoundary::PointInsidePrecise(const TVector& p) const {
  return fBoundary->PointInsidePrecise(p);
}

TFloat TRayTracingGammaBoundary::DistanceFrom(const TVector& p, const TVector& d, TVector& crossing) const {
  return fBoundary->DistanceFrom(p, d, crossing);
}

TBoundingBox TRayTracingGammaBoundary::BoundingBox() const { return fBoundary->BoundingBox(); }

std::vector<std::array<TVector, 3>> TRayTracingGammaBoundary::TracedTriangles() const {
  // A quad is traced as its two halves. A face of no area is never hit, and one that covers nothing
  // (at a pole, an axis or a centre) is kept in its element's place with no corners of its own.
  // Counted first: a large mesh's triangles grown step by step would be copied again and again,
  // each time into memory written for the first time.
  std::size_t count = 0;
  for (const TTriangles& set : fBoundary->TriangleSets())
    for (const TTriangle& t : set) count += t.FArea > 0 ? 1 : 0;
  for (const TQuads& set : fBoundary->QuadSets())
    for (const TQuad& q : set) count += q.FArea > 0 ? 2 : 0;
  std::vector<std::array<TVector, 3>> triangles;
  triangles.reserve(count);
  for (const TTriangles& set : fBoundary->TriangleSets())
    for (const TTriangle& t : set)
      if (t.FArea > 0) triangles.push_back({t.Vertex1, t.Vertex2, t.Vertex3});
  for (const TQuads& set : fBoundary->QuadSets())
    for (const TQuad& q : set) {
      if (!(q.FArea > 0)) continue;
      triangles.push_back({q.Vertex1, q.Vertex2, q.Vertex3});
      triangles.push_back({q.Vertex1, q.Vertex3, q.Vertex4});
    }
  return triangles;
}

bool TBoundaryModelSurfaces::HasBoundaries(const TBaseSolid* solid) const {
  TBoundaryArray sets;
  return fModel.GetBoundariesForSolid(solid, sets) > 0;
}

std::unique_ptr<TGammaBoundary> TBoundaryModelSurfaces::MakeBoundary(const TBaseSolid* solid) const {
  TBoundaryArray sets;
  fModel.GetBoundariesForSolid(solid, sets);
  if (!solid) return std::make_unique<TRayTracingGammaBoundary>(NewBoundary<TRayTracingBoundary>(sets));
  fShapes.Add(*solid);
  // Each face as it looks out of this solid, without the walls inside it: as the check of the same
  // sets found them, or found now.
  const auto kept = fTraced.find(solid);
  const TTracedSets traced = kept != fTraced.end() && kept->second.Sets == sets ? std::move(kept->second.Traced)
                                                                                : TracedSets(*solid, sets);
  if (kept != fTraced.end()) fTraced.erase(kept);
  return std::make_unique<TRayTracingGammaBoundary>(
      NewBoundary<TRayTracingBoundary>(traced.Sets, traced.Turned, traced.NoArea));
}

std::string TBoundaryModelSurfaces::BoundaryFault(const TBaseSolid* solid) const {
  if (!solid) return {};
  fShapes.Add(*solid);
  TBoundaryArray sets;
  fModel.GetBoundariesForSolid(solid, sets);
  TTracedSets traced;
  std::string fault = SolidBoundaryFault(*solid, sets, &traced);
  // Sets the check did not come to trace are traced when the boundary is made.
  if (!traced.Sets.empty()) fTraced[solid] = {std::move(sets), std::move(traced)};
  return fault;
}

TSurfaceSamples TBoundaryModelSurfaces::Samples(const TBaseSolid* solid) const {
  if (!solid) return {};
  fShapes.Add(*solid);
  TBoundaryArray sets;
  fModel.GetBoundariesForSolid(solid, sets);
  return SurfaceSamples(sets, TurnedSets(*solid, sets));
}

TSurfaceReach TBoundaryModelSurfaces::SamplesReach(const TBaseSolid* solid) const {
  if (!solid) return {};
  TBoundaryArray sets;
  fModel.GetBoundariesForSolid(solid, sets);
  return SurfaceReach(sets);
}

}  // namespace veltra
