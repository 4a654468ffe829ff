/*
 * Exercises mesh functions that work on plain arrays: some generate nodes and elements, others
 * derive edges, centres, level crossings and iso-lines from them. An element is a row of node
 * numbers indexing the parallel coordinate and value arrays, so element and node generators must
 * agree on one numbering, and many tests check just that. Results come back through reference
 * arguments, which several tests fill beforehand to prove that old content is dropped. Where a
 * table of numbers would say little, a result is held against a property or a slower calculation
 * made here, such as signed areas, edge use counts or a linear search.
 */
#include "Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace veltra {
namespace {

constexpr TFloat Inf = std::numeric_limits<TFloat>::infinity();

using TEdgeKey = std::pair<std::int32_t, std::int32_t>;
// Neighbouring elements usually run along their common edge in opposite directions. Sorting the
// two numbers makes (3, 1) and (1, 3) the same key.
TEdgeKey Unordered(std::int32_t a, std::int32_t b) { return {std::min(a, b), std::max(a, b)}; }

TEST(Mesh, NodeDistributionClustersAsItsExponentSays) {
  struct TCase {
    TFloat e;
    TArray expected;
  };
  // For 4 divisions, exponent 2 squares i / 4, giving 0.0625 at i = 1 and crowding the start.
  // Exponent 0.5 is its mirror image, 1 - 0.75 * 0.75 = 0.4375. Negative exponents are symmetric
  // about 0.5: -2 crowds the middle and -0.5 the two ends. Exponents -1, 0 and 1 are all uniform.
  const TCase cases[] = {
      {2.0, {0, 0.0625, 0.25, 0.5625, 1}},    {0.5, {0, 0.4375, 0.75, 0.9375, 1}},
      {-2.0, {0, 0.375, 0.5, 0.625, 1}},      {-0.5, {0, 0.125, 0.5, 0.875, 1}},
      {-1.0, {0, 0.25, 0.5, 0.75, 1}},        {0.0, {0, 0.25, 0.5, 0.75, 1}},
      {1.0, {0, 0.25, 0.5, 0.75, 1}},
  };
  for (const TCase& c : cases) {
    TArray t;
    ASSERT_TRUE(NodeDistribution(c.e, 4, t)) << c.e;
    ASSERT_EQ(t.size(), 5u) << c.e;
    for (size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], c.expected[i], 1e-16) << "e = " << c.e << ", i = " << i;
  }
  // Without at least one division there is no distribution: the call returns false and also
  // empties the array, so stale values cannot be taken for a result.
  for (int n : {0, -3}) {
    TArray t{1, 2, 3};
    EXPECT_FALSE(NodeDistribution(2.0, n, t));
    EXPECT_TRUE(t.empty());
  }
}

TEST(Mesh, GridsNumberTheirNodesRowByRow) {
  TIntMatrix e;
  QuadGridElements(1, 2, e);
  // The first count is the rows and the second the divisions along a row. One row of two quads has
  // nodes 0..2 below 3..5, and each quad goes round its outline, as in 0, 1, 4, 3.
  EXPECT_EQ(e, (TIntMatrix{{0, 1, 4, 3}, {1, 2, 5, 4}}));
  TriangleGridElements(1, 1, e);
  // Each quad is cut along the diagonal from its first node, here 0-3, and both triangles keep the
  // same turning sense.
  EXPECT_EQ(e, (TIntMatrix{{0, 3, 2}, {0, 1, 3}}));
  GridElements(smuQuad, 2, 1, e);
  EXPECT_EQ(e, (TIntMatrix{{0, 1, 3, 2}, {2, 3, 5, 4}}));

  const TIntMatrix before{{7, 7, 7}};
  e = before;
  // An unknown unit leaves the output untouched, whereas a known unit with a zero count empties
  // it, as the next call shows.
  GridElements(static_cast<TSurfaceMeshUnit>(2), 2, 2, e);
  EXPECT_EQ(e, before);
  QuadGridElements(0, 3, e);
  EXPECT_TRUE(e.empty());

  SegmentElements(3, e);
  // n segments join n + 1 nodes.
  EXPECT_EQ(e, (TIntMatrix{{0, 1}, {1, 2}, {2, 3}}));
}

