// Work on a problem that was not saved is offered for saving before New Problem, Open and closing
// the main window throw it away; what counts as a change is read from the form notifications.
#include <QApplication>
#include <QCoreApplication>
#include <QWindow>
#include <QComboBox>
#include <QTableWidget>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BVP.Manager.h"
#include "CoordinateSystems.h"
#include "Geometry.Elemented.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Measuring.h"
#include "Models.Result.h"
#include "Models.h"
#include "ObjectInspector.h"
#include "Physics.Materials.h"
#include "UnitFLCSEditor.h"
#include "UnitFrameVector.h"
#include "UnitFMaterialManager.h"
#include "UnitFOGL3DViewer.h"
#include "UnitFVeltraMaterialManager.h"
#include "UnitFrameInspector.h"
#include "UnitInspector.h"
#include "Veltra.ProblemMaterials.h"
#include "Veltray.TestsLink.h"
#include "Veltray.UnsavedWork.h"
#include "VeltrayTestSupport.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

struct TSaveAnswerCase {
  const char* name;
  TPromptAnswer answer;
  bool saved;   // the problem's files were written
  bool goesOn;  // the command went on after the question
};

class SaveChangesPrompt : public MainFormTest, public ::testing::WithParamInterface<TSaveAnswerCase> {
 protected:
  fs::path ProblemFile() const { return fs::path(folder->Path()) / "Box.gprm"; }
};

// One command that replaces or ends the problem, and how to see that it went on.
struct TEndingCommand {
  const char* action;
  std::function<void(TScriptedPrompts&, TModalScript&)> prepare;  // answers what follows the question
  std::function<bool(TScriptedPrompts&, TModalScript&, TMainMenuY&)> wentOn;
};

