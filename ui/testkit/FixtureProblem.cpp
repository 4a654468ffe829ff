// The sample problem of the dialog tests and the screenshots, built level by level through the
// problem layer's own commands, as a user of the program would build it, in a fixture folder.

#include <mutex>
#include <stdexcept>
#include <string>

#include "BoundaryConditions.Assembly.h"
#include "Boundary.Assembly.h"
#include "DialogTestKit.h"
#include "Geometry.Assembly.h"
#include "Models.Assembly.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Physics.Materials.Assembly.h"
#include "Physics.Materials.h"
#include "Results.Assembly.h"
#include "Viziv.Assembly.h"
#include "Viziv.Manager.h"
#include "Viziv.Problem.h"

namespace veltra::testing {

namespace {

// Every class family a gamma problem reads or makes; once per test program.
void RegisterFixtureClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterGeometryClasses();
    RegisterModelClasses();
    RegisterGeometryModelClasses();
    RegisterMeasuringModelClasses();
    RegisterMaterialClasses();
    RegisterResultModelClass();
    RegisterResultClasses();
    RegisterConditionsClasses();
    RegisterBoundaryClasses();
    RegisterBoundaryModelClasses();
    RegisterGammaSolverClasses();
    RegisterGammaProblemClasses();
  });
}

void Require(bool ok, const std::string& step) {
  if (!ok) throw std::runtime_error("fixture problem: " + step + " failed");
}

const std::string SolidName = "BOX1";

void AddGeometry(TGammaProblem& p) {
  auto* steel = NewObject<TIsotropicSolid>();
  steel->SetName("Steel");
  steel->SetZ(26);
  steel->SetZA(0.4656);
  steel->SetDensity(7.85);
  if (!p.AddMaterial(steel)) {
    Free(steel);
    Require(false, "adding the material Steel");
  }
  Require(p.CreateCustomParametricSolid(SolidName, "Parametric Parallelepiped", "Steel", {"1", "1", "1"}),
          "the solid " + SolidName);
  Require(p.CreatePoint("P1", "0", "0", "0", ""), "the point P1");
  Require(p.CreatePoint("P2", "1", "1", "1", ""), "the point P2");
  Require(p.CreateStraightLine("L1", "P1", "P2", ""), "the line L1");
}

// Leaves exactly the fixture's solid selected, as the commands on selected solids expect.
void SelectTheSolid(TPhysicalProblem& p) {
  TGeometryModel* geometry = p.GeometryModel();
  Require(geometry != nullptr, "finding the geometry model");
  geometry->SelectAllBasicObjects(false);
  TObject* solid = geometry->FindObjectByName(SolidName);
  Require(solid != nullptr, "finding the solid " + SolidName);
  Require(p.GeometryPickSelect(true, solid), "selecting the solid " + SolidName);
}

void MeshTheSolid(TGammaProblem& p) {
  Require(p.LoadBoundaryModel(), "loading the boundary model");
  SelectTheSolid(p);
  Require(p.CreateSelectedSolidsUniformSurfaceMesh("Constant (1 node)", "Quad", "24"), "meshing the faces");
}

void AddSourceAndDetector(TGammaProblem& p) {
  Require(p.LoadMeasuringModel(), "loading the measuring model");
  SelectTheSolid(p);
  Require(p.CreateSources("Point", "662000"), "the source");
  SelectTheSolid(p);
  Require(p.CreateDetectors(), "the detector");
}

void SolveAFewPhotons(TGammaProblem& p) {
  p.SetTotalGammaCount(20);
  p.SetStepGammaCount(10);
  p.SetRandomizing(false);
  p.SetResultTrajectories(rtAllTrajectories);
  Require(p.Solve(), "the solve");
}

}  // namespace

TFixtureProblem::~TFixtureProblem() {
  // The problem's files live in the folder, which goes after this body.
  if (TProblemManager* manager = ProblemManager()) {
    manager->DestroyProblem();
    if (OwnsManager) FinalizeGammaProblemManager();
  }
}

std::unique_ptr<TFixtureProblem> MakeFixtureProblem(TFixtureLevel level) {
  RegisterFixtureClasses();
  auto fixture = std::make_unique<TFixtureProblem>();
  if (!GammaProblemManager()) {
    InitializeGammaProblemManager();
    fixture->OwnsManager = true;
  }
  TGammaProblemManager* manager = GammaProblemManager();
  Require(manager != nullptr, "the problem manager");
  manager->DestroyProblem();
  if (level == TFixtureLevel::flNone) return fixture;

  const std::string folder = fixture->Folder.Path() + "/Problems";
  Require(manager->NewProblem("Fixture", folder, "The sample problem of the dialog tests"), "the new problem");
  fixture->Problem = manager->Problem();
  Require(fixture->Problem != nullptr, "the new gamma problem");
  TGammaProblem& p = *fixture->Problem;
  if (level >= TFixtureLevel::flGeometry) AddGeometry(p);
  if (level >= TFixtureLevel::flBoundary) MeshTheSolid(p);
  if (level >= TFixtureLevel::flMeasuring) AddSourceAndDetector(p);
  if (level >= TFixtureLevel::flResults) SolveAFewPhotons(p);
  // The sample stands for a problem as opened: none of it is unsaved work a load would ask about.
  p.MarkUnchanged();
  return fixture;
}

}  // namespace veltra::testing
