// Where a scene may lie for the transport engine. A photon outside every body looks only so far
// along its way for the next body: a pencil beam at a sodium iodide box is counted alike wherever
// the box stands within that reach, and a scene whose bodies and sources lie farther apart is
// refused, naming them and the distance, instead of solving to nothing. Far from the origin the
// space step must be one the coordinates resolve.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "Conversions.h"
#include "CoordinateSystems.h"
#include "EngineAttenuationTestSupport.h"
#include "GammaSceneTestSupport.h"
#include "Geometry.ParametricSolids.h"
#include "Measuring.Sources.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Results.Trajectories.h"
#include "VectorMath.h"
#include "Viziv.Problem.h"

namespace veltra::testing {
namespace {

class SceneReach : public TGammaSceneTest {
 protected:
  // A 662 keV pencil beam along +z from a unit cube centred at source, the cube of a thin gas so
  // that the way between lies in no body; a NaI box 4 x 4 x 2 whose near face lies at boxFace on
  // the beam; further NaI boxes at the corners given.
  // A body more of the scene: a block or a ball (of radii R1 to R2 about its place), turned.
  struct TMoreBody {
    std::string name, material;
    bool ball = false;
    TStringArray values;
    TVector at{0, 0, 0}, angles{0, 0, 0};
  };
  void MakeBeam(const TVector& source, const TVector& boxFace, const std::vector<TVector>& others = {},
                const std::vector<TMoreBody>& more = {}) {
    AddMaterial("Gas", 7, 1e-20, 0.5);
    AddMaterial("NaI", 49.9, 3.67, 0.427);
    AddMaterial("Air", 7.3, 1.205e-3, 0.499);
    AddMaterial("Fe", 26, 7.874, 0.4656);
    ASSERT_TRUE(problem->LoadGeometryModel());
    TBaseSolid* emitter = AddSolid<TParametricParallelepiped, TCartesianSystem>(
        "Emitter", "Gas", {source[0] - 0.5, source[1] - 0.5, source[2] - 0.5}, {"1", "1", "1"});
    std::vector<TBaseSolid*> solids{emitter};
    solids.push_back(AddSolid<TParametricParallelepiped, TCartesianSystem>(
        "Crystal", "NaI", {boxFace[0] - 2, boxFace[1] - 2, boxFace[2]}, {"4", "4", "2"}));
    for (std::size_t i = 0; i < others.size(); ++i)
      solids.push_back(AddSolid<TParametricParallelepiped, TCartesianSystem>("Other" + std::to_string(i + 1), "NaI",
                                                                             others[i], {"1", "1", "1"}));
    for (const TMoreBody& b : more)
      solids.push_back(b.ball ? AddPlaced<TNativeSphericalSector, TSphericalSystem>(b)
                              : AddPlaced<TParametricParallelepiped, TCartesianSystem>(b));
    ASSERT_TRUE(problem->LoadBoundaryModel());
    for (TBaseSolid* s : solids) s->SetSelected(true);
    const char* elements = more.empty() ? "100" : "600";
    ASSERT_TRUE(problem->CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", elements));
    ASSERT_TRUE(problem->LoadMeasuringModel());
    emitter->SetSelected(true);
    ASSERT_TRUE(problem->CreateSources("Point", "662000"));
    solids[1]->SetSelected(true);
    ASSERT_TRUE(problem->CreateDetectors());
    TSource* beam = problem->MeasuringModel()->Sources()[0];
    beam->SetDirection({0, 0, 1});
    beam->SetCollimationAngle1(0);
    beam->SetCollimationAngle2(1e-9);
    problem->SetUpdateBoundary(false);
    problem->SetTotalGammaCount(Histories);
    problem->SetStepGammaCount(Histories);
    problem->SetRandomizing(false);
  }
  template <class Solid, class System>
  TBaseSolid* AddPlaced(const TMoreBody& b) {
    auto* system = NewObject<System>();
    system->SetTranslation(b.at);
    system->SetEulerAngles(b.angles);
    auto* solid = NewGeomObject<Solid>(system, b.values);
    Free(system);
    solid->SetName(b.name);
    solid->SetMaterialName(b.material);
    problem->GeometryModel()->AddObject(solid);
    return solid;
  }
  // The histories the solve kept: those detected.
  int Detected() const {
    TResultArray results;
    if (problem->GetResultsByNames({"G-Trajectories1"}, results) != 1) return -1;
    auto* trajectories = AsClass<TParticleTrajectories>(results[0]);
    return trajectories ? trajectories->TrajectoryCount() : -1;
  }

  static constexpr int Histories = 2000;
};

// Without interactions on the way, a photon of the beam is detected when it interacts in the
// 2 cm of NaI: the same histories wherever the box stands within the engine's reach.
TEST_F(SceneReach, APencilBeamIsCountedAlikeNearAndFarWithinTheEnginesReach) {
  MakeBeam({0, 0, 0}, {0, 0, 10});
  ASSERT_TRUE(problem->Solve()) << problem->SolutionRefusal();
  const int near = Detected();
  // mu of NaI at 662 keV is about 0.3 /cm: about 45 % of the photons interact in 2 cm.
  EXPECT_GT(near, Histories / 4);
  EXPECT_LT(near, Histories * 3 / 4);

  for (const double z : {9000.0, 9500.0}) {
    SCOPED_TRACE(z);
    TearDown();
    SetUp();
    MakeBeam({0, 0, 0}, {0, 0, z});
    ASSERT_TRUE(problem->Solve()) << problem->SolutionRefusal();
    EXPECT_NEAR(Detected(), near, 4 * std::sqrt(double(near))) << "a box far away is counted like one 10 away";
  }
}

// Bodies of any built-in kind, the first of them the detector, and a pencil beam through them.
class KindsFarAway : public SceneReach {
 protected:
  // A body of the case at a place: the first is the detector the beam is counted in.
  using TBody = std::function<TBaseSolid*(KindsFarAway&, const TVector& at)>;
  template <class Solid, class System>
  static TBody Kind(TStringArray values, std::string material = "NaI", TVector shift = {0, 0, 0}) {
    return [values, material, shift](KindsFarAway& test, const TVector& at) {
      return test.AddSolid<Solid, System>("Body" + std::to_string(test.bodies++), material, VectorSum(at, shift),
                                          values);
    };
  }
  // The bodies placed at place, the beam started at place + start (in a cube of gas) along direction;
  // each face meshed divisions × divisions, or the solids 600 elements each when none are given.
  void MakeBodyBeam(const std::vector<TBody>& parts, const TVector& place, const TVector& start,
                    const TVector& direction, const std::string& divisions = "") {
    bodies = 1;
    AddMaterial("Gas", 7, 1e-20, 0.5);
    AddMaterial("NaI", 49.9, 3.67, 0.427);
    ASSERT_TRUE(problem->LoadGeometryModel());
    const TVector from = VectorSum(place, start);
    TBaseSolid* emitter = AddSolid<TParametricParallelepiped, TCartesianSystem>(
        "Emitter", "Gas", {from[0] - 0.5, from[1] - 0.5, from[2] - 0.5}, {"1", "1", "1"});
    std::vector<TBaseSolid*> solids{emitter};
    for (const TBody& part : parts) solids.push_back(part(*this, place));
    ASSERT_TRUE(problem->LoadBoundaryModel());
    for (TBaseSolid* s : solids) s->SetSelected(true);
    const std::string& d = divisions;
    ASSERT_TRUE(d.empty() ? problem->CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", "600")
                          : problem->CreateSelectedSolidsSurfaceMesh("Constant (1 node)", "Quad", d, d, d, d, "1", "1",
                                                                     "1", "1"));
    ASSERT_TRUE(problem->LoadMeasuringModel());
    emitter->SetSelected(true);
    ASSERT_TRUE(problem->CreateSources("Point", "662000"));
    solids[1]->SetSelected(true);
    ASSERT_TRUE(problem->CreateDetectors());
    TSource* beam = problem->MeasuringModel()->Sources()[0];
    beam->SetDirection(direction);
    beam->SetCollimationAngle1(0);
    beam->SetCollimationAngle2(1e-9);
    problem->SetUpdateBoundary(false);
    problem->SetTotalGammaCount(Histories);
    problem->SetStepGammaCount(Histories);
    problem->SetRandomizing(false);
  }
  int bodies = 1;  // the number the next body is named by
};

// Every built-in kind of body far from the origin, the whole scene a few centimetres across: its
// faces that cover nothing (the poles and the centre of a ball, the axis of a solid cylinder, the
// apex of a cone) lie where the body does, not at the origin, so the scene is taken, meshed by a
// count of elements or every face 8 x 8, and a pencil beam through the body is counted as the
// engine's attenuation along the body's chord says.
TEST_F(KindsFarAway, EveryBuiltInKindFarFromTheOriginIsTakenAndCountedAsItsChordSays) {
  using Box = TParametricParallelepiped;
  using Cylinder = TParametricCylinder;
  using Ball = TNativeSphericalSector;
  // The beam's offset from the axis of the round bodies it runs along.
  const double x = 0.05, y = 0.03, rho = std::hypot(x, y), off = 0.01;
  const double sixth = std::numbers::pi / 6, root3 = std::sqrt(3.0);
  const struct {
    const char* name;
    std::vector<TBody> bodies;
    TVector start, direction;
    double chord;  // the beam's way through the NaI
  } cases[] = {
      {"box", {Kind<Box, TCartesianSystem>({"2", "2", "2"})}, {1, 1, -2}, {0, 0, 1}, 2},
      {"block", {Kind<TParametricBlock, TCartesianSystem>({"2", "2", "2"})}, {1, 1, -2}, {0, 0, 1}, 2},
      {"hollow cylinder across its axis", {Kind<Cylinder, TCylindricalSystem>({"0.5", "1", "2"})}, {-3, off, 1},
       {1, 0, 0}, 2 * (std::sqrt(1 - off * off) - std::sqrt(0.25 - off * off))},
      {"solid cylinder across its axis", {Kind<Cylinder, TCylindricalSystem>({"0", "1", "2"})}, {-3, off, 1},
       {1, 0, 0}, 2 * std::sqrt(1 - off * off)},
      {"cylindrical sector", {Kind<TParametricCylindricalSector, TCylindricalSystem>({"0.5", "1.5", "0", "Pi/2", "2"})},
       {0.7, 0.7, -2}, {0, 0, 1}, 2},
      // Within the inner cap's rim the way between the caps is the same everywhere.
      {"cap sector",
       {Kind<TParametricSphericalSector, TCartesianSystem>({"2", "0.5", "1.9", "0", "Pi/2", "0"})},
       {0.2, 0.2, -2}, {0, 0, 1}, std::sqrt(4 - 0.25) - std::sqrt(4 - 1.9 * 1.9)},
      {"ball through its poles", {Kind<Ball, TSphericalSystem>({"0", "1", "0", "2*Pi", "0", "Pi"})}, {x, y, -3},
       {0, 0, 1}, 2 * std::sqrt(1 - rho * rho)},
      {"shell through its poles", {Kind<Ball, TSphericalSystem>({"0.5", "1", "0", "2*Pi", "0", "Pi"})}, {x, y, -3},
       {0, 0, 1}, 2 * (std::sqrt(1 - rho * rho) - std::sqrt(0.25 - rho * rho))},
      {"cone from its cap to its side", {Kind<Ball, TSphericalSystem>({"0", "1", "0", "2*Pi", "0", "Pi/6"})},
       {x, y, 3}, {0, 0, -1}, std::sqrt(1 - rho * rho) - rho * root3},
      {"grooved piece", {Kind<TNativeCylinderWithHoleSymmetric, TCylindricalSystem>({"0.5", "1.5", "0.3", "2", "Pi/3"})},
       {std::cos(sixth), std::sin(sixth), -2}, {0, 0, 1}, 2},
      // The cone of gas first on the way, touching the rest of its ball.
      {"the rest of a ball under the cone it touches",
       {Kind<Ball, TSphericalSystem>({"0", "1", "0", "2*Pi", "Pi/6", "Pi"}),
        Kind<Ball, TSphericalSystem>({"0", "1", "0", "2*Pi", "0", "Pi/6"}, "Gas")},
       {x, y, 3}, {0, 0, -1}, rho * root3 + std::sqrt(1 - rho * rho)},
  };
  // Every photon that interacts in the NaI leaves some of its energy there (the engine's photons
  // scatter only by Compton's law, or are absorbed).
  const double mu = EngineMu(662000, 49.9, 3.67, 0.427);
  for (const auto& c : cases)
    for (const TVector& place : {TVector{0, 0, 0}, TVector{11000, 0, 0}, TVector{1e6, 0, 0}})
      for (const std::string divisions : {"", "8"}) {
        SCOPED_TRACE(std::string(c.name) + " at x = " + FloatToStr(place[0]) +
                     (divisions.empty() ? ", 600 elements" : ", faces " + divisions + " x " + divisions));
        TearDown();
        SetUp();
        MakeBodyBeam(c.bodies, place, c.start, c.direction, divisions);
        if (!problem->Solve()) {
          ADD_FAILURE() << problem->SolutionRefusal();
          continue;
        }
        const double p = 1 - std::exp(-mu * c.chord), n = Histories;
        EXPECT_NEAR(Detected(), n * p, 4 * std::sqrt(n * p * (1 - p))) << "chord " << c.chord << ", mu " << mu;
      }
}

// A photon emitted inside a convex body leaves it never to come back, so the way from the source to
// the body's far side is never gone outside every body. A bar of gas 18 000 long, the crystal
// beside its middle: a source in the bar 8 000 from its middle, 17 000 from its far end, is taken and
// its beam, out through the bar's side to the crystal, counted as the engine's attenuation in the
// 2 cm of NaI says; the same source just outside the bar is refused, naming the way.
TEST_F(KindsFarAway, ASourceInsideAConvexBodyIsNotLimitedByItsWayToTheBodysFarSide) {
  using Box = TParametricParallelepiped;
  const std::vector<TBody> scene{Kind<Box, TCartesianSystem>({"2", "4", "4"}, "NaI", {0, -2, 2}),
                                 Kind<Box, TCartesianSystem>({"18000", "2", "2"}, "Gas", {-9000, -1, -1})};
  const double slope = 3.0 / 8000;
  MakeBodyBeam(scene, {0, 0, 0}, {-8000, 0, 0}, {1, 0, slope});
  ASSERT_TRUE(problem->Solve()) << problem->SolutionRefusal();
  const double p = 1 - std::exp(-EngineMu(662000, 49.9, 3.67, 0.427) * 2 * std::hypot(1, slope)), n = Histories;
  EXPECT_NEAR(Detected(), n * p, 4 * std::sqrt(n * p * (1 - p)));

  TearDown();
  SetUp();
  MakeBodyBeam(scene, {0, 0, 0}, {-8000, 0, -3}, {1, 0, 2 * slope});
  EXPECT_FALSE(problem->Solve());
  const std::string start = "Source Source0 and solid Body2 lie up to ";
  const std::string& refusal = problem->SolutionRefusal();
  ASSERT_EQ(refusal.substr(0, start.size()), start) << refusal;
  EXPECT_NEAR(std::stod(refusal.substr(start.size())), std::sqrt(17000.0 * 17000 + 1 + 16), 1e-6)
      << "the way to the bar's far corner: " << refusal;
}

// A scene the engine's search cannot cross is refused at the set-up, naming what lies too far apart
// and how far (the farthest corners of their boxes), and nothing is solved.
TEST_F(SceneReach, ASceneWiderThanTheEnginesReachIsRefusedNamingWhatLiesTooFarApart) {
  const struct {
    const char* name;
    TVector source, face;
    std::vector<TVector> others;
    std::string pair;
    double apart;
  } cases[] = {
      {"a box 11000 from the source", {0, 0, 0}, {0, 0, 11000}, {}, "Source Source0 and solid Crystal",
       std::sqrt(2 * 2 + 2 * 2 + 11002.0 * 11002.0)},
      {"a box 10300 from the source", {0, 0, 0}, {0, 0, 10300}, {}, "Source Source0 and solid Crystal",
       std::sqrt(2 * 2 + 2 * 2 + 10302.0 * 10302.0)},
      {"a box 9998 from the source, its far corners beyond the reach", {0, 0, 0}, {0, 0, 9998}, {},
       "Source Source0 and solid Crystal", std::sqrt(2 * 2 + 2 * 2 + 10000.0 * 10000.0)},
      {"a source at -6000 and a box at +6000", {0, 0, -6000}, {0, 0, 6000}, {}, "Source Source0 and solid Crystal",
       std::sqrt(2 * 2 + 2 * 2 + 12002.0 * 12002.0)},
      // Each body lies within reach of the source, but not of the other.
      {"two bodies 5500 on either side of the source", {0, 0, 0}, {0, 0, 5500}, {{0, 0, -5501}},
       "Solid Crystal and solid Other1", std::sqrt(3 * 3 + 3 * 3 + 11003.0 * 11003.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    MakeBeam(c.source, c.face, c.others);
    const std::size_t mark = Mark();
    EXPECT_FALSE(problem->Solve());
    const std::string& refusal = problem->SolutionRefusal();
    const std::string start = c.pair + " lie up to ";
    ASSERT_EQ(refusal.substr(0, start.size()), start) << refusal;
    EXPECT_NEAR(std::stod(refusal.substr(start.size())), c.apart, 1e-6) << refusal;
    EXPECT_NE(refusal.find(" apart, but the transport engine sees no body 10000 or farther along a photon's way"),
              std::string::npos)
        << refusal;
    EXPECT_EQ(Entries(mark).back(), "Error : Problem \"Scene\" : ...SOLUTION FAILED.");
    EXPECT_EQ(problem->ResultsNumber(), 0) << "nothing is solved";
  }
}

// The reach is the longest way a photon can go outside every body to the next, judged on the
// bodies as traced, not on their boxes: a hollow ball of air 6000 across, whose box's diagonal is
// longer than the reach, holds the beam's source and crystal and counts them as a ball 5800 across
// does, at the origin and far from it, turned. A hollow ball wider than the reach is refused,
// naming its width.
TEST_F(SceneReach, AHollowBallIsJudgedByItsWidthNotByItsBox) {
  const TVector far{1e3, -700, 300};
  const struct {
    const char* name;
    const char* radius;
    TVector at, angles;
  } cases[] = {
      {"radius 2900 at the origin", "2900", {0, 0, 0}, {0, 0, 0}},
      {"radius 3000 at the origin", "3000", {0, 0, 0}, {0, 0, 0}},
      {"radius 3000 far from the origin, turned", "3000", far, {0.3, -1.1, 0.7}},
      // Its box reaches beyond the reach, so its corners are asked: those of the faces it is traced
      // by, none at the origin for the poles and the centre.
      {"radius 3000 at x = 11000", "3000", {11000, 0, 0}, {0, 0, 0}},
      {"radius 3000 at x = 1e6", "3000", {1e6, 0, 0}, {0, 0, 0}},
  };
  int reference = -1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    MakeBeam(c.at, {c.at[0], c.at[1], c.at[2] + 10}, {},
             {{"Room", "Air", true, {"1000", c.radius, "0", "2*Pi", "0", "Pi"}, c.at, c.angles}});
    ASSERT_TRUE(problem->Solve()) << problem->SolutionRefusal();
    if (reference < 0) {
      reference = Detected();
      EXPECT_GT(reference, Histories / 4);
    }
    EXPECT_NEAR(Detected(), reference, 4 * std::sqrt(double(reference)));
  }

  TearDown();
  SetUp();
  MakeBeam({0, 0, 0}, {0, 0, 10}, {}, {{"Room", "Air", true, {"1000", "5100", "0", "2*Pi", "0", "Pi"}}});
  EXPECT_FALSE(problem->Solve());
  const std::string& refusal = problem->SolutionRefusal();
  const std::string start = "Solid Room reaches up to ";
  ASSERT_EQ(refusal.substr(0, start.size()), start) << refusal;
  EXPECT_NEAR(std::stod(refusal.substr(start.size())), 10200, 1e-3) << "the ball's width: " << refusal;
  EXPECT_NE(refusal.find(" across, but the transport engine sees no body 10000 or farther along a photon's way: a "
                         "photon would pass part of it unseen (make it smaller)"),
            std::string::npos)
      << refusal;
}

// A photon leaves a convex body never to come back into it, and inside a body the engine follows the
// way out however long: an iron bar 101 m long holding the source is traced and shields the beam.
TEST_F(SceneReach, ABodyLongerThanTheReachIsTracedWhenNoPhotonCanComeBackIntoIt) {
  int counts[2] = {-1, -1};
  const char* lengths[2] = {"100", "10100"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(lengths[i]);
    TearDown();
    SetUp();
    const double half = std::stod(lengths[i]) / 2;
    MakeBeam({0, 0, 0}, {0, 0, 10}, {}, {{"Bar", "Fe", false, {lengths[i], "2", "2"}, {-half, -1, -1}}});
    ASSERT_TRUE(problem->Solve()) << problem->SolutionRefusal();
    counts[i] = Detected();
  }
  // 1 cm of iron lets about 56 % of the beam through, and the crystal takes about 45 % of that.
  EXPECT_GT(counts[0], Histories / 8);
  EXPECT_LT(counts[0], Histories * 3 / 8);
  EXPECT_NEAR(counts[1], counts[0], 4 * std::sqrt(double(counts[0]))) << "the long bar shields as the short one";
}

// The reach less a step on either side: how far apart a source and a box may lie is judged to the
// space step.
TEST_F(SceneReach, TheReachIsJudgedToTheSpaceStep) {
  // The farthest corner of the crystal 9999.99 from the source: within reach, but not after a step of
  // 0.01 on either side.
  const double face = std::sqrt(9999.99 * 9999.99 - 8) - 2;
  MakeBeam({0, 0, 0}, {0, 0, face});
  EXPECT_TRUE(problem->Solve()) << problem->SolutionRefusal();
  problem->SetSpaceStepDistance(0.01);
  EXPECT_FALSE(problem->Solve());
  const std::string start = "Source Source0 and solid Crystal lie up to ";
  const std::string& refusal = problem->SolutionRefusal();
  ASSERT_EQ(refusal.substr(0, start.size()), start) << refusal;
  EXPECT_NEAR(std::stod(refusal.substr(start.size())), 9999.99, 1e-6) << refusal;
}

// A step the coordinates of a far scene do not resolve would leave the photons on the faces they
// should pass; a step they resolve counts the beam as near the origin.
TEST_F(SceneReach, FarFromTheOriginTheSpaceStepMustBeOneTheCoordinatesResolve) {
  const double z = 1e8;
  MakeBeam({0, 0, z}, {0, 0, z + 10});
  EXPECT_FALSE(problem->Solve());
  // The crystal's far face is the farthest coordinate; there a step must be 1e-14 of it.
  const double farthest = z + 12;
  EXPECT_EQ(problem->SolutionRefusal(), "Space Step Distance 1E-6 is lost in the rounding of the coordinates of solid "
                                        "Crystal, " + FloatToStr(farthest) + " from the origin: there it must be at "
                                        "least " + FloatToStr(1e-14 * farthest));

  problem->SetSpaceStepDistance(1e-5);
  ASSERT_TRUE(problem->Solve()) << problem->SolutionRefusal();
  EXPECT_GT(Detected(), Histories / 4);
  EXPECT_LT(Detected(), Histories * 3 / 4);
}

}  // namespace
}  // namespace veltra::testing