TEST_P(SaveChangesPrompt, EachAnswerSavesGoesOnOrKeepsEverything) {
  const TSaveAnswerCase& c = GetParam();
  const TEndingCommand commands[] = {
      {"ActionOpen", [](TScriptedPrompts& p, TModalScript&) { p.Answer(TScriptedAnswer::Cancel()); },
       [](TScriptedPrompts& p, TModalScript&, TMainMenuY&) {
         const auto records = p.Records();
         return records.size() == 2 && records[1].Kind == TPromptKind::pkOpenFile;
       }},
      {"ActionNewProblem",
       [](TScriptedPrompts&, TModalScript& s) { s.Next([](TModalRun& run) { run.Form().close(); }); },
       [](TScriptedPrompts&, TModalScript& s, TMainMenuY&) { return s.Runs() == 1; }},
      {"ActionExit", [](TScriptedPrompts&, TModalScript&) {},
       [](TScriptedPrompts&, TModalScript&, TMainMenuY& f) { return !f.isVisible(); }},
  };
  for (const TEndingCommand& command : commands) {
    SCOPED_TRACE(command.action);
    form->show();
    TGammaProblem* problem = MakeProblem(TLevel::Geometry);
    fs::remove(ProblemFile());
    TScriptedPrompts prompts;
    TModalScript script;
    prompts.Answer(TScriptedAnswer::Press(c.answer));
    if (c.goesOn) command.prepare(prompts, script);

    Action(command.action)->trigger();
    const auto records = prompts.Records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].Kind, TPromptKind::pkMessageBox);
    EXPECT_EQ(records[0].Text, "Save changes to problem \"Box\"?");
    EXPECT_EQ(records[0].Icon, TPromptIcon::piQuestion);
    EXPECT_EQ(fs::exists(ProblemFile()), c.saved);
    EXPECT_EQ(command.wentOn(prompts, script, *form), c.goesOn);
    EXPECT_EQ(ProblemManager()->Problem(), problem) << "none of the commands got as far as replacing it";
    EXPECT_EQ(prompts.PendingAnswers(), 0u);
    EXPECT_TRUE(script.Failures().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveChangesPrompt,
                         ::testing::Values(TSaveAnswerCase{"Yes", TPromptAnswer::paYes, true, true},
                                           TSaveAnswerCase{"No", TPromptAnswer::paNo, false, true},
                                           TSaveAnswerCase{"Cancel", TPromptAnswer::paCancel, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

using UnsavedWork = MainFormTest;

TEST_F(UnsavedWork, OnlyChangesSinceTheLastSaveOrLoadAreAskedAbout) {
  TScriptedPrompts prompts;
  // Opening a problem and loading and selecting its objects change nothing on disk.
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  Action("ActionSave")->trigger();
  ASSERT_TRUE(fs::exists(fs::path(folder->Path()) / "Box.gprm"));
  ASSERT_TRUE(ProblemManager()->OpenFileAnalized((fs::path(folder->Path()) / "Box.gprm").string()));
  problem = dynamic_cast<TGammaProblem*>(ProblemManager()->Problem());
  ASSERT_NE(problem, nullptr);
  problem->LoadMaterialModel();
  problem->BeginPickSolids(true);
  problem->SelectedGeometryDetails();
  EXPECT_TRUE(form->QuerySaveChanges());
  EXPECT_TRUE(prompts.Records().empty());

  // Each kind of model change counts, and the main form's own save clears it again; a command that
  // changes nothing (a clear of what is empty) leaves nothing to ask about.
  const auto lead = [] {
    auto* m = NewObject<TIsotropicSolid>();
    m->SetName("Lead");
    m->SetZ(82);
    m->SetZA(0.3958);
    m->SetDensity(11.35);
    return m;
  };
  const struct {
    const char* what;
    std::function<bool()> command;
    bool changes;
  } cases[] = {
      {"a point made", [&] { return problem->CreatePoint("P9", "2", "2", "2", ""); }, true},
      {"a point renamed", [&] { return problem->SetGeometryModelBasicObjectProperty("P9", "Name", "P10"); }, true},
      {"detectors made",
       [&] {
         problem->GeometryModel()->SelectAllBasicObjects(true);
         return problem->LoadMeasuringModel() && problem->CreateDetectors();
       },
       true},
      {"an empty material model cleared", [&] { return problem->ClearMaterialModel(); }, false},
      {"a material added", [&] { return problem->AddMaterial(lead()); }, true},
      {"the material model cleared", [&] { return problem->ClearMaterialModel(); }, true},
      {"an empty result model cleared", [&] { return problem->LoadResultModel() && problem->DeleteAllResults(); },
       false},
      {"every geometry object deleted", [&] { return problem->DestroyAllGeometryObjects(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.Clear();
    ASSERT_TRUE(c.command());
    prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paCancel));
    EXPECT_EQ(form->QuerySaveChanges(), !c.changes);
    EXPECT_EQ(prompts.Records().size(), c.changes ? 1u : 0u);
    prompts.Clear();
    Action("ActionSave")->trigger();
    EXPECT_TRUE(form->QuerySaveChanges()) << "saved: nothing to ask";
  }
}

// A material manager opened from the menu holds a file of its own: ending the program closes it,
// and so asks about its changes; Cancel there keeps the program and the manager.
TEST_F(UnsavedWork, EndingTheProgramAsksAboutAMaterialManagersChanges) {
  MakeProblem(TLevel::Geometry);
  Action("ActionSave")->trigger();
  Action("ActionMaterialManager")->trigger();
  TFMaterialManager* manager = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<TFMaterialManager*>(widget); m && m->isVisible()) manager = m;
  ASSERT_NE(manager, nullptr);
  TScriptedPrompts prompts;
  manager->ComboBoxType->setCurrentText("Isotropic Solid");
  manager->SpeedButtonCreateClick();
  manager->Created()->SetName("Lead");
  manager->ButtonAddClick();
  ASSERT_TRUE(manager->Changed());

  prompts.Clear();
  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paCancel));
  Action("ActionExit")->trigger();
  ASSERT_EQ(prompts.Records().size(), 1u);
  EXPECT_EQ(prompts.Records()[0].Text.rfind("Save changes to material model", 0), 0u) << prompts.Records()[0].Text;
  EXPECT_TRUE(form->isVisible()) << "Cancel keeps the program";
  EXPECT_TRUE(manager->isVisible()) << "and the manager with its change";

  prompts.Clear();
  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
  Action("ActionExit")->trigger();
  EXPECT_EQ(prompts.Records().size(), 1u);
  EXPECT_FALSE(form->isVisible()) << "No lets the program end";
}

// A 3D viewer opened from the menu holds a model of its own: ending the program asks about its
// changes too; Cancel keeps the program and the viewer with its change.
TEST_F(UnsavedWork, EndingTheProgramAsksAboutA3DViewersChanges) {
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  Action("ActionSave")->trigger();
  Action("ActionModelViewer")->trigger();
  TFOGL3DViewer* viewer = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<TFOGL3DViewer*>(widget); v && v->isVisible()) viewer = v;
  ASSERT_NE(viewer, nullptr);
  TScriptedPrompts prompts;
  TModalScript script;
  ASSERT_TRUE(viewer->ReadModelFile(problem->GetModelFileName(TGeometryModel::StaticClass())));
  script.Next([](TModalRun& run) { run.Fill("LabeledEditName", "Shield").Press("ButtonApply"); });
  viewer->ModelData1->trigger();
  ASSERT_TRUE(viewer->Changed());

  prompts.Clear();
  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paCancel));
  Action("ActionExit")->trigger();
  ASSERT_EQ(prompts.Records().size(), 1u);
  EXPECT_EQ(prompts.Records()[0].Text, "Save changes to model \"Shield\"?");
  EXPECT_TRUE(form->isVisible()) << "Cancel keeps the program";
  EXPECT_TRUE(viewer->isVisible()) << "and the viewer with its change";

  prompts.Clear();
  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
  Action("ActionExit")->trigger();
  EXPECT_EQ(prompts.Records().size(), 1u);
  EXPECT_FALSE(form->isVisible()) << "No lets the program end";
}

