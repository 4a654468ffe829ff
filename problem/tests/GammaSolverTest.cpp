// The gamma solver: analysis names, the set-up's log lines and the engine calls it makes (through
// a recording table instead of the engine), and the engine callbacks answered from an analytic
// cube whose distances are known in closed form.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Geometry.ParametricSolids.h"
#include "Conversions.h"
#include "Log.h"
#include "LogTestSupport.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Measuring.h"
#include "Physics.Materials.h"
#include "VectorMath.h"
#include "ClassTypes.h"
#include "Viziv.Assembly.h"
#include "Viziv.Engine.h"
#include "Viziv.Solver.h"
#include "Viziv.Surfaces.h"
#include "Boundary.Boundaries.h"
#include "RayTracingTestSupport.h"
#include "GammaTestSupport.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Names and flags

TEST(GammaTypesTest, AnalysisNamesAreExactAndFallBackToTheOnlyAnalysis) {
  struct Case {
    const char* text;
    bool isName;
  } cases[] = {{"Gamma3D", true}, {"Viziv Ray Tracking", true}, {"gamma3d", false}, {"", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsGammaAnalysisName(c.text), c.isName) << c.text;
    EXPECT_EQ(StrToGammaAnalysis(c.text), gaGamma3D) << c.text;
  }
  EXPECT_EQ(GammaAnalysisNames(), TStringArray{"Viziv Ray Tracking"});
  EXPECT_TRUE(GammaAnalysisRealized(gaGamma3D));
}

TEST(GammaTypesTest, RegistrationFillsTheTrajectoryCaptionsAndFindsTheSolver) {
  // The test environment registered the family.
  ASSERT_EQ(ResultTrajectoriesCaptions().size(), 5u);
  EXPECT_NE(ResultTrajectoriesCaptions()[1].find("Detected"), std::string::npos);
  EXPECT_EQ(ClassAssembly().FindClass(TPhysicalSolver::StaticClass(), "TGammaSolver"), TGammaSolver::StaticClass());
  UnregisterGammaSolverClasses();
  EXPECT_TRUE(ResultTrajectoriesCaptions().empty());
  RegisterGammaSolverClasses();
  EXPECT_EQ(ResultTrajectoriesCaptions().size(), 5u);
}

TEST(GammaTypesTest, EngineFlagsBecomeParticleStates) {
  using S = TParticleTrajectoryState;
  struct Case {
    int32_t flags;
    S states;
  } cases[] = {
      {0, S{psNotRun}},
      {1, S{psSimple}},
      {48, S{psDetected, psFailed}},
      {128, S{}},
      {257, S{psSimple}},
      {127, S{psSimple, psInteracted, psPaired, psDead, psDetected, psFailed, psBad}},
      {256, S{psNotRun}},
  };
  for (const auto& c : cases) EXPECT_EQ(EngineFlagsToStates(c.flags).Bits(), c.states.Bits()) << c.flags;
  const TParticleTrajectoryStates nodes = EngineNodeFlagsToStates({1, 10, 0});
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[1].Bits(), (S{psInteracted, psDead}).Bits());
}

