// A solid is made of a material it names: what renames a material reaches every file that names it,
// whichever model is loaded, and a name typed or set for a solid's material must be one of the
// problem's materials. A mesh's solid is found from the surface it lies on and is never typed.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Boundary.h"
#include "GammaSceneTestSupport.h"
#include "Geometry.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Solids.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Reflection.h"
#include "SampleModels.h"
#include "TextUtils.h"
#include "Viziv.Manager.h"
#include "Viziv.Problem.h"

namespace veltra::testing {
namespace {

// A command that writes the renamed material model while the geometry is not loaded.
struct TMaterialSave {
  const char* Name;
  std::function<bool(TGammaProblem&)> Save;
};

class MaterialRenameWhileTheGeometryIsNotLoaded : public TGammaSceneTest,
                                                  public ::testing::WithParamInterface<TMaterialSave> {
 protected:
  std::string GeometryFile() const { return problem->GetModelFileName(TGeometryModel::StaticClass()); }
};

// The files the command wrote, read again by a problem of their own as a new process reads them:
// the detector's solid names the material's new name, and the problem solves.
TEST_P(MaterialRenameWhileTheGeometryIsNotLoaded, ReachesTheGeometryFileAndTheProblemSolvesWhenOpened) {
  MakeScene();
  ASSERT_TRUE(problem->SaveAll());
  ASSERT_TRUE(problem->UnLoadGeometryModel());
  const std::string formerGeometry = GeometryFile();
  const TFileBytes before = ReadFile(formerGeometry);
  // Twice, so that the solid follows a name the material has left again.
  ASSERT_TRUE(problem->SetMaterialModelBasicObjectProperty("NaI", "Name", "Iodide"));
  ASSERT_TRUE(problem->SetMaterialModelBasicObjectProperty("Iodide", "Name", "Sodium iodide"));
  ASSERT_EQ(problem->GeometryModel(), nullptr);

  ASSERT_TRUE(GetParam().Save(*problem)) << problem->SaveRefusal();
  const std::string saved = GeometryFile();
  // Nothing else of the geometry changes: the file grows by the new name's UTF-16 units alone.
  EXPECT_EQ(ReadFile(saved).size(), before.size() + 2 * (std::string("Sodium iodide").size() - 3));
  if (saved != formerGeometry) {
    EXPECT_TRUE(ReadFile(formerGeometry) == before) << "the former problem's file";
  }

  const std::string file = problem->GetFileName();
  Free(problem);
  problem = nullptr;
  auto* manager = NewObject<TGammaProblemManager>();
  ASSERT_TRUE(manager->OpenProblem(file));
  TGammaProblem* opened = manager->Problem();
  ASSERT_NE(opened, nullptr);
  if (!opened->GeometryModel()) {
    ASSERT_TRUE(opened->LoadGeometryModel());
  }
  ASSERT_TRUE(opened->LoadMaterialModel());
  ASSERT_TRUE(opened->LoadBoundaryModel());
  ASSERT_TRUE(opened->LoadMeasuringModel());
  const auto* crystal = AsClass<TBaseSolid>(opened->GeometryModel()->FindObjectByName("Detector"));
  ASSERT_NE(crystal, nullptr);
  EXPECT_EQ(crystal->MaterialName(), "Sodium iodide");
  opened->SetTotalGammaCount(200);
  opened->SetStepGammaCount(200);
  EXPECT_TRUE(opened->Solve()) << opened->SolutionRefusal();
  Free(manager);
}

INSTANTIATE_TEST_SUITE_P(
    EverySaveOfTheMaterialModel, MaterialRenameWhileTheGeometryIsNotLoaded,
    ::testing::Values(TMaterialSave{"SaveAll", [](TGammaProblem& p) { return p.SaveAll(); }},
                      TMaterialSave{"SaveMaterialModel", [](TGammaProblem& p) { return p.SaveMaterialModel(); }},
                      TMaterialSave{"UnLoadMaterialModel", [](TGammaProblem& p) { return p.UnLoadMaterialModel(); }},
                      TMaterialSave{"SaveAs", [](TGammaProblem& p) { return p.SaveAs("Copy", p.WorkingDirectory()); }}),
    [](const ::testing::TestParamInfo<TMaterialSave>& info) { return std::string(info.param.Name); });

// A geometry file that does not read cannot follow: the save says so, naming the file, and the rename
// waits; once the file reads again the next save writes it.
TEST_F(TGammaSceneTest, ARenameTheGeometryFileCannotTakeFailsTheSaveAndWaits) {
  MakeScene();
  ASSERT_TRUE(problem->SaveAll());
  ASSERT_TRUE(problem->UnLoadGeometryModel());
  const std::string geometryFile = problem->GetModelFileName(TGeometryModel::StaticClass());
  const TFileBytes good = ReadFile(geometryFile);
  WriteText(geometryFile, "no model");
  ASSERT_TRUE(problem->SetMaterialModelBasicObjectProperty("NaI", "Name", "Sodium iodide"));
  EXPECT_FALSE(problem->SaveAll());
  EXPECT_NE(problem->SaveRefusal().find(Quoted(geometryFile)), std::string::npos) << problem->SaveRefusal();

  WriteText(geometryFile, std::string(good.begin(), good.end()));
  ASSERT_TRUE(problem->SaveAll()) << problem->SaveRefusal();
  ASSERT_TRUE(problem->LoadGeometryModel());
  detector = AsClass<TBaseSolid>(problem->GeometryModel()->FindObjectByName("Detector"));
  ASSERT_NE(detector, nullptr);
  EXPECT_EQ(detector->MaterialName(), "Sodium iodide");
}

// Where the solid stands decides what its material may be named: in a problem's geometry, one of the
// problem's materials; in a geometry of no problem, any name a material can bear; outside a model
// (as the creation commands name it), anything. The row and the setter called from code judge alike.
TEST_F(TGammaSceneTest, ASolidsMaterialNameIsOneOfTheProblemsMaterials) {
  MakeScene();
  TGeometryModel* loose = sample::NewSampleModel<TGeometryModel>();
  auto* alone = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"1", "1", "1"});
  loose->AddObject(alone);
  auto* unheld = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"1", "1", "1"});
  struct TPlace {
    const char* Name;
    TBaseSolid* Solid;
  };
  const TPlace places[] = {{"a problem's geometry", detector}, {"a geometry of no problem", alone}, {"no model", unheld}};
  struct TCase {
    std::string Value;
    const char* Refusal[3];  // in each place; "" when taken
  };
  const TCase cases[] = {
      {"Al", {"", "", ""}},
      {"Nothing", {"\"Nothing\" is no material of the problem.", "", ""}},
      {"", {"A material needs a name.", "A material needs a name.", ""}},
      {"Na\nI", {"has a line break.", "has a line break.", ""}},
      {" NaI", {"begins or ends with a blank.", "begins or ends with a blank.", ""}},
      {std::string(100000, 'x'), {"longer than 255 characters.", "longer than 255 characters.", ""}},
  };
  for (int at = 0; at < 3; ++at) {
    TBaseSolid* solid = places[at].Solid;
    for (const TCase& c : cases)
      for (bool row : {true, false}) {
        SCOPED_TRACE(std::string(places[at].Name) + (row ? ", the row, " : ", from code, ") +
                     c.Value.substr(0, 20));
        solid->FollowMaterialRename("NaI");
        std::string refusal;
        try {
          if (row)
            SetPropText(solid, GetPropInfo(solid, "MaterialName"), c.Value);
          else
            solid->SetMaterialName(c.Value);
        } catch (const std::exception& e) {
          refusal = e.what();
        }
        const std::string expected = c.Refusal[at];
        if (expected.empty()) {
          EXPECT_EQ(refusal, "");
          EXPECT_EQ(solid->MaterialName(), c.Value);
        } else {
          EXPECT_EQ(refusal.rfind("\"MaterialName\" of \"" + solid->Name() + "\": ", 0), 0u) << refusal;
          EXPECT_NE(refusal.find(expected), std::string::npos) << refusal;
          EXPECT_EQ(solid->MaterialName(), "NaI");
        }
      }
  }
  std::string ignored;
  TBaseModel* model = loose;
  TBaseModel::DestroyModel(model, ignored);
  TGeomObjectArray made{unheld};
  AddGeneratedObjects(made);
  DestroyLinkedGeomObjects(made, ignored);
}

// The solid a mesh lies on follows its surface; typed, a name would be written and lost at the next
// open, so the row is shown and never taken.
TEST_F(TGammaSceneTest, AMeshsTargetSolidRowIsShownAndNeverTaken) {
  MakeScene();
  TBaseBoundaryElements* mesh = problem->BoundaryModel()->Boundaries().at(0);
  const std::string solid = mesh->TargetSolid();
  ASSERT_FALSE(solid.empty());
  const PPropInfo row = GetPropInfo(mesh, "TargetSolid");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->Readable());
  EXPECT_FALSE(row->Writable());
  EXPECT_ANY_THROW(SetPropText(mesh, row, "abc"));
  EXPECT_EQ(mesh->TargetSolid(), solid);
}

}  // namespace
}  // namespace veltra::testing
