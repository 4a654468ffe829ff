/*
 * Edits, searches and copies vectors, matrices and Boolean masks, keeping no state between calls.
 * The matrix functions lean on the array ones: row fills and row copies end in FillArray or
 * CopyFloatArray, so rows may differ in length. A bad index gives a no-op, an emptied result or
 * False, not an exception. Several functions build their result in a local and move it out last,
 * so that the output may also be an input.
 */
#include "ArrayUtils.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "Reflection.h"

namespace veltra {

void AddToStringArray(const std::string& s, TStringArray& array) { array.push_back(s); }
void AddToVectorArray(const TVector& vector, TVectorArray& array) { array.push_back(vector); }
void AddToObjectArray(TObject* object, TObjectArray& array) { array.push_back(object); }
void AddToClassArray(TClass aClass, TClassArray& array) { array.push_back(aClass); }

// Source and dest may be the same array: the source is copied before dest grows.
void AppendVectorArray(const TVectorArray& source, TVectorArray& dest) {
  TVectorArray copy(source);
  dest.insert(dest.end(), copy.begin(), copy.end());
}

// A vector may not insert a range of its own elements, so the copy is what lets an array be
// appended to itself: [A, B] becomes [A, B, A, B].
void AppendClassArray(const TClassArray& source, TClassArray& dest) {
  TClassArray copy(source);
  dest.insert(dest.end(), copy.begin(), copy.end());
}

void AppendIntMatrix(const TIntMatrix& source, TIntMatrix& dest) {
  TIntMatrix copy(source);
  dest.insert(dest.end(), copy.begin(), copy.end());
}

int IndexOfString(const std::string& s, const TStringArray& array) {
  auto it = std::find(array.begin(), array.end(), s);
  return it == array.end() ? -1 : int(it - array.begin());
}

int IndexOfObjectInArray(const TObject* object, const TObjectArray& array) {
  auto it = std::find(array.begin(), array.end(), object);
  return it == array.end() ? -1 : int(it - array.begin());
}

// A class matches only itself: the references are compared as pointers, and ancestors are not
// searched.
int IndexOfClassInArray(TClass aClass, const TClassArray& array) {
  auto it = std::find(array.begin(), array.end(), aClass);
  return it == array.end() ? -1 : int(it - array.begin());
}

bool DeleteFromObjectArray(int index, bool free, TObjectArray& array) {
  if (index < 0 || index >= int(array.size())) return false;
  // The pointer is saved because erase overwrites its slot; erasing before freeing means this
  // entry is gone even if Free throws.
  TObject* removed = array[std::size_t(index)];
  array.erase(array.begin() + index);
  if (free) Free(removed);
  return true;
}

// A reference not found gives index -1, which DeleteFromObjectArray rejects, so False means
// nothing was removed or freed. Only the first occurrence goes.
bool RemoveFromObjectArray(TObject* object, bool free, TObjectArray& array) {
  return DeleteFromObjectArray(IndexOfObjectInArray(object, array), free, array);
}

void FillArray(TFloat value, TArray& array) { std::fill(array.begin(), array.end(), value); }

void FillStringArray(const std::string& s, TStringArray& array) {
  std::fill(array.begin(), array.end(), s);
}

void FillMatrix(TFloat value, TMatrix& matrix) {
  for (TArray& row : matrix) FillArray(value, row);
}

void FillMatrixRow(TFloat value, int row, TMatrix& matrix) {
  if (row < 0 || row >= int(matrix.size())) return;
  FillArray(value, matrix[std::size_t(row)]);
}

void FillMatrixColumn(TFloat value, int column, TMatrix& matrix) {
  // A negative column must stop here: it would pass the length test below and then turn into a
  // huge index.
  if (column < 0) return;
  for (TArray& row : matrix)
    if (int(row.size()) > column) row[std::size_t(column)] = value;
}

void FillMatrixLine(TFloat value, int kind, int index, TMatrix& matrix) {
  if (kind == 1)
    FillMatrixRow(value, index, matrix);
  else if (kind == 2)
    FillMatrixColumn(value, index, matrix);
}

void MakeVectorArray(const TVector& vector, int count, TVectorArray& array) {
  TVector v = vector;  // the vector may be an element of the array
  array.assign(std::size_t(std::max(count, 0)), v);
}

// A negative count is raised to 0 before the cast, which would otherwise make it an enormous size.
void MakeBoolArray(bool value, int count, TBoolArray& array) {
  array.assign(std::size_t(std::max(count, 0)), value);
}

void MakeIndexArray(int n, TIntArray& array) {
  array.resize(std::size_t(std::max(n, 0)));
  for (std::size_t i = 0; i < array.size(); ++i) array[i] = std::int32_t(i);
}

// From 0 to 1 with n = 4 the step is 0.25 and the result 0, 0.25, 0.5, 0.75, 1. Each point is
// computed from a, so rounding errors do not pile up, and b is stored as given because a + h * n
// may miss it slightly.
void MakeRangeByIntervals(TFloat a, TFloat b, int n, TArray& array) {
  if (n < 1) {
    array.clear();
    return;
  }
  const TFloat h = (b - a) / n;
  TArray r(std::size_t(n) + 1);
  for (int i = 0; i < n; ++i) r[std::size_t(i)] = a + h * i;
  r[std::size_t(n)] = b;
  array = std::move(r);
}

void MakeRangeByPoints(TFloat a, TFloat b, int n, TArray& array) {
  if (n < 1) {
    array.clear();
    return;
  }
  TArray r(static_cast<std::size_t>(n));
  r[0] = a;
  // n points enclose n - 1 intervals, so 0 to 1 with n = 5 gives a step of 0.25; a single point
  // would divide by zero and skips this.
  if (n > 1) {
    const TFloat h = (b - a) / (n - 1);
    for (int i = 1; i < n - 1; ++i) r[std::size_t(i)] = a + h * i;
    r[std::size_t(n) - 1] = b;
  }
  array = std::move(r);
}

TFloat SumArray(const TArray& array) {
  TFloat s = 0;
  for (TFloat v : array) s += v;
  return s;
}

// Without setlen dest keeps its length: 3 elements copied into a dest of 5 leave its last 2 as
// they were, and into a dest of 2 the third is dropped.
void CopyFloatArray(const TArray& source, bool setlen, TArray& dest) {
  if (&source == &dest) return;
  if (setlen) dest.resize(source.size());
  const std::size_t n = std::min(dest.size(), source.size());
  std::copy(source.begin(), source.begin() + std::ptrdiff_t(n), dest.begin());
}

// The flag is passed on to each row, so with setlen dest takes the exact shape of source, and
// without it dest keeps both its row count and its row lengths.
void CopyMatrix(const TMatrix& source, bool setlen, TMatrix& dest) {
  if (&source == &dest) return;
  if (setlen) dest.resize(source.size());
  const std::size_t n = std::min(dest.size(), source.size());
  for (std::size_t i = 0; i < n; ++i) CopyFloatArray(source[i], setlen, dest[i]);
}

void CopyIntMatrix(const TIntMatrix& source, TIntMatrix& dest) {
  if (&source != &dest) dest = source;
}

void CopyBoolArray(const TBoolArray& source, TBoolArray& dest) {
  if (&source != &dest) dest = source;
}

void GetMatrixRow(const TMatrix& matrix, int index, bool setlen, TArray& row) {
  if (index < 0 || index >= int(matrix.size())) {
    row.clear();
    return;
  }
  CopyFloatArray(matrix[std::size_t(index)], setlen, row);
}

void GetMatrixColumn(const TMatrix& matrix, int column, bool setlen, TArray& result) {
  // Elements added here start as 0 and stay 0 where a row is too short for the column.
  if (setlen) result.resize(matrix.size());
  const std::size_t n = std::min(result.size(), matrix.size());
  if (matrix.empty() || n == 0 || column < 0) {
    result.clear();
    return;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (int(matrix[i].size()) > column) result[i] = matrix[i][std::size_t(column)];
}

// setlen resizes only the addressed row, never the number of rows.
void SetMatrixRow(const TArray& row, int index, bool setlen, TMatrix& matrix) {
  if (index < 0 || index >= int(matrix.size())) return;
  CopyFloatArray(TArray(row), setlen, matrix[std::size_t(index)]);
}

void SetMatrixColumn(const TArray& column, int index, bool setlen, TMatrix& matrix) {
  if (index < 0) return;
  const TArray values(column);  // the column may be a row of the matrix
  // This can drop rows as well as add them; an added row is empty and so gets no value below.
  if (setlen) matrix.resize(values.size());
  const std::size_t n = std::min(matrix.size(), values.size());
  for (std::size_t i = 0; i < n; ++i)
    if (int(matrix[i].size()) > index) matrix[i][std::size_t(index)] = values[i];
}

bool NotBoolArray(const TBoolArray& source, TBoolArray& result) {
  TBoolArray r(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) r[i] = !source[i];
  result = std::move(r);
  return true;
}

namespace {

// Shared body of the two-mask functions. On a length mismatch the clearing also empties a or b
// when result is that same array.
template <class Op>
bool CombineBoolArrays(const TBoolArray& a, const TBoolArray& b, TBoolArray& result, Op op) {
  if (a.size() != b.size()) {
    result.clear();
    return false;
  }
  TBoolArray r(a.size());  // result may be a or b
  for (std::size_t i = 0; i < a.size(); ++i) r[i] = op(bool(a[i]), bool(b[i]));
  result = std::move(r);
  return true;
}

}  // namespace

bool AndBoolArrays(const TBoolArray& a, const TBoolArray& b, TBoolArray& result) {
  return CombineBoolArrays(a, b, result, [](bool x, bool y) { return x && y; });
}

bool OrBoolArrays(const TBoolArray& a, const TBoolArray& b, TBoolArray& result) {
  return CombineBoolArrays(a, b, result, [](bool x, bool y) { return x || y; });
}

// Keeps what is set in a but not in b: 1, 1, 0 with 1, 0, 0 gives 0, 1, 0.
bool AndNotBoolArrays(const TBoolArray& a, const TBoolArray& b, TBoolArray& result) {
  return CombineBoolArrays(a, b, result, [](bool x, bool y) { return x && !y; });
}

void ExtendBoundsByVectors(const TVectorArray& vectors, TVector& min, TVector& max) {
  for (const TVector& v : vectors)
    for (int c = 0; c < 3; ++c) {
      // Both comparisons are false for a NaN component, so it leaves the box unchanged.
      if (min[c] > v[c])
        min[c] = v[c];
      else if (v[c] > max[c])
        max[c] = v[c];
    }
}

bool GetArrayElement(const TArray& a, int index, TFloat& value) {
  // Written before the index is tested, so a failed read needs no further step; bit_cast fixes
  // every bit, the sign included.
  value = std::bit_cast<TFloat>(std::uint64_t{0xFFF8000000000000});
  if (index < 0 || index >= static_cast<int>(a.size())) return false;
  value = a[index];
  return true;
}

bool SetArrayElement(int index, TFloat value, TArray& a) {
  if (index < 0 || index >= static_cast<int>(a.size())) return false;
  a[index] = value;
  return true;
}

}  // namespace veltra