TEST(Mesh, ParameterGridHasExactEndsAndNumbersVInner) {
  TArray u, v;
  const TFloat u1 = 0.1, u2 = 0.7, v1 = -0.3, v2 = 0.9;
  const int nu = 3, nv = 7;
  ParameterGridNodes(u1, u2, v1, v2, nu, nv, u, v);
  ASSERT_EQ(u.size(), 32u);
  for (int j = 0; j <= nu; ++j) {
    for (int k = 0; k <= nv; ++k) {
      // V is the inner index: one step in U skips nv + 1 = 8 nodes. The quad and triangle grids
      // above number their nodes the same way, so both can be used together.
      const size_t n = static_cast<size_t>(j * (nv + 1) + k);
      EXPECT_NEAR(u[n], u1 + (u2 - u1) * j / nu, 1e-15);
      EXPECT_NEAR(v[n], v1 + (v2 - v1) * k / nv, 1e-15);
    }
  }
  EXPECT_EQ(u[(nu) * (nv + 1)], u2);  // exactly, though (0.7 - 0.1) / 3 * 3 is not 0.6
  EXPECT_EQ(v[nv], v2);
  EXPECT_EQ(u[0], u1);
  EXPECT_EQ(v[0], v1);

  TVectorArray p;
  // The arguments 3, 1, 2 are the axes, counted from 1, that receive the first range, the second
  // range and the fixed value. Node 0 therefore has z = 0, x = 2 and y = 5.5. An axis of 4 does
  // not exist and gives no points.
  PlaneGridPoints(0, 1, 2, 4, 5.5, 3, 1, 2, 1, 2, p);
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[0], (TVector{2, 5.5, 0}));
  EXPECT_EQ(p[5], (TVector{4, 5.5, 1}));
  PlaneGridPoints(0, 1, 2, 4, 5.5, 4, 1, 2, 1, 2, p);
  EXPECT_TRUE(p.empty());
}

// Signed area of a triangle in the parameter plane.
TFloat Area(const TIntArray& t, const TArray& u, const TArray& v) {
  const auto a = static_cast<size_t>(t[0]), b = static_cast<size_t>(t[1]), c = static_cast<size_t>(t[2]);
  // Half the cross product of two sides, positive for a counterclockwise triangle: (0, 0), (1, 0),
  // (0, 1) gives 0.5, and swapping the last two gives -0.5.
  return 0.5 * ((u[b] - u[a]) * (v[c] - v[a]) - (u[c] - u[a]) * (v[b] - v[a]));
}

TEST(Mesh, TrapezoidStripsHaveTheirTrianglesInOrder) {
  TIntMatrix e;
  TrapezoidElements(2, 1, e);
  // Rows of 2 and 1 divisions hold nodes 0..2 and 3..4. The strip between them has one triangle
  // per division of either row, 2 + 1 = 3.
  EXPECT_EQ(e, (TIntMatrix{{0, 1, 3}, {1, 4, 3}, {1, 2, 4}}));
  TrapezoidElements(1, 2, e);
  EXPECT_EQ(e, (TIntMatrix{{0, 3, 2}, {0, 1, 3}, {1, 4, 3}}));
}

// Every strip mesh tiles its patch: all triangles turn the same way and their areas add up to the
// rectangle's, which fails for a wrong node number anywhere.
TEST(Mesh, TrapezoidMeshesTileTheirRectangle) {
  struct TCase {
    int a, b, triangles;
  };
  // Successive rows differ by one division, so {3, 1} has strips of 3 + 2 and 2 + 1 triangles,
  // together 8. In general the count is the difference of the squares, 25 - 4 = 21 for {5, 2}.
  const TCase cases[] = {{3, 1, 8}, {0, 4, 16}, {5, 2, 21}, {2, 5, 21}, {4, 0, 16}, {1, 2, 3}};
  for (const TCase& c : cases) {
    EXPECT_EQ(TrapezoidTriangleCount(c.a, c.b), c.triangles);
    TIntMatrix e;
    TArray u, v;
    TrapezoidMesh(c.a, c.b, 1.0, 3.0, -1.0, 0.5, e, u, v);
    ASSERT_EQ(static_cast<int>(e.size()), c.triangles) << c.a << " " << c.b;
    const int n = std::abs(c.a - c.b);
    // There are n + 1 rows, each with one node more than its divisions: {3, 1} gives 4 + 3 + 2 =
    // 9, the same as 6 * 3 / 2.
    ASSERT_EQ(static_cast<int>(u.size()), (c.a + c.b + 2) * (n + 1) / 2);
    TFloat total = 0;
    // The first triangle sets the expected sense, so the test demands agreement among the
    // triangles and not a particular orientation.
    const TFloat sign = Area(e[0], u, v) > 0 ? 1.0 : -1.0;
    for (const TIntArray& t : e) {
      for (std::int32_t node : t) ASSERT_LT(static_cast<size_t>(node), u.size());
      const TFloat a = Area(t, u, v);
      // The small positive bound also rejects triangles collapsed to a line, which would not show
      // in the total.
      EXPECT_GT(sign * a, 1e-12) << c.a << " " << c.b;
      total += sign * a;
    }
    // A row of no divisions is a single node: the last strip is then a triangle, not a trapezoid.
    const TFloat missing = std::min(c.a, c.b) == 0 ? 0.5 * 2.0 * 1.5 / n : 0.0;
    // For {0, 4} the strip at the single node is 1.5 / 4 = 0.375 high and 2 wide. As a triangle it
    // covers half of its 0.75, so 0.375 is missing and the mesh covers 2.625 of 3.
    EXPECT_NEAR(total, 2.0 * 1.5 - missing, 1e-12) << c.a << " " << c.b;
  }
  // A row of no divisions is one node at U1.
  TArray u, v;
  TrapezoidNodes(0, 2, 0.25, 1.0, 0.0, 1.0, u, v);
  // Rows of 0, 1 and 2 divisions give 1 + 2 + 3 nodes. Node 1 already starts the second row, hence
  // V = 0.5 there.
  ASSERT_EQ(u.size(), 6u);
  EXPECT_EQ(u[0], 0.25);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], 0.5);
}

