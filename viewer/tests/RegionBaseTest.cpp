/*
 * Exercises TFictitiousRegion through a small concrete region whose basis functions are simple
 * enough to check by hand. Function values pass from its overrides through scales and coefficients
 * into sums, matrices and surface forces, and vectors are turned from local to global components
 * on the way. The other tests cover the region's state: counts that resize their arrays, the
 * stored form and reading it back, the link to a target solid by ID and name, and the static
 * identifier counter. Tests that expect definite identifiers set the counter concerned first.
 */
#include <gtest/gtest.h>


#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "BaseWrappers.h"
#include "CoordinateSystems.Registry.h"
#include "CoordinateSystems.h"
#include "FCR.h"
#include "Geometry.Solids.h"
#include "IO.Memory.h"
#include "IO.Untyped.h"
#include "Physics.Materials.h"
#include "RegionTestSupport.h"
#include "VectorMath.h"

namespace veltra {
namespace {

// A region whose T and E bases are {1, x, y} and whose U basis is {(x, 0, 0)} with a constant
// stress, all in a Cartesian local system.
class TTestRegion : public TFictitiousRegion {
  VELTRA_CLASS(TTestRegion, TFictitiousRegion)

  using TFictitiousRegion::Create;
  // The counts are highest indexes, so 2, 2 and 0 mean three T functions, three E functions and
  // one U function. A bare instance does not come through here and so has no local system.
  void Create() override {
    TFictitiousRegion::Create();
    SetLocalSystemOwned(NewObject<TCartesianSystem>());
    ResetBasis();
    SetTN(2);
    SetEN(2);
    SetUN(0);
  }
  // Counts instead of drawing, so that tests can tell whether a change of target led to a rebuild.
  void Rebuild() override { ++rebuilds; }
  void Plot() override {}
  void PlotFocused() override { ++focusedPlots; }
  void Show() override {}
  void Hide() override {}
  TBoundingBox CalculateBoundingBox() const override { return {}; }

  // Writes at most three values and returns how many. The count asked for can be larger, since
  // SetTN(4) announces five functions: with count 5 and findex 1 it fills f[1] to f[3] and returns
  // 3. The array must already have room.
  static int Scalars(int count, int findex, const TVector& p, TArray& f) {
    const TFloat v[3] = {1, p[0], p[1]};
    int n = 0;
    for (; n < count && n < 3; ++n) f[findex + n] = v[n];
    return n;
  }
  // The gradients of 1, x and y are constant, so no point is needed. The sign also serves as a
  // factor: 1 for the gradient, -1 for heat flow and electric field, -2 for the displacement
  // field.
  static int Gradients(int count, TFloat sign, int findex, TVectorArray& f) {
    const TVector g[3] = {{0, 0, 0}, {sign, 0, 0}, {0, sign, 0}};
    int n = 0;
    for (; n < count && n < 3; ++n) f[findex + n] = g[n];
    return n;
  }
  int TemperatureFunctions(int findex, const TVector& p, TArray& f) override {
    return Scalars(TFInSolution(), findex, p, f);
  }
  int GradientFunctions(int findex, const TVector&, TVectorArray& f) override {
    return Gradients(TFInSolution(), 1, findex, f);
  }
  int HeatFlowFunctions(int findex, const TVector&, TVectorArray& f) override {
    return Gradients(TFInSolution(), -1, findex, f);
  }
  int ElectricPotentialFunctions(int findex, const TVector& p, TArray& f) override {
    return Scalars(EFInSolution(), findex, p, f);
  }
  int ElectricFieldFunctions(int findex, const TVector&, TVectorArray& f) override {
    return Gradients(EFInSolution(), -1, findex, f);
  }
  int ElectricDisplacementFunctions(int findex, const TVector&, TVectorArray& f) override {
    return Gradients(EFInSolution(), -2, findex, f);
  }
  // Gives no functions, so the charge of 1.5 expected in the electric test below can only come
  // from the field and the material.
  int ElectricChargeFunctions(int, const TVector&, const TVector&, TArray&) override { return 0; }
  int DisplacementFunctions(int findex, const TVector& p, TVectorArray& f) override {
    // With UN at -1 the caller has no U functions to make room for, so nothing may be written. The
    // strain and stress functions keep the same rule.
    if (UFInSolution() < 1) return 0;
    f[findex] = {p[0], 0, 0};
    return 1;
  }
  int StrainFunctions(int findex, const TVector&, TTenzorArray& f) override {
    if (UFInSolution() < 1) return 0;
    f[findex] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    return 1;
  }
  int StressFunctions(int findex, const TVector&, TTenzorArray& f) override {
    if (UFInSolution() < 1) return 0;
    // Nine different entries make a transposed product visible: the normal (1, 0, 1) gives (8, 10,
    // 12) from the rows but would give (4, 10, 16) from the columns.
    f[findex] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    return 1;
  }
  TStringArray TFunctions() override { return {"1", "x", "y"}; }
  TStringArray EFunctions() override { return {"1", "x", "y"}; }
  TStringArray UFunctions() override { return {"(x,0,0)"}; }
  bool OptimizeTBasis(TFloat, TFloat, const TArray&, std::string& r) override {
    r = "T";
    return true;
  }
  bool OptimizeEBasis(TFloat, TFloat, const TArray&, std::string&) override { return true; }
  bool OptimizeUBasis(TFloat, TFloat, const TArray&, std::string&) override { return true; }
  // The tens tell which physics answered and the units carry the index that was passed on, so a
  // test reads both from one number.
  int RestoreTBasis(int index) override { return 10 + index; }
  int RestoreEBasis(int index) override { return 20 + index; }
  int RestoreUBasis(int index) override { return 30 + index; }

