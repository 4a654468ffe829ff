// Plot elements (nodes, elements, measures, tangents and normals, drawing passes, stored form) and
// the elemented objects built on them, with the working space as the concrete one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "CoordinateSystems.h"
#include "GeomTestHelpers.h"
#include "GeomTestSupport.h"
#include "Geometry.Elemented.h"
#include "Geometry.PlotElements.h"
#include "Graphix.GLRecorder.h"
#include "Graphix.OGL.h"
#include "RecordKeys.h"
#include "RecordingSurface.h"
#include "RunTimeErrors.h"

namespace veltra::testing {
namespace {

// Makes an empty mesh whose elements have the given number of nodes. The pointer returned owns the
// mesh, so each caller here passes it straight to Keep.
template <class T>
T* NewElements(int nodes) {
  auto* e = new T();
  e->Create(nodes);
  return e;
}

// Heron's formula: an area computed independently of the cross product the code uses.
double Heron(const TVector& a, const TVector& b, const TVector& c) {
  const auto d = [](const TVector& p, const TVector& q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
  };
  // With s as half the perimeter, sides 3, 4 and 5 give s = 6 and an area of sqrt(6 * 3 * 2 * 1) =
  // 6.
  const double x = d(a, b), y = d(b, c), z = d(c, a), s = (x + y + z) / 2;
  return std::sqrt(s * (s - x) * (s - y) * (s - z));
}

TEST_F(GeomTest, AddLocalNodesShiftsLaterBlocksAndLeavesTheCallersRowsAlone) {
  auto* e = Keep(NewElements<TLineElements>(2));
  const TIntMatrix wrong{{0, 1, 2}};
  // The mesh was created for two nodes an element, so a row of three does not fit. The three nodes
  // that come with it are refused too.
  e->AddLocalNodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, wrong);
  EXPECT_EQ(e->NodesNumber(), 0) << "rows of the wrong width change nothing";
  const TIntMatrix block{{0, 1}};
  e->AddLocalNodes({{0, 0, 0}, {1, 0, 0}}, block);
  e->AddLocalNodes({{0, 1, 0}, {0, 3, 0}}, block);
  // Rows count from the first node of their own block. Two nodes are already there when the second
  // block comes, so its {0, 1} is stored as {2, 3}.
  EXPECT_EQ(e->Elements(), (TIntMatrix{{0, 1}, {2, 3}}));
  // The same block went in twice. Had the shift been written into the caller's rows, it would now
  // read {2, 3}.
  EXPECT_EQ(block, (TIntMatrix{{0, 1}}));
  EXPECT_EQ(e->NodesNumber(), 4);
  EXPECT_EQ(e->ElementsNumber(), 2);
  // Node numbers run from 0 to 3 here; one below or one above gives the zero vector instead of a
  // read outside the array.
  EXPECT_EQ(e->Nodes(-1), ZeroVector);
  EXPECT_EQ(e->Nodes(4), ZeroVector);
  // 2 div 2 = 1 picks the row {2, 3}, and its first node 2 lies at (0, 1, 0).
  EXPECT_EQ(e->Center(), (TVector{0, 1, 0})) << "first node of element 2 div 2";
  // The elements are 1 and 2 long: 3 in total and 1.5 on average, which the plot scale of 2 then
  // doubles to 3.
  EXPECT_DOUBLE_EQ(e->TotalLength(), 3.0);
  EXPECT_DOUBLE_EQ(e->MeanElementSize(), 1.5);
  e->SetVectorPlotScale(2);
  EXPECT_DOUBLE_EQ(e->MeanElementSize(), 3.0);
}

// A block is taken whole or not at all: one row of another width refuses every row and node of it.
TEST_F(GeomTest, ARowOfAnotherWidthRefusesTheWholeBlock) {
  const TVectorArray square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // For a width of four: a short row alone, then a good row followed by a short, a long and an
  // empty one. The good row comes first so that looking at the first row alone would not be
  // enough.
  const TIntMatrix refused[] = {{{0, 1, 2}}, {{0, 1, 2, 3}, {0, 1, 2}}, {{0, 1, 2, 3}, {3, 2, 1, 0, 1}}, {{0, 1, 2, 3}, {}}};
  // Both an empty mesh and one with an element are tried, since a refusal must neither start a
  // mesh nor disturb what is already in it.
  for (const bool meshedBefore : {false, true}) {
    auto* e = Keep(NewElements<TSurfaceElements>(4));
    if (meshedBefore) e->AddLocalNodes(square, {{0, 1, 2, 3}});
    // These are copies taken before the first refusal, so a change left by one refused block would
    // still show after the next.
    const TVectorArray nodes = e->LocalNodes();
    const TIntMatrix elems = e->Elements();
    for (const TIntMatrix& rows : refused) {
      e->AddLocalNodes(square, rows);
      EXPECT_EQ(e->LocalNodes(), nodes) << rows.size() << " rows";
      EXPECT_EQ(e->Elements(), elems);
      EXPECT_EQ(e->NodesNumber(), int(nodes.size()));
      EXPECT_EQ(e->ElementsNumber(), int(elems.size()));
    }
  }
}

// A mesh written item by item, so that one item can be damaged the way a file can be; reversed, the
// keys come in the opposite order (the per-node arrays before the nodes).
// A damaged "EMN" (the width of an element less one) comes with elems as the mesh's elements.
// The keys the mesh is not about are those of an empty mesh, as otherKeys gives them.
void WriteMesh(TUntypedDataIO& io, const test::TBytes& otherKeys, const std::string& damagedKey,
               const TIntMatrix& elems, const TVectorArray& normals, bool reversed = false, std::int32_t emn = 3) {
  // For a damaged "EMN" the rows come from the caller as well, which lets a case store a bad width
  // together with no elements.
  const bool ownElems = damagedKey == "Elems" || damagedKey == "EMN";
  // Each item is kept as a closure and not written at once, so that the order can still be turned
  // round before the first byte goes out.
  std::vector<std::function<void()>> items = {
      [&] { io.WriteBlock(otherKeys.data(), otherKeys.size()); },
      [&] { io.WriteNamedData("EMN", emn); },
      [&] {
        // Two unit squares side by side that share the edge from node 1 to node 2: six nodes, so
        // every per-node array has to hold six vectors.
        io.WriteNamedData("LocalNodes", TVectorArray{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
      },
      [&] { io.WriteNamedData("Elems", ownElems ? elems : TIntMatrix{{0, 1, 2, 3}, {1, 4, 5, 2}}); },
  };
  // The key is captured by value because the closure runs after this loop has ended, when a
  // reference to the loop variable would dangle. The other captures refer to things that live
  // until the function returns.
  for (const char* key : {"LocalNormals", "RelNormals", "GlobalNormals"})
    items.push_back([&, key] { io.WriteNamedData(key, damagedKey == key ? normals : TVectorArray(6, {0, 0, 1})); });
  // Reversed, the block of other keys comes last and "Elems" is stored before the "LocalNodes" it
  // refers to.
  if (reversed) std::reverse(items.begin(), items.end());
  // The array start, the class name and the end marks keep their places in both orders; only the
  // items between them are turned round.
  io.BeginDynamicArrayWriting(1);
  io.WriteData(std::string("TSurfaceElements"));
  for (const auto& item : items) item();
  io.FinishObjectData();
  io.EndDynamicArrayWriting();
}

TEST_F(GeomTest, AStoredMeshWhoseArraysDisagreeIsRefusedAndTheStoreNamesTheItem) {
  // One stored mesh and its damage. An empty key marks the undamaged mesh; otherwise the key names
  // both the item to damage and the item the error text has to mention.
  struct TCase {
    const char* what;
    std::string key;
    TIntMatrix elems;
    TVectorArray normals;
    // One less than the width, so 3 fits the rows of four that the other cases store.
    std::int32_t emn = 3;
  };
  constexpr std::int32_t widest = std::numeric_limits<std::int32_t>::max();
  // The six nodes are numbered 0 to 5, so 6 is the first number outside them. Five and seven
  // normals miss the node count by one on either side, and a stored width of -2 would mean
  // elements of -1 nodes.
  const TCase cases[] = {
      {"whole", "", {}, {}},
      {"a row of another width", "Elems", {{0, 1, 2, 3}, {1, 4, 5}}, {}},
      {"a first row of another width than the mesh's", "Elems", {{0, 1, 2}, {1, 4, 5}}, {}},
      {"a node number outside the nodes", "Elems", {{0, 1, 2, 3}, {1, 4, 5, 6}}, {}},
      {"a negative node number", "Elems", {{0, 1, 2, 3}, {1, -4, 5, 2}}, {}},
      {"a normal too few", "LocalNormals", {}, TVectorArray(5, {0, 0, 1})},
      {"a normal too many", "GlobalNormals", {}, TVectorArray(7, {0, 0, 1})},
      // A width one more than its stored number: the largest Integer leaves no room for it.
      {"a width of the largest Integer", "EMN", {{0, 1, 2, 3}, {1, 4, 5, 2}}, {}, widest},
      {"a width of the largest Integer and no element", "EMN", {}, {}, widest},
      {"a negative width", "EMN", {}, {}, -2},
  };
  // The keys of a record may come in any order: the arrays are checked against one another once
  // all of them are read.
  const test::TBytes otherKeys =
      test::WrittenKeys(TSurfaceElements::StaticClass(),
                        {"EMN", "LocalNodes", "Elems", "LocalNormals", "RelNormals", "GlobalNormals"}, PathOf(""));
  for (const bool reversed : {false, true})
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (reversed ? ", keys reversed" : ""));
    TUntypedDataFile io;
    io.SetName(PathOf("m.dat"));
    ASSERT_TRUE(io.BeginWriting(u'A'));
    WriteMesh(io, otherKeys, c.key, c.elems, c.normals, reversed, c.emn);
    // Writing has to be finished before ReadObjects opens the file of the same name below.
    ASSERT_TRUE(io.EndWriting());
    TGeomObjectArray read;
    std::string errors;
    const bool ok = ReadObjects(PathOf("m.dat"), read, &errors);
    // The undamaged mesh has to be read in both key orders. Without this case a reader that
    // refused every reversed record would pass all the others.
    if (c.key.empty()) {
      ASSERT_TRUE(ok) << errors;
      auto* e = AsClass<TSurfaceElements>(read[0]);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->ElementsNumber(), 2);
      EXPECT_EQ(e->NodesNumber(), 6);
      EXPECT_EQ(e->Elements(), (TIntMatrix{{0, 1, 2, 3}, {1, 4, 5, 2}}));
      EXPECT_EQ(e->LocalNormals().size(), 6u);
      EXPECT_EQ(e->GlobalNormals().size(), 6u);
      EXPECT_TRUE(errors.empty()) << errors;
      continue;
    }
    EXPECT_FALSE(ok);
    // The name is searched with its quotes, so that the key has to appear as a whole and not as a
    // part of a longer word.
    EXPECT_NE(errors.find("\"" + c.key + "\""), std::string::npos) << errors;
  }
}

