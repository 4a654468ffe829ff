// The condition base and the scalar surface conditions on the 2 x 2 patch: defaults, evaluation
// over LX, GX and L, refused formulas, limits and their merge, colours, drawing and the stored form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "BoundaryConditions.Elasticity.h"
#include "BoundaryConditions.Thermodynamics.h"
#include "ConditionsTestSupport.h"
#include "DamagedModelFiles.h"
#include "Graphix.GLDevice.h"
#include "Graphix.GLRecorder.h"
#include "Graphix.OGL.h"
#include "RecordKeys.h"
#include "Reflection.h"
#include "RunTimeErrors.h"
#include "../../geometry/tests/RecordingSurface.h"

namespace veltra::testing {
namespace {

int ArrayLength(const TTranslator& t, const std::string& name) {
  for (const TNamedArray& a : t.Arrays())
    if (a.Name == name) return int(a.A.size());
  return -1;
}

TEST(ConditionsBase, NewConditionsHaveTheirDefaults) {
  auto base = NewCondition<TBaseConditions>();
  EXPECT_EQ(base->Weight(), "1");
  EXPECT_EQ(base->LineWidth(), 1.0f);
  EXPECT_EQ(base->Decimation(), 1);
  EXPECT_EQ(base->PlotStyle(), bcpsNone);
  ASSERT_NE(base->Translator(), nullptr);
  std::string name = "Time";
  int num = -1;
  EXPECT_TRUE(base->Translator()->VariableExists(name, num));
  EXPECT_EQ(ArrayLength(*base->Translator(), "LX"), 4);
  EXPECT_EQ(ArrayLength(*base->Translator(), "GX"), 4);
  EXPECT_EQ(ArrayLength(*base->Translator(), "L"), -1);
  EXPECT_FALSE(base->CanIntegrate());

  auto t = NewCondition<TSurfaceTemperatureI>();
  EXPECT_EQ(t->PlotStyle(), bcpsGrid);
  EXPECT_EQ(ArrayLength(*t->Translator(), "L"), 3);
  EXPECT_EQ(t->Limits().MinData.Quantity, pqTemperature);
  // A new object's plot limits are zero, not undefined.
  EXPECT_EQ(t->PlotLimits().Delta, 0.0);
  EXPECT_EQ(t->PlotLimits().MaxData.Value, 0.0);
}

TEST(ConditionsBase, DecimationSetterKeepsAtLeastOne) {
  auto c = NewCondition<TSurfaceTemperatureI>();
  c->SetDecimation(5);
  for (int bad : {0, -3}) {
    c->SetDecimation(bad);
    EXPECT_EQ(c->Decimation(), 5);
  }
}

TEST(ConditionsBase, FaultyWeightFallsBackToOne) {
  TPatchFixture patch;
  auto c = NewCondition<TSurfaceTemperatureI>();
  patch.Wire(*c);
  c->SetWeight("foo+1");
  EXPECT_EQ(c->Weight(), "1");
  EXPECT_EQ(c->Weights(), TArray(4, 1.0));
  c->SetWeight("2*GX[1]");
  EXPECT_EQ(c->Weights(), (TArray{1, 1, 3, 3}));
}

// A formula typed into a condition's row (the inspector's path) that the condition cannot take, for
// the translator cannot read it or it fails at a node of the set, is refused naming the condition
// and the row; the condition keeps its formula and values, where the setter called from code would
// fall back to the weight 1.
TEST(ConditionsBase, AFormulaRowRefusesATextItCannotTakeNamingTheConditionAndKeepsItsFormula) {
  const struct {
    const char* row;
    const char* good;
    const char* bad;
    std::string refusal;  // the start of the message
  } cases[] = {
      {"Weight", "2*GX[1]", "foo+1", "\"Weight\" of \"Edge\": Error in formula \"foo+1\""},
      {"Weight", "2*GX[1]", "", "\"Weight\" of \"Edge\": Error in formula \"\""},
      // GX[1] is 0.5 at the first function node.
      {"Weight", "2*GX[1]", "1/(GX[1]-0.5)", "\"Weight\" of \"Edge\": "},
      {"HeatTransferTemperature", "GX[2]", "sin(", "\"HeatTransferTemperature\" of \"Edge\": Error in formula \"sin(\""},
      {"HeatTransferCoefficient", "3", "GX[1]+", "\"HeatTransferCoefficient\" of \"Edge\": Error in formula \"GX[1]+\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " <- " + c.bad);
    TPatchFixture patch;
    auto t = NewCondition<TSurfaceTemperatureIII>();
    patch.Wire(*t);
    t->SetName("Edge");
    PPropInfo row = GetPropInfo(t.get(), c.row);
    ASSERT_NE(row, nullptr);
    SetPropText(t.get(), row, c.good);
    ASSERT_EQ(GetPropText(t.get(), row), c.good);
    const TArray weights = t->Weights(), values = t->FuncValues();
    try {
      SetPropText(t.get(), row, c.bad);
      ADD_FAILURE() << "taken";
    } catch (const EConvertError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.substr(0, c.refusal.size()), c.refusal);
      EXPECT_GT(message.size(), c.refusal.size()) << "the reason is given";
    }
    EXPECT_EQ(GetPropText(t.get(), row), c.good);
    EXPECT_EQ(t->Weights(), weights);
    EXPECT_EQ(t->FuncValues(), values);
  }
  // The component rows of a vector condition follow the same rule.
  auto f = NewCondition<TSurfaceForce>();
  f->SetName("Load");
  PPropInfo force2 = GetPropInfo(f.get(), "Force2");
  ASSERT_NE(force2, nullptr);
  SetPropText(f.get(), force2, "GX[3]");
  EXPECT_THROW(SetPropText(f.get(), force2, "GX[3]*"), EConvertError);
  EXPECT_EQ(f->GetComponentFunction(2), "GX[3]");
}

// --- evaluation at nodes ---------------------------------------------------------------------

class EvaluationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system = NewObject<TCartesianSystem>();
    system->SetTranslation({10, 0, 0});
    patch.System = system;
    c = NewObject<TSurfaceTemperatureI>();
    patch.Wire(*c);
  }
  void TearDown() override {
    Free(c);
    Free(system);
  }
  TBaseSystem* system = nullptr;
  TPatchFixture patch;
  TSurfaceTemperatureI* c = nullptr;
};