  // Test access to the arrays as a file would leave them.
  void SetRaw(int n, TArray scales, TArray coeffs) {
    // Sets the fields directly, because SetTN would resize both arrays to n + 1 and remove the
    // very mismatch a test wants.
    fTN = n;
    fTScales = std::move(scales);
    fTCoeffs = std::move(coeffs);
  }

  int rebuilds = 0;
  int focusedPlots = 0;
};

VELTRA_BEGIN_CLASS(TTestRegion)
VELTRA_END_CLASS

class RegionBase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterCoordinateSystems(); }
  // Each test gets a region of its own, so counters and coefficients start afresh.
  void SetUp() override { region.reset(NewObject<TTestRegion>()); }
  std::unique_ptr<TTestRegion> region;
};

TEST_F(RegionBase, CountWriterResizesBothArrays) {
  // Anything below -1 is raised to -1, the count with no functions, and both arrays become empty.
  region->SetTN(-5);
  EXPECT_EQ(region->TN(), -1);
  EXPECT_TRUE(region->TCoefficients().empty());
  EXPECT_TRUE(region->TScales().empty());
  EXPECT_EQ(region->TFInSolution(), 0);

  region->SetTN(2);
  int assigned = 0;
  ASSERT_TRUE(region->AssignTCoefficients({5, 6, 7}, 0, assigned));
  ASSERT_TRUE(region->AssignTScales({2, 3, 4}));
  // Going from three entries to five keeps the old ones and adds coefficient 0 and scale 1, so
  // existing sums do not change. Shrinking cuts from the end.
  region->SetTN(4);
  EXPECT_EQ(region->TCoefficients(), (TArray{5, 6, 7, 0, 0}));
  EXPECT_EQ(region->TScales(), (TArray{2, 3, 4, 1, 1}));
  region->SetTN(0);
  EXPECT_EQ(region->TCoefficients(), (TArray{5}));
  EXPECT_EQ(region->TScales(), (TArray{2}));

  // Reset passes through -1, so the writer sees a change even at N = 0.
  region->ResetTBasis();
  EXPECT_EQ(region->TN(), 0);
  EXPECT_EQ(region->TCoefficients(), (TArray{0}));
  EXPECT_EQ(region->TScales(), (TArray{1}));
}

