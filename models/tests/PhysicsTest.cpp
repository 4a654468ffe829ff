// Quantities, value kinds and their names; limits of a quantity and their stored form;
// deformation and tensor intensity.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "IO.Untyped.h"
#include "Mathematics.h"
#include "Physics.h"
#include "UntypedTestSupport.h"
#include "Veltra.Types.h"

namespace veltra {
namespace {

// The rows stand in the order of the enumeration, since a row's index is checked against its
// quantity's number and then used to index the symbol and designation arrays. A quantity inserted
// in the middle shifts each one after it. Symbols are not unique: strain and energy both have "E",
// so a symbol alone does not identify a quantity.
TEST(PhysicsNames, EachQuantityHasItsCaptionSymbolDesignationKindAndArea) {
  struct {
    TPhysicalQuantity Q;
    const char* Caption;
    const char* Symbol;
    const char* Designation;
    TMathValue Kind;
    TPhysicalArea Area;
  } table[] = {
      {pqValue, "Value", "VALUE", "value", mvScalar, paGeneral},
      {pqTemperature, "Temperature", "T", "t", mvScalar, paThermodynamics},
      {pqGradient, "Gradient", "G", "g", mvVector, paThermodynamics},
      {pqHeatFlow, "Heat Flow", "Q", "q", mvVector, paThermodynamics},
      {pqElectricPotential, "Electric Potential", "EP", "ep", mvScalar, paElectromagnetism},
      {pqElectricField, "Electric Field", "EF", "ef", mvVector, paElectromagnetism},
      {pqElectricDisplacement, "Electric Displacement", "ED", "ed", mvVector, paElectromagnetism},
      {pqElectricSurfaceForce, "Electric Surface Force", "ESF", "esf", mvVector, paElectromagnetism},
      {pqElectricChargeSurfaceDensity, "Electric Charge Surface Density", "ECSD", "ecsd", mvScalar,
       paElectromagnetism},
      {pqDisplacement, "Displacement", "U", "u", mvVector, paMechanics},
      {pqStrain, "Strain", "E", "e", mvTenzor, paMechanics},
      {pqStress, "Stress", "S", "s", mvTenzor, paMechanics},
      {pqForce, "Force", "F", "f", mvVector, paMechanics},
      {pqRotation, "Rotation", "W", "w", mvVector, paMechanics},
      {pqTorsion, "Torsion", "X", "x", mvTenzor, paMechanics},
      {pqCoupleStress, "Couple Stress", "Y", "y", mvTenzor, paMechanics},
      {pqForceMoment, "Force Moment", "M", "m", mvVector, paMechanics},
      {pqRadiation, "Radiation", "R", "r", mvScalar, paNuclearPhysics},
      {pqEnergy, "Energy", "E", "e", mvScalar, paNuclearPhysics},
  };
  // Both sizes are asserted before the loop: a quantity added without a row here would otherwise
  // go unchecked, and the loop indexes by row number.
  ASSERT_EQ(std::size(table), std::size_t(PhysicalQuantityCount));
  ASSERT_EQ(PhysicalQuantityCaptions().size(), std::size_t(PhysicalQuantityCount));
  for (std::size_t i = 0; i < std::size(table); ++i) {
    const auto& row = table[i];
    SCOPED_TRACE(row.Caption);
    EXPECT_EQ(int(row.Q), int(i));
    EXPECT_EQ(PhysicalQuantityName(row.Q, false), row.Caption);
    // The long form is put together from the caption and the symbol, so "Heat Flow" with "Q" gives
    // "Heat Flow (Q)".
    EXPECT_EQ(PhysicalQuantityName(row.Q, true), std::string(row.Caption) + " (" + row.Symbol + ")");
    EXPECT_STREQ(PhysicalQuantitySymbols[i], row.Symbol);
    EXPECT_STREQ(PhysicalQuantityDesignations[i], row.Designation);
    // Asking for all three kinds also proves the two negative answers, so a quantity that claimed
    // a second kind would fail.
    for (TMathValue kind : {mvScalar, mvVector, mvTenzor})
      EXPECT_EQ(QuantityHasValueKind(row.Q, kind), kind == row.Kind);
    EXPECT_EQ(QuantityArea(row.Q), row.Area);
    // This shows only that the area's set contains the quantity. The exact set of nuclear physics
    // and the count of mechanics below catch members too many.
    EXPECT_TRUE(QuantitiesOfArea(row.Area).Contains(row.Q));
  }
  EXPECT_EQ(PhysicalQuantityName(pqHeatFlow, true), "Heat Flow (Q)");
  EXPECT_EQ(QuantitiesOfArea(paNuclearPhysics), TPhysicalQuantities({pqRadiation, pqEnergy}));
  // The eight are the rows from pqDisplacement to pqForceMoment; one bit stands for one quantity.
  EXPECT_EQ(std::popcount(QuantitiesOfArea(paMechanics).Bits()), 8);
}

TEST(PhysicsNames, EnumerationCaptionsAndAnalysisNamesAreTheSystemsOwnTexts) {
  struct {
    const char* Type;
    // Some rows bind this reference to a temporary array. Brace initialisation of the aggregate
    // extends the temporary's life to that of the table, so the loop below can still read it.
    const TStringArray& Actual;
    TStringArray Expected;
  } tables[] = {
      {"TMathValue", MathValueCaptions(), {"Scalar", "Vector", "Tenzor"}},
      {"TMathFunctionClass", MathFunctionClassCaptions(), {"Regular", "Singular"}},
      {"TSpaceFunctionClass", SpaceFunctionClassCaptions(), {"Const", "1D", "Plane", "Axisymmetric", "3D"}},
      {"TTimeFunctionClass", TimeFunctionClassCaptions(), {"Steady", "Quazisteady", "Transient"}},
      {"TParityFunctionClass", ParityFunctionClassCaptions(), {"General", "Even", "Odd"}},
      {"TPhysicalState", PhysicalStateCaptions(), {"Vacuum", "Gas", "Liquid", "Solid", "Plasma"}},
      {"TPhysicalArea", PhysicalAreaCaptions(),
       {"General", "Thermodynamics", "Electromagnetism", "Mechanics", "Nuclear Physics"}},
      {"TFunctionScaleMethod", FunctionScaleMethodCaptions(), {"Point", "Integral"}},
      {"TVeltraVectorIntegralCalculation", VeltraVectorIntegralCalculationCaptions(),
       {"Components", "Normal Projection"}},
      {"ProblemKindNames", TStringArray(ProblemKindNames.begin(), ProblemKindNames.end()),
       {"Thermal 3D (steady)", "Electrostatics 3D", "Elasticity 3D (static)", "Thermal Elasticity 3D (static)",
        "Asymmetric Elasticity 3D (static)"}},
      {"ProblemKindKeys", TStringArray(ProblemKindKeys.begin(), ProblemKindKeys.end()),
       {"Thermal3D", "Electrostatics3D", "Elasticity3D", "ThermalElasticity3D", "AsymmetricElasticity3D"}},
      {"ResultQuantityNames", TStringArray(ResultQuantityNames.begin(), ResultQuantityNames.end()),
       {"Temperature", "Gradient", "Heat Flow", "Temperature Error", "Heat Flow Error", "Electric Potential",
        "Electric Field", "Electric Displacement", "Electric Surface Force", "Electric Charge Surface Density",
        "Electric Potential Error", "Electric Field Error", "Displacements", "Strains", "Stresses", "Forces",
        "Displacement Error", "Force Error", "Rotations", "Torsions", "Couple Stresses", "Force Moments",
        "Rotation Error", "Force Moment Error"}},
  };
  // Whole arrays are compared, so the order and number of the texts count as well as their
  // spelling, "Tenzor" and "Quazisteady" included.
  for (const auto& t : tables) {
    SCOPED_TRACE(t.Type);
    EXPECT_EQ(t.Actual, t.Expected);
  }
  EXPECT_STREQ(SolutionMethodName, "Least Squares Method");
  EXPECT_EQ(MathValueName(mvTenzor), "Tenzor");
  EXPECT_EQ(PhysicalStateName(psPlasma), "Plasma");
}

// ---------------------------------------------------------------------------------------------
// Limits

bool SameFloat(TFloat a, TFloat b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Compares component by component through SameFloat, because NaN is unequal to itself and a plain
// comparison of two NaNVector values would fail.
bool SameVector(const TVector& a, const TVector& b) {
  return SameFloat(a[0], b[0]) && SameFloat(a[1], b[1]) && SameFloat(a[2], b[2]);
}

// Takes the limits by value, so the shared constants it is given stay unchanged, and sets both
// extremes so that they start with the same quantity.
TQuantityLimits WithQuantity(TQuantityLimits l, TPhysicalQuantity q) {
  l.MinData.Quantity = q;
  l.MaxData.Quantity = q;
  return l;
}

// With a reset the first value seeds both extremes; without one the limits passed in go on. Only a
// strictly further value replaces an extreme: 2, 7, 2, 7 keeps the minimum at the first point and
// the maximum at the second. Comparisons with NaN are false, so a NaN in the middle is passed
// over, while a NaN that seeds the extremes, or already stands in them, stays.
TEST(QuantityLimits, UpdateFollowsTheValuesInOrder) {
  const TVectorArray points = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
  struct {
    const char* Name;
    TArray Values;
    TQuantityLimits Start;
    bool Reset;
    TFloat Min, Max, Delta;
    // Expected places, given as entries of points where a value of the case set the extreme, and
    // as the starting coordinates where the old one stands.
    TVector MinAt, MaxAt;
  } cases[] = {
      {"3 1 3 5 with reset", {3, 1, 3, 5}, WithQuantity(UndefinedLimits, pqStress), true, 1, 5, 4,
       points[1], points[3]},
      {"ties keep the first point", {2, 7, 2, 7}, ZeroLimits, true, 2, 7, 5, points[0], points[1]},
      {"a new minimum is not tried as a maximum", {5}, ZeroLimits, false, 0, 5, 5, ZeroVector, points[0]},
      {"without reset the old extremes stand", {-1, 1}, {{pqValue, -3, {9, 9, 9}, 0}, {pqValue, 3, {8, 8, 8}, 0}, 6},
       false, -3, 3, 6, {9, 9, 9}, {8, 8, 8}},
      {"a NaN value never becomes an extreme", {4, NaN, -2, NaN}, ZeroLimits, true, -2, 4, 6, points[2],
       points[0]},
      {"a NaN extreme is never replaced", {NaN, 4, -2}, ZeroLimits, true, NaN, NaN, NaN, points[0], points[0]},
      {"no values without reset on undefined limits", {}, UndefinedLimits, false, NaN, NaN, NaN, NaNVector,
       NaNVector},
      {"undefined limits take no values without reset", {1, 2}, UndefinedLimits, false, NaN, NaN, NaN,
       NaNVector, NaNVector},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TQuantityLimits l = c.Start;
    // The points are cut to the number of values, so each value has its own place; a case without
    // values passes two empty arrays.
    UpdateQuantityLimits(c.Values, TVectorArray(points.begin(), points.begin() + c.Values.size()), l, c.Reset);
    EXPECT_TRUE(SameFloat(l.MinData.Value, c.Min)) << l.MinData.Value;
    EXPECT_TRUE(SameFloat(l.MaxData.Value, c.Max)) << l.MaxData.Value;
    EXPECT_TRUE(SameFloat(l.Delta, c.Delta)) << l.Delta;
    EXPECT_TRUE(SameVector(l.MinData.Coords, c.MinAt));
    EXPECT_TRUE(SameVector(l.MaxData.Coords, c.MaxAt));
    // A reset renews values and places but keeps the quantity: the first case starts from
    // undefined limits marked pqStress and must still carry that mark.
    EXPECT_EQ(l.MinData.Quantity, c.Start.MinData.Quantity);
  }
}

// With no value to seed the extremes, a reset yields zeros instead of NaN. Such limits therefore
// count as defined, and a caller cannot tell them from limits of values that were all zero.
TEST(QuantityLimits, ResetWithoutValuesGivesZeroLimitsWithTheQuantityKept) {
  TQuantityLimits l = WithQuantity(UndefinedLimits, pqTemperature);
  UpdateQuantityLimits({}, {}, l, true);
  EXPECT_EQ(l.MinData.Quantity, pqTemperature);
  EXPECT_EQ(l.MaxData.Quantity, pqTemperature);
  for (TFloat v : {l.MinData.Value, l.MinData.Time, l.MaxData.Value, l.MaxData.Time, l.Delta}) EXPECT_EQ(v, 0);
  EXPECT_EQ(l.MinData.Coords, ZeroVector);
  EXPECT_EQ(l.MaxData.Coords, ZeroVector);
  EXPECT_FALSE(QuantityLimitsUndefined(l));
  EXPECT_TRUE(QuantityLimitsUndefined(UndefinedLimits));
}

// The value 9 has no point of its own. It still becomes the maximum, but its coordinates are NaN,
// not those of the one point given.
TEST(QuantityLimits, FewerPointsThanValuesLeaveThePlaceUnknown) {
  TQuantityLimits l = ZeroLimits;
  UpdateQuantityLimits({1, 9}, {{1, 1, 1}}, l, true);
  EXPECT_EQ(l.MaxData.Value, 9);
  EXPECT_TRUE(SameVector(l.MaxData.Coords, NaNVector));
}

// The minimum -5 goes below 0, so its quantity and time come along with it; the maximum 4 stays
// under 10 and is dropped. Delta is worked out anew as 10 - (-5) = 15. The united limits may thus
// hold a stress minimum beside a force maximum.
TEST(QuantityLimits, UniteTakesEachExtremeWholeWhenItGoesFurther) {
  const TQuantityLimits target{{pqForce, 0, {0, 0, 0}, 1}, {pqForce, 10, {1, 1, 1}, 2}, 10};
  const TQuantityLimits lower{{pqStress, -5, {7, 7, 7}, 3}, {pqStress, 4, {6, 6, 6}, 4}, 9};
  TQuantityLimits t = target;
  EXPECT_TRUE(UniteQuantityLimits(lower, t, false));
  EXPECT_EQ(t.MinData.Value, -5);
  EXPECT_EQ(t.MinData.Quantity, pqStress);
  EXPECT_EQ(t.MinData.Time, 3);
  EXPECT_EQ(t.MaxData.Value, 10);
  EXPECT_EQ(t.MaxData.Quantity, pqForce);
  EXPECT_EQ(t.Delta, 15);

  // The target is restored because the union above changed it. The last argument decides about
  // undefined limits: with false they leave the target alone and the result is false, with true
  // they make the target undefined and the result is true.
  t = target;
  EXPECT_FALSE(UniteQuantityLimits(UndefinedLimits, t, false)) << "NaN never wins";
  EXPECT_EQ(t.Delta, 10);
  EXPECT_TRUE(UniteQuantityLimits(UndefinedLimits, t, true));
  EXPECT_TRUE(QuantityLimitsUndefined(t));
}

// The text has seven lines: the symbol, then value, place and time of the minimum, then the same
// three of the maximum. A value that is not negative has a blank where the minus would stand,
// hence "Min=-1" but "Max= 2".
TEST(QuantityLimits, TextsNameTheSymbolAndBothExtremes) {
  const TQuantityLimits l{{pqStrain, -1, {0, 0, 0}, 0}, {pqStrain, 2, {1, 2, 3}, 5}, 3};
  const std::string text = QuantityLimitsText(l);
  std::vector<std::string> lines;
  std::size_t from = 0;
  // Lines are parted by a single carriage return with none after the last, so the remainder is
  // added after the loop.
  for (std::size_t cr; (cr = text.find('\r', from)) != std::string::npos; from = cr + 1)
    lines.push_back(text.substr(from, cr - from));
  lines.push_back(text.substr(from));
  ASSERT_EQ(lines.size(), 7u) << text;
  EXPECT_EQ(lines[0], "E");
  // rfind with position 0 can match only at the start, which makes it a prefix test; how the
  // number goes on is left open.
  EXPECT_EQ(lines[1].rfind("Min=-1", 0), 0u) << lines[1];
  EXPECT_EQ(lines[3].rfind("Time= 0", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4].rfind("Max= 2", 0), 0u) << lines[4];
  EXPECT_EQ(lines[5].front(), '[');
  EXPECT_EQ(lines[6].rfind("Time= 5", 0), 0u) << lines[6];
  EXPECT_EQ(QuantityDataText(l.MaxData).rfind("E= 2", 0), 0u);
}

// ---------------------------------------------------------------------------------------------
// Stored form of limits

class LimitsFileTest : public veltra::test::TempDirTest {
 protected:
  // Returns the path even when writing failed, since the fatal assertions of the test library
  // cannot be used in a function that returns a value. The failure is recorded all the same.
  std::string Write(TQuantityLimits& l) {
    const std::string path = PathOf("limits.dat");
    std::string errors;
    EXPECT_TRUE(WriteUntypedDataFile(
        path, u'A',
        [&](TUntypedDataIO& io) {
          return io.WriteNamedDataByMethod("Limits",
                                           [&](TUntypedDataIO& x) { return TLimitsIO::WriteLimitsByNames(x, l); });
        },
        errors, true))
        << errors;
    return path;
  }
  // Reports failure through its result without any expectation of its own, because one test needs
  // the reading to fail.
  bool Read(const std::string& path, TQuantityLimits& l, std::string& errors) {
    return ReadUntypedDataFile(
        path, u'A', false,
        [&](TUntypedDataIO& io) {
          std::string name;
          // The order matters: the name has to be consumed from the stream before the limits that
          // follow it can be read, and a different name stops the reading there.
          return io.TryReadDataByAttribute(name) && name == "Limits" && TLimitsIO::ReadLimitsByNames(io, l);
        },
        errors, true);
  }
};

// Pins the stored bytes, so a renamed or reordered key fails here even if writing and reading
// still agree with each other. The quantity is stored once for both extremes.
TEST_F(LimitsFileTest, LimitsAreStoredAsEightKeysInOrder) {
  TQuantityLimits l{{pqTorsion, -1.5, {1, 2, 3}, 0.25}, {pqTorsion, 2.5, {4, 5, 6}, 0.75}, 4};
  const std::string path = Write(l);
  auto flt = [](double v) {
    veltra::test::TByteBuilder b;
    b.Ascii("_D_FLOA_").Raw(v);
    return b.Bytes();
  };
  // A vector has one type tag followed by its three numbers, not a tag for each.
  auto vec = [](double x, double y, double z) {
    veltra::test::TByteBuilder b;
    b.Ascii("_D_VEC__").Raw(x).Raw(y).Raw(z);
    return b.Bytes();
  };
  veltra::test::TByteBuilder expected;
  // 14 is the number of pqTorsion, its row index in the table of quantities above.
  expected.Str("Limits").Str("Quantity").Ascii("_D_INT__").Int(14);
  expected.Str("MinValue").Append(flt(-1.5)).Str("MinCoords").Append(vec(1, 2, 3)).Str("MinTime").Append(flt(0.25));
  expected.Str("MaxValue").Append(flt(2.5)).Str("MaxCoords").Append(vec(4, 5, 6)).Str("MaxTime").Append(flt(0.75));
  expected.Str("Delta").Append(flt(4)).Str("_ENDOFD_");
  const veltra::test::TBytes all = ReadFile(path);
  // The first 54 and the last 16 bytes of the file are left out, so the comparison runs from the
  // name "Limits" to the closing mark.
  EXPECT_EQ(veltra::test::TBytes(all.begin() + 54, all.end() - 16), expected.Bytes());
}

// As only the minimum's quantity is stored, the first case, energy with stress, comes back as
// energy in both extremes. The undefined limits show that NaN survives the file.
TEST_F(LimitsFileTest, LimitsReadBackWithTheMinimumsQuantityInBothExtremes) {
  const TQuantityLimits cases[] = {
      {{pqEnergy, 1, {1, 2, 3}, 4}, {pqStress, 5, {6, 7, 8}, 9}, 4},
      UndefinedLimits,
      ZeroLimits,
  };
  // Each case is copied because Write takes a reference that is not const.
  for (TQuantityLimits l : cases) {
    const std::string path = Write(l);
    // Starts from pqForce, so the pqEnergy expected in the first case can only come from the file.
    TQuantityLimits back = WithQuantity(ZeroLimits, pqForce);
    std::string errors;
    ASSERT_TRUE(Read(path, back, errors)) << errors;
    EXPECT_EQ(back.MinData.Quantity, l.MinData.Quantity);
    EXPECT_EQ(back.MaxData.Quantity, l.MinData.Quantity);
    for (auto [a, b] : {std::pair{back.MinData, l.MinData}, std::pair{back.MaxData, l.MaxData}}) {
      EXPECT_TRUE(SameFloat(a.Value, b.Value));
      EXPECT_TRUE(SameVector(a.Coords, b.Coords));
      EXPECT_TRUE(SameFloat(a.Time, b.Time));
    }
    EXPECT_TRUE(SameFloat(back.Delta, l.Delta));
  }
}

// 19 is one past pqEnergy, the last quantity, which is 18. As single bytes -1 and 255 are the
// same, so both are tried as full integers.
TEST_F(LimitsFileTest, AQuantityOutsideTheTwentyIsRefused) {
  for (std::int32_t q : {19, -1, 255}) {
    SCOPED_TRACE(q);
    veltra::test::TByteBuilder b;
    b.Header().Str("Limits").Str("Quantity").Ascii("_D_INT__").Int(q).Str("Delta").Ascii("_D_FLOA_").Raw(1.0);
    b.Str("_ENDOFD_").End();
    const std::string path = WriteFile("bad.dat", b.Bytes());
    TQuantityLimits back = ZeroLimits;
    std::string errors;
    EXPECT_FALSE(Read(path, back, errors));
    // The refused number has not reached the limits: the quantity is still the one they started
    // with.
    EXPECT_EQ(back.MinData.Quantity, pqValue);
  }
}

// ---------------------------------------------------------------------------------------------
// Deformation and intensity

TEST(Deformation, PointsMoveByScaledDisplacementsPlusTheShift) {
  // The old content must be replaced, not added to.
  TVectorArray result = {{9, 9, 9}};
  // First point: 1 + 0.5 * 1 + 10 = 11.5, then 2 + 0 + 0 = 2 and 3 - 0.5 + 0 = 2.5. The result is
  // the number of points moved.
  EXPECT_EQ(DeformPoints({{1, 2, 3}, {0, 0, 0}}, {{1, 0, -1}, {2, 2, 2}}, 0.5, {10, 0, 0}, result), 2);
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0], (TVector{11.5, 2, 2.5}));
  EXPECT_EQ(result[1], (TVector{11, 1, 1}));
  // A point without a displacement gives 0 and empties the result, which still held the two points
  // of the call before.
  EXPECT_EQ(DeformPoints({{1, 2, 3}}, {}, 1, ZeroVector, result), 0);
  EXPECT_TRUE(result.empty());
}

TEST(Deformation, IntensityIsTheEquivalentStress) {
  // Independent closed form of the von Mises stress of a symmetric tensor.
  auto vonMises = [](const TTenzor& t) {
    // The nine numbers are the rows of a 3x3 matrix, with the diagonal at 0, 4 and 8. Only the
    // upper triangle is read for the shears, so a new case must be symmetric.
    const double sx = t[0], sy = t[4], sz = t[8], txy = t[1], tyz = t[5], tzx = t[2];
    // For the uniaxial case this is sqrt(0.5 * (49 + 0 + 49)) = 7; for the shear of 2 it is sqrt(3
    // * 4), about 3.46.
    return std::sqrt(0.5 * ((sx - sy) * (sx - sy) + (sy - sz) * (sy - sz) + (sz - sx) * (sz - sx)) +
                     3 * (txy * txy + tyz * tyz + tzx * tzx));
  };
  const TTenzor cases[] = {
      {-7, 0, 0, 0, 0, 0, 0, 0, 0},          // uniaxial: |s|
      {0.1, 0, 0, 0, 0.1, 0, 0, 0, 0.1},     // hydrostatic: 0
      {1e8 / 3, 0, 0, 0, 1e8 / 3, 0, 0, 0, 1e8 / 3},
      {0, 2, 0, 2, 0, 0, 0, 0, 0},           // pure shear: sqrt(3) |t|
      {3, 1, -2, 1, -4, 0.5, -2, 0.5, 6},
  };
  TArray all;
  TenzorIntensities(all, TTenzorArray(std::begin(cases), std::end(cases)));
  ASSERT_EQ(all.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const TFloat expected = vonMises(cases[i]);
    // The 1 in the tolerance keeps it above zero for the hydrostatic cases, where the expected
    // value is 0; for large values it grows in proportion.
    EXPECT_NEAR(TenzorIntensity(cases[i]), expected, 1e-12 * (1 + expected));
    // The array form must give exactly the numbers of the single form, so no tolerance is allowed.
    EXPECT_EQ(all[i], TenzorIntensity(cases[i]));
  }
  // These two must come out exact: rounding that leaves a tiny remainder for equal diagonal
  // entries of 0.1 would pass the tolerance above but fail here.
  EXPECT_EQ(TenzorIntensity(cases[0]), 7);
  EXPECT_EQ(TenzorIntensity(cases[1]), 0);
}

}  // namespace
}  // namespace veltra