TEST(Mesh, TrapezoidOfEqualSidesIsEmpty) {
  TIntMatrix e{{1}};
  TArray u{1}, v{1};
  // The number of strips is the difference of the two sides, so equal sides leave no strip to
  // build. The arrays start filled to show that they are cleared.
  TrapezoidMesh(3, 3, 0, 1, 0, 1, e, u, v);
  EXPECT_TRUE(e.empty() && u.empty() && v.empty());
  ClusteredTrapezoidMesh(2, 2, 1, 1, e, u, v);
  EXPECT_TRUE(e.empty() && u.empty() && v.empty());
  EXPECT_EQ(TrapezoidTriangleCount(4, 4), 0);
}

TEST(Mesh, UnclusteredVariantsEqualTheUniformOnes) {
  for (auto [a, b] : {std::pair{3, 1}, std::pair{1, 4}, std::pair{0, 2}}) {
    TArray u1, v1, u2, v2;
    TrapezoidNodes(a, b, 0, 1, 0, 1, u1, v1);
    // Exponent 1 is the uniform distribution, so over the unit square both routines must give the
    // same nodes in the same order, also when one row is a single node.
    ClusteredTrapezoidNodes(a, b, 1, 1, u2, v2);
    ASSERT_EQ(u1.size(), u2.size());
    for (size_t i = 0; i < u1.size(); ++i) {
      EXPECT_NEAR(u1[i], u2[i], 1e-15);
      EXPECT_NEAR(v1[i], v2[i], 1e-15);
    }
  }
  TArray u1, v1, u2, v2;
  ParameterGridNodes(0, 1, 0, 1, 4, 3, u1, v1);
  CreateBlendedGridNodes(4, 3, 1, 1, 1, 1, u2, v2);
  ASSERT_EQ(u1.size(), u2.size());
  for (size_t i = 0; i < u1.size(); ++i) {
    EXPECT_NEAR(u1[i], u2[i], 1e-15);
    EXPECT_NEAR(v1[i], v2[i], 1e-15);
  }
}

// The clustered trapezoid takes the first distribution at U = 1 and the second at U = 0; the
// blended grid takes E3 on the side j = 0 and E1 on j = NV, E4 on i = 0 and E2 on i = NU.
TEST(Mesh, ClusteringSitsOnTheSidesItIsMeantFor) {
  TArray d2, d05;
  // Three rows mean two steps: d2 is {0, 0.25, 1} and d05 is {0, 0.75, 1}.
  NodeDistribution(2.0, 2, d2);
  NodeDistribution(0.5, 2, d05);
  TArray u, v;
  ClusteredTrapezoidNodes(3, 1, 2.0, 0.5, u, v);
  // Rows of 3, 2 and 1 divisions: nodes 0..3, 4..6, 7..8.
  const size_t rowStart[] = {0, 4, 7}, rowEnd[] = {3, 6, 8};
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(u[rowEnd[r]], 1.0);
    // The middle row is slanted: it ends at V = 0.25 on the side U = 1 and starts at V = 0.75 on U
    // = 0. The U values at both ends must stay exact.
    EXPECT_DOUBLE_EQ(v[rowEnd[r]], d2[r]);
    EXPECT_EQ(u[rowStart[r]], 0.0);
    EXPECT_DOUBLE_EQ(v[rowStart[r]], d05[r]);
  }

  const int nu = 2, nv = 2;
  TArray da, db, dc, dd;
  NodeDistribution(2.0, nu, da);
  NodeDistribution(3.0, nv, db);
  NodeDistribution(0.5, nu, dc);
  NodeDistribution(-2.0, nv, dd);
  // Four different exponents are used so that exchanging two sides shows up as wrong numbers.
  CreateBlendedGridNodes(nu, nv, 2.0, 3.0, 0.5, -2.0, u, v);
  for (int i = 0; i <= nu; ++i) {
    // Node i * (nv + 1) starts the run of constant i at j = 0, and adding nv reaches the opposite
    // side j = nv.
    EXPECT_DOUBLE_EQ(u[static_cast<size_t>(i * (nv + 1))], dc[static_cast<size_t>(i)]);
    EXPECT_DOUBLE_EQ(u[static_cast<size_t>(i * (nv + 1) + nv)], da[static_cast<size_t>(i)]);
  }
  for (int j = 0; j <= nv; ++j) {
    EXPECT_DOUBLE_EQ(v[static_cast<size_t>(j)], dd[static_cast<size_t>(j)]);
    EXPECT_DOUBLE_EQ(v[static_cast<size_t>(nu * (nv + 1) + j)], db[static_cast<size_t>(j)]);
  }
  CreateBlendedGridNodes(0, 2, 1, 1, 1, 1, u, v);
  EXPECT_TRUE(u.empty() && v.empty());
}

