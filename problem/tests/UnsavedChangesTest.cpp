// Whether a problem holds unsaved work is each model's own judgement of what a save would write: every
// command that changes a model marks it, whatever path the change took (a command, a setter behind no
// command, an analysis of the results, a solve), and a load, a selection or the statistics do not. A
// load that would replace a changed model asks first, and each answer keeps or writes exactly what it
// says.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GammaSceneTestSupport.h"
#include "HeadlessProgress.h"
#include "Geometry.Solids.h"
#include "Measuring.Sources.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Physics.Materials.h"
#include "Viziv.Problem.h"
#include "WindowHooks.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

using UnsavedChangesTest = TGammaSceneTest;

// The problem's models by kind, for tables over them.
struct TModelKind {
  const char* Name;
  std::function<TBaseModel*(TGammaProblem&)> Model;
};

std::vector<TModelKind> ModelKinds() {
  return {{"materials", [](TGammaProblem& p) -> TBaseModel* { return p.MaterialModel(); }},
          {"geometry", [](TGammaProblem& p) -> TBaseModel* { return p.GeometryModel(); }},
          {"boundary", [](TGammaProblem& p) -> TBaseModel* { return p.BoundaryModel(); }},
          {"measuring", [](TGammaProblem& p) -> TBaseModel* { return p.MeasuringModel(); }},
          {"results", [](TGammaProblem& p) -> TBaseModel* { return p.ResultModel(); }}};
}

// The kinds whose model tells a change now.
std::vector<std::string> ChangedKinds(TGammaProblem& problem) {
  std::vector<std::string> changed;
  for (const TModelKind& kind : ModelKinds())
    if (TBaseModel* model = kind.Model(problem); model && model->Changed()) changed.push_back(kind.Name);
  return changed;
}