TEST_F(RegionBase, AssigningCoefficientsAndScales) {
  const TArray ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Three coefficients are taken starting at findex, so 7 is the last start that fits in ten
  // values and 8 is refused. A refused call leaves the coefficients of the row before, which makes
  // the order of the rows matter.
  struct Case {
    int findex;
    bool ok;
    TArray coeffs;
  } cases[] = {{7, true, {7, 8, 9}}, {8, false, {7, 8, 9}}, {-1, false, {7, 8, 9}}, {0, true, {0, 1, 2}}};
  for (const auto& c : cases) {
    int assigned = -1;
    EXPECT_EQ(region->AssignTCoefficients(ten, c.findex, assigned), c.ok) << c.findex;
    EXPECT_EQ(assigned, c.ok ? 3 : 0);
    EXPECT_EQ(region->TCoefficients(), c.coeffs) << c.findex;
  }
  // A shorter list of scales replaces only the first entries and the third stays 1. One longer
  // than the three functions is refused as a whole.
  EXPECT_TRUE(region->AssignTScales({5, 6}));
  EXPECT_EQ(region->TScales(), (TArray{5, 6, 1}));
  EXPECT_FALSE(region->AssignTScales({1, 2, 3, 4}));
  EXPECT_EQ(region->TScales(), (TArray{5, 6, 1}));
  // The property writer ignores an array too short for the solution.
  region->SetTCoefficients({1, 2});
  EXPECT_EQ(region->TCoefficients(), (TArray{0, 1, 2}));
}

// A quantity is matched to its physics in two ways. Calls that move whole arrays take pqValue as
// temperature; those for a single entry, the function names, restoring and optimising find no
// group for it.
TEST_F(RegionBase, QuantityRules) {
  int assigned = -1;
  // Rule B: pqValue is temperature.
  EXPECT_TRUE(region->AssignSolution(pqValue, {4, 5, 6}, 0, assigned));
  EXPECT_EQ(region->TCoefficients(), (TArray{4, 5, 6}));
  EXPECT_EQ(region->GetSolution(pqValue), (TArray{4, 5, 6}));
  EXPECT_TRUE(region->AssignScales(pqValue, {2}));
  EXPECT_EQ(region->GetScales(pqHeatFlow), (TArray{2, 1, 1}));
  // Rule A: pqValue has no group.
  TFloat value = 42;
  EXPECT_FALSE(region->GetScale(pqValue, 0, value));
  EXPECT_EQ(value, 42);
  EXPECT_FALSE(region->SetCoefficient(pqValue, 0, 1));
  EXPECT_TRUE(region->GetScale(pqGradient, 0, value));
  EXPECT_EQ(value, 2);
  // Index 3 is past the three coefficients, 0 to 2: the call returns false and sets the value to
  // NaN. GetScale above instead left the value at 42 when the quantity had no group.
  EXPECT_FALSE(region->GetCoefficient(pqTemperature, 3, value));
  EXPECT_TRUE(std::isnan(value));
  EXPECT_TRUE(region->SetCoefficient(pqElectricField, 1, 9));
  EXPECT_EQ(region->ECoefficients(), (TArray{0, 9, 0}));

  EXPECT_FALSE(region->AssignSolution(pqRotation, {1, 2, 3}, 0, assigned));
  EXPECT_EQ(assigned, 0);
  EXPECT_TRUE(region->GetSolution(pqEnergy).empty());
  EXPECT_TRUE(region->BasisFunctions(pqValue).empty());
  EXPECT_EQ(region->BasisFunctions(pqHeatFlow), (TStringArray{"1", "x", "y"}));
  // Restoring passes the index within the group.
  EXPECT_EQ(region->RestoreBasis(pqHeatFlow), 12);
  EXPECT_EQ(region->RestoreBasis(pqElectricChargeSurfaceDensity), 24);
  EXPECT_EQ(region->RestoreBasis(pqForce), 33);
  EXPECT_EQ(region->RestoreBasis(pqValue), 0);
  std::string report = "old";
  // A quantity without a group also clears the report, so the old text cannot be taken for a
  // result.
  EXPECT_FALSE(region->OptimizeBasis(pqValue, 1, 0.1, {}, report));
  EXPECT_TRUE(report.empty());
}

TEST_F(RegionBase, SumsWithoutCoefficientsAreZero) {
  // A count of -1 leaves the arrays empty and the overrides return 0, so the sums have no terms
  // and must still give proper zeros.
  region->SetTN(-1);
  region->SetUN(-1);
  EXPECT_EQ(region->Temperature({1, 2, 3}), 0);
  EXPECT_EQ(region->Gradient({1, 2, 3}), ZeroVector);
  EXPECT_EQ(region->Stress({1, 2, 3}), ZeroTenzor);
  EXPECT_EQ(region->Displacement({1, 2, 3}), ZeroVector);
}