TEST_F(EvaluationTest, FormulaSeesLocalGlobalAndSurfaceCoordinates) {
  c->SetScalarFunction("LX[1]+10*GX[2]+100*L[2]");
  ASSERT_EQ(c->ScalarFunction(), "LX[1]+10*GX[2]+100*L[2]");
  // Function node (i + 0.5, j + 0.5): local x = i + 0.5 - 10, L2 = (j + 0.5) / 2.
  ASSERT_EQ(c->FuncValues().size(), 4u);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      EXPECT_DOUBLE_EQ(c->FuncValues()[std::size_t(i * 2 + j)], (i + 0.5 - 10) + 10 * (j + 0.5) + 100 * (j + 0.5) / 2);
  ASSERT_EQ(c->GeomValues().size(), 9u);
  EXPECT_DOUBLE_EQ(c->GeomValues()[5], (1 - 10) + 10 * 2 + 100 * 1.0);  // node (1, 2)
}

TEST_F(EvaluationTest, AnyMissingGetterOrMismatchedArrayEmptiesTheValues) {
  using Wreck = std::function<void(TSurfaceTemperatureI&, TPatchFixture&)>;
  const std::vector<std::pair<const char*, Wreck>> cases = {
      {"local nodes", [](auto& t, auto&) { t.LocalFuncNodesGetter = nullptr; }},
      {"global nodes", [](auto& t, auto&) { t.GlobalFuncNodesGetter = nullptr; }},
      {"first coordinate", [](auto& t, auto&) { t.Surface.FuncLSC1Getter = nullptr; }},
      {"second coordinate", [](auto& t, auto&) { t.Surface.FuncLSC2Getter = nullptr; }},
      // A corrupt stored mesh: fewer surface coordinates than nodes.
      {"short coordinates", [](auto&, auto& p) { p.FuncLSC2.pop_back(); }},
      {"long global nodes", [](auto&, auto& p) { p.FuncNodes.push_back({9, 9, 9}); }},
  };
  for (const auto& [what, wreck] : cases) {
    SCOPED_TRACE(what);
    TPatchFixture p;
    auto t = NewCondition<TSurfaceTemperatureI>();
    p.Wire(*t);
    wreck(*t, p);
    t->SetScalarFunction("7");
    EXPECT_TRUE(t->FuncValues().empty());
    EXPECT_EQ(t->GeomValues().size(), 9u);
  }
}