// An Edit in Problem > Material Model Manager changes a material of the problem in place: closing
// then asks, and the save writes the new density into the problem's material file.
TEST_F(UnsavedWork, AnEditInTheProblemsMaterialManagerIsAChangeOfTheProblem) {
  InstallProblemMaterialOperations();
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  auto* steel = NewObject<TIsotropicSolid>();
  steel->SetName("Steel");
  steel->SetDensity(7.85);
  ASSERT_TRUE(problem->AddMaterial(steel));
  Action("ActionSave")->trigger();
  const fs::path materials = fs::path(folder->Path()) / "Box.mmdl";
  ASSERT_TRUE(fs::exists(materials));
  TScriptedPrompts prompts;
  ASSERT_TRUE(form->QuerySaveChanges()) << "saved: nothing to ask";

  TModalScript script;
  script.Next([&script](TModalRun& run) {
    auto& manager = dynamic_cast<TFVeltraMaterialManager&>(run.Form());
    manager.ListBoxModel->setCurrentRow(0);
    script.Next([](TModalRun& inspectorRun) {
      auto& inspector = dynamic_cast<TFInspector&>(inspectorRun.Form());
      QTableWidget* grid = inspector.FrameInspector->ValueListEditor1;
      for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0)->text() == "Density") inspector.FrameInspector->ApplyValue(row, "2.5");
      inspectorRun.Form().close();
    });
    manager.ButtonEditClick();
    run.Form().close();
  });
  form->ApplicationEvents1Idle();
  Action("ActionMaterialModelManager")->trigger();
  EXPECT_EQ(script.Runs(), 2);
  EXPECT_TRUE(script.Failures().empty());
  ASSERT_EQ(steel->Density(), 2.5);

  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paYes));
  EXPECT_TRUE(form->QuerySaveChanges());
  ASSERT_EQ(prompts.Records().size(), 1u) << "the edit is a change to ask about";
  EXPECT_EQ(prompts.Records()[0].Text, "Save changes to problem \"Box\"?");
  TBaseModel* saved = nullptr;
  std::string error;
  ASSERT_TRUE(TBaseModel::LoadModel(TMaterialModel::StaticClass(), materials.string(), saved, error, false)) << error;
  ASSERT_EQ(static_cast<TMaterialModel*>(saved)->MaterialList().size(), 1u);
  EXPECT_EQ(static_cast<TMaterialModel*>(saved)->MaterialList()[0]->Density(), 2.5);
  TBaseModel::DestroyModel(saved, error);
  Free(saved);
  SetCurrentProblemMaterials(nullptr);
}

// A rename in Problem Options writes the whole problem under its new name: what was changed before
// is on disk then, and only what the same Apply set after the rename is left to ask about.
TEST_F(UnsavedWork, ARenameInTheOptionsSavesEverythingBeforeIt) {
  struct TCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> fields;
    bool asks;
  } cases[] = {
      {"a rename alone", {{"LabeledEditName", "Wall"}}, false},
      {"a rename and a new description", {{"LabeledEditName", "Wall"}, {"RichEditDescription", "Lead wall"}}, false},
      {"a rename and a new step count", {{"LabeledEditName", "Wall"}, {"LabeledEditStepGamma", "2500"}}, true},
  };
  TScriptedPrompts prompts;
  TModalScript script;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"Box", "Wall"})
      for (const char* ext : {".gprm", ".gmdl", ".mmdl", ".rmdl", ".bmdl", ".nmdl"})
        fs::remove(fs::path(folder->Path()) / (std::string(name) + ext));
    TGammaProblem* problem = MakeProblem(TLevel::Geometry);
    Action("ActionSave")->trigger();
    ASSERT_TRUE(problem->CreatePoint("P9", "2", "2", "2", ""));
    script.Next([&c](TModalRun& run) {
      for (const auto& [name, text] : c.fields) run.Fill(name, text);
      run.Press("ButtonApply");
    });
    Action("ActionOptions")->trigger();
    ASSERT_EQ(problem->Name(), "Wall");
    ASSERT_TRUE(fs::exists(fs::path(folder->Path()) / "Wall.gprm"));

    prompts.Clear();
    prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paCancel));
    EXPECT_EQ(form->QuerySaveChanges(), !c.asks);
    EXPECT_EQ(prompts.Records().size(), c.asks ? 1u : 0u);
  }
  EXPECT_TRUE(script.Failures().empty());
}

// One edit of the problem's own properties as a user makes it: in Problem Options (the fields
// to fill before Apply) or, without fields, in the main inspector over the working space.
struct TPropertyEdit {
  const char* what;
  std::vector<std::pair<const char*, const char*>> fields;
  std::function<bool(TGammaProblem&)> made;  // the edit is in the problem
};

TEST_F(UnsavedWork, EveryEditOfTheProblemsOwnPropertiesIsAskedAboutAndCancelKeepsIt) {
  const TPropertyEdit edits[] = {
      {"description", {{"RichEditDescription", "Lead wall"}}, [](TGammaProblem& p) { return p.Description() == "Lead wall"; }},
      {"boundary update", {{"CheckBoxUpdateBoundary", "False"}}, [](TGammaProblem& p) { return !p.UpdateBoundary(); }},
      {"measuring update", {{"CheckBoxUpdateMeasuring", "False"}}, [](TGammaProblem& p) { return !p.UpdateMeasuring(); }},
      {"total count", {{"LabeledEditTotalGamma", "5000000000"}},
       [](TGammaProblem& p) { return p.TotalGammaCount() == Int64{5000000000}; }},
      {"step count", {{"LabeledEditStepGamma", "2500"}}, [](TGammaProblem& p) { return p.StepGammaCount() == 2500; }},
      {"plot flags", {{"CheckBoxWorkingSpace", "True"}, {"CheckBoxSystem", "False"}},
       [](TGammaProblem& p) {
         return p.PlotParameters()->PlotObjects() == TProblemPlotObjects{ppoGeometry, ppoWorkingSpace};
       }},
      {"working space", {}, [](TGammaProblem& p) { return p.WorkingSpace()->GetMax(1) == 7; }},
  };
  TScriptedPrompts prompts;
  TModalScript script;
  for (const TPropertyEdit& edit : edits) {
    SCOPED_TRACE(edit.what);
    fs::remove(fs::path(folder->Path()) / "Box.gprm");  // the last case's saved options do not come back
    TGammaProblem* problem = MakeProblem(TLevel::Geometry);
    ASSERT_EQ(problem->PlotParameters()->PlotObjects(), (TProblemPlotObjects{ppoGlobalSystem, ppoGeometry}));
    Action("ActionSave")->trigger();
    // Shown and applied without a change: nothing to ask.
    script.Next([](TModalRun& run) { run.Press("ButtonApply"); });
    Action("ActionOptions")->trigger();
    prompts.Clear();
    EXPECT_TRUE(form->QuerySaveChanges());
    EXPECT_TRUE(prompts.Records().empty());

    if (!edit.fields.empty()) {
      script.Next([&edit](TModalRun& run) {
        for (const auto& [name, text] : edit.fields) run.Fill(name, text);
        run.Press("ButtonApply");
      });
      Action("ActionOptions")->trigger();
    } else {
      Action("ActionEditWorkingSpace")->trigger();
      QTableWidget* grid = TMainMenuVeltra::MainInspector()->FrameInspector->ValueListEditor1;
      QTableWidgetItem* value = nullptr;
      for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0) && grid->item(row, 0)->text() == "X1 Max") value = grid->item(row, 1);
      ASSERT_NE(value, nullptr);
      value->setText("7");
    }
    ASSERT_TRUE(edit.made(*problem));

    prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paCancel));
    Action("ActionExit")->trigger();
    const auto records = prompts.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Text, "Save changes to problem \"Box\"?");
    EXPECT_TRUE(form->isVisible()) << "Cancel keeps the program";
    EXPECT_EQ(ProblemManager()->Problem(), problem);
    EXPECT_TRUE(edit.made(*problem)) << "Cancel keeps the edit";

    // Saving clears the mark again.
    Action("ActionSave")->trigger();
    prompts.Clear();
    EXPECT_TRUE(form->QuerySaveChanges());
    EXPECT_TRUE(prompts.Records().empty());
  }
  EXPECT_EQ(script.Runs(), 2 * static_cast<int>(std::size(edits)) - 1);
  EXPECT_TRUE(script.Failures().empty());
}