TEST_F(GeomTest, SurfaceMeasuresAreFanTrianglesOfTheElements) {
  // The point d lies off the plane of a, b and c, so the quadrilateral is not flat and its area
  // depends on the diagonal that splits it. The expected sum uses the fan from a: a-b-c and a-c-d.
  const TVector a{0, 0, 0}, b{3, 0, 0}, c{3, 2, 1}, d{0.5, 2.5, 0.2};
  auto* tri = Keep(NewElements<TSurfaceElements>(3));
  tri->AddLocalNodes({a, b, c}, {{0, 1, 2}});
  EXPECT_NEAR(tri->Measures()[0], Heron(a, b, c), 1e-12);
  auto* quad = Keep(NewElements<TSurfaceElements>(4));
  quad->AddLocalNodes({a, b, c, d}, {{0, 1, 2, 3}});
  EXPECT_NEAR(quad->TotalArea(), Heron(a, b, c) + Heron(a, c, d), 1e-12);
  quad->SetVectorPlotScale(2);
  // The mean size of a surface element is the square root of the area per element. With a single
  // element that is the root of the total area, here doubled by the plot scale.
  EXPECT_NEAR(quad->MeanElementSize(), 2 * std::sqrt(Heron(a, b, c) + Heron(a, c, d)), 1e-12);
  // Two nodes span no triangle, so the measure is exactly zero and not merely small.
  auto* two = Keep(NewElements<TSurfaceElements>(2));
  two->AddLocalNodes({a, b}, {{0, 1}});
  EXPECT_EQ(two->Measures()[0], 0.0);
}

