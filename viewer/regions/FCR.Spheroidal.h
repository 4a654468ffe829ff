#pragma once
// Regions in oblate and prolate spheroidal coordinates: a spheroidal shell, a solid spheroid and
// the space outside a spheroid, each in both forms. A local point is (mu, phi, theta); mu grows
// outwards, so the solid spheroid is bounded by its largest mu and the space outside by its smallest.
// The oblate theta is a latitude (pole at pi/2), the prolate one a polar angle (pole at 0).
//
// Like the tori these regions offer geometry and drawing only: no basis family exists, every last
// index stays -1 and the basis lists are empty.

#include "FCR.Basisless.h"

namespace veltra {

class TSpheroidalRegion : public TBasislessRegion<TParametricFCR> {
  VELTRA_CLASS(TSpheroidalRegion, TParametricFCR)

  std::string TypeName() const override { return "Spheroidal"; }
  int PlotElementNodes() const override { return 3; }

  // The parameter of the spheroidal system (the focal distance).
  TFloat LCSAlpha() const { return GetLCSAlpha(1); }
  void SetLCSAlpha(TFloat value) { TParametricFCR::SetLCSAlpha(1, value); }
  using TParametricFCR::SetLCSAlpha;

  TFloat MuMin() const { return fLMin[0]; }
  TFloat MuMax() const { return fLMax[0]; }

  // The theta of the pole and of the equator of hemisphere j (1 or 2).
  virtual void HemisphereThetas(int j, TFloat& pole, TFloat& equator) const = 0;
  // Side 1 just inside the smallest mu (-e_mu), side 2 just beyond the largest (+e_mu); hemisphere j,
  // quarter k of phi; rows of nodes from one at the pole to D + 1 at the equator.
  void BuildSpheroidalPatch(int side, int j, int k, TSurfaceElements* patch);

 protected:
  // The patches of the sides first .. last, eight per side.
  void BuildSides(int first, int last);
};

class TOblateSpheroidalRegion : public TSpheroidalRegion {
  VELTRA_CLASS(TOblateSpheroidalRegion, TSpheroidalRegion)
  std::string TypeName() const override { return "OblateSpheroidal"; }
  TClass SystemClass() const override;
  void HemisphereThetas(int j, TFloat& pole, TFloat& equator) const override;
};

class TProlateSpheroidalRegion : public TSpheroidalRegion {
  VELTRA_CLASS(TProlateSpheroidalRegion, TSpheroidalRegion)
  std::string TypeName() const override { return "ProlateSpheroidal"; }
  TClass SystemClass() const override;
  void HemisphereThetas(int j, TFloat& pole, TFloat& equator) const override;
};

class TOblateSpheroid : public TOblateSpheroidalRegion {
  VELTRA_CLASS(TOblateSpheroid, TOblateSpheroidalRegion)
  std::string TypeName() const override { return "OblateSpheroid"; }
  int PlotPatchCount() const override { return 16; }
  void BuildPlotPatches() override { BuildSides(1, 2); }
};

class TSolidOblateSpheroid : public TOblateSpheroidalRegion {
  VELTRA_CLASS(TSolidOblateSpheroid, TOblateSpheroidalRegion)
  std::string TypeName() const override { return "SolidOblateSpheroid"; }
  int PlotPatchCount() const override { return 8; }
  void BuildPlotPatches() override { BuildSides(2, 2); }
};

class THollowOblateSpheroid : public TOblateSpheroidalRegion {
  VELTRA_CLASS(THollowOblateSpheroid, TOblateSpheroidalRegion)
  std::string TypeName() const override { return "HollowOblateSpheroid"; }
  int PlotPatchCount() const override { return 8; }
  void BuildPlotPatches() override { BuildSides(1, 1); }
};

class TProlateSpheroid : public TProlateSpheroidalRegion {
  VELTRA_CLASS(TProlateSpheroid, TProlateSpheroidalRegion)
  std::string TypeName() const override { return "ProlateSpheroid"; }
  int PlotPatchCount() const override { return 16; }
  void BuildPlotPatches() override { BuildSides(1, 2); }
};

class TSolidProlateSpheroid : public TProlateSpheroidalRegion {
  VELTRA_CLASS(TSolidProlateSpheroid, TProlateSpheroidalRegion)
  std::string TypeName() const override { return "SolidProlateSpheroid"; }
  int PlotPatchCount() const override { return 8; }
  void BuildPlotPatches() override { BuildSides(2, 2); }
};

class THollowProlateSpheroid : public TProlateSpheroidalRegion {
  VELTRA_CLASS(THollowProlateSpheroid, TProlateSpheroidalRegion)
  std::string TypeName() const override { return "HollowProlateSpheroid"; }
  int PlotPatchCount() const override { return 8; }
  void BuildPlotPatches() override { BuildSides(1, 1); }
};

}  // namespace veltra
