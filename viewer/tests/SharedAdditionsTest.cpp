/*
 * Checks small array, scalar, tensor and matrix helpers against values worked out by hand, with
 * much of the weight on the edges: an index outside the array, an empty list, a run of no
 * elements, an empty row. The tests share no data, so each can be read, run or changed alone.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "ArrayUtils.h"
#include "Physics.h"
#include "ScalarMath.h"
#include "VectorMath.h"

namespace veltra {
namespace {

TEST(SharedAdditions, FailedArrayReadGivesTheNegativeQuietNaN) {
  const TArray a{1.5, 2.5};
  struct Case {
    TArray array;
    int index;
    bool ok;
  } cases[] = {{a, 0, true}, {a, 1, true}, {a, -1, false}, {a, 2, false}, {{}, 0, false}};
  for (const auto& c : cases) {
    // The 7 is there to be overwritten: a failed read must still write its result. That result is
    // compared by bits, since a NaN compares unequal even to itself and its sign would not show.
    TFloat v = 7;
    EXPECT_EQ(GetArrayElement(c.array, c.index, v), c.ok) << c.index;
    if (c.ok)
      EXPECT_EQ(v, c.array[c.index]);
    else
      EXPECT_EQ(std::bit_cast<std::uint64_t>(v), 0xFFF8000000000000ull) << c.index;
  }
}

TEST(SharedAdditions, ArrayWriteOutsideLeavesTheArray) {
  TArray a{1, 2, 3};
  EXPECT_TRUE(SetArrayElement(2, 9, a));
  EXPECT_FALSE(SetArrayElement(3, 5, a));
  EXPECT_FALSE(SetArrayElement(-1, 5, a));
  EXPECT_EQ(a, (TArray{1, 2, 9}));
}

TEST(SharedAdditions, RelativeDifference) {
  EXPECT_DOUBLE_EQ(RelativeDifference(2, 1), 0.5);
  // |-2 - 1| / 2 = 1.5: the result stays positive when the first argument is negative.
  EXPECT_DOUBLE_EQ(RelativeDifference(-2, 1), 1.5);
  EXPECT_DOUBLE_EQ(RelativeDifference(4, 4), 0);
}

TEST(SharedAdditions, BoundsGrowFromASeedPoint) {
  TVector mn{0, 0, 0}, mx{0, 0, 0};
  ExtendBoundsByVectors({{1, -2, 0}, {-3, 5, 0.5}, {2, 1, -1}}, mn, mx);
  EXPECT_EQ(mn, (TVector{-3, -2, -1}));
  EXPECT_EQ(mx, (TVector{2, 5, 0.5}));
  // An empty list leaves the bounds as they stood.
  ExtendBoundsByVectors({}, mn, mx);
  EXPECT_EQ(mn, (TVector{-3, -2, -1}));
  // A value that lowers min is not also tried against max (else-if): with a box that does not
  // hold its seed the two branches would differ.
  TVector lo{5, 5, 5}, hi{0, 0, 0};
  ExtendBoundsByVectors({{1, 1, 1}}, lo, hi);
  EXPECT_EQ(lo, (TVector{1, 1, 1}));
  EXPECT_EQ(hi, (TVector{0, 0, 0}));
}

TEST(SharedAdditions, SymmetrizeCopiesTheLowerTriangle) {
  TTenzor t{1, 2, 3, 4, 5, 6, 7, 8, 9};
  SymmetrizeTenzorFromLower(t);
  // Stored row by row, the 4, 7 and 8 below the diagonal replace the 2, 3 and 6 above it.
  EXPECT_EQ(t, (TTenzor{1, 4, 7, 4, 5, 8, 7, 8, 9}));
  MultiplyTenzorByScalarInPlace(2, t);
  EXPECT_EQ(t, (TTenzor{2, 8, 14, 8, 10, 16, 14, 16, 18}));
}

TEST(SharedAdditions, RunScalersIndexFactorsFromZeroAndValuesFromFirst) {
  const TArray factors{2, 3, 100};
  TArray values{1, 1, 1, 1};
  // Elements 1 and 2 take factors 0 and 1; the factor 100 would show if the run went one too far.
  ScaleFloatRun(1, 2, factors, values);
  EXPECT_EQ(values, (TArray{1, 2, 3, 1}));
  // The second argument is a count: a last index of 0 would have doubled the first value.
  ScaleFloatRun(0, 0, factors, values);
  EXPECT_EQ(values, (TArray{1, 2, 3, 1}));

  TVectorArray vectors{{1, 1, 1}, {1, 2, 3}, {1, 1, 1}};
  ScaleVectorRun(1, 2, factors, vectors);
  EXPECT_EQ(vectors, (TVectorArray{{1, 1, 1}, {2, 4, 6}, {3, 3, 3}}));

  TTenzorArray tensors(2, TTenzor{1, 0, 0, 0, 1, 0, 0, 0, 1});
  ScaleTenzorRun(1, 1, factors, tensors);
  EXPECT_EQ(tensors[0], (TTenzor{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(tensors[1], (TTenzor{2, 0, 0, 0, 2, 0, 0, 0, 2}));
}

TEST(SharedAdditions, VectorMatrixNormsAreRowByRowLengths) {
  // The stale row must be gone from the result, which is sized by the input.
  TMatrix m{{99}};
  VectorMatrixNorms({{{3, 4, 0}, {0, 0, -2}}, {}, {{1, 2, 2}}}, m);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0], (TArray{5, 2}));
  EXPECT_TRUE(m[1].empty());
  EXPECT_EQ(m[2], (TArray{std::hypot(1.0, 2.0, 2.0)}));
}

TEST(SharedAdditions, QuantitiesOfArea) {
  auto count = [](TPhysicalQuantities q) { return std::popcount(q.Bits()); };
  EXPECT_EQ(count(QuantitiesOfArea(paMechanics)), 8);
  EXPECT_EQ(QuantitiesOfArea(paNuclearPhysics), (TPhysicalQuantities{pqRadiation, pqEnergy}));
  EXPECT_EQ(QuantitiesOfArea(paGeneral), (TPhysicalQuantities{pqValue}));
}

}  // namespace
}  // namespace veltra
