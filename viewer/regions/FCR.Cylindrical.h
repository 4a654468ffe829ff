#pragma once
// Regions in cylindrical coordinates and their scalar basis. A local point is (r, phi, z); vectors
// have components along (e_r, e_phi, e_z).
//
// The scalar bases (T, E) are harmonic functions of cylindrical coordinates: four non-periodic
// families (1, ln r, z, z ln r), m-only families r^(+-nu) times sin or cos nu phi (and times z),
// n-only families I0/K0(k r) times sin or cos k z and J0/Y0(kappa r) times sinh or cosh kappa z, and
// (n, m) families I_nu/K_nu(k r) and J_nu/Y_nu(kappa r) times both factors, with nu = g m,
// k = n pi / L and kappa = n / L. M (= N) is the number of harmonics; g is the data's XPeriods[1],
// L its XPeriods[2], both read as 1 when not usable.
//
// Evaluation calls the special-function library, which is not re-entrant: one thread at a time.

#include "FCR.h"

namespace veltra {

// The Bessel functions the cylindrical basis calls; tests count the calls through it.
struct TCylindricalBessel {
  double (*I0)(double), (*I1)(double), (*Inu)(double, double);
  double (*K0)(double), (*K1)(double), (*Knu)(double, double);
  double (*J0)(double), (*J1)(double), (*Jnu)(double, double);
  double (*Y0)(double), (*Y1)(double), (*Ynu)(double, double);
  double (*Inudx)(double, double, double), (*Jnudx)(double, double, double);
};

// The three groups of periodic families of one physics.
struct TCylindricalMasks {
  TFCRFunctionNumbers MOnly, NOnly, NM;
};

class TCylindricalRegion : public TFCR {
  VELTRA_CLASS(TCylindricalRegion, TFCR)

  static TCylindricalBessel Bessel;
  static TCylindricalMasks TEMasks();
  static TCylindricalMasks UMasks();

  // g and L of a function data as the basis uses them; M and N its harmonic numbers.
  static TFloat PhiPeriodOf(const TFCRFunctionData& data);
  static TFloat ZPeriodOf(const TFCRFunctionData& data);
  static int MOf(const TFCRFunctionData& data) { return data.XPeriodic()[1]; }
  static int NOf(const TFCRFunctionData& data) { return data.XPeriodic()[2]; }

  std::string TypeName() const override { return "Cylindrical"; }
  TStateSet AllowedSpaceStates() const override { return 127; }
  TStateSet AllowedTimeStates() const override { return 7; }
  void THarmonicsForCount(int requested, int& actual) override;
  void EHarmonicsForCount(int requested, int& actual) override;
  void UHarmonicsForCount(int requested, int& actual) override;
  void RefitTEHarmonics(TFCRFunctionData& data, int& last) override;
  void RefitUHarmonics(TFCRFunctionData& data, int& last) override;
  int PlotElementNodes() const override { return 4; }
  TClass SystemClass() const override;
  // The axis, where ln r, r^(-g m), K and Y are infinite.
  bool SingularPlace(const TVector& local) const override { return local[0] == 0; }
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

  virtual void HarmonicsForCount(const TCylindricalMasks& masks, int first, int requested,
                                 const TFCRFunctionData& data, int& M, int& N, int& last);
  virtual void TEHarmonicsForCount(int requested, const TFCRFunctionData& data, int& M, int& N, int& last);
  virtual void UHarmonicsForCount(int requested, const TFCRFunctionData& data, int& M, int& N, int& last);
  virtual void SetHarmonics(int M, int N, TFCRFunctionData& data);
  using TCounter = std::function<void(int requested, const TFCRFunctionData& data, int& M, int& N, int& last)>;
  virtual void RefitHarmonics(const TCounter& counter, const TCylindricalMasks& masks, TFCRFunctionData& data,
                              int& last);
  virtual TStringArray BuildFunctionList(const TCylindricalMasks& masks, int first, const std::string& designation,
                                         int count, const TFCRFunctionData& data, const TFamilyText& text);
  virtual int BuildFunctionIndex(const TCylindricalMasks& masks, int first, int count,
                                 const TFCRFunctionData& data, TFunctionIndex& index);

  // Periods of a physics: g below 1 and L not positive, which an older file may hold, are read as 1.
  // The setters refuse (naming the property) g below 1, L not above 0, and a period that would make a
  // basis value that is finite over the region's extent infinite or NaN (r^-g m and sinh(n z / L)
  // overflow, ChangeBasis); the region then keeps what it held. Without a periodic function yet, the
  // period is judged by the functions of the first harmonics it will make.
  TFloat PhiPeriod(TFCRPhysics physics) const;
  void SetPhiPeriod(TFCRPhysics physics, TFloat value);
  TFloat ZPeriod(TFCRPhysics physics) const;
  void SetZPeriod(TFCRPhysics physics, TFloat value);
  int ZPeriodic(TFCRPhysics physics) const;

  static int QualityDivisions(TRegionQuality quality);
  TFloat RMin() const { return fLMin[0]; }
  TFloat RMax() const { return fLMax[0]; }
  TFloat ZMin() const { return fLMin[2]; }
  TFloat ZMax() const { return fLMax[2]; }

