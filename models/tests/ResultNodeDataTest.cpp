// The result vocabulary, node data and element sets: caption look-ups, particle-state texts, the
// deformation rule, component labels, value assignment, iso-line levels, the drawing order and the
// stored form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ArrayUtils.h"
#include "Conversions.h"
#include "VectorMath.h"
#include "Results.Assembly.h"
#include "Results.Data.h"
#include "ClassTypes.h"
#include "Results.Base.h"
#include "Results.Elems.h"
#include "Results.Trajectories.h"
#include "Results.h"
#include "RecordKeys.h"
#include "RunTimeErrors.h"
#include "ResultsTestSupport.h"

namespace veltra::testing {
namespace {

const double NaNValue = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------------------------
// Vocabulary

TEST(ResultVocabulary, CaptionLookUpsMatchTheDisplayNamesExactly) {
  // Captions are taken with or without their blanks, but the case of each letter counts:
  // "ColorContour" is found and "colorcontour" is not. A row that is not found expects rpsNone.
  const struct {
    const char* text;
    bool found;
    TResultPlotStyle style;
  } cases[] = {
      {"Color Contour", true, rpsColorContour},
      {"ColorContour", true, rpsColorContour},
      {"BlackAndWhiteIsolines", true, rpsBlackAndWhiteIsolines},
      {"Black And White Vector", true, rpsBlackAndWhiteVector},
      {"color contour", false, rpsNone},
      {"colorcontour", false, rpsNone},
      {"", false, rpsNone},
  };
  for (const auto& c : cases) {
    // No row expects rpsGrid, so a look-up that leaves the output untouched fails both for a found
    // and for a refused caption.
    TResultPlotStyle style = rpsGrid;
    EXPECT_EQ(TryStrToResultPlotStyle(c.text, style), c.found) << c.text;
    EXPECT_EQ(style, c.style) << c.text;
  }
  TParticleState state = psBad;
  EXPECT_TRUE(TryStrToParticleState("Not Run", state));
  EXPECT_EQ(state, psNotRun);
  EXPECT_TRUE(TryStrToParticleState("Detected", state));
  EXPECT_EQ(state, psDetected);
  TTrajectoryPlotStyle track = tpsColorNodes;
  EXPECT_FALSE(TryStrToTrajectoryPlotStyle("Track", track));
  EXPECT_EQ(track, tpsNone);
  TResultBoundaryStyle boundary = rbsEdges;
  EXPECT_TRUE(TryStrToResultBoundaryStyle("Filled", boundary));
  EXPECT_EQ(boundary, rbsFilled);

  // Callers cannot treat the look-ups alike: the style look-ups above reset their output on
  // failure, while the node analysis keeps what the caller had.
  TNodeAnalysis analysis = naDirection;
  EXPECT_FALSE(TryStrToNodeAnalysis("distance", analysis));
  EXPECT_EQ(analysis, naDirection) << "a failed look-up leaves the output alone";
  EXPECT_TRUE(TryStrToNodeAnalysis("Distance", analysis));
  EXPECT_EQ(analysis, naDistance);

  // The order of the names is part of the contract, since the drawing-order test further down
  // indexes the list with a TResultPlotStyle to label its failures. A name inserted in the middle
  // without a matching enumerator would shift the later ones.
  EXPECT_EQ(ResultPlotStyleNames(), (TStringArray{"None", "Grid", "Color Contour", "Color Isolines",
                                                  "Black And White Isolines", "Color Vector", "Black And White Vector"}));
  EXPECT_EQ(ResultOperationNames(), (TStringArray{"Add", "Multiply"}));
}

TEST(ResultVocabulary, ParticleStatesAndCountersHaveTheirFixedTexts) {
  EXPECT_EQ(ParticleStatesToString({psSimple, psDetected}), "[Simple,Detected]");
  EXPECT_EQ(ParticleStatesToString({}), "[]");
  EXPECT_EQ(ParticleStatesToString({psNotRun}), "[Not Run]");

  TParticleTrajectoryStatistic statistic{1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(ParticleStatisticToString(statistic, false),
            "Not Run = 1, Simple = 2, Interacted = 3, Paired = 4, Dead = 5, Detected = 6, Failed = 7, Bad = 8");
  EXPECT_EQ(ParticleStatisticToString(TParticleTrajectoryStatistic{}, true),
            "Not Run = 0\rSimple = 0\rInteracted = 0\rPaired = 0\rDead = 0\rDetected = 0\rFailed = 0\rBad = 0");

  // The count is signed and is not held at zero: 5 dead particles plus -7 give -2.
  AddParticleStateCount(psDead, -7, statistic);
  EXPECT_EQ(statistic[psDead], -2);
  // Each state in the set adds one to its own counter, so Simple goes from 2 to 3 and Bad from 8
  // to 9, while Dead keeps the -2 from the step before.
  CountParticleStates({psSimple, psBad}, statistic);
  EXPECT_EQ(ParticleStatisticToArray(statistic), (TInt64Array{1, 3, 3, 4, -2, 6, 7, 9}));
}

TEST(ResultVocabulary, ClassLookUpsStayInsideTheirOwnFamily) {
  // A class is found by its class name or by its display name, "Tenzor Data" for TTenzorData. The
  // same finder is handed to the readers further down, so its answers decide which classes a
  // stored record may name.
  EXPECT_EQ(FindResultDataClass("TVectorData"), TVectorData::StaticClass());
  EXPECT_EQ(FindResultDataClass("Tenzor Data"), TTenzorData::StaticClass());
  EXPECT_EQ(FindResultDataClass("TResultData"), nullptr) << "a root is not registered";
  EXPECT_EQ(FindResultDataClass("TSurfaceResultElems"), nullptr);
  EXPECT_EQ(FindResultElemsClass("TSurfaceResultElems"), TSurfaceResultElems::StaticClass());
  EXPECT_EQ(FindResultElemsClass("TResultElems"), nullptr);
  EXPECT_EQ(FindResultElemsClass("TScalarData"), nullptr);
  EXPECT_EQ(TResultData::GetClassForValueKind(mvTenzor), TTenzorData::StaticClass());

  // The seven families begin their hierarchies in a fixed order.
  const TClass roots[] = {TResultData::StaticClass(),          TBaseResultElems::StaticClass(),
                          TTrajectoryAttribute::StaticClass(), TNodeAttribute::StaticClass(),
                          TTrajectoryData::StaticClass(),      TTrajectoryPlotList::StaticClass(),
                          TBaseResult::StaticClass()};
  // Starting at -1 makes a negative index fail at the first root already. After that the indexes
  // have to rise strictly but may leave gaps, so other classes can stand between two roots.
  int previous = -1;
  for (TClass root : roots) {
    const int index = ClassAssembly().IndexOfRoot(root);
    EXPECT_GT(index, previous) << root->ClassName;
    previous = index;
  }
  EXPECT_EQ(FindResultClass("Particle Trajectories"), TParticleTrajectories::StaticClass());
  EXPECT_EQ(FindResultClass("TParticleTrajectories"), TParticleTrajectories::StaticClass());
  EXPECT_EQ(FindResultClass("TResultData"), nullptr);
  EXPECT_EQ(FindResultClass("TBaseResult"), nullptr);
  EXPECT_EQ(FindTrajectoryPlotListClass("TTrajectoryPlotList"), TTrajectoryPlotList::StaticClass());
  EXPECT_EQ(FindTrajectoryDataClass("TTrajectoryData"), nullptr);
  EXPECT_EQ(FindTrajectoryAttributeClass("TParticleTrajectoryAttribute"), TParticleTrajectoryAttribute::StaticClass());
  EXPECT_EQ(FindNodeAttributeClass("TParticleTrajectoryAttribute"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Node data

std::unique_ptr<TScalarData> NewScalar(const TPatch& p, const TVectorArray& displacements = {}) {
  auto d = std::make_unique<TScalarData>();
  auto system = NewCartesian();
  d->Create(p.Nodes, p.Normals, p.Tangents1, p.Tangents2, system.get(), displacements);
  return d;
}

// A deformed node is the node plus the shift plus the scale times its displacement. With
// displacement (0, 0, 2), shift (1, 0, 0) and the specified scale 0.5 the offset is (1, 0, 1).
// Mode none drops both terms.
TEST(ResultNodeData, DeformedPointsFollowTheModeScaleAndShift) {
  const TPatch p;
  const TVectorArray displacements(4, TVector{0, 0, 2});
  const TVector shift{1, 0, 0};
  struct TCase {
    const char* what;
    TDeformationMode mode;
    TFloat scale;
    TVector shift;
    bool withDisplacements;
    bool deformed;      // false: no deformed points are kept
    TVector expected;   // offset of every deformed node
  };
  // The mode decides which scale counts. Real uses 1 whatever is passed, so the 5 still gives 2
  // along z; specified and automatic use the passed number, so 3 gives 6. Missing displacements
  // leave the shift in force, and when neither term moves a node no deformed points are kept.
  const TCase cases[] = {
      {"none ignores the shift", dmNone, 5, shift, true, false, {}},
      {"real, no displacements, shift", dmReal, 5, shift, false, true, {1, 0, 0}},
      {"real applies scale 1", dmReal, 5, ZeroVector, true, true, {0, 0, 2}},
      {"specified", dmSpecified, 0.5, shift, true, true, {1, 0, 1}},
      {"auto takes the scale too", dmAuto, 3, ZeroVector, true, true, {0, 0, 6}},
      {"zero scale and no shift", dmSpecified, 0, ZeroVector, true, false, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = NewScalar(p, c.withDisplacements ? displacements : TVectorArray{});
    d->SetDeformConst(c.shift);
    d->SetDeformModeAndScale(c.mode, c.scale);
    if (!c.deformed) {
      EXPECT_EQ(d->DeformedNodes(), p.Nodes) << "without deformation the node points themselves";
      EXPECT_EQ(d->CalculateAABB(true).Min, (TVector{0, 0, 0}));
      continue;
    }
    ASSERT_EQ(d->DeformedNodes().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(d->DeformedNodes()[i][k], p.Nodes[i][k] + c.expected[k]);
  }
  // A NaN scale is not zero: the displacements are applied.
  auto d = NewScalar(p, displacements);
  d->SetDeformModeAndScale(dmSpecified, NaNValue);
  EXPECT_TRUE(std::isnan(d->DeformedNodes()[0][2]));
  // The largest displacement is measured on the given vectors, before scaling, and so stays 2 even
  // though the deformed nodes are NaN.
  EXPECT_EQ(d->CalculateMaxDisplacement(), 2);
}

TEST(ResultNodeData, TheBoxOfUndeformedDataDoesNotReachTheOrigin) {
  auto d = std::make_unique<TScalarData>();
  // Both nodes lie away from the origin and no displacements are given. A box that started from a
  // zero point would report a Min of (0, 0, 0).
  d->Create({{10, 10, 10}, {11, 11, 11}}, {}, {}, {}, nullptr, {});
  const TBoundingBox box = d->CalculateAABB(true);
  EXPECT_EQ(box.Min, (TVector{10, 10, 10}));
  EXPECT_EQ(box.Max, (TVector{11, 11, 11}));
}

TEST(ResultNodeData, ValuesOfAnotherCountAreRefusedAndChangeNothing) {
  const TPatch p;
  auto system = NewCartesian();
  auto d = NewScalar(p);
  EXPECT_FALSE(d->AssignResultValues({1, 2, 3}, system.get()));
  EXPECT_TRUE(d->Values().empty());
  // An empty array passes where three values for four nodes do not: it means no values at all, not
  // a wrong count.
  EXPECT_TRUE(d->AssignResultValues({}, system.get()));
  // The limits keep the place of each extreme as well as its value: -1 stands at node 1 and 4 at
  // node 0, and Delta is 4 - (-1) = 5.
  ASSERT_TRUE(d->AssignResultValues({4, -1, 2, 3}, system.get()));
  EXPECT_EQ(d->Limits().MinData.Value, -1);
  EXPECT_EQ(d->Limits().MinData.Coords, p.Nodes[1]);
  EXPECT_EQ(d->Limits().MaxData.Coords, p.Nodes[0]);
  EXPECT_EQ(d->Limits().Delta, 5);
  EXPECT_EQ(d->Vectors()[1], (TVector{0, 0, -1})) << "scalar vectors lie along the normals";

  TSurfaceResultElems elems;
  // Two values for four nodes refuse the whole call: the set ends with no data object and no
  // element rows, not with a mesh that lacks its values.
  EXPECT_FALSE(elems.CreateScalar({1, 2}, p.Nodes, p.Normals, p.Tangents1, p.Tangents2, p.Elements, system.get(), {}));
  EXPECT_EQ(elems.Data(), nullptr);
  EXPECT_TRUE(elems.Elements().empty());

  // Without normals and tangents the vectors are zero.
  auto bare = std::make_unique<TScalarData>();
  bare->Create(p.Nodes, {}, {}, {}, system.get(), {});
  ASSERT_TRUE(bare->AssignResultValues({1, 2, 3, 4}, system.get()));
  EXPECT_EQ(bare->Vectors(), TVectorArray(4, ZeroVector));
}

TEST(ResultNodeData, VectorLabelsChooseALocalComponentOrTheLength) {
  const TPatch p;
  auto system = NewCartesian();
  TVectorData d;
  d.Create(p.Nodes, p.Normals, p.Tangents1, p.Tangents2, system.get(), {});
  ASSERT_TRUE(d.AssignResultValues(TVectorArray(4, TVector{3, 4, 0}), system.get()));
  EXPECT_EQ(d.Values(), TArray(4, 5)) << "a new vector field shows its lengths";

  d.SetResultLabel("2");
  EXPECT_EQ(d.ResultLabel(), "2");
  EXPECT_EQ(d.Values(), TArray(4, 4));
  EXPECT_EQ(d.Vectors()[0], (TVector{0, 4, 0})) << "the component along local axis 2";
  // Labels are the digits 1 to 3 for a component, or empty. These others change nothing and raise
  // nothing, even the tensor form "1:1", so both the label and the shown values stay at component
  // 2.
  for (const char* ignored : {"4", "x", "0", "1:1"}) {
    d.SetResultLabel(ignored);
    EXPECT_EQ(d.ResultLabel(), "2") << ignored;
    EXPECT_EQ(d.Values(), TArray(4, 4)) << ignored;
  }
  d.SetResultLabel("");
  EXPECT_EQ(d.Index(), 0);
  EXPECT_EQ(d.Values(), TArray(4, 5));
  EXPECT_EQ(d.Vectors()[0], (TVector{3, 4, 0}));

  // New values clear the label again.
  d.SetResultLabel("1");
  // If the old label stayed in force, the new field would be shown as component 1, which is 0
  // here, instead of its length 2.
  ASSERT_TRUE(d.AssignResultValues(TVectorArray(4, TVector{0, 0, 2}), system.get()));
  EXPECT_EQ(d.ResultLabel(), "");
  EXPECT_EQ(d.Values(), TArray(4, 2));
}

TEST(ResultNodeData, TensorLabelsChooseLocalOrAuxiliaryComponents) {
  const TPatch p;
  auto system = NewCartesian();
  TTenzorData d;
  d.Create(p.Nodes, p.Normals, p.Tangents1, p.Tangents2, system.get(), {});
  // Nine numbers are given row by row. The matrix is a symmetric block (3, 1; 1, 2) and a separate
  // -1, so its invariants and principal values can be worked out by hand.
  const TTenzor t{3, 1, 0, 1, 2, 0, 0, 0, -1};
  ASSERT_TRUE(d.AssignResultValues(TTenzorArray(4, t), system.get()));
  EXPECT_TRUE(d.Values().empty()) << "no component is shown before a label";
  // Auxiliary values are made on request. The labels "_", "I" and "1" below choose among them, so
  // the update has to come first.
  d.UpdateAuxiliary();

  d.SetResultLabel("2:1");
  EXPECT_EQ(d.Values(), TArray(4, 1));
  EXPECT_EQ(d.Vectors()[0], (TVector{1, 0, 0})) << "local axis j (the column) times the value";
  d.SetResultLabel("");
  EXPECT_EQ(d.ResultLabel(), "2:1") << "the empty label names nothing for tensors";
  d.SetResultLabel("t99");
  EXPECT_EQ(d.ResultLabel(), "2:1");

  // "_" is itself a valid auxiliary label with a row and a column, unlike the unknown "t99", which
  // left the earlier label in place. It shows zeros and empties the direction vectors.
  d.SetResultLabel("_");
  EXPECT_TRUE(d.IsAuxiliary());
  EXPECT_EQ(d.Row(), 1);
  EXPECT_EQ(d.Column(), 2);
  EXPECT_EQ(d.Values(), TArray(4, 0));
  EXPECT_TRUE(d.Vectors().empty()) << "the places without a value have no direction";

  // Intensity sqrt(I1^2 - 3 I2) against the invariants written out.
  const double i1 = 3 + 2 - 1, i2 = 3 * 2 + 2 * -1 + 3 * -1 - 1 * 1;
  d.SetResultLabel("I");
  ASSERT_EQ(d.Values().size(), 4u);
  EXPECT_NEAR(d.Values()[0], std::sqrt(i1 * i1 - 3 * i2), 1e-12);
  EXPECT_EQ(d.Vectors()[2][0], 0);
  EXPECT_NEAR(d.Vectors()[2][2], d.Values()[2], 1e-15) << "intensities point along global z";

  // The first principal value of the 2x2 block and -1: (5 + sqrt(5)) / 2.
  d.SetResultLabel("1");
  // A plain "1" is an auxiliary label for tensors but a component for vectors. The value is about
  // 3.618, above the other two, about 1.382 and -1. Its vector is the principal direction times
  // the value, so its length is the same number.
  EXPECT_NEAR(d.Values()[0], (5 + std::sqrt(5.0)) / 2, 1e-12);
  EXPECT_NEAR(d.Values()[0], VectorNorm(d.Vectors()[0]), 1e-12);

  d.ClearAuxiliary();
  EXPECT_EQ(d.ResultLabel(), "");
  EXPECT_TRUE(d.Values().empty());
  EXPECT_TRUE(d.AuxiliaryValues().empty());
}

TEST(ResultNodeData, TheDetailsTableHasAHeaderAndOneRowPerNode) {
  auto d = std::make_unique<TScalarData>();
  auto system = NewCartesian();
  d->Create({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {}, {}, system.get(), {});
  ASSERT_TRUE(d->AssignResultValues({1, 2, 3}, system.get()));
  const TStringArray text = d->Details();
  // Three nodes give a header and three rows, so row i + 1 holds node i and the last row holds
  // node 2 with the value 3.
  ASSERT_EQ(text.size(), 4u);
  EXPECT_EQ(text[0].rfind("№", 0), 0u);
  for (const char* column : {"Global Nodes", "Local Nodes", "Global values"})
    EXPECT_NE(text[0].find(column), std::string::npos) << column;
  EXPECT_EQ(text[0].find("Displacements"), std::string::npos);
  EXPECT_EQ(text[1].rfind(" 0", 0), 0u);
  EXPECT_NE(text[3].find(VectorToStr({0, 1, 0})), std::string::npos) << text[3];
  EXPECT_NE(text[3].find(FloatToExpStr(3, true)), std::string::npos) << text[3];
}

// ---------------------------------------------------------------------------------------------
// Element sets

std::unique_ptr<TSurfaceResultElems> NewElems(const TPatch& p, TArray values) {
  auto e = std::make_unique<TSurfaceResultElems>();
  auto system = NewCartesian();
  // EXPECT_TRUE reports a refused creation and goes on; ASSERT_TRUE cannot stand in a function
  // that returns a value, as it leaves through a bare return.
  EXPECT_TRUE(e->CreateScalar(std::move(values), p.Nodes, p.Normals, p.Tangents1, p.Tangents2, p.Elements,
                              system.get(), {}));
  return e;
}

TEST(ResultElementSets, IsolineLevelsSpanThePlotRange) {
  const TPatch p;
  auto e = NewElems(p, {0, 0.5, 1, 0.5});
  e->SetPlotStyle(rpsColorIsolines);
  // n intervals need n + 1 levels with both ends of the range included: 4 over 0..1 gives 0, 0.25,
  // 0.5, 0.75 and 1. A range of zero width has a single level, whatever number was asked for.
  const struct {
    int number;
    TFloat min, max;
    std::size_t levels;
  } cases[] = {{20, 0, 1, 21}, {1, 0, 1, 2}, {20, 0.5, 0.5, 1}, {4, 0, 1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    e->SetIsolineNumber(c.number);
    EXPECT_GE(e->IsolineNumber(), 1);
    TQuantityLimits limits{};
    limits.MinData.Value = c.min;
    limits.MaxData.Value = c.max;
    limits.Delta = c.max - c.min;
    e->SetPlotLimits(limits);
    ASSERT_EQ(e->Isovalues().size(), c.levels);
    ASSERT_EQ(e->Isocolors().size(), c.levels);
    for (std::size_t k = 0; k < c.levels; ++k)
      EXPECT_NEAR(e->Isovalues()[k], c.levels == 1 ? c.min : c.min + (c.max - c.min) * k / (c.levels - 1), 1e-15);
  }
  EXPECT_EQ(e->IsolineNumber(), 4);
  // A set's settings follow the ranges its result declares: a value outside is refused, not clamped
  // or dropped.
  EXPECT_THROW(e->SetIsolineNumber(0), ERangeError);
  EXPECT_THROW(e->SetIsolineNumber(-5), ERangeError);
  EXPECT_THROW(e->SetDecimation(0), ERangeError);
  EXPECT_THROW(e->SetVectorScaleValue(-1), ERangeError);
  EXPECT_EQ(e->IsolineNumber(), 4);
  EXPECT_EQ(e->Decimation(), 1);
  EXPECT_EQ(e->VectorScaleValue(), 1);
}

// Records which drawing step ran, in order.
class TOrderedElems : public TSurfaceResultElems {
 public:
  // Steps collects one entry per overridden call. The overrides do not call the base class, so
  // these steps draw nothing.
  std::vector<std::string> Steps;
  void PlotBoundary(bool deformed, TResultBoundaryStyle style) override {
    // "B" stands for the deformed boundary and "U" for the undeformed one, followed by the ordinal
    // of the style, so "B2" is rbsGrid and "U3" rbsFilled.
    Steps.push_back(std::string(deformed ? "B" : "U") + std::to_string(int(style)));
  }
  void PlotColorContour() override { Steps.push_back("Contour"); }
  void PlotColorGrid() override { Steps.push_back("Grid"); }
  void PlotIsolines(bool colored) override { Steps.push_back(colored ? "Iso" : "IsoBW"); }
  void PlotVectors(bool colored) override { Steps.push_back(colored ? "Vec" : "VecBW"); }
};

TEST(ResultElementSets, EachPlotStyleDrawsInItsOrderWithTheUndeformedBoundaryLast) {
  using S = std::vector<std::string>;
  // A boundary drawn as a grid comes after the contour or the coloured grid, while the filled,
  // edge and absent styles come before the main step. The boundary step is called even for
  // rbsNone, as "B0".
  const struct {
    TResultPlotStyle style;
    TResultBoundaryStyle boundary;
    S steps;
  } cases[] = {
      {rpsNone, rbsEdges, {"B1", "U3"}},
      {rpsGrid, rbsGrid, {"Grid", "B2", "U3"}},
      {rpsGrid, rbsFilled, {"B3", "Grid", "U3"}},
      {rpsColorContour, rbsGrid, {"Contour", "B2", "U3"}},
      {rpsColorIsolines, rbsNone, {"B0", "Iso", "U3"}},
      {rpsBlackAndWhiteIsolines, rbsNone, {"B0", "IsoBW", "U3"}},
      {rpsColorVector, rbsEdges, {"B1", "Vec", "U3"}},
      {rpsBlackAndWhiteVector, rbsEdges, {"B1", "VecBW", "U3"}},
  };
  for (const auto& c : cases) {
    TOrderedElems e;
    e.Create();
    e.SetPlotStyle(c.style);
    e.SetBoundaryStyle(c.boundary);
    e.SetNonDeformedStyle(rbsFilled);
    e.Plot();
    EXPECT_EQ(e.Steps, c.steps) << ResultPlotStyleNames()[c.style];
  }
}

TEST(ResultElementSets, SurfaceElementsAreDrawnAsOnePrimitiveBatchSkippingRowsPastTheNodes) {
  const TVectorArray nodes{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {2, 2, 1}};
  const TVectorArray normals(5, TVector{0, 0, 1});
  auto system = NewCartesian();
  // The length of the element rows picks the primitive: 3 gives triangles, 4 quads and 5 a
  // polygon. In the last case the second row names node 99, the third a negative node and the
  // fourth has two entries; the two good triangles remain and give 6 vertices.
  const struct {
    TIntMatrix elements;
    GLenum primitive;
    std::size_t vertices;
  } cases[] = {
      {{{0, 1, 2}, {0, 2, 3}}, GL_TRIANGLES, 6},
      {{{0, 1, 2, 3}}, GL_QUADS, 4},
      {{{0, 1, 4, 2, 3}}, GL_POLYGON, 5},
      {{{0, 1, 2}, {0, 2, 99}, {0, -1, 3}, {0, 2}, {2, 3, 4}}, GL_TRIANGLES, 6},
  };
  for (const auto& c : cases) {
    TSurfaceResultElems e;
    ASSERT_TRUE(e.CreateScalar({0, 1, 2, 3, 4}, nodes, normals, {}, {}, c.elements, system.get(), {}));
    TQuantityLimits limits{};
    limits.MaxData.Value = 4;
    limits.Delta = 4;
    e.SetPlotLimits(limits);
    // The recorder is declared before the scope that installs it, so it outlives the scope; locals
    // are destroyed in reverse order.
    TGLRecorder recorder;
    TScopedGLDevice scope(recorder);
    e.PlotColorContour();
    ASSERT_EQ(recorder.Batches.size(), 1u);
    EXPECT_EQ(recorder.Batches[0].Mode, c.primitive);
    ASSERT_EQ(recorder.Batches[0].Vertices.size(), c.vertices);
    // The scene convention: z is sent negated.
    EXPECT_EQ(recorder.Batches[0].Vertices[0].Position[2], -1);
    // Polygon offset moves filled faces in depth, so that lines drawn in the same plane, such as a
    // boundary grid after the contour, are not partly hidden by them.
    EXPECT_TRUE(recorder.Enabled(GL_POLYGON_OFFSET_FILL));
  }
}

// ---------------------------------------------------------------------------------------------
// Stored form

TEST_F(ResultFileTest, NodeDataOfEachKindRoundTripsEveryKey) {
  const TPatch p;
  auto system = NewCartesian();
  const TVectorArray displacements(4, TVector{0, 0, 0.5});

  TTenzorData tensor;
  tensor.Create(p.Nodes, p.Normals, p.Tangents1, p.Tangents2, system.get(), displacements);
  ASSERT_TRUE(tensor.AssignResultValues(TTenzorArray(4, TTenzor{3, 1, 0, 1, 2, 0, 0, 0, -1}), system.get()));
  // "t12" is an auxiliary label, so the auxiliary values are computed before it is chosen; the
  // label then has to come back from the file with the values it shows.
  tensor.UpdateAuxiliary();
  tensor.SetResultLabel("t12");
  auto t = RoundTrip<TTenzorData>(&tensor, FindResultDataClass);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Values(), tensor.Values());
  EXPECT_EQ(t->Vectors(), tensor.Vectors());
  EXPECT_EQ(t->AuxiliaryValues(), tensor.AuxiliaryValues());
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(t->PrincipalDirections()[k], tensor.PrincipalDirections()[k]) << "PrincipalDirections" << k + 1;
    EXPECT_EQ(t->PrincipalDirections()[k].size(), 4u);
  }
  EXPECT_EQ(t->DeformedNodes(), tensor.DeformedNodes());
  EXPECT_EQ(t->ResultLabel(), "t12");

  TVectorData vector;
  vector.Create(p.Nodes, p.Normals, p.Tangents1, p.Tangents2, system.get(), {});
  ASSERT_TRUE(vector.AssignResultValues(TVectorArray(4, TVector{1, 2, 2}), system.get()));
  vector.SetResultLabel("3");
  auto v = RoundTrip<TVectorData>(&vector, FindResultDataClass);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Index(), 3);
  EXPECT_EQ(v->Limits().Delta, vector.Limits().Delta);
  EXPECT_EQ(v->Orts().size(), 4u);
}

TEST_F(ResultFileTest, AnElementSetRoundTripsItsDataSettingsAndPlotData) {
  const TPatch p;
  auto e = NewElems(p, {0, 0.25, 1, 0.75});
  e->SetPlotStyle(rpsColorIsolines);
  e->SetBoundaryStyle(rbsEdges);
  e->SetNonDeformedColor({0.1f, 0.2f, 0.3f});
  TQuantityLimits limits{};
  limits.MaxData.Value = 1;
  limits.Delta = 1;
  e->SetPlotLimits(limits);
  // The edges are built explicitly before writing. Isonodes and edges are both checked to be
  // present, since comparing two empty lists would prove nothing about storing them.
  e->BuildEdges();
  ASSERT_FALSE(e->Isonodes().empty());
  ASSERT_EQ(e->Edges().size(), 4u);
  auto read = RoundTrip<TSurfaceResultElems>(e.get(), FindResultElemsClass);
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->Data(), nullptr);
  EXPECT_EQ(read->Data()->Values(), e->Data()->Values());
  EXPECT_EQ(read->Isonodes(), e->Isonodes());
  EXPECT_EQ(read->PlotStyle(), rpsColorIsolines);
  EXPECT_EQ(read->PlotPalett(), TRGBPalett::rpAdvanced);
  EXPECT_EQ(read->Edges(), e->Edges());
}

// An ordinal outside its type, high bytes and all, refuses the record, and the refusal names the key.
TEST_F(ResultFileTest, AnEnumerationOrdinalOutsideItsTypeIsRefusedNamingTheKey) {
  using veltra::test::TByteBuilder;
  std::unique_ptr<TScalarData> data(NewObject<TScalarData>());
  std::string error;
  // A written file supplies a valid record; each case then exchanges the single DeformMode value,
  // so a refusal can come from nothing else.
  ASSERT_TRUE(WriteObjectFile(PathOf("written.dat"), data.get(), error)) << error;
  const test::TBytes written = ReadFile(PathOf("written.dat"));
  // Valid ordinals run from 0 to 3. The value 0x101 is 257 and its low byte is 1, a valid mode, so
  // a reader that took one byte would let it pass; -1 and 255 share the low byte 255.
  const struct {
    std::int32_t mode;
    bool refused;
  } cases[] = {{dmReal, false}, {dmAuto, false}, {dmAuto + 1, true}, {-1, true}, {0x101, true}, {255, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const test::TBytes file = test::WithValue(written, test::FirstKeyOfObject("TScalarData"), "DeformMode",
                                              TByteBuilder().Ascii("_D_INT__").Int(c.mode).Bytes(), PathOf(""));
    error.clear();
    std::unique_ptr<TObject> read(ReadObjectFile(WriteFile("mode.dat", file), FindResultDataClass, error));
    if (!c.refused) {
      ASSERT_NE(read, nullptr) << error;
      EXPECT_EQ(static_cast<TScalarData*>(read.get())->DeformMode(), TDeformationMode(c.mode));
    } else {
      EXPECT_EQ(read, nullptr);
      EXPECT_NE(error.find("Value " + std::to_string(c.mode) + " of \"DeformMode\" is out of range (0..3)."),
                std::string::npos)
          << error;
    }
  }
}

}  // namespace
}  // namespace veltra::testing
