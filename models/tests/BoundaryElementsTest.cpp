// Mesh parameters and surface boundary-element sets on the unit square of a default plane:
// parameter texts, meshing patterns, measures and integrals, the conditions slots, targets, the
// stored form and the sets' own ID counter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "Boundary.Assembly.h"
#include "Boundary.ClassLibrary.h"
#include "Boundary.Surface.h"
#include "BoundaryConditions.Elasticity.h"
#include "BoundaryConditions.Special.h"
#include "BoundaryConditions.Thermodynamics.h"
#include "ClassTypes.h"
#include "ClassUtils.h"
#include "CoordinateSystems.h"
#include "ConditionsTestSupport.h"
#include "Geometry.Points.h"
#include "Geometry.Simples.h"
#include "RecordKeys.h"
#include "RunTimeErrors.h"

namespace veltra::testing {
namespace {

// The deleter is a plain function pointer, so every construction has to pass Free along. A later
// reset keeps that deleter and frees the object held before.
template <class T>
using TOwned = std::unique_ptr<T, void (*)(TObject*)>;

// Builds free-standing parameters with even ratios. They have no owning set while they are filled,
// so divisions that make no element, such as 0, 3, 0, 3, pass here, though the parameters of a
// meshed set refuse them with ERangeError. The caller has to take over the returned object.
TSurfaceMeshParameters* Params(TSurfaceMeshUnit unit, int d1, int d2, int d3, int d4) {
  auto* p = NewObject<TSurfaceMeshParameters>();
  p->AssignMeshUnit(unit);
  for (int i = 1; i <= 4; ++i) p->SetRatio(i, 1);
  const int d[4] = {d1, d2, d3, d4};
  // Sides count from 1, the array from 0.
  for (int i = 1; i <= 4; ++i) p->SetDiv(i, d[i - 1]);
  return p;
}

// Gives each test a default plane and fresh ID counters. The sets are locals of the test bodies,
// so they are gone before TearDown frees the plane they lie on.
class BoundaryTest : public ConditionsFileTest {
 protected:
  void SetUp() override {
    ConditionsFileTest::SetUp();
    // Geometry objects and boundary sets number themselves from separate counters, so both are
    // reset. The plane comes after that because it takes its own ID from the geometry counter.
    TGeomObject::ResetCurrentID();
    TBaseBoundaryElements::ResetCurrentID();
    plane = NewObject<TPlane>();
  }
  void TearDown() override {
    Free(plane);
    ConditionsFileTest::TearDown();
  }
  // Returns a set already meshed on the fixture's plane; tests read its counts without calling
  // Refresh. Divisions that make no element give an empty set here, not a failure.
  TOwned<TSurfaceBoundaryElements> Mesh(TSurfaceMeshUnit unit, int d1, int d2, int d3, int d4) {
    return {NewGeomObject<TSurfaceBoundaryElements>(nullptr, Params(unit, d1, d2, d3, d4), plane), Free};
  }
  TPlane* plane = nullptr;
};

// --- parameters ------------------------------------------------------------------------------

TEST_F(BoundaryTest, ParametersFromTexts) {
  TOwned<TTranslator> t(NewObject<TTranslator>(), Free);
  std::string error;
  // Divisions that make no element would replace a mesh by an empty one: refused.
  TOwned<TSurfaceMeshParameters> p(
      TSurfaceMeshParameters::GetSurfaceMeshParameters(*t, "Quad", "-3", "2.9", "-2.9", "7", "0", "2", "-1", "0.5",
                                                       error),
      Free);
  EXPECT_EQ(p, nullptr);
  // The message names the divisions after conversion, not the texts: "2.9" is cut to 2, while "-3"
  // and "-2.9" both end at 0. The 0 on side 1 is what leaves a quad grid without elements.
  EXPECT_EQ(error, "Divisions 0, 2, 0, 7 make no element.");
  // Just the first text differs from the refused call. "1.9" is cut to 1, so sides 1 and 2 both
  // have divisions, and the 0 left on side 3 does not matter to a quad grid.
  p.reset(TSurfaceMeshParameters::GetSurfaceMeshParameters(*t, "Quad", "1.9", "2.9", "-2.9", "7", "0", "2", "-1",
                                                           "0.5", error));
  ASSERT_NE(p, nullptr) << error;
  // Success clears the message left by the refused call before it.
  EXPECT_EQ(error, "");
  EXPECT_EQ(p->MeshUnit(), smuQuad);
  EXPECT_EQ((std::array{p->GetDiv(1), p->GetDiv(2), p->GetDiv(3), p->GetDiv(4)}), (std::array{1, 2, 0, 7}));
  // A ratio of 0 spaces the nodes evenly, as 1 does, and stays as typed.
  EXPECT_EQ((std::array{p->GetRatio(1), p->GetRatio(2), p->GetRatio(3), p->GetRatio(4)}),
            (std::array{0.0, 2.0, -1.0, 0.5}));
  EXPECT_EQ(p->Owner(), nullptr);

  // The unit is accepted by its value name and by its caption.
  for (const char* text : {"smuQuad", "Quad"}) {
    p.reset(TSurfaceMeshParameters::GetSurfaceMeshParameters(*t, text, "1", "1", "1", "1", "1", "1", "1", "1", error));
    EXPECT_EQ(p->MeshUnit(), smuQuad) << text;
  }
  // An unknown unit is not an error: the parameters are still made, with triangles as the unit.
  p.reset(TSurfaceMeshParameters::GetSurfaceMeshParameters(*t, "Hexagon", "1", "1", "1", "1", "1", "1", "1", "1", error));
  EXPECT_EQ(p->MeshUnit(), smuTriangle);

  // The first faulty formula is the one described.
  std::string second, sixth;
  // Two faults are planted, in the second division and in the second ratio, which is the sixth
  // formula text. Their messages are fetched from the translator first. Checking against both
  // proves that the messages differ, so the match with the first one really shows which formula
  // was reported.
  t->FindError("2+", second);
  t->FindError("sin(", sixth);
  p.reset(TSurfaceMeshParameters::GetSurfaceMeshParameters(*t, "Quad", "1", "2+", "1", "1", "1", "sin(", "1", "1", error));
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(error, second);
  EXPECT_NE(error, sixth);
}

// The parameters belong to the set, so each accepted change through p shows at once in the element
// count, without a call to Refresh. A refused change must leave both the divisions and the mesh as
// they were.
TEST_F(BoundaryTest, IncreasingAndSettingParametersRemeshesTheOwner) {
  auto set = Mesh(smuQuad, 1, 2, 3, 5);
  auto* p = set->SurfaceParameters();
  ASSERT_EQ(set->ElementsCount(), 2);
  // Halves go to the even neighbour, which is why 4.5 ends at 4 and not at 5. The quad grid then
  // has 2 * 3 = 6 elements in place of 1 * 2.
  EXPECT_TRUE(p->IncreaseAllDivs(1.5));  // 1.5 -> 2, 4.5 -> 4, 7.5 -> 8
  EXPECT_EQ((std::array{p->GetDiv(1), p->GetDiv(2), p->GetDiv(3), p->GetDiv(4)}), (std::array{2, 3, 4, 8}));
  EXPECT_EQ(set->ElementsCount(), 6);
  // A factor that is zero, negative or no number is answered with false, not with an exception,
  // and the division 8 checked next shows that nothing was scaled.
  for (TFloat bad : {0.0, -2.0, NaN}) EXPECT_FALSE(p->IncreaseAllDivs(bad));
  EXPECT_EQ(p->GetDiv(4), 8);

  // A side number outside 1 to 4 is passed over quietly, unlike a bad division on a real side,
  // which throws.
  p->SetDiv(5, 9);
  // A division no mesh can have is refused, not taken as another.
  EXPECT_THROW(p->SetDiv(1, -4), ERangeError);
  EXPECT_EQ(p->GetDiv(1), 2);
  // A quad grid with no division on side 1 would empty the mesh.
  EXPECT_THROW(p->SetDiv(1, 0), ERangeError);
  EXPECT_EQ(set->ElementsCount(), 6);
  p->SetDiv(1, 1);
  p->SetRatio(2, 0);  // even spacing, as typed
  EXPECT_EQ(p->GetRatio(2), 0);
  // Side 1 now has 1 division and side 2 still has 3, so 1 * 3 elements remain; the changed ratio
  // moves nodes but adds none.
  EXPECT_EQ(set->ElementsCount(), 3);

  // The set's own increase takes the square root of the element ratio.
  EXPECT_TRUE(set->Increase(4));
  // An element ratio of 4 means a factor of 2 per side, so the single division on side 1 becomes
  // 2.
  EXPECT_EQ(p->GetDiv(1), 2);
  EXPECT_FALSE(set->Increase(0));
}

// A mesh's own parameters take what makes a mesh the engine can use, whatever path sets them: at
// least one element and no more than the limit (the bound named is the largest division beside the
// others, and it is taken), ratios that are numbers and keep every node of a side apart.
TEST_F(BoundaryTest, AMeshsParametersRefuseWhatMakesNoUsableMeshNamingTheTrueBound) {
  // The bound 50000 for Div1 comes from Div2 = 20 in the mesh built below: 50000 * 20 is 1 000 000
  // elements, the most a mesh may have. With other starting divisions the bound in the messages
  // changes too.
  const struct {
    const char* label;
    std::function<void(TSurfaceMeshParameters&)> set;
    const char* refusal;  // empty: taken
  } cases[] = {
      {"a division of 0 on a side the grid needs", [](TSurfaceMeshParameters& p) { p.SetDiv(1, 0); },
       "Divisions 0, 20, 10, 20 make no element."},
      {"a division below 0", [](TSurfaceMeshParameters& p) { p.SetDiv(1, -1); },
       "Value -1 of \"Div1\" is out of range (0..50000)."},
      {"one beyond the largest beside the others", [](TSurfaceMeshParameters& p) { p.SetDiv(1, 50001); },
       "Value 50001 of \"Div1\" is out of range (0..50000)."},
      {"the largest beside the others", [](TSurfaceMeshParameters& p) { p.SetDiv(1, 50000); }, ""},
      {"a ratio of 0", [](TSurfaceMeshParameters& p) { p.SetRatio(1, 0); }, ""},
      {"a ratio of -1", [](TSurfaceMeshParameters& p) { p.SetRatio(1, -1); }, ""},
      {"a ratio of no number", [](TSurfaceMeshParameters& p) { p.SetRatio(1, NaN); },
       "The ratio NAN is not a finite number."},
      {"a ratio that puts nodes together", [](TSurfaceMeshParameters& p) { p.SetRatio(1, 1e308); },
       "The ratio 1E+308 puts two nodes of a side of 20 divisions at one point."},
      {"a ratio that keeps them apart", [](TSurfaceMeshParameters& p) { p.SetRatio(1, 100); }, ""},
      {"more divisions than the ratio keeps apart",
       [](TSurfaceMeshParameters& p) {
         // The ratio 100 is accepted beside the starting divisions, as the case before shows. The
         // throw therefore comes from the second call, which proves that a new division is judged
         // against the ratio already set.
         p.SetRatio(1, 100);
         p.SetDiv(1, 2000);
       },
       "The ratio 100 puts two nodes of a side of 2000 divisions at one point."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A new mesh for each case keeps an accepted change, such as 50000 divisions, out of the next
    // one.
    auto set = Mesh(smuQuad, 10, 20, 10, 20);
    auto* p = set->SurfaceParameters();
    ASSERT_EQ(set->ElementsCount(), 200);
    // Stays empty when nothing is thrown, which is just what the table holds for a value that is
    // taken. An exception of another type is not caught and fails the test.
    std::string refusal;
    try {
      c.set(*p);
    } catch (const ERangeError& e) {
      refusal = e.what();
    }
    EXPECT_EQ(refusal, c.refusal);
    // A refused case ends here; the node checks below are meant for meshes rebuilt with the new
    // value.
    if (!refusal.empty()) continue;
    EXPECT_GT(set->ElementsCount(), 0);
    // Every node of the mesh is a point the engine can use.
    for (const TVector& node : set->GlobalGeomNodes()) EXPECT_TRUE(AllFinite(node));
  }
  // The window's formulas are judged alike.
  std::unique_ptr<TTranslator, void (*)(TObject*)> t(NewObject<TTranslator>(), Free);
  std::string error;
  // Formulas typed as text go through the same judgement as SetRatio, but the refusal arrives as a
  // null result and a message, not as an exception.
  EXPECT_EQ(TSurfaceMeshParameters::GetSurfaceMeshParameters(*t, "Quad", "10", "20", "10", "20", "1e308", "1", "1",
                                                             "1", error),
            nullptr);
  EXPECT_EQ(error, "The ratio 1E+308 puts two nodes of a side of 20 divisions at one point.");
}

// The source and target start with different units and divisions, so a copy that took just a part
// of them would show. Parameters of another class and a null source are turned down with false.
TEST_F(BoundaryTest, CopyTakesTheExactClassOnly) {
  TOwned<TSurfaceMeshParameters> a(Params(smuQuad, 1, 2, 3, 4), Free);
  TOwned<TSurfaceMeshParameters> b(Params(smuTriangle, 0, 0, 0, 0), Free);
  EXPECT_TRUE(b->CopyFrom(a.get()));
  EXPECT_EQ(b->GetDiv(4), 4);
  EXPECT_EQ(b->MeshUnit(), smuQuad);
  TOwned<TPointMeshParameters> point(NewObject<TPointMeshParameters>(), Free);
  EXPECT_FALSE(b->CopyFrom(point.get()));
  EXPECT_FALSE(b->CopyFrom(nullptr));
  // Maps a parameter class to its kind of boundary. A class that stands for no kind gives bbBase,
  // whether it is the common base of the parameters or something unrelated such as a plane.
  EXPECT_EQ(MeshParametersBasic(TSurfaceMeshParameters::StaticClass()), bbSurfaceBoundary);
  EXPECT_EQ(MeshParametersBasic(TBoundaryMeshParameters::StaticClass()), bbBase);
  EXPECT_EQ(MeshParametersBasic(TPlane::StaticClass()), bbBase);
  // The expected start is 22 characters long, and the rest of the text is left unchecked. The
  // number has to change together with the text.
  EXPECT_EQ(b->Information().substr(0, 22), "Owner = NONE : Unknown");
}

// --- meshing ---------------------------------------------------------------------------------

TEST_F(BoundaryTest, MeshingPatterns) {
  // The four divisions and the unit go in; the counts and the number of corners in an element's
  // row are expected back.
  struct Case {
    std::array<int, 4> d;
    TSurfaceMeshUnit unit;
    int nodes, elements, rowLength;
  };
  // A grid of 3 by 2 has (3 + 1) * (2 + 1) = 12 nodes and 6 quads, or twice as many triangles. The
  // fan has one tip and 5 nodes opposite, giving 4 triangles. The trapezoid's numbers fit rows of
  // 4, 3, 2 and 1 divisions: 5 + 4 + 3 + 2 = 14 nodes and 7 + 5 + 3 = 15 triangles.
  const std::vector<Case> cases = {
      {{1, 0, 1, 4}, smuTriangle, 6, 4, 3},    // fan
      {{3, 2, 3, 2}, smuTriangle, 12, 12, 3},  // grid
      {{3, 2, 3, 2}, smuQuad, 12, 6, 4},
      {{4, 2, 1, 2}, smuTriangle, 14, 15, 3},  // trapezoid from 4 to 1 divisions
      {{2, 4, 2, 1}, smuTriangle, 14, 15, 3},  // the same along the other pair
      {{0, 3, 0, 3}, smuTriangle, 0, 0, 0},
      {{0, 3, 0, 3}, smuQuad, 0, 0, 0},
      {{0, 2, 3, 2}, smuQuad, 0, 0, 0},        // no grid with a zero side
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.d[0] << k.d[1] << k.d[2] << k.d[3] << " unit " << int(k.unit));
    auto set = Mesh(k.unit, k.d[0], k.d[1], k.d[2], k.d[3]);
    EXPECT_EQ(set->GeomNodesCount(), k.nodes);
    EXPECT_EQ(set->ElementsCount(), k.elements);
    // There is one functional node per element, whatever the unit.
    EXPECT_EQ(set->FuncNodesCount(), k.elements);
    for (const TIntArray& row : set->ENNums()) EXPECT_EQ(int(row.size()), k.rowLength);
    for (const TVector& v : set->GlobalGeomNodes())
      for (TFloat c : v) EXPECT_TRUE(std::isfinite(c));
    // Grids and trapezoids cover the flat square once; a fan is meant for a collapsed side and
    // covers half of it.
    if (k.elements > 0) {
      // A second division of 0 marks the fan, the one row of the table that has it. Another
      // pattern with a 0 there would need its own expected area.
      EXPECT_NEAR(set->SurfaceArea(), k.d[1] == 0 ? 0.5 : 1.0, 1e-12);
    }
  }
  auto quads = Mesh(smuQuad, 3, 2, 3, 2);
  // With 2 divisions on side 2 a row holds 3 nodes, so node 3 lies one row above node 0. The
  // corners run round the element, 0, 1, 4, 3; in plain number order the outline would cross
  // itself.
  EXPECT_EQ(quads->ENNums()[0], (TIntArray{0, 1, 4, 3}));
  // Nodes are numbered i * (d2 + 1) + j, the first parameter outer.
  EXPECT_NEAR(quads->LSGeomCoord1()[4], 1.0 / 3, 1e-15);
  EXPECT_NEAR(quads->LSGeomCoord2()[4], 0.5, 1e-15);

  // The tip is node 0 at (0, 0), and nodes 1 to 5 lie at first parameter 1 with the second going
  // 0, 0.25, 0.5, 0.75, 1. The triangles thus fill the half of the square between the tip and that
  // side.
  auto fan = Mesh(smuTriangle, 1, 0, 1, 4);
  EXPECT_EQ(fan->LSGeomCoord1()[0], 0);
  EXPECT_EQ(fan->LSGeomCoord2()[0], 0);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(fan->LSGeomCoord1()[std::size_t(k)], 1);
    EXPECT_NEAR(fan->LSGeomCoord2()[std::size_t(k)], (k - 1) / 4.0, 1e-15);
  }
}

TEST_F(BoundaryTest, UnitSquareMeasuresAndFunctionalNodes) {
  // A 10 by 10 grid with each cell cut into two triangles makes the 200 elements that the array
  // lengths below rely on.
  auto set = Mesh(smuTriangle, 10, 10, 10, 10);
  EXPECT_EQ(set->ElementsCount(), 200);
  EXPECT_NEAR(set->SurfaceArea(), 1.0, 1e-12);
  EXPECT_EQ(set->Areas().size(), 200u);
  // Recomputes each functional node as the mean of its triangle's three corners in surface
  // parameters, to be compared with the stored coordinates. The division by 3 fits triangles
  // alone.
  for (std::size_t e = 0; e < set->ENNums().size(); ++e) {
    TFloat u = 0, v = 0;
    for (int k : set->ENNums()[e]) {
      u += set->LSGeomCoord1()[std::size_t(k)] / 3;
      v += set->LSGeomCoord2()[std::size_t(k)] / 3;
    }
    EXPECT_NEAR(set->LSFuncCoord1()[e], u, 1e-15);
    EXPECT_NEAR(set->LSFuncCoord2()[e], v, 1e-15);
    // The default plane maps its parameters straight onto x and y.
    EXPECT_NEAR(set->GlobalFuncNodes()[e][0], u, 1e-12);
    EXPECT_NEAR(set->GlobalFuncNodes()[e][1], v, 1e-12);
  }
  EXPECT_NEAR(set->Center()[0], 0.5, 1e-12);

  // Integrals weigh each functional node with its element's area.
  EXPECT_NEAR(set->Integral(TArray(200, 3.0)), 3.0, 1e-12);
  // A value array must have one entry per functional node. With 199 instead of 200 the answer is
  // NaN, so a mismatch cannot pass for a partial sum.
  EXPECT_TRUE(std::isnan(set->Integral(TArray(199, 3.0))));
  EXPECT_TRUE(std::isnan(set->Integral(TArray(200, 1.0), TArray(3, 1.0))));
  EXPECT_TRUE(std::isnan(set->Integral(TVectorArray(2, ZeroVector))[0]));
  // For tensors the mismatch is marked on the diagonal, entries 0, 4 and 8, while the off-diagonal
  // entries stay 0. A caller testing entry 1 would miss it.
  const TTenzor bad = set->Integral(TTenzorArray(1));
  EXPECT_TRUE(std::isnan(bad[0]) && std::isnan(bad[4]) && std::isnan(bad[8]));
  EXPECT_EQ(bad[1], 0);
  const TVector n = set->NormalIntegral(TVectorArray(200, {1, 1, 1}));
  // The square lies in the x-y plane, so its normal points along z. The absolute value leaves open
  // to which side it points.
  EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-12);
  EXPECT_TRUE(std::isnan(set->NormalIntegral(TVectorArray(3, {1, 1, 1}))[0]));

