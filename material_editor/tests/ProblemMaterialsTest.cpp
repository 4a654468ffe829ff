// The problem's material manager on a real gamma problem: the installed operations reach the
// problem manager's current problem, whichever it is at the moment, and the problem logs each
// change in its information log.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "Log.h"
#include "MaterialManagerTestSupport.h"
#include "Models.Material.h"
#include "UnitFVeltraMaterialManager.h"
#include "Veltra.ProblemMaterials.h"
#include "Viziv.Manager.h"
#include "Viziv.Problem.h"

namespace veltra::testing {
namespace {

// The problem operations installed as the program installs them, the previous source put back.
class TInstalledOperations {
 public:
  TInstalledOperations() : fPrevious(InstallProblemMaterialOperations()) {}
  ~TInstalledOperations() { SetCurrentProblemMaterials(fPrevious); }

 private:
  TCurrentProblemMaterials fPrevious;
};

// The manager's information log written into a file of the fixture folder while it lives; it
// must go before the fixture, or the log would write the folder anew after it was removed.
class TLogFile {
 public:
  explicit TLogFile(const TFixtureProblem& fixture) : Path(fixture.Folder.Path() + "/information.log") {
    TLog* log = GammaProblemManager()->InformationLog();
    log->SetWriteIntoDrawer(false);
    log->SetFileName(Path);
    log->SetWriteIntoFile(true);
  }
  ~TLogFile() {
    if (GammaProblemManager()) GammaProblemManager()->InformationLog()->SetWriteIntoFile(false);
  }
  const std::string Path;
};

std::vector<std::string> EntriesStarting(const std::string& path, const std::string& start) {
  std::vector<std::string> found;
  for (const std::string& e : ReadLogEntries(path))
    if (e.rfind(start, 0) == 0) found.push_back(e);
  return found;
}

TEST(ProblemMaterials, WithoutACurrentProblemTheWindowHasNoModel) {
  TInstalledOperations installed;
  EXPECT_EQ(CurrentProblemMaterials(), nullptr) << "no problem manager";
  auto fixture = MakeFixtureProblem(TFixtureLevel::flNone);
  EXPECT_EQ(CurrentProblemMaterials(), nullptr) << "a manager without a problem";
  TScriptedPrompts prompts;
  TFormPtr<TFVeltraMaterialManager> form(CreateForm<TFVeltraMaterialManager>(TFormOwner::None()));
  form->ButtonClearClick();
  EXPECT_EQ(Boxes(prompts), std::vector<TBox>{Info("No problem exists.")});
}

TEST(ProblemMaterials, ChangesReachTheCurrentProblemAndItsLog) {
  TInstalledOperations installed;
  auto fixture = MakeFixtureProblem(TFixtureLevel::flGeometry);
  const TLogFile logFile(*fixture);
  const std::string& log = logFile.Path;
  TScriptedPrompts prompts;
  TFormPtr<TFVeltraMaterialManager> form(CreateForm<TFVeltraMaterialManager>(TFormOwner::None()));
  form->RefreshMaterials();
  ASSERT_EQ(form->ListBoxModel->count(), 1);
  EXPECT_EQ(form->ListBoxModel->item(0)->text().toStdString().rfind("Steel : ", 0), 0u);

  form->SpeedButtonCreateClick();
  form->Created()->SetName("Water");
  form->ButtonAddClick();
  EXPECT_EQ(fixture->Problem->MaterialModel()->MaterialList().size(), 2u);
  EXPECT_EQ(ListEntries(*form->ListBoxModel).size(), 2u);
  EXPECT_EQ(EntriesStarting(log, "Information : Material created : ").size(), 1u);

  // The same name again: the problem refuses and logs why; the window says it could not add.
  form->SpeedButtonCreateClick();
  form->Created()->SetName("Water");
  form->ButtonAddClick();
  EXPECT_EQ(EntriesStarting(log, "Error : Could not Add Material: \rMaterial already exists \"Water\".").size(), 1u);
  EXPECT_NE(form->Created(), nullptr) << "the refused material stays in the inspector";

  form->ListBoxModel->setCurrentRow(1);
  form->ButtonDeleteClick();
  EXPECT_EQ(EntriesStarting(log, "Information : Material deleted \"Water\".").size(), 1u);

  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paYes));
  form->ButtonClearClick();
  EXPECT_EQ(form->ListBoxModel->count(), 0);
  EXPECT_TRUE(fixture->Problem->MaterialModel()->MaterialList().empty());
  EXPECT_EQ(EntriesStarting(log, "Information : Material model cleared.").size(), 1u);
  std::vector<TBox> boxes = Boxes(prompts);
  ASSERT_EQ(boxes.size(), 3u);
  boxes.pop_back();  // the question before Clear Model
  EXPECT_EQ(boxes, (std::vector<TBox>{Info("Material added."), Info("Could not add material.")}));
}