class RotatedRegion : public RegionBase {
 protected:
  void SetUp() override {
    RegionBase::SetUp();
    // Set before the rotation so that 30, 40 and 50 are meant as degrees.
    region->LocalSystem()->SetUnits(auDegree);
    region->AssignTranslation({1, 2, 3});
    region->AssignRotation({30, 40, 50});
    int assigned = 0;
    // Together with the scales below, the products are 0.5 * 2 = 1, 2 * 3 = 6 and -3 * 4 = -12, so
    // the temperature is 1 + 6x - 12y in local coordinates.
    region->AssignTCoefficients({0.5, 2, -3}, 0, assigned);
    region->AssignTScales({2, 3, 4});
  }
  const TVectorArray points{{0.3, -1, 2}, {4, 5, -6}};
};

TEST_F(RotatedRegion, SumsAreCoefficientTimesScaleTimesBasis) {
  const TBaseSystem& lcs = *region->LocalSystem();
  for (const TVector& p : points) {
    const TVector l = lcs.GlobalToLocal(p);
    EXPECT_NEAR(region->Temperature(p), 0.5 * 2 + 2 * 3 * l[0] - 3 * 4 * l[1], 1e-12);
    // The local gradient (6, -12, 0) keeps its length in global components.
    const TVector g = region->Gradient(p);
    EXPECT_NEAR(VectorNorm(g), std::hypot(6.0, 12.0), 1e-12);
    // The length alone would accept a vector turned the wrong way. Taking it back to local
    // components checks its direction too.
    const TVector back = lcs.GlobalToLocalVector(l, g);
    EXPECT_NEAR(back[0], 6, 1e-12);
    EXPECT_NEAR(back[1], -12, 1e-12);
    EXPECT_NEAR(back[2], 0, 1e-12);
    EXPECT_EQ(region->HeatFlow(p), ScaledVector(g, -1));
  }
}

TEST_F(RotatedRegion, MatricesFillTheirBlockAndScaleOnlyWhenAsked) {
  const TBaseSystem& lcs = *region->LocalSystem();
  for (bool scaled : {false, true}) {
    // The -7 marks cells the call must not touch. With row offset 1 and column offset 2, two
    // points and three functions fill rows 1 and 2, columns 2 to 4, and the call returns 2 * 3 =
    // 6.
    TMatrix m(3, TArray(5, -7.0));
    EXPECT_EQ(region->TemperatureMatrix(1, 2, points, m, scaled), 6);
    EXPECT_EQ(m[0], TArray(5, -7.0));
    for (int i = 0; i < 2; ++i) {
      const TVector l = lcs.GlobalToLocal(points[i]);
      const TArray f{1, l[0], l[1]};
      const TArray s = scaled ? TArray{2, 3, 4} : TArray{1, 1, 1};
      EXPECT_EQ(m[1 + i][0], -7.0);
      EXPECT_EQ(m[1 + i][1], -7.0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[1 + i][2 + k], f[k] * s[k], 1e-12) << scaled << i << k;
    }
  }
  TVectorMatrix g(2, TVectorArray(3, ZeroVector));
  EXPECT_EQ(region->GradientMatrix(0, 0, points, g, true), 6);
  const TVector l = lcs.GlobalToLocal(points[0]);
  // Function 1 is x, with local gradient (1, 0, 0). Its scale 3 gives (3, 0, 0), which is then
  // turned into global components.
  const TVector expected = lcs.LocalToGlobalVector(l, {3, 0, 0});
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(g[0][1][c], expected[c], 1e-12);

  TMatrix lengths;
  // The matrix starts empty and is sized by the call, one row per point and one column per
  // function. An entry is the length of the vector function, here |x| in local coordinates. For
  // stress the call returns false and empties the matrix.
  EXPECT_TRUE(region->GetScaleMatrix(pqDisplacement, points, lengths));
  ASSERT_EQ(lengths.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(lengths[i].size(), 1u);
    EXPECT_NEAR(lengths[i][0], std::abs(lcs.GlobalToLocal(points[i])[0]), 1e-12);
  }
  EXPECT_FALSE(region->GetScaleMatrix(pqStress, points, lengths));
  EXPECT_TRUE(lengths.empty());
}

