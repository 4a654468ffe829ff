// The stand-alone 3D viewer window: reading each kind of model file, the hints of failed reads
// and saves, picking, the inspector, the model's name and description, and its file items.

#include <gtest/gtest.h>

#include <QWindow>
#include <QGuiApplication>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "FCR.h"
#include "Geometry.Points.h"
#include "Geometry.Selection.h"
#include "Geometry.Simples.h"
#include "GuiTestApplication.h"
#include "Models.Fictitious.h"
#include "Models.Geometry.h"
#include "Models.Result.h"
#include "ObjectNames.h"
#include "Reflection.h"
#include "UnitFrameInspector.h"
#include "UnitInspector.h"
#include "Viewer.SampleFiles.h"
#include "ViewerTestSupport.h"

namespace veltra::testing {
namespace {

namespace fs = std::filesystem;

// The error text a read of that file gives, asked of the store directly.
std::string StoreError(const std::string& file) {
  TBaseModel* model = nullptr;
  std::string error;
  EXPECT_FALSE(TBaseModel::LoadModelFromFile(file, model, error));
  return error;
}

// The model as the store writes it, to see that nothing of it changed.
std::string StoredModel(TBaseModel* model, const fs::path& folder) {
  const std::string path = (folder / "stored.fmdl").string();
  std::string error;
  EXPECT_TRUE(TBaseModel::UnLoadModel(true, false, path, model, error)) << error;
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ViewerWindow, StartsEmptyWithItsCaptionsAndFilter) {
  TViewerFixture v;
  EXPECT_EQ(v->windowTitle().toStdString(), "3D Model Viewer");
  EXPECT_EQ(v->Model(), nullptr);
  EXPECT_EQ(v->OpenFilter(),
            "Any Model|*.*mdl|Geometry Model|*.gmdl|Boundary Model|*.bmdl|Result Model|*.rmdl|"
            "Measuring Model|*.nmdl|Fictitious Model|*.fmdl|Any file|*.*");
  EXPECT_EQ(v->Inspector()->windowTitle().toStdString(), "Object Inspector (3D Model Viewer)");
  // Above the program's own windows while the program is the one in use, not above other programs'.
  EXPECT_EQ(OnTopOnlyWhileActiveFault(*v->Inspector()), "");
  EXPECT_TRUE(v->GetModelBoundingBox().IsUndefined());
  // The items that need a model are disabled while none is shown.
  v->ViewerPopup();
  EXPECT_FALSE(v->ModelData1->isEnabled());
  EXPECT_FALSE(v->ActionSaveModel->isEnabled());
  EXPECT_FALSE(v->Pick1->menuAction()->isEnabled());
  EXPECT_TRUE(v->ActionOpenModel->isEnabled());
}

struct TReadCase {
  const char* Label;
  std::function<std::string(const fs::path&)> File;
  std::string Caption;
  std::function<void(TVisualModel*)> Check;
};
void PrintTo(const TReadCase& c, std::ostream* os) { *os << c.Label; }

// Every file read shows the store's progress for half a second: one case per test.
class ViewerReads : public ::testing::TestWithParam<TReadCase> {};

TEST_P(ViewerReads, ShowTheModelWithoutHint) {
  const TReadCase& c = GetParam();
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TViewerFixture v;
  const std::string file = c.File(folder.Path());
  ASSERT_TRUE(v->ReadModelFile(file));
  ASSERT_NE(v->Model(), nullptr);
  EXPECT_EQ(v->windowTitle().toStdString(), c.Caption);
  // "No Geometry associated" alone is no reason for a hint.
  EXPECT_TRUE(Hints(prompts).empty()) << Hints(prompts)[0];
  c.Check(v->Model());
}

INSTANTIATE_TEST_SUITE_P(
    EveryVisualKind, ViewerReads,
    ::testing::Values(
        TReadCase{"GeometryWithSolidDrawsSolids", [](auto& f) { return samples::WriteGeometryModelFile(f); },
                  "3D Model Viewer - \"Parts\" (Geometry Model)",
                  [](TVisualModel* m) {
                    EXPECT_EQ(static_cast<TGeometryModel*>(m)->Primitives(), TGeomBasics{TGeomBasic::gbSolid});
                  }},
        TReadCase{"GeometryWithoutSolidsDrawsEveryKind",
                  [](auto& f) { return samples::WriteGeometryModelFile(f, false); },
                  "3D Model Viewer - \"Parts\" (Geometry Model)",
                  [](TVisualModel* m) {
                    EXPECT_EQ(static_cast<TGeometryModel*>(m)->Primitives(), TGeomBasics{TGeomBasic::gbBase});
                  }},
        TReadCase{"ResultModelGetsAnActiveResult", [](auto& f) { return samples::WriteResultModelFile(f); },
                  "3D Model Viewer - \"Runs\" (Result Model)",
                  [](TVisualModel* m) { EXPECT_EQ(static_cast<TResultModel*>(m)->ActiveResultCount(), 1); }},
        TReadCase{"RegionsWithoutTheirGeometry", [](auto& f) { return samples::WriteFictitiousModelFile(f); },
                  "3D Model Viewer - \"Regions\" (Fictitious Model)",
                  [](TVisualModel* m) {
                    auto* regions = static_cast<TFictitiousModel*>(m);
                    EXPECT_EQ(regions->Regions().size(), 4u);
                    EXPECT_TRUE(regions->NeedRestoreConnections());
                  }}),
    [](const ::testing::TestParamInfo<TReadCase>& info) { return std::string(info.param.Label); });

// A region model opened on its own leaves every region waiting for its target solid: the open names
// them in one box, as the modelling program names the meshes, sources and detectors it leaves
// unconnected, and the regions are shown all the same.
TEST(ViewerWindow, RegionsLeftWithoutTheirTargetsAreNamedInOneBox) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TViewerFixture v;
  v->show();
  ASSERT_TRUE(v->ReadModelFile(samples::WriteFictitiousModelFile(folder.Path())));
  auto* regions = static_cast<TFictitiousModel*>(v->Model());
  ASSERT_EQ(regions->Regions().size(), 4u);
  for (const TFictitiousRegion* r : regions->Regions()) EXPECT_EQ(r->Target(), nullptr) << r->Name();
  const auto records = prompts.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Kind, TPromptKind::pkMessageBox);
  EXPECT_EQ(records[0].Icon, TPromptIcon::piWarning);
  EXPECT_EQ(records[0].Text,
            "Not connected in \"Regions\" (Fictitious Model): no geometry is open with it, so the solids they were "
            "linked to are not there: \"Sphere1\", \"Cylinder1\", \"Layer1\", \"Torus1\".");
  // A model whose objects link to nothing opens without a box.
  prompts.Clear();
  ASSERT_TRUE(v->ReadModelFile(samples::WriteGeometryModelFile(folder.Path())));
  EXPECT_TRUE(prompts.Records().empty());
}