TEST(Mesh, MaxDivisionRatioPicksTheMoreUnequalPair) {
  struct TCase {
    int a, b, c, d;
    TFloat ratio;
    bool result;
  };
  // The pairs are the opposite sides a, c and b, d, and the larger ratio of longer to shorter
  // wins; true means a, c. For {3, 1, 1, 4} the ratios are 3 and 4, so the result is 4 and false.
  // A zero against a nonzero side counts as infinite.
  const TCase cases[] = {{2, 3, 4, 3, 2, true},  {0, 1, 1, 1, Inf, true}, {1, 0, 1, 1, Inf, false},
                         {1, 1, 1, 0, Inf, false}, {3, 1, 1, 4, 4, false}, {2, 2, 1, 1, 2, true},
                         {1, 6, 2, 2, 3, false}};
  for (const TCase& c : cases) {
    TFloat ratio = 0;
    EXPECT_EQ(MaxDivisionRatio(c.a, c.b, c.c, c.d, ratio), c.result) << c.a << c.b << c.c << c.d;
    EXPECT_EQ(ratio, c.ratio) << c.a << c.b << c.c << c.d;
  }
}

TEST(Mesh, FanPatchesAreThoseWithOneCollapsedSide) {
  struct TCase {
    int a, b, c, d;
    bool result;
    int pair, side, n;
  };
  // Pair 1 is a, c and pair 2 is b, d; side tells which member of the pair is zero, and n is the
  // count of the other. In {1, 0, 1, 5} sides a and c are both 1 and b is collapsed, giving pair
  // 2, side 1 and 5 triangles. Some refusals still write their outputs, as {1, 0, 1, 0} does, so
  // only the returned value tells whether the patch is a fan.
  const TCase cases[] = {
      {1, 0, 1, 5, true, 2, 1, 5},   {2, 1, 0, 1, true, 1, 2, 2},    {1, 2, 1, 3, false, 2, -1, -1},
      {1, 4, 1, 0, true, 2, 2, 4},   {0, 1, 3, 1, true, 1, 1, 3},    {1, 0, 1, 0, false, 2, 2, 0},
      {2, 2, 2, 2, false, -1, -1, -1}, {1, 1, 1, 0, true, 2, 2, 1},
  };
  for (const TCase& c : cases) {
    int pair = -1, side = -1, n = -1;
    EXPECT_EQ(DetectFanPatch(c.a, c.b, c.c, c.d, pair, side, n), c.result) << c.a << c.b << c.c << c.d;
    EXPECT_EQ(pair, c.pair) << c.a << c.b << c.c << c.d;
    EXPECT_EQ(side, c.side) << c.a << c.b << c.c << c.d;
    EXPECT_EQ(n, c.n) << c.a << c.b << c.c << c.d;
  }
}

TEST(Mesh, TriangleFanTurnsAroundItsApex) {
  TIntMatrix e;
  TArray u, v;
  CreateTriangleFanMesh(3, 0.0, 0.6, 1.0, 0.0, e, u, v);
  // Node 0 is the apex and nodes 1..4 lie on the base. n triangles need n + 2 nodes, and each one
  // takes the apex and two neighbouring base nodes.
  EXPECT_EQ(e, (TIntMatrix{{0, 2, 1}, {0, 3, 2}, {0, 4, 3}}));
  ASSERT_EQ(u.size(), 5u);
  EXPECT_EQ(u[0], 0.0);
  EXPECT_EQ(v[0], 1.0);
  for (size_t i = 1; i < 5; ++i) {
    // The base runs from U = 0 to 0.6 in three steps of 0.2.
    EXPECT_NEAR(u[i], 0.2 * static_cast<TFloat>(i - 1), 1e-15);
    EXPECT_EQ(v[i], 0.0);
  }
  CreateTriangleFanMesh(0, 0, 1, 1, 0, e, u, v);
  EXPECT_TRUE(e.empty() && u.empty() && v.empty());
}

TEST(Mesh, ElementCentresAverageTheirFirstNodes) {
  const TIntMatrix e{{0, 1, 2, 3}, {1, 2, 3}, {0, 9, 1}};
  const TArray u{0, 1, 1, 0}, v{0, 0, 2, 2};
  TArray cu, cv;
  // The count says how many leading nodes of each row are averaged. An element that cannot be
  // averaged yields NaN but keeps its place, so centre i belongs to element i throughout.
  GetElementCenters(e, u, v, 4, cu, cv);
  ASSERT_EQ(cu.size(), 3u);
  EXPECT_DOUBLE_EQ(cu[0], 0.5);
  EXPECT_DOUBLE_EQ(cv[0], 1.0);
  EXPECT_TRUE(std::isnan(cu[1]));  // too few nodes
  GetElementCenters(e, u, v, 3, cu, cv);
  // The row {1, 2, 3} now has enough nodes, and its U values 1, 1 and 0 average to 2 / 3.
  EXPECT_DOUBLE_EQ(cu[1], 2.0 / 3.0);
  EXPECT_TRUE(std::isnan(cu[2]));  // node 9 does not exist
}

