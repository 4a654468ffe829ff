/*
 * Does 3-vector and 3x3 tensor arithmetic on single values and applies it to whole arrays, with
 * two larger calculations on top: principal values of tensors and the normal equations of a
 * least-squares fit. Many array functions pass a single-value function or a lambda to
 * CombineArrays or MapArray, which size the output. Several others build a local result and move
 * it out last, so that an output can also be an input. For principal values, the three invariants
 * feed a cubic, and its sorted roots go one by one to TenzorEigenVector. Nothing is kept between
 * calls.
 */
#include "VectorMath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "ScalarMath.h"

namespace veltra {

namespace {

// Element-wise combination of two arrays of equal length into C (which may be A or B: every
// element is read before its own output is written). A length mismatch empties C.
template <class TA, class TB, class TC, class Op>
bool CombineArrays(const std::vector<TA>& A, const std::vector<TB>& B, std::vector<TC>& C, Op op) {
  // The lengths are compared before anything is written. When C is also A or B, a mismatch
  // therefore empties that input too.
  if (A.size() != B.size()) {
    C.clear();
    return false;
  }
  const std::size_t n = A.size();
  // When C is one of the inputs this changes nothing, because it already has n elements; otherwise
  // old contents of C are overwritten or cut off.
  C.resize(n);
  for (std::size_t i = 0; i < n; ++i) C[i] = op(A[i], B[i]);
  return true;
}

// One-input counterpart of CombineArrays: C takes the length of A, so an empty A gives an empty C
// and there is no failure to report. C may be A when the types agree, since each element is read
// before it is overwritten.
template <class TA, class TC, class Op>
void MapArray(const std::vector<TA>& A, std::vector<TC>& C, Op op) {
  const std::size_t n = A.size();
  C.resize(n);
  for (std::size_t i = 0; i < n; ++i) C[i] = op(A[i]);
}

// The sum of two directions, normalised (a zero sum stays zero).
TVector NormalizedSum(const TVector& A, const TVector& B) {
  TVector sum = VectorSum(A, B);
  NormalizeVector(sum);
  return sum;
}

TTenzor ScaledTenzor(const TTenzor& T, TFloat X) {
  TTenzor r;
  for (int k = 0; k < 9; ++k) r[k] = T[k] * X;
  return r;
}

}  // namespace

// --- component access

TVector GetTenzorColumn(int Index, const TTenzor& T) {
  return {TenzorAt(T, 1, Index), TenzorAt(T, 2, Index), TenzorAt(T, 3, Index)};
}

void SetTenzorColumn(int Index, const TVector& V, TTenzor& T) {
  for (int row = 1; row <= 3; ++row) TenzorAt(T, row, Index) = VectorAt(V, row);
}

// Row-by-row storage puts a column at every third place: Index 2 reads T[1], T[4] and T[7].
TStringVector GetStringTenzorColumn(int Index, const TStringTenzor& T) {
  return {T[Index - 1], T[3 + Index - 1], T[6 + Index - 1]};
}

void SetStringTenzorColumn(int Index, const TStringVector& V, TStringTenzor& T) {
  for (int row = 0; row < 3; ++row) T[3 * row + Index - 1] = V[row];
}

void GetVectorArrayComponent(int Index, const TVectorArray& Vectors, TArray& Values) {
  MapArray(Vectors, Values, [Index](const TVector& v) { return VectorAt(v, Index); });
}

void GetTenzorArrayComponent(int Row, int Column, const TTenzorArray& Tensors, TArray& Values) {
  MapArray(Tensors, Values, [Row, Column](const TTenzor& t) { return TenzorAt(t, Row, Column); });
}

// Only the chosen component of each tensor changes, and the length of Tensors sets the number of
// steps, so surplus entries in Values are ignored.
void SetTenzorArrayComponent(int Row, int Column, const TArray& Values, TTenzorArray& Tensors) {
  for (std::size_t i = 0; i < Tensors.size(); ++i) TenzorAt(Tensors[i], Row, Column) = Values[i];
}

// The first match wins when names repeat. Index counts from 1 on success and is -1 when nothing
// matches, so it must not be passed on to VectorAt without checking the result.
bool FindComponentIndex(const std::string& Name, const TStringVector& Names, int& Index) {
  for (int k = 0; k < 3; ++k)
    if (Names[k] == Name) {
      Index = k + 1;
      return true;
    }
  Index = -1;
  return false;
}

bool FindVectorComponent(const std::string& Name, int& Index) {
  return FindComponentIndex(Name, DefaultVectorComponentNames, Index);
}

// The position of the match in Names is looked up in TenzorComponentIndexes, so Names must list
// its components in the same order as that table. Without a match both numbers are -1.
bool FindTenzorComponentIndexes(const std::string& Name, const TStringTenzor& Names, int& Row,
                                int& Column) {
  for (int k = 0; k < 9; ++k)
    if (Names[k] == Name) {
      Row = TenzorComponentIndexes[k].first;
      Column = TenzorComponentIndexes[k].second;
      return true;
    }
  Row = -1;
  Column = -1;
  return false;
}

bool FindTenzorComponent(const std::string& Name, int& Row, int& Column) {
  return FindTenzorComponentIndexes(Name, DefaultTenzorComponentNames, Row, Column);
}

// --- construction, comparison, norms

TVector ConstantVector(TFloat Value) { return {Value, Value, Value}; }

// Exact comparison without tolerance; a NaN component makes the vectors unequal, even to
// themselves.
bool VectorsEqual(const TVector& A, const TVector& B) {
  return A[0] == B[0] && A[1] == B[1] && A[2] == B[2];
}

// Each component is compared separately, not the length of the difference, and a difference of
// exactly Eps still counts as equal. The test is written as a negated <= so that a NaN gives
// false; a plain > would let it pass.
bool VectorsNearlyEqual(const TVector& A, const TVector& B, TFloat Eps) {
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(A[k] - B[k]) <= Eps)) return false;
  return true;
}