TEST_F(GeomTest, InvertingNegatesTheGlobalVectorsOnceAfterNormalising) {
  auto* e = Keep(NewElements<TLineElements>(2));
  e->AddLocalNodes({{0, 0, 0}, {1, 0, 0}}, {{0, 1}});
  // The lengths 2 and 3 are there to show the normalising: (0, 3, 0) has to come out as (0, 1, 0).
  e->AddLocalTangents({{2, 0, 0}, {0, 3, 0}});
  EXPECT_EQ(e->GlobalTangents()[1], (TVector{0, 1, 0}));
  // Setting the direction to not inverted must leave the vectors alone; a setter that negated on
  // every call would already turn them round here.
  e->SetInvertedDirection(false);
  EXPECT_EQ(e->GlobalTangents()[1], (TVector{0, 1, 0}));
  e->SetInvertedDirection(true);
  EXPECT_EQ(e->GlobalTangents()[0], (TVector{-1, 0, 0}));
  EXPECT_EQ(e->GlobalTangents()[1], (TVector{0, -1, 0}));

  // Moving converts nodes only; a new system converts nodes and vectors.
  e->Move({0, 0, 5});
  EXPECT_EQ(e->Nodes(1), (TVector{1, 0, 5}));
  // The tangent is still the inverted one. Negating again during the move would bring back (1, 0,
  // 0).
  EXPECT_EQ(e->GlobalTangents()[0], (TVector{-1, 0, 0}));
  TCartesianSystem* turned = NewObject<TCartesianSystem>();
  turned->SetEulerAngles({0, 0, 90});
  e->SetLocalSystem(turned);
  // The system is freed right after it is handed over, and the checks below use the mesh's own
  // LocalSystem, so the mesh must not depend on this object.
  Free(turned);
  ExpectNear(e->Nodes(1), e->LocalSystem()->LocalToGlobal({1, 0, 0}));
  // The local vector is (-1, 0, 0) because (2, 0, 0) was normalised and inverted; the new system
  // then turns that result without inverting it again.
  ExpectNear(e->GlobalTangents()[0], e->LocalSystem()->LocalToGlobalVector({0, 0, 0}, {-1, 0, 0}));
}