// The text a row of the object shows, as the inspector reads it; the row named without spaces.
std::string RowText(TObject* object, const std::string& row) {
  const auto bare = [](std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
  };
  TObjectDataArray data;
  TObjectData::AddObject(object, TMainMenuVeltra::MainInspector()->FrameInspector->Options(), data);
  std::string text = "(no row " + row + ")";
  for (int i = 0; !data.empty() && i < data[0]->GetPropertiesNumber(); ++i)
    if (bare(data[0]->GetPropertyName(i)) == bare(row)) text = data[0]->GetPropertyValue(i);
  TObjectData::DestroyObjectsData(data);
  return text;
}

// What shows of the object of that name in a model file.
std::string Stored(const std::string& file, const std::string& name, const std::function<std::string(TObject*)>& seen) {
  TBaseModel* model = nullptr;
  std::string error;
  if (!TBaseModel::LoadModelFromFile(file, model, error)) return "(unread " + file + ": " + error + ")";
  TObject* object = nullptr;
  for (TObject* o : model->BasicModelObjects())
    if (!object && RowText(o, "Name") == name) object = o;
  const std::string text = object ? seen(object) : "(no object " + name + ")";
  TBaseModel::DestroyModel(model, error);
  Free(model);
  return text;
}

// The grid row of the property the inspector shows now; -1 without one.
int GridRow(const std::string& row) {
  QTableWidget* grid = TMainMenuVeltra::MainInspector()->FrameInspector->ValueListEditor1;
  for (int i = 0; i < grid->rowCount(); ++i)
    if (grid->item(i, 0) && grid->item(i, 0)->text().remove(' ').toStdString() == row) return i;
  return -1;
}

// One edit in the main inspector of an object of the problem, as the user makes it: the menu entry
// that fills the inspector, the object chosen there (or, selected before, several at once), and a
// value typed into a row (another choice of its list when none is given) or the editor behind it.
struct TInspectorEdit {
  const char* what;
  const char* action;
  std::function<TGeomObject*(TGammaProblem&)> geometry;  // a geometry object, else the first of the list
  std::function<TBaseModel*(TGammaProblem&)> model;
  const char* row;
  const char* text;
  bool multi = false;
  std::function<void(TModalRun&)> editor = nullptr;  // the editor behind the row, as filled
  std::function<std::string(TObject*)> seen = nullptr;  // what shows the edit, when the row's text does not
};

