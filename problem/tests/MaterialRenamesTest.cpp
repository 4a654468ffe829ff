// Solids find their material by name: a material's new name, given at an open (the repair of a name
// an older release let it have) or in the material manager, is taken by the solids made of it, so
// that every solid still finds the material it found before, whichever model is loaded first.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "GammaProblemTestSupport.h"
#include "Geometry.ParametricSolids.h"
#include "Geometry.Solids.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Physics.Materials.h"
#include "Reflection.h"
#include "Viziv.Problem.h"

namespace veltra::testing {
namespace {

class MaterialRenamesTest : public TGammaFolderTest {
 protected:
  void SetUp() override {
    TGammaFolderTest::SetUp();
    Capture(log);
    problem = new TGammaProblem;
    problem->Create("Renames", dir.string());
    problem->SetInformationLog(&log);
  }
  void TearDown() override {
    Free(problem);
    log.SetWriteIntoFile(false);
    TGammaFolderTest::TearDown();
  }
  // A material of that density, stored under name whatever the rule says of it.
  TBaseMaterial* AddMaterial(const std::string& name, TFloat density) {
    auto* m = NewObject<TIsotropicSolid>();
    m->SetName("Material " + std::to_string(++made));
    m->SetZ(20);
    m->SetZA(0.45);
    m->SetDensity(density);
    EXPECT_TRUE(problem->AddMaterial(m));
    m->SetStoredName(name);
    return m;
  }
  void AddSolid(const std::string& name, const std::string& material) {
    auto* box = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"1", "1", "1"});
    box->SetName(name);
    box->SetMaterialName(material);
    problem->GeometryModel()->AddObject(box);
  }
  TBaseSolid* Solid(const std::string& name) const {
    return AsClass<TBaseSolid>(problem->GeometryModel()->FindObjectByName(name));
  }
  // The density of the material the solid finds by its name; -1 when it finds none.
  TFloat DensityFound(const std::string& solid) const {
    const TBaseMaterial* m = problem->MaterialModel()->GetMaterials(Solid(solid)->MaterialName());
    return m ? m->Density() : -1;
  }

  TLog log;
  TGammaProblem* problem = nullptr;
  int made = 0;
};

// An older release let materials be named "Lead " and "NaI" twice; the open repairs the first to
// "Lead" and the second "NaI" to "NaI (2)". The solid of "Lead " takes "Lead", named in the open's
// notes; the solids of "NaI" found the first of that name and keep it.
TEST_F(MaterialRenamesTest, TheSolidsOfAMaterialWhoseNameAnOpenRepairsTakeTheNewName) {
  for (bool geometryFirst : {true, false}) {
    SCOPED_TRACE(geometryFirst ? "geometry loaded first" : "materials loaded first");
    std::filesystem::remove(Path("Renames.mmdl"));
    std::filesystem::remove(Path("Renames.gmdl"));
    ASSERT_TRUE(problem->LoadMaterialModel());
    AddMaterial("Lead ", 11.35);
    AddMaterial("NaI", 3.67);
    AddMaterial("NaI", 1.0);
    ASSERT_TRUE(problem->SaveMaterialModel());
    ASSERT_TRUE(problem->LoadGeometryModel());
    AddSolid("Shield", "Lead ");
    AddSolid("Crystal", "NaI");
    ASSERT_TRUE(problem->SaveGeometryModel());
    ASSERT_TRUE(problem->DestroyMaterialModel());
    ASSERT_TRUE(problem->DestroyGeometryModel());
    problem->TakeReadNotes();

    const auto loadGeometry = [&] { ASSERT_TRUE(problem->LoadGeometryModel()); };
    if (geometryFirst) loadGeometry();
    ASSERT_TRUE(problem->LoadMaterialModel());
    if (!geometryFirst) loadGeometry();
    EXPECT_EQ(Solid("Shield")->MaterialName(), "Lead");
    EXPECT_EQ(Solid("Crystal")->MaterialName(), "NaI");
    EXPECT_EQ(DensityFound("Shield"), 11.35);
    EXPECT_EQ(DensityFound("Crystal"), 3.67);
    const std::string notes = problem->TakeReadNotes();
    EXPECT_NE(notes.find("\"Name\" of \"Lead\": \"Lead \" read, \"Lead\" used."), std::string::npos) << notes;
    EXPECT_NE(notes.find("Solid \"Shield\" takes the new name \"Lead\" of its material \"Lead \"."), std::string::npos)
        << notes;
    EXPECT_EQ(notes.find("Crystal"), std::string::npos) << notes;
    ASSERT_TRUE(problem->DestroyMaterialModel());
    ASSERT_TRUE(problem->DestroyGeometryModel());
  }
}