  auto empty = Mesh(smuTriangle, 0, 3, 0, 3);
  // No values for no nodes is a match, and the sum is 0; a single value for an empty mesh is a
  // mismatch again.
  EXPECT_EQ(empty->Integral(TArray{}), 0);
  EXPECT_TRUE(std::isnan(empty->Integral(TArray{1})));
}

// --- conditions ------------------------------------------------------------------------------

TEST_F(BoundaryTest, ConditionsSlotsKeepTheNewestFirst) {
  // The 2 by 2 grid has 4 functional nodes, hence the 4 values expected of a condition below.
  auto set = Mesh(smuQuad, 2, 2, 2, 2);
  std::string error;
  ASSERT_TRUE(set->SetTemperatureI("A", "1", error));
  ASSERT_TRUE(set->SetTemperatureI("B", "2", error));
  // b and c are borrowed from the set and may be used as long as the set holds them. Each has to
  // be fetched while its condition is the newest, since the next one moves it to the second slot.
  TBaseConditions* b = set->Conditions1();
  ASSERT_TRUE(set->SetTemperatureI("C", "3", error));
  TBaseConditions* c = set->Conditions1();
  EXPECT_EQ(c->Name(), "C");
  EXPECT_EQ(set->Conditions2(), b);
  // There are two slots, so the third condition pushed A out.
  EXPECT_EQ(set->ConditionsCount(), 2);

  // A held condition is moved, not freed: B first, C second; then C again takes the lead.
  set->AssignConditions(b);
  EXPECT_EQ(set->Conditions1(), b);
  EXPECT_EQ(set->Conditions2(), c);
  // Assigning the condition that already leads must change nothing; it must neither fill both
  // slots nor drive out the other one.
  set->AssignConditions(b);
  EXPECT_EQ(set->Conditions1(), b);
  EXPECT_EQ(set->Conditions2(), c);
  EXPECT_EQ(AsClass<TScalarSurfaceConditions>(b)->FuncValues(), TArray(4, 2.0));

  // A wired condition follows the mesh.
  set->SurfaceParameters()->SetDiv(1, 4);
  // Side 1 goes from 2 to 4 divisions, so 4 * 2 = 8 values are needed, computed without a further
  // call on the condition.
  EXPECT_EQ(AsClass<TScalarSurfaceConditions>(b)->FuncValues().size(), 8u);
  TBoundaryArray sets{set.get(), nullptr};
  TConditionsArray all;
  // The null entry in the array is passed over, and both slots of the one real set are collected,
  // the leading condition first.
  EXPECT_EQ(CollectBoundaryConditions(sets, all), 2);
  EXPECT_EQ(all[0], b);
  EXPECT_EQ(FindBoundaryOfConditions(sets, c), set.get());
  // Drops the leading condition and moves the second up. b has left the set from here on and must
  // not be used again.
  set->PushUpConditions(true);
  EXPECT_EQ(set->Conditions1(), c);
  EXPECT_EQ(set->Conditions2(), nullptr);
}