std::vector<std::string> MaterialNames(const TPhysicalProblem& problem) {
  std::vector<std::string> names;
  for (TBaseMaterial* m : problem.MaterialModel()->MaterialList()) names.push_back(m->Name());
  return names;
}

// Read Model From replaces every material of the problem: it asks first, naming the solids whose
// material the file lacks, and anything but Yes keeps the problem's materials.
TEST(ProblemMaterials, ReadModelFromAsksFirstNamingTheSolidsThatWouldLoseTheirMaterial) {
  TInstalledOperations installed;
  struct TCase {
    const char* Label;
    std::vector<std::pair<std::string, double>> File;
    TPromptAnswer Answer;
    bool NamesTheSolid;
    std::vector<std::string> After;
  };
  const TCase cases[] = {
      {"lacks Steel, No", {{"Lead", 11.35}}, TPromptAnswer::paNo, true, {"Steel"}},
      {"lacks Steel, Cancel", {{"Lead", 11.35}}, TPromptAnswer::paCancel, true, {"Steel"}},
      {"lacks Steel, Yes", {{"Lead", 11.35}}, TPromptAnswer::paYes, true, {"Lead"}},
      {"holds Steel, Yes", {{"Steel", 7.9}, {"Lead", 11.35}}, TPromptAnswer::paYes, false, {"Steel", "Lead"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    auto fixture = MakeFixtureProblem(TFixtureLevel::flGeometry);
    const std::string file = WriteMaterialModelFile(fixture->Folder.Path(), "Others", c.File);
    TScriptedPrompts prompts;
    TFormPtr<TFVeltraMaterialManager> form(CreateForm<TFVeltraMaterialManager>(TFormOwner::None()));
    form->RefreshMaterials();
    prompts.Answer(TScriptedAnswer::Enter(file)).Answer(TScriptedAnswer::Press(c.Answer));
    form->ButtonReadFromClick();
    std::vector<TPromptRecord> questions;
    for (const TPromptRecord& r : prompts.Records())
      if (r.Icon == TPromptIcon::piQuestion) questions.push_back(r);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].Text, "Reading \"" + file + "\" replaces the materials of the problem.\r" +
                                     (c.NamesTheSolid ? "The materials read lack the material of solid \"BOX1\".\r" : "") +
                                     "Replace them?");
    EXPECT_EQ(MaterialNames(*fixture->Problem), c.After);
    std::vector<std::string> listed;
    for (const std::string& name : c.After) listed.push_back(name + " : Isotropic Solid");
    EXPECT_EQ(ListEntries(*form->ListBoxModel), listed);
  }
}

