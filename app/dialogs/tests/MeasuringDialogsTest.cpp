// The source and detector dialogs over a gamma problem of two boxes: what the create dialogs offer
// and make, and the delete dialog's focusing, deleting and unfocusing.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClassUtils.h"
#include "DialogProblemSupport.h"
#include "Geometry.ParametricSolids.h"
#include "Measuring.Sources.h"
#include "Models.Geometry.h"
#include "DialogTestKit.h"
#include "UnitInspector.h"
#include "UnitFMeasuringCreateDetectors.h"
#include "UnitFMeasuringCreateSources.h"
#include "UnitFMeasuringDeleteSources.h"
#include "UnitFrameCreate.h"
#include "Viziv.Problem.h"

namespace veltra::testing {
namespace {

class MeasuringDialogsTest : public DialogProblemTest<TGammaProblem> {
 protected:
  void SetUp() override {
    DialogProblemTest::SetUp();
    ASSERT_TRUE(problem->LoadGeometryModel());
    for (const char* name : {"BOX1", "BOX2"}) {
      auto* box = NewGeomObject<TParametricParallelepiped>(nullptr, TStringArray{"1", "1", "1"});
      box->SetName(name);
      ASSERT_TRUE(problem->AddExternalGeometryObject(box));
    }
    ASSERT_TRUE(problem->LoadMeasuringModel());
    problem->GeometryModel()->SelectAllBasics(TGeomBasic::gbSolid, true);
    Mark();
  }
  TObjectives Sources() const {
    TObjectives sources;
    TVisualizeProcedure visualize;
    problem->GetSources(sources, visualize);
    return sources;
  }
};

TEST_F(MeasuringDialogsTest, SourcesDialogOffersTheTypesAndPutsASourceOnEachSelectedSolid) {
  auto dialog = Make<TFMeasuringCreateSources>();
  dialog->show();
  QStringList types;
  for (int i = 0; i < dialog->ComboBoxSourceType->count(); ++i) types << dialog->ComboBoxSourceType->itemText(i);
  EXPECT_EQ(types, (QStringList{"Point", "Surface", "Volume"}));
  EXPECT_EQ(dialog->ComboBoxSourceType->currentIndex(), static_cast<int>(TRadiationType::rtPoint));
  EXPECT_EQ(dialog->EditEnergy->text(), "662000");
  EXPECT_EQ(dialog->LabelNumber->text(), "2");

  dialog->CreateFrame1->findChild<QPushButton*>("ButtonCreatePlus")->click();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(Sources().size(), 2u);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Information : Sources created: 2"}));
}

// An energy the engine's tables do not cover is refused where it is typed: the create dialog shows
// the reason in an error box and comes back as the user left it; the object inspector shows the
// reason and keeps the source's energy.
TEST_F(MeasuringDialogsTest, AnEnergyTheEngineDoesNotCoverIsRefusedInTheDialogAndTheInspector) {
  TScriptedPrompts prompts;
  auto dialog = Make<TFMeasuringCreateSources>();
  dialog->show();
  for (const std::string energy : {"-5", "0", "2e7"}) {
    SCOPED_TRACE(energy);
    prompts.Clear();
    dialog->EditEnergy->setText(QString::fromStdString(energy));
    dialog->CreateFrame1->findChild<QPushButton*>("ButtonCreate")->click();
    EXPECT_TRUE(dialog->isVisible()) << "back for another energy";
    EXPECT_EQ(dialog->EditEnergy->text().toStdString(), energy);
    EXPECT_EQ(problem->SourceCount(), 0);
    const std::string shown = energy == "2e7" ? "20000000" : energy;
    const std::vector<TPromptRecord> boxes = prompts.Records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Icon, TPromptIcon::piError);
    EXPECT_EQ(boxes[0].Text, "Could not create Sources.\rEnergy OUT OF RANGE : " + shown +
                                 " eV (the engine's tables cover 1 eV to 10 MeV)");
  }
  prompts.Clear();
  dialog->EditEnergy->setText("356000");
  dialog->CreateFrame1->findChild<QPushButton*>("ButtonCreatePlus")->click();
  ASSERT_EQ(problem->SourceCount(), 2);
  EXPECT_TRUE(prompts.Records().empty());

