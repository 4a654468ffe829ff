// The models that refer to geometry objects (meshes, sources, detectors) follow the geometry when
// its objects go or the whole model is replaced: afterwards nothing points into freed objects,
// and a Solve and a Save run cleanly on what is left. Run it under the sanitizer build too.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GammaSceneTestSupport.h"
#include "HeadlessProgress.h"
#include "Models.Boundary.h"
#include "Models.Geometry.h"
#include "Models.Material.h"
#include "Models.Measuring.h"
#include "Reflection.h"
#include "RunTimeErrors.h"
#include "Viziv.Manager.h"
#include "TextUtils.h"
#include "WindowHooks.h"
#include "Geometry.Solids.h"
#include "Geometry.Surfaces.h"

namespace veltra::testing {
namespace {

class GeometryDependantsTest;

struct TDependantCase {
  const char* name;
  // What goes; False when the step itself was refused.
  std::function<bool(GeometryDependantsTest&)> act;
  bool acted;
  int sources, detectors;  // left afterwards
  bool solves;             // a transport is still possible with what is left
};

class GeometryDependantsTest : public TGammaSceneTest, public ::testing::WithParamInterface<TDependantCase> {
 public:
  using TGammaSceneTest::detector;
  using TGammaSceneTest::Path;
  using TGammaSceneTest::plate;
  using TGammaSceneTest::problem;
  using TGammaSceneTest::source;

  int DeleteSelectedSolid(TBaseSolid* solid) {
    solid->SetSelected(true);
    return problem->DeleteSelectedGeometryBasics(TGeomBasic::gbSolid, false);
  }