TEST(ProblemMaterials, ReadModelFromAProblemWithoutMaterialsAsksNothing) {
  TInstalledOperations installed;
  auto fixture = MakeFixtureProblem(TFixtureLevel::flEmpty);
  const std::string file = WriteMaterialModelFile(fixture->Folder.Path(), "Others", {{"Lead", 11.35}});
  TScriptedPrompts prompts;
  TFormPtr<TFVeltraMaterialManager> form(CreateForm<TFVeltraMaterialManager>(TFormOwner::None()));
  prompts.Answer(TScriptedAnswer::Enter(file));
  form->ButtonReadFromClick();
  EXPECT_EQ(prompts.Records().size(), 1u) << "the file dialog alone";
  EXPECT_EQ(MaterialNames(*fixture->Problem), std::vector<std::string>{"Lead"});
}

TEST(ProblemMaterials, AReplacedProblemIsReachedThroughTheSameWindow) {
  TInstalledOperations installed;
  TFormPtr<TFVeltraMaterialManager> form(CreateForm<TFVeltraMaterialManager>(TFormOwner::None()));
  {
    auto first = MakeFixtureProblem(TFixtureLevel::flGeometry);
    form->RefreshMaterials();
    EXPECT_EQ(form->ListBoxModel->count(), 1);
  }
  EXPECT_EQ(CurrentProblemMaterials(), nullptr) << "the fixture took its problem along";
  auto second = MakeFixtureProblem(TFixtureLevel::flEmpty);
  form->RefreshMaterials();
  EXPECT_EQ(form->ListBoxModel->count(), 0);
  ASSERT_NE(CurrentProblemMaterials(), nullptr);
  auto* operations = dynamic_cast<TProblemMaterialOperations*>(CurrentProblemMaterials());
  ASSERT_NE(operations, nullptr);
  EXPECT_EQ(&operations->Problem(), second->Problem);
}

// A file an older release wrote with a repeated name replaces the problem's materials whole, and
// the names its reader mended are told in one box after the read.
TEST(ProblemMaterials, ReadModelFromTellsTheNamesItsReaderMendedInOneBox) {
  TInstalledOperations installed;
  auto fixture = MakeFixtureProblem(TFixtureLevel::flGeometry);
  const std::string file = WriteOlderMaterialModelFile(fixture->Folder.Path(), "Older", {"Steel", "Steel"});
  TScriptedPrompts prompts;
  TFormPtr<TFVeltraMaterialManager> form(CreateForm<TFVeltraMaterialManager>(TFormOwner::None()));
  form->RefreshMaterials();
  prompts.Answer(TScriptedAnswer::Enter(file)).Answer(TScriptedAnswer::Press(TPromptAnswer::paYes));
  form->ButtonReadFromClick();
  EXPECT_EQ(MaterialNames(*fixture->Problem), (std::vector<std::string>{"Steel", "Steel (2)"}));
  const std::vector<TBox> boxes = Boxes(prompts);
  ASSERT_EQ(boxes.size(), 2u) << "the question, then the repairs";
  EXPECT_EQ(boxes[1], (TBox{TPromptIcon::piWarning,
                            "The file \"" + file +
                                "\" was opened with these values changed; nothing is written until you save:\r"
                                "\"Name\" of \"Steel (2)\": \"Steel\" read, \"Steel (2)\" used."}));
}