TEST_F(EvaluationTest, RefusedFormulaKeepsTextAndValues) {
  c->SetScalarFunction("GX[1]");
  const TArray before = c->FuncValues();
  for (const char* bad : {"unknownname", "GX[1]+", "sin("}) {
    c->SetScalarFunction(bad);
    EXPECT_EQ(c->ScalarFunction(), "GX[1]");
    EXPECT_EQ(c->FuncValues(), before);
  }
}

// --- limits and colours ----------------------------------------------------------------------

TEST(ConditionsLimits, ValuesGiveLimitsWithGlobalPositions) {
  TPatchFixture patch;
  auto c = NewCondition<TSurfaceTemperatureI>();
  patch.Wire(*c);
  c->SetScalarFunction("GX[1]-GX[2]");
  EXPECT_EQ(c->Limits().MinData.Value, -2);
  EXPECT_EQ(c->Limits().MinData.Coords, (TVector{0, 2, 0}));
  EXPECT_EQ(c->Limits().MaxData.Value, 2);
  EXPECT_EQ(c->Limits().MaxData.Coords, (TVector{2, 0, 0}));
  EXPECT_EQ(c->Limits().Delta, 4);
}

TEST(ConditionsLimits, QuantitiesLimitsStartUndefined) {
  TQuantitiesLimits limits;
  EXPECT_EQ(CreateQuantitiesLimits(limits), 19);
  ASSERT_EQ(limits.size(), 19u);
  for (int q = 0; q < 19; ++q) {
    EXPECT_TRUE(std::isnan(limits[std::size_t(q)].MinData.Value));
    EXPECT_TRUE(std::isnan(limits[std::size_t(q)].Delta));
    EXPECT_EQ(limits[std::size_t(q)].MaxData.Quantity, TPhysicalQuantity(q));
  }
}

TEST(ConditionsLimits, MergeGivesOneScalePerQuantity) {
  TPatchFixture patch;
  auto a = NewCondition<TSurfaceTemperatureI>();
  auto b = NewCondition<TSurfaceTemperatureI>();
  auto other = NewCondition<TSurfaceTemperatureII>();
  for (TBaseConditions* c : {static_cast<TBaseConditions*>(a.get()), static_cast<TBaseConditions*>(b.get()),
                             static_cast<TBaseConditions*>(other.get())})
    patch.Wire(*c);
  a->SetScalarFunction("5*GX[1]");        // [0, 10]
  b->SetScalarFunction("5+7.5*GX[2]");  // [5, 20]
  other->SetScalarFunction("-3");
  TConditionsArray all{a.get(), b.get(), other.get()};
  TQuantitiesLimits limits;
  EXPECT_EQ(MergeConditionsLimits(all, limits), 19);
  EXPECT_EQ(SetConditionsPlotLimits(limits, all), 3);
  for (auto* c : {static_cast<TQuantityConditions*>(a.get()), static_cast<TQuantityConditions*>(b.get())}) {
    EXPECT_EQ(c->PlotLimits().MinData.Value, 0);
    EXPECT_EQ(c->PlotLimits().MaxData.Value, 20);
  }
  EXPECT_EQ(other->PlotLimits().MinData.Value, -3);
  EXPECT_EQ(other->PlotLimits().MaxData.Value, -3);
  EXPECT_TRUE(std::isnan(limits[pqStress].MinData.Value));
}

TEST(ConditionsColors, ZeroPlotLimitsColourOnlyExactZeros) {
  TPatchFixture patch;
  auto c = NewCondition<TSurfaceTemperatureI>();
  patch.Wire(*c);
  c->SetScalarFunction("GX[1]*GX[2]");  // zero on the nodes with x = 0 or y = 0
  c->CalculateColors();
  ASSERT_EQ(c->PlotColors().size(), 9u);
  const TRGB zero = ClassicPaletteColor(0, ConditionsDefaultColor);
  for (std::size_t k = 0; k < 9; ++k) {
    const bool onAxis = patch.PlotNodes[k][0] == 0 || patch.PlotNodes[k][1] == 0;
    EXPECT_EQ(c->PlotColors()[k], onAxis ? zero : (TRGB{0.5f, 0.5f, 0.5f})) << k;
  }
  // Refresh and new plot limits make the colours be computed again.
  c->Refresh();
  EXPECT_TRUE(c->PlotColors().empty());
}

