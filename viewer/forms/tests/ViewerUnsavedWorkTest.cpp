// The viewer's model changed in the viewer (an object edited in its inspector, the model's name)
// is not lost unasked: closing the viewer and opening another model file ask first; Yes writes
// the change to the model's file, No leaves the file as it was, Cancel keeps the window and the
// change. A model with nothing to lose asks nothing.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QTableWidget>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ClassUtils.h"
#include "FCR.h"
#include "Models.h"
#include "UnitFrameInspector.h"
#include "UnitInspector.h"
#include "Viewer.SampleFiles.h"
#include "ViewerTestSupport.h"
#include "WindowHooks.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

// The scripted prompts' hooks with no wait before a progress window: every read and save would
// otherwise sleep the whole wait.
struct TNoProgressDelay {
  static TWindowHooks Hooks() {
    TWindowHooks hooks = WindowHooks();
    hooks.ProgressShowDelay = 0;
    return hooks;
  }
  TScopedWindowHooks Scoped{Hooks()};
};

std::string FileText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether the model stored in the file, read anew, satisfies the test.
bool StoredModelHas(const std::string& file, const std::function<bool(TBaseModel&)>& test) {
  TBaseModel* model = nullptr;
  std::string error;
  EXPECT_TRUE(TBaseModel::LoadModelFromFile(file, model, error)) << error;
  const bool has = model && test(*model);
  if (model) TBaseModel::DestroyModel(model, error);
  return has;
}

bool HoldsObjectNamed(TBaseModel& model, const std::string& name) {
  for (TObject* o : model.BasicModelObjects())
    if (GetObjectName(o) == name) return true;
  return false;
}

std::vector<TPromptRecord> Questions(const TScriptedPrompts& prompts) {
  std::vector<TPromptRecord> questions;
  for (const TPromptRecord& r : prompts.Records())
    if (r.Kind == TPromptKind::pkMessageBox && r.Icon == TPromptIcon::piQuestion) questions.push_back(r);
  return questions;
}

// Types the text into a row of one object in the viewer's inspector, as the user would.
void TypeIntoInspector(TFOGL3DViewer& viewer, QAction* properties, const std::string& object, const std::string& row,
                       const std::string& text) {
  properties->trigger();
  TFrameInspector& frame = *viewer.Inspector()->FrameInspector;
  frame.SetMultiMode(false);
  int index = -1;
  for (int i = 0; i < frame.ObjectsNumber(); ++i)
    if (frame.ObjectListTitle(i).starts_with(object + " : ")) index = i;
  ASSERT_GE(index, 0) << object;
  frame.ComboBox1->setCurrentIndex(index);
  frame.ComboBox1Select();
  QTableWidget* grid = frame.ValueListEditor1;
  for (int i = 0; i < grid->rowCount(); ++i)
    if (grid->item(i, 0)->text().remove(' ').toStdString() == row) {
      grid->item(i, 1)->setText(QString::fromStdString(text));
      return;
    }
  FAIL() << "no row " << row;
}

struct TEditKind {
  const char* Title;
  std::function<std::string(const fs::path& folder)> Write;
  std::function<void(TFOGL3DViewer& viewer, TModalScript& script)> Edit;
  std::function<bool(TBaseModel& model)> Edited;
  const char* Question;  // asked with the model's name after the edit
};

