#pragma once
// The solver's view of the boundary model: each solid's surface element sets as one ray-tracing
// boundary that the engine callbacks question.

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "Boundary.Watertight.h"
#include "Geometry.Solids.h"
#include "Viziv.Solver.h"

namespace veltra {

class TBoundaryModel;
class TRayTracingBoundary;

// A ray-tracing boundary owned by one gamma object.
class TRayTracingGammaBoundary : public TGammaBoundary {
 public:
  // Takes ownership.
  explicit TRayTracingGammaBoundary(TRayTracingBoundary* boundary);
  ~TRayTracingGammaBoundary() override;
  TRayTracingGammaBoundary(const TRayTracingGammaBoundary&) = delete;
  TRayTracingGammaBoundary& operator=(const TRayTracingGammaBoundary&) = delete;

  bool PointInside(const TVector& p) const override;
  bool PointInsidePrecise(const TVector& p) const override;
  TFloat DistanceFrom(const TVector& p, const TVector& d, TVector& crossing) const override;
  TBoundingBox BoundingBox() const override;
  std::vector<std::array<TVector, 3>> TracedTriangles() const override;

 private:
  TRayTracingBoundary* fBoundary;
};

// The surfaces of a boundary model's solids; the model must outlive the gamma data built from it.
// A set-up asks for the same solid's boundary, samples and faults in turn: the shape of each solid
// asked for is held (TSolidShapeHold) while this lives, so its faces and their meshes must not change
// meanwhile and the solids must outlive it. The sets as the ray tracer sees them, found by the check of
// a solid's boundary, are kept for the boundary made of it: a large mesh is measured once a set-up.
class TBoundaryModelSurfaces : public TGammaSurfaces {
 public:
  explicit TBoundaryModelSurfaces(const TBoundaryModel& model) : fModel(model) {}
  bool HasBoundaries(const TBaseSolid* solid) const override;
  std::unique_ptr<TGammaBoundary> MakeBoundary(const TBaseSolid* solid) const override;
  std::string BoundaryFault(const TBaseSolid* solid) const override;
  TSurfaceSamples Samples(const TBaseSolid* solid) const override;
  TSurfaceReach SamplesReach(const TBaseSolid* solid) const override;

 private:
  // A solid's element sets and the same as the ray tracer sees them.
  struct TKeptSets {
    TBoundaryArray Sets;
    TTracedSets Traced;
  };
  const TBoundaryModel& fModel;
  mutable TSolidShapeHold fShapes;
  mutable std::map<const TBaseSolid*, TKeptSets> fTraced;
};

}  // namespace veltra
