#pragma once
// Constant surface elements: a four-sided surface patch meshed as a structured grid, a triangle
// fan or a trapezoid of triangles, with one functional node at each element's parameter centre.

#include "Boundary.h"

namespace veltra {

class TSurfaceBoundaryElements : public TBaseSurfaceBoundaryElements {
  VELTRA_CLASS(TSurfaceBoundaryElements, TBaseSurfaceBoundaryElements)

  void BuildMesh() override;
  using TBaseBoundaryElements::Integral;
  TFloat Integral(const TArray& values) override;
  TFloat Integral(const TArray& values, const TArray& weights) override;
  TVector Integral(const TVectorArray& values) override;
  TVector Integral(const TVectorArray& values, const TArray& weights) override;
  TTenzor Integral(const TTenzorArray& values) override;
  TTenzor Integral(const TTenzorArray& values, const TArray& weights) override;
  TStringArray Details() const override;
  std::string TypeName() const override { return "Constant (1 node)"; }
};

}  // namespace veltra