TEST_F(GeomTest, EdgesFollowEveryChangeAndSurviveClear) {
  auto* s = Keep(NewElements<TSurfaceElements>(4));
  s->AddLocalNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                   {{0, 1, 2, 3}, {1, 4, 5, 2}});
  // Two quadrilaterals have eight sides, and the side between nodes 1 and 2 belongs to both, which
  // leaves seven different edges.
  EXPECT_EQ(s->EdgeNodes().size(), 7u);
  EXPECT_EQ(s->ElementEdges().size(), 2u);
  s->Clear();
  EXPECT_EQ(s->NodesNumber(), 0);
  // Clear empties the nodes but keeps the edge list, so a filled edge list does not mean that the
  // mesh has nodes.
  EXPECT_EQ(s->EdgeNodes().size(), 7u);
}

// Runs the drawing tests with no current screen and with the recorder as the GL device, so that
// the batches can be read back after PlotObject.
class PlotElementsDrawTest : public GeomTest {
 protected:
  void SetUp() override {
    GeomTest::SetUp();
    CurrentScreen = nullptr;
  }
  // The scoped device is built on the recorder, so the recorder has to be declared first: members
  // are made in this order and destroyed in the reverse one.
  TGLRecorder gl;
  TScopedGLDevice use{gl};
};

