// A body whose own faces' meshes pass through one another is refused at the set-up, naming the
// faces: a ray from its empty cavity would meet the outside's chords first and be told it leaves
// the body. So is a face that passes through itself. Faces that only meet along their common lines,
// as every built-in family's do, are accepted however coarsely they are meshed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GammaTestSupport.h"
#include "MeshProblemTestSupport.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Measuring.h"
#include "Viziv.Engine.h"
#include "Viziv.Solver.h"
#include "Viziv.Surfaces.h"

namespace veltra::testing {
namespace {

const std::string EqualDivisionsAdvice = " (mesh them with equal divisions or a finer mesh)";

// The shell between the radii R and S about the origin: its outside, then its cavity (turned to
// look into the hole).
const TStringVectorArray ShellFaces{
    {"S*sin(Pi*L[1])*cos(2*Pi*L[2])", "S*sin(Pi*L[1])*sin(2*Pi*L[2])", "S*cos(Pi*L[1])"},
    {"R*sin(Pi*L[1])*cos(2*Pi*L[2])", "-R*sin(Pi*L[1])*sin(2*Pi*L[2])", "R*cos(Pi*L[1])"}};

// The cube [3, 4]³, clear of the shells.
const TStringVectorArray AsideCube{{"3", "3+L[2]", "3+L[1]"},   {"4", "3+L[1]", "3+L[2]"}, {"3+L[1]", "3", "3+L[2]"},
                                   {"3+L[2]", "4", "3+L[1]"},   {"3+L[2]", "3+L[1]", "3"}, {"3+L[1]", "3+L[2]", "4"}};

class CrossingFacesTest : public ::testing::Test {
 public:
  void SetUp() override {
    TGeomObject::ResetCurrentID();
    geometry = NewModelOf<TGeometryModel>();
    boundary = NewModelOf<TBoundaryModel>();
    boundary->AssignGeometry(geometry.get());
  }

  TBaseSolid* Faces(const std::string& name, const std::string& material, const TStringArray& names,
                    const TStringArray& values, const TStringVectorArray& faces) {
    std::string error;
    TBaseSolid* s = geometry->CreateParametricSolid(name, "Cartesian", material, names, values, faces, error);
    EXPECT_NE(s, nullptr) << error;
    return s;
  }

  // Each face i of the solid meshed into quads, divisions[i] along its first and second coordinate.
  void Mesh(TBaseSolid& solid, const std::vector<std::array<const char*, 2>>& divisions) {
    for (std::size_t i = 0; i < divisions.size(); ++i) {
      const auto [d1, d2] = divisions[i];
      std::string error;
      EXPECT_NE(boundary->CreateMeshOnSurface(solid.GetSurfaces(int(i)), ConstantType, "Quad", d1, d2, d1, d2, "1",
                                              "1", "1", "1", error),
                nullptr)
          << error;
    }
  }

  // Runs the set-up over the body (a detector) beside a cube clear of it (the source): whether it
  // was accepted, with its log's entries. An accepted set-up opened one session, a refused none.
  bool SetUpAccepts(TBaseSolid& body, std::vector<std::string>& entries) {
    TScopedPhotrakCalls recorder(RecordingCalls());
    Calls().clear();
    TLogCapture capture;
    auto materials = NewModelOf<TMaterialModel>();
    auto measuring = NewModelOf<TMeasuringModel>();
    measuring->SetGeometry(geometry.get());
    AddMaterialTo(*materials, body.MaterialName(), 82, 11.35, 0.3958);
    AddVacuumTo(*materials, "Vacuum");
    TBaseSolid* aside = Faces("Aside", "Vacuum", {}, {}, AsideCube);
    EXPECT_NE(aside, nullptr);
    if (!aside) return false;
    Mesh(*aside, std::vector<std::array<const char*, 2>>(6, {"2", "2"}));
    std::string error;
    geometry->SelectAllBasicObjects(false);
    aside->SetSelected(true);
    EXPECT_EQ(measuring->CreateSourcesForSelectedSolids("Point", "662000", error), 1) << error;
    geometry->SelectAllBasicObjects(false);
    body.SetSelected(true);
    EXPECT_EQ(measuring->CreateDetectorsForSelectedSolids(error), 1) << error;
    std::unique_ptr<TGammaSolver> solver(NewObject<TGammaSolver>());
    solver->SetSolutionLog(&capture.log);
    TBoundaryModelSurfaces surfaces(*boundary);
    const bool accepted = solver->PreSolve(geometry.get(), materials.get(), &surfaces, measuring.get());
    entries = capture.Entries();
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "BEGINSESSION"), accepted ? 1 : 0);
    return accepted;
  }

