#pragma once
// Regions in spherical coordinates and their harmonic basis. A local point is (r, phi, theta):
// radius, azimuth, polar angle; vectors have components along (e_r, e_phi, e_theta).
//
// The scalar bases (T, E) are solid spherical harmonics r^n and r^(-n-1) times associated Legendre
// functions (without the Condon-Shortley phase) and sines or cosines of M phi, M = g m, for degrees
// n = 1..N and order indexes m = 1..n div g. N is the data's XPeriodic[2] (component 3), g the
// truncated XPeriods[1] (component 2), at least 1.
//
// The three spheres differ in the families they offer: the general sphere (a shell) all of them,
// the solid sphere those regular at the centre, the hollow sphere those that decay far away.
//
// Evaluation calls the special-function library, which is not re-entrant: one thread at a time.

#include <algorithm>

#include "Conversions.h"
#include "FCR.h"

namespace veltra {

// The Legendre functions the spherical basis calls; tests count the calls through it.
struct TSphericalLegendre {
  double (*LegPn)(std::int32_t n, double x);
  double (*dLegPn)(std::int32_t n, double x);
  double (*LegPnm)(std::int32_t n, std::int32_t m, double x);
  double (*dLegPnm)(std::int32_t n, std::int32_t m, double x);
  void (*LegPnmDSqrtX1)(std::int32_t n, std::int32_t m, double x, double s, double* p, double* pds);
};

class TSphericalRegion : public TFCR {
  VELTRA_CLASS(TSphericalRegion, TFCR)

  // The library's functions; a test may put counting stand-ins in their place.
  static TSphericalLegendre Legendre;

  static constexpr TFCRFunctionNumbers TEM0Mask() { return TFCRFunctionNumbers::FromBits(0x60); }   // 5, 6
  static constexpr TFCRFunctionNumbers TEM1Mask() { return TFCRFunctionNumbers::FromBits(0x1E); }   // 1..4
  static constexpr TFCRFunctionNumbers UM0Mask() { return TFCRFunctionNumbers::FromBits(0x1E); }    // 1..4
  static constexpr TFCRFunctionNumbers UM1Mask() { return TFCRFunctionNumbers::FromBits(0x1FFE0); } // 5..16
  static constexpr int TEStartDegree = 1;
  static constexpr int UStartDegree = 2;

  // The highest degree N and the azimuthal period g of a function data.
  static int Degree(const TFCRFunctionData& data) { return data.XPeriodic()[2]; }
  static int PhiPeriod(const TFCRFunctionData& data);
  // PhiPeriod within 1..MaxFCRHarmonic; 1 without data.
  static int PublishedPhiPeriod(const TFCRFunctionData* data) {
    return data ? std::min(PhiPeriod(*data), int(MaxFCRHarmonic)) : 1;
  }

  std::string TypeName() const override { return "Spherical"; }
  TStateSet AllowedSpaceStates() const override { return 71; }
  TStateSet AllowedTimeStates() const override { return 7; }
  void THarmonicsForCount(int requested, int& actual) override;
  void EHarmonicsForCount(int requested, int& actual) override;
  void UHarmonicsForCount(int requested, int& actual) override;
  void RefitTEHarmonics(TFCRFunctionData& data, int& last) override;
  void RefitUHarmonics(TFCRFunctionData& data, int& last) override;
  int PlotElementNodes() const override { return 3; }
  TClass SystemClass() const override;
  // The centre, where r^(-n-1) is infinite.
  bool SingularPlace(const TVector& local) const override { return local[0] == 0; }
  // The equator, where P_n^n(cos theta) = (2n - 1)!! sin^n theta, the largest associated Legendre
  // function of a degree, peaks.
  TBasisPeaks BasisPeaks() const override { return {{{}, {}, {HalfPi}}}; }
  int ScalarBasisValues(const TFCRFunctionData& data, int findex, const TVector& local, TArray& values) override;
  int ScalarBasisGradients(const TFCRFunctionData& data, int findex, const TVector& local,
                           TVectorArray& values) override;
  std::string TEFamilyText(bool periodic, int number) override;
  TFCRFunctionClass TEFamilyClass(bool periodic, int number) override;
  TStateSet SpaceStatesOfClass(const TFCRFunctionClass& c) override;
  TStringArray TEFunctionList(const std::string& designation, int count, const TFCRFunctionData& data,
                              const TFamilyText& text) override;
  // The elasticity basis (its own source): fields of an isotropic solid in equilibrium.
  int DisplacementBasisValues(const TFCRFunctionData& data, int findex, const TVector& local,
                              TVectorArray& values) override;
  int StrainBasisValues(const TFCRFunctionData& data, int findex, const TVector& local,
                        TTenzorArray& values) override;
  std::string UFamilyText(bool periodic, int number) override;
  TFCRFunctionClass UFamilyClass(bool periodic, int number) override;
  TStringArray UFunctionList(const std::string& designation, int count, const TFCRFunctionData& data,
                             const TFamilyText& text) override;
  int TEFunctionIndex(int count, const TFCRFunctionData& data, TFunctionIndex& index) override;
  int UFunctionIndex(int count, const TFCRFunctionData& data, TFunctionIndex& index) override;

