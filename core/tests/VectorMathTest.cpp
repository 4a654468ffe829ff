/*
 * Checks the vector, tensor, matrix and array routines of VectorMath.h against hand-worked
 * numbers, index definitions written out as loops, and identities such as the eigenvalue equation.
 * The tests share no state, so they can run in any order. Those that draw random input seed their
 * own generator with a constant, so a failure can be repeated. Exact equality is used where the
 * arithmetic gives exact results, and a tolerance where roots, trigonometry or long sums bring
 * rounding. Much of the checking concerns what a refused call leaves in its output, which differs
 * between routines: emptied, untouched, partly updated or filled with NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "VectorMath.h"

namespace veltra {
namespace {

// The tolerance is absolute and applies to each component separately. The component number in the
// message counts from 0, unlike the accessors under test, which count from 1.
void ExpectVectorNear(const TVector& actual, const TVector& expected, TFloat eps = 1e-14) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[k], expected[k], eps) << "component " << k;
}

// NaN compares unequal to itself, so EXPECT_EQ cannot recognise such a result. All three
// components must be NaN; a partly valid vector does not pass.
bool IsNaNVector(const TVector& v) {
  return std::isnan(v[0]) && std::isnan(v[1]) && std::isnan(v[2]);
}

// A tensor is stored row by row, so the diagonal sits at indices 0, 4 and 8.
TTenzor Diagonal(TFloat a, TFloat b, TFloat c) { return {a, 0, 0, 0, b, 0, 0, 0, c}; }

// With row-wise storage, column c takes the elements c-1, c+2 and c+5: column 1 of T is at 0, 3
// and 6, which hold 1, 4 and 7.
TEST(VectorMath, ColumnsAndComponentsCountFromOne) {
  const TTenzor T{1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(GetTenzorColumn(1, T), (TVector{1, 4, 7}));
  EXPECT_EQ(GetTenzorColumn(3, T), (TVector{3, 6, 9}));
  TTenzor U = ZeroTenzor;
  SetTenzorColumn(2, {1, 2, 3}, U);
  EXPECT_EQ(U, (TTenzor{0, 1, 0, 0, 2, 0, 0, 3, 0}));
  TStringTenzor S = EmptyStringTenzor;
  SetStringTenzorColumn(3, {"a", "b", "c"}, S);
  EXPECT_EQ(S[2], "a");
  EXPECT_EQ(S[8], "c");
  EXPECT_EQ(GetStringTenzorColumn(3, S), (TStringVector{"a", "b", "c"}));

  TArray values;
  // Row 2, column 3 is element (2-1)*3 + (3-1) = 5, which is 6 in T and 0 in U. The output gets
  // one value per tensor.
  GetTenzorArrayComponent(2, 3, {T, U}, values);
  EXPECT_EQ(values, (TArray{6, 0}));
  TTenzorArray tensors{T, U};
  // The values are dealt out one per tensor: -1 goes to the first tensor and -2 to the second.
  SetTenzorArrayComponent(3, 1, {-1, -2}, tensors);
  EXPECT_EQ(TenzorAt(tensors[0], 3, 1), -1);
  EXPECT_EQ(TenzorAt(tensors[1], 3, 1), -2);
  GetVectorArrayComponent(3, {{1, 2, 3}, {4, 5, 6}}, values);
  EXPECT_EQ(values, (TArray{3, 6}));
}

// A failed lookup must overwrite the index outputs with -1, so that a caller cannot go on with the
// result of an earlier success. The match is case-sensitive, and row and column are separated by a
// colon.
TEST(VectorMath, ComponentNamesAreFoundExactly) {
  int index = 0, row = 0, column = 0;
  EXPECT_TRUE(FindVectorComponent("2", index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(FindVectorComponent("4", index));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(FindTenzorComponent("2:3", row, column));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 3);
  EXPECT_FALSE(FindTenzorComponent("2,3", row, column));
  EXPECT_EQ(row, -1);
  EXPECT_EQ(column, -1);
  EXPECT_FALSE(FindComponentIndex("X", {"x", "y", "z"}, index));
}

TEST(VectorMath, NormsComparisonsAndPerpendiculars) {
  // A zero vector has no direction; it has to come back as zero, not as the NaN that dividing by
  // its norm would give. A NaN in the input, by contrast, must spread to the whole result.
  EXPECT_EQ(NormalizedVector(ZeroVector), ZeroVector);
  TVector z = ZeroVector;
  NormalizeVector(z);
  EXPECT_EQ(z, ZeroVector);
  EXPECT_TRUE(IsNaNVector(NormalizedVector({NaN, 1, 0})));
  ExpectVectorNear(NormalizedVector({3, 0, 4}), {0.6, 0, 0.8});

  EXPECT_EQ(PerpendicularVector(ZeroVector, true), ZeroVector);
  // Both expected results hold 1 in two components, while the one at the largest input component
  // balances the scalar product: for {1, 1, 0} it is -1, since -1*1 + 1*1 + 1*0 = 0.
  EXPECT_EQ(PerpendicularVector({1, 1, 0}, false), (TVector{-1, 1, 1}));
  EXPECT_EQ(PerpendicularVector({0, 0, 2}, false), (TVector{1, 1, 0}));
  std::mt19937 rng(3);
  std::uniform_real_distribution<TFloat> u(-1, 1);
  for (int n = 0; n < 50; ++n) {
    const TVector v{u(rng), u(rng), u(rng)};
    const TVector p = PerpendicularVector(v, true);
    EXPECT_NEAR(ScalarProduct(v, p), 0, 1e-14);
    EXPECT_NEAR(VectorNorm(p), 1, 1e-14);
  }

  // Components are compared by magnitude, so -3 beats 2 and -2 beats 1. A tie goes to the first:
  // {0, 2, 2} gives 2, counted from 1.
  EXPECT_EQ(LargestComponentIndex({0, 2, 2}), 2);
  EXPECT_EQ(LargestComponentIndex({-3, 2, 2}), 1);
  EXPECT_EQ(LargestComponentIndex({0, 1, -2}), 3);
  const TVector withNaN{NaN, 0, 0};
  EXPECT_FALSE(VectorsEqual(withNaN, withNaN));
  EXPECT_TRUE(VectorsEqual({1, 2, 3}, {1, 2, 3}));
  // The differences of 0.1 and 0.2 lie on either side of the tolerance 0.11.
  EXPECT_TRUE(VectorsNearlyEqual({1, 2, 3}, {1.1, 2, 3}, 0.11));
  EXPECT_FALSE(VectorsNearlyEqual({1, 2, 3}, {1, 2, 3.2}, 0.11));
  EXPECT_EQ(MaxVectorNorm({}), 0);
  EXPECT_EQ(MaxVectorNorm({{3, 4, 0}, {1, 0, 0}}), 5);
}

// Compares each product with its sum over indices. Random full tensors are used because symmetric
// or diagonal ones would hide a swapped index or a missing transpose.
TEST(VectorMath, ProductsMatchTheirIndexDefinitions) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<TFloat> u(-2, 2);
  TTenzor A, B;
  TVector v;
  for (TFloat& x : A) x = u(rng);
  for (TFloat& x : B) x = u(rng);
  for (TFloat& x : v) x = u(rng);
  const TTenzor AB = TenzorProduct(A, B), AtB = TransposedTenzorProduct(A, B),
                ABt = TenzorTransposedProduct(A, B);
  for (int i = 1; i <= 3; ++i) {
    // These gather component i of A v, v A and A-transposed v. The last two are the same sum, so
    // two separate routines must agree with it.
    TFloat tv = 0, vt = 0, ttv = 0;
    for (int j = 1; j <= 3; ++j) {
      tv += TenzorAt(A, i, j) * VectorAt(v, j);
      vt += VectorAt(v, j) * TenzorAt(A, j, i);
      ttv += TenzorAt(A, j, i) * VectorAt(v, j);
      TFloat ab = 0, atb = 0, abt = 0;
      for (int k = 1; k <= 3; ++k) {
        ab += TenzorAt(A, i, k) * TenzorAt(B, k, j);
        atb += TenzorAt(A, k, i) * TenzorAt(B, k, j);
        abt += TenzorAt(A, i, k) * TenzorAt(B, j, k);
      }
      EXPECT_NEAR(TenzorAt(AB, i, j), ab, 1e-14);
      EXPECT_NEAR(TenzorAt(AtB, i, j), atb, 1e-14);
      EXPECT_NEAR(TenzorAt(ABt, i, j), abt, 1e-14);
    }
    EXPECT_NEAR(VectorAt(TenzorVectorProduct(A, v), i), tv, 1e-14);
    EXPECT_NEAR(VectorAt(VectorTenzorProduct(v, A), i), vt, 1e-14);
    EXPECT_NEAR(VectorAt(TransposedTenzorVectorProduct(A, v), i), ttv, 1e-14);
  }
  EXPECT_EQ(VectorProduct(AxisX, AxisY), AxisZ);
  EXPECT_EQ(VectorProduct(AxisY, AxisZ), AxisX);
  EXPECT_EQ(TenzorDeterminant(UnitTenzor), 1);
  // The tensor is lower triangular, so the determinant is 2*3*4 = 24 and the off-diagonal 1 adds
  // nothing.
  EXPECT_EQ(TenzorDeterminant({2, 0, 0, 0, 3, 0, 1, 0, 4}), 24);
  // For a diagonal tensor this is the sum of pairwise products: 1*2 + 1*3 + 2*3 = 11.
  EXPECT_EQ(TenzorSecondInvariant(Diagonal(1, 2, 3)), 11);
  EXPECT_EQ(TriangleArea({0, 0, 0}, {2, 0, 0}, {0, 3, 0}), 3);
  EXPECT_EQ(QuadrangleArea({0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}), 6);
  EXPECT_EQ(InterpolateVectors({0, 0, 0}, {2, 4, 6}, 0.25), (TVector{0.5, 1, 1.5}));
}

TEST(VectorMath, RotationFollowsTheRightHandRuleAndUndoes) {
  ExpectVectorNear(RotateVectorAroundAxis(AxisX, AxisZ, std::numbers::pi / 2), AxisY);
  ExpectVectorNear(RotateVectorAroundAxis(AxisX, AxisMinusZ, std::numbers::pi / 2), AxisMinusY);
  ExpectVectorNear(RotateVectorAroundAxis(AxisY, AxisX, std::numbers::pi / 2), AxisZ);
  std::mt19937 rng(5);
  std::uniform_real_distribution<TFloat> u(-3, 3);
  for (int n = 0; n < 50; ++n) {
    const TVector v{u(rng), u(rng), u(rng)};
    // The axis is brought to unit length first, so that the scalar products below measure the
    // component along the axis, which a rotation must not change.
    const TVector axis = NormalizedVector({u(rng), u(rng), u(rng)});
    const TFloat angle = u(rng);
    const TVector turned = RotateVectorAroundAxis(v, axis, angle);
    EXPECT_NEAR(VectorNorm(turned), VectorNorm(v), 1e-12);
    EXPECT_NEAR(ScalarProduct(turned, axis), ScalarProduct(v, axis), 1e-12);
    // Turning back by the opposite angle must restore the vector. The tolerance is wider than the
    // default because the rounding of two rotations adds up.
    ExpectVectorNear(RotateVectorAroundAxis(turned, axis, -angle), v, 1e-12);
  }
}

// One table for every two-array operation: equal lengths succeed, unequal ones empty the output.
TEST(VectorMath, BinaryArrayOperationsRefuseLengthMismatch) {
  const TArray a2{1, 2}, a3{1, 2, 3};
  const TVectorArray v2{AxisX, AxisY}, v3{AxisX, AxisY, AxisZ};
  const TTenzorArray t2{UnitTenzor, UnitTenzor}, t3{UnitTenzor, UnitTenzor, UnitTenzor};
  struct Case {
    const char* name;
    // 11: success with a filled output; 0: failure with an empty output; anything else is wrong.
    std::function<int(bool equal)> run;
  };
  // Packs the result and the state of the output into one number, so that mixed outcomes show too:
  // 1 is success with an empty output, 10 is failure with elements left in the output.
  auto outcome = [](bool result, std::size_t size) {
    return size == 0 ? int(result) : 10 + int(result);
  };
  const Case cases[] = {
      {"AddArrays",
       [&](bool eq) {
         // The output starts with one element on purpose: a routine that fails without clearing it
         // yields 10 instead of the expected 0. The other cases prefill theirs for the same
         // reason.
         TArray c{9};
         const bool r = AddArrays(a2, eq ? a2 : a3, c);
         return outcome(r, c.size());
       }},
      {"SubtractArrays",
       [&](bool eq) {
         TArray c{9};
         const bool r = SubtractArrays(a2, eq ? a2 : a3, c);
         return outcome(r, c.size());
       }},
      {"MultiplyArrays",
       [&](bool eq) {
         TArray c{9};
         const bool r = MultiplyArrays(a2, eq ? a2 : a3, c);
         return outcome(r, c.size());
       }},
      {"AddVectorArrays",
       [&](bool eq) {
         TVectorArray c{AxisX};
         const bool r = AddVectorArrays(v2, eq ? v2 : v3, c);
         return outcome(r, c.size());
       }},
      {"SubtractVectorArrays",
       [&](bool eq) {
         TVectorArray c{AxisX};
         const bool r = SubtractVectorArrays(v2, eq ? v2 : v3, c);
         return outcome(r, c.size());
       }},
      {"AddTenzorArrays",
       [&](bool eq) {
         TTenzorArray c{UnitTenzor};
         const bool r = AddTenzorArrays(t2, eq ? t2 : t3, c);
         return outcome(r, c.size());
       }},
      {"MultiplyVectorArrayComponents",
       [&](bool eq) {
         TVectorArray c{AxisX};
         MultiplyVectorArrayComponents(v2, eq ? v2 : v3, c);
         // Success is read from the output here, so this case checks only whether the output is
         // filled or empty.
         const bool r = !c.empty();
         return outcome(r, c.size());
       }},
      {"MultiplyVectorArrayByArray",
       [&](bool eq) {
         TVectorArray c{AxisX};
         // This routine reports a count, so success means exactly the two elements of the input;
         // the comparison turns that into the flag outcome expects.
         const bool r = MultiplyVectorArrayByArray(v2, eq ? a2 : a3, c) == 2;
         return outcome(r, c.size());
       }},
      {"MultiplyArrayByTenzorArray",
       [&](bool eq) {
         TTenzorArray c{UnitTenzor};
         // Here the first argument changes length while the tensors stay at two.
         const bool r = MultiplyArrayByTenzorArray(eq ? a2 : a3, t2, c) == 2;
         return outcome(r, c.size());
       }},
      {"ScalarProductArray",
       [&](bool eq) {
         TArray c{9};
         const bool r = ScalarProductArray(v2, eq ? v2 : v3, c);
         return outcome(r, c.size());
       }},
      {"VectorProductArray",
       [&](bool eq) {
         TVectorArray c{AxisX};
         const bool r = VectorProductArray(v2, eq ? v2 : v3, c) == 2;
         return outcome(r, c.size());
       }},
      {"VectorTenzorProductArray",
       [&](bool eq) {
         TVectorArray c{AxisX};
         const bool r = VectorTenzorProductArray(v2, eq ? t2 : t3, c) == 2;
         return outcome(r, c.size());
       }},
      {"TenzorVectorProductArray",
       [&](bool eq) {
         TVectorArray c{AxisX};
         const bool r = TenzorVectorProductArray(t2, eq ? v2 : v3, c) == 2;
         return outcome(r, c.size());
       }},
      {"TenzorProductArray",
       [&](bool eq) {
         TTenzorArray c{UnitTenzor};
         const bool r = TenzorProductArray(t2, eq ? t2 : t3, c) == 2;
         return outcome(r, c.size());
       }},
      {"ProjectVectorArray",
       [&](bool eq) {
         TVectorArray c{AxisX};
         const bool r = ProjectVectorArray(v2, eq ? v2 : v3, c);
         return outcome(r, c.size());
       }},
      {"VectorArrayDeviation",
       [&](bool eq) {
         TVectorArray c{AxisX};
         const bool r = VectorArrayDeviation(v2, eq ? v2 : v3, c, true, true);
         return outcome(r, c.size());
       }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run(true), 11) << c.name << ": equal lengths give a full output and success";
    EXPECT_EQ(c.run(false), 0) << c.name << ": a mismatch gives an empty output and failure";
  }
  // Empty inputs stand outside the table because a success with no elements would encode as 1, not
  // 11. Adding two empty arrays succeeds, whereas projecting them is a failure.
  TArray c;
  EXPECT_TRUE(AddArrays({}, {}, c));
  EXPECT_TRUE(c.empty());
  TVectorArray p;
  EXPECT_FALSE(ProjectVectorArray({}, {}, p));
}

// Passing one array as both input and output must work, so a routine may not clear or overwrite
// the output before it has read what it needs. The tensor case expects (2*1, 3*2, 4*3) = (2, 6,
// 12).
TEST(VectorMath, OutputsMayBeTheirOwnInputs) {
  TArray a{1, 2, 3};
  EXPECT_TRUE(AddArrays(a, a, a));
  EXPECT_EQ(a, (TArray{2, 4, 6}));
  TVectorArray v{{1, 2, 3}};
  TenzorVectorProductArray({Diagonal(2, 3, 4)}, v, v);
  EXPECT_EQ(v[0], (TVector{2, 6, 12}));
}

TEST(VectorMath, AccumulationAndRangesKeepTheirPartialResults) {
  TMatrix B{{1, 1}, {1}, {1, 1}};
  // Rows are matched one by one: the first two are added, the third has one element against two
  // and stays as it was, and the call reports failure.
  EXPECT_FALSE(AccumulateMatrix({{1, 2}, {3}, {4}}, B));
  EXPECT_EQ(B, (TMatrix{{2, 3}, {4}, {1, 1}}));
  TMatrix C{{1}};
  // A different number of rows is refused before anything is added, even though the first rows
  // would match.
  EXPECT_FALSE(AccumulateMatrix({{1}, {2}}, C));
  EXPECT_EQ(C, (TMatrix{{1}}));
  TMatrix S{{1, 1}, {0}};
  // Each row has its own factor: 1 + 2*1 = 3 and 1 + 2*2 = 5 in the first, 0 - 1*3 = -3 in the
  // second.
  EXPECT_TRUE(AccumulateScaledMatrix({{1, 2}, {3}}, {2, -1}, S));
  EXPECT_EQ(S, (TMatrix{{3, 5}, {-3}}));
  TArray b{1, 2};
  EXPECT_FALSE(AccumulateArray({1}, b));
  EXPECT_EQ(b, (TArray{1, 2}));

  TVectorArray v{AxisX, AxisY, AxisZ};
  // Bounds count from 0, include both ends and are clipped to the array, so -5 to 100 negates all
  // three vectors. Range 1 to 1 then flips just the second one back.
  NegateVectorArrayRange(-5, 100, v);
  EXPECT_EQ(v, (TVectorArray{AxisMinusX, AxisMinusY, AxisMinusZ}));
  NegateVectorArrayRange(1, 1, v);
  EXPECT_EQ(v, (TVectorArray{AxisMinusX, AxisY, AxisMinusZ}));
  // A range wholly past the end and a reversed one must both change nothing.
  NegateVectorArrayRange(5, 7, v);
  NegateVectorArrayRange(2, 1, v);
  EXPECT_EQ(v, (TVectorArray{AxisMinusX, AxisY, AxisMinusZ}));

  TIntMatrix M{{1}, {2, 3}};
  EXPECT_TRUE(AddToIntMatrixRows(10, 1, M));
  EXPECT_EQ(M, (TIntMatrix{{1}, {12, 13}}));
  // Row indices start at 0, so 2 is already past the last of two rows; an empty matrix has no
  // valid row even at 0.
  EXPECT_FALSE(AddToIntMatrixRows(10, 2, M));
  TIntMatrix empty;
  EXPECT_FALSE(AddToIntMatrixRows(1, 0, empty));

  EXPECT_EQ(ConstantArray(2.5, 2), (TArray{2.5, 2.5}));
  EXPECT_TRUE(ConstantArray(1, 0).empty());
  EXPECT_THROW(ConstantArray(1, -1), std::length_error);
  TVectorArray r{AxisX};
  EXPECT_FALSE(AddVectorToVectorArray(AxisX, {}, r));
  EXPECT_TRUE(r.empty());
}

TEST(VectorMath, WeightedSumsProjectionsAndDeviations) {
  // Unequal lengths are signalled by a NaN vector, since the sum itself is the return value. Two
  // empty arrays are a valid sum of zero.
  EXPECT_TRUE(IsNaNVector(WeightedVectorSum({1, 2}, {AxisX})));
  EXPECT_EQ(WeightedVectorSum({}, {}), ZeroVector);
  EXPECT_EQ(WeightedVectorSum({2, -1}, {AxisX, {1, 1, 1}}), (TVector{1, -1, -1}));

  TVectorArray projected;
  EXPECT_TRUE(ProjectVectorArray({{3, 4, 5}}, {AxisY}, projected));
  EXPECT_EQ(projected[0], (TVector{0, 4, 0}));

  TVectorArray D;
  EXPECT_TRUE(VectorArrayDeviation({{1, 1, 1}, {1, 1, 1}}, {{1, 1, 3}, ZeroVector}, D, true, true));
  // B - A = (0,0,2) divided by |B| = sqrt(11); then (-1,-1,-1) left undivided for the zero B.
  ExpectVectorNear(D[0], {0, 0, 2 / std::sqrt(11.0)});
  EXPECT_EQ(D[1], OnesVector);

  TMatrix M;
  // Row i of the result holds the products of the vectors in row i with the i-th vector of the
  // second argument, so rows may differ in length: AxisZ with {4, 5, 6} gives the single 6.
  EXPECT_TRUE(ScalarProductMatrix({{AxisX, AxisY}, {AxisZ}}, {{1, 2, 3}, {4, 5, 6}}, M));
  EXPECT_EQ(M, (TMatrix{{1, 2}, {6}}));
  // An empty row makes the call fail but the output still has two rows; only the input without
  // rows leaves it empty.
  EXPECT_FALSE(ScalarProductMatrix({{AxisX}, {}}, {{1, 2, 3}, {4, 5, 6}}, M));
  EXPECT_EQ(M.size(), 2u);
  EXPECT_FALSE(ScalarProductMatrix({}, {}, M));
  EXPECT_TRUE(M.empty());
}

TEST(VectorMath, PrincipalValuesOfADiagonalTensor) {
  TTenzor P;
  TVector d1, d2, d3, d12, d13, d23;
  // The principal values come back on the diagonal in descending order. Below it stand half
  // differences: (3-2)/2 = 0.5 at 2,1, (2-1)/2 = 0.5 at 3,2, and (1-3)/2 = -1 at 3,1. The upper
  // triangle is zero.
  EXPECT_TRUE(PrincipalTenzorValues(Diagonal(1, 3, 2), 1E-12, P, d1, d2, d3, d12, d13, d23));
  EXPECT_NEAR(TenzorAt(P, 1, 1), 3, 1e-13);
  EXPECT_NEAR(TenzorAt(P, 2, 2), 2, 1e-13);
  EXPECT_NEAR(TenzorAt(P, 3, 3), 1, 1e-13);
  EXPECT_NEAR(TenzorAt(P, 2, 1), 0.5, 1e-13);
  EXPECT_NEAR(TenzorAt(P, 3, 1), -1, 1e-13);
  EXPECT_NEAR(TenzorAt(P, 3, 2), 0.5, 1e-13);
  EXPECT_EQ(TenzorAt(P, 1, 2), 0);
  EXPECT_EQ(TenzorAt(P, 1, 3), 0);
  EXPECT_EQ(TenzorAt(P, 2, 3), 0);
  for (const TVector* d : {&d1, &d2, &d3, &d12, &d13, &d23}) EXPECT_NEAR(VectorNorm(*d), 1, 1e-14);

  TVector v;
  EXPECT_TRUE(TenzorEigenVector(Diagonal(1, 3, 2), 3, v));
  EXPECT_EQ(v, AxisY);
}

TEST(VectorMath, PrincipalValuesOfASymmetricTensorSatisfyTheEigenEquation) {
  // Eigenvalues 6, 3, 1 (a classical example): [[4,1,1]... built as Q diag Q^T with Q a rotation.
  const TFloat c = std::cos(0.3), s = std::sin(0.3);
  const TTenzor Q{c, -s, 0, s, c, 0, 0, 0, 1};
  // The eigenvalues are placed as 6, 1, 3 so that the expected order 6, 3, 1 also tests the
  // sorting.
  const TTenzor T = TenzorTransposedProduct(TenzorProduct(Q, Diagonal(6, 1, 3)), Q);
  TTenzor P;
  TVector d[6];
  PrincipalTenzorValues(T, 1E-12, P, d[0], d[1], d[2], d[3], d[4], d[5]);
  const TFloat expected[3] = {6, 3, 1};
  for (int k = 0; k < 3; ++k) {
    const TFloat lambda = TenzorAt(P, k + 1, k + 1);
    EXPECT_NEAR(lambda, expected[k], 1e-12);
    // Checking T d = lambda d leaves the sign of the direction free, as either sign is a valid
    // eigenvector.
    ExpectVectorNear(TenzorVectorProduct(T, d[k]), ScaledVector(d[k], lambda), 1e-9);
  }
}

TEST(VectorMath, PrincipalValuesFailForComplexRootsAndTripleRoots) {
  TTenzor P;
  TVector d1, d2, d3, d12, d13, d23;
  // A quarter turn about the third axis has the eigenvalues 1, i and -i, so there are no three
  // real principal values. The diagonal becomes NaN, while the principal directions fall back to
  // the coordinate axes.
  const TTenzor rotation{0, -1, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_FALSE(PrincipalTenzorValues(rotation, 1E-12, P, d1, d2, d3, d12, d13, d23));
  EXPECT_TRUE(std::isnan(P[0]) && std::isnan(P[4]) && std::isnan(P[8]));
  EXPECT_EQ(P[3], 0);
  EXPECT_EQ(d1, AxisX);
  EXPECT_EQ(d2, AxisY);
  EXPECT_EQ(d3, AxisZ);
  EXPECT_EQ(d12, ZeroVector);

  // With a triple root the values are still delivered, but every direction is an eigenvector, so
  // the directions are NaN.
  EXPECT_FALSE(PrincipalTenzorValues(UnitTenzor, 1E-12, P, d1, d2, d3, d12, d13, d23));
  EXPECT_EQ(P, UnitTenzor);
  EXPECT_TRUE(IsNaNVector(d1) && IsNaNVector(d2) && IsNaNVector(d3) && IsNaNVector(d12));

  TTenzorArray principal;
  TVectorArray a1, a2, a3, a12, a13, a23;
  // The array form succeeds although its first tensor fails on its own, and still gives an entry
  // for each tensor. Only the empty array is refused here.
  EXPECT_TRUE(PrincipalTenzorArrayValues({rotation, Diagonal(1, 3, 2)}, 1E-12, principal, a1, a2,
                                         a3, a12, a13, a23));
  EXPECT_EQ(a23.size(), 2u);
  EXPECT_FALSE(PrincipalTenzorArrayValues({}, 1E-12, principal, a1, a2, a3, a12, a13, a23));
}

TEST(VectorMath, LeastSquaresFillsOnlyTheLowerTriangle) {
  // The builder takes the summation as an argument; this one is a plain weighted sum over the
  // points.
  auto sum = [](const TArray& values, const TArray& weights) {
    TFloat s = 0;
    for (std::size_t k = 0; k < values.size(); ++k) s += values[k] * weights[k];
    return s;
  };
  // The 42s show that a refused call leaves both outputs untouched, unlike the array operations
  // above, which empty theirs.
  TMatrix matrix{{42}};
  TArray right{42};
  EXPECT_FALSE(BuildLeastSquaresSystem({}, {}, {}, sum, matrix, right));
  EXPECT_EQ(matrix, (TMatrix{{42}}));
  EXPECT_EQ(right, (TArray{42}));

  // Basis 1 and x at x = 0, 1, 2 with unit weights: sums 3, 3, 5; values 1, 3, 5.
  const TMatrix F{{1, 0}, {1, 1}, {1, 2}};
  // Each row of F is one point. The right side is 1+3+5 = 9 and 0*1 + 1*3 + 2*5 = 13; row i of the
  // matrix stops at its diagonal, since the system is symmetric.
  EXPECT_TRUE(BuildLeastSquaresSystem(F, {1, 3, 5}, {1, 1, 1}, sum, matrix, right));
  EXPECT_EQ(matrix, (TMatrix{{3}, {3, 5}}));
  EXPECT_EQ(right, (TArray{9, 13}));

  const TVectorMatrix G{{AxisX, AxisY}, {AxisX, {1, 1, 0}}};
  // Scalar products replace the plain ones. The matrix entries are 1+1 = 2, 0+1 = 1 and 1+2 = 3,
  // and the right side is 2+0 = 2 and 0+3 = 3.
  EXPECT_TRUE(BuildVectorLeastSquaresSystem(G, {{2, 0, 0}, {0, 3, 0}}, {1, 1}, sum, matrix, right));
  EXPECT_EQ(matrix, (TMatrix{{2}, {1, 3}}));
  EXPECT_EQ(right, (TArray{2, 3}));
}

}  // namespace
}  // namespace veltra