// The boxes of failed reads: an error icon, the reader's first error.
std::vector<std::string> ErrorBoxes(const TScriptedPrompts& prompts) {
  std::vector<std::string> boxes;
  for (const TPromptRecord& r : prompts.Records())
    if (r.Kind == TPromptKind::pkMessageBox && r.Icon == TPromptIcon::piError) boxes.push_back(r.Text);
  return boxes;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\r')); }

TEST(ViewerWindow, AModelThatCannotBeDrawnKeepsTheShownOne) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TViewerFixture v;
  v->show();
  ASSERT_TRUE(v->ReadModelFile(samples::WriteGeometryModelFile(folder.Path(), false)));
  TVisualModel* shown = v->Model();
  const QString caption = v->windowTitle();
  const std::string materials = samples::WriteMaterialModelFile(folder.Path());
  EXPECT_FALSE(v->ReadModelFile(materials));
  EXPECT_EQ(v->Model(), shown);
  EXPECT_EQ(v->windowTitle(), caption);
  EXPECT_EQ(ErrorBoxes(prompts), std::vector<std::string>{"Could not read model data from \"" + materials +
                                                          "\".\rModel is not a Visual one."});
  EXPECT_TRUE(Hints(prompts).empty());
}

// A file that does not read is named with the store's first error, in the user's words: a file cut
// short says that it ends early, without the number of the store's error list. One that is not
// there is named by the not-found text.
TEST(ViewerWindow, UnreadableFilesAreNamedWithTheStoresFirstErrorAndAMissingOneIsNamed) {
  TFixtureFolder folder;
  const std::string missing = (fs::path(folder.Path()) / "none.gmdl").string();
  const std::string whole = samples::WriteFictitiousModelFile(folder.Path());
  const struct {
    std::string file;
    std::string head;  // the box's first line
  } cases[] = {
      {missing, "Could not read model data."},
      {(fs::path(folder.Path()) / "Half.fmdl").string(), ""},
      {(fs::path(folder.Path()) / "Third.fmdl").string(), ""},
  };
  fs::copy_file(whole, cases[1].file);
  fs::resize_file(cases[1].file, fs::file_size(whole) / 2);
  fs::copy_file(whole, cases[2].file);
  fs::resize_file(cases[2].file, fs::file_size(whole) / 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TScriptedPrompts prompts;
    TViewerFixture v;
    v->show();
    EXPECT_FALSE(v->ReadModelFile(c.file));
    EXPECT_EQ(v->Model(), nullptr);
    EXPECT_EQ(v->windowTitle().toStdString(), "3D Model Viewer");
    const auto boxes = ErrorBoxes(prompts);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Hints(prompts).empty());
    if (c.file == missing) {
      EXPECT_EQ(boxes[0], c.head + "\rCould not find file \"" + missing + "\".");
      continue;
    }
    const std::string head = "Could not read model data from \"" + c.file + "\".\r";
    ASSERT_EQ(boxes[0].rfind(head, 0), 0u) << boxes[0];
    const std::string reason = boxes[0].substr(head.size());
    EXPECT_EQ(reason.find('\r'), std::string::npos) << reason;
    EXPECT_FALSE(reason.empty() || std::isdigit(static_cast<unsigned char>(reason[0]))) << reason;
    // The store's own words, after the number of its list.
    const std::string stored = FirstLine(StoreError(c.file));
    EXPECT_EQ(reason.rfind(stored.substr(stored.find(' ') + 1), 0), 0u) << reason << " / " << stored;
    EXPECT_NE(reason.find("The file ends early."), std::string::npos) << reason;
  }
}