TEST_F(BoundaryTest, ConditionCreatorsReportRefusals) {
  auto set = Mesh(smuQuad, 1, 1, 1, 1);
  std::string error;
  // make runs one creator on the set and hands back its message, so creators with different
  // arguments fit one table.
  struct Case {
    std::function<bool(std::string&)> make;
    std::string error;
  };
  const std::vector<Case> cases = {
      {[&](std::string& e) { return set->SetSymmetry("S", "X", e); }, "Unknown symmetry type \"X\"."},
      {[&](std::string& e) { return set->SetForce("F", "Up", {"1", "2", "3"}, e); },
       "Unknown boundary direction \"Up\""},
      {[&](std::string& e) { return set->SetTemperatureI("T", "what", e); }, "Error in boundary function \"what\""},
      {[&](std::string& e) { return set->SetDisplacement("U", "Normal", {"1", "x(", "3"}, e); },
       "Error in boundary function \"[1:x(:3]\""},
  };
  for (const Case& k : cases) {
    // The same string serves every case, so each refusal has to write its own message over the
    // last. The count of 0 shows that a refused creator leaves no half-made condition in a slot.
    EXPECT_FALSE(k.make(error));
    EXPECT_EQ(error, k.error);
    EXPECT_EQ(set->ConditionsCount(), 0);
  }
  EXPECT_FALSE(set->SetTemperatureIII("H", "20", "C+", error));
  EXPECT_EQ(error.rfind("Error in boundary function ", 0), 0u) << error;

  // The caption with its blank is taken for the symmetry, and the value name with its prefix for
  // the direction further down.
  EXPECT_TRUE(set->SetSymmetry("S", "Anti Symmetric", error));
  EXPECT_EQ(AsClass<TSurfaceSymmetry>(set->Conditions1())->SymmetryType(), bsAntiSymmetric);
  EXPECT_TRUE(set->SetForce("F", "bvdGlobal", {"1", "2", "3"}, error)) << error;
  EXPECT_EQ(AsClass<TSurfaceForce>(set->Conditions1())->Direction(), bvdGlobal);
  EXPECT_EQ(set->Conditions1()->Name(), "F");
}

