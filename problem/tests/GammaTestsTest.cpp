// The built-in gamma tests: their registration, the guard that stops a transport run whose scene
// does not have the surfaces the meshing steps address by position, and headless runs of the tests.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>
#include <algorithm>
#include <fstream>
#include <tuple>
#include <utility>

#include "BVP.Manager.h"
#include "BVP.Problem.h"
#include "Conversions.h"
#include "GammaProblemTestSupport.h"
#include "Geometry.Points.h"
#include "Log.h"
#include "Measuring.Sources.h"
#include "Models.Boundary.h"
#include "ProblemCommandTestSupport.h"
#include "Projects.Manager.h"
#include "Results.Trajectories.h"
#include "Viziv.Engine.h"
#include "Viziv.Manager.h"
#include "Viziv.Problem.h"
#include "Viziv.Test.h"
#include "UntypedTestSupport.h"

namespace veltra::testing {
namespace {

TEST(GammaTestRegistration, TheManagerListsTheSeventeenTestsInOrder) {
  ASSERT_EQ(GammaTestManager(), nullptr);
  RegisterGammaTests();
  ASSERT_NE(GammaTestManager(), nullptr);
  EXPECT_EQ(GammaTestManager()->Name(), "Gammma tests");
  std::vector<std::string> names;
  for (TTest* t : GammaTestManager()->Tests()) {
    names.push_back(t->Name());
    EXPECT_TRUE(t->Is<TFunctionTest>());
  }
  const std::vector<std::string> expected = {
      "Ray Tracing Test (simple quad)",
      "Ray Tracing Test (simple triangle)",
      "Ray Tracing Test (Cylinder, quad)",
      "Ray Tracing Test (Sphere, mixed)",
      "Point Inside Test",
      "Point Inside Test (precise algorithm)",
      "Point Inside Contigous Solids Test",
      "Point Inside Test Contigous Solids (precise algorithm)",
      "Ray Tracing Speed Test",
      "Ray Tracing Test",
      "Point Source Test",
      "Point Source Test (Hollow Substance)",
      "Source-Plate-Detector Test",
      "Source-Plate-Detector Test (Hollow Substance)",
      "Directioned Source-Plate-Detector Test (Hollow Substance)",
      "Open Source-Plate-Detector Test",
      "Directioned Source Ideal Test",
  };
  EXPECT_EQ(names, expected);
  // Registering again makes no second manager and no duplicate tests.
  RegisterGammaTests();
  EXPECT_EQ(GammaTestManager()->TestNumber(), 17);
  UnregisterGammaTests();
  EXPECT_EQ(GammaTestManager(), nullptr);
}

struct TSceneCase {
  const char* name;
  bool plate;
  TTestSubstance substance;
  std::vector<const char*> solids;  // "C" a hollow cylinder, "c" a full one, "B" a box
  bool expected;
  int sets;  // surface boundary sets afterwards
};

class CylinderSceneGuard : public ProblemCommandTest, public ::testing::WithParamInterface<TSceneCase> {};

TEST_P(CylinderSceneGuard, MeshesOnlyTheExpectedSurfaces) {
  const TSceneCase& c = GetParam();
  auto* p = new TGammaProblem;
  p->Create("Scene", dir.string());
  p->SetInformationLog(&log);
  ASSERT_TRUE(p->LoadGeometryModel());
  AddIsotropicMaterial(*p, "Al");
  int i = 0;
  for (const char* kind : c.solids) {
    const std::string name = "S" + std::to_string(i++);
    if (std::string(kind) == "B")
      ASSERT_TRUE(p->CreateCustomParametricSolid(name, "TParametricParallelepiped", "Al", {"1", "1", "1"}));
    else
      ASSERT_TRUE(p->CreateCustomParametricSolid(name, "TParametricCylinder", "Al",
                                                 {std::string(kind) == "C" ? "5" : "0", "10", "20"}));
  }
  EXPECT_EQ(MeshCylinderScene(*p, c.plate, c.substance), c.expected);
  EXPECT_EQ(p->GetBoundaryBasicNumber(bbSurfaceBoundary), c.sets);
  if (c.expected && c.substance != TTestSubstance::tsNone) {
    // The substance is drawn see-through: its sets, and only those, get the small alpha.
    TBoundaryArray sets;
    TVisualizeProcedure visualize;
    p->GetBoundaryObjects(bbSurfaceBoundary, sets, visualize);
    const std::size_t firstSubstanceSet = c.plate ? 36 : 24;
    for (std::size_t k = 0; k < sets.size(); ++k)
      EXPECT_FLOAT_EQ(float(sets[k]->Alpha()), k < firstSubstanceSet ? 1.0f : 0.2f) << k;
  }
  Free(p);
}

TEST_F(ProblemCommandTest, OpenAndDirectionedScenesRefuseAnyOtherSurfaceCount) {
  auto* p = new TGammaProblem;
  p->Create("Scene", dir.string());
  p->SetInformationLog(&log);
  ASSERT_TRUE(p->LoadGeometryModel());
  AddIsotropicMaterial(*p, "Al");
  // Two cylinders: 32 surfaces where both scenes have 38.
  for (const char* name : {"A", "B"})
    ASSERT_TRUE(p->CreateCustomParametricSolid(name, "TParametricCylinder", "Al", {"0", "1", "1"}));
  EXPECT_FALSE(MeshOpenScene(*p));
  EXPECT_FALSE(MeshDirectionedIdealScene(*p));
  EXPECT_EQ(p->GetBoundaryBasicNumber(bbSurfaceBoundary), 0);
  Free(p);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, CylinderSceneGuard,
    ::testing::Values(
        TSceneCase{"PointSourceNoSubstance", false, TTestSubstance::tsNone, {"c", "c"}, true, 24},
        TSceneCase{"PointSourceHollow", false, TTestSubstance::tsHollow, {"c", "c", "C"}, true, 40},
        TSceneCase{"PlateSolidSubstance", true, TTestSubstance::tsSolid, {"c", "c", "c", "c"}, true, 48},
        // A box among the cylinders: 16 + 6 surfaces where 32 are addressed.
        TSceneCase{"BoxInPlaceOfACylinder", false, TTestSubstance::tsNone, {"c", "B"}, false, 0},
        TSceneCase{"MissingSubstance", true, TTestSubstance::tsHollow, {"c", "c", "c"}, false, 0}),
    [](const ::testing::TestParamInfo<TSceneCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltra::testing

// --- the tests run headless through the program's one problem manager ------------------------

namespace veltra::testing {
namespace {

// The tests make their problems in the "Problems" folder of a program folder of the test's own.
class BuiltInGammaTest : public TGammaFolderTest {
 protected:
  void SetUp() override {
    TGammaFolderTest::SetUp();
    oldExeDirectory = ApplicationManager().ExeDirectory();
    ApplicationManager().SetExeDirectory(dir.string());
    ownManager = GammaProblemManager() == nullptr;
    InitializeGammaProblemManager();
    Capture(*ProblemManager()->InformationLog());
    RegisterGammaTests();
  }
  void TearDown() override {
    UnregisterGammaTests();
    ProblemManager()->DestroyProblem();
    ProblemManager()->InformationLog()->SetWriteIntoFile(false);
    if (ownManager) FinalizeGammaProblemManager();
    ApplicationManager().SetExeDirectory(oldExeDirectory);
    TGammaFolderTest::TearDown();
  }

  // Test number n as the manager lists it (from 1).
  bool Run(int n) { return GammaTestManager()->Tests().at(std::size_t(n - 1))->Execute(); }
  TBoundaryProblem* Problem() const { return dynamic_cast<TBoundaryProblem*>(ProblemManager()->Problem()); }
  TGeomObject* Find(const std::string& name) const {
    TGeomObjectArray all;
    TVisualizeProcedure visualize;
    Problem()->GetGeometryObjects(TGeomBasic::gbBase, all, visualize);
    for (TGeomObject* o : all)
      if (o->Name() == name) return o;
    return nullptr;
  }
  std::vector<std::string> EntriesStartingWith(const std::string& head) const {
    std::vector<std::string> found;
    for (const std::string& e : Entries())
      if (e.rfind(head, 0) == 0) found.push_back(e);
    return found;
  }

  std::string oldExeDirectory;
  bool ownManager = false;
};

struct TExpectedCrossing {
  int ray;
  TVector at;
  bool entering;  // blue; leaving is red
};

// The box [0.5, 0.7] x [0, 1] x [0, 1] of the first two tests, crossed by the rays of their table;
// the first crossing of each ray worked out by hand from the slabs of the box.
const TExpectedCrossing BoxCrossings[] = {
    {0, {0.5, 0.5, 0.5}, true},     // from the origin along (1,1,1), in through x = 0.5
    {1, {0.7, 0.39, 0.65}, true},   // from (2,0,0) along (-1,0.3,0.5), in through x = 0.7
    {2, {0.5, 0.6, 0.45}, false},   // from inside along (-2,2,-1), out through x = 0.5
    {3, {0.66, 0.77, 1.0}, false},  // from inside along (2,-1,10), out through z = 1
};

TEST_F(BuiltInGammaTest, BoxRayTestsDrawTheRaysAndColourTheirCrossingsBySide) {
  for (int test : {1, 2}) {
    SCOPED_TRACE(test);
    ASSERT_TRUE(Run(test));
    ASSERT_NE(Problem(), nullptr);
    EXPECT_EQ(Problem()->Name(), "RayTracing");
    EXPECT_EQ(Problem()->WorkingDirectory(), (dir / "Problems").string());
    EXPECT_NE(Find("SOLID0"), nullptr);
    for (int i = 0; i < 5; ++i)
      for (const char* kind : {"Origin", "End", "Ray"}) EXPECT_NE(Find(kind + std::to_string(i)), nullptr) << kind << i;
    EXPECT_FALSE(static_cast<TGeomObject*>(Find("End0"))->Pointed());
    for (const TExpectedCrossing& c : BoxCrossings) {
      auto* point = dynamic_cast<TBasePoint*>(Find("Intersection_" + std::to_string(c.ray) + "_0"));
      ASSERT_NE(point, nullptr) << c.ray;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(point->GlobalPosition()[std::size_t(k)], c.at[std::size_t(k)], 1e-12);
      const TRGB expected = c.entering ? TRGB{0, 0, 1} : TRGB{1, 0, 0};
      EXPECT_EQ(point->StoredPColor(), expected) << c.ray;
    }
    // Only the box is there to be crossed.
    EXPECT_EQ(Find("Intersection_0_1"), nullptr);
  }
}

TEST_F(BuiltInGammaTest, CurvedRayTestsBuildAndMeshTheirSectors) {
  // The spherical sector's cone at the polar angle 0 is a line: it has no area and so no elements.
  for (auto [test, meshed] : {std::pair{3, 6}, std::pair{4, 5}}) {
    SCOPED_TRACE(test);
    ASSERT_TRUE(Run(test));
    ASSERT_NE(Find("SOLID0"), nullptr);
    EXPECT_EQ(Problem()->GetBoundaryBasicNumber(bbSurfaceBoundary), meshed);
    for (int i = 0; i < 5; ++i) EXPECT_NE(Find("Ray" + std::to_string(i)), nullptr) << i;
  }
}

TEST_F(BuiltInGammaTest, CylinderRayTestMeetsTheSectorWhereItWasPlaced) {
  ASSERT_TRUE(Run(3));
  // The sector lies about the axis x = y = 1, radii 0.2 to 0.5, angles pi to 3 pi / 2, z 0 to 1.
  // The diagonal ray from the origin reaches the outer radius at x = y = z = 1 - 0.5 / sqrt(2),
  // entering; the mesh's chords lie a little inside the circle.
  auto* point = dynamic_cast<TBasePoint*>(Find("Intersection_0_0"));
  ASSERT_NE(point, nullptr);
  const TFloat s = 1 - 0.5 / std::sqrt(2.0);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(point->GlobalPosition()[std::size_t(k)], s, 1e-2);
  EXPECT_EQ(point->StoredPColor(), (TRGB{0, 0, 1}));
}

struct TExpectedPoint {
  int index;
  TVector point;
  int inside;  // the number of bodies that hold it
};

TEST_F(BuiltInGammaTest, PointTestLogsOneLineWithItsOwnCoordinatesPerPoint) {
  ASSERT_TRUE(Run(5));
  const std::vector<std::string> lines = EntriesStartingWith("Information : POINT ");
  ASSERT_EQ(lines.size(), 20u);
  // Points well inside or off the box [-0.1, 0.1] x [-0.1, 0.2] x [-0.2, 0.3], some 1e-11 from a face.
  const TExpectedPoint points[] = {
      {0, {-0.05, -0.05, -0.1}, 1},          {1, {-0.3, -0.3, 0.1}, 0},
      {3, {0.03, 0.03, -0.19999999999}, 1},  {4, {0.07, 0.07, -0.20000000001}, 0},
      {6, {0.03, 0.03, 0.29999999999}, 1},   {7, {0.07, 0.07, 0.30000000001}, 0},
      {9, {0.03, 0.19999999999, 0.08}, 1},   {10, {0.07, 0.20000000001, 0.12}, 0},
  };
  for (const TExpectedPoint& p : points) {
    const std::string head = "Information : POINT " + VectorToStr(p.point);
    const std::string& line = lines[std::size_t(p.index)];
    EXPECT_EQ(line, head + (p.inside ? " is INSIDE " + std::to_string(p.inside) + " OBJECT(s)."
                                     : " is OUTSIDE of ANY OBJECT."));
    const std::string marker =
        p.inside ? "INSIDE_" + std::to_string(p.index) + "_0" : "OUTSIDE_" + std::to_string(p.index);
    EXPECT_NE(Find(marker), nullptr) << marker;
  }
  for (const std::string& line : lines)
    EXPECT_TRUE(line.ends_with(" OBJECT(s).") || line.ends_with(" is OUTSIDE of ANY OBJECT.")) << line;
}

TEST_F(BuiltInGammaTest, ContiguousPointTestCountsEachBoxOnItsOwnSideOfTheSharedFace) {
  ASSERT_TRUE(Run(7));
  const std::vector<std::string> lines = EntriesStartingWith("Information : POINT ");
  ASSERT_EQ(lines.size(), 5u);
  // Box 0 is [0, 0.4] x [0, 0.2] x [0, 0.3], box 1 the same section from z = 0.3 to 0.5.
  const TExpectedPoint points[] = {{0, {0.2, 0.1, 0.1}, 1},
                                   {1, {0.2, 0.1, 0.4}, 1},
                                   {3, {0.05, 0.05, 0.29999999999}, 1},
                                   {4, {0.15, 0.15, 0.30000000001}, 1}};
  for (const TExpectedPoint& p : points)
    EXPECT_EQ(lines[std::size_t(p.index)], "Information : POINT " + VectorToStr(p.point) + " is INSIDE 1 OBJECT(s).");
  EXPECT_NE(Find("INSIDE_0_0"), nullptr);
  EXPECT_NE(Find("INSIDE_1_1"), nullptr);
  EXPECT_NE(Find("INSIDE_3_0"), nullptr);
  EXPECT_NE(Find("INSIDE_4_1"), nullptr);
}

TEST_F(BuiltInGammaTest, RandomRayTestsNeedAProblemWithBoundaries) {
  // No problem: False, and not a line written.
  EXPECT_FALSE(Run(9));
  EXPECT_FALSE(Run(10));
  EXPECT_TRUE(Entries().empty());

  ASSERT_TRUE(Run(1));
  ASSERT_TRUE(Run(9));
  const std::vector<std::string> speed = EntriesStartingWith("Information : RAY TRACING Speed Test:");
  ASSERT_EQ(speed.size(), 1u);
  EXPECT_TRUE(speed[0].starts_with("Information : RAY TRACING Speed Test:\rTotal trace count: 100000\rTime (sec): "))
      << speed[0];
  EXPECT_NE(speed[0].find("\rIntersection count = "), std::string::npos);
  EXPECT_EQ(EntriesStartingWith("Information : RAY TRACING Speed Test begin: trace count = 100000").size(), 1u);

  ASSERT_TRUE(Run(10));
  const std::vector<std::string> random = EntriesStartingWith("Information : RAY TRACING Test:");
  ASSERT_EQ(random.size(), 1u);
  EXPECT_TRUE(random[0].starts_with("Information : RAY TRACING Test:\rRay count: 20\rIntersection count = "));
  // Every ray starts inside the box around the boundaries, so it leaves through the box once.
  for (int i = 0; i < 20; ++i) EXPECT_NE(Find("Intersection_" + std::to_string(i) + "_0"), nullptr) << i;
}

TEST_F(BuiltInGammaTest, SourcePlateDetectorRunSolvesAndKeepsTrajectories) {
  const bool ok = Run(13);
  std::string log;
  for (const std::string& e : Entries()) log += e + "\n";
  ASSERT_TRUE(ok) << log;
  auto* p = dynamic_cast<TGammaProblem*>(ProblemManager()->Problem());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Name(), "SourcePlateDetectorTest");
  EXPECT_FALSE(p->Randomizing());
  EXPECT_EQ(p->TotalGammaCount(), 1000);
  EXPECT_EQ(p->StepGammaCount(), 100);
  EXPECT_EQ(p->SourceCount(), 1);
  EXPECT_EQ(p->DetectorCount(), 1);
  TResultInfoArray info;
  EXPECT_GT(p->GetResultsInfo(info), 0);
  EXPECT_EQ(EntriesStartingWith("Information : Problem \"SourcePlateDetectorTest\" : ...SOLUTION SUCCEEDED.").size(),
            1u);
  // The problem's own choice of kept trajectories, drawn as coloured tracks.
  EXPECT_EQ(p->ResultTrajectories(), rtDetectedOnly);
  TResultArray results;
  ASSERT_GT(p->GetResults(results), 0);
  auto* trajectories = dynamic_cast<TTrajectories*>(results[0]);
  ASSERT_NE(trajectories, nullptr);
  EXPECT_EQ(trajectories->PlotStyle(), tpsColorTrack);
}

// A material model file as an older release wrote it: liquids of name, density, Z and Z/A.
std::string WriteOlderMaterialFile(const std::string& path,
                                   const std::vector<std::tuple<std::string, double, double, double>>& materials) {
  veltra::test::TByteBuilder b;
  b.Header().Str("Model").Str("TMaterialModel").Str("Name").Str("Materials").Str("Description").Str("");
  b.Str("Objects").Ascii("_D_DYNARRAYBEGI_").Ascii("_D_INT__").Int(std::int32_t(materials.size()));
  for (const auto& [name, rho, z, za] : materials) {
    b.Str("TIdealLiquid").Str("Name").Str(name);
    for (const auto& [key, value] : {std::pair{"ZEffective", z}, {"EEffective", za}, {"Rho", rho}})
      b.Str(key).Ascii("_D_FLOA_").Raw(value);
    b.Str("_ENDOFD_");
  }
  b.Ascii("_D_DYNARRAYEND__").Str("_ENDOFD_").End();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.Bytes().data()),
                                              std::streamsize(b.Bytes().size()));
  return path;
}

// A plate of a material the transport engine does not take (an older release let its Z and Z/A be
// set to anything) is refused at set-up naming the solid and the material; before, the solve
// "succeeded" with the plate traced as empty space.
TEST_F(BuiltInGammaTest, APlateOfAMaterialTheEngineDoesNotTakeIsRefusedAtSetUpNamingSolidAndMaterial) {
  ASSERT_TRUE(Run(13));
  auto* p = dynamic_cast<TGammaProblem*>(ProblemManager()->Problem());
  ASSERT_NE(p, nullptr);
  p->SetTotalGammaCount(100);
  p->SetStepGammaCount(100);
  const struct {
    double z, za;
    const char* refusal;  // nullptr: solved
  } cases[] = {
      {13, 0.495, nullptr},
      {151, 0.495, "\"EffectiveAtomicNumber\" of \"Al\" is out of range (above 0, at most 150)."},
      {200, 0.495, "\"EffectiveAtomicNumber\" of \"Al\" is out of range (above 0, at most 150)."},
      {0, 0.495, "\"EffectiveAtomicNumber\" of \"Al\" is out of range (above 0, at most 150)."},
      {13, 0, "\"EffectiveElectronDensity\" of \"Al\" is out of range (above 0, at most 1)."},
      {13, 1.5, "\"EffectiveElectronDensity\" of \"Al\" is out of range (above 0, at most 1)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("Z " + std::to_string(c.z) + ", Z/A " + std::to_string(c.za));
    const std::string file = WriteOlderMaterialFile(
        (dir / "older.mmdl").string(),
        {{"Al", 2.7, c.z, c.za}, {"CAESIUM", 1.87, 55, 0.5}, {"NaI", 3.665, 49.9, 0.447}, {"AIR", 0.00115, 7.64, 0.45}});
    ASSERT_TRUE(p->LoadMaterialModelFrom(file));
    ASSERT_EQ(p->GetMaterials()[0]->Z(), c.z) << "kept as the file holds it";
    const std::size_t before = Entries().size();
    const bool solved = p->Solve();
    std::vector<std::string> errors;
    const std::vector<std::string> entries = Entries();
    for (std::size_t i = before; i < entries.size(); ++i)
      if (entries[i].rfind("Error : ", 0) == 0) errors.push_back(entries[i]);
    EXPECT_EQ(solved, c.refusal == nullptr);
    if (!c.refusal) continue;
    const std::string line =
        "Error : Material Al for Solid PLATE0 is not one the transport engine takes: " + std::string(c.refusal);
    EXPECT_NE(std::find(errors.begin(), errors.end(), line), errors.end()) << ::testing::PrintToString(errors);
  }
}

// The engine's session as it is, but runs that finish at once with empty histories: what the
// directioned run does around its 100000 histories is seen without waiting for them.
TPhotrakCalls InstantRuns() {
  TPhotrakCalls t;
  t.INITGAMMARUN = [](int32_t) {};
  t.RUNGAMMA = [](int32_t n) { return n; };
  t.GETTRAJECTORYSTATE = [](int32_t j, int32_t* nodes, int32_t* flags) {
    *nodes = 0;
    *flags = 1;
    return j;
  };
  t.GETTRAJECTORY = [](int32_t, int32_t*, double*, double*, double*, double*, double*, double*, int32_t*) {};
  t.FREEGAMMARUN = [] {};
  return t;
}

TEST_F(BuiltInGammaTest, DirectionedIdealRunKeepsAllTrajectoriesAndColoursTheirNodes) {
  TScopedPhotrakCalls instant(InstantRuns());
  ASSERT_TRUE(Run(17));
  auto* p = dynamic_cast<TGammaProblem*>(ProblemManager()->Problem());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Name(), "DirectionedSourceTest");
  EXPECT_EQ(p->TotalGammaCount(), 100000);
  EXPECT_EQ(p->StepGammaCount(), 10000);
  EXPECT_EQ(p->ResultTrajectories(), rtAllTrajectories);
  // The source takes the angles and the direction it was given, which it keeps at unit length.
  TObjectives sources;
  TVisualizeProcedure visualize;
  ASSERT_EQ(p->GetSources(sources, visualize), 1);
  auto* source = dynamic_cast<TSource*>(sources[0]);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->Name(), "Source0");
  EXPECT_DOUBLE_EQ(source->CollimationAngle1(), 0.1);
  EXPECT_DOUBLE_EQ(source->CollimationAngle2(), 0.2);
  const TFloat length = std::hypot(0.61237, 0.5, 0.61237);
  const TVector direction{0.61237 / length, 0.5 / length, 0.61237 / length};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(source->Direction()[std::size_t(k)], direction[std::size_t(k)], 1e-12);
  TResultArray results;
  ASSERT_GT(p->GetResults(results), 0);
  auto* trajectories = dynamic_cast<TTrajectories*>(results[0]);
  ASSERT_NE(trajectories, nullptr);
  EXPECT_EQ(trajectories->PlotStyle(), tpsColorNodes);
}

}  // namespace
}  // namespace veltra::testing