// An edit in the main inspector of any kind of object the problem keeps, in a row, in multiple-objects
// mode or through the editor behind a row, is a change of the problem as much as one made by a
// command: Exit asks; Cancel keeps the program and the edit; No ends it leaving the files as they
// were; Yes writes the edit.
TEST_F(UnsavedWork, EveryEditInTheInspectorIsAskedAboutAndEachAnswerKeepsDropsOrWritesIt) {
  TGammaProblem* problem = MakeProblem(TLevel::Results);
  ASSERT_TRUE(problem->CreateStraightLine("L1", "P1", "P2", ""));
  ASSERT_TRUE(problem->CreateParametric3DSurface("S1", "L[1]", "L[2]", "3", "", {}, {}));
  form->show();
  Action("ActionSave")->trigger();
  const auto named = [](const char* name) {
    return [name](TGammaProblem& p) { return AsClass<TGeomObject>(p.GeometryModel()->FindObjectByName(name)); };
  };
  const auto geometry = [](TGammaProblem& p) -> TBaseModel* { return p.GeometryModel(); };
  const TInspectorEdit edits[] = {
      {"a point's row", "ActionEditPoints", named("P1"), geometry, "Pointed", ""},
      {"a line's row", "ActionEditLines", named("L1"), geometry, "SignMode", ""},
      {"a surface's row", "ActionEditSurfaces", named("S1"), geometry, "SignMode", ""},
      {"a solid's material", "ActionEditSolids", named("BOX1"), geometry, "MaterialName", "NaI"},
      {"two solids' material at once", "ActionEditSolids", named("DETECTOR"), geometry, "MaterialName", "Lead", true},
      {"a solid's system in the editor behind the row", "ActionEditSolids", named("BOX1"), geometry, "LocalSystem", "",
       false,
       [](TModalRun& run) {
         auto& window = dynamic_cast<TFLCSEditor&>(run.Form());
         window.FrameVectorT->SetSVector({"5", "0", "0"});
         run.Press("ButtonApply");
       },
       [](TObject* o) {
         const TVector at = AsClass<TGeomObject>(o)->LocalSystem()->Translation();
         return std::to_string(at[0]) + " " + std::to_string(at[1]) + " " + std::to_string(at[2]);
       }},
      {"a mesh's row", "ActionEditSurfaceMesh", nullptr, [](TGammaProblem& p) -> TBaseModel* { return p.BoundaryModel(); },
       "SignMode", ""},
      {"a source's activity", "ActionMeasuringSourcesEdit", nullptr,
       [](TGammaProblem& p) -> TBaseModel* { return p.MeasuringModel(); }, "Activity", "0.5"},
      {"a detector's energy resolution", "ActionMeasuringDetectorsEdit", nullptr,
       [](TGammaProblem& p) -> TBaseModel* { return p.MeasuringModel(); }, "EnergyResulution", "7"},
      {"a result's isolines", "ActionEditResults", nullptr,
       [](TGammaProblem& p) -> TBaseModel* { return p.ResultModel(); }, "IsolineNumber", "7"},
  };
  TScriptedPrompts prompts;
  TModalScript script;
  TFrameInspector& frame = *TMainMenuVeltra::MainInspector()->FrameInspector;
  for (const TInspectorEdit& edit : edits) {
    SCOPED_TRACE(edit.what);
    form->show();
    prompts.Clear();
    ASSERT_TRUE(form->QuerySaveChanges()) << "saved: nothing to ask";
    TGeomObject* chosen = edit.geometry ? edit.geometry(*problem) : nullptr;
    TGeomObject* box = named("BOX1")(*problem);
    if (edit.multi) {
      chosen->SetSelected(true);
      box->SetSelected(true);
    } else {
      frame.SetMultiMode(false);
    }
    Action(edit.action)->trigger();
    ASSERT_GT(frame.ObjectsNumber(), 0);
    ASSERT_EQ(frame.MultiMode(), edit.multi);
    int index = 0;
    if (chosen && !edit.multi)
      while (index < frame.ObjectsNumber() && frame.ObjectsData()[index]->Source() != chosen) ++index;
    ASSERT_LT(index, frame.ObjectsNumber());
    if (!edit.multi) {
      frame.ComboBox1->setCurrentIndex(index);
      frame.ComboBox1Select();
    }
    TObject* object = chosen ? chosen : frame.ObjectsData()[index]->Source();
    const std::string name = RowText(object, "Name");
    const std::string file = problem->GetModelFileName(edit.model(*problem)->ClassType());
    const auto seen = [&edit](TObject* o) { return edit.seen ? edit.seen(o) : RowText(o, edit.row); };
    const std::string before = seen(object);
    ASSERT_EQ(Stored(file, name, seen), before);
    const int row = GridRow(edit.row);
    ASSERT_GE(row, 0);
    if (edit.editor) {
      script.Next(edit.editor);
      frame.EditProperty(row);
      ASSERT_EQ(script.Runs(), 1) << "the editor behind the row";
      ASSERT_TRUE(script.Failures().empty()) << script.Failures()[0];
    } else {
      std::string text = edit.text;
      if (text.empty()) {
        TItemProp prop;
        frame.MultiMode() ? frame.MultiData()->GetPropertyEditor(row, prop)
                          : frame.ObjectsData()[index]->GetPropertyEditor(row, prop);
        for (const std::string& choice : prop.PickList)
          if (choice != before) text = choice;
      }
      frame.ApplyValue(row, text);
    }
    ASSERT_TRUE(prompts.Records().empty()) << prompts.Records()[0].Text;
    const std::string after = seen(object);
    ASSERT_NE(after, before) << "the edit was not taken";
    if (edit.multi) {
      EXPECT_EQ(seen(box), after) << "both solids took it";
      chosen->SetSelected(false);
      box->SetSelected(false);
    }

    prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paCancel));
    Action("ActionExit")->trigger();
    ASSERT_EQ(prompts.Records().size(), 1u) << "the edit is a change to ask about";
    EXPECT_EQ(prompts.Records()[0].Text, "Save changes to problem \"Box\"?");
    EXPECT_TRUE(form->isVisible()) << "Cancel keeps the program";
    EXPECT_EQ(seen(object), after) << "and the edit";

    prompts.Clear();
    prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
    Action("ActionExit")->trigger();
    EXPECT_EQ(prompts.Records().size(), 1u);
    EXPECT_FALSE(form->isVisible()) << "No lets the program end";
    EXPECT_EQ(Stored(file, name, seen), before) << "and writes nothing";

    form->show();
    prompts.Clear();
    prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paYes));
    Action("ActionExit")->trigger();
    EXPECT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(Stored(file, name, seen), after) << "Yes writes the edit";
  }
  EXPECT_EQ(script.Runs(), 1);
  EXPECT_TRUE(script.Failures().empty());

  // A value the row refuses changes nothing: there is nothing to ask about.
  form->show();
  Action("ActionMeasuringSourcesEdit")->trigger();
  const int row = GridRow("Activity");
  ASSERT_GE(row, 0);
  prompts.Clear();
  frame.ApplyValue(row, "7");
  ASSERT_EQ(prompts.Records().size(), 1u) << "the refusal";
  prompts.Clear();
  EXPECT_TRUE(form->QuerySaveChanges());
  EXPECT_TRUE(prompts.Records().empty());
}