const TEditKind EditKinds[] = {
    {"a geometry object's row", [](const fs::path& f) { return samples::WriteGeometryModelFile(f); },
     [](TFOGL3DViewer& v, TModalScript&) { TypeIntoInspector(v, v.SolidProperties1, "Box1", "Name", "Lid"); },
     [](TBaseModel& m) { return HoldsObjectNamed(m, "Lid"); }, "Save changes to model \"Parts\"?"},
    {"a region's row", [](const fs::path& f) { return samples::WriteFictitiousModelFile(f); },
     [](TFOGL3DViewer& v, TModalScript&) { TypeIntoInspector(v, v.ObjectProperties1, "Sphere1", "Name", "Ball"); },
     [](TBaseModel& m) { return HoldsObjectNamed(m, "Ball"); }, "Save changes to model \"Regions\"?"},
    {"Model Data", [](const fs::path& f) { return samples::WriteGeometryModelFile(f); },
     [](TFOGL3DViewer& v, TModalScript& script) {
       script.Next([](TModalRun& run) { run.Fill("LabeledEditName", "Shield").Press("ButtonApply"); });
       v.ModelData1->trigger();
     },
     [](TBaseModel& m) { return m.Name() == "Shield"; }, "Save changes to model \"Shield\"?"},
    // A change that reaches the model through no window at all counts the same.
    {"a region renamed behind every window", [](const fs::path& f) { return samples::WriteFictitiousModelFile(f); },
     [](TFOGL3DViewer& v, TModalScript&) {
       for (TObject* o : v.Model()->BasicModelObjects())
         if (auto* region = dynamic_cast<TFictitiousRegion*>(o); region && region->Name() == "Sphere1") region->SetName("Ball");
     },
     [](TBaseModel& m) { return HoldsObjectNamed(m, "Ball"); }, "Save changes to model \"Regions\"?"},
};

enum class TLeaving { Close, OpenAnother };

struct TCase {
  const TEditKind* Kind;
  TLeaving Leaving;
  TPromptAnswer Answer;
};

std::vector<TCase> Cases() {
  std::vector<TCase> cases;
  for (const TEditKind& kind : EditKinds)
    for (TLeaving leaving : {TLeaving::Close, TLeaving::OpenAnother})
      for (TPromptAnswer answer : {TPromptAnswer::paYes, TPromptAnswer::paNo, TPromptAnswer::paCancel})
        cases.push_back({&kind, leaving, answer});
  return cases;
}

TEST(ViewerUnsavedWork, AnEditIsAskedAboutBeforeTheViewerClosesOrOpensAnotherFile) {
  // Written once, copied for each case: making the models costs more than the cases.
  TFixtureFolder samplesFolder;
  std::optional<TNoProgressDelay> writing(std::in_place);
  std::vector<std::string> written;
  for (const TEditKind& kind : EditKinds) written.push_back(kind.Write(samplesFolder.Path()));
  const fs::path otherFolder = fs::path(samplesFolder.Path()) / "other";
  fs::create_directories(otherFolder);
  const std::string otherFile = samples::WriteGeometryModelFile(otherFolder, false);
  writing.reset();
  for (const TCase& c : Cases()) {
    const char* answer = c.Answer == TPromptAnswer::paYes ? "Yes" : c.Answer == TPromptAnswer::paNo ? "No" : "Cancel";
    SCOPED_TRACE(std::string(c.Kind->Title) + (c.Leaving == TLeaving::Close ? ", close, " : ", open, ") + answer);
    TFixtureFolder folder;
    TScriptedPrompts prompts;
    TNoProgressDelay noDelay;
    TModalScript script;
    TViewerFixture v;
    const std::string& sample = written[static_cast<std::size_t>(c.Kind - EditKinds)];
    const std::string file = (fs::path(folder.Path()) / fs::path(sample).filename()).string();
    fs::copy_file(sample, file);
    const std::string before = FileText(file);
    ASSERT_TRUE(v->ReadModelFile(file));
    v->show();
    c.Kind->Edit(*v.Viewer, script);
    ASSERT_TRUE(c.Kind->Edited(*v->Model())) << "the edit is made";
    EXPECT_TRUE(v->Changed());
    prompts.Clear();

    if (c.Leaving == TLeaving::Close) {
      prompts.Answer(TScriptedAnswer::Press(c.Answer));
      v->close();
    } else {
      prompts.Answer(TScriptedAnswer::Enter(otherFile)).Answer(TScriptedAnswer::Press(c.Answer));
      v->ActionOpenModel->trigger();
    }
    const std::vector<TPromptRecord> questions = Questions(prompts);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].Text, c.Kind->Question);
    EXPECT_TRUE(Hints(prompts).empty());
    EXPECT_EQ(prompts.PendingAnswers(), 0u);

    const bool kept = c.Answer == TPromptAnswer::paCancel;
    if (c.Answer == TPromptAnswer::paYes)
      EXPECT_TRUE(StoredModelHas(file, c.Kind->Edited)) << "Yes writes the edit to the model's file";
    else
      EXPECT_TRUE(FileText(file) == before) << "the file is as it was";
    if (c.Leaving == TLeaving::Close) {
      EXPECT_EQ(v->isVisible(), kept);
    } else {
      ASSERT_NE(v->Model(), nullptr);
      EXPECT_EQ(HoldsObjectNamed(*v->Model(), "P2"), !kept) << "the other file is read unless the user cancels";
    }
    if (kept) {
      EXPECT_TRUE(c.Kind->Edited(*v->Model())) << "Cancel keeps the edit";
      EXPECT_TRUE(v->Changed());
    }
  }
}

