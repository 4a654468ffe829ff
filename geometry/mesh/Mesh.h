#pragma once
// Structured meshes in parameter space: node distributions with power-law clustering, grids and
// their connectivity, trapezoid strips and triangle fans for four-sided patches with unequal or
// collapsed sides, blended grids, element centres, boundary and unique edges, and level lines.
//
// A mesh is a pair of parallel arrays U, V (or a TVectorArray of nodes) and a TIntMatrix of elements,
// one row per element. Grid nodes are numbered row by row: with nu divisions in the first parameter
// and nv in the second, node (i, j) is number i * (nv + 1) + j. Element edges run cyclically in row
// order. Every output array is resized by the routine that fills it.

#include "BaseTypes.h"
#include "Reflection.h"

#include <cstdint>
#include <string>

namespace veltra {

// Ordinals 0 and 1: the reverse of TTessellationUnit; never convert one into the other by ordinal.
enum class TSurfaceMeshUnit { smuTriangle, smuQuad };
using enum TSurfaceMeshUnit;
VELTRA_ENUM_INFO(TSurfaceMeshUnit, smuTriangle, smuQuad);

// "Triangle", "Quad", in ordinal order.
const TStringArray& SurfaceMeshUnitCaptions();

// N + 1 positions in [0, 1]: uniform for e = 0, 1 and -1, dense near 0 for e > 1, near 1 for
// 0 < e < 1, in the middle for e < -1 and at both ends for -1 < e < 0. False (T empty) when N < 1.
bool NodeDistribution(TFloat Exponent, int N, TArray& T);

void SegmentElements(int N, TIntMatrix& E);

// The unit whose caption matches Text; smuTriangle when none does.
TSurfaceMeshUnit StrToSurfaceMeshUnit(const std::string& Text);
int SurfaceMeshUnitNodeCount(TSurfaceMeshUnit Unit);

void QuadGridElements(int Rows, int Columns, TIntMatrix& E);
void TriangleGridElements(int Rows, int Columns, TIntMatrix& E);
// E is left as it is for a unit that is neither value.
void GridElements(TSurfaceMeshUnit Unit, int Rows, int Columns, TIntMatrix& E);

// The largest division of one side of a grid whose other side has the given division (taken as 0
// below 0) such that its (D + 1) x (other + 1) nodes can still be numbered with an Integer.
std::int64_t LargestGridDivision(std::int64_t other);
void ParameterGridNodes(TFloat U1, TFloat U2, TFloat V1, TFloat V2, int NU, int NV, TArray& U, TArray& V);
// Components IA, IB and IC are numbered 1..3; P is empty when they are not.
void PlaneGridPoints(TFloat A1, TFloat A2, TFloat B1, TFloat B2, TFloat Value, int IA, int IB, int IC,
                     int NA, int NB, TVectorArray& P);

// Strip meshes of a four-sided patch with A divisions on one parallel side and B on the other. A strip
// mesh of equal sides is a grid: with A = B (or a negative count) the outputs are empty.
void TrapezoidElements(int A, int B, TIntMatrix& E);
void TrapezoidNodes(int A, int B, TFloat U1, TFloat U2, TFloat V1, TFloat V2, TArray& U, TArray& V);
void TrapezoidMesh(int A, int B, TFloat U1, TFloat U2, TFloat V1, TFloat V2, TIntMatrix& E, TArray& U,
                   TArray& V);
void ClusteredTrapezoidNodes(int A, int B, TFloat E1, TFloat E2, TArray& U, TArray& V);
void ClusteredTrapezoidMesh(int A, int B, TFloat E1, TFloat E2, TIntMatrix& E, TArray& U, TArray& V);
int TrapezoidTriangleCount(int A, int B);

// Side divisions A, B, C, D of a patch, C opposite A and D opposite B.
bool MaxDivisionRatio(int A, int B, int C, int D, TFloat& Ratio);
bool DetectFanPatch(int A, int B, int C, int D, int& Pair, int& Side, int& N);

void CreateTriangleFanMesh(int N, TFloat U1, TFloat U2, TFloat VApex, TFloat VRow, TIntMatrix& E,
                           TArray& U, TArray& V);
void CreateBlendedGridNodes(int NU, int NV, TFloat E1, TFloat E2, TFloat E3, TFloat E4, TArray& U,
                            TArray& V);

// An element with fewer nodes than NodesPerElement, or a node outside U and V, has the centre NaN.
void GetElementCenters(const TIntMatrix& E, const TArray& U, const TArray& V, int NodesPerElement,
                       TArray& CU, TArray& CV);

int GetMeshBoundaryEdges(const TIntMatrix& E, int NodeCount, TIntMatrix& Edges);
int FindEdge(const TIntMatrix& Edges, const TIntArray& Edge, int Last);
int GetUniqueEdges(const TIntMatrix& E, TIntMatrix& Edges, TIntMatrix& ElementEdges);

// Where a level crosses one element: two edges as node pairs (start, end) and the fraction of the
// crossing on each, from start (0) to end (1).
struct TLevelCrossing {
  std::int32_t Edge1Start = -1;
  std::int32_t Edge1End = -1;
  std::int32_t Edge2Start = -1;
  std::int32_t Edge2End = -1;
  TFloat Fraction1 = NaN;
  TFloat Fraction2 = NaN;
};

bool ElementLevelCrossing(TFloat Level, int Last, const TIntArray& ElementNodes, const TArray& NodeValues,
                          TLevelCrossing& Crossing);
// Last is the last node entry of an element that counts (m - 1 for elements of m nodes). The first
// element other than Exclude that holds both nodes; -1 when none.
int FindElementWithEdge(int Exclude, int Node1, int Node2, int Last, const TIntMatrix& E);
bool ElementHasNode(const TIntArray& ElementNodes, int Node, int Last);

bool GetIsoLines(const TIntMatrix& E, const TVectorArray& Nodes, const TArray& NodeValues, const TArray& Levels,
                 TIntMatrixArray& EdgeNodes1, TIntMatrixArray& EdgeNodes2, TMatrixArray& Fractions);
bool GetIsoLinePoints(const TIntMatrixArray& EdgeNodes1, const TIntMatrixArray& EdgeNodes2,
                      const TMatrixArray& Fractions, const TVectorArray& Nodes, TVectorMatrixArray& Points);

}  // namespace veltra