// The window manager's close of the main window while File > Exit's question is up (the close
// button pressed again) belongs to that question: Cancel keeps the window on the screen, the
// problem and its change, which the next close asks about again.
TEST_F(UnsavedWork, ACloseRequestWhileTheExitQuestionIsUpIsTakenByTheQuestion) {
  if (!WindowSystemTitlesReadable()) GTEST_SKIP() << "the close request goes through an X server";
  form->show();
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  const qint64 pid = QCoreApplication::applicationPid();
  const std::string title = WindowSystemTitle(*form);
  const auto onScreen = [&] {
    const auto titles = ProgramWindowTitles(pid);
    return std::find(titles.begin(), titles.end(), title) != titles.end();
  };
  ASSERT_TRUE(WaitUntil(onScreen, 10000));

  TScriptedPrompts prompts;
  bool sent = false;
  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paCancel).During([&] { sent = SendWindowManagerClose(*form); }));
  Action("ActionExit")->trigger();
  ServePostedEvents();

  ASSERT_TRUE(sent) << "the close request did not come through the X server";
  ASSERT_EQ(prompts.Records().size(), 1u);
  EXPECT_TRUE(form->isVisible());
  ASSERT_TRUE(form->windowHandle() && form->windowHandle()->handle()) << "the main window was destroyed";
  EXPECT_TRUE(onScreen()) << "the main window is not on the screen";
  EXPECT_EQ(ProblemManager()->Problem(), problem);
  prompts.Clear();
  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paCancel));
  EXPECT_FALSE(form->QuerySaveChanges()) << "the change is still unsaved";
  EXPECT_EQ(prompts.Records().size(), 1u);
}

// A whole save that fails is told in an error box naming the file and the reason, and the work
// stays unsaved. A folder in the place of the problem file stops the save for every user, a
// privileged one too.
TEST_F(UnsavedWork, AFailedSaveIsToldInABoxAndTheWorkStaysUnsaved) {
  struct TCase {
    const char* what;
    const char* action;
    const char* blocked;  // the file a folder stands in for
    std::function<void(TScriptedPrompts&)> answers;
    bool asked;  // the close question comes first
  };
  const fs::path wall = fs::path(folder->Path()) / "Wall.gprm";
  const TCase cases[] = {
      {"File > Save", "ActionSave", "Box.gprm", [](TScriptedPrompts&) {}, false},
      {"File > Save As", "ActionSaveAs", "Wall.gprm",
       [&](TScriptedPrompts& p) {
         p.Answer(TScriptedAnswer::Enter(wall.string()));
         p.Answer(TScriptedAnswer::Press(TPromptAnswer::paYes));  // replace what is there
       },
       false},
      {"Yes to the close question", "ActionExit", "Box.gprm",
       [](TScriptedPrompts& p) { p.Answer(TScriptedAnswer::Press(TPromptAnswer::paYes)); }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    form->show();
    for (const char* name : {"Box.gprm", "Wall.gprm"}) fs::remove_all(fs::path(folder->Path()) / name);
    TGammaProblem* problem = MakeProblem(TLevel::Geometry);
    const fs::path blocked = fs::path(folder->Path()) / c.blocked;
    fs::create_directory(blocked);
    TScriptedPrompts prompts;
    c.answers(prompts);
    Action(c.action)->trigger();

    const auto records = prompts.Records();
    ASSERT_FALSE(records.empty()) << "the failed save said nothing";
    const TPromptRecord& box = records.back();
    EXPECT_EQ(box.Icon, TPromptIcon::piError);
    EXPECT_NE(box.Text.find(blocked.string()), std::string::npos) << box.Text;
    EXPECT_NE(box.Text.find("Is a directory"), std::string::npos) << box.Text;
    // The reason in the store's own words, not as a numbered entry of its error list.
    for (std::size_t line = box.Text.find('\r'); line != std::string::npos; line = box.Text.find('\r', line + 1))
      EXPECT_FALSE(line + 1 < box.Text.size() && box.Text[line + 1] >= '0' && box.Text[line + 1] <= '9') << box.Text;
    if (c.asked) {
      EXPECT_EQ(records[0].Text, "Save changes to problem \"Box\"?");
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ProblemManager()->Problem(), problem);
    prompts.Clear();
    prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paCancel));
    EXPECT_FALSE(form->QuerySaveChanges()) << "the work is still unsaved";
    fs::remove_all(blocked);
  }
}