TEST_F(PlotElementsDrawTest, SurfacesDrawAFillPassThenALinePassEachInOneBatch) {
  auto* s = Keep(NewElements<TSurfaceElements>(4));
  s->AddLocalNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                   {{0, 1, 2, 3}, {1, 4, 5, 2}});
  // Points would add a batch of their own; without them just the fill and line passes remain.
  s->SetPointed(false);
  // Drops whatever was recorded while the mesh was being built, so the counts below belong to
  // PlotObject alone.
  gl.Reset();
  s->PlotObject(false);
  ASSERT_EQ(gl.Batches.size(), 2u);
  for (const TGLBatch& b : gl.Batches) {
    EXPECT_EQ(b.Mode, GLenum(GL_QUADS));
    // Two elements of four nodes give eight vertices. Nodes 1 and 2 are sent once for each element
    // that uses them.
    EXPECT_EQ(b.Vertices.size(), 8u);
    for (const TGLRecordedVertex& v : b.Vertices) EXPECT_EQ(v.Normal, (std::array<double, 3>{0, 0, 1}))
        << "no normals: the screen direction (0, 0, 1) sent as (-x, -y, z)";
  }
  EXPECT_EQ(gl.Batches[0].Vertices[0].Color, (std::array<float, 4>{0, 0, 1, 1})) << "fill colour first";
  EXPECT_EQ(gl.Batches[1].Vertices[0].Color, (std::array<float, 4>{0, 0, 0, 1})) << "then the lines";
}

TEST_F(PlotElementsDrawTest, WithoutFacesAndLinesNodesVectorsAndEdgesAreStillDrawn) {
  auto* s = Keep(NewElements<TSurfaceElements>(3));
  s->AddLocalNodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  s->AddLocalNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
  s->SetFilled(false);
  s->SetLined(false);
  s->SetVectored(true);
  s->SetEdged(true);
  gl.Reset();
  s->PlotObject(false);
  std::vector<GLenum> modes;
  for (const TGLBatch& b : gl.Batches) modes.push_back(b.Mode);
  // Guards the indexing of the first two batches; the exact number is checked at the end.
  ASSERT_GE(modes.size(), 3u);
  EXPECT_EQ(modes[0], GLenum(GL_POINTS));
  EXPECT_EQ(gl.Batches[0].Vertices.size(), 3u);
  EXPECT_EQ(modes[1], GLenum(GL_LINES));
  // Vectors have the mean element size: sqrt(area / 1) with area 1/2.
  const auto& tip = gl.Batches[1].Vertices[1].Position;
  // Positions are sent with z negated, so a normal pointing up has its tip at a negative z. It
  // starts at z = 0 and is sqrt(0.5), about 0.707, long.
  EXPECT_NEAR(-tip[2], std::sqrt(0.5), 1e-12);
  EXPECT_EQ(gl.Batches[1].Vertices[0].Normal, (std::array<double, 3>{0, 0, 1}));
  // One batch holds the points and one the vectors, and each edge of the triangle then has its
  // own: five together.
  EXPECT_EQ(gl.Batches.size(), 2u + 3u) << "three edges drawn as line strips";
}

TEST_F(PlotElementsDrawTest, LinesDrawOneStripPerElement) {
  auto* e = Keep(NewElements<TLineElements>(2));
  e->AddLocalNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}}, {{0, 1}, {1, 2}});
  e->SetPointed(false);
  gl.Reset();
  e->PlotObject(false);
  ASSERT_EQ(gl.Batches.size(), 2u);
  EXPECT_EQ(gl.Batches[1].Mode, GLenum(GL_LINE_STRIP));
  // The second strip runs from node 1 to node 2, which lies at (1, 1, 1) and is sent with its z
  // negated.
  EXPECT_EQ(gl.Batches[1].Vertices[1].Position, (std::array<double, 3>{1, 1, -1}));
}