// The edges that belong to exactly one element: the outline of a conforming mesh.
std::set<TEdgeKey> OutlineEdges(const TIntMatrix& e) {
  // The modulo closes each row from its last node back to the first. An edge between two elements
  // is counted twice and drops out of the outline.
  std::map<TEdgeKey, int> uses;
  for (const TIntArray& row : e)
    for (size_t j = 0; j < row.size(); ++j) ++uses[Unordered(row[j], row[(j + 1) % row.size()])];
  std::set<TEdgeKey> outline;
  for (const auto& [edge, n] : uses)
    if (n == 1) outline.insert(edge);
  return outline;
}

TEST(Mesh, BoundaryEdgesOfQuadGridsAreTheirOutline) {
  for (int n : {2, 3}) {
    TIntMatrix e, edges;
    QuadGridElements(n, n, e);
    // An n by n grid has n edges on each of its four sides. Count and set are both compared, so an
    // edge given twice cannot stand in for a missing one.
    ASSERT_EQ(GetMeshBoundaryEdges(e, (n + 1) * (n + 1), edges), 4 * n);
    std::set<TEdgeKey> found;
    for (const TIntArray& edge : edges) found.insert(Unordered(edge[0], edge[1]));
    EXPECT_EQ(found, OutlineEdges(e)) << n;
  }
  TIntMatrix edges{{1, 2}};
  // Rows of five nodes are not accepted: the count is 0 and the earlier content of edges is gone.
  EXPECT_EQ(GetMeshBoundaryEdges({{0, 1, 2, 3, 4}, {2, 3, 5, 6, 7}}, 8, edges), 0);
  EXPECT_TRUE(edges.empty());
}

// The routine takes boundary nodes to be those used by few elements: on a triangle grid the corner
// triangles' edges come both from the corner step and from the edge step, and a grid of one row,
// which has no interior nodes, also gives its interior edges.
TEST(Mesh, BoundaryEdgesFollowTheUseCountsAsTheyAre) {
  TIntMatrix e, edges;
  TriangleGridElements(2, 2, e);
  // The outline has 8 edges. Two corners belong to a single triangle each, and the two edges at
  // each of them are reported twice, which makes 12.
  ASSERT_EQ(GetMeshBoundaryEdges(e, 9, edges), 12);
  for (int n : {2, 3, 5}) {
    TriangleGridElements(n, n + 1, e);
    GetMeshBoundaryEdges(e, (n + 1) * (n + 2), edges);
    std::set<TEdgeKey> distinct;
    for (const TIntArray& edge : edges) distinct.insert(Unordered(edge[0], edge[1]));
    EXPECT_EQ(distinct, OutlineEdges(e)) << "the outline closes at every corner, n = " << n;
    if (n == 2) {
      // A grid of 2 by 3 has 2 * (2 + 3) = 10 outline edges once the repeats are removed.
      EXPECT_EQ(distinct.size(), 10u);
    }
  }
  TriangleGridElements(2, 2, e);
  GetMeshBoundaryEdges(e, 9, edges);
  std::set<TEdgeKey> distinct;
  for (const TIntArray& edge : edges) distinct.insert(Unordered(edge[0], edge[1]));
  EXPECT_EQ(distinct.size(), 8u);

  // All 8 nodes of this single row lie on the outline, so use counts cannot tell the inner edges
  // 1-5 and 2-6 from boundary ones.
  QuadGridElements(1, 3, e);
  GetMeshBoundaryEdges(e, 8, edges);
  const std::set<TEdgeKey> outline = OutlineEdges(e);
  const bool interior = std::any_of(edges.begin(), edges.end(), [&](const TIntArray& edge) {
    return outline.count(Unordered(edge[0], edge[1])) == 0;
  });
  EXPECT_TRUE(interior);

  // A node beyond NodeCount is no mesh of this routine.
  EXPECT_EQ(GetMeshBoundaryEdges({{0, 1, 5}}, 3, edges), 0);
}

// The unique edges as the linear search over the edges found so far makes them.
void UniqueEdgesBySearch(const TIntMatrix& e, TIntMatrix& edges, TIntMatrix& elementEdges) {
  edges.clear();
  elementEdges.assign(e.size(), {});
  for (size_t i = 0; i < e.size(); ++i) {
    for (size_t j = 0; j < e[i].size(); ++j) {
      const TIntArray edge{e[i][j], e[i][(j + 1) % e[i].size()]};
      // The last argument is the highest index to look at, -1 while the list is empty. A new edge
      // is appended as the current element runs through it, which fixes its orientation for later
      // elements.
      int index = FindEdge(edges, edge, static_cast<int>(edges.size()) - 1);
      if (index < 0) {
        index = static_cast<int>(edges.size());
        edges.push_back(edge);
      }
      elementEdges[i].push_back(index);
    }
  }
}