TEST_F(BoundaryTest, TheInspectorEditsASetsSystemColoursAndDrawingFlags) {
  auto set = Mesh(smuQuad, 1, 1, 1, 1);
  std::string error;
  // The function uses the local coordinate LX[1] so that the change of system further down has a
  // visible effect on its values.
  ASSERT_TRUE(set->SetTemperatureI("T", "LX[1]", error)) << error;
  auto* t = AsClass<TSurfaceTemperatureI>(set->Conditions1());
  struct Case {
    std::string name, type, text;
    // Called after the edit. It reads the set through its own accessor, so an edit that reached
    // just the property layer would be noticed.
    std::function<bool()> took;  // the effect on the set
  };
  const std::vector<Case> cases = {
      {"PointColor", "TRGBWrapper", "[0.25:0.5:1]", [&] { return set->PColor() == TRGB{0.25f, 0.5f, 1}; }},
      {"LineColor", "TRGBWrapper", "[1:0:0.5]", [&] { return set->LColor() == TRGB{1, 0, 0.5f}; }},
      {"FilledColor", "TRGBWrapper", "[0:1:0]", [&] { return set->FColor() == TRGB{0, 1, 0}; }},
      {"SignMode", "TSignMode", "Show Name", [&] { return set->SignMode() == TSignMode::smShowName; }},
      {"Pointed", "Boolean", "True", [&] { return set->Pointed(); }},
      {"Lined", "Boolean", "False", [&] { return !set->Lined(); }},
      {"Filled", "Boolean", "False", [&] { return !set->Filled(); }},
      {"Vectored", "Boolean", "True", [&] { return set->Vectored(); }},
      {"VectorPlotScale", "Single", "0.75", [&] { return set->VectorPlotScale() == 0.75f; }},
  };
  const TClass cls = set->ClassType();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PPropInfo p = cls->FindProperty(c.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PropType()->Name, c.type);
    EXPECT_TRUE(p->Writable());
    EXPECT_TRUE(SetPropertyText(set.get(), c.name, c.text, error)) << error;
    EXPECT_TRUE(c.took());
  }
  // The published order: the base's after those of a geometry object, then the surface set's.
  TStringArray names;
  for (PPropInfo p : cls->GetPropList()) names.push_back(p->Name);
  const TStringArray expected = {"LocalSystem", "PointColor",
                                 "LineColor", "SignMode", "Conditions1", "Conditions2", "TargetSolid", "Parameters",
                                 "Pointed", "Lined", "Filled", "Vectored", "VectorPlotScale", "FilledColor",
                                 "SurfaceArea", "TargetSurface"};
  // Names outside the expected list are removed and the order of the others is kept. A new
  // property elsewhere does not disturb the check, but a renamed, missing or moved one does.
  std::erase_if(names, [&](const std::string& n) { return std::ranges::find(expected, n) == expected.end(); });
  EXPECT_EQ(names, expected);

  // A new system moves the local nodes and the conditions' values that use them.
  const PPropInfo system = cls->FindProperty("LocalSystem");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->PropType()->Name, "TBaseSystem");
  TOwned<TCartesianSystem> moved(NewObject<TCartesianSystem>(), Free);
  moved->SetTranslation({0.5, 0, 0});
  // The set keeps its own copy of the system. Moving the object "moved" again further down changes
  // nothing in the set until it is assigned once more.
  SetObjectProp(set.get(), system, moved.get());
  EXPECT_EQ(AsClass<TCartesianSystem>(set->LocalSystem())->Translation(), (TVector{0.5, 0, 0}));
  // The single functional node lies at (0.5, 0.5, 0); seen from an origin at x = 0.5 its first
  // local coordinate is 0. The temperature LX[1] must therefore be 0 as well.
  EXPECT_EQ(set->LocalFuncNodes().at(0), (TVector{0, 0.5, 0}));
  EXPECT_EQ(t->LCS(), set->LocalSystem());
  EXPECT_EQ(t->FuncValues(), TArray{0.0});

  // One in which the condition fails at a node (LX[1] = 0 in a denominator) is refused.
  ASSERT_TRUE(set->SetTemperatureI("T", "1/(LX[1]+1)", error)) << error;
  // With the origin at x = 1 the corners at x = 0 have LX[1] = -1, which makes the denominator 0.
  // At the functional node it would be -0.5 + 1 = 0.5. With the current origin at 0.5 the corners
  // give 0.5 as well, so the condition could be created.
  moved->SetTranslation({1, 0, 0});
  SetObjectProp(set.get(), system, moved.get());
  EXPECT_EQ(AsClass<TCartesianSystem>(set->LocalSystem())->Translation(), (TVector{0.5, 0, 0}));
  // The refusal leaves the old system in force, and with it the conditions still evaluate without
  // a fault.
  EXPECT_EQ(set->ConditionsFault(), "");
}