TEST_F(GeomTest, PlotElementsRoundTripByteForByteAndCountsComeFromTheArrays) {
  auto* s = Keep(NewElements<TSurfaceElements>(4));
  s->AddLocalNodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
  // One normal for each of the four nodes; a stored mesh with any other number would be refused
  // when it is read.
  s->AddLocalNormals(TVectorArray(4, {0, 0, 1}));
  s->SetInvertedDirection(true);
  auto* l = Keep(NewElements<TLineElements>(2));
  l->AddLocalNodes({{0, 0, 0}, {1, 0, 0}}, {{0, 1}});
  l->AddLocalTangents({{1, 0, 0}, {1, 0, 0}});
  ASSERT_TRUE(WriteObjects(PathOf("a.dat"), {s, l}));
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(PathOf("a.dat"), read));
  auto* rs = AsClass<TSurfaceElements>(read[0]);
  ASSERT_NE(rs, nullptr);
  EXPECT_EQ(rs->NodesNumber(), 4);
  // The inversion is stored together with the normals, so reading has to apply it exactly once.
  // Applied twice or not at all, the normals would point the other way from those of the source.
  EXPECT_EQ(rs->GlobalNormals(), s->GlobalNormals());
  EXPECT_EQ(rs->TotalArea(), 1.0);
  EXPECT_TRUE(rs->InvertedDirection());
  // Writing the objects just read and comparing the bytes also catches the loss of a stored value
  // that no check above looks at.
  ASSERT_TRUE(WriteObjects(PathOf("b.dat"), read));
  EXPECT_EQ(Bytes(PathOf("a.dat")), Bytes(PathOf("b.dat")));
  const TStringArray ds = rs->Details();
  ASSERT_GE(ds.size(), 2u);
  EXPECT_EQ(ds[0], "Surface Elements\rElement details :");
  EXPECT_NE(ds[1].find("\u2116"), std::string::npos);
  EXPECT_NE(ds[1].find("Element Area"), std::string::npos);
  EXPECT_EQ(AsClass<TLineElements>(read[1])->Details()[0], "Line Elements\rElement details :");
}

// --- the working space and elemented objects ------------------------------------------------------

TEST_F(GeomTest, ANewWorkingSpaceShowsThreeGridPlanes) {
  // Fixes the starting point of the ID counter, so that the name and the IDs do not depend on
  // tests that ran before.
  TGeomObject::SetCurrentID(5);
  auto* w = Keep(NewObject<TWorkingSpace>());
  EXPECT_EQ(w->Name(), "WorkingSpace" + std::to_string(w->ID()));
  EXPECT_EQ(w->PlotElems()->ID(), w->ID() - 1) << "the mesh takes its ID first";
  EXPECT_EQ(w->PlotElems()->Generator(), w);
  EXPECT_EQ(w->GeneratedObjectsNumber(), 0);
  // Each plane has 10 x 10 cells, hence 11 x 11 = 121 nodes. The planes share no nodes, not even
  // along the axes where they meet.
  EXPECT_EQ(w->PlotElems()->NodesNumber(), 3 * 121);
  EXPECT_EQ(w->PlotElems()->ElementsNumber(), 3 * 100);
  EXPECT_FALSE(w->Filled());
  EXPECT_TRUE(w->Lined());
  EXPECT_FALSE(w->Pointed());
  EXPECT_FALSE(w->PlotElems()->Filled()) << "passed on to the mesh";
  const TBoundingBox box = w->CalculateBoundingBox();
  EXPECT_EQ(box.Min, (TVector{0, 0, 0}));
  EXPECT_EQ(box.Max, (TVector{1, 1, 1}));
}