  static long CountNaming(const std::vector<std::string>& entries, const std::string& text) {
    return std::count_if(entries.begin(), entries.end(),
                         [&](const std::string& e) { return e.find(text) != std::string::npos; });
  }

  std::unique_ptr<TGeometryModel, TFreeModel> geometry;
  std::unique_ptr<TBoundaryModel, TFreeModel> boundary;
};

TEST_F(CrossingFacesTest, AShellWhoseCavityMeshCrossesItsOutsideIsRefusedAtTheSetUp) {
  struct Case {
    const char* what;
    const char* inner;
    const char* outer;
    std::array<const char*, 2> outside;
    std::array<const char*, 2> cavity;
    bool refused;
  };
  // A sphere's mesh lies within the sphere: the cavity's in the hole, the outside's sunk by up to
  // (a² + b²) / 8 of its radius in a quad of a × b radians. Meshed 10 x 20 that is 0.025, far
  // more than the 0.001 between the faces, and the meshes cross unless the cavity's is the
  // outside's drawn smaller; meshed 60 x 120 it is 0.0007, and the outside's stays off the cavity.
  const Case cases[] = {
      {"thin shell, cavity 7 x 10 in an outside 10 x 20", "1", "1.001", {"10", "20"}, {"7", "10"}, true},
      {"thin shell, cavity 12 x 24 in an outside 10 x 20", "1", "1.001", {"10", "20"}, {"12", "24"}, true},
      {"thin shell meshed 10 x 20 on both faces", "1", "1.001", {"10", "20"}, {"10", "20"}, false},
      {"thick shell, cavity 7 x 10 in an outside 10 x 20", "1", "1.5", {"10", "20"}, {"7", "10"}, false},
      {"thin shell, cavity 50 x 100 in an outside 60 x 120", "1", "1.001", {"60", "120"}, {"50", "100"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    TBaseSolid* shell = Faces("Shell", "Lead", {"R", "S"}, {c.inner, c.outer}, ShellFaces);
    ASSERT_NE(shell, nullptr);
    Mesh(*shell, {c.outside, c.cavity});
    std::vector<std::string> entries;
    const bool accepted = SetUpAccepts(*shell, entries);
    const std::string named = "Boundary of solid Shell crosses itself: the meshes of surfaces " +
                              shell->GetSurfaces(0)->Name() + " and " + shell->GetSurfaces(1)->Name() +
                              " pass through one another" + EqualDivisionsAdvice;
    EXPECT_EQ(accepted, !c.refused) << ::testing::PrintToString(entries);
    EXPECT_EQ(CountNaming(entries, named), c.refused ? 1 : 0) << ::testing::PrintToString(entries);
    if (c.refused) continue;
    // What is accepted is traced as made: every ray from the empty middle enters the body.
    const std::unique_ptr<TGammaBoundary> traced = TBoundaryModelSurfaces(*boundary).MakeBoundary(shell);
    std::mt19937_64 rng(20261216);
    std::normal_distribution<TFloat> n;
    int leaving = 0;
    for (int i = 0; i < 2000; ++i) {
      TVector d{n(rng), n(rng), n(rng)}, crossing{};
      if (!(traced->DistanceFrom({0, 0, 0}, d, crossing) > 0)) ++leaving;
    }
    EXPECT_EQ(leaving, 0);
  }
}

// The torus drawn with its tube of radius A about a centre circle of radius T.
TStringVectorArray TorusFace() {
  return {{"(T+A*cos(2*Pi*L[2]))*cos(2*Pi*L[1])", "(T+A*cos(2*Pi*L[2]))*sin(2*Pi*L[1])", "A*sin(2*Pi*L[2])"}};
}

// A tube wider than its centre circle passes through the axis: its face runs through itself, the
// lens about the middle is enclosed twice, once turned, and a ray from a point of it would be told
// it is outside. Meshed 24 x 24, nodes fall on the axis and the elements about them only touch
// there; meshed 8 x 8, they pass through one another. Either way the set-up refuses it, naming the
// face. A tube that leaves the axis clear is accepted and traced as made.
TEST_F(CrossingFacesTest, ATorusWhoseTubePassesThroughTheAxisIsRefusedAtTheSetUp) {
  struct Case {
    const char* what;
    const char* centre;
    const char* tube;
    const char* divisions;
    bool refused;
  };
  const Case cases[] = {
      {"spindle torus, 8 x 8", "0.5", "1", "8", true},
      {"spindle torus, 24 x 24", "0.5", "1", "24", true},
      {"spindle torus, 9 x 9", "0.5", "1", "9", true},
      {"ring torus with a narrow hole, 8 x 8", "1", "0.9", "8", false},
      {"ring torus with a narrow hole, 24 x 24", "1", "0.9", "24", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    TBaseSolid* torus = Faces("Torus", "Lead", {"T", "A"}, {c.centre, c.tube}, TorusFace());
    ASSERT_NE(torus, nullptr);
    Mesh(*torus, {{c.divisions, c.divisions}});
    std::vector<std::string> entries;
    const bool accepted = SetUpAccepts(*torus, entries);
    const std::string named = "Surface " + torus->GetSurfaces(0)->Name() + " of solid Torus passes through itself";
    EXPECT_EQ(accepted, !c.refused) << ::testing::PrintToString(entries);
    EXPECT_EQ(CountNaming(entries, named), c.refused ? 1 : 0) << ::testing::PrintToString(entries);
    if (c.refused) continue;
    // Every ray from the middle of the tube leaves the body.
    const std::unique_ptr<TGammaBoundary> traced = TBoundaryModelSurfaces(*boundary).MakeBoundary(torus);
    std::mt19937_64 rng(20261216);
    std::normal_distribution<TFloat> n;
    int entering = 0;
    for (int i = 0; i < 500; ++i) {
      TVector d{n(rng), n(rng), n(rng)}, crossing{};
      if (!(traced->DistanceFrom({1, 0, 0}, d, crossing) < 0)) ++entering;
    }
    EXPECT_EQ(entering, 0);
  }
}

// Every built-in family, and solids drawn by formulas as users draw them, meshed as the dialogs
// mesh them by default (10 divisions, 1000 elements) and coarsely: their faces meet only along
// their common lines, no face meets itself but beside its own elements (along a seam, at a pole or
// an apex), and none is refused for crossing.
TEST_F(CrossingFacesTest, EveryFamilyMeshedByDefaultOrCoarselyIsAccepted) {
  struct Solid {
    const char* what;
    std::function<TBaseSolid*(CrossingFacesTest&)> make;
  };
  const auto family = [](const char* cls, TStringArray values) {
    return [=](CrossingFacesTest& t) {
      std::string error;
      TBaseSolid* s = t.geometry->CreateCustomParametricSolid("Body", cls, "Lead", values, error);
      EXPECT_NE(s, nullptr) << error;
      return s;
    };
  };
  const auto drawn = [](TStringArray names, TStringArray values, TStringVectorArray faces) {
    return [=](CrossingFacesTest& t) { return t.Faces("Body", "Lead", names, values, faces); };
  };
  const Solid solids[] = {
      {"box", family("TParametricParallelepiped", {"1", "2", "3"})},
      {"block", family("TParametricBlock", {"1", "2", "3"})},
      {"tube", family("TParametricCylinder", {"1", "3", "2"})},
      {"thin tube", family("TParametricCylinder", {"1", "1.001", "2"})},
      {"full cylinder", family("TParametricCylinder", {"0", "1", "2"})},
      {"quarter tube", family("TParametricCylindricalSector", {"1", "3", "0", "Pi/2", "2"})},
      {"three quarters of a tube", family("TParametricCylindricalSector", {"1", "3", "0", "3*Pi/2", "2"})},
      {"wedge from the axis", family("TParametricCylindricalSector", {"0", "1", "0", "Pi/3", "1"})},
      {"spherical sector", family("TParametricSphericalSector", {"1", "4e-1", "5e-1", "0", "Pi/2", "0"})},
      {"shell piece with walls", family("TNativeSphericalSector", {"4e-1", "5e-1", "0", "Pi/2", "0", "Pi/2"})},
      {"thin shell piece with walls", family("TNativeSphericalSector", {"1", "1.001", "0", "Pi/2", "0", "Pi/2"})},
      {"wide shell piece", family("TNativeSphericalSector", {"1", "2", "0", "3*Pi/2", "Pi/6", "5*Pi/6"})},
      {"ball sector from the middle", family("TNativeSphericalSector", {"0", "1", "0", "Pi", "0", "Pi"})},
      {"cone piece from the middle", family("TNativeSphericalSector", {"0", "1", "0", "Pi/2", "Pi/6", "Pi/3"})},
      {"hemisphere of full revolution", family("TNativeSphericalSector", {"0", "1", "0", "2*Pi", "0", "Pi/2"})},
      {"whole ball", family("TNativeSphericalSector", {"0", "1", "0", "2*Pi", "0", "Pi"})},
      {"cylinder piece with a groove",
       family("TNativeCylinderWithHoleSymmetric", {"9e-1", "10e-1", "1e-1", "10e-1", "Pi/3"})},
      {"ball", drawn({"R"}, {"1"}, {{"R*sin(Pi*L[1])*cos(2*Pi*L[2])", "R*sin(Pi*L[1])*sin(2*Pi*L[2])", "R*cos(Pi*L[1])"}})},
      {"shell", drawn({"R", "S"}, {"1", "1.5"}, ShellFaces)},
      {"cone", drawn({"R", "H"}, {"1", "2"},
                     {{"R*(1-L[1])*cos(2*Pi*L[2])", "-R*(1-L[1])*sin(2*Pi*L[2])", "H*L[1]"},
                      {"R*L[1]*cos(2*Pi*L[2])", "-R*L[1]*sin(2*Pi*L[2])", "0"}})},
      {"torus", drawn({"T", "A"}, {"2", "0.5"}, TorusFace())},
      {"torus with a narrow hole", drawn({"T", "A"}, {"1", "0.95"}, TorusFace())},
      // A quarter of a tube drawn by hand: its bore, its outside, its ends and its walls.
      {"drawn sector", drawn({"Q", "R", "H"}, {"1", "1.2", "0.5"},
                             {{"R*cos(Pi/2*L[1])", "R*sin(Pi/2*L[1])", "H*L[2]"},
                              {"Q*cos(Pi/2*L[2])", "Q*sin(Pi/2*L[2])", "H*L[1]"},
                              {"(Q+(R-Q)*L[2])*cos(Pi/2*L[1])", "(Q+(R-Q)*L[2])*sin(Pi/2*L[1])", "0"},
                              {"(Q+(R-Q)*L[1])*cos(Pi/2*L[2])", "(Q+(R-Q)*L[1])*sin(Pi/2*L[2])", "H"},
                              {"Q+(R-Q)*L[1]", "0", "H*L[2]"},
                              {"0", "Q+(R-Q)*L[2]", "H*L[1]"}})},
  };
  struct Meshing {
    const char* what;
    std::function<int(TBoundaryModel&, std::string&)> mesh;
  };
  const auto divided = [](const char* unit, const char* d) {
    return [=](TBoundaryModel& b, std::string& error) {
      return b.CreateSelectedSolidsSurfaceMesh(ConstantType, unit, d, d, d, d, "1", "1", "1", "1", error);
    };
  };
  const auto uniform = [](const char* unit, const char* count) {
    return [=](TBoundaryModel& b, std::string& error) {
      return b.CreateSelectedSolidsUniformSurfaceMesh(ConstantType, unit, count, error);
    };
  };
  const Meshing meshings[] = {
      {"10 divisions", divided("Quad", "10")},
      {"1000 elements", uniform("Quad", "1000")},
      {"4 divisions", divided("Quad", "4")},
      {"100 triangles", uniform("Triangle", "100")},
  };
  for (const Solid& s : solids)
    for (const Meshing& m : meshings) {
      SCOPED_TRACE(std::string(s.what) + ", " + m.what);
      TearDown();
      SetUp();
      TBaseSolid* solid = s.make(*this);
      ASSERT_NE(solid, nullptr);
      geometry->SelectAllBasicObjects(false);
      solid->SetSelected(true);
      std::string error;
      EXPECT_GT(m.mesh(*boundary, error), 0) << error;
      EXPECT_EQ(TBoundaryModelSurfaces(*boundary).BoundaryFault(solid), "");
    }
}

// Meshes whose divisions are already equal cross only because their chords sag further than the
// faces lie apart: the refusal tells to mesh them finer, not to make the divisions equal. A grooved
// piece reaching most of a turn around, meshed coarsely with equal divisions, is such a body.
TEST_F(CrossingFacesTest, MeshesOfEqualDivisionsThatCrossAreToldToMeshFiner) {
  const std::array<const char*, 2> cases[] = {{"3", "4"}, {"4", "7"}, {"5", "10"}, {"6", "7"}, {"6.28", "4"}};
  for (const auto& [turn, d] : cases) {
    SCOPED_TRACE(std::string("P2 = ") + turn + ", " + d + " divisions");
    TearDown();
    SetUp();
    std::string error;
    TBaseSolid* piece = geometry->CreateCustomParametricSolid("Piece", "TNativeCylinderWithHoleSymmetric", "Lead",
                                                              {"9e-1", "10e-1", "1e-1", "10e-1", turn}, error);
    ASSERT_NE(piece, nullptr) << error;
    geometry->SelectAllBasicObjects(false);
    piece->SetSelected(true);
    ASSERT_GT(boundary->CreateSelectedSolidsSurfaceMesh(ConstantType, "Quad", d, d, d, d, "1", "1", "1", "1", error),
              0)
        << error;
    const std::string fault = TBoundaryModelSurfaces(*boundary).BoundaryFault(piece);
    EXPECT_NE(fault.find(" pass through one another (mesh them more finely)"), std::string::npos) << fault;
  }
}

}  // namespace
}  // namespace veltra::testing
