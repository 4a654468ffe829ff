#pragma once
// Free operations on the shared dynamic arrays: appending, searching, removing, filling, copying,
// Boolean masks and number ranges. Indexes are 0-based. Arrays are std::vector and so are copied,
// never shared: AppendIntMatrix copies the appended rows.

#include <string>

#include "BaseTypes.h"

namespace veltra {

void AddToStringArray(const std::string& s, TStringArray& array);
void AddToVectorArray(const TVector& vector, TVectorArray& array);
void AddToObjectArray(TObject* object, TObjectArray& array);
void AddToClassArray(TClass aClass, TClassArray& array);
void AppendVectorArray(const TVectorArray& source, TVectorArray& dest);
void AppendClassArray(const TClassArray& source, TClassArray& dest);
void AppendIntMatrix(const TIntMatrix& source, TIntMatrix& dest);

// First index holding an equal text (case-sensitive), the same reference or the same class; -1
// when none.
int IndexOfString(const std::string& s, const TStringArray& array);
int IndexOfObjectInArray(const TObject* object, const TObjectArray& array);
int IndexOfClassInArray(TClass aClass, const TClassArray& array);

// False and no change for an index outside the array; otherwise the element is removed and then,
// with free set, the object is freed (an error raised while freeing reaches the caller).
bool DeleteFromObjectArray(int index, bool free, TObjectArray& array);
bool RemoveFromObjectArray(TObject* object, bool free, TObjectArray& array);

void FillArray(TFloat value, TArray& array);
void FillStringArray(const std::string& s, TStringArray& array);
void FillMatrix(TFloat value, TMatrix& matrix);
void FillMatrixRow(TFloat value, int row, TMatrix& matrix);
// Element [i][column] of every row long enough; shorter rows are skipped.
void FillMatrixColumn(TFloat value, int column, TMatrix& matrix);
// kind 1: a row, kind 2: a column, any other kind: nothing.
void FillMatrixLine(TFloat value, int kind, int index, TMatrix& matrix);
void MakeVectorArray(const TVector& vector, int count, TVectorArray& array);
void MakeBoolArray(bool value, int count, TBoolArray& array);
// 0, 1, ..., n-1 (empty for n <= 0).
void MakeIndexArray(int n, TIntArray& array);
// The n+1 ends of n equal intervals from a to b, the last exactly b; empty for n < 1.
void MakeRangeByIntervals(TFloat a, TFloat b, int n, TArray& array);
// n points from a to b, the first exactly a and the last exactly b; [a] for n = 1; empty for n < 1.
void MakeRangeByPoints(TFloat a, TFloat b, int n, TArray& array);
TFloat SumArray(const TArray& array);

// With setlen dest first takes the source's length; then the first min(lengths) elements are
// copied.
void CopyFloatArray(const TArray& source, bool setlen, TArray& dest);
void CopyMatrix(const TMatrix& source, bool setlen, TMatrix& dest);
void CopyIntMatrix(const TIntMatrix& source, TIntMatrix& dest);
void CopyBoolArray(const TBoolArray& source, TBoolArray& dest);
// An index outside the matrix empties row; otherwise CopyFloatArray(matrix[index], setlen, row).
void GetMatrixRow(const TMatrix& matrix, int index, bool setlen, TArray& row);
// With setlen result first takes the row count; then result[i] = matrix[i][column] for the first
// min(lengths) rows that are long enough (the others leave result[i] as it was); result is emptied
// for an empty matrix, a fill count of 0 or a negative column.
void GetMatrixColumn(const TMatrix& matrix, int column, bool setlen, TArray& result);
void SetMatrixRow(const TArray& row, int index, bool setlen, TMatrix& matrix);
// With setlen the matrix first takes as many rows as column has elements (new rows are empty);
// then matrix[i][index] = column[i] for the rows long enough; nothing for a negative index.
void SetMatrixColumn(const TArray& column, int index, bool setlen, TMatrix& matrix);

// Element-wise masks; the two-mask forms give an empty result and False for different lengths.
bool NotBoolArray(const TBoolArray& source, TBoolArray& result);
bool AndBoolArrays(const TBoolArray& a, const TBoolArray& b, TBoolArray& result);
bool OrBoolArrays(const TBoolArray& a, const TBoolArray& b, TBoolArray& result);
bool AndNotBoolArrays(const TBoolArray& a, const TBoolArray& b, TBoolArray& result);

// Widens the box [min, max] to hold every vector. The caller seeds min and max with one point, so a
// component either lowers min or raises max, never both.
void ExtendBoundsByVectors(const TVectorArray& vectors, TVector& min, TVector& max);
// value becomes a[index] and True, or the quiet NaN with the sign bit set (bits FFF8000000000000)
// and False for an index outside the array, so that a failed read always gives the same NaN.
bool GetArrayElement(const TArray& a, int index, TFloat& value);
// False and no change for an index outside the array.
bool SetArrayElement(int index, TFloat value, TArray& a);

}  // namespace veltra