// An earlier release made a solid of any material name. Such a file opens, each solid keeping the name
// as stored (a material of that name may yet be added, and is then found), and the open tells every
// solid whose material the Material Name row refuses, with the row's refusal, in its box and the log:
// nothing is written meanwhile, and no save writes them back unsaid. Objects added from such a file
// are told alike.
TEST_F(MaterialRenamesTest, AGeometryWhoseSolidsNameMaterialsTheRowRefusesOpensAndTellsThem) {
  ASSERT_TRUE(problem->LoadMaterialModel());
  AddMaterial("Lead", 11.35);
  ASSERT_TRUE(problem->SaveMaterialModel());
  ASSERT_TRUE(problem->LoadGeometryModel());
  const std::vector<std::pair<std::string, std::string>> solids = {
      {"Ghost", "Nothing"}, {"Empty", ""}, {"Split", "Lead\nglass"}, {"Padded", " Steel "}, {"Shield", "Lead"}};
  for (const auto& [name, material] : solids) AddSolid(name, material);
  ASSERT_TRUE(problem->SaveGeometryModel());
  ASSERT_TRUE(problem->DestroyGeometryModel());
  ASSERT_TRUE(problem->DestroyMaterialModel());
  problem->TakeReadNotes();
  const auto bytes = [this](const std::string& file) {
    std::ifstream in(Path(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string stored = bytes("Renames.gmdl");
  // The refusals the row gives, with the solid's stored name.
  const auto refusal = [](const std::string& name, const std::string& material) {
    try {
      TBaseSolid::RequireMaterialName(name, material, [](const std::string& m) { return m == "Lead"; });
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  const auto expectTold = [&](const std::string& notes, const std::string& prefix) {
    for (const auto& [name, material] : solids) {
      SCOPED_TRACE(name);
      const std::string why = refusal(prefix + name, material);
      if (why.empty()) {
        EXPECT_EQ(notes.find("\"" + prefix + name + "\""), std::string::npos) << notes;
        continue;
      }
      EXPECT_NE(notes.find(why), std::string::npos) << notes;
    }
  };

  const std::size_t mark = Mark();
  ASSERT_TRUE(problem->LoadGeometryModel());
  for (const auto& [name, material] : solids) {
    ASSERT_NE(Solid(name), nullptr) << name;
    EXPECT_EQ(Solid(name)->MaterialName(), material) << "kept as stored";
  }
  const std::string notes = problem->TakeReadNotes();
  expectTold(notes, "");
  std::size_t warned = 0;
  for (const std::string& entry : Entries(mark))
    if (entry.rfind("Warning : \"MaterialName\" of ", 0) == 0) ++warned;
  EXPECT_EQ(warned, 4u);
  EXPECT_EQ(bytes("Renames.gmdl"), stored) << "the open writes nothing";

  // Added from the file beside the solids already there, they are renamed and told by their new names.
  std::filesystem::copy_file(Path("Renames.gmdl"), Path("Earlier.gmdl"));
  ASSERT_TRUE(problem->AddGeometryFromModelFile(Path("Earlier.gmdl")));
  const std::string added = problem->TakeReadNotes();
  for (const auto& [name, material] : solids) {
    const std::string why = refusal(name + " (2)", material);
    if (!why.empty()) {
      EXPECT_NE(added.find(why), std::string::npos) << added;
    }
  }
  EXPECT_EQ(added.find("\"MaterialName\" of \"Ghost\""), std::string::npos) << "the solids there already are not told again";
}

// Objects added from another file with a solid whose material the problem lacks: the solid is named
// before anything is added, and the caller may keep the whole file out; taken, it is told before the
// renames of what was added, in the open's notes and the log.
TEST_F(MaterialRenamesTest, SolidsOfAMaterialTheProblemLacksAreNamedBeforeAnythingIsAdded) {
  ASSERT_TRUE(problem->LoadMaterialModel());
  AddMaterial("Lead", 11.35);
  ASSERT_TRUE(problem->LoadGeometryModel());
  AddSolid("Shield", "Lead");
  AddSolid("Ghost", "Nothing");
  ASSERT_TRUE(problem->SaveGeometryModelAs(Path("Parts.gmdl")));
  problem->TakeReadNotes();
  const std::size_t held = problem->GeometryModel()->Objects().size();

  TStringArray asked;
  const std::size_t mark = Mark();
  EXPECT_FALSE(problem->AddGeometryFromModelFile(Path("Parts.gmdl"), [&asked](const TStringArray& refusals) {
    asked = refusals;
    return false;
  }));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("\"Ghost\""), std::string::npos) << asked[0];
  EXPECT_NE(asked[0].find("Nothing"), std::string::npos) << asked[0];
  EXPECT_EQ(problem->GeometryModel()->Objects().size(), held) << "nothing is added";
  ASSERT_FALSE(Entries(mark).empty());
  EXPECT_NE(Entries(mark).back().find("Nothing was added."), std::string::npos) << Entries(mark).back();

  // Added without a question, the solid is told first: before the renames of the added objects.
  const std::size_t before = Mark();
  ASSERT_TRUE(problem->AddGeometryFromModelFile(Path("Parts.gmdl")));
  EXPECT_GT(problem->GeometryModel()->Objects().size(), held);
  const std::string notes = problem->TakeReadNotes();
  const std::size_t ghost = notes.find("\"Ghost (2)\"");
  const std::size_t rename = notes.find("\"Shield\" read, \"Shield (2)\" used.");
  ASSERT_NE(ghost, std::string::npos) << notes;
  ASSERT_NE(rename, std::string::npos) << notes;
  EXPECT_LT(ghost, notes.find("\"Name\" of")) << notes;
  const std::vector<std::string> entries = Entries(before);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front().rfind("Warning : \"MaterialName\" of \"Ghost (2)\"", 0), 0u) << entries.front();
}

// A material renamed in the material manager (in its inspector, or by the property's text) takes the
// solids made of it along, also those of a geometry loaded only afterwards, each named in the log.
TEST_F(MaterialRenamesTest, TheSolidsOfAMaterialRenamedInTheManagerTakeTheNewName) {
  ASSERT_TRUE(problem->LoadMaterialModel());
  TBaseMaterial* nai = AddMaterial("NaI", 3.67);
  AddMaterial("Lead", 11.35);
  ASSERT_TRUE(problem->LoadGeometryModel());
  AddSolid("Crystal", "NaI");
  AddSolid("Shield", "Lead");
  const std::size_t mark = Mark();

  nai->SetName("Sodium iodide");
  problem->MaterialModelEdited();
  EXPECT_EQ(Solid("Crystal")->MaterialName(), "Sodium iodide");
  EXPECT_EQ(Solid("Shield")->MaterialName(), "Lead");
  EXPECT_EQ(Entries(mark).at(0),
            "Information : Solid \"Crystal\" takes the new name \"Sodium iodide\" of its material \"NaI\".");

  ASSERT_TRUE(problem->SetMaterialModelBasicObjectProperty("Sodium iodide", "Name", "NaI2"));
  EXPECT_EQ(Solid("Crystal")->MaterialName(), "NaI2");
  EXPECT_EQ(DensityFound("Crystal"), 3.67);

  // With the geometry not loaded, the rename reaches its solids at its load.
  ASSERT_TRUE(problem->SaveGeometryModel());
  ASSERT_TRUE(problem->DestroyGeometryModel());
  nai->SetName("Scintillator");
  problem->MaterialModelEdited();
  ASSERT_TRUE(problem->LoadGeometryModel());
  EXPECT_EQ(Solid("Crystal")->MaterialName(), "Scintillator");
  EXPECT_EQ(DensityFound("Crystal"), 3.67);
  EXPECT_EQ(DensityFound("Shield"), 11.35);
}

}  // namespace
}  // namespace veltra::testing