TEST_F(RegionBase, ElectricSurfaceValuesNeedAnIsotropicSolid) {
  int assigned = 0;
  region->AssignECoefficients({0, 1, 0}, 0, assigned);  // potential x, field (-1, 0, 0)
  const TVector n{0.6, 0.8, 0};
  // Both values need a permittivity. Without a material the calls throw, and the gas below is
  // accepted as a material but does not help them.
  EXPECT_THROW(region->ElectricCharge({1, 1, 1}, n), EFCRMaterialError);
  EXPECT_THROW(region->ElectricForce({1, 1, 1}, n), EFCRMaterialError);
  std::unique_ptr<TBaseMaterial> gas(NewObject<TIdealGas>());
  EXPECT_TRUE(region->AssignMaterial(gas.get()));
  EXPECT_THROW(region->ElectricCharge({1, 1, 1}, n), EFCRMaterialError);

  std::unique_ptr<TIsotropicSolid> solid(NewObject<TIsotropicSolid>());
  solid->SetPermittivity(2.5);
  region->AssignMaterial(solid.get());
  // Charge is minus the permittivity times the field along the normal: -2.5 * (-0.6) = 1.5. The
  // force is charge times field, (-1.5, 0, 0), hence the -charge below.
  const TFloat charge = -2.5 * (-1 * 0.6);
  EXPECT_NEAR(region->ElectricCharge({1, 1, 1}, n), charge, 1e-12);
  const TVector force = region->ElectricForce({1, 1, 1}, n);
  EXPECT_NEAR(force[0], -charge, 1e-12);
  EXPECT_NEAR(force[1], 0, 1e-12);
  // The solid belongs to this test and is destroyed before the fixture's region, so the region
  // lets go of it first.
  region->RemoveMaterial();
  EXPECT_FALSE(region->AssignMaterial(nullptr));
}

TEST_F(RegionBase, ForceIsTheNormalTimesEachStress) {
  TVectorArray f(3, {9, 9, 9});
  // Writes at index 1 and leaves f[0] alone. The normal (1, 0, 1) adds the first and third rows of
  // the stress.
  EXPECT_EQ(region->ForceFunctions(1, {0, 0, 0}, {1, 0, 1}, f), 1);
  EXPECT_EQ(f[0], (TVector{9, 9, 9}));
  EXPECT_EQ(f[1], (TVector{1 + 7, 2 + 8, 3 + 9}));
  int assigned = 0;
  region->AssignUCoefficients({2}, 0, assigned);
  // The normal (0, 1, 0) picks the second row, (4, 5, 6), and the coefficient 2 with scale 1
  // doubles it.
  EXPECT_EQ(region->Force({5, 5, 5}, {0, 1, 0}), (TVector{8, 10, 12}));
}

TEST_F(RegionBase, CountsThatDisagreeWithTheArraysStayInsideThem) {
  // As a damaged file may leave them: five functions announced, two coefficients, one scale.
  region->SetEN(-1);
  region->SetUN(-1);
  // Only function 0 has both a scale and a coefficient, so it alone enters the sums: 3 * 2 * 1 =
  // 6. The zero gradient confirms it, since the coefficient 5 belonging to x must not be used.
  region->SetRaw(4, {2}, {3, 5});
  EXPECT_EQ(region->Temperature({0, 0, 0}), 3 * 2 * 1);
  EXPECT_EQ(region->Gradient({1, 0, 0}), ZeroVector);
  TMatrix m(1, TArray(2, 0.0));
  // The row has two cells, yet 3 is returned, the number of functions the override supplied.
  // Writing has to stop at the end of the row.
  EXPECT_EQ(region->TemperatureMatrix(0, 0, {{1, 2, 0}}, m, true), 3);
  EXPECT_EQ(m[0][0], 2);
  TFloat v = 0;
  EXPECT_FALSE(region->GetScale(pqTemperature, 1, v));
  // A heading, the table's title, its column names and one row for each of the five announced
  // functions, including those without stored values.
  EXPECT_EQ(region->Details().size(), 1u + 1 + 1 + 5);
  // The stored arrays are left as read.
  EXPECT_EQ(region->TScales(), (TArray{2}));
  EXPECT_EQ(region->TCoefficients(), (TArray{3, 5}));
}