// Clear Model removes every material of the problem: it asks first, naming the solids whose
// material would go, as Read Model From does, and anything but Yes keeps the materials.
TEST(ProblemMaterials, ClearModelAsksFirstNamingTheSolidsThatWouldLoseTheirMaterial) {
  TInstalledOperations installed;
  struct TCase {
    const char* Label;
    bool SolidsMadeOfIt;
    TPromptAnswer Answer;
    std::vector<std::string> After;
  };
  const TCase cases[] = {
      {"used, No", true, TPromptAnswer::paNo, {"Steel"}},
      {"used, Cancel", true, TPromptAnswer::paCancel, {"Steel"}},
      {"used, Yes", true, TPromptAnswer::paYes, {}},
      {"unused, Yes", false, TPromptAnswer::paYes, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    auto fixture = MakeFixtureProblem(c.SolidsMadeOfIt ? TFixtureLevel::flGeometry : TFixtureLevel::flEmpty);
    if (!c.SolidsMadeOfIt) {
      auto* steel = NewObject<TIsotropicSolid>();
      steel->SetName("Steel");
      ASSERT_TRUE(fixture->Problem->AddMaterial(steel));
    }
    ASSERT_EQ(MaterialNames(*fixture->Problem), std::vector<std::string>{"Steel"});
    TScriptedPrompts prompts;
    TFormPtr<TFVeltraMaterialManager> form(CreateForm<TFVeltraMaterialManager>(TFormOwner::None()));
    form->RefreshMaterials();
    prompts.Answer(TScriptedAnswer::Press(c.Answer));
    form->ButtonClearClick();
    const auto records = prompts.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Icon, TPromptIcon::piQuestion);
    EXPECT_EQ(records[0].Text, std::string("Clearing removes every material of the problem.\r") +
                                   (c.SolidsMadeOfIt ? "The solid \"BOX1\" loses its material.\r" : "") +
                                   "Clear the material model?");
    EXPECT_EQ(MaterialNames(*fixture->Problem), c.After);
    EXPECT_EQ(form->ListBoxModel->count(), int(c.After.size()));
  }
  // An empty model is cleared without a question.
  auto fixture = MakeFixtureProblem(TFixtureLevel::flEmpty);
  TScriptedPrompts prompts;
  TFormPtr<TFVeltraMaterialManager> form(CreateForm<TFVeltraMaterialManager>(TFormOwner::None()));
  form->ButtonClearClick();
  EXPECT_TRUE(prompts.Records().empty());
}