void VectorArrayNorms(const TVectorArray& Vectors, TArray& Norms) {
  MapArray(Vectors, Norms, [](const TVector& v) { return VectorNorm(v); });
}

// Starts from 0, which is also the result for an empty array. A NaN length fails the comparison
// and is skipped.
TFloat MaxVectorNorm(const TVectorArray& Vectors) {
  TFloat result = 0;
  for (const TVector& v : Vectors) {
    const TFloat n = VectorNorm(v);
    if (n > result) result = n;
  }
  return result;
}

TFloat VectorComponentSum(const TVector& V) { return V[0] + V[1] + V[2]; }

// Compares absolute values, and a tie goes to the lower number: (1, -3, 3) gives 2.
// PerpendicularVector relies on this choice to get the best divisor.
int LargestComponentIndex(const TVector& V) {
  const TFloat x = std::fabs(V[0]), y = std::fabs(V[1]), z = std::fabs(V[2]);
  if (x >= y && x >= z) return 1;
  if (y >= x && y >= z) return 2;
  return 3;
}

TVector NormalizedVector(const TVector& V) {
  const TFloat L = VectorNorm(V);
  if (L == 0) return ZeroVector;
  return ScaledVector(V, 1 / L);
}

// A zero vector is left as it is, because dividing by its length would turn it into NaN. Callers
// such as NormalVector and NormalizedSum depend on this for parallel or opposite inputs.
void NormalizeVector(TVector& V) {
  const TFloat L = VectorNorm(V);
  if (L != 0) ScaleVector(1 / L, V);
}

void NormalizeVectorArray(TVectorArray& Vectors) {
  for (TVector& v : Vectors) NormalizeVector(v);
}

void NormalizeVectorArrayRange(int First, int Last, TVectorArray& Vectors) {
  for (int i = First; i <= Last; ++i) NormalizeVector(Vectors[i]);
}

// Sets two components to 1 and solves V·r = 0 for the third. For V = (1, 2, 4) the third component
// is largest, so r = (1, 1, -(1 + 2) / 4) = (1, 1, -0.75), and the product 1 + 2 - 3 is 0.
TVector PerpendicularVector(const TVector& V, bool Normalize) {
  const int k = LargestComponentIndex(V) - 1;
  // The largest component is zero only when the whole vector is, and then no direction can be
  // chosen.
  if (V[k] == 0) return ZeroVector;
  const int p = (k + 1) % 3, q = (k + 2) % 3;  // (2,3), (3,1), (1,2) counted from 1
  TVector r;
  r[p] = 1;
  r[q] = 1;
  // Dividing by the component of largest size keeps this value between -2 and 2, so nearly zero
  // components of V cannot blow it up.
  r[k] = -(V[p] + V[q]) / V[k];
  if (Normalize) NormalizeVector(r);
  return r;
}

// --- arithmetic of single values

void AddVectors(const TVector& A, const TVector& B, TVector& C) { C = VectorSum(A, B); }

void SubtractVectors(const TVector& A, const TVector& B, TVector& C) { C = VectorDifference(A, B); }

TVector VectorComponentProduct(const TVector& A, const TVector& B) {
  return {A[0] * B[0], A[1] * B[1], A[2] * B[2]};
}
void MultiplyVectorComponents(const TVector& A, const TVector& B, TVector& C) {
  C = VectorComponentProduct(A, B);
}

// The quotients are all formed before C is assigned, so C may be A or B.
void DivideVectorComponents(const TVector& A, const TVector& B, TVector& C) {
  C = {A[0] / B[0], A[1] / B[1], A[2] / B[2]};
}

void MultiplyVectorByScalar(const TVector& V, TFloat X, TVector& W) { W = ScaledVector(V, X); }
void ScaleVector(TFloat X, TVector& V) { V = ScaledVector(V, X); }


void CrossMultiplyVectors(const TVector& A, const TVector& B, TVector& C) {
  C = VectorProduct(A, B);
}

