/*
 * Node parameters and element lists for structured surface meshes are generated here, and finished
 * meshes are searched for edges and level lines. Elements are rows of zero-based node numbers;
 * nodes and elements often come from separate routines, so both must follow the same row-by-row
 * numbering. Level lines take two steps: GetIsoLines walks from element to element and stores each
 * point as two node numbers and a fraction, and GetIsoLinePoints turns these into coordinates.
 * Apart from the cached unit captions, data passes through arguments alone.
 */
#include "Mesh.h"

#include "ClassUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace veltra {

namespace {

inline TFloat Sign(TFloat a) { return a > 0 ? 1.0 : (a < 0 ? -1.0 : 0.0); }

// Rows of one trapezoid strip mesh: the number of divisions of row r.
inline int TrapezoidRowDivisions(int A, int B, int r) { return A > B ? A - r : A + r; }

// Equal A and B would give no strip at all, and the node routines divide by the number of strips.
inline bool TrapezoidValid(int A, int B) { return A >= 0 && B >= 0 && A != B; }

inline bool NodeIn(std::int32_t node, size_t count) { return node >= 0 && static_cast<size_t>(node) < count; }

// The order of the nodes does not matter: (2, 5) and (5, 2) both give 5 in the high half and 2 in
// the low half.
inline std::uint64_t PairKey(std::int32_t a, std::int32_t b) {
  const auto lo = static_cast<std::uint32_t>(std::min(a, b));
  const auto hi = static_cast<std::uint32_t>(std::max(a, b));
  return (std::uint64_t{hi} << 32) | lo;
}

// Entries 0..Last of a row, never past its end.
inline int LastIndex(const TIntArray& row, int Last) {
  // The size is made signed before 1 is subtracted, so an empty row gives -1 and the callers'
  // loops do not run.
  return std::min(Last, static_cast<int>(row.size()) - 1);
}

}  // namespace

const TStringArray& SurfaceMeshUnitCaptions() {
  // StrToSurfaceMeshUnit casts a caption's index to the enum, so the captions must stay in ordinal
  // order.
  static const TStringArray captions = [] {
    TStringArray names;
    GetEnumNames(TypeInfo<TSurfaceMeshUnit>(), true, names);
    return names;
  }();
  return captions;
}

// Maps the even positions s = i / N to clustered ones that still run from 0 to 1. With N = 4,
// exponent 2 crowds the nodes towards 0 (0, 0.0625, 0.25, 0.5625, 1) and exponent 0.5 mirrors that
// towards 1. Exponents 0 and 1 keep them even.
bool NodeDistribution(TFloat Exponent, int N, TArray& T) {
  // The positions are i / N: no distribution without a division.
  if (N < 1) {
    T.clear();
    return false;
  }
  T.resize(static_cast<size_t>(N) + 1);
  const TFloat e = Exponent;
  for (int i = 0; i <= N; ++i) {
    const TFloat s = static_cast<TFloat>(i) / N;
    TFloat t;
    if (e == 1.0 || e == 0.0) {
      t = s;
    } else if (e > 1.0) {
      t = std::pow(s, e);
    } else if (e > 0.0) {
      // The mirror image of the power law above: for e = 0.5 and s = 0.25 it gives 1 - 0.75^2 =
      // 0.4375.
      t = 1.0 - std::pow(1.0 - s, 1.0 / e);
    } else if (e < 0.0) {
      // Negative exponents act symmetrically about 0.5. At s = 0.25, exponent -2 gives 0.375,
      // crowding the middle, and -0.5 gives 0.125, crowding both ends; -1 is even again.
      const TFloat b = std::fabs(e);
      const TFloat a = s - 0.5;
      if (b > 1.0)
        t = 0.5 * Sign(a) * std::pow(std::fabs(2.0 * a), b) + 0.5;
      else
        t = (Sign(a) * (1.0 - std::pow(1.0 - std::fabs(2.0 * a), 1.0 / b)) + 1.0) * 0.5;
    } else {
      t = NaN;  // a NaN exponent
    }
    T[static_cast<size_t>(i)] = t;
  }
  return true;
}

void SegmentElements(int N, TIntMatrix& E) {
  E.assign(static_cast<size_t>(std::max(N, 0)), TIntArray{});
  for (int i = 0; i < N; ++i) E[static_cast<size_t>(i)] = {i, i + 1};
}

// Text that matches no caption falls back to triangles, so callers cannot tell it from a real
// choice of triangles.
TSurfaceMeshUnit StrToSurfaceMeshUnit(const std::string& Text) {
  int index = -1;
  if (FindCaptionInArray(SurfaceMeshUnitCaptions(), Text, index)) return static_cast<TSurfaceMeshUnit>(index);
  return smuTriangle;
}