TEST(Mesh, UniqueEdgesNameEachEdgeOnceInTheOrientationMetFirst) {
  TIntMatrix e, edges, elementEdges;
  const int r = 3, c = 4;
  QuadGridElements(r, c, e);
  // Three rows of four quads have 3 * 5 = 15 edges across the rows and 4 * 4 = 16 along them, 31
  // in all.
  ASSERT_EQ(GetUniqueEdges(e, edges, elementEdges), r * (c + 1) + c * (r + 1));
  for (size_t i = 0; i < e.size(); ++i) {
    for (size_t j = 0; j < 4; ++j) {
      const TIntArray& edge = edges[static_cast<size_t>(elementEdges[i][j])];
      // Entry j of an element's row is its edge from node j to the next one. It is compared
      // without direction, because the neighbour may have registered it the other way round.
      EXPECT_EQ(Unordered(edge[0], edge[1]), Unordered(e[i][j], e[i][(j + 1) % 4]));
    }
  }
  TIntMatrix edges2, elementEdges2;
  for (bool triangles : {false, true}) {
    // The first pass uses the quad grid left in e from above, the second replaces it with
    // triangles.
    if (triangles) TriangleGridElements(5, 3, e);
    GetUniqueEdges(e, edges, elementEdges);
    UniqueEdgesBySearch(e, edges2, elementEdges2);
    EXPECT_EQ(edges, edges2);
    EXPECT_EQ(elementEdges, elementEdges2);
  }
  const TIntMatrix known{{3, 4}, {5, 6}};
  // An edge is found in either direction. The limit is inclusive, so 0 hides the second edge, and
  // a limit beyond the list is cut to its end.
  EXPECT_EQ(FindEdge(known, {6, 5}, 1), 1);
  EXPECT_EQ(FindEdge(known, {6, 5}, 0), -1);
  EXPECT_EQ(FindEdge(known, {3, 4}, 7), 0);
}

TEST(Mesh, LevelCrossingOfOneElement) {
  const TArray values{0, 1, 2, 1};
  const TIntArray quad{0, 1, 2, 3};
  TLevelCrossing x;
  // Level 0.5 is met halfway on edge 0-1, where values rise from 0 to 1, and on the closing edge
  // 3-0, where they fall from 1 to 0. The 3 is the index of the element's last node. Fractions are
  // measured from the start node of each edge.
  ASSERT_TRUE(ElementLevelCrossing(0.5, 3, quad, values, x));
  EXPECT_EQ((std::array{x.Edge1Start, x.Edge1End, x.Edge2Start, x.Edge2End}), (std::array{0, 1, 3, 0}));
  EXPECT_DOUBLE_EQ(x.Fraction1, 0.5);
  EXPECT_DOUBLE_EQ(x.Fraction2, 0.5);
  // A level outside the element's values also resets the result, so nodes of the earlier crossing
  // cannot be reused by mistake.
  EXPECT_FALSE(ElementLevelCrossing(3.0, 3, quad, values, x));
  EXPECT_EQ(x.Edge1Start, -1);
  EXPECT_TRUE(std::isnan(x.Fraction1));

  // An edge on the level: as the first crossing it gives both its nodes.
  const TArray flat{1, 1, 2, 2};
  ASSERT_TRUE(ElementLevelCrossing(1.0, 3, quad, flat, x));
  EXPECT_EQ((std::array{x.Edge1Start, x.Edge1End, x.Edge2Start, x.Edge2End}), (std::array{0, 1, 0, 1}));
  EXPECT_EQ(x.Fraction1, 0.0);
  EXPECT_EQ(x.Fraction2, 1.0);
  // As the second crossing, the node that the first does not hold.
  const TArray late{0, 2, 2, 1};
  // Edge 0-1 rises from 0 to 2 and reaches the level at node 1. Edge 1-2 lies on the level, so its
  // other end, node 2, becomes the second crossing.
  ASSERT_TRUE(ElementLevelCrossing(2.0, 3, quad, late, x));
  EXPECT_EQ((std::array{x.Edge1Start, x.Edge1End, x.Edge2Start, x.Edge2End}), (std::array{0, 1, 1, 2}));
  EXPECT_EQ(x.Fraction1, 1.0);
  EXPECT_EQ(x.Fraction2, 1.0);

  // Node numbers beyond the values and a Last beyond the element are not read.
  EXPECT_FALSE(ElementLevelCrossing(0.5, 9, {0, 7, 8}, values, x));
  EXPECT_TRUE(ElementHasNode({4, 5}, 5, 10));
  // A last index of 0 limits the search to the first node, 4.
  EXPECT_FALSE(ElementHasNode({4, 5}, 5, 0));
  // The first argument is the element to leave out. Elements 0 and 1 both hold edge 1-4, so
  // leaving out 0 finds 1, and the next call goes back the other way.
  EXPECT_EQ(FindElementWithEdge(0, 1, 4, 3, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}}), 1);
  EXPECT_EQ(FindElementWithEdge(1, 4, 1, 3, {{0, 1, 4, 3}, {1, 2, 5, 4}}), 0);
  // Edge 0-1 lies on the border: without element 0 no other holds it, which is where a line being
  // followed has to stop.
  EXPECT_EQ(FindElementWithEdge(0, 0, 1, 3, {{0, 1, 4, 3}, {1, 2, 5, 4}}), -1);
}

// A grid of (n + 1) x (n + 1) nodes over [x0, x1] x [y0, y1] with a field given per node.
struct TGrid {
  TIntMatrix e;
  TVectorArray nodes;
  TArray values;
};