void AddTenzors(const TTenzor& A, const TTenzor& B, TTenzor& C) {
  for (int k = 0; k < 9; ++k) C[k] = A[k] + B[k];
}

void MultiplyTenzorByScalar(const TTenzor& T, TFloat X, TTenzor& R) { R = ScaledTenzor(T, X); }


// Treats V as a row on the left of T, so each result component combines V with a column of T.
// TransposedTenzorVectorProduct yields the same numbers with its arguments in the other order.
TVector VectorTenzorProduct(const TVector& V, const TTenzor& T) {
  return {V[0] * T[0] + V[1] * T[3] + V[2] * T[6], V[0] * T[1] + V[1] * T[4] + V[2] * T[7],
          V[0] * T[2] + V[1] * T[5] + V[2] * T[8]};
}

TVector TransposedTenzorVectorProduct(const TTenzor& T, const TVector& V) {
  return {T[0] * V[0] + T[3] * V[1] + T[6] * V[2], T[1] * V[0] + T[4] * V[1] + T[7] * V[2],
          T[2] * V[0] + T[5] * V[1] + T[8] * V[2]};
}

// Element (i, j), counted from 0, is row i of A times column j of B: C[5] = A[3]·B[2] + A[4]·B[5]
// + A[5]·B[8]. The result is a local tensor, which lets MultiplyTenzors write over one of its own
// inputs.
TTenzor TenzorProduct(const TTenzor& A, const TTenzor& B) {
  TTenzor C;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      C[3 * i + j] = A[3 * i] * B[j] + A[3 * i + 1] * B[3 + j] + A[3 * i + 2] * B[6 + j];
  return C;
}
void MultiplyTenzors(const TTenzor& A, const TTenzor& B, TTenzor& C) { C = TenzorProduct(A, B); }

// Multiplies column i of A by column j of B, which gives the transposed product without building a
// transposed copy. With A and B equal the result is symmetric.
TTenzor TransposedTenzorProduct(const TTenzor& A, const TTenzor& B) {
  TTenzor C;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      C[3 * i + j] = A[i] * B[j] + A[3 + i] * B[3 + j] + A[6 + i] * B[6 + j];
  return C;
}

// Multiplies row i of A by row j of B, so here it is B that acts as transposed.
TTenzor TenzorTransposedProduct(const TTenzor& A, const TTenzor& B) {
  TTenzor C;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      C[3 * i + j] =
          A[3 * i] * B[3 * j] + A[3 * i + 1] * B[3 * j + 1] + A[3 * i + 2] * B[3 * j + 2];
  return C;
}

TTenzor TripleTenzorProduct(const TTenzor& A, const TTenzor& B, const TTenzor& C) {
  return TenzorProduct(TenzorProduct(A, B), C);
}

// T = 0 gives A and T = 1 gives B; T = 0.25 takes 0.75 of A and 0.25 of B. T is not limited, so
// values outside 0..1 extrapolate along the same line.
TVector InterpolateVectors(const TVector& A, const TVector& B, TFloat T) {
  const TFloat s = 1 - T;
  return {A[0] * s + B[0] * T, A[1] * s + B[1] * T, A[2] * s + B[2] * T};
}

void NegateVector(TVector& V) { V = {-V[0], -V[1], -V[2]}; }

// --- geometry of points

TVector NormalVector(const TVector& A, const TVector& B, bool Normalize) {
  TVector n = VectorProduct(A, B);
  if (Normalize) NormalizeVector(n);
  return n;
}

// Points from A to B. Coinciding points give the zero vector, with or without normalisation.
TVector DirectionVector(const TVector& A, const TVector& B, bool Normalize) {
  TVector d = VectorDifference(B, A);
  if (Normalize) NormalizeVector(d);
  return d;
}

TFloat PointDistance(const TVector& A, const TVector& B) {
  return VectorNorm(VectorDifference(B, A));
}

// Half the length of the cross product of the two edges that leave A: edges (3, 0, 0) and (0, 4,
// 0) give 0.5 · 12 = 6. Points on one line give 0.
TFloat TriangleArea(const TVector& A, const TVector& B, const TVector& C) {
  return 0.5 * VectorNorm(VectorProduct(VectorDifference(B, A), VectorDifference(C, A)));
}

// Splits the figure along the diagonal from A to C, so the corners must come in order around the
// outline.
TFloat QuadrangleArea(const TVector& A, const TVector& B, const TVector& C, const TVector& D) {
  return TriangleArea(A, B, C) + TriangleArea(C, D, A);
}