// A Save As that fails leaves the problem as it was: its name, folder and caption, its unsaved
// work, and File > Save writing its own files, not the ones the refused Save As named.
TEST_F(UnsavedWork, AFailedSaveAsKeepsTheProblemsNameFolderAndUnsavedWork) {
  form->show();
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  const fs::path home(folder->Path());
  const fs::path other = home / "Other";
  fs::create_directories(other / "Wall.gprm");  // a folder where the file should go
  fs::remove(home / "Box.gprm");
  const std::string directory = problem->WorkingDirectory();
  Action("ActionSave")->trigger();  // a saved problem, then a change left unsaved
  ASSERT_TRUE(problem->CreatePoint("P9", "2", "2", "2", ""));
  form->UpdateCaption();
  const std::string caption = form->windowTitle().toStdString();
  ASSERT_NE(caption.find(" - Box {"), std::string::npos) << caption;

  TScriptedPrompts prompts;
  prompts.Answer(TScriptedAnswer::Enter((other / "Wall.gprm").string()));
  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paYes));  // replace what is there
  Action("ActionSaveAs")->trigger();
  ASSERT_FALSE(prompts.Records().empty());
  EXPECT_EQ(prompts.Records().back().Icon, TPromptIcon::piError);
  EXPECT_EQ(problem->Name(), "Box");
  EXPECT_EQ(problem->WorkingDirectory(), directory);
  EXPECT_EQ(form->windowTitle().toStdString(), caption);
  prompts.Clear();
  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paCancel));
  EXPECT_FALSE(form->QuerySaveChanges()) << "the work is still unsaved";
  ASSERT_EQ(prompts.Records().size(), 1u);
  EXPECT_EQ(prompts.Records()[0].Text, "Save changes to problem \"Box\"?");

  fs::remove(home / "Box.gprm");
  fs::remove(home / "Box.gmdl");
  prompts.Clear();
  Action("ActionSave")->trigger();
  EXPECT_TRUE(prompts.Records().empty()) << prompts.Records().front().Text;
  EXPECT_TRUE(fs::is_regular_file(home / "Box.gprm"));
  EXPECT_TRUE(fs::is_regular_file(home / "Box.gmdl"));
  EXPECT_TRUE(form->QuerySaveChanges()) << "saved";
  fs::remove_all(other);
}

// File > Save problem as ... into a folder holding another problem's model files of the name (its
// problem file absent) asks, naming them, before it saves over them: No keeps them and the problem
// as it was, its work unsaved, with no error box; Yes saves over them.
TEST_F(UnsavedWork, SaveAsOverAnotherProblemsModelFilesAsksNamingThem) {
  form->show();
  TGammaProblem* problem = MakeProblem(TLevel::Geometry);
  Action("ActionSave")->trigger();
  ASSERT_TRUE(problem->CreatePoint("P9", "2", "2", "2", ""));
  const fs::path other = fs::path(folder->Path()) / "other";
  fs::create_directories(other);
  const std::string kept = "another problem's geometry";
  std::ofstream((other / "Other.gmdl").string()) << kept;
  const auto geometry = [&] {
    std::ifstream in((other / "Other.gmdl").string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string question = "Problem \"Other\" has files in the folder:\r" + (other / "Other.gmdl").string() +
                               "\rSaving the problem as \"Other\" saves over them. Save it?";
  TScriptedPrompts prompts;
  prompts.Answer(TScriptedAnswer::Enter((other / "Other.gprm").string()));
  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paNo));
  Action("ActionSaveAs")->trigger();
  ASSERT_EQ(prompts.Records().size(), 2u) << "the file, the question and nothing more";
  EXPECT_EQ(prompts.Records()[1].Text, question);
  EXPECT_EQ(geometry(), kept);
  EXPECT_FALSE(fs::exists(other / "Other.gprm"));
  EXPECT_EQ(problem->Name(), "Box");
  prompts.Clear();
  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paCancel));
  EXPECT_FALSE(form->QuerySaveChanges()) << "the work is still unsaved";

  prompts.Clear();
  prompts.Answer(TScriptedAnswer::Enter((other / "Other.gprm").string()));
  prompts.Answer(TScriptedAnswer::Press(TPromptAnswer::paYes));
  Action("ActionSaveAs")->trigger();
  ASSERT_EQ(prompts.Records().size(), 2u);
  EXPECT_EQ(prompts.Records()[1].Text, question);
  EXPECT_NE(geometry(), kept);
  EXPECT_TRUE(fs::exists(other / "Other.gprm"));
  EXPECT_EQ(problem->Name(), "Other");
  EXPECT_TRUE(form->QuerySaveChanges()) << "saved";
}