  auto* source = static_cast<TSource*>(Sources()[0]);
  std::unique_ptr<TFInspector> inspector(CreateForm<TFInspector>(TFormOwner::None()));
  ASSERT_TRUE(inspector->FrameInspector->AddObject(source, nullptr, nullptr, nullptr));
  QTableWidget* grid = inspector->FrameInspector->ValueListEditor1;
  int row = -1;
  for (int r = 0; r < grid->rowCount(); ++r)
    if (grid->item(r, 0)->text() == "Energy") row = r;
  ASSERT_GE(row, 0);
  for (const char* energy : {"-5", "0", "NaN", "1e8"}) {
    SCOPED_TRACE(energy);
    prompts.Clear();
    grid->item(row, 1)->setText(energy);
    EXPECT_EQ(source->Energy(), 356000);
    EXPECT_EQ(grid->item(row, 1)->text(), "356000");
    const std::vector<TPromptRecord> boxes = prompts.Records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Icon, TPromptIcon::piError);
    // A text that is no finite number is refused before the source sees it, as for every number typed.
    const std::string told = std::string(energy) == "NaN"
                                 ? "\"Energy\" of \"" + source->Name() + "\" is not a finite number."
                                 : "\"Energy\" of \"" + source->Name() + "\": Energy OUT OF RANGE for " +
                                       source->Name() + " : ";
    EXPECT_EQ(boxes[0].Text.rfind("\"Energy\" keeps its value.\r" + told, 0), 0u) << boxes[0].Text;
  }
  grid->item(row, 1)->setText("662000");
  EXPECT_EQ(source->Energy(), 662000);
}

// What the inspector cannot take is refused in a box naming the property, and the row shows the value
// kept; nothing typed vanishes without a word.
TEST_F(MeasuringDialogsTest, TheInspectorRefusesSourceAndDetectorValuesOutsideTheirRangesInABox) {
  ASSERT_TRUE(problem->CreateSources("Point", "662000"));
  problem->GeometryModel()->SelectAllBasics(TGeomBasic::gbSolid, true);
  ASSERT_TRUE(problem->CreateDetectors());
  TObjectives detectors;
  TVisualizeProcedure visualize;
  problem->GetDetectors(detectors, visualize);
  ASSERT_EQ(detectors.size(), 2u);
  TScriptedPrompts prompts;
  const struct {
    TObjective* object;
    const char* property;
    const char* typed;
  } cases[] = {
      {Sources()[0], "Activity", "17"},       {Sources()[0], "Activity", "-1"},
      {Sources()[0], "Activity", "1e308"},    {Sources()[0], "EnergyOut", "150"},
      {Sources()[0], "EnergyOut", "-1"},      {Sources()[0], "CollimationAngle1", "-0.5"},
      {Sources()[0], "CollimationAngle2", "-1"}, {Sources()[0], "Alpha", "-1"},
      {Sources()[0], "LineWidth", "1e308"},   {Sources()[0], "VectorPlotScale", "-1"},
      {Sources()[0], "Name", ""},             {Sources()[0], "Name", "Source1"},
      {detectors[0], "Energy", "-1"},         {detectors[0], "EnergyResulution", "101"},
      {detectors[0], "Alpha", "1.5"},         {detectors[0], "Name", detectors[1]->Name().c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " of " + c.object->Name() + " typed " + c.typed);
    std::unique_ptr<TFInspector> inspector(CreateForm<TFInspector>(TFormOwner::None()));
    ASSERT_TRUE(inspector->FrameInspector->AddObject(c.object, nullptr, nullptr, nullptr));
    QTableWidget* grid = inspector->FrameInspector->ValueListEditor1;
    int row = -1;
    for (int r = 0; r < grid->rowCount(); ++r) {
      const std::string key = grid->item(r, 0)->text().toStdString();
      if (key == c.property || key == ClassNameToCaption(c.property)) row = r;
    }
    ASSERT_GE(row, 0);
    const QString before = grid->item(row, 1)->text();
    const std::string stored = GetPropText(c.object, GetPropInfo(c.object, c.property));
    prompts.Clear();
    grid->item(row, 1)->setText(c.typed);
    EXPECT_EQ(GetPropText(c.object, GetPropInfo(c.object, c.property)), stored);
    EXPECT_EQ(grid->item(row, 1)->text(), before);
    const std::vector<TPromptRecord> boxes = prompts.Records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Icon, TPromptIcon::piError);
    EXPECT_NE(boxes[0].Text.find("\"" + std::string(c.property) + "\""), std::string::npos) << boxes[0].Text;
  }
}