  // --- harmonic bookkeeping ---
  virtual void HarmonicsForCount(TFCRFunctionNumbers m0, TFCRFunctionNumbers m1, int start, int requested,
                                 const TFCRFunctionData& data, int& degree, int& last);
  virtual void TEHarmonicsForCount(int requested, const TFCRFunctionData& data, int& degree, int& last);
  virtual void UHarmonicsForCount(int requested, const TFCRFunctionData& data, int& degree, int& last);
  virtual void THarmonics(int requested, int& degree, int& last);
  virtual void EHarmonics(int requested, int& degree, int& last);
  virtual void UHarmonics(int requested, int& degree, int& last);
  virtual void SetHarmonics(int degree, TFCRFunctionData& data);
  using TCounter = std::function<void(int requested, const TFCRFunctionData& data, int& degree, int& last)>;
  virtual void RefitHarmonics(const TCounter& counter, TFCRFunctionNumbers m0, TFCRFunctionNumbers m1,
                              TFCRFunctionData& data, int& last);
  virtual TStringArray BuildFunctionList(TFCRFunctionNumbers m0, TFCRFunctionNumbers m1, int start, int count,
                                         const std::string& designation, const TFCRFunctionData& data,
                                         const TFamilyText& text);
  virtual int BuildFunctionIndex(TFCRFunctionNumbers m0, TFCRFunctionNumbers m1, int start, int count,
                                 const TFCRFunctionData& data, TFunctionIndex& index);

  // The azimuthal period of a physics; a new value refits that basis at the current degree. A
  // period below 1 or above MaxFCRHarmonic is refused (ERangeError). A larger one a file holds gives
  // no order m >= 1 below the limit, as MaxFCRHarmonic does: it is published as that.
  int TPhiPeriod() const { return PublishedPhiPeriod(fTFuncData); }
  int EPhiPeriod() const { return PublishedPhiPeriod(fEFuncData); }
  int UPhiPeriod() const { return PublishedPhiPeriod(fUFuncData); }
  void SetPhiPeriod(TFCRPhysics physics, int value);
  int TThetaPeriodic() const { return fTFuncData ? Degree(*fTFuncData) : 0; }
  int EThetaPeriodic() const { return fEFuncData ? Degree(*fEFuncData) : 0; }
  int UThetaPeriodic() const { return fUFuncData ? Degree(*fUFuncData) : 0; }

  // One eighth of a sphere: surface 1 inner, 2 outer; half 1 upper; quarter 1..4.
  void BuildSphericalPatch(int surface, int half, int quarter, TSurfaceElements* patch);
  static int QualityDivisions(TRegionQuality quality);

  TFloat RMin() const { return fLMin[0]; }
  TFloat RMax() const { return fLMax[0]; }

 protected:
  void ColourSphere(TBasisSpaceState state, int patches, TRGB& colourA, TRGB& colourB, TIntSet& setA,
                    TIntSet& setB);
};

class TGeneralSphere : public TSphericalRegion {
  VELTRA_CLASS(TGeneralSphere, TSphericalRegion)
  std::string TypeName() const override { return "Sphere"; }
  std::string Information() override;
  void CreateTEFunctionData(TFCRFunctionData*& data) override;
  void CreateUFunctionData() override;
  void GetStateColoring(TBasisSpaceState state, TRGB& colourA, TRGB& colourB, TIntSet& setA,
                        TIntSet& setB) override;
  int PlotPatchCount() const override { return 16; }
  void BuildPlotPatches() override;
};

class TSolidSphere : public TSphericalRegion {
  VELTRA_CLASS(TSolidSphere, TSphericalRegion)
  std::string TypeName() const override { return "SolidSphere"; }
  std::string Information() override;
  void CreateTEFunctionData(TFCRFunctionData*& data) override;
  void CreateUFunctionData() override;
  void GetStateColoring(TBasisSpaceState state, TRGB& colourA, TRGB& colourB, TIntSet& setA,
                        TIntSet& setB) override;
  int PlotPatchCount() const override { return 8; }
  void BuildPlotPatches() override;
};

class THollowSphere : public TSphericalRegion {
  VELTRA_CLASS(THollowSphere, TSphericalRegion)
  std::string TypeName() const override { return "HollowSphere"; }
  std::string Information() override;
  void CreateTEFunctionData(TFCRFunctionData*& data) override;
  void CreateUFunctionData() override;
  void GetStateColoring(TBasisSpaceState state, TRGB& colourA, TRGB& colourB, TIntSet& setA,
                        TIntSet& setB) override;
  int PlotPatchCount() const override { return 8; }
  void BuildPlotPatches() override;
};

}  // namespace veltra
