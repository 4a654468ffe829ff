/*
 * Declares the condition that constrains directions instead of prescribing values. It has no
 * formula, so its state beyond the base class is the symmetry type alone. The main quantity of the
 * problem is passed to each least-squares call and decides which fields are constrained.
 */
#pragma once
// Symmetry and antisymmetry: the rule that the flux (or, in elasticity, displacement and force)
// has no normal or no tangential part on the set, depending on the problem's main quantity.

#include "BoundaryConditions.h"

namespace veltra {

class TSurfaceSymmetry : public TSurfaceSpecialConditions {
  VELTRA_CLASS(TSurfaceSymmetry, TSurfaceSpecialConditions)

  void PlotContour() override { PlotGrid(); }
  void PlotVector() override;
  std::string GetLabel() override;
  std::string Information() override;
  // Returns true for an out-of-range type as well, after marking the read as refused.
  bool ReadByName(const std::string& dataname, TUntypedDataIO& untyped) override;
  bool LoadByNames(TUntypedDataIO& untyped) override;
  bool CanIntegrate() override;
  bool VectorErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, TVectorArray& nodes,
                    TVectorArray& normals, TVectorArray& tangents1, TVectorArray& tangents2, TIntMatrix& elems,
                    TVectorArray& errors) override;
  bool VectorFunctionalErrors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, TVectorArray& nodes,
                              TVectorArray& normals, TVectorArray& tangents1, TVectorArray& tangents2,
                              TVectorArray& errors) override;
  // Returns the number of rows, 0 when no system could be built.
  int LSMatrix(TPhysicalQuantity MainQuantity, TQuantityCalculator* calculator, TMatrix& LBTM, TArray& rx) override;
  TPhysicalQuantities ErrorQuantities(TPhysicalQuantity MainQuantity) override;
  TFloat Functional(TPhysicalQuantity MainQuantity, TQuantityCalculator* calculator) override;
  std::string GetShortLabel() override;

  TBoundarySymmetry SymmetryType() const { return fSymmetryType; }
  // Nothing needs recalculating here, because the type is consulted when equations, errors or
  // drawings are made.
  void SetSymmetryType(TBoundarySymmetry value) { fSymmetryType = value; }

 private:
  // Shared by both public error methods, which differ in the nodes they supply.
  bool Errors(TPhysicalQuantity equantity, TQuantityCalculator* calculator, const TVectorArray& nodes,
              const TVectorArray& normals, TVectorArray& errors);

  TBoundarySymmetry fSymmetryType = bsSymmetric;
};

}  // namespace veltra