// Splits V into the part along Axis, which stays, and the part across it, which is scaled by the
// cosine and joined by the cross product Axis x V scaled by the sine. Turning (1, 0, 0) by a
// quarter turn about (0, 0, 1) gives (0, 1, 0), apart from rounding.
TVector RotateVectorAroundAxis(const TVector& V, const TVector& Axis, TFloat Angle) {
  const TFloat a = V[0], b = V[1], c = V[2];
  const TFloat d = Axis[0], e = Axis[1], f = Axis[2];
  const TFloat s = std::sin(Angle), k = std::cos(Angle);
  const TFloat along = d * a + e * b + f * c;
  return {d * along + (a * (e * e + f * f) - d * (e * b + f * c)) * k + (e * c - f * b) * s,
          e * along + (b * (d * d + f * f) - e * (d * a + f * c)) * k + (f * a - d * c) * s,
          f * along + (c * (d * d + e * e) - f * (d * a + e * b)) * k + (d * b - e * a) * s};
}

// --- arrays

void CopyVectorArray(const TVectorArray& Source, TVectorArray& Dest) { Dest = Source; }

TArray ConstantArray(TFloat Value, int Count) {
  // Checked before the cast, since a negative count converted to std::size_t would become a huge
  // size.
  if (Count < 0) throw std::length_error("Range check error");
  return TArray(static_cast<std::size_t>(Count), Value);
}

TIntArray ConstantIntArray(std::int32_t Value, int Count) {
  if (Count < 0) throw std::length_error("Range check error");
  return TIntArray(static_cast<std::size_t>(Count), Value);
}

bool AddArrays(const TArray& A, const TArray& B, TArray& C) {
  return CombineArrays(A, B, C, [](TFloat a, TFloat b) { return a + b; });
}

bool SubtractArrays(const TArray& A, const TArray& B, TArray& C) {
  return CombineArrays(A, B, C, [](TFloat a, TFloat b) { return a - b; });
}

bool MultiplyArrays(const TArray& A, const TArray& B, TArray& C) {
  return CombineArrays(A, B, C, [](TFloat a, TFloat b) { return a * b; });
}

bool AddVectorArrays(const TVectorArray& A, const TVectorArray& B, TVectorArray& C) {
  return CombineArrays(A, B, C, VectorSum);
}

bool SubtractVectorArrays(const TVectorArray& A, const TVectorArray& B, TVectorArray& C) {
  return CombineArrays(A, B, C, VectorDifference);
}

// AddTenzors writes to an output argument, so the lambda wraps it to return the sum that
// CombineArrays expects.
bool AddTenzorArrays(const TTenzorArray& A, const TTenzorArray& B, TTenzorArray& C) {
  return CombineArrays(A, B, C, [](const TTenzor& a, const TTenzor& b) {
    TTenzor c;
    AddTenzors(a, b, c);
    return c;
  });
}

// Returns no status: after a length mismatch C simply comes back empty.
void MultiplyVectorArrayComponents(const TVectorArray& A, const TVectorArray& B, TVectorArray& C) {
  CombineArrays(A, B, C, VectorComponentProduct);
}

// False means that Vectors was empty, as there are no lengths to disagree.
bool AddVectorToVectorArray(const TVector& V, const TVectorArray& Vectors, TVectorArray& R) {
  MapArray(Vectors, R, [&V](const TVector& x) { return VectorSum(x, V); });
  return !R.empty();
}

bool AccumulateArray(const TArray& A, TArray& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) B[i] = B[i] + A[i];
  return true;
}

bool AccumulateScaledArray(const TArray& A, TFloat X, TArray& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) B[i] = B[i] + X * A[i];
  return true;
}

// Rows are compared one at a time and may differ in length from each other, so triangular matrices
// can be accumulated as well.
bool AccumulateMatrix(const TMatrix& A, TMatrix& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (!AccumulateArray(A[i], B[i])) return false;
  return true;
}

bool AccumulateScaledMatrix(const TMatrix& A, const TArray& Factors, TMatrix& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (!AccumulateScaledArray(A[i], Factors[i], B[i])) return false;
  return true;
}

// FirstRow counts from 0, unlike component numbers. With three rows and FirstRow 1, the second and
// third rows change. An empty matrix or a row outside it returns false and changes nothing.
bool AddToIntMatrixRows(std::int32_t Value, int FirstRow, TIntMatrix& M) {
  if (M.empty() || FirstRow < 0 || static_cast<std::size_t>(FirstRow) >= M.size()) return false;
  for (std::size_t i = static_cast<std::size_t>(FirstRow); i < M.size(); ++i)
    for (std::int32_t& x : M[i]) x += Value;
  return true;
}

bool MultiplyArrayByScalar(const TArray& A, TFloat X, TArray& R) {
  MapArray(A, R, [X](TFloat a) { return a * X; });
  return true;
}

int MultiplyVectorArrayByScalar(const TVectorArray& Items, TFloat X, TVectorArray& R) {
  MapArray(Items, R, [X](const TVector& v) { return ScaledVector(v, X); });
  return static_cast<int>(R.size());
}

int MultiplyTenzorArrayByScalar(const TTenzorArray& Items, TFloat X, TTenzorArray& R) {
  MapArray(Items, R, [X](const TTenzor& t) { return ScaledTenzor(t, X); });
  return static_cast<int>(R.size());
}