// Read before the window shows, as the program's command line is: the box waits for the window.
TEST(ViewerWindow, AFileThatDoesNotReadAtStartUpIsToldOnceTheWindowShows) {
  TFixtureFolder folder;
  const std::string missing = (fs::path(folder.Path()) / "none.gmdl").string();
  TScriptedPrompts prompts;
  TViewerFixture v;
  EXPECT_FALSE(v->ReadModelFile(missing));
  EXPECT_TRUE(prompts.Records().empty()) << "nothing over a window that is not there yet";
  v->show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ErrorBoxes(prompts).empty(); }, 10000));
  EXPECT_EQ(ErrorBoxes(prompts),
            std::vector<std::string>{"Could not read model data.\rCould not find file \"" + missing + "\"."});
  EXPECT_TRUE(Hints(prompts).empty());
}

// A far object that an older file holds reads, and the view fits the rest of the model.
TEST(ViewerWindow, AFarPointAFileHoldsIsLeftOutOfTheFit) {
  TFixtureFolder folder;
  auto* geometry = new TGeometryModel;
  geometry->Create(nullptr);
  geometry->SetName("Far");
  std::string error;
  ASSERT_NE(geometry->CreatePoint("P1", "1", "2", "3", "Cartesian", error), nullptr) << error;
  // A surface an older release made of a radius of 1e31.
  auto* far = NewGeomObject<TCylindricalSurface>(nullptr, 1e31, 0.0, 1.0, 0.0, 360.0);
  far->SetName("P2");
  geometry->AddObject(far);
  TBaseModel* model = geometry;
  const std::string file = (fs::path(folder.Path()) / "Far.gmdl").string();
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, file, model, error)) << error;

  TScriptedPrompts prompts;
  TViewerFixture v;
  v->show();
  ASSERT_TRUE(v->ReadModelFile(file));
  EXPECT_EQ(v->GetModelBoundingBox().Max, (TVector{1, 2, 3}));
  EXPECT_TRUE(v->Screen().Fit());
  EXPECT_TRUE(std::isfinite(v->Screen().HalfWidth()));
  EXPECT_LT(v->Screen().HalfWidth(), 100.0);
}

// A geometry whose lines are built on its points restores those links after the read: no error.
TEST(ViewerWindow, AGeometryOfLinesOnPointsReadsWithoutAWordOfErrors) {
  TFixtureFolder folder;
  auto* geometry = new TGeometryModel;
  geometry->Create(nullptr);
  geometry->SetName("Lines");
  std::string error;
  ASSERT_NE(geometry->CreatePoint("P1", "0", "0", "0", "Cartesian", error), nullptr) << error;
  ASSERT_NE(geometry->CreatePoint("P2", "1", "0", "0", "Cartesian", error), nullptr) << error;
  ASSERT_NE(geometry->CreateStraightLine("L1", "P1", "P2", "Cartesian", error), nullptr) << error;
  TBaseModel* model = geometry;
  const std::string file = (fs::path(folder.Path()) / "Lines.gmdl").string();
  ASSERT_TRUE(TBaseModel::UnLoadModel(true, true, file, model, error)) << error;

  TScriptedPrompts prompts;
  TViewerFixture v;
  v->show();
  ASSERT_TRUE(v->ReadModelFile(file));
  EXPECT_TRUE(prompts.Records().empty()) << prompts.Records()[0].Text;
}