TEST_F(GeomTest, WorkingSpaceDivisionsAndExtents) {
  auto* w = Keep(NewObject<TWorkingSpace>());
  // The division is set through its published property, found by name, and the mesh has to follow
  // without a separate refresh.
  SetOrdProp(w, GetPropInfo(w, "Division2"), 4);
  const TIntMatrix& e = w->PlotElems()->Elements();
  // Plane 1 is 10 x 4 cells (11 x 5 nodes), plane 2 10 x 10, plane 3 4 x 10 (5 x 11 nodes).
  EXPECT_EQ(w->PlotElems()->ElementsNumber(), 40 + 100 + 40);
  EXPECT_EQ(w->PlotElems()->NodesNumber(), 55 + 121 + 55);
  // Plane 1 fills the rows 0 to 39 and the nodes 0 to 54, so row 40 is the first of plane 2 and
  // starts at node 55.
  EXPECT_EQ(e[40][0], 55) << "plane 2 numbers its nodes after plane 1's";
  EXPECT_EQ(e[140][0], 55 + 121);
  // For a moment the minimum of 2 lies above the old maximum of 1. The nodes are looked at only
  // once both bounds are set.
  w->SetMin(3, 2);
  w->SetMax(3, 3);
  // Plane 1 stays at x3 = 0 even though the range of x3 now begins at 2.
  for (int i = 0; i < 55; ++i) EXPECT_EQ(w->PlotElems()->LocalNodes()[std::size_t(i)][2], 0.0);
  const TVectorArray& n = w->PlotElems()->LocalNodes();
  EXPECT_EQ(n[55][2], 2.0);
  // The nodes of plane 2 run along x3 first: ten steps of 0.1 lead from node 55 at 2 to node 65 at
  // 3.
  EXPECT_EQ(n[55 + 10][2], 3.0) << "plane 2 spans x3 from min to max";
}

// Every division is at least 1, so that each of the three planes is drawn: one below is refused
// where it is typed, naming the row and the true bounds, and the space keeps its mesh. The smallest
// space is a cell on each plane, stored and read back.
TEST_F(GeomTest, WorkingSpaceDivisionsBelowOneAreRefusedAndEveryPlaneIsDrawn) {
  auto* w = Keep(NewObject<TWorkingSpace>());
  // Zero is the nearest value below the bound, and the smallest Integer shows that the check
  // itself does not overflow.
  for (const int division : {0, -1, std::numeric_limits<std::int32_t>::min()})
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(std::to_string(k) + " <- " + std::to_string(division));
      try {
        SetOrdProp(w, GetPropInfo(w, "Division" + std::to_string(k)), division);
        // Reached only when the setter did not throw; without it a value that was accepted would
        // pass unnoticed.
        ADD_FAILURE() << "taken";
      } catch (const ERangeError& e) {
        EXPECT_EQ(std::string(e.what()), "Value " + std::to_string(division) + " of \"Division" + std::to_string(k) +
                                             "\" is out of range (1..1995).");
      }
      // The refusal has to come before anything is stored: both the divisions and the 3 * 100
      // cells are still the first ones.
      EXPECT_EQ(w->Division(), (TIntVector{10, 10, 10}));
      EXPECT_EQ(w->PlotElems()->ElementsNumber(), 300);
    }
  for (int k = 1; k <= 3; ++k) SetOrdProp(w, GetPropInfo(w, "Division" + std::to_string(k)), 1);
  auto* mesh = AsClass<TSurfaceElements>(w->PlotElems());
  ASSERT_NE(mesh, nullptr);
  // One cell has 2 x 2 = 4 nodes, which makes 12 for the three planes.
  EXPECT_EQ(mesh->NodesNumber(), 12);
  EXPECT_EQ(mesh->ElementsNumber(), 3);
  EXPECT_EQ(mesh->LocalNormals().size(), 12u);
  const std::string path = PathOf("w.dat");
  ASSERT_TRUE(WriteObjects(path, {w}));
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(path, read));
  EXPECT_EQ(AsClass<TWorkingSpace>(read[0])->PlotElems()->NodesNumber(), 12);
}