// Returns the number of vectors written; 0 stands for a length mismatch as well as for two empty
// inputs.
int MultiplyVectorArrayByArray(const TVectorArray& Vectors, const TArray& Factors,
                               TVectorArray& R) {
  CombineArrays(Vectors, Factors, R, ScaledVector);
  return static_cast<int>(R.size());
}

int MultiplyTenzorArrayByArray(const TTenzorArray& Tensors, const TArray& Factors,
                               TTenzorArray& R) {
  CombineArrays(Tensors, Factors, R, ScaledTenzor);
  return static_cast<int>(R.size());
}

int MultiplyArrayByVectorArray(const TArray& Factors, const TVectorArray& Vectors,
                               TVectorArray& R) {
  return MultiplyVectorArrayByArray(Vectors, Factors, R);
}

int MultiplyArrayByTenzorArray(const TArray& Factors, const TTenzorArray& Tensors,
                               TTenzorArray& R) {
  return MultiplyTenzorArrayByArray(Tensors, Factors, R);
}

void ScaleVectorArray(TFloat X, TVectorArray& Vectors) {
  for (TVector& v : Vectors) ScaleVector(X, v);
}

void NegateVectorArray(TVectorArray& Vectors) {
  for (TVector& v : Vectors) NegateVector(v);
}

void NegateVectorArrayRange(int First, int Last, TVectorArray& Vectors) {
  const long long first = std::max(First, 0);
  // Signed 64-bit arithmetic makes the last index of an empty array -1, so the loop does not run;
  // an unsigned length would wrap round. With four vectors, the range -2..9 becomes 0..3.
  const long long last = std::min<long long>(Last, static_cast<long long>(Vectors.size()) - 1);
  for (long long i = first; i <= last; ++i) NegateVector(Vectors[static_cast<std::size_t>(i)]);
}

bool ScalarProductArray(const TVectorArray& A, const TVectorArray& B, TArray& R) {
  return CombineArrays(A, B, R, ScalarProduct);
}

// Returns false for an empty A, and R is then emptied as well.
bool ScalarProductArrayOverFirst(const TVectorArray& A, const TVectorArray& B, TArray& R) {
  TArray result(A.size());
  for (std::size_t i = 0; i < A.size(); ++i) result[i] = ScalarProduct(A[i], B[i]);
  R = std::move(result);
  return !A.empty();
}

bool ScalarProductsWithVector(const TVectorArray& Vectors, const TVector& V, TArray& R) {
  MapArray(Vectors, R, [&V](const TVector& x) { return ScalarProduct(x, V); });
  return !Vectors.empty();
}

// Row i of M holds the products of the vectors in VM[i] with the single vector Vectors[i]. False
// has two outcomes: M is emptied when VM is empty or the lengths differ, but when only some row of
// VM is empty, M still receives the results of all rows.
bool ScalarProductMatrix(const TVectorMatrix& VM, const TVectorArray& Vectors, TMatrix& M) {
  if (VM.empty() || VM.size() != Vectors.size()) {
    M.clear();
    return false;
  }
  TMatrix result(VM.size());
  bool allRows = true;
  for (std::size_t i = 0; i < VM.size(); ++i)
    if (!ScalarProductsWithVector(VM[i], Vectors[i], result[i])) allRows = false;
  M = std::move(result);
  return allRows;
}

int VectorProductArray(const TVectorArray& A, const TVectorArray& B, TVectorArray& C) {
  CombineArrays(A, B, C, VectorProduct);
  return static_cast<int>(C.size());
}

int VectorTenzorProductArray(const TVectorArray& A, const TTenzorArray& B, TVectorArray& C) {
  CombineArrays(A, B, C, VectorTenzorProduct);
  return static_cast<int>(C.size());
}

int TenzorVectorProductArray(const TTenzorArray& A, const TVectorArray& B, TVectorArray& C) {
  CombineArrays(A, B, C, TenzorVectorProduct);
  return static_cast<int>(C.size());
}

int TenzorProductArray(const TTenzorArray& A, const TTenzorArray& B, TTenzorArray& C) {
  CombineArrays(A, B, C, TenzorProduct);
  return static_cast<int>(C.size());
}

// Scales b by a·b, which is the projection of a onto b only when b has unit length; otherwise the
// result is larger by the factor |b|². For a = (3, 4, 0) and b = (1, 0, 0) it is (3, 0, 0).
bool ProjectVectorArray(const TVectorArray& A, const TVectorArray& B, TVectorArray& C) {
  CombineArrays(A, B, C, [](const TVector& a, const TVector& b) {
    return ScaledVector(b, ScalarProduct(a, b));
  });
  return !C.empty();
}

// Parallel pairs give a zero normal, which normalisation leaves at zero.
void NormalVectorArray(const TVectorArray& A, const TVectorArray& B, bool Normalize,
                       TVectorArray& Normals) {
  TVectorArray result(A.size());
  for (std::size_t i = 0; i < A.size(); ++i) result[i] = VectorProduct(A[i], B[i]);
  if (Normalize) NormalizeVectorArray(result);
  Normals = std::move(result);
}