TEST(ConditionsColors, NegativeValuesAreInvertedArrows) {
  TPatchFixture patch;
  auto c = NewCondition<TSurfaceTemperatureII>();
  patch.Wire(*c);
  c->SetScalarFunction("-2");
  c->CalculatePlotVectors();
  EXPECT_EQ(c->Inverted(), TBoolArray(9, true));
  EXPECT_EQ(c->PlotVectors()[0], (TVector{0, 0, -2}));
  // Plot vectors need one normal per value.
  patch.PlotNormals.pop_back();
  c->CalculatePlotVectors();
  EXPECT_TRUE(c->PlotVectors().empty());
}

// --- drawing ---------------------------------------------------------------------------------

class ConditionsDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = std::make_unique<TOGLScreen>(std::make_unique<TRecordingSurface>(gl), 400, 400);
    CurrentScreen = screen.get();
    c = NewObject<TSurfaceTemperatureI>();
    patch.Wire(*c);
    c->SetScalarFunction("GX[1]");
    gl.Reset();
  }
  void TearDown() override {
    Free(c);
    CurrentScreen = nullptr;
    screen.reset();
  }
  std::vector<TGLCall> Calls(const std::string& name) const { return gl.Find(name); }
  TGLRecorder gl;
  TScopedGLDevice use{gl};
  std::unique_ptr<TOGLScreen> screen;
  TPatchFixture patch;
  TSurfaceTemperatureI* c = nullptr;
};

TEST_F(ConditionsDrawTest, WithoutScreenNothingIsDrawn) {
  CurrentScreen = nullptr;
  for (TConditionsPlotStyle s : {bcpsData, bcpsGrid, bcpsContour, bcpsVector}) {
    c->SetPlotStyle(s);
    EXPECT_NO_THROW(c->Plot());
  }
  EXPECT_TRUE(gl.Calls.empty());
}

TEST_F(ConditionsDrawTest, RowsOfFourAreQuadsAndRowsOfThreeTriangles) {
  struct Case {
    TConditionsPlotStyle style;
    bool triangles;
    GLenum mode;
    double factor;
    GLenum offset;
  };
  for (const Case& k : {Case{bcpsGrid, false, GL_QUADS, -2, GL_POLYGON_OFFSET_LINE},
                        Case{bcpsContour, true, GL_TRIANGLES, -1, GL_POLYGON_OFFSET_FILL}}) {
    TPatchFixture p;
    if (k.triangles)
      for (TIntArray& row : p.Elems) row.pop_back();
    p.Wire(*c);
    c->SetPlotStyle(k.style);
    gl.Reset();
    c->Plot();
    ASSERT_EQ(gl.Batches.size(), 1u);
    EXPECT_EQ(gl.Batches[0].Mode, k.mode);
    EXPECT_EQ(gl.Batches[0].Vertices.size(), k.triangles ? 12u : 16u);
    EXPECT_TRUE(gl.Enabled(k.offset));
    const auto offsets = gl.Find("PolygonOffset");
    ASSERT_EQ(offsets.size(), 1u);
    EXPECT_EQ(offsets[0].Args, (std::vector<double>{k.factor, 1}));
    // Nodes go to the screen as (x, y, -z), normals as (-x, -y, z).
    EXPECT_EQ(gl.Batches[0].Vertices[0].Normal, (std::array<double, 3>{0, 0, 1}));
  }
}

TEST_F(ConditionsDrawTest, ElementsWithNodeNumbersOutsideTheMeshAreLeftOut) {
  patch.Elems[1] = {4, 5, 99, 7};
  patch.Elems[2] = {-1, 0, 1, 2};
  c->SetPlotStyle(bcpsGrid);
  c->Plot();
  ASSERT_EQ(gl.Batches.size(), 1u);
  EXPECT_EQ(gl.Batches[0].Vertices.size(), 8u);
}

// --- stored form -----------------------------------------------------------------------------

