// Trajectory data, trajectory results and particle trajectories: deletion with compaction, the
// duplicate search, texts, particle counters and filters, the vector scale rule and stored forms
// (tensor trajectories included, which cannot be stored).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Conversions.h"
#include "DamagedModelFiles.h"
#include "Graphix.GLRecorder.h"
#include "IO.Memory.h"
#include "Models.Result.h"
#include "Results.Assembly.h"
#include "Results.Trajectories.h"
#include "ResultsTestSupport.h"
#include "RunTimeErrors.h"

namespace veltra::testing {
namespace {

// A particle attribute that reports when it is freed.
std::set<int>* gFreed = nullptr;
class TCountedAttribute : public TParticleTrajectoryAttribute {
 public:
  explicit TCountedAttribute(int id) : Id(id) { Create(TParticleTrajectoryState{psSimple}); }
  ~TCountedAttribute() override {
    // The set belongs to the running test, so an attribute freed while the pointer is null is
    // simply not recorded.
    if (gFreed) gFreed->insert(Id);
  }
  int Id;
};

// Construction takes two steps: the plain constructor and then Create, which sets the states. The
// raw pointer is handed to the trajectory data, which frees its attributes when they are deleted
// or when it goes itself.
TTrajectoryAttribute* Particle(TParticleTrajectoryState s) {
  auto* a = new TParticleTrajectoryAttribute();
  a->Create(s);
  return a;
}

// Trajectory i runs from (i, 0, 0) to (i, 1, 0) along y; its values are i and i + 1.
void FivePaths(TVectorMatrix& nodes, TVectorMatrix& directions, TMatrix& values, int count = 5) {
  // Paths are appended, so the three matrices must come in empty for trajectory i to stand at
  // index i. With five paths the last one holds the values 4 and 5, which makes 5 the largest
  // value, at (4, 1, 0).
  for (int i = 0; i < count; ++i) {
    nodes.push_back({{double(i), 0, 0}, {double(i), 1, 0}});
    directions.push_back({{0, 1, 0}, {0, 1, 0}});
    values.push_back({double(i), double(i + 1)});
  }
}

TEST(TrajectoryData, DeletingKeepsTheOrderFreesExactlyTheDeletedAttributesAndRecomputesTheLimits) {
  std::set<int> freed;
  // Recording starts before any attribute can be freed, and the pointer is cleared at the end
  // because the set is a local of this test.
  gFreed = &freed;
  TVectorMatrix nodes, directions;
  TMatrix values;
  FivePaths(nodes, directions, values);
  TTrajectoryAttributes attrs;
  for (int i = 0; i < 5; ++i) attrs.push_back(new TCountedAttribute(i));
  auto d = std::make_unique<TScalarTrajectoryData>();
  d->Create(nodes, directions, attrs, {}, values);
  EXPECT_EQ(d->Limits().MaxData.Value, 5);

  // Ids 1 and 3 are not neighbours, so closing the gaps has to move trajectory 2 to slot 1 and
  // trajectory 4 to slot 2. The dynamic cast makes a null or foreign attribute count as not
  // selected.
  const int deleted = d->DeleteTrajectories([](TTrajectoryAttribute* a) {
    auto* c = dynamic_cast<TCountedAttribute*>(a);
    return c && (c->Id == 1 || c->Id == 3);
  });
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(freed, (std::set<int>{1, 3}));
  ASSERT_EQ(d->TrajectoryCount(), 3);
  // The survivors are 0, 2 and 4, so slot k must hold the old trajectory 2k. Nodes, attributes and
  // values are checked separately, since an array compacted out of step with the others would pair
  // a path with another path's data.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(d->Nodes()[std::size_t(k)][0][0], 2 * k);
    EXPECT_EQ(static_cast<TCountedAttribute*>(d->Attributes()[std::size_t(k)])->Id, 2 * k);
    EXPECT_EQ(d->Values()[std::size_t(k)][0], 2 * k);
  }
  EXPECT_EQ(d->NodeCount(), 6);
  EXPECT_EQ(d->Limits().MaxData.Value, 5);
  // The maximum is the second value of trajectory 4, so its place is that path's end node (4, 1,
  // 0), although the trajectory now stands at index 2.
  EXPECT_EQ(d->Limits().MaxData.Coords, (TVector{4, 1, 0}));