int SurfaceMeshUnitNodeCount(TSurfaceMeshUnit Unit) {
  switch (Unit) {
    case smuTriangle:
      return 3;
    case smuQuad:
      return 4;
  }
  return 0;
}

// Nodes run row by row with Columns + 1 in each row, the order in which ParameterGridNodes makes
// them for NU = Rows and NV = Columns.
void QuadGridElements(int Rows, int Columns, TIntMatrix& E) {
  E.clear();
  if (Rows < 1 || Columns < 1) return;
  E.resize(static_cast<size_t>(Rows) * Columns);
  for (int i = 0; i < Rows * Columns; ++i) {
    // One is added per finished row to step over its last node, which starts no cell. With 3
    // columns, cell 4 has k = 5 and the nodes {5, 6, 10, 9}.
    const int k = i + i / Columns;
    E[static_cast<size_t>(i)] = {k, k + 1, k + Columns + 2, k + Columns + 1};
  }
}

// Each cell of the quad grid is cut along the diagonal from k to k + Columns + 2, and both halves
// keep the turning direction of the quad. With 3 columns, cell 4 becomes {5, 10, 9} and {5, 6,
// 10}.
void TriangleGridElements(int Rows, int Columns, TIntMatrix& E) {
  E.clear();
  if (Rows < 1 || Columns < 1) return;
  E.reserve(2 * static_cast<size_t>(Rows) * Columns);
  for (int i = 0; i < Rows * Columns; ++i) {
    const int k = i + i / Columns;
    E.push_back({k, k + Columns + 2, k + Columns + 1});
    E.push_back({k, k + 1, k + Columns + 2});
  }
}

// A unit value that is neither of the two leaves E as it was.
void GridElements(TSurfaceMeshUnit Unit, int Rows, int Columns, TIntMatrix& E) {
  if (Unit == smuTriangle)
    TriangleGridElements(Rows, Columns, E);
  else if (Unit == smuQuad)
    QuadGridElements(Rows, Columns, E);
}

namespace {

// Grid values A1..A2 in N divisions with both ends exact.
inline TFloat GridValue(TFloat A1, TFloat A2, int N, int j) {
  // Testing j = 0 first also covers N = 0, where the division below must not be reached. The test
  // for j = N avoids the rounding error of multiplying the step back up.
  if (j == 0) return A1;
  if (j == N) return A2;
  return A1 + (A2 - A1) / N * j;
}

}  // namespace

// The largest n for which (n + 1) * (other + 1) nodes still fit in a signed 32-bit number. For
// other = 99 that is 2147483647 / 100 - 1 = 21474835. A negative argument counts as 0.
std::int64_t LargestGridDivision(std::int64_t other) {
  return std::numeric_limits<std::int32_t>::max() / (std::max<std::int64_t>(other, 0) + 1) - 1;
}

// V runs fastest: node (j, k) has the number j * (NV + 1) + k, so with NV = 3 node (1, 2) is
// number 6. Zero divisions are allowed and give a single value, U1 or V1; negative ones leave both
// arrays empty.
void ParameterGridNodes(TFloat U1, TFloat U2, TFloat V1, TFloat V2, int NU, int NV, TArray& U, TArray& V) {
  U.clear();
  V.clear();
  if (NU < 0 || NV < 0) return;
  const size_t count = (static_cast<size_t>(NU) + 1) * (static_cast<size_t>(NV) + 1);
  U.resize(count);
  V.resize(count);
  size_t n = 0;
  for (int j = 0; j <= NU; ++j) {
    const TFloat u = GridValue(U1, U2, NU, j);
    for (int k = 0; k <= NV; ++k, ++n) {
      U[n] = u;
      V[n] = GridValue(V1, V2, NV, k);
    }
  }
}

// IA, IB and IC are component numbers from 1 to 3 saying where the two grid values and the fixed
// Value go. With IA = 2, IB = 3, IC = 1 the grid lies in the second and third components and Value
// fills the first. Any other number leaves P empty.
void PlaneGridPoints(TFloat A1, TFloat A2, TFloat B1, TFloat B2, TFloat Value, int IA, int IB, int IC, int NA,
                     int NB, TVectorArray& P) {
  TArray a, b;
  ParameterGridNodes(A1, A2, B1, B2, NA, NB, a, b);
  P.clear();
  const auto component = [](int i) { return i >= 1 && i <= 3; };
  if (!component(IA) || !component(IB) || !component(IC)) return;
  P.resize(a.size());
  for (size_t n = 0; n < a.size(); ++n) {
    TVector& p = P[n];
    // If two of the component numbers are equal, the later assignment wins and the component
    // nobody names stays 0.
    p = ZeroVector;
    p[static_cast<size_t>(IA - 1)] = a[n];
    p[static_cast<size_t>(IB - 1)] = b[n];
    p[static_cast<size_t>(IC - 1)] = Value;
  }
}