TEST_F(GeomTest, AStoredWorkingSpaceWithANormalTooManyIsRefused) {
  auto* w = Keep(NewObject<TWorkingSpace>());
  // The mesh already has a normal for each node, so appending one more makes the counts differ.
  // Neither this call nor the writing objects; the mismatch is found on reading.
  AsClass<TSurfaceElements>(w->PlotElems())->AddLocalNormals({{0, 0, 1}});
  ASSERT_TRUE(WriteObjects(PathOf("w.dat"), {w}));
  TGeomObjectArray read;
  std::string errors;
  EXPECT_FALSE(ReadObjects(PathOf("w.dat"), read, &errors));
  EXPECT_NE(errors.find("\"LocalNormals\""), std::string::npos) << errors;
}

TEST_F(GeomTest, MovingAnElementedObjectMovesBothSystems) {
  auto* w = Keep(NewObject<TWorkingSpace>());
  w->Move({1, 2, 3});
  w->Rotate({0, 0, 30});
  EXPECT_EQ(w->LocalSystem()->Translation(), w->PlotElems()->LocalSystem()->Translation());
  EXPECT_EQ(w->LocalSystem()->Rotation(), w->PlotElems()->LocalSystem()->Rotation());
  // Takes a local node through the system of the object and expects the mesh's own global node, so
  // the mesh has converted its nodes after the last of the two changes.
  ExpectNear(w->PlotElems()->Nodes(1), w->LocalSystem()->LocalToGlobal(w->PlotElems()->LocalNodes()[1]));
}

TEST_F(GeomTest, FocusingAnElementedObjectLeavesTheHighlightToTheMesh) {
  TGLRecorder gl;
  TScopedGLDevice use(gl);
  auto screen = std::make_unique<TOGLScreen>(std::make_unique<TRecordingSurface>(gl), 800, 800);
  // CurrentScreen is a plain pointer to a screen this test owns, which is why it is set back to
  // null before the screen is destroyed at the end.
  CurrentScreen = screen.get();
  auto* w = Keep(NewObject<TWorkingSpace>());
  // Forgets what making the working space drew, so that only the focusing is counted.
  gl.Reset();
  w->SetFocused(true);
  EXPECT_TRUE(w->Focused());
  EXPECT_TRUE(w->PlotElems()->Focused());
  EXPECT_EQ(gl.Count("Present"), 1) << "one highlight, the mesh's";
  CurrentScreen = nullptr;
}

TEST_F(GeomTest, WorkingSpaceRoundTripAndReadingWithoutAMesh) {
  auto* w = Keep(NewObject<TWorkingSpace>());
  // A division other than the default of 10 shows that the value comes from the file and not from
  // the constructor.
  w->SetDivision(1, 3);
  ASSERT_TRUE(WriteObjects(PathOf("w.dat"), {w}));
  TGeomObjectArray read;
  ASSERT_TRUE(ReadObjects(PathOf("w.dat"), read));
  auto* rw = AsClass<TWorkingSpace>(read[0]);
  ASSERT_NE(rw, nullptr);
  // The link from the mesh back to its owner has to lead to the object just read, not to the one
  // that was written.
  EXPECT_EQ(rw->PlotElems()->Generator(), rw);
  EXPECT_EQ(rw->Division(), (TIntVector{3, 10, 10}));
  ASSERT_TRUE(WriteObjects(PathOf("w2.dat"), read));
  EXPECT_EQ(Bytes(PathOf("w.dat")), Bytes(PathOf("w2.dat")));

  // A working space stored without its mesh has an undefined box until it is refreshed, and the
  // refresh makes a new mesh instead of adding nodes to none.
  auto* bare = Keep(static_cast<TWorkingSpace*>(TWorkingSpace::StaticClass()->NewBare()));
  EXPECT_TRUE(bare->CalculateBoundingBox().IsUndefined());
  bare->SetDivision(1, 10);
  bare->SetDivision(2, 10);
  bare->SetMax(3, 1);
  // The setters refresh the space, and by now a mesh has been made for it and linked back to its
  // owner.
  ASSERT_NE(bare->PlotElems(), nullptr);
  EXPECT_EQ(bare->PlotElems()->Generator(), bare);
}

}  // namespace
}  // namespace veltra::testing