TEST(ViewerWindow, ReadingFitsTheViewToTheModel) {
  TFixtureFolder folder;
  TViewerFixture v;
  v->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(v.Viewer));
  const TFloat before = v->Screen().HalfWidth();
  ASSERT_TRUE(v->ReadModelFile(samples::WriteGeometryModelFile(folder.Path())));
  const TBoundingBox box = v->GetModelBoundingBox();
  ASSERT_FALSE(box.IsUndefined());
  EXPECT_NE(v->Screen().HalfWidth(), before);
}

// The sample regions sit on a unit box centred on their local axes; the torus's inner side would
// lie on its axis and is left out, so the model's box stays about the size of the target.
TEST(ViewerWindow, TheSampleRegionsFitAroundTheirTarget) {
  TFixtureFolder folder;
  TViewerFixture v;
  ASSERT_TRUE(v->ReadModelFile(samples::WriteFictitiousModelFile(folder.Path())));
  const TBoundingBox box = v->GetModelBoundingBox();
  ASSERT_FALSE(box.IsUndefined());
  for (int i = 0; i < 3; ++i) {
    EXPECT_GT(box.Min[i], -1.5) << i;
    EXPECT_LT(box.Max[i], 2.5) << i;
  }
}

TEST(ViewerWindow, PickItems) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TViewerFixture v;
  // Without a model nothing starts and the check does not stay.
  v->PickObjects1->trigger();
  EXPECT_FALSE(v->PickObjects1->isChecked());
  EXPECT_FALSE(v->Screen().ClickHandler);

  ASSERT_TRUE(v->ReadModelFile(samples::WriteGeometryModelFile(folder.Path())));
  v->PickObjects1->trigger();
  EXPECT_TRUE(v->Screen().ClickHandler) << "the first click starts picking";
  v->PickObjects1->trigger();
  EXPECT_FALSE(v->Screen().ClickHandler) << "the second click ends it";

  v->PickSolids1->trigger();
  EXPECT_TRUE(v->Screen().ClickHandler);
  ASSERT_EQ(v->Selector()->Candidates().size(), 1u);
  EXPECT_EQ(v->Selector()->Candidates()[0]->Name(), "Box1");

  v->Pick1Popup();
  EXPECT_TRUE(v->PickSolids1->isVisible());
  ASSERT_TRUE(v->ReadModelFile(samples::WriteResultModelFile(folder.Path())));
  EXPECT_FALSE(v->Screen().ClickHandler) << "a new model cancels the pick";
  v->Pick1Popup();
  v->Properties1Popup();
  for (QAction* kind : {v->PickSolids1, v->PickSurfaces1, v->PickLines1, v->PickPoints1, v->SolidProperties1,
                        v->SurfaceProperties1, v->LineProperties1, v->PointProperties1}) {
    EXPECT_FALSE(kind->isVisible()) << kind->objectName().toStdString();
    EXPECT_FALSE(kind->isEnabled()) << kind->objectName().toStdString();
  }
  EXPECT_TRUE(v->PickObjects1->isVisible());
}

TEST(ViewerWindow, PropertyItemsFillTheInspectorOnlyWithObjects) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TViewerFixture v;
  ASSERT_TRUE(v->ReadModelFile(samples::WriteGeometryModelFile(folder.Path(), false)));
  v->SolidProperties1->trigger();
  EXPECT_FALSE(v->Inspector()->isVisible()) << "no solids, no inspector";
  v->PointProperties1->trigger();
  EXPECT_TRUE(v->Inspector()->isVisible());
  EXPECT_EQ(v->Inspector()->ObjectsNumber(), 2);
}

