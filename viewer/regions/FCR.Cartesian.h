#pragma once
// Regions in Cartesian coordinates. The layer is a box between the smallest and largest local x,
// y and z of its target, drawn as its six faces (with a small margin) cut into four quadrilaterals
// each at the local origin, or just outside the box when it does not hold the origin. It carries no
// basis functions: its T, E and U bases stay empty.

#include "FCR.h"

namespace veltra {

class TCartesianRegion : public TFCR {
  VELTRA_CLASS(TCartesianRegion, TFCR)

  std::string TypeName() const override { return "Cartesian"; }
  // Every state but the axisymmetric one.
  TStateSet AllowedSpaceStates() const override { return 63; }
  TStateSet AllowedTimeStates() const override { return 1u << btsSteady; }
  // No harmonics: the last index is always -1.
  void THarmonicsForCount(int requested, int& actual) override;
  void EHarmonicsForCount(int requested, int& actual) override;
  void UHarmonicsForCount(int requested, int& actual) override;
  void RefitTEHarmonics(TFCRFunctionData& data, int& last) override;
  void RefitUHarmonics(TFCRFunctionData& data, int& last) override;
  int PlotElementNodes() const override { return 4; }
  TClass SystemClass() const override;
};

class TLayer : public TCartesianRegion {
  VELTRA_CLASS(TLayer, TCartesianRegion)

  std::string TypeName() const override { return "Layer"; }
  void CreateTEFunctionData(TFCRFunctionData*& data) override;
  void CreateUFunctionData() override;
  void GetStateColoring(TBasisSpaceState state, TRGB& colourA, TRGB& colourB, TIntSet& setA,
                        TIntSet& setB) override;
  int PlotPatchCount() const override { return 24; }
  void BuildPlotPatches() override;

  TFloat XMin() const { return fLMin[0]; }
  TFloat YMin() const { return fLMin[1]; }
  TFloat ZMin() const { return fLMin[2]; }
  TFloat XMax() const { return fLMax[0]; }
  TFloat YMax() const { return fLMax[1]; }
  TFloat ZMax() const { return fLMax[2]; }
};

}  // namespace veltra
