#pragma once
// Regions in toroidal coordinates: a torus shell, a solid torus and the space outside a torus. A
// local point is (tau, phi, theta); tau grows towards the focal ring, so the solid torus is bounded
// by its smallest tau and the space outside by its largest.
//
// These regions offer geometry and drawing only: no basis family exists, every last index stays -1
// and the basis lists are empty. They can still be attached, shown, stored and read like the others.

#include "FCR.Basisless.h"

namespace veltra {

class TToroidalRegion : public TBasislessRegion<TParametricFCR> {
  VELTRA_CLASS(TToroidalRegion, TParametricFCR)

  std::string TypeName() const override { return "Toroidal"; }
  int PlotElementNodes() const override { return 4; }
  TClass SystemClass() const override;

  // The parameter of the toroidal system (the focal ring's radius).
  TFloat LCSAlpha() const { return GetLCSAlpha(1); }
  void SetLCSAlpha(TFloat value) { TParametricFCR::SetLCSAlpha(1, value); }
  using TParametricFCR::SetLCSAlpha;

  TFloat TauMin() const { return fLMin[0]; }
  TFloat TauMax() const { return fLMax[0]; }

  // Refuses (ERangeError, the reason as its message) a region that could draw none of its sides:
  // its target reaches where they would lie, the torus axis or the focal ring.
  void Create(const TVector& aCenter, const TVector& aRotation, TBaseSolid* aTarget) override;
  using TParametricFCR::Create;

  // Side 1 just beyond the largest tau (outward, +e_tau), side 2 just inside the smallest (-e_tau);
  // a quarter k of phi and a quarter j of theta.
  void BuildToroidalPatch(int side, int j, int k, TSurfaceElements* patch);
  void BuildPlotPatches() override { BuildSides(FirstSide(), LastSide()); }

 protected:
  // The sides the region draws, sixteen patches each.
  virtual int FirstSide() const { return 1; }
  virtual int LastSide() const { return 2; }
  void BuildSides(int first, int last);

 private:
  TFloat SideTau(int side) const { return side == 1 ? 1.02 * TauMax() : 0.98 * TauMin(); }
  // Why no torus surface lies at the side; empty when one does.
  std::string SideFault(int side) const;
};

class TTorus : public TToroidalRegion {
  VELTRA_CLASS(TTorus, TToroidalRegion)
  std::string TypeName() const override { return "Torus"; }
  int PlotPatchCount() const override { return 32; }
};

class TSolidTorus : public TToroidalRegion {
  VELTRA_CLASS(TSolidTorus, TToroidalRegion)
  std::string TypeName() const override { return "SolidTorus"; }
  int PlotPatchCount() const override { return 16; }

 protected:
  int FirstSide() const override { return 2; }
};

// Published with its smallest tau, although it is drawn at its largest.
class THollowTorus : public TToroidalRegion {
  VELTRA_CLASS(THollowTorus, TToroidalRegion)
  std::string TypeName() const override { return "HollowTorus"; }
  int PlotPatchCount() const override { return 16; }

 protected:
  int LastSide() const override { return 1; }
};

}  // namespace veltra
