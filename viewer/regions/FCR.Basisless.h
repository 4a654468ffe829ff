#pragma once
// The part that every canonical region without basis families shares (the tori and the spheroids):
// no function whatever is asked, empty family sets, the 3D, symmetric, antisymmetric and
// axisymmetric states, the steady state alone, and every patch in one colour, since there is no
// basis whose parity a colouring could show.

#include "FCR.h"

namespace veltra {

template <class Base>
class TBasislessRegion : public Base {
 public:
  TStateSet AllowedSpaceStates() const override {
    return (1u << bss3D) | (1u << bssSymmetric) | (1u << bssAntisymmetric) | (1u << bssAxisymmetric);
  }
  TStateSet AllowedTimeStates() const override { return 1u << btsSteady; }
  void THarmonicsForCount(int, int& actual) override { actual = -1; }
  void EHarmonicsForCount(int, int& actual) override { actual = -1; }
  void UHarmonicsForCount(int, int& actual) override { actual = -1; }
  // A count that stored data may still hold is dropped too.
  void RefitTEHarmonics(TFCRFunctionData&, int& last) override { last = -1; }
  void RefitUHarmonics(TFCRFunctionData&, int& last) override { last = -1; }
  int TEFunctionIndex(int, const TFCRFunctionData&, TFunctionIndex&) override { return 0; }
  int UFunctionIndex(int, const TFCRFunctionData&, TFunctionIndex&) override { return 0; }
  void CreateTEFunctionData(TFCRFunctionData*& data) override { Base::SetFixedData(data, 0, 0); }
  void CreateUFunctionData() override { Base::SetFixedData(this->fUFuncData, 0, 0); }
  void GetStateColoring(TBasisSpaceState, TRGB& colourA, TRGB& colourB, TIntSet& setA, TIntSet& setB) override {
    colourA = colourB = TRGB{1.0f, 0.4f, 0.4f};
    setA.Clear();
    if (this->PlotPatchCount() > 0) setA.Include(0, this->PlotPatchCount() - 1);
    setB.Clear();
  }
};

}  // namespace veltra