TEST(ViewerWindow, ObjectPropertiesInspectEveryObjectUntilTheViewerCloses) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TViewerFixture v;
  ASSERT_TRUE(v->ReadModelFile(samples::WriteGeometryModelFile(folder.Path())));
  v->ObjectProperties1->trigger();
  EXPECT_EQ(v->Inspector()->ObjectsNumber(), static_cast<int>(v->Model()->BasicModelObjects().size()));
  EXPECT_GT(v->Inspector()->ObjectsNumber(), 1);
  // Closing the viewer closes its inspector.
  v->show();
  v->close();
  EXPECT_TRUE(v->Closed());
  EXPECT_FALSE(v->Inspector()->isVisible());
}

// A number typed into the inspector that a region cannot be drawn with (NaN, an infinity) is refused
// in an error box naming the property and the region; the region and the row keep the old value.
TEST(ViewerWindow, TheInspectorShowsTheRefusalOfANonFiniteNumberAndTheRegionKeepsItsValue) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TViewerFixture v;
  ASSERT_TRUE(v->ReadModelFile(samples::WriteFictitiousModelFile(folder.Path())));
  auto* model = dynamic_cast<TFictitiousModel*>(v->Model());
  ASSERT_NE(model, nullptr);
  v->ObjectProperties1->trigger();
  TFrameInspector& frame = *v->Inspector()->FrameInspector;
  frame.SetMultiMode(false);
  const struct {
    const char* region;
    const char* property;
    const char* typed;
  } cases[] = {{"Cylinder1", "TZPeriod", "inf"}, {"Sphere1", "LCSTranslation", "[nan:0:0]"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.property);
    TFictitiousRegion* region = nullptr;
    for (TFictitiousRegion* r : model->Regions())
      if (r->Name() == c.region) region = r;
    ASSERT_NE(region, nullptr);
    int object = -1;
    for (int i = 0; i < frame.ObjectsNumber(); ++i)
      if (frame.ObjectListTitle(i).starts_with(std::string(c.region) + " : ")) object = i;
    ASSERT_GE(object, 0);
    frame.ComboBox1->setCurrentIndex(object);
    frame.ComboBox1Select();
    QTableWidget* grid = frame.ValueListEditor1;
    int row = -1;
    for (int i = 0; i < grid->rowCount(); ++i)
      if (grid->item(i, 0)->text().remove(' ').toStdString() == c.property) row = i;
    ASSERT_GE(row, 0);
    const QString shown = grid->item(row, 1)->text();
    const std::string stored = StoredModel(model, fs::path(folder.Path()));
    prompts.Clear();
    grid->item(row, 1)->setText(c.typed);
    std::vector<TPromptRecord> boxes;
    for (const TPromptRecord& r : prompts.Records())
      if (r.Kind == TPromptKind::pkMessageBox) boxes.push_back(r);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Icon, TPromptIcon::piError);
    EXPECT_NE(boxes[0].Text.find("\"" + std::string(c.property) + "\" of \"" + c.region + "\" is not a finite number."),
              std::string::npos)
        << boxes[0].Text;
    EXPECT_TRUE(StoredModel(model, fs::path(folder.Path())) == stored) << "the region keeps its value";
    EXPECT_EQ(grid->item(row, 1)->text(), shown) << "the row shows it again";
  }
}

// A count typed for several regions together that one of them refuses: the regions that took it
// are given back exactly, the coefficients of the functions the typed count had no room for too.
TEST(ViewerWindow, ACountOneOfSeveralRegionsRefusesLeavesEveryRegionAsItWas) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TViewerFixture v;
  ASSERT_TRUE(v->ReadModelFile(samples::WriteFictitiousModelFile(folder.Path())));
  auto* model = dynamic_cast<TFictitiousModel*>(v->Model());
  ASSERT_NE(model, nullptr);
  TFictitiousRegion* sphere = nullptr;
  TFictitiousRegion* cylinder = nullptr;
  for (TFictitiousRegion* r : model->Regions()) {
    if (r->Name() == "Sphere1") sphere = r;
    if (r->Name() == "Cylinder1") cylinder = r;
  }
  ASSERT_NE(sphere, nullptr);
  ASSERT_NE(cylinder, nullptr);
  // A period this short makes the cylinder's periodic functions overflow beyond its first twenty
  // or so (the first ones stay finite, or the period itself would be refused).
  SetPropText(cylinder, GetPropInfo(cylinder, "TZPeriod"), "0.004");
  sphere->SetTN(71);
  TArray coefficients(sphere->TCoefficients().size());
  for (std::size_t i = 0; i < coefficients.size(); ++i) coefficients[i] = 1.0 + double(i);
  sphere->SetTCoefficients(coefficients);
  ASSERT_GT(sphere->TCoefficients().size(), 40u);
  const TArray held = sphere->TCoefficients();
  const int heldN = sphere->TN();

  TFrameInspector& frame = *v->Inspector()->FrameInspector;
  frame.SetObjects({sphere, cylinder}, nullptr, nullptr, nullptr);
  frame.SetMultiMode(true);
  QTableWidget* grid = frame.ValueListEditor1;
  int row = -1;
  for (int i = 0; i < grid->rowCount(); ++i)
    if (grid->item(i, 0)->text().remove(' ').toStdString() == "TN") row = i;
  ASSERT_GE(row, 0);
  const std::string stored = StoredModel(model, fs::path(folder.Path()));
  prompts.Clear();
  grid->item(row, 1)->setText("25");
  std::vector<TPromptRecord> boxes;
  for (const TPromptRecord& r : prompts.Records())
    if (r.Kind == TPromptKind::pkMessageBox) boxes.push_back(r);
  ASSERT_EQ(boxes.size(), 1u) << "the cylinder refuses the count";
  EXPECT_TRUE(boxes[0].Text.starts_with("\"TN\" keeps its value.")) << boxes[0].Text;
  EXPECT_EQ(sphere->TN(), heldN);
  EXPECT_EQ(sphere->TCoefficients(), held);
  EXPECT_TRUE(StoredModel(model, fs::path(folder.Path())) == stored) << "every region saves as before";
}