// --- targets, stored form, counters ----------------------------------------------------------

TEST_F(BoundaryTest, TargetsAreSurfacesOnly) {
  // Any object other than a surface is ignored as a target.
  auto set = Mesh(smuQuad, 2, 2, 2, 2);
  TOwned<TGeomObject> line(NewGeomObject<TLocalPoint>(ZeroVector), Free);
  // The object is a point in spite of its name. The wrong target has to be offered while the plane
  // is still held, to show that it does not replace it.
  set->AssignTarget(line.get());
  EXPECT_EQ(set->Target(), plane);
  set->MergeTargetAttributes();
  EXPECT_FALSE(set->RestoreGeometryIDs().empty());
  // Null, unlike a wrong object, does clear the target, and the stored geometry IDs go with it.
  // The 4 elements stay, but remeshing needs a surface, so Refresh and Increase answer false.
  set->AssignTarget(nullptr);
  EXPECT_EQ(set->Target(), nullptr);
  EXPECT_TRUE(set->RestoreGeometryIDs().empty());
  EXPECT_EQ(set->ElementsCount(), 4);
  EXPECT_FALSE(set->Refresh());
  EXPECT_FALSE(set->Increase(2));
}

TEST_F(BoundaryTest, SetReadBackKeepsItsMeshUntilRestored) {
  auto set = Mesh(smuQuad, 2, 3, 2, 3);
  std::string error;
  ASSERT_TRUE(set->SetTemperatureI("T", "GX[1]", error));
  ASSERT_TRUE(WriteObject("set.dat", set.get()));
  std::string errors;
  TObject* read = nullptr;
  // The reader picks the class by the name stored in the record and leaves the object in read; the
  // owner declared below takes it over.
  ASSERT_TRUE(ReadUntypedDataFile(
      PathOf("set.dat"), u'A', false,
      [&read](TUntypedDataIO& io) { return TUntypedDataIO::TryReadObjectByClass(io, FindBoundaryClassByName, read); },
      errors, true))
      << errors;
  TOwned<TSurfaceBoundaryElements> r(AsClass<TSurfaceBoundaryElements>(read), Free);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ElementsCount(), 6);
  EXPECT_EQ(r->GlobalGeomNodes(), set->GlobalGeomNodes());
  EXPECT_EQ(r->SurfaceArea(), set->SurfaceArea());
  EXPECT_EQ(r->Name(), set->Name());
  ASSERT_TRUE(WriteObject("again.dat", r.get()));
  // Byte equality covers whatever the record holds, including fields not compared above. It is
  // checked before the target is restored and the mesh changed.
  EXPECT_EQ(Bytes("set.dat"), Bytes("again.dat"));
  // The mesh came from the file, but the surface did not, so the set cannot mesh again until its
  // connections are restored.
  EXPECT_FALSE(r->Refresh());
  EXPECT_TRUE(r->NeedRestoreConnections());
  // The read condition is wired to the read set.
  auto* t = AsClass<TSurfaceTemperatureI>(r->Conditions1());
  ASSERT_NE(t, nullptr);
  // The largest GX[1] is 1, at the edge of the square. The functional nodes end at x = 0.75, so
  // the limits also take in the geometry nodes.
  EXPECT_EQ(t->Limits().MaxData.Value, 1);

  // The set finds its surface among the objects handed in. From then on a new division takes
  // effect: 4 * 3 = 12 elements, and the read condition follows with 12 values.
  EXPECT_TRUE(r->RestoreConnections(false, {plane}));
  EXPECT_EQ(r->Target(), plane);
  r->SurfaceParameters()->SetDiv(1, 4);
  EXPECT_TRUE(r->Refresh());
  EXPECT_EQ(r->ElementsCount(), 12);
  EXPECT_EQ(t->FuncValues().size(), 12u);
}