// A Create with no solid chosen makes nothing: it is told in a box and the dialog stays.
TEST_F(MeasuringDialogsTest, DetectorDialogAsksNothingAndACreateWithoutSolidsIsTold) {
  TScriptedPrompts prompts;
  problem->GeometryModel()->SelectAllBasics(TGeomBasic::gbSolid, false);
  auto dialog = Make<TFMeasuringCreateDetectors>();
  dialog->show();
  EXPECT_EQ(dialog->findChild<QComboBox*>(), nullptr);
  EXPECT_EQ(dialog->findChild<QLineEdit*>(), nullptr);
  EXPECT_EQ(dialog->LabelNumber->text(), "0");
  dialog->CreateFrame1->findChild<QPushButton*>("ButtonCreate")->click();
  EXPECT_TRUE(dialog->isVisible()) << "back for a choice of solids";
  EXPECT_EQ(problem->DetectorCount(), 0);
  const std::vector<TPromptRecord> boxes = prompts.Records();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Icon, TPromptIcon::piError);
  EXPECT_EQ(boxes[0].Text, "Could not create Detectors.\rNo Solid selected.");

  // Without a problem nothing is asked of anyone, and the dialog stays.
  current = nullptr;
  prompts.Clear();
  TObject* none = nullptr;
  EXPECT_FALSE(dialog->CreateObjectives(none));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(prompts.Records().empty());
}

// Creating takes the solids it used out of the selection, and the count says so at once: a Create
// after a Create+ is not taken for one on the same solids, and it tells that none is chosen.
TEST_F(MeasuringDialogsTest, TheCountFollowsACreationAndASecondCreateIsTold) {
  TScriptedPrompts prompts;
  const std::vector<std::function<std::unique_ptr<TFMeasuringCreate>()>> dialogs = {
      [] { return std::unique_ptr<TFMeasuringCreate>(Make<TFMeasuringCreateSources>()); },
      [] { return std::unique_ptr<TFMeasuringCreate>(Make<TFMeasuringCreateDetectors>()); }};
  for (const auto& make : dialogs) {
    auto dialog = make();
    SCOPED_TRACE(dialog->objectName().toStdString());
    problem->GeometryModel()->SelectAllBasics(TGeomBasic::gbSolid, true);
    const int made = problem->SourceCount() + problem->DetectorCount();
    dialog->show();
    EXPECT_EQ(dialog->LabelNumber->text(), "2");
    prompts.Clear();
    dialog->CreateFrame1->findChild<QPushButton*>("ButtonCreatePlus")->click();
    EXPECT_EQ(problem->SourceCount() + problem->DetectorCount(), made + 2);
    EXPECT_EQ(dialog->LabelNumber->text(), "0");
    EXPECT_TRUE(prompts.Records().empty());

    dialog->CreateFrame1->findChild<QPushButton*>("ButtonCreate")->click();
    EXPECT_EQ(problem->SourceCount() + problem->DetectorCount(), made + 2);
    EXPECT_TRUE(dialog->isVisible());
    const std::vector<TPromptRecord> boxes = prompts.Records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Text.find("No Solid selected."), std::string::npos) << boxes[0].Text;
  }
}

