#pragma once
// The solver's view of the boundary model: each solid's surface element sets as one ray-tracing
// boundary that the engine callbacks question.

#include <array>
#include <memory>
#include <vector>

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
// asked for is held (TSolidShapeHold) while this lives, so its faces must not change meanwhile and the
// solids must outlive it.
class TBoundaryModelSurfaces : public TGammaSurfaces {
 public:
  explicit TBoundaryModelSurfaces(const TBoundaryModel& model) : fModel(model) {}
  bool HasBoundaries(const TBaseSolid* solid) const override;
  std::unique_ptr<TGammaBoundary> MakeBoundary(const TBaseSolid* solid) const override;
  std::string BoundaryFault(const TBaseSolid* solid) const override;
  TSurfaceSamples Samples(const TBaseSolid* solid) const override;
  TSurfaceReach SamplesReach(const TBaseSolid* solid) const override;

 private:
  const TBoundaryModel& fModel;
  mutable TSolidShapeHold fShapes;
};

}  // namespace veltra