// Yes whose save fails (the model's folder is gone) tells why in the save's hint and keeps the
// window with the change: the user can still save it elsewhere.
TEST(ViewerUnsavedWork, AYesWhoseSaveFailsKeepsTheWindowAndTheChange) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TNoProgressDelay noDelay;
  TModalScript script;
  TViewerFixture v;
  const fs::path gone = fs::path(folder.Path()) / "gone";
  fs::create_directories(gone);
  ASSERT_TRUE(v->ReadModelFile(samples::WriteGeometryModelFile(gone)));
  v->show();
  script.Next([](TModalRun& run) { run.Fill("LabeledEditName", "Shield").Press("ButtonApply"); });
  v->ModelData1->trigger();
  fs::remove_all(gone);
  prompts.Clear();
  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paYes));
  v->close();
  ASSERT_EQ(Questions(prompts).size(), 1u);
  ASSERT_EQ(Hints(prompts).size(), 1u);
  EXPECT_EQ(Hints(prompts)[0].rfind("Could not save model data.\r", 0), 0u) << Hints(prompts)[0];
  EXPECT_TRUE(v->isVisible());
  EXPECT_TRUE(v->Changed());
  EXPECT_EQ(v->Model()->Name(), "Shield");
}

// An inspector that was only looked at, an edit the inspector refused, a name confirmed as it was
// and an edit saved since: nothing to lose, nothing asked.
TEST(ViewerUnsavedWork, NothingToLoseAsksNothing) {
  const struct {
    const char* Title;
    std::function<void(TFOGL3DViewer& viewer, TModalScript& script)> Do;
  } cases[] = {
      {"inspected only", [](TFOGL3DViewer& v, TModalScript&) { v.ObjectProperties1->trigger(); }},
      {"a refused edit",
       [](TFOGL3DViewer& v, TModalScript&) { TypeIntoInspector(v, v.ObjectProperties1, "Cylinder1", "TZPeriod", "inf"); }},
      {"the same name confirmed",
       [](TFOGL3DViewer& v, TModalScript& script) {
         script.Next([](TModalRun& run) { run.Fill("LabeledEditName", "Regions").Press("ButtonApply"); });
         v.ModelData1->trigger();
       }},
      {"every object picked", [](TFOGL3DViewer& v, TModalScript&) { v.Model()->SelectAllBasicObjects(true); }},
      {"an edit saved",
       [](TFOGL3DViewer& v, TModalScript&) {
         TypeIntoInspector(v, v.ObjectProperties1, "Sphere1", "Name", "Ball");
         ASSERT_TRUE(v.SaveModelFile(v.FileName()));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    TFixtureFolder folder;
    TScriptedPrompts prompts;
    TNoProgressDelay noDelay;
    TModalScript script;
    TViewerFixture v;
    const std::string file = samples::WriteFictitiousModelFile(folder.Path());
    ASSERT_TRUE(v->ReadModelFile(file));
    v->show();
    c.Do(*v.Viewer, script);
    EXPECT_FALSE(v->Changed());
    prompts.Answer(TScriptedAnswer::Enter(file));
    v->ActionOpenModel->trigger();
    v->close();
    EXPECT_TRUE(Questions(prompts).empty()) << Questions(prompts)[0].Text;
    EXPECT_FALSE(v->isVisible());
  }
}

}  // namespace
}  // namespace veltra::testing