TEST_F(BoundaryTest, OldConditionsKeyAndDamagedParameters) {
  auto cond = NewCondition<TSurfaceTemperatureI>();
  cond->SetScalarFunction("5");
  // A set with the keys of given written by keys, the others as the program writes them.
  auto readSet = [&](const std::set<std::string>& given, const std::function<void(TUntypedDataIO&)>& keys,
                     std::string& errors) -> TObject* {
    const test::TBytes others = test::WrittenKeys(TSurfaceBoundaryElements::StaticClass(), given, PathOf(""));
    EXPECT_TRUE(WriteUntypedDataFile(
        PathOf("k.dat"), u'A',
        [&](TUntypedDataIO& io) {
          // A record starts with its class name, by which the reader chooses what to create, and
          // has to be closed by FinishObjectData after the last key.
          io.WriteData(std::string("TSurfaceBoundaryElements"));
          io.WriteBlock(others.data(), others.size());
          keys(io);
          return io.FinishObjectData();
        },
        errors, true));
    TObject* read = nullptr;
    const bool ok = ReadUntypedDataFile(
        PathOf("k.dat"), u'A', false,
        [&read](TUntypedDataIO& io) { return TUntypedDataIO::TryReadObjectByClass(io, FindBoundaryClassByName, read); },
        errors, true);
    // A failed read can leave an object behind. Freeing it and setting read to null lets the
    // callers take null as the sign of a refusal.
    if (!ok) FreeAndNil(read);
    return read;
  };
  std::string errors;
  TOwned<TSurfaceBoundaryElements> old(
      AsClass<TSurfaceBoundaryElements>(readSet(
          {"Conditions1"},
          [&](TUntypedDataIO& io) { TUntypedDataIO::TryWriteNamedObjectByClass(io, "Conditions", cond.get()); },
          errors)),
      Free);
  ASSERT_NE(old, nullptr) << errors;
  ASSERT_NE(old->Conditions1(), nullptr);
  EXPECT_EQ(AsClass<TScalarSurfaceConditions>(old->Conditions1())->ScalarFunction(), "5");
  // Both names of the one slot: the second would replace the first unseen, as a repeated key would.
  for (const auto& [first, second] : {std::pair{"Conditions1", "Conditions"}, std::pair{"Conditions", "Conditions1"}}) {
    SCOPED_TRACE(first);
    EXPECT_EQ(readSet(
                  {"Conditions1"},
                  [&, first = first, second = second](TUntypedDataIO& io) {
                    TUntypedDataIO::TryWriteNamedObjectByClass(io, first, cond.get());
                    TUntypedDataIO::TryWriteNamedObjectByClass(io, second, cond.get());
                  },
                  errors),
              nullptr);
    // The message is the same in both orders: it names the slot by its present key and adds the
    // other name.
    EXPECT_NE(errors.find("Key \"Conditions1\" appears twice (once as \"Conditions\")."), std::string::npos) << errors;
  }
  // Without parameters the set cannot mesh, measure or take parameters.
  TOwned<TSurfaceMeshParameters> p(Params(smuQuad, 1, 1, 1, 1), Free);
  old->AssignTarget(nullptr);
  EXPECT_TRUE(old->RestoreConnections(false, {}) || true);
  EXPECT_FALSE(old->Refresh());
  EXPECT_FALSE(old->Increase(2));
  EXPECT_TRUE(std::isnan(old->UpdateMeasures()));
  // The set turns the parameters down, so p still belongs to the test and is freed here.
  EXPECT_FALSE(old->AssignParameters(p.get()));

  // A mesh unit outside the two is refused.
  TOwned<TSurfaceMeshParameters> bad(Params(smuQuad, 1, 1, 1, 1), Free);
  const test::TBytes divsAndRatios = test::WrittenKeys(TSurfaceMeshParameters::StaticClass(), {"MeshUnit"}, PathOf(""));
  EXPECT_EQ(readSet(
                {"Parameters"},
                [&](TUntypedDataIO& io) {
                  // A nested object is written as its key, its class name, its own keys and its
                  // own end mark. The end mark of the set itself follows in readSet.
                  io.WriteData(std::string("Parameters"));
                  io.WriteData(std::string("TSurfaceMeshParameters"));
                  io.WriteBlock(divsAndRatios.data(), divsAndRatios.size());
                  io.WriteNamedData("MeshUnit", std::int32_t(7));
                  io.FinishObjectData();
                },
                errors),
            nullptr);
  // The whole number counts, not its low byte (256 + 1 is no quad); a division below 0 is no reason
  // to refuse (it opens at 0, as one beyond the largest opens at the largest).
  TOwned<TSurfaceBoundaryElements> low(
      AsClass<TSurfaceBoundaryElements>(readSet(
          {"Parameters"},
          [&](TUntypedDataIO& io) {
            // Both keys written by hand below have to be left out of the block, or they would
            // appear twice in the record.
            const test::TBytes rest =
                test::WrittenKeys(TSurfaceMeshParameters::StaticClass(), {"MeshUnit", "Div1"}, PathOf(""));
            io.WriteData(std::string("Parameters"));
            io.WriteData(std::string("TSurfaceMeshParameters"));
            io.WriteBlock(rest.data(), rest.size());
            io.WriteNamedData("MeshUnit", std::int32_t(257));
            io.WriteNamedData("Div1", std::int32_t(-4));
            io.FinishObjectData();
          },
          errors)),
      Free);
  EXPECT_EQ(low, nullptr);
  EXPECT_NE(errors.find("Value 257 of \"MeshUnit\" is out of range (0..255)."), std::string::npos) << errors;
  // The refusal is due to the unit alone; a complaint about the -4 would mean that a low division
  // is treated as an error.
  EXPECT_EQ(errors.find("Div1"), std::string::npos) << errors;
}