template <typename F>
TGrid MakeGrid(int n, TFloat x0, TFloat x1, TFloat y0, TFloat y1, F field, bool triangles = false) {
  TGrid g;
  TArray u, v;
  // The same n goes to the node and the element generator. That keeps the numbers in e valid for
  // both nodes and values, which are filled in one loop.
  ParameterGridNodes(x0, x1, y0, y1, n, n, u, v);
  for (size_t i = 0; i < u.size(); ++i) {
    g.nodes.push_back({u[i], v[i], 0});
    g.values.push_back(field(u[i], v[i]));
  }
  GridElements(triangles ? smuTriangle : smuQuad, n, n, g.e);
  return g;
}

bool SomeElementHolds(const TIntMatrix& e, std::initializer_list<std::int32_t> nodes) {
  // One single element has to hold all the given nodes. The 3 covers quads and is harmless for
  // triangles, since a last index beyond the row is not read.
  return std::any_of(e.begin(), e.end(), [&](const TIntArray& row) {
    return std::all_of(nodes.begin(), nodes.end(), [&](std::int32_t n) { return ElementHasNode(row, n, 3); });
  });
}

TEST(Mesh, IsoLinesOfALinearFieldLieOnTheirLevels) {
  for (bool triangles : {false, true}) {
    const TGrid g = MakeGrid(4, 0, 4, 0, 4, [](TFloat x, TFloat) { return x; }, triangles);
    const TArray levels{0.5, 2.5};
    TIntMatrixArray n1, n2;
    TMatrixArray f;
    // The outputs are indexed by level, line and entry. An entry is a point on the edge from node
    // n1 to node n2 at fraction f.
    ASSERT_TRUE(GetIsoLines(g.e, g.nodes, g.values, levels, n1, n2, f));
    TVectorMatrixArray points;
    ASSERT_TRUE(GetIsoLinePoints(n1, n2, f, g.nodes, points));
    ASSERT_EQ(points.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
      ASSERT_EQ(points[k].size(), 1u) << "one line across the grid";
      const TVectorArray& line = points[k][0];
      // A line at constant x crosses the 5 grid edges along x. In the triangle grid it also cuts
      // one diagonal in each of the 4 cells it passes, which makes 9.
      EXPECT_EQ(line.size(), triangles ? 9u : 5u);
      std::set<TFloat> ys;
      for (const TVector& p : line) {
        EXPECT_EQ(p[0], levels[k]);
        ys.insert(p[1]);
      }
      EXPECT_EQ(*ys.begin(), 0.0);
      EXPECT_EQ(*ys.rbegin(), 4.0);
      // Entries must follow one another through elements: the two edges of neighbouring entries
      // belong to one element, otherwise the line would jump across the grid.
      for (size_t m = 0; m + 1 < line.size(); ++m)
        EXPECT_TRUE(SomeElementHolds(g.e, {n1[k][0][m], n2[k][0][m], n1[k][0][m + 1], n2[k][0][m + 1]}))
            << "entries " << m << " and " << m + 1 << " share no element";
    }
  }
}

TEST(Mesh, IsoLineOfARadialFieldClosesOnItsFirstCrossing) {
  const TGrid g = MakeGrid(8, -1, 1, -1, 1, [](TFloat x, TFloat y) { return x * x + y * y; });
  TIntMatrixArray n1, n2;
  TMatrixArray f;
  ASSERT_TRUE(GetIsoLines(g.e, g.nodes, g.values, {0.1, 0.4, 2.5}, n1, n2, f));
  ASSERT_EQ(f[1].size(), 1u);
  const TIntArray& a = n1[1][0];
  const TIntArray& b = n2[1][0];
  const size_t last = a.size() - 1;
  ASSERT_GT(last, 8u);
  // A closed line repeats its first crossing as its last entry. The edge may come back in the
  // other direction, and then its fraction is 1 minus the first one.
  EXPECT_EQ(Unordered(a[0], b[0]), Unordered(a[last], b[last]));
  EXPECT_DOUBLE_EQ(a[0] == a[last] ? f[1][0][0] : 1.0 - f[1][0][0], f[1][0][last]);
  TVectorMatrixArray points;
  GetIsoLinePoints(n1, n2, f, g.nodes, points);
  for (const TVector& p : points[1][0]) {
    // Linear interpolation of r^2 along an edge: the exact circle is reached at most 0.0625 off.
    EXPECT_NEAR(std::hypot(p[0], p[1]), std::sqrt(0.4), 0.07);
  }
  // A level without lines keeps its empty place, so index k still matches level k, and the call as
  // a whole succeeds.
  EXPECT_TRUE(f[2].empty());  // above the field everywhere
}