// Builds strips between rows whose divisions change by one, from A at the bottom to B at the top.
// For A = 2, B = 1 the nodes are 0 to 2 and 3 to 4, and the triangles are {0, 1, 3}, {1, 4, 3} and
// {1, 2, 4}. The numbering must match TrapezoidNodes and ClusteredTrapezoidNodes.
void TrapezoidElements(int A, int B, TIntMatrix& E) {
  E.clear();
  if (!TrapezoidValid(A, B)) return;
  E.reserve(static_cast<size_t>(TrapezoidTriangleCount(A, B)));
  int s = 0;  // number of the first node of the bottom row
  if (A > B) {
    for (int c = A; c >= B + 1; --c) {
      const int t = s + c + 1;  // top row: c - 1 divisions
      E.push_back({s, s + 1, t});
      for (int i = 1; i <= c - 1; ++i) {
        E.push_back({s + i, t + i, t + i - 1});
        E.push_back({s + i, s + i + 1, t + i});
      }
      // The top row of this strip is the bottom row of the next, so the strips share their nodes.
      s = t;
    }
  } else {
    // The growing case can start from a single point: with A = 0 the first strip is the one
    // triangle {0, 2, 1}.
    for (int c = A; c <= B - 1; ++c) {
      const int t = s + c + 1;  // top row: c + 1 divisions
      for (int i = 0; i <= c; ++i) {
        E.push_back({s + i, t + i + 1, t + i});
        if (i < c) E.push_back({s + i, s + i + 1, t + i + 1});
      }
      s = t;
    }
  }
}

void TrapezoidNodes(int A, int B, TFloat U1, TFloat U2, TFloat V1, TFloat V2, TArray& U, TArray& V) {
  U.clear();
  V.clear();
  if (!TrapezoidValid(A, B)) return;
  const int n = std::abs(A - B);
  // Sum of c + 1 over all rows: A = 2, B = 0 gives 3 + 2 + 1 = 4 * 3 / 2 = 6. The product is even
  // for any A and B, so halving loses nothing.
  const size_t count = static_cast<size_t>(A + B + 2) * (n + 1) / 2;
  U.reserve(count);
  V.reserve(count);
  for (int r = 0; r <= n; ++r) {
    const int c = TrapezoidRowDivisions(A, B, r);
    const TFloat v = V1 + (V2 - V1) / n * r;
    // A row without divisions is a single node; it is placed at U1, since the step below would
    // divide by zero.
    if (c == 0) {
      U.push_back(U1);
      V.push_back(v);
      continue;
    }
    for (int k = 0; k <= c; ++k) {
      U.push_back(U1 + (U2 - U1) / c * k);
      V.push_back(v);
    }
  }
}

void TrapezoidMesh(int A, int B, TFloat U1, TFloat U2, TFloat V1, TFloat V2, TIntMatrix& E, TArray& U,
                   TArray& V) {
  TrapezoidNodes(A, B, U1, U2, V1, V2, U, V);
  TrapezoidElements(A, B, E);
}

void ClusteredTrapezoidNodes(int A, int B, TFloat E1, TFloat E2, TArray& U, TArray& V) {
  U.clear();
  V.clear();
  if (!TrapezoidValid(A, B)) return;
  const int n = std::abs(A - B);
  TArray d1, d2;
  // TrapezoidValid guarantees n >= 1, so neither distribution can fail and the results need no
  // check.
  NodeDistribution(E1, n, d1);
  NodeDistribution(E2, n, d2);
  for (int r = 0; r <= n; ++r) {
    const int c = TrapezoidRowDivisions(A, B, r);
    for (int k = 0; k <= c; ++k) {
      const TFloat d = c == 0 ? 0.0 : static_cast<TFloat>(k) / c;
      U.push_back(d);
      // E1 sets the spacing of the rows at U = 1 and E2 that at U = 0; in between the two are
      // blended linearly. The single node of a collapsed row has d = 0 and so follows E2 alone.
      V.push_back(d1[static_cast<size_t>(r)] * d + d2[static_cast<size_t>(r)] * (1.0 - d));
    }
  }
}

void ClusteredTrapezoidMesh(int A, int B, TFloat E1, TFloat E2, TIntMatrix& E, TArray& U, TArray& V) {
  ClusteredTrapezoidNodes(A, B, E1, E2, U, V);
  TrapezoidElements(A, B, E);
}