// A length mismatch is reported through NaNVector, while two empty arrays give the zero vector.
// The weights are used as given and the sum is not divided by their total.
TVector WeightedVectorSum(const TArray& Weights, const TVectorArray& Vectors) {
  if (Weights.size() != Vectors.size()) return NaNVector;
  TVector sum = ZeroVector;
  for (std::size_t i = 0; i < Weights.size(); ++i)
    sum = VectorSum(sum, ScaledVector(Vectors[i], Weights[i]));
  return sum;
}

void AbsVectorArray(TVectorArray& Vectors) {
  for (TVector& v : Vectors)
    for (TFloat& x : v) x = std::fabs(x);
}

// The lengths come from B but the scaling is applied to D. Where B has a zero vector, the entry of
// D keeps its absolute size.
bool DivideVectorArrayByNorms(const TVectorArray& B, TVectorArray& D) {
  if (B.size() != D.size()) return false;
  for (std::size_t i = 0; i < B.size(); ++i) {
    const TFloat n = VectorNorm(B[i]);
    if (n != 0) ScaleVector(1 / n, D[i]);
  }
  return true;
}

// The deviation is B minus A, and Relative divides it by the length of B's vector. For A = (1, 0,
// 0) and B = (0, 2, 0) the difference is (-1, 2, 0), relative (-0.5, 1, 0), and with Absolute as
// well (0.5, 1, 0).
bool VectorArrayDeviation(const TVectorArray& A, const TVectorArray& B, TVectorArray& D,
                          bool Absolute, bool Relative) {
  TVectorArray result;
  if (!CombineArrays(A, B, result,
                     [](const TVector& a, const TVector& b) { return VectorDifference(b, a); })) {
    D.clear();
    return false;
  }
  // B is read again here, after the differences are formed, so they must stay in the local result:
  // D may be the same object as B.
  if (Relative) DivideVectorArrayByNorms(B, result);
  if (Absolute) AbsVectorArray(result);
  D = std::move(result);
  return true;
}

// Row i, counted from 0, has i + 1 elements: N = 3 gives rows of 1, 2 and 3. Zero or a negative N
// gives an empty matrix.
void MakeLowerTriangularMatrix(int N, TMatrix& M) {
  TMatrix result(static_cast<std::size_t>(std::max(N, 0)));
  for (std::size_t i = 0; i < result.size(); ++i) result[i].resize(i + 1);
  M = std::move(result);
}

namespace {

// The normal equations of either kind; product(k, i, j) and productWithValue(k, i) give the
// sampled integrands.
template <class Product, class ProductWithValue>
void FillLeastSquaresSystem(std::size_t K, std::size_t N, const TArray& Weights,
                            const TWeightIntegrateMethod& Integrate, Product product,
                            ProductWithValue productWithValue, TMatrix& Matrix, TArray& RightSide) {
  // Both results are built locally and moved out at the end, so the old outputs survive if
  // Integrate throws, and RightSide may be the same array as the sampled values or Weights.
  TMatrix matrix;
  MakeLowerTriangularMatrix(static_cast<int>(N), matrix);
  TArray right(N);
  // One buffer for the K sampled integrands, refilled before each call of Integrate. For N = 3
  // there are nine calls: six for the triangle and three for the right side.
  TArray work(K);
  for (std::size_t i = 0; i < N; ++i) {
    // Stops at the diagonal because the matrix is symmetric and row i has no elements beyond it.
    for (std::size_t j = 0; j <= i; ++j) {
      for (std::size_t k = 0; k < K; ++k) work[k] = product(k, i, j);
      matrix[i][j] = Integrate(work, Weights);
    }
    for (std::size_t k = 0; k < K; ++k) work[k] = productWithValue(k, i);
    right[i] = Integrate(work, Weights);
  }
  Matrix = std::move(matrix);
  RightSide = std::move(right);
}

}  // namespace

// The first row of F sets the number of basis functions, so every other row needs at least as many
// entries, and Values needs one entry per row of F.
bool BuildLeastSquaresSystem(const TMatrix& F, const TArray& Values, const TArray& Weights,
                             const TWeightIntegrateMethod& Integrate, TMatrix& Matrix,
                             TArray& RightSide) {
  if (F.empty() || F[0].empty()) return false;
  FillLeastSquaresSystem(
      F.size(), F[0].size(), Weights, Integrate,
      [&F](std::size_t k, std::size_t i, std::size_t j) { return F[k][i] * F[k][j]; },
      [&F, &Values](std::size_t k, std::size_t i) { return F[k][i] * Values[k]; }, Matrix,
      RightSide);
  return true;
}