 protected:
  // Every measuring object is bound to a solid of the geometry model as it is now, or to none.
  void ExpectNoBindingOutsideTheGeometry() const {
    TGeomObjectArray solids;
    if (problem->GeometryModel()) problem->GeometryModel()->GetBasicObjects(TGeomBasic::gbSolid, solids);
    auto inGeometry = [&](const TBaseSolid* s) {
      return !s || std::find(solids.begin(), solids.end(), s) != solids.end();
    };
    for (const TSource* s : problem->MeasuringModel()->Sources()) EXPECT_TRUE(inGeometry(s->Original())) << s->Name();
    for (const TDetector* d : problem->MeasuringModel()->Detectors())
      EXPECT_TRUE(inGeometry(d->Target())) << d->Name();
  }
};

TEST_P(GeometryDependantsTest, WhatDependsOnTheGeometryFollowsItAndSolveAndSaveStayClean) {
  const TDependantCase& c = GetParam();
  MakeScene();
  // Few photons: the run only has to show that the set-up reads live objects.
  problem->SetTotalGammaCount(200);
  problem->SetStepGammaCount(200);
  const std::string sourceName = problem->MeasuringModel()->Sources().at(0)->Name();
  const std::string detectorName = problem->MeasuringModel()->Detectors().at(0)->Name();
  const std::size_t mark = Mark();

  EXPECT_EQ(c.act(*this), c.acted);
  EXPECT_EQ(problem->SourceCount(), c.sources);
  EXPECT_EQ(problem->DetectorCount(), c.detectors);
  ExpectNoBindingOutsideTheGeometry();
  // Each measuring object that went is named once.
  const auto entries = Entries(mark);
  auto named = [&](const std::string& line) { return std::count(entries.begin(), entries.end(), line); };
  EXPECT_EQ(named("Information : Source \"" + sourceName + "\" deleted with its solid."), 1 - c.sources);
  EXPECT_EQ(named("Information : Detector \"" + detectorName + "\" deleted with its solid."), 1 - c.detectors);

  EXPECT_EQ(problem->Solve(), c.solves);
  EXPECT_TRUE(problem->SaveAll());
  ExpectNoBindingOutsideTheGeometry();
}

const TDependantCase DependantCases[] = {
    {"DeleteTheSolidOfTheSource", [](GeometryDependantsTest& t) { return t.DeleteSelectedSolid(t.source) == 1; },
     true, 0, 1, false},
    {"DeleteTheSolidOfTheDetector",
     [](GeometryDependantsTest& t) { return t.DeleteSelectedSolid(t.detector) == 1; }, true, 1, 0, false},
    // The plate's mesh loses its solid; source and detector still see each other.
    {"DeleteAMeshedSolid", [](GeometryDependantsTest& t) { return t.DeleteSelectedSolid(t.plate) == 1; }, true, 1,
     1, true},
    {"DestroyAllGeometryObjects", [](GeometryDependantsTest& t) { return t.problem->DestroyAllGeometryObjects(); },
     true, 0, 0, false},
    // The dependants find the solids of the same ID and name in the model read back.
    {"LoadGeometryOverTheLoadedOne",
     [](GeometryDependantsTest& t) { return t.problem->SaveGeometryModel() && t.problem->LoadGeometryModel(); },
     true, 1, 1, true},
    // The solve loads the geometry again and the dependants bind to it.
    {"UnloadGeometry", [](GeometryDependantsTest& t) { return t.problem->UnLoadGeometryModel(); }, true, 1, 1, true},
    // A refused load keeps the model, and the dependants bound to it.
    {"LoadGeometryFromAMissingFile",
     [](GeometryDependantsTest& t) { return t.problem->LoadGeometryModelFrom(t.Path("Missing.gmdl")); }, false, 1,
     1, true},
    {"LoadGeometryFromAMaterialFile",
     [](GeometryDependantsTest& t) {
       return !t.problem->SaveMaterialModelAs(t.Path("Materials.gmdl")) ||
              t.problem->LoadGeometryModelFrom(t.Path("Materials.gmdl"));
     },
     false, 1, 1, true},
};

// A solid's meshes go with it, as its source and detector do, whether its faces stay or go too:
// none is left drawn, counted or saved covering nothing, and the model saved afterwards loads
// again whole.
TEST_F(TGammaSceneTest, DeletingAMeshedSolidDeletesItsMeshesAndTheSavedModelLoadsAgain) {
  MakeScene();
  TBoundaryModel* boundary = problem->BoundaryModel();
  const struct {
    TBaseSolid* solid;
    bool withFaces;
  } cases[] = {{plate, false}, {detector, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.withFaces ? "with its faces" : "alone");
    TBoundaryArray own;
    ASSERT_EQ(boundary->GetBoundariesForSolid(c.solid, own), 6);
    const std::size_t before = boundary->Boundaries().size();
    const std::size_t mark = Mark();
    c.solid->SetSelected(true);
    ASSERT_GE(problem->DeleteSelectedGeometryBasics(TGeomBasic::gbSolid, c.withFaces), 1);
    EXPECT_EQ(boundary->Boundaries().size(), before - 6);
    for (const TBaseBoundaryElements* b : boundary->Boundaries()) {
      EXPECT_NE(b->Target(), nullptr) << b->Name();
      EXPECT_EQ(std::find(own.begin(), own.end(), b), own.end()) << b->Name();
    }
    const auto entries = Entries(mark);
    EXPECT_NE(std::find(entries.begin(), entries.end(),
                        "Information : Mesh for 6 object(s) (SURFACE) deleted with the geometry object(s)."),
              entries.end());
  }
  plate = detector = nullptr;
  const std::size_t left = problem->BoundaryModel()->Boundaries().size();

  ASSERT_TRUE(problem->SaveBoundaryModel());
  const std::size_t mark = Mark();
  ASSERT_TRUE(problem->LoadBoundaryModel());
  for (const std::string& e : Entries(mark)) EXPECT_EQ(e.rfind("Error", 0), std::string::npos) << e;
  EXPECT_EQ(problem->BoundaryModel()->Boundaries().size(), left);
  for (const TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries()) EXPECT_NE(b->Target(), nullptr);
}

// A solid made of another solid's faces shares their meshes: deleting it alone leaves the other
// solid bounded, meshed and traced as before.
TEST_F(TGammaSceneTest, DeletingASolidMadeOfAnotherSolidsFacesKeepsThatSolidsMeshes) {
  MakeScene();
  TBoundaryModel* boundary = problem->BoundaryModel();
  TBoundaryArray own;
  ASSERT_EQ(boundary->GetBoundariesForSolid(plate, own), 6);
  for (int i = 0; i < plate->SurfaceNumber(); ++i) plate->GetSurfaces(i)->SetSelected(true);
  ASSERT_TRUE(problem->CreateSolid("Plate2", "Al"));
  auto* twin = AsClass<TBaseSolid>(problem->GeometryModel()->FindObjectByName("Plate2"));
  ASSERT_NE(twin, nullptr);
  const std::size_t before = boundary->Boundaries().size();
  twin->SetSelected(true);
  ASSERT_EQ(problem->DeleteSelectedGeometryBasics(TGeomBasic::gbSolid, false), 1);
  EXPECT_EQ(boundary->Boundaries().size(), before);
  TBoundaryArray after;
  EXPECT_EQ(boundary->GetBoundariesForSolid(plate, after), 6);
  for (const TBaseBoundaryElements* b : after) EXPECT_EQ(b->TargetSolid(), "Plate") << b->Name();
  problem->SetTotalGammaCount(200);
  problem->SetStepGammaCount(200);
  const std::size_t mark = Mark();
  EXPECT_TRUE(problem->Solve());
  for (const std::string& e : Entries(mark)) EXPECT_EQ(e.rfind("Error", 0), std::string::npos) << e;
}

// A solid deleted while the boundary and measuring models were not loaded: at their next load the
// meshes, sources and detectors of it are left out and named in one box each, not kept bound to
// nothing, and a solve runs on what is left.
TEST_F(TGammaSceneTest, WhatADeletionLeftBehindInModelsNotLoadedIsLeftOutAtTheirLoad) {
  MakeScene();
  std::vector<std::string> boxes;
  TWindowHooks hooks = test::HooksWithoutProgressDelay();
  hooks.ShowMessage = [&boxes](const std::string& text) { boxes.push_back(text); };
  const TScopedWindowHooks shown(hooks);
  TBoundaryArray plateMeshes;
  ASSERT_EQ(problem->BoundaryModel()->GetBoundariesForSolid(plate, plateMeshes), 6);
  const std::size_t meshes = problem->BoundaryModel()->Boundaries().size();
  const std::string detectorName = problem->MeasuringModel()->Detectors().at(0)->Name();
  ASSERT_TRUE(problem->UnLoadBoundaryModel());
  ASSERT_TRUE(problem->UnLoadMeasuringModel());
  // The scene was never saved: each unload tells that it wrote the model's changes.
  ASSERT_EQ(boxes.size(), 2u);
  for (const std::string& box : boxes) EXPECT_NE(box.find("its changes were saved to"), std::string::npos) << box;
  boxes.clear();
  plate->SetSelected(true);
  ASSERT_EQ(problem->DeleteSelectedGeometryBasics(TGeomBasic::gbSolid, false), 1);
  plate = nullptr;

  const std::size_t mark = Mark();
  ASSERT_TRUE(problem->LoadBoundaryModel());
  ASSERT_TRUE(problem->LoadMeasuringModel());
  EXPECT_EQ(problem->BoundaryModel()->Boundaries().size(), meshes - 6);
  for (const TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries()) EXPECT_NE(b->Target(), nullptr);
  EXPECT_EQ(problem->SourceCount(), 1);
  EXPECT_EQ(problem->DetectorCount(), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("\"SurfaceElements16\""), std::string::npos) << boxes[0];
  for (const std::string& e : Entries(mark)) EXPECT_EQ(e.rfind("Error", 0), std::string::npos) << e;
  problem->SetTotalGammaCount(200);
  problem->SetStepGammaCount(200);
  EXPECT_TRUE(problem->Solve());

  // The detector's solid the same way: the detector goes, named.
  ASSERT_TRUE(problem->UnLoadMeasuringModel());
  boxes.clear();
  detector->SetSelected(true);
  ASSERT_EQ(problem->DeleteSelectedGeometryBasics(TGeomBasic::gbSolid, false), 1);
  detector = nullptr;
  ASSERT_TRUE(problem->LoadMeasuringModel());
  EXPECT_EQ(problem->DetectorCount(), 0);
  EXPECT_EQ(problem->SourceCount(), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("\"" + detectorName + "\""), std::string::npos) << boxes[0];
}

// A solid and a face renamed while the boundary and measuring models were not loaded are the same
// objects: at the load every mesh, source and detector finds its own by ID, nothing is left out,
// and the links take the new names.
TEST_F(TGammaSceneTest, ARenameWhileTheDependantsAreNotLoadedLeavesNothingOut) {
  MakeScene();
  std::vector<std::string> boxes;
  TWindowHooks hooks = test::HooksWithoutProgressDelay();
  hooks.ShowMessage = [&boxes](const std::string& text) { boxes.push_back(text); };
  const TScopedWindowHooks shown(hooks);
  const std::size_t meshes = problem->BoundaryModel()->Boundaries().size();
  ASSERT_TRUE(problem->SaveAll());
  ASSERT_TRUE(problem->UnLoadBoundaryModel());
  ASSERT_TRUE(problem->UnLoadMeasuringModel());
  detector->SetName("Crystal");
  TBaseSurface* face = plate->GetSurfaces(0);
  face->SetName("Front");
  ASSERT_TRUE(problem->SaveGeometryModel());

  const std::size_t mark = Mark();
  ASSERT_TRUE(problem->LoadBoundaryModel());
  ASSERT_TRUE(problem->LoadMeasuringModel());
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(problem->BoundaryModel()->Boundaries().size(), meshes);
  for (const TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries()) EXPECT_NE(b->Target(), nullptr);
  EXPECT_NE(problem->BoundaryModel()->FindSurfaceBoundary(face), nullptr);
  TBoundaryArray crystalMeshes;
  EXPECT_EQ(problem->BoundaryModel()->GetBoundariesForSolid(detector, crystalMeshes), 6);
  for (const TBaseBoundaryElements* b : crystalMeshes) EXPECT_EQ(b->TargetSolid(), "Crystal");
  ASSERT_EQ(problem->DetectorCount(), 1);
  EXPECT_EQ(problem->MeasuringModel()->Detectors().at(0)->Target(), detector);
  EXPECT_EQ(problem->SourceCount(), 1);
  for (const std::string& e : Entries(mark)) EXPECT_EQ(e.rfind("Error", 0), std::string::npos) << e;

  // Saved, the links name the new names and load again whole.
  ASSERT_TRUE(problem->SaveAll());
  ASSERT_TRUE(problem->UnLoadBoundaryModel());
  ASSERT_TRUE(problem->UnLoadMeasuringModel());
  ASSERT_TRUE(problem->LoadBoundaryModel());
  ASSERT_TRUE(problem->LoadMeasuringModel());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(problem->BoundaryModel()->Boundaries().size(), meshes);
  EXPECT_EQ(problem->DetectorCount(), 1);
  problem->SetTotalGammaCount(200);
  problem->SetStepGammaCount(200);
  EXPECT_TRUE(problem->Solve());
}

// A problem whose geometry file is missing opens with an empty geometry and says so at every open
// until the user supplies the file: its meshes, sources and detectors stay, unconnected and named at
// their load, and a save writes their files as they were (the empty geometry marked as standing in).
// With the file back, every one binds to its object again.
TEST_F(TGammaSceneTest, AMissingGeometryFileIsToldAtEveryOpenAndLosesNoMeshSourceOrDetector) {
  MakeScene();
  ASSERT_TRUE(problem->SaveAll());
  const std::string geometryFile = problem->GetModelFileName(TGeometryModel::StaticClass());
  const TFileBytes geometry = ReadFile(geometryFile);
  ASSERT_TRUE(std::filesystem::remove(geometryFile));
  std::vector<std::pair<std::string, TFileBytes>> before;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    before.emplace_back(entry.path().string(), ReadFile(entry.path().string()));
  ASSERT_GE(before.size(), 3u);
  const std::size_t meshes = problem->BoundaryModel()->Boundaries().size();
  const std::string sourceName = problem->MeasuringModel()->Sources().at(0)->Name();
  const std::string meshName = problem->BoundaryModel()->Boundaries().at(0)->Name();
  const std::string problemFile = problem->GetFileName();
  Free(problem);

  std::vector<std::string> boxes;
  TWindowHooks hooks = test::HooksWithoutProgressDelay();
  hooks.ShowMessage = [&boxes](const std::string& text) { boxes.push_back(text); };
  const TScopedWindowHooks shown(hooks);
  const auto open = [&](const char* told) {
    auto* manager = NewObject<TGammaProblemManager>();
    EXPECT_TRUE(manager->OpenProblem(problemFile));
    problem = manager->GetProblem();
    EXPECT_NE(problem, nullptr);
    if (!problem) return manager;
    const std::string notes = problem->TakeReadNotes();
    if (told) {
      EXPECT_NE(notes.find(Quoted(geometryFile)), std::string::npos) << notes;
      EXPECT_NE(notes.find(told), std::string::npos) << notes;
    } else {
      EXPECT_EQ(notes.find("geometry file"), std::string::npos) << notes;
    }
    boxes.clear();
    EXPECT_TRUE(problem->LoadMaterialModel());
    EXPECT_TRUE(problem->LoadBoundaryModel());
    EXPECT_TRUE(problem->LoadMeasuringModel());
    return manager;
  };
  for (const char* told : {"is missing", "stands in for a missing one"}) {
    SCOPED_TRACE(told);
    auto* manager = open(told);
    ASSERT_NE(problem, nullptr);
    ASSERT_EQ(boxes.size(), 2u) << "one box at each model's load";
    EXPECT_NE(boxes[0].find(Quoted(meshName)), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find(Quoted(sourceName)), std::string::npos) << boxes[1];
    EXPECT_NE(boxes[1].find("standing in for its missing file"), std::string::npos) << boxes[1];
    EXPECT_EQ(problem->BoundaryModel()->Boundaries().size(), meshes);
    EXPECT_EQ(problem->SourceCount(), 1);
    EXPECT_EQ(problem->DetectorCount(), 1);
    EXPECT_TRUE(problem->SaveAll());
    for (const auto& [file, bytes] : before) EXPECT_TRUE(ReadFile(file) == bytes) << file << " changed";
    problem = nullptr;
    Free(manager);
  }

  // The user supplies the file.
  {
    std::ofstream out(geometryFile, std::ios::binary | std::ios::trunc);
    out.write(geometry.data(), std::streamsize(geometry.size()));
  }
  auto* manager = open(nullptr);
  ASSERT_NE(problem, nullptr);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(problem->BoundaryModel()->Boundaries().size(), meshes);
  for (const TBaseBoundaryElements* b : problem->BoundaryModel()->Boundaries()) EXPECT_NE(b->Target(), nullptr);
  ASSERT_EQ(problem->SourceCount(), 1);
  EXPECT_NE(problem->MeasuringModel()->Sources().at(0)->Original(), nullptr);
  ASSERT_EQ(problem->DetectorCount(), 1);
  EXPECT_NE(problem->MeasuringModel()->Detectors().at(0)->Target(), nullptr);
  problem = nullptr;
  Free(manager);
}

// A solid deleted while the boundary and measuring models were not loaded keeps its ID given: a
// solid made after the geometry was saved and read again takes another, so the deleted solid's
// meshes and detector are left out and named at their load, never bound to the new solid.
TEST_F(TGammaSceneTest, ANewSolidNeverTakesTheIDOfADeletedOne) {
  MakeScene();
  std::vector<std::string> boxes;
  TWindowHooks hooks = test::HooksWithoutProgressDelay();
  hooks.ShowMessage = [&boxes](const std::string& text) { boxes.push_back(text); };
  const TScopedWindowHooks shown(hooks);
  const std::size_t meshes = problem->BoundaryModel()->Boundaries().size();
  const std::string detectorName = problem->MeasuringModel()->Detectors().at(0)->Name();
  ASSERT_TRUE(problem->SaveAll());
  ASSERT_TRUE(problem->UnLoadBoundaryModel());
  ASSERT_TRUE(problem->UnLoadMeasuringModel());
  // The detector holds the highest IDs, its faces included.
  const int highest = problem->GeometryModel()->MaxObjectID();
  detector->SetSelected(true);
  ASSERT_GE(problem->DeleteSelectedGeometryBasics(TGeomBasic::gbSolid, true), 1);
  detector = nullptr;
  ASSERT_TRUE(problem->SaveAll());
  ASSERT_TRUE(problem->UnLoadGeometryModel());
  ASSERT_TRUE(problem->LoadGeometryModel());
  TBaseSolid* fresh = AddSolid<TParametricParallelepiped, TCartesianSystem>("Detector", "NaI", {-2, -2, 45},
                                                                           {"4", "4", "2"});
  EXPECT_GT(fresh->ID(), highest);

  ASSERT_TRUE(problem->LoadBoundaryModel());
  ASSERT_TRUE(problem->LoadMeasuringModel());
  EXPECT_EQ(problem->BoundaryModel()->Boundaries().size(), meshes - 6);
  TBoundaryArray onFresh;
  EXPECT_EQ(problem->BoundaryModel()->GetBoundariesForSolid(fresh, onFresh), 0);
  EXPECT_EQ(problem->DetectorCount(), 0);
  EXPECT_EQ(problem->SourceCount(), 1);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("\"SurfaceElements27\""), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("\"" + detectorName + "\""), std::string::npos) << boxes[1];
}

// The highest ID given is kept in the geometry file; a file written without it gives the highest ID
// of its objects.
TEST_F(TGammaSceneTest, TheHighestIDGivenComesBackWithTheGeometryFile) {
  MakeScene();
  const int highest = problem->GeometryModel()->MaxObjectID();
  detector->SetSelected(true);
  ASSERT_GE(problem->DeleteSelectedGeometryBasics(TGeomBasic::gbSolid, true), 1);
  detector = nullptr;
  EXPECT_EQ(problem->GeometryModel()->HighestGivenID(), highest);
  ASSERT_TRUE(problem->SaveGeometryModel());
  ASSERT_TRUE(problem->UnLoadBoundaryModel());
  ASSERT_TRUE(problem->UnLoadMeasuringModel());
  ASSERT_TRUE(problem->UnLoadGeometryModel());
  ASSERT_TRUE(problem->LoadGeometryModel());
  EXPECT_EQ(problem->GeometryModel()->HighestGivenID(), highest);
  EXPECT_LT(problem->GeometryModel()->MaxObjectID(), highest);
  EXPECT_TRUE(problem->GeometryModel()->IsGoneObjectID(highest));
  EXPECT_FALSE(problem->GeometryModel()->IsGoneObjectID(highest + 1)) << "never given: not known to be gone";
}

// Meshes belong to their solid by the object, never by a name: a solid renamed, and a new one given
// its former name, leave each its own meshes, and the scene still solves.
TEST_F(TGammaSceneTest, MeshesFollowTheirSolidNotItsFormerName) {
  MakeScene();
  TBoundaryArray before;
  ASSERT_EQ(problem->BoundaryModel()->GetBoundariesForSolid(plate, before), 6);
  plate->SetName("Old plate");
  TBaseSolid* fresh = AddSolid<TParametricParallelepiped, TCartesianSystem>("Plate", "Al", {-2, -2, 40},
                                                                           {"4", "4", "0.5"});
  TBoundaryArray sets;
  EXPECT_EQ(problem->BoundaryModel()->GetBoundariesForSolid(fresh, sets), 0);
  EXPECT_EQ(problem->BoundaryModel()->GetBoundariesForSolid(plate, sets), 6);
  EXPECT_EQ(sets, before);
  EXPECT_THROW(fresh->SetName("Old plate"), EConvertError);
  EXPECT_EQ(fresh->Name(), "Plate");
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryDependantsTest, ::testing::ValuesIn(DependantCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltra::testing