// A strip between c and c - 1 divisions has 2c - 1 triangles. For A = 4, B = 2 that is 7 + 5 = 12
// = (4 + 2) * 2.
int TrapezoidTriangleCount(int A, int B) { return (A + B) * std::abs(A - B); }

// Compares the opposite sides A with C and B with D, each ratio turned so that it is at least 1,
// and returns true when the first pair is the more uneven. A = 2, C = 6 gives 3 and B = 4, D = 5
// gives 1.25, so Ratio is 3 and the result true. Ties also return true.
bool MaxDivisionRatio(int A, int B, int C, int D, TFloat& Ratio) {
  constexpr TFloat Infinity = std::numeric_limits<TFloat>::infinity();
  // A side without divisions counts as infinitely uneven; the pair A, C is tested first and wins
  // when both pairs have one.
  if (A == 0 || C == 0) {
    Ratio = Infinity;
    return true;
  }
  if (B == 0 || D == 0) {
    Ratio = Infinity;
    return false;
  }
  TFloat r1 = static_cast<TFloat>(A) / C;
  TFloat r2 = static_cast<TFloat>(B) / D;
  if (r1 < 1.0) r1 = 1.0 / r1;
  if (r2 < 1.0) r2 = 1.0 / r2;
  Ratio = std::max(r1, r2);
  return r1 >= r2;
}

// A = 1, B = 0, C = 1, D = 5 gives Pair = 2, Side = 1, N = 5. Pair names the pair holding the
// collapsed side, Side which of its two sides that is, and N the divisions opposite. The outputs
// count only when the result is true, since a failed test may already have written some of them.
bool DetectFanPatch(int A, int B, int C, int D, int& Pair, int& Side, int& N) {
  // One pair of opposite sides has one division each; of the other pair, one side collapses.
  const auto collapsed = [&](int first, int second) {
    if (first == 0 && second != 0) {
      Side = 1;
      N = second;
      return second > 0;
    }
    if (second == 0) {
      Side = 2;
      N = first;
      return first > 0;
    }
    return false;
  };
  if (A == 1 && C == 1) {
    Pair = 2;
    return collapsed(B, D);
  }
  if (B == 1 && D == 1) {
    Pair = 1;
    return collapsed(A, C);
  }
  return false;
}

// Node 0 is the apex and nodes 1 to N + 1 form the opposite row, so N = 2 gives {0, 2, 1} and {0,
// 3, 2}.
void CreateTriangleFanMesh(int N, TFloat U1, TFloat U2, TFloat VApex, TFloat VRow, TIntMatrix& E, TArray& U,
                           TArray& V) {
  E.clear();
  U.clear();
  V.clear();
  if (N < 1) return;
  U.resize(static_cast<size_t>(N) + 2);
  V.resize(static_cast<size_t>(N) + 2);
  U[0] = U1;
  V[0] = VApex;
  for (int i = 1; i <= N + 1; ++i) {
    U[static_cast<size_t>(i)] = U1 + (U2 - U1) / N * (i - 1);
    V[static_cast<size_t>(i)] = VRow;
  }
  E.resize(static_cast<size_t>(N));
  for (int k = 0; k < N; ++k) E[static_cast<size_t>(k)] = {0, k + 2, k + 1};
}

void CreateBlendedGridNodes(int NU, int NV, TFloat E1, TFloat E2, TFloat E3, TFloat E4, TArray& U, TArray& V) {
  U.clear();
  V.clear();
  TArray da, db, dc, dd;
  // Success of all four calls means NU and NV are at least 1, which the divisions below rely on.
  if (!NodeDistribution(E1, NU, da) || !NodeDistribution(E2, NV, db) || !NodeDistribution(E3, NU, dc) ||
      !NodeDistribution(E4, NV, dd))
    return;
  const size_t count = (static_cast<size_t>(NU) + 1) * (static_cast<size_t>(NV) + 1);
  U.reserve(count);
  V.reserve(count);
  for (int i = 0; i <= NU; ++i) {
    const auto ii = static_cast<size_t>(i);
    for (int j = 0; j <= NV; ++j) {
      const auto jj = static_cast<size_t>(j);
      // E1 spaces U along the side j = NV and E3 along j = 0; likewise E2 spaces V along i = NU
      // and E4 along i = 0. Nodes inside blend linearly between the opposite sides.
      U.push_back(da[ii] * j / NV + dc[ii] * (1.0 - static_cast<TFloat>(j) / NV));
      V.push_back(static_cast<TFloat>(i) / NU * db[jj] + dd[jj] * (1.0 - static_cast<TFloat>(i) / NU));
    }
  }
}