TEST_F(RegionBase, DetailsTable) {
  // Turning E and U off leaves one table: three opening lines and three rows.
  region->SetEN(-1);
  region->SetUN(-1);
  int assigned = 0;
  region->AssignTCoefficients({1, -2, 3}, 0, assigned);
  const TStringArray lines = region->Details();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Region details :");
  EXPECT_EQ(lines[1], "\rTemperature data :");
  EXPECT_EQ(lines[2].substr(0, 4), " #  ");
  EXPECT_NE(lines[2].find("Scales"), std::string::npos);
  EXPECT_NE(lines[2].find("  |  Coefficients  |  Basis Functions"), std::string::npos);
  // Every row has the fourth column at the same place.
  const auto column = lines[2].find("Basis Functions");
  // The last separator in a row stands just before the fourth column, and adding its five
  // characters gives the place where that column starts.
  for (int i = 3; i < 6; ++i) EXPECT_EQ(lines[i].rfind("  |  ") + 5, column) << lines[i];
  EXPECT_EQ(lines[4].substr(column, 2), "x ");
  EXPECT_EQ(lines[3].substr(0, 2), " 0");
}

TEST_F(RegionBase, StoredKeysInOrder) {
  // Open(1) starts writing and Open(2) starts reading the same data again, a pattern the later
  // tests follow too.
  TMemoryDataIO io;
  io.Open(1);
  region->LoadByNames(io);
  io.FinishObjectData();
  io.Open(2);
  // The comparison covers the order as well as the names, so moving a key fails here even if
  // reading would still find it.
  EXPECT_EQ(test::StoredKeys(io, {"System"}),
            (std::vector<std::string>{"Name", "ID", "System", "TargetID", "TargetName", "TargetGeometry",
                                      "TargetIdentity", "Focused", "Color", "Alpha", "Quality", "Vectored", "Lined",
                                      "Filled", "Pointed", "ShowLocalSystem", "Selected", "TN", "TScales", "TCoeffs", "EN",
                                      "EScales", "ECoeffs", "UN", "UScales", "UCoeffs"}));
}

TEST_F(RegionBase, RoundTripMakesABareRegionFromTheStoredKeys) {
  region->SetName("Probe");
  region->SetQuality(rqFine);
  region->SetFilled(true);
  region->SetAlpha(0.25f);
  region->AssignTranslation({1, 2, 3});
  int assigned = 0;
  region->AssignTCoefficients({1, 2, 3}, 0, assigned);
  region->SetUN(3);
  TMemoryDataIO io;
  io.Open(1);
  ASSERT_TRUE(TUntypedDataIO::TryWriteObjectByClass(io, region.get()));
  io.Open(2);
  // Taken before the read to show that creating an object from stored data uses up no identifier.
  const int nextID = TFictitiousRegion::CurrentID();
  TObject* read = nullptr;
  ASSERT_TRUE(TUntypedDataIO::TryReadObjectByClass(
      io, [](const std::string& n) { return n == "TTestRegion" ? TTestRegion::StaticClass() : nullptr; }, read))
      << io.Errors();
  std::unique_ptr<TTestRegion> back(static_cast<TTestRegion*>(read));
  EXPECT_EQ(TFictitiousRegion::CurrentID(), nextID);
  EXPECT_EQ(back->Name(), "Probe");
  EXPECT_EQ(back->ID(), region->ID());
  EXPECT_EQ(back->Quality(), rqFine);
  EXPECT_TRUE(back->Filled());
  EXPECT_EQ(back->Alpha(), 0.25f);
  EXPECT_EQ(back->Color(), (TRGB{1.0f, 0.4f, 0.4f}));
  EXPECT_EQ(back->TCoefficients(), (TArray{1, 2, 3}));
  EXPECT_EQ(back->UN(), 3);
  EXPECT_EQ(back->UScales(), (TArray{1, 1, 1, 1}));
  // A bare instance has no local system, so this one was made from the stored data, and the
  // translation came with it.
  ASSERT_NE(back->LocalSystem(), nullptr);
  EXPECT_EQ(back->Translation(), (TVector{1, 2, 3}));
  EXPECT_EQ(back->rebuilds, 0);
  // A region that never had a target stores 0 and no name.
  EXPECT_EQ(back->StoredTargetID(), 0);
  EXPECT_FALSE(back->NeedRestoreTarget());
}