// Delete removes one material: a material solids are made of goes only after a question that names
// them, as Clear Model asks, also while the geometry is not loaded (its file names them); anything but
// Yes keeps it. A material no solid is made of goes without a question.
TEST(ProblemMaterials, DeleteAsksFirstNamingTheSolidsMadeOfTheMaterial) {
  TInstalledOperations installed;
  struct TCase {
    const char* Label;
    const char* Material;
    bool GeometryLoaded;
    TPromptAnswer Answer;  // when asked
    bool Asks;
    bool Deleted;
  };
  const TCase cases[] = {
      {"used, No", "Steel", true, TPromptAnswer::paNo, true, false},
      {"used, Cancel", "Steel", true, TPromptAnswer::paCancel, true, false},
      {"used, Yes", "Steel", true, TPromptAnswer::paYes, true, true},
      {"used, geometry not loaded, No", "Steel", false, TPromptAnswer::paNo, true, false},
      {"used, geometry not loaded, Yes", "Steel", false, TPromptAnswer::paYes, true, true},
      {"unused", "Water", true, TPromptAnswer::paNo, false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    auto fixture = MakeFixtureProblem(TFixtureLevel::flGeometry);
    auto* water = NewObject<TIsotropicSolid>();
    water->SetName("Water");
    ASSERT_TRUE(fixture->Problem->AddMaterial(water));
    if (!c.GeometryLoaded) {
      ASSERT_TRUE(fixture->Problem->UnLoadGeometryModel());
    }
    TScriptedPrompts prompts;
    TFormPtr<TFVeltraMaterialManager> form(CreateForm<TFVeltraMaterialManager>(TFormOwner::None()));
    form->RefreshMaterials();
    const std::vector<std::string> names = MaterialNames(*fixture->Problem);
    const auto at = std::find(names.begin(), names.end(), c.Material);
    ASSERT_NE(at, names.end());
    form->ListBoxModel->setCurrentRow(int(at - names.begin()));
    prompts.Answer(TScriptedAnswer::Press(c.Answer));
    form->ButtonDelete->click();
    const auto records = prompts.Records();
    if (c.Asks) {
      ASSERT_EQ(records.size(), 1u) << "the question alone: a No is no failure to tell";
      EXPECT_EQ(records[0].Icon, TPromptIcon::piQuestion);
      EXPECT_EQ(records[0].Text, std::string("Deleting removes the material \"") + c.Material +
                                     "\" of the problem.\rThe solid \"BOX1\" loses its material.\r"
                                     "Delete the material?");
    } else {
      EXPECT_TRUE(records.empty());
    }
    const std::vector<std::string> after = MaterialNames(*fixture->Problem);
    EXPECT_EQ(std::find(after.begin(), after.end(), c.Material) == after.end(), c.Deleted);
    EXPECT_EQ(form->ListBoxModel->count(), int(after.size()));
  }
}

// With the geometry not loaded, a material renamed is the material of the solids its former name
// was theirs in the file: Delete, Clear Model and Read Model From find those solids under the new name
// and ask naming them, as with the geometry loaded.
TEST(ProblemMaterials, WithTheGeometryUnloadedTheSolidsAreFoundUnderTheNewNameOfTheirMaterial) {
  TInstalledOperations installed;
  struct TCase {
    const char* Label;
    std::function<void(TFVeltraMaterialManager&, TScriptedPrompts&, const std::string& file)> Press;
    std::string Question;  // with FILE for the file read
    // A read replaces the renamed, unsaved materials: it asks about saving them first (No here).
    bool AsksToSaveFirst = false;
  };
  const TCase cases[] = {
      {"Delete",
       [](TFVeltraMaterialManager& form, TScriptedPrompts& prompts, const std::string&) {
         form.ListBoxModel->setCurrentRow(0);
         prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
         form.ButtonDelete->click();
       },
       "Deleting removes the material \"Alloy\" of the problem.\rThe solid \"BOX1\" loses its material.\r"
       "Delete the material?"},
      {"Clear Model",
       [](TFVeltraMaterialManager& form, TScriptedPrompts& prompts, const std::string&) {
         prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
         form.ButtonClearClick();
       },
       "Clearing removes every material of the problem.\rThe solid \"BOX1\" loses its material.\r"
       "Clear the material model?"},
      // The file holds the former name only: once renamed, the solid's material is not among them.
      {"Read Model From",
       [](TFVeltraMaterialManager& form, TScriptedPrompts& prompts, const std::string& file) {
         prompts.Answer(TScriptedAnswer::Enter(file))
             .Answer(TScriptedAnswer::Press(TPromptAnswer::paNo))
             .Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
         form.ButtonReadFromClick();
       },
       "Reading \"FILE\" replaces the materials of the problem.\r"
       "The materials read lack the material of solid \"BOX1\".\rReplace them?",
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    auto fixture = MakeFixtureProblem(TFixtureLevel::flGeometry);
    const std::string file = WriteMaterialModelFile(fixture->Folder.Path(), "Others", {{"Steel", 7.9}});
    ASSERT_TRUE(fixture->Problem->UnLoadGeometryModel());
    fixture->Problem->MaterialModel()->GetMaterials("Steel")->SetName("Alloy");
    fixture->Problem->MaterialModelEdited();
    TScriptedPrompts prompts;
    TFormPtr<TFVeltraMaterialManager> form(CreateForm<TFVeltraMaterialManager>(TFormOwner::None()));
    form->RefreshMaterials();
    c.Press(*form, prompts, file);
    std::vector<std::string> questions;
    for (const TPromptRecord& r : prompts.Records())
      if (r.Icon == TPromptIcon::piQuestion) questions.push_back(r.Text);
    std::string question = c.Question;
    if (const std::size_t at = question.find("FILE"); at != std::string::npos) question.replace(at, 4, file);
    std::vector<std::string> expected{question};
    if (c.AsksToSaveFirst) expected.insert(expected.begin(), "Save changes to model \"MaterialModel\" (Material Model)?");
    EXPECT_EQ(questions, expected);
    EXPECT_EQ(MaterialNames(*fixture->Problem), std::vector<std::string>{"Alloy"}) << "No keeps the material";
  }
}

}  // namespace
}  // namespace veltra::testing