using ConditionsScalarFileTest = ConditionsFileTest;

TEST_F(ConditionsScalarFileTest, ScalarConditionReadsBackWhole) {
  TPatchFixture patch;
  auto c = NewCondition<TSurfaceTemperatureI>();
  patch.Wire(*c);
  c->SetName("Hot");
  c->SetLineWidth(2.5f);
  c->SetDecimation(3);
  c->SetWeight("1+GX[1]");
  c->SetScalarFunction("100-GX[2]");
  TQuantityLimits given = c->Limits();
  c->SetPlotLimits(given);
  c->CalculateColors();
  c->CalculatePlotVectors();
  ASSERT_TRUE(WriteObject("a.dat", c.get()));

  std::string errors;
  std::unique_ptr<TObject, void (*)(TObject*)> read(ReadObject("a.dat", errors), Free);
  ASSERT_NE(read, nullptr) << errors;
  auto* r = AsClass<TSurfaceTemperatureI>(read.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Name(), "Hot");
  EXPECT_EQ(r->LineWidth(), 2.5f);
  EXPECT_EQ(r->Decimation(), 3);
  EXPECT_EQ(r->Weight(), "1+GX[1]");
  EXPECT_EQ(r->Weights(), c->Weights());
  EXPECT_EQ(r->FuncValues(), c->FuncValues());
  EXPECT_EQ(r->GeomValues(), c->GeomValues());
  EXPECT_EQ(r->PlotVectors(), c->PlotVectors());
  EXPECT_EQ(r->Inverted(), c->Inverted());
  EXPECT_EQ(r->PlotColors(), c->PlotColors());
  EXPECT_EQ(r->Limits().MaxData.Coords, c->Limits().MaxData.Coords);
  EXPECT_EQ(r->PlotLimits().MaxData.Value, 0.0);
  ASSERT_TRUE(WriteObject("b.dat", r));
  EXPECT_EQ(Bytes("a.dat"), Bytes("b.dat"));
  // The formulas were compiled on reading: wired anew, the condition evaluates them.
  patch.Wire(*r);
  r->Refresh();
  EXPECT_EQ(r->FuncValues(), c->FuncValues());
  EXPECT_EQ(r->Weights(), c->Weights());
}

// A formula an older release stored, which the translator cannot read, stays as stored through an
// edit of its row that is refused, whatever the refused text: the previous text is not set again
// (the weight's setter would put 1 in its place), and a save writes the file as it was.
TEST_F(ConditionsScalarFileTest, ARefusedFormulaKeepsTheStoredFormulaTheTranslatorCannotReadAndSavesAsItWas) {
  const struct {
    const char* row;
    const char* key;      // under which the record holds it
    const char* written;  // what the record held
    const char* stored;   // what an older release stored in its place
  } rows[] = {
      {"Weight", "Weight", "2*GX[1]", "2*GX[1]+"},
      {"Temperature", "Function", "100-GX[2]", "100-GX[2]*"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.row);
    TPatchFixture patch;
    auto c = NewCondition<TSurfaceTemperatureI>();
    patch.Wire(*c);
    c->SetName("Edge");
    c->SetWeight("2*GX[1]");
    c->SetScalarFunction("100-GX[2]");
    ASSERT_TRUE(WriteObject("made.dat", c.get()));

    // The same record holding a formula the translator cannot read.
    test::TBytes bytes = ReadFile(PathOf("made.dat"));
    const test::TBytes key = test::StringItem(row.key), written = test::StringItem(row.written);
    const std::size_t at = test::FindBytes(bytes, key) + key.size();
    ASSERT_EQ(test::FindBytes(bytes, written, at), at);
    bytes.erase(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + written.size()));
    const test::TBytes older = test::StringItem(row.stored);
    bytes.insert(bytes.begin() + std::ptrdiff_t(at), older.begin(), older.end());
    WriteFile("older.dat", bytes);

    std::string errors;
    std::unique_ptr<TObject, void (*)(TObject*)> read(ReadObject("older.dat", errors), Free);
    ASSERT_NE(read, nullptr) << errors;
    auto* r = AsClass<TSurfaceTemperatureI>(read.get());
    ASSERT_NE(r, nullptr);
    PPropInfo edited = GetPropInfo(r, row.row);
    ASSERT_NE(edited, nullptr);
    ASSERT_EQ(GetPropText(r, edited), row.stored);
    patch.Wire(*r);
    // Unreadable, empty, and readable but failing at the first function node (GX[1] = 0.5 there).
    for (const char* refused : {"foo+1", "", "1/(GX[1]-0.5)"}) {
      SCOPED_TRACE(refused);
      EXPECT_THROW(SetPropText(r, edited, refused), EConvertError);
      EXPECT_EQ(GetPropText(r, edited), row.stored);
      ASSERT_TRUE(WriteObject("saved.dat", r));
      EXPECT_TRUE(Bytes("saved.dat") == Bytes("older.dat")) << "the file changed";
    }
  }
}