// The whole stored number counts: one whose low byte names a quality names none.
TEST_F(RegionBase, AQualityOutsideItsListIsRefused) {
  // 0x102 is 258, with a low byte of 2, so cutting the number to one byte before checking it would
  // let it through.
  const std::int32_t refused[] = {0x102, 4, -1, std::numeric_limits<std::int32_t>::min()};
  TMemoryDataIO io;
  io.Open(1);
  io.WriteData(std::int32_t(rqMiddle));
  for (std::int32_t stored : refused) io.WriteData(stored);
  io.Open(2);
  EXPECT_TRUE(region->ReadByName("Quality", io));
  // This first, valid read sets a known value, which each refused number must then leave as it is.
  EXPECT_EQ(region->Quality(), rqMiddle);
  for (std::int32_t stored : refused) {
    SCOPED_TRACE(stored);
    EXPECT_FALSE(region->ReadByName("Quality", io));
    EXPECT_EQ(region->Quality(), rqMiddle);
  }
}

// A change given back through the region's stored form (the inspector does so when another object
// edited with it refused the value) leaves it on the solid it stood on; a record naming another
// solid than the one it holds lets go of it, to be found again by the record's link.
TEST_F(RegionBase, ItsStoredFormReadBackKeepsTheSolidItNamesAndLetsGoOfAnother) {
  // Fixes the next geometry identifier so that the solid gets 41, the ID expected in the stored
  // link below.
  TGeomObject::SetCurrentID(41);
  std::unique_ptr<TSolidBody> solid(NewObject<TSolidBody>());
  solid->SetName("Block");
  std::unique_ptr<TSolidBody> other(NewObject<TSolidBody>());
  other->SetName("Other");
  region->SetTarget(solid.get());
  std::vector<std::uint8_t> stored;
  ASSERT_TRUE(WriteStoredForm(region.get(), stored));

  region->SetTCoefficients({7, 8, 9});
  ASSERT_TRUE(ReadStoredFormInto(stored, *region));
  EXPECT_EQ(region->Target(), solid.get());
  EXPECT_FALSE(region->NeedRestoreTarget());
  std::vector<std::uint8_t> again;
  ASSERT_TRUE(WriteStoredForm(region.get(), again));
  // Equal bytes show that the read undid the new coefficients and that holding the same target
  // writes the same link.
  EXPECT_TRUE(again == stored);

  region->SetTarget(other.get());
  ASSERT_TRUE(ReadStoredFormInto(stored, *region));
  EXPECT_EQ(region->Target(), nullptr);
  EXPECT_EQ(region->StoredTargetID(), 41);
  EXPECT_EQ(region->StoredTargetName(), "Block");
  EXPECT_TRUE(region->NeedRestoreTarget());
}

// The stored link tells the states apart: -1 and no name while a target is held, its ID and name
// once it has been taken away. Only the second asks for a restore.
TEST_F(RegionBase, TargetStates) {
  TGeomObject::SetCurrentID(41);
  std::unique_ptr<TSolidBody> solid(NewObject<TSolidBody>());
  solid->SetName("Block");
  ASSERT_EQ(solid->ID(), 41);
  std::unique_ptr<TSolidBody> twin(NewObject<TSolidBody>());  // ID 42, same name
  twin->SetName("Block");

  // Without a target there is nothing to rebuild from, so Refresh returns false and the rebuild
  // count stays 0.
  EXPECT_FALSE(region->Refresh());
  region->SetTarget(solid.get());
  EXPECT_EQ(region->rebuilds, 1);
  EXPECT_EQ(region->StoredTargetID(), -1);
  EXPECT_FALSE(region->NeedRestoreTarget());
  EXPECT_TRUE(region->Refresh());
  EXPECT_EQ(region->rebuilds, 2);

  region->MergeAndRemoveTarget();
  EXPECT_EQ(region->Target(), nullptr);
  EXPECT_EQ(region->StoredTargetID(), 41);
  EXPECT_EQ(region->StoredTargetName(), "Block");
  EXPECT_TRUE(region->NeedRestoreTarget());
  // Removing the target must not rebuild, so the count is still the 2 reached by SetTarget and
  // Refresh.
  EXPECT_EQ(region->rebuilds, 2);

  // Saved and read back, the identity survives.
  TMemoryDataIO io;
  io.Open(1);
  ASSERT_TRUE(TUntypedDataIO::TryWriteObjectByClass(io, region.get()));
  io.Open(2);
  TObject* read = nullptr;
  ASSERT_TRUE(TUntypedDataIO::TryReadObjectByClass(
      io, [](const std::string&) { return TTestRegion::StaticClass(); }, read));
  std::unique_ptr<TTestRegion> back(static_cast<TTestRegion*>(read));
  EXPECT_TRUE(back->NeedRestoreTarget());

  // The name alone is not enough; both must match and the object must be a solid.
  EXPECT_FALSE(back->RestoreTarget({twin.get()}));
  EXPECT_TRUE(back->NeedRestoreTarget());
  EXPECT_TRUE(back->RestoreTarget({twin.get(), solid.get()}));
  EXPECT_EQ(back->Target(), solid.get());
  EXPECT_EQ(back->StoredTargetID(), -1);
  EXPECT_TRUE(back->StoredTargetName().empty());
  // Restoring the link does not rebuild, unlike SetTarget, so whoever restores targets has to ask
  // for the rebuild.
  EXPECT_EQ(back->rebuilds, 0);
  EXPECT_EQ(back->Information(), "Target = Block : Solid Body");
}

