#pragma once
// The small linear-algebra library: 3-vectors, 3x3 tensors stored row by row, bases, the dynamic
// arrays of them, principal values of tensors and the normal equations of weighted least squares.
//
// Component, row and column numbers in arguments count from 1, as in the formulas of the system;
// the storage behind them counts from 0. TenzorAt and VectorAt do the conversion in one place.
//
// Array operations that combine two arrays compare their lengths first; unless said otherwise the
// output is emptied on a mismatch and the operation reports failure. Outputs may be the same
// object as an input.

#include <cmath>
#include <functional>
#include <string>

#include "BaseTypes.h"

namespace veltra {

// Integrates sampled values with the given weights.
using TWeightIntegrateMethod = std::function<TFloat(const TArray& values, const TArray& weights)>;

// Element [Row, Column] of a tensor, both counted from 1.
inline TFloat& TenzorAt(TTenzor& T, int Row, int Column) { return T[3 * (Row - 1) + (Column - 1)]; }
inline TFloat TenzorAt(const TTenzor& T, int Row, int Column) {
  return T[3 * (Row - 1) + (Column - 1)];
}
// Component Index (1..3) of a vector.
inline TFloat& VectorAt(TVector& V, int Index) { return V[Index - 1]; }
inline TFloat VectorAt(const TVector& V, int Index) { return V[Index - 1]; }

// --- component access
TVector GetTenzorColumn(int Index, const TTenzor& T);
void SetTenzorColumn(int Index, const TVector& V, TTenzor& T);
TStringVector GetStringTenzorColumn(int Index, const TStringTenzor& T);
void SetStringTenzorColumn(int Index, const TStringVector& V, TStringTenzor& T);
void GetVectorArrayComponent(int Index, const TVectorArray& Vectors, TArray& Values);
void GetTenzorArrayComponent(int Row, int Column, const TTenzorArray& Tensors, TArray& Values);
// Values must hold at least as many entries as Tensors.
void SetTenzorArrayComponent(int Row, int Column, const TArray& Values, TTenzorArray& Tensors);
bool FindComponentIndex(const std::string& Name, const TStringVector& Names, int& Index);
bool FindVectorComponent(const std::string& Name, int& Index);
bool FindTenzorComponentIndexes(const std::string& Name, const TStringTenzor& Names, int& Row,
                                int& Column);
bool FindTenzorComponent(const std::string& Name, int& Row, int& Column);

// --- construction, comparison, norms
TVector ConstantVector(TFloat Value);
bool VectorsEqual(const TVector& A, const TVector& B);
bool VectorsNearlyEqual(const TVector& A, const TVector& B, TFloat Eps);
inline TFloat VectorNorm(const TVector& V) { return std::sqrt(V[0] * V[0] + V[1] * V[1] + V[2] * V[2]); }
void VectorArrayNorms(const TVectorArray& Vectors, TArray& Norms);
TFloat MaxVectorNorm(const TVectorArray& Vectors);
TFloat VectorComponentSum(const TVector& V);
int LargestComponentIndex(const TVector& V);  // 1..3
TVector NormalizedVector(const TVector& V);
void NormalizeVector(TVector& V);
void NormalizeVectorArray(TVectorArray& Vectors);
// First..Last inclusive; the caller keeps them inside the array.
void NormalizeVectorArrayRange(int First, int Last, TVectorArray& Vectors);
TVector PerpendicularVector(const TVector& V, bool Normalize);

// --- arithmetic of single values
inline TVector VectorSum(const TVector& A, const TVector& B) { return {A[0] + B[0], A[1] + B[1], A[2] + B[2]}; }
void AddVectors(const TVector& A, const TVector& B, TVector& C);
inline TVector VectorDifference(const TVector& A, const TVector& B) {
  return {A[0] - B[0], A[1] - B[1], A[2] - B[2]};
}
void SubtractVectors(const TVector& A, const TVector& B, TVector& C);
TVector VectorComponentProduct(const TVector& A, const TVector& B);
void MultiplyVectorComponents(const TVector& A, const TVector& B, TVector& C);
void DivideVectorComponents(const TVector& A, const TVector& B, TVector& C);
inline TVector ScaledVector(const TVector& V, TFloat X) { return {V[0] * X, V[1] * X, V[2] * X}; }
void MultiplyVectorByScalar(const TVector& V, TFloat X, TVector& W);
void ScaleVector(TFloat X, TVector& V);
inline TFloat ScalarProduct(const TVector& A, const TVector& B) { return A[0] * B[0] + A[1] * B[1] + A[2] * B[2]; }
inline TVector VectorProduct(const TVector& A, const TVector& B) {
  return {A[1] * B[2] - A[2] * B[1], A[2] * B[0] - A[0] * B[2], A[0] * B[1] - A[1] * B[0]};
}
void CrossMultiplyVectors(const TVector& A, const TVector& B, TVector& C);
void AddTenzors(const TTenzor& A, const TTenzor& B, TTenzor& C);
void MultiplyTenzorByScalar(const TTenzor& T, TFloat X, TTenzor& R);
inline TVector TenzorVectorProduct(const TTenzor& T, const TVector& V) {
  return {T[0] * V[0] + T[1] * V[1] + T[2] * V[2], T[3] * V[0] + T[4] * V[1] + T[5] * V[2],
          T[6] * V[0] + T[7] * V[1] + T[8] * V[2]};
}
TVector VectorTenzorProduct(const TVector& V, const TTenzor& T);
TVector TransposedTenzorVectorProduct(const TTenzor& T, const TVector& V);
TTenzor TenzorProduct(const TTenzor& A, const TTenzor& B);
void MultiplyTenzors(const TTenzor& A, const TTenzor& B, TTenzor& C);
TTenzor TransposedTenzorProduct(const TTenzor& A, const TTenzor& B);  // transpose(A)·B
TTenzor TenzorTransposedProduct(const TTenzor& A, const TTenzor& B);  // A·transpose(B)
TTenzor TripleTenzorProduct(const TTenzor& A, const TTenzor& B, const TTenzor& C);
TVector InterpolateVectors(const TVector& A, const TVector& B, TFloat T);
void NegateVector(TVector& V);

// --- geometry of points
TVector NormalVector(const TVector& A, const TVector& B, bool Normalize);
TVector DirectionVector(const TVector& A, const TVector& B, bool Normalize);
TFloat PointDistance(const TVector& A, const TVector& B);
TFloat TriangleArea(const TVector& A, const TVector& B, const TVector& C);
TFloat QuadrangleArea(const TVector& A, const TVector& B, const TVector& C, const TVector& D);
// Turns V by Angle radians about Axis (right-hand rule); Axis is expected to be a unit vector.
TVector RotateVectorAroundAxis(const TVector& V, const TVector& Axis, TFloat Angle);

// --- arrays
void CopyVectorArray(const TVectorArray& Source, TVectorArray& Dest);
// A negative Count throws std::length_error (the range error of array sizing).
TArray ConstantArray(TFloat Value, int Count);
TIntArray ConstantIntArray(std::int32_t Value, int Count);
bool AddArrays(const TArray& A, const TArray& B, TArray& C);
bool SubtractArrays(const TArray& A, const TArray& B, TArray& C);
bool MultiplyArrays(const TArray& A, const TArray& B, TArray& C);
bool AddVectorArrays(const TVectorArray& A, const TVectorArray& B, TVectorArray& C);
bool SubtractVectorArrays(const TVectorArray& A, const TVectorArray& B, TVectorArray& C);
bool AddTenzorArrays(const TTenzorArray& A, const TTenzorArray& B, TTenzorArray& C);
void MultiplyVectorArrayComponents(const TVectorArray& A, const TVectorArray& B, TVectorArray& C);
bool AddVectorToVectorArray(const TVector& V, const TVectorArray& Vectors, TVectorArray& R);
// The accumulators leave B unchanged on a length mismatch.
bool AccumulateArray(const TArray& A, TArray& B);
bool AccumulateScaledArray(const TArray& A, TFloat X, TArray& B);
// Row by row; the first row that differs in length stops with False, earlier rows stay accumulated.
bool AccumulateMatrix(const TMatrix& A, TMatrix& B);
// Factors holds at least one entry per row of A.
bool AccumulateScaledMatrix(const TMatrix& A, const TArray& Factors, TMatrix& B);
bool AddToIntMatrixRows(std::int32_t Value, int FirstRow, TIntMatrix& M);
bool MultiplyArrayByScalar(const TArray& A, TFloat X, TArray& R);
int MultiplyVectorArrayByScalar(const TVectorArray& Items, TFloat X, TVectorArray& R);
int MultiplyTenzorArrayByScalar(const TTenzorArray& Items, TFloat X, TTenzorArray& R);
int MultiplyVectorArrayByArray(const TVectorArray& Vectors, const TArray& Factors, TVectorArray& R);
int MultiplyTenzorArrayByArray(const TTenzorArray& Tensors, const TArray& Factors, TTenzorArray& R);
int MultiplyArrayByVectorArray(const TArray& Factors, const TVectorArray& Vectors, TVectorArray& R);
int MultiplyArrayByTenzorArray(const TArray& Factors, const TTenzorArray& Tensors, TTenzorArray& R);
void ScaleVectorArray(TFloat X, TVectorArray& Vectors);
void NegateVectorArray(TVectorArray& Vectors);
// Negates max(First, 0) .. min(Last, length - 1).
void NegateVectorArrayRange(int First, int Last, TVectorArray& Vectors);
bool ScalarProductArray(const TVectorArray& A, const TVectorArray& B, TArray& R);
// Over the length of A; B holds at least as many vectors.
bool ScalarProductArrayOverFirst(const TVectorArray& A, const TVectorArray& B, TArray& R);
bool ScalarProductsWithVector(const TVectorArray& Vectors, const TVector& V, TArray& R);
bool ScalarProductMatrix(const TVectorMatrix& VM, const TVectorArray& Vectors, TMatrix& M);
int VectorProductArray(const TVectorArray& A, const TVectorArray& B, TVectorArray& C);
int VectorTenzorProductArray(const TVectorArray& A, const TTenzorArray& B, TVectorArray& C);
int TenzorVectorProductArray(const TTenzorArray& A, const TVectorArray& B, TVectorArray& C);
int TenzorProductArray(const TTenzorArray& A, const TTenzorArray& B, TTenzorArray& C);
bool ProjectVectorArray(const TVectorArray& A, const TVectorArray& B, TVectorArray& C);
// B holds at least as many vectors as A.
void NormalVectorArray(const TVectorArray& A, const TVectorArray& B, bool Normalize,
                       TVectorArray& Normals);
TVector WeightedVectorSum(const TArray& Weights, const TVectorArray& Vectors);
void AbsVectorArray(TVectorArray& Vectors);
bool DivideVectorArrayByNorms(const TVectorArray& B, TVectorArray& D);
bool VectorArrayDeviation(const TVectorArray& A, const TVectorArray& B, TVectorArray& D,
                          bool Absolute, bool Relative);
void MakeLowerTriangularMatrix(int N, TMatrix& M);
// F[k][i] is basis function i at sample k. Fills the lower triangle (j <= i) of the symmetric
// normal matrix and the right side; False with the outputs untouched when F or F[0] is empty.
bool BuildLeastSquaresSystem(const TMatrix& F, const TArray& Values, const TArray& Weights,
                             const TWeightIntegrateMethod& Integrate, TMatrix& Matrix,
                             TArray& RightSide);
bool BuildVectorLeastSquaresSystem(const TVectorMatrix& F, const TVectorArray& Values,
                                   const TArray& Weights, const TWeightIntegrateMethod& Integrate,
                                   TMatrix& Matrix, TArray& RightSide);

// --- invariants and principal values
TFloat TenzorFirstInvariant(const TTenzor& T);
TFloat TenzorSecondInvariant(const TTenzor& T);
TFloat TenzorDeterminant(const TTenzor& T);
TFloat TenzorThirdInvariant(const TTenzor& T);
bool TenzorEigenVector(const TTenzor& T, TFloat Lambda, TVector& V);
// Principal values L1 >= L2 >= L3 on the diagonal, the half differences below it, zeros above;
// the unit principal directions and the normalised sums of two of them.
bool PrincipalTenzorValues(const TTenzor& T, TFloat Eps, TTenzor& Principal, TVector& Dir1,
                           TVector& Dir2, TVector& Dir3, TVector& Dir12, TVector& Dir13,
                           TVector& Dir23);
bool PrincipalTenzorArrayValues(const TTenzorArray& Tensors, TFloat Eps, TTenzorArray& Principal,
                                TVectorArray& Dir1, TVectorArray& Dir2, TVectorArray& Dir3,
                                TVectorArray& Dir12, TVectorArray& Dir13, TVectorArray& Dir23);

// One row of lengths per row of vectors.
void VectorMatrixNorms(const TVectorMatrix& vectors, TMatrix& m);
// The upper triangle takes the values of the lower one; the diagonal and the lower triangle stay.
void SymmetrizeTenzorFromLower(TTenzor& T);
void MultiplyTenzorByScalarInPlace(TFloat x, TTenzor& T);
// values[first + i] times factors[i] for i < count: the factors belong to one region's functions,
// the values to a row of a larger collocation matrix. The caller guarantees both lengths.
void ScaleFloatRun(int first, int count, const TArray& factors, TArray& values);
void ScaleVectorRun(int first, int count, const TArray& factors, TVectorArray& values);
void ScaleTenzorRun(int first, int count, const TArray& factors, TTenzorArray& values);

}  // namespace veltra