void GetElementCenters(const TIntMatrix& E, const TArray& U, const TArray& V, int NodesPerElement, TArray& CU,
                       TArray& CV) {
  // Centers keep the index of their element, so one that is too short or names a foreign node
  // stays NaN instead of being dropped.
  CU.assign(E.size(), NaN);
  CV.assign(E.size(), NaN);
  if (NodesPerElement < 1) return;
  const TFloat factor = 1.0 / NodesPerElement;
  for (size_t i = 0; i < E.size(); ++i) {
    const TIntArray& row = E[i];
    if (row.size() < static_cast<size_t>(NodesPerElement)) continue;
    TFloat su = 0, sv = 0;
    bool inside = true;
    for (int j = 0; j < NodesPerElement && inside; ++j) {
      const std::int32_t n = row[static_cast<size_t>(j)];
      inside = NodeIn(n, U.size()) && NodeIn(n, V.size());
      if (inside) {
        su += U[static_cast<size_t>(n)];
        sv += V[static_cast<size_t>(n)];
      }
    }
    if (!inside) continue;
    CU[i] = su * factor;
    CV[i] = sv * factor;
  }
}

// Judges nodes by how many elements use them, not edges by their neighbours, so it relies on
// grid-like connectivity.
int GetMeshBoundaryEdges(const TIntMatrix& E, int NodeCount, TIntMatrix& Edges) {
  Edges.clear();
  if (E.empty() || NodeCount < 1) return 0;
  const size_t m = E[0].size();
  // In a regular triangle grid an inner node belongs to 6 triangles and a border node to at most
  // 3; in a quad grid the numbers are 4 and 2.
  int threshold;
  if (m == 3)
    threshold = 3;
  else if (m == 4)
    threshold = 2;
  else
    return 0;
  // The use counts index the nodes: a row of another size or a node beyond NodeCount is no mesh of
  // this routine.
  const auto nodeCount = static_cast<size_t>(NodeCount);
  for (const TIntArray& row : E) {
    if (row.size() != m) return 0;
    for (std::int32_t n : row)
      if (!NodeIn(n, nodeCount)) return 0;
  }

  // A node repeated within one row is counted once for that element, so collapsed elements do not
  // inflate the use counts.
  std::vector<int> use(nodeCount, 0);
  for (const TIntArray& row : E)
    for (size_t j = 0; j < m; ++j)
      if (std::find(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(j), row[j]) ==
          row.begin() + static_cast<std::ptrdiff_t>(j))
        ++use[static_cast<size_t>(row[j])];
  const auto boundary = [&](std::int32_t n) { return use[static_cast<size_t>(n)] <= threshold; };
  std::vector<bool> taken(nodeCount, false);
  std::vector<bool> cornerNeighbour(nodeCount, false);

  if (m == 3) {
    for (const TIntArray& row : E) {
      const std::int32_t a = row[0], b = row[1], c = row[2];
      if (!boundary(a) || !boundary(b) || !boundary(c)) continue;
      std::int32_t corner, other1, other2;
      if (use[static_cast<size_t>(a)] == 1)
        corner = a, other1 = b, other2 = c;
      else if (use[static_cast<size_t>(b)] == 1)
        corner = b, other1 = a, other2 = c;
      else
        corner = c, other1 = a, other2 = b;
      Edges.push_back({corner, other1});
      Edges.push_back({corner, other2});
      taken[static_cast<size_t>(corner)] = true;
      // The edge between the two neighbours of a corner cuts across the mesh although both its
      // ends lie on the border. These marks let the edge step below leave it out.
      cornerNeighbour[static_cast<size_t>(other1)] = true;
      cornerNeighbour[static_cast<size_t>(other2)] = true;
    }
  }

  // The edge step tests the nodes taken by the corner step only. Were the nodes it takes itself
  // tested as it goes, the edge that closes the outline at the last corner of a triangle grid would
  // find both of its nodes taken and be left out.
  for (const TIntArray& row : E) {
    for (size_t j = 0; j < m; ++j) {
      const std::int32_t p = row[j];
      const std::int32_t q = row[(j + 1) % m];
      const auto pp = static_cast<size_t>(p), qq = static_cast<size_t>(q);
      if (!boundary(p) || !boundary(q)) continue;
      if (!(!taken[pp] || use[pp] == 1 || !taken[qq] || use[qq] == 1)) continue;
      if (cornerNeighbour[pp] && cornerNeighbour[qq]) continue;
      Edges.push_back({p, q});
    }
  }
  return static_cast<int>(Edges.size());
}