TEST_F(UnsavedChangesTest, EveryCommandThatChangesAModelMarksThatModelAndNothingElseDoes) {
  MakeScene();
  problem->SetTotalGammaCount(2000);
  problem->SetStepGammaCount(2000);
  problem->SetResultTrajectories(rtAllTrajectories);
  ASSERT_TRUE(problem->Solve());
  ASSERT_TRUE(problem->SaveAll());
  ASSERT_FALSE(problem->Changed());
  EXPECT_TRUE(ChangedKinds(*problem).empty());

  // Looking at the models, picking their objects and reading a model again change nothing a save writes.
  problem->GeometryModel()->SelectAllBasicObjects(true);
  problem->BoundaryModel()->SelectAllBasicObjects(true);
  problem->MeasuringModel()->SelectAllBasicObjects(true);
  problem->GetGeometryModelStatistics();
  problem->GetBoundaryModelStatistics();
  ASSERT_TRUE(problem->LoadMeasuringModel());
  EXPECT_FALSE(problem->Changed());

  auto* aluminium = dynamic_cast<TIsotropicSolid*>(problem->MaterialModel()->GetMaterials("Al"));
  ASSERT_NE(aluminium, nullptr);
  const struct {
    const char* what;
    std::function<bool()> command;
    std::vector<std::string> changes;  // the kinds marked; empty for the problem's own record
  } cases[] = {
      {"a point made", [&] { return problem->CreatePoint("P9", "2", "2", "2", ""); }, {"geometry"}},
      {"a solid renamed through its row",
       [&] { return problem->SetGeometryModelBasicObjectProperty("Plate", "Name", "Slab"); },
       // The plate's meshes name the solid they lie on.
       {"geometry", "boundary"}},
      {"a solid's colour set behind every command",
       [&] {
         static_cast<TGeomObject*>(problem->GeometryModel()->FindObjectByName("Slab"))->SetFColor({0.5, 0.5, 0.5});
         return true;
       },
       {"geometry"}},
      {"a mesh renamed",
       [&] {
         return problem->SetBoundaryModelBasicObjectProperty(problem->BoundaryModel()->Boundaries()[0]->Name(),
                                                             "Name", "Renamed");
       },
       {"boundary"}},
      {"a source's activity set behind every command",
       [&] {
         problem->MeasuringModel()->Sources()[0]->SetActivity(0.5);
         return true;
       },
       {"measuring"}},
      {"a material's density set behind every command",
       [&] {
         aluminium->SetDensity(2.7);
         return true;
       },
       {"materials"}},
      {"every trajectory marked Bad",
       [&] { return problem->IncludeParticleStateInTrajectories({"G-Trajectories1"}, "Bad", true); }, {"results"}},
      {"the trajectories deleted by state",
       [&] { return problem->DeleteTrajectories({"G-Trajectories1"}, "Bad", true); }, {"results"}},
      {"a second solve", [&] { return problem->Solve(); }, {"results"}},
      {"the problem's description", [&] {
         problem->SetDescription("a plate between a source and a detector");
         return true;
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.command());
    EXPECT_TRUE(problem->Changed());
    EXPECT_EQ(ChangedKinds(*problem), c.changes);
    ASSERT_TRUE(problem->SaveAll());
    EXPECT_FALSE(problem->Changed()) << "saved";
  }
}

// One scripted answer to the question before a changed model is replaced; the questions asked.
class TReplaceAnswer {
 public:
  explicit TReplaceAnswer(std::optional<bool> answer) {
    TWindowHooks hooks = test::HooksWithoutProgressDelay();
    hooks.AskYesNoCancel = [this, answer](const std::string& text) {
      fQuestions.push_back(text);
      return answer;
    };
    fHooks.emplace(std::move(hooks));
  }
  const std::vector<std::string>& Questions() const { return fQuestions; }

 private:
  std::vector<std::string> fQuestions;
  std::optional<TScopedWindowHooks> fHooks;
};

TEST_F(UnsavedChangesTest, ALoadThatWouldReplaceAChangedModelAsksAndEachAnswerKeepsOrWritesWhatItSays) {
  MakeScene();
  ASSERT_TRUE(problem->Solve());
  ASSERT_TRUE(problem->SaveAll());
  const fs::path other = dir / "Other";
  fs::create_directories(other);

  // Each kind's own commands. The edit is the model's description: every kind stores one.
  const struct {
    const char* kind;
    std::function<TBaseModel*()> model;
    std::function<bool(const std::string& file)> loadFrom;
    std::function<bool()> reload;
    std::function<bool(const std::string& file)> saveAs;
  } kinds[] = {
      {"materials", [&] { return problem->MaterialModel(); },
       [&](const std::string& f) { return problem->LoadMaterialModelFrom(f, {}); },
       [&] { return problem->LoadMaterialModel(); }, [&](const std::string& f) { return problem->SaveMaterialModelAs(f); }},
      {"geometry", [&] { return problem->GeometryModel(); },
       [&](const std::string& f) { return problem->LoadGeometryModelFrom(f); },
       [&] { return problem->LoadGeometryModel(); }, [&](const std::string& f) { return problem->SaveGeometryModelAs(f); }},
      {"boundary", [&] { return problem->BoundaryModel(); },
       [&](const std::string& f) { return problem->LoadBoundaryModelFrom(f); },
       [&] { return problem->LoadBoundaryModel(); }, [&](const std::string& f) { return problem->SaveBoundaryModelAs(f); }},
      {"measuring", [&] { return problem->MeasuringModel(); },
       [&](const std::string& f) { return problem->LoadMeasuringModelFrom(f); },
       [&] { return problem->LoadMeasuringModel(); }, [&](const std::string& f) { return problem->SaveMeasuringModelAs(f); }},
      {"results", [&] { return problem->ResultModel(); },
       [&](const std::string& f) { return problem->LoadResultModelFrom(f); },
       [&] { return problem->LoadResultModel(); }, [&](const std::string& f) { return problem->SaveResultModelAs(f); }},
  };
  const auto storedDescription = [](const std::string& file) {
    TBaseModel* read = nullptr;
    std::string error;
    if (!TBaseModel::LoadModelFromFile(file, read, error)) return std::string("(does not read)");
    const std::string description = read->Description();
    TBaseModel::DestroyModel(read, error);
    return description;
  };
  struct TAnswer {
    const char* name;
    std::optional<bool> answer;
  };
  const TAnswer answers[] = {{"Yes", true}, {"No", false}, {"Cancel", std::nullopt}};

  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    // The model as its own file holds it, undescribed.
    const auto reset = [&k, this] {
      const TReplaceAnswer discard(false);
      ASSERT_TRUE(k.reload());
      k.model()->SetDescription("");
      if (k.model()->Changed()) {
        ASSERT_TRUE(k.saveAs(problem->GetModelFileName(k.model()->ClassType())));
      }
    };
    const std::string own = problem->GetModelFileName(k.model()->ClassType());
    const std::string foreign = (other / fs::path(own).filename()).string();
    k.model()->SetDescription("Other");
    ASSERT_TRUE(k.saveAs(foreign));
    k.model()->SetDescription("");
    EXPECT_FALSE(k.model()->Changed()) << "a save to another file is no save of the model's own";
    {
      const TReplaceAnswer none(std::nullopt);
      ASSERT_TRUE(k.reload());
      EXPECT_TRUE(none.Questions().empty()) << "nothing changed: nothing to ask";
    }
    for (const bool fromOther : {true, false}) {
      for (const TAnswer& a : answers) {
        SCOPED_TRACE(std::string(fromOther ? "Load From, " : "Load, ") + a.name);
        reset();
        ASSERT_FALSE(problem->Changed()) << ::testing::PrintToString(ChangedKinds(*problem));
        k.model()->SetDescription("Edited");
        const TReplaceAnswer answer(a.answer);
        const bool loaded = fromOther ? k.loadFrom(foreign) : k.reload();
        ASSERT_EQ(answer.Questions().size(), 1u);
        EXPECT_EQ(answer.Questions()[0], "Save changes to model " + k.model()->NameAndType() + "?");
        EXPECT_EQ(loaded, a.answer.has_value());
        EXPECT_EQ(storedDescription(own), a.answer == true ? "Edited" : "") << "the model's own file";
        const std::string held = !a.answer ? "Edited" : fromOther ? "Other" : a.answer == true ? "Edited" : "";
        EXPECT_EQ(k.model()->Description(), held) << "the model in memory";
        // A model read from another file differs from its own, as the changes Cancel kept do.
        EXPECT_EQ(k.model()->Changed(), fromOther || !a.answer);
      }
    }
    reset();
  }
}

}  // namespace
}  // namespace veltra::testing