TEST(GammaTypesTest, KeepRuleAndComparedStateFollowTheMode) {
  using S = TParticleTrajectoryState;
  struct Case {
    TResultTrajectories mode;
    S states;
    bool kept;
  } cases[] = {
      {rtNoTrajectories, S{psDetected, psFailed}, false},
      {rtDetectedOnly, S{psSimple, psDetected}, true},
      {rtDetectedOnly, S{psSimple, psInteracted}, false},
      {rtInteractedOnly, S{psSimple}, false},
      {rtInteractedOnly, S{psSimple, psDead}, true},
      {rtInteractedOnly, S{psPaired}, true},
      {rtAllTrajectories, S{}, true},
      {rtFailed, S{psBad}, true},
      {rtFailed, S{psDetected}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(TrajectoryWanted(c.mode, c.states), c.kept) << int(c.mode) << " " << c.states.Bits();
  const std::pair<TResultTrajectories, TParticleState> compared[] = {
      {rtNoTrajectories, psNotRun}, {rtDetectedOnly, psDetected}, {rtInteractedOnly, psInteracted},
      {rtAllTrajectories, psSimple}, {rtFailed, psFailed}};
  for (const auto& [mode, state] : compared) EXPECT_EQ(ResultTrajectoriesState(mode), state) << int(mode);
}

TEST(GammaTypesTest, EngineBuffersConvertElementByElement) {
  EXPECT_EQ(LongDataToArray({3, -1, 0}), (TArray{3, -1, 0}));
  const TVectorArray v = DoubleDataToVectors({1, 2}, {3, 4}, {5, 6});
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[1], (TVector{2, 4, 6}));
}

// ---------------------------------------------------------------------------------------------
// Set-up

TEST_F(GammaSetUpTest, PreSolveReportsEveryMissingPieceOfTheFirstFailingCheck) {
  struct Case {
    const char* name;
    std::function<void(GammaSetUpTest&)> build;
    std::vector<std::string> lines;
  } cases[] = {
      {"no solid", [](GammaSetUpTest&) {},
       {"Information : Viziv Solver : presolve...", "Error : No Solid in model"}},
      {"two solids without material",
       [](GammaSetUpTest& t) {
         t.AddCube("A", "Steel");
         t.AddCube("B", "Wood");
       },
       {"Information : Viziv Solver : presolve...", "Error : Material not found : Steel for Solid A",
        "Error : Material not found : Wood for Solid B"}},
      {"solid without element sets",
       [](GammaSetUpTest& t) {
         t.AddMaterial("Lead", 82, 11.35, 0.3958);
         t.surfaces.bare.push_back(t.AddCube("A", "Lead"));
       },
       {"Information : Viziv Solver : presolve...", "Error : No Boundary elements for solid A"}},
      {"volume source and no detector",
       [](GammaSetUpTest& t) {
         t.AddMaterial("Lead", 82, 11.35, 0.3958);
         t.AddSource(t.AddCube("A", "Lead"), "Volume");
       },
       {"Information : Viziv Solver : presolve...", "Error : UNSUPPORTED source type Volume",
        "Error : No DETECTOR found."}},
      {"complete scene", [](GammaSetUpTest& t) { t.MakeScene(); },
       {"Information : Viziv Solver : presolve...", "Information : ... presolve SUCCEEDED"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> entries;  // each case starts with an empty log
    const bool ok = PreSolveFresh(c.build, entries);
    EXPECT_EQ(ok, c.lines.back().find("SUCCEEDED") != std::string::npos);
    EXPECT_EQ(entries, c.lines);
    if (!ok) {
      EXPECT_TRUE(Calls().empty()) << "no session for a failed check";
    }
  }
}

TEST_F(GammaSetUpTest, PreSolveHandsTheEngineOneMaterialPerSolidAndNoBodyForAPointSource) {
  MakeScene();
  ASSERT_TRUE(PreSolve());
  const std::string w = std::to_string(wall->ID()), d = std::to_string(det->ID());
  const std::vector<std::string> expected = {
      "BEGINSESSION",
      "ADDMATERIAL 0 82 11.35 0.3958",
      "ADDMATERIAL 1 1 0 0.5",
      "ADDMATERIAL 2 49.9 3.67 0.427",
      "ADDGEOMETRY " + w + " 0 callbacks",
      "ADDSUBSTANCE " + w + " " + w,
      "ADDGEOMETRY " + d + " 2 callbacks",
      "ADDSOURCE " + std::to_string(source->ID()) + " -1 " + Num(src->Center()[0]) + " " + Num(src->Center()[1]) +
          " " + Num(src->Center()[2]) + " 662000 85 0.5",
      "ADDDETECTOR " + std::to_string(detector->ID()) + " " + d,
      "SETDETECTORRESOLUTION " + std::to_string(detector->ID()) + " " + Num(detector->Energy()) + " " +
          Num(detector->EnergyResulution()),
  };
  EXPECT_EQ(Calls(), expected);
  ASSERT_NE(solver->Data(), nullptr);
  EXPECT_EQ(solver->Data()->Geometries()[1]->GeometryID(), -1);
  EXPECT_EQ(GammaCallbackState().CurrentGammaData, solver->Data());
}

TEST_F(GammaSetUpTest, APointSourceInsideABodyStartsInItAndTheBodyTakesNoSubstance) {
  MakeScene();
  // A shield of side 6 around the source's cube; the source's own solid is never a body.
  TBaseSolid* shield = AddCube("Shield", "Lead");
  surfaces.half["Shield"] = 3;
  ASSERT_TRUE(PreSolve());
  const std::string s = std::to_string(shield->ID()), w = std::to_string(wall->ID());
  const auto Contains = [](const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  };
  const std::string source_call = "ADDSOURCE " + std::to_string(source->ID()) + " " + s + " ";
  EXPECT_TRUE(std::any_of(Calls().begin(), Calls().end(), [&](const std::string& c) { return c.rfind(source_call, 0) == 0; }))
      << "the source starts in the shield";
  EXPECT_TRUE(Contains(Calls(), "ADDGEOMETRY " + s + " 3 callbacks"));
  EXPECT_FALSE(Contains(Calls(), "ADDSUBSTANCE " + s + " " + s)) << "the source stands for the shield's body";
  EXPECT_TRUE(Contains(Calls(), "ADDSUBSTANCE " + w + " " + w));
}

// Every source of the measuring model is a source of the engine, also where several share a solid:
// each with its own ID, line, activity and cone, all from the solid's centre and starting in the
// body around it. The engine chooses among them by activity.
TEST_F(GammaSetUpTest, EverySourceOnASolidReachesTheEngineAsASourceOfItsOwn) {
  MakeScene();
  TBaseSolid* shield = AddCube("Shield", "Lead");
  surfaces.half["Shield"] = 3;
  src->SetSelected(true);
  std::string error;
  ASSERT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "356000", error), 1) << error;
  TSource* second = measuring->Sources().back();
  second->SetActivity(0.25);
  second->SetEnergyOut(50);
  second->SetCollimationAngle2(0.3);
  ASSERT_TRUE(PreSolve());
  std::vector<std::string> sources;
  for (const std::string& call : Calls())
    if (call.rfind("ADDSOURCE", 0) == 0 || call.rfind("SETSOURCEDIRECTION", 0) == 0) sources.push_back(call);
  const std::string at = " " + std::to_string(shield->ID()) + " " + Num(src->Center()[0]) + " " +
                         Num(src->Center()[1]) + " " + Num(src->Center()[2]) + " ";
  EXPECT_EQ(sources, (std::vector<std::string>{
                         "ADDSOURCE " + std::to_string(source->ID()) + at + "662000 85 0.5",
                         "ADDSOURCE " + std::to_string(second->ID()) + at + "356000 50 0.25",
                         "SETSOURCEDIRECTION " + std::to_string(second->ID()) + " 0 0.3",
                     }));
  EXPECT_EQ(solver->Data()->Geometries().size(), 4u) << "still one gamma object per solid";
}

// A point source's own solid is no body of the transport: a material that would attenuate is
// named in a warning, once per solid, with the sources on it.
TEST_F(GammaSetUpTest, ASourceSolidOfAMaterialThatWouldAttenuateIsNamedInAWarning) {
  struct Case {
    const char* name;
    std::function<void(GammaSetUpTest&)> change;
    std::string warning;  // %s: the first source, %t: the second; empty: none
  } cases[] = {
      {"vacuum", [](GammaSetUpTest&) {}, ""},
      {"lead", [](GammaSetUpTest& t) { t.src->SetMaterialName("Lead"); },
       "Warning : Solid Src of point SOURCE %s takes no part in the transport: its material Lead does not "
       "attenuate the photons of the source"},
      {"two sources on sodium iodide",
       [](GammaSetUpTest& t) {
         t.src->SetMaterialName("NaI");
         t.AddSource(t.src, "Point");
       },
       "Warning : Solid Src of point SOURCES %s, %t takes no part in the transport: its material NaI does not "
       "attenuate the photons of the sources"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> entries;
    ASSERT_TRUE(PreSolveChangedScene(c.change, entries)) << ::testing::PrintToString(entries);
    std::string warning = c.warning;
    if (const auto at = warning.find("%s"); at != std::string::npos) warning.replace(at, 2, source->Name());
    if (const auto at = warning.find("%t"); at != std::string::npos)
      warning.replace(at, 2, measuring->Sources().back()->Name());
    std::vector<std::string> expected{"Information : Viziv Solver : presolve..."};
    if (!warning.empty()) expected.push_back(warning);
    expected.push_back("Information : ... presolve SUCCEEDED");
    EXPECT_EQ(entries, expected);
  }
}

// A point source emits from the centroid of its solid's body: for solids of formula faces that is
// not the mean of the face midpoints (a point of a ball's surface, off a cone's axis, on a torus's
// inner equator). A torus's centroid lies in its hole, in no body: the photon starts in none.
TEST_F(GammaSetUpTest, APointSourceEmitsFromTheCentroidOfItsSolid) {
  struct Case {
    const char* what;
    TStringArray names, values;
    TStringVectorArray faces;
    TVector centroid;
  };
  const Case cases[] = {
      {"ball of radius 0.5 about (1, 2, 3)",
       {"r"},
       {"0.5"},
       {{"1+r*sin(Pi*L[1])*cos(2*Pi*L[2])", "2+r*sin(Pi*L[1])*sin(2*Pi*L[2])", "3+r*cos(Pi*L[1])"}},
       {1, 2, 3}},
      {"cone of radius 1 and height 2 on the axis x = 1, y = 2",
       {"R", "H"},
       {"1", "2"},
       {{"1+R*(1-L[1])*cos(2*Pi*L[2])", "2-R*(1-L[1])*sin(2*Pi*L[2])", "H*L[1]"},
        {"1+R*L[1]*cos(2*Pi*L[2])", "2-R*L[1]*sin(2*Pi*L[2])", "0"}},
       {1, 2, 0.5}},
      {"torus of radii 0.6 and 0.2 about the axis x = 1, y = 2 at z = 3",
       {"R", "r"},
       {"0.6", "0.2"},
       {{"1+(R+r*cos(2*Pi*L[2]))*cos(2*Pi*L[1])", "2+(R+r*cos(2*Pi*L[2]))*sin(2*Pi*L[1])", "3+r*sin(2*Pi*L[2])"}},
       {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> log;
    int id = 0;
    ASSERT_TRUE(PreSolveFresh(
        [&](GammaSetUpTest& t) {
          t.AddMaterial("Lead", 82, 11.35, 0.3958);
          t.AddMaterial("NaI", 49.9, 3.67, 0.427);
          std::string error;
          TBaseSolid* s =
              t.geometry->CreateParametricSolid("Src", "Cartesian", "Lead", c.names, c.values, c.faces, error);
          ASSERT_NE(s, nullptr) << error;
          id = t.AddSource(s, "Point")->ID();
          s->SetSelected(false);
          t.AddDetector(t.AddCube("Det", "NaI"));
        },
        log))
        << ::testing::PrintToString(log);
    const std::string prefix = "ADDSOURCE " + std::to_string(id) + " ";
    const auto call = std::find_if(Calls().begin(), Calls().end(),
                                   [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    ASSERT_NE(call, Calls().end());
    std::istringstream in(call->substr(prefix.size()));
    int body = 0;
    TVector at{};
    in >> body >> at[0] >> at[1] >> at[2];
    EXPECT_EQ(body, -1);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(at[k], c.centroid[k], 1e-5) << "coordinate " << k;
  }
}

// A point source emits from the middle of its solid's body, never from a point standing in for it:
// on faces that close around no body it has none. Creating one there is refused, and the set-up
// refuses one whose solid has changed since (or that a file holds), naming the source and the solid.
TEST_F(GammaSetUpTest, APointSourceOnASolidWhoseMiddleCannotBeMeasuredIsRefused) {
  MakeScene();
  const std::string why =
      " cannot be measured (its faces do not close around a body): a point source on it would have no place to emit "
      "from.";
  const TStringVector openFace{"r*L[1]", "L[2]*L[2]", "L[1]*L[2]"};
  auto* open = NewGeomObject<TParametricSolid>(nullptr, TStringArray{"r"}, TStringArray{"2"}, TStringVectorArray{openFace});
  open->SetName("Open");
  open->SetMaterialName("Vacuum");
  geometry->AddObject(open);
  geometry->SelectAllBasicObjects(false);
  open->SetSelected(true);
  std::string error;
  EXPECT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "662000", error), 0);
  EXPECT_EQ(error, "Could not create Source for \"Open\". The middle of the body of solid Open" + why);

  std::string made;
  auto* ball = static_cast<TParametricSolid*>(geometry->CreateParametricSolid(
      "Ball", "Cartesian", "Vacuum", {"r"}, {"0.5"},
      {{"r*sin(Pi*L[1])*cos(2*Pi*L[2])", "r*sin(Pi*L[1])*sin(2*Pi*L[2])", "r*cos(Pi*L[1])"}}, made));
  ASSERT_NE(ball, nullptr) << made;
  geometry->SelectAllBasicObjects(false);
  const TSource* onBall = AddSource(ball, "Point");
  ASSERT_TRUE(PreSolve()) << ::testing::PrintToString(capture.Entries());
  ball->SetCurrentSurfaceFunctions({openFace});
  ASSERT_EQ(ball->LastTransError(), "");
  EXPECT_FALSE(PreSolve());
  const std::vector<std::string> log = capture.Entries();
  EXPECT_EQ(std::count(log.begin(), log.end(),
                       "Error : Source " + onBall->Name() + ": The middle of the body of solid Ball" + why),
            1)
      << ::testing::PrintToString(log);
}

TEST_F(GammaSetUpTest, SourcesTheEngineCannotRunAreRefusedBeforeTheSessionOpens) {
  struct Case {
    const char* name;
    std::function<void(GammaSetUpTest&)> change;
    std::string error;  // empty: accepted
  } cases[] = {
      {"centre inside the detector", [](GammaSetUpTest& t) { t.surfaces.shift.erase("Det"); },
       "Error : Source %s lies inside the DETECTOR solid Det: a photon cannot start in a detector"},
      // A measuring file may hold what the setter refuses.
      {"energy above the tables", [](GammaSetUpTest& t) { StoreEnergy(*t.source, 20e6); },
       "Error : Energy OUT OF RANGE for %s : 20000000 eV (the engine's tables cover 1 eV to 10 MeV)"},
      {"no photon", [](GammaSetUpTest& t) { StoreEnergy(*t.source, 0.5); },
       "Error : Energy OUT OF RANGE for %s : 0.5 eV (the engine's tables cover 1 eV to 10 MeV)"},
      {"a negative energy", [](GammaSetUpTest& t) { StoreEnergy(*t.source, -5); },
       "Error : Energy OUT OF RANGE for %s : -5 eV (the engine's tables cover 1 eV to 10 MeV)"},
      {"the last table entry", [](GammaSetUpTest& t) { t.source->SetEnergy(10e6); }, ""},
      // The engine would fail every photon of a source whose activity or yield is below 0. (A stored
      // NaN or infinity is refused already where the measuring file is read.)
      {"a negative activity", [](GammaSetUpTest& t) { StoreSourceValue(*t.source, "Activity", -0.5); },
       "Error : Activity INVALID for %s : -0.5 (a number of 0 or more is needed)"},
      {"a negative yield", [](GammaSetUpTest& t) { StoreSourceValue(*t.source, "EnergyOut", -2); },
       "Error : Yield INVALID for %s : -2 (a number of 0 or more is needed)"},
      // Activity and yield of 0 are legal values, but the engine draws a source by its activity and
      // emits by its yield: the set-up refuses what would make every history it runs fail.
      {"the only source at an activity of 0", [](GammaSetUpTest& t) { t.source->SetActivity(0); },
       "Error : Activity INVALID for %s : 0 (no source has an Activity above 0: nothing is emitted)"},
      {"a yield of 0", [](GammaSetUpTest& t) { t.source->SetEnergyOut(0); },
       "Error : Yield INVALID for %s : 0 (a source of Activity 0.5 emits nothing at a yield of 0)"},
      {"a source switched off beside another",
       [](GammaSetUpTest& t) {
         t.surfaces.shift["Src2"] = {-3, 0, 0};
         TSource* off = t.AddSource(t.AddCube("Src2", "Vacuum"), "Point");
         off->SetActivity(0);
         off->SetEnergyOut(0);
       },
       ""},
      // An earlier release took a zero direction; only a cone needs one.
      {"a cone about no direction",
       [](GammaSetUpTest& t) {
         t.source->SetCollimationAngle2(0.1);
         StoreSourceDirection(*t.source, {0, 0, 0});
       },
       "Error : Direction INVALID for collimated %s : [0:0:0] (a direction of finite length above 0 is needed)"},
      {"a cone about a direction whose length overflows",
       [](GammaSetUpTest& t) {
         t.source->SetCollimationAngle1(0.2);
         StoreSourceDirection(*t.source, {1e200, 0, 0});
       },
       "Error : Direction INVALID for collimated %s : [1E+200:0:0] (a direction of finite length above 0 is needed)"},
      {"no cone, no direction", [](GammaSetUpTest& t) { StoreSourceDirection(*t.source, {0, 0, 0}); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> entries;
    const bool accepted = PreSolveChangedScene(c.change, entries);
    std::string error = c.error;
    if (const auto at = error.find("%s"); at != std::string::npos) error.replace(at, 2, source->Name());
    EXPECT_EQ(accepted, error.empty());
    if (c.error.empty()) {
      EXPECT_EQ(entries.back(), "Information : ... presolve SUCCEEDED");
    } else {
      EXPECT_EQ(entries, (std::vector<std::string>{"Information : Viziv Solver : presolve...", error}));
      EXPECT_TRUE(Calls().empty()) << "no session for a refused source";
    }
  }
}

// Every crossing of a face moves a photon on by the space step: a step that is no number the
// coordinates resolve, or
// one that is not small against the thinnest body (at most a hundredth of its mean thickness, 2 V / A),
// would make a run that never ends or one that passes the bodies by and succeeds with nothing counted.
// The set-up refuses it before the session opens, naming the step and the thinnest body.
TEST_F(GammaSetUpTest, ASpaceStepNotSmallAgainstTheThinnestBodyIsRefusedNamingBoth) {
  // The foil, 2 x 2 x 0.1: mean thickness 2 * 0.4 / 8.8 = 1 / 11; the cubes' is 2 / 3.
  const TFloat foil = 2 * 0.4 / 8.8;
  const struct {
    TFloat step;
    bool accepted;
  } cases[] = {
      {1e-6, true},
      {foil / 100 * (1 - 1e-9), true},
      {foil / 100 * (1 + 1e-9), false},
      {1e308, false},
      {0, false},
      {-1e-6, false},
      {1e-300, false},
      {std::numeric_limits<TFloat>::quiet_NaN(), false},
      {std::numeric_limits<TFloat>::infinity(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    TearDown();
    SetUp();
    TLogCapture local;
    solver->SetSolutionLog(&local.log);
    MakeScene();
    auto* thin = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"2", "2", "0.1"});
    thin->SetName("Foil");
    thin->SetMaterialName("Lead");
    geometry->AddObject(thin);
    surfaces.shift["Foil"] = {0, -3, 0};
    EXPECT_EQ(solver->PreSolve(geometry, materials, &surfaces, measuring, piaExclusive, c.step), c.accepted);
    const std::vector<std::string> log = local.Entries();
    solver->SetSolutionLog(nullptr);
    if (c.accepted) continue;
    EXPECT_TRUE(Calls().empty()) << "no session for a refused step";
    ASSERT_EQ(log.size(), 2u) << ::testing::PrintToString(log);
    const std::string& error = log[1];
    if (std::isfinite(c.step) && c.step >= 1e-10 && c.step <= 100) {
      const std::string start = "Error : Space Step Distance " + FloatToStr(c.step) +
                                " is not small against the body of solid Foil (mean thickness ";
      EXPECT_EQ(error.substr(0, start.size()), start) << error;
      // The thickness it names is the foil's, computed apart.
      const std::size_t at = start.size();
      EXPECT_NEAR(std::stod(error.substr(at, error.find(')', at) - at)), foil, 1e-9) << error;
    } else {
      EXPECT_EQ(error, "Error : Space Step Distance INVALID : " + FloatToStr(c.step) + " (1E-10..100 is needed)");
    }
  }
}

// What no detector can count is said at set-up, once, and the set-up still succeeds. The detectors'
// spectra hold 100 bins of 10 keV: a deposit of exactly 1 MeV is in the last bin, and the engine
// takes whole electronvolts. A solid that carries a source is the source's body, so a detector
// on it is not in the run.
TEST_F(GammaSetUpTest, SetUpWarnsOnceOfWhatNoDetectorCanCount) {
  struct Case {
    const char* name;
    std::function<void(GammaSetUpTest&)> change;
    std::string warning;  // %s: the source, %d: the detector on the source's solid; empty: none
  } cases[] = {
      {"662 keV", [](GammaSetUpTest&) {}, ""},
      {"1 MeV, the top of the last bin", [](GammaSetUpTest& t) { t.source->SetEnergy(1e6); }, ""},
      {"a fraction of an eV above 1 MeV", [](GammaSetUpTest& t) { t.source->SetEnergy(1000000.75); }, ""},
      {"1 MeV and 1 eV", [](GammaSetUpTest& t) { t.source->SetEnergy(1000001); },
       "Warning : Source %s emits 1000001 eV: photons above 1 MeV are not in the detectors' field spectra"},
      {"the cobalt line of 1.3325 MeV", [](GammaSetUpTest& t) { t.source->SetEnergy(1332500); },
       "Warning : Source %s emits 1332500 eV: photons above 1 MeV are not in the detectors' field spectra"},
      {"a detector on the source's solid", [](GammaSetUpTest& t) { t.AddDetector(t.src); },
       "Warning : DETECTOR %d gets nothing: its solid Src carries SOURCE %s and counts as a source"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> entries;
    EXPECT_TRUE(PreSolveChangedScene(c.change, entries));
    std::string warning = c.warning;
    if (const auto at = warning.find("%d"); at != std::string::npos)
      warning.replace(at, 2, measuring->Detectors().back()->Name());
    if (const auto at = warning.find("%s"); at != std::string::npos) warning.replace(at, 2, source->Name());
    std::vector<std::string> expected{"Information : Viziv Solver : presolve..."};
    if (!warning.empty()) expected.push_back(warning);
    expected.push_back("Information : ... presolve SUCCEEDED");
    EXPECT_EQ(entries, expected);
  }
}

TEST_F(GammaSetUpTest, DirectionAndResolutionAreSentOnlyWhenSet) {
  struct Case {
    TFloat angle1, angle2, energy, resolution;
    bool direction, resolutionCall;
  } cases[] = {
      {0, 0, 0, 0, false, false},
      {0.2, 0, 662000, 7, true, true},
      {0, 0.3, 662000, 0, true, false},
      {0, 0, 662000, 0, false, false},
      {0, 0, 0, 7, false, false},
  };
  MakeScene();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.angle1 << " " << c.angle2 << " " << c.energy << " " << c.resolution);
    source->SetCollimationAngle1(c.angle1);
    source->SetCollimationAngle2(c.angle2);
    detector->SetEnergy(c.energy);
    detector->SetEnergyResulution(c.resolution);
    Calls().clear();
    ASSERT_TRUE(PreSolve());
    int directions = 0, resolutions = 0;
    for (const auto& call : Calls()) {
      directions += call.rfind("SETSOURCEDIRECTION", 0) == 0;
      resolutions += call.rfind("SETDETECTORRESOLUTION", 0) == 0;
    }
    EXPECT_EQ(directions, c.direction ? 1 : 0);
    EXPECT_EQ(resolutions, c.resolutionCall ? 1 : 0);
  }
}

TEST_F(GammaSetUpTest, FreedGammaDataIsNoLongerSearchedByTheCallbacks) {
  MakeScene();
  ASSERT_TRUE(PreSolve());
  const int wallID = wall->ID();
  const TVector c = VectorSum(wall->Center(), surfaces.shift["Wall"]);
  EXPECT_EQ(GammaPointInside(wallID, c[0], c[1], c[2]), 1);
  ASSERT_TRUE(PreSolve());  // the first data is freed, the second is current
  EXPECT_EQ(GammaCallbackState().CurrentGammaData, solver->Data());
  solver.reset();
  EXPECT_EQ(GammaCallbackState().CurrentGammaData, nullptr);
  EXPECT_EQ(GammaPointInside(wallID, c[0], c[1], c[2]), 0);
  EXPECT_EQ(GammaDistance(wallID, -1, c[0], c[1], c[2], 1, 0, 0), -1);
}

// ---------------------------------------------------------------------------------------------
// Callbacks

// One cube of side 2 centred at the origin under GeometryID 7, as the only current gamma data.
class GammaCallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* cube = NewObject<TGammaGeometry>();
    cube->Create(3, 7, "Cube", 8, 24, std::make_unique<TCubeBoundary>(1.0), nullptr);
    data = std::make_unique<TGammaData>();
    data->Create({nullptr}, {cube});
    saved = GammaCallbackState();
    auto& state = GammaCallbackState();
    state = TGammaCallbackState{};
    state.CurrentGammaData = data.get();
  }
  void TearDown() override { GammaCallbackState() = saved; }
  void LogOn() {
    GammaCallbackState().GammaLoggingOn = true;
    GammaCallbackState().GammaLog = &capture.log;
  }
  std::unique_ptr<TGammaData> data;
  TGammaCallbackState saved;
  TLogCapture capture;
};

TEST_F(GammaCallbackTest, DistanceAnswersTheCrossingOnTheEnginesSideOnly) {
  struct Case {
    const char* name;
    int32_t id, side;
    TVector p, d;
    double answer;
    const char* lastLine;  // nullptr: the value line of a hit
  } cases[] = {
      {"enter from outside", 7, 1, {-2, 0, 0}, {1, 0, 0}, 1, nullptr},
      {"leave from inside", 7, -1, {0, 0, 0}, {1, 0, 0}, 1, nullptr},
      {"oblique miss", 7, 1, {-3, 0.5, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}, -1, "Information : DOES NOT CROSS"},
      {"miss", 7, 1, {-2, 3, 0}, {1, 0, 0}, -1, "Information : DOES NOT CROSS"},
      {"outside side from inside", 7, 1, {0.5, 0, 0}, {1, 0, 0}, -1, "Error : DISTANCE ERROR #1"},
      {"unknown body", 8, 1, {-2, 0, 0}, {1, 0, 0}, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TLogCapture fresh;
    auto& state = GammaCallbackState();
    state = TGammaCallbackState{};
    state.CurrentGammaData = data.get();
    state.GammaLoggingOn = true;
    state.GammaLog = &fresh.log;
    const double got = GammaDistance(c.id, c.side, c.p[0], c.p[1], c.p[2], c.d[0], c.d[1], c.d[2]);
    EXPECT_EQ(got, c.answer);
    const auto lines = fresh.Entries();
    if (c.lastLine && !*c.lastLine) {
      EXPECT_TRUE(lines.empty()) << "an unknown body is answered silently";
      continue;
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string("Information : DISTANCE TRIAL (from ") + (c.side > 0 ? "OUTSIDE" : "INSIDE") +
                            ") #1\r Object=Cube Geometry ID=7 Material=\r Point=" + VectorToStr(c.p) +
                            "\r Direction=" + VectorToStr(c.d));
    EXPECT_EQ(lines[1], c.lastLine ? std::string(c.lastLine)
                                   : "Information : DISTANCE #1 VALUE =" + FloatToExpStr(c.answer, true));
  }
}

TEST_F(GammaCallbackTest, DistanceOfAnObliqueRayMatchesTheClosedForm) {
  // From (-3, 0.5, 0) at 45 degrees the ray meets the face x = -1 at y = 2.5: a miss; at 30 degrees
  // below the x axis it enters through x = -1 after 2 / cos(30 deg).
  const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  EXPECT_NEAR(GammaDistance(7, 1, -3, 0.5, 0, c, -s, 0), 2 / c, 1e-12);
  EXPECT_EQ(GammaDistance(7, 1, -3, 0.5, 0, c, s, 0), -1);
}

TEST_F(GammaCallbackTest, PointInsideFollowsTheChosenAlgorithmOnTheSurface) {
  struct Case {
    TPointInsideAlgorithm algorithm;
    TVector p;
    int32_t answer;
  } cases[] = {
      {piaExclusive, {0.5, 0, 0}, 1}, {piaExclusive, {1, 0, 0}, 0},  // exclusive leaves the surface out
      {piaInclusive, {1, 0, 0}, 1},   {piaInclusive, {1.5, 0, 0}, 0},
  };
  for (const auto& c : cases) {
    GammaCallbackState().CurrentPointInside = c.algorithm;
    EXPECT_EQ(GammaPointInside(7, c.p[0], c.p[1], c.p[2]), c.answer) << int(c.algorithm) << " " << c.p[0];
  }
  EXPECT_EQ(GammaPointInside(99, 0, 0, 0), 0);
}

TEST_F(GammaCallbackTest, AnUnknownAlgorithmFailsTheRunAfterTheEngineReturns) {
  GammaCallbackState().CurrentPointInside = TPointInsideAlgorithm(7);  // as a problem file may hold
  EXPECT_EQ(GammaPointInside(7, 0, 0, 0), 0);
  EXPECT_EQ(GammaDistance(7, 1, -2, 0, 0, 1, 0, 0), 1) << "distances do not depend on it";
  try {
    RethrowGammaCallbackError();
    FAIL() << "the kept error was not raised";
  } catch (const EArgumentException& e) {
    EXPECT_STREQ(e.what(), "Unknown Point Inside Algorithm");
  }
  EXPECT_NO_THROW(RethrowGammaCallbackError()) << "raised once";
}

TEST_F(GammaCallbackTest, LoggingNumbersFromOneAndWritesNothingWhenOff) {
  LogOn();
  EXPECT_EQ(GammaPointInside(7, 0, 0, 0), 1);
  EXPECT_EQ(GammaPointInside(7, 5, 0, 0), 0);
  EXPECT_EQ(GammaDistance(7, -1, 0, 0, 0, 0, 1, 0), 1);
  const auto lines = capture.Entries();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Information : POINT TRIAL #1\r Object=Cube Geometry ID=7 Material=\r Point=" +
                          VectorToStr({0, 0, 0}));
  EXPECT_EQ(lines[1], "Information : POINT INSIDE #1 Object=Cube");
  EXPECT_EQ(lines[2].substr(0, lines[2].find('\r')), "Information : POINT TRIAL #2");
  EXPECT_EQ(lines[3].substr(0, lines[3].find('\r')), "Information : DISTANCE TRIAL (from INSIDE) #1");
  EXPECT_EQ(lines[4].rfind("Information : DISTANCE #1 VALUE =", 0), 0u);
  const auto& s = GammaCallbackState();
  EXPECT_EQ(s.PointTrials, 2);
  EXPECT_EQ(s.PointInsides, 1);
  EXPECT_EQ(s.DistanceTrials, 1);
  EXPECT_EQ(s.DistanceHits, 1);

  GammaCallbackState().GammaLoggingOn = false;
  GammaCallbackState().GammaLog = nullptr;
  GammaPointInside(7, 0, 0, 0);
  GammaDistance(7, 1, 0.5, 0, 0, 1, 0, 0);
  EXPECT_EQ(capture.Entries().size(), 5u);
  EXPECT_EQ(s.PointTrials, 2) << "counters keep the logged solve's values";
  EXPECT_EQ(s.DistanceErrors, 0);
}

TEST(GammaMeshedCubeTest, CallbacksAnswerFromTheRayTracedMesh) {
  TSetsHolder holder;  // outlives the boundary that refers to its sets
  holder.Add(QuadCube(true), smuQuad);
  auto* cube = NewObject<TGammaGeometry>();
  cube->Create(3, 7, "Cube", 8, 24,
               std::make_unique<TRayTracingGammaBoundary>(NewBoundary<TRayTracingBoundary>(holder.Sets)), nullptr);
  TGammaData data;
  data.Create({nullptr}, {cube});
  const TGammaCallbackState saved = GammaCallbackState();
  GammaCallbackState() = TGammaCallbackState{};
  GammaCallbackState().CurrentGammaData = &data;

  const double c30 = std::cos(std::numbers::pi / 6), s30 = std::sin(std::numbers::pi / 6);
  struct Case {
    int32_t side;
    TVector p, d;
    double answer;
  } cases[] = {
      {1, {-2, 0, 0}, {1, 0, 0}, 1},           {-1, {0, 0, 0}, {1, 0, 0}, 1},
      {1, {-2, 3, 0}, {1, 0, 0}, -1},          {1, {0.5, 0, 0}, {1, 0, 0}, -1},
      {1, {-3, 0.5, 0}, {c30, -s30, 0}, 2 / c30},  // enters through x = -1 (closed form)
  };
  for (const auto& c : cases)
    EXPECT_NEAR(GammaDistance(7, c.side, c.p[0], c.p[1], c.p[2], c.d[0], c.d[1], c.d[2]), c.answer, 1e-12)
        << c.side << " " << c.p[0] << " " << c.p[1];
  for (TPointInsideAlgorithm a : {piaExclusive, piaInclusive}) {
    GammaCallbackState().CurrentPointInside = a;
    EXPECT_EQ(GammaPointInside(7, 0.5, 0.25, -0.5), 1) << int(a);
    EXPECT_EQ(GammaPointInside(7, 1.5, 0, 0), 0) << int(a);
  }
  GammaCallbackState() = saved;
}

// ---------------------------------------------------------------------------------------------
// Rotation

TEST(GammaRotateTest, TurnsByThetaFromTheAxisAndPhiAboutIt) {
  const TVector axes[] = {{0, 0, 1}, {1, 0, 0}, {0.6, 0, 0.8}, {-0.48, 0.6, 0.64}};
  for (const TVector& d : axes) {
    SCOPED_TRACE(::testing::Message() << d[0] << " " << d[1] << " " << d[2]);
    TVector w;
    GammaRotate(0, 1.3, d[0], d[1], d[2], &w[0], &w[1], &w[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], d[k], 1e-15);
    const TVector p = PerpendicularVector(d, true);
    GammaRotate(std::numbers::pi / 2, 0, d[0], d[1], d[2], &w[0], &w[1], &w[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], p[k], 1e-15);
    // Any theta, phi: a unit vector at angle theta from d.
    GammaRotate(0.7, 2.1, d[0], d[1], d[2], &w[0], &w[1], &w[2]);
    EXPECT_NEAR(w[0] * w[0] + w[1] * w[1] + w[2] * w[2], 1, 1e-14);
    EXPECT_NEAR(w[0] * d[0] + w[1] * d[1] + w[2] * d[2], std::cos(0.7), 1e-14);
  }
  // About z a quarter turn takes p = (px, py, 0) to (-py, px, 0).
  const TVector p = PerpendicularVector({0, 0, 1}, true);
  TVector w;
  GammaRotate(std::numbers::pi / 2, std::numbers::pi / 2, 0, 0, 1, &w[0], &w[1], &w[2]);
  EXPECT_NEAR(w[0], -p[1], 1e-15);
  EXPECT_NEAR(w[1], p[0], 1e-15);
  EXPECT_NEAR(w[2], 0, 1e-15);
}

}  // namespace
}  // namespace veltra::testing