// Same system for vector-valued basis functions: scalar products replace the plain products, so
// the matrix and the right side still hold single numbers.
bool BuildVectorLeastSquaresSystem(const TVectorMatrix& F, const TVectorArray& Values,
                                   const TArray& Weights, const TWeightIntegrateMethod& Integrate,
                                   TMatrix& Matrix, TArray& RightSide) {
  if (F.empty() || F[0].empty()) return false;
  FillLeastSquaresSystem(
      F.size(), F[0].size(), Weights, Integrate,
      [&F](std::size_t k, std::size_t i, std::size_t j) { return ScalarProduct(F[k][i], F[k][j]); },
      [&F, &Values](std::size_t k, std::size_t i) { return ScalarProduct(F[k][i], Values[k]); },
      Matrix, RightSide);
  return true;
}

// --- invariants and principal values

TFloat TenzorFirstInvariant(const TTenzor& T) { return T[0] + T[4] + T[8]; }

// Sum of the three 2x2 minors on the diagonal. A diagonal tensor with 1, 2, 3 gives 2 + 3 + 6 =
// 11.
TFloat TenzorSecondInvariant(const TTenzor& T) {
  return (T[0] * T[4] - T[3] * T[1]) + (T[0] * T[8] - T[6] * T[2]) + (T[4] * T[8] - T[7] * T[5]);
}

TFloat TenzorDeterminant(const TTenzor& T) {
  return T[0] * T[4] * T[8] + T[3] * T[7] * T[2] + T[1] * T[5] * T[6] - T[6] * T[4] * T[2] -
         T[0] * T[7] * T[5] - T[1] * T[3] * T[8];
}

TFloat TenzorThirdInvariant(const TTenzor& T) { return TenzorDeterminant(T); }

// Solves (T - Lambda·I)·V = 0 by setting one component to 1 and finding the other two from a pair
// of rows. For the diagonal tensor 2, 2, 1, Lambda = 1 gives (0, 0, 1), while the double value 2
// leaves every 2x2 determinant at zero, so no single direction exists and the result is false with
// NaNVector.
bool TenzorEigenVector(const TTenzor& T, TFloat Lambda, TVector& V) {
  TTenzor M = T;
  M[0] -= Lambda;
  M[4] -= Lambda;
  M[8] -= Lambda;
  static constexpr int RowPairs[3][2] = {{1, 2}, {2, 3}, {1, 3}};
  // For each fixed component (set to 1) the two unknown columns.
  static constexpr int Unknowns[3][2] = {{2, 3}, {1, 3}, {1, 2}};
  // Of the nine 2x2 systems the one with the largest determinant is solved (the first of equal
  // ones in the order fixed x, y, z and row pairs (1,2), (2,3), (1,3)). A computed eigenvalue is
  // rarely exact, so a system that is singular in theory has a tiny determinant instead of zero;
  // taking the first non-zero one would then solve noise and give a wrong direction.
  TFloat bestDet = 0;
  // bestFixed stays 0 when no determinant exceeds zero, which includes determinants that are NaN.
  int bestFixed = 0, bestR = 0, bestS = 0;
  for (int fixed = 1; fixed <= 3; ++fixed) {
    const int u = Unknowns[fixed - 1][0], w = Unknowns[fixed - 1][1];
    for (const auto& pair : RowPairs) {
      const int r = pair[0], s = pair[1];
      const TFloat det = std::fabs(
          Determinant2(TenzorAt(M, r, u), TenzorAt(M, r, w), TenzorAt(M, s, u), TenzorAt(M, s, w)));
      if (det > bestDet) {
        bestDet = det;
        bestFixed = fixed;
        bestR = r;
        bestS = s;
      }
    }
  }
  if (bestFixed != 0) {
    const int u = Unknowns[bestFixed - 1][0], w = Unknowns[bestFixed - 1][1];
    TFloat first, second;
    // The column of the fixed component, multiplied by its value 1, moves to the right side, hence
    // the minus signs.
    if (Cramer2x2(TenzorAt(M, bestR, u), TenzorAt(M, bestR, w), TenzorAt(M, bestS, u),
                  TenzorAt(M, bestS, w), -TenzorAt(M, bestR, bestFixed),
                  -TenzorAt(M, bestS, bestFixed), first, second)) {
      // This component of 1 guarantees a length above zero for the normalisation below.
      VectorAt(V, bestFixed) = 1;
      VectorAt(V, u) = first;
      VectorAt(V, w) = second;
      NormalizeVector(V);
      return true;
    }
  }
  V = NaNVector;
  return false;
}