TEST_F(MeasuringDialogsTest, DeleteDialogFocusesTheChosenDeletesThemAndUnfocusesOnClose) {
  ASSERT_TRUE(problem->CreateSources("Point", "662000"));
  problem->GeometryModel()->SelectAllBasics(TGeomBasic::gbSolid, true);  // creating consumed the selection
  ASSERT_TRUE(problem->CreateSources("Volume", "1000"));
  ASSERT_EQ(Sources().size(), 4u);
  auto dialog = Make<TFMeasuringDeleteSources>();
  dialog->show();
  ASSERT_EQ(dialog->ListBoxObjectives->count(), 4);
  const TObjectives listed = dialog->Objectives();
  EXPECT_EQ(dialog->ListBoxObjectives->item(0)->text().toStdString(),
            listed[0]->Name() + " : " + ClassNameToCaption(listed[0]->ClassName()));

  // Choosing two entries highlights exactly their objects.
  dialog->ListBoxObjectives->item(1)->setSelected(true);
  dialog->ListBoxObjectives->item(3)->setSelected(true);
  EXPECT_EQ(dialog->LabelNumber->text(), "2");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(listed[std::size_t(i)]->Focused(), i == 1 || i == 3) << i;

  // Closing lets go of every highlight.
  dialog->close();
  for (TObjective* o : listed) EXPECT_FALSE(o->Focused());

  dialog->show();
  dialog->ListBoxObjectives->item(0)->setSelected(true);
  dialog->ListBoxObjectives->item(2)->setSelected(true);
  const std::string kept1 = listed[1]->Name(), kept3 = listed[3]->Name();
  Mark();
  dialog->DeleteFrame1->findChild<QPushButton*>("ButtonCreatePlus")->click();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Information : Sources deleted: 2"}));
  const TObjectives left = Sources();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0]->Name(), kept1);
  EXPECT_EQ(left[1]->Name(), kept3);
  EXPECT_EQ(dialog->ListBoxObjectives->count(), 2);
  EXPECT_TRUE(dialog->ListBoxObjectives->selectedItems().isEmpty());
  EXPECT_EQ(dialog->LabelNumber->text(), "0");
  for (TObjective* o : left) EXPECT_FALSE(o->Focused());
}

// The dialog deletes the object chosen, never the first of its name: a second source given the
// first one's name (refused now, as an older release took it) is the one that goes.
TEST_F(MeasuringDialogsTest, DeleteDialogDeletesTheChosenObjectWhateverItsName) {
  ASSERT_TRUE(problem->CreateSources("Point", "662000"));
  ASSERT_EQ(Sources().size(), 2u);
  auto* first = static_cast<TSource*>(Sources()[0]);
  auto* second = static_cast<TSource*>(Sources()[1]);
  TBaseSolid* firstSolid = first->Original();
  try {
    second->SetName(first->Name());
  } catch (const std::exception&) {
    // The name rule refuses it; the names stay apart.
  }
  auto dialog = Make<TFMeasuringDeleteSources>();
  dialog->show();
  ASSERT_EQ(dialog->ListBoxObjectives->count(), 2);
  ASSERT_EQ(dialog->Objectives()[1], second);
  dialog->ListBoxObjectives->item(1)->setSelected(true);
  dialog->DeleteFrame1->findChild<QPushButton*>("ButtonCreatePlus")->click();
  const TObjectives left = Sources();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], first);
  EXPECT_EQ(static_cast<TSource*>(left[0])->Original(), firstSolid);
}

TEST_F(MeasuringDialogsTest, ClosingAfterTheProblemWentTouchesNoFreedObject) {
  ASSERT_TRUE(problem->CreateSources("Point", "662000"));
  auto dialog = Make<TFMeasuringDeleteSources>();
  dialog->show();
  dialog->ListBoxObjectives->item(0)->setSelected(true);
  // The manager frees the old problem before it tells the forms of the new one.
  current = nullptr;
  FreeAndNil(problem);
  FormMessanger().SendSimpleMessageToAllForms(WM_NEWPROBLEM);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->UnfocusAll(), 0);
}

}  // namespace
}  // namespace veltra::testing