// The node coordinates a condition's formulas see are scratch of its evaluations: two conditions
// alike in all the user gave are stored alike, whichever evaluation came last, so an unchanged open
// and save leaves the file as it was.
TEST_F(ConditionsScalarFileTest, TheLastEvaluatedNodeIsNotPartOfTheStoredCondition) {
  TPatchFixture patch;
  const auto make = [&patch](bool weightFirst) {
    auto c = NewCondition<TSurfaceTemperatureI>();
    patch.Wire(*c);
    c->SetName("Hot");
    if (weightFirst) c->SetWeight("1+GX[1]");
    c->SetScalarFunction("100-GX[2]+L[1]");
    if (!weightFirst) c->SetWeight("1+GX[1]");
    return c;
  };
  const auto weightFirst = make(true), weightLast = make(false);
  ASSERT_EQ(weightFirst->FuncValues(), weightLast->FuncValues());
  ASSERT_EQ(weightFirst->Weights(), weightLast->Weights());
  ASSERT_TRUE(WriteObject("first.dat", weightFirst.get()));
  ASSERT_TRUE(WriteObject("last.dat", weightLast.get()));
  EXPECT_EQ(Bytes("first.dat"), Bytes("last.dat"));

  // Opened, evaluated again and saved: the file it came from.
  std::string errors;
  std::unique_ptr<TObject, void (*)(TObject*)> read(ReadObject("first.dat", errors), Free);
  ASSERT_NE(read, nullptr) << errors;
  auto* r = AsClass<TSurfaceTemperatureI>(read.get());
  ASSERT_NE(r, nullptr);
  patch.Wire(*r);
  r->Refresh();
  ASSERT_TRUE(WriteObject("again.dat", r));
  EXPECT_EQ(Bytes("again.dat"), Bytes("first.dat"));
}

// A file holding a stored TSurfaceTemperatureI with the given key written by keys, and the other keys
// as the program writes them.
bool WriteKeys(const std::string& path, const std::string& given, const std::function<void(TUntypedDataIO&)>& keys) {
  const test::TBytes others = test::WrittenKeys(TSurfaceTemperatureI::StaticClass(), {given},
                                                std::filesystem::path(path).parent_path());
  std::string errors;
  return WriteUntypedDataFile(
      path, u'A',
      [&](TUntypedDataIO& io) {
        io.WriteData(std::string("TSurfaceTemperatureI"));
        io.WriteBlock(others.data(), others.size());
        keys(io);
        return io.FinishObjectData();
      },
      errors, true);
}

TEST_F(ConditionsScalarFileTest, StoredValuesAreTakenAsStoredUnlessOutsideTheirType) {
  ASSERT_TRUE(WriteKeys(PathOf("zero.dat"), "Decimation", [](TUntypedDataIO& io) { io.WriteNamedData("Decimation", std::int32_t(0)); }));
  std::string errors;
  std::unique_ptr<TObject, void (*)(TObject*)> read(ReadObject("zero.dat", errors), Free);
  ASSERT_NE(read, nullptr) << errors;
  EXPECT_EQ(AsClass<TBaseConditions>(read.get())->Decimation(), 0);

  for (std::int32_t style : {5, -1, 256}) {
    ASSERT_TRUE(WriteKeys(PathOf("style.dat"), "PlotStyle", [style](TUntypedDataIO& io) { io.WriteNamedData("PlotStyle", style); }));
    EXPECT_EQ(ReadObject("style.dat", errors), nullptr) << style;
  }
}

}  // namespace
}  // namespace veltra::testing