  EXPECT_EQ(d->DeleteTrajectories([](TTrajectoryAttribute*) { return false; }), 0);
  EXPECT_EQ(d->DeleteTrajectories([](TTrajectoryAttribute* a) {
    return static_cast<TCountedAttribute*>(a)->Id == 4;
  }), 1);
  // With trajectory 4 gone the largest value left is the end of trajectory 2, 2 + 1 = 3. Limits
  // kept from before the deletion would still say 5.
  EXPECT_EQ(d->Limits().MaxData.Value, 3);
  // Only ids 0 and 2 are still held here; destroying the data adds them to the 1, 3 and 4 freed by
  // the two deletions.
  d.reset();
  EXPECT_EQ(freed, (std::set<int>{0, 1, 2, 3, 4})) << "the rest go with the data, each once";
  gFreed = nullptr;
}

// Each row: the trajectories of one data object compared with themselves.
TEST(TrajectoryData, DuplicatesAreFoundStrictlyWithinTheToleranceOrWeaklyBySegment) {
  const TVector y{0, 1, 0};
  const TVectorArray path{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
  const TVectorArray along(3, y);
  // The two altered directions bracket the tolerance of the strict comparison: a difference of
  // 1e-13 makes the paths different, one of 1e-15 leaves them equal.
  TVectorArray offDirection = along;
  offDirection[1][0] = 1e-13;
  TVectorArray nearDirection = along;
  nearDirection[1][0] = 1e-15;
  const TVectorArray otherEnd{{0, 0, 0}, {0, 1, 0}, {5, 5, 5}};
  // This path does contain the first segment of the first path, (0, 0, 0) to (0, 1, 0), but as its
  // second segment. The weak search compares segments at the same position, so the two do not
  // match.
  const TVectorArray shifted{{9, 9, 9}, {0, 0, 0}, {0, 1, 0}};
  struct TCase {
    const char* what;
    TVectorMatrix nodes, directions;
    bool weak;
    // The expected return value, which for a search within one object equals the number of true
    // entries in the marks.
    int count;
    TBoolArray marks;
  };
  const TCase cases[] = {
      {"three equal: each later one marked once", {path, path, path}, {along, along, along}, false, 2,
       {false, true, true}},
      {"direction off by 1e-13", {path, path}, {along, offDirection}, false, 0, {false, false}},
      {"direction off by 1e-15", {path, path}, {along, nearDirection}, false, 1, {false, true}},
      {"strict needs equal node counts", {path, {path[0], path[1]}}, {along, {y, y}}, false, 0, {false, false}},
      {"two without nodes are equal", {{}, {}}, {{}, {}}, false, 1, {false, true}},
      {"weak: one shared first segment", {path, otherEnd}, {along, along}, true, 1, {false, true}},
      {"weak: a segment at another position", {path, shifted}, {along, along}, true, 0, {false, false}},
      {"weak: one node never matches", {{path[0]}, {path[0]}}, {{y}, {y}}, true, 0, {false, false}},
      {"weak: two nodes match when both do", {{path[0], path[1]}, {path[0], path[1]}}, {{y, y}, {y, y}}, true, 1,
       {false, true}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TScalarTrajectoryData d;
    d.Create(c.nodes, c.directions, {}, {}, {});
    TBoolArray duplicates(c.nodes.size(), false), marks(c.nodes.size(), false);
    // The object is compared with itself, yet a trajectory is not its own duplicate: the first of
    // a group stays unmarked. For three equal paths, 1 and 2 are both marked by 0, and the pair 1
    // and 2 adds nothing, so the count is 2 and not 3. A null predicate leaves all trajectories
    // in.
    EXPECT_EQ(d.FindDuplicated(d, nullptr, c.weak, duplicates, marks), c.count);
    EXPECT_EQ(marks, c.marks);
  }

  // Against another object every pair is compared; the predicate limits both sides.
  TScalarTrajectoryData a, b;
  a.Create({path, otherEnd}, {along, along}, {Particle({psSimple}), Particle({psDead})}, {}, {});
  b.Create({path, path}, {along, along}, {Particle({psSimple}), Particle({psSimple})}, {}, {});
  TBoolArray none(2, false), marks;
  // The first path of a equals both paths of b, which gives 2; the second differs from them in its
  // last node and adds nothing. The marks array is passed in empty here.
  EXPECT_EQ(a.FindDuplicated(b, nullptr, false, none, marks), 2);
  marks.clear();
  const TTrajectorySelect dead = [](TTrajectoryAttribute* attr) {
    return static_cast<TParticleTrajectoryAttribute*>(attr)->State().Contains(psDead);
  };
  // The predicate admits only the second trajectory of a and none of b, so no pair is left to
  // compare, even though the unfiltered search found two.
  EXPECT_EQ(a.FindDuplicated(b, dead, false, none, marks), 0);
}

TEST(TrajectoryData, DescriptorsAndDetailsDescribeEachTrajectory) {
  TVectorMatrix nodes, directions;
  TMatrix values;
  FivePaths(nodes, directions, values, 2);
  auto* nodeStates = new TParticleNodeAttribute();
  nodeStates->Create({{psSimple}, {psInteracted, psDead}});
  TScalarTrajectoryData d;
  // Two trajectories get attributes for the first only: the second has a null attribute and no
  // entry in the node attribute list. The texts below must cope with both gaps.
  d.Create(nodes, directions, {Particle({psSimple}), nullptr}, {nodeStates}, values);
  EXPECT_TRUE(d.GetNodeDescriptors(-1).empty());
  EXPECT_TRUE(d.GetNodeDescriptors(1).empty()) << "past the node attributes";
  EXPECT_EQ(d.GetNodeDescriptors(0), (TStringArray{"[Simple]", "[Interacted,Dead]"}));
  // The attribute describes two nodes, so index 2 is one past its end and gives an empty text
  // instead of failing.
  EXPECT_EQ(nodeStates->GetNodeDescriptor(2), "");

  const TStringArray text = d.Details();
  ASSERT_EQ(text.size(), 8u);
  EXPECT_EQ(text[0], "Trajectory #0 ([Simple])");
  for (const char* column : {"Nodes", "Directions", "Values", "States"})
    EXPECT_NE(text[1].find(column), std::string::npos) << column;
  EXPECT_NE(text[3].find("[Interacted,Dead]"), std::string::npos) << text[3];
  // A null attribute leaves the title without the bracketed states, and the missing node
  // attributes drop the "States" column from the header below it.
  EXPECT_EQ(text[4], "Trajectory #1");
  EXPECT_EQ(text[5].find("States"), std::string::npos);

  TScalarAnalysisData scalar({}, {}, {psSimple}, {}, 662000);
  EXPECT_EQ(scalar.StringValue(), " 6.6200E+005");
  TVectorAnalysisData vector({}, {}, {}, {}, {1, 0, 0});
  EXPECT_EQ(vector.StringValue(), VectorToStr({1, 0, 0}));
}

// ---------------------------------------------------------------------------------------------
// Trajectory results

std::unique_ptr<TParticleTrajectories> ThreeParticles() {
  // The shared sample: one plot list with three paths of two nodes, values from 0 to 3. All three
  // are simple, the second and third interacted, the second is dead and the third detected. In
  // each path only the second node is detected. The counters, filters and ranges expected by the
  // tests below follow from these states.
  auto t = std::make_unique<TParticleTrajectories>();
  t->Create("G-Trajectories1", NewObject<TCartesianSystem>());
  TVectorMatrix nodes, directions;
  TMatrix values;
  FivePaths(nodes, directions, values, 3);
  TNodeAttributes nattrs;
  for (int i = 0; i < 3; ++i) {
    auto* n = new TParticleNodeAttribute();
    n->Create({{psSimple}, {psSimple, psDetected}});
    nattrs.push_back(n);
  }
  // A fatal assertion can only stand in a function returning void, so this helper, which returns
  // the result, uses the non-fatal form.
  EXPECT_TRUE(t->AddScalarTrajectories(nodes, directions,
                                       {Particle({psSimple}), Particle({psSimple, psInteracted, psDead}),
                                        Particle({psSimple, psInteracted, psDetected})},
                                       nattrs, values));
  // Finishing comes after the trajectories are added, because it gathers the limits and counts
  // from the lists present at that time.
  t->FinishTrajectories();
  return t;
}

// A change of a trajectory result given back reads its stored form into it in place: the
// trajectories, node attributes and plot lists it holds take their own records, the same objects.
TEST(Trajectories, AStoredFormReadBackInPlaceReadsIntoTheObjectsItHolds) {
  auto t = ThreeParticles();
  // The copy holds pointers, so comparing it with the lists after reading checks that they are the
  // same objects and not merely equal ones. The attributes are kept for the same reason.
  const TTrajectoryPlots plots = t->TrajectoryPlots();
  ASSERT_FALSE(plots.empty());
  ASSERT_NE(plots[0], nullptr);
  const TTrajectoryAttributes attributes = plots[0]->Data()->Attributes();
  ASSERT_EQ(attributes.size(), 3u);
  std::vector<std::uint8_t> stored;
  ASSERT_TRUE(WriteStoredForm(t.get(), stored));
  // The second round reads into a result that was itself filled by reading, so anything the first
  // pass doubled or left behind would show in the bytes written again.
  for (int giveBack = 1; giveBack <= 2; ++giveBack) {
    ASSERT_TRUE(ReadStoredFormInto(stored, *t));
    ASSERT_EQ(t->TrajectoryPlots(), plots) << "after give-back " << giveBack;
    EXPECT_EQ(plots[0]->Data()->Attributes(), attributes) << "after give-back " << giveBack;
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(WriteStoredForm(t.get(), again));
    EXPECT_TRUE(again == stored) << "after give-back " << giveBack;
  }
}

TEST(Trajectories, ANewResultHasTheTrajectoryDefaults) {
  TTrajectories t;
  t.Create("T", nullptr);
  EXPECT_EQ(t.BoundaryStyle(), rbsFilled);
  EXPECT_FLOAT_EQ(t.AlphaBoundary(), 0.333f);
  EXPECT_FLOAT_EQ(t.AlphaNondeformed(), 0.333f);
  EXPECT_EQ(t.PlotPalett(), TRGBPalett::rpClassic);
  EXPECT_EQ(t.IsolineNumber(), 10);
  EXPECT_EQ(t.PlotStyle(), tpsColorTrack);
  EXPECT_EQ(t.PointSize(), 3);
  t.FinishTrajectories();
  const std::string info = t.Information();
  // The expected tail is 27 characters long: two carriage returns and 25 characters of text. A
  // text shorter than that would make the subtraction wrap around and substr throw.
  EXPECT_EQ(info.substr(info.size() - 27), "\r\rTotal Trajectory count: 0");
}

TEST(Trajectories, FinishingGathersLimitsAndCountsAndTheSettingsReachEveryList) {
  auto t = ThreeParticles();
  TVectorMatrix nodes{{{0, 0, 0}, {0, 0, 1}}};
  // A second call adds a second plot list. The totals then span both lists: 3 + 1 trajectories, 6
  // + 2 nodes, the minimum -7 from the new list and the maximum 3 from the first.
  ASSERT_TRUE(t->AddScalarTrajectories(nodes, {{AxisZ, AxisZ}}, {nullptr}, {}, {{-7, 1}}));
  t->FinishTrajectories();
  EXPECT_EQ(t->TrajectoryCount(), 4);
  EXPECT_EQ(t->NodeCount(), 8);
  EXPECT_EQ(t->Limits().MinData.Value, -7);
  EXPECT_EQ(t->Limits().MaxData.Value, 3);
  EXPECT_EQ(t->TrajectoryPlots()[1]->PlotLimits().MinData.Value, -7);

  t->SetPStyle("Color Nodes Vectors");
  EXPECT_EQ(t->TrajectoryPlots()[0]->PlotStyle(), tpsColorNodesVectors);
  t->SetPStyle("Nodes Vectors");
  // The name given just before must not move the result to another style: it still has the one set
  // by "Color Nodes Vectors".
  EXPECT_EQ(t->PlotStyle(), tpsColorNodesVectors);
  // A refused size throws and leaves the former 3 in place; the accepted 5 below is passed on to
  // the second list as well.
  EXPECT_THROW(t->SetPointSize(-1), ERangeError);
  EXPECT_EQ(t->PointSize(), 3);
  t->SetPointSize(5);
  EXPECT_EQ(t->TrajectoryPlots()[1]->PointSize(), 5);
  t->SetAlpha(0.5f);
  EXPECT_EQ(t->TrajectoryPlots()[0]->Alpha(), 0.5f);

  // Vectors then nodes for every list.
  TGLRecorder recorder;
  // Drawing calls reach the recorder only while this scope lives, so it has to be opened before
  // Plot.
  TScopedGLDevice scope(recorder);
  t->Plot();
  std::vector<GLenum> modes;
  for (const TGLBatch& b : recorder.Batches) modes.push_back(b.Mode);
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(modes.front(), GLenum(GL_LINES));
  EXPECT_EQ(modes.back(), GLenum(GL_POINTS));
}

TEST(Trajectories, TheAutomaticVectorScaleRelatesTheBoxDiagonalToThePlotRange) {
  TTrajectories t;
  t.Create("T", nullptr);
  // The corners are chosen for a round diagonal: the square root of 6² + 8² is 10. The values -2
  // and 1 make the largest magnitude come from the negative end.
  ASSERT_TRUE(t.AddScalarTrajectories({{{0, 0, 0}, {6, 8, 0}}}, {{AxisX, AxisX}}, {nullptr}, {}, {{-2, 1}}));
  t.FinishTrajectories();
  ASSERT_EQ(t.PlotLimits().MinData.Value, -2);
  ASSERT_EQ(t.PlotLimits().MaxData.Value, 1);
  t.SetVectorScale(rvsAutomatic);
  // The automatic scale is the diagonal over the largest magnitude of the plot limits, 10 / 2 = 5.
  // Dividing by the width of the range, 3, would give about 3.33.
  EXPECT_DOUBLE_EQ(t.TrajectoryPlots()[0]->VectorScaleValue(), 5);
  EXPECT_THROW(t.SetVectorScaleValue(0), ERangeError);
  EXPECT_EQ(t.VectorScaleValue(), 1);
  t.SetVectorScaleValue(2);
  // In automatic mode the user's value multiplies the computed scale, 5 × 2 = 10. The specified
  // mode uses the 2 alone, and the real mode ignores it and gives 1.
  EXPECT_DOUBLE_EQ(t.TrajectoryPlots()[0]->VectorScaleValue(), 10);
  t.SetVectorScale(rvsSpecified);
  EXPECT_DOUBLE_EQ(t.TrajectoryPlots()[0]->VectorScaleValue(), 2);
  t.SetVectorScale(rvsReal);
  EXPECT_DOUBLE_EQ(t.TrajectoryPlots()[0]->VectorScaleValue(), 1);
}

TEST(ParticleTrajectories, CountersAndFiltersFollowTheStates) {
  auto t = ThreeParticles();
  // A trajectory is counted under every state it has, so the counters add up to 7 for three
  // trajectories. Their order is the one spelled out in the text below.
  const TParticleTrajectoryStatistic expected{0, 3, 2, 0, 1, 1, 0, 0};
  EXPECT_EQ(t->Statistic(), expected);
  EXPECT_EQ(t->TrajectoryStatistic(),
            "Not Run = 0, Simple = 3, Interacted = 2, Paired = 0, Dead = 1, Detected = 1, Failed = 0, Bad = 0");
  EXPECT_EQ(t->DisplayName(), "G-Trajectories1 (Value (VALUE)) [Simple]");

  t->SetVisibleTrajectories(psDetected);
  TTrajectoryPlotList* list = t->TrajectoryPlots()[0];
  EXPECT_EQ(list->PlotSigns(), (TBoolArray{false, false, true}));
  TGLRecorder recorder;
  {
    TScopedGLDevice scope(recorder);
    t->Plot();
  }
  // Path i lies wholly at x = i, so the distinct x coordinates of the drawn vertices tell which
  // trajectories were drawn.
  std::set<double> drawnX;
  for (const TGLBatch& b : recorder.Batches)
    for (const TGLRecordedVertex& v : b.Vertices) drawnX.insert(v.Position[0]);
  EXPECT_EQ(drawnX, (std::set<double>{2})) << "only the third trajectory is drawn";

  t->SetVisibleNodes(psDetected);
  // Nodes are filtered by their own states: the first node of the path is only simple and is
  // hidden, the second is also detected and stays.
  EXPECT_EQ(list->NodePlotSigns()[1], (TBoolArray{false, true}));
  // A short row of node signs is tolerated.
  list->NodePlotSigns()[0].resize(1);
  t->SetVisibleNodes(psSimple);
  // The filter fills the entries the row has and does not lengthen it, so one sign remains.
  EXPECT_EQ(list->NodePlotSigns()[0], (TBoolArray{true}));

  // The return value counts the trajectories whose states changed, not those that have the state:
  // 3 at first, 0 when repeated, and 3 again when the state is taken away.
  EXPECT_EQ(t->IncludeParticleState(psBad, true), 3);
  EXPECT_EQ(t->IncludeParticleState(psBad, true), 0);
  EXPECT_EQ(t->Statistic()[psBad], 3);
  EXPECT_EQ(t->IncludeParticleState(psBad, false), 3);
  EXPECT_EQ(t->Statistic()[psBad], 0);

  TBoolMatrix map = t->InitDuplicateMap();
  // A fresh map marks nothing. Setting one entry marks one trajectory, and marking with the same
  // map again returns 0 because the state is already there.
  EXPECT_EQ(t->MarkTrajectories(psPaired, map), 0);
  map[0][0] = true;
  EXPECT_EQ(t->MarkTrajectories(psPaired, map), 1);
  EXPECT_EQ(t->MarkTrajectories(psPaired, map), 0);
  EXPECT_EQ(t->Statistic()[psPaired], 1);

  // Deleting the dead one recounts and filters again.
  EXPECT_EQ(t->DeleteTrajectories([](TTrajectoryAttribute* a) {
    return static_cast<TParticleTrajectoryAttribute*>(a)->State().Contains(psDead);
  }), 1);
  // The deleted trajectory was simple as well as dead, so its going lowers both counters: dead
  // from 1 to 0 and simple from 3 to 2.
  EXPECT_EQ(t->TrajectoryCount(), 2);
  EXPECT_EQ(t->Statistic()[psDead], 0);
  EXPECT_EQ(t->Statistic()[psSimple], 2);
}

// ---------------------------------------------------------------------------------------------
// Stored forms

TEST_F(ResultFileTest, TrajectoryDataAndPlotListsRoundTripTheirKeys) {
  TVectorMatrix nodes, directions;
  TMatrix values;
  FivePaths(nodes, directions, values, 2);
  auto* nodeStates = new TParticleNodeAttribute();
  nodeStates->Create({{psSimple}, {psDetected, psBad}});
  TScalarTrajectoryData scalar;
  // The null attribute must survive storing as a null at the same index, or the attributes would
  // no longer line up with their trajectories.
  scalar.Create(nodes, directions, {Particle({psSimple, psDead}), nullptr}, {nodeStates}, values);
  scalar.UpdateVectors();
  auto s = RoundTrip<TScalarTrajectoryData>(&scalar, FindTrajectoryDataClass);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Values(), values);
  EXPECT_EQ(s->Vectors(), scalar.Vectors());
  EXPECT_EQ(s->Attributes()[1], nullptr);
  EXPECT_EQ(s->Attributes()[0]->ToString(), "[Simple,Dead]");
  EXPECT_EQ(s->GetNodeDescriptors(0), (TStringArray{"[Simple]", "[Detected,Bad]"}));

  TVectorTrajectoryData vector;
  vector.Create(nodes, directions, {}, {}, TVectorMatrix(2, TVectorArray(2, TVector{1, 2, 3})));
  auto v = RoundTrip<TVectorTrajectoryData>(&vector, FindTrajectoryDataClass);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Data(), vector.Data());

  TTrajectoryPlotList list;
  list.CreateScalar(nodes, directions, {}, {}, values);
  list.SetPlotStyle(tpsColorNodesVectors);
  // One sign is switched off so that a list which rebuilt its signs on reading, instead of taking
  // the stored ones, would be noticed.
  list.NodePlotSigns()[1][0] = false;
  // Without these two checks the comparisons of colors and tangents further down could pass on
  // empty arrays.
  ASSERT_FALSE(list.Colors().empty());
  ASSERT_FALSE(list.Tangents().empty());
  auto l = RoundTrip<TTrajectoryPlotList>(&list, FindTrajectoryPlotListClass);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->NodePlotSigns(), list.NodePlotSigns());
  EXPECT_EQ(l->Colors(), list.Colors());
  EXPECT_EQ(l->Tangents(), list.Tangents());
  EXPECT_EQ(l->PlotStyle(), tpsColorNodesVectors);
}

