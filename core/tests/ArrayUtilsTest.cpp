/*
 * Checks the array and matrix helpers by calling them on small literal inputs and comparing the
 * results with written-out expectations. Output arguments often start with junk or a wrong length,
 * which exposes a helper that does not clear, shorten or extend them. The recurring question is
 * what the setlen flag permits: without it a valid copy writes only where source and destination
 * overlap. Several tests pass one destination through consecutive calls, so a later expectation
 * depends on the steps before it. Freeing of array elements is observed through a destruction
 * counter in a small fixture class.
 */
#include "ArrayUtils.h"

#include <gtest/gtest.h>

#include "Reflection.h"

namespace veltra {
namespace {

// Counts its destructions so that tests see when an array frees it.
class TCountedObject : public TObject {
  VELTRA_CLASS(TCountedObject, TObject)
 public:
  // Shared by all instances and not reset between tests, so a test must zero it before creating
  // objects.
  static inline int Destroyed = 0;
  ~TCountedObject() override { ++Destroyed; }
};

VELTRA_BEGIN_CLASS(TCountedObject)
VELTRA_END_CLASS

TEST(ArrayUtils, RangeMakersGiveExactEndsAndTheSpecifiedSteps) {
  // The meaning of n depends on byPoints: four intervals give five values with step 0.25, while
  // four points give four values with step 1/3.
  struct Case {
    const char* what;
    bool byPoints;
    double a, b;
    int n;
    TArray expected;
  };
  const Case cases[] = {
      {"four intervals", false, 0, 1, 4, {0, 0.25, 0.5, 0.75, 1}},
      {"one interval", false, 2, 5, 1, {2, 5}},
      {"no interval", false, 0, 1, 0, {}},
      {"negative intervals", false, 0, 1, -3, {}},
      {"four points", true, 0, 1, 4, {0, 1.0 / 3, 2.0 / 3, 1}},
      {"two points", true, -1, 1, 2, {-1, 1}},
      {"one point", true, 7, 9, 1, {7}},
      {"no point", true, 7, 9, 0, {}},
  };
  for (const Case& c : cases) {
    // The two junk values show that the cases with no elements clear the result.
    TArray r{42, 43};
    if (c.byPoints)
      MakeRangeByPoints(c.a, c.b, c.n, r);
    else
      MakeRangeByIntervals(c.a, c.b, c.n, r);
    // Must stop the test on a mismatch, because the loop below indexes c.expected by the size of
    // r.
    ASSERT_EQ(r.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_DOUBLE_EQ(r[i], c.expected[i]) << c.what;
  }
  // The last element is b itself, not a + step * n rounded.
  TArray r;
  MakeRangeByPoints(0.1, 0.7, 7, r);
  EXPECT_EQ(r.front(), 0.1);
  EXPECT_EQ(r.back(), 0.7);
  MakeRangeByIntervals(0.1, 0.7, 3, r);
  EXPECT_EQ(r.back(), 0.7);
  // The comparison is exact, so the order of rounding counts: the step is divided out first, then
  // multiplied by the index and added to a.
  EXPECT_EQ(r[1], 0.1 + ((0.7 - 0.1) / 3) * 1);
}

TEST(ArrayUtils, CopyFloatArrayKeepsTheDestinationLengthWithoutSetlen) {
  const TArray source{1, 2, 3, 4, 5};
  TArray dest{0, 0, 0};
  CopyFloatArray(source, false, dest);
  EXPECT_EQ(dest, (TArray{1, 2, 3}));
  TArray longer(7, 9.0);
  CopyFloatArray(source, false, longer);
  EXPECT_EQ(longer, (TArray{1, 2, 3, 4, 5, 9, 9}));
  CopyFloatArray(source, true, dest);
  EXPECT_EQ(dest, source);

  TMatrix m{{1, 2}, {3, 4, 5}};
  TMatrix d{{0}, {0, 0, 0, 0}, {8}};
  // Row count and row lengths of d stay: row 0 has room for 1 only, row 1 keeps its fourth
  // element, and row 2 has no source row and keeps 8.
  CopyMatrix(m, false, d);
  EXPECT_EQ(d, (TMatrix{{1}, {3, 4, 5, 0}, {8}}));
  CopyMatrix(m, true, d);
  EXPECT_EQ(d, m);
}

TEST(ArrayUtils, MatrixRowsAndColumnsFollowTheirContracts) {
  const TMatrix m{{1, 2, 3, 4, 5}, {6, 7}, {11, 12, 13, 14, 15}};
  TArray row{0, 0};
  GetMatrixRow(m, 0, false, row);
  EXPECT_EQ(row, (TArray{1, 2}));
  GetMatrixRow(m, 1, true, row);
  EXPECT_EQ(row, (TArray{6, 7}));
  // A row index outside 0..2 empties the result even when setlen is false.
  GetMatrixRow(m, 3, false, row);
  EXPECT_TRUE(row.empty());
  row = {1};
  GetMatrixRow(m, -1, true, row);
  EXPECT_TRUE(row.empty());

  // A short row leaves its entry as it was.
  TArray col{-1, -1, -1};
  GetMatrixColumn(m, 3, false, col);
  EXPECT_EQ(col, (TArray{4, -1, 14}));
  col = {-1};
  // The length of the destination limits the rows read, so only row 0 contributes.
  GetMatrixColumn(m, 2, false, col);
  EXPECT_EQ(col, (TArray{3}));
  GetMatrixColumn(m, 0, true, col);
  EXPECT_EQ(col, (TArray{1, 6, 11}));
  // Three cases with nothing to deliver: a negative column, a matrix without rows, and an empty
  // destination that may not grow.
  for (auto [matrix, column, setlen, start] :
       {std::tuple{m, -1, true, TArray{5}}, std::tuple{TMatrix{}, 0, true, TArray{5}},
        std::tuple{m, 0, false, TArray{}}}) {
    TArray r = start;
    GetMatrixColumn(matrix, column, setlen, r);
    EXPECT_TRUE(r.empty());
  }
  const TMatrix twoRows{{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
  GetMatrixColumn(twoRows, 3, true, col);
  EXPECT_EQ(col, (TArray{4, 9}));

  TMatrix target{{0, 0}, {0}, {0, 0, 0}};
  // 8 is dropped because row 1 has no column 1, and 10 because there is no fourth row.
  SetMatrixColumn({7, 8, 9, 10}, 1, false, target);
  EXPECT_EQ(target, (TMatrix{{0, 7}, {0}, {0, 9, 0}}));
  SetMatrixColumn({1, 2}, -1, true, target);
  EXPECT_EQ(target.size(), 3u);
  // Here setlen adjusts the number of rows but not their lengths: the added fourth row is empty,
  // so the value 4 finds no place.
  SetMatrixColumn({1, 2, 3, 4}, 0, true, target);
  EXPECT_EQ(target, (TMatrix{{1, 7}, {2}, {3, 9, 0}, {}}));
  SetMatrixColumn({5}, 0, true, target);
  EXPECT_EQ(target, (TMatrix{{5, 7}}));

  TMatrix rows{{1, 2, 3}, {4}};
  SetMatrixRow({9, 9}, 0, false, rows);
  EXPECT_EQ(rows[0], (TArray{9, 9, 3}));
  SetMatrixRow({5, 5}, 1, true, rows);
  EXPECT_EQ(rows[1], (TArray{5, 5}));
  // For a row, setlen concerns its length only; an index past the end adds no row.
  SetMatrixRow({5, 5}, 2, true, rows);
  EXPECT_EQ(rows.size(), 2u);
}

TEST(ArrayUtils, FillingSkipsShortRowsAndUnknownKinds) {
  TMatrix m{{0, 0, 0}, {0}, {0, 0}};
  // The arguments are value, kind, index and matrix. Kind 2 fills a column and kind 1 a row.
  FillMatrixLine(5, 2, 1, m);
  EXPECT_EQ(m, (TMatrix{{0, 5, 0}, {0}, {0, 5}}));
  FillMatrixLine(3, 1, 2, m);
  EXPECT_EQ(m[2], (TArray{3, 3}));
  const TMatrix before = m;
  // Kinds 0 and 3 are unknown, and the next two calls name a row and a column that do not exist;
  // the matrix must stay as it was.
  FillMatrixLine(1, 0, 0, m);
  FillMatrixLine(1, 3, 0, m);
  FillMatrixLine(1, 1, 3, m);
  FillMatrixLine(1, 2, -1, m);
  EXPECT_EQ(m, before);
  FillMatrix(2, m);
  EXPECT_EQ(m, (TMatrix{{2, 2, 2}, {2}, {2, 2}}));
}

TEST(ArrayUtils, DeletingFromAnObjectArrayFreesOnlyWhenAsked) {
  TCountedObject::Destroyed = 0;
  TObject* a = new TCountedObject;
  TObject* b = new TCountedObject;
  TObject* c = new TCountedObject;
  TObjectArray array{a, b, c};
  EXPECT_FALSE(DeleteFromObjectArray(-1, true, array));
  EXPECT_FALSE(DeleteFromObjectArray(3, true, array));
  EXPECT_EQ(array.size(), 3u);
  EXPECT_EQ(TCountedObject::Destroyed, 0);

  EXPECT_TRUE(DeleteFromObjectArray(1, true, array));
  EXPECT_EQ(array, (TObjectArray{a, c}));
  EXPECT_EQ(TCountedObject::Destroyed, 1);

  // Removal without freeing hands a back to the test, which frees it below.
  EXPECT_TRUE(RemoveFromObjectArray(a, false, array));
  EXPECT_EQ(array, (TObjectArray{c}));
  EXPECT_EQ(TCountedObject::Destroyed, 1);
  // a has left the array, so the request to free must not reach it; otherwise Free(a) would
  // destroy it a second time.
  EXPECT_FALSE(RemoveFromObjectArray(a, true, array));
  EXPECT_EQ(TCountedObject::Destroyed, 1);
  Free(a);
  EXPECT_TRUE(RemoveFromObjectArray(c, true, array));
  EXPECT_TRUE(array.empty());
  EXPECT_EQ(TCountedObject::Destroyed, 3);
}

TEST(ArrayUtils, BoolMasksOfDifferentLengthsGiveNothing) {
  const TBoolArray a{true, true, false, false};
  const TBoolArray b{true, false, true, false};
  TBoolArray r{true};
  EXPECT_TRUE(AndBoolArrays(a, b, r));
  EXPECT_EQ(r, (TBoolArray{true, false, false, false}));
  EXPECT_TRUE(OrBoolArrays(a, b, r));
  EXPECT_EQ(r, (TBoolArray{true, true, true, false}));
  EXPECT_TRUE(AndNotBoolArrays(a, b, r));
  EXPECT_EQ(r, (TBoolArray{false, true, false, false}));
  EXPECT_TRUE(NotBoolArray(a, r));
  EXPECT_EQ(r, (TBoolArray{false, false, true, true}));

  for (auto op : {&AndBoolArrays, &OrBoolArrays, &AndNotBoolArrays}) {
    TBoolArray res{true, true};
    // The lengths are 4 and 1: the call fails and also empties the old result.
    EXPECT_FALSE(op(a, TBoolArray{true}, res));
    EXPECT_TRUE(res.empty());
  }
  // The result may be one of the inputs.
  TBoolArray x = a;
  EXPECT_TRUE(AndNotBoolArrays(x, b, x));
  EXPECT_EQ(x, (TBoolArray{false, true, false, false}));
}

TEST(ArrayUtils, SearchingAndAppending) {
  const TStringArray names{"a", "B", "b", "B"};
  EXPECT_EQ(IndexOfString("B", names), 1);
  EXPECT_EQ(IndexOfString("b", names), 2);
  EXPECT_EQ(IndexOfString("c", names), -1);
  EXPECT_EQ(IndexOfString("a", {}), -1);

  TIntMatrix source{{1, 2}, {3}};
  TIntMatrix dest{{0}};
  AppendIntMatrix(source, dest);
  EXPECT_EQ(dest, (TIntMatrix{{0}, {1, 2}, {3}}));
  // Source and destination are the same, so the three rows must be added once, giving six,
  // although the source grows during the append.
  AppendIntMatrix(dest, dest);
  EXPECT_EQ(dest.size(), 6u);

  TVectorArray v{{1, 2, 3}};
  AppendVectorArray(v, v);
  EXPECT_EQ(v.size(), 2u);
  // The value is an element of the array being refilled, so it must survive the loss of the old
  // contents.
  MakeVectorArray(v[0], 3, v);
  EXPECT_EQ(v, (TVectorArray(3, TVector{1, 2, 3})));
  MakeVectorArray(v[0], -1, v);
  EXPECT_TRUE(v.empty());

  TIntArray idx;
  MakeIndexArray(4, idx);
  EXPECT_EQ(idx, (TIntArray{0, 1, 2, 3}));
  EXPECT_EQ(SumArray({0.5, 0.25, 2}), 2.75);
  EXPECT_EQ(SumArray({}), 0.0);
}

}  // namespace
}  // namespace veltra