// A count typed for four regions of four kinds, which the sphere and the cylinder take (rounded up to
// their whole levels) and the torus and the layer, which have no basis, pass over: one box names the
// two that did not take it, and every region is given back as it was. The sphere and the cylinder
// alone take it without a box.
TEST(ViewerWindow, ACountSomeOfSeveralRegionsPassOverIsRefusedNamingThemAndEveryRegionIsGivenBack) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TViewerFixture v;
  ASSERT_TRUE(v->ReadModelFile(samples::WriteFictitiousModelFile(folder.Path())));
  auto* model = dynamic_cast<TFictitiousModel*>(v->Model());
  ASSERT_NE(model, nullptr);
  TObjectArray regions(model->Regions().begin(), model->Regions().end());
  ASSERT_EQ(regions.size(), 4u);
  TFrameInspector& frame = *v->Inspector()->FrameInspector;
  frame.SetObjects(regions, nullptr, nullptr, nullptr);
  frame.SetMultiMode(true);
  QTableWidget* grid = frame.ValueListEditor1;
  int row = -1;
  for (int i = 0; i < grid->rowCount(); ++i)
    if (grid->item(i, 0)->text().remove(' ').toStdString() == "TN") row = i;
  ASSERT_GE(row, 0);
  const auto boxesAfter = [&](const char* typed) {
    prompts.Clear();
    grid->item(row, 1)->setText(typed);
    std::vector<TPromptRecord> boxes;
    for (const TPromptRecord& r : prompts.Records())
      if (r.Kind == TPromptKind::pkMessageBox) boxes.push_back(r);
    return boxes;
  };
  const std::string stored = StoredModel(model, fs::path(folder.Path()));
  std::vector<int> counts;
  for (TObject* r : regions) counts.push_back(static_cast<TFictitiousRegion*>(r)->TN());
  const std::vector<TPromptRecord> boxes = boxesAfter("5");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Icon, TPromptIcon::piError);
  EXPECT_NE(boxes[0].Text.find("\"TN\" of \"Layer1\" and \"Torus1\" does not take \"5\"."), std::string::npos)
      << boxes[0].Text;
  for (std::size_t i = 0; i < regions.size(); ++i)
    EXPECT_EQ(static_cast<TFictitiousRegion*>(regions[i])->TN(), counts[i]) << "region " << i + 1;
  EXPECT_TRUE(StoredModel(model, fs::path(folder.Path())) == stored) << "every region saves as before";

  // The sphere and the cylinder alone take it, each rounded up to a whole level of its own.
  frame.SetObjects({regions[0], regions[1]}, nullptr, nullptr, nullptr);
  frame.SetMultiMode(true);
  row = -1;
  for (int i = 0; i < grid->rowCount(); ++i)
    if (grid->item(i, 0)->text().remove(' ').toStdString() == "TN") row = i;
  ASSERT_GE(row, 0);
  EXPECT_TRUE(boxesAfter("5").empty());
  for (std::size_t i = 0; i < 2; ++i) EXPECT_GE(static_cast<TFictitiousRegion*>(regions[i])->TN(), 5);
}