TEST(Mesh, ExtremeLevelThroughANodeIsThatNode) {
  const TGrid g = MakeGrid(4, -1, 1, -1, 1, [](TFloat x, TFloat y) { return x * x + y * y; });
  TIntMatrixArray n1, n2;
  TMatrixArray f;
  ASSERT_TRUE(GetIsoLines(g.e, g.nodes, g.values, {0.0, 0.5}, n1, n2, f));
  // Five nodes per row put the centre at 2 * 5 + 2 = 12, where the field has its minimum 0. The
  // level only touches the surface there, so the result is a single entry with both ends on node
  // 12 and fraction 0.
  ASSERT_EQ(f[0].size(), 1u);  // the four elements around the centre give one entry
  EXPECT_EQ(n1[0][0], (TIntArray{12}));
  EXPECT_EQ(n2[0][0], (TIntArray{12}));
  EXPECT_EQ(f[0][0], (TArray{0.0}));
}

TEST(Mesh, IsoLinesOfNothingAreFalse) {
  TIntMatrixArray n1{{{1}}}, n2;
  TMatrixArray f{{{1.0}}};
  EXPECT_FALSE(GetIsoLines({}, {}, {}, {1.0}, n1, n2, f));
  EXPECT_TRUE(n1.empty() && f.empty());
  // A mesh and values without any level count as nothing to do, just like an empty mesh.
  EXPECT_FALSE(GetIsoLines({{0, 1, 2}}, {}, {0, 1, 2}, {}, n1, n2, f));
  TVectorMatrixArray points{{{ZeroVector}}};
  EXPECT_FALSE(GetIsoLinePoints({}, {}, {}, {}, points));
  EXPECT_TRUE(points.empty());
}

// Meshes with rows of other sizes, node numbers beyond the values and negative counts are read only
// within their arrays (the sanitizer run of the tests watches this).
TEST(Mesh, MalformedInputStaysWithinItsArrays) {
  // In order: a sound quad, a row too short to be an element, one with an extra node number 40, an
  // empty row and one with a negative node number. There are only nine values, so 8 is the highest
  // valid number.
  const TIntMatrix ragged{{0, 1, 5, 4}, {1, 2}, {2, 3, 7, 6, 40}, {}, {-3, 4, 8}};
  const TArray values{0, 1, 2, 3, 0, 1, 2, 3, 0};
  TVectorArray nodes(values.size(), ZeroVector);
  TIntMatrixArray n1, n2;
  TMatrixArray f;
  GetIsoLines(ragged, nodes, values, {0.5, 1.5, 2.5}, n1, n2, f);
  TVectorMatrixArray points;
  EXPECT_TRUE(GetIsoLinePoints(n1, n2, f, nodes, points));
  // With the second end nodes and the coordinates absent the call still succeeds, but each point
  // is NaN and not a plausible wrong position.
  EXPECT_TRUE(GetIsoLinePoints(n1, {}, f, {}, points));
  for (const TVectorMatrix& level : points)
    for (const TVectorArray& line : level)
      for (const TVector& p : line) EXPECT_TRUE(std::isnan(p[0]));

  TIntMatrix edges, elementEdges;
  EXPECT_EQ(GetMeshBoundaryEdges(ragged, 9, edges), 0);
  // Unique edges depend only on the node numbers, so this routine still gives edges where the
  // boundary search refuses the mesh.
  EXPECT_GT(GetUniqueEdges(ragged, edges, elementEdges), 0);
  TArray cu, cv;
  GetElementCenters(ragged, {0, 1}, {0, 1, 2}, 2, cu, cv);
  // Row 2 starts with node 2, beyond the two U values; row 3 has no nodes and row 4 starts with a
  // negative number.
  EXPECT_TRUE(std::isnan(cu[2]) && std::isnan(cu[3]) && std::isnan(cu[4]));

  TArray u, v;
  TIntMatrix e;
  // Negative counts are treated like zero ones and clear the outputs, so no array is sized from
  // them.
  TrapezoidMesh(-1, 2, 0, 1, 0, 1, e, u, v);
  EXPECT_TRUE(e.empty() && u.empty());
  ParameterGridNodes(0, 1, 0, 1, -2, 3, u, v);
  EXPECT_TRUE(u.empty());
  SegmentElements(-4, e);
  EXPECT_TRUE(e.empty());
}

TEST(Mesh, MeshUnitCaptionsAndNodeCounts) {
  EXPECT_EQ(SurfaceMeshUnitCaptions(), (TStringArray{"Triangle", "Quad"}));
  struct TCase {
    const char* text;
    TSurfaceMeshUnit unit;
  };
  // The match is exact, including case: "quad" is not "Quad". Text that is not recognised falls
  // back to triangles and raises no error.
  const TCase cases[] = {{"Quad", smuQuad}, {"Triangle", smuTriangle}, {"Hexagon", smuTriangle},
                         {"", smuTriangle}, {"quad", smuTriangle}};
  for (const TCase& c : cases) EXPECT_EQ(StrToSurfaceMeshUnit(c.text), c.unit) << c.text;
  EXPECT_EQ(SurfaceMeshUnitNodeCount(smuTriangle), 3);
  EXPECT_EQ(SurfaceMeshUnitNodeCount(smuQuad), 4);
  // An unknown unit has 0 nodes, so a loop over its nodes does nothing.
  EXPECT_EQ(SurfaceMeshUnitNodeCount(static_cast<TSurfaceMeshUnit>(5)), 0);
}

}  // namespace
}  // namespace veltra