 protected:
  // Lateral patch at a radius over one quarter and one half of the height.
  void BuildLateralPatch(TFloat radius, bool inward, int half, int quarter, TSurfaceElements* patch);
  // Cap patch over one quarter between two radii at the bottom (end 1) or the top (end 2).
  void BuildCapPatch(TFloat r1, TFloat r2, int end, bool reversed, int quarter, TSurfaceElements* patch);
  void ColourCylinder(TBasisSpaceState state, int lateral, int total, TRGB& colourA, TRGB& colourB,
                      TIntSet& setA, TIntSet& setB);
  std::string ExtentLines(bool rMin, bool rMax);

 private:
  // Component index (1: g, 2: L) of the physics' periods becomes value, judged by ChangeBasis.
  void ChangePeriod(TFCRPhysics physics, int index, TFloat value, const std::string& property);
  // The basis values over the extent that are not finite among the functions of the first harmonics
  // (m = n = 1) of the physics' selected periodic families, or of every periodic family it has when
  // none is selected; none while the basis holds a periodic function, which ChangeBasis judges.
  TNonFiniteBasisValues NonFiniteFirstHarmonics(TFCRPhysics physics);
};

class TGeneralCylinder : public TCylindricalRegion {
  VELTRA_CLASS(TGeneralCylinder, TCylindricalRegion)
  std::string TypeName() const override { return "Cylinder"; }
  std::string Information() override { return TCylindricalRegion::Information() + ExtentLines(true, true); }
  void CreateTEFunctionData(TFCRFunctionData*& data) override;
  void CreateUFunctionData() override;
  void GetStateColoring(TBasisSpaceState state, TRGB& colourA, TRGB& colourB, TIntSet& setA,
                        TIntSet& setB) override {
    ColourCylinder(state, 16, 24, colourA, colourB, setA, setB);
  }
  int PlotPatchCount() const override { return 24; }
  void BuildPlotPatches() override;
};

class TLongCylinder : public TGeneralCylinder {
  VELTRA_CLASS(TLongCylinder, TGeneralCylinder)
  std::string TypeName() const override { return "LongCylinder"; }
  void CreateTEFunctionData(TFCRFunctionData*& data) override;
  void CreateUFunctionData() override;
};

class TShortCylinder : public TGeneralCylinder {
  VELTRA_CLASS(TShortCylinder, TGeneralCylinder)
  std::string TypeName() const override { return "ShortCylinder"; }
  void CreateTEFunctionData(TFCRFunctionData*& data) override;
  void CreateUFunctionData() override;
};

class TSolidCylinder : public TCylindricalRegion {
  VELTRA_CLASS(TSolidCylinder, TCylindricalRegion)
  std::string TypeName() const override { return "SolidCylinder"; }
  std::string Information() override { return TCylindricalRegion::Information() + ExtentLines(false, true); }
  void CreateTEFunctionData(TFCRFunctionData*& data) override;
  void CreateUFunctionData() override;
  void GetStateColoring(TBasisSpaceState state, TRGB& colourA, TRGB& colourB, TIntSet& setA,
                        TIntSet& setB) override {
    ColourCylinder(state, 8, 16, colourA, colourB, setA, setB);
  }
  int PlotPatchCount() const override { return 16; }
  void BuildPlotPatches() override;
};

class TLongSolidCylinder : public TSolidCylinder {
  VELTRA_CLASS(TLongSolidCylinder, TSolidCylinder)
  std::string TypeName() const override { return "LongSolidCylinder"; }
  void CreateTEFunctionData(TFCRFunctionData*& data) override;
  void CreateUFunctionData() override;
};

class TShortSolidCylinder : public TSolidCylinder {
  VELTRA_CLASS(TShortSolidCylinder, TSolidCylinder)
  std::string TypeName() const override { return "ShortSolidCylinder"; }
  void CreateTEFunctionData(TFCRFunctionData*& data) override;
  void CreateUFunctionData() override;
};

class THollowCylinder : public TCylindricalRegion {
  VELTRA_CLASS(THollowCylinder, TCylindricalRegion)
  std::string TypeName() const override { return "HollowCylinder"; }
  std::string Information() override { return TCylindricalRegion::Information() + ExtentLines(true, false); }
  void CreateTEFunctionData(TFCRFunctionData*& data) override;
  void CreateUFunctionData() override;
  void GetStateColoring(TBasisSpaceState state, TRGB& colourA, TRGB& colourB, TIntSet& setA,
                        TIntSet& setB) override {
    ColourCylinder(state, 8, 16, colourA, colourB, setA, setB);
  }
  int PlotPatchCount() const override { return 16; }
  void BuildPlotPatches() override;
};

class TLongHollowCylinder : public THollowCylinder {
  VELTRA_CLASS(TLongHollowCylinder, THollowCylinder)
  std::string TypeName() const override { return "LongHollowCylinder"; }
  void CreateTEFunctionData(TFCRFunctionData*& data) override;
  void CreateUFunctionData() override;
};

class TShortHollowCylinder : public THollowCylinder {
  VELTRA_CLASS(TShortHollowCylinder, THollowCylinder)
  std::string TypeName() const override { return "ShortHollowCylinder"; }
  void CreateTEFunctionData(TFCRFunctionData*& data) override;
  void CreateUFunctionData() override;
};

}  // namespace veltra