// Every command of the Problem menu that reads a model in place of a changed one asks first, naming
// the model: Yes writes the changes to the model's own file, No drops them, Cancel keeps them and reads
// nothing. A model read from another file differs from the problem's own: the close asks about it.
TEST_F(UnsavedWork, EveryLoadOfTheProblemMenuAsksBeforeItReplacesAChangedModelAndEachAnswerDoesWhatItSays) {
  form->show();
  TGammaProblem* problem = MakeProblem(TLevel::Results);
  ASSERT_NE(problem, nullptr);
  const fs::path other = fs::path(folder->Path()) / "Other";
  fs::create_directories(other);
  // Each entry with one answer (the problem's own tests take every answer with every load): over the
  // kinds, each command of the two meets each answer.
  using A = TPromptAnswer;
  const struct {
    const char* load;
    const char* loadFrom;
    std::function<TBaseModel*()> model;
    TPromptAnswer loadAnswer, loadFromAnswer;
  } kinds[] = {
      {"ActionLoadGeometry", "ActionLoadGeometryFrom", [&] { return problem->GeometryModel(); }, A::paNo, A::paYes},
      {"ActionLoadBoundary", "ActionLoadBoundaryFrom", [&] { return problem->BoundaryModel(); }, A::paCancel, A::paNo},
      {"ActionLoadMeasuring", "ActionLoadMeasuringFrom", [&] { return problem->MeasuringModel(); }, A::paYes,
       A::paCancel},
      {"ActionLoadResult", "ActionLoadResultFrom", [&] { return problem->ResultModel(); }, A::paNo, A::paYes},
  };
  const auto stored = [](const std::string& file) {
    TBaseModel* read = nullptr;
    std::string error;
    if (!TBaseModel::LoadModelFromFile(file, read, error)) return std::string("(does not read)");
    const std::string description = read->Description();
    TBaseModel::DestroyModel(read, error);
    return description;
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.load);
    const std::string own = problem->GetModelFileName(k.model()->ClassType());
    const std::string foreign = (other / fs::path(own).filename()).string();
    k.model()->SetDescription("Other");
    TBaseModel* model = k.model();
    std::string error;
    ASSERT_TRUE(TBaseModel::UnLoadModel(true, false, foreign, model, error)) << error;
    for (const bool fromOther : {true, false}) {
      const TPromptAnswer answer = fromOther ? k.loadFromAnswer : k.loadAnswer;
      {
        SCOPED_TRACE(std::string(fromOther ? k.loadFrom : k.load) + " " + std::to_string(int(answer)));
        k.model()->SetDescription("");
        Action("ActionSave")->trigger();
        ASSERT_FALSE(problem->Changed());
        k.model()->SetDescription("Edited");
        TScriptedPrompts prompts;
        if (fromOther) prompts.Answer(TScriptedAnswer::Enter(foreign));
        prompts.Answer(TScriptedAnswer::Press(answer));
        Action(fromOther ? k.loadFrom : k.load)->trigger();
        std::vector<std::string> questions;
        for (const TPromptRecord& r : prompts.Records())
          if (r.Icon == TPromptIcon::piQuestion) questions.push_back(r.Text);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], "Save changes to model " + k.model()->NameAndType() + "?");
        EXPECT_EQ(stored(own), answer == TPromptAnswer::paYes ? "Edited" : "");
        const std::string held = answer == TPromptAnswer::paCancel ? "Edited"
                                 : fromOther                         ? "Other"
                                 : answer == TPromptAnswer::paYes    ? "Edited"
                                                                     : "";
        EXPECT_EQ(k.model()->Description(), held);
        EXPECT_EQ(problem->Changed(), fromOther || answer == TPromptAnswer::paCancel);
      }
    }
  }
}

// An unload writes the model, as the menu says; changes it held are told, since no question came.
TEST_F(UnsavedWork, AnUnloadTellsThatItSavedTheChangesItWrote) {
  form->show();
  TGammaProblem* problem = MakeProblem(TLevel::Measuring);
  ASSERT_NE(problem, nullptr);
  Action("ActionSave")->trigger();
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed);
    ASSERT_TRUE(problem->LoadGeometryModel());
    if (changed) {
      ASSERT_TRUE(problem->CreatePoint("P9", "3", "3", "3", ""));
    }
    TScriptedPrompts prompts;
    Action("ActionUnloadGeometry")->trigger();
    EXPECT_FALSE(problem->GeometryModelLoaded());
    const std::string file = problem->GetModelFileName(TGeometryModel::StaticClass());
    std::vector<std::string> told;
    for (const TPromptRecord& r : prompts.Records()) told.push_back(r.Text);
    EXPECT_EQ(told, changed ? std::vector<std::string>{"Model \"GeometryModel\" (Geometry Model) was unloaded: its "
                                                       "changes were saved to \"" + file + "\"."}
                            : std::vector<std::string>{});
  }
}

// The built-in tests make problems of their own: afterwards the user's problem is current again as its
// files hold it, or none when it had none, and nothing the tests did is asked about.
class TProblemMakingTests : public TTestManagerLink {
 public:
  explicit TProblemMakingTests(std::string folder) : fFolder(std::move(folder)) {}
  int TestNumber() const override { return 1; }
  void ExecutingTests(bool) override {
    TProblemManager* manager = ProblemManager();
    if (!manager || !manager->NewProblem("Viziv Ray Tracking", "RayTracing", fFolder, "")) return;
    TPhysicalProblem* made = manager->Problem();
    if (made && made->LoadGeometryModel()) made->CreatePoint("T1", "1", "2", "3", "");
  }

 private:
  std::string fFolder;
};

TEST_F(UnsavedWork, AfterTheBuiltInTestsTheUsersProblemIsCurrentAgainAndNothingOfTheTestsIsAskedAbout) {
  form->show();
  const fs::path tests = fs::path(folder->Path()) / "Tests";
  fs::create_directories(tests);
  for (const bool hadProblem : {true, false}) {
    SCOPED_TRACE(hadProblem);
    std::string file;
    if (hadProblem) {
      TGammaProblem* problem = MakeProblem(TLevel::Geometry);
      ASSERT_NE(problem, nullptr);
      Action("ActionSave")->trigger();
      file = problem->GetFileName();
    } else {
      ProblemManager()->CloseProblem();
    }
    auto previous = InstallTestManagerLink(std::make_unique<TProblemMakingTests>(tests.string()));
    TScriptedPrompts prompts;
    Action("ActionTestExecute")->trigger();
    InstallTestManagerLink(std::move(previous));
    TPhysicalProblem* current = ProblemManager()->Problem();
    if (hadProblem) {
      ASSERT_NE(current, nullptr);
      EXPECT_EQ(current->GetFileName(), file);
      EXPECT_NE(current->GeometryModel()->FindObjectByName("BOX1"), nullptr);
    } else {
      EXPECT_EQ(current, nullptr);
    }
    EXPECT_TRUE(form->QuerySaveChanges());
    EXPECT_TRUE(prompts.Records().empty());
  }
}

}  // namespace
}  // namespace veltra::testing