TEST(ViewerWindow, ModelDataEditsNameAndDescription) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TModalScript script;
  TViewerFixture v;
  ASSERT_TRUE(v->ReadModelFile(samples::WriteGeometryModelFile(folder.Path())));
  script.Next([](TModalRun& run) { run.Fill("LabeledEditName", "Shield").Press("ButtonCancel"); });
  v->ModelData1->trigger();
  EXPECT_EQ(v->Model()->Name(), "Parts");
  script.Next([](TModalRun& run) {
    run.Fill("LabeledEditName", "Shield").Fill("RichEditDescription", "Lead box").Press("ButtonApply");
  });
  v->ModelData1->trigger();
  EXPECT_EQ(script.Runs(), 2);
  EXPECT_TRUE(script.Failures().empty()) << script.Failures()[0];
  EXPECT_EQ(v->Model()->Name(), "Shield");
  EXPECT_EQ(v->Model()->Description(), "Lead box");
  EXPECT_EQ(v->windowTitle().toStdString(), "3D Model Viewer - \"Shield\" (Geometry Model)");
}

// The model's name follows the name rule: a name of blanks, an empty one or one with end blanks
// is refused in one box naming it, the window kept open as typed; the model keeps its name.
TEST(ViewerWindow, ModelDataRefusesANameTheNameRuleRefuses) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TModalScript script;
  TViewerFixture v;
  ASSERT_TRUE(v->ReadModelFile(samples::WriteGeometryModelFile(folder.Path())));
  for (const char* name : {"  ", "", " Shield"}) {
    SCOPED_TRACE(name);
    prompts.Clear();
    bool open = false;
    std::string typed, description;
    script.Next([&](TModalRun& run) {
      run.Fill("LabeledEditName", name).Fill("RichEditDescription", "Lead box").Press("ButtonApply");
      open = run.Form().isVisible();
      typed = run.Form().findChild<QLineEdit*>("LabeledEditName")->text().toStdString();
      description = run.Form().findChild<QPlainTextEdit*>("RichEditDescription")->toPlainText().toStdString();
      run.Press("ButtonCancel");
    });
    v->ModelData1->trigger();
    EXPECT_TRUE(open);
    EXPECT_EQ(typed, name);
    EXPECT_EQ(description, "Lead box");
    const std::vector<std::string> boxes = ErrorBoxes(prompts);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], ObjectNameRefusal(name, "model", nullptr));
    EXPECT_EQ(v->Model()->Name(), "Parts");
    EXPECT_EQ(v->Model()->Description(), "");
  }
}

// The field asks for a name without spaces: one with a blank inside is refused where it is typed,
// saying so, and the model keeps its name.
TEST(ViewerWindow, ModelDataRefusesANameWithSpacesAsItsLabelSays) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TModalScript script;
  TViewerFixture v;
  ASSERT_TRUE(v->ReadModelFile(samples::WriteGeometryModelFile(folder.Path())));
  for (const char* name : {"my model", "a b c"}) {
    SCOPED_TRACE(name);
    prompts.Clear();
    bool open = false;
    script.Next([&](TModalRun& run) {
      run.Fill("LabeledEditName", name).Press("ButtonApply");
      open = run.Form().isVisible();
      run.Press("ButtonCancel");
    });
    v->ModelData1->trigger();
    EXPECT_TRUE(open);
    const std::vector<std::string> boxes = ErrorBoxes(prompts);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "A model name holds no spaces: \"" + std::string(name) + "\".");
    EXPECT_EQ(v->Model()->Name(), "Parts");
  }
  script.Next([](TModalRun& run) { run.Fill("LabeledEditName", "my_model").Press("ButtonApply"); });
  v->ModelData1->trigger();
  EXPECT_EQ(v->Model()->Name(), "my_model");
  EXPECT_TRUE(script.Failures().empty());
}

// Model Data opens over the viewer whose model it edits, wherever the viewer stands on the screen.
TEST(ViewerWindow, ModelDataOpensOverTheViewer) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TModalScript script;
  TViewerFixture v;
  ASSERT_TRUE(v->ReadModelFile(samples::WriteGeometryModelFile(folder.Path())));
  for (const QPoint at : {QPoint(560, 420), QPoint(40, 60)}) {
    v->setGeometry(QRect(at, QSize(640, 480)));
    ASSERT_TRUE(WaitUntil([&v, at] { return v->geometry().topLeft() == at; }));
    QRect shown;
    script.Next([&shown](TModalRun& run) {
      shown = run.Form().frameGeometry();
      run.Press("ButtonCancel");
    });
    v->ModelData1->trigger();
    const QRect viewer = v->frameGeometry();
    EXPECT_TRUE(viewer.contains(shown.center())) << "opened at (" << shown.x() << ", " << shown.y()
                                                 << "), the viewer at (" << viewer.x() << ", " << viewer.y() << ")";
  }
}