// A new region is not focused, so the first call changes nothing, and neither does the second
// true. One redraw is left, for the single real change.
TEST_F(RegionBase, FocusedRedrawsOnlyOnChange) {
  region->SetFocused(false);
  EXPECT_EQ(region->focusedPlots, 0);
  region->SetFocused(true);
  region->SetFocused(true);
  EXPECT_EQ(region->focusedPlots, 1);
}

TEST_F(RegionBase, IdentifierCounter) {
  // A bare instance takes no identifier.
  const int before = TFictitiousRegion::CurrentID();
  std::unique_ptr<TObject> bare(TTestRegion::StaticClass()->NewBare());
  EXPECT_EQ(TFictitiousRegion::CurrentID(), before);
  EXPECT_EQ(static_cast<TTestRegion*>(bare.get())->LocalSystem(), nullptr);
  // Starts the counter again, so the next region gets 0 whatever earlier tests have used.
  TFictitiousRegion::ResetCurrentID();
  std::unique_ptr<TTestRegion> r3(NewObject<TTestRegion>());
  EXPECT_EQ(r3->ID(), 0);
  // An empty list puts the counter back to 0, although r3 exists and already holds that
  // identifier: only the regions passed in count.
  TFictitiousRegion::UpdateCurrentID({});
  EXPECT_EQ(TFictitiousRegion::NextID(), 0);
  std::unique_ptr<TTestRegion> x(NewObject<TTestRegion>()), y(NewObject<TTestRegion>());
  TMemoryDataIO io;
  // IDs 3 and 7 as a file would give them.
  io.Open(1);
  io.WriteData(std::int32_t(3));
  io.WriteData(std::int32_t(7));
  io.Open(2);
  x->ReadByName("ID", io);
  y->ReadByName("ID", io);
  // Counting goes on after the largest identifier in the list: with 3 and 7 the next region gets
  // 8.
  TFictitiousRegion::UpdateCurrentID({x.get(), y.get()});
  std::unique_ptr<TTestRegion> next(NewObject<TTestRegion>());
  EXPECT_EQ(next->ID(), 8);
}

TEST_F(RegionBase, PublishedProperties) {
  for (const char* name : {"Name", "ID", "Target", "Quality", "Selected", "LCSTranslation", "LCSRotation", "TN",
                           "TScales", "TCoefficients", "EN", "EScales", "ECoefficients", "UN", "UScales",
                           "UCoefficients"})
    EXPECT_NE(GetPropInfo(region.get(), name), nullptr) << name;
  EXPECT_FALSE(GetPropInfo(region.get(), "ID")->Writable());
  // The wrapper belongs to the caller; writing one moves the local system.
  std::unique_ptr<TObject> w(GetObjectProp(region.get(), GetPropInfo(region.get(), "LCSTranslation")));
  auto* vw = AsClass<TVectorWrapper>(w.get());
  ASSERT_NE(vw, nullptr);
  vw->SetValue({4, 5, 6});
  SetObjectProp(region.get(), GetPropInfo(region.get(), "LCSTranslation"), vw);
  EXPECT_EQ(region->Translation(), (TVector{4, 5, 6}));
  // Writing the property goes through the count writer, so the coefficients grow with it to 4 + 1
  // entries.
  SetOrdProp(region.get(), GetPropInfo(region.get(), "TN"), 4);
  EXPECT_EQ(region->TCoefficients().size(), 5u);
}

}  // namespace
}  // namespace veltra
