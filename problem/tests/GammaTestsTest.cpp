// The built-in gamma tests: their registration, and the guard that stops a transport run whose
// scene does not have the surfaces the meshing steps address by position.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BVP.Problem.h"
#include "Models.Boundary.h"
#include "ProblemCommandTestSupport.h"
#include "Viziv.Solver.h"
#include "Viziv.Test.h"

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

// A boundary problem with nothing of its own.
class TSceneProblem : public TBoundaryProblem {
  VELTRA_CLASS(TSceneProblem, TBoundaryProblem)
  TSolverClass SolverClass() const override { return TGammaSolver::StaticClass(); }
  std::string ProblemFileExtension() const override { return "gprm"; }
  std::string GetAnalysisName() const override { return "Test"; }
  bool IsAnalysisQuantity(TPhysicalQuantity q) const override { return q == pqRadiation; }
  TPhysicalQuantity AnalysisMainQuantity() const override { return pqRadiation; }
  bool IsValidAnalysis(const std::string& name) const override { return name == "Test"; }
  bool AnalysisRealized(const std::string& name) const override { return IsValidAnalysis(name); }
  void SelectAnalysis(const std::string&) override {}
  bool Solve() override { return false; }
  std::string DefaultAnalysis() const override { return "Test"; }
};

VELTRA_BEGIN_CLASS(TSceneProblem)
VELTRA_END_CLASS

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
  TSceneProblem* p = new TSceneProblem;
  p->Create("Scene", dir.string());
  p->SetInformationLog(&log);
  ASSERT_TRUE(p->LoadGeometryModel());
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