// The viewer's inspector stays on top of the other windows: the viewer's own dialog opens beside
// it, not under it.
TEST(ViewerWindow, ItsDialogOpensBesideItsInspector) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TModalScript script;
  TViewerFixture v;
  ASSERT_TRUE(v->ReadModelFile(samples::WriteGeometryModelFile(folder.Path())));
  v->ObjectProperties1->trigger();
  TFInspector* inspector = v->Inspector();
  ASSERT_TRUE(inspector->isVisible());
  const QRect taken(0, 0, 700, 1000);  // over the middle of the screen and its top-left corner
  inspector->setGeometry(taken);
  ASSERT_TRUE(WaitUntil([inspector, &taken] { return inspector->frameGeometry() == taken; }));
  QRect shown;
  script.Next([&shown](TModalRun& run) {
    shown = run.Form().frameGeometry();
    run.Press("ButtonCancel");
  });
  v->ModelData1->trigger();
  ASSERT_EQ(script.Runs(), 1);
  EXPECT_FALSE(shown.intersects(taken)) << "opened at (" << shown.x() << ", " << shown.y() << ") under the inspector";
}

TEST(ViewerWindow, SavingAndItsHints) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TViewerFixture v;
  const std::string target = (fs::path(folder.Path()) / "Copy.gmdl").string();
  EXPECT_FALSE(v->SaveModelFile(target)) << "nothing to save";
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(Hints(prompts).empty());

  ASSERT_TRUE(v->ReadModelFile(samples::WriteGeometryModelFile(folder.Path())));
  const std::string badTarget = (fs::path(folder.Path()) / "no-such-folder" / "Copy.gmdl").string();
  EXPECT_FALSE(v->SaveModelFile(badTarget));
  ASSERT_EQ(Hints(prompts).size(), 1u);
  EXPECT_EQ(Hints(prompts)[0].rfind("Could not save model data.\r", 0), 0u) << Hints(prompts)[0];
  EXPECT_GT(Hints(prompts)[0].size(), std::string("Could not save model data.\r").size()) << "with the reason";
  EXPECT_NE(v->Model(), nullptr) << "the model stays";

  prompts.Clear();
  prompts.Answer(TScriptedAnswer::Enter(target));
  v->ActionSaveModel->trigger();
  EXPECT_TRUE(Hints(prompts).empty());
  TViewerFixture other;
  ASSERT_TRUE(other->ReadModelFile(target));
  EXPECT_EQ(other->Model()->Name(), "Parts");
  EXPECT_EQ(other->Model()->BasicModelObjects().size(), v->Model()->BasicModelObjects().size());
}

TEST(ViewerWindow, OpenItemReadsTheChosenFile) {
  TFixtureFolder folder;
  TScriptedPrompts prompts;
  TViewerFixture v;
  prompts.Answer(TScriptedAnswer::Cancel());
  v->ActionOpenModel->trigger();
  EXPECT_EQ(v->Model(), nullptr);
  prompts.Answer(TScriptedAnswer::Enter(samples::WriteGeometryModelFile(folder.Path())));
  v->ActionOpenModel->trigger();
  ASSERT_NE(v->Model(), nullptr);
  std::vector<TPromptRecord> records = prompts.Records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().Kind, TPromptKind::pkOpenFile);
}

TEST(ViewerWindow, ASecondaryViewerFreesItsInspectorOnlyAfterClosing) {
  QPointer<TFInspector> kept;
  {
    auto* viewer = CreateForm<TFOGL3DViewer>(TFormOwner::Application());
    kept = viewer->Inspector();
    delete viewer;  // never closed: the application keeps the inspector
  }
  ASSERT_TRUE(kept);
  delete kept.data();
  QPointer<TFInspector> freed;
  {
    auto* viewer = CreateForm<TFOGL3DViewer>(TFormOwner::Application());
    freed = viewer->Inspector();
    viewer->show();
    viewer->close();
    delete viewer;
  }
  EXPECT_FALSE(freed);
}

}  // namespace
}  // namespace veltra::testing