TEST_F(ResultFileTest, ParticleTrajectoriesRoundTripAndReadCountersOfEitherWidth) {
  auto t = ThreeParticles();
  // The filter selects the second trajectory alone, so the signs read back differ from those of an
  // unfiltered result.
  t->SetVisibleTrajectories(psDead);
  auto back = RoundTrip<TParticleTrajectories>(t.get(), FindResultClass);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Statistic(), t->Statistic());
  EXPECT_EQ(back->VisibleTrajectories(), psDead);
  EXPECT_EQ(back->TrajectoryCount(), 3);
  EXPECT_EQ(back->TrajectoryPlots()[0]->PlotSigns(), (TBoolArray{false, true, false}));

  // Counters stored as a 32-bit array.
  std::string error;
  const std::string path = PathOf("counters.dat");
  ASSERT_TRUE(WriteUntypedDataFile(
      path, u'A', [](TUntypedDataIO& io) { io.WriteData(TIntArray{1, 2, 3, 4, 5, 6, 7, 8}); return true; }, error,
      true));
  // Only the one key is read, into a result that was given no trajectories. The eight distinct
  // numbers would show counters that were shifted or joined when widening from 32 bits.
  TParticleTrajectories read;
  ASSERT_TRUE(ReadUntypedDataFile(
      path, u'A', false, [&](TUntypedDataIO& io) { return read.ReadByName("TrajectoryStatistic", io); }, error, true))
      << error;
  EXPECT_EQ(read.Statistic(), (TParticleTrajectoryStatistic{1, 2, 3, 4, 5, 6, 7, 8}));
}