// Direction is ignored. Last is inclusive and may exceed the list; -1 searches nothing.
int FindEdge(const TIntMatrix& Edges, const TIntArray& Edge, int Last) {
  if (Edge.size() < 2) return -1;
  const int last = std::min(Last, static_cast<int>(Edges.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    const TIntArray& e = Edges[static_cast<size_t>(i)];
    if (e.size() < 2) continue;
    if ((e[0] == Edge[0] && e[1] == Edge[1]) || (e[0] == Edge[1] && e[1] == Edge[0])) return i;
  }
  return -1;
}

// The same edges, orientations and indices as a linear search of the edges found so far (FindEdge),
// through a map from the unordered node pair to the first index: a fine plot mesh has 10^4 elements.
int GetUniqueEdges(const TIntMatrix& E, TIntMatrix& Edges, TIntMatrix& ElementEdges) {
  Edges.clear();
  ElementEdges.assign(E.size(), TIntArray{});
  std::unordered_map<std::uint64_t, std::int32_t> index;
  for (size_t i = 0; i < E.size(); ++i) {
    const TIntArray& row = E[i];
    TIntArray& rowEdges = ElementEdges[i];
    rowEdges.resize(row.size());
    for (size_t j = 0; j < row.size(); ++j) {
      const std::int32_t a = row[j];
      const std::int32_t b = row[(j + 1) % row.size()];
      // The number is used only when the pair is new, so an edge keeps the direction of the
      // element that met it first. For {0, 4, 3} and {0, 1, 4} the first gets edges 0, 1, 2 and
      // the second 3, 4, 0.
      const auto [it, added] = index.try_emplace(PairKey(a, b), static_cast<std::int32_t>(Edges.size()));
      if (added) Edges.push_back({a, b});
      rowEdges[j] = it->second;
    }
  }
  return static_cast<int>(Edges.size());
}

// Walks the closed outline of the first Last + 1 nodes and stops at the second crossing, so
// further crossings of a quad are not reported. With node values 0, 10, 4 and level 5 the
// crossings lie at 0.5 of the first edge and at 5/6 of the second.
bool ElementLevelCrossing(TFloat Level, int Last, const TIntArray& ElementNodes, const TArray& NodeValues,
                          TLevelCrossing& Crossing) {
  Crossing = TLevelCrossing{};
  const int last = LastIndex(ElementNodes, Last);
  int found = 0;
  for (int k = 0; k <= last && found < 2; ++k) {
    const std::int32_t a = ElementNodes[static_cast<size_t>(k)];
    const std::int32_t b = ElementNodes[static_cast<size_t>(k == last ? 0 : k + 1)];
    if (!NodeIn(a, NodeValues.size()) || !NodeIn(b, NodeValues.size())) continue;
    const TFloat va = NodeValues[static_cast<size_t>(a)];
    const TFloat vb = NodeValues[static_cast<size_t>(b)];
    // Both ends are inclusive, so a level that touches one node is found on both edges meeting
    // there, with fractions 1 and 0. NaN values fail every comparison and their edges are skipped.
    if (!((va <= Level && Level <= vb) || (vb <= Level && Level <= va))) continue;
    if (vb != va) {
      const TFloat f = (Level - va) / (vb - va);
      if (found == 0) {
        Crossing.Edge1Start = a, Crossing.Edge1End = b, Crossing.Fraction1 = f;
      } else {
        Crossing.Edge2Start = a, Crossing.Edge2End = b, Crossing.Fraction2 = f;
      }
      ++found;
      continue;
    }
    // The edge lies on the level: its end nodes are the crossings.
    if (found == 0) {
      Crossing.Edge1Start = a, Crossing.Edge1End = b, Crossing.Fraction1 = 0.0;
      Crossing.Edge2Start = a, Crossing.Edge2End = b, Crossing.Fraction2 = 1.0;
    } else {
      // The first crossing may already sit on one end of this level edge, so the second takes the
      // other end. With values 0, 5, 5 and level 5 the first is node 1 and the second, with
      // fraction 1, is node 2.
      const bool firstHasNode = Crossing.Edge1Start == a || Crossing.Edge1End == a;
      Crossing.Edge2Start = a, Crossing.Edge2End = b, Crossing.Fraction2 = firstHasNode ? 1.0 : 0.0;
    }
    found = 2;
    break;
  }
  return found == 2;
}

bool ElementHasNode(const TIntArray& ElementNodes, int Node, int Last) {
  const int last = LastIndex(ElementNodes, Last);
  for (int i = 0; i <= last; ++i)
    if (ElementNodes[static_cast<size_t>(i)] == Node) return true;
  return false;
}

// Returns the lowest matching index; an Exclude of -1 leaves out no element.
int FindElementWithEdge(int Exclude, int Node1, int Node2, int Last, const TIntMatrix& E) {
  for (size_t i = 0; i < E.size(); ++i) {
    if (static_cast<int>(i) == Exclude) continue;
    if (ElementHasNode(E[i], Node1, Last) && ElementHasNode(E[i], Node2, Last)) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// For each unordered pair of nodes of an element, the elements holding both, in ascending order:
// the answer of FindElementWithEdge without a search over all elements at every step.
class TNodePairIndex {
 public:
  // Keeps a reference to E, which must outlive the index and stay unchanged. All node pairs are
  // entered, diagonals of quads included, because FindElementWithEdge also asks just for both
  // nodes.
  TNodePairIndex(const TIntMatrix& E, size_t m) : E_(E), last_(static_cast<int>(m) - 1) {
    for (size_t i = 0; i < E.size(); ++i) {
      const TIntArray& row = E[i];
      const size_t n = std::min(m, row.size());
      for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b) {
          std::vector<std::int32_t>& list = elements_[PairKey(row[a], row[b])];
          // A row with a repeated node, such as {2, 2, 5}, yields the pair (2, 5) twice. Elements
          // arrive in ascending order, so comparing with the last entry is enough.
          if (list.empty() || list.back() != static_cast<std::int32_t>(i))
            list.push_back(static_cast<std::int32_t>(i));
        }
    }
  }

  // The first element other than `exclude` holding both nodes; -1 when none.
  int Find(int exclude, std::int32_t node1, std::int32_t node2) const {
    // The map holds a pair (n, n) only for rows that repeat n, whereas the search accepts any
    // element containing n.
    if (node1 == node2) return FindElementWithEdge(exclude, node1, node2, last_, E_);  // degenerate edge
    const auto it = elements_.find(PairKey(node1, node2));
    if (it == elements_.end()) return -1;
    for (std::int32_t e : it->second)
      if (e != exclude) return e;
    return -1;
  }

 private:
  const TIntMatrix& E_;
  int last_;
  std::unordered_map<std::uint64_t, std::vector<std::int32_t>> elements_;
};

inline bool SameEdge(std::int32_t a1, std::int32_t b1, std::int32_t a2, std::int32_t b2) {
  return (a1 == a2 && b1 == b2) || (a1 == b2 && b1 == a2);
}

}  // namespace

// For each level, every unvisited element that the level crosses starts a line, which is followed
// through neighbouring elements in both directions. The three outputs run parallel, indexed by
// level, line and point. The first element's size sets the number of nodes used for all of them. A
// false result can still leave outputs sized to the levels, with no lines in them.
bool GetIsoLines(const TIntMatrix& E, const TVectorArray& /*Nodes*/, const TArray& NodeValues,
                 const TArray& Levels, TIntMatrixArray& EdgeNodes1, TIntMatrixArray& EdgeNodes2,
                 TMatrixArray& Fractions) {
  EdgeNodes1.clear();
  EdgeNodes2.clear();
  Fractions.clear();
  if (Levels.empty() || E.empty() || E[0].empty()) return false;
  const size_t m = E[0].size();
  const int last = static_cast<int>(m) - 1;
  const size_t levelCount = Levels.size();
  const size_t count = E.size();
  EdgeNodes1.resize(levelCount);
  EdgeNodes2.resize(levelCount);
  Fractions.resize(levelCount);
  const TNodePairIndex pairs(E, m);

  // The polyline being traced grows both ways from the middle index c.
  const size_t c = count;
  TArray fraction(2 * (count + 1));
  TIntArray first(2 * (count + 1)), second(2 * (count + 1));
  const auto store = [&](size_t at, std::int32_t a, std::int32_t b, TFloat f) {
    first[at] = a;
    second[at] = b;
    fraction[at] = f;
  };

  bool any = false;
  for (size_t k = 0; k < levelCount; ++k) {
    const TFloat level = Levels[k];
    // Renewed for each level: an element joins at most one line per level but may carry lines of
    // several levels.
    std::vector<bool> visited(count, false);
    const bool extreme = k == 0 || k == levelCount - 1;
    for (size_t e = 0; e < count; ++e) {
      if (visited[e]) continue;
      visited[e] = true;
      TLevelCrossing crossing;
      if (!ElementLevelCrossing(level, last, E[e], NodeValues, crossing)) continue;
      any = true;

      const auto touches = [](TFloat f) { return f == 0.0 || f == 1.0; };
      if (extreme && (touches(crossing.Fraction1) || touches(crossing.Fraction2))) {
        const std::int32_t n = crossing.Fraction1 == 0.0 ? crossing.Edge1Start : crossing.Edge1End;
        // A one-point line: the same node at both ends with fraction 0, which GetIsoLinePoints
        // turns into that node's own position.
        EdgeNodes1[k].push_back({n});
        EdgeNodes2[k].push_back({n});
        Fractions[k].push_back({0.0});
        // All elements around the node would report the same point again, so they are marked as
        // done.
        for (size_t i = 0; i < count; ++i)
          if (ElementHasNode(E[i], n, last)) visited[i] = true;
        continue;
      }

      store(c, crossing.Edge1Start, crossing.Edge1End, crossing.Fraction1);
      store(c + 1, crossing.Edge2Start, crossing.Edge2End, crossing.Fraction2);
      size_t low = c, high = c + 1;
      // Forwards across the second crossing's edge, then backwards across the first's.
      for (int direction : {+1, -1}) {
        size_t at = direction > 0 ? c + 1 : c;
        int current = static_cast<int>(e);
        std::int32_t edgeA = direction > 0 ? crossing.Edge2Start : crossing.Edge1Start;
        std::int32_t edgeB = direction > 0 ? crossing.Edge2End : crossing.Edge1End;
        for (;;) {
          if (direction > 0 ? at + 1 >= first.size() : at == 0) break;
          const int next = pairs.Find(current, edgeA, edgeB);
          if (next < 0) break;
          const auto nn = static_cast<size_t>(next);
          if (visited[nn] && nn != e) break;
          TLevelCrossing nc;
          if (!ElementLevelCrossing(level, last, E[nn], NodeValues, nc)) break;
          // The neighbour lists its crossings in its own edge order, so the shared edge may be
          // either one; the line leaves through the other.
          const bool firstIsShared = SameEdge(nc.Edge1Start, nc.Edge1End, edgeA, edgeB);
          const std::int32_t exitA = firstIsShared ? nc.Edge2Start : nc.Edge1Start;
          const std::int32_t exitB = firstIsShared ? nc.Edge2End : nc.Edge1End;
          const TFloat exitF = firstIsShared ? nc.Fraction2 : nc.Fraction1;
          // Back in the start element the line has closed: it ends with the crossing it started
          // from, which the previous element stored as its exit; the start element's own exit would
          // only repeat the second entry.
          if (nn == e) break;
          at = direction > 0 ? at + 1 : at - 1;
          store(at, exitA, exitB, exitF);
          visited[nn] = true;
          current = next;
          edgeA = exitA;
          edgeB = exitB;
        }
        if (direction > 0)
          high = at;
        else
          low = at;
      }
      // Both low and high are stored entries, hence the + 1. Three steps forwards and two
      // backwards give c - 2 to c + 4, that is 7 points.
      EdgeNodes1[k].emplace_back(first.begin() + static_cast<std::ptrdiff_t>(low),
                                 first.begin() + static_cast<std::ptrdiff_t>(high) + 1);
      EdgeNodes2[k].emplace_back(second.begin() + static_cast<std::ptrdiff_t>(low),
                                 second.begin() + static_cast<std::ptrdiff_t>(high) + 1);
      Fractions[k].emplace_back(fraction.begin() + static_cast<std::ptrdiff_t>(low),
                                fraction.begin() + static_cast<std::ptrdiff_t>(high) + 1);
    }
  }
  return any;
}

// The shape of Points follows Fractions. The result is true whenever Fractions has a level, even
// if points had to stay NaN.
bool GetIsoLinePoints(const TIntMatrixArray& EdgeNodes1, const TIntMatrixArray& EdgeNodes2,
                      const TMatrixArray& Fractions, const TVectorArray& Nodes, TVectorMatrixArray& Points) {
  Points.clear();
  if (Fractions.empty()) return false;
  Points.resize(Fractions.size());
  for (size_t k = 0; k < Fractions.size(); ++k) {
    Points[k].resize(Fractions[k].size());
    for (size_t p = 0; p < Fractions[k].size(); ++p) {
      const TArray& f = Fractions[k][p];
      TVectorArray& line = Points[k][p];
      line.assign(f.size(), NaNVector);
      for (size_t i = 0; i < f.size(); ++i) {
        // Missing or foreign node numbers leave the point NaN.
        if (k >= EdgeNodes1.size() || p >= EdgeNodes1[k].size() || i >= EdgeNodes1[k][p].size()) continue;
        if (k >= EdgeNodes2.size() || p >= EdgeNodes2[k].size() || i >= EdgeNodes2[k][p].size()) continue;
        const std::int32_t a = EdgeNodes1[k][p][i];
        const std::int32_t b = EdgeNodes2[k][p][i];
        if (!NodeIn(a, Nodes.size()) || !NodeIn(b, Nodes.size())) continue;
        // The fraction runs from the first node to the second: 0.25 lies a quarter of the way from
        // a to b.
        const TFloat t = f[i];
        for (size_t d = 0; d < 3; ++d)
          line[i][d] = (1.0 - t) * Nodes[static_cast<size_t>(a)][d] + t * Nodes[static_cast<size_t>(b)][d];
      }
    }
  }
  return true;
}

}  // namespace veltra