// The principal values are the roots of L³ - I1·L² + I2·L - I3. False can mean that the cubic gave
// no roots or that only a direction is missing; in the second case Principal is still filled in.
bool PrincipalTenzorValues(const TTenzor& T, TFloat Eps, TTenzor& Principal, TVector& Dir1,
                           TVector& Dir2, TVector& Dir3, TVector& Dir12, TVector& Dir13,
                           TVector& Dir23) {
  // Principal is cleared before T is read, so the two must be different objects.
  Principal = ZeroTenzor;
  const TFloat I1 = TenzorFirstInvariant(T);
  const TFloat I2 = TenzorSecondInvariant(T);
  const TFloat I3 = TenzorThirdInvariant(T);
  TFloat L1, L2, L3;
  if (!CubicRoots(1, -I1, I2, -I3, Eps, L1, L2, L3)) {
    // Without roots the diagonal is marked with NaN, while the directions fall back to the
    // coordinate axes and the sums to zero.
    TenzorAt(Principal, 1, 1) = NaN;
    TenzorAt(Principal, 2, 2) = NaN;
    TenzorAt(Principal, 3, 3) = NaN;
    Dir1 = AxisX;
    Dir2 = AxisY;
    Dir3 = AxisZ;
    Dir12 = ZeroVector;
    Dir13 = ZeroVector;
    Dir23 = ZeroVector;
    return false;
  }
  SortDescending3(L1, L2, L3);
  TenzorAt(Principal, 1, 1) = L1;
  TenzorAt(Principal, 2, 2) = L2;
  TenzorAt(Principal, 3, 3) = L3;
  // For principal values 3, 2, 1 the three half differences are 0.5, -1 and 0.5; the middle one is
  // taken as L3 - L1 and is therefore never positive.
  TenzorAt(Principal, 2, 1) = (L1 - L2) * 0.5;
  TenzorAt(Principal, 3, 1) = (L3 - L1) * 0.5;
  TenzorAt(Principal, 3, 2) = (L2 - L3) * 0.5;
  // The three searches are stored separately so that each one runs and fills its direction, even
  // after an earlier one failed.
  const bool found1 = TenzorEigenVector(T, L1, Dir1);
  const bool found2 = TenzorEigenVector(T, L2, Dir2);
  const bool found3 = TenzorEigenVector(T, L3, Dir3);
  Dir12 = NormalizedSum(Dir1, Dir2);
  Dir13 = NormalizedSum(Dir1, Dir3);
  Dir23 = NormalizedSum(Dir2, Dir3);
  return found1 && found2 && found3;
}

bool PrincipalTenzorArrayValues(const TTenzorArray& Tensors, TFloat Eps, TTenzorArray& Principal,
                                TVectorArray& Dir1, TVectorArray& Dir2, TVectorArray& Dir3,
                                TVectorArray& Dir12, TVectorArray& Dir13, TVectorArray& Dir23) {
  // PrincipalTenzorValues clears its output before reading its input, so working in place needs a
  // copy of the tensors. The repeated call sees two different objects and goes straight on to the
  // loop.
  if (&Principal == &Tensors) {
    const TTenzorArray input = Tensors;
    return PrincipalTenzorArrayValues(input, Eps, Principal, Dir1, Dir2, Dir3, Dir12, Dir13, Dir23);
  }
  const std::size_t n = Tensors.size();
  Principal.resize(n);
  Dir1.resize(n);
  Dir2.resize(n);
  Dir3.resize(n);
  Dir12.resize(n);
  Dir13.resize(n);
  Dir23.resize(n);
  // True means that at least one tensor was fully solved, not that all were; an empty array gives
  // false.
  bool any = false;
  for (std::size_t i = 0; i < n; ++i)
    if (PrincipalTenzorValues(Tensors[i], Eps, Principal[i], Dir1[i], Dir2[i], Dir3[i], Dir12[i],
                              Dir13[i], Dir23[i]))
      any = true;
  return any;
}

// Rows may have different lengths, and an empty row gives an empty row of norms.
void VectorMatrixNorms(const TVectorMatrix& vectors, TMatrix& m) {
  m.assign(vectors.size(), TArray());
  for (std::size_t i = 0; i < vectors.size(); ++i) VectorArrayNorms(vectors[i], m[i]);
}

void SymmetrizeTenzorFromLower(TTenzor& T) {
  TenzorAt(T, 1, 2) = TenzorAt(T, 2, 1);
  TenzorAt(T, 1, 3) = TenzorAt(T, 3, 1);
  TenzorAt(T, 2, 3) = TenzorAt(T, 3, 2);
}

void MultiplyTenzorByScalarInPlace(TFloat x, TTenzor& T) {
  for (TFloat& t : T) t *= x;
}

// first counts from 0 and shifts only values: with first = 4 and count = 2, values[4] is
// multiplied by factors[0] and values[5] by factors[1]. A count of zero or less changes nothing.
void ScaleFloatRun(int first, int count, const TArray& factors, TArray& values) {
  for (int i = 0; i < count; ++i) values[first + i] *= factors[i];
}

void ScaleVectorRun(int first, int count, const TArray& factors, TVectorArray& values) {
  for (int i = 0; i < count; ++i) ScaleVector(factors[i], values[first + i]);
}

// Each factor multiplies all nine components of its tensor.
void ScaleTenzorRun(int first, int count, const TArray& factors, TTenzorArray& values) {
  for (int i = 0; i < count; ++i) MultiplyTenzorByScalarInPlace(factors[i], values[first + i]);
}

}  // namespace veltra