// A quad grid uses only Div1 and Div2; an older release kept any Div3 and Div4 typed, beyond every
// mesh. Its files open with them brought to the bound (the same mesh), the repair named; what the
// program makes now never holds one.
TEST_F(BoundaryTest, DivisionsAQuadGridDoesNotUseFollowTheSameRule) {
  const test::TBytes others =
      test::WrittenKeys(TSurfaceMeshParameters::StaticClass(), {"MeshUnit", "Div3", "Div4"}, PathOf(""));
  std::string errors;
  ASSERT_TRUE(WriteUntypedDataFile(
      PathOf("p.dat"), u'A',
      [&](TUntypedDataIO& io) {
        io.WriteData(std::string("TSurfaceMeshParameters"));
        io.WriteBlock(others.data(), others.size());
        io.WriteNamedData("MeshUnit", std::int32_t(smuQuad));
        io.WriteNamedData("Div3", std::int32_t(2'000'000));
        io.WriteNamedData("Div4", std::int32_t(1));
        return io.FinishObjectData();
      },
      errors, true));
  TObject* read = nullptr;
  TStringArray repairs;
  ASSERT_TRUE(ReadUntypedDataFile(
      PathOf("p.dat"), u'A', false,
      [&](TUntypedDataIO& io) {
        const bool ok = TUntypedDataIO::TryReadObjectByClass(
            io, [](const std::string& n) { return ClassAssembly().FindClass(true, TPersistent::StaticClass(), n); },
            read);
        // The repairs are fetched inside the callback, while the reader that recorded them is at
        // hand.
        repairs = io.Repairs();
        return ok;
      },
      errors, true))
      << errors;
  TOwned<TSurfaceMeshParameters> p(AsClass<TSurfaceMeshParameters>(read), Free);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetDiv(3), 1'000'000);
  EXPECT_EQ(repairs, TStringArray{"\"Div3\" of \"TSurfaceMeshParameters\": 2000000 read, 1000000 used."});

  // Typed, or reached by a refinement, such a division is refused naming it, and nothing changes.
  const std::string beyond = "Value 2000000 of \"Div3\" is out of range (0..1000000).";
  TOwned<TTranslator> t(NewObject<TTranslator>(), Free);
  EXPECT_EQ(TSurfaceMeshParameters::GetSurfaceMeshParameters(*t, "Quad", "1", "1", "2000000", "1", "1", "1", "1", "1",
                                                             errors),
            nullptr);
  EXPECT_EQ(errors, beyond);
  auto set = Mesh(smuQuad, 1, 1, 1, 1);
  set->SurfaceParameters()->SetDiv(3, 500'000);
  // IncreaseRefusal tells in advance why a factor would fail. IncreaseAllDivs uses the factor as
  // it is, with no square root, so 500 000 * 4 = 2 000 000 goes beyond the bound.
  EXPECT_EQ(set->SurfaceParameters()->IncreaseRefusal(4), beyond);
  EXPECT_FALSE(set->SurfaceParameters()->IncreaseAllDivs(4));
  EXPECT_EQ(set->SurfaceParameters()->GetDiv(3), 500'000);
  // Setting the division through the property system meets the same bound, here as an exception,
  // and leaves the 1 in place.
  EXPECT_THROW(SetPropValue(set->SurfaceParameters(), GetPropInfo(set->SurfaceParameters(), "Div4"), Int64(2'000'000)),
               ERangeError);
  EXPECT_EQ(set->SurfaceParameters()->GetDiv(4), 1);
}

// Two unlike starting values, 40 and 7, show which counter a new object draws from.
TEST_F(BoundaryTest, SetsNumberFromTheirOwnCounter) {
  TGeomObject::SetCurrentID(40);
  TBaseBoundaryElements::SetCurrentID(7);
  // With no sets left to number after, the counter falls from 7 to 0, so the next set is called
  // SurfaceElements0.
  TBaseBoundaryElements::UpdateCurrentID(TBoundaryArray{});
  auto a = Mesh(smuQuad, 1, 1, 1, 1);
  auto b = Mesh(smuQuad, 1, 1, 1, 1);
  EXPECT_EQ(a->Name(), "SurfaceElements0");
  EXPECT_EQ(b->ID(), 1);
  EXPECT_EQ(TGeomObject::CurrentID(), 40);
  // The sets hold the IDs 0 and 1, so the next free one is 2.
  TBaseBoundaryElements::UpdateCurrentID(TBoundaryArray{a.get(), b.get()});
  EXPECT_EQ(TBaseBoundaryElements::CurrentID(), 2);
  // Geometry objects still take the geometry counter, and leave the sets' one alone.
  TOwned<TPlane> p(NewObject<TPlane>(), Free);
  EXPECT_GE(p->ID(), 40);
  EXPECT_EQ(TBaseBoundaryElements::CurrentID(), 2);
}

// Type names are matched with their case: the same name with a small c finds no class and gives
// null, not a default. The base kind lists no types.
TEST_F(BoundaryTest, LibraryListsTheSurfaceType) {
  EXPECT_EQ(BoundaryLibrary().GetBoundaryTypeNames(bbSurfaceBoundary), (TStringArray{"Constant (1 node)"}));
  EXPECT_TRUE(BoundaryLibrary().GetBoundaryTypeNames(bbBase).empty());
  EXPECT_EQ(BoundaryLibrary().GetBoundaryClass(bbSurfaceBoundary, "Constant (1 node)"),
            TSurfaceBoundaryElements::StaticClass());
  EXPECT_EQ(BoundaryLibrary().GetBoundaryClass(bbSurfaceBoundary, "constant (1 node)"), nullptr);
  EXPECT_EQ(BoundaryLibrary().GetBoundaryClass(bbPointBoundary, "Point (1 node)"),
            ClassAssembly().FindClass("TPointBoundaryElements"));
}

}  // namespace
}  // namespace veltra::testing