// Each stored counter counts trajectories of the result and is carried on by one with every mark:
// a counter below 0 or above the result's trajectories (the largest 64-bit number among them)
// refuses the result, naming the key.
TEST_F(ResultFileTest, AStoredCounterThatCountsNoTrajectoriesOfTheResultRefusesIt) {
  using veltra::test::TByteBuilder;
  auto t = ThreeParticles();
  std::string error;
  ASSERT_TRUE(WriteObjectFile(PathOf("good.dat"), t.get(), error)) << error;
  const veltra::test::TBytes good = ReadFile(PathOf("good.dat"));
  // The result has three trajectories, so the cases sit on both sides of the range 0 to 3, with 3
  // still accepted and 4 refused.
  const struct {
    Int64 first;
    bool refused;
  } cases[] = {{t->Statistic()[0], false}, {3, false}, {4, true}, {-1, true}, {std::numeric_limits<Int64>::max(), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    // A new copy of the good bytes per case keeps one altered value from carrying over into the
    // next.
    veltra::test::TBytes bytes = good;
    // The value written is the array length followed by the first counter only; the counters
    // behind it stay as they were stored.
    veltra::test::PutStoredValue(bytes, "TrajectoryStatistic", TByteBuilder().Int(ParticleStateCount).Raw(c.first).Bytes());
    std::unique_ptr<TObject> read(ReadObjectFile(WriteFile("counters.dat", bytes), FindResultClass, error));
    EXPECT_EQ(read == nullptr, c.refused) << error;
    if (c.refused) {
      EXPECT_NE(error.find("of \"TrajectoryStatistic\" is out of range (0..3)"), std::string::npos) << error;
    }
  }
}

// The stored total counts the trajectories of the stored lists: one below 0 or above them refuses the
// result, naming the key.
TEST_F(ResultFileTest, AStoredTrajectoryCountBeyondTheStoredTrajectoriesRefusesTheResult) {
  using veltra::test::TByteBuilder;
  auto t = ThreeParticles();
  std::string error;
  ASSERT_TRUE(WriteObjectFile(PathOf("good.dat"), t.get(), error)) << error;
  const veltra::test::TBytes good = ReadFile(PathOf("good.dat"));
  const struct {
    std::int32_t count;
    bool refused;
  } cases[] = {{3, false}, {0, false}, {4, true}, {-1, true}, {std::numeric_limits<std::int32_t>::max(), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    veltra::test::TBytes bytes = good;
    veltra::test::PutStoredValue(bytes, "TrajectoryCount", TByteBuilder().Int(c.count).Bytes());
    // The text of an earlier refusal is cleared so that it cannot satisfy the search for this
    // case's message.
    error.clear();
    std::unique_ptr<TObject> read(ReadObjectFile(WriteFile("count.dat", bytes), FindResultClass, error));
    EXPECT_EQ(read == nullptr, c.refused) << error;
    if (c.refused) {
      EXPECT_NE(error.find("Value " + std::to_string(c.count) + " of \"TrajectoryCount\" is out of range (0..3)."),
                std::string::npos)
          << error;
    } else if (read) {
      // A total below the number of stored trajectories is taken as it stands: 0 is read back as 0
      // although the lists hold three.
      EXPECT_EQ(static_cast<TParticleTrajectories*>(read.get())->TrajectoryCount(), c.count);
    }
  }
}

// The point size typed in the inspector is refused outside its range (a point of no size is none),
// NaN and the infinities included, and the result keeps the size it had; the empty label is the only
// one trajectories take.
TEST(Trajectories, APointSizeOrLabelNothingCanDrawIsRefusedNamingTheResult) {
  auto t = ThreeParticles();
  const double inf = std::numeric_limits<double>::infinity();
  // The last size is the next double above the maximum. Narrowed to float it would round back to
  // the maximum, so it is refused only if the range is checked before the narrowing.
  for (const double size : {std::nan(""), inf, -1.0, 0.0, 1e308, std::nextafter(MaxPointSize, 1e9)}) {
    SCOPED_TRACE(size);
    try {
      SetFloatProp(t.get(), GetPropInfo(t.get(), "PointSize"), size);
      // This records a failure without throwing, so the handler below does not swallow it.
      ADD_FAILURE() << "taken";
    } catch (const std::exception& e) {
      // Searching backwards from position 0 can match only at the very start, which makes this a
      // test for the prefix.
      EXPECT_EQ(std::string(e.what()).rfind("\"PointSize\" of \"G-Trajectories1\" is ", 0), 0u) << e.what();
    }
    EXPECT_EQ(t->PointSize(), DefaultPointSize);
    EXPECT_EQ(t->TrajectoryPlots()[0]->PointSize(), DefaultPointSize);
  }
  SetFloatProp(t.get(), GetPropInfo(t.get(), "PointSize"), 0.5);
  EXPECT_EQ(t->TrajectoryPlots()[0]->PointSize(), 0.5f);
  try {
    SetStrProp(t.get(), GetPropInfo(t.get(), "ResultLabel"), "x");
    ADD_FAILURE() << "taken";
  } catch (const EConvertError& e) {
    EXPECT_EQ(std::string(e.what()), "The result \"G-Trajectories1\" has no component \"x\".");
  }
  EXPECT_NO_THROW(SetStrProp(t.get(), GetPropInfo(t.get(), "ResultLabel"), ""));
}

// A point size or vector scale an older release took as no number, an infinity or too large, opens
// drawn at the default, or at the number the range repairs to, in the result and in each list that
// keeps a copy, named once by the value used; the trajectories all come with it.
TEST_F(ResultFileTest, ADrawingValueAnOlderReleaseTookOpensRepairedWithEveryTrajectory) {
  using veltra::test::TByteBuilder;
  auto t = ThreeParticles();
  // A scale other than the default 1 tells a kept value from a repaired one: the cases that damage
  // only the lists must still find 2 in the result.
  t->SetVectorScaleValue(2);
  std::string error;
  ASSERT_TRUE(WriteObjectFile(PathOf("good.dat"), t.get(), error)) << error;
  const veltra::test::TBytes good = ReadFile(PathOf("good.dat"));
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* key;
    bool listsOnly;  // the copies the lists keep, not the result's own
    veltra::test::TBytes stored;
    // What the result itself must hold after reading, which can differ from the number in the
    // note. In the last case only the list copies are infinite, so the note says 1E+30 while the
    // result keeps its 2.
    double used;
    const char* repair;
  } cases[] = {
      {"PointSize", false, TByteBuilder().Raw(nan).Bytes(), DefaultPointSize,
       "\"PointSize\" of \"G-Trajectories1\": NAN read, 3 used."},
      {"PointSize", false, TByteBuilder().Raw(inf).Bytes(), MaxPointSize,
       "\"PointSize\" of \"G-Trajectories1\": INF read, 100 used."},
      // The range leaves 0 out: minus infinity is drawn at 1, and the one note says so.
      {"PointSize", false, TByteBuilder().Raw(-inf).Bytes(), 1, "\"PointSize\" of \"G-Trajectories1\": -INF read, 1 used."},
      {"PointSize", false, TByteBuilder().Raw(1e31f).Bytes(), MaxPointSize,
       "\"PointSize\" of \"G-Trajectories1\": 1E+31 read, 100 used."},
      {"PointSize", false, TByteBuilder().Raw(0.0f).Bytes(), 1, "\"PointSize\" of \"G-Trajectories1\": 0 read, 1 used."},
      {"VectorScaleValue", false, TByteBuilder().Raw(double(nan)).Bytes(), 1,
       "\"VectorScaleValue\" of \"G-Trajectories1\": NAN read, 1 used."},
      {"VectorScaleValue", false, TByteBuilder().Raw(-double(inf)).Bytes(), 1e-30,
       "\"VectorScaleValue\" of \"G-Trajectories1\": -INF read, 1E-30 used."},
      {"VectorScaleValue", true, TByteBuilder().Raw(double(nan)).Bytes(), 2,
       "\"VectorScaleValue\" of \"G-Trajectories1\": NAN read, 2 used."},
      {"VectorScaleValue", true, TByteBuilder().Raw(double(inf)).Bytes(), 2,
       "\"VectorScaleValue\" of \"G-Trajectories1\": INF read, 1E+30 used."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.repair);
    const veltra::test::TBytes key = veltra::test::StringItem(c.key);
    veltra::test::TBytes bytes = good;
    // The first occurrence of the key belongs to the result and the later ones to its lists, which
    // is how a case can leave the result's own value intact.
    const std::size_t first = veltra::test::FindBytes(bytes, key);
    ASSERT_LT(first, bytes.size());
    // Every occurrence from the starting one on is overwritten. A search that finds nothing gives
    // a position at or past the end, which stops the loop.
    for (std::size_t at = c.listsOnly ? veltra::test::FindBytes(bytes, key, first + 1) : first; at < bytes.size();
         at = veltra::test::FindBytes(bytes, key, at + 1))
      veltra::test::PutStoredValue(bytes, c.key, c.stored, at);
    const std::string path = WriteFile("old.dat", bytes);
    std::vector<std::string> repairs;
    ASSERT_TRUE(ReadUntypedDataFile(
        path, u'A', false,
        [&](TUntypedDataIO& io) {
          TObject* read = nullptr;
          const bool ok = TUntypedDataIO::TryReadObjectByClass(io, FindResultClass, read);
          // Ownership is taken before anything is checked, so the object is freed even when the
          // read reports failure.
          std::unique_ptr<TObject> hold(read);
          // The notes are copied out here because the reader is at hand only inside this callback.
          repairs = io.Repairs();
          auto* r = AsClass<TParticleTrajectories>(read);
          EXPECT_NE(r, nullptr);
          if (r) {
            const bool size = std::string(c.key) == "PointSize";
            // The point size is a float and the scale a double, so the expected number is narrowed
            // for the former before the exact comparison.
            EXPECT_EQ(size ? r->PointSize() : r->VectorScaleValue(), size ? float(c.used) : c.used);
            for (const TTrajectoryPlotList* l : r->TrajectoryPlots())
              if (size)
                EXPECT_EQ(l->PointSize(), float(c.used));
              else
                EXPECT_TRUE(std::isfinite(l->VectorScaleValue())) << l->VectorScaleValue();
            EXPECT_EQ(r->TrajectoryCount(), 3);
          }
          return ok;
        },
        error, true))
        << error;
    // The whole list is compared: the same bad value in the result and in its list must give a
    // single note, not one for each place.
    EXPECT_EQ(repairs, std::vector<std::string>{c.repair});
  }
}

TEST_F(ResultFileTest, ATensorTrajectoryResultCannotBeSavedAndTheOldFileStays) {
  auto model = std::unique_ptr<TResultModel>(static_cast<TResultModel*>(NewModel(TResultModel::StaticClass(), nullptr)));
  std::string error;
  const std::string path = PathOf("r.rmdl");
  TBaseModel* m = model.get();
  // Saving the model while it has no tensor result succeeds and creates the file whose bytes the
  // failed save must leave alone.
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, path, m, error)) << error;
  const auto before = ReadFile(path);

  auto t = std::make_unique<TTrajectories>();
  t->Create("Tensors", nullptr);
  ASSERT_TRUE(t->AddTenzorTrajectories({{{0, 0, 0}}}, {{AxisX}}, {}, {}, {{UnitTenzor}}));
  t->FinishTrajectories();
  // The model takes over the result here, so the test no longer frees it.
  model->AddResult(t.release());
  EXPECT_FALSE(TBaseModel::UnLoadModel(true, false, path, m, error));
  // Adding and finishing tensor trajectories works in memory; it is the save that fails, and its
  // message names the data class that cannot be stored.
  EXPECT_NE(error.find("TTenzorTrajectoryData: LoadByNames"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), before);
}

}  // namespace
}  // namespace veltra::testing
